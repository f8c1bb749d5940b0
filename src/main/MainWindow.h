#pragma once
#include <QColor>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <array>
#include <atomic>
#include <functional>
#include <memory>

#include "main/ExitDialog.h"
#include "main/Presets.h"
#include "radiocards/CardModels.h"

class Clock;
class IDdeItems;
class IMainDialogs;
class MessageBoxes;
class PortIO;
class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QSlider;
class QToolButton;
class TDisplay;
class TLedSpeedButton;
class TRadioCard;
class tSpinButton;

// The command-line words that change how the program starts.
struct StartOptions {
    QStringList params;        // every parameter, the program name excluded
    bool configure = false;    // \CONFIGURE: open the settings at start
    bool noMenuIcons = false;  // \NOMENUICONS: menus without icons
};

// What the main window is built from. Empty members take the program's
// defaults (defaultClock(), messageBoxes(), tdExit::Ask).
struct MainServices {
    PortIO *ports = nullptr;
    Clock *clock = nullptr;
    MessageBoxes *boxes = nullptr;
    QString iniPath;
    StartOptions options;
    std::function<ExitAnswer(QWidget *owner, bool mustMuteOnExit)> askExit;
    // The tuner. nullptr: the window keeps a card of its own on `ports`
    // (or on a port layer without access when that is empty too).
    TRadioCard *card = nullptr;
    // The jump-to, station-name and property dialogs. nullptr: the real ones.
    IMainDialogs *dialogs = nullptr;
    // The DDE item texts. nullptr: a table in memory kept by the window.
    IDdeItems *dde = nullptr;
};

// Which popup menu the tray icon offers.
enum class TrayPopup { Normal, Alt, None };

// The main window. For now it holds the start-up and shutdown frame; the
// front panel, the card and the settings come with later work. The steps of
// the shutdown that belong to parts not built yet are virtual call points
// that do nothing here.
class tdMain : public QMainWindow {
    Q_OBJECT
public:
    explicit tdMain(const MainServices &services, QWidget *parent = nullptr);
    ~tdMain() override;

    const MainServices &services() const { return services_; }
    Clock &clock() const;
    MessageBoxes &boxes() const;

    // State read and written by the start-up and shutdown.
    bool EndingSession = false;   // the session is ending: close without asking
    int ShutDown = 0;             // 0 switch the card off, 1 leave it playing, 2 ask
    bool Busy = false;            // a modal dialog of the main window is open
    bool FormHidden = false;      // hidden in the tray
    bool HideMainForm = false;    // hide while a dialog of the main window is open
    int WindowX = 0;
    int WindowY = 0;
    bool StopScanRequest = false;
    QString QuickWaveName;
    bool SaveQuickRecording = false;
    int RecordingProgram = 0;
    std::atomic<bool> InRecordCallback{false};
    bool RecorderLocked = false;
    QString RecordLineStates;
    tModel CardModel = mRadioTrack;
    bool ResizeHandlerAttached = true;
    bool MenuIconsHidden = false;

    // ---- Services ----
    TRadioCard &RadioCard() const { return *card_; }
    IMainDialogs &Dialogs() const { return *dialogs_; }
    IDdeItems &DdeItems() const { return *dde_; }

    // ---- Tuning and preset state ----
    double FMStep = 0.025;          // MHz, a whole number of the card's FM step units
    double AMStep = 0.001;          // MHz, the same for AM
    bool StereoOn = false;          // forced stereo, passed to every tuning
    bool Scanning = false;          // a scan runs
    uint8_t CurrentPreset = 0;      // 0 = none
    uint8_t PresetRow = 1;          // 1..10, the row shown on the preset buttons
    bool MemArmed = false;          // the next preset click stores
    bool ClrArmed = false;          // the next preset click clears
    bool DirectEntryActive = false; // digits typed on the display
    QString DirectEntryDigits;
    bool JapaneseFM = false;        // the setting (the card keeps its own flag)
    bool ShowPresetFB = true;       // frequency and band in the preset menu captions
    tPresetsP PresetTable;
    // Colours (16-colour indexes and LED indexes, as in the settings file).
    uint8_t Foreground = 10;
    uint8_t ColorText = 0;
    uint8_t ColorGenericButton = 6;
    uint8_t ColorFavAssButtonFM = 2;
    uint8_t ColorFavAssButtonAM = 7;
    uint8_t ColorFavNotAssButton = 0;
    // The window width right after construction; the scale labels are
    // placed for it.
    int DesignWidth = 697;

    // Tray icon: its hint and the popup it offers.
    QString TrayHint;
    TrayPopup TrayPopupMenu = TrayPopup::Normal;
    virtual void SetTrayHint(const QString &Hint) { TrayHint = Hint; }
    virtual void SetTrayPopup(TrayPopup Popup) { TrayPopupMenu = Popup; }

    // ---- Tuning path ----
    // Tunes the card and refreshes the panel; the status of the last signal
    // reading (0 when none was made). Frequency <= 0: switch to Band on the
    // card's last frequency of that band.
    int TuneTo(tBand Band, bool SkipPresetMatch, double Frequency);
    void RefreshPresetMatch();
    void ApplyBandScale(tBand Band);
    void UpdateTuningSliders();
    void UpdateBandButtons();
    void UpdateStepMenus();
    void UpdateRangeControls();
    void ShowFrequencyDigits();
    void CancelDirectEntry();
    // Reads the card's signal and shows it on the Tuned label.
    int ShowTunedState();
    static bool InFMRange(double f) { return f >= 87.0 && f <= 108.0; }
    static bool InJapaneseFMRange(double f) { return f >= 76.0 && f <= 91.0; }

    // Panel handlers.
    void sFrequencyChange(int Value);
    void EndSliding();
    void sStepChange(int Value);
    void Actions_StepDec();   // the step grows ("Step +")
    void Actions_StepInc();   // the step shrinks ("Step -")
    void Actions_TunePrev();
    void Actions_TuneNext();
    void btFMClick();
    void btAMClick();
    void Actions_Jump();
    void Actions_Stereo();
    void UpdateStereoDisplay();
    void UpdateMemDisplay();
    void UpdateClrDisplay();

    // ---- Presets ----
    // Makes preset n current and, with Tune, tunes it. n outside 1..100
    // only publishes "?" on the Preset item.
    void SelectPreset(int n, bool Tune);
    // Stores the tuned station as preset n; an empty Name asks for the name
    // and the stereo flag.
    void StorePreset(int n, const QString &Name, bool Stereo);
    void RenamePreset(int n);
    void ClearPreset(int n);
    void ClearAllPresets();
    bool IsStationStored() const;
    void SetCurrentPreset(int n);
    void ShowPresetRow(int r);
    QColor PresetLedColor(int n) const;
    QColor PresetDimColor(int n) const;
    void RebuildPresetMenus();
    void AddPresetMenuItems(int n);
    void EnablePresetMenuItems();
    void RefreshPresetMenuCaptions();

    // Preset handlers. Column is the button number 1..10.
    void btRadioClick(int Column);
    void btNextPrevTopClick();
    void btNextPrevBottomClick();
    void FavMenu(QAction *Item);
    // The preset-button popup opened on button Column.
    void btMenuPopup(int Column);
    void Popup_Memory();
    void Popup_Rename();
    void Popup_Clear();
    void ShowProperty();
    void Stations_ClearAll();
    void Stations_Memory();
    void btClrClick();
    void Stations_Rename();
    void Stations_Clear();

    // ---- DDE publishers ----
    void PublishFrequency(double Frequency, tBand Band);
    void PublishFrequency(double Frequency);  // in the card's band
    void PublishBand(tBand Band);
    void PublishStereo(bool On);
    void PublishPreset(int Preset);
    void BuildPresetsListItem();

    // ---- Panel parts (object names as the form's components) ----
    TDisplay *Dig(int i) const { return digits_[i - 1]; }  // 1..6
    QLabel *Point = nullptr;
    QLabel *Tuned = nullptr;
    QLabel *Station = nullptr;
    QLabel *StationNum = nullptr;
    QLabel *AM_FM = nullptr;
    QLabel *HZ = nullptr;
    QLabel *Step = nullptr;
    QLabel *LScan = nullptr;
    QLabel *FreqLabel(int i) const { return scale_[i - 1]; }  // Freq01..Freq12
    QSlider *sFrequency = nullptr;
    QSlider *sStep = nullptr;
    tSpinButton *btSpinStep = nullptr;
    QToolButton *btTunePrev = nullptr;
    QToolButton *btTuneNext = nullptr;
    QToolButton *btScanPrev = nullptr;
    QToolButton *btScanNext = nullptr;
    QToolButton *btFM = nullptr;
    QToolButton *btAM = nullptr;
    QToolButton *btJump = nullptr;
    TLedSpeedButton *btRadio(int Column) const { return radio_[Column - 1]; }  // 1..10
    QGroupBox *gpPresets = nullptr;
    tSpinButton *btNextPrev = nullptr;
    TLedSpeedButton *btMem = nullptr;
    TLedSpeedButton *btClr = nullptr;
    TLedSpeedButton *btStr = nullptr;
    QMenu *btMenu = nullptr;
    QMenu *msPresets = nullptr;
    QMenu *tmPresets = nullptr;
    QMenu *Presets = nullptr;
    QMenu *TrayMenu = nullptr;
    QMenu *TrayMenuAlt = nullptr;
    // The button column the preset popup was opened on (1..10).
    int PopupColumn = 1;

    // Menu File > Exit, the power button and the exit key.
    void File_Exit();
    // The close request; CanClose arrives true.
    void FormCloseQuery(bool &CanClose);
    // Stops recording and the radio-program handler.
    void CloseSequence();
    // Restores the recording lines, writes the settings and ends the program.
    void SaveAndQuit();
    // True once SaveAndQuit ran.
    bool quitting() const { return quitting_; }
    // True while the close request runs (it may be waiting in the exit dialog).
    bool inCloseQuery() const { return inCloseQuery_; }

    void HideMenuIcons();
    void ShowMenuIcons();
    void HideMainWindow();
    void ShowMainWindow();

    // A failure inside an event or timer handler once the program runs:
    // the system beep, nothing else.
    void AppException();

    // Whether the configured card stops when the program ends, so that
    // leaving it playing cannot be offered.
    bool cardMustMuteOnExit() const;

protected:
    void closeEvent(QCloseEvent *e) override;

    // Steps of the shutdown owned by parts of the program that come later.
    virtual void StopRecordingTimers() {}       // radio-program and recorder retry timers
    virtual void DetachMixerChangeHandler() {}  // the card's mixer notifications
    virtual void StopRecorderWhenIdle() {}      // waits for InRecordCallback, then stops
    virtual void DetachRecordHandler() {}       // the recorder's buffer handler
    virtual void FinishQuickRecording() {}      // offers to keep it (SaveQuickRecording)
    virtual void DeleteQuickRecording() {}      // the temporary recording file
    virtual void FinishProgramRecording() {}    // the radio-program wave file
    virtual void CloseCard() {}
    virtual void RestoreRecordingLines() {}
    virtual void SaveSettings() {}
    virtual void SetTrayMenuAttached(bool /*attached*/) {}
    // Ends the application's event loop (QCoreApplication::exit(0)).
    virtual void TerminateApplication();

private:
    void endSessionClose();

    // Construction of the panel and the menus.
    void buildPanel();
    void buildMenus();
    QAction *action(const char *name) const;
    // Band buttons down as Band says, without their handlers.
    void setBandButtons(tBand Band);
    // The frequency slider on the card's frequency, with its hint.
    void showSliderFrequency();
    void setMemoryItemsEnabled();
    // The step unit and limits of a band on this card.
    double stepUnit(tBand Band) const;
    double bandMin(tBand Band) const;
    double bandMax(tBand Band) const;
    bool cardHasBand(tBand Band) const;
    // The preset can be tuned as it is: its band on the card and its
    // frequency inside that band.
    bool presetTunable(const tPreset &p) const;
    void tunePreset(int n, bool Tune);
    void releasePreviousPreset(int n);
    void setTunedLabel(int Status);
    void uncheckPresetMenus();
    void checkPresetItems(int n);
    // The index of preset n's items in the three menus, -1 when it has none.
    int presetItemIndex(int n) const;
    void insertPresetItems(int n, int Index);
    void removePresetItemsAt(int Index);
    void clearPresetMenus();
    void setPresetItemsCaption(int n, const QString &Caption);
    void setButtonHint(int Column, const QString &Text, bool Show);
    void setLed(TLedSpeedButton *b, const QColor &c);
    int popupPreset() const;

    std::unique_ptr<PortIO> ownPorts_;
    std::unique_ptr<TRadioCard> ownCard_;
    std::unique_ptr<IMainDialogs> ownDialogs_;
    std::unique_ptr<IDdeItems> ownDde_;
    TRadioCard *card_ = nullptr;
    IMainDialogs *dialogs_ = nullptr;
    IDdeItems *dde_ = nullptr;
    std::array<TDisplay *, 6> digits_{};
    std::array<QLabel *, 12> scale_{};
    std::array<TLedSpeedButton *, 10> radio_{};

    MainServices services_;
    bool quitting_ = false;
    bool inCloseQuery_ = false;
};

// The one main window while it exists, else nullptr.
tdMain *dMain();
