/*
 * Reads, checks and writes the weekly recording table, slots 1..100, as fixed-column text lines.
 * Loading reads the two-digit slot of each line and fills a local table from the rest through
 * ParseRadioProgramLine. CheckRadioPrograms then validates the whole table, and only after that is
 * the caller's table replaced. Saving writes RadioProgramLine for each slot that is not blank, so
 * blank slots are absent from the file and come back as cleared slots on load. Times carry the
 * separator that regional() gives at the moment of the call, so the empty time and all time
 * comparisons follow the current setting.
 */
#include "model/RadioPrograms.h"

#include "model/TextFileLines.h"
#include "model/TextHelpers.h"
#include "platform/RegionalSettings.h"

#include <QStringList>

namespace {

// Days take 7 columns and each time 5, so the station field starts at offset 7+5+5 = 17 of a line
// without its slot number.
constexpr int kDaysWidth = 7;
constexpr int kTimeWidth = 5;
const char kDayLetters[] = "SMTWTFS";  // Sunday first

// Text cut or padded with Fill to exactly Width characters, so that a record
// with an odd field never shifts the columns that follow it.
QString FixedWidth(const QString &Text, int Width, QChar Fill)
{
    // The text is cut first because leftJustified only pads; with Width 5 and Fill '.', "AB"
    // becomes "AB..." and "ABCDEFG" becomes "ABCDE".
    return Text.left(Width).leftJustified(Width, Fill);
}

// The third character of a "HH?MM" text becomes the time separator.
QString WithTimeSeparator(QString Time)
{
    // Position 2 is replaced whatever it held; with ':' as separator, "12.30" becomes "12:30".
    // Texts shorter than 3 characters are returned unchanged.
    if (Time.size() >= 3)
        Time[2] = regional().timeSeparator;
    return Time;
}

// "HH" + the time separator + "MM" with an hour 00..23 and a minute 00..59:
// a time the clock can reach. Anything else (letters, control characters)
// could never start or stop a recording, and would compare one way as read
// and another once the writer made blanks of its control characters.
bool IsRadioProgramTime(const QString &Time)
{
    // The separator is compared with the current regional one, so a time stored under another
    // separator fails here.
    if (Time.size() != kTimeWidth || Time.at(2) != regional().timeSeparator)
        return false;
    for (const int I : {0, 1, 3, 4})
        if (Time.at(I) < QLatin1Char('0') || Time.at(I) > QLatin1Char('9'))
            return false;
    // "23:59" passes and "24:00" fails; the digit loop above already rules out signs and blanks
    // before toInt.
    return Time.left(2).toInt() <= 23 && Time.mid(3, 2).toInt() <= 59;
}

}  // namespace

QString EmptyRadioProgramTime()
{
    // With ':' as separator this gives "00:00", which RadioProgramIsBlank and CheckRadioPrograms
    // treat as an unset time.
    return QStringLiteral("00") + regional().timeSeparator + QStringLiteral("00");
}

QString RadioProgramSameNameMessage(int J, int I)
{
    return QStringLiteral("Radio program %1 has the same name of radio program %2").arg(J).arg(I);
}

QString RadioProgramOverlapMessage(int J, int I)
{
    return QStringLiteral("radio program %1 overlais radio program %2").arg(J).arg(I);
}

void ClearRadioProgram(tRadioProg &Prog)
{
    // Assigning a default record restores every field default: empty description, station 0, empty
    // times and kNoWeekDays.
    Prog = tRadioProg();
}

void ClearRadioPrograms(tRadioProgs &Table)
{
    // Slot 0 is cleared as well as 1..100.
    for (tRadioProg &Prog : Table)
        ClearRadioProgram(Prog);
}

bool RadioProgramIsBlank(const tRadioProg &Prog)
{
    const QString Empty = EmptyRadioProgramTime();
    // Blank only when all five fields hold their defaults. A slot with only its days set is not
    // blank, so it goes through every check.
    return Prog.Description.isEmpty() && Prog.Station == 0 && Prog.Start == Empty &&
           Prog.Stop == Empty && Prog.Days == QLatin1String(kNoWeekDays);
}

bool IsWeekMask(const QString &Text)
{
    if (Text.size() != kDaysWidth)
        return false;
    for (int I = 0; I < kDaysWidth; ++I) {
        const QChar C = Text.at(I);
        if (C != QLatin1Char(kDayLetters[I]) && C != QLatin1Char('_'))
            return false;
    }
    return true;
}

bool SharesWeekDay(const QString &A, const QString &B)
{
    if (A == QLatin1String(kNoWeekDays) || B == QLatin1String(kNoWeekDays))
        return false;
    // N is bounded by both lengths and by 7, so texts of different length are never read past
    // their end.
    const qsizetype N = std::min<qsizetype>(std::min(A.size(), B.size()), kDaysWidth);
    for (qsizetype I = 0; I < N; ++I)
        if (A.at(I) != QLatin1Char('_') && A.at(I) == B.at(I))
            return true;
    return false;
}

bool IsProgramName(const QString &Text)
{
    // Upper-casing only maps the ASCII letters here: a letter such as "ß" whose
    // upper case is "SS" is not a legal character.
    for (const QChar C : Text) {
        // The raw code unit is compared, so lower-case ASCII letters pass and any non-ASCII
        // character fails.
        const ushort U = C.unicode();
        const bool Ok = (U >= '0' && U <= '9') || (U >= 'A' && U <= 'Z') || (U >= 'a' && U <= 'z') ||
                        U == '_';
        if (!Ok)
            return false;
    }
    return true;
}

tRPParse ParseRadioProgramLine(const QString &Text, int Slot, tRadioProgs &Table)
{
    // A bad slot reports rpStationOutOfRange, so LoadRadioPrograms answers 1 for it, just as for a
    // bad station.
    if (Slot < 1 || Slot > kRadioProgramCount)
        return rpStationOutOfRange;
    int Station = 0;
    if (!TextToInteger(Text.mid(17, 2), &Station))
        return rpStationNotNumber;
    // Both station checks come before Table[Slot] is touched, which is why the slot stays
    // unchanged on failure.
    if (Station < 0 || Station > 99)
        return rpStationOutOfRange;
    tRadioProg &Prog = Table[Slot];
    // Days are stored as read; IsWeekMask is applied only by CheckRadioPrograms.
    Prog.Days = Text.mid(0, kDaysWidth);
    Prog.Start = WithTimeSeparator(Text.mid(7, kTimeWidth));
    Prog.Stop = WithTimeSeparator(Text.mid(12, kTimeWidth));
    // "07" gives 7 and "00" gives 100, so a parsed slot never has station 0.
    Prog.Station = static_cast<uint8_t>(Station == 0 ? 100 : Station);
    Prog.Description = Text.mid(19).toUpper();  // as it is compared and written
    return rpParsed;
}

QString RadioProgramEntry(const tRadioProg &Prog)
{
    // Padding each field to its width keeps the station at offset 17 and the description at offset
    // 19, the columns ParseRadioProgramLine reads.
    return FixedWidth(Prog.Days.toUpper(), kDaysWidth, QLatin1Char(' ')) +
           FixedWidth(Prog.Start, kTimeWidth, QLatin1Char(' ')) +
           FixedWidth(Prog.Stop, kTimeWidth, QLatin1Char(' ')) + TwoDigits(Prog.Station) +
           Prog.Description.toUpper();
}

QString RadioProgramLine(int Slot, const tRadioProg &Prog)
{
    return TwoDigits(Slot) + RadioProgramEntry(Prog);
}

bool CheckRadioPrograms(const tRadioProgs &Table, QString &Message)
{
    // Cleared first, so a true result always leaves Message empty.
    Message.clear();
    const QString Empty = EmptyRadioProgramTime();
    for (int I = 1; I <= kRadioProgramCount; ++I) {
        const tRadioProg &P = Table[I];
        if (RadioProgramIsBlank(P))
            continue;
        // Only the first failing rule is reported. Both times empty gives start-missing and only
        // the stop empty gives stop-missing. A start that is not a clock time also gives
        // start-missing.
        if (P.Description.isEmpty())
            Message = QLatin1String(kRPNameMissing);
        else if (!IsProgramName(P.Description))
            Message = QLatin1String(kRPIllegalName);
        else if (P.Station == 0)
            Message = QLatin1String(kRPStationMissing);
        else if (P.Start == Empty && P.Stop == Empty)
            Message = QLatin1String(kRPStartMissing);
        else if (P.Stop == Empty)
            Message = QLatin1String(kRPStopMissing);
        else if (!IsRadioProgramTime(P.Start))
            Message = QLatin1String(kRPStartMissing);
        else if (!IsRadioProgramTime(P.Stop))
            Message = QLatin1String(kRPStopMissing);
        else if (!(P.Start < P.Stop))
            Message = QLatin1String(kRPStartAfterStop);
        else if (P.Days == QLatin1String(kNoWeekDays))
            Message = QLatin1String(kRPNoWeekDay);
        else if (!IsWeekMask(P.Days))
            Message = QLatin1String(kRPWeekDataError);
        if (!Message.isEmpty())
            return false;
    }
    // Reached only when every non-blank slot passed. Blank slots drop out below because their
    // "_______" days share no day.
    for (int I = 1; I <= kRadioProgramCount; ++I) {
        const tRadioProg &A = Table[I];
        for (int J = 1; J <= kRadioProgramCount; ++J) {
            if (J == I)
                continue;
            const tRadioProg &B = Table[J];
            if (!SharesWeekDay(A.Days, B.Days))
                continue;
            // Equal names are rejected on a shared day even when the times do not overlap.
            if (A.Description.compare(B.Description, Qt::CaseInsensitive) == 0) {
                Message = RadioProgramSameNameMessage(J, I);
                return false;
            }
            // The intervals are half-open: 08:00-09:00 and 09:00-10:00 do not overlap, because
            // "09:00" < "09:00" is false.
            if (B.Start < A.Stop && B.Stop > A.Start) {
                Message = RadioProgramOverlapMessage(J, I);
                return false;
            }
        }
    }
    return true;
}

int LoadRadioPrograms(const QString &FileName, tRadioProgs &Table)
{
    QStringList Lines;
    if (!TextFile::ReadLines(FileName, Lines))
        return 2;
    // Lines fill a local table, so any early return leaves the caller's table untouched.
    tRadioProgs Local;
    ClearRadioPrograms(Local);
    for (const QString &Raw : Lines) {
        const QString Line = TextFile::Trim(Raw);
        int Slot = 0;
        // A line needs at least 21 characters: 2 for the slot and 19 fixed columns before the
        // description. Slot "00" means 100, and a repeated slot number lets the later line
        // overwrite the earlier one.
        if (Line.size() <= 20 || !TextToInteger(Line.left(2), &Slot) || Slot < 0 || Slot > 99)
            return 1;
        if (Slot == 0)
            Slot = 100;
        switch (ParseRadioProgramLine(Line.mid(2), Slot, Local)) {
        case rpParsed:
            break;
        case rpStationOutOfRange:
            return 1;
        // A station that is not a number returns 2, the same code as an unreadable file.
        case rpStationNotNumber:
            return 2;
        }
    }
    QString Message;
    // The checks need the whole table, because overlaps and names are compared across slots.
    if (!CheckRadioPrograms(Local, Message))
        return 1;
    Table = Local;
    return 0;
}

bool SaveRadioPrograms(const QString &FileName, const tRadioProgs &Table)
{
    QStringList Lines;
    // Lines follow ascending slot order.
    for (int I = 1; I <= kRadioProgramCount; ++I)
        if (!RadioProgramIsBlank(Table[I]))
            Lines.append(RadioProgramLine(I, Table[I]));
    return TextFile::WriteLines(FileName, Lines);
}
