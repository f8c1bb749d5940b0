/*
 * Tests TLedSpeedButton, a tool button that can draw a framed LED of LedColor and LedWidth near
 * its left edge, with an optional caption Spacing pixels to its right. Most tests render the
 * button with grab and check pixels at positions worked out from the size, the LED width and the
 * down state; a pressed or checked button shifts the LED and caption by one pixel. A PaintCounter
 * checks that the property writers repaint once, and only on change. The drop tests show that
 * drags are answered through the DragOver signal, whose handler decides acceptance through a bool
 * pointer.
 */
#include "controls/LedSpeedButton.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>
#include "PaintCounter.h"

namespace {

// Expected frame colours: gray for the LED frame's top and left sides, silver for its bottom and
// right sides.
const QColor kGray(0x80, 0x80, 0x80);
const QColor kSilver(0xC0, 0xC0, 0xC0);

// Counts the paint events a widget receives.

QColor px(const QImage &img, int x, int y)
{
    // Returning QColor lets pixels be compared directly with the expected colours.
    return img.pixelColor(x, y);
}

}  // namespace

class TestLedSpeedButton : public QObject {
    Q_OBJECT

private slots:
    void newButtonDefaults();
    void negativeLedWidthMeansNoLed();
    void zeroWidthLooksLikePlainButton();
    void ledGeometry_data();
    void ledGeometry();
    void captionPlacement_data();
    void captionPlacement();
    void tooLowButtonDrawsNoLed();
    void disabledButtonKeepsLedAndCaptionColours();
    void writersPaintOnceOnChange_data();
    void writersPaintOnceOnChange();
    void dropTargetAsksDragOver();
    void dropTargetWithoutHandlerRefuses();
};

void TestLedSpeedButton::newButtonDefaults()
{
    TLedSpeedButton b;
    QCOMPARE(b.LedColor(), QColor(Qt::black));
    QCOMPARE(b.LedWidth(), 0);
    QCOMPARE(b.LedCaption(), QString());
    QCOMPARE(b.Spacing(), 4);
    QCOMPARE(b.DragMode(), dmManual);
    QCOMPARE(b.DragCursor(), Qt::DragMoveCursor);
    QCOMPARE(b.focusPolicy(), Qt::NoFocus);
    QVERIFY(b.acceptDrops());
}

void TestLedSpeedButton::negativeLedWidthMeansNoLed()
{
    TLedSpeedButton b;
    b.setLedWidth(-7);
    // A negative width is clamped to 0, which draws no LED.
    QCOMPARE(b.LedWidth(), 0);
}

void TestLedSpeedButton::zeroWidthLooksLikePlainButton()
{
    QWidget parent;
    TLedSpeedButton led(&parent);
    QToolButton plain(&parent);
    plain.setFocusPolicy(Qt::NoFocus);
    // Both buttons get the same geometry; with LedWidth 0, the colour and caption must leave no
    // trace, so the two images match pixel for pixel.
    for (QToolButton *b : {static_cast<QToolButton *>(&led), &plain})
        b->setGeometry(0, 0, 38, 23);
    led.setLedColor(Qt::red);
    led.setLedCaption(QStringLiteral("MTE"));
    QCOMPARE(led.grab().toImage(), plain.grab().toImage());
}

void TestLedSpeedButton::ledGeometry_data()
{
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<int>("ledWidth");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<int>("downHow");  // 0 up, 1 pressed, 2 checked

    QTest::newRow("function button") << 38 << 23 << 6 << QColor(0, 255, 0) << 0;
    QTest::newRow("function button pressed") << 38 << 23 << 6 << QColor(0, 255, 0) << 1;
    QTest::newRow("preset button") << 26 << 22 << 6 << QColor(0, 128, 0) << 0;
    QTest::newRow("preset button checked") << 26 << 22 << 6 << QColor(0, 128, 0) << 2;
    QTest::newRow("wide LED") << 60 << 30 << 20 << QColor(255, 0, 255) << 0;
    QTest::newRow("one-pixel LED frame") << 30 << 20 << 1 << QColor(255, 0, 0) << 0;
}

void TestLedSpeedButton::ledGeometry()
{
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(int, ledWidth);
    QFETCH(QColor, colour);
    QFETCH(int, downHow);

    TLedSpeedButton b;
    b.resize(w, h);
    b.setLedWidth(ledWidth);
    b.setLedColor(colour);
    if (downHow == 1) {
        b.setDown(true);
    } else if (downHow == 2) {
        b.setCheckable(true);
        b.setChecked(true);
    }
    // IsDown counts both a pressed and a checked button as down.
    QCOMPARE(b.IsDown(), downHow != 0);
    const QImage img = b.grab().toImage();
    QCOMPARE(img.size(), QSize(w, h));

    const int d = downHow != 0 ? 1 : 0;
    const int a = d + 3;
    const int bottom = h + d - 5;
    // Worked example for the 38x23 up button with width 6: d 0, a 3, bottom 23-5=18, right 9, so
    // the frame spans x 3..9, y 3..18, and the LED fills x 4..8, y 4..17; pressed, everything
    // moves down and right by one.
    const int right = a + ledWidth;

    // The LED itself: everything strictly inside the frame.
    for (int y = a + 1; y < bottom; ++y)
        for (int x = a + 1; x < right; ++x)
            QCOMPARE(px(img, x, y), colour);
    // The frame: gray on the top and left, silver on the bottom and right.
    for (int x = a; x < right; ++x)
        QCOMPARE(px(img, x, bottom), kSilver);
    // The right side runs down to bottom inclusive, so the bottom-right corner is silver, while
    // the top-left corner (a, a) is left to the gray left-side loop.
    for (int y = a + 1; y <= bottom; ++y)
        QCOMPARE(px(img, right, y), kSilver);
    for (int x = a + 1; x <= right; ++x)
        QCOMPARE(px(img, x, a), kGray);
    for (int y = a; y < bottom; ++y)
        QCOMPARE(px(img, a, y), kGray);
    // Nothing of the LED outside its frame.
    for (int y = 0; y < h; ++y) {
        QVERIFY(px(img, a - 1, y) != colour);
        // The column right of the frame is checked only when it lies inside the image.
        if (right + 1 < w)
            QVERIFY(px(img, right + 1, y) != colour);
    }
}

void TestLedSpeedButton::captionPlacement_data()
{
    QTest::addColumn<int>("spacing");
    QTest::addColumn<bool>("down");
    QTest::newRow("function button up") << 2 << false;
    QTest::newRow("function button down") << 2 << true;
    QTest::newRow("preset button") << 1 << false;
}

void TestLedSpeedButton::captionPlacement()
{
    QFETCH(int, spacing);
    QFETCH(bool, down);

    // A distinctive parent colour shows where the caption's background is the parent's rather than
    // the button face.
    const QColor parentColour(10, 200, 30);
    QWidget parent;
    QPalette pal = parent.palette();
    pal.setColor(QPalette::Window, parentColour);
    parent.setPalette(pal);
    TLedSpeedButton b(&parent);
    b.setGeometry(0, 0, 38, 23);
    QFont f = b.font();
    f.setPixelSize(9);
    // Without antialiasing each pixel is either background or ink, which keeps the counts below
    // meaningful.
    f.setStyleStrategy(QFont::NoAntialias);
    b.setFont(f);
    b.setLedWidth(6);
    b.setSpacing(spacing);
    b.setLedCaption(QStringLiteral("MTE"));
    b.setDown(down);
    const QImage img = b.grab().toImage();

    const int d = down ? 1 : 0;
    const QFontMetrics fm(f);
    const int x = d + 3 + 6 + spacing;
    // For spacing 2 up: x = 0+3+6+2 = 11, just past the LED's right frame plus the spacing; the
    // caption is centred vertically and moves down one pixel with the button.
    const int y = (23 - fm.height()) / 2 + d;
    const QRect textBox(x, y, fm.horizontalAdvance(QStringLiteral("MTE")), fm.height());
    QVERIFY(img.rect().contains(textBox));

    // The text stands on the parent's colour, and shows as something else.
    int parentPixels = 0, inkPixels = 0;
    for (int yy = textBox.top(); yy <= textBox.bottom(); ++yy)
        for (int xx = textBox.left(); xx <= textBox.right(); ++xx)
            (px(img, xx, yy) == parentColour ? parentPixels : inkPixels)++;
    QVERIFY(parentPixels > 0);
    QVERIFY(inkPixels > 0);
    QCOMPARE(px(img, textBox.left(), textBox.top()), parentColour);
    // Left of the text box and above it, the button face (not the parent's
    // colour) is seen.
    QVERIFY(px(img, textBox.left() - 1, textBox.top()) != parentColour);
    QVERIFY(px(img, textBox.left(), textBox.top() - 1) != parentColour);
}

void TestLedSpeedButton::tooLowButtonDrawsNoLed()
{
    // Heights up to 8 leave no room: at 8, the frame's bottom 8-5=3 equals its top a=3, so there
    // is no interior row for the LED.
    for (int h : {0, 1, 5, 8}) {
        TLedSpeedButton b;
        b.resize(30, h);
        b.setLedWidth(6);
        b.setLedColor(QColor(255, 0, 0));
        b.setLedCaption(QStringLiteral("01"));
        const QImage img = b.grab().toImage();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                QVERIFY(px(img, x, y) != QColor(255, 0, 0));
    }
}

void TestLedSpeedButton::disabledButtonKeepsLedAndCaptionColours()
{
    // The LED and its caption are drawn in the LED colour and the button's
    // font colour whatever the button's state: a disabled MTE still reads
    // "MTE" in the font colour, not in the greyed text of a disabled control.
    QWidget parent;
    QPalette pal = parent.palette();
    pal.setColor(QPalette::Window, QColor(10, 200, 30));
    pal.setColor(QPalette::All, QPalette::ButtonText, QColor(0, 0, 0));
    // Disabled button text is white, unlike the black used elsewhere, so a greyed caption would
    // show up as a pixel difference.
    pal.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(255, 255, 255));
    parent.setPalette(pal);
    TLedSpeedButton enabled(&parent);
    TLedSpeedButton disabled(&parent);
    QFont f = enabled.font();
    f.setPixelSize(9);
    f.setStyleStrategy(QFont::NoAntialias);
    for (TLedSpeedButton *b : {&enabled, &disabled}) {
        b->setGeometry(0, 0, 38, 23);
        b->setFont(f);
        b->setLedWidth(6);
        b->setSpacing(2);
        b->setLedColor(QColor(0, 255, 0));
        b->setLedCaption(QStringLiteral("MTE"));
    }
    disabled.setEnabled(false);
    const QImage on = enabled.grab().toImage();
    const QImage off = disabled.grab().toImage();

    const QFontMetrics fm(f);
    // The LED interior for a 38x23 up button with width 6: x 4..8, y 4..17, as worked out in
    // ledGeometry.
    const QRect led(QPoint(4, 4), QPoint(8, 17));
    // x 11 = 3 + 6 + spacing 2, the same caption position as in captionPlacement.
    const QRect text(11, (23 - fm.height()) / 2, fm.horizontalAdvance(QStringLiteral("MTE")),
                     fm.height());
    int ink = 0;
    for (const QRect &area : {led, text})
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                QCOMPARE(px(off, x, y), px(on, x, y));
                // Counting black pixels shows the caption really has ink in the enabled image, so
                // the equal images are not just empty backgrounds.
                ink += px(on, x, y) == QColor(0, 0, 0);
            }
    QVERIFY(ink > 0);
}

void TestLedSpeedButton::writersPaintOnceOnChange_data()
{
    QTest::addColumn<int>("which");
    QTest::newRow("LedColor") << 0;
    QTest::newRow("LedWidth") << 1;
    QTest::newRow("LedCaption") << 2;
}

void TestLedSpeedButton::writersPaintOnceOnChange()
{
    QFETCH(int, which);
    TLedSpeedButton b;
    b.resize(38, 23);
    b.show();
    QVERIFY(QTest::qWaitForWindowExposed(&b));
    // Pending paints from showing the window are flushed before counting starts.
    QCoreApplication::processEvents();
    PaintCounter counter(&b);

    auto write = [&] {
        switch (which) {
        case 0: b.setLedColor(QColor(0, 255, 0)); break;
        case 1: b.setLedWidth(6); break;
        default: b.setLedCaption(QStringLiteral("MTE")); break;
        }
    };
    // Painted with the next pass, once, and not again when the same value
    // is written a second time.
    write();
    // The writer only schedules a repaint; no paint event arrives until events are processed.
    QCOMPARE(counter.count, 0);
    QCoreApplication::processEvents();
    QCOMPARE(counter.count, 1);
    write();
    QCoreApplication::processEvents();
    // Writing the same value again schedules no repaint.
    QCOMPARE(counter.count, 1);
}

void TestLedSpeedButton::dropTargetAsksDragOver()
{
    TLedSpeedButton b;
    b.resize(26, 22);
    bool answer = true;
    QList<TDragState> states;
    connect(&b, &TLedSpeedButton::DragOver, &b,
            [&](QObject *, const QPoint &, TDragState state, bool *accept) {
                // The handler receives a pointer to the accept flag and sets it from answer, which
                // lets the test decide each reply.
                QVERIFY(accept);
                QVERIFY(*accept);  // accepted unless the handler says no
                states.append(state);
                *accept = answer;
            });
    QSignalSpy over(&b, &TLedSpeedButton::DragOver);
    QSignalSpy dropped(&b, &TLedSpeedButton::DragDrop);

    QMimeData mime;
    {
        QDragEnterEvent enter(QPoint(5, 6), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&b, &enter);
        QVERIFY(enter.isAccepted());
    }
    QCOMPARE(over.count(), 1);
    // Argument 1 of DragOver carries the event position.
    QCOMPARE(over.at(0).at(1).toPoint(), QPoint(5, 6));
    QCOMPARE(states.last(), dsDragEnter);

    answer = false;
    {
        QDragMoveEvent move(QPoint(7, 8), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&b, &move);
        // The handler answered false, so the move event is left ignored.
        QVERIFY(!move.isAccepted());
    }
    QCOMPARE(states.last(), dsDragMove);

    answer = true;
    {
        QDropEvent drop(QPointF(9, 10), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&b, &drop);
        QVERIFY(drop.isAccepted());
    }
    QCOMPARE(dropped.count(), 1);
    // The drop is accepted and reported through DragDrop with the drop position as argument 1.
    QCOMPARE(dropped.at(0).at(1).toPoint(), QPoint(9, 10));
}

void TestLedSpeedButton::dropTargetWithoutHandlerRefuses()
{
    TLedSpeedButton b;
    QMimeData mime;
    QDragEnterEvent enter(QPoint(5, 6), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&b, &enter);
    // Even though acceptDrops is set, with no DragOver handler connected the enter event is not
    // accepted.
    QVERIFY(!enter.isAccepted());
}

QTEST_MAIN(TestLedSpeedButton)
#include "tst_LedSpeedButton.moc"
