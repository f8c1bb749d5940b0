// The macro benchmark's client (bench/macro_bench.sh runs it against the
// built program):
//
//   macro_bench <service> <runs> <lines>...
//       for each command below and each number of lines, sends one Execute
//       of that many lines of the command, <runs> times, and prints the
//       median time from the call to its reply; then, per command, the
//       ratio of the time of the most lines to that of the fewest. Meanwhile
//       a second connection sends Request calls one after another and the
//       longest wait for one of their replies is printed too.
//   macro_bench <service> bytes <size> <command> [count]
//       one Execute of <command> lines, <size> bytes in all, timed the same
//       way (a long macro tried once); with a count, that many such
//       Executes sent at once, each from a connection of its own, and the
//       time until the last reply.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QElapsedTimer>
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
// that stays the same after the first line).
const char *const kCommands[] = {"VOLUME:50", "BOGUS", "DSPTEXT:RED"};

[[noreturn]] void fail(const QString &why)
{
    std::fprintf(stderr, "macro_bench: %s\n", qPrintable(why));
    std::exit(2);
}

QString macroOf(const QString &Command, qint64 Lines)
{
    const QString line = Command + QLatin1Char('\n');
    QString macro;
    macro.reserve(line.size() * Lines);
    for (qint64 i = 0; i < Lines; ++i)
        macro += line;
    return macro;
}

struct Timing {
    double seconds = 0;
    double longestRequestMs = 0;
    int requests = 0;
};

// One Execute from its own connection, while another connection keeps
// reading an item.
Timing execute(const QString &Service, const QString &Macro)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    std::atomic<bool> done{false};
    Timing t;
    std::thread reader([&] {
        QDBusConnection c = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("reader"));
        QDBusMessage m = QDBusMessage::createMethodCall(Service, kPath, kIface, QStringLiteral("Request"));
        m.setArguments({QStringLiteral("Volume")});
        while (!done) {
            QElapsedTimer wait;
            wait.start();
            const QDBusMessage r = c.call(m, QDBus::Block, 600000);
            if (r.type() != QDBusMessage::ReplyMessage)
                break;
            t.longestRequestMs = std::max(t.longestRequestMs, wait.nsecsElapsed() / 1e6);
            ++t.requests;
        }
        QDBusConnection::disconnectFromBus(QStringLiteral("reader"));
    });
    QDBusMessage m = QDBusMessage::createMethodCall(Service, kPath, kIface, QStringLiteral("Execute"));
    m.setArguments({Macro});
    QElapsedTimer timer;
    timer.start();
    const QDBusMessage reply = bus.call(m, QDBus::Block, 3600000);
    t.seconds = timer.nsecsElapsed() / 1e9;
    done = true;
    reader.join();
    if (reply.type() != QDBusMessage::ReplyMessage)
        fail(QStringLiteral("Execute failed: ") + reply.errorMessage());
    return t;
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
    std::printf("%-12s %8s %10s %10s %16s\n", "command", "lines", "s", "us/line", "longest Request");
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
            std::printf("%-12s %8lld %10.3f %10.2f %13.0f ms\n", command, lines, medians.back(),
                        medians.back() * 1e6 / lines, longest);
            std::fflush(stdout);
        }
        std::printf("%-12s ratio %lld/%lld lines: %.2f (target at most about %.0f)\n", command, sizes.back(),
                    sizes.front(), medians.back() / medians.front(), double(sizes.back()) / sizes.front() * 1.25);
    }
    return 0;
}
