#pragma once
// The time rules of the script editor: the times that new, inserted and moved
// entries take, the range the selected entry's time may move in, the clamps of
// the hour and minute fields, and whether an edited script differs from the
// active one. Times are minutes of the day (0 = 00:00 .. 1439 = 23:59).
//
// 00:00 is kept out of every time the editor gives: the script reader takes
// only times after midnight, so a script holding 00:00 could be saved but not
// opened again. The earliest time is therefore 00:01.
#include <QString>
#include <QTime>

#include <optional>
#include <vector>

#include "model/Script.h"

inline constexpr int kFirstScriptMinute = 1;      // 00:01
inline constexpr int kLastScriptMinute = 23 * 60 + 59;  // 23:59

// The earliest and the latest time an entry may take.
struct tTimeRange {
    int Begin = kFirstScriptMinute;
    int End = kLastScriptMinute;
    int BeginHour() const { return Begin / 60; }
    int BeginMinute() const { return Begin % 60; }
    int EndHour() const { return End / 60; }
    int EndMinute() const { return End % 60; }
    bool operator==(const tTimeRange &o) const { return Begin == o.Begin && End == o.End; }
};

int MinuteOfDay(const QTime &Time);
QTime TimeOfMinute(int Minute);
// "HH:MM".
QString MinuteText(int Minute);
// The time of a script row: the hour of the day with two digits, the
// system's time separator and the minute with two digits ("07.30" where the
// separator is ".").
QString ScriptRowTimeText(int Minute);

// The time of an entry appended after the last one: one minute after it, or
// for an empty script the time of day Now (00:00 gives 00:01). Nothing when
// the last entry is at 23:59.
std::optional<int> AppendTime(const std::vector<zActionP> &Entries, const QTime &Now);
// The time of an entry inserted before row Row (0..Count-1): before the first
// row one minute before it, else one minute after row Row - 1. Nothing when
// there is no free minute between the two neighbours (00:00 counting as the
// neighbour of the first row), or when it would be 23:59.
std::optional<int> InsertTime(const std::vector<zActionP> &Entries, int Row);
// The new time of row From dragged onto row Target (Count: below the last
// row), reckoned on the list as it is before the move, with the refusals of
// inserting (below the last row: refused when the last entry is at 23:59).
// Nothing also when the script has a single entry.
std::optional<int> MoveTime(const std::vector<zActionP> &Entries, int From, int Target);
// Takes row From out and puts it back just before row Target (at the end for
// Target = Count) with the time Minute; the new row of the entry.
int MoveEntry(std::vector<zActionP> &Entries, int From, int Target, int Minute);

// The range of row Row: one minute after the row before (the first row from
// 00:01) to one minute before the row after (the last row up to 23:59). No
// row (-1) or a single entry: the whole day.
tTimeRange TimeRangeOf(const std::vector<zActionP> &Entries, int Row);
// The hour field held inside the range's hours.
int ClampHour(int Hour, const tTimeRange &Range);
// The minute field held inside the range for the given hour: within one
// hour between the two minutes; over several hours not before the beginning
// in the first hour and not after the end in the last one.
int ClampMinute(int Hour, int Minute, const tTimeRange &Range);
// Both fields clamped, the hour first: a time within the range.
int ClampTime(int Hour, int Minute, const tTimeRange &Range);
// A time field as typed: its whole number, or Fallback when the text is
// empty or not a number.
int TimeFieldValue(const QString &Text, int Fallback);

// The edited script equals the active one: the trimmed title equals the
// active title exactly, the same number of entries, and entry by entry the
// kind, the hour and minute and the kind's fields.
bool ScriptEqualsActive(const QString &Title, const std::vector<zActionP> &Entries, const tScript &Active);
// Copies of the entries (the editor never shares entries with the active
// script).
std::vector<zActionP> CopyEntries(const std::vector<zActionP> &Entries);
