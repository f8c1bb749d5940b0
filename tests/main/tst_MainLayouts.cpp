// The eight layouts applied to the real main window: sizes, parts, the
// Display menus, cycling with the mouse on the display, resizing and
// "Always on top".
#include <QGroupBox>
#include <QMenuBar>
#include <QWindow>

#include "MainWindowTestKit.h"
#include "model/LayoutTemplates.h"
#include "platform/Edition.h"

namespace {

const char *const kSwitchedLeds[] = {"btMute", "btAlarm", "btSleep", "btProg", "OnOff"};

int checkedLayout(const MainRig &rig, const char *prefix, int *count)
{
    int found = -1;
    *count = 0;
    for (int n = 0; n < kLayoutCount; ++n)
        if (QAction *a = rig.action(QLatin1String(prefix) + QStringLiteral("Layout") + QString::number(n)))
            if (a->isChecked()) {
                found = n;
                ++*count;
            }
    return found;
}

// The object names of a Display submenu's layout items, in order.
QList<int> menuLayouts(const MainRig &rig, const char *menu)
{
    QList<int> order;
    for (QAction *a : rig.find<QMenu>(QLatin1String(menu))->actions())
        if (a->objectName().contains(QStringLiteral("Layout")))
            order << a->objectName().section(QStringLiteral("Layout"), 1).toInt();
    return order;
}

}  // namespace

class TestMainLayouts : public QObject {
    Q_OBJECT
private slots:
    void init() { setEdition(Edition::Full); }
    void cleanup() { setEdition(Edition::Full); }

    void clientSizeOfEveryLayout_data();
    void clientSizeOfEveryLayout();
    void shownPartsOfEveryLayout_data();
    void shownPartsOfEveryLayout();
    void narrowScreenUsesTheFallback();
    void cyclingWithTheMouse_data();
    void cyclingWithTheMouse();
    void plainOrRightPressChangesNothing();
    void hiddenMenuComesBackFromTheDisplaysEdge_data();
    void hiddenMenuComesBackFromTheDisplaysEdge();
    void menuItemsPublishAndCheckOneLayout();
    void smallEditionRefusesLayoutsSixAndSeven();
    void unknownLayoutNumberDoesNotCycle();
    void resizeSnapsBack();
    void resizeByTheDesktopSnapsBack_data();
    void resizeByTheDesktopSnapsBack();
    void desktopInsistingOnASizeIsNotFought();
    void menuBarToggleReappliesTheLayout();
    void switchedButtonsEnabledAgainByALayout();
    void ledButtonsStayOutOfSightInLayoutsWithoutButtons();
    void ledButtonsTakeTheLayoutsHeight_data();
    void ledButtonsTakeTheLayoutsHeight();
    void alwaysOnTop();
};

void TestMainLayouts::clientSizeOfEveryLayout_data()
{
    QTest::addColumn<int>("edition");
    QTest::addColumn<int>("layout");
    QTest::addColumn<bool>("menuHidden");
    QTest::addColumn<QSize>("client");
    // Client sizes of the templates; the two sizeable-border templates give
    // an outer size, less the nominal frame (3 + 3 wide, 21 + 3 high) while
    // no window manager tells the real one.
    struct Row {
        int layout;
        QSize shown;
        QSize hidden;
    };
    const Row rows[] = {
        {0, {695, 121}, {695, 121}}, {1, {301, 74}, {301, 74}},   {2, {615, 73}, {615, 73}},
        {3, {301, 122}, {301, 121}}, {4, {305, 148}, {305, 148}}, {5, {305, 196}, {305, 196}},
        {6, {301, 121}, {303, 123}}, {7, {616, 121}, {618, 124}},
    };
    for (int ed : {0, 1, 2})
        for (const Row &r : rows) {
            if (ed == 2 && r.layout >= 6)
                continue;
            for (bool hidden : {false, true})
                QTest::addRow("ed%d layout %d%s", ed, r.layout, hidden ? "h" : "")
                    << ed << r.layout << hidden << (hidden ? r.hidden : r.shown);
        }
}

void TestMainLayouts::clientSizeOfEveryLayout()
{
    QFETCH(int, edition);
    QFETCH(int, layout);
    QFETCH(bool, menuHidden);
    QFETCH(QSize, client);
    setEdition(static_cast<Edition>(edition));
    MainRig rig;
    rig.open();
    tdMain &w = *rig.w;
    w.SetLayoutScreenSize(QSize(1280, 1024));
    w.Settings.MenuHidden = menuHidden;
    w.menuBar()->setHidden(menuHidden);
    w.SelectLayout(layout);
    QCOMPARE(w.Settings.DisplayType, layout);
    QCOMPARE(w.centralWidget()->size(), client);
    QCOMPARE(w.LayoutClientSize(), client);
    // The window holds the client area and, when shown, the menu bar.
    QCOMPARE(w.width(), client.width());
    if (menuHidden)
        QCOMPARE(w.height(), client.height());
    else
        QVERIFY(w.height() > client.height());
    // The display panel never moves.
    QCOMPARE(part<QWidget>(w, "Panel")->geometry(), QRect(0, 4, 300, 69));
}

void TestMainLayouts::shownPartsOfEveryLayout_data()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<QString>("shown");  // volume presets tuner recorder meter buttons
    QTest::newRow("0") << 0 << "111111";
    QTest::newRow("1") << 1 << "000000";
    QTest::newRow("2") << 2 << "001000";
    QTest::newRow("3") << 3 << "010000";
    QTest::newRow("4") << 4 << "100111";
    QTest::newRow("5") << 5 << "110111";
    QTest::newRow("6") << 6 << "100111";
    QTest::newRow("7") << 7 << "111001";
}

void TestMainLayouts::shownPartsOfEveryLayout()
{
    QFETCH(int, layout);
    QFETCH(QString, shown);
    MainRig rig;
    rig.open();
    tdMain &w = *rig.w;
    QGroupBox *gpVolume = part<QGroupBox>(w, "gpVolume");
    QGroupBox *gpTuner = part<QGroupBox>(w, "gpTuner");
    w.SelectLayout(layout);
    const bool volume = shown[0] == QLatin1Char('1'), presets = shown[1] == QLatin1Char('1'),
               tuner = shown[2] == QLatin1Char('1'), recorder = shown[3] == QLatin1Char('1'),
               meter = shown[4] == QLatin1Char('1'), buttons = shown[5] == QLatin1Char('1');
    QCOMPARE(!gpVolume->isHidden(), volume);
    QCOMPARE(gpVolume->isEnabled(), volume);
    QCOMPARE(!part<QGroupBox>(w, "gpPresets")->isHidden(), presets);
    QCOMPARE(!gpTuner->isHidden(), tuner);
    QCOMPARE(gpTuner->isEnabled(), tuner);
    QCOMPARE(!part<QGroupBox>(w, "gpRecorder")->isHidden(), recorder);
    QCOMPARE(!part<QWidget>(w, "Meter")->isHidden(), meter);
    for (const char *name : kSwitchedLeds) {
        QWidget *b = rig.find<QWidget>(QLatin1String(name));
        QCOMPARE(!b->isHidden(), buttons);
        QCOMPARE(b->isEnabled(), buttons);
    }
    // CLR, MEM and STR are never hidden by a layout.
    for (const char *name : {"btClr", "btMem", "btStr"})
        QVERIFY(!rig.find<QWidget>(QLatin1String(name))->isHidden());
}

void TestMainLayouts::narrowScreenUsesTheFallback()
{
    MainRig rig;
    rig.open();
    tdMain &w = *rig.w;
    TLedSpeedButton *OnOff = part<TLedSpeedButton>(w, "OnOff");
    w.SetLayoutScreenSize(QSize(640, 480));
    w.SelectLayout(0);
    QCOMPARE(w.centralWidget()->size(), QSize(315, 269));
    QCOMPARE(part<QGroupBox>(w, "gpTuner")->pos(), QPoint(0, 73));
    QCOMPARE(OnOff->geometry(), QRect(275, 245, 38, 23));
    // A wide screen gets the one-row layout back.
    w.SetLayoutScreenSize(QSize(1280, 1024));
    w.SelectLayout(0);
    QCOMPARE(w.centralWidget()->size(), QSize(695, 121));
    QCOMPARE(OnOff->geometry(), QRect(656, 73, 38, 23));
}

void TestMainLayouts::cyclingWithTheMouse_data()
{
    QTest::addColumn<int>("edition");
    QTest::addColumn<QList<int>>("forward");
    QTest::newRow("full") << 0 << QList<int>{0, 7, 2, 1, 3, 6, 4, 5, 0};
    QTest::newRow("middle") << 1 << QList<int>{0, 7, 2, 1, 3, 6, 4, 5, 0};
    QTest::newRow("small") << 2 << QList<int>{0, 2, 1, 3, 4, 5, 0};
}

void TestMainLayouts::cyclingWithTheMouse()
{
    QFETCH(int, edition);
    QFETCH(QList<int>, forward);
    setEdition(static_cast<Edition>(edition));
    MainRig rig;
    rig.open();
    tdMain &w = *rig.w;
    QLabel *Cover = part<QLabel>(w, "Cover");
    w.show();
    w.SelectLayout(0);
    // Double clicks on the display go forward.
    for (int i = 1; i < forward.size(); ++i) {
        QTest::mouseDClick(Cover, Qt::LeftButton, Qt::NoModifier, QPoint(100, 30));
        QCOMPARE(w.Settings.DisplayType, forward[i]);
        QCOMPARE(rig.item("Layout"), QString::number(forward[i]));
    }
    // Shift + left presses go back.
    for (int i = forward.size() - 2; i >= 0; --i) {
        QTest::mousePress(Cover, Qt::LeftButton, Qt::ShiftModifier, QPoint(100, 30));
        QTest::mouseRelease(Cover, Qt::LeftButton, Qt::ShiftModifier, QPoint(100, 30));
        QCOMPARE(w.Settings.DisplayType, forward[i]);
    }
    // The Display submenus list the layouts in the same order.
    QList<int> order = forward;
    order.removeLast();
    QCOMPARE(menuLayouts(rig, "msDisplay"), order);
    QCOMPARE(menuLayouts(rig, "tmDisplay"), order);
}

void TestMainLayouts::hiddenMenuComesBackFromTheDisplaysEdge_data()
{
    QTest::addColumn<int>("edition");
    QTest::addColumn<int>("layout");
    for (int ed : {0, 1, 2})
        for (int layout = 0; layout < kLayoutCount; ++layout)
            if (ed != 2 || (layout != 6 && layout != 7))
                QTest::addRow("ed%d layout %d", ed, layout) << ed << layout;
}

// With the menu bar hidden, a double click on the display panel's frame or
// within the band inside it brings the menu bar back and keeps the layout;
// one further in steps to the next layout. The band makes the target at
// least kMenuBackBand pixels wide on every side of the display, also in the
// layouts where the display fills the window.
void TestMainLayouts::hiddenMenuComesBackFromTheDisplaysEdge()
{
    QFETCH(int, edition);
    QFETCH(int, layout);
    setEdition(static_cast<Edition>(edition));
    MainRig rig;
    rig.open();
    tdMain &w = *rig.w;
    QWidget *panel = part<QWidget>(w, "Panel");
    w.show();
    w.SelectLayout(layout);
    const int band = tdMain::kMenuBackBand;
    QVERIFY(band >= 8);
    const int midX = panel->width() / 2;
    const int midY = panel->height() / 2;
    const int right = panel->width() - 1;
    const int bottom = panel->height() - 1;
    // A double click where a hand puts it, on whichever part lies there.
    auto doubleClick = [panel](const QPoint &At) {
        QWidget *target = panel->childAt(At);
        if (!target)
            target = panel;
        QTest::mouseDClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(panel, At));
    };
    const struct {
        const char *side;
        QPoint outer, inner;  // the band's innermost pixel, and the first one past it
    } sides[] = {
        {"left", QPoint(band - 1, midY), QPoint(band, midY)},
        {"top", QPoint(midX, band - 1), QPoint(midX, band)},
        {"right", QPoint(right - band + 1, midY), QPoint(right - band, midY)},
        {"bottom", QPoint(midX, bottom - band + 1), QPoint(midX, bottom - band)},
    };
    for (const auto &side : sides) {
        for (int d = 0; d < band; ++d) {
            // From the frame (d = 0) inwards across the band.
            const QPoint at = side.outer + (side.outer - side.inner) * (band - 1 - d);
            w.Do_HSM();
            QVERIFY(w.MenuHidden());
            doubleClick(at);
            QVERIFY2(!w.MenuHidden(), qPrintable(QStringLiteral("%1 %2").arg(side.side).arg(d)));
            QCOMPARE(w.Settings.DisplayType, layout);
        }
        // One pixel further in: the display's own double click.
        w.Do_HSM();
        doubleClick(side.inner);
        QVERIFY2(w.MenuHidden(), side.side);
        QVERIFY2(w.Settings.DisplayType != layout, side.side);
        w.SelectLayout(layout);
        w.Do_HSM();
        // With the menu bar shown, the band is the display's too.
        doubleClick(side.outer);
        QVERIFY(!w.MenuHidden());
        QVERIFY2(w.Settings.DisplayType != layout, side.side);
        w.SelectLayout(layout);
    }
}

void TestMainLayouts::plainOrRightPressChangesNothing()
{
    MainRig rig;
    rig.open();
    tdMain &w = *rig.w;
    QLabel *Cover = part<QLabel>(w, "Cover");
    w.show();
    w.SelectLayout(0);
    QTest::mousePress(Cover, Qt::LeftButton, Qt::NoModifier, QPoint(50, 20));
    QTest::mouseRelease(Cover, Qt::LeftButton, Qt::NoModifier, QPoint(50, 20));
    QTest::mousePress(Cover, Qt::RightButton, Qt::ShiftModifier, QPoint(50, 20));
    QTest::mouseRelease(Cover, Qt::RightButton, Qt::ShiftModifier, QPoint(50, 20));
    QCOMPARE(w.Settings.DisplayType, 0);
    // The keyboard's cycle command takes the same step as a double click.
    w.Display_Cycle();
    QCOMPARE(w.Settings.DisplayType, 7);
}

void TestMainLayouts::menuItemsPublishAndCheckOneLayout()
{
    MainRig rig;
    rig.open();
    tdMain &w = *rig.w;
    rig.dde.ClearLog();
    rig.action(QStringLiteral("tsmLayout3"))->trigger();
    QCOMPARE(w.Settings.DisplayType, 3);
    QVERIFY(rig.dde.Log().contains(QStringLiteral("Layout=3")));
    int count = 0;
    QCOMPARE(checkedLayout(rig, "ms", &count), 3);
    QCOMPARE(count, 1);
    QCOMPARE(checkedLayout(rig, "tsm", &count), 3);
    QCOMPARE(count, 1);
    QCOMPARE(rig.action(QStringLiteral("msLayout3"))->text(), QStringLiteral("Display + presets"));
    QCOMPARE(rig.action(QStringLiteral("msLayout7"))->text(), QStringLiteral("Complete without recorder"));
    // The handlers by name.
    w.Display_MinVolBtnPre();
    QCOMPARE(w.Settings.DisplayType, 5);
    QCOMPARE(checkedLayout(rig, "ms", &count), 5);
    QCOMPARE(count, 1);
    // The position is published with every layout.
    QVERIFY(!rig.item("PosXY").isEmpty());
}

void TestMainLayouts::smallEditionRefusesLayoutsSixAndSeven()
{
    setEdition(Edition::Small);
    MainRig rig;
    rig.open();
    tdMain &w = *rig.w;
    w.SelectLayout(4);
    const QSize before = w.centralWidget()->size();
    w.Display_MinVol();
    w.Display_CompleteWRec();
    QCOMPARE(w.Settings.DisplayType, 4);
    QCOMPARE(w.centralWidget()->size(), before);
    QVERIFY(!rig.action(QStringLiteral("msLayout6")));
    QCOMPARE(rig.action(QStringLiteral("msLayout4"))->text(), QStringLiteral("Display + volume + buttons"));
}

void TestMainLayouts::unknownLayoutNumberDoesNotCycle()
{
    MainRig rig;
    rig.open();
    tdMain &w = *rig.w;
    for (int bad : {9, -1}) {
        w.Settings.DisplayType = bad;
        w.Display_Cycle();
        w.Display_CyclePrevious();
        QCOMPARE(w.Settings.DisplayType, bad);
        w.ApplyLayout();  // applies nothing, checks no item
        int count = 0;
        QCOMPARE(checkedLayout(rig, "ms", &count), -1);
    }
}

void TestMainLayouts::resizeSnapsBack()
{
    MainRig rig;
    rig.open();
    tdMain &w = *rig.w;
    w.show();
    w.SelectLayout(4);
    rig.dde.ClearLog();
    w.resize(900, 700);
    QApplication::processEvents();
    QCOMPARE(w.centralWidget()->size(), QSize(305, 148));
    // The size did not change, so nothing was applied again.
    QVERIFY(!rig.dde.Log().contains(QStringLiteral("Layout=4")));
    // A change of the central widget behind the layout's back is undone by
    // the next resize.
    w.centralWidget()->setFixedSize(200, 100);
    QResizeEvent ev(w.size(), w.size());
    QApplication::sendEvent(&w, &ev);
    QCOMPARE(w.centralWidget()->size(), QSize(305, 148));
}

void TestMainLayouts::resizeByTheDesktopSnapsBack_data()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<QSize>("forced");
    QTest::newRow("layout 0 made larger") << 0 << QSize(900, 700);
    QTest::newRow("layout 4 made larger") << 4 << QSize(900, 700);
    QTest::newRow("layout 1 made smaller") << 1 << QSize(200, 50);
    QTest::newRow("layout 7 made wider only") << 7 << QSize(800, 0);
}

// A window manager that ignores fixed sizes resizes the window itself: the
// window comes back to its layout's size once, its parts where they were.
void TestMainLayouts::resizeByTheDesktopSnapsBack()
{
    QFETCH(int, layout);
    QFETCH(QSize, forced);
    MainRig rig;
    rig.open();
    tdMain &w = *rig.w;
    w.show();
    w.SelectLayout(layout);
    QApplication::processEvents();
    const QSize layoutSize = w.size();
    const QSize client = w.centralWidget()->size();
    if (forced.height() == 0)
        forced.setHeight(layoutSize.height());
    w.windowHandle()->resize(forced);
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents();
    QCOMPARE(w.size(), layoutSize);
    QCOMPARE(w.windowHandle()->size(), layoutSize);
    QCOMPARE(w.centralWidget()->size(), client);
    QCOMPARE(w.Settings.DisplayType, layout);
}

// A desktop that puts its own size back whenever the window snaps back
// (a tiling window manager, say): the window gives way after one snap
// instead of answering every resize with another.
void TestMainLayouts::desktopInsistingOnASizeIsNotFought()
{
    MainRig rig;
    rig.open();
    tdMain &w = *rig.w;
    w.show();
    w.SelectLayout(4);
    QApplication::processEvents();
    const QSize layoutSize = w.size();
    const QSize forced(900, 700);

    struct Insisting : QObject {
        QWidget *window = nullptr;
        QSize forced;
        int snaps = 0;    // resize events back to another size than forced
        int insists = 0;  // times the desktop put its size back
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Resize && static_cast<QResizeEvent *>(e)->size() != forced) {
                ++snaps;
                // Bounded, so that a window that fights ends the test.
                if (insists < 50) {
                    ++insists;
                    QMetaObject::invokeMethod(this, [this] { window->windowHandle()->resize(forced); },
                                              Qt::QueuedConnection);
                }
            }
            return false;
        }
    } desktop;
    desktop.window = &w;
    desktop.forced = forced;
    w.windowHandle()->resize(forced);
    w.installEventFilter(&desktop);
    for (int i = 0; i < 200; ++i)
        QApplication::processEvents();
    QCOMPARE(desktop.snaps, 1);
    QCOMPARE(w.size(), forced);
    // The parts stay as the layout placed them; a later resize by the user
    // to another size snaps back again.
    QCOMPARE(w.centralWidget()->size(), QSize(305, 148));
    w.removeEventFilter(&desktop);
    w.windowHandle()->resize(QSize(640, 480));
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents();
    QCOMPARE(w.size(), layoutSize);
}

void TestMainLayouts::menuBarToggleReappliesTheLayout()
{
    MainRig rig;
    rig.open();
    tdMain &w = *rig.w;
    w.show();
    w.SelectLayout(3);
    QCOMPARE(w.centralWidget()->size(), QSize(301, 122));
    // As the menu command does it: the flag, then the menu bar.
    w.Settings.MenuHidden = true;
    w.menuBar()->setVisible(false);
    QCOMPARE(w.centralWidget()->size(), QSize(301, 121));
    QCOMPARE(w.height(), 121);
    w.Settings.MenuHidden = false;
    w.menuBar()->setVisible(true);
    QCOMPARE(w.centralWidget()->size(), QSize(301, 122));
    QVERIFY(w.height() > 122);
}

void TestMainLayouts::switchedButtonsEnabledAgainByALayout()
{
    MainRig rig;
    rig.open();
    tdMain &w = *rig.w;
    w.ProgrammingOn = true;
    w.UpdateProgDisplay();
    QVERIFY(!part<TLedSpeedButton>(w, "btSleep")->isEnabled());
    QVERIFY(!part<TLedSpeedButton>(w, "btAlarm")->isEnabled());
    w.SelectLayout(4);
    for (const char *name : kSwitchedLeds)
        QVERIFY2(rig.find<QWidget>(QLatin1String(name))->isEnabled(), name);
}

void TestMainLayouts::ledButtonsStayOutOfSightInLayoutsWithoutButtons()
{
    MainRig rig;
    rig.open();
    tdMain &w = *rig.w;
    for (int from : {0, 4, 5, 7})
        for (int to : {1, 2, 3, 6}) {
            w.SelectLayout(from);
            w.SelectLayout(to);
            const QRect client(QPoint(0, 0), w.centralWidget()->size());
            for (const char *name : {"btMute", "btAlarm", "btSleep", "btProg", "btClr", "btMem", "btStr", "OnOff"}) {
                const QRect g = rig.find<QWidget>(QLatin1String(name))->geometry();
                QVERIFY2(!client.intersects(g), qPrintable(QStringLiteral("%1 in layout %2 after %3")
                                                                .arg(QLatin1String(name))
                                                                .arg(to)
                                                                .arg(from)));
            }
        }
}

void TestMainLayouts::ledButtonsTakeTheLayoutsHeight_data()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<bool>("menuHidden");
    QTest::addColumn<int>("height");
    // Layout 7 has two rows of 20; layout 5 without its menu a row of 21.
    const struct {
        int layout;
        int shown, hidden;
    } rows[] = {{0, 23, 23}, {4, 23, 23}, {5, 23, 21}, {7, 20, 20}};
    for (const auto &r : rows)
        for (bool hidden : {false, true})
            QTest::addRow("layout %d%s", r.layout, hidden ? "h" : "") << r.layout << hidden
                                                                      << (hidden ? r.hidden : r.shown);
}

void TestMainLayouts::ledButtonsTakeTheLayoutsHeight()
{
    QFETCH(int, layout);
    QFETCH(bool, menuHidden);
    QFETCH(int, height);
    MainRig rig;
    rig.open();
    tdMain &w = *rig.w;
    w.show();
    // Layout 7 first, so that every layout starts from buttons of another height.
    w.SelectLayout(7);
    w.Settings.MenuHidden = menuHidden;
    w.menuBar()->setVisible(!menuHidden);
    w.SelectLayout(layout);
    const QRect client = w.centralWidget()->rect();
    std::vector<QRect> placed;
    for (const QString &name : LayoutLedButtonNames()) {
        const QWidget *b = rig.find<QWidget>(name);
        QCOMPARE(b->height(), height);
        QVERIFY2(client.contains(b->geometry()), qPrintable(name));
        for (const QRect &other : placed)
            QVERIFY2(!other.intersects(b->geometry()), qPrintable(name));
        placed.push_back(b->geometry());
    }
}

void TestMainLayouts::alwaysOnTop()
{
    MainRig rig;
    rig.open();
    tdMain &w = *rig.w;
    w.show();
    w.Display_AlwaysOnTop();
    QVERIFY(w.Settings.AlwaysOnTop);
    QVERIFY(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(w.isVisible());
    QCOMPARE(rig.item("OnTop"), QStringLiteral("ON"));
    QVERIFY(rig.action(QStringLiteral("msAlwaysOnTop"))->isChecked());
    QVERIFY(rig.action(QStringLiteral("tsmAlwaysOnTop"))->isChecked());
    rig.action(QStringLiteral("tsmAlwaysOnTop"))->trigger();
    QVERIFY(!w.Settings.AlwaysOnTop);
    QVERIFY(!w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(rig.item("OnTop"), QStringLiteral("OFF"));
    QVERIFY(!rig.action(QStringLiteral("msAlwaysOnTop"))->isChecked());
    // A window in the tray stays hidden.
    w.HideMainWindow();
    w.Settings.AlwaysOnTop = true;
    w.ApplyAlwaysOnTop();
    QVERIFY(!w.isVisible());
}

QTEST_MAIN(TestMainLayouts)
#include "tst_MainLayouts.moc"
