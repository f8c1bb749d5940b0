/*
 * Tests the warning raised when remote commands fail: the tdWarning dialog itself, the modal
 * prompt around it, and the tRemoteErrors reporters for pokes, DDE macros and the command line. A
 * Rig wires a FakeMacroHost, a macro interpreter and a ScriptedPrompt into tRemoteErrors. The
 * scripted prompt records each content it is asked to show, and whether the host was Busy at that
 * moment, and answers from its queue. The tests then compare the host's call log, poked items,
 * Busy flag and activity-label counters with what each policy and answer should produce. Each test
 * builds a fresh Rig, so an Ignore all answer never carries over into another test.
 */
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "platform/RegionalSettings.h"
#include "remote/FakeMacroHost.h"
#include "remote/MacroLanguage.h"
#include "remote/ScriptedPrompt.h"
#include "dialogs/WarningDialog.h"
#include "remote/Warning.h"

// Lets QList<int> be stored in QTest data columns, where it holds the scripted answers fetched
// with QFETCH.
Q_DECLARE_METATYPE(QList<int>)

namespace {

// The host, the interpreter and the reporters with a scripted prompt.
struct Rig {
    Rig()
    {
        host.card->SetVolume(128);
        // Cleared after SetVolume so the set-up call never appears in the call log that calls()
        // compares.
        host.Calls.clear();
    }
    // Two logged calls compare as one string, for example "SelectLayout(1); SelectLayout(2)".
    QString calls() const { return host.Calls.join(QStringLiteral("; ")); }
    // Sends the lines as one macro, as a client would.
    void executeMacro(const QStringList &Lines)
    {
        // Newline-joined so DdeLines splits it back into the same lines, in the same order.
        const QString macro = Lines.join(QLatin1Char('\n'));
        errors.ExecuteMacro(DdeLines(macro), interpreter);
    }

    // Members are built in declaration order, so the fixed regional settings are in place before
    // the host and interpreter exist, and expected text such as "TuneTo(FM,0,98.5000)" does not
    // depend on the machine's settings.
    ScopedRegional regional{RegionalSettings::make(QLatin1Char('.'), QLatin1Char(':'))};
    // Declared before the interpreter, prompt and reporters because all three are built from it.
    FakeMacroHost host;
    tMacroInterpreter interpreter{host};
    ScriptedPrompt prompt{host};
    tRemoteErrors errors{host, prompt};
};

// Used both as the poked item's value and as the dialog's ErrMsg, so one constant checks both
// places.
const QString kBandError = QStringLiteral("Unknown band (must be FM or AM)");

// The warning dialog's labels and buttons, found by their object names.
QLabel *label(const QWidget *w, const char *name) { return w->findChild<QLabel *>(QLatin1String(name)); }
// Returns nullptr when no child has that object name; the tests dereference the result directly,
// so a renamed widget crashes the test instead of failing a comparison.
QPushButton *button(const QWidget *w, const char *name) { return w->findChild<QPushButton *>(QLatin1String(name)); }

}  // namespace

class tst_Warning : public QObject {
    Q_OBJECT
private slots:
    // The dialog
    void dialogLooksAsSpecified();
    void dialogShowsRemoteTextAsPlainText();
    void dialogButtonsAnswer_data();
    void dialogButtonsAnswer();
    void dialogClosedWithoutAnswerContinues();
    void realPromptRunsModally();

    // The poke reporter
    void pokeWithoutWarningsOnlySetsTheItem();
    void pokeWarningHasNoStop();
    void pokeIgnoreAllSilencesOnlyPokes();

    // DDE macros
    void macroPolicies_data();
    void macroPolicies();
    void refusedLines_data();
    void refusedLines();
    void macroLinesWhileBusy();
    void activityLabelOff();
    void macroEndsAfterOff();

    // Busy
    void busyIsRestored_data();
    void busyIsRestored();
    void commandLineReporter();
};

void tst_Warning::dialogLooksAsSpecified()
{
    tdWarning w;
    QCOMPARE(w.windowTitle(), QStringLiteral("Kelvano - Warning"));
    QVERIFY(w.windowFlags().testFlag(Qt::Tool));
    QCOMPARE(w.size(), QSize(362, 118));
    // -1 means no button has been pressed yet, which is distinct from every wr answer value.
    QCOMPARE(w.Answer(), -1);
    QPushButton *btStop = button(&w, "btStop");
    QPushButton *btContinue = button(&w, "btContinue");
    QPushButton *btIgnoreAll = button(&w, "btIgnoreAll");
    QCOMPARE(btStop->text(), QStringLiteral("Stop"));
    QCOMPARE(btContinue->text(), QStringLiteral("Continue"));
    QCOMPARE(btIgnoreAll->text(), QStringLiteral("Ignore all"));
    for (QPushButton *b : {btStop, btContinue, btIgnoreAll}) {
        QCOMPARE(b->size(), QSize(65, 25));
        QVERIFY(b->isFlat());
    }
    QLabel *ErrType = label(&w, "ErrType");
    QLabel *Where = label(&w, "Where");
    QLabel *Command = label(&w, "Command");
    QLabel *ErrMsg = label(&w, "ErrMsg");
    QCOMPARE(Where->y(), 8);
    QCOMPARE(Command->y(), 32);
    QCOMPARE(ErrMsg->y(), 56);
    QVERIFY(ErrType->font().bold());
    QCOMPARE(ErrType->font().pixelSize(), 13);

    tWarningContent c;
    c.ErrType = QStringLiteral("DDE");
    c.Where = QStringLiteral("There was an error executing a DDE command");
    c.Command = QStringLiteral("The command was XYZ");
    c.ErrMsg = kBandError;
    // Only Stop is switched off; Continue and Ignore all must stay usable.
    c.StopEnabled = false;
    w.SetContent(c);
    QCOMPARE(ErrType->text(), c.ErrType);
    QCOMPARE(Where->text(), c.Where);
    QCOMPARE(Command->text(), c.Command);
    QCOMPARE(ErrMsg->text(), c.ErrMsg);
    QVERIFY(!btStop->isEnabled());
    QVERIFY(btContinue->isEnabled());
    QVERIFY(btIgnoreAll->isEnabled());
}

void tst_Warning::dialogShowsRemoteTextAsPlainText()
{
    tdWarning w;
    tWarningContent c;
    c.ErrType = QStringLiteral("<i>CMD</i>");
    c.Where = QStringLiteral("<h1>where</h1>");
    c.Command = QStringLiteral("The command was <b>x</b><img src=\"/etc/passwd\">");
    c.ErrMsg = QStringLiteral("<b>x</b>");
    w.SetContent(c);
    QLabel *Command = label(&w, "Command");
    QLabel *ErrMsg = label(&w, "ErrMsg");
    // Every label must show remote text verbatim, so markup sent by a client is never interpreted.
    for (QLabel *l : {label(&w, "ErrType"), label(&w, "Where"), Command, ErrMsg})
        QCOMPARE(l->textFormat(), Qt::PlainText);
    QCOMPARE(Command->text(), c.Command);
    QCOMPARE(ErrMsg->text(), c.ErrMsg);
    // Drawn as text: as wide as the literal characters, tags included
    // (as rich text it would be one bold "x").
    w.show();
    const QFontMetrics fm(ErrMsg->font());
    QVERIFY(ErrMsg->sizeHint().width() >= fm.horizontalAdvance(QStringLiteral("<b>x</b>")));

    // A huge text does not make a huge label.
    c.Command = QString(1 << 20, QLatin1Char('A'));
    w.SetContent(c);
    QCOMPARE(Command->text().size(), tdWarning::kMaxShownText);
}

void tst_Warning::dialogButtonsAnswer_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("answer");
    // Each row pairs a button's object name with the answer that clicking it must leave in
    // Answer().
    QTest::newRow("stop") << QStringLiteral("btStop") << int(wrStop);
    QTest::newRow("continue") << QStringLiteral("btContinue") << int(wrContinue);
    QTest::newRow("ignore all") << QStringLiteral("btIgnoreAll") << int(wrIgnoreAll);
}

void tst_Warning::dialogButtonsAnswer()
{
    QFETCH(QString, button);
    QFETCH(int, answer);
    tdWarning w;
    w.show();
    QTest::mouseClick(w.findChild<QPushButton *>(button), Qt::LeftButton);
    QCOMPARE(w.Answer(), answer);
    // One click both records the answer and hides the dialog.
    QVERIFY(!w.isVisible());
}

// Closing the window or pressing Escape is treated as Continue, never as Stop, so the macro goes
// on.
void tst_Warning::dialogClosedWithoutAnswerContinues()
{
    {
        tdWarning w;
        w.show();
        w.close();
        QCOMPARE(w.Answer(), int(wrContinue));
    }
    {
        tdWarning w;
        w.show();
        QTest::keyClick(&w, Qt::Key_Escape);
        QCOMPARE(w.Answer(), int(wrContinue));
    }
}

void tst_Warning::realPromptRunsModally()
{
    tDialogWarningPrompt prompt;
    tWarningContent c;
    c.ErrType = QStringLiteral("CMD");
    c.Command = QStringLiteral("The command was <b>x</b>");
    QString seenCommand;
    // Starts as true, so the final check passes only if the timer callback ran and saw Stop
    // disabled.
    bool sawStopEnabled = true;
    // A zero-delay timer fires only once an event loop runs, here the loop of the modal dialog
    // inside Ask, so the callback finds the dialog open and answers it.
    QTimer::singleShot(0, this, [&] {
        auto *w = qobject_cast<tdWarning *>(QApplication::activeModalWidget());
        QVERIFY(w);
        seenCommand = label(w, "Command")->text();
        sawStopEnabled = button(w, "btStop")->isEnabled();
        QTest::mouseClick(button(w, "btIgnoreAll"), Qt::LeftButton);
    });
    c.StopEnabled = false;
    // Ask blocks until the scripted click; its return value is that click's answer.
    QCOMPARE(prompt.Ask(nullptr, c), int(wrIgnoreAll));
    QCOMPARE(seenCommand, QStringLiteral("The command was <b>x</b>"));
    QVERIFY(!sawStopEnabled);
    // No modal widget may remain after Ask returns.
    QVERIFY(!QApplication::activeModalWidget());
}

// Without DDEWarnings a poke error is only written into the item; PokeAnswer stays 0 because no
// one was asked.
void tst_Warning::pokeWithoutWarningsOnlySetsTheItem()
{
    Rig r;
    r.errors.SetLastCommandText(QStringLiteral("XYZ"));
    r.errors.ReportPokeError(QStringLiteral("Band"), kBandError);
    QCOMPARE(r.host.Items.value(QStringLiteral("Band")), kBandError);
    QVERIFY(r.prompt.shown.isEmpty());
    QCOMPARE(r.errors.PokeAnswer(), 0);
}

// With DDEWarnings the poke is shown with the DDE texts, Stop disabled, and Busy set only while
// the dialog is shown.
void tst_Warning::pokeWarningHasNoStop()
{
    Rig r;
    r.host.DDEWarnings = true;
    r.errors.SetLastCommandText(QStringLiteral("XYZ"));
    r.prompt.answers = {wrContinue};
    r.errors.ReportPokeError(QStringLiteral("Band"), kBandError);
    QCOMPARE(r.host.Items.value(QStringLiteral("Band")), kBandError);
    QCOMPARE(r.prompt.shown.size(), 1);
    const tWarningContent &w = r.prompt.shown[0];
    QCOMPARE(w.ErrType, QStringLiteral("DDE"));
    QCOMPARE(w.Where, QStringLiteral("There was an error executing a DDE command"));
    QCOMPARE(w.Command, QStringLiteral("The command was XYZ"));
    QCOMPARE(w.ErrMsg, kBandError);
    QVERIFY(!w.StopEnabled);
    QVERIFY(r.prompt.busyWhileShown[0]);
    QVERIFY(!r.host.Busy);
    QCOMPARE(r.errors.PokeAnswer(), int(wrContinue));
}

// Ignore all for pokes suppresses the second poke's dialog but still writes its item; macro and
// command-line errors, whose policies are set to 2 here, still ask, giving three dialogs.
void tst_Warning::pokeIgnoreAllSilencesOnlyPokes()
{
    Rig r;
    r.host.DDEWarnings = true;
    r.host.BadDDEMacro = 2;
    r.host.BadCommandLine = 2;
    r.prompt.answers = {wrIgnoreAll};
    r.errors.ReportPokeError(QStringLiteral("Band"), kBandError);
    r.errors.ReportPokeError(QStringLiteral("Layout"), QStringLiteral("Wrong number"));
    QCOMPARE(r.prompt.shown.size(), 1);
    QCOMPARE(r.host.Items.value(QStringLiteral("Layout")), QStringLiteral("Wrong number"));
    QCOMPARE(r.errors.PokeAnswer(), int(wrIgnoreAll));

    r.errors.ReportMacroError(QStringLiteral("Wrong number"), QStringLiteral("mem5"));
    r.errors.ReportCommandLineError(QStringLiteral("Wrong number"), QStringLiteral("MEM5"));
    QCOMPARE(r.prompt.shown.size(), 3);
    QCOMPARE(r.prompt.shown[1].Where,
             QStringLiteral("There was an error executing a Macro DDE command"));
    QCOMPARE(r.prompt.shown[1].Command, QStringLiteral("The command was mem5"));
    // Macro warnings can be stopped, unlike poke warnings.
    QVERIFY(r.prompt.shown[1].StopEnabled);
    QCOMPARE(r.prompt.shown[2].ErrType, QStringLiteral("CMD"));
}

// Policy 0 ignores bad lines, policy 1 ends the macro at the first bad one, and policy 2 asks.
// With the macro LAYOUT:1, layout:9, LAYOUT:2, "all" means both good lines ran and "first" means
// only the line before layout:9 did.
void tst_Warning::macroPolicies_data()
{
    QTest::addColumn<int>("policy");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QString>("calls");
    QTest::addColumn<int>("dialogs");

    const QString all = QStringLiteral("SelectLayout(1); SelectLayout(2)");
    const QString first = QStringLiteral("SelectLayout(1)");
    QTest::newRow("ignore") << 0 << QList<int>() << all << 0;
    // 9 is no defined policy and must behave like 0.
    QTest::newRow("unknown value acts as ignore") << 9 << QList<int>() << all << 0;
    QTest::newRow("purge") << 1 << QList<int>() << first << 0;
    QTest::newRow("warning, continue") << 2 << QList<int>{wrContinue} << all << 1;
    QTest::newRow("warning, stop") << 2 << QList<int>{wrStop} << first << 1;
    QTest::newRow("warning, ignore all") << 2 << QList<int>{wrIgnoreAll} << all << 1;
}

void tst_Warning::macroPolicies()
{
    QFETCH(int, policy);
    QFETCH(QList<int>, answers);
    QFETCH(QString, calls);
    QFETCH(int, dialogs);

    Rig r;
    r.host.BadDDEMacro = uint8_t(policy);
    r.prompt.answers = answers;
    QList<bool> labelWhileShown;
    // Records the activity label's visibility at each Ask.
    r.prompt.onAsk = [&] { labelWhileShown << r.host.ActivityVisible; };
    // The failing line keeps its spaces and lower case in the dialog, hence the two spaces in "The
    // command was  layout:9 ".
    const QStringList macro{QStringLiteral("LAYOUT:1"), QStringLiteral(" layout:9 "),
                            QStringLiteral("LAYOUT:2")};
    r.executeMacro(macro);
    QCOMPARE(r.calls(), calls);
    QCOMPARE(r.prompt.shown.size(), dialogs);
    if (dialogs) {
        QCOMPARE(r.prompt.shown[0].Command, QStringLiteral("The command was  layout:9 "));
        QCOMPARE(r.prompt.shown[0].ErrMsg, QStringLiteral("Unknown Layout (must be in range 0..5)"));
        QVERIFY(r.prompt.busyWhileShown[0]);
        // The label stays up while the warning is shown.
        QCOMPARE(labelWhileShown, QList<bool>{true});
    }
    // The label shows once for the whole macro and is hidden again whatever
    // happened.
    QCOMPARE(r.host.ActivityShows, 1);
    QVERIFY(!r.host.ActivityVisible);
    QCOMPARE(r.host.ActivityShows, r.host.ActivityHides);
    QVERIFY(!r.host.Busy);

    // A second macro: after Ignore all there is no further dialog.
    r.prompt.shown.clear();
    r.prompt.answers = {wrContinue};
    r.executeMacro({QStringLiteral("MEM5")});
    // Only policy 2 asks, and not after Ignore all. For example, answers {wrStop} expect one
    // dialog for MEM5, and {wrIgnoreAll} expect none; value(0, -1) gives -1 when the list is
    // empty.
    const bool expectDialog = policy == 2 && !(answers.value(0, -1) == wrIgnoreAll);
    QCOMPARE(r.prompt.shown.size(), expectDialog ? 1 : 0);
}

void tst_Warning::refusedLines_data()
{
    QTest::addColumn<int>("policy");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("calls");
    QTest::addColumn<int>("dialogs");

    // MUTE:ON alone yields two log entries, so "both" means the lines before and after the refused
    // one ran.
    const QString both = QStringLiteral("TuneTo(FM,0,98.5000); Publish Mute=ON; UpdateMuteDisplay(ON)");
    const QString tuneOnly = QStringLiteral("TuneTo(FM,0,98.5000)");
    // Three forms of refused lines: WAIT with a time, a lower-case wait with a number, and a name
    // with a leading space.
    for (const QString &line : {QStringLiteral("WAIT:0:00:05"), QStringLiteral("wait:5"),
                                QStringLiteral(" Configure")}) {
        const QByteArray l = line.toUtf8();
        // Row names are built from the line so that each of the twelve rows is unique.
        QTest::newRow(("ignore " + l).constData()) << 0 << QList<int>() << line << both << 0;
        QTest::newRow(("purge " + l).constData()) << 1 << QList<int>() << line << tuneOnly << 0;
        QTest::newRow(("warning continue " + l).constData())
            << 2 << QList<int>{wrContinue} << line << both << 1;
        QTest::newRow(("warning stop " + l).constData())
            << 2 << QList<int>{wrStop} << line << tuneOnly << 1;
    }
}

void tst_Warning::refusedLines()
{
    QFETCH(int, policy);
    QFETCH(QList<int>, answers);
    QFETCH(QString, line);
    QFETCH(QString, calls);
    QFETCH(int, dialogs);

    Rig r;
    r.host.BadDDEMacro = uint8_t(policy);
    r.prompt.answers = answers;
    r.executeMacro({QStringLiteral("TUNE:FM98.5"), line, QStringLiteral("MUTE:ON")});
    QCOMPARE(r.calls(), calls);
    QCOMPARE(r.prompt.shown.size(), dialogs);
    if (dialogs) {
        QCOMPARE(r.prompt.shown[0].ErrMsg, QStringLiteral("Command not allowed in DDE macros"));
        QCOMPARE(r.prompt.shown[0].Command, QStringLiteral("The command was ") + line);
        QCOMPARE(r.prompt.shown[0].ErrType, QStringLiteral("DDE"));
    }
    // The interval stays -1 because the refused WAIT is filtered out before it reaches the
    // interpreter.
    QCOMPARE(r.host.ScripterInterval, -1);  // WAIT never reached the interpreter
    QVERIFY(!r.host.ActivityVisible);
    QCOMPARE(r.host.ActivityShows, r.host.ActivityHides);
}

void tst_Warning::macroLinesWhileBusy()
{
    // While a dialog of the main window is open, lines are dropped without
    // a report; refused lines are still reported, and Busy stays set.
    Rig r;
    // Policy 2 would ask about LAYOUT:9 if the host were idle; with Busy set, only the refused
    // WAIT gives a dialog.
    r.host.BadDDEMacro = 2;
    r.host.Busy = true;
    r.prompt.answers = {wrContinue};
    r.executeMacro({QStringLiteral("LAYOUT:9"), QStringLiteral("WAIT"),
                   QStringLiteral("LAYOUT:1")});
    QVERIFY(r.host.Calls.isEmpty());
    QCOMPARE(r.prompt.shown.size(), 1);
    QCOMPARE(r.prompt.shown[0].ErrMsg, QStringLiteral("Command not allowed in DDE macros"));
    QVERIFY(r.host.Busy);
    QVERIFY(!r.host.ActivityVisible);
}

void tst_Warning::activityLabelOff()
{
    Rig r;
    // With the activity label turned off, neither show nor hide is called, yet both bad lines,
    // LAYOUT:9 and WAIT, are still reported.
    r.host.DDEActivityOn = false;
    r.host.BadDDEMacro = 2;
    r.executeMacro({QStringLiteral("LAYOUT:1"), QStringLiteral("LAYOUT:9"),
                   QStringLiteral("WAIT")});
    QCOMPARE(r.host.ActivityShows, 0);
    QCOMPARE(r.host.ActivityHides, 0);
    QCOMPARE(r.prompt.shown.size(), 2);
}

// OFF:MUTE must log QuitProgram(1) and end the macro, so MEM:3 after it never stores preset 3.
void tst_Warning::macroEndsAfterOff()
{
    Rig r;
    r.executeMacro({QStringLiteral("OFF:MUTE"), QStringLiteral("MEM:3")});
    QCOMPARE(r.calls(), QStringLiteral("QuitProgram(1)"));
    QVERIFY(!r.host.PresetTable[3].Stored);
    QVERIFY(!r.host.ActivityVisible);
}

void tst_Warning::busyIsRestored_data()
{
    QTest::addColumn<bool>("busyBefore");
    QTest::addColumn<int>("source");  // 0 poke, 1 macro, 2 command line
    // Six rows: idle and busy, each with poke, macro and command line.
    for (bool busy : {false, true}) {
        for (int source = 0; source < 3; ++source) {
            const QByteArray name = QByteArray(busy ? "busy " : "idle ") +
                                    (source == 0 ? "poke" : source == 1 ? "macro" : "command line");
            QTest::newRow(name.constData()) << busy << source;
        }
    }
}

// Busy is forced on while the dialog is shown and afterwards returns to its earlier value, whether
// that was true or false.
void tst_Warning::busyIsRestored()
{
    QFETCH(bool, busyBefore);
    QFETCH(int, source);
    Rig r;
    r.host.DDEWarnings = true;
    r.host.Busy = busyBefore;
    const QString message = QStringLiteral("Wrong number");
    if (source == 0)
        r.errors.ReportPokeError(QStringLiteral("Layout"), message);
    else if (source == 1)
        r.errors.ReportMacroError(message, QStringLiteral("LAYOUT:X"));
    else
        r.errors.ReportCommandLineError(message, QStringLiteral("LAYOUT:X"));
    QCOMPARE(r.prompt.shown.size(), 1);
    QVERIFY(r.prompt.busyWhileShown[0]);
    QCOMPARE(r.host.Busy, busyBefore);
}

void tst_Warning::commandLineReporter()
{
    Rig r;
    // 0 before any report means no answer has been given yet.
    QCOMPARE(r.errors.CommandLineAnswer(), 0);
    // Answers are used in order, one per dialog actually shown.
    r.prompt.answers = {wrStop, wrIgnoreAll, wrContinue};
    r.errors.ReportCommandLineError(QStringLiteral("Bad time"), QStringLiteral("WAIT:X"));
    QCOMPARE(r.errors.CommandLineAnswer(), int(wrStop));
    r.errors.ReportCommandLineError(QStringLiteral("Bad time"), QStringLiteral("WAIT:X"));
    QCOMPARE(r.errors.CommandLineAnswer(), int(wrIgnoreAll));
    r.errors.ReportCommandLineError(QStringLiteral("Bad time"), QStringLiteral("WAIT:X"));
    // The third report is silenced by Ignore all, so only two dialogs were shown and the queued
    // wrContinue is never used.
    QCOMPARE(r.prompt.shown.size(), 2);
    QCOMPARE(r.errors.CommandLineAnswer(), int(wrIgnoreAll));
    QCOMPARE(r.prompt.shown[0].Command, QStringLiteral("The command was WAIT:X"));
    QCOMPARE(r.prompt.shown[0].ErrMsg, QStringLiteral("Bad time"));
    // The other sources still warn.
    QCOMPARE(r.errors.MacroAnswer(), 0);
    QCOMPARE(r.errors.PokeAnswer(), 0);
}

// Creates the QApplication that the widget and modal-dialog tests need before any test runs.
QTEST_MAIN(tst_Warning)
#include "tst_Warning.moc"
