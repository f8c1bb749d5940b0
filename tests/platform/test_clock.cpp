/*
 * Checks three things: FakeClock's sleepMs moves its virtual time forward; the sleep hook runs on
 * every call, a zero sleep included; and setDefaultClock(nullptr) stops defaultClock() from
 * returning the fake.
 */
#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "platform/FakeClock.h"

TEST(FakeClock, SleepAdvancesVirtualTimeAndRunsHook)
{
    FakeClock clock(1000);
    int hookCalls = 0;
    int64_t seenAt = 0;
    clock.setSleepHook([&](int) { ++hookCalls; seenAt = clock.nowMs(); });
    clock.sleepMs(375);
    clock.sleepMs(0);
    EXPECT_EQ(clock.nowMs(), 1375);
    EXPECT_EQ(clock.totalSleptMs(), 375);
    EXPECT_EQ(hookCalls, 2);
    EXPECT_EQ(seenAt, 1375);
}

TEST(DefaultClock, CanBeReplacedAndRestored)
{
    FakeClock fake;
    setDefaultClock(&fake);
    EXPECT_EQ(&defaultClock(), &fake);
    setDefaultClock(nullptr);
    EXPECT_NE(&defaultClock(), &fake);
}
