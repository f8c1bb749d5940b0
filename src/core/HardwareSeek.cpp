/*
 * Waits for the RadioTrack II's ready bit after a seek, polling on the given Clock until a
 * deadline.
 */
#include "core/HardwareSeek.h"

#include <cstdint>

#include "platform/Clock.h"
#include "radiocards/RadioCard.h"

bool WaitForRT2Seek(TRadioCard &Card, Clock &Clk, int TimeoutMs)
{
    const int64_t deadline = Clk.nowMs() + TimeoutMs;
    bool ready = Card.RT2StereoBit();
    while (!ready && Clk.nowMs() < deadline) {
        Clk.sleepMs(1);
        ready = Card.RT2StereoBit();
    }
    return ready;
}
