/*
 * Draws the scanner's spectrum and zoom box on any SpectrumCanvas. tSpectrumLayout turns design
 * units into pixels and frequencies into columns, and tSpectrumColours turns the stored indexes
 * into colours. PaintSpectrumFrame lays down the empty picture; PaintStationBar then adds one bar,
 * or erases it with Blink, and PaintSpectrum does both for a metafile. PaintZoomBox and
 * PaintZoomBar do the same for the zoom box, and the canvas supplies the edge rules. The last two
 * functions match list rows against stations by frequency.
 */
#include "model/SpectrumDrawing.h"

#include "model/ColorNames.h"
#include "model/TuningText.h"

#include "platform/RegionalSettings.h"

#include <algorithm>
#include <cmath>
#include <limits>

QColor tSpectrumColours::TextColour() const { return ColorFromIndex(Text); }
QColor tSpectrumColours::MonoColour() const { return ColorFromIndex(Mono); }
QColor tSpectrumColours::StereoColour() const { return ColorFromIndex(Stereo); }
QColor tSpectrumColours::BackgroundColour() const { return ColorFromIndex(Background); }
QColor tSpectrumColours::AxisColour() const { return ColorFromIndex(Axis); }

// A DesignW below 1 is taken as 1, so the division is never by zero. Example: W 910 at DesignW 455
// gives X(10) = Round(20.0) = 20.
int tSpectrumLayout::X(int DesignUnits) const
{
    return RoundToInt(static_cast<double>(DesignUnits) * W / std::max(DesignW, 1));
}

// The height is always scaled against 90 units, whatever DesignW is. Example: H 45 gives Y(3) =
// Round(1.5) = 2, the half going to the even number.
int tSpectrumLayout::Y(int DesignUnits) const
{
    return RoundToInt(static_cast<double>(DesignUnits) * H / kDesignHeight);
}

bool tSpectrumLayout::HasBand() const
{
    return std::isfinite(ScanStart) && std::isfinite(ScanEnd) && ScanEnd > ScanStart;
}

int tSpectrumLayout::BarX(double Frequency) const
{
    if (!HasBand())
        return X(10);
    // Placed as the scale's marks are, so a bar stands over its frequency
    // at any size (the bar's offset is in pixels already and is not scaled
    // a second time).
    const double k = (X(DesignW) - 1 - X(20)) / (ScanEnd - ScanStart);
    // Example at the designed size, band 87..108: k = 434 / 21 ≈ 20.667, so 98.0 MHz goes to
    // column 10 + Round(227.33) = 237.
    return X(10) + RoundToInt(k * (Frequency - ScanStart));
}

bool tSpectrumLayout::InPlot(int PointX, int PointY) const
{
    return X(10) <= PointX && PointX <= W - X(10) && Y(20) <= PointY && PointY <= H - Y(20);
}

double tSpectrumLayout::PointerFrequency(int PointX) const
{
    const int width = W - 2 * X(10);
    if (width <= 0 || !HasBand())
        return ScanStart;
    // Linear across W - 2 * X(10) columns: at the designed size, column 10 reads 87.0 and column
    // 445 reads 108.0.
    return ScanStart + (PointX - X(10)) * (ScanEnd - ScanStart) / width;
}

void PaintSpectrumFrame(SpectrumCanvas &Canvas, const tSpectrumLayout &L, const tSpectrumColours &C,
                        bool ReportsStereo)
{
    const int w = L.X(L.DesignW), h = L.Y(tSpectrumLayout::kDesignHeight);
    const int bottom = h - 1;

    // Right and bottom edges left out, as the picture always was.
    Canvas.FillRect(0, 0, w - 1, h - 1, C.BackgroundColour());

    Canvas.Text(L.X(10), L.Y(3), QStringLiteral("FM"), C.TextColour(), true);
    int x = L.X(Canvas.TextWidth(QStringLiteral("FM"), true)) + L.X(30);

    // The height of the tallest bar.
    Canvas.Line(L.X(10), bottom - L.Y(72), w - 1 - L.X(10), bottom - L.Y(72), C.AxisColour());

    const int textY = L.Y(3), sampleY = L.Y(9);
    // Each entry is its name, a gap of X(2), then a sample line X(20) long. x is left at the
    // sample's start, so the caller skips the sample and a gap before the next entry.
    auto legend = [&](const QString &Name, const QColor &Sample) {
        Canvas.Text(x, textY, Name, C.TextColour(), true);
        x += L.X(Canvas.TextWidth(Name, true)) + L.X(2);
        Canvas.Line(x, sampleY, x + L.X(20), sampleY, Sample);
    };
    if (ReportsStereo) {
        legend(QStringLiteral("Stereo"), C.StereoColour());
        x += L.X(20) + L.X(20);
        legend(QStringLiteral("Mono"), C.MonoColour());
    } else {
        legend(QStringLiteral("Tuned"), C.MonoColour());
    }

    Canvas.Line(L.X(10), bottom - L.Y(20), w - 1 - L.X(10), bottom - L.Y(20), C.AxisColour());

    if (!L.HasBand())
        return;
    // These are the same columns as BarX, with mark i standing i MHz right of X(10). For 87..108
    // the marks are 0..21, the last at 10 + Round(21 * 20.667) = 444.
    const double k = (w - 1 - L.X(20)) / (L.ScanEnd - L.ScanStart);
    const int first = RoundToInt(L.ScanStart);
    const int marks = RoundToInt(L.ScanEnd) - first;
    const int tickTop = bottom - L.Y(20), tickEnd = bottom - L.Y(15), numberY = bottom - L.Y(14);
    for (int i = 0; i <= marks; ++i) {
        const int xi = L.X(10) + RoundToInt(i * k);
        // Each tick is three columns wide and covers rows tickTop up to tickEnd, which is 69..73
        // at the designed size.
        for (int dx = -1; dx <= 1; ++dx)
            Canvas.Line(xi + dx, tickTop, xi + dx, tickEnd, C.AxisColour());
        const QString number = QString::number(first + i);
        Canvas.Text(xi - Canvas.TextWidth(number, false) / 2, numberY, number, C.TextColour(), false);
    }
}

void PaintStationBar(SpectrumCanvas &Canvas, const tSpectrumLayout &L, const tSpectrumColours &C,
                     const tFoundStation &Station, bool Blink)
{
    if (Station.Level == 255 || !L.HasBand())
        return;
    const int x = L.BarX(Station.Frequency);
    const QColor colour = Blink                ? C.BackgroundColour()
                          : Station.Stereo != 0 ? C.StereoColour()
                                                : C.MonoColour();
    const int bottom = L.Y(tSpectrumLayout::kDesignHeight) - 1;
    // The bar runs from just above the axis up to, not including, bottom - Y(13 * (Level + 1) +
    // 20). At the designed size level 0 lights rows 68..57 and level 3 rows 68..18.
    Canvas.Line(x, bottom - L.Y(20) - 1, x, bottom - L.Y(13 * (Station.Level + 1) + 20), colour);
}

void PaintSpectrum(SpectrumCanvas &Canvas, const tSpectrumLayout &Layout, const tSpectrumColours &Colours,
                   bool ReportsStereo, const std::vector<tFoundStation> &Stations)
{
    PaintSpectrumFrame(Canvas, Layout, Colours, ReportsStereo);
    // Bars go in the list's order, so a later station in the same column draws over an earlier
    // one.
    for (const tFoundStation &s : Stations)
        PaintStationBar(Canvas, Layout, Colours, s, false);
}

void PaintZoomBox(SpectrumCanvas &Canvas, const tSpectrumLayout &L, const tSpectrumColours &C,
                  double Centre, double Step, const std::vector<tFoundStation> &Stations)
{
    const int h = L.Y(tSpectrumLayout::kDesignHeight);
    const int bottom = h - 1;
    const int right = L.X(tSpectrumLayout::kZoomDesignWidth) - 1;
    Canvas.FillRect(0, 0, right, bottom, C.BackgroundColour());
    Canvas.Line(L.X(1), bottom - L.Y(20), right - L.X(1), bottom - L.Y(20), C.AxisColour());
    // The centre column is 27 at the designed size, where the bar of slot 5 begins.
    const int c = right / 2;
    for (int dx = -1; dx <= 1; ++dx)
        Canvas.Line(c + dx, bottom - L.Y(20), c + dx, bottom - L.Y(16), C.AxisColour());

    // Centre 0 means no centre; the !(Step > 0) test also rejects a NaN step.
    if (Centre == 0 || !(Step > 0) || !std::isfinite(Centre))
        return;
    const double lo = Centre - 5 * Step, hi = Centre + 5 * Step;
    for (const tFoundStation &s : Stations) {
        if (s.Level == 255 || !(lo <= s.Frequency && s.Frequency <= hi))
            continue;
        // Example: Centre 98.0 and Step 0.1 give lo 97.5, so 97.8 MHz goes to slot Round(3.0) = 3.
        PaintZoomBar(Canvas, L, C, s, RoundToInt((s.Frequency - lo) / Step));
    }
}

void PaintZoomBar(SpectrumCanvas &Canvas, const tSpectrumLayout &L, const tSpectrumColours &C,
                  const tFoundStation &Station, int Slot)
{
    if (Station.Level == 255)
        return;
    const int h = L.Y(tSpectrumLayout::kDesignHeight);
    // At the designed size the bar's lowest row is 67, because h - Y(23) + 1 is left out. That is
    // one row clear of the axis at 69, and each level adds 16 rows: level 0 covers rows 52..67.
    Canvas.FillRect(L.X(5 * Slot + 2), h - L.Y(16 * (Station.Level + 1) + 23) + 1, L.X(5 * Slot + 6),
                    h - L.Y(23) + 1, Station.Stereo != 0 ? C.StereoColour() : C.MonoColour());
}

int StationOfFrequencyText(const std::vector<tFoundStation> &Stations, const QString &FreqText)
{
    for (std::size_t i = 0; i < Stations.size(); ++i)
        if (FrequencyKey(Stations[i].Frequency) == FreqText)
            return static_cast<int>(i) + 1;
    return 0;
}

int NearestFrequencyRow(const QStringList &FreqTexts, double Frequency)
{
    // Distances in Hz, whole numbers, so that two rows equally near by their
    // texts are equal here too and the first one stays.
    if (!std::isfinite(Frequency) || std::fabs(Frequency) > 1e9)
        return -1;
    // The 1e9 MHz bound keeps the Hz values and their differences within long long.
    const long long target = std::llround(Frequency * 1e6);
    int best = -1;
    long long bestDistance = std::numeric_limits<long long>::max();
    for (int row = 0; row < FreqTexts.size(); ++row) {
        double f = 0;
        if (!regional().parseFloat(FreqTexts[row].trimmed(), &f) || std::fabs(f) > 1e9)
            continue;
        const long long d = std::llabs(std::llround(f * 1e6) - target);
        // The test is strictly less. So for rows 98.100 and 98.300 around 98.2 MHz, both 100000 Hz
        // off, row 0 wins.
        if (d < bestDistance) {
            bestDistance = d;
            best = row;
        }
    }
    return best;
}
