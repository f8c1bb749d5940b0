#pragma once
// The radio's clock-driven duties as plain logic, free of timers and
// widgets: the alarm check, the sleep countdown and the step of programming
// mode. The main window's one-second clock feeds them the time.
//
// Two kinds of time come in:
//  - the wall time as a "local minute": the local calendar date and time of
//    day as the user reads them (no time zone), counted in whole minutes,
//    LocalMinute(julianDay, hour, minute). The alarm and the scripts follow
//    this time, since their times are times of day.
//  - elapsed time in milliseconds from the program's monotonic clock, which
//    a change of the wall clock never moves. The sleep countdown follows it.
//
// The wall clock may jump: the user sets it, the machine resumes from
// suspend, daylight saving starts or ends. The rules:
//  - A time that a forward jump skipped is caught up on the first tick after
//    the jump when it lies at most kCatchUpMinutes back (so the hour skipped
//    when daylight saving starts is caught up at once). A time further back
//    is let go and reported as missed: the alarm then waits for the same
//    time on the next day, a script's action is skipped.
//  - A backward jump never repeats anything: the alarm is disarmed once it
//    fired, and a script's actions that ran (or were let go) stay behind it.
//    An armed alarm that has not rung follows a step back of more than
//    kCatchUpMinutes (the clock set back by a day, say) to its time on the
//    new clock; through a smaller step back (the hour repeated when daylight
//    saving ends) it keeps its aim, so it rings in that hour at most once.
#include <QString>

#include <cstdint>
#include <vector>

// How far back a time skipped by a forward jump of the wall clock is still
// caught up, in minutes.
inline constexpr int kCatchUpMinutes = 60;

// The minute count of a local date and time of day.
inline int64_t LocalMinute(int64_t JulianDay, int Hour, int Minute)
{
    return JulianDay * 1440 + Hour * 60 + Minute;
}

// The alarm's daily check. Arming (or a new time) aims it at the next
// occurrence of its hour and minute, the current minute included; it fires
// on the first tick at or after that minute, at most kCatchUpMinutes late.
// It is aimed when it is armed (Arm), not on the next tick, so a tick that
// comes late (the program stopped or the machine suspended right after
// arming) catches the alarm up like any other. A check that finds it armed
// but not aimed (armed again after a pause that disarmed it for a while, a
// time changed behind its back) aims it from that tick.
class tAlarmWatch {
public:
    enum tResult {
        arNone,    // nothing to do
        arFire,    // the alarm rings now: tune its preset and disarm it
        arMissed,  // its time passed more than kCatchUpMinutes ago: it now waits for tomorrow
    };

    // The alarm armed, or its time changed while armed, at Now: aimed at the
    // next occurrence of Hour:Minute.
    void Arm(int Hour, int Minute, int64_t Now);
    // One tick on which the alarm is examined.
    tResult Check(bool Armed, int Hour, int Minute, int Preset, int64_t Now);
    // One tick on which the alarm is not examined (programming mode): a time
    // that comes meanwhile is let go, so it does not ring late afterwards.
    void Pass(bool Armed, int Hour, int Minute, int64_t Now);

    // The minute it is aimed at (meaningful while armed).
    int64_t Target() const { return target_; }

private:
    // Keeps the aim or aims at the next occurrence; false when disarmed.
    bool aim(bool Armed, int Hour, int Minute, int64_t Now);
    void toNextDay(int64_t Now);

    bool aimed_ = false;
    int hour_ = -1;
    int minute_ = -1;
    int64_t target_ = 0;
    int64_t latest_ = 0;  // the latest minute seen since the aim
};

// The sleep timer, on elapsed time. It ends once: the first check at or after
// its deadline reports the expiry and stops it. While held (programming mode)
// an expiry starts the interval over instead.
class tSleepCountdown {
public:
    void Start(int64_t NowMs, int64_t IntervalMs);
    void Stop() { running_ = false; }
    bool Running() const { return running_; }
    int64_t Deadline() const { return deadline_; }
    // True once, when the interval ran out and nothing holds it.
    bool Expired(int64_t NowMs, bool Hold);

private:
    bool running_ = false;
    int64_t interval_ = 0;
    int64_t deadline_ = 0;
};

// The action of a script at a time of day: the times are the actions'
// minutes of the day (hour * 60 + minute) in ascending order. 0 when no
// action lies at Key; 1..count the number of one action at Key (with two at
// the same minute, the one the bisection meets); count + 1 when Key is later
// than the last action. An empty script gives 0.
int FindScriptEntry(const std::vector<int> &Times, int Key);

// The step of programming mode. The script's actions belong to the day the
// mode was switched on; an action whose minute lies before that minute never
// runs. Each action minute is handled once, in order: its action runs (one
// action per tick), or it is let go when a jump of the clock left it more
// than kCatchUpMinutes behind. Once every minute was handled and the clock
// is past the last one, the mode ends.
class tScriptStepper {
public:
    struct tStep {
        enum tKind { Idle, Run, End } Kind = Idle;
        int Action = 0;   // Run: the action's number, 1..count
        int Skipped = 0;  // action minutes let go on this tick
    };

    // The mode switched on at Now: LastScriptMinute emptied, actions before
    // Now passed over.
    void Start(int64_t Now);
    tStep Step(const std::vector<int> &Times, int64_t Now);

    // "HHMM" of the action last run; empty until one runs after Start.
    const QString &LastScriptMinute() const { return lastScriptMinute_; }

private:
    int64_t day_ = 0;      // the local day (in minutes) the mode started on
    int64_t handled_ = 0;  // every action minute up to this one is handled
    QString lastScriptMinute_;
};
