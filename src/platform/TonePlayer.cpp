/*
 * Plays tones on an ALSA output from a worker thread that the constructor starts and the
 * destructor stops and joins. Play only records the request under the mutex and wakes the worker.
 * The worker copies the request and plays it with the lock released. It counts the tone when the
 * output took it; otherwise it queues the fallback to the player's own thread. WaitIdle and Played
 * read the same guarded flags and counter.
 */
#include "platform/TonePlayer.h"

#include <QMetaObject>
#include <QPointer>

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <vector>

#include "platform/LogCategories.h"

namespace {
// Frames a second for the mono 16-bit stream: a 250 ms tone is 44100 * 250 / 1000 = 11025 frames.
constexpr unsigned kRate = 44100;
constexpr double kPi = 3.14159265358979323846;
}

TonePlayer::TonePlayer(QString Device, QObject *parent) : QObject(parent), device_(std::move(Device))
{
    thread_ = std::thread([this] { run(); });
}

TonePlayer::~TonePlayer()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the mutex so the worker's wait predicate sees it; a tone still sounding is
        // finished first, and a waiting one is dropped.
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void TonePlayer::Play(int Frequency, int Duration)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        frequency_ = std::clamp(Frequency, 1, 20000);
        duration_ = std::clamp(Duration, 1, 1000);
        pending_ = true;
    }
    wake_.notify_all();
}

int TonePlayer::Played() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return played_;
}

void TonePlayer::WaitIdle()
{
    std::unique_lock<std::mutex> lock(mutex_);
    // busy_ is set in the same locked step that clears pending_, so there is no moment when both
    // are false while a tone is still to come.
    idle_.wait(lock, [this] { return !pending_ && !busy_; });
}

void TonePlayer::run()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || pending_; });
        if (stop_)
            return;
        const int frequency = frequency_;
        const int duration = duration_;
        pending_ = false;
        busy_ = true;
        // Played, WaitIdle and Play do not block for the tone's length; a Play during it sets
        // pending_ for the next turn of the loop.
        lock.unlock();
        const bool ok = playOne(frequency, duration);
        if (!ok) {
            // The beep belongs to the owner's thread (the GUI's).
            QPointer<TonePlayer> self(this);
            // Queued to this object's thread; the QPointer turns the call into a no-op if the
            // player is destroyed before it runs.
            QMetaObject::invokeMethod(
                this,
                [self] {
                    if (self && self->fallback_)
                        self->fallback_();
                },
                Qt::QueuedConnection);
        }
        lock.lock();
        if (ok)
            ++played_;
        busy_ = false;
        if (!pending_)
            idle_.notify_all();
    }
}

bool TonePlayer::playOne(int Frequency, int Duration)
{
    snd_pcm_t *pcm = nullptr;
    // Opened without waiting: an output held by another program is no output.
    int err = snd_pcm_open(&pcm, device_.toLocal8Bit().constData(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
    if (err < 0) {
        qCDebug(lcClock) << "No tone output:" << snd_strerror(err);
        return false;
    }
    err = snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kRate, 1, 100000);
    if (err < 0) {
        qCDebug(lcClock) << "Tone output refused its format:" << snd_strerror(err);
        snd_pcm_close(pcm);
        return false;
    }
    // A sine at half amplitude, faded in and out over 5 ms so it does not click.
    const int frames = static_cast<int>(static_cast<int64_t>(kRate) * Duration / 1000);
    // The fade is at most 220 frames (5 ms) and never more than half the tone: 1 ms gives 44
    // frames and a fade of 22.
    const int fade = std::min(frames / 2, static_cast<int>(kRate / 200));
    std::vector<int16_t> samples(static_cast<size_t>(std::max(frames, 1)));
    for (int i = 0; i < frames; ++i) {
        double gain = 0.5;
        if (fade > 0 && i < fade)
            gain *= static_cast<double>(i) / fade;
        if (fade > 0 && frames - 1 - i < fade)
            gain *= static_cast<double>(frames - 1 - i) / fade;
        // Peak about 16384, half of full scale; the gain makes the first and last frames silent.
        samples[static_cast<size_t>(i)] =
            static_cast<int16_t>(std::lround(32767.0 * gain * std::sin(2.0 * kPi * Frequency * i / kRate)));
    }
    // The output stays non-blocking and every wait is bounded: an output that
    // stops taking samples ends the tone instead of holding the player (and
    // the program's end) for ever.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(Duration + 2000);
    const int16_t *p = samples.data();
    snd_pcm_sframes_t left = frames;
    bool ok = true;
    while (left > 0) {
        snd_pcm_sframes_t n = snd_pcm_writei(pcm, p, static_cast<snd_pcm_uframes_t>(left));
        // The buffer is full: wait up to 100 ms for room, unless the deadline of Duration plus two
        // seconds has passed.
        if (n == -EAGAIN) {
            if (std::chrono::steady_clock::now() > deadline) {
                ok = false;
                break;
            }
            snd_pcm_wait(pcm, 100);
            continue;
        }
        // Other errors, such as an underrun, are recovered silently; a recovered write leaves n at
        // 0 and is retried with p and left unchanged.
        if (n < 0)
            n = snd_pcm_recover(pcm, static_cast<int>(n), 1);
        if (n < 0) {
            ok = false;
            break;
        }
        p += n;
        left -= n;
    }
    // Let the queued samples play out before the output is closed.
    while (ok && std::chrono::steady_clock::now() < deadline) {
        snd_pcm_sframes_t queued = 0;
        if (snd_pcm_delay(pcm, &queued) < 0 || queued <= 0)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    snd_pcm_close(pcm);
    return ok;
}
