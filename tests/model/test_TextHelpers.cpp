/*
 * Checks the text helpers against fixed tables, repeating every separator-dependent case under
 * both "." and "," as decimal separator. Each such loop installs its settings with a
 * ScopedRegional that lives for one pass, and sep turns a table's "." into the separator in force,
 * so one table serves both passes. The time tests vary the time separator the same way. The pause
 * test routes PauseMs through a FakeClock set as the default clock, and clears it again before the
 * fake goes out of scope.
 */
#include <gtest/gtest.h>

#include "model/TextHelpers.h"
#include "platform/Clock.h"
#include "platform/FakeClock.h"
#include "platform/RegionalSettings.h"

namespace {

const QChar kSeparators[] = {'.', ','};

// Writes a text with "." standing for the decimal separator in force.
QString sep(const char *text, QChar separator)
{
    QString s = QString::fromUtf8(text);
    // Every "." is replaced, so sep("087.500", ',') gives "087,500"; a table text cannot hold a
    // "." that should stay.
    s.replace('.', separator);
    return s;
}

TEST(TextHelpers, ZeroPadAndTwoDigits)
{
    const struct {
        int number, width;
        const char *expected;
    } pad[] = {{0, 0, "0"}, {5, 3, "005"}, {123, 2, "123"}, {255, 255, nullptr}, {7, 1, "7"}, {-5, 3, "-05"}};
    for (const auto &t : pad) {
        if (t.expected)
            EXPECT_EQ(ZeroPad(t.number, t.width), t.expected) << t.number << "/" << t.width;
        else
            EXPECT_EQ(ZeroPad(t.number, t.width), QString(252, '0') + "255");
    }
    const struct {
        int number;
        const char *expected;
    } two[] = {{0, "00"}, {5, "05"}, {10, "10"}, {99, "99"}, {100, "00"}, {101, "101"}, {123, "123"}, {255, "255"}};
    for (const auto &t : two)
        EXPECT_EQ(TwoDigits(t.number), t.expected) << t.number;

    EXPECT_EQ(RepeatChar('*', 3), "***");
    EXPECT_EQ(RepeatChar('*', 0), "");
    EXPECT_EQ(RepeatChar('*', -2), "");
}

TEST(TextHelpers, IntegerTests)
{
    const struct {
        const char *text;
        bool isInteger;
    } table[] = {{"0", true},      {"+5", true},        {"-12", true},         {"2147483647", true},
                 {"", false},      {" 5", false},       {"5 ", false},         {"0x10", false},
                 {"$10", false},   {"1.0", false},      {"2147483648", false}, {"-", false},
                 {"12a", false},   {"\xD9\xA3", false}};
    for (const auto &t : table)
        EXPECT_EQ(IsInteger(QString::fromUtf8(t.text)), t.isInteger) << t.text;

    EXPECT_TRUE(IsIntInRange("1", 1, 100));
    EXPECT_TRUE(IsIntInRange("100", 1, 100));
    EXPECT_FALSE(IsIntInRange("0", 1, 100));
    EXPECT_FALSE(IsIntInRange("101", 1, 100));
    // An empty text fails even when the range is 0..0, so it is never read as zero.
    EXPECT_FALSE(IsIntInRange("", 0, 0));
    EXPECT_TRUE(IsIntInRange("-3", -5, -1));
}

TEST(TextHelpers, FloatTestsFollowTheRegionalSeparator)
{
    for (QChar s : kSeparators) {
        ScopedRegional scope(RegionalSettings::make(s, ':'));
        const QChar other = s == '.' ? ',' : '.';
        EXPECT_TRUE(IsFloat(sep("98.5", s)));
        EXPECT_TRUE(IsFloat(sep("087.500", s)));
        EXPECT_TRUE(IsFloat("100"));
        // Only the separator in force counts: under "." the text "98,5" is rejected, and the other
        // way round.
        EXPECT_FALSE(IsFloat(QString("98") + other + "5")) << "other separator under " << s.toLatin1();
        EXPECT_FALSE(IsFloat(""));
        EXPECT_FALSE(IsFloat("abc"));
        double v = 0;
        ASSERT_TRUE(TextToFloat(sep("0.53", s), &v));
        EXPECT_DOUBLE_EQ(v, 0.53);
    }
}

TEST(TextHelpers, SameFrequency)
{
    const struct {
        double a, b;
        bool same;
    } table[] = {{98.5, 98.5004, true}, {98.5, 98.501, false}, {98.5, 98.4996, true},
                 {0.53, 0.530, true},   {87.5, 87.6, false},   {108.0, 107.9999, true}};
    for (QChar s : kSeparators) {
        ScopedRegional scope(RegionalSettings::make(s, ':'));
        for (const auto &t : table)
            EXPECT_EQ(SameFrequency(t.a, t.b), t.same) << t.a << " " << t.b;
    }
}

TEST(TextHelpers, TrimZeros)
{
    // Zeros before the separator and after the last nonzero decimal go, and so does the separator
    // once no decimal is left: "000.000" becomes "" and "0.5" becomes ".5". Without a separator
    // only zeros before a nonzero digit go: "0100" is "100", but "000" and "0" stay.
    const struct {
        const char *text;  // "." is the regional separator
        const char *expected;
    } table[] = {{"087.500", "87.5"}, {"100.000", "100"}, {"076.000", "76"}, {"087.050", "87.05"},
                 {"000.000", ""},     {"0", "0"},         {"000", "000"},    {"100", "100"},
                 {"0100", "100"},     {"", ""},           {"1.230", "1.23"}, {"0.5", ".5"}};
    for (QChar s : kSeparators) {
        ScopedRegional scope(RegionalSettings::make(s, ':'));
        for (const auto &t : table)
            EXPECT_EQ(TrimZeros(sep(t.text, s)), sep(t.expected, s)) << t.text << " sep " << s.toLatin1();
    }
    // A separator of the other convention is not one: trailing zeros stay.
    ScopedRegional scope(RegionalSettings::make('.', ':'));
    // Under "." the comma is ordinary text, so only the leading zero is dropped.
    EXPECT_EQ(TrimZeros("087,500"), "87,500");
}

TEST(TextHelpers, Words)
{
    EXPECT_TRUE(IsOnWord("ON"));
    // IsOnWord ignores case and surrounding spaces, but the word must match whole.
    EXPECT_TRUE(IsOnWord("  on "));
    EXPECT_FALSE(IsOnWord("ONN"));
    EXPECT_FALSE(IsOnWord(""));
    EXPECT_TRUE(IsOffWord(" Off"));
    EXPECT_FALSE(IsOffWord("OF"));

    // Any upper-case prefix of LEFT starting with L is accepted; unlike IsOnWord, lower case and
    // spaces fail.
    for (const char *w : {"L", "LE", "LEF", "LEFT"})
        EXPECT_TRUE(IsLeftWord(w)) << w;
    for (const char *w : {"", "left", "LEFTX", " LEFT", "LT", "R"})
        EXPECT_FALSE(IsLeftWord(w)) << w;
    for (const char *w : {"R", "RI", "RIG", "RIGH", "RIGHT"})
        EXPECT_TRUE(IsRightWord(w)) << w;
    for (const char *w : {"", "right", "RIGHTS", "RT", "L"})
        EXPECT_FALSE(IsRightWord(w)) << w;
}

TEST(TextHelpers, SafeFileName)
{
    // Each character other than a letter A-Z or a-z, a digit, '-' or '_' becomes one '_': in "Jazz
    // & Blues 2" the space, ampersand and space give three underscores, and "../etc" keeps no dot.
    const struct {
        const char *text;
        const char *expected;
    } table[] = {{"Jazz & Blues 2", "Jazz___Blues_2"},
                 {"abc-XYZ_09", "abc-XYZ_09"},
                 {"a/b\\c:d*e?f", "a_b_c_d_e_f"},
                 {"../etc", "___etc"},
                 {"Caf\xC3\xA9", "Caf_"},
                 {"\xC4\xB1", "_"},                 // dotless i upper-cases to I, still unsafe
                 {"x\xF0\x9F\x93\xBBy", "x_y"},     // one character outside the basic plane
                 {"", ""}};
    for (const auto &t : table)
        EXPECT_EQ(SafeFileName(QString::fromUtf8(t.text)), t.expected) << t.text;
}

TEST(TextHelpers, TimesIn24HourFormats)
{
    for (QChar t : {QChar(':'), QChar('.')}) {
        // The decimal separator is fixed and the time separator varies; tx writes the table's ':'
        // as the one in force.
        ScopedRegional scope(RegionalSettings::make('.', t));
        auto tx = [t](const char *s) {
            QString r = QString::fromLatin1(s);
            r.replace(':', t);
            return r;
        };
        EXPECT_TRUE(IsValidTime(tx("6:30")));
        EXPECT_TRUE(IsTimeText(tx("23:59:59")));
        EXPECT_FALSE(IsTimeText(""));
        EXPECT_FALSE(IsValidTime(""));
        EXPECT_FALSE(IsTimeText(tx("24:00")));
        EXPECT_FALSE(IsTimeText("noon"));
        // Two fields are hours and minutes, and three add seconds: "0:5" is 5 min = 300 s, and
        // "1:02:03" is 3600 + 120 + 3 = 3723.
        EXPECT_EQ(TimeTextToSeconds(tx("0:5")), 300);
        EXPECT_EQ(TimeTextToSeconds(tx("1:02:03")), 3723);
        EXPECT_EQ(TimeTextToSeconds(tx("23:59:59")), 86399);
        EXPECT_EQ(TimeTextToSeconds(tx("0:00")), 0);
        // A minute field of 65 is out of range and, like an empty text, gives -1.
        EXPECT_EQ(TimeTextToSeconds(tx("7:65")), -1);
        EXPECT_EQ(TimeTextToSeconds(""), -1);
    }
    EXPECT_EQ(HourOfTime(QTime(17, 42)), 17);
    EXPECT_EQ(MinuteOfTime(QTime(17, 42)), 42);
}

TEST(TextHelpers, TimeTextToSecondsIgnoresTwelveHourDisplay)
{
    // A duration such as "0:5" is five minutes whatever the clock style.
    ScopedRegional scope(RegionalSettings::make('.', ':', true));
    EXPECT_EQ(TimeTextToSeconds("0:5"), 300);
    EXPECT_EQ(TimeTextToSeconds("12:00"), 43200);
    // A suffix is still read: 1 PM is hour 13, and 13 x 3600 = 46800; 12 AM is hour 0, so "12:05
    // AM" is 300 s.
    EXPECT_EQ(TimeTextToSeconds("1:00 PM"), 46800);
    EXPECT_EQ(TimeTextToSeconds("12:05 AM"), 300);
}

TEST(TextHelpers, PauseUsesTheDefaultClock)
{
    FakeClock fake;
    // PauseMs goes through the default clock, so the fake adds up 250 + 0 = 250 ms; the default is
    // reset before the fake is destroyed.
    setDefaultClock(&fake);
    PauseMs(250);
    PauseMs(0);
    setDefaultClock(nullptr);
    EXPECT_EQ(fake.totalSleptMs(), 250);
}

TEST(TextHelpers, MixerNameOfAMissingCardIsEmpty)
{
    // Negative, mid-range and large card numbers are all expected to give an empty name.
    EXPECT_EQ(GetMixerName(-1), "");
    EXPECT_EQ(GetMixerName(31), "");
    EXPECT_EQ(GetMixerName(1000), "");
}

} // namespace
