// The radio-program manager on its own: editing a slot through its fields,
// the validator's message and OK, the slot buttons, and saving and loading
// radio-programs files.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

#include "TestShots.h"
#include "model/RadioProgramTestKit.h"
#include "RecordingMessageBoxes.h"
#include "controls/ScreenFont.h"
#include "dialogs/Beep.h"
#include "dialogs/RadioProgramManager.h"
#include "model/Presets.h"
#include "platform/RegionalSettings.h"

namespace {

// A manager on a table and presets of its own, boxes recorded, file dialogs
// answered from lists.
struct ManagerRig {
    // Fixes the regional separators for the rig's lifetime, so the times typed and compared here,
    // such as "07:30", always use a colon. As the first member it is built before the manager and
    // destroyed after it.
    ScopedRegional colon{RegionalSettings::make(QLatin1Char('.'), QLatin1Char(':'))};
    // Every file a test writes goes in here and is removed along with the rig.
    QTemporaryDir tmp;
    tRadioProgs table;
    tPresetsP presets;
    RecordingMessageBoxes boxes;
    // Each file-dialog call takes the first queued name; an empty list answers with an empty name.
    QStringList openAnswers, saveAnswers;
    // Counts every call of the save-name dialog, including calls that get an empty name back.
    int saveAsked = 0;
    // Raised by the beeper hook installed in the constructor. The tests use it to count the beeps
    // that go with questions and errors.
    int beeps = 0;
    // Declared last, so it is destroyed first, before the table, presets and boxes that its host
    // points at.
    std::unique_ptr<tdRPManager> d;

    // Starts from an empty table and empty presets, then stores three presets and two slots. With
    // presets 2, 5 and 100 filled, the station box shows a blank entry plus three names, so
    // "Hundred" sits at index 3.
    ManagerRig()
    {
        ClearRadioPrograms(table);
        for (auto &p : presets)
            ClearPreset(p);
        StorePreset(presets[2], QStringLiteral("Radio Two"), 90.1, bFM, false);
        StorePreset(presets[5], QStringLiteral("News FM"), 101.5, bFM, true);
        StorePreset(presets[100], QStringLiteral("Hundred"), 107.9, bFM, false);
        // Slot 1 runs every day from 07:30 to 08:00 on preset 5. Slot 2 uses preset 2 and is
        // marked only at the first and last day letters.
        table[1] = program("NEWS", 5, "07:30", "08:00", "SMTWTFS");
        table[2] = program("JAZZ", 2, "21:00", "22:00", "S_____S");
        // The hook must be removed in the destructor so that later tests do not bump a counter in
        // a dead rig.
        setBeeper([this] { ++beeps; });
    }
    ~ManagerRig() { resetBeeper(); }
    // Builds a fresh host on each call. Its lambdas capture this, so the rig must outlive the
    // manager; calling make again replaces the previous manager.
    tdRPManager &make()
    {
        tRPManagerHost host;
        host.Programs = &table;
        host.Presets = &presets;
        host.Boxes = &boxes;
        // Without a queued answer the dialog reports an empty name, which the manager treats as a
        // cancelled dialog.
        host.AskOpenName = [this](QWidget *) { return openAnswers.isEmpty() ? QString() : openAnswers.takeFirst(); };
        host.AskSaveName = [this](QWidget *, const QString &) {
            ++saveAsked;
            return saveAnswers.isEmpty() ? QString() : saveAnswers.takeFirst();
        };
        // The manager edits a copy of the table in RadioProgs. The host's table only serves as the
        // source for Reload, so the tests can check it stays unchanged.
        d = std::make_unique<tdRPManager>(host);
        return *d;
    }
    // Slots are numbered from 1 and grid rows from 0, so slot 3 is read from row 2.
    QString cell(int slot, int column) const { return d->Grid()->item(slot - 1, column)->text(); }
    // Text of the most recently recorded box, or empty when no box has been shown yet.
    QString lastBox() const { return boxes.shown().isEmpty() ? QString() : boxes.shown().constLast().text; }
};

// Gives an empty array when the file cannot be opened, so a missing file compares like an empty
// one.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class TestRadioProgramManager : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { UseScreenFont(); }

    // Slot labels are two digits, so slot 100 wraps to "00", matching the "00" prefix the saved
    // file uses. The station and time cells are padded with leading blanks.
    void opensOnACopyWithTheFirstSlotShown()
    {
        ManagerRig r;
        tdRPManager &d = r.make();
        QCOMPARE(d.windowTitle(), QStringLiteral("Kelvano radio program manager"));
        QVERIFY(d.Untitled);
        QCOMPARE(d.CurrentSlot, 1);
        QCOMPARE(d.gbRadioProgram()->title(), QStringLiteral("Radio program (1/100)"));
        QCOMPARE(d.Grid()->rowCount(), 100);
        QCOMPARE(d.Grid()->columnCount(), 6);
        QCOMPARE(r.cell(1, 0), QStringLiteral("01"));
        QCOMPARE(r.cell(100, 0), QStringLiteral("00"));
        QCOMPARE(r.cell(1, 1), QStringLiteral("NEWS"));
        QCOMPARE(r.cell(1, 2), QStringLiteral("     05"));
        QCOMPARE(r.cell(1, 3), QStringLiteral(" 07:30"));
        QCOMPARE(r.cell(1, 4), QStringLiteral(" 08:00"));
        QCOMPARE(r.cell(2, 5), QStringLiteral(" S_____S"));
        QCOMPARE(d.Description()->text(), QStringLiteral("NEWS"));
        // Station 5 is shown by its preset name, not by its number.
        QCOMPARE(d.Stations()->currentText(), QStringLiteral("News FM"));
        // A blank entry, then the stored presets in preset order.
        QCOMPARE(d.Stations()->count(), 4);
        QCOMPARE(d.Stations()->itemText(0), QString());
        QCOMPARE(d.Stations()->itemText(3), QStringLiteral("Hundred"));
        QCOMPARE(d.BTime()->text(), QStringLiteral("07:30"));
        QCOMPARE(d.ETime()->text(), QStringLiteral("08:00"));
        for (int day = 0; day < 7; ++day)
            QVERIFY(d.Dow(day)->isChecked());
        QVERIFY(d.btOk()->isEnabled());
        QVERIFY(d.StatusText().isEmpty());
        // Slot 1 has nothing above it, so only Move down is offered.
        QVERIFY(!d.btMoveUp()->isEnabled());
        QVERIFY(d.btMoveDown()->isEnabled());
    }

    void editingASlotThroughItsFields()
    {
        ManagerRig r;
        tdRPManager &d = r.make();
        // The manager follows the grid's current cell: row 2 makes slot 3 current and retitles the
        // group box.
        d.Grid()->setCurrentCell(2, 1);  // slot 3
        QCOMPARE(d.CurrentSlot, 3);
        QCOMPARE(d.gbRadioProgram()->title(), QStringLiteral("Radio program (3/100)"));
        // The text is typed in lower case to show that the field converts it to capitals as it
        // goes.
        QTest::keyClicks(d.Description(), QStringLiteral("late show"));
        // Capitals as typed; the blank makes the name illegal.
        QCOMPARE(d.Description()->text(), QStringLiteral("LATE SHOW"));
        // The validator reports only the first problem, in this order: name, station, start, stop,
        // weekday. Then it checks overlap and duplicate names. Each fix below reveals the next
        // message.
        QCOMPARE(d.StatusText(), QLatin1String(kRPIllegalName));
        QVERIFY(!d.btOk()->isEnabled());
        d.Description()->setText(QStringLiteral("LATE_SHOW"));
        QCOMPARE(d.StatusText(), QLatin1String(kRPStationMissing));
        d.Stations()->setCurrentIndex(d.Stations()->findText(QStringLiteral("Hundred")));
        // The slot stores the preset number (100), not the combo index (3).
        QCOMPARE(d.RadioProgs[3].Station, 100);
        QCOMPARE(d.StatusText(), QLatin1String(kRPStartMissing));
        d.BTime()->setText(QStringLiteral("23:00"));
        QCOMPARE(d.StatusText(), QLatin1String(kRPStopMissing));
        d.ETime()->setText(QStringLiteral("23:30"));
        QCOMPARE(d.StatusText(), QLatin1String(kRPNoWeekDay));
        // Dow(6) is the last day letter, so the days string becomes "______S".
        d.Dow(6)->click();
        QCOMPARE(d.RadioProgs[3].Days, QStringLiteral("______S"));
        QVERIFY(d.StatusText().isEmpty());
        QVERIFY(d.btOk()->isEnabled());
        QCOMPARE(r.cell(3, 1), QStringLiteral("LATE_SHOW"));
        // Station 100 shows as "00" in the grid, wrapped to two digits like the slot labels.
        QCOMPARE(r.cell(3, 2), QStringLiteral("     00"));
        QCOMPARE(r.cell(3, 5), QStringLiteral(" ______S"));
        // Saturday 21:00 overlaps JAZZ in slot 2.
        d.BTime()->setText(QStringLiteral("21:30"));
        // Moving the start to 21:30 makes the Saturday slot run 21:30–23:30. That meets JAZZ's
        // 21:00–22:00, so the message names slots 3 and 2 and OK turns off.
        QCOMPARE(d.StatusText(), RadioProgramOverlapMessage(3, 2));
        QVERIFY(!d.btOk()->isEnabled());
        // Clicking day 6 again clears it; day 1 then gives "_M_____".
        d.Dow(6)->click();
        d.Dow(1)->click();
        QCOMPARE(d.RadioProgs[3].Days, QStringLiteral("_M_____"));
        // Monday overlaps NEWS? No: 21:30 is after 08:00.
        QVERIFY(d.StatusText().isEmpty());
        d.Description()->setText(QStringLiteral("NEWS"));
        QCOMPARE(d.StatusText(), RadioProgramSameNameMessage(3, 1));
        // The main window's table is untouched.
        QVERIFY(RadioProgramIsBlank(r.table[3]));
    }

    // Hour and minute are clamped separately: an hour over 23 becomes 23 and a minute over 59
    // becomes 59. An empty edit becomes midnight.
    void theTimeEditsClampOnLeaving_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("left");
        QTest::newRow("hour and minute too big") << "27:75" << "23:59";
        QTest::newRow("last minute") << "23:59" << "23:59";
        QTest::newRow("minutes too big") << "09:60" << "09:59";
        QTest::newRow("nothing") << "" << "00:00";
    }
    void theTimeEditsClampOnLeaving()
    {
        QFETCH(QString, typed);
        QFETCH(QString, left);
        ManagerRig r;
        tdRPManager &d = r.make();
        d.BTime()->setText(typed);
        // Called directly, as when focus leaves the edit. It rewrites both the edit's text and the
        // slot's Start.
        d.BTimeExit();
        QCOMPARE(d.BTime()->text(), left);
        QCOMPARE(d.RadioProgs[1].Start, left);
        // The static helper gives the same result without a dialog.
        QCOMPARE(tdRPManager::ClampedTime(typed), left);
        // Digits missing from a part count as leading zeros.
        QCOMPARE(tdRPManager::ClampedTime(QStringLiteral("7:3")), QStringLiteral("07:03"));
    }

    // Fills all 100 slots, so a delete has to shift every later slot up and leave slot 100 empty.
    void deleteMovesTheLaterSlotsUp()
    {
        ManagerRig r;
        for (int i = 1; i <= 100; ++i)
            r.table[i] = program(qPrintable(QStringLiteral("P%1").arg(i)), 2, "01:00", "01:01",
                                 i % 2 ? "S______" : "_M_____");
        tdRPManager &d = r.make();
        d.Grid()->setCurrentCell(4, 0);  // slot 5
        // Deleting slot 5 moves slots 6–100 up by one. The selection moves to slot 4, the one
        // above the deleted slot.
        d.btDeleteClick();
        QCOMPARE(d.CurrentSlot, 4);
        QCOMPARE(d.gbRadioProgram()->title(), QStringLiteral("Radio program (4/100)"));
        QCOMPARE(d.RadioProgs[4].Description, QStringLiteral("P4"));
        QCOMPARE(d.RadioProgs[5].Description, QStringLiteral("P6"));
        QCOMPARE(d.RadioProgs[99].Description, QStringLiteral("P100"));
        QVERIFY(d.RadioProgramIsEmpty(100));
        QCOMPARE(r.cell(5, 1), QStringLiteral("P6"));
        QCOMPARE(r.cell(100, 1), QString());
        // Slot 1 stays selected when it is deleted.
        d.Grid()->setCurrentCell(0, 0);
        d.btDeleteClick();
        QCOMPARE(d.CurrentSlot, 1);
        QCOMPARE(d.Description()->text(), QStringLiteral("P2"));
    }

    void moveUpAndDownSwapAndFollow()
    {
        ManagerRig r;
        tdRPManager &d = r.make();
        // Moving a slot swaps it with its neighbour, and the selection follows it from 1 to 2.
        d.btMoveDownClick();
        QCOMPARE(d.CurrentSlot, 2);
        QCOMPARE(d.RadioProgs[2].Description, QStringLiteral("NEWS"));
        QCOMPARE(d.RadioProgs[1].Description, QStringLiteral("JAZZ"));
        QCOMPARE(r.cell(1, 1), QStringLiteral("JAZZ"));
        QVERIFY(d.btMoveUp()->isEnabled());
        d.btMoveUpClick();
        QCOMPARE(d.CurrentSlot, 1);
        QCOMPARE(d.RadioProgs[1].Description, QStringLiteral("NEWS"));
        QVERIFY(!d.btMoveUp()->isEnabled());
        // Row 99 is slot 100, which has nothing below it.
        d.Grid()->setCurrentCell(99, 0);
        QVERIFY(!d.btMoveDown()->isEnabled());
    }

    void clearAllAndReloadAsk()
    {
        ManagerRig r;
        tdRPManager &d = r.make();
        // The queued No makes the first clear back out with the table intact. The second call
        // finds nothing queued and goes ahead, as its comment marks.
        r.boxes.queueAnswer(QMessageBox::No);
        d.btClearAllClick();
        QCOMPARE(r.lastBox(), QStringLiteral("Your are emptying radio programs list\rAre you sure?"));
        QVERIFY(!d.RadioProgramIsEmpty(0));
        d.btClearAllClick();  // Yes
        QVERIFY(d.RadioProgramIsEmpty(0));
        QCOMPARE(r.cell(1, 1), QString());
        // An empty table is cleared without a question.
        const int asked = int(r.boxes.shown().size());
        d.btClearAllClick();
        QCOMPARE(int(r.boxes.shown().size()), asked);
        // Reload asks first, then copies the host's table back and refreshes the fields.
        d.btReloadClick();
        QCOMPARE(r.lastBox(), QStringLiteral("Your are reloading old radio programs list\rAre you sure?"));
        QCOMPARE(d.RadioProgs[1].Description, QStringLiteral("NEWS"));
        QCOMPARE(d.Description()->text(), QStringLiteral("NEWS"));
    }

    void cancelAsksOnlyWhenChanged()
    {
        ManagerRig r;
        tdRPManager &d = r.make();
        // The dialog is shown so that the checks on isVisible can tell whether Cancel really
        // closed it.
        d.show();
        d.btCancelClick();
        QVERIFY(r.boxes.shown().isEmpty());
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QVERIFY(!d.isVisible());
        d.show();
        d.Description()->setText(QStringLiteral("NEWS2"));
        r.boxes.queueAnswer(QMessageBox::No);
        // Escape goes through reject(), which runs the same change check as the Cancel button.
        // Answering No keeps the dialog open.
        d.reject();  // Escape
        QCOMPARE(r.lastBox(), QStringLiteral("Radio programs list is changed\rAre you sure?"));
        QVERIFY(d.isVisible());
        // With no answer queued, the second question lets the dialog close.
        d.btCancelClick();
        QVERIFY(!d.isVisible());
    }

    void saveAndLoadRoundTrip()
    {
        ManagerRig r;
        tdRPManager &d = r.make();
        d.Grid()->setCurrentCell(99, 0);
        d.Description()->setText(QStringLiteral("LAST"));
        // Index 1 is "Radio Two", because index 0 is the blank entry and the presets follow in
        // preset order.
        d.Stations()->setCurrentIndex(1);  // Radio Two
        d.BTime()->setText(QStringLiteral("12:00"));
        d.ETime()->setText(QStringLiteral("12:15"));
        // Dow(3) is the fourth day letter, stored as "___W___".
        d.Dow(3)->click();
        QVERIFY(d.btOk()->isEnabled());
        const QString file = r.tmp.filePath(QStringLiteral("week.rp"));
        r.saveAnswers << file;
        // An untitled list asks for a name before writing.
        d.btSaveClick();  // untitled: asks for a name
        QCOMPARE(r.saveAsked, 1);
        QVERIFY(!d.Untitled);
        QCOMPARE(d.windowTitle(), QStringLiteral("Kelvano radio program manager - ") + file);
        // Only non-empty slots are written, one per line ending in CR LF. Each line holds the slot
        // number, the seven day letters, start, stop, two-digit station and the name. Slot 100 on
        // station 2 gives "00___W___12:0012:1502LAST".
        QCOMPARE(QString::fromUtf8(readAll(file)),
                 QStringLiteral("01SMTWTFS07:3008:0005NEWS\r\n02S_____S21:0022:0002JAZZ\r\n"
                                "00___W___12:0012:1502LAST\r\n"));

        // A second manager on an empty table loads it back.
        ManagerRig other;
        // The rig constructor put NEWS and JAZZ in this table too. Clearing it makes the second
        // manager start empty, so loading is not preceded by a question.
        ClearRadioPrograms(other.table);
        tdRPManager &e = other.make();
        other.openAnswers << file;
        e.btLoadClick();
        QVERIFY(other.boxes.shown().isEmpty());  // an empty table is not asked about
        QCOMPARE(e.FileName, file);
        QVERIFY(!e.Untitled);
        for (int i = 1; i <= 100; ++i) {
            QCOMPARE(e.RadioProgs[i].Description, d.RadioProgs[i].Description);
            QCOMPARE(e.RadioProgs[i].Station, d.RadioProgs[i].Station);
            QCOMPARE(e.RadioProgs[i].Start, d.RadioProgs[i].Start);
            QCOMPARE(e.RadioProgs[i].Stop, d.RadioProgs[i].Stop);
            QCOMPARE(e.RadioProgs[i].Days, d.RadioProgs[i].Days);
        }
        QCOMPARE(other.cell(100, 1), QStringLiteral("LAST"));
        QVERIFY(e.btOk()->isEnabled());
        // After Open, Save writes back to the opened file without asking.
        e.Description()->setText(QStringLiteral("HEADLINES"));
        // Once a file has been opened, Save writes to FileName and never calls the save dialog.
        e.btSaveClick();
        QCOMPARE(other.saveAsked, 0);
        QVERIFY(readAll(file).startsWith("01SMTWTFS07:3008:0005HEADLINES\r\n"));
    }

    void loadingAskesFirstAndReportsBadFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("missing");
        QTest::addColumn<QString>("message");
        // Both lines run on Sunday, and 07:45–08:15 meets 07:30–08:00, so the file is refused.
        QTest::newRow("overlapping programs") << QByteArray("01S______07:3008:0005AAA\r\n02S______07:4508:1502BBB\r\n")
                                              << false << QString::fromLatin1(kRadioProgramsCorrupt);
        QTest::newRow("impossible times") << QByteArray("01S______09:3008:0005AAA\r\n") << false
                                          << QString::fromLatin1(kRadioProgramsCorrupt);
        // The short line stops inside the day letters, before any time.
        QTest::newRow("short line") << QByteArray("01S___\r\n") << false << QString::fromLatin1(kRadioProgramsCorrupt);
        QTest::newRow("missing file") << QByteArray() << true << QString::fromLatin1(kRadioProgramsReadError);
    }
    void loadingAskesFirstAndReportsBadFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, missing);
        QFETCH(QString, message);
        ManagerRig r;
        tdRPManager &d = r.make();
        const QString file = r.tmp.filePath(QStringLiteral("bad.rp"));
        if (!missing) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        // No: nothing is opened.
        r.boxes.queueAnswer(QMessageBox::No);
        r.openAnswers << file;
        d.btLoadClick();
        QCOMPARE(r.lastBox(),
                 QStringLiteral("If you load a new radio programs list\rcurrent list will be erased.\rAre you sure ?"));
        QCOMPARE(r.openAnswers.size(), 1);
        QCOMPARE(r.beeps, 1);
        // The second load gets past the question, then fails on reading. The question and the
        // error box beep once each, bringing the count from 1 to 3.
        d.btLoadClick();
        QCOMPARE(r.boxes.shown().constLast().kind, RecordingMessageBoxes::Error);
        QCOMPARE(r.lastBox(), message);
        QCOMPARE(r.beeps, 3);
        // The edited table stays as it was.
        QCOMPARE(d.RadioProgs[1].Description, QStringLiteral("NEWS"));
        QVERIFY(d.Untitled);
    }

    void aFailedSaveKeepsTheOldFile()
    {
        ManagerRig r;
        tdRPManager &d = r.make();
        // A name that is a folder cannot be written.
        const QString taken = r.tmp.filePath(QStringLiteral("taken.rp"));
        // A folder with the chosen name makes the write fail while the folder is left as it was.
        QVERIFY(QDir().mkpath(taken));
        r.saveAnswers << taken;
        d.btSaveClick();
        QCOMPARE(r.lastBox(), QString::fromLatin1(kRadioProgramsWriteError));
        QCOMPARE(r.boxes.shown().constLast().kind, RecordingMessageBoxes::Error);
        QCOMPARE(r.beeps, 1);
        QVERIFY(QFileInfo(taken).isDir());
        QVERIFY(d.Untitled);
        QCOMPARE(d.windowTitle(), QStringLiteral("Kelvano radio program manager"));
        r.beeps = 0;

        // An old file in a folder that cannot be written to stays whole.
        const QString folder = r.tmp.filePath(QStringLiteral("ro"));
        QVERIFY(QDir().mkpath(folder));
        const QString file = folder + QStringLiteral("/old.rp");
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("01S______07:3008:0005OLD\r\n");
        }
        // The folder gets read and search rights only, so nothing new can be created in it. Rights
        // are restored before any check, so the temporary folder can still be removed if a check
        // fails.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        r.saveAnswers << file;
        d.btSaveAsClick();
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // Root ignores permission bits and would write the file, so the checks below would not
        // hold.
        if (::geteuid() == 0)
            QSKIP("root writes into a read-only folder");
        QCOMPARE(r.lastBox(), QString::fromLatin1(kRadioProgramsWriteError));
        QCOMPARE(r.beeps, 1);
        // The old contents survive byte for byte, and the failed Save As leaves the name and title
        // untitled.
        QCOMPARE(readAll(file), QByteArray("01S______07:3008:0005OLD\r\n"));
        QVERIFY(d.Untitled);
        QCOMPARE(d.windowTitle(), QStringLiteral("Kelvano radio program manager"));
    }

    void theFormShowsWhole()
    {
        ManagerRig r;
        tdRPManager &d = r.make();
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // The shown form must be at least this size.
        QVERIFY(d.width() >= 424 && d.height() >= 389);
        // Every cell's text fits its column, with the widest texts a slot takes.
        d.RadioProgs[3] = program("WWWWWWWWWWWWWWWWWWWWWWWWW", 100, "23:58", "23:59", "SMTWTFS");
        // Assigning RadioProgs directly bypasses the fields, so the row must be redrawn by hand
        // before its cells are measured.
        d.ShowGridRow(3);
        const QFontMetrics fm(d.Grid()->font());
        // Rows 0, 2 and 99 are slots 1, 3 and 100. Each cell needs 6 pixels of room beyond its
        // text width.
        for (int row : {0, 2, 99})
            for (int c = 0; c < 6; ++c) {
                const QString text = d.Grid()->item(row, c)->text();
                QVERIFY2(fm.horizontalAdvance(text) + 6 <= d.Grid()->columnWidth(c),
                         qPrintable(QStringLiteral("row %1 column %2: \"%3\"").arg(row).arg(c).arg(text)));
            }
        saveShot(d, QStringLiteral("rpmanager"));
    }
};

// The test object is declared in this file, so its moc output has to be included here.
QTEST_MAIN(TestRadioProgramManager)
#include "tst_RadioProgramManager.moc"
