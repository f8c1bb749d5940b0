#pragma once
#include <QColor>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

#include "model/FoundStation.h"
#include "model/SpectrumCanvas.h"

// The band scanner's spectrum picture, drawn on any SpectrumCanvas: a strip
// in the background colour with "FM", a legend of the bar colours, a top
// line at the height of the tallest bar, the frequency axis with a tick and
// a whole-MHz number for every MHz of the band, and one thin bar per found
// station. Beside it the zoom box shows the stations within five tuning
// steps of a centre frequency as wide bars.
//
// Geometry is laid out in design units (the spectrum 455 x 90, the zoom box
// 55 x 90) and scaled to the spectrum's size in pixels (X(a) = Round(a * W /
// DesignW), Y(a) = Round(a * H / 90)); at the designed
// size the scaling changes nothing. Every rounding goes to the nearest whole
// number and a half to the even one.

// The five scanner colour settings, 16-colour indexes (defaults: WHITE text,
// YELLOW mono, FUCHSIA stereo, BLACK background, WHITE axis).
struct tSpectrumColours {
    uint8_t Text = 15, Mono = 11, Stereo = 13, Background = 0, Axis = 15;

    QColor TextColour() const;
    QColor MonoColour() const;
    QColor StereoColour() const;
    QColor BackgroundColour() const;
    QColor AxisColour() const;
};

struct tSpectrumLayout {
    static constexpr int kDesignWidth = 455;
    static constexpr int kDesignHeight = 90;
    static constexpr int kZoomDesignWidth = 55;

    int W = kDesignWidth;  // the spectrum's size in pixels
    int H = kDesignHeight;
    // The width the picture was designed at. The settings dialog's preview
    // of the same picture is designed 448 units wide.
    int DesignW = kDesignWidth;
    double ScanStart = 87.0;  // MHz, the band shown
    double ScanEnd = 108.0;

    // Design units to pixels across and down.
    int X(int DesignUnits) const;
    int Y(int DesignUnits) const;
    // The lowest row of the spectrum (also of the bars, the zoom box and
    // the metafiles, whose height is Y(90) = H).
    int Bottom() const { return H - 1; }
    // A band of some width: without one there is no scale and no bar.
    bool HasBand() const;

    // The column of a station's bar: X(10) + Round(k' * (f - ScanStart)),
    // k' = (X(DesignW) - 1 - X(20)) / (ScanEnd - ScanStart), the column of the
    // scale at that frequency.
    int BarX(double Frequency) const;
    // Whether a point of the spectrum lies on the plot, where the pointer
    // has a frequency.
    bool InPlot(int PointX, int PointY) const;
    // The frequency under column PointX, before snapping onto the band's
    // step grid. (The plot is 435 design units wide here but 434 for the
    // bars, so a pointer over a bar may read one step below it.)
    double PointerFrequency(int PointX) const;
};

// The empty picture: background, "FM", legend, top line, axis and scale,
// X(DesignW) x Y(90) pixels (the spectrum's own size). The legend names
// "Stereo" and "Mono" when the card tells them apart, else only "Tuned".
// The metafiles get the same marks and numbers as the screen.
void PaintSpectrumFrame(SpectrumCanvas &Canvas, const tSpectrumLayout &Layout,
                        const tSpectrumColours &Colours, bool ReportsStereo);

// One station's bar: nothing for level 255; else a one-pixel column from
// just above the axis, 13 design units per level (level 3 reaches the top
// line), in the stereo or mono colour, or in the background colour when
// Blink is set.
void PaintStationBar(SpectrumCanvas &Canvas, const tSpectrumLayout &Layout,
                     const tSpectrumColours &Colours, const tFoundStation &Station, bool Blink);

// The whole picture as a metafile holds it: the frame and every bar,
// unblinked.
void PaintSpectrum(SpectrumCanvas &Canvas, const tSpectrumLayout &Layout,
                   const tSpectrumColours &Colours, bool ReportsStereo,
                   const std::vector<tFoundStation> &Stations);

// The zoom box (X(55) wide, scaled by the spectrum's size): background, axis
// and centre mark and, when Centre is not 0, a 4-unit-wide bar in slot
// Round((f - lo) / Step) for every station f with lo <= f <= hi, where
// lo = Centre - 5 * Step and hi = Centre + 5 * Step (the centre is slot 5).
void PaintZoomBox(SpectrumCanvas &Canvas, const tSpectrumLayout &Layout,
                  const tSpectrumColours &Colours, double Centre, double Step,
                  const std::vector<tFoundStation> &Stations);

// One station's bar in the zoom box, in slot 0..10: X(5 * Slot + 2) to
// X(5 * Slot + 6) across (the right edge left out), 16 design units per
// level above the axis; nothing for level 255.
void PaintZoomBar(SpectrumCanvas &Canvas, const tSpectrumLayout &Layout, const tSpectrumColours &Colours,
                  const tFoundStation &Station, int Slot);

// The 1-based index of the first station whose frequency, as "000.000",
// is FreqText; 0 when none is.
int StationOfFrequencyText(const std::vector<tFoundStation> &Stations, const QString &FreqText);

// The row whose "000.000" text is nearest to Frequency; the first of equally
// near rows wins. Rows whose text is not a number are passed over; -1 when
// no row is a number.
int NearestFrequencyRow(const QStringList &FreqTexts, double Frequency);
