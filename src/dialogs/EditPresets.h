#pragma once
#include <QString>
#include <array>
#include <memory>

#include "core/EditedPresets.h"
#include "dialogs/ToolDialog.h"

class FileChooser;
class MessageBoxes;
class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenuBar;
class QPushButton;
class QSlider;
class QTimer;
class QToolButton;
class TDisplay;
class TPresetRowDelegate;
class TRadioCard;
class tSpinButton;

// What the editor is opened with besides the table and the card.
struct tEditPresetsSetup {
    int CurrentPreset = 0;     // the window's current preset, 0 none
    QString PresetsFileName;   // the window's presets file, empty: the internal set
    double FMStep = 0.05;      // the window's tuning steps, MHz
    double AMStep = 0.001;
    int StepMinimum = 1;       // the window's step slider range
    int StepMaximum = 20;
    MessageBoxes *Boxes = nullptr;   // nullptr: messageBoxes()
    FileChooser *Files = nullptr;    // nullptr: fileChooser()
};

// "Edit presets": the 100 presets as a list to edit (names, frequencies,
// bands, stereo flags, order, the current preset) and presets files to open
// and save. It edits a copy; the opener takes Result(), CurrentEntry() and
// FileName back when it closed with OK (Accepted). Opening tidies the
// window's table in place (see EditedPresets). A small tuner panel sets the
// selected entry's frequency; Listen plays it on the card for five seconds.
class tdEditPresets : public tToolDialog {
    Q_OBJECT
public:
    tdEditPresets(tPresetsP &MainTable, TRadioCard &Card, const tEditPresetsSetup &Setup,
                  QWidget *owner = nullptr);
    ~tdEditPresets() override;

    // The edited set.
    const EditedPresets &Model() const { return *model_; }
    tPresetsP Result() const { return model_->Result(); }
    int CurrentEntry() const { return model_->CurrentEntry(); }
    int StoredCount() const { return model_->StoredCount(); }
    QString FileName;
    bool NoFileName = true;
    bool Accepted = false;
    // The card's station at opening, played again after a preview.
    bool SavedStereo = false;
    double SavedFrequency = 0;
    tBand SavedBand = bFM;
    // The editor's own steps (MHz), never handed back.
    double FMStep = 0.05;
    double AMStep = 0.001;
    tBand TunerBand() const { return tunerBand_; }
    int CreatedListWidth = 400;
    // The entry of the selected row (1..100).
    int SelectedEntry() const;

    // Handlers, public so that tests drive them as the controls do.
    void PresetsClick();
    void StationNameChange(const QString &Text);
    void IsStereoClick();
    void FrequencyChange(int Position);
    void btTunePrevClick();
    void btTuneNextClick();
    void btFMClick();
    void btAMClick();
    void btSpinStepBottomClick();
    void btSpinStepTopClick();
    void StepSliderChange(int Position);
    void btListenClick();
    void PreviewTimer();
    void btClearClick();
    void btDeleteClick();
    void btInsertClick();
    void btMoveUpClick();
    void btMoveDownClick();
    void btUndoClick();
    void btNewClick();
    void btReloadClick();
    void btLoadClick();
    void btSaveClick();
    void iSaveAsClick();
    void btOkClick();
    void btCancelClick();
    // Writes the set to FileName; false (after the beep and the box) when
    // it could not be written, or when no entry is stored.
    bool SavePresetsFile();

    // Parts of the dialog (object names as the members').
    QListWidget *Presets() const { return presets_; }
    QLineEdit *StationName() const { return stationName_; }
    QLabel *StoredEntries() const { return storedEntries_; }
    QLabel *ErrMsg() const { return errMsg_; }
    QLabel *AM_FM() const { return amFm_; }
    QLabel *HZ() const { return hz_; }
    QLabel *Step() const { return step_; }
    QLabel *Point() const { return point_; }
    QLabel *FreqLabel(int i) const { return freq_[i - 1]; }  // 1..12
    TDisplay *Dig(int i) const { return dig_[i - 1]; }        // 1..6
    QSlider *Frequency() const { return frequency_; }
    QSlider *StepSlider() const { return stepSlider_; }
    QCheckBox *IsStereo() const { return isStereo_; }
    QToolButton *Button(const char *Name) const;  // btNew, btListen, btFM, ...
    QPushButton *btOk() const { return btOk_; }
    QPushButton *btCancel() const { return btCancel_; }
    QPushButton *btHelp() const { return btHelp_; }
    QAction *MenuItem(const char *Name) const;  // iNew, iLoad, iSave, iSaveAs
    QTimer *Preview() const { return preview_; }
    TPresetRowDelegate *Painter() const { return painter_; }
    // The six digit cells' characters.
    QString Digits() const;

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void ShowEntry(int n);
    // A tuning action of the user: F (below 0: the band's default) snapped
    // into the selected entry, then shown.
    void SetEntryFrequency(tBand Band, double F);
    // The tuner panel shows F on Band; the entry is not touched.
    void ShowFrequency(tBand Band, double F);
    void SetTunerBand(tBand Band);
    void ShowTunerDigits(double F);
    void UpdateTuneButtons(double F);
    void UpdateButtons();
    void CheckDuplicateFrequencies();
    void EntriesChanged();
    void StopListening();
    void ShowStep();
    void SetCaption();
    void SelectRow(int Row);
    bool AskToClose();
    // No entry is stored: beep, say so, true (nothing is saved).
    bool RefuseEmptySet();
    bool Confirm(const QString &Text);
    void Error(const QString &Text);
    void TuneCard(bool Stereo, tBand Band, double F);
    MessageBoxes &boxes() const;
    FileChooser &files() const;
    void build();

    TRadioCard &card_;
    tTunerRange range_;
    tEditPresetsSetup setup_;
    std::unique_ptr<EditedPresets> model_;
    tBand tunerBand_ = bFM;
    bool tunerBandSet_ = false;
    int shownRow_ = -1;
    int clickSerial_ = 0;
    int serialAtPress_ = -1;
    bool inReject_ = false;
    bool closing_ = false;

    QListWidget *presets_ = nullptr;
    TPresetRowDelegate *painter_ = nullptr;
    QLineEdit *stationName_ = nullptr;
    QLabel *storedEntries_ = nullptr;
    QLabel *errMsg_ = nullptr;
    QLabel *amFm_ = nullptr;
    QLabel *hz_ = nullptr;
    QLabel *step_ = nullptr;
    QLabel *point_ = nullptr;
    std::array<QLabel *, 12> freq_{};
    std::array<TDisplay *, 6> dig_{};
    QWidget *scale_ = nullptr;
    QSlider *frequency_ = nullptr;
    QSlider *stepSlider_ = nullptr;
    tSpinButton *btSpinStep_ = nullptr;
    QCheckBox *isStereo_ = nullptr;
    QPushButton *btOk_ = nullptr;
    QPushButton *btCancel_ = nullptr;
    QPushButton *btHelp_ = nullptr;
    QMenuBar *mainMenu_ = nullptr;
    QTimer *preview_ = nullptr;
};
