#pragma once
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/Mixer.h"
#include "platform/SerialPort.h"
#include "radiocards/CardDriver.h"
#include "radiocards/CardModels.h"

class Clock;
class PortIO;

// The tuner component's exceptions; each carries an empty message.
// Model or port written while the card is open.
class eCantSetup : public std::runtime_error {
public:
    eCantSetup() : std::runtime_error(std::string()) {}
};
// A port index outside 0..PortCount.
class ePortNotFound : public std::runtime_error {
public:
    ePortNotFound() : std::runtime_error(std::string()) {}
};
// The COM port of a serial radio is still closed after the open attempt.
class ePortNotOpened : public std::runtime_error {
public:
    ePortNotOpened() : std::runtime_error(std::string()) {}
};

class TRadioCard;
// Mixer line of the volume changed: the volume read back (0..256) and whether
// the line is muted.
using tMixerChange = std::function<void(TRadioCard *Sender, int Volume, bool Mute)>;

// The radio card: one interface over the ten card models. Each operation
// checks the component's state and then runs the sequence of the current
// model (a CardDriver built for it). The volume lives either on the card's
// own control (VolumeLine -1), nowhere (-2), or on a line of the sound card's
// mixer (0 = playback destination, n = its source n - 1).
//
// Each public operation that may drive the card is one PortIO::Operation, so
// a port trace shows its accesses as soon as it returns.
//
// Runs on the main thread; the card sequences block for their delays.
class TRadioCard {
public:
    // Builds the driver of a model; the default uses the port sequences for
    // the ISA cards and the serial sequences for the serial radios.
    using DriverFactory =
        std::function<std::unique_ptr<CardDriver>(tModel, PortIO &, SerialPort &, Clock &)>;

    // ports: the I/O port layer of the ISA cards. comm: the serial port of the
    // serial radios, owned by the card (opened only for them). clock: delays.
    // mixer: owned; kept only when it reports at least one wave-output device
    // (without one the card has no mixer and SoundCard is -1).
    TRadioCard(PortIO &ports, std::unique_ptr<SerialPort> comm, Clock &clock,
               std::unique_ptr<::Mixer> mixer = nullptr);
    ~TRadioCard();
    TRadioCard(const TRadioCard &) = delete;
    TRadioCard &operator=(const TRadioCard &) = delete;

    // ---- Published properties (read, and written through their writers) ----
    int SoundCard() const { return soundCard_; }
    void SetSoundCard(int Value);
    tModel Model() const { return s_.Model; }
    void SetModel(tModel Value);
    bool MuteOnExit() const { return muteOnExit_; }
    void SetMuteOnExit(bool Value);
    int Port() const { return port_; }
    void SetPort(int Value);
    double Frequency() const { return s_.Frequency; }
    void SetFrequency(double Value);
    tBand Band() const { return s_.Band; }
    void SetBand(tBand Value);
    int Volume() const { return s_.Volume; }
    void SetVolume(int Value);
    int VolumeLine() const { return volumeLine_; }
    void SetVolumeLine(int Value);
    bool JapaneseFM() const { return s_.JapaneseFM; }
    void SetJapaneseFM(bool Value);
    bool Stereo() const { return s_.Stereo; }
    void SetStereo(bool Value);
    bool MutedStartup() const { return mutedStartup_; }
    void SetMutedStartup(bool Value);
    uint8_t SignalStrenght() const { return signalStrenght_; }
    void SetSignalStrenght(int Value);
    const tMixerChange &OnMixerChange() const { return onMixerChange_; }
    void SetOnMixerChange(tMixerChange Handler) { onMixerChange_ = std::move(Handler); }

    // ---- Public fields, read by the main window and the dialogs ----
    double LastFM() const { return lastFM_; }
    double LastAM() const { return lastAM_; }
    ::Mixer *Mixer() const { return mixer_.get(); }
    SerialPort *Comm() const { return comm_.get(); }
    bool HasWaveDevice() const { return hasWaveDevice_; }
    bool Active() const { return active_; }
    bool HasMuteOrVolume() const { return hasMuteOrVolume_; }
    bool Muted() const { return s_.Muted; }
    bool OpenMuted() const { return s_.OpenMuted; }
    int VolumeStep() const { return s_.VolumeStep; }  // current step
    int VolumeMax() const { return s_.VolumeMax; }
    const QStringList &LineNames() const { return lineNames_; }
    // Copies of the current model's record.
    const QString &Name() const { return rec_.Name; }
    const QString &Maker() const { return rec_.Maker; }
    const QString &Web() const { return rec_.Web; }
    bool HasSignalThreshold() const { return rec_.HasSignalThreshold; }
    bool ReportsStereo() const { return rec_.ReportsStereo; }
    bool HasAM() const { return rec_.HasAM; }
    bool HasFM() const { return rec_.HasFM; }
    bool HasJapaneseFM() const { return rec_.HasJapaneseFM; }
    double AMStep() const { return rec_.AMStep; }
    double FMStep() const { return rec_.FMStep; }
    bool HasVolume() const { return rec_.HasVolume; }
    bool HasMute() const { return rec_.HasMute; }
    bool MustMuteOnExit() const { return rec_.MustMuteOnExit; }
    bool StereoSwitchable() const { return rec_.StereoSwitchable; }
    bool OpenDelay() const { return rec_.OpenDelay; }
    bool SeeksByItself() const { return rec_.SeeksByItself; }
    uint8_t PortKind() const { return rec_.PortKind; }
    int32_t PortCount() const { return rec_.PortCount; }
    int16_t DefaultPort() const { return rec_.DefaultPort; }
    int16_t PortAddress() const { return rec_.PortAddress; }  // the port in use
    const std::array<int16_t, 9> &Ports() const { return rec_.Ports; }

    // ---- Operations ----
    void Open();
    void Close();
    void Mute();
    void Unmute();
    void Tune(bool Stereo, tBand Band, double Freq);
    // 0 not tuned, 1 tuned, 2 tuned in stereo, 3 tuned in mono.
    uint8_t GetSignal();
    void VolumeUp();
    void VolumeDown();
    void ChangeVolume(int Value);
    void ResetVolume();
    void StoreVolume(int Value);
    void SetLastFM(double f) { lastFM_ = f; }
    void SetLastAM(double f) { lastAM_ = f; }
    QString VolumeLineName(int Line) const;

    // ---- Catalogue and band limits ----
    static int ModelCount() { return kModelCount; }
    // The component's own copy of a model's record (its PortAddress follows
    // the last Port written for that model). An unknown model gives an empty
    // record.
    void GetDevCap(tModel Model, tDevCap &Rec) const;
    tDevCap GetDevCap(tModel Model) const;
    double FMMin() const;
    double FMMax() const;
    double AMMin() const { return kAMMin; }
    double AMMax() const { return kAMMax; }
    double BandMin() const;
    double BandMax() const;

    // ---- RadioTrack II word interface (also used by the scanners' seek) ----
    void RT2SendWord(uint32_t Word);
    void RT2ReadWord(uint32_t &Word);
    bool RT2StereoBit();

    // Handler of the mixer's control changes.
    void MixerControlChange(int mixerHandle, int controlId);

    // Replaces how the model drivers are built (tests) and rebuilds the
    // current one.
    void SetDriverFactory(DriverFactory factory);

private:
    void rebuildDriver();
    void resolvePort();
    bool hasHardwarePort() const { return s_.PortAddress != 0; }
    bool selectMixer(int id);
    void fillLineNames();
    void writeMixerLevel();
    int quantised(int v) const;

    PortIO &ports_;
    Clock &clock_;
    std::unique_ptr<SerialPort> comm_;
    std::unique_ptr<::Mixer> mixer_;
    DriverFactory driverFactory_;
    std::unique_ptr<CardDriver> driver_;

    CardState s_;
    tDevCaps devCaps_;
    tDevCap rec_;  // copies of the current model's record
    double lastFM_ = 87.0;
    double lastAM_ = 0.531;
    int soundCard_ = -1;
    bool hasWaveDevice_ = false;
    bool active_ = false;
    int volumeLine_ = -1;
    bool hasMuteOrVolume_ = false;
    uint8_t signalStrenght_ = 0;
    bool mutedStartup_ = false;
    int port_ = 0;
    bool muteOnExit_ = false;
    QStringList lineNames_;
    bool destroying_ = false;
    tMixerChange onMixerChange_;
};

// True when the card is silent through its volume alone: it has a volume
// with steps and stands at 0. A card with no volume step of its own reads
// volume 0 all the time and is not silent for that.
inline bool SilentAtZero(const TRadioCard &Card) { return Card.Volume() == 0 && Card.VolumeStep() != 0; }
