#pragma once
#include <QString>

#include <functional>

// A folder that only this user may use, for files nobody else should read or
// replace (the temporary quick recording). Path is made with mode 0700 when
// it does not exist, whatever the umask. An existing entry is accepted only
// when it is a real folder (a symbolic link is never followed), owned by
// this user, with mode 0700 exactly; anything else is refused and left as
// it is. False on refusal or failure, with the reason in *Error when given.
bool EnsurePrivateFolder(const QString &Path, QString *Error = nullptr);

// Whether Path is a folder of this user's own that no one else may enter or
// change: a real folder (not a symbolic link), owned by this user, without
// any group or other rights. Nothing is made.
bool IsPrivateFolder(const QString &Path);

// Removes the files in the private folder Folder that Wanted accepts: only
// this user's own regular files that no running program holds (HeldFile.h),
// never a link, a folder or another user's file. Wanted is asked only about
// such files, one at a time, while this call holds the file; it is given the
// file's name and the descriptor that holds it, through which it may read
// the file (ReadHeldFile()). Nothing when Folder is not private. Returns how
// many were removed.
int RemoveOwnFiles(const QString &Folder, const std::function<bool(const QString &Name, int Fd)> &Wanted);
