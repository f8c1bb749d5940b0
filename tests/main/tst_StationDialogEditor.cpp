// The real presets editor and presets list opened over the main window's
// state, answered from the test while they are open.
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

#include "MainWindowTestKit.h"
#include "dialogs/EditPresets.h"
#include "dialogs/PresetsList.h"
#include "main/StationDialogs.h"

namespace {

// Runs Step on the modal dialog of type T once it is open.
template <class T> void whenOpen(std::function<void(T &)> Step)
{
    // The zero-delay timer fires only once an event loop runs, and here that is the modal dialog's
    // own loop, so whenOpen must be called before the call that opens the dialog; by then the
    // active modal widget is that dialog.
    QTimer::singleShot(0, [Step] {
        auto *D = qobject_cast<T *>(QApplication::activeModalWidget());
        // A failed QVERIFY returns from this lambda alone, so Step is never called on a null
        // dialog.
        QVERIFY(D);
        Step(*D);
    });
}

}  // namespace

// Each test builds a window over an emulated card, queues the dialog's answer with whenOpen, opens
// the dialog through QtStationDialogs and then checks what the window holds afterwards.
class TestStationDialogEditor : public QObject {
    Q_OBJECT
private slots:
    void presetsListOkWithTheCurrentPreset();
    void presetsListHandsOverTheChoice_data();
    void presetsListHandsOverTheChoice();
    void editPresetsOkCopiesBack();
    void editPresetsCancelKeepsTheTable();
    void editPresetsTunesThePreviewOnTheWindowsCard();
};

// Presets 3 and 5 are stored and 5 is current, so the list opens on 5. The test expects row 1, the
// second stored preset. OK hands 5 back and leaves both the current preset and the table as they
// were.
void TestStationDialogEditor::presetsListOkWithTheCurrentPreset()
{
    MainRig Rig;
    Rig.open();
    Rig.storeFM(3, 98.25, QStringLiteral("Three"));
    Rig.storeFM(5, 100.0, QStringLiteral("Five"), true);
    Rig.w->SetCurrentPreset(5);
    const tPresetsP Before = Rig.w->PresetTable;
    whenOpen<tdPresetsList>([](tdPresetsList &D) {
        QCOMPARE(D.Selected, 5);
        QCOMPARE(D.Presets()->currentRow(), 1);
        D.btOk()->click();
    });
    int Selected = -1;
    QtStationDialogs Dialogs;
    QVERIFY(Dialogs.PresetsList(*Rig.w, Selected));
    QCOMPARE(Selected, 5);
    QCOMPARE(int(Rig.w->Settings.CurrentPreset), 5);
    QCOMPARE(Rig.w->PresetTable, Before);
}

void TestStationDialogEditor::presetsListHandsOverTheChoice_data()
{
    QTest::addColumn<bool>("ok");
    QTest::newRow("OK") << true;
    QTest::newRow("Cancel") << false;
}

// Home moves the list to its first row, preset 3. Selected comes back as 3 after both OK and
// Cancel, and only the return value tells them apart. The window's current preset stays 5 either
// way, so the dialog does not change it itself.
void TestStationDialogEditor::presetsListHandsOverTheChoice()
{
    QFETCH(bool, ok);
    MainRig Rig;
    Rig.open();
    Rig.storeFM(3, 98.25, QStringLiteral("Three"));
    Rig.storeFM(5, 100.0, QStringLiteral("Five"));
    Rig.w->SetCurrentPreset(5);
    whenOpen<tdPresetsList>([ok](tdPresetsList &D) {
        QTest::keyClick(D.Presets(), Qt::Key_Home);
        (ok ? D.btOk() : D.btCancel())->click();
    });
    int Selected = -1;
    QtStationDialogs Dialogs;
    QCOMPARE(Dialogs.PresetsList(*Rig.w, Selected), ok);
    QCOMPARE(Selected, 3);
    QCOMPARE(int(Rig.w->Settings.CurrentPreset), 5);
}

// The editor's title carries the presets file name. Moving entry 1 down swaps it with entry 2, so
// "One" ends in slot 2. Slot 2's Current flag and the window's current preset both follow it, and
// the file name is kept.
void TestStationDialogEditor::editPresetsOkCopiesBack()
{
    MainRig Rig;
    Rig.open();
    Rig.storeFM(1, 98.25, QStringLiteral("One"));
    Rig.storeFM(2, 100.0, QStringLiteral("Two"), true);
    Rig.w->SetCurrentPreset(1);
    Rig.w->PresetsFileName = QStringLiteral("/nowhere/Set.kvp");
    whenOpen<tdEditPresets>([](tdEditPresets &D) {
        QCOMPARE(D.windowTitle(), QStringLiteral("Edit presets - /nowhere/Set.kvp"));
        QCOMPARE(D.CurrentEntry(), 1);
        D.btMoveDownClick();  // entry 1 and 2 change places, the current one with them
        D.btOkClick();
    });
    QtStationDialogs Dialogs;
    QVERIFY(Dialogs.EditPresets(*Rig.w));
    const tPresetsP &T = Rig.w->PresetTable;
    QCOMPARE(T[1].Name, QStringLiteral("Two"));
    QCOMPARE(T[2].Name, QStringLiteral("One"));
    QCOMPARE(int(Rig.w->Settings.CurrentPreset), 2);
    QVERIFY(T[2].Current);
    QVERIFY(!T[1].Current);
    QCOMPARE(Rig.w->PresetsFileName, QStringLiteral("/nowhere/Set.kvp"));
    // Empty entries come back cleared.
    QVERIFY(!T[3].Stored);
    QCOMPARE(T[3].Frequency, 0.0);
}

// Slot 7 holds a frequency but is not stored. Opening the editor clears that frequency, and Cancel
// does not undo it. Clear asks one question through the window's boxes, which answer Yes, and
// after Cancel the stored preset 1 and the current preset are untouched.
void TestStationDialogEditor::editPresetsCancelKeepsTheTable()
{
    MainRig Rig;
    Rig.open();
    Rig.storeFM(1, 98.25, QStringLiteral("One"));
    Rig.w->PresetTable[7].Frequency = 91.0;  // an empty preset holding an old station
    Rig.w->SetCurrentPreset(1);
    whenOpen<tdEditPresets>([](tdEditPresets &D) {
        D.btClearClick();
        D.btCancel()->click();  // the window's boxes answer Yes
    });
    QtStationDialogs Dialogs;
    QVERIFY(!Dialogs.EditPresets(*Rig.w));
    QVERIFY(Rig.w->PresetTable[1].Stored);
    QCOMPARE(int(Rig.w->Settings.CurrentPreset), 1);
    QCOMPARE(Rig.boxes.shown().size(), 1);
    // The tidying at opening stays.
    QCOMPARE(Rig.w->PresetTable[7].Frequency, 0.0);
}

// The card starts at 98.25 MHz. Listen tunes the emulated card to the preset's 100 MHz, seen as
// 100000000 Hz. Calling PreviewTimer directly ends the preview at once, and the card returns to
// 98.25 MHz, 98250000 Hz.
void TestStationDialogEditor::editPresetsTunesThePreviewOnTheWindowsCard()
{
    MainRig Rig;
    Rig.open();
    Rig.card->Tune(false, bFM, 98.25);
    Rig.storeFM(1, 100.0, QStringLiteral("One"), true);
    whenOpen<tdEditPresets>([&Rig](tdEditPresets &D) {
        D.Button("btListen")->click();
        QCOMPARE(Rig.emulator->frequencyHz(), 100000000);
        QCOMPARE(D.Button("btListen")->text(), QStringLiteral("Listen T"));
        D.PreviewTimer();
        QCOMPARE(Rig.emulator->frequencyHz(), 98250000);
        D.btOkClick();
    });
    QtStationDialogs Dialogs;
    QVERIFY(Dialogs.EditPresets(*Rig.w));
}

QTEST_MAIN(TestStationDialogEditor)
#include "tst_StationDialogEditor.moc"
