#include "model/TuningText.h"

#include <cmath>
#include <limits>

#include <QStringList>

#include "model/Presets.h"
#include "model/TextHelpers.h"
#include "platform/RegionalSettings.h"

int RoundToInt(double x)
{
    if (!std::isfinite(x))
        return 0;
    const double r = std::nearbyint(x);
    if (r >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (r <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(r);
}

QString FrequencyText(tBand Band, double Frequency)
{
    if (Band == bAM)
        return QString::number(RoundToInt(Frequency * 1000.0)) + QStringLiteral(" kHz");
    return TrimZeros(regional().formatFixed(Frequency, 1, 3)) + QStringLiteral(" MHz");
}

QString StationText(const QString &Name, tBand Band, double Frequency)
{
    const QString f = FrequencyText(Band, Frequency);
    if (Name.isEmpty())
        return f;
    return Name + QStringLiteral(" (") + f + QLatin1Char(')');
}

QString CaptionText(const QString &StationText) { return QStringLiteral("Kelvano - ") + StationText; }

QString DdeFrequencyText(tBand Band, double Frequency)
{
    const QString s = regional().formatFixed(Frequency, 1, 3);
    return Band == bAM ? s : TrimZeros(s);
}

QString FrequencyKey(double Frequency) { return regional().formatFixed(Frequency, 3, 3); }

std::optional<qint64> FrequencyGridKey(double Frequency)
{
    const double f = std::fabs(Frequency);
    // Below 1e12 MHz the thousandths stay far below 2^52, where every
    // step of a double is at most a half: the sums below are exact.
    if (!(f < 1e12))
        return std::nullopt;
    // f * 1000 exactly, as hi + lo (lo is the rounding error of hi, at
    // most half a step of hi).
    const double hi = f * 1000.0;
    const double lo = std::fma(f, 1000.0, -hi);
    double whole = std::floor(hi);
    const double fraction = hi - whole;
    // The exact value's fraction is fraction + lo. A fraction other than a
    // half is a whole step of hi away from it, so lo cannot carry it across;
    // at a half, lo decides, and an exact half goes up.
    if (fraction > 0.5 || (fraction == 0.5 && lo >= 0))
        whole += 1.0;
    const auto key = static_cast<qint64>(whole);
    return Frequency < 0 ? -key : key;
}

bool SameFrequencyKey(const std::optional<qint64> &A, const std::optional<qint64> &B)
{
    return A && B && *A == *B;
}

tDigitText FrequencyDigits(double Frequency, double Min, double Max)
{
    QString s = FormatFrequency(Frequency, Min, Max);
    // Leading zeros become blanks, left to right, stopping at the first
    // character that is not a zero.
    for (int i = 0; i < 3 && i < s.size() && s[i] == QLatin1Char('0'); ++i)
        s[i] = QLatin1Char(' ');
    if (s.size() > 3)
        s.remove(3, 1);
    s = s.left(6);
    while (s.size() < 6)
        s.prepend(QLatin1Char(' '));
    tDigitText r;
    r.Digits = s;
    r.Point = s[2] != QLatin1Char(' ');
    return r;
}

namespace {
QString thousandsKHz(double Frequency)
{
    const QChar thousands = regional().thousandSeparator;
    const int khz = RoundToInt(Frequency * 1000.0);
    QString digits = ZeroPad(khz < 0 ? 0 : khz, 6);
    digits.insert(digits.size() - 3, thousands);
    return digits;
}
}  // namespace

QString PresetMenuPrefix(const tPreset &Preset, bool ShowPresetFB)
{
    if (!ShowPresetFB)
        return QString();
    const RegionalSettings &r = regional();
    if (Preset.Band == bFM)
        return r.formatFixed(Preset.Frequency, 3, 3) + QStringLiteral(" MHz FM ");
    return thousandsKHz(Preset.Frequency) + QStringLiteral(" KHz AM ");
}

QString StepText(tBand Band, double StepMHz)
{
    if (Band == bAM)
        return QString::number(RoundToInt(StepMHz * 1000.0));
    return regional().formatFixed(StepMHz * 1000.0, 1, 1);
}

namespace {
const tScaleLabel kAMScale[] = {{"520", 3},   {"630", 27},   {"740", 51},   {"850", 75},
                                {"960", 99},  {"1070", 123}, {"1180", 147}, {"1290", 171},
                                {"1400", 195}, {"1510", 219}, {"1620", 243}, {"1730", 267}};
const tScaleLabel kFMScale[] = {{"87", 3},   {"90", 41},   {"93", 79},   {"96", 117},
                                {"99", 155}, {"102", 193}, {"105", 231}, {"108", 269}};
const tScaleLabel kJapaneseScale[] = {{"76", 3}, {"79", 56}, {"82", 109}, {"85", 162}, {"88", 215}, {"91", 268}};
}  // namespace

int BandScaleLabels(tBand Band, bool JapaneseFM, const tScaleLabel **Labels)
{
    if (Band == bAM) {
        *Labels = kAMScale;
        return 12;
    }
    if (JapaneseFM) {
        *Labels = kJapaneseScale;
        return 6;
    }
    *Labels = kFMScale;
    return 8;
}

int ScaleX(int DesignX, int Width) { return RoundToInt(static_cast<double>(DesignX) * Width / 697.0); }

QString SliderPercentText(int Value, int Maximum)
{
    if (Maximum <= 0)
        return QStringLiteral("0");
    // Exact in whole numbers: twice the share, plus the maximum, over twice
    // the maximum rounds a half away from zero.
    const long long twice = 200LL * (Value < 0 ? -static_cast<long long>(Value) : Value);
    const long long whole = (twice + Maximum) / (2LL * Maximum);
    return QString::number(Value < 0 ? -whole : whole);
}

QString PresetsListText(const tPresetsP &Table, int Current)
{
    int stored = 0;
    for (int i = 1; i <= kPresetCount; ++i)
        stored += Table[i].Stored ? 1 : 0;
    if (stored == 0)
        return QStringLiteral("=== Stored stations: none ===");
    QStringList lines;
    lines << QStringLiteral("=== Stored stations: %1 ===").arg(stored);
    for (int i = 1; i <= kPresetCount; ++i) {
        const tPreset &p = Table[i];
        if (!p.Stored)
            continue;
        QString line = i == Current ? QStringLiteral("> ") : QStringLiteral("  ");
        if (p.Band == bAM)
            line += QStringLiteral("AM ") + thousandsKHz(p.Frequency) + QStringLiteral(" kHz ");
        else
            line += QStringLiteral("FM ") + regional().formatFixed(p.Frequency, 3, 3) + QStringLiteral(" MHz ");
        line += p.Stereo ? QStringLiteral("(STR) - ") : QStringLiteral("(MON) - ");
        line += p.Name;
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}
