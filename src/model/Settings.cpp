#include "model/Settings.h"
#include "model/KeyboardCommands.h"

#include <QDir>
#include <QSet>
#include <QTime>

#include <cmath>
#include <limits>
#include <variant>
#include <unistd.h>

#include "model/ColorSettings.h"
#include "model/TextHelpers.h"
#include "platform/IniFile.h"
#include "platform/RegionalSettings.h"
#include "platform/SystemMixer.h"

namespace {

const QString kNative = QStringLiteral("NATIVE");
const QString kWin95NT = QStringLiteral("WIN95NT");
const QString kCustom = QStringLiteral("CUSTOM:");

int layoutCount(Edition Ed)
{
    return Ed == Edition::Small ? 6 : 8;
}

uint8_t lowByte(int Value)
{
    return static_cast<uint8_t>(Value);  // the value modulo 256
}

// The numbers of a "3,17,100," list: each number ends at the next ","; a
// last number without "," is taken as well. Numbers that do not convert or
// lie outside 1..100 are skipped.
QList<int> readNumberList(const QString &List)
{
    QList<int> numbers;
    const QStringList parts = List.trimmed().split(QLatin1Char(','));
    for (const QString &part : parts) {
        int n = 0;
        if (TextToInteger(part.trimmed(), &n) && n >= 1 && n <= kPresetCount)
            numbers << n;
    }
    return numbers;
}

// Frequencies in files: "000.000" with the regional decimal separator.
QString frequencyText(double Freq)
{
    return regional().formatFixed(Freq, 3, 3);
}

// One [Presets] Station value into Preset; false when the entry is skipped.
// The frequency is taken as the writer keeps it (three decimals), so that
// 095.9003 reads as 95.9 and a save changes nothing that was read.
bool readStationEntry(const QString &Value, tPreset &Preset)
{
    const QString t = Value.trimmed();
    if (t.size() < 2)
        return false;  // no stereo character: nothing to read
    const QString v = t + QLatin1Char(' ');
    const tBand band = BandFromUnitLetter(v.left(1));
    const bool stereo = v[1] != QLatin1Char(' ');
    const QString rest = v.mid(2);
    const int blank = rest.indexOf(QLatin1Char(' '));  // there is always one
    double freq = 0;
    if (!TextToFloat(rest.left(blank), &freq))
        return false;
    freq = WrittenFrequency(freq);
    if (freq == 0)
        return false;
    StorePreset(Preset, rest.mid(blank + 1).trimmed(), freq, band, stereo);
    return true;
}

// Round (halves to even) into the int range; the steps are kept in range by
// the reader, this only keeps an odd value from overflowing.
int roundToInt(double Value)
{
    if (!std::isfinite(Value))
        return 0;
    if (Value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (Value <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(std::nearbyint(Value));
}

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// ---- The keys of the file ----
//
// Every key is one row of kKeys: its section, its name, the editions that
// handle it and its value kind with the field it fills, its default and its
// clamp. The table drives the reader, the writer, the defaults of a fresh
// tSettings and what the settings dialog hands back. Rows stand in the
// order the file is written; a section is erased when its first row the
// edition handles is written.

struct tSection {
    const char *Name;
    // The settings dialog edits the keys of this section; the other
    // sections hold what the window changes while it runs.
    bool Dialog;
};

constexpr tSection kScanner{"Scanner", true};
constexpr tSection kWinPos{"WinPos", false};
constexpr tSection kAudio{"Audio", false};
constexpr tSection kHidedMenu{"HidedMenu", false};
constexpr tSection kAlarm{"Alarm", false};
constexpr tSection kFrequency{"Frequency", false};
constexpr tSection kConfiguration{"Configuration", true};
constexpr tSection kNativeMixer{"Native Mixer", true};
constexpr tSection kRecording{"Recording", true};
constexpr tSection kDisplayMode{"DisplayMode", false};
constexpr tSection kPresets{"Presets", false};
constexpr tSection kRadioPrograms{"RadioPrograms", false};
constexpr tSection kMeter{"Meter", true};

enum class tEditions { All, WithRecording, FullOnly };

bool handles(tEditions E, Edition Ed)
{
    switch (E) {
    case tEditions::WithRecording:
        return Ed != Edition::Small;
    case tEditions::FullOnly:
        return Ed == Edition::Full;
    case tEditions::All:
        break;
    }
    return true;
}

// "0" or "1".
struct tBool {
    bool tSettings::*Field;
    bool Default;
};

// A whole number; a value read outside Min..Max becomes Fallback.
struct tInt {
    int tSettings::*Field;
    int Default;
    int Min = std::numeric_limits<int>::min();
    int Max = std::numeric_limits<int>::max();
    int Fallback = 0;
};

// A whole number kept as its low byte (colour and style numbers, modes,
// preset numbers); a byte above Max reads as 0.
struct tByte {
    uint8_t tSettings::*Field;
    uint8_t Default;
    uint8_t Max = 255;
};

// A size in MB: read as a whole number written as text; a value that is no
// number leaves the field as it is.
struct tSize {
    int64_t tSettings::*Field;
    int64_t Default;
};

// A text kept as read.
struct tText {
    QString tSettings::*Field;
    const char *Default;
};

// A folder kept as read; by default the user's home folder.
struct tFolder {
    QString tSettings::*Field;
};

// A step kept as a count of the card's step units; the key is read and
// written only for a card with the band (Has).
struct tStep {
    double tSettings::*Field;
    double Default;
    bool tDevCap::*Has;
    double tDevCap::*Unit;
};

// What the functions of a key that stays code get.
struct tReadContext {
    const IniFile &Ini;
    tSettings &S;
    Edition Ed;
    // Set for the keys read with the card set up, else nullptr.
    const tDevCap *Card;
    tPresetsP *Presets;
    tRadioProgs *Programs;
};
struct tWriteContext {
    IniFile &Ini;
    const tSettings &S;
    const tPresetsP &Presets;
    const tRadioProgs &Programs;
};

// A key with rules of its own. Station: read with the card set up.
// HandBack: nullptr for a key outside the dialog's sections.
struct tSpecial {
    void (*Read)(const tReadContext &C, const QString &Sec, const QString &Key);
    void (*Write)(const tWriteContext &C, const QString &Sec, const QString &Key);
    void (*HandBack)(tSettings &To, const tSettings &From);
    bool Station;
};

// A colour or digit-style setting: its field, key and factory value come
// from the colour-settings table; it is read and written as a low byte.
struct tColour {
    tColorSetting Setting;
    tByte asByte() const
    {
        const tColorSettingRow &row = ColorSettingRow(Setting);
        return tByte{row.Member, FactoryValue(row)};
    }
};

using tValue = std::variant<tBool, tInt, tByte, tSize, tText, tFolder, tStep, tSpecial, tColour>;

struct tKey {
    const tSection &Section;
    const char *Name;
    tEditions Editions;
    tValue Value;
};

constexpr bool sameText(const char *A, const char *B)
{
    while (*A && *A == *B) {
        ++A;
        ++B;
    }
    return *A == *B;
}

// The row of a colour setting, under the key its table row names; a row
// placed in another section than the table's does not compile.
constexpr tKey colourKey(const tSection &Section, tColorSetting Setting)
{
    const tColorSettingRow &row = ColorSettingRow(Setting);
    if (!sameText(Section.Name, row.IniSection))
        throw "a colour setting stands in the section its table row names";
    return tKey{Section, row.IniKey, tEditions::All, tColour{Setting}};
}

// ---- The keys that stay code ----

// [Configuration] Hardware: 0 (no card yet) or a model number + 1; the
// model follows it. Written from the model in use.
void readHardware(const tReadContext &C, const QString &Sec, const QString &Key)
{
    int hardware = C.Ini.readInteger(Sec, Key, C.S.Hardware);
    if (hardware < 0 || hardware > kModelCount)
        hardware = 1;
    C.S.Hardware = hardware;
    C.S.CardModel = HardwareToModel(hardware);
}
void writeHardware(const tWriteContext &C, const QString &Sec, const QString &Key)
{
    C.Ini.writeInteger(Sec, Key, ModelToHardware(C.S.CardModel));
}
void handBackHardware(tSettings &To, const tSettings &From)
{
    To.CardModel = From.CardModel;
    To.Hardware = ModelToHardware(From.CardModel);
}

// [Configuration] Port: clamped to the port table of the model just read.
void readPort(const tReadContext &C, const QString &Sec, const QString &Key)
{
    int port = C.Ini.readInteger(Sec, Key, C.S.PortIndex);
    if (port < 0 || port > DevCapsCatalogue()[C.S.CardModel].PortCount)
        port = 1;
    C.S.PortIndex = port;
}
void writePort(const tWriteContext &C, const QString &Sec, const QString &Key)
{
    C.Ini.writeInteger(Sec, Key, C.S.PortIndex);
}
void handBackPort(tSettings &To, const tSettings &From) { To.PortIndex = From.PortIndex; }

// [Configuration] KeyboardCommands: one distinct key per command of the
// edition, else the edition's own keys.
void readKeyboardCommands(const tReadContext &C, const QString &Sec, const QString &Key)
{
    QString &keys = C.S.KeyboardCommands;
    keys = C.Ini.readString(Sec, Key, keys);
    const QString defaultKeys = DefaultKeyString(C.Ed);
    if (keys.size() != defaultKeys.size() || HasDuplicateKeys(keys))
        keys = defaultKeys;
}
void writeKeyboardCommands(const tWriteContext &C, const QString &Sec, const QString &Key)
{
    C.Ini.writeString(Sec, Key, C.S.KeyboardCommands);
}
void handBackKeyboardCommands(tSettings &To, const tSettings &From) { To.KeyboardCommands = From.KeyboardCommands; }

// [Configuration] DoubleClick: ClampDoubleClick, also for the dialog's value.
void readDoubleClick(const tReadContext &C, const QString &Sec, const QString &Key)
{
    C.S.DoubleClick = ClampDoubleClick(C.Ini.readInteger(Sec, Key, C.S.DoubleClick));
}
void writeDoubleClick(const tWriteContext &C, const QString &Sec, const QString &Key)
{
    C.Ini.writeInteger(Sec, Key, C.S.DoubleClick);
}
void handBackDoubleClick(tSettings &To, const tSettings &From) { To.DoubleClick = ClampDoubleClick(From.DoubleClick); }

// [Configuration] Mixer: NormalizeMixerSetting.
void readMixer(const tReadContext &C, const QString &Sec, const QString &Key)
{
    C.S.Mixer = NormalizeMixerSetting(C.Ini.readString(Sec, Key, C.S.Mixer));
}
void writeMixer(const tWriteContext &C, const QString &Sec, const QString &Key)
{
    C.Ini.writeString(Sec, Key, C.S.Mixer);
}
void handBackMixer(tSettings &To, const tSettings &From) { To.Mixer = From.Mixer; }

// [Alarm] Time: "hh:mm". Written with ":" whatever the locale, so ":" is
// accepted beside the regional time separator; a text that is no time
// gives 06:30.
void readAlarmTime(const tReadContext &C, const QString &Sec, const QString &Key)
{
    if (!C.Ini.valueExists(Sec, Key))
        return;
    const QString text = C.Ini.readString(Sec, Key, QString());
    QTime t;
    if (regional().parseTime(text, &t) || regional().parseTime(text, &t, QLatin1Char(':'))) {
        C.S.AlarmHour = t.hour();
        C.S.AlarmMinute = t.minute();
    } else {
        C.S.AlarmHour = 6;
        C.S.AlarmMinute = 30;
    }
}
void writeAlarmTime(const tWriteContext &C, const QString &Sec, const QString &Key)
{
    C.Ini.writeString(Sec, Key, TwoDigits(C.S.AlarmHour) + QLatin1Char(':') + TwoDigits(C.S.AlarmMinute));
}

// [Frequency] Frequency: "M 098.500", a band letter only when the first
// blank is the second character; a value without it ("98.5") gives FM and
// no frequency. The frequency is kept to the three decimals written.
void readLastFrequency(const tReadContext &C, const QString &Sec, const QString &Key)
{
    if (!C.Ini.valueExists(Sec, Key))
        return;
    const QString v = C.Ini.readString(Sec, Key, QString()) + QLatin1Char(' ');
    const int blank = v.indexOf(QLatin1Char(' '));
    const tBand band = blank == 1 ? BandFromUnitLetter(v.left(1)) : bFM;
    double freq = 0;
    if (TextToFloat(v.mid(blank + 1).trimmed(), &freq))
        C.S.LastFrequency = WrittenFrequency(freq);
    C.S.LastBand = band;
}
void writeLastFrequency(const tWriteContext &C, const QString &Sec, const QString &Key)
{
    C.Ini.writeString(Sec, Key, BandUnitLetter(C.S.LastBand) + QLatin1Char(' ') + frequencyText(C.S.LastFrequency));
}

// [DisplayMode] DisplayType: a layout of the edition, else 0.
void readDisplayType(const tReadContext &C, const QString &Sec, const QString &Key)
{
    int &layout = C.S.DisplayType;
    layout = C.Ini.readInteger(Sec, Key, layout);
    if (layout < 0 || layout >= layoutCount(C.Ed))
        layout = 0;
}
void writeDisplayType(const tWriteContext &C, const QString &Sec, const QString &Key)
{
    C.Ini.writeInteger(Sec, Key, C.S.DisplayType);
}

// [Presets] List with one StationNN key per stored preset ("00" is 100).
// The table is cleared first; the current preset is marked once the
// entries are stored, as storing an entry rewrites the record.
const QString kStationPrefix = QStringLiteral("Station");

void readPresetList(const tReadContext &C, const QString &Sec, const QString &Key)
{
    tPresetsP &presets = *C.Presets;
    ClearPresets(presets);
    for (int n : readNumberList(C.Ini.readString(Sec, Key, QString())))
        readStationEntry(C.Ini.readString(Sec, kStationPrefix + TwoDigits(n), QString()), presets[n]);
    if (C.S.CurrentPreset != 0)
        presets[C.S.CurrentPreset].Current = true;
}
void writePresetList(const tWriteContext &C, const QString &Sec, const QString &Key)
{
    QString list;
    for (int n = 1; n <= kPresetCount; ++n)
        if (C.Presets[n].Stored)
            list += QString::number(n) + QLatin1Char(',');
    C.Ini.writeString(Sec, Key, list);
    for (int n = 1; n <= kPresetCount; ++n) {
        const tPreset &p = C.Presets[n];
        if (!p.Stored)
            continue;
        C.Ini.writeString(Sec, kStationPrefix + TwoDigits(n),
                          BandUnitLetter(p.Band) + QLatin1Char(p.Stereo ? '*' : ' ') + frequencyText(p.Frequency) +
                              QLatin1Char(' ') + PresetName(p.Name));
    }
}

// [RadioPrograms] List with one RadioProgramNN key per program that has a
// description. All slots are cleared first; the table read is then
// validated into RadioProgramsInvalid / RadioProgramsError.
const QString kProgramPrefix = QStringLiteral("RadioProgram");

bool programUsed(const tRadioProgs &Programs, int n) { return !Programs[n].Description.trimmed().isEmpty(); }

void readProgramList(const tReadContext &C, const QString &Sec, const QString &Key)
{
    tRadioProgs &programs = *C.Programs;
    ClearRadioPrograms(programs);
    for (int n : readNumberList(C.Ini.readString(Sec, Key, QString()))) {
        QString v = C.Ini.readString(Sec, kProgramPrefix + TwoDigits(n), QString()).trimmed().toUpper();
        if (v.size() < 19)
            v = v.leftJustified(19, QLatin1Char(' '));
        // The station is two digits ("00" is preset 100); anything else
        // cannot name a preset and the entry is skipped.
        if (!isAsciiDigit(v[17]) || !isAsciiDigit(v[18]))
            continue;
        ParseRadioProgramLine(v, n, programs);
    }
    QString message;
    C.S.RadioProgramsInvalid = !CheckRadioPrograms(programs, message);
    C.S.RadioProgramsError = message;
}
void writeProgramList(const tWriteContext &C, const QString &Sec, const QString &Key)
{
    QString list;
    for (int n = 1; n <= kRadioProgramCount; ++n)
        if (programUsed(C.Programs, n))
            list += QString::number(n) + QLatin1Char(',');
    C.Ini.writeString(Sec, Key, list);
    for (int n = 1; n <= kRadioProgramCount; ++n)
        if (programUsed(C.Programs, n))
            C.Ini.writeString(Sec, kProgramPrefix + TwoDigits(n), RadioProgramEntry(C.Programs[n]));
}

constexpr tSpecial kHardware{readHardware, writeHardware, handBackHardware, false};
constexpr tSpecial kPort{readPort, writePort, handBackPort, false};
constexpr tSpecial kKeyboardCommands{readKeyboardCommands, writeKeyboardCommands, handBackKeyboardCommands, false};
constexpr tSpecial kDoubleClick{readDoubleClick, writeDoubleClick, handBackDoubleClick, false};
constexpr tSpecial kMixer{readMixer, writeMixer, handBackMixer, false};
constexpr tSpecial kAlarmTime{readAlarmTime, writeAlarmTime, nullptr, false};
constexpr tSpecial kLastFrequency{readLastFrequency, writeLastFrequency, nullptr, true};
constexpr tSpecial kDisplayType{readDisplayType, writeDisplayType, nullptr, false};
constexpr tSpecial kPresetList{readPresetList, writePresetList, nullptr, true};
constexpr tSpecial kProgramList{readProgramList, writeProgramList, nullptr, true};

using tS = tSettings;
constexpr tEditions All = tEditions::All;
constexpr tEditions Rec = tEditions::WithRecording;
constexpr tEditions Full = tEditions::FullOnly;

constexpr tKey kKeys[] = {
    colourKey(kScanner, tColorSetting::ScannerText),
    colourKey(kScanner, tColorSetting::ScannerMono),
    colourKey(kScanner, tColorSetting::ScannerStereo),
    colourKey(kScanner, tColorSetting::ScannerBackground),
    colourKey(kScanner, tColorSetting::ScannerAxis),

    {kWinPos, "X", All, tInt{&tS::WindowX, 0}},
    {kWinPos, "Y", All, tInt{&tS::WindowY, 0}},

    {kAudio, "Volume", All, tInt{&tS::Volume, 0}},

    {kHidedMenu, "HidedMenuLast", All, tBool{&tS::MenuHidden, false}},

    {kAlarm, "Station", All, tByte{&tS::AlarmPreset, 0, kPresetCount}},
    {kAlarm, "Time", All, kAlarmTime},

    {kFrequency, "Frequency", All, kLastFrequency},
    {kFrequency, "TuneStep", All, tStep{&tS::FMStep, 0.025, &tDevCap::HasFM, &tDevCap::FMStep}},
    {kFrequency, "TuneStepAM", All, tStep{&tS::AMStep, 0.001, &tDevCap::HasAM, &tDevCap::AMStep}},

    {kConfiguration, "Hardware", All, kHardware},
    {kConfiguration, "Port", All, kPort},
    {kConfiguration, "VolumeLine", All, tInt{&tS::VolumeLine, -1}},
    {kConfiguration, "CheckIfTuned", All, tBool{&tS::CheckIfTuned, false}},
    {kConfiguration, "CheckIfTunedSec", All, tInt{&tS::CheckIfTunedSec, 2, 0, 60, 2}},
    {kConfiguration, "CheckIfTunedST", All, tInt{&tS::CheckIfTunedST, 3, 0, 3, 3}},
    {kConfiguration, "JapaneseFM", All, tBool{&tS::JapaneseFM, false}},
    {kConfiguration, "KeyboardCommands", All, kKeyboardCommands},
    {kConfiguration, "SaveQuickRecording", Rec, tBool{&tS::SaveQuickRecording, true}},
    {kConfiguration, "LastStation", All, tBool{&tS::LastStation, true}},
    {kConfiguration, "StartMinimized", All, tBool{&tS::StartMinimized, false}},
    {kConfiguration, "TipOfTheDay", All, tBool{&tS::TipOfTheDay, false}},
    {kConfiguration, "ShutDown", All, tInt{&tS::ShutDown, 2, 0, 2, 0}},
    colourKey(kConfiguration, tColorSetting::Background),
    colourKey(kConfiguration, tColorSetting::Foreground),
    colourKey(kConfiguration, tColorSetting::Style),
    colourKey(kConfiguration, tColorSetting::ColorGenericButton),
    colourKey(kConfiguration, tColorSetting::ColorFavAssButtonFM),
    colourKey(kConfiguration, tColorSetting::ColorFavAssButtonAM),
    colourKey(kConfiguration, tColorSetting::ColorFavNotAssButton),
    colourKey(kConfiguration, tColorSetting::ColorPanel),
    colourKey(kConfiguration, tColorSetting::ColorText),
    colourKey(kConfiguration, tColorSetting::ColorFlag),
    {kConfiguration, "LaunchAlarm", All, tBool{&tS::LaunchAlarm, false}},
    {kConfiguration, "LaunchEventHandler", Rec, tBool{&tS::LaunchEventHandler, true}},
    {kConfiguration, "StartMuted", All, tBool{&tS::StartMuted, false}},
    {kConfiguration, "CorrectWinPos", All, tBool{&tS::CorrectWinPos, false}},
    {kConfiguration, "ForceStereoOff", All, tBool{&tS::ForceStereoOff, false}},
    {kConfiguration, "HideMainForm", All, tBool{&tS::HideMainForm, true}},
    {kConfiguration, "RecorderStarted", Rec, tBool{&tS::RecorderStarted, true}},
    {kConfiguration, "DoubleClick", All, kDoubleClick},
    {kConfiguration, "HideShowMenu", All, tInt{&tS::HideShowMenu, 2, 0, 2, 0}},
    {kConfiguration, "ShowPresetFB", All, tBool{&tS::ShowPresetFB, true}},
    {kConfiguration, "HideIcons", All, tBool{&tS::HideIcons, false}},
    {kConfiguration, "Mixer", All, kMixer},
    {kConfiguration, "BadCommandLine", All, tByte{&tS::BadCommandLine, 0}},
    {kConfiguration, "BadDDEMacro", All, tByte{&tS::BadDDEMacro, 0}},
    {kConfiguration, "DDEActivity", All, tBool{&tS::DDEActivityOn, true}},
    {kConfiguration, "DDEWarnings", All, tBool{&tS::DDEWarnings, false}},

    {kNativeMixer, "Device", All, tInt{&tS::MixerDevice, 0}},
    {kNativeMixer, "Group", All, tInt{&tS::MixerGroup, 0}},
    {kNativeMixer, "Lines", All, tText{&tS::MixerLines, "YYYYYYYYY"}},

    {kRecording, "Channel", Rec, tInt{&tS::RecChannel, 1}},
    {kRecording, "Resolution", Rec, tInt{&tS::RecResolution, 8}},
    {kRecording, "Channels", Rec, tInt{&tS::RecChannels, 1}},
    {kRecording, "SampleRate", Rec, tInt{&tS::RecSampleRate, 22050}},
    {kRecording, "ArchiveRecordingPath", Rec, tFolder{&tS::ArchiveRecordingPath}},
    {kRecording, "RadioProgramsRecordingPath", Rec, tFolder{&tS::RadioProgramsRecordingPath}},
    {kRecording, "TempFilesDrive", Rec, tText{&tS::TempFilesDrive, "C"}},
    {kRecording, "MaxSizeRecording", Rec, tSize{&tS::MaxSizeRecording, 10}},
    {kRecording, "Looping", Rec, tBool{&tS::Looping, false}},

    {kDisplayMode, "DisplayType", All, kDisplayType},
    {kDisplayMode, "AlwaysOnTop", All, tBool{&tS::AlwaysOnTop, false}},

    {kPresets, "Current", All, tByte{&tS::CurrentPreset, 0, kPresetCount}},
    {kPresets, "List", All, kPresetList},

    {kRadioPrograms, "List", Rec, kProgramList},

    {kMeter, "MeterType", Full, tInt{&tS::MeterType, 0}},
    {kMeter, "MeterProportional", Full, tBool{&tS::MeterProportional, true}},
};

// ---- Defaults ----

template <class V> void setDefault(tSettings &S, const V &V_) { S.*V_.Field = V_.Default; }
void setDefault(tSettings &S, const tFolder &V) { S.*V.Field = QDir::homePath() + QLatin1Char('/'); }
void setDefault(tSettings &S, const tText &V) { S.*V.Field = QString::fromLatin1(V.Default); }
void setDefault(tSettings &S, const tColour &V) { setDefault(S, V.asByte()); }
void setDefault(tSettings &, const tSpecial &) {}  // the field's own initialiser

// ---- Reading ----

// The keys the walk reads: the ones read before the card is set up, or
// (with a card) the ones read after.
bool readNow(const tValue &V, const tDevCap *Card)
{
    const bool station = std::holds_alternative<tStep>(V) ||
                         (std::holds_alternative<tSpecial>(V) && std::get<tSpecial>(V).Station);
    return station == (Card != nullptr);
}

void read(const tReadContext &C, const QString &Sec, const QString &Key, const tBool &V)
{
    C.S.*V.Field = C.Ini.readBool(Sec, Key, C.S.*V.Field);
}
void read(const tReadContext &C, const QString &Sec, const QString &Key, const tInt &V)
{
    const int value = C.Ini.readInteger(Sec, Key, C.S.*V.Field);
    C.S.*V.Field = value < V.Min || value > V.Max ? V.Fallback : value;
}
void read(const tReadContext &C, const QString &Sec, const QString &Key, const tByte &V)
{
    const uint8_t value = lowByte(C.Ini.readInteger(Sec, Key, C.S.*V.Field));
    C.S.*V.Field = value > V.Max ? 0 : value;
}
void read(const tReadContext &C, const QString &Sec, const QString &Key, const tColour &V)
{
    read(C, Sec, Key, V.asByte());
}
void read(const tReadContext &C, const QString &Sec, const QString &Key, const tSize &V)
{
    int value = 0;
    if (IniFile::parseInteger(C.Ini.readString(Sec, Key, QString()), &value))
        C.S.*V.Field = value;
}
void read(const tReadContext &C, const QString &Sec, const QString &Key, const tText &V)
{
    C.S.*V.Field = C.Ini.readString(Sec, Key, C.S.*V.Field);
}
void read(const tReadContext &C, const QString &Sec, const QString &Key, const tFolder &V)
{
    C.S.*V.Field = C.Ini.readString(Sec, Key, C.S.*V.Field);
}
void read(const tReadContext &C, const QString &Sec, const QString &Key, const tStep &V)
{
    if (C.Card->*V.Has)
        C.S.*V.Field = StepFromUnits(C.Ini.readInteger(Sec, Key, 1), C.Card->*V.Unit);
}
void read(const tReadContext &C, const QString &Sec, const QString &Key, const tSpecial &V)
{
    V.Read(C, Sec, Key);
}

void readKeys(const tReadContext &C)
{
    for (const tKey &k : kKeys) {
        if (!handles(k.Editions, C.Ed) || !readNow(k.Value, C.Card))
            continue;
        const QString sec = QString::fromLatin1(k.Section.Name);
        const QString key = QString::fromLatin1(k.Name);
        std::visit([&](const auto &v) { read(C, sec, key, v); }, k.Value);
    }
}

// ---- Writing ----

void write(const tWriteContext &C, const tDevCap &, const QString &Sec, const QString &Key, const tBool &V)
{
    C.Ini.writeBool(Sec, Key, C.S.*V.Field);
}
void write(const tWriteContext &C, const tDevCap &, const QString &Sec, const QString &Key, const tInt &V)
{
    C.Ini.writeInteger(Sec, Key, C.S.*V.Field);
}
void write(const tWriteContext &C, const tDevCap &, const QString &Sec, const QString &Key, const tByte &V)
{
    C.Ini.writeInteger(Sec, Key, C.S.*V.Field);
}
void write(const tWriteContext &C, const tDevCap &Card, const QString &Sec, const QString &Key, const tColour &V)
{
    write(C, Card, Sec, Key, V.asByte());
}
void write(const tWriteContext &C, const tDevCap &, const QString &Sec, const QString &Key, const tSize &V)
{
    C.Ini.writeString(Sec, Key, QString::number(C.S.*V.Field));
}
void write(const tWriteContext &C, const tDevCap &, const QString &Sec, const QString &Key, const tText &V)
{
    C.Ini.writeString(Sec, Key, C.S.*V.Field);
}
void write(const tWriteContext &C, const tDevCap &, const QString &Sec, const QString &Key, const tFolder &V)
{
    C.Ini.writeString(Sec, Key, C.S.*V.Field);
}
void write(const tWriteContext &C, const tDevCap &Card, const QString &Sec, const QString &Key, const tStep &V)
{
    if (Card.*V.Has && Card.*V.Unit > 0)
        C.Ini.writeInteger(Sec, Key, roundToInt(C.S.*V.Field / (Card.*V.Unit)));
}
void write(const tWriteContext &C, const tDevCap &, const QString &Sec, const QString &Key, const tSpecial &V)
{
    V.Write(C, Sec, Key);
}

// ---- Handing back the dialog's keys ----

template <class V> void handBack(tSettings &To, const tSettings &From, const V &V_)
{
    To.*V_.Field = From.*V_.Field;
}
void handBack(tSettings &To, const tSettings &From, const tColour &V)
{
    handBack(To, From, V.asByte());
}
void handBack(tSettings &To, const tSettings &From, const tSpecial &V)
{
    if (V.HandBack)
        V.HandBack(To, From);
}

}  // namespace

QString DefaultKeyString(Edition Ed)
{
    return DefaultKeyboardCommands(Ed);
}

QString TempDirFor(const QString &TempFilesDrive)
{
    // Drive letters have no meaning here; the value only keeps the file
    // compatible with files written elsewhere. The system temp folder is
    // shared by every user: each user gets a folder of their own there.
    Q_UNUSED(TempFilesDrive);
    // TMPDIR as it is named, not QDir::tempPath(), which gives an empty text
    // for a folder that does not exist (and so a folder at the root): a
    // missing temporary folder makes the quick recording fail instead.
    QString temp = qEnvironmentVariable("TMPDIR");
    if (!temp.isEmpty()) {
        const QDir dir(QDir::cleanPath(temp));
        const QString canonical = dir.canonicalPath();
        temp = canonical.isEmpty() ? dir.absolutePath() : canonical;
    }
    if (temp.isEmpty() || temp == QLatin1String("/"))
        temp = QStringLiteral("/tmp");
    return temp + QStringLiteral("/KelvanoTemp-") + QString::number(::geteuid()) + QLatin1Char('/');
}

tSettings::tSettings()
{
    for (const tKey &k : kKeys)
        std::visit([this](const auto &v) { setDefault(*this, v); }, k.Value);
}

int ClampDoubleClick(int Value)
{
    if (Value < 1 || Value > 1000)
        Value = 400;
    const int rest = Value % 50;
    return Value - rest + (rest >= 25 ? 50 : 0);
}

QString NormalizeMixerSetting(const QString &Value)
{
    const QString upper = Value.toUpper();
    if (upper.startsWith(kCustom))
        return kCustom + Value.mid(kCustom.size());
    if (upper == kWin95NT)
        return SystemMixerProgram().isEmpty() ? kNative : kWin95NT;
    return upper;
}

double StepFromUnits(int Units, double Unit)
{
    if (!(Unit > 0) || !std::isfinite(Unit))
        return Unit;
    const double maxUnits = std::nearbyint(1.0 / Unit);
    if (Units >= 1 && Units <= maxUnits)
        return Units * Unit;
    return Unit;
}

void ReadGeneralSettings(const IniFile &Ini, tSettings &S, Edition Ed)
{
    readKeys({Ini, S, Ed, nullptr, nullptr, nullptr});
    // HideShowMenu 0 and 1 decide the menu bar at start; 2 keeps the last one.
    if (S.HideShowMenu == 0)
        S.MenuHidden = false;
    else if (S.HideShowMenu == 1)
        S.MenuHidden = true;
}

void ReadStationSettings(const IniFile &Ini, tSettings &S, const tDevCap &Card, tPresetsP &Presets,
                         tRadioProgs &Programs, Edition Ed)
{
    readKeys({Ini, S, Ed, &Card, &Presets, &Programs});
}

void ReadSettings(const IniFile &Ini, tSettings &S, tPresetsP &Presets, tRadioProgs &Programs, Edition Ed)
{
    ReadGeneralSettings(Ini, S, Ed);
    ReadStationSettings(Ini, S, DevCapsCatalogue()[S.CardModel], Presets, Programs, Ed);
}

bool WriteSettings(IniFile &Ini, const tSettings &S, const tPresetsP &Presets, const tRadioProgs &Programs,
                   const tDevCap &Card, Edition Ed)
{
    const tWriteContext c{Ini, S, Presets, Programs};
    const tSection *erased = nullptr;
    for (const tKey &k : kKeys) {
        if (!handles(k.Editions, Ed))
            continue;
        const QString sec = QString::fromLatin1(k.Section.Name);
        if (erased != &k.Section) {
            Ini.eraseSection(sec);
            erased = &k.Section;
        }
        const QString key = QString::fromLatin1(k.Name);
        std::visit([&](const auto &v) { write(c, Card, sec, key, v); }, k.Value);
    }
    return Ini.save();
}

bool WriteSettings(IniFile &Ini, const tSettings &S, const tPresetsP &Presets, const tRadioProgs &Programs,
                   Edition Ed)
{
    return WriteSettings(Ini, S, Presets, Programs, DevCapsCatalogue()[S.CardModel], Ed);
}

void TakeDialogSettings(tSettings &S, const tSettings &Dialog, Edition Ed)
{
    for (const tKey &k : kKeys)
        if (k.Section.Dialog && handles(k.Editions, Ed))
            std::visit([&](const auto &v) { handBack(S, Dialog, v); }, k.Value);
}

QString SettingsReadErrorText(const QString &Path, const QString &Reason)
{
    return QStringLiteral("The settings file %1 could not be read: %2.\r"
                          "Kelvano starts with the factory settings and leaves that file as it is, "
                          "so the settings of this session will not be saved.")
        .arg(QDir::toNativeSeparators(Path), Reason);
}

QString SettingsWriteErrorText(const QString &Path, const QString &Reason)
{
    return QStringLiteral("The settings could not be saved to %1: %2.\r"
                          "The settings file was left as it was before.")
        .arg(QDir::toNativeSeparators(Path), Reason);
}
