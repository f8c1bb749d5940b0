#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// Writes Bytes to Path in one step: a new file is written beside the old one
// and renamed over it. On any failure (no space, a size limit, no rights, a
// target that is not a regular file) the new file is thrown away, the old
// one stays as it was, and false comes back; *Error (when given) then gets
// the reason as a short text. A symbolic link at Path is followed: the file
// it points to is replaced, the link stays. A link is followed only where
// the system would follow it: one in a sticky folder open to everyone's
// writes (/tmp) that belongs neither to the user nor to the folder's owner
// is refused, and the save fails with the system's text for "Permission
// denied", nothing written. The new file keeps the old
// file's permissions; a file that did not exist gets those of any new file
// of the user (0666 less the umask).
//
// The new file is named after the target: its name, then "~kvsave.", then
// six letters or digits (Kelvano.ini~kvsave.a1B2c3). It is made with mode
// 0600, so that no other user can open it while it is written, and gets its
// final permissions just before it is renamed. A kill during the write can
// leave such a file behind; RemoveStaleTemporaryCopies() removes them.
// While it writes, the save keeps a note of its target (the file the links
// led to) in the save notes folder (when one is set), so that
// RemoveNotedTemporaryCopies() finds such a copy at the next start wherever
// the file was. The copy and the note are held (HeldFile.h) until the save
// ends, so no clean-up removes them while the save runs. The save never
// waits on a lock: a new file that another process got hold of first is
// given up for another name, and after a number of such tries the save
// fails with that reason. Just before the rename the save checks that the
// copy's name still leads to the file it wrote, and just after it that the
// target's name does: should another program have put its own file, link
// or pipe at the copy's name, the save fails with CopyReplacedText() (before
// the rename the old file stays; what the other program put there is not
// removed). Only when that happens in the moment between the check and the
// rename is the old file lost, and the save still says so.
bool WriteFileAtomically(const QString &Path, const QByteArray &Bytes, QString *Error = nullptr);
// Writes a new file at Path in one step as WriteFileAtomically() does (its
// copy named, made, held, noted, checked and cleaned the same way), its
// content put through the copy's descriptor by Write, which returns false,
// with errno set, when it cannot. Unlike WriteFileAtomically(), Path is
// taken as it stands, as a rename takes it (a link there is replaced, not
// followed), and the new file gets the permissions of any new file of the
// user (0666 less the umask) whatever stood there. On failure
// *ContentFailed (when given) tells whether it was the content that could
// not be written whole (Write failed, or the flush to the disk), rather than
// the copy made or put in Path's place.
bool WriteNewFileAtomically(const QString &Path, const std::function<bool(int Fd)> &Write, QString *Error = nullptr,
                            bool *ContentFailed = nullptr);
// Why a save failed whose copy another program replaced under its name.
QString CopyReplacedText();

// The folder where the saves of this process note their targets. It is
// taken only inside a folder that is already private (PrivateFolder.h:
// a real folder of the user's own, closed to others, not taken through a
// link), however the path is spelled: there it is made (mode 0700) when
// missing, and an existing real folder of the user's own is taken whatever
// its rights and closed to others (0700); no other folder is made. It is
// judged once, here, and the notes are made and removed through the
// descriptor judged. Empty, the default, takes no notes; so does a folder
// refused by these rules. Set it once at start, before any save.
void SetSaveNotesFolder(const QString &Folder);
// This user's folder for the notes: "saves" in the state folder that also
// holds the one-instance lock (~/.local/state/kelvano, the home as
// UserHomeFolder() gives it), so that every start of the user meets the
// same notes whatever its environment. The state folder is judged as the
// lock judges it, each step from the home down (OpenStateFolder()), with
// nothing made or changed: empty when there is no such home, when the lock
// would refuse the state folder or a folder on the way to it (a link or a
// folder of another user's), or when the state folder is not yet closed to
// others.
QString DefaultSaveNotesFolder();
// Removes what the saves noted in Folder left behind when they were killed:
// beside each noted target, and beside each file of AlsoBeside, the copies
// RemoveStaleTemporaryCopies() would remove; then the notes whose targets
// have no copy left. A note stays for the next start while its target's
// folder cannot be read (gone or shut for the moment) or a copy of the
// user's own stays beside it (held by another program, or not removable).
// The notes of saves still under way (held) are passed over, and so are
// their copies. Only a private folder of this user is read, judged once and
// read through the descriptor judged. Each folder is listed once, however
// many targets lie in it, and one note is open at a time. Returns how many
// copies were removed.
int RemoveNotedTemporaryCopies(const QString &Folder, const QStringList &AlsoBeside = {});

// Removes the temporary copies that WriteFileAtomically(Path, ...) left
// behind when it was stopped half-way: this user's regular files beside
// Path whose name is exactly Path's, "~kvsave." and six letters or digits,
// that no save under way holds. Path is taken as it stands: a symbolic link
// there is not followed (the copies of a linked file's save lie beside the
// file it led to, which the save's note names). Nothing else is touched.
// Returns how many were removed.
int RemoveStaleTemporaryCopies(const QString &Path);
