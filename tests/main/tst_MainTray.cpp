// The menus with their icons, the menu bar hidden and shown, the window
// hidden to the tray (or minimised where there is none) and brought back,
// the tray icon's clicks and menus, also while a dialog is open, and the
// window's place on the screen.
#include <QApplication>
#include <QDialog>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTimer>

#include <functional>

#include "CreateTestKit.h"
#include "DdeTestKit.h"
#include "main/MenuImages.h"
#include "main/TrayIcon.h"
#include "main/WindowPlacement.h"
#include "platform/Edition.h"

namespace {

// A tray the test clicks; Available as the test says.
class FakeTray : public ITrayIcon {
public:
    explicit FakeTray(bool available) : available_(available) {}
    bool Available() const override { return available_; }
    void SetIcon(const QIcon &Icon) override { icon = Icon; }
    void SetHint(const QString &Hint) override { hint = Hint; }
    void SetMenu(QMenu *Menu) override { menu = Menu; }
    void SetVisible(bool Visible) override
    {
        visible = Visible;
        // The desktop's tray warns about an icon shown without a picture.
        if (Visible && icon.isNull())
            shownWithoutPicture = true;
    }
    void click() { emit Clicked(); }
    void doubleClick()
    {
        // As the desktop delivers it: the first press is a click.
        emit Clicked();
        emit DoubleClicked();
    }
    QIcon icon;
    QString hint;
    QMenu *menu = nullptr;
    bool visible = false;
    bool shownWithoutPicture = false;

private:
    bool available_;
};

// A window made from the canonical settings with the keys given, on a
// 1024 x 768 screen, with a fake tray.
struct TrayRig : CreateRig {
    FakeTray *tray = nullptr;
    bool start(bool trayAvailable, const QList<QPair<QByteArray, QByteArray>> &keys = {},
               const QStringList &params = {})
    {
        // The real dialogs: the jump-to dialog and the settings dialog.
        dialogs.realJumpTo = true;
        settingsDialog = [this](QWidget *Owner, tSettings &Block) { return w->ExecSettingsDialog(Owner, Block); };
        QByteArray text = canonicalSettings();
        for (const auto &k : keys)
            text = withKey(text, k.first, k.second);
        write(text);
        prepare = [this, trayAvailable](tdMain &w) {
            auto t = std::make_unique<FakeTray>(trayAvailable);
            tray = t.get();
            w.SetTray(std::move(t));
            w.SetLayoutScreenSize(QSize(1024, 768));
        };
        return CreateRig::start(params, settingsDialog);
    }
    QAction *action(const char *name) const { return w->findChild<QAction *>(QLatin1String(name)); }
    std::function<bool(QWidget *, tSettings &)> settingsDialog;
};

// A window of the program that the main window does not own, shown, as the
// tray icon's window is where the desktop embeds the icon; blocked counts
// the times a modal window blocked it (a blocked window takes no input).
struct TrayIconWindow {
    QWidget window;
    EventCounter blocked{&window, QEvent::WindowBlocked};
    TrayIconWindow() { window.show(); }
};

// The main window's dialogs the tests open, by name.
void openDialog(TrayRig &Rig, const QString &Which)
{
    if (Which == QLatin1String("about"))
        Rig.w->Help_About();
    else if (Which == QLatin1String("jump-to"))
        Rig.w->Actions_Jump();
    else
        Rig.w->Options_Settings();
}

// Opens the dialog Which of the window; once it shows, runs Check on it,
// then closes it (as Cancel does). False when no dialog showed.
bool whileOpen(TrayRig &Rig, const QString &Which, const std::function<void(QDialog &)> &Check)
{
    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        shown = true;
        Check(*dialog);
        dialog->reject();
    });
    openDialog(Rig, Which);
    return shown;
}

// The object names of a menu's entries, "-" for a separator.
QStringList entries(const QMenu *m)
{
    QStringList out;
    for (QAction *a : m->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->menu() ? a->menu()->objectName() : a->objectName());
    return out;
}

}  // namespace

class TestMainTray : public QObject {
    Q_OBJECT
private slots:
    void init() { setEdition(Edition::Full); }
    void cleanup() { setEdition(Edition::Full); }

    void placement_data();
    void placement();
    void trayShownWithItsPicture_data();
    void trayShownWithItsPicture();
    void hideAndShowWithATray();
    void withoutATrayTheWindowMinimises();
    void desktopWithoutATrayStartsMinimised();
    void minimisingFromTheDesktopGoesToTheTray();
    void clickAndDoubleClickByTheSetting_data();
    void clickAndDoubleClickByTheSetting();
    void trayClicksWaitWhileBusy();
    void trayMenusFollowThePopup();
    void dialogsLeaveTheTrayItsShortMenu_data();
    void dialogsLeaveTheTrayItsShortMenu();
    void aQuestionWithTheFullTrayMenuBlocksTheTray();
    void aDialogBesideAnOpenDialogBlocksIt_data();
    void aDialogBesideAnOpenDialogBlocksIt();
    void minimisedDialogComesBackWhileTheWindowIsHidden_data();
    void minimisedDialogComesBackWhileTheWindowIsHidden();
    void exitFromTheShortTrayMenu_data();
    void exitFromTheShortTrayMenu();
    void menuBarHiddenAndShown();
    void menuBarDoubleClick();
    void freeAreaDoubleClickBringsTheMenuBarBack();
    void menuBarRuleAtStart_data();
    void menuBarRuleAtStart();
    void positionKeptAndCorrected_data();
    void positionKeptAndCorrected();
    void moveAndCentrePublishTheirPlace();
    void mainMenuStructure_data();
    void mainMenuStructure();
    void trayMenuStructure();
    void menuIconsHiddenAndShown();
    void noMenuIconsWordAtStart();
    void menuPicturesAreDrawn();
    void tipShutdownClosesTheCard();
};

// ---- The tray icon ----

// The icon has its picture (playing or muted) before the tray shows it.
void TestMainTray::trayShownWithItsPicture_data()
{
    QTest::addColumn<QByteArray>("startMuted");
    QTest::newRow("playing") << QByteArray("0");
    QTest::newRow("muted") << QByteArray("1");
}

void TestMainTray::trayShownWithItsPicture()
{
    QFETCH(QByteArray, startMuted);
    TrayRig rig;
    QVERIFY(rig.start(true, {{"StartMuted", startMuted}}));
    QVERIFY(rig.tray->visible);
    QVERIFY(!rig.tray->shownWithoutPicture);
    QVERIFY(!rig.tray->icon.isNull());
    QCOMPARE(rig.tray->icon.cacheKey(), rig.w->GetTrayIcon().cacheKey());
}

// ---- Placement arithmetic ----

void TestMainTray::placement_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<bool>("correct");
    QTest::addColumn<QPoint>("expected");
    const QSize w(701, 400), s(1024, 768);
    QTest::newRow("move negative -> 0,0") << "move" << QPoint(-50, -50) << w << s << true << QPoint(0, 0);
    QTest::newRow("move past the right edge centres x") << "move" << QPoint(900, 100) << w << s << true
                                                        << QPoint(161, 100);
    QTest::newRow("move past the bottom centres y") << "move" << QPoint(10, 500) << w << s << true
                                                    << QPoint(10, 184);
    QTest::newRow("move uncorrected") << "move" << QPoint(5000, -300) << w << s << false << QPoint(5000, -300);
    QTest::newRow("move to the very edge stays") << "move" << QPoint(323, 368) << w << s << true << QPoint(323, 368);
    QTest::newRow("correct off screen") << "correct" << QPoint(3000, 2000) << w << s << true << QPoint(161, 184);
    QTest::newRow("correct negative") << "correct" << QPoint(-10, -400) << w << s << true << QPoint(0, 0);
    QTest::newRow("correct uncorrected") << "correct" << QPoint(-10, 5000) << w << s << false << QPoint(-10, 5000);
    QTest::newRow("correct screen narrower") << "correct" << QPoint(50, 50) << QSize(1100, 400) << s << true
                                             << QPoint(0, 0);
    QTest::newRow("correct screen lower") << "correct" << QPoint(50, 50) << QSize(400, 800) << s << true
                                          << QPoint(0, 0);
    QTest::newRow("correct on screen unchanged") << "correct" << QPoint(40, 30) << w << s << true << QPoint(40, 30);
    QTest::newRow("centre truncates") << "centre" << QPoint() << w << s << true << QPoint(161, 184);
    QTest::newRow("centre larger window is negative") << "centre" << QPoint() << QSize(1031, 780) << s << true
                                                      << QPoint(-3, -6);
    QTest::newRow("centre -0.5 truncates toward zero") << "centre" << QPoint() << QSize(1025, 769) << s << true
                                                       << QPoint(0, 0);
}

void TestMainTray::placement()
{
    QFETCH(QString, how);
    QFETCH(QPoint, from);
    QFETCH(QSize, window);
    QFETCH(QSize, screen);
    QFETCH(bool, correct);
    QFETCH(QPoint, expected);
    QPoint got;
    if (how == QLatin1String("move"))
        got = MovedWindowPos(from, window, screen, correct);
    else if (how == QLatin1String("correct"))
        got = CorrectedWindowPos(from, window, screen, correct);
    else
        got = CenteredWindowPos(window, screen);
    QCOMPARE(got, expected);
}

// ---- Hiding and showing ----

void TestMainTray::hideAndShowWithATray()
{
    TrayRig rig;
    QVERIFY(rig.start(true));
    QVERIFY(rig.tray->visible);
    QVERIFY(rig.w->isVisible());
    QAction *show = rig.action("tmShow");
    QCOMPARE(show->text(), QString("Hide Kelvano"));
    QCOMPARE(rig.item("HideForm"), QString("OFF"));

    show->trigger();  // "Hide Kelvano"
    QVERIFY(rig.w->FormHidden);
    QVERIFY(!rig.w->isVisible());
    QVERIFY(!rig.w->GetShowMainForm());
    QCOMPARE(show->text(), QString("Show Kelvano"));
    QCOMPARE(rig.item("HideForm"), QString("ON"));

    show->trigger();  // "Show Kelvano"
    QVERIFY(!rig.w->FormHidden);
    QVERIFY(rig.w->isVisible());
    QVERIFY(!rig.w->isMinimized());
    QVERIFY(rig.w->GetShowMainForm());
    QCOMPARE(show->text(), QString("Hide Kelvano"));
    QCOMPARE(rig.item("HideForm"), QString("OFF"));

    // The remote side's hide and show.
    rig.w->Remote()->Do_Hide();
    QVERIFY(!rig.w->isVisible());
    rig.w->Remote()->Do_Show();
    QVERIFY(rig.w->isVisible());
}

void TestMainTray::withoutATrayTheWindowMinimises()
{
    TrayRig rig;
    QVERIFY(rig.start(false));
    rig.w->HideMainWindow();
    // Still there to be brought back from the taskbar.
    QVERIFY(rig.w->FormHidden);
    QVERIFY(rig.w->isVisible());
    QVERIFY(rig.w->isMinimized());
    QCOMPARE(rig.action("tmShow")->text(), QString("Show Kelvano"));
    QCOMPARE(rig.item("HideForm"), QString("ON"));

    rig.w->ShowMainWindow();
    QVERIFY(!rig.w->FormHidden);
    QVERIFY(rig.w->isVisible());
    QVERIFY(!rig.w->isMinimized());
    QCOMPARE(rig.item("HideForm"), QString("OFF"));

    // Restored by the desktop (the taskbar): the state follows.
    rig.w->HideMainWindow();
    rig.w->setWindowState(rig.w->windowState() & ~Qt::WindowMinimized);
    QVERIFY(!rig.w->FormHidden);
    QCOMPARE(rig.item("HideForm"), QString("OFF"));
    QCOMPARE(rig.action("tmShow")->text(), QString("Hide Kelvano"));
}

void TestMainTray::desktopWithoutATrayStartsMinimised()
{
    // The desktop's own tray (none offscreen): a start in the tray minimises.
    CreateRig rig;
    rig.write(withKey(canonicalSettings(), "StartMinimized", "1"));
    QVERIFY(rig.start());
    QVERIFY(rig.w->Tray());
    QVERIFY(!rig.w->Tray()->Available());
    QVERIFY(rig.w->FormHidden);
    QVERIFY(rig.w->isVisible());
    QVERIFY(rig.w->isMinimized());
    QCOMPARE(rig.item("HideForm"), QString("ON"));
}

void TestMainTray::minimisingFromTheDesktopGoesToTheTray()
{
    TrayRig rig;
    QVERIFY(rig.start(true));
    rig.w->setWindowState(rig.w->windowState() | Qt::WindowMinimized);
    QVERIFY(rig.w->FormHidden);
    QCOMPARE(rig.item("HideForm"), QString("ON"));
    // Hidden once the desktop's event is over.
    QTRY_VERIFY(!rig.w->isVisible());
    rig.tray->doubleClick();
    QVERIFY(!rig.w->FormHidden);
    QVERIFY(rig.w->isVisible());
    QVERIFY(!rig.w->isMinimized());
}

// ---- The tray icon's clicks ----

void TestMainTray::clickAndDoubleClickByTheSetting_data()
{
    QTest::addColumn<int>("doubleClick");
    QTest::newRow("100 ms") << 100;
    QTest::newRow("400 ms") << 400;
}

void TestMainTray::clickAndDoubleClickByTheSetting()
{
    QFETCH(int, doubleClick);
    TrayRig rig;
    QVERIFY(rig.start(true, {{"DoubleClick", QByteArray::number(doubleClick)}}));
    QCOMPARE(rig.w->GetTrayDoubleClickMs(), doubleClick);
    const bool muted = rig.w->MuteOn;

    // A click is a click once the double-click time has passed.
    QElapsedTimer t;
    t.start();
    rig.tray->click();
    QTRY_VERIFY_WITH_TIMEOUT(rig.w->MuteOn != muted, 3000);
    QVERIFY(t.elapsed() >= doubleClick - 5);
    QCOMPARE(rig.item("Mute"), QString(muted ? "OFF" : "ON"));
    QVERIFY(rig.w->RadioCard().Muted() != muted);
    rig.tray->click();
    QTRY_VERIFY_WITH_TIMEOUT(rig.w->MuteOn == muted, 3000);

    // A double click within that time hides and shows, and mutes nothing.
    rig.tray->doubleClick();
    QVERIFY(rig.w->FormHidden);
    QVERIFY(!rig.w->isVisible());
    QTest::qWait(doubleClick + 50);
    QCOMPARE(rig.w->MuteOn, muted);
    rig.tray->doubleClick();
    QVERIFY(!rig.w->FormHidden);
    QVERIFY(rig.w->isVisible());
    QTest::qWait(doubleClick + 50);
    QCOMPARE(rig.w->MuteOn, muted);
}

void TestMainTray::trayClicksWaitWhileBusy()
{
    TrayRig rig;
    QVERIFY(rig.start(true, {{"DoubleClick", "50"}}));
    const bool muted = rig.w->MuteOn;
    rig.w->Busy = true;
    rig.tray->click();
    QTest::qWait(150);
    QCOMPARE(rig.w->MuteOn, muted);
    rig.tray->doubleClick();
    QVERIFY(!rig.w->FormHidden);
    QVERIFY(rig.w->isVisible());
    rig.w->Busy = false;
}

void TestMainTray::trayMenusFollowThePopup()
{
    TrayRig rig;
    QVERIFY(rig.start(true));
    QMenu *tray = rig.w->findChild<QMenu *>(QStringLiteral("TrayMenu"));
    QMenu *alt = rig.w->findChild<QMenu *>(QStringLiteral("TrayMenuAlt"));
    QCOMPARE(rig.tray->menu, tray);
    QCOMPARE(rig.tray->hint, rig.w->GetTrayHint());
    QVERIFY(!rig.tray->hint.isEmpty());
    QCOMPARE(rig.tray->icon.cacheKey(), rig.w->GetTrayIcon().cacheKey());

    rig.w->SetTrayPopup(TrayPopup::Alt);
    QCOMPARE(rig.tray->menu, alt);
    QCOMPARE(entries(alt), QStringList{"amExit"});
    QCOMPARE(rig.action("amExit")->text(), QString("Exit"));
    rig.w->SetTrayPopup(TrayPopup::None);
    QCOMPARE(rig.tray->menu, nullptr);
    rig.w->SetTrayPopup(TrayPopup::Normal);
    QCOMPARE(rig.tray->menu, tray);

    // Muting changes the tray's picture.
    const qint64 before = rig.tray->icon.cacheKey();
    rig.w->Volume_Mute();
    QVERIFY(rig.tray->icon.cacheKey() != before);
}

// ---- The tray while a dialog is open ----

// While a dialog of the window is open the tray offers only "Exit", and the
// dialog blocks the window, not every window of the program: the tray
// icon's window still takes clicks (its left button is ignored while busy,
// its right one opens that short menu).
void TestMainTray::dialogsLeaveTheTrayItsShortMenu_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::newRow("about") << "about";
    QTest::newRow("jump-to") << "jump-to";
    QTest::newRow("settings") << "settings";
}

void TestMainTray::dialogsLeaveTheTrayItsShortMenu()
{
    QFETCH(QString, dialog);
    TrayRig rig;
    QVERIFY(rig.start(true));
    TrayIconWindow trayWindow;
    EventCounter mainBlocked(rig.w.get(), QEvent::WindowBlocked);
    QMenu *alt = rig.w->findChild<QMenu *>(QStringLiteral("TrayMenuAlt"));
    QVERIFY(whileOpen(rig, dialog, [&](QDialog &d) {
        QCOMPARE(rig.tray->menu, alt);
        QCOMPARE(d.windowModality(), Qt::WindowModal);
        QVERIFY(mainBlocked.count > 0);
        QCOMPARE(trayWindow.blocked.count, 0);
        // Its clicks are still ignored.
        const bool muted = rig.w->MuteOn;
        rig.tray->click();
        QTest::qWait(rig.w->GetTrayDoubleClickMs() + 50);
        QCOMPARE(rig.w->MuteOn, muted);
    }));
    QCOMPARE(rig.tray->menu, rig.w->findChild<QMenu *>(QStringLiteral("TrayMenu")));
}

// A question of a handler that leaves the tray its full menu blocks every
// window, the tray icon's too: none of that menu's commands can start
// meanwhile.
void TestMainTray::aQuestionWithTheFullTrayMenuBlocksTheTray()
{
    TrayRig rig;
    QVERIFY(rig.start(true));
    TrayIconWindow trayWindow;
    bool asked = false;
    TrayPopup tray = TrayPopup::None;
    int modality = -1, trayBlocks = -1;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        asked = true;
        tray = rig.w->GetTrayPopupMenu();
        modality = dialog->windowModality();
        trayBlocks = trayWindow.blocked.count;
        dialog->reject();
    });
    rig.w->File_LoadPresets();
    QVERIFY(asked);
    QCOMPARE(tray, TrayPopup::Normal);
    QCOMPARE(modality, int(Qt::ApplicationModal));
    QCOMPARE(trayBlocks, 1);
}

// A dialog opened from an open dialog (its owner) blocks that one and the
// window, and leaves the tray its clicks. One opened beside it, with the
// window as its owner (the exit question asked from the tray's short menu),
// blocks every window: the open dialog (a window-modal one would leave it
// going on while the question waits) and the tray.
void TestMainTray::aDialogBesideAnOpenDialogBlocksIt_data()
{
    QTest::addColumn<bool>("fromTheDialog");
    QTest::addColumn<int>("modality");
    QTest::newRow("from the open dialog") << true << int(Qt::WindowModal);
    QTest::newRow("beside it") << false << int(Qt::ApplicationModal);
}

void TestMainTray::aDialogBesideAnOpenDialogBlocksIt()
{
    QFETCH(bool, fromTheDialog);
    QFETCH(int, modality);
    TrayRig rig;
    QVERIFY(rig.start(true));
    TrayIconWindow trayWindow;
    QVERIFY(whileOpen(rig, QStringLiteral("about"), [&](QDialog &about) {
        EventCounter aboutBlocked(&about, QEvent::WindowBlocked);
        QDialog second(fromTheDialog ? static_cast<QWidget *>(&about) : rig.w.get());
        int shownModality = -1, aboutBlocks = -1, trayBlocks = -1;
        QTimer::singleShot(0, [&] {
            shownModality = second.windowModality();
            aboutBlocks = aboutBlocked.count;
            trayBlocks = trayWindow.blocked.count;
            second.reject();
        });
        second.exec();
        QCOMPARE(shownModality, modality);
        QCOMPARE(aboutBlocks, 1);
        QCOMPARE(trayBlocks, fromTheDialog ? 0 : 1);
    }));
}

// With the window hidden (for the dialog, or in the tray before it opened),
// a dialog minimised by the desktop comes back at once: nothing else of the
// program would be on the screen, and the tray does not bring dialogs back.
// A desktop that minimises the window with its dialog (openbox does) sends
// the window to the tray, and the dialog comes back.
void TestMainTray::minimisedDialogComesBackWhileTheWindowIsHidden_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("window");
    for (const char *d : {"about", "jump-to", "settings"}) {
        QTest::addRow("%s, window hidden for it", d) << d << "hidden for it";
        QTest::addRow("%s, window in the tray before", d) << d << "in the tray";
        QTest::addRow("%s, minimised with the window", d) << d << "minimised with it";
    }
}

void TestMainTray::minimisedDialogComesBackWhileTheWindowIsHidden()
{
    QFETCH(QString, dialog);
    QFETCH(QString, window);
    TrayRig rig;
    QVERIFY(rig.start(true, {{"HideMainForm", window == QLatin1String("hidden for it") ? "1" : "0"}}));
    if (window == QLatin1String("in the tray"))
        rig.w->Do_Hide();
    QVERIFY(whileOpen(rig, dialog, [&](QDialog &d) {
        d.setWindowState(d.windowState() | Qt::WindowMinimized);
        if (window == QLatin1String("minimised with it"))
            rig.w->setWindowState(rig.w->windowState() | Qt::WindowMinimized);
        QVERIFY(rig.w->FormHidden);
        QTRY_VERIFY(!d.isMinimized());
        QVERIFY(d.isVisible());
    }));
}

// "Exit" of the short menu while a dialog is open ends the program as the
// menus' Exit does; answered "Not exit" in the exit question, the dialog
// stays open as it was: the window busy, the tray with its short menu.
void TestMainTray::exitFromTheShortTrayMenu_data()
{
    QTest::addColumn<QByteArray>("shutDown");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("ends");
    QTest::newRow("switch off") << QByteArray("0") << int(ExitAnswer::No) << true;
    QTest::newRow("asked, switch off") << QByteArray("2") << int(ExitAnswer::No) << true;
    QTest::newRow("asked, not exit") << QByteArray("2") << int(ExitAnswer::NotExit) << false;
}

void TestMainTray::exitFromTheShortTrayMenu()
{
    QFETCH(QByteArray, shutDown);
    QFETCH(int, answer);
    QFETCH(bool, ends);
    TrayRig rig;
    QVERIFY(rig.start(true, {{"ShutDown", shutDown}}));
    rig.exitAnswer = ExitAnswer(answer);
    QMenu *alt = rig.w->findChild<QMenu *>(QStringLiteral("TrayMenuAlt"));
    QVERIFY(whileOpen(rig, QStringLiteral("about"), [&](QDialog &) {
        rig.action("amExit")->trigger();
        QCOMPARE(rig.w->quitting(), ends);
        QCOMPARE(rig.w->terminations, ends ? 1 : 0);
        QCOMPARE(rig.card().Active(), !ends);
        if (!ends) {
            QVERIFY(rig.w->Busy);
            QCOMPARE(rig.w->GetTrayPopupMenu(), TrayPopup::Alt);
            QCOMPARE(rig.tray->menu, alt);
        }
    }));
    // The dialog closed (as the program's end closes it): the card stays as
    // the exit left it.
    QCOMPARE(rig.card().Active(), !ends);
    QVERIFY(!rig.w->Busy);
    if (!ends)
        QCOMPARE(rig.tray->menu, rig.w->findChild<QMenu *>(QStringLiteral("TrayMenu")));
}

// ---- The menu bar ----

void TestMainTray::menuBarHiddenAndShown()
{
    TrayRig rig;
    QVERIFY(rig.start(true));
    QMenuBar *bar = rig.w->menuBar();
    QVERIFY(bar->isVisible());
    const int height = rig.w->height();
    const int barHeight = bar->height();
    QVERIFY(barHeight > 0);
    QAction *hsm = rig.action("tmHSM");
    QCOMPARE(hsm->text(), QString("Hide menu"));

    hsm->trigger();
    QVERIFY(rig.w->Settings.MenuHidden);
    QVERIFY(!bar->isVisible());
    QCOMPARE(rig.w->height(), height - barHeight);
    QCOMPARE(rig.item("HideMenu"), QString("ON"));
    QCOMPARE(hsm->text(), QString("Show menu"));
    QVERIFY(rig.w->GetResizeHandlerAttached());

    hsm->trigger();
    QVERIFY(!rig.w->Settings.MenuHidden);
    QVERIFY(bar->isVisible());
    QCOMPARE(rig.w->height(), height);
    QCOMPARE(rig.item("HideMenu"), QString("OFF"));
    QCOMPARE(hsm->text(), QString("Hide menu"));

    // The macro commands set it and do nothing when it already is so.
    QString error;
    rig.w->ExecuteCommand(QStringLiteral("HIDE:MENU"), error);
    QVERIFY(!bar->isVisible());
    QCOMPARE(hsm->text(), QString("Show menu"));
    rig.w->ExecuteCommand(QStringLiteral("SHOW:MENU"), error);
    QVERIFY(bar->isVisible());
    QCOMPARE(rig.w->height(), height);
}

void TestMainTray::menuBarDoubleClick()
{
    TrayRig rig;
    QVERIFY(rig.start(true));
    QMenuBar *bar = rig.w->menuBar();
    // On an item: the menu's own business.
    const QPoint onItem = bar->actionGeometry(bar->actions().constFirst()).center();
    QTest::mouseDClick(bar, Qt::LeftButton, Qt::NoModifier, onItem);
    QVERIFY(!rig.w->Settings.MenuHidden);
    // On the empty part: the menu bar goes.
    const QPoint empty(bar->width() - 3, bar->height() / 2);
    QVERIFY(!bar->actionAt(empty));
    QTest::mouseDClick(bar, Qt::LeftButton, Qt::NoModifier, empty);
    QVERIFY(rig.w->Settings.MenuHidden);
    QVERIFY(!bar->isVisible());
}

void TestMainTray::freeAreaDoubleClickBringsTheMenuBarBack()
{
    TrayRig rig;
    QVERIFY(rig.start(true, {{"HideShowMenu", "1"}}));
    QVERIFY(rig.w->Settings.MenuHidden);
    QWidget *client = rig.w->centralWidget();
    QWidget *panel = rig.w->findChild<QWidget *>(QStringLiteral("Panel"));
    QVERIFY(client && panel);
    // A group box passes a double click on to the client area: that is no
    // double click on the free area.
    auto *group = rig.w->findChild<QWidget *>(QStringLiteral("gpTuner"));
    QVERIFY(group);
    QTest::mouseDClick(group, Qt::LeftButton, Qt::NoModifier, QPoint(2, group->height() / 2));
    QVERIFY(rig.w->Settings.MenuHidden);
    // The strip above the display, where no control lies: the bar comes back
    // and goes again.
    const QPoint free(panel->x() + panel->width() / 2, panel->y() / 2);
    QVERIFY(!client->childAt(free));
    QTest::mouseDClick(client, Qt::LeftButton, Qt::NoModifier, free);
    QVERIFY(!rig.w->Settings.MenuHidden);
    QVERIFY(rig.w->menuBar()->isVisible());
    QCOMPARE(rig.item("HideMenu"), QString("OFF"));
    QTest::mouseDClick(client, Qt::LeftButton, Qt::NoModifier, free);
    QVERIFY(rig.w->Settings.MenuHidden);
    // The display panel's border does the same.
    const QPoint border(panel->width() / 2, panel->height() - 1);
    QVERIFY(!panel->childAt(border));
    QTest::mouseDClick(panel, Qt::LeftButton, Qt::NoModifier, border);
    QVERIFY(!rig.w->Settings.MenuHidden);
}

void TestMainTray::menuBarRuleAtStart_data()
{
    QTest::addColumn<QByteArray>("rule");
    QTest::addColumn<QByteArray>("last");
    QTest::addColumn<bool>("hidden");
    QTest::newRow("shown") << QByteArray("0") << QByteArray("1") << false;
    QTest::newRow("hidden") << QByteArray("1") << QByteArray("0") << true;
    QTest::newRow("as last time, hidden") << QByteArray("2") << QByteArray("1") << true;
    QTest::newRow("as last time, shown") << QByteArray("2") << QByteArray("0") << false;
}

void TestMainTray::menuBarRuleAtStart()
{
    QFETCH(QByteArray, rule);
    QFETCH(QByteArray, last);
    QFETCH(bool, hidden);
    TrayRig rig;
    QVERIFY(rig.start(true, {{"HideShowMenu", rule}, {"HidedMenuLast", last}}));
    QCOMPARE(rig.w->menuBar()->isVisible(), !hidden);
    QCOMPARE(rig.action("tmHSM")->text(), QString(hidden ? "Show menu" : "Hide menu"));
    QCOMPARE(rig.item("HideMenu"), QString(hidden ? "ON" : "OFF"));
    QCOMPARE(rig.w->height(), rig.w->LayoutClientSize().height() + (hidden ? 0 : rig.w->menuBar()->height()));
}

// ---- The window's place ----

void TestMainTray::positionKeptAndCorrected_data()
{
    QTest::addColumn<QByteArray>("correct");
    QTest::addColumn<QByteArray>("x");
    QTest::addColumn<QByteArray>("y");
    QTest::addColumn<bool>("onScreen");
    QTest::addColumn<QPoint>("expected");  // (-1, -1): on the screen, wherever
    QTest::newRow("kept") << QByteArray("1") << QByteArray("40") << QByteArray("30") << true << QPoint(40, 30);
    QTest::newRow("off screen comes back") << QByteArray("1") << QByteArray("5000") << QByteArray("-200")
                                           << true << QPoint(-1, -1);
    QTest::newRow("off screen stays uncorrected") << QByteArray("0") << QByteArray("5000") << QByteArray("-200")
                                                  << false << QPoint(5000, -200);
}

void TestMainTray::positionKeptAndCorrected()
{
    QFETCH(QByteArray, correct);
    QFETCH(QByteArray, x);
    QFETCH(QByteArray, y);
    QFETCH(bool, onScreen);
    QFETCH(QPoint, expected);
    TrayRig rig;
    QVERIFY(rig.start(true, {{"CorrectWinPos", correct}, {"X", x}, {"Y", y}}));
    const QPoint at = rig.w->pos();
    if (expected != QPoint(-1, -1))
        QCOMPARE(at, expected);
    const QRect screen(QPoint(0, 0), QSize(1024, 768));
    QCOMPARE(screen.contains(QRect(at, rig.w->OuterWindowSize())), onScreen);
    QCOMPARE(rig.item("PosXY"), QString::number(at.x()) + ":" + QString::number(at.y()));

    // The place goes back into the file at exit.
    rig.w->close();
    QVERIFY(rig.fileText().contains("\nX=" + QByteArray::number(at.x()) + "\n"));
    QVERIFY(rig.fileText().contains("\nY=" + QByteArray::number(at.y()) + "\n"));
}

void TestMainTray::moveAndCentrePublishTheirPlace()
{
    TrayRig rig;
    QVERIFY(rig.start(true, {{"CorrectWinPos", "1"}}));
    const QSize size = rig.w->OuterWindowSize();
    QString error;
    rig.w->ExecuteCommand(QStringLiteral("POSXY:-50:-50"), error);
    QCOMPARE(rig.w->pos(), QPoint(0, 0));
    QCOMPARE(rig.item("PosXY"), QString("0:0"));
    rig.w->ExecuteCommand(QStringLiteral("POSXY:900:20"), error);
    QCOMPARE(rig.w->pos(), QPoint((1024 - size.width()) / 2, 20));
    rig.w->ExecuteCommand(QStringLiteral("POSXY"), error);
    const QPoint centre((1024 - size.width()) / 2, (768 - size.height()) / 2);
    QCOMPARE(rig.w->pos(), centre);
    QCOMPARE(rig.item("PosXY"), QString::number(centre.x()) + ":" + QString::number(centre.y()));

    rig.w->Settings.CorrectWinPos = false;
    rig.w->MoveWindowTo(-50, 2000);
    QCOMPARE(rig.w->pos(), QPoint(-50, 2000));
    QCOMPARE(rig.item("PosXY"), QString("-50:2000"));
    rig.w->CorrectWindowPos();  // off: nothing moves, the place is published
    QCOMPARE(rig.w->pos(), QPoint(-50, 2000));
    rig.w->Settings.CorrectWinPos = true;
    rig.w->CorrectWindowPos();
    QCOMPARE(rig.w->pos(), QPoint(0, (768 - size.height()) / 2));
    QCOMPARE(rig.item("PosXY"), QString("0:") + QString::number((768 - size.height()) / 2));
}

// ---- The menus ----

void TestMainTray::mainMenuStructure_data()
{
    QTest::addColumn<int>("edition");
    QTest::newRow("full") << int(Edition::Full);
    QTest::newRow("middle") << int(Edition::Middle);
    QTest::newRow("small") << int(Edition::Small);
}

void TestMainTray::mainMenuStructure()
{
    QFETCH(int, edition);
    setEdition(Edition(edition));
    TrayRig rig;
    QVERIFY(rig.start(true));
    QStringList titles;
    for (QAction *a : rig.w->menuBar()->actions())
        titles << a->text();
    QStringList expected{"&File", "&Actions", "&Vol", "&Options", "&Stations", "&Wave", "&Help"};
    if (Edition(edition) == Edition::Small)
        expected.removeAll("&Wave");
    QCOMPARE(titles, expected);

    auto menu = [&](const char *name) { return rig.w->findChild<QMenu *>(QLatin1String(name)); };
    QCOMPARE(entries(menu("mmFile")), (QStringList{"msLoadScript", "msLoadPresets", "-", "msExit"}));
    QCOMPARE(entries(menu("mmActions")),
             (QStringList{"msJump", "msTuneLeft", "msTuneRight", "-", "msStepPlus", "msStepMinus", "-", "msScanLeft",
                          "msScanRight", "msScanStop", "-", "msAlarm", "msSleep", "msScripting", "msStereo"}));
    QCOMPARE(entries(menu("mmVolume")),
             (QStringList{"msVolumeUp", "msVolumeDown", "msMute", "-", "msMixer", "msVolumeReset", "msVolumeSet"}));
    QCOMPARE(entries(menu("mmOptions")), (QStringList{"msSettings", "msSignalStrenght", "msDisplay"}));
    QCOMPARE(entries(menu("mmStations")).mid(0, 11),
             (QStringList{"msOrganize", "msEditPresets", "msPresetsList", "msScanner", "-", "msClear", "msClearAll",
                          "msMemory", "msRename", "-", "msPresets"}));
    QCOMPARE(entries(menu("mmHelp")), (QStringList{"msHelpTopics", "msAbout"}));
    if (Edition(edition) != Edition::Small)
        QCOMPARE(entries(menu("mmWave")),
                 (QStringList{"msRecording", "msSaveWave", "msRPManager", "msRPHandler"}));
    QCOMPARE(rig.action("msSignalStrenght")->text(), QString("Signal strenght"));
    QCOMPARE(rig.action("msSettings")->text(), QString("&Settings"));
    QCOMPARE(menu("msDisplay")->title(), QString("D&isplay"));
}

void TestMainTray::trayMenuStructure()
{
    for (Edition e : {Edition::Full, Edition::Small}) {
        setEdition(e);
        TrayRig rig;
        QVERIFY(rig.start(true));
        auto menu = [&](const char *name) { return rig.w->findChild<QMenu *>(QLatin1String(name)); };
        QStringList tray{"tmActions", "tmVolume", "tmWave", "-", "tmSetup", "tsmSignalStrenght", "tmDisplay", "-",
                         "tmOrganize", "tmEditPresets", "tmPresetsList", "tmScanner", "tmClear", "tmClearAll",
                         "tmMemory", "tmRename", "tmPresets", "-", "tmHelp", "-", "tmShow", "tmHSM", "-", "tmExit"};
        if (e == Edition::Small)
            tray.removeAll("tmWave");
        QCOMPARE(entries(menu("TrayMenu")), tray);
        QCOMPARE(entries(menu("tmActions")),
                 (QStringList{"tsmJump", "tsmTuneLeft", "tsmTuneRight", "-", "tsmStepPlus", "tsmStepMinus", "-",
                              "tsmScanLeft", "tsmScanRight", "tsmScanStop", "-", "tsmAlarm", "tsmSleep",
                              "tsmScripting", "tsmStereo"}));
        QCOMPARE(entries(menu("tmVolume")), (QStringList{"tsmVolumeUp", "tsmVolumeDown", "tsmMute", "-", "tsmMixer",
                                                         "tsmVolumeReset", "tsmVolumeSet"}));
        QCOMPARE(entries(menu("tmHelp")), (QStringList{"tmHelpTopics", "tmAbout"}));
        if (e != Edition::Small)
            QCOMPARE(entries(menu("tmWave")),
                     (QStringList{"tsmRecording", "tsmSaveWave", "tsmRPManager", "tsmRPHandler"}));
        QCOMPARE(menu("tmActions")->title(), QString("Actions"));
        QCOMPARE(menu("tmVolume")->title(), QString("Volume"));
        QCOMPARE(rig.action("tmSetup")->text(), QString("Setup"));

        // The items that run their command do so from the tray: "Step +"
        // makes the step larger in both menus.
        const double step = rig.w->Settings.FMStep;
        rig.action("tsmStepPlus")->trigger();
        QVERIFY(rig.w->Settings.FMStep > step);
        rig.action("msStepMinus")->trigger();
        QCOMPARE(rig.w->Settings.FMStep, step);
        rig.action("msStepPlus")->trigger();
        QVERIFY(rig.w->Settings.FMStep > step);
    }
}

void TestMainTray::menuIconsHiddenAndShown()
{
    TrayRig rig;
    QVERIFY(rig.start(true));
    // Every fixed item carries its icon, the same one for one command in
    // both menus.
    const struct {
        const char *Item;
        int Icon;
    } listed[] = {{"msRecording", 25}, {"tsmRecording", 25}, {"msExit", 49},   {"tmExit", 49},  {"amExit", 49},
                  {"msStepPlus", 42},  {"tsmStepPlus", 42},  {"msStepMinus", 41}, {"tmShow", 12}, {"tmHSM", 15},
                  {"msMute", 19},      {"tsmMute", 19},      {"msSettings", 38}, {"tmSetup", 38}, {"msAbout", 2}};
    auto iconOf = [&](const char *name) { return rig.action(name)->icon(); };
    for (const auto &l : listed) {
        QVERIFY2(!iconOf(l.Item).isNull(), l.Item);
        QCOMPARE(iconOf(l.Item).cacheKey(), MenuImage(l.Icon).cacheKey());
    }
    QCOMPARE(rig.w->findChild<QMenu *>("tmActions")->menuAction()->icon().cacheKey(), MenuImage(3).cacheKey());
    QCOMPARE(rig.w->findChild<QMenu *>("msPresets")->menuAction()->icon().cacheKey(), MenuImage(21).cacheKey());

    // A preset item keeps its mono or stereo picture throughout.
    rig.w->StorePreset(3, QStringLiteral("Three"), true);
    QAction *preset = rig.action("m03");
    QVERIFY(preset);
    QCOMPARE(preset->icon().cacheKey(), PresetImage(1).cacheKey());

    rig.w->HideMenuIcons();
    QVERIFY(rig.w->GetMenuIconsHidden());
    int withIcon = 0;
    for (QAction *a : rig.w->findChildren<QAction *>())
        if (!a->icon().isNull() && a->property("ImageIndex").isNull())
            ++withIcon;
    QCOMPARE(withIcon, 0);
    QCOMPARE(preset->icon().cacheKey(), PresetImage(1).cacheKey());

    rig.w->ShowMenuIcons();
    for (const auto &l : listed)
        QCOMPARE(iconOf(l.Item).cacheKey(), MenuImage(l.Icon).cacheKey());
    QCOMPARE(preset->icon().cacheKey(), PresetImage(1).cacheKey());

    // The macro command hides them too.
    QString error;
    rig.w->ExecuteCommand(QStringLiteral("NOMENUICONS"), error);
    QVERIFY(iconOf("tsmRecording").isNull());
}

void TestMainTray::noMenuIconsWordAtStart()
{
    for (bool word : {false, true}) {
        TrayRig rig;
        QVERIFY(rig.start(true, {}, word ? QStringList{"\\NOMENUICONS"} : QStringList{}));
        QCOMPARE(rig.action("msExit")->icon().isNull(), word);
        QCOMPARE(rig.action("tmShow")->icon().isNull(), word);
    }
    TrayRig rig;
    QVERIFY(rig.start(true, {{"HideIcons", "1"}}));
    QVERIFY(rig.action("msExit")->icon().isNull());
}

void TestMainTray::menuPicturesAreDrawn()
{
    QList<QImage> seen;
    for (int n = 0; n < kMenuImageCount; ++n) {
        const QIcon icon = MenuImage(n);
        QVERIFY(!icon.isNull());
        const QImage image = icon.pixmap(16, 16).toImage();
        QCOMPARE(image.size(), QSize(16, 16));
        QVERIFY2(!seen.contains(image), qPrintable(QString::number(n)));
        seen << image;
    }
    QVERIFY(MenuImage(-1).isNull());
    QVERIFY(MenuImage(kMenuImageCount).isNull());
    QVERIFY(!PresetImage(0).isNull());
    QVERIFY(!PresetImage(1).isNull());
    QVERIFY(PresetImage(0).pixmap(16, 16).toImage() != PresetImage(1).pixmap(16, 16).toImage());
    QVERIFY(PresetImage(2).isNull());
}

void TestMainTray::tipShutdownClosesTheCard()
{
    TrayRig rig;
    QVERIFY(rig.start(true));
    QVERIFY(rig.card().Active());
    rig.w->TODShutdown();
    QVERIFY(!rig.card().Active());
    QVERIFY(!rig.w->quitting());  // nothing is written from here
}

QTEST_MAIN(TestMainTray)
#include "tst_MainTray.moc"
