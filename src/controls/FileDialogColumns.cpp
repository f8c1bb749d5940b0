#include "controls/FileDialogColumns.h"

#include <QAbstractItemDelegate>
#include <QEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QStyleOptionViewItem>
#include <QTreeView>

#include <algorithm>

namespace {

// The columns of QFileSystemModel after the name.
constexpr int kNameColumn = 0;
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

// The name column takes the width the view has left beside the other
// columns, and never less than it had when the dialog was built: as the
// view is resized and as the other columns change. Long names then show
// whole wherever there is room, rather than the last column standing wide
// and empty.
//
// Qt keeps the dialog's columns for its next showing, in a file that every
// Qt program of the user reads. So once the dialog is closed the name column
// gets the width it had back (unless the user has dragged it since), and
// the last column stretches again as before.
class tNameColumn : public QObject {
public:
    tNameColumn(QFileDialog &Dialog, QTreeView *View)
        : QObject(View), view_(View), built_(View->header()->sectionSize(kNameColumn)),
          stretchedLast_(View->header()->stretchLastSection())
    {
        view_->viewport()->installEventFilter(this);
        connect(view_->header(), &QHeaderView::sectionResized, this, [this](int Column) {
            if (Column != kNameColumn)
                fit();
        });
        connect(&Dialog, &QDialog::finished, this, &tNameColumn::giveBack);
    }

    void fit()
    {
        QHeaderView *header = view_->header();
        int others = 0;
        for (int column = 0; column < header->count(); ++column)
            if (column != kNameColumn && !header->isSectionHidden(column))
                others += header->sectionSize(column);
        given_ = std::max(built_, view_->viewport()->width() - others);
        if (header->sectionSize(kNameColumn) != given_)
            header->resizeSection(kNameColumn, given_);
    }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() == QEvent::Resize)
            fit();
        return QObject::eventFilter(Watched, Event);
    }

private:
    void giveBack()
    {
        QHeaderView *header = view_->header();
        if (header->sectionSize(kNameColumn) == given_)
            header->resizeSection(kNameColumn, built_);
        header->setStretchLastSection(stretchedLast_);
    }

    QTreeView *view_;
    int built_;           // the name column's width when the dialog was built
    bool stretchedLast_;  // whether the last column stretched then
    int given_ = -1;      // the width fit() gave the name column last
};

}  // namespace

void FitFileDialogColumns(QFileDialog &Dialog)
{
    // The detail view of the widget dialog; a desktop's own dialog has none.
    auto *view = Dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    if (!view || !view->model() || view->header()->count() <= kDateColumn)
        return;
    QHeaderView *header = view->header();
    auto *name = new tNameColumn(Dialog, view);
    // The last column keeps the width of its texts: the room left goes to
    // the name.
    header->setStretchLastSection(false);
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
    name->fit();
}
