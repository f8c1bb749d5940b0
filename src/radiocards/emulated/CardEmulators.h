#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "radiocards/CardModels.h"

// Emulated ISA radio cards for the emulated port bus: each decodes the bit
// framing its card understands into an integer frequency, mute and level,
// answers the card's status reads from a table of emulated stations, and
// counts whatever a real card would not understand as a protocol error.

enum class StationKind { None, Mono, Stereo };

// Emulated stations by exact frequency in Hz.
class StationTable {
public:
    // strength: the signal strength 0..3 the card's threshold compares with
    // (3, the strongest, unless given).
    void add(int64_t hz, bool stereo, int strength = 3)
    {
        stations_[hz] = stereo;
        strength_[hz] = strength;
    }
    StationKind at(int64_t hz) const;
    // The strength of the station at hz; -1 when there is none.
    int strengthAt(int64_t hz) const;
    bool empty() const { return stations_.empty(); }
    size_t size() const { return stations_.size(); }
    const std::map<int64_t, bool> &entries() const { return stations_; }
    // The nearest station at or above / at or below hz within [lo, hi];
    // -1 when there is none.
    // Stations weaker than minStrength are passed over.
    int64_t firstAtOrAbove(int64_t hz, int64_t lo, int64_t hi, int minStrength = 0) const;
    int64_t firstAtOrBelow(int64_t hz, int64_t lo, int64_t hi, int minStrength = 0) const;

private:
    std::map<int64_t, bool> stations_;
    std::map<int64_t, int> strength_;
};

// "88.1s,95.5,101.3s:1,1.026": MHz, optional s for stereo, optional ":n" for
// the strength 0..3; entries that are not a positive frequency below 1000 MHz
// (or whose strength is not 0..3) are skipped.
StationTable parseStations(const std::string &text);
// A few stations across FM, Japanese FM and AM.
StationTable builtinStations();
// KELVANO_STATIONS when set (even empty), else the built-in list.
StationTable stationsFromEnvironment();

class CardEmulator {
public:
    explicit CardEmulator(tModel model) : model_(model) {}
    virtual ~CardEmulator() = default;

    tModel model() const { return model_; }
    // Number of consecutive ports the card answers from its base.
    virtual uint16_t portSpan() const = 0;
    virtual void write(uint16_t offset, uint8_t value, int64_t tMs) = 0;
    virtual uint8_t read(uint16_t offset, int64_t tMs) = 0;

    // The frequency of the last complete tune frame, Hz (0 before any).
    int64_t frequencyHz() const { return hz_; }
    bool muted() const { return muted_; }
    // Sound comes out: not muted and the level above silence.
    virtual bool audible() const { return !muted_; }
    // The card's own volume level in its own units (see each card).
    int level() const { return level_; }
    // The last tune frame asked for mono.
    bool monoForced() const { return mono_; }
    int protocolErrors() const { return errors_; }
    // Complete tune frames accepted.
    int frames() const { return frames_; }

    void setStations(StationTable t)
    {
        stations_ = std::move(t);
        here_ = hz_ > 0 ? stations_.at(hz_) : StationKind::None;
    }
    const StationTable &stations() const { return stations_; }
    // The station on the tuned frequency.
    StationKind stationHere() const { return here_; }
    void setLevel(int level) { level_ = level; }

protected:
    void protocolError() { ++errors_; }
    void latch(int64_t hz, bool mono)
    {
        hz_ = hz;
        here_ = hz > 0 ? stations_.at(hz) : StationKind::None;
        mono_ = mono;
        ++frames_;
    }

    tModel model_;
    int64_t hz_ = 0;
    bool muted_ = true;
    int level_ = 0;
    bool mono_ = false;
    int errors_ = 0;
    int frames_ = 0;
    StationKind here_ = StationKind::None;
    StationTable stations_;
};

// RadioTrack and RA300. Frame bytes 01/03/05/07 (data bit 2, clock bit 1),
// 24 bits LSB first, latched by the next other byte. Control bytes (low three
// bits clear, bit 6 or 7 set): bit 3 = sound on; 0x88 / 0x48 start a volume
// pulse up / down, a byte with bits 6 and 7 ends it (one level per 125 ms);
// 0xF8 starts a status query that 0xE8 ends. level() is 0..16.
class RadioTrackEmulator : public CardEmulator {
public:
    explicit RadioTrackEmulator(tModel model = mRadioTrack) : CardEmulator(model) {}
    uint16_t portSpan() const override { return 1; }
    void write(uint16_t offset, uint8_t value, int64_t tMs) override;
    uint8_t read(uint16_t offset, int64_t tMs) override;
    bool audible() const override { return !muted_ && level_ > 0; }

private:
    void endFrame();
    uint32_t word_ = 0;
    int bits_ = 0;
    uint8_t prev_ = 0;
    int pulseDir_ = 0;
    int64_t pulseStart_ = 0;
    bool query_ = false;
};

// Zoltrix Radio Plus. The read after a write is what the card acts on:
// in(P) sets the level of the last byte, in(P+2) unmutes at it, in(P+3)
// mutes. Right after the mute pair (00 00, in(P+3)), 40 C0 opens a tune frame
// of triples (80 00 80 = 1, C0 40 C0 = 0) closed by 80 C0 40: 45 positions
// checked against the card's template.
// level() is the level byte 0..15.
class ZoltrixEmulator : public CardEmulator {
public:
    ZoltrixEmulator() : CardEmulator(mZoltrix) {}
    uint16_t portSpan() const override { return 4; }
    void write(uint16_t offset, uint8_t value, int64_t tMs) override;
    uint8_t read(uint16_t offset, int64_t tMs) override;
    bool stereoMode() const { return stereoMode_; }

private:
    void endFrame();
    enum { Idle, Armed, Frame } state_ = Idle;
    uint8_t last_ = 0;
    uint8_t triple_[3] = {};
    int tripleLen_ = 0;
    uint64_t bits_ = 0;  // position 1 in bit 63
    int count_ = 0;
    bool stereoMode_ = false;
    int writesSinceRead_ = 0;
    uint16_t lastTwo_ = 0xFFFF;   // the last two bytes written, the last one low
    bool afterMutePair_ = false;  // the last access completed the mute pair
};

// Aztech. Bytes 00/01/04/05 written twice set the volume bits (0 = silent);
// frame bytes have bit 1 set (data bit 7, clock bit 6, data steady across
// the clock edge) and one set of volume bits in their low bits, 24 bits LSB
// first, latched by a byte with bits 6 and 7 set and bit 1 clear, whose low
// bits are the new volume bits: 0 (silent) or the frame's. level() is the
// volume bits 0, 1, 4 or 5.
class AztechEmulator : public CardEmulator {
public:
    AztechEmulator() : CardEmulator(mAztech) {}
    uint16_t portSpan() const override { return 8; }
    void write(uint16_t offset, uint8_t value, int64_t tMs) override;
    uint8_t read(uint16_t offset, int64_t tMs) override;

private:
    void setBits(uint8_t bits);
    int pending_ = -1;  // first write of a volume pair
    bool inFrame_ = false;
    bool frameBad_ = false;  // an error inside the frame: it is not latched
    uint8_t frameLow_ = 0;
    uint8_t prev_ = 0;
    uint32_t word_ = 0;
    int bits_ = 0;
    unsigned reads_ = 0;
};

// RadioTrack II. Idle bytes 00/01: bit 0 = mute. C8 C9 C9 opens a frame of
// 25 triples (05 07 05 = 1, 01 03 01 = 0) MSB first, closed by C8. A word
// with bit 24 seeks (bit 23 up, bits 16-17 threshold) to the next station
// from its code on whose strength is at least the threshold, wrapping around
// 76..108 MHz (with no such station at all it stops one code beyond the
// band's end); else bits 0-14 tune and bit 22
// forces mono. After 01 00 each 00->02 edge
// puts the next status bit (bit 23 first) on bit 2 of the reads. Other reads:
// 0xFC for a few reads after a word, then 0xF8 on a station or when a seek
// has ended, else 0xFC.
class RadioTrackIIEmulator : public CardEmulator {
public:
    RadioTrackIIEmulator() : CardEmulator(mRadioTrackII) {}
    uint16_t portSpan() const override { return 1; }
    void write(uint16_t offset, uint8_t value, int64_t tMs) override;
    uint8_t read(uint16_t offset, int64_t tMs) override;

    // Reads answered 0xFC after each word before the card reports.
    static constexpr int kSettleReads = 3;
    uint32_t lastWord() const { return lastWord_; }
    int64_t readsSinceWord() const { return readsSinceWord_; }
    int seeks() const { return seeks_; }
    uint32_t lastSeekWord() const { return lastSeekWord_; }
    static int64_t codeToHz(uint32_t code) { return int64_t(code) * 12500 - 10700000; }

private:
    void endFrame();
    enum { Idle, Hdr1, Hdr2, Frame } state_ = Idle;
    uint8_t triple_[3] = {};
    int tripleLen_ = 0;
    uint32_t word_ = 0;
    int count_ = 0;
    uint32_t lastWord_ = 0;
    uint32_t status_ = 0;
    int64_t readsSinceWord_ = 0;
    bool seeking_ = false;
    int seeks_ = 0;
    uint32_t lastSeekWord_ = 0;
    uint8_t prev_ = 0;
    bool readout_ = false;
    int readIndex_ = -1;
    bool readBit_ = false;
};

// Gemtek radio card. 10 mutes, 20 unmutes. 03 07 opens and closes a frame of
// 32 pairs (04 05 = 0, 06 07 = 1: data bit 1, clock bit 0), LSB first, with
// bits 25 and 30 set; at least 5 ms between 03 and 07. Reads: bit 3 is 0 on a
// station. The frequency decoded is the 50 kHz grid point nearest v / 78.25 -
// 10.52 MHz.
class GemtekEmulator : public CardEmulator {
public:
    GemtekEmulator() : CardEmulator(mGemtekRC) {}
    uint16_t portSpan() const override { return 1; }
    void write(uint16_t offset, uint8_t value, int64_t tMs) override;
    uint8_t read(uint16_t offset, int64_t tMs) override;
    static int64_t dividerToHz(uint32_t v);

private:
    bool inFrame_ = false;
    bool ceLow_ = false;
    int64_t ceLowAt_ = 0;
    uint8_t prev_ = 0;
    uint32_t word_ = 0;
    int bits_ = 0;
};

// The emulator of a port-driven model (RA300 shares the RadioTrack one);
// nullptr for the serial radios.
std::unique_ptr<CardEmulator> makeCardEmulator(tModel model);
// Both models are driven by the same emulator kind.
bool sameEmulatorFamily(tModel a, tModel b);
