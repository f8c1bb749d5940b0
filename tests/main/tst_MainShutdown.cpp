// The real main window from its settings file to the rewritten file at exit.
#include <QMenuBar>
#include <QSignalSpy>
#include <QtTest>

#include <csignal>

#include "main/CreateTestKit.h"
#include "main/KelvanoApplication.h"
#include "platform/Edition.h"

Q_DECLARE_METATYPE(ExitAnswer)

class TestMainShutdown : public QObject {
    Q_OBJECT

private slots:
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
        QVERIFY(rig.w->LastSaveOk);
        QCOMPARE(QString::fromUtf8(rig.fileText()), QString::fromUtf8(canonicalSettings()));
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
        rig.card().StoreVolume(64);
        w.move(100, 120);
        w.Foreground = 12;
        w.SelectLayout(3);
        w.ShutDown = 1;
        w.PresetTable[1].Name = QStringLiteral("Renamed");
        w.File_Exit();
        QVERIFY(w.LastSaveOk);

        QByteArray expected = canonicalSettings();
        expected = withKey(expected, "X", "100");
        expected = withKey(expected, "Y", "120");
        expected = withKey(expected, "Volume", "64");
        expected = withKey(expected, "Frequency", "M 095.000");
        expected = withKey(expected, "ShutDown", "1");
        expected = withKey(expected, "Foreground", "12");
        expected = withKey(expected, "DisplayType", "3");
        expected = withKey(expected, "Current", "7");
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
        QCOMPARE(rig.fileText().contains("Frequency=M 098.250\n"), ends);
        if (!ends) {
            QVERIFY(rig.w->isVisible());
            QVERIFY(!rig.w->Busy);
            QCOMPARE(rig.w->TrayPopupMenu, TrayPopup::Normal);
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
        rig.write(withKey(withKey(canonicalSettings(), "ShutDown", "2"), "HideMainForm", hideMainForm));
        rig.exitAnswer = ExitAnswer::NotExit;
        QVERIFY(rig.start());
        rig.w->File_Exit();
        QCOMPARE(rig.exitQuestions, 1);
        QVERIFY(rig.busyDuringExit);
        QCOMPARE(rig.trayDuringExit, TrayPopup::None);
        QCOMPARE(rig.hiddenDuringExit, hideMainForm == "1");
        QVERIFY(!rig.w->quitting());
        QVERIFY(!rig.w->Busy);
        QCOMPARE(rig.w->TrayPopupMenu, TrayPopup::Normal);
        QVERIFY(rig.w->isVisible());
        QVERIFY(!rig.w->FormHidden);
        QVERIFY(rig.w->ResizeHandlerAttached);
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
        app->setMainWindow(rig.w.get());
        ::raise(sig);
        QTRY_VERIFY_WITH_TIMEOUT(rig.w->quitting(), 5000);
        QVERIFY(rig.w->EndingSession);
        QCOMPARE(rig.exitQuestions, 0);
        QVERIFY(rig.emulator()->muted());
        QVERIFY(!rig.card().Active());
        QVERIFY(rig.w->LastSaveOk);
        QVERIFY(rig.fileText().contains("Frequency=M 098.250\n"));
        QVERIFY(rig.fileText().contains("ShutDown=" + QByteArray::number(shutDown) + "\n"));
    }

    // The small edition has no recorder: its sections are not rewritten and
    // no recording lines are restored.
    void smallEditionKeepsTheSectionsItLacks()
    {
        setEdition(Edition::Small);
        CreateRig rig;
        rig.write(canonicalSettings());
        QVERIFY(rig.start());
        rig.w->File_Exit();
        QVERIFY(rig.w->LastSaveOk);
        const QByteArray out = rig.fileText();
        QVERIFY(out.contains("[Recording]\nChannel=1\n"));
        QVERIFY(out.contains("RadioProgram05=SMT____08:0009:3000NEWS\n"));
        QVERIFY(!out.contains("SaveQuickRecording="));
        QVERIFY(!out.contains("RecorderStarted="));
        QVERIFY(out.contains("KeyboardCommands=UD0XM-+,.SA<>!EIOPQJTZCRLYKH6789BF:\n"));
        QVERIFY(out.contains("Station15=M 091.500 Fifteen\n"));
    }

    // A refused port access while the window is created ends the program
    // with the port-driver notice; the settings file is not touched.
    void refusedPortAccessWritesNothing()
    {
        CreateRig rig;
        rig.write(canonicalSettings());
        rig.ownPorts = std::make_unique<DenyingPortIO>(rig.clock);
        QCOMPARE(RunGuarded([&] { rig.start(); }), CreationOutcome::PortAccessRefused);
        QVERIFY(!rig.w->Initialised());
        rig.w->SaveAndQuit();
        QCOMPARE(rig.fileText(), canonicalSettings());
    }
};

int main(int argc, char **argv)
{
    KelvanoApplication app(argc, argv);
    TestMainShutdown t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_MainShutdown.moc"
