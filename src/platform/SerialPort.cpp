/*
 * Drives a serial line through POSIX terminal calls. TermiosSerialPort::open opens the device
 * without blocking and refuses anything that is not a terminal, an empty UART slot, or a device
 * whose flock another opener holds. It then sets the line raw at 9600 baud, 8N1, and only then
 * stores the descriptor in fd_. Reads and writes use that descriptor without blocking, and write
 * waits with poll only until its deadline. Every system refusal becomes a SerialError that names
 * the device; comPortAvailable repeats open's checks on a descriptor it closes at once.
 */
#include "platform/SerialPort.h"

#include "platform/RegularFile.h"

#include <QFileInfo>

#include <cerrno>
#include <chrono>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#ifdef __linux__
#include <linux/serial.h>
#endif

SerialError::SerialError(const QString &message)
    : std::runtime_error(message.toLocal8Bit().toStdString())
{
}

namespace {

// Opens non-blocking, so a terminal without CLOCAL does not hold the open waiting for carrier; an
// open cut short by a signal is retried, and -1 comes back with errno set.
int openDevice(const QString &device)
{
    const QByteArray path = QFile::encodeName(device);
    int fd;
    do {
        fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

void closeFd(int fd)
{
    // A close interrupted by a signal has still released the descriptor on
    // Linux; retrying could close somebody else's.
    ::close(fd);
}

// Non-blocking, so a lock held elsewhere fails at once with EWOULDBLOCK; the lock belongs to this
// descriptor and ends when it is closed.
bool lockDevice(int fd)
{
    int r;
    do {
        r = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (r < 0 && errno == EINTR);
    return r == 0;
}

// /dev/ttyS nodes exist for every possible UART, present or not; the driver
// tells an empty slot by its port type.
bool isEmptyUartSlot(int fd, const QString &device)
{
#ifdef __linux__
    // The link is resolved first, so a link such as /dev/gps pointing at /dev/ttyS0 is still
    // checked as "ttyS0".
    const QString name = QFileInfo(QFileInfo(device).canonicalFilePath()).fileName();
    if (!name.startsWith(QLatin1String("ttyS")))
        return false;
    serial_struct info;
    std::memset(&info, 0, sizeof info);
    // A failing ioctl does not count as an empty slot, so the port is then accepted.
    if (::ioctl(fd, TIOCGSERIAL, &info) < 0)
        return false;
    return info.type == PORT_UNKNOWN;
#else
    Q_UNUSED(fd);
    Q_UNUSED(device);
    return false;
#endif
}

} // namespace

TermiosSerialPort::~TermiosSerialPort()
{
    close();
}

void TermiosSerialPort::fail(const QString &what, int err) const
{
    throw SerialError(QStringLiteral("%1 on serial device \"%2\": %3").arg(what, device_, SystemErrorText(err)));
}

void TermiosSerialPort::setDeviceName(const QString &device)
{
    if (isOpen())
        throw SerialError(QStringLiteral("Cannot change the device of serial port \"%1\" while it is open")
                              .arg(device_));
    device_ = device;
}

void TermiosSerialPort::open()
{
    if (isOpen())
        return;
    if (device_.isEmpty())
        throw SerialError(QStringLiteral("Cannot open serial device: no device name given"));

    const int fd = openDevice(device_);
    if (fd < 0)
        throw SerialError(QStringLiteral("Cannot open serial device \"%1\": %2").arg(device_, SystemErrorText(errno)));

    // fd_ is not yet set, so close() could not release this descriptor; refuse closes it itself
    // before throwing, and a failed open leaves nothing open.
    auto refuse = [&](const QString &why) {
        closeFd(fd);
        throw SerialError(QStringLiteral("Cannot open serial device \"%1\": %2").arg(device_, why));
    };

    if (!::isatty(fd))
        refuse(QStringLiteral("not a serial device"));
    if (isEmptyUartSlot(fd, device_))
        refuse(QStringLiteral("no serial port at this device"));
    if (!lockDevice(fd)) {
        // errno is saved before closeFd can overwrite it.
        const int err = errno;
        refuse(err == EWOULDBLOCK ? QStringLiteral("the port is in use by another program") : SystemErrorText(err));
    }

    termios tio;
    if (::tcgetattr(fd, &tio) < 0)
        refuse(SystemErrorText(errno));
    const tcflag_t flow = tio.c_cflag & CRTSCTS; // hardware flow control stays as found
    ::cfmakeraw(&tio);
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    tio.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
    tio.c_cflag |= CS8 | CLOCAL | CREAD | flow;
    // With VMIN and VTIME both 0, a read returns whatever has arrived and does not wait for more.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    ::cfsetispeed(&tio, B9600);
    ::cfsetospeed(&tio, B9600);
    if (::tcsetattr(fd, TCSANOW, &tio) < 0)
        refuse(SystemErrorText(errno));

    // Set only after every setting succeeded, so isOpen() never reports a half-configured port.
    fd_ = fd;
}

void TermiosSerialPort::close()
{
    if (fd_ < 0)
        return;
    const int fd = fd_;
    fd_ = -1;
    closeFd(fd); // also releases the lock
}

void TermiosSerialPort::write(const QByteArray &bytes)
{
    if (!isOpen())
        throw SerialError(QStringLiteral("Cannot write to serial device \"%1\": the port is not open").arg(device_));

    using namespace std::chrono;
    // One deadline covers the whole call, not each chunk; with a time-out of 0 the call makes one
    // write and returns as soon as the line stops taking bytes.
    const auto deadline = steady_clock::now() + milliseconds(writeTimeoutMs_);
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd_, data, size_t(left));
        if (n > 0) {
            data += n;
            left -= n;
            continue;
        }
        // A write of 0 bytes and EAGAIN both fall through to wait for room.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            fail(QStringLiteral("Write failed"), errno);

        const auto remaining = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
        if (remaining <= 0)
            return; // write time-out: what did not fit is dropped
        pollfd p{fd_, POLLOUT, 0};
        const int r = ::poll(&p, 1, int(remaining));
        if (r < 0) {
            if (errno == EINTR)
                continue;
            fail(QStringLiteral("Write failed"), errno);
        }
        if (r == 0)
            return;
        // poll gives no errno for an error condition, so EIO is reported; when POLLOUT is set the
        // loop simply tries the write again.
        if (!(p.revents & POLLOUT) && (p.revents & (POLLERR | POLLHUP | POLLNVAL)))
            fail(QStringLiteral("Write failed"), EIO);
    }
}

QByteArray TermiosSerialPort::read(int maxBytes)
{
    if (!isOpen())
        throw SerialError(QStringLiteral("Cannot read from serial device \"%1\": the port is not open").arg(device_));
    if (maxBytes <= 0)
        return QByteArray();
    // Sized to maxBytes, then cut to what arrived: a read of 0 bytes gives an empty array.
    QByteArray buf(maxBytes, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::read(fd_, buf.data(), size_t(maxBytes));
        if (n >= 0) {
            buf.truncate(n);
            return buf;
        }
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return QByteArray();
        fail(QStringLiteral("Read failed"), errno);
    }
}

void TermiosSerialPort::raiseModemLine(int bit, const char *name)
{
    if (!isOpen())
        throw SerialError(QStringLiteral("Cannot raise %1 on serial device \"%2\": the port is not open")
                              .arg(QLatin1String(name), device_));
    // TIOCMBIS raises only the given bit and leaves the other modem lines as they are.
    int bits = bit;
    int r;
    do {
        r = ::ioctl(fd_, TIOCMBIS, &bits);
    } while (r < 0 && errno == EINTR);
    // A pseudo-terminal or similar device has no modem lines to raise.
    if (r < 0 && errno != ENOTTY && errno != EINVAL)
        fail(QStringLiteral("Cannot raise %1").arg(QLatin1String(name)), errno);
}

void TermiosSerialPort::setDtr() { raiseModemLine(TIOCM_DTR, "DTR"); }
void TermiosSerialPort::setRts() { raiseModemLine(TIOCM_RTS, "RTS"); }

void TermiosSerialPort::purgeRx()
{
    if (!isOpen())
        return;
    // Only the receive queue is discarded; bytes waiting to be sent stay queued.
    if (::tcflush(fd_, TCIFLUSH) < 0)
        fail(QStringLiteral("Cannot clear the receive buffer"), errno);
}

QString comDevicePath(int n)
{
    if (n < 1)
        return QString();
    // For n = 3, KELVANO_COM3 is read, else the result is /dev/ttyS2; no upper limit on n is
    // checked here.
    const QString mapped = qEnvironmentVariable(QStringLiteral("KELVANO_COM%1").arg(n).toLatin1().constData());
    if (!mapped.isEmpty())
        return mapped;
    return QStringLiteral("/dev/ttyS%1").arg(n - 1);
}

bool comPortAvailable(int n)
{
    const QString device = comDevicePath(n);
    if (device.isEmpty())
        return false;
    const int fd = openDevice(device);
    if (fd < 0)
        return false;
    // The checks stop at the first that fails, so the lock is tried last; closing the descriptor
    // drops it again at once.
    const bool ok = ::isatty(fd) && !isEmptyUartSlot(fd, device) && lockDevice(fd);
    closeFd(fd);
    return ok;
}
