#pragma once
#include <QByteArray>
#include <memory>

#include "radiocards/CardDriver.h"

class Clock;
class SerialPort;

// The serial radios: the catalogue rows of port kind 1, tuning AM only
// where their row has the AM band. They take 4-byte commands 1D 23 cc 23 at 9600 8N1
// and answer a status query with 1D 23 04 23 somewhere in the reply when a
// station is tuned. They have no volume control and never report stereo.
//
// The port stays owned by the caller (TRadioCard); the driver opens it on
// open() at comDevicePath(state.PortAddress) and closes it on close().
//
// With PortAddress 0 (no port chosen) every operation is a no-op.
// open(): SerialError from the port propagates when the device cannot be
// opened; should the port still be closed afterwards (portOpen() false with
// a port chosen), the caller raises ePortNotOpened. Either way the card stays
// active with the port closed: writes and purges are then skipped, while the
// Muted/OpenMuted changes still happen.
class SerialDriver : public CardDriver {
public:
    SerialDriver(SerialPort &port, Clock &clock);

    void open(CardState &s) override;
    void close(CardState &s) override;
    void mute(CardState &s) override;
    void unmute(CardState &s) override;
    void tune(CardState &s, bool st, tBand band, double f) override;
    // FM: 1 when the radio reports a tuned station, else 0. On AM nothing is
    // sent and the reading is 0.
    uint8_t signal(CardState &s) override;

    bool portOpen() const;
    // Waits 50 ms, then collects the bytes that have arrived, one read of one
    // byte at a time, at most kMaxReply bytes.
    QByteArray readReply();

    static constexpr int kMaxReply = 4096;

private:
    // Writes a command (then its data bytes, when given) and purges the
    // receive side; nothing on a closed port.
    void send(const QByteArray &command, const QByteArray &data = QByteArray());

    SerialPort &port_;
    Clock &clock_;
};

std::unique_ptr<CardDriver> makeSerialDriver(SerialPort &port, Clock &clock);
