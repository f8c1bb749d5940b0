#pragma once
#include <QString>

// The desktop's own graphical mixer program: the full path of the first of a
// few well-known mixer programs found on PATH, or an empty text when none is
// installed. The "WIN95NT" mixer setting starts it; without one that setting
// reads as the program's own mixer ("NATIVE"), and a mixer program gone since
// the start is reported as not found.
QString SystemMixerProgram();
