/*
 * Turns the panel's colour settings, panel states and a card capability record into plain values:
 * colours, and lists of named control changes. It also applies such lists to widgets found by
 * object name. DisplayColours, ButtonColours, CardCapabilityChanges and the other computing
 * functions touch no widgets. NamedButtonColours turns a tButtonColours into name/colour pairs for
 * ApplyLedColours, and the capability functions return tControlChanges for ApplyControlChanges or
 * OutcomeOf. Within a change list order matters, because later entries for the same control
 * override earlier ones.
 */
#include "main/PanelColours.h"

#include <QAction>
#include <QLabel>
#include <QPixmap>
#include <QWidget>

#include "controls/LedSpeedButton.h"
#include "model/ColorNames.h"

namespace {

// LED colour of a function button: the generic button colour index, lit when the button's state is
// on.
QColor genericLit(const tPanelColourSettings &C, bool On)
{
    return On ? LedLitColor(C.ColorGenericButton) : LedUnlitColor(C.ColorGenericButton);
}

}  // namespace

QColor FlagColour(std::uint8_t ColorFlag, bool On)
{
    return On ? LedLitColor(ColorFlag) : LedUnlitColor(ColorFlag);
}

QColor ScanArrowColour(std::uint8_t ColorText) { return LedLitColor(ColorText); }

tDisplayColours DisplayColours(const tPanelColourSettings &C)
{
    tDisplayColours d;
    d.DigitOn = ColorFromIndex(C.Foreground);
    d.DigitOff = ColorFromIndex(C.Background);
    d.DigitBack = ColorFromIndex(C.ColorPanel);
    // A Style at or beyond kDigitStyleCount leaves DigitStyle and SegWidth at their defaults and
    // tells the caller not to change the cells' style.
    d.SetStyle = C.Style < kDigitStyleCount;
    if (d.SetStyle) {
        d.DigitStyle = DigitStyleToDisplayStyle(C.Style);
        d.SegWidth = DigitStyleSegWidth(C.Style);
    }
    d.Point = ColorFromIndex(C.Foreground);
    d.Panel = ColorFromIndex(C.ColorPanel);
    d.Labels = LedLitColor(C.ColorText);
    return d;
}

const QStringList &DisplayLabelNames()
{
    static const QStringList names{QStringLiteral("DDEActivity"), QStringLiteral("StationNum"),
                                   QStringLiteral("Station"),     QStringLiteral("HHMMSS"),
                                   QStringLiteral("AM_FM"),       QStringLiteral("HZ")};
    return names;
}

tTunedLabel TunedLabel(std::uint8_t Signal, std::uint8_t ColorText)
{
    switch (Signal) {
    case 1:
        return {QStringLiteral("Tuned"), LedLitColor(ColorText)};
    case 2:
        return {QStringLiteral("Stereo"), LedLitColor(ColorText)};
    case 3:
        return {QStringLiteral("Mono"), LedLitColor(ColorText)};
    default:
        return {QStringLiteral("?????"), LedUnlitColor(ColorText)};
    }
}

QColor PresetButtonColour(const tPreset &P, bool IsCurrent, const tPanelColourSettings &C)
{
    // The band chooses which favourite colour index applies; any band other than AM counts as FM.
    const std::uint8_t bandLed = P.Band == bAM ? C.ColorFavAssButtonAM : C.ColorFavAssButtonFM;
    if (IsCurrent)
        return LedLitColor(bandLed);
    // A preset that is not current is unlit: in its band colour if stored, otherwise in the
    // not-assigned colour.
    return LedUnlitColor(P.Stored ? bandLed : C.ColorFavNotAssButton);
}

tButtonColours ButtonColours(const tPanelColourSettings &C, const tPanelStates &S, const tPresetsP &Table,
                             int PresetRow, int CurrentPreset)
{
    tButtonColours b;
    b.OnOff = genericLit(C, false);
    b.Clr = genericLit(C, S.ClrArmed);
    b.Mem = genericLit(C, S.MemArmed);
    b.Str = genericLit(C, S.StereoOn);
    b.Mute = genericLit(C, S.MuteOn);
    b.Sleep = genericLit(C, S.SleepOn);
    b.Prog = genericLit(C, S.ProgrammingOn);
    b.Alarm = genericLit(C, S.AlarmOn);
    const tPreset empty;
    for (int n = 1; n <= kPresetsPerRow; ++n) {
        // Preset number for button n. With PresetRow 2 and n = 3, p = (2 - 1) * kPresetsPerRow +
        // 3, which is 13 when rows hold ten presets.
        const int p = (PresetRow - 1) * kPresetsPerRow + n;
        const bool inTable = PresetRow >= 1 && PresetRow <= kPresetCount / kPresetsPerRow;
        // A row out of range reads the local empty preset instead of the table and is never
        // treated as current.
        const tPreset &preset = inTable ? Table[static_cast<size_t>(p)] : empty;
        b.Presets[static_cast<size_t>(n - 1)] = PresetButtonColour(preset, inTable && p == CurrentPreset, C);
    }
    return b;
}

std::vector<std::pair<QString, QColor>> NamedButtonColours(const tButtonColours &B)
{
    std::vector<std::pair<QString, QColor>> out{
        {QStringLiteral("OnOff"), B.OnOff},  {QStringLiteral("btClr"), B.Clr},
        {QStringLiteral("btMem"), B.Mem},    {QStringLiteral("btStr"), B.Str},
        {QStringLiteral("btMute"), B.Mute},  {QStringLiteral("btSleep"), B.Sleep},
        {QStringLiteral("btProg"), B.Prog},  {QStringLiteral("btAlarm"), B.Alarm},
    };
    // Pads the number to two digits, so n = 3 yields btRadio03, matching the preset buttons'
    // object names.
    for (int n = 1; n <= kPresetsPerRow; ++n)
        out.emplace_back(QStringLiteral("btRadio%1").arg(n, 2, 10, QLatin1Char('0')),
                         B.Presets[static_cast<size_t>(n - 1)]);
    return out;
}

void ApplyLedColours(QWidget *Root, const std::vector<std::pair<QString, QColor>> &Colours)
{
    if (!Root)
        return;
    for (const auto &[name, colour] : Colours) {
        // findChildren searches the whole subtree and returns every match, so all buttons sharing
        // a name get the colour; Root itself is not searched.
        for (TLedSpeedButton *b : Root->findChildren<TLedSpeedButton *>(name))
            b->setLedColor(colour);
    }
}

// Builds the list with two helpers. control adds one named entry; items adds the main-menu (ms)
// and tray (tsm) entries for one menu item and leaves visibility alone.
tControlChanges CardCapabilityChanges(const tDevCap &Cap, bool SoundCard, int VolumeLine, Edition Ed)
{
    using namespace CapControl;
    tControlChanges out;
    auto control = [&out](const char *name, std::optional<bool> enabled, std::optional<bool> visible) {
        out.push_back({QLatin1String(name), enabled, visible});
    };
    auto items = [&out](const char *base, bool enabled) {
        out.push_back({QStringLiteral("ms") + QLatin1String(base), enabled, std::nullopt});
        out.push_back({QStringLiteral("tsm") + QLatin1String(base), enabled, std::nullopt});
    };
    const bool recording = Ed != Edition::Small;
    const bool meter = Ed == Edition::Full;
    // An empty optional; passing it leaves that property unchanged.
    const std::optional<bool> keep;

    // A later change of the same control wins, so the order below is the
    // rule: the volume controls as a whole first.
    const bool on = Cap.HasVolume || Cap.HasMute || SoundCard;
    // The recording side needs a sound card, not just the model's own volume or mute.
    const bool withSound = on && SoundCard;
    items(ItemSet, on);
    items(ItemReset, on);
    control(VolumeGroup, on, keep);
    control(VolumeSlider, on, on);
    if (recording)
        control(RecordSlider, withSound, on);
    // The mixer button is named again below once on is known to hold. At that point withSound
    // equals SoundCard, so the later entry and this one agree.
    control(MixerButton, withSound, on);
    control(VolumeAbsent, keep, !on);
    if (recording)
        control(RecorderAbsent, keep, !on);
    if (meter && !on)
        control(Meter, keep, false);
    if (recording) {
        control(RecordButton, withSound, keep);
        control(ArchiveButton, withSound, keep);
        items(ItemRecording, withSound);
        items(ItemSaveWave, withSound);
        items(ItemRPHandler, withSound);
    }
    // Example: with no volume, no mute and no sound card, on is false. The volume controls are
    // disabled, the sliders hidden and VcDisabled shown, and nothing below runs.
    if (!on)
        return out;

    // Mute.
    control(MuteButton, Cap.HasMute, keep);
    items(ItemMute, Cap.HasMute);

    // Mixer.
    control(MixerButton, SoundCard, keep);
    items(ItemMixer, SoundCard);

    // Volume, by where it is set.
    if (VolumeLine >= -1) {
        // -1 means the model's own volume and any larger value a mixer line; values below -1 skip
        // this block.
        const bool enabled = VolumeLine == -1 ? Cap.HasVolume : SoundCard;
        items(ItemUp, enabled);
        items(ItemDown, enabled);
        items(ItemSet, enabled);
        items(ItemReset, enabled);
        control(VolumeSlider, enabled, keep);
    }
    return out;
}

tControlChanges SignalCapabilityChanges(const tDevCap &Cap)
{
    using namespace CapControl;
    return {
        {QStringLiteral("ms") + QLatin1String(ItemSignal), Cap.HasSignalThreshold, std::nullopt},
        {QStringLiteral("tsm") + QLatin1String(ItemSignal), Cap.HasSignalThreshold, std::nullopt},
    };
}

bool ScanHintShown(const tDevCap &Cap) { return Cap.HasSignalThreshold; }

tControlOutcome OutcomeOf(const tControlChanges &Changes, const QString &Name)
{
    tControlOutcome o;
    // Scans the whole list and lets each set property overwrite the earlier one, matching the
    // order in which ApplyControlChanges applies them.
    for (const tControlChange &c : Changes) {
        if (c.Name != Name)
            continue;
        if (c.Enabled)
            o.Enabled = c.Enabled;
        if (c.Visible)
            o.Visible = c.Visible;
    }
    return o;
}

void ApplyControlChanges(QObject *Root, const tControlChanges &Changes)
{
    if (!Root)
        return;
    for (const tControlChange &c : Changes) {
        QList<QObject *> targets = Root->findChildren<QObject *>(c.Name);
        // findChildren excludes the object it is called on, so Root is added by hand when it
        // carries the name.
        if (Root->objectName() == c.Name)
            targets.prepend(Root);
        for (QObject *o : targets) {
            // Only widgets and actions are changed; other objects with the name are skipped.
            if (auto *w = qobject_cast<QWidget *>(o)) {
                if (c.Enabled)
                    w->setEnabled(*c.Enabled);
                if (c.Visible)
                    w->setVisible(*c.Visible);
            } else if (auto *a = qobject_cast<QAction *>(o)) {
                if (c.Enabled)
                    a->setEnabled(*c.Enabled);
                if (c.Visible)
                    a->setVisible(*c.Visible);
            }
        }
    }
}
