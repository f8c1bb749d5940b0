#pragma once
#include "main/MainWindow.h"

// The main window's state while one of its dialogs is open: busy, the tray
// offering its reduced menu, and the window hidden when so configured. All
// is put back however the dialog ends.
//
// restore() puts the window and the tray back early, while the window stays
// busy for the refreshes that follow; the end of the scope does whatever
// restore() has not done yet and then clears Busy.
class DialogScope {
public:
    explicit DialogScope(tdMain &w) : w_(w)
    {
        w_.Busy = true;
        w_.SetTrayPopup(TrayPopup::Alt);
        hid_ = w_.Settings.HideMainForm && !w_.FormHidden;
        if (hid_)
            w_.HideMainWindow();
    }
    ~DialogScope()
    {
        restore();
        w_.Busy = false;
    }
    DialogScope(const DialogScope &) = delete;
    DialogScope &operator=(const DialogScope &) = delete;

    // The window shown again when the scope hid it, the tray's full menu
    // back. Runs once.
    void restore()
    {
        showWindowAgain();
        if (!trayBack_) {
            trayBack_ = true;
            w_.SetTrayPopup(TrayPopup::Normal);
        }
    }

protected:
    void showWindowAgain()
    {
        if (hid_) {
            hid_ = false;
            w_.ShowMainWindow();
        }
    }
    tdMain &w_;

private:
    bool hid_ = false;
    bool trayBack_ = false;
};

// The alarm and the sleep timer paused while a dialog is open, so that
// neither fires meanwhile: both are switched off, and switched on again as
// they were by resume() or at the end of the scope. A running sleep timer
// keeps the time it had left: the dialog's time is not counted.
class AlarmSleepPause {
public:
    explicit AlarmSleepPause(tdMain &w)
        : w_(w), alarmOn_(w.AlarmOn), sleepOn_(w.SleepOn),
          sleepLeftMs_(w.SleepTimerRunning() ? w.SleepTimeLeft() : 0)
    {
        w_.AlarmOn = false;
        w_.SleepOn = false;
        w_.StopSleepTimer();
    }
    ~AlarmSleepPause() { resume(); }
    AlarmSleepPause(const AlarmSleepPause &) = delete;
    AlarmSleepPause &operator=(const AlarmSleepPause &) = delete;

    // Runs once.
    void resume()
    {
        if (!held_)
            return;
        held_ = false;
        w_.AlarmOn = alarmOn_;
        w_.SleepOn = sleepOn_;
        if (sleepLeftMs_ > 0)
            w_.StartSleepTimer(sleepLeftMs_);
    }

private:
    tdMain &w_;
    bool held_ = true;
    bool alarmOn_;
    bool sleepOn_;
    int sleepLeftMs_;  // 0: the sleep timer was not running
};

// A station tool's scope: a DialogScope with the alarm and the sleep timer
// paused while the tool is open.
class StationDialogScope : public DialogScope {
public:
    explicit StationDialogScope(tdMain &w) : DialogScope(w), pause_(w) {}
    ~StationDialogScope() { restore(); }

    // The window first, then the alarm and the sleep, then the tray. Runs
    // once.
    void restore()
    {
        showWindowAgain();
        pause_.resume();
        DialogScope::restore();
    }

private:
    AlarmSleepPause pause_;
};

// Busy while a handler that asks a question runs, however it ends (an
// exception included); then as it was before, so that a handler run while a
// dialog is open leaves the window busy for that dialog.
class BusyScope {
public:
    explicit BusyScope(tBusyFlag &Busy) : busy_(Busy), was_(Busy) { busy_ = true; }
    ~BusyScope() { busy_ = was_; }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

private:
    tBusyFlag &busy_;
    bool was_;
};
