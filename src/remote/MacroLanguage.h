#pragma once
#include <QString>
#include <cstdint>

#include "model/ColorSettings.h"
#include "model/LayoutTemplates.h"
#include "model/Presets.h"
#include "radiocards/CardModels.h"

class QWidget;
class TRadioCard;

// The macro command language: KEYWORD or KEYWORD:argument, run one command
// at a time for the command line and for DDE macros. Each command is one
// row of a table: its keyword, its code, how it takes its argument and the
// function that carries it out. The interpreter talks to the main window
// only through tMacroHost; the window's remote side (tMainRemote)
// implements it with one-line forwards to the window's fields and handlers
// of the same names.

// Command codes.
enum tMacroCommand : int {
    mcUnknown = 0,
    mcTune = 1,
    mcScan = 2,
    mcPreset = 3,
    mcVolume = 4,
    mcMute = 5,
    mcStereo = 6,
    mcOff = 7,
    mcWait = 8,
    mcConfigure = 9,
    mcHide = 10,
    mcShow = 11,
    mcPosXY = 12,
    mcClr = 13,
    mcMem = 14,
    mcLayout = 15,
    mcOnTop = 16,
    mcDspDigitsFG = 17,
    mcDspDigitsBG = 18,
    mcDspDigitsST = 19,
    mcDspText = 20,
    mcDspFlags = 21,
    mcDspPanel = 22,
    mcBtnGeneric = 23,
    mcBtnPresetFM = 24,
    mcBtnPresetAM = 25,
    mcBtnPresetNA = 26,
    mcScnStereo = 27,
    mcScnMono = 28,
    mcScnPanel = 29,
    mcScnText = 30,
    mcScnAxis = 31,
    mcStrenght = 32,
    mcAlarm = 33,
    mcSleep = 34,
    mcRecord = 35,
    mcNoMenuIcons = 36,
};

// Error texts shared by the macro commands and the DDE pokes.
namespace ErrMsg {
inline const QString WrongNumber = QStringLiteral("Wrong number");
inline const QString DataRequired = QStringLiteral("Data is required");
inline const QString BadTime = QStringLiteral("Bad time");
inline const QString PresetRange =
    QStringLiteral("Preset index out of range (must be in range 1..100)");
inline const QString PresetsNotStored = QStringLiteral("Presets aren't stored");
inline const QString PresetNotDefined = QStringLiteral("This preset isn't definided");
inline const QString SleepRange = QStringLiteral("The number of minutes must be in range 1..60");
inline const QString UnknownLayout = QString::fromLatin1(kUnknownLayoutText);
inline const QString UnknownAction = QStringLiteral("Unknown action (must be LEFT or RIGHT)");
inline const QString UnknownBand = QStringLiteral("Unknown band (must be FM or AM)");
inline const QString UnknownColor = QStringLiteral("Unknown color");
inline const QString UnknownDigitsStyle =
    QStringLiteral("Unknown digits style (must be DOT, BULB, SEG7, SEG16)");
inline const QString UnknownStatus = QStringLiteral("Unknown status (must be ON or OFF)");
inline const QString BadStrenght = QStringLiteral("Bad strenght intensity");
inline const QString UnknownShutdown = QStringLiteral("Unknown shutdown action (must be MUTE)");
inline const QString BadObject = QStringLiteral("Bad object (must be MENU or FORM)");
inline const QString SoundCardRequired = QStringLiteral("Sound card is required");
inline const QString OnlyMuteAllowed = QStringLiteral("Only the parameter MUTE is allowed");
inline const QString NotAllowedInMacros = QStringLiteral("Command not allowed in DDE macros");
// For a text that names no value of a colour or digit-style setting.
inline const QString &UnknownValue(const tColorSettingRow &Row)
{
    return Row.Palette == palStyle ? UnknownDigitsStyle : UnknownColor;
}
}  // namespace ErrMsg

// What the error reporters need of the main window.
class tRemoteHost {
public:
    virtual ~tRemoteHost() = default;

    // Busy: a modal dialog of the main window is open.
    virtual bool GetBusy() const = 0;
    virtual void SetBusy(bool Value) = 0;
    // Settings: BadCommandLine, BadDDEMacro (0 ignore, 1 purge, 2 warning;
    // any other value acts as 0), DDEActivityOn, DDEWarnings.
    virtual uint8_t GetBadCommandLine() const = 0;
    virtual uint8_t GetBadDDEMacro() const = 0;
    virtual bool GetDDEActivityOn() const = 0;
    virtual bool GetDDEWarnings() const = 0;
    // Shows or hides the "DDE" label on the display panel (no test of
    // DDEActivityOn here; the caller makes it).
    virtual void SetDDEActivityVisible(bool Visible) = 0;
    // Replaces the text of a DDE item (DdeItems().SetItemText).
    virtual void SetDdeItemText(const QString &Item, const QString &Text) = 0;
    // The owner of the warning dialog (the main window).
    virtual QWidget *DialogOwner() const = 0;
    // The program end has begun (OFF ran): no further remote command runs.
    virtual bool GetQuitting() const = 0;
    // Called now and then while a long macro runs: other clients' calls that
    // have come in meanwhile are taken in (requests answered at once), and
    // nothing else is handled.
    virtual void TakeWaitingCalls() {}
};

// Everything the macro commands read or change in the main window. Methods
// that exist on the main window carry its names and signatures; state
// fields are reached through Get/Set pairs named after the field.
class tMacroHost : public tRemoteHost {
public:
    // ---- The tuner component ----
    virtual TRadioCard &RadioCard() const = 0;

    // ---- State fields ----
    virtual bool GetStereoOn() const = 0;
    // The window's stereo writer: the state, the card set and retuned, the
    // stereo light, then the Stereo item.
    virtual void SetStereo(bool On) = 0;
    // The window's mute writer: the state, the Mute item, the card muted or
    // unmuted, the mute light.
    virtual void SetMute(bool On) = 0;
    virtual bool GetScanning() const = 0;
    virtual int GetCurrentPreset() const = 0;  // 0 = none
    virtual const tPresetsP &GetPresetTable() const = 0;
    virtual bool GetMenuHidden() const = 0;
    virtual void SetMenuHidden(bool Value) = 0;
    virtual bool GetFormHidden() const = 0;
    virtual bool GetAlwaysOnTop() const = 0;
    virtual void SetAlwaysOnTop(bool Value) = 0;
    // The window's current Left and Top.
    virtual int GetWindowLeft() const = 0;
    virtual int GetWindowTop() const = 0;
    // A colour or digit-style setting, in its palette (kColorSettings).
    virtual uint8_t GetColorSetting(tColorSetting Setting) const = 0;
    virtual void SetColorSetting(tColorSetting Setting, uint8_t Value) = 0;
    // The window's alarm writer: the state, then its display and item.
    virtual void SetAlarm(bool On) = 0;
    virtual void SetAlarmHour(int Value) = 0;
    virtual void SetAlarmMinute(int Value) = 0;
    virtual void SetAlarmPreset(int Value) = 0;
    // The window's sleep writer: the state with the sleep timer restarted
    // for Minutes (or stopped), then its display and item.
    virtual void SetSleep(bool On, int Minutes) = 0;
    // The quick-recording button btRecord is down.
    virtual bool GetRecordButtonDown() const = 0;
    virtual void SetRecordButtonDown(bool Down) = 0;

    // ---- Timers ----
    // The command-line runner's Scripter interval (WAIT).
    virtual void SetScripterInterval(int IntervalMs) = 0;

    // ---- Main-window operations ----
    virtual int TuneTo(tBand Band, bool SkipPresetMatch, double Frequency) = 0;
    virtual void SelectPreset(int n, bool Tune) = 0;
    virtual void StorePreset(int n, const QString &Name, bool Stereo) = 0;
    virtual void ClearPreset(int n) = 0;
    virtual void ClearAllPresets() = 0;
    virtual void Actions_ScanPrev() = 0;
    virtual void Actions_ScanNext() = 0;
    virtual void Actions_Stereo() = 0;
    virtual void Volume_Mute() = 0;
    virtual void UpdateMuteDisplay() = 0;
    virtual void SetSignalThreshold(int Value) = 0;
    // Layout n of the window (lyComplete ...).
    virtual void SelectLayout(int n) = 0;
    virtual void Display_AlwaysOnTop() = 0;
    virtual void ApplyAlwaysOnTop() = 0;
    virtual void ApplyMenuVisibility() = 0;
    virtual void Do_Hide() = 0;
    virtual void Do_Show() = 0;
    virtual void CenterWindow() = 0;
    virtual void MoveWindowTo(int X, int Y) = 0;
    virtual void HideMenuIcons() = 0;
    virtual void ApplyDisplayColours() = 0;
    // With the preset buttons of the current row.
    virtual void ApplyButtonColours() = 0;
    virtual void Wave_Recording() = 0;
    virtual void btRecordClick() = 0;
    // Why the quick recording that the last Wave_Recording or btRecordClick
    // was to start did not start (the folder and the system's reason);
    // empty when it started or nothing was to start. Taking it clears it.
    virtual QString TakeRecordError() = 0;
    virtual void Options_Settings() = 0;
    // The program end of OFF (saves the window position and the settings;
    // MuteCard closes the card first).
    virtual void QuitProgram(bool MuteCard) = 0;

    // ---- DDE publishers ----
    virtual void PublishVolume(int Percent) = 0;
    virtual void PublishHideMenu(bool Hidden) = 0;
    virtual void PublishOnTop(bool On) = 0;
    // The item of a colour or digit-style setting (DspDigitsST ... ScnAxis).
    virtual void PublishColorSetting(tColorSetting Setting, uint8_t Value) = 0;
};

// The code of the first command (in test order) whose keyword the
// upper-cased text begins with; mcUnknown when none.
tMacroCommand KeywordCode(const QString &Text);

// The lowest stored preset 1..100, 0 when none is stored.
int FirstStoredPreset(const tPresetsP &Presets);

// Whether a mute or an unmute is taken now, by the MUTE commands, the Mute
// item and the mute toggle alike: the card can mute, and it is not silent
// at volume 0 already (SilentAtZero).
bool CanMuteNow(const TRadioCard &Card);

// The card's volume as a percentage of its maximum, halves rounded to the
// even one; 0 for a card without volume.
int VolumePercent(const TRadioCard &Card);

// Window coordinates given by POSXY are kept within this distance of 0 so
// that the window's geometry stays representable.
constexpr int kMaxWindowCoordinate = 16777215;

// The interpreter. It keeps no state between commands.
class tMacroInterpreter {
public:
    explicit tMacroInterpreter(tMacroHost &Host) : host_(Host) {}

    // Carries out one command. While the host is Busy nothing happens and
    // ErrorText is left as it is. Otherwise ErrorText starts empty and holds
    // the error text on failure; the result is false exactly when it is not
    // empty. A failing command changes nothing. An unknown keyword does
    // nothing and succeeds.
    bool ExecuteCommand(const QString &Text, QString &ErrorText);

    tMacroHost &Host() const { return host_; }

private:
    tMacroHost &host_;
};
