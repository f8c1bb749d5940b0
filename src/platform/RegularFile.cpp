#include "platform/RegularFile.h"

#include <QFile>

#include <mutex>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kNotRegular = QStringLiteral("Not a regular file");

}  // namespace

QString SystemErrorText(int Errno) { return QString::fromLocal8Bit(std::strerror(Errno)); }

QString NotRegularFileText(unsigned Mode)
{
    return S_ISDIR(Mode) ? SystemErrorText(EISDIR) : kNotRegular;
}

FileRead ReadRegularFile(const QString &Path, QByteArray &Bytes, QString &Error)
{
    const QByteArray name = QFile::encodeName(Path);
    // The type is checked before the file is opened: opening a pipe waits
    // for a writer, and opening a device may act on it.
    struct stat st = {};
    if (::stat(name.constData(), &st) != 0) {
        if (errno == ENOENT)
            return FileRead::Missing;
        Error = SystemErrorText(errno);
        return FileRead::Failed;
    }
    if (!S_ISREG(st.st_mode)) {
        Error = NotRegularFileText(st.st_mode);
        return FileRead::Failed;
    }
    // Non-blocking, and checked again once open, in case the name was
    // replaced by something else in between.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        Error = SystemErrorText(errno);
        return FileRead::Failed;
    }
    bool ok = true;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        Error = kNotRegular;
        ok = false;
    }
    // Read to the end, whatever size the file claims (files under /proc
    // claim none).
    char buf[65536];
    while (ok) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            Bytes.append(buf, n);
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            Error = SystemErrorText(errno);
            ok = false;
        }
    }
    ::close(fd);
    if (!ok)
        Bytes.clear();
    return ok ? FileRead::Read : FileRead::Failed;
}

unsigned UsualNewFileMode()
{
    // The kernel tells the umask without changing it; only when it does not
    // is the mask read by setting it and putting it back at once.
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (!line.startsWith("Umask:"))
                continue;
            bool ok = false;
            const unsigned mask = line.mid(6).trimmed().toUInt(&ok, 8);
            if (ok)
                return 0666u & ~mask;
        }
    }
    static std::mutex lock;
    const std::lock_guard<std::mutex> guard(lock);
    const mode_t mask = ::umask(077);
    ::umask(mask);
    return 0666u & ~unsigned(mask);
}
