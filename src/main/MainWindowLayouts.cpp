// The eight layouts of the front panel, the Display menus and the "Always on
// top" switch.
#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QResizeEvent>

#include <functional>

#include "main/LayoutApply.h"
#include "main/MainWindow.h"
#include "platform/Edition.h"

namespace {

// Hiding or showing the menu bar changes the window's height in a fixed
// layout; it is taken like a resize, so the layout follows the menu bar.
class tMenuBarWatcher : public QObject {
public:
    tMenuBarWatcher(QObject *Parent, std::function<void()> Changed) : QObject(Parent), changed_(std::move(Changed)) {}

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() == QEvent::ShowToParent || Event->type() == QEvent::HideToParent)
            changed_();
        return QObject::eventFilter(Watched, Event);
    }

private:
    std::function<void()> changed_;
};

// Runs Action on a double click of the watched widget.
class tDoubleClickWatcher : public QObject {
public:
    tDoubleClickWatcher(QObject *Parent, std::function<void()> Action) : QObject(Parent), action_(std::move(Action)) {}

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() == QEvent::MouseButtonDblClick) {
            action_();
            return true;
        }
        return QObject::eventFilter(Watched, Event);
    }

private:
    std::function<void()> action_;
};

QString layoutItemName(const char *Prefix, int Layout)
{
    return QLatin1String(Prefix) + QStringLiteral("Layout") + QString::number(Layout);
}

}  // namespace

// ---- Menus ----

void tdMain::buildDisplayMenus()
{
    // Adds an item unless the menus already have one of that name.
    auto item = [this](QMenu *menu, const QString &name, const QString &text, void (tdMain::*slot)(),
                       bool checkable) {
        QAction *a = findChild<QAction *>(name);
        if (a)
            return a;
        a = menu->addAction(text);
        a->setObjectName(name);
        a->setCheckable(checkable);
        if (slot)
            connect(a, &QAction::triggered, this, slot);
        return a;
    };
    auto menuNamed = [this](const char *name, const QString &title, QMenu *parent) {
        if (QMenu *m = findChild<QMenu *>(QLatin1String(name)))
            return m;
        QMenu *m = parent ? parent->addMenu(title) : menuBar()->addMenu(title);
        m->setObjectName(QLatin1String(name));
        return m;
    };

    QMenu *actions = menuNamed("mmActions", QStringLiteral("&Actions"), nullptr);
    QMenu *volume = menuNamed("mmVolume", QStringLiteral("&Vol"), nullptr);
    QMenu *options = menuNamed("mmOptions", QStringLiteral("&Options"), nullptr);
    item(actions, QStringLiteral("msAlarm"), QStringLiteral("Alarm"), nullptr, true);
    item(actions, QStringLiteral("msSleep"), QStringLiteral("Sleep"), nullptr, true);
    item(actions, QStringLiteral("msScripting"), QStringLiteral("Scripting"), nullptr, true);
    item(volume, QStringLiteral("msMute"), QStringLiteral("Mute"), nullptr, true);
    item(volume, QStringLiteral("msMixer"), QStringLiteral("Mixer"), nullptr, false);
    item(volume, QStringLiteral("msVolumeReset"), QStringLiteral("Reset"), nullptr, false);
    item(volume, QStringLiteral("msVolumeSet"), QStringLiteral("Set"), nullptr, false);
    item(options, QStringLiteral("msSignalStrenght"), QStringLiteral("Signal strenght"),
         &tdMain::Options_SetSignalStrenght, false);
    if (hasRecording()) {
        QMenu *wave = menuNamed("mmWave", QStringLiteral("&Wave"), nullptr);
        item(wave, QStringLiteral("msRecording"), QStringLiteral("Start recording"), nullptr, false);
        item(wave, QStringLiteral("msSaveWave"), QStringLiteral("Save wave"), nullptr, false);
        item(wave, QStringLiteral("msRPHandler"), QStringLiteral("Start radio progs handler"), nullptr, false);
    }

    item(TrayMenu, QStringLiteral("tsmAlarm"), QStringLiteral("Alarm"), nullptr, true);
    item(TrayMenu, QStringLiteral("tsmSleep"), QStringLiteral("Sleep"), nullptr, true);
    item(TrayMenu, QStringLiteral("tsmScripting"), QStringLiteral("Scripting"), nullptr, true);
    item(TrayMenu, QStringLiteral("tsmMute"), QStringLiteral("Mute"), nullptr, true);
    item(TrayMenu, QStringLiteral("tsmMixer"), QStringLiteral("Mixer"), nullptr, false);
    item(TrayMenu, QStringLiteral("tsmVolumeReset"), QStringLiteral("Reset"), nullptr, false);
    item(TrayMenu, QStringLiteral("tsmVolumeSet"), QStringLiteral("Set"), nullptr, false);
    if (hasRecording()) {
        item(TrayMenu, QStringLiteral("tsmRecording"), QStringLiteral("Start recording"), nullptr, false);
        item(TrayMenu, QStringLiteral("tsmSaveWave"), QStringLiteral("Save wave"), nullptr, false);
        item(TrayMenu, QStringLiteral("tsmRPHandler"), QStringLiteral("Start radio progs handler"), nullptr, false);
    }
    item(TrayMenu, QStringLiteral("tsmSignalStrenght"), QStringLiteral("Signal strenght"),
         &tdMain::Options_SetSignalStrenght, false);
    // The threshold is also set by a double click on the scan label.
    LScan->installEventFilter(new tDoubleClickWatcher(this, [this] { Options_SetSignalStrenght(); }));

    // The Display submenus: "Always on top", then the layouts in cycle order
    // with one check among them.
    msDisplay = menuNamed("msDisplay", QStringLiteral("D&isplay"), options);
    tmDisplay = menuNamed("tmDisplay", QStringLiteral("Display"), TrayMenu);
    item(msDisplay, QStringLiteral("msAlwaysOnTop"), QStringLiteral("Always on top"), &tdMain::Display_AlwaysOnTop,
         true);
    item(tmDisplay, QStringLiteral("tsmAlwaysOnTop"), QStringLiteral("Always on top"), &tdMain::Display_AlwaysOnTop,
         true);
    tmDisplay->addSeparator();
    for (auto [menu, prefix] : {std::pair<QMenu *, const char *>{msDisplay, "ms"}, {tmDisplay, "tsm"}}) {
        auto *group = new QActionGroup(menu);
        group->setExclusive(true);
        for (int n : LayoutMenuOrder()) {
            QAction *a = menu->addAction(LayoutCaption(n));
            a->setObjectName(layoutItemName(prefix, n));
            a->setCheckable(true);
            group->addAction(a);
            connect(a, &QAction::triggered, this, [this, n] { SelectLayout(n); });
        }
    }
    checkDisplayItems();

    menuBar()->installEventFilter(new tMenuBarWatcher(this, [this] {
        if (ResizeHandlerAttached && !inApplyLayout_ && layoutClientSize_.isValid())
            ApplyLayout();
    }));
}

void tdMain::checkDisplayItems()
{
    for (const char *prefix : {"ms", "tsm"})
        for (int n = 0; n < kLayoutCount; ++n)
            if (QAction *a = findChild<QAction *>(layoutItemName(prefix, n)))
                a->setChecked(n == Settings.DisplayType);
}

// ---- Layouts ----

void tdMain::ApplyLayout()
{
    // The resize handler stays out while the window changes size here.
    ResizeHandlerAttached = false;
    inApplyLayout_ = true;
    // The layout's applier.
    if (::IsValidLayout(Settings.DisplayType)) {
        tLayoutEnvironment env;
        env.MenuHidden = Settings.MenuHidden;
        env.ScreenSize = LayoutScreenSize;
        const QRect inner = geometry();
        const QRect outer = frameGeometry();
        if (isVisible() && outer != inner)
            env.Frame = QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                                 outer.right() - inner.right(), outer.bottom() - inner.bottom());
        const QSize client = ApplyLayoutGeometry(centralWidget(), Settings.DisplayType, env);
        if (client.isValid()) {
            layoutClientSize_ = client;
            centralWidget()->setFixedSize(client);
            const int menuHeight = menuBar()->isHidden() ? 0 : menuBar()->heightForWidth(client.width());
            layoutWindowSize_ = QSize(client.width(), client.height() + std::max(menuHeight, 0));
            setFixedSize(layoutWindowSize_);
            // Fixed limits that did not change resize nothing, so a window
            // the desktop gave another size is brought back here.
            if (size() != layoutWindowSize_)
                resize(layoutWindowSize_);
        }
    }
    // One check in each Display submenu.
    checkDisplayItems();
    // Kept on the screen when so set; the position is published in any case.
    CorrectWindowPos();
    inApplyLayout_ = false;
    ResizeHandlerAttached = true;
}

void tdMain::FormResize()
{
    if (!ResizeHandlerAttached || inApplyLayout_)
        return;
    // Only a size that differs from the layout's is snapped back, so that
    // the window manager's own echo of our resize does not start another.
    const bool outerFits = !layoutWindowSize_.isValid() || size() == layoutWindowSize_;
    const bool clientFits = !layoutClientSize_.isValid() || centralWidget()->size() == layoutClientSize_;
    if (outerFits) {
        snappedFrom_ = QSize();
        if (clientFits)
            return;
    } else {
        // The desktop put back the very size the window was snapped back
        // from: it insists (as a tiling window manager does), and snapping
        // again would only start an endless exchange of resizes.
        if (size() == snappedFrom_)
            return;
        snappedFrom_ = size();
    }
    ApplyLayout();
}

void tdMain::resizeEvent(QResizeEvent *e)
{
    QMainWindow::resizeEvent(e);
    FormResize();
}

void tdMain::SelectLayout(int n)
{
    if (!::IsValidLayout(n))
        return;
    Settings.DisplayType = n;
    PublishLayout(n);
    ApplyLayout();
}

void tdMain::Display_Complete() { SelectLayout(lyComplete); }
void tdMain::Display_MinVolBtnPre() { SelectLayout(lyMinVolBtnPre); }
void tdMain::Display_MinVol() { SelectLayout(lyMinVol); }
void tdMain::Display_CompleteWRec() { SelectLayout(lyCompleteWRec); }

void tdMain::Display_Cycle()
{
    const int n = NextLayout(Settings.DisplayType);
    if (n >= 0)
        SelectLayout(n);
}

void tdMain::Display_CyclePrevious()
{
    const int n = PreviousLayout(Settings.DisplayType);
    if (n >= 0)
        SelectLayout(n);
}

// ---- Always on top ----

void tdMain::ApplyAlwaysOnTop()
{
    const bool onTop = windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    if (onTop != Settings.AlwaysOnTop) {
        // Changing the window flags hides a shown window; show it again
        // unless it lives in the tray.
        const bool wasVisible = isVisible();
        setWindowFlag(Qt::WindowStaysOnTopHint, Settings.AlwaysOnTop);
        if (wasVisible && !FormHidden)
            show();
    }
    for (const char *name : {"msAlwaysOnTop", "tsmAlwaysOnTop"})
        if (QAction *a = action(name))
            a->setChecked(Settings.AlwaysOnTop);
}

void tdMain::Display_AlwaysOnTop()
{
    Settings.AlwaysOnTop = !Settings.AlwaysOnTop;
    PublishOnTop(Settings.AlwaysOnTop);
    ApplyAlwaysOnTop();
}
