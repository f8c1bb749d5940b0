/*
 * Checks how a command line is cut into commands and joined back, then drives tCommandLineRunner
 * by calling ScripterTimer by hand, since no event loop runs. The Runner fixture links a
 * FakeMacroHost, a tMacroInterpreter over it, a ScriptedPrompt and a tRemoteErrors over host and
 * prompt, and the runner over interpreter and errors. The host passes each interval a WAIT asks
 * for on to the runner's timer. Each test then reads the host's call log, the runner's next
 * command index, its timer interval and its Running and Finished state.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include "platform/RegionalSettings.h"
#include "remote/CmdLine.h"
#include "remote/FakeMacroHost.h"
#include "remote/MacroLanguage.h"
#include "remote/ScriptedPrompt.h"
#include "remote/Warning.h"

namespace {

// Returns std::string so that a failing EXPECT_EQ prints the texts themselves.
std::string str(const QString &s) { return s.toStdString(); }

// Timers need an application object; nothing here runs its event loop.
QCoreApplication &app()
{
    // The count and the argument array are static because QCoreApplication keeps referring to them
    // for as long as it lives.
    static int argc = 1;
    static char name[] = "test_CmdLine";
    static char *argv[] = {name, nullptr};
    // Built once per process, and only when no application exists yet; it is never deleted, so
    // every later test shares it.
    static QCoreApplication *a =
        QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    return a ? *a : *QCoreApplication::instance();
}

// ---- Splitting ----

TEST(SplitCommandLine, Table)
{
    // The rows show the rules. Text before the first backslash is dropped. Each blank-separated
    // word holding a backslash gives one command, taken from just after its first backslash, and
    // later backslashes stay in it ("\A\B" gives "A\B"). Words without a backslash are lost ("\A:1
    // 2" gives only "A:1"). Commands are upper-cased. A backslash with nothing after it gives no
    // command, while "\\" gives "\".
    const struct {
        const char *text;
        QStringList commands;
    } cases[] = {
        {"", {}},
        {"   ", {}},
        {"\\TUNE:FM98.5 \\WAIT:0:00:05 \\MUTE:ON",
         {"TUNE:FM98.5", "WAIT:0:00:05", "MUTE:ON"}},
        {"  \\tune:fm98.5    \\mute:on  ", {"TUNE:FM98.5", "MUTE:ON"}},
        {"x\\MUTE:ON", {"MUTE:ON"}},
        {"\\A\\B", {"A\\B"}},
        {"a\\b\\c d", {"B\\C"}},
        {"FOO BAR \\BAZ QUX", {"BAZ"}},
        {"\\ \\X", {"X"}},
        {"\\", {}},
        {"\\\\", {"\\"}},
        {"\\A:1 2 \\B", {"A:1", "B"}},
        {"\\FOO", {"FOO"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SplitCommandLine(QString::fromUtf8(c.text)), c.commands) << c.text;
}

TEST(JoinCommandLine, UpperCasesAndLeavesConfigureToStartUp)
{
    // Every entry that begins with \CONFIGURE, in any case and with any tail, is left out of the
    // joined text. The others are upper-cased and each is followed by a blank. "x" survives
    // joining as X but is lost again on splitting, since it has no backslash.
    const QStringList params{"\\configure", "\\tune:fm98", "\\NoMenuIcons", "\\CONFIGUREXYZ",
                             "x", "\\mute:on"};
    const QString joined = JoinCommandLine(params);
    EXPECT_EQ(joined, QStringLiteral("\\TUNE:FM98 \\NOMENUICONS X \\MUTE:ON "));
    EXPECT_EQ(SplitCommandLine(joined),
              (QStringList{"TUNE:FM98", "NOMENUICONS", "MUTE:ON"}));
}

// ---- The runner ----

class Runner : public ::testing::Test {
protected:
    // app() comes first so an application object exists before the runner's timer is set. The
    // volume is set to 128 for the commands that read it, and the call log is emptied last so that
    // setup calls never show in a test.
    Runner()
    {
        app();
        host.card->SetVolume(128);
        // This is the path by which a WAIT's interval reaches the runner's timer, which the
        // interval checks below read.
        host.onScripterInterval = [this](int ms) { runner.SetInterval(ms); };
        host.Calls.clear();
    }
    void start(const QString &commandLine) { runner.Start(SplitCommandLine(commandLine)); }
    QString calls() const { return host.Calls.join(QStringLiteral("; ")); }

    // Members are built in this order, and later ones take references to earlier ones. First come
    // the '.' decimal and ':' time separators, then the host, the interpreter over it, the prompt
    // and errors over the host, and the runner over interpreter and errors.
    ScopedRegional regional{RegionalSettings::make(QLatin1Char('.'), QLatin1Char(':'))};
    FakeMacroHost host;
    tMacroInterpreter interpreter{host};
    ScriptedPrompt prompt{host};
    tRemoteErrors errors{host, prompt};
    tCommandLineRunner runner{interpreter, errors};
};

TEST_F(Runner, EmptyListNeverStarts)
{
    // Text with no backslash splits to an empty list, so Start leaves the runner stopped and a
    // stray tick runs nothing.
    start(QStringLiteral("no backslash here"));
    EXPECT_FALSE(runner.Running());
    runner.ScripterTimer();
    EXPECT_TRUE(host.Calls.isEmpty());
}

TEST_F(Runner, WaitEndsThePassAndSetsTheInterval)
{
    // Start arms the timer at 1 ms and points at the first command; the indexes read below count
    // from 1.
    start(QStringLiteral("\\TUNE:FM98.5 \\WAIT:0:00:05 \\MUTE:ON \\LAYOUT:1"));
    ASSERT_TRUE(runner.Running());
    EXPECT_EQ(runner.Scripter().interval(), 1);
    EXPECT_EQ(runner.NextCommandLineMacro(), 1);

    // The first tick runs TUNE, then WAIT sets 5000 ms and ends the pass, leaving index 3 (MUTE)
    // for the next tick.
    runner.ScripterTimer();
    EXPECT_EQ(str(calls()), "TuneTo(FM,0,98.5000); SetScripterInterval(5000)");
    EXPECT_EQ(runner.NextCommandLineMacro(), 3);
    EXPECT_TRUE(runner.Running());
    EXPECT_EQ(runner.Scripter().interval(), 5000);

    host.Calls.clear();
    // The second tick runs all the rest in one pass and finishes, and a further tick finds nothing
    // to do.
    runner.ScripterTimer();
    EXPECT_EQ(str(calls()), "Publish Mute=ON; UpdateMuteDisplay(ON); SelectLayout(1)");
    EXPECT_FALSE(runner.Running());
    EXPECT_TRUE(runner.Finished());

    host.Calls.clear();
    runner.ScripterTimer();
    EXPECT_TRUE(host.Calls.isEmpty());
}

TEST_F(Runner, IntervalIsNeverReset)
{
    // After a pass the interval stays at the last WAIT's value: 2000, then 1000 from the bare
    // WAIT. No later pass sets it back to 1.
    start(QStringLiteral("\\WAIT:0:00:02 \\LAYOUT:1 \\WAIT \\LAYOUT:2 \\LAYOUT:3"));
    runner.ScripterTimer();
    EXPECT_EQ(runner.Scripter().interval(), 2000);
    runner.ScripterTimer();  // LAYOUT:1, then WAIT (no argument: 1 s)
    EXPECT_EQ(runner.Scripter().interval(), 1000);
    runner.ScripterTimer();
    EXPECT_EQ(runner.Scripter().interval(), 1000);
    EXPECT_TRUE(runner.Finished());
    EXPECT_EQ(str(calls()),
              "SetScripterInterval(2000); SelectLayout(1); SetScripterInterval(1000); "
              "SelectLayout(2); SelectLayout(3)");
}

TEST_F(Runner, WaitOfNothingMeansTheNextPassAtOnce)
{
    // A zero wait gives an interval of 1 ms, not 0, so the remainder runs on the next tick.
    start(QStringLiteral("\\WAIT:0:00:00 \\LAYOUT:2"));
    runner.ScripterTimer();
    EXPECT_TRUE(runner.Running());
    EXPECT_EQ(runner.Scripter().interval(), 1);
    runner.ScripterTimer();
    EXPECT_EQ(str(calls()), "SetScripterInterval(1); SelectLayout(2)");
    EXPECT_TRUE(runner.Finished());
}

TEST_F(Runner, AFailedWaitStillEndsThePassAndKeepsTheInterval)
{
    // WAIT:X fails with a bad time, which the policy in force here passes over. The pass still
    // ends there, and the 3000 ms from the first WAIT stays.
    start(QStringLiteral("\\WAIT:0:00:03 \\WAIT:X \\LAYOUT:1"));
    runner.ScripterTimer();
    runner.ScripterTimer();  // WAIT:X fails (ignored), the pass ends
    EXPECT_EQ(runner.NextCommandLineMacro(), 3);
    EXPECT_EQ(runner.Scripter().interval(), 3000);
    EXPECT_TRUE(runner.Running());
    runner.ScripterTimer();
    EXPECT_TRUE(runner.Finished());
}

TEST_F(Runner, BusyRetriesOnTheNextTick)
{
    // While the host is Busy, a tick runs no command and keeps the 1 ms interval, so the same
    // command is tried again on the next tick.
    start(QStringLiteral("\\LAYOUT:1"));
    host.Busy = true;
    runner.ScripterTimer();
    EXPECT_TRUE(host.Calls.isEmpty());
    EXPECT_TRUE(runner.Running());
    EXPECT_EQ(runner.Scripter().interval(), 1);
    host.Busy = false;
    runner.ScripterTimer();
    EXPECT_EQ(str(calls()), "SelectLayout(1)");
    EXPECT_TRUE(runner.Finished());
}

TEST_F(Runner, ADialogLeftOpenByACommandKeepsTheRestForLater)
{
    // Opening the settings makes the host Busy, as an open dialog would. The runner stops after
    // CONFIGURE, with index 2 (LAYOUT:1) left for a tick after Busy clears.
    host.onCall = [this](const QString &call) {
        if (call == QLatin1String("Options_Settings"))
            host.Busy = true;
    };
    start(QStringLiteral("\\CONFIGURE \\LAYOUT:1"));
    runner.ScripterTimer();
    EXPECT_EQ(str(calls()), "Options_Settings");
    EXPECT_EQ(runner.NextCommandLineMacro(), 2);
    EXPECT_TRUE(runner.Running());
    host.Busy = false;
    runner.ScripterTimer();
    EXPECT_EQ(str(calls()), "Options_Settings; SelectLayout(1)");
}

TEST_F(Runner, PassesDoNotOverlap)
{
    // A scan keeps the event loop running, so the timer can tick inside a
    // command of the pass.
    int nested = 0;
    // The nested tick arrives while SCAN is still running. It must run nothing, or LAYOUT:1 and
    // LAYOUT:2 would be logged twice or out of order.
    host.onCall = [this, &nested](const QString &call) {
        if (call == QLatin1String("Actions_ScanNext")) {
            ++nested;
            runner.ScripterTimer();
        }
    };
    start(QStringLiteral("\\SCAN:RIGHT \\LAYOUT:1 \\LAYOUT:2"));
    runner.ScripterTimer();
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(str(calls()), "Actions_ScanNext; SelectLayout(1); SelectLayout(2)");
}

TEST_F(Runner, IgnorePolicyGoesOn)
{
    // Policies 0, 7 and 255 all skip the failing LAYOUT:9 without a warning and go on to LAYOUT:1.
    // Each round restarts the runner with Start.
    for (uint8_t policy : {uint8_t(0), uint8_t(7), uint8_t(255)}) {
        host.Calls.clear();
        host.BadCommandLine = policy;
        start(QStringLiteral("\\LAYOUT:9 \\LAYOUT:1"));
        runner.ScripterTimer();
        EXPECT_EQ(str(calls()), "SelectLayout(1)") << int(policy);
        EXPECT_TRUE(prompt.shown.isEmpty());
    }
}

TEST_F(Runner, PurgeStopsForGood)
{
    // Policy 1 ends the whole run at the first failure without a warning, so LAYOUT:1 never runs
    // and later ticks do nothing.
    host.BadCommandLine = 1;
    start(QStringLiteral("\\LAYOUT:9 \\LAYOUT:1"));
    runner.ScripterTimer();
    EXPECT_TRUE(runner.Finished());
    EXPECT_FALSE(runner.Running());
    runner.ScripterTimer();
    EXPECT_TRUE(host.Calls.isEmpty());
    EXPECT_TRUE(prompt.shown.isEmpty());
}

TEST_F(Runner, WarningStopEndsTheRunner)
{
    // Policy 2 shows a warning. The command in it is upper-case because splitting upper-cased it.
    // The host reads Busy while the warning is open and not afterwards. Answering Stop finishes
    // the runner before LAYOUT:1.
    host.BadCommandLine = 2;
    prompt.answers = {wrStop};
    start(QStringLiteral("\\layout:9 \\LAYOUT:1"));
    runner.ScripterTimer();
    ASSERT_EQ(prompt.shown.size(), 1);
    const tWarningContent &w = prompt.shown[0];
    EXPECT_EQ(w.ErrType, QStringLiteral("CMD"));
    EXPECT_EQ(w.Where, QStringLiteral("There was an error executing the command line"));
    EXPECT_EQ(w.Command, QStringLiteral("The command was LAYOUT:9"));
    EXPECT_EQ(w.ErrMsg, QStringLiteral("Unknown Layout (must be in range 0..5)"));
    EXPECT_TRUE(w.StopEnabled);
    EXPECT_TRUE(prompt.busyWhileShown[0]);
    EXPECT_FALSE(host.Busy);
    EXPECT_TRUE(runner.Finished());
    EXPECT_TRUE(host.Calls.isEmpty());
}

TEST_F(Runner, WarningContinueAndIgnoreAll)
{
    // Continue answers LAYOUT:9 and Ignore All answers MEM:101. After that, SLEEP:99 fails without
    // a warning, and \FOO is an unknown keyword, not an error. The errors object keeps the Ignore
    // All answer.
    host.BadCommandLine = 2;
    prompt.answers = {wrContinue, wrIgnoreAll};
    start(QStringLiteral("\\LAYOUT:9 \\LAYOUT:1 \\MEM:101 \\FOO \\SLEEP:99 \\LAYOUT:2"));
    runner.ScripterTimer();
    EXPECT_EQ(prompt.shown.size(), 2);  // LAYOUT:9 and MEM:101; \FOO is silent
    EXPECT_EQ(errors.CommandLineAnswer(), int(wrIgnoreAll));
    EXPECT_EQ(str(calls()), "SelectLayout(1); SelectLayout(2)");
    EXPECT_TRUE(runner.Finished());
}

TEST_F(Runner, NothingRunsAfterOff)
{
    // OFF ends the run after asking the host to quit, so neither MEM nor LAYOUT:2 runs.
    start(QStringLiteral("\\LAYOUT:1 \\OFF \\MEM \\LAYOUT:2"));
    runner.ScripterTimer();
    EXPECT_EQ(str(calls()), "SelectLayout(1); QuitProgram(0)");
    EXPECT_TRUE(runner.Finished());
    EXPECT_FALSE(runner.Running());
}

TEST_F(Runner, StartingAgainRunsTheNewList)
{
    // A finished runner can be started again with a new list. The call log is not cleared between
    // the two runs, so both layouts appear.
    start(QStringLiteral("\\LAYOUT:1"));
    runner.ScripterTimer();
    ASSERT_TRUE(runner.Finished());
    start(QStringLiteral("\\LAYOUT:2"));
    EXPECT_TRUE(runner.Running());
    runner.ScripterTimer();
    EXPECT_EQ(str(calls()), "SelectLayout(1); SelectLayout(2)");
}

}  // namespace
