// The window hidden to the tray and brought back, the tray icon with its
// menus and clicks, and the window's place on the screen.
#include "main/MainWindow.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QWindowStateChangeEvent>

#include "main/TrayIcon.h"
#include "main/WindowPlacement.h"

namespace {
const char *const kShowCaption = "Show Kelvano";
const char *const kHideCaption = "Hide Kelvano";
}  // namespace

// ---- The tray icon ----

void tdMain::SetTray(std::unique_ptr<ITrayIcon> Tray)
{
    tray_ = std::move(Tray);
    if (!tray_)
        return;
    if (!trayClickTimer_) {
        // A click is only a click once the double-click time has passed
        // without a second one.
        trayClickTimer_ = new QTimer(this);
        trayClickTimer_->setObjectName(QStringLiteral("TrayClick"));
        trayClickTimer_->setSingleShot(true);
        connect(trayClickTimer_, &QTimer::timeout, this, &tdMain::trayClickTimeout);
    }
    connect(tray_.get(), &ITrayIcon::Clicked, this, [this] {
        trayClickTimer_->start(std::max(1, TrayDoubleClickMs));
    });
    connect(tray_.get(), &ITrayIcon::DoubleClicked, this, [this] {
        trayClickTimer_->stop();
        PGTrayIcon951DblClick();
    });
    syncTray();
}

void tdMain::trayClickTimeout() { PGTrayIcon951Click(); }

void tdMain::startTray()
{
    if (!tray_)
        SetTray(std::make_unique<tSystemTrayIcon>());
    // The icon shows the mute state from its first moment: a tray icon
    // shown without a picture is an empty slot in the tray.
    if (TrayIcon.isNull())
        TrayIcon = MuteStatePicture();
    syncTray();
    tray_->SetVisible(true);
}

void tdMain::syncTray()
{
    if (!tray_)
        return;
    tray_->SetIcon(TrayIcon);
    tray_->SetHint(TrayHint);
    switch (TrayPopupMenu) {
    case TrayPopup::Normal: tray_->SetMenu(TrayMenu); break;
    case TrayPopup::Alt: tray_->SetMenu(TrayMenuAlt); break;
    case TrayPopup::None: tray_->SetMenu(nullptr); break;
    }
}

void tdMain::PGTrayIcon951Click()
{
    if (Busy)
        return;
    // The mute button's own handler: a card that cannot mute keeps playing
    // and says so, rather than showing a mute that is not there.
    Volume_Mute();
}

void tdMain::PGTrayIcon951DblClick()
{
    if (Busy)
        return;
    if (FormHidden)
        ShowMainWindow();
    else
        HideMainWindow();
}

void tdMain::amExitClick() { close(); }


// ---- Hiding and showing ----

void tdMain::setShowCaption()
{
    if (QAction *a = action("tmShow"))
        a->setText(QLatin1String(FormHidden ? kShowCaption : kHideCaption));
}

void tdMain::HideMainWindow()
{
    if (QAction *a = action("tmShow"))
        a->setText(QLatin1String(kShowCaption));
    if (tray_ && tray_->Available()) {
        // The tray brings it back: the window goes straight there.
        AppMinimize();
        return;
    }
    // Without a tray a hidden window could never come back: it is minimised
    // instead, and the taskbar restores it.
    inMinimize_ = true;
    showMinimized();
    inMinimize_ = false;
    AppMinimize();
}

void tdMain::ShowMainWindow()
{
    if (QAction *a = action("tmShow"))
        a->setText(QLatin1String(kHideCaption));
    AppRestore();
}

void tdMain::AppMinimize()
{
    FormHidden = true;
    PublishHideForm(true);
    setShowCaption();
    ShowMainForm = !FormHidden;
    if (!tray_ || !tray_->Available())
        return;
    if (inStateChange_) {
        // Not inside the desktop's own minimise event: once it is over.
        QMetaObject::invokeMethod(this, [this] {
            if (FormHidden)
                hide();
        }, Qt::QueuedConnection);
    } else {
        hide();
    }
}

void tdMain::AppRestore()
{
    FormHidden = false;
    PublishHideForm(false);
    setShowCaption();
    ShowMainForm = !FormHidden;
    if (isMinimized() || !isVisible()) {
        showNormal();
        activateWindow();
    }
}

void tdMain::Do_Hide() { HideMainWindow(); }

void tdMain::Do_Show()
{
    if (FormHidden)
        ShowMainWindow();
    else
        HideMainWindow();
}

void tdMain::changeEvent(QEvent *e)
{
    QMainWindow::changeEvent(e);
    if (e->type() != QEvent::WindowStateChange || inMinimize_)
        return;
    if (isMinimized() && !FormHidden) {
        // Minimised from the title bar or the taskbar: to the tray, where
        // there is one.
        inStateChange_ = true;
        AppMinimize();
        inStateChange_ = false;
    } else if (!isMinimized() && FormHidden && isVisible()) {
        // Restored from the taskbar (a desktop without a tray).
        AppRestore();
    }
}

// ---- The window's place ----

QSize tdMain::OuterWindowSize() const { return frameGeometry().size(); }

QSize tdMain::WholeScreenSize() const
{
    if (LayoutScreenSize.isValid())
        return LayoutScreenSize;
    const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    return s ? s->geometry().size() : QSize(1024, 768);
}

void tdMain::CenterWindow()
{
    const QPoint p = CenteredWindowPos(OuterWindowSize(), WholeScreenSize());
    move(p);
    PublishPosXY(p.x(), p.y());
}

void tdMain::MoveWindowTo(int X, int Y)
{
    const QPoint p = MovedWindowPos(QPoint(X, Y), OuterWindowSize(), WholeScreenSize(), Settings.CorrectWinPos);
    move(p);
    PublishPosXY(p.x(), p.y());
}

void tdMain::CorrectWindowPos()
{
    const QPoint p = CorrectedWindowPos(pos(), OuterWindowSize(), WholeScreenSize(), Settings.CorrectWinPos);
    if (p != pos())
        move(p);
    PublishPosXY(p.x(), p.y());
}
