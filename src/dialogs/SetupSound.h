#pragma once
#include <QObject>

#include <functional>

#include "dialogs/SetupBlock.h"

class QWidget;

// The settings dialog's page "Sound control": the sound card, the card's
// volume line, the program's own mixer, the recording format and the
// mixer program, over the dialog's block.
class tSetupSound : public QObject {
    Q_OBJECT
public:
    // UpdateOkButton is the dialog's OK rule, run where this page's events
    // call for it.
    tSetupSound(tSetupBlock &Block, const SetupEnv &Env, QWidget *Dialog,
                std::function<void()> UpdateOkButton);
    ~tSetupSound() override;

    QWidget *Page = nullptr;

    // Fills the page and the recording format from the block.
    void Fill();
    // Loads the block's MixerDevice and VolumeLine from Model's entry and
    // rebuilds the volume-line list.
    void FillVolumeLineList(tModel Model);
    // The program's own mixer is the chosen mixer program.
    bool NativeChecked() const;

private:
    tSetupBlock &B;
    const SetupEnv &Env;
    std::function<void()> updateOk_;
};
