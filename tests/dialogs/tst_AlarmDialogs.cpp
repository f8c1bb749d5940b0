// The alarm and sleep dialogs: their texts, the minute carry, the preset
// list and its filter, the OK button's rule and the results; a picture of
// each in every edition for the eye.
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

#include "TestShots.h"
#include "controls/Display.h"
#include "controls/ScreenFont.h"
#include "dialogs/AlarmDialog.h"
#include "platform/Edition.h"
#include "platform/RegionalSettings.h"

namespace {

// Reads the four digit cells of the alarm display as text, hours then minutes, for example "0630".
QString cells(const tdAlarm &d)
{
    QString s;
    for (int i = 0; i < 4; ++i)
        s += QChar(d.Cell(i)->Digit());
    return s;
}

// Presets in slots 1, 2, 5 and 100. Preset 2 is an FM station below 87.5, which the list only
// keeps when the lowest FM frequency allows it. Preset 100 is listed as "00".
tPresetsP somePresets()
{
    tPresetsP p;
    StorePreset(p[1], QStringLiteral("Jazz"), 98.5, bFM, true);
    StorePreset(p[2], QStringLiteral("Japan"), 80.0, bFM, false);  // below 87.5
    StorePreset(p[5], QStringLiteral("Talk"), 0.693, bAM, false);
    StorePreset(p[100], QStringLiteral("Edge"), 108.0, bFM, false);
    return p;
}

// The texts of the preset list in its order, as the filter left them.
QStringList entries(const tdAlarm &d)
{
    QStringList l;
    for (int i = 0; i < d.Presets()->count(); ++i)
        l << d.Presets()->itemText(i);
    return l;
}

}  // namespace

class TestAlarmDialogs : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { UseScreenFont(); }
    // Each test runs under regional settings made from '.' and ':'. The scoped object restores the
    // previous settings when it is reset in cleanup.
    void init() { regional_ = std::make_unique<ScopedRegional>(RegionalSettings::make(QLatin1Char('.'), QLatin1Char(':'))); }
    void cleanup()
    {
        regional_.reset();
        // The pictures test switches editions, so each test afterwards starts again in the full
        // edition.
        setEdition(Edition::Full);
    }

    void alarmTexts()
    {
        tdAlarm d(tAlarmChoices{});
        QCOMPARE(d.windowTitle(), QStringLiteral("Kelvano Alarm setting"));
        QCOMPARE(d.findChild<QGroupBox *>()->title(), QStringLiteral("Set alarm time"));
        QCOMPARE(d.HH()->toolTip(), QStringLiteral("Hour"));
        QCOMPARE(d.MM()->toolTip(), QStringLiteral("Minutes"));
        QCOMPARE(d.Presets()->toolTip(), QStringLiteral("Jump to"));
        QCOMPARE(d.btHelp()->text(), QStringLiteral("Help"));
        QCOMPARE(d.btOk()->text(), QStringLiteral("OK"));
        QVERIFY(d.btOk()->isDefault());
        QCOMPARE(d.HH()->maximum(), 23);
        // The minute box goes to 60 so that a step up from 59 can carry into the hour, as
        // minuteCarry shows.
        QCOMPARE(d.MM()->maximum(), 60);
        QVERIFY(d.width() >= 331 && d.height() >= 159);
        // Opened fresh: 06:30 on the cells.
        QCOMPARE(d.HH()->value(), 6);
        QCOMPARE(d.MM()->value(), 30);
        QCOMPARE(cells(d), QStringLiteral("0630"));
        QString topic;
        // The help button only emits a topic, which is captured here to check it.
        connect(&d, &tToolDialog::helpRequested, [&](const QString &t) { topic = t; });
        d.btHelp()->click();
        QCOMPARE(topic, QStringLiteral("The_Alarm_function"));
    }

    // Stepping up from 59 minutes sets the minute to 0 and adds one hour, and after 23 the hour
    // wraps to 00.
    void minuteCarry_data()
    {
        QTest::addColumn<int>("hour");
        QTest::addColumn<QString>("shown");
        QTest::newRow("07:59") << 7 << QStringLiteral("0800");
        QTest::newRow("23:59") << 23 << QStringLiteral("0000");
    }
    void minuteCarry()
    {
        QFETCH(int, hour);
        QFETCH(QString, shown);
        tdAlarm d(tAlarmChoices{});
        d.SetHour(hour);
        d.SetMinute(59);
        d.MM()->stepUp();
        QCOMPARE(cells(d), shown);
        QCOMPARE(d.MM()->value(), 0);
        QCOMPARE(d.HH()->value(), shown.left(2).toInt());
    }

    // Which presets are listed depends on the bands the card has and its lowest FM frequency. With
    // 76.0 the 80.0 station is kept, with 87.5 it is dropped. Without AM the AM station goes,
    // without FM every FM station goes. The list keeps slot order.
    void presetFilter_data()
    {
        QTest::addColumn<bool>("hasFM");
        QTest::addColumn<bool>("hasAM");
        QTest::addColumn<double>("fmMin");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("FM and AM") << true << true << 87.5
                                   << QStringList{"01 - Jazz", "05 - Talk", "00 - Edge"};
        QTest::newRow("Japanese FM") << true << true << 76.0
                                     << QStringList{"01 - Jazz", "02 - Japan", "05 - Talk", "00 - Edge"};
        QTest::newRow("AM only") << false << true << 87.5 << QStringList{"05 - Talk"};
        QTest::newRow("FM only") << true << false << 87.5 << QStringList{"01 - Jazz", "00 - Edge"};
    }
    void presetFilter()
    {
        QFETCH(bool, hasFM);
        QFETCH(bool, hasAM);
        QFETCH(double, fmMin);
        QFETCH(QStringList, listed);
        const tPresetsP p = somePresets();
        tAlarmChoices c;
        c.Presets = &p;
        c.HasFM = hasFM;
        c.HasAM = hasAM;
        c.FMMin = fmMin;
        tdAlarm d(c);
        QCOMPARE(entries(d), listed);
    }

    // CurrentPreset selects its entry when the dialog opens. A preset that is not listed falls
    // back to the first entry, which is preset 1 here. With the default choices the 80.0 station
    // is not listed, so index 1 is preset 5. Hour, minute and preset are read back after OK.
    void setPresetAndResults()
    {
        const tPresetsP p = somePresets();
        tAlarmChoices c;
        c.Presets = &p;
        c.CurrentPreset = 5;
        tdAlarm d(c);
        QCOMPARE(d.Presets()->currentText(), QStringLiteral("05 - Talk"));
        d.SetPreset(100);
        QCOMPARE(d.Presets()->currentText(), QStringLiteral("00 - Edge"));
        QCOMPARE(d.Preset(), 100);
        d.SetPreset(42);  // not listed: the first entry, preset 1
        QCOMPARE(d.Presets()->currentIndex(), 0);
        QCOMPARE(d.Preset(), 1);
        d.Presets()->setCurrentIndex(1);
        QCOMPARE(d.Preset(), 5);
        d.SetHour(21);
        d.SetMinute(5);
        d.btOk()->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(d.Hour(), 21);
        QCOMPARE(d.Minute(), 5);
        QCOMPARE(d.Preset(), 5);
    }

    void okNeedsAnEntry()
    {
        // Nothing the card can tune: OK stays disabled.
        const tPresetsP p = somePresets();
        tAlarmChoices c;
        c.Presets = &p;
        c.HasFM = false;
        c.HasAM = false;
        tdAlarm d(c);
        QCOMPARE(d.Presets()->count(), 0);
        QVERIFY(!d.btOk()->isEnabled());
        // With the default choices the same presets give a non-empty list, so OK is enabled.
        tAlarmChoices all;
        all.Presets = &p;
        tdAlarm e(all);
        QVERIFY(e.btOk()->isEnabled());
    }

    // The sleep dialog's minutes run from 1 to 120 and start at 1. The value set by code, or the
    // largest one typed into the box, is what Minutes returns after OK.
    void sleepDialog()
    {
        tdSnooze d;
        QCOMPARE(d.windowTitle(), QStringLiteral("Kelvano sleep manager"));
        QCOMPARE(d.findChild<QGroupBox *>()->title(), QStringLiteral("Turno off radio after"));
        QCOMPARE(d.findChild<QLabel *>(QStringLiteral("lbMinutes"))->text(), QStringLiteral("Minutes"));
        QCOMPARE(d.sMinutes()->minimum(), 1);
        QCOMPARE(d.sMinutes()->maximum(), 120);
        QCOMPARE(d.sMinutes()->value(), 1);
        QVERIFY(d.width() >= 319 && d.height() >= 153);
        d.SetMinutes(45);
        QCOMPARE(d.sMinutes()->value(), 45);
        d.sMinutes()->setValue(120);
        d.btOk()->click();
        QCOMPARE(d.Minutes(), 120);
        QString topic;
        connect(&d, &tToolDialog::helpRequested, [&](const QString &t) { topic = t; });
        d.btHelp()->click();
        QCOMPARE(topic, QStringLiteral("Sleep_function"));
    }

    // Pictures to look at (with KELVANO_SHOTS): alarm-<edition>.png and
    // sleep-<edition>.png.
    void pictures()
    {
        const tPresetsP p = somePresets();
        // One alarm picture and one sleep picture per edition. Cleanup restores the full edition
        // afterwards.
        for (Edition e : {Edition::Full, Edition::Middle, Edition::Small}) {
            setEdition(e);
            tAlarmChoices c;
            c.Presets = &p;
            c.CurrentPreset = 1;
            tdAlarm alarm(c);
            alarm.SetHour(7);
            alarm.SetMinute(45);
            alarm.show();
            QVERIFY(QTest::qWaitForWindowExposed(&alarm));
            saveShot(alarm, QStringLiteral("alarm-%1").arg(int(e)));
            QWidget *plate = alarm.findChild<QWidget *>(QStringLiteral("Plate"));
            // The digit plate alone, enlarged four times, so the cells can be inspected.
            saveShot(plate->grab().scaled(plate->size() * 4).toImage(), QStringLiteral("alarm-cells"));
            tdSnooze snooze;
            snooze.SetMinutes(20);
            snooze.show();
            QVERIFY(QTest::qWaitForWindowExposed(&snooze));
            saveShot(snooze, QStringLiteral("sleep-%1").arg(int(e)));
        }
    }

private:
    // Holds the regional settings for the running test only; created in init and released in
    // cleanup.
    std::unique_ptr<ScopedRegional> regional_;
};

QTEST_MAIN(TestAlarmDialogs)
#include "tst_AlarmDialogs.moc"
