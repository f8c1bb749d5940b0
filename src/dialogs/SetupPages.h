#pragma once
#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <vector>

#include "dialogs/SetupBlock.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPainter;
class QRadioButton;
class QSlider;
class QSpinBox;
class QTimer;
class QWidget;
class ColorGrid;
class TDisplay;
class TLedSpeedButton;

// The settings dialog's pages "General", "Colors", "Buttons", "Keyboard",
// "Scanner", "Meter" and "File" over the dialog's block. The dialog puts
// the pages into its notebook; a page the edition lacks is nullptr.
//
// Every control carries the object name of the field or handler it stands
// for. Each edit writes its own block field and nothing else. Loading runs
// no handler: the controls are set with their signals held, and the colour
// grids are connected only after they are set. User actions reach the
// handlers through clicks, toggles and list activations; a list whose
// selection is set by code runs nothing.
class tSetupPages : public QObject {
    Q_OBJECT
public:
    tSetupPages(tSetupBlock &Block, const SetupEnv &Env, QWidget *Dialog);
    ~tSetupPages() override;

    QWidget *General = nullptr;
    QWidget *Colors = nullptr;
    QWidget *Buttons = nullptr;
    QWidget *Keyboard = nullptr;
    QWidget *Scanner = nullptr;
    QWidget *Meter = nullptr;  // full edition only
    QWidget *File = nullptr;   // not in the small edition

    // Fills "General", "Colors" (with the scanner colour grids), "Buttons"
    // and "Keyboard" from the block.
    void FillFirst();
    // Fills "File" and "Meter" from the block (after the sound page);
    // without a sound card (Env.HasWaveDevice off) their controls give way
    // to the no-sound-card pictures (ShowNoSoundCard).
    void FillLast();
    // Draws the scanner preview's random stations.
    void DrawPreviewStations();

    // Without a sound card: the "File" groups are disabled, every control
    // of "File" and "Meter" is hidden, and the no-sound-card pictures NoSc4,
    // NoSc5 (on "File") and NoSc6 (on "Meter") are shown in their place.
    // The sound page's loader and FillLast call it (pages the edition lacks
    // are skipped; calling it again changes nothing).
    void ShowNoSoundCard();

    // The dialog's recording estimates (rate on the sound page, time on
    // "File"); "File" runs it when the size limit changes and when it is
    // loaded. Unset: ShowRecordingTime alone.
    std::function<void()> UpdateRecordingEstimates;
    // The "File" part of the estimates: RecTime shows "?" when the byte rate
    // (bits div 8 x channels x rate) or the size limit is 0, else the size
    // limit in seconds of recording, rounded (halves to even).
    void ShowRecordingTime();

    // The size of the scanner preview box.
    static constexpr int kSpectrumWidth = 448;
    static constexpr int kSpectrumHeight = 90;
    QWidget *Spectrum = nullptr;
    QLabel *RecTime = nullptr;  // on "File"; nullptr in the small edition
    QTimer *Timer = nullptr;    // the colour preview's blinking, 1000 ms

    // The drive map used when the dialog is given none: the system offers
    // one place for the temporary recording (TempDirFor), shown under the
    // stored letter (upper case; "C" when the stored value is no letter).
    static std::vector<tTempDrive> DefaultTempDrives(const QString &TempFilesDrive);
    // Free bytes of the volume that holds Folder (or, for a folder not made
    // yet, its nearest existing parent); -1 when not valid or not ready.
    static qint64 FolderFreeBytes(const QString &Folder);
    // The hint of the temporary-files drive: "Free space = " + free bytes
    // div 1048576 with group separators + " MB" (-1 shows 0).
    static QString FreeSpaceHint(qint64 FreeBytes);
    // 20 .. 21 MHz of preview stations: k from 0..840 in 25 kHz steps above
    // FMMin, none twice at the same whole kHz; levels 0..3, stereo on a 0 of
    // a 0..1 draw. Random(n) gives 0..n-1.
    static std::vector<tFoundStation> MakePreviewStations(double FMMin, const std::function<int(int)> &Random);

public slots:
    // ---- General ----
    void oLastStationClick();
    void oMinimizedClick();
    void oShowTODClick();
    void oStartMutedClick();
    void oStartAlarmClick();
    void oStereoOffClick();
    void oCorrectClick();
    void oStartEventClick();
    void oRecorderStartedClick();
    void oSaveQuickClick();
    void oGenHideClick();
    void oShowFBClick();
    void oHideIconsClick();
    void DDEShowStatusClick();
    void DDEWarningClick();
    void oHSM_SClick();
    void oHSM_HClick();
    void oHSM_LClick();
    void oMuteClick();
    void oLeaveClick();
    void oAskClick();
    void CLIgnoreClick();
    void CLPurgeClick();
    void CLWarningClick();
    void DDEMacrosIgnoreClick();
    void DDEMacrosPurgeClick();
    void DDEMacrosWarningClick();
    void DblClkChange();

    // ---- Colors ----
    void oDigitColorChange();
    void oPanelColorChange();
    void oSeg16Click();
    void oBulb5x7Click();
    void oDot5x7Click();
    void oSeg7Click();
    void TextChoose(TLedSpeedButton *Sender);
    void FlagChoose(TLedSpeedButton *Sender);
    void ColorTimerTimer();

    // ---- Buttons ----
    void ButtonChoose(TLedSpeedButton *Sender);

    // ---- Keyboard ----
    void CmdChange(QComboBox *Sender);
    void btDefaultClick();

    // ---- Scanner ----
    void oTextColorChange();
    void oAxisColorChange();
    void oDisplayColorChange();
    void oSignalColorChange();
    // Paints the preview on Canvas, a painter on Spectrum.
    void SpectrumPaint(QPainter &Canvas);

    // ---- Meter ----
    void MTypeChange();
    void MProportionalClick();

    // ---- File ----
    void RecPathArchiveChange();
    void RPPathArchiveChange();
    void btRecPathArchiveClick();
    void btRPPathArchiveClick();
    void RecMaxSizeChange();
    void RecTempDriveChange();
    void DoLoopClick();

private:
    void buildGeneral(QWidget *Dialog);
    void buildColors(QWidget *Dialog);
    void buildButtons(QWidget *Dialog);
    void buildKeyboard(QWidget *Dialog);
    void buildScanner(QWidget *Dialog);
    void buildMeter(QWidget *Dialog);
    void buildFile(QWidget *Dialog);

    void fillGeneral();
    void fillColors();
    void fillButtons();
    void fillKeyboard();
    void fillFile();
    void fillMeter();

    QCheckBox *check(const char *Name) const;
    QRadioButton *radio(const char *Name) const;
    void checkClick(const char *Name, bool tSettings::*Field);
    void applyDigitStyle(int Style);
    void showDigitStyle(int Style);
    void colourDigits();
    void paintTextLabels();
    static void press(const std::array<TLedSpeedButton *, 8> &Row, int Led);
    static void showSamples(const std::array<TLedSpeedButton *, 2> &Samples, int Led);
    void disablePresetRowColours();
    QChar keyOf(const QString &ListName) const;
    void selectKey(QComboBox *List, QChar Key);
    void fillFolderEdit(QLineEdit *Edit, const QString &Folder);
    void showTempDriveSpace();
    void runRecordingEstimates();
    int sx(double a) const;
    int sy(double a) const;

    tSetupBlock &B;
    const SetupEnv &Env;
    QWidget *dialog_;

    // ---- General ----
    QSlider *DblClk = nullptr;
    QLabel *ms = nullptr;

    // ---- Colors ----
    QWidget *Panel = nullptr;
    std::array<TDisplay *, 6> Dig{};
    QLabel *Point = nullptr;
    QLabel *DDEActivity = nullptr;
    QLabel *Tuned = nullptr;
    std::array<QLabel *, 4> FlagImages{};  // icProgOnOff, icAlarmOnOff, icMusicOnOff, icSleepOnOff
    ColorGrid *oDigit = nullptr;
    ColorGrid *oPanel = nullptr;
    std::array<TLedSpeedButton *, 8> tbt{};
    std::array<TLedSpeedButton *, 8> fbt{};

    // ---- Buttons ----
    std::array<TLedSpeedButton *, 8> gbt{};
    std::array<TLedSpeedButton *, 8> abtFM{};
    std::array<TLedSpeedButton *, 8> abtAM{};
    std::array<TLedSpeedButton *, 8> nbt{};
    // "Active" and "Not active" of each row.
    std::array<TLedSpeedButton *, 2> gSamples{};
    std::array<TLedSpeedButton *, 2> fmSamples{};
    std::array<TLedSpeedButton *, 2> amSamples{};
    std::array<TLedSpeedButton *, 2> nSamples{};

    // ---- Keyboard ----
    std::vector<QComboBox *> KeyLists;
    bool keyHandlersAttached_ = true;

    // ---- Scanner ----
    ColorGrid *oAxis = nullptr;
    ColorGrid *oText = nullptr;
    ColorGrid *oDisplay = nullptr;
    ColorGrid *oSignal = nullptr;

    // ---- Meter ----
    QComboBox *MType = nullptr;
    QCheckBox *MProportional = nullptr;
    QLabel *NoSc6 = nullptr;

    // ---- File ----
    QGroupBox *gQuick = nullptr;
    QGroupBox *gPrograms = nullptr;
    QLineEdit *RecPathArchive = nullptr;
    QLineEdit *RPPathArchive = nullptr;
    QSpinBox *RecMaxSize = nullptr;
    QComboBox *RecTempDrive = nullptr;
    QCheckBox *DoLoop = nullptr;
    QLabel *NoSc4 = nullptr;
    QLabel *NoSc5 = nullptr;
    std::vector<tTempDrive> tempDrives_;
};
