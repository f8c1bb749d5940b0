// The main window's panel colours, flag pictures and the controls enabled by
// the card's capabilities, on the emulated bus.
#include <QApplication>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QSignalSpy>

#include "MainWindowTestKit.h"
#include "model/ColorNames.h"
#include "main/PanelColours.h"
#include "platform/Edition.h"

namespace {

// The colour of the symbol pixels and the number of them in a flag label,
// judged against the ground colour.
struct FlagLook {
    // Pixels equal to the symbol colour. A pixel equal to both colours counts here, because the
    // symbol is tested first.
    int symbolPixels = 0;
    // Pixels equal to the ground colour.
    int groundPixels = 0;
    // Pixels matching neither colour. The tests expect zero, so blended or leftover colours show
    // up in this count.
    int otherPixels = 0;
};

// Converts the label's pixmap to RGB32 and sorts every pixel into one of the three counts. For an
// 11 by 11 flag the counts add up to 121.
FlagLook lookOf(const QLabel *l, const QColor &ground, const QColor &symbol)
{
    FlagLook f;
    const QImage img = l->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            // OR-ing in 0xff000000 forces the alpha byte to opaque, so only the colour is
            // compared. For example 0x00ff0000 and 0xffff0000 both become 0xffff0000.
            const QRgb p = img.pixel(x, y) | 0xff000000;
            if (p == (symbol.rgb() | 0xff000000))
                ++f.symbolPixels;
            else if (p == (ground.rgb() | 0xff000000))
                ++f.groundPixels;
            else
                ++f.otherPixels;
        }
    return f;
}

// Counts the pixels of the uncoloured flag picture that equal kFlagSymbol. This gives the number
// of symbol pixels a coloured flag of that name should show.
int whitePixels(const QString &flag)
{
    const QImage img = FlagPicture(flag);
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += (img.pixel(x, y) | 0xff000000) == kFlagSymbol;
    return n;
}

QColor led(TLedSpeedButton *b) { return b->LedColor(); }

// Where the shapes of a digit cell clash: a shape's inside (white in its
// picture) under any pixel of another shape, or beyond the picture the cell
// draws, which leaves out the last two pixel rows and columns. Empty when
// every shape stands clear.
QString clashesOf(const TDisplay &d)
{
    // Cells draw all but the last two rows and columns. For a 34 by 47 cell that is x 0 to 31 and
    // y 0 to 44.
    const QRect drawn(0, 0, d.width() - 2, d.height() - 2);
    std::vector<QImage> pictures;
    for (int i = 0; i < d.ShapeCount(); ++i)
        pictures.push_back(d.ShapePicture(i));
    for (int a = 0; a < d.ShapeCount(); ++a)
        for (int y = 0; y < d.height(); ++y)
            for (int x = 0; x < d.width(); ++x) {
                // Only white pixels are a shape's inside; every other pixel of shape a is skipped.
                if (pictures[a].pixel(x, y) != qRgb(255, 255, 255))
                    continue;
                if (!drawn.contains(x, y))
                    return QStringLiteral("shape %1 cut off at %2,%3").arg(a).arg(x).arg(y);
                // Any non-black pixel of another shape at the same spot counts as an overlap. The
                // scan stops at the first clash it finds.
                for (int b = 0; b < d.ShapeCount(); ++b)
                    if (b != a && pictures[b].pixel(x, y) != qRgb(0, 0, 0))
                        return QStringLiteral("shapes %1 and %2 overlap at %3,%4").arg(a).arg(b).arg(x).arg(y);
            }
    return QString();
}

// Aborts with qFatal on an unknown action name, so a misspelt name fails loudly instead of reading
// as disabled.
bool actionEnabled(const MainRig &rig, const char *name)
{
    QAction *a = rig.action(QLatin1String(name));
    if (!a)
        qFatal("no action %s", name);
    return a->isEnabled();
}

}  // namespace

// init and cleanup both reset the edition to Full, so a test that switches to the small or middle
// edition does not carry it into the next one.
class TestMainPanel : public QObject {
    Q_OBJECT
private slots:
    void init() { setEdition(Edition::Full); }
    void cleanup() { setEdition(Edition::Full); }

    void digitCellsDrawEveryStyleWhole_data();
    void digitCellsDrawEveryStyleWhole();
    void functionLedsFollowTheirStates_data();
    void functionLedsFollowTheirStates();
    void presetButtonsOfTheShownRow();
    void flagsTakeThePanelAndFlagColours();
    void flagsRedrawnOnColourChangeButNotScanArrows();
    void displayColoursAndDigitStyle();
    void displayColoursTakeMuteFromTheCard();
    void capabilitiesOfEveryModel_data();
    void capabilitiesOfEveryModel();
    void noVolumeNoMuteNoSoundCard();
    void serialRadioWithMuteButNoVolume();
    void capabilitiesInTheSmallEdition();
    void centralWidgetIsNotTheDisplayPanel();
    void rightClickOnTheCoverReachesTheDisplay();
};

// Row i pairs a button name with index i into the setState table in the test. Both arrays must
// therefore keep this order.
void TestMainPanel::functionLedsFollowTheirStates_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("state");  // which field is set
    const char *names[] = {"btClr", "btMem", "btStr", "btMute", "btSleep", "btProg", "btAlarm"};
    for (int i = 0; i < 7; ++i)
        QTest::newRow(names[i]) << QString::fromLatin1(names[i]) << i;
}

// Sets exactly one of the seven states, applies the button colours, then checks that only the
// matching LED shows colour 3's lit shade and all the others its unlit shade.
void TestMainPanel::functionLedsFollowTheirStates()
{
    QFETCH(QString, button);
    QFETCH(int, state);
    MainRig rig;
    rig.open();
    tdMain &w = *rig.w;
    w.Settings.ColorGenericButton = 3;
    // The store and clear modes are armed through their handlers.
    const std::function<void()> setState[] = {
        [&w] { w.btClrClick(); },        [&w] { w.Stations_Memory(); }, [&w] { w.StereoOn = true; },
        [&w] { w.MuteOn = true; },       [&w] { w.SleepOn = true; },    [&w] { w.ProgrammingOn = true; },
        [&w] { w.AlarmOn = true; }};
    // Only the chosen state is set, so any second lit LED means a wrong mapping from state to
    // button.
    setState[state]();
    w.ApplyButtonColours();
    const char *all[] = {"btClr", "btMem", "btStr", "btMute", "btSleep", "btProg", "btAlarm"};
    for (const char *name : all) {
        auto *b = rig.find<TLedSpeedButton>(QLatin1String(name));
        QVERIFY2(b, name);
        const QColor expected = QLatin1String(name) == button ? LedLitColor(3) : LedUnlitColor(3);
        QCOMPARE(led(b), expected);
    }
    // OFF never lights.
    QCOMPARE(led(rig.find<TLedSpeedButton>(QStringLiteral("OnOff"))), LedUnlitColor(3));
    QVERIFY(LedLitColor(3) != LedUnlitColor(3));
}

void TestMainPanel::presetButtonsOfTheShownRow()
{
    MainRig rig;
    rig.open();
    tdMain &w = *rig.w;
    // Three different colour indices let each check show which rule chose the colour: FM stored,
    // AM stored or unassigned.
    w.Settings.ColorFavAssButtonFM = 2;
    w.Settings.ColorFavAssButtonAM = 7;
    w.Settings.ColorFavNotAssButton = 4;
    rig.storeFM(21, 98.25);
    rig.storeAM(25, 0.531);
    // Per the checks below, row 3 shows presets 21 to 26 on buttons 1 to 6.
    w.PresetRow = 3;
    w.Settings.CurrentPreset = 25;
    w.ApplyButtonColours();
    QCOMPARE(led(rig.button(1)), LedUnlitColor(2));  // preset 21, FM, stored
    QCOMPARE(led(rig.button(5)), LedLitColor(7));    // preset 25, AM, current
    QCOMPARE(led(rig.button(6)), LedUnlitColor(4));  // empty
    // An empty current preset shows the lit FM colour, never the lit
    // not-assigned one.
    w.Settings.CurrentPreset = 26;
    w.ApplyButtonColours();
    QCOMPARE(led(rig.button(6)), LedLitColor(2));
    QCOMPARE(led(rig.button(5)), LedUnlitColor(7));
}

void TestMainPanel::flagsTakeThePanelAndFlagColours()
{
    MainRig rig(mGemtekRC);  // no volume steps: muted only when muted
    rig.open();
    tdMain &w = *rig.w;
    // Unmuted, so the music flag should be drawn lit.
    rig.card->Unmute();  // playing
    w.Settings.ColorPanel = ciWhite;
    w.Settings.ColorFlag = 2;  // red
    w.AlarmOn = true;
    w.ApplyDisplayColours();
    const QColor white = ColorFromIndex(ciWhite);
    // A lit flag: red symbol on a white ground, no former ground pixel
    // taken for the symbol.
    auto flag = [&w](const char *name) { return part<QLabel>(w, name); };
    const FlagLook alarm = lookOf(flag("icAlarmOn"), white, LedLitColor(2));
    QCOMPARE(alarm.otherPixels, 0);
    QCOMPARE(alarm.symbolPixels, whitePixels(QStringLiteral("ALARM")));
    // The flag pixmap is 11 by 11. With otherPixels at zero, symbol and ground together must cover
    // all 121 pixels.
    QCOMPARE(alarm.symbolPixels + alarm.groundPixels, 11 * 11);
    // Off flags use the unlit colour; the music flag is lit while not muted.
    QCOMPARE(lookOf(flag("icSleepOn"), white, LedUnlitColor(2)).symbolPixels, whitePixels(QStringLiteral("SLEEP")));
    QCOMPARE(lookOf(flag("icProgOn"), white, LedUnlitColor(2)).symbolPixels, whitePixels(QStringLiteral("PROG")));
    // PROG is the wide flag at 26 by 11, unlike the 11 by 11 alarm flag.
    QCOMPARE(flag("icProgOn")->pixmap().size(), QSize(26, 11));
    QCOMPARE(lookOf(flag("icMusicOn"), white, LedLitColor(2)).symbolPixels, whitePixels(QStringLiteral("RADIO")));
}

void TestMainPanel::flagsRedrawnOnColourChangeButNotScanArrows()
{
    MainRig rig(mGemtekRC);
    rig.open();
    tdMain &w = *rig.w;
    rig.card->Unmute();
    w.Settings.ColorPanel = ciBlack;
    w.Settings.ColorFlag = 0;
    w.ApplyDisplayColours();
    // A scan drew its arrow in the text colour.
    QLabel *scan = part<QLabel>(w, "icScan");
    // Draws the scan arrow by hand in the scan colour derived from the text colour, then keeps a
    // snapshot to compare after the flag colour changes.
    DrawFlag(QStringLiteral("SCANR"), scan, ColorFromIndex(ciBlack), ScanArrowColour(w.Settings.ColorText));
    const QImage arrow = scan->pixmap().toImage();

    // Flag colour moves from index 0 to 5, so every redrawn flag must switch to colour 5's shades.
    w.Settings.ColorFlag = 5;
    w.ApplyDisplayColours();
    for (const char *name : {"icMusicOn", "icAlarmOn", "icSleepOn", "icProgOn"}) {
        QLabel *flag = part<QLabel>(w, name);
        // The card is unmuted, so only the music flag is expected in the lit shade.
        const bool music = flag->objectName() == QLatin1String("icMusicOn");
        const FlagLook f = lookOf(flag, ColorFromIndex(ciBlack), music ? LedLitColor(5) : LedUnlitColor(5));
        QVERIFY2(f.symbolPixels > 0 && f.otherPixels == 0, name);
    }
    // An unchanged scan picture shows that applying display colours redrew only the four flags and
    // left the scan arrow alone.
    QCOMPARE(scan->pixmap().toImage(), arrow);
}

void TestMainPanel::displayColoursAndDigitStyle()
{
    MainRig rig;
    rig.open();
    tdMain &w = *rig.w;
    TDisplay *Dig1 = part<TDisplay>(w, "Dig1");
    w.Settings.Foreground = ciYellow;
    w.Settings.Background = ciNavy;
    w.Settings.ColorPanel = ciTeal;
    w.Settings.ColorText = 3;
    w.Settings.Style = dsnBulb;
    w.ApplyDisplayColours();
    for (int i = 1; i <= 6; ++i) {
        TDisplay *d = digitCell(w, i);
        QCOMPARE(d->OnColor(), ColorFromIndex(ciYellow));
        QCOMPARE(d->OffColor(), ColorFromIndex(ciNavy));
        QCOMPARE(d->BackColor(), ColorFromIndex(ciTeal));
        // Both segment pens take the panel colour rather than the on or off colour.
        QCOMPARE(d->PenOnColor(), ColorFromIndex(ciTeal));
        QCOMPARE(d->PenOffColor(), ColorFromIndex(ciTeal));
        QCOMPARE(d->DigitStyle(), ds5x7Bulb);
        // The style's width of 7 less the pixel five bulbs lack in the cell.
        QCOMPARE(d->SegWidth(), 6);
    }
    // The decimal point uses the foreground colour.
    QCOMPARE(part<QLabel>(w, "Point")->palette().color(QPalette::Window), ColorFromIndex(ciYellow));
    QCOMPARE(part<QWidget>(w, "Panel")->palette().color(QPalette::Window), ColorFromIndex(ciTeal));
    // The text labels take the lit shade of ColorText index 3.
    for (const char *name : {"DDEActivity", "StationNum", "Station", "HHMMSS", "AM_FM", "HZ"})
        QCOMPARE(rig.find<QLabel>(QLatin1String(name))->palette().color(QPalette::WindowText), LedLitColor(3));

    // A style number from a hand-edited file leaves the digits alone.
    w.Settings.Style = 4;
    w.Settings.Foreground = ciRed;
    w.ApplyDisplayColours();
    // Style 4 leaves the bulb style from the first pass in place, while the new foreground colour
    // is still applied.
    QCOMPARE(Dig1->DigitStyle(), ds5x7Bulb);
    QCOMPARE(Dig1->SegWidth(), 6);
    QCOMPARE(Dig1->OnColor(), ColorFromIndex(ciRed));
}

void TestMainPanel::displayColoursTakeMuteFromTheCard()
{
    MainRig rig;
    rig.open();
    tdMain &w = *rig.w;
    QLabel *Tuned = part<QLabel>(w, "Tuned");
    // Tuning first gives the Tuned label a real reading to refresh.
    rig.card->Tune(false, bFM, 100.0);
    Tuned->setText(QStringLiteral("x"));
    rig.card->Mute();
    // The window's flag disagrees with the muted card, so the check below shows that
    // ApplyDisplayColours reads mute from the card.
    w.MuteOn = false;
    w.ApplyDisplayColours();
    QVERIFY(w.MuteOn);
    QCOMPARE(rig.item("Mute"), QStringLiteral("ON"));
    QCOMPARE(part<TLedSpeedButton>(w, "btMute")->toolTip(), QStringLiteral("Mute ON"));
    // The tuned label got a fresh reading.
    QVERIFY(Tuned->text() != QStringLiteral("x"));
}

// One row per catalogue model, named after the model.
void TestMainPanel::capabilitiesOfEveryModel_data()
{
    QTest::addColumn<int>("model");
    for (int m = 0; m < kModelCount; ++m)
        QTest::newRow(qPrintable(DevCapsCatalogue()[m].Name)) << m;
}

// The rig runs a RadioTrack, but CardModel is overridden so that each catalogue entry's
// capabilities drive the controls. A volume line of -1 means no mixer line, so volume comes from
// the model.
void TestMainPanel::capabilitiesOfEveryModel()
{
    QFETCH(int, model);
    const tDevCap &cap = DevCapsCatalogue()[model];
    MainRig rig(mRadioTrack);
    rig.open();
    tdMain &w = *rig.w;
    QSlider *sVolume = part<QSlider>(w, "sVolume");
    w.Settings.CardModel = static_cast<tModel>(model);
    rig.card->SetVolumeLine(-1);
    // Read once, because whether a wave device exists does not depend on the model chosen.
    const bool soundCard = rig.card->HasWaveDevice();
    w.ApplyCardCapabilities();
    // The signal threshold actions are set by this separate call, not by ApplyCardCapabilities.
    w.ApplySignalCapability();

    // Every catalogue model can mute, so the volume controls are on.
    QVERIFY(part<QGroupBox>(w, "gpVolume")->isEnabled());
    QVERIFY(!sVolume->isHidden());
    QVERIFY(part<QLabel>(w, "VcDisabled")->isHidden());
    QCOMPARE(part<TLedSpeedButton>(w, "btMute")->isEnabled(), cap.HasMute);
    QCOMPARE(actionEnabled(rig, "msMute"), cap.HasMute);
    QCOMPARE(actionEnabled(rig, "tsmMute"), cap.HasMute);
    QCOMPARE(part<QToolButton>(w, "btMixer")->isEnabled(), soundCard);
    QCOMPARE(actionEnabled(rig, "msMixer"), soundCard);
    // The card's own volume: the volume items follow the model.
    QCOMPARE(sVolume->isEnabled(), cap.HasVolume);
    for (const char *name : {"msVolumeUp", "tsmVolumeDown", "msVolumeReset", "tsmVolumeSet"})
        QCOMPARE(actionEnabled(rig, name), cap.HasVolume);
    QCOMPARE(part<QToolButton>(w, "btRecord")->isEnabled(), soundCard);
    QCOMPARE(actionEnabled(rig, "msRecording"), soundCard);
    // The signal threshold.
    QCOMPARE(actionEnabled(rig, "msSignalStrenght"), cap.HasSignalThreshold);
    QCOMPARE(actionEnabled(rig, "tsmSignalStrenght"), cap.HasSignalThreshold);

    // A mixer line: the volume controls follow the sound card instead.
    rig.card->SetVolumeLine(0);
    w.ApplyCardCapabilities();
    QCOMPARE(sVolume->isEnabled(), soundCard);
    QCOMPARE(actionEnabled(rig, "msVolumeUp"), soundCard);
}

void TestMainPanel::noVolumeNoMuteNoSoundCard()
{
    MainRig rig;
    rig.open();
    tdMain &w = *rig.w;
    QWidget *Meter = part<QWidget>(w, "Meter");
    QVERIFY(!rig.card->HasWaveDevice());
    // A RadioTrack entry with volume and mute cleared, installed as an override in place of the
    // card's own capabilities.
    tDevCap cap = DevCapsCatalogue()[mRadioTrack];
    cap.HasVolume = false;
    cap.HasMute = false;
    w.SetCapabilityOverride(cap);
    w.Settings.DisplayType = 0;
    w.ApplyLayout();
    w.show();
    QVERIFY(!Meter->isHidden());
    w.ApplyCardCapabilities();
    QVERIFY(!part<QGroupBox>(w, "gpVolume")->isEnabled());
    QVERIFY(part<QSlider>(w, "sVolume")->isHidden());
    QVERIFY(part<QToolButton>(w, "btMixer")->isHidden());
    QVERIFY(!part<QLabel>(w, "VcDisabled")->isHidden());
    QVERIFY(!part<QLabel>(w, "RcDisabled")->isHidden());
    QVERIFY(Meter->isHidden());
    QVERIFY(!part<QToolButton>(w, "btRecord")->isEnabled());
    QVERIFY(!part<QToolButton>(w, "btArchive")->isEnabled());
    QVERIFY(!actionEnabled(rig, "msRecording"));
    QVERIFY(!actionEnabled(rig, "tsmSaveWave"));
    QVERIFY(!actionEnabled(rig, "msRPHandler"));
    QVERIFY(!actionEnabled(rig, "msVolumeSet"));

    // With volume back, the meter keeps the visibility its layout gives.
    w.SetCapabilityOverride(std::nullopt);
    w.ApplyCardCapabilities();
    QVERIFY(Meter->isHidden());
    w.ApplyLayout();
    QVERIFY(!Meter->isHidden());
}

void TestMainPanel::serialRadioWithMuteButNoVolume()
{
    MainRig rig;
    rig.open();
    tdMain &w = *rig.w;
    tDevCap cap = DevCapsCatalogue()[mWizard];
    // The mWizard entry is taken because it has mute but no volume, which this line checks first.
    QVERIFY(cap.HasMute && !cap.HasVolume);
    w.SetCapabilityOverride(cap);
    rig.card->SetVolumeLine(-1);
    w.ApplyCardCapabilities();
    QVERIFY(!part<QSlider>(w, "sVolume")->isEnabled());
    for (const char *name : {"msVolumeUp", "msVolumeDown", "msVolumeSet", "msVolumeReset"})
        QVERIFY2(!actionEnabled(rig, name), name);
    QVERIFY(part<TLedSpeedButton>(w, "btMute")->isEnabled());
    QVERIFY(actionEnabled(rig, "msMute"));
}

// The small edition builds no recorder group, meter, rVolume slider or mmWave menu.
// ApplyCardCapabilities must skip these absent parts and still enable the volume group.
void TestMainPanel::capabilitiesInTheSmallEdition()
{
    setEdition(Edition::Small);
    MainRig rig;
    rig.open();
    tdMain &w = *rig.w;
    QVERIFY(!part<QGroupBox>(w, "gpRecorder") && !part<QWidget>(w, "Meter") && !part<QSlider>(w, "rVolume"));
    QVERIFY(!rig.find<QMenu>(QStringLiteral("mmWave")));
    w.Settings.CardModel = mRadioTrack;
    w.ApplyCardCapabilities();  // nothing to apply to the missing parts
    QVERIFY(part<QGroupBox>(w, "gpVolume")->isEnabled());
}

void TestMainPanel::centralWidgetIsNotTheDisplayPanel()
{
    MainRig rig;
    rig.open();
    QWidget *panel = part<QWidget>(*rig.w, "Panel");
    QVERIFY(panel);
    QVERIFY(rig.w->centralWidget() != panel);
    // The panel sits 4 pixels down inside the central widget, at 300 by 69.
    QCOMPARE(panel->geometry(), QRect(0, 4, 300, 69));
    QCOMPARE(panel->parentWidget(), rig.w->centralWidget());
}

void TestMainPanel::rightClickOnTheCoverReachesTheDisplay()
{
    MainRig rig;
    rig.open();
    tdMain &w = *rig.w;
    w.show();
    QSignalSpy spy(part<QWidget>(w, "Panel"), &QWidget::customContextMenuRequested);
    QLabel *cover = part<QLabel>(w, "Cover");
    // The right click is sent to the cover label, which lies over the display panel.
    QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(40, 20), cover->mapToGlobal(QPoint(40, 20)));
    QApplication::sendEvent(cover, &e);
    QCOMPARE(spy.count(), 1);
    // Point 40,20 in the cover arrives as 41,21 in the panel, so the cover sits one pixel right
    // and down inside the panel.
    QCOMPARE(spy.at(0).at(0).toPoint(), QPoint(41, 21));  // in the panel's coordinates
    // Closes the Presets menu that the context-menu request shows.
    rig.find<QMenu>(QStringLiteral("Presets"))->close();
}

// One row per digit style the settings can hold, named by DigitStyleName.
void TestMainPanel::digitCellsDrawEveryStyleWhole_data()
{
    QTest::addColumn<int>("style");
    for (int style = 0; style < kDigitStyleCount; ++style)
        QTest::addRow("%s", qPrintable(DigitStyleName(style))) << style;
}

void TestMainPanel::digitCellsDrawEveryStyleWhole()
{
    // The panel's cells in each style of the settings: no segment or dot of
    // a character overlaps another or is cut off by the cell's edge.
    QFETCH(int, style);
    MainRig rig;
    rig.open();
    tdMain &w = *rig.w;
    w.Settings.Style = static_cast<std::uint8_t>(style);
    w.ApplyDisplayColours();
    for (int i = 1; i <= 6; ++i) {
        const TDisplay *d = digitCell(w, i);
        // Every cell is 34 by 47, so clashesOf checks shapes against a drawn area of 32 by 45.
        QCOMPARE(d->size(), QSize(34, 47));
        // The cell's style is the settings number mapped through DigitStyleToDisplayStyle.
        QCOMPARE(d->DigitStyle(), DigitStyleToDisplayStyle(static_cast<std::uint8_t>(style)));
        QVERIFY(d->ShapeCount() > 0);
        const QString clash = clashesOf(*d);
        QVERIFY2(clash.isEmpty(), qPrintable(clash));
    }
}

QTEST_MAIN(TestMainPanel)
#include "tst_MainPanel.moc"
