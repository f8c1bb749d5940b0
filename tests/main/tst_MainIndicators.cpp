// The state indicators of the main window (LEDs, flags, icons, hints and
// menu checks), the signal threshold and the tuned check.
#include <QTimer>

#include "MainWindowTestKit.h"
#include "model/ColorNames.h"
#include "main/PanelColours.h"
#include "platform/RegionalSettings.h"

namespace {

// Finds the action by object name and reports its check state; a missing action stops the whole
// run through qFatal instead of failing one test, so a renamed menu or tray item is caught at
// once.
bool checked(const MainRig &rig, const char *name)
{
    QAction *a = rig.action(QLatin1String(name));
    if (!a)
        qFatal("no action %s", name);
    return a->isChecked();
}

// True when the flag label shows its symbol in Colour.
bool flagIn(const QLabel *l, const QColor &Colour)
{
    // Scans every pixel of the label's pixmap and stops at the first match; OR-ing 0xff000000 into
    // both sides forces full alpha, so a pixel matches on its RGB alone. An empty pixmap gives a
    // zero-sized image and the loops return false.
    const QImage img = l->pixmap().toImage();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) | 0xff000000) == (Colour.rgb() | 0xff000000))
                return true;
    return false;
}

}  // namespace

// Each test builds its own rig; init and cleanup wrap every test in a regional setting with '.' as
// decimal and ':' as time separator, so times in tooltips and items compare against fixed strings.
class TestMainIndicators : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs init before each test function and cleanup after it, so the regional setting
    // lasts for exactly one test.
    void init() { regional_ = std::make_unique<ScopedRegional>(RegionalSettings::make(QLatin1Char('.'), QLatin1Char(':'))); }
    void cleanup() { regional_.reset(); }

    void muteDisplay();
    void zeroVolumeShowsMutedWithoutTheMenuCheck();
    void alarmDisplay();
    void sleepDisplayWrapsPastMidnight();
    void programmingDisablesSleepAndAlarm();
    void memAndClearFollowTheirHandlers();
    // The _data slot makes Qt Test run stereoToggle once per row, with the model and expected
    // switchability fetched by name.
    void stereoToggle_data();
    void stereoToggle();
    void signalThreshold();
    void signalThresholdRefusedOnAM();
    void signalDialog();
    void tunedCheckTimer();
    void tunedCheckHandler();
    void tunedCheckDuringAScan();
    void tunedCheckOnAM();

private:
    // Holds the current test's regional setting; empty between tests.
    std::unique_ptr<ScopedRegional> regional_;
};

void TestMainIndicators::muteDisplay()
{
    MainRig rig(mGemtekRC);
    rig.open();
    tdMain &w = *rig.w;
    TLedSpeedButton *btMute = part<TLedSpeedButton>(w, "btMute");
    QLabel *icMusicOn = part<QLabel>(w, "icMusicOn");
    // Different colour indexes for the button and the flag let each check prove which setting that
    // indicator reads.
    w.Settings.ColorGenericButton = 2;
    w.Settings.ColorFlag = 3;
    w.MuteOn = true;
    w.UpdateMuteDisplay();
    QCOMPARE(btMute->toolTip(), QStringLiteral("Mute ON"));
    QCOMPARE(btMute->LedColor(), LedLitColor(2));
    QVERIFY(flagIn(icMusicOn, LedUnlitColor(3)));
    QVERIFY(checked(rig, "msMute") && checked(rig, "tsmMute"));
    // While MuteOn is true, both the window icon and the tray icon carry the image GetImgMuteOff
    // returns, compared by cache key.
    QCOMPARE(w.windowIcon().cacheKey(), w.GetImgMuteOff().cacheKey());
    QCOMPARE(w.GetTrayIcon().cacheKey(), w.GetImgMuteOff().cacheKey());

    w.MuteOn = false;
    w.UpdateMuteDisplay();
    QCOMPARE(btMute->toolTip(), QStringLiteral("Mute OFF"));
    QCOMPARE(btMute->LedColor(), LedUnlitColor(2));
    QVERIFY(flagIn(icMusicOn, LedLitColor(3)));
    QVERIFY(!checked(rig, "msMute") && !checked(rig, "tsmMute"));
    QCOMPARE(w.windowIcon().cacheKey(), w.GetImgMuteOn().cacheKey());
    // Distinct cache keys show that the two icon images really differ, so the earlier comparisons
    // could not pass with one shared image.
    QVERIFY(w.GetImgMuteOn().cacheKey() != w.GetImgMuteOff().cacheKey());
}

// On a card with volume steps, a volume of 0 makes the display read as muted (tooltip and lit LED)
// while MuteOn is false, and the msMute check stays off because it follows MuteOn alone.
void TestMainIndicators::zeroVolumeShowsMutedWithoutTheMenuCheck()
{
    MainRig rig(mRadioTrack);  // a card with volume steps
    rig.open();
    tdMain &w = *rig.w;
    TLedSpeedButton *btMute = part<TLedSpeedButton>(w, "btMute");
    // Both preconditions are asserted so the case under test is muting by zero volume, not a card
    // with no volume control.
    QCOMPARE(rig.card->Volume(), 0);
    QVERIFY(rig.card->VolumeStep() != 0);
    w.MuteOn = false;
    w.UpdateMuteDisplay();
    QCOMPARE(btMute->toolTip(), QStringLiteral("Mute ON"));
    QCOMPARE(btMute->LedColor(), LedLitColor(w.Settings.ColorGenericButton));
    QVERIFY(!checked(rig, "msMute"));
}

void TestMainIndicators::alarmDisplay()
{
    MainRig rig;
    rig.open();
    tdMain &w = *rig.w;
    TLedSpeedButton *btAlarm = part<TLedSpeedButton>(w, "btAlarm");
    w.AlarmOn = true;
    w.Settings.AlarmHour = 6;
    w.Settings.AlarmMinute = 30;
    w.Settings.AlarmPreset = 12;
    w.UpdateAlarmDisplay();
    // Worked example: hour 6, minute 30 and preset 12 give "preset 12 at 06:30:00", with the time
    // zero-padded and seconds appended.
    QCOMPARE(btAlarm->toolTip(), QStringLiteral("Alarm ON (preset 12 at 06:30:00)"));
    QCOMPARE(btAlarm->LedColor(), LedLitColor(w.Settings.ColorGenericButton));
    QVERIFY(flagIn(part<QLabel>(w, "icAlarmOn"), LedLitColor(w.Settings.ColorFlag)));
    // The DDE item packs the same alarm as time@preset; with the alarm off it reads "OFF".
    QCOMPARE(rig.item("Alarm"), QStringLiteral("06:30:00@12"));
    QVERIFY(checked(rig, "msAlarm") && checked(rig, "tsmAlarm"));

    w.AlarmOn = false;
    w.UpdateAlarmDisplay();
    QCOMPARE(btAlarm->toolTip(), QStringLiteral("Alarm OFF"));
    QCOMPARE(btAlarm->LedColor(), LedUnlitColor(w.Settings.ColorGenericButton));
    QCOMPARE(rig.item("Alarm"), QStringLiteral("OFF"));
    QVERIFY(!checked(rig, "msAlarm"));
}

void TestMainIndicators::sleepDisplayWrapsPastMidnight()
{
    MainRig rig;
    rig.open();
    tdMain &w = *rig.w;
    TLedSpeedButton *btSleep = part<TLedSpeedButton>(w, "btSleep");
    // A fixed clock of 23:45:10 plus 90 sleep minutes gives 01:15:10, so the wake time wraps past
    // midnight with no date shown; the "Sleep" item holds the minutes themselves.
    w.SetTimeOfDay([] { return QTime(23, 45, 10); });
    w.SleepOn = true;
    w.SetSleepMinutes(90);
    w.UpdateSleepDisplay();
    QCOMPARE(btSleep->toolTip(), QStringLiteral("Sleep ON at 01:15:10"));
    QCOMPARE(btSleep->LedColor(), LedLitColor(w.Settings.ColorGenericButton));
    QCOMPARE(rig.item("Sleep"), QStringLiteral("90"));
    QVERIFY(checked(rig, "msSleep") && checked(rig, "tsmSleep"));
    // A 12-hour locale writes its own form.
    {
        // The 12-hour regional setting lasts only for this block; the same 01:15:10 reads "1:15:10
        // AM", without the leading zero.
        ScopedRegional twelve(RegionalSettings::make(QLatin1Char('.'), QLatin1Char(':'), true));
        w.UpdateSleepDisplay();
        QCOMPARE(btSleep->toolTip(), QStringLiteral("Sleep ON at 1:15:10 AM"));
    }
    w.SleepOn = false;
    w.UpdateSleepDisplay();
    QCOMPARE(btSleep->toolTip(), QStringLiteral("Sleep OFF"));
    QCOMPARE(rig.item("Sleep"), QStringLiteral("OFF"));
    QVERIFY(!checked(rig, "tsmSleep"));
}

void TestMainIndicators::programmingDisablesSleepAndAlarm()
{
    MainRig rig;
    rig.open();
    tdMain &w = *rig.w;
    TLedSpeedButton *btSleep = part<TLedSpeedButton>(w, "btSleep");
    TLedSpeedButton *btAlarm = part<TLedSpeedButton>(w, "btAlarm");
    TLedSpeedButton *btProg = part<TLedSpeedButton>(w, "btProg");
    // Programming on disables the sleep and alarm buttons and lights the prog LED, flag and both
    // scripting checks; turning it off enables the two buttons again.
    w.ProgrammingOn = true;
    w.UpdateProgDisplay();
    QVERIFY(!btSleep->isEnabled());
    QVERIFY(!btAlarm->isEnabled());
    QCOMPARE(btProg->LedColor(), LedLitColor(w.Settings.ColorGenericButton));
    QVERIFY(flagIn(part<QLabel>(w, "icProgOn"), LedLitColor(w.Settings.ColorFlag)));
    QVERIFY(checked(rig, "msScripting") && checked(rig, "tsmScripting"));
    w.ProgrammingOn = false;
    w.UpdateProgrammingDisplay();
    QVERIFY(btSleep->isEnabled());
    QVERIFY(btAlarm->isEnabled());
    QCOMPARE(btProg->LedColor(), LedUnlitColor(w.Settings.ColorGenericButton));
    QVERIFY(!checked(rig, "msScripting"));
}

void TestMainIndicators::memAndClearFollowTheirHandlers()
{
    MainRig rig;
    rig.open();
    tdMain &w = *rig.w;
    TLedSpeedButton *btMem = part<TLedSpeedButton>(w, "btMem");
    TLedSpeedButton *btClr = part<TLedSpeedButton>(w, "btClr");
    const QColor lit = LedLitColor(w.Settings.ColorGenericButton), dim = LedUnlitColor(w.Settings.ColorGenericButton);
    rig.w->TuneTo(bFM, false, 98.25);
    // Mem and Clr are armed modes toggled by clicks: a second Mem click disarms it, and arming Mem
    // leaves the Clr LED dim.
    QTest::mouseClick(btMem, Qt::LeftButton);
    QVERIFY(w.GetMemArmed());
    QCOMPARE(btMem->LedColor(), lit);
    QCOMPARE(btClr->LedColor(), dim);
    QTest::mouseClick(btMem, Qt::LeftButton);
    QVERIFY(!w.GetMemArmed());
    QCOMPARE(btMem->LedColor(), dim);
    QTest::mouseClick(btClr, Qt::LeftButton);
    QVERIFY(w.GetClrArmed());
    QCOMPARE(btClr->LedColor(), lit);
    // Clearing a preset disarms the mode and dims the LED.
    rig.storeFM(1, 98.25);
    QTest::mouseClick(rig.button(1), Qt::LeftButton);
    QVERIFY(!w.GetClrArmed());
    QCOMPARE(btClr->LedColor(), dim);
}

void TestMainIndicators::stereoToggle_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<bool>("switchable");
    QTest::newRow("Radiotrack") << int(mRadioTrack) << false;
    QTest::newRow("Aztech") << int(mAztech) << true;
}

void TestMainIndicators::stereoToggle()
{
    QFETCH(int, model);
    QFETCH(bool, switchable);
    MainRig rig(static_cast<tModel>(model));
    rig.open();
    tdMain &w = *rig.w;
    TLedSpeedButton *btStr = part<TLedSpeedButton>(w, "btStr");
    // A placeholder text in the "Stereo" item shows whether the click wrote to it; on the
    // RadioTrack row it must stay "untouched".
    rig.dde.SetItemText(QStringLiteral("Stereo"), QStringLiteral("untouched"));
    QTest::mouseClick(btStr, Qt::LeftButton);
    // Only the switchable model turns stereo on; on the other, LED, tooltip, DDE item and menu
    // check all stay in the off state.
    QCOMPARE(w.StereoOn, switchable);
    QCOMPARE(btStr->LedColor(), switchable ? LedLitColor(w.Settings.ColorGenericButton)
                                             : LedUnlitColor(w.Settings.ColorGenericButton));
    QCOMPARE(btStr->toolTip(), switchable ? QStringLiteral("ON") : QStringLiteral("OFF"));
    QCOMPARE(rig.item("Stereo"), switchable ? QStringLiteral("ON") : QStringLiteral("untouched"));
    QCOMPARE(checked(rig, "msStereo"), switchable);
}

void TestMainIndicators::signalThreshold()
{
    MainRig rig(mRadioTrackII);
    rig.open();
    tdMain &w = *rig.w;
    // The settings' card model is set to match the rig's card before ApplySignalCapability is
    // called.
    w.Settings.CardModel = mRadioTrackII;
    w.ApplySignalCapability();
    // A threshold of 2 goes to the setting, the "Strenght" item, both menu texts and the LScan
    // tooltip, each showing the number.
    w.SetSignalThreshold(2);
    QCOMPARE(w.Settings.CheckIfTunedST, 2);
    QCOMPARE(rig.item("Strenght"), QStringLiteral("2"));
    QCOMPARE(rig.action(QStringLiteral("msSignalStrenght"))->text(), QStringLiteral("Signal strenght (2)"));
    QCOMPARE(rig.action(QStringLiteral("tsmSignalStrenght"))->text(), QStringLiteral("Signal strenght (2)"));
    QCOMPARE(part<QLabel>(w, "LScan")->toolTip(), QStringLiteral("Double click here for\nset signal strenght\n(2)"));

    // A card without a threshold refuses it.
    MainRig plain(mRadioTrack);
    plain.open();
    // Threshold 3 set by hand must survive the call, and no "Strenght" item is created on a card
    // without the capability.
    plain.w->Settings.CheckIfTunedST = 3;
    plain.w->SetSignalThreshold(1);
    QCOMPARE(plain.w->Settings.CheckIfTunedST, 3);
    QVERIFY(!plain.dde.HasItem(QStringLiteral("Strenght")));
}

void TestMainIndicators::signalThresholdRefusedOnAM()
{
    MainRig rig(mRadioMan, false, 7);
    // The rig's emulation must report ok; otherwise the test fails with its error text instead of
    // testing a dead card.
    QVERIFY2(rig.pty->ok(), qPrintable(rig.pty->error()));
    rig.open();
    tdMain &w = *rig.w;
    // Both the catalogue entry and the opened card report no threshold, so the AM call below is
    // refused through the capability.
    tDevCap cap = DevCapsCatalogue()[mRadioMan];
    QVERIFY(!cap.HasSignalThreshold);
    QVERIFY(!rig.card->HasSignalThreshold());
    // (No model has both AM and a threshold; the band test is reached only
    // through the capability here.)
    w.TuneTo(bAM, false, 0.6);
    QCOMPARE(rig.card->Band(), bAM);
    w.SetSignalThreshold(1);
    QVERIFY(!rig.dde.HasItem(QStringLiteral("Strenght")));
}

void TestMainIndicators::signalDialog()
{
    MainRig rig(mRadioTrackII);
    rig.open();
    tdMain &w = *rig.w;
    int offered = -1;
    bool busy = false;
    TrayPopup tray = TrayPopup::Normal;
    w.Settings.CheckIfTunedST = 1;
    // The stub records the offered value and the window state during the dialog, then accepts 3.
    w.SetSignalStrenghtDialog([&](QWidget *, int &Strenght) {
        offered = Strenght;
        busy = w.Busy;
        tray = w.GetTrayPopupMenu();
        Strenght = 3;
        return true;
    });
    // A double click on LScan opens the dialog with the current threshold 1; during it the window
    // is Busy with the Alt tray menu, and both are restored once it returns.
    QTest::mouseDClick(part<QLabel>(w, "LScan"), Qt::LeftButton);
    QCOMPARE(offered, 1);
    QVERIFY(busy);
    QCOMPARE(tray, TrayPopup::Alt);
    QCOMPARE(w.Settings.CheckIfTunedST, 3);
    QVERIFY(!w.Busy);
    QCOMPARE(w.GetTrayPopupMenu(), TrayPopup::Normal);
    // Cancel keeps the threshold.
    w.SetSignalStrenghtDialog([](QWidget *, int &Strenght) {
        Strenght = 0;
        return false;
    });
    w.Options_SetSignalStrenght();
    QCOMPARE(w.Settings.CheckIfTunedST, 3);
}

void TestMainIndicators::tunedCheckTimer()
{
    MainRig rig;
    rig.open();
    tdMain &w = *rig.w;
    QTimer *Test = part<QTimer>(w, "Test");
    QVERIFY(!Test->isActive());
    // After open the "Test" timer is idle at 1000 ms; ArmTunedCheck sets seconds times 1000, so 2
    // gives 2000 and 60 gives 60000.
    QCOMPARE(Test->interval(), 1000);
    w.Settings.CheckIfTuned = true;
    w.Settings.CheckIfTunedSec = 2;
    w.ArmTunedCheck();
    QVERIFY(Test->isActive());
    QCOMPARE(Test->interval(), 2000);
    // Turned off: the timer keeps its interval and runs on idle.
    w.Settings.CheckIfTuned = false;
    w.ArmTunedCheck();
    QVERIFY(Test->isActive());
    QCOMPARE(Test->interval(), 2000);
    // A zero interval never fires: the timer stops rather than spinning.
    w.Settings.CheckIfTuned = true;
    w.Settings.CheckIfTunedSec = 0;
    w.ArmTunedCheck();
    QVERIFY(!Test->isActive());
    w.Settings.CheckIfTunedSec = 60;
    w.ArmTunedCheck();
    QVERIFY(Test->isActive());
    QCOMPARE(Test->interval(), 60000);
}

void TestMainIndicators::tunedCheckHandler()
{
    MainRig rig;
    rig.open();
    tdMain &w = *rig.w;
    QLabel *Tuned = part<QLabel>(w, "Tuned");
    w.TuneTo(bFM, false, 100.0);
    const QString shown = Tuned->text();
    QVERIFY(shown != QStringLiteral("?????"));
    Tuned->setText(QStringLiteral("x"));
    w.Settings.CheckIfTuned = false;
    w.TestTimer();
    QCOMPARE(Tuned->text(), QStringLiteral("x"));
    w.Settings.CheckIfTuned = true;
    w.TestTimer();
    QCOMPARE(Tuned->text(), shown);
    // Off the station: not tuned, in the unlit text colour.
    w.TuneTo(bFM, false, 90.0);
    Tuned->setText(QStringLiteral("x"));
    w.TestTimer();
    QCOMPARE(Tuned->text(), QStringLiteral("?????"));
    QCOMPARE(Tuned->palette().color(QPalette::WindowText), LedUnlitColor(w.Settings.ColorText));
}

void TestMainIndicators::tunedCheckDuringAScan()
{
    MainRig rig;
    rig.open();
    tdMain &w = *rig.w;
    QLabel *Tuned = part<QLabel>(w, "Tuned");
    w.show();
    w.TuneTo(bFM, false, 100.0);
    // During a scan TestTimer still rewrites the label's text but leaves it hidden.
    w.Scanning = true;
    Tuned->hide();
    Tuned->setText(QStringLiteral("x"));
    w.Settings.CheckIfTuned = true;
    w.TestTimer();
    QVERIFY(Tuned->text() != QStringLiteral("x"));
    QVERIFY(Tuned->isHidden());
}

void TestMainIndicators::tunedCheckOnAM()
{
    MainRig rig(mRadioMan, false, 8);
    QVERIFY2(rig.pty->ok(), qPrintable(rig.pty->error()));
    rig.open();
    tdMain &w = *rig.w;
    QLabel *Tuned = part<QLabel>(w, "Tuned");
    // On AM the handler leaves the label alone even with the check on, so "x" stays.
    w.TuneTo(bAM, false, 0.6);
    QCOMPARE(rig.card->Band(), bAM);
    Tuned->setText(QStringLiteral("x"));
    w.Settings.CheckIfTuned = true;
    w.TestTimer();
    QCOMPARE(Tuned->text(), QStringLiteral("x"));
}

// QTEST_MAIN supplies main and runs every private slot; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestMainIndicators)
#include "tst_MainIndicators.moc"
