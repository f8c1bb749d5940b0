// The radio-program handler benchmark (not a test; see bench/rp_bench.sh).
//
// The main window on the emulated bus with 100 radio programs stored (all on
// Saturdays) and a running recorder, its handler on. A fake wall clock drives
// one tick a second through a whole Sunday, so that the handler only waits:
// the thread's CPU time for the 86 400 ticks, given per hour of running.
// The same day is then run with the system's own time of day read on every
// tick (what the program does), for comparison.
//
// Usage: rp_bench [runs]
#include <QApplication>
#include <QDateTime>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

#include "main/MainWindow.h"
#include "model/TextHelpers.h"
#include "platform/Clock.h"
#include "platform/FakeClock.h"
#include "platform/Edition.h"
#include "radiocards/RadioCard.h"
#include "radiocards/emulated/EmulatedPortBus.h"

namespace {

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    setEdition(Edition::Full);

    FakeClock clock;
    EmulatedPortBus bus(clock);
    TRadioCard card(bus, nullptr, clock);
    card.SetModel(mRadioTrack);
    card.SetPort(DevCapsCatalogue()[mRadioTrack].DefaultPort);
    bus.plug(mRadioTrack, uint16_t(DevCapsCatalogue()[mRadioTrack].Ports[DevCapsCatalogue()[mRadioTrack].DefaultPort]));
    card.Open();
    MainServices s;
    s.ports = &bus;
    s.clock = &clock;
    s.card = &card;
    tdMain w(s);
    for (int n = 1; n <= kPresetCount; ++n)
        StorePreset(w.PresetTable[std::size_t(n)], QStringLiteral("S%1").arg(n), 88.0 + n * 0.1, bFM, false);
    for (int i = 1; i <= kRadioProgramCount; ++i) {
        tRadioProg &p = w.RadioProgramTable[std::size_t(i)];
        const int start = (i - 1) * 14;
        p.Description = QStringLiteral("P%1").arg(i, 3, 10, QLatin1Char('0'));
        p.Station = uint8_t(i);
        p.Start = TwoDigits(start / 60) + QLatin1Char(':') + TwoDigits(start % 60);
        p.Stop = TwoDigits((start + 10) / 60) + QLatin1Char(':') + TwoDigits((start + 10) % 60);
        p.Days = QStringLiteral("______S");
    }
    QString message;
    if (!CheckRadioPrograms(w.RadioProgramTable, message)) {
        std::fprintf(stderr, "the benchmark's table is not valid: %s\n", qPrintable(message));
        return 1;
    }
    w.SetRecorderRunning(true);
    w.SetRecorderLocked(false);
    w.Wave_RPHandler();
    if (!w.RpTimerRunning()) {
        std::fprintf(stderr, "the handler did not start\n");
        return 1;
    }

    const QDateTime sunday(QDate(2026, 12, 13), QTime(0, 0));
    QDateTime now = sunday;
    w.SetLocalNow([&now] { return now; });
    std::vector<double> fake, real;
    for (int r = 0; r < runs; ++r) {
        const double c0 = threadCpuMs();
        for (int sec = 0; sec < 86400; ++sec) {
            now = sunday.addSecs(sec);
            w.RpTimerTimer();
        }
        fake.push_back((threadCpuMs() - c0) / 24.0);
    }
    if (w.GetRecordingProgram() != 0) {
        std::fprintf(stderr, "a program was recorded on the idle day\n");
        return 1;
    }
    w.SetLocalNow(nullptr);
    for (int r = 0; r < runs; ++r) {
        const double c0 = threadCpuMs();
        for (int sec = 0; sec < 86400; ++sec)
            w.RpTimerTimer();
        real.push_back((threadCpuMs() - c0) / 24.0);
    }
    std::printf("idle handler, 100 programs, fake clock:   %.2f ms CPU per hour (median of %d days; min %.2f, max %.2f)\n",
                median(fake), runs, *std::min_element(fake.begin(), fake.end()),
                *std::max_element(fake.begin(), fake.end()));
    std::printf("idle handler, 100 programs, system time:  %.2f ms CPU per hour (median of %d days; min %.2f, max %.2f)\n",
                median(real), runs, *std::min_element(real.begin(), real.end()),
                *std::max_element(real.begin(), real.end()));
    std::printf("target: negligible (under 1 s per hour, 0.03%% of one core)\n");
    return 0;
}
