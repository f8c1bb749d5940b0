// The script editor's time rules on the examples a user meets: appending,
// inserting and moving entries, the ranges and the clamps of the time fields.
#include <gtest/gtest.h>

#include <functional>

#include "core/ScriptTimes.h"

namespace {

// Turns an hour and a minute into minutes since midnight, the unit every time function here works
// in: hm(7, 59) is 7*60+59 = 479.
int hm(int h, int m) { return h * 60 + m; }

// Builds a list of mute entries at the given minutes, kept in the order given, for tests where
// only the times of the entries matter.
std::vector<zActionP> entries(std::initializer_list<int> Minutes)
{
    std::vector<zActionP> v;
    for (int m : Minutes)
        v.push_back(std::make_shared<zMuteOn>(TimeOfMinute(m)));
    return v;
}

// Reads each entry's minute of the day back in list order, so a move can be checked against the
// expected order.
std::vector<int> minutes(const std::vector<zActionP> &Entries)
{
    std::vector<int> v;
    for (const zActionP &e : Entries)
        v.push_back(MinuteOfDay(e->Time));
    return v;
}

}  // namespace

TEST(ScriptTimes, Append)
{
    // A new entry goes one minute after the last one: 07:59 gives 08:00, and with two entries only
    // the last counts, so 22:30 gives 22:31.
    EXPECT_EQ(AppendTime(entries({hm(7, 59)}), QTime(12, 0)), hm(8, 0));
    EXPECT_EQ(AppendTime(entries({hm(6, 0), hm(22, 30)}), QTime(12, 0)), hm(22, 31));
    // With no entries the current time is used with its seconds dropped: 14:25:40 gives 14:25.
    EXPECT_EQ(AppendTime(entries({}), QTime(14, 25, 40)), hm(14, 25));
    // Midnight is kept out: the reader would refuse the script.
    EXPECT_EQ(AppendTime(entries({}), QTime(0, 0, 30)), hm(0, 1));
    // After 23:59 no minute is left in the day, so appending gives no time.
    EXPECT_FALSE(AppendTime(entries({hm(23, 59)}), QTime(12, 0)));
}

// Inserting above a row takes one minute after the entry before it (10:59 gives 11:00). At row 0
// it takes one minute before the first entry (08:00 gives 07:59). It gives nothing when no free
// minute lies between, when the time would be 00:00, or when the row is not in the list.
TEST(ScriptTimes, Insert)
{
    struct Case {
        std::vector<int> list;
        int row;
        std::optional<int> want;
    } cases[] = {
        {{hm(8, 0)}, 0, hm(7, 59)},
        {{hm(0, 0)}, 0, std::nullopt},
        {{hm(0, 1)}, 0, std::nullopt},
        {{hm(0, 2)}, 0, hm(0, 1)},
        {{hm(10, 59), hm(11, 30)}, 1, hm(11, 0)},
        {{hm(10, 15), hm(10, 16)}, 1, std::nullopt},
        {{hm(23, 58), hm(23, 59)}, 1, std::nullopt},
        {{hm(8, 0), hm(9, 0)}, 2, std::nullopt},  // not a row
    };
    for (const Case &c : cases) {
        std::vector<zActionP> list;
        for (int m : c.list)
            list.push_back(std::make_shared<zOff>(TimeOfMinute(m)));
        // The row and the first minute are printed so a failing case can be told apart from the
        // others.
        EXPECT_EQ(InsertTime(list, c.row), c.want) << c.row << " " << c.list.front();
    }
}

// MoveTime picks the moved entry's new time and MoveEntry puts it in place and returns its new
// row. Each case starts from the same three entries and checks the new time, the order of all
// times afterwards, and that the same entry object sits on the returned row.
TEST(ScriptTimes, Move)
{
    // A at 07:00, B at 08:00, C at 09:00.
    struct Case {
        int from, target;
        std::optional<int> time;
        std::vector<int> after;
        int row;
    } cases[] = {
        {0, 2, hm(8, 1), {hm(8, 0), hm(8, 1), hm(9, 0)}, 1},   // A onto C: between B and C
        {2, 0, hm(6, 59), {hm(6, 59), hm(7, 0), hm(8, 0)}, 0}, // C onto A: first
        {0, 3, hm(9, 1), {hm(8, 0), hm(9, 0), hm(9, 1)}, 2},   // A below the last row
        {1, 2, hm(8, 1), {hm(7, 0), hm(8, 1), hm(9, 0)}, 1},   // B onto C: keeps its place
    };
    for (const Case &c : cases) {
        auto list = entries({hm(7, 0), hm(8, 0), hm(9, 0)});
        const zActionP moved = list[size_t(c.from)];
        const std::optional<int> t = MoveTime(list, c.from, c.target);
        ASSERT_EQ(t, c.time) << c.from << "->" << c.target;
        // Dereferencing is only reached when the assertion above holds, and every case expects a
        // time.
        EXPECT_EQ(MoveEntry(list, c.from, c.target, *t), c.row);
        EXPECT_EQ(minutes(list), c.after);
        // This compares pointers: the entry is moved, not rebuilt.
        EXPECT_EQ(list[size_t(c.row)], moved);
    }
    // A lone entry has nowhere to go, and dropping below 23:59 would need a minute after the end
    // of the day, so neither move gives a time.
    EXPECT_FALSE(MoveTime(entries({hm(7, 0)}), 0, 1));
    EXPECT_FALSE(MoveTime(entries({hm(7, 0), hm(23, 59)}), 0, 2));
}

// A row may take any minute strictly between its neighbours' times: row 1 lies between 07:00 and
// 09:30, so it may take 07:01 to 09:29. With no neighbour the bounds are 00:01 and 23:59, and row
// -1 takes the whole day.
TEST(ScriptTimes, Ranges)
{
    const auto list = entries({hm(7, 0), hm(8, 0), hm(9, 30)});
    EXPECT_EQ(TimeRangeOf(list, 0), (tTimeRange{hm(0, 1), hm(7, 59)}));
    EXPECT_EQ(TimeRangeOf(list, 1), (tTimeRange{hm(7, 1), hm(9, 29)}));
    EXPECT_EQ(TimeRangeOf(list, 2), (tTimeRange{hm(8, 1), hm(23, 59)}));
    EXPECT_EQ(TimeRangeOf(entries({hm(7, 10), hm(8, 0)}), 0), (tTimeRange{hm(0, 1), hm(7, 59)}));
    EXPECT_EQ(TimeRangeOf(entries({hm(7, 10)}), 0), (tTimeRange{hm(0, 1), hm(23, 59)}));
    EXPECT_EQ(TimeRangeOf(list, -1), (tTimeRange{hm(0, 1), hm(23, 59)}));
}

// An hour is pulled into the range's hours (6 gives 7, 10 gives 9). A minute is limited only on
// the range's first and last hour: hour 7 raises 05 to 30, hour 8 keeps 05, hour 9 lowers 45 to
// 10.
TEST(ScriptTimes, Clamps)
{
    const tTimeRange within{hm(10, 15), hm(10, 40)};
    EXPECT_EQ(ClampMinute(10, 5, within), 15);
    EXPECT_EQ(ClampMinute(10, 50, within), 40);
    const tTimeRange across{hm(7, 30), hm(9, 10)};
    EXPECT_EQ(ClampHour(6, across), 7);
    EXPECT_EQ(ClampHour(10, across), 9);
    EXPECT_EQ(ClampMinute(7, 5, across), 30);
    EXPECT_EQ(ClampMinute(8, 5, across), 5);
    EXPECT_EQ(ClampMinute(9, 45, across), 10);
    // Hour 8 with minute 05, then hour 7: the minute follows the new hour,
    // so the time stays inside the range and the order holds.
    EXPECT_EQ(ClampTime(7, 5, across), hm(7, 30));
    EXPECT_EQ(ClampTime(23, 59, across), hm(9, 10));
    // Even an empty range never yields midnight: 00:00 becomes 00:01.
    EXPECT_EQ(ClampTime(0, 0, tTimeRange{}), hm(0, 1));
    // Empty or non-numeric text keeps the given fallback (7). Blanks around a number are ignored.
    EXPECT_EQ(TimeFieldValue(QString(), 7), 7);
    EXPECT_EQ(TimeFieldValue(QStringLiteral("ab"), 7), 7);
    EXPECT_EQ(TimeFieldValue(QStringLiteral(" 12 "), 7), 12);
}

// Compares an edited title and list with the active script. The title is trimmed before comparing
// but its case still counts. Every field of every entry kind, the number of entries and each time
// count, but seconds do not.
TEST(ScriptTimes, EqualsActive)
{
    tScript active;
    active.Title = QStringLiteral("Morning");
    auto beep = std::make_shared<zBeep>(QTime(7, 0));
    beep->Times = 3;
    auto jump = std::make_shared<zJumpTo>(QTime(7, 5), bFM, true);
    jump->Frequency = 98.5;
    auto preset = std::make_shared<zPreset>(QTime(7, 10), false);
    preset->Preset = 4;
    auto volume = std::make_shared<zVolume>(QTime(7, 20));
    volume->Volume = 12;
    active.Actions = {beep, jump, preset, volume};
    // The copies are separate objects, so the edits below never reach the active script.
    auto edited = CopyEntries(active.Actions);
    ASSERT_NE(edited[0], active.Actions[0]);  // copies, not shared
    EXPECT_TRUE(ScriptEqualsActive(QStringLiteral("  Morning "), edited, active));
    EXPECT_FALSE(ScriptEqualsActive(QStringLiteral("morning"), edited, active));
    struct Change {
        const char *what;
        std::function<void(std::vector<zActionP> &)> apply;
    } changes[] = {
        {"beep times", [](auto &v) { static_cast<zBeep &>(*v[0]).Times = 4; }},
        {"beep frequency", [](auto &v) { static_cast<zBeep &>(*v[0]).Frequency = 400; }},
        {"beep duration", [](auto &v) { static_cast<zBeep &>(*v[0]).Duration = 20; }},
        {"time", [](auto &v) { v[0]->Time = QTime(6, 59); }},
        {"frequency", [](auto &v) { static_cast<zJumpTo &>(*v[1]).Frequency = 98.55; }},
        {"band", [](auto &v) { static_cast<zJumpTo &>(*v[1]).Band = bAM; }},
        {"stereo", [](auto &v) { static_cast<zJumpTo &>(*v[1]).Stereo = false; }},
        {"preset", [](auto &v) { static_cast<zPreset &>(*v[2]).Preset = 5; }},
        {"preset stereo", [](auto &v) { static_cast<zPreset &>(*v[2]).Stereo = true; }},
        {"volume", [](auto &v) { static_cast<zVolume &>(*v[3]).Volume = 11; }},
        {"one less", [](auto &v) { v.pop_back(); }},
    };
    for (const Change &c : changes) {
        // A fresh copy for each change, so each check differs from the active script in exactly
        // one field.
        auto copy = CopyEntries(active.Actions);
        c.apply(copy);
        EXPECT_FALSE(ScriptEqualsActive(QStringLiteral("Morning"), copy, active)) << c.what;
    }
    // Seconds do not count.
    edited[0]->Time = QTime(7, 0, 30);
    EXPECT_TRUE(ScriptEqualsActive(QStringLiteral("Morning"), edited, active));
}
