// The main window's DDE conversation on a real session bus (ctest runs this
// under dbus-run-session). The clients use bus connections of their own on
// worker threads, as other programs would; the window serves on the main
// thread's event loop.
#include <QLabel>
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
#include <chrono>
#include <atomic>
#include <csignal>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include "BuiltProgram.h"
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
    void callsDuringAWarningAnsweredAtOnce();
    void longMacroLetsRequestsThrough();
    void hugeMacroLeavesTheBusServed();
    void offRepliesThenQuits();
    void programServesTheBus();
    void programAnswersWhileItsWarningIsOpen();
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

void bus_Kelvano::callsDuringAWarningAnsweredAtOnce()
{
    // With DDEWarnings on, a poke of XYZ into Band opens the warning. While
    // it is open a second client's poke of Frequency, a macro and requests
    // are each answered within a second. The poke and the macro act as the
    // busy rule says (the item keeps the poked text, the macro does
    // nothing, its refused line opens no second warning) and no handler runs
    // inside the dialog.
    auto r = startRig();
    QVERIFY(r);
    r->w->Settings.DDEWarnings = true;
    r->w->Settings.BadDDEMacro = bpWarning;
    QDBusMessage poke, macro;
    QString frequencyInside, bandInside;
    bool tunedInside = true;
    bool mutedInside = true;
    r->prompt.whileShown = [&] {
        runClient([&] {
            Client c(QStringLiteral("second"), busName_);
            poke = c.call(QStringLiteral("Poke"), {QStringLiteral("Frequency"), QStringLiteral("fm100")}, 1000);
            macro = c.call(QStringLiteral("Execute"), {QStringLiteral("MUTE:ON\nWAIT:5")}, 1000);
            frequencyInside = c.request(QStringLiteral("Frequency"));
            bandInside = c.request(QStringLiteral("Band"));
        });
        tunedInside = !near(r->card->Frequency(), 98.0);
        mutedInside = r->w->MuteOn;
    };
    QDBusMessage bad;
    QVERIFY(runClient([&] {
        Client c(QStringLiteral("bad"), busName_);
        bad = c.call(QStringLiteral("Poke"), {QStringLiteral("Band"), QStringLiteral("XYZ")});
    }));
    QCOMPARE(bad.type(), QDBusMessage::ReplyMessage);
    QCOMPARE(r->prompt.shown.size(), 1);
    QCOMPARE(r->prompt.shown[0].ErrMsg, QStringLiteral("Unknown band (must be FM or AM)"));
    QCOMPARE(poke.type(), QDBusMessage::ReplyMessage);
    QCOMPARE(macro.type(), QDBusMessage::ReplyMessage);
    QCOMPARE(frequencyInside, QStringLiteral("fm100"));
    QCOMPARE(bandInside, QStringLiteral("Unknown band (must be FM or AM)"));
    QVERIFY(!tunedInside);
    QVERIFY(!mutedInside);
    // Nothing was left to run once the dialog closed, and the item the poke
    // left its text in shows the real frequency again.
    QCoreApplication::processEvents();
    QVERIFY(near(r->card->Frequency(), 98.0));
    QVERIFY(!r->w->MuteOn);
    QCOMPARE(r->item(QStringLiteral("Frequency")), QStringLiteral("98"));
    QCOMPARE(r->conv().waitingCalls(), 0);
    QVERIFY(!r->w->Busy);
}

void bus_Kelvano::longMacroLetsRequestsThrough()
{
    // One Execute of many lines. A second client's requests are answered
    // while it runs: they read the volume its first lines set, not only the
    // one of its last line. The "DDE" label shows once for the whole macro
    // and is hidden after it.
    auto r = startRig();
    QVERIFY(r);
    QString error;
    r->w->ExecuteCommand(QStringLiteral("VOLUME:40"), error);
    const QString firstLines = r->item(QStringLiteral("Volume"));
    r->w->ExecuteCommand(QStringLiteral("VOLUME:90"), error);
    const QString lastLine = r->item(QStringLiteral("Volume"));
    QVERIFY(firstLines != lastLine);
    r->w->Settings.DDEActivityOn = true;
    r->w->show();
    QVERIFY(QTest::qWaitForWindowExposed(r->w.get()));
    auto *label = part<QLabel>(*r->w, "DDEActivity");
    EventCounter shows(label, QEvent::Show);
    QString macro;
    for (int i = 0; i < 200000; ++i)
        macro += QStringLiteral("VOLUME:40\n");
    macro += QStringLiteral("VOLUME:90");
    std::atomic<bool> executeDone{false};
    std::atomic<bool> readerAnswered{false};
    QStringList seen;
    QDBusMessage reply;
    QVERIFY(runClient([&] {
        std::thread reader([&] {
            Client c(QStringLiteral("reader"), busName_);
            while (!executeDone) {
                seen << c.request(QStringLiteral("Volume"));
                readerAnswered = true;
            }
        });
        // The macro goes once the reader is connected and asking, so that
        // its requests meet the macro however slowly the reader started.
        QElapsedTimer wait;
        wait.start();
        while (!readerAnswered && wait.elapsed() < 20000)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Client c(QStringLiteral("macro"), busName_);
        reply = c.call(QStringLiteral("Execute"), {macro}, 120000);
        executeDone = true;
        reader.join();
    }, 180000));
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    QVERIFY2(seen.contains(firstLines), qPrintable(seen.mid(0, 20).join(QLatin1Char(' '))));
    QCOMPARE(r->item(QStringLiteral("Volume")), lastLine);
    QVERIFY(label->isHidden());
    QCOMPARE(shows.count, 1);
}

void bus_Kelvano::hugeMacroLeavesTheBusServed()
{
    // One Execute of 70 MB: more than libdbus holds of received messages
    // before it stops reading the connection. The macro runs to its end
    // (blank lines cost next to nothing, the last line sets the volume) and
    // afterwards another client's calls are still read and answered.
    auto r = startRig();
    QVERIFY(r);
    QString error;
    r->w->ExecuteCommand(QStringLiteral("VOLUME:90"), error);
    const QString lastLine = r->item(QStringLiteral("Volume"));
    r->w->ExecuteCommand(QStringLiteral("VOLUME:40"), error);
    QVERIFY(r->item(QStringLiteral("Volume")) != lastLine);
    const QString blankLine = QString(999, QLatin1Char(' ')) + QLatin1Char('\n');
    QString macro;
    macro.reserve(70000 * blankLine.size() + 16);
    for (int i = 0; i < 70000; ++i)
        macro += blankLine;
    macro += QStringLiteral("VOLUME:90");
    QDBusMessage reply;
    QString after;
    QVERIFY(runClient([&] {
        {
            Client c(QStringLiteral("huge"), busName_);
            reply = c.call(QStringLiteral("Execute"), {macro}, 120000);
        }
        macro.clear();
        Client c(QStringLiteral("after"), busName_);
        after = c.request(QStringLiteral("Volume"));
    }, 180000));
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    QCOMPARE(after, lastLine);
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
static bool writeConfiguredCard(const QString &home, const QByteArray &more = QByteArray())
{
    QFile f(home + QStringLiteral("/Kelvano.ini"));
    return f.open(QIODevice::WriteOnly) && f.write("[Configuration]\r\nHardware=1\r\nPort=1\r\n" + more) > 0;
}

// The built program's environment: everything in Home, offscreen.
static QProcessEnvironment programEnvironment(const QString &Home)
{
    QProcessEnvironment env = builtProgramEnvironment(Home);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

// A call to the built program's conversation.
static QDBusMessage programCall(const QString &Method, const QVariantList &Args)
{
    QDBusMessage m = QDBusMessage::createMethodCall(QStringLiteral("org.kelvano.dde.kelvano"), kPath, kIface, Method);
    m.setArguments(Args);
    return m;
}

// The built program, started as a user would, poked with dbus-send and
// ended by a poke of Off.
void bus_Kelvano::programServesTheBus()
{
    const QString program = builtProgramPath();
    if (!QFileInfo(program).isExecutable())
        QSKIP("the program is not built");
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-send")).isEmpty())
        QSKIP("no dbus-send");
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QVERIFY(writeConfiguredCard(home.path()));
    const QProcessEnvironment env = programEnvironment(home.path());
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

// The built program with warnings on bad pokes: a poke of XYZ into Band
// opens the real warning dialog, which stays open (nobody answers it).
// Meanwhile another client's poke of Frequency is answered within a second
// and leaves its text in the item, tuning nothing.
void bus_Kelvano::programAnswersWhileItsWarningIsOpen()
{
    const QString program = builtProgramPath();
    if (!QFileInfo(program).isExecutable())
        QSKIP("the program is not built");
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QVERIFY(writeConfiguredCard(home.path(), "DDEWarnings=1\r\n"));
    const QProcessEnvironment env = programEnvironment(home.path());
    QProcess kelvano;
    kelvano.setProcessEnvironment(env);
    kelvano.start(program, {QStringLiteral("\\TUNE:FM98")});
    QVERIFY(kelvano.waitForStarted());
    const auto end = qScopeGuard([&] {
        kelvano.kill();
        kelvano.waitForFinished(20000);
    });
    const QString name = QStringLiteral("org.kelvano.dde.kelvano");
    QDBusConnection bus = QDBusConnection::sessionBus();
    QTRY_VERIFY_WITH_TIMEOUT(bus.interface()->isServiceRegistered(name).value(), 20000);
    auto request = [&](const QString &Item) {
        return bus.call(programCall(QStringLiteral("Request"), {Item})).arguments().value(0).toString();
    };
    QTRY_COMPARE_WITH_TIMEOUT(request(QStringLiteral("Frequency")), QStringLiteral("98"), 10000);
    QDBusPendingCall bad = bus.asyncCall(programCall(QStringLiteral("Poke"), {QStringLiteral("Band"), QStringLiteral("XYZ")}),
                                         120000);
    // A request is answered at once: once it reads the error, the poke's
    // handler has reached its dialog.
    QTRY_COMPARE_WITH_TIMEOUT(request(QStringLiteral("Band")), QStringLiteral("Unknown band (must be FM or AM)"), 10000);
    QVERIFY(!bad.isFinished());
    const QDBusMessage poke =
        bus.call(programCall(QStringLiteral("Poke"), {QStringLiteral("Frequency"), QStringLiteral("fm100")}), QDBus::Block,
                 1000);
    QCOMPARE(poke.type(), QDBusMessage::ReplyMessage);
    QCOMPARE(request(QStringLiteral("Frequency")), QStringLiteral("fm100"));
    QCOMPARE(request(QStringLiteral("Band")), QStringLiteral("Unknown band (must be FM or AM)"));
    QTest::qWait(100);
    QVERIFY(!bad.isFinished());
    QCOMPARE(kelvano.state(), QProcess::Running);
}

// The built program on a band without stations: a poke of Scan keeps its
// call open while the scan steps through the band; a request is answered in
// the middle of it, and a poke of Off ends the scan before the band's edge and
// ends the program, whose event loop then ends.
//
// The emulated card answers at once, so even in steps of 5 kHz the whole band
// takes a fraction of a second. The program is therefore held (SIGSTOP) as
// soon as the scan is seen moving; the request and Off are sent while it is
// held, so both wait for it in the middle of the scan. An attempt in which the
// scan had already reached the edge starts again from 88 MHz.
void bus_Kelvano::programEndsDuringAScan()
{
    const QString program = builtProgramPath();
    if (!QFileInfo(program).isExecutable())
        QSKIP("the program is not built");
    QTemporaryDir home;
    QVERIFY(home.isValid());
    // The Zoltrix card (port 0x30C) and its step of 5 kHz: 4000 steps from 88
    // to 108 MHz.
    {
        QFile ini(home.filePath(QStringLiteral("Kelvano.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        QVERIFY(ini.write("[Configuration]\r\nHardware=7\r\nPort=1\r\n[Frequency]\r\nTuneStep=1\r\n") > 0);
    }
    QProcessEnvironment env = programEnvironment(home.path());
    env.insert(QStringLiteral("KELVANO_STATIONS"), QString());
    QProcess kelvano;
    kelvano.setProcessEnvironment(env);
    kelvano.start(program, {QStringLiteral("\\TUNE:FM88")});
    QVERIFY(kelvano.waitForStarted());
    const pid_t pid = pid_t(kelvano.processId());
    const auto end = qScopeGuard([&] {
        if (kelvano.state() != QProcess::NotRunning) {
            kelvano.kill();
            kelvano.waitForFinished(20000);
        }
    });
    const QString name = QStringLiteral("org.kelvano.dde.kelvano");
    QDBusConnection bus = QDBusConnection::sessionBus();
    QTRY_VERIFY_WITH_TIMEOUT(bus.interface()->isServiceRegistered(name).value(), 20000);
    auto request = [&](const QString &Item) {
        return bus.call(programCall(QStringLiteral("Request"), {Item})).arguments().value(0).toString();
    };
    auto poke = [&](const QString &Item, const QString &Value) {
        return bus.asyncCall(programCall(QStringLiteral("Poke"), {Item, Value}), 120000);
    };
    QTRY_COMPARE_WITH_TIMEOUT(request(QStringLiteral("Frequency")), QStringLiteral("88"), 10000);

    std::optional<QDBusPendingCall> scan;
    for (int attempt = 0; attempt < 20 && !scan; ++attempt) {
        QDBusPendingCall call = poke(QStringLiteral("Scan"), QStringLiteral("RIGHT"));
        QTRY_VERIFY_WITH_TIMEOUT(request(QStringLiteral("Frequency")) != QLatin1String("88"), 10000);
        QVERIFY(::kill(pid, SIGSTOP) == 0);
        // What the program sent before it was held arrives meanwhile.
        QTest::qWait(300);
        if (!call.isFinished()) {
            scan = call;
            break;
        }
        QVERIFY(::kill(pid, SIGCONT) == 0);
        QCOMPARE(call.reply().type(), QDBusMessage::ReplyMessage);
        QDBusPendingCall back = poke(QStringLiteral("Frequency"), QStringLiteral("fm88"));
        back.waitForFinished();
        QCOMPARE(back.reply().type(), QDBusMessage::ReplyMessage);
    }
    QVERIFY2(scan, "every scan reached the band's edge before the program was held");

    QDBusPendingCall read = bus.asyncCall(programCall(QStringLiteral("Request"), {QStringLiteral("Frequency")}));
    QDBusPendingCall off = poke(QStringLiteral("Off"), QString());
    QVERIFY(::kill(pid, SIGCONT) == 0);
    read.waitForFinished();
    QCOMPARE(read.reply().type(), QDBusMessage::ReplyMessage);
    const double during = read.reply().arguments().value(0).toString().toDouble();
    QVERIFY2(during > 88 && during < 108, qPrintable(QString::number(during)));
    off.waitForFinished();
    QCOMPARE(off.reply().type(), QDBusMessage::ReplyMessage);
    QVERIFY(kelvano.waitForFinished(20000));
    QCOMPARE(kelvano.exitStatus(), QProcess::NormalExit);
    QCOMPARE(kelvano.exitCode(), 0);
    scan->waitForFinished();
    QCOMPARE(scan->reply().type(), QDBusMessage::ReplyMessage);
    // The scan ended where Off found it, short of the band's edge.
    QSettings stored(home.filePath(QStringLiteral("Kelvano.ini")), QSettings::IniFormat);
    const QString last = stored.value(QStringLiteral("Frequency/Frequency")).toString();
    QVERIFY2(last.startsWith(QLatin1String("M ")), qPrintable(last));
    const double at = last.mid(2).toDouble();
    QVERIFY2(at > 88 && at < 108, qPrintable(last));
}

// A client that sends without waiting for each reply, as any asynchronous
// D-Bus client does: twenty thousand pokes and macros in one go. The program
// answers every one, still answers afterwards, and writes its settings at
// exit.
void bus_Kelvano::programSurvivesAPipelinedFlood()
{
    const QString program = builtProgramPath();
    if (!QFileInfo(program).isExecutable())
        QSKIP("the program is not built");
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QVERIFY(writeConfiguredCard(home.path()));
    const QProcessEnvironment env = programEnvironment(home.path());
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
