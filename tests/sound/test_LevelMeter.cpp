// The level meter's pictures for known blocks, on the 138 x 42 field of the
// main window: bars, wave, points, balls and circles in 8 and 16 bits, mono
// and stereo, the messages, the scale and the type changes.
#include <gtest/gtest.h>

#include <optional>

#include "sound/LevelMeter.h"

namespace {

// Size of the meter's field. The expected geometry follows from it: the middle line is H / 2 = 21,
// and the largest trace offset and ball radius are mid - 4 = 17.
constexpr int W = 138;
constexpr int H = 42;

// Any bits other than 16 gives an 8-bit format.
tWaveFormat formatOf(int bits, bool stereo)
{
    tWaveFormat f;
    f.BitsPerSample = bits == 16 ? TBPS::_16 : TBPS::_8;
    f.Channels = stereo ? TChannels::Stereo : TChannels::Mono;
    return f;
}

// Bytes of one channel holding the given sample values.
std::vector<uint8_t> bytesOf(int bits, const std::vector<int> &values)
{
    std::vector<uint8_t> out;
    for (int v : values) {
        // 16-bit samples go low byte first as two's complement, so -32768 becomes 0x00, 0x80.
        // 8-bit samples are offset by 128, so 0 becomes 128, -128 becomes 0 and 127 becomes 255.
        if (bits == 16) {
            const uint16_t w = uint16_t(int16_t(v));
            out.push_back(uint8_t(w & 0xFF));
            out.push_back(uint8_t(w >> 8));
        } else {
            out.push_back(uint8_t(v + 128));
        }
    }
    return out;
}

// A block of 8192 samples per channel, every sample Left (and Right).
tMeterBlock constantBlock(int bits, int left, std::optional<int> right = std::nullopt, int samples = 8192)
{
    // A right value makes the block stereo, which sets HasRight and fills Right with the same
    // number of samples.
    tMeterBlock b;
    b.Format = formatOf(bits, right.has_value());
    b.Left = bytesOf(bits, std::vector<int>(std::size_t(samples), left));
    if (right) {
        b.HasRight = true;
        b.Right = bytesOf(bits, std::vector<int>(std::size_t(samples), *right));
    }
    return b;
}

// ---- Every picture of a constant block: 8/16 bits, mono/stereo ----

struct ConstantCase {
    const char *name;
    int bits;
    int left;
    std::optional<int> right;
    tMeterScale scale;
    int levelL, levelR;    // bar readings (both halves)
    int offsetL, offsetR;  // wave and point offsets
    int radiusL, radiusR;  // balls and circles
};

// Lets gtest print a failing case by its name.
std::ostream &operator<<(std::ostream &os, const ConstantCase &c) { return os << c.name; }

class ConstantBlocks : public testing::TestWithParam<ConstantCase> {};

// A constant block gives the same reading everywhere. So each bar row has equal halves, every wave
// and point value is one offset, and each ball has one radius. Bars start at x 19, with one row at
// top 16 or two at 8 and 23. The wave has 64 points two pixels apart from x 5, and the points
// picture has 128 points one pixel apart. Mono balls sit at x 68, stereo at 44 and 92, all on y
// 21.
TEST_P(ConstantBlocks, EveryPictureReadsTheBlock)
{
    const ConstantCase &c = GetParam();
    const tMeterBlock block = constantBlock(c.bits, c.left, c.right);
    const bool stereo = c.right.has_value();

    for (const bool segmented : {false, true}) {
        const tMeterBars bars = MeterBars(block, c.scale, W, H, segmented);
        EXPECT_EQ(bars.Segmented, segmented);
        EXPECT_EQ(bars.X0, 19);
        ASSERT_EQ(bars.Rows.size(), stereo ? 2u : 1u);
        EXPECT_EQ(bars.Rows[0].Top, stereo ? 8 : 16);
        EXPECT_EQ(bars.Rows[0].Levels, (std::array<int, 2>{c.levelL, c.levelL}));
        if (stereo) {
            EXPECT_EQ(bars.Rows[1].Top, 23);
            EXPECT_EQ(bars.Rows[1].Levels, (std::array<int, 2>{c.levelR, c.levelR}));
        }
    }

    const tMeterTrace wave = MeterWave(block, c.scale, W, H);
    EXPECT_EQ(wave.X0, 5);
    EXPECT_EQ(wave.Mid, 21);
    EXPECT_EQ(wave.Step, 2);
    EXPECT_EQ(wave.Left, std::vector<int>(64, c.offsetL));
    EXPECT_EQ(wave.Right, stereo ? std::vector<int>(64, c.offsetR) : std::vector<int>());

    const tMeterTrace points = MeterPoints(block, c.scale, W, H);
    EXPECT_EQ(points.X0, 5);
    EXPECT_EQ(points.Step, 1);
    EXPECT_EQ(points.Left, std::vector<int>(128, c.offsetL));
    EXPECT_EQ(points.Right, stereo ? std::vector<int>(128, c.offsetR) : std::vector<int>());

    for (const bool circles : {false, true}) {
        // Circles are unfilled with a 2-pixel pen, and balls are filled with a 1-pixel pen. The
        // left channel is yellow and the right aqua.
        const tMeterBalls balls = MeterBalls(block, c.scale, W, H, circles);
        EXPECT_EQ(balls.Filled, !circles);
        EXPECT_EQ(balls.PenWidth, circles ? 2 : 1);
        ASSERT_EQ(balls.Balls.size(), stereo ? 2u : 1u);
        const tMeterBall &l = balls.Balls[0];
        EXPECT_EQ(l.Colour, tMeterColour::Yellow);
        EXPECT_EQ(l.Radius, c.radiusL);
        EXPECT_EQ(l.Y, 21);
        if (stereo) {
            EXPECT_EQ(l.X, 44);
            EXPECT_EQ(balls.Balls[1].X, 92);
            EXPECT_EQ(balls.Balls[1].Y, 21);
            EXPECT_EQ(balls.Balls[1].Radius, c.radiusR);
            EXPECT_EQ(balls.Balls[1].Colour, tMeterColour::Aqua);
        } else {
            EXPECT_EQ(l.X, 68);
        }
    }
}

// A factor of 1 on both channels, so readings are not scaled by a volume.
const tMeterScale kFull{1.0, 1.0};

INSTANTIATE_TEST_SUITE_P(
    LevelMeter, ConstantBlocks,
    testing::Values(
        // 8-bit silence: unlit bars, traces on the middle line, radius 0.
        ConstantCase{"silence8", 8, 0, std::nullopt, kFull, 0, 0, 0, 0, 0, 0},
        // 16-bit full scale: all 100 columns, radius mid - 4 = 17.
        ConstantCase{"fullScale16", 16, -32768, std::nullopt, kFull, 100, 0, -17, 0, 17, 0},
        ConstantCase{"highest16", 16, 32767, std::nullopt, kFull, 100, 0, 17, 0, 17, 0},
        // Halves to even: 100 x 64 / 128 = 50, 17 x 64 / 128 = 8.5 -> 8.
        ConstantCase{"half8", 8, 64, std::nullopt, kFull, 50, 0, 8, 0, 8, 0},
        // 8-bit balls follow the positive side only: a block below the
        // middle has radius 0 (never negative), its bars are full.
        ConstantCase{"bottom8", 8, -128, std::nullopt, kFull, 100, 0, -17, 0, 0, 0},
        // 12.5 -> 12 and 37.5 -> 38; 2.125 -> 2, 6.375 -> 6.
        ConstantCase{"stereo8", 8, 16, 48, kFull, 12, 38, 2, 6, 2, 6},
        // 8.5 -> 8 and -8.5 -> -8; 16-bit balls follow the magnitude.
        ConstantCase{"stereo16", 16, 16384, -16384, kFull, 50, 50, 8, -8, 8, 8},
        // Scaled by the volume: each channel by its own factor.
        ConstantCase{"scaled16", 16, -32768, -32768, tMeterScale{0.5, 0.25}, 50, 25, -8, -4, 8, 4}),
    [](const testing::TestParamInfo<ConstantCase> &i) { return std::string(i.param.name); });

// ---- Bars ----

TEST(LevelMeterBars, EachHalfGivesItsOwnReading)
{
    // First half at +64, second half at -32 (8-bit mono).
    std::vector<int> values(4096, 64);
    // 8192 samples split into halves of 4096, so the first half reads 64 / 128 x 100 = 50 and the
    // second |-32| / 128 x 100 = 25. Each bar half takes the largest magnitude of its own half of
    // the block.
    values.insert(values.end(), 4096, -32);
    tMeterBlock b;
    b.Format = formatOf(8, false);
    b.Left = bytesOf(8, values);
    const tMeterBars bars = MeterBars(b, kFull, W, H, false);
    ASSERT_EQ(bars.Rows.size(), 1u);
    EXPECT_EQ(bars.Rows[0].Levels, (std::array<int, 2>{50, 25}));
}

TEST(LevelMeterBars, HalfVolumeLightsHalfTheColumns)
{
    // Right -1 takes the left reading, so both factors are 32767 / 65535, just under 0.5. A 32767
    // block then gives 100 x 0.49999 x 32767 / 32768, about 49.998, which rounds to 50.
    const tMeterScale s = MeterScaleOf(true, true, 32767, -1);
    const tMeterBars bars = MeterBars(constantBlock(16, 32767), s, W, H, false);
    EXPECT_EQ(bars.Rows[0].Levels[1], 50);
}

TEST(LevelMeterBars, ColumnAndSegmentColours)
{
    struct Case {
        int i, level;
        tMeterColour column;
    };
    // Columns 1..50 are lime, 51..75 yellow and 76..100 red. Each column is bright when its index
    // is at most the level, and the dark shade (green, olive, maroon) otherwise.
    for (const Case &c : {Case{1, 0, tMeterColour::Green}, Case{1, 1, tMeterColour::Lime},
                          Case{50, 50, tMeterColour::Lime}, Case{51, 50, tMeterColour::Olive},
                          Case{51, 51, tMeterColour::Yellow}, Case{75, 100, tMeterColour::Yellow},
                          Case{76, 75, tMeterColour::Maroon}, Case{76, 76, tMeterColour::Red},
                          Case{100, 100, tMeterColour::Red}, Case{100, 99, tMeterColour::Maroon}})
        EXPECT_EQ(MeterColumnColour(c.i, c.level), c.column) << c.i << " at " << c.level;

    // A segment is lit up to level div 4.
    for (const Case &c : {Case{1, 3, tMeterColour::Green}, Case{1, 4, tMeterColour::Lime},
                          Case{12, 51, tMeterColour::Lime}, Case{13, 51, tMeterColour::Olive},
                          Case{13, 52, tMeterColour::Yellow}, Case{19, 75, tMeterColour::Olive}, Case{19, 76, tMeterColour::Yellow},
                          Case{20, 80, tMeterColour::Red}, Case{25, 99, tMeterColour::Maroon},
                          Case{25, 100, tMeterColour::Red}})
        EXPECT_EQ(MeterSegmentColour(c.i, c.level), c.column) << c.i << " at " << c.level;
    // Segment i starts at x0 + (i - 1) x 4, so segment 25 starts at 19 + 96 = 115.
    EXPECT_EQ(MeterSegmentX(19, 1), 19);
    EXPECT_EQ(MeterSegmentX(19, 25), 115);
}

TEST(LevelMeterBars, MinusFullScaleIsFullInSixteenBits)
{
    // |-32768| is taken in int, not in a 16-bit word.
    std::vector<int> values(8192, 0);
    // Sample 10 lies in the first half and sample 5000 in the second, so both halves reach full
    // scale.
    values[10] = -32768;
    values[5000] = -32768;
    tMeterBlock b;
    b.Format = formatOf(16, false);
    b.Left = bytesOf(16, values);
    EXPECT_EQ(MeterBars(b, kFull, W, H, true).Rows[0].Levels, (std::array<int, 2>{100, 100}));
    EXPECT_EQ(MeterBalls(b, kFull, W, H, false).Balls[0].Radius, 17);
}

// ---- Wave and points ----

TEST(LevelMeterTrace, WaveCoversTheFirstQuarterWithSignedExtremes)
{
    // 8192 samples: 32 per wave point, 64 per point of the points picture.
    std::vector<int> values(8192, 0);
    values[5 * 32 + 3] = -100;  // wave point 6, points point 3
    values[7 * 32] = 50;        // wave point 8: +50 first ...
    values[7 * 32 + 1] = -50;   // ... then -50 as large: the first one stays
    values[2048] = 127;         // past the wave's quarter, point 33 of points
    values[8191] = -128;        // the last point of points
    tMeterBlock b;
    b.Format = formatOf(8, false);
    b.Left = bytesOf(8, values);

    const tMeterTrace wave = MeterWave(b, kFull, W, H);
    std::vector<int> expected(64, 0);
    expected[5] = -13;  // Round(17 x -100 / 128) = Round(-13.28)
    expected[7] = 7;    // Round(17 x 50 / 128) = Round(6.64)
    EXPECT_EQ(wave.Left, expected);
    EXPECT_TRUE(wave.Right.empty());

    const tMeterTrace points = MeterPoints(b, kFull, W, H);
    std::vector<int> pts(128, 0);
    pts[2] = -13;
    pts[3] = 7;
    // 127 x 17 / 128 = 16.87 rounds to 17. That sample is 2048 / 64 = point 32, past the 64 wave
    // points that cover only samples 0..2047.
    pts[32] = 17;   // Round(16.87)
    // -128 is the full negative scale in 8 bits, so its offset is the full -17.
    pts[127] = -17;
    EXPECT_EQ(points.Left, pts);
}

TEST(LevelMeterTrace, StereoSixteenBitTracesBothChannels)
{
    std::vector<int> left(8192, 0), right(8192, 0);
    // 16384 x 17 / 32768 = 8.5, which rounds half to even as 8.
    left[0] = 16384;     // 8.5 -> 8
    right[64] = -32768;  // wave point 3 (32 samples each), points point 2
    tMeterBlock b;
    b.Format = formatOf(16, true);
    b.Left = bytesOf(16, left);
    b.Right = bytesOf(16, right);
    b.HasRight = true;
    const tMeterTrace wave = MeterWave(b, kFull, W, H);
    EXPECT_EQ(wave.Left[0], 8);
    EXPECT_EQ(wave.Right[2], -17);
    EXPECT_EQ(MeterPoints(b, kFull, W, H).Right[1], -17);
}

TEST(LevelMeterTrace, ShortAndEmptyBlocksTakeAtLeastOneSamplePerPoint)
{
    // 10 samples: fewer than one per point; each point takes one sample and
    // the points past the block stay on the middle line.
    tMeterBlock b;
    b.Format = formatOf(8, false);
    // With fewer samples than points each point takes one sample. So 127 gives 17, -128 gives -17,
    // 64 gives 8.5 → 8, and the tenth, 32, gives 4.25 → 4.
    b.Left = bytesOf(8, {127, -128, 64, 0, 0, 0, 0, 0, 0, 32});
    const tMeterTrace points = MeterPoints(b, kFull, W, H);
    ASSERT_EQ(points.Left.size(), 128u);
    EXPECT_EQ(points.Left[0], 17);
    EXPECT_EQ(points.Left[1], -17);
    EXPECT_EQ(points.Left[2], 8);
    EXPECT_EQ(points.Left[9], 4);
    EXPECT_EQ(points.Left[10], 0);
    EXPECT_EQ(points.Left[127], 0);

    // An odd byte count in 16 bits reads only whole samples.
    tMeterBlock odd;
    odd.Format = formatOf(16, false);
    // 0x00, 0x80 is one sample of -32768, which gives -17. The lone 0x7F is no whole sample, so
    // the second wave point has nothing to read and stays 0.
    odd.Left = {0x00, 0x80, 0x7F};
    EXPECT_EQ(MeterWave(odd, kFull, W, H).Left[0], -17);
    EXPECT_EQ(MeterWave(odd, kFull, W, H).Left[1], 0);

    // Fields in order: format, left bytes, right bytes, HasRight. A stereo block with no bytes
    // gives zero readings on both channels.
    const tMeterBlock empty{formatOf(16, true), {}, {}, true};
    EXPECT_EQ(MeterWave(empty, kFull, W, H).Left, std::vector<int>(64, 0));
    EXPECT_EQ(MeterBars(empty, kFull, W, H, false).Rows[1].Levels, (std::array<int, 2>{0, 0}));
    EXPECT_EQ(MeterBalls(empty, kFull, W, H, true).Balls[1].Radius, 0);
}

// ---- Messages and the picture of each state ----

TEST(LevelMeterPicture, StateAndTypeChooseThePicture)
{
    // The state is checked before the type: no sound card first, then locked, then not running.
    // Those three messages set DropsPopup. A running recorder with type mtNoSoundCard shows the
    // same red text without dropping the popup. Types outside 0..7 draw nothing.
    struct Case {
        bool soundCard, locked, running;
        int type;
        tMeterPicture::Kind kind;
        const char *text;
        tMeterColour colour;
        bool dropsPopup;
    };
    const Case cases[] = {
        // Without a sound card the field says so, whatever the type stored
        // and the recorder's flags.
        {false, false, false, mtBarsContinuous, tMeterPicture::Text, "No sound card", tMeterColour::Red, true},
        {false, true, true, mtWave, tMeterPicture::Text, "No sound card", tMeterColour::Red, true},
        {false, false, true, mtInactive, tMeterPicture::Text, "No sound card", tMeterColour::Red, true},
        {true, true, true, mtBarsContinuous, tMeterPicture::Text, "MM system locked", tMeterColour::Red, true},
        {true, true, false, mtWave, tMeterPicture::Text, "MM system locked", tMeterColour::Red, true},
        {true, false, false, mtWave, tMeterPicture::Text, "Recorder not started", tMeterColour::Red, true},
        {true, false, true, mtInactive, tMeterPicture::Text, "Meter inactive", tMeterColour::Yellow, false},
        {true, false, true, mtNoSoundCard, tMeterPicture::Text, "No sound card", tMeterColour::Red, false},
        {true, false, true, mtBarsContinuous, tMeterPicture::Bars, "", tMeterColour::Yellow, false},
        {true, false, true, mtBarsSegmented, tMeterPicture::Bars, "", tMeterColour::Yellow, false},
        {true, false, true, mtWave, tMeterPicture::Wave, "", tMeterColour::Yellow, false},
        {true, false, true, mtPoints, tMeterPicture::Points, "", tMeterColour::Yellow, false},
        {true, false, true, mtBalls, tMeterPicture::Balls, "", tMeterColour::Yellow, false},
        {true, false, true, mtCircles, tMeterPicture::Balls, "", tMeterColour::Yellow, false},
        {true, false, true, 8, tMeterPicture::None, "", tMeterColour::Yellow, false},
        {true, false, true, -1, tMeterPicture::None, "", tMeterColour::Yellow, false},
    };
    const tMeterBlock block = constantBlock(8, 0);
    for (const Case &c : cases) {
        const tMeterPicture p = MeterPicture(c.soundCard, c.locked, c.running, c.type, block, kFull, W, H);
        // Names the type and sound-card flag of the case in any failure inside this loop.
        SCOPED_TRACE(c.type);
        SCOPED_TRACE(c.soundCard);
        EXPECT_EQ(p.What, c.kind);
        EXPECT_EQ(p.DropsPopup, c.dropsPopup);
        if (c.kind == tMeterPicture::Text) {
            EXPECT_EQ(p.Message.Text.toStdString(), c.text);
            EXPECT_EQ(p.Message.Colour, c.colour);
        }
    }
    // The type's variant travels into the chosen sub-picture: segmented bars, or unfilled circles.
    EXPECT_TRUE(MeterPicture(true, false, true, mtBarsSegmented, block, kFull, W, H).BarPicture.Segmented);
    EXPECT_FALSE(MeterPicture(true, false, true, mtCircles, block, kFull, W, H).BallPicture.Filled);
}

TEST(LevelMeterPicture, FrameAndMessagePlace)
{
    // The first of the five rectangles is the black inside, 1..136 by 1..40. The last reaches the
    // bottom row, H - 1 = 41.
    const std::vector<tMeterRect> frame = MeterFrame(W, H);
    ASSERT_EQ(frame.size(), 5u);
    EXPECT_EQ(frame[0].Colour, tMeterColour::Black);
    EXPECT_EQ((std::array<int, 4>{frame[0].Left, frame[0].Top, frame[0].Right, frame[0].Bottom}),
              (std::array<int, 4>{1, 1, 136, 40}));
    EXPECT_EQ(frame[1].Colour, tMeterColour::Gray);
    EXPECT_EQ(frame[3].Colour, tMeterColour::Silver);
    EXPECT_EQ(frame[4].Bottom, 41);

    int x = 0, y = 0;
    MeterTextOrigin(W, H, 101, 15, x, y);
    EXPECT_EQ(x, 18);  // (138 - 101) div 2
    EXPECT_EQ(y, 13);  // (42 - 15) div 2
    // A text wider than the field starts left of it (and is clipped).
    MeterTextOrigin(W, H, 141, 15, x, y);
    // (138 - 141) div 2 = -1.5 truncates toward zero to -1, not to -2.
    EXPECT_EQ(x, -1);
    const tMeterRect clip = MeterTextClip(W, H);
    // The clip stays inside the frame: 2..136 by 2..40.
    EXPECT_EQ((std::array<int, 4>{clip.Left, clip.Top, clip.Right, clip.Bottom}), (std::array<int, 4>{2, 2, 136, 40}));
}

TEST(LevelMeterPicture, ColoursAreTheClassicPalette)
{
    // Colours are packed as 0xRRGGBB.
    EXPECT_EQ(MeterColourRgb(tMeterColour::Lime), 0x00FF00u);
    EXPECT_EQ(MeterColourRgb(tMeterColour::Green), 0x008000u);
    EXPECT_EQ(MeterColourRgb(tMeterColour::Yellow), 0xFFFF00u);
    EXPECT_EQ(MeterColourRgb(tMeterColour::Olive), 0x808000u);
    EXPECT_EQ(MeterColourRgb(tMeterColour::Red), 0xFF0000u);
    EXPECT_EQ(MeterColourRgb(tMeterColour::Maroon), 0x800000u);
    EXPECT_EQ(MeterColourRgb(tMeterColour::Aqua), 0x00FFFFu);
    EXPECT_EQ(MeterColourRgb(tMeterColour::Gray), 0x808080u);
    EXPECT_EQ(MeterColourRgb(tMeterColour::Silver), 0xC0C0C0u);
    EXPECT_EQ(MeterColourRgb(tMeterColour::Black), 0x000000u);
}

// ---- Scale ----

TEST(LevelMeterScale, FactorsFromThePlaybackLine)
{
    struct Case {
        bool proportional, read;
        int left, right;
        double l, r;
    };
    // Factors are 1 on both sides unless proportional and read are both set. A read of -1 on the
    // left gives 1, and -1 on the right takes the left's factor. Other readings divide by 65535,
    // so 65535 is 1.0 and 0 is 0.0.
    for (const Case &c : {Case{false, true, 0, 0, 1.0, 1.0}, Case{true, false, 0, 0, 1.0, 1.0},
                          Case{true, true, -1, -1, 1.0, 1.0}, Case{true, true, 65535, 0, 1.0, 0.0},
                          Case{true, true, 32767, -1, 32767 / 65535.0, 32767 / 65535.0},
                          Case{true, true, 0, 65535, 0.0, 1.0}}) {
        const tMeterScale s = MeterScaleOf(c.proportional, c.read, c.left, c.right);
        EXPECT_DOUBLE_EQ(s.Left, c.l);
        EXPECT_DOUBLE_EQ(s.Right, c.r);
    }
}

// ---- Types ----

TEST(LevelMeterType, ClickCycleSkipsNoSoundCard)
{
    // The click order is 0, 1, 2, 3, 5, 6, 7 and back to 0. Type 4 (mtNoSoundCard) and anything
    // outside 0..7 go to 0.
    const std::pair<int, int> steps[] = {{0, 1}, {1, 2}, {2, 3}, {3, 5}, {5, 6}, {6, 7}, {7, 0},
                                         {4, 0}, {-1, 0}, {8, 0}, {100, 0}};
    for (const auto &[from, to] : steps)
        EXPECT_EQ(NextMeterType(from), to) << from;
    // The cycle never reaches 4.
    int t = 0;
    // 14 steps run the seven-type cycle twice.
    for (int i = 0; i < 14; ++i) {
        t = NextMeterType(t);
        EXPECT_NE(t, mtNoSoundCard);
    }
}

TEST(LevelMeterType, ChosenTypeStaysInRange)
{
    // Every type 0..7 is kept, 4 included; only values outside that range fall back to 0.
    for (int n = 0; n < 8; ++n)
        EXPECT_EQ(AcceptedMeterType(n), n);
    for (int n : {-1, -100, 8, 9, 1000})
        EXPECT_EQ(AcceptedMeterType(n), 0) << n;
}

}  // namespace
