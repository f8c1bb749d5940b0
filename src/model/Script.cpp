/*
 * Reads and writes script files: a ";" title line, then one action per line made of a keyword, an
 * "HHMM" time and arguments, separated by single blanks. LoadScript first runs CheckScript over
 * all lines. It then splits each line again with SplitActionLine and builds the action with
 * MakeAction, so a file is either taken whole or rejected. Writing goes the other way: ScriptLine
 * picks the argument format from the action's dynamic type, and SaveScript collects the lines
 * behind the title. kKeywords is the one map between kinds and keywords for both reading and
 * writing.
 */
#include "model/Script.h"

#include "model/TextFileLines.h"
#include "model/TextHelpers.h"
#include "platform/RegionalSettings.h"

namespace {

struct tKeyword {
    uint8_t Kind;
    const char *Text;
};
// Lookups walk this table in order. Reading matches a keyword without regard to case, while
// writing always uses the spelling given here.
constexpr tKeyword kKeywords[] = {
    {akMuteOn, "MuteOn"}, {akMuteOff, "MuteOff"}, {akBeep, "Beep"}, {akVolume, "Volume"},
    {akJumpTo, "JumpTo"}, {akPreset, "Preset"},   {akOff, "Off"},
};

bool IsAsciiDigit(QChar C)
{
    return C.unicode() >= '0' && C.unicode() <= '9';
}

// Minutes since midnight of an "HHMM" text that passed IsTimeHHMM.
int MinutesOfHHMM(const QString &Text)
{
    // "0930" gives 9 * 60 + 30 = 570.
    return Text.left(2).toInt() * 60 + Text.mid(2, 2).toInt();
}

// One action line split into its parts: the keyword's kind, the "HHMM" text and
// the arguments after it. False when the line does not have the form of its
// keyword.
struct tParsedLine {
    // akAction stays in place when the keyword is unknown, and that kind makes SplitActionLine
    // fail.
    uint8_t Kind = akAction;
    QString HHMM;
    QStringList Args;
};

bool SplitActionLine(const QString &Line, tParsedLine &Parsed)
{
    // The first blank separates the keyword from the rest, so a line such as "Off" with nothing
    // after it fails.
    const qsizetype Blank = Line.indexOf(QLatin1Char(' '));
    if (Blank < 0)
        return false;
    Parsed.Kind = ScriptCommand(Line.left(Blank));
    const QString Rest = Line.mid(Blank + 1);
    switch (Parsed.Kind) {
    case akMuteOn:
    case akMuteOff:
    case akOff:
        // Exactly four characters follow the keyword, e.g. "MuteOn 0730"; anything after the time
        // fails.
        if (Rest.size() != 4 || !IsTimeHHMM(Rest))
            return false;
        Parsed.HHMM = Rest;
        return true;
    case akBeep:
    case akVolume:
    case akJumpTo:
    case akPreset: {
        // The arguments are split on single blanks. A doubled or trailing blank adds an empty
        // argument, so the count no longer matches: "Volume 0730  5" gives two arguments.
        if (Rest.size() < 5 || Rest.at(4) != QLatin1Char(' ') || !IsTimeHHMM(Rest))
            return false;
        Parsed.HHMM = Rest.left(4);
        Parsed.Args = Rest.mid(5).split(QLatin1Char(' '));
        int Value = 0;
        const QStringList &A = Parsed.Args;
        switch (Parsed.Kind) {
        case akBeep:
            // "Beep 0800 3 1000 200" passes: 3 beeps of 1000 Hz lasting 200 ms each.
            return A.size() == 3 && IsIntInRange(A[0], 1, 50) && IsIntInRange(A[1], 1, 20000) &&
                   IsIntInRange(A[2], 1, 1000);
        case akVolume:
            return A.size() == 1 && IsIntInRange(A[0], 0, 20);
        case akJumpTo: {
            double Frequency = 0;
            // Only the form of the frequency is checked here, not its range.
            return A.size() == 3 && TextToFloat(A[0], &Frequency) && IsBandName(A[1]) &&
                   IsStereoMode(A[2]);
        }
        default:
            // Reached only for akPreset: a preset number 1..100 and a stereo mode.
            return A.size() == 2 && TextToInteger(A[0], &Value) && Value >= 1 && Value <= 100 &&
                   IsStereoMode(A[1]);
        }
    }
    default:
        return false;
    }
}

// The action of a line that passed SplitActionLine.
zActionP MakeAction(const tParsedLine &P)
{
    // The time comes from the already checked HHMM text, with seconds left at zero.
    const QTime Time(P.HHMM.left(2).toInt(), P.HHMM.mid(2, 2).toInt());
    int Value = 0;
    switch (P.Kind) {
    case akMuteOn:
        return std::make_shared<zMuteOn>(Time);
    case akMuteOff:
        return std::make_shared<zMuteOff>(Time);
    case akOff:
        return std::make_shared<zOff>(Time);
    case akBeep: {
        auto Beep = std::make_shared<zBeep>(Time);
        // The results of TextToInteger are ignored because SplitActionLine has already checked
        // each argument.
        TextToInteger(P.Args[0], &Value);
        Beep->Times = static_cast<uint8_t>(Value);
        TextToInteger(P.Args[1], &Value);
        Beep->Frequency = Value;
        TextToInteger(P.Args[2], &Value);
        Beep->Duration = Value;
        return Beep;
    }
    case akVolume: {
        auto Volume = std::make_shared<zVolume>(Time);
        TextToInteger(P.Args[0], &Value);
        Volume->Volume = static_cast<uint8_t>(Value);
        return Volume;
    }
    case akJumpTo: {
        // Taken as the writer writes it: three decimals, and an AM jump
        // never forces stereo.
        const tBand Band = P.Args[1].trimmed().toUpper() == QLatin1String("FM") ? bFM : bAM;
        // The stereo text is compared as it stands, so only upper-case "ST" sets stereo; the band,
        // by contrast, is trimmed and upper-cased.
        auto Jump = std::make_shared<zJumpTo>(Time, Band, Band == bFM && P.Args[2] == QLatin1String("ST"));
        TextToFloat(P.Args[0], &Jump->Frequency);
        Jump->Frequency = WrittenFrequency(Jump->Frequency);
        return Jump;
    }
    case akPreset: {
        auto Preset = std::make_shared<zPreset>(Time, P.Args[1] == QLatin1String("ST"));
        TextToInteger(P.Args[0], &Value);
        Preset->Preset = static_cast<uint8_t>(Value);
        return Preset;
    }
    default:
        return nullptr;
    }
}

QString HHMMOf(const QTime &Time)
{
    // An invalid time is written as "0000"; 7:05 gives "0705".
    if (!Time.isValid())
        return QStringLiteral("0000");
    return TwoDigits(Time.hour()) + TwoDigits(Time.minute());
}

}  // namespace

QString ScriptKeyword(uint8_t Kind)
{
    // akAction has no entry, so it gives an empty keyword.
    for (const tKeyword &K : kKeywords)
        if (K.Kind == Kind)
            return QLatin1String(K.Text);
    return QString();
}

uint8_t ScriptCommand(const QString &Keyword)
{
    for (const tKeyword &K : kKeywords)
        if (Keyword.compare(QLatin1String(K.Text), Qt::CaseInsensitive) == 0)
            return K.Kind;
    return akAction;
}

bool IsTimeHHMM(const QString &Text)
{
    // Only the first four characters are checked, so callers test the length or the following
    // blank themselves. "2359" passes and "2400" fails.
    if (Text.size() < 4)
        return false;
    for (int I = 0; I < 4; ++I)
        if (!IsAsciiDigit(Text.at(I)))
            return false;
    return Text.left(2).toInt() <= 23 && Text.mid(2, 2).toInt() <= 59;
}

bool IsBandName(const QString &Text)
{
    const QString T = Text.trimmed().toUpper();
    return T == QLatin1String("AM") || T == QLatin1String("FM");
}

bool IsStereoMode(const QString &Text)
{
    const QString T = Text.trimmed().toUpper();
    return T == QLatin1String("ST") || T == QLatin1String("MN");
}

bool CheckScript(const QStringList &Lines)
{
    if (Lines.isEmpty())
        return false;
    // The first line is the title and must begin with ";" after trimming; an empty list fails.
    const QString First = TextFile::Trim(Lines.first());
    if (First.isEmpty() || First.at(0) != QLatin1Char(';'))
        return false;
    // Times must rise strictly from 00:00, so an action at 0000 fails (0 <= 0), and so does a
    // second action at the same minute.
    int Reference = 0;  // 00:00
    bool LastWasAction = false;
    for (qsizetype I = 1; I < Lines.size(); ++I) {
        const QString Line = TextFile::Trim(Lines.at(I));
        // Empty lines may sit between actions, but one after the last action makes the result
        // false; a file with only a title also fails.
        if (Line.isEmpty()) {
            LastWasAction = false;
            continue;
        }
        tParsedLine Parsed;
        if (!SplitActionLine(Line, Parsed))
            return false;
        const int Minutes = MinutesOfHHMM(Parsed.HHMM);
        if (Minutes <= Reference)
            return false;
        Reference = Minutes;
        LastWasAction = true;
    }
    return LastWasAction;
}

int LoadScript(const QString &FileName, tScriptP &Script)
{
    // Reset first, so Script is null on every return but 0.
    Script.reset();
    QStringList Lines;
    if (!TextFile::ReadLines(FileName, Lines))
        return 2;
    if (!CheckScript(Lines))
        return 1;
    auto Loaded = std::make_shared<tScript>();
    // Trimmed after the ";" as well: the writer trims the title.
    Loaded->Title = TextFile::Trim(TextFile::Trim(Lines.first()).mid(1));
    for (qsizetype I = 1; I < Lines.size(); ++I) {
        const QString Line = TextFile::Trim(Lines.at(I));
        if (Line.isEmpty())
            continue;
        tParsedLine Parsed;
        if (!SplitActionLine(Line, Parsed))
            return 1;  // cannot happen after CheckScript
        Loaded->Add(MakeAction(Parsed));
    }
    // The new script is handed over only after every line was built.
    Script = std::move(Loaded);
    return 0;
}

QString ScriptLine(const zAction &Action, const tPresetsP &Presets)
{
    const QString Keyword = ScriptKeyword(Action.Kind);
    // An unknown kind gives an empty line, which SaveScript skips.
    if (Keyword.isEmpty())
        return QString();
    QString Line = Keyword + QLatin1Char(' ') + HHMMOf(Action.Time);
    const QString Blank = QStringLiteral(" ");
    // The argument format follows the action's dynamic class, not its Kind field.
    if (const auto *Beep = dynamic_cast<const zBeep *>(&Action)) {
        Line += Blank + QString::number(Beep->Times) + Blank + QString::number(Beep->Frequency) +
                Blank + QString::number(Beep->Duration);
    } else if (const auto *Volume = dynamic_cast<const zVolume *>(&Action)) {
        Line += Blank + QString::number(Volume->Volume);
    } else if (const auto *Jump = dynamic_cast<const zJumpTo *>(&Action)) {
        const bool AM = Jump->Band == bAM;
        // AM always writes "MN", matching MakeAction, which never sets stereo on AM.
        Line += Blank + regional().formatFixed(Jump->Frequency, 3, 3) + Blank +
                (AM ? QStringLiteral("AM") : QStringLiteral("FM")) + Blank +
                (!AM && Jump->Stereo ? QStringLiteral("ST") : QStringLiteral("MN"));
    } else if (const auto *Preset = dynamic_cast<const zPreset *>(&Action)) {
        // A preset number above kPresetCount is not looked up, so its line follows the action's
        // own stereo flag.
        const bool AM = Preset->Preset <= kPresetCount && Presets[Preset->Preset].Band == bAM;
        Line += Blank + QString::number(Preset->Preset) + Blank +
                (!AM && Preset->Stereo ? QStringLiteral("ST") : QStringLiteral("MN"));
    }
    return Line;
}

bool SaveScript(const QString &FileName, const QString &Title,
                const std::vector<zActionP> &Actions, const tPresetsP &Presets)
{
    QStringList Lines;
    Lines.append(QLatin1Char(';') + TextFile::Trim(Title));
    for (const zActionP &Action : Actions) {
        // Null entries are skipped.
        if (!Action)
            continue;
        const QString Line = ScriptLine(*Action, Presets);
        if (!Line.isEmpty())
            Lines.append(Line);
    }
    // Actions are written in the order given; CheckScript accepts the file back only when their
    // times rise strictly.
    return TextFile::WriteLines(FileName, Lines);
}
