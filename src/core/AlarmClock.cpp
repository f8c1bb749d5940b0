#include "core/AlarmClock.h"

#include <algorithm>

namespace {

// Floor division: local minutes before the epoch of the day count never
// occur, but a negative value must not round the wrong way.
int64_t floorDiv(int64_t a, int64_t b)
{
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

QString hhmm(int MinuteOfDay)
{
    return QStringLiteral("%1%2")
        .arg(MinuteOfDay / 60, 2, 10, QLatin1Char('0'))
        .arg(MinuteOfDay % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

// ---- the alarm ----

void tAlarmWatch::Arm(int Hour, int Minute, int64_t Now)
{
    hour_ = Hour;
    minute_ = Minute;
    target_ = floorDiv(Now, 1440) * 1440 + Hour * 60 + Minute;
    if (target_ < Now)
        target_ += 1440;
    latest_ = Now;
    aimed_ = true;
}

bool tAlarmWatch::aim(bool Armed, int Hour, int Minute, int64_t Now)
{
    if (!Armed) {
        aimed_ = false;
        return false;
    }
    // The clock set back further than the hour repeated when daylight saving
    // ends (by a day, say): aim again from the new time, so the alarm rings
    // at its time on the new clock rather than a day late. Within that hour
    // the aim is kept: an alarm that waits for tomorrow does not ring in it.
    // The step is measured from the latest minute seen, so a set-back made
    // in small steps counts whole.
    if (aimed_ && Hour == hour_ && Minute == minute_ && Now >= latest_ - kCatchUpMinutes) {
        latest_ = std::max(latest_, Now);
        return true;
    }
    Arm(Hour, Minute, Now);
    return true;
}

void tAlarmWatch::toNextDay(int64_t Now)
{
    if (target_ <= Now)
        target_ += (floorDiv(Now - target_, 1440) + 1) * 1440;
}

tAlarmWatch::tResult tAlarmWatch::Check(bool Armed, int Hour, int Minute, int Preset, int64_t Now)
{
    if (!aim(Armed, Hour, Minute, Now) || Now < target_)
        return arNone;
    if (Now - target_ > kCatchUpMinutes) {
        toNextDay(Now);
        return arMissed;
    }
    if (Preset == 0) {
        // An alarm without a preset never rings; it stays armed.
        toNextDay(Now);
        return arNone;
    }
    aimed_ = false;
    return arFire;
}

void tAlarmWatch::Pass(bool Armed, int Hour, int Minute, int64_t Now)
{
    if (aim(Armed, Hour, Minute, Now))
        toNextDay(Now);
}

// ---- the sleep timer ----

void tSleepCountdown::Start(int64_t NowMs, int64_t IntervalMs)
{
    interval_ = std::max<int64_t>(IntervalMs, 1);
    deadline_ = NowMs + interval_;
    running_ = true;
}

bool tSleepCountdown::Expired(int64_t NowMs, bool Hold)
{
    if (!running_ || NowMs < deadline_)
        return false;
    if (Hold) {
        // The interval starts over from the expiry that was held back, as a
        // periodic timer would fire again one interval later.
        deadline_ += (floorDiv(NowMs - deadline_, interval_) + 1) * interval_;
        return false;
    }
    running_ = false;
    return true;
}

// ---- programming mode ----

int FindScriptEntry(const std::vector<int> &Times, int Key)
{
    const int count = static_cast<int>(Times.size());
    if (count == 0)
        return 0;
    if (Key > Times.back())
        return count + 1;
    int low = 1;
    int high = count;
    while (low <= high) {
        const int middle = (low + high) / 2;
        const int t = Times[middle - 1];
        if (Key == t)
            return middle;
        if (Key > t)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return 0;
}

void tScriptStepper::Start(int64_t Now)
{
    day_ = floorDiv(Now, 1440) * 1440;
    handled_ = Now - 1;  // an action at the current minute still runs
    lastScriptMinute_.clear();
}

tScriptStepper::tStep tScriptStepper::Step(const std::vector<int> &Times, int64_t Now)
{
    tStep step;
    if (Times.empty())
        return step;  // nothing to run, nothing that ends
    for (;;) {
        // The first action minute not handled yet.
        const int64_t after = handled_ - day_;
        auto it = Times.end();
        if (after < 0)
            it = Times.begin();
        else if (after < 1440)
            it = std::upper_bound(Times.begin(), Times.end(), static_cast<int>(after));
        if (it == Times.end()) {
            if (Now > day_ + Times.back())
                step.Kind = tStep::End;
            return step;
        }
        const int key = *it;
        const int64_t at = day_ + key;
        if (at > Now)
            return step;
        handled_ = at;
        if (Now - at > kCatchUpMinutes) {
            ++step.Skipped;
            continue;
        }
        step.Kind = tStep::Run;
        step.Action = FindScriptEntry(Times, key);
        lastScriptMinute_ = hhmm(key);
        return step;
    }
}
