// The spectrum picture's geometry and drawing on the screen target: the
// platform rules of rectangles and lines, the scaling of design units, the
// frame with its 22 marks, the bars and the zoom box, and the look-ups of
// the pointer and the blinker.
#include <QPainter>
#include <QtTest>

#include "controls/ScreenFont.h"
#include "model/ColorNames.h"
#include "model/SpectrumDrawing.h"
#include "model/SpectrumTestKit.h"
#include "model/TuningText.h"
#include "platform/RegionalSettings.h"

using namespace spectrumkit;

namespace {

// Fill colour of every test image: any pixel still this colour after drawing was not touched, so
// no colour the drawing uses may equal it.
const QRgb kMarker = qRgb(1, 2, 3);  // what was there before the drawing

// RGB32 image filled with kMarker, so that painted() and the colour checks can tell each drawn
// pixel from the untouched ground.
QImage blank(int W, int H)
{
    QImage img(W, H, QImage::Format_RGB32);
    img.fill(kMarker);
    return img;
}

// Defaults to the 87–108 MHz band that most rows below assume.
tSpectrumLayout layoutOf(int W, int H, double Start = 87.0, double End = 108.0)
{
    tSpectrumLayout l;
    l.W = W;
    l.H = H;
    l.ScanStart = Start;
    l.ScanEnd = End;
    return l;
}

// Pixels of Image that differ from kMarker.
QSet<QPair<int, int>> painted(const QImage &Image)
{
    // Only the low 24 bits are compared on both sides, so the alpha byte that pixel() returns
    // plays no part.
    QSet<QPair<int, int>> out;
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x)
            if ((Image.pixel(x, y) & 0xFFFFFF) != (kMarker & 0xFFFFFF))
                out.insert({x, y});
    return out;
}

using Pixels = QList<QPair<int, int>>;

// Unlike FillRect, both corners are kept: rect(2, 3, 5, 4) lists the pixels FillRect(2, 3, 6, 5)
// is expected to paint.
Pixels rect(int L, int T, int R, int B)  // both corners included
{
    Pixels p;
    for (int y = T; y <= B; ++y)
        for (int x = L; x <= R; ++x)
            p.push_back({x, y});
    return p;
}

}  // namespace

// Needed so tFoundStation can be a data column read back by QFETCH.
Q_DECLARE_METATYPE(tFoundStation)

class TestSpectrumDrawing : public QObject {
    Q_OBJECT
    tSpectrumFonts fonts_;
    tSpectrumColours colours_;  // the factory colours: black ground, white axis

private slots:
    void initTestCase()
    {
        UseScreenFont();
        // fonts_ is made once and handed to every canvas and RecordingCanvas below.
        fonts_ = tSpectrumFonts::Of(ScreenFont());
    }

    // ---- the platform's rules, which every pixel test below relies on ----

    void fillAndLineLeaveOutTheirLastPixels_data()
    {
        QTest::addColumn<int>("kind");  // 0 fill, 1 line
        QTest::addColumn<QRect>("args");  // (x1, y1) and (x2, y2) as left/top, right/bottom
        QTest::addColumn<Pixels>("expected");
        // QRect built from two points keeps them as given, so left/top/right/bottom hand back a,
        // b, c, d even when c < a or d < b, as in the "line left" and "line up" rows.
        auto row = [](const char *name, int kind, int a, int b, int c, int d, const Pixels &p) {
            QTest::newRow(name) << kind << QRect(QPoint(a, b), QPoint(c, d)) << p;
        };
        // Filling (2,3)-(6,5) covers columns 2..5 and rows 3..4, because the right column and the
        // bottom row are left out.
        row("fill: right and bottom edges out", 0, 2, 3, 6, 5, rect(2, 3, 5, 4));
        row("fill: empty when right = left", 0, 4, 1, 4, 9, {});
        row("line right: end out", 1, 1, 2, 6, 2, rect(1, 2, 5, 2));
        // Drawn from x = 6 to x = 1, so it is x = 1, the end, that is left out, giving columns
        // 2..6.
        row("line left: end out", 1, 6, 2, 1, 2, rect(2, 2, 6, 2));
        row("line up: end out", 1, 4, 8, 4, 3, rect(4, 4, 4, 8));
        row("line down: end out", 1, 4, 3, 4, 8, rect(4, 3, 4, 7));
        row("line of one point: nothing", 1, 5, 5, 5, 5, {});
        // From (0,0) to (3,3): the end (3,3) is left out, leaving three pixels.
        row("diagonal: end out", 1, 0, 0, 3, 3, Pixels{{0, 0}, {1, 1}, {2, 2}});
    }

    void fillAndLineLeaveOutTheirLastPixels()
    {
        QFETCH(int, kind);
        QFETCH(QRect, args);
        QFETCH(Pixels, expected);
        // 12 by 12 holds every coordinate the rows use (at most 9).
        QImage img = blank(12, 12);
        {
            // The painter lives in its own block, so painting has ended before the image is read
            // back; the same pattern recurs in every pixel test.
            QPainter p(&img);
            PainterSpectrumCanvas c(p, fonts_);
            if (kind == 0)
                c.FillRect(args.left(), args.top(), args.right(), args.bottom(), Qt::white);
            else
                c.Line(args.left(), args.top(), args.right(), args.bottom(), Qt::white);
        }
        // Compared as sets, so the order in which pixels are listed does not matter.
        const QSet<QPair<int, int>> want(expected.begin(), expected.end());
        QCOMPARE(painted(img), want);
    }

    // ---- design units ----

    void designUnitsScaleWithHalvesToEven_data()
    {
        QTest::addColumn<int>("W");
        QTest::addColumn<int>("H");
        QTest::addColumn<int>("units");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        // At 455 by 90 each unit is one pixel on both axes.
        QTest::newRow("designed size: identity") << 455 << 90 << 20 << 20 << 20;
        QTest::newRow("designed size: 455 and 90") << 455 << 90 << 90 << 90 << 90;
        QTest::newRow("double") << 910 << 180 << 10 << 20 << 20;
        // Half height: 1 unit becomes 0.5 pixel on Y and rounds to the even 0, while X stays 1.
        QTest::newRow("half height: 0.5 -> 0") << 455 << 45 << 1 << 1 << 0;
        QTest::newRow("half height: 1.5 -> 2") << 455 << 45 << 3 << 3 << 2;
        QTest::newRow("half height: 2.5 -> 2") << 455 << 45 << 5 << 5 << 2;
        // 135 high: 3 units are 4.5 pixels, which rounds to the even 4 rather than 5.
        QTest::newRow("one and a half: 4.5 -> 4") << 455 << 135 << 3 << 3 << 4;
        // 72 units × 91 / 455 = 14.4, so X gives 14, while Y at the designed height keeps 72.
        QTest::newRow("narrow: 72 of 91") << 91 << 90 << 72 << 14 << 72;
    }

    void designUnitsScaleWithHalvesToEven()
    {
        QFETCH(int, W);
        QFETCH(int, H);
        QFETCH(int, units);
        QFETCH(int, x);
        QFETCH(int, y);
        const tSpectrumLayout l = layoutOf(W, H);
        QCOMPARE(l.X(units), x);
        QCOMPARE(l.Y(units), y);
    }

    // ---- the empty picture ----

    void frameHasLinesAndOneTickPerMHz_data()
    {
        QTest::addColumn<int>("W");
        QTest::addColumn<int>("H");
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("end");
        QTest::addColumn<int>("marks");
        QTest::addColumn<int>("designW");
        QTest::newRow("FM 87-108: 22 marks") << 455 << 90 << 87.0 << 108.0 << 22 << 455;
        QTest::newRow("Japanese 76-91: 16 marks") << 455 << 90 << 76.0 << 91.0 << 16 << 455;
        QTest::newRow("twice the size") << 910 << 180 << 87.0 << 108.0 << 22 << 455;
        // With DesignW set to 448 for a 448-wide picture, X(10) stays 10.
        QTest::newRow("the settings preview, 448 wide") << 448 << 90 << 87.0 << 108.0 << 22 << 448;
    }

    void frameHasLinesAndOneTickPerMHz()
    {
        QFETCH(int, W);
        QFETCH(int, H);
        QFETCH(double, start);
        QFETCH(double, end);
        QFETCH(int, marks);
        QFETCH(int, designW);
        tSpectrumLayout l = layoutOf(W, H, start, end);
        l.DesignW = designW;
        // X scales by W / DesignW: 10 units on the 910-wide picture with DesignW 455 are 20
        // pixels.
        QCOMPARE(l.X(10), 10 * W / designW);
        QImage img = blank(W, H);
        {
            QPainter p(&img);
            PainterSpectrumCanvas c(p, fonts_);
            PaintSpectrumFrame(c, l, colours_, true);
        }
        const QRgb axis = colours_.AxisColour().rgb(), ground = colours_.BackgroundColour().rgb();
        // At H = 90 the top line falls on row 89 − 72 = 17 and the axis on row 89 − 20 = 69.
        const int bottom = H - 1;
        // The top line and the axis across the plot (end points not sampled).
        for (int y : {bottom - l.Y(72), bottom - l.Y(20)})
            for (int x = l.X(10) + 1; x < W - 1 - l.X(10) - 1; ++x)
                QVERIFY2(img.pixel(x, y) == axis, qPrintable(QStringLiteral("(%1,%2)").arg(x).arg(y)));
        // Between them: the ground.
        for (int y = bottom - l.Y(72) + 1; y < bottom - l.Y(20); ++y)
            QCOMPARE(img.pixel(W / 2, y), ground);

        // In a row through the middle of the ticks: three-pixel groups centred
        // on X(10) + Round(i * k), nothing else.
        const int y = (2 * bottom - l.Y(20) - l.Y(15)) / 2;
        // At H = 90: y = (178 − 20 − 15) / 2 = 71, between the axis row 69 and row 74.
        QVERIFY(y > bottom - l.Y(20) && y < bottom - l.Y(15));
        // Pixels per MHz: at 455 wide, (454 − 20) / 21 ≈ 20.67, so mark 21, the last, is centred
        // on 10 + 434 = 444.
        const double k = (W - 1 - l.X(20)) / (end - start);
        QSet<int> expected;
        for (int i = 0; i < marks; ++i)
            for (int dx = -1; dx <= 1; ++dx)
                expected.insert(l.X(10) + RoundToInt(i * k) + dx);
        QSet<int> found;
        // The whole row up to W − 2 is scanned, so a stray axis pixel anywhere also fails the
        // comparison.
        for (int x = 0; x < W - 1; ++x)
            if (img.pixel(x, y) == axis)
                found.insert(x);
        QCOMPARE(found, expected);
    }

    void legendShowsStereoAndMonoOnlyWhenTheCardTellsThem_data()
    {
        QTest::addColumn<bool>("reportsStereo");
        QTest::newRow("stereo and mono") << true;
        QTest::newRow("tuned only") << false;
    }

    void legendShowsStereoAndMonoOnlyWhenTheCardTellsThem()
    {
        QFETCH(bool, reportsStereo);
        const tSpectrumLayout l = layoutOf(455, 90);
        QImage img = blank(455, 90);
        {
            QPainter p(&img);
            PainterSpectrumCanvas c(p, fonts_);
            PaintSpectrumFrame(c, l, colours_, reportsStereo);
        }
        // The sample lines lie on row Y(9), each X(20) long.
        const QSet<int> stereo = columnsWith(img, l.Y(9), l.Y(9), colours_.StereoColour().rgb());
        const QSet<int> mono = columnsWith(img, l.Y(9), l.Y(9), colours_.MonoColour().rgb());
        // The mono sample is drawn whatever the card reports; only the stereo sample depends on
        // reportsStereo.
        QCOMPARE(mono.size(), l.X(20));
        QCOMPARE(stereo.size(), reportsStereo ? l.X(20) : 0);
        // The stereo sample lies wholly left of the mono sample.
        if (reportsStereo)
            QVERIFY(*std::max_element(stereo.begin(), stereo.end()) < *std::min_element(mono.begin(), mono.end()));

        // The same frame drawn again onto a RecordingCanvas, whose ops list what was asked for, so
        // the legend texts can be checked in order.
        RecordingCanvas rec(fonts_);
        PaintSpectrumFrame(rec, l, colours_, reportsStereo);
        QStringList texts;
        for (const Op &o : rec.ops)
            if (o.K == Op::Text && o.Bold)
                texts << o.Str;
        const QStringList want = reportsStereo ? QStringList{"FM", "Stereo", "Mono"} : QStringList{"FM", "Tuned"};
        QCOMPARE(texts, want);
    }

    void scaleNumbersAreTheWholeMHz()
    {
        RecordingCanvas rec(fonts_);
        PaintSpectrumFrame(rec, layoutOf(455, 90), colours_, true);
        QStringList numbers;
        for (const Op &o : rec.ops)
            if (o.K == Op::Text && !o.Bold) {
                numbers << o.Str;
                // Every scale number is placed on the same row, 14 units above the bottom row 89.
                QCOMPARE(o.Y1, 89 - 14);
                QCOMPARE(o.Colour, colours_.TextColour().rgb());
            }
        QStringList expected;
        // One number per whole MHz: 22 texts from 87 to 108.
        for (int mhz = 87; mhz <= 108; ++mhz)
            expected << QString::number(mhz);
        QCOMPARE(numbers, expected);
    }

    // ---- bars ----

    void barsStandAtTheirFrequencyAsTallAsTheirLevel_data()
    {
        QTest::addColumn<int>("W");
        QTest::addColumn<int>("H");
        QTest::addColumn<tFoundStation>("station");
        QTest::addColumn<bool>("blink");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("top");  // the highest row of the bar
        QTest::addColumn<int>("colour");  // 0 mono, 1 stereo, 2 background
        // 95.0 is 8 MHz above 87: 8 × 434 / 21 ≈ 165.3, which rounds to 165, so x = 175. Level 3
        // reaches up to row 18, just below the top line on row 17.
        QTest::newRow("95.0 stereo, level 3: to the top line")
            << 455 << 90 << tFoundStation{95.0, 1, 3} << false << 10 + 165 << 89 - 72 + 1 << 1;
        QTest::newRow("87.0 mono at the left end") << 455 << 90 << tFoundStation{87.0, 0, 3} << false << 10 << 18 << 0;
        // The full 21 MHz span gives 10 + 434 = 444, the last column with a mark.
        QTest::newRow("108.0 at the right end") << 455 << 90 << tFoundStation{108.0, 0, 3} << false << 444 << 18 << 0;
        // Level 0 rises 13 units above the axis (20 + 13 = 33), so its highest row is 57; 100.1
        // lies 13.1 MHz above the start.
        QTest::newRow("level 0: 13 units") << 455 << 90 << tFoundStation{100.1, 0, 0} << false
                                           << 10 + RoundToInt(434.0 / 21 * 13.1) << 89 - 33 + 1 << 0;
        // 90.0 lies 3 MHz up: 3 × 20.67 = 62. Level 2 is 39 units, so its highest row is 89 − 59 +
        // 1 = 31.
        QTest::newRow("level 2: 39 units") << 455 << 90 << tFoundStation{90.0, 1, 2} << false
                                           << 10 + 62 << 89 - 59 + 1 << 1;
        QTest::newRow("blinked: the ground colour") << 455 << 90 << tFoundStation{95.0, 1, 3} << true << 175 << 18 << 2;
        // At 910 by 180: k = (909 − 40) / 21 ≈ 41.38, and 8 × k ≈ 331.0 gives x = 20 + 331; the
        // top row is 179 − 144 + 1 = 36, since Y(72) = 144.
        QTest::newRow("twice the size") << 910 << 180 << tFoundStation{95.0, 0, 3} << false << 20 + 331
                                        << 179 - 144 + 1 << 0;
    }

    void barsStandAtTheirFrequencyAsTallAsTheirLevel()
    {
        QFETCH(int, W);
        QFETCH(int, H);
        QFETCH(tFoundStation, station);
        QFETCH(bool, blink);
        QFETCH(int, x);
        QFETCH(int, top);
        QFETCH(int, colour);
        const tSpectrumLayout l = layoutOf(W, H);
        QCOMPARE(l.BarX(station.Frequency), x);
        // A frame in a ground colour the blink can be told from.
        tSpectrumColours c = colours_;
        // Set on a copy, so colours_ keeps the factory colours for the other tests.
        c.Background = ciNavy;
        QImage img = blank(W, H);
        {
            QPainter p(&img);
            PainterSpectrumCanvas canvas(p, fonts_);
            PaintSpectrumFrame(canvas, l, c, true);
            if (blink)  // the bar was there, then blinks away
                PaintStationBar(canvas, l, c, station, false);
            // With blink set, the bar is painted again in the background colour over the one just
            // drawn.
            PaintStationBar(canvas, l, c, station, blink);
        }
        const QRgb want = colour == 0 ? c.MonoColour().rgb() : colour == 1 ? c.StereoColour().rgb() : c.BackgroundColour().rgb();
        const int axisRow = H - 1 - l.Y(20);
        // The bar's inner rows (its two end pixels not sampled).
        for (int y = top + 1; y < axisRow - 1; ++y)
            QVERIFY2(img.pixel(x, y) == want, qPrintable(QStringLiteral("row %1").arg(y)));
        // One pixel wide.
        for (int y = top + 1; y < axisRow - 1; ++y) {
            // Both neighbouring columns keep the ground: the bar is one pixel wide.
            QCOMPARE(img.pixel(x - 1, y), c.BackgroundColour().rgb());
            QCOMPARE(img.pixel(x + 1, y), c.BackgroundColour().rgb());
        }
        // Not above its height (below the top line, where there is ground).
        if (top - 1 > H - 1 - l.Y(72))
            QCOMPARE(img.pixel(x, top - 2), c.BackgroundColour().rgb());
        // The top line is kept (it ends one column left of the last bar).
        if (x < W - 1 - l.X(10))
            QCOMPARE(img.pixel(x, H - 1 - l.Y(72)), c.AxisColour().rgb());
    }

    void aStepWithoutSignalDrawsNothing()
    {
        RecordingCanvas rec(fonts_);
        // A level of 255 is the station without signal: nothing at all is recorded.
        PaintStationBar(rec, layoutOf(455, 90), colours_, tFoundStation{95.0, 1, 255}, false);
        QVERIFY(rec.ops.isEmpty());
    }

    // ---- zoom box ----

    void zoomHoldsOnlyTheStationsWithinFiveSteps_data()
    {
        QTest::addColumn<double>("centre");
        QTest::addColumn<QList<int>>("slotOf");  // of the stations below, in their order
        // Stations: 95.0 mono L3, 95.2 stereo L1, 95.3 mono L3 (six steps),
        // 94.8 stereo L0, 94.7 mono L2 (six steps), 95.1 no signal.
        QTest::newRow("centre 95.0") << 95.0 << QList<int>{5, 9, -1, 1, -1, -1};
        // Around 95.1: 95.0 is −2 (slot 3), 95.2 is +2 (slot 7), 95.3 is +4 (slot 9), and 94.8 is
        // now six steps away.
        QTest::newRow("centre 95.1") << 95.1 << QList<int>{3, 7, 9, -1, -1, -1};
        QTest::newRow("centre 0: no bar until the mouse moved") << 0.0 << QList<int>{-1, -1, -1, -1, -1, -1};
    }

    void zoomHoldsOnlyTheStationsWithinFiveSteps()
    {
        QFETCH(double, centre);
        QFETCH(QList<int>, slotOf);
        const std::vector<tFoundStation> stations{{95.0, 0, 3}, {95.2, 1, 1}, {95.3, 0, 3},
                                                  {94.8, 1, 0}, {94.7, 0, 2}, {95.1, 1, 255}};
        const tSpectrumLayout l = layoutOf(455, 90);
        // The zoom box is drawn from the image's left edge; 55 columns hold the eleven slots of
        // five units each.
        QImage img = blank(55, 90);
        {
            QPainter p(&img);
            PainterSpectrumCanvas c(p, fonts_);
            PaintZoomBox(c, l, colours_, centre, 0.05, stations);
        }
        // Row 60 crosses bars of every level (level 0 spans 52..67).
        const int y = 60;
        QSet<int> expectedMono, expectedStereo;
        for (int i = 0; i < static_cast<int>(stations.size()); ++i) {
            if (slotOf[i] < 0)
                continue;
            // Slot s fills X(5s + 2) up to, but not including, X(5s + 6): four columns, e.g.
            // 27..30 for slot 5.
            for (int x = l.X(5 * slotOf[i] + 2); x < l.X(5 * slotOf[i] + 6); ++x)
                (stations[static_cast<std::size_t>(i)].Stereo ? expectedStereo : expectedMono).insert(x);
        }
        QCOMPARE(columnsWith(img, y, y, colours_.MonoColour().rgb()), expectedMono);
        QCOMPARE(columnsWith(img, y, y, colours_.StereoColour().rgb()), expectedStereo);
        // The axis and the centre mark.
        QCOMPARE(img.pixel(27, 89 - 20), colours_.AxisColour().rgb());
        // Row 71, just under the axis, carries the centre mark at columns 26 and 28 but not at 30.
        QCOMPARE(img.pixel(26, 71), colours_.AxisColour().rgb());
        QCOMPARE(img.pixel(28, 71), colours_.AxisColour().rgb());
        QCOMPARE(img.pixel(30, 71), colours_.BackgroundColour().rgb());
    }

    void zoomBarHeightFollowsTheLevel_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("top");
        // A level 3 bar's highest row is 4; a level 0 bar's highest row is 52, and both end at row
        // 67.
        QTest::newRow("level 3") << 3 << 90 - 87 + 1;
        QTest::newRow("level 0") << 0 << 90 - 39 + 1;
    }

    void zoomBarHeightFollowsTheLevel()
    {
        QFETCH(int, level);
        QFETCH(int, top);
        const std::vector<tFoundStation> stations{{95.0, 0, static_cast<uint8_t>(level)}};
        QImage img = blank(55, 90);
        {
            QPainter p(&img);
            PainterSpectrumCanvas c(p, fonts_);
            PaintZoomBox(c, layoutOf(455, 90), colours_, 95.0, 0.05, stations);
        }
        const QRgb mono = colours_.MonoColour().rgb();
        const int x = 28;  // inside slot 5 (27..30)
        QCOMPARE(img.pixel(x, top), mono);
        QCOMPARE(img.pixel(x, 90 - 23), mono);  // the bar's lowest row
        QCOMPARE(img.pixel(x, top - 1), colours_.BackgroundColour().rgb());
        QCOMPARE(img.pixel(x, 90 - 23 + 1), colours_.BackgroundColour().rgb());
    }

    // ---- the pointer and the list ----

    void pointerHasAFrequencyOnThePlotOnly_data()
    {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<bool>("inPlot");
        QTest::addColumn<double>("frequency");
        QTest::newRow("left edge") << QPoint(10, 20) << true << 87.0;
        QTest::newRow("right edge") << QPoint(445, 70) << true << 108.0;
        // The pointer spreads 21 MHz over the 435 columns 10..445, so x = 175 reads 87 + 165 × 21
        // / 435 ≈ 94.97, just below the 95.0 of the bar drawn there with 434 / 21 pixels per MHz.
        QTest::newRow("over the 95.0 bar reads lower") << QPoint(175, 40) << true << 87.0 + 165 * 21.0 / 435;
        // The plot spans columns 10..445 and rows 20..70, edges included; one pixel outside gives
        // no frequency.
        QTest::newRow("left of the plot") << QPoint(9, 40) << false << 0.0;
        QTest::newRow("right of the plot") << QPoint(446, 40) << false << 0.0;
        QTest::newRow("above the plot") << QPoint(100, 19) << false << 0.0;
        QTest::newRow("below the plot") << QPoint(100, 71) << false << 0.0;
    }

    void pointerHasAFrequencyOnThePlotOnly()
    {
        QFETCH(QPoint, at);
        QFETCH(bool, inPlot);
        QFETCH(double, frequency);
        const tSpectrumLayout l = layoutOf(455, 90);
        QCOMPARE(l.InPlot(at.x(), at.y()), inPlot);
        if (inPlot)
            QCOMPARE(l.PointerFrequency(at.x()), frequency);
    }

    void nearestRowIsFoundByTheRowTexts_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<double>("frequency");
        QTest::addColumn<int>("row");
        const QStringList three{"088.000", "090.000", "095.500"};
        QTest::newRow("nearer to the first") << three << 88.9 << 0;
        QTest::newRow("nearer to the second") << three << 89.1 << 1;
        QTest::newRow("equally near: the first") << three << 89.0 << 0;
        QTest::newRow("beyond the last") << three << 107.0 << 2;
        // The rows need not be sorted: 99.4 is 0.4 from row 2 and 0.6 from row 0.
        QTest::newRow("rows out of order") << QStringList{"100.000", "090.000", "099.000"} << 99.4 << 2;
        QTest::newRow("a row that is no number is passed over")
            << QStringList{"?", "090.000"} << 88.0 << 1;
        // With no rows the result is −1.
        QTest::newRow("no rows") << QStringList{} << 95.0 << -1;
    }

    void nearestRowIsFoundByTheRowTexts()
    {
        QFETCH(QStringList, rows);
        QFETCH(double, frequency);
        QFETCH(int, row);
        // Sets '.' as the decimal separator for this test, so the row texts read as numbers
        // whatever the machine's own settings.
        const ScopedRegional dot(RegionalSettings::make(QLatin1Char('.'), QLatin1Char(':')));
        QCOMPARE(NearestFrequencyRow(rows, frequency), row);
    }

    void nearestRowReadsTheRegionalSeparator()
    {
        const ScopedRegional comma(RegionalSettings::make(QLatin1Char(','), QLatin1Char(':')));
        // With ',' as the separator, 89.6 is 0.4 from 90,000 and 1.6 from 88,000, so row 1.
        QCOMPARE(NearestFrequencyRow({"088,000", "090,000"}, 89.6), 1);
    }

    void blinkerFindsTheFirstStationOfTheRowText()
    {
        const ScopedRegional dot(RegionalSettings::make(QLatin1Char('.'), QLatin1Char(':')));
        const std::vector<tFoundStation> s{{88.0, 0, 0}, {95.5, 0, 0}, {95.5, 0, 1}};
        // The result counts from 1, and the first of the equal 95.5 entries is taken: 95.5 first
        // appears at index 1, so 2 is returned; 88.0 at index 0 gives 1.
        QCOMPARE(StationOfFrequencyText(s, "095.500"), 2);
        QCOMPARE(StationOfFrequencyText(s, "088.000"), 1);
        // 0 means no station matches the text exactly.
        QCOMPARE(StationOfFrequencyText(s, "095.525"), 0);  // fine-tuned away
    }
};

// The Q_OBJECT class is declared in this .cpp, so its moc output is included right after.
QTEST_MAIN(TestSpectrumDrawing)
#include "tst_SpectrumDrawing.moc"
