#pragma once
// The settings file Kelvano.ini: one block with a field for every key of
// every section, the reader that fills it and the writer that erases and
// rewrites every section at exit. One table of keys (Settings.cpp) gives
// each key's section, kind, default and clamp to both. The main window
// keeps one such block as its live state.
//
// Fields carry the name of their key, or the main-window name where it
// differs (Hardware -> CardModel, Port -> PortIndex, X -> WindowX, ...).
// A field's initial value is the program's run-time default: a key that is
// absent from the file leaves the field as it is, so reading an empty file
// gives exactly the defaults.
//
// Choices for this system (the file stays exchangeable with files written
// elsewhere):
//  - [Recording] TempFilesDrive keeps its key and its one-letter value ("C"
//    by default). There are no drive letters here: whatever it holds, the
//    temporary recording folder is this user's own folder in the system
//    temp folder, TempDirFor() = $TMPDIR (or /tmp when it is unset, empty
//    or the root) + "/KelvanoTemp-" + the user id + "/" (made private, mode
//    0700, before use). A TMPDIR that does not exist stays in the path, so
//    the quick recording fails with that reason; the folder is never moved
//    to the root. The value is kept as read and written back unchanged.
//  - The folder defaults of [Recording] ArchiveRecordingPath and
//    RadioProgramsRecordingPath are the user's home folder,
//    QDir::homePath() + "/".
//  - [Configuration] Mixer "WIN95NT" means the desktop's own mixer program
//    (SystemMixerProgram(), platform/SystemMixer.h); when none is installed
//    the setting becomes "NATIVE". The keywords are recognised in any case;
//    the path after "CUSTOM:" is kept exactly as written (file names are
//    case-sensitive here).
//  - Colour and style numbers are kept as stored, any low byte. They are
//    never used as table indexes directly: ColorNames.h turns out-of-palette
//    values into fixed fall-backs at the point of use (colour above 15 ->
//    black, LED above 7 -> white, style above 3 -> DOT).
#include <QString>
#include <cstdint>

#include "model/Presets.h"
#include "model/RadioPrograms.h"
#include "platform/Edition.h"
#include "radiocards/CardModels.h"

class IniFile;

// The keyboard command keys an edition starts with: 39 characters in the
// full and middle editions, 35 in the small one (no recording and scheduler
// commands).
QString DefaultKeyString(Edition Ed);

// The temporary recording folder (with a trailing "/") for a
// TempFilesDrive value; see the note at the top.
QString TempDirFor(const QString &TempFilesDrive);

struct tSettings {
    // The fields of the keys with a table row (Settings.cpp) get their
    // defaults from that row; the others carry their default here.

    // [Configuration]
    int Hardware = 0;                 // as read, clamped: 0 = no card set up yet, else CardModel + 1
    tModel CardModel = mRadioTrack;   // HardwareToModel(Hardware); written as ModelToHardware(CardModel)
    int PortIndex = 0;                // key Port: index into the model's port table; 0 = not configured
    int VolumeLine;                   // -2 none, -1 the card's own, 0 mixer playback, n its source n - 1
    bool CheckIfTuned;
    int CheckIfTunedSec;              // 0..60; 0 stops the periodic check
    int CheckIfTunedST;               // 0..3
    bool JapaneseFM;
    QString KeyboardCommands = DefaultKeyString(edition());
    bool SaveQuickRecording;          // not in the small edition
    bool LastStation;
    bool StartMinimized;
    bool TipOfTheDay;
    int ShutDown;                     // 0 card off, 1 leave playing, 2 ask
    uint8_t Background;               // 16-colour index
    uint8_t Foreground;               // 16-colour index
    uint8_t Style;                    // digit-style number
    uint8_t ColorGenericButton;       // LED index
    uint8_t ColorFavAssButtonFM;      // LED index
    uint8_t ColorFavAssButtonAM;      // LED index
    uint8_t ColorFavNotAssButton;     // LED index
    uint8_t ColorPanel;               // 16-colour index
    uint8_t ColorText;                // LED index
    uint8_t ColorFlag;                // LED index
    bool LaunchAlarm;
    bool LaunchEventHandler;          // not in the small edition
    bool StartMuted;
    bool CorrectWinPos;
    bool ForceStereoOff;
    bool HideMainForm;                // hide while a dialog of the main window is open
    bool RecorderStarted;             // not in the small edition
    int DoubleClick = 400;            // ms, a multiple of 50 in 0..1000
    int HideShowMenu;                 // 0 shown, 1 hidden, 2 as at the last exit
    bool ShowPresetFB;                // frequency and band in the preset menu captions
    bool HideIcons;
    QString Mixer = QStringLiteral("NATIVE");  // "NATIVE", "WIN95NT" or "CUSTOM:" + program path
    uint8_t BadCommandLine;           // 0 ignore, 1 purge, 2 warning
    uint8_t BadDDEMacro;
    bool DDEActivityOn;               // key DDEActivity
    bool DDEWarnings;

    // [Scanner] 16-colour indexes
    uint8_t ScannerText;
    uint8_t ScannerMono;
    uint8_t ScannerStereo;
    uint8_t ScannerBackground;
    uint8_t ScannerAxis;

    // [WinPos] the window's place, kept by the window as it moves
    int WindowX;                      // key X
    int WindowY;                      // key Y

    // [Audio] (the caller puts the card's volume here before writing)
    int Volume;

    // [HidedMenu]
    bool MenuHidden;                  // key HidedMenuLast; HideShowMenu 0/1 overrides it when read

    // [Alarm]
    uint8_t AlarmPreset;              // key Station: 0..100, 0 = none
    int AlarmHour = 6;                // key Time, with AlarmMinute
    int AlarmMinute = 30;

    // [Frequency] (the caller puts the card's band and frequency into
    // LastBand and LastFrequency before writing)
    tBand LastBand = bFM;             // key Frequency: band letter
    double LastFrequency = 0;         // key Frequency: MHz; 0 = none read
    double FMStep;                    // key TuneStep, in units of the card's FM step; MHz here
    double AMStep;                    // key TuneStepAM, in units of the card's AM step; MHz here

    // [Native Mixer]
    int MixerDevice;                  // key Device
    int MixerGroup;                   // key Group
    QString MixerLines;               // key Lines

    // [Recording] (not in the small edition)
    int RecChannel;                   // key Channel
    int RecResolution;                // key Resolution
    int RecChannels;                  // key Channels
    int RecSampleRate;                // key SampleRate
    QString ArchiveRecordingPath;     // a folder, with a trailing "/"
    QString RadioProgramsRecordingPath;
    QString TempFilesDrive;
    int64_t MaxSizeRecording;         // MB, 0 = no limit
    bool Looping;

    // [DisplayMode]
    int DisplayType = 0;              // layout 0..7 (0..5 in the small edition)
    bool AlwaysOnTop;

    // [Presets]
    uint8_t CurrentPreset;            // key Current: 0..100, 0 = none

    // [RadioPrograms]: the outcome of validating the table as read
    bool RadioProgramsInvalid = false;
    QString RadioProgramsError;       // the validation message, empty when valid

    // [Meter] (full edition only)
    int MeterType;                    // 4 = no sound card
    bool MeterProportional;

    tSettings();
};

// Reads the keys that do not depend on the card set-up: [Configuration],
// [Scanner], [WinPos], [Audio], [HidedMenu] (with the HideShowMenu rule),
// [Alarm], [Native Mixer], [Recording], [DisplayMode], [Meter] and
// [Presets] Current. Sections the edition lacks are not read.
void ReadGeneralSettings(const IniFile &Ini, tSettings &S, Edition Ed = edition());

// Reads the keys that need the card set up: [Frequency] (the steps in units
// of Card's step units), then [Presets] (the table is cleared first; the
// preset CurrentPreset is marked current after the entries are read), then
// [RadioPrograms] (all slots cleared first; then validated into
// RadioProgramsInvalid / RadioProgramsError). Card is the capability record
// of the model in use.
void ReadStationSettings(const IniFile &Ini, tSettings &S, const tDevCap &Card,
                         tPresetsP &Presets, tRadioProgs &Programs, Edition Ed = edition());

// Both of the above in one go, with the catalogue record of the CardModel
// read for the card.
void ReadSettings(const IniFile &Ini, tSettings &S, tPresetsP &Presets, tRadioProgs &Programs,
                  Edition Ed = edition());

// Erases every section the edition handles and writes it anew, key by key,
// in the file's order, then saves the file in one atomic step. Sections the
// edition does not handle are left as they are. Card gives the step units
// (and whether FM and AM are written at all). False when the file could not
// be saved; the previous file is then untouched.
bool WriteSettings(IniFile &Ini, const tSettings &S, const tPresetsP &Presets,
                   const tRadioProgs &Programs, const tDevCap &Card, Edition Ed = edition());
// The same with the catalogue record of S.CardModel.
bool WriteSettings(IniFile &Ini, const tSettings &S, const tPresetsP &Presets,
                   const tRadioProgs &Programs, Edition Ed = edition());

// The texts of the error boxes (caption "Kelvano") about the settings file:
// it exists but could not be read at start (the program then runs on the
// defaults and never writes over it), or it could not be written at exit.
// Reason is the system's short text ("Permission denied").
QString SettingsReadErrorText(const QString &Path, const QString &Reason);
QString SettingsWriteErrorText(const QString &Path, const QString &Reason);

// Takes from Dialog (the settings dialog's copy of S, edited) the keys the
// dialog edits: [Configuration], [Scanner], [Native Mixer], [Recording] and
// [Meter], those of them the edition handles (DoubleClick clamped, Hardware
// following CardModel). The other sections hold what the window changes
// while it runs (its place, volume, frequency, steps, alarm, layout,
// current preset) and stay as they are in S.
void TakeDialogSettings(tSettings &S, const tSettings &Dialog, Edition Ed = edition());

// Single-key rules, shared with the places that take the same values from
// elsewhere.
// DoubleClick: outside 1..1000 -> 400, then to the nearest multiple of 50
// (a remainder of 25 or more rounds up).
int ClampDoubleClick(int Value);
// Mixer as read: keywords in any case, "WIN95NT" only with a system mixer
// program (else "NATIVE"), the path after "CUSTOM:" as written, any other
// text upper-cased.
QString NormalizeMixerSetting(const QString &Value);
// The step in MHz for a stored count of units: n units when 1 <= n <=
// Round(1 / Unit); one unit otherwise (also for n < 1).
double StepFromUnits(int Units, double Unit);
