#pragma once
#include <QStringList>
#include <map>
#include <set>
#include <vector>

#include "platform/Mixer.h"

// A mixer in memory for tests: a few devices, the lines of destination 0 of
// each, levels and mute per line, every write recorded. Writes notify the
// control-change handler like a real device does (own writes included).
class FakeMixer : public Mixer {
public:
    struct Level {
        int left = 0;
        int right = 0;   // -1: one channel
        int mute = 0;    // -1: no mute control
        bool volumeDisabled = false;
        bool muteDisabled = false;
    };
    struct Write {
        int dest, line, left, right, mute;
        bool operator==(const Write &o) const
        {
            return dest == o.dest && line == o.line && left == o.left && right == o.right &&
                   mute == o.mute;
        }
    };

    FakeMixer();
    ~FakeMixer() override;

    // Mixer
    int waveOutDeviceCount() const override { return waveOutDevices; }
    int mixerID() const override { return id_; }
    void setMixerID(int id) override;
    QStringList lineNames(int dest) const override;
    bool getLineVolume(int dest, int line, int &left, int &right, int &mute,
                       bool &volumeDisabled, bool &muteDisabled) override;
    bool setLineVolume(int dest, int line, int left, int right, int mute) override;

    // Reports a control change of the open device (as the device would).
    void fireControlChange(int controlId = 0) { notifyControlChange(id_, controlId); }

    // Set-up
    int waveOutDevices = 1;
    // Line names of destination 0 per device (destination, then sources);
    // the number of entries is the number of devices.
    std::vector<QStringList> devices;
    std::set<int> failingDevices;  // devices that cannot be opened
    bool throwOnSelect = false;    // setMixerID raises instead
    bool notifyOnWrite = true;
    bool notifyOnDestroy = false;
    // Levels of destination 0's lines, by line number (-1 the destination).
    std::map<int, Level> levels;

    // Record
    std::vector<Write> writes;
    std::vector<int> selects;  // every setMixerID argument

private:
    bool lineExists(int dest, int line) const;
    int id_ = -1;
};
