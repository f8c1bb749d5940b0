#pragma once
#include <QByteArray>
#include <QString>

// Writes Bytes to Path in one step: a new file is written beside the old one
// and renamed over it. On any failure (no space, a size limit, no rights, a
// target that is not a regular file) the new file is thrown away, the old
// one stays as it was, and false comes back; *Error (when given) then gets
// the reason as a short text. A symbolic link at Path is followed: the file
// it points to is replaced, the link stays. The new file keeps the old
// file's permissions.
//
// The new file is named after the target: its name, then "~kvsave.", then
// six letters or digits (Kelvano.ini~kvsave.a1B2c3). A kill during the
// write can leave such a file behind; RemoveStaleTemporaryCopies() removes
// them. While it writes, the save keeps a note of its target in the save
// notes folder (when one is set), so that RemoveNotedTemporaryCopies()
// finds such a copy at the next start wherever the file was.
bool WriteFileAtomically(const QString &Path, const QByteArray &Bytes, QString *Error = nullptr);

// The folder where the saves of this process note their targets: made
// private to this user (mode 0700, its parents as needed) when it is set.
// Empty, the default, takes no notes; so does a folder that cannot be made
// private. Set it once at start, before any save.
void SetSaveNotesFolder(const QString &Folder);
// This user's folder for the notes: "kelvano/saves" in $XDG_STATE_HOME, or
// in ~/.local/state when that is not set.
QString DefaultSaveNotesFolder();
// Removes what the saves noted in Folder left behind when they were killed:
// beside each noted target, the copies RemoveStaleTemporaryCopies() would
// remove; then the notes themselves. Only a private folder of this user is
// read. Call it only while no other save of this user can run. Returns how
// many copies were removed.
int RemoveNotedTemporaryCopies(const QString &Folder);

// Removes the temporary copies that WriteFileAtomically(Path, ...) left
// behind when it was stopped half-way: regular files beside the target whose
// name is exactly the target's, "~kvsave." and six letters or digits.
// Nothing else is touched. Call it only while no other writer of the same
// file can be running. Returns how many were removed.
int RemoveStaleTemporaryCopies(const QString &Path);
