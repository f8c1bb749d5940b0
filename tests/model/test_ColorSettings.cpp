/*
 * Checks the colour-settings table. Each row is reached through ColorSettingRow, and its Member
 * pointer-to-member lets a test read or write the matching tSettings field. The tests cover LED
 * factory values, agreement of every row's factory value with a default-constructed tSettings, and
 * that WriteSettings stores each field under its row's section and key. They also check that item,
 * keyword and key names are unique, pin the order rows are published at start, and convert values
 * to and from text per row.
 */
#include <gtest/gtest.h>

#include <QSet>
#include <QTemporaryDir>

#include "model/ColorSettings.h"
#include "model/Settings.h"
#include "platform/IniFile.h"

namespace {

// Shorthand that lets the cases below name a setting by its enum value.
const tColorSettingRow &row(tColorSetting s) { return ColorSettingRow(s); }

TEST(ColorSettings, FactoryLedSettingsAreStoredAsLedIndexes)
{
    // Each LED setting's factory colour, passed through AnyColorToLedIndex, gives the expected
    // LED, for example LED 6 (BLUE) for generic buttons.
    EXPECT_EQ(AnyColorToLedIndex(row(tColorSetting::ColorText).Factory), 0);
    EXPECT_EQ(AnyColorToLedIndex(row(tColorSetting::ColorFlag).Factory), 0);
    EXPECT_EQ(AnyColorToLedIndex(row(tColorSetting::ColorGenericButton).Factory), 6);
    EXPECT_EQ(AnyColorToLedIndex(row(tColorSetting::ColorFavAssButtonFM).Factory), 2);
    EXPECT_EQ(AnyColorToLedIndex(row(tColorSetting::ColorFavAssButtonAM).Factory), 7);
    EXPECT_EQ(AnyColorToLedIndex(row(tColorSetting::ColorFavNotAssButton).Factory), 0);
}

// The settings start on the factory values the pokes and the commands use.
TEST(ColorSettings, FactoryValueIsTheSettingsDefault)
{
    const tSettings defaults;
    for (const tColorSettingRow &r : kColorSettings)
        EXPECT_EQ(FactoryValue(r), defaults.*r.Member) << r.IniKey;
}

// Each row names the key its field is written under.
TEST(ColorSettings, FieldIsWrittenUnderTheRowsKey)
{
    // The temporary directory and the INI file in it are removed when the test ends.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    IniFile ini(dir.filePath(QStringLiteral("Kelvano.ini")));
    tSettings s;
    // Each row gets its own value, 101, 102 and so on. A field written under another row's key
    // would then read back as the wrong number.
    int value = 100;
    for (const tColorSettingRow &r : kColorSettings)
        s.*r.Member = static_cast<uint8_t>(++value);
    // Presets and programs are left empty; only the colour fields are read back.
    tPresetsP presets;
    tRadioProgs programs;
    ASSERT_TRUE(WriteSettings(ini, s, presets, programs, Edition::Full));
    for (const tColorSettingRow &r : kColorSettings)
        EXPECT_EQ(ini.readInteger(QLatin1String(r.IniSection), QLatin1String(r.IniKey), -1), s.*r.Member)
            << r.IniKey;
}

TEST(ColorSettings, NamesAreUnique)
{
    // A QSet drops repeats, so a size equal to kColorSettingCount means no name occurs twice in
    // its column.
    QSet<QString> items, keywords, keys;
    for (const tColorSettingRow &r : kColorSettings) {
        items << QLatin1String(r.DdeItem);
        keywords << QLatin1String(r.MacroKeyword);
        keys << QLatin1String(r.IniKey);
    }
    EXPECT_EQ(items.size(), kColorSettingCount);
    EXPECT_EQ(keywords.size(), kColorSettingCount);
    EXPECT_EQ(keys.size(), kColorSettingCount);
}

TEST(ColorSettings, StartOrderPublishesTheStyleThenTheDisplayThenTheScanner)
{
    QStringList items;
    for (const tColorSettingRow *r : ColorSettingsInStartOrder())
        items << QLatin1String(r->DdeItem);
    // The whole sequence is compared as one string, so any reordering fails with both orders
    // visible.
    EXPECT_EQ(items.join(QLatin1Char(' ')).toStdString(),
              "DspDigitsST DspDigitsFG DspDigitsBG DspPanel DspText DspFlags BtnGeneric BtnPresetFM BtnPresetAM "
              "BtnPresetNA ScnText ScnMono ScnStereo ScnPanel ScnAxis");
}

struct TextCase {
    tColorSetting setting;
    const char *text;
    int value;  // kUnknownName for none
};

TEST(ColorSettings, ValueFromTextInTheSettingsPalette)
{
    // Colour settings take palette names or numbers and reject style names. LED settings turn any
    // colour into its LED, for example MAROON to 2 (RED) and "8" (GRAY) to 1 (SILVER). The style
    // setting takes only style names.
    const TextCase cases[] = {
        {tColorSetting::Foreground, "lime", ciLime},
        {tColorSetting::Foreground, " 12 ", ciBlue},
        {tColorSetting::Foreground, "16", kUnknownName},
        {tColorSetting::Foreground, "DOT", kUnknownName},
        // An LED setting takes the LED colour of any colour.
        {tColorSetting::ColorText, "MAROON", 2},
        {tColorSetting::ColorText, "BLACK", 0},
        {tColorSetting::ColorFavAssButtonFM, "8", 1},
        {tColorSetting::ColorFlag, "PINK", kUnknownName},
        {tColorSetting::Style, "seg7", dsnSeg7},
        {tColorSetting::Style, "BULB", dsnBulb},
        {tColorSetting::Style, "2", kUnknownName},
        {tColorSetting::Style, "LIME", kUnknownName},
    };
    for (const TextCase &c : cases)
        EXPECT_EQ(ColorSettingFromText(row(c.setting), QLatin1String(c.text)), c.value) << c.text;
}

struct NameCase {
    tColorSetting setting;
    int value;
    bool published;
    const char *text;
};

TEST(ColorSettings, TextOfAValueAsTheItemShowsIt)
{
    // A false published flag means ColorSettingText must return false; the text is then not
    // checked. LED setting 8 and axis colour 16 are still published, as an empty text.
    const NameCase cases[] = {
        {tColorSetting::Background, ciTeal, true, "TEAL"},
        {tColorSetting::ScannerAxis, 16, true, ""},  // no such colour: an empty text
        {tColorSetting::ColorGenericButton, 6, true, "BLUE"},
        {tColorSetting::ColorText, 8, true, ""},     // no such LED colour
        {tColorSetting::Style, dsnSeg16, true, "SEG16"},
        {tColorSetting::Style, 4, false, ""},        // no such style: the item keeps its text
    };
    for (const NameCase &c : cases) {
        QString text = QStringLiteral("before");
        EXPECT_EQ(ColorSettingText(row(c.setting), static_cast<uint8_t>(c.value), text), c.published) << c.value;
        // The text is compared only when the value was published.
        if (c.published) {
            EXPECT_EQ(text.toStdString(), c.text) << c.value;
        }
    }
}

}  // namespace
