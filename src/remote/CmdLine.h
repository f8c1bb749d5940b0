#pragma once
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

class tMacroInterpreter;
class tRemoteErrors;

// The command line: every backslash starts a macro command that runs to the
// next blank. The commands run one after another after start-up, on the
// Scripter timer, with WAIT pauses between groups.

// The program parameters (the program name excluded) joined, each
// upper-cased and followed by one blank, without those whose first ten
// upper-cased characters are "\CONFIGURE" (start-up handles that word).
QString JoinCommandLine(const QStringList &Params);

// The commands of a command-line text: trimmed, upper-cased, runs of blanks
// made one, a blank appended; each "\" starts a command that ends before
// the next blank (later backslashes belong to it). Words without a
// backslash are ignored, empty commands dropped.
QStringList SplitCommandLine(const QString &Text);

// The command-line runner. Idle until Start with a non-empty list; Running
// while Scripter is active; Finished when the last command has run, the
// purge policy met an error, or the warning was answered Stop.
class tCommandLineRunner : public QObject {
    Q_OBJECT
public:
    tCommandLineRunner(tMacroInterpreter &Interpreter, tRemoteErrors &Errors,
                       QObject *Parent = nullptr);

    // Takes the commands (from SplitCommandLine), NextCommandLineMacro := 1,
    // the interval 1 ms, and starts Scripter when there is a command.
    void Start(const QStringList &Commands);

    // One tick of Scripter: while Busy nothing; otherwise one pass runs the
    // commands up to and including the next WAIT (or to the end).
    void ScripterTimer();

    // The interval WAIT sets (seconds x 1000; 0 means the next pass at
    // once, 1 ms). The host's SetScripterInterval forwards here.
    void SetInterval(int IntervalMs);

    QTimer &Scripter() { return scripter_; }
    const QStringList &CommandLineMacros() const { return commands_; }
    int NextCommandLineMacro() const { return next_; }  // 1-based
    bool Running() const { return scripter_.isActive(); }
    bool Finished() const { return finished_; }

private:
    void finish();

    tMacroInterpreter &interpreter_;
    tRemoteErrors &errors_;
    QTimer scripter_;
    QStringList commands_;
    int next_ = 1;
    bool passRunning_ = false;
    bool finished_ = false;
};
