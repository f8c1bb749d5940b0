#pragma once
// The settings file Kelvano.ini: one block with a field for every key of
// every section, the reader that fills it (with each key's default and
// clamp) and the writer that erases and rewrites every section at exit.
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
//    temporary recording folder is the system temp folder,
//    TempDirFor() = QDir::tempPath() + "/KelvanoTemp/". The value is kept as
//    read and written back unchanged.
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
    // [Configuration]
    int Hardware = 0;                 // as read, clamped: 0 = no card set up yet, else CardModel + 1
    tModel CardModel = mRadioTrack;   // HardwareToModel(Hardware); written as ModelToHardware(CardModel)
    int PortIndex = 0;                // key Port: index into the model's port table; 0 = not configured
    int VolumeLine = -1;              // -2 none, -1 the card's own, 0 mixer playback, n its source n - 1
    bool CheckIfTuned = false;
    int CheckIfTunedSec = 2;          // 0..60; 0 stops the periodic check
    int CheckIfTunedST = 3;           // 0..3
    bool JapaneseFM = false;
    QString KeyboardCommands = DefaultKeyString(edition());
    bool SaveQuickRecording = true;   // not in the small edition
    bool LastStation = true;
    bool StartMinimized = false;
    bool TipOfTheDay = false;
    int ShutDown = 2;                 // 0 card off, 1 leave playing, 2 ask
    uint8_t Background = 0;           // 16-colour index (BLACK)
    uint8_t Foreground = 10;          // 16-colour index (LIME)
    uint8_t Style = 2;                // digit-style number (DOT)
    uint8_t ColorGenericButton = 6;   // LED index (BLUE)
    uint8_t ColorFavAssButtonFM = 2;  // LED index (RED)
    uint8_t ColorFavAssButtonAM = 7;  // LED index (FUCHSIA)
    uint8_t ColorFavNotAssButton = 0; // LED index (WHITE)
    uint8_t ColorPanel = 0;           // 16-colour index (BLACK)
    uint8_t ColorText = 0;            // LED index (WHITE)
    uint8_t ColorFlag = 0;            // LED index (WHITE)
    bool LaunchAlarm = false;
    bool LaunchEventHandler = true;   // not in the small edition
    bool StartMuted = false;
    bool CorrectWinPos = false;
    bool ForceStereoOff = false;
    bool HideMainForm = true;
    bool RecorderStarted = true;      // not in the small edition
    int DoubleClick = 400;            // ms, a multiple of 50 in 0..1000
    int HideShowMenu = 2;             // 0 shown, 1 hidden, 2 as at the last exit
    bool ShowPresetFB = true;
    bool HideIcons = false;
    QString Mixer = QStringLiteral("NATIVE");  // "NATIVE", "WIN95NT" or "CUSTOM:" + program path
    uint8_t BadCommandLine = 0;       // 0 ignore, 1 purge, 2 warning
    uint8_t BadDDEMacro = 0;
    bool DDEActivityOn = true;        // key DDEActivity
    bool DDEWarnings = false;

    // [Scanner] 16-colour indexes
    uint8_t ScannerText = 15;
    uint8_t ScannerMono = 11;
    uint8_t ScannerStereo = 13;
    uint8_t ScannerBackground = 0;
    uint8_t ScannerAxis = 15;

    // [WinPos] (the caller puts the window's edges here before writing)
    int WindowX = 0;                  // key X
    int WindowY = 0;                  // key Y

    // [Audio] (the caller puts the card's volume here before writing)
    int Volume = 0;

    // [HidedMenu]
    bool MenuHidden = false;          // key HidedMenuLast; HideShowMenu 0/1 overrides it when read

    // [Alarm]
    uint8_t AlarmPreset = 0;          // key Station: 0..100, 0 = none
    int AlarmHour = 6;                // key Time, with AlarmMinute
    int AlarmMinute = 30;

    // [Frequency] (the caller puts the card's band and frequency into
    // LastBand and LastFrequency before writing)
    tBand LastBand = bFM;             // key Frequency: band letter
    double LastFrequency = 0;         // key Frequency: MHz; 0 = none read
    double FMStep = 0.025;            // key TuneStep, in units of the card's FM step; MHz here
    double AMStep = 0.001;            // key TuneStepAM, in units of the card's AM step; MHz here

    // [Native Mixer]
    int MixerDevice = 0;              // key Device
    int MixerGroup = 0;               // key Group
    QString MixerLines = QStringLiteral("YYYYYYYYY");  // key Lines

    // [Recording] (not in the small edition)
    int RecChannel = 1;               // key Channel
    int RecResolution = 8;            // key Resolution
    int RecChannels = 1;              // key Channels
    int RecSampleRate = 22050;        // key SampleRate
    QString ArchiveRecordingPath;     // home folder + "/" (set by the constructor)
    QString RadioProgramsRecordingPath;
    QString TempFilesDrive = QStringLiteral("C");
    int64_t MaxSizeRecording = 10;    // MB, 0 = no limit
    bool Looping = false;

    // [DisplayMode]
    int DisplayType = 0;              // layout 0..7 (0..5 in the small edition)
    bool AlwaysOnTop = false;

    // [Presets]
    uint8_t CurrentPreset = 0;        // key Current: 0..100, 0 = none

    // [RadioPrograms]: the outcome of validating the table as read
    bool RadioProgramsInvalid = false;
    QString RadioProgramsError;       // the validation message, empty when valid

    // [Meter] (full edition only)
    int MeterType = 0;                // 4 = no sound card
    bool MeterProportional = true;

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
