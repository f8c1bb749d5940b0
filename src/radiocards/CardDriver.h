#pragma once
#include <cstdint>

#include "radiocards/CardModels.h"

// The fields of the tuner component that the per-model sequences read and
// write. TRadioCard owns one and hands it to the driver of the current model.
struct CardState {
    tModel Model = mRA300;
    // Resolved port: an I/O address for ISA cards, a COM number for serial
    // radios; 0 means no port, and every sequence is then a no-op.
    uint16_t PortAddress = 0;
    bool Muted = true;      // M
    bool OpenMuted = false; // OM
    int Volume = 0;         // V
    int VolumeStep = 0;     // S
    int VolumeMax = 0;      // VM
    bool Stereo = false;    // the Stereo property (not a tune call's argument)
    double Frequency = 0;   // last tuned frequency, MHz
    tBand Band = bFM;
    bool JapaneseFM = false;
};

// One model family's sequences. Called by TRadioCard only when its envelope
// allows the operation (active, band supported, port chosen...).
class CardDriver {
public:
    virtual ~CardDriver() = default;
    virtual void open(CardState &s) = 0;
    virtual void close(CardState &s) = 0;
    virtual void mute(CardState &s) = 0;
    virtual void unmute(CardState &s) = 0;
    virtual void volumeUp(CardState &) {}
    virtual void volumeDown(CardState &) {}
    virtual void setVolume(CardState &, int /*v*/) {}
    virtual void resetVolume(CardState &) {}
    // f is already snapped onto the model's grid for the band.
    virtual void tune(CardState &s, bool st, tBand band, double f) = 0;
    virtual uint8_t signal(CardState &s) = 0;
};
