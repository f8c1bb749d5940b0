/*
 * Keeps emulated cards in slots, each covering a base port and a span of ports. in() and out()
 * look up the slot that covers the port and pass the card the offset inside it and the clock's
 * current time. With logging on, each access is recorded, and repeated identical reads are folded
 * into one event with a count. The bus's stations are handed to each card when it is attached and
 * again on every setStations().
 */
#include "radiocards/emulated/EmulatedPortBus.h"

#include "platform/Clock.h"

EmulatedPortBus::EmulatedPortBus(Clock &clock, StationTable stations)
    : clock_(clock), stations_(std::move(stations))
{
}

EmulatedPortBus::~EmulatedPortBus() = default;

CardEmulator &EmulatedPortBus::attach(uint16_t base, std::unique_ptr<CardEmulator> card)
{
    // The end is computed in 32 bits so a span past 0xFFFF does not wrap: base 0xFFF8 with span 16
    // gives hi 0x10008.
    const uint32_t lo = base, hi = uint32_t(base) + card->portSpan();
    for (auto it = slots_.begin(); it != slots_.end();) {
        const uint32_t slo = it->base, shi = uint32_t(it->base) + it->span;
        // Half-open ranges overlap: a card at 0x300 with span 4 is removed by a new card at 0x302
        // but kept for one at 0x304.
        if (slo < hi && lo < shi)
            it = slots_.erase(it);
        else
            ++it;
    }
    card->setStations(stations_);
    // The reference and the span are taken before the move, since card is empty after it.
    CardEmulator &ref = *card;
    const uint16_t span = card->portSpan();
    slots_.push_back(Slot{base, span, std::move(card)});
    return ref;
}

CardEmulator *EmulatedPortBus::plug(tModel model, uint16_t base)
{
    // Only a card at exactly this base is reused; otherwise the new emulator replaces any card it
    // overlaps.
    if (CardEmulator *card = cardAt(base); card && sameEmulatorFamily(card->model(), model))
        return card;
    std::unique_ptr<CardEmulator> card = makeCardEmulator(model);
    if (!card)
        return nullptr;
    return &attach(base, std::move(card));
}

CardEmulator *EmulatedPortBus::cardAt(uint16_t base) const
{
    for (const Slot &s : slots_) {
        if (s.base == base)
            return s.card.get();
    }
    return nullptr;
}

void EmulatedPortBus::unplugAll()
{
    slots_.clear();
}

void EmulatedPortBus::setStations(const StationTable &stations)
{
    stations_ = stations;
    for (Slot &s : slots_)
        s.card->setStations(stations_);
}

bool EmulatedPortBus::grant(uint16_t, uint16_t)
{
    return true;
}

bool EmulatedPortBus::probeAccess()
{
    return true;
}

EmulatedPortBus::Slot *EmulatedPortBus::find(uint16_t port, uint16_t &offset)
{
    if (slots_.size() == 1) {  // the usual case: one card
        Slot &s = slots_.front();
        offset = uint16_t(port - s.base);
        // The 16-bit subtraction wraps when port is below base, so the port >= base test is
        // needed.
        return (port >= s.base && offset < s.span) ? &s : nullptr;
    }
    for (Slot &s : slots_) {
        const uint16_t d = uint16_t(port - s.base);
        if (port >= s.base && d < s.span) {
            offset = d;
            return &s;
        }
    }
    return nullptr;
}

uint8_t EmulatedPortBus::in(uint16_t port)
{
    ++reads_;
    uint16_t offset = 0;
    Slot *slot = find(port, offset);
    const uint8_t v = slot ? slot->card->read(offset, clock_.nowMs()) : 0xFF;
    if (logging_) {
        if (!events_.empty()) {
            PortEvent &last = events_.back();
            // Polling a status port that returns the same byte 100 times logs one event with count
            // 100.
            if (last.kind == PortEvent::In && last.port == port && last.value == v) {
                ++last.count;
                return v;
            }
        }
        events_.push_back(PortEvent{clock_.nowMs(), PortEvent::In, port, v, 1});
    }
    return v;
}

void EmulatedPortBus::out(uint16_t port, uint8_t value)
{
    ++writes_;
    if (logging_)
        events_.push_back(PortEvent{clock_.nowMs(), PortEvent::Out, port, value, 1});
    uint16_t offset = 0;
    if (Slot *slot = find(port, offset))
        slot->card->write(offset, value, clock_.nowMs());
}

void EmulatedPortBus::wait(int ms)
{
    if (logging_)
        events_.push_back(PortEvent{clock_.nowMs(), PortEvent::Wait, 0, ms, 1});
    clock_.sleepMs(ms);
}

void EmulatedPortBus::cardSelected(int model, uint16_t base)
{
    // The range check comes before the cast to tModel.
    if (!autoPlug_ || base == 0 || model < 0 || model >= kModelCount)
        return;
    plug(static_cast<tModel>(model), base);
}

void DenyingPortIO::wait(int ms)
{
    clock_.sleepMs(ms);
}
