// The band scanner dialog offscreen on the emulated card bus: its texts and
// buttons, a scan with its STOP and the refused close, dropping found rows on
// the preset buttons, Clear and Clear all, fine tuning, the step and the
// threshold, OK and Cancel.
#include <QCheckBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <QtTest>

#include <memory>

#include "TestShots.h"
#include "controls/LedSpeedButton.h"
#include "controls/PresetGrid.h"
#include "controls/ScannerPicture.h"
#include "controls/ScreenFont.h"
#include "controls/SpinButton.h"
#include "dialogs/Beep.h"
#include "dialogs/RecordingMessageBoxes.h"
#include "radiocards/EmulatedCardRig.h"
#include "dialogs/Scanner.h"
#include "model/ColorNames.h"
#include "model/SpectrumDrawing.h"
#include "model/TuningText.h"
#include "platform/Clock.h"
#include "platform/Edition.h"
#include "platform/SerialPort.h"
#include "radiocards/CardModels.h"
#include "radiocards/RadioCard.h"
#include "radiocards/emulated/EmulatedPortBus.h"

namespace {

// LED indexes: FM lit LIME, AM RED, not assigned WHITE (unlit GRAY).
constexpr uint8_t kFmLed = 2, kAmLed = 1, kEmptyLed = 0;

// Test fixture: an emulated card with the given stations, plus the preset table, the current
// preset number and the pump hook that the dialog is handed by pointer in open(). Tests set up
// table, current and muteOn on the rig before calling open(), and then read the same members to
// see what the dialog wrote back.
struct Rig : EmulatedCardRig {
    RecordingMessageBoxes boxes;
    // Value-initialised, so every slot starts out unstored; the tests store presets at indexes 1
    // to 100 and read them back at the same indexes.
    tPresetsP table{};
    // Zero stands for no current preset: clearing the current preset sets it back to 0, and
    // clearing with 0 leaves it at 0.
    uint8_t current = 0;
    // Empty by default, so the env's Pump below does nothing until a test assigns it; a test may
    // assign it after open(), because the lambda reads it only when called.
    std::function<void()> pump;
    std::unique_ptr<tdScanner> dlg;

    explicit Rig(tModel model = mGemtekRC, const char *stations = "88.0,95.5s,98.25,101.3")
        : EmulatedCardRig(model, parseStations(stations))
    {
        // 90.0 is none of the default stations, so a card found on a station after a scan shows
        // that the scan itself tuned it.
        card->Tune(false, bFM, 90.0);
    }
    // Read by open(), so it must be set before open() to reach the dialog, as listTunesItsRow
    // does.
    bool muteOn = false;
    tSpectrumColours spectrum;  // the settings' defaults
    // The threshold goes into CheckIfTunedST. Each call builds a fresh env from the rig's members
    // and replaces dlg, which destroys any dialog opened before.
    tdScanner &open(int threshold = 1)
    {
        tScannerEnv env;
        env.Card = card.get();
        env.Clk = &clock;
        env.Boxes = &boxes;
        env.Table = &table;
        env.CurrentPreset = &current;
        env.FMStep = card->FMStep();
        // Slider range 1..20; the scan step is the slider value times FMStep, so with 0.05 it runs
        // from 0.05 to 1.0.
        env.StepMin = 1;
        env.StepMax = 20;
        env.CheckIfTunedST = threshold;
        env.MuteOn = muteOn;
        env.ColorFavAssButtonFM = kFmLed;
        env.ColorFavAssButtonAM = kAmLed;
        env.ColorFavNotAssButton = kEmptyLed;
        env.ScannerText = spectrum.Text;
        env.ScannerMono = spectrum.Mono;
        env.ScannerStereo = spectrum.Stereo;
        env.ScannerBackground = spectrum.Background;
        env.ScannerAxis = spectrum.Axis;
        // Captures this rather than a copy of pump, so a hook set later by the test is still the
        // one that runs.
        env.Pump = [this] {
            if (pump)
                pump();
        };
        // Assigning a new unique_ptr destroys the earlier dialog first; the threshold test relies
        // on that destruction to hand the card its threshold back.
        dlg = std::make_unique<tdScanner>(env);
        return *dlg;
    }
    // Looks a child up by object name; findChild gives nullptr when no child has that name, so a
    // renamed control shows up as a crash at the caller.
    template <class T> T *find(const char *name) const { return dlg->findChild<T *>(QLatin1String(name)); }
    // Preset numbers run 1..100; the grid gives nullptr for 0 and for 101.
    TLedSpeedButton *button(int n) const { return dlg->PresetButtons()->Button(n); }
    // Each top-level row becomes "frequency|S column|description", the same shape as the strings
    // built with split() in the data tables, for example "095.500|T|Five".
    QStringList rows() const
    {
        QStringList out;
        for (int i = 0; i < dlg->Found()->topLevelItemCount(); ++i) {
            QTreeWidgetItem *it = dlg->Found()->topLevelItem(i);
            out << it->text(0) + QLatin1Char('|') + it->text(1) + QLatin1Char('|') + it->text(2);
        }
        return out;
    }
    void select(int row)
    {
        // topLevelItem gives nullptr for a row past the end, and setCurrentItem(nullptr) leaves no
        // row selected.
        QTreeWidgetItem *it = dlg->Found()->topLevelItem(row);
        dlg->Found()->setCurrentItem(it);
    }
};

// Empty parts are skipped, so a trailing comma adds no row and split("") is an empty list.
QStringList split(const char *text) { return QString::fromUtf8(text).split(QLatin1Char(','), Qt::SkipEmptyParts); }

}  // namespace

class TestScanner : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void texts();
    void presetButtonsSitOnTheirGrid();
    void buttonsShowThePresets();
    void scanListsTheStations_data();
    void scanListsTheStations();
    void spectrumShowsABarAtEachFoundStation_data();
    void spectrumShowsABarAtEachFoundStation();
    void stopEndsAtTheNextStepAndRefusesClosing();
    void dropRules_data();
    void dropRules();
    void dropFromElsewhereIsRefused();
    void dropMovesTheCurrentPreset();
    void clearButton();
    void clearAll_data();
    void clearAll();
    void fineTuning();
    void listTunesItsRow_data();
    void listTunesItsRow();
    void stepSliderAndSpin();
    void threshold_data();
    void threshold();
    void okAndCancel_data();
    void okAndCancel();
    void looksWhole_data();
    void looksWhole();
};

// The screen font keeps text widths and the dialog's size fixed for the size checks. The empty
// beeper swallows every beep for the whole test run; it is never restored here.
void TestScanner::initTestCase()
{
    UseScreenFont();
    setBeeper([] {});
}

void TestScanner::texts()
{
    Rig r;
    tdScanner &d = r.open();
    QCOMPARE(d.windowTitle(), QStringLiteral("Kelvano scanner"));
    QCOMPARE(d.size(), QSize(524, 373));
    QStringList groups;
    for (QGroupBox *g : d.findChildren<QGroupBox *>())
        groups << g->title();
    groups.sort();
    QCOMPARE(groups, (QStringList{"Adjust tuning", "Check for this signal strenght", "Presets"}));
    const struct {
        const char *name, *text;
    } buttons[] = {{"btScan", "SCAN"}, {"btStop", "STOP"}, {"btHelp", "Help"}, {"btCancel", "Cancel"}, {"btOk", "OK"}};
    for (const auto &b : buttons)
        QCOMPARE(r.find<QPushButton>(b.name)->text(), QLatin1String(b.text));
    QVERIFY(!r.find<QPushButton>("btStop")->isEnabled());
    QCOMPARE(r.find<QCheckBox>("All")->text(), QStringLiteral("All"));
    for (const char *label : {"Weak", "Strong", "Fine", "kHz"}) {
        bool seen = false;
        for (QLabel *l : d.findChildren<QLabel *>())
            seen = seen || l->text() == QLatin1String(label);
        QVERIFY2(seen, label);
    }
    QTreeWidgetItem *header = d.Found()->headerItem();
    QCOMPARE(header->text(0), QStringLiteral("Freq"));
    QCOMPARE(header->text(1), QStringLiteral("S"));
    QCOMPARE(header->text(2), QStringLiteral("Description"));
    QStringList items;
    for (QAction *a : d.ButtonMenu()->actions())
        items << a->text();
    QCOMPARE(items, (QStringList{"Clear", "Clear all"}));
    // The label shows the step in kHz: FMStep 0.05 MHz times slider value 1 is 50.0.
    QCOMPARE(r.find<QLabel>("Step")->text(), QStringLiteral("50.0"));
    QCOMPARE(tdScanner::HelpTopic, "The_scanner");
    // Scanning never starts by itself.
    QVERIFY(d.ScanStopRequest());
    QVERIFY(!d.ScanRunning());
}

void TestScanner::presetButtonsSitOnTheirGrid()
{
    Rig r;
    tdScanner &d = r.open();
    TPresetGrid *grid = d.PresetButtons();
    for (int n = 1; n <= 100; ++n) {
        // For n = 23: row (22 / 10) + 1 = 3 and column (22 % 10) + 1 = 3, so the button sits at x
        // 8 + 26·2 = 60 and y 16 + 22·2 = 60. For n = 100 both are 10.
        const int row = (n - 1) / 10 + 1, col = (n - 1) % 10 + 1;
        TLedSpeedButton *b = grid->Button(n);
        // Two digits with leading zeros, so 7 becomes "07"; button 100 is captioned "00".
        const QString number = n == 100 ? QStringLiteral("00") : QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
        QCOMPARE(b->objectName(), QStringLiteral("btRadio") + number);
        QCOMPARE(b->LedCaption(), number);
        QCOMPARE(b->LedWidth(), 6);
        QCOMPARE(b->geometry(), QRect(8 + 26 * (col - 1), 16 + 22 * (row - 1), 26, 22));
        QCOMPARE(grid->PresetOf(b), n);
    }
    // Out-of-range numbers give no button rather than a neighbour.
    QCOMPARE(grid->Button(0), nullptr);
    QCOMPARE(grid->Button(101), nullptr);
}

void TestScanner::buttonsShowThePresets()
{
    Rig r;
    StorePreset(r.table[3], QStringLiteral("Three"), 95.5, bFM, false);
    StorePreset(r.table[4], QString(), 101.3, bFM, false);
    StorePreset(r.table[5], QStringLiteral("Am"), 0.531, bAM, false);
    StorePreset(r.table[6], QStringLiteral("Six"), 98.25, bFM, false);
    r.current = 6;
    r.open();
    const struct {
        int n;
        QColor led;
        const char *hint;
    } cases[] = {{3, LedUnlitColor(kFmLed), "Three - 095.500"}, {4, LedUnlitColor(kFmLed), "101.300"},
                 {5, LedUnlitColor(kAmLed), "Am - 000.531"},    {6, LedLitColor(kFmLed), "Six - 098.250"},
                 {7, LedUnlitColor(kEmptyLed), ""}};
    for (const auto &c : cases) {
        QCOMPARE(r.button(c.n)->LedColor(), c.led);
        QCOMPARE(r.button(c.n)->toolTip(), QLatin1String(c.hint));
    }
}

// "rows" holds the expected list lines and "records" the number of scan records behind them, which
// can be far more than the rows: step models keep a record for every step.
void TestScanner::scanListsTheStations_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("stations");
    QTest::addColumn<bool>("all");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("records");
    QTest::newRow("steps, no stereo report") << int(mGemtekRC) << "88.0,95.5s,98.25" << false
                                             << split("088.000|T|,095.500|T|Five,098.250|T|") << 421;
    QTest::newRow("steps, stereo and mono") << int(mRadioTrack) << "88.0,95.5s" << false
                                            << split("088.000|M|,095.500|S|Five") << 840;
    // With threshold 1 the level-0 station at 88.0 is not found, while 95.5 (level 2) and 98.25
    // (level 1) are, giving 2 rows and 2 records.
    QTest::newRow("seek, one level") << int(mRadioTrackII) << "88.0:0,95.5s:2,98.25:1" << false
                                     << split("095.500|T|Five,098.250|T|") << 2;
    // With All, the seek runs at each level: 95.5 at level 0 is found only at T0, while 98.25 at
    // level 2 is found at T0, T1 and T2, giving 4 rows.
    QTest::newRow("seek, all levels") << int(mRadioTrackII) << "95.5:0,98.25:2" << true
                                      << split("095.500|T0|Five,098.250|T0|,098.250|T1|,098.250|T2|") << 4;
}

void TestScanner::scanListsTheStations()
{
    QFETCH(int, model);
    QFETCH(QString, stations);
    QFETCH(bool, all);
    QFETCH(QStringList, rows);
    QFETCH(int, records);
    Rig r(tModel(model), stations.toLatin1().constData());
    // Preset 5 at 95.5 is what puts "Five" in the description column of the 95.5 row.
    StorePreset(r.table[5], QStringLiteral("Five"), 95.5, bFM, false);
    tdScanner &d = r.open(1);
    // setChecked does not emit clicked, so AllClick is called by hand to let the dialog take the
    // new state.
    r.find<QCheckBox>("All")->setChecked(all);
    d.AllClick();
    QStringList captions;
    // Set after open(); each pump call during the scan records the window title, and the first one
    // must be a "Testing …" caption.
    r.pump = [&] { captions << d.windowTitle(); };
    r.find<QPushButton>("btScan")->click();
    QCOMPARE(r.rows(), rows);
    QCOMPARE(int(d.FoundStations().size()), records);
    QVERIFY(captions.first().startsWith(QStringLiteral("Testing ")));
    QCOMPARE(d.windowTitle(), QStringLiteral("Scanner"));
    // The first station is tuned; the controls are back.
    QCOMPARE(FrequencyKey(r.card->Frequency()), rows.first().left(7));
    QVERIFY(!d.ScanRunning());
    for (const char *name : {"btScan", "btOk", "btCancel", "btHelp"})
        QVERIFY2(r.find<QPushButton>(name)->isEnabled(), name);
    QVERIFY(!r.find<QPushButton>("btStop")->isEnabled());
    QVERIFY(d.Found()->isEnabled());
    // The threshold slider comes back only on cards that have a signal threshold, and only when
    // All is off.
    QCOMPARE(r.find<QSlider>("SStrenght")->isEnabled(), r.card->HasSignalThreshold() && !all);
}

void TestScanner::spectrumShowsABarAtEachFoundStation_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("stations");
    QTest::addColumn<int>("found");
    // Stations a step apart stand in neighbouring columns; the band's ends
    // are in the table too.
    QTest::newRow("steps, no stereo report") << int(mGemtekRC) << "87.0,88.0,95.5s,98.25,98.3,107.95" << 6;
    QTest::newRow("steps, stereo and mono") << int(mRadioTrack) << "87.5,95.5s,95.6,101.3s" << 4;
    QTest::newRow("seek, levels") << int(mRadioTrackII) << "88.0:0,95.5s:2,98.25:1,104.0:3" << 3;
}

// After a scan on the emulated bus the Spectrum box shows one bar at the
// column of every station in the found list, in its stereo or mono colour,
// and the background in every other column of the plot. The rows sampled lie
// inside the lowest bar a station can have, clear of both its end points.
void TestScanner::spectrumShowsABarAtEachFoundStation()
{
    QFETCH(int, model);
    QFETCH(QString, stations);
    QFETCH(int, found);
    Rig r(tModel(model), stations.toLatin1().constData());
    tdScanner &d = r.open(1);
    // Shown so that grab() below renders the spectrum widget as it appears on screen.
    d.show();
    r.find<QPushButton>("btScan")->click();
    QCOMPARE(d.Found()->topLevelItemCount(), found);

    const tSpectrumLayout layout = d.Picture()->Layout();
    QCOMPARE(d.Picture()->Spectrum()->size(), QSize(layout.W, layout.H));
    const QColor background = r.spectrum.BackgroundColour();
    QMap<int, QColor> bars;  // column -> colour
    for (int i = 0; i < found; ++i) {
        QTreeWidgetItem *row = d.Found()->topLevelItem(i);
        const double f = row->text(0).toDouble();
        const QColor colour = row->text(1) == QStringLiteral("S") ? r.spectrum.StereoColour() : r.spectrum.MonoColour();
        // Two stations in one column would collapse into one map entry, so each found station must
        // have its own column.
        QVERIFY2(!bars.contains(layout.BarX(f)), qPrintable(row->text(0)));
        bars.insert(layout.BarX(f), colour);
    }
    // If the background matched a bar colour, a missing bar could not be told apart from a drawn
    // one.
    QVERIFY(background != r.spectrum.MonoColour() && background != r.spectrum.StereoColour());

    const QImage shown = d.Picture()->Spectrum()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.size(), QSize(layout.W, layout.H));
    // Samples the rows between Y(20) and Y(33) measured up from Bottom(), trimmed by 2 pixels at
    // the low end and 1 at the high end; the check below makes sure the band is not empty.
    const int lowest = layout.Bottom() - layout.Y(20) - 2;
    const int highest = layout.Bottom() - layout.Y(33) + 1;
    QVERIFY(highest < lowest);
    for (int y = highest; y <= lowest; ++y) {
        QStringList wrong;
        for (int x = 0; x < layout.W - 1; ++x) {
            // Columns with no station must show the background colour.
            const QColor want = bars.value(x, background);
            if (shown.pixelColor(x, y) != want)
                wrong << QStringLiteral("x %1: %2 not %3").arg(x).arg(shown.pixelColor(x, y).name(), want.name());
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("row %1: ").arg(y) + wrong.join(QStringLiteral(", "))));
    }
}

void TestScanner::stopEndsAtTheNextStepAndRefusesClosing()
{
    Rig r(mGemtekRC, "88.0,95.5,101.3");
    tdScanner &d = r.open();
    d.show();
    int step = 0;
    bool closeRefused = true, escRefused = true, dropRefused = true, menuDisabled = true;
    // Runs once: the first time the list holds one row it checks that every way out is refused,
    // presses STOP and sets step to 1000, so the condition never holds again.
    r.pump = [&] {
        ++step;
        if (r.dlg->Found()->topLevelItemCount() == 1 && step < 1000) {
            // While the scan runs only STOP works.
            closeRefused = closeRefused && !d.close() && d.isVisible();
            d.reject();
            QTest::keyClick(&d, Qt::Key_Escape);
            escRefused = escRefused && d.isVisible() && d.result() == 0;
            r.select(0);
            // Dropping a found row on a button is refused mid-scan even with a row selected.
            dropRefused = dropRefused && !d.CanDrop(1, d.Found());
            menuDisabled = menuDisabled && !r.find<QPushButton>("btOk")->isEnabled() &&
                           !r.find<QPushButton>("btCancel")->isEnabled() && !d.Found()->isEnabled();
            QVERIFY(r.find<QPushButton>("btStop")->isEnabled());
            r.find<QPushButton>("btStop")->click();
            step = 1000;
        }
    };
    r.find<QPushButton>("btScan")->click();
    QVERIFY(closeRefused);
    QVERIFY(escRefused);
    QVERIFY(dropRefused);
    QVERIFY(menuDisabled);
    // 87.0 .. 88.0: 21 steps, STOP seen at the step that found 88.0.
    QCOMPARE(int(d.FoundStations().size()), 21);
    QCOMPARE(r.rows(), split("088.000|T|"));
    // The card stays on the station found at the step where STOP was seen: 88.0 MHz, or 88000000
    // Hz.
    QCOMPARE(r.emulator->frequencyHz(), 88000000);
    // Once the scan has ended, closing is allowed again.
    QVERIFY(d.close());
}

void TestScanner::dropRules_data()
{
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("stereo");
    // Rows: 088.000 M, 095.500 S "Stored", 098.250 M (RadioTrack reports stereo).
    QTest::newRow("empty button, no description") << 10 << 0 << true << "????" << false;
    // Refused: 95.5 is already stored as FM preset 40.
    QTest::newRow("stereo row") << 100 << 1 << false << "" << false;  // 95.5 is stored already
    QTest::newRow("over a stored preset") << 7 << 2 << true << "????" << false;
    // Preset 41 holds 98.25 on AM; it does not block the FM drop on button 12.
    QTest::newRow("same frequency as an AM preset") << 12 << 2 << true << "????" << false;
}

void TestScanner::dropRules()
{
    QFETCH(int, target);
    QFETCH(int, row);
    QFETCH(bool, taken);
    QFETCH(QString, name);
    QFETCH(bool, stereo);
    Rig r(mRadioTrack, "88.0,95.5s,98.25");
    StorePreset(r.table[7], QStringLiteral("Seven"), 104.6, bFM, false);
    StorePreset(r.table[40], QStringLiteral("Stored"), 95.5, bFM, true);
    StorePreset(r.table[41], QStringLiteral("Am"), 98.25, bAM, false);  // not an FM preset
    tdScanner &d = r.open();
    d.btScanClick();
    QCOMPARE(d.Found()->topLevelItemCount(), 3);
    r.select(row);
    QCOMPARE(d.CanDrop(target, d.Found()), taken);
    if (!taken)
        return;
    // Writes to the dialog's own presets, lights the target button and makes it current at once.
    d.DropRow(target);
    const tPreset &p = d.Presets()[size_t(target)];
    QVERIFY(p.Stored);
    QVERIFY(p.Current);
    QCOMPARE(p.Band, bFM);
    QCOMPARE(p.Name, name);
    QCOMPARE(p.Stereo, stereo);
    QCOMPARE(FrequencyKey(p.Frequency), d.Found()->topLevelItem(row)->text(0));
    QCOMPARE(r.button(target)->LedColor(), LedLitColor(kFmLed));
    QCOMPARE(r.button(target)->toolTip(), name + QStringLiteral(" - ") + FrequencyKey(p.Frequency));
    QCOMPARE(int(r.current), target);
    // The row stays in the list; the same frequency cannot be dropped twice.
    QCOMPARE(d.Found()->topLevelItemCount(), 3);
    // Checks another button (11 when 10 was the target), because the frequency is now stored and
    // must be refused anywhere.
    QVERIFY(!d.CanDrop(target == 10 ? 11 : 10, d.Found()));
}

void TestScanner::dropFromElsewhereIsRefused()
{
    Rig r(mGemtekRC, "88.0");
    tdScanner &d = r.open();
    d.btScanClick();
    r.select(0);
    // A drop is allowed only from the found list and onto buttons 1..100; a null source, another
    // button as source and preset 0 are refused.
    QVERIFY(d.CanDrop(1, d.Found()));
    QVERIFY(!d.CanDrop(1, nullptr));
    QVERIFY(!d.CanDrop(1, r.button(2)));
    QVERIFY(!d.CanDrop(0, d.Found()));
    // A drag from outside the program (no source) is refused by the button.
    QMimeData mime;
    mime.setText(QStringLiteral("088.000"));
    // The event carries no drag source, as a drag from another program would.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(r.button(1), &enter);
    QVERIFY(!enter.isAccepted());
    // A row is only ever dragged as a copy, so the list never loses it.
    QCOMPARE(tFoundList::DragActions(), Qt::DropActions(Qt::CopyAction));
    QCOMPARE(d.Found()->defaultDropAction(), Qt::CopyAction);
}

void TestScanner::dropMovesTheCurrentPreset()
{
    Rig r(mGemtekRC, "88.0");
    StorePreset(r.table[5], QStringLiteral("Five"), 101.3, bFM, false);
    r.table[5].Current = true;
    r.current = 5;
    // A copy of the rig's table, to show that the drop changes only the dialog's presets.
    const tPresetsP before = r.table;
    tdScanner &d = r.open();
    QCOMPARE(r.button(5)->LedColor(), LedLitColor(kFmLed));
    d.btScanClick();
    r.select(0);
    d.DropRow(20);
    QVERIFY(!d.Presets()[5].Current);
    // Moving the current preset clears the old one's flag and unlights its LED.
    QCOMPARE(r.button(5)->LedColor(), LedUnlitColor(kFmLed));
    QCOMPARE(int(r.current), 20);
    // The window's table itself waits for OK.
    QVERIFY(r.table == before);

    // A current number beyond the presets (a settings file may hold one) is
    // no preset: the drop touches no slot outside the table.
    for (const uint8_t impossible : {uint8_t(101), uint8_t(255)}) {
        r.current = impossible;
        tdScanner &again = r.open();
        again.btScanClick();
        r.select(0);
        again.DropRow(30);
        QCOMPARE(int(r.current), 30);
        QVERIFY(again.Presets()[30].Current);
        QCOMPARE(r.button(30)->LedColor(), LedLitColor(kFmLed));
    }
}

void TestScanner::clearButton()
{
    Rig r;
    StorePreset(r.table[5], QStringLiteral("Five"), 101.3, bFM, true);
    StorePreset(r.table[6], QStringLiteral("Six"), 98.25, bFM, false);
    const struct {
        int current, cleared, after;
    } cases[] = {{5, 5, 0}, {6, 5, 6}, {0, 6, 0}};
    for (const auto &c : cases) {
        r.current = uint8_t(c.current);
        tdScanner &d = r.open();
        d.iClearClick(c.cleared);
        const tPreset &p = d.Presets()[size_t(c.cleared)];
        QVERIFY(!p.Stored);
        QVERIFY(!p.Stereo);
        QVERIFY(p.Name.isEmpty());
        QCOMPARE(p.Frequency, 0.0);
        QCOMPARE(r.button(c.cleared)->toolTip(), QString());
        QCOMPARE(r.button(c.cleared)->LedColor(), LedUnlitColor(kEmptyLed));
        QCOMPARE(int(r.current), c.after);
        // The rig's table is untouched, so every case reopens with presets 5 and 6 still stored.
        QVERIFY(r.table[size_t(c.cleared)].Stored);  // until OK
    }
}

void TestScanner::clearAll_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("No changes nothing") << false;
    QTest::newRow("Yes empties all") << true;
}

void TestScanner::clearAll()
{
    QFETCH(bool, yes);
    Rig r;
    StorePreset(r.table[5], QStringLiteral("Five"), 101.3, bFM, true);
    StorePreset(r.table[100], QStringLiteral("Hundred"), 0.531, bAM, false);
    r.current = 5;
    tdScanner &d = r.open();
    const tPresetsP before = d.Presets();
    // The answer is queued before the menu action so that the recorded confirmation returns it.
    r.boxes.queueAnswer(yes ? QMessageBox::Yes : QMessageBox::No);
    d.iClearAllClick();
    QCOMPARE(r.boxes.shown().size(), 1);
    QCOMPARE(r.boxes.shown()[0].kind, RecordingMessageBoxes::Confirm);
    QCOMPARE(r.boxes.shown()[0].text, QStringLiteral("Clear all favorites\rAre you sure?"));
    QCOMPARE(int(r.current), 5);  // left as it is either way
    if (!yes) {
        QVERIFY(d.Presets() == before);
        QCOMPARE(r.button(5)->LedColor(), LedLitColor(kFmLed));
        QCOMPARE(r.button(100)->toolTip(), QStringLiteral("Hundred - 000.531"));
        return;
    }
    for (int n = 1; n <= 100; ++n) {
        const tPreset &p = d.Presets()[size_t(n)];
        QVERIFY(!p.Stored && !p.Stereo && p.Name.isEmpty());
        QCOMPARE(p.Band, bFM);
        // Clear all resets every slot to an unstored FM preset at 87.0, not to frequency 0 as
        // Clear does.
        QCOMPARE(p.Frequency, 87.0);
        QCOMPARE(r.button(n)->LedColor(), LedUnlitColor(kEmptyLed));
        QCOMPARE(r.button(n)->toolTip(), QString());
    }
}

void TestScanner::fineTuning()
{
    Rig r(mGemtekRC, "95.5,95.65,101.3");
    tdScanner &d = r.open();
    d.btScanClick();
    const std::vector<tFoundStation> records = d.FoundStations();
    auto *prev = r.find<QToolButton>("btTunePrev");
    auto *next = r.find<QToolButton>("btTuneNext");
    r.select(1);  // 95.65 between 95.5 and 101.3
    // select() does not emit the click, so FoundClick is called to tune the row and set the tuning
    // buttons.
    d.FoundClick();
    QCOMPARE(r.emulator->frequencyHz(), 95650000);
    QVERIFY(prev->isEnabled());
    QVERIFY(next->isEnabled());
    // Down by the step (0.05) until the bound: the row above + step.
    d.btTunePrevClick();
    QCOMPARE(d.Found()->topLevelItem(1)->text(0), QStringLiteral("095.600"));
    QCOMPARE(r.emulator->frequencyHz(), 95600000);
    QVERIFY(prev->isEnabled());
    d.btTunePrevClick();
    QCOMPARE(d.Found()->topLevelItem(1)->text(0), QStringLiteral("095.550"));
    QVERIFY(!prev->isEnabled());
    d.btTunePrevClick();  // 95.5 is the row above: not again
    QCOMPARE(d.Found()->topLevelItem(1)->text(0), QStringLiteral("095.550"));
    // The records and their bars keep the scanned frequency.
    QCOMPARE(d.FoundStations().size(), records.size());
    for (size_t i = 0; i < records.size(); ++i)
        QCOMPARE(d.FoundStations()[i].Frequency, records[i].Frequency);
    // The last row goes up to the band's end.
    r.select(2);
    d.FoundClick();
    QVERIFY(next->isEnabled());
}

void TestScanner::listTunesItsRow_data()
{
    QTest::addColumn<bool>("muteOn");
    QTest::newRow("a click unmutes") << false;
    QTest::newRow("not while the window is muted") << true;
}

void TestScanner::listTunesItsRow()
{
    QFETCH(bool, muteOn);
    Rig r(mGemtekRC, "88.0,95.5,101.3");
    r.muteOn = muteOn;
    tdScanner &d = r.open();
    d.show();
    d.btScanClick();
    // Muting after the scan lets the checks below tell whether the tuning calls unmute.
    r.card->Mute();
    // Keys move and tune the selected row, and leave the card muted.
    r.select(0);
    QTest::keyClick(d.Found(), Qt::Key_Down);
    QCOMPARE(d.Found()->currentItem()->text(0), QStringLiteral("095.500"));
    QCOMPARE(r.emulator->frequencyHz(), 95500000);
    QVERIFY(r.card->Muted());
    QTest::keyClick(d.Found(), Qt::Key_End);
    QCOMPARE(r.emulator->frequencyHz(), 101300000);
    QVERIFY(r.card->Muted());
    // A click tunes the row and unmutes unless the window is muted.
    QTreeWidgetItem *first = d.Found()->topLevelItem(0);
    // visualItemRect is in viewport coordinates, so the click is sent to the viewport at the row's
    // centre.
    QTest::mouseClick(d.Found()->viewport(), Qt::LeftButton, {}, d.Found()->visualItemRect(first).center());
    QCOMPARE(r.emulator->frequencyHz(), 88000000);
    QCOMPARE(r.card->Muted(), muteOn);
}

void TestScanner::stepSliderAndSpin()
{
    Rig r;  // FM step 0.05, slider 1..20
    tdScanner &d = r.open();
    auto *slider = r.find<QSlider>("StepSlider");
    auto *step = r.find<QLabel>("Step");
    QCOMPARE(slider->minimum(), 1);
    QCOMPARE(slider->maximum(), 20);
    QCOMPARE(slider->value(), 1);
    // Slider 4 times step 0.05 gives 0.2 MHz, shown as "200.0" kHz; the spin button then steps the
    // slider by one to 5, which is 0.25.
    slider->setValue(4);
    QCOMPARE(d.ScanStep(), 0.2);
    QCOMPARE(step->text(), QStringLiteral("200.0"));
    d.btSpinStepTopClick();
    QCOMPARE(slider->value(), 5);
    QVERIFY(qFuzzyCompare(d.ScanStep(), 0.25));
    QCOMPARE(step->text(), QStringLiteral("250.0"));
    slider->setValue(20);
    d.btSpinStepTopClick();  // at the maximum: nothing
    QCOMPARE(slider->value(), 20);
    QVERIFY(qFuzzyCompare(d.ScanStep(), 1.0));
    slider->setValue(1);
    d.btSpinStepBottomClick();  // at the minimum: nothing
    QCOMPARE(slider->value(), 1);
    QVERIFY(qFuzzyCompare(d.ScanStep(), 0.05));
}

void TestScanner::threshold_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<bool>("has");
    QTest::newRow("RadioTrack II sets a threshold") << int(mRadioTrackII) << true;
    QTest::newRow("Gemtek has none") << int(mGemtekRC) << false;
}

void TestScanner::threshold()
{
    QFETCH(int, model);
    QFETCH(bool, has);
    Rig r{tModel(model)};
    // The card's own threshold, 1, differs from the dialog's 2, so the last check can see it
    // restored.
    r.card->SetSignalStrenght(1);
    {
        r.open(2);
        auto *slider = r.find<QSlider>("SStrenght");
        auto *all = r.find<QCheckBox>("All");
        QCOMPARE(slider->isEnabled(), has);
        QCOMPARE(all->isEnabled(), has);
        // Without a card threshold the slider is disabled and shows 3 instead of the passed 2.
        QCOMPARE(slider->value(), has ? 2 : 3);
        QCOMPARE(r.find<QLabel>("lbWeak")->palette().color(QPalette::WindowText),
                 has ? QColor(Qt::black) : QColor(128, 128, 128));
        if (has) {
            slider->setValue(3);
            // Moving the slider sets the card's threshold at once.
            QCOMPARE(int(r.card->SignalStrenght()), 3);
            all->click();
            QVERIFY(!slider->isEnabled());
            all->click();
            QVERIFY(slider->isEnabled());
        }
        // Destroying the dialog here, inside the block, ends its life before the check below; the
        // slider and checkbox pointers are not used after this.
        r.dlg.reset();
    }
    // Closing gives the card its threshold back.
    QCOMPARE(int(r.card->SignalStrenght()), 1);
}

void TestScanner::okAndCancel_data()
{
    QTest::addColumn<bool>("ok");
    QTest::newRow("OK") << true;
    QTest::newRow("Cancel") << false;
}

void TestScanner::okAndCancel()
{
    QFETCH(bool, ok);
    Rig r(mGemtekRC, "88.0");
    StorePreset(r.table[1], QStringLiteral("One"), 101.3, bFM, false);
    const tPresetsP before = r.table;
    tdScanner &d = r.open();
    d.btScanClick();
    r.select(0);
    // Drops row 0 (88.0) onto preset 2 and then clears preset 1, changing two slots in the
    // dialog's copy.
    d.DropRow(2);
    d.iClearClick(1);
    if (ok)
        r.find<QPushButton>("btOk")->click();
    else
        r.find<QPushButton>("btCancel")->click();
    QCOMPARE(d.result(), ok ? int(QDialog::Accepted) : int(QDialog::Rejected));
    if (ok) {
        // OK copies the dialog's whole table back to the rig; Cancel leaves it as it was before
        // open().
        QVERIFY(r.table == d.Presets());
        QVERIFY(r.table[2].Stored);
        QVERIFY(!r.table[1].Stored);
    } else {
        QVERIFY(r.table == before);
    }
    // The drop made preset 2 current at once, on Cancel too.
    QCOMPARE(int(r.current), 2);
}

void TestScanner::looksWhole_data()
{
    QTest::addColumn<int>("edition");
    QTest::newRow("full") << int(Edition::Full);
    QTest::newRow("middle") << int(Edition::Middle);
    QTest::newRow("small") << int(Edition::Small);
}

void TestScanner::looksWhole()
{
    QFETCH(int, edition);
    // The edition is set before the rig and the dialog are built, so the layout is created under
    // it; it is set back to Full at the end for the tests that follow.
    setEdition(Edition(edition));
    Rig r(mRadioTrack, "88.0,95.5s,98.25,101.3s");
    StorePreset(r.table[3], QStringLiteral("Three"), 95.5, bFM, false);
    tdScanner &d = r.open();
    d.show();
    d.btScanClick();
    r.select(1);
    // Every child lies inside the client area and every text fits its control.
    const QRect client(QPoint(0, 0), d.size());
    for (QWidget *w : d.findChildren<QWidget *>()) {
        // Only visible direct children of the dialog are checked against the client rectangle;
        // grandchildren sit inside their own parents.
        if (w->isWindow() || !w->isVisible() || w->parentWidget() != &d)
            continue;
        QVERIFY2(client.contains(w->geometry()), qPrintable(w->objectName()));
    }
    for (QLabel *l : d.findChildren<QLabel *>())
        if (l->isVisible() && !l->text().isEmpty())
            QVERIFY2(l->fontMetrics().horizontalAdvance(l->text()) <= l->width(), qPrintable(l->text()));
    for (QPushButton *b : d.findChildren<QPushButton *>())
        QVERIFY2(b->fontMetrics().horizontalAdvance(b->text()) + 8 <= b->width(), qPrintable(b->text()));
    for (QGroupBox *g : d.findChildren<QGroupBox *>())
        QVERIFY2(g->fontMetrics().horizontalAdvance(g->title()) + 16 <= g->width(), qPrintable(g->title()));
    const QCheckBox *all = r.find<QCheckBox>("All");
    QVERIFY(all->sizeHint().width() <= all->width());
    // The picture is named by the edition's number, for example "scanner-0".
    saveShot(d, QStringLiteral("scanner-%1").arg(edition));
    setEdition(Edition::Full);
}

QTEST_MAIN(TestScanner)
#include "tst_Scanner.moc"
