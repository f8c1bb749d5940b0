// The band scanner opened over the window: what it takes from the window's
// state, and what OK and Cancel leave in the window's preset table.
#include <QApplication>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QtTest>

#include "dialogs/Scanner.h"
#include "main/MainWindowTestKit.h"
#include "main/StationDialogs.h"
#include "model/TuningText.h"

class tst_StationDialogScanner : public QObject {
    Q_OBJECT
private slots:
    void opensOverTheWindow_data();
    void opensOverTheWindow();
};

void tst_StationDialogScanner::opensOverTheWindow_data()
{
    QTest::addColumn<bool>("ok");
    QTest::newRow("OK hands the presets back") << true;
    QTest::newRow("Cancel leaves the table") << false;
}

// The Gemtek card's emulator is given stations at 88.0 and 95.5 MHz. The window's FM step is 0.1,
// and preset 1 is stored and current, so the dialog's starting values can be traced back to the
// window.
void tst_StationDialogScanner::opensOverTheWindow()
{
    QFETCH(bool, ok);
    MainRig r(mGemtekRC, false, 0, parseStations("88.0,95.5"));
    r.open();
    r.w->Settings.FMStep = 0.1;
    r.storeFM(1, 101.3, QStringLiteral("One"));
    r.w->Settings.CurrentPreset = 1;
    const tPresetsP before = r.w->PresetTable;

    bool seen = false;
    // The lambda captures by reference, so seen shows afterwards whether the dialog was ever
    // reached. Without it, a dialog that never opened would pass unnoticed.
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<tdScanner *>(QApplication::activeModalWidget());
        QVERIFY(d);
        seen = true;
        QCOMPARE(d->parentWidget(), r.w.get());
        QCOMPARE(d->ScanStep(), 0.1);
        auto *slider = d->findChild<QSlider *>(QStringLiteral("StepSlider"));
        // The step slider shows the window's 0.1 MHz step as position 2, and its range ends where
        // the window's own slider ends.
        QCOMPARE(slider->value(), 2);
        QCOMPARE(slider->maximum(), r.w->StepSliderMaximum());
        QVERIFY(d->Presets() == before);
        d->btScanClick();
        // The scan finds both stations. Item 1, the second found, is 95.5 MHz, and it is dropped
        // on row 2, preset 2.
        QCOMPARE(d->Found()->topLevelItemCount(), 2);
        d->Found()->setCurrentItem(d->Found()->topLevelItem(1));
        QVERIFY(d->CanDrop(2, d->Found()));
        d->DropRow(2);
        d->findChild<QPushButton *>(QLatin1String(ok ? "btOk" : "btCancel"))->click();
    });
    QtStationDialogs dialogs;
    const bool result = dialogs.Scanner(*r.w);
    QVERIFY(seen);
    QCOMPARE(result, ok);
    if (ok) {
        QVERIFY(r.w->PresetTable[2].Stored);
        QCOMPARE(FrequencyKey(r.w->PresetTable[2].Frequency), QStringLiteral("095.500"));
        QCOMPARE(r.w->PresetTable[2].Name, QStringLiteral("????"));
        QVERIFY(r.w->PresetTable[1].Stored);
    } else {
        QVERIFY(r.w->PresetTable == before);
    }
    // The drop made preset 2 the window's current preset at once.
    QCOMPARE(int(r.w->Settings.CurrentPreset), 2);
    // The scan tuned the card, not the window: the first station.
    QCOMPARE(FrequencyKey(r.card->Frequency()), QStringLiteral("088.000"));
}

QTEST_MAIN(tst_StationDialogScanner)
#include "tst_StationDialogScanner.moc"
