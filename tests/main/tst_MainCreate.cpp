// Creation of the main window from its settings file.
#include <QDir>
#include <QGroupBox>
#include <QMenuBar>
#include <QTimer>
#include <QtTest>

#include "model/ColorNames.h"
#include "model/ColorSettings.h"
#include "main/CreateTestKit.h"
#include "model/LayoutTemplates.h"
#include "main/PanelColours.h"
#include "model/TuningText.h"
#include "platform/DdeServer.h"
#include "platform/Edition.h"

namespace {

// Builds a settings file from the canonical text and applies each key change through withKey in
// the listed order, so one row of test data only has to name the keys it changes.
QByteArray settings(std::initializer_list<std::pair<QByteArray, QByteArray>> changes)
{
    QByteArray t = canonicalSettings();
    for (const auto &c : changes)
        t = withKey(t, c.first, c.second);
    return t;
}

// The number of pixels of a flag label in the symbol colour, and whether
// every other pixel is the ground colour.
struct FlagPixels {
    int symbol = 0;
    bool onlyTwoColours = true;
};

// Counts the label's pixels that equal the symbol colour and clears onlyTwoColours on the first
// pixel that matches neither colour. The alpha byte is forced to 0xff on both sides, so
// transparency differences never count. If symbol and ground are the same colour, every ground
// pixel is counted as a symbol pixel, because the symbol test runs first.
FlagPixels flagPixels(const QLabel *l, const QColor &ground, const QColor &symbol)
{
    FlagPixels f;
    // Converting to RGB32 gives a format that pixel() reads the same way on every platform's
    // pixmap backing.
    const QImage img = l->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y) | 0xff000000;
            if (p == (symbol.rgb() | 0xff000000))
                ++f.symbol;
            else if (p != (ground.rgb() | 0xff000000))
                f.onlyTwoColours = false;
        }
    return f;
}

// Counts the kFlagSymbol pixels in the reference picture of a flag. Comparing this count with the
// on-screen label shows that the label draws the same symbol shape, whatever colours it was
// painted in.
int symbolPixelsOf(const char *flag)
{
    const QImage img = FlagPicture(QLatin1String(flag));
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += (img.pixel(x, y) | 0xff000000) == kFlagSymbol;
    return n;
}

// Looks up a menu action by object name. A missing action stops the whole run through qFatal
// instead of dereferencing null, so a renamed action fails loudly.
bool actionEnabled(const tdMain &w, const char *name)
{
    QAction *a = w.findChild<QAction *>(QLatin1String(name));
    if (!a)
        qFatal("no action %s", name);
    return a->isEnabled();
}

}  // namespace

class TestMainCreate : public QObject {
    Q_OBJECT

private slots:
    // Runs after every test function and puts the edition back to Full, so no test's edition
    // carries over into the next one.
    void cleanup() { setEdition(Edition::Full); }

    // Starts from the canonical settings file and checks that each section reaches the card, the
    // window, the preset tables and the published items.
    void appliesTheSettingsFile()
    {
        CreateRig rig;
        rig.write(canonicalSettings());
        QVERIFY(rig.start());
        tdMain &w = *rig.w;
        // The slider is fetched once here and checked after the card's volume at the end of this
        // test.
        QSlider *sVolume = part<QSlider>(w, "sVolume");
        QCOMPARE(rig.card().Model(), mRadioTrack);
        QVERIFY(rig.card().Active());
        QCOMPARE(rig.card().PortAddress(), int16_t(0x30C));
        // The current preset is tuned on the card and shown.
        QCOMPARE(rig.tunedHz(), int64_t(100000000));
        QVERIFY(!rig.emulator()->muted());
        QCOMPARE(int(w.Settings.CurrentPreset), 2);
        QCOMPARE(part<QLabel>(w, "Station")->text(), QString("Two"));
        QCOMPARE(rig.item("Preset"), QString("2"));
        QCOMPARE(rig.item("Band"), QString("FM"));
        QCOMPARE(rig.item("Mute"), QString("OFF"));
        QCOMPARE(rig.item("DspDigitsFG"), QString("LIME"));
        // Presets, radio programs, steps, alarm and window place.
        QVERIFY(w.PresetTable[1].Stored && w.PresetTable[1].Stereo);
        QCOMPARE(w.PresetTable[1].Name, QString("Radio One"));
        QVERIFY(w.PresetTable[15].Stored);
        QVERIFY(!w.PresetTable[4].Stored);
        QCOMPARE(w.RadioProgramTable[5].Description, QString("NEWS"));
        QVERIFY(!w.Settings.RadioProgramsInvalid);
        QCOMPARE(w.Settings.FMStep, 0.1);
        QCOMPARE(int(w.Settings.AlarmPreset), 3);
        QCOMPARE(w.Settings.AlarmHour, 7);
        QCOMPARE(w.Settings.AlarmMinute, 15);
        QVERIFY(!w.AlarmOn);
        QCOMPARE(w.pos(), QPoint(40, 30));
        QVERIFY(w.isVisible());
        QVERIFY(!w.FormHidden);
        QCOMPARE(w.Settings.ShutDown, 0);
        QVERIFY(!w.GetMenuIconsHidden());
        QVERIFY(QDir(w.GetTempDir()).exists());
        QVERIFY(w.GetTempDir().startsWith(rig.dir.path()));
        // The card's volume as kept in [Audio], on the volume slider.
        QCOMPARE(rig.card().Volume(), 128);
        QCOMPARE(sVolume->maximum(), rig.card().VolumeMax());
        QCOMPARE(sVolume->value(), 128);
        // 128 of a 256 maximum gives the 50% in the hint.
        QCOMPARE(sVolume->toolTip(), QString("Volume 50%"));
    }

    void startStation_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<qint64>("hz");  // 0: nothing tuned
        QTest::addColumn<int>("preset");

        // Each row passes the settings text, the frequency the card should end up on and the
        // preset that should be current afterwards.
        QTest::newRow("last frequency selects its preset")
            << settings({{"Current", "0"}, {"Frequency", "M 098.250"}}) << qint64(98250000) << 1;
        QTest::newRow("last frequency without preset")
            << settings({{"Current", "0"}, {"Frequency", "M 104.500"}}) << qint64(104500000) << 0;
        // A frequency without its band letter is not taken as a last frequency, so nothing is
        // tuned at all.
        QTest::newRow("no band letter tunes nothing")
            << settings({{"Current", "0"}, {"Frequency", "98.5"}}) << qint64(0) << 0;
        // With LastStation off, the FM band's lower end (87 MHz) is tuned instead of the preset.
        QTest::newRow("band start when LastStation is off")
            << settings({{"LastStation", "0"}}) << qint64(87000000) << 0;
        // The current preset holds an AM frequency, which this FM card can't tune, so the start
        // falls back to the band start and no preset stays current.
        QTest::newRow("AM preset on an FM card: band start")
            << settings({{"Station02", "K 000.531 AM"}}) << qint64(87000000) << 0;
        // Current 250 is read as no preset. The last frequency is tuned, and it matches preset 15,
        // which then becomes current.
        QTest::newRow("current preset beyond 100 is none")
            << settings({{"Current", "250"}, {"Frequency", "M 091.500"}}) << qint64(91500000) << 15;
        // 999 MHz is clamped to the band's top, 108 MHz, and no preset matches that frequency.
        QTest::newRow("frequency above the band is clamped")
            << settings({{"Current", "0"}, {"Frequency", "M 999.000"}}) << qint64(108000000) << 0;
    }

    void startStation()
    {
        QFETCH(QByteArray, text);
        QFETCH(qint64, hz);
        QFETCH(int, preset);
        CreateRig rig;
        rig.write(text);
        QVERIFY(rig.start());
        QCOMPARE(rig.tunedHz(), hz);
        QCOMPARE(int(rig.w->Settings.CurrentPreset), preset);
    }

    // The scale above the frequency slider shows from the first start on,
    // also when nothing is tuned.
    void bandScaleWithNothingTuned_data()
    {
        // fileExists false leaves the settings path empty, so the window starts with no settings
        // file at all.
        QTest::addColumn<bool>("fileExists");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("japanese");
        QTest::newRow("no settings file") << false << QByteArray() << false;
        QTest::newRow("no last frequency")
            << true << settings({{"Current", "0"}, {"Frequency", "98.5"}}) << false;
        QTest::newRow("no last frequency, Japanese band")
            << true << settings({{"Hardware", "9"}, {"JapaneseFM", "1"}, {"Current", "0"}, {"Frequency", "98.5"}})
            << true;
    }

    void bandScaleWithNothingTuned()
    {
        QFETCH(bool, fileExists);
        QFETCH(QByteArray, text);
        QFETCH(bool, japanese);
        CreateRig rig;
        if (fileExists)
            rig.write(text);
        QVERIFY(rig.start());
        tdMain &w = *rig.w;
        QCOMPARE(rig.tunedHz(), int64_t(0));
        QCOMPARE(rig.card().JapaneseFM(), japanese);
        const tScaleLabel *labels = nullptr;
        // BandScaleLabels returns how many labels the band uses and points labels at their table.
        // The window has twelve label widgets, and those past the count must be hidden.
        const int shown = BandScaleLabels(bFM, japanese, &labels);
        for (int i = 1; i <= 12; ++i) {
            const QLabel *l = scaleLabel(w, i);
            QCOMPARE(l->isHidden(), i > shown);
            if (i <= shown) {
                QCOMPARE(l->text(), QLatin1String(labels[i - 1].Text));
                // Each shown label sits at its design x, scaled to the window's design width by
                // ScaleX.
                QCOMPARE(l->x(), ScaleX(labels[i - 1].DesignX, w.GetDesignWidth()));
            }
        }
        QCOMPARE(part<QLabel>(w, "AM_FM")->text(), QStringLiteral("FM"));
        QCOMPARE(part<QLabel>(w, "HZ")->text(), QStringLiteral("MHz"));
    }

    void volumeSliderHint_data()
    {
        // The volume is passed as text to the [Audio] Volume key, and the hint is the percentage
        // rounded half up. For example, 32 of 256 is 12.5, which shows 13%.
        QTest::addColumn<QByteArray>("volume");
        QTest::addColumn<QString>("hint");
        QTest::newRow("12.5 rounds up") << QByteArray("32") << QStringLiteral("Volume 13%");
        QTest::newRow("62.5 rounds up") << QByteArray("160") << QStringLiteral("Volume 63%");
        // 31 of 256 is 12.1, which rounds down to 12%.
        QTest::newRow("12.1 rounds down") << QByteArray("31") << QStringLiteral("Volume 12%");
        QTest::newRow("silent") << QByteArray("0") << QStringLiteral("Volume 0%");
        QTest::newRow("full") << QByteArray("256") << QStringLiteral("Volume 100%");
    }

    void volumeSliderHint()
    {
        QFETCH(QByteArray, volume);
        QFETCH(QString, hint);
        CreateRig rig;
        rig.write(settings({{"Volume", volume}}));
        QVERIFY(rig.start());
        QCOMPARE(part<QSlider>(*rig.w, "sVolume")->value(), volume.toInt());
        QCOMPARE(part<QSlider>(*rig.w, "sVolume")->toolTip(), hint);
    }

    // With the Japanese band on and LastStation off, the start tunes the Japanese band's lower
    // end, 76 MHz, instead of 87 MHz.
    void japaneseBandStart()
    {
        CreateRig rig;
        rig.write(settings({{"Hardware", "9"}, {"JapaneseFM", "1"}, {"LastStation", "0"}}));
        QVERIFY(rig.start());
        QCOMPARE(rig.card().Model(), mRadioTrackII);
        QVERIFY(rig.card().JapaneseFM());
        QCOMPARE(rig.tunedHz(), int64_t(76000000));
    }

    // The canonical file's alarm preset is 3, an FM preset inside the band, so LaunchAlarm 1 alone
    // arms the alarm. The other rows each break one condition.
    void alarmArming_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("armed");
        QTest::newRow("FM preset in range") << settings({{"LaunchAlarm", "1"}}) << true;
        QTest::newRow("not launched") << settings({{"LaunchAlarm", "0"}}) << false;
        QTest::newRow("no alarm preset") << settings({{"LaunchAlarm", "1"}, {"Station", "0"}}) << false;
        // 80 MHz lies below the normal FM band, and it only counts when JapaneseFM is on.
        QTest::newRow("Japanese frequency with JapaneseFM off")
            << settings({{"LaunchAlarm", "1"}, {"Station03", "M 080.000 Tokyo"}}) << false;
        QTest::newRow("AM preset on an FM card")
            << settings({{"LaunchAlarm", "1"}, {"Station03", "K 000.531 AM"}}) << false;
        // 108 MHz, the top of the band, is still inside the band, so the alarm is armed.
        QTest::newRow("band edge counts") << settings({{"LaunchAlarm", "1"}, {"Station03", "M 108.000 Top"}})
                                          << true;
        // Preset 4 is an empty slot in the canonical file, so there is nothing for the alarm to
        // tune.
        QTest::newRow("empty preset slot") << settings({{"LaunchAlarm", "1"}, {"Station", "4"}}) << false;
    }

    void alarmArming()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, armed);
        CreateRig rig;
        rig.write(text);
        QVERIFY(rig.start());
        QCOMPARE(rig.w->AlarmOn, armed);
    }

    // A muted start still tunes the current preset. Only the audio stays off, both in the window
    // and on the emulated card.
    void startMutedLeavesTheCardMuted()
    {
        CreateRig rig;
        rig.write(settings({{"StartMuted", "1"}}));
        QVERIFY(rig.start());
        QVERIFY(rig.w->MuteOn);
        QCOMPARE(rig.item("Mute"), QString("ON"));
        QVERIFY(rig.card().Muted());
        QVERIFY(rig.emulator()->muted());
        QCOMPARE(rig.tunedHz(), int64_t(100000000));
    }

    void stereoFollowsTheCard_data()
    {
        QTest::addColumn<QByteArray>("hardware");
        QTest::addColumn<QByteArray>("forceStereoOff");
        QTest::addColumn<bool>("stereo");
        // Hardware 7 is a model whose stereo can be switched. ForceStereoOff overrides it, and a
        // model without switchable stereo never reports stereo.
        QTest::newRow("switchable, on") << QByteArray("7") << QByteArray("0") << true;
        QTest::newRow("switchable, forced off") << QByteArray("7") << QByteArray("1") << false;
        QTest::newRow("not switchable") << QByteArray("1") << QByteArray("0") << false;
    }

    void stereoFollowsTheCard()
    {
        QFETCH(QByteArray, hardware);
        QFETCH(QByteArray, forceStereoOff);
        QFETCH(bool, stereo);
        CreateRig rig;
        // The band start tunes with the card's stereo (a preset would bring
        // its own flag).
        rig.write(settings({{"Hardware", hardware}, {"ForceStereoOff", forceStereoOff}, {"LastStation", "0"}}));
        QVERIFY(rig.start());
        QCOMPARE(rig.w->StereoOn, stereo);
        // The window's flag must agree with the card's own state, not just with the setting.
        QCOMPARE(rig.w->StereoOn, rig.card().Stereo());
        QCOMPARE(rig.item("Stereo"), QString(stereo ? "ON" : "OFF"));
    }

    void startMinimizedHidesTheWindow()
    {
        CreateRig rig;
        rig.write(settings({{"StartMinimized", "1"}}));
        QVERIFY(rig.start());
        QVERIFY(rig.w->FormHidden);
        // Offscreen there is no tray: the window is minimised, not hidden.
        QVERIFY(!rig.w->isVisible() || rig.w->isMinimized());
        QCOMPARE(rig.tunedHz(), int64_t(100000000));
    }

    void menuIcons_data()
    {
        QTest::addColumn<QByteArray>("hideIcons");
        QTest::addColumn<QStringList>("params");
        QTest::addColumn<bool>("hidden");
        QTest::newRow("shown") << QByteArray("0") << QStringList() << false;
        QTest::newRow("setting") << QByteArray("1") << QStringList() << true;
        // The command-line word is matched regardless of case.
        QTest::newRow("word in any case") << QByteArray("0") << QStringList{"\\NoMenuIcons"} << true;
        // A word that only starts with NoMenuIcons still hides the icons, so the match is on the
        // word's start.
        QTest::newRow("longer word") << QByteArray("0") << QStringList{"\\NOMENUICONSX"} << true;
    }

    void menuIcons()
    {
        QFETCH(QByteArray, hideIcons);
        QFETCH(QStringList, params);
        QFETCH(bool, hidden);
        CreateRig rig;
        rig.write(settings({{"HideIcons", hideIcons}}));
        QVERIFY(rig.start(params));
        QCOMPARE(rig.w->GetMenuIconsHidden(), hidden);
    }

    void layoutAndMenuBarFromTheFile()
    {
        CreateRig rig;
        // DisplayType picks one of the layouts, and HideShowMenu 1 starts with the menu bar
        // hidden. Both are also published as items.
        rig.write(settings({{"DisplayType", "3"}, {"HideShowMenu", "1"}}));
        QVERIFY(rig.start());
        QCOMPARE(rig.w->Settings.DisplayType, 3);
        QCOMPARE(rig.item("Layout"), QString("3"));
        QVERIFY(rig.w->Settings.MenuHidden);
        QVERIFY(rig.w->menuBar()->isHidden());
        QCOMPARE(rig.item("HideMenu"), QString("ON"));
    }

    // ---- The panel as the settings file leaves it ----

    void panelFromTheSettingsFile_data()
    {
        QTest::addColumn<QByteArray>("hardware");
        QTest::addColumn<QByteArray>("port");
        QTest::addColumn<QByteArray>("displayType");
        QTest::addColumn<QByteArray>("hideShowMenu");  // 0 shown, 1 hidden
        QTest::addColumn<bool>("startMuted");
        QTest::addColumn<QSize>("client");
        // A negative value means the tuned frequency isn't checked, because the serial radio is
        // not on the emulated port bus.
        QTest::addColumn<qint64>("hz");  // -1: a serial radio, no port bus
        QTest::addColumn<QString>("step");  // TuneStep 4 units of the model, in kHz

        // Each row gives Hardware, Port, DisplayType and HideShowMenu as file text, whether the
        // start is muted, the expected client area size, the tuned frequency and the step label
        // text. The step is four units of the model's step: 4 × 25 kHz gives the 100.0 here.
        QTest::newRow("RadioTrack, complete") << QByteArray("1") << QByteArray("1") << QByteArray("0")
                                             << QByteArray("0") << false << QSize(695, 121) << qint64(100000000) << QString("100.0");
        QTest::newRow("RadioTrack muted, presets, menu hidden")
            << QByteArray("1") << QByteArray("1") << QByteArray("3") << QByteArray("1") << true << QSize(301, 121)
            << qint64(100000000) << QString("100.0");
        // The Zoltrix step unit is 5 kHz, so four units show 20.0.
        QTest::newRow("Zoltrix, volume and buttons") << QByteArray("7") << QByteArray("1") << QByteArray("4")
                                                     << QByteArray("0") << false << QSize(305, 148)
                                                     << qint64(100000000) << QString("20.0");
        QTest::newRow("Aztech, display only") << QByteArray("8") << QByteArray("2") << QByteArray("1")
                                              << QByteArray("0") << false << QSize(301, 74) << qint64(100000000)
                                              << QString("100.0");
        // 4 × 12.5 kHz gives 50.0 for this model.
        QTest::newRow("RadioTrack II, tuner") << QByteArray("9") << QByteArray("1") << QByteArray("2")
                                              << QByteArray("1") << false << QSize(615, 73) << qint64(100000000)
                                              << QString("50.0");
        // Hardware 4 on Port 8 is a serial model. Its step unit is 50 kHz, giving 200.0.
        QTest::newRow("serial radio, volume, buttons and presets")
            << QByteArray("4") << QByteArray("8") << QByteArray("5") << QByteArray("0") << false << QSize(305, 196)
            << qint64(-1) << QString("200.0");
    }

    void panelFromTheSettingsFile()
    {
        QFETCH(QByteArray, hardware);
        QFETCH(QByteArray, port);
        QFETCH(QByteArray, displayType);
        QFETCH(QByteArray, hideShowMenu);
        QFETCH(bool, startMuted);
        QFETCH(QSize, client);
        QFETCH(qint64, hz);
        QFETCH(QString, step);
        // The variable is set only while the window starts and is cleared right after, so later
        // tests don't inherit it. The serial row then opens a port path that does not exist.
        qputenv("KELVANO_COM8", "/nonexistent/tty");
        CreateRig rig;
        // The colour keys are fixed for every row, so the colour checks below stay the same
        // whichever model and layout a row picks.
        rig.write(settings({{"Hardware", hardware},
                            {"Port", port},
                            {"DisplayType", displayType},
                            {"HideShowMenu", hideShowMenu},
                            {"StartMuted", startMuted ? "1" : "0"},
                            {"Foreground", "12"},
                            {"Background", "1"},
                            {"ColorPanel", "15"},
                            {"ColorText", "3"},
                            {"ColorFlag", "2"},
                            {"ColorGenericButton", "3"},
                            {"ColorFavAssButtonFM", "5"},
                            {"ColorFavAssButtonAM", "7"},
                            {"ColorFavNotAssButton", "4"}}));
        QVERIFY(rig.start());
        qunsetenv("KELVANO_COM8");
        tdMain &w = *rig.w;
        QWidget *Panel = part<QWidget>(w, "Panel");
        TLedSpeedButton *btMute = part<TLedSpeedButton>(w, "btMute");
        QGroupBox *gpVolume = part<QGroupBox>(w, "gpVolume");
        // The catalogue is indexed from zero and Hardware from one. Hardware 7, for example, reads
        // entry 6, and the next line checks that the card's model number is the same index.
        const tDevCap &cap = DevCapsCatalogue()[hardware.toInt() - 1];
        QCOMPARE(int(rig.card().Model()), hardware.toInt() - 1);
        if (hz >= 0)
            QCOMPARE(rig.tunedHz(), hz);
        QCOMPARE(int(w.Settings.CurrentPreset), 2);

        // The layout and the menu bar.
        QCOMPARE(w.Settings.DisplayType, displayType.toInt());
        QCOMPARE(w.menuBar()->isHidden(), hideShowMenu == "1");
        QCOMPARE(w.centralWidget()->size(), client);
        // The panel keeps the same place and size in every layout. Only the client area around it
        // changes.
        QCOMPARE(Panel->geometry(), QRect(0, 4, 300, 69));
        for (int n = 0; n < kLayoutCount; ++n) {
            QAction *a = w.findChild<QAction *>(QStringLiteral("msLayout%1").arg(n));
            QVERIFY(a);
            // Exactly one layout action is checked: the one whose number is the current
            // DisplayType.
            QCOMPARE(a->isChecked(), n == w.Settings.DisplayType);
        }

        // Display colours.
        QCOMPARE(part<TDisplay>(w, "Dig1")->OnColor(), ColorFromIndex(12));
        QCOMPARE(part<TDisplay>(w, "Dig6")->OffColor(), ColorFromIndex(1));
        QCOMPARE(part<TDisplay>(w, "Dig3")->BackColor(), ColorFromIndex(ciWhite));
        QCOMPARE(Panel->palette().color(QPalette::Window), ColorFromIndex(ciWhite));
        QCOMPARE(part<QLabel>(w, "Station")->palette().color(QPalette::WindowText), LedLitColor(3));

        // LEDs: MTE by the start mute, OFF never lit, the current preset
        // (2, FM) lit, stored FM presets and empty slots unlit.
        QCOMPARE(btMute->LedColor(), startMuted ? LedLitColor(3) : LedUnlitColor(3));
        QCOMPARE(part<TLedSpeedButton>(w, "OnOff")->LedColor(), LedUnlitColor(3));
        QCOMPARE(part<TLedSpeedButton>(w, "btAlarm")->LedColor(), LedUnlitColor(3));
        // Preset 2 is current and FM, so its LED is lit in the FM preset colour (5). Preset 1 is
        // stored but not current, so it is unlit in the same colour. Preset 4 is empty, so it
        // takes the not-assigned colour (4).
        QCOMPARE(part<TLedSpeedButton>(w, "btRadio02")->LedColor(), LedLitColor(5));
        QCOMPARE(part<TLedSpeedButton>(w, "btRadio01")->LedColor(), LedUnlitColor(5));
        QCOMPARE(part<TLedSpeedButton>(w, "btRadio04")->LedColor(), LedUnlitColor(4));

        // Flags: the note lit while playing, the alarm not armed.
        const QColor ground = ColorFromIndex(ciWhite);
        // ColorFlag 2 gives the flag colour. The music flag is lit while sound plays, so a muted
        // start paints it in the unlit shade.
        const FlagPixels music = flagPixels(part<QLabel>(w, "icMusicOn"), ground, FlagColour(2, !startMuted));
        QVERIFY(music.onlyTwoColours);
        // The symbol pixel count must equal the reference picture's, which shows that the whole
        // note is drawn and none of it is covered.
        QCOMPARE(music.symbol, symbolPixelsOf("RADIO"));
        const FlagPixels alarm = flagPixels(part<QLabel>(w, "icAlarmOn"), ground, FlagColour(2, false));
        QVERIFY(alarm.onlyTwoColours);
        QCOMPARE(alarm.symbol, symbolPixelsOf("ALARM"));
        QCOMPARE(rig.item("Mute"), QString(startMuted ? "ON" : "OFF"));

        // Controls by the model's capabilities (the card's own volume).
        const bool soundCard = rig.card().HasWaveDevice();
        // (MTE follows the model even where the layout hid it.)
        QCOMPARE(btMute->isEnabled(), cap.HasMute);
        QCOMPARE(actionEnabled(w, "msMute"), cap.HasMute);
        QCOMPARE(actionEnabled(w, "tsmMute"), cap.HasMute);
        QCOMPARE(actionEnabled(w, "msMixer"), soundCard);
        QCOMPARE(actionEnabled(w, "msVolumeUp"), cap.HasVolume);
        QCOMPARE(actionEnabled(w, "tsmVolumeSet"), cap.HasVolume);
        QCOMPARE(part<QSlider>(w, "sVolume")->isEnabled(), cap.HasVolume);
        QCOMPARE(actionEnabled(w, "msSignalStrenght"), cap.HasSignalThreshold);
        QCOMPARE(actionEnabled(w, "tsmSignalStrenght"), cap.HasSignalThreshold);
        // The volume box stays enabled while any one of volume, mute or a sound card is available.
        // Its visibility depends only on whether the layout includes it.
        QCOMPARE(gpVolume->isEnabled(), cap.HasVolume || cap.HasMute || soundCard);
        QCOMPARE(gpVolume->isHidden(), !LayoutParts(w.Settings.DisplayType).Volume);
        // The step label shows the FM step of [Frequency] TuneStep in kHz.
        QCOMPARE(part<QLabel>(w, "Step")->text(), step);
    }

    // The tip of the day at start: shown only when set, with the tip file
    // beside the settings; its "show on start" box is kept.
    void tipOfTheDay_data()
    {
        // setting is the TipOfTheDay value in the file, keepShowing is what the dialog's box
        // returns, shown is how many times the dialog is expected to open, and written is the
        // value expected in the file after exit.
        QTest::addColumn<QByteArray>("setting");
        QTest::addColumn<bool>("keepShowing");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("off") << QByteArray("0") << true << 0 << QByteArray("0");
        QTest::newRow("on, kept") << QByteArray("1") << true << 1 << QByteArray("1");
        QTest::newRow("on, switched off in the tip") << QByteArray("1") << false << 1 << QByteArray("0");
    }

    void tipOfTheDay()
    {
        QFETCH(QByteArray, setting);
        QFETCH(bool, keepShowing);
        QFETCH(int, shown);
        QFETCH(QByteArray, written);
        CreateRig rig;
        rig.write(settings({{"TipOfTheDay", setting}}));
        int calls = 0;
        QString file;
        // The hook stands in for the tip dialog. It counts its calls, keeps the tip file path it
        // was given, and returns the state of the show-on-start box.
        rig.tipDialog = [&](QWidget *, const QString &f) {
            ++calls;
            file = f;
            return keepShowing;
        };
        QVERIFY(rig.start());
        QCOMPARE(calls, shown);
        if (shown)
            QCOMPARE(QFileInfo(file).absolutePath(), QFileInfo(rig.path()).absolutePath());
        rig.w->File_Exit();
        // The box's answer is saved at exit: "on, switched off in the tip" writes 0 even though
        // the file said 1.
        QVERIFY(rig.fileText().contains("\nTipOfTheDay=" + written + "\n"));
    }

    // Moving the window publishes its new place on the PosXY item.
    void movingTheWindowPublishesItsPlace()
    {
        CreateRig rig;
        rig.write(canonicalSettings());
        QVERIFY(rig.start());
        QCOMPARE(rig.item("PosXY"), QString("40:30"));
        rig.w->move(123, 77);
        // The move is reported through a window event, so the item is polled until it changes
        // instead of being read once.
        QTRY_COMPARE(rig.item("PosXY"), QString("123:77"));
    }

    // The menu-icon setting of the settings dialog applies at once.
    void settingsDialogSwitchesTheMenuIcons()
    {
        CreateRig rig;
        rig.write(canonicalSettings());
        QVERIFY(rig.start());
        QVERIFY(!rig.w->GetMenuIconsHidden());
        // The replacement dialog changes only HideIcons and accepts. A second call switches it
        // back, and the save must then hold the last value.
        rig.w->SetSettingsDialog([](QWidget *, tSettings &b) {
            b.HideIcons = true;
            return true;
        });
        rig.w->Options_Settings();
        QVERIFY(rig.w->GetMenuIconsHidden());
        rig.w->SetSettingsDialog([](QWidget *, tSettings &b) {
            b.HideIcons = false;
            return true;
        });
        rig.w->Options_Settings();
        QVERIFY(!rig.w->GetMenuIconsHidden());
        rig.w->File_Exit();
        QVERIFY(rig.fileText().contains("\nHideIcons=0\n"));
    }

    // Panel state changed while the program runs comes back in the file.
    void panelStateIsWrittenBack()
    {
        CreateRig rig;
        rig.write(canonicalSettings());
        QVERIFY(rig.start());
        tdMain &w = *rig.w;
        // Each change below maps to one key in the file. The whole file is then compared, so any
        // other key that changes on the way also fails the test.
        w.Display_AlwaysOnTop();
        w.Settings.MenuHidden = true;
        w.menuBar()->hide();
        // The canonical layout is 0, and one cycle step moves it to 7.
        w.Display_Cycle();  // 0 -> 7
        w.Settings.AlarmPreset = 15;
        w.Settings.AlarmHour = 6;
        w.Settings.AlarmMinute = 5;
        w.Settings.ColorFlag = 4;
        w.Settings.ColorPanel = 15;
        w.Settings.Style = 1;
        w.File_Exit();
        QVERIFY(w.GetLastSaveOk());
        QByteArray expected = canonicalSettings();
        expected = withKey(expected, "AlwaysOnTop", "1");
        expected = withKey(expected, "HidedMenuLast", "1");
        expected = withKey(expected, "DisplayType", "7");
        expected = withKey(expected, "Station", "15");
        // Hour 6 and minute 5 are written zero-padded as 06:05 under the Time key.
        expected = withKey(expected, "Time", "06:05");
        expected = withKey(expected, "ColorFlag", "4");
        expected = withKey(expected, "ColorPanel", "15");
        expected = withKey(expected, "Style", "1");
        QCOMPARE(QString::fromUtf8(rig.fileText()), QString::fromUtf8(expected));
    }

    // ---- First run ----

    void firstRunWithoutDialogTakesTheDefaultCard_data()
    {
        // Both rows must end on the default card. One has no file, and the other names a card but
        // gives Port 0, which counts as no port chosen.
        QTest::addColumn<bool>("fileExists");
        QTest::newRow("no file") << false;
        QTest::newRow("Port 0") << true;
    }

    void firstRunWithoutDialogTakesTheDefaultCard()
    {
        QFETCH(bool, fileExists);
        CreateRig rig;
        if (fileExists)
            rig.write("[Configuration]\nHardware=1\nPort=0\n");
        QVERIFY(rig.start());
        QCOMPARE(rig.card().Model(), mRadioTrack);
        // The default port index is 1, and it is written back so the next start no longer counts
        // as a first run.
        QCOMPARE(rig.card().Port(), 1);
        QCOMPARE(rig.w->Settings.PortIndex, 1);
        // LastStation is on by default and there is no last frequency yet.
        QCOMPARE(rig.tunedHz(), int64_t(0));
        QVERIFY(!rig.emulator()->muted());
        rig.w->File_Exit();
        const QByteArray out = rig.fileText();
        QVERIFY(out.contains("\nHardware=1\n"));
        QVERIFY(out.contains("\nPort=1\n"));
    }

    void firstRunDialogChoosesTheCard()
    {
        CreateRig rig;
        int calls = 0;
        tSettings seen;
        // With no settings file and a dialog given, start opens the setup dialog once. The dialog
        // first sees the defaults, then picks another model and port and a foreground colour, and
        // accepts.
        QVERIFY(rig.start({}, [&](QWidget *, tSettings &b) {
            ++calls;
            seen = b;
            b.CardModel = mAztech;
            b.PortIndex = 2;
            b.Foreground = 12;
            return true;
        }));
        QCOMPARE(calls, 1);
        QCOMPARE(seen.CardModel, mRadioTrack);  // Hardware 0 reads as the first model
        QCOMPARE(seen.PortIndex, 1);            // with its default port
        QCOMPARE(rig.card().Model(), mAztech);
        // The chosen model and port index must end up as this card address on the emulated bus,
        // with a card plugged there and switched on.
        QCOMPARE(rig.card().PortAddress(), int16_t(0x358));
        QVERIFY(rig.bus.cardAt(0x358));
        QVERIFY(rig.card().Active());
        QCOMPARE(int(rig.w->Settings.Foreground), 12);
        // Foreground 12 is published under its colour name.
        QCOMPARE(rig.item("DspDigitsFG"), QString("BLUE"));
        QVERIFY(!rig.w->Busy);
        // After an accepted setup, the window is no longer busy and its tray menu is back to
        // normal.
        QCOMPARE(rig.w->GetTrayPopupMenu(), TrayPopup::Normal);
    }

    void cancelledSetupEndsWithoutWriting_data()
    {
        // configured writes the canonical file first, and \configure then forces the dialog open.
        // The first-run row has no file, so the dialog opens on its own.
        QTest::addColumn<bool>("configured");
        QTest::addColumn<QStringList>("params");
        QTest::newRow("first run") << false << QStringList();
        QTest::newRow("\\CONFIGURE") << true << QStringList{"\\configure"};
    }

    void cancelledSetupEndsWithoutWriting()
    {
        QFETCH(bool, configured);
        QFETCH(QStringList, params);
        CreateRig rig;
        if (configured)
            rig.write(canonicalSettings());
        bool busy = false;
        TrayPopup tray = TrayPopup::Normal;
        // Start returns false when setup is cancelled. The hook records what the window looks like
        // while its dialog is open: busy, with no tray menu.
        QVERIFY(!rig.start(params, [&](QWidget *, tSettings &) {
            busy = rig.w->Busy;
            tray = rig.w->GetTrayPopupMenu();
            return false;
        }));
        QVERIFY(busy);
        QCOMPARE(tray, TrayPopup::None);
        QVERIFY(!rig.w->Initialised());
        QVERIFY(!rig.card().Active());  // the card was never set up
        rig.w->SaveAndQuit();           // even a late save writes nothing
        // A cancelled setup leaves the file byte for byte as it was, or absent if there was none.
        if (configured)
            QCOMPARE(rig.fileText(), canonicalSettings());
        else
            QVERIFY(!QFile::exists(rig.path()));
    }

    void configureWordOpensTheDialogOnAConfiguredInstallation()
    {
        CreateRig rig;
        rig.write(canonicalSettings());
        int calls = 0;
        // On a configured installation the dialog is seeded from the file (RadioTrack, port 1).
        // The hook accepts only if it sees those values, so the start succeeds and tunes the
        // current preset.
        QVERIFY(rig.start({"\\CONFIGURE"}, [&](QWidget *, tSettings &b) {
            ++calls;
            return b.CardModel == mRadioTrack && b.PortIndex == 1;
        }));
        QCOMPARE(calls, 1);
        QCOMPARE(rig.tunedHz(), int64_t(100000000));
    }

    // ---- Bad input ----

    void badSettingsStartWithDefaults_data()
    {
        // Each row has the file text, the model the card should end up as, and the layout it
        // should start with.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("displayType");

        QTest::newRow("unknown sections and junk lines")
            << QByteArray("garbage before any section\n[Nonsense]\nA=B\n=\n[[Presets]\nList=1,\n"
                          "[Configuration]\nHardware=2\nPort=1\nno equals sign\n[Configuration]\nHardware=5\n")
            << int(mRA300) << 0;
        QTest::newRow("out-of-range numbers")
            << QByteArray("[Configuration]\nHardware=99\nPort=-3\nCheckIfTunedSec=500\nCheckIfTunedST=-1\n"
                          "ShutDown=9\nDoubleClick=5000\nHideShowMenu=7\nVolumeLine=57\nBadCommandLine=999\n"
                          "KeyboardCommands=AA\n[DisplayMode]\nDisplayType=42\n[Presets]\nCurrent=250\n"
                          "[Alarm]\nStation=300\nTime=25:99\n[Audio]\nVolume=-100000\n[WinPos]\nX=99999999\n"
                          "Y=-99999999\n[Frequency]\nTuneStep=-4\n[Recording]\nMaxSizeRecording=x\n"
                          "SampleRate=0\n[Meter]\nMeterType=77\n")
            << int(mRadioTrack) << 0;
        QTest::newRow("colours past the palettes")
            << QByteArray("[Configuration]\nHardware=1\nPort=1\nBackground=200\nForeground=16\nStyle=77\n"
                          "ColorGenericButton=8\nColorFavAssButtonFM=255\nColorFavAssButtonAM=-1\n"
                          "ColorFavNotAssButton=1000\nColorPanel=99\nColorText=99\nColorFlag=12\n"
                          "[Scanner]\nScannerText=255\nScannerAxis=16\n")
            << int(mRadioTrack) << 0;
        QTest::newRow("bad frequencies")
            << QByteArray("[Configuration]\nHardware=1\nPort=1\n[Frequency]\nFrequency=M abc\n"
                          "[Presets]\nCurrent=3\nList=1,2,x,200,3,4,5,6\nStation01=M*xyz\nStation02=K 9999.000 Far\n"
                          "Station03=M -98.000 Negative\nStation04=M\nStation05=\nStation06=M 1e308 Huge\n"
                          "[RadioPrograms]\nList=1,2,\nRadioProgram01=??\nRadioProgram02=SMTWTFS25:9925:99xxWHAT\n")
            << int(mRadioTrack) << 0;
        // The length is passed explicitly because the text begins with a NUL byte, which would
        // otherwise end the data at once.
        QTest::newRow("binary garbage") << QByteArray("\x00\xff\xfe[\x01]\n\x80\x81=\x82\n[Configuration\n", 28)
                                        << int(mRadioTrack) << 0;
        QTest::newRow("serial radio on a missing port")
            << QByteArray("[Configuration]\nHardware=4\nPort=8\n") << int(mRadioMan) << 0;
    }

    void badSettingsStartWithDefaults()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, model);
        QFETCH(int, displayType);
        // As in the panel test, the serial row opens a port path that does not exist while the
        // window starts.
        qputenv("KELVANO_COM8", "/nonexistent/tty");
        CreateRig rig;
        rig.write(text);
        QVERIFY(rig.start());
        qunsetenv("KELVANO_COM8");
        QCOMPARE(int(rig.card().Model()), model);
        QCOMPARE(rig.w->Settings.DisplayType, displayType);
        // These limits hold for every row, whatever numbers the file contained.
        QVERIFY(rig.w->Settings.CheckIfTunedSec >= 0 && rig.w->Settings.CheckIfTunedSec <= 60);
        QVERIFY(rig.w->Settings.ShutDown >= 0 && rig.w->Settings.ShutDown <= 2);
        QVERIFY(rig.w->Settings.CurrentPreset <= kPresetCount);
        QVERIFY(rig.w->isVisible());
        // The file written back reads again to the same start.
        rig.w->File_Exit();
        QVERIFY(rig.w->GetLastSaveOk());
        const QByteArray first = rig.fileText();
        CreateRig again;
        again.write(first);
        QVERIFY(again.start());
        QCOMPARE(int(again.card().Model()), model);
        again.w->File_Exit();
        QCOMPARE(again.fileText(), first);
    }

    // Out-of-range values reach the running window as the reader's clamps
    // and defaults, and are written back so.
    void outOfRangeValuesReachTheWindowClamped()
    {
        CreateRig rig;
        // Each key is out of range or contradicts another one. Together they show which clamp or
        // default the reader applies to each.
        rig.write(settings({{"CheckIfTuned", "1"},
                            {"CheckIfTunedSec", "500"},
                            {"CheckIfTunedST", "-1"},
                            {"ShutDown", "9"},
                            {"DoubleClick", "5000"},
                            {"HideShowMenu", "7"},
                            {"HidedMenuLast", "1"},
                            {"DisplayType", "-1"},
                            {"Current", "250"},
                            {"Station", "300"},
                            {"LaunchAlarm", "1"},
                            {"Frequency", "M 099.000"}}));
        QVERIFY(rig.start());
        tdMain &w = *rig.w;
        QTimer *Test = part<QTimer>(w, "Test");
        // CheckIfTunedSec 500 falls back to 2, and the Test timer runs every 2 × 1000 = 2000 ms.
        // The negative CheckIfTunedST falls back to 3.
        QCOMPARE(w.Settings.CheckIfTunedSec, 2);
        QCOMPARE(w.Settings.CheckIfTunedST, 3);
        QCOMPARE(Test->interval(), 2000);
        QVERIFY(Test->isActive());
        QCOMPARE(w.Settings.ShutDown, 0);
        // A 5000 ms double click is out of range and falls back to 400 ms.
        QCOMPARE(w.GetTrayDoubleClickMs(), 400);
        QVERIFY(!w.Settings.MenuHidden);  // HideShowMenu 7 reads as 0: the menu bar shown
        QVERIFY(!w.menuBar()->isHidden());
        // DisplayType -1 falls back to layout 0, so the client area takes the layout 0 size of 695
        // × 121.
        QCOMPARE(w.Settings.DisplayType, 0);
        QCOMPARE(w.centralWidget()->size(), QSize(695, 121));
        QCOMPARE(rig.item("Layout"), QString("0"));
        // No current preset: the last frequency is tuned; it is preset 3's.
        QCOMPARE(rig.tunedHz(), int64_t(99000000));
        QCOMPARE(int(w.Settings.CurrentPreset), 3);
        // Only the low byte of the alarm preset counts: 300 is preset 44,
        // an empty one, so the alarm is not armed.
        QCOMPARE(int(w.Settings.AlarmPreset), 44);
        QVERIFY(!w.AlarmOn);
        w.File_Exit();
        const QByteArray out = rig.fileText();
        // Every clamped value is what gets saved, not the text that was read. HidedMenuLast
        // follows the shown menu bar and becomes 0.
        for (const char *line : {"\nCheckIfTunedSec=2\n", "\nCheckIfTunedST=3\n", "\nShutDown=0\n",
                                 "\nDoubleClick=400\n", "\nHideShowMenu=0\n", "\nHidedMenuLast=0\n",
                                 "\nDisplayType=0\n", "\nCurrent=3\n", "[Alarm]\nStation=44\n"})
            QVERIFY2(out.contains(line), line);
    }

    // The colour items are published in a fixed order, the style first,
    // then the display's, the buttons' and the scanner's colours (a client
    // sees their changes in it); a colour number outside the palette empties
    // its item, a style number above 3 is not published.
    void colourItemsArePublishedInOrder()
    {
        CreateRig rig;
        // No settings file is written, so the window starts on the defaults before the dialog
        // changes the colours.
        QVERIFY(rig.start());
        QStringList changes;
        // One handler on each colour item's changed signal collects Name=Text strings in the order
        // the items fire.
        for (const tColorSettingRow &row : kColorSettings)
            connect(rig.w->DdeConversation()->item(QLatin1String(row.DdeItem)), &DdeServerItem::changed, this,
                    [&changes](const QString &Name, const QString &Text) { changes << Name + '=' + Text; });
        // Every colour setting gets a new value. Several are past their palette (AM button 8,
        // scanner text 16) or above the style limit (style 7).
        const std::pair<tColorSetting, uint8_t> chosen[] = {
            {tColorSetting::Style, 7},
            {tColorSetting::Foreground, ciYellow},   {tColorSetting::Background, ciMaroon},
            {tColorSetting::ColorPanel, ciMaroon},   {tColorSetting::ColorText, 1},
            {tColorSetting::ColorFlag, 1},           {tColorSetting::ColorGenericButton, 7},
            {tColorSetting::ColorFavAssButtonFM, 3}, {tColorSetting::ColorFavAssButtonAM, 8},
            {tColorSetting::ColorFavNotAssButton, 1}, {tColorSetting::ScannerText, 16},
            {tColorSetting::ScannerMono, ciBlue},    {tColorSetting::ScannerStereo, ciAqua},
            {tColorSetting::ScannerBackground, ciMaroon}, {tColorSetting::ScannerAxis, ciOlive},
        };
        rig.w->SetSettingsDialog([&chosen](QWidget *, tSettings &b) {
            for (const auto &c : chosen)
                b.*ColorSettingRow(c.first).Member = c.second;
            return true;
        });
        rig.w->Options_Settings();
        QCOMPARE(changes.join(QLatin1Char(' ')),
                 QString("DspDigitsFG=YELLOW DspDigitsBG=MAROON DspPanel=MAROON DspText=SILVER DspFlags=SILVER "
                         "BtnGeneric=FUCHSIA BtnPresetFM=YELLOW BtnPresetAM= BtnPresetNA=SILVER ScnText= "
                         "ScnMono=BLUE ScnStereo=AQUA ScnPanel=MAROON ScnAxis=OLIVE"));
        // DspDigitsST is absent from the collected changes and still reads DOT after the dialog.
        QCOMPARE(rig.item("DspDigitsST"), QString("DOT"));
    }

    void unreadableSettingsFileStartsWithDefaults()
    {
        CreateRig rig;
        // A directory made at the settings path can be neither read nor replaced as a file.
        QVERIFY(QDir().mkpath(rig.path()));  // a folder where the file should be
        QVERIFY(rig.start());
        QCOMPARE(rig.card().Model(), mRadioTrack);
        QVERIFY(rig.card().Active());
        rig.w->File_Exit();
        QVERIFY(rig.w->quitting());
        // The save at exit fails and reports it, and the directory is left in place.
        QVERIFY(!rig.w->GetLastSaveOk());  // reported, and nothing replaced the folder
        QVERIFY(QFileInfo(rig.path()).isDir());
    }

    // ---- The settings dialog after start ----

    void settingsOkUnmutesAndRetunes()
    {
        CreateRig rig;
        // TuneStep 8 at a 0.025 MHz unit gives FMStep 0.2.
        rig.write(settings({{"StartMuted", "1"}, {"TuneStep", "8"}}));
        QVERIFY(rig.start());
        QVERIFY(rig.w->MuteOn);
        QCOMPARE(rig.w->Settings.FMStep, 0.2);
        const int framesBefore = rig.emulator()->frames();
        bool busy = false;
        // The hook records that the window is busy while the dialog is open. It changes one preset
        // colour and one display option, and accepts.
        rig.w->SetSettingsDialog([&](QWidget *, tSettings &b) {
            busy = rig.w->Busy;
            b.ColorFavAssButtonFM = 3;
            b.ShowPresetFB = false;
            return true;
        });
        rig.w->Options_Settings();
        QVERIFY(busy);
        QVERIFY(!rig.w->Busy);
        QVERIFY(!rig.w->MuteOn);
        QCOMPARE(rig.item("Mute"), QString("OFF"));
        QVERIFY(!rig.emulator()->muted());
        // Accepting the dialog unmutes and tunes the card again. The emulator's frame count shows
        // new commands were sent even though the frequency is the same.
        QVERIFY(rig.emulator()->frames() > framesBefore);  // tuned again
        QCOMPARE(rig.tunedHz(), int64_t(100000000));
        QCOMPARE(rig.w->Settings.FMStep, 0.025);  // back to one step unit
        QCOMPARE(int(rig.w->Settings.ColorFavAssButtonFM), 3);
        QString led;
        // LedColorName fills in the name that the item must now show for colour 3.
        LedColorName(3, led);
        QCOMPARE(rig.item("BtnPresetFM"), led);
        QVERIFY(!rig.w->Settings.ShowPresetFB);
        QVERIFY(rig.w->isVisible());
        QCOMPARE(rig.w->GetTrayPopupMenu(), TrayPopup::Normal);
    }

    void settingsOkWithAnotherModelReopensTheCard()
    {
        CreateRig rig;
        rig.write(canonicalSettings());
        QVERIFY(rig.start());
        CardEmulator *old = rig.emulator();
        rig.w->SetSettingsDialog([](QWidget *, tSettings &b) {
            b.CardModel = mZoltrix;
            b.PortIndex = 3;
            return true;
        });
        rig.w->Options_Settings();
        QCOMPARE(rig.card().Model(), mZoltrix);
        // Port index 3 of the Zoltrix model gives this address. Accepting the dialog has reopened
        // the card there.
        QCOMPARE(rig.card().PortAddress(), int16_t(0x300));
        QVERIFY(rig.card().Active());
        QVERIFY(old->muted());  // the old card was switched off
        QCOMPARE(rig.tunedHz(), int64_t(100000000));
        QCOMPARE(rig.w->Settings.CardModel, mZoltrix);
        rig.w->File_Exit();
        const QByteArray out = rig.fileText();
        QVERIFY(out.contains("\nHardware=7\n"));
        QVERIFY(out.contains("\nPort=3\n"));
    }

    // After OK the current preset is selected again even when the new card
    // lacks its band: the preset road then tunes the lower end of the band
    // the card has.
    void settingsOkReselectsACurrentPresetOfAMissingBand()
    {
        // A rig with a serial radio on a pseudo terminal, where preset 14 holds an AM station.
        // Selecting that preset after an FM tune moves the radio to AM.
        MainRig rig(mRadioMan, false, 5);
        QVERIFY2(rig.pty->ok(), qPrintable(rig.pty->error()));
        rig.open();
        tdMain &w = *rig.w;
        w.Settings.CardModel = mRadioMan;
        rig.storeAM(14, 0.693, "Talk");
        w.TuneTo(bFM, false, 95.0);
        w.SelectPreset(14, true);
        rig.pty->service();
        QVERIFY(rig.pty->onAM());
        QCOMPARE(int(w.Settings.CurrentPreset), 14);
        // A RadioTrack card is plugged at the address of port index 1 before the dialog switches
        // to it. That card has no AM band.
        CardEmulator *isa = rig.bus.plug(mRadioTrack, 0x30C);
        w.SetSettingsDialog([](QWidget *, tSettings &b) {
            b.CardModel = mRadioTrack;
            b.PortIndex = 1;
            return true;
        });
        w.Options_Settings();
        QCOMPARE(rig.card->Model(), mRadioTrack);
        QCOMPARE(rig.card->Band(), bFM);
        // Preset 14 is selected again on a card without AM, so the FM band's lower end, 87 MHz, is
        // tuned and published.
        QCOMPARE(isa->frequencyHz(), int64_t(87000000));
        QCOMPARE(rig.item("Frequency"), QString("87"));
    }

    void settingsCancelChangesNothing()
    {
        CreateRig rig;
        rig.write(settings({{"StartMuted", "1"}}));
        QVERIFY(rig.start());
        // The frame count taken here shows that a cancelled dialog sends nothing to the card.
        const int frames = rig.emulator()->frames();
        rig.w->SetSettingsDialog([](QWidget *, tSettings &b) {
            b.CardModel = mZoltrix;
            return false;
        });
        rig.w->Options_Settings();
        QCOMPARE(rig.card().Model(), mRadioTrack);
        QVERIFY(rig.w->MuteOn);
        QCOMPARE(rig.emulator()->frames(), frames);
        QVERIFY(!rig.w->Busy);
        QVERIFY(rig.w->isVisible());
    }

    void settingsDoNothingWhileScanning()
    {
        CreateRig rig;
        rig.write(canonicalSettings());
        QVERIFY(rig.start());
        int calls = 0;
        // The hook counts its calls. While Scanning is set, Options_Settings must not open the
        // dialog at all.
        rig.w->SetSettingsDialog([&](QWidget *, tSettings &) { return ++calls > 0; });
        rig.w->Scanning = true;
        rig.w->Options_Settings();
        QCOMPARE(calls, 0);
        rig.w->Scanning = false;
    }
};

// Creates the application object and runs each private slot as a test, calling cleanup after every
// one. Rows come from the matching _data slots.
QTEST_MAIN(TestMainCreate)
#include "tst_MainCreate.moc"
