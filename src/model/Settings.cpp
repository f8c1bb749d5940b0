#include "model/Settings.h"

#include <QDir>
#include <QSet>

#include <cmath>
#include <limits>

#include "model/TextHelpers.h"
#include "platform/IniFile.h"
#include "platform/RegionalSettings.h"
#include "platform/SystemMixer.h"

namespace {

// Section names.
const QString kScanner = QStringLiteral("Scanner");
const QString kWinPos = QStringLiteral("WinPos");
const QString kAudio = QStringLiteral("Audio");
const QString kHidedMenu = QStringLiteral("HidedMenu");
const QString kAlarm = QStringLiteral("Alarm");
const QString kFrequency = QStringLiteral("Frequency");
const QString kConfiguration = QStringLiteral("Configuration");
const QString kNativeMixer = QStringLiteral("Native Mixer");
const QString kRecording = QStringLiteral("Recording");
const QString kDisplayMode = QStringLiteral("DisplayMode");
const QString kPresets = QStringLiteral("Presets");
const QString kRadioPrograms = QStringLiteral("RadioPrograms");
const QString kMeter = QStringLiteral("Meter");

const QString kNative = QStringLiteral("NATIVE");
const QString kWin95NT = QStringLiteral("WIN95NT");
const QString kCustom = QStringLiteral("CUSTOM:");

// Command keys in command order; the small edition lacks the four
// recording and scheduler commands (positions 35..38 of the full string).
const char kFullKeys[] = "UD0XM-+,.SA<>!EIOPQJTZCRLYKH6789BFGNVW:";
const char kSmallKeys[] = "UD0XM-+,.SA<>!EIOPQJTZCRLYKH6789BF:";

bool hasDuplicateKeys(const QString &Keys)
{
    QSet<QChar> seen;
    for (QChar c : Keys) {
        if (seen.contains(c))
            return true;
        seen.insert(c);
    }
    return false;
}

int layoutCount(Edition Ed)
{
    return Ed == Edition::Small ? 6 : 8;
}

uint8_t lowByte(int Value)
{
    return static_cast<uint8_t>(Value);  // the value modulo 256
}

void readLowByte(const IniFile &Ini, const QString &Sec, const QString &Key, uint8_t &Field)
{
    Field = lowByte(Ini.readInteger(Sec, Key, Field));
}

void readInt(const IniFile &Ini, const QString &Sec, const QString &Key, int &Field)
{
    Field = Ini.readInteger(Sec, Key, Field);
}

void readBool(const IniFile &Ini, const QString &Sec, const QString &Key, bool &Field)
{
    Field = Ini.readBool(Sec, Key, Field);
}

void readText(const IniFile &Ini, const QString &Sec, const QString &Key, QString &Field)
{
    Field = Ini.readString(Sec, Key, Field);
}

// A preset number 0..100 kept in a byte: the low byte, above 100 none.
uint8_t presetNumber(int Value)
{
    const uint8_t b = lowByte(Value);
    return b > kPresetCount ? 0 : b;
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
    if (!TextToFloat(rest.left(blank), &freq) || freq == 0)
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

void readRadioPrograms(const IniFile &Ini, tSettings &S, tRadioProgs &Programs)
{
    ClearRadioPrograms(Programs);
    for (int n : readNumberList(Ini.readString(kRadioPrograms, QStringLiteral("List"), QString()))) {
        QString v = Ini.readString(kRadioPrograms, QStringLiteral("RadioProgram") + TwoDigits(n), QString())
                        .trimmed()
                        .toUpper();
        if (v.size() < 19)
            v = v.leftJustified(19, QLatin1Char(' '));
        // The station is two digits ("00" is preset 100); anything else
        // cannot name a preset and the entry is skipped.
        if (!isAsciiDigit(v[17]) || !isAsciiDigit(v[18]))
            continue;
        ParseRadioProgramLine(v, n, Programs);
    }
    QString message;
    S.RadioProgramsInvalid = !CheckRadioPrograms(Programs, message);
    S.RadioProgramsError = message;
}


}  // namespace

QString DefaultKeyString(Edition Ed)
{
    return QString::fromLatin1(Ed == Edition::Small ? kSmallKeys : kFullKeys);
}

QString TempDirFor(const QString &TempFilesDrive)
{
    // Drive letters have no meaning here; the value only keeps the file
    // compatible with files written elsewhere.
    Q_UNUSED(TempFilesDrive);
    return QDir::tempPath() + QStringLiteral("/KelvanoTemp/");
}

tSettings::tSettings()
    : ArchiveRecordingPath(QDir::homePath() + QLatin1Char('/')),
      RadioProgramsRecordingPath(QDir::homePath() + QLatin1Char('/'))
{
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
    const QString &C = kConfiguration;

    // [Configuration]
    int hardware = Ini.readInteger(C, QStringLiteral("Hardware"), S.Hardware);
    if (hardware < 0 || hardware > kModelCount)
        hardware = 1;
    S.Hardware = hardware;
    S.CardModel = HardwareToModel(hardware);
    int port = Ini.readInteger(C, QStringLiteral("Port"), S.PortIndex);
    if (port < 0 || port > DevCapsCatalogue()[S.CardModel].PortCount)
        port = 1;
    S.PortIndex = port;
    readInt(Ini, C, QStringLiteral("VolumeLine"), S.VolumeLine);
    readBool(Ini, C, QStringLiteral("CheckIfTuned"), S.CheckIfTuned);
    readInt(Ini, C, QStringLiteral("CheckIfTunedSec"), S.CheckIfTunedSec);
    if (S.CheckIfTunedSec < 0 || S.CheckIfTunedSec > 60)
        S.CheckIfTunedSec = 2;
    readInt(Ini, C, QStringLiteral("CheckIfTunedST"), S.CheckIfTunedST);
    if (S.CheckIfTunedST < 0 || S.CheckIfTunedST > 3)
        S.CheckIfTunedST = 3;
    readBool(Ini, C, QStringLiteral("JapaneseFM"), S.JapaneseFM);
    readText(Ini, C, QStringLiteral("KeyboardCommands"), S.KeyboardCommands);
    const QString defaultKeys = DefaultKeyString(Ed);
    if (S.KeyboardCommands.size() != defaultKeys.size() || hasDuplicateKeys(S.KeyboardCommands))
        S.KeyboardCommands = defaultKeys;
    if (Ed != Edition::Small)
        readBool(Ini, C, QStringLiteral("SaveQuickRecording"), S.SaveQuickRecording);
    readBool(Ini, C, QStringLiteral("LastStation"), S.LastStation);
    readBool(Ini, C, QStringLiteral("StartMinimized"), S.StartMinimized);
    readBool(Ini, C, QStringLiteral("TipOfTheDay"), S.TipOfTheDay);
    readInt(Ini, C, QStringLiteral("ShutDown"), S.ShutDown);
    if (S.ShutDown < 0 || S.ShutDown > 2)
        S.ShutDown = 0;
    readLowByte(Ini, C, QStringLiteral("Background"), S.Background);
    readLowByte(Ini, C, QStringLiteral("Foreground"), S.Foreground);
    readLowByte(Ini, C, QStringLiteral("Style"), S.Style);
    readLowByte(Ini, C, QStringLiteral("ColorGenericButton"), S.ColorGenericButton);
    readLowByte(Ini, C, QStringLiteral("ColorFavAssButtonFM"), S.ColorFavAssButtonFM);
    readLowByte(Ini, C, QStringLiteral("ColorFavAssButtonAM"), S.ColorFavAssButtonAM);
    readLowByte(Ini, C, QStringLiteral("ColorFavNotAssButton"), S.ColorFavNotAssButton);
    readLowByte(Ini, C, QStringLiteral("ColorPanel"), S.ColorPanel);
    readLowByte(Ini, C, QStringLiteral("ColorText"), S.ColorText);
    readLowByte(Ini, C, QStringLiteral("ColorFlag"), S.ColorFlag);
    readBool(Ini, C, QStringLiteral("LaunchAlarm"), S.LaunchAlarm);
    if (Ed != Edition::Small)
        readBool(Ini, C, QStringLiteral("LaunchEventHandler"), S.LaunchEventHandler);
    readBool(Ini, C, QStringLiteral("StartMuted"), S.StartMuted);
    readBool(Ini, C, QStringLiteral("CorrectWinPos"), S.CorrectWinPos);
    readBool(Ini, C, QStringLiteral("ForceStereoOff"), S.ForceStereoOff);
    readBool(Ini, C, QStringLiteral("HideMainForm"), S.HideMainForm);
    if (Ed != Edition::Small)
        readBool(Ini, C, QStringLiteral("RecorderStarted"), S.RecorderStarted);
    S.DoubleClick = ClampDoubleClick(Ini.readInteger(C, QStringLiteral("DoubleClick"), S.DoubleClick));
    readInt(Ini, C, QStringLiteral("HideShowMenu"), S.HideShowMenu);
    if (S.HideShowMenu < 0 || S.HideShowMenu > 2)
        S.HideShowMenu = 0;
    readBool(Ini, C, QStringLiteral("ShowPresetFB"), S.ShowPresetFB);
    readBool(Ini, C, QStringLiteral("HideIcons"), S.HideIcons);
    S.Mixer = NormalizeMixerSetting(Ini.readString(C, QStringLiteral("Mixer"), S.Mixer));
    readLowByte(Ini, C, QStringLiteral("BadCommandLine"), S.BadCommandLine);
    readLowByte(Ini, C, QStringLiteral("BadDDEMacro"), S.BadDDEMacro);
    readBool(Ini, C, QStringLiteral("DDEActivity"), S.DDEActivityOn);
    readBool(Ini, C, QStringLiteral("DDEWarnings"), S.DDEWarnings);

    // [Scanner]
    readLowByte(Ini, kScanner, QStringLiteral("ScannerText"), S.ScannerText);
    readLowByte(Ini, kScanner, QStringLiteral("ScannerMono"), S.ScannerMono);
    readLowByte(Ini, kScanner, QStringLiteral("ScannerStereo"), S.ScannerStereo);
    readLowByte(Ini, kScanner, QStringLiteral("ScannerBackground"), S.ScannerBackground);
    readLowByte(Ini, kScanner, QStringLiteral("ScannerAxis"), S.ScannerAxis);

    // [WinPos]
    readInt(Ini, kWinPos, QStringLiteral("X"), S.WindowX);
    readInt(Ini, kWinPos, QStringLiteral("Y"), S.WindowY);

    // [Audio]
    readInt(Ini, kAudio, QStringLiteral("Volume"), S.Volume);

    // [HidedMenu], then the start-up rule of HideShowMenu
    readBool(Ini, kHidedMenu, QStringLiteral("HidedMenuLast"), S.MenuHidden);
    if (S.HideShowMenu == 0)
        S.MenuHidden = false;
    else if (S.HideShowMenu == 1)
        S.MenuHidden = true;

    // [Alarm]
    S.AlarmPreset = presetNumber(Ini.readInteger(kAlarm, QStringLiteral("Station"), S.AlarmPreset));
    if (Ini.valueExists(kAlarm, QStringLiteral("Time"))) {
        // Written with ":" whatever the locale, so ":" is accepted beside the
        // regional time separator.
        const QString text = Ini.readString(kAlarm, QStringLiteral("Time"), QString());
        QTime t;
        if (regional().parseTime(text, &t) || regional().parseTime(text, &t, QLatin1Char(':'))) {
            S.AlarmHour = t.hour();
            S.AlarmMinute = t.minute();
        } else {
            S.AlarmHour = 6;
            S.AlarmMinute = 30;
        }
    }

    // [Native Mixer]
    readInt(Ini, kNativeMixer, QStringLiteral("Device"), S.MixerDevice);
    readInt(Ini, kNativeMixer, QStringLiteral("Group"), S.MixerGroup);
    readText(Ini, kNativeMixer, QStringLiteral("Lines"), S.MixerLines);

    // [Recording]
    if (Ed != Edition::Small) {
        readInt(Ini, kRecording, QStringLiteral("Channel"), S.RecChannel);
        readInt(Ini, kRecording, QStringLiteral("Resolution"), S.RecResolution);
        readInt(Ini, kRecording, QStringLiteral("Channels"), S.RecChannels);
        readInt(Ini, kRecording, QStringLiteral("SampleRate"), S.RecSampleRate);
        readText(Ini, kRecording, QStringLiteral("ArchiveRecordingPath"), S.ArchiveRecordingPath);
        readText(Ini, kRecording, QStringLiteral("RadioProgramsRecordingPath"), S.RadioProgramsRecordingPath);
        readText(Ini, kRecording, QStringLiteral("TempFilesDrive"), S.TempFilesDrive);
        int maxSize = 0;
        if (IniFile::parseInteger(Ini.readString(kRecording, QStringLiteral("MaxSizeRecording"), QString()),
                                  &maxSize))
            S.MaxSizeRecording = maxSize;
        readBool(Ini, kRecording, QStringLiteral("Looping"), S.Looping);
    }

    // [DisplayMode]
    readInt(Ini, kDisplayMode, QStringLiteral("DisplayType"), S.DisplayType);
    if (S.DisplayType < 0 || S.DisplayType >= layoutCount(Ed))
        S.DisplayType = 0;
    readBool(Ini, kDisplayMode, QStringLiteral("AlwaysOnTop"), S.AlwaysOnTop);

    // [Presets] Current (marked on the table once the presets are read)
    S.CurrentPreset = presetNumber(Ini.readInteger(kPresets, QStringLiteral("Current"), S.CurrentPreset));

    // [Meter]
    if (Ed == Edition::Full) {
        readInt(Ini, kMeter, QStringLiteral("MeterType"), S.MeterType);
        readBool(Ini, kMeter, QStringLiteral("MeterProportional"), S.MeterProportional);
    }
}

void ReadStationSettings(const IniFile &Ini, tSettings &S, const tDevCap &Card, tPresetsP &Presets,
                         tRadioProgs &Programs, Edition Ed)
{
    // [Frequency]
    if (Card.HasFM)
        S.FMStep = StepFromUnits(Ini.readInteger(kFrequency, QStringLiteral("TuneStep"), 1), Card.FMStep);
    if (Card.HasAM)
        S.AMStep = StepFromUnits(Ini.readInteger(kFrequency, QStringLiteral("TuneStepAM"), 1), Card.AMStep);
    if (Ini.valueExists(kFrequency, QStringLiteral("Frequency"))) {
        // "M 098.500": a band letter only when the first blank is the second
        // character; a value without it ("98.5") gives FM and no frequency.
        const QString v = Ini.readString(kFrequency, QStringLiteral("Frequency"), QString()) + QLatin1Char(' ');
        const int blank = v.indexOf(QLatin1Char(' '));
        const tBand band = blank == 1 ? BandFromUnitLetter(v.left(1)) : bFM;
        double freq = 0;
        if (TextToFloat(v.mid(blank + 1).trimmed(), &freq))
            S.LastFrequency = freq;
        S.LastBand = band;
    }

    // [Presets]
    ClearPresets(Presets);
    for (int n : readNumberList(Ini.readString(kPresets, QStringLiteral("List"), QString())))
        readStationEntry(Ini.readString(kPresets, QStringLiteral("Station") + TwoDigits(n), QString()), Presets[n]);
    // Marked only now: storing an entry rewrites the record.
    if (S.CurrentPreset != 0)
        Presets[S.CurrentPreset].Current = true;

    // [RadioPrograms]
    if (Ed != Edition::Small)
        readRadioPrograms(Ini, S, Programs);
}

void ReadSettings(const IniFile &Ini, tSettings &S, tPresetsP &Presets, tRadioProgs &Programs, Edition Ed)
{
    ReadGeneralSettings(Ini, S, Ed);
    ReadStationSettings(Ini, S, DevCapsCatalogue()[S.CardModel], Presets, Programs, Ed);
}

bool WriteSettings(IniFile &Ini, const tSettings &S, const tPresetsP &Presets, const tRadioProgs &Programs,
                   const tDevCap &Card, Edition Ed)
{
    const bool small = Ed == Edition::Small;

    Ini.eraseSection(kScanner);
    Ini.writeInteger(kScanner, QStringLiteral("ScannerText"), S.ScannerText);
    Ini.writeInteger(kScanner, QStringLiteral("ScannerMono"), S.ScannerMono);
    Ini.writeInteger(kScanner, QStringLiteral("ScannerStereo"), S.ScannerStereo);
    Ini.writeInteger(kScanner, QStringLiteral("ScannerBackground"), S.ScannerBackground);
    Ini.writeInteger(kScanner, QStringLiteral("ScannerAxis"), S.ScannerAxis);

    Ini.eraseSection(kWinPos);
    Ini.writeInteger(kWinPos, QStringLiteral("X"), S.WindowX);
    Ini.writeInteger(kWinPos, QStringLiteral("Y"), S.WindowY);

    Ini.eraseSection(kAudio);
    Ini.writeInteger(kAudio, QStringLiteral("Volume"), S.Volume);

    Ini.eraseSection(kHidedMenu);
    Ini.writeBool(kHidedMenu, QStringLiteral("HidedMenuLast"), S.MenuHidden);

    Ini.eraseSection(kAlarm);
    Ini.writeInteger(kAlarm, QStringLiteral("Station"), S.AlarmPreset);
    Ini.writeString(kAlarm, QStringLiteral("Time"),
                    TwoDigits(S.AlarmHour) + QLatin1Char(':') + TwoDigits(S.AlarmMinute));

    Ini.eraseSection(kFrequency);
    Ini.writeString(kFrequency, QStringLiteral("Frequency"),
                    BandUnitLetter(S.LastBand) + QLatin1Char(' ') + frequencyText(S.LastFrequency));
    if (Card.HasFM && Card.FMStep > 0)
        Ini.writeInteger(kFrequency, QStringLiteral("TuneStep"), roundToInt(S.FMStep / Card.FMStep));
    if (Card.HasAM && Card.AMStep > 0)
        Ini.writeInteger(kFrequency, QStringLiteral("TuneStepAM"), roundToInt(S.AMStep / Card.AMStep));

    const QString &C = kConfiguration;
    Ini.eraseSection(C);
    Ini.writeInteger(C, QStringLiteral("Hardware"), ModelToHardware(S.CardModel));
    Ini.writeInteger(C, QStringLiteral("Port"), S.PortIndex);
    Ini.writeInteger(C, QStringLiteral("VolumeLine"), S.VolumeLine);
    Ini.writeBool(C, QStringLiteral("CheckIfTuned"), S.CheckIfTuned);
    Ini.writeInteger(C, QStringLiteral("CheckIfTunedSec"), S.CheckIfTunedSec);
    Ini.writeInteger(C, QStringLiteral("CheckIfTunedST"), S.CheckIfTunedST);
    Ini.writeBool(C, QStringLiteral("JapaneseFM"), S.JapaneseFM);
    Ini.writeString(C, QStringLiteral("KeyboardCommands"), S.KeyboardCommands);
    if (!small)
        Ini.writeBool(C, QStringLiteral("SaveQuickRecording"), S.SaveQuickRecording);
    Ini.writeBool(C, QStringLiteral("LastStation"), S.LastStation);
    Ini.writeBool(C, QStringLiteral("StartMinimized"), S.StartMinimized);
    Ini.writeBool(C, QStringLiteral("TipOfTheDay"), S.TipOfTheDay);
    Ini.writeInteger(C, QStringLiteral("ShutDown"), S.ShutDown);
    Ini.writeInteger(C, QStringLiteral("Background"), S.Background);
    Ini.writeInteger(C, QStringLiteral("Foreground"), S.Foreground);
    Ini.writeInteger(C, QStringLiteral("Style"), S.Style);
    Ini.writeInteger(C, QStringLiteral("ColorGenericButton"), S.ColorGenericButton);
    Ini.writeInteger(C, QStringLiteral("ColorFavAssButtonFM"), S.ColorFavAssButtonFM);
    Ini.writeInteger(C, QStringLiteral("ColorFavAssButtonAM"), S.ColorFavAssButtonAM);
    Ini.writeInteger(C, QStringLiteral("ColorFavNotAssButton"), S.ColorFavNotAssButton);
    Ini.writeInteger(C, QStringLiteral("ColorPanel"), S.ColorPanel);
    Ini.writeInteger(C, QStringLiteral("ColorText"), S.ColorText);
    Ini.writeInteger(C, QStringLiteral("ColorFlag"), S.ColorFlag);
    Ini.writeBool(C, QStringLiteral("LaunchAlarm"), S.LaunchAlarm);
    if (!small)
        Ini.writeBool(C, QStringLiteral("LaunchEventHandler"), S.LaunchEventHandler);
    Ini.writeBool(C, QStringLiteral("StartMuted"), S.StartMuted);
    Ini.writeBool(C, QStringLiteral("CorrectWinPos"), S.CorrectWinPos);
    Ini.writeBool(C, QStringLiteral("ForceStereoOff"), S.ForceStereoOff);
    Ini.writeBool(C, QStringLiteral("HideMainForm"), S.HideMainForm);
    if (!small)
        Ini.writeBool(C, QStringLiteral("RecorderStarted"), S.RecorderStarted);
    Ini.writeInteger(C, QStringLiteral("DoubleClick"), S.DoubleClick);
    Ini.writeInteger(C, QStringLiteral("HideShowMenu"), S.HideShowMenu);
    Ini.writeBool(C, QStringLiteral("ShowPresetFB"), S.ShowPresetFB);
    Ini.writeBool(C, QStringLiteral("HideIcons"), S.HideIcons);
    Ini.writeString(C, QStringLiteral("Mixer"), S.Mixer);
    Ini.writeInteger(C, QStringLiteral("BadCommandLine"), S.BadCommandLine);
    Ini.writeInteger(C, QStringLiteral("BadDDEMacro"), S.BadDDEMacro);
    Ini.writeBool(C, QStringLiteral("DDEActivity"), S.DDEActivityOn);
    Ini.writeBool(C, QStringLiteral("DDEWarnings"), S.DDEWarnings);

    Ini.eraseSection(kNativeMixer);
    Ini.writeInteger(kNativeMixer, QStringLiteral("Device"), S.MixerDevice);
    Ini.writeInteger(kNativeMixer, QStringLiteral("Group"), S.MixerGroup);
    Ini.writeString(kNativeMixer, QStringLiteral("Lines"), S.MixerLines);

    if (!small) {
        Ini.eraseSection(kRecording);
        Ini.writeInteger(kRecording, QStringLiteral("Channel"), S.RecChannel);
        Ini.writeInteger(kRecording, QStringLiteral("Resolution"), S.RecResolution);
        Ini.writeInteger(kRecording, QStringLiteral("Channels"), S.RecChannels);
        Ini.writeInteger(kRecording, QStringLiteral("SampleRate"), S.RecSampleRate);
        Ini.writeString(kRecording, QStringLiteral("ArchiveRecordingPath"), S.ArchiveRecordingPath);
        Ini.writeString(kRecording, QStringLiteral("RadioProgramsRecordingPath"), S.RadioProgramsRecordingPath);
        Ini.writeString(kRecording, QStringLiteral("TempFilesDrive"), S.TempFilesDrive);
        Ini.writeString(kRecording, QStringLiteral("MaxSizeRecording"), QString::number(S.MaxSizeRecording));
        Ini.writeBool(kRecording, QStringLiteral("Looping"), S.Looping);
    }

    Ini.eraseSection(kDisplayMode);
    Ini.writeInteger(kDisplayMode, QStringLiteral("DisplayType"), S.DisplayType);
    Ini.writeBool(kDisplayMode, QStringLiteral("AlwaysOnTop"), S.AlwaysOnTop);

    Ini.eraseSection(kPresets);
    Ini.writeInteger(kPresets, QStringLiteral("Current"), S.CurrentPreset);
    QString list;
    for (int n = 1; n <= kPresetCount; ++n)
        if (Presets[n].Stored)
            list += QString::number(n) + QLatin1Char(',');
    Ini.writeString(kPresets, QStringLiteral("List"), list);
    for (int n = 1; n <= kPresetCount; ++n) {
        const tPreset &p = Presets[n];
        if (!p.Stored)
            continue;
        Ini.writeString(kPresets, QStringLiteral("Station") + TwoDigits(n),
                        BandUnitLetter(p.Band) + QLatin1Char(p.Stereo ? '*' : ' ') + frequencyText(p.Frequency) +
                            QLatin1Char(' ') + PresetName(p.Name));
    }

    if (!small) {
        Ini.eraseSection(kRadioPrograms);
        QString programs;
        for (int n = 1; n <= kRadioProgramCount; ++n)
            if (!Programs[n].Description.trimmed().isEmpty())
                programs += QString::number(n) + QLatin1Char(',');
        Ini.writeString(kRadioPrograms, QStringLiteral("List"), programs);
        for (int n = 1; n <= kRadioProgramCount; ++n)
            if (!Programs[n].Description.trimmed().isEmpty())
                Ini.writeString(kRadioPrograms, QStringLiteral("RadioProgram") + TwoDigits(n),
                                RadioProgramEntry(Programs[n]));
    }

    if (Ed == Edition::Full) {
        Ini.eraseSection(kMeter);
        Ini.writeInteger(kMeter, QStringLiteral("MeterType"), S.MeterType);
        Ini.writeBool(kMeter, QStringLiteral("MeterProportional"), S.MeterProportional);
    }

    return Ini.save();
}

bool WriteSettings(IniFile &Ini, const tSettings &S, const tPresetsP &Presets, const tRadioProgs &Programs,
                   Edition Ed)
{
    return WriteSettings(Ini, S, Presets, Programs, DevCapsCatalogue()[S.CardModel], Ed);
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
