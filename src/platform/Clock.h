#pragma once
#include <cstdint>
#include <functional>

// Time source for everything that waits: card protocol delays, reply
// polling, timers that need "now". Tests swap in FakeClock so nothing sleeps.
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

// Virtual time: sleepMs advances the time at once. The optional hook runs on
// every sleep (after the time moved), so a test can service a peer, e.g. an
// emulated serial radio, while the code under test "waits".
class FakeClock : public Clock {
public:
    explicit FakeClock(int64_t startMs = 0) : now_(startMs) {}
    int64_t nowMs() const override { return now_; }
    void sleepMs(int ms) override;
    void advance(int64_t ms) { now_ += ms; }
    void setSleepHook(std::function<void(int)> hook) { hook_ = std::move(hook); }
    int64_t totalSleptMs() const { return slept_; }

private:
    int64_t now_;
    int64_t slept_ = 0;
    std::function<void(int)> hook_;
};

// The clock the program uses unless a test installs another one.
Clock &defaultClock();
void setDefaultClock(Clock *clock);  // nullptr restores the system clock
