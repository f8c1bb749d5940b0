#pragma once
#include <QDialog>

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
    const SetupEnv &GetEnv() const { return Env; }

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
    QGroupBox *gRadiotrack = nullptr;
    QRadioButton *Radiotrack_030C = nullptr;
    QRadioButton *Radiotrack_020C = nullptr;
    QGroupBox *gAztech = nullptr;
    QRadioButton *Aztech_0350 = nullptr;
    QRadioButton *Aztech_0358 = nullptr;
    QGroupBox *gZoltrix = nullptr;
    QRadioButton *ZoltrixPort_030C = nullptr;
    QRadioButton *ZoltrixPort_020C = nullptr;
    QRadioButton *ZoltrixPort_0300 = nullptr;
    QRadioButton *ZoltrixPort_0320 = nullptr;
    QRadioButton *ZoltrixPort_0340 = nullptr;
    QRadioButton *ZoltrixPort_0360 = nullptr;
    QGroupBox *gGemtek_RadioCard = nullptr;
    QRadioButton *GemtekRC_034C = nullptr;
    QRadioButton *GemtekRC_020C = nullptr;
    QRadioButton *GemtekRC_024C = nullptr;
    QRadioButton *GemtekRC_030C = nullptr;
    QLabel *Installed_Serial = nullptr;
    QLabel *Installed_Radiotrack = nullptr;
    QLabel *Installed_Aztech = nullptr;
    QLabel *Installed_Zoltrix = nullptr;
    QLabel *Installed_GemtekRC = nullptr;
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
    void PrimaryAddr();
    void AlternateAddr();
    void ZoltrixPort_030CClick();
    void ZoltrixPort_020CClick();
    void ZoltrixPort_0300Click();
    void ZoltrixPort_0320Click();
    void ZoltrixPort_0340Click();
    void ZoltrixPort_0360Click();
    void GemtekRC_034CClick();
    void GemtekRC_020CClick();
    void GemtekRC_024CClick();
    void GemtekRC_030CClick();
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
