#pragma once
#include <QByteArray>
#include <QString>

#include <functional>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

// Files a running program is still working on are "held": the writer takes
// an exclusive flock on a file right after creating it and keeps it while
// the file is in use (a save until its copy is renamed over the target, a
// quick recording until it is saved, declined or deleted). The clean-ups
// that remove what killed runs left behind remove only files nobody holds,
// so a start never takes away what another program of the same user is
// writing or keeps. A killed writer's hold ends with it, and its file is
// then a leftover like any other.
//
// Nothing here ever waits on a lock: the writer's lock and the clean-up's
// probe are both taken at once or not at all. The rules hold on network
// file systems too, where flock is emulated by whole-file record locks (an
// exclusive lock needs a descriptor open for writing, a shared one only
// read access), where an unlinked file that is still open keeps a link
// under another name, and where a held file may be unreadable through any
// descriptor but the one that holds it.

// What HoldNewFile() made of a file just created.
enum class tNewFileHold {
    Held,   // held by the caller from now on (or kept unheld on a file system without flock)
    Gone,   // a clean-up removed it before the hold was taken: the name no longer leads to it
    Taken,  // another process holds a lock on it: it is given up and removed
};

// In what follows a Path is the name as given to the system, taken in the
// open folder Folder when it is relative (the current folder by default).

// Takes hold of the file just created as Path and opened for writing as Fd
// (not a symbolic link: opened with O_NOFOLLOW or made by mkstemp), without
// waiting. On Gone and Taken the caller closes Fd and makes a new file
// under a new name, a bounded number of times. On a file system without
// flock the file is kept unheld.
tNewFileHold HoldNewFile(int Fd, const QByteArray &Path, int Folder = AT_FDCWD);
// Why no new file could be made when every one was Taken or Gone.
QString NewFilesTakenText();

// Makes a new, empty file named Head, six letters or digits and Tail, open
// for Access (O_WRONLY or O_RDWR) and this user's alone (mode 0600 whatever
// the umask, so a later clean-up can read and remove what a kill leaves),
// and holds it (HoldNewFile()) until its descriptor is closed. A name in use
// is passed over; a file that another process got hold of first, or that a
// clean-up removed before it was held, is given up for another name. After
// a hundred tries it fails with the reason. The descriptor, with the name
// given to the system in *Name; or -1, with errno set and the reason in
// *Error (when given).
int CreateHeldFile(const QString &Head, const QString &Tail, int Access, QByteArray *Name, QString *Error,
                   int Folder = AT_FDCWD);
// How many letters or digits stand between Head and Tail in the names
// CreateHeldFile() gives.
inline constexpr int kHeldNameLetters = 6;
// Whether Name is one CreateHeldFile(Head, Tail, ...) could give: Head,
// kHeldNameLetters ASCII letters or digits, Tail, and nothing else.
bool IsHeldFileName(const QString &Name, const QString &Head, const QString &Tail = QString());

// Whether Path (a symbolic link there is not followed) names the very file
// open as Fd. Judged by device and inode, not by the link count: on a
// network file system an unlinked file that is still open keeps a link
// under another name.
bool NamesTheOpenFile(const QByteArray &Path, int Fd, int Folder = AT_FDCWD);

// Removes Path when it is a regular file of this user's own (a symbolic
// link there is not followed) that no program holds, and Wanted (when
// given) agrees: Wanted is asked while this call holds the file (a shared
// hold, which a writer's exclusive one excludes) and is given the holding
// descriptor, open for reading at the file's start, so that it may read the
// file undisturbed (ReadHeldFile()). The file is removed only when Path
// still names the file that was judged. A file that cannot be held (a file
// system without flock) is kept: it may be in use. True when it was
// removed.
bool RemoveUnlessHeld(const QString &Path, const std::function<bool(int Fd)> &Wanted = {}, int Folder = AT_FDCWD);

// Reads the whole file through Fd, the descriptor that holds it, from where
// it stands to the end. False on a read error or when the file is larger
// than MaxSize bytes; *Bytes is then empty.
bool ReadHeldFile(int Fd, qint64 MaxSize, QByteArray *Bytes);

// The system calls the holds are made of. The program always uses the real
// ones; a test may put others in their place to impose the rules of another
// file system.
struct tHoldCalls {
    // flock(2): 0, or -1 with errno set.
    int (*Flock)(int Fd, int Operation);
    // fstat(2): 0, or -1 with errno set.
    int (*Fstat)(int Fd, struct stat *Status);
    // read(2): the bytes read, 0 at the end, or -1 with errno set.
    ssize_t (*Read)(int Fd, void *Buffer, size_t Count);

    // The real system calls.
    static const tHoldCalls &Real();
};

// For tests only: the calls HeldFile uses from now on. Set it before any
// file is held, and put the real ones back when done.
void SetHoldCalls(const tHoldCalls &Calls);
