#include "platform/SingleInstance.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

QString SingleInstance::lockFilePath()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return QDir(runtime).filePath(QStringLiteral("kelvano.lock"));
    // The shared temporary folder: one file per user, so another user's lock
    // neither blocks nor is blocked by ours.
    return QDir(QDir::tempPath()).filePath(QStringLiteral("kelvano-%1.lock").arg(::getuid()));
}

SingleInstance::SingleInstance(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    // O_NOFOLLOW: in a shared folder a planted symlink must not make us
    // create or open some other file.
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
