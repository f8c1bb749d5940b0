#pragma once
// Colours of the front panel, its flag pictures, and which controls the
// card's capabilities enable or show.
//
// Everything here is a pure computation over the colour settings, the panel
// state or a capability record; the main window applies the results to its
// widgets (by object name where a list of names is returned).
#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "controls/FlagPictures.h"
#include "model/DigitStyle.h"
#include "model/Presets.h"
#include "platform/Edition.h"
#include "radiocards/CardModels.h"

class QLabel;
class QObject;
class QWidget;

// ---------------------------------------------------------------------------
// Flag pictures (drawn by controls/FlagPictures.h)

// Colour of the flags "RADIO", "ALARM", "SLEEP" and "PROG": the lit colour
// of ColorFlag when the flag's state is on, the unlit one otherwise.
QColor FlagColour(std::uint8_t ColorFlag, bool On);
// Colour of the scan arrows "SCANL" and "SCANR": the lit colour of ColorText.
QColor ScanArrowColour(std::uint8_t ColorText);

// ---------------------------------------------------------------------------
// Colour settings

// The colour settings as the settings file keeps them: Foreground,
// Background and ColorPanel are 16-colour indexes, Style a digit-style
// number, the other six LED colour indexes. Any byte is accepted; values
// outside the palettes fall back as ColorNames.h says.
struct tPanelColourSettings {
    std::uint8_t Foreground = 10;
    std::uint8_t Background = 0;
    std::uint8_t ColorPanel = 0;
    std::uint8_t Style = 2;
    std::uint8_t ColorText = 0;
    std::uint8_t ColorFlag = 0;
    std::uint8_t ColorGenericButton = 6;
    std::uint8_t ColorFavAssButtonFM = 2;
    std::uint8_t ColorFavAssButtonAM = 7;
    std::uint8_t ColorFavNotAssButton = 0;
};

// Copies the ten colour fields of any settings block that has them under
// these names (the main window's settings).
template <class Settings>
tPanelColourSettings PanelColourSettingsOf(const Settings &S)
{
    tPanelColourSettings c;
    c.Foreground = static_cast<std::uint8_t>(S.Foreground);
    c.Background = static_cast<std::uint8_t>(S.Background);
    c.ColorPanel = static_cast<std::uint8_t>(S.ColorPanel);
    c.Style = static_cast<std::uint8_t>(S.Style);
    c.ColorText = static_cast<std::uint8_t>(S.ColorText);
    c.ColorFlag = static_cast<std::uint8_t>(S.ColorFlag);
    c.ColorGenericButton = static_cast<std::uint8_t>(S.ColorGenericButton);
    c.ColorFavAssButtonFM = static_cast<std::uint8_t>(S.ColorFavAssButtonFM);
    c.ColorFavAssButtonAM = static_cast<std::uint8_t>(S.ColorFavAssButtonAM);
    c.ColorFavNotAssButton = static_cast<std::uint8_t>(S.ColorFavNotAssButton);
    return c;
}

// ---------------------------------------------------------------------------
// Display colours

// What ApplyDisplayColours sets.
struct tDisplayColours {
    // Each digit cell Dig1..Dig6.
    QColor DigitOn;      // lit segments: Foreground
    QColor DigitOff;     // unlit segments: Background
    QColor DigitBack;    // background and both outline pens: ColorPanel
    // Style 0..3 sets the cell style and segment width below; a larger Style
    // (hand-edited file) leaves both as they are.
    bool SetStyle = false;
    TDigitStyle DigitStyle = ds5x7Dot;
    int SegWidth = 0;
    QColor Point;        // decimal point fill: Foreground
    QColor Panel;        // panel: ColorPanel
    // DDEActivity, StationNum, Station, HHMMSS, AM_FM and HZ: lit ColorText.
    QColor Labels;
};
tDisplayColours DisplayColours(const tPanelColourSettings &C);

// The labels that take tDisplayColours::Labels.
const QStringList &DisplayLabelNames();

// Text and colour of the Tuned label for a signal reading: 0 "?????" in the
// unlit colour of ColorText, 1 "Tuned", 2 "Stereo", 3 "Mono" in the lit
// colour. A reading above 3 is shown as not tuned.
struct tTunedLabel {
    QString Text;
    QColor Colour;
};
tTunedLabel TunedLabel(std::uint8_t Signal, std::uint8_t ColorText);

// ---------------------------------------------------------------------------
// Button colours

// States shown by the function buttons' LEDs.
struct tPanelStates {
    bool ClrArmed = false;
    bool MemArmed = false;
    bool StereoOn = false;
    bool MuteOn = false;
    bool SleepOn = false;
    bool ProgrammingOn = false;
    bool AlarmOn = false;
};

// LED colour of one preset: stored FM or AM presets the unlit colour of
// ColorFavAssButtonFM or ColorFavAssButtonAM, empty presets the unlit
// colour of ColorFavNotAssButton; the current preset instead the lit colour
// of the FM or AM setting by its band (an empty preset's band is FM, so an
// empty current preset shows the lit FM colour).
QColor PresetButtonColour(const tPreset &P, bool IsCurrent, const tPanelColourSettings &C);

// What ApplyButtonColours sets.
struct tButtonColours {
    QColor OnOff;        // always the unlit generic colour
    QColor Clr, Mem, Str, Mute, Sleep, Prog, Alarm;
    // btRadio01..btRadio10 of row PresetRow: button n stands for preset
    // (PresetRow - 1) * 10 + n.
    std::array<QColor, kPresetsPerRow> Presets;
};
// A PresetRow outside 1..10 (which the main window never has) shows every
// button as an empty preset rather than reading outside the table.
tButtonColours ButtonColours(const tPanelColourSettings &C, const tPanelStates &S, const tPresetsP &Table,
                             int PresetRow, int CurrentPreset);

// The same as (object name, colour) pairs: OnOff, btClr, btMem, btStr,
// btMute, btSleep, btProg, btAlarm, btRadio01..btRadio10.
std::vector<std::pair<QString, QColor>> NamedButtonColours(const tButtonColours &B);

// Sets the LED colour of every TLedSpeedButton below Root named in Colours.
void ApplyLedColours(QWidget *Root, const std::vector<std::pair<QString, QColor>> &Colours);

// ---------------------------------------------------------------------------
// Capability-driven controls

// One control's change: its object name (a widget or a menu action) and
// what to set; an empty optional leaves that property alone.
struct tControlChange {
    QString Name;
    std::optional<bool> Enabled;
    std::optional<bool> Visible;
};
using tControlChanges = std::vector<tControlChange>;

// Object names of the controls these decisions name. Menu items come in
// pairs: the main menu's "ms..." and the tray menu's "tsm...".
namespace CapControl {
inline constexpr char VolumeGroup[] = "gpVolume";
inline constexpr char VolumeSlider[] = "sVolume";
inline constexpr char RecordSlider[] = "rVolume";
inline constexpr char MixerButton[] = "btMixer";
inline constexpr char VolumeAbsent[] = "VcDisabled";   // "Sound card\r\nis absent"
inline constexpr char RecorderAbsent[] = "RcDisabled";
inline constexpr char Meter[] = "Meter";
inline constexpr char MuteButton[] = "btMute";
inline constexpr char RecordButton[] = "btRecord";
inline constexpr char ArchiveButton[] = "btArchive";
inline constexpr char ScanLabel[] = "LScan";
// Menu items by caption; prefix "ms" for the main menu, "tsm" for the tray.
inline constexpr char ItemUp[] = "VolumeUp";            // "Up"
inline constexpr char ItemDown[] = "VolumeDown";        // "Down"
inline constexpr char ItemMute[] = "Mute";              // "Mute"
inline constexpr char ItemMixer[] = "Mixer";            // "Mixer"
inline constexpr char ItemReset[] = "VolumeReset";      // "Reset"
inline constexpr char ItemSet[] = "VolumeSet";          // "Set"
inline constexpr char ItemRecording[] = "Recording";    // "Start recording"
inline constexpr char ItemSaveWave[] = "SaveWave";      // "Save wave"
inline constexpr char ItemRPHandler[] = "RPHandler";    // "Start radio progs handler"
inline constexpr char ItemSignal[] = "SignalStrenght";  // "Signal strenght"
}  // namespace CapControl

// The text of the VcDisabled label.
inline constexpr char kSoundCardAbsentText[] = "Sound card\r\nis absent";

// The changes of ApplyCardCapabilities, in the order they are made (a later
// change of the same control wins):
//  1. on = the model has its own volume, or can mute, or SoundCard; the
//     volume controls are enabled (on) or disabled (not on); when not on,
//     nothing more;
//  2. MTE and both "Mute" items enabled exactly when the model can mute;
//  3. btMixer and both "Mixer" items enabled exactly when SoundCard;
//  4. by VolumeLine: -2 (or below) nothing; -1 "Up", "Down", "Set", "Reset"
//     and sVolume enabled exactly when the model has its own volume; a mixer
//     line (0 and above) the same exactly when SoundCard.
// Cap is the record of the configured model (or any record a caller makes
// up); SoundCard is the tuner's wave-device flag. Controls the edition lacks
// are left out (the meter in the middle and small editions; the recorder
// group, the recording slider, recording buttons and "Wave" items in the
// small one). When on, the meter is not mentioned: it keeps the visibility
// its layout gave it.
tControlChanges CardCapabilityChanges(const tDevCap &Cap, bool SoundCard, int VolumeLine, Edition Ed = edition());

// The changes of ApplySignalCapability: both "Signal strenght" items
// enabled exactly when the model can set a signal threshold. Whether the
// hint of LScan is shown is ScanHintShown.
tControlChanges SignalCapabilityChanges(const tDevCap &Cap);
bool ScanHintShown(const tDevCap &Cap);

// The end result of Changes for one control (the last change of each
// property wins); empty optionals when Changes never set it.
struct tControlOutcome {
    std::optional<bool> Enabled;
    std::optional<bool> Visible;
};
tControlOutcome OutcomeOf(const tControlChanges &Changes, const QString &Name);

// Applies Changes in order to every widget and action below Root whose
// object name matches. Names with no object are skipped.
void ApplyControlChanges(QObject *Root, const tControlChanges &Changes);
