/*
 * Tests RegionalSettings by running tables of inputs and expected results. Each case builds
 * settings either with make, which takes a decimal separator, a time separator and an optional
 * 12-hour flag, or with fromLocale. It then checks four things: parseFloat and parseTime accept
 * only text that uses those separators, and leave their output untouched on failure; formatFixed
 * and formatTime write those separators; and a ScopedRegional swaps the process-wide regional()
 * settings for one scope, then puts them back.
 */
#include <gtest/gtest.h>

#include "platform/RegionalSettings.h"

TEST(RegionalSettings, ParseFloatFollowsTheDecimalSeparatorOnly)
{
    // Each row gives the decimal separator, the text, whether parsing must succeed and the
    // expected value. The failing rows show what is rejected: the other separator, surrounding
    // spaces, grouping, hex, nan, inf and an exponent that overflows (1e999). A bare leading or
    // trailing separator (".5", "5.") and an exponent in either case are accepted.
    const struct {
        QChar sep;
        const char *text;
        bool ok;
        double value;
    } table[] = {
        {'.', "98.5", true, 98.5},    {'.', "98,5", false, 0},    {',', "98,5", true, 98.5},
        {',', "98.5", false, 0},      {'.', "-0.25", true, -0.25}, {'.', "+7", true, 7},
        {'.', ".5", true, 0.5},       {'.', "5.", true, 5},        {'.', "1e3", true, 1000},
        {',', "1,5E-1", true, 0.15},  {'.', "", false, 0},         {'.', ".", false, 0},
        {'.', "1.2.3", false, 0},     {'.', " 1.5", false, 0},     {'.', "1.5 ", false, 0},
        {'.', "1e", false, 0},        {'.', "nan", false, 0},      {'.', "inf", false, 0},
        {'.', "1e999", false, 0},     {'.', "1,000.5", false, 0},  {'.', "0x10", false, 0},
    };
    for (const auto &t : table) {
        // make needs a time separator, so ':' is passed. The table checks that parseFloat follows
        // the decimal separator alone.
        const RegionalSettings r = RegionalSettings::make(t.sep, ':');
        // v starts at -1, which no successful row yields, so the failure branch can tell that
        // parseFloat did not write to it.
        double v = -1;
        // toLatin1 turns the QChar into a plain char so the failure message prints the separator
        // readably.
        EXPECT_EQ(r.parseFloat(QString::fromUtf8(t.text), &v), t.ok) << t.text << " sep " << t.sep.toLatin1();
        if (t.ok)
            EXPECT_DOUBLE_EQ(v, t.value) << t.text;
        else
            EXPECT_EQ(v, -1) << "untouched on failure: " << t.text;
    }
}

TEST(RegionalSettings, FormatFixedPadsAndUsesTheSeparator)
{
    // Rounding can carry into the integer part: 107.9999 to three decimals gives "108.000".
    // intDigits is a minimum width, not a limit, so 1234.5 with three integer digits keeps all
    // four. The sign comes before the zero padding. -0.0001 rounds to zero and is written without
    // a sign.
    const struct {
        QChar sep;
        double value;
        int intDigits, decimals;
        const char *expected;
    } table[] = {
        {'.', 98.5, 3, 3, "098.500"}, {',', 98.5, 3, 3, "098,500"},  {'.', 0.53, 3, 3, "000.530"},
        {'.', 107.9999, 3, 3, "108.000"}, {'.', 1234.5, 3, 1, "1234.5"}, {'.', 7, 2, 0, "07"},
        {'.', -1.5, 3, 3, "-001.500"}, {'.', -0.0001, 3, 3, "000.000"},
    };
    for (const auto &t : table)
        EXPECT_EQ(RegionalSettings::make(t.sep, ':').formatFixed(t.value, t.intDigits, t.decimals),
                  QString::fromLatin1(t.expected));
}

TEST(RegionalSettings, ParseTimeWithSeparatorRangesAndDesignators)
{
    // seconds counts from midnight. For example, 6:30 gives 6*3600+30*60 = 23400, and 7:05 PM
    // gives 19*3600+5*60 = 68700. The rows pin down these rules: hours run 0 to 23, and minutes
    // and seconds run 0 to 59. Two or three fields are needed. Surrounding spaces are trimmed.
    // AM/PM is read in any case, even in 24-hour mode. 12 AM is midnight.
    const struct {
        bool twelve;
        QChar sep;
        const char *text;
        int seconds;  // -1: not a time
    } table[] = {
        {false, ':', "0:5", 300},         {false, ':', "06:30", 23400},     {false, ':', "23:59:59", 86399},
        {false, ':', " 7:05 ", 25500},    {false, ':', "24:00", -1},        {false, ':', "12:60", -1},
        {false, ':', "1:2:60", -1},       {false, ':', "1:2:3:4", -1},      {false, ':', "", -1},
        {false, ':', "12", -1},           {false, ':', "123:00", -1},       {false, ':', "a:b", -1},
        {false, ':', "6.30", -1},         {false, '.', "6.30", 23400},      {false, '.', "6:30", -1},
        {true, ':', "7:05 PM", 68700},    {true, ':', "7:05 pm", 68700},    {true, ':', "12:00 AM", 0},
        {true, ':', "12:30 PM", 45000},   {true, ':', "13:00 PM", -1},      {true, ':', "0:5", 300},
        {false, ':', "7:05 PM", 68700},   {false, ':', "PM", -1},
    };
    for (const auto &t : table) {
        // The decimal separator is fixed at '.', so only the row's time separator and clock mode
        // vary. In the "6.30" row both separators are '.'.
        const RegionalSettings r = RegionalSettings::make('.', t.sep, t.twelve);
        // time starts at 01:01:01 so a failed parse can be shown to leave it as it was.
        QTime time(1, 1, 1);
        const bool ok = r.parseTime(QString::fromLatin1(t.text), &time);
        EXPECT_EQ(ok, t.seconds >= 0) << t.text;
        if (ok)
            EXPECT_EQ(time.msecsSinceStartOfDay() / 1000, t.seconds) << t.text;
        else
            EXPECT_EQ(time, QTime(1, 1, 1)) << t.text;
    }
    // An explicit separator overrides the regional one.
    QTime t;
    // The third argument replaces the configured time separator for this call only, so "06:30"
    // parses although '.' is set.
    EXPECT_TRUE(RegionalSettings::make('.', '.').parseTime("06:30", &t, ':'));
    EXPECT_EQ(t, QTime(6, 30));
}

TEST(RegionalSettings, FormatTime)
{
    const RegionalSettings h24 = RegionalSettings::make('.', ':');
    // This uses 12-hour mode, with '.' as the time separator.
    const RegionalSettings h12 = RegionalSettings::make('.', '.', true);
    EXPECT_EQ(h24.formatTime(QTime(0, 5), true), "00:05:00");
    EXPECT_EQ(h24.formatTime(QTime(18, 7), false), "18:07");
    // Midnight in 12-hour form is written as 12 AM. The short 12-hour form does not pad the hour
    // ("6.07 PM"), while the 24-hour form does ("00:05").
    EXPECT_EQ(h12.formatTime(QTime(0, 5), true), "12.05.00 AM");
    EXPECT_EQ(h12.formatTime(QTime(18, 7), false), "6.07 PM");
    // An invalid QTime formats as an empty string.
    EXPECT_EQ(h24.formatTime(QTime(), true), "");
}

TEST(RegionalSettings, FromLocaleDropsTimeZonesAndFindsSeparators)
{
    const struct {
        QLocale::Language language;
        QLocale::Territory territory;
        QChar decimal;
        QChar thousands;
    } table[] = {
        {QLocale::German, QLocale::Germany, ',', '.'},
        {QLocale::English, QLocale::UnitedStates, '.', ','},
        {QLocale::Finnish, QLocale::Finland, ',', QChar(0x00A0)},
        {QLocale::C, QLocale::AnyTerritory, '.', ','},
    };
    for (const auto &t : table) {
        const QLocale locale(t.language, t.territory);
        const RegionalSettings r = RegionalSettings::fromLocale(locale);
        EXPECT_EQ(r.decimalSeparator, t.decimal) << locale.name().toStdString();
        EXPECT_EQ(r.thousandSeparator, t.thousands) << locale.name().toStdString();
        // QLocale long time formats may carry a time zone field ('t'). fromLocale must drop it, so
        // that the round trip below compares times alone.
        EXPECT_FALSE(r.longTimeFormat.contains('t')) << r.longTimeFormat.toStdString();
        // What the long format writes, the parser reads back.
        const QTime time(17, 4, 9);
        QTime back;
        const QString text = r.formatTime(time, true);
        // ASSERT ends the test on failure, since back would mean nothing after a failed parse.
        ASSERT_TRUE(r.parseTime(text, &back)) << locale.name().toStdString() << " " << text.toStdString();
        EXPECT_EQ(back, time) << text.toStdString();
    }
}

TEST(RegionalSettings, ScopedOverrideRestoresTheSettings)
{
    // regional() is shared by the whole process, so it is copied first to prove the scope restores
    // it.
    const RegionalSettings before = regional();
    {
        // For as long as scope lives, regional() returns these settings. Leaving the block
        // restores the earlier ones.
        ScopedRegional scope(RegionalSettings::make(',', '.'));
        EXPECT_EQ(regional().decimalSeparator, ',');
        EXPECT_EQ(regional().timeSeparator, '.');
    }
    EXPECT_EQ(regional().decimalSeparator, before.decimalSeparator);
    EXPECT_EQ(regional().longTimeFormat, before.longTimeFormat);
}
