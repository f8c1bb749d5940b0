#pragma once
#include <bitset>
#include <cstdint>

#include "platform/PortIO.h"

class Clock;

// The processor's port instructions (Linux ioperm + inb/outb, x86 only).
// Only ports of a range granted through this object are ever touched; any
// other access throws PortAccessDenied instead of executing an in/out that
// would kill the process. On other processors every grant fails.
class RealPortIO : public PortIO {
public:
    explicit RealPortIO(Clock &clock);

    // Whether this build can reach I/O ports at all.
    static bool supported();

    bool grant(uint16_t base, uint16_t count) override;
    // Access to 0x200..0x3FF, every port the card catalogue uses.
    bool probeAccess() override;
    uint8_t in(uint16_t port) override;
    void out(uint16_t port, uint8_t value) override;
    void wait(int ms) override;
    // Asks for the card's eight ports (a failure shows on the first access).
    void cardSelected(int model, uint16_t base) override;

    bool isGranted(uint16_t port) const { return granted_.test(port); }

private:
    Clock &clock_;
    std::bitset<65536> granted_;
};
