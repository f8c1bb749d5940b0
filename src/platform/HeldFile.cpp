#include "platform/HeldFile.h"

#include "platform/RegularFile.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr tHoldCalls kRealCalls{::flock, ::fstat, ::read};
// The calls in use: the real ones, constant data ready before any code
// runs; a test may put others in their place.
tHoldCalls calls = kRealCalls;

int lockAtOnce(int Fd, int Operation)
{
    int r;
    do {
        r = calls.Flock(Fd, Operation | LOCK_NB);
    } while (r != 0 && errno == EINTR);
    return r;
}

// NamesTheOpenFile(), with the descriptor's status when it is already known.
bool namesTheOpenFile(int Folder, const QByteArray &Path, int Fd, const struct stat *Opened = nullptr)
{
    struct stat open = {};
    if (!Opened) {
        if (calls.Fstat(Fd, &open) != 0)
            return false;
        Opened = &open;
    }
    struct stat named = {};
    return ::fstatat(Folder, Path.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == Opened->st_dev
           && named.st_ino == Opened->st_ino;
}

QString randomLetters(int Count)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString s;
    for (int i = 0; i < Count; ++i)
        s += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
    return s;
}

}  // namespace

const tHoldCalls &tHoldCalls::Real() { return kRealCalls; }

void SetHoldCalls(const tHoldCalls &Calls) { calls = Calls; }

bool NamesTheOpenFile(const QByteArray &Path, int Fd, int Folder) { return namesTheOpenFile(Folder, Path, Fd); }

tNewFileHold HoldNewFile(int Fd, const QByteArray &Path, int Folder)
{
    // Never waited for: a process that got hold of the fresh file first (a
    // clean-up looking at it, or anyone who can open it) may keep it for as
    // long as it likes, so the file is given up instead. Only the file this
    // call made is removed, never one put at the name since.
    if (lockAtOnce(Fd, LOCK_EX) != 0 && errno == EWOULDBLOCK) {
        if (namesTheOpenFile(Folder, Path, Fd))
            ::unlinkat(Folder, Path.constData(), 0);
        return tNewFileHold::Taken;
    }
    // Held, or a file system without flock. A clean-up that removed the file
    // before the hold was taken leaves the name leading nowhere (or, made
    // anew, to another file).
    return namesTheOpenFile(Folder, Path, Fd) ? tNewFileHold::Held : tNewFileHold::Gone;
}

int CreateHeldFile(const QString &Head, const QString &Tail, int Access, QByteArray *Name, QString *Error, int Folder)
{
    int err = EEXIST;
    QString reason = SystemErrorText(err);
    for (int attempt = 0; attempt < 100; ++attempt) {
        *Name = QFile::encodeName(Head + randomLetters(kHeldNameLetters) + Tail);
        const int fd = ::openat(Folder, Name->constData(), Access | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            if (errno != EEXIST) {
                err = errno;
                reason = SystemErrorText(err);
                break;
            }
            continue;
        }
        // This user's alone and open to its owner whatever the umask.
        (void)::fchmod(fd, 0600);
        if (HoldNewFile(fd, *Name, Folder) == tNewFileHold::Held)
            return fd;
        ::close(fd);
        err = EWOULDBLOCK;
        reason = NewFilesTakenText();
    }
    Name->clear();
    if (Error)
        *Error = reason;
    errno = err;
    return -1;
}

bool IsHeldFileName(const QString &Name, const QString &Head, const QString &Tail)
{
    if (Name.size() != Head.size() + kHeldNameLetters + Tail.size() || !Name.startsWith(Head) || !Name.endsWith(Tail))
        return false;
    for (qsizetype i = Head.size(); i < Head.size() + kHeldNameLetters; ++i) {
        const char16_t c = Name[i].unicode();
        const bool alnum = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        if (!alnum)
            return false;
    }
    return true;
}

QString NewFilesTakenText()
{
    return QStringLiteral("Another program took hold of each new file, or removed it, before this one could");
}

bool RemoveUnlessHeld(const QString &Path, const std::function<bool(int Fd)> &Wanted, int Folder)
{
    const QByteArray name = QFile::encodeName(Path);
    // O_NONBLOCK: a pipe or a device put under the name never blocks the
    // open; O_NOFOLLOW: a link is never followed.
    const int fd = ::openat(Folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool removed = false;
    struct stat opened = {};
    // A shared hold: refused while a writer holds the file, and it needs
    // only the read access this descriptor has.
    if (calls.Fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == ::geteuid()
        && lockAtOnce(fd, LOCK_SH) == 0 && (!Wanted || Wanted(fd)) && namesTheOpenFile(Folder, name, fd, &opened))
        removed = ::unlinkat(Folder, name.constData(), 0) == 0;
    ::close(fd);  // lets go of the hold, if this call took it
    return removed;
}

bool ReadHeldFile(int Fd, qint64 MaxSize, QByteArray *Bytes)
{
    Bytes->clear();
    char chunk[4096];
    for (;;) {
        const ssize_t n = calls.Read(Fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 || Bytes->size() + n > MaxSize) {
            Bytes->clear();
            return false;
        }
        if (n == 0)
            return true;
        Bytes->append(chunk, n);
    }
}
