#include "platform/SingleInstance.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString systemError(int Error) { return QString::fromLocal8Bit(std::strerror(Error)); }
}

QString SingleInstance::lockFolder(const QString &Home) { return StateFolderIn(Home); }

QString SingleInstance::lockFileNameFor(const QByteArray &HostName)
{
    QString host;
    for (const char c : HostName) {
        const bool safe = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' ||
                          c == '-' || c == '_';
        host += safe ? QLatin1Char(c) : QLatin1Char('_');
    }
    if (host.isEmpty())
        host = QStringLiteral("localhost");
    return QStringLiteral("kelvano-") + host + QStringLiteral(".lock");
}

QString SingleInstance::lockFileName()
{
    char name[HOST_NAME_MAX + 1] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        name[0] = '\0';
    return lockFileNameFor(QByteArray(name));
}

QString SingleInstance::lockFilePath(const QString &Home)
{
    return Home.isEmpty() ? QString() : QDir(lockFolder(Home)).filePath(lockFileName());
}

SingleInstance::SingleInstance(const QString &Home)
{
    // Unless another holds the lock, the program runs, guarded or not.
    acquired_ = true;
    const int folder = OpenStateFolder(Home, &unguarded_);
    if (folder < 0)
        return;
    const QString name = lockFileName();
    const QString path = QDir(lockFolder(Home)).filePath(name);
    // Through the folder that was judged; a link in the lock file's place is
    // not followed and a pipe does not hold the start.
    fd_ = ::openat(folder, QFile::encodeName(name).constData(),
                   O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    const int openError = errno;
    ::close(folder);
    if (fd_ < 0) {
        unguarded_ = openError == ELOOP ? path + QStringLiteral(" is a symbolic link")
                                        : path + QStringLiteral(" cannot be opened: ") + systemError(openError);
        return;
    }
    struct stat st = {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        unguarded_ = path + QStringLiteral(" is not a regular file of this user's own");
        ::close(fd_);
        fd_ = -1;
        return;
    }
    int r;
    do {
        r = ::flock(fd_, LOCK_EX | LOCK_NB);
    } while (r != 0 && errno == EINTR);
    if (r == 0)
        return;
    const int lockError = errno;
    ::close(fd_);
    fd_ = -1;
    if (lockError == EWOULDBLOCK)
        acquired_ = false;
    else
        unguarded_ = path + QStringLiteral(" cannot be locked: ") + systemError(lockError);
}

QString SingleInstance::unguardedReason() const
{
    // Every control character is shown escaped, so the line stays one
    // harmless line on a terminal whatever the path holds.
    QString reason;
    for (const QChar c : unguarded_) {
        if (c == QLatin1Char('\n'))
            reason += QStringLiteral("\\n");
        else if (c.category() == QChar::Other_Control)
            reason += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            reason += c;
    }
    return reason;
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
