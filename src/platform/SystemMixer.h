#pragma once
#include <QString>

// The desktop's own graphical mixer program: the full path of the first of a
// few well-known mixer programs found on PATH, or an empty text when none is
// installed. The "WIN95NT" mixer setting starts it; without one that setting
// falls back to the program's own mixer ("NATIVE").
QString SystemMixerProgram();
