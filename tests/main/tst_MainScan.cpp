// The scan of the main window on the emulated bus with a station list: the
// stepping scan of the ISA cards and the RadioTrack II's own seek, the stop
// request, remote commands between the steps, and the program's end during a
// scan. The pump hook stands in for the event loop between the steps, so a
// test acts at a step of its choosing.
#include <QtTest>

#include <cmath>
#include <functional>

#include "main/DdeTestKit.h"
#include "model/TextHelpers.h"
#include "model/TuningText.h"
#include "platform/RegionalSettings.h"
#include "radiocards/PortDrivers.h"
#include "ScopedEnv.h"

namespace {

bool near(double a, double b) { return std::abs(a - b) < 1e-6; }

// A window on a card of the model with the given stations, tuned to Start
// on FM, stepping by Step while scanning.
std::unique_ptr<Rig> scanRig(tModel Model, const char *Stations, double Start, double Step = 0.1)
{
    auto r = std::make_unique<Rig>(Model);
    r->bus.setStations(parseStations(Stations));
    r->w->Settings.FMStep = Step;
    r->w->StereoOn = true;
    r->w->TuneTo(bFM, false, Start);
    r->dialogs.window = r->w.get();
    return r;
}

QToolButton *button(const Rig &r, const char *Name) { return r.w->findChild<QToolButton *>(QLatin1String(Name)); }
QAction *item(const Rig &r, const char *Name) { return r.w->findChild<QAction *>(QLatin1String(Name)); }
QLabel *label(const Rig &r, const char *Name) { return r.w->findChild<QLabel *>(QLatin1String(Name)); }

// The panel after a scan: the scan buttons back, the stop button, the arrow
// and "Scan stop" gone, and the label showing what was found.
void checkIdlePanel(const Rig &r)
{
    QVERIFY(!r.w->Scanning);
    QVERIFY(!button(r, "btScanPrev")->isHidden());
    QVERIFY(!button(r, "btScanNext")->isHidden());
    QVERIFY(button(r, "btStopScan")->isHidden());
    QVERIFY(label(r, "icScan")->isHidden());
    QVERIFY(!label(r, "Tuned")->isHidden());
    QVERIFY(!item(r, "msScanStop")->isEnabled());
    QVERIFY(!item(r, "tsmScanStop")->isEnabled());
}

}  // namespace

class tst_MainScan : public QObject {
    Q_OBJECT
    std::unique_ptr<ScopedRegional> regional_;

private slots:
    void initTestCase() { regional_ = std::make_unique<ScopedRegional>(RegionalSettings::make('.', ':')); }
    void cleanupTestCase() { regional_.reset(); }

    void seekFindsTheNeighbours_data();
    void seekFindsTheNeighbours();
    void stationsFromTheEnvironment();
    void panelWhileScanning();
    void scanAtTheEdgeOrOnAMDoesNothing();
    void keysScanAndStop();
    void stopRequestEndsBeforeTheNextStep();
    void inactiveCardScansUntilStopped();
    void remoteCommandsRunBetweenSteps();
    void secondScanRequestIsIgnored();
    void scanPokeAnswersWhenTheScanEnds();
    void offDuringAScanEndsTheProgram_data();
    void offDuringAScanEndsTheProgram();
    void exitDuringAScanEndsIt();
    void hardwareSeek_data();
    void hardwareSeek();
    void hardwareSeekWithoutAPortIsBounded();
    void hardwareSeekHidesTheStopButton();
};

void tst_MainScan::seekFindsTheNeighbours_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<double>("start");
    QTest::addColumn<bool>("up");
    QTest::addColumn<double>("found");
    QTest::addColumn<QString>("tuned");
    for (tModel m : {mRadioTrack, mAztech, mGemtekRC}) {
        const QByteArray name = DevCapsCatalogue()[m].Name.toUtf8();
        const bool reports = DevCapsCatalogue()[m].ReportsStereo;
        QTest::newRow((name + " up to the next").constData()) << int(m) << 90.0 << true << 95.5
                                                               << (reports ? "Stereo" : "Tuned");
        QTest::newRow((name + " up past the current").constData()) << int(m) << 95.5 << true << 101.3
                                                                    << (reports ? "Mono" : "Tuned");
        QTest::newRow((name + " down past the current").constData()) << int(m) << 95.5 << false << 88.1
                                                                      << (reports ? "Mono" : "Tuned");
        // Nothing further: the band's edge, with nothing found.
        QTest::newRow((name + " up to the edge").constData()) << int(m) << 101.3 << true << 108.0 << "?????";
        QTest::newRow((name + " down to the edge").constData()) << int(m) << 88.1 << false << 87.0 << "?????";
    }
}

void tst_MainScan::seekFindsTheNeighbours()
{
    QFETCH(int, model);
    QFETCH(double, start);
    QFETCH(bool, up);
    QFETCH(double, found);
    QFETCH(QString, tuned);
    auto r = scanRig(tModel(model), "88.1,95.5s,101.3", start);
    r->conv().item(QStringLiteral("Scan"))->setText(QStringLiteral("-"));
    int steps = 0;
    r->w->SetScanPump([&] {
        ++steps;
        QVERIFY(r->w->Scanning);
    });
    if (up)
        r->w->Actions_ScanNext();
    else
        r->w->Actions_ScanPrev();
    QVERIFY2(near(r->card->Frequency(), found), qPrintable(QString::number(r->card->Frequency())));
    QCOMPARE(label(*r, "Tuned")->text(), tuned);
    QCOMPARE(r->item(QStringLiteral("Scan")), up ? QStringLiteral("RIGHT") : QStringLiteral("LEFT"));
    QCOMPARE(r->item(QStringLiteral("Frequency")), TrimZeros(FrequencyKey(found)));
    // One step of the FM step each, no extra pass.
    QCOMPARE(steps, int(std::lround(std::abs(found - start) / 0.1)));
    checkIdlePanel(*r);
    // At the edge the scan towards it is offered no more.
    const bool atMin = near(found, 87.0), atMax = near(found, 108.0);
    QCOMPARE(button(*r, "btScanPrev")->isEnabled(), !atMin);
    QCOMPARE(item(*r, "msScanLeft")->isEnabled(), !atMin);
    QCOMPARE(item(*r, "tsmScanLeft")->isEnabled(), !atMin);
    QCOMPARE(button(*r, "btScanNext")->isEnabled(), !atMax);
    QCOMPARE(item(*r, "msScanRight")->isEnabled(), !atMax);
}

// The list the program's emulated bus reads from KELVANO_STATIONS.
void tst_MainScan::stationsFromTheEnvironment()
{
    ScopedEnv env("KELVANO_STATIONS", "92.4,99.9s");
    auto r = scanRig(mRadioTrack, "", 95.0);
    r->bus.setStations(stationsFromEnvironment());
    r->w->SetScanPump([] {});
    r->w->Actions_ScanNext();
    QVERIFY(near(r->card->Frequency(), 99.9));
    r->w->Actions_ScanPrev();
    QVERIFY(near(r->card->Frequency(), 92.4));
}

void tst_MainScan::panelWhileScanning()
{
    auto r = scanRig(mRadioTrack, "99.0", 98.0);
    r->storeFM(7, 98.5);
    QSlider *slider = r->w->findChild<QSlider *>(QStringLiteral("sFrequency"));
    QStringList presetsSeen;
    r->w->SetScanPump([&] {
        QVERIFY(r->w->Scanning);
        QVERIFY(button(*r, "btScanPrev")->isHidden());
        QVERIFY(button(*r, "btScanNext")->isHidden());
        QVERIFY(!button(*r, "btStopScan")->isHidden());
        QCOMPARE(button(*r, "btStopScan")->geometry(), button(*r, "btScanPrev")->geometry());
        QVERIFY(!label(*r, "icScan")->isHidden());
        QVERIFY(label(*r, "Tuned")->isHidden());
        QVERIFY(item(*r, "msScanStop")->isEnabled());
        QVERIFY(item(*r, "tsmScanStop")->isEnabled());
        for (const char *name : {"msScanLeft", "msScanRight", "tsmScanLeft", "tsmScanRight"})
            QVERIFY2(!item(*r, name)->isEnabled(), name);
        QVERIFY(slider->signalsBlocked());
        presetsSeen << r->item(QStringLiteral("Preset"));
        // Panel handlers do nothing meanwhile.
        r->w->Actions_TuneNext();
        r->w->btRadioClick(7);
    });
    r->w->Actions_ScanNext();
    QVERIFY(near(r->card->Frequency(), 99.0));
    // Passing the stored preset's frequency selected it for that step.
    QVERIFY(presetsSeen.contains(QStringLiteral("7")));
    QVERIFY(!slider->signalsBlocked());
    checkIdlePanel(*r);
    // The scan menu items sit after "Scan right" in both menus.
    for (const char *menu : {"mmActions", "tmActions"}) {
        QStringList names;
        for (QAction *a : r->w->findChild<QMenu *>(QLatin1String(menu))->actions())
            names << a->objectName();
        const int right = std::max(names.indexOf(QStringLiteral("msScanRight")), names.indexOf(QStringLiteral("tsmScanRight")));
        QVERIFY(right >= 0);
        QVERIFY(names.value(right + 1).endsWith(QLatin1String("ScanStop")));
        QCOMPARE(r->w->findChild<QAction *>(names.value(right + 1))->text(), QStringLiteral("Scan stop"));
    }
}

void tst_MainScan::scanAtTheEdgeOrOnAMDoesNothing()
{
    auto r = scanRig(mRadioTrack, "95.5", 87.0);
    r->conv().item(QStringLiteral("Scan"))->setText(QStringLiteral("-"));
    int steps = 0;
    r->w->SetScanPump([&] { ++steps; });
    r->w->Actions_ScanPrev();
    QCOMPARE(steps, 0);
    QVERIFY(near(r->card->Frequency(), 87.0));
    QCOMPARE(r->item(QStringLiteral("Scan")), QStringLiteral("-"));
    QVERIFY(!button(*r, "btScanPrev")->isEnabled());
    QVERIFY(!item(*r, "msScanLeft")->isEnabled());
    QVERIFY(item(*r, "msScanRight")->isEnabled());

    // On AM (a serial radio with AM): nothing happens and nothing is published.
    MainRig am(mRadioMan, false, 7);
    QVERIFY2(am.pty->ok(), qPrintable(am.pty->error()));
    am.open();
    am.w->TuneTo(bAM, false, 1.026);
    am.dde.ClearLog();
    steps = 0;
    am.w->SetScanPump([&] { ++steps; });
    am.w->Actions_ScanNext();
    am.w->Actions_ScanPrev();
    QCOMPARE(steps, 0);
    QVERIFY(am.dde.Log().isEmpty());
    QVERIFY(near(am.card->Frequency(), 1.026));
}

void tst_MainScan::keysScanAndStop()
{
    auto r = scanRig(mRadioTrack, "", 95.0);
    r->w->show();
    r->w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(r->w.get()));
    int steps = 0;
    r->w->SetScanPump([&] {
        if (++steps == 2)
            QTest::keyClick(r->w.get(), Qt::Key_Clear);
    });
    QTest::keyClick(r->w.get(), Qt::Key_Delete, Qt::AltModifier);
    QCOMPARE(steps, 2);
    QVERIFY(near(r->card->Frequency(), 95.1));
    steps = 0;
    QTest::keyClick(r->w.get(), Qt::Key_Insert, Qt::AltModifier);
    QCOMPARE(steps, 2);
    QVERIFY(near(r->card->Frequency(), 95.0));
}

void tst_MainScan::stopRequestEndsBeforeTheNextStep()
{
    for (bool viaMenu : {false, true}) {
        auto r = scanRig(mRadioTrack, "", 90.0);
        int steps = 0;
        r->w->SetScanPump([&] {
            if (++steps == 3) {
                if (viaMenu)
                    item(*r, "msScanStop")->trigger();
                else
                    button(*r, "btStopScan")->click();
            }
        });
        r->w->Actions_ScanNext();
        QCOMPARE(steps, 3);
        // Two steps were made; the third was stopped before it tuned.
        QVERIFY(near(r->card->Frequency(), 90.2));
        QCOMPARE(label(*r, "Tuned")->text(), QStringLiteral("?????"));
        QCOMPARE(r->item(QStringLiteral("Scan")), QStringLiteral("RIGHT"));
        checkIdlePanel(*r);
        // The next scan starts afresh.
        r->w->SetScanPump([] {});
        r->bus.setStations(parseStations("91.0"));
        r->w->Actions_ScanNext();
        QVERIFY(near(r->card->Frequency(), 91.0));
    }
}

// A card that does not tune never reaches the band's edge: the scan runs
// until it is stopped.
void tst_MainScan::inactiveCardScansUntilStopped()
{
    auto r = scanRig(mRadioTrack, "95.5", 90.0);
    r->card->Close();
    QVERIFY(!r->card->Active());
    int steps = 0;
    r->w->SetScanPump([&] {
        if (++steps == 500)
            r->w->Actions_StopScan();
    });
    r->w->Actions_ScanNext();
    QCOMPARE(steps, 500);
    QVERIFY(!r->w->Scanning);
}

void tst_MainScan::remoteCommandsRunBetweenSteps()
{
    auto r = scanRig(mRadioTrack, "91.0,103.0", 95.0);
    r->storeFM(5, 102.0);
    int steps = 0;
    r->w->SetScanPump([&] {
        ++steps;
        if (steps == 2) {
            // A remote tune moves where the next step starts from.
            r->poke(QStringLiteral("Frequency"), QStringLiteral("fm100"));
            QCOMPARE(r->item(QStringLiteral("Frequency")), QStringLiteral("100"));
            r->conv().execute(QStringLiteral("VOLUME:75\nMUTE:ON"));
            QCOMPARE(r->item(QStringLiteral("Mute")), QStringLiteral("ON"));
            QCOMPARE(r->item(QStringLiteral("Volume")), QStringLiteral("75"));
            QVERIFY(r->w->Scanning);
        }
    });
    r->w->Actions_ScanNext();
    // 95.0 -> 95.1, then from 100.0 up: 103.0, passing preset 5 on the way.
    QVERIFY(near(r->card->Frequency(), 103.0));
    QCOMPARE(steps, 1 + 30);
    QVERIFY(r->w->MuteOn);
}

void tst_MainScan::secondScanRequestIsIgnored()
{
    auto r = scanRig(mRadioTrack, "92.0,98.0", 95.0);
    int steps = 0;
    r->w->SetScanPump([&] {
        if (++steps != 2)
            return;
        // Every road to a second scan: poke, macro, menu, button, keys.
        r->poke(QStringLiteral("Scan"), QStringLiteral("LEFT"));
        QCOMPARE(r->item(QStringLiteral("Scan")), QStringLiteral("LEFT"));  // only the echo
        r->conv().execute(QStringLiteral("SCAN:LEFT"));
        item(*r, "msScanLeft")->trigger();
        r->w->Actions_ScanPrev();
        QTest::keyClick(r->w.get(), Qt::Key_Insert, Qt::AltModifier);
        QVERIFY(r->w->Scanning);
        QVERIFY(!button(*r, "btStopScan")->isHidden());
    });
    r->w->Actions_ScanNext();
    QVERIFY(near(r->card->Frequency(), 98.0));
    QCOMPARE(steps, 30);
    QCOMPARE(r->item(QStringLiteral("Scan")), QStringLiteral("RIGHT"));
    checkIdlePanel(*r);
}

// The poke of Scan returns when the scan has ended; pokes that arrive
// meanwhile run inside it.
void tst_MainScan::scanPokeAnswersWhenTheScanEnds()
{
    auto r = scanRig(mRadioTrack, "96.0", 97.0);
    int pumps = 0;
    r->w->SetScanPump([&] {
        ++pumps;
        const QString percent = QString::number(25 * (pumps % 4 + 1));
        r->poke(QStringLiteral("Volume"), percent);
        QCOMPARE(r->item(QStringLiteral("Volume")), percent);
    });
    // Empty means left.
    r->poke(QStringLiteral("Scan"), QString());
    QCOMPARE(pumps, 10);
    QVERIFY(near(r->card->Frequency(), 96.0));
    QCOMPARE(r->item(QStringLiteral("Scan")), QStringLiteral("LEFT"));
    QVERIFY(!r->w->Scanning);
    // A word that is neither left nor right: the error, and no scan.
    r->w->Settings.DDEWarnings = true;
    r->w->SetScanPump([] { QFAIL("no scan expected"); });
    r->poke(QStringLiteral("Scan"), QStringLiteral("UP"));
    QCOMPARE(r->prompt.shown.size(), 1);
    QVERIFY(near(r->card->Frequency(), 96.0));
}

void tst_MainScan::offDuringAScanEndsTheProgram_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("off");
    QTest::newRow("button, Off poke") << "button" << "poke";
    QTest::newRow("button, OFF MUTE macro") << "button" << "macro";
    QTest::newRow("Scan poke, Off poke") << "poke" << "poke";
    QTest::newRow("SCAN macro, OFF MUTE macro") << "macro" << "macro";
}

void tst_MainScan::offDuringAScanEndsTheProgram()
{
    QFETCH(QString, start);
    QFETCH(QString, off);
    auto r = scanRig(mRadioTrack, "", 90.0);
    int steps = 0;
    r->w->SetScanPump([&] {
        if (++steps == 2) {
            if (off == QLatin1String("poke"))
                r->poke(QStringLiteral("Off"), QString());
            else
                r->conv().execute(QStringLiteral("OFF:MUTE"));
        }
        // Let the program end come through, as the event loop would.
        QCoreApplication::processEvents();
        QVERIFY(steps < 50);
    });
    if (start == QLatin1String("button"))
        button(*r, "btScanNext")->click();
    else if (start == QLatin1String("poke"))
        r->poke(QStringLiteral("Scan"), QStringLiteral("RIGHT"));
    else
        r->conv().execute(QStringLiteral("SCAN:RIGHT"));
    QCOMPARE(steps, 2);
    QVERIFY(!r->w->Scanning);
    QTRY_COMPARE(r->w->terminations, 1);
    QVERIFY(r->w->quitting());
    // No scan starts any more.
    r->w->Actions_ScanNext();
    QCOMPARE(steps, 2);
}

void tst_MainScan::exitDuringAScanEndsIt()
{
    auto r = scanRig(mRadioTrack, "", 90.0);
    r->w->Settings.ShutDown = 0;
    int steps = 0;
    r->w->SetScanPump([&] {
        if (++steps == 3)
            r->w->File_Exit();
    });
    r->w->Actions_ScanNext();
    QCOMPARE(steps, 3);
    QCOMPARE(r->w->terminations, 1);
    QVERIFY(!r->w->Scanning);
}

void tst_MainScan::hardwareSeek_data()
{
    QTest::addColumn<QString>("stations");
    QTest::addColumn<double>("start");
    QTest::addColumn<bool>("up");
    QTest::addColumn<double>("found");
    QTest::addColumn<QString>("tuned");
    QTest::newRow("up") << "88.1s,95.5,101.3s" << 90.0 << true << 95.5 << "Tuned";
    QTest::newRow("up from a station") << "88.1s,95.5,101.3s" << 95.5 << true << 101.3 << "Tuned";
    QTest::newRow("down from a station") << "88.1s,95.5,101.3s" << 95.5 << false << 88.1 << "Tuned";
    QTest::newRow("down to the neighbour code") << "90.0875,95.5" << 90.1 << false << 90.0875 << "Tuned";
    QTest::newRow("up to the neighbour code") << "90.1125,95.5" << 90.1 << true << 90.1125 << "Tuned";
    // Below FMMin: the card found one only in Japanese FM; back to the start.
    QTest::newRow("down below the band") << "80.0,101.3" << 88.0 << false << 88.0 << "?????";
    // Nothing at all: the card runs off the band; back to the start.
    QTest::newRow("nothing down") << "" << 95.0 << false << 95.0 << "?????";
    QTest::newRow("nothing up") << "" << 95.0 << true << 95.0 << "?????";
    // Only wrapping finds one: tried again step by step up to the band's
    // edge, where the search ends with nothing found.
    QTest::newRow("wraps up") << "88.1" << 107.5 << true << 108.0 << "?????";
    QTest::newRow("wraps down") << "107.0" << 87.5 << false << 87.0 << "?????";
}

void tst_MainScan::hardwareSeek()
{
    QFETCH(QString, stations);
    QFETCH(double, start);
    QFETCH(bool, up);
    QFETCH(double, found);
    QFETCH(QString, tuned);
    auto r = scanRig(mRadioTrackII, stations.toLatin1().constData(), start);
    r->w->StereoOn = true;
    r->w->Settings.CheckIfTunedST = 2;
    auto *emu = dynamic_cast<RadioTrackIIEmulator *>(r->bus.cardAt(defaultPortOf(mRadioTrackII)));
    QVERIFY(emu);
    const int seeksBefore = emu->seeks();
    const int64_t t0 = r->clock.nowMs();
    int pumps = 0;
    r->w->SetScanPump([&] { ++pumps; });
    if (up)
        r->w->Actions_ScanNext();
    else
        r->w->Actions_ScanPrev();
    QVERIFY2(near(r->card->Frequency(), found), qPrintable(QString::number(r->card->Frequency(), 'f', 4)));
    QCOMPARE(label(*r, "Tuned")->text(), tuned);
    QCOMPARE(r->item(QStringLiteral("Scan")), up ? QStringLiteral("RIGHT") : QStringLiteral("LEFT"));
    QCOMPARE(emu->protocolErrors(), 0);
    QVERIFY(emu->seeks() > seeksBefore);
    // The threshold and stereo flags went into the seek word.
    QCOMPARE((emu->lastSeekWord() >> 16) & 3, 2u);
    QCOMPARE(emu->lastSeekWord() & (1u << 22), 0u);
    QCOMPARE(bool(emu->lastSeekWord() & (1u << 23)), up);
    // The card answered: no waiting for a time-out.
    QVERIFY(r->clock.nowMs() - t0 < tdMain::kHardwareSeekTimeoutMs);
    checkIdlePanel(*r);
    QVERIFY(pumps >= 1);
}

// Port 0: the card's ready bit never comes. The wait ends on the clock and
// the scan ends as one that found nothing.
void tst_MainScan::hardwareSeekWithoutAPortIsBounded()
{
    auto r = scanRig(mRadioTrackII, "95.5", 90.0);
    r->card->Close();
    r->card->SetPort(0);
    r->card->Open();
    r->w->TuneTo(bFM, false, 90.0);
    const int64_t t0 = r->clock.nowMs();
    r->w->SetScanPump([] {});
    r->w->Actions_ScanNext();
    const int64_t waited = r->clock.nowMs() - t0;
    QVERIFY(waited >= tdMain::kHardwareSeekTimeoutMs);
    QVERIFY(waited < tdMain::kHardwareSeekTimeoutMs + 1000);
    QVERIFY(near(r->card->Frequency(), 90.0));
    QCOMPARE(label(*r, "Tuned")->text(), QStringLiteral("?????"));
    QCOMPARE(r->item(QStringLiteral("Scan")), QStringLiteral("RIGHT"));
    checkIdlePanel(*r);
}

void tst_MainScan::hardwareSeekHidesTheStopButton()
{
    auto r = scanRig(mRadioTrackII, "95.5", 90.0);
    int pumps = 0;
    r->w->SetScanPump([&] {
        ++pumps;
        QVERIFY(r->w->Scanning);
        QVERIFY(button(*r, "btStopScan")->isHidden());
        QVERIFY(!button(*r, "btScanPrev")->isHidden());
        QVERIFY(!button(*r, "btScanNext")->isHidden());
        QVERIFY(!button(*r, "btScanPrev")->isEnabled());
        QVERIFY(!button(*r, "btScanNext")->isEnabled());
    });
    r->w->Actions_ScanNext();
    QCOMPARE(pumps, 1);
    QVERIFY(near(r->card->Frequency(), 95.5));
}

QTEST_MAIN(tst_MainScan)
#include "tst_MainScan.moc"
