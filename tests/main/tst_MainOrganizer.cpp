// The real station organizer opened over the main window's state.
#include <QTemporaryDir>
#include <QPushButton>
#include <QTimer>

#include "MainWindowTestKit.h"
#include "ScopedEnv.h"
#include "TextFileTestKit.h"
#include "dialogs/Organizer.h"
#include "main/StationDialogs.h"

using textfiletest::ReadBytes;
using textfiletest::WriteBytes;

// Qt Test class with the single organizer test; QTEST_MAIN below creates the application and runs
// its slots.
class TestMainOrganizer : public QObject {
    Q_OBJECT
private slots:
    void opensOverTheWindowsStateAndSavesBesideTheSettings();
};

// Seeds a temporary home with a one-row archive and opens the window with FM preset 4 stored and
// current. A 10 ms timer then drives the organizer from inside the Organizer call. The test
// depends on that call running the event loop until the dialog is closed: otherwise the timer
// never fires and seen stays false.
void TestMainOrganizer::opensOverTheWindowsStateAndSavesBesideTheSettings()
{
    QTemporaryDir home;
    // Points the program's home variable at the temporary folder, so the settings folder checked
    // below and the archive file both live there and vanish with it.
    ScopedEnv env("KELVANO_HOME", home.path().toUtf8().constData());
    QVERIFY(WriteBytes(home.filePath("Kelvano.db"), "[Archive]\r\nRows=1\r\nRow1=2 1 0 M 088.000 Eighty-eight\r\n"));
    MainRig rig(mRadioTrackII, true);
    rig.open();
    tdMain &w = *rig.w;
    QCOMPARE(w.SettingsFolder(), QDir(home.path()).absolutePath());
    rig.storeFM(4, 98.25, "Four");
    w.Settings.CurrentPreset = 4;
    w.PresetTable[4].Current = true;

    // While it is open: drop the archive's station onto button 12, add a
    // folder, then OK.
    bool seen = false;
    int sliderMaximum = 0;
    QString hint;
    QTimer poll;
    poll.setInterval(10);
    // Counts empty polls. After 500 of them, about 5 s at 10 ms each, qFatal aborts the run rather
    // than leaving the test hanging.
    int tries = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        tdOrganizer *d = nullptr;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *o = qobject_cast<tdOrganizer *>(top); o && o->isVisible())
                d = o;
        if (!d) {
            if (++tries > 500)
                qFatal("the organizer did not open");
            return;
        }
        // Stopped before driving the dialog, so a later timeout cannot find it again and repeat
        // the steps.
        poll.stop();
        seen = true;
        // Both values are read while the dialog is still shown, because after the OK click its
        // widgets may no longer exist.
        sliderMaximum = d->Frequency()->maximum();
        hint = d->btRadio(4)->toolTip();
        d->RootNode()->setExpanded(true);
        // Selects the archive's first station, so the drop onto preset button 12 stores that
        // station.
        d->RadioTree()->setCurrentItem(d->RootNode()->child(0));
        d->UpdateForSelection();
        d->btRadioDragDrop(d->RadioTree(), 12);
        // The root is selected again so the new folder is added under it rather than under the
        // station.
        d->RadioTree()->setCurrentItem(d->RootNode());
        d->UpdateForSelection();
        d->AddFolderClick();
        d->btOk()->click();
    });
    poll.start();
    QtStationDialogs().Organizer(w);
    QVERIFY(seen);
    // The window's Japanese band and its presets reached the dialog.
    QCOMPARE(sliderMaximum, 91000);
    QCOMPARE(hint, QStringLiteral("Four - 098.250"));
    // The dropped station becomes preset 12 and the current one, and preset 4 loses its current
    // mark.
    QCOMPARE(int(w.Settings.CurrentPreset), 12);
    QVERIFY(w.PresetTable[12].Stored);
    QCOMPARE(w.PresetTable[12].Name, QStringLiteral("Eighty-eight"));
    QVERIFY(!w.PresetTable[4].Current);
    // The archive is written back with the new folder appended as Row2 and the row count raised to
    // 2.
    QCOMPARE(ReadBytes(home.filePath("Kelvano.db")),
             QByteArray("[Archive]\r\nRows=2\r\nRow1=2 1 0 M 088.000 Eighty-eight\r\nRow2=1 2 0 X 000.000 Folder Name\r\n"));
}

QTEST_MAIN(TestMainOrganizer)
#include "tst_MainOrganizer.moc"
