/*
 * A Qt Test suite that checks how the main window shuts down, the exit and port-driver dialogs,
 * and how the application handles exceptions and termination signals. LoggingMain replaces each
 * shutdown step with one that appends its name to log, so a test can compare the whole order of
 * steps with an expected list. answering builds a MainServices whose askExit returns a fixed
 * ExitAnswer without showing a dialog. Each test sets ShutDown, EndingSession, the edition or the
 * failure policy, then closes the window. cleanup puts the beeper, edition, registered main window
 * and Beep policy back after every test, so no test inherits another's state.
 */
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <stdexcept>

#include "dialogs/ExitDialog.h"
#include "dialogs/GiveIODialog.h"
#include "app/KelvanoApplication.h"
#include "main/MainWindow.h"
#include "app/Startup.h"
#include "dialogs/Beep.h"
#include "platform/Edition.h"
#include "platform/PortIO.h"

namespace {
// A main window whose shutdown steps only write themselves into a log, and
// whose end does not stop the test's application.
class LoggingMain : public tdMain {
public:
    // A default MainServices leaves askExit empty; the tests that use it only take paths where
    // ShutDown or EndingSession means the question is never asked.
    explicit LoggingMain(MainServices s = {}) : tdMain(s) {}
    // Names of the overridden steps in call order; tests compare the entire list, so reordering
    // the steps in tdMain breaks them.
    QStringList log;
    QList<bool> askedMustMute;

protected:
    void StopRecordingTimers() override { log << "StopRecordingTimers"; }
    void DetachMixerChangeHandler() override { log << "DetachMixerChangeHandler"; }
    void StopRecorderWhenIdle() override { log << "StopRecorderWhenIdle"; }
    void DetachRecordHandler() override { log << "DetachRecordHandler"; }
    void FinishQuickRecording() override { log << "FinishQuickRecording"; }
    void DeleteQuickRecording() override { log << "DeleteQuickRecording"; }
    void FinishProgramRecording() override { log << "FinishProgramRecording"; }
    void CloseCard() override { log << "CloseCard"; }
    void RestoreRecordingLines() override { log << "RestoreRecordingLines"; }
    void SaveSettings() override { log << "SaveSettings"; }
    // Logged as two distinct words so the rows with ShutDown 2 can show the tray menu being
    // detached before the question and attached again after NotExit.
    void SetTrayMenuAttached(bool attached) override { log << (attached ? "TrayMenu" : "NoTrayMenu"); }
    void TerminateApplication() override { log << "Terminate"; }
};

// Each call to askExit returns a; when mustMute is given it also appends the flag it received, so
// one list can record the flags from several windows in order.
MainServices answering(ExitAnswer a, QList<bool> *mustMute = nullptr)
{
    MainServices s;
    // mustMute is captured as a raw pointer, so the list it points to must outlive every window
    // built with these services.
    s.askExit = [a, mustMute](QWidget *, bool m) {
        if (mustMute)
            mustMute->append(m);
        return a;
    };
    return s;
}

// kCloseSequence holds the recorder steps every full-edition close runs before the session ends;
// kQuit holds the three steps that end each path that quits.
const QStringList kCloseSequence = {"StopRecordingTimers", "StopRecorderWhenIdle"};
const QStringList kQuit = {"RestoreRecordingLines", "SaveSettings", "Terminate"};
}

// Needed so ExitAnswer can be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(ExitAnswer)

class TestShutdown : public QObject {
    Q_OBJECT

private slots:
    // Runs after every test function and after each data row.
    void cleanup()
    {
        resetBeeper();
        setEdition(Edition::Full);
        KelvanoApplication::instance()->setMainWindow(nullptr);
        KelvanoApplication::instance()->setFailurePolicy(KelvanoApplication::FailurePolicy::Beep);
    }

    void mainWindowIsNamedAndCaptioned()
    {
        LoggingMain w;
        QCOMPARE(w.objectName(), QString("dMain"));
        QCOMPARE(w.windowTitle(), QString("Kelvano"));
        // Constructing tdMain is enough for dMain() to return it; no explicit registration is done
        // here.
        QCOMPARE(dMain(), static_cast<tdMain *>(&w));
    }

    void portDriverNoticeTextsAreVerbatim()
    {
        tdGiveIO notice;
        QCOMPARE(notice.windowTitle(), QString("Kelvano - Warning"));
        // Masks with the whole Qt::Tool value, so every bit of that flag combination must be set,
        // not just one.
        QVERIFY((notice.windowFlags() & Qt::Tool) == Qt::Tool);
        QStringList texts;
        for (QLabel *l : notice.findChildren<QLabel *>())
            if (!l->text().isEmpty())
                texts << l->text();
        // The notice texts are compared character for character, so any change to the wording must
        // be made here too.
        QVERIFY(texts.contains("The running operating system is Windows NT and the installed radio card is "
                               "controlled by direct access to I/O ports."));
        QVERIFY(texts.contains("In Windows NT, that kind of access to hardware is not alloved without a driver. "
                               "In order for Kelvano to gain access to this brand of radio card under NT, the "
                               "driver GIVEIO.SYS must be loaded before running Kelvano!"));
        QVERIFY(texts.contains("Read the chapter \"Installing on WinNT\" of the user manual for major details."));
        QVERIFY(texts.contains("Win NT is installed"));
        const auto buttons = notice.findChildren<QPushButton *>();
        QCOMPARE(buttons.size(), 1);
        QCOMPARE(buttons[0]->text(), QString("Continue"));
        // exec() blocks in its own loop, so the click is queued with a zero delay to fire once
        // that modal loop is running.
        QTimer::singleShot(0, buttons[0], &QPushButton::click);
        QCOMPARE(notice.exec(), int(QDialog::Accepted));
    }

    void exitDialogTexts()
    {
        // The second argument is the flag that disables Yes, as the next test shows.
        tdExit dlg(nullptr, false);
        QCOMPARE(dlg.objectName(), QString("dExit"));
        QCOMPARE(dlg.windowTitle(), QString("Kelvano power-off message"));
        QCOMPARE(dlg.yesButton()->text(), QString("&Yes"));
        QCOMPARE(dlg.noButton()->text(), QString("&No"));
        QCOMPARE(dlg.notExitButton()->text(), QString("Not &exit"));
        bool found = false;
        for (QLabel *l : dlg.findChildren<QLabel *>())
            found |= l->text() == "Do you want the music to be in background ?";
        QVERIFY(found);
        QVERIFY(dlg.windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(dlg.windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(!(dlg.windowFlags() & Qt::WindowMaximizeButtonHint));
    }

    void exitDialogYesOnlyForCardsThatCanKeepPlaying()
    {
        // Each line builds a fresh temporary dialog, so no state carries from one check to the
        // next.
        QVERIFY(tdExit(nullptr, false).yesButton()->isEnabled());
        QVERIFY(!tdExit(nullptr, true).yesButton()->isEnabled());
        QVERIFY(tdExit(nullptr, true).noButton()->isEnabled());
        QVERIFY(tdExit(nullptr, true).notExitButton()->isEnabled());
    }

    void exitDialogChoices_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<ExitAnswer>("expected");
        QTest::newRow("yes") << "yes" << ExitAnswer::Yes;
        QTest::newRow("no") << "no" << ExitAnswer::No;
        QTest::newRow("not exit") << "notexit" << ExitAnswer::NotExit;
        // The close box and Escape both count as NotExit, the same as the explicit button.
        QTest::newRow("close box") << "close" << ExitAnswer::NotExit;
        QTest::newRow("escape") << "escape" << ExitAnswer::NotExit;
    }

    void exitDialogChoices()
    {
        QFETCH(QString, how);
        QFETCH(ExitAnswer, expected);
        tdExit dlg(nullptr, false);
        // The lambda captures by reference and fires inside dlg.exec(), choosing the action from
        // the row's how.
        QTimer::singleShot(0, &dlg, [&] {
            if (how == "yes")
                dlg.yesButton()->click();
            else if (how == "no")
                dlg.noButton()->click();
            else if (how == "notexit")
                dlg.notExitButton()->click();
            else if (how == "close")
                dlg.close();
            else
                QTest::keyClick(&dlg, Qt::Key_Escape);
        });
        // The return code of exec() is ignored; only answer() is checked.
        dlg.exec();
        QCOMPARE(dlg.answer(), expected);
    }

    void closeRequest_data()
    {
        QTest::addColumn<int>("shutDown");
        QTest::addColumn<ExitAnswer>("answer");
        QTest::addColumn<QStringList>("expectedLog");
        QTest::addColumn<bool>("closed");

        // ShutDown 0 switches the card off without the tray steps; 7 acts as 0; 1 never logs
        // CloseCard even with a No answer, which under 2 would close the card; 2 detaches the tray
        // menu and then follows the answer, and NotExit only reattaches the menu.
        QTest::newRow("0 switches off") << 0 << ExitAnswer::Yes
                                        << kCloseSequence + QStringList{"CloseCard"} + kQuit << true;
        QTest::newRow("out of range acts as 0") << 7 << ExitAnswer::Yes
                                                << kCloseSequence + QStringList{"CloseCard"} + kQuit << true;
        QTest::newRow("1 leaves it playing") << 1 << ExitAnswer::No << kCloseSequence + kQuit << true;
        QTest::newRow("2 yes") << 2 << ExitAnswer::Yes
                               << QStringList{"NoTrayMenu"} + kCloseSequence + kQuit << true;
        QTest::newRow("2 no") << 2 << ExitAnswer::No
                              << QStringList{"NoTrayMenu"} + kCloseSequence + QStringList{"CloseCard"} + kQuit
                              << true;
        QTest::newRow("2 not exit") << 2 << ExitAnswer::NotExit << QStringList{"NoTrayMenu", "TrayMenu"} << false;
    }

    void closeRequest()
    {
        QFETCH(int, shutDown);
        QFETCH(ExitAnswer, answer);
        QFETCH(QStringList, expectedLog);
        QFETCH(bool, closed);

        LoggingMain w(answering(answer));
        w.Settings.ShutDown = shutDown;
        w.ShowMainWindow();
        w.move(40, 50);
        const QPoint at = w.pos();
        // File_Exit is the menu route; the other tests use close(), and both must produce the same
        // logs.
        w.File_Exit();

        // The scan stop is requested on every row, including NotExit, where the window stays open.
        QVERIFY(w.StopScanRequest);
        QCOMPARE(w.log, expectedLog);
        QCOMPARE(w.isVisible(), !closed);
        QCOMPARE(w.quitting(), closed);
        // The saved position is read after move(), so it must equal the window's place at closing
        // even when the user chooses NotExit.
        QCOMPARE(QPoint(w.Settings.WindowX, w.Settings.WindowY), at);
        if (!closed) {
            // After NotExit the window must be usable again: Busy cleared and the resize handler
            // attached again.
            QVERIFY(!w.Busy);
            QVERIFY(w.GetResizeHandlerAttached());
        }
    }

    void quickAndProgramRecordingsAreFinishedOnClose()
    {
        LoggingMain w(answering(ExitAnswer::Yes));
        w.Settings.ShutDown = 1;
        w.SetQuickWaveName("/tmp/quick.wav");
        w.Settings.SaveQuickRecording = true;
        w.SetRecordingProgram(3);
        w.close();
        // With SaveQuickRecording true the quick recording is finished and then deleted; an active
        // program recording stops the timers a second time before it is finished.
        QCOMPARE(w.log, (QStringList{"StopRecordingTimers", "StopRecorderWhenIdle", "FinishQuickRecording",
                                     "DeleteQuickRecording", "StopRecordingTimers", "FinishProgramRecording"}
                         + kQuit));

        LoggingMain w2;
        w2.Settings.ShutDown = 1;
        w2.SetQuickWaveName("/tmp/quick.wav");
        w2.Settings.SaveQuickRecording = false;
        w2.close();
        // Without saving, only the delete step runs; with no program recording there is no second
        // timer stop.
        QCOMPARE(w2.log, kCloseSequence + QStringList{"DeleteQuickRecording"} + kQuit);
    }

    void notExitShowsTheWindowAgainOnlyIfTheQuestionHidIt()
    {
        bool hiddenWhileAsking = false;
        // Looks at the window while the question is open.
        MainServices probe;
        // Inspects the window while the question is open: it must be out of view, marked
        // FormHidden and Busy.
        probe.askExit = [&](QWidget *owner, bool) {
            // (minimised rather than hidden where the desktop has no tray)
            hiddenWhileAsking = (!owner->isVisible() || owner->isMinimized()) && static_cast<tdMain *>(owner)->FormHidden
                                && static_cast<tdMain *>(owner)->Busy;
            return ExitAnswer::NotExit;
        };
        // w3 starts visible, so the question hides it and NotExit must show it again and clear
        // both flags.
        LoggingMain w3(probe);
        w3.Settings.ShutDown = 2;
        w3.Settings.HideMainForm = true;
        w3.ShowMainWindow();
        w3.close();
        QVERIFY(hiddenWhileAsking);
        QVERIFY(w3.isVisible());
        QVERIFY(!w3.FormHidden);
        QVERIFY(!w3.Busy);

        // Already in the tray before the question: it stays there.
        LoggingMain w4(answering(ExitAnswer::NotExit));
        w4.Settings.ShutDown = 2;
        w4.Settings.HideMainForm = true;
        // w4 is already hidden before closing, so NotExit must leave it hidden.
        w4.HideMainWindow();
        w4.close();
        QVERIFY(w4.FormHidden);
        QVERIFY(!w4.isVisible() || w4.isMinimized());
        QVERIFY(!w4.Busy);
        QVERIFY(!w4.quitting());
    }

    void exitQuestionKnowsWhetherTheCardCanKeepPlaying()
    {
        QList<bool> asked;
        // mRadioTrack must pass false and mWizard true; true is the flag that disables Yes in
        // tdExit.
        LoggingMain isa(answering(ExitAnswer::NotExit, &asked));
        isa.Settings.ShutDown = 2;
        isa.Settings.CardModel = mRadioTrack;
        isa.close();
        LoggingMain serial(answering(ExitAnswer::NotExit, &asked));
        serial.Settings.ShutDown = 2;
        serial.Settings.CardModel = mWizard;
        serial.close();
        QCOMPARE(asked, (QList<bool>{false, true}));
    }

    void endingSessionSwitchesOffWithoutAsking_data()
    {
        QTest::addColumn<int>("shutDown");
        QTest::newRow("0") << 0;
        QTest::newRow("1") << 1;
        QTest::newRow("2") << 2;
    }

    // With EndingSession set, askExit is never called for any ShutDown value, the mixer and record
    // handlers are detached, the card is closed, and the quick recording is deleted despite
    // SaveQuickRecording being true.
    void endingSessionSwitchesOffWithoutAsking()
    {
        QFETCH(int, shutDown);
        bool asked = false;
        MainServices s;
        s.askExit = [&](QWidget *, bool) {
            asked = true;
            return ExitAnswer::NotExit;
        };
        LoggingMain w(s);
        w.Settings.ShutDown = shutDown;
        w.SetQuickWaveName("/tmp/quick.wav");
        w.Settings.SaveQuickRecording = true;
        w.EndingSession = true;
        w.ShowMainWindow();
        w.close();
        QVERIFY(!asked);
        QVERIFY(!w.isVisible());
        QCOMPARE(w.log, (QStringList{"StopRecordingTimers", "DetachMixerChangeHandler", "StopRecorderWhenIdle",
                                     "DetachRecordHandler", "CloseCard", "DeleteQuickRecording"}
                         + kQuit));
    }

    // The Small edition logs no recorder steps at all, and no RestoreRecordingLines, even with a
    // quick recording and a program recording set.
    void smallEditionHasNoRecorderSteps()
    {
        setEdition(Edition::Small);
        LoggingMain w;
        w.Settings.ShutDown = 0;
        w.SetQuickWaveName("/tmp/quick.wav");
        w.SetRecordingProgram(2);
        w.close();
        QCOMPARE(w.log, (QStringList{"CloseCard", "SaveSettings", "Terminate"}));

        LoggingMain ending;
        ending.EndingSession = true;
        ending.close();
        // An ending session in the Small edition still detaches the mixer handler before closing
        // the card.
        QCOMPARE(ending.log, (QStringList{"DetachMixerChangeHandler", "CloseCard", "SaveSettings", "Terminate"}));
    }

    // Under the Beep policy each thrown value, including a plain int, costs one beep and is not
    // kept; the loop carries on to the fourth timer. QTRY_VERIFY processes events until later is
    // set.
    void failureInAHandlerBeepsAndTheProgramGoesOn()
    {
        int beeps = 0;
        setBeeper([&] { ++beeps; });
        LoggingMain w;
        auto *app = KelvanoApplication::instance();
        app->setMainWindow(&w);
        app->setFailurePolicy(KelvanoApplication::FailurePolicy::Beep);
        bool later = false;
        QTimer::singleShot(0, &w, [] { throw std::runtime_error("broken handler"); });
        QTimer::singleShot(0, &w, [] { throw PortAccessDenied(0x20c); });
        QTimer::singleShot(0, &w, [] { throw 7; });
        QTimer::singleShot(0, &w, [&] { later = true; });
        QTRY_VERIFY(later);
        QCOMPARE(beeps, 3);
        QVERIFY(!app->hasDeferredFailure());
        QVERIFY(!w.quitting());
    }

    void failureWhileCreatingIsKeptForTheStartUp()
    {
        int beeps = 0;
        setBeeper([&] { ++beeps; });
        auto *app = KelvanoApplication::instance();
        // Under Defer a failure is stored instead of beeping, so start-up code can react to it
        // later.
        app->setFailurePolicy(KelvanoApplication::FailurePolicy::Defer);
        QObject receiver;
        QTimer::singleShot(0, &receiver, [] { throw PortAccessDenied(0x30c); });
        QTimer::singleShot(0, &receiver, [] { throw std::runtime_error("second"); });
        // Called twice so both queued timers get a chance to fire.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(beeps, 0);
        QVERIFY(app->hasDeferredFailure());
        // The first failure is the one the start-up sees.
        QCOMPARE(RunGuarded([&] { app->rethrowDeferredFailure(); }), CreationOutcome::PortAccessRefused);
        QVERIFY(!app->hasDeferredFailure());
        // Nothing is left to rethrow, so the second runtime_error was dropped rather than queued
        // behind the first.
        QCOMPARE(RunGuarded([&] { app->rethrowDeferredFailure(); }), CreationOutcome::Created);
    }

    void terminationSignalEndsTheSession_data()
    {
        QTest::addColumn<int>("sig");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGHUP") << SIGHUP;
    }

    void terminationSignalEndsTheSession()
    {
        QFETCH(int, sig);
        auto *app = KelvanoApplication::instance();
        // Called again for each row; it must keep returning true on repeat calls.
        QVERIFY(app->installSessionEndSignals());
        LoggingMain w(answering(ExitAnswer::NotExit));
        w.Settings.ShutDown = 2;  // no question on the session's end
        w.ShowMainWindow();
        app->setMainWindow(&w);
        ::raise(sig);
        QTRY_VERIFY(!w.isVisible());
        QVERIFY(w.EndingSession);
        QVERIFY(w.log.contains("CloseCard"));
        // Only the last two entries are fixed; earlier steps depend on the edition and the card.
        QCOMPARE(w.log.mid(w.log.size() - 2), (QStringList{"SaveSettings", "Terminate"}));
    }

    void signalWhileTheExitQuestionIsOpenStillSavesOnce()
    {
        auto *app = KelvanoApplication::instance();
        QVERIFY(app->installSessionEndSignals());
        MainServices s;
        // The signal arrives while the question is being asked; the session end must win over the
        // NotExit answer, and settings must still be saved and Terminate logged exactly once.
        s.askExit = [](QWidget *, bool) {
            ::raise(SIGTERM);
            QCoreApplication::processEvents();  // the question's own event loop
            return ExitAnswer::NotExit;
        };
        LoggingMain w(s);
        w.Settings.ShutDown = 2;
        w.ShowMainWindow();
        app->setMainWindow(&w);
        w.close();
        QVERIFY(w.EndingSession);
        QVERIFY(!w.isVisible());
        QCOMPARE(w.log.count("SaveSettings"), 1);
        QCOMPARE(w.log.count("Terminate"), 1);
        QVERIFY(w.log.contains("CloseCard"));
    }

    // Keep this one last: leaving the event loops also marks the
    // application as ending, so later modal loops would return at once.
    void sessionEndWithoutAWindowLeavesTheRunningLoop()
    {
        auto *app = KelvanoApplication::instance();
        QVERIFY(app->installSessionEndSignals());
        // With no window registered, SIGTERM must end a nested loop with code 0 well before the
        // five-second fallback would return 99.
        app->setMainWindow(nullptr);
        QVERIFY(!app->sessionEndRequested());
        QEventLoop notice;  // a modal notice's loop
        QTimer::singleShot(0, [] { ::raise(SIGTERM); });
        QTimer::singleShot(5000, &notice, [&] { notice.exit(99); });
        QCOMPARE(notice.exec(), 0);
        QVERIFY(app->sessionEndRequested());
    }
};

int main(int argc, char **argv)
{
    // The application must exist before qExec, because the tests reach it through instance();
    // passing argc and argv lets QTest read its command-line options.
    KelvanoApplication app(argc, argv);
    TestShutdown t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_Shutdown.moc"
