#include "main/StationDialogs.h"

// Placeholders until the dialogs are built.
bool QtStationDialogs::EditPresets(tdMain &) { return false; }
bool QtStationDialogs::PresetsList(tdMain &, int &) { return false; }
