#pragma once
#include <QDialog>
#include <QString>
#include <QTime>

#include <functional>
#include <vector>

#include "model/Presets.h"
#include "model/Script.h"
#include "dialogs/ToolDialog.h"
#include "radiocards/CardModels.h"

class MessageBoxes;
class QAction;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QSlider;
class QSpinBox;
class QTimer;
class QToolButton;
class TRadioCard;
class tScriptList;

// What the script editor works on: the main window's card (tested frequencies
// play on it), its preset table, its active script and script file name, and
// its mute state; the services a test replaces.
struct tScriptEditorHost {
    TRadioCard *Card = nullptr;
    const tPresetsP *Presets = nullptr;
    tScript *Active = nullptr;
    QString *ScriptFileName = nullptr;
    // The main window's mute state as it is now (empty: not muted); read at
    // closing, since a sleep timer may mute the radio while the editor is open.
    std::function<bool()> MuteOn;
    // Message boxes (nullptr: the program's own).
    MessageBoxes *Boxes = nullptr;
    // One tone of Hz for Ms milliseconds (empty: the system beep).
    std::function<void(int Hz, int Ms)> Tone;
    // The time of day (empty: the clock's).
    std::function<QTime()> Now;
    // The open and save file dialogs: the chosen file, empty on Cancel
    // (empty functions: the Qt file dialogs).
    std::function<QString(QWidget *Owner)> AskOpenName;
    std::function<QString(QWidget *Owner, const QString &Current)> AskSaveName;
};

// "Kelvano programming -": the script of programming mode, built from a
// palette of actions, each at a time of day; new and moved entries take a
// time between their neighbours and the time fields keep to the gap between
// them, so the list stays in time order. On OK the host's active script is
// replaced by the edited one; at every closing the card takes the host's
// mute state, and the station it played at opening when a frequency test
// left it elsewhere (a station the alarm or a radio program tuned meanwhile
// stays). Help asks for the topic "Scripting" (helpRequested).
class tdProgr : public tToolDialog {
    Q_OBJECT
public:
    explicit tdProgr(const tScriptEditorHost &Host, QWidget *Owner = nullptr);
    ~tdProgr() override;

    // The edited entries, in list order.
    const std::vector<zActionP> &Entries() const { return script_; }
    const QString &FileName() const { return FileName_; }
    bool NoFileName() const { return NoFileName_; }
    int PreviewIndex() const { return PreviewIndex_; }
    int SelectedRow() const;
    void SelectRow(int Row);
    // The palette row of a kind (-1 when not offered).
    int PaletteRow(uint8_t Kind) const;
    void SelectPaletteRow(int Row);

    // The handlers, as the controls and the drag and drop call them.
    void RightClick();                     // "Add"
    void LeftClick();                      // "Delete"
    void InsertFromPalette(int Row);       // palette entry dropped on row Row
    void MoveRow(int From, int Target);    // Target = count: below the last row
    void ScriptClick();
    void SaveClick();
    void ReloadClick();
    void btNewClick();
    void btLoadClick();
    void btSaveClick();
    void iSaveAsClick();
    void btFMClick();
    void btAMClick();
    void btPrFreqClick();
    void btPrBeepClick();
    void PreviewTick();  // the Preview timer
    void TimeHHChange();
    void TimeMMChange();
    void PresetsClick();

    static QString KindName(uint8_t Kind);

protected:
    void done(int Result) override;

private:
    void buildForm();
    void UpdateControls();
    void ShowItem(bool TakeFocus = true);
    void hideKindPanels();
    void SetTimeRange(int Row);
    void ShowTimeRange();
    void SetJumpToFM();
    void SetJumpToAM();
    void StopFrequencyTest();
    void stopPreview();
    void restoreCard();
    zActionP newAction(uint8_t Kind, int Minute) const;
    void placeNew(zActionP Action, int Row);
    void refreshList();
    void refreshRow(int Row);
    void setFileName(const QString &Name);
    bool SaveScript();
    bool presetIsFM(int n) const;
    int comboPreset() const;
    QString caption() const;
    MessageBoxes &boxes() const;
    bool ask(const QString &Text);

    tScriptEditorHost host_;
    std::vector<zActionP> script_;
    std::vector<uint8_t> palette_;
    int RangeBegin_ = 1;
    int RangeEnd_ = 23 * 60 + 59;
    uint8_t DefaultPreset_ = 0;
    QString FileName_;
    bool NoFileName_ = true;
    int PreviewIndex_ = -1;
    int BeepCounter_ = 0;
    double SavedFrequency_ = 0;
    tBand SavedBand_ = bFM;
    bool SavedStereo_ = false;
    bool cardTuned_ = false;  // a frequency test tuned the card away from the saved station
    tBand FreqBand_ = bFM;
    bool clamping_ = false;

public:
    // The form's parts, by their names (tests and screenshots reach them
    // through findChild as well).
    QListWidget *Actions = nullptr;
    tScriptList *Script = nullptr;
    QToolButton *Right = nullptr;
    QToolButton *Left = nullptr;
    QLineEdit *Title = nullptr;
    QToolButton *btNew = nullptr;
    QToolButton *btLoad = nullptr;
    QToolButton *btSave = nullptr;
    QAction *iNew = nullptr;
    QAction *iLoad = nullptr;
    QAction *iSave = nullptr;
    QAction *iSaveAs = nullptr;
    QAction *iAdd = nullptr;
    QAction *iDelete = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QFrame *gVolume = nullptr;
    QSlider *Volume = nullptr;
    QLabel *Perc = nullptr;
    QFrame *gFreq = nullptr;
    QDoubleSpinBox *Freq = nullptr;
    QToolButton *btFM = nullptr;
    QToolButton *btAM = nullptr;
    QCheckBox *FreqStereo = nullptr;
    QToolButton *btPrFreq = nullptr;
    QLabel *Tuned = nullptr;
    QFrame *gPreset = nullptr;
    QComboBox *Presets = nullptr;
    QCheckBox *PresetStereo = nullptr;
    QFrame *gBeep = nullptr;
    QSpinBox *Times = nullptr;
    QSpinBox *BFreq = nullptr;
    QSpinBox *MSecs = nullptr;
    QToolButton *btPrBeep = nullptr;
    QFrame *gCommon = nullptr;
    QSpinBox *TimeHH = nullptr;
    QSpinBox *TimeMM = nullptr;
    QLabel *bTime = nullptr;
    QLabel *eTime = nullptr;
    QPushButton *Save = nullptr;
    QPushButton *Reload = nullptr;
    QTimer *Preview = nullptr;
    QPushButton *btHelp = nullptr;
    QPushButton *btCancel = nullptr;
    QPushButton *btOk = nullptr;
};
