// The station tools opened from the main window (organizer, presets editor,
// scanner, presets list) with stand-ins for their dialogs, and presets files
// loaded from the File menu, on the emulated card.
#include <QApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QTimer>
#include <QTemporaryDir>

#include "MainWindowTestKit.h"
#include "StationTestKit.h"

#include "dialogs/Beep.h"
#include "model/KeyboardCommands.h"
#include "model/PresetsFile.h"
#include "model/TuningText.h"
#include "platform/DdeServer.h"
#include "platform/Edition.h"
#include "platform/RegionalSettings.h"

Q_DECLARE_METATYPE(StationTool)

namespace {

bool near(double a, double b) { return std::abs(a - b) < 1e-6; }

struct BeepCounter {
    int beeps = 0;
    BeepCounter() { setBeeper([this] { ++beeps; }); }
    ~BeepCounter() { resetBeeper(); }
};

// A window whose program end only counts (the test's event loops go on).
class QuitCountingMain : public tdMain {
public:
    using tdMain::tdMain;
    int terminations = 0;

protected:
    void TerminateApplication() override { ++terminations; }
};

// A window on a RadioTrack whose station tools are the test's, with presets
// 5 (98.25 MHz) and 12 (100.0 MHz) stored, tuned to 95.0 MHz (no preset).
struct StationRig : MainRig {
    FakeStationDialogs tools;
    QTemporaryDir dir;
    QString chosenFile;   // the open dialog's answer
    int fileQuestions = 0;

    explicit StationRig(tModel model = mRadioTrack, int comPort = 0) : MainRig(model, false, comPort)
    {
        stationDialogs = &tools;
        makeWindow = [](const MainServices &s) { return std::make_unique<QuitCountingMain>(s); };
        open();
        // Audible on the card's own volume, so that it takes a mute.
        card->SetVolumeLine(-1);
        card->SetVolume(128);
        storeFM(5, 98.25, QStringLiteral("Five"));
        storeFM(12, 100.0, QStringLiteral("Twelve"));
        w->RebuildPresetMenus();
        w->ShowPresetRow(1);
        w->TuneTo(bFM, false, 95.0);
        w->SetKvpOpenDialog([this](QWidget *) {
            ++fileQuestions;
            return chosenFile;
        });
        dde.ClearLog();
    }
    void clearTable()
    {
        for (int n = 1; n <= kPresetCount; ++n)
            ::ClearPreset(w->PresetTable[n]);
        w->SetCurrentPreset(0);
        w->RebuildPresetMenus();
    }
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
        return path;
    }
    // The Frequency item's texts written since the log was cleared.
    QStringList frequencyWrites() const
    {
        QStringList out;
        for (const QString &e : dde.Log())
            if (e.startsWith(QLatin1String("Frequency=")))
                out << e.mid(10);
        return out;
    }
    QStringList presetItems() const { return menuNames("msPresets"); }
};

// A presets file line as the writer writes it.
QByteArray line(int n, double f, tBand band, const QString &name, bool stereo = false)
{
    tPreset p;
    ::StorePreset(p, name, f, band, stereo);
    return PresetLine(n, p).toUtf8() + "\r\n";
}

}  // namespace

class TestMainStations : public QObject {
    Q_OBJECT

private slots:
    void init() { resetRegional(); }
    void cleanup() { resetRegional(); }

    // The window is busy, on its short tray menu, hidden as configured, with
    // the alarm and the sleep held, while any tool is open; on OK, Cancel or
    // a failure everything comes back.
    void toolsHoldTheWindowWhileOpen_data()
    {
        QTest::addColumn<StationTool>("tool");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("hideMainForm");
        QTest::addColumn<bool>("hiddenBefore");
        QTest::addColumn<bool>("fails");
        const std::pair<StationTool, const char *> tools[] = {{StationTool::Organizer, "organizer"},
                                                              {StationTool::Editor, "editor"},
                                                              {StationTool::Scanner, "scanner"},
                                                              {StationTool::List, "list"}};
        for (const auto &[tool, name] : tools) {
            QTest::addRow("%s OK", name) << tool << true << false << false << false;
            QTest::addRow("%s Cancel", name) << tool << false << false << false << false;
            QTest::addRow("%s hides the window", name) << tool << true << true << false << false;
            QTest::addRow("%s already hidden", name) << tool << false << true << true << false;
            QTest::addRow("%s fails", name) << tool << true << true << false << true;
        }
    }
    void toolsHoldTheWindowWhileOpen()
    {
        QFETCH(StationTool, tool);
        QFETCH(bool, ok);
        QFETCH(bool, hideMainForm);
        QFETCH(bool, hiddenBefore);
        QFETCH(bool, fails);
        StationRig rig;
        tdMain &w = *rig.w;
        w.Settings.HideMainForm = hideMainForm;
        if (hiddenBefore)
            w.HideMainWindow();
        w.AlarmOn = true;
        w.SleepOn = true;
        w.StartSleepTimer(20 * 60000);
        w.SetSleepMinutes(20);
        rig.tools.ok = ok;
        rig.tools.throwInside = fails;
        bool thrown = false;
        try {
            openTool(w, tool);
        } catch (const std::runtime_error &) {
            thrown = true;
        }
        QCOMPARE(thrown, fails);
        QCOMPARE(rig.tools.seen.size(), 1);
        const FakeStationDialogs::Seen &s = rig.tools.seen[0];
        QCOMPARE(s.Tool, tool);
        QVERIFY(s.Busy);
        QCOMPARE(s.Tray, TrayPopup::Alt);
        QCOMPARE(s.Hidden, hideMainForm || hiddenBefore);
        QVERIFY(!s.AlarmOn);
        QVERIFY(!s.SleepOn);
        QVERIFY(!s.SleepTimer);
        // Afterwards.
        QVERIFY(!w.Busy);
        QCOMPARE(w.GetTrayPopupMenu(), TrayPopup::Normal);
        QCOMPARE(w.FormHidden, hiddenBefore);
        QVERIFY(w.AlarmOn);
        QVERIFY(w.SleepOn);
        QVERIFY(w.SleepTimerRunning());
    }

    // The sleep timer keeps the time it had left when the tool opened: the
    // dialog's time is not counted.
    void sleepKeepsItsTimeLeftAfterATool()
    {
        StationRig rig;
        tdMain &w = *rig.w;
        w.SetSleepMinutes(1);
        w.StartSleepTimer(60000);
        w.SleepOn = true;
        rig.clock.advance(50000);
        rig.tools.whileOpen = [&](tdMain &) {
            rig.clock.advance(30000);  // past the first end: nothing fires
            w.TSleepTimer();
        };
        w.Stations_Organize();
        QVERIFY(w.SleepOn);
        QVERIFY(!w.MuteOn);
        // Ten seconds were left; tuning back after the tool takes the card a
        // moment of its own.
        const int left = w.SleepTimeLeft();
        QVERIFY2(left > 9000 && left <= 10000, qPrintable(QString::number(left)));
        rig.clock.advance(left - 1);
        w.TSleepTimer();
        QVERIFY(w.SleepOn);
        QVERIFY(!w.MuteOn);
        rig.clock.advance(1);
        w.TSleepTimer();
        QVERIFY(!w.SleepOn);
        QVERIFY(w.MuteOn);
    }

    // With the alarm armed for 07:00, the organizer is open from 06:59 to
    // 07:02 while the clock ticks: nothing rings meanwhile, the alarm is
    // armed again afterwards and waits for tomorrow.
    void alarmDoesNotRingDuringATool()
    {
        StationRig rig;
        tdMain &w = *rig.w;
        const QDate day(2026, 3, 28);
        QDateTime now(day, QTime(6, 59));
        w.SetLocalNow([&] { return now; });
        w.Settings.AlarmHour = 7;
        w.Settings.AlarmMinute = 0;
        w.Settings.AlarmPreset = 12;
        w.AlarmOn = true;
        w.ClockTimer();
        rig.tools.whileOpen = [&](tdMain &) {
            for (int s = 0; s < 180; ++s) {
                now = now.addSecs(1);
                rig.clock.advance(1000);
                w.ClockTimer();
            }
        };
        w.Stations_Organize();
        QVERIFY(w.AlarmOn);
        // The radio did not go to the alarm's preset 12 (100.0 MHz).
        QVERIFY(!rig.frequencyWrites().contains(QStringLiteral("100")));
        for (int s = 0; s < 120; ++s) {
            now = now.addSecs(1);
            w.ClockTimer();
        }
        QVERIFY(w.AlarmOn);
        QVERIFY(!near(rig.card->Frequency(), 100.0));
        // At 07:00 tomorrow it rings.
        now = QDateTime(day.addDays(1), QTime(7, 0));
        w.ClockTimer();
        QVERIFY(!w.AlarmOn);
        QVERIFY(near(rig.card->Frequency(), 100.0));
    }

    // The editor and the list open only on a table with a stored preset.
    void emptyTableOpensNothing_data()
    {
        QTest::addColumn<StationTool>("tool");
        QTest::newRow("editor") << StationTool::Editor;
        QTest::newRow("list") << StationTool::List;
    }
    void emptyTableOpensNothing()
    {
        QFETCH(StationTool, tool);
        StationRig rig;
        rig.clearTable();
        rig.dde.ClearLog();
        rig.w->AlarmOn = true;
        openTool(*rig.w, tool);
        QVERIFY(rig.tools.seen.isEmpty());
        QVERIFY(!rig.w->Busy);
        QVERIFY(rig.w->AlarmOn);
        QVERIFY(rig.dde.Log().isEmpty());
        QVERIFY(near(rig.card->Frequency(), 95.0));
    }

    // While a scan of the panel runs, only the scanner opens; on AM the
    // scanner does not.
    void whichToolsOpen_data()
    {
        QTest::addColumn<StationTool>("tool");
        QTest::addColumn<bool>("scanning");
        QTest::addColumn<bool>("onAM");
        QTest::addColumn<bool>("opens");
        QTest::newRow("organizer scanning") << StationTool::Organizer << true << false << false;
        QTest::newRow("editor scanning") << StationTool::Editor << true << false << false;
        QTest::newRow("list scanning") << StationTool::List << true << false << false;
        QTest::newRow("scanner scanning") << StationTool::Scanner << true << false << true;
        QTest::newRow("scanner on AM") << StationTool::Scanner << false << true << false;
        QTest::newRow("organizer on AM") << StationTool::Organizer << false << true << true;
        QTest::newRow("list on AM") << StationTool::List << false << true << true;
    }
    void whichToolsOpen()
    {
        QFETCH(StationTool, tool);
        QFETCH(bool, scanning);
        QFETCH(bool, onAM);
        QFETCH(bool, opens);
        StationRig rig(mRadioMan, 7);  // a serial radio with AM
        if (onAM)
            rig.w->TuneTo(bAM, false, 0.999);
        QCOMPARE(rig.card->Band(), onAM ? bAM : bFM);
        rig.w->Scanning = scanning;
        openTool(*rig.w, tool);
        QCOMPARE(rig.tools.calls(tool), opens ? 1 : 0);
        QVERIFY(!rig.w->Busy);
    }

    // After the organizer and the scanner the card goes back to the station
    // it had; a station that is not a preset then gives way to the lower end
    // of the band. OK and Cancel alike.
    void organizerAndScannerReturnToTheStation_data()
    {
        QTest::addColumn<StationTool>("tool");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("listening");
        QTest::addColumn<bool>("isPreset");
        QTest::addColumn<double>("end");
        QTest::addColumn<int>("current");
        QTest::newRow("organizer, not a preset") << StationTool::Organizer << true << 98.25 << false << 87.0 << 0;
        QTest::newRow("organizer Cancel, not a preset") << StationTool::Organizer << false << 98.25 << false << 87.0 << 0;
        QTest::newRow("organizer, a preset") << StationTool::Organizer << true << 98.25 << true << 98.25 << 5;
        QTest::newRow("scanner, not a preset") << StationTool::Scanner << true << 98.25 << false << 87.0 << 0;
        QTest::newRow("scanner Cancel, a preset") << StationTool::Scanner << false << 100.0 << true << 100.0 << 12;
    }
    void organizerAndScannerReturnToTheStation()
    {
        QFETCH(StationTool, tool);
        QFETCH(bool, ok);
        QFETCH(double, listening);
        QFETCH(bool, isPreset);
        QFETCH(double, end);
        QFETCH(int, current);
        StationRig rig;
        if (!isPreset)
            ::ClearPreset(rig.w->PresetTable[5]);
        rig.w->TuneTo(bFM, false, listening);
        rig.tools.ok = ok;
        // The tools play other stations while they are open.
        rig.tools.whileOpen = [&](tdMain &) { rig.card->Tune(false, bFM, 104.0); };
        rig.dde.ClearLog();
        openTool(*rig.w, tool);
        // Back to the station first, then where the current preset says.
        const QStringList writes = rig.frequencyWrites();
        QVERIFY(writes.size() >= 2);
        QCOMPARE(writes.first(), DdeFrequencyText(bFM, listening));
        QCOMPARE(writes.last(), DdeFrequencyText(bFM, end));
        QVERIFY(near(rig.card->Frequency(), end));
        QCOMPARE(int(rig.emulator->frequencyHz()), int(std::lround(end * 1e6)));
        QCOMPARE(int(rig.w->Settings.CurrentPreset), current);
        QVERIFY(!rig.w->Busy);
    }

    // A tool whose OK changed the table: the buttons of the row shown take
    // the new presets at once (colour, caption and hint), not only when the
    // row changes.
    void buttonsFollowAChangedTable_data()
    {
        QTest::addColumn<StationTool>("tool");
        QTest::newRow("organizer") << StationTool::Organizer;
        QTest::newRow("editor") << StationTool::Editor;
        QTest::newRow("scanner") << StationTool::Scanner;
    }
    void buttonsFollowAChangedTable()
    {
        QFETCH(StationTool, tool);
        StationRig rig;
        const QColor stored = rig.button(5)->LedColor();
        const QColor empty = rig.button(3)->LedColor();
        QVERIFY(stored != empty);
        rig.tools.whileOpen = [](tdMain &win) {
            ::StorePreset(win.PresetTable[3], QStringLiteral("Three"), 101.5, bFM, false);
            ::ClearPreset(win.PresetTable[5]);
        };
        openTool(*rig.w, tool);
        QCOMPARE(int(rig.w->PresetRow), 1);
        QCOMPARE(rig.button(3)->toolTip(), QStringLiteral("Three (101.5 MHz)"));
        QCOMPARE(rig.button(3)->LedColor(), stored);
        QCOMPARE(rig.button(5)->toolTip(), QString());
        QCOMPARE(rig.button(5)->LedColor(), empty);
    }

    // The editor on OK has replaced the table, the current preset and the
    // file name: the menus, the buttons and the tuning follow. On Cancel
    // the refreshes run all the same.
    void editorResultIsSettled()
    {
        StationRig rig;
        tdMain &w = *rig.w;
        rig.tools.whileOpen = [&](tdMain &win) {
            // As the editor's OK does.
            for (int n = 1; n <= kPresetCount; ++n)
                ::ClearPreset(win.PresetTable[n]);
            ::StorePreset(win.PresetTable[3], QStringLiteral("Three"), 101.5, bFM, false);
            ::StorePreset(win.PresetTable[27], QStringLiteral("TwentySeven"), 98.25, bFM, true);
            win.Settings.CurrentPreset = 27;
            win.PresetsFileName = QStringLiteral("/tmp/edited.kvp");
            // Listening to an entry left the card elsewhere, muted.
            rig.card->Tune(false, bFM, 90.0);
            rig.card->Mute();
        };
        w.Stations_EditPresets();
        QCOMPARE(rig.presetItems(), (QStringList{"m03", "m27"}));
        QCOMPARE(int(w.Settings.CurrentPreset), 27);
        QCOMPARE(int(w.PresetRow), 3);
        QVERIFY(near(rig.card->Frequency(), 98.25));
        QVERIFY(!rig.card->Muted());
        QCOMPARE(rig.item("Preset"), QStringLiteral("27"));
        QVERIFY(rig.item("PresetsList").contains(QStringLiteral("TwentySeven")));
        QCOMPARE(rig.button(7)->toolTip(), QStringLiteral("TwentySeven (98.25 MHz)"));
        QCOMPARE(rig.button(1)->LedCaption(), QStringLiteral("21"));
        QCOMPARE(w.PresetsFileName, QStringLiteral("/tmp/edited.kvp"));

        // Cancel: the table is as it was, the card played elsewhere; the
        // window tunes its current preset again and unmutes.
        rig.tools.ok = false;
        rig.tools.whileOpen = [&](tdMain &) {
            rig.card->Tune(false, bFM, 90.0);
            rig.card->Mute();
        };
        w.Stations_EditPresets();
        QVERIFY(near(rig.card->Frequency(), 98.25));
        QVERIFY(!rig.card->Muted());
        QCOMPARE(int(w.Settings.CurrentPreset), 27);
    }

    // A tool that leaves the card muted: unmuted afterwards unless the user
    // had muted it.
    void cardUnmutedUnlessMuteOn_data()
    {
        QTest::addColumn<StationTool>("tool");
        QTest::addColumn<bool>("muteOn");
        QTest::newRow("organizer") << StationTool::Organizer << false;
        QTest::newRow("organizer, muted by the user") << StationTool::Organizer << true;
        QTest::newRow("scanner") << StationTool::Scanner << false;
        QTest::newRow("editor, muted by the user") << StationTool::Editor << true;
    }
    void cardUnmutedUnlessMuteOn()
    {
        QFETCH(StationTool, tool);
        QFETCH(bool, muteOn);
        StationRig rig;
        if (muteOn)
            rig.w->Volume_Mute();
        QCOMPARE(rig.w->MuteOn, muteOn);
        rig.tools.whileOpen = [&](tdMain &) { rig.card->Mute(); };
        openTool(*rig.w, tool);
        QCOMPARE(rig.card->Muted(), muteOn);
        QCOMPARE(rig.emulator->muted(), muteOn);
    }

    // A current preset the tool emptied (the scanner's Clear does so): the
    // card stays on its band, and no preset is current.
    void currentPresetEmptiedByTheTool()
    {
        StationRig rig;
        tdMain &w = *rig.w;
        w.SelectPreset(12, true);
        rig.tools.ok = false;
        rig.tools.whileOpen = [&](tdMain &win) {
            ::ClearPreset(win.PresetTable[12]);
            win.Settings.CurrentPreset = 12;
        };
        w.Stations_Scanner();
        QCOMPARE(int(w.Settings.CurrentPreset), 0);
        QVERIFY(!rig.action(QStringLiteral("msClear"))->isEnabled());
        QCOMPARE(rig.card->Band(), bFM);
    }

    // The presets list tunes the preset chosen; the current one, or Cancel,
    // changes nothing.
    void presetsListChoice_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("choice");
        QTest::addColumn<bool>("tunes");
        QTest::newRow("another preset") << true << 12 << true;
        QTest::newRow("the current preset") << true << 5 << false;
        QTest::newRow("Cancel") << false << 12 << false;
    }
    void presetsListChoice()
    {
        QFETCH(bool, ok);
        QFETCH(int, choice);
        QFETCH(bool, tunes);
        StationRig rig;
        tdMain &w = *rig.w;
        w.SelectPreset(5, true);
        w.PresetRow = 4;
        w.ShowPresetRow(4);
        rig.dde.ClearLog();
        rig.tools.ok = ok;
        rig.tools.selected = choice;
        w.Stations_PresetsList();
        QCOMPARE(rig.tools.offered, 5);
        if (tunes) {
            QCOMPARE(int(w.Settings.CurrentPreset), 12);
            QCOMPARE(int(w.PresetRow), 2);
            QVERIFY(near(rig.card->Frequency(), 100.0));
            QCOMPARE(rig.item("Preset"), QStringLiteral("12"));
        } else {
            // Not even the row or the items move.
            QCOMPARE(int(w.Settings.CurrentPreset), 5);
            QCOMPARE(int(w.PresetRow), 4);
            QVERIFY(near(rig.card->Frequency(), 98.25));
            for (const QString &e : rig.dde.Log())
                QVERIFY2(!e.startsWith(QLatin1String("Frequency=")) && !e.startsWith(QLatin1String("Preset=")),
                         qPrintable(e));
        }
        QVERIFY(!w.Busy);
    }

    // The program ended while a tool was open (the tray's Exit): the card the
    // shutdown switched off is not tuned or unmuted again.
    void programEndDuringATool()
    {
        StationRig rig;
        tdMain &w = *rig.w;
        rig.tools.whileOpen = [&](tdMain &win) {
            win.SaveAndQuit();
            rig.card->Mute();
        };
        w.Stations_Organize();
        QVERIFY(w.quitting());
        QCOMPARE(static_cast<QuitCountingMain &>(w).terminations, 1);
        QVERIFY(rig.card->Muted());
        QVERIFY(near(rig.card->Frequency(), 95.0));
        QVERIFY(!w.Busy);
    }

    // DDE pokes, macro lines and tray clicks are refused while a tool is
    // open, and work again afterwards.
    void remoteCommandsRefusedWhileOpen()
    {
        StationRig rig;
        tdMain &w = *rig.w;
        w.InitDdeServer(false);
        DdeServerConv &conv = *w.DdeConversation();
        bool mutedInside = true;
        rig.tools.whileOpen = [&](tdMain &win) {
            conv.poke(QStringLiteral("Frequency"), QStringLiteral("101.3"));
            conv.execute(QStringLiteral("MUTE:ON"));
            win.PGTrayIcon951Click();
            mutedInside = win.MuteOn;
        };
        w.Stations_Organize();
        QVERIFY(!mutedInside);
        QVERIFY(!near(rig.card->Frequency(), 101.3));
        QVERIFY(conv.poke(QStringLiteral("Frequency"), QStringLiteral("101.3")));
        QVERIFY(near(rig.card->Frequency(), 101.3));
    }

    // The menus, the tray menu and the keys open the tools.
    void menusTrayAndKeysOpenTheTools_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("command");
        QTest::addColumn<StationTool>("tool");
        QTest::newRow("Organize") << "msOrganize" << int(cmOrganize) << StationTool::Organizer;
        QTest::newRow("tray Organize") << "tmOrganize" << -1 << StationTool::Organizer;
        QTest::newRow("Edit presets") << "msEditPresets" << int(cmEditFavs) << StationTool::Editor;
        QTest::newRow("tray Edit presets") << "tmEditPresets" << -1 << StationTool::Editor;
        QTest::newRow("Scanner") << "msScanner" << int(cmScanner) << StationTool::Scanner;
        QTest::newRow("tray Scanner") << "tmScanner" << -1 << StationTool::Scanner;
        QTest::newRow("Presets list") << "msPresetsList" << int(cmPresetsList) << StationTool::List;
        QTest::newRow("tray Presets list") << "tmPresetsList" << -1 << StationTool::List;
    }
    void menusTrayAndKeysOpenTheTools()
    {
        QFETCH(QString, item);
        QFETCH(int, command);
        QFETCH(StationTool, tool);
        StationRig rig;
        QAction *a = rig.action(item);
        QVERIFY(a);
        QVERIFY(a->isEnabled());
        a->trigger();
        QCOMPARE(rig.tools.calls(tool), 1);
        if (command < 0)
            return;
        int position = -1;
        for (int n = 0; n < 40; ++n)
            if (const tKeyboardCommandInfo *info = KeyboardCommandInfo(n, edition()))
                if (info->Command == command)
                    position = n;
        QVERIFY(position >= 0);
        rig.w->RunKeyboardCommand(position);
        QCOMPARE(rig.tools.calls(tool), 2);
    }

    // ---- Loading a presets file ----

    void loadIntoAnEmptyTableAsksNothing()
    {
        StationRig rig;
        tdMain &w = *rig.w;
        BeepCounter beeps;
        rig.clearTable();
        rig.chosenFile = rig.writeFile(QStringLiteral("new.kvp"), line(1, 87.0, bFM, QStringLiteral("Low")) +
                                                                   line(14, 101.3, bFM, QStringLiteral("Jazz"), true) +
                                                                   line(30, 0.999, bAM, QStringLiteral("Medium")));
        bool busyInside = false;
        w.SetKvpOpenDialog([&](QWidget *) {
            busyInside = w.Busy;
            return rig.chosenFile;
        });
        rig.action(QStringLiteral("msLoadPresets"))->trigger();
        QCOMPARE(beeps.beeps, 0);
        QVERIFY(rig.boxes.shown().isEmpty());
        QVERIFY(busyInside);
        QVERIFY(!w.Busy);
        QCOMPARE(w.PresetsFileName, rig.chosenFile);
        QCOMPARE(rig.find<QGroupBox>(QStringLiteral("gpPresets"))->toolTip(),
                 QStringLiteral("Presets loaded from ") + rig.chosenFile);
        QCOMPARE(rig.presetItems(), (QStringList{"m01", "m14", "m30"}));
        // The lower end of the band, where preset 1 becomes current.
        QVERIFY(near(rig.card->Frequency(), 87.0));
        QCOMPARE(int(w.Settings.CurrentPreset), 1);
        QVERIFY(rig.item("PresetsList").contains(QStringLiteral("Jazz")));
        QCOMPARE(rig.button(5)->toolTip(), QString());  // preset 5 is gone
    }

    // The question comes only with presets stored; No, a cancelled file
    // choice, a corrupt or unreadable file leave the table, the menus, the
    // buttons and the tuning as they were, and the window is not left busy.
    void loadThatChangesNothing_data()
    {
        QTest::addColumn<int>("answer");     // to the question
        QTest::addColumn<QString>("file");   // "" cancelled, else a name in the folder
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");  // the error box's text, "" none
        QTest::addColumn<int>("beeps");
        const QByteArray good = line(1, 87.0, bFM, QStringLiteral("Low"));
        QTest::newRow("No") << int(QMessageBox::No) << "a.kvp" << good << "" << 1;
        QTest::newRow("file choice cancelled") << int(QMessageBox::Yes) << "" << good << "" << 1;
        QTest::newRow("corrupt") << int(QMessageBox::Yes) << "bad.kvp" << QByteArray("007.098.500.fm.A\r\n")
                                 << QString(kPresetsCorrupt) << 2;
        QTest::newRow("empty file") << int(QMessageBox::Yes) << "empty.kvp" << QByteArray() << QString(kPresetsCorrupt)
                                    << 2;
        QTest::newRow("frequency past the column") << int(QMessageBox::Yes) << "big.kvp"
                                                   << QByteArray("007.1000.00.FM.A\r\n") << QString(kPresetsCorrupt) << 2;
        QTest::newRow("unreadable") << int(QMessageBox::Yes) << "missing/none.kvp" << QByteArray()
                                    << QString(kPresetsReadError) << 2;
    }
    void loadThatChangesNothing()
    {
        QFETCH(int, answer);
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        QFETCH(int, beeps);
        StationRig rig;
        tdMain &w = *rig.w;
        w.SelectPreset(12, true);
        rig.dde.ClearLog();
        BeepCounter beeper;
        const tPresetsP table = w.PresetTable;
        const QStringList menus = rig.presetItems();
        const QString hint = rig.button(2)->toolTip();
        const QColor led = rig.button(2)->LedColor();
        const QString groupHint = rig.find<QGroupBox>(QStringLiteral("gpPresets"))->toolTip();
        if (!file.isEmpty())
            rig.chosenFile = file.contains(QLatin1Char('/')) ? rig.dir.filePath(file) : rig.writeFile(file, bytes);
        rig.boxes.queueAnswer(QMessageBox::StandardButton(answer));
        w.File_LoadPresets();
        QCOMPARE(beeper.beeps, beeps);
        QVERIFY(rig.boxes.shown().size() >= 1);
        QCOMPARE(rig.boxes.shown()[0].text,
                 QStringLiteral("If you load a new presets set, the\rcurrent presets will be erased.\rAre you sure ?"));
        QCOMPARE(rig.fileQuestions, answer == QMessageBox::Yes ? 1 : 0);
        if (error.isEmpty()) {
            QCOMPARE(rig.boxes.shown().size(), 1);
        } else {
            QCOMPARE(rig.boxes.shown().size(), 2);
            QCOMPARE(rig.boxes.shown()[1].text, error);
        }
        QVERIFY(w.PresetTable == table);
        QCOMPARE(rig.presetItems(), menus);
        QCOMPARE(rig.button(2)->toolTip(), hint);
        QCOMPARE(rig.button(2)->LedColor(), led);
        QCOMPARE(rig.find<QGroupBox>(QStringLiteral("gpPresets"))->toolTip(), groupHint);
        QVERIFY(w.PresetsFileName.isEmpty());
        QVERIFY(near(rig.card->Frequency(), 100.0));
        QVERIFY(rig.dde.Log().isEmpty());
        // Not left busy: the remote commands work again.
        QVERIFY(!w.Busy);
    }

    // The program's own open dialog: its title, filter and the existing
    // file it insists on; the file chosen in it is loaded.
    void realOpenDialog()
    {
        StationRig rig;
        tdMain &w = *rig.w;
        rig.clearTable();
        w.SetKvpOpenDialog({});
        const QString file = rig.writeFile(QStringLiteral("chosen.kvp"), line(3, 88.0, bFM, QStringLiteral("Three")));
        QString title;
        QStringList filters;
        bool existingOnly = false;
        QString suffix;
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QCOMPARE(dialog->objectName(), QStringLiteral("KvpOpen"));
            title = dialog->windowTitle();
            filters = dialog->nameFilters();
            existingOnly = dialog->fileMode() == QFileDialog::ExistingFile;
            suffix = dialog->defaultSuffix();
            dialog->selectFile(file);
            static_cast<QDialog *>(dialog)->accept();
        });
        w.File_LoadPresets();
        QCOMPARE(title, QStringLiteral("Open presets list"));
        QCOMPARE(filters, QString::fromLatin1(kPresetsFilter).split(QStringLiteral(";;")));
        QVERIFY(existingOnly);
        QCOMPARE(suffix, QStringLiteral("kvp"));
        QCOMPARE(w.PresetsFileName, file);
        QCOMPARE(w.PresetTable[3].Name, QStringLiteral("Three"));
        QVERIFY(!w.Busy);
    }

    // Loading replaces the table that was there, after the question.
    void loadOverStoredPresets()
    {
        StationRig rig;
        tdMain &w = *rig.w;
        w.SelectPreset(12, true);
        rig.chosenFile = rig.writeFile(QStringLiteral("other.kvp"), line(2, 99.0, bFM, QStringLiteral("Two")));
        rig.boxes.queueAnswer(QMessageBox::Yes);
        w.File_LoadPresets();
        QVERIFY(!w.PresetTable[5].Stored);
        QVERIFY(!w.PresetTable[12].Stored);
        QCOMPARE(w.PresetTable[2].Name, QStringLiteral("Two"));
        QCOMPARE(rig.presetItems(), QStringList{"m02"});
        // No preset at the band's lower end: none is current.
        QVERIFY(near(rig.card->Frequency(), 87.0));
        QCOMPARE(int(w.Settings.CurrentPreset), 0);
        // The row shown (presets 11 to 20) no longer names preset 12.
        QCOMPARE(int(w.PresetRow), 2);
        QCOMPARE(rig.button(2)->toolTip(), QString());
        QCOMPARE(rig.button(2)->LedColor(), w.PresetDimColor(12));
        QVERIFY(!w.Busy);
    }
};

QTEST_MAIN(TestMainStations)
#include "tst_MainStations.moc"
