// The recorder benchmark's program (not a test): records a minute of 44.1 kHz
// 16-bit stereo, split into its channels as the program records it, from
// ALSA's file device of a private configuration, as fast as the device
// delivers, and reports the CPU time per second of sound and the blocks lost.
// The level meter is not fed: this measures the capture path alone.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <alsa/asoundlib.h>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <sys/resource.h>
#include <time.h>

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

}  // namespace

int main()
{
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

    std::mutex lock;
    std::condition_variable done;
    std::size_t received = 0, lost = 0, outOfOrder = 0;
    std::size_t expected = 0;
    audio.SetOnRecord([&](TRecorder &, uint8_t *LP, uint8_t *, std::size_t) {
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
        if (received == kBlocks || expected >= kBlocks)
            done.notify_all();
    });

    const double cpu0 = cpuSeconds();
    const auto wall0 = std::chrono::steady_clock::now();
    if (!r.StartRecording()) {
        std::fprintf(stderr, "start failed: %s\n", audio.ErrorText().toLocal8Bit().constData());
        return 1;
    }
    {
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
    std::printf("blocks lost  %zu (out of order %zu, overruns %llu)\n", lost + (kBlocks - std::min(received, kBlocks)),
                outOfOrder, (unsigned long long)audio.Device().overruns());
    return 0;
}
