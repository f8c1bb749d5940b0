#pragma once
#include <atomic>
#include <string>
#include <thread>

#include "platform/WaveIn.h"

typedef struct _snd_pcm snd_pcm_t;

// Wave input on ALSA. Device -1 and 0 are the user's default capture device,
// n >= 1 the card n - 1; both through a plug layer, so the exact rate and
// sample format are converted to whatever the hardware has. A default device
// of ALSA's null plugin keeps no time (its capture would hand out silence as
// fast as it is read): it is not present, and its open fails with -ENODEV as
// for a device that is not there. The device is opened non-blocking: a
// device held by another program fails the open at once. The capture thread waits on the device's descriptors and on an
// eventfd that stop() signals; overruns are recovered from and counted, any
// other read error ends the thread and is reported to the client.
class AlsaWaveIn : public WaveIn {
public:
    AlsaWaveIn();
    ~AlsaWaveIn() override;
    AlsaWaveIn(const AlsaWaveIn &) = delete;
    AlsaWaveIn &operator=(const AlsaWaveIn &) = delete;

    // The ALSA name of a device number.
    static std::string deviceName(int device);
    // ALSA's own complaints on stderr are silenced once for the process: a
    // device tried four times a second while another program holds it would
    // otherwise fill the terminal.
    static void silenceLibraryErrors();

    bool devicePresent(int device) override;
    int open(int device, const Format &format, std::size_t framesPerBlock) override;
    int prepare() override;
    int start(Client &client) override;
    int stop() override;
    int close() override;
    bool isOpen() const override { return pcm_ != nullptr; }
    std::string errorText(int error) const override;
    uint64_t deliveredBlocks() const override { return delivered_.load(); }
    uint64_t overruns() const override { return overruns_.load(); }

private:
    void run(Client *client);

    snd_pcm_t *pcm_ = nullptr;
    int wakeFd_ = -1;
    std::size_t frames_ = 0;
    std::size_t frameBytes_ = 1;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    std::atomic<uint64_t> delivered_{0};
    std::atomic<uint64_t> overruns_{0};
};

// Whether the system can play sound: a sound card is there or the default
// playback device opens (and is not ALSA's null device).
bool AlsaPlaybackPresent();

// Whether ALSA's default device opens both for playback and for capture:
// sound without a card of the machine's own (a sound server, a device of the
// user's ALSA configuration). ALSA's null device is no such sound.
bool AlsaDefaultDeviceOpens();
