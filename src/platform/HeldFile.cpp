#include "platform/HeldFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int lockRetrying(int Fd, int Operation)
{
    int r;
    do {
        r = ::flock(Fd, Operation);
    } while (r != 0 && errno == EINTR);
    return r;
}

}  // namespace

bool HoldNewFile(int Fd)
{
    // A clean-up that opened the file between its creation and this lock
    // holds it only for a moment; once it lets go, the file was either left
    // alone or removed, which the link count tells.
    lockRetrying(Fd, LOCK_EX);
    struct stat st = {};
    return ::fstat(Fd, &st) == 0 && st.st_nlink > 0;
}

bool RemoveUnlessHeld(const QString &Path, const std::function<bool()> &Wanted)
{
    const QByteArray name = QFile::encodeName(Path);
    // O_NONBLOCK: a pipe or a device put under the name never blocks the
    // open; O_NOFOLLOW: a link is never followed.
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool removed = false;
    struct stat opened = {};
    struct stat now = {};
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == ::geteuid()
        && lockRetrying(fd, LOCK_EX | LOCK_NB) == 0 && (!Wanted || Wanted())
        && ::lstat(name.constData(), &now) == 0 && now.st_dev == opened.st_dev && now.st_ino == opened.st_ino)
        removed = ::unlink(name.constData()) == 0;
    ::close(fd);  // lets go of the hold, if this call took it
    return removed;
}
