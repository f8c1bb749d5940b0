#include "platform/SingleInstance.h"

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

// Folder made private when it does not exist yet; an existing one is taken
// as it is and must pass the check.
bool ensurePrivateFolder(const QString &Folder)
{
    if (Folder.isEmpty())
        return false;
    const QByteArray name = QFile::encodeName(Folder);
    if (::mkdir(name.constData(), 0700) != 0 && errno == ENOENT) {
        // The parent is missing (a fresh ~/.cache): it needs no privacy.
        QDir().mkpath(QFileInfo(Folder).absolutePath());
        ::mkdir(name.constData(), 0700);
    }
    return SingleInstance::isPrivateFolder(Folder);
}

QString cacheFolder()
{
    const QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    if (!cache.isEmpty() && QDir::isAbsolutePath(cache))
        return cache;
    return QDir::homePath() + QStringLiteral("/.cache");
}
}

bool SingleInstance::isPrivateFolder(const QString &Folder)
{
    if (Folder.isEmpty())
        return false;
    struct stat st = {};
    if (::lstat(QFile::encodeName(Folder).constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

QString SingleInstance::lockFilePath()
{
    // The runtime folder is the system's: it is used, never created.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (isPrivateFolder(runtime))
        return QDir(runtime).filePath(kLockName);
    const QString ownFolders[] = {
        QDir(QDir::tempPath()).filePath(QStringLiteral("kelvano-%1").arg(::geteuid())),
        QDir(cacheFolder()).filePath(QStringLiteral("kelvano")),
    };
    for (const QString &folder : ownFolders)
        if (ensurePrivateFolder(folder))
            return QDir(folder).filePath(kLockName);
    return QString();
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
