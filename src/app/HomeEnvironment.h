#pragma once
#include <QProcessEnvironment>
#include <QString>

#include <functional>
#include <sys/types.h>

// Qt and the libraries beneath it (fontconfig, Mesa, ALSA and the sound
// servers' clients), and every program started from here, find the user's
// home and the configuration, cache, data, state and runtime folders in the
// environment, and keep there what they keep for the program: the file
// dialogs' state (QtProject.conf), caches, runtime files. The program keeps
// its own state only in a home of the user's own (UserHomeFolder()); these
// functions hand that same home to the rest, before the application object
// is made (Qt reads some of these once). So a start as root with another
// user's HOME (sudo -E, su -m), or with HOME=/tmp, writes nothing of Qt's
// into a home that is not its own.

// The variables, each named once.
inline constexpr char kHomeVariable[] = "HOME";
inline constexpr char kRuntimeFolderVariable[] = "XDG_RUNTIME_DIR";
// The folders the libraries derive from HOME when these are unset
// (~/.config, ~/.cache, ~/.local/share, ~/.local/state).
inline constexpr const char *kHomeFolderVariables[] = {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME",
                                                       "XDG_STATE_HOME"};
// HOME when no home serves: nothing can be made below it, not even by root
// (a bare "/" would be the root folder itself).
inline constexpr char kNoHome[] = "/dev/null";

// The environment for the effective user Euid, whose home in the user
// database is DatabaseHome, decided from Given:
//  - HOME stays as it is when it is a home of the user's own (OwnHomeFolder:
//    an absolute path to a folder of the user's own that others cannot
//    write into); else it becomes the database's home by the same rule, or
//    kNoHome when neither serves.
//  - Each of kHomeFolderVariables stays only when HOME stayed and it names
//    a folder of the user's own by the same rule; otherwise it is removed,
//    and the libraries take their usual folder in the home. One that came
//    with a HOME that was not the user's own is not trusted either.
//  - XDG_RUNTIME_DIR stays when it is an absolute path to a folder of the
//    user's own with mode 0700 (a link to one counts), as Qt demands: Qt
//    would otherwise make a runtime folder of its own in the temporary
//    folder (or at the root, when TMPDIR does not exist), and in the current
//    folder for a relative one. Else it becomes RuntimeFolder(the home
//    chosen above, empty when none), or is removed when that is empty.
// Every other variable stays.
QProcessEnvironment OwnHomeEnvironment(const QProcessEnvironment &Given, const QString &DatabaseHome, uid_t Euid,
                                       const std::function<QString(const QString &Home)> &RuntimeFolder);

// The runtime folder of the program's own, for a start that was given none
// that serves: "runtime" in the program's state folder in Home, opened as
// the lock's folder is (OpenStateFolder()) and made or closed to others
// (JudgeFolderAt(), Closed). With no home, or its state folder refused, the
// private folder of the quick recordings in the temporary folder
// (TempDirFor()), judged and made as for them (EnsurePrivateFolder()).
// Empty when neither can be had.
QString PrivateRuntimeFolder(const QString &Home);

// Sets this process's environment to OwnHomeEnvironment() for the effective
// user, DatabaseHome and PrivateRuntimeFolder(). A variable that stays is
// not touched, byte for byte.
void UseOwnHomeEnvironment(const QString &DatabaseHome);
// The same with the home the user database gives the effective user.
void UseOwnHomeEnvironment();
