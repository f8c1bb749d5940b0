#pragma once
// The panel's colour and digit-style settings, one row each: the settings
// field and the key the settings file keeps it under, the DDE item that
// mirrors it, the macro command that sets it, the palette its values come
// from and its factory value. The macro commands, the pokes, the publishers
// and the list of DDE items all work from this table.
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>

#include "model/ColorNames.h"
#include "model/Settings.h"

// In the order of the DDE items (and of the rows below).
enum class tColorSetting : int {
    Style,
    Foreground,
    Background,
    ColorText,
    ColorFlag,
    ColorPanel,
    ColorGenericButton,
    ColorFavAssButtonFM,
    ColorFavAssButtonAM,
    ColorFavNotAssButton,
    ScannerStereo,
    ScannerMono,
    ScannerBackground,
    ScannerText,
    ScannerAxis,
};
constexpr int kColorSettingCount = 15;

// What a setting's value is: a 16-colour index; an LED index (a text names
// any of the sixteen colours, and the LED colour of it is stored); or a
// digit-style number.
enum tSettingPalette : std::uint8_t { palColors, palLed, palStyle };

// What a change of the setting redraws. The scanner's colours redraw
// nothing: they are stored and published each time, also when unchanged;
// the others are left alone when they do not change.
enum tSettingRedraw : std::uint8_t { rdDisplay, rdButtons, rdNothing };

struct tColorSettingRow {
    tColorSetting Setting;
    const char *IniSection;
    const char *IniKey;
    const char *DdeItem;
    const char *MacroKeyword;
    tSettingPalette Palette;
    // A 16-colour index for both colour palettes (an LED setting stores
    // the LED colour of it: FactoryValue), the style number for the style.
    std::uint8_t Factory;
    std::uint8_t tSettings::*Member;
    tSettingRedraw Redraw;
    // The macro command without argument sets the factory value, also when
    // it is set already; otherwise the command requires an argument.
    bool FactoryWithoutArgument;
    // The place among the items published at start-up.
    int StartOrder;
};

inline constexpr std::array<tColorSettingRow, kColorSettingCount> kColorSettings{{
    {tColorSetting::Style, "Configuration", "Style", "DspDigitsST", "DSPDIGITSST",
     palStyle, dsnDot, &tSettings::Style, rdDisplay, true, 0},
    {tColorSetting::Foreground, "Configuration", "Foreground", "DspDigitsFG", "DSPDIGITSFG",
     palColors, ciLime, &tSettings::Foreground, rdDisplay, false, 1},
    {tColorSetting::Background, "Configuration", "Background", "DspDigitsBG", "DSPDIGITSBG",
     palColors, ciBlack, &tSettings::Background, rdDisplay, false, 2},
    {tColorSetting::ColorText, "Configuration", "ColorText", "DspText", "DSPTEXT",
     palLed, ciWhite, &tSettings::ColorText, rdDisplay, false, 4},
    {tColorSetting::ColorFlag, "Configuration", "ColorFlag", "DspFlags", "DSPFLAGS",
     palLed, ciWhite, &tSettings::ColorFlag, rdDisplay, false, 5},
    {tColorSetting::ColorPanel, "Configuration", "ColorPanel", "DspPanel", "DSPPANEL",
     palColors, ciBlack, &tSettings::ColorPanel, rdDisplay, false, 3},
    {tColorSetting::ColorGenericButton, "Configuration", "ColorGenericButton", "BtnGeneric", "BTNGENERIC",
     palLed, ciBlue, &tSettings::ColorGenericButton, rdButtons, false, 6},
    {tColorSetting::ColorFavAssButtonFM, "Configuration", "ColorFavAssButtonFM", "BtnPresetFM", "BTNPRESETFM",
     palLed, ciRed, &tSettings::ColorFavAssButtonFM, rdButtons, false, 7},
    {tColorSetting::ColorFavAssButtonAM, "Configuration", "ColorFavAssButtonAM", "BtnPresetAM", "BTNPRESETAM",
     palLed, ciFuchsia, &tSettings::ColorFavAssButtonAM, rdButtons, false, 8},
    {tColorSetting::ColorFavNotAssButton, "Configuration", "ColorFavNotAssButton", "BtnPresetNA", "BTNPRESETNA",
     palLed, ciBlack, &tSettings::ColorFavNotAssButton, rdButtons, false, 9},
    {tColorSetting::ScannerStereo, "Scanner", "ScannerStereo", "ScnStereo", "SCNSTEREO",
     palColors, ciFuchsia, &tSettings::ScannerStereo, rdNothing, false, 12},
    {tColorSetting::ScannerMono, "Scanner", "ScannerMono", "ScnMono", "SCNMONO",
     palColors, ciYellow, &tSettings::ScannerMono, rdNothing, false, 11},
    {tColorSetting::ScannerBackground, "Scanner", "ScannerBackground", "ScnPanel", "SCNPANEL",
     palColors, ciBlack, &tSettings::ScannerBackground, rdNothing, false, 13},
    {tColorSetting::ScannerText, "Scanner", "ScannerText", "ScnText", "SCNTEXT",
     palColors, ciWhite, &tSettings::ScannerText, rdNothing, false, 10},
    {tColorSetting::ScannerAxis, "Scanner", "ScannerAxis", "ScnAxis", "SCNAXIS",
     palColors, ciWhite, &tSettings::ScannerAxis, rdNothing, false, 14},
}};

// The row of a setting.
constexpr const tColorSettingRow &ColorSettingRow(tColorSetting Setting)
{
    return kColorSettings[static_cast<std::size_t>(Setting)];
}

// The rows in the order the start-up publishes their items.
std::array<const tColorSettingRow *, kColorSettingCount> ColorSettingsInStartOrder();

// The value the setting stores for its factory value.
std::uint8_t FactoryValue(const tColorSettingRow &Row);

// The value a text names in the setting's palette: a colour's name or number
// 0..15 (an LED setting takes the LED colour of it) or a digit style's name;
// trimmed, in any case. kUnknownName when it names none.
std::uint8_t ColorSettingFromText(const tColorSettingRow &Row, const QString &Text);

// The text of a value as the DDE item shows it ("LIME", "WHITE", "DOT").
// A colour number outside its palette has no name and gives an empty text; a
// style number above 3 gives false, and the item keeps the text it has.
bool ColorSettingText(const tColorSettingRow &Row, std::uint8_t Value, QString &Text);
