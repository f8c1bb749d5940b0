#include "main/StationDialogs.h"

// Placeholder until the dialog is built.
void QtStationDialogs::Organizer(tdMain &) {}
