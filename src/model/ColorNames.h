#pragma once
#include "model/DigitStyle.h"

#include <QColor>
#include <QString>
#include <cstdint>

// The two palettes of the front panel and the digit-style numbers, with the
// names the settings, the DDE items and the macro language use for them.
//
// Every function here is total: an index outside its table never reads past
// the table but gives the fall-back documented at the function (such values
// can only come from a hand-edited settings file).

// Index into the 16-colour palette, 0..15 (also the order of the colour grids).
using tColorIndex = std::uint8_t;
// Index into the LED palette, 0..7.
using tLedColorIndex = std::uint8_t;

constexpr int kColorCount = 16;
constexpr int kLedColorCount = 8;
constexpr int kDigitStyleCount = 4;

// Returned by ColorIndexFromName and DigitStyleFromName for text they do not
// know (255, read as a signed byte -1). Callers report "Unknown color".
constexpr std::uint8_t kUnknownName = 255;

// 16-colour indexes by name.
enum : tColorIndex {
    ciBlack = 0, ciMaroon = 1, ciGreen = 2, ciOlive = 3,
    ciNavy = 4, ciPurple = 5, ciTeal = 6, ciSilver = 7,
    ciGray = 8, ciRed = 9, ciLime = 10, ciYellow = 11,
    ciBlue = 12, ciFuchsia = 13, ciAqua = 14, ciWhite = 15,
};

// Settings-file digit-style numbers (not the order of TDigitStyle).
enum : std::uint8_t {
    dsnSeg16 = 0,
    dsnBulb = 1,
    dsnDot = 2,
    dsnSeg7 = 3,
};

// Screen colour of a 16-colour index. Above 15: black.
QColor ColorFromIndex(std::uint8_t Index);

// Sets Name to the upper-case name ("BLACK" .. "WHITE") of indexes 0..15;
// any other index leaves Name unchanged.
void ColorName(std::uint8_t Index, QString &Name);

// The 16-colour index named by Text: trimmed and upper-cased, either one of
// the sixteen names or an integer 0..15. Anything else gives kUnknownName.
std::uint8_t ColorIndexFromName(const QString &Text);

// Lit shade of an LED index (a bright 16-colour index). Above 7: WHITE, the
// shade of LED 0.
tColorIndex LedToColorIndex(std::uint8_t Led);

// Unlit shade of a lit shade: SILVER and WHITE give GRAY, RED MAROON, LIME
// GREEN, YELLOW OLIVE, BLUE NAVY, FUCHSIA PURPLE, AQUA TEAL. Any other input
// (not a lit shade, or above 15) gives GRAY.
tColorIndex DimColorIndex(std::uint8_t ColorIndex);

// Sets Name to the LED colour's name for 0..7; any other value leaves Name
// unchanged.
void LedColorName(std::uint8_t Led, QString &Name);

// The LED colour of any 16-colour index: a bright colour maps to its own LED,
// a dark colour to the LED that dims to it, BLACK to WHITE and GRAY to
// SILVER. Above 15: 0 (WHITE).
tLedColorIndex AnyColorToLedIndex(std::uint8_t ColorIndex);

// Screen colours of an LED index, lit and unlit. These two are how every LED,
// label and flag is coloured.
QColor LedLitColor(std::uint8_t Led);
QColor LedUnlitColor(std::uint8_t Led);

// Digit-style number of a name: trimmed and upper-cased, "SEG16" 0, "BULB" 1,
// "DOT" 2, "SEG7" 3; anything else kUnknownName.
std::uint8_t DigitStyleFromName(const QString &Text);

// Name of a digit-style number ("SEG16", "BULB", "DOT", "SEG7"), the digit
// cell style it selects and the segment width that goes with it (3, 7, 6, 4).
// A number above 3 is treated as the factory style 2 ("DOT"), which is what
// the panel then shows.
QString DigitStyleName(std::uint8_t Style);
TDigitStyle DigitStyleToDisplayStyle(std::uint8_t Style);
int DigitStyleSegWidth(std::uint8_t Style);
