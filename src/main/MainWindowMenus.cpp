// The menus' structure and icons, and the menu bar hidden and shown.
#include "main/MainWindow.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QSet>

#include <vector>

#include "main/MenuImages.h"
#include "platform/Edition.h"

namespace {

// The property that holds a fixed item's icon number; the preset items do
// not have it and keep their own pictures.
const char *const kIconProperty = "MenuIcon";

// A double click on the empty part of the menu bar: the title bar's double
// click belongs to the window manager, so this is where the menu bar is
// hidden by hand.
class tMenuBarDoubleClick : public QObject {
public:
    tMenuBarDoubleClick(QMenuBar *Bar, std::function<void()> Action)
        : QObject(Bar), bar_(Bar), action_(std::move(Action))
    {
    }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Watched == bar_ && Event->type() == QEvent::MouseButtonDblClick) {
            const auto *m = static_cast<QMouseEvent *>(Event);
            if (m->button() == Qt::LeftButton && !bar_->actionAt(m->position().toPoint())) {
                action_();
                return true;
            }
        }
        return QObject::eventFilter(Watched, Event);
    }

private:
    QMenuBar *bar_;
    std::function<void()> action_;
};

// A double click on the window's own free area (the client area where no
// control lies, and the display panel's border): the way back when the
// menu bar is hidden, since the menu bar is gone then and the title bar's
// double click belongs to the window manager. A double click that a control
// passed on to its parent is not one on the free area.
class tFreeAreaDoubleClick : public QObject {
public:
    tFreeAreaDoubleClick(QObject *Parent, std::function<void()> Action)
        : QObject(Parent), action_(std::move(Action))
    {
    }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() == QEvent::MouseButtonDblClick && Watched->isWidgetType()) {
            const auto *m = static_cast<QMouseEvent *>(Event);
            if (m->button() == Qt::LeftButton &&
                !static_cast<QWidget *>(Watched)->childAt(m->position().toPoint())) {
                action_();
                return true;
            }
        }
        return QObject::eventFilter(Watched, Event);
    }

private:
    std::function<void()> action_;
};

using tHandler = void (tdMain::*)();

// One entry of a menu: an item, a submenu or a separator (Name nullptr).
struct tEntry {
    const char *Name = nullptr;
    const char *Caption = nullptr;
    int Icon = -1;
    tHandler Handler = nullptr;
    bool Submenu = false;
    bool Recording = false;  // only in the editions that record
};

tEntry item(const char *Name, const char *Caption, int Icon, tHandler Handler = nullptr)
{
    return tEntry{Name, Caption, Icon, Handler, false, false};
}
tEntry menu(const char *Name, const char *Caption, int Icon) { return tEntry{Name, Caption, Icon, nullptr, true, false}; }
tEntry separator() { return tEntry{}; }
tEntry recording(tEntry e)
{
    e.Recording = true;
    return e;
}

struct tMenuRows {
    const char *Menu;  // the menu these entries fill
    std::vector<tEntry> Entries;
};

// The fixed items of the menus, in order. Items of one command carry one
// icon in every menu. Items that exist already keep their caption and
// handler; those made here without a handler are disabled until their
// command exists.
const std::vector<tMenuRows> &menuRows()
{
    static const std::vector<tMenuRows> rows = {
        {"mmFile",
         {item("msLoadScript", "Load script", 36),
          item("msLoadPresets", "Load presets", 23, &tdMain::File_LoadPresets), separator(),
          item("msExit", "Exit", 49, &tdMain::File_Exit)}},
        {"mmActions",
         {item("msJump", "Jump to", 16), item("msTuneLeft", "Tune left", 44), item("msTuneRight", "Tune right", 45),
          separator(), item("msStepPlus", "Step +", 42), item("msStepMinus", "Step -", 41), separator(),
          item("msScanLeft", "Scan left", 31), item("msScanRight", "Scan right", 33),
          item("msScanStop", "Scan stop", 34), separator(), item("msAlarm", "Alarm", 4),
          item("msSleep", "Sleep", 40), item("msScripting", "Scripting", 35), item("msStereo", "Stereo", 43)}},
        {"mmVolume",
         {item("msVolumeUp", "Up", 48), item("msVolumeDown", "Down", 47), item("msMute", "Mute", 19), separator(),
          item("msMixer", "Mixer", 18), item("msVolumeReset", "Reset", 28), item("msVolumeSet", "Set", 37)}},
        {"mmOptions",
         {item("msSettings", "&Settings", 38, &tdMain::Options_Settings),
          item("msSignalStrenght", "Signal strenght", 39), menu("msDisplay", "D&isplay", 7)}},
        {"mmStations",
         {item("msOrganize", "Organize", 20, &tdMain::Stations_Organize),
          item("msEditPresets", "Edit presets", 8, &tdMain::Stations_EditPresets),
          item("msPresetsList", "Presets list", 22, &tdMain::Stations_PresetsList),
          item("msScanner", "Scanner", 32, &tdMain::Stations_Scanner), separator(),
          item("msClear", "Clear", 5), item("msClearAll", "Clear all", 6), item("msMemory", "Memory", 17),
          item("msRename", "Rename", 27), separator(), menu("msPresets", "Presets", 21)}},
        {"mmWave",
         {item("msRecording", "Start recording", 25), item("msSaveWave", "Save wave", 30),
          item("msRPManager", "Radio progs manager", 9), item("msRPHandler", "Start radio progs handler", 29)}},
        {"mmHelp", {item("msHelpTopics", "Help topics", 14, &tdMain::Help_Topics), item("msAbout", "About", 2, &tdMain::Help_About)}},

        {"TrayMenu",
         {menu("tmActions", "Actions", 3), menu("tmVolume", "Volume", 46), recording(menu("tmWave", "Wave", 10)),
          separator(), item("tmSetup", "Setup", 38, &tdMain::Options_Settings),
          item("tsmSignalStrenght", "Signal strenght", 39), menu("tmDisplay", "Display", 7), separator(),
          item("tmOrganize", "Organize", 20, &tdMain::Stations_Organize),
          item("tmEditPresets", "Edit presets", 8, &tdMain::Stations_EditPresets),
          item("tmPresetsList", "Presets list", 22, &tdMain::Stations_PresetsList),
          item("tmScanner", "Scanner", 32, &tdMain::Stations_Scanner), item("tmClear", "Clear", 5),
          item("tmClearAll", "Clear all", 6), item("tmMemory", "Memory", 17), item("tmRename", "Rename", 27),
          menu("tmPresets", "Presets", 21), separator(), menu("tmHelp", "Help", 14), separator(),
          item("tmShow", "Hide Kelvano", 12, &tdMain::Do_Show), item("tmHSM", "Hide menu", 15, &tdMain::Do_HSM),
          separator(), item("tmExit", "Exit", 49, &tdMain::File_Exit)}},
        {"tmActions",
         {item("tsmJump", "Jump to", 16), item("tsmTuneLeft", "Tune left", 44),
          item("tsmTuneRight", "Tune right", 45), separator(), item("tsmStepPlus", "Step +", 42),
          item("tsmStepMinus", "Step -", 41), separator(), item("tsmScanLeft", "Scan left", 31),
          item("tsmScanRight", "Scan right", 33), item("tsmScanStop", "Scan stop", 34), separator(),
          item("tsmAlarm", "Alarm", 4), item("tsmSleep", "Sleep", 40), item("tsmScripting", "Scripting", 35),
          item("tsmStereo", "Stereo", 43)}},
        {"tmVolume",
         {item("tsmVolumeUp", "Up", 48), item("tsmVolumeDown", "Down", 47), item("tsmMute", "Mute", 19),
          separator(), item("tsmMixer", "Mixer", 18), item("tsmVolumeReset", "Reset", 28),
          item("tsmVolumeSet", "Set", 37)}},
        {"tmWave",
         {item("tsmRecording", "Start recording", 25), item("tsmSaveWave", "Save wave", 30),
          item("tsmRPManager", "Radio progs manager", 9), item("tsmRPHandler", "Start radio progs handler", 29)}},
        {"tmHelp", {item("tmHelpTopics", "Help topics", 14, &tdMain::Help_Topics), item("tmAbout", "About", 2, &tdMain::Help_About)}},
        {"TrayMenuAlt", {item("amExit", "Exit", 49, &tdMain::amExitClick)}},
    };
    return rows;
}

// The main menu's top items, in order, with their captions.
struct tTopMenu {
    const char *Name;
    const char *Caption;
    bool Recording;
};
constexpr tTopMenu kTopMenus[] = {
    {"mmFile", "&File", false},       {"mmActions", "&Actions", false},   {"mmVolume", "&Vol", false},
    {"mmOptions", "&Options", false}, {"mmStations", "&Stations", false}, {"mmWave", "&Wave", true},
    {"mmHelp", "&Help", false},
};

}  // namespace

// ---- The menus ----

void tdMain::arrangeMenus()
{
    const bool recordingEdition = hasRecording();
    auto findMenu = [this](const char *Name) { return findChild<QMenu *>(QLatin1String(Name)); };

    // The main menu's top items, made where missing, in their order.
    QList<QAction *> top;
    for (const tTopMenu &t : kTopMenus) {
        QMenu *m = findMenu(t.Name);
        if (!t.Recording || recordingEdition) {
            if (!m) {
                m = new QMenu(menuBar());
                m->setObjectName(QLatin1String(t.Name));
            }
            m->setTitle(QString::fromLatin1(t.Caption));
            top.append(m->menuAction());
        } else if (m) {
            menuBar()->removeAction(m->menuAction());
        }
    }
    for (QAction *a : menuBar()->actions())
        if (!top.contains(a))
            top.append(a);  // a menu of another family keeps its place at the end
    for (QAction *a : menuBar()->actions())
        menuBar()->removeAction(a);
    menuBar()->addActions(top);

    // Each menu's fixed entries (nullptr: a separator) first, for all menus,
    // so that an item moved into a submenu is not also kept where it was.
    struct tPlan {
        QMenu *Menu;
        QList<QAction *> Before;
        QList<QAction *> Order;
    };
    std::vector<tPlan> plans;
    QSet<QAction *> placed;
    for (const tMenuRows &rows : menuRows()) {
        QMenu *m = QLatin1String(rows.Menu) == QLatin1String("TrayMenu")      ? TrayMenu
                   : QLatin1String(rows.Menu) == QLatin1String("TrayMenuAlt") ? TrayMenuAlt
                                                                              : findMenu(rows.Menu);
        if (!m)
            continue;  // a menu this edition does not have
        tPlan plan{m, m->actions(), {}};
        bool lastWasSeparator = true;
        for (const tEntry &e : rows.Entries) {
            if (e.Recording && !recordingEdition)
                continue;
            if (!e.Name) {
                if (!lastWasSeparator) {
                    plan.Order.append(nullptr);
                    lastWasSeparator = true;
                }
                continue;
            }
            QAction *a = nullptr;
            if (e.Submenu) {
                QMenu *sub = findMenu(e.Name);
                if (!sub) {
                    sub = new QMenu(QString::fromLatin1(e.Caption), m);
                    sub->setObjectName(QLatin1String(e.Name));
                }
                a = sub->menuAction();
            } else {
                a = findChild<QAction *>(QLatin1String(e.Name));
                if (!a) {
                    a = new QAction(QString::fromLatin1(e.Caption), m);
                    a->setObjectName(QLatin1String(e.Name));
                    if (e.Handler)
                        connect(a, &QAction::triggered, this, e.Handler);
                    else
                        a->setEnabled(false);
                }
            }
            a->setProperty(kIconProperty, e.Icon);
            plan.Order.append(a);
            placed.insert(a);
            lastWasSeparator = false;
        }
        while (!plan.Order.isEmpty() && plan.Order.constLast() == nullptr)
            plan.Order.removeLast();
        plans.push_back(plan);
    }
    for (tPlan &plan : plans) {
        // Whatever another family put in this menu stays, after the fixed items.
        for (QAction *a : plan.Before)
            if (!a->isSeparator() && !placed.contains(a))
                plan.Order.append(a);
        for (QAction *a : plan.Before) {
            plan.Menu->removeAction(a);
            if (a->isSeparator() && a->parent() == plan.Menu)
                delete a;
        }
        for (QAction *a : plan.Order) {
            if (a)
                plan.Menu->addAction(a);
            else
                plan.Menu->addSeparator();
        }
    }

    setShowCaption();
    setHsmCaption();
    if (MenuIconsHidden)
        HideMenuIcons();
    else
        ShowMenuIcons();
    menuBar()->installEventFilter(new tMenuBarDoubleClick(menuBar(), [this] { Do_HSM(); }));
    auto *freeArea = new tFreeAreaDoubleClick(this, [this] { Do_HSM(); });
    for (QWidget *w : {centralWidget(), Panel})
        if (w)
            w->installEventFilter(freeArea);
}

void tdMain::HideMenuIcons()
{
    MenuIconsHidden = true;
    for (QAction *a : findChildren<QAction *>())
        if (a->property(kIconProperty).isValid())
            a->setIcon(QIcon());
}

void tdMain::ShowMenuIcons()
{
    MenuIconsHidden = false;
    for (QAction *a : findChildren<QAction *>()) {
        const QVariant n = a->property(kIconProperty);
        if (n.isValid())
            a->setIcon(MenuImage(n.toInt()));
    }
}

// ---- The menu bar ----

void tdMain::setHsmCaption()
{
    if (QAction *a = action("tmHSM"))
        a->setText(Settings.MenuHidden ? QStringLiteral("Show menu") : QStringLiteral("Hide menu"));
}

void tdMain::Do_HSM()
{
    Settings.MenuHidden = !Settings.MenuHidden;
    PublishHideMenu(Settings.MenuHidden);
    ApplyMenuVisibility();
}

void tdMain::ApplyMenuVisibility()
{
    // The resize handler stays out while the window takes the height of the
    // layout with or without the bar (the layout keeps the panel where it is
    // and runs CorrectWindowPos last).
    ResizeHandlerAttached = false;
    // A hidden bar in Qt leaves no empty strip, as hiding only its seven
    // items would; the layout measures the bar, so it goes first.
    menuBar()->setVisible(!Settings.MenuHidden);
    setHsmCaption();
    ApplyLayout();
    ResizeHandlerAttached = true;
}
