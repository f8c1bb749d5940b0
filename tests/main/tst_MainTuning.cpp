// The main window's tuning path on the emulated card: every road that moves
// the frequency, and what the panel, the caption, the tray hint and the DDE
// items show afterwards.
#include "MainWindowTestKit.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

#include "dialogs/AskName.h"
#include "dialogs/JumpTo.h"

#include "model/ColorNames.h"
#include "platform/RegionalSettings.h"

namespace {
// Builds regional settings whose first character is the decimal separator the tests expect in
// texts ('.' gives "98.25", ',' gives "98,25"), with ':' as the second argument.
RegionalSettings separator(char c) { return RegionalSettings::make(QLatin1Char(c), QLatin1Char(':')); }
}  // namespace

// Qt Test fixture: every private slot is a test, and init and cleanup run before and after each
// one; a slot ending in _data feeds rows to the slot of the same name.
class TestMainTuning : public QObject {
    Q_OBJECT

private slots:
    // Restores the default regional settings so a separator set by an earlier test, or left behind
    // by a failed one, cannot leak into the next.
    void init() { resetRegional(); }
    void cleanup() { resetRegional(); }

    // The other tests look up widgets, menus and actions by object name, so this test checks first
    // that each of those names resolves, along with the caption and the design width of 697 that
    // the scale layout is measured against.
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
        QCOMPARE(rig.w->GetDesignWidth(), 697);
    }

    // Each row gives the separator, the frequency asked for in MHz, and what should follow: the
    // six-character digit text, whether the point is lit, the caption, the DDE Frequency item, the
    // Tuned label and the card's frequency in Hz. For example, 87.51 snaps to 87.5 and shows "
    // 87500", and 108.1 is clamped to 108.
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
        // 100 MHz fills all six digit cells, so there is no leading blank, and the caption drops
        // the decimals ("100", not "100.00").
        QTest::newRow("100 stereo") << '.' << 100.0 << "100000" << true << "Kelvano - 100 MHz" << "100"
                                    << "Stereo" << 100000000;
        QTest::newRow("snapped") << '.' << 87.51 << " 87500" << true << "Kelvano - 87.5 MHz" << "87.5"
                                 << "?????" << 87500000;
        QTest::newRow("above the band") << '.' << 108.1 << "108000" << true << "Kelvano - 108 MHz" << "108"
                                        << "?????" << 108000000;
        // The same 98.25 as the first row under ',' changes only the caption and DDE texts; the
        // digits, which have no separator, stay the same.
        QTest::newRow("comma") << ',' << 98.25 << " 98250" << true << "Kelvano - 98,25 MHz" << "98,25"
                               << "Mono" << 98250000;
    }
    // Tunes a freshly opened window once and checks every place the frequency appears: the digits,
    // the caption, the tray hint, the DDE items, the signal label, the card, the slider and its
    // hint, and the empty preset number.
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
        // The tray hint is the caption without its ten-character program prefix, so "Kelvano -
        // 98.25 MHz" gives "98.25 MHz".
        QCOMPARE(rig.w->GetTrayHint(), caption.mid(10));
        QTEST(rig.item("Frequency"), "dde");
        QCOMPARE(rig.item("Band"), QString("FM"));
        QTEST(rig.label("Tuned"), "tuned");
        QTEST(int(rig.emulator->frequencyHz()), "hz");
        QFETCH(int, hz);
        auto *slider = rig.find<QSlider>("sFrequency");
        // The slider counts in kHz: 98250000 Hz / 1000 = 98250.
        QCOMPARE(slider->value(), hz / 1000);
        QCOMPARE(slider->toolTip(), caption.mid(10));
        QCOMPARE(rig.label("StationNum"), QString("??"));
    }

    // On the Japanese band a request of 95 MHz is clamped to the upper end of 91. The scale ends
    // at label Freq06 ("91") with Freq07 hidden, and the slider spans 76000 to 91000 kHz.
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

    // A frequency of 0 switches the band only: the card goes back to the FM frequency it
    // remembers, and the panel shows it, but neither DDE item is republished, so both markers
    // survive.
    void bandOnlySwitchPublishesNothing()
    {
        MainRig rig;
        rig.open();
        rig.w->TuneTo(bFM, false, 98.25);
        rig.w->TuneTo(bFM, false, 100.0);
        rig.dde.SetItemText("Frequency", "marker");
        rig.dde.SetItemText("Band", "marker");
        // Setting the remembered FM frequency back to 98.25 after tuning to 100 shows that the
        // zero request takes its value from the card's memory and not from the last tuning.
        rig.card->SetLastFM(98.25);
        rig.w->TuneTo(bFM, false, 0);
        QCOMPARE(rig.card->Frequency(), 98.25);
        QCOMPARE(rig.digits(), QString(" 98250"));
        QCOMPARE(rig.item("Frequency"), QString("marker"));
        QCOMPARE(rig.item("Band"), QString("marker"));
    }

    // The default rig has no AM, so an AM request returns 0 and leaves the display, the caption
    // and the DDE log untouched, and the AM button stays disabled.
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
        // The handler puts the button back up and keeps FM down, so the two band buttons still
        // match the card's band.
        rig.w->btAMClick();
        QVERIFY(!rig.find<QToolButton>("btAM")->isChecked());
        QVERIFY(rig.find<QToolButton>("btFM")->isChecked());
    }

    // With the card closed, the request is still published to DDE, rounded to "100.05" from the
    // asked 100.04. The digits and caption keep 98.25 because the card never moved.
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

    // While the slider is held down, each value tunes the card but the signal label is not
    // re-read. The matching preset becomes current and its name reaches the caption, yet nothing
    // is published through the preset road. Releasing the slider reads the signal once.
    void sliderDragTunesWithoutReadingUntilReleased()
    {
        MainRig rig;
        rig.open();
        // Preset 4 on 100 MHz lets the drag land on a stored station.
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
        QCOMPARE(int(rig.w->Settings.CurrentPreset), 4);
        QCOMPARE(rig.w->windowTitle(), QString("Kelvano - Radio One (100 MHz)"));
        QVERIFY(!rig.dde.Log().contains("Preset=4"));
        slider->setSliderDown(false);  // the end of the drag
        QCOMPARE(rig.label("Tuned"), QString("Stereo"));
        // A move that is not a drag reads the signal and selects the preset.
        slider->setValue(98250);
        slider->setValue(100000);
        QCOMPARE(rig.item("Preset"), QString("4"));
    }

    // With an FM step of 25 kHz per slider unit: the next button takes 98.25 to 98.275; step value
    // 4 gives 100 kHz (0.1 MHz), so the next step reaches 98.375; two left moves then reach
    // 98.175. Actions_StepDec raises the slider value and Actions_StepInc lowers it.
    void stepButtonsAndStepSize()
    {
        MainRig rig;
        rig.open();
        rig.w->TuneTo(bFM, false, 98.25);
        QTest::mouseClick(rig.find<QToolButton>("btTuneNext"), Qt::LeftButton);
        QCOMPARE(rig.card->Frequency(), 98.275);
        QCOMPARE(rig.item("Frequency"), QString("98.275"));
        auto *step = rig.find<QSlider>("sStep");
        // A maximum of 40 units × 25 kHz = 1000 kHz, which is the 1.0 MHz expected at the upper
        // limit in the next test.
        QCOMPARE(step->maximum(), 40);
        QCOMPARE(step->value(), 1);
        QCOMPARE(rig.label("Step"), QString("25.0"));
        step->setValue(4);
        QCOMPARE(rig.label("Step"), QString("100.0"));
        QCOMPARE(rig.w->Settings.FMStep, 0.1);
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

    // At the largest step, both step-plus items are disabled and step-minus stays enabled, and a
    // further Actions_StepDec leaves FMStep at 1.0. At the smallest step, step-minus is disabled
    // and Actions_StepInc leaves FMStep at 0.025.
    void stepSliderLimitsDisableTheirItems()
    {
        MainRig rig;
        rig.open();
        auto *step = rig.find<QSlider>("sStep");
        step->setValue(step->maximum());
        QVERIFY(!rig.action("msStepPlus")->isEnabled());
        QVERIFY(!rig.action("tsmStepPlus")->isEnabled());
        QVERIFY(rig.action("msStepMinus")->isEnabled());
        const double before = rig.w->Settings.FMStep;
        rig.w->Actions_StepDec();
        QCOMPARE(rig.w->Settings.FMStep, before);
        QCOMPARE(rig.w->Settings.FMStep, 1.0);
        step->setValue(step->minimum());
        QVERIFY(!rig.action("msStepMinus")->isEnabled());
        rig.w->Actions_StepInc();
        QCOMPARE(rig.w->Settings.FMStep, 0.025);
    }

    // At 87 MHz, every control that would move down (panel buttons, main menu and tray menu items
    // for tune and scan) is disabled, while upward ones stay enabled, and Actions_TunePrev does
    // not move the card. At 108 MHz the upward controls are disabled instead.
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

    // While Scanning is set, the tune actions, the FM button, the jump dialog (which is not even
    // opened) and the step slider all have no effect. The frequency slider still tunes, so a drag
    // keeps working during a scan.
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
        QCOMPARE(rig.w->Settings.FMStep, 0.025);
        rig.find<QSlider>("sFrequency")->setValue(99000);
        QCOMPARE(rig.card->Frequency(), 99.0);
    }

    // A signal blocker placed on the slider from outside must still be in force after TuneTo
    // updates the slider, and must lift only when the blocker goes out of scope.
    void outerDetachOfTheSliderSurvivesATuning()
    {
        MainRig rig;
        rig.open();
        auto *slider = rig.find<QSlider>("sFrequency");
        {
            const QSignalBlocker scan(slider);
            rig.w->TuneTo(bFM, false, 98.25);
            QVERIFY(slider->signalsBlocked());
            // Because signals are blocked, moving the slider does not reach the window, and the
            // card stays on 98.25.
            slider->setValue(100000);  // a drag during the scan does nothing
            QCOMPARE(rig.card->Frequency(), 98.25);
        }
        QVERIFY(!slider->signalsBlocked());
    }

    // Checks that the jump dialog receives the current frequency and that its answer is tuned.
    // While the dialog is open, the window is marked busy, hidden (because HideMainForm is set)
    // and given the alternative tray menu. Every way out, whether OK, cancel or an exception,
    // restores all three.
    void jumpToTunesWithTheDialogsAnswer()
    {
        MainRig rig;
        rig.open();
        rig.w->TuneTo(bFM, false, 98.25);
        // The window is shown first so that the hide while the dialog is open, and the show
        // afterwards, can both be observed.
        rig.w->ShowMainWindow();
        rig.w->Settings.HideMainForm = true;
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
        QCOMPARE(rig.w->GetTrayPopupMenu(), TrayPopup::Normal);

        // Cancel: nothing tuned, everything restored.
        rig.dialogs.jumpOk = false;
        // The main-menu item takes the same path as the panel button; cancelling leaves the card
        // on 101.3.
        rig.action("msJump")->trigger();
        QCOMPARE(rig.card->Frequency(), 101.3);
        QVERIFY(!rig.w->Busy);
        QVERIFY(!rig.w->FormHidden);

        // A dialog that fails still gives the window back.
        rig.dialogs.throwInJump = true;
        bool thrown = false;
        try {
            // The exception propagates out of Actions_Jump, yet busy, hidden and tray state are
            // already restored when it is caught.
            rig.w->Actions_Jump();
        } catch (const std::exception &) {
            thrown = true;
        }
        QVERIFY(thrown);
        QVERIFY(!rig.w->Busy);
        QVERIFY(!rig.w->FormHidden);
        QCOMPARE(rig.w->GetTrayPopupMenu(), TrayPopup::Normal);

        // A window already hidden stays hidden.
        rig.dialogs.throwInJump = false;
        rig.w->HideMainWindow();
        // The window was hidden before the dialog, so it is not shown again afterwards.
        rig.w->Actions_Jump();
        QVERIFY(rig.w->FormHidden);
    }

    // The program's own dialogs behind the window's dialog interface: what
    // they are given and what they hand back.
    void realDialogsHandBackTheirAnswers()
    {
        // Fails at once with the rig's error text if pty->ok() is false, before any tuning is
        // attempted.
        MainRig rig(mRadioMan, false, 6);
        QVERIFY2(rig.pty->ok(), qPrintable(rig.pty->error()));
        rig.open();
        rig.w->TuneTo(bFM, false, 98.25);
        // The real dialogs run modal loops, so each answer is typed by a zero-delay timer, which
        // fires inside that loop once the dialog is active.
        QtMainDialogs dialogs;

        // Jump-to: switch to AM, type 1000 kHz, OK.
        QString shown;
        // If the active modal widget is not the expected dialog, it is closed so the blocking call
        // can return, and QVERIFY then fails the lambda.
        QTimer::singleShot(0, [&shown] {
            auto *d = qobject_cast<tdJumpTo *>(QApplication::activeModalWidget());
            if (!d && QApplication::activeModalWidget())
                QApplication::activeModalWidget()->close();
            QVERIFY(d);
            shown = d->Freq()->text();
            // Choosing AM and typing 1000 hands back band AM and 1.0, because AM text is read in
            // kHz and the frequency is returned in MHz (1000 / 1000).
            d->btAM()->click();
            d->Freq()->setText("1000");
            d->btOk()->click();
        });
        tBand band = bFM;
        double frequency = 98.25;
        QVERIFY(dialogs.JumpTo(rig.w.get(), *rig.card, band, frequency));
        QCOMPARE(shown, QString("98.25"));
        QCOMPARE(band, bAM);
        QCOMPARE(frequency, 1.0);
        // Cancel hands nothing back.
        QTimer::singleShot(0, [] {
            auto *d = qobject_cast<tdJumpTo *>(QApplication::activeModalWidget());
            if (!d && QApplication::activeModalWidget())
                QApplication::activeModalWidget()->close();
            QVERIFY(d);
            d->Freq()->setText("100");
            d->btCancel()->click();
        });
        band = bFM;
        frequency = 98.25;
        // On cancel, JumpTo returns false and leaves both in/out arguments unchanged, even though
        // new text was typed.
        QVERIFY(!dialogs.JumpTo(rig.w.get(), *rig.card, band, frequency));
        QCOMPARE(band, bFM);
        QCOMPARE(frequency, 98.25);

        // Station name on AM: the old name shown, the stereo box cleared and
        // greyed whatever the preset had.
        QString oldName;
        bool boxChecked = true, boxEnabled = true;
        // For AM, the name dialog shows the old name and unchecks and disables the stereo box,
        // even though stereo was passed in as true.
        QTimer::singleShot(0, [&] {
            auto *d = qobject_cast<tdAskName *>(QApplication::activeModalWidget());
            if (!d && QApplication::activeModalWidget())
                QApplication::activeModalWidget()->close();
            QVERIFY(d);
            oldName = d->sName()->text();
            boxChecked = d->IsStereo()->isChecked();
            boxEnabled = d->IsStereo()->isEnabled();
            d->sName()->setText(" Talk ");
            d->btOk()->click();
        });
        QString name = "Old";
        bool stereo = true;
        QVERIFY(dialogs.AskName(rig.w.get(), bAM, name, stereo));
        QCOMPARE(oldName, QString("Old"));
        QVERIFY(!boxChecked);
        QVERIFY(!boxEnabled);
        // The name is returned as typed, spaces included, and stereo comes back false for AM.
        QCOMPARE(name, QString(" Talk "));
        QVERIFY(!stereo);
        // On FM the box shows and hands back the flag.
        QTimer::singleShot(0, [&] {
            auto *d = qobject_cast<tdAskName *>(QApplication::activeModalWidget());
            if (!d && QApplication::activeModalWidget())
                QApplication::activeModalWidget()->close();
            QVERIFY(d);
            boxChecked = d->IsStereo()->isChecked();
            d->IsStereo()->setChecked(false);
            d->btOk()->click();
        });
        stereo = true;
        // On FM, the box starts checked from the stereo value passed in, and the user's unchecking
        // is handed back.
        QVERIFY(dialogs.AskName(rig.w.get(), bFM, name, stereo));
        QVERIFY(boxChecked);
        QVERIFY(!stereo);
    }

    // On this serial radio with AM, checks that the AM button, the jump dialog, AM steps under
    // both separators, and the FM button each reach the radio and the panel with the expected
    // texts.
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
        QCOMPARE(rig.w->GetTrayHint(), QString("531 kHz"));
        QCOMPARE(rig.label("AM_FM"), QString("AM"));
        QCOMPARE(rig.label("HZ"), QString("kHz"));
        QCOMPARE(rig.find<QLabel>("Freq12")->text(), QString("1730"));
        QVERIFY(!rig.find<QLabel>("Freq12")->isHidden());
        QVERIFY(rig.find<QToolButton>("btScanNext")->isHidden());
        QVERIFY(rig.find<QToolButton>("btAM")->isChecked());
        QVERIFY(!rig.find<QToolButton>("btFM")->isChecked());
        QVERIFY(!rig.dde.Log().join(' ').contains("Frequency="));
        auto *slider = rig.find<QSlider>("sFrequency");
        // On AM, the slider runs from 520 to 1730 kHz with a single step of 50, and the step
        // slider's range is 1 to 50 kHz.
        QCOMPARE(slider->minimum(), 520);
        QCOMPARE(slider->maximum(), 1730);
        QCOMPARE(slider->singleStep(), 50);
        QCOMPARE(rig.label("Step"), QString("1"));
        QCOMPARE(rig.find<QSlider>("sStep")->maximum(), 50);

        // Jump to 1530 kHz.
        rig.dialogs.jumpOk = true;
        rig.dialogs.jumpBand = bAM;
        rig.dialogs.jumpFrequency = 1.53;
        // The jump to 1.53 MHz reaches the radio as 1530000 Hz. At four digits the point is lit,
        // and DDE gets the frequency in MHz with three decimals ("1.530").
        rig.w->Actions_Jump();
        QCOMPARE(radioHz(), 1530000);
        QCOMPARE(rig.digits(), QString("  1530"));
        QVERIFY(rig.pointLit());
        QCOMPARE(rig.item("Frequency"), QString("1.530"));
        QCOMPARE(rig.item("Band"), QString("AM"));
        QCOMPARE(rig.w->windowTitle(), QString("Kelvano - 1530 kHz"));

        // Steps of 9 kHz.
        rig.find<QSlider>("sStep")->setValue(9);
        QCOMPARE(rig.w->Settings.AMStep, 0.009);
        rig.w->Actions_TuneNext();
        QCOMPARE(rig.digits(), QString("  1539"));
        QCOMPARE(radioHz(), 1539000);
        {
            // Under ',', the DDE text becomes "1,530" after the step back down, while the kHz
            // caption has no separator to change.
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

    // Every road that moves the radio, on both bands and in both locales, on
    // a serial radio with AM (FM grid 50 kHz): the card's frequency, the
    // digits, the caption, the tray hint, the slider and its hint, and the
    // DDE items. Expected texts are written for "."; in the "," rows every
    // "." becomes ",".
    void everyRoadOnBothBandsAndLocales_data()
    {
        QTest::addColumn<char>("sep");
        QTest::addColumn<QString>("road");
        QTest::addColumn<int>("start");      // the band the card is on before the road
        QTest::addColumn<int>("band");       // the band after it
        QTest::addColumn<int>("hz");         // what the radio was told
        QTest::addColumn<QString>("digits");
        QTest::addColumn<bool>("point");
        QTest::addColumn<QString>("text");   // caption without "Kelvano - ", tray hint
        QTest::addColumn<QString>("frequency");  // DDE Frequency ("marker": not published)
        QTest::addColumn<QString>("preset");     // DDE Preset ("marker": not published)
        struct Row {
            const char *road;
            tBand start, band;
            int hz;
            const char *digits;
            bool point;
            const char *text, *frequency, *preset;
        };
        // Snapping to the 50 kHz grid: the slider's 101370 becomes 101.35 MHz and the jump's
        // 104.62 becomes 104.6. Tune right and left move by one step from 98.25 (FM) or 900 kHz
        // (AM). On AM, the point is lit only from 1000 kHz up.
        const Row rows[] = {
            {"slider", bFM, bFM, 101350000, "101350", true, "101.35 MHz", "101.35", "marker"},
            {"tune right", bFM, bFM, 98300000, " 98300", true, "98.3 MHz", "98.3", "marker"},
            {"tune left menu", bFM, bFM, 98200000, " 98200", true, "98.2 MHz", "98.2", "marker"},
            {"band button", bAM, bFM, 98250000, " 98250", true, "98.25 MHz", "marker", "marker"},
            {"jump", bAM, bFM, 104600000, "104600", true, "104.6 MHz", "104.6", "marker"},
            {"preset button", bAM, bFM, 89950000, " 89950", true, "Jazz (89.95 MHz)", "89.95", "17"},
            {"menu f23", bAM, bFM, 106500000, "106500", true, "106.5 MHz", "106.5", "23"},
            {"menu p17", bFM, bFM, 89950000, " 89950", true, "Jazz (89.95 MHz)", "89.95", "17"},
            {"slider", bAM, bAM, 1000000, "  1000", true, "1000 kHz", "1.000", "marker"},
            {"tune right", bAM, bAM, 901000, "   901", false, "901 kHz", "0.901", "marker"},
            {"tune left menu", bAM, bAM, 899000, "   899", false, "899 kHz", "0.899", "marker"},
            {"band button", bFM, bAM, 900000, "   900", false, "900 kHz", "marker", "marker"},
            {"jump", bFM, bAM, 1600000, "  1600", true, "1600 kHz", "1.600", "marker"},
            {"preset button", bFM, bAM, 693000, "   693", false, "Talk (693 kHz)", "0.693", "14"},
            {"menu m26", bFM, bAM, 1530000, "  1530", true, "1530 kHz", "1.530", "26"},
            {"menu p14", bAM, bAM, 693000, "   693", false, "Talk (693 kHz)", "0.693", "14"},
        };
        for (char sep : {'.', ','}) {
            for (const Row &r : rows) {
                auto local = [sep](const char *s) {
                    QString t = QString::fromLatin1(s);
                    return t == QLatin1String("marker") ? t : t.replace(QLatin1Char('.'), QLatin1Char(sep));
                };
                // Row names read like "FM slider '.'", so a failure names the band, the road and
                // the separator.
                QTest::addRow("%s %s '%c'", r.band == bFM ? "FM" : "AM", r.road, sep)
                    << sep << QString::fromLatin1(r.road) << int(r.start) << int(r.band) << r.hz
                    << QString::fromLatin1(r.digits) << r.point << local(r.text) << local(r.frequency)
                    << QString::fromLatin1(r.preset);
            }
        }
    }
    // Sets up stored presets and a known band memory, takes one road, and then checks every
    // display, the radio, the DDE items and the preset state, all from the row's expectations.
    void everyRoadOnBothBandsAndLocales()
    {
        QFETCH(char, sep);
        QFETCH(QString, road);
        QFETCH(int, start);
        QFETCH(int, band);
        QFETCH(QString, text);
        ScopedRegional r(separator(sep));
        MainRig rig(mRadioMan, false, 6);
        QVERIFY2(rig.pty->ok(), qPrintable(rig.pty->error()));
        rig.open();
        rig.storeAM(14, 0.693, "Talk");
        rig.storeFM(17, 89.95, "Jazz");
        rig.storeFM(23, 106.5);
        rig.storeAM(26, 1.53);
        rig.w->RebuildPresetMenus();
        // The panel starts on preset row 1, so the preset-button road must first move to row 2,
        // where presets 14 and 17 sit.
        rig.w->ShowPresetRow(1);
        // The card remembers 0.9 MHz on AM and 98.25 MHz on FM.
        rig.w->TuneTo(bAM, false, 0.9);
        rig.w->TuneTo(bFM, false, 98.25);
        if (start == bAM)
            rig.w->TuneTo(bAM, false, 0);
        QCOMPARE(int(rig.card->Band()), start);
        // Each item gets a marker, so a row expecting "marker" proves that the road published
        // nothing to that item.
        rig.dde.SetItemText("Frequency", "marker");
        rig.dde.SetItemText("Band", "marker");
        rig.dde.SetItemText("Preset", "marker");

        const bool toFM = band == bFM;
        if (road == "slider") {
            rig.find<QSlider>("sFrequency")->setValue(toFM ? 101370 : 1000);
        } else if (road == "tune right") {
            QTest::mouseClick(rig.find<QToolButton>("btTuneNext"), Qt::LeftButton);
        } else if (road == "tune left menu") {
            rig.action("tsmTuneLeft")->trigger();
        } else if (road == "band button") {
            QTest::mouseClick(rig.find<QToolButton>(toFM ? "btFM" : "btAM"), Qt::LeftButton);
        } else if (road == "jump") {
            rig.dialogs.jumpOk = true;
            rig.dialogs.jumpBand = toFM ? bFM : bAM;
            rig.dialogs.jumpFrequency = toFM ? 104.62 : 1.6;
            QTest::mouseClick(rig.find<QToolButton>("btJump"), Qt::LeftButton);
        } else if (road == "preset button") {
            // Row 2: preset 17 on the seventh button, 14 on the fourth.
            QTest::mouseClick(rig.find<QWidget>("btNextPrev")->findChild<QToolButton *>("Bottom"), Qt::LeftButton);
            // The button index is (n − 1) % 10 + 1: preset 17 is on button 7 and preset 14 on
            // button 4.
            QTest::mouseClick(rig.button(toFM ? 7 : 4), Qt::LeftButton);
        } else {
            // Drops the five characters of "menu " from the road, leaving the action name ("f23",
            // "p17", "m26", "p14").
            rig.action(road.mid(5))->trigger();
        }

        rig.pty->service();
        QCOMPARE(int(rig.card->Band()), band);
        // Whether the radio is on AM is checked separately from the Hz value, because the card's
        // band alone does not show what the radio was told.
        QCOMPARE(rig.pty->onAM(), !toFM);
        QTEST(int(rig.pty->frequencyHz()), "hz");
        QTEST(rig.digits(), "digits");
        QTEST(rig.pointLit(), "point");
        QCOMPARE(rig.w->windowTitle(), "Kelvano - " + text);
        QCOMPARE(rig.w->GetTrayHint(), text);
        QTEST(rig.item("Frequency"), "frequency");
        QFETCH(QString, frequency);
        // The Band item is published only together with Frequency, so it keeps its marker whenever
        // Frequency does.
        QCOMPARE(rig.item("Band"), frequency == "marker" ? QString("marker") : QString(toFM ? "FM" : "AM"));
        QTEST(rig.item("Preset"), "preset");
        QFETCH(int, hz);
        auto *slider = rig.find<QSlider>("sFrequency");
        QCOMPARE(slider->value(), hz / 1000);
        // The slider's hint is the frequency text alone.
        const QString frequencyText = text.contains('(') ? text.section('(', 1).chopped(1) : text;
        QCOMPARE(slider->toolTip(), frequencyText);
        QCOMPARE(rig.label("AM_FM"), QString(toFM ? "FM" : "AM"));
        QCOMPARE(rig.label("HZ"), QString(toFM ? "MHz" : "kHz"));
        QCOMPARE(rig.find<QToolButton>("btFM")->isChecked(), toFM);
        QCOMPARE(rig.find<QToolButton>("btAM")->isChecked(), !toFM);
        // The serial radios read their signal on FM only.
        QCOMPARE(rig.label("Tuned"), QString(toFM ? "Tuned" : "?????"));
        // The Tuned label's colour is the lit or unlit form of ColorText, following the same
        // FM-only rule as its text.
        QCOMPARE(rig.find<QLabel>("Tuned")->palette().color(QPalette::WindowText),
                 toFM ? LedLitColor(rig.w->Settings.ColorText) : LedUnlitColor(rig.w->Settings.ColorText));
        QFETCH(QString, preset);
        if (preset == "marker") {
            QCOMPARE(int(rig.w->Settings.CurrentPreset), 0);
            QCOMPARE(rig.label("StationNum"), QString("??"));
        } else {
            const int n = preset.toInt();
            QCOMPARE(int(rig.w->Settings.CurrentPreset), n);
            QCOMPARE(rig.label("StationNum"), preset);
            // Rows hold ten presets each, so (n + 9) / 10 gives row 2 for presets 14 and 17, and
            // row 3 for 23 and 26.
            QCOMPARE(int(rig.w->PresetRow), (n + 9) / 10);
            TLedSpeedButton *b = rig.button((n - 1) % 10 + 1);
            QCOMPARE(b->LedCaption(), preset);
            QCOMPARE(b->LedColor(), rig.w->PresetLedColor(n));
            QCOMPARE(b->toolTip(), text);
            // The three actions named with "f", "m" or "p" before the preset number are all
            // checked.
            for (const char *letter : {"f", "m", "p"})
                QVERIFY2(rig.action(letter + preset)->isChecked(), letter);
        }
    }

    // Both TuneTo and SelectPreset must end a direct entry: the flag is cleared, the typed digits
    // are emptied, and all six digit cells get the foreground colour back. A request for a band
    // the card lacks leaves the entry as it was.
    void everyRoadEndsADirectEntry()
    {
        MainRig rig;
        rig.open();
        rig.storeFM(3, 100.0, "Three");
        rig.w->Settings.Foreground = 12;
        const QColor lit = ColorFromIndex(12);
        // Starts an entry with "98" typed and paints every digit cell magenta with 'X', so any
        // cell the ending fails to repaint shows up.
        auto startEntry = [&rig] {
            rig.w->SetDirectEntryActive(true);
            rig.w->SetDirectEntryDigits("98");
            for (int i = 1; i <= 6; ++i) {
                digitCell(*rig.w, i)->setOnColor(Qt::magenta);
                digitCell(*rig.w, i)->setDigit('X');
            }
        };
        auto ended = [&rig, lit] {
            QVERIFY(!rig.w->GetDirectEntryActive());
            QVERIFY(rig.w->GetDirectEntryDigits().isEmpty());
            for (int i = 1; i <= 6; ++i)
                QCOMPARE(digitCell(*rig.w, i)->OnColor(), lit);
        };
        startEntry();
        rig.w->TuneTo(bFM, false, 98.25);
        ended();
        QCOMPARE(rig.digits(), QString(" 98250"));
        startEntry();
        rig.w->SelectPreset(3, true);
        ended();
        QCOMPARE(rig.digits(), QString("100000"));
        // A band the card lacks leaves the entry running.
        startEntry();
        rig.w->TuneTo(bAM, false, 0.6);
        QVERIFY(rig.w->GetDirectEntryActive());
    }

    // On the card's own volume control, volume 0 enables the up items and disables the down items,
    // and full volume reverses both.
    void volumeItemsFollowTheCard()
    {
        MainRig rig;
        rig.open();
        rig.card->SetVolumeLine(-1);  // the card's own volume control
        QVERIFY(rig.card->VolumeMax() > 0);
        rig.card->SetVolume(0);
        rig.w->TuneTo(bFM, false, 98.25);
        for (const char *name : {"msVolumeUp", "tsmVolumeUp"})
            QVERIFY2(rig.action(QLatin1String(name))->isEnabled(), name);
        for (const char *name : {"msVolumeDown", "tsmVolumeDown"})
            QVERIFY2(!rig.action(QLatin1String(name))->isEnabled(), name);
        rig.card->SetVolume(rig.card->VolumeMax());
        // The volume was changed on the card directly, not through the window, so the window's
        // range controls are refreshed by hand before checking.
        rig.w->UpdateRangeControls();
        for (const char *name : {"msVolumeUp", "tsmVolumeUp"})
            QVERIFY2(!rig.action(QLatin1String(name))->isEnabled(), name);
        for (const char *name : {"msVolumeDown", "tsmVolumeDown"})
            QVERIFY2(rig.action(QLatin1String(name))->isEnabled(), name);
    }

    // Scale labels are placed from design positions scaled by the window's design width. With 697,
    // they sit at the design x values; with 800 they are scaled and rounded, for example 269 × 800
    // / 697 = 308.75, which gives 309.
    void scaleLabelsSitAtTheirDesignPlaces()
    {
        MainRig rig(mRadioMan, false, 6);
        QVERIFY2(rig.pty->ok(), qPrintable(rig.pty->error()));
        rig.open();
        auto x = [&rig](int i) { return scaleLabel(*rig.w, i)->x(); };
        QCOMPARE(rig.w->GetDesignWidth(), 697);
        rig.w->TuneTo(bFM, false, 98.25);
        QCOMPARE(x(1), 3);
        QCOMPARE(x(2), 41);
        QCOMPARE(x(8), 269);
        rig.w->TuneTo(bAM, false, 0.6);
        QCOMPARE(x(2), 27);
        QCOMPARE(x(12), 267);
        QCOMPARE(part<QLabel>(*rig.w, "Freq12")->text(), QString("1730"));
        // Placed for the width the window had when it was made.
        rig.w->SetDesignWidth(800);
        rig.w->TuneTo(bFM, false, 98.25);
        QCOMPARE(x(2), 47);   // 41 x 800 / 697 = 47.06
        QCOMPARE(x(8), 309);  // 308.75
        // The design width is set back to 697 so the Japanese check below uses the unscaled
        // positions.
        rig.w->SetDesignWidth(697);
        // The Japanese band on the same radio.
        rig.w->TuneTo(bAM, false, 0.6);
        rig.card->SetJapaneseFM(true);
        // On the Japanese band, 80 MHz lies inside 76 to 91, so it is tuned as asked. The scale
        // ends at Freq06 ("91"), placed at x 268.
        rig.w->TuneTo(bFM, false, 80.0);
        QCOMPARE(part<QLabel>(*rig.w, "Freq06")->text(), QString("91"));
        QCOMPARE(x(6), 268);
        QVERIFY(part<QLabel>(*rig.w, "Freq07")->isHidden());
        QCOMPARE(rig.digits(), QString(" 80000"));
    }

    // On AM, steps run from 1 to 50 kHz. Step-minus at 1 and Actions_StepDec at 50 change nothing,
    // and one step-plus from 1 gives 2 kHz, so the next tuning goes from 1000 to 1002. AMStep and
    // FMStep are kept apart.
    void stepControlsOnAM()
    {
        MainRig rig(mRadioMan, false, 6);
        QVERIFY2(rig.pty->ok(), qPrintable(rig.pty->error()));
        rig.open();
        rig.w->TuneTo(bAM, false, 1.0);
        auto *step = rig.find<QSlider>("sStep");
        QCOMPARE(step->value(), 1);
        QCOMPARE(step->maximum(), 50);
        rig.action("msStepMinus")->trigger();  // at the minimum: nothing
        QCOMPARE(rig.w->Settings.AMStep, 0.001);
        rig.action("msStepPlus")->trigger();  // grows by one kHz
        QCOMPARE(rig.w->Settings.AMStep, 0.002);
        QCOMPARE(step->value(), 2);
        QCOMPARE(rig.label("Step"), QString("2"));
        QVERIFY(rig.action("tsmStepMinus")->isEnabled());
        rig.w->Actions_TuneNext();
        QCOMPARE(rig.digits(), QString("  1002"));
        step->setValue(50);
        QCOMPARE(rig.w->Settings.AMStep, 0.05);
        QCOMPARE(rig.label("Step"), QString("50"));
        QVERIFY(!rig.action("msStepPlus")->isEnabled());
        rig.w->Actions_StepDec();  // at the maximum: nothing
        QCOMPARE(rig.w->Settings.AMStep, 0.05);
        // The FM step is kept for FM.
        rig.w->btFMClick();
        // Back on FM, the step slider is at 1 with a label of "50.0", and its maximum of 20 gives
        // 20 × 50 kHz = 1000 kHz.
        QCOMPARE(rig.label("Step"), QString("50.0"));
        QCOMPARE(step->maximum(), 20);
        QCOMPARE(step->value(), 1);
    }

    // An AM preset holding an FM-looking frequency, on a card without AM, is not taken as current
    // when 87 MHz is tuned. Selecting it tunes the FM lower end instead.
    void craftedPresetOnTheOtherBandDoesNotRecurse()
    {
        // A presets file line "001.087.000.AM.x": an AM preset whose text is
        // an FM frequency, on a card without AM.
        MainRig rig;
        rig.open();
        rig.storeAM(1, 87.0, "x");
        rig.w->TuneTo(bFM, false, 87.0);
        QCOMPARE(int(rig.w->Settings.CurrentPreset), 0);
        QCOMPARE(rig.w->windowTitle(), QString("Kelvano - 87 MHz"));
        // Selecting it tunes the FM lower end instead.
        rig.w->TuneTo(bFM, false, 98.25);
        rig.w->SelectPreset(1, true);
        QCOMPARE(rig.card->Frequency(), 87.0);
        QCOMPARE(rig.item("Preset"), QString("1"));
        // An FM preset beyond the band and one on the band's lower end.
        rig.storeFM(2, 120.0, "far");
        rig.storeFM(3, 87.0, "low");
        // Selecting preset 2 (120 MHz, outside the band) tunes the lower end of 87 MHz, where
        // preset 3 then matches and becomes current.
        rig.w->SelectPreset(2, true);
        QCOMPARE(rig.card->Frequency(), 87.0);
        QCOMPARE(int(rig.w->Settings.CurrentPreset), 3);
    }

    // A preset just outside the band whose text is the band edge's: the edge
    // matches it by text, and selecting it would tune the edge again.
    void presetJustOutsideTheBandDoesNotRecurse_data()
    {
        QTest::addColumn<bool>("japanese");
        QTest::addColumn<double>("preset");
        QTest::addColumn<double>("asked");
        QTest::addColumn<QString>("caption");
        QTest::addRow("below 87") << false << 86.9996 << 87.0 << "Kelvano - Edge (87 MHz)";
        QTest::addRow("above 108") << false << 108.0004 << 108.0 << "Kelvano - Edge (108 MHz)";
        QTest::addRow("below 76") << true << 75.9996 << 76.0 << "Kelvano - Edge (76 MHz)";
        QTest::addRow("above 91") << true << 91.0004 << 91.0 << "Kelvano - Edge (91 MHz)";
    }
    // Tuning the exact edge finds the preset through its text and shows its name. The card stays
    // on the edge, and no Preset item is published. Selecting the preset tunes the band's lower
    // end, even for the rows above the band.
    void presetJustOutsideTheBandDoesNotRecurse()
    {
        QFETCH(bool, japanese);
        QFETCH(double, preset);
        QFETCH(double, asked);
        MainRig rig(mGemtekRC, japanese);
        rig.open();
        rig.storeFM(8, preset, "Edge");
        rig.w->TuneTo(bFM, false, 98.0);
        rig.dde.SetItemText("Preset", "marker");
        rig.w->TuneTo(bFM, false, asked);
        // Tuned where asked, not sent elsewhere by the preset; it is shown as
        // the current one, but not selected through the preset road.
        QCOMPARE(rig.card->Frequency(), asked);
        QCOMPARE(rig.item("Preset"), QString("marker"));
        QCOMPARE(int(rig.w->Settings.CurrentPreset), 8);
        QTEST(rig.w->windowTitle(), "caption");
        // Selecting it tunes the band's lower end.
        rig.w->SelectPreset(8, true);
        QCOMPARE(rig.card->Frequency(), japanese ? 76.0 : 87.0);
        QCOMPARE(rig.item("Preset"), QString("8"));
    }

    // When two presets share a frequency, the Preset item names 57 while the current preset, the
    // caption, the row, the station name and the number follow 12. Both memory items are disabled
    // while the frequency is already stored.
    void twoPresetsOnOneFrequency()
    {
        MainRig rig;
        rig.open();
        rig.storeFM(12, 100.0, "Low");
        rig.storeFM(57, 100.0, "High");
        rig.w->TuneTo(bFM, false, 100.0);
        QCOMPARE(rig.item("Preset"), QString("57"));
        QCOMPARE(int(rig.w->Settings.CurrentPreset), 12);
        QCOMPARE(rig.w->windowTitle(), QString("Kelvano - Low (100 MHz)"));
        QCOMPARE(rig.w->GetTrayHint(), QString("Low (100 MHz)"));
        QCOMPARE(int(rig.w->PresetRow), 2);
        QCOMPARE(rig.label("Station"), QString("Low"));
        QCOMPARE(rig.label("StationNum"), QString("12"));
        QVERIFY(!rig.action("msMemory")->isEnabled());
        QVERIFY(!rig.action("pmMemory")->isEnabled());
        rig.w->TuneTo(bFM, false, 98.25);
        QVERIFY(rig.action("tmMemory")->isEnabled());
        QCOMPARE(int(rig.w->Settings.CurrentPreset), 0);
        QCOMPARE(rig.label("StationNum"), QString("??"));
    }

    // Actions_Stereo and the tray item each toggle StereoOn. Each toggle updates the DDE Stereo
    // item, the checked state of the menu item and the hint on the btStr button.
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

// QTEST_MAIN supplies the main function, which creates the application and runs every test slot.
// The .moc include is needed because this Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestMainTuning)
#include "tst_MainTuning.moc"
