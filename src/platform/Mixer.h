#pragma once
#include <QString>
#include <QStringList>
#include <functional>

// One mixer device of the sound card, as the tuner component and the sound
// dialogs see it. Destination 0 is the playback destination, destination 1
// the recording destination. In the two volume operations the line number is
// -1 for the destination line itself and n (from 0) for its source n.
//
// Every call happens on the main thread; the control-change handler is also
// called there (the implementation polls the device from the event loop).
class Mixer {
public:
    // (device handle or number, control identifier) of the change reported.
    using ControlChangeHandler = std::function<void(int mixerHandle, int controlId)>;

    virtual ~Mixer() = default;

    // Number of wave-output devices of the system (0: no sound card).
    virtual int waveOutDeviceCount() const = 0;

    // The open device's number, -1 when none is open.
    virtual int mixerID() const = 0;
    // Closes the open device and opens device id (a negative id opens none).
    // Failure is reported by mixerID() not taking the value (it is then -1).
    virtual void setMixerID(int id) = 0;

    // Names of destination dest and then of each of its sources, in order.
    // Empty when no device is open or the destination does not exist.
    virtual QStringList lineNames(int dest) const = 0;

    // Reads one line. Left and right are 0..65535 (right -1 for a line with
    // one channel or a uniform control, left -1 when there is no volume to
    // read); mute is 1 when the line is muted, 0 when not, -1 when unknown.
    // False (all outputs -1, both flags true) when no device is open or the
    // line does not exist.
    virtual bool getLineVolume(int dest, int line, int &left, int &right, int &mute,
                               bool &volumeDisabled, bool &muteDisabled) = 0;
    // Writes one line: left and right levels (right -1: left for both, left
    // -1: volume left as it is) and mute (1 muted, 0 not, -1 left as it is).
    // False when no device is open or the line does not exist.
    virtual bool setLineVolume(int dest, int line, int left, int right, int mute) = 0;

    // Called for every control change of the open device, own writes included.
    void setOnControlChange(ControlChangeHandler handler) { onControlChange_ = std::move(handler); }
    bool hasOnControlChange() const { return bool(onControlChange_); }

protected:
    void notifyControlChange(int mixerHandle, int controlId)
    {
        if (onControlChange_)
            onControlChange_(mixerHandle, controlId);
    }

private:
    ControlChangeHandler onControlChange_;
};

// The name of sound card number device (ALSA "hw:<device>"); empty text when
// there is no such card or it cannot be asked.
QString GetMixerName(int device);
