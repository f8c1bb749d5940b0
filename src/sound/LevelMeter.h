#pragma once
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sound/WaveFormat.h"

// The level meter's pictures as plain numbers: what the meter field shows
// for the last block the recorder delivered, in the field's pixel
// coordinates (x to the right, y down, (0, 0) the top-left corner). The
// widget that draws them lives with the controls; everything that can be
// checked without a screen is here.

// The meter types ([Meter] MeterType). 4 is the "no sound card" type: no
// popup item and no click reaches it. A machine without a sound card shows
// that message without the type being stored (MeterPicture).
enum tMeterType : int {
    mtInactive = 0,
    mtBarsContinuous = 1,
    mtBarsSegmented = 2,
    mtWave = 3,
    mtNoSoundCard = 4,
    mtPoints = 5,
    mtBalls = 6,
    mtCircles = 7,
};

// The type a click on the field moves to: 0 -> 1 -> 2 -> 3 -> 5 -> 6 -> 7 -> 0;
// any other type (4, negative, 8 and up) goes to 0.
int NextMeterType(int Type);
// The type kept when a type is chosen: n for 0..7, 0 for anything else (a
// negative number from the settings file included).
int AcceptedMeterType(int n);

// The colours the meter draws with (the classic palette's names).
enum class tMeterColour { Black, Lime, Green, Yellow, Olive, Red, Maroon, Aqua, Gray, Silver };
// Its 0xRRGGBB value.
uint32_t MeterColourRgb(tMeterColour Colour);

// The last block, as the meter keeps it: the left (or only) channel's bytes
// and, when the recording splits its channels, the right channel's bytes of
// the same length.
struct tMeterBlock {
    tWaveFormat Format;
    std::vector<uint8_t> Left;
    std::vector<uint8_t> Right;
    bool HasRight = false;

    // Bytes of one channel's block.
    std::size_t Size() const { return Left.size(); }
    bool Stereo() const { return HasRight; }
};

// The volume factors the picture is scaled by (1.0: full height).
struct tMeterScale {
    double Left = 1.0;
    double Right = 1.0;
};
// The factors from one read of the playback line: Read false (or a line
// without a volume, Left -1) gives 1.0 for both; else Left / 65535 and
// Right / 65535, the right one the left one's when the line has no right
// value (Right -1). Proportional false gives 1.0 for both.
tMeterScale MeterScaleOf(bool Proportional, bool Read, int Left, int Right);

// Samples: 8-bit bytes count from 128 (full scale 128), 16-bit words are
// signed (full scale 32768).
int MeterFullScale(const tWaveFormat &Format);
// Samples in Bytes bytes of one channel.
std::size_t MeterSampleCount(const tWaveFormat &Format, std::size_t Bytes);
// Sample i of one channel's bytes (i below MeterSampleCount).
int MeterSample(const tWaveFormat &Format, const uint8_t *Data, std::size_t i);

// The field's frame: the inside filled black, a gray edge at the top and
// left, a silver one at the right and bottom.
struct tMeterRect {
    int Left, Top, Right, Bottom;  // inclusive
    tMeterColour Colour;
};
std::vector<tMeterRect> MeterFrame(int W, int H);

// A one-line message, centred once its size in the meter's font is known.
struct tMeterText {
    QString Text;
    tMeterColour Colour = tMeterColour::Yellow;
};
// Its top-left corner for a text of TextWidth x TextHeight pixels; it is
// clipped to MeterTextClip.
void MeterTextOrigin(int W, int H, int TextWidth, int TextHeight, int &X, int &Y);
tMeterRect MeterTextClip(int W, int H);

// Bars: one row (mono) or two (left, then right), each 10 pixels high and 100
// columns wide from X0. The block is read in two halves; each half gives a
// reading per row, drawn one after the other, so the second one is what
// stays on the field.
struct tMeterBarRow {
    int Top = 0;
    std::array<int, 2> Levels{};  // 0..100 for the first and second half
};
struct tMeterBars {
    bool Segmented = false;
    int X0 = 0;
    std::vector<tMeterBarRow> Rows;
};
tMeterBars MeterBars(const tMeterBlock &Block, tMeterScale Scale, int W, int H, bool Segmented);
// The colour of column i (1..100) of a continuous bar at Level.
tMeterColour MeterColumnColour(int i, int Level);
// The colour of segment i (1..25) of a segmented bar at Level (lit when
// i <= Level div 4).
tMeterColour MeterSegmentColour(int i, int Level);
// The three columns of segment i: X0 + 4 (i - 1) .. + 2.
int MeterSegmentX(int X0, int i);

// Wave and points: per channel the offsets from the middle line (positive
// draws below it); point i sits at (X0 + Step (i - 1), Mid + Offsets[i - 1]).
// The wave joins its 64 points, the points picture sets 128 single pixels.
struct tMeterTrace {
    int X0 = 0;
    int Mid = 0;
    int Step = 1;
    std::vector<int> Left;
    std::vector<int> Right;  // empty without a right channel
};
tMeterTrace MeterWave(const tMeterBlock &Block, tMeterScale Scale, int W, int H);
tMeterTrace MeterPoints(const tMeterBlock &Block, tMeterScale Scale, int W, int H);

// Balls and circles: a circle per channel around its centre.
struct tMeterBall {
    int X = 0;
    int Y = 0;
    int Radius = 0;
    tMeterColour Colour = tMeterColour::Yellow;
};
struct tMeterBalls {
    bool Filled = true;  // balls; circles are outlined with a black inside
    int PenWidth = 1;
    std::vector<tMeterBall> Balls;  // left (or mono), then right
};
tMeterBalls MeterBalls(const tMeterBlock &Block, tMeterScale Scale, int W, int H, bool Circles);

// What the field shows: a message, one of the six pictures, or nothing but
// the frame (a type the meter does not know).
struct tMeterPicture {
    enum Kind { None, Text, Bars, Wave, Points, Balls } What = None;
    tMeterText Message;
    tMeterBars BarPicture;
    tMeterTrace Trace;
    tMeterBalls BallPicture;
    // The message says the recorder cannot feed the meter: the field drops
    // its popup menu.
    bool DropsPopup = false;
};
// The picture for the sound card, the recorder's state, the meter type and
// the last block. Without a sound card (no wave device) the field says so,
// whatever type is stored and whatever the recorder's flags are.
tMeterPicture MeterPicture(bool SoundCard, bool RecorderLocked, bool RecorderRunning, int Type,
                           const tMeterBlock &Block, tMeterScale Scale, int W, int H);
