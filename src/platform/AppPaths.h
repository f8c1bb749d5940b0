#pragma once
#include <QString>

// The folder that holds the program's own files (settings, station archive,
// tip file): KELVANO_HOME when it is set and not empty, otherwise the folder
// of the executable.
QString kelvanoHome();

QString iniFilePath();      // <home>/Kelvano.ini
QString archiveFilePath();  // <home>/Kelvano.db
// <home>/Kelvano.txt; when that file does not exist but one whose name
// differs only in case does (e.g. Kelvano.Txt), that one.
QString tipFilePath();

// The operating-system flags the program was written around. Linux takes
// the part of Windows NT: direct port access needs a privilege the program
// may not have, and a serial radio stops when its port is closed.
constexpr bool IsWinNT = true;
constexpr bool IsWin95 = false;
constexpr bool IsWin98 = false;

// Whether port access was granted at start (the port-driver probe). False
// until the probe ran.
bool GiveIOPresent();
void setGiveIOPresent(bool present);
