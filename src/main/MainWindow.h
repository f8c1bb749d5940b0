#pragma once
#include <QColor>
#include <QIcon>
#include <QMainWindow>
#include <QByteArray>
#include <QPointer>
#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <QSize>
#include <QDate>
#include <QTime>

#include "core/AlarmClock.h"
#include "radiocards/HardwareSeek.h"
#include "dialogs/ExitDialog.h"
#include "main/StationDialogs.h"
#include "main/WindowPlacement.h"
#include "model/ColorSettings.h"
#include "model/Presets.h"
#include "model/Script.h"
#include "model/RadioPrograms.h"
#include "model/Script.h"
#include "model/Settings.h"
#include "platform/Mixer.h"
#include "radiocards/CardModels.h"
#include "remote/DdeItems.h"
#include "sound/WaveFormat.h"
#include "sound/WaveRecording.h"

class TAudioMixer;
struct SetupEnv;  // dialogs/SetupBlock.h

class Clock;
class IDdeItems;
class IMainDialogs;
class IniFile;
class MessageBoxes;
class PortIO;
class QAction;
class QDialog;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QMenu;
class QFrame;
class QSlider;
class QTimer;
class QToolButton;
class TNetGradient;
class TDisplay;
class TLedSpeedButton;
class TLevelMeter;
class TRadioCard;
class Mixer;
class TAudio;
class TTipOfTheDayDlg;
class tdAbout;
class tSpinButton;
class QDateTime;
class TonePlayer;
class tdAlarm;
class ITrayIcon;   // main/TrayIcon.h
class tdSnooze;
class tdRPManager;
class DdeServerConv;     // remote
class DdeLines;          // platform/DdeServer.h
class tConvDdeItems;     // remote
class tMainRemote;       // remote
class tWarningPrompt;    // remote
class StationDialogScope;  // main/DialogScope.h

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
    // The station tools (organizer, presets editor, scanner, presets list).
    // nullptr: the real ones (QtStationDialogs), owned by the window.
    IStationDialogs *stationDialogs = nullptr;
    // The conversation's items, made by the start-up: the window publishes
    // into them and its remote side serves them. nullptr: the window makes
    // its own.
    tConvDdeItems *items = nullptr;
    // Where the window writes its item texts when a test watches them (it
    // may pass them on to items). nullptr: straight into items.
    IDdeItems *dde = nullptr;
};

// Which popup menu the tray icon offers.
enum class TrayPopup { Normal, Alt, None };

// Whether a modal dialog of the main window is open: read and set as a
// bool. Whoever clears it (a dialog's scope, a handler that asked a
// question, the warning of a remote command), the hook given runs once it
// is clear.
class tBusyFlag {
public:
    explicit tBusyFlag(std::function<void()> OnCleared) : onCleared_(std::move(OnCleared)) {}
    tBusyFlag(const tBusyFlag &) = delete;
    tBusyFlag &operator=(const tBusyFlag &) = delete;

    operator bool() const { return on_; }
    tBusyFlag &operator=(bool On)
    {
        const bool cleared = on_ && !On;
        on_ = On;
        if (cleared && onCleared_)
            onCleared_();
        return *this;
    }

private:
    bool on_ = false;
    std::function<void()> onCleared_;
};

// The main window: the radio's front panel (frequency display, tuning,
// presets, volume and the state buttons), its menus and the tray menus, and
// the program's creation and shutdown. It works on one live settings block
// (Settings), read from the settings file in initialise() and written back
// at exit; the settings dialog edits a copy of it and hands it back. The
// start-up hands in the card, the dialogs and the table of DDE items
// (MainServices); the window's remote side (tMainRemote) serves those items
// and runs the macro commands through the window's handlers.
//
// The member functions live in src/main, split by handler family over the
// MainWindow*.cpp files (MainWindowDde*.cpp: the remote side).
//
// The shutdown steps are virtual call points (tests replace them).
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
    // A modal dialog of the main window is open. When it closes, the items
    // whose pokes it kept from running show the real state again.
    tBusyFlag Busy{[this] { publishKeptItems(); }};
    bool FormHidden = false;      // hidden in the tray
    bool StopScanRequest = false;
    // The recordings the shutdown finishes: the quick recording's temporary
    // file (empty: none) and the radio program being recorded (0: none).
    void SetQuickWaveName(const QString &Name) { QuickWaveName = Name; }
    void SetRecordingProgram(int Program) { RecordingProgram = Program; }
    // False while the close request, the program end or a layout change has
    // the resize handler detached.
    bool GetResizeHandlerAttached() const { return ResizeHandlerAttached; }
    bool GetMenuIconsHidden() const { return MenuIconsHidden; }

private:
    QString QuickWaveName;
    std::atomic<int> RecordingProgram{0};  // written by the record handler too
    std::atomic<bool> InRecordCallback{false};
    // Also read by the record handler on the capture thread.
    std::atomic<bool> RecorderLocked{false};
    QString RecordLineStates;
    bool ResizeHandlerAttached = true;
    bool MenuIconsHidden = false;

public:
    // ---- Services ----
    TRadioCard &RadioCard() const { return *card_; }
    IMainDialogs &Dialogs() const { return *dialogs_; }
    IDdeItems &DdeItems() const { return *dde_; }

    // ---- Tuning and preset state ----
    bool StereoOn = false;          // forced stereo, passed to every tuning
    bool Scanning = false;          // a scan runs
    uint8_t PresetRow = 1;          // 1..10, the row shown on the preset buttons
    tPresetsP PresetTable;
    bool GetMemArmed() const { return MemArmed; }
    bool GetClrArmed() const { return ClrArmed; }
    // The direct frequency entry on the display's digits.
    bool GetDirectEntryActive() const { return DirectEntryActive; }
    void SetDirectEntryActive(bool Active) { DirectEntryActive = Active; }
    const QString &GetDirectEntryDigits() const { return DirectEntryDigits; }
    void SetDirectEntryDigits(const QString &Digits) { DirectEntryDigits = Digits; }
    int GetDesignWidth() const { return DesignWidth; }
    void SetDesignWidth(int Width) { DesignWidth = Width; }

private:
    bool MemArmed = false;          // the next preset click stores
    bool ClrArmed = false;          // the next preset click clears
    bool DirectEntryActive = false; // digits typed on the display
    QString DirectEntryDigits;
    // The window width right after construction; the scale labels are
    // placed for it.
    int DesignWidth = 697;

public:
    // ---- panel ----
    // Colours, flags, capability-driven controls, state indicators, the
    // tuned check and the layouts.
    // Settings and state shown on the panel.
    bool MuteOn = false;
    bool AlarmOn = false;
    bool SleepOn = false;
    bool ProgrammingOn = false;
    int GetSleepMinutes() const { return SleepMinutes; }
    void SetSleepMinutes(int Minutes) { SleepMinutes = Minutes; }
    // What the panel is tried with (see the fields below).
    void SetCapabilityOverride(const std::optional<tDevCap> &Caps) { CapabilityOverride = Caps; }
    void SetLayoutScreenSize(QSize Size) { LayoutScreenSize = Size; }
    void SetTimeOfDay(std::function<QTime()> Now) { TimeOfDay = std::move(Now); }
    void SetSignalStrenghtDialog(std::function<bool(QWidget *Owner, int &Strenght)> Dialog)
    {
        SignalStrenghtDialog = std::move(Dialog);
    }

private:
    int SleepMinutes = 0;
    // The capability record the appliers use; the configured model's one
    // when empty (tests put a made-up record here).
    std::optional<tDevCap> CapabilityOverride;
    // The screen size the layout 0 fit test uses; the primary screen's when
    // invalid.
    QSize LayoutScreenSize;
    // The time of day for the sleep hint; QTime::currentTime() when empty.
    std::function<QTime()> TimeOfDay;
    // The threshold dialog: gives true on OK with the chosen value in
    // Strenght. Empty: the program's own dialog.
    std::function<bool(QWidget *Owner, int &Strenght)> SignalStrenghtDialog;

public:
    // Flags, colours and capabilities.
    bool DrawFlag(const QString &Name, QLabel *Image, const QColor &PanelColour, const QColor &FlagColour);
    void ApplyDisplayColours();
    void ApplyButtonColours();
    void ApplyCardCapabilities();
    void ApplySignalCapability();
    tDevCap CurrentCapabilities() const;

    // How a change of the mute state reaches the card.
    enum class MuteCard {
        Follow,  // the card is muted or unmuted to match
        AsIs,    // the state was read from the card, or volume 0 silences it
    };
    // When the mute light is redrawn.
    enum class MuteLight { Now, ByCaller };
    // The one writer of MuteOn: the state, the Mute item, the card and the
    // mute light, in that order.
    void SetMute(bool On, MuteCard Card = MuteCard::Follow, MuteLight Light = MuteLight::Now);

    // When the Stereo item is written: before the card is set, or once the
    // stereo light shows the change.
    enum class StereoItem { First, Last };
    // The one writer of StereoOn: the state, the Stereo item, the card set
    // and retuned on its station, the stereo light. A card that cannot force
    // stereo keeps playing as it does: only the state (off) and the item
    // follow.
    void SetStereo(bool On, StereoItem Item = StereoItem::First);

    // The one writer of AlarmOn: the state, then its light, flag, menu items
    // and Alarm item. Arming aims the alarm at once at the next occurrence of
    // AlarmHour:AlarmMinute (every road that sets that time arms through
    // here), so a first tick that comes late still catches it up.
    void SetAlarm(bool On);
    // The one writer of SleepOn: the state with the sleep timer (started for
    // Minutes, or stopped), then its light, flag, menu items and Sleep item.
    void SetSleep(bool On, int Minutes = 0);

    // State indicators.
    void UpdateMuteDisplay();
    void UpdateAlarmDisplay();
    void UpdateSleepDisplay();
    void UpdateProgDisplay();
    void UpdateProgrammingDisplay() { UpdateProgDisplay(); }
    // (UpdateStereoDisplay, UpdateMemDisplay, UpdateClrDisplay: with the
    // panel handlers below.)
    void SetSignalThreshold(int v);
    void Options_SetSignalStrenght();
    // The tuned check: arms the Test timer from the settings; its handler.
    void ArmTunedCheck();
    void TestTimer();

    // Layouts.
    void ApplyLayout();
    void ApplyAlwaysOnTop();
    void FormResize();
    void Display_Complete();
    void Display_MinVolBtnPre();
    void Display_MinVol();
    void Display_CompleteWRec();
    void Display_AlwaysOnTop();
    // The next layout (double click on the display, cmChangeStyle) and the
    // previous one (Shift + left press on the display).
    void Display_Cycle();
    void Display_CyclePrevious();
    // Runs the Display handler of layout n (nothing for an unknown n).
    void SelectLayout(int n);
    // The client size of the current layout (the central widget's size).
    QSize LayoutClientSize() const { return layoutClientSize_; }
    // While the menu bar is hidden, a double click on the display panel's
    // frame or within this many pixels inside it brings the menu bar back
    // instead of stepping to the next layout: with the strip of free client
    // area beside the panel, a target a hand can hit in every layout, also
    // in those where the panel fills the window.
    static constexpr int kMenuBackBand = 8;
    // Whether a point of the display panel (its own coordinates, Panel its
    // size) lies in that band.
    static bool InMenuBackBand(const QPoint &At, const QSize &Panel);

private:
    // Parts of the panel.
    QWidget *Panel = nullptr;        // the 300 x 69 display panel
    QLabel *icMusicOn = nullptr;
    QLabel *icAlarmOn = nullptr;
    QLabel *icSleepOn = nullptr;
    QLabel *icProgOn = nullptr;
    QLabel *icScan = nullptr;
    QLabel *DDEActivity = nullptr;
    QLabel *HHMMSS = nullptr;
    TNetGradient *Sep = nullptr;
    QLabel *Cover = nullptr;
    QGroupBox *gpTuner = nullptr;
    QGroupBox *gpVolume = nullptr;
    QGroupBox *gpRecorder = nullptr;
    TLevelMeter *Meter = nullptr;    // the level meter (full edition only)
    QSlider *sVolume = nullptr;
    QSlider *rVolume = nullptr;
    QToolButton *btMixer = nullptr;
    QToolButton *btRecord = nullptr;
    QToolButton *btArchive = nullptr;
    QLabel *VcDisabled = nullptr;
    QLabel *RcDisabled = nullptr;
    TLedSpeedButton *btMute = nullptr;
    TLedSpeedButton *btAlarm = nullptr;
    TLedSpeedButton *btSleep = nullptr;
    TLedSpeedButton *btProg = nullptr;
    TLedSpeedButton *OnOff = nullptr;
    QMenu *msDisplay = nullptr;
    QMenu *tmDisplay = nullptr;
    QTimer *Test = nullptr;          // the tuned check
    // The window and tray icon pictures: playing, and muted.
    QIcon imgMuteOn;
    QIcon imgMuteOff;
    // The tray icon's picture (the tray takes it when it exists).
    QIcon TrayIcon;

public:
    virtual void SetTrayIcon(const QIcon &Icon)
    {
        TrayIcon = Icon;
        syncTray();
    }
    const QIcon &GetTrayIcon() const { return TrayIcon; }
    // The picture of the mute state now (the window's and the tray's).
    QIcon MuteStatePicture();
    const QIcon &GetImgMuteOn() const { return imgMuteOn; }
    const QIcon &GetImgMuteOff() const { return imgMuteOff; }
    // ---- end panel ----

    // ---- create ----
    // Creation from the settings file, the settings dialog's re-application
    // and the settings written back at exit.
    // Every key of the settings file, as the window's live state: the
    // window reads and changes these fields while it runs (its place, the
    // colours, the layout, the current preset, the steps, ...).
    // CollectSettings() adds what the card keeps (volume, band, frequency)
    // before the block is written or handed to the settings dialog.
    tSettings Settings;
    tRadioProgs RadioProgramTable;
    const QString &GetTempDir() const { return TempDir; }
    int GetTrayDoubleClickMs() const { return TrayDoubleClickMs; }
    // The dialogs the settings and the tip of the day are shown with (see
    // the fields below).
    void SetSettingsDialog(std::function<bool(QWidget *Owner, tSettings &Block)> Dialog)
    {
        SettingsDialog = std::move(Dialog);
    }
    void SetTipDialog(std::function<bool(QWidget *Owner, const QString &TipFile)> Dialog)
    {
        TipDialog = std::move(Dialog);
    }

private:
    QString TempDir;               // the temporary recording folder
    int TrayDoubleClickMs = 400;   // the tray icon's double-click time
    // The settings dialog: edits Block (a copy of the window's settings) and
    // gives true on OK. The real dialog (ExecSettingsDialog) unless a test
    // sets another one; set empty, the first run keeps the default card at
    // its default port and Options_Settings does nothing.
    std::function<bool(QWidget *Owner, tSettings &Block)> SettingsDialog =
        [this](QWidget *Owner, tSettings &Block) { return ExecSettingsDialog(Owner, Block); };
    // The tip of the day for the tip file: gives its "show on start" box
    // after it closed. Empty: no tip is shown and TipOfTheDay stays as it is.
    std::function<bool(QWidget *Owner, const QString &TipFile)> TipDialog;

public:
    // Reads Ini (kept open until the program ends) and applies it: the card
    // set up, opened and tuned, the presets and radio programs restored, the
    // panel built in its layout. False when the first-run settings were
    // cancelled: the program then ends and nothing is written.
    bool initialise(IniFile &Ini);
    IniFile *SettingsFile() const { return ini_; }
    // True once initialise() completed; only then is the file written at exit.
    bool Initialised() const { return initialised_; }
    bool FirstRunSetup();
    bool HasConfigureSwitch() const;
    bool HasNoMenuIconsSwitch() const;
    void EnsureTempDir();
    void InitRecorder();
    void InitUserInterface();
    void TuneLastStation();
    void TuneBandStart();
    void InitVolumeSlider();
    void InitRecorderSlider();
    void ShowTipOfTheDay();
    void StartCommandLineMacros();
    void PublishStartTexts();
    void Options_Settings();
    void ApplyDoubleClickTime();
    // The card's volume, band and frequency into Settings (see above).
    void CollectSettings();
    // The tip file beside the program's files.
    QString TipFileName() const;

private:
    // Result of the last write of the settings file (false: the old file was
    // kept).
    bool LastSaveOk = false;

public:
    bool GetLastSaveOk() const { return LastSaveOk; }
    // The process's exit status once the program ended: 1 when the settings
    // of the session could not be saved, else 0.
    int ExitCode() const { return quitting_ && initialised_ && !LastSaveOk ? 1 : 0; }
    // True while the box of a failed write is open at exit.
    bool ReportingSaveFailure() const { return reportingSaveFailure_; }
    // ---- end create ----

    // ---- setup ----
    // The settings dialog on the window's settings (src/main/MainWindowSetup.cpp).
    // What the dialog is told of the window and its card, with the services
    // it uses (help, folder chooser, COM port probe).
    SetupEnv MakeSetupEnv() const;
    // The settings dialog shown modally on Block; true on OK (Block then
    // holds the dialog's settings).
    bool ExecSettingsDialog(QWidget *Owner, tSettings &Block);
    // ---- end setup ----

    // ---- help ----
    // The tip of the day, the About box and help (src/main/MainWindowHelp.cpp).
    // The About box, with the window busy while it is open; nothing while a
    // scan runs.
    void Help_About();
    // The program's help at its first topic.
    void Help_Topics();
    // The session ends while the tip of the day is shown at start: the card
    // is closed (muted, its port released).
    void TODShutdown();
    // The tip of the day for TipFile, its box starting ticked; gives the box
    // as it was left. The tip ends the session on TipOfTheDayDlg().EndSession().
    bool ExecTipOfTheDay(const QString &TipFile);
    TTipOfTheDayDlg &TipOfTheDayDlg();
    // How the About box is shown (tests); empty: modally.
    void SetAboutDialog(std::function<void(tdAbout &Dialog)> Show) { AboutDialog = std::move(Show); }

private:
    std::function<void(tdAbout &)> AboutDialog;
    TTipOfTheDayDlg *TOD = nullptr;

public:
    // ---- end help ----

    // ---- remote ----
    // The DDE conversation "Kelvano" with its items, the macro commands and
    // the command-line runner (src/main/MainWindowDde*.cpp).
    // Sets up the remote side on the conversation's items (the texts
    // published so far stay) and, with OnSessionBus, offers the conversation
    // on the session bus; without a bus or with the name taken the program
    // runs on without it (one kelvano.dde warning). Prompt: the warning
    // dialog's stand-in (tests), nullptr the real dialog.
    void InitDdeServer(bool OnSessionBus = true, tWarningPrompt *Prompt = nullptr);
    // Starts the command-line runner on the program parameters (the program
    // name excluded); \CONFIGURE is left to the start-up.
    void StartCommandLine(const QStringList &Params);
    // nullptr before InitDdeServer.
    DdeServerConv *DdeConversation() const;
    tMainRemote *Remote() const { return remote_.get(); }

    // Poke handlers, one per pokeable item.
    void WriteFrequency();
    void WriteBand();
    void WriteStereo();
    void WritePreset();
    void WriteMute();
    void WriteVolume();
    void WriteHideMenu();
    void WriteHideForm();
    void WritePosXY();
    void WriteLayout();
    void WriteOnTop();
    // The items of the colour and digit-style settings (DspDigitsST ... ScnAxis).
    void WriteColorSetting(tColorSetting Setting);
    void DoScan();
    void DoOff();
    void DoClear();
    void DoMemory();
    void DoAlarm();
    void DoSleep();
    void WriteStrenght();
    void WriteRecorder();
    // The conversation's macro event.
    void KelvanoExecuteMacro(const DdeLines &Lines);
    // One macro command; ErrorText gets its error text (see tMacroInterpreter).
    void ExecuteCommand(const QString &Text, QString &ErrorText);
    // The program end of OFF: replies first, the recordings finished, the
    // settings written once, then the event loop ends.
    void QuitProgram(bool MuteCard);
    void ShowDDEActivity();
    void HideDDEActivity();
    // The "DDE" label on the display panel (nullptr before the panel is built).
    QLabel *DDEActivityLabel() const { return DDEActivity; }
    bool GetQuickRecordingOn() const { return QuickRecordingOn; }

private:
    std::atomic<bool> QuickRecordingOn{false};   // the quick recording runs (btRecord down)

public:
    // ---- mixer ----
    // The window's own mixer component (the recording line): made with the
    // window in the full and middle editions, nullptr in the small one; owned
    // by the window.
    TAudioMixer *AudioMixer = nullptr;
    // ---- end mixer ----

public:
    // ---- sound: the seams between the recorder, the wave files and the meter ----
    // The recorder's format as the [Recording] settings give it (resolution
    // 8 or 16, channels 1 or 2, sample rate); other values keep the default.
    tWaveFormat RecorderFormat() const;
    // The format of a wave file started now: the recorder's while it runs
    // (or waits for its sound card), since a format changed in the settings
    // reaches the recorder only at the next start; the settings' when no
    // recorder runs.
    tWaveFormat WaveFileFormat() const;
    // The record handler: one block of captured sound in Format, split into
    // LP and RP (left, right) when stereo, else all in LP and RP null. Runs on
    // the capture thread, never touches widgets, and never waits on the main
    // thread (MainWindowWave.cpp).
    void AudioRecRecord(const tWaveFormat &Format, const uint8_t *LP, const uint8_t *RP, std::size_t Size);
    // Hands one block to the level meter; called by the record handler on the
    // capture thread (MainWindowMeter.cpp).
    void FeedMeter(const tWaveFormat &Format, const uint8_t *LP, const uint8_t *RP, std::size_t Size);

    // ---- meter ----
    // The level meter's field, its popup menu and its type (MainWindowMeter.cpp).
    // Only the full edition has them: elsewhere these do nothing.
    // The recorder's state as the meter reads it: meant to run (from
    // [Configuration] RecorderStarted at start) and its last start failed.
    void SetRecorderRunning(bool Running) { RecorderRunning = Running; }
    void SetRecorderLocked(bool Locked) { RecorderLocked = Locked; }
    // A full repaint of the field.
    void MeterPaint();
    // A click on the field: the next type of the cycle.
    void MeterClick();
    void zInactiveClick();
    void zBarsContinuousClick();
    void zBarsSegmentedClick();
    void zWaveClick();
    void zPointsClick();
    void zBallsClick();
    void zCirclesClick();
    void SetMeterType(int n);
    void RefreshMeter();
    // The field's popup: none for n < 0 and n = 4, else MeterMenu with the
    // item of type n checked.
    void UpdateMeterMenu(int n);
    // Forgets the last block (start of the recorder).
    void ResetMeterBuffers();
    // The factors the picture is scaled by: the playback volume of the
    // card's volume line with MeterProportional, else 1.0. Main thread only.
    void GetMeterScale(double &Left, double &Right);
    // The popup menu (nullptr in the middle and small editions) and its
    // "Recorder line" submenu, whose items the recording-line handlers make.
    QMenu *GetMeterMenu() const { return MeterMenu; }
    QMenu *GetRecorderLineMenu() const { return zRecorderLine; }

private:
    QMenu *MeterMenu = nullptr;
    QMenu *zRecorderLine = nullptr;
    void buildMeter(QWidget *Root);
    // The mixer whose playback line scales the picture.
    ::Mixer *MeterScaleMixer() const;
    // ---- end meter ----

public:
    // ---- recorder ----
    // The recorder component (full and middle editions; nullptr in the
    // small one). Its blocks go to AudioRecRecord on the capture thread.
    std::unique_ptr<TAudio> AudioRec;
    // The recorder is meant to run ([Configuration] RecorderStarted, taken
    // at start) / its last start failed (the sound card is in use).
    bool GetRecorderRunning() const { return RecorderRunning; }
    bool GetRecorderLocked() const { return RecorderLocked; }
    // The [Recording] format onto the recorder (at start only).
    void ApplyRecorderFormat();
    // The retry timer's handler: starts the recorder again while locked.
    void MMTestTimer();
    QTimer *GetMMTest() const { return MMTest; }

private:
    bool RecorderRunning = false;
    QTimer *MMTest = nullptr;  // 250 ms, runs while the recorder is locked
    void buildRecorder();
    void endRecorder();
    void setRecordingItemsEnabled(bool On);
    // Where the level meter, the wave files and the radio-program handler
    // take part in the recorder's start and retry (MainWindowRecorder.cpp).
    void RecorderStartMeter();          // MeterType 4 becomes 0, the meter menu, ResetMeterBuffers
    void RecorderMeterOff();            // the meter menu switched off
    void RecorderRetryMeter();          // Meter gets MeterMenu back, the meter type re-applied
    void RecorderStartWaveControls();   // the save-recording controls disabled (EnableWaveArchive)
    void RecorderStartRPHandler();      // LaunchEventHandler: the radio-program handler started
    // ---- end recorder ----

public:
    // ---- volume ----
    // The listening volume (slider, mute, steps, reset, the volume dialog),
    // the mixer launcher, and the recording line of the main window's own
    // mixer (MainWindowVolume.cpp).
    void sVolumeChange(int Value);
    void Volume_Up();
    void Volume_Down();
    void Volume_Mute();
    void Volume_0();
    void Volume_Set();
    void Volume_Mixer();
    void RadioCardMixerChange(TRadioCard *Sender, int Volume, bool Mute);
    void rVolumeChange(int Value);
    void AudioMixerControlChange(int MixerH, int ID);
    void UpdateVolumeSlider();
    // Fills the "Recorder line" submenu (zRecorderLine; one of the window's
    // own when no meter menu made one) and takes the lines' states.
    void BuildRecorderLineMenu();
    void BuildRecorderLineMenu(QMenu *Menu);
    void SelectRecorderLine(int n);
    bool RecorderLineOn(int n);
    bool RecorderLineHasVolume(int n);
    void RecorderLineClick(QAction *Item);
    // Starts a mixer program; gives the launch result (see the table of
    // texts in MainWindowVolume.cpp; above 32 is success).
    int OpenMixerProgram(const QString &Path);
    void ShowNativeMixer();
    void RunSystemMixer();
    void RunCustomMixer();
    // The submenu of the recording lines (created on first use).
    QMenu *RecorderLineMenu();
    // The mixer the recording line is read and written through: the
    // window's AudioMixer, or the one a test handed in (nullptr in the small
    // edition).
    ::Mixer *RecordingMixer() const;
    void SetRecordingMixer(std::unique_ptr<::Mixer> Mixer) { testMixer_ = std::move(Mixer); }
    const QString &GetRecordLineStates() const { return RecordLineStates; }
    // Start-up and settings OK: the mixer opened on MixerDevice, the card's
    // mixer changes followed, the submenu built and RecChannel selected.
    void InitRecordingLines();
    void ReapplyRecordingLines();
    // How the volume dialog and the mixer window are shown: modally, or
    // through this function when one is set (tests answer them with it).
    void SetSoundDialogRunner(std::function<void(QDialog *Dialog)> Runner) { soundDialogRunner_ = std::move(Runner); }

private:
    void connectVolumeHandlers();
    void showVolumeHint();
    void showRecorderLevel(int Left, int Right);
    bool recordingLineExists(int n) const;
    void stepVolume(bool Up);
    void afterVolumeChange();
    std::unique_ptr<::Mixer> testMixer_;
    std::function<void(QDialog *Dialog)> soundDialogRunner_;
    QMenu *recorderLineMenu_ = nullptr;
    // ---- end volume ----
public:
    // ---- wave ----
    // The quick recording (a temporary wave file started and stopped by the
    // record button, saved on request) and the radio-program recordings
    // (MainWindowWave.cpp). The record handler writes them on the capture
    // thread; everything else here runs on the main thread.
    // The record button's click: starts or stops the quick recording as the
    // button now stands (nothing unless "Start recording" is enabled). A
    // recording that cannot start leaves the button up and the item "OFF",
    // beeps and shows the folder and the system's reason in an error box.
    void btRecordClick();
    // "Start recording"/"Stop recording": flips the record button and clicks it.
    void Wave_Recording();
    // Act (btRecordClick or Wave_Recording) for a remote command: a quick
    // recording that cannot start shows no box; the reason is returned
    // instead (empty when it started, or when nothing was to start).
    QString RecordForRemote(void (tdMain::*Act)());
    // "Save wave": saves the finished quick recording under a chosen name.
    void Wave_Archive();
    void StartQuickWaveFile();
    void FinishQuickWaveFile();
    void AbortQuickWaveFile();
    void DeleteQuickRecordingFile();
    // The save button and both "Save wave" items enabled or not.
    void EnableWaveArchive(bool On);
    bool RecordButtonDown() const;
    void SetRecordButtonDown(bool Down);
    bool GetQuickRecordingWasOn() const { return QuickRecordingWasOn; }
    const QString &GetQuickWaveName() const { return QuickWaveName; }
    int GetRecordingProgram() const { return RecordingProgram; }
    // The radio-program recording, for the radio-program handler: it sets
    // the file name, then starts radio program Program (1..100) into it
    // (the handler items name its description; RecordingProgram is set only
    // once the file is open). False when the file could not be made: the
    // file is gone and the handler is off (AbortProgramWaveFile). False too,
    // with nothing touched, when a file or link of that name is there.
    void SetProgramWaveName(const QString &Name) { ProgramWaveName = Name; }
    const QString &GetProgramWaveName() const { return ProgramWaveName; }
    bool StartProgramWaveFile(int Program);
    void FinishProgramWaveFile();
    void AbortProgramWaveFile();
    // The radio-program handler switched off by the recording side (a
    // failed write, a full disk, the wave format's size end): both handler
    // items read "Start RP handler" and its timer stops (StopRpTimer).
    void RadioProgramHandlerOff();
    // The save dialog: the chosen file, empty on cancel. Empty: a QFileDialog.
    void SetSaveWaveDialog(std::function<QString(QWidget *Owner, const QString &Proposed)> Dialog)
    {
        SaveWaveDialog = std::move(Dialog);
    }
    // The file operations the recordings use (tests make writes fail or the
    // disk look full). Only while no recording runs.
    void SetWaveFileSystem(const tWaveFileSystem &Fs);

protected:
    // The radio-program handler's timer (RpTimer) stopped; the handler's
    // family fills it in.
    virtual void StopRpTimer();

private:
    void InitWaveRecording();
    // The window's part of a stop the record handler made: the record button
    // up and its click (the file is already finished, so finishing again
    // does nothing).
    void QuickStoppedByHandler();
    // The record button's click without the enabled test. StoppedMeanwhile:
    // the record handler has just stopped the recording itself.
    void ApplyRecordButton(bool StoppedMeanwhile = false);
    void SetRecordCaptions(const QString &Text);
    void SetRecordHint(const QString &Text, bool Show);
    void SetRecordItemsCaption(const char *Item, const QString &Caption);
    // Why the quick recording that the last click was to start did not
    // start; empty when it started or nothing was to start.
    QString QuickStartError;
    // A remote command is starting or stopping the quick recording: its
    // caller, not a box, hears why a start failed.
    bool RecordByRemote = false;
    QString ProgramWaveName;
    bool QuickRecordingWasOn = false;
    tWaveFileSystem WaveFs;
    std::unique_ptr<tWaveRecording> WaveFiles;
    // The meter and the window are both on screen (kept by the GUI thread,
    // read by the record handler).
    std::atomic<bool> MeterShown{false};
    // The quick recording's limits as the handler reads them (copies of the
    // settings, refreshed on the main thread at each start and block).
    std::atomic<int64_t> WaveMaxSize{0};
    std::atomic<bool> WaveLooping{false};
    std::function<QString(QWidget *Owner, const QString &Proposed)> SaveWaveDialog;

public:

public:
    // Publishers of the remaining items (Frequency, Band, Stereo, Preset and
    // PresetsList: with the DDE publishers below).
    void PublishMute(bool On);
    void PublishRecorder(bool On);
    void PublishVolume(int Percent);
    void PublishHideForm(bool Hidden);
    void PublishHideMenu(bool Hidden);
    void PublishPosXY(int Left, int Top);
    void PublishLayout(int Layout);
    void PublishOnTop(bool On);
    void PublishColorSetting(tColorSetting Setting, uint8_t Value);
    // The live value of a colour or digit-style setting.
    uint8_t &ColorSettingValue(tColorSetting Setting);
    void PublishScan(const QString &Direction);
    void PublishAlarm(bool On, int Hour, int Minute, int Preset);
    void PublishSleep(bool On, int Minutes);
    void PublishStrenght(int Threshold);
    // Publishes the state an item mirrors, through its publisher above;
    // nothing for an item that mirrors none (an action's item, a built
    // text).
    void PublishItemState(tDdeItem Item);
    void PublishItemState(const QString &Item);
    // The card volume as a rounded percentage of VolumeMax (0 without one).
    int VolumePercent() const;
    // The read-only texts.
    void BuildHardwareInfo();
    void BuildRadioProgramsItem();
    // ---- end remote ----

private:
    // Tray icon: its hint and the popup it offers.
    QString TrayHint;
    TrayPopup TrayPopupMenu = TrayPopup::Normal;

public:
    const QString &GetTrayHint() const { return TrayHint; }
    TrayPopup GetTrayPopupMenu() const { return TrayPopupMenu; }
    virtual void SetTrayHint(const QString &Hint)
    {
        TrayHint = Hint;
        syncTray();
    }
    virtual void SetTrayPopup(TrayPopup Popup)
    {
        TrayPopupMenu = Popup;
        syncTray();
    }

    // ---- tray and window visibility ----
    // The menu bar hidden and shown, the menu icons, the window hidden to the
    // tray and brought back, the tray icon's clicks, and the window's place
    // (MainWindowTray.cpp, MainWindowMenus.cpp).
    bool MenuHidden() const { return Settings.MenuHidden; }
    void Do_HSM();
    void ApplyMenuVisibility();
    void Do_Hide();
    void Do_Show();
    void AppMinimize();
    void AppRestore();
    void CenterWindow();
    void MoveWindowTo(int X, int Y);
    void CorrectWindowPos();
    void PGTrayIcon951Click();
    void PGTrayIcon951DblClick();
    void amExitClick();
    // A modal window of this window (one it owns, directly or through
    // another) is being shown: it blocks only this window and the windows it
    // owns while the tray offers no more than its short menu.
    void dialogShowing(QWidget &Dialog);
    // Brings back, once the event under way is over, every modal window of
    // this window that stands minimised while this window is hidden.
    void recallMinimisedDialogs();
    // Whether the event loop would show the window when it starts (cleared
    // while the window is in the tray).
    bool GetShowMainForm() const { return ShowMainForm; }
    // The tray icon; the desktop's own unless a test hands in another
    // (before initialise()).
    void SetTray(std::unique_ptr<ITrayIcon> Tray);
    ITrayIcon *Tray() const { return tray_.get(); }
    // The window's outer size and the screen's size the placement works with
    // (the screen's: SetLayoutScreenSize, else the window's screen).
    QSize OuterWindowSize() const;
    QSize WholeScreenSize() const;
    // The frame's top-left corner: where [WinPos] and PosXY say the window
    // is (the place asked for while the desktop has not framed it there yet).
    QPoint FramePos() const;
    // The frame's margins around the client area: the desktop's, else the
    // last ones seen (null where the desktop draws no frame).
    QMargins FrameMargins() const;
    // PosXY gets the frame's place.
    void PublishFramePos();

protected:
    // The window minimised or restored by the desktop.
    void changeEvent(QEvent *e) override;
    // Shown: a place still asked for is looked after until it holds.
    void showEvent(QShowEvent *e) override;

private:
    void arrangeMenus();
    // Watches every window of the program for modal windows of this one
    // (dialogShowing, recallMinimisedDialogs).
    void watchOwnDialogs();
    void startTray();
    void syncTray();
    void trayClickTimeout();
    void setShowCaption();
    void setHsmCaption();
    std::unique_ptr<ITrayIcon> tray_;
    // What the tray icon was last given (empty: nothing yet), so that it is
    // told only of what changes.
    struct TrayShown {
        qint64 Icon = 0;  // the picture's cache key
        QString Hint;
        QPointer<QMenu> Menu;
    };
    std::optional<TrayShown> trayShown_;
    QTimer *trayClickTimer_ = nullptr;
    bool ShowMainForm = true;
    bool inMinimize_ = false;
    bool inStateChange_ = false;
    // The frame asked to a place, and the look at it until it stands there.
    QPoint askFrameAt(const tFrameRequest &Request);
    // [WinPos] takes the frame's place (at exit).
    void rememberWindowPlace();
    void placeFrame(QPoint FramePos);
    void watchFrame();
    void lookAtFrame();
    tWindowFrame frame_;
    bool placingFrame_ = false;
    QTimer *frameWatch_ = nullptr;
    int frameLooks_ = 0;
    // ---- end tray and window visibility ----
public:

    // ---- radio programs ----
    // The radio-program manager and the handler that records the programs
    // of the table at their times (MainWindowRadioPrograms.cpp; full and
    // middle editions).
public:
    // "Radio progs manager": edits RadioProgramTable (nothing without a
    // stored preset).
    void Wave_RPManager();
    // "Start RP handler" / "Stop RP handler" (nothing while the main menu's
    // item is disabled).
    void Wave_RPHandler();
    // RpTimer's tick: starts the program of this minute or ends the one
    // being recorded.
    void RpTimerTimer();
    bool RpTimerRunning() const;
    // How the manager is shown: modally, or through this function (tests);
    // true on OK.
    void SetRPManagerDialog(std::function<bool(tdRPManager &Dialog)> Show) { RPManagerDialog = std::move(Show); }

private:
    void initRadioPrograms();
    QTimer *RpTimer = nullptr;  // 1000 ms, runs while the handler is on
    // The program being recorded as it was when its recording began: its
    // stop and file name hold even when the table is edited meanwhile.
    int recordedSlot_ = 0;
    tRadioProg recordedProgram_;
    QDate recordedOn_;
    std::function<bool(tdRPManager &)> RPManagerDialog;
    // ---- end radio programs ----

    // ---- alarm, sleep and programming mode ----
    // The one-second clock with the alarm, the sleep timer, programming mode
    // running the active script, and their dialogs
    // (MainWindowAlarm.cpp, MainWindowProgramming.cpp).
public:
    void Actions_Alarm();
    void Actions_Sleep();
    void Actions_Prog();
    void File_LoadScript();
    // The Clock timer's tick: the entry digits blink, the clock label, then
    // the script step in programming mode or else the alarm check; then the
    // sleep timer's check.
    void ClockTimer();
    // The sleep timer's expiry (checked on every clock tick).
    void TSleepTimer();
    void BlinkEntryDigits();
    void BeeperTimer();
    // TSleep started over with this interval, or stopped.
    void StartSleepTimer(int IntervalMs);
    void StopSleepTimer();
    bool SleepTimerRunning() const { return sleepCountdown_.Running(); }
    // The time the running TSleep has left, in ms (at least 1).
    int SleepTimeLeft() const;
    // The action of the active script at this hour and minute: 0 none,
    // 1..count, count + 1 past the last one.
    int FindScriptEntry(int Hour, int Minute) const;
    // Runs action n (1..count) of the active script.
    void ExecuteScriptEntry(int n);
    const QString &GetLastScriptMinute() const { return scriptStepper_.LastScriptMinute(); }
    bool GetDirectEntryBlink() const { return DirectEntryBlink; }
    bool BeeperActive() const;

    tScript ActiveScript;     // the script of programming mode
    QString ScriptFileName;   // the script file last loaded

    // What the handlers are tried with; empty members take the program's own.
    void SetLocalNow(std::function<QDateTime()> Now) { LocalNow = std::move(Now); }
    void SetAlarmDialog(std::function<bool(tdAlarm &Dialog)> Show) { AlarmDialog = std::move(Show); }
    void SetSleepDialog(std::function<bool(tdSnooze &Dialog)> Show) { SleepDialog = std::move(Show); }
    // The file to load, empty when cancelled.
    void SetScriptOpenDialog(std::function<QString(QWidget *Owner)> Ask) { ScriptOpenDialog = std::move(Ask); }
    // The script editor: true on OK, when it has replaced ActiveScript.
    void SetScriptEditor(std::function<bool(QWidget *Owner)> Edit) { ScriptEditor = std::move(Edit); }
    void SetToneBeep(std::function<void(int Frequency, int Duration)> Tone) { ToneBeep = std::move(Tone); }

private:
    void initAlarmAndScripts();
    QDateTime localNow() const;
    int64_t localMinuteNow() const;
    void switchProgrammingOn();
    // A preset's or a script action's stereo choice, once the card is tuned.
    void applyStereoChoice(bool Stereo);
    void scriptStep(int64_t Now);
    void checkAlarm(int64_t Now);
    QTimer *clockTimer_ = nullptr;  // "Clock", 1000 ms
    QTimer *beeper_ = nullptr;      // "Beeper", 1000 ms
    bool DirectEntryBlink = false;
    uint8_t BeepTimes = 0;
    uint8_t BeepCounter = 0;
    int32_t BeepFrequency = 0;
    int32_t BeepDuration = 0;
    std::vector<int> scriptTimes_;  // the active script's minutes of the day
    tAlarmWatch alarmWatch_;
    tSleepCountdown sleepCountdown_;
    tScriptStepper scriptStepper_;
    TonePlayer *tonePlayer_ = nullptr;  // made on the first tone, owned by the window
    std::function<QDateTime()> LocalNow;
    std::function<bool(tdAlarm &)> AlarmDialog;
    std::function<bool(tdSnooze &)> SleepDialog;
    std::function<QString(QWidget *)> ScriptOpenDialog;
    std::function<bool(QWidget *)> ScriptEditor;
    std::function<void(int, int)> ToneBeep;
    // ---- end alarm, sleep and programming mode ----

public:
    // ---- keys ----
    // The one-key commands, the Alt keys, the direct frequency entry and the
    // menu items' Ctrl shortcuts (MainWindowKeys.cpp).
    // The key handler: true when the key was used (it then goes no further).
    bool KeyManager(const QKeyEvent &Key);
    // Runs command n (0-based, in the edition's order); nothing for the
    // reserved position or an n outside the edition's commands.
    void RunKeyboardCommand(int n);
    // Ctrl + key on the menu item of each command bound to a letter or digit;
    // the shortcuts given before are taken back first.
    void ApplyMenuShortcuts();
    // Told each command (its full-edition number) before it runs; a false
    // answer keeps its handler from running (tests look at the dispatch).
    void SetKeyboardCommandWatch(std::function<bool(int Command)> Watch) { KeyboardCommandWatch = std::move(Watch); }

private:
    std::function<bool(int Command)> KeyboardCommandWatch;
    void InitKeyboard();
    void startDirectEntry();
    void directEntryDigit(QChar Digit);
    void directEntryBackspace();
    void completeDirectEntry();
    QList<QPointer<QAction>> menuShortcuts_;
    // ---- end keys ----

public:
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

    // ---- scan ----
    // Seek down / up on FM from the tuned frequency to the next station
    // (MainWindowScan.cpp). A request while a scan runs does nothing.
    void Actions_ScanPrev();
    void Actions_ScanNext();
    // Asks a running scan to stop at its next step (FM only).
    void Actions_StopScan();
    // What the scan runs between its steps so the window stays responsive:
    // QCoreApplication::processEvents() unless a test puts its own here.
    void SetScanPump(std::function<void()> Pump) { ScanPump = std::move(Pump); }
    // The longest wait for the RadioTrack II's own seek, on the clock; a seek
    // that has not ended by then ends as one that found nothing.
    static constexpr int kHardwareSeekTimeoutMs = kRT2SeekTimeoutMs;

private:
    void buildScanControls();
    void scan(bool Up);
    void softwareScan(bool Up);
    void hardwareSeek(bool Up);
    bool atBandEdge(bool Up) const;
    bool scanMustEnd() const;
    void pumpScan();
    void setScanActions(bool Left, bool Right, bool Stop);
    QToolButton *btStopScan = nullptr;
    std::function<void()> ScanPump;

public:
    // ---- end scan ----

    // ---- stations ----
    // The station tools opened from the menus, the tray and the keys, and
    // presets files loaded from the File menu (MainWindowStations.cpp).
    QString PresetsFileName;  // the presets file last loaded or saved
    void Stations_Organize();
    void Stations_EditPresets();
    void Stations_Scanner();
    void Stations_PresetsList();
    void File_LoadPresets();
    // After a station tool or a loaded file: the current preset tuned again
    // (with none, the lower end of the band), the card unmuted unless
    // MuteOn, the PresetsList item rebuilt.
    void ReturnToCurrentPreset();
    // The open dialog of File_LoadPresets: the chosen file, empty when
    // cancelled. Empty: a QFileDialog ("KvpOpen").
    void SetKvpOpenDialog(std::function<QString(QWidget *Owner)> Ask) { KvpOpenDialog = std::move(Ask); }

private:
    IStationDialogs &stationTools();
    bool anyPresetStored() const;
    // A changed table shown: the preset menus rebuilt, the window back from
    // Scope (when given), the buttons' colours, captions and hints.
    void showChangedPresets(StationDialogScope *Scope);
    std::unique_ptr<IStationDialogs> ownStationDialogs_;
    std::function<QString(QWidget *)> KvpOpenDialog;

public:
    // ---- end stations ----

    // ---- script editor ----
    // Opens the script editor on Script (the active script, replaced on OK)
    // and FileName (the script's file, "NoName.Kvs" when it has none),
    // with the window busy meanwhile; true on OK (MainWindowScriptEditor.cpp).
    bool OpenScriptEditor(tScript &Script, QString &FileName);
    // The same inside a dialog scope the caller already holds (PRG).
    bool ExecScriptEditor(tScript &Script, QString &FileName);
    // One tone of Frequency Hz for Duration ms on the sound card, or the
    // system beep without one (programming mode's Beep, the editor's Test).
    void PlayTone(int Frequency, int Duration);
    // ---- end script editor ----

    // ---- presets editor ----
    // The range of the panel's step slider (the presets editor's and the
    // band scanner's step sliders start with it).
    int StepSliderMinimum() const;
    int StepSliderMaximum() const;
    // ---- end presets editor ----

    // ---- organizer ----
    // What the station organizer starts its tuner from, and where its
    // archive lies: the folder of the settings file (MainWindowOrganizer.cpp).
    int FrequencySliderMaximum() const;
    int FrequencySliderIncrement() const;
    QString SettingsFolder() const;
    // ---- end organizer ----

    // ---- DDE publishers ----
    void PublishFrequency(double Frequency, tBand Band);
    void PublishFrequency(double Frequency);  // in the card's band
    void PublishBand(tBand Band);
    // The Frequency and Band items of a station just tuned.
    void PublishStation(double Frequency, tBand Band);
    void PublishStereo(bool On);
    void PublishPreset(int Preset);
    void BuildPresetsListItem();

private:
    // ---- Panel parts (each widget's object name is its member's name) ----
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

public:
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
    // The items whose pokes the busy rule kept from running, published again
    // from the state they mirror (Busy has just been cleared).
    void publishKeptItems();

    // Whether the configured card stops when the program ends, so that
    // leaving it playing cannot be offered.
    bool cardMustMuteOnExit() const;

protected:
    void closeEvent(QCloseEvent *e) override;
    // ---- window messages ----
    // The window moved: its new place goes to the DDE item PosXY.
    void moveEvent(QMoveEvent *e) override;
    // ---- end window messages ----
    // ---- panel ----
    void resizeEvent(QResizeEvent *e) override;
    // ---- end panel ----

    // The steps of the shutdown, called in a fixed order (the recorder's and
    // the radio-program handler's timers: MainWindowRecorder.cpp).
    virtual void StopRecordingTimers();         // radio-program and recorder retry timers
    virtual void DetachMixerChangeHandler();    // the card's mixer notifications (MainWindowVolume.cpp)
    virtual void StopRecorderWhenIdle();        // stops the recorder and joins its capture thread
    virtual void DetachRecordHandler();         // the recorder's buffer handler
    virtual void FinishQuickRecording();        // offers to keep it (SaveQuickRecording; MainWindowWave.cpp)
    virtual void DeleteQuickRecording();        // the temporary recording file (MainWindowWave.cpp)
    virtual void FinishProgramRecording();      // the radio-program wave file (MainWindowWave.cpp)
    virtual void CloseCard();                    // the card switched off (MainWindowCreate.cpp)
    virtual void RestoreRecordingLines();        // MainWindowVolume.cpp
    virtual void SaveSettings();                 // the settings file rewritten (MainWindowCreate.cpp)
    // The tray icon's popup while the exit question is open: none, then
    // TrayMenu again.
    virtual void SetTrayMenuAttached(bool attached) { SetTrayPopup(attached ? TrayPopup::Normal : TrayPopup::None); }
    // Ends the application's event loop (QCoreApplication::exit(0)).
    virtual void TerminateApplication();

private:
    // ---- panel ----
    void buildDisplayPanel(QWidget *Root);
    void buildLedButtons(QWidget *Root);
    void buildVolumeAndRecorder(QWidget *Root);
    void buildDisplayMenus();
    void checkDisplayItems();
    void setActionChecked(const char *Name, bool On);
    void setActionsChecked(const char *Item, bool On);  // "ms" + Item and "tsm" + Item
    void setActionsCaption(const char *Item, const QString &Caption);
    QSize layoutClientSize_;
    QSize layoutWindowSize_;  // the window's own size in the layout (client and menu bar)
    // The last size the window was snapped back from; a desktop that puts
    // that size back again is given way to rather than answered for ever.
    QSize snappedFrom_;
    bool inApplyLayout_ = false;
    // ---- end panel ----
    // ---- create ----
    void setUpCard();                 // the card set up from Settings and opened
    // Opens the card; a serial device that cannot be opened is reported in
    // an error box with the serial layer's text (the card then stays active
    // without its port, as the tuner leaves it).
    void OpenCard();
    void retuneCurrent();
    void publishColourItems();
    IniFile *ini_ = nullptr;
    bool initialised_ = false;
    bool cancelled_ = false;
    // ---- end create ----
    // ---- remote ----
    // Declared before remote_, which works on them, so they outlive it.
    std::unique_ptr<tConvDdeItems> ownItems_;
    tConvDdeItems *items_ = nullptr;
    std::shared_ptr<tMainRemote> remote_;
    // ---- end remote ----
    void endSessionClose();

    // Construction of the panel and the menus.
    void buildPanel();
    void buildMenus();
    QAction *action(const char *name) const;
    mutable QHash<const char *, QPointer<QAction>> actionCache_;
    // Band buttons down as Band says, without their handlers.
    void setBandButtons(tBand Band);
    // The frequency slider on the card's frequency, with its hint.
    void showSliderFrequency();
    // The panel after a tune on Band: band buttons, slider, signal label
    // (read only when ReadSignal; its status is returned, else 0), range
    // controls and digits, the station labels cleared.
    int showTunedStation(tBand Band, bool ReadSignal);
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
    void checkPresetItem(QAction *Item);
    // The preset items checked, so that unchecking does not go through
    // all three hundred.
    QList<QPointer<QAction>> checkedPresetItems_;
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
    TRadioCard *card_ = nullptr;
    IMainDialogs *dialogs_ = nullptr;
    IDdeItems *dde_ = nullptr;
    std::array<TDisplay *, 6> digits_{};
    std::array<QLabel *, 12> scale_{};
    std::array<TLedSpeedButton *, 10> radio_{};

    MainServices services_;
    bool quitting_ = false;
    bool inCloseQuery_ = false;
    bool reportingSaveFailure_ = false;
};

// The one main window while it exists, else nullptr.
tdMain *dMain();
