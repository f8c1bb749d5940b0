#pragma once
#include <cstdint>
#include <memory>

#include "radiocards/CardDriver.h"
#include "radiocards/CardModels.h"

class PortIO;

// Sequences of the ISA cards, driven through a PortIO (bytes to and from the
// card's I/O ports, delays through PortIO::wait). Every sequence leaves the
// hardware alone when CardState::PortAddress is 0 (a reading then gives 0).

// The driver of a port-driven model; nullptr for the serial radios.
std::unique_ptr<CardDriver> makePortDriver(tModel model, PortIO &io);

// RadioTrack II word interface, also used by the scanners' hardware seek.
// Sends a 25-bit control word, bit 24 first, then rewrites the mute state.
void RT2SendWord(PortIO &io, CardState &s, uint32_t w);
// Reads the card's 24-bit status word (first bit read is bit 23); w is left
// unchanged without a port.
void RT2ReadWord(PortIO &io, CardState &s, uint32_t &w);
// True when bit 2 of the card's port reads 0; False without a port.
bool RT2StereoBit(PortIO &io, const CardState &s);

// Frequency codes of the cards, for a frequency already on the model's grid
// (MHz). The integer-valued ones are rounded so a grid point never loses a
// step to binary floating point.
uint32_t RadioTrackWord(double f);            // 24-bit word, bits 21 and 23 set
uint32_t RT2TuneWord(double f, bool stereo);  // 15-bit code, 0x400000 when mono
// The RadioTrack II's 15-bit frequency code: the whole part of
// (f * 1000 + 10700) / 12.5, taken after a tiny epsilon so that a value that
// is whole in real arithmetic (every 12.5 kHz grid point) keeps its code.
uint32_t RT2FrequencyCode(double f);
// The RadioTrack II's seek word: seek from f (MHz, the first frequency the
// card examines) up or down, with the signal threshold 0..3; mono sets the
// mono bit.
uint32_t RT2SeekWord(double f, bool up, int threshold, bool mono);
// The frequency (MHz) of the code in bits 0..14 of a RadioTrack II word.
double RT2WordFrequency(uint32_t word);
int64_t AztechDivider(double f);              // n of the 24-bit frame
uint32_t GemtekDivider(double f);             // v of the 32-bit frame
uint16_t ZoltrixDivider(double f);            // v, low and high byte of the frame

// The volume step the sequences compute with: the current step, or the
// model's catalogue step when the current one is 0 (no volume control).
int effectiveVolumeStep(const CardState &s);
// q(v): a volume put onto the card's step, halves to even.
int quantiseVolume(int v, int step);

// Base of the ISA drivers: the port I/O and a few helpers around P.
class PortCardDriver : public CardDriver {
public:
    explicit PortCardDriver(PortIO &io) : io_(io) {}

protected:
    static bool hasPort(const CardState &s) { return s.PortAddress != 0; }
    void out(const CardState &s, int offset, uint8_t v);
    uint8_t in(const CardState &s, int offset);
    void wait(int ms);
    // Tells the port layer which card is driven where (access rights,
    // emulation); called by the open sequences.
    void announce(const CardState &s);

    PortIO &io_;
};

// mRadioTrack and mRA300.
class RadioTrackDriver : public PortCardDriver {
public:
    using PortCardDriver::PortCardDriver;
    void open(CardState &s) override;
    void close(CardState &s) override;
    void mute(CardState &s) override;
    void unmute(CardState &s) override;
    void volumeUp(CardState &s) override;
    void volumeDown(CardState &s) override;
    void setVolume(CardState &s, int v) override;
    void resetVolume(CardState &s) override;
    void tune(CardState &s, bool st, tBand band, double f) override;
    uint8_t signal(CardState &s) override;

private:
    void writeMuteState(const CardState &s);
};

class ZoltrixDriver : public PortCardDriver {
public:
    using PortCardDriver::PortCardDriver;
    void open(CardState &s) override;
    void close(CardState &s) override;
    void mute(CardState &s) override;
    void unmute(CardState &s) override;
    void volumeUp(CardState &s) override;
    void volumeDown(CardState &s) override;
    void setVolume(CardState &s, int v) override;
    void resetVolume(CardState &s) override;
    void tune(CardState &s, bool st, tBand band, double f) override;
    uint8_t signal(CardState &s) override;

    // The level byte of volume v: v div step - 1, kept within 0..15.
    static uint8_t level(const CardState &s, int v);

private:
    void muteForm(const CardState &s);
    // Restores the sound after a sequence: the level (read at offset) when
    // the card plays at a volume above 0, else the mute form.
    void soundForm(const CardState &s, int readOffset);
};

class AztechDriver : public PortCardDriver {
public:
    using PortCardDriver::PortCardDriver;
    void open(CardState &s) override;
    void close(CardState &s) override;
    void mute(CardState &s) override;
    void unmute(CardState &s) override;
    void volumeUp(CardState &s) override;
    void volumeDown(CardState &s) override;
    void setVolume(CardState &s, int v) override;
    void resetVolume(CardState &s) override;
    void tune(CardState &s, bool st, tBand band, double f) override;
    uint8_t signal(CardState &s) override;

    // The volume bits of volume v: 0, 1, 4 or 5.
    static uint8_t volumeBits(const CardState &s, int v);

private:
    void writeTwice(const CardState &s, uint8_t v);
};

class RadioTrackIIDriver : public PortCardDriver {
public:
    using PortCardDriver::PortCardDriver;
    void open(CardState &s) override;
    void close(CardState &s) override;
    void mute(CardState &s) override;
    void unmute(CardState &s) override;
    void tune(CardState &s, bool st, tBand band, double f) override;
    uint8_t signal(CardState &s) override;
};

class GemtekDriver : public PortCardDriver {
public:
    using PortCardDriver::PortCardDriver;
    void open(CardState &s) override;
    void close(CardState &s) override;
    void mute(CardState &s) override;
    void unmute(CardState &s) override;
    void tune(CardState &s, bool st, tBand band, double f) override;
    uint8_t signal(CardState &s) override;

private:
    void bit(const CardState &s, bool one);
};
