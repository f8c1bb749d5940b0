// The scanner's picture in a dialog, offscreen: the bars of the found
// stations, the pointer's frequency and the zoom box, a click that selects
// the nearer row, the blinker, and the three exports with their failures.
#include <QAction>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "controls/ScannerPicture.h"
#include "controls/ScreenFont.h"
#include "model/ColorNames.h"
#include "model/SpectrumTestKit.h"
#include "model/TuningText.h"
#include "platform/RegionalSettings.h"

using namespace spectrumkit;

namespace {

// Where the plot and the zoom box sit in the 524 x 373 dialog. The tests expect the widgets'
// geometry and the images' sizes to match these rectangles.
const QRect kSpectrumAt(8, 260, 455, 90);
const QRect kZoomAt(466, 260, 55, 90);

// The SaveMenu item of the "kind" column of the export tables: 0 BMP,
// 1 WMF, 2 EMF.
void saveAs(TScannerPicture &Picture, int Kind)
{
    // Any Kind other than 0 or 1 saves an EMF.
    switch (Kind) {
    case 0:
        Picture.SaveAsBMP();
        break;
    case 1:
        Picture.SaveAsWMF();
        break;
    default:
        Picture.SaveAsEMF();
        break;
    }
}

// Snaps onto the 50 kHz grid of 87..108 MHz, as the card does on FM.
double snapFm(double f)
{
    // Clamps to 87..108 MHz, then rounds to the nearest 0.05 step from 87. For example, 95.02
    // gives 8.02/0.05 = 160.4, which rounds to 160 and so to 95.0; 120 becomes 108.
    f = std::clamp(f, 87.0, 108.0);
    return 87.0 + RoundToInt((f - 87.0) / 0.05) * 0.05;
}

// Rows 19 to 66 of the spectrum image are searched for the colour.
QSet<int> barColumns(const QImage &Img, QRgb Colour)
{
    // Between the top line and the axis, leaving out each bar's end rows.
    return columnsWith(Img, 19, 66, Colour);
}

}  // namespace

// Registered so a QTest data column can hold a list of found stations.
Q_DECLARE_METATYPE(std::vector<tFoundStation>)

class TestScannerPicture : public QObject {
    Q_OBJECT

    // The scanner's side of the picture.
    struct Host {
        // The dialog parents the picture, so picture is a plain pointer that the dialog deletes.
        // The other fields record what the picture asks of the scanner: the rows and selection it
        // reads, each SelectRow, beep, error box and file-chooser call, and chosen, which the
        // chooser returns.
        QWidget dialog;
        TScannerPicture *picture = nullptr;
        std::vector<tFoundStation> stations;
        QStringList rows;
        int selected = -1;
        int selects = 0;
        int beeps = 0;
        QStringList boxes;
        QStringList chooserCalls;
        QString chosen;
        // Held for the Host's lifetime; the expected frequency texts, such as "095.000", are
        // written with a dot.
        ScopedRegional dot{RegionalSettings::make(QLatin1Char('.'), QLatin1Char(':'))};

        explicit Host(std::vector<tFoundStation> Stations = {}, uint8_t Background = ciBlack)
            : stations(std::move(Stations))
        {
            // Large enough to hold both placed rectangles; the zoom box ends at x 521 and both end
            // at y 350.
            dialog.resize(524, 373);
            picture = new TScannerPicture(&dialog);
            picture->PlaceSpectrum(kSpectrumAt);
            picture->PlaceZoom(kZoomAt);
            TScannerPicture::Source s;
            s.ScanStart = 87.0;
            s.ScanEnd = 108.0;
            // The picture reads the stations through this pointer, so the vector must stay at its
            // address while the picture lives.
            s.Stations = &stations;
            s.ScannerText = ciWhite;
            s.ScannerMono = ciYellow;
            s.ScannerStereo = ciFuchsia;
            s.ScannerBackground = Background;
            s.ScannerAxis = ciWhite;
            s.ReportsStereo = true;
            // The step and snapFm both use the 50 kHz grid, so pointer frequencies and bar
            // positions agree.
            s.FMStep = 0.05;
            s.Snap = snapFm;
            // These callbacks capture this, so a Host must not be copied or moved once built.
            s.RowFreqTexts = [this] { return rows; };
            s.SelectedRow = [this] { return selected; };
            // Both the row and the number of calls are recorded, so a test can tell a click that
            // selects nothing from one that selects the same row again.
            s.SelectRow = [this](int Row) {
                selected = Row;
                ++selects;
            };
            picture->SetSource(s);
            TScannerPicture::ExportServices e;
            // Each call is recorded as filter, a bar, then suffix, and returns chosen; an empty
            // chosen stands for a cancelled dialog.
            e.ChooseFile = [this](QWidget *, const QString &Filter, const QString &Suffix) {
                chooserCalls << Filter + QLatin1Char('|') + Suffix;
                return chosen;
            };
            e.Beep = [this] { ++beeps; };
            e.ErrorBox = [this](QWidget *, const QString &Text) { boxes << Text; };
            picture->SetExportServices(e);
        }
        // The rows of the list: one per station with a signal, as a scan
        // makes them.
        void listStations()
        {
            // Level 255 marks a step with no signal, so it gets no row. With stations at 90, 95
            // and 100, for example, rows 0, 1 and 2 hold their frequency keys.
            rows.clear();
            for (const tFoundStation &s : stations)
                if (s.Level != 255)
                    rows << FrequencyKey(s.Frequency);
        }
        QWidget *spectrum() const { return picture->Spectrum(); }
        // Found by object name; findChild returns null if no child has that name, which
        // partsAreThereByTheirNames rules out.
        QLabel *lFreq() const { return dialog.findChild<QLabel *>(QStringLiteral("LFreq")); }
        QLabel *zFreq() const { return dialog.findChild<QLabel *>(QStringLiteral("ZFreq")); }
        QTimer *blinker() const { return dialog.findChild<QTimer *>(QStringLiteral("Blinker")); }
        void move(QPoint P) { QTest::mouseMove(spectrum(), P); }
        void click(QPoint P) { QTest::mouseClick(spectrum(), Qt::LeftButton, Qt::NoModifier, P); }
        tSpectrumLayout layout() const { return picture->Layout(); }
    };

    // Turns a colour index into a QRgb to compare with image pixels.
    static QRgb rgb(uint8_t Index) { return ColorFromIndex(Index).rgb(); }

private slots:
    void initTestCase() { UseScreenFont(); }

    void partsAreThereByTheirNames()
    {
        Host h;
        QCOMPARE(h.spectrum()->objectName(), QStringLiteral("Spectrum"));
        QCOMPARE(h.spectrum()->parentWidget(), &h.dialog);
        QCOMPARE(h.spectrum()->geometry(), kSpectrumAt);
        QCOMPARE(h.picture->Zoom()->objectName(), QStringLiteral("Zoom"));
        QCOMPARE(h.picture->Zoom()->geometry(), kZoomAt);
        QVERIFY(h.spectrum()->hasMouseTracking());
        QVERIFY(h.lFreq() && h.zFreq());
        QVERIFY(h.lFreq()->isHidden());
        QCOMPARE(h.lFreq()->palette().color(QPalette::WindowText).rgb(), rgb(ciWhite));
        QVERIFY(h.blinker());
        // The blinker ticks every 250 ms and is stopped until started.
        QCOMPARE(h.blinker()->interval(), 250);
        QVERIFY(!h.blinker()->isActive());
        auto *menu = h.dialog.findChild<QMenu *>(QStringLiteral("SaveMenu"));
        QVERIFY(menu);
        QStringList items;
        for (QAction *a : menu->actions())
            items << a->text();
        QCOMPARE(items, (QStringList{"Bitmap (.BMP)", "Metafile (.WMF)", "Enhanced Metafile (.EMF)"}));
        // Both images are as large as their boxes.
        QCOMPARE(h.picture->SpectrumImage().size(), kSpectrumAt.size());
        QCOMPARE(h.picture->ZoomImage().size(), kZoomAt.size());
    }

    // ---- the bars ----

    void drawsExactlyTheStationsFound_data()
    {
        // Each record is {frequency, stereo, level}. Level 255 marks a silent step that gets no
        // bar, and stereo bars are fuchsia while mono bars are yellow.
        QTest::addColumn<std::vector<tFoundStation>>("stations");
        QTest::newRow("step scan: stereo, mono and silent steps")
            << std::vector<tFoundStation>{{87.5, 1, 3}, {87.55, 0, 255}, {89.1, 0, 3}, {95.0, 1, 3},
                                          {95.05, 1, 255}, {101.7, 0, 3}, {107.9, 1, 3}};
        QTest::newRow("seek scan: levels 0 to 3, no stereo")
            << std::vector<tFoundStation>{{88.0, 0, 0}, {92.3, 0, 1}, {99.9, 0, 2}, {104.4, 0, 3}};
        QTest::newRow("nothing found") << std::vector<tFoundStation>{{87.0, 0, 255}, {87.05, 0, 255}};
    }

    void drawsExactlyTheStationsFound()
    {
        QFETCH(std::vector<tFoundStation>, stations);
        Host h(stations);
        QSet<int> stereo, mono;
        // The expected bar columns, by stereo flag, for every station that has a signal.
        for (const tFoundStation &s : stations)
            if (s.Level != 255)
                (s.Stereo ? stereo : mono).insert(h.layout().BarX(s.Frequency));
        // As a scan draws them: the empty picture, then one bar at a time.
        h.picture->DrawSpectrum();
        QCOMPARE(barColumns(h.picture->SpectrumImage(), rgb(ciFuchsia)), QSet<int>{});
        for (int i = 1; i <= static_cast<int>(stations.size()); ++i)
            h.picture->DrawStationBar(i, false);
        const QImage scanned = h.picture->SpectrumImage();
        QCOMPARE(barColumns(scanned, rgb(ciFuchsia)), stereo);
        QCOMPARE(barColumns(scanned, rgb(ciYellow)), mono);
        // And a repaint shows the same.
        h.picture->SpectrumPaint();
        QCOMPARE(h.picture->SpectrumImage(), scanned);
        // Out-of-range indexes draw nothing.
        h.picture->DrawStationBar(0, false);
        h.picture->DrawStationBar(static_cast<int>(stations.size()) + 1, false);
        QCOMPARE(h.picture->SpectrumImage(), scanned);
    }

    // ---- the pointer and the zoom box ----

    void zoomShowsOnlyItsAxisUntilThePointerMoved()
    {
        // Before any pointer move the zoom box holds no bar, only the white axis, seen at (27,
        // 69). Its label is empty and its centre is 0.
        Host h({{95.0, 1, 3}, {95.1, 0, 3}});
        const QImage z = h.picture->ZoomImage();
        QCOMPARE(columnsWith(z, 0, 89, rgb(ciFuchsia)), QSet<int>{});
        QCOMPARE(columnsWith(z, 0, 89, rgb(ciYellow)), QSet<int>{});
        QCOMPARE(z.pixel(27, 89 - 20), rgb(ciWhite));
        QVERIFY(h.zFreq()->text().isEmpty());
        QCOMPARE(h.picture->ZoomCentre(), 0.0);
    }

    void zoomBarGoesIntoItsSlot()
    {
        // DrawZoomBar takes a 1-based record and a slot. Slot 0 puts a stereo bar on columns 2 to
        // 5. Record 2 has no signal and record 3 does not exist, so neither draws.
        Host h({{95.0, 1, 3}, {95.05, 0, 255}});
        h.picture->DrawZoomBar(1, 0);
        h.picture->DrawZoomBar(2, 4);  // no signal: no bar
        h.picture->DrawZoomBar(3, 8);  // no such record
        const QImage z = h.picture->ZoomImage();
        QCOMPARE(columnsWith(z, 60, 60, rgb(ciFuchsia)), (QSet<int>{2, 3, 4, 5}));
        QCOMPARE(columnsWith(z, 60, 60, rgb(ciYellow)), QSet<int>{});
    }

    // The stations at 94.8 and 95.2 are 4 steps of 0.05 from 95.0, and those at 94.7 and 95.3 are
    // 6. Only the nearer ones appear in the zoom, in slots 1 and 9 around 95.0 in slot 5; the
    // level-1 station at 95.2 is drawn as well.
    void pointerOverThePlotShowsItsFrequencyAndZooms()
    {
        // Around 95.0: two within five steps, two just beyond.
        Host h({{94.7, 0, 3}, {94.8, 1, 3}, {95.0, 0, 3}, {95.2, 1, 1}, {95.3, 0, 3}});
        h.dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&h.dialog));
        // The pointer a column right of the 95.0 bar reads 95.0 once snapped.
        const QPoint at(h.layout().BarX(95.0) + 1, 40);
        // The column one right of the 95.0 bar still snaps to 95.0. Both labels show it as
        // "095.000", and the zoom is centred on it.
        h.move(at);
        QVERIFY(h.lFreq()->isVisible());
        QCOMPARE(h.lFreq()->text(), QStringLiteral("095.000"));
        QCOMPARE(h.picture->ZoomCentre(), 95.0);
        QCOMPARE(h.zFreq()->text(), QStringLiteral("095.000"));
        const tSpectrumLayout l = h.layout();
        auto slotColumns = [&](std::initializer_list<int> Slots) {
            QSet<int> s;
            for (int slot : Slots)
                for (int x = l.X(5 * slot + 2); x < l.X(5 * slot + 6); ++x)
                    s.insert(x);
            return s;
        };
        const QImage z = h.picture->ZoomImage();
        QCOMPARE(columnsWith(z, 60, 60, rgb(ciYellow)), slotColumns({5}));
        QCOMPARE(columnsWith(z, 60, 60, rgb(ciFuchsia)), slotColumns({1, 9}));

        // Off the plot: the label goes, the zoom box keeps its picture.
        h.move(QPoint(3, 40));
        // x = 3 lies left of the plot. The label hides, but the zoom box keeps its picture and
        // centre.
        QVERIFY(!h.lFreq()->isVisible());
        QCOMPARE(h.picture->ZoomImage(), z);
        QCOMPARE(h.picture->ZoomCentre(), 95.0);

        // During a scan the pointer does nothing.
        h.picture->SetScanRunning(true);
        // While a scan runs, the pointer moves neither the label nor the zoom centre.
        h.move(QPoint(h.layout().BarX(100.0), 40));
        QVERIFY(!h.lFreq()->isVisible());
        QCOMPARE(h.picture->ZoomCentre(), 95.0);
    }

    void clickSelectsTheNearerRow_data()
    {
        // Rows sit at 90, 95 and 100. 91.5 is 1.5 from 90 and 3.5 from 95, so it picks row 0; 93.0
        // is 2 from 95 and 3 from 90, so row 1; 99.0 picks row 2. At 107, beyond the last row, the
        // last row is still picked.
        QTest::addColumn<double>("pointer");
        QTest::addColumn<int>("row");
        QTest::newRow("91.5: nearer to 90") << 91.5 << 0;
        QTest::newRow("93.0: nearer to 95") << 93.0 << 1;
        QTest::newRow("99.0: nearer to 100") << 99.0 << 2;
        QTest::newRow("107: beyond the last row") << 107.0 << 2;
    }

    void clickSelectsTheNearerRow()
    {
        QFETCH(double, pointer);
        QFETCH(int, row);
        Host h({{90.0, 0, 3}, {95.0, 1, 3}, {100.0, 0, 3}});
        h.listStations();
        h.dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&h.dialog));
        // The column whose frequency, snapped, is the pointer's.
        int x = 10;
        // Steps right from x = 10 to the first column whose snapped frequency reaches the target.
        // The 1e-9 allows for rounding error in the 0.05 multiples.
        while (snapFm(h.layout().PointerFrequency(x)) < pointer - 1e-9)
            ++x;
        h.click(QPoint(x, 45));
        QCOMPARE(h.selects, 1);
        QCOMPARE(h.selected, row);
    }

    void clickDoesNothingOffThePlotDuringAScanOrWithoutRows()
    {
        Host h({{90.0, 0, 3}, {95.0, 1, 3}});
        h.dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&h.dialog));
        // A click with no rows, clicks at y 10 and y 80 outside the plot, and a click during a
        // scan all select nothing. The same click at y 45 after the scan selects once.
        h.click(QPoint(200, 45));  // no rows yet
        h.listStations();
        h.click(QPoint(200, 10));  // above the plot
        h.click(QPoint(200, 80));  // below it
        h.picture->SetScanRunning(true);
        h.click(QPoint(200, 45));
        QCOMPARE(h.selects, 0);
        h.picture->SetScanRunning(false);
        h.click(QPoint(200, 45));
        QCOMPARE(h.selects, 1);
    }

    // ---- the blinker ----

    void selectedBarBlinksInTheBackgroundColour_data()
    {
        // The hidden bar is painted in the ground colour, so both a black and a white ground are
        // tried.
        QTest::addColumn<int>("background");
        QTest::newRow("black ground") << int(ciBlack);
        QTest::newRow("white ground") << int(ciWhite);
    }

    void selectedBarBlinksInTheBackgroundColour()
    {
        QFETCH(int, background);
        Host h({{90.0, 0, 3}, {95.0, 1, 3}, {100.0, 0, 3}}, static_cast<uint8_t>(background));
        h.listStations();
        const int x95 = h.layout().BarX(95.0), x90 = h.layout().BarX(90.0);
        auto at = [&](int X) { return h.picture->SpectrumImage().pixel(X, 40); };

        // No row selected: nothing happens.
        h.picture->BlinkerTimer();
        // With no row selected (-1), a tick picks no bar. BlinkingBar is 1-based, so row 1 (95.0)
        // is station 2.
        QCOMPARE(h.picture->BlinkingBar(), 0);

        // Ticks alternate between drawing the bar and painting it over in the ground colour,
        // starting with drawn.
        h.selected = 1;
        h.picture->BlinkerTimer();  // drawn, the next tick hides it
        QCOMPARE(h.picture->BlinkingBar(), 2);
        QCOMPARE(at(x95), rgb(ciFuchsia));
        h.picture->BlinkerTimer();
        QCOMPARE(at(x95), rgb(static_cast<uint8_t>(background)));
        h.picture->BlinkerTimer();
        QCOMPARE(at(x95), rgb(ciFuchsia));
        h.picture->BlinkerTimer();
        QCOMPARE(at(x95), rgb(static_cast<uint8_t>(background)));

        // Another row: the hidden bar comes back, the new one blinks.
        h.selected = 0;
        // On a change of row, the bar that was hidden is drawn again at once, and the new row's
        // bar starts blinking.
        h.picture->BlinkerTimer();
        QCOMPARE(at(x95), rgb(ciFuchsia));
        QCOMPARE(h.picture->BlinkingBar(), 1);
        QCOMPARE(at(x90), rgb(ciYellow));
        h.picture->BlinkerTimer();
        QCOMPARE(at(x90), rgb(static_cast<uint8_t>(background)));
        QCOMPARE(at(x95), rgb(ciFuchsia));

        // The row fine-tuned away from its station: the bar stays drawn.
        h.rows[0] = QStringLiteral("090.025");
        // Row 0's text no longer reads 90.0, so no bar is picked and the 90.0 bar stays drawn
        // through further ticks.
        h.picture->BlinkerTimer();
        QCOMPARE(h.picture->BlinkingBar(), 0);
        QCOMPARE(at(x90), rgb(ciYellow));
        h.picture->BlinkerTimer();
        QCOMPARE(at(x90), rgb(ciYellow));
    }

    void blinkerRunsUntilStopped()
    {
        // A tick leaves the timer running, StopBlinker stops it, and a selected row that does not
        // exist (7) picks no bar but leaves the timer running.
        Host h({{95.0, 1, 3}});
        h.listStations();
        h.selected = 0;
        h.picture->StartBlinker();
        QVERIFY(h.blinker()->isActive());
        h.picture->BlinkerTimer();  // a tick restarts it
        QVERIFY(h.blinker()->isActive());
        h.picture->StopBlinker();
        QVERIFY(!h.blinker()->isActive());
        // A bad selection is ignored, the timer goes on.
        h.picture->StartBlinker();
        h.selected = 7;
        h.picture->BlinkerTimer();
        QVERIFY(h.blinker()->isActive());
        QCOMPARE(h.picture->BlinkingBar(), 0);
    }

    // ---- export ----

    void exportsWriteTheChosenFile_data()
    {
        // The expected chooser call is the filter, a bar, then the suffix, as Host records them.
        QTest::addColumn<int>("kind");  // 0 BMP, 1 WMF, 2 EMF
        QTest::addColumn<QString>("chooser");
        QTest::newRow("bitmap") << 0 << QStringLiteral("Bitmap (*.bmp);;All files (*.*)|bmp");
        QTest::newRow("metafile") << 1 << QStringLiteral("Windows Metafile (*.wmf);;All files (*.*)|wmf");
        QTest::newRow("enhanced metafile") << 2 << QStringLiteral("Enhanced Metafile (*.emf);;All files (*.*)|emf");
    }

    void exportsWriteTheChosenFile()
    {
        QFETCH(int, kind);
        QFETCH(QString, chooser);
        Host h({{88.0, 1, 3}, {95.0, 0, 3}, {101.1, 1, 2}});
        h.listStations();
        QTemporaryDir dir;
        h.chosen = dir.filePath(QStringLiteral("picture"));
        // The bar of the selected row blinked away on screen.
        h.selected = 1;
        // Row 1 is 95.0. The first tick draws its bar and the second hides it, so on screen that
        // column shows the black ground.
        h.picture->BlinkerTimer();
        h.picture->BlinkerTimer();
        QCOMPARE(h.picture->SpectrumImage().pixel(h.layout().BarX(95.0), 40), rgb(ciBlack));

        // The file is written at exactly the chosen path, with no suffix added, and with no beep
        // or error box.
        saveAs(*h.picture, kind);
        QCOMPARE(h.chooserCalls, QStringList{chooser});
        QCOMPARE(h.beeps, 0);
        QVERIFY(h.boxes.isEmpty());
        QFile f(h.chosen);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // After a bitmap export the on-screen image shows the blinked bar again, and the file
        // matches it pixel for pixel.
        if (kind == 0) {
            // The picture with every bar shown, the same as on screen now.
            QImage read;
            QVERIFY(read.loadFromData(bytes, "BMP"));
            read = read.convertToFormat(QImage::Format_RGB32);
            QCOMPARE(read, h.picture->SpectrumImage());
            QCOMPARE(read.pixel(h.layout().BarX(95.0), 40), rgb(ciYellow));
        } else {
            // The metafiles must decode without faults and be as large as the plot. Their vertical
            // lines that are not white, which are the bars, must sit at the BarX of each of the
            // three stations. An EMF also carries a description beginning with the expected name.
            const Decoded d = kind == 1 ? decodeWmf(bytes) : decodeEmf(bytes);
            QVERIFY2(d.faults.isEmpty(), qPrintable(d.faults.join(QLatin1String("; "))));
            QCOMPARE(QSize(d.width, d.height), kSpectrumAt.size());
            // Every bar, unblinked, in the file.
            QSet<int> barLines;
            for (const Op &o : d.ops)
                if (o.K == Op::Line && o.X1 == o.X2 && o.Colour != rgb(ciWhite))
                    barLines.insert(o.X1);
            QCOMPARE(barLines, (QSet<int>{h.layout().BarX(88.0), h.layout().BarX(95.0), h.layout().BarX(101.1)}));
            if (kind == 2)
                QVERIFY(d.description.startsWith(QStringLiteral("Kelvano")));
        }
    }

    void exportFailureBeepsAndTellsAndLeavesNoFile_data()
    {
        // Writing into a missing folder, or onto an existing folder, fails.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("target");  // within the temporary folder
        QTest::newRow("bitmap into a missing folder") << 0 << QStringLiteral("missing/p.bmp");
        QTest::newRow("metafile into a missing folder") << 1 << QStringLiteral("missing/p.wmf");
        QTest::newRow("enhanced metafile over a folder") << 2 << QStringLiteral("folder");
        QTest::newRow("bitmap over a folder") << 0 << QStringLiteral("folder");
    }

    void exportFailureBeepsAndTellsAndLeavesNoFile()
    {
        QFETCH(int, kind);
        QFETCH(QString, target);
        Host h({{95.0, 1, 3}});
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
        // The listing taken before the export must be unchanged afterwards. One beep and one box
        // with this exact text are expected, and the folder must be left as an empty directory, so
        // a failed export leaves no file.
        const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        h.chosen = dir.filePath(target);
        saveAs(*h.picture, kind);
        QCOMPARE(h.beeps, 1);
        QCOMPARE(h.boxes, QStringList{QStringLiteral("Can't save this image")});
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("folder"))).isDir());
        QVERIFY(QDir(dir.filePath(QStringLiteral("folder"))).isEmpty());
    }

    void cancelledOrDuringAScanNothingIsWritten()
    {
        Host h({{95.0, 1, 3}});
        // The chooser is asked once. When it returns an empty path, nothing else happens: no beep
        // and no box.
        h.chosen.clear();  // the user cancels
        h.picture->SaveAsEMF();
        QCOMPARE(h.chooserCalls.size(), 1);
        QCOMPARE(h.beeps, 0);
        QVERIFY(h.boxes.isEmpty());

        auto *menu = h.dialog.findChild<QMenu *>(QStringLiteral("SaveMenu"));
        // During a scan every SaveMenu action is disabled, and SaveAsBMP does not even open the
        // chooser, so the call count stays at 1. The actions come back when the scan ends.
        h.picture->SetScanRunning(true);
        for (QAction *a : menu->actions())
            QVERIFY(!a->isEnabled());
        h.picture->SaveAsBMP();
        QCOMPARE(h.chooserCalls.size(), 1);
        h.picture->SetScanRunning(false);
        for (QAction *a : menu->actions())
            QVERIFY(a->isEnabled());
    }

    void rightClickOffersTheSaveMenu()
    {
        Host h;
        h.dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&h.dialog));
        auto *menu = h.dialog.findChild<QMenu *>(QStringLiteral("SaveMenu"));
        // A context-menu event sent straight to the plot pops up SaveMenu; the test waits until it
        // shows.
        QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(100, 40), h.spectrum()->mapToGlobal(QPoint(100, 40)));
        QApplication::sendEvent(h.spectrum(), &e);
        QTRY_VERIFY(menu->isVisible());
        menu->hide();
    }

    // What a person sees: the dialog's boxes show the pictures. With
    // KELVANO_SPECTRUM_GRAB set to a file name, the grab is saved there as a
    // PNG, and the two metafiles beside it (name.wmf, name.emf), to look at.
    void boxesShowThePictures()
    {
        // A spread of stereo and mono stations, with a cluster at 94.9 to 95.2 so the zoom box
        // shows several bars.
        Host h({{87.6, 1, 3}, {89.3, 0, 3}, {94.9, 1, 3}, {95.0, 0, 3}, {95.2, 1, 3}, {98.4, 1, 3},
                {102.5, 0, 3}, {105.8, 1, 3}});
        h.listStations();
        h.dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&h.dialog));
        // Moving next to the 95.0 bar shows the frequency label and centres the zoom.
        h.move(QPoint(h.layout().BarX(95.0) + 1, 40));
        QVERIFY(h.lFreq()->isVisible());
        const QImage zoom = h.picture->Zoom()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage spectrum = h.spectrum()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Outside the labels, the boxes show their images pixel for pixel.
        const QRect l = h.lFreq()->geometry(), z = h.zFreq()->geometry();
        // Outside the label rectangles, the grabs of the boxes must equal the images pixel for
        // pixel.
        for (int y = 0; y < spectrum.height(); ++y)
            for (int x = 0; x < spectrum.width(); ++x)
                if (!l.contains(x, y))
                    QCOMPARE(spectrum.pixel(x, y), h.picture->SpectrumImage().pixel(x, y));
        for (int y = 0; y < zoom.height(); ++y)
            for (int x = 0; x < zoom.width(); ++x)
                if (!z.contains(x, y))
                    QCOMPARE(zoom.pixel(x, y), h.picture->ZoomImage().pixel(x, y));
        // Saving to a file only happens when the variable is set; the test passes either way.
        const QString out = qEnvironmentVariable("KELVANO_SPECTRUM_GRAB");
        if (!out.isEmpty()) {
            QVERIFY(h.dialog.grab().save(out, "PNG"));
            QVERIFY(h.picture->SaveWmfFile(out + QStringLiteral(".wmf")));
            QVERIFY(h.picture->SaveEmfFile(out + QStringLiteral(".emf")));
        }
        // The label writes in the (white) text colour over the black ground.
        int light = 0;
        // Pixels brighter than grey 160 inside the label count as text, and more than 10 of them
        // show the white text was drawn.
        for (int y = l.top(); y <= l.bottom(); ++y)
            for (int x = l.left(); x <= l.right(); ++x)
                light += qGray(spectrum.pixel(x, y)) > 160;
        QVERIFY(light > 10);
    }
};

QTEST_MAIN(TestScannerPicture)
#include "tst_ScannerPicture.moc"
