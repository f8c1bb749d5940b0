#include "platform/SingleInstance.h"

#include "platform/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString kLockName = QStringLiteral("kelvano.lock");

// The lock's folder, made when missing; an existing one is taken when it is
// a real folder of this user's that nobody else could write into, and is
// then closed to everyone else (an earlier version made it with the usual
// rights).
bool ensureLockFolder(const QString &Folder)
{
    QDir().mkpath(QFileInfo(Folder).absolutePath());
    const QByteArray name = QFile::encodeName(Folder);
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    // Judged by what was opened, without following a link: the entry cannot
    // be swapped between the check and the change of its rights.
    const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st = {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 022) == 0;
    if (ok && (st.st_mode & 077) != 0)
        ok = ::fchmod(fd, 0700) == 0;
    ::close(fd);
    return ok;
}
}

QString SingleInstance::lockFolder()
{
    return UserHomeFolder() + QStringLiteral("/.local/state/kelvano");
}

QString SingleInstance::lockFilePath()
{
    const QString folder = lockFolder();
    return ensureLockFolder(folder) ? QDir(folder).filePath(kLockName) : QString();
}

SingleInstance::SingleInstance(const QString &path)
{
    if (path.isEmpty()) {
        acquired_ = true;  // no private folder: run unguarded
        return;
    }
    const QByteArray name = QFile::encodeName(path);
    // O_NOFOLLOW: a symlink in place of the lock file is not followed.
    fd_ = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) {
        acquired_ = true;  // no guard possible: run unguarded
        return;
    }
    int r;
    do {
        r = ::flock(fd_, LOCK_EX | LOCK_NB);
    } while (r != 0 && errno == EINTR);
    if (r == 0) {
        acquired_ = true;
        return;
    }
    const bool held = errno == EWOULDBLOCK;
    ::close(fd_);
    fd_ = -1;
    acquired_ = !held;  // a file system without flock: run unguarded
}

SingleInstance::~SingleInstance() { release(); }

void SingleInstance::release()
{
    if (fd_ >= 0) {
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
        fd_ = -1;
    }
}
