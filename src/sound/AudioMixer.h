#pragma once
#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Mixer.h"

class AlsaMixer;

// ---- Control types and flags ----
// The values the sound dialogs and the settings compare against; they are the
// classic multimedia mixer's published numbers, kept so that stored settings
// and callers read the same figures on every platform.
constexpr uint32_t kMixerControlVolume = 0x50030001;     // VOLUME
constexpr uint32_t kMixerControlMute = 0x20010002;       // MUTE
constexpr uint32_t kMixerControlMixer = 0x71010001;      // MIXER: multiple-select source list
constexpr uint32_t kMixerControlMux = 0x70010001;        // MUX: single-select source list
constexpr uint32_t kMixerControlBass = 0x50030002;       // BASS
constexpr uint32_t kMixerControlTreble = 0x50030003;     // TREBLE
constexpr uint32_t kMixerControlPeakMeter = 0x10020001;  // PEAKMETER (never made on ALSA)

constexpr uint32_t kMixerControlFlagUniform = 1;           // one value for all channels
constexpr uint32_t kMixerControlFlagMultiple = 2;          // one value per item
constexpr uint32_t kMixerControlFlagDisabled = 0x80000000; // reported as disabled

// Component types of the lines (informational; the dialogs show names).
constexpr uint32_t kMixerLineDestinationSpeakers = 0x00000004;
constexpr uint32_t kMixerLineDestinationWaveIn = 0x00000007;
constexpr uint32_t kMixerLineSourceUndefined = 0x00001000;

// ---- The device's records ----

// Capabilities of one mixer device.
struct tMixerCaps {
    QString szPname;           // product name (the sound card's name)
    uint32_t cDestinations = 0;
};

// One line of the device: a destination or one of its sources.
struct tMixerLine {
    QString szName;            // the name every dialog shows
    QString szShortName;
    uint32_t dwDestination = 0;  // destination number
    uint32_t dwSource = 0;       // source number within the destination (0 for a destination)
    uint32_t dwLineID = 0;       // our own identifier, unique in the tree
    uint32_t dwComponentType = 0;
    uint32_t cChannels = 1;      // 1 mono, 2 stereo
    uint32_t cConnections = 0;   // sources of a destination, 0 for a source
    uint32_t cControls = 0;
    bool active = true;          // false when the card reports the element inactive
};

// One control of a line. Values are 0..65535 for the level controls
// (VOLUME, BASS, TREBLE) and 0/1 for the Boolean ones (MUTE, MIXER and MUX
// items).
struct tMixerControl {
    uint32_t dwControlID = 0;    // our own identifier, unique in the tree
    uint32_t dwControlType = 0;  // kMixerControl...
    uint32_t fdwControl = 0;     // kMixerControlFlag...
    uint32_t cMultipleItems = 0; // items of a MIXER or MUX list, else 0
    QString szName;
    QString szShortName;
    int32_t lMinimum = 0;
    int32_t lMaximum = 0;        // 65535 for levels, 1 for Booleans
    QStringList itemNames;       // the item names of a MIXER or MUX list
};

// ---- The line tree (a snapshot taken when the device opens) ----

class TMixerControls {
public:
    const tMixerControl *GetControl(int i) const;  // nullptr outside 0..GetCount()-1
    int GetCount() const { return int(list_.size()); }

private:
    friend class TAudioMixer;
    std::vector<tMixerControl> list_;
};

class TMixerConnection {
public:
    const tMixerLine &LineInfo() const { return lineInfo_; }
    const TMixerControls &Controls() const { return controls_; }

private:
    friend class TAudioMixer;
    tMixerLine lineInfo_;
    TMixerControls controls_;
};

class TMixerConnections {
public:
    const TMixerConnection *GetConnection(int i) const;  // nullptr outside the list
    int GetCount() const { return int(list_.size()); }

private:
    friend class TAudioMixer;
    std::vector<std::unique_ptr<TMixerConnection>> list_;
};

class TMixerDestination {
public:
    const tMixerLine &LineInfo() const { return lineInfo_; }
    const TMixerControls &Controls() const { return controls_; }
    const TMixerConnections &Connections() const { return connections_; }

private:
    friend class TAudioMixer;
    tMixerLine lineInfo_;
    TMixerControls controls_;
    TMixerConnections connections_;
};

class TMixerDestinations {
public:
    const TMixerDestination *GetDestination(int i) const;  // nullptr outside the list
    int GetCount() const { return int(list_.size()); }

private:
    friend class TAudioMixer;
    std::vector<std::unique_ptr<TMixerDestination>> list_;
};

// The mixer component: one mixer device of the sound card (one ALSA card),
// its tree of destination lines, their sources and the controls of every
// line, and the device's change notifications as two events.
//
// Mapping of the card onto the model:
// - destination 0 "playback": a line named after the master element
//   ("Master", else "PCM", else the first element with a playback volume);
//   VOLUME = its playback volume, MUTE = its playback switch inverted. Its
//   sources: every other element with a playback volume or switch, in the
//   card's element order, leaving out "Bass", "Treble" and enumerated ones.
//   Bass and treble appear as BASS / TREBLE controls on the destination.
// - destination 1 "recording" (only when the card has a capture side): the
//   global "Capture" element's volume as VOLUME (no MUTE control, so that
//   selecting a recording line never switches capture off). Its sources: the
//   elements with a capture switch, in element order, or the items of an
//   enumerated capture element. The destination holds a MIXER list (the
//   capture switches) or a MUX list (exclusive switches or the enumerated
//   element), item k standing for source k. A source's VOLUME is its capture
//   volume when it has one.
// - values: the card's raw range is scaled to 0..65535 and back, rounded.
//   A level written by this program reads back as that level (through any
//   instance) while the card still holds the raw value it was written as;
//   a card has fewer steps than the levels (32 on many), and a level read
//   back from the raw value alone would land on the step and undo a small
//   change. A value another program (or a driver) sets reads as the card's.
//
// Every instance is used on the main thread only (never from the capture
// thread). Events run from the event loop: the card's notifications come
// through socket notifiers, and every successful write through this instance
// posts a notification to itself (ALSA does not tell a handle of its own
// writes), so every instance sees every change.
class TAudioMixer : public QObject, public Mixer {
    Q_OBJECT
public:
    // (Sender, MixerH: the device number, ID: line or control identifier)
    using TMixerChange = std::function<void(TAudioMixer *Sender, int MixerH, int ID)>;

    // Counts the devices and opens device 0 when there is one.
    explicit TAudioMixer(QObject *parent = nullptr);
    ~TAudioMixer() override;

    // ---- Devices ----
    // Number of mixer devices, counted once at construction.
    int DeviceCount() const { return deviceCount_; }
    // The open device's number, -1 when none is open.
    int MixerID() const { return mixerID_; }
    // Opens device n: nothing with no devices; n above the last device
    // becomes the last; the open device is closed first; n < 0 opens none;
    // a device that cannot be opened leaves MixerID -1.
    void SetMixerID(int n);
    void CloseMixer();
    // The open device's capabilities (empty when none is open).
    const tMixerCaps &MixerCaps() const { return caps_; }
    // The tree of the open device, nullptr while none is open.
    const TMixerDestinations *Destinations() const { return destinations_.get(); }
    // Product name of device n (whether open or not); empty when there is
    // no such device.
    static QString ProductName(int n);
    // Number of mixer devices of the system now.
    static int CountDevices();

    // ---- The two volume operations ----
    // Line: -1 the destination itself, n its source n. Levels 0..65535.
    // False (nothing read or written; outputs -1 and both flags True) when
    // no device is open or the destination or line does not exist. For a
    // recording source Mute is its selection in the destination's MIXER or
    // MUX list (1 selected); writing Mute 0 to a MUX source leaves the
    // selection as it is. A failed write of a control is not reported (the
    // result stays True).
    bool GetLineVolume(int Dest, int Line, int &Left, int &Right, int &Mute,
                       bool &VolumeDisabled, bool &MuteDisabled);
    bool SetLineVolume(int Dest, int Line, int Left, int Right, int Mute);

    // ---- Direct control access (the mixer window's bass and treble) ----
    // Reads / writes channels x items values of control ControlID of the open
    // device (channels 1 or 2; items 0 for a plain control, else the list's
    // item count, channel-major). False for an unknown control, more items
    // than the control has, or a failed card access. A MUX write selects the
    // first item set; with no item set it changes nothing (False): a
    // single-select list always keeps one source selected. Successful
    // writes are reported like the card's own changes (OnControlChange from
    // the event loop).
    bool GetControlDetails(uint32_t ControlID, int Channels, int Items,
                           std::vector<int32_t> &Values);
    bool SetControlDetails(uint32_t ControlID, int Channels, int Items,
                           const std::vector<int32_t> &Values);

    // ---- Events (run from the event loop) ----
    void SetOnLineChange(TMixerChange Handler) { onLineChange_ = std::move(Handler); }
    void SetOnControlChange(TMixerChange Handler) { onControlChange_ = std::move(Handler); }

    // ---- Mixer (the tuner component's view of the same device) ----
    // A wave-output device is taken to exist for every card, and one for a
    // default device that plays and records without a card of its own (a
    // sound server, a device of the user's ALSA configuration); that one
    // has no mixer device.
    int waveOutDeviceCount() const override;
    int mixerID() const override { return mixerID_; }
    void setMixerID(int id) override { SetMixerID(id); }
    QStringList lineNames(int dest) const override;
    bool getLineVolume(int dest, int line, int &left, int &right, int &mute,
                       bool &volumeDisabled, bool &muteDisabled) override
    {
        return GetLineVolume(dest, line, left, right, mute, volumeDisabled, muteDisabled);
    }
    bool setLineVolume(int dest, int line, int left, int right, int mute) override
    {
        return SetLineVolume(dest, line, left, right, mute);
    }

signals:
    // Emitted together with the two events, for Qt-style receivers.
    void lineChanged(int MixerH, int ID);
    void controlChanged(int MixerH, int ID);

private:
    struct Binding;
    struct LevelMemory;
    void buildTree();
    const tMixerLine *findLine(int Dest, int Line, const TMixerControls **controls,
                               const TMixerDestination **dest) const;
    const Binding *binding(uint32_t controlId) const;
    const tMixerControl *findControl(uint32_t ControlID) const;
    const tMixerControl *detailsControl(uint32_t ControlID, int Channels, int Items) const;
    bool readControl(const tMixerControl &c, int channels, int items,
                     std::vector<int32_t> &values);
    bool writeControl(const tMixerControl &c, int channels, int items,
                      const std::vector<int32_t> &values);
    int readLevel(int element, bool playback, int channel, long raw, long min, long max) const;
    void rememberLevel(int element, bool playback, int channel, int level);
    void elementChanged(int element, unsigned mask);
    void postOwnChange(uint32_t controlId);
    void raiseControlChange(int id);
    void raiseLineChange(int id);

    int deviceCount_ = 0;
    int mixerID_ = -1;
    tMixerCaps caps_;
    std::unique_ptr<TMixerDestinations> destinations_;
    std::unique_ptr<AlsaMixer> backend_;
    std::vector<Binding> bindings_;  // by control identifier - 1
    std::vector<uint32_t> elementLine_;  // element -> line identifier (0 none)
    std::vector<uint32_t> elementControl_;  // element -> first control identifier
    // The levels written to the open card, shared by every instance on it.
    std::shared_ptr<LevelMemory> levels_;
    TMixerChange onLineChange_;
    TMixerChange onControlChange_;
    // Guards the queued own-write notifications against a destroyed or
    // reopened instance.
    std::shared_ptr<int> generation_;
};
