// The clock tick of the main window: the alarm, the sleep timer and
// programming mode, driven by a made-up wall clock and the fake monotonic
// clock; the alarm and sleep handlers with their dialogs answered here; the
// script loader with good and bad files.
#include <QDateTime>
#include <QFile>
#include <QSpinBox>
#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>

#include "CreateTestKit.h"
#include "MainWindowTestKit.h"
#include "dialogs/AlarmDialog.h"
#include "dialogs/Beep.h"
#include "controls/LedSpeedButton.h"
#include "model/ColorNames.h"
#include "platform/RegionalSettings.h"

namespace {

// Checks the main window's once-a-second ClockTimer against a wall clock that the test sets and
// moves. It covers the alarm, including midnight, clock jumps, a suspend and a clock set back, as
// well as the sleep timer that mutes and programming mode, which runs a loaded or in-memory script
// minute by minute. WallClock feeds tdMain its local time, and run moves it one second per tick
// together with the rig's FakeClock. The two clocks stay in step unless a test sets the wall time
// alone to make a jump. Dialogs, file pickers and message boxes are answered by callbacks
// installed before each action, and BeepCounter counts error beeps.
const QDate kDay(2026, 3, 28);

// A wall clock the test moves; every tick of the window reads it.
struct WallClock {
    // Starts at 06:00 on kDay. Every wall time in these tests is built from that date.
    QDateTime now{kDay, QTime(6, 0)};
    void attach(tdMain &w)
    {
        // Both callbacks capture this, so the WallClock must outlive every tick that reads it.
        // ClockRig keeps it as a member for that reason.
        w.SetLocalNow([this] { return now; });
        w.SetTimeOfDay([this] { return now.time(); });
    }
    // dayOffset moves the date, so set(6, 29, 50, 1) is 06:29:50 on the day after kDay.
    void set(int h, int m, int s = 0, int dayOffset = 0) { now = QDateTime(kDay.addDays(dayOffset), QTime(h, m, s)); }
};

// The window opened on the emulated bus, telling the time by the test's
// own wall clock.
struct ClockRig : MainRig {
    WallClock wall;
    ClockRig()
    {
        open();
        // Attached once after open, so every later tick reads this wall clock.
        wall.attach(*w);
    }
};

// Ticks once a second from the current wall time for Seconds seconds
// (the fake monotonic clock moves along).
void run(tdMain &w, FakeClock &clock, WallClock &wall, int Seconds)
{
    // Each step ticks first, then moves both clocks one second. run(150) from 23:58:00 therefore
    // ticks at 23:58:00 through 00:00:29 and leaves the wall at 00:00:30, with the monotonic clock
    // 150 s further on.
    for (int i = 0; i < Seconds; ++i) {
        w.ClockTimer();
        wall.now = wall.now.addSecs(1);
        clock.advance(1000);
    }
}

void run(MainRig &rig, WallClock &wall, int Seconds) { run(*rig.w, rig.clock, wall, Seconds); }

// Ticks every 15 seconds from the current wall time up to Until; the wall
// time of the tick on which the alarm rang (was switched off), or an invalid
// time when it did not.
QDateTime ringTime(tdMain &w, WallClock &wall, const QDateTime &Until)
{
    // Steps 15 s at a time, which hits every minute, and moves only the wall time, never the
    // monotonic clock.
    for (; wall.now <= Until; wall.now = wall.now.addSecs(15)) {
        // AlarmOn is read before the tick, so only a tick that turns it from on to off counts as
        // the ring.
        const bool armed = w.AlarmOn;
        w.ClockTimer();
        if (armed && !w.AlarmOn)
            return wall.now;
    }
    return QDateTime();
}

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &text)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    // Newlines become CR LF before writing, so every script file reaches the loader with CR LF
    // line ends.
    QByteArray crlf = text;
    crlf.replace("\n", "\r\n");
    f.write(crlf);
    return path;
}

// The card on its own volume control, at Volume (not silent, so it takes a mute).
void audible(MainRig &rig, int Volume)
{
    rig.card->SetVolumeLine(-1);
    rig.card->SetVolume(Volume);
}

struct BeepCounter {
    // Replaces the beeper for the counter's lifetime and restores it when the counter is
    // destroyed.
    int beeps = 0;
    BeepCounter() { setBeeper([this] { ++beeps; }); }
    ~BeepCounter() { resetBeeper(); }
};

}  // namespace

class TestMainAlarm : public QObject {
    Q_OBJECT
private slots:
    // Each test function gets fixed '.' and ':' separators, so texts such as 07:05:09 and
    // 07:15:00@100 don't depend on the machine's locale.
    void init() { regional_ = std::make_unique<ScopedRegional>(RegionalSettings::make(QLatin1Char('.'), QLatin1Char(':'))); }
    void cleanup() { regional_.reset(); }

    void alarmRingsOnceAcrossMidnight();
    void alarmArmedInTheEveningStaysArmed();
    void alarmAfterClockJumps_data();
    void alarmAfterClockJumps();
    void alarmArmedThenPaused_data();
    void alarmArmedThenPaused();
    void alarmFollowsTheClockSetBack_data();
    void alarmFollowsTheClockSetBack();
    void alarmPresetZeroNeverRings();
    void alarmWaitsOutProgrammingMode();
    void alarmWithoutPresets();
    void alarmDialogArmsAndSecondPressDisarms();
    void alarmAndSleepRefusedWhileProgramming();
    void clockLabelShowsTheTime();
    void sleepMutesOnceAndOnlyMutes();
    void sleepFromTheMacroUsesTheSameTimer();
    void sleepWaitsWhileProgrammingRuns();
    void sleepSecondPressStops();
    void alarmRingsWhileTheSleepDialogIsOpen();
    void alarmAfterSleepIsHeard_data();
    void alarmAfterSleepIsHeard();
    void scriptRunsAcrossMidnightAndEnds();
    void scriptSameMinuteRunsOne();
    void scriptSwitchedOnAgainRunsItsMinuteAgain();
    void scriptStereoTrick_data();
    void scriptStereoTrick();
    void scriptPresetNotStoredDoesNothing();
    void scriptBeepPlaysItsTones();
    void scriptOffGoesThroughTheExitQuestion();
    void loadScriptMessages_data();
    void loadScriptMessages();
    void loadScriptAsksBeforeErasing();
    void loadScriptLargest();
    void blinkEntryDigits();

private:
    std::unique_ptr<ScopedRegional> regional_;
};

// ---- alarm ----

void TestMainAlarm::alarmRingsOnceAcrossMidnight()
{
    // The alarm is set for 00:01 while the wall reads 23:58.
    ClockRig rig;
    WallClock &wall = rig.wall;
    tdMain &w = *rig.w;
    rig.storeFM(3, 100.0, QStringLiteral("Morning"));
    w.Settings.AlarmHour = 0;
    w.Settings.AlarmMinute = 1;
    w.Settings.AlarmPreset = 3;
    w.AlarmOn = true;
    wall.set(23, 58);
    // These ticks cover 23:58:00 through 00:00:29, so the alarm must still be armed and nothing
    // tuned.
    run(rig, wall, 150);  // to 00:00:30
    QVERIFY(w.AlarmOn);
    QCOMPARE(w.Settings.CurrentPreset, 0);
    // The 31st tick is at 00:01:00. The alarm rings there, tunes preset 3 and disarms itself.
    run(rig, wall, 31);  // into 00:01
    QVERIFY(!w.AlarmOn);
    QCOMPARE(w.Settings.CurrentPreset, 3);
    QCOMPARE(rig.card->Frequency(), 100.0);
    QCOMPARE(rig.item("Alarm"), QStringLiteral("OFF"));
    // Tuned elsewhere in the same minute: it does not ring again.
    w.TuneTo(bFM, false, 98.25);
    // Sixty more ticks inside the alarm's minute must not tune preset 3 again.
    run(rig, wall, 60);
    QCOMPARE(rig.card->Frequency(), 98.25);
}

void TestMainAlarm::alarmArmedInTheEveningStaysArmed()
{
    // Armed at 22:45 for 06:30: it is still armed at 22:46 and through
    // the night, and rings in the morning.
    ClockRig rig;
    WallClock &wall = rig.wall;
    tdMain &w = *rig.w;
    rig.storeFM(7, 100.0);
    w.Settings.AlarmHour = 6;
    w.Settings.AlarmMinute = 30;
    w.Settings.AlarmPreset = 7;
    w.AlarmOn = true;
    wall.set(22, 45);
    run(rig, wall, 120);
    QVERIFY(w.AlarmOn);
    // The wall jumps to 06:29:50 the next day while the monotonic clock has moved only 120 s. Nine
    // ticks reach 06:29:58, and of the next two ticks the one at 06:30:00 rings.
    wall.set(6, 29, 50, 1);
    run(rig, wall, 9);
    QVERIFY(w.AlarmOn);
    run(rig, wall, 2);
    QVERIFY(!w.AlarmOn);
    QCOMPARE(w.Settings.CurrentPreset, 7);
}

void TestMainAlarm::alarmAfterClockJumps_data()
{
    QTest::addColumn<QTime>("before");
    QTest::addColumn<QTime>("after");
    QTest::addColumn<bool>("rings");
    // Alarm at 02:30.
    QTest::newRow("daylight saving starts") << QTime(1, 59, 59) << QTime(3, 0) << true;
    QTest::newRow("set forward a little") << QTime(2, 10) << QTime(2, 45) << true;
    QTest::newRow("resumed hours later") << QTime(2, 0) << QTime(9, 0) << false;
}

void TestMainAlarm::alarmAfterClockJumps()
{
    QFETCH(QTime, before);
    QFETCH(QTime, after);
    QFETCH(bool, rings);
    ClockRig rig;
    WallClock &wall = rig.wall;
    tdMain &w = *rig.w;
    rig.storeFM(2, 100.0);
    w.Settings.AlarmHour = 2;
    w.Settings.AlarmMinute = 30;
    w.Settings.AlarmPreset = 2;
    w.AlarmOn = true;
    // One tick at the time before the jump. The wall then jumps, while the monotonic clock moves
    // only the one second of that tick.
    wall.now = QDateTime(kDay, before);
    run(rig, wall, 1);
    wall.now = QDateTime(kDay, after);
    // The let-go case logs this warning, and ignoreMessage tells QTest to expect it.
    if (!rings)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("moved past the alarm time")));
    run(rig, wall, 1);
    QCOMPARE(!w.AlarmOn, rings);
    QCOMPARE(w.Settings.CurrentPreset, rings ? 2 : 0);
    if (!rings) {
        // Not lost: it rings at its time the next day, once.
        wall.now = QDateTime(kDay.addDays(1), QTime(2, 29, 58));
        // From 02:29:58 the following day, 180 ticks cross 02:30 once.
        run(rig, wall, 180);
        QVERIFY(!w.AlarmOn);
        QCOMPARE(w.Settings.CurrentPreset, 2);
    } else {
        // Set back afterwards (daylight saving ends, a manual change): once only.
        w.TuneTo(bFM, false, 98.25);
        wall.now = QDateTime(kDay, QTime(2, 29));
        // From 02:29, 120 ticks cross 02:30 again, but the alarm has already rung, so the 98.25
        // station stays.
        run(rig, wall, 120);
        QCOMPARE(rig.card->Frequency(), 98.25);
    }
}

// Armed at 07:14:35 for 07:15 on preset 3, from each road that arms the
// alarm; the program stops at once (a suspend, a stop signal) and goes on at
// Resume: the alarm is caught up as any other, at most 60 minutes late.
void TestMainAlarm::alarmArmedThenPaused_data()
{
    QTest::addColumn<QString>("road");
    QTest::addColumn<QTime>("resume");
    QTest::addColumn<bool>("rings");
    // Each road is paired with three resume times. 07:16:07 and 08:15:59 are still within the 60
    // minutes after 07:15 and ring; 08:16:07 is past them and does not.
    for (const char *road : {"dialog", "poke", "macro", "macro, new time while armed", "start-up"}) {
        QTest::addRow("%s, a minute late", road) << QString::fromLatin1(road) << QTime(7, 16, 7) << true;
        QTest::addRow("%s, an hour late", road) << QString::fromLatin1(road) << QTime(8, 15, 59) << true;
        QTest::addRow("%s, too late", road) << QString::fromLatin1(road) << QTime(8, 16, 7) << false;
    }
}

void TestMainAlarm::alarmArmedThenPaused()
{
    QFETCH(QString, road);
    QFETCH(QTime, resume);
    QFETCH(bool, rings);
    WallClock wall;
    wall.now = QDateTime(kDay, QTime(7, 14, 35));
    // Only one of the two rigs is made, depending on the road. w and clock point into whichever
    // one exists, and the unique_ptrs keep it alive to the end.
    std::unique_ptr<CreateRig> created;
    std::unique_ptr<MainRig> opened;
    tdMain *w = nullptr;
    FakeClock *clock = nullptr;
    if (road == QLatin1String("start-up")) {
        // The settings file's alarm: 07:15 on preset 3 (99.0 MHz).
        created = std::make_unique<CreateRig>();
        created->write(withKey(canonicalSettings(), "LaunchAlarm", "1"));
        // The start-up road attaches the wall clock through prepare, so the alarm loaded from the
        // settings file is judged by the test's time.
        created->prepare = [&](tdMain &m) { wall.attach(m); };
        QVERIFY(created->start());
        w = created->w.get();
        clock = &created->clock;
    } else {
        opened = std::make_unique<MainRig>();
        opened->open();
        w = opened->w.get();
        clock = &opened->clock;
        wall.attach(*w);
        w->InitDdeServer(false);
        opened->storeFM(3, 99.0, QStringLiteral("Alarm"));
        if (road == QLatin1String("dialog")) {
            w->SetAlarmDialog([](tdAlarm &d) {
                d.HH()->setValue(7);
                d.MM()->setValue(15);
                // Index 0 is the only stored preset, number 3.
                d.Presets()->setCurrentIndex(0);
                d.btOk()->click();
                return d.result() == QDialog::Accepted;
            });
            w->Actions_Alarm();
        } else if (road == QLatin1String("poke")) {
            QVERIFY(w->DdeConversation()->poke(QStringLiteral("Alarm"), QStringLiteral("07:15@3")));
        } else {
            if (road != QLatin1String("macro")) {
                // Armed since six for nine; its time changes at 07:14:35.
                wall.set(6, 0);
                QCOMPARE(w->Remote()->Run(QStringLiteral("ALARM:09:00@3")), QString());
                run(*w, *clock, wall, 5);
                wall.set(7, 14, 35);
            }
            QCOMPARE(w->Remote()->Run(QStringLiteral("ALARM:07:15@3")), QString());
        }
    }
    QVERIFY(w->AlarmOn);
    QCOMPARE(w->Settings.AlarmHour, 7);
    QCOMPARE(w->Settings.AlarmMinute, 15);
    QCOMPARE(int(w->Settings.AlarmPreset), 3);
    const int before = w->Settings.CurrentPreset;
    // The current preset must differ from 3, so a ring is seen as a change of preset.
    QVERIFY(before != 3);

    wall.now = QDateTime(kDay, resume);
    // Both clocks move by the same gap, as after a suspend. Resuming at 07:16:07 is 92 s after
    // 07:14:35, so the monotonic clock moves 92000 ms.
    clock->advance(int64_t(QTime(7, 14, 35).secsTo(resume)) * 1000);
    if (!rings)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("moved past the alarm time")));
    // A single tick on resume decides whether the alarm catches up.
    w->ClockTimer();
    QCOMPARE(w->AlarmOn, !rings);
    QCOMPARE(w->Settings.CurrentPreset, rings ? 3 : before);
    if (!rings) {
        // Let go, not lost: it rings at its time the next day.
        wall.now = QDateTime(kDay.addDays(1), QTime(7, 14));
        // From 07:14 the next day, in 15 s steps, the alarm must ring on the 07:15:00 tick.
        QCOMPARE(ringTime(*w, wall, QDateTime(kDay.addDays(1), QTime(7, 20))),
                 QDateTime(kDay.addDays(1), QTime(7, 15)));
        QCOMPARE(w->Settings.CurrentPreset, 3);
    }
}

// Armed by the macro for 02:30 on preset 2; the clock, at Before, is set to
// After: the alarm rings at RingsAt (invalid: not up to Until).
void TestMainAlarm::alarmFollowsTheClockSetBack_data()
{
    QTest::addColumn<QDateTime>("armedAt");
    QTest::addColumn<QDateTime>("before");
    QTest::addColumn<QDateTime>("after");
    QTest::addColumn<QDateTime>("until");
    QTest::addColumn<QDateTime>("ringsAt");
    const auto at = [](int h, int m, int s = 0, int dayOffset = 0) {
        return QDateTime(kDay.addDays(dayOffset), QTime(h, m, s));
    };
    // The clock set back a day within the hour before the alarm: its time
    // on the new day, not 24 hours later.
    QTest::newRow("a day back") << at(1, 50) << at(2, 10) << at(2, 10, 0, -1) << at(3, 0, 0, -1)
                                << at(2, 30, 0, -1);
    QTest::newRow("a day back, a minute before") << at(1, 50) << at(2, 29, 30) << at(2, 29, 30, -1)
                                                 << at(3, 0, 0, -1) << at(2, 30, 0, -1);
    QTest::newRow("days back") << at(1, 50) << at(2, 10) << at(1, 0, 0, -3) << at(3, 0, 0, -3)
                               << at(2, 30, 0, -3);
    // Set back only from 02:10 to 01:55 on the same day: it rings at 02:30 as usual.
    QTest::newRow("minutes back") << at(1, 50) << at(2, 10) << at(1, 55) << at(3, 0) << at(2, 30);
    // Daylight saving ends (03:00 back to 02:00) with the alarm armed after
    // its time, for tomorrow: the repeated hour does not ring it.
    QTest::newRow("the repeated hour") << at(2, 45) << at(2, 59, 59) << at(2, 0) << at(3, 30) << QDateTime();
}

void TestMainAlarm::alarmFollowsTheClockSetBack()
{
    QFETCH(QDateTime, armedAt);
    QFETCH(QDateTime, before);
    QFETCH(QDateTime, after);
    QFETCH(QDateTime, until);
    QFETCH(QDateTime, ringsAt);
    ClockRig rig;
    WallClock &wall = rig.wall;
    tdMain &w = *rig.w;
    w.InitDdeServer(false);
    rig.storeFM(2, 100.0);
    wall.now = armedAt;
    // The macro arms the alarm at armedAt. The first ringTime shows it does not ring before the
    // jump, and the second covers the new time up to until.
    QCOMPARE(w.Remote()->Run(QStringLiteral("ALARM:02:30@2")), QString());
    QVERIFY(!ringTime(w, wall, before).isValid());
    wall.now = after;
    QCOMPARE(ringTime(w, wall, until), ringsAt);
    QCOMPARE(w.Settings.CurrentPreset, ringsAt.isValid() ? 2 : 0);
}

void TestMainAlarm::alarmPresetZeroNeverRings()
{
    ClockRig rig;
    WallClock &wall = rig.wall;
    tdMain &w = *rig.w;
    rig.storeFM(1, 100.0);
    w.Settings.AlarmPreset = 0;
    w.AlarmOn = true;
    // Ninety ticks from 06:29:30 pass 06:30. With preset 0, the alarm stays armed and no preset is
    // tuned.
    wall.set(6, 29, 30);
    run(rig, wall, 90);
    QVERIFY(w.AlarmOn);
    QCOMPARE(w.Settings.CurrentPreset, 0);
}

void TestMainAlarm::alarmWaitsOutProgrammingMode()
{
    // The alarm is not examined while a script runs, and does not ring late
    // when the script ends after its minute.
    QTemporaryDir dir;
    ClockRig rig;
    WallClock &wall = rig.wall;
    tdMain &w = *rig.w;
    rig.storeFM(4, 100.0);
    w.Settings.AlarmPreset = 4;
    w.AlarmOn = true;
    w.SetScriptOpenDialog([&](QWidget *) {
        return writeFile(dir, QStringLiteral("a.kvs"), ";Morning\nVolume 0631 5\n");
    });
    wall.set(6, 0);
    w.File_LoadScript();
    QVERIFY(w.ProgrammingOn);
    // 1980 ticks move the wall from 06:00 to 06:33, past the script's 06:31 action. Afterwards the
    // alarm is still armed and no preset has been tuned.
    run(rig, wall, 60 * 33);
    QVERIFY(!w.ProgrammingOn);
    QVERIFY(w.AlarmOn);
    QCOMPARE(w.Settings.CurrentPreset, 0);
}

void TestMainAlarm::alarmWithoutPresets()
{
    MainRig rig;
    rig.open();
    BeepCounter beeps;
    tdMain &w = *rig.w;
    int dialogs = 0;
    w.SetAlarmDialog([&](tdAlarm &) { return ++dialogs, true; });
    // With no stored preset, the handler beeps once and shows one message instead of the dialog,
    // then leaves the window not busy and the alarm off.
    w.Actions_Alarm();
    QCOMPARE(dialogs, 0);
    QCOMPARE(beeps.beeps, 1);
    QCOMPARE(rig.boxes.shown().size(), 1);
    QCOMPARE(rig.boxes.shown()[0].text, QStringLiteral("Presets aren't defined"));
    QVERIFY(!w.Busy);
    QVERIFY(!w.AlarmOn);
}

void TestMainAlarm::alarmDialogArmsAndSecondPressDisarms()
{
    MainRig rig;
    rig.open();
    tdMain &w = *rig.w;
    rig.storeFM(3, 100.0, QStringLiteral("Three"));
    rig.storeFM(100, 98.25, QStringLiteral("Hundred"));
    int dialogs = 0;
    w.SetAlarmDialog([&](tdAlarm &d) {
        ++dialogs;
        // The window is busy and the tray offers its short menu meanwhile.
        [&] {
            QVERIFY(w.Busy);
            QCOMPARE(w.GetTrayPopupMenu(), TrayPopup::Alt);
            QCOMPARE(d.HH()->value(), 6);
            QCOMPARE(d.MM()->value(), 30);
            // Both stored presets are offered. Preset 100 is listed with the two digits 00, at
            // index 1.
            QCOMPARE(d.Presets()->count(), 2);
            QCOMPARE(d.Presets()->itemText(1), QStringLiteral("00 - Hundred"));
        }();
        d.HH()->setValue(7);
        d.MM()->setValue(15);
        // Index 1 is preset 100, which AlarmPreset and the Alarm item then show.
        d.Presets()->setCurrentIndex(1);
        d.btOk()->click();
        return d.result() == QDialog::Accepted;
    });
    // The button runs the handler.
    part<TLedSpeedButton>(w, "btAlarm")->click();
    QCOMPARE(dialogs, 1);
    QVERIFY(w.AlarmOn);
    QVERIFY(!w.Busy);
    QCOMPARE(w.GetTrayPopupMenu(), TrayPopup::Normal);
    QCOMPARE(w.Settings.AlarmHour, 7);
    QCOMPARE(w.Settings.AlarmMinute, 15);
    QCOMPARE(int(w.Settings.AlarmPreset), 100);
    QCOMPARE(rig.item("Alarm"), QStringLiteral("07:15:00@100"));
    // The menu item: a second press disarms without a dialog.
    rig.action(QStringLiteral("msAlarm"))->trigger();
    QCOMPARE(dialogs, 1);
    QVERIFY(!w.AlarmOn);
    QVERIFY(!rig.action(QStringLiteral("msAlarm"))->isChecked());
    QCOMPARE(rig.item("Alarm"), QStringLiteral("OFF"));
    // Cancel leaves it off.
    w.SetAlarmDialog([](tdAlarm &) { return false; });
    w.Actions_Alarm();
    QVERIFY(!w.AlarmOn);
}

void TestMainAlarm::alarmAndSleepRefusedWhileProgramming()
{
    QTemporaryDir dir;
    ClockRig rig;
    tdMain &w = *rig.w;
    rig.storeFM(3, 100.0);
    // Loading the script turns programming mode on. That disables the alarm button and the tray's
    // sleep item, and both handlers then return without opening a dialog.
    w.SetScriptOpenDialog([&](QWidget *) { return writeFile(dir, QStringLiteral("s.kvs"), ";T\nMuteOn 2300\n"); });
    w.File_LoadScript();
    QVERIFY(w.ProgrammingOn);
    QVERIFY(!part<TLedSpeedButton>(w, "btAlarm")->isEnabled());
    QVERIFY(!rig.action(QStringLiteral("tsmSleep"))->isEnabled());
    int dialogs = 0;
    w.SetAlarmDialog([&](tdAlarm &) { return ++dialogs, true; });
    w.SetSleepDialog([&](tdSnooze &) { return ++dialogs, true; });
    w.Actions_Alarm();
    w.Actions_Sleep();
    QCOMPARE(dialogs, 0);
    QVERIFY(!w.AlarmOn && !w.SleepOn);
    w.Actions_Prog();  // off
    QVERIFY(!w.ProgrammingOn);
    QVERIFY(rig.action(QStringLiteral("tsmSleep"))->isEnabled());
}

void TestMainAlarm::clockLabelShowsTheTime()
{
    ClockRig rig;
    WallClock &wall = rig.wall;
    wall.set(7, 5, 9);
    // One tick writes the wall time to the HHMMSS label.
    rig.w->ClockTimer();
    QCOMPARE(rig.label("HHMMSS"), QStringLiteral("07:05:09"));
    QCOMPARE(part<QTimer>(*rig.w, "Clock")->interval(), 1000);
    QVERIFY(part<QTimer>(*rig.w, "Clock")->isActive());
}

// ---- sleep ----

void TestMainAlarm::sleepMutesOnceAndOnlyMutes()
{
    ClockRig rig;
    WallClock &wall = rig.wall;
    tdMain &w = *rig.w;
    w.InitDdeServer(false);
    audible(rig, 128);
    // The stored sleep length is what the dialog offers, 20. The dialog changes it to 2 minutes,
    // which is 120 s.
    w.SetSleepMinutes(20);
    int offered = 0;
    w.SetSleepDialog([&](tdSnooze &d) {
        offered = d.sMinutes()->value();
        d.sMinutes()->setValue(2);
        d.btOk()->click();
        return true;
    });
    part<TLedSpeedButton>(w, "btSleep")->click();
    QCOMPARE(offered, 20);
    QVERIFY(w.SleepOn);
    QCOMPARE(w.GetSleepMinutes(), 2);
    QCOMPARE(rig.item("Sleep"), QStringLiteral("2"));
    // After 119 ticks, the ticks have seen 0 to 118 s elapsed. Of the next two ticks, the one that
    // sees 120 s mutes.
    run(rig, wall, 119);
    QVERIFY(!w.MuteOn);
    run(rig, wall, 2);
    QVERIFY(w.MuteOn);
    QVERIFY(rig.card->Muted());
    QCOMPARE(rig.item("Mute"), QStringLiteral("ON"));
    QVERIFY(!w.SleepOn);
    QCOMPARE(rig.item("Sleep"), QStringLiteral("OFF"));
    // Sleep only mutes: the window does not quit and the card stays active.
    QVERIFY(!w.quitting());
    QVERIFY(rig.card->Active());
    // It ends once: unmuted by hand, the radio stays on.
    w.Remote()->Volume_Mute();
    QVERIFY(!w.MuteOn);
    run(rig, wall, 300);
    QVERIFY(!w.MuteOn);
}

void TestMainAlarm::sleepFromTheMacroUsesTheSameTimer()
{
    ClockRig rig;
    WallClock &wall = rig.wall;
    tdMain &w = *rig.w;
    w.InitDdeServer(false);
    audible(rig, 128);
    // SLEEP:1 starts a one-minute timer.
    QCOMPARE(w.Remote()->Run(QStringLiteral("SLEEP:1")), QString());
    QVERIFY(w.SleepTimerRunning());
    run(rig, wall, 30);
    // Started again: the full interval from now.
    QCOMPARE(w.Remote()->Run(QStringLiteral("SLEEP:1")), QString());
    // The restart 30 s in counts from zero. These 59 ticks see 0 to 58 s since the restart, and of
    // the next two the one at 60 s mutes.
    run(rig, wall, 59);
    QVERIFY(!w.MuteOn);
    run(rig, wall, 2);
    QVERIFY(w.MuteOn);
    QVERIFY(!w.SleepOn);
    // SLEEP:OFF stops it.
    w.Remote()->Volume_Mute();
    // Started and stopped at once. 120 s of ticks must then leave the radio unmuted.
    QCOMPARE(w.Remote()->Run(QStringLiteral("SLEEP:1")), QString());
    QCOMPARE(w.Remote()->Run(QStringLiteral("SLEEP:OFF")), QString());
    QVERIFY(!w.SleepTimerRunning());
    run(rig, wall, 120);
    QVERIFY(!w.MuteOn);
}

void TestMainAlarm::sleepWaitsWhileProgrammingRuns()
{
    QTemporaryDir dir;
    ClockRig rig;
    WallClock &wall = rig.wall;
    tdMain &w = *rig.w;
    w.InitDdeServer(false);
    audible(rig, 128);
    wall.set(6, 0, 30);
    // Sleep started at 06:00:30 would expire at 06:01:30, while the script runs.
    QCOMPARE(w.Remote()->Run(QStringLiteral("SLEEP:1")), QString());
    w.SetScriptOpenDialog([&](QWidget *) { return writeFile(dir, QStringLiteral("s.kvs"), ";T\nVolume 0601 20\n"); });
    w.File_LoadScript();
    QVERIFY(w.ProgrammingOn);
    run(rig, wall, 61);  // the expiry at 06:01:30 waits
    QVERIFY(!w.MuteOn);
    QVERIFY(w.SleepOn);
    run(rig, wall, 31);  // the script ends at 06:02:00
    QVERIFY(!w.ProgrammingOn);
    QVERIFY(!w.MuteOn);
    // The script's Volume action stepped the card from 128 to 256, and the
    // card's own delays for that took about a second of the program's
    // running time, by which the sleep timer counts.
    run(rig, wall, 27);
    QVERIFY(!w.MuteOn);
    run(rig, wall, 2);  // 06:02:30, one interval after the held expiry
    QVERIFY(w.MuteOn);
    QVERIFY(!w.SleepOn);
}

void TestMainAlarm::sleepSecondPressStops()
{
    MainRig rig;
    rig.open();
    tdMain &w = *rig.w;
    int dialogs = 0;
    w.SetSleepDialog([&](tdSnooze &d) {
        ++dialogs;
        d.sMinutes()->setValue(5);
        d.btOk()->click();
        return true;
    });
    w.Actions_Sleep();
    QVERIFY(w.SleepOn && w.SleepTimerRunning());
    // A second press from the tray menu stops the running sleep without another dialog and leaves
    // the window not busy.
    rig.action(QStringLiteral("tsmSleep"))->trigger();
    QCOMPARE(dialogs, 1);
    QVERIFY(!w.SleepOn);
    QVERIFY(!w.SleepTimerRunning());
    QVERIFY(!w.Busy);
}

void TestMainAlarm::alarmRingsWhileTheSleepDialogIsOpen()
{
    ClockRig rig;
    WallClock &wall = rig.wall;
    tdMain &w = *rig.w;
    rig.storeFM(3, 100.0);
    w.Settings.AlarmHour = 6;
    w.Settings.AlarmMinute = 30;
    w.Settings.AlarmPreset = 3;
    w.AlarmOn = true;
    // The dialog callback ticks five times from 06:29:58, so the third tick, at 06:30:00, rings
    // the alarm while the dialog is open. Cancelling the dialog leaves sleep off.
    wall.set(6, 29, 58);
    w.SetSleepDialog([&](tdSnooze &) {
        run(rig, wall, 5);  // the clock goes on ticking meanwhile
        return false;
    });
    w.Actions_Sleep();
    QVERIFY(!w.AlarmOn);
    QCOMPARE(w.Settings.CurrentPreset, 3);
    QVERIFY(!w.SleepOn);
}

// Sleep tonight, alarm tomorrow: the sleep timer mutes the radio, and the
// alarm unmutes it once it has tuned its station. The volume stays as it
// was: at 0 the radio stays silent (and shows so), only the mute is gone.
void TestMainAlarm::alarmAfterSleepIsHeard_data()
{
    QTest::addColumn<int>("volume");
    QTest::addColumn<bool>("heard");
    QTest::newRow("volume half") << 128 << true;
    QTest::newRow("volume 0 stays 0") << 0 << false;
}

void TestMainAlarm::alarmAfterSleepIsHeard()
{
    QFETCH(int, volume);
    QFETCH(bool, heard);
    ClockRig rig;
    WallClock &wall = rig.wall;
    tdMain &w = *rig.w;
    w.InitDdeServer(false);
    // Generic colour 2 is chosen so the mute LED can be compared with LedLitColor(2) and
    // LedUnlitColor(2).
    w.Settings.ColorGenericButton = 2;
    audible(rig, volume);
    rig.storeFM(3, 100.0);
    // Tuned away from preset 3's 100.0, so the alarm's retune is seen.
    w.TuneTo(bFM, false, 98.25);
    w.Settings.AlarmHour = 6;
    w.Settings.AlarmMinute = 30;
    w.Settings.AlarmPreset = 3;
    w.AlarmOn = true;
    wall.set(23, 0);
    QCOMPARE(w.Remote()->Run(QStringLiteral("SLEEP:1")), QString());
    // The 61st tick sees 60 s elapsed and mutes.
    run(rig, wall, 61);
    QVERIFY(w.MuteOn);
    QVERIFY(rig.card->Muted());
    QVERIFY(!rig.emulator->audible());
    QCOMPARE(rig.item("Mute"), QStringLiteral("ON"));

    // The next day at 06:29:58, three ticks reach 06:30:00 and ring.
    wall.set(6, 29, 58, 1);
    run(rig, wall, 3);
    QVERIFY(!w.AlarmOn);
    QCOMPARE(w.Settings.CurrentPreset, 3);
    QCOMPARE(rig.card->Frequency(), 100.0);
    // 100.0 MHz is 100000000 Hz at the emulator.
    QCOMPARE(rig.emulator->frequencyHz(), int64_t(100000000));
    QVERIFY(!w.MuteOn);
    QCOMPARE(rig.item("Mute"), QStringLiteral("OFF"));
    QCOMPARE(rig.card->Volume(), volume);
    // This card counts itself muted at volume 0.
    QCOMPARE(rig.card->Muted(), !heard);
    QCOMPARE(rig.emulator->audible(), heard);
    // MTE shows the silence: off when the station is heard, lit at volume 0.
    const TLedSpeedButton *btMute = part<TLedSpeedButton>(w, "btMute");
    QCOMPARE(btMute->toolTip(), heard ? QStringLiteral("Mute OFF") : QStringLiteral("Mute ON"));
    QCOMPARE(btMute->LedColor(), heard ? LedUnlitColor(2) : LedLitColor(2));
    QVERIFY(!rig.action(QStringLiteral("msMute"))->isChecked());
    // At volume 0 only the mute is gone: a step up is heard.
    if (!heard) {
        w.Volume_Up();
        QVERIFY(!w.MuteOn);
        QVERIFY(rig.emulator->audible());
    }
}

// ---- programming mode ----

void TestMainAlarm::scriptRunsAcrossMidnightAndEnds()
{
    QTemporaryDir dir;
    ClockRig rig;
    WallClock &wall = rig.wall;
    tdMain &w = *rig.w;
    audible(rig, 200);
    w.SetScriptOpenDialog([&](QWidget *) {
        return writeFile(dir, QStringLiteral("night.kvs"),
                         ";Night\nVolume 2357 10\nMuteOn 2358\nMuteOff 2359\n");
    });
    // The script loads at 23:56:30. Thirty-one ticks reach 23:57:00, where Volume 10 of the 0 to
    // 20 scale sets the slider to half its maximum.
    wall.set(23, 56, 30);
    w.File_LoadScript();
    QVERIFY(w.ProgrammingOn);
    QCOMPARE(w.ActiveScript.Title, QStringLiteral("Night"));
    QCOMPARE(w.ScriptFileName, dir.filePath(QStringLiteral("night.kvs")));
    QVERIFY(w.GetLastScriptMinute().isEmpty());
    QSlider *volume = part<QSlider>(w, "sVolume");
    run(rig, wall, 31);
    QCOMPARE(volume->value(), volume->maximum() / 2);
    QCOMPARE(volume->toolTip(), QStringLiteral("Volume 50%"));
    QCOMPARE(w.GetLastScriptMinute(), QStringLiteral("2357"));
    // Sixty ticks run to 23:58:00, where MuteOn applies. The next sixty reach 23:59:00 and
    // MuteOff.
    run(rig, wall, 60);
    QVERIFY(w.MuteOn);
    QCOMPARE(rig.item("Mute"), QStringLiteral("ON"));
    run(rig, wall, 60);
    QVERIFY(!w.MuteOn);  // at 23:59
    QVERIFY(w.ProgrammingOn);
    // Fifty-nine ticks end at 23:59:59 with the script still on. The tick at 00:00:00 ends it.
    run(rig, wall, 59);
    QVERIFY(w.ProgrammingOn);
    run(rig, wall, 1);  // 00:00 of the next day: the script has run out
    QVERIFY(!w.ProgrammingOn);
    QVERIFY(!rig.action(QStringLiteral("msScripting"))->isChecked());
}

void TestMainAlarm::scriptSameMinuteRunsOne()
{
    // The reader refuses two actions in one minute; a script made in memory
    // may have them: one of them runs, once.
    ClockRig rig;
    WallClock &wall = rig.wall;
    tdMain &w = *rig.w;
    audible(rig, 200);
    auto v1 = std::make_shared<zVolume>(QTime(7, 0));
    v1->Volume = 4;
    auto v2 = std::make_shared<zVolume>(QTime(7, 0));
    v2->Volume = 16;
    w.ActiveScript.Actions = {v1, v2};
    w.SetScriptEditor([](QWidget *) { return true; });
    wall.set(6, 59, 50);
    w.Actions_Prog();
    QVERIFY(w.ProgrammingOn);
    QCOMPARE(part<TLedSpeedButton>(w, "btProg")->toolTip(), QStringLiteral("Programming mode on/off (internal)"));
    QSlider *volume = part<QSlider>(w, "sVolume");
    // Set to 1 first, so the 07:00 change to 4 or to 16 always fires valueChanged.
    volume->setValue(1);
    int changes = 0;
    connect(volume, &QSlider::valueChanged, [&] { ++changes; });
    // Eighty ticks from 06:59:50 cross 07:00 once. Only one valueChanged may occur, and
    // FindScriptEntry tells which of the two actions was run.
    run(rig, wall, 80);
    QCOMPARE(changes, 1);
    const int expected = w.FindScriptEntry(7, 0) == 1 ? 4 : 16;
    // Script volumes run 0 to 20, so a volume v maps to nearbyint(v * maximum / 20).
    QCOMPARE(volume->value(), int(std::nearbyint(expected * volume->maximum() / 20.0)));
}

void TestMainAlarm::scriptSwitchedOnAgainRunsItsMinuteAgain()
{
    ClockRig rig;
    WallClock &wall = rig.wall;
    tdMain &w = *rig.w;
    auto v = std::make_shared<zVolume>(QTime(7, 0));
    v->Volume = 20;
    w.ActiveScript.Actions = {v};
    w.SetScriptEditor([](QWidget *) { return true; });
    QSlider *volume = part<QSlider>(w, "sVolume");
    wall.set(7, 0, 5);
    w.Actions_Prog();
    run(rig, wall, 2);
    QCOMPARE(volume->value(), volume->maximum());
    w.Actions_Prog();  // off
    volume->setValue(0);
    // Switching on again clears the last script minute. The tick at 07:00:07 then runs the 07:00
    // action a second time, back to maximum.
    w.Actions_Prog();  // on again in the same minute
    QVERIFY(w.GetLastScriptMinute().isEmpty());
    run(rig, wall, 1);
    QCOMPARE(volume->value(), volume->maximum());
}

void TestMainAlarm::scriptStereoTrick_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<bool>("stereo");
    for (tModel m : {mRadioTrack, mRadioTrackII})
        for (bool s : {false, true})
            QTest::addRow("%s %s", qPrintable(DevCapsCatalogue()[m].Name), s ? "ST" : "MN") << int(m) << s;
}

void TestMainAlarm::scriptStereoTrick()
{
    QFETCH(int, model);
    QFETCH(bool, stereo);
    QTemporaryDir dir;
    MainRig rig(static_cast<tModel>(model));
    rig.open();
    WallClock wall;
    wall.attach(*rig.w);
    tdMain &w = *rig.w;
    // Stereo starts opposite to the script's request, so a switch is seen. A card without a stereo
    // switch stays off.
    w.StereoOn = !stereo;
    w.SetScriptOpenDialog([&](QWidget *) {
        return writeFile(dir, QStringLiteral("j.kvs"),
                         QByteArray(";J\nJumpTo 0800 100.000 FM ") + (stereo ? "ST" : "MN") + "\n");
    });
    wall.set(8, 0);
    w.File_LoadScript();
    run(rig, wall, 1);
    QCOMPARE(rig.card->Frequency(), 100.0);
    if (rig.card->StereoSwitchable()) {
        QCOMPARE(w.StereoOn, stereo);
        QCOMPARE(rig.card->Stereo(), stereo);
        QCOMPARE(rig.item("Stereo"), stereo ? QStringLiteral("ON") : QStringLiteral("OFF"));
    } else {
        QVERIFY(!w.StereoOn);
        QCOMPARE(rig.item("Stereo"), QStringLiteral("OFF"));
    }
}

void TestMainAlarm::scriptPresetNotStoredDoesNothing()
{
    QTemporaryDir dir;
    ClockRig rig;
    WallClock &wall = rig.wall;
    tdMain &w = *rig.w;
    rig.storeFM(5, 100.0);
    w.TuneTo(bFM, false, 98.25);
    w.SetScriptOpenDialog([&](QWidget *) {
        return writeFile(dir, QStringLiteral("p.kvs"), ";P\nPreset 0800 9 ST\nPreset 0801 5 MN\n");
    });
    wall.set(8, 0);
    w.File_LoadScript();
    // Preset 9 is not stored, so ticks 08:00:00 through 08:00:59 leave the 98.25 station. The tick
    // at 08:01:00 tunes preset 5.
    run(rig, wall, 60);
    QCOMPARE(rig.card->Frequency(), 98.25);
    QCOMPARE(w.Settings.CurrentPreset, 0);
    run(rig, wall, 1);
    QCOMPARE(w.Settings.CurrentPreset, 5);
    QCOMPARE(rig.card->Frequency(), 100.0);
}

void TestMainAlarm::scriptBeepPlaysItsTones()
{
    QTemporaryDir dir;
    ClockRig rig;
    WallClock &wall = rig.wall;
    tdMain &w = *rig.w;
    QList<QPair<int, int>> tones;
    w.SetToneBeep([&](int f, int d) { tones.append({f, d}); });
    w.SetScriptOpenDialog([&](QWidget *) {
        return writeFile(dir, QStringLiteral("b.kvs"), ";B\nBeep 0800 3 440 200\nBeep 0810 5 880 100\n");
    });
    wall.set(8, 0);
    w.File_LoadScript();
    run(rig, wall, 1);
    QVERIFY(w.BeeperActive());
    // Six beeper ticks are enough for the three 440 Hz, 200 ms tones of the 08:00 entry, after
    // which the beeper is idle.
    for (int i = 0; i < 6; ++i)
        w.BeeperTimer();
    QCOMPARE(tones, (QList<QPair<int, int>>{{440, 200}, {440, 200}, {440, 200}}));
    QVERIFY(!w.BeeperActive());
    // Switching the mode off stops the remaining tones on the next tick.
    wall.set(8, 10);
    run(rig, wall, 1);
    // The 08:10 entry has started and made one tone. Switching programming off stops the rest on
    // the next beeper tick.
    w.BeeperTimer();
    QCOMPARE(tones.size(), 4);
    w.Actions_Prog();
    w.BeeperTimer();
    QCOMPARE(tones.size(), 4);
    QVERIFY(!w.BeeperActive());
}

void TestMainAlarm::scriptOffGoesThroughTheExitQuestion()
{
    QTemporaryDir scripts;
    CreateRig rig;
    rig.write(withKey(canonicalSettings(), "ShutDown", "2"));
    QVERIFY(rig.start());
    WallClock wall;
    rig.w->SetLocalNow([&] { return wall.now; });
    rig.exitAnswer = ExitAnswer::NotExit;
    rig.w->SetScriptOpenDialog([&](QWidget *) { return writeFile(scripts, QStringLiteral("o.kvs"), ";O\nOff 0630\n"); });
    wall.set(6, 30);
    rig.w->File_LoadScript();
    QVERIFY(rig.w->ProgrammingOn);
    // The Off action at 06:30 asks the exit question once. Answered NotExit, the radio is muted
    // and the window keeps running.
    rig.w->ClockTimer();
    QCOMPARE(rig.exitQuestions, 1);
    QVERIFY(rig.card().Muted());
    QVERIFY(!rig.w->quitting());
    // Answered "switch off" the next time.
    rig.exitAnswer = ExitAnswer::No;
    rig.w->Actions_Prog();
    rig.w->SetScriptOpenDialog([&](QWidget *) { return writeFile(scripts, QStringLiteral("o2.kvs"), ";O\nOff 0631\n"); });
    wall.set(6, 31);
    rig.w->File_LoadScript();
    // With the No answer, the same action quits, and the termination count shows the program was
    // ended once.
    rig.w->ClockTimer();
    QVERIFY(rig.w->quitting());
    QCOMPARE(rig.w->terminations, 1);
}

void TestMainAlarm::loadScriptMessages_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QString>("message");
    // Each malformed script gives the same corrupt-file error. A folder path gives a read error.
    QTest::newRow("time 99:99") << QByteArray(";x\nMuteOn 9999\n") << false << QStringLiteral("The script files is corrupt");
    QTest::newRow("time ab:cd") << QByteArray(";x\nMuteOn abcd\n") << false << QStringLiteral("The script files is corrupt");
    QTest::newRow("no title") << QByteArray("MuteOn 0700\n") << false << QStringLiteral("The script files is corrupt");
    QTest::newRow("preset 101") << QByteArray(";x\nPreset 0700 101 ST\n") << false
                                << QStringLiteral("The script files is corrupt");
    QByteArray many(";many\n");
    for (int i = 0; i < 5000; ++i)
        many += "MuteOn " + QByteArray::number(1000 + i % 1000).rightJustified(4, '0') + "\n";
    QTest::newRow("5000 actions out of order") << many << false << QStringLiteral("The script files is corrupt");
    QTest::newRow("a folder") << QByteArray() << true << QStringLiteral("Read error or disk not ready");
}

void TestMainAlarm::loadScriptMessages()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, folder);
    QFETCH(QString, message);
    QTemporaryDir dir;
    MainRig rig;
    rig.open();
    BeepCounter beeps;
    tdMain &w = *rig.w;
    // An old title and a running mode are set before the failed load. The checks below expect the
    // title kept, the file name empty, programming off, one error box and one beep.
    w.ActiveScript.Title = QStringLiteral("Old");
    w.ProgrammingOn = true;
    const QString path = folder ? dir.path() : writeFile(dir, QStringLiteral("bad.kvs"), text);
    w.SetScriptOpenDialog([&](QWidget *) { return path; });
    w.File_LoadScript();
    QCOMPARE(rig.boxes.shown().size(), 1);
    QCOMPARE(rig.boxes.shown()[0].kind, RecordingMessageBoxes::Error);
    QCOMPARE(rig.boxes.shown()[0].text, message);
    QCOMPARE(beeps.beeps, 1);
    QVERIFY(!w.ProgrammingOn);
    QVERIFY(!rig.action(QStringLiteral("msScripting"))->isChecked());
    QCOMPARE(w.ActiveScript.Title, QStringLiteral("Old"));
    QVERIFY(w.ScriptFileName.isEmpty());
    QVERIFY(!w.Busy);
}

void TestMainAlarm::loadScriptAsksBeforeErasing()
{
    QTemporaryDir dir;
    MainRig rig;
    rig.open();
    tdMain &w = *rig.w;
    w.ActiveScript.Actions = {std::make_shared<zMuteOn>(QTime(7, 0))};
    int asked = 0;
    w.SetScriptOpenDialog([&](QWidget *) {
        ++asked;
        return writeFile(dir, QStringLiteral("n.kvs"), ";New\nMuteOff 0800\n");
    });
    // Loading over a non-empty script asks first. The No answer returns before the file dialog, so
    // the old single action stays.
    rig.boxes.queueAnswer(QMessageBox::No);
    w.File_LoadScript();
    QCOMPARE(asked, 0);
    QCOMPARE(rig.boxes.shown()[0].kind, RecordingMessageBoxes::Confirm);
    QCOMPARE(rig.boxes.shown()[0].text,
             QStringLiteral("If you load a new script, the\rcurrent script will be erased.\rAre you sure ?"));
    QCOMPARE(w.ActiveScript.Count(), 1);
    w.File_LoadScript();  // Yes
    QCOMPARE(asked, 1);
    QCOMPARE(w.ActiveScript.Title, QStringLiteral("New"));
    QCOMPARE(int(w.ActiveScript.Actions[0]->Kind), int(akMuteOff));
    QVERIFY(w.ProgrammingOn);
    // The Prog button's tooltip names the loaded file's path.
    QCOMPARE(part<TLedSpeedButton>(w, "btProg")->toolTip(),
             QStringLiteral("Programming mode on/off (") + dir.filePath(QStringLiteral("n.kvs")) + QStringLiteral(")"));
    // A cancelled file dialog changes nothing.
    w.SetScriptOpenDialog([](QWidget *) { return QString(); });
    // An empty path from the file dialog leaves the loaded script and the mode as they were.
    w.File_LoadScript();
    QVERIFY(w.ProgrammingOn);
    QVERIFY(!w.Busy);
}

void TestMainAlarm::loadScriptLargest()
{
    // Every minute of a day holds an action: it loads and runs through the
    // day, one action a minute, and ends at midnight.
    QTemporaryDir dir;
    ClockRig rig;
    WallClock &wall = rig.wall;
    tdMain &w = *rig.w;
    QByteArray text(";full day\n");
    // Minutes 1 to 1439 each get a Volume action of m % 21, which is always within 0 to 20. That
    // gives 1439 actions, from 00:01 to 23:59.
    for (int m = 1; m < 1440; ++m)
        text += "Volume " + QByteArray::number(m / 60).rightJustified(2, '0') +
                QByteArray::number(m % 60).rightJustified(2, '0') + " " + QByteArray::number(m % 21) + "\n";
    w.SetScriptOpenDialog([&](QWidget *) { return writeFile(dir, QStringLiteral("full.kvs"), text); });
    wall.set(0, 0);
    w.File_LoadScript();
    QVERIFY(w.ProgrammingOn);
    QCOMPARE(w.ActiveScript.Count(), 1439);
    QSlider *volume = part<QSlider>(w, "sVolume");
    int changes = 0;
    connect(volume, &QSlider::valueChanged, [&] { ++changes; });
    // Two ticks per minute, then the wall moves 60 s while the monotonic clock stays put. The loop
    // stops as soon as programming ends, at the latest after 1441 minutes.
    for (int m = 0; m < 1441 && w.ProgrammingOn; ++m) {
        w.ClockTimer();
        w.ClockTimer();
        wall.now = wall.now.addSecs(60);
    }
    QVERIFY(!w.ProgrammingOn);
    QCOMPARE(w.GetLastScriptMinute(), QStringLiteral("2359"));
    QVERIFY(changes > 1000);
}

void TestMainAlarm::blinkEntryDigits()
{
    MainRig rig(mRadioMan, false, 7);  // a serial radio with AM
    rig.open();
    tdMain &w = *rig.w;
    w.TuneTo(bAM, false, 1.026);
    QCOMPARE(rig.card->Band(), bAM);
    w.SetDirectEntryActive(true);
    // Digits "12" are being typed. Each blink call flips cells 3 and 4, the typed digits, between
    // the foreground and background colours, and cell 5 is left alone.
    w.SetDirectEntryDigits(QStringLiteral("12"));
    const QColor fore = ColorFromIndex(w.Settings.Foreground);
    const QColor back = ColorFromIndex(w.Settings.Background);
    QVERIFY(!w.GetDirectEntryBlink());
    w.BlinkEntryDigits();
    QCOMPARE(digitCell(w, 3)->OnColor(), fore);
    QCOMPARE(digitCell(w, 4)->OnColor(), fore);
    w.BlinkEntryDigits();
    QCOMPARE(digitCell(w, 3)->OnColor(), back);
    QCOMPARE(digitCell(w, 4)->OnColor(), back);
    QVERIFY(digitCell(w, 5)->OnColor() != back || fore == back);
    w.SetDirectEntryActive(false);
    // With direct entry inactive, a blink call leaves the phase as it was.
    const bool phase = w.GetDirectEntryBlink();
    w.BlinkEntryDigits();
    QCOMPARE(w.GetDirectEntryBlink(), phase);
}

QTEST_MAIN(TestMainAlarm)
#include "tst_MainAlarm.moc"
