// The level meter's field: fed from another thread, painted on its own, with
// the pictures' pixels where the numbers put them.
#include "controls/LevelMeterField.h"

#include <QContextMenuEvent>
#include <QImage>
#include <QMenu>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <thread>

#include "PaintCounter.h"
#include "controls/ScreenFont.h"

namespace {

// format8 builds an 8-bit wave format, mono unless stereo is asked for; format16 starts from it
// and changes only the sample width, so both make the same channel choice.
tWaveFormat format8(bool stereo = false)
{
    tWaveFormat f;
    f.BitsPerSample = TBPS::_8;
    f.Channels = stereo ? TChannels::Stereo : TChannels::Mono;
    return f;
}

tWaveFormat format16(bool stereo = false)
{
    tWaveFormat f = format8(stereo);
    f.BitsPerSample = TBPS::_16;
    return f;
}

// One channel of 8192 16-bit samples of value v.
std::vector<uint8_t> block16(int v)
{
    std::vector<uint8_t> b;
    // Narrowing to int16_t and then reading the bits as uint16_t keeps a negative value's
    // two's-complement pattern: -32768 becomes 0x8000, and 16384 becomes 0x4000. The low byte is
    // written first, so each block is 16384 bytes, two per sample.
    const uint16_t w = uint16_t(int16_t(v));
    for (int i = 0; i < 8192; ++i) {
        b.push_back(uint8_t(w & 0xFF));
        b.push_back(uint8_t(w >> 8));
    }
    return b;
}

// Adds full alpha to a 24-bit colour so it compares equal to the opaque pixels of a grabbed
// widget; for example, rgb(0x00FF00) is opaque pure green.
QColor rgb(uint32_t v) { return QColor(QRgb(0xFF000000u | v)); }

// A shown field of the main window's size whose state the test sets.
struct Field {
    // The meter reads this state each time it calls the state source, so a test can change Type or
    // RecorderRunning and then grab again to see the new mode.
    tMeterState state;
    // Set by the state source to the thread that last called it;
    // feedFromAnotherThreadPaintsOnTheFieldsThread compares it with the test's own thread.
    QThread *paintThread = nullptr;
    TLevelMeter meter;

    Field()
    {
        // Every new field starts with the recorder running in continuous-bar mode, so a test that
        // sets nothing sees bars.
        state.RecorderRunning = true;
        state.Type = mtBarsContinuous;
        // The lambda holds this, so the source points at this Field's state only while the Field
        // stays at its address.
        meter.setStateSource([this] {
            paintThread = QThread::currentThread();
            return state;
        });
        // The frame, clip and pixel positions checked below (0..137 by 0..41, clip 2..135 by
        // 2..39) are worked out for this size.
        meter.resize(138, 42);
        meter.show();
        (void)QTest::qWaitForWindowExposed(&meter);
    }
    // grab renders the widget anew with the current state, so each call shows what the last change
    // to state asks for.
    QImage picture() { return meter.grab().toImage(); }
};

}  // namespace

class TestLevelMeterField : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the first test, so every field and the message metrics in
    // messagesFitTheField use what UseScreenFont sets up.
    void initTestCase() { UseScreenFont(); }

    void feedFromAnotherThreadPaintsOnTheFieldsThread()
    {
        Field f;
        PaintCounter counter(&f.meter);
        // Flushes the paints caused by showing the field, so that before counts only what came
        // earlier and any later paint is due to Feed.
        QCoreApplication::processEvents();
        const int before = counter.count;
        const std::vector<uint8_t> left = block16(-32768);
        const std::vector<uint8_t> right = block16(16384);
        // Feed runs on a std::thread and is joined before the checks. The count passed is in bytes
        // (16384 per channel), and the field is expected to repaint on the test's thread, not the
        // feeding one.
        std::thread capture([&] { f.meter.Feed(format16(true), left.data(), right.data(), left.size()); });
        capture.join();
        QTRY_VERIFY(counter.count > before);
        QCOMPARE(f.paintThread, QThread::currentThread());
        const tMeterBlock b = f.meter.Snapshot();
        QVERIFY(b.HasRight);
        QVERIFY(b.Left == left);
        QVERIFY(b.Right == right);
        // A stereo block gives the bar picture one row per channel.
        QCOMPARE(f.meter.CurrentPicture().BarPicture.Rows.size(), std::size_t(2));
    }

    // Fifty blocks arrive back to back. At most two paints may follow the first one counted, even
    // after a further 20 ms wait, so feeds made before a pending paint runs have to share that
    // paint rather than queue one each.
    void blocksFasterThanPaintsAskForOneRepaint()
    {
        Field f;
        PaintCounter counter(&f.meter);
        QCoreApplication::processEvents();
        const int before = counter.count;
        const std::vector<uint8_t> block(8192, 128);
        std::thread capture([&] {
            for (int i = 0; i < 50; ++i)
                f.meter.Feed(format8(), block.data(), nullptr, block.size());
        });
        capture.join();
        QTRY_VERIFY(counter.count > before);
        QTest::qWait(20);
        QVERIFY2(counter.count - before <= 2, qPrintable(QString::number(counter.count - before)));
    }

    // The first block (100 bytes of 200) is taken while the field is shown. The block fed while it
    // is hidden is refused, so Snapshot still returns the first block byte for byte.
    void hiddenFieldKeepsTheLastBlock()
    {
        Field f;
        const std::vector<uint8_t> first(100, 200);
        f.meter.Feed(format8(), first.data(), nullptr, first.size());
        f.meter.hide();
        const std::vector<uint8_t> second(100, 10);
        f.meter.Feed(format8(), second.data(), nullptr, second.size());
        QVERIFY(f.meter.Snapshot().Left == first);
        // A block without data is refused as well.
        f.meter.show();
        // A null left pointer with a count of 10 is refused as well, even though the field is
        // shown.
        f.meter.Feed(format8(), nullptr, nullptr, 10);
        QVERIFY(f.meter.Snapshot().Left == first);
        // Clear leaves an empty block, of size 0.
        f.meter.Clear();
        QCOMPARE(f.meter.Snapshot().Size(), std::size_t(0));
    }

    // The bar has 100 columns from x = 19 to 118 on rows 16 to 25. Lit columns are green; unlit
    // ones take a dim colour that depends on the column, dark yellow at column 51 and dark red at
    // column 100. The ground above and below is black.
    void barsLightTheirColumns()
    {
        Field f;
        // Mono 16-bit at half scale: 50 columns lit, at x0 = 19, rows 16..25.
        const std::vector<uint8_t> half = block16(16384);
        f.meter.Feed(format16(), half.data(), nullptr, half.size());
        QImage img = f.picture();
        QCOMPARE(img.pixelColor(19, 16), rgb(0x00FF00));       // column 1 lit
        QCOMPARE(img.pixelColor(19 + 49, 25), rgb(0x00FF00));  // column 50 lit, bottom row
        QCOMPARE(img.pixelColor(19 + 50, 16), rgb(0x808000));  // column 51 unlit
        QCOMPARE(img.pixelColor(19 + 99, 20), rgb(0x800000));  // column 100 unlit
        QCOMPARE(img.pixelColor(19, 15), rgb(0x000000));       // above the bar
        QCOMPARE(img.pixelColor(19, 26), rgb(0x000000));       // below it

        // Segmented: 12 segments of three columns lit, a dark column between.
        f.state.Type = mtBarsSegmented;
        // In segmented mode the pitch is 4 pixels: 3 coloured columns, then a dark one. Segment n
        // starts at 19 + 4(n-1), so segment 12 ends at 65, segment 13 starts at 67 unlit, and
        // segment 25 ends at 117.
        img = f.picture();
        QCOMPARE(img.pixelColor(19, 16), rgb(0x00FF00));
        QCOMPARE(img.pixelColor(19 + 3, 16), rgb(0x000000));
        QCOMPARE(img.pixelColor(19 + 4 * 11 + 2, 16), rgb(0x00FF00));  // segment 12
        QCOMPARE(img.pixelColor(19 + 4 * 12, 16), rgb(0x808000));      // segment 13
        QCOMPARE(img.pixelColor(19 + 4 * 24 + 2, 16), rgb(0x800000));  // segment 25
    }

    void tracesBallsAndCircles()
    {
        Field f;
        const std::vector<uint8_t> left = block16(-32768);
        const std::vector<uint8_t> right = block16(16384);
        f.meter.Feed(format16(true), left.data(), right.data(), left.size());

        // The wave: left 17 above the middle line in yellow, right 8 below
        // it in aqua, from x0 = 5 every second pixel to 5 + 126.
        f.state.Type = mtWave;
        // The middle line is y = 21. The full-scale left channel reaches 17 pixels above it and
        // the half-scale right channel 8 below. Points are plotted every second x from 5, so x =
        // 133 is past the last one.
        QImage img = f.picture();
        QCOMPARE(img.pixelColor(5, 21 - 17), rgb(0xFFFF00));
        QCOMPARE(img.pixelColor(131, 21 - 17), rgb(0xFFFF00));
        QCOMPARE(img.pixelColor(5, 21 + 8), rgb(0x00FFFF));
        QCOMPARE(img.pixelColor(133, 21 + 8), rgb(0x000000));

        f.state.Type = mtPoints;
        // Points mode reaches x = 132, one column further than the wave, and leaves 133 black.
        img = f.picture();
        QCOMPARE(img.pixelColor(5 + 127, 21 - 17), rgb(0xFFFF00));
        QCOMPARE(img.pixelColor(5 + 127, 21 + 8), rgb(0x00FFFF));
        QCOMPARE(img.pixelColor(5 + 128, 21 + 8), rgb(0x000000));

        // Balls: left of radius 17 at (44, 21) filled yellow, right of
        // radius 8 at (92, 21) filled aqua; circles keep a black inside.
        f.state.Type = mtBalls;
        // Ball sizes follow the levels: radius 17 for full scale and 8 for half scale. A point 12
        // to the right of the right centre lies outside the radius-8 ball, so it is black.
        img = f.picture();
        QCOMPARE(img.pixelColor(44, 21), rgb(0xFFFF00));
        QCOMPARE(img.pixelColor(92, 21), rgb(0x00FFFF));
        QCOMPARE(img.pixelColor(92 + 12, 21), rgb(0x000000));
        f.state.Type = mtCircles;
        img = f.picture();
        // Circles leave the centre black and draw only the rim: 44 + 17 on the left, 92 - 8 on the
        // right.
        QCOMPARE(img.pixelColor(44, 21), rgb(0x000000));
        QCOMPARE(img.pixelColor(44 + 17, 21), rgb(0xFFFF00));
        QCOMPARE(img.pixelColor(92 - 8, 21), rgb(0x00FFFF));
    }

    void frameAndMessages_data()
    {
        // Each row pairs a lock, running and type state with the colour its message is written in:
        // red for locked, not started and no sound card, yellow for inactive.
        QTest::addColumn<bool>("locked");
        QTest::addColumn<bool>("running");
        QTest::addColumn<int>("type");
        QTest::addColumn<uint>("colour");
        QTest::newRow("locked") << true << true << int(mtWave) << 0xFF0000u;
        QTest::newRow("not started") << false << false << int(mtWave) << 0xFF0000u;
        QTest::newRow("inactive") << false << true << int(mtInactive) << 0xFFFF00u;
        QTest::newRow("no sound card") << false << true << int(mtNoSoundCard) << 0xFF0000u;
    }
    void frameAndMessages()
    {
        QFETCH(bool, locked);
        QFETCH(bool, running);
        QFETCH(int, type);
        QFETCH(uint, colour);
        Field f;
        // Braced in the order of tMeterState's members; the last one is value-initialised.
        f.state = {locked, running, type, {}};
        const QImage img = f.picture();
        // The frame is grey (0x808080) along the top and left and silver (0xC0C0C0) along the
        // bottom and right. Inside it, from (1,1) to (136,40), the ground is black.
        QCOMPARE(img.pixelColor(0, 0), rgb(0x808080));
        QCOMPARE(img.pixelColor(0, 41), rgb(0x808080));
        QCOMPARE(img.pixelColor(137, 41), rgb(0xC0C0C0));
        QCOMPARE(img.pixelColor(137, 1), rgb(0xC0C0C0));
        QCOMPARE(img.pixelColor(1, 1), rgb(0x000000));
        QCOMPARE(img.pixelColor(136, 40), rgb(0x000000));
        // The text is inked in its colour (or a darker shade of it where
        // its edges are smoothed), inside the clip only.
        const QColor want = rgb(colour);
        // Every non-black pixel must lie in the clip, 2..135 by 2..39, and use only the channels
        // the message colour has. A yellow pixel in a red message, for example, fails the green
        // check. Pixels with a channel of at least 160 count as solid ink, and more than 20 of
        // them show the message was written.
        int inked = 0;
        for (int y = 1; y <= 40; ++y)
            for (int x = 1; x <= 136; ++x) {
                const QColor c = img.pixelColor(x, y);
                if (c == rgb(0))
                    continue;
                QVERIFY2(x >= 2 && x <= 135 && y >= 2 && y <= 39, qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
                // No channel the colour lacks.
                QVERIFY(want.red() > 0 || c.red() == 0);
                QVERIFY(want.green() > 0 || c.green() == 0);
                QVERIFY(want.blue() > 0 || c.blue() == 0);
                if (std::max({c.red(), c.green(), c.blue()}) >= 160)
                    ++inked;
            }
        QVERIFY2(inked > 20, qPrintable(QString::number(inked)));
    }

    void messagesFitTheField()
    {
        // The clip leaves 134 x 38 pixels of the 138 x 42 field.
        const QFontMetrics fm(TLevelMeter::MessageFont());
        // Each message must fit the 134-pixel clip width both by advance and by tight bounds, and
        // the line height must fit the 38 rows.
        for (const char *text : {"MM system locked", "Recorder not started", "Meter inactive", "No sound card"}) {
            const QString t = QString::fromLatin1(text);
            QVERIFY2(fm.horizontalAdvance(t) <= 134, text);
            QVERIFY2(fm.tightBoundingRect(t).width() <= 134, text);
            QVERIFY(fm.height() <= 38);
        }
    }

    void popupAndClick()
    {
        // The menu is a local, and the field is given only its address.
        Field f;
        QMenu menu;
        menu.addAction(QStringLiteral("Inactive"));
        f.meter.setMeterMenu(&menu);
        QSignalSpy clicks(&f.meter, &TLevelMeter::clicked);
        QTest::mouseClick(&f.meter, Qt::LeftButton, {}, QPoint(10, 10));
        // A left click emits clicked once; the right click that follows must not add to it.
        QCOMPARE(clicks.count(), 1);
        QTest::mouseClick(&f.meter, Qt::RightButton, {}, QPoint(10, 10));
        QCOMPARE(clicks.count(), 1);

        // A context-menu event sent straight to the field pops up the menu it was given.
        QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(5, 5), f.meter.mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(&f.meter, &e);
        QVERIFY(menu.isVisible());
        menu.hide();

        // While the recorder cannot feed the meter the field drops its popup
        // when it paints its message.
        f.picture();
        // While the recorder runs, painting keeps the menu. Once RecorderRunning is false, the
        // next paint draws the message and drops the menu to null, so a later context-menu event
        // shows nothing.
        QCOMPARE(f.meter.meterMenu(), &menu);
        f.state.RecorderRunning = false;
        f.picture();
        QCOMPARE(f.meter.meterMenu(), nullptr);
        QContextMenuEvent again(QContextMenuEvent::Mouse, QPoint(5, 5), f.meter.mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(&f.meter, &again);
        QVERIFY(!menu.isVisible());
    }
};

QTEST_MAIN(TestLevelMeterField)
#include "tst_LevelMeterField.moc"
