// Publishers of the DDE items that mirror the radio's and the window's
// state, and the builders of the read-only texts.
#include <QTime>

#include <cmath>
#include <cstdint>

#include "model/ColorSettings.h"
#include "remote/DdeItems.h"
#include "remote/MacroLanguage.h"
#include "main/MainWindow.h"
#include "model/TextHelpers.h"
#include "platform/Edition.h"
#include "platform/RegionalSettings.h"
#include "radiocards/RadioCard.h"

namespace {

QString onOff(bool On) { return On ? QStringLiteral("ON") : QStringLiteral("OFF"); }

// Masks the value to 16 bits and pads it to four upper-case hex digits, so 0x2F8 gives 02F8 and -1
// gives FFFF.
QString hex4(int Value) { return QStringLiteral("%1").arg(Value & 0xFFFF, 4, 16, QLatin1Char('0')).toUpper(); }

}  // namespace

// Each one-line publisher turns one state into the item's text: booleans become ON or OFF and
// numbers their decimal text.
void tdMain::PublishMute(bool On) { dde_->SetItemText(DdeItemName(tDdeItem::Mute), onOff(On)); }
void tdMain::PublishRecorder(bool On) { dde_->SetItemText(DdeItemName(tDdeItem::Recorder), onOff(On)); }
void tdMain::PublishVolume(int Percent) { dde_->SetItemText(DdeItemName(tDdeItem::Volume), QString::number(Percent)); }
void tdMain::PublishHideForm(bool Hidden) { dde_->SetItemText(DdeItemName(tDdeItem::HideForm), onOff(Hidden)); }
void tdMain::PublishHideMenu(bool Hidden) { dde_->SetItemText(DdeItemName(tDdeItem::HideMenu), onOff(Hidden)); }

void tdMain::PublishPosXY(int Left, int Top)
{
    // Both coordinates go into one item as Left:Top, e.g. 100:-20, and either may be negative.
    dde_->SetItemText(DdeItemName(tDdeItem::PosXY), QString::number(Left) + QLatin1Char(':') + QString::number(Top));
}

void tdMain::PublishLayout(int Layout) { dde_->SetItemText(DdeItemName(tDdeItem::Layout), QString::number(Layout)); }
void tdMain::PublishOnTop(bool On) { dde_->SetItemText(DdeItemName(tDdeItem::OnTop), onOff(On)); }

void tdMain::PublishColorSetting(tColorSetting Setting, uint8_t Value)
{
    const tColorSettingRow &row = ColorSettingRow(Setting);
    QString text;
    // When ColorSettingText refuses the value, nothing is sent and the item keeps its previous
    // text.
    if (ColorSettingText(row, Value, text))
        dde_->SetItemText(QLatin1String(row.DdeItem), text);
}

uint8_t &tdMain::ColorSettingValue(tColorSetting Setting)
{
    // The row's pointer-to-member selects the byte in Settings, and the reference lets callers
    // write the setting through it.
    return Settings.*ColorSettingRow(Setting).Member;
}

void tdMain::PublishScan(const QString &Direction)
{
    // Surrounding blanks are dropped and the text upper-cased, so " up " is published as UP.
    dde_->SetItemText(DdeItemName(tDdeItem::Scan), Direction.trimmed().toUpper());
}

void tdMain::PublishAlarm(bool On, int Hour, int Minute, int Preset)
{
    // A disabled alarm publishes just OFF; its hour, minute and preset are not shown.
    if (!On) {
        dde_->SetItemText(DdeItemName(tDdeItem::Alarm), QStringLiteral("OFF"));
        return;
    }
    // An enabled alarm is published as the locale's long time text, then '@', then the preset
    // number.
    const QTime time(Hour, Minute, 0);
    dde_->SetItemText(DdeItemName(tDdeItem::Alarm),
                      regional().formatTime(time, true) + QLatin1Char('@') + QString::number(Preset));
}

void tdMain::PublishSleep(bool On, int Minutes)
{
    // The item holds the sleep minutes while sleep is on, otherwise OFF.
    dde_->SetItemText(DdeItemName(tDdeItem::Sleep), On ? QString::number(Minutes) : QStringLiteral("OFF"));
}

void tdMain::PublishStrenght(int Threshold) { dde_->SetItemText(DdeItemName(tDdeItem::Strenght), QString::number(Threshold)); }

// Republishes one item from the window's current fields; items without a case here publish
// nothing.
void tdMain::PublishItemState(tDdeItem Item)
{
    switch (Item) {
    // Frequency and Band share one publisher, so asking for either refreshes both from the card.
    case tDdeItem::Frequency:
    case tDdeItem::Band:
        PublishStation(card_->Frequency(), card_->Band());
        break;
    case tDdeItem::Stereo: PublishStereo(StereoOn); break;
    case tDdeItem::Preset: PublishPreset(Settings.CurrentPreset); break;
    case tDdeItem::Mute: PublishMute(MuteOn); break;
    case tDdeItem::Volume: PublishVolume(VolumePercent()); break;
    case tDdeItem::HideMenu: PublishHideMenu(Settings.MenuHidden); break;
    case tDdeItem::HideForm: PublishHideForm(FormHidden); break;
    case tDdeItem::PosXY: PublishFramePos(); break;
    case tDdeItem::Layout: PublishLayout(Settings.DisplayType); break;
    case tDdeItem::OnTop: PublishOnTop(Settings.AlwaysOnTop); break;
    case tDdeItem::Alarm: PublishAlarm(AlarmOn, Settings.AlarmHour, Settings.AlarmMinute, Settings.AlarmPreset); break;
    case tDdeItem::Sleep: PublishSleep(SleepOn, SleepMinutes); break;
    case tDdeItem::Strenght:
        // Only where a threshold is taken (see SetSignalThreshold).
        if (card_->HasSignalThreshold() && card_->Band() != bAM)
            PublishStrenght(Settings.CheckIfTunedST);
        break;
    case tDdeItem::Recorder:
        // Without recording support the Recorder item is left as it is.
        if (hasRecording())
            PublishRecorder(QuickRecordingOn);
        break;
    default:
        break;
    }
}

// Looks the name up among the colour-setting items first and stops at the first match; otherwise
// every DDE row with that name is republished, and an unknown name does nothing.
void tdMain::PublishItemState(const QString &Item)
{
    for (const tColorSettingRow &row : kColorSettings) {
        if (Item == QLatin1String(row.DdeItem)) {
            PublishColorSetting(row.Setting, ColorSettingValue(row.Setting));
            return;
        }
    }
    for (const tDdeItemRow &row : kDdeItems)
        if (Item == QLatin1String(row.Name))
            PublishItemState(row.Item);
}

// The global qualifier calls the free function of the same name rather than this member.
int tdMain::VolumePercent() const { return ::VolumePercent(*card_); }

// Builds one multi-line text from the capabilities reported for the card's model and publishes it
// as the Hardware item.
void tdMain::BuildHardwareInfo()
{
    const TRadioCard &card = *card_;
    const tDevCap cap = card.GetDevCap(card.Model());
    const RegionalSettings &r = regional();
    QStringList lines;
    lines << QStringLiteral("=== Kelvano system infos ===");
    lines << (card.HasWaveDevice() ? QStringLiteral("A sound card is installed in the system")
                                   : QStringLiteral("A sound card is not installed in the system"));
    lines << QStringLiteral("Manufacturer: ") + cap.Maker;
    lines << QStringLiteral("Model: ") + cap.Name;
    if (cap.HasVolume) {
        lines << QStringLiteral("Can set volume (") + QString::number(cap.VolumeStep) + QStringLiteral(" steps)");
        // A volume line of -1 means no sound-card line is used, so the card's own mixer handles
        // volume.
        if (card.VolumeLine() == -1)
            lines << QStringLiteral("The radio card volume is controlled by its internal mixer");
    }
    lines << QStringLiteral("The radio card volume is controlled by sound card ") + card.VolumeLineName(card.VolumeLine());
    if (cap.HasMute)
        lines << QStringLiteral("Can mute on/off");
    if (cap.MustMuteOnExit)
        lines << QStringLiteral("Must mute on shutdown");
    // The cards that read the signal strength are those with a threshold.
    if (cap.HasSignalThreshold)
        lines << QStringLiteral("Can detect signal strenght");
    if (cap.ReportsStereo)
        lines << QStringLiteral("Can detect signal type (stereo/mono)");
    if (cap.StereoSwitchable)
        lines << QStringLiteral("Can force stereo on/off");
    if (cap.HasFM)
        lines << QStringLiteral("Can tune USA FM (87..108 MHz, step=") + r.formatFixed(cap.FMStep, 1, 4)
                     + QLatin1Char(')');
    if (cap.HasJapaneseFM)
        lines << QStringLiteral("Can tune Japanese FM (76..91 MHz, step=") + r.formatFixed(cap.FMStep, 1, 4)
                     + QLatin1Char(')');
    if (cap.HasAM)
        lines << QStringLiteral("Can tune AM (") + QString::number(std::lrint(kAMMin * 1000)) + QStringLiteral("..")
                     + QString::number(std::lrint(kAMMax * 1000)) + QStringLiteral(" kHz, step=")
                     + QString::number(std::lrint(cap.AMStep * 1000)) + QLatin1Char(')');
    if (cap.PortKind == 1) {
        lines << QStringLiteral("The device is controlled by serial ports");
        // Every free port is listed, whatever the ports before it did.
        QString line = QStringLiteral("The device is controlled by COM") + QString::number(card.PortAddress())
                       + QStringLiteral(" port (Avalaible ports: ");
        // Only COM1 to COM8 are probed, and each one that is available is appended with a trailing
        // space.
        for (int n = 1; n <= 8; ++n)
            if (ComPortAvailable(static_cast<uint8_t>(n)))
                line += QStringLiteral("COM") + QString::number(n) + QLatin1Char(' ');
        lines << line;
    } else if (cap.PortKind == 2) {
        lines << QStringLiteral("The device is controlled by I/O ports");
        const int address = card.PortAddress();
        QString line = QStringLiteral("The device is controlled by $") + hex4(address)
                       + QStringLiteral(" port. Avalaible ports: ");
        // The list starts at index 1, stops at PortCount or the end of Ports, whichever comes
        // first, and leaves out the address in use.
        for (int i = 1; i <= cap.PortCount && i < int(cap.Ports.size()); ++i)
            if (cap.Ports[i] != address)
                line += QLatin1Char('$') + hex4(cap.Ports[i]) + QLatin1Char(' ');
        lines << line;
    }
    dde_->SetItemText(DdeItemName(tDdeItem::Hardware), lines.join(QLatin1Char('\n')));
}

// Counts the filled programs first so the header can give their number before the list.
void tdMain::BuildRadioProgramsItem()
{
    QStringList lines;
    int count = 0;
    // Entries whose description is blank or only spaces are empty slots and are neither counted
    // nor listed.
    for (int i = 1; i <= kRadioProgramCount; ++i)
        if (!RadioProgramTable[i].Description.trimmed().isEmpty())
            ++count;
    if (count == 0) {
        lines << QStringLiteral("=== Stored radio programs : none ===");
    } else {
        QString head = QStringLiteral("=== Stored radio programs : ") + QString::number(count);
        if (RecordingProgram > 0)
            head += QStringLiteral(" Recording ") + QString::number(RecordingProgram) + QStringLiteral("===");
        else
            head += QStringLiteral(" ===");
        lines << head;
        for (int i = 1; i <= kRadioProgramCount; ++i) {
            const tRadioProg &p = RadioProgramTable[i];
            if (p.Description.trimmed().isEmpty())
                continue;
            // Each program line is the two-digit station, start, stop with the days directly after
            // it, and the description.
            lines << TwoDigits(p.Station) + QLatin1Char(' ') + p.Start + QLatin1Char(' ') + p.Stop + p.Days
                         + QLatin1Char(' ') + p.Description;
        }
    }
    // The lines are joined with newlines, and the result replaces the RadioPrograms item.
    dde_->SetItemText(DdeItemName(tDdeItem::RadioPrograms), lines.join(QLatin1Char('\n')));
}
