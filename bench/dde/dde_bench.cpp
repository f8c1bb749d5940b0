// Round trips to the DDE server over the session bus, against a bare
// service of the same shape as the ceiling.
//
//   dde_bench bare                 serves org.kelvano.bench.bare (Request returns a fixed text)
//   dde_bench client <seconds>     measures both services and prints the figures
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const QString kIface = QStringLiteral("org.kelvano.dde.Conversation1");
const QString kPath = QStringLiteral("/org/kelvano/dde/Kelvano");
const QString kBareName = QStringLiteral("org.kelvano.bench.bare");

class Bare : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kelvano.dde.Conversation1")
public slots:
    QString Request(const QString &) { return QStringLiteral("98.5"); }
    void Poke(const QString &, const QString &) {}
};

class SignalWaiter : public QObject {
    Q_OBJECT
public:
    QString want;
    QEventLoop loop;
public slots:
    void itemChanged(const QString &item, const QString &text)
    {
        if (item == QLatin1String("Frequency") && text == want)
            loop.quit();
    }
};

QDBusMessage call(QDBusConnection &bus, const QString &service, const QString &method, const QVariantList &args)
{
    QDBusMessage m = QDBusMessage::createMethodCall(service, kPath, kIface, method);
    m.setArguments(args);
    return bus.call(m, QDBus::Block, 30000);
}

// Calls per second of one synchronous client for about `seconds`.
template <class F> double rate(double seconds, F one)
{
    QElapsedTimer t;
    t.start();
    long n = 0;
    while (t.nsecsElapsed() < qint64(seconds * 1e9)) {
        if (!one(n))
            return -1;
        ++n;
    }
    return n / (t.nsecsElapsed() / 1e9);
}

// A valid FM frequency for call n, different from the one before.
QString frequencyText(long n) { return QStringLiteral("fm%1").arg(87.5 + (n % 800) * 0.025, 0, 'f', 3); }

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        std::fprintf(stderr, "dde_bench: no session bus\n");
        return 2;
    }
    if (args.value(1) == QLatin1String("bare")) {
        Bare bare;
        bus.registerObject(kPath, &bare, QDBusConnection::ExportAllSlots);
        if (!bus.registerService(kBareName))
            return 2;
        return app.exec();
    }
    const double seconds = args.value(2, QStringLiteral("3")).toDouble();
    const QString kelvano = args.value(3, QStringLiteral("org.kelvano.dde.kelvano"));

    for (const QString &name : {kelvano, kBareName}) {
        if (!bus.interface()->isServiceRegistered(name).value()) {
            std::fprintf(stderr, "dde_bench: %s is not on the bus\n", qPrintable(name));
            return 2;
        }
    }

    auto requestOf = [&](const QString &service) {
        return [&bus, service](long) {
            return call(bus, service, QStringLiteral("Request"), {QStringLiteral("Frequency")}).type()
                   == QDBusMessage::ReplyMessage;
        };
    };
    const double bare = rate(seconds, requestOf(kBareName));
    const double request = rate(seconds, requestOf(kelvano));
    const double poke = rate(seconds, [&](long n) {
        return call(bus, kelvano, QStringLiteral("Poke"), {QStringLiteral("Frequency"), frequencyText(n)}).type()
               == QDBusMessage::ReplyMessage;
    });
    const double barePoke = rate(seconds, [&](long n) {
        return call(bus, kBareName, QStringLiteral("Poke"), {QStringLiteral("Frequency"), frequencyText(n)}).type()
               == QDBusMessage::ReplyMessage;
    });

    // From a Poke sent to its ItemChanged signal received.
    SignalWaiter waiter;
    bus.connect(kelvano, kPath, kIface, QStringLiteral("ItemChanged"), &waiter, SLOT(itemChanged(QString, QString)));
    std::vector<double> latencies;
    for (long n = 0; n < 300; ++n) {
        // Poked "fmX" is published as X without trailing zeros, then echoed.
        const double f = 88.0 + (n % 79) * 0.25 + 0.025;
        waiter.want = QString::number(f, 'f', 3);
        while (waiter.want.endsWith(QLatin1Char('0')))
            waiter.want.chop(1);
        QElapsedTimer t;
        t.start();
        QDBusMessage m = QDBusMessage::createMethodCall(kelvano, kPath, kIface, QStringLiteral("Poke"));
        m.setArguments({QStringLiteral("Frequency"), QStringLiteral("fm") + waiter.want});
        bus.asyncCall(m);
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &waiter.loop, [&] { waiter.loop.exit(1); });
        guard.start(5000);
        if (waiter.loop.exec() != 0) {
            std::fprintf(stderr, "dde_bench: no ItemChanged for %s\n", qPrintable(waiter.want));
            return 2;
        }
        latencies.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(latencies.begin(), latencies.end());
    const double median = latencies[latencies.size() / 2];
    const double p95 = latencies[latencies.size() * 95 / 100];

    std::printf("bare service Request        %8.0f calls/s (ceiling)\n", bare);
    std::printf("bare service Poke           %8.0f calls/s\n", barePoke);
    std::printf("Kelvano Request Frequency   %8.0f calls/s  %5.1f %% of the ceiling (target 80 %%)\n", request,
                100 * request / bare);
    std::printf("Kelvano Poke Frequency      %8.0f calls/s  %5.1f %% of the ceiling (target 50 %%)\n", poke,
                100 * poke / bare);
    std::printf("Poke -> ItemChanged         median %.3f ms, 95th percentile %.3f ms\n", median, p95);
    return 0;
}

#include "dde_bench.moc"
