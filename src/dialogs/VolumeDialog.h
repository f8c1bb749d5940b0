#pragma once
#include <memory>

#include "dialogs/FormMixer.h"
#include "dialogs/ToolDialog.h"

class QLabel;
class QPushButton;
class QSlider;
class QToolButton;
class TRadioCard;

// The small volume dialog: the card's volume ("P") and the recording level
// of the recording line ("R"), and a button to the mixer. The small edition
// has the "P" slider only and no mixer of its own.
class tdVolume : public tToolDialog {
    Q_OBJECT
public:
    // Start: the main window's volume slider value and hint. RecChannel: the
    // recording line (0 the recording destination, n its source n), -1 for
    // none. MixerDevice: the device the card's volume line is on.
    tdVolume(TRadioCard &Card, int Start, const QString &StartHint, int RecChannel, int MixerDevice,
             QWidget *Parent = nullptr);
    ~tdVolume() override;

    void sVolumeChange(int Value);
    void rVolumeChange(int Value);
    void btMixerClick();
    void AudioMixerControlChange();

    // The "P" slider's value (the main window takes it after the dialog).
    int playerValue() const;

signals:
    // The card's volume was set from the "P" slider.
    void playerChanged(int Value);
    // The mixer button: the main window opens its configured mixer.
    void mixerRequested();

private:
    void showRecorderLevel();
    TRadioCard &card_;
    std::unique_ptr<tFormMixer> audioMixer_;
    int recChannel_ = -1;
    QSlider *sVolume = nullptr;
    QSlider *rVolume = nullptr;
    QToolButton *btMixer = nullptr;
    QPushButton *btDone = nullptr;
};
