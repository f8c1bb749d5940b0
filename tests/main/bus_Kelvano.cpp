// The main window's DDE conversation on a real session bus (ctest runs this
// under dbus-run-session). The clients use bus connections of their own on
// worker threads, as other programs would; the window serves on the main
// thread's event loop.
#include <QScopeGuard>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusReply>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <functional>
#include <thread>
#include <vector>

#include "dialogs/Beep.h"
#include "platform/RegionalSettings.h"
#include "radiocards/support_PtyRadio.h"
#include "main/DdeTestKit.h"

namespace {

const QString kPath = QStringLiteral("/org/kelvano/dde/Kelvano");
const QString kIface = QStringLiteral("org.kelvano.dde.Conversation1");

bool near(double a, double b) { return std::abs(a - b) < 1e-6; }

// Runs Work on a thread of its own while the main thread keeps serving the
// bus; gives up after TimeoutMs.
bool runClient(const std::function<void()> &Work, int TimeoutMs = 60000)
{
    std::atomic<bool> done{false};
    std::thread t([&] {
        Work();
        done = true;
    });
    QElapsedTimer timer;
    timer.start();
    while (!done && timer.elapsed() < TimeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    t.join();  // the bus time-outs end a client that got no answer
    return done;
}

// One client: a connection of its own, blocking calls.
class Client {
public:
    explicit Client(const QString &Name, const QString &BusName)
        : name_(Name), busName_(BusName), bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, Name))
    {
    }
    ~Client() { QDBusConnection::disconnectFromBus(name_); }

    QDBusMessage call(const QString &Method, const QVariantList &Args, int TimeoutMs = 20000)
    {
        QDBusMessage m = QDBusMessage::createMethodCall(busName_, kPath, kIface, Method);
        m.setArguments(Args);
        return bus_.call(m, QDBus::Block, TimeoutMs);
    }
    QString request(const QString &Item)
    {
        const QDBusMessage r = call(QStringLiteral("Request"), {Item});
        return r.type() == QDBusMessage::ReplyMessage ? r.arguments().value(0).toString()
                                                       : QStringLiteral("<error %1>").arg(r.errorName());
    }
    bool poke(const QString &Item, const QString &Text)
    {
        return call(QStringLiteral("Poke"), {Item, Text}).type() == QDBusMessage::ReplyMessage;
    }
    bool execute(const QString &Macro)
    {
        return call(QStringLiteral("Execute"), {Macro}).type() == QDBusMessage::ReplyMessage;
    }

private:
    QString name_;
    QString busName_;
    QDBusConnection bus_;
};

// Collects ItemChanged signals on the main thread.
class Watcher : public QObject {
    Q_OBJECT
public:
    QStringList seen;
public slots:
    void itemChanged(const QString &Item, const QString &Text) { seen << Item + QLatin1Char('=') + Text; }
};

}  // namespace

class bus_Kelvano : public QObject {
    Q_OBJECT
    std::unique_ptr<ScopedRegional> regional_;
    QString busName_;

    std::unique_ptr<Rig> startRig()
    {
        auto r = std::make_unique<Rig>(mAztech, true, true);
        if (!r->conv().isRunning())
            return nullptr;
        return r;
    }

private slots:
    void initTestCase()
    {
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("no session bus (run under dbus-run-session)");
        regional_ = std::make_unique<ScopedRegional>(RegionalSettings::make('.', ':'));
        busName_ = ddeBusName(ddeDefaultServiceName());
    }
    void cleanupTestCase() { regional_.reset(); }

    void everyItemReadAtStart();
    void pokeGivesSignalsAndSettledState();
    void unknownItemIsBusError();
    void busyPokeKeepsText();
    void macroOverTheBus();
    void commandLineRunsWithWait();
    void secondServerRunsWithout();
    void floodFromSeveralClients();
    void floodDuringAScan();
    void vanishedSerialRadioAnswersWithOurError();
    void callDuringAWarningWaitsForIt();
    void offRepliesThenQuits();
    void programServesTheBus();
    void programEndsDuringAScan();
    void programSurvivesAPipelinedFlood();
};

void bus_Kelvano::everyItemReadAtStart()
{
    auto r = startRig();
    QVERIFY(r);
    QVERIFY(QDBusConnection::sessionBus().interface()->isServiceRegistered(busName_).value());
    QStringList got;
    QStringList want;
    for (const QString &name : DdeItemNames())
        want << name + QLatin1Char('=') + r->item(name);
    QVERIFY(runClient([&] {
        Client c(QStringLiteral("reader"), busName_);
        for (const QString &name : DdeItemNames())
            got << name + QLatin1Char('=') + c.request(name.toUpper());
    }));
    QCOMPARE(got, want);
}

void bus_Kelvano::pokeGivesSignalsAndSettledState()
{
    auto r = startRig();
    QVERIFY(r);
    Watcher watcher;
    QDBusConnection watch = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("watch"));
    QVERIFY(watch.connect(busName_, kPath, kIface, QStringLiteral("ItemChanged"), &watcher,
                          SLOT(itemChanged(QString, QString))));
    QString afterPoke, afterBad;
    QVERIFY(runClient([&] {
        Client c(QStringLiteral("poker"), busName_);
        c.poke(QStringLiteral("frequency"), QStringLiteral("fm100.5"));
        afterPoke = c.request(QStringLiteral("Frequency"));
        c.poke(QStringLiteral("Mute"), QString());
        c.poke(QStringLiteral("Band"), QStringLiteral("XYZ\r\n"));
        afterBad = c.request(QStringLiteral("Band"));
    }));
    QCOMPARE(afterPoke, QStringLiteral("100.5"));
    QVERIFY(near(r->card->Frequency(), 100.5));
    QCOMPARE(afterBad, QStringLiteral("Unknown band (must be FM or AM)"));
    QTRY_VERIFY(watcher.seen.contains(QStringLiteral("Band=Unknown band (must be FM or AM)")));
    QVERIFY(watcher.seen.contains(QStringLiteral("Frequency=100.5")));
    QVERIFY(watcher.seen.contains(QStringLiteral("Mute=ON")));
    QVERIFY(watcher.seen.contains(QStringLiteral("Band=XYZ")));  // the poked text, then the answer
    QDBusConnection::disconnectFromBus(QStringLiteral("watch"));
}

void bus_Kelvano::unknownItemIsBusError()
{
    auto r = startRig();
    QVERIFY(r);
    QDBusMessage request, poke;
    QVERIFY(runClient([&] {
        Client c(QStringLiteral("unknown"), busName_);
        request = c.call(QStringLiteral("Request"), {QStringLiteral("Nope")});
        poke = c.call(QStringLiteral("Poke"), {QStringLiteral("Nope"), QStringLiteral("1")});
    }));
    for (const QDBusMessage &m : {request, poke}) {
        QCOMPARE(m.type(), QDBusMessage::ErrorMessage);
        QCOMPARE(m.errorName(), QStringLiteral("org.kelvano.dde.Error.UnknownItem"));
        QCOMPARE(m.errorMessage(), QStringLiteral("Unknown item: Nope"));
    }
}

void bus_Kelvano::busyPokeKeepsText()
{
    auto r = startRig();
    QVERIFY(r);
    r->w->Busy = true;
    bool replied = false;
    QString text;
    QVERIFY(runClient([&] {
        Client c(QStringLiteral("busy"), busName_);
        replied = c.poke(QStringLiteral("Frequency"), QStringLiteral("fm101"));
        text = c.request(QStringLiteral("Frequency"));
        c.execute(QStringLiteral("MUTE:ON"));
    }));
    QVERIFY(replied);
    QCOMPARE(text, QStringLiteral("fm101"));
    QVERIFY(near(r->card->Frequency(), 98.0));
    QVERIFY(!r->w->MuteOn);
}

void bus_Kelvano::macroOverTheBus()
{
    auto r = startRig();
    QVERIFY(r);
    r->w->Settings.BadDDEMacro = bpIgnore;
    QString frequency, mute;
    QVERIFY(runClient([&] {
        Client c(QStringLiteral("macro"), busName_);
        c.execute(QStringLiteral("TUNE:FM98.5\nWAIT:0:00:05\nMUTE:ON"));
        frequency = c.request(QStringLiteral("Frequency"));
        mute = c.request(QStringLiteral("Mute"));
    }));
    QCOMPARE(frequency, QStringLiteral("98.5"));
    QCOMPARE(mute, QStringLiteral("ON"));
}

void bus_Kelvano::commandLineRunsWithWait()
{
    auto r = startRig();
    QVERIFY(r);
    // A pause of nothing goes on at once rather than stopping the runner.
    r->w->StartCommandLine({QStringLiteral("\\TUNE:FM99"), QStringLiteral("\\WAIT:0:00:00"),
                            QStringLiteral("\\MUTE:ON"), QStringLiteral("\\WAIT:0:00:00"),
                            QStringLiteral("\\VOLUME:0")});
    QTRY_VERIFY(r->w->Remote()->Runner().Finished());
    QString mute, volume;
    QVERIFY(runClient([&] {
        Client c(QStringLiteral("cmdline"), busName_);
        mute = c.request(QStringLiteral("Mute"));
        volume = c.request(QStringLiteral("Volume"));
    }));
    QVERIFY(near(r->card->Frequency(), 99.0));
    QCOMPARE(mute, QStringLiteral("ON"));
    QCOMPARE(volume, QStringLiteral("0"));
}

void bus_Kelvano::secondServerRunsWithout()
{
    auto first = startRig();
    QVERIFY(first);
    Rig second(mAztech, true, true);  // the name is taken: one line on stderr
    QVERIFY(!second.conv().isRunning());
    second.poke(QStringLiteral("Frequency"), QStringLiteral("fm99"));
    QVERIFY(near(second.card->Frequency(), 99.0));
}

void bus_Kelvano::floodFromSeveralClients()
{
    auto r = startRig();
    QVERIFY(r);
    r->w->Settings.BadDDEMacro = bpIgnore;
    r->storeFM(3, 100.0);
    constexpr int kClients = 4;
    constexpr int kRounds = 150;
    std::atomic<int> answered{0};
    QVERIFY(runClient([&] {
        std::vector<std::thread> clients;
        for (int k = 0; k < kClients; ++k) {
            clients.emplace_back([&, k] {
                Client c(QStringLiteral("flood%1").arg(k), busName_);
                for (int i = 0; i < kRounds; ++i) {
                    const double f = 88.0 + ((k * kRounds + i) % 80) * 0.25;
                    bool ok = c.poke(QStringLiteral("Frequency"), QStringLiteral("fm%1").arg(f));
                    ok = c.request(QStringLiteral("Frequency")).size() > 0 && ok;
                    ok = c.execute(QStringLiteral("VOLUME:+5\nPRESET:3\nBOGUS\nSTEREO")) && ok;
                    ok = c.poke(QStringLiteral("Sleep"), i % 2 ? QStringLiteral("x") : QStringLiteral("5")) && ok;
                    if (ok)
                        ++answered;
                }
            });
        }
        for (std::thread &t : clients)
            t.join();
    }, 120000));
    QCOMPARE(answered.load(), kClients * kRounds);
    // Still answering, and the items tell the radio's state.
    QString frequency;
    QVERIFY(runClient([&] {
        Client c(QStringLiteral("after"), busName_);
        c.execute(QStringLiteral("TUNE:FM101"));
        frequency = c.request(QStringLiteral("Frequency"));
    }));
    QCOMPARE(frequency, QStringLiteral("101"));
    QVERIFY(near(r->card->Frequency(), 101.0));
    QCOMPARE(r->item(QStringLiteral("Stereo")), r->w->StereoOn ? QStringLiteral("ON") : QStringLiteral("OFF"));
    QCOMPARE(r->item(QStringLiteral("Volume")), QString::number(r->w->VolumePercent()));
}

// A scan started by a poke of Scan keeps that call open until it ends and
// pumps events meanwhile: pokes, requests and macros from several clients
// arrive during it and every one is answered, a second scan request among
// them is only echoed, and the scan still ends at the band's edge. Then OFF
// during a scan started by a macro ends the program.
void bus_Kelvano::floodDuringAScan()
{
    auto r = std::make_unique<Rig>(mRadioTrack, true, true);
    QVERIFY(r->conv().isRunning());
    r->w->Settings.BadDDEMacro = bpIgnore;
    r->bus.setStations(StationTable());
    r->w->Settings.FMStep = r->card->FMStep();
    r->w->TuneTo(bFM, false, 88.0);
    std::atomic<int> scanSteps{0};
    std::atomic<bool> floodDone{true};
    bool holdForOff = false;
    // The event loop between the steps; while the flood lasts the scan is
    // held below the band's top (the flood's pokes take it back down), so it
    // surely runs until the last call of the flood.
    r->w->SetScanPump([&] {
        ++scanSteps;
        do {
            QCoreApplication::processEvents();
            if (!floodDone)
                std::this_thread::yield();
        } while ((!floodDone && r->card->Frequency() > 100.0) || (holdForOff && !r->w->StopScanRequest));
    });
    constexpr int kClients = 4;
    constexpr int kRounds = 60;
    std::atomic<int> answered{0};
    QDBusMessage scanReply;
    QVERIFY(runClient([&] {
        floodDone = false;
        std::thread scanner([&] {
            Client c(QStringLiteral("scanner"), busName_);
            scanReply = c.call(QStringLiteral("Poke"), {QStringLiteral("Scan"), QStringLiteral("RIGHT")}, 120000);
        });
        QElapsedTimer wait;
        wait.start();
        while (scanSteps == 0 && wait.elapsed() < 20000)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::vector<std::thread> clients;
        for (int k = 0; k < kClients; ++k) {
            clients.emplace_back([&, k] {
                Client c(QStringLiteral("scanflood%1").arg(k), busName_);
                for (int i = 0; i < kRounds; ++i) {
                    // Back down the band, so the scan goes on while the flood lasts.
                    const double f = 88.0 + ((k * kRounds + i) % 40) * 0.25;
                    bool ok = c.poke(QStringLiteral("Frequency"), QStringLiteral("fm%1").arg(f));
                    ok = c.request(QStringLiteral("Frequency")).size() > 0 && ok;
                    ok = c.execute(QStringLiteral("VOLUME:+5\nSCAN:LEFT\nBOGUS")) && ok;
                    ok = c.poke(QStringLiteral("Scan"), QStringLiteral("LEFT")) && ok;
                    ok = c.request(QStringLiteral("Scan")).size() > 0 && ok;
                    ok = c.poke(QStringLiteral("Sleep"), i % 2 ? QStringLiteral("x") : QStringLiteral("5")) && ok;
                    if (ok)
                        ++answered;
                }
            });
        }
        for (std::thread &t : clients)
            t.join();
        floodDone = true;
        scanner.join();
    }, 180000));
    QCOMPARE(answered.load(), kClients * kRounds);
    QCOMPARE(scanReply.type(), QDBusMessage::ReplyMessage);
    QVERIFY(scanSteps > kClients);
    QVERIFY(!r->w->Scanning);
    QVERIFY2(near(r->card->Frequency(), 108.0), qPrintable(QString::number(r->card->Frequency()) + QLatin1Char(' ') + r->w->findChild<QLabel *>(QStringLiteral("Tuned"))->text()));
    QCOMPARE(r->item(QStringLiteral("Scan")), QStringLiteral("RIGHT"));
    QCOMPARE(r->w->terminations, 0);

    // OFF while a scan started by a macro runs: both calls answered, the
    // scan ends, the program ends once.
    // The scan waits at its third step for the program end to come in.
    r->w->TuneTo(bFM, false, 88.0);
    scanSteps = 0;
    holdForOff = true;
    QDBusMessage macroReply, offReply;
    QVERIFY(runClient([&] {
        std::thread scanner([&] {
            Client c(QStringLiteral("macroscan"), busName_);
            macroReply = c.call(QStringLiteral("Execute"), {QStringLiteral("SCAN:RIGHT")}, 120000);
        });
        while (scanSteps < 1)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Client c(QStringLiteral("off"), busName_);
        offReply = c.call(QStringLiteral("Poke"), {QStringLiteral("Off"), QString()});
        scanner.join();
    }, 180000));
    QCOMPARE(macroReply.type(), QDBusMessage::ReplyMessage);
    QCOMPARE(offReply.type(), QDBusMessage::ReplyMessage);
    QVERIFY(!r->w->Scanning);
    QVERIFY(r->card->Frequency() < 88.2);
    QTRY_COMPARE(r->w->terminations, 1);
}

void bus_Kelvano::vanishedSerialRadioAnswersWithOurError()
{
    const tDevCap &caps = DevCapsCatalogue()[mRadioMan];
    PtyRadio radio(caps.Ports[caps.DefaultPort]);
    QVERIFY2(radio.ok(), qPrintable(radio.error()));
    int beeps = 0;
    setBeeper([&] { ++beeps; });
    auto r = std::make_unique<Rig>(mRadioMan, false, true);
    QVERIFY(r->conv().isRunning());
    radio.attach(r->clock);
    // The rig (and its clock) goes before the radio does.
    const auto detach = qScopeGuard([&] { radio.detach(); });
    QDBusMessage before, poke, macro, read;
    QVERIFY(runClient([&] {
        Client c(QStringLiteral("serial"), busName_);
        before = c.call(QStringLiteral("Poke"), {QStringLiteral("Frequency"), QStringLiteral("fm99")});
        radio.vanish();
        poke = c.call(QStringLiteral("Poke"), {QStringLiteral("Frequency"), QStringLiteral("fm100")});
        macro = c.call(QStringLiteral("Execute"), {QStringLiteral("TUNE:FM101")});
        read = c.call(QStringLiteral("Request"), {QStringLiteral("Band")});
    }));
    resetBeeper();
    QCOMPARE(before.type(), QDBusMessage::ReplyMessage);
    QCOMPARE(radio.frequencyHz(), 99000000);
    for (const QDBusMessage &m : {poke, macro}) {
        QCOMPARE(m.type(), QDBusMessage::ErrorMessage);
        QCOMPARE(m.errorName(), QStringLiteral("org.kelvano.dde.Error.Failed"));
        QVERIFY2(m.errorMessage().contains(radio.slavePath()), qPrintable(m.errorMessage()));
    }
    // The program's own handling: one beep each, nothing left showing.
    QCOMPARE(beeps, 2);
    QVERIFY(part<QLabel>(*r->w, "DDEActivity")->isHidden());
    QVERIFY(!r->w->Busy);
    // The object is still there and answers.
    QCOMPARE(read.type(), QDBusMessage::ReplyMessage);
    QCOMPARE(read.arguments().value(0).toString(), QStringLiteral("FM"));
    QVERIFY(QDBusConnection::sessionBus().objectRegisteredAt(kPath));
}

void bus_Kelvano::callDuringAWarningWaitsForIt()
{
    // A bad poke opens the warning; meanwhile a Mute poke and a request come
    // from other clients. The request is answered at once; the poke is not
    // carried out inside the dialog: it waits, and then, having come while a
    // dialog was open, is ignored as the busy rule says.
    auto r = startRig();
    QVERIFY(r);
    r->w->Settings.DDEWarnings = true;
    std::atomic<bool> dialogOpen{false};
    std::atomic<bool> muteAnsweredInside{false};
    bool muteWaited = false;
    bool mutedInside = true;
    QString readInside;
    std::thread muteClient;
    r->prompt.whileShown = [&] {
        dialogOpen = true;
        muteClient = std::thread([&] {
            Client c(QStringLiteral("mute"), busName_);
            c.poke(QStringLiteral("Mute"), QStringLiteral("ON"));
            muteAnsweredInside = dialogOpen.load();
        });
        muteWaited = QTest::qWaitFor([&] { return r->conv().waitingCalls() == 1; }, 20000);
        runClient([&] {
            Client c(QStringLiteral("reader"), busName_);
            readInside = c.request(QStringLiteral("Band"));
        });
        mutedInside = r->w->MuteOn;
        dialogOpen = false;
    };
    QDBusMessage bad;
    QVERIFY(runClient([&] {
        Client c(QStringLiteral("bad"), busName_);
        bad = c.call(QStringLiteral("Poke"), {QStringLiteral("Band"), QStringLiteral("XYZ")});
    }));
    QVERIFY(runClient([&] { muteClient.join(); }));
    QCOMPARE(bad.type(), QDBusMessage::ReplyMessage);
    QCOMPARE(r->prompt.shown.size(), 1);
    QVERIFY(muteWaited);
    QVERIFY(!mutedInside);
    QVERIFY(!muteAnsweredInside);
    QCOMPARE(readInside, QStringLiteral("Unknown band (must be FM or AM)"));
    QVERIFY(!r->w->MuteOn);
    QCOMPARE(r->item(QStringLiteral("Mute")), QStringLiteral("ON"));
    QVERIFY(!r->w->Busy);
}

void bus_Kelvano::offRepliesThenQuits()
{
    auto r = startRig();
    QVERIFY(r);
    QDBusMessage reply;
    QVERIFY(runClient([&] {
        Client c(QStringLiteral("off"), busName_);
        reply = c.call(QStringLiteral("Poke"), {QStringLiteral("Off"), QString()});
    }));
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    QTRY_COMPARE(r->w->terminations, 1);
    QVERIFY(r->w->quitting());
}

// A settings file with the card set up, so that the program starts without
// its first-run settings dialog.
static bool writeConfiguredCard(const QString &home)
{
    QFile f(home + QStringLiteral("/Kelvano.ini"));
    return f.open(QIODevice::WriteOnly) && f.write("[Configuration]\r\nHardware=1\r\nPort=1\r\n") > 0;
}

// The built program, started as a user would, poked with dbus-send and
// ended by a poke of Off.
void bus_Kelvano::programServesTheBus()
{
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/../kelvano");
    if (!QFileInfo(program).isExecutable())
        QSKIP("the program is not built");
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-send")).isEmpty())
        QSKIP("no dbus-send");
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QVERIFY(writeConfiguredCard(home.path()));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KELVANO_PORTS"), QStringLiteral("emulated"));
    env.insert(QStringLiteral("KELVANO_HOME"), home.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());  // a single-instance lock of its own
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess kelvano;
    kelvano.setProcessEnvironment(env);
    kelvano.start(program, {QStringLiteral("\\VOLUME:50"), QStringLiteral("\\MUTE:ON")});
    QVERIFY(kelvano.waitForStarted());
    const QString name = QStringLiteral("org.kelvano.dde.kelvano");
    QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
    QTRY_VERIFY_WITH_TIMEOUT(bus->isServiceRegistered(name).value(), 20000);

    auto send = [&](const QStringList &args) {
        QProcess p;
        p.start(QStringLiteral("dbus-send"),
                QStringList{QStringLiteral("--session"), QStringLiteral("--print-reply=literal"),
                            QStringLiteral("--dest=") + name, kPath}
                    + args);
        p.waitForFinished(20000);
        return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
    };
    const QString iface = kIface + QLatin1Char('.');
    send({iface + QStringLiteral("Poke"), QStringLiteral("string:Frequency"), QStringLiteral("string:fm98.5")});
    QCOMPARE(send({iface + QStringLiteral("Request"), QStringLiteral("string:Frequency")}), QStringLiteral("98.5"));
    // The command-line words have run.
    QTRY_COMPARE_WITH_TIMEOUT(send({iface + QStringLiteral("Request"), QStringLiteral("string:Mute")}),
                              QStringLiteral("ON"), 10000);
    QCOMPARE(send({iface + QStringLiteral("Request"), QStringLiteral("string:Volume")}), QStringLiteral("50"));
    send({iface + QStringLiteral("Poke"), QStringLiteral("string:Off"), QStringLiteral("string:")});
    QVERIFY(kelvano.waitForFinished(20000));
    QCOMPARE(kelvano.exitStatus(), QProcess::NormalExit);
    QCOMPARE(kelvano.exitCode(), 0);
    QVERIFY(QFileInfo::exists(home.filePath(QStringLiteral("Kelvano.ini"))));
}

// The built program on a band without stations: a poke of Scan keeps its
// call open while the scan steps through the band at the card's own pace; a
// request is answered meanwhile, and a poke of Off ends the scan and the
// program, whose event loop then ends.
void bus_Kelvano::programEndsDuringAScan()
{
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/../kelvano");
    if (!QFileInfo(program).isExecutable())
        QSKIP("the program is not built");
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QVERIFY(writeConfiguredCard(home.path()));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KELVANO_PORTS"), QStringLiteral("emulated"));
    env.insert(QStringLiteral("KELVANO_STATIONS"), QString());
    env.insert(QStringLiteral("KELVANO_HOME"), home.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess kelvano;
    kelvano.setProcessEnvironment(env);
    kelvano.start(program, {QStringLiteral("\\TUNE:FM88")});
    QVERIFY(kelvano.waitForStarted());
    const QString name = QStringLiteral("org.kelvano.dde.kelvano");
    QTRY_VERIFY_WITH_TIMEOUT(QDBusConnection::sessionBus().interface()->isServiceRegistered(name).value(), 20000);
    auto message = [&](const QString &Method, const QVariantList &Args) {
        QDBusMessage m = QDBusMessage::createMethodCall(name, kPath, kIface, Method);
        m.setArguments(Args);
        return m;
    };
    QTRY_COMPARE_WITH_TIMEOUT(
        QDBusConnection::sessionBus().call(message(QStringLiteral("Request"), {QStringLiteral("Frequency")}))
            .arguments().value(0).toString(),
        QStringLiteral("88"), 10000);
    QDBusPendingCall scan = QDBusConnection::sessionBus().asyncCall(
        message(QStringLiteral("Poke"), {QStringLiteral("Scan"), QStringLiteral("RIGHT")}), 120000);
    // The scan moves the frequency while its call stays open.
    QTRY_VERIFY_WITH_TIMEOUT(
        QDBusConnection::sessionBus().call(message(QStringLiteral("Request"), {QStringLiteral("Frequency")}))
                .arguments().value(0).toString() != QLatin1String("88"),
        10000);
    QVERIFY(!scan.isFinished());
    const QDBusMessage off =
        QDBusConnection::sessionBus().call(message(QStringLiteral("Poke"), {QStringLiteral("Off"), QString()}));
    QCOMPARE(off.type(), QDBusMessage::ReplyMessage);
    QVERIFY(kelvano.waitForFinished(20000));
    QCOMPARE(kelvano.exitStatus(), QProcess::NormalExit);
    QCOMPARE(kelvano.exitCode(), 0);
    scan.waitForFinished();
    QCOMPARE(scan.reply().type(), QDBusMessage::ReplyMessage);
    QVERIFY(QFileInfo::exists(home.filePath(QStringLiteral("Kelvano.ini"))));
}

// A client that sends without waiting for each reply, as any asynchronous
// D-Bus client does: twenty thousand pokes and macros in one go. The program
// answers every one, still answers afterwards, and writes its settings at
// exit.
void bus_Kelvano::programSurvivesAPipelinedFlood()
{
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/../kelvano");
    if (!QFileInfo(program).isExecutable())
        QSKIP("the program is not built");
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QVERIFY(writeConfiguredCard(home.path()));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KELVANO_PORTS"), QStringLiteral("emulated"));
    env.insert(QStringLiteral("KELVANO_HOME"), home.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess kelvano;
    kelvano.setProcessEnvironment(env);
    kelvano.setProcessChannelMode(QProcess::ForwardedChannels);
    kelvano.start(program, QStringList());
    QVERIFY(kelvano.waitForStarted());
    const QString name = QStringLiteral("org.kelvano.dde.kelvano");
    QDBusConnection bus = QDBusConnection::sessionBus();
    QTRY_VERIFY_WITH_TIMEOUT(bus.interface()->isServiceRegistered(name).value(), 20000);

    auto send = [&](const QString &method, const QVariantList &args) {
        QDBusMessage m = QDBusMessage::createMethodCall(name, kPath, kIface, method);
        m.setArguments(args);
        return bus.asyncCall(m, 120000);
    };
    // Pokes and macros that the settings keep; the last ones win. The
    // program is held while they are sent, so that they all wait for it at
    // once.
    QVERIFY(::kill(pid_t(kelvano.processId()), SIGSTOP) == 0);
    constexpr int kCalls = 20000;
    std::vector<QDBusPendingCall> pending;
    pending.reserve(kCalls);
    for (int i = 0; i < kCalls; ++i) {
        if (i % 2)
            pending.push_back(send(QStringLiteral("Poke"), {QStringLiteral("ScnText"), QString::number(i % 16)}));
        else
            pending.push_back(send(QStringLiteral("Execute"),
                                   {QStringLiteral("SCNMONO:%1\nSLEEP:5\nBOGUS").arg(i % 16)}));
    }
    QTest::qWait(200);
    QVERIFY(::kill(pid_t(kelvano.processId()), SIGCONT) == 0);
    const bool allAnswered = QTest::qWaitFor(
        [&] { return kelvano.state() != QProcess::Running || pending.back().isFinished(); }, 180000);
    QCOMPARE(kelvano.state(), QProcess::Running);
    QVERIFY(allAnswered);
    QVERIFY(QTest::qWaitFor([&] {
        return std::all_of(pending.begin(), pending.end(), [](const QDBusPendingCall &c) { return c.isFinished(); });
    }, 60000));
    int errors = 0;
    for (const QDBusPendingCall &c : pending)
        errors += c.isError() ? 1 : 0;
    QCOMPARE(errors, 0);

    // Still answering, with the flood's last values.
    QDBusPendingCall text = send(QStringLiteral("Request"), {QStringLiteral("ScnText")});
    QVERIFY(QTest::qWaitFor([&] { return text.isFinished(); }, 20000));
    QCOMPARE(text.reply().arguments().value(0).toString(), QStringLiteral("WHITE"));  // 19999 % 16 = 15

    QDBusPendingCall off = send(QStringLiteral("Poke"), {QStringLiteral("Off"), QString()});
    QVERIFY(QTest::qWaitFor([&] { return kelvano.state() == QProcess::NotRunning; }, 30000));
    QVERIFY(!off.isError());
    QCOMPARE(kelvano.exitStatus(), QProcess::NormalExit);
    QCOMPARE(kelvano.exitCode(), 0);
    QSettings ini(home.filePath(QStringLiteral("Kelvano.ini")), QSettings::IniFormat);
    QCOMPARE(ini.value(QStringLiteral("Scanner/ScannerText")).toInt(), 15);
    QCOMPARE(ini.value(QStringLiteral("Scanner/ScannerMono")).toInt(), (kCalls - 2) % 16);
}

QTEST_MAIN(bus_Kelvano)
#include "bus_Kelvano.moc"
