#include "main/StationDialogs.h"

// Placeholder until the dialog is built.
bool QtStationDialogs::Scanner(tdMain &) { return false; }
