#pragma once
#include <QString>

#include <sys/types.h>

#include "platform/PrivateFolder.h"

// The folder that holds the program's own files (settings, station archive,
// tip file): KELVANO_HOME when it is set and not empty, otherwise the folder
// of the executable.
QString kelvanoHome();

// The home folder the program may keep its state in (the one-instance lock
// and the save notes): a folder of the effective user's own that other
// users cannot write into. $HOME when it is an absolute path to such a
// folder (a link to one counts by what it leads to); else, by the same
// rule, the home the user database gives the effective user (a start whose
// HOME is unset, relative, missing, another user's, as after sudo -E or
// su -m, or open to others' writes, as HOME=/tmp). Empty when neither
// serves: the program then makes nothing in any home.
QString UserHomeFolder();
// The same decision for the given HOME text, user-database home and
// effective user id. Nothing is made; a home is judged by stat (owner ==
// Euid, a folder, not writable by others).
QString OwnHomeFolder(const QString &HomeVariable, const QString &DatabaseHome, uid_t Euid);

// The program's state folder in Home: ".local/state/kelvano". Empty when
// Home is.
QString StateFolderIn(const QString &Home);
// Opens StateFolderIn(Home) for use and returns its descriptor (the caller
// closes it), or -1 with the reason in *Reason. Home itself is never made
// (it must be a folder of the effective user's own); missing folders below
// it are made and given mode 0700 whatever the umask. Each folder on the
// way (.local, state) is taken by the OnTheWay rule of PrivateFolder.h (a
// folder of the user's own, or a link of the user's own to one), the state
// folder by the Closed rule (a real folder of the user's own, taken whatever
// its rights and closed to others). With Missing Refused nothing is made or
// changed, and the state folder must already be closed to others (the
// Private rule).
int OpenStateFolder(const QString &Home, QString *Reason, tMissingFolder Missing = tMissingFolder::Made);
// Gives the file or folder open as the O_PATH descriptor Fd the mode Mode
// (fchmod() does not take such a descriptor): by fchmodat() with
// AT_EMPTY_PATH where the system has it, else through the descriptor's
// entry in /proc. False, with errno set, when neither can.
bool SetModeThroughPath(int Fd, mode_t Mode);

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
