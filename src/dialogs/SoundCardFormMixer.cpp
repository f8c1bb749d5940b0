// The form mixer over the sound card's mixer component.
#include "dialogs/FormMixer.h"

#include <vector>

#include "sound/AudioMixer.h"

namespace {

// Passes most calls straight to TAudioMixer and adds the bass and treble lookup, caching the found
// control IDs in bass_ and treble_ for readTone and writeTone.
class tSoundCardFormMixer : public tFormMixer {
public:
    tSoundCardFormMixer()
    {
        // Control changes reported by the mixer reach the form mixer's listeners through
        // notifyControlChange.
        mixer_.setOnControlChange([this](int MixerH, int ID) { notifyControlChange(MixerH, ID); });
    }
    // The callback captures this, so it is cleared before the object goes away.
    ~tSoundCardFormMixer() override { mixer_.setOnControlChange(nullptr); }

    int waveOutDeviceCount() const override { return mixer_.waveOutDeviceCount(); }
    int mixerID() const override { return mixer_.mixerID(); }
    void setMixerID(int id) override
    {
        mixer_.setMixerID(id);
        // Cached control IDs belong to the mixer that was open; after a switch readTone and
        // writeTone fail until findTone runs again.
        bass_ = treble_ = 0;
    }
    QStringList lineNames(int dest) const override { return mixer_.lineNames(dest); }
    bool getLineVolume(int dest, int line, int &left, int &right, int &mute, bool &volumeDisabled,
                       bool &muteDisabled) override
    {
        return mixer_.getLineVolume(dest, line, left, right, mute, volumeDisabled, muteDisabled);
    }
    bool setLineVolume(int dest, int line, int left, int right, int mute) override
    {
        return mixer_.setLineVolume(dest, line, left, right, mute);
    }

    int deviceCount() const override { return mixer_.DeviceCount(); }
    QString productName(int n) const override { return TAudioMixer::ProductName(n); }
    int destinationCount() const override
    {
        // Zero when the mixer has no destination tree.
        return mixer_.Destinations() ? mixer_.Destinations()->GetCount() : 0;
    }

    bool findTone(Tone Kind) override
    {
        const uint32_t type = Kind == Tone::Bass ? kMixerControlBass : kMixerControlTreble;
        uint32_t &found = Kind == Tone::Bass ? bass_ : treble_;
        // Cleared first, so a failed search also drops an ID found earlier.
        found = 0;
        const TMixerDestinations *tree = mixer_.Destinations();
        if (!tree)
            return false;
        // The last control of the kind met in the walk counts.
        auto walk = [&](const TMixerControls &controls) {
            for (int i = 0; i < controls.GetCount(); ++i)
                if (const tMixerControl *c = controls.GetControl(i); c && c->dwControlType == type)
                    found = c->dwControlID;
        };
        // Each destination's own controls are walked before its connections' controls, so a
        // matching control on a connection replaces one on its destination.
        for (int d = 0; d < tree->GetCount(); ++d) {
            const TMixerDestination *dest = tree->GetDestination(d);
            walk(dest->Controls());
            for (int s = 0; s < dest->Connections().GetCount(); ++s)
                walk(dest->Connections().GetConnection(s)->Controls());
        }
        // An ID of 0 stands for "not found" everywhere in this class.
        return found != 0;
    }
    bool readTone(Tone Kind, int &Value) override
    {
        const uint32_t id = Kind == Tone::Bass ? bass_ : treble_;
        std::vector<int32_t> values(1, 0);
        // Fails when the kind has no cached ID, when the read fails, or when it returns no value.
        if (!id || !mixer_.GetControlDetails(id, 1, 0, values) || values.empty())
            return false;
        Value = values[0];
        return true;
    }
    bool writeTone(Tone Kind, int Value) override
    {
        const uint32_t id = Kind == Tone::Bass ? bass_ : treble_;
        // With no cached ID nothing is written and false is returned.
        return id && mixer_.SetControlDetails(id, 1, 0, std::vector<int32_t>{Value});
    }

private:
    TAudioMixer mixer_;
    uint32_t bass_ = 0;
    uint32_t treble_ = 0;
};

}  // namespace

// Each call gives a new mixer with no tone IDs found yet.
std::unique_ptr<tFormMixer> MakeSoundCardFormMixer() { return std::make_unique<tSoundCardFormMixer>(); }
