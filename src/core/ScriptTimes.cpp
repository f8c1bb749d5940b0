/*
 * Works out the times the script editor gives its entries, as minutes of the day kept within
 * 00:01..23:59 and derived from each entry's neighbours in the list. Append, insert and move
 * reckon a time on the list as it is before any change. MoveEntry then applies that time and the
 * new order. TimeRangeOf and the clamps keep a typed time between its neighbours. The comparison
 * and copy helpers tell whether the edit still matches the active script.
 */
#include "core/ScriptTimes.h"

#include <algorithm>

#include "platform/RegionalSettings.h"

// An invalid time counts as 00:00.
int MinuteOfDay(const QTime &Time) { return Time.isValid() ? Time.hour() * 60 + Time.minute() : 0; }

QTime TimeOfMinute(int Minute)
{
    // For example, 1500 gives 23:59 and -5 gives 00:00.
    Minute = std::clamp(Minute, 0, kLastScriptMinute);
    return QTime(Minute / 60, Minute % 60, 0);
}

namespace {

QString minuteText(int Minute, QChar Separator)
{
    const auto twoDigits = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    return twoDigits(Minute / 60) + Separator + twoDigits(Minute % 60);
}

}  // namespace

QString MinuteText(int Minute) { return minuteText(Minute, QLatin1Char(':')); }

QString ScriptRowTimeText(int Minute) { return minuteText(Minute, regional().timeSeparator); }

namespace {

// Row must be a valid index, and every caller here checks it first.
int minuteOf(const std::vector<zActionP> &Entries, int Row) { return MinuteOfDay(Entries[size_t(Row)]->Time); }

// The time between the neighbours Before (0 for the first row: 00:00) and
// After, as inserting before the row After takes it.
std::optional<int> between(int Row, int Before, int After)
{
    // For example, row 0 at 08:00 gives 479 (07:59). Neighbours 480 and 482 give 481. Neighbours
    // 480 and 481 leave no free minute.
    if (After - Before <= 1)
        return std::nullopt;  // no free minute
    const int t = Row == 0 ? After - 1 : Before + 1;
    if (t < kFirstScriptMinute || t >= kLastScriptMinute)
        return std::nullopt;
    return t;
}

}  // namespace

std::optional<int> AppendTime(const std::vector<zActionP> &Entries, const QTime &Now)
{
    if (Entries.empty())
        return std::max(kFirstScriptMinute, MinuteOfDay(Now));
    const int last = minuteOf(Entries, int(Entries.size()) - 1);
    if (last >= kLastScriptMinute)
        return std::nullopt;
    return last + 1;
}

std::optional<int> InsertTime(const std::vector<zActionP> &Entries, int Row)
{
    if (Row < 0 || Row >= int(Entries.size()))
        return std::nullopt;
    const int before = Row == 0 ? 0 : minuteOf(Entries, Row - 1);
    return between(Row, before, minuteOf(Entries, Row));
}

std::optional<int> MoveTime(const std::vector<zActionP> &Entries, int From, int Target)
{
    const int count = int(Entries.size());
    // Target may equal count, which means below the last row.
    if (count < 2 || From < 0 || From >= count || Target < 0 || Target > count)
        return std::nullopt;
    // A drop below the last row follows the append rule.
    if (Target == count) {
        const int last = minuteOf(Entries, count - 1);
        if (last >= kLastScriptMinute)
            return std::nullopt;
        return last + 1;
    }
    // From is still counted as a neighbour here, because the move has not happened yet.
    return InsertTime(Entries, Target);
}

int MoveEntry(std::vector<zActionP> &Entries, int From, int Target, int Minute)
{
    zActionP entry = Entries[size_t(From)];
    entry->Time = TimeOfMinute(Minute);
    Entries.erase(Entries.begin() + From);
    // Removing From shifts later rows up by one. For example, From 1 and Target 4 on five rows
    // inserts at index 3.
    int at = Target > From ? Target - 1 : Target;
    at = std::clamp(at, 0, int(Entries.size()));
    Entries.insert(Entries.begin() + at, entry);
    return at;
}

tTimeRange TimeRangeOf(const std::vector<zActionP> &Entries, int Row)
{
    tTimeRange r;
    const int count = int(Entries.size());
    // A single entry or no row keeps the whole day.
    if (Row < 0 || Row >= count || count == 1)
        return r;
    // Each neighbour bounds the range one minute inside. The first row's beginning and the last
    // row's end keep their defaults.
    if (Row > 0)
        r.Begin = std::max(kFirstScriptMinute, minuteOf(Entries, Row - 1) + 1);
    if (Row < count - 1)
        r.End = std::min(kLastScriptMinute, minuteOf(Entries, Row + 1) - 1);
    return r;
}

int ClampHour(int Hour, const tTimeRange &Range) { return std::clamp(Hour, Range.BeginHour(), Range.EndHour()); }

int ClampMinute(int Hour, int Minute, const tTimeRange &Range)
{
    Minute = std::clamp(Minute, 0, 59);
    // With a range of 08:10..08:40, minute 50 becomes 40.
    if (Range.BeginHour() == Range.EndHour())
        return std::clamp(Minute, Range.BeginMinute(), Range.EndMinute());
    // With a range of 07:58..09:05, hour 7 lifts minute 10 to 58, hour 9 lowers minute 30 to 5,
    // and hour 8 keeps any minute.
    if (Hour <= Range.BeginHour())
        Minute = std::max(Minute, Range.BeginMinute());
    if (Hour >= Range.EndHour())
        Minute = std::min(Minute, Range.EndMinute());
    return Minute;
}

int ClampTime(int Hour, int Minute, const tTimeRange &Range)
{
    // The hour is clamped first, so the minute is checked against the hour actually used.
    const int h = ClampHour(Hour, Range);
    return h * 60 + ClampMinute(h, Minute, Range);
}

int TimeFieldValue(const QString &Text, int Fallback)
{
    bool ok = false;
    const int v = Text.trimmed().toInt(&ok);
    return ok ? v : Fallback;
}

namespace {

bool sameEntry(const zAction &a, const zAction &b)
{
    // Times are compared to the minute. A kind without its own case matches once kind and minute
    // agree.
    if (a.Kind != b.Kind || MinuteOfDay(a.Time) != MinuteOfDay(b.Time))
        return false;
    switch (a.Kind) {
    case akBeep: {
        const auto &x = static_cast<const zBeep &>(a);
        const auto &y = static_cast<const zBeep &>(b);
        return x.Times == y.Times && x.Frequency == y.Frequency && x.Duration == y.Duration;
    }
    case akVolume:
        return static_cast<const zVolume &>(a).Volume == static_cast<const zVolume &>(b).Volume;
    case akJumpTo: {
        const auto &x = static_cast<const zJumpTo &>(a);
        const auto &y = static_cast<const zJumpTo &>(b);
        return x.Frequency == y.Frequency && x.Band == y.Band && x.Stereo == y.Stereo;
    }
    case akPreset: {
        const auto &x = static_cast<const zPreset &>(a);
        const auto &y = static_cast<const zPreset &>(b);
        return x.Preset == y.Preset && x.Stereo == y.Stereo;
    }
    default:
        return true;
    }
}

}  // namespace

bool ScriptEqualsActive(const QString &Title, const std::vector<zActionP> &Entries, const tScript &Active)
{
    // The active title is compared untrimmed. Entries are compared in order, so a reordered script
    // differs.
    if (Title.trimmed() != Active.Title || Entries.size() != Active.Actions.size())
        return false;
    for (size_t i = 0; i < Entries.size(); ++i)
        if (!sameEntry(*Entries[i], *Active.Actions[i]))
            return false;
    return true;
}

std::vector<zActionP> CopyEntries(const std::vector<zActionP> &Entries)
{
    std::vector<zActionP> copies;
    copies.reserve(Entries.size());
    for (const zActionP &e : Entries)
        copies.push_back(e->Clone());
    return copies;
}
