#pragma once
#include <QString>

#include <optional>

#include "radiocards/CardModels.h"

#include "model/Presets.h"

// Texts of the tuning display. Plain functions of their inputs; numbers use
// the regional decimal separator (platform/RegionalSettings.h).

// The frequency text of hints, the caption and the tray hint:
// AM "531 kHz" (whole kHz, halves to even), FM "87.5 MHz", "100 MHz".
QString FrequencyText(tBand Band, double Frequency);

// The caption's and tray hint's text for a station: the frequency text, or
// name + " (" + frequency text + ")" when the name is not empty.
QString StationText(const QString &Name, tBand Band, double Frequency);
// "Kelvano - " + text.
QString CaptionText(const QString &StationText);

// The DDE item Frequency: AM in MHz "0.000" ("0.531"); FM the same format
// without leading and trailing zeros ("87.5", "100").
QString DdeFrequencyText(tBand Band, double Frequency);

// Frequency formatted "000.000" (regional decimal separator), no clamping.
QString FrequencyKey(double Frequency);

// The same comparison as a number: the frequency in thousandths (kHz),
// rounded as its FrequencyKey text rounds (halves of the exact value away
// from zero), so two frequencies have equal keys exactly when their texts
// are equal. Frequencies of a thousand GHz and more, infinities and NaN,
// beyond any band, have no key (nullopt) and match nothing.
std::optional<qint64> FrequencyGridKey(double Frequency);
// Both have a key and it is the same.
bool SameFrequencyKey(const std::optional<qint64> &A, const std::optional<qint64> &B);

// What the six digit cells show for a frequency (clamped into Min..Max):
// "000.000" with at most three leading zeros blanked (the second only after
// the first, the third only after both), the separator removed. point is
// true when the third cell is not blank.
struct tDigitText {
    QString Digits;  // six characters
    bool Point = false;
};
tDigitText FrequencyDigits(double Frequency, double Min, double Max);

// Caption prefix of a preset's menu items: empty unless ShowPresetFB; FM
// "098.500 MHz FM ", AM "000,531 KHz AM " (kHz in six digits with the
// thousands separator after the third; the thousands separator is "." when
// the decimal separator is ",", else ",").
QString PresetMenuPrefix(const tPreset &Preset, bool ShowPresetFB);

// Step label: FM step in kHz "0.0" ("25.0", "12.5"), AM step in kHz "0" ("1").
QString StepText(tBand Band, double StepMHz);

// Band scale: the labels shown (the rest are hidden) and their design X
// positions, for AM, FM and Japanese FM.
struct tScaleLabel {
    const char *Text;
    int DesignX;
};
// Number of labels shown and a pointer to them.
int BandScaleLabels(tBand Band, bool JapaneseFM, const tScaleLabel **Labels);
// Design X scaled by Width / 697, rounded halves to even.
int ScaleX(int DesignX, int Width);

// The whole-number value of x (halves to even), for slider positions.
int RoundToInt(double x);

// A slider's share of its maximum in whole percent, as its hint shows it:
// Value * 100 / Maximum with no decimals, halves away from zero (32 of 256
// is "13", 160 of 256 is "63"). "0" for a maximum of 0 or less.
QString SliderPercentText(int Value, int Maximum);

// The DDE item PresetsList: "=== Stored stations: none ===", or the header
// "=== Stored stations: n ===" and one line per stored preset: "> " for the
// current one (else two blanks), "FM 098.500 MHz " or "AM 000,531 kHz ",
// "(STR) - " or "(MON) - ", the name. Lines are separated by "\n".
QString PresetsListText(const tPresetsP &Table, int Current);
