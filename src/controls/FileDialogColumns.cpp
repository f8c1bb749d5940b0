#include "controls/FileDialogColumns.h"

#include <QAbstractItemDelegate>
#include <QFileDialog>
#include <QHeaderView>
#include <QStyleOptionViewItem>
#include <QTreeView>

#include <algorithm>

namespace {

// The columns of QFileSystemModel after the name.
constexpr int kSizeColumn = 1;
constexpr int kDateColumn = 3;

// Widens the columns to the texts of Parent's rows First to Last.
void widenToRows(QTreeView *View, const QModelIndex &Parent, int First, int Last)
{
    const QAbstractItemModel *model = View->model();
    QHeaderView *header = View->header();
    QStyleOptionViewItem option;
    option.initFrom(View);
    option.widget = View;
    for (int column = kSizeColumn; column <= kDateColumn; ++column) {
        int need = header->sectionSize(column);
        for (int row = First; row <= Last; ++row) {
            const QModelIndex index = model->index(row, column, Parent);
            if (index.isValid())
                need = std::max(need, View->itemDelegateForIndex(index)->sizeHint(option, index).width());
        }
        if (need > header->sectionSize(column))
            header->resizeSection(column, need);
    }
}

}  // namespace

void FitFileDialogColumns(QFileDialog &Dialog)
{
    // The detail view of the widget dialog; a desktop's own dialog has none.
    auto *view = Dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    if (!view || !view->model() || view->header()->count() <= kDateColumn)
        return;
    QHeaderView *header = view->header();
    for (int column = kSizeColumn; column <= kDateColumn; ++column)
        header->resizeSection(column, std::max(header->sectionSize(column), header->sectionSizeHint(column)));
    const QAbstractItemModel *model = view->model();
    // The model lists a folder's entries first and fills in their details
    // (size, type, date) as it learns them.
    QObject::connect(model, &QAbstractItemModel::rowsInserted, view,
                     [view](const QModelIndex &Parent, int First, int Last) { widenToRows(view, Parent, First, Last); });
    QObject::connect(model, &QAbstractItemModel::dataChanged, view,
                     [view](const QModelIndex &TopLeft, const QModelIndex &BottomRight) {
                         if (TopLeft.isValid() && TopLeft.parent() == BottomRight.parent())
                             widenToRows(view, TopLeft.parent(), TopLeft.row(), BottomRight.row());
                     });
    const QModelIndex root = view->rootIndex();
    if (model->rowCount(root) > 0)
        widenToRows(view, root, 0, model->rowCount(root) - 1);
}
