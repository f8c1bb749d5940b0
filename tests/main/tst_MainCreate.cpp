// Creation of the main window from its settings file.
#include <QDir>
#include <QMenuBar>
#include <QtTest>

#include "main/ColorNames.h"
#include "main/CreateTestKit.h"
#include "platform/Edition.h"

namespace {

QByteArray settings(std::initializer_list<std::pair<QByteArray, QByteArray>> changes)
{
    QByteArray t = canonicalSettings();
    for (const auto &c : changes)
        t = withKey(t, c.first, c.second);
    return t;
}

}  // namespace

class TestMainCreate : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { setEdition(Edition::Full); }

    void appliesTheSettingsFile()
    {
        CreateRig rig;
        rig.write(canonicalSettings());
        QVERIFY(rig.start());
        tdMain &w = *rig.w;
        QCOMPARE(rig.card().Model(), mRadioTrack);
        QVERIFY(rig.card().Active());
        QCOMPARE(rig.card().PortAddress(), int16_t(0x30C));
        // The current preset is tuned on the card and shown.
        QCOMPARE(rig.tunedHz(), int64_t(100000000));
        QVERIFY(!rig.emulator()->muted());
        QCOMPARE(int(w.CurrentPreset), 2);
        QCOMPARE(w.Station->text(), QString("Two"));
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
        QVERIFY(!w.RadioProgramsInvalid);
        QCOMPARE(w.FMStep, 0.1);
        QCOMPARE(int(w.AlarmPreset), 3);
        QCOMPARE(w.AlarmHour, 7);
        QCOMPARE(w.AlarmMinute, 15);
        QVERIFY(!w.AlarmOn);
        QCOMPARE(w.pos(), QPoint(40, 30));
        QVERIFY(w.isVisible());
        QVERIFY(!w.FormHidden);
        QCOMPARE(w.ShutDown, 0);
        QVERIFY(!w.MenuIconsHidden);
        QVERIFY(QDir(w.TempDir).exists());
        QVERIFY(w.TempDir.startsWith(rig.dir.path()));
        // The card's volume as kept in [Audio], on the volume slider.
        QCOMPARE(rig.card().Volume(), 128);
        QCOMPARE(w.sVolume->maximum(), rig.card().VolumeMax());
        QCOMPARE(w.sVolume->value(), 128);
        QCOMPARE(w.sVolume->toolTip(), QString("Volume 50%"));
    }

    void startStation_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<qint64>("hz");  // 0: nothing tuned
        QTest::addColumn<int>("preset");

        QTest::newRow("last frequency selects its preset")
            << settings({{"Current", "0"}, {"Frequency", "M 098.250"}}) << qint64(98250000) << 1;
        QTest::newRow("last frequency without preset")
            << settings({{"Current", "0"}, {"Frequency", "M 104.500"}}) << qint64(104500000) << 0;
        QTest::newRow("no band letter tunes nothing")
            << settings({{"Current", "0"}, {"Frequency", "98.5"}}) << qint64(0) << 0;
        QTest::newRow("band start when LastStation is off")
            << settings({{"LastStation", "0"}}) << qint64(87000000) << 0;
        QTest::newRow("AM preset on an FM card: band start")
            << settings({{"Station02", "K 000.531 AM"}}) << qint64(87000000) << 0;
        QTest::newRow("current preset beyond 100 is none")
            << settings({{"Current", "250"}, {"Frequency", "M 091.500"}}) << qint64(91500000) << 15;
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
        QCOMPARE(int(rig.w->CurrentPreset), preset);
    }

    void japaneseBandStart()
    {
        CreateRig rig;
        rig.write(settings({{"Hardware", "9"}, {"JapaneseFM", "1"}, {"LastStation", "0"}}));
        QVERIFY(rig.start());
        QCOMPARE(rig.card().Model(), mRadioTrackII);
        QVERIFY(rig.card().JapaneseFM());
        QCOMPARE(rig.tunedHz(), int64_t(76000000));
    }

    void alarmArming_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("armed");
        QTest::newRow("FM preset in range") << settings({{"LaunchAlarm", "1"}}) << true;
        QTest::newRow("not launched") << settings({{"LaunchAlarm", "0"}}) << false;
        QTest::newRow("no alarm preset") << settings({{"LaunchAlarm", "1"}, {"Station", "0"}}) << false;
        QTest::newRow("Japanese frequency with JapaneseFM off")
            << settings({{"LaunchAlarm", "1"}, {"Station03", "M 080.000 Tokyo"}}) << false;
        QTest::newRow("AM preset on an FM card")
            << settings({{"LaunchAlarm", "1"}, {"Station03", "K 000.531 AM"}}) << false;
        QTest::newRow("band edge counts") << settings({{"LaunchAlarm", "1"}, {"Station03", "M 108.000 Top"}})
                                          << true;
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
        QCOMPARE(rig.w->StereoOn, rig.card().Stereo());
        QCOMPARE(rig.item("Stereo"), QString(stereo ? "ON" : "OFF"));
    }

    void startMinimizedHidesTheWindow()
    {
        CreateRig rig;
        rig.write(settings({{"StartMinimized", "1"}}));
        QVERIFY(rig.start());
        QVERIFY(rig.w->FormHidden);
        QVERIFY(!rig.w->isVisible());
        QCOMPARE(rig.tunedHz(), int64_t(100000000));
    }

    void menuIcons_data()
    {
        QTest::addColumn<QByteArray>("hideIcons");
        QTest::addColumn<QStringList>("params");
        QTest::addColumn<bool>("hidden");
        QTest::newRow("shown") << QByteArray("0") << QStringList() << false;
        QTest::newRow("setting") << QByteArray("1") << QStringList() << true;
        QTest::newRow("word in any case") << QByteArray("0") << QStringList{"\\NoMenuIcons"} << true;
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
        QCOMPARE(rig.w->MenuIconsHidden, hidden);
    }

    void layoutAndMenuBarFromTheFile()
    {
        CreateRig rig;
        rig.write(settings({{"DisplayType", "3"}, {"HideShowMenu", "1"}}));
        QVERIFY(rig.start());
        QCOMPARE(rig.w->DisplayType, 3);
        QCOMPARE(rig.item("Layout"), QString("3"));
        QVERIFY(rig.w->MenuHidden);
        QVERIFY(rig.w->menuBar()->isHidden());
        QCOMPARE(rig.item("HideMenu"), QString("ON"));
    }

    // ---- First run ----

    void firstRunWithoutDialogTakesTheDefaultCard_data()
    {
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
        QCOMPARE(rig.card().PortAddress(), int16_t(0x358));
        QVERIFY(rig.bus.cardAt(0x358));
        QVERIFY(rig.card().Active());
        QCOMPARE(int(rig.w->Foreground), 12);
        QCOMPARE(rig.item("DspDigitsFG"), QString("BLUE"));
        QVERIFY(!rig.w->Busy);
        QCOMPARE(rig.w->TrayPopupMenu, TrayPopup::Normal);
    }

    void cancelledSetupEndsWithoutWriting_data()
    {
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
        QVERIFY(!rig.start(params, [&](QWidget *, tSettings &) {
            busy = rig.w->Busy;
            tray = rig.w->TrayPopupMenu;
            return false;
        }));
        QVERIFY(busy);
        QCOMPARE(tray, TrayPopup::None);
        QVERIFY(!rig.w->Initialised());
        QVERIFY(!rig.card().Active());  // the card was never set up
        rig.w->SaveAndQuit();           // even a late save writes nothing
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
        qputenv("KELVANO_COM8", "/nonexistent/tty");
        CreateRig rig;
        rig.write(text);
        QVERIFY(rig.start());
        qunsetenv("KELVANO_COM8");
        QCOMPARE(int(rig.card().Model()), model);
        QCOMPARE(rig.w->DisplayType, displayType);
        QVERIFY(rig.w->CheckIfTunedSec >= 0 && rig.w->CheckIfTunedSec <= 60);
        QVERIFY(rig.w->ShutDown >= 0 && rig.w->ShutDown <= 2);
        QVERIFY(rig.w->CurrentPreset <= kPresetCount);
        QVERIFY(rig.w->isVisible());
        // The file written back reads again to the same start.
        rig.w->File_Exit();
        QVERIFY(rig.w->LastSaveOk);
        const QByteArray first = rig.fileText();
        CreateRig again;
        again.write(first);
        QVERIFY(again.start());
        QCOMPARE(int(again.card().Model()), model);
        again.w->File_Exit();
        QCOMPARE(again.fileText(), first);
    }

    void unreadableSettingsFileStartsWithDefaults()
    {
        CreateRig rig;
        QVERIFY(QDir().mkpath(rig.path()));  // a folder where the file should be
        QVERIFY(rig.start());
        QCOMPARE(rig.card().Model(), mRadioTrack);
        QVERIFY(rig.card().Active());
        rig.w->File_Exit();
        QVERIFY(rig.w->quitting());
        QVERIFY(!rig.w->LastSaveOk);  // reported, and nothing replaced the folder
        QVERIFY(QFileInfo(rig.path()).isDir());
    }

    // ---- The settings dialog after start ----

    void settingsOkUnmutesAndRetunes()
    {
        CreateRig rig;
        rig.write(settings({{"StartMuted", "1"}, {"TuneStep", "8"}}));
        QVERIFY(rig.start());
        QVERIFY(rig.w->MuteOn);
        QCOMPARE(rig.w->FMStep, 0.2);
        const int framesBefore = rig.emulator()->frames();
        bool busy = false;
        rig.w->SettingsDialog = [&](QWidget *, tSettings &b) {
            busy = rig.w->Busy;
            b.ColorFavAssButtonFM = 3;
            b.ShowPresetFB = false;
            return true;
        };
        rig.w->Options_Settings();
        QVERIFY(busy);
        QVERIFY(!rig.w->Busy);
        QVERIFY(!rig.w->MuteOn);
        QCOMPARE(rig.item("Mute"), QString("OFF"));
        QVERIFY(!rig.emulator()->muted());
        QVERIFY(rig.emulator()->frames() > framesBefore);  // tuned again
        QCOMPARE(rig.tunedHz(), int64_t(100000000));
        QCOMPARE(rig.w->FMStep, 0.025);  // back to one step unit
        QCOMPARE(int(rig.w->ColorFavAssButtonFM), 3);
        QString led;
        LedColorName(3, led);
        QCOMPARE(rig.item("BtnPresetFM"), led);
        QVERIFY(!rig.w->ShowPresetFB);
        QVERIFY(rig.w->isVisible());
        QCOMPARE(rig.w->TrayPopupMenu, TrayPopup::Normal);
    }

    void settingsOkWithAnotherModelReopensTheCard()
    {
        CreateRig rig;
        rig.write(canonicalSettings());
        QVERIFY(rig.start());
        CardEmulator *old = rig.emulator();
        rig.w->SettingsDialog = [](QWidget *, tSettings &b) {
            b.CardModel = mZoltrix;
            b.PortIndex = 3;
            return true;
        };
        rig.w->Options_Settings();
        QCOMPARE(rig.card().Model(), mZoltrix);
        QCOMPARE(rig.card().PortAddress(), int16_t(0x300));
        QVERIFY(rig.card().Active());
        QVERIFY(old->muted());  // the old card was switched off
        QCOMPARE(rig.tunedHz(), int64_t(100000000));
        QCOMPARE(rig.w->CardModel, mZoltrix);
        rig.w->File_Exit();
        const QByteArray out = rig.fileText();
        QVERIFY(out.contains("\nHardware=7\n"));
        QVERIFY(out.contains("\nPort=3\n"));
    }

    void settingsCancelChangesNothing()
    {
        CreateRig rig;
        rig.write(settings({{"StartMuted", "1"}}));
        QVERIFY(rig.start());
        const int frames = rig.emulator()->frames();
        rig.w->SettingsDialog = [](QWidget *, tSettings &b) {
            b.CardModel = mZoltrix;
            return false;
        };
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
        rig.w->SettingsDialog = [&](QWidget *, tSettings &) { return ++calls > 0; };
        rig.w->Scanning = true;
        rig.w->Options_Settings();
        QCOMPARE(calls, 0);
        rig.w->Scanning = false;
    }
};

QTEST_MAIN(TestMainCreate)
#include "tst_MainCreate.moc"
