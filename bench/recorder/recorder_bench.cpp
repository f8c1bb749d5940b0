// The recorder benchmark's program (not a test): records a minute of 44.1 kHz
// 16-bit stereo, split into its channels as the program records it, from
// ALSA's file device of a private configuration, as fast as the device
// delivers, and reports the CPU time per second of sound and the blocks lost.
// Without an argument the level meter is not fed: this measures the capture
// path alone. With "--meter [type]" every block is also fed to a level meter
// field (shown, offscreen) and the capture waits until the main thread has
// computed and painted that block's picture, so the figure holds one paint
// per block, as at real-time pace (the wait itself costs no CPU time).
#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QMenu>  // before the meter field, whose inline members need it
#include <QTemporaryDir>

#include <alsa/asoundlib.h>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <atomic>
#include <mutex>
#include <sys/resource.h>
#include <time.h>

#include "controls/LevelMeterField.h"
#include "sound/Audio.h"

namespace {

constexpr int kRate = 44100;
constexpr int kSeconds = 60;
constexpr std::size_t kFrames = 8192;           // samples per block, as the program uses
constexpr std::size_t kFrameBytes = 4;          // 16-bit stereo
constexpr std::size_t kBlocks = (std::size_t(kRate) * kSeconds + kFrames - 1) / kFrames;

double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Counts the meter's paints and lets the capture thread wait for the next.
class PaintWatch : public QObject {
public:
    std::mutex lock;
    std::condition_variable painted;
    std::size_t paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint) {
            // After the paint itself: count it once the event is done.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    std::lock_guard<std::mutex> g(lock);
                    ++paints;
                    painted.notify_all();
                },
                Qt::QueuedConnection);
        }
        return false;
    }
};

}  // namespace

int main(int argc, char **argv)
{
    const bool withMeter = argc > 1 && std::string(argv[1]) == "--meter";
    const int meterType = withMeter && argc > 2 ? std::atoi(argv[2]) : mtBarsContinuous;
    if (withMeter)
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 2;
    // Every block carries its number in its first left sample; the rest is
    // a sawtooth, so the split has real work.
    QByteArray samples(int(kBlocks * kFrames * kFrameBytes), Qt::Uninitialized);
    auto *p = reinterpret_cast<uint8_t *>(samples.data());
    for (std::size_t b = 0; b < kBlocks; ++b)
        for (std::size_t k = 0; k < kFrames; ++k) {
            uint8_t *f = p + (b * kFrames + k) * kFrameBytes;
            const uint16_t l = k == 0 ? uint16_t(b) : uint16_t(k * 13);
            const uint16_t r = uint16_t(k * 29);
            f[0] = uint8_t(l);
            f[1] = uint8_t(l >> 8);
            f[2] = uint8_t(r);
            f[3] = uint8_t(r >> 8);
        }
    const QString in = dir.filePath(QStringLiteral("in.raw"));
    QFile raw(in);
    if (!raw.open(QIODevice::WriteOnly) || raw.write(samples) != samples.size())
        return 2;
    raw.close();
    QFile conf(dir.filePath(QStringLiteral("bench.conf")));
    if (!conf.open(QIODevice::WriteOnly))
        return 2;
    conf.write("pcm.!default { type file slave.pcm \"null\" file \"/dev/null\" infile \"" + in.toUtf8() +
               "\" format \"raw\" }\n");
    conf.close();
    setenv("HOME", dir.path().toLocal8Bit().constData(), 1);
    setenv("ALSA_CONFIG_PATH", ("/usr/share/alsa/alsa.conf:" + conf.fileName().toLocal8Bit()).constData(), 1);

    TAudio audio;
    TRecorder &r = audio.Recorder();
    r.SetBitsPerSample(TBPS::_16);
    r.SetChannels(TChannels::Stereo);
    r.SetSplitChannels(true);
    r.SetSampleRate(kRate);
    r.SetNoSamples(kFrames);

    // The meter as the main window shows it: 138 x 42, the recorder running.
    TLevelMeter meter;
    PaintWatch watch;
    std::atomic<bool> ending{false};
    if (withMeter) {
        meter.resize(138, 42);
        meter.setStateSource([meterType] {
            tMeterState s;
            s.RecorderRunning = true;
            s.Type = meterType;
            return s;
        });
        meter.installEventFilter(&watch);
        meter.show();
        QCoreApplication::processEvents();
    }

    std::mutex lock;
    std::condition_variable done;
    std::size_t received = 0, lost = 0, outOfOrder = 0;
    std::size_t expected = 0;
    std::atomic<bool> finished{false};
    audio.SetOnRecord([&](TRecorder &Sender, uint8_t *LP, uint8_t *RP, std::size_t Size) {
        if (withMeter && !ending) {
            std::unique_lock<std::mutex> g(watch.lock);
            const std::size_t before = watch.paints;
            g.unlock();
            meter.Feed(Sender.format(), LP, RP, Size);
            g.lock();
            watch.painted.wait_for(g, std::chrono::seconds(5), [&] { return watch.paints > before || ending; });
        }
        std::lock_guard<std::mutex> g(lock);
        if (received >= kBlocks)
            return;
        const std::size_t n = std::size_t(LP[0] | (LP[1] << 8));
        if (n > expected)
            lost += n - expected;
        else if (n < expected)
            ++outOfOrder;
        expected = n + 1;
        ++received;
        if (received == kBlocks || expected >= kBlocks) {
            finished = true;
            done.notify_all();
        }
    });

    const double cpu0 = cpuSeconds();
    const auto wall0 = std::chrono::steady_clock::now();
    if (!r.StartRecording()) {
        std::fprintf(stderr, "start failed: %s\n", audio.ErrorText().toLocal8Bit().constData());
        return 1;
    }
    if (withMeter) {
        // The main thread paints while the capture runs.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!finished && std::chrono::steady_clock::now() < deadline)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        ending = true;
        watch.painted.notify_all();
    } else {
        std::unique_lock<std::mutex> g(lock);
        done.wait_for(g, std::chrono::seconds(120), [&] { return received >= kBlocks || expected >= kBlocks; });
    }
    r.StopRecording();
    const double cpu = cpuSeconds() - cpu0;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    const double audioSeconds = double(kBlocks * kFrames) / kRate;
    std::printf("recorded     %zu blocks of %zu frames (%.2f s of 44.1 kHz 16-bit stereo, split)\n", received, kFrames,
                audioSeconds);
    std::printf("wall time    %.3f s\n", wall);
    std::printf("CPU time     %.3f s, %.3f ms per second of sound (%.3f %% of a core)\n", cpu,
                cpu * 1000.0 / audioSeconds, cpu * 100.0 / audioSeconds);
    if (withMeter)
        std::printf("meter        type %d, %zu paints\n", meterType, watch.paints);
    std::printf("blocks lost  %zu (out of order %zu, overruns %llu)\n", lost + (kBlocks - std::min(received, kBlocks)),
                outOfOrder, (unsigned long long)audio.Device().overruns());
    return 0;
}
