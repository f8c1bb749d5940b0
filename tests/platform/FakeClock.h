#pragma once
#include <cstdint>
#include <functional>

#include "platform/Clock.h"

// Virtual time for the tests: sleepMs advances the time at once. The
// optional hook runs on every sleep (after the time moved), so a test can
// service a peer, e.g. an emulated serial radio, while the code under test
// "waits".
class FakeClock : public Clock {
public:
    explicit FakeClock(int64_t startMs = 0) : now_(startMs) {}
    int64_t nowMs() const override { return now_; }
    void sleepMs(int ms) override
    {
        if (ms > 0) {
            now_ += ms;
            slept_ += ms;
        }
        if (hook_)
            hook_(ms);
    }
    void advance(int64_t ms) { now_ += ms; }
    void setSleepHook(std::function<void(int)> hook) { hook_ = std::move(hook); }
    int64_t totalSleptMs() const { return slept_; }

private:
    int64_t now_;
    int64_t slept_ = 0;
    std::function<void(int)> hook_;
};
