#include "sound/Audio.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <algorithm>
#include <alsa/asoundlib.h>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <poll.h>

#include "platform/AlsaWaveIn.h"

// ---- The buffers and format of one half ----

TAudioSettings::~TAudioSettings() = default;

bool TAudioSettings::AllocateBuffers()
{
    FreeBuffers();
    waveFormat_.reset(new (std::nothrow) tWaveFormat(format_));
    if (!waveFormat_) {
        owner_.SetErrorText(QString::fromLatin1(AudioText::NoMemoryWaveFormat));
        return false;
    }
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
    if (opened_ || Value == 0)
        return;
    noSamples_ = Value;
    AllocateBuffers();
}

void TAudioSettings::SetChannels(TChannels Value)
{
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
    owner_.recorder_.storeNoSamples(Value);
    owner_.player_.storeNoSamples(Value);
}

// ---- Recorder ----

TRecorder::~TRecorder()
{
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
    splitChannels_ = Value && format_.Channels == TChannels::Stereo;
}

bool TRecorder::AddNextBuffer()
{
    // The capture thread hands each buffer back to the ring itself; queuing
    // only moves the count on.
    if (!opened_)
        return false;
    addIndex_ = (addIndex_ + 1) % 4;
    return true;
}

bool TRecorder::OpenDevice()
{
    if (opened_)
        return true;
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
    const int err = owner_.device_->start(*this);
    if (err < 0) {
        owner_.ReportError(AudioText::CannotStart, err);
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

uint8_t *TRecorder::nextBlockBuffer() { return buffers_[std::size_t(doneIndex_.load() % 4)].get(); }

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
    const std::size_t frames = Bytes / 2;
    for (std::size_t k = 0; k < frames; ++k) {
        const uint8_t l = LP[2 * k], r = LP[2 * k + 1];
        LP[k] = l;
        RP[k] = r;
    }
}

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
    pending_ = 0;
    return true;
}

// ---- Mixer reader ----

namespace {

uint16_t scaled(long v, long lo, long hi)
{
    if (hi <= lo)
        return 0;
    const double r = double(v - lo) * 65535.0 / double(hi - lo);
    return uint16_t(std::lround(std::clamp(r, 0.0, 65535.0)));
}

QString elementName(snd_mixer_elem_t *e) { return QString::fromUtf8(snd_mixer_selem_get_name(e)); }

bool isTone(snd_mixer_elem_t *e)
{
    const QString n = elementName(e);
    return n == QLatin1String("Bass") || n == QLatin1String("Treble");
}

}  // namespace

TMixerSettings::~TMixerSettings() { CloseMixer(); }

int TMixerSettings::DeviceCount()
{
    AlsaWaveIn::silenceLibraryErrors();
    int count = 0;
    int card = -1;
    while (snd_card_next(&card) == 0 && card >= 0)
        ++count;
    return count;
}

void TMixerSettings::CloseMixer()
{
    notifiers_.clear();
    if (handle_)
        snd_mixer_close(handle_);
    handle_ = nullptr;
    details_.clear();
    opened_ = false;
}

int TMixerSettings::elementCallback(snd_mixer_elem_t *Element, unsigned int Mask)
{
    if (Mask & SND_CTL_EVENT_MASK_VALUE) {
        auto *self = static_cast<TMixerSettings *>(snd_mixer_elem_get_callback_private(Element));
        if (self)
            self->elementChanged(Element);
    }
    return 0;
}

void TMixerSettings::elementChanged(snd_mixer_elem_t *Element)
{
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
    AlsaWaveIn::silenceLibraryErrors();
    if (n < 0 || n > 31 || snd_card_load(n) != 1)
        return false;
    const QByteArray name = "hw:" + QByteArray::number(n);
    snd_mixer_t *h = nullptr;
    if (snd_mixer_open(&h, 0) < 0)
        return false;
    if (snd_mixer_attach(h, name.constData()) < 0 || snd_mixer_selem_register(h, nullptr, nullptr) < 0 ||
        snd_mixer_load(h) < 0) {
        snd_mixer_close(h);
        return false;
    }
    handle_ = h;

    TMixDetails head;
    char *cardName = nullptr;
    if (snd_card_get_name(n, &cardName) == 0 && cardName) {
        head.Name = QString::fromUtf8(cardName);
        free(cardName);
    }
    details_.push_back(head);

    uint16_t nextId = 0;
    auto record = [&](snd_mixer_elem_t *e, int dest, int source, bool capture) {
        TMixDetails d;
        d.Destination = int16_t(dest);
        d.Source = int16_t(source);
        d.Name = elementName(e);
        d.Element = e;
        d.Flags = 128;
        d.Speakers = dest == 0;
        long lo = 0, hi = 0, l = 0, r = 0;
        const bool hasVolume = capture ? snd_mixer_selem_has_capture_volume(e) : snd_mixer_selem_has_playback_volume(e);
        const bool mono = capture ? snd_mixer_selem_is_capture_mono(e) : snd_mixer_selem_is_playback_mono(e);
        if (hasVolume) {
            d.VolumeID = nextId++;
            if (capture) {
                snd_mixer_selem_get_capture_volume_range(e, &lo, &hi);
                snd_mixer_selem_get_capture_volume(e, SND_MIXER_SCHN_FRONT_LEFT, &l);
                r = l;
                if (!mono)
                    snd_mixer_selem_get_capture_volume(e, SND_MIXER_SCHN_FRONT_RIGHT, &r);
            } else {
                snd_mixer_selem_get_playback_volume_range(e, &lo, &hi);
                snd_mixer_selem_get_playback_volume(e, SND_MIXER_SCHN_FRONT_LEFT, &l);
                r = l;
                if (!mono)
                    snd_mixer_selem_get_playback_volume(e, SND_MIXER_SCHN_FRONT_RIGHT, &r);
            }
            d.Left = scaled(l, lo, hi);
            d.Right = scaled(r, lo, hi);
            d.HasControls = true;
        }
        if (!capture && snd_mixer_selem_has_playback_switch(e)) {
            int on = 1;
            snd_mixer_selem_get_playback_switch(e, SND_MIXER_SCHN_FRONT_LEFT, &on);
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
    std::vector<snd_mixer_elem_t *> elems;
    for (snd_mixer_elem_t *e = snd_mixer_first_elem(h); e; e = snd_mixer_elem_next(e))
        elems.push_back(e);
    snd_mixer_elem_t *master = nullptr;
    for (const char *want : {"Master", "PCM"})
        for (snd_mixer_elem_t *e : elems)
            if (!master && elementName(e) == QLatin1String(want) && snd_mixer_selem_has_playback_volume(e))
                master = e;
    for (snd_mixer_elem_t *e : elems)
        if (!master && snd_mixer_selem_has_playback_volume(e) && !isTone(e))
            master = e;
    if (master) {
        record(master, 0, -1, false);
        int source = 0;
        for (snd_mixer_elem_t *e : elems) {
            if (e == master || isTone(e) || snd_mixer_selem_is_enumerated(e))
                continue;
            if (snd_mixer_selem_has_playback_volume(e) || snd_mixer_selem_has_playback_switch(e))
                record(e, 0, source++, false);
        }
    }
    // The recording destination: the global capture element and the
    // sources that can be switched into it.
    snd_mixer_elem_t *capture = nullptr;
    snd_mixer_elem_t *inputSource = nullptr;
    std::vector<snd_mixer_elem_t *> capSources;
    for (snd_mixer_elem_t *e : elems) {
        if (elementName(e) == QLatin1String("Capture") && snd_mixer_selem_has_capture_volume(e))
            capture = e;
        else if (snd_mixer_selem_is_enum_capture(e) && !inputSource)
            inputSource = e;
        else if (snd_mixer_selem_has_capture_switch(e))
            capSources.push_back(e);
    }
    if (capture || inputSource || !capSources.empty()) {
        if (capture) {
            record(capture, 1, -1, true);
        } else {
            TMixDetails d;
            d.Destination = 1;
            d.Name = QStringLiteral("Capture");
            d.Flags = 128;
            details_.push_back(d);
        }
        if (inputSource) {
            const int items = snd_mixer_selem_get_enum_items(inputSource);
            for (int i = 0; i < items; ++i) {
                char text[128] = {};
                snd_mixer_selem_get_enum_item_name(inputSource, unsigned(i), sizeof text - 1, text);
                TMixDetails d;
                d.Destination = 1;
                d.Source = int16_t(i);
                d.Name = QString::fromUtf8(text);
                d.Element = inputSource;
                d.Flags = 128;
                details_.push_back(d);
            }
        } else {
            int source = 0;
            for (snd_mixer_elem_t *e : capSources)
                record(e, 1, source++, true);
        }
    }

    // Changes of the device raise OnMixerChange from the event loop.
    for (const TMixDetails &d : details_)
        if (d.Element) {
            snd_mixer_elem_set_callback(d.Element, &TMixerSettings::elementCallback);
            snd_mixer_elem_set_callback_private(d.Element, this);
        }
    const int count = snd_mixer_poll_descriptors_count(h);
    if (count > 0 && QCoreApplication::instance()) {
        std::vector<pollfd> fds(std::size_t(count), pollfd{});
        snd_mixer_poll_descriptors(h, fds.data(), unsigned(count));
        for (const pollfd &p : fds) {
            auto notifier = std::make_unique<QSocketNotifier>(p.fd, QSocketNotifier::Read);
            QObject::connect(notifier.get(), &QSocketNotifier::activated, notifier.get(),
                             [this] { if (handle_) snd_mixer_handle_events(handle_); });
            notifiers_.push_back(std::move(notifier));
        }
    }
    opened_ = true;
    return true;
}

bool TMixerSettings::GetMixerInfo(QString &Name, QString &Info) const
{
    Name.clear();
    Info.clear();
    if (!opened_)
        return false;
    const int devices = DeviceCount();
    if (devices == 0) {
        Info = QString::fromLatin1(AudioText::MixerNotPresent);
        return false;
    }
    Name = details_.empty() ? QString() : details_.front().Name;
    Info = QStringLiteral("Mixer devices present: %1. DeviceID %2 has:").arg(devices).arg(owner_.MixerDeviceID());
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
    if (!device_)
        device_ = std::make_unique<AlsaWaveIn>();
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
    if (Value >= 10)
        Value = -1;
    if (Value == audioDeviceID_ || recorder_.Opened())
        return;
    audioDeviceID_ = Value;
    recorder_.AllocateBuffers();
    player_.AllocateBuffers();
}

void TAudio::SetMixerDeviceID(int Value)
{
    if (Value == mixerDeviceID_)
        return;
    mixerDeviceID_ = Value;
    mixer_.OpenMixer(Value);
}

void TAudio::SetOnRecord(TNotifyAudioRecordEvent Handler)
{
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
