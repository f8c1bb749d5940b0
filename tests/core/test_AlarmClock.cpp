// The alarm check, the sleep countdown and the script step, driven minute by
// minute and across jumps of the wall clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/AlarmClock.h"

namespace {

constexpr int64_t kDay = 2461000;  // some Julian day
int64_t at(int h, int m, int64_t day = kDay) { return LocalMinute(day, h, m); }

// Runs the alarm from From to To (inclusive) one minute a tick; returns the
// minutes it fired at. Fired disarms, as the window does.
struct AlarmRun {
    tAlarmWatch watch;
    bool armed = true;
    int hour = 6, minute = 30, preset = 3;
    std::vector<int64_t> fired;
    int missed = 0;
    // Armed at Now, as the window arms it.
    void arm(int64_t now)
    {
        armed = true;
        watch.Arm(hour, minute, now);
    }
    void tick(int64_t now)
    {
        const auto r = watch.Check(armed, hour, minute, preset, now);
        if (r == tAlarmWatch::arFire) {
            fired.push_back(now);
            armed = false;
        } else if (r == tAlarmWatch::arMissed) {
            ++missed;
        }
    }
    void run(int64_t from, int64_t to)
    {
        for (int64_t t = from; t <= to; ++t)
            for (int s = 0; s < 3; ++s)  // several ticks in every minute
                tick(t);
    }
};

// A table row's name as the test's name: blanks become underscores.
struct {
    template <class Info> std::string operator()(const Info &info) const
    {
        std::string n = info.param.name;
        for (char &ch : n)
            if (ch == ' ')
                ch = '_';
        return n;
    }
} const caseName{};

}  // namespace

TEST(AlarmWatch, FiresOnceAtItsMinute)
{
    AlarmRun a;
    a.run(at(6, 0), at(7, 0));
    ASSERT_EQ(a.fired.size(), 1u);
    EXPECT_EQ(a.fired[0], at(6, 30));
}

TEST(AlarmWatch, ArmedInTheEveningWaitsForTheMorning)
{
    // Armed at 22:45 for 06:30: it stays armed through midnight and rings
    // the next morning.
    AlarmRun a;
    a.run(at(22, 45), at(7, 0, kDay + 1));
    ASSERT_EQ(a.fired.size(), 1u);
    EXPECT_EQ(a.fired[0], at(6, 30, kDay + 1));
}

TEST(AlarmWatch, ArmedDuringItsMinuteRingsAtOnce)
{
    AlarmRun a;
    a.tick(at(6, 30));
    EXPECT_EQ(a.fired.size(), 1u);
}

TEST(AlarmWatch, PresetZeroNeverRingsAndStaysArmed)
{
    AlarmRun a;
    a.preset = 0;
    a.run(at(6, 0), at(7, 0, kDay + 1));
    EXPECT_TRUE(a.fired.empty());
    EXPECT_TRUE(a.armed);
}

struct JumpCase {
    const char *name;
    int64_t before;  // last tick before the jump
    int64_t after;   // first tick after it
    int64_t end;     // the run goes on to here
    int fires;
    int64_t firedAt;
    int missed;
    int alarmHour = 6;  // the alarm at alarmHour:30
};

class AlarmJump : public ::testing::TestWithParam<JumpCase> {};

TEST_P(AlarmJump, FiresOnceNotTwiceNotNever)
{
    const JumpCase &c = GetParam();
    AlarmRun a;
    a.hour = c.alarmHour;
    a.run(at(1, 0), c.before);
    a.run(c.after, c.end);
    ASSERT_EQ(static_cast<int>(a.fired.size()), c.fires) << c.name;
    if (c.fires) {
        EXPECT_EQ(a.fired[0], c.firedAt) << c.name;
    }
    EXPECT_EQ(a.missed, c.missed) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Jumps, AlarmJump,
    ::testing::Values(
        // Daylight saving starts: 02:00 becomes 03:00 (alarm at 02:30 here).
        JumpCase{"spring", at(1, 59), at(3, 0), at(4, 0), 1, at(3, 0), 0, 2},
        // A manual change forward over the alarm, within the catch-up window.
        JumpCase{"forward", at(6, 10), at(6, 50), at(8, 0), 1, at(6, 50), 0},
        // A resume from suspend long after the alarm: not late by hours, but
        // the next morning.
        JumpCase{"resume", at(6, 0), at(14, 0), at(7, 0, kDay + 1), 1, at(6, 30, kDay + 1), 1},
        // Set back after it rang: it does not ring again.
        JumpCase{"back after", at(6, 40), at(6, 0), at(7, 0), 1, at(6, 30), 0},
        // Set back before it rang: it rings when its time comes.
        JumpCase{"back before", at(6, 20), at(5, 0), at(7, 0), 1, at(6, 30), 0},
        // Set back by days: it rings at the next 06:30, not days later.
        JumpCase{"days back", at(6, 0), at(5, 0, kDay - 3), at(7, 0, kDay - 3), 1, at(6, 30, kDay - 3), 0},
        // Set back by a day within the hour before the alarm: it rings at its
        // time on the new day, not a day later.
        JumpCase{"day back within the hour", at(6, 10), at(6, 10, kDay - 1), at(7, 0, kDay - 1), 1,
                 at(6, 30, kDay - 1), 0},
        JumpCase{"day back to just before", at(6, 29), at(6, 29, kDay - 1), at(7, 0, kDay - 1), 1,
                 at(6, 30, kDay - 1), 0},
        // Set back by a day after it rang: it does not ring again.
        JumpCase{"day back after", at(6, 40), at(6, 20, kDay - 1), at(7, 0, kDay - 1), 1, at(6, 30), 0},
        // Set back by an hour before it rang: it keeps its aim.
        JumpCase{"hour back before", at(6, 20), at(5, 20), at(7, 0), 1, at(6, 30), 0},
        // Set forward by a day: the alarm jumped over is let go, and it rings
        // at its time on the new day.
        JumpCase{"day forward", at(6, 0), at(6, 0, kDay + 1), at(7, 0, kDay + 1), 1, at(6, 30, kDay + 1), 1}),
    caseName);

TEST(AlarmWatch, DaylightSavingEndsRingsOnlyOnce)
{
    // 03:00 becomes 02:00 again; the alarm at 02:30 rings in the first pass
    // only, also when armed again for the same time in between.
    AlarmRun a;
    a.hour = 2;
    a.run(at(1, 0), at(2, 59));
    ASSERT_EQ(a.fired.size(), 1u);
    a.armed = true;  // armed again at 02:59 for 02:30: tomorrow's
    a.run(at(2, 59), at(2, 59));
    a.run(at(2, 0), at(3, 30));
    EXPECT_EQ(a.fired.size(), 1u);
}

// Armed, and the first tick after arming comes late: the program stopped or
// the machine suspended right after arming, or the clock jumped.
struct ArmCase {
    const char *name;
    int64_t armedAt;
    int64_t firstTick;  // the run goes on minute by minute from here
    int64_t end;
    int64_t firedAt;    // it fires once, here
    int missed;
};

class AlarmArmedThenLate : public ::testing::TestWithParam<ArmCase> {};

TEST_P(AlarmArmedThenLate, CaughtUpAsAnyOther)
{
    const ArmCase &c = GetParam();
    AlarmRun a;  // 06:30
    a.arm(c.armedAt);
    a.run(c.firstTick, c.end);
    ASSERT_EQ(a.fired.size(), 1u) << c.name;
    EXPECT_EQ(a.fired[0], c.firedAt) << c.name;
    EXPECT_EQ(a.missed, c.missed) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Pauses, AlarmArmedThenLate,
    ::testing::Values(
        ArmCase{"a minute late", at(6, 29), at(6, 31), at(7, 0), at(6, 31), 0},
        ArmCase{"an hour late", at(6, 29), at(7, 30), at(8, 0), at(7, 30), 0},
        ArmCase{"too late", at(6, 29), at(7, 31), at(7, 0, kDay + 1), at(6, 30, kDay + 1), 1},
        ArmCase{"armed in its minute", at(6, 30), at(6, 32), at(7, 0), at(6, 32), 0},
        ArmCase{"armed the evening before", at(22, 0, kDay - 1), at(6, 45), at(7, 0), at(6, 45), 0},
        // Armed after its time: tomorrow's, whenever the tick comes.
        ArmCase{"armed after its time", at(6, 31), at(6, 40), at(7, 0, kDay + 1), at(6, 30, kDay + 1), 0},
        // The clock set back a day before the first tick: its time on the
        // new day.
        ArmCase{"then a day back", at(6, 29), at(6, 29, kDay - 1), at(7, 0, kDay - 1), at(6, 30, kDay - 1), 0}),
    caseName);

TEST(AlarmWatch, NewTimeWhileArmedIsAimedAtOnce)
{
    // Armed for 06:30; at 06:50 its time becomes 07:00, and the next tick
    // comes at 07:05: it rings then.
    AlarmRun a;
    a.arm(at(6, 0));
    a.run(at(6, 0), at(6, 20));
    a.hour = 7;
    a.minute = 0;
    a.arm(at(6, 50));
    a.run(at(7, 5), at(7, 30));
    ASSERT_EQ(a.fired.size(), 1u);
    EXPECT_EQ(a.fired[0], at(7, 5));
}

TEST(AlarmWatch, NotExaminedMeansLetGo)
{
    // Programming mode runs through the alarm's minute: afterwards it does
    // not ring late; it waits for the next day.
    tAlarmWatch w;
    for (int64_t t = at(6, 0); t <= at(7, 0); ++t)
        w.Pass(true, 6, 30, t);
    EXPECT_EQ(w.Check(true, 6, 30, 3, at(7, 1)), tAlarmWatch::arNone);
    EXPECT_EQ(w.Target(), at(6, 30, kDay + 1));
}

TEST(AlarmWatch, NewTimeAimsAgain)
{
    tAlarmWatch w;
    EXPECT_EQ(w.Check(true, 6, 30, 3, at(6, 0)), tAlarmWatch::arNone);
    EXPECT_EQ(w.Check(true, 6, 5, 3, at(6, 5)), tAlarmWatch::arFire);
}

// ---- sleep ----

TEST(SleepCountdown, EndsOnceAfterItsInterval)
{
    tSleepCountdown s;
    s.Start(1000, 60000);
    int ends = 0;
    for (int64_t t = 1000; t <= 200000; t += 1000)
        ends += s.Expired(t, false) ? 1 : 0;
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(s.Running());
}

TEST(SleepCountdown, HeldExpiryWaitsAnotherInterval)
{
    tSleepCountdown s;
    s.Start(0, 60000);
    EXPECT_FALSE(s.Expired(60000, true));  // programming mode runs
    EXPECT_TRUE(s.Running());
    EXPECT_FALSE(s.Expired(100000, false));  // the mode ended: one interval later
    EXPECT_TRUE(s.Expired(120000, false));
}

TEST(SleepCountdown, HeldForManyIntervalsCountsFromTheLastOne)
{
    tSleepCountdown s;
    s.Start(0, 60000);
    EXPECT_FALSE(s.Expired(250000, true));
    EXPECT_EQ(s.Deadline(), 300000);
}

TEST(SleepCountdown, RestartTakesTheFullInterval)
{
    tSleepCountdown s;
    s.Start(0, 60000);
    s.Start(50000, 60000);
    EXPECT_FALSE(s.Expired(60000, false));
    EXPECT_TRUE(s.Expired(110000, false));
}

// ---- programming mode ----

TEST(FindScriptEntry, BisectionAndTheEnds)
{
    const std::vector<int> t{420, 421, 480};
    EXPECT_EQ(FindScriptEntry({}, 420), 0);
    EXPECT_EQ(FindScriptEntry(t, 419), 0);
    EXPECT_EQ(FindScriptEntry(t, 420), 1);
    EXPECT_EQ(FindScriptEntry(t, 421), 2);
    EXPECT_EQ(FindScriptEntry(t, 450), 0);
    EXPECT_EQ(FindScriptEntry(t, 480), 3);
    EXPECT_EQ(FindScriptEntry(t, 481), 4);
}

namespace {

struct ScriptRun {
    tScriptStepper stepper;
    std::vector<int> times;
    std::vector<int> ran;  // action numbers in order
    int skipped = 0;
    bool ended = false;
    int64_t endedAt = -1;
    void tick(int64_t now)
    {
        if (ended)
            return;
        const auto s = stepper.Step(times, now);
        skipped += s.Skipped;
        if (s.Kind == tScriptStepper::tStep::Run)
            ran.push_back(s.Action);
        if (s.Kind == tScriptStepper::tStep::End) {
            ended = true;
            endedAt = now;
        }
    }
    void run(int64_t from, int64_t to, int ticksPerMinute = 60)
    {
        for (int64_t t = from; t <= to; ++t)
            for (int s = 0; s < ticksPerMinute; ++s)
                tick(t);
    }
};

}  // namespace

TEST(ScriptStepper, EachActionOnceInItsMinuteThenEnds)
{
    ScriptRun r;
    r.times = {7 * 60, 7 * 60 + 1};
    r.stepper.Start(at(6, 58));
    r.run(at(6, 58), at(7, 3));
    EXPECT_EQ(r.ran, (std::vector<int>{1, 2}));
    EXPECT_EQ(r.stepper.LastScriptMinute(), QStringLiteral("0701"));
    EXPECT_TRUE(r.ended);
    EXPECT_EQ(r.endedAt, at(7, 2));
}

TEST(ScriptStepper, SwitchedOnAfterTheLastActionEndsAtOnce)
{
    for (int64_t start : {at(9, 0), at(22, 0)}) {
        ScriptRun r;
        r.times = {7 * 60, 8 * 60};
        r.stepper.Start(start);
        r.tick(start);
        EXPECT_TRUE(r.ended);
        EXPECT_TRUE(r.ran.empty());
    }
}

TEST(ScriptStepper, ActionsBeforeTheStartDoNotRun)
{
    ScriptRun r;
    r.times = {7 * 60, 7 * 60 + 30, 8 * 60};
    r.stepper.Start(at(7, 30));
    r.run(at(7, 30), at(8, 5));
    EXPECT_EQ(r.ran, (std::vector<int>{2, 3}));
}

TEST(ScriptStepper, TwoActionsInOneMinuteRunOneOfThem)
{
    ScriptRun r;
    r.times = {420, 420, 420};
    r.stepper.Start(at(6, 59));
    r.run(at(6, 59), at(7, 2));
    ASSERT_EQ(r.ran.size(), 1u);
    EXPECT_EQ(r.ran[0], FindScriptEntry(r.times, 420));
    EXPECT_TRUE(r.ended);
}

TEST(ScriptStepper, AcrossMidnightItEndsInsteadOfWaitingADay)
{
    ScriptRun r;
    r.times = {23 * 60 + 58, 23 * 60 + 59};
    r.stepper.Start(at(23, 50));
    r.run(at(23, 50), at(0, 5, kDay + 1));
    EXPECT_EQ(r.ran, (std::vector<int>{1, 2}));
    EXPECT_EQ(r.endedAt, at(0, 0, kDay + 1));
}

TEST(ScriptStepper, ForwardJumpCatchesUpInOrder)
{
    // Daylight saving starts at 02:00: the actions of the skipped hour run
    // in order at 03:00, one a tick, none lost.
    ScriptRun r;
    r.times = {2 * 60 + 10, 2 * 60 + 20, 2 * 60 + 59, 3 * 60 + 30};
    r.stepper.Start(at(1, 0));
    r.run(at(1, 0), at(1, 59));
    r.run(at(3, 0), at(4, 0));
    EXPECT_EQ(r.ran, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(r.skipped, 0);
}

TEST(ScriptStepper, FarJumpSkipsAndSaysSo)
{
    // A resume from suspend hours later: the old actions are let go (and
    // counted, so the window can report them), the recent one still runs.
    ScriptRun r;
    r.times = {7 * 60, 8 * 60, 12 * 60 + 30};
    r.stepper.Start(at(6, 0));
    r.run(at(6, 0), at(6, 30));
    r.run(at(13, 0), at(13, 5));
    EXPECT_EQ(r.ran, (std::vector<int>{3}));
    EXPECT_EQ(r.skipped, 2);
    EXPECT_TRUE(r.ended);
}

TEST(ScriptStepper, BackwardJumpRunsNothingTwice)
{
    // Daylight saving ends: 03:00 becomes 02:00 and the actions of that hour
    // come round again; they ran already.
    ScriptRun r;
    r.times = {2 * 60 + 10, 2 * 60 + 40, 3 * 60 + 30};
    r.stepper.Start(at(2, 0));
    r.run(at(2, 0), at(2, 59));
    r.run(at(2, 0), at(3, 40));
    EXPECT_EQ(r.ran, (std::vector<int>{1, 2, 3}));
}

TEST(ScriptStepper, StartEmptiesTheLastMinute)
{
    ScriptRun r;
    r.times = {7 * 60};
    r.stepper.Start(at(7, 0));
    r.tick(at(7, 0));
    EXPECT_EQ(r.stepper.LastScriptMinute(), QStringLiteral("0700"));
    // On again in the same minute: the action runs again, not silently skipped.
    r.stepper.Start(at(7, 0));
    EXPECT_TRUE(r.stepper.LastScriptMinute().isEmpty());
    r.tick(at(7, 0));
    EXPECT_EQ(r.ran, (std::vector<int>{1, 1}));
}

TEST(ScriptStepper, ThousandsOfMinutesStepQuickly)
{
    ScriptRun r;
    for (int m = 1; m < 1440; ++m)
        r.times.push_back(m);
    r.stepper.Start(at(0, 0));
    r.run(at(0, 0), at(0, 0, kDay + 1), 2);
    EXPECT_EQ(static_cast<int>(r.ran.size()), 1439);
    EXPECT_TRUE(r.ended);
}

TEST(ScriptStepper, EmptyScriptNeitherRunsNorEnds)
{
    ScriptRun r;
    r.stepper.Start(at(7, 0));
    r.run(at(7, 0), at(7, 5));
    EXPECT_TRUE(r.ran.empty());
    EXPECT_FALSE(r.ended);
}
