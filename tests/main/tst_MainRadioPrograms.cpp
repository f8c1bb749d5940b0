// The radio programs from the main window: the handler driven by a fake
// clock over days and midnight records wave files with the programs' names,
// ends recordings whose stop was missed, never starts a program twice, and
// takes the failure path when its folder cannot be made; the manager opened
// from the menu hands its table back on OK.
#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>
#include <vector>

#include "TestShots.h"
#include "model/RadioProgramTestKit.h"
#include "sound/WaveBytesTestKit.h"
#include "DdeTestKit.h"
#include "ScopedEnv.h"
#include "dialogs/Beep.h"
#include "dialogs/RadioProgramManager.h"
#include "platform/Edition.h"
#include "platform/RegionalSettings.h"

namespace {

// The main window with a running recorder, a clock of the test's own and the
// recordings going to a temporary folder.
struct ProgramRig {
    ScopedRegional colon{RegionalSettings::make(QLatin1Char('.'), QLatin1Char(':'))};
    QTemporaryDir tmp;
    std::unique_ptr<ScopedEnv> tmpdir;
    std::unique_ptr<ScopedEnv> home;
    std::unique_ptr<Rig> rig;
    QDateTime now;
    int beeps = 0;
    std::vector<uint8_t> block = std::vector<uint8_t>(4096, 0x80);

    ProgramRig()
    {
        tmpdir = std::make_unique<ScopedEnv>("TMPDIR", tmp.path().toLocal8Bit().constData());
        home = std::make_unique<ScopedEnv>("KELVANO_HOME", tmp.filePath("home").toLocal8Bit().constData());
        rig = std::make_unique<Rig>();
        setBeeper([this] { ++beeps; });
        w().SetLocalNow([this] { return now; });
        w().SetRecorderRunning(true);
        w().SetRecorderLocked(false);
        w().Settings.RadioProgramsRecordingPath = folder();
        for (const char *name : {"msRPHandler", "tsmRPHandler"})
            act(name)->setEnabled(true);
        rig->storeFM(2, 90.1);
        rig->storeFM(5, 101.5);
        rig->storeFM(100, 107.9);
    }
    ~ProgramRig()
    {
        rig.reset();
        resetBeeper();
    }
    TestMain &w() const { return *rig->w; }
    QAction *act(const char *name) const { return w().findChild<QAction *>(QLatin1String(name)); }
    QString folder() const { return tmp.filePath(QStringLiteral("rec")) + QLatin1Char('/'); }
    // One tick of the handler at a time of day, and a block recorded.
    void tick(const QDateTime &at)
    {
        now = at;
        w().RpTimerTimer();
        w().AudioRecRecord(w().RecorderFormat(), block.data(), nullptr, block.size());
        QCoreApplication::processEvents();
    }
    // One tick every minute from From up to (not including) To.
    void run(const QDateTime &from, const QDateTime &to)
    {
        for (QDateTime t = from; t < to; t = t.addSecs(60))
            tick(t);
    }
    QStringList files() const
    {
        return QDir(folder()).entryList(QDir::Files, QDir::Name);
    }
    QString handlerCaption() const { return act("msRPHandler")->text(); }
};

QDateTime at(int day, int h, int m, int s = 0) { return QDateTime(QDate(2026, 12, day), QTime(h, m, s)); }

}  // namespace

class TestMainRadioPrograms : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { setEdition(Edition::Full); }

    void recordsOnTheirDaysAcrossMidnight()
    {
        ProgramRig r;
        // 13 December 2026 is a Sunday.
        r.w().RadioProgramTable[1] = program("NEWS", 5, "07:30", "08:00", "SM_____");
        r.w().RadioProgramTable[2] = program("LATE", 100, "23:00", "23:59", "S______");
        r.w().RadioProgramTable[3] = program("TUESDAY", 2, "00:00", "00:02", "__T____");
        r.w().Wave_RPHandler();
        QVERIFY(r.w().RpTimerRunning());
        QCOMPARE(r.handlerCaption(), QStringLiteral("Stop RP handler"));
        QCOMPARE(r.act("tsmRPHandler")->text(), QStringLiteral("Stop RP handler"));

        r.run(at(13, 7, 0), at(13, 7, 30));
        QVERIFY(r.files().isEmpty());
        r.tick(at(13, 7, 30));
        QCOMPARE(r.w().GetRecordingProgram(), 1);
        QCOMPARE(int(r.w().Settings.CurrentPreset), 5);
        QCOMPARE(r.handlerCaption(), QStringLiteral("Stop RP handler - (storing NEWS)"));
        QVERIFY(r.rig->item("RadioPrograms").startsWith("=== Stored radio programs : 3 Recording 1==="));
        r.run(at(13, 7, 31), at(13, 8, 0));
        QCOMPARE(r.w().GetRecordingProgram(), 1);
        r.tick(at(13, 8, 0));
        QCOMPARE(r.w().GetRecordingProgram(), 0);
        QCOMPARE(r.handlerCaption(), QStringLiteral("Stop RP handler"));
        QVERIFY(r.rig->item("RadioPrograms").startsWith("=== Stored radio programs : 3 ==="));
        // 07:30 .. 07:59: thirty ticks, each followed by a block.
        const QString news13 = r.folder() + "NEWS 05 07_30 08_00 13-12-2026.wav";
        QVERIFY(validWave(news13, 30 * 4096));

        // Over midnight into Tuesday.
        r.run(at(13, 8, 1), at(15, 0, 5));
        QCOMPARE(r.files(), QStringList({"LATE 00 23_00 23_59 13-12-2026.wav", "NEWS 05 07_30 08_00 13-12-2026.wav",
                                         "NEWS 05 07_30 08_00 14-12-2026.wav", "TUESDAY 02 00_00 00_02 15-12-2026.wav"}));
        QVERIFY(validWave(r.folder() + "LATE 00 23_00 23_59 13-12-2026.wav", 59 * 4096));
        QVERIFY(validWave(r.folder() + "TUESDAY 02 00_00 00_02 15-12-2026.wav", 2 * 4096));
        QVERIFY(r.w().RpTimerRunning());
        QCOMPARE(r.beeps, 0);

        // Stopped from the menu while recording: the file is finished.
        r.w().RadioProgramTable[4] = program("WED", 2, "10:00", "11:00", "___W___");
        r.tick(at(16, 10, 0));
        QCOMPARE(r.w().GetRecordingProgram(), 4);
        r.tick(at(16, 10, 1));
        r.act("msRPHandler")->trigger();
        QVERIFY(!r.w().RpTimerRunning());
        QCOMPARE(r.w().GetRecordingProgram(), 0);
        QCOMPARE(r.handlerCaption(), QStringLiteral("Start RP handler"));
        QVERIFY(validWave(r.folder() + "WED 02 10_00 11_00 16-12-2026.wav", 2 * 4096));
    }

    void theFirstProgramOfTheMinuteDecides()
    {
        ProgramRig r;
        r.w().RadioProgramTable[3] = program("GONE", 7, "07:30", "08:00", "S______");  // preset 7 not stored
        r.w().RadioProgramTable[5] = program("NEWS", 5, "07:30", "07:45", "S______");
        r.w().Wave_RPHandler();
        r.run(at(13, 7, 29), at(13, 8, 1));
        QVERIFY(r.files().isEmpty());
        QCOMPARE(r.w().GetRecordingProgram(), 0);
        // With its preset stored, the lower slot records and the other does not.
        r.rig->storeFM(7, 95.0);
        r.run(at(20, 7, 29), at(20, 8, 1));
        QCOMPARE(r.files(), QStringList({"GONE 07 07_30 08_00 20-12-2026.wav"}));
    }

    void theLastProgramEndedStopsTheHandlerWhenNoneIsLeft()
    {
        ProgramRig r;
        r.w().RadioProgramTable[1] = program("ONCE", 5, "07:30", "07:31", "S______");
        r.w().Wave_RPHandler();
        r.tick(at(13, 7, 30));
        QCOMPARE(r.w().GetRecordingProgram(), 1);
        // The table loses its programs meanwhile.
        ClearRadioPrograms(r.w().RadioProgramTable);
        r.tick(at(13, 7, 31));
        QVERIFY(!r.w().RpTimerRunning());
        QCOMPARE(r.handlerCaption(), QStringLiteral("Start RP handler"));
        QVERIFY(validWave(r.folder() + "ONCE 05 07_30 07_31 13-12-2026.wav", 1 * 4096));
    }

    void aMissedStopEndsTheRecordingWhenSeen_data()
    {
        QTest::addColumn<bool>("locked");
        QTest::addColumn<QDateTime>("seen");
        QTest::addColumn<int>("blocks");
        // Locked from 07:40 to 08:10: nothing is written meanwhile, the first
        // tick after ends it.
        QTest::newRow("recorder locked past the stop") << true << at(13, 8, 10) << 10;
        // The clock jumps (resume from suspend) past the stop.
        QTest::newRow("clock jumps past the stop") << false << at(13, 9, 15) << 10;
        // The clock jumps to the next day before the stop time.
        QTest::newRow("clock jumps into the next day") << false << at(14, 7, 35) << 10;
    }
    void aMissedStopEndsTheRecordingWhenSeen()
    {
        QFETCH(bool, locked);
        QFETCH(QDateTime, seen);
        QFETCH(int, blocks);
        ProgramRig r;
        r.w().RadioProgramTable[1] = program("NEWS", 5, "07:30", "08:00", "S______");
        r.w().Wave_RPHandler();
        r.run(at(13, 7, 30), at(13, 7, 40));
        QCOMPARE(r.w().GetRecordingProgram(), 1);
        if (locked) {
            r.w().SetRecorderLocked(true);
            r.run(at(13, 7, 40), at(13, 8, 10));
            QCOMPARE(r.w().GetRecordingProgram(), 1);
            r.w().SetRecorderLocked(false);
        }
        r.now = seen;
        r.w().RpTimerTimer();
        QCOMPARE(r.w().GetRecordingProgram(), 0);
        QVERIFY(validWave(r.folder() + "NEWS 05 07_30 08_00 13-12-2026.wav", blocks * 4096));
    }

    void noProgramStartsTwice()
    {
        ProgramRig r;
        r.w().RadioProgramTable[1] = program("NEWS", 5, "07:30", "07:32", "S______");
        r.w().Wave_RPHandler();
        r.run(at(13, 7, 30), at(13, 7, 33));
        const QString file = r.folder() + "NEWS 05 07_30 07_32 13-12-2026.wav";
        QVERIFY(validWave(file, 2 * 4096));
        // The clock goes back to the start minute, and the handler is
        // restarted within it: the recording is neither made again nor
        // overwritten.
        r.tick(at(13, 7, 30, 10));
        QCOMPARE(r.w().GetRecordingProgram(), 0);
        r.w().Wave_RPHandler();
        r.w().Wave_RPHandler();
        r.tick(at(13, 7, 30, 20));
        QCOMPARE(r.w().GetRecordingProgram(), 0);
        QVERIFY(validWave(file, 2 * 4096));
        QCOMPARE(r.beeps, 0);
    }

    // A link planted in a shared recordings folder under the name of a
    // program's recording is not followed, and a file that appears between
    // the handler's look and the creation is not overwritten: nothing
    // starts, without a beep, and the handler goes on.
    void aFileOrLinkAlreadyThereIsNeverWrittenThrough()
    {
        ProgramRig r;
        QVERIFY(QDir().mkpath(r.folder()));
        const QString name = r.folder() + "NEWS 05 07_30 08_00 13-12-2026.wav";
        const QString target = r.tmp.filePath(QStringLiteral("victim.wav"));
        QVERIFY(QFile::link(target, name));
        r.w().RadioProgramTable[1] = program("NEWS", 5, "07:30", "08:00", "S______");
        r.w().Wave_RPHandler();
        r.run(at(13, 7, 30), at(13, 7, 32));
        QCOMPARE(r.w().GetRecordingProgram(), 0);
        QVERIFY(!QFileInfo::exists(target));
        QVERIFY(QFileInfo(name).isSymLink());
        QCOMPARE(r.beeps, 0);
        QVERIFY(r.w().RpTimerRunning());

        const QString earlier = r.folder() + QStringLiteral("earlier.wav");
        {
            QFile f(earlier);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("kept");
        }
        for (const QString &there : {earlier, name}) {
            r.w().SetProgramWaveName(there);
            QVERIFY(!r.w().StartProgramWaveFile(1));
        }
        QCOMPARE(r.w().GetRecordingProgram(), 0);
        QCOMPARE(r.beeps, 0);
        QVERIFY(r.w().RpTimerRunning());
        QCOMPARE(r.handlerCaption(), QStringLiteral("Stop RP handler"));
        QFile kept(earlier);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("kept"));
        QVERIFY(!QFileInfo::exists(target));
    }

    void nothingWhileTheRecorderIsLockedOrStopped()
    {
        ProgramRig r;
        r.w().RadioProgramTable[1] = program("NEWS", 5, "07:30", "08:00", "S______");
        r.w().Wave_RPHandler();
        r.w().SetRecorderLocked(true);
        r.tick(at(13, 7, 30));
        r.w().SetRecorderLocked(false);
        r.w().SetRecorderRunning(false);
        r.tick(at(13, 7, 30, 30));
        QCOMPARE(r.w().GetRecordingProgram(), 0);
        QVERIFY(r.files().isEmpty());
    }

    void theFolderIsMadeOrTheHandlerStops_data()
    {
        QTest::addColumn<QString>("setting");   // "" = the program's own folder
        QTest::addColumn<QString>("made");      // the folder of the file, relative to tmp; "" = cannot be made
        QTest::newRow("the program's own folder") << "" << "home/Radio programs";
        QTest::newRow("missing parents") << "a/b/c" << "a/b/c";
        QTest::newRow("under a plain file") << "plain/sub" << "";
    }
    void theFolderIsMadeOrTheHandlerStops()
    {
        QFETCH(QString, setting);
        QFETCH(QString, made);
        ProgramRig r;
        {
            QFile plain(r.tmp.filePath("plain"));
            QVERIFY(plain.open(QIODevice::WriteOnly));
        }
        r.w().Settings.RadioProgramsRecordingPath = setting.isEmpty() ? QString() : r.tmp.filePath(setting);
        r.w().RadioProgramTable[1] = program("NEWS", 5, "07:30", "08:00", "S______");
        r.w().Wave_RPHandler();
        r.tick(at(13, 7, 30));
        const QString name = QStringLiteral("NEWS 05 07_30 08_00 13-12-2026.wav");
        if (!made.isEmpty()) {
            QCOMPARE(r.w().GetRecordingProgram(), 1);
            QCOMPARE(r.w().GetProgramWaveName(), r.tmp.filePath(made) + "/" + name);
            r.tick(at(13, 8, 0));
            QVERIFY(validWave(r.tmp.filePath(made) + "/" + name, 4096));
            return;
        }
        // A beep, no file, the handler off and its items saying so.
        QCOMPARE(r.w().GetRecordingProgram(), 0);
        QCOMPARE(r.beeps, 1);
        QVERIFY(!r.w().RpTimerRunning());
        QCOMPARE(r.handlerCaption(), QStringLiteral("Start RP handler"));
        QCOMPARE(r.act("tsmRPHandler")->text(), QStringLiteral("Start RP handler"));
        QVERIFY(!QFileInfo::exists(r.tmp.filePath("plain/sub/") + name));
    }

    void theHandlerItemMustBeEnabled()
    {
        ProgramRig r;
        r.act("msRPHandler")->setEnabled(false);
        r.w().Wave_RPHandler();
        QVERIFY(!r.w().RpTimerRunning());
        // The start-up's call: a recorder that is not meant to run leaves
        // the item disabled, and the handler off.
        r.w().Settings.LaunchEventHandler = true;
        r.w().Settings.RecorderStarted = false;
        r.w().InitRecorder();
        QVERIFY(!r.w().RpTimerRunning());
    }

    void theManagerHandsItsTableBackOnOk()
    {
        ProgramRig r;
        r.w().AlarmOn = true;
        r.w().SleepOn = true;
        r.w().StartSleepTimer(10 * 60000);
        r.rig->clock.advance(60000);
        int shown = 0;
        bool answer = true;
        bool heldWhileOpen = false;
        tRadioProg chosen = program("JAZZ", 2, "21:00", "22:00", "S_____S");
        r.w().SetRPManagerDialog([&](tdRPManager &d) {
            ++shown;
            // While open: busy, the tray reduced, alarm and sleep held.
            heldWhileOpen = r.w().Busy && r.w().GetTrayPopupMenu() == TrayPopup::Alt && !r.w().AlarmOn
                            && !r.w().SleepOn && !r.w().SleepTimerRunning();
            r.rig->clock.advance(5 * 60000);  // not counted by the sleep timer
            d.RadioProgs[7] = chosen;
            return answer;
        });
        r.act("msRPManager")->trigger();
        QCOMPARE(shown, 1);
        QVERIFY(heldWhileOpen);
        QCOMPARE(r.w().RadioProgramTable[7].Description, QStringLiteral("JAZZ"));
        QVERIFY(!r.w().Settings.RadioProgramsInvalid);
        QVERIFY(r.act("msRPHandler")->isEnabled());
        QVERIFY(r.rig->item("RadioPrograms").contains("02 21:00 22:00S_____S JAZZ"));
        QVERIFY(r.w().AlarmOn);
        QVERIFY(r.w().SleepOn);
        QVERIFY(r.w().SleepTimerRunning());
        QCOMPARE(r.w().SleepTimeLeft(), 9 * 60000);
        QVERIFY(!r.w().Busy);
        QCOMPARE(r.w().GetTrayPopupMenu(), TrayPopup::Normal);

        // An invalid table handed back disables both handler items.
        chosen = program("JAZZ", 2, "23:00", "22:00", "S_____S");
        r.act("tsmRPManager")->trigger();
        QCOMPARE(shown, 2);
        QVERIFY(r.w().Settings.RadioProgramsInvalid);
        QVERIFY(!r.act("msRPHandler")->isEnabled());
        QVERIFY(!r.act("tsmRPHandler")->isEnabled());

        // Cancel leaves the table.
        answer = false;
        chosen = program("OTHER", 2, "09:00", "10:00", "S______");
        r.w().Wave_RPManager();
        QCOMPARE(r.w().RadioProgramTable[7].Description, QStringLiteral("JAZZ"));
    }

    void noManagerWithoutAStoredPreset()
    {
        ProgramRig r;
        for (int n = 1; n <= kPresetCount; ++n)
            ClearPreset(r.w().PresetTable[n]);
        int shown = 0;
        r.w().SetRPManagerDialog([&](tdRPManager &) { return ++shown, true; });
        r.w().Wave_RPManager();
        QCOMPARE(shown, 0);
        QVERIFY(r.rig->boxes.shown().isEmpty());
        QVERIFY(!r.w().Busy);
    }

    void theSmallEditionHasNoRadioPrograms()
    {
        setEdition(Edition::Small);
        Rig rig;
        QVERIFY(!rig.w->findChild<QAction *>("msRPManager"));
        QVERIFY(!rig.w->findChild<QAction *>("tsmRPManager"));
        QVERIFY(!rig.w->findChild<QTimer *>("RpTimer"));
        int shown = 0;
        rig.w->SetRPManagerDialog([&](tdRPManager &) { return ++shown, true; });
        rig.storeFM(1, 90.0);
        rig.w->Wave_RPManager();
        rig.w->Wave_RPHandler();
        rig.w->RpTimerTimer();
        QCOMPARE(shown, 0);
        QVERIFY(!rig.w->RpTimerRunning());
    }

    void theMiddleEditionHasThem()
    {
        setEdition(Edition::Middle);
        ProgramRig r;
        QVERIFY(r.act("msRPManager"));
        r.w().RadioProgramTable[1] = program("NEWS", 5, "07:30", "07:31", "S______");
        r.w().Wave_RPHandler();
        r.run(at(13, 7, 30), at(13, 7, 32));
        QVERIFY(validWave(r.folder() + "NEWS 05 07_30 07_31 13-12-2026.wav", 4096));
        // The manager opens from the window as in the full edition.
        int shown = 0;
        r.w().SetRPManagerDialog([&](tdRPManager &d) {
            ++shown;
            d.show();
            saveShot(d, QStringLiteral("rpmanager-middle"));
            return false;
        });
        r.act("msRPManager")->trigger();
        QCOMPARE(shown, 1);
    }
};

QTEST_MAIN(TestMainRadioPrograms)
#include "tst_MainRadioPrograms.moc"
