#pragma once
// The holds (platform/HeldFile.h) under rules the local file system does not
// impose, put in place of the real calls while a Rules object lives:
//  - Nfs: flock is emulated by whole-file record locks, so an exclusive lock
//    needs a descriptor open for writing (EBADF otherwise), and an unlinked
//    file that is still open keeps one link (it is renamed, not removed);
//  - Cifs: mandatory locks, so a file locked exclusively cannot be read
//    through another descriptor (EACCES);
//  - BeforeWriterLock, when set, runs just before each exclusive lock a
//    writer asks for: the moment between a file's creation and its hold,
//    when another process or a clean-up may act on it.
// And EndsWithin(), which runs work that might wait forever in a child and
// tells whether it ended in time.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <cerrno>
#include <functional>
#include <optional>
#include <string>
#include <vector>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ChildProcess.h"
#include "platform/HeldFile.h"

namespace holdrules {

struct Imposed {
    bool Nfs = false;
    bool Cifs = false;
    std::function<void(int Fd)> BeforeWriterLock;
};

inline Imposed imposed;

// The name the descriptor's file was opened under (with " (deleted)" once
// it is unlinked).
inline QString PathOf(int Fd)
{
    char target[4096];
    const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(Fd)).c_str(), target, sizeof target - 1);
    return n > 0 ? QFile::decodeName(QByteArray(target, int(n))) : QString();
}

inline bool openForWriting(int Fd)
{
    const int flags = ::fcntl(Fd, F_GETFL);
    return flags >= 0 && (flags & O_ACCMODE) != O_RDONLY;
}

// Whether Fd itself holds a flock (the kernel lists the locks of an open
// file in its fdinfo).
inline bool holdsALock(int Fd)
{
    QFile info(QStringLiteral("/proc/self/fdinfo/%1").arg(Fd));
    return info.open(QIODevice::ReadOnly) && info.readAll().contains("\nlock:");
}

// Whether another descriptor holds an exclusive lock on Fd's file: a new
// open of the same file cannot share it.
inline bool lockedByAnother(int Fd)
{
    if (holdsALock(Fd))
        return false;
    const int probe = ::open(("/proc/self/fd/" + std::to_string(Fd)).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (probe < 0)
        return false;
    const bool locked = ::flock(probe, LOCK_SH | LOCK_NB) != 0;
    ::close(probe);
    return locked;
}

inline int flock(int Fd, int Operation)
{
    if ((Operation & LOCK_EX) && imposed.Nfs && !openForWriting(Fd)) {
        errno = EBADF;
        return -1;
    }
    if ((Operation & LOCK_EX) && imposed.BeforeWriterLock && openForWriting(Fd))
        imposed.BeforeWriterLock(Fd);
    return ::flock(Fd, Operation);
}

inline int fstat(int Fd, struct stat *Status)
{
    const int r = ::fstat(Fd, Status);
    if (r == 0 && imposed.Nfs && Status->st_nlink == 0)
        Status->st_nlink = 1;
    return r;
}

inline ssize_t read(int Fd, void *Buffer, size_t Count)
{
    if (imposed.Cifs && lockedByAnother(Fd)) {
        errno = EACCES;
        return -1;
    }
    return ::read(Fd, Buffer, Count);
}

// The rules in force while it lives.
class Rules {
public:
    explicit Rules(const Imposed &What)
    {
        imposed = What;
        SetHoldCalls(tHoldCalls{holdrules::flock, holdrules::fstat, holdrules::read});
    }
    ~Rules()
    {
        SetHoldCalls(tHoldCalls::Real());
        imposed = Imposed();
    }
    Rules(const Rules &) = delete;
    Rules &operator=(const Rules &) = delete;
};

// Takes hold of each new file a writer is about to lock, through a
// descriptor of its own, as a process that opened the file first would;
// the descriptors are kept (in Grabbed) until the test closes them.
inline std::function<void(int Fd)> TakeFirst(std::vector<int> &Grabbed)
{
    return [&Grabbed](int Fd) {
        const int other = ::open(("/proc/self/fd/" + std::to_string(Fd)).c_str(), O_RDONLY | O_CLOEXEC);
        if (other >= 0 && ::flock(other, LOCK_EX | LOCK_NB) == 0)
            Grabbed.push_back(other);
        else if (other >= 0)
            ::close(other);
    };
}

// A file made and held the way a writer does it: its descriptor, -1 when
// it cannot be.
inline int MakeHeld(const QString &Path)
{
    const QByteArray name = QFile::encodeName(Path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0 && HoldNewFile(fd, name) != tNewFileHold::Held) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A child process that makes and holds Path until it is killed; its id, -1
// when it could not.
inline pid_t HeldByAnotherProcess(const QString &Path)
{
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        const char c = MakeHeld(Path) >= 0 ? 1 : 0;
        (void)!::write(ready[1], &c, 1);
        for (;;)
            ::pause();
    }
    char c = 0;
    const bool held = ::read(ready[0], &c, 1) == 1 && c == 1;
    ::close(ready[0]);
    ::close(ready[1]);
    if (!held && child > 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    return held ? child : -1;
}

// Runs Work in a child process and gives back what it returned, or nothing
// when it did not end within Seconds (the child is then killed).
inline std::optional<QByteArray> EndsWithin(int Seconds, const std::function<QByteArray()> &Work)
{
    int out = -1;
    const pid_t child = childprocess::Start(Work, &out);
    if (out < 0)
        return std::nullopt;
    QByteArray result;
    bool ended = false;
    const int deadline = Seconds * 1000;
    for (int waited = 0; child > 0 && waited < deadline;) {
        pollfd p{out, POLLIN, 0};
        const int r = ::poll(&p, 1, 100);
        if (r == 0) {
            waited += 100;
            continue;
        }
        char chunk[4096];
        const ssize_t n = ::read(out, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ended = true;
            break;
        }
        result.append(chunk, int(n));
    }
    ::close(out);
    if (child > 0) {
        if (!ended)
            ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    return ended ? std::optional<QByteArray>(result) : std::nullopt;
}

}  // namespace holdrules
