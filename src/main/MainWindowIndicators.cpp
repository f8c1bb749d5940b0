// The state indicators of the front panel (LEDs, flags, icons, hints and
// menu checks), the signal threshold and the tuned check.
#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QTime>
#include <QTimer>

#include "controls/LedSpeedButton.h"
#include "dialogs/SigStr.h"
#include "model/ColorNames.h"
#include "main/DialogScope.h"
#include "main/MainWindow.h"
#include "main/PanelColours.h"
#include "platform/RegionalSettings.h"
#include "radiocards/RadioCard.h"

namespace {

// The locale's long time format (TimeToStr).
QString PanelTimeText(const QTime &Time) { return regional().formatTime(Time, true); }

}  // namespace

static QIcon MuteStateIcon(bool Muted)
{
    // A small loudspeaker; crossed out while muted.
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(0x30, 0x30, 0x30));
    const QPointF body[] = {{4, 12}, {11, 12}, {19, 5}, {19, 27}, {11, 20}, {4, 20}};
    p.drawPolygon(body, 6);
    if (Muted) {
        p.setPen(QPen(Qt::red, 3));
        p.drawLine(22, 10, 30, 22);
        p.drawLine(30, 10, 22, 22);
    } else {
        p.setPen(QPen(QColor(0x00, 0x90, 0x00), 2));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(14, 9, 10, 14), -60 * 16, 120 * 16);
        p.drawArc(QRectF(14, 4, 16, 24), -60 * 16, 120 * 16);
    }
    return QIcon(pm);
}

namespace {

QColor lit(uint8_t Led) { return ColorFromIndex(LedToColorIndex(Led)); }
QColor dim(uint8_t Led) { return ColorFromIndex(DimColorIndex(LedToColorIndex(Led))); }

}  // namespace

// ---- Menu items ----

void tdMain::setActionChecked(const char *Name, bool On)
{
    if (QAction *a = action(Name)) {
        a->setCheckable(true);
        a->setChecked(On);
    }
}

void tdMain::setActionsChecked(const char *Item, bool On)
{
    setActionChecked(qPrintable(QStringLiteral("ms") + QLatin1String(Item)), On);
    setActionChecked(qPrintable(QStringLiteral("tsm") + QLatin1String(Item)), On);
}

void tdMain::setActionsCaption(const char *Item, const QString &Caption)
{
    for (const QString &prefix : {QStringLiteral("ms"), QStringLiteral("tsm")})
        if (QAction *a = action(qPrintable(prefix + QLatin1String(Item))))
            a->setText(Caption);
}

// ---- Displays ----

QIcon tdMain::MuteStatePicture()
{
    if (imgMuteOn.isNull()) {
        imgMuteOn = MuteStateIcon(false);
        imgMuteOff = MuteStateIcon(true);
    }
    return MuteOn || SilentAtZero(*card_) ? imgMuteOff : imgMuteOn;
}

void tdMain::UpdateMuteDisplay()
{
    const bool muted = MuteOn || SilentAtZero(*card_);
    if (btMute) {
        btMute->setToolTip(muted ? QStringLiteral("Mute ON") : QStringLiteral("Mute OFF"));
        setLed(btMute, muted ? lit(Settings.ColorGenericButton) : dim(Settings.ColorGenericButton));
    }
    DrawFlag(QStringLiteral("RADIO"), icMusicOn, ColorFromIndex(Settings.ColorPanel),
             FlagColour(Settings.ColorFlag, !muted));
    // Each setting of the window icon rewrites it on the X server (and the
    // window manager redraws it), so it is set only when the picture
    // changes, not on every volume line of a macro. The tray hears only of
    // a changed picture anyway (syncTray).
    const QIcon picture = MuteStatePicture();
    if (windowIcon().cacheKey() != picture.cacheKey())
        setWindowIcon(picture);
    SetTrayIcon(picture);
    setActionsChecked("Mute", MuteOn);
}

void tdMain::UpdateAlarmDisplay()
{
    if (btAlarm) {
        btAlarm->setToolTip(AlarmOn ? QStringLiteral("Alarm ON (preset ") + QString::number(Settings.AlarmPreset) +
                                          QStringLiteral(" at ") +
                                          PanelTimeText(QTime(Settings.AlarmHour, Settings.AlarmMinute, 0)) +
                                          QStringLiteral(")")
                                    : QStringLiteral("Alarm OFF"));
        setLed(btAlarm, AlarmOn ? lit(Settings.ColorGenericButton) : dim(Settings.ColorGenericButton));
    }
    DrawFlag(QStringLiteral("ALARM"), icAlarmOn, ColorFromIndex(Settings.ColorPanel),
             FlagColour(Settings.ColorFlag, AlarmOn));
    PublishAlarm(AlarmOn, Settings.AlarmHour, Settings.AlarmMinute, Settings.AlarmPreset);
    setActionsChecked("Alarm", AlarmOn);
}

void tdMain::UpdateSleepDisplay()
{
    if (btSleep) {
        const QTime now = TimeOfDay ? TimeOfDay() : QTime::currentTime();
        // addSecs wraps past midnight into the next day.
        const QTime end = now.addSecs(static_cast<int>(static_cast<qint64>(SleepMinutes) * 60 % 86400));
        btSleep->setToolTip(SleepOn ? QStringLiteral("Sleep ON at ") + PanelTimeText(end)
                                    : QStringLiteral("Sleep OFF"));
        setLed(btSleep, SleepOn ? lit(Settings.ColorGenericButton) : dim(Settings.ColorGenericButton));
    }
    DrawFlag(QStringLiteral("SLEEP"), icSleepOn, ColorFromIndex(Settings.ColorPanel),
             FlagColour(Settings.ColorFlag, SleepOn));
    PublishSleep(SleepOn, SleepMinutes);
    setActionsChecked("Sleep", SleepOn);
}

void tdMain::UpdateProgDisplay()
{
    setLed(btProg, ProgrammingOn ? lit(Settings.ColorGenericButton) : dim(Settings.ColorGenericButton));
    DrawFlag(QStringLiteral("PROG"), icProgOn, ColorFromIndex(Settings.ColorPanel),
             FlagColour(Settings.ColorFlag, ProgrammingOn));
    setActionsChecked("Scripting", ProgrammingOn);
    if (btSleep)
        btSleep->setEnabled(!ProgrammingOn);
    if (btAlarm)
        btAlarm->setEnabled(!ProgrammingOn);
    // The alarm and sleep commands of the menus likewise.
    for (const char *name : {"msAlarm", "tsmAlarm", "msSleep", "tsmSleep"})
        if (QAction *a = action(name))
            a->setEnabled(!ProgrammingOn);
}

// ---- Signal threshold ----

void tdMain::SetSignalThreshold(int v)
{
    if (!card_->HasSignalThreshold() || card_->Band() == bAM || v < 0 || v > 3)
        return;
    Settings.CheckIfTunedST = v;
    PublishStrenght(v);
    card_->SetSignalStrenght(v);
    setActionsCaption("SignalStrenght", QStringLiteral("Signal strenght (%1)").arg(v));
    const QString hint = QStringLiteral("Double click here for\nset signal strenght\n(%1)").arg(v);
    LScan->setProperty("Hint", hint);
    if (LScan->property("ShowHint").toBool())
        LScan->setToolTip(hint);
}

void tdMain::Options_SetSignalStrenght()
{
    if (!card_->HasSignalThreshold() || card_->Band() == bAM)
        return;
    DialogScope scope(*this);
    int strenght = Settings.CheckIfTunedST;
    bool ok = false;
    if (SignalStrenghtDialog) {
        ok = SignalStrenghtDialog(this, strenght);
    } else {
        tdSigStr dialog(this);
        dialog.SetStrenght(Settings.CheckIfTunedST);
        ok = dialog.exec() == QDialog::Accepted;
        strenght = dialog.Strenght();
    }
    if (ok)
        SetSignalThreshold(strenght);
}

// ---- Tuned check ----

void tdMain::ArmTunedCheck()
{
    if (Settings.CheckIfTuned) {
        const int seconds = Settings.CheckIfTunedSec;
        if (seconds <= 0) {
            // A zero interval never fires: a timer of 0 ms would run on every
            // pass of the event loop, so it is stopped instead.
            Test->stop();
            Test->setInterval(0);
            return;
        }
        Test->setInterval(std::min(seconds, 60) * 1000);
    }
    if (Test->interval() > 0)
        Test->start();
}

void tdMain::TestTimer()
{
    if (!Settings.CheckIfTuned || card_->Band() == bAM)
        return;
    // During a scan the label is hidden; only its text and colour change.
    ShowTunedState();
}
