#pragma once
#include "main/MainWindow.h"

// The main window's state while one of its dialogs is open: busy, the tray
// offering its reduced menu, and the window hidden when so configured. All
// is put back however the dialog ends.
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
        if (hid_)
            w_.ShowMainWindow();
        w_.SetTrayPopup(TrayPopup::Normal);
        w_.Busy = false;
    }
    DialogScope(const DialogScope &) = delete;
    DialogScope &operator=(const DialogScope &) = delete;

private:
    tdMain &w_;
    bool hid_ = false;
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
