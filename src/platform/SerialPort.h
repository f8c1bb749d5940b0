#pragma once
#include <QByteArray>
#include <QString>
#include <stdexcept>

// Raised by the serial layer when the system refuses an operation: the device
// cannot be opened (missing, not a terminal, held by another program), or a
// read, write or modem-line request fails. The text names the device.
class SerialError : public std::runtime_error {
public:
    explicit SerialError(const QString &message);
    QString text() const { return QString::fromLocal8Bit(what()); }
};

// A serial line as the serial radios need it: 9600 baud, 8 data bits, no
// parity, one stop bit, binary and raw. Bytes are bytes (QByteArray), never
// text.
class SerialPort {
public:
    virtual ~SerialPort() = default;

    virtual bool isOpen() const = 0;
    virtual QString deviceName() const = 0;
    // Only while closed; SerialError when the port is open.
    virtual void setDeviceName(const QString &device) = 0;
    // Opens the named device; SerialError (naming the device) when it cannot.
    virtual void open() = 0;
    // Closes without sending anything; nothing happens when already closed.
    virtual void close() = 0;
    // Writes all bytes, or as many as the line takes within the write time-out
    // (1000 ms); a time-out is not an error. SerialError when the system
    // refuses the write or the port is closed.
    virtual void write(const QByteArray &bytes) = 0;
    // Returns at once with up to maxBytes bytes that have arrived, empty when
    // nothing waits. SerialError when the system refuses the read or the port
    // is closed.
    virtual QByteArray read(int maxBytes) = 0;
    // Raise the modem lines. A device without modem lines (a pseudo-terminal)
    // accepts this silently; other failures raise SerialError.
    virtual void setDtr() = 0;
    virtual void setRts() = 0;
    // Drop everything received and not yet read.
    virtual void purgeRx() = 0;
};

// SerialPort on a POSIX terminal device. While open it holds an exclusive
// flock on the device, so a second opener (this program or another one that
// plays by the same rule) is refused; TIOCEXCL is not used because root
// ignores it.
class TermiosSerialPort : public SerialPort {
public:
    TermiosSerialPort() = default;
    explicit TermiosSerialPort(const QString &device) : device_(device) {}
    ~TermiosSerialPort() override;
    TermiosSerialPort(const TermiosSerialPort &) = delete;
    TermiosSerialPort &operator=(const TermiosSerialPort &) = delete;

    bool isOpen() const override { return fd_ >= 0; }
    QString deviceName() const override { return device_; }
    void setDeviceName(const QString &device) override;
    void open() override;
    void close() override;
    void write(const QByteArray &bytes) override;
    QByteArray read(int maxBytes) override;
    void setDtr() override;
    void setRts() override;
    void purgeRx() override;

    // The write time-out; 1000 ms unless changed.
    void setWriteTimeoutMs(int ms) { writeTimeoutMs_ = ms < 0 ? 0 : ms; }

private:
    void raiseModemLine(int bit, const char *name);
    [[noreturn]] void fail(const QString &what, int err) const;

    QString device_;
    int fd_ = -1;
    int writeTimeoutMs_ = 1000;
};

// The device node of COM port n (1..8): the value of the environment variable
// KELVANO_COM<n> when it is set and not empty, else /dev/ttyS(n-1).
// Empty for n < 1.
QString comDevicePath(int n);

// Whether COM port n exists and is free: its device opens for reading and
// writing, is a terminal (for /dev/ttyS nodes also a port with a UART behind
// it), and no one holds its lock. Nothing is left open.
bool comPortAvailable(int n);
