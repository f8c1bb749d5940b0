// The main window's tuning path on the emulated card: every road that moves
// the frequency, and what the panel, the caption, the tray hint and the DDE
// items show afterwards.
#include "MainWindowTestKit.h"

#include <QSignalBlocker>

#include "platform/RegionalSettings.h"

namespace {
RegionalSettings separator(char c) { return RegionalSettings::make(QLatin1Char(c), QLatin1Char(':')); }
}  // namespace

class TestMainTuning : public QObject {
    Q_OBJECT

private slots:
    void init() { resetRegional(); }
    void cleanup() { resetRegional(); }

    void partsCarryTheirNames()
    {
        MainRig rig;
        rig.open();
        const char *widgets[] = {"Dig1",   "Dig6",       "Point",      "Tuned",     "Station",   "StationNum",
                                 "AM_FM",  "HZ",         "Step",       "LScan",     "Freq01",    "Freq12",
                                 "sFrequency", "sStep",  "btSpinStep", "btTunePrev", "btTuneNext", "btScanPrev",
                                 "btScanNext", "btFM",   "btAM",       "btJump",    "btRadio01", "btRadio10",
                                 "gpPresets", "btNextPrev", "btMem",   "btClr",     "btStr"};
        for (const char *name : widgets)
            QVERIFY2(rig.w->findChild<QWidget *>(QLatin1String(name)), name);
        for (const char *name : {"msPresets", "tmPresets", "Presets", "btMenu", "TrayMenu", "TrayMenuAlt"})
            QVERIFY2(rig.find<QMenu>(QLatin1String(name)), name);
        for (const char *name : {"msMemory", "tmMemory", "pmMemory", "msClear", "tmClear", "msTuneLeft",
                                 "tsmTuneLeft", "msStepPlus", "tsmStepMinus", "msJump"})
            QVERIFY2(rig.action(QLatin1String(name)), name);
        QCOMPARE(rig.w->windowTitle(), QString("Kelvano"));
        QCOMPARE(rig.w->DesignWidth, 697);
    }

    void tuneToShowsAndPublishes_data()
    {
        QTest::addColumn<char>("sep");
        QTest::addColumn<double>("asked");
        QTest::addColumn<QString>("digits");
        QTest::addColumn<bool>("point");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("dde");
        QTest::addColumn<QString>("tuned");
        QTest::addColumn<int>("hz");
        QTest::newRow("98.25 mono") << '.' << 98.25 << " 98250" << true << "Kelvano - 98.25 MHz" << "98.25"
                                    << "Mono" << 98250000;
        QTest::newRow("100 stereo") << '.' << 100.0 << "100000" << true << "Kelvano - 100 MHz" << "100"
                                    << "Stereo" << 100000000;
        QTest::newRow("snapped") << '.' << 87.51 << " 87500" << true << "Kelvano - 87.5 MHz" << "87.5"
                                 << "?????" << 87500000;
        QTest::newRow("above the band") << '.' << 108.1 << "108000" << true << "Kelvano - 108 MHz" << "108"
                                        << "?????" << 108000000;
        QTest::newRow("comma") << ',' << 98.25 << " 98250" << true << "Kelvano - 98,25 MHz" << "98,25"
                               << "Mono" << 98250000;
    }
    void tuneToShowsAndPublishes()
    {
        QFETCH(char, sep);
        QFETCH(double, asked);
        ScopedRegional r(separator(sep));
        MainRig rig;
        rig.open();
        rig.w->TuneTo(bFM, false, asked);
        QTEST(rig.digits(), "digits");
        QTEST(rig.pointLit(), "point");
        QTEST(rig.w->windowTitle(), "caption");
        QFETCH(QString, caption);
        QCOMPARE(rig.w->TrayHint, caption.mid(10));
        QTEST(rig.item("Frequency"), "dde");
        QCOMPARE(rig.item("Band"), QString("FM"));
        QTEST(rig.label("Tuned"), "tuned");
        QTEST(int(rig.emulator->frequencyHz()), "hz");
        QFETCH(int, hz);
        auto *slider = rig.find<QSlider>("sFrequency");
        QCOMPARE(slider->value(), hz / 1000);
        QCOMPARE(slider->toolTip(), caption.mid(10));
        QCOMPARE(rig.label("StationNum"), QString("??"));
    }

    void japaneseBandClampsAndScales()
    {
        MainRig rig(mGemtekRC, true);
        rig.open();
        rig.w->TuneTo(bFM, false, 95.0);
        QCOMPARE(rig.card->Frequency(), 91.0);
        QCOMPARE(rig.digits(), QString(" 91000"));
        QCOMPARE(rig.find<QLabel>("Freq06")->text(), QString("91"));
        QVERIFY(rig.find<QLabel>("Freq07")->isHidden());
        auto *slider = rig.find<QSlider>("sFrequency");
        QCOMPARE(slider->minimum(), 76000);
        QCOMPARE(slider->maximum(), 91000);
    }

    void bandOnlySwitchPublishesNothing()
    {
        MainRig rig;
        rig.open();
        rig.w->TuneTo(bFM, false, 98.25);
        rig.w->TuneTo(bFM, false, 100.0);
        rig.dde.SetItemText("Frequency", "marker");
        rig.dde.SetItemText("Band", "marker");
        rig.card->SetLastFM(98.25);
        rig.w->TuneTo(bFM, false, 0);
        QCOMPARE(rig.card->Frequency(), 98.25);
        QCOMPARE(rig.digits(), QString(" 98250"));
        QCOMPARE(rig.item("Frequency"), QString("marker"));
        QCOMPARE(rig.item("Band"), QString("marker"));
    }

    void missingBandChangesNothing()
    {
        MainRig rig;
        rig.open();
        rig.w->TuneTo(bFM, false, 98.25);
        rig.dde.ClearLog();
        QCOMPARE(rig.w->TuneTo(bAM, false, 0.531), 0);
        QCOMPARE(rig.digits(), QString(" 98250"));
        QCOMPARE(rig.w->windowTitle(), QString("Kelvano - 98.25 MHz"));
        QVERIFY(rig.dde.Log().isEmpty());
        QVERIFY(!rig.find<QToolButton>("btAM")->isEnabled());
        // A click on the (disabled) AM button through its handler leaves it up.
        rig.find<QToolButton>("btAM")->setChecked(true);
        rig.w->btAMClick();
        QVERIFY(!rig.find<QToolButton>("btAM")->isChecked());
        QVERIFY(rig.find<QToolButton>("btFM")->isChecked());
    }

    void inactiveCardStillPublishesTheRequest()
    {
        MainRig rig;
        rig.open();
        rig.w->TuneTo(bFM, false, 98.25);
        rig.card->Close();
        rig.w->TuneTo(bFM, false, 100.04);
        QCOMPARE(rig.item("Frequency"), QString("100.05"));
        QCOMPARE(rig.digits(), QString(" 98250"));
        QCOMPARE(rig.w->windowTitle(), QString("Kelvano - 98.25 MHz"));
    }

    void sliderDragTunesWithoutReadingUntilReleased()
    {
        MainRig rig;
        rig.open();
        rig.storeFM(4, 100.0, "Radio One");
        rig.w->TuneTo(bFM, false, 98.25);
        QCOMPARE(rig.label("Tuned"), QString("Mono"));
        rig.dde.ClearLog();
        auto *slider = rig.find<QSlider>("sFrequency");
        slider->setSliderDown(true);
        slider->setValue(100000);
        QCOMPARE(rig.card->Frequency(), 100.0);
        QCOMPARE(rig.label("Tuned"), QString("Mono"));  // not read while dragging
        // The current preset follows, but the preset road is not taken.
        QCOMPARE(int(rig.w->CurrentPreset), 4);
        QCOMPARE(rig.w->windowTitle(), QString("Kelvano - Radio One (100 MHz)"));
        QVERIFY(!rig.dde.Log().contains("Preset=4"));
        slider->setSliderDown(false);  // the end of the drag
        QCOMPARE(rig.label("Tuned"), QString("Stereo"));
        // A move that is not a drag reads the signal and selects the preset.
        slider->setValue(98250);
        slider->setValue(100000);
        QCOMPARE(rig.item("Preset"), QString("4"));
    }

    void stepButtonsAndStepSize()
    {
        MainRig rig;
        rig.open();
        rig.w->TuneTo(bFM, false, 98.25);
        QTest::mouseClick(rig.find<QToolButton>("btTuneNext"), Qt::LeftButton);
        QCOMPARE(rig.card->Frequency(), 98.275);
        QCOMPARE(rig.item("Frequency"), QString("98.275"));
        auto *step = rig.find<QSlider>("sStep");
        QCOMPARE(step->maximum(), 40);
        QCOMPARE(step->value(), 1);
        QCOMPARE(rig.label("Step"), QString("25.0"));
        step->setValue(4);
        QCOMPARE(rig.label("Step"), QString("100.0"));
        QCOMPARE(rig.w->FMStep, 0.1);
        rig.w->Actions_TuneNext();
        QCOMPARE(rig.digits(), QString(" 98375"));
        rig.action("msTuneLeft")->trigger();
        rig.action("tsmTuneLeft")->trigger();
        QCOMPARE(rig.digits(), QString(" 98175"));
        rig.w->Actions_StepDec();  // grows
        QCOMPARE(step->value(), 5);
        QCOMPARE(rig.label("Step"), QString("125.0"));
        rig.w->Actions_StepInc();  // shrinks
        rig.w->Actions_StepInc();
        QCOMPARE(step->value(), 3);
        QCOMPARE(rig.label("Step"), QString("75.0"));
    }

    void stepSliderLimitsDisableTheirItems()
    {
        MainRig rig;
        rig.open();
        auto *step = rig.find<QSlider>("sStep");
        step->setValue(step->maximum());
        QVERIFY(!rig.action("msStepPlus")->isEnabled());
        QVERIFY(!rig.action("tsmStepPlus")->isEnabled());
        QVERIFY(rig.action("msStepMinus")->isEnabled());
        const double before = rig.w->FMStep;
        rig.w->Actions_StepDec();
        QCOMPARE(rig.w->FMStep, before);
        QCOMPARE(rig.w->FMStep, 1.0);
        step->setValue(step->minimum());
        QVERIFY(!rig.action("msStepMinus")->isEnabled());
        rig.w->Actions_StepInc();
        QCOMPARE(rig.w->FMStep, 0.025);
    }

    void bandEdgesDisableTheirControls()
    {
        MainRig rig;
        rig.open();
        rig.w->TuneTo(bFM, false, 87.0);
        for (const char *name : {"btTunePrev", "btScanPrev"})
            QVERIFY2(!rig.find<QToolButton>(QLatin1String(name))->isEnabled(), name);
        for (const char *name : {"msTuneLeft", "tsmTuneLeft", "msScanLeft", "tsmScanLeft"})
            QVERIFY2(!rig.action(QLatin1String(name))->isEnabled(), name);
        QVERIFY(rig.find<QToolButton>("btTuneNext")->isEnabled());
        QVERIFY(rig.action("msScanRight")->isEnabled());
        rig.w->Actions_TunePrev();  // stays at the lower end
        QCOMPARE(rig.card->Frequency(), 87.0);
        rig.w->TuneTo(bFM, false, 108.0);
        QVERIFY(!rig.find<QToolButton>("btTuneNext")->isEnabled());
        QVERIFY(!rig.action("tsmTuneRight")->isEnabled());
        QVERIFY(rig.find<QToolButton>("btTunePrev")->isEnabled());
    }

    void scanningStopsThePanelButNotADrag()
    {
        MainRig rig;
        rig.open();
        rig.w->TuneTo(bFM, false, 98.25);
        rig.w->Scanning = true;
        rig.w->Actions_TuneNext();
        rig.w->Actions_TunePrev();
        rig.w->btFMClick();
        rig.dialogs.jumpOk = true;
        rig.dialogs.jumpFrequency = 100.0;
        rig.w->Actions_Jump();
        QCOMPARE(rig.dialogs.jumpCalls, 0);
        QCOMPARE(rig.card->Frequency(), 98.25);
        rig.find<QSlider>("sStep")->setValue(8);
        QCOMPARE(rig.w->FMStep, 0.025);
        rig.find<QSlider>("sFrequency")->setValue(99000);
        QCOMPARE(rig.card->Frequency(), 99.0);
    }

    void outerDetachOfTheSliderSurvivesATuning()
    {
        MainRig rig;
        rig.open();
        auto *slider = rig.find<QSlider>("sFrequency");
        {
            const QSignalBlocker scan(slider);
            rig.w->TuneTo(bFM, false, 98.25);
            QVERIFY(slider->signalsBlocked());
            slider->setValue(100000);  // a drag during the scan does nothing
            QCOMPARE(rig.card->Frequency(), 98.25);
        }
        QVERIFY(!slider->signalsBlocked());
    }

    void jumpToTunesWithTheDialogsAnswer()
    {
        MainRig rig;
        rig.open();
        rig.w->TuneTo(bFM, false, 98.25);
        rig.w->ShowMainWindow();
        rig.w->HideMainForm = true;
        rig.dialogs.jumpOk = true;
        rig.dialogs.jumpBand = bFM;
        rig.dialogs.jumpFrequency = 101.3;
        QTest::mouseClick(rig.find<QToolButton>("btJump"), Qt::LeftButton);
        QCOMPARE(rig.dialogs.jumpCalls, 1);
        QCOMPARE(rig.dialogs.jumpOfferedFrequency, 98.25);
        QVERIFY(rig.dialogs.busyWhileOpen);
        QVERIFY(rig.dialogs.hiddenWhileOpen);
        QCOMPARE(rig.dialogs.trayWhileOpen, TrayPopup::Alt);
        QCOMPARE(rig.card->Frequency(), 101.3);
        QCOMPARE(rig.w->windowTitle(), QString("Kelvano - 101.3 MHz"));
        QCOMPARE(rig.item("Frequency"), QString("101.3"));
        QVERIFY(!rig.w->Busy);
        QVERIFY(!rig.w->FormHidden);
        QCOMPARE(rig.w->TrayPopupMenu, TrayPopup::Normal);

        // Cancel: nothing tuned, everything restored.
        rig.dialogs.jumpOk = false;
        rig.action("msJump")->trigger();
        QCOMPARE(rig.card->Frequency(), 101.3);
        QVERIFY(!rig.w->Busy);
        QVERIFY(!rig.w->FormHidden);

        // A dialog that fails still gives the window back.
        rig.dialogs.throwInJump = true;
        bool thrown = false;
        try {
            rig.w->Actions_Jump();
        } catch (const std::exception &) {
            thrown = true;
        }
        QVERIFY(thrown);
        QVERIFY(!rig.w->Busy);
        QVERIFY(!rig.w->FormHidden);
        QCOMPARE(rig.w->TrayPopupMenu, TrayPopup::Normal);

        // A window already hidden stays hidden.
        rig.dialogs.throwInJump = false;
        rig.w->HideMainWindow();
        rig.w->Actions_Jump();
        QVERIFY(rig.w->FormHidden);
    }

    void amRoadsOnASerialRadio()
    {
        MainRig rig(mRadioMan, false, 6);
        QVERIFY2(rig.pty->ok(), qPrintable(rig.pty->error()));
        rig.open();
        // What the radio has been told so far.
        auto radioHz = [&rig] {
            rig.pty->service();
            return rig.pty->frequencyHz();
        };
        rig.w->TuneTo(bFM, false, 98.25);
        QCOMPARE(radioHz(), 98250000);
        rig.dde.ClearLog();
        // The AM button: the card's last AM frequency, nothing published.
        QTest::mouseClick(rig.find<QToolButton>("btAM"), Qt::LeftButton);
        QCOMPARE(rig.card->Band(), bAM);
        rig.pty->service();
        QVERIFY(rig.pty->onAM());
        QCOMPARE(rig.card->Frequency(), 0.531);
        QCOMPARE(rig.digits(), QString("   531"));
        QVERIFY(!rig.pointLit());
        QCOMPARE(rig.w->windowTitle(), QString("Kelvano - 531 kHz"));
        QCOMPARE(rig.w->TrayHint, QString("531 kHz"));
        QCOMPARE(rig.label("AM_FM"), QString("AM"));
        QCOMPARE(rig.label("HZ"), QString("kHz"));
        QCOMPARE(rig.find<QLabel>("Freq12")->text(), QString("1730"));
        QVERIFY(!rig.find<QLabel>("Freq12")->isHidden());
        QVERIFY(rig.find<QToolButton>("btScanNext")->isHidden());
        QVERIFY(rig.find<QToolButton>("btAM")->isChecked());
        QVERIFY(!rig.find<QToolButton>("btFM")->isChecked());
        QVERIFY(!rig.dde.Log().join(' ').contains("Frequency="));
        auto *slider = rig.find<QSlider>("sFrequency");
        QCOMPARE(slider->minimum(), 520);
        QCOMPARE(slider->maximum(), 1730);
        QCOMPARE(slider->singleStep(), 50);
        QCOMPARE(rig.label("Step"), QString("1"));
        QCOMPARE(rig.find<QSlider>("sStep")->maximum(), 50);

        // Jump to 1530 kHz.
        rig.dialogs.jumpOk = true;
        rig.dialogs.jumpBand = bAM;
        rig.dialogs.jumpFrequency = 1.53;
        rig.w->Actions_Jump();
        QCOMPARE(radioHz(), 1530000);
        QCOMPARE(rig.digits(), QString("  1530"));
        QVERIFY(rig.pointLit());
        QCOMPARE(rig.item("Frequency"), QString("1.530"));
        QCOMPARE(rig.item("Band"), QString("AM"));
        QCOMPARE(rig.w->windowTitle(), QString("Kelvano - 1530 kHz"));

        // Steps of 9 kHz.
        rig.find<QSlider>("sStep")->setValue(9);
        QCOMPARE(rig.w->AMStep, 0.009);
        rig.w->Actions_TuneNext();
        QCOMPARE(rig.digits(), QString("  1539"));
        QCOMPARE(radioHz(), 1539000);
        {
            ScopedRegional comma(separator(','));
            rig.w->Actions_TunePrev();
            QCOMPARE(rig.item("Frequency"), QString("1,530"));
            QCOMPARE(rig.w->windowTitle(), QString("Kelvano - 1530 kHz"));
        }
        // Back to FM with the button: its last FM frequency.
        rig.w->btFMClick();
        QCOMPARE(rig.card->Frequency(), 98.25);
        QCOMPARE(rig.digits(), QString(" 98250"));
        QCOMPARE(rig.find<QLabel>("Freq08")->text(), QString("108"));
        QVERIFY(rig.find<QLabel>("Freq09")->isHidden());
    }

    void craftedPresetOnTheOtherBandDoesNotRecurse()
    {
        // A presets file line "001.087.000.AM.x": an AM preset whose text is
        // an FM frequency, on a card without AM.
        MainRig rig;
        rig.open();
        rig.storeAM(1, 87.0, "x");
        rig.w->TuneTo(bFM, false, 87.0);
        QCOMPARE(int(rig.w->CurrentPreset), 0);
        QCOMPARE(rig.w->windowTitle(), QString("Kelvano - 87 MHz"));
        // Selecting it tunes the FM lower end instead.
        rig.w->TuneTo(bFM, false, 98.25);
        rig.w->SelectPreset(1, true);
        QCOMPARE(rig.card->Frequency(), 87.0);
        QCOMPARE(rig.item("Preset"), QString("1"));
        // An FM preset beyond the band and one on the band's lower end.
        rig.storeFM(2, 120.0, "far");
        rig.storeFM(3, 87.0, "low");
        rig.w->SelectPreset(2, true);
        QCOMPARE(rig.card->Frequency(), 87.0);
        QCOMPARE(int(rig.w->CurrentPreset), 3);
    }

    void twoPresetsOnOneFrequency()
    {
        MainRig rig;
        rig.open();
        rig.storeFM(12, 100.0, "Low");
        rig.storeFM(57, 100.0, "High");
        rig.w->TuneTo(bFM, false, 100.0);
        QCOMPARE(rig.item("Preset"), QString("57"));
        QCOMPARE(int(rig.w->CurrentPreset), 12);
        QCOMPARE(rig.w->windowTitle(), QString("Kelvano - Low (100 MHz)"));
        QCOMPARE(rig.w->TrayHint, QString("Low (100 MHz)"));
        QCOMPARE(int(rig.w->PresetRow), 2);
        QCOMPARE(rig.label("Station"), QString("Low"));
        QCOMPARE(rig.label("StationNum"), QString("12"));
        QVERIFY(!rig.action("msMemory")->isEnabled());
        QVERIFY(!rig.action("pmMemory")->isEnabled());
        rig.w->TuneTo(bFM, false, 98.25);
        QVERIFY(rig.action("tmMemory")->isEnabled());
        QCOMPARE(int(rig.w->CurrentPreset), 0);
        QCOMPARE(rig.label("StationNum"), QString("??"));
    }

    void stereoToggleFollowsTheCard()
    {
        MainRig rig(mAztech);
        rig.open();
        rig.w->TuneTo(bFM, false, 98.25);
        rig.w->Actions_Stereo();
        QVERIFY(rig.w->StereoOn);
        QCOMPARE(rig.item("Stereo"), QString("ON"));
        QVERIFY(rig.action("msStereo")->isChecked());
        QCOMPARE(rig.find<QToolButton>("btStr")->toolTip(), QString("ON"));
        rig.action("tsmStereo")->trigger();
        QVERIFY(!rig.w->StereoOn);
        QCOMPARE(rig.item("Stereo"), QString("OFF"));
        QVERIFY(!rig.action("tsmStereo")->isChecked());
    }
};

QTEST_MAIN(TestMainTuning)
#include "tst_MainTuning.moc"
