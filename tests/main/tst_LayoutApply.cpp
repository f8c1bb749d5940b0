// Applying the layouts to a widget tree with the panel's named parts, and
// applying colour and capability results by object name.
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <memory>

#include "controls/LedSpeedButton.h"
#include "model/ColorNames.h"
#include "main/LayoutApply.h"
#include "main/PanelColours.h"

namespace {

// Checks the layout code against a widget tree built with the main window's named parts. PanelTree
// puts each part at its layout-0 bounds. Each test runs ApplyLayoutGeometry with an environment
// from wideScreen, or a changed copy of it, then reads geometry, visibility and enabled state back
// by object name. designed supplies the sizes a template may leave unset, and snapshot lets a test
// show that a call changed nothing. A last group applies capability, LED colour and flag results
// by object name, to the same tree or to bare widgets.
const char *const kLeds[] = {"btMute", "btAlarm", "btSleep", "btProg", "btClr", "btMem", "btStr", "OnOff"};

// The central widget of a main window: every part at its designed place,
// which is that of layout 0.
struct PanelTree {
    // Every part is created with a parent below this root, so Qt parenting deletes the whole tree
    // when the PanelTree goes.
    std::unique_ptr<QWidget> root = std::make_unique<QWidget>();

    // The new widget's bounds are relative to parent, and parent owns it. The returned pointer is
    // only for further setup, such as hide().
    template <class W>
    W *add(QWidget *parent, const char *name, QRect bounds)
    {
        auto *w = new W(parent);
        w->setObjectName(QLatin1String(name));
        w->setGeometry(bounds);
        return w;
    }

    // Controls inside gpVolume and gpRecorder are children of their group, so their bounds, like
    // sVolume's (13,11), are in group coordinates. The two disabled-notice labels start hidden,
    // and capabilityChangesReachWidgetsAndMenuItems checks that a capability change shows them.
    PanelTree()
    {
        QWidget *r = root.get();
        // applyEachLayout compares this size afterwards, because the layout code must not resize
        // the root.
        r->resize(800, 300);
        add<QFrame>(r, "Panel", kPanelBounds);
        add<QGroupBox>(r, "gpTuner", QRect(QPoint(301, -2), kTunerGroupSize));
        add<QGroupBox>(r, "gpPresets", QRect(0, 73, 300, 47));
        auto *vol = add<QGroupBox>(r, "gpVolume", QRect(301, 73, 110, 47));
        add<QSlider>(vol, "sVolume", QRect(13, 11, 70, kVolumeSliderHeight));
        add<QSlider>(vol, "rVolume", QRect(13, 24, 70, kVolumeSliderHeight));
        add<QToolButton>(vol, "btMixer", QRect(QPoint(83, 17), kSmallButtonSize));
        add<QLabel>(vol, "VcDisabled", QRect(5, 10, 90, 30))->hide();
        auto *rec = add<QGroupBox>(r, "gpRecorder", QRect(412, 73, 62, kRecorderGroupHeight));
        add<QToolButton>(rec, "btRecord", QRect(QPoint(8, 17), kSmallButtonSize));
        add<QToolButton>(rec, "btArchive", QRect(QPoint(34, 17), kSmallButtonSize));
        add<QLabel>(rec, "RcDisabled", QRect(5, 10, 50, 30))->hide();
        add<QWidget>(r, "Meter", QRect(QPoint(477, 78), kMeterSize));
        // Entry i goes to column lefts[i] and row tops[i]. The first four names form the left
        // column at x 618 and the last four the right column at x 656, so btMute sits at (618,4)
        // and OnOff at (656,73).
        const int lefts[] = {618, 618, 618, 618, 656, 656, 656, 656};
        const int tops[] = {4, 27, 50, 73, 4, 27, 50, 73};
        for (int i = 0; i < 8; ++i)
            add<TLedSpeedButton>(r, kLeds[i], QRect(lefts[i], tops[i], kLedButtonWidth, 23));
        // Shown so that isVisible() later reports each part's own hidden flag. Under a hidden root
        // every descendant would report false.
        root->show();
    }

    QWidget *w(const QString &name) const
    {
        // findChild searches recursively, so nested controls such as btMixer are found as well as
        // the root's direct children.
        QWidget *found = root->findChild<QWidget *>(name);
        // Aborting on a missing name keeps a misspelt name from passing as a null pointer, which
        // the checks would treat as false.
        if (!found)
            qFatal("no part %s", qPrintable(name));
        return found;
    }
    QRect geo(const QString &name) const { return w(name)->geometry(); }

    // Geometry, visibility and enabled state of every part, to see that
    // nothing changed.
    QStringList snapshot() const
    {
        QStringList s;
        // findChildren is recursive, so nested controls are listed too. Each line carries the
        // name, bounds, hidden flag and enabled flag, so a change to any of these on any part
        // makes two snapshots differ.
        for (QWidget *c : root->findChildren<QWidget *>()) {
            const QRect g = c->geometry();
            s << QStringLiteral("%1 %2,%3 %4x%5 %6 %7")
                     .arg(c->objectName())
                     .arg(g.x())
                     .arg(g.y())
                     .arg(g.width())
                     .arg(g.height())
                     .arg(c->isHidden())
                     .arg(c->isEnabled());
        }
        return s;
    }
};

// At 1920x1080, layout 0 keeps its wide arrangement (695x121 in applyEachLayout).
// narrowScreenFallback narrows the screen to get the fallback. Frame is the window border that the
// resizable layouts 6 and 7 subtract.
tLayoutEnvironment wideScreen(bool menuHidden = false, Edition ed = Edition::Full)
{
    tLayoutEnvironment env;
    env.MenuHidden = menuHidden;
    env.Ed = ed;
    env.ScreenSize = QSize(1920, 1080);
    env.Frame = QMargins(4, 22, 4, 4);
    return env;
}

// Designed sizes the templates may leave as they are.
QSize designed(const QString &name)
{
    // Each value repeats the size PanelTree gives that part.
    if (name == "gpTuner") return kTunerGroupSize;
    if (name == "Meter") return kMeterSize;
    if (name == "btMixer" || name == "btRecord" || name == "btArchive") return kSmallButtonSize;
    // A -1 component never equals a real geometry. If a template left that dimension unset,
    // applyEachLayout would fail on it.
    if (name == "sVolume" || name == "rVolume") return {-1, kVolumeSliderHeight};
    if (name == "gpRecorder") return {-1, kRecorderGroupHeight};
    // Every other name, which covers the LED buttons, gets only the LED button width, with no
    // height.
    return {kLedButtonWidth, -1};
}

}  // namespace

// Each slot builds its own PanelTree, so no geometry carries over from one test function to the
// next.
class TestLayoutApply : public QObject {
    Q_OBJECT

private slots:
    void applyEachLayout_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<bool>("menuHidden");
        QTest::addColumn<QSize>("client");
        // Sixteen rows cover each layout with the menu shown and hidden. Hiding the menu changes
        // the expected client size only for layouts 3 (122 to 121 high) and 7 (121 to 122 high).
        const struct { int n; bool hidden; QSize size; } rows[] = {
            {0, false, {695, 121}}, {0, true, {695, 121}}, {1, false, {301, 74}},  {1, true, {301, 74}},
            {2, false, {615, 73}},  {2, true, {615, 73}},  {3, false, {301, 122}}, {3, true, {301, 121}},
            {4, false, {305, 148}}, {4, true, {305, 148}}, {5, false, {305, 196}}, {5, true, {305, 196}},
            {6, false, {301, 121}}, {6, true, {301, 121}}, {7, false, {616, 121}}, {7, true, {616, 122}},
        };
        for (const auto &r : rows)
            QTest::addRow("layout %d%s", r.n, r.hidden ? " menu hidden" : "") << r.n << r.hidden << r.size;
    }

    void applyEachLayout()
    {
        QFETCH(int, layout);
        QFETCH(bool, menuHidden);
        QFETCH(QSize, client);
        PanelTree t;
        const QRect panelBefore = t.geo("Panel");
        const QSize rootBefore = t.root->size();
        const tLayoutEnvironment env = wideScreen(menuHidden);

        // The result is the client size the window should take.
        QCOMPARE(ApplyLayoutGeometry(t.root.get(), layout, env), client);

        // Every listed bound is taken; unlisted sizes stay as designed.
        const tLayoutTemplate &templ = LayoutTemplate(ChooseTemplate(layout, env), Edition::Full);
        for (const tPartBounds &p : templ.Parts) {
            const QRect g = t.geo(p.Name);
            const QSize d = designed(p.Name);
            // Template bounds are in the part's parent coordinates, as the parts were created, so
            // the nested volume and recorder controls are checked inside their groups.
            QCOMPARE(g.topLeft(), QPoint(p.Left, p.Top));
            // A negative template width or height means the part keeps the size PanelTree gave it,
            // which designed reproduces.
            QCOMPARE(g.width(), p.Width >= 0 ? p.Width : d.width());
            QCOMPARE(g.height(), p.Height >= 0 ? p.Height : d.height());
        }
        // The display panel and the root are never moved or resized.
        QCOMPARE(t.geo("Panel"), panelBefore);
        QCOMPARE(t.root->size(), rootBefore);

        // Shown parts.
        const tLayoutParts parts = LayoutParts(layout);
        // A group the layout leaves out is also disabled, and under Qt that disables its child
        // controls too.
        const struct { const char *name; bool shown; } groups[] = {
            {"gpVolume", parts.Volume}, {"gpPresets", parts.Presets},
            {"gpTuner", parts.Tuner},   {"gpRecorder", parts.Recorder},
        };
        for (const auto &g : groups) {
            QCOMPARE(t.w(g.name)->isVisible(), g.shown);
            QCOMPARE(t.w(g.name)->isEnabled(), g.shown);
        }
        // The meter is only shown or hidden by a layout, never disabled.
        QCOMPARE(t.w("Meter")->isVisible(), parts.Meter);
        QVERIFY(t.w("Meter")->isEnabled());
        // These five LED buttons follow parts.Buttons.
        for (const char *name : {"btMute", "btAlarm", "btSleep", "btProg", "OnOff"}) {
            QCOMPARE(t.w(name)->isVisible(), parts.Buttons);
            QCOMPARE(t.w(name)->isEnabled(), parts.Buttons);
        }
        // btClr, btMem and btStr stay shown and enabled in every layout.
        for (const char *name : {"btClr", "btMem", "btStr"}) {
            QVERIFY(t.w(name)->isVisible());
            QVERIFY(t.w(name)->isEnabled());
        }

        // Whatever is shown lies inside the client area (the tuner group
        // reaches two pixels above it by design), except the LED buttons of
        // the layouts that do not place them: those lie wholly outside it.
        const QRect area(0, -2, client.width(), client.height() + 2);
        // Only these layouts place the LED buttons. In the others a fresh tree keeps them at x 618
        // and 656, to the right of every narrower client width in the table: 301, 615 and 301.
        const bool placesButtons = layout == 0 || layout == 4 || layout == 5 || layout == 7;
        // Only direct children are checked. Nested controls have group-relative bounds and can't
        // be compared with the area.
        for (QWidget *c : t.root->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (!c->isVisible())
                continue;
            // Counts matches of the part's name among the eight LED names.
            const bool led = std::count(std::begin(kLeds), std::end(kLeds), c->objectName()) > 0;
            if (led && !placesButtons)
                QVERIFY2(!area.intersects(c->geometry()), qPrintable(c->objectName()));
            else
                QVERIFY2(area.contains(c->geometry()), qPrintable(c->objectName()));
        }
    }

    // Several layouts go onto one tree in turn, so each check also shows that a later layout
    // replaces the earlier bounds. btMixer, sVolume and rVolume are in gpVolume's coordinates,
    // e.g. btMixer at x 130 inside a group 158 wide.
    void literalPlaces()
    {
        PanelTree t;
        ApplyLayoutGeometry(t.root.get(), 7, wideScreen());
        QCOMPARE(t.geo("OnOff"), QRect(577, 100, 38, 20));
        QCOMPARE(t.geo("btClr"), QRect(501, 79, 38, 20));
        QCOMPARE(t.geo("gpVolume"), QRect(301, 73, 158, 47));
        QCOMPARE(t.geo("btMixer"), QRect(130, 17, 21, 21));
        QCOMPARE(t.geo("sVolume"), QRect(13, 11, 115, 20));

        ApplyLayoutGeometry(t.root.get(), 5, wideScreen(true));
        QCOMPARE(t.geo("btMute"), QRect(1, 172, 38, 21));
        QCOMPARE(t.geo("gpRecorder"), QRect(97, 121, 62, 47));
        QCOMPARE(t.geo("Meter"), QRect(162, 126, 138, 42));

        ApplyLayoutGeometry(t.root.get(), 4, wideScreen());
        QCOMPARE(t.geo("btStr"), QRect(229, 124, 38, 23));
        QCOMPARE(t.geo("gpVolume"), QRect(0, 73, 96, 47));
        QCOMPARE(t.geo("rVolume"), QRect(13, 24, 55, 20));
    }

    void layoutsWithoutButtonsLeaveThemWhereTheyWere()
    {
        PanelTree t;
        // Nothing applied yet: the designed places (layout 0's) stay.
        ApplyLayoutGeometry(t.root.get(), 2, wideScreen());
        QCOMPARE(t.geo("btMute"), QRect(618, 4, 38, 23));
        QCOMPARE(t.geo("OnOff"), QRect(656, 73, 38, 23));

        // Layout 4 does place them. Its bounds must then survive each of the four non-placing
        // layouts applied after it.
        ApplyLayoutGeometry(t.root.get(), 4, wideScreen());
        const QRect mute4 = t.geo("btMute");
        const QRect clr4 = t.geo("btClr");
        for (int n : {1, 3, 6, 2}) {
            ApplyLayoutGeometry(t.root.get(), n, wideScreen());
            QCOMPARE(t.geo("btMute"), mute4);
            QCOMPARE(t.geo("btClr"), clr4);
        }
        // In layout 6 the buttons are shown and enabled but outside the area.
        QCOMPARE(ApplyLayoutGeometry(t.root.get(), 6, wideScreen()), QSize(301, 121));
        QVERIFY(t.w("btMute")->isVisible());
        QVERIFY(t.geo("btMute").top() >= 121);
        // Layout 3 keeps the volume group's last bounds though it hides it.
        ApplyLayoutGeometry(t.root.get(), 3, wideScreen());
        // These are the bounds literalPlaces reads after layout 4.
        QCOMPARE(t.geo("gpVolume"), QRect(0, 73, 96, 47));
    }

    void buttonsAreEnabledAgainByALayout()
    {
        PanelTree t;
        // Three buttons are disabled again before each of these layouts. This shows that each
        // layout that shows the buttons enables them, rather than leaving their state as it found
        // it.
        for (int n : {0, 4, 5, 6, 7}) {
            t.w("btAlarm")->setEnabled(false);
            t.w("btSleep")->setEnabled(false);
            t.w("btMute")->setEnabled(false);
            ApplyLayoutGeometry(t.root.get(), n, wideScreen());
            QVERIFY(t.w("btAlarm")->isEnabled());
            QVERIFY(t.w("btSleep")->isEnabled());
            QVERIFY(t.w("btMute")->isEnabled());
        }
    }

    void narrowScreenFallback_data()
    {
        QTest::addColumn<bool>("menuHidden");
        QTest::newRow("menu shown") << false;
        QTest::newRow("menu hidden") << true;
    }

    void narrowScreenFallback()
    {
        QFETCH(bool, menuHidden);
        PanelTree t;
        tLayoutEnvironment env = wideScreen(menuHidden);
        // At 640x480, layout 0 falls back to a compact arrangement. Both rows, menu shown and
        // hidden, expect the same 315x269 client size.
        env.ScreenSize = QSize(640, 480);
        QCOMPARE(ApplyLayoutGeometry(t.root.get(), 0, env), QSize(315, 269));
        QCOMPARE(t.geo("gpTuner").topLeft(), QPoint(0, 73));
        QCOMPARE(t.geo("gpPresets"), QRect(0, 195, 314, 47));
        QCOMPARE(t.geo("gpVolume"), QRect(0, 148, 110, 47));
        QCOMPARE(t.geo("gpRecorder").topLeft(), QPoint(111, 148));
        QCOMPARE(t.geo("Meter").topLeft(), QPoint(176, 153));
        // The eight LED buttons form one row at top 245. Each left is 39 past the previous, a
        // 38-wide button plus one pixel: 2 + 7*39 = 275.
        const int lefts[] = {2, 41, 80, 119, 158, 197, 236, 275};
        for (int i = 0; i < 8; ++i)
            QCOMPARE(t.geo(kLeds[i]), QRect(lefts[i], 245, 38, 23));
        for (const char *g : {"gpTuner", "gpPresets", "gpVolume", "gpRecorder", "Meter", "OnOff"})
            QVERIFY2(t.w(g)->isVisible(), g);
    }

    void primaryScreenIsAskedWhenNoneIsGiven()
    {
        // The environment below has no ScreenSize, so ApplyLayoutGeometry is expected to use this
        // primary screen. Layout0NeedsFallback decides which of the two layout-0 results that
        // screen gives.
        const QSize screen = PrimaryScreenSize();
        QVERIFY(screen.isValid());
        PanelTree t;
        tLayoutEnvironment env;
        env.Ed = Edition::Full;
        const QSize expected = Layout0NeedsFallback(screen.width(), QMargins()) ? QSize(315, 269) : QSize(695, 121);
        QCOMPARE(ApplyLayoutGeometry(t.root.get(), 0, env), expected);
    }

    void sizeableTemplatesUseTheFrame()
    {
        PanelTree t;
        tLayoutEnvironment env = wideScreen(true);
        env.Frame = QMargins(1, 30, 1, 1);
        // The outer window size stays 309x147 for layout 6, and the client is that size less the
        // frame. With frame (4,22,4,4), 309-8 = 301 and 147-26 = 121. Here, with (1,30,1,1), 309-2
        // = 307 and 147-31 = 116. Layout 7 likewise keeps 624x148 outside: 624-2 = 622 and 148-31
        // = 117.
        QCOMPARE(ApplyLayoutGeometry(t.root.get(), 6, env), QSize(307, 116));
        QCOMPARE(ApplyLayoutGeometry(t.root.get(), 7, env), QSize(622, 117));
        // With an empty frame, kNominalFrame is subtracted instead.
        env.Frame = QMargins();
        QCOMPARE(ApplyLayoutGeometry(t.root.get(), 6, env),
                 QSize(309 - kNominalFrame.left() - kNominalFrame.right(),
                       147 - kNominalFrame.top() - kNominalFrame.bottom()));
    }

    void invalidLayoutsChangeNothing_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("edition");
        QTest::newRow("8") << 8 << int(Edition::Full);
        QTest::newRow("-1") << -1 << int(Edition::Full);
        QTest::newRow("small 6") << 6 << int(Edition::Small);
        QTest::newRow("small 7") << 7 << int(Edition::Small);
    }

    void invalidLayoutsChangeNothing()
    {
        QFETCH(int, layout);
        QFETCH(int, edition);
        PanelTree t;
        // Layout 4 is applied first, so the tree is away from its built state. The rejected call
        // must then return an invalid size and leave every part exactly as snapshot recorded it.
        ApplyLayoutGeometry(t.root.get(), 4, wideScreen());
        const QStringList before = t.snapshot();
        const QSize size = ApplyLayoutGeometry(t.root.get(), layout, wideScreen(false, Edition(edition)));
        QVERIFY(!size.isValid());
        QCOMPARE(t.snapshot(), before);
        // A null root is rejected the same way.
        QVERIFY(!ApplyLayoutGeometry(nullptr, 0, wideScreen()).isValid());
    }

    void middleEditionLeavesTheMeterAlone()
    {
        PanelTree t;
        // Odd bounds and a hidden state make any move or show by the Middle edition visible.
        t.w("Meter")->setGeometry(5, 5, 10, 10);
        t.w("Meter")->hide();
        for (int n = 0; n < kLayoutCount; ++n) {
            ApplyLayoutGeometry(t.root.get(), n, wideScreen(false, Edition::Middle));
            QVERIFY(t.w("Meter")->isHidden());
            QCOMPARE(t.geo("Meter"), QRect(5, 5, 10, 10));
        }
        // The recorder is still placed and shown in this edition, unlike the meter.
        ApplyLayoutGeometry(t.root.get(), 4, wideScreen(false, Edition::Middle));
        QVERIFY(t.w("gpRecorder")->isVisible());
        QCOMPARE(t.geo("gpRecorder").topLeft(), QPoint(97, 73));
    }

    void smallEditionLeavesTheRecorderAlone()
    {
        PanelTree t;
        // The recorder and meter are hidden before the loop, and the Small edition must leave
        // both, and rVolume, untouched in every one of its layouts.
        t.w("gpRecorder")->hide();
        const QRect recorder = t.geo("gpRecorder");
        const QRect rVolume = t.geo("rVolume");
        t.w("Meter")->hide();
        for (int n = 0; n < kSmallLayoutCount; ++n) {
            ApplyLayoutGeometry(t.root.get(), n, wideScreen(false, Edition::Small));
            QVERIFY(t.w("gpRecorder")->isHidden());
            QVERIFY(t.w("Meter")->isHidden());
            QCOMPARE(t.geo("gpRecorder"), recorder);
            QCOMPARE(t.geo("rVolume"), rVolume);
        }
        // This is sVolume as left by the last Small layout the loop applied.
        QCOMPARE(t.geo("sVolume"), QRect(13, 11, 55, 20));
    }

    // ---- results applied by name ---------------------------------------------

    void capabilityChangesReachWidgetsAndMenuItems()
    {
        PanelTree t;
        ApplyLayoutGeometry(t.root.get(), 0, wideScreen());
        // Both menus are parented to the root, so ApplyControlChanges, given only the root,
        // reaches their actions by object name.
        QMenu mainMenu(t.root.get());
        QMenu trayMenu(t.root.get());
        for (const char *name : {"msVolumeUp", "msVolumeSet", "msMute", "msRecording"})
            mainMenu.addAction(name)->setObjectName(name);
        for (const char *name : {"tsmVolumeUp", "tsmVolumeSet", "tsmMute", "tsmRecording"})
            trayMenu.addAction(name)->setObjectName(name);

        // A copy of a catalogue card with volume and mute turned off. The checks below expect the
        // volume group disabled, its slider and mixer hidden, both disabled notices shown, the
        // meter hidden, and recording disabled in the widgets and in both menus.
        tDevCap silent = DevCapsCatalogue()[mGemtekRC];
        silent.HasVolume = false;
        silent.HasMute = false;
        ApplyControlChanges(t.root.get(), CardCapabilityChanges(silent, false, -1, Edition::Full));
        QVERIFY(!t.w("gpVolume")->isEnabled());
        QVERIFY(t.w("sVolume")->isHidden());
        QVERIFY(t.w("btMixer")->isHidden());
        QVERIFY(t.w("VcDisabled")->isVisible());
        QVERIFY(t.w("RcDisabled")->isVisible());
        QVERIFY(t.w("Meter")->isHidden());
        QVERIFY(!t.w("btRecord")->isEnabled());
        QVERIFY(!mainMenu.findChild<QAction *>("msRecording")->isEnabled());
        QVERIFY(!trayMenu.findChild<QAction *>("tsmVolumeSet")->isEnabled());
        QVERIFY(mainMenu.findChild<QAction *>("msVolumeUp")->isEnabled());  // not decided here
        QVERIFY(t.w("btMute")->isEnabled());

        // A RadioTrack with a sound card on a mixer line: all on again; the
        // meter keeps the visibility its layout gives it.
        ApplyLayoutGeometry(t.root.get(), 0, wideScreen());
        ApplyControlChanges(t.root.get(), CardCapabilityChanges(DevCapsCatalogue()[mRadioTrack], true, 0));
        QVERIFY(t.w("gpVolume")->isEnabled());
        QVERIFY(t.w("sVolume")->isVisible());
        QVERIFY(t.w("btMixer")->isEnabled());
        QVERIFY(t.w("VcDisabled")->isHidden());
        QVERIFY(t.w("Meter")->isVisible());
        QVERIFY(trayMenu.findChild<QAction *>("tsmRecording")->isEnabled());
        QVERIFY(mainMenu.findChild<QAction *>("msMute")->isEnabled());

        // A null root is accepted without touching anything.
        ApplyControlChanges(nullptr, CardCapabilityChanges(silent, false, -1));  // no crash
    }

    void ledColoursByName()
    {
        QWidget root;
        auto *a = new TLedSpeedButton(&root);
        a->setObjectName("btRadio01");
        auto *off = new TLedSpeedButton(&root);
        off->setObjectName("OnOff");
        tPresetsP table;
        // Preset 1 holds an FM station, so btRadio01 is expected lit in the FM favourite colour,
        // while OnOff shows the unlit generic colour.
        StorePreset(table[1], "One", 99.0, bFM, false);
        tPanelColourSettings s;
        const tButtonColours b = ButtonColours(s, tPanelStates{}, table, 1, 1);
        ApplyLedColours(&root, NamedButtonColours(b));
        QCOMPARE(a->LedColor(), LedLitColor(s.ColorFavAssButtonFM));
        QCOMPARE(off->LedColor(), LedUnlitColor(s.ColorGenericButton));
    }

    void drawFlagReplacesThePicture()
    {
        QLabel image;
        // A known flag name replaces the label's pixmap with that flag, recoloured, and the two
        // flags differ in size: 26x11 for PROG and 11x11 for RADIO.
        QVERIFY(DrawFlag("PROG", &image, ColorFromIndex(ciWhite), ColorFromIndex(ciRed)));
        QImage shown = image.pixmap().toImage();
        QCOMPARE(shown.size(), QSize(26, 11));
        QCOMPARE(QColor(shown.pixel(0, 0)), ColorFromIndex(ciWhite));

        QVERIFY(DrawFlag("RADIO", &image, ColorFromIndex(ciNavy), ColorFromIndex(ciYellow)));
        shown = image.pixmap().toImage();
        QCOMPARE(shown.size(), QSize(11, 11));
        QCOMPARE(shown, RecolourFlag(FlagPicture("RADIO"), ColorFromIndex(ciNavy), ColorFromIndex(ciYellow))
                            .convertToFormat(shown.format()));

        // An unknown name or a null label returns false, and the failed call leaves the previous
        // 11x11 picture in place.
        QVERIFY(!DrawFlag("NOSUCH", &image, Qt::black, Qt::white));
        QCOMPARE(image.pixmap().size(), QSize(11, 11));
        QVERIFY(!DrawFlag("RADIO", nullptr, Qt::black, Qt::white));
    }
};

QTEST_MAIN(TestLayoutApply)
#include "tst_LayoutApply.moc"
