#include "remote/CmdLine.h"

#include "remote/MacroLanguage.h"
#include "remote/Warning.h"

QString JoinCommandLine(const QStringList &Params)
{
    QString text;
    for (const QString &p : Params) {
        const QString upper = p.toUpper();
        if (upper.left(10) == QLatin1String("\\CONFIGURE"))
            continue;
        text += upper;
        text += QLatin1Char(' ');
    }
    return text;
}

QStringList SplitCommandLine(const QString &Text)
{
    const QChar blank = QLatin1Char(' ');
    const QChar backslash = QLatin1Char('\\');

    // Trimmed, upper-cased, one blank for every run of blanks, one at the end.
    const QString trimmed = Text.trimmed().toUpper();
    QString s;
    s.reserve(trimmed.size() + 1);
    for (QChar c : trimmed) {
        if (c == blank && !s.isEmpty() && s.back() == blank)
            continue;
        s += c;
    }
    s += blank;

    QStringList commands;
    int i = 0;
    while (i < s.size()) {
        if (s[i] != backslash) {
            ++i;
            continue;
        }
        const int start = i + 1;
        const int end = s.indexOf(blank, start);  // there is always one
        const QString command = s.mid(start, end - start);
        if (!command.isEmpty())
            commands << command;
        i = end + 1;
    }
    return commands;
}

tCommandLineRunner::tCommandLineRunner(tMacroInterpreter &Interpreter, tRemoteErrors &Errors,
                                       QObject *Parent)
    : QObject(Parent), interpreter_(Interpreter), errors_(Errors)
{
    scripter_.setObjectName(QStringLiteral("Scripter"));
    scripter_.setInterval(1);
    connect(&scripter_, &QTimer::timeout, this, &tCommandLineRunner::ScripterTimer);
}

void tCommandLineRunner::Start(const QStringList &Commands)
{
    commands_ = Commands;
    next_ = 1;
    finished_ = false;
    scripter_.setInterval(1);
    if (!commands_.isEmpty())
        scripter_.start();
}

void tCommandLineRunner::SetInterval(int IntervalMs)
{
    scripter_.setInterval(IntervalMs > 0 ? IntervalMs : 1);
}

void tCommandLineRunner::finish()
{
    scripter_.stop();
    finished_ = true;
}

void tCommandLineRunner::ScripterTimer()
{
    tRemoteHost &host = errors_.Host();
    // A pass is not entered again from inside itself (a scan or a dialog
    // keeps the event loop running), and nothing runs while a dialog is open.
    if (finished_ || passRunning_ || host.GetBusy())
        return;
    if (next_ < 1 || next_ > commands_.size()) {
        finish();
        return;
    }

    struct PassGuard {
        bool &flag;
        explicit PassGuard(bool &f) : flag(f) { flag = true; }
        ~PassGuard() { flag = false; }
    } guard(passRunning_);

    for (;;) {
        // A dialog opened by an earlier command of this pass may still be
        // open in a nested loop: keep the rest for a later tick.
        if (host.GetBusy())
            return;
        const QString command = commands_.at(next_ - 1);
        QString error;
        interpreter_.ExecuteCommand(command, error);
        if (host.GetQuitting()) {
            // OFF: the settings are being written; the rest would be lost.
            finish();
            return;
        }
        if (!error.isEmpty()) {
            const tBadCommandPolicy policy = BadCommandPolicy(host.GetBadCommandLine());
            if (policy == bpPurge) {
                finish();
                return;
            }
            if (policy == bpWarning) {
                errors_.ReportCommandLineError(error, command);
                if (errors_.CommandLineAnswer() == wrStop) {
                    finish();
                    return;
                }
            }
        }
        const bool wait = command.left(4) == QLatin1String("WAIT");
        ++next_;
        if (next_ > commands_.size()) {
            finish();
            return;
        }
        if (wait)
            return;
    }
}
