#pragma once
// When the radio-program handler starts and stops a recording, and what the
// recording's file is called: plain rules on a program table, a date and a
// time text, so that they can be tried without a clock or a sound card.
#include <QDate>
#include <QString>

#include "model/RadioPrograms.h"

// Today's week day as the programs count it: 1 Sunday .. 7 Saturday; 0 for
// an invalid date.
int ProgramWeekDay(const QDate &Date);
// TwoDigits(Hour) + the time separator + TwoDigits(Minute): the form of a
// program's Start and Stop.
QString ProgramTimeText(int Hour, int Minute);
// The program's day character for WeekDay (1..7) is set (not "_").
bool ProgramRunsOn(const tRadioProg &Prog, int WeekDay);
// The slot that decides this minute: the first of 1..100 that runs on
// WeekDay and starts at Time; 0 when none does.
int ProgramStartingAt(const tRadioProgs &Table, int WeekDay, const QString &Time);
// A recording of Prog begun on Started is due to end at Time on Today: the
// time is at or after its Stop, or the day is no longer the day it began
// (programs never cross midnight). A stop minute that was missed (the
// recorder locked, the machine asleep, the clock moved) ends it as soon as
// it is seen.
bool ProgramStopDue(const tRadioProg &Prog, const QDate &Started, const QDate &Today, const QString &Time);
// "DES SS HH_MM HH_MM DD-MM-YYYY.wav": the description, the preset, the start
// and the stop made safe for a file name, and the day of the recording.
QString ProgramWaveFileName(const tRadioProg &Prog, const QDate &Day);
// The recordings' folder with a closing "/": Setting when it is not blank,
// else ProgramFolder + "/Radio programs/".
QString ProgramRecordingFolder(const QString &Setting, const QString &ProgramFolder);
// Some slot 1..100 has a description.
bool AnyProgramDescribed(const tRadioProgs &Table);
