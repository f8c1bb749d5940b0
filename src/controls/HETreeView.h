#pragma once
#include <QTreeWidget>
#include <QtGlobal>

#include <functional>

// How a tree keeps its levels in order when its sort type is set.
enum TSortType : int {
    stNone = 0,
    stData = 1,
    stText = 2,
    stBoth = 3,
};

// A node comparison: negative when node1 goes first, positive when node2
// does, 0 when they are equal; data is the value given to the sort.
using TTVCompare = std::function<int(QTreeWidgetItem *node1, QTreeWidgetItem *node2, qint32 data)>;

// A tree view that can sort every level of its tree. A node's text is the
// text of its first column.
//
// Sorting keeps equal nodes in their order and keeps each node's expansion,
// selection and the current node.
class THETreeView : public QTreeWidget {
    Q_OBJECT
    Q_PROPERTY(int SortType READ SortTypeCode WRITE setSortTypeCode)

public:
    explicit THETreeView(QWidget *parent = nullptr);

    TSortType SortType() const { return sortType_; }
    // When the value differs from the current one: store it, then sort all
    // levels by text (AlphaSortAllLevels) when it is stText or stBoth, or
    // stData while an OnCompare comparison is set. Setting the current value
    // again does nothing.
    void SetSortType(TSortType value);

    // The tree's own comparison; only its presence matters to SetSortType.
    const TTVCompare &OnCompare() const { return onCompare_; }
    void setOnCompare(TTVCompare compare) { onCompare_ = std::move(compare); }

    // SortAllLevels with the text comparison, when the window exists.
    void AlphaSortAllLevels();

    // When the window exists (the widget has been created on screen): sorts
    // the top-level nodes, then the children of every node, each level with
    // `compare` (CompareNodeTexts when empty) and `data`. Returns whether the
    // top level was sorted: false without a window, and then nothing is
    // sorted.
    bool SortAllLevels(const TTVCompare &compare = TTVCompare(), qint32 data = 0);

    // The locale-aware, case-sensitive comparison of the two nodes' texts.
    static int CompareNodeTexts(QTreeWidgetItem *node1, QTreeWidgetItem *node2, qint32 data = 0);

    // Whether the window exists.
    bool HandleAllocated() const;

private:
    int SortTypeCode() const { return sortType_; }
    void setSortTypeCode(int value);
    void sortChildren(QTreeWidgetItem *parent, const TTVCompare &compare, qint32 data);

    TSortType sortType_ = stNone;
    TTVCompare onCompare_;
};
