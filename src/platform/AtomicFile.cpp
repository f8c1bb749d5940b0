#include "platform/AtomicFile.h"

#include "platform/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What follows the target's name in the name of a file being written.
const QString kTempMark = QStringLiteral("~kvsave.");
constexpr int kTempLetters = 6;

void setError(QString *Error, const QString &Text)
{
    if (Error)
        *Error = Text;
}

// The file a write to Path replaces: Path itself, or the end of the chain of
// symbolic links that starts there.
QString resolvedTarget(const QString &Path)
{
    QString target = QFileInfo(Path).absoluteFilePath();
    for (int hops = 0; hops < 32; ++hops) {
        const QFileInfo info(target);
        if (!info.isSymLink())
            break;
        target = info.symLinkTarget();
    }
    return target;
}

bool isTempName(const QString &Name, const QString &TargetName)
{
    const QString head = TargetName + kTempMark;
    if (Name.size() != head.size() + kTempLetters || !Name.startsWith(head))
        return false;
    for (int i = head.size(); i < Name.size(); ++i) {
        const char16_t c = Name[i].unicode();
        const bool alnum = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        if (!alnum)
            return false;
    }
    return true;
}

// Creates a new, empty file with a fresh temporary name beside Target.
// Permissions 0666 less the umask, like any new file of the user.
int createTempFile(const QString &Target, QByteArray *Name, QString *Error)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString name = Target + kTempMark;
        for (int i = 0; i < kTempLetters; ++i)
            name += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
        *Name = QFile::encodeName(name);
        const int fd = ::open(Name->constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0)
            return fd;
        if (errno != EEXIST) {
            setError(Error, SystemErrorText(errno));
            return -1;
        }
    }
    setError(Error, SystemErrorText(EEXIST));
    return -1;
}

bool writeAll(int Fd, const QByteArray &Bytes)
{
    const char *p = Bytes.constData();
    qsizetype left = Bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(Fd, p, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

}  // namespace

bool WriteFileAtomically(const QString &Path, const QByteArray &Bytes, QString *Error)
{
    const QString target = resolvedTarget(Path);
    const QByteArray targetName = QFile::encodeName(target);
    struct stat old = {};
    const bool exists = ::stat(targetName.constData(), &old) == 0;
    if (!exists && errno != ENOENT) {
        setError(Error, SystemErrorText(errno));
        return false;
    }
    // Only a regular file is ever replaced: a folder, a pipe or a device of
    // that name stays what it is.
    if (exists && !S_ISREG(old.st_mode)) {
        setError(Error, NotRegularFileText(old.st_mode));
        return false;
    }

    QByteArray tempName;
    const int fd = createTempFile(target, &tempName, Error);
    if (fd < 0)
        return false;
    // A full disk or a size limit may show only when the data reach the disk.
    bool ok = writeAll(fd, Bytes) && (!exists || ::fchmod(fd, old.st_mode & 07777) == 0) && ::fsync(fd) == 0;
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(tempName.constData(), targetName.constData()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(tempName.constData());
        setError(Error, SystemErrorText(err));
    }
    return ok;
}

int RemoveStaleTemporaryCopies(const QString &Path)
{
    const QFileInfo target(resolvedTarget(Path));
    const QDir dir = target.absoluteDir();
    const QString targetName = target.fileName();
    int removed = 0;
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString &name : names) {
        if (!isTempName(name, targetName))
            continue;
        const QByteArray full = QFile::encodeName(dir.filePath(name));
        struct stat st = {};
        // Only this user's own regular files.
        if (::lstat(full.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        if (::unlink(full.constData()) == 0)
            ++removed;
    }
    return removed;
}
