#include "platform/PrivateFolder.h"

#include "platform/AppPaths.h"
#include "platform/HeldFile.h"
#include "platform/RegularFile.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool fail(QString *Error, const QString &Text)
{
    if (Error)
        *Error = Text;
    return false;
}

}  // namespace

bool EnsurePrivateFolder(const QString &Path, QString *Error)
{
    QString path = Path;
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    if (path.isEmpty())
        return fail(Error, QStringLiteral("no folder name"));
    const QByteArray native = path.toLocal8Bit();

    const bool made = ::mkdir(native.constData(), 0700) == 0;
    if (!made && errno != EEXIST)
        return fail(Error, SystemErrorText(errno));

    // Opened without following a link, then judged by what was opened: the
    // entry cannot be swapped between the test and the use of the answer.
    // The descriptor needs no rights on the folder, so one made under a
    // umask that masked the owner's own bits is still judged.
    const int fd = ::open(native.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ELOOP || errno == ENOTDIR)
            return fail(Error, QStringLiteral("not a folder of its own (a link or a file)"));
        return fail(Error, SystemErrorText(errno));
    }
    struct stat st {};
    bool statOk = ::fstat(fd, &st) == 0;
    // A folder made here gets 0700 whatever the umask.
    if (statOk && made && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 07777) != 0700)
        statOk = SetModeThroughPath(fd, 0700) && ::fstat(fd, &st) == 0;
    const int err = errno;
    ::close(fd);
    if (!statOk)
        return fail(Error, SystemErrorText(err));
    if (!S_ISDIR(st.st_mode))
        return fail(Error, QStringLiteral("not a folder"));
    if (st.st_uid != ::geteuid())
        return fail(Error, QStringLiteral("owned by another user"));
    if ((st.st_mode & 07777) != 0700)
        return fail(Error, QStringLiteral("open to other users (mode is not 0700)"));
    return true;
}

bool IsPrivateFolder(const QString &Path)
{
    struct stat st {};
    return !Path.isEmpty() && ::lstat(QFile::encodeName(Path).constData(), &st) == 0 && S_ISDIR(st.st_mode)
           && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

int RemoveOwnFiles(const QString &Folder, const std::function<bool(const QString &Name, int Fd)> &Wanted)
{
    if (!IsPrivateFolder(Folder))
        return 0;
    const QDir dir(Folder);
    int removed = 0;
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString &name : names) {
        if (RemoveUnlessHeld(dir.filePath(name), [&](int Fd) { return Wanted(name, Fd); }))
            ++removed;
    }
    return removed;
}
