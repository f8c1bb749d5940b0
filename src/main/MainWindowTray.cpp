// The window hidden to the tray and brought back, the tray icon with its
// menus and clicks, the window's modal dialogs as the tray and the desktop
// meet them, and the window's place on the screen.
#include "main/MainWindow.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include "main/TrayIcon.h"
#include "main/WindowPlacement.h"

namespace {
const char *const kShowCaption = "Show Kelvano";
const char *const kHideCaption = "Hide Kelvano";

// Whether Owner owns Window, or owns the window that owns it, and so on.
bool ownedBy(const QWidget &Window, const QWidget &Owner)
{
    for (const QWidget *owner = Window.parentWidget(); owner; owner = owner->parentWidget())
        if (owner == &Owner)
            return true;
    return false;
}

bool isOwnModalWindow(const QWidget &Window, const QWidget &Main)
{
    return Window.isWindow() && Window.isModal() && ownedBy(Window, Main);
}

// The modal dialogs of the main window, watched from the application as
// they are shown and as the desktop changes their state.
class tOwnDialogWatch : public QObject {
public:
    explicit tOwnDialogWatch(tdMain &Main) : QObject(&Main), main_(Main) {}

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        const QEvent::Type type = Event->type();
        if ((type == QEvent::Show || type == QEvent::WindowStateChange) && Watched->isWidgetType()) {
            auto &window = *static_cast<QWidget *>(Watched);
            if (isOwnModalWindow(window, main_)) {
                if (type == QEvent::Show)
                    main_.dialogShowing(window);
                else if (window.isMinimized())
                    main_.recallMinimisedDialogs();
            }
        }
        return QObject::eventFilter(Watched, Event);
    }

private:
    tdMain &main_;
};
}  // namespace

// ---- The window's dialogs ----

void tdMain::watchOwnDialogs() { qApp->installEventFilter(new tOwnDialogWatch(*this)); }

void tdMain::dialogShowing(QWidget &Dialog)
{
    // While a dialog is open the tray offers its short menu (or none): the
    // dialog blocks this window and the windows it owns, not the whole
    // program, so that the tray icon (a window of its own where the desktop
    // embeds it) still takes its clicks: the right button opens that menu,
    // the left one is ignored while busy. A dialog blocks every window, the
    // tray's too, as before, while the tray offers its full menu (a question
    // of a handler that leaves the tray as it is), and when it opens beside
    // another open dialog rather than from it (the exit question asked from
    // the tray's short menu): that dialog is blocked too.
    if (TrayPopupMenu == TrayPopup::Normal || Dialog.windowModality() != Qt::ApplicationModal)
        return;
    for (const QWidget *other : QApplication::topLevelWidgets())
        if (other != &Dialog && other->isVisible() && isOwnModalWindow(*other, *this) && !ownedBy(Dialog, *other))
            return;
    Dialog.setWindowModality(Qt::WindowModal);
    // The native window took the modality when it was made; it counts as
    // it is shown, just after this.
    if (QWindow *native = Dialog.windowHandle())
        native->setModality(Qt::WindowModal);
}

void tdMain::recallMinimisedDialogs()
{
    // Once the desktop's own event is over, and only while this window is
    // hidden: a dialog minimised then would leave nothing of the program on
    // the screen, and the tray does not bring dialogs back. It comes back at
    // once.
    QMetaObject::invokeMethod(this, [this] {
        if (!FormHidden)
            return;
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window->isVisible() && window->isMinimized() && isOwnModalWindow(*window, *this)) {
                window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
                window->activateWindow();
            }
    }, Qt::QueuedConnection);
}

// ---- The tray icon ----

void tdMain::SetTray(std::unique_ptr<ITrayIcon> Tray)
{
    tray_ = std::move(Tray);
    trayShown_.reset();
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
    // Every volume or mute line of a macro and every tuning comes here: the
    // desktop hears only of a picture, hint or menu that differs from the
    // one it shows.
    QMenu *menu = nullptr;
    switch (TrayPopupMenu) {
    case TrayPopup::Normal: menu = TrayMenu; break;
    case TrayPopup::Alt: menu = TrayMenuAlt; break;
    case TrayPopup::None: break;
    }
    const bool fresh = !trayShown_;
    if (fresh)
        trayShown_.emplace();
    if (fresh || trayShown_->Icon != TrayIcon.cacheKey()) {
        tray_->SetIcon(TrayIcon);
        trayShown_->Icon = TrayIcon.cacheKey();
    }
    if (fresh || trayShown_->Hint != TrayHint) {
        tray_->SetHint(TrayHint);
        trayShown_->Hint = TrayHint;
    }
    if (fresh || trayShown_->Menu != menu) {
        tray_->SetMenu(menu);
        trayShown_->Menu = menu;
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
    // A desktop that minimises a dialog minimises the window that owns it
    // too (openbox does): the dialog comes back, the window goes to the tray.
    recallMinimisedDialogs();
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

namespace {
// How often, and how long at most, a shown window is looked at until its
// frame stands where it was asked to (a desktop without frames never
// frames it: the look then ends).
constexpr int kFrameLookMs = 50;
constexpr int kMaxFrameLooks = 200;
}  // namespace

QMargins tdMain::FrameMargins() const
{
    if (const QWindow *w = windowHandle()) {
        const QMargins m = w->frameMargins();
        if (!m.isNull())
            return m;
    }
    return frame_.Margins();
}

QSize tdMain::OuterWindowSize() const { return size().grownBy(FrameMargins()); }

QSize tdMain::WholeScreenSize() const
{
    if (LayoutScreenSize.isValid())
        return LayoutScreenSize;
    const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    return s ? s->geometry().size() : QSize(1024, 768);
}

QPoint tdMain::FramePos() const
{
    if (frame_.Waiting())
        return RequestedFramePos(frame_.Request(), OuterWindowSize(), WholeScreenSize(), Settings.CorrectWinPos);
    return FrameCorner(geometry().topLeft(), FrameMargins());
}

void tdMain::PublishFramePos()
{
    const QPoint at = FramePos();
    PublishPosXY(at.x(), at.y());
}

void tdMain::rememberWindowPlace()
{
    const QPoint at = FramePos();
    Settings.WindowX = at.x();
    Settings.WindowY = at.y();
}

void tdMain::placeFrame(QPoint FramePos)
{
    if (!testAttribute(Qt::WA_WState_Created)) {
        // Not on the desktop yet: the place is handed over as the frame's.
        move(FramePos);
        return;
    }
    // The client area goes inside the frame as far as it is known; before
    // the desktop has framed the window that is the frame's place itself,
    // and the look at the framed window puts it right.
    placingFrame_ = true;
    setGeometry(QRect(ClientCorner(FramePos, FrameMargins()), size()));
    placingFrame_ = false;
}

QPoint tdMain::askFrameAt(const tFrameRequest &Request)
{
    frame_.Ask(Request);
    const QPoint p = FramePos();
    placeFrame(p);
    watchFrame();
    return p;
}

void tdMain::watchFrame()
{
    if (!frame_.Waiting() || !isVisible())
        return;
    if (!frameWatch_) {
        frameWatch_ = new QTimer(this);
        frameWatch_->setInterval(kFrameLookMs);
        connect(frameWatch_, &QTimer::timeout, this, &tdMain::lookAtFrame);
    }
    frameLooks_ = 0;
    frameWatch_->start();
}

void tdMain::lookAtFrame()
{
    const QWindow *w = windowHandle();
    if (!frame_.Waiting() || !w || !isVisible() || ++frameLooks_ > kMaxFrameLooks) {
        frameWatch_->stop();
        return;
    }
    // The desktop's margins now: none until it has framed the window.
    if (const auto to = frame_.Look(geometry(), w->frameMargins(), WholeScreenSize(), Settings.CorrectWinPos))
        placeFrame(*to);
    if (!frame_.Waiting()) {
        frameWatch_->stop();
        PublishFramePos();
    }
}

void tdMain::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    watchFrame();
}

void tdMain::CenterWindow()
{
    const QPoint p = askFrameAt(tFrameRequest{true, QPoint(), false});
    PublishPosXY(p.x(), p.y());
}

void tdMain::MoveWindowTo(int X, int Y)
{
    const QPoint p = askFrameAt(tFrameRequest{false, QPoint(X, Y), false});
    PublishPosXY(p.x(), p.y());
}

void tdMain::CorrectWindowPos()
{
    // A place still asked for is kept on the screen once the frame's size
    // is known as well.
    frame_.KeepOnScreen();
    const QPoint at = FrameCorner(geometry().topLeft(), FrameMargins());
    const QPoint p = frame_.Waiting()
                         ? FramePos()
                         : CorrectedWindowPos(at, OuterWindowSize(), WholeScreenSize(), Settings.CorrectWinPos);
    if (p != at)
        placeFrame(p);
    PublishPosXY(p.x(), p.y());
}
