// The macro benchmark's client (bench/macro_bench.sh runs it against the
// built program):
//
//   macro_bench <service> <runs> <lines>...
//       for each command below and each number of lines, sends one Execute
//       of that many lines of the command, <runs> times, and prints the
//       median time from the call to its reply; then, per command, the
//       ratio of the time of the most lines to that of the fewest. Meanwhile,
//       and for half a second after the reply, a second connection sends
//       Request calls one after another, and the longest wait for one of
//       their replies is printed too.
//   macro_bench <service> warning <lines>...
//       for a program whose macros warn about a bad line (BadDDEMacro=2):
//       one Execute of that many lines of the value-changing command and a
//       bad line at its end (VOLUME:X, a wrong number; an unknown keyword
//       is no error), which opens the warning dialog; the dialog is
//       known to be open when a Poke sent with the Execute is answered (the
//       busy rule answers it at once). Prints the longest wait of the second
//       connection's Requests from the Execute until a second after that.
//       (The Poke's answer comes through the same connection as every
//       signal the program sent before it, so it cannot tell the moment
//       the dialog opened more closely.) The dialog waits for a person: the
//       program is ended afterwards (one program per size).
//   macro_bench <service> bytes <size> <command> [count]
//       one Execute of <command> lines, <size> bytes in all, timed the same
//       way (a long macro tried once); with a count, that many such
//       Executes sent at once, each from a connection of its own, and the
//       time until the last reply.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QElapsedTimer>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

const QString kIface = QStringLiteral("org.kelvano.dde.Conversation1");
const QString kPath = QStringLiteral("/org/kelvano/dde/Kelvano");

// Commands that run (a volume the card takes, an unknown keyword, a colour
// that stays the same after the first line), and lines that change an item
// each: a volume and another, by turns ("|" between the lines of a turn).
const char *const kChanging = "VOLUME:40|VOLUME:60";
const char *const kCommands[] = {"VOLUME:50", "BOGUS", "DSPTEXT:RED", kChanging};

[[noreturn]] void fail(const QString &why)
{
    std::fprintf(stderr, "macro_bench: %s\n", qPrintable(why));
    std::exit(2);
}

// Lines lines of Command, whose lines ("|" between them) take turns.
QString macroOf(const QString &Command, qint64 Lines)
{
    QStringList lines = Command.split(QLatin1Char('|'));
    qsizetype longest = 0;
    for (QString &line : lines) {
        line += QLatin1Char('\n');
        longest = std::max(longest, line.size());
    }
    QString macro;
    macro.reserve(longest * Lines);
    for (qint64 i = 0; i < Lines; ++i)
        macro += lines.at(i % lines.size());
    return macro;
}

// Calls Request of Volume one after another from a connection of its own
// until told to stop, and keeps the longest wait.
class Reader {
public:
    explicit Reader(const QString &Service)
        : thread_([this, Service] {
              QDBusConnection c = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("reader"));
              QDBusMessage m = QDBusMessage::createMethodCall(Service, kPath, kIface, QStringLiteral("Request"));
              m.setArguments({QStringLiteral("Volume")});
              while (!stop_) {
                  QElapsedTimer wait;
                  wait.start();
                  const QDBusMessage r = c.call(m, QDBus::Block, 600000);
                  if (r.type() != QDBusMessage::ReplyMessage)
                      break;
                  longestMs_ = std::max(longestMs_.load(), wait.nsecsElapsed() / 1e6);
                  ++requests_;
              }
              QDBusConnection::disconnectFromBus(QStringLiteral("reader"));
          })
    {
    }
    // Stops and waits for the last Request.
    void finish()
    {
        stop_ = true;
        thread_.join();
    }
    double longestMs() const { return longestMs_; }
    int requests() const { return requests_; }

private:
    std::atomic<bool> stop_{false};
    std::atomic<double> longestMs_{0};
    std::atomic<int> requests_{0};
    std::thread thread_;
};

struct Timing {
    double seconds = 0;
    double longestRequestMs = 0;
    int requests = 0;
};

// One Execute from its own connection, while another connection keeps
// reading an item, until half a second after the reply.
Timing execute(const QString &Service, const QString &Macro)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    Timing t;
    Reader reader(Service);
    QDBusMessage m = QDBusMessage::createMethodCall(Service, kPath, kIface, QStringLiteral("Execute"));
    m.setArguments({Macro});
    QElapsedTimer timer;
    timer.start();
    const QDBusMessage reply = bus.call(m, QDBus::Block, 3600000);
    t.seconds = timer.nsecsElapsed() / 1e9;
    QThread::msleep(500);
    reader.finish();
    t.longestRequestMs = reader.longestMs();
    t.requests = reader.requests();
    if (reply.type() != QDBusMessage::ReplyMessage)
        fail(QStringLiteral("Execute failed: ") + reply.errorMessage());
    return t;
}

// The macro of Lines value-changing lines and a bad line, which opens the
// warning dialog (see the usage above).
void warning(const QString &Service, qint64 Lines)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    Reader reader(Service);
    QDBusMessage m = QDBusMessage::createMethodCall(Service, kPath, kIface, QStringLiteral("Execute"));
    m.setArguments({macroOf(QLatin1String(kChanging), Lines) + QStringLiteral("VOLUME:X\n")});
    QElapsedTimer timer;
    timer.start();
    // Never answered while the dialog is open.
    const QDBusPendingCall macro = bus.asyncCall(m, 3600000);
    // Waits for the macro, then is answered when the dialog has opened. The
    // item keeps the poked text; nothing runs.
    QDBusMessage poke = QDBusMessage::createMethodCall(Service, kPath, kIface, QStringLiteral("Poke"));
    poke.setArguments({QStringLiteral("Memory"), QStringLiteral("9")});
    const QDBusMessage open = bus.call(poke, QDBus::Block, 3600000);
    if (open.type() != QDBusMessage::ReplyMessage)
        fail(QStringLiteral("Poke failed: ") + open.errorMessage());
    if (macro.isFinished())
        fail(QStringLiteral("no warning dialog opened (is BadDDEMacro 2?)"));
    const double seconds = timer.nsecsElapsed() / 1e9;
    QThread::msleep(1000);
    reader.finish();
    std::printf("%s x %lld lines and a bad line: the warning open after %.2f s; %d requests until a second after,"
                " the longest waited %.0f ms\n",
                kChanging, qlonglong(Lines), seconds, reader.requests(), reader.longestMs());
    std::fflush(stdout);
}

// Count Executes of the same macro sent together, each from its own
// connection; the seconds until every one has been answered.
double executeTogether(const QString &Service, const QString &Macro, int Count)
{
    std::vector<std::thread> senders;
    std::atomic<int> failed{0};
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < Count; ++i) {
        senders.emplace_back([&, i] {
            const QString name = QStringLiteral("sender%1").arg(i);
            QDBusConnection c = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
            QDBusMessage m = QDBusMessage::createMethodCall(Service, kPath, kIface, QStringLiteral("Execute"));
            m.setArguments({Macro});
            if (c.call(m, QDBus::Block, 3600000).type() != QDBusMessage::ReplyMessage)
                ++failed;
            QDBusConnection::disconnectFromBus(name);
        });
    }
    for (std::thread &t : senders)
        t.join();
    if (failed > 0)
        fail(QStringLiteral("%1 of the Executes sent together failed").arg(failed.load()));
    return timer.nsecsElapsed() / 1e9;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 3)
        fail(QStringLiteral(
            "usage: macro_bench <service> <runs> <lines>... | <service> bytes <size> <command> [count]"));
    const QString service = args[0];
    QElapsedTimer up;
    up.start();
    while (!QDBusConnection::sessionBus().interface()->isServiceRegistered(service).value()) {
        if (up.elapsed() > 30000)
            fail(service + QStringLiteral(" did not come on the bus"));
        QThread::msleep(50);
    }

    if (args[1] == QLatin1String("warning")) {
        for (const QString &a : args.mid(2))
            warning(service, a.toLongLong());
        return 0;
    }
    if (args[1] == QLatin1String("bytes")) {
        const QString command = args.value(3, QStringLiteral("VOLUME:50"));
        const qint64 lines = args[2].toLongLong() / (command.size() + 1);
        const int count = args.value(4, QStringLiteral("1")).toInt();
        if (count > 1) {
            const double seconds = executeTogether(service, macroOf(command, lines), count);
            std::printf("%d Executes sent together, each %s x %lld lines (%.1f MB): %.2f s until the last reply\n",
                        count, qPrintable(command), lines, lines * (command.size() + 1) / 1e6, seconds);
            return 0;
        }
        const Timing t = execute(service, macroOf(command, lines));
        std::printf("%s x %lld lines (%.1f MB): %.2f s; %d requests meanwhile, the longest waited %.0f ms\n",
                    qPrintable(command), lines, lines * (command.size() + 1) / 1e6, t.seconds, t.requests,
                    t.longestRequestMs);
        return 0;
    }

    const int runs = std::max(1, args[1].toInt());
    std::vector<qint64> sizes;
    for (const QString &a : args.mid(2))
        sizes.push_back(a.toLongLong());
    std::printf("One Execute of N lines, median of %d runs; a second client's Request calls meanwhile\n", runs);
    std::printf("%-20s %8s %10s %10s %16s\n", "command", "lines", "s", "us/line", "longest Request");
    for (const char *command : kCommands) {
        std::vector<double> medians;
        for (qint64 lines : sizes) {
            const QString macro = macroOf(QLatin1String(command), lines);
            std::vector<double> seconds;
            double longest = 0;
            for (int run = 0; run < runs; ++run) {
                const Timing t = execute(service, macro);
                seconds.push_back(t.seconds);
                longest = std::max(longest, t.longestRequestMs);
            }
            medians.push_back(median(seconds));
            std::printf("%-20s %8lld %10.3f %10.2f %13.0f ms\n", command, lines, medians.back(),
                        medians.back() * 1e6 / lines, longest);
            std::fflush(stdout);
        }
        std::printf("%-20s ratio %lld/%lld lines: %.2f (target at most about %.0f)\n", command, sizes.back(),
                    sizes.front(), medians.back() / medians.front(), double(sizes.back()) / sizes.front() * 1.25);
    }
    return 0;
}
