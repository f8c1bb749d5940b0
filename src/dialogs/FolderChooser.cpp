/*
 * Shows a folder tree over the file system, a volume list and a free-space line, and returns the
 * folder the user took. SetFolder trims the start folder, moves the tree to it or its nearest
 * existing parent and takes that as Folder; after that only clicks in the tree (GetPath) change
 * Folder, while the volume list only moves the tree. Because the model reads folders in the
 * background, keepInView_ makes the tree re-centre its current row as rows arrive, until the user
 * presses a mouse button or key, turns the wheel or uses the scroll bar. ChooseFolder runs the
 * whole exchange modally.
 */
#include "dialogs/FolderChooser.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStorageInfo>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QScrollBar>
#include <QEvent>
#include <QTreeView>
#include <QVBoxLayout>

#include "platform/FreeSpace.h"
#include "platform/RegionalSettings.h"

namespace {

// Hidden folders are drawn in grey.
class DimHiddenDelegate : public QStyledItemDelegate {
public:
    DimHiddenDelegate(QFileSystemModel *model, QObject *parent) : QStyledItemDelegate(parent), model_(model) {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // The model's file info tells which entries are hidden; only the text colour changes, in
        // the option the view draws with.
        if (model_->fileInfo(index).isHidden())
            option->palette.setColor(QPalette::Text, Qt::gray);
    }

private:
    QFileSystemModel *model_;
};

// The folder itself when it exists, else its nearest existing parent, else
// the home folder.
QString nearestExistingFolder(const QString &Folder)
{
    // Walks up one parent at a time, /a/b/c then /a/b, /a and /; the loop stops when a path is its
    // own parent (the root) or has none. An empty Folder, or a path with no existing folder up to
    // the root, gives the home folder.
    if (!Folder.isEmpty()) {
        QString path = QDir::cleanPath(QDir(Folder).absolutePath());
        for (;;) {
            if (QFileInfo(path).isDir())
                return path;
            const QString parent = QFileInfo(path).path();
            if (parent == path || parent.isEmpty())
                break;
            path = parent;
        }
    }
    return QDir::homePath();
}

// "#,0" with the regional thousands separator.
QString groupedNumber(qint64 n)
{
    // Digits are grouped from the right: for 1234567 a separator goes in at 4, then at 1, giving
    // 1,234,567 with a comma. The sign is taken off first and put back after, so it is never
    // grouped.
    QString digits = QString::number(n < 0 ? -n : n);
    for (int i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, regional().thousandSeparator);
    return n < 0 ? QLatin1Char('-') + digits : digits;
}

}  // namespace

tdFolder::tdFolder(QWidget *Owner)
    : QDialog(Owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("dFolder"));
    setWindowTitle(QStringLiteral("Kelvano - Choose folder"));
    setWindowModality(Qt::ApplicationModal);
    setMinimumSize(250, 300);

    auto *driveCaption = new QLabel(QStringLiteral("Drive"), this);
    Drive = new QComboBox(this);
    Drive->setObjectName(QStringLiteral("Drive"));
    Drive->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    Drive->setMinimumContentsLength(12);
    // Only valid, ready volumes are listed; each item's data is its root path, which SetFolder and
    // DriveChange look up, and its text adds the display name when that differs from the root.
    for (const QStorageInfo &v : QStorageInfo::mountedVolumes()) {
        if (!v.isValid() || !v.isReady())
            continue;
        const QString root = v.rootPath();
        const QString name = v.displayName();
        Drive->addItem(name.isEmpty() || name == root ? root : QStringLiteral("%1 (%2)").arg(name, root), root);
    }

    model_ = new QFileSystemModel(this);
    // Only folders, hidden ones included, and no . or .. entries.
    model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden);
    model_->setReadOnly(true);
    // Setting the root path makes the model start loading from the file system's root.
    model_->setRootPath(QDir::rootPath());

    Path = new QTreeView(this);
    Path->setObjectName(QStringLiteral("Path"));
    Path->setModel(model_);
    Path->setAnimated(false);
    Path->setHeaderHidden(true);
    // Column 0 is the name; every other column of the model is hidden.
    for (int c = 1; c < model_->columnCount(); ++c)
        Path->hideColumn(c);
    Path->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Path->setItemDelegate(new DimHiddenDelegate(model_, Path));

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    status_ = new QLabel(StatusBar);
    StatusBar->addWidget(status_, 1);

    btOk = new QPushButton(QStringLiteral("Ok"), this);
    btOk->setObjectName(QStringLiteral("btOk"));
    btOk->setDefault(true);
    btCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    btCancel->setAutoDefault(false);

    auto *top = new QHBoxLayout;
    top->addWidget(driveCaption);
    top->addWidget(Drive, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btOk);
    buttons->addWidget(btCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Path, 1);
    layout->addLayout(buttons);
    layout->addWidget(StatusBar);

    // Only the user's clicks take a folder; moving through the tree by
    // other means does not.
    connect(Path, &QTreeView::clicked, this, [this] { GetPath(); });
    connect(Path, &QTreeView::doubleClicked, this, [this] { GetPath(); });
    connect(Drive, &QComboBox::activated, this, &tdFolder::DriveChange);
    // The folders are read in the background and the rows sorted later:
    // until the user moves the tree, it keeps the chosen folder in view.
    auto keepInView = [this] {
        if (keepInView_)
            Path->scrollTo(Path->currentIndex(), QAbstractItemView::PositionAtCenter);
    };
    connect(model_, &QFileSystemModel::directoryLoaded, this, keepInView);
    connect(model_, &QAbstractItemModel::layoutChanged, this, keepInView);
    connect(model_, &QAbstractItemModel::rowsInserted, this, keepInView);
    // Scrolling with the scroll bar also ends the following, as do the presses, keys and wheel
    // turns caught in eventFilter.
    connect(Path->verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] { keepInView_ = false; });
    // Mouse and wheel events reach the viewport and key events the view, so both are filtered.
    Path->viewport()->installEventFilter(this);
    Path->installEventFilter(this);
    connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);

    resize(320, 380);
}

void tdFolder::goTo(const QString &Folder)
{
    // The folder's rows may still be loading; expanding and scrolling act on what is there, and
    // keepInView_ lets later loads bring the row back into view.
    const QModelIndex index = model_->index(Folder);
    Path->setCurrentIndex(index);
    Path->expand(index);
    Path->scrollTo(index);
    keepInView_ = true;
}

void tdFolder::SetFolder(const QString &Start)
{
    Folder = Start.trimmed();
    const QString shown = nearestExistingFolder(Folder);
    goTo(shown);
    // The volume list shows the folder's volume.
    const int volume = Drive->findData(QStorageInfo(shown).rootPath());
    if (volume >= 0)
        Drive->setCurrentIndex(volume);
    // Folder becomes the folder the tree shows, in native separators, which may be a parent of the
    // text given.
    GetPath();
}

void tdFolder::GetPath()
{
    const QModelIndex current = Path->currentIndex();
    // With no current row Folder keeps its value and only the free space is refreshed.
    if (current.isValid())
        Folder = QDir::toNativeSeparators(model_->filePath(current)).trimmed();
    status_->setText(FreeSpaceText(FreeKilobytes(Folder)));
}

bool tdFolder::eventFilter(QObject *Watched, QEvent *Event)
{
    // Any press, key or wheel turn inside the tree hands the scrolling to the user; the event is
    // not consumed.
    if (Event->type() == QEvent::MouseButtonPress || Event->type() == QEvent::KeyPress ||
        Event->type() == QEvent::Wheel)
        keepInView_ = false;
    return QDialog::eventFilter(Watched, Event);
}

void tdFolder::DriveChange(int Index)
{
    const QString root = Drive->itemData(Index).toString();
    // An item without a root path is ignored.
    if (!root.isEmpty())
        goTo(root);
}

qint64 tdFolder::FreeKilobytes(const QString &Folder)
{
    // Bytes to whole kilobytes, rounded toward zero: 1536 bytes give 1.
    return FreeBytesAt(Folder) / 1024;  // -1 div 1024 is 0
}

QString tdFolder::FreeSpaceText(qint64 Kilobytes)
{
    return QStringLiteral("Free space = ") + groupedNumber(Kilobytes < 0 ? 0 : Kilobytes) + QStringLiteral(" KB");
}

void tdFolder::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Deferred to the event loop so that this scroll runs once the dialog is shown and laid out;
    // the centring on the screen below runs at once.
    QTimer::singleShot(0, this, [this] { Path->scrollTo(Path->currentIndex(), QAbstractItemView::PositionAtCenter); });
    if (QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        QRect r = frameGeometry();
        r.moveCenter(s->availableGeometry().center());
        move(r.topLeft());
    }
}

bool ChooseFolder(QWidget *Owner, QString &Folder)
{
    tdFolder d(Owner);
    d.SetFolder(Folder);
    // Folder is changed only on OK; a cancel leaves the caller's text as it was.
    if (d.exec() != QDialog::Accepted)
        return false;
    Folder = d.Folder;
    return true;
}
