#pragma once
#include <QString>

#include "model/Presets.h"
#include "radiocards/CardModels.h"

class QWidget;
class TRadioCard;

// The small modal dialogs the main window opens for tuning and presets. The
// window asks for them through this interface, so tests can answer them.
class IMainDialogs {
public:
    virtual ~IMainDialogs() = default;

    // The jump-to dialog for the card's band and frequency. True on OK, with
    // the chosen band and frequency (MHz).
    virtual bool JumpTo(QWidget *Owner, const TRadioCard &Card, tBand &Band, double &Frequency) = 0;

    // The station-name prompt. Name and Stereo come in as the prompt starts
    // and go back after OK (Name untrimmed); on AM the stereo box is cleared
    // and disabled. True on OK.
    virtual bool AskName(QWidget *Owner, tBand Band, QString &Name, bool &Stereo) = 0;

    // The property box of one preset; nothing comes back.
    virtual void PresetProperty(QWidget *Owner, const tPreset &Preset) = 0;
};

// The real dialogs, shown modally.
class QtMainDialogs : public IMainDialogs {
public:
    bool JumpTo(QWidget *Owner, const TRadioCard &Card, tBand &Band, double &Frequency) override;
    bool AskName(QWidget *Owner, tBand Band, QString &Name, bool &Stereo) override;
    void PresetProperty(QWidget *Owner, const tPreset &Preset) override;
};
