#pragma once
#include <QString>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/WaveIn.h"
#include "sound/WaveFormat.h"


class TAudio;
class TRecorder;
class TPlayer;
class AlsaMixer;

// The component's error texts, as ErrorText gets them.
namespace AudioText {
inline constexpr char NoMemoryWaveFormat[] = "Not enough memory to allocate WaveFormat";
inline constexpr char NoMemoryWaveHeader[] = "Not enough memory to allocate WaveHeader";
inline constexpr char NoMemoryWaveBuffer[] = "Not enough memory to allocate Wave Buffer";
inline constexpr char CannotOpenInput[] = "Could not open the input device for recording: ";
inline constexpr char CannotPrepare[] = "Error preparing header for recording: ";
inline constexpr char CannotAddNext[] = "Error adding next input buffer";
inline constexpr char CannotStart[] = "Error starting wave record: ";
inline constexpr char CannotAdd[] = "Error adding input buffer";
inline constexpr char RecorderClosed[] = "Recorder already closed";
inline constexpr char CannotReset[] = "Error in waveInReset";
// ALSA has no header to unprepare; the text stays for its callers' sake.
inline constexpr char CannotUnprepare[] = "Error in waveInUnprepareHeader";
inline constexpr char CannotClose[] = "Error closing input device";
inline constexpr char PlayerClosed[] = "Player already closed";
inline constexpr char MixerNotPresent[] = "Mixer not present";
inline constexpr char Version[] = "4.1 (32bit)";
}  // namespace AudioText

// One captured block for the owner: Sender is the recorder, LP the block (or
// its left channel), RP the right channel or nullptr, BufferSize the bytes of
// LP (and of RP). Called on the capture thread; the memory is the recorder's
// and is reused once the handler returns, so a handler copies what it keeps.
using TNotifyAudioRecordEvent =
    std::function<void(TRecorder &Sender, uint8_t *LP, uint8_t *RP, std::size_t BufferSize)>;
using TNotifyBufferPlayedEvent = std::function<void(TPlayer &Sender)>;
using TNotifyPlayedEvent = std::function<void(TPlayer &Sender)>;
using TNotifyMixerChange = std::function<void(TAudio &Sender, int Destination, int Source)>;

// One buffer of the ring as the device sees it.
struct tWaveHeader {
    uint8_t *Data = nullptr;
    std::size_t BufferLength = 0;
    std::size_t BytesRecorded = 0;
    uint32_t Flags = 0;
};

// The format and the four buffers of one half of the component (recording or
// playback). Format writers take effect only while the half is closed: its
// buffers are in use while it is open.
class TAudioSettings {
public:
    explicit TAudioSettings(TAudio &Owner) : owner_(Owner) {}
    virtual ~TAudioSettings();
    TAudioSettings(const TAudioSettings &) = delete;
    TAudioSettings &operator=(const TAudioSettings &) = delete;

    TChannels Channels() const { return format_.Channels; }
    TBPS BitsPerSample() const { return format_.BitsPerSample; }
    uint32_t SampleRate() const { return format_.SampleRate; }
    std::size_t NoSamples() const { return noSamples_; }
    // The format the half works in (the wave files and the meter read it).
    const tWaveFormat &format() const { return format_; }
    // The writers: with SeparateCtrls off the value goes to both halves.
    void SetChannels(TChannels Value);
    void SetBitsPerSample(TBPS Value);
    void SetSampleRate(uint32_t Value);
    // Samples (frames) of one buffer, for both halves; 0 is refused.
    void SetNoSamples(std::size_t Value);

    // Bytes of one buffer: NoSamples × block align (0 without buffers).
    std::size_t BufferSize() const { return bufferSize_; }
    bool HasBuffers() const { return buffers_[0] != nullptr; }
    bool Opened() const { return opened_.load(); }
    bool DeviceOpen() const { return deviceOpen_.load(); }
    const tWaveHeader &Header(int i) const { return headers_[std::size_t(i)]; }

    // Frees and makes the format record and the four buffers (and half
    // buffers); false with ErrorText on a failed allocation.
    bool AllocateBuffers();
    void FreeBuffers();

protected:
    friend class TAudio;
    virtual void formatChanged() {}
    void storeChannels(TChannels Value);
    void storeBitsPerSample(TBPS Value);
    void storeSampleRate(uint32_t Value);
    void storeNoSamples(std::size_t Value);

    TAudio &owner_;
    tWaveFormat format_;
    std::size_t noSamples_ = 8192;
    std::size_t bufferSize_ = 0;
    std::unique_ptr<tWaveFormat> waveFormat_;  // the format record the device is opened with
    std::array<tWaveHeader, 4> headers_{};
    std::array<std::unique_ptr<uint8_t[]>, 4> buffers_{};
    std::array<std::unique_ptr<uint8_t[]>, 4> halves_{};
    int addIndex_ = 0;                  // main thread only
    std::atomic<int> doneIndex_{0};     // the capture thread once started
    int pending_ = 0;                   // the player's blocks in flight
    std::atomic<bool> opened_{false};
    std::atomic<bool> deviceOpen_{false};
};

// The recording half: a ring of four buffers filled by the wave-input
// device's capture thread, each block handed to the owner's OnRecord there.
class TRecorder : public TAudioSettings, private WaveIn::Client {
public:
    explicit TRecorder(TAudio &Owner) : TAudioSettings(Owner) {}
    ~TRecorder() override;

    // Split stereo blocks into a left and a right channel (stereo only).
    bool SplitChannels() const { return splitChannels_; }
    void SetSplitChannels(bool Value);
    // A block is delivered once a sample has reached this level (unsigned
    // bytes for 8 bits, signed words for 16 bits); from then on every block.
    uint16_t TrigLevel() const { return trigLevel_.load(); }
    void SetTrigLevel(uint16_t Value) { trigLevel_ = Value; }
    bool Triggered() const { return triggered_.load(); }
    void SetTriggered(bool Value) { triggered_ = Value; }

    // True when recording runs; false with ErrorText.
    bool StartRecording();
    // The result of closing the device. No block is handed to OnRecord once
    // this returned.
    bool StopRecording();
    bool OpenDevice();
    bool CloseDevice();
    bool AddNextBuffer();

    // Splits a stereo block in place: the left channel packed into the
    // first half of LP, the right into RP. Bytes is the block's size.
    static void SplitBuffer(const tWaveFormat &Format, uint8_t *LP, uint8_t *RP, std::size_t Bytes);
    // The trigger test of one block: whether a sample reaches Level.
    static bool ReachesLevel(const tWaveFormat &Format, const uint8_t *Data, std::size_t Bytes, uint16_t Level);

private:
    void formatChanged() override;
    // WaveIn::Client, on the capture thread.
    uint8_t *nextBlockBuffer() override;
    void blockCaptured(uint8_t *Data, std::size_t Bytes) override;
    void captureFailed(int Error) override;

    bool splitChannels_ = false;
    std::atomic<uint16_t> trigLevel_{0};
    std::atomic<bool> triggered_{false};
};

// The playback half. The program never opens it: it has its buffers and its
// stop, nothing plays.
class TPlayer : public TAudioSettings {
public:
    explicit TPlayer(TAudio &Owner) : TAudioSettings(Owner) {}
    // Stopping a player that is not open: ErrorText "Player already closed".
    bool StopPlaying();
    int LoopCount = 0;
};

// One line of a mixer device; the first record stands for the device.
struct TMixDetails {
    int16_t Destination = -1;  // -1 for the device's record
    int16_t Source = -1;       // -1 for the device and for a destination
    QString Name;              // the product name for the device's record
    uint16_t VolumeID = 0xFFFF;
    uint16_t MuteID = 0xFFFF;
    uint16_t PeakMeterID = 0xFFFF;
    uint16_t Left = 0;
    uint16_t Right = 0;
    int PeakChannels = 1;
    uint16_t Flags = 0;        // 128 while no MUTE control is known, + 64 when mono
    bool Muted = false;
    bool Mono = false;
    bool Speakers = false;     // belongs to the playback destination
    bool HasControls = false;
    int Element = -1;          // the line's element of the open mixer device, -1 for none
};

// The component's own small mixer reader: the device's product name and its
// lines with their levels.
class TMixerSettings {
public:
    explicit TMixerSettings(TAudio &Owner);
    ~TMixerSettings();
    TMixerSettings(const TMixerSettings &) = delete;
    TMixerSettings &operator=(const TMixerSettings &) = delete;

    // Reads device n of the mixer's device list, numbered as the mixer
    // numbers its devices (releasing the one read before); false without it.
    bool OpenMixer(int n);
    void CloseMixer();
    bool Opened() const { return opened_; }
    // Name: the product name; Info: the devices and the lines of this one.
    bool GetMixerInfo(QString &Name, QString &Info) const;
    const std::vector<TMixDetails> &Details() const { return details_; }
    // Number of mixer devices (sound cards) of the system.
    static int DeviceCount();

private:
    void elementChanged(int Element);

    TAudio &owner_;
    bool opened_ = false;
    std::unique_ptr<AlsaMixer> device_;
    std::vector<TMixDetails> details_;
};

// The recorder component: a recording half that captures from a wave-input
// device, a playback half, and a mixer reader. Errors show in the results
// and in ErrorText, never as exceptions.
class TAudio {
public:
    // WaveIn: the capture device layer (ALSA when empty).
    explicit TAudio(std::unique_ptr<WaveIn> Device = nullptr);
    ~TAudio();
    TAudio(const TAudio &) = delete;
    TAudio &operator=(const TAudio &) = delete;

    QString Version() const { return QString::fromLatin1(AudioText::Version); }
    void SetVersion(const QString &) {}
    // -1: the default device; values of 10 and more become -1.
    int AudioDeviceID() const { return audioDeviceID_; }
    void SetAudioDeviceID(int Value);
    int MixerDeviceID() const { return mixerDeviceID_; }
    bool SeparateCtrls() const { return separateCtrls_; }
    void SetSeparateCtrls(bool Value) { separateCtrls_ = Value; }

    TRecorder &Recorder() { return recorder_; }
    const TRecorder &Recorder() const { return recorder_; }
    TPlayer &Player() { return player_; }
    TMixerSettings &MixerSettings() { return mixer_; }

    // The record handler (see TNotifyAudioRecordEvent). Setting it waits
    // for a block being handed over to return, so a handler removed is no
    // longer called once this returns.
    void SetOnRecord(TNotifyAudioRecordEvent Handler);
    bool HasOnRecord() const;
    TNotifyBufferPlayedEvent OnBufferPlayed;
    TNotifyPlayedEvent OnPlayed;
    TNotifyMixerChange OnMixerChange;

    // The text of the last error.
    QString ErrorText() const;
    void SetErrorText(const QString &Text);
    // Message, then the system's text of Error when there is one.
    void ReportError(const char *Message, int Error);

    WaveIn &Device() { return *device_; }
    // The size of the wave format record the device is opened with.
    static constexpr int WaveFormatSize = 18;

private:
    friend class TRecorder;
    friend class TAudioSettings;
    void deliver(TRecorder &Sender, uint8_t *LP, uint8_t *RP, std::size_t Size);

    std::unique_ptr<WaveIn> device_;
    int audioDeviceID_ = -1;
    bool separateCtrls_ = false;
    int mixerDeviceID_ = 0;
    TRecorder recorder_{*this};
    TPlayer player_{*this};
    TMixerSettings mixer_{*this};
    mutable std::mutex errorLock_;
    QString errorText_;
    mutable std::mutex recordLock_;
    TNotifyAudioRecordEvent onRecord_;
};
