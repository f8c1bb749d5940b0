/*
 * Holds the audio component's two halves, the recorder and the player, which share one format and
 * a ring of four buffer slots each, plus a reader that turns the ALSA mixer's elements into a flat
 * list of destinations and sources. Format setters reach both halves through the owner unless
 * separateCtrls_ is set, and each half refuses format changes while it is open. The recorder opens
 * the WaveIn device, queues slots, and receives blocks from the capture thread in blockCaptured.
 * Blocks there are held back until one sample reaches the trigger level, split into left and right
 * when asked, and passed to the owner's OnRecord handler under recordLock_. Errors from any thread
 * end up in one text guarded by errorLock_.
 */
#include "sound/Audio.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/AlsaMixer.h"
#include "platform/AlsaWaveIn.h"

// ---- The buffers and format of one half ----

TAudioSettings::~TAudioSettings() = default;

// Frees first, so a failure part-way leaves either all four slots or none. Each slot gets a buffer
// of noSamples_ frames and a half buffer for the right channel of a split block, which never needs
// more than half the block.
bool TAudioSettings::AllocateBuffers()
{
    FreeBuffers();
    waveFormat_.reset(new (std::nothrow) tWaveFormat(format_));
    if (!waveFormat_) {
        owner_.SetErrorText(QString::fromLatin1(AudioText::NoMemoryWaveFormat));
        return false;
    }
    // For example, 1024 samples of 16-bit stereo with blockAlign 4 give 4096 bytes per buffer and
    // 2049 per half.
    const std::size_t size = noSamples_ * std::size_t(format_.blockAlign());
    for (std::size_t i = 0; i < 4; ++i) {
        buffers_[i].reset(new (std::nothrow) uint8_t[size]);
        halves_[i].reset(new (std::nothrow) uint8_t[size / 2 + 1]);
        if (!buffers_[i] || !halves_[i]) {
            FreeBuffers();
            owner_.SetErrorText(QString::fromLatin1(AudioText::NoMemoryWaveBuffer));
            return false;
        }
        std::memset(buffers_[i].get(), 0, size);
        // The header is reset before it is pointed at the new buffer, so no byte count from an
        // earlier recording stays in it.
        headers_[i] = tWaveHeader{};
        headers_[i].Data = buffers_[i].get();
        headers_[i].BufferLength = size;
    }
    bufferSize_ = size;
    return true;
}

void TAudioSettings::FreeBuffers()
{
    waveFormat_.reset();
    for (std::size_t i = 0; i < 4; ++i) {
        buffers_[i].reset();
        halves_[i].reset();
        headers_[i] = tWaveHeader{};
    }
    bufferSize_ = 0;
}

// A format in use by an open device stays as it is: its buffers are being
// filled.
void TAudioSettings::storeChannels(TChannels Value)
{
    // An equal value returns before reallocating. Only a channel change calls formatChanged, which
    // lets the recorder check its split setting again.
    if (opened_ || format_.Channels == Value)
        return;
    format_.Channels = Value;
    AllocateBuffers();
    formatChanged();
}

void TAudioSettings::storeBitsPerSample(TBPS Value)
{
    if (opened_ || format_.BitsPerSample == Value)
        return;
    format_.BitsPerSample = Value;
    AllocateBuffers();
}

void TAudioSettings::storeSampleRate(uint32_t Value)
{
    if (opened_ || format_.SampleRate == Value)
        return;
    format_.SampleRate = Value;
    AllocateBuffers();
}

void TAudioSettings::storeNoSamples(std::size_t Value)
{
    // A count of 0 is ignored, because it would give zero-length buffers.
    if (opened_ || Value == 0)
        return;
    noSamples_ = Value;
    AllocateBuffers();
}

void TAudioSettings::SetChannels(TChannels Value)
{
    // With separate controls only this half changes; otherwise both halves do, and each one skips
    // the change while it is open.
    if (owner_.separateCtrls_) {
        storeChannels(Value);
        return;
    }
    owner_.recorder_.storeChannels(Value);
    owner_.player_.storeChannels(Value);
}

void TAudioSettings::SetBitsPerSample(TBPS Value)
{
    if (owner_.separateCtrls_) {
        storeBitsPerSample(Value);
        return;
    }
    owner_.recorder_.storeBitsPerSample(Value);
    owner_.player_.storeBitsPerSample(Value);
}

void TAudioSettings::SetSampleRate(uint32_t Value)
{
    if (owner_.separateCtrls_) {
        storeSampleRate(Value);
        return;
    }
    owner_.recorder_.storeSampleRate(Value);
    owner_.player_.storeSampleRate(Value);
}

void TAudioSettings::SetNoSamples(std::size_t Value)
{
    // The sample count always goes to both halves, whatever separateCtrls_ says.
    owner_.recorder_.storeNoSamples(Value);
    owner_.player_.storeNoSamples(Value);
}

// ---- Recorder ----

TRecorder::~TRecorder()
{
    // Cleared before the device stops, so a block handed over during the stop is dropped in
    // blockCaptured.
    deviceOpen_ = false;
    owner_.device_->stop();
    owner_.device_->close();
}

void TRecorder::formatChanged() { SetSplitChannels(splitChannels_); }

void TRecorder::SetSplitChannels(bool Value)
{
    // Read by the capture thread: only while closed.
    if (opened_)
        return;
    // Split needs stereo. Because formatChanged passes the current value back in, going to mono
    // clears it and going back to stereo keeps it cleared: true, then mono gives false, then
    // stereo gives SetSplitChannels(false), which stays false.
    splitChannels_ = Value && format_.Channels == TChannels::Stereo;
}

bool TRecorder::AddNextBuffer()
{
    // The capture thread hands each buffer back to the ring itself; queuing
    // only moves the count on.
    if (!opened_)
        return false;
    // Steps 0, 1, 2, 3 and back to 0.
    addIndex_ = (addIndex_ + 1) % 4;
    return true;
}

bool TRecorder::OpenDevice()
{
    if (opened_)
        return true;
    // Both counters start at slot 0 for each opening.
    addIndex_ = 0;
    doneIndex_ = 0;
    // A component made before the device was there has no buffers yet.
    if (!HasBuffers() && !AllocateBuffers())
        return false;
    WaveIn &dev = *owner_.device_;
    WaveIn::Format f;
    f.channels = format_.channelCount();
    f.bits = format_.bits();
    f.rate = format_.SampleRate;
    int err = dev.open(owner_.audioDeviceID_, f, noSamples_);
    if (err < 0) {
        dev.close();
        owner_.ReportError(AudioText::CannotOpenInput, err);
        return false;
    }
    // Must be true before AddNextBuffer, which fails on a closed recorder. It is set back to false
    // if prepare fails.
    opened_ = true;
    for (std::size_t i = 0; i < 4; ++i) {
        headers_[i] = tWaveHeader{};
        headers_[i].Data = buffers_[i].get();
        headers_[i].BufferLength = bufferSize_;
    }
    err = dev.prepare();
    if (err < 0) {
        dev.close();
        opened_ = false;
        owner_.ReportError(AudioText::CannotPrepare, err);
        return false;
    }
    // The device's open notice.
    deviceOpen_ = true;
    // This queues the first slot and StartRecording queues three more. addIndex_ goes 0→1→2→3→0,
    // so all four slots are in use.
    if (!AddNextBuffer()) {
        owner_.SetErrorText(QString::fromLatin1(AudioText::CannotAddNext));
        return false;
    }
    return true;
}

bool TRecorder::StartRecording()
{
    if (!OpenDevice())
        return false;
    // The recorder itself is handed to the device, which calls blockCaptured and captureFailed on
    // it.
    const int err = owner_.device_->start(*this);
    if (err < 0) {
        owner_.ReportError(AudioText::CannotStart, err);
        // The notice is cleared before closing, so nothing is delivered while the device shuts
        // down.
        deviceOpen_ = false;
        CloseDevice();
        return false;
    }
    for (int i = 0; i < 3; ++i) {
        if (!AddNextBuffer()) {
            owner_.SetErrorText(QString::fromLatin1(AudioText::CannotAddNext));
            return false;
        }
    }
    return true;
}

bool TRecorder::CloseDevice()
{
    if (!opened_) {
        owner_.SetErrorText(QString::fromLatin1(AudioText::RecorderClosed));
        return true;
    }
    WaveIn &dev = *owner_.device_;
    // Ends the capture thread: nothing is delivered after this.
    if (dev.stop() < 0) {
        owner_.SetErrorText(QString::fromLatin1(AudioText::CannotReset));
        return false;
    }
    const int err = dev.close();
    // The handle is gone either way: the recorder counts as closed, so a
    // later start opens the device again.
    opened_ = false;
    deviceOpen_ = false;
    if (err < 0) {
        owner_.SetErrorText(QString::fromLatin1(AudioText::CannotClose));
        return false;
    }
    return true;
}

bool TRecorder::StopRecording()
{
    // Blocks handed back while the device is being reset are not delivered.
    deviceOpen_ = false;
    return CloseDevice();
}

// The slot that the next captured block belongs to. It is read from the atomic doneIndex_, which
// the capture thread moves on.
uint8_t *TRecorder::nextBlockBuffer() { return buffers_[std::size_t(doneIndex_.load() % 4)].get(); }

// 16-bit samples are read as signed little-endian, so negative samples never reach a level, and an
// odd trailing byte is ignored. For example, bytes 0x10 0x00 give 16, which reaches Level 16.
// 8-bit bytes are compared unsigned, as they are.
bool TRecorder::ReachesLevel(const tWaveFormat &Format, const uint8_t *Data, std::size_t Bytes, uint16_t Level)
{
    if (Format.BitsPerSample == TBPS::_16) {
        for (std::size_t i = 0; i + 1 < Bytes; i += 2) {
            const int v = int16_t(uint16_t(Data[i] | (Data[i + 1] << 8)));
            if (v >= int(Level))
                return true;
        }
        return false;
    }
    for (std::size_t i = 0; i < Bytes; ++i)
        if (Data[i] >= Level)
            return true;
    return false;
}

void TRecorder::SplitBuffer(const tWaveFormat &Format, uint8_t *LP, uint8_t *RP, std::size_t Bytes)
{
    // Each frame is read before anything is written over it: the left
    // sample of frame k goes to position k, never past frame k's start.
    if (Format.BitsPerSample == TBPS::_16) {
        const std::size_t frames = Bytes / 4;
        for (std::size_t k = 0; k < frames; ++k) {
            const uint8_t l0 = LP[4 * k], l1 = LP[4 * k + 1], r0 = LP[4 * k + 2], r1 = LP[4 * k + 3];
            LP[2 * k] = l0;
            LP[2 * k + 1] = l1;
            RP[2 * k] = r0;
            RP[2 * k + 1] = r1;
        }
        return;
    }
    // For 8-bit stereo, bytes L0 R0 L1 R1 with Bytes 4 give 2 frames: LP becomes L0 L1 and RP gets
    // R0 R1.
    const std::size_t frames = Bytes / 2;
    for (std::size_t k = 0; k < frames; ++k) {
        const uint8_t l = LP[2 * k], r = LP[2 * k + 1];
        LP[k] = l;
        RP[k] = r;
    }
}

// Runs on the capture thread. The trigger latches: blocks are dropped until one sample reaches
// trigLevel_, and after that every block is delivered, quiet ones included, since nothing here
// clears triggered_.
void TRecorder::blockCaptured(uint8_t *Data, std::size_t Bytes)
{
    if (!deviceOpen_)
        return;
    const int slot = doneIndex_.load() % 4;
    headers_[std::size_t(slot)].BytesRecorded = Bytes;
    if (!triggered_ && ReachesLevel(format_, Data, Bytes, trigLevel_))
        triggered_ = true;
    if (triggered_) {
        if (splitChannels_) {
            uint8_t *RP = halves_[std::size_t(slot)].get();
            SplitBuffer(format_, Data, RP, Bytes);
            // Bytes / 2 is the byte count of each channel after the split.
            owner_.deliver(*this, Data, RP, Bytes / 2);
        } else {
            owner_.deliver(*this, Data, nullptr, Bytes);
        }
    }
    // The slot is free again as soon as the handler returned.
    doneIndex_ = (slot + 1) % 4;
}

void TRecorder::captureFailed(int Error)
{
    // The device went away or refuses to go on: recording has stopped, and
    // nothing tells the owner (as when a buffer could not be queued).
    deviceOpen_ = false;
    // Only the error text records the failure.
    owner_.ReportError(AudioText::CannotAdd, Error);
}

// ---- Player ----

bool TPlayer::StopPlaying()
{
    if (!opened_) {
        owner_.SetErrorText(QString::fromLatin1(AudioText::PlayerClosed));
        return true;
    }
    opened_ = false;
    deviceOpen_ = false;
    // Closing the player drops its count of pending blocks.
    pending_ = 0;
    return true;
}

// ---- Mixer reader ----

namespace {

// Maps lo..hi onto 0..65535 and clamps the result. For example, with lo 0 and hi 31, v 15 gives 15
// × 65535 / 31 = 31710.48, which rounds to 31710. An empty range gives 0.
uint16_t scaled(long v, long lo, long hi)
{
    if (hi <= lo)
        return 0;
    const double r = double(v - lo) * 65535.0 / double(hi - lo);
    return uint16_t(std::lround(std::clamp(r, 0.0, 65535.0)));
}

// Bass and Treble are never chosen as master and never listed as playback sources.
bool isTone(const AlsaMixer::Element &e)
{
    return e.name == QLatin1String("Bass") || e.name == QLatin1String("Treble");
}

}  // namespace

TMixerSettings::TMixerSettings(TAudio &Owner) : owner_(Owner) {}

TMixerSettings::~TMixerSettings() { CloseMixer(); }

int TMixerSettings::DeviceCount() { return int(AlsaMixer::deviceList().size()); }

void TMixerSettings::CloseMixer()
{
    device_.reset();
    details_.clear();
    opened_ = false;
}

void TMixerSettings::elementChanged(int Element)
{
    // Reports the first entry for the element. All the enumerated input items share one element,
    // so a change there always reports source 0.
    for (const TMixDetails &d : details_) {
        if (d.Element == Element && d.Destination >= 0) {
            if (owner_.OnMixerChange)
                owner_.OnMixerChange(owner_, d.Destination, d.Source);
            return;
        }
    }
}

bool TMixerSettings::OpenMixer(int n)
{
    CloseMixer();
    // Device n as the mixer numbers its devices, not ALSA's card number n.
    const QStringList devices = AlsaMixer::deviceList();
    if (n < 0 || n >= devices.size())
        return false;
    const QString name = devices[n];
    auto device = std::make_unique<AlsaMixer>();
    if (!device->open(name))
        return false;
    device_ = std::move(device);
    AlsaMixer &mixer = *device_;
    const std::vector<AlsaMixer::Element> &elems = mixer.elements();

    // details_[0] holds only the card name. Playback entries (destination 0) follow, with the
    // master first at Source -1, then capture entries (destination 1).
    TMixDetails head;
    head.Name = AlsaMixer::cardName(name);
    details_.push_back(head);

    // One counter across all elements: each volume and each mute gets the next ID in order.
    uint16_t nextId = 0;
    auto record = [&](int e, int dest, int source, bool capture) {
        const AlsaMixer::Element &el = elems[std::size_t(e)];
        const AlsaMixer::Dir dir = capture ? AlsaMixer::Capture : AlsaMixer::Playback;
        TMixDetails d;
        d.Destination = int16_t(dest);
        d.Source = int16_t(source);
        d.Name = el.name;
        d.Element = e;
        d.Flags = 128;
        d.Speakers = dest == 0;
        long l = 0, r = 0;
        const bool hasVolume = capture ? el.captureVolume : el.playbackVolume;
        const bool mono = capture ? el.captureMono : el.playbackMono;
        if (hasVolume) {
            d.VolumeID = nextId++;
            const long lo = capture ? el.captureMin : el.playbackMin;
            const long hi = capture ? el.captureMax : el.playbackMax;
            mixer.getVolume(e, dir, 0, l);
            // A mono element reports the same value for both channels.
            r = l;
            if (!mono)
                mixer.getVolume(e, dir, 1, r);
            d.Left = scaled(l, lo, hi);
            d.Right = scaled(r, lo, hi);
            d.HasControls = true;
        }
        if (!capture && el.playbackSwitch) {
            int on = 1;
            mixer.getSwitch(e, AlsaMixer::Playback, 0, on);
            d.MuteID = nextId++;
            d.Muted = !on;
            d.Flags &= uint16_t(~128u);
            d.HasControls = true;
        }
        if (mono) {
            d.Mono = true;
            d.Flags |= 64;
            d.PeakChannels = 1;
        } else {
            d.PeakChannels = 2;
        }
        details_.push_back(d);
    };

    // The playback destination, named after its master element.
    const int count = int(elems.size());
    int master = -1;
    // The name list is the outer loop, so Master wins over PCM wherever the two stand. With PCM at
    // 0 and Master at 1, Master is chosen. Failing both, the first non-tone element with playback
    // volume is taken.
    for (const char *want : {"Master", "PCM"})
        for (int e = 0; e < count; ++e)
            if (master < 0 && elems[std::size_t(e)].name == QLatin1String(want) && elems[std::size_t(e)].playbackVolume)
                master = e;
    for (int e = 0; e < count; ++e)
        if (master < 0 && elems[std::size_t(e)].playbackVolume && !isTone(elems[std::size_t(e)]))
            master = e;
    if (master >= 0) {
        record(master, 0, -1, false);
        int source = 0;
        for (int e = 0; e < count; ++e) {
            const AlsaMixer::Element &el = elems[std::size_t(e)];
            // Enumerated elements are never playback sources.
            if (e == master || isTone(el) || el.enumerated)
                continue;
            if (el.playbackVolume || el.playbackSwitch)
                record(e, 0, source++, false);
        }
    }
    // The recording destination: the global capture element and the
    // sources that can be switched into it.
    int capture = -1;
    int inputSource = -1;
    std::vector<int> capSources;
    for (int e = 0; e < count; ++e) {
        const AlsaMixer::Element &el = elems[std::size_t(e)];
        // The last element named Capture with capture volume wins. Because of else-if, that
        // element never becomes a source too. Only the first enumerated capture element serves as
        // the input selector.
        if (el.name == QLatin1String("Capture") && el.captureVolume)
            capture = e;
        else if (el.enumCapture && inputSource < 0)
            inputSource = e;
        else if (el.captureSwitch)
            capSources.push_back(e);
    }
    if (capture >= 0 || inputSource >= 0 || !capSources.empty()) {
        if (capture >= 0) {
            record(capture, 1, -1, true);
        } else {
            // With no capture element, the destination still gets an entry, one with no controls.
            TMixDetails d;
            d.Destination = 1;
            d.Name = QStringLiteral("Capture");
            d.Flags = 128;
            details_.push_back(d);
        }
        // An enumerated selector lists its items as the sources, and the switchable elements are
        // then left out.
        if (inputSource >= 0) {
            const QStringList &items = elems[std::size_t(inputSource)].enumItems;
            for (int i = 0; i < items.size(); ++i) {
                TMixDetails d;
                d.Destination = 1;
                d.Source = int16_t(i);
                d.Name = items[i];
                d.Element = inputSource;
                d.Flags = 128;
                details_.push_back(d);
            }
        } else {
            int source = 0;
            for (int e : capSources)
                record(e, 1, source++, true);
        }
    }

    // Changes of the device raise OnMixerChange from the event loop.
    mixer.setOnElementEvent([this](int Element, unsigned Mask) {
        // Only value changes are passed on.
        if (Mask & AlsaMixer::kEventValue)
            elementChanged(Element);
    });
    opened_ = true;
    return true;
}

bool TMixerSettings::GetMixerInfo(QString &Name, QString &Info) const
{
    Name.clear();
    Info.clear();
    if (!opened_)
        return false;
    // The device list is read again on each call.
    const int devices = DeviceCount();
    if (devices == 0) {
        Info = QString::fromLatin1(AudioText::MixerNotPresent);
        return false;
    }
    Name = details_.empty() ? QString() : details_.front().Name;
    Info = QStringLiteral("Mixer devices present: %1. DeviceID %2 has:").arg(devices).arg(owner_.MixerDeviceID());
    // Entry 0 is skipped. Each destination starts a new line and sources follow it, giving for
    // example "...has:\r\nMaster: PCM, Line, \r\nCapture: ".
    for (std::size_t i = 1; i < details_.size(); ++i) {
        const TMixDetails &d = details_[i];
        if (d.Source < 0)
            Info += QStringLiteral("\r\n") + d.Name + QStringLiteral(": ");
        else
            Info += d.Name + QStringLiteral(", ");
    }
    return true;
}

// ---- The component ----

TAudio::TAudio(std::unique_ptr<WaveIn> Device) : device_(std::move(Device))
{
    // With no device handed in, the ALSA capture device is used.
    if (!device_)
        device_ = std::make_unique<AlsaWaveIn>();
    // The first mixer device is opened, and a failure leaves the mixer closed without an error
    // text.
    mixer_.OpenMixer(0);
    // Buffers only for the halves the system has a device for.
    if (device_->devicePresent(audioDeviceID_) && recorder_.AllocateBuffers() && AlsaPlaybackPresent())
        player_.AllocateBuffers();
}

TAudio::~TAudio()
{
    player_.StopPlaying();
    recorder_.StopRecording();
    mixer_.CloseMixer();
    player_.FreeBuffers();
    recorder_.FreeBuffers();
}

void TAudio::SetAudioDeviceID(int Value)
{
    // Values of 10 and above become -1, so 12 gives -1. Negative values are kept as they are.
    if (Value >= 10)
        Value = -1;
    // The device cannot change while the recorder is open.
    if (Value == audioDeviceID_ || recorder_.Opened())
        return;
    audioDeviceID_ = Value;
    recorder_.AllocateBuffers();
    player_.AllocateBuffers();
}

void TAudio::SetOnRecord(TNotifyAudioRecordEvent Handler)
{
    // The same lock deliver holds, so the handler is never swapped mid-call. Setting it from
    // inside the handler would block, since std::mutex is not recursive.
    std::lock_guard<std::mutex> lock(recordLock_);
    onRecord_ = std::move(Handler);
}

bool TAudio::HasOnRecord() const
{
    std::lock_guard<std::mutex> lock(recordLock_);
    return bool(onRecord_);
}

void TAudio::deliver(TRecorder &Sender, uint8_t *LP, uint8_t *RP, std::size_t Size)
{
    // Called on the capture thread. The handler runs while the lock is held.
    std::lock_guard<std::mutex> lock(recordLock_);
    if (onRecord_)
        onRecord_(Sender, LP, RP, Size);
}

QString TAudio::ErrorText() const
{
    std::lock_guard<std::mutex> lock(errorLock_);
    return errorText_;
}

void TAudio::SetErrorText(const QString &Text)
{
    std::lock_guard<std::mutex> lock(errorLock_);
    errorText_ = Text;
}

void TAudio::ReportError(const char *Message, int Error)
{
    // The device's text is cut to 255 characters.
    const QString text = QString::fromStdString(device_->errorText(Error)).left(255);
    QString message = QString::fromLatin1(Message);
    if (!text.isEmpty()) {
        // Messages that end in ": " already carry their separator; the
        // others ("Error adding input buffer") get one space before the text.
        if (!message.endsWith(QLatin1Char(' ')))
            message += QLatin1Char(' ');
        message += text;
    }
    SetErrorText(message);
}
