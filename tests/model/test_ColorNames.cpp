/*
 * Checks the palette, LED and digit-style helpers against fixed tables. The 16 palette colours are
 * checked by index, upper-case name and RGB value, and the eight LED colours by their lit and
 * unlit shades. The four digit styles are checked by display style and segment width.
 * Parameterised suites run one table row per test, and plain loops walk every out-of-range byte up
 * to 255 to pin each function's fallback. Output strings start as a sentinel text, so a test can
 * see whether ColorName or LedColorName wrote to them or left them alone.
 */
#include "model/ColorNames.h"

#include <gtest/gtest.h>

#include <QString>

namespace {

// One palette entry. The name must be upper case because the test derives the lower-case and
// mixed-case spellings from it.
struct PaletteCase {
    int index;
    const char *name;
    int red, green, blue;
};

// Indices run 0 to 15 with no gaps. Every byte from kColorCount upward is covered separately by
// OutOfRangeColourIndexes.
const PaletteCase kPaletteCases[] = {
    {0, "BLACK", 0, 0, 0},         {1, "MAROON", 128, 0, 0},
    {2, "GREEN", 0, 128, 0},       {3, "OLIVE", 128, 128, 0},
    {4, "NAVY", 0, 0, 128},        {5, "PURPLE", 128, 0, 128},
    {6, "TEAL", 0, 128, 128},      {7, "SILVER", 192, 192, 192},
    {8, "GRAY", 128, 128, 128},    {9, "RED", 255, 0, 0},
    {10, "LIME", 0, 255, 0},       {11, "YELLOW", 255, 255, 0},
    {12, "BLUE", 0, 0, 255},       {13, "FUCHSIA", 255, 0, 255},
    {14, "AQUA", 0, 255, 255},     {15, "WHITE", 255, 255, 255},
};

class PaletteTest : public ::testing::TestWithParam<PaletteCase> {};

TEST_P(PaletteTest, ColourNameAndLookups)
{
    const PaletteCase &c = GetParam();
    // The helpers take a byte index, so the int from the table is narrowed here.
    const auto index = static_cast<std::uint8_t>(c.index);
    EXPECT_EQ(ColorFromIndex(index), QColor(c.red, c.green, c.blue));

    // Starting from a sentinel proves that ColorName replaced the text and did not merely leave a
    // matching value in place.
    QString name = "unchanged";
    ColorName(index, name);
    EXPECT_EQ(name, QString(c.name));

    const QString upper = QString(c.name);
    const QString lower = upper.toLower();
    // Only the first letter stays capital, for example "MAROON" becomes "M" + "aroon" = "Maroon".
    // This shows the lookup ignores case in any mix.
    const QString mixed = upper.left(1) + lower.mid(1);
    EXPECT_EQ(ColorIndexFromName(upper), c.index);
    EXPECT_EQ(ColorIndexFromName(lower), c.index);
    EXPECT_EQ(ColorIndexFromName(mixed), c.index);
    // Surrounding spaces and a tab must be trimmed before the name is matched.
    EXPECT_EQ(ColorIndexFromName("  " + mixed + "\t "), c.index);
    // Plain decimal text is also accepted, for example "9" gives 9. Spaces around the number are
    // tolerated as well.
    EXPECT_EQ(ColorIndexFromName(QString::number(c.index)), c.index);
    EXPECT_EQ(ColorIndexFromName(" " + QString::number(c.index) + " "), c.index);
}

INSTANTIATE_TEST_SUITE_P(All, PaletteTest, ::testing::ValuesIn(kPaletteCases));

// A text paired with the index it should give; 255 marks text that names no colour.
struct NameCase {
    const char *text;
    int expected;
};

// Leading "+" and zeros are accepted ("+5" and "05" give 5, "-0" gives 0). These give 255:
// out-of-range numbers ("16", "-1", "255"), hex forms, inner spaces, fractions, the overflowing
// "99999999999", partial or extended names ("L", "BLACKX") and names outside the palette ("GREY").
const NameCase kColorTexts[] = {
    {" lime ", 10}, {"Lime", 10}, {"10", 10}, {"+5", 5}, {"05", 5}, {"0", 0},
    {"16", 255},    {"-1", 255},  {"255", 255}, {"GREY", 255}, {"", 255}, {"   ", 255},
    {"1 0", 255},   {"LIME GREEN", 255}, {"0x0A", 255}, {"$0A", 255}, {"10.0", 255},
    {"99999999999", 255}, {"-0", 0}, {"BLACKX", 255}, {"L", 255},
};

class ColorIndexFromNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(ColorIndexFromNameTest, GivesIndexOrUnknown)
{
    // The text is streamed on failure so the failing row can be identified.
    EXPECT_EQ(ColorIndexFromName(QString(GetParam().text)), GetParam().expected)
        << "text \"" << GetParam().text << "\"";
}

INSTANTIATE_TEST_SUITE_P(Texts, ColorIndexFromNameTest, ::testing::ValuesIn(kColorTexts));

TEST(ColorNames, OutOfRangeColourIndexes)
{
    // The counter is an int, not a byte: a uint8_t counter could never exceed 255, so the loop
    // would not end.
    for (int i = kColorCount; i <= 255; ++i) {
        const auto index = static_cast<std::uint8_t>(i);
        // The name must stay "kept". For an unknown index the colour is black, the LED index is 0
        // and the dim shade is gray.
        QString name = "kept";
        ColorName(index, name);
        EXPECT_EQ(name, QString("kept")) << i;
        EXPECT_EQ(ColorFromIndex(index), QColor(0, 0, 0)) << i;
        EXPECT_EQ(AnyColorToLedIndex(index), 0) << i;
        EXPECT_EQ(DimColorIndex(index), ciGray) << i;
    }
}

// One LED colour: its LED index, its name, and the palette indices of its lit and unlit shades.
struct LedCase {
    int led;
    const char *name;
    int lit;
    int unlit;
};

// For example, the RED LED lights as palette 9 (RED) and dims to 1 (MAROON). WHITE and SILVER both
// dim to 8 (GRAY).
const LedCase kLedCases[] = {
    {0, "WHITE", 15, 8},  {1, "SILVER", 7, 8}, {2, "RED", 9, 1},   {3, "YELLOW", 11, 3},
    {4, "LIME", 10, 2},   {5, "AQUA", 14, 6},  {6, "BLUE", 12, 4}, {7, "FUCHSIA", 13, 5},
};

class LedTest : public ::testing::TestWithParam<LedCase> {};

TEST_P(LedTest, NameAndShades)
{
    const LedCase &c = GetParam();
    const auto led = static_cast<std::uint8_t>(c.led);
    QString name = "unchanged";
    LedColorName(led, name);
    EXPECT_EQ(name, QString(c.name));
    EXPECT_EQ(LedToColorIndex(led), c.lit);
    // The unlit shade is reached through DimColorIndex of the lit index. LedUnlitColor must
    // therefore agree with that two-step path.
    EXPECT_EQ(DimColorIndex(LedToColorIndex(led)), c.unlit);
    EXPECT_EQ(LedLitColor(led), ColorFromIndex(static_cast<std::uint8_t>(c.lit)));
    EXPECT_EQ(LedUnlitColor(led), ColorFromIndex(static_cast<std::uint8_t>(c.unlit)));
    // The LED's name is the name of its lit shade, and the lit shade maps back.
    QString litName;
    ColorName(LedToColorIndex(led), litName);
    EXPECT_EQ(litName, name);
    // Converting the lit shade back with AnyColorToLedIndex must return the same LED, closing the
    // round trip.
    EXPECT_EQ(AnyColorToLedIndex(LedToColorIndex(led)), c.led);
}

INSTANTIATE_TEST_SUITE_P(All, LedTest, ::testing::ValuesIn(kLedCases));

TEST(ColorNames, OutOfRangeLedIndexes)
{
    // For an unknown LED, the name is untouched, the lit index is white, the lit colour is white
    // (255) and the unlit colour is gray (128).
    for (int i = kLedColorCount; i <= 255; ++i) {
        const auto led = static_cast<std::uint8_t>(i);
        QString name = "kept";
        LedColorName(led, name);
        EXPECT_EQ(name, QString("kept")) << i;
        EXPECT_EQ(LedToColorIndex(led), ciWhite) << i;
        EXPECT_EQ(LedLitColor(led), QColor(255, 255, 255)) << i;
        EXPECT_EQ(LedUnlitColor(led), QColor(128, 128, 128)) << i;
    }
}

TEST(ColorNames, DimOfColoursThatAreNoLitShade)
{
    // Palette indices 0 to 6 and 8 are no LED's lit shade, so each dims to gray. Index 7 (SILVER)
    // is omitted because it is the SILVER LED's lit shade.
    for (int dark : {0, 1, 2, 3, 4, 5, 6, 8})
        EXPECT_EQ(DimColorIndex(static_cast<std::uint8_t>(dark)), ciGray) << dark;
}

TEST(ColorNames, AnyColorToLedIndexMapsEveryColour)
{
    // Expected LED per palette index. For example 1 (MAROON) gives LED 2 (RED), 8 (GRAY) gives LED
    // 1 (SILVER), and 0 (BLACK) gives LED 0 (WHITE).
    const int expected[kColorCount] = {0, 2, 4, 3, 6, 7, 5, 1, 1, 2, 4, 3, 6, 7, 5, 0};
    for (int i = 0; i < kColorCount; ++i)
        EXPECT_EQ(AnyColorToLedIndex(static_cast<std::uint8_t>(i)), expected[i]) << i;

    // A dark colour becomes the LED colour that dims to it.
    for (int dark : {1, 2, 3, 4, 5, 6, 8}) {
        const auto led = AnyColorToLedIndex(static_cast<std::uint8_t>(dark));
        EXPECT_EQ(DimColorIndex(LedToColorIndex(led)), dark) << dark;
    }
    // An LED colour set from BLACK lights white and dims gray.
    EXPECT_EQ(LedLitColor(AnyColorToLedIndex(ciBlack)), QColor(255, 255, 255));
    EXPECT_EQ(LedUnlitColor(AnyColorToLedIndex(ciBlack)), QColor(128, 128, 128));
    // WHITE and SILVER LEDs dim to the same GRAY.
    EXPECT_EQ(LedUnlitColor(0), LedUnlitColor(1));
}

// One digit style: its stored number, its name, the display style it maps to and its segment
// width.
struct StyleCase {
    int number;
    const char *name;
    TDigitStyle style;
    int segWidth;
};

const StyleCase kStyleCases[] = {
    {0, "SEG16", ds16Seg, 3},
    {1, "BULB", ds5x7Bulb, 7},
    {2, "DOT", ds5x7Dot, 6},
    {3, "SEG7", ds7Seg, 4},
};

class DigitStyleTest : public ::testing::TestWithParam<StyleCase> {};

TEST_P(DigitStyleTest, NumberNameStyleAndWidth)
{
    const StyleCase &c = GetParam();
    const auto number = static_cast<std::uint8_t>(c.number);
    EXPECT_EQ(DigitStyleName(number), QString(c.name));
    EXPECT_EQ(DigitStyleToDisplayStyle(number), c.style);
    EXPECT_EQ(DigitStyleSegWidth(number), c.segWidth);
    // The lookup returns the style number, not the display style. Case and surrounding spaces are
    // ignored.
    EXPECT_EQ(DigitStyleFromName(c.name), c.number);
    EXPECT_EQ(DigitStyleFromName(QString(c.name).toLower()), c.number);
    EXPECT_EQ(DigitStyleFromName(" " + QString(c.name) + "  "), c.number);
}

INSTANTIATE_TEST_SUITE_P(All, DigitStyleTest, ::testing::ValuesIn(kStyleCases));

// Styles are found by name only: "0" and "2" give 255, as do inner spaces ("SEG 7"), prefixes
// ("SEG") and extended names ("DOTS").
const NameCase kStyleTexts[] = {
    {"BULB", 1}, {" seg7", 3}, {"Seg16", 0}, {"dot ", 2},
    {"SEG 7", 255}, {"SEG", 255}, {"", 255}, {"0", 255}, {"2", 255}, {"DOTS", 255},
};

class DigitStyleFromNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(DigitStyleFromNameTest, GivesNumberOrUnknown)
{
    EXPECT_EQ(DigitStyleFromName(QString(GetParam().text)), GetParam().expected)
        << "text \"" << GetParam().text << "\"";
}

INSTANTIATE_TEST_SUITE_P(Texts, DigitStyleFromNameTest, ::testing::ValuesIn(kStyleTexts));

TEST(ColorNames, OutOfRangeDigitStyleIsTheFactoryStyle)
{
    // Every unknown number falls back to the DOT style, giving the same name, display style and
    // width 6 as style number 2.
    for (int i = kDigitStyleCount; i <= 255; ++i) {
        const auto n = static_cast<std::uint8_t>(i);
        EXPECT_EQ(DigitStyleName(n), QString("DOT")) << i;
        EXPECT_EQ(DigitStyleToDisplayStyle(n), ds5x7Dot) << i;
        EXPECT_EQ(DigitStyleSegWidth(n), 6) << i;
    }
}

}  // namespace
