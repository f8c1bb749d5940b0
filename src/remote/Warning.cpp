#include "remote/Warning.h"

#include <QElapsedTimer>

tBadCommandPolicy BadCommandPolicy(uint8_t Setting)
{
    if (Setting == bpPurge)
        return bpPurge;
    if (Setting == bpWarning)
        return bpWarning;
    return bpIgnore;
}

// ---- tRemoteErrors ----

tRemoteErrors::tRemoteErrors(tRemoteHost &Host, tWarningPrompt &Prompt)
    : host_(Host), prompt_(&Prompt)
{
}

void tRemoteErrors::ShowDDEActivity()
{
    if (!host_.GetDDEActivityOn())
        return;
    host_.SetDDEActivityVisible(true);
}

void tRemoteErrors::HideDDEActivity()
{
    if (!host_.GetDDEActivityOn())
        return;
    host_.SetDDEActivityVisible(false);
}

int tRemoteErrors::ask(const tWarningContent &Content)
{
    // The earlier value comes back afterwards: a warning can open while
    // another dialog of the main window is still open.
    const bool wasBusy = host_.GetBusy();
    host_.SetBusy(true);
    int answer = wrContinue;
    try {
        answer = prompt_->Ask(host_.DialogOwner(), Content);
    } catch (...) {
        host_.SetBusy(wasBusy);
        throw;
    }
    host_.SetBusy(wasBusy);
    if (answer != wrStop && answer != wrContinue && answer != wrIgnoreAll)
        answer = wrContinue;
    return answer;
}

void tRemoteErrors::report(int &Answer, const char *ErrType, const char *Where, const QString &Command,
                           const QString &Message, bool StopEnabled)
{
    tWarningContent c;
    c.ErrType = QLatin1String(ErrType);
    c.Where = QLatin1String(Where);
    c.Command = QStringLiteral("The command was ") + Command;
    c.ErrMsg = Message;
    c.StopEnabled = StopEnabled;
    Answer = ask(c);
}

void tRemoteErrors::ReportPokeError(const QString &Item, const QString &Message)
{
    host_.SetDdeItemText(Item, Message);
    if (pokeAnswer_ == wrIgnoreAll || !host_.GetDDEWarnings())
        return;
    // A poke is one command: there is nothing to stop.
    report(pokeAnswer_, "DDE", "There was an error executing a DDE command", lastCommandText_, Message, false);
}

void tRemoteErrors::ReportMacroError(const QString &Message, const QString &Command)
{
    if (macroAnswer_ != wrIgnoreAll)
        report(macroAnswer_, "DDE", "There was an error executing a Macro DDE command", Command, Message, true);
}

void tRemoteErrors::ReportCommandLineError(const QString &Message, const QString &Command)
{
    if (commandLineAnswer_ != wrIgnoreAll)
        report(commandLineAnswer_, "CMD", "There was an error executing the command line", Command, Message, true);
}

namespace {

// The "DDE" label over one macro: shown for each command that is carried
// out, hidden only when the macro ends, however it ends. Between two lines
// of a macro nothing is drawn (no event is handled there; a warning dialog
// opens while the label shows either way), so hiding it after each line
// would look the same, and each hide and show leaves events posted for the
// window that pile up until the macro ends. Showing it again costs nothing
// while it shows, and brings it back when a call taken in during a line (a
// scan's) has hidden it.
class tMacroActivity {
public:
    explicit tMacroActivity(tRemoteErrors &Errors) : errors_(Errors) {}
    ~tMacroActivity()
    {
        if (shown_)
            errors_.HideDDEActivity();
    }
    tMacroActivity(const tMacroActivity &) = delete;
    tMacroActivity &operator=(const tMacroActivity &) = delete;

    void Show()
    {
        errors_.ShowDDEActivity();
        shown_ = true;
    }

private:
    tRemoteErrors &errors_;
    bool shown_ = false;
};

// How long a macro may run before the calls that came in meanwhile are
// taken in (requests answered, the rest put in line).
constexpr qint64 kTakeCallsEveryMs = 20;

}  // namespace

void tRemoteErrors::ExecuteMacro(const DdeLines &Lines, tMacroInterpreter &Interpreter)
{
    tMacroActivity activity(*this);
    QElapsedTimer sinceCallsTaken;
    sinceCallsTaken.start();
    // Each line is copied out of the macro only while it runs.
    for (const QStringView view : Lines) {
        const QString line = view.toString();
        if (sinceCallsTaken.elapsed() >= kTakeCallsEveryMs) {
            host_.TakeWaitingCalls();
            sinceCallsTaken.restart();
        }
        const QString normal = line.trimmed().toUpper();
        // A blank line is no command: nothing to run, show or report.
        if (normal.isEmpty())
            continue;
        const tBadCommandPolicy policy = BadCommandPolicy(host_.GetBadDDEMacro());
        if (normal.startsWith(QLatin1String("CONFIGURE")) || normal.startsWith(QLatin1String("WAIT"))) {
            if (policy == bpPurge)
                return;
            if (policy == bpWarning) {
                activity.Show();
                ReportMacroError(ErrMsg::NotAllowedInMacros, line);
                if (macroAnswer_ == wrStop)
                    return;
            }
            continue;
        }

        activity.Show();
        QString error;
        Interpreter.ExecuteCommand(line, error);
        // OFF: the settings are being written; the rest would be lost.
        if (host_.GetQuitting())
            return;
        if (error.isEmpty())
            continue;
        if (policy == bpWarning) {
            ReportMacroError(error, line);
            if (macroAnswer_ == wrStop)
                return;
        } else if (policy == bpPurge) {
            return;
        }
    }
}
