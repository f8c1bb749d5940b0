/*
 * Implements TRadioCard around one CardState (s_) that it shares with the current model's
 * CardDriver, a copy of that model's catalogue record (rec_), and the component's own catalogue
 * copy (devCaps_). The setup writers (SetModel, SetPort) are refused while the card is open; they
 * resolve s_.PortAddress and rebuild the driver. Each operation first checks active_, the port and
 * the driver, then hands the work to the driver. volumeLine_ routes the volume: -1 to the driver,
 * -2 nowhere, or a mixer line written by writeMixerLevel and read back in MixerControlChange. Open
 * must come before any tuning or volume call has an effect.
 */
#include "radiocards/RadioCard.h"

#include <algorithm>
#include <cmath>

#include "platform/Mixer.h"
#include "platform/PortIO.h"
#include "platform/SerialPort.h"
#include "radiocards/PortDrivers.h"
#include "radiocards/SerialDriver.h"

namespace {

constexpr int kVolumeScale = 256;  // the volume scale 0..256 of every control

// The catalogue row's port kind chooses the driver: a serial radio talks
// over its COM port, every other card through its I/O ports.
std::unique_ptr<CardDriver> makeModelDriver(tModel model, PortIO &ports, SerialPort &comm, Clock &clock)
{
    // Any other port kind goes to makePortDriver, which may return nullptr, so every operation
    // checks driver_ before using it.
    if (DevCapsCatalogue()[model].PortKind == 1)
        return makeSerialDriver(comm, clock);
    return makePortDriver(model, ports);
}

}  // namespace

TRadioCard::TRadioCard(PortIO &ports, std::unique_ptr<SerialPort> comm, Clock &clock,
                       std::unique_ptr<::Mixer> mixer)
    : ports_(ports), clock_(clock), comm_(std::move(comm)), driverFactory_(makeModelDriver),
      devCaps_(DevCapsCatalogue())
{
    // Until the first model is written the record copies are empty and no
    // port is chosen, so nothing reaches the hardware.
    s_.Model = mRadioTrack;
    s_.PortAddress = 0;
    s_.Muted = true;
    s_.OpenMuted = false;
    s_.Volume = 0;
    s_.VolumeStep = 0;
    s_.VolumeMax = 0;
    s_.Stereo = false;
    s_.Frequency = 0;
    s_.Band = bFM;
    s_.JapaneseFM = false;
    // comm_ is never null after this, which rebuildDriver relies on when it dereferences it for
    // the factory.
    if (!comm_)
        comm_ = std::make_unique<TermiosSerialPort>();
    rebuildDriver();

    // The mixer is kept only when it reports at least one wave-output device; otherwise it is
    // destroyed when the constructor returns.
    hasWaveDevice_ = mixer && mixer->waveOutDeviceCount() >= 1;
    volumeLine_ = -1;
    if (!hasWaveDevice_) {
        soundCard_ = -1;
        return;  // the mixer, if any was given, is dropped
    }
    mixer_ = std::move(mixer);
    soundCard_ = 0;
    // Device 0 gets a second attempt; two failures leave soundCard_ at -1, but the mixer is still
    // kept and its callback still registered.
    if (!selectMixer(0) && !selectMixer(0))
        soundCard_ = -1;
    if (soundCard_ >= 0)
        fillLineNames();
    // The lambda captures this; the destructor unregisters it before the mixer is released.
    mixer_->setOnControlChange([this](int handle, int id) { MixerControlChange(handle, id); });
}

TRadioCard::~TRadioCard()
{
    // Set first so that MixerControlChange ignores any notification that arrives during teardown.
    destroying_ = true;
    if (mixer_) {
        mixer_->setOnControlChange(nullptr);
        mixer_.reset();
    }
    // A serial radio is muted and its port closed; an ISA card keeps playing.
    if (active_ && rec_.PortKind == 1) {
        try {
            Close();
        } catch (...) {
            // nothing can be reported any more
        }
    }
    driver_.reset();
    comm_.reset();  // closes a port still open without sending anything
}

void TRadioCard::SetDriverFactory(DriverFactory factory)
{
    driverFactory_ = std::move(factory);
    rebuildDriver();
}

void TRadioCard::rebuildDriver()
{
    // The old driver goes before the new one is built; with no factory, driver_ stays null and the
    // operations skip the hardware.
    driver_.reset();
    if (driverFactory_)
        driver_ = driverFactory_(s_.Model, ports_, *comm_, clock_);
}

void TRadioCard::resolvePort()
{
    const tDevCap &entry = devCaps_[s_.Model];
    int16_t address = 0;
    // Index 0, an index beyond PortCount or the array, and a non-positive address all give
    // PortAddress 0, so nothing reaches the hardware.
    if (port_ >= 1 && port_ <= entry.PortCount && port_ < int(entry.Ports.size()))
        address = entry.Ports[port_];
    s_.PortAddress = address > 0 ? uint16_t(address) : 0;
}

bool TRadioCard::selectMixer(int id)
{
    try {
        mixer_->setMixerID(id);
    } catch (...) {
        return false;
    }
    // An exception or a mixer that reports a different ID both count as a failed selection.
    return mixer_->mixerID() == id;
}

void TRadioCard::fillLineNames()
{
    lineNames_ = mixer_ ? mixer_->lineNames(0) : QStringList();
}

int TRadioCard::quantised(int v) const
{
    const int step = s_.VolumeStep;
    if (step <= 0)
        return v;
    // Rounds v / step to the nearest whole number (halves to even under the default rounding
    // mode), then scales back. Example with step 8: 130 gives 16.25, then 16, then 128; 132 gives
    // 16.5, then 16, then 128.
    return int(std::lrint(std::nearbyint(double(v) / step) * step));
}

// ---- Writers ----

void TRadioCard::SetModel(tModel Value)
{
    if (active_)
        throw eCantSetup();
    // An out-of-range model is ignored without an error.
    if (Value < 0 || Value >= kModelCount)
        return;
    s_.Model = Value;
    // Taken from devCaps_, so PortAddress is the one last written by SetPort for this model.
    rec_ = devCaps_[Value];
    s_.VolumeStep = rec_.VolumeStep;
    hasMuteOrVolume_ = rec_.HasMute || rec_.HasVolume;
    s_.Stereo = rec_.StereoSwitchable;
    signalStrenght_ = 0;
    s_.JapaneseFM = s_.JapaneseFM && rec_.HasJapaneseFM;
    // Finds the index of the record's PortAddress; when none matches, port_ keeps its previous
    // index.
    for (int i = 1; i <= rec_.PortCount && i < int(rec_.Ports.size()); ++i) {
        if (rec_.Ports[i] == rec_.PortAddress) {
            port_ = i;
            break;
        }
    }
    resolvePort();
    rebuildDriver();
}

void TRadioCard::SetPort(int Value)
{
    if (active_)
        throw eCantSetup();
    if (Value < 0 || Value > rec_.PortCount || Value >= int(rec_.Ports.size()))
        throw ePortNotFound();
    port_ = Value;
    rec_.PortAddress = rec_.Ports[Value];
    // Also stored in the catalogue copy, so a later SetModel back to this model and GetDevCap both
    // see the chosen port.
    devCaps_[s_.Model].PortAddress = rec_.PortAddress;
    resolvePort();
}

void TRadioCard::SetSoundCard(int Value)
{
    // Once soundCard_ is negative, no later call selects a device again.
    if (Value == soundCard_ || !mixer_ || soundCard_ < 0)
        return;
    soundCard_ = Value;
    if (Value < 0)
        return;
    // A device that cannot be selected falls back to device 0, then to none.
    if (!selectMixer(Value)) {
        soundCard_ = 0;
        if (!selectMixer(0))
            soundCard_ = -1;
    }
    if (soundCard_ >= 0) {
        fillLineNames();
        volumeLine_ = 0;
    } else {
        volumeLine_ = -1;
    }
}

void TRadioCard::SetVolumeLine(int Value)
{
    // With no wave device and no mute or volume on the card, only -2 is possible.
    if (!hasWaveDevice_ && !hasMuteOrVolume_)
        Value = -2;
    if (Value == -2) {
        s_.VolumeStep = 0;
        s_.VolumeMax = 0;
    } else if (Value == -1) {
        s_.VolumeStep = rec_.VolumeStep;
        s_.VolumeMax = s_.VolumeStep != 0 ? kVolumeScale : 0;
        if (s_.VolumeStep != 0)
            s_.Volume = quantised(s_.Volume);
    } else {
        // A step of 1 leaves the volume unchanged under quantised.
        s_.VolumeStep = 1;
        s_.VolumeMax = kVolumeScale;
        s_.Volume = quantised(s_.Volume);
    }
    volumeLine_ = Value;
}

void TRadioCard::SetBand(tBand Value)
{
    // Retunes to the band's last frequency; a band the model lacks is ignored, and Tune does
    // nothing while the card is closed.
    if (Value == bFM && rec_.HasFM)
        Tune(s_.Stereo, bFM, lastFM_);
    else if (Value == bAM && rec_.HasAM)
        Tune(s_.Stereo, bAM, lastAM_);
}

void TRadioCard::SetFrequency(double Value)
{
    Tune(s_.Stereo, s_.Band, Value);
}

void TRadioCard::SetVolume(int Value)
{
    ChangeVolume(Value);
}

void TRadioCard::SetJapaneseFM(bool Value)
{
    s_.JapaneseFM = Value && rec_.HasJapaneseFM;
}

void TRadioCard::SetStereo(bool Value)
{
    s_.Stereo = Value && rec_.StereoSwitchable;
}

void TRadioCard::SetMutedStartup(bool Value)
{
    mutedStartup_ = Value && rec_.HasMute;
    s_.Muted = mutedStartup_;
    s_.OpenMuted = mutedStartup_;
}

void TRadioCard::SetSignalStrenght(int Value)
{
    // For example, 7 is stored as 3.
    signalStrenght_ = uint8_t(std::clamp(Value, 0, 3));
}

void TRadioCard::SetMuteOnExit(bool Value)
{
    // Models that must mute on exit keep this true whatever is written.
    muteOnExit_ = rec_.MustMuteOnExit || Value;
}

// ---- Operations ----

void TRadioCard::Open()
{
    const PortIO::Operation operation(ports_);
    if (active_)
        return;
    // Set before the open sequence, so a throwing open or ePortNotOpened still leaves the card
    // counted as open.
    active_ = true;  // stays set even when the open sequence fails
    if (!hasHardwarePort() || !driver_)
        return;
    driver_->open(s_);
    if (rec_.PortKind == 1 && !comm_->isOpen())
        throw ePortNotOpened();
}

void TRadioCard::Close()
{
    const PortIO::Operation operation(ports_);
    if (!active_)
        return;
    // Without a port the close sequence does nothing and leaves the mute
    // state as it is; with one it leaves the card muted.
    if (hasHardwarePort() && driver_) {
        try {
            driver_->close(s_);
        } catch (...) {
            s_.Muted = true;
            active_ = false;
            throw;
        }
        s_.Muted = true;
    }
    active_ = false;
}

void TRadioCard::Mute()
{
    const PortIO::Operation operation(ports_);
    if (!active_ || port_ == 0 || !hasHardwarePort() || !driver_)
        return;
    driver_->mute(s_);
}

void TRadioCard::Unmute()
{
    const PortIO::Operation operation(ports_);
    if (!active_ || port_ == 0)
        return;
    if (hasHardwarePort() && driver_)
        driver_->unmute(s_);
    // OpenMuted is cleared even when no hardware port is set.
    s_.OpenMuted = false;
}

void TRadioCard::Tune(bool Stereo, tBand Band, double Freq)
{
    const PortIO::Operation operation(ports_);
    if (!active_)
        return;
    if (Band == bAM) {
        if (!rec_.HasAM)
            return;
    } else if (Band == bFM) {
        if (!rec_.HasFM)
            return;
    } else {
        return;
    }
    double f = Freq;
    // With port index 0 the frequency is stored as given, without snapping to the band's step and
    // limits and without a driver call.
    if (port_ != 0) {
        if (Band == bFM)
            f = SnapFrequency(f, rec_.FMStep, FMMin(), FMMax());
        else
            f = SnapFrequency(f, rec_.AMStep, AMMin(), AMMax());
        if (hasHardwarePort() && driver_)
            driver_->tune(s_, Stereo, Band, f);
    }
    // Frequency and band are recorded even when the driver was not called.
    s_.Frequency = f;
    s_.Band = Band;
    if (Band == bFM)
        lastFM_ = f;
    else
        lastAM_ = f;
}

uint8_t TRadioCard::GetSignal()
{
    const PortIO::Operation operation(ports_);
    if (!active_ || !hasHardwarePort() || !driver_)
        return 0;
    return driver_->signal(s_);
}

void TRadioCard::writeMixerLevel()
{
    if (!mixer_)
        return;
    const int level = s_.Volume == 0 ? 0 : s_.Volume * s_.VolumeMax - 1;
    mixer_->setLineVolume(0, volumeLine_ - 1, level, level, 0);
}

void TRadioCard::VolumeUp()
{
    const PortIO::Operation operation(ports_);
    if (!active_ || volumeLine_ == -2)
        return;
    if (volumeLine_ == -1) {
        if (hasHardwarePort() && driver_)
            driver_->volumeUp(s_);
        return;
    }
    // Steps by one within 0..VolumeMax. Muted tracks whether the volume has reached 0, which only
    // VolumeDown can produce.
    if (s_.Volume < s_.VolumeMax) {
        ++s_.Volume;
        s_.Muted = s_.Volume == 0;
        writeMixerLevel();
    }
}

void TRadioCard::VolumeDown()
{
    const PortIO::Operation operation(ports_);
    if (!active_ || volumeLine_ == -2)
        return;
    if (volumeLine_ == -1) {
        if (hasHardwarePort() && driver_)
            driver_->volumeDown(s_);
        return;
    }
    if (s_.Volume > 0) {
        --s_.Volume;
        s_.Muted = s_.Volume == 0;
        writeMixerLevel();
    }
}

void TRadioCard::ChangeVolume(int Value)
{
    const PortIO::Operation operation(ports_);
    if (!active_ || s_.VolumeMax == 0)
        return;
    // Clamped before the line is checked; for example, 300 becomes 256.
    const int v = std::clamp(Value, 0, s_.VolumeMax);
    if (volumeLine_ == -2)
        return;
    if (volumeLine_ == -1) {
        // On the card's own control this function does not write s_.Volume; the driver receives
        // the clamped value.
        if (hasHardwarePort() && driver_)
            driver_->setVolume(s_, v);
        return;
    }
    s_.Volume = v;
    writeMixerLevel();
}

void TRadioCard::ResetVolume()
{
    const PortIO::Operation operation(ports_);
    if (!active_ || volumeLine_ != -1)
        return;
    // The Zoltrix and Aztech cards are set to volume 0 the ordinary way, so
    // the set-volume rules (a volume control must exist) apply to them too.
    if (s_.Model == mZoltrix || s_.Model == mAztech) {
        ChangeVolume(0);
        return;
    }
    if (hasHardwarePort() && driver_)
        driver_->resetVolume(s_);
}

void TRadioCard::StoreVolume(int Value)
{
    // Only records the value (0..256); nothing reaches the card or the mixer.
    s_.Volume = std::clamp(Value, 0, kVolumeScale);
}

QString TRadioCard::VolumeLineName(int Line) const
{
    if (Line == -2)
        return QStringLiteral("None");
    if (Line == -1)
        return QStringLiteral("Radio card native");
    if (soundCard_ < 0 || Line < 0 || Line >= lineNames_.size())
        return QStringLiteral("None");  // also a stored line the device no longer has
    return lineNames_.at(Line);
}

// ---- Catalogue and band limits ----

void TRadioCard::GetDevCap(tModel Model, tDevCap &Rec) const
{
    Rec = GetDevCap(Model);
}

tDevCap TRadioCard::GetDevCap(tModel Model) const
{
    // A default-constructed record.
    if (Model < 0 || Model >= kModelCount)
        return tDevCap();
    return devCaps_[Model];
}

double TRadioCard::FMMin() const
{
    return s_.JapaneseFM ? kJapaneseFMMin : kFMMin;
}

double TRadioCard::FMMax() const
{
    return s_.JapaneseFM ? kJapaneseFMMax : kFMMax;
}

double TRadioCard::BandMin() const
{
    return s_.Band == bAM ? AMMin() : FMMin();
}

double TRadioCard::BandMax() const
{
    return s_.Band == bAM ? AMMax() : FMMax();
}

// ---- RadioTrack II word interface ----
// Only an ISA card's port is ever driven this way: a serial radio's "port" is
// a COM number, not an I/O address.

void TRadioCard::RT2SendWord(uint32_t Word)
{
    const PortIO::Operation operation(ports_);
    // Only port kind 2 is driven. When skipped, nothing is sent, and RT2ReadWord leaves Word
    // unchanged.
    if (rec_.PortKind != 2 || !hasHardwarePort())
        return;
    ::RT2SendWord(ports_, s_, Word);
}

void TRadioCard::RT2ReadWord(uint32_t &Word)
{
    const PortIO::Operation operation(ports_);
    if (rec_.PortKind != 2 || !hasHardwarePort())
        return;
    ::RT2ReadWord(ports_, s_, Word);
}

bool TRadioCard::RT2StereoBit()
{
    const PortIO::Operation operation(ports_);
    if (rec_.PortKind != 2 || !hasHardwarePort())
        return false;
    return ::RT2StereoBit(ports_, s_);
}

// ---- Mixer notifications ----

void TRadioCard::MixerControlChange(int /*mixerHandle*/, int /*controlId*/)
{
    if (volumeLine_ == -1 || volumeLine_ == -2 || destroying_ || !mixer_)
        return;
    int left = -1, right = -1, mute = -1;
    bool volumeDisabled = true, muteDisabled = true;
    mixer_->getLineVolume(0, volumeLine_ - 1, left, right, mute, volumeDisabled, muteDisabled);
    // A left level still at -1 means the mixer filled in nothing.
    if (left == -1)
        return;  // no volume to read
    // The louder channel is scaled back to 0..256. For example, 65535 / 256 = 255.996 rounds to
    // 256, and 32767 gives 128.
    s_.Volume = int(std::lrint(std::max(left, right) / 256.0));
    if (onMixerChange_ && !destroying_)
        onMixerChange_(this, s_.Volume, mute == 1);  // the line's mute control reads 1 when muted
}
