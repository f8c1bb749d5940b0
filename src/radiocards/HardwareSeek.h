#pragma once
#include <optional>

class Clock;
class TRadioCard;

// The RadioTrack II searches for a station by itself: a seek word starts the
// search and the card raises its ready bit (RT2StereoBit) when the search has
// ended; the status word then holds the frequency it stopped at. A card that
// never raises the bit (none in the slot, or no port) must not hang the
// program, so every wait for it is bounded on the clock. The main window's
// scan buttons and the band scanner both seek through SeekStation.

// The longest wait for the card's own seek.
constexpr int kRT2SeekTimeoutMs = 3000;

// Polls the ready bit once per millisecond of Clk until it is up. True when
// the seek ended; false when TimeoutMs passed without it (the seek is then
// taken as one that found nothing).
bool WaitForRT2Seek(TRadioCard &Card, Clock &Clk, int TimeoutMs = kRT2SeekTimeoutMs);

// How one seek of the card's own ended, judged on the card's 12.5 kHz codes.
enum class tSeekEnd {
    Station,    // ahead of the start, inside the card's FM band
    Unmoved,    // on the frequency it started from
    Wrapped,    // behind the start: the seek went round the band's end
    OutOfBand,  // ahead of the start but outside the card's FM band
    NoEnd,      // the card never reported the end within the time limit
};

struct tSeekResult {
    tSeekEnd End = tSeekEnd::NoEnd;
    double Frequency = 0;  // where the card stopped (From when it never ended)
    // The station found; none for every other end.
    std::optional<double> Station() const
    {
        return End == tSeekEnd::Station ? std::optional<double>(Frequency) : std::nullopt;
    }
};

// One seek on FM from From (MHz; the card starts one FM step further in the
// seek's direction) up or down, stopping at signal level Level (0..3), Mono
// setting the word's mono bit. The card is not tuned afterwards: the caller
// decides what the end means for it.
tSeekResult SeekStation(TRadioCard &Card, Clock &Clk, double From, bool Up, int Level, bool Mono,
                        int TimeoutMs = kRT2SeekTimeoutMs);
