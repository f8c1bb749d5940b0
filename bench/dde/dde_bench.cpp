// The DDE server benchmark's programs (bench/dde_bench.sh runs them):
//
//   dde_bench count <service> <table>
//       pokes one round of the frequency sequence into <service> and writes
//       to the file <table>, per poked text, how many ItemChanged signals
//       that poke made the service emit (counted by a signal watcher). What
//       the pokes emitted is summed up on stderr.
//   dde_bench bare <table>
//       serves org.kelvano.bench.bare, an object of the same interface as
//       Kelvano's conversation: Request answers a fixed text, Poke emits as
//       many ItemChanged signals as <table> gives for the poked text and
//       returns.
//   dde_bench client <service> <label> <rounds> <seconds> <table> <memory pokes>
//       measures <service> against the bare service in interleaved rounds
//       and prints one line per figure, each with its target. <memory pokes>
//       0 leaves out the memory check.
//
// Every service gets the same sequence of frequencies, each poke the next
// one, so the same poke finds the program in the same state (the same
// preset matched or not) in the count and in the measurement, and the bare
// poke emits what the program's emitted for that text.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QObject>
#include <QThread>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

const QString kIface = QStringLiteral("org.kelvano.dde.Conversation1");
const QString kPath = QStringLiteral("/org/kelvano/dde/Kelvano");
const QString kBareName = QStringLiteral("org.kelvano.bench.bare");
const QString kItem = QStringLiteral("Frequency");

[[noreturn]] void fail(const QString &why)
{
    std::fprintf(stderr, "dde_bench: %s\n", qPrintable(why));
    std::exit(2);
}

// Valid FM frequencies on the 25 kHz grid, 87.5 to 107.975 MHz, as a client
// writes them ("fm87.500", "fm87.525"), each different from the one before,
// so that every poke really tunes. One sequence per service.
class FrequencyFeed {
public:
    static constexpr int kLength = 820;
    QString next()
    {
        const long kHz = 87500 + (n_++ % kLength) * 25;
        return QStringLiteral("fm%1.%2").arg(kHz / 1000).arg(kHz % 1000, 3, 10, QLatin1Char('0'));
    }

private:
    long n_ = 0;
};

// How many ItemChanged signals a poke of each text emits.
class SignalTable {
public:
    void set(const QString &text, int count) { counts_[text] = count; }
    int of(const QString &text) const
    {
        const auto it = counts_.constFind(text);
        if (it == counts_.constEnd())
            fail(QStringLiteral("no signal count for ") + text);
        return *it;
    }
    void save(const QString &path) const
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            fail(QStringLiteral("cannot write ") + path);
        for (auto it = counts_.constBegin(); it != counts_.constEnd(); ++it)
            f.write(QStringLiteral("%1 %2\n").arg(it.key()).arg(it.value()).toUtf8());
    }
    static SignalTable load(const QString &path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            fail(QStringLiteral("cannot read ") + path);
        SignalTable table;
        for (const QByteArray &line : f.readAll().split('\n')) {
            const QList<QByteArray> two = line.split(' ');
            bool ok = false;
            if (two.size() == 2)
                table.set(QString::fromUtf8(two[0]), two[1].toInt(&ok));
            if (!ok && !line.isEmpty())
                fail(path + QStringLiteral(": bad line ") + QString::fromUtf8(line));
        }
        return table;
    }

private:
    QHash<QString, int> counts_;
};

class Bare : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kelvano.dde.Conversation1")
public:
    explicit Bare(SignalTable table) : table_(std::move(table)) {}
public slots:
    QString Request(const QString &) { return QStringLiteral("98.5"); }
    void Poke(const QString &item, const QString &text)
    {
        for (int i = table_.of(text); i > 0; --i)
            emit ItemChanged(item, text);
    }
    void Execute(const QString &) {}
signals:
    void ItemChanged(const QString &item, const QString &text);

private:
    SignalTable table_;
};

void call(QDBusConnection &bus, const QString &service, const QString &method, const QVariantList &args)
{
    QDBusMessage m = QDBusMessage::createMethodCall(service, kPath, kIface, method);
    m.setArguments(args);
    const QDBusMessage reply = bus.call(m, QDBus::Block, 30000);
    if (reply.type() != QDBusMessage::ReplyMessage)
        fail(service + QStringLiteral(" ") + method + QStringLiteral(": ") + reply.errorMessage());
}

void waitForName(QDBusConnection &bus, const QString &name)
{
    for (int i = 0; i < 200; ++i) {
        if (bus.interface()->isServiceRegistered(name).value())
            return;
        QThread::msleep(50);
    }
    fail(name + QStringLiteral(" did not come on the bus"));
}

// User plus system time of a whole process (all its threads), microseconds.
double cpuMicros(uint pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read ") + f.fileName());
    const QByteArray stat = f.readAll();
    // The fields after the command name in parentheses; utime and stime are
    // the 12th and 13th of them.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    const double ticks = fields.value(11).toDouble() + fields.value(12).toDouble();
    return ticks * 1e6 / double(sysconf(_SC_CLK_TCK));
}

double rssMiB(uint pid)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read ") + f.fileName());
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    fail(QStringLiteral("no VmRSS in ") + f.fileName());
}

// Pokes one service and watches its change signals; a poke ends with its
// reply and the last of its signals.
class PokeWatch : public QObject {
    Q_OBJECT
public:
    PokeWatch(QDBusConnection &bus, const QString &service, FrequencyFeed &feed)
        : bus_(bus), service_(service), feed_(feed)
    {
        if (!bus_.connect(service_, kPath, kIface, QStringLiteral("ItemChanged"), this,
                          SLOT(itemChanged(QString, QString))))
            fail(QStringLiteral("cannot listen to ItemChanged of ") + service_);
    }
    ~PokeWatch() override
    {
        bus_.disconnect(service_, kPath, kIface, QStringLiteral("ItemChanged"), this,
                        SLOT(itemChanged(QString, QString)));
    }

    // Pokes the next frequency and runs the event loop until the reply and
    // as many signals as `table` gives for the text have come, or (no
    // table) until the reply and then `linger` ms more. Returns the
    // milliseconds from the call to that end.
    double poke(const SignalTable *table, int linger = 0)
    {
        signals_.clear();
        signalsAfterReply_ = 0;
        replied_ = false;
        text_ = feed_.next();
        want_ = table ? table->of(text_) : -1;
        linger_ = linger;
        QDBusMessage m = QDBusMessage::createMethodCall(service_, kPath, kIface, QStringLiteral("Poke"));
        m.setArguments({kItem, text_});
        QElapsedTimer t;
        t.start();
        QDBusPendingCallWatcher watcher(bus_.asyncCall(m));
        QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
            if (w->isError())
                fail(service_ + QStringLiteral(" Poke: ") + w->error().message());
            replied_ = true;
            if (want_ < 0)
                QTimer::singleShot(linger_, &loop_, [this] { loop_.quit(); });
            else
                check();
        });
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &loop_, [this] { loop_.exit(1); });
        guard.start(10000);
        if (loop_.exec() != 0)
            fail(QStringLiteral("%1: no reply and %2 ItemChanged within 10 s after poking %3 (got %4)")
                     .arg(service_)
                     .arg(want_)
                     .arg(text_)
                     .arg(signals_.size()));
        return t.nsecsElapsed() / 1e6;
    }
    const QString &textPoked() const { return text_; }
    const QStringList &signalsSeen() const { return signals_; }
    int signalsAfterReply() const { return signalsAfterReply_; }

private slots:
    void itemChanged(const QString &item, const QString &text)
    {
        signals_ << item + QStringLiteral("=") + text;
        if (replied_)
            ++signalsAfterReply_;
        check();
    }

private:
    void check()
    {
        if (want_ >= 0 && replied_ && int(signals_.size()) >= want_)
            loop_.quit();
    }

    QDBusConnection &bus_;
    QString service_;
    FrequencyFeed &feed_;
    QEventLoop loop_;
    QString text_;
    QStringList signals_;
    int signalsAfterReply_ = 0;
    bool replied_ = false;
    int want_ = 0;
    int linger_ = 0;
};

// The value at fraction p of the values, between neighbours.
double quantile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const double i = (v.size() - 1) * p;
    const size_t lo = size_t(i);
    const size_t hi = std::min(lo + 1, v.size() - 1);
    return v[lo] + (i - lo) * (v[hi] - v[lo]);
}

QString spread(const std::vector<double> &v, int decimals)
{
    return QStringLiteral("q1 %1, q3 %2, min %3, max %4")
        .arg(quantile(v, 0.25), 0, 'f', decimals)
        .arg(quantile(v, 0.75), 0, 'f', decimals)
        .arg(quantile(v, 0), 0, 'f', decimals)
        .arg(quantile(v, 1), 0, 'f', decimals);
}

void line(const QString &text)
{
    std::printf("%s\n", qPrintable(text));
    std::fflush(stdout);
}

int countSignals(QDBusConnection &bus, const QString &service, const QString &path)
{
    waitForName(bus, service);
    FrequencyFeed feed;
    PokeWatch watch(bus, service, feed);
    SignalTable table;
    QMap<int, int> pokesBy;  // signals per poke -> pokes
    QMap<int, QString> example;
    int late = 0;
    for (int i = 0; i < FrequencyFeed::kLength; ++i) {
        // Signals sent after the reply count too. The first pokes wait a
        // quarter second after it, far longer than any handler of the
        // program takes; the rest a little, unless late ones were seen.
        watch.poke(nullptr, i < 40 || late > 0 ? 250 : 5);
        late += watch.signalsAfterReply();
        const int n = watch.signalsSeen().size();
        table.set(watch.textPoked(), n);
        ++pokesBy[n];
        if (!example.contains(n))
            example[n] = watch.textPoked() + QStringLiteral(" -> ") + watch.signalsSeen().join(QStringLiteral(", "));
    }
    for (auto it = pokesBy.constBegin(); it != pokesBy.constEnd(); ++it)
        std::fprintf(stderr, "  %d of %d pokes emit %d ItemChanged, e.g. %s\n", it.value(), FrequencyFeed::kLength,
                     it.key(), qPrintable(example[it.key()]));
    std::fprintf(stderr, "  signals that came after their poke's reply: %d\n", late);
    table.save(path);
    return 0;
}

struct Server {
    QString name;
    uint pid = 0;
    FrequencyFeed feed;
};

int client(QDBusConnection &bus, const QStringList &args)
{
    const QString label = args.value(3);
    const int rounds = args.value(4).toInt();
    const double seconds = args.value(5).toDouble();
    const SignalTable table = SignalTable::load(args.value(6));
    const long memoryPokes = args.value(7).toLong();
    const int latencyPokes = 100;  // per service and round
    if (rounds < 1 || seconds <= 0 || memoryPokes < 0)
        fail(QStringLiteral("client: bad arguments"));
    // [0] Kelvano, [1] the bare service.
    Server servers[2];
    servers[0].name = args.value(2);
    servers[1].name = kBareName;
    for (Server &s : servers) {
        waitForName(bus, s.name);
        s.pid = bus.interface()->servicePid(s.name).value();
        if (s.pid == 0)
            fail(QStringLiteral("no process id for ") + s.name);
    }
    // The count poked one whole sequence, which leaves the program where the
    // sequence starts again: this feed starts from the beginning too.
    const QString suffix = QStringLiteral(", ") + label;

    if (memoryPokes > 0) {
        // On a program that has had no other pokes than the count's.
        long n = 0;
        auto pokeUpTo = [&](long total) {
            for (; n < total; ++n)
                call(bus, servers[0].name, QStringLiteral("Poke"), {kItem, servers[0].feed.next()});
        };
        pokeUpTo(1000);
        const double first = rssMiB(servers[0].pid);
        double highest = first;
        for (long step = 10000; step < memoryPokes; step += 10000) {
            pokeUpTo(step);
            highest = std::max(highest, rssMiB(servers[0].pid));
        }
        pokeUpTo(memoryPokes);
        const double last = rssMiB(servers[0].pid);
        highest = std::max(highest, last);
        line(QStringLiteral("memory%1: RSS %2 MiB after %3 pokes vs %4 MiB after the first 1000 (%5 MiB; highest "
                            "%6 MiB, read every 10000 pokes) target flat")
                 .arg(suffix)
                 .arg(last, 0, 'f', 1)
                 .arg(memoryPokes)
                 .arg(first, 0, 'f', 1)
                 .arg(QString::asprintf("%+.1f", last - first))
                 .arg(highest, 0, 'f', 1));
    }

    std::vector<double> requestRate[2], pokeRate[2], cpu[2], latency[2], roundMedian[2], roundP95[2];
    std::vector<double> requestRatio, pokeRatio, cpuRatio;
    for (int r = 0; r < rounds; ++r) {
        // Kelvano first in even rounds, the bare service first in odd ones,
        // so that a drift of the machine's load falls on both alike.
        const int order[2] = {r % 2, 1 - r % 2};
        for (int s : order) {
            QElapsedTimer t;
            t.start();
            long n = 0;
            while (t.nsecsElapsed() < qint64(seconds * 1e9)) {
                call(bus, servers[s].name, QStringLiteral("Request"), {kItem});
                ++n;
            }
            requestRate[s].push_back(n / (t.nsecsElapsed() / 1e9));
        }
        for (int s : order) {
            const double cpu0 = cpuMicros(servers[s].pid);
            QElapsedTimer t;
            t.start();
            long n = 0;
            while (t.nsecsElapsed() < qint64(seconds * 1e9)) {
                call(bus, servers[s].name, QStringLiteral("Poke"), {kItem, servers[s].feed.next()});
                ++n;
            }
            pokeRate[s].push_back(n / (t.nsecsElapsed() / 1e9));
            cpu[s].push_back((cpuMicros(servers[s].pid) - cpu0) / n);
        }
        {
            // One poke to each in turn, each timed to its reply and last signal.
            PokeWatch watch0(bus, servers[0].name, servers[0].feed), watch1(bus, servers[1].name, servers[1].feed);
            PokeWatch *watch[2] = {&watch0, &watch1};
            std::vector<double> thisRound[2];
            for (int i = 0; i < latencyPokes; ++i) {
                for (int s : order)
                    thisRound[s].push_back(watch[s]->poke(&table));
            }
            for (int s : {0, 1}) {
                roundMedian[s].push_back(quantile(thisRound[s], 0.5));
                roundP95[s].push_back(quantile(thisRound[s], 0.95));
                latency[s].insert(latency[s].end(), thisRound[s].begin(), thisRound[s].end());
            }
        }
        requestRatio.push_back(requestRate[0].back() / requestRate[1].back());
        pokeRatio.push_back(pokeRate[0].back() / pokeRate[1].back());
        cpuRatio.push_back(cpu[0].back() / cpu[1].back());
    }

    line(QStringLiteral("request calls/s ratio%1: %2 (%3) target >= 0.9  [Kelvano %4/s, bare %5/s]")
             .arg(suffix)
             .arg(quantile(requestRatio, 0.5), 0, 'f', 2)
             .arg(spread(requestRatio, 2))
             .arg(quantile(requestRate[0], 0.5), 0, 'f', 0)
             .arg(quantile(requestRate[1], 0.5), 0, 'f', 0));
    line(QStringLiteral("poke calls/s ratio%1: %2 (%3) target >= 0.6  [Kelvano %4/s, bare %5/s]")
             .arg(suffix)
             .arg(quantile(pokeRatio, 0.5), 0, 'f', 2)
             .arg(spread(pokeRatio, 2))
             .arg(quantile(pokeRate[0], 0.5), 0, 'f', 0)
             .arg(quantile(pokeRate[1], 0.5), 0, 'f', 0));
    line(QStringLiteral("server CPU per poke ratio%1: %2 (%3) target <= 3  [Kelvano %4 us (%5), bare %6 us (%7)]")
             .arg(suffix)
             .arg(quantile(cpuRatio, 0.5), 0, 'f', 2)
             .arg(spread(cpuRatio, 2))
             .arg(quantile(cpu[0], 0.5), 0, 'f', 0)
             .arg(spread(cpu[0], 0))
             .arg(quantile(cpu[1], 0.5), 0, 'f', 0)
             .arg(spread(cpu[1], 0)));
    line(QStringLiteral("poke latency median%1: %2 ms (rounds' medians: min %3, max %4) no target  [bare %5 ms]")
             .arg(suffix)
             .arg(quantile(latency[0], 0.5), 0, 'f', 3)
             .arg(quantile(roundMedian[0], 0), 0, 'f', 3)
             .arg(quantile(roundMedian[0], 1), 0, 'f', 3)
             .arg(quantile(latency[1], 0.5), 0, 'f', 3));
    line(QStringLiteral("poke latency 95th percentile%1: %2 ms (rounds' own: min %3, max %4) no target  [bare %5 ms]")
             .arg(suffix)
             .arg(quantile(latency[0], 0.95), 0, 'f', 3)
             .arg(quantile(roundP95[0], 0), 0, 'f', 3)
             .arg(quantile(roundP95[0], 1), 0, 'f', 3)
             .arg(quantile(latency[1], 0.95), 0, 'f', 3));
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        fail(QStringLiteral("no session bus"));
    const QString mode = args.value(1);
    if (mode == QLatin1String("bare") && args.size() == 3) {
        Bare bare(SignalTable::load(args.value(2)));
        bus.registerObject(kPath, &bare, QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals);
        if (!bus.registerService(kBareName))
            fail(kBareName + QStringLiteral(" is taken"));
        return app.exec();
    }
    if (mode == QLatin1String("count") && args.size() == 4)
        return countSignals(bus, args.value(2), args.value(3));
    if (mode == QLatin1String("client") && args.size() == 8)
        return client(bus, args);
    std::fprintf(stderr,
                 "usage: dde_bench count <service> <table> | bare <table> |\n"
                 "       client <service> <label> <rounds> <seconds> <table> <memory pokes>\n");
    return 2;
}

#include "dde_bench.moc"
