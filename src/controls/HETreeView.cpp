/*
 * Sorts every level of a tree widget with a node comparison, keeping equal nodes in order.
 * SetSortType decides whether a type change sorts at once; it goes through AlphaSortAllLevels to
 * SortAllLevels. SortAllLevels walks the tree and has sortChildren reorder each node's children
 * with mergeSort. Nothing is sorted until the widget's window has been created.
 */
#include "controls/HETreeView.h"

#include <QItemSelectionModel>
#include <QList>
#include <QSet>
#include <QSignalBlocker>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// A stable merge sort that stays within its range whatever the comparison
// answers, so an inconsistent comparison gives some order but never harm.
void mergeSort(QList<QTreeWidgetItem *> &items, const TTVCompare &compare, qint32 data)
{
    const qsizetype n = items.size();
    QList<QTreeWidgetItem *> buffer(n);
    // Bottom-up: each pass merges neighbouring runs of `width` items into buffer. With n = 5 the
    // passes use widths 1, 2 and 4; in the last pass lo = 0 gives mid = 4 and hi = 5.
    for (qsizetype width = 1; width < n; width *= 2) {
        for (qsizetype lo = 0; lo < n; lo += 2 * width) {
            const qsizetype mid = std::min(lo + width, n);
            const qsizetype hi = std::min(lo + 2 * width, n);
            qsizetype i = lo, j = mid, k = lo;
            while (i < mid && j < hi) {
                // Take from the right only when it goes strictly first.
                if (compare(items[j], items[i], data) < 0)
                    buffer[k++] = items[j++];
                else
                    buffer[k++] = items[i++];
            }
            while (i < mid)
                buffer[k++] = items[i++];
            while (j < hi)
                buffer[k++] = items[j++];
        }
        // Every slot of buffer was written in this pass, so after the swap items holds the merged
        // runs and buffer holds stale pointers for the next pass to overwrite.
        items.swap(buffer);
    }
}

}  // namespace

THETreeView::THETreeView(QWidget *parent) : QTreeWidget(parent)
{
}

void THETreeView::SetSortType(TSortType value)
{
    if (value == sortType_)
        return;
    sortType_ = value;
    // With stData and no OnCompare set, nothing is sorted. Otherwise AlphaSortAllLevels passes an
    // empty comparison, which sorts by text.
    if (value == stText || value == stBoth || (value == stData && onCompare_))
        AlphaSortAllLevels();
}

void THETreeView::setSortTypeCode(int value)
{
    // Codes outside stNone..stBoth are ignored.
    if (value >= stNone && value <= stBoth)
        SetSortType(static_cast<TSortType>(value));
}

bool THETreeView::HandleAllocated() const
{
    return testAttribute(Qt::WA_WState_Created);
}

void THETreeView::AlphaSortAllLevels()
{
    if (HandleAllocated())
        SortAllLevels(TTVCompare(), 0);
}

int THETreeView::CompareNodeTexts(QTreeWidgetItem *node1, QTreeWidgetItem *node2, qint32)
{
    const QString a = node1 ? node1->text(0) : QString();
    const QString b = node2 ? node2->text(0) : QString();
    // A null node counts as an empty text.
    return QString::localeAwareCompare(a, b);
}

void THETreeView::sortChildren(QTreeWidgetItem *parent, const TTVCompare &compare, qint32 data)
{
    const int count = parent->childCount();
    if (count < 2)
        return;
    QList<QTreeWidgetItem *> items;
    items.reserve(count);
    for (int i = 0; i < count; ++i)
        items.append(parent->child(i));
    QList<QTreeWidgetItem *> sorted = items;
    mergeSort(sorted, compare, data);
    // An order that is already right leaves the children in place, so nothing is taken out or put
    // back.
    if (sorted == items)
        return;
    parent->takeChildren();
    parent->insertChildren(0, sorted);
}

bool THETreeView::SortAllLevels(const TTVCompare &compare, qint32 data)
{
    if (!HandleAllocated())
        return false;
    const TTVCompare textCompare(&THETreeView::CompareNodeTexts);
    // An empty std::function tests false, so the text comparison takes its place.
    const TTVCompare &use = compare ? compare : textCompare;

    // Moving nodes takes them out of the view for a moment; the view's
    // expansion, selection and current node are put back afterwards and the
    // tree's own signals stay quiet meanwhile.
    QSet<QTreeWidgetItem *> expanded;
    QList<QTreeWidgetItem *> selected = selectedItems();
    QTreeWidgetItem *current = currentItem();
    // The iterator visits every node, collapsed or not, so expansion deep in the tree is recorded
    // too.
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        if ((*it)->isExpanded())
            expanded.insert(*it);

    {
        const QSignalBlocker blocker(this);
        // An explicit stack takes the place of recursion. Only nodes with children are pushed, in
        // reverse, so the first child is handled first.
        std::vector<QTreeWidgetItem *> pending{invisibleRootItem()};
        while (!pending.empty()) {
            QTreeWidgetItem *node = pending.back();
            pending.pop_back();
            sortChildren(node, use, data);
            for (int i = node->childCount() - 1; i >= 0; --i)
                if (node->child(i)->childCount() > 0)
                    pending.push_back(node->child(i));
        }

        for (QTreeWidgetItem *item : std::as_const(expanded))
            item->setExpanded(true);
        // NoUpdate makes the current node the same again without touching the selection, which is
        // rebuilt next.
        if (current)
            setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
        clearSelection();
        for (QTreeWidgetItem *item : std::as_const(selected))
            item->setSelected(true);
    }
    // The view's signals were blocked, so the repaint is asked for here.
    viewport()->update();
    return true;
}
