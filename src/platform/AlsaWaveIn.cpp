#include "platform/AlsaWaveIn.h"

#include <alsa/asoundlib.h>
#include <cerrno>
#include <mutex>
#include <poll.h>
#include <system_error>
#include <sys/eventfd.h>
#include <unistd.h>
#include <vector>

namespace {

void quietHandler(const char *, int, const char *, int, const char *, ...) {}

}  // namespace

void AlsaWaveIn::silenceLibraryErrors()
{
    static std::once_flag once;
    std::call_once(once, [] { snd_lib_error_set_handler(quietHandler); });
}

AlsaWaveIn::AlsaWaveIn() { silenceLibraryErrors(); }

AlsaWaveIn::~AlsaWaveIn()
{
    stop();
    close();
}

namespace {

// Opens PCM name for stream and closes it again: 0 when it opens and keeps
// time, else an error. A PCM of the null plugin keeps no time: its capture
// hands out silence as fast as it is read (a recorder on it would spin and
// fill the disk) and its playback swallows everything at once. It is no
// sound device, so it counts as none (-ENODEV).
int usablePcm(const char *name, snd_pcm_stream_t stream)
{
    snd_pcm_t *pcm = nullptr;
    const int err = snd_pcm_open(&pcm, name, stream, SND_PCM_NONBLOCK);
    if (err < 0)
        return err;
    const bool keepsTime = snd_pcm_type(pcm) != SND_PCM_TYPE_NULL;
    snd_pcm_close(pcm);
    return keepsTime ? 0 : -ENODEV;
}

bool pcmOpens(const char *name, snd_pcm_stream_t stream) { return usablePcm(name, stream) == 0; }

// The default device itself, without the plug layer the capture puts over it
// (the plug's own type would hide the device's). A card's device is never
// one of the null plugin.
const char *const kDefaultDevice = "default";

}  // namespace

bool AlsaPlaybackPresent()
{
    AlsaWaveIn::silenceLibraryErrors();
    int card = -1;
    if (snd_card_next(&card) == 0 && card >= 0)
        return true;
    return pcmOpens(kDefaultDevice, SND_PCM_STREAM_PLAYBACK);
}

bool AlsaDefaultDeviceOpens()
{
    AlsaWaveIn::silenceLibraryErrors();
    return pcmOpens(kDefaultDevice, SND_PCM_STREAM_PLAYBACK) && pcmOpens(kDefaultDevice, SND_PCM_STREAM_CAPTURE);
}

std::string AlsaWaveIn::deviceName(int device)
{
    if (device <= 0)
        return "plug:default";
    return "plughw:" + std::to_string(device - 1);
}

bool AlsaWaveIn::devicePresent(int device)
{
    int card = -1;
    if (snd_card_next(&card) == 0 && card >= 0)
        return true;
    // No card of its own: the default device may still be a sound server or
    // a device of the configuration.
    return pcmOpens(device <= 0 ? kDefaultDevice : deviceName(device).c_str(), SND_PCM_STREAM_CAPTURE);
}

int AlsaWaveIn::open(int device, const Format &format, std::size_t framesPerBlock)
{
    if (pcm_)
        return -EBUSY;
    if (framesPerBlock == 0 || (format.bits != 8 && format.bits != 16) ||
        (format.channels != 1 && format.channels != 2) || format.rate == 0)
        return -EINVAL;
    int err = device <= 0 ? usablePcm(kDefaultDevice, SND_PCM_STREAM_CAPTURE) : 0;
    if (err < 0)
        return err;
    snd_pcm_t *pcm = nullptr;
    err = snd_pcm_open(&pcm, deviceName(device).c_str(), SND_PCM_STREAM_CAPTURE, SND_PCM_NONBLOCK);
    if (err < 0)
        return err;
    snd_pcm_hw_params_t *hw = nullptr;
    snd_pcm_hw_params_alloca(&hw);
    snd_pcm_uframes_t period = framesPerBlock;
    snd_pcm_uframes_t buffer = framesPerBlock * 4;
    int dir = 0;
    err = snd_pcm_hw_params_any(pcm, hw);
    if (err >= 0)
        err = snd_pcm_hw_params_set_access(pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED);
    if (err >= 0)
        err = snd_pcm_hw_params_set_format(pcm, hw, format.bits == 16 ? SND_PCM_FORMAT_S16_LE : SND_PCM_FORMAT_U8);
    if (err >= 0)
        err = snd_pcm_hw_params_set_channels(pcm, hw, unsigned(format.channels));
    if (err >= 0) {
        // Conversion where the chain has it (a device without it simply
        // keeps its own rates); the exact rate below decides.
        snd_pcm_hw_params_set_rate_resample(pcm, hw, 1);
        // The wave header will say this rate: a "near" one is not taken.
        err = snd_pcm_hw_params_set_rate(pcm, hw, format.rate, 0);
    }
    if (err >= 0)
        err = snd_pcm_hw_params_set_period_size_near(pcm, hw, &period, &dir);
    if (err >= 0)
        err = snd_pcm_hw_params_set_buffer_size_near(pcm, hw, &buffer);
    if (err >= 0)
        err = snd_pcm_hw_params(pcm, hw);
    if (err < 0) {
        snd_pcm_close(pcm);
        return err;
    }
    const int fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (fd < 0) {
        err = -errno;
        snd_pcm_close(pcm);
        return err;
    }
    pcm_ = pcm;
    wakeFd_ = fd;
    frames_ = framesPerBlock;
    frameBytes_ = std::size_t(format.channels) * std::size_t(format.bits / 8);
    delivered_ = 0;
    overruns_ = 0;
    return 0;
}

int AlsaWaveIn::prepare()
{
    if (!pcm_)
        return -EBADFD;
    return snd_pcm_prepare(pcm_);
}

int AlsaWaveIn::start(Client &client)
{
    if (!pcm_)
        return -EBADFD;
    if (thread_.joinable())
        return -EBUSY;
    int err = snd_pcm_start(pcm_);
    if (err < 0)
        return err;
    uint64_t drain = 0;
    while (read(wakeFd_, &drain, sizeof drain) > 0) {
    }
    stopping_ = false;
    try {
        thread_ = std::thread(&AlsaWaveIn::run, this, &client);
    } catch (const std::system_error &e) {
        snd_pcm_drop(pcm_);
        return -e.code().value();
    }
    return 0;
}

int AlsaWaveIn::stop()
{
    if (thread_.joinable()) {
        stopping_ = true;
        const uint64_t one = 1;
        // The thread also looks at the flag between reads; a failed write
        // only means the counter is full, which wakes it as well.
        (void)!write(wakeFd_, &one, sizeof one);
        thread_.join();
    }
    if (!pcm_)
        return 0;
    const int err = snd_pcm_drop(pcm_);
    // A device that went away cannot drop anything; that is no failure of
    // the stop.
    return err == -ENODEV || err == -EBADFD ? 0 : err;
}

int AlsaWaveIn::close()
{
    if (thread_.joinable())
        stop();
    int err = 0;
    if (pcm_) {
        err = snd_pcm_close(pcm_);
        pcm_ = nullptr;
    }
    if (wakeFd_ >= 0) {
        ::close(wakeFd_);
        wakeFd_ = -1;
    }
    return err;
}

std::string AlsaWaveIn::errorText(int error) const
{
    const char *t = snd_strerror(error);
    return t ? std::string(t) : std::string();
}

void AlsaWaveIn::run(Client *client)
{
    const int n = snd_pcm_poll_descriptors_count(pcm_);
    if (n <= 0) {
        client->captureFailed(n < 0 ? n : -EIO);
        return;
    }
    std::vector<pollfd> fds(std::size_t(n) + 1);
    uint8_t *block = client->nextBlockBuffer();
    std::size_t filled = 0;  // frames in block so far
    while (!stopping_) {
        // Read what is there before waiting: most devices have data ready
        // well before their descriptors tell.
        const snd_pcm_sframes_t got =
            snd_pcm_readi(pcm_, block + filled * frameBytes_, snd_pcm_uframes_t(frames_ - filled));
        if (got > 0) {
            filled += std::size_t(got);
            if (filled == frames_) {
                ++delivered_;
                client->blockCaptured(block, frames_ * frameBytes_);
                block = client->nextBlockBuffer();
                filled = 0;
            }
            continue;
        }
        if (got == -EPIPE || got == -ESTRPIPE || got == -EINTR) {
            if (got != -EINTR)
                ++overruns_;
            const int r = snd_pcm_recover(pcm_, int(got), 1);
            if (r < 0) {
                client->captureFailed(r);
                return;
            }
            if (got != -EINTR && snd_pcm_state(pcm_) == SND_PCM_STATE_PREPARED)
                snd_pcm_start(pcm_);
            continue;
        }
        if (got < 0 && got != -EAGAIN) {
            client->captureFailed(int(got));
            return;
        }
        // Nothing yet: wait for the device or the stop.
        snd_pcm_poll_descriptors(pcm_, fds.data(), unsigned(n));
        fds[std::size_t(n)].fd = wakeFd_;
        fds[std::size_t(n)].events = POLLIN;
        fds[std::size_t(n)].revents = 0;
        const int r = poll(fds.data(), fds.size(), -1);
        if (r < 0 && errno != EINTR) {
            client->captureFailed(-errno);
            return;
        }
        if (fds[std::size_t(n)].revents & POLLIN)
            break;
        unsigned short revents = 0;
        const int e = snd_pcm_poll_descriptors_revents(pcm_, fds.data(), unsigned(n), &revents);
        if (e < 0 && e != -EINTR) {
            client->captureFailed(e);
            return;
        }
        if (revents & (POLLERR | POLLNVAL)) {
            // The device reports a fault: the next read says which (an
            // overrun to recover from, or a device gone).
            const snd_pcm_state_t s = snd_pcm_state(pcm_);
            if (s == SND_PCM_STATE_DISCONNECTED) {
                client->captureFailed(-ENODEV);
                return;
            }
        }
    }
}
