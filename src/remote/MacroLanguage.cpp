#include "remote/MacroLanguage.h"

#include <QTime>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include "model/ColorNames.h"
#include "model/TextHelpers.h"
#include "platform/Edition.h"
#include "platform/RegionalSettings.h"
#include "radiocards/RadioCard.h"

namespace {

struct tKeyword {
    const char *text;
    tMacroCommand code;
};

// Test order of KeywordCode.
constexpr std::array<tKeyword, 36> kKeywords{{
    {"TUNE", mcTune},
    {"SCAN", mcScan},
    {"PRESET", mcPreset},
    {"VOLUME", mcVolume},
    {"MUTE", mcMute},
    {"STEREO", mcStereo},
    {"OFF", mcOff},
    {"WAIT", mcWait},
    {"CONFIGURE", mcConfigure},
    {"NOMENUICONS", mcNoMenuIcons},
    {"HIDE", mcHide},
    {"SHOW", mcShow},
    {"POSXY", mcPosXY},
    {"CLR", mcClr},
    {"MEM", mcMem},
    {"LAYOUT", mcLayout},
    {"ONTOP", mcOnTop},
    {"DSPDIGITSFG", mcDspDigitsFG},
    {"DSPDIGITSBG", mcDspDigitsBG},
    {"DSPDIGITSST", mcDspDigitsST},
    {"DSPTEXT", mcDspText},
    {"DSPFLAGS", mcDspFlags},
    {"DSPPANEL", mcDspPanel},
    {"BTNGENERIC", mcBtnGeneric},
    {"BTNPRESETFM", mcBtnPresetFM},
    {"BTNPRESETAM", mcBtnPresetAM},
    {"BTNPRESETNA", mcBtnPresetNA},
    {"SCNSTEREO", mcScnStereo},
    {"SCNMONO", mcScnMono},
    {"SCNPANEL", mcScnPanel},
    {"SCNTEXT", mcScnText},
    {"SCNAXIS", mcScnAxis},
    {"ALARM", mcAlarm},
    {"SLEEP", mcSleep},
    {"STRENGHT", mcStrenght},
    {"RECORD", mcRecord},
}};

struct tColorCommand {
    tMacroCommand code;
    tColorSetting setting;
};

constexpr std::array<tColorCommand, 14> kColorCommands{{
    {mcDspDigitsFG, tColorSetting::Foreground},
    {mcDspDigitsBG, tColorSetting::Background},
    {mcDspText, tColorSetting::ColorText},
    {mcDspFlags, tColorSetting::ColorFlag},
    {mcDspPanel, tColorSetting::ColorPanel},
    {mcBtnGeneric, tColorSetting::ColorGenericButton},
    {mcBtnPresetFM, tColorSetting::ColorFavAssButtonFM},
    {mcBtnPresetAM, tColorSetting::ColorFavAssButtonAM},
    {mcBtnPresetNA, tColorSetting::ColorFavNotAssButton},
    {mcScnStereo, tColorSetting::ScannerStereo},
    {mcScnMono, tColorSetting::ScannerMono},
    {mcScnPanel, tColorSetting::ScannerBackground},
    {mcScnText, tColorSetting::ScannerText},
    {mcScnAxis, tColorSetting::ScannerAxis},
}};

const QString kOn = QStringLiteral("ON");
const QString kOff = QStringLiteral("OFF");

// x / d rounded to the nearest integer, halves to the even one (d > 0).
int64_t divRoundHalfEven(int64_t x, int64_t d)
{
    int64_t q = x / d;  // toward zero
    int64_t r = x % d;  // same sign as x
    if (r < 0) {        // make the remainder non-negative
        r += d;
        --q;
    }
    const int64_t twice = 2 * r;
    if (twice > d || (twice == d && (q % 2 != 0)))
        ++q;
    return q;
}

int clampToInt(int64_t v, int64_t lo, int64_t hi)
{
    return static_cast<int>(std::clamp(v, lo, hi));
}

bool isColorCommand(tMacroCommand code, tColorSetting *setting)
{
    for (const tColorCommand &c : kColorCommands) {
        if (c.code == code) {
            *setting = c.setting;
            return true;
        }
    }
    return false;
}

// The arguments, taken from what follows the keyword.
enum class ArgRule {
    Colon,          // one leading ":" removed; empty = no argument
    ColonOrEmpty,   // empty or ":" = no argument; else one leading ":" removed
    Required,       // empty or ":" fails with DataRequired; else one leading ":" removed
    AnyFirstChar,   // empty or ":" = no argument; else the first character removed
    RequiredFirst,  // empty or ":" fails with DataRequired; else the first character removed
    Ignored,
};

ArgRule argRuleOf(tMacroCommand code)
{
    tColorSetting unused;
    if (isColorCommand(code, &unused))
        return ArgRule::Required;
    switch (code) {
    case mcDspDigitsST:
        return ArgRule::ColonOrEmpty;
    case mcMem:
    case mcSleep:
        return ArgRule::AnyFirstChar;
    case mcAlarm:
        return ArgRule::RequiredFirst;
    case mcConfigure:
    case mcNoMenuIcons:
        return ArgRule::Ignored;
    default:
        return ArgRule::Colon;
    }
}

// The argument of the rest after the keyword. False (with the error text)
// when the rule requires data that is missing. *present tells whether there
// is an argument at all.
bool takeArgument(ArgRule rule, const QString &rest, QString *arg, bool *present, QString &error)
{
    const QString colon = QStringLiteral(":");
    *arg = QString();
    *present = false;
    switch (rule) {
    case ArgRule::Ignored:
        return true;
    case ArgRule::Colon:
        *arg = rest.startsWith(QLatin1Char(':')) ? rest.mid(1) : rest;
        *present = !arg->isEmpty();
        return true;
    case ArgRule::ColonOrEmpty:
        if (rest.isEmpty() || rest == colon)
            return true;
        *arg = rest.startsWith(QLatin1Char(':')) ? rest.mid(1) : rest;
        *present = true;
        return true;
    case ArgRule::Required:
        if (rest.isEmpty() || rest == colon) {
            error = ErrMsg::DataRequired;
            return false;
        }
        *arg = rest.startsWith(QLatin1Char(':')) ? rest.mid(1) : rest;
        *present = true;
        return true;
    case ArgRule::AnyFirstChar:
        if (rest.isEmpty() || rest == colon)
            return true;
        *arg = rest.mid(1);
        *present = true;
        return true;
    case ArgRule::RequiredFirst:
        if (rest.isEmpty() || rest == colon) {
            error = ErrMsg::DataRequired;
            return false;
        }
        *arg = rest.mid(1);
        *present = true;
        return true;
    }
    return true;
}

// Preset n after the checks shared by PRESET and ALARM: 0 means the first
// stored one. False with the error text.
bool resolveStoredPreset(const tPresetsP &table, int n, int *result, QString &error)
{
    if (n < 0 || n > kPresetCount) {
        error = ErrMsg::PresetRange;
        return false;
    }
    if (n == 0) {
        n = FirstStoredPreset(table);
        if (n == 0) {
            error = ErrMsg::PresetsNotStored;
            return false;
        }
    }
    if (!table[n].Stored) {
        error = ErrMsg::PresetNotDefined;
        return false;
    }
    *result = n;
    return true;
}

bool anyPresetStored(const tPresetsP &table) { return FirstStoredPreset(table) != 0; }

// The card volume as a percentage of its maximum, rounded halves to even.
int volumePercent(const TRadioCard &card)
{
    const int max = card.VolumeMax();
    if (max <= 0)
        return 0;
    return static_cast<int>(divRoundHalfEven(int64_t(card.Volume()) * 100, max));
}

}  // namespace

QString ColorSettingItem(tColorSetting Setting)
{
    switch (Setting) {
    case tColorSetting::Foreground: return QStringLiteral("DspDigitsFG");
    case tColorSetting::Background: return QStringLiteral("DspDigitsBG");
    case tColorSetting::ColorText: return QStringLiteral("DspText");
    case tColorSetting::ColorFlag: return QStringLiteral("DspFlags");
    case tColorSetting::ColorPanel: return QStringLiteral("DspPanel");
    case tColorSetting::ColorGenericButton: return QStringLiteral("BtnGeneric");
    case tColorSetting::ColorFavAssButtonFM: return QStringLiteral("BtnPresetFM");
    case tColorSetting::ColorFavAssButtonAM: return QStringLiteral("BtnPresetAM");
    case tColorSetting::ColorFavNotAssButton: return QStringLiteral("BtnPresetNA");
    case tColorSetting::ScannerStereo: return QStringLiteral("ScnStereo");
    case tColorSetting::ScannerMono: return QStringLiteral("ScnMono");
    case tColorSetting::ScannerBackground: return QStringLiteral("ScnPanel");
    case tColorSetting::ScannerText: return QStringLiteral("ScnText");
    case tColorSetting::ScannerAxis: return QStringLiteral("ScnAxis");
    }
    return QString();
}

bool ColorSettingIsLed(tColorSetting Setting)
{
    switch (Setting) {
    case tColorSetting::ColorText:
    case tColorSetting::ColorFlag:
    case tColorSetting::ColorGenericButton:
    case tColorSetting::ColorFavAssButtonFM:
    case tColorSetting::ColorFavAssButtonAM:
    case tColorSetting::ColorFavNotAssButton:
        return true;
    default:
        return false;
    }
}

tMacroCommand KeywordCode(const QString &Text)
{
    const QString upper = Text.toUpper();
    for (const tKeyword &k : kKeywords) {
        if (upper.startsWith(QLatin1String(k.text)))
            return k.code;
    }
    return mcUnknown;
}

QString KeywordText(tMacroCommand Code)
{
    for (const tKeyword &k : kKeywords) {
        if (k.code == Code)
            return QLatin1String(k.text);
    }
    return QString();
}

bool CanMuteNow(const TRadioCard &Card)
{
    return Card.HasMute() && !(Card.Volume() == 0 && Card.VolumeStep() > 0);
}

int FirstStoredPreset(const tPresetsP &Presets)
{
    for (int n = 1; n <= kPresetCount; ++n) {
        if (Presets[n].Stored)
            return n;
    }
    return 0;
}

bool tMacroInterpreter::ExecuteCommand(const QString &Text, QString &ErrorText)
{
    tMacroHost &h = host_;
    if (h.GetBusy())
        return true;
    ErrorText.clear();

    const QString text = Text.trimmed().toUpper();
    const tMacroCommand code = KeywordCode(text);
    if (code == mcUnknown)
        return true;
    const QString rest = text.mid(KeywordText(code).size());

    QString arg;
    bool present = false;
    if (!takeArgument(argRuleOf(code), rest, &arg, &present, ErrorText))
        return false;

    auto fail = [&ErrorText](const QString &message) {
        ErrorText = message;
        return false;
    };

    TRadioCard &card = h.RadioCard();

    tColorSetting colorSetting;
    if (isColorCommand(code, &colorSetting)) {
        const uint8_t index = ColorIndexFromName(arg);
        if (index == kUnknownName)
            return fail(ErrMsg::UnknownColor);
        const bool led = ColorSettingIsLed(colorSetting);
        const uint8_t value = led ? AnyColorToLedIndex(index) : index;
        const bool scanner = colorSetting >= tColorSetting::ScannerStereo;
        if (!scanner && value == h.GetColorSetting(colorSetting))
            return true;
        h.SetColorSetting(colorSetting, value);
        h.PublishColorSetting(colorSetting, value);
        if (scanner)
            return true;
        switch (colorSetting) {
        case tColorSetting::Foreground:
        case tColorSetting::Background:
        case tColorSetting::ColorText:
        case tColorSetting::ColorFlag:
        case tColorSetting::ColorPanel:
            h.ApplyDisplayColours();
            break;
        default:
            h.ApplyButtonColours();
            break;
        }
        return true;
    }

    switch (code) {
    case mcTune: {
        if (!present)
            return true;
        tBand band = card.Band();
        bool relative = false;
        bool down = false;
        QString number = arg;
        if (number.startsWith(QLatin1String("FM")) || number.startsWith(QLatin1String("AM"))) {
            band = number.startsWith(QLatin1String("FM")) ? bFM : bAM;
            number = number.mid(2);
        } else if (number.startsWith(QLatin1Char('+')) || number.startsWith(QLatin1Char('-'))) {
            relative = true;
            down = number.startsWith(QLatin1Char('-'));
            number = number.mid(1);
        }
        double value = 0;
        if (!TextToFloat(number, &value))
            return fail(ErrMsg::WrongNumber);
        double f = value;  // MHz on FM, kHz on AM
        if (relative) {
            const double current = band == bAM ? card.Frequency() * 1000.0 : card.Frequency();
            f = down ? current - value : current + value;
        }
        if (band == bAM)
            f /= 1000.0;
        if (band == bFM)
            f = SnapFrequency(f, card.FMStep(), card.FMMin(), card.FMMax());
        else
            f = SnapFrequency(f, card.AMStep(), card.AMMin(), card.AMMax());
        h.TuneTo(band, false, f);
        return true;
    }

    case mcScan:
        if (!present || IsLeftWord(arg)) {
            h.Actions_ScanPrev();
            return true;
        }
        if (IsRightWord(arg)) {
            h.Actions_ScanNext();
            return true;
        }
        return fail(ErrMsg::UnknownAction);

    case mcPreset: {
        int n = 0;
        if (present && !TextToInteger(arg, &n))
            return fail(ErrMsg::WrongNumber);
        int preset = 0;
        if (!resolveStoredPreset(h.GetPresetTable(), n, &preset, ErrorText))
            return false;
        h.SelectPreset(preset, true);
        return true;
    }

    case mcVolume: {
        const int max = card.VolumeMax();
        if (max <= 0)
            return true;
        int64_t volume = max / 2;
        if (present) {
            int p = 0;
            if (!TextToInteger(arg, &p))
                return fail(ErrMsg::WrongNumber);
            const bool signedArg = arg.startsWith(QLatin1Char('+')) || arg.startsWith(QLatin1Char('-'));
            const int64_t amount = divRoundHalfEven(int64_t(p < 0 ? -int64_t(p) : p) * max, 100);
            if (!signedArg)
                volume = amount;
            else if (p < 0)
                volume = int64_t(card.Volume()) - amount;
            else
                volume = int64_t(card.Volume()) + amount;
        }
        card.SetVolume(clampToInt(volume, 0, max));
        h.PublishVolume(volumePercent(card));
        // A card at volume 0 shows as muted, so the mute display follows.
        h.UpdateMuteDisplay();
        return true;
    }

    case mcMute: {
        if (!present) {
            h.Volume_Mute();
            return true;
        }
        if (arg != kOn && arg != kOff)
            return fail(ErrMsg::UnknownStatus);
        if (!CanMuteNow(card))
            return true;
        const bool on = arg == kOn;
        h.SetMuteOn(on);
        h.PublishMute(on);
        if (on)
            card.Mute();
        else
            card.Unmute();
        h.UpdateMuteDisplay();
        return true;
    }

    case mcStereo: {
        if (!present) {
            h.Actions_Stereo();
            return true;
        }
        if (arg != kOn && arg != kOff)
            return fail(ErrMsg::UnknownStatus);
        if (!card.StereoSwitchable())
            return true;
        const bool on = arg == kOn;
        h.SetStereoOn(on);
        card.SetStereo(on);
        card.Tune(on, card.Band(), card.Frequency());
        h.UpdateStereoDisplay();
        h.PublishStereo(on);
        return true;
    }

    case mcOff:
        if (!present) {
            h.QuitProgram(false);
            return true;
        }
        if (arg != QLatin1String("MUTE"))
            return fail(ErrMsg::UnknownShutdown);
        h.QuitProgram(true);
        return true;

    case mcWait: {
        int ms = 1000;
        if (present) {
            const int seconds = TimeTextToSeconds(arg);
            if (arg.isEmpty() || !IsTimeText(arg) || seconds < 0)
                return fail(ErrMsg::BadTime);
            // A pause of nothing means the next pass at once.
            ms = seconds > 0 ? seconds * 1000 : 1;
        }
        h.SetScripterInterval(ms);
        return true;
    }

    case mcConfigure:
        h.Options_Settings();
        return true;

    case mcNoMenuIcons:
        h.HideMenuIcons();
        return true;

    case mcHide:
    case mcShow: {
        const bool hide = code == mcHide;
        bool menu = false;
        if (present) {
            if (arg == QLatin1String("MENU"))
                menu = true;
            else if (arg != QLatin1String("FORM"))
                return fail(ErrMsg::BadObject);
        }
        if (menu) {
            if (h.GetMenuHidden() != hide) {
                h.SetMenuHidden(hide);
                h.PublishHideMenu(hide);
                h.ApplyMenuVisibility();
            }
        } else if (h.GetFormHidden() != hide) {
            if (hide)
                h.Do_Hide();
            else
                h.Do_Show();
        }
        return true;
    }

    case mcPosXY: {
        if (!present || arg == QLatin1String("CENTER")) {
            h.CenterWindow();
            return true;
        }
        int64_t x = h.GetWindowLeft();
        int64_t y = h.GetWindowTop();
        const QStringList parts = arg.split(QLatin1Char(':'));
        for (int i = 0; i < parts.size(); ++i) {
            const QString &part = parts[i];
            // "10:" is the same as "10": an empty last part is no part.
            if (i > 0 && i == parts.size() - 1 && part.isEmpty())
                break;
            int v = 0;
            if (!TextToInteger(part, &v))
                return fail(ErrMsg::WrongNumber);
            int64_t &target = i == 0 ? x : y;
            const bool rel = part.startsWith(QLatin1Char('+')) || part.startsWith(QLatin1Char('-'));
            target = rel ? target + v : int64_t(v);
            target = std::clamp<int64_t>(target, -kMaxWindowCoordinate, kMaxWindowCoordinate);
        }
        h.MoveWindowTo(int(x), int(y));
        return true;
    }

    case mcClr: {
        if (present && arg == QLatin1String("ALL")) {
            h.ClearAllPresets();
            return true;
        }
        int n = 0;
        if (present && !TextToInteger(arg, &n))
            return fail(ErrMsg::WrongNumber);
        if (n < 0 || n > kPresetCount)
            return fail(ErrMsg::PresetRange);
        if (n == 0)
            n = h.GetCurrentPreset();
        if (n != 0 && !h.GetScanning())
            h.ClearPreset(n);
        return true;
    }

    case mcMem: {
        int n = 0;
        if (present && !TextToInteger(arg, &n))
            return fail(ErrMsg::WrongNumber);
        if (n == 0)
            n = anyPresetStored(h.GetPresetTable()) ? h.GetCurrentPreset() : 1;
        if (!IsPresetNumber(n))
            return fail(ErrMsg::PresetRange);
        h.StorePreset(n, QStringLiteral("New station"), h.GetStereoOn());
        return true;
    }

    case mcLayout: {
        int n = 0;
        if (present && !TextToInteger(arg, &n))
            return fail(ErrMsg::WrongNumber);
        switch (n) {
        case 0: h.Display_Complete(); break;
        case 1: h.Display_Minimal(); break;
        case 2: h.Display_MinTuner(); break;
        case 3: h.Display_MinPresets(); break;
        case 4: h.Display_MinVolBtn(); break;
        case 5: h.Display_MinVolBtnPre(); break;
        default: return fail(ErrMsg::UnknownLayout);
        }
        return true;
    }

    case mcOnTop: {
        if (!present) {
            h.Display_AlwaysOnTop();
            return true;
        }
        if (arg != kOn && arg != kOff)
            return fail(ErrMsg::UnknownStatus);
        const bool on = arg == kOn;
        h.SetAlwaysOnTop(on);
        h.PublishOnTop(on);
        h.ApplyAlwaysOnTop();
        return true;
    }

    case mcDspDigitsST: {
        uint8_t style = dsnDot;
        if (present) {
            style = DigitStyleFromName(arg);
            if (style == kUnknownName)
                return fail(ErrMsg::UnknownDigitsStyle);
            if (style == h.GetStyle())
                return true;
        }
        h.SetStyle(style);
        h.PublishDspDigitsST(style);
        h.ApplyDisplayColours();
        return true;
    }

    case mcAlarm: {
        if (IsOffWord(arg)) {
            h.SetAlarmOn(false);
            h.UpdateAlarmDisplay();
            return true;
        }
        const int at = arg.indexOf(QLatin1Char('@'));
        const QString timeText = at < 0 ? arg : arg.left(at);
        const QString presetText = at < 0 ? QStringLiteral("0") : arg.mid(at + 1).trimmed();
        QTime time;
        if (!IsTimeText(timeText) || !regional().parseTime(timeText, &time))
            return fail(ErrMsg::BadTime);
        int n = 0;
        if (!TextToInteger(presetText, &n))
            return fail(ErrMsg::WrongNumber);
        int preset = 0;
        if (!resolveStoredPreset(h.GetPresetTable(), n, &preset, ErrorText))
            return false;
        h.SetAlarmHour(time.hour());
        h.SetAlarmMinute(time.minute());
        h.SetAlarmPreset(preset);
        h.SetAlarmOn(true);
        h.UpdateAlarmDisplay();
        return true;
    }

    case mcSleep: {
        int n = 1;
        if (present) {
            if (arg == kOff) {
                h.SetSleepOn(false);
                h.StopSleepTimer();
                h.UpdateSleepDisplay();
                return true;
            }
            if (!TextToInteger(arg, &n))
                return fail(ErrMsg::WrongNumber);
            if (n <= 0 || n > 60)
                return fail(ErrMsg::SleepRange);
        }
        h.RestartSleepTimer(n * 60000);
        h.SetSleepOn(true);
        h.SetSleepMinutes(n);
        h.UpdateSleepDisplay();
        return true;
    }

    case mcStrenght: {
        int n = 3;
        if (present) {
            if (!TextToInteger(arg, &n))
                return fail(ErrMsg::WrongNumber);
            if (n < 0 || n > 3)
                return fail(ErrMsg::BadStrenght);
        }
        h.SetSignalThreshold(n);
        return true;
    }

    case mcRecord: {
        if (!hasRecording())
            return true;  // recognised, but there is no wave recording
        if (!card.HasWaveDevice())
            return fail(ErrMsg::SoundCardRequired);
        if (!present) {
            h.Wave_Recording();
            return true;
        }
        if (arg != kOn && arg != kOff)
            return fail(ErrMsg::UnknownStatus);
        const bool on = arg == kOn;
        if (h.GetRecordButtonDown() != on) {
            h.SetRecordButtonDown(on);
            h.btRecordClick();
        }
        return true;
    }

    default:
        return true;
    }
}
