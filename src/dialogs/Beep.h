#pragma once
#include <functional>

// The system beep that precedes every message box and reports a failure the
// program carries on after. Tests install a counter instead of the sound.
void systemBeep();

// Replaces the beep for the whole process; an empty function restores the
// real one (QApplication::beep).
void setBeeper(std::function<void()> beeper);
void resetBeeper();
