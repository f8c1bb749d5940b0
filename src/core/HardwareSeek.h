#pragma once

class Clock;
class TRadioCard;

// The RadioTrack II searches for a station by itself: a seek word starts the
// search and the card raises its ready bit (RT2StereoBit) when the search has
// ended. A card that never raises it (none in the slot, or no port) must not
// hang the program, so every wait for it is bounded on the clock.

// The longest wait for the card's own seek.
constexpr int kRT2SeekTimeoutMs = 3000;

// Polls the ready bit once per millisecond of Clk until it is up. True when
// the seek ended; false when TimeoutMs passed without it (the seek is then
// taken as one that found nothing).
bool WaitForRT2Seek(TRadioCard &Card, Clock &Clk, int TimeoutMs = kRT2SeekTimeoutMs);
