#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "platform/Mixer.h"

// The mixer of one sound form: every form (the mixer window, each of its
// line strips, the mixer-options dialog, the volume dialog) owns one, so
// their change notifications reach each other through the device. Besides
// the two volume operations of Mixer it tells the devices and destinations
// there are and reaches the bass and treble controls.
class tFormMixer : public ::Mixer {
public:
    enum class Tone { Bass, Treble };

    // Number of mixer devices of the system.
    virtual int deviceCount() const = 0;
    // The product name of mixer device n; empty when there is none.
    virtual QString productName(int n) const = 0;
    // Number of destinations of the open device (0 when none is open).
    virtual int destinationCount() const = 0;
    // Walks every control of every destination and source of the open
    // device and remembers the last bass (treble) control met; false when
    // there is none.
    virtual bool findTone(Tone Kind) = 0;
    // The first channel of the remembered control (0..65535); false when
    // none was found or the read failed.
    virtual bool readTone(Tone Kind, int &Value) = 0;
    // Writes Value as a single-channel value to the remembered control.
    virtual bool writeTone(Tone Kind, int Value) = 0;

    // True when line (-1 the destination, n its source n) has a volume: the
    // mixer reads its left level as something other than -1.
    bool lineHasVolume(int Dest, int Line)
    {
        int left, right, mute;
        bool volumeDisabled, muteDisabled;
        return getLineVolume(Dest, Line, left, right, mute, volumeDisabled, muteDisabled) && left != -1;
    }
};

// A new form mixer with device 0 open (when there is one). The program's
// mixer over the sound card, unless a test installed a maker.
std::unique_ptr<tFormMixer> MakeFormMixer();
void SetFormMixerMaker(std::function<std::unique_ptr<tFormMixer>()> Maker);
