#include "radiocards/HardwareSeek.h"

#include <cstdint>

#include "platform/Clock.h"
#include "radiocards/PortDrivers.h"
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

tSeekResult SeekStation(TRadioCard &Card, Clock &Clk, double From, bool Up, int Level, bool Mono, int TimeoutMs)
{
    const double step = Card.FMStep();
    Card.RT2SendWord(RT2SeekWord(Up ? From + step : From - step, Up, Level, Mono));
    tSeekResult r;
    r.Frequency = From;
    if (!WaitForRT2Seek(Card, Clk, TimeoutMs))
        return r;
    uint32_t word = 0;  // stays 0 without a port: far below the band
    Card.RT2ReadWord(word);
    r.Frequency = RT2WordFrequency(word);
    // Compared as the card's own codes (every frequency it reports lies on
    // their grid), the word's code against the start's and the band's.
    const int64_t found = word & 0x7FFF;
    const int64_t from = RT2FrequencyCode(From);
    const int64_t ahead = Up ? found - from : from - found;
    if (ahead == 0)
        r.End = tSeekEnd::Unmoved;
    else if (ahead < 0)
        r.End = tSeekEnd::Wrapped;
    else if (found < int64_t(RT2FrequencyCode(Card.FMMin())) || found > int64_t(RT2FrequencyCode(Card.FMMax())))
        r.End = tSeekEnd::OutOfBand;
    else
        r.End = tSeekEnd::Station;
    return r;
}
