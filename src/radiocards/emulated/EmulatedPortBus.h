#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "radiocards/emulated/CardEmulators.h"
#include "platform/PortIO.h"

class Clock;

// One access on the emulated bus. For In the value is the byte read and
// count the number of identical reads in a row (logged once); for Wait the
// value is the delay in ms.
struct PortEvent {
    enum Kind : uint8_t { In, Out, Wait };
    int64_t tMs = 0;
    Kind kind = Out;
    uint16_t port = 0;
    int value = 0;
    uint32_t count = 1;
    bool operator==(const PortEvent &o) const
    {
        return kind == o.kind && port == o.port && value == o.value && count == o.count;
    }
};

// A port bus with emulated cards plugged in at their base ports. Unmapped
// reads give 0xFF (a floating ISA bus), unmapped writes go nowhere. Access is
// always granted; wait() advances the clock (a virtual one).
class EmulatedPortBus : public PortIO {
public:
    explicit EmulatedPortBus(Clock &clock, StationTable stations = StationTable());
    ~EmulatedPortBus() override;

    // Plugs a card at base (replacing any card whose ports overlap) and gives
    // it the bus's stations.
    CardEmulator &attach(uint16_t base, std::unique_ptr<CardEmulator> card);
    // Plugs the emulator of model at base, unless one of the same kind is
    // there already; nullptr for a serial model.
    CardEmulator *plug(tModel model, uint16_t base);
    CardEmulator *cardAt(uint16_t base) const;
    void unplugAll();

    void setStations(const StationTable &stations);
    const StationTable &stations() const { return stations_; }
    Clock &clock() const { return clock_; }

    bool grant(uint16_t base, uint16_t count) override;
    bool probeAccess() override;
    uint8_t in(uint16_t port) override;
    void out(uint16_t port, uint8_t value) override;
    void wait(int ms) override;
    // Plugs the emulator of the selected card (on by default). Off, the bus
    // stays as it is: a card that is not there.
    void cardSelected(int model, uint16_t base) override;
    void setAutoPlug(bool on) { autoPlug_ = on; }

    // Event log (off by default so the bus stays cheap per access).
    void setLogging(bool on) { logging_ = on; }
    const std::vector<PortEvent> &events() const { return events_; }
    void clearEvents() { events_.clear(); }
    uint64_t reads() const { return reads_; }
    uint64_t writes() const { return writes_; }

private:
    struct Slot {
        uint16_t base;
        uint16_t span;
        std::unique_ptr<CardEmulator> card;
    };
    Slot *find(uint16_t port, uint16_t &offset);

    Clock &clock_;
    StationTable stations_;
    std::vector<Slot> slots_;
    bool logging_ = false;
    bool autoPlug_ = true;
    std::vector<PortEvent> events_;
    uint64_t reads_ = 0;
    uint64_t writes_ = 0;
};

// A port layer without access: grants and probes fail, every access throws
// PortAccessDenied, waits go to the clock.
class DenyingPortIO : public PortIO {
public:
    explicit DenyingPortIO(Clock &clock) : clock_(clock) {}
    bool grant(uint16_t, uint16_t) override { return false; }
    bool probeAccess() override { return false; }
    uint8_t in(uint16_t port) override { throw PortAccessDenied(port); }
    void out(uint16_t port, uint8_t) override { throw PortAccessDenied(port); }
    void wait(int ms) override;

private:
    Clock &clock_;
};
