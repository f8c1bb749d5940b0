/*
 * Emulates the port protocols of several ISA radio cards over a shared station table. Each
 * emulator's write() runs a small state machine over the bytes a driver writes and assembles the
 * framing bits into a word. When a frame closes and its fixed bits check out, the emulator
 * converts the word to Hz and calls latch(), which records the frequency, the mono flag and the
 * station kind found there. read() answers from that cached kind plus card-specific state. Any
 * sequence the card would not accept increments the protocol error count rather than throwing, and
 * makeCardEmulator picks the emulator class for a model.
 */
#include "radiocards/emulated/CardEmulators.h"

#include <QByteArray>
#include <QList>
#include <algorithm>
#include <cmath>
#include <cstdlib>

// ---------------------------------------------------------------------------
// Stations

StationKind StationTable::at(int64_t hz) const
{
    // The kind comes from stations_. Strength is kept in the parallel map strength_, which add()
    // fills under the same keys.
    auto it = stations_.find(hz);
    if (it == stations_.end())
        return StationKind::None;
    return it->second ? StationKind::Stereo : StationKind::Mono;
}

int StationTable::strengthAt(int64_t hz) const
{
    auto it = strength_.find(hz);
    return it == strength_.end() ? -1 : it->second;
}

int64_t StationTable::firstAtOrAbove(int64_t hz, int64_t lo, int64_t hi, int minStrength) const
{
    // The scan starts at the larger of hz and lo, so a start below the window still finds the
    // window's first station; for example, hz 70 MHz with lo 76 MHz begins at 76 MHz. It stops
    // once a key passes hi.
    for (auto it = strength_.lower_bound(std::max(hz, lo)); it != strength_.end() && it->first <= hi; ++it)
        if (it->second >= minStrength)
            return it->first;
    return -1;
}

int64_t StationTable::firstAtOrBelow(int64_t hz, int64_t lo, int64_t hi, int minStrength) const
{
    // upper_bound on min(hz, hi) points one past the last key at or below the start, so each step
    // back visits the next lower station until one falls under lo.
    auto it = strength_.upper_bound(std::min(hz, hi));
    while (it != strength_.begin()) {
        --it;
        if (it->first < lo)
            return -1;
        if (it->second >= minStrength)
            return it->first;
    }
    return -1;
}

StationTable parseStations(const std::string &text)
{
    StationTable table;
    const QList<QByteArray> entries = QByteArray::fromStdString(text).split(',');
    for (QByteArray entry : entries) {
        entry = entry.trimmed();
        // Strength defaults to 3. A ':n' suffix is split off first, so '101.3s:1' yields strength
        // 1 and the remaining 's' then marks the entry stereo.
        int strength = 3;
        if (const int colon = entry.indexOf(':'); colon >= 0) {
            bool ok = false;
            strength = entry.mid(colon + 1).trimmed().toInt(&ok);
            if (!ok || strength < 0 || strength > 3)
                continue;
            entry = entry.left(colon).trimmed();
        }
        bool stereo = false;
        if (entry.endsWith('s') || entry.endsWith('S')) {
            stereo = true;
            entry.chop(1);
            entry = entry.trimmed();
        }
        if (entry.isEmpty())
            continue;
        bool ok = false;
        double mhz = entry.toDouble(&ok);  // always a point, whatever the locale
        if (!ok || !std::isfinite(mhz) || mhz <= 0 || mhz >= 1000)
            continue;
        // The frequency is rounded to whole Hz so the key matches the integer frequencies the
        // emulators compute; '88.1s' becomes a stereo station at 88100000. A repeated frequency
        // replaces the earlier entry, because add() assigns into both maps.
        table.add(std::llrint(mhz * 1000000.0), stereo, strength);
    }
    return table;
}

StationTable builtinStations()
{
    return parseStations("76.5s,80.0,82.5s,87.6,88.1s,89.3,91.7s,95.5,98.2s,101.3s,104.6,106.9s,"
                         "0.531,0.693,1.026,1.215,1.548");
}

StationTable stationsFromEnvironment()
{
    const char *env = std::getenv("KELVANO_STATIONS");
    if (!env)
        return builtinStations();
    return parseStations(env);
}

// ---------------------------------------------------------------------------
// RadioTrack / RA300

namespace {
// Frame bytes have bit 0 set and nothing above bit 2. Every other byte ends a frame.
bool isRtFrameByte(uint8_t v) { return v == 1 || v == 3 || v == 5 || v == 7; }
}

void RadioTrackEmulator::endFrame()
{
    // A non-frame byte with no bits gathered closes no frame, so plain control bytes latch
    // nothing.
    if (bits_ == 0)
        return;
    // The word must be exactly 24 bits long, with bits 13..23 equal to 0x500. For example,
    // 0xA0114C is 4000 above 0xA001AC and latches 4000 * 25000 = 100 MHz.
    if (bits_ != 24 || (word_ >> 13) != 0x500) {
        protocolError();
    } else {
        int64_t hz = (int64_t(word_) - 0xA001AC) * 25000;
        latch(hz, false);
    }
    bits_ = 0;
    word_ = 0;
}

void RadioTrackEmulator::write(uint16_t offset, uint8_t v, int64_t tMs)
{
    if (offset != 0) {
        protocolError();
        return;
    }
    if (isRtFrameByte(v)) {
        // Data on bit 2, sampled when the clock (bit 1) rises.
        if (isRtFrameByte(prev_) && !(prev_ & 2) && (v & 2)) {
            // Bits past the 24th are counted but not stored, so an over-long frame fails the
            // length check in endFrame.
            if (bits_ < 24)
                word_ |= uint32_t((v >> 2) & 1) << bits_;
            ++bits_;
        }
        prev_ = v;
        return;
    }
    // Any other byte first closes a pending frame and is then handled as a control byte.
    endFrame();
    prev_ = v;
    if (v == 0)
        return;
    // A control byte needs bits 0..2 clear and bit 6 or 7 set. Anything else is counted as an
    // error and leaves mute and volume untouched.
    if ((v & 0x07) != 0 || (v & 0xC0) == 0) {
        protocolError();
        return;
    }
    const bool up = v & 0x80, down = v & 0x40;
    if (up && down && pulseDir_ != 0) {
        // The level moves by the whole 125 ms periods since the pulse began: a pulse held 400 ms
        // moves it 3 steps, clamped to 0..16.
        int64_t steps = (tMs - pulseStart_) / 125;
        level_ = int(std::clamp<int64_t>(level_ + pulseDir_ * steps, 0, 16));
        pulseDir_ = 0;
    }
    // A new pulse while one is still open is counted as an error, but it still restarts the
    // timing.
    if (up != down) {
        if (pulseDir_ != 0)
            protocolError();  // a pulse that was never ended
        pulseDir_ = up ? 1 : -1;
        pulseStart_ = tMs;
    }
    muted_ = !(v & 0x08);
    // 0xF8 and 0xE8 both have bits 6 and 7 set, so each of them also ends an open volume pulse.
    if (v == 0xF8)
        query_ = true;
    else if (v == 0xE8)
        query_ = false;
}

uint8_t RadioTrackEmulator::read(uint16_t, int64_t)
{
    if (!query_)
        return 0xFF;
    // Outside a query the card reads 0xFF, whatever is tuned.
    switch (stationHere()) {
    case StationKind::Stereo:
        return 0xFD;
    case StationKind::Mono:
        return 0xFE;
    default:
        return 0xFF;
    }
}

// ---------------------------------------------------------------------------
// Zoltrix

namespace {
// This is the bit pattern that the fixed frame positions must match. Position p sits at bit 64 -
// p, so position 1 is bit 63.
constexpr uint64_t kZoltrixTemplate = 0xC480402C10080000ull;

bool zoltrixVariablePosition(int pos)
{
    // Positions 10..17 and 19..26 carry the two frequency bytes, and position 33 carries the
    // stereo flag. Every other position of the 45 is fixed.
    return (pos >= 10 && pos <= 17) || (pos >= 19 && pos <= 26) || pos == 33;
}

bool position(uint64_t b, int pos) { return (b >> (64 - pos)) & 1; }
}  // namespace

void ZoltrixEmulator::endFrame()
{
    state_ = Idle;
    if (count_ != 45) {
        protocolError();
        return;
    }
    for (int pos = 1; pos <= 45; ++pos) {
        if (!zoltrixVariablePosition(pos) && position(bits_, pos) != position(kZoltrixTemplate, pos)) {
            protocolError();
            return;
        }
    }
    int lo = 0, hi = 0;
    for (int i = 0; i < 8; ++i) {
        lo = (lo << 1) | position(bits_, 10 + i);
        hi = (hi << 1) | position(bits_, 19 + i);
    }
    // Both bytes are read most significant bit first. Example: v = 20130 latches (20130 - 19740) *
    // 5000 + 88050000 = 90 MHz.
    int v = (hi << 8) | lo;
    bool stereo = position(bits_, 33);
    // stereoMode_ keeps the frame's request and chooses the read reply. The latched mono flag is
    // its inverse.
    stereoMode_ = stereo;
    latch(int64_t(v - 19740) * 5000 + 88050000, !stereo);
}

void ZoltrixEmulator::write(uint16_t offset, uint8_t v, int64_t)
{
    if (offset != 0) {
        protocolError();
        return;
    }
    // Only the write right after the mute-pair read sees this flag, because every write clears it.
    const bool afterMutePair = afterMutePair_;
    afterMutePair_ = false;
    lastTwo_ = uint16_t((lastTwo_ << 8) | v);
    ++writesSinceRead_;
    if (state_ == Frame) {
        // Bytes are decoded three at a time, so the closing triple is recognised only when it is
        // aligned on a triple boundary.
        triple_[tripleLen_++] = v;
        if (tripleLen_ < 3)
            return;
        tripleLen_ = 0;
        const uint8_t a = triple_[0], b = triple_[1], c = triple_[2];
        int bit = -1;
        if (a == 0x80 && b == 0x00 && c == 0x80)
            bit = 1;
        else if (a == 0xC0 && b == 0x40 && c == 0xC0)
            bit = 0;
        else if (a == 0x80 && b == 0xC0 && c == 0x40) {
            endFrame();
            return;
        } else {
            protocolError();
            state_ = Idle;
            return;
        }
        ++count_;
        // Bits beyond the 64th are only counted, and the frame then fails the 45-position check.
        if (count_ <= 64 && bit)
            bits_ |= 1ull << (64 - count_);
        return;
    }
    if (state_ == Armed) {
        if (v == 0xC0) {
            state_ = Frame;
            tripleLen_ = 0;
            bits_ = 0;
            count_ = 0;
            return;
        }
        // Any byte other than C0 after 40 drops the card back to Idle, and the byte is then
        // handled below as an ordinary byte.
        protocolError();
        state_ = Idle;
    }
    // 40 arms a frame even outside the mute window. That is counted as an error, but the frame is
    // still decoded.
    if (v == 0x40) {
        if (!afterMutePair)
            protocolError();  // the card takes a frame only while muted
        state_ = Armed;
        return;
    }
    // An out-of-range level byte is still remembered, but read() then ignores it.
    if (v > 15)
        protocolError();
    last_ = v;
}

uint8_t ZoltrixEmulator::read(uint16_t offset, int64_t)
{
    // A read in the middle of a frame abandons the frame.
    if (state_ != Idle) {
        protocolError();
        state_ = Idle;
    }
    // The mute pair counts only when both 00 bytes were written since the previous read and the
    // read is at offset 3.
    afterMutePair_ = offset == 3 && writesSinceRead_ >= 2 && lastTwo_ == 0;
    writesSinceRead_ = 0;
    switch (offset) {
    case 0:
        if (last_ <= 15)
            level_ = last_;
        break;
    case 2:
        if (last_ <= 15) {
            level_ = last_;
            muted_ = false;
        }
        break;
    case 3:
        muted_ = true;
        break;
    default:
        break;
    }
    if (stationHere() == StationKind::None)
        return 0xFF;
    // Whether a station is present depends only on the frequency. The reply then follows the last
    // frame's stereo flag, not the station's kind.
    return stereoMode_ ? 0xEF : 0xDF;
}

// ---------------------------------------------------------------------------
// Aztech

namespace {
bool isAztechVolume(uint8_t v) { return v == 0 || v == 1 || v == 4 || v == 5; }
// A frame byte has bit 1 set and bits 3..5 clear. The clock (bit 6), the data (bit 7) and the
// volume bits (0 and 2) are free to vary.
bool isAztechFrame(uint8_t v) { return (v & 0x02) && (v & 0x38) == 0; }
bool isAztechLatch(uint8_t v) { return (v & 0xC0) == 0xC0 && (v & 0x3A) == 0; }
}  // namespace

void AztechEmulator::setBits(uint8_t bits)
{
    level_ = bits;
    muted_ = (bits == 0);
}

void AztechEmulator::write(uint16_t offset, uint8_t v, int64_t)
{
    if (offset != 0) {
        protocolError();
        return;
    }
    // A pending first volume byte must be followed by the same byte. Otherwise the pair is dropped
    // and v is handled afresh.
    if (pending_ >= 0 && v != pending_) {
        protocolError();  // a volume byte written only once
        pending_ = -1;
    }
    if (isAztechVolume(v)) {
        // A volume byte inside a frame aborts the frame.
        if (inFrame_) {
            protocolError();
            inFrame_ = false;
        }
        if (pending_ == v) {
            setBits(v);
            pending_ = -1;
        } else {
            pending_ = v;
        }
        return;
    }
    if (isAztechFrame(v)) {
        const uint8_t low = v & 0x05;
        // The opening frame byte samples no bit. It fixes the volume bits that the rest of the
        // frame must repeat and sets the reference for the first clock edge.
        if (!inFrame_) {
            inFrame_ = true;
            frameBad_ = false;
            frameLow_ = low;
            word_ = 0;
            bits_ = 0;
            prev_ = v;
            return;
        }
        if (low != frameLow_) {
            protocolError();
            frameBad_ = true;
        }
        // A bit is sampled on the rising edge of bit 6, and bit 7 is compared with the previous
        // byte to catch data changing together with the clock.
        if (!(prev_ & 0x40) && (v & 0x40)) {
            if ((prev_ ^ v) & 0x80) {
                protocolError();  // the data bit changed with the clock
                frameBad_ = true;
            }
            if (bits_ < 24)
                word_ |= uint32_t((v >> 7) & 1) << bits_;
            ++bits_;
        }
        prev_ = v;
        return;
    }
    if (isAztechLatch(v)) {
        const uint8_t latchLow = v & 0x05;
        if (inFrame_ && frameBad_) {
            // counted where it went wrong; such a frame is not taken
        } else if (!inFrame_ || bits_ != 24 || ((word_ >> 14) & 7) != 0 || (word_ >> 18) != 0x29 ||
                   (latchLow != 0 && latchLow != frameLow_)) {
            // An error is counted for a latch outside a frame, a length other than 24, bits 14..16
            // set, bits 18..23 not equal to 0x29, or new volume bits that are neither 0 nor the
            // frame's.
            protocolError();
        } else {
            // Bits 0..13 give the step count, and a clear bit 17 forces mono. For example, n =
            // 4428 latches 4428 * 25000 - 10700000 = 100 MHz.
            int64_t n = word_ & 0x3FFF;
            latch(n * 25000 - 10700000, !((word_ >> 17) & 1));
        }
        inFrame_ = false;
        // The latch byte sets the volume bits whether or not the frame was taken.
        setBits(v & 0x05);
        return;
    }
    protocolError();
}

uint8_t AztechEmulator::read(uint16_t, int64_t)
{
    ++reads_;
    switch (stationHere()) {
    case StationKind::Stereo:
        return mono_ ? 0xFD : 0xFC;
    case StationKind::Mono:
        return 0xFD;
    default:
        // With no station the reply alternates from read to read: odd-numbered reads give 0xFC and
        // even ones 0xFD.
        return (reads_ & 1) ? 0xFC : 0xFD;  // noise
    }
}

// ---------------------------------------------------------------------------
// RadioTrack II

void RadioTrackIIEmulator::endFrame()
{
    state_ = Idle;
    if (count_ != 25) {
        protocolError();
        return;
    }
    const uint32_t w = word_;
    lastWord_ = w;
    readsSinceWord_ = 0;
    // Bits 0..14 are the code and bit 22 is the mono request, in both tune and seek words.
    const uint32_t code = w & 0x7FFF;
    const bool mono = w & 0x400000;
    if (w & (1u << 24)) {
        // Seek: bits 15 and 18..21 are unused.
        if (w & 0x3C8000)
            protocolError();
        const bool up = w & (1u << 23);
        const int64_t lo = 76000000, hi = 108000000;
        const int64_t start = codeToHz(code);
        const int threshold = int((w >> 16) & 3);
        int64_t found = up ? stations_.firstAtOrAbove(start, lo, hi, threshold)
                           : stations_.firstAtOrBelow(start, lo, hi, threshold);
        // When the first search finds nothing, it restarts from lo when seeking up and from hi
        // when seeking down.
        if (found < 0)  // the card wraps around the band
            found = up ? stations_.firstAtOrAbove(lo, lo, hi, threshold)
                       : stations_.firstAtOrBelow(hi, lo, hi, threshold);
        // No station anywhere: the seek runs off the band's end and stops one
        // code beyond it.
        uint32_t foundCode = found >= 0 ? uint32_t((found + 10700000) / 12500)
                                        : uint32_t(((up ? hi : lo) + 10700000) / 12500) + (up ? 1 : -1);
        // foundCode is codeToHz inverted. Seeking up with no station gives (108000000 + 10700000)
        // / 12500 + 1 = 9497, which codeToHz turns into 108012500 Hz. status_ is the value the
        // readout later shifts out.
        status_ = foundCode;
        seeking_ = true;
        ++seeks_;
        lastSeekWord_ = w;
        latch(codeToHz(foundCode), mono);
        return;
    }
    // A tune word must leave bits 15..21 and bit 23 clear, while bit 22 (mono) is allowed. An
    // error is counted, but the word is still latched.
    if (w & 0xBF8000)
        protocolError();
    status_ = code;
    seeking_ = false;
    latch(codeToHz(code), mono);
}

void RadioTrackIIEmulator::write(uint16_t offset, uint8_t v, int64_t)
{
    if (offset != 0) {
        protocolError();
        return;
    }
    const uint8_t prev = prev_;
    prev_ = v;
    switch (state_) {
    case Frame:
        // C8 ends the frame only on a triple boundary. A C8 in the middle of a triple is taken as
        // data and fails the triple check.
        if (tripleLen_ == 0 && v == 0xC8) {
            endFrame();
            return;
        }
        triple_[tripleLen_++] = v;
        if (tripleLen_ == 3) {
            tripleLen_ = 0;
            int bit = -1;
            if (triple_[0] == 5 && triple_[1] == 7 && triple_[2] == 5)
                bit = 1;
            else if (triple_[0] == 1 && triple_[1] == 3 && triple_[2] == 1)
                bit = 0;
            if (bit < 0) {
                protocolError();
                state_ = Idle;
                return;
            }
            // Bits arrive most significant first, so after 25 triples the first bit sits in bit
            // 24.
            word_ = (word_ << 1) | uint32_t(bit);
            ++count_;
        }
        return;
    case Hdr1:
    case Hdr2:
        if (v == 0xC9) {
            if (state_ == Hdr2) {
                state_ = Frame;
                tripleLen_ = 0;
                word_ = 0;
                count_ = 0;
            } else {
                state_ = Hdr2;
            }
            return;
        }
        protocolError();
        state_ = Idle;
        // A header broken by 00, 01, 02 or C8 falls through and is handled as an idle byte, so a
        // new header or mute can start at once. Other bytes stop here, so only one error is
        // counted for them.
        if (v > 2 && v != 0xC8)
            return;  // counted once
        break;
    case Idle:
        break;
    }
    if (v == 0xC8) {
        readout_ = false;
        state_ = Hdr1;
        return;
    }
    if (v == 0 || v == 1) {
        muted_ = v & 1;
        // Writing 01 then 00 arms the readout at bit 23, and any further 01 cancels it.
        if (v == 0 && prev == 1) {
            readout_ = true;
            readIndex_ = 23;
            readBit_ = false;
        } else if (v == 1) {
            readout_ = false;
        }
        return;
    }
    if (v == 2) {
        if (!readout_) {
            protocolError();
            return;
        }
        // Only a 00 -> 02 transition shifts out a bit, so a repeated 02 holds the current bit.
        // After bit 0, readIndex_ is -1 and any further edges are errors.
        if (prev == 0) {  // clock edge: the next status bit
            if (readIndex_ < 0) {
                protocolError();
                return;
            }
            readBit_ = (status_ >> readIndex_) & 1;
            --readIndex_;
        }
        return;
    }
    readout_ = false;
    protocolError();
}

uint8_t RadioTrackIIEmulator::read(uint16_t, int64_t)
{
    // readIndex_ below 23 means at least one edge has clocked out a bit. Until then, reads fall
    // through to the status reply.
    if (readout_ && readIndex_ < 23) {
        uint8_t v = readBit_ ? 0xFC : 0xF8;
        // The read after the last bit ends the readout.
        if (readIndex_ < 0)
            readout_ = false;
        return v;
    }
    ++readsSinceWord_;
    // The card reads 0xFC before any frame and for the first kSettleReads reads after each word.
    // With 3, reads 1..3 give 0xFC and the 4th one reports.
    if (frames_ == 0 || readsSinceWord_ <= kSettleReads)
        return 0xFC;
    // A seek reads as ended whether or not a station was found.
    if (seeking_ || stationHere() != StationKind::None)
        return 0xF8;
    return 0xFC;
}

// ---------------------------------------------------------------------------
// Gemtek

int64_t GemtekEmulator::dividerToHz(uint32_t v)
{
    // v / 78.25 - 10.52 MHz = (v * 4e6 - 10.52e6 * 313) / 313 Hz, rounded to
    // the nearest multiple of 50 kHz.
    const int64_t num = int64_t(v) * 4000000 - int64_t(10520000) * 313;
    // num / den is rounded to the nearest integer by adding den to twice num and dividing by 2 *
    // den. Example: v = 8648 gives num 31299240000 and n = 2000, so 100 MHz.
    const int64_t den = int64_t(313) * 50000;
    int64_t twice = 2 * num + den;
    int64_t n = twice / (2 * den);
    // Integer division truncates toward zero, so an inexact negative quotient is moved down by one
    // to keep it a floor.
    if (twice % (2 * den) != 0 && twice < 0)
        --n;  // floor
    return n * 50000;
}

void GemtekEmulator::write(uint16_t offset, uint8_t v, int64_t tMs)
{
    if (offset != 0) {
        protocolError();
        return;
    }
    const uint8_t prev = prev_;
    prev_ = v;
    // The byte after 03 must be 07. Anything else also drops any open frame.
    if (ceLow_) {
        ceLow_ = false;
        if (v != 7) {
            protocolError();
            inFrame_ = false;
            return;
        }
        // A 07 that comes less than 5 ms after the 03 is counted as an error but is still
        // accepted.
        if (tMs - ceLowAt_ < 5)
            protocolError();
        if (!inFrame_) {
            inFrame_ = true;
            word_ = 0;
            bits_ = 0;
            return;
        }
        inFrame_ = false;
        // The closing word must be 32 bits with bits 14..31 equal to 0x10800. Only bits 0..13
        // reach dividerToHz.
        if (bits_ != 32 || (word_ >> 14) != 0x10800)
            protocolError();
        else
            latch(dividerToHz(word_ & 0x3FFF), false);
        return;
    }
    if (v == 3) {
        ceLow_ = true;
        ceLowAt_ = tMs;
        return;
    }
    if (inFrame_ && v >= 4 && v <= 7) {
        // A 0 -> 1 edge on bit 0 samples bit 1. Bytes 4..7 without an edge pass silently.
        if (!(prev & 1) && (v & 1)) {
            if (bits_ < 32)
                word_ |= uint32_t((v >> 1) & 1) << bits_;
            ++bits_;
        }
        return;
    }
    // Any other byte inside a frame aborts the frame and is then treated as a control byte.
    if (inFrame_) {
        protocolError();
        inFrame_ = false;
    }
    if (v == 0x10)
        muted_ = true;
    else if (v == 0x20)
        muted_ = false;
    else
        protocolError();
}

uint8_t GemtekEmulator::read(uint16_t, int64_t)
{
    return stationHere() != StationKind::None ? 0xF7 : 0xFF;
}

// ---------------------------------------------------------------------------

std::unique_ptr<CardEmulator> makeCardEmulator(tModel model)
{
    switch (model) {
    case mRadioTrack:
    case mRA300:
        return std::make_unique<RadioTrackEmulator>(model);
    case mZoltrix:
        return std::make_unique<ZoltrixEmulator>();
    case mAztech:
        return std::make_unique<AztechEmulator>();
    case mRadioTrackII:
        return std::make_unique<RadioTrackIIEmulator>();
    case mGemtekRC:
        return std::make_unique<GemtekEmulator>();
    default:
        return nullptr;
    }
}

bool sameEmulatorFamily(tModel a, tModel b)
{
    auto family = [](tModel m) { return m == mRA300 ? mRadioTrack : m; };
    return family(a) == family(b);
}
