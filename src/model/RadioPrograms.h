#pragma once
// Radio programs: weekly recording appointments (a preset, a start and a stop
// time, the week days), the table of 100 kept by the main window, the record
// helpers shared by the settings file, the manager and the DDE item, and the
// radio-programs file (.rp).
#include <QString>
#include <array>
#include <cstdint>

// "00" + time separator + "00": the start and stop of an empty slot.
QString EmptyRadioProgramTime();
// Seven underscores: the week days of an empty slot.
inline constexpr const char kNoWeekDays[] = "_______";

struct tRadioProg {
    QString Description;                   // digits, letters and "_" only; upper-cased
    uint8_t Station = 0;                   // preset 1..100; 0 = none
    QString Start = EmptyRadioProgramTime();  // "HH" + time separator + "MM"
    QString Stop = EmptyRadioProgramTime();   // the same form
    QString Days = QString::fromLatin1(kNoWeekDays);  // "SMTWTFS" letters or "_" per day, Sunday first
};

// Slots 1..100 are used; slot 0 is never used.
constexpr int kRadioProgramCount = 100;
using tRadioProgs = std::array<tRadioProg, kRadioProgramCount + 1>;

// Message texts (the callers beep and show them in an error box).
inline constexpr const char kRadioProgramsWriteError[] = "Radio programs list write error";
inline constexpr const char kRadioProgramsCorrupt[] = "The radio programs files is corrupt";
inline constexpr const char kRadioProgramsReadError[] = "Read error or disk not ready";
// Manager caption after a successful save: prefix + file name.
inline constexpr const char kRadioProgramManagerCaption[] = "Kelvano radio program manager - ";
// Open and save dialog filter (Qt syntax) and default extension.
inline constexpr const char kRadioProgramsFilter[] =
    "Kelvano radio programs (*.rp);;Plain text (*.txt);;All files (*)";
inline constexpr const char kRadioProgramsExtension[] = "rp";

// Validation messages of CheckRadioPrograms.
inline constexpr const char kRPNameMissing[] = "Radio progam name is missing";
inline constexpr const char kRPIllegalName[] =
    "Only alphabetic, numeric and '_' are legal chars in an radio program description";
inline constexpr const char kRPStationMissing[] = "Radio station index is missing";
inline constexpr const char kRPStartMissing[] = "Start recording time is missing";
inline constexpr const char kRPStopMissing[] = "Finish recording time is missing";
inline constexpr const char kRPStartAfterStop[] =
    "Begin recording time is greather than finish recording time";
inline constexpr const char kRPNoWeekDay[] = "You must specify at least a week day";
inline constexpr const char kRPWeekDataError[] = "Week data error";
// "Radio program " + J + " has the same name of radio program " + I
QString RadioProgramSameNameMessage(int J, int I);
// "radio program " + J + " overlais radio program " + I
QString RadioProgramOverlapMessage(int J, int I);

// Record helpers.
void ClearRadioProgram(tRadioProg &Prog);
void ClearRadioPrograms(tRadioProgs &Table);  // every slot 0..100 empty
bool RadioProgramIsBlank(const tRadioProg &Prog);
// Each of the 7 positions holds its day letter (S M T W T F S) or "_".
bool IsWeekMask(const QString &Text);
// False when either is "_______"; otherwise true when some position holds the
// same character, not "_", in both.
bool SharesWeekDay(const QString &A, const QString &B);
// The upper-cased text holds only "0".."9", "A".."Z" and "_" (empty text is true).
bool IsProgramName(const QString &Text);

// Result of ParseRadioProgramLine.
enum tRPParse : int {
    rpParsed = 0,           // the slot was filled
    rpStationOutOfRange = 1,  // the station field is a number outside 0..99; slot untouched
    rpStationNotNumber = 2,   // the station field is not a number; slot untouched
};
// Fills Table[Slot] (Slot 1..100) from a line without its slot number:
// columns 1-7 days, 8-12 start, 13-17 stop, 18-19 station ("00" = 100),
// 20 onwards the description. The third character of start and stop becomes the
// system's time separator; the description is upper-cased, as it is written.
// Short texts give empty fields (never read past the end).
// The slot is left untouched unless the result is rpParsed; an out-of-range Slot
// gives rpStationOutOfRange and changes nothing.
tRPParse ParseRadioProgramLine(const QString &Text, int Slot, tRadioProgs &Table);

// Columns 3 onwards of a file line: days upper-cased, start, stop, station
// (TwoDigits), description upper-cased. The [RadioPrograms] entries of the
// settings file carry this text.
QString RadioProgramEntry(const tRadioProg &Prog);
// A whole file line without its line end: TwoDigits(Slot) + RadioProgramEntry.
QString RadioProgramLine(int Slot, const tRadioProg &Prog);

// Validates slots 1..100; an empty Message (and true) means valid. The table is
// never changed. A start or stop that is not "HH" + separator + "MM" with an
// hour 00..23 and a minute 00..59 counts as missing: no clock time matches it.
bool CheckRadioPrograms(const tRadioProgs &Table, QString &Message);

// 0 read, 1 not a valid radio-programs file or its programs are not valid,
// 2 the file could not be read. Table is replaced (all 101 slots) only on 0.
int LoadRadioPrograms(const QString &FileName, tRadioProgs &Table);
// Writes one line per slot that is not blank. The file is replaced in one step:
// on failure the previous file is kept and false is returned (the caller beeps and
// shows kRadioProgramsWriteError).
bool SaveRadioPrograms(const QString &FileName, const tRadioProgs &Table);
