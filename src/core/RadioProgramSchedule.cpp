/*
 * Gives the program handler's rules on plain values. A date becomes a program week day, a slot
 * starting this minute is looked up, and the stop test compares the start day and the time text.
 * File and folder names are built from the same program fields.
 */
#include "core/RadioProgramSchedule.h"

#include "model/TextHelpers.h"
#include "platform/RegionalSettings.h"

int ProgramWeekDay(const QDate &Date)
{
    // Monday 1 .. Sunday 7 becomes Sunday 1 .. Saturday 7.
    return Date.isValid() ? Date.dayOfWeek() % 7 + 1 : 0;
}

QString ProgramTimeText(int Hour, int Minute)
{
    return TwoDigits(Hour) + regional().timeSeparator + TwoDigits(Minute);
}

bool ProgramRunsOn(const tRadioProg &Prog, int WeekDay)
{
    // A Days string too short for WeekDay counts as not running, which keeps at() inside the
    // string.
    if (WeekDay < 1 || WeekDay > 7 || Prog.Days.size() < WeekDay)
        return false;
    return Prog.Days.at(WeekDay - 1) != QLatin1Char('_');
}

int ProgramStartingAt(const tRadioProgs &Table, int WeekDay, const QString &Time)
{
    for (int I = 1; I <= kRadioProgramCount; ++I) {
        const tRadioProg &P = Table[std::size_t(I)];
        // Start is compared as text, so it must have the form ProgramTimeText makes.
        if (ProgramRunsOn(P, WeekDay) && P.Start == Time)
            return I;
    }
    return 0;
}

bool ProgramStopDue(const tRadioProg &Prog, const QDate &Started, const QDate &Today, const QString &Time)
{
    // The texts compare correctly only because both use two-digit hours and minutes with the same
    // separator.
    return Today != Started || Time >= Prog.Stop;
}

QString ProgramWaveFileName(const tRadioProg &Prog, const QDate &Day)
{
    const QChar Blank = QLatin1Char(' ');
    return SafeFileName(Prog.Description) + Blank + TwoDigits(Prog.Station) + Blank + SafeFileName(Prog.Start)
           + Blank + SafeFileName(Prog.Stop) + Blank + TwoDigits(Day.day()) + QLatin1Char('-')
           + TwoDigits(Day.month()) + QLatin1Char('-') + ZeroPad(Day.year(), 4) + QStringLiteral(".wav");
}

QString ProgramRecordingFolder(const QString &Setting, const QString &ProgramFolder)
{
    QString Folder = Setting;
    // A blank setting falls back to the program folder. The closing slash is added once, whichever
    // folder was chosen.
    if (Folder.trimmed().isEmpty()) {
        Folder = ProgramFolder;
        if (!Folder.endsWith(QLatin1Char('/')))
            Folder += QLatin1Char('/');
        Folder += QStringLiteral("Radio programs");
    }
    if (!Folder.endsWith(QLatin1Char('/')))
        Folder += QLatin1Char('/');
    return Folder;
}

bool AnyProgramDescribed(const tRadioProgs &Table)
{
    for (int I = 1; I <= kRadioProgramCount; ++I)
        if (!Table[std::size_t(I)].Description.isEmpty())
            return true;
    return false;
}
