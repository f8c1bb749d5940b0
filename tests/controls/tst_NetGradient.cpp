/*
 * Tests TNetGradient, a strip filled left to right or right to left with NumberOfColors bands that
 * run from BeginColor to EndColor, with a caption written on top. The tests set the properties,
 * grab the widget and compare pixels. They also check that GradientImage holds the same picture,
 * that MulDiv rounds half away from zero and returns -1 on failure, which property writers repaint
 * at once and which only invalidate, the mouse signals, and switching off the hint. The band edges
 * and colours in bands_data follow MulDiv's rounding.
 */
#include "controls/NetGradient.h"

#include <QImage>
#include <QSignalSpy>
#include <QtTest>

#include <climits>
#include "PaintCounter.h"

namespace {


// Opaque grey with all three channels at v, for the band samples.
QColor grey(int v)
{
    return QColor(v, v, v);
}

// The 0xC0 and 0x80 greys: the default BeginColor is kGray, and the panel-separator rows run from
// kSilver to kGray.
const QColor kSilver = grey(0xC0);
const QColor kGray = grey(0x80);

using Samples = QList<QPair<int, QColor>>;  // x, expected colour (every row)

}  // namespace

class TestNetGradient : public QObject {
    Q_OBJECT

private slots:
    void newStripDefaults();
    void mulDiv_data();
    void mulDiv();
    void bands_data();
    void bands();
    void numberOfColorsIsClamped_data();
    void numberOfColorsIsClamped();
    void degenerateSizesDrawSafely_data();
    void degenerateSizesDrawSafely();
    void captionIsWrittenOverTheGradient();
    void disabledStripKeepsItsCaptionColour();
    void writersPaintAtOnceOrLater_data();
    void writersPaintAtOnceOrLater();
    void mouseSignals();
    void hintCanBeSwitchedOff();
};

// The defaults of a new strip: 400 x 25, gray fading to the palette's Button colour, left to right
// in 255 colours, a bold caption at (12, 5) that reads the class name, no autosize and manual
// dragging.
void TestNetGradient::newStripDefaults()
{
    TNetGradient g;
    QCOMPARE(g.size(), QSize(400, 25));
    QCOMPARE(g.BeginColor(), kGray);
    QCOMPARE(g.EndColor(), g.palette().color(QPalette::Button));
    QCOMPARE(g.FillDirection(), fdLeftToRight);
    QCOMPARE(g.NumberOfColors(), 255);
    QCOMPARE(g.TextLeft(), 12);
    QCOMPARE(g.TextTop(), 5);
    QVERIFY(g.Font().bold());
    QCOMPARE(g.Caption(), QStringLiteral("TNetGradient"));
    QCOMPARE(g.AutoSize(), false);
    QCOMPARE(g.DragMode(), dmManual);
}

void TestNetGradient::mulDiv_data()
{
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<int>("c");
    QTest::addColumn<int>("expected");
    QTest::newRow("exact") << 1 << 100 << 2 << 50;
    QTest::newRow("down") << 1 << 100 << 3 << 33;
    QTest::newRow("up") << 2 << 100 << 3 << 67;
    QTest::newRow("half up, odd") << 1 << 101 << 2 << 51;
    QTest::newRow("half up, even") << 1 << 99 << 2 << 50;
    QTest::newRow("negative half away from zero") << 1 << -65 << 2 << -33;
    QTest::newRow("negative divisor") << 1 << 65 << -2 << -33;
    QTest::newRow("both negative") << -1 << -65 << -2 << -33;
    QTest::newRow("negative, not a half") << 1 << -64 << 3 << -21;
    QTest::newRow("zero divisor") << 5 << 7 << 0 << -1;
    QTest::newRow("wide product") << 100000 << 100000 << 100000 << 100000;
    QTest::newRow("result too large") << INT_MAX << 2 << 1 << -1;
}

void TestNetGradient::mulDiv()
{
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(int, c);
    QFETCH(int, expected);
    QCOMPARE(TNetGradient::MulDiv(a, b, c), expected);
}

// Band k's edges fall at MulDiv-rounded multiples of width/colours, and its colour at
// MulDiv-rounded fractions of the way from begin to end. With 255 colours on 10 pixels, for
// example, band 12 starts at 0.47 (pixel 0) and band 242 at 9.49 (pixel 9), hence greys 12 and
// 242.
void TestNetGradient::bands_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("colours");
    QTest::addColumn<QColor>("begin");
    QTest::addColumn<QColor>("end");
    QTest::addColumn<int>("direction");
    QTest::addColumn<Samples>("samples");

    // With one colour the whole strip takes the colour at the start of the fill: the begin colour
    // left to right, the end colour right to left.
    QTest::newRow("one colour fills the strip")
        << 100 << 1 << QColor(255, 0, 0) << QColor(0, 0, 255) << int(fdLeftToRight)
        << Samples{{0, QColor(255, 0, 0)}, {50, QColor(255, 0, 0)}, {99, QColor(255, 0, 0)}};
    QTest::newRow("one colour, right to left: the end colour")
        << 100 << 1 << QColor(255, 0, 0) << QColor(0, 0, 255) << int(fdRightToLeft)
        << Samples{{0, QColor(0, 0, 255)}, {99, QColor(0, 0, 255)}};
    // 100/2 = 50 exactly, so pixel 49 is the last red one.
    QTest::newRow("two colours on 100 pixels")
        << 100 << 2 << QColor(255, 0, 0) << QColor(0, 0, 255) << int(fdLeftToRight)
        << Samples{{0, QColor(255, 0, 0)}, {49, QColor(255, 0, 0)},
                   {50, QColor(0, 0, 255)}, {99, QColor(0, 0, 255)}};
    // 101/2 = 50.5 rounds to 51, so the blue band starts at 51 and pixel 50 stays red.
    QTest::newRow("two colours on 101 pixels: the edge rounds up")
        << 101 << 2 << QColor(255, 0, 0) << QColor(0, 0, 255) << int(fdLeftToRight)
        << Samples{{50, QColor(255, 0, 0)}, {51, QColor(0, 0, 255)}};
    // The middle grey is 193 + (128 - 193)/2 = 193 - 32.5, rounded away from zero to 193 - 33 =
    // 160. The edges are 100/3 = 33.3, giving 33, and 200/3 = 66.7, giving 67.
    QTest::newRow("three colours, falling channel rounds away from zero")
        << 100 << 3 << grey(193) << grey(128) << int(fdLeftToRight)
        << Samples{{0, grey(193)}, {32, grey(193)}, {33, grey(160)},
                   {66, grey(160)}, {67, grey(128)}, {99, grey(128)}};
    // Over 90 pixels the middle band starts at 45. The blue step 101/2 = 50.5 rounds to 51, so 20
    // becomes 71 while the other channels move by exactly 50.
    QTest::newRow("rising channels")
        << 90 << 3 << QColor(0, 10, 20) << QColor(100, 110, 121) << int(fdLeftToRight)
        << Samples{{0, QColor(0, 10, 20)}, {45, QColor(50, 60, 71)}, {89, QColor(100, 110, 121)}};
    // At the middle pixel, 145 of 290, the grey is 160, halfway between 0xC0 and 0x80.
    QTest::newRow("silver to gray, the panel separator")
        << 290 << 255 << kSilver << kGray << int(fdLeftToRight)
        << Samples{{0, kSilver}, {145, grey(160)}, {289, kGray}};
    // Right to left mirrors the strip, so gray is at x = 0 and silver at the far end.
    QTest::newRow("right to left starts gray at the left")
        << 290 << 255 << kSilver << kGray << int(fdRightToLeft)
        << Samples{{0, kGray}, {145, grey(160)}, {289, kSilver}};
    // Bands narrower than a pixel: the last band that starts inside a pixel
    // gives its colour, so neither end colour is reached.
    QTest::newRow("more colours than pixels")
        << 10 << 255 << grey(0) << grey(254) << int(fdLeftToRight)
        << Samples{{0, grey(12)}, {9, grey(242)}};
}

// The caption is emptied so only gradient pixels are compared. Each sample is checked on all three
// rows, since the bands are vertical. GradientImage must equal the grab converted to RGB32, so the
// stored picture is what is shown.
void TestNetGradient::bands()
{
    QFETCH(int, width);
    QFETCH(int, colours);
    QFETCH(QColor, begin);
    QFETCH(QColor, end);
    QFETCH(int, direction);
    QFETCH(Samples, samples);

    TNetGradient g;
    g.setCaption(QString());
    g.resize(width, 3);
    g.setBeginColor(begin);
    g.setEndColor(end);
    g.setFillDirection(static_cast<TFillDirection>(direction));
    g.setNumberOfColors(colours);

    const QImage img = g.grab().toImage();
    QCOMPARE(img.size(), QSize(width, 3));
    QCOMPARE(g.GradientImage(), img.convertToFormat(QImage::Format_RGB32));
    for (const auto &s : samples)
        for (int y = 0; y < 3; ++y)
            QCOMPARE(img.pixelColor(s.first, y), s.second);
}

// Counts below 1 are stored as 1 and counts above 255 as 255.
void TestNetGradient::numberOfColorsIsClamped_data()
{
    QTest::addColumn<int>("given");
    QTest::addColumn<int>("stored");
    QTest::newRow("zero") << 0 << 1;
    QTest::newRow("negative") << -5 << 1;
    QTest::newRow("one") << 1 << 1;
    QTest::newRow("255") << 255 << 255;
    QTest::newRow("256") << 256 << 255;
}

// Begin and end are the same colour, so whatever count is stored, the first pixel must come out as
// that colour.
void TestNetGradient::numberOfColorsIsClamped()
{
    QFETCH(int, given);
    QFETCH(int, stored);
    TNetGradient g;
    g.setCaption(QString());
    g.resize(50, 2);
    g.setBeginColor(QColor(1, 2, 3));
    g.setEndColor(QColor(1, 2, 3));
    g.setNumberOfColors(given);
    QCOMPARE(g.NumberOfColors(), stored);
    const QImage img = g.grab().toImage();
    QCOMPARE(img.pixelColor(0, 0), QColor(1, 2, 3));
}

// Sizes with no area, a single pixel or row, and a 20000-pixel strip.
void TestNetGradient::degenerateSizesDrawSafely_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("empty") << QSize(0, 0);
    QTest::newRow("no height") << QSize(290, 0);
    QTest::newRow("no width") << QSize(0, 25);
    QTest::newRow("one pixel") << QSize(1, 1);
    QTest::newRow("thin line") << QSize(290, 1);
    QTest::newRow("very wide") << QSize(20000, 2);
}

// GradientImage is null exactly when the size is empty, and otherwise matches the size. The grab,
// show and DrawGradient calls afterwards only have to return.
void TestNetGradient::degenerateSizesDrawSafely()
{
    QFETCH(QSize, size);
    TNetGradient g;
    g.resize(size);
    g.setBeginColor(QColor(9, 8, 7));
    g.setEndColor(QColor(200, 100, 50));
    const QImage picture = g.GradientImage();
    QCOMPARE(picture.isNull(), size.isEmpty());
    if (!picture.isNull())
        QCOMPARE(picture.size(), size);
    (void)g.grab();
    g.show();
    g.DrawGradient();
}

void TestNetGradient::captionIsWrittenOverTheGradient()
{
    // One band fills the strip with the ground colour. WindowText sets the ink. Antialiasing is
    // off, so every pixel is exactly ink or ground.
    const QColor ground(0, 0, 200);
    const QColor ink(255, 255, 0);
    TNetGradient g;
    g.resize(200, 40);
    g.setNumberOfColors(1);
    g.setBeginColor(ground);
    QPalette pal = g.palette();
    pal.setColor(QPalette::WindowText, ink);
    g.setPalette(pal);
    QFont f = g.Font();
    f.setPixelSize(14);
    f.setStyleStrategy(QFont::NoAntialias);
    g.setFont(f);
    g.setTextLeft(30);
    g.setTextTop(9);
    g.setCaption(QStringLiteral("WWW"));

    const QImage img = g.grab().toImage();
    const QFontMetrics fm(f);
    // The caption's box starts at TextLeft, TextTop and spans the text's advance and line height.
    const QRect box(30, 9, fm.horizontalAdvance(QStringLiteral("WWW")), fm.height());
    int inkInside = 0;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            // Inside the box a pixel is ink or ground, so the text has no filled background.
            // Outside the box everything is ground.
            if (box.contains(x, y)) {
                if (c == ink)
                    ++inkInside;
                else
                    QCOMPARE(c, ground);  // no background behind the text
            } else {
                QCOMPARE(c, ground);
            }
        }
    }
    QVERIFY(inkInside > 0);
}

void TestNetGradient::disabledStripKeepsItsCaptionColour()
{
    // The caption is written in the font's colour whatever the strip's state.
    const QColor ink(255, 255, 0);
    // Every colour group gets yellow ink, then the Disabled group alone is switched to aqua.
    QPalette pal;
    pal.setColor(QPalette::All, QPalette::WindowText, ink);
    pal.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0, 255, 255));
    TNetGradient enabled;
    TNetGradient disabled;
    for (TNetGradient *g : {&enabled, &disabled}) {
        g->resize(200, 40);
        g->setNumberOfColors(1);
        g->setBeginColor(QColor(0, 0, 200));
        g->setPalette(pal);
        QFont f = g->Font();
        f.setPixelSize(14);
        f.setStyleStrategy(QFont::NoAntialias);
        g->setFont(f);
        g->setCaption(QStringLiteral("WWW"));
    }
    disabled.setEnabled(false);
    const QImage on = enabled.grab().toImage();
    // The disabled strip must render the same image as the enabled one, so the caption never takes
    // the Disabled group's colour.
    QCOMPARE(disabled.grab().toImage(), on);
    int inkPixels = 0;
    for (int y = 0; y < on.height(); ++y)
        for (int x = 0; x < on.width(); ++x)
            inkPixels += on.pixelColor(x, y) == ink;
    QVERIFY(inkPixels > 0);
}

// immediate is the number of paints counted before the writer returns. Colours, caption and text
// positions repaint even for an unchanged value. FillDirection and Font repaint only on a change.
// NumberOfColors and AutoSize only invalidate.
void TestNetGradient::writersPaintAtOnceOrLater_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<bool>("sameValue");
    QTest::addColumn<int>("immediate");  // paints before the writer returns

    QTest::newRow("BeginColor") << "BeginColor" << false << 1;
    QTest::newRow("BeginColor, same value") << "BeginColor" << true << 1;
    QTest::newRow("EndColor") << "EndColor" << false << 1;
    QTest::newRow("Caption, same value") << "Caption" << true << 1;
    QTest::newRow("TextTop") << "TextTop" << false << 1;
    QTest::newRow("TextLeft, same value") << "TextLeft" << true << 1;
    QTest::newRow("FillDirection changed") << "FillDirection" << false << 1;
    QTest::newRow("FillDirection unchanged") << "FillDirection" << true << 0;
    QTest::newRow("Font changed") << "Font" << false << 1;
    QTest::newRow("Font unchanged") << "Font" << true << 0;
    QTest::newRow("NumberOfColors") << "NumberOfColors" << false << 0;
    QTest::newRow("AutoSize") << "AutoSize" << false << 0;
}

void TestNetGradient::writersPaintAtOnceOrLater()
{
    QFETCH(QString, writer);
    QFETCH(bool, sameValue);
    QFETCH(int, immediate);

    TNetGradient g;
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    // Paints from showing the strip are flushed before the counter is made, so it counts only the
    // writer's own paints.
    QCoreApplication::processEvents();
    PaintCounter counter(&g);

    if (writer == "BeginColor")
        g.setBeginColor(sameValue ? g.BeginColor() : QColor(1, 2, 3));
    else if (writer == "EndColor")
        g.setEndColor(QColor(4, 5, 6));
    else if (writer == "Caption")
        g.setCaption(g.Caption());
    else if (writer == "TextTop")
        g.setTextTop(7);
    else if (writer == "TextLeft")
        g.setTextLeft(g.TextLeft());
    else if (writer == "FillDirection")
        g.setFillDirection(sameValue ? fdLeftToRight : fdRightToLeft);
    else if (writer == "Font") {
        QFont f = g.Font();
        if (!sameValue)
            f.setItalic(true);
        g.setFont(f);
    } else if (writer == "NumberOfColors")
        g.setNumberOfColors(10);
    else if (writer == "AutoSize")
        g.setAutoSize(true);
    // No event loop has run yet, so only paints made inside the writer are counted.
    QCOMPARE(counter.count, immediate);

    // What was only invalidated is painted by the event loop.
    if (writer == "NumberOfColors" || writer == "AutoSize")
        QTRY_VERIFY(counter.count > 0);
    // QTRY_VERIFY above ran the event loop, and AutoSize must still read true after that paint.
    if (writer == "AutoSize")
        QCOMPARE(g.AutoSize(), true);
}

// A shift-left click at (20, 10) gives one Click, one MouseDown and one MouseUp. MouseDown carries
// the button, the modifiers and the position, in that order.
void TestNetGradient::mouseSignals()
{
    TNetGradient g;
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    QSignalSpy click(&g, &TNetGradient::Click);
    QSignalSpy dbl(&g, &TNetGradient::DblClick);
    QSignalSpy down(&g, &TNetGradient::MouseDown);
    QSignalSpy up(&g, &TNetGradient::MouseUp);

    QTest::mouseClick(&g, Qt::LeftButton, Qt::ShiftModifier, QPoint(20, 10));
    QCOMPARE(click.count(), 1);
    QCOMPARE(down.count(), 1);
    QCOMPARE(up.count(), 1);
    QCOMPARE(down.at(0).at(0).value<Qt::MouseButton>(), Qt::LeftButton);
    QCOMPARE(down.at(0).at(1).value<Qt::KeyboardModifiers>(), Qt::KeyboardModifiers(Qt::ShiftModifier));
    QCOMPARE(down.at(0).at(2).toPoint(), QPoint(20, 10));

    // A right click is no click; a release outside the strip neither.
    QTest::mouseClick(&g, Qt::RightButton, Qt::NoModifier, QPoint(20, 10));
    // A right click adds no Click. Neither does a left press released at x = 500, beyond the
    // default width of 400.
    QCOMPARE(click.count(), 1);
    QTest::mousePress(&g, Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    QTest::mouseRelease(&g, Qt::LeftButton, Qt::NoModifier, QPoint(500, 10));
    QCOMPARE(click.count(), 1);

    QTest::mouseDClick(&g, Qt::LeftButton, Qt::NoModifier, QPoint(30, 10));
    QCOMPARE(dbl.count(), 1);
}

// With ShowHint off, the widget still handles a tooltip event, but the event must come back
// unaccepted although a tooltip text is set.
void TestNetGradient::hintCanBeSwitchedOff()
{
    TNetGradient g;
    g.setToolTip(QStringLiteral("separator"));
    QCOMPARE(g.ShowHint(), true);
    g.setShowHint(false);
    QHelpEvent help(QEvent::ToolTip, QPoint(1, 1), QPoint(1, 1));
    QVERIFY(QCoreApplication::sendEvent(&g, &help));
    QVERIFY(!help.isAccepted());
}

QTEST_MAIN(TestNetGradient)
#include "tst_NetGradient.moc"
