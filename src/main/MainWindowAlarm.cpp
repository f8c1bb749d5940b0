// The one-second clock, the alarm and the sleep timer with their dialogs.
#include "main/MainWindow.h"

#include <algorithm>
#include <climits>

#include <QAction>
#include <QDateTime>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include "controls/Display.h"
#include "controls/LedSpeedButton.h"
#include "dialogs/AlarmDialog.h"
#include "dialogs/Beep.h"
#include "dialogs/MessageBoxes.h"
#include "main/DialogScope.h"
#include "model/ColorNames.h"
#include "platform/Clock.h"
#include "platform/LogCategories.h"
#include "platform/RegionalSettings.h"
#include "platform/TonePlayer.h"
#include "radiocards/RadioCard.h"

namespace {


}  // namespace

// Runs the main window's one-second clock, alarm and sleep timer. A repeating timer calls
// ClockTimer, which blinks any direct-entry digits, shows the time and works out the current local
// minute. In programming mode that minute goes to the alarm watch through Pass and then to the
// script step; otherwise checkAlarm acts on it. Every tick then checks the sleep countdown. The
// menu items and tool buttons toggle alarm and sleep through handlers that open their dialogs, and
// these handlers do nothing while scanning or in programming mode.
void tdMain::initAlarmAndScripts()
{
    clockTimer_ = new QTimer(this);
    clockTimer_->setObjectName(QStringLiteral("Clock"));
    clockTimer_->setInterval(1000);
    connect(clockTimer_, &QTimer::timeout, this, &tdMain::ClockTimer);
    clockTimer_->start();

    // The beeper is set to a one-second interval but is not started here.
    beeper_ = new QTimer(this);
    beeper_->setObjectName(QStringLiteral("Beeper"));
    beeper_->setInterval(1000);
    connect(beeper_, &QTimer::timeout, this, &tdMain::BeeperTimer);

    // "Load script" heads the File menu.
    QMenu *file = findChild<QMenu *>(QStringLiteral("mmFile"));
    // The File menu is made only when none exists, and it goes before the first top-level menu; on
    // an empty bar the null position appends it.
    if (!file) {
        file = new QMenu(QStringLiteral("&File"), menuBar());
        file->setObjectName(QStringLiteral("mmFile"));
        const QList<QAction *> top = menuBar()->actions();
        menuBar()->insertMenu(top.isEmpty() ? nullptr : top.constFirst(), file);
    }
    // The name check keeps a repeated call from adding a second "Load script" item.
    if (!findChild<QAction *>(QStringLiteral("msLoadScript"))) {
        const QList<QAction *> items = file->actions();
        QAction *load = new QAction(QStringLiteral("Load script"), file);
        load->setObjectName(QStringLiteral("msLoadScript"));
        file->insertAction(items.isEmpty() ? nullptr : items.constFirst(), load);
    }

    // Names with no matching action are skipped without notice, so a missing menu or toolbar item
    // is not an error.
    auto bind = [this](const char *name, void (tdMain::*handler)()) {
        if (QAction *a = findChild<QAction *>(QLatin1String(name))) {
            // The items are checkable only to show the state: a click runs
            // the handler, which shows the state again.
            connect(a, &QAction::triggered, this, handler);
        }
    };
    bind("msAlarm", &tdMain::Actions_Alarm);
    bind("tsmAlarm", &tdMain::Actions_Alarm);
    bind("msSleep", &tdMain::Actions_Sleep);
    bind("tsmSleep", &tdMain::Actions_Sleep);
    bind("msScripting", &tdMain::Actions_Prog);
    bind("tsmScripting", &tdMain::Actions_Prog);
    bind("msLoadScript", &tdMain::File_LoadScript);
    connect(btAlarm, &QToolButton::clicked, this, &tdMain::Actions_Alarm);
    connect(btSleep, &QToolButton::clicked, this, &tdMain::Actions_Sleep);
    connect(btProg, &QToolButton::clicked, this, &tdMain::Actions_Prog);
}

// A set LocalNow hook supplies the time in place of the system clock, for both the display and the
// alarm.
QDateTime tdMain::localNow() const { return LocalNow ? LocalNow() : QDateTime::currentDateTime(); }

int64_t tdMain::localMinuteNow() const
{
    const QDateTime now = localNow();
    // This uses the same Julian-day, hour and minute scale as ClockTimer, so the minute that
    // arming records can be compared with the ticks.
    return LocalMinute(now.date().toJulianDay(), now.time().hour(), now.time().minute());
}

// ---- the clock ----

void tdMain::ClockTimer()
{
    // Once the program ends (its settings written) nothing more is tuned.
    if (quitting())
        return;
    BlinkEntryDigits();
    const QDateTime now = localNow();
    if (HHMMSS)
        HHMMSS->setText(regional().formatTime(now.time(), true));
    const int64_t minute = LocalMinute(now.date().toJulianDay(), now.time().hour(), now.time().minute());
    if (ProgrammingOn) {
        alarmWatch_.Pass(AlarmOn, Settings.AlarmHour, Settings.AlarmMinute, minute);
        // A script step may end the program, so quitting is checked again before the sleep
        // countdown.
        scriptStep(minute);
        if (quitting())
            return;
    } else {
        checkAlarm(minute);
    }
    TSleepTimer();
}

void tdMain::checkAlarm(int64_t Now)
{
    // Only arFire changes state. arMissed just logs, and the alarm stays armed.
    switch (alarmWatch_.Check(AlarmOn, Settings.AlarmHour, Settings.AlarmMinute, Settings.AlarmPreset, Now)) {
    case tAlarmWatch::arFire:
        SelectPreset(Settings.AlarmPreset, true);
        // The station is to be heard: a radio muted meanwhile (by the sleep
        // timer the night before, say) is unmuted, once it is tuned. The
        // volume is left as the user set it, 0 included.
        SetMute(false);
        // Once rung, the alarm is off.
        SetAlarm(false);
        break;
    case tAlarmWatch::arMissed:
        qCWarning(lcClock) << "The clock moved past the alarm time by more than" << kCatchUpMinutes
                           << "minutes; the alarm stays set for its time tomorrow";
        break;
    case tAlarmWatch::arNone:
        break;
    }
}

void tdMain::BlinkEntryDigits()
{
    if (!DirectEntryActive)
        return;
    const int n = static_cast<int>(DirectEntryDigits.size());
    // Each tick swaps between background and foreground, so a digit is dark one second and lit the
    // next.
    const QColor lit = ColorFromIndex(DirectEntryBlink ? Settings.Background : Settings.Foreground);
    int first = 0;
    // The entered digits start at display digit 1 on FM and 3 on AM. On any other band nothing
    // blinks.
    if (card_->Band() == bFM)
        first = 1;
    else if (card_->Band() == bAM)
        first = 3;
    if (first > 0) {
        // Digits past 6 are never coloured: five digits on AM colour digits 3 to 6 only.
        for (int i = first; i < first + n && i <= 6; ++i)
            if (TDisplay *d = Dig(i))
                d->setOnColor(lit);
    }
    DirectEntryBlink = !DirectEntryBlink;
}

// ---- sleep ----

void tdMain::StartSleepTimer(int IntervalMs) { sleepCountdown_.Start(clock().nowMs(), IntervalMs); }

void tdMain::StopSleepTimer() { sleepCountdown_.Stop(); }

int tdMain::SleepTimeLeft() const
{
    // A deadline already passed gives 1, not 0 or a negative: with deadline 5000 and now 7000 the
    // result is 1.
    return int(std::clamp<int64_t>(sleepCountdown_.Deadline() - clock().nowMs(), 1, INT32_MAX));
}

void tdMain::TSleepTimer()
{
    // While programming mode runs the expiry waits another interval.
    if (!sleepCountdown_.Expired(clock().nowMs(), ProgrammingOn))
        return;
    // Sleep only mutes: the program goes on, the card stays open.
    SetMute(true);
    // Turning sleep off stops the countdown, so the mute happens once per expiry.
    SetSleep(false);
}

void tdMain::SetAlarm(bool On)
{
    AlarmOn = On;
    // Only arming records the hour, minute and current minute in the watch. Disarming just clears
    // AlarmOn.
    if (On)
        alarmWatch_.Arm(Settings.AlarmHour, Settings.AlarmMinute, localMinuteNow());
    UpdateAlarmDisplay();
}

void tdMain::SetSleep(bool On, int Minutes)
{
    if (On) {
        // Minutes become milliseconds: 30 gives 1,800,000.
        StartSleepTimer(Minutes * 60000);
        SleepOn = true;
        SleepMinutes = Minutes;
    } else {
        SleepOn = false;
        StopSleepTimer();
    }
    UpdateSleepDisplay();
}

// ---- the handlers ----

void tdMain::Actions_Alarm()
{
    if (Scanning || ProgrammingOn) {
        UpdateAlarmDisplay();  // a checkable menu item shows the state again
        return;
    }
    bool anyStored = false;
    // Presets are numbered from 1 to kPresetCount, and the search stops at the first stored one.
    for (int n = 1; n <= kPresetCount && !anyStored; ++n)
        anyStored = PresetTable[n].Stored;
    if (!anyStored) {
        {
            // The busy state covers the beep and the message box only; the display is refreshed
            // after it ends.
            BusyScope busy(Busy);
            systemBeep();
            boxes().error(this, QStringLiteral("Kelvano"), QStringLiteral("Presets aren't defined"));
        }
        UpdateAlarmDisplay();
        return;
    }
    if (AlarmOn) {
        // A second press disarms, without a dialog.
        BusyScope busy(Busy);
        SetAlarm(false);
        return;
    }
    {
        DialogScope scope(*this);
        tAlarmChoices choices;
        choices.Presets = &PresetTable;
        choices.HasFM = card_->HasFM();
        choices.HasAM = card_->HasAM();
        choices.FMMin = card_->FMMin();
        choices.FMMax = card_->FMMax();
        choices.CurrentPreset = Settings.CurrentPreset;
        tdAlarm dialog(choices, this);
        dialog.SetHour(Settings.AlarmHour);
        dialog.SetMinute(Settings.AlarmMinute);
        dialog.SetPreset(Settings.AlarmPreset);
        // A set AlarmDialog hook decides acceptance in place of running the dialog.
        const bool ok = AlarmDialog ? AlarmDialog(dialog) : dialog.exec() == QDialog::Accepted;
        if (ok) {
            Settings.AlarmHour = dialog.Hour();
            Settings.AlarmMinute = dialog.Minute();
            // The chosen preset is narrowed to uint8_t to fit the settings field.
            Settings.AlarmPreset = static_cast<uint8_t>(dialog.Preset());
            // SetAlarm(true) arms the watch with the hour and minute just stored, so the order of
            // these lines matters.
            SetAlarm(true);
        } else {
            UpdateAlarmDisplay();  // a checkable menu item shows the state again
        }
    }
}

void tdMain::Actions_Sleep()
{
    if (Scanning || ProgrammingOn) {
        UpdateSleepDisplay();
        return;
    }
    if (SleepOn) {
        BusyScope busy(Busy);
        SetSleep(false);
        return;
    }
    // The dialog scope lasts to the end of the handler, including the call to SetSleep.
    DialogScope scope(*this);
    int minutes = 0;
    bool ok = false;
    {
        tdSnooze dialog(this);
        dialog.SetMinutes(SleepMinutes);
        ok = SleepDialog ? SleepDialog(dialog) : dialog.exec() == QDialog::Accepted;
        // Minutes are read even on cancel. They are used only when accepted and above zero, so
        // choosing 0 leaves sleep off.
        minutes = dialog.Minutes();
    }
    if (ok && minutes > 0)
        SetSleep(true, minutes);
    else
        UpdateSleepDisplay();  // a checkable menu item shows the state again
}
