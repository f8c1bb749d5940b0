#pragma once
#include <cstdint>

// Time source for everything that waits: card protocol delays, reply
// polling, timers that need "now". Tests swap in a virtual clock of their own
// (tests/platform/FakeClock.h) so nothing sleeps.
class Clock {
public:
    virtual ~Clock() = default;
    virtual int64_t nowMs() const = 0;
    virtual void sleepMs(int ms) = 0;
};

class SystemClock : public Clock {
public:
    int64_t nowMs() const override;
    void sleepMs(int ms) override;
};

// The clock the program uses unless a test installs another one.
Clock &defaultClock();
void setDefaultClock(Clock *clock);  // nullptr restores the system clock
