/*
 * Tests the station organizer dialog tdOrganizer against a card on the emulated bus. It covers
 * reading and writing the station archive, the sorted tree, the move, drop and rename rules,
 * preset buttons, tuning and scanning, plus huge, malformed and failing archives. Each test builds
 * an OrganizerRig, whose tOrganizerContext points the dialog at the card, a preset table, the
 * current preset number, recording message boxes and an archive in a temporary folder, and whose
 * beeper counts beeps. putArchive writes the file before open() builds a dialog; helpers such as
 * shape, node, select and digits read the tree and displays back as strings. Move refusals and
 * rename warnings appear only once events are processed, so those tests run the event loop before
 * checking the recorder.
 */
#include <QCheckBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

#include "TextFileTestKit.h"
#include "controls/Display.h"
#include "controls/LedSpeedButton.h"
#include "controls/ScreenFont.h"
#include "dialogs/Beep.h"
#include "dialogs/Organizer.h"
#include "dialogs/RecordingMessageBoxes.h"
#include "radiocards/EmulatedCardRig.h"
#include "model/ColorNames.h"
#include "model/TuningText.h"
#include "platform/Clock.h"
#include "platform/SerialPort.h"
#include "radiocards/RadioCard.h"
#include "radiocards/emulated/EmulatedPortBus.h"

using textfiletest::FileSizeLimit;
using textfiletest::ReadBytes;
using textfiletest::WriteBytes;

// Registers the refusal enum so moveRules_data can hold it in a QTest column.
Q_DECLARE_METATYPE(tMoveRefusal)

namespace {

// A card on the emulated bus, the main window's presets, and an archive in a
// temporary folder.
struct OrganizerRig : EmulatedCardRig {
    // The preset table the dialog's preset buttons read and change through context.PresetTable.
    tPresetsP presets;
    // Current preset number the dialog writes through CurrentPreset; 0 stands for none, as after
    // clearing the current preset in clearAndClearAll.
    uint8_t current = 0;
    // Records each box the dialog asks for, with its kind and text, and answers with queued
    // replies.
    RecordingMessageBoxes boxes;
    // Holds the archive file; the folder and file go when the rig is destroyed.
    QTemporaryDir dir;
    // Counts calls to the beeper installed in the constructor.
    int beeps = 0;
    tOrganizerContext context;

    // By default an mRadioTrack card, with the two stations from stations() on the emulated air.
    explicit OrganizerRig(tModel model = mRadioTrack) : EmulatedCardRig(model, stations())
    {
        card->SetVolumeLine(-1);  // the card plays once unmuted
        card->SetVolume(128);
        // The lambda captures this, so the destructor's resetBeeper must run before the rig goes;
        // a later beep would otherwise reach a dead rig.
        setBeeper([this] { ++beeps; });
        context.Card = card.get();
        context.PresetTable = &presets;
        context.CurrentPreset = &current;
        context.ColorFavAssButtonFM = 1;   // LED colours: see ColorNames
        context.ColorFavAssButtonAM = 2;
        context.ColorFavNotAssButton = 0;
        context.FMStep = card->FMStep();
        context.AMStep = card->AMStep();
        // The step slider spans 1 up to the steps in one MHz: with a 0.025 MHz FM step,
        // RoundToInt(40.0) gives 40.
        context.StepSliderMinimum = 1;
        context.StepSliderMaximum = RoundToInt(1.0 / card->FMStep());
        // Each rig's archive lies in its own temporary folder, so tests never see one another's
        // files.
        context.ArchivePath = StationArchivePath(dir.path());
        context.Boxes = &boxes;
    }
    ~OrganizerRig() { resetBeeper(); }
    // Stations at 98.25 MHz and 100 MHz; the scan test starts at 99.000 and stops on the 100 MHz
    // one.
    static StationTable stations()
    {
        StationTable t;
        t.add(98250000, false);
        t.add(100000000, true);
        return t;
    }

    // Writes the archive as the dialog reads it: an [Archive] section, a Rows line, then Row1 to
    // RowN, each line ending in CRLF. count, when given, replaces the real row count in Rows. A
    // failed QVERIFY here leaves only this helper, though the test is still marked failed.
    void putArchive(const QStringList &rows, const QString &count = QString()) const
    {
        QByteArray text = "[Archive]\r\nRows=" +
                          (count.isEmpty() ? QByteArray::number(rows.size()) : count.toUtf8()) + "\r\n";
        for (int i = 0; i < rows.size(); ++i)
            text += "Row" + QByteArray::number(i + 1) + "=" + rows[i].toUtf8() + "\r\n";
        QVERIFY(WriteBytes(context.ArchivePath, text));
    }
    // Each call builds a new dialog from the context, which reads the archive afresh, so reopening
    // shows what the previous dialog wrote.
    std::unique_ptr<tdOrganizer> open() const { return std::make_unique<tdOrganizer>(context); }
};

// The tree below a node as "name(children)".
QString shape(const QTreeWidgetItem *node)
{
    QStringList parts;
    for (int i = 0; i < node->childCount(); ++i) {
        const QTreeWidgetItem *child = node->child(i);
        QString part = child->text(0);
        if (child->childCount() > 0)
            part += QLatin1Char('(') + shape(child) + QLatin1Char(')');
        parts << part;
    }
    return parts.join(QLatin1Char(' '));
}

// First item anywhere in the tree whose column-0 text matches name exactly, or nullptr when none
// does; with two equal names only the first found is returned.
QTreeWidgetItem *node(tdOrganizer &d, const QString &name)
{
    const auto found = d.RadioTree()->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// Selects a node as a click on it does.
void select(tdOrganizer &d, const QString &name)
{
    // Root is taken from RootNode rather than searched for, since labelEdits gives a folder the
    // same text.
    QTreeWidgetItem *n = name == QLatin1String("Root") ? d.RootNode() : node(d, name);
    QVERIFY2(n, qPrintable(name));
    d.RadioTree()->setCurrentItem(n);
    d.UpdateForSelection();
}

// Counts every item, collapsed branches included, by walking QTreeWidgetItemIterator with its
// default flags.
int itemCount(tdOrganizer &d)
{
    int n = 0;
    for (QTreeWidgetItemIterator it(d.RadioTree()); *it; ++it)
        ++n;
    return n;
}

// The six digit displays left to right, with a blank digit read as a space. 98.250 MHz gives "
// 98250", since the point is a separate widget, and 531 kHz gives "   531".
QString digits(tdOrganizer &d)
{
    QString s;
    for (int i = 1; i <= 6; ++i)
        s += QChar(d.Dig(i)->Digit());
    return s;
}

// Each row reads as kind (1 folder, 2 station), ID, parent ID (0 for the root), a letter, a
// frequency in MHz and a name. The tests treat M and N as FM with stereo on and off, K as AM and X
// as a folder. Rock(1) holds Zeta(2), alpha(3) and Classic(4); Classic holds Gold(5); Jazz(6)
// holds Cool(12); Loose(7) and empty(8) sit at the root.
const QStringList kCatalogue = {
    "1 1 0 X 000.000 Rock",   "2 2 1 M 098.250 Zeta",  "2 3 1 N 100.000 alpha", "1 4 1 X 000.000 Classic",
    "2 5 4 M 101.300 Gold",   "1 6 0 X 000.000 Jazz",  "2 7 0 M 099.000 Loose", "1 8 0 X 000.000 empty",
    "1 12 6 X 000.000 Cool",
};

}  // namespace

// Each slot builds its own OrganizerRig, so no archive, preset or beep count passes from one test
// to the next.
class TestOrganizer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { UseScreenFont(); }

    void opensSortedWithTheRootSelected();
    void treeRoundTripsThroughTheArchive();
    void hostileArchiveOpensInTime();
    void archiveNestedDeeperThanTheStackOpensDeletesAndCloses();
    void moveRules_data();
    void moveRules();
    void movedFolderKeepsItsIdsAfterReopening();
    void craftedDropEndsAsCopyNeverMove();
    void presetDrops();
    void clearAndClearAll();
    void addedNodesTakeNewIds();
    void labelEdits_data();
    void labelEdits();
    void labelEditThroughTheEditor();
    void selectionDrivesMuteAndTuning();
    void deleteThenTunerActionsWriteNothing();
    void outOfRangeStationKeepsItsFrequency();
    void stationAboveTheJapaneseBandKeepsItsFrequency();
    void amStationsSnapToTheCardsGrid();
    void scanFindsAStationAndOkStopsIt();
    void failedWriteKeepsTheOldFileAndTheDialogOpen();
    void archiveSizesScale();
};

void TestOrganizer::opensSortedWithTheRootSelected()
{
    OrganizerRig rig;
    rig.putArchive(kCatalogue);
    auto d = rig.open();
    QCOMPARE(d->windowTitle(), QStringLiteral("Kelvano channels organizer"));
    // Stations before folders, names in any case; the root stays closed.
    QCOMPARE(shape(d->RadioTree()->invisibleRootItem()),
             QStringLiteral("Root(Loose empty Jazz(Cool) Rock(alpha Zeta Classic(Gold)))"));
    QCOMPARE(d->RadioTree()->currentItem(), d->RootNode());
    QVERIFY(!d->RootNode()->isExpanded());
    // NodeCounter ends at the highest ID read, 12 from Cool, not at the row count of nine.
    QCOMPARE(d->NodeCounter, 12);
    QVERIFY(d->StationData()->isHidden());
    QVERIFY(!d->iDelete()->isEnabled());
    QVERIFY(!d->iRename()->isEnabled());
    QVERIFY(d->iAdd()->isEnabled());
    // The short form: the buttons sit right under the tree.
    QCOMPARE(d->btOk()->y(), 252);
    QCOMPARE(d->ClientHeight(), 303 - 25);
    // With the root selected no station is chosen, so the card stays muted.
    QVERIFY(rig.emulator->muted());

    // Equal names keep the archive's order.
    OrganizerRig ties;
    // IDs 1 to 4 named b, B, a, b: a sorts first, and the three names equal ignoring case keep
    // archive order, giving 3 1 2 4.
    ties.putArchive({"1 1 0 X 000.000 b", "1 2 0 X 000.000 B", "1 3 0 X 000.000 a", "1 4 0 X 000.000 b"});
    auto t = ties.open();
    QStringList ids;
    for (int i = 0; i < t->RootNode()->childCount(); ++i)
        ids << QString::number(OrganizerNodeData(t->RootNode()->child(i))->ID);
    QCOMPARE(ids.join(QLatin1Char(' ')), QStringLiteral("3 1 2 4"));
}

void TestOrganizer::treeRoundTripsThroughTheArchive()
{
    OrganizerRig rig;
    QStringList rows = kCatalogue;
    // Two extra rows: station 13 in empty with an empty name, and folder 14 whose name keeps a
    // leading blank and a doubled one.
    rows << "2 13 8 K 000.531 " << "1 14 8 X 000.000  lead and  inner";
    rig.putArchive(rows);
    std::vector<QString> first;
    {
        auto d = rig.open();
        d->btOk()->click();
        QCOMPARE(d->result(), int(QDialog::Accepted));
        // Taken while the dialog still lives; it is destroyed at the end of this block.
        first = d->ArchiveRows();
    }
    // Written in the sorted tree order, every node before its children.
    const QByteArray text = ReadBytes(rig.context.ArchivePath);
    // Rows=11 is the nine catalogue rows plus the two added; empty's unnamed station precedes its
    // folder since stations come first.
    QVERIFY(text.startsWith("[Archive]\r\nRows=11\r\nRow1=2 7 0 M 099.000 Loose\r\n"
                            "Row2=1 8 0 X 000.000 empty\r\nRow3=2 13 8 K 000.531 \r\n"
                            "Row4=1 14 8 X 000.000  lead and  inner\r\n"));
    auto again = rig.open();
    QCOMPARE(again->ArchiveRows(), first);
    // The unnamed station shows as an empty part, so the join puts one space before " lead and
    // inner", giving the two blanks in front.
    QCOMPARE(shape(again->RootNode()),
             QStringLiteral("Loose empty(  lead and  inner) Jazz(Cool) Rock(alpha Zeta Classic(Gold))"));

    // Cancel writes nothing.
    again->AddFolderClick();
    again->btCancel()->click();
    QCOMPARE(ReadBytes(rig.context.ArchivePath), text);
}

void TestOrganizer::hostileArchiveOpensInTime()
{
    OrganizerRig rig;
    // Rows claims two billion and Row2000000000 exists, so opening within five seconds and still
    // finding it rules out reading Row1 up to the claimed count. The other rows are a garbage row,
    // a row naming itself as parent, a reused ID 1, and a station whose frequency overflows.
    QByteArray text = "[Archive]\r\nRows=2000000000\r\nRow1=1 1 0 X 000.000 a\r\nRow2=1 2 1 X 000.000 b\r\n"
                      "Row2000000000=1 3 2 X 000.000 far\r\nRow7=garbage\r\nRow8=1 9 9 X 000.000 self\r\n"
                      "Row9=1 1 0 X 000.000 dup\r\nRow10=2 4 1 M 1e999 inf\r\n";
    QVERIFY(WriteBytes(rig.context.ArchivePath, text));
    QElapsedTimer t;
    t.start();
    auto d = rig.open();
    QVERIFY(t.elapsed() < 5000);
    // Only a, b, far and the row with the reused ID survive.
    QCOMPARE(shape(d->RootNode()), QStringLiteral("a(b(far)) dup"));
}

void TestOrganizer::archiveNestedDeeperThanTheStackOpensDeletesAndCloses()
{
    // A folder in a folder two hundred thousand deep: freeing such a tree
    // one call per level overflowed the stack.
    constexpr int kDepth = 200000;
    OrganizerRig rig;
    QStringList rows;
    for (int i = 1; i <= kDepth; ++i)
        rows << QStringLiteral("1 %1 %2 X 000.000 a").arg(i).arg(i - 1);
    // The station sorts before the folder chain at the root, so child(1) below is the chain's top
    // folder.
    rows << QStringLiteral("2 999999 0 M 098.500 keep");
    rig.putArchive(rows);
    {
        auto d = rig.open();
        // Writing the rows walks the whole chain as well: one row per folder plus the station.
        QCOMPARE(int(d->ArchiveRows().size()), kDepth + 1);
    }
    auto d = rig.open();
    QTreeWidgetItem *deep = d->RootNode()->child(1);
    QCOMPARE(deep->text(0), QStringLiteral("a"));
    d->RadioTree()->setCurrentItem(deep);
    d->iDeleteClick();
    QCOMPARE(shape(d->RootNode()), QStringLiteral("keep"));
    // Saves; the fresh dialog below confirms only the station was written back.
    d->btSaveExitClick();
    QCOMPARE(shape(rig.open()->RootNode()), QStringLiteral("keep"));
}

void TestOrganizer::moveRules_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::addColumn<tMoveRefusal>("refusal");
    QTest::addColumn<QString>("after");
    // The tree as opened from kCatalogue, seen from RootNode; every refused move must leave it so.
    const QString unchanged = QStringLiteral("Loose empty Jazz(Cool) Rock(alpha Zeta Classic(Gold))");
    QTest::newRow("onto itself") << "Rock" << "Rock" << tMoveRefusal::SameNode << unchanged;
    // Gold already lies in Classic, so the move is refused as one onto the same place.
    QTest::newRow("onto its parent") << "Gold" << "Classic" << tMoveRefusal::SameNode << unchanged;
    QTest::newRow("root onto itself") << "Root" << "Root" << tMoveRefusal::SameNode << unchanged;
    QTest::newRow("the root") << "Root" << "Jazz" << tMoveRefusal::DragRoot << unchanged;
    QTest::newRow("onto a child") << "Rock" << "Classic" << tMoveRefusal::ParentOntoChild << unchanged;
    QTest::newRow("onto a grandchild") << "Rock" << "Gold" << tMoveRefusal::ParentOntoChild << unchanged;
    // Moved nodes go last among the target's children, not into sorted place: Cool follows
    // Classic(Gold), and in the last row Gold lands after the folders at the root.
    QTest::newRow("folder to another folder") << "Cool" << "Rock" << tMoveRefusal::None
                                << "Loose empty Jazz Rock(alpha Zeta Classic(Gold) Cool)";
    QTest::newRow("onto a station") << "Jazz" << "Zeta" << tMoveRefusal::NotAFolder << unchanged;
    QTest::newRow("folder into folder") << "Jazz" << "empty" << tMoveRefusal::None
                                        << "Loose empty(Jazz(Cool)) Rock(alpha Zeta Classic(Gold))";
    QTest::newRow("station to the root") << "Gold" << "Root" << tMoveRefusal::None
                                         << "Loose empty Jazz(Cool) Rock(alpha Zeta Classic) Gold";
}

void TestOrganizer::moveRules()
{
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(tMoveRefusal, refusal);
    QFETCH(QString, after);
    OrganizerRig rig;
    rig.putArchive(kCatalogue);
    auto d = rig.open();
    auto find = [&](const QString &name) { return name == QLatin1String("Root") ? d->RootNode() : node(*d, name); };
    QCOMPARE(CheckMove(find(source), find(target)), refusal);

    // A sibling of the same name in any case is refused.
    QCOMPARE(CheckMove(node(*d, "Loose"), node(*d, "Rock")), tMoveRefusal::None);
    // Renaming alpha to LOOSE gives Rock a child whose name equals Loose ignoring case. It is
    // renamed back so the drop below starts from kCatalogue's tree.
    node(*d, "alpha")->setText(0, QStringLiteral("LOOSE"));
    QCOMPARE(CheckMove(node(*d, "Loose"), node(*d, "Rock")), tMoveRefusal::NameExists);
    node(*d, "LOOSE")->setText(0, QStringLiteral("alpha"));

    // The drop moves the current item, so the source is made current first.
    d->RadioTree()->setCurrentItem(find(source));
    d->RadioTreeDragDrop(find(target));
    QCOMPARE(shape(d->RootNode()), after);
    // The refusal shows once the drop has returned, after a beep.
    QVERIFY(rig.boxes.shown().isEmpty());
    QCoreApplication::processEvents();
    if (refusal == tMoveRefusal::None) {
        QVERIFY(rig.boxes.shown().isEmpty());
        QCOMPARE(rig.beeps, 0);
        // The source's stored parent follows the move, the source stays selected, and the target
        // opens to show it.
        QCOMPARE(OrganizerNodeData(find(source))->ParentID, OrganizerNodeData(find(target))->ID);
        QCOMPARE(d->RadioTree()->currentItem(), find(source));
        QVERIFY(find(target)->isExpanded());
    } else {
        QCOMPARE(rig.boxes.shown().size(), 1);
        QCOMPARE(rig.boxes.shown().first().text, MoveRefusalText(refusal));
        QCOMPARE(rig.boxes.shown().first().kind, RecordingMessageBoxes::Warning);
        QCOMPARE(rig.beeps, 1);
    }
}

void TestOrganizer::movedFolderKeepsItsIdsAfterReopening()
{
    OrganizerRig rig;
    rig.putArchive(kCatalogue);
    {
        auto d = rig.open();
        // Classic, holding Gold, goes into Jazz, and OK writes the archive.
        d->RadioTree()->setCurrentItem(node(*d, "Classic"));
        d->RadioTreeDragDrop(node(*d, "Jazz"));
        d->btOk()->click();
    }
    auto d = rig.open();
    // Read back, Jazz's children are sorted again, Classic before Cool. Classic keeps ID 4 with
    // Jazz's ID 6 as parent, and Gold still points at 4.
    QCOMPARE(shape(d->RootNode()), QStringLiteral("Loose empty Jazz(Classic(Gold) Cool) Rock(alpha Zeta)"));
    QCOMPARE(OrganizerNodeData(node(*d, "Classic"))->ID, 4);
    QCOMPARE(OrganizerNodeData(node(*d, "Classic"))->ParentID, 6);
    QCOMPARE(OrganizerNodeData(node(*d, "Gold"))->ParentID, 4);
}

void TestOrganizer::craftedDropEndsAsCopyNeverMove()
{
    OrganizerRig rig;
    rig.putArchive(kCatalogue);
    auto d = rig.open();
    // Shown and expanded so visualItemRect gives a real point on Jazz.
    d->show();
    d->RootNode()->setExpanded(true);
    QWidget *viewport = d->RadioTree()->viewport();
    const QPoint onJazz = d->RadioTree()->visualItemRect(node(*d, "Jazz")).center();
    QMimeData mime;
    // The item-model drag type with an empty payload; the result shows the current item, Loose, is
    // what moves.
    mime.setData(QStringLiteral("application/x-qabstractitemmodeldatalist"), QByteArray());

    // A drag from elsewhere (no source) is not taken.
    QDragEnterEvent foreign(onJazz, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &foreign);
    QVERIFY(!foreign.isAccepted());

    // The same events passed as the tree's own by the injected check.
    d->SetDragSourceCheck([](QObject *) { return true; });
    d->RadioTree()->setCurrentItem(node(*d, "Loose"));
    const int before = itemCount(*d);
    QDragEnterEvent enter(onJazz, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enter);
    QVERIFY(enter.isAccepted());
    QDragMoveEvent move(onJazz, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &move);
    QVERIFY(move.isAccepted());
    // The move is proposed as Copy even though both actions are offered.
    QCOMPARE(move.dropAction(), Qt::CopyAction);
    QDropEvent drop(onJazz, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &drop);
    QVERIFY(drop.isAccepted());
    // A non-Move result with an unchanged item count shows the dialog moved Loose once rather than
    // copying it; Loose now sits after Cool in Jazz.
    QVERIFY(drop.dropAction() != Qt::MoveAction);
    QCOMPARE(itemCount(*d), before);
    QCOMPARE(shape(d->RootNode()), QStringLiteral("empty Jazz(Cool Loose) Rock(alpha Zeta Classic(Gold))"));
}

void TestOrganizer::presetDrops()
{
    OrganizerRig rig;
    // Its fortieth character, once trimmed in front, is a blank.
    const QString longName = QStringLiteral("  ") + QString(39, QLatin1Char('x')) + QStringLiteral(" and more");
    // Zeta is FM stereo (M), the long name FM mono (N) at 100 MHz, and Talk AM at 531 kHz.
    rig.putArchive({"2 1 0 M 098.250 Zeta", "2 2 0 N 100.000 " + longName, "2 3 0 K 000.531 Talk"});
    StorePreset(rig.presets[5], "Stored", 100.0, bAM, false);  // same text, other band
    StorePreset(rig.presets[7], "Seven", 101.3, bFM, true);
    rig.presets[7].Current = true;
    rig.current = 7;
    auto d = rig.open();
    QObject *tree = d->RadioTree();
    // LED colour indexes as set in the rig: 1 for an FM preset, 2 for AM, 0 unassigned; the
    // current preset shows lit, the others dim.
    const QColor lit = ColorFromIndex(LedToColorIndex(1));
    const QColor dim = ColorFromIndex(DimColorIndex(LedToColorIndex(1)));
    const QColor empty = ColorFromIndex(LedToColorIndex(0));
    QCOMPARE(d->btRadio(7)->LedColor(), lit);
    QCOMPARE(d->btRadio(7)->toolTip(), QStringLiteral("Seven - 101.300"));
    QCOMPARE(d->btRadio(5)->LedColor(), ColorFromIndex(DimColorIndex(LedToColorIndex(2))));
    // Preset 100 is the button named btRadio00.
    QCOMPARE(d->btRadio(100)->objectName(), QStringLiteral("btRadio00"));
    QCOMPARE(d->btRadio(100)->LedColor(), empty);
    QVERIFY(d->btRadio(100)->toolTip().isEmpty());

    // Only a station, from the tree, and not one stored already.
    select(*d, "Root");
    // The root is no station, and a null source is refused too.
    QVERIFY(!d->btRadioDragOver(tree, 1));
    select(*d, "Zeta");
    QVERIFY(d->btRadioDragOver(tree, 1));
    QVERIFY(!d->btRadioDragOver(nullptr, 1));
    QVERIFY(CanDropOnPreset(d->RadioTree()->currentItem(), 100, rig.presets));
    QVERIFY(!CanDropOnPreset(d->RadioTree()->currentItem(), 0, rig.presets));

    // A drop onto an empty button makes the preset current.
    QVERIFY(node(*d, longName));
    select(*d, longName);
    d->btRadioDragDrop(tree, 100);
    QCOMPARE(rig.current, uint8_t(100));
    QCOMPARE(rig.presets[100].Name, QString(39, QLatin1Char('x')));  // cut to 40, then trimmed
    QCOMPARE(rig.presets[100].Frequency, 100.0);
    QVERIFY(rig.presets[100].Stored && rig.presets[100].Current && !rig.presets[100].Stereo);
    // Preset 7 gives up Current and its LED dims, while 100 lights in the FM colour; the tooltip
    // is the name, a dash, then the frequency with three decimals.
    QVERIFY(!rig.presets[7].Current);
    QCOMPARE(d->btRadio(7)->LedColor(), dim);
    QCOMPARE(d->btRadio(100)->LedColor(), lit);
    QCOMPARE(d->btRadio(100)->toolTip(), rig.presets[100].Name + QStringLiteral(" - 100.000"));
    // Now stored: it goes onto no button, empty ones included.
    QVERIFY(!d->btRadioDragOver(tree, 1));
    // The refused drop leaves preset 1 unstored.
    d->btRadioDragDrop(tree, 1);
    QVERIFY(!rig.presets[1].Stored);

    // A drop onto a stored preset replaces it; onto the current one keeps
    // it current.
    select(*d, "Talk");
    // Preset 100 is current, so Talk replaces it and it stays current, now lit in the AM colour 2.
    d->btRadioDragDrop(tree, 100);
    QCOMPARE(rig.current, uint8_t(100));
    QCOMPARE(rig.presets[100].Band, bAM);
    QCOMPARE(d->btRadio(100)->LedColor(), ColorFromIndex(LedToColorIndex(2)));
    select(*d, "Zeta");
    // Zeta onto stored preset 7 moves Current there, takes Zeta's name and stereo, and dims 100 in
    // the AM colour.
    d->btRadioDragDrop(tree, 7);
    QCOMPARE(rig.current, uint8_t(7));
    QCOMPARE(rig.presets[7].Name, QStringLiteral("Zeta"));
    QVERIFY(rig.presets[7].Stereo);
    QCOMPARE(d->btRadio(100)->LedColor(), ColorFromIndex(DimColorIndex(LedToColorIndex(2))));

    // Nothing drops while a scan runs.
    d->ScanRunning = true;
    QVERIFY(!d->btRadioDragOver(tree, 2));
}

void TestOrganizer::clearAndClearAll()
{
    OrganizerRig rig;
    StorePreset(rig.presets[3], "Three", 98.5, bFM, true);
    StorePreset(rig.presets[4], "Four", 99.5, bFM, false);
    rig.presets[3].Current = true;
    rig.current = 3;
    auto d = rig.open();
    // BtMenuPopup(n) readies the preset menu for button n: for the empty preset 9 only Clear all
    // is enabled.
    d->BtMenuPopup(9);
    QVERIFY(!d->iClear()->isEnabled());
    QVERIFY(d->iClearAll()->isEnabled());
    d->BtMenuPopup(3);
    QVERIFY(d->iClear()->isEnabled());
    // Clearing current preset 3 empties it and sets rig.current to 0.
    d->iClear()->trigger();
    QCOMPARE(rig.current, uint8_t(0));
    QVERIFY(!rig.presets[3].Stored);
    QVERIFY(rig.presets[3].Name.isEmpty());
    QCOMPARE(rig.presets[3].Frequency, 0.0);
    QVERIFY(rig.presets[3].Current);  // left for the main window to settle
    QCOMPARE(d->btRadio(3)->LedColor(), ColorFromIndex(LedToColorIndex(0)));
    QVERIFY(d->btRadio(3)->toolTip().isEmpty());

    // No keeps everything; Yes clears all onto the card's first band.
    rig.current = 4;
    // The first trigger is answered No; the second gets no queued answer, and the expected outcome
    // there is a full clear.
    rig.boxes.queueAnswer(QMessageBox::No);
    d->iClearAll()->trigger();
    QCOMPARE(rig.boxes.shown().last().text, QStringLiteral("Clear all presets\rAre you sure?"));
    QVERIFY(rig.presets[4].Stored);
    d->iClearAll()->trigger();
    // Every preset from 1 to kPresetCount is reset to FM at 87.0, the same FM lower edge the
    // out-of-range test tunes.
    for (int n = 1; n <= kPresetCount; ++n) {
        QVERIFY(!rig.presets[n].Stored);
        QCOMPARE(rig.presets[n].Band, bFM);
        QCOMPARE(rig.presets[n].Frequency, 87.0);
    }
    // rig.current stays 4 through the clear-all, and the two beeps are counted over the whole
    // test.
    QCOMPARE(rig.current, uint8_t(4));
    QCOMPARE(rig.beeps, 2);
}

void TestOrganizer::addedNodesTakeNewIds()
{
    OrganizerRig rig;
    rig.putArchive(kCatalogue);
    auto d = rig.open();
    select(*d, "Jazz");
    // With Jazz selected both new nodes go into Jazz, after Cool rather than in sorted place.
    d->AddFolderClick();
    d->AddStationClick();
    QTreeWidgetItem *jazz = node(*d, "Jazz");
    QCOMPARE(shape(jazz), QStringLiteral("Cool Folder Name Station Name"));
    // New IDs continue from NodeCounter 12: the folder gets 13, the station 14.
    QCOMPARE(OrganizerNodeData(node(*d, "Folder Name"))->ID, 13);
    const auto *station = static_cast<const tStation *>(OrganizerNodeData(node(*d, "Station Name")));
    QCOMPARE(station->ID, 14);
    QCOMPARE(station->ParentID, 6);
    // A new station defaults to FM at 87.0 MHz, stereo, parented to Jazz's ID 6.
    QCOMPARE(station->Frequency, 87.0);
    QCOMPARE(station->Band, bFM);
    QCOMPARE(station->Stereo, uint8_t(1));
    QVERIFY(jazz->isExpanded());
    QCOMPARE(d->RadioTree()->currentItem(), jazz);
    // Nothing is added under a station.
    select(*d, "Zeta");
    // Zeta is a station, so Add is disabled and a direct AddFolderClick adds nothing.
    QVERIFY(!d->iAdd()->isEnabled());
    d->AddFolderClick();
    QCOMPARE(node(*d, "Zeta")->childCount(), 0);
}

void TestOrganizer::labelEdits_data()
{
    // kept is the name RadioTreeEdited returns for the node; message is the warning expected,
    // empty for none.
    QTest::addColumn<QString>("node");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("message");
    QTest::newRow("new name") << "Zeta" << "Omega" << "Omega" << "";
    QTest::newRow("own name in capitals") << "Zeta" << "ZETA" << "ZETA" << "";
    // Sibling names clash ignoring case, whether the sibling is a station (alpha) or a folder
    // (Classic).
    QTest::newRow("sibling's name") << "Zeta" << "ALPHA" << "Zeta" << "A node with this name already exists";
    QTest::newRow("sibling folder's name") << "Zeta" << "classic" << "Zeta" << "A node with this name already exists";
    // Cool lives in Jazz, not beside Zeta, so its name is free here.
    QTest::newRow("name used elsewhere") << "Zeta" << "Cool" << "Cool" << "";
    QTest::newRow("empty name") << "Zeta" << "" << "" << "";
    QTest::newRow("the root") << "Root" << "Top" << "Root" << "This node can't be renamed";
    // RootLike stands for the empty folder renamed to Root: a node with the text Root is refused
    // as the real root is.
    QTest::newRow("a folder named Root") << "RootLike" << "Other" << "Root" << "This node can't be renamed";
}

void TestOrganizer::labelEdits()
{
    QFETCH(QString, node);
    QFETCH(QString, text);
    QFETCH(QString, kept);
    QFETCH(QString, message);
    OrganizerRig rig;
    rig.putArchive(kCatalogue);
    auto d = rig.open();
    // ::node names the helper, since the fetched QString node hides it in this scope.
    if (node == QLatin1String("RootLike")) {
        QTreeWidgetItem *renamed = ::node(*d, "empty");
        renamed->setText(0, QStringLiteral("Root"));
        d->RadioTree()->setCurrentItem(renamed);
    } else {
        d->RadioTree()->setCurrentItem(node == QLatin1String("Root") ? d->RootNode() : ::node(*d, node));
    }
    QTreeWidgetItem *edited = d->RadioTree()->currentItem();
    // RadioTreeEditing starts the edit and clears NotEditing; RadioTreeEdited ends it whatever the
    // outcome.
    d->RadioTreeEditing();
    QVERIFY(!d->NotEditing);
    QCOMPARE(d->RadioTreeEdited(edited, text), kept);
    QVERIFY(d->NotEditing);
    // Rename warnings are deferred like move refusals, so events run before the recorder is
    // checked.
    QCoreApplication::processEvents();
    if (message.isEmpty()) {
        QVERIFY(rig.boxes.shown().isEmpty());
    } else {
        QCOMPARE(rig.boxes.shown().size(), 1);
        QCOMPARE(rig.boxes.shown().first().text, message);
        QCOMPARE(rig.boxes.shown().first().kind, RecordingMessageBoxes::Warning);
        QCOMPARE(rig.beeps, 1);
    }
}

void TestOrganizer::labelEditThroughTheEditor()
{
    OrganizerRig rig;
    rig.putArchive(kCatalogue);
    auto d = rig.open();
    // Shown and expanded so the tree's editor can open on a visible item.
    d->show();
    d->RootNode()->setExpanded(true);
    node(*d, "Rock")->setExpanded(true);
    auto edit = [&](const QString &name, const QString &text) {
        select(*d, name);
        // iRename opens the view's line editor and records the old name in NameBeforeEdit.
        d->iRename()->trigger();
        QVERIFY(!d->NotEditing);
        QCOMPARE(d->NameBeforeEdit, name);
        auto *editor = d->RadioTree()->findChild<QLineEdit *>();
        QVERIFY(editor);
        editor->setText(text);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();  // the view commits after the key
        QVERIFY(d->NotEditing);
        // Deletes the closed editor now, so findChild in the next edit finds the new one rather
        // than the old.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    edit("Zeta", "Omega");
    QVERIFY(node(*d, "Omega"));
    // alpha is a sibling in Rock, so Omega is kept, NameBeforeEdit is cleared and one warning
    // shows.
    edit("Omega", "alpha");
    QVERIFY(node(*d, "Omega"));
    QVERIFY(d->NameBeforeEdit.isEmpty());
    QCoreApplication::processEvents();
    QCOMPARE(rig.boxes.shown().size(), 1);

    // An edit given up with Esc ends the edit all the same.
    select(*d, "Omega");
    d->iRename()->trigger();
    auto *editor = d->RadioTree()->findChild<QLineEdit *>();
    QVERIFY(editor);
    // Escape closes the editor without a commit, yet NotEditing must still come back true.
    QTest::keyClick(editor, Qt::Key_Escape);
    QCoreApplication::processEvents();
    QVERIFY(d->NotEditing);
}

void TestOrganizer::selectionDrivesMuteAndTuning()
{
    OrganizerRig rig;
    rig.putArchive(kCatalogue);
    auto d = rig.open();
    d->show();
    QVERIFY(rig.emulator->muted());
    // Selecting a station unmutes and tunes the card, opens the station panel, and lengthens the
    // form so OK moves from 252 to 330.
    select(*d, "Zeta");
    QVERIFY(!rig.emulator->muted());
    QCOMPARE(rig.emulator->frequencyHz(), int64_t(98250000));
    QVERIFY(d->StationData()->isVisible());
    QCOMPARE(d->btOk()->y(), 330);
    QCOMPARE(d->ClientHeight(), 381 - 25);
    QCOMPARE(digits(*d), QStringLiteral(" 98250"));
    QVERIFY(d->Point()->isVisible());
    // The slider counts kHz: 98.250 MHz is 98250.
    QCOMPARE(d->Frequency()->value(), 98250);
    QCOMPARE(d->Frequency()->toolTip(), QStringLiteral("98.250 MHz"));
    QCOMPARE(d->Tuned()->text(), QStringLiteral("M"));
    QVERIFY(d->IsStereo()->isChecked());
    QVERIFY(d->IsStereo()->isEnabled());

    // A folder mutes the card, hides the panel and restores the short form.
    select(*d, "Rock");
    QVERIFY(rig.emulator->muted());
    QVERIFY(d->StationData()->isHidden());
    QCOMPARE(d->btOk()->y(), 252);

    // Through a click and the arrow keys of the tree itself.
    d->RootNode()->setExpanded(true);
    node(*d, "Rock")->setExpanded(true);
    QTest::mouseClick(d->RadioTree()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      d->RadioTree()->visualItemRect(node(*d, "Loose")).center());
    QCOMPARE(d->RadioTree()->currentItem(), node(*d, "Loose"));
    QVERIFY(!rig.emulator->muted());
    QCOMPARE(rig.emulator->frequencyHz(), int64_t(99000000));
    // Down from Loose reaches the folder empty, which mutes again.
    QTest::keyClick(d->RadioTree(), Qt::Key_Down);
    QCOMPARE(d->RadioTree()->currentItem(), node(*d, "empty"));
    QVERIFY(rig.emulator->muted());

    // While a name is edited, selecting a station does not retune.
    const int frames = rig.emulator->frames();
    d->RadioTreeEditing();
    select(*d, "alpha");
    QCOMPARE(rig.emulator->frames(), frames);
    QVERIFY(rig.emulator->muted());
}

void TestOrganizer::deleteThenTunerActionsWriteNothing()
{
    OrganizerRig rig;
    rig.putArchive(kCatalogue);
    auto d = rig.open();
    // Gold is Classic's only child.
    select(*d, "Gold");
    d->iDeleteClick();
    QVERIFY(!node(*d, "Gold"));
    QVERIFY(d->StationData()->isHidden());
    QVERIFY(rig.emulator->muted());
    // The parent has no child left: it shows closed.
    QCOMPARE(d->RadioTree()->currentItem(), node(*d, "Classic"));
    QCOMPARE(d->RadioTree()->currentItem()->icon(0).cacheKey(), tdOrganizer::NodePicture(0).cacheKey());

    // With Classic selected, none of the tuner actions below may change a row or send the card
    // anything, and TuneStation reports 0.
    const std::vector<QString> rows = d->ArchiveRows();
    const int frames = rig.emulator->frames();
    d->btTuneNextClick();
    d->btTunePrevClick();
    d->btFMClick();
    d->btAMClick();
    d->Frequency()->setValue(104000);
    d->IsStereoClick(false);
    d->btScanNextClick();
    QCOMPARE(d->TuneStation(bFM, false, 99.0), 0);
    QCOMPARE(d->ArchiveRows(), rows);
    QCOMPARE(rig.emulator->frames(), frames);

    // The root cannot be deleted.
    select(*d, "Root");
    QVERIFY(!d->iDelete()->isEnabled());
    // A direct call is ignored, as the disabled menu item is.
    d->iDeleteClick();
    QVERIFY(d->RootNode());

    // The last station deleted: the root alone, ready for new nodes.
    OrganizerRig one;
    one.putArchive({"2 1 0 M 098.250 Only"});
    auto o = one.open();
    select(*o, "Only");
    QVERIFY(!o->iAdd()->isEnabled());
    // Deleting the only station leaves the root selected with just Add enabled.
    o->iDeleteClick();
    QCOMPARE(o->RadioTree()->currentItem(), o->RootNode());
    QVERIFY(o->iAdd()->isEnabled());
    QVERIFY(!o->iDelete()->isEnabled());
    QVERIFY(!o->iRename()->isEnabled());
    QVERIFY(o->StationData()->isHidden());
    QVERIFY(one.emulator->muted());
}

// Selecting the station Name, outside the card's band, shows its own
// frequency (Digits) in red with "OUT OF RANGE" and tunes the card to the
// band edge EdgeHz.
void expectOutOfRange(tdOrganizer &d, const OrganizerRig &rig, const char *Name, const QString &Digits,
                      int64_t EdgeHz)
{
    select(d, Name);
    QCOMPARE(digits(d), Digits);
    QVERIFY(d.LOut()->isVisible());
    QCOMPARE(d.Dig(1)->OnColor(), QColor(255, 0, 0));
    QCOMPARE(rig.emulator->frequencyHz(), EdgeHz);
}

void TestOrganizer::outOfRangeStationKeepsItsFrequency()
{
    OrganizerRig rig;
    rig.putArchive({"2 1 0 M 080.000 Low"});
    auto d = rig.open();
    d->show();
    // 80 MHz lies below the 87 MHz FM edge: the digits show the station's 80000 while the card
    // sits at 87 MHz, and the row is untouched.
    expectOutOfRange(*d, rig, "Low", QStringLiteral(" 80000"), 87000000);
    QCOMPARE(d->ArchiveRows().front(), QStringLiteral("2 1 0 M 080.000 Low"));

    // Fine tuning moves by the organizer's step and edits the station.
    d->btTuneNextClick();
    // 80.000 plus the 0.025 MHz step gives 080.025; stereo off then turns M into N.
    QCOMPARE(d->ArchiveRows().front(), QStringLiteral("2 1 0 M 080.025 Low"));
    d->IsStereoClick(false);
    QCOMPARE(d->ArchiveRows().front(), QStringLiteral("2 1 0 N 080.025 Low"));
}

// With the Japanese band (76..91) a station above 91 MHz is out of range
// too: selecting it shows its own frequency in red with "OUT OF RANGE",
// tunes the band edge and leaves the station as it was.
void TestOrganizer::stationAboveTheJapaneseBandKeepsItsFrequency()
{
    // An mGemtekRC card, which has the Japanese band; both card and context are switched, and the
    // frequency slider ends at 91 MHz.
    OrganizerRig rig(mGemtekRC);
    QVERIFY(rig.card->HasJapaneseFM());
    rig.card->SetJapaneseFM(true);
    rig.context.JapaneseFM = true;
    rig.context.FrequencySliderMaximum = 91000;
    rig.putArchive({"2 1 0 M 095.500 High", "2 2 0 N 089.000 Inside"});
    auto d = rig.open();
    d->show();
    // 95.5 MHz lies above the 91 MHz top, yet the card is tuned to the lower edge, 76 MHz.
    expectOutOfRange(*d, rig, "High", QStringLiteral(" 95500"), 76000000);
    select(*d, "Inside");
    QVERIFY(!d->LOut()->isVisible());
    QCOMPARE(rig.emulator->frequencyHz(), int64_t(89000000));
    select(*d, "High");
    // Both rows are as written: selecting never rewrote them.
    QCOMPARE(d->ArchiveRows(), (std::vector<QString>{"2 1 0 M 095.500 High", "2 2 0 N 089.000 Inside"}));
}

void TestOrganizer::amStationsSnapToTheCardsGrid()
{
    // The organizer's own AM step is 9 kHz: merely selecting a 531 kHz
    // station must not move it onto that step's grid (529 kHz).
    OrganizerRig rig;
    // 0.009 MHz is 9 kHz; the step widgets below show it in kHz.
    rig.context.AMStep = 0.009;
    rig.putArchive({"2 1 0 K 000.531 Talk", "2 2 0 K 001.602 News"});
    auto d = rig.open();
    d->show();
    select(*d, "Talk");
    QCOMPARE(d->TunerBand, bAM);
    QCOMPARE(digits(*d), QStringLiteral("   531"));
    QVERIFY(!d->Point()->isVisible());
    QCOMPARE(d->HZ()->text(), QStringLiteral("kHz"));
    QCOMPARE(d->Step()->text(), QStringLiteral("9"));
    QCOMPARE(d->Frequency()->singleStep(), 9);
    // The card has no AM band: out of range, nothing tuned.
    QVERIFY(d->LOut()->isVisible());
    select(*d, "News");
    QCOMPARE(digits(*d), QStringLiteral("  1602"));
    // The stations sort by name, News before Talk, and neither row changed by being selected.
    QCOMPARE(d->ArchiveRows(), (std::vector<QString>{"2 2 0 K 001.602 News", "2 1 0 K 000.531 Talk"}));
    // Fine tuning moves by the organizer's step.
    d->btTunePrevClick();
    // 1602 kHz minus the 9 kHz step gives 1593, written 001.593.
    QCOMPARE(d->ArchiveRows().front(), QStringLiteral("2 2 0 K 001.593 News"));
}

void TestOrganizer::scanFindsAStationAndOkStopsIt()
{
    OrganizerRig rig;
    rig.putArchive({"2 1 0 M 099.000 Seek"});
    auto d = rig.open();
    d->show();
    int pumps = 0;
    // The pump runs once per scan step, and each call checks the scan state holds: tree disabled,
    // Stop shown, Scan next hidden.
    d->SetScanPump([&] {
        ++pumps;
        QVERIFY(d->ScanRunning);
        QVERIFY(!d->RadioTree()->isEnabled());
        QVERIFY(d->btStopScan()->isVisible());
        QVERIFY(d->btScanNext()->isHidden());
    });
    select(*d, "Seek");
    d->btScanNext()->click();
    QVERIFY(!d->ScanRunning);
    // The scan stops on the emulated 100 MHz station and writes it into the selected station's
    // row.
    QCOMPARE(d->ArchiveRows().front(), QStringLiteral("2 1 0 M 100.000 Seek"));
    QCOMPARE(rig.emulator->frequencyHz(), int64_t(100000000));
    QCOMPARE(d->Tuned()->text(), QStringLiteral("S"));
    QCOMPARE(pumps, 40);  // 99.000 to 100.000 in the card's 25 kHz steps
    QVERIFY(d->btStopScan()->isHidden());
    QVERIFY(d->RadioTree()->isEnabled());

    // OK in the middle of a scan: the archive is written, the scan ends at
    // once, and nothing is tuned after the write.
    int framesAtWrite = -1;
    QByteArray written;
    pumps = 0;
    // At the third step OK is clicked from inside the scan; the frame count and file content at
    // that moment are kept to compare after the scan returns.
    d->SetScanPump([&] {
        if (++pumps == 3) {
            d->btOk()->click();
            framesAtWrite = rig.emulator->frames();
            written = ReadBytes(rig.context.ArchivePath);
        }
    });
    d->btScanNext()->click();
    QCOMPARE(pumps, 3);
    // Nothing reached the card after the write, and the file was not written again.
    QCOMPARE(rig.emulator->frames(), framesAtWrite);
    QCOMPARE(ReadBytes(rig.context.ArchivePath), written);
    // The row holds the frequency reached when OK was clicked, 100.050.
    QVERIFY(written.contains("Row1=2 1 0 M 100.050 Seek"));
    QCOMPARE(d->result(), int(QDialog::Accepted));
    QVERIFY(!d->ScanRunning);
}

void TestOrganizer::failedWriteKeepsTheOldFileAndTheDialogOpen()
{
    OrganizerRig rig;
    rig.putArchive({"1 1 0 X 000.000 old"});
    const QByteArray old = ReadBytes(rig.context.ArchivePath);
    auto d = rig.open();
    d->show();
    select(*d, "Root");
    // Sixty new folders at about 30 bytes a row push the archive well past the 1024-byte limit set
    // below.
    for (int i = 0; i < 60; ++i)
        d->AddFolderClick();
    {
        // The limit holds only inside this block, so the later OK can write.
        FileSizeLimit limit(1024);
        d->btOk()->click();
    }
    QVERIFY(d->isVisible());
    QCOMPARE(d->result(), int(QDialog::Rejected));
    // A failed write leaves the old file as it was and the dialog visible and unaccepted.
    QCOMPARE(ReadBytes(rig.context.ArchivePath), old);
    QCOMPARE(rig.boxes.shown().size(), 1);
    QCOMPARE(rig.boxes.shown().first().kind, RecordingMessageBoxes::Error);
    QVERIFY(rig.boxes.shown().first().text.startsWith(QStringLiteral("Can't write the station archive\r")));
    QCOMPARE(rig.beeps, 1);
    // Once it can be written, OK saves.
    d->btOk()->click();
    QCOMPARE(d->result(), int(QDialog::Accepted));
    // One old folder plus sixty added.
    QVERIFY(ReadBytes(rig.context.ArchivePath).contains("Rows=61"));
}

void TestOrganizer::archiveSizesScale()
{
    // Archives of 1,000 and 10,000 rows: folders of stations, two levels
    // deep, in no particular order. Opening (reading, building the tree,
    // sorting every level) and saving must grow about linearly.
    auto rowsOf = [](int count) {
        QStringList rows;
        int id = 0;
        uint32_t seed = 12345;
        auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
        while (rows.size() < count) {
            // A folder at the root followed by up to 49 stations in it; 1,000 rows make 20 folders
            // of 50 rows each.
            const int folder = ++id;
            rows << QStringLiteral("1 %1 0 X 000.000 Folder %2").arg(folder).arg(next() % 100000);
            for (int s = 0; s < 49 && rows.size() < count; ++s)
                rows << QStringLiteral("2 %1 %2 M %3 Station %4")
                            .arg(++id)
                            .arg(folder)
                            .arg(FrequencyKey(87.5 + (next() % 400) * 0.05))
                            .arg(next() % 100000);
        }
        return rows;
    };
    // Best of three rounds per size, to damp timing noise.
    double best[2] = {1e99, 1e99};
    const int sizes[2] = {1000, 10000};
    for (int k = 0; k < 2; ++k) {
        OrganizerRig rig;
        rig.putArchive(rowsOf(sizes[k]));
        for (int round = 0; round < 3; ++round) {
            QElapsedTimer t;
            t.start();
            auto d = rig.open();
            const qint64 opened = t.nsecsElapsed();
            // Saving is timed through WriteStationArchive with the rows the dialog produces.
            QVERIFY(WriteStationArchive(rig.context.ArchivePath, d->ArchiveRows()));
            const qint64 total = t.nsecsElapsed();
            QCOMPARE(int(d->ArchiveRows().size()), sizes[k]);
            qInfo("%d rows: open and sort %.1f ms, save %.1f ms", sizes[k], opened / 1e6, (total - opened) / 1e6);
            best[k] = std::min(best[k], total / 1e6);
        }
    }
    qInfo("best of three: %.1f ms for 1,000 rows, %.1f ms for 10,000 rows (ratio %.1f)", best[0], best[1],
          best[1] / best[0]);
    // Linear would be 10; a quadratic step would be near 100.
    QVERIFY2(best[1] / best[0] < 40, "opening and saving the archive grows faster than n log n");
}

QTEST_MAIN(TestOrganizer)
#include "tst_Organizer.moc"
