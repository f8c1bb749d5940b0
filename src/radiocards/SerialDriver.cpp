#include "radiocards/SerialDriver.h"

#include <cmath>

#include "platform/Clock.h"
#include "platform/SerialPort.h"

namespace {

QByteArray command(char code) { return QByteArray("\x1D\x23", 2) + code + '\x23'; }

const QByteArray kStatus = command('\x08');
const QByteArray kUnmute = command('\x01');
const QByteArray kMute = command('\x02');
const QByteArray kFMPrefix = command('\x05');
const QByteArray kAMPrefix = command('\x09');
const QByteArray kTunedReply = command('\x04');

constexpr int kReplyWaitMs = 50;
constexpr int kOpenSettleMs = 100;

// f is on the grid already; the radio wants the exact step count, so round
// rather than truncate (a truncated product falls one step short on about a
// third of the grid).
long stepsAbove(double f, double base, double perMHz, long maxSteps)
{
    const double x = (f - base) * perMHz;
    if (!std::isfinite(x) || x <= 0)
        return 0;
    if (x >= double(maxSteps))
        return maxSteps;
    return std::lrint(x);
}

} // namespace

SerialDriver::SerialDriver(SerialPort &port, Clock &clock) : port_(port), clock_(clock) {}

bool SerialDriver::portOpen() const { return port_.isOpen(); }

void SerialDriver::send(const QByteArray &bytes, const QByteArray &data)
{
    if (!port_.isOpen())
        return;
    port_.write(bytes);
    // A tune command's frequency bytes follow the prefix as a write of their own.
    if (!data.isEmpty())
        port_.write(data);
    port_.purgeRx();
}

void SerialDriver::open(CardState &s)
{
    if (s.PortAddress == 0)
        return;
    if (port_.isOpen())
        port_.close();
    port_.setDeviceName(comDevicePath(s.PortAddress));
    port_.open();
    if (!port_.isOpen())
        return; // the caller reports ePortNotOpened
    port_.setDtr();
    port_.setRts();
    clock_.sleepMs(kOpenSettleMs);
    s.Muted = s.OpenMuted;
}

void SerialDriver::close(CardState &s)
{
    if (s.PortAddress != 0 && port_.isOpen()) {
        try {
            mute(s);
        } catch (...) {
            port_.close();
            s.Muted = true;
            throw;
        }
        port_.close();
    }
    s.Muted = true;
}

void SerialDriver::mute(CardState &s)
{
    if (s.PortAddress == 0)
        return;
    s.Muted = true;
    send(kMute);
}

void SerialDriver::unmute(CardState &s)
{
    if (s.PortAddress == 0)
        return;
    s.Muted = false;
    s.OpenMuted = false;
    send(kUnmute);
}

void SerialDriver::tune(CardState &s, bool /*st*/, tBand band, double f)
{
    if (s.PortAddress == 0)
        return;
    if (band == bFM) {
        // 50 kHz steps above 76.0 MHz, whichever FM band is in use, as three
        // ASCII digits.
        const long v = stepsAbove(f, 76.0, 20.0, 999);
        const QByteArray digits = QByteArray::number(qlonglong(v)).rightJustified(3, '0');
        send(kFMPrefix, digits);
        return;
    }
    // Only the models whose catalogue row has the AM band take an AM tune.
    if (!DevCapsCatalogue()[s.Model].HasAM)
        return;
    // kHz above 520 kHz, 24 bits, most significant byte first.
    const long v = stepsAbove(f, 0.52, 1000.0, 0xFFFFFF);
    QByteArray bytes;
    bytes += char((v >> 16) & 0xFF);
    bytes += char((v >> 8) & 0xFF);
    bytes += char(v & 0xFF);
    // The radio is told its mute state again before an AM tune.
    if (s.Muted)
        mute(s);
    else
        unmute(s);
    send(kAMPrefix, bytes);
}

QByteArray SerialDriver::readReply()
{
    clock_.sleepMs(kReplyWaitMs);
    QByteArray reply;
    while (reply.size() < kMaxReply) {
        const QByteArray b = port_.read(1);
        if (b.size() != 1)
            break;
        reply += b;
    }
    return reply;
}

uint8_t SerialDriver::signal(CardState &s)
{
    if (s.PortAddress == 0 || s.Band != bFM || !port_.isOpen())
        return 0;
    port_.purgeRx();
    port_.write(kStatus);
    return readReply().contains(kTunedReply) ? 1 : 0;
}

std::unique_ptr<CardDriver> makeSerialDriver(SerialPort &port, Clock &clock)
{
    return std::make_unique<SerialDriver>(port, clock);
}
