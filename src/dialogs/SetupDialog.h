#pragma once
#include <QDialog>
#include <vector>

#include "dialogs/SetupBlock.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class QToolButton;
class TComCombo;
class tSetupPages;
class tSetupSound;

// The settings dialog "Kelvano settings". It works on a private copy of the
// window's settings (Block), built from a snapshot, and never touches the
// window, the card or the settings file: its creator reads Block after OK.
// The notebook holds the "Radio card" page (the card model and its port,
// with every model's own settings remembered while the user moves through
// the list), then the pages of tSetupPages and tSetupSound.
//
// Handlers run on the user's actions only (clicked/activated); values set
// by the dialog's own code run none, except where a handler is called on
// purpose.
class tdSetup : public QDialog {
    Q_OBJECT
public:
    tdSetup(const tSettings &Snapshot, const SetupEnv &Env, QWidget *Owner = nullptr);
    ~tdSetup() override;

    // Shows the dialog modally on Settings; on OK Settings takes the
    // dialog's block and the result is true. Cancel leaves Settings as it
    // was.
    static bool Execute(QWidget *Owner, tSettings &Settings, const SetupEnv &Env);

    const tSetupBlock &GetBlock() const { return B; }

    // OK is enabled exactly when the model shown can be driven here, the
    // program's own mixer (when chosen) shows a line, and with a sound card
    // the working mask of the chosen destination shows a line.
    void UpdateOkButton();
    // Loads the block's MixerDevice and VolumeLine from Model's entry and
    // rebuilds the volume-line list (the "Sound control" page).
    void FillVolumeLineList(tModel Model);
    // Every model's entry at its defaults.
    void DefaultCardSettings();
    // The block's card fields into the entry of the block's CardModel.
    void SaveCardSetting();
    void EnableStrengthSlider(bool On);
    bool HasFreeSerialPorts() const;

    // The page's controls.
    QTabWidget *sSetup = nullptr;
    QWidget *RadioCardPage = nullptr;
    QListWidget *HwList = nullptr;
    QToolButton *btProperties = nullptr;
    QGroupBox *gSerial = nullptr;
    TComCombo *Port_Serial = nullptr;
    QLabel *Installed_Serial = nullptr;
    // The ISA cards' port groups (gRadiotrack, gAztech, gZoltrix,
    // gGemtek_RadioCard), their buttons built from the catalogue's ports:
    // Buttons[n - 1] chooses port index n.
    struct IsaPortGroup {
        QGroupBox *Group = nullptr;
        QLabel *Installed = nullptr;
        std::vector<QRadioButton *> Buttons;
    };
    std::vector<IsaPortGroup> IsaGroups;
    QGroupBox *gWinNT = nullptr;
    QGroupBox *gNoSerials = nullptr;
    QCheckBox *xCheckIfTuned = nullptr;
    QSpinBox *StTime = nullptr;
    QSlider *SStrenght = nullptr;
    QLabel *LStrenght = nullptr;
    QLabel *LWeak = nullptr;
    QLabel *LStrong = nullptr;
    QCheckBox *xJapFM = nullptr;
    QPushButton *btHelp = nullptr;
    QPushButton *btCancel = nullptr;
    QPushButton *btOk = nullptr;

    tSetupPages *Pages = nullptr;
    tSetupSound *Sound = nullptr;

    static constexpr const char *HelpTopic = "Tuning_the_configuration";

public slots:
    void HwListChange();
    void Port_SerialChange();
    void xCheckIfTunedClick();
    void StTimeChange();
    void SStrenghtChange();
    void xJapFMClick();
    void btOkClick();
    void btHelpClick();
    void btPropertiesClick();

private:
    void buildRadioCardPage();
    void fillCardList();
    void showPortGroup(tModel Model);
    void setPortIndex(int Index);
    void setTuningControls(const tDevCap &Cap);
    tCardSetting &entry() { return B.CardSettings[B.CardModel]; }
    bool eventFilter(QObject *Watched, QEvent *Event) override;

    SetupEnv Env;
    tSetupBlock B;
    QObject *hwViewport_ = nullptr;  // HwList's viewport, watched for presses
    int hwRowAtPress_ = -1;  // HwList's current row when the mouse went down
};
