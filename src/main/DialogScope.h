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

// A station tool's scope: besides the above, the alarm and the sleep are
// switched off while the tool is open, so that neither fires meanwhile, and
// switched on again on restore. A running sleep timer starts its whole
// interval over then (the dialog's time is added to the sleep).
class StationDialogScope : public DialogScope {
public:
    explicit StationDialogScope(tdMain &w) : DialogScope(w)
    {
        alarmOn_ = w_.AlarmOn;
        sleepOn_ = w_.SleepOn;
        sleepTimer_ = w_.SleepTimerRunning();
        w_.AlarmOn = false;
        w_.SleepOn = false;
        w_.StopSleepTimer();
    }
    ~StationDialogScope() { restore(); }

    // The window first, then the alarm and the sleep, then the tray. Runs
    // once.
    void restore()
    {
        showWindowAgain();
        if (held_) {
            held_ = false;
            w_.AlarmOn = alarmOn_;
            w_.SleepOn = sleepOn_;
            if (sleepTimer_)
                w_.StartSleepTimer(w_.GetSleepMinutes() * 60000);
        }
        DialogScope::restore();
    }

private:
    bool held_ = true;
    bool alarmOn_ = false;
    bool sleepOn_ = false;
    bool sleepTimer_ = false;
};

// Busy while a handler that asks a question runs, however it ends.
class BusyScope {
public:
    explicit BusyScope(bool &Busy) : busy_(Busy) { busy_ = true; }
    ~BusyScope() { busy_ = false; }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

private:
    bool &busy_;
};
