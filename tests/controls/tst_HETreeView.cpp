/*
 * Tests THETreeView, a tree widget that sorts the items on every level of its tree. Helpers build
 * one fixed, unsorted tree and turn a tree into a single string, so a whole sort result is checked
 * with one comparison against kUnsorted or kSorted. The tests cover several rules: sorting happens
 * only once the widget has a native window; SortAllLevels takes a comparison callback and an
 * integer it passes through; equal items keep their order; expansion, selection and the current
 * item survive a sort without signals. They also check that SortType sorts only when its value
 * changes.
 */
#include "controls/HETreeView.h"

#include <QSignalSpy>
#include <QtTest>

#include <random>

namespace {

// Texts of a node's children, each followed by its own children in brackets.
QString shape(QTreeWidgetItem *node)
{
    // Recursion nests each level in brackets: Bravo's children Zulu, Mike(Two One), Kilo give
    // "Bravo(Zulu Mike(Two One) Kilo)", and the siblings are joined with single spaces.
    QStringList parts;
    for (int i = 0; i < node->childCount(); ++i) {
        QTreeWidgetItem *child = node->child(i);
        QString part = child->text(0);
        if (child->childCount() > 0)
            part += QLatin1Char('(') + shape(child) + QLatin1Char(')');
        parts << part;
    }
    return parts.join(QLatin1Char(' '));
}

QString shape(THETreeView &tree)
{
    // Starting at the invisible root makes the top-level items the first level of the string, with
    // no text for the root itself.
    return shape(tree.invisibleRootItem());
}

QTreeWidgetItem *add(QTreeWidgetItem *parent, const QString &text)
{
    // Each new item is appended after its parent's existing children, so the order of the add
    // calls is the unsorted order the tests start from.
    auto *item = new QTreeWidgetItem(parent);
    item->setText(0, text);
    return item;
}

// Delta, Bravo (Zulu, Mike (Two, One), Kilo), Echo, Alpha: unsorted on
// every level. All names begin upper case, so any collation orders them
// alike.
void fill(THETreeView &tree)
{
    QTreeWidgetItem *root = tree.invisibleRootItem();
    add(root, "Delta");
    QTreeWidgetItem *bravo = add(root, "Bravo");
    add(bravo, "Zulu");
    QTreeWidgetItem *mike = add(bravo, "Mike");
    add(mike, "Two");
    add(mike, "One");
    add(bravo, "Kilo");
    add(root, "Echo");
    add(root, "Alpha");
}

const QString kUnsorted = "Delta Bravo(Zulu Mike(Two One) Kilo) Echo Alpha";
// Same tree with every level ascending: top level, Bravo's children and Mike's children are each
// sorted on their own.
const QString kSorted = "Alpha Bravo(Kilo Mike(One Two) Zulu) Delta Echo";

QTreeWidgetItem *find(THETreeView &tree, const QString &text)
{
    // MatchRecursive also searches nested levels; the names used are unique in each tree, so the
    // first match is the only one.
    const auto found = tree.findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

}  // namespace

class TestHETreeView : public QObject {
    Q_OBJECT

private slots:
    void newTreeDoesNotSort();
    void withoutWindowNothingIsSorted();
    void sortsEveryLevelByText();
    void givenComparisonAndData_data();
    void givenComparisonAndData();
    void equalNodesKeepTheirOrder();
    void keepsExpansionSelectionAndCurrent();
    void inconsistentComparisonLosesNothing();
    void setSortType_data();
    void setSortType();
    void setSortTypeSortsOnlyOnChange();
    void setSortTypeWithoutWindowOnlyStores();
    void compareNodeTextsIsCaseSensitive();
};

void TestHETreeView::newTreeDoesNotSort()
{
    THETreeView tree;
    QCOMPARE(tree.SortType(), stNone);
    // SortType is also readable as a property, holding the enum value as an int.
    QCOMPARE(tree.property("SortType").toInt(), int(stNone));
    QVERIFY(!tree.isSortingEnabled());
}

void TestHETreeView::withoutWindowNothingIsSorted()
{
    THETreeView tree;
    fill(tree);
    // No winId or show has been called, so no native window exists; in that state SortAllLevels
    // reports false and neither sort changes the order.
    QVERIFY(!tree.HandleAllocated());
    QCOMPARE(tree.SortAllLevels(), false);
    tree.AlphaSortAllLevels();
    QCOMPARE(shape(tree), kUnsorted);
}

void TestHETreeView::sortsEveryLevelByText()
{
    THETreeView tree;
    fill(tree);
    // winId forces the native window to be created, which HandleAllocated then reports.
    tree.winId();
    QVERIFY(tree.HandleAllocated());
    QCOMPARE(tree.SortAllLevels(), true);
    QCOMPARE(shape(tree), kSorted);

    THETreeView other;
    fill(other);
    // Showing the widget creates its window too, so AlphaSortAllLevels sorts here.
    other.show();
    other.AlphaSortAllLevels();
    QCOMPARE(shape(other), kSorted);

    // An empty tree sorts fine.
    THETreeView empty;
    empty.winId();
    QCOMPARE(empty.SortAllLevels(), true);
}

void TestHETreeView::givenComparisonAndData_data()
{
    QTest::addColumn<int>("data");
    QTest::addColumn<QString>("expected");
    // Numeric order puts 2 before 10 before 40; text order would give "10 2 40", so this row tells
    // the two apart.
    QTest::newRow("ascending") << 0 << "2 10(1 5 30) 40";
    QTest::newRow("descending") << 1 << "40 10(30 5 1) 2";
}

void TestHETreeView::givenComparisonAndData()
{
    QFETCH(int, data);
    QFETCH(QString, expected);
    THETreeView tree;
    QTreeWidgetItem *root = tree.invisibleRootItem();
    add(root, "40");
    QTreeWidgetItem *ten = add(root, "10");
    add(ten, "30");
    add(ten, "1");
    add(ten, "5");
    add(root, "2");
    tree.winId();
    // By number, reversed when data is 1 (text order would put "10" first).
    auto byNumber = [](QTreeWidgetItem *a, QTreeWidgetItem *b, qint32 d) {
        // Only the sign matters: for "1" against "5" the difference is -4, so 1 goes first, and
        // when d is 1 the result becomes 4, reversing the order.
        const int diff = a->text(0).toInt() - b->text(0).toInt();
        return d == 1 ? -diff : diff;
    };
    // The second argument reaches the callback as its third parameter d.
    QVERIFY(tree.SortAllLevels(byNumber, data));
    QCOMPARE(shape(tree), expected);
}

void TestHETreeView::equalNodesKeepTheirOrder()
{
    THETreeView tree;
    QTreeWidgetItem *root = tree.invisibleRootItem();
    for (const char *name : {"b1", "a1", "b2", "c1", "a2", "b3", "a3"})
        add(root, name);
    tree.winId();
    auto byLetter = [](QTreeWidgetItem *a, QTreeWidgetItem *b, qint32) {
        return int(a->text(0).at(0).unicode()) - int(b->text(0).at(0).unicode());
    };
    QVERIFY(tree.SortAllLevels(byLetter));
    // Equal first letters compare as 0, and a1 a2 a3 keep their insertion order, which shows the
    // sort is stable.
    QCOMPARE(shape(tree), QStringLiteral("a1 a2 a3 b1 b2 b3 c1"));
}

void TestHETreeView::keepsExpansionSelectionAndCurrent()
{
    THETreeView tree;
    tree.setSelectionMode(QAbstractItemView::ExtendedSelection);
    fill(tree);
    tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tree));
    find(tree, "Bravo")->setExpanded(true);
    find(tree, "Mike")->setExpanded(true);
    tree.setCurrentItem(find(tree, "Two"));
    find(tree, "Echo")->setSelected(true);
    // The spies are created after the state is set, so they count only signals emitted during the
    // sort.
    QSignalSpy selection(&tree, &QTreeWidget::itemSelectionChanged);
    QSignalSpy current(&tree, &QTreeWidget::currentItemChanged);

    QVERIFY(tree.SortAllLevels());
    QCOMPARE(shape(tree), kSorted);
    QVERIFY(find(tree, "Bravo")->isExpanded());
    QVERIFY(find(tree, "Mike")->isExpanded());
    QVERIFY(!find(tree, "Delta")->isExpanded());
    QCOMPARE(tree.currentItem(), find(tree, "Two"));
    QCOMPARE(tree.selectedItems().size(), 2);
    QVERIFY(find(tree, "Two")->isSelected());
    QVERIFY(find(tree, "Echo")->isSelected());
    // Zero counts mean the sort restores selection and the current item without emitting selection
    // or current-item signals.
    QCOMPARE(selection.count(), 0);
    QCOMPARE(current.count(), 0);
}

void TestHETreeView::inconsistentComparisonLosesNothing()
{
    THETreeView tree;
    QTreeWidgetItem *root = tree.invisibleRootItem();
    // 200 top-level items, and every tenth one has 20 children, so the test can check that
    // children stay with their parents.
    for (int i = 0; i < 200; ++i) {
        QTreeWidgetItem *item = add(root, QString::number(i));
        if (i % 10 == 0)
            for (int k = 0; k < 20; ++k)
                add(item, QString::number(k));
    }
    tree.winId();
    // A fixed seed makes the run repeatable; the callback returns -1, 0 or 1 at random, so its
    // answers contradict each other.
    std::mt19937 random(7);
    auto coinFlip = [&](QTreeWidgetItem *, QTreeWidgetItem *, qint32) {
        return int(random() % 3) - 1;
    };
    QVERIFY(tree.SortAllLevels(coinFlip));
    QCOMPARE(root->childCount(), 200);
    QSet<QString> seen;
    for (int i = 0; i < 200; ++i) {
        seen.insert(root->child(i)->text(0));
        const int n = root->child(i)->text(0).toInt();
        // Each item still has exactly the children it was given: 20 for multiples of ten, none
        // otherwise.
        QCOMPARE(root->child(i)->childCount(), n % 10 == 0 ? 20 : 0);
    }
    // 200 distinct texts mean no item was lost or duplicated.
    QCOMPARE(seen.size(), 200);
}

void TestHETreeView::setSortType_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("withOnCompare");
    QTest::addColumn<bool>("sorted");
    QTest::newRow("stNone") << int(stNone) << false << false;
    QTest::newRow("stText") << int(stText) << false << true;
    QTest::newRow("stBoth") << int(stBoth) << false << true;
    QTest::newRow("stData without OnCompare") << int(stData) << false << false;
    QTest::newRow("stData with OnCompare") << int(stData) << true << true;
}

void TestHETreeView::setSortType()
{
    QFETCH(int, value);
    QFETCH(bool, withOnCompare);
    QFETCH(bool, sorted);

    THETreeView tree;
    fill(tree);
    tree.winId();
    // stNone is the start value: come from one that does not sort here.
    if (value == stNone)
        tree.SetSortType(stData);
    if (withOnCompare) {
        // A reversing comparison: the sort type still sorts by text.
        tree.setOnCompare([](QTreeWidgetItem *a, QTreeWidgetItem *b, qint32) {
            // The row using this comparison still expects the ascending kSorted shape, not a
            // reversed one.
            return -THETreeView::CompareNodeTexts(a, b);
        });
    }
    tree.SetSortType(static_cast<TSortType>(value));
    QCOMPARE(tree.SortType(), static_cast<TSortType>(value));
    QCOMPARE(shape(tree), sorted ? kSorted : kUnsorted);
}

void TestHETreeView::setSortTypeSortsOnlyOnChange()
{
    THETreeView tree;
    tree.winId();
    add(tree.invisibleRootItem(), "Bravo");
    add(tree.invisibleRootItem(), "Alpha");
    // Writing the property as an int changes the sort type and sorts right away.
    tree.setProperty("SortType", int(stText));
    QCOMPARE(shape(tree), QStringLiteral("Alpha Bravo"));
    add(tree.invisibleRootItem(), "Able");
    // Writing the same sort type again does not sort, so "Able", added after the first sort, stays
    // last.
    tree.SetSortType(stText);
    QCOMPARE(shape(tree), QStringLiteral("Alpha Bravo Able"));
    // An unknown number is not a sort type.
    tree.setProperty("SortType", 9);
    // An out-of-range value leaves the stored sort type as it was.
    QCOMPARE(tree.SortType(), stText);
}

void TestHETreeView::setSortTypeWithoutWindowOnlyStores()
{
    THETreeView tree;
    fill(tree);
    tree.SetSortType(stBoth);
    QCOMPARE(tree.SortType(), stBoth);
    // Without a native window the sort type is stored, but the items stay unsorted.
    QCOMPARE(shape(tree), kUnsorted);
}

void TestHETreeView::compareNodeTextsIsCaseSensitive()
{
    QTreeWidgetItem lower({"radio"}), upper({"RADIO"}), same({"radio"}), other({"tuner"});
    QVERIFY(THETreeView::CompareNodeTexts(&lower, &upper) != 0);
    QCOMPARE(THETreeView::CompareNodeTexts(&lower, &same), 0);
    QVERIFY(THETreeView::CompareNodeTexts(&lower, &other) < 0);
    QVERIFY(THETreeView::CompareNodeTexts(&other, &lower) > 0);
    const int ab = THETreeView::CompareNodeTexts(&lower, &upper);
    const int ba = THETreeView::CompareNodeTexts(&upper, &lower);
    // Swapping the arguments flips the sign, so the comparison gives a consistent order for texts
    // that differ only in case.
    QVERIFY((ab < 0) != (ba < 0));
}

QTEST_MAIN(TestHETreeView)
#include "tst_HETreeView.moc"
