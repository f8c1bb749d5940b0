#pragma once
#include <QString>
#include <QStringList>

#include "platform/DdeServer.h"
#include "remote/MacroLanguage.h"

class QWidget;

// Answers of the warning dialog; -1 while it is open and unanswered.
enum tWarningAnswer : int { wrStop = 0, wrContinue = 1, wrIgnoreAll = 2 };

// Reaction settings BadCommandLine and BadDDEMacro; any other value is
// treated as bpIgnore.
enum tBadCommandPolicy : int { bpIgnore = 0, bpPurge = 1, bpWarning = 2 };
tBadCommandPolicy BadCommandPolicy(uint8_t Setting);

// What one warning shows. Every text is shown as plain text.
struct tWarningContent {
    QString ErrType;   // "CMD" or "DDE"
    QString Where;     // the source
    QString Command;   // "The command was " + the command
    QString ErrMsg;    // the error text
    bool StopEnabled = true;
};

// Shows a warning and returns its answer (wrStop, wrContinue or
// wrIgnoreAll). Tests answer through their own implementation.
class tWarningPrompt {
public:
    virtual ~tWarningPrompt() = default;
    virtual int Ask(QWidget *Owner, const tWarningContent &Content) = 0;
};

// The reporters of failed remote commands with their answer memories, the
// "DDE" activity label, and the DDE macro runner with its policy.
class tRemoteErrors {
public:
    // Prompt asks the user; the window hands in the real dialog.
    tRemoteErrors(tRemoteHost &Host, tWarningPrompt &Prompt);

    // With DDEActivityOn: the "DDE" label shown / hidden and drawn at once
    // (the host paints the label alone; no event is handled meanwhile, so no
    // other remote call can run inside a command). Otherwise nothing.
    void ShowDDEActivity();
    void HideDDEActivity();

    // A failed poke: the item's text becomes Message; with DDEWarnings, and
    // unless the pokes were ignored for good, the warning (without Stop)
    // about LastCommandText.
    void ReportPokeError(const QString &Item, const QString &Message);
    // A failed DDE macro line, Command as received.
    void ReportMacroError(const QString &Message, const QString &Command);
    // A failed command-line command, Command as held in the list.
    void ReportCommandLineError(const QString &Message, const QString &Command);

    // Runs the lines of a DDE macro (KelvanoExecuteMacro): CONFIGURE and WAIT
    // lines are refused, the others executed; failures follow BadDDEMacro.
    // The "DDE" label shows from the first command carried out to the end of
    // the macro. Now and then the calls that came in meanwhile are taken in
    // (TakeWaitingCalls), so other clients' requests are answered while a
    // long macro runs.
    void ExecuteMacro(const DdeLines &Lines, tMacroInterpreter &Interpreter);

    // Answer memories (0 at start), and the last poked text, trimmed and
    // upper-cased (each poke handler stores it before it parses).
    int PokeAnswer() const { return pokeAnswer_; }
    int MacroAnswer() const { return macroAnswer_; }
    int CommandLineAnswer() const { return commandLineAnswer_; }
    const QString &LastCommandText() const { return lastCommandText_; }
    void SetLastCommandText(const QString &Text) { lastCommandText_ = Text; }

    tRemoteHost &Host() const { return host_; }

private:
    int pokeAnswer_ = 0;
    int macroAnswer_ = 0;
    int commandLineAnswer_ = 0;
    QString lastCommandText_;

    // Busy set around the prompt and restored afterwards.
    int ask(const tWarningContent &Content);
    // Shows one warning and keeps its answer in Answer.
    void report(int &Answer, const char *ErrType, const char *Where, const QString &Command, const QString &Message,
                bool StopEnabled);

    tRemoteHost &host_;
    tWarningPrompt *prompt_;
};
