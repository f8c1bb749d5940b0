#include "controls/Display.h"

#include <QEvent>
#include <QImage>
#include <QPixmap>
#include <QtTest>

#include <climits>
#include <initializer_list>
#include <vector>
#include "PaintCounter.h"

namespace {

const QColor kOn(255, 0, 0);
const QColor kOff(0, 0, 255);
const QColor kBack(10, 20, 30);
const QColor kPenOn(255, 255, 0);
const QColor kPenOff(0, 255, 255);

// A point well inside every segment or dot, in the cell's geometry
// coordinates (the picture is drawn at (1, 1), so add one to find the pixel).
std::vector<QPoint> samplePoints(TDigitStyle style, int W, int H, int s, int m)
{
    const int b = s / 2, W2 = W / 2, H2 = H / 2;
    std::vector<QPoint> pts;
    auto box = [&](int x, int y, int w, int h) { pts.push_back(QPoint(x + w / 2, y + h / 2)); };
    auto line = [&](int x1, int y1, int x2, int y2) {
        pts.push_back(QPoint((x1 + x2) / 2, (y1 + y2) / 2));
    };
    switch (style) {
    case ds7Seg: {
        const int hl = W - 2 * m - s, vl = H2 - s - b - m;
        box(m + b, m, hl, s);
        box(m + b, H2 - b, hl, s);
        box(m + b, H - m - s, hl, s);
        box(m, m + s, s, vl);
        box(W - m - s, m + s, s, vl);
        box(m, H2 + b, s, vl);
        box(W - m - s, H2 + b, s, vl);
        break;
    }
    case ds16Seg: {
        const int hl = W2 - m - s, vl = H2 - s - m;
        box(m + b, m, hl, s);
        box(W2 + b, m, hl, s);
        box(m, m + b, s, vl);
        line(m + s + b, m + s + b, W2 - s, H2 - s);
        box(W2 - b, m + b, s, vl);
        line(W2 + s, H2 - s, W - m - s - b, m + s + b);
        box(W - m - s, m + b, s, vl);
        box(m + b, H2 - b, hl, s);
        box(W2 + b, H2 - b, hl, s);
        box(m, H2 + b, s, vl);
        line(m + s + b, H - m - s - b, W2 - s, H2 + s);
        box(W2 - b, H2 + b, s, vl);
        line(W2 + s, H2 + s, W - m - s - b, H - m - s - b);
        box(W - m - s, H2 + b, s, vl);
        box(m + b, H - m - s, hl, s);
        box(W2 + b, H - m - s, hl, s);
        break;
    }
    case ds5x7Dot:
    case ds5x7Bulb: {
        const int gx = (W - 2 * m - 5 * s) / 4, gy = (H - 2 * m - 7 * s) / 6;
        for (int r = 0; r < 7; ++r)
            for (int k = 0; k < 5; ++k)
                box(m + k * (s + gx), m + r * (s + gy), s, s);
        break;
    }
    }
    return pts;
}

// Lit dots of a 5 x 7 glyph as a mask, bit r * 5 + k for row r and column k.
quint64 matrixMask(std::initializer_list<int> rows)
{
    quint64 mask = 0;
    int r = 0;
    for (int row : rows) {
        for (int k = 0; k < 5; ++k)
            if (row & (1 << (4 - k)))
                mask |= quint64(1) << (r * 5 + k);
        ++r;
    }
    return mask;
}

void prepare(TDisplay &d, TDigitStyle style, int W, int H, int s, int m)
{
    d.setOnColor(kOn);
    d.setOffColor(kOff);
    d.setBackColor(kBack);
    d.setPenOnColor(kPenOn);
    d.setPenOffColor(kPenOff);
    d.setDigitStyle(style);
    d.setSegWidth(s);
    d.setMargin(m);
    d.resize(W, H);
}

QImage render(TDisplay &d)
{
    return d.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Compares every segment or dot of the rendered cell against the mask.
void checkLit(const QImage &img, TDigitStyle style, int W, int H, int s, int m, quint64 lit)
{
    const std::vector<QPoint> pts = samplePoints(style, W, H, s, m);
    for (size_t i = 0; i < pts.size(); ++i) {
        const QPoint pixel = pts[i] + QPoint(1, 1);
        const QColor got = img.pixelColor(pixel);
        const QColor want = (lit >> i) & 1 ? kOn : kOff;
        QVERIFY2(got == want, qPrintable(QString("segment %1 at (%2,%3): got %4, want %5")
                                             .arg(i)
                                             .arg(pixel.x())
                                             .arg(pixel.y())
                                             .arg(got.name(), want.name())));
    }
}


// The colour of the parent beneath the cells, and a parent filled with it.
const QColor parentColour(1, 200, 3);

void fillWith(QWidget &parent, const QColor &colour)
{
    QPalette pal = parent.palette();
    pal.setColor(QPalette::Window, colour);
    parent.setPalette(pal);
    parent.setAutoFillBackground(true);
}

}  // namespace

class tst_Display : public QObject {
    Q_OBJECT

private slots:
    void startValues();
    void litSegments_data();
    void litSegments();
    void matrixCellOverlapsWhenGapsAreNegative();
    void integerGeometryLandsAtOneOne();
    void frameIsNotPainted();
    void paintingACellLeavesWhatLiesBeneath();
    void everyChangeRedrawsAKnownCharacter();
    void resizeRecomputesGeometry();
    void sixteenSegmentTable();
    void matrixTableHasPrintableGlyphs();
    void writersPaintOnceOnChange_data();
    void writersPaintOnceOnChange();
    void degenerateSizesDoNotCrash();
    void showHintControlsTooltip();
};

void tst_Display::startValues()
{
    TDisplay d;
    QCOMPARE(d.size(), QSize(120, 200));
    QCOMPARE(d.Digit(), static_cast<unsigned char>(0));
    QCOMPARE(d.OnColor(), QColor(255, 0, 0));
    QCOMPARE(d.OffColor(), QColor(128, 128, 128));
    QCOMPARE(d.BackColor(), QColor(0, 0, 0));
    QCOMPARE(d.PenOnColor(), QColor(0, 0, 0));
    QCOMPARE(d.PenOffColor(), QColor(0, 0, 0));
    QCOMPARE(d.SegWidth(), 15);
    QCOMPARE(d.Margin(), 10);
    QCOMPARE(d.DigitStyle(), ds7Seg);
}

void tst_Display::litSegments_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<int>("seg");
    QTest::addColumn<int>("margin");
    QTest::addColumn<quint64>("lit");

    struct Size { int w, h, s, m; };
    const Size segmentSizes[] = {{120, 200, 15, 10}, {72, 120, 8, 4}};
    const Size matrixSizes[] = {{120, 200, 15, 10}, {60, 100, 6, 3}, {35, 52, 5, 1}};

    struct Glyph { int code; quint64 lit; };
    const Glyph seven[] = {
        {' ', 0x00}, {'0', 0x7D}, {'1', 0x50}, {'2', 0x37}, {'8', 0x7F}, {'A', 0x7B},
        {'c', 0x2D}, {'X', 0x02}, {0, 0x02}, {'Z', 0x02}, {200, 0x02}, {255, 0x02},
    };
    const Glyph sixteen[] = {
        {' ', 0x0000}, {'0', 0x4A15}, {'1', 0x0810}, {'4', 0x0894}, {'7', 0x0811},
        {'X', 0x1428}, {'x', 0x1428}, {'-', 0x0180}, {0, 0x0180}, {'!', 0x0180},
        {200, 0x0180},
    };
    const Glyph matrix[] = {
        {' ', 0},
        {'0', matrixMask({0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E})},
        {'2', matrixMask({0x0E, 0x11, 0x01, 0x06, 0x08, 0x10, 0x1F})},
        {'4', matrixMask({0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02})},
        {'9', matrixMask({0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C})},
        {'X', matrixMask({0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11})},
        {'-', matrixMask({0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00})},
        {200, matrixMask({0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00})},
    };

    auto add = [](TDigitStyle style, const char *styleName, const Size &z, const Glyph &g) {
        QTest::addRow("%s code %d %dx%d s%d m%d", styleName, g.code, z.w, z.h, z.s, z.m)
            << int(style) << g.code << z.w << z.h << z.s << z.m << g.lit;
    };
    for (const Size &z : segmentSizes) {
        for (const Glyph &g : seven)
            add(ds7Seg, "7seg", z, g);
        for (const Glyph &g : sixteen)
            add(ds16Seg, "16seg", z, g);
    }
    for (const Size &z : matrixSizes)
        for (const Glyph &g : matrix) {
            add(ds5x7Dot, "dot", z, g);
            add(ds5x7Bulb, "bulb", z, g);
        }
}

void tst_Display::litSegments()
{
    QFETCH(int, style);
    QFETCH(int, code);
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(int, seg);
    QFETCH(int, margin);
    QFETCH(quint64, lit);

    TDisplay d;
    prepare(d, static_cast<TDigitStyle>(style), w, h, seg, margin);
    d.setDigit(static_cast<unsigned char>(code));
    checkLit(render(d), static_cast<TDigitStyle>(style), w, h, seg, margin, lit);
}

void tst_Display::matrixCellOverlapsWhenGapsAreNegative()
{
    // 24 x 32, width 5, margin 2: both gaps are -1, so neighbouring dots share
    // a pixel column or row; the later dot wins it.
    TDisplay d;
    prepare(d, ds5x7Dot, 24, 32, 5, 2);
    d.setDigit('X');
    const QImage img = render(d);
    checkLit(img, ds5x7Dot, 24, 32, 5, 2,
             matrixMask({0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}));
    // Row 0: column 0 lit at x 2..6, column 1 unlit at x 6..10. Pixel column 6
    // goes to the unlit dot's outline, so the lit dot keeps only its left one.
    const int y = 1 + 2 + 2;
    QCOMPARE(img.pixelColor(1 + 2, y), kPenOn);
    QCOMPARE(img.pixelColor(1 + 5, y), kOn);
    QCOMPARE(img.pixelColor(1 + 6, y), kPenOff);
    QCOMPARE(img.pixelColor(1 + 7, y), kOff);
}

void tst_Display::integerGeometryLandsAtOneOne()
{
    // Top bar of the 7-segment "8" at 120 x 200: a lying hexagon whose top
    // edge is at y = 10 and bottom edge at y = 25; nothing lies above it.
    TDisplay d;
    prepare(d, ds7Seg, 120, 200, 15, 10);
    d.setDigit('8');
    const QImage img = render(d);
    QCOMPARE(img.pixelColor(61, 10), kBack);
    QCOMPARE(img.pixelColor(61, 11), kPenOn);
    QCOMPARE(img.pixelColor(61, 12), kOn);
    QCOMPARE(img.pixelColor(61, 25), kOn);
    QCOMPARE(img.pixelColor(61, 26), kPenOn);
    QCOMPARE(img.pixelColor(61, 27), kBack);
    // Left tip of the bar at (m + b, m + b) = (17, 17).
    QCOMPARE(img.pixelColor(1 + 17, 1 + 17), kPenOn);
    QCOMPARE(img.pixelColor(1 + 16, 1 + 17), kBack);
}

void tst_Display::everyChangeRedrawsAKnownCharacter()
{
    // A character drawn before must show every later change of colour,
    // style or size, not an old picture of it.
    TDisplay d;
    prepare(d, ds7Seg, 120, 200, 15, 10);
    d.setDigit('8');
    QCOMPARE(render(d).pixelColor(61, 12), kOn);
    d.setDigit('1');
    d.setDigit('8');
    QCOMPARE(render(d).pixelColor(61, 12), kOn);
    const QColor newOn(10, 200, 30);
    d.setOnColor(newOn);
    QCOMPARE(render(d).pixelColor(61, 12), newOn);
    d.setBackColor(kOff);
    QCOMPARE(render(d).pixelColor(61, 10), kOff);
    const QImage segments = render(d);
    d.setDigitStyle(ds5x7Dot);
    d.setSegWidth(6);
    QVERIFY(render(d) != segments);
}

void tst_Display::frameIsNotPainted()
{
    QWidget parent;
    parent.resize(200, 260);
    fillWith(parent, parentColour);

    auto *d = new TDisplay(&parent);
    d->move(20, 30);
    // Margin 0 makes the shapes reach the cell's right and bottom edges; the
    // picture is two pixels smaller, so they are cut off there.
    prepare(*d, ds7Seg, 60, 100, 8, 0);
    d->setDigit('8');

    const QImage img = parent.grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (int x = 0; x < 60; ++x) {
        QCOMPARE(img.pixelColor(20 + x, 30), parentColour);
        QCOMPARE(img.pixelColor(20 + x, 30 + 99), parentColour);
    }
    for (int y = 0; y < 100; ++y) {
        QCOMPARE(img.pixelColor(20, 30 + y), parentColour);
        QCOMPARE(img.pixelColor(20 + 59, 30 + y), parentColour);
    }
    // Just inside the frame the picture starts: (0, 0) of the geometry is the
    // background in the top-left corner.
    QCOMPARE(img.pixelColor(21, 31), kBack);
}

void tst_Display::paintingACellLeavesWhatLiesBeneath()
{
    // Two cells overlapping by two columns, as on the front panel: the upper
    // cell's frame column shows the lower cell's picture there, and a change
    // of either cell paints that cell alone, never the parent beneath.
    QWidget parent;
    parent.resize(120, 80);
    fillWith(parent, parentColour);
    auto *lower = new TDisplay(&parent);
    auto *upper = new TDisplay(&parent);
    for (TDisplay *d : {lower, upper}) {
        prepare(*d, ds7Seg, 34, 47, 4, 0);
        d->setDigit('8');
    }
    lower->move(10, 10);
    upper->move(10 + 32, 10);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    QCoreApplication::processEvents();
    PaintCounter parentPaints(&parent);
    PaintCounter lowerPaints(lower);
    PaintCounter upperPaints(upper);

    upper->setDigit('1');
    lower->setDigit('0');
    QCoreApplication::processEvents();
    QCOMPARE(parentPaints.count, 0);
    QCOMPARE(lowerPaints.count, 1);
    QCOMPARE(upperPaints.count, 1);

    const QImage img = parent.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage below = render(*lower);
    const QImage above = render(*upper);
    for (int y = 1; y < 46; ++y) {
        // The upper cell's left frame column is the lower cell's last
        // picture column; its next column is its own picture.
        QCOMPARE(img.pixelColor(10 + 32, 10 + y), below.pixelColor(32, y));
        QCOMPARE(img.pixelColor(10 + 33, 10 + y), above.pixelColor(1, y));
    }
    // Where no cell lies beneath, the frame is the parent's.
    QCOMPARE(img.pixelColor(10 + 40, 10), parentColour);
    QCOMPARE(img.pixelColor(10 + 40, 10 + 46), parentColour);
}

void tst_Display::resizeRecomputesGeometry()
{
    TDisplay d;
    prepare(d, ds16Seg, 120, 200, 15, 10);
    d.setDigit('4');
    checkLit(render(d), ds16Seg, 120, 200, 15, 10, 0x0894);
    d.resize(72, 120);
    d.setSegWidth(8);
    d.setMargin(4);
    checkLit(render(d), ds16Seg, 72, 120, 8, 4, 0x0894);
    d.resize(96, 160);
    checkLit(render(d), ds16Seg, 96, 160, 8, 4, 0x0894);
}

void tst_Display::sixteenSegmentTable()
{
    for (int c = 0; c < 256; ++c) {
        const auto code = static_cast<unsigned char>(c);
        const uint16_t bits = TDisplay::SixteenSegmentBits(code);
        const bool middleBar = c < 32 || c == 33 || c == 45 || c == 46 || c == 96 || c >= 123;
        if (c == ' ')
            QCOMPARE(bits, uint16_t(0));
        else if (middleBar)
            QVERIFY2(bits == 0x0180, qPrintable(QString::number(c)));
        else
            QVERIFY2(bits != 0x0180 && bits != 0, qPrintable(QString::number(c)));
        if (c >= 'a' && c <= 'z')
            QCOMPARE(bits, TDisplay::SixteenSegmentBits(static_cast<unsigned char>(c - 32)));
    }
}

void tst_Display::matrixTableHasPrintableGlyphs()
{
    for (int c = 33; c <= 126; ++c) {
        const uint8_t *rows = TDisplay::MatrixRows(static_cast<unsigned char>(c));
        int dots = 0;
        for (int r = 0; r < 7; ++r) {
            QVERIFY(rows[r] < 0x20);
            dots += rows[r] != 0;
        }
        QVERIFY2(dots > 0, qPrintable(QString::number(c)));
    }
}

void tst_Display::writersPaintOnceOnChange_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("newValue");
    QTest::newRow("Digit") << QByteArray("Digit") << QVariant(int('5'));
    QTest::newRow("OnColor") << QByteArray("OnColor") << QVariant(QColor(1, 2, 3));
    QTest::newRow("OffColor") << QByteArray("OffColor") << QVariant(QColor(1, 2, 3));
    QTest::newRow("BackColor") << QByteArray("BackColor") << QVariant(QColor(1, 2, 3));
    QTest::newRow("PenOnColor") << QByteArray("PenOnColor") << QVariant(QColor(1, 2, 3));
    QTest::newRow("PenOffColor") << QByteArray("PenOffColor") << QVariant(QColor(1, 2, 3));
    QTest::newRow("SegWidth") << QByteArray("SegWidth") << QVariant(6);
    QTest::newRow("Margin") << QByteArray("Margin") << QVariant(3);
    QTest::newRow("DigitStyle") << QByteArray("DigitStyle") << QVariant(int(ds5x7Bulb));
}

void tst_Display::writersPaintOnceOnChange()
{
    QFETCH(QByteArray, property);
    QFETCH(QVariant, newValue);

    TDisplay d;
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QCoreApplication::processEvents();
    PaintCounter counter(&d);

    const QVariant current = d.property(property.constData());
    QVERIFY(current.isValid());
    QVERIFY(d.setProperty(property.constData(), current));
    QCoreApplication::processEvents();
    QCOMPARE(counter.count, 0);

    // The change is painted with the next pass, not inside the writer.
    QVERIFY(d.setProperty(property.constData(), newValue));
    QCOMPARE(counter.count, 0);
    QCoreApplication::processEvents();
    QCOMPARE(counter.count, 1);
    QCOMPARE(d.property(property.constData()), newValue);

    QVERIFY(d.setProperty(property.constData(), newValue));
    QCoreApplication::processEvents();
    QCOMPARE(counter.count, 1);

    // Back and forth in one handler: one paint, of the last value.
    QVERIFY(d.setProperty(property.constData(), current));
    QVERIFY(d.setProperty(property.constData(), newValue));
    QVERIFY(d.setProperty(property.constData(), current));
    QCoreApplication::processEvents();
    QCOMPARE(counter.count, 2);
}

void tst_Display::degenerateSizesDoNotCrash()
{
    const QSize sizes[] = {{0, 0}, {1, 1}, {2, 2}, {2, 50}, {50, 2}, {3, 3}, {4, 7}};
    const int widths[] = {INT_MIN, -7, 0, 1, 2, 15, 100000, INT_MAX};
    const int margins[] = {INT_MIN, -3, 0, 10, INT_MAX};
    for (int style = ds7Seg; style <= ds5x7Bulb; ++style)
        for (const QSize &size : sizes)
            for (int s : widths)
                for (int m : margins) {
                    TDisplay d;
                    prepare(d, static_cast<TDigitStyle>(style), size.width(), size.height(), s, m);
                    d.setDigit('8');
                    const QImage img = render(d);
                    QCOMPARE(img.size(), size);
                }
    // Odd parameters on a normal size still paint the background inside the frame.
    TDisplay d;
    prepare(d, ds16Seg, 40, 60, INT_MAX, INT_MIN);
    QCOMPARE(render(d).size(), QSize(40, 60));
}

void tst_Display::showHintControlsTooltip()
{
    TDisplay d;
    QVERIFY(d.ShowHint());
    QVERIFY(d.setProperty("ShowHint", false));
    QVERIFY(!d.ShowHint());
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), QPoint(5, 5));
    d.setToolTip("87.5 MHz");
    QVERIFY(QCoreApplication::sendEvent(&d, &help));
    QVERIFY(!help.isAccepted());
}

QTEST_MAIN(tst_Display)
#include "tst_Display.moc"
