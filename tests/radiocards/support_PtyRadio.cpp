/*
 * Runs a fake serial radio on the master end of a pseudo-terminal whose slave path is published in
 * the KELVANO_COM<n> variable. service() drains the program's bytes without blocking into pending_
 * and raw_. parse() then consumes complete frames, updating the tuned state and the command log
 * and answering status requests through inject(). attach() ties service() to a FakeClock's sleeps.
 * The destructor unhooks the clock, drops the lock, restores the variable and closes the master,
 * in that order.
 */
#include "radiocards/support_PtyRadio.h"

#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/Clock.h"
#include "platform/FakeClock.h"

namespace {

QByteArray envName(int com) { return "KELVANO_COM" + QByteArray::number(com); }

} // namespace

PtyRadio::PtyRadio(int comNumber) : com_(comNumber)
{
    const int fd = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (fd < 0) {
        error_ = QStringLiteral("posix_openpt: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    const char *name = nullptr;
    // Each step must succeed before the slave can be opened; on failure error_ records errno, ok()
    // stays false and the variable is never set.
    if (::grantpt(fd) < 0 || ::unlockpt(fd) < 0 || !(name = ::ptsname(fd))) {
        error_ = QStringLiteral("pty set-up: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        ::close(fd);
        return;
    }
    slavePath_ = QFile::decodeName(name);

    // Raw line from the start: no echo, no line editing, no CR/LF games.
    termios tio;
    if (::tcgetattr(fd, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::tcsetattr(fd, TCSANOW, &tio);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    master_ = fd;

    hadEnv_ = qEnvironmentVariableIsSet(envName(com_).constData());
    if (hadEnv_)
        previousEnv_ = qgetenv(envName(com_).constData());
    qputenv(envName(com_).constData(), QFile::encodeName(slavePath_));
    envSet_ = true;
}

PtyRadio::~PtyRadio()
{
    // Unhooked first, so a later sleep of a clock that outlives this object does not call
    // service() on it.
    if (clock_)
        clock_->setSleepHook(nullptr);
    releaseLock();
    if (envSet_) {
        if (hadEnv_)
            qputenv(envName(com_).constData(), previousEnv_);
        else
            qunsetenv(envName(com_).constData());
    }
    vanish();
}

void PtyRadio::vanish()
{
    if (master_ >= 0) {
        ::close(master_);
        master_ = -1;
    }
}

void PtyRadio::attach(FakeClock &clock)
{
    clock_ = &clock;
    // The sleep duration is ignored: every sleep drains and answers whatever the program has
    // written so far.
    clock.setSleepHook([this](int) { service(); });
}

void PtyRadio::detach()
{
    if (clock_)
        clock_->setSleepHook(nullptr);
    clock_ = nullptr;
}

void PtyRadio::inject(const QByteArray &bytes)
{
    if (master_ >= 0 && !bytes.isEmpty()) {
        const ssize_t n = ::write(master_, bytes.constData(), size_t(bytes.size()));
        // A short or failed write counts as a protocol error, so the test sees the lost bytes.
        if (n != bytes.size())
            ++errors_; // the fixture could not deliver; make the test notice
    }
}

void PtyRadio::service()
{
    if (master_ < 0)
        return;
    char buf[512];
    for (;;) {
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n > 0) {
            pending_.append(buf, n);
            raw_.append(buf, n);
            hungUp_ = false;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // EIO is taken as no slave descriptor being open; any other failure or end of file just
        // ends the loop.
        if (n < 0 && errno == EIO)
            hungUp_ = true; // no slave open: the program closed its port
        break;
    }
    parse();
}

void PtyRadio::parse()
{
    for (;;) {
        if (pending_.size() < 4)
            return;
        const auto b = [this](int i) { return uint8_t(pending_.at(i)); };
        // Resynchronises on a bad header: each bad header costs one error and one dropped byte, so
        // junk before a frame adds one error per byte.
        if (b(0) != 0x1D || b(1) != 0x23 || b(3) != 0x23) {
            ++errors_;
            pending_.remove(0, 1);
            continue;
        }
        const uint8_t code = b(2);
        if (code == 0x05 || code == 0x09) {
            // Tune frames carry three more bytes; an incomplete one stays in pending_ until a
            // later service().
            if (pending_.size() < 7)
                return;
            if (code == 0x05) {
                int v = 0;
                bool good = true;
                // Example: digits 2, 3, 0 give v = 230 and 76,000,000 + 230 × 50,000 = 87,500,000
                // Hz. A frame with a non-digit still consumes all seven bytes but changes nothing.
                for (int i = 4; i < 7; ++i) {
                    if (b(i) < '0' || b(i) > '9')
                        good = false;
                    v = v * 10 + (b(i) - '0');
                }
                if (good) {
                    am_ = false;
                    hz_ = 76000000 + int64_t(v) * 50000;
                    log_.push_back({Command::TuneFM, hz_});
                } else {
                    ++errors_;
                }
            } else {
                // Example: bytes 00 00 0B give v = 11 and 520,000 + 11 × 1,000 = 531,000 Hz.
                const int v = (b(4) << 16) | (b(5) << 8) | b(6);
                am_ = true;
                hz_ = 520000 + int64_t(v) * 1000;
                log_.push_back({Command::TuneAM, hz_});
            }
            pending_.remove(0, 7);
            continue;
        }
        // The remaining codes are four-byte frames; an unknown code is dropped whole with one
        // error.
        pending_.remove(0, 4);
        switch (code) {
        case 0x08:
            log_.push_back({Command::Status, 0});
            answerStatus();
            break;
        case 0x01:
            muted_ = false;
            log_.push_back({Command::Unmute, 0});
            break;
        case 0x02:
            muted_ = true;
            log_.push_back({Command::Mute, 0});
            break;
        default:
            ++errors_;
            break;
        }
    }
}

void PtyRadio::answerStatus()
{
    // Tuned sends one complete status frame. TunedWithNoise sends that frame with a stray byte
    // before and after it. Partial stops one byte short, and None sends nothing.
    switch (reply_) {
    case Reply::Tuned:
        inject(QByteArray("\x1D\x23\x04\x23", 4));
        break;
    case Reply::TunedWithNoise:
        inject(QByteArray("\x55\x1D\x23\x04\x23\x00", 6));
        break;
    case Reply::Partial:
        inject(QByteArray("\x1D\x23\x04", 3));
        break;
    case Reply::None:
        break;
    }
}

bool PtyRadio::slaveAttributes(termios &out) const
{
    if (slavePath_.isEmpty())
        return false;
    const int fd = ::open(QFile::encodeName(slavePath_).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return false;
    const bool ok = ::tcgetattr(fd, &out) == 0;
    ::close(fd);
    return ok;
}

bool PtyRadio::holdLock()
{
    releaseLock();
    if (slavePath_.isEmpty())
        return false;
    lockFd_ = ::open(QFile::encodeName(slavePath_).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (lockFd_ < 0)
        return false;
    // LOCK_NB makes the call fail at once when the program already holds the lock, and the
    // descriptor is then closed.
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) < 0) {
        releaseLock();
        return false;
    }
    return true;
}

void PtyRadio::releaseLock()
{
    if (lockFd_ >= 0) {
        ::close(lockFd_);
        lockFd_ = -1;
    }
}
