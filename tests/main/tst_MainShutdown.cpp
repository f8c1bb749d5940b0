// The real main window from its settings file to the rewritten file at exit.
#include <QMenuBar>
#include <QSignalSpy>
#include <QtTest>

#include <csignal>
#include <cstring>
#include <functional>
#include <sys/stat.h>

#include "main/CreateTestKit.h"
#include "app/KelvanoApplication.h"
#include "model/Settings.h"
#include "TextFileTestKit.h"
#include "dialogs/Beep.h"
#include "platform/Edition.h"

namespace {
// The kind of thing at a path and, for a regular file, its bytes.
QByteArray describe(const QString &path)
{
    // lstat is used so that the /proc/self/mem link is described as a link and its target is never
    // read. The octal mode includes the file-type bits, so a folder, a pipe and a link each give a
    // different string. Only regular files add their bytes.
    struct stat st = {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return "missing";
    QByteArray d = QByteArray::number(st.st_mode, 8);
    if (S_ISREG(st.st_mode))
        d += ' ' + textfiletest::ReadBytes(path);
    return d;
}

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// A box that waits in an event loop of its own, as a modal box does, and
// meanwhile the session ends.
class SessionEndingBoxes : public RecordingMessageBoxes {
public:
    // Stays -2 until exec returns. The test expects 1, the value with which the session end leaves
    // the nested loop. 99 would mean the five-second guard ended the loop instead.
    int loopResult = -2;
    Button error(QWidget *parent, const QString &caption, const QString &text) override
    {
        RecordingMessageBoxes::error(parent, caption, text);
        QEventLoop box;
        // SIGTERM is raised from inside the nested loop. The application's session-end handling
        // has to break out of this loop as it would out of a real modal box.
        QTimer::singleShot(0, [] { ::raise(SIGTERM); });
        QTimer::singleShot(5000, &box, [&] { box.exit(99); });
        loopResult = box.exec();
        return QMessageBox::Ok;
    }
};
}  // namespace

// Registered so that std::function and ExitAnswer can be used as QTest data columns.
Q_DECLARE_METATYPE(std::function<bool(const QString &)>)

Q_DECLARE_METATYPE(ExitAnswer)

class TestMainShutdown : public QObject {
    Q_OBJECT

private slots:
    // Runs after every test. It undoes setEdition(Small) and drops the application's main window,
    // so a signal in a later test never reaches a destroyed window.
    void cleanup()
    {
        setEdition(Edition::Full);
        KelvanoApplication::instance()->setMainWindow(nullptr);
    }

    void unchangedStateWritesTheSameFile()
    {
        CreateRig rig;
        rig.write(canonicalSettings());
        QVERIFY(rig.start());
        rig.w->File_Exit();
        QVERIFY(rig.w->quitting());
        QCOMPARE(rig.w->terminations, 1);
        QVERIFY(rig.w->GetLastSaveOk());
        // Compared as QString so that a failure prints readable text. Identical bytes mean the
        // writer keeps the section order, the key order and the formatting of the file it read.
        QCOMPARE(QString::fromUtf8(rig.fileText()), QString::fromUtf8(canonicalSettings()));
    }

    // Every key of every section away from its default (where the window
    // keeps it as read), with presets and radio programs: the window reads
    // it into its live settings and writes the same bytes back at exit.
    void fullFileWithNonDefaultValuesIsWrittenBackUnchanged()
    {
        // The comparison is byte for byte, so every key has to stand where the window writes it.
        // Preset and program numbers are written with two digits, so number 100 appears as
        // Station00 and RadioProgram00, in the order given by List.
        const QByteArray text = QByteArrayLiteral(
            "[Scanner]\n"
            "ScannerText=14\n"
            "ScannerMono=3\n"
            "ScannerStereo=9\n"
            "ScannerBackground=4\n"
            "ScannerAxis=7\n"
            "\n"
            "[WinPos]\n"
            "X=60\n"
            "Y=90\n"
            "\n"
            "[Audio]\n"
            "Volume=200\n"
            "\n"
            "[HidedMenu]\n"
            "HidedMenuLast=1\n"
            "\n"
            "[Alarm]\n"
            "Station=3\n"
            "Time=21:05\n"
            "\n"
            "[Frequency]\n"
            "Frequency=M 087.000\n"
            "TuneStep=8\n"
            "\n"
            "[Configuration]\n"
            "Hardware=1\n"
            "Port=2\n"
            "VolumeLine=-1\n"
            "CheckIfTuned=1\n"
            "CheckIfTunedSec=7\n"
            "CheckIfTunedST=1\n"
            "JapaneseFM=1\n"
            "KeyboardCommands=DU0XM-+,.SA<>!EIOPQJTZCRLYKH6789BFGNVW:\n"
            "SaveQuickRecording=0\n"
            "LastStation=0\n"
            "StartMinimized=1\n"
            "TipOfTheDay=1\n"
            "ShutDown=1\n"
            "Background=1\n"
            "Foreground=11\n"
            "Style=3\n"
            "ColorGenericButton=4\n"
            "ColorFavAssButtonFM=3\n"
            "ColorFavAssButtonAM=5\n"
            "ColorFavNotAssButton=1\n"
            "ColorPanel=8\n"
            "ColorText=6\n"
            "ColorFlag=7\n"
            "LaunchAlarm=1\n"
            "LaunchEventHandler=0\n"
            "StartMuted=1\n"
            "CorrectWinPos=1\n"
            "ForceStereoOff=1\n"
            "HideMainForm=0\n"
            "RecorderStarted=0\n"
            "DoubleClick=250\n"
            "HideShowMenu=1\n"
            "ShowPresetFB=0\n"
            "HideIcons=1\n"
            "Mixer=CUSTOM:/opt/Mixers/MyMixer --Tab=Play\n"
            "BadCommandLine=2\n"
            "BadDDEMacro=1\n"
            "DDEActivity=0\n"
            "DDEWarnings=1\n"
            "\n"
            "[Native Mixer]\n"
            "Device=1\n"
            "Group=2\n"
            "Lines=YNYNYNYNY\n"
            "\n"
            "[Recording]\n"
            "Channel=3\n"
            "Resolution=16\n"
            "Channels=2\n"
            "SampleRate=44100\n"
            "ArchiveRecordingPath=/srv/Radio Archive/\n"
            "RadioProgramsRecordingPath=/srv/Programs/\n"
            "TempFilesDrive=D\n"
            "MaxSizeRecording=250\n"
            "Looping=1\n"
            "\n"
            "[DisplayMode]\n"
            "DisplayType=3\n"
            "AlwaysOnTop=1\n"
            "\n"
            "[Presets]\n"
            "Current=17\n"
            "List=3,17,100,\n"
            "Station03=M*098.250 Radio One\n"
            "Station17=M 087.000 Bottom\n"
            "Station00=M*100.000 Hundred\n"
            "\n"
            "[RadioPrograms]\n"
            "List=5,100,\n"
            "RadioProgram05=SMT____08:0009:3017NEWS\n"
            "RadioProgram00=_M_____21:0022:0003JAZZ_HOUR\n"
            "\n"
            "[Meter]\n"
            "MeterType=2\n"
            "MeterProportional=0\n");
        CreateRig rig;
        rig.write(text);
        // CorrectWinPos is on: the stored place lies on this screen.
        rig.prepare = [](tdMain &w) { w.SetLayoutScreenSize(QSize(1280, 1024)); };
        QVERIFY(rig.start());
        rig.w->File_Exit();
        QVERIFY(rig.w->quitting());
        QVERIFY(rig.w->GetLastSaveOk());
        QCOMPARE(QString::fromUtf8(rig.fileText()), QString::fromUtf8(text));
    }

    void changedStateIsWrittenBack()
    {
        CreateRig rig;
        rig.write(canonicalSettings());
        QVERIFY(rig.start());
        tdMain &w = *rig.w;
        w.TuneTo(bFM, false, 95.0);
        w.StorePreset(7, QStringLiteral("Seven"), true);
        w.ClearPreset(15);
        // The volume is stored through the card, and it comes back in the file as Volume=64.
        rig.card().StoreVolume(64);
        w.move(100, 120);
        w.Settings.Foreground = 12;
        // Layout 3 is written as DisplayType=3.
        w.SelectLayout(3);
        w.Settings.ShutDown = 1;
        w.PresetTable[1].Name = QStringLiteral("Renamed");
        w.File_Exit();
        QVERIFY(w.GetLastSaveOk());

        QByteArray expected = canonicalSettings();
        expected = withKey(expected, "X", "100");
        expected = withKey(expected, "Y", "120");
        expected = withKey(expected, "Volume", "64");
        expected = withKey(expected, "Frequency", "M 095.000");
        expected = withKey(expected, "ShutDown", "1");
        expected = withKey(expected, "Foreground", "12");
        expected = withKey(expected, "DisplayType", "3");
        expected = withKey(expected, "Current", "7");
        // Preset 15 is cleared and preset 7 is stored at 95.0, so List names 1, 2, 3 and 7. The
        // Station07 line takes the place of the removed Station15 line.
        expected = withKey(expected, "List", "1,2,3,7,");
        expected.replace("Station01=M*098.250 Radio One\n", "Station01=M*098.250 Renamed\n");
        expected.replace("Station15=M 091.500 Fifteen\n", "Station07=M*095.000 Seven\n");
        QCOMPARE(QString::fromUtf8(rig.fileText()), QString::fromUtf8(expected));
    }

    void shutDownModes_data()
    {
        QTest::addColumn<int>("shutDown");
        QTest::addColumn<ExitAnswer>("answer");
        QTest::addColumn<bool>("ends");
        QTest::addColumn<bool>("cardOff");
        QTest::addColumn<int>("questions");
        // ShutDown 0 switches the card off without asking, and 1 leaves it playing. With 2 there
        // is one question: Yes keeps the music, No switches the card off, and NotExit keeps the
        // program running.
        QTest::newRow("0 switches the card off") << 0 << ExitAnswer::Yes << true << true << 0;
        QTest::newRow("1 leaves it playing") << 1 << ExitAnswer::No << true << false << 0;
        QTest::newRow("2 yes: music in the background") << 2 << ExitAnswer::Yes << true << false << 1;
        QTest::newRow("2 no") << 2 << ExitAnswer::No << true << true << 1;
        QTest::newRow("2 not exit") << 2 << ExitAnswer::NotExit << false << false << 1;
    }

    void shutDownModes()
    {
        QFETCH(int, shutDown);
        QFETCH(ExitAnswer, answer);
        QFETCH(bool, ends);
        QFETCH(bool, cardOff);
        QFETCH(int, questions);
        CreateRig rig;
        rig.write(withKey(canonicalSettings(), "ShutDown", QByteArray::number(shutDown)));
        rig.exitAnswer = answer;
        QVERIFY(rig.start());
        rig.w->TuneTo(bFM, false, 98.25);
        rig.w->File_Exit();
        QCOMPARE(rig.exitQuestions, questions);
        QCOMPARE(rig.w->quitting(), ends);
        QCOMPARE(rig.emulator()->muted(), cardOff);
        QCOMPARE(!rig.card().Active(), cardOff);
        // The tuned frequency reaches the file only when the program really ends, so the NotExit
        // row must not find it.
        QCOMPARE(rig.fileText().contains("Frequency=M 098.250\n"), ends);
        if (!ends) {
            QVERIFY(rig.w->isVisible());
            QVERIFY(!rig.w->Busy);
            QCOMPARE(rig.w->GetTrayPopupMenu(), TrayPopup::Normal);
        }
    }

    // While the exit question is open the window is busy, offers no tray
    // menu and, with HideMainForm, is hidden; "Not exit" puts all back.
    void exitQuestionSuspendsTheWindow_data()
    {
        QTest::addColumn<QByteArray>("hideMainForm");
        QTest::newRow("hidden while asking") << QByteArray("1");
        QTest::newRow("shown while asking") << QByteArray("0");
    }

    void exitQuestionSuspendsTheWindow()
    {
        QFETCH(QByteArray, hideMainForm);
        CreateRig rig;
        // ShutDown=2 makes the question appear, and HideMainForm decides whether the window hides
        // while it is open.
        rig.write(withKey(withKey(canonicalSettings(), "ShutDown", "2"), "HideMainForm", hideMainForm));
        rig.exitAnswer = ExitAnswer::NotExit;
        QVERIFY(rig.start());
        rig.w->File_Exit();
        QCOMPARE(rig.exitQuestions, 1);
        // busyDuringExit, trayDuringExit and hiddenDuringExit are the window's state as the rig
        // saw it when the exit question was asked.
        QVERIFY(rig.busyDuringExit);
        QCOMPARE(rig.trayDuringExit, TrayPopup::None);
        QCOMPARE(rig.hiddenDuringExit, hideMainForm == "1");
        QVERIFY(!rig.w->quitting());
        QVERIFY(!rig.w->Busy);
        QCOMPARE(rig.w->GetTrayPopupMenu(), TrayPopup::Normal);
        QVERIFY(rig.w->isVisible());
        QVERIFY(!rig.w->FormHidden);
        // After NotExit the resize handler must be attached again, together with the busy flag,
        // the tray menu and visibility.
        QVERIFY(rig.w->GetResizeHandlerAttached());
    }

    // SIGTERM / SIGHUP end the session: the card is switched off whatever
    // ShutDown says, nothing is asked and the settings are written in full.
    void sessionEndSavesLikeAnExit_data()
    {
        QTest::addColumn<int>("sig");
        QTest::addColumn<int>("shutDown");
        QTest::newRow("SIGTERM, leave playing") << int(SIGTERM) << 1;
        QTest::newRow("SIGHUP, ask") << int(SIGHUP) << 2;
    }

    void sessionEndSavesLikeAnExit()
    {
        QFETCH(int, sig);
        QFETCH(int, shutDown);
        auto *app = KelvanoApplication::instance();
        QVERIFY(app->installSessionEndSignals());
        CreateRig rig;
        rig.write(withKey(canonicalSettings(), "ShutDown", QByteArray::number(shutDown)));
        QVERIFY(rig.start());
        rig.w->TuneTo(bFM, false, 98.25);
        // Without this, the application's session-end handling would have no window to end.
        app->setMainWindow(rig.w.get());
        ::raise(sig);
        // Polled for up to five seconds, because the signal takes effect through the event loop
        // rather than within raise.
        QTRY_VERIFY_WITH_TIMEOUT(rig.w->quitting(), 5000);
        QVERIFY(rig.w->EndingSession);
        QCOMPARE(rig.exitQuestions, 0);
        QVERIFY(rig.emulator()->muted());
        QVERIFY(!rig.card().Active());
        QVERIFY(rig.w->GetLastSaveOk());
        QVERIFY(rig.fileText().contains("Frequency=M 098.250\n"));
        // The forced switch-off does not change the stored ShutDown mode; it is written back as
        // read.
        QVERIFY(rig.fileText().contains("ShutDown=" + QByteArray::number(shutDown) + "\n"));
    }

    // The small edition has no recorder: its sections are not rewritten and
    // no recording lines are restored.
    void smallEditionKeepsTheSectionsItLacks()
    {
        // cleanup sets the Full edition back after this test.
        setEdition(Edition::Small);
        CreateRig rig;
        rig.write(canonicalSettings());
        QVERIFY(rig.start());
        rig.w->File_Exit();
        QVERIFY(rig.w->GetLastSaveOk());
        const QByteArray out = rig.fileText();
        // The small edition leaves the recorder's lines as they were read and drops the keys it
        // lacks. KeyboardCommands is compared against the shorter command string this edition
        // writes.
        QVERIFY(out.contains("[Recording]\nChannel=1\n"));
        QVERIFY(out.contains("RadioProgram05=SMT____08:0009:3000NEWS\n"));
        QVERIFY(!out.contains("SaveQuickRecording="));
        QVERIFY(!out.contains("RecorderStarted="));
        QVERIFY(out.contains("KeyboardCommands=UD0XM-+,.SA<>!EIOPQJTZCRLYKH6789BF:\n"));
        QVERIFY(out.contains("Station15=M 091.500 Fifteen\n"));
    }

    // A settings file that exists but cannot be read is reported once, at
    // start; the program runs on the defaults, never writes over the file
    // and ends with status 1, as the session's settings are not saved.
    void unreadableFileIsReportedOnceAndKept_data()
    {
        QTest::addColumn<std::function<bool(const QString &)>>("make");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a folder") << std::function<bool(const QString &)>([](const QString &p) {
            return QDir().mkdir(p);
        }) << QString::fromLocal8Bit(std::strerror(EISDIR));
        // Reported as not a regular file, which the expected text spells out instead of taking it
        // from strerror.
        QTest::newRow("a pipe") << std::function<bool(const QString &)>([](const QString &p) {
            return ::mkfifo(QFile::encodeName(p).constData(), 0600) == 0;
        }) << QStringLiteral("Not a regular file");
        // Reading from the start of /proc/self/mem fails with EIO on Linux, which gives a read
        // error on a path that can be opened.
        QTest::newRow("a read error") << std::function<bool(const QString &)>([](const QString &p) {
            return QFileInfo::exists(QStringLiteral("/proc/self/mem")) &&
                   QFile::link(QStringLiteral("/proc/self/mem"), p);
        }) << QString::fromLocal8Bit(std::strerror(EIO));
    }

    void unreadableFileIsReportedOnceAndKept()
    {
        QFETCH(std::function<bool(const QString &)>, make);
        QFETCH(QString, reason);
        CreateRig rig;
        // Skipped where the node cannot be created here, for example when /proc/self/mem does not
        // exist.
        if (!make(rig.path()))
            QSKIP("cannot be set up here");
        const QByteArray before = describe(rig.path());
        int beeps = 0;
        setBeeper([&] { ++beeps; });
        QVERIFY(rig.start());
        QCOMPARE(rig.boxes.shown().size(), 1);
        const RecordingMessageBoxes::Shown box = rig.boxes.shown().first();
        QCOMPARE(box.kind, RecordingMessageBoxes::Error);
        QCOMPARE(box.caption, QStringLiteral("Kelvano"));
        QCOMPARE(box.text, SettingsReadErrorText(rig.path(), reason));
        QVERIFY(box.text.contains(rig.path()));
        QCOMPARE(beeps, 1);
        // Foreground matches a default-constructed tSettings, so the program runs on the defaults.
        QCOMPARE(rig.w->Settings.Foreground, tSettings().Foreground);  // the defaults

        rig.w->File_Exit();
        resetBeeper();
        QVERIFY(rig.w->quitting());
        QCOMPARE(rig.w->terminations, 1);
        QCOMPARE(rig.boxes.shown().size(), 1);  // said once
        QVERIFY(!rig.w->GetLastSaveOk());
        QCOMPARE(rig.w->ExitCode(), 1);
        // The path must still be the same kind of thing with the same contents, so it was neither
        // replaced nor written.
        QCOMPARE(describe(rig.path()), before);
        // The filter keeps every name that contains Kelvano.ini, so a temporary or backup copy
        // left beside the file would make the list longer than one.
        QCOMPARE(entriesOf(rig.dir.path()).filter(QStringLiteral("Kelvano.ini")), QStringList{"Kelvano.ini"});
    }

    // A save that fails at exit: the old file stays, the failure is shown
    // in a box before the program ends (after a beep), and the status is 1.
    // At the end of the session nobody is there to answer: no box then.
    void failedSaveIsReportedAndTheOldFileKept_data()
    {
        QTest::addColumn<bool>("sessionEnd");
        QTest::newRow("exit") << false;
        QTest::newRow("session end") << true;
    }

    void failedSaveIsReportedAndTheOldFileKept()
    {
        QFETCH(bool, sessionEnd);
        CreateRig rig;
        rig.write(canonicalSettings());
        QVERIFY(rig.start());
        QVERIFY(rig.boxes.shown().isEmpty());
        rig.w->TuneTo(bFM, false, 98.25);
        int beeps = 0;
        setBeeper([&] { ++beeps; });
        {
            // Writes past 200 bytes fail with EFBIG, which the expected box text uses. The limit
            // ends at the closing brace, before the checks read the file.
            textfiletest::FileSizeLimit limit(200);  // the settings take some 1.9 KB
            // Set by hand so that File_Exit takes the session-end path without a signal.
            rig.w->EndingSession = sessionEnd;
            rig.w->File_Exit();
        }
        resetBeeper();
        QVERIFY(rig.w->quitting());
        QCOMPARE(rig.w->terminations, 1);
        QVERIFY(!rig.w->GetLastSaveOk());
        QCOMPARE(rig.w->ExitCode(), 1);
        // The old settings are intact, and no second file with the same name was left beside them.
        QCOMPARE(rig.fileText(), canonicalSettings());
        QCOMPARE(entriesOf(rig.dir.path()).filter(QStringLiteral("Kelvano.ini")), QStringList{"Kelvano.ini"});
        if (sessionEnd) {
            QVERIFY(rig.boxes.shown().isEmpty());
            return;
        }
        QCOMPARE(rig.boxes.shown().size(), 1);
        const RecordingMessageBoxes::Shown box = rig.boxes.shown().first();
        QCOMPARE(box.kind, RecordingMessageBoxes::Error);
        QCOMPARE(box.caption, QStringLiteral("Kelvano"));
        QCOMPARE(box.text, SettingsWriteErrorText(rig.path(), QString::fromLocal8Bit(std::strerror(EFBIG))));
        QCOMPARE(beeps, 1);
    }

    void savedSettingsEndWithStatusZero()
    {
        CreateRig rig;
        rig.write(canonicalSettings());
        QVERIFY(rig.start());
        QCOMPARE(rig.w->ExitCode(), 0);
        rig.w->File_Exit();
        QVERIFY(rig.w->GetLastSaveOk());
        QCOMPARE(rig.w->ExitCode(), 0);
    }

    // A refused port access while the window is created ends the program
    // with the port-driver notice; the settings file is not touched.
    void refusedPortAccessWritesNothing()
    {
        CreateRig rig;
        rig.write(canonicalSettings());
        // Port access is refused through DenyingPortIO. RunGuarded turns the failed creation into
        // an outcome value.
        rig.ownPorts = std::make_unique<DenyingPortIO>(rig.clock);
        QCOMPARE(RunGuarded([&] { rig.start(); }), CreationOutcome::PortAccessRefused);
        QVERIFY(!rig.w->Initialised());
        // Although the window was never initialised, SaveAndQuit leaves the file untouched.
        rig.w->SaveAndQuit();
        QCOMPARE(rig.fileText(), canonicalSettings());
    }

    // Keep this one last: leaving the event loops also marks the
    // application as ending, so later modal loops would return at once.
    // A session end while the box of a failed save waits for an answer
    // leaves the box, and the program ends.
    void sessionEndLeavesTheBoxOfAFailedSave()
    {
        auto *app = KelvanoApplication::instance();
        QVERIFY(app->installSessionEndSignals());
        SessionEndingBoxes boxes;
        CreateRig rig;
        rig.otherBoxes = &boxes;
        rig.write(canonicalSettings());
        QVERIFY(rig.start());
        app->setMainWindow(rig.w.get());
        {
            // The size limit makes the save fail, so the error box opens. That box raises SIGTERM
            // from within its own loop.
            textfiletest::FileSizeLimit limit(200);
            rig.w->File_Exit();
        }
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.loopResult, 1);
        // After the loop has been left, the window no longer counts as reporting the save failure,
        // and it ends exactly once, with status 1.
        QVERIFY(!rig.w->ReportingSaveFailure());
        QCOMPARE(rig.w->terminations, 1);
        QCOMPARE(rig.w->ExitCode(), 1);
        QCOMPARE(rig.fileText(), canonicalSettings());
    }
};

int main(int argc, char **argv)
{
    // The tests call KelvanoApplication::instance() for the session-end signals and the main
    // window. The application object must therefore be a KelvanoApplication, which QTEST_MAIN
    // would not create.
    KelvanoApplication app(argc, argv);
    TestMainShutdown t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_MainShutdown.moc"
