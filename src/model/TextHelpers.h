#pragma once
#include <QChar>
#include <QString>
#include <QTime>

#include "platform/Mixer.h"  // GetMixerName

// Text, number and time helpers shared by the whole program. They hold no
// state; numbers and times follow regional() (platform/RegionalSettings.h).

// Decimal text of number with "0" prepended until it is at least width
// characters long (longer texts stay as they are). For a negative number the
// zeros go after the sign.
QString ZeroPad(int number, int width);
// "00" for 100, otherwise ZeroPad(number, 2): 0 -> "00", 5 -> "05", 123 -> "123".
QString TwoDigits(int number);
// count copies of c; empty for count <= 0.
QString RepeatChar(QChar c, int count);

// An optional sign and decimal digits that fit in a 32-bit int. No blanks
// (callers trim), no hexadecimal. Empty text is false.
bool IsInteger(const QString &text);
// IsInteger and lo <= value <= hi.
bool IsIntInRange(const QString &text, int lo, int hi);
// A decimal number with the regional decimal separator (see
// RegionalSettings::parseFloat). Empty text is false.
bool IsFloat(const QString &text);
// The conversions behind IsInteger and IsFloat; false (and *value untouched)
// when the text does not convert.
bool TextToInteger(const QString &text, int *value);
bool TextToFloat(const QString &text, double *value);

// Both frequencies formatted "000.000" give the same text.
bool SameFrequency(double a, double b);
// The frequency its "000.000" text reads back as: what a file keeps of it.
// Readers of files whose writer keeps three decimals take this value, so
// that saving what was read changes nothing.
double WrittenFrequency(double frequency);
// Removes leading "0"s; when the text holds the regional decimal separator
// also trailing "0"s and then a separator left at the end.
// "087.500" -> "87.5", "100.000" -> "100", "000.000" -> "", "100" -> "100".
// A text of zeros only ("0", "000") stays as it is.
QString TrimZeros(const QString &text);

// The text, trimmed and upper-cased, is "ON" / "OFF".
bool IsOnWord(const QString &text);
bool IsOffWord(const QString &text);
// Exactly "L", "LE", "LEF", "LEFT" / "R", "RI", "RIG", "RIGH", "RIGHT"
// (callers upper-case first).
bool IsLeftWord(const QString &text);
bool IsRightWord(const QString &text);

// Every character whose upper-case form is not one of
// "1234567890_-QWERTYUIOPASDFGHJKLZXCVBNM" becomes "_" (one "_" per
// character, also for characters outside the basic plane); the others keep
// their case.
QString SafeFileName(const QString &text);

// Blocks the calling thread for ms milliseconds on defaultClock().
void PauseMs(int ms);

// GetMixerName, the name of a sound card, lives with the mixer
// (platform/Mixer.h).

// Times.
int HourOfTime(const QTime &time);
int MinuteOfTime(const QTime &time);
// The text converts to a time of day with the regional time format.
bool IsValidTime(const QString &text);
// As IsValidTime; empty text is false.
bool IsTimeText(const QString &text);
// Seconds since midnight of the time in the text (h*3600 + m*60 + s of the
// parsed time, whatever the regional format), or -1 when it is not a time.
int TimeTextToSeconds(const QString &text);
