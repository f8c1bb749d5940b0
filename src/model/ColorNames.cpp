#include "model/ColorNames.h"

#include "model/TextHelpers.h"

#include <array>

namespace {

struct PaletteEntry {
    const char *name;
    int red, green, blue;
};

// In the order of the colour grids: SILVER comes before GRAY.
constexpr std::array<PaletteEntry, kColorCount> kPalette = {{
    {"BLACK", 0, 0, 0},
    {"MAROON", 128, 0, 0},
    {"GREEN", 0, 128, 0},
    {"OLIVE", 128, 128, 0},
    {"NAVY", 0, 0, 128},
    {"PURPLE", 128, 0, 128},
    {"TEAL", 0, 128, 128},
    {"SILVER", 192, 192, 192},
    {"GRAY", 128, 128, 128},
    {"RED", 255, 0, 0},
    {"LIME", 0, 255, 0},
    {"YELLOW", 255, 255, 0},
    {"BLUE", 0, 0, 255},
    {"FUCHSIA", 255, 0, 255},
    {"AQUA", 0, 255, 255},
    {"WHITE", 255, 255, 255},
}};

struct LedEntry {
    const char *name;
    tColorIndex lit;
    tColorIndex unlit;
};

constexpr std::array<LedEntry, kLedColorCount> kLeds = {{
    {"WHITE", ciWhite, ciGray},
    {"SILVER", ciSilver, ciGray},
    {"RED", ciRed, ciMaroon},
    {"YELLOW", ciYellow, ciOlive},
    {"LIME", ciLime, ciGreen},
    {"AQUA", ciAqua, ciTeal},
    {"BLUE", ciBlue, ciNavy},
    {"FUCHSIA", ciFuchsia, ciPurple},
}};

// The LED colour of each 16-colour index.
constexpr std::array<tLedColorIndex, kColorCount> kAnyToLed = {{
    0,  // BLACK   -> WHITE
    2,  // MAROON  -> RED
    4,  // GREEN   -> LIME
    3,  // OLIVE   -> YELLOW
    6,  // NAVY    -> BLUE
    7,  // PURPLE  -> FUCHSIA
    5,  // TEAL    -> AQUA
    1,  // SILVER  -> SILVER
    1,  // GRAY    -> SILVER
    2,  // RED
    4,  // LIME
    3,  // YELLOW
    6,  // BLUE
    7,  // FUCHSIA
    5,  // AQUA
    0,  // WHITE
}};

struct DigitStyleEntry {
    const char *name;
    TDigitStyle style;
    int segWidth;
};

constexpr std::array<DigitStyleEntry, kDigitStyleCount> kDigitStyles = {{
    {"SEG16", ds16Seg, 3},
    {"BULB", ds5x7Bulb, 7},
    {"DOT", ds5x7Dot, 6},
    {"SEG7", ds7Seg, 4},
}};

// Out-of-range style numbers read as the factory style, DOT.
const DigitStyleEntry &digitStyleEntry(std::uint8_t style)
{
    return kDigitStyles[style < kDigitStyleCount ? style : std::uint8_t{dsnDot}];
}

}  // namespace

QColor ColorFromIndex(std::uint8_t Index)
{
    if (Index >= kColorCount)
        return QColor(0, 0, 0);  // no such colour: black
    const PaletteEntry &e = kPalette[Index];
    return QColor(e.red, e.green, e.blue);
}

void ColorName(std::uint8_t Index, QString &Name)
{
    if (Index < kColorCount)
        Name = QString::fromLatin1(kPalette[Index].name);
}

std::uint8_t ColorIndexFromName(const QString &Text)
{
    const QString text = Text.trimmed().toUpper();
    int number = -1;
    const bool hasNumber = TextToInteger(text, &number);
    for (int i = 0; i < kColorCount; ++i) {
        if (text == QLatin1String(kPalette[i].name) || (hasNumber && number == i))
            return static_cast<std::uint8_t>(i);
    }
    return kUnknownName;
}

tColorIndex LedToColorIndex(std::uint8_t Led)
{
    // No such LED: the shade of LED 0 (WHITE).
    return kLeds[Led < kLedColorCount ? Led : 0].lit;
}

tColorIndex DimColorIndex(std::uint8_t ColorIndex)
{
    for (const LedEntry &led : kLeds) {
        if (led.lit == ColorIndex)
            return led.unlit;
    }
    return ciGray;  // not a lit shade
}

void LedColorName(std::uint8_t Led, QString &Name)
{
    if (Led < kLedColorCount)
        Name = QString::fromLatin1(kLeds[Led].name);
}

tLedColorIndex AnyColorToLedIndex(std::uint8_t ColorIndex)
{
    // No such colour: LED 0 (WHITE), as BLACK gives.
    return ColorIndex < kColorCount ? kAnyToLed[ColorIndex] : 0;
}

QColor LedLitColor(std::uint8_t Led)
{
    return ColorFromIndex(LedToColorIndex(Led));
}

QColor LedUnlitColor(std::uint8_t Led)
{
    return ColorFromIndex(DimColorIndex(LedToColorIndex(Led)));
}

std::uint8_t DigitStyleFromName(const QString &Text)
{
    const QString text = Text.trimmed().toUpper();
    for (int i = 0; i < kDigitStyleCount; ++i) {
        if (text == QLatin1String(kDigitStyles[i].name))
            return static_cast<std::uint8_t>(i);
    }
    return kUnknownName;
}

QString DigitStyleName(std::uint8_t Style)
{
    return QString::fromLatin1(digitStyleEntry(Style).name);
}

TDigitStyle DigitStyleToDisplayStyle(std::uint8_t Style)
{
    return digitStyleEntry(Style).style;
}

int DigitStyleSegWidth(std::uint8_t Style)
{
    return digitStyleEntry(Style).segWidth;
}
