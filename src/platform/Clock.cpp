/*
 * Provides a monotonic millisecond clock with sleeping, plus a process-wide default clock that
 * tests can replace; passing null restores the system clock.
 */
#include "platform/Clock.h"

#include <chrono>
#include <thread>

int64_t SystemClock::nowMs() const
{
    using namespace std::chrono;
    // Steady-clock epoch is unspecified, so only differences between two readings are meaningful.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void SystemClock::sleepMs(int ms)
{
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

namespace {
SystemClock systemClock;
Clock *currentClock = &systemClock;
}

Clock &defaultClock() { return *currentClock; }
void setDefaultClock(Clock *clock) { currentClock = clock ? clock : &systemClock; }
