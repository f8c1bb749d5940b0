/*
 * Tests the preset helpers: how preset numbers 1..100 map onto a ten-by-ten grid of buttons and
 * two-digit labels, how names are trimmed and cut to 40 characters, how a single preset is stored
 * and cleared, and how a whole table is emptied onto the card's first band. Most tests walk a
 * table of expected values and also check each mapping in reverse, so a change to any helper shows
 * up as a broken round trip.
 */
#include <gtest/gtest.h>

#include "model/Presets.h"
#include "model/TextHelpers.h"

TEST(Presets, RowColumnAndTwoDigitNumber)
{
    // Rows hold ten presets each, so 20 is the last button of row 2 and 21 opens row 3; 55 sits at
    // row 6, column 5. The label keeps only the last two digits, so 100 shows as "00".
    const struct {
        int n, row, column;
        const char *digits;
    } table[] = {{1, 1, 1, "01"},   {9, 1, 9, "09"},    {10, 1, 10, "10"}, {11, 2, 1, "11"},
                 {20, 2, 10, "20"}, {21, 3, 1, "21"},   {55, 6, 5, "55"},  {90, 9, 10, "90"},
                 {91, 10, 1, "91"}, {99, 10, 9, "99"},  {100, 10, 10, "00"}};
    for (const auto &t : table) {
        EXPECT_EQ(PresetRowOf(t.n), t.row) << t.n;
        EXPECT_EQ(PresetColumnOf(t.n), t.column) << t.n;
        EXPECT_EQ(PresetOfButton(t.row, t.column), t.n) << t.n;
        EXPECT_EQ(TwoDigits(t.n), t.digits) << t.n;
    }
    // No current preset has no row; its column is never asked for but is 10.
    EXPECT_EQ(PresetRowOf(0), 0);
    EXPECT_EQ(PresetColumnOf(0), 10);
}

TEST(Presets, EveryButtonShowsOnePresetAndBack)
{
    // Indexed by preset number, so slot 0 stays unused. A hundred buttons that each give a
    // different valid number show that every button reaches exactly one preset and comes back to
    // the same button.
    bool seen[kPresetCount + 1] = {};
    for (int row = 1; row <= 10; ++row) {
        for (int column = 1; column <= 10; ++column) {
            const int n = PresetOfButton(row, column);
            ASSERT_TRUE(IsPresetNumber(n)) << row << "/" << column;
            EXPECT_FALSE(seen[n]);
            seen[n] = true;
            EXPECT_EQ(PresetRowOf(n), row);
            EXPECT_EQ(PresetColumnOf(n), column);
        }
    }
    EXPECT_FALSE(IsPresetNumber(0));
    EXPECT_FALSE(IsPresetNumber(101));
}

TEST(Presets, NamesAreTrimmedAndCutToFortyCharacters)
{
    // Forty-five characters in the basic plane, of which the first 40 must be kept.
    const QString umlauts(45, QChar(0x00E4));
    // This character takes two UTF-16 units, so 41 copies are 82 units. The cut must keep 40 whole
    // characters (80 units), not 40 units.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x93\xBB");
    const struct {
        QString in;
        QString out;
    } table[] = {
        {"  Radio One  ", "Radio One"},
        {QString(40, 'a'), QString(40, 'a')},
        {QString(41, 'a'), QString(40, 'a')},
        {umlauts, QString(40, QChar(0x00E4))},
        {emoji.repeated(41), emoji.repeated(40)},                // never a half character
        {QString(39, 'a') + " b", QString(39, 'a')},             // cut leaves a trailing blank
        {"", ""},
    };
    for (const auto &t : table)
        EXPECT_EQ(PresetName(t.in), t.out) << t.in.toStdString();
}

TEST(Presets, ClearedAndStoredPresets)
{
    // A default-built preset is the cleared state: ClearPreset has to reproduce exactly this,
    // which is checked against tPreset{} below.
    tPreset p;
    EXPECT_EQ(p.Name, "");
    EXPECT_EQ(p.Frequency, 0);
    EXPECT_EQ(p.Band, bFM);
    EXPECT_FALSE(p.Stored);
    EXPECT_FALSE(p.Stereo);
    EXPECT_FALSE(p.Current);

    p.Current = true;
    StorePreset(p, "  Jazz  ", 98.5, bFM, true);
    EXPECT_EQ(p.Name, "Jazz");
    EXPECT_TRUE(p.Stored);
    EXPECT_TRUE(p.Stereo);
    EXPECT_TRUE(p.Current) << "storing keeps the current mark";

    // The stereo argument is true, yet an AM preset stores false.
    StorePreset(p, "Medium wave", 0.53, bAM, true);
    EXPECT_FALSE(p.Stereo) << "AM is never forced stereo";
    EXPECT_EQ(p.Band, bAM);

    ClearPreset(p);
    EXPECT_EQ(p, tPreset{});
}

TEST(Presets, TableHas101ElementsAndCopiesWhole)
{
    tPresetsP table;
    // Element 0 is kept apart, so the preset number can be used directly as the index.
    static_assert(std::tuple_size<tPresetsP>::value == 101, "element 0 plus presets 1..100");
    StorePreset(table[1], "First", 87.5, bFM, false);
    StorePreset(table[100], "Last", 107.9, bFM, true);
    // The table is copied by value: changing the copy's name must leave the original alone.
    tPresetsP copy = table;
    EXPECT_EQ(copy[1], table[1]);
    EXPECT_EQ(copy[100], table[100]);
    copy[100].Name = "Changed";
    EXPECT_EQ(table[100].Name, "Last");
    ClearPresets(table);
    for (const tPreset &p : table)
        EXPECT_EQ(p, tPreset{});
}

TEST(Presets, EmptyAllPresetsTunesEverySlotToTheCardsFirstBand)
{
    // FM on the card starts every slot at 87.0 whatever the Japanese flag says. Without FM, the
    // Japanese flag alone gives FM at 76.0, and with neither flag the slots go to AM at 0.531.
    const struct {
        bool fm, japaneseFM;
        tBand band;
        double frequency;
    } cases[] = {{true, true, bFM, 87.0}, {true, false, bFM, 87.0}, {false, true, bFM, 76.0},
                 {false, false, bAM, 0.531}};
    for (const auto &c : cases) {
        tPresetsP table;
        StorePreset(table[1], "One", 101.3, bFM, true);
        table[1].Current = true;
        StorePreset(table[100], "Last", 0.999, bAM, false);
        EmptyAllPresets(table, c.fm, c.japaneseFM);
        // Only slots 1..kPresetCount are checked; element 0 is not a preset.
        for (int n = 1; n <= kPresetCount; ++n) {
            SCOPED_TRACE(testing::Message() << "fm " << c.fm << " japanese " << c.japaneseFM << " preset " << n);
            EXPECT_FALSE(table[size_t(n)].Stored);
            EXPECT_FALSE(table[size_t(n)].Stereo);
            EXPECT_TRUE(table[size_t(n)].Name.isEmpty());
            EXPECT_EQ(table[size_t(n)].Band, c.band);
            EXPECT_DOUBLE_EQ(table[size_t(n)].Frequency, c.frequency);
        }
        // The current mark is the caller's to move.
        EXPECT_TRUE(table[1].Current);
    }
}
