/*
 * Turns the recorder's last block into plain drawing instructions for the meter field: a message,
 * bar levels, trace offsets or ball radii, all in pixel coordinates. MeterPicture picks what to
 * show from the sound card, the recorder's state and the meter type, then hands the block to
 * MeterBars, MeterWave or MeterPoints (both through traceOf and offsetsOf), or MeterBalls. Each
 * reads samples through MeterSample inside ranges that samplesOf cuts to the channel's bytes, and
 * scales them by the channel's tMeterScale factor over MeterFullScale. Nothing is kept between
 * calls: each picture comes from its arguments alone.
 */
#include "sound/LevelMeter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Nearest integer, halves to the even one.
int roundEven(double x) { return static_cast<int>(std::nearbyint(x)); }

// Bytes of one sample of one channel.
int sampleBytes(const tWaveFormat &Format) { return Format.bytesPerSample(); }

// The samples [First, First + Count) of one channel, cut to what the
// channel holds.
struct tRange {
    std::size_t First;
    std::size_t End;
};
tRange samplesOf(const tWaveFormat &Format, const std::vector<uint8_t> &Data, std::size_t First,
                 std::size_t Count)
{
    // Clamping both ends keeps every later read inside the channel: with 100 samples, First 120
    // and Count 50 give the empty range [100, 100).
    const std::size_t have = MeterSampleCount(Format, Data.size());
    const std::size_t first = std::min(First, have);
    return {first, std::min(first + Count, have)};
}

// The largest magnitude over a range (in int: |-32768| does not fit a
// 16-bit word).
int peakOf(const tWaveFormat &Format, const std::vector<uint8_t> &Data, tRange r)
{
    // Starting at 0 makes an empty range read as silence.
    int peak = 0;
    for (std::size_t i = r.First; i < r.End; ++i)
        peak = std::max(peak, std::abs(MeterSample(Format, Data.data(), i)));
    return peak;
}

// The value of largest magnitude over a range, its sign kept (the first one
// found when two are as large).
int extremeOf(const tWaveFormat &Format, const std::vector<uint8_t> &Data, tRange r)
{
    int best = 0;
    for (std::size_t i = r.First; i < r.End; ++i) {
        const int v = MeterSample(Format, Data.data(), i);
        // The strict comparison keeps the first of two equal magnitudes, and an all-zero range
        // returns 0.
        if (std::abs(v) > std::abs(best))
            best = v;
    }
    return best;
}

// The positive excursion over a range: the largest value, never below 0.
int highestOf(const tWaveFormat &Format, const std::vector<uint8_t> &Data, tRange r)
{
    // Starting at 0 clamps an all-negative range to 0 rather than to its highest negative value.
    int best = 0;
    for (std::size_t i = r.First; i < r.End; ++i)
        best = std::max(best, MeterSample(Format, Data.data(), i));
    return best;
}

// Points offsets of one channel: Points points of PerPoint samples each
// from the start of the block (at least one sample each, so that a short
// block still divides safely; points past the block's end stay on the
// middle line).
std::vector<int> offsetsOf(const tWaveFormat &Format, const std::vector<uint8_t> &Data, double Factor,
                           int Mid, int Points, std::size_t PerPoint)
{
    // A per-point count of 0 (block shorter than Divisor samples) becomes 1.
    const std::size_t n = std::max<std::size_t>(PerPoint, 1);
    const int F = MeterFullScale(Format);
    std::vector<int> offsets(std::size_t(Points), 0);
    for (int i = 0; i < Points; ++i) {
        // Point i reads samples [i*n, i*n + n); once that start is past the channel's end the
        // range is empty and the offset is 0.
        const int value = extremeOf(Format, Data, samplesOf(Format, Data, std::size_t(i) * n, n));
        // Four pixels are kept from the edge: with Mid 30, Factor 1.0 and a 16-bit value of 16384,
        // the offset is 26 * 16384 / 32768 = 13; -32768 gives -26.
        offsets[std::size_t(i)] = roundEven(Factor * (Mid - 4) * value / F);
    }
    return offsets;
}

tMeterTrace traceOf(const tMeterBlock &Block, tMeterScale Scale, int W, int H, int Points, int Step,
                    std::size_t Divisor)
{
    tMeterTrace t;
    // Both traces span 128 pixels (64 x 2 or 128 x 1), centred: W 200 gives X0 36.
    t.X0 = (W - 128) / 2;
    t.Mid = H / 2;
    t.Step = Step;
    // Samples per point: byte count div (Divisor x bytes). The wave's 64
    // points (Divisor 256) cover the block's first quarter, the 128 points
    // (Divisor 128) all of it.
    const std::size_t perPoint = Block.Size() / (Divisor * std::size_t(sampleBytes(Block.Format)));
    t.Left = offsetsOf(Block.Format, Block.Left, Scale.Left, t.Mid, Points, perPoint);
    // Without a right channel t.Right stays empty.
    if (Block.HasRight)
        t.Right = offsetsOf(Block.Format, Block.Right, Scale.Right, t.Mid, Points, perPoint);
    return t;
}

}  // namespace

int NextMeterType(int Type)
{
    switch (Type) {
    case mtInactive:
        return mtBarsContinuous;
    case mtBarsContinuous:
        return mtBarsSegmented;
    case mtBarsSegmented:
        return mtWave;
    case mtWave:
        return mtPoints;
    case mtPoints:
        return mtBalls;
    case mtBalls:
        return mtCircles;
    // mtCircles, the stored type 4 and any unknown value all land here.
    default:
        return mtInactive;
    }
}

int AcceptedMeterType(int n) { return n >= 0 && n < 8 ? n : mtInactive; }

uint32_t MeterColourRgb(tMeterColour Colour)
{
    switch (Colour) {
    case tMeterColour::Black:
        return 0x000000;
    case tMeterColour::Lime:
        return 0x00FF00;
    case tMeterColour::Green:
        return 0x008000;
    case tMeterColour::Yellow:
        return 0xFFFF00;
    case tMeterColour::Olive:
        return 0x808000;
    case tMeterColour::Red:
        return 0xFF0000;
    case tMeterColour::Maroon:
        return 0x800000;
    case tMeterColour::Aqua:
        return 0x00FFFF;
    case tMeterColour::Gray:
        return 0x808080;
    case tMeterColour::Silver:
        return 0xC0C0C0;
    }
    // Reached only for a value outside the enumerators, which then maps to black.
    return 0x000000;
}

tMeterScale MeterScaleOf(bool Proportional, bool Read, int Left, int Right)
{
    tMeterScale s;
    // Any of these cases keeps both default factors of 1.0.
    if (!Proportional || !Read || Left < 0)
        return s;
    s.Left = Left / 65535.0;
    // Right -1 copies the left factor; Left 32767 gives about 0.49998.
    s.Right = Right < 0 ? s.Left : Right / 65535.0;
    return s;
}

// Every format other than 16-bit is read as 8-bit.
int MeterFullScale(const tWaveFormat &Format) { return Format.BitsPerSample == TBPS::_16 ? 32768 : 128; }

std::size_t MeterSampleCount(const tWaveFormat &Format, std::size_t Bytes)
{
    return Bytes / std::size_t(sampleBytes(Format));
}

int MeterSample(const tWaveFormat &Format, const uint8_t *Data, std::size_t i)
{
    if (Format.BitsPerSample == TBPS::_16) {
        // Little-endian bytes 0x00, 0x80 form 0x8000, which the int16_t cast reads as -32768.
        const uint16_t word = uint16_t(Data[2 * i] | (Data[2 * i + 1] << 8));
        return int(int16_t(word));
    }
    // 8-bit samples are unsigned around 128: byte 0 gives -128, 255 gives 127.
    return int(Data[i]) - 128;
}

std::vector<tMeterRect> MeterFrame(int W, int H)
{
    // Rectangles are inclusive: W 100 gives a fill over columns 1..98 and edges at columns 0 and
    // 99.
    return {
        {1, 1, W - 2, H - 2, tMeterColour::Black},
        {0, 0, W - 1, 0, tMeterColour::Gray},
        {0, 0, 0, H - 1, tMeterColour::Gray},
        {W - 1, 1, W - 1, H - 1, tMeterColour::Silver},
        {1, H - 1, W - 1, H - 1, tMeterColour::Silver},
    };
}

void MeterTextOrigin(int W, int H, int TextWidth, int TextHeight, int &X, int &Y)
{
    // A text wider than the field gives a negative X; the clip rectangle bounds what shows.
    X = (W - TextWidth) / 2;
    Y = (H - TextHeight) / 2;
}

tMeterRect MeterTextClip(int W, int H) { return {2, 2, W - 2, H - 2, tMeterColour::Black}; }

tMeterBars MeterBars(const tMeterBlock &Block, tMeterScale Scale, int W, int H, bool Segmented)
{
    tMeterBars b;
    b.Segmented = Segmented;
    // Centres the 100 columns: W 160 gives X0 30.
    b.X0 = (W - 100) / 2;
    const int F = MeterFullScale(Block.Format);
    // Samples per half: a 1000-byte 16-bit block has 500 samples, so half is 250.
    const std::size_t half = Block.Size() / (2 * std::size_t(sampleBytes(Block.Format)));
    auto row = [&](int Top, const std::vector<uint8_t> &Data, double Factor) {
        tMeterBarRow r;
        r.Top = Top;
        for (std::size_t k = 0; k < 2; ++k) {
            const int peak = peakOf(Block.Format, Data, samplesOf(Block.Format, Data, k * half, half));
            // A peak of 16384 at factor 1.0 gives level 50, the full 32768 gives 100.
            r.Levels[k] = roundEven(100.0 * Factor * peak / F);
        }
        return r;
    };
    if (Block.HasRight) {
        // Two 10-pixel rows 5 apart fill 25 pixels: H 40 puts them at rows 7..16 and 22..31.
        const int top = (H - 25) / 2;
        b.Rows.push_back(row(top, Block.Left, Scale.Left));
        b.Rows.push_back(row(top + 15, Block.Right, Scale.Right));
    } else {
        b.Rows.push_back(row((H - 10) / 2, Block.Left, Scale.Left));
    }
    return b;
}

tMeterColour MeterColumnColour(int i, int Level)
{
    // Level 60 lights columns 1..60: 1..50 lime, 51..60 yellow, then 61..75 olive and 76..100
    // maroon unlit.
    const bool lit = i <= Level;
    if (i <= 50)
        return lit ? tMeterColour::Lime : tMeterColour::Green;
    if (i <= 75)
        return lit ? tMeterColour::Yellow : tMeterColour::Olive;
    return lit ? tMeterColour::Red : tMeterColour::Maroon;
}

tMeterColour MeterSegmentColour(int i, int Level)
{
    // Level 60 gives 15 lit segments: 1..12 lime, 13..15 yellow, 16..19 olive, 20..25 maroon.
    const bool lit = i <= Level / 4;
    if (i <= 12)
        return lit ? tMeterColour::Lime : tMeterColour::Green;
    if (i <= 19)
        return lit ? tMeterColour::Yellow : tMeterColour::Olive;
    return lit ? tMeterColour::Red : tMeterColour::Maroon;
}

// Segments sit 4 pixels apart, leaving one dark column between them: segment 25 starts at X0 + 96.
int MeterSegmentX(int X0, int i) { return X0 + 4 * (i - 1); }

tMeterTrace MeterWave(const tMeterBlock &Block, tMeterScale Scale, int W, int H)
{
    return traceOf(Block, Scale, W, H, 64, 2, 256);
}

tMeterTrace MeterPoints(const tMeterBlock &Block, tMeterScale Scale, int W, int H)
{
    return traceOf(Block, Scale, W, H, 128, 1, 128);
}

tMeterBalls MeterBalls(const tMeterBlock &Block, tMeterScale Scale, int W, int H, bool Circles)
{
    tMeterBalls b;
    b.Filled = !Circles;
    b.PenWidth = Circles ? 2 : 1;
    // W 200 gives q 50: stereo centres at x 60 and 140, mono at 100.
    const int q = W / 4;
    const int mid = H / 2;
    const int F = MeterFullScale(Block.Format);
    auto radius = [&](const std::vector<uint8_t> &Data, double Factor) {
        // Count is the byte count, which samplesOf cuts to the channel's sample count, so the
        // range covers the whole channel.
        const tRange all = samplesOf(Block.Format, Data, 0, Data.size());
        // 8-bit balls follow the positive excursion, 16-bit ones the
        // magnitude; a block entirely below the middle gives radius 0.
        const int peak = Block.Format.BitsPerSample == TBPS::_16 ? peakOf(Block.Format, Data, all)
                                                                 : highestOf(Block.Format, Data, all);
        // H 40 gives mid 20: an 8-bit peak of 64 at factor 1.0 gives radius 16 * 64 / 128 = 8.
        return std::max(0, roundEven(Factor * (mid - 4) * peak / F));
    };
    if (Block.HasRight) {
        b.Balls.push_back({q + 10, mid, radius(Block.Left, Scale.Left), tMeterColour::Yellow});
        b.Balls.push_back({3 * q - 10, mid, radius(Block.Right, Scale.Right), tMeterColour::Aqua});
    } else {
        b.Balls.push_back({2 * q, mid, radius(Block.Left, Scale.Left), tMeterColour::Yellow});
    }
    return b;
}

tMeterPicture MeterPicture(bool SoundCard, bool RecorderLocked, bool RecorderRunning, int Type,
                           const tMeterBlock &Block, tMeterScale Scale, int W, int H)
{
    tMeterPicture p;
    auto message = [&p](const char *Text, tMeterColour Colour, bool DropsPopup) {
        p.What = tMeterPicture::Text;
        p.Message = {QString::fromLatin1(Text), Colour};
        p.DropsPopup = DropsPopup;
    };
    // These three checks come before the type, so they override even an inactive meter.
    if (!SoundCard) {
        // Nothing can ever feed the meter: no popup either.
        message("No sound card", tMeterColour::Red, true);
        return p;
    }
    if (RecorderLocked) {
        message("MM system locked", tMeterColour::Red, true);
        return p;
    }
    if (!RecorderRunning) {
        message("Recorder not started", tMeterColour::Red, true);
        return p;
    }
    switch (Type) {
    case mtInactive:
        message("Meter inactive", tMeterColour::Yellow, false);
        break;
    case mtBarsContinuous:
    case mtBarsSegmented:
        p.What = tMeterPicture::Bars;
        p.BarPicture = MeterBars(Block, Scale, W, H, Type == mtBarsSegmented);
        break;
    case mtWave:
        p.What = tMeterPicture::Wave;
        p.Trace = MeterWave(Block, Scale, W, H);
        break;
    // A stored type 4 with a sound card present shows the same text but keeps the popup menu.
    case mtNoSoundCard:
        message("No sound card", tMeterColour::Red, false);
        break;
    case mtPoints:
        p.What = tMeterPicture::Points;
        p.Trace = MeterPoints(Block, Scale, W, H);
        break;
    case mtBalls:
    case mtCircles:
        p.What = tMeterPicture::Balls;
        p.BallPicture = MeterBalls(Block, Scale, W, H, Type == mtCircles);
        break;
    // An unknown type leaves What at None, so only the frame shows.
    default:
        break;
    }
    return p;
}
