#include "remote/MacroLanguage.h"

#include <QTime>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "model/ColorNames.h"
#include "model/TextHelpers.h"
#include "platform/Edition.h"
#include "platform/RegionalSettings.h"
#include "radiocards/RadioCard.h"

namespace {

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

// How a command takes its argument from what follows the keyword.
enum class ArgRule {
    Colon,          // one leading ":" removed; nothing, or ":" alone, is no argument
    Required,       // the same, but no argument fails with DataRequired
    AnyFirstChar,   // the first character removed, whatever it is; nothing, or ":" alone, is no argument
    RequiredFirst,  // the same, but no argument fails with DataRequired
    Ignored,        // whatever follows the keyword
};

// The argument of the rest after the keyword. False (with the error text)
// when the rule requires data that is missing. *present tells whether there
// is an argument at all.
bool takeArgument(ArgRule rule, const QString &rest, QString *arg, bool *present, QString &error)
{
    *arg = QString();
    *present = false;
    if (rule == ArgRule::Ignored)
        return true;
    if (rest.isEmpty() || rest == QLatin1String(":")) {
        if (rule != ArgRule::Required && rule != ArgRule::RequiredFirst)
            return true;
        error = ErrMsg::DataRequired;
        return false;
    }
    const bool anyFirstChar = rule == ArgRule::AnyFirstChar || rule == ArgRule::RequiredFirst;
    *arg = anyFirstChar || rest.startsWith(QLatin1Char(':')) ? rest.mid(1) : rest;
    *present = true;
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

// ---- The commands ----

// What a command's function gets: the host and its card, the argument, and
// the error text to fill. A function returns false exactly when it fails,
// and a failing command changes nothing.
struct tCall {
    tMacroHost &h;
    TRadioCard &card;
    const tColorSettingRow *setting;  // the row of a colour or digit-style command
    const QString &arg;
    bool present;                     // there is an argument
    QString &error;

    bool fail(const QString &Message)
    {
        error = Message;
        return false;
    }
    // The argument as a whole number (left as it is when there is none).
    bool number(int *n)
    {
        if (present && !TextToInteger(arg, n))
            return fail(ErrMsg::WrongNumber);
        return true;
    }
};

// The switches (MUTE, STEREO, ONTOP, RECORD): without argument the host's
// Toggle runs; ON or OFF goes to Set; anything else fails.
bool switchCommand(tCall &c, void (tMacroHost::*Toggle)(), void (*Set)(tCall &, bool On))
{
    if (!c.present)
        (c.h.*Toggle)();
    else if (c.arg == kOn || c.arg == kOff)
        Set(c, c.arg == kOn);
    else
        return c.fail(ErrMsg::UnknownStatus);
    return true;
}

// TUNE[:[FM|AM|+|-]number]: MHz on FM, kHz on AM, relative with a sign; the
// frequency is snapped to the band's steps and limits.
bool cmdTune(tCall &c)
{
    if (!c.present)
        return true;
    const TRadioCard &card = c.card;
    tBand band = card.Band();
    bool relative = false;
    bool down = false;
    QString number = c.arg;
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
        return c.fail(ErrMsg::WrongNumber);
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
    c.h.TuneTo(band, false, f);
    return true;
}

// SCAN[:LEFT|RIGHT], left by default.
bool cmdScan(tCall &c)
{
    if (!c.present || IsLeftWord(c.arg))
        c.h.Actions_ScanPrev();
    else if (IsRightWord(c.arg))
        c.h.Actions_ScanNext();
    else
        return c.fail(ErrMsg::UnknownAction);
    return true;
}

// PRESET[:n], the first stored one by default.
bool cmdPreset(tCall &c)
{
    int n = 0;
    int preset = 0;
    if (!c.number(&n) || !resolveStoredPreset(c.h.GetPresetTable(), n, &preset, c.error))
        return false;
    c.h.SelectPreset(preset, true);
    return true;
}

// VOLUME[:[+|-]percent], half the range by default.
bool cmdVolume(tCall &c)
{
    TRadioCard &card = c.card;
    const int max = card.VolumeMax();
    if (max <= 0)
        return true;
    int64_t volume = max / 2;
    if (c.present) {
        int p = 0;
        if (!c.number(&p))
            return false;
        const bool signedArg = c.arg.startsWith(QLatin1Char('+')) || c.arg.startsWith(QLatin1Char('-'));
        const int64_t amount = divRoundHalfEven(int64_t(p < 0 ? -int64_t(p) : p) * max, 100);
        if (!signedArg)
            volume = amount;
        else if (p < 0)
            volume = int64_t(card.Volume()) - amount;
        else
            volume = int64_t(card.Volume()) + amount;
    }
    card.SetVolume(clampToInt(volume, 0, max));
    c.h.PublishVolume(VolumePercent(card));
    // A card at volume 0 shows as muted, so the mute display follows.
    c.h.UpdateMuteDisplay();
    return true;
}

// MUTE[:ON|OFF]; nothing where the card cannot mute now.
void setMute(tCall &c, bool on)
{
    if (!CanMuteNow(c.card))
        return;
    c.h.SetMute(on);
}

bool cmdMute(tCall &c) { return switchCommand(c, &tMacroHost::Volume_Mute, setMute); }

// STEREO[:ON|OFF]; nothing where the card cannot force stereo.
void setStereo(tCall &c, bool on)
{
    if (!c.card.StereoSwitchable())
        return;
    c.h.SetStereo(on);
}

bool cmdStereo(tCall &c) { return switchCommand(c, &tMacroHost::Actions_Stereo, setStereo); }

// OFF[:MUTE]: the program ends, with the card muted and closed on MUTE.
bool cmdOff(tCall &c)
{
    if (c.present && c.arg != QLatin1String("MUTE"))
        return c.fail(ErrMsg::UnknownShutdown);
    c.h.QuitProgram(c.present);
    return true;
}

// WAIT[:time]: the pause before the next command line pass, a second by
// default.
bool cmdWait(tCall &c)
{
    int ms = 1000;
    if (c.present) {
        const int seconds = TimeTextToSeconds(c.arg);
        if (c.arg.isEmpty() || !IsTimeText(c.arg) || seconds < 0)
            return c.fail(ErrMsg::BadTime);
        // A pause of nothing means the next pass at once.
        ms = seconds > 0 ? seconds * 1000 : 1;
    }
    c.h.SetScripterInterval(ms);
    return true;
}

bool cmdConfigure(tCall &c)
{
    c.h.Options_Settings();
    return true;
}

bool cmdNoMenuIcons(tCall &c)
{
    c.h.HideMenuIcons();
    return true;
}

// HIDE and SHOW [:FORM|MENU], the window by default.
bool hideOrShow(tCall &c, bool hide)
{
    bool menu = false;
    if (c.present) {
        if (c.arg == QLatin1String("MENU"))
            menu = true;
        else if (c.arg != QLatin1String("FORM"))
            return c.fail(ErrMsg::BadObject);
    }
    if (menu) {
        if (c.h.GetMenuHidden() != hide) {
            c.h.SetMenuHidden(hide);
            c.h.PublishHideMenu(hide);
            c.h.ApplyMenuVisibility();
        }
    } else if (c.h.GetFormHidden() != hide) {
        if (hide)
            c.h.Do_Hide();
        else
            c.h.Do_Show();
    }
    return true;
}

bool cmdHide(tCall &c) { return hideOrShow(c, true); }
bool cmdShow(tCall &c) { return hideOrShow(c, false); }

// POSXY[:CENTER|x[:y]], each part absolute or relative with a sign; the
// screen's centre by default.
bool cmdPosXY(tCall &c)
{
    if (!c.present || c.arg == QLatin1String("CENTER")) {
        c.h.CenterWindow();
        return true;
    }
    int64_t x = c.h.GetWindowLeft();
    int64_t y = c.h.GetWindowTop();
    const QStringList parts = c.arg.split(QLatin1Char(':'));
    for (int i = 0; i < parts.size(); ++i) {
        const QString &part = parts[i];
        // "10:" is the same as "10": an empty last part is no part.
        if (i > 0 && i == parts.size() - 1 && part.isEmpty())
            break;
        int v = 0;
        if (!TextToInteger(part, &v))
            return c.fail(ErrMsg::WrongNumber);
        int64_t &target = i == 0 ? x : y;
        const bool rel = part.startsWith(QLatin1Char('+')) || part.startsWith(QLatin1Char('-'));
        target = rel ? target + v : int64_t(v);
        target = std::clamp<int64_t>(target, -kMaxWindowCoordinate, kMaxWindowCoordinate);
    }
    c.h.MoveWindowTo(int(x), int(y));
    return true;
}

// CLR[:n|ALL], the current preset by default; nothing while a scan runs.
bool cmdClr(tCall &c)
{
    if (c.present && c.arg == QLatin1String("ALL")) {
        c.h.ClearAllPresets();
        return true;
    }
    int n = 0;
    if (!c.number(&n))
        return false;
    if (n < 0 || n > kPresetCount)
        return c.fail(ErrMsg::PresetRange);
    if (n == 0)
        n = c.h.GetCurrentPreset();
    if (n != 0 && !c.h.GetScanning())
        c.h.ClearPreset(n);
    return true;
}

// MEM[n]: stores the station in preset n; by default the current preset, or
// preset 1 while none is stored.
bool cmdMem(tCall &c)
{
    int n = 0;
    if (!c.number(&n))
        return false;
    if (n == 0)
        n = anyPresetStored(c.h.GetPresetTable()) ? c.h.GetCurrentPreset() : 1;
    if (!IsPresetNumber(n))
        return c.fail(ErrMsg::PresetRange);
    c.h.StorePreset(n, QStringLiteral("New station"), c.h.GetStereoOn());
    return true;
}

// LAYOUT[:n], the six layouts every edition has; the complete one by default.
bool cmdLayout(tCall &c)
{
    int n = lyComplete;
    if (!c.number(&n))
        return false;
    if (n < lyComplete || n > lyMinVolBtnPre)
        return c.fail(ErrMsg::UnknownLayout);
    c.h.SelectLayout(n);
    return true;
}

// ONTOP[:ON|OFF].
void setOnTop(tCall &c, bool on)
{
    c.h.SetAlwaysOnTop(on);
    c.h.PublishOnTop(on);
    c.h.ApplyAlwaysOnTop();
}

bool cmdOnTop(tCall &c) { return switchCommand(c, &tMacroHost::Display_AlwaysOnTop, setOnTop); }

// The colour and digit-style commands (DSPDIGITSST, DSPDIGITSFG ... SCNAXIS):
// a value of the setting's palette, stored, published and shown.
bool cmdSetting(tCall &c)
{
    const tColorSettingRow &row = *c.setting;
    uint8_t value = FactoryValue(row);
    if (c.present) {
        value = ColorSettingFromText(row, c.arg);
        if (value == kUnknownName)
            return c.fail(ErrMsg::UnknownValue(row));
        if (row.Redraw != rdNothing && value == c.h.GetColorSetting(row.Setting))
            return true;
    }
    c.h.SetColorSetting(row.Setting, value);
    c.h.PublishColorSetting(row.Setting, value);
    if (row.Redraw == rdDisplay)
        c.h.ApplyDisplayColours();
    else if (row.Redraw == rdButtons)
        c.h.ApplyButtonColours();
    return true;
}

// ALARM:OFF or ALARM:time[@preset]: the alarm off, or set and on (preset 0,
// the default, is the first stored one).
bool cmdAlarm(tCall &c)
{
    if (IsOffWord(c.arg)) {
        c.h.SetAlarm(false);
        return true;
    }
    const int at = c.arg.indexOf(QLatin1Char('@'));
    const QString timeText = at < 0 ? c.arg : c.arg.left(at);
    const QString presetText = at < 0 ? QStringLiteral("0") : c.arg.mid(at + 1).trimmed();
    QTime time;
    if (!IsTimeText(timeText) || !regional().parseTime(timeText, &time))
        return c.fail(ErrMsg::BadTime);
    int n = 0;
    if (!TextToInteger(presetText, &n))
        return c.fail(ErrMsg::WrongNumber);
    int preset = 0;
    if (!resolveStoredPreset(c.h.GetPresetTable(), n, &preset, c.error))
        return false;
    c.h.SetAlarmHour(time.hour());
    c.h.SetAlarmMinute(time.minute());
    c.h.SetAlarmPreset(preset);
    c.h.SetAlarm(true);
    return true;
}

// SLEEP[OFF|minutes], a minute by default.
bool cmdSleep(tCall &c)
{
    if (c.present && c.arg == kOff) {
        c.h.SetSleep(false, 0);
        return true;
    }
    int n = 1;
    if (!c.number(&n))
        return false;
    if (n <= 0 || n > 60)
        return c.fail(ErrMsg::SleepRange);
    c.h.SetSleep(true, n);
    return true;
}

// STRENGHT[:0..3], the signal threshold, 3 by default.
bool cmdStrenght(tCall &c)
{
    int n = 3;
    if (!c.number(&n))
        return false;
    if (n < 0 || n > 3)
        return c.fail(ErrMsg::BadStrenght);
    c.h.SetSignalThreshold(n);
    return true;
}

// RECORD[:ON|OFF], the quick recording; known but without effect in the
// edition without recording.
void setRecord(tCall &c, bool on)
{
    if (c.h.GetRecordButtonDown() == on)
        return;
    c.h.SetRecordButtonDown(on);
    c.h.btRecordClick();
}

bool cmdRecord(tCall &c)
{
    if (!hasRecording())
        return true;
    if (!c.card.HasWaveDevice())
        return c.fail(ErrMsg::SoundCardRequired);
    if (!switchCommand(c, &tMacroHost::Wave_Recording, setRecord))
        return false;
    // A recording that could not start is this command's failure.
    const QString why = c.h.TakeRecordError();
    return why.isEmpty() || c.fail(why);
}

struct tCommand {
    const char *keyword;
    tMacroCommand code;
    ArgRule rule;
    bool (*run)(tCall &);
    const tColorSettingRow *setting;
};

constexpr tCommand command(const char *keyword, tMacroCommand code, ArgRule rule, bool (*run)(tCall &))
{
    return {keyword, code, rule, run, nullptr};
}

// A colour or digit-style command: its keyword and whether it needs an
// argument come from the setting's row.
constexpr tCommand settingCommand(tMacroCommand code, tColorSetting setting)
{
    const tColorSettingRow &row = ColorSettingRow(setting);
    const ArgRule rule = row.FactoryWithoutArgument ? ArgRule::Colon : ArgRule::Required;
    return {row.MacroKeyword, code, rule, cmdSetting, &row};
}

// In the order KeywordCode tests the keywords.
constexpr std::array<tCommand, 36> kCommands{{
    command("TUNE", mcTune, ArgRule::Colon, cmdTune),
    command("SCAN", mcScan, ArgRule::Colon, cmdScan),
    command("PRESET", mcPreset, ArgRule::Colon, cmdPreset),
    command("VOLUME", mcVolume, ArgRule::Colon, cmdVolume),
    command("MUTE", mcMute, ArgRule::Colon, cmdMute),
    command("STEREO", mcStereo, ArgRule::Colon, cmdStereo),
    command("OFF", mcOff, ArgRule::Colon, cmdOff),
    command("WAIT", mcWait, ArgRule::Colon, cmdWait),
    command("CONFIGURE", mcConfigure, ArgRule::Ignored, cmdConfigure),
    command("NOMENUICONS", mcNoMenuIcons, ArgRule::Ignored, cmdNoMenuIcons),
    command("HIDE", mcHide, ArgRule::Colon, cmdHide),
    command("SHOW", mcShow, ArgRule::Colon, cmdShow),
    command("POSXY", mcPosXY, ArgRule::Colon, cmdPosXY),
    command("CLR", mcClr, ArgRule::Colon, cmdClr),
    command("MEM", mcMem, ArgRule::AnyFirstChar, cmdMem),
    command("LAYOUT", mcLayout, ArgRule::Colon, cmdLayout),
    command("ONTOP", mcOnTop, ArgRule::Colon, cmdOnTop),
    settingCommand(mcDspDigitsFG, tColorSetting::Foreground),
    settingCommand(mcDspDigitsBG, tColorSetting::Background),
    settingCommand(mcDspDigitsST, tColorSetting::Style),
    settingCommand(mcDspText, tColorSetting::ColorText),
    settingCommand(mcDspFlags, tColorSetting::ColorFlag),
    settingCommand(mcDspPanel, tColorSetting::ColorPanel),
    settingCommand(mcBtnGeneric, tColorSetting::ColorGenericButton),
    settingCommand(mcBtnPresetFM, tColorSetting::ColorFavAssButtonFM),
    settingCommand(mcBtnPresetAM, tColorSetting::ColorFavAssButtonAM),
    settingCommand(mcBtnPresetNA, tColorSetting::ColorFavNotAssButton),
    settingCommand(mcScnStereo, tColorSetting::ScannerStereo),
    settingCommand(mcScnMono, tColorSetting::ScannerMono),
    settingCommand(mcScnPanel, tColorSetting::ScannerBackground),
    settingCommand(mcScnText, tColorSetting::ScannerText),
    settingCommand(mcScnAxis, tColorSetting::ScannerAxis),
    command("ALARM", mcAlarm, ArgRule::RequiredFirst, cmdAlarm),
    command("SLEEP", mcSleep, ArgRule::AnyFirstChar, cmdSleep),
    command("STRENGHT", mcStrenght, ArgRule::Colon, cmdStrenght),
    command("RECORD", mcRecord, ArgRule::Colon, cmdRecord),
}};

// The first command (in test order) whose keyword the upper-cased text
// begins with; null when none.
const tCommand *findCommand(const QString &UpperText)
{
    for (const tCommand &entry : kCommands) {
        if (UpperText.startsWith(QLatin1String(entry.keyword)))
            return &entry;
    }
    return nullptr;
}

}  // namespace

tMacroCommand KeywordCode(const QString &Text)
{
    const tCommand *entry = findCommand(Text.toUpper());
    return entry ? entry->code : mcUnknown;
}

bool CanMuteNow(const TRadioCard &Card)
{
    return Card.HasMute() && !SilentAtZero(Card);
}

int VolumePercent(const TRadioCard &Card)
{
    const int max = Card.VolumeMax();
    if (max <= 0)
        return 0;
    return static_cast<int>(divRoundHalfEven(int64_t(Card.Volume()) * 100, max));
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
    if (host_.GetBusy())
        return true;
    ErrorText.clear();
    const QString text = Text.trimmed().toUpper();
    const tCommand *entry = findCommand(text);
    if (!entry)
        return true;
    QString arg;
    bool present = false;
    if (!takeArgument(entry->rule, text.mid(int(std::strlen(entry->keyword))), &arg, &present, ErrorText))
        return false;
    tCall call{host_, host_.RadioCard(), entry->setting, arg, present, ErrorText};
    return entry->run(call);
}
