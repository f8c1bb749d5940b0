/*
 * Turns a frequency into each ISA card family's tuning code and drives the cards through PortIO
 * writes and reads at the state's port plus an offset. Every driver sequence begins with a hasPort
 * check and updates Volume, Muted and OpenMuted in the shared CardState alongside the bytes it
 * writes. Volumes are quantised to the model's step through q. The RadioTrack II word senders and
 * readers are free functions, so the seek code can use them as well as the driver. makePortDriver
 * picks the driver class from the model.
 */
#include "radiocards/PortDrivers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/PortIO.h"

// ---------------------------------------------------------------------------
// Frequency codes

uint32_t RadioTrackWord(double f)
{
    // (f + 10.7) * 40 with bits 21 and 23 set; f * 40 is a whole number on
    // the 25 kHz grid, so round instead of truncating a value like 3499.9999.
    return static_cast<uint32_t>(std::lrint(f * 40.0) + 10486188L);
}

// Example: 87.0 gives (87000 + 10700) / 12.5 = 7816; the result is masked to 15 bits.
uint32_t RT2FrequencyCode(double f)
{
    // (f * 1000 + 10700) / 12.5 is a whole number on the 12.5 kHz grid, but
    // binary floating point may land a hair below it (90.0875 gives
    // 8062.99999...); the epsilon keeps such a value on its own code while an
    // off-grid value still loses its fraction. Tuning and seeking share this,
    // so the card's tune and seek codes agree.
    const double v = std::floor((f * 1000.0 + 10700.0) / 12.5 + 1e-6);
    // NaN and anything below zero fail this test and give code 0.
    if (!(v >= 0))
        return 0;
    return static_cast<uint32_t>(static_cast<int64_t>(v) & 0x7FFF);
}

uint32_t RT2TuneWord(double f, bool stereo)
{
    uint32_t w = RT2FrequencyCode(f);
    // The code fits in 15 bits, so the addition only sets bit 22, which marks a tune without
    // stereo.
    if (!stereo)
        w += 0x400000u;
    return w;
}

// Layout: code in bits 0..14, threshold in 16..17, mono in 22, up in 23, and bit 24 always set;
// RT2SendWord sends all 25 bits.
uint32_t RT2SeekWord(double f, bool up, int threshold, bool mono)
{
    uint32_t w = RT2FrequencyCode(f);
    w |= static_cast<uint32_t>(threshold & 3) << 16;
    if (mono)
        w |= 1u << 22;
    if (up)
        w |= 1u << 23;
    return w | (1u << 24);
}

// Inverse of RT2FrequencyCode: 7816 gives 87.0, and a zero word gives -10.7, below every band.
double RT2WordFrequency(uint32_t word) { return ((word & 0x7FFF) * 12.5 - 10700.0) / 1000.0; }

int64_t AztechDivider(double f)
{
    // Rounded to whole hertz first, then divided with truncation: 88.0 gives 98700000 / 25000 =
    // 3948.
    return (static_cast<int64_t>(std::llrint(f * 1000000.0)) + 10700000) / 25000;
}

uint32_t GemtekDivider(double f)
{
    // 88.0 gives 98.52 * 78.25 = 7709.19, truncated to 7709; NaN or negative values give 0.
    double v = std::trunc((f + 10.52) * 78.25);
    if (!(v >= 0))
        return 0;
    return static_cast<uint32_t>(v);
}

uint16_t ZoltrixDivider(double f)
{
    // 88.05 gives 19740, and 108.0 gives 19740 + 3990 = 23730.
    return static_cast<uint16_t>(std::lrint((f - 88.05) * 200.0) + 19740);
}

int effectiveVolumeStep(const CardState &s)
{
    // The state's own step wins, then the catalogue's, then 1, so callers can divide by the
    // result; the RadioTrack II has catalogue step 0 and gets 1.
    if (s.VolumeStep > 0)
        return s.VolumeStep;
    if (s.Model >= 0 && s.Model < kModelCount) {
        int step = DevCapsCatalogue()[s.Model].VolumeStep;
        if (step > 0)
            return step;
    }
    return 1;
}

int quantiseVolume(int v, int step)
{
    if (step <= 0)
        return v;
    // Rounds to the nearest multiple with lrint: 20 at step 16 is 1.25, giving 16; a tie such as
    // 24 (1.5) goes to the even multiple, 32.
    long n = std::lrint(static_cast<double>(v) / step);
    return static_cast<int>(n * step);
}

namespace {
// q(v) for the sequences: never below 0.
int q(const CardState &s, int v)
{
    return std::max(0, quantiseVolume(v, effectiveVolumeStep(s)));
}

// Whether one step up stays within the volume range.
bool canStepUp(const CardState &s)
{
    // With Volume 32, VolumeMax 40 and step 16, the next step, 48, exceeds the maximum, so no step
    // is taken.
    return s.Volume < s.VolumeMax && q(s, s.Volume + effectiveVolumeStep(s)) <= s.VolumeMax;
}
}  // namespace

// ---------------------------------------------------------------------------
// Base

void PortCardDriver::out(const CardState &s, int offset, uint8_t v)
{
    io_.out(static_cast<uint16_t>(s.PortAddress + offset), v);
}

uint8_t PortCardDriver::in(const CardState &s, int offset)
{
    return io_.in(static_cast<uint16_t>(s.PortAddress + offset));
}

void PortCardDriver::wait(int ms)
{
    io_.wait(ms);
}

void PortCardDriver::announce(const CardState &s)
{
    // Reports the model and port to PortIO; each open calls it before writing to the card.
    io_.cardSelected(s.Model, s.PortAddress);
}

// ---------------------------------------------------------------------------
// RadioTrack / RA300

void RadioTrackDriver::writeMuteState(const CardState &s)
{
    out(s, 0, 0);
    // Also written at the end of tune and signal, so the card is left in the mute state that Muted
    // records.
    out(s, 0, s.Muted ? 0xD0 : 0xD8);
}

void RadioTrackDriver::open(CardState &s)
{
    if (!hasPort(s))
        return;
    announce(s);
    s.Muted = s.OpenMuted;
    writeMuteState(s);
}

void RadioTrackDriver::close(CardState &s)
{
    mute(s);
}

void RadioTrackDriver::mute(CardState &s)
{
    if (!hasPort(s))
        return;
    s.Muted = true;
    writeMuteState(s);
}

void RadioTrackDriver::unmute(CardState &s)
{
    if (!hasPort(s))
        return;
    out(s, 0, 0);
    out(s, 0, 0xD8);
    // The unmuted bytes are written whatever the volume, yet the state counts volume 0 as muted.
    s.Muted = (s.Volume == 0);
}

void RadioTrackDriver::volumeUp(CardState &s)
{
    if (!hasPort(s))
        return;
    s.Muted = false;
    s.OpenMuted = false;
    if (canStepUp(s)) {
        s.Volume = q(s, s.Volume + effectiveVolumeStep(s));
        // The up pulse lasts 125 ms per step; setVolume holds it k * 125 ms, so going from 16 to
        // 48 at step 16 takes 250 ms.
        out(s, 0, 0x88);
        wait(125);
        out(s, 0, 0xC8);
    }
}

void RadioTrackDriver::volumeDown(CardState &s)
{
    if (!hasPort(s))
        return;
    // Muted is set first, so a press at volume 0 leaves the card marked muted without any pulse.
    s.Muted = true;
    s.OpenMuted = false;
    if (s.Volume != 0) {
        s.Volume = q(s, s.Volume - effectiveVolumeStep(s));
        out(s, 0, 0x48);
        wait(125);
        out(s, 0, 0xC8);
        s.Muted = (s.Volume == 0);
    }
}

void RadioTrackDriver::setVolume(CardState &s, int v)
{
    if (!hasPort(s))
        return;
    int step = effectiveVolumeStep(s);
    int n = q(s, v);
    if (n != s.Volume) {
        int k = std::abs(s.Volume - n) / step;
        bool up = n > s.Volume;
        s.Volume = n;
        out(s, 0, up ? 0x88 : 0x48);
        wait(k * 125);
        out(s, 0, 0xC8);
    }
    s.OpenMuted = false;
    s.Muted = (s.Volume == 0);
}

void RadioTrackDriver::resetVolume(CardState &s)
{
    if (!hasPort(s))
        return;
    out(s, 0, 0x48);
    // A fixed two-second down pulse, independent of the recorded volume, after which the state
    // takes volume 0.
    wait(2000);
    out(s, 0, 0xC8);
    s.Volume = 0;
    s.Muted = true;
    s.OpenMuted = false;
}

void RadioTrackDriver::tune(CardState &s, bool, tBand band, double f)
{
    if (!hasPort(s) || band != bFM)
        return;
    uint32_t w = RadioTrackWord(f);
    // 24 bits, least significant first, four writes each; 88.0 sends 3520 + 10486188.
    for (int i = 0; i < 24; ++i) {
        if (w & (1u << i)) {
            out(s, 0, 5);
            out(s, 0, 5);
            out(s, 0, 7);
            out(s, 0, 7);
        } else {
            out(s, 0, 1);
            out(s, 0, 1);
            out(s, 0, 3);
            out(s, 0, 3);
        }
    }
    writeMuteState(s);
}

uint8_t RadioTrackDriver::signal(CardState &s)
{
    if (!hasPort(s))
        return 0;
    out(s, 0, 0xF8);
    writeMuteState(s);
    wait(150);
    uint8_t r = in(s, 0);
    wait(10);
    out(s, 0, 0xE8);
    writeMuteState(s);
    // The read after a 150 ms settle maps 0xFD to 2, 0xFF to 0 and any other value to 3.
    if (r == 0xFD)
        return 2;
    if (r == 0xFF)
        return 0;
    return 3;
}

// ---------------------------------------------------------------------------
// Zoltrix

uint8_t ZoltrixDriver::level(const CardState &s, int v)
{
    // Level 0..15 is the step count minus one: at step 16, volume 16 gives 0 and 256 or more gives
    // 15.
    int l = v / effectiveVolumeStep(s) - 1;
    return static_cast<uint8_t>(std::clamp(l, 0, 15));
}

void ZoltrixDriver::muteForm(const CardState &s)
{
    out(s, 0, 0);
    out(s, 0, 0);
    in(s, 3);
}

void ZoltrixDriver::soundForm(const CardState &s, int readOffset)
{
    // Volume 0 has no level byte: the card is silenced instead.
    if (s.Volume <= 0) {
        muteForm(s);
        return;
    }
    out(s, 0, level(s, s.Volume));
    in(s, readOffset);
}

void ZoltrixDriver::open(CardState &s)
{
    if (!hasPort(s))
        return;
    announce(s);
    s.Muted = s.OpenMuted;
    // A muted start uses the mute form; otherwise the card gets a 0 byte and a read at offset 2,
    // with no level byte.
    if (s.OpenMuted) {
        muteForm(s);
    } else {
        out(s, 0, 0);
        in(s, 2);
    }
}

void ZoltrixDriver::close(CardState &s)
{
    mute(s);
}

void ZoltrixDriver::mute(CardState &s)
{
    if (!hasPort(s))
        return;
    muteForm(s);
    s.Muted = true;
}

void ZoltrixDriver::unmute(CardState &s)
{
    if (!hasPort(s))
        return;
    s.OpenMuted = false;
    if (s.Volume == 0)
        return;  // nothing to play at: the card stays as it is
    // Requantised in case the step changed; a volume that rounds to 0 silences the card.
    s.Volume = q(s, s.Volume);
    if (s.Volume == 0) {
        muteForm(s);
    } else {
        out(s, 0, 0);
        out(s, 0, level(s, s.Volume));
        in(s, 2);
    }
    s.Muted = (s.Volume == 0);
}

void ZoltrixDriver::volumeUp(CardState &s)
{
    if (!hasPort(s))
        return;
    if (canStepUp(s)) {
        s.Volume = q(s, s.Volume + effectiveVolumeStep(s));
        out(s, 0, level(s, s.Volume));
        in(s, 0);
        s.Muted = false;
    }
}

void ZoltrixDriver::volumeDown(CardState &s)
{
    if (!hasPort(s) || s.Volume == 0)
        return;
    s.Muted = true;
    s.OpenMuted = false;
    s.Volume = q(s, s.Volume - effectiveVolumeStep(s));
    if (s.Volume == 0) {
        muteForm(s);
    } else {
        out(s, 0, level(s, s.Volume));
        in(s, 0);
    }
    s.Muted = (s.Volume == 0);
}

void ZoltrixDriver::setVolume(CardState &s, int v)
{
    if (!hasPort(s))
        return;
    s.Volume = q(s, v);
    if (s.Volume == 0) {
        muteForm(s);
    } else {
        // Leaving mute needs the 0 byte, a 10 ms pause and a read at offset 2 before the level
        // byte.
        if (s.Muted) {
            out(s, 0, 0);
            wait(10);
            in(s, 2);
        }
        out(s, 0, level(s, s.Volume));
        in(s, 0);
    }
    s.OpenMuted = false;
    s.Muted = (s.Volume == 0);
}

void ZoltrixDriver::resetVolume(CardState &s)
{
    setVolume(s, 0);
}

namespace {
// The card's 64-bit frame template, position 1 in the most significant bit.
constexpr uint64_t kZoltrixTemplate = 0xC480402C10080000ull;

void setPosition(uint64_t &b, int pos, bool one)
{
    // Position 1 is bit 63 and position 64 is bit 0.
    uint64_t mask = 1ull << (64 - pos);
    if (one)
        b |= mask;
    else
        b &= ~mask;
}
}  // namespace

void ZoltrixDriver::tune(CardState &s, bool st, tBand band, double f)
{
    if (!hasPort(s) || band != bFM)
        return;
    uint16_t v = ZoltrixDivider(f);
    uint64_t b = kZoltrixTemplate;
    uint8_t lo = v & 0xFF, hi = v >> 8;
    for (int i = 0; i < 8; ++i) {
        // Low byte at positions 10..17 and high byte at 19..26, each most significant first; 88.05
        // gives 19740 = 0x4D1C, so 0x1C, then 0x4D.
        setPosition(b, 10 + i, (lo >> (7 - i)) & 1);
        setPosition(b, 19 + i, (hi >> (7 - i)) & 1);
    }
    setPosition(b, 33, st);

    muteForm(s);
    out(s, 0, 0x40);
    out(s, 0, 0xC0);
    // Only positions 1..45 are clocked out, three writes per bit, framed by fixed bytes on both
    // sides.
    for (int pos = 1; pos <= 45; ++pos) {
        if (b & (1ull << (64 - pos))) {
            out(s, 0, 0x80);
            out(s, 0, 0x00);
            out(s, 0, 0x80);
        } else {
            out(s, 0, 0xC0);
            out(s, 0, 0x40);
            out(s, 0, 0xC0);
        }
    }
    out(s, 0, 0x80);
    out(s, 0, 0xC0);
    out(s, 0, 0x40);
    if (!s.Muted)
        soundForm(s, 2);
}

uint8_t ZoltrixDriver::signal(CardState &s)
{
    if (!hasPort(s))
        return 0;
    bool quiet = s.Muted || s.Volume <= 0;
    out(s, 0, 0);
    out(s, 0, quiet ? 0 : level(s, s.Volume));
    wait(10);
    uint8_t a = in(s, 0);
    wait(1);
    uint8_t b = in(s, 0);
    if (quiet)
        muteForm(s);
    else
        soundForm(s, 2);
    uint8_t want = s.Stereo ? 0xEF : 0xDF;
    // Both reads, 1 ms apart, must equal the byte for the Stereo property: 0xEF with it, 0xDF
    // without.
    return (a == want && b == want) ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Aztech

uint8_t AztechDriver::volumeBits(const CardState &s, int v)
{
    // Volume steps of 0, 1, 2 and 3 or more map to 0, 1, 4 and 5; at step 84, volume 42 rounds to
    // 0 (lrint(0.5) is 0), 84 gives 1 and 252 gives 5.
    long r = std::lrint(static_cast<double>(v) / effectiveVolumeStep(s));
    if (r <= 0)
        return 0;
    if (r == 1)
        return 1;
    if (r == 2)
        return 4;
    return 5;
}

void AztechDriver::writeTwice(const CardState &s, uint8_t v)
{
    out(s, 0, v);
    out(s, 0, v);
}

void AztechDriver::open(CardState &s)
{
    if (!hasPort(s))
        return;
    announce(s);
    s.Muted = s.OpenMuted;
    writeTwice(s, s.OpenMuted ? 0 : volumeBits(s, s.Volume));
}

void AztechDriver::close(CardState &s)
{
    mute(s);
}

void AztechDriver::mute(CardState &s)
{
    if (!hasPort(s))
        return;
    writeTwice(s, 0);
    s.Muted = true;
}

void AztechDriver::unmute(CardState &s)
{
    if (!hasPort(s))
        return;
    writeTwice(s, volumeBits(s, s.Volume));
    s.Muted = (s.Volume == 0);
}

void AztechDriver::volumeUp(CardState &s)
{
    if (!hasPort(s))
        return;
    s.Muted = false;
    s.OpenMuted = false;
    if (canStepUp(s)) {
        s.Volume = q(s, s.Volume + effectiveVolumeStep(s));
        writeTwice(s, volumeBits(s, s.Volume));
    }
}

void AztechDriver::volumeDown(CardState &s)
{
    if (!hasPort(s))
        return;
    s.Muted = true;
    s.OpenMuted = false;
    if (s.Volume != 0) {
        s.Volume = q(s, s.Volume - effectiveVolumeStep(s));
        writeTwice(s, volumeBits(s, s.Volume));
        s.Muted = (s.Volume == 0);
    }
}

void AztechDriver::setVolume(CardState &s, int v)
{
    if (!hasPort(s))
        return;
    int n = q(s, v);
    int old = s.Volume;
    s.Volume = n;
    if (n != old)
        writeTwice(s, volumeBits(s, s.Volume));
    s.OpenMuted = false;
    s.Muted = (s.Volume == 0);
}

void AztechDriver::resetVolume(CardState &s)
{
    setVolume(s, 0);
}

void AztechDriver::tune(CardState &s, bool st, tBand band, double f)
{
    if (!hasPort(s) || band != bFM)
        return;
    int64_t n = AztechDivider(f);
    // 14 divider bits, bit 17 for stereo and fixed bits 18, 21 and 23, sent least significant
    // first; 88.0 gives 3948.
    uint32_t bits = static_cast<uint32_t>(n) & 0x3FFF;
    if (st)
        bits |= 1u << 17;
    bits |= (1u << 18) | (1u << 21) | (1u << 23);  // the fixed tail 1,0,0,1,0,1
    uint8_t a = volumeBits(s, s.Volume);
    for (int i = 0; i < 24; ++i) {
        if (bits & (1u << i)) {
            // The volume bits are added to every clock byte, two writes per bit.
            out(s, 0, a + 0x82);
            out(s, 0, a + 0xC2);
        } else {
            out(s, 0, a + 0x02);
            out(s, 0, a + 0x42);
        }
    }
    wait(10);
    // The closing byte puts back the volume bits, or 0xC0 alone when muted.
    out(s, 0, s.Muted ? 0xC0 : volumeBits(s, s.Volume) + 0xC0);
}

uint8_t AztechDriver::signal(CardState &s)
{
    if (!hasPort(s))
        return 0;
    wait(1);
    uint8_t value = 0;
    // Up to 10240 passes over offsets 0..7, 81920 reads in all: any value other than 0xFC or 0xFD,
    // or any offset disagreeing with offset 0, returns 0 at once.
    for (int pass = 0; pass < 10240; ++pass) {
        value = in(s, 0);
        if (value != 0xFC && value != 0xFD)
            return 0;
        for (int i = 1; i < 8; ++i) {
            if (in(s, i) != value)
                return 0;
        }
    }
    // A steady 0xFC gives 2 and a steady 0xFD gives 3.
    return value == 0xFC ? 2 : 3;
}

// ---------------------------------------------------------------------------
// RadioTrack II

namespace {
void rt2MuteState(PortIO &io, const CardState &s)
{
    io.out(s.PortAddress, s.Muted ? 1 : 0);
}
}  // namespace

void RT2SendWord(PortIO &io, CardState &s, uint32_t w)
{
    // This free function has no hasPort of its own, so it checks the port itself; without a port
    // nothing is written.
    if (s.PortAddress == 0)
        return;
    const uint16_t p = s.PortAddress;
    io.out(p, 0xC8);
    io.out(p, 0xC9);
    io.out(p, 0xC9);
    // 25 bits, most significant first, three writes each, between a 0xC8, 0xC9, 0xC9 start and a
    // closing 0xC8.
    for (int i = 24; i >= 0; --i) {
        if (w & (1u << i)) {
            io.out(p, 5);
            io.out(p, 7);
            io.out(p, 5);
        } else {
            io.out(p, 1);
            io.out(p, 3);
            io.out(p, 1);
        }
    }
    io.out(p, 0xC8);
    rt2MuteState(io, s);
}

void RT2ReadWord(PortIO &io, CardState &s, uint32_t &w)
{
    // Without a port, w is left as the caller set it.
    if (s.PortAddress == 0)
        return;
    const uint16_t p = s.PortAddress;
    io.out(p, 1);
    io.out(p, 0);
    io.out(p, 0);
    uint32_t word = 0;
    for (int i = 0; i < 24; ++i) {
        io.out(p, 0);
        io.out(p, 2);
        io.out(p, 2);
        io.out(p, 0);
        if (io.in(p) & 0x04)
            word += 1;
        // Shifting after each bit leaves one shift too many, which the final >> 1 undoes; the
        // first bit read ends up as bit 23.
        word <<= 1;
    }
    w = word >> 1;
    rt2MuteState(io, s);
}

bool RT2StereoBit(PortIO &io, const CardState &s)
{
    if (s.PortAddress == 0)
        return false;
    // True when bit 0x04 of the status byte reads 0; the seek code takes this as the end of a
    // seek.
    return (io.in(s.PortAddress) & 0x04) == 0;
}

void RadioTrackIIDriver::open(CardState &s)
{
    if (!hasPort(s))
        return;
    announce(s);
    s.Muted = s.OpenMuted;
    rt2MuteState(io_, s);
}

void RadioTrackIIDriver::close(CardState &s)
{
    mute(s);
}

void RadioTrackIIDriver::mute(CardState &s)
{
    if (!hasPort(s))
        return;
    out(s, 0, 1);
    s.Muted = true;
}

void RadioTrackIIDriver::unmute(CardState &s)
{
    if (!hasPort(s))
        return;
    out(s, 0, 0);
    // The card has no volume of its own: volume 0 means silence only when
    // the volume lives on a mixer line.
    s.Muted = (s.VolumeMax != 0 && s.Volume == 0);
}

void RadioTrackIIDriver::tune(CardState &s, bool st, tBand band, double f)
{
    if (!hasPort(s) || band != bFM)
        return;
    RT2SendWord(io_, s, RT2TuneWord(f, st));
    // Settling time: the card needs this many status reads.
    for (int i = 0; i < 50000; ++i)
        RT2StereoBit(io_, s);
}

uint8_t RadioTrackIIDriver::signal(CardState &s)
{
    if (!hasPort(s))
        return 0;
    // Retunes to the last frequency with the Stereo property, then reads up to 5000 times for
    // 0xF8.
    RT2SendWord(io_, s, RT2TuneWord(s.Frequency, s.Stereo));
    for (int i = 0; i < 5000; ++i) {
        if (in(s, 0) == 0xF8)
            return 1;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Gemtek radio card

void GemtekDriver::bit(const CardState &s, bool one)
{
    // Each bit is two writes: 6, then 7 for one; 4, then 5 for zero.
    if (one) {
        out(s, 0, 6);
        out(s, 0, 7);
    } else {
        out(s, 0, 4);
        out(s, 0, 5);
    }
}

void GemtekDriver::open(CardState &s)
{
    if (!hasPort(s))
        return;
    announce(s);
    s.Muted = s.OpenMuted;
    // A muted start stays silent, as the Muted field says.
    out(s, 0, s.OpenMuted ? 0x10 : 0x20);
}

void GemtekDriver::close(CardState &s)
{
    mute(s);
}

void GemtekDriver::mute(CardState &s)
{
    if (!hasPort(s))
        return;
    out(s, 0, 0x10);
    s.Muted = true;
}

void GemtekDriver::unmute(CardState &s)
{
    if (!hasPort(s))
        return;
    out(s, 0, 0x20);
    s.Muted = false;
}

void GemtekDriver::tune(CardState &s, bool, tBand band, double f)
{
    if (!hasPort(s) || band != bFM)
        return;
    uint32_t v = GemtekDivider(f);
    out(s, 0, 3);
    wait(5);
    out(s, 0, 7);
    wait(5);
    // 32 bits in all: 14 divider bits, least significant first, then 11 zeros, a one, four zeros,
    // a one and a zero; 88.0 sends 7709.
    for (int i = 0; i < 14; ++i)
        bit(s, (v >> i) & 1);
    for (int i = 0; i < 11; ++i)
        bit(s, false);
    bit(s, true);
    for (int i = 0; i < 4; ++i)
        bit(s, false);
    bit(s, true);
    bit(s, false);
    out(s, 0, 3);
    wait(5);
    out(s, 0, 7);
    wait(5);
    out(s, 0, s.Muted ? 0x10 : 0x20);
}

uint8_t GemtekDriver::signal(CardState &s)
{
    if (!hasPort(s))
        return 0;
    wait(5);
    in(s, 0);
    int clear = 0;
    for (int i = 0; i < 15; ++i) {
        wait(5);
        if ((in(s, 0) & 0x08) == 0)
            ++clear;
    }
    // One discarded read, then 15 reads 5 ms apart; the result is 1 only when bit 0x08 is clear in
    // all of them, about 80 ms in total.
    return clear == 15 ? 1 : 0;
}

// ---------------------------------------------------------------------------

std::unique_ptr<CardDriver> makePortDriver(tModel model, PortIO &io)
{
    switch (model) {
    case mRadioTrack:
    case mRA300:
        return std::make_unique<RadioTrackDriver>(io);
    case mZoltrix:
        return std::make_unique<ZoltrixDriver>(io);
    case mAztech:
        return std::make_unique<AztechDriver>(io);
    case mRadioTrackII:
        return std::make_unique<RadioTrackIIDriver>(io);
    case mGemtekRC:
        return std::make_unique<GemtekDriver>(io);
    // The serial models have no port driver here and get nullptr.
    default:
        return nullptr;
    }
}
