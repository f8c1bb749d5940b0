// Which radio program starts at a minute, when a recording ends, and what
// its file is called.
#include <gtest/gtest.h>

#include "model/RadioProgramTestKit.h"
#include "core/RadioProgramSchedule.h"
#include "platform/RegionalSettings.h"

namespace {

class RadioProgramSchedule : public ::testing::Test {
protected:
    // The second character given is the time separator, as the time text test shows; each test
    // starts with ':'.
    ScopedRegional colon{RegionalSettings::make(QLatin1Char('.'), QLatin1Char(':'))};
    tRadioProgs table;
    // The program table is cleared before every test, so entries a test does not set are empty.
    void SetUp() override { ClearRadioPrograms(table); }
};

}  // namespace

TEST_F(RadioProgramSchedule, WeekDaysRunFromSundayToSaturday)
{
    // 13 December 2026 is a Sunday.
    const struct { int day; int expected; } cases[] = {{13, 1}, {14, 2}, {15, 3}, {16, 4}, {17, 5}, {18, 6}, {19, 7}, {20, 1}};
    // ProgramWeekDay numbers the days from 1 for Sunday to 7 for Saturday, and an invalid date
    // gives 0.
    for (const auto &c : cases)
        EXPECT_EQ(ProgramWeekDay(QDate(2026, 12, c.day)), c.expected) << c.day;
    EXPECT_EQ(ProgramWeekDay(QDate()), 0);
}

TEST_F(RadioProgramSchedule, TheTimeTextUsesTheTimeSeparator)
{
    EXPECT_EQ(ProgramTimeText(7, 5), QStringLiteral("07:05"));
    EXPECT_EQ(ProgramTimeText(0, 0), QStringLiteral("00:00"));
    ScopedRegional dot(RegionalSettings::make(QLatin1Char(','), QLatin1Char('.')));
    EXPECT_EQ(ProgramTimeText(23, 59), QStringLiteral("23.59"));
}

TEST_F(RadioProgramSchedule, TheFirstProgramOfTheMinuteOnTodayDecides)
{
    // The third argument of program is the start time, the fourth the stop time, and the last the
    // seven days from Sunday, '_' meaning off.
    table[3] = program("LATE", 2, "07:30", "08:00", "_M_____");   // Monday only
    table[5] = program("NEWS", 5, "07:30", "08:00", "S______");   // Sunday
    table[9] = program("JAZZ", 6, "07:30", "07:45", "S______");   // same start, a higher slot
    // The lowest table index whose program starts at that minute on that weekday wins, so 5 beats
    // 9. Weekday 0 or 8 matches nothing.
    EXPECT_EQ(ProgramStartingAt(table, 1, QStringLiteral("07:30")), 5);
    EXPECT_EQ(ProgramStartingAt(table, 2, QStringLiteral("07:30")), 3);
    EXPECT_EQ(ProgramStartingAt(table, 3, QStringLiteral("07:30")), 0);
    EXPECT_EQ(ProgramStartingAt(table, 1, QStringLiteral("07:31")), 0);
    EXPECT_EQ(ProgramStartingAt(table, 0, QStringLiteral("07:30")), 0);
    EXPECT_EQ(ProgramStartingAt(table, 8, QStringLiteral("07:30")), 0);
}

TEST_F(RadioProgramSchedule, ARecordingEndsAtOrAfterItsStopOrOnAnotherDay)
{
    const tRadioProg p = program("NEWS", 5, "07:30", "08:00", "S______");
    const QDate day(2026, 12, 13);
    const struct { const char *time; int dayOffset; bool due; } cases[] = {
        {"07:30", 0, false}, {"07:59", 0, false}, {"08:00", 0, true},
        {"08:01", 0, true},   // the stop minute was missed
        {"23:59", 0, true},
        {"07:00", 0, false},  // the clock went back a little: still recording
        {"07:00", 1, true},   // the next day: it cannot still be running
        {"07:45", -1, true},  // the clock went back a day
    };
    // A recording is due to stop at or after its stop minute on the same day, and on any other day
    // whether earlier or later.
    for (const auto &c : cases)
        EXPECT_EQ(ProgramStopDue(p, day, day.addDays(c.dayOffset), QLatin1String(c.time)), c.due)
            << c.time << " " << c.dayOffset;
}

TEST_F(RadioProgramSchedule, TheFileNameHasTheFieldsMadeSafe)
{
    const struct { tRadioProg prog; QDate day; const char *name; } cases[] = {
        {program("NEWS", 5, "07:30", "08:00", "S______"), QDate(2026, 12, 11), "NEWS 05 07_30 08_00 11-12-2026.wav"},
        {program("MORNING_SHOW", 100, "06:05", "09:00", "SMTWTFS"), QDate(2027, 1, 3),
         "MORNING_SHOW 00 06_05 09_00 03-01-2027.wav"},
        {program("A/B C", 12, "23:00", "23:59", "______S"), QDate(999, 2, 28), "A_B_C 12 23_00 23_59 28-02-0999.wav"},
    };
    // The fields are joined by spaces. '/' and blanks in the name become '_', the number is
    // printed in two digits (100 gives 00), ':' in the times becomes '_', the date is dd-MM-yyyy
    // with a four-digit year, and the name ends in ".wav".
    for (const auto &c : cases)
        EXPECT_EQ(ProgramWaveFileName(c.prog, c.day), QLatin1String(c.name));
}

TEST_F(RadioProgramSchedule, TheFolderIsTheSettingElseTheProgramsOwn)
{
    // A set folder gains a trailing '/'; a blank setting falls back to the second path plus "Radio
    // programs/".
    EXPECT_EQ(ProgramRecordingFolder(QStringLiteral("/rec"), QStringLiteral("/opt/k")), QStringLiteral("/rec/"));
    EXPECT_EQ(ProgramRecordingFolder(QStringLiteral("/rec/"), QStringLiteral("/opt/k")), QStringLiteral("/rec/"));
    EXPECT_EQ(ProgramRecordingFolder(QStringLiteral("  "), QStringLiteral("/opt/k")),
              QStringLiteral("/opt/k/Radio programs/"));
    EXPECT_EQ(ProgramRecordingFolder(QString(), QStringLiteral("/opt/k/")), QStringLiteral("/opt/k/Radio programs/"));
}

TEST_F(RadioProgramSchedule, AnyProgramDescribed)
{
    EXPECT_FALSE(AnyProgramDescribed(table));
    // Entry 100 is a valid slot, and one description anywhere is enough.
    table[100].Description = QStringLiteral("X");
    EXPECT_TRUE(AnyProgramDescribed(table));
}
