// The scan benchmark (not a test; see bench/scan_bench.sh).
//
// 1. Full FM scans on the emulated card bus with a station list: for each
//    card model, scans up from the band's bottom station by station to its
//    top, then down again. The card's protocol delays run on a virtual clock,
//    so the wall time is all the program's own work (with the emulated
//    card's decoding, which a real card does in hardware); per scan step the
//    thread's CPU time is set against the virtual time the card's delays
//    would take.
// 2. The D-Bus Request round trip from another connection, while a scan
//    runs and while the window only serves the bus, in interleaved runs:
//    median and spread (10th to 90th percentile) per condition.
//
// Usage: scan_bench [runs] [requests per run]   (under dbus-run-session)
#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <memory>
#include <thread>
#include <vector>

#include "main/MainWindow.h"
#include "main/MainWindowDde.h"
#include "platform/Clock.h"
#include "platform/FakeClock.h"
#include "platform/DdeServer.h"
#include "radiocards/RadioCard.h"
#include "radiocards/emulated/EmulatedPortBus.h"

namespace {

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, size_t(p * (v.size() - 1) + 0.5));
    return v[i];
}

struct Window {
    FakeClock fake;
    Clock &clock;
    EmulatedPortBus bus;
    std::unique_ptr<TRadioCard> card;
    std::unique_ptr<tdMain> w;

    // Real: the clock the card's delays really wait on; the virtual one
    // when nullptr.
    Window(tModel Model, const StationTable &Stations, Clock *Real = nullptr)
        : clock(Real ? *Real : static_cast<Clock &>(fake)), bus(clock)
    {
        bus.setStations(Stations);
        card = std::make_unique<TRadioCard>(bus, nullptr, clock);
        card->SetModel(Model);
        card->SetPort(DevCapsCatalogue()[Model].DefaultPort);
        card->Open();
        MainServices s;
        s.ports = &bus;
        s.clock = &clock;
        s.card = card.get();
        w = std::make_unique<tdMain>(s);
        w->Settings.FMStep = card->FMStep();
        w->StereoOn = true;
        w->TuneTo(bFM, false, card->FMMin());
    }
};

struct ScanFigures {
    int steps = 0;
    double cpuMs = 0;
    double virtualMs = 0;
    uint64_t accesses = 0;
};

// Up from the bottom to the top station by station, then down again. A
// direction ends at the band's edge or when a scan no longer moves (the
// RadioTrack II's seek that finds only a station outside the band returns
// to where it started).
ScanFigures fullScan(tModel Model, const StationTable &Stations)
{
    Window win(Model, Stations);
    ScanFigures f;
    win.w->SetScanPump([&] {
        ++f.steps;
        QCoreApplication::processEvents();
    });
    const int64_t v0 = win.clock.nowMs();
    const uint64_t a0 = win.bus.reads() + win.bus.writes();
    const double c0 = threadCpuMs();
    for (bool up : {true, false}) {
        for (int guard = 0; guard < 10000; ++guard) {
            const int before = f.steps;
            const double from = win.card->Frequency();
            if (up)
                win.w->Actions_ScanNext();
            else
                win.w->Actions_ScanPrev();
            if (f.steps == before || win.card->Frequency() == from)
                break;
        }
    }
    f.cpuMs = threadCpuMs() - c0;
    f.virtualMs = double(win.clock.nowMs() - v0);
    f.accesses = win.bus.reads() + win.bus.writes() - a0;
    return f;
}

// Request round trips (ms) from a connection of its own.
std::vector<double> requests(const QString &BusName, int Count, std::atomic<bool> &Done)
{
    std::vector<double> rtt;
    {
        QDBusConnection c = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("benchclient"));
        QDBusMessage m = QDBusMessage::createMethodCall(BusName, QStringLiteral("/org/kelvano/dde/Kelvano"),
                                                        QStringLiteral("org.kelvano.dde.Conversation1"),
                                                        QStringLiteral("Request"));
        m.setArguments({QStringLiteral("Frequency")});
        for (int i = 0; i < Count; ++i) {
            QElapsedTimer t;
            t.start();
            const QDBusMessage r = c.call(m, QDBus::Block, 20000);
            if (r.type() == QDBusMessage::ReplyMessage)
                rtt.push_back(t.nsecsElapsed() / 1e6);
        }
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("benchclient"));
    Done = true;
    return rtt;
}

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(2, atoi(argv[1])) : 10;
    const int perRun = argc > 2 ? std::max(10, atoi(argv[2])) : 300;
    const StationTable stations = stationsFromEnvironment();

    std::printf("Full FM scan up and down, %zu stations (card delays on a virtual clock)\n", stations.size());
    std::printf("  card ms/step: the card's waits; I/O ms/step: its port accesses at 1 us each on the ISA bus\n");
    std::printf("%-16s %6s %12s %13s %12s %12s %8s\n", "model", "steps", "CPU ms/step", "card ms/step",
                "I/O ms/step", "CPU total ms", "CPU %");
    for (tModel m : {mRadioTrack, mZoltrix, mAztech, mGemtekRC, mRadioTrackII}) {
        const ScanFigures f = fullScan(m, stations);
        const double n = f.steps ? f.steps : 1;
        const double ioMs = f.accesses / 1000.0;
        std::printf("%-16s %6d %12.3f %13.1f %12.2f %12.1f %7.2f%%\n", qPrintable(DevCapsCatalogue()[m].Name),
                    f.steps, f.cpuMs / n, f.virtualMs / n, ioMs / n, f.cpuMs,
                    f.virtualMs + ioMs > 0 ? 100.0 * f.cpuMs / (f.virtualMs + ioMs) : 0.0);
    }

    // The window serving the bus, on a card without stations so a scan
    // steps through the whole band: once with the card's delays really
    // waited (the program's real pace), once on the virtual clock (steps as
    // fast as the program can make them, each publishing its items).
    SystemClock real;
    for (Clock *pace : {static_cast<Clock *>(&real), static_cast<Clock *>(nullptr)}) {
        Window win(mAztech, StationTable(), pace);
        win.w->InitDdeServer(true);
        if (!win.w->DdeConversation() || !win.w->DdeConversation()->isRunning()) {
            std::fprintf(stderr, "scan_bench: no session bus (run under dbus-run-session)\n");
            return 1;
        }
        const QString busName = win.w->DdeConversation()->busName();
        std::vector<double> idle, scanning;
        std::vector<double> idleMedians, scanMedians;
        int scanSteps = 0;
        win.w->SetScanPump([&] {
            ++scanSteps;
            QCoreApplication::processEvents();
        });
        for (int run = 0; run < 2 * runs; ++run) {
            const bool scan = (run % 2 == 1) != (run / 2 % 2 == 1);  // ABBA order
            std::atomic<bool> done{false};
            std::vector<double> rtt;
            std::thread client([&] { rtt = requests(busName, perRun, done); });
            while (!done) {
                if (scan) {
                    win.w->TuneTo(bFM, false, win.card->FMMin());
                    win.w->Actions_ScanNext();
                } else {
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                }
            }
            client.join();
            (scan ? scanning : idle).insert((scan ? scanning : idle).end(), rtt.begin(), rtt.end());
            (scan ? scanMedians : idleMedians).push_back(percentile(rtt, 0.5));
        }
        std::printf("\nD-Bus Request round trip, %s card (%s), %d interleaved runs of %d calls per condition\n",
                    qPrintable(DevCapsCatalogue()[mAztech].Name),
                    pace ? "its delays really waited" : "delays on a virtual clock", runs, perRun);
        std::printf("%-10s %10s %10s %10s %16s\n", "condition", "median ms", "p10 ms", "p90 ms", "run medians ms");
        auto row = [](const char *name, const std::vector<double> &all, const std::vector<double> &medians) {
            std::printf("%-10s %10.3f %10.3f %10.3f %7.3f..%.3f\n", name, percentile(all, 0.5), percentile(all, 0.1),
                        percentile(all, 0.9), *std::min_element(medians.begin(), medians.end()),
                        *std::max_element(medians.begin(), medians.end()));
        };
        row("no scan", idle, idleMedians);
        row("scanning", scanning, scanMedians);
        std::printf("scan steps during the scanning runs: %d\n", scanSteps);
    }
    return 0;
}
