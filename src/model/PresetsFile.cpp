#include "model/PresetsFile.h"

#include "model/TextFileLines.h"
#include "model/TextHelpers.h"
#include "platform/RegionalSettings.h"

#include <QStringList>
#include <array>

namespace {

QString FrequencyText(double Frequency)
{
    return regional().formatFixed(Frequency, 3, 3);
}

// Another slot 1..100 holds the same frequency text; slots not stored hold 0.
// Texts holds the "000.000" text of every slot's frequency.
bool IsDuplicateFrequency(const std::array<QString, kPresetCount + 1> &Texts, int Slot,
                          const QString &Text)
{
    for (int I = 1; I <= kPresetCount; ++I)
        if (I != Slot && Texts[I] == Text)
            return true;
    return false;
}

// The first kPresetNameMax characters of a name; a character outside the
// basic plane (a surrogate pair) counts as one. Chars gets their number.
QString CutName(const QString &Name, int *Chars = nullptr)
{
    qsizetype I = 0;
    int N = 0;
    while (I < Name.size() && N < kPresetNameMax) {
        if (Name.at(I).isHighSurrogate() && I + 1 < Name.size() && Name.at(I + 1).isLowSurrogate())
            I += 2;
        else
            ++I;
        ++N;
    }
    if (Chars)
        *Chars = N;
    return Name.left(I);
}

// The position (in UTF-16 units) where character Count of Text begins; a
// character outside the basic plane (a surrogate pair) counts as one, so a
// column never starts inside one.
qsizetype CharOffset(const QString &Text, int Count)
{
    qsizetype I = 0;
    for (int N = 0; N < Count && I < Text.size(); ++N)
        I += Text.at(I).isHighSurrogate() && I + 1 < Text.size() && Text.at(I + 1).isLowSurrogate() ? 2 : 1;
    return I;
}

// Characters First .. First + Count - 1 (from 0) of Text, counted as above.
QString Columns(const QString &Text, int First, int Count)
{
    const qsizetype Begin = CharOffset(Text, First);
    return Text.mid(Begin, CharOffset(Text.mid(Begin), Count));
}

// Removes trailing characters up to and including the blank, as the reader
// trims a line.
QString TrimRight(const QString &Text)
{
    qsizetype End = Text.size();
    while (End > 0 && Text.at(End - 1).unicode() <= 0x20)
        --End;
    return Text.left(End);
}

// The frequency column fits its text: seven characters, no sign.
bool FitsColumn(double Frequency)
{
    return Frequency >= 0 && FrequencyText(Frequency).size() == 7;
}

// The frequency column as the writer could have filled it: digits with at
// most one decimal separator (no sign, no exponent, no blank), a value that
// fits the column, and nothing past the three decimals the column keeps.
// Anything else would read back differently from what a save writes.
bool ColumnFrequency(const QString &Text, double *Frequency)
{
    const QChar Separator = regional().decimalSeparator;
    for (const QChar C : Text)
        if (!(C >= QLatin1Char('0') && C <= QLatin1Char('9')) && C != Separator)
            return false;
    double Value = 0;
    double Written = 0;
    if (!TextToFloat(Text, &Value) || !FitsColumn(Value))
        return false;
    if (!TextToFloat(FrequencyText(Value), &Written) || Written != Value)
        return false;
    *Frequency = Value;
    return true;
}

}  // namespace

QString PresetLine(int N, const tPreset &Preset)
{
    QString Band;
    if (Preset.Band == bAM)
        Band = QStringLiteral("AM");
    else
        Band = Preset.Stereo ? QStringLiteral("FS") : QStringLiteral("FM");
    int Chars = 0;
    const QString Name = CutName(Preset.Name, &Chars);
    return ZeroPad(N, 3) + QLatin1Char('.') + FrequencyText(Preset.Frequency) + QLatin1Char('.') +
           Band + QLatin1Char('.') + Name + QString(kPresetNameMax - Chars, QLatin1Char(' '));
}

int LoadPresets(const QString &FileName, tPresetsP &Table)
{
    QStringList Lines;
    if (!TextFile::ReadLines(FileName, Lines))
        return 2;
    if (Lines.isEmpty())
        return 1;  // an empty file is not a presets file

    tPresetsP Local;
    ClearPresets(Local);
    std::array<QString, kPresetCount + 1> Texts;
    Texts.fill(FrequencyText(0));
    int Counter = 1;
    for (const QString &Line : Lines) {
        int N = 0;
        double Frequency = 0;
        const QString Number = Columns(Line, 0, 3);
        if (!IsIntInRange(Number, 1, kPresetCount) || !TextToInteger(Number, &N))
            return 1;
        if (!ColumnFrequency(Columns(Line, 4, 7), &Frequency))
            return 1;
        const QString BandText = Columns(Line, 12, 2);
        tBand Band;
        bool Stereo = false;
        if (BandText == QLatin1String("FM")) {
            Band = bFM;
        } else if (BandText == QLatin1String("FS")) {
            Band = bFM;
            Stereo = true;
        } else if (BandText == QLatin1String("AM")) {
            Band = bAM;
        } else {
            return 1;
        }
        // The name starts at the sixteenth character (a "." of four UTF-8
        // bytes before it is one character); blanks the cut leaves at the
        // end go, as on every other name.
        const QString Trimmed = TextFile::Trim(Line);
        const QString Name = TrimRight(CutName(Trimmed.mid(CharOffset(Trimmed, 15))));
        const QString Text = FrequencyText(Frequency);
        // Frequency 0 is no station: its line is skipped. (A duplicate test
        // against the empty slots, which hold 0, would skip it too, except
        // when it came last of a hundred; then its slot could not be
        // written and read back.)
        if (Frequency != 0 && !Local[N].Stored && !IsDuplicateFrequency(Texts, N, Text)) {
            Texts[N] = Text;
            tPreset &P = Local[N];
            P.Current = false;
            P.Name = Name;
            P.Stored = true;
            P.Band = Band;
            P.Frequency = Frequency;
            P.Stereo = Stereo;
            ++Counter;
        }
        if (Counter > kPresetCount)
            break;
    }
    Table = Local;
    return 0;
}

bool SavePresets(const QString &FileName, const tPresetsP &Table)
{
    QStringList Lines;
    for (int I = 1; I <= kPresetCount; ++I) {
        if (!Table[I].Stored)
            continue;
        // A frequency the column cannot hold would make the whole file
        // unreadable.
        if (!FitsColumn(Table[I].Frequency))
            return false;
        Lines.append(PresetLine(I, Table[I]));
    }
    // An empty file is no presets file: the reader would refuse it.
    if (Lines.isEmpty())
        return false;
    return TextFile::WriteLines(FileName, Lines);
}
