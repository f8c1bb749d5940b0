#include "radiocards/emulated/PortStack.h"

#include "platform/Clock.h"
#include "platform/LogCategories.h"
#include "platform/PortLog.h"
#include "platform/RealPortIO.h"
#include "radiocards/emulated/EmulatedPortBus.h"

namespace {

// A time of the bus's own: a wait advances it at once.
class VirtualClock : public Clock {
public:
    int64_t nowMs() const override { return now_; }
    void sleepMs(int ms) override { now_ += ms > 0 ? ms : 0; }

private:
    int64_t now_ = 0;
};

struct OwnVirtualClock {
    VirtualClock virtualClock;
};

// The emulated cards answer at once, so their protocol delays need not hold
// up the program: the bus keeps a time of its own that its waits advance.
class StandaloneEmulatedBus : private OwnVirtualClock, public EmulatedPortBus {
public:
    explicit StandaloneEmulatedBus(StationTable stations)
        : EmulatedPortBus(virtualClock, std::move(stations))
    {
    }
};

}  // namespace

std::unique_ptr<PortIO> makePortIO(Clock &clock)
{
    std::unique_ptr<PortIO> io;
    if (portsEmulatedByEnvironment()) {
        qCDebug(lcPorts, "the card ports: the emulated card bus");
        io = std::make_unique<StandaloneEmulatedBus>(stationsFromEnvironment());
    } else {
        qCDebug(lcPorts, "the card ports: the real I/O ports");
        io = std::make_unique<RealPortIO>(clock);
    }
    return withPortLogFromEnvironment(std::move(io));
}
