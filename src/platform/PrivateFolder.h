#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

// The one rule by which the program judges a folder it keeps files in (the
// one-instance lock's, the save notes', the temporary quick recording's).
// A folder is always judged as the entry of its name in its parent, without
// following a symbolic link there (save where a rule allows a link of the
// user's own), and then used through the descriptor that was judged, so it
// cannot be swapped between the judgement and the use.
enum class tFolderRule {
    // A folder on the way to one of the user's own (~/.local, ~/.local/state):
    // a real folder of the user's own, or a symbolic link of the user's own
    // that leads to a folder of the user's own. Its rights stay as they are.
    OnTheWay,
    // A folder the program keeps closed (the state folder, the notes folder):
    // a real folder of the user's own, taken whatever its rights, even rights
    // that shut out its owner, and closed to everyone else (mode 0700).
    Closed,
    // A folder that must already be private (the temporary recording's): a
    // real folder of the user's own without any rights for group or others.
    // Its rights stay as they are.
    Private,
};

// What becomes of a folder that is not there.
enum class tMissingFolder {
    Made,     // made, with mode 0700 whatever the umask
    Refused,  // nothing is made
};

// Judges the folder Name in the open folder Parent by Rule and returns a
// descriptor of the very folder judged, opened with O_PATH (it needs no
// rights on the folder), or -1 with the reason in *Why (when given). Name
// must be one name: an empty one, "." and ".." are refused. Anything the
// rule does not take (a link, a file, another user's folder, a folder open
// to others where it must be private) is left as it is.
int JudgeFolderAt(int Parent, const QByteArray &Name, tFolderRule Rule, tMissingFolder Missing,
                  QString *Why = nullptr);
// The folder Path names, however it is spelled, as the folder that holds it
// and its name there: trailing "/" and "/." are dropped ("a/b/./" is "a" and
// "b"; "b" alone is "." and "b"). The name is empty for "/", and "." or ".."
// where the path ends so.
std::pair<QByteArray, QByteArray> FolderAndName(const QString &Path);
// Judges the folder Path names (FolderAndName()) as its name in the folder
// that holds it, which is opened as the system opens it. A path that names
// no folder of its own ("", "/", one that ends in "..") is refused.
int JudgeFolder(const QString &Path, tFolderRule Rule, tMissingFolder Missing, QString *Why = nullptr);
// Opens a folder that JudgeFolder() or JudgeFolderAt() gave for listing and
// for use (O_RDONLY); -1 with errno set when its rights do not let the user
// read it.
int OpenJudgedFolder(int Judged);

// A folder that only this user may use, for files nobody else should read or
// replace (the temporary quick recording): Path judged by the Private rule,
// made with mode 0700 when it does not exist. False on refusal or failure,
// with the reason in *Error when given.
bool EnsurePrivateFolder(const QString &Path, QString *Error = nullptr);

// Opens the folder Path for use when it is private (the Private rule,
// nothing made); -1 otherwise.
int OpenPrivateFolder(const QString &Path);

// The names of the entries in the open folder Folder that may be regular
// files (the system says so, or does not say), without "." and "..". False
// when the folder could not be read whole; *Names then holds what was read.
bool ListFileNames(int Folder, QStringList *Names);

// Removes the files in Folder, a private folder opened by
// OpenPrivateFolder(), that Wanted accepts: only this user's own regular
// files that no running program holds (HeldFile.h), never a link, a folder
// or another user's file. Wanted is asked only about such files, one at a
// time, while this call holds the file; it is given the file's name and the
// descriptor that holds it, through which it may read the file
// (ReadHeldFile()). Returns how many were removed.
int RemoveOwnFilesIn(int Folder, const std::function<bool(const QString &Name, int Fd)> &Wanted);
// The same in the folder Path; nothing when it is not private.
int RemoveOwnFiles(const QString &Folder, const std::function<bool(const QString &Name, int Fd)> &Wanted);
