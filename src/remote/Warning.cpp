#include "remote/Warning.h"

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

void tRemoteErrors::ExecuteMacro(const QStringList &Lines, tMacroInterpreter &Interpreter)
{
    for (const QString &line : Lines) {
        const QString normal = line.trimmed().toUpper();
        // A blank line is no command: nothing to run, show or report.
        if (normal.isEmpty())
            continue;
        const tBadCommandPolicy policy = BadCommandPolicy(host_.GetBadDDEMacro());
        if (normal.startsWith(QLatin1String("CONFIGURE")) || normal.startsWith(QLatin1String("WAIT"))) {
            if (policy == bpPurge)
                return;
            if (policy == bpWarning) {
                ShowDDEActivity();
                ReportMacroError(ErrMsg::NotAllowedInMacros, line);
                HideDDEActivity();
                if (macroAnswer_ == wrStop)
                    return;
            }
            continue;
        }

        ShowDDEActivity();
        QString error;
        try {
            Interpreter.ExecuteCommand(line, error);
        } catch (...) {
            HideDDEActivity();
            throw;
        }
        if (host_.GetQuitting()) {
            // OFF: the settings are being written; the rest would be lost.
            HideDDEActivity();
            return;
        }
        if (error.isEmpty()) {
            HideDDEActivity();
            continue;
        }
        if (policy == bpWarning) {
            ReportMacroError(error, line);
            HideDDEActivity();
            if (macroAnswer_ == wrStop)
                return;
        } else {
            HideDDEActivity();
            if (policy == bpPurge)
                return;
        }
    }
}
