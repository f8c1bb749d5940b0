#include "platform/SingleInstance.h"

#include "platform/RegularFile.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Opens the lock file Name in the judged folder Folder for reading and
// writing, made when it is missing; -1 with the reason (to follow the
// path) in *Why. A link in its place is not followed and a pipe does not
// hold the start; the file is trusted only as a regular file of the user's
// own, and is then given mode 0600 through the descriptor that was judged,
// whatever the umask was when it was made. One whose rights shut out its
// owner too is judged through a descriptor that needs no rights on it,
// given back to its owner, and opened again, as long as it is still the
// same file.
int openLockFile(int Folder, const char *Name, QString *Why)
{
    const int flags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    int fd = ::openat(Folder, Name, flags | O_CREAT, 0600);
    const bool shutOut = fd < 0 && errno == EACCES;
    if (shutOut)
        fd = ::openat(Folder, Name, O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        *Why = errno == ELOOP ? QStringLiteral(" is a symbolic link")
                              : QStringLiteral(" cannot be opened: ") + SystemErrorText(errno);
        return -1;
    }
    struct stat judged = {};
    if (::fstat(fd, &judged) != 0 || !S_ISREG(judged.st_mode) || judged.st_uid != ::geteuid()) {
        *Why = QStringLiteral(" is not a regular file of this user's own");
        ::close(fd);
        return -1;
    }
    if (!shutOut) {
        // Should a file system keep no modes, the lock serves all the same.
        if ((judged.st_mode & 07777) != 0600)
            (void)::fchmod(fd, 0600);
        return fd;
    }
    const int path = fd;
    fd = SetModeThroughPath(path, 0600) ? ::openat(Folder, Name, flags) : -1;
    const int err = errno;
    ::close(path);
    struct stat opened = {};
    if (fd >= 0 && (::fstat(fd, &opened) != 0 || opened.st_dev != judged.st_dev || opened.st_ino != judged.st_ino)) {
        ::close(fd);
        *Why = QStringLiteral(" was replaced while it was opened");
        return -1;
    }
    if (fd < 0)
        *Why = QStringLiteral(" cannot be opened: ") + SystemErrorText(err);
    return fd;
}
}  // namespace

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
    QString why;
    fd_ = openLockFile(folder, QFile::encodeName(name).constData(), &why);
    ::close(folder);
    if (fd_ < 0) {
        unguarded_ = path + why;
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
        unguarded_ = path + QStringLiteral(" cannot be locked: ") + SystemErrorText(lockError);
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
