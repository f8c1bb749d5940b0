#pragma once
#include <QString>

// The folder that holds the program's own files (settings, station archive,
// tip file): KELVANO_HOME when it is set and not empty, otherwise the folder
// of the executable.
QString kelvanoHome();

// This user's home folder: $HOME when it holds an absolute path, else the
// home the user database gives (a start whose environment lacks HOME).
QString UserHomeFolder();

QString iniFilePath();      // <home>/Kelvano.ini
QString archiveFilePath();  // <home>/Kelvano.db
// The tip file: Kelvano.txt in the home folder (a name that differs only in
// case, e.g. Kelvano.Txt, counts too); when the home folder has none, the
// one beside the executable, where the build puts it. With neither,
// <home>/Kelvano.txt.
QString tipFilePath();
// The same search in the given folders.
QString tipFilePathIn(const QString &Home, const QString &ProgramFolder);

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
