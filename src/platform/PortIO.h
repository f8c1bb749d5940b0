#pragma once
#include <cstdint>
#include <memory>
#include <stdexcept>

class Clock;

// Raised for any port access the system has not granted. On Linux an
// ungranted in/out instruction kills the process, so it is never attempted.
class PortAccessDenied : public std::runtime_error {
public:
    explicit PortAccessDenied(uint16_t port);
    uint16_t port() const { return port_; }

private:
    uint16_t port_;
};

// Byte-wide access to ISA I/O ports, plus the delays the card protocols are
// timed with (they belong to the bus so a trace shows them in order).
class PortIO {
public:
    virtual ~PortIO() = default;
    // Ask for access to [base, base+count). False when the system refuses.
    virtual bool grant(uint16_t base, uint16_t count) = 0;
    // "Port access granted" for the whole range the card catalogue uses.
    virtual bool probeAccess() = 0;
    virtual uint8_t in(uint16_t port) = 0;
    virtual void out(uint16_t port, uint8_t value) = 0;
    // A protocol delay of ms milliseconds.
    virtual void wait(int ms) = 0;
    // The program is about to drive a card of model (a tModel value) at
    // base. Real hardware asks for access to the card's ports; the emulated
    // bus plugs the matching card emulator in. Nothing is read or written.
    virtual void cardSelected(int /*model*/, uint16_t /*base*/) {}

    // Marks one operation of a card (a tune, a mute, a signal reading...) for
    // as long as it lives. Operations nest (a band change tunes); the layer
    // hears of the end of the outermost one only, also when it ends by an
    // exception. Costs a counter and one empty call when nobody listens.
    class Operation {
    public:
        explicit Operation(PortIO &io) : io_(io) { ++io_.operationDepth_; }
        ~Operation()
        {
            if (--io_.operationDepth_ == 0)
                io_.operationEnded();
        }
        Operation(const Operation &) = delete;
        Operation &operator=(const Operation &) = delete;

    private:
        PortIO &io_;
    };

protected:
    // The outermost operation has ended: what it did may be made visible now.
    virtual void operationEnded() noexcept {}

private:
    int operationDepth_ = 0;
};
