#pragma once
#include <cstdint>

// One frequency met by a scan of the FM band (or drawn at random for the
// settings dialog's picture preview).
struct tFoundStation {
    double Frequency = 0;  // MHz
    uint8_t Stereo = 0;    // 1 when the card reported a stereo signal
    uint8_t Level = 0;     // bar level 0..3; 255 for a step without signal (no bar, no list row)
};
