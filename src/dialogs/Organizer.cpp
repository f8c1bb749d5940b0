/*
 * Edits the station archive as a tree of folders and stations, next to a grid of preset buttons
 * and a tuner panel that drives the radio card. Each tree item stores, under kNodeRole, the
 * address of a tFolder that is owned by nodeData_, and OrganizerNodeData reads it back. Because
 * items and data are kept apart, deleting or moving items never frees the data before the dialog
 * is destroyed. CheckMove and RadioTreeDragDrop handle drags within the tree, and CanDropOnPreset
 * and btRadioDragDrop handle drags onto presets. Selecting a station tunes the card through
 * TuneStation, which writes every new frequency and band back into that station. OK writes the
 * tree out through ArchiveRows. Refusal messages are queued and shown later from the event loop.
 */
#include "dialogs/Organizer.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <limits>

#include "controls/Display.h"
#include "controls/PresetGrid.h"
#include "controls/SpinButton.h"
#include "dialogs/Beep.h"
#include "dialogs/MessageBoxes.h"
#include "model/ColorNames.h"
#include "model/TextHelpers.h"
#include "model/TuningText.h"
#include "platform/RegionalSettings.h"
#include "radiocards/RadioCard.h"

namespace {

const QString kCaption = QStringLiteral("Kelvano channels organizer");
const QString kBoxCaption = QStringLiteral("Kelvano");

// The tuner's scale, design x of the first label and the distance between
// labels per band.
const char *const kFMScale[] = {"76", "80", "84", "88", "92", "96", "100", "104", "108"};
// The AM scale has 12 labels and the FM scale 9; for FM, SetTunerBand hides the last three labels.
const char *const kAMScale[] = {"520", "630", "740", "850", "960", "1070",
                                "1180", "1290", "1400", "1510", "1620", "1730"};

const QColor kAqua(0, 255, 255);
const QColor kRed(255, 0, 0);
const QColor kGray(128, 128, 128);
const QColor kWhite(255, 255, 255);

// The client area is the form less its frame: the design form of 528 x 386
// has a client of 520 x 361.
constexpr int kFrameWidth = 8;
constexpr int kFrameHeight = 25;

// Form heights and the tops of the three buttons with and without the tuner.
constexpr int kTallHeight = 381;
// In both layouts the buttons sit 51 above the form's bottom: 381 - 330 = 51 and 303 - 252 = 51.
constexpr int kTallButtonTop = 330;
constexpr int kShortHeight = 303;
constexpr int kShortButtonTop = 252;

// The role holding each item's tFolder address as a quintptr.
constexpr int kNodeRole = Qt::UserRole;

void setTextColour(QWidget *w, const QColor &c)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, c);
    w->setPalette(pal);
}

void setFill(QWidget *w, const QColor &c)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, c);
    w->setPalette(pal);
    // Without auto-fill, a plain widget such as a label does not paint its Window colour.
    w->setAutoFillBackground(true);
}

QLabel *namedLabel(QWidget *parent, const char *name, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

QToolButton *namedButton(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QFont smallFont(QWidget *w, int pixelSize, bool bold = false)
{
    QFont f = w->font();
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

// Draws the 16 x 16 node icons: 0 a closed folder, 1 an open folder, and any other index a
// station. NodePicture clamps its index to 0..2.
QPixmap drawPicture(int Index)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QColor edge(128, 128, 0);
    const QColor fill(255, 255, 128);
    if (Index == 0 || Index == 1) {
        // A folder: its tab and body; open, the front leans forward.
        p.setPen(edge);
        p.setBrush(fill);
        p.drawRect(1, 3, 5, 2);
        p.drawRect(1, 5, 13, 8);
        if (Index == 1) {
            QPainterPath front;
            front.moveTo(3, 8);
            front.lineTo(15, 8);
            front.lineTo(13, 13);
            front.lineTo(1, 13);
            front.closeSubpath();
            p.setBrush(QColor(255, 220, 80));
            p.drawPath(front);
        }
    } else {
        // A station: a small radio with its dial and aerial.
        p.setPen(QColor(0, 0, 0));
        p.drawLine(4, 1, 9, 5);
        p.setBrush(QColor(0, 128, 128));
        p.drawRect(1, 5, 13, 9);
        p.setBrush(QColor(0, 255, 255));
        p.drawRect(3, 7, 5, 5);
        p.setBrush(QColor(255, 255, 255));
        p.drawEllipse(QPoint(11, 10), 1, 1);
    }
    return pm;
}

// Deletes Item and everything under it without recursion: Qt's own deletion
// recurses once per level, and an archive may nest its nodes far deeper than
// the stack goes. Nodes are emptied deepest first, so that each one's
// children are leaves by then and taking them is cheap. The node data stay
// where they are owned.
void deleteTree(QTreeWidgetItem *Item)
{
    // The item is detached first, so no tree or parent refers to it while its subtree is taken
    // apart.
    if (QTreeWidgetItem *parent = Item->parent())
        parent->removeChild(Item);
    else if (QTreeWidget *tree = Item->treeWidget())
        tree->takeTopLevelItem(tree->indexOfTopLevelItem(Item));
    // Breadth-first: every node is listed after its parent.
    std::vector<QTreeWidgetItem *> order{Item};  // every node before its children
    for (size_t i = 0; i < order.size(); ++i)
        for (int c = 0; c < order[i]->childCount(); ++c)
            order.push_back(order[i]->child(c));
    // Going backwards, each node's children have already been emptied by the time the node's turn
    // comes, so qDeleteAll deletes only leaves. For a chain A > B > C the order is A, B, C: C
    // takes nothing, B deletes C, and A deletes B.
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        qDeleteAll((*it)->takeChildren());
    // Item was never in any taken list, so it is deleted here.
    delete Item;
}

}  // namespace

// ---------------------------------------------------------------------------
// The drag rules

tFolder *OrganizerNodeData(const QTreeWidgetItem *Item)
{
    if (!Item)
        return nullptr;
    // Gives null for a null item; an item without the role reads as 0, which is also null.
    return reinterpret_cast<tFolder *>(Item->data(0, kNodeRole).value<quintptr>());
}

tMoveRefusal CheckMove(const QTreeWidgetItem *Src, const QTreeWidgetItem *Target)
{
    // The checks run in order, and the first that matches is the refusal given.
    if (!Src || !Target)
        return tMoveRefusal::SameNode;
    // Dropping a node onto the folder it already sits in counts as the same node.
    if (Target == Src || Target == Src->parent())
        return tMoveRefusal::SameNode;
    // Only the root has no parent.
    if (!Src->parent())
        return tMoveRefusal::DragRoot;
    // Target is inside Src's subtree if Src appears among Target's ancestors.
    for (const QTreeWidgetItem *a = Target; a; a = a->parent())
        if (a == Src)
            return tMoveRefusal::ParentOntoChild;
    const QString name = Src->text(0);
    // Names clash regardless of case: "Rock" refuses a drop into a folder that already holds
    // "ROCK".
    for (int i = 0; i < Target->childCount(); ++i)
        if (Target->child(i)->text(0).compare(name, Qt::CaseInsensitive) == 0)
            return tMoveRefusal::NameExists;
    // A station refuses drops, and so does an item without data.
    const tFolder *target = OrganizerNodeData(Target);
    if (!target || target->IsStation())
        return tMoveRefusal::NotAFolder;
    return tMoveRefusal::None;
}

QString MoveRefusalText(tMoveRefusal Refusal)
{
    switch (Refusal) {
    case tMoveRefusal::None:
        return QString();
    case tMoveRefusal::SameNode:
        return QStringLiteral("Destination node is the same as the source node");
    case tMoveRefusal::DragRoot:
        return QStringLiteral("Cant drag/drop the root");
    case tMoveRefusal::ParentOntoChild:
        return QStringLiteral("Cant drop parent onto child");
    case tMoveRefusal::NameExists:
        return QStringLiteral("A node with this name already exists");
    case tMoveRefusal::NotAFolder:
        return QStringLiteral("You cant drop this type of node here!");
    }
    return QString();
}

bool CanDropOnPreset(const QTreeWidgetItem *Node, int n, const tPresetsP &Table)
{
    // Table is indexed 1..kPresetCount. A station is refused if any stored preset already has its
    // band and, by SameFrequency, its frequency.
    if (!IsPresetNumber(n))
        return false;
    const tFolder *data = OrganizerNodeData(Node);
    if (!data || !data->IsStation())
        return false;
    const auto *station = static_cast<const tStation *>(data);
    for (int i = 1; i <= kPresetCount; ++i) {
        const tPreset &p = Table[i];
        if (p.Stored && p.Band == station->Band && SameFrequency(p.Frequency, station->Frequency))
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// The tree

tOrganizerTree::tOrganizerTree(QWidget *parent) : THETreeView(parent)
{
    // By default only drags that start in this tree are accepted; the dialog replaces this rule
    // with its own sourceCheck_.
    AcceptsSource = [this](QObject *Source) { return Source == this; };
}

bool tOrganizerTree::ownDrag(QObject *source) const
{
    // Without a rule, no drag is accepted.
    return AcceptsSource && AcceptsSource(source);
}

void tOrganizerTree::startDrag(Qt::DropActions)
{
    // Only a copy is offered: whatever the target does, the view never
    // removes the dragged rows itself.
    dragging_ = true;
    THETreeView::startDrag(Qt::CopyAction);
    dragging_ = false;
    // Runs after the drag has ended; the dialog uses it to show a refusal queued during the drop.
    if (DragFinished)
        DragFinished();
}

void tOrganizerTree::acceptOwnDrag(QDragMoveEvent *event) const
{
    // An accepted drag is always shown as a copy, and a foreign one is ignored, so it can never be
    // dropped here.
    if (ownDrag(event->source())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void tOrganizerTree::dragEnterEvent(QDragEnterEvent *event)
{
    acceptOwnDrag(event);
}

void tOrganizerTree::dragMoveEvent(QDragMoveEvent *event)
{
    // The view scrolls near its edges and tracks the node under the mouse;
    // whether the drop is taken is the organizer's own rule.
    THETreeView::dragMoveEvent(event);
    acceptOwnDrag(event);
}

void tOrganizerTree::dropEvent(QDropEvent *event)
{
    // The base dropEvent is not called, so the view's drag state, auto-scroll and drop highlight
    // are reset here.
    stopAutoScroll();
    setState(NoState);
    viewport()->update();
    if (!ownDrag(event->source())) {
        event->ignore();
        return;
    }
    // The move is the organizer's; the drag itself ends as nothing done, so
    // the view deletes no row.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    // itemAt gives null over empty space; RadioTreeDragDrop ignores a null target.
    if (DropOnNode)
        DropOnNode(itemAt(event->position().toPoint()));
}

void tOrganizerTree::mousePressEvent(QMouseEvent *event)
{
    // Emitted after the base handling, so currentItem already reflects the click or the key.
    THETreeView::mousePressEvent(event);
    emit selectionInput();
}

void tOrganizerTree::keyPressEvent(QKeyEvent *event)
{
    THETreeView::keyPressEvent(event);
    emit selectionInput();
}

void tOrganizerTree::keyReleaseEvent(QKeyEvent *event)
{
    THETreeView::keyReleaseEvent(event);
    emit selectionInput();
}

void tOrganizerTree::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    THETreeView::closeEditor(editor, hint);
    // Emitted however the editor closes, committed or not; the dialog resets NotEditing on it.
    emit editEnded();
}

// ---------------------------------------------------------------------------
// The label editor

QWidget *tOrganizerNameDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                              const QModelIndex &index) const
{
    // Called before the editor exists, so the dialog records the name as it was before the edit.
    if (EditStarted)
        EditStarted();
    return QStyledItemDelegate::createEditor(parent, option, index);
}

void tOrganizerNameDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                          const QModelIndex &index) const
{
    auto *edit = qobject_cast<QLineEdit *>(editor);
    // Without a line edit or the dialog's hooks, the default commit applies.
    if (!edit || !Tree || !EditDone) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    QTreeWidgetItem *node = Tree->itemFromIndex(index);
    // EditDone returns the name to keep: either the new text, or the old name after a refusal.
    const QString kept = EditDone(node, edit->text());
    // A refused name is never committed: the node keeps (or gets back) the
    // name the organizer says.
    if (node && node->text(0) != kept)
        model->setData(index, kept, Qt::EditRole);
}

// ---------------------------------------------------------------------------
// The dialog

tdOrganizer::tdOrganizer(const tOrganizerContext &Context, QWidget *Owner) : tToolDialog(Owner), ctx_(Context)
{
    setWindowTitle(kCaption);
    setObjectName(QStringLiteral("tdOrganizer"));
    // scan calls this between its steps. Processing events there lets Stop and Cancel take effect
    // during a scan.
    scanPump_ = [] { QCoreApplication::processEvents(); };
    // The default rule: only drags from the dialog's own tree are accepted, both in the tree and
    // on the presets.
    sourceCheck_ = [this](QObject *Source) { return Source == RadioTree_; };

    buildForm();
    // Right after buildForm, these equal kDesignWidth and kDesignHeight, so sx and sy return their
    // input unchanged until these change.
    CreatedWidth = width() + kFrameWidth;
    CreatedHeight = height() + kFrameHeight;
    NotEditing = true;
    FMStep = ctx_.FMStep;
    AMStep = ctx_.AMStep;
    TunerBand = bFM;
    ScanRunning = false;
    SetTunerBand(bFM);

    loadArchive();

    // The step controls for FM, from the main window's step slider.
    {
        const QSignalBlocker block(StepSlider_);
        StepSlider_->setMinimum(ctx_.StepSliderMinimum);
        StepSlider_->setMaximum(ctx_.StepSliderMaximum);
        // The slider counts the organizer's FM step in card steps; with FMStep 0.1 and a card step
        // of 0.05 it reads 2. This is skipped when the card step is 0, to avoid dividing by 0.
        if (card().FMStep() > 0)
            StepSlider_->setValue(RoundToInt(FMStep / card().FMStep()));
        Step_->setText(StepText(bFM, FMStep));
    }

    for (int n = 1; n <= kPresetCount; ++n)
        showPresetButton(n);

    // The frequency slider ends where the main window's does (Japanese FM).
    if (ctx_.FrequencySliderMaximum > Frequency_->minimum()) {
        const QSignalBlocker block(Frequency_);
        Frequency_->setMaximum(ctx_.FrequencySliderMaximum);
        Frequency_->setSingleStep(ctx_.FrequencySliderIncrement);
        Frequency_->setPageStep(ctx_.FrequencySliderIncrement);
    }

    // With the root selected, UpdateForSelection hides the tuner, makes the dialog short and mutes
    // the card if it has the band.
    RadioTree_->setCurrentItem(RootNode());
    UpdateForSelection();
}

tdOrganizer::~tdOrganizer()
{
    // The tree's items point at the node data: they go first.
    if (QTreeWidgetItem *root = RootNode())
        deleteTree(root);
    // Deleted here, while nodeData_ still exists; as a child widget it would otherwise be deleted
    // only in the base destructor, after the dialog's own members.
    delete RadioTree_;
    RadioTree_ = nullptr;
}

MessageBoxes &tdOrganizer::boxes() const
{
    // The context's message boxes if it has them, the shared ones otherwise.
    return ctx_.Boxes ? *ctx_.Boxes : messageBoxes();
}

int tdOrganizer::sx(int v) const
{
    // Scales a design x by CreatedWidth / kDesignWidth, rounded to an integer; sy does the same
    // for y.
    return RoundToInt(v * static_cast<double>(CreatedWidth) / kDesignWidth);
}

int tdOrganizer::sy(int v) const
{
    return RoundToInt(v * static_cast<double>(CreatedHeight) / kDesignHeight);
}

void tdOrganizer::SetDragSourceCheck(std::function<bool(QObject *Source)> Check)
{
    sourceCheck_ = std::move(Check);
}

QIcon tdOrganizer::NodePicture(int Index)
{
    // Drawn once, on the first call.
    static const QIcon pictures[3] = {QIcon(drawPicture(0)), QIcon(drawPicture(1)), QIcon(drawPicture(2))};
    return pictures[std::clamp(Index, 0, 2)];
}

void tdOrganizer::buildForm()
{
    // The client area, which is the design form less its frame.
    setFixedSize(kDesignWidth - kFrameWidth, kDesignHeight - kFrameHeight);

    RadioTree_ = new tOrganizerTree(this);
    RadioTree_->setObjectName(QStringLiteral("RadioTree"));
    RadioTree_->setGeometry(8, 8, 226, 236);
    RadioTree_->setHeaderHidden(true);
    RadioTree_->setColumnCount(1);
    RadioTree_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Editing starts on a click on the selected item or on the edit key.
    RadioTree_->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    RadioTree_->setDragEnabled(true);
    RadioTree_->setAcceptDrops(true);
    RadioTree_->viewport()->setAcceptDrops(true);
    RadioTree_->setDragDropMode(QAbstractItemView::DragDrop);
    // A copy is the only action the drags use, so the view never removes rows by itself.
    RadioTree_->setDefaultDropAction(Qt::CopyAction);
    RadioTree_->setDropIndicatorShown(false);
    RadioTree_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The tree's rule goes through sourceCheck_, so SetDragSourceCheck changes the rule for both
    // the tree and the preset buttons.
    RadioTree_->AcceptsSource = [this](QObject *Source) { return sourceCheck_ && sourceCheck_(Source); };
    RadioTree_->DropOnNode = [this](QTreeWidgetItem *Target) { RadioTreeDragDrop(Target); };
    // A refusal queued during the drop is shown from the event loop, once the drag has ended.
    RadioTree_->DragFinished = [this] {
        if (!pendingRefusal_.isEmpty())
            QTimer::singleShot(0, this, [this] { showPendingRefusal(); });
    };
    delegate_ = new tOrganizerNameDelegate(RadioTree_);
    delegate_->Tree = RadioTree_;
    delegate_->EditStarted = [this] { RadioTreeEditing(); };
    delegate_->EditDone = [this](QTreeWidgetItem *Node, const QString &Text) { return RadioTreeEdited(Node, Text); };
    RadioTree_->setItemDelegate(delegate_);
    connect(RadioTree_, &tOrganizerTree::selectionInput, this, &tdOrganizer::UpdateForSelection);
    // The editor can close without a commit, in which case EditDone is never called; this resets
    // NotEditing either way.
    connect(RadioTree_, &tOrganizerTree::editEnded, this, [this] { NotEditing = true; });
    connect(RadioTree_, &QTreeWidget::itemExpanded, this, &tdOrganizer::RadioTreeExpanded);
    connect(RadioTree_, &QTreeWidget::itemCollapsed, this, &tdOrganizer::RadioTreeCollapsed);

    OrgMenu_ = new QMenu(this);
    OrgMenu_->setObjectName(QStringLiteral("OrgMenu"));
    iRename_ = OrgMenu_->addAction(QStringLiteral("Rename"));
    iRename_->setObjectName(QStringLiteral("iRename"));
    iDelete_ = OrgMenu_->addAction(QStringLiteral("Delete"));
    iDelete_->setObjectName(QStringLiteral("iDelete"));
    QMenu *add = OrgMenu_->addMenu(QStringLiteral("Add"));
    add->setObjectName(QStringLiteral("iAddMenu"));
    iAdd_ = add->menuAction();
    iAdd_->setObjectName(QStringLiteral("iAdd"));
    AddFolder_ = add->addAction(QStringLiteral("Folder"));
    AddFolder_->setObjectName(QStringLiteral("AddFolder"));
    AddStation_ = add->addAction(QStringLiteral("Station"));
    AddStation_->setObjectName(QStringLiteral("AddStation"));
    connect(iRename_, &QAction::triggered, this, &tdOrganizer::iRenameClick);
    connect(iDelete_, &QAction::triggered, this, &tdOrganizer::iDeleteClick);
    connect(AddFolder_, &QAction::triggered, this, &tdOrganizer::AddFolderClick);
    connect(AddStation_, &QAction::triggered, this, &tdOrganizer::AddStationClick);
    // The menu opens at the clicked spot, mapped to screen coordinates.
    connect(RadioTree_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { OrgMenu_->popup(RadioTree_->viewport()->mapToGlobal(pos)); });

    buildPresets();
    buildTuner();

    btHelp_ = new QPushButton(QStringLiteral("Help"), this);
    btHelp_->setObjectName(QStringLiteral("btHelp"));
    btCancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    btCancel_->setObjectName(QStringLiteral("btCancel"));
    btOk_ = new QPushButton(QStringLiteral("OK"), this);
    btOk_->setObjectName(QStringLiteral("btOk"));
    btHelp_->setAutoDefault(false);
    btCancel_->setAutoDefault(false);
    btOk_->setAutoDefault(false);
    // The buttons start at the tall layout's positions; setDialogTall moves them.
    btHelp_->setGeometry(8, kTallButtonTop, 75, 25);
    btCancel_->setGeometry(356, kTallButtonTop, 75, 25);
    btOk_->setGeometry(437, kTallButtonTop, 75, 25);
    connect(btHelp_, &QPushButton::clicked, this, &tdOrganizer::btHelpClick);
    connect(btCancel_, &QPushButton::clicked, this, &tdOrganizer::btCancelClick);
    connect(btOk_, &QPushButton::clicked, this, &tdOrganizer::btSaveExitClick);
}

void tdOrganizer::buildPresets()
{
    GroupBox1_ = new QGroupBox(QStringLiteral("Presets"), this);
    GroupBox1_->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1_->setGeometry(240, 2, 272, 242);

    BtMenu_ = new QMenu(this);
    BtMenu_->setObjectName(QStringLiteral("BtMenu"));
    iClear_ = BtMenu_->addAction(QStringLiteral("Clear"));
    iClear_->setObjectName(QStringLiteral("iClear"));
    iClearAll_ = BtMenu_->addAction(QStringLiteral("Clear all"));
    iClearAll_->setObjectName(QStringLiteral("iClearAll"));
    connect(iClear_, &QAction::triggered, this, &tdOrganizer::iClearClick);
    connect(iClearAll_, &QAction::triggered, this, &tdOrganizer::iClearAllClick);

    grid_ = new TPresetGrid(GroupBox1_, QPoint(6, 16));
    grid_->move(0, 0);
    grid_->SetLedLook(4, 1);
    // BtMenuPopup runs first, so the menu acts on preset n and Clear is enabled only for a stored
    // preset.
    connect(grid_, &TPresetGrid::PopupRequested, this, [this](int n, const QPoint &GlobalPos) {
        BtMenuPopup(n);
        BtMenu_->popup(GlobalPos);
    });
    // The answer goes back through Accept.
    connect(grid_, &TPresetGrid::DragOver, this,
            [this](int n, QObject *Source, bool *Accept) { *Accept = btRadioDragOver(Source, n); });
    connect(grid_, &TPresetGrid::DragDrop, this, [this](int n, QObject *Source) { btRadioDragDrop(Source, n); });
}

void tdOrganizer::buildTuner()
{
    StationData_ = new QGroupBox(QStringLiteral("Tuner"), this);
    StationData_->setObjectName(QStringLiteral("StationData"));
    StationData_->setGeometry(8, 248, 504, 78);
    QWidget *g = StationData_;

    Frequency_ = new QSlider(Qt::Horizontal, g);
    Frequency_->setObjectName(QStringLiteral("Frequency"));
    Frequency_->setGeometry(6, 16, 282, 18);
    Frequency_->setFocusPolicy(Qt::NoFocus);
    connect(Frequency_, &QSlider::valueChanged, this, &tdOrganizer::FrequencyChange);
    connect(Frequency_, &QSlider::sliderReleased, this, &tdOrganizer::FrequencyEndSliding);
    // Twelve labels, enough for the AM scale; SetTunerBand sets their text and position.
    for (int i = 0; i < 12; ++i) {
        QLabel *l = new QLabel(g);
        l->setObjectName(QStringLiteral("Freq%1").arg(i + 1, 2, 10, QLatin1Char('0')));
        l->setFont(smallFont(l, 9));
        l->setGeometry(6, 34, 24, 12);
        freqLabels_[i] = l;
    }

    Label1_ = namedLabel(g, "Label1", QStringLiteral("Fine"));
    Label1_->setGeometry(6, 53, 26, 16);
    btTunePrev_ = namedButton(g, "btTunePrev", QStringLiteral("<"));
    btTunePrev_->setGeometry(32, 50, 20, 22);
    btTunePrev_->setAutoRepeat(true);
    btTuneNext_ = namedButton(g, "btTuneNext", QStringLiteral(">"));
    btTuneNext_->setGeometry(53, 50, 20, 22);
    btTuneNext_->setAutoRepeat(true);
    LScan_ = namedLabel(g, "LScan", QStringLiteral("Scan"));
    LScan_->setGeometry(80, 53, 28, 16);
    btScanPrev_ = namedButton(g, "btScanPrev", QStringLiteral("<<"));
    btScanPrev_->setGeometry(108, 50, 20, 22);
    btScanNext_ = namedButton(g, "btScanNext", QStringLiteral(">>"));
    btScanNext_->setGeometry(129, 50, 20, 22);
    btStopScan_ = namedButton(g, "btStopScan", QStringLiteral("Stop"));
    // Stop takes the place of the scan buttons and is shown only while a scan runs; scan moves it
    // to btScanPrev_'s position.
    btStopScan_->setGeometry(129, 50, 41, 22);
    btStopScan_->hide();
    connect(btTunePrev_, &QToolButton::clicked, this, &tdOrganizer::btTunePrevClick);
    connect(btTuneNext_, &QToolButton::clicked, this, &tdOrganizer::btTuneNextClick);
    connect(btScanPrev_, &QToolButton::clicked, this, &tdOrganizer::btScanPrevClick);
    connect(btScanNext_, &QToolButton::clicked, this, &tdOrganizer::btScanNextClick);
    connect(btStopScan_, &QToolButton::clicked, this, &tdOrganizer::btStopScanClick);

    btSpinStep_ = new tSpinButton(g);
    btSpinStep_->setObjectName(QStringLiteral("btSpinStep"));
    btSpinStep_->setGeometry(156, 50, 16, 22);
    connect(btSpinStep_, &tSpinButton::topClicked, this, &tdOrganizer::btSpinStepTopClick);
    connect(btSpinStep_, &tSpinButton::bottomClicked, this, &tdOrganizer::btSpinStepBottomClick);
    StepSlider_ = new QSlider(Qt::Horizontal, g);
    StepSlider_->setObjectName(QStringLiteral("StepSlider"));
    StepSlider_->setGeometry(174, 52, 40, 18);
    StepSlider_->setFocusPolicy(Qt::NoFocus);
    connect(StepSlider_, &QSlider::valueChanged, this, &tdOrganizer::StepSliderChange);
    Step_ = namedLabel(g, "Step", QString());
    Step_->setGeometry(216, 53, 36, 16);
    Step_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LStep_ = namedLabel(g, "LStep", QStringLiteral("kHz"));
    LStep_->setGeometry(255, 53, 24, 16);

    // The display: six digit cells with their point on a black panel.
    Panel_ = new QFrame(g);
    Panel_->setObjectName(QStringLiteral("Panel"));
    Panel_->setGeometry(296, 14, 202, 36);
    Panel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setFill(Panel_, Qt::black);
    AM_FM_ = namedLabel(Panel_, "AM_FM", QStringLiteral("FM"));
    AM_FM_->setFont(smallFont(AM_FM_, 12, true));
    AM_FM_->setGeometry(5, 10, 24, 16);
    setTextColour(AM_FM_, kAqua);
    for (int i = 0; i < 6; ++i) {
        auto *d = new TDisplay(Panel_);
        d->setObjectName(QStringLiteral("Dig%1").arg(i + 1));
        // The cells are 17 apart, with 5 more after the third. Cell 3 sits at 30 + 51 + 5 = 86,
        // which leaves a gap after cell 2 (it ends at 80) where the point goes, at 82.
        d->setGeometry(30 + 17 * i + (i >= 3 ? 5 : 0), 4, 16, 28);
        d->setDigitStyle(ds5x7Dot);
        d->setMargin(2);
        d->setOnColor(kAqua);
        d->setPenOnColor(kAqua);
        d->setOffColor(QColor(0, 40, 40));
        d->setPenOffColor(QColor(0, 40, 40));
        d->setBackColor(Qt::black);
        // The segment width is fitted to the cell's size and margin.
        d->setSegWidth(TDisplay::FittingSegWidth(ds5x7Dot, 3, d->size(), d->Margin()));
        d->setDigit(' ');
        digits_[i] = d;
    }
    Point_ = new QLabel(Panel_);
    Point_->setObjectName(QStringLiteral("Point"));
    Point_->setGeometry(30 + 17 * 3 + 1, 27, 3, 3);
    setFill(Point_, kAqua);
    HZ_ = namedLabel(Panel_, "HZ", QStringLiteral("MHz"));
    HZ_->setFont(smallFont(HZ_, 11, true));
    HZ_->setGeometry(140, 12, 30, 14);
    setTextColour(HZ_, kAqua);
    Tuned_ = namedLabel(Panel_, "Tuned", QStringLiteral("?"));
    Tuned_->setFont(smallFont(Tuned_, 12, true));
    Tuned_->setGeometry(174, 3, 12, 15);
    setTextColour(Tuned_, kGray);
    Scanning_ = namedLabel(Panel_, "Scanning", QString());
    Scanning_->setFont(smallFont(Scanning_, 12, true));
    Scanning_->setGeometry(174, 18, 14, 15);
    setTextColour(Scanning_, kWhite);
    Scanning_->hide();

    btFM_ = namedButton(g, "btFM", QStringLiteral("fm"));
    btFM_->setGeometry(296, 52, 28, 22);
    btFM_->setCheckable(true);
    btAM_ = namedButton(g, "btAM", QStringLiteral("am"));
    btAM_->setGeometry(326, 52, 28, 22);
    btAM_->setCheckable(true);
    connect(btFM_, &QToolButton::clicked, this, &tdOrganizer::btFMClick);
    connect(btAM_, &QToolButton::clicked, this, &tdOrganizer::btAMClick);
    IsStereo_ = new QCheckBox(QStringLiteral("Stereo"), g);
    IsStereo_->setObjectName(QStringLiteral("IsStereo"));
    IsStereo_->setGeometry(358, 54, 60, 18);
    connect(IsStereo_, &QCheckBox::clicked, this, &tdOrganizer::IsStereoClick);
    LOut_ = namedLabel(g, "LOut", QStringLiteral("OUT OF RANGE"));
    LOut_->setFont(smallFont(LOut_, 10, true));
    LOut_->setAlignment(Qt::AlignCenter);
    LOut_->setGeometry(420, 55, 80, 16);
    setFill(LOut_, kRed);
    setTextColour(LOut_, kWhite);
    // Hidden until ShowOutOfRange shows it.
    LOut_->hide();
}

// ---- The tree ----

QTreeWidgetItem *tdOrganizer::RootNode() const
{
    // The first top-level item; null when the tree is missing or empty.
    return RadioTree_ && RadioTree_->topLevelItemCount() > 0 ? RadioTree_->topLevelItem(0) : nullptr;
}

QTreeWidgetItem *tdOrganizer::newNode(QTreeWidgetItem *Parent, std::unique_ptr<tFolder> Data, const QString &Name)
{
    auto *item = new QTreeWidgetItem;
    item->setText(0, Name);
    // The item keeps only the address; the data move into nodeData_ below and live until the
    // dialog is destroyed, whatever happens to the item.
    item->setData(0, kNodeRole, QVariant::fromValue(reinterpret_cast<quintptr>(Data.get())));
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable | Qt::ItemIsDragEnabled |
                   Qt::ItemIsDropEnabled);
    // Read before Data is moved out on the next line.
    item->setIcon(0, NodePicture(Data->IsStation() ? 2 : 0));
    nodeData_.push_back(std::move(Data));
    // With no parent, the item stays unattached until the caller places it.
    if (Parent)
        Parent->addChild(item);
    return item;
}

void tdOrganizer::loadArchive()
{
    tArchiveTree tree;
    ReadStationArchive(ctx_.ArchivePath, tree);
    // NodeCounter is raised to the highest child ID, so new IDs come above every loaded ID and
    // MaxID.
    NodeCounter = tree.MaxID;

    // The items are made away from the view and handed to it at once.
    QTreeWidgetItem *root = newNode(nullptr, std::move(tree.Root.Data), tree.Root.Name);
    // An explicit stack instead of recursion, so deep archives do not exhaust the call stack. Each
    // parent gets all its children in one addChildren call, while the items are not yet in the
    // view.
    std::vector<std::pair<tArchiveNode *, QTreeWidgetItem *>> pending{{&tree.Root, root}};
    while (!pending.empty()) {
        auto [node, item] = pending.back();
        pending.pop_back();
        QList<QTreeWidgetItem *> children;
        children.reserve(static_cast<qsizetype>(node->Children.size()));
        for (auto &child : node->Children) {
            NodeCounter = std::max(NodeCounter, child->Data->ID);
            QTreeWidgetItem *childItem = newNode(nullptr, std::move(child->Data), child->Name);
            children.append(childItem);
            // Only nodes that have children go on the stack.
            if (!child->Children.empty())
                pending.emplace_back(child.get(), childItem);
        }
        item->addChildren(children);
    }
    // Updates stay off while the root is inserted and every level is sorted.
    RadioTree_->setUpdatesEnabled(false);
    RadioTree_->addTopLevelItem(root);
    RadioTree_->EnsureHandle();
    RadioTree_->SortAllLevels([](QTreeWidgetItem *a, QTreeWidgetItem *b, qint32) {
        const tFolder *da = OrganizerNodeData(a);
        const tFolder *db = OrganizerNodeData(b);
        // Items without data compare equal.
        if (!da || !db)
            return 0;
        return CompareOrganizerNodes(*da, a->text(0), *db, b->text(0));
    });
    RadioTree_->setUpdatesEnabled(true);
}

void tdOrganizer::setPicture(QTreeWidgetItem *Node)
{
    const tFolder *data = OrganizerNodeData(Node);
    if (!data)
        return;
    // A station always gets icon 2; a folder gets 1 while expanded and 0 otherwise.
    Node->setIcon(0, NodePicture(data->IsStation() ? 2 : (Node->isExpanded() ? 1 : 0)));
}

void tdOrganizer::RadioTreeExpanded(QTreeWidgetItem *Node)
{
    setPicture(Node);
}

void tdOrganizer::RadioTreeCollapsed(QTreeWidgetItem *Node)
{
    setPicture(Node);
}

void tdOrganizer::expandAll(QTreeWidgetItem *Node)
{
    // Iterative, for the same depth reason as deleteTree. Only nodes with children are expanded,
    // but every visited node gets its icon refreshed.
    std::vector<QTreeWidgetItem *> pending{Node};
    while (!pending.empty()) {
        QTreeWidgetItem *n = pending.back();
        pending.pop_back();
        if (n->childCount() > 0) {
            n->setExpanded(true);
            for (int i = 0; i < n->childCount(); ++i)
                pending.push_back(n->child(i));
        }
        setPicture(n);
    }
}

int32_t tdOrganizer::nextNodeId()
{
    // NodeCounter stays at the maximum once it gets there, so every later call takes the scan
    // below.
    if (NodeCounter < std::numeric_limits<int32_t>::max())
        return ++NodeCounter;
    // The IDs have reached the top: the smallest free positive one.
    std::vector<int32_t> ids;
    for (QTreeWidgetItemIterator it(RadioTree_); *it; ++it)
        if (const tFolder *d = OrganizerNodeData(*it))
            ids.push_back(d->ID);
    std::sort(ids.begin(), ids.end());
    // The first gap in the sorted IDs: {1, 2, 4} gives 3, and {2, 3} gives 1. Duplicates are
    // stepped over, so {1, 1, 2} gives 3.
    int32_t id = 1;
    for (const int32_t used : ids) {
        if (used == id)
            ++id;
        else if (used > id)
            break;
    }
    return id;
}

tStation *tdOrganizer::SelectedStation() const
{
    tFolder *data = OrganizerNodeData(RadioTree_->currentItem());
    // Null unless the current item is a station.
    return data && data->IsStation() ? static_cast<tStation *>(data) : nullptr;
}

bool tdOrganizer::cardHasBand(tBand Band) const
{
    return Band == bFM ? card().HasFM() : card().HasAM();
}

bool tdOrganizer::cardHasTunerBand() const
{
    return cardHasBand(TunerBand);
}

void tdOrganizer::setDialogTall(bool Tall)
{
    // The client height: the form height less the frame. With sy unchanged this is 381 - 25 = 356
    // tall and 303 - 25 = 278 short.
    const int h = sy(Tall ? kTallHeight : kShortHeight) - sy(kFrameHeight);
    setFixedHeight(h);
    const int top = sy(Tall ? kTallButtonTop : kShortButtonTop);
    // The buttons keep their x and move to the layout's top.
    for (QPushButton *b : {btHelp_, btOk_, btCancel_})
        b->move(b->x(), top);
}

void tdOrganizer::UpdateForSelection()
{
    QTreeWidgetItem *root = RootNode();
    QTreeWidgetItem *selected = RadioTree_->currentItem();
    // With nothing current, the root is treated as selected.
    if (!selected)
        selected = root;
    const tFolder *data = OrganizerNodeData(selected);
    const bool isRoot = selected == root;
    const bool isStation = data && data->IsStation();

    // An empty root allows only Add.
    if (root && root->childCount() == 0) {
        iAdd_->setEnabled(true);
        iDelete_->setEnabled(false);
        iRename_->setEnabled(false);
        StationData_->hide();
    } else {
        // The tuner is shown only for a station, Add only for a folder, and Delete and Rename for
        // anything but the root.
        StationData_->setVisible(isStation);
        iAdd_->setEnabled(!isStation);
        iDelete_->setEnabled(!isRoot);
        iRename_->setEnabled(!isRoot);
    }

    if (isStation) {
        // No retuning while a name is being edited, since selection input keeps coming during the
        // edit.
        if (NotEditing) {
            if (cardHasTunerBand())
                card().Unmute();
            const auto *station = static_cast<const tStation *>(data);
            TuneStation(station->Band, false, station->Frequency);
        }
        setDialogTall(true);
    } else {
        setDialogTall(false);
        // Anything other than a station mutes the card, if the card has the tuner's band.
        if (cardHasTunerBand())
            card().Mute();
    }
}

void tdOrganizer::addToSelectedFolder(const QString &Name,
                                      const std::function<std::unique_ptr<tFolder>(int32_t Parent, int32_t Id)> &Make)
{
    // Nothing is added during a scan, or when the selection is a station or has no data.
    if (ScanRunning)
        return;
    QTreeWidgetItem *selected = RadioTree_->currentItem();
    const tFolder *data = OrganizerNodeData(selected);
    if (!data || data->IsStation())
        return;
    // Make receives the selected folder's ID as the parent and a fresh ID; the whole selected
    // subtree is then expanded.
    newNode(selected, Make(data->ID, nextNodeId()), Name);
    expandAll(selected);
}

void tdOrganizer::AddFolderClick()
{
    addToSelectedFolder(QStringLiteral("Folder Name"),
                        [](int32_t Parent, int32_t Id) { return std::make_unique<tFolder>(Parent, Id); });
}

void tdOrganizer::AddStationClick()
{
    // A new station sits at the lower end of the tuner's band.
    addToSelectedFolder(QStringLiteral("Station Name"), [this](int32_t Parent, int32_t Id) -> std::unique_ptr<tFolder> {
        // FM stations start with Stereo 1 and AM stations with 0.
        if (TunerBand == bFM)
            return std::make_unique<tStation>(Parent, Id, bFM, ctx_.JapaneseFM ? kJapaneseFMMin : kFMMin, 1);
        return std::make_unique<tStation>(Parent, Id, bAM, kAMMin, 0);
    });
}

void tdOrganizer::iRenameClick()
{
    if (ScanRunning)
        return;
    // editItem opens the delegate's editor, which calls RadioTreeEditing.
    if (QTreeWidgetItem *selected = RadioTree_->currentItem())
        RadioTree_->editItem(selected, 0);
}

void tdOrganizer::RadioTreeEditing()
{
    // Only the first call of an edit records the name; clearing NotEditing holds off tuning until
    // the edit ends.
    if (!NotEditing)
        return;
    QTreeWidgetItem *selected = RadioTree_->currentItem();
    NameBeforeEdit = selected ? selected->text(0) : QString();
    NotEditing = false;
}

QString tdOrganizer::RadioTreeEdited(QTreeWidgetItem *Node, const QString &Text)
{
    NotEditing = true;
    // This goes by the name the node had before the edit, not by its place in the tree.
    if (NameBeforeEdit == QLatin1String("Root")) {
        refuse(QStringLiteral("This node can't be renamed"));
        return QStringLiteral("Root");
    }
    const tFolder *data = OrganizerNodeData(Node);
    if (data) {
        // Another node under the same parent ID (the root not counted) with
        // the new name in any case.
        QTreeWidgetItem *root = RootNode();
        // Every node except the edited one and the root is checked for the same ParentID. Renaming
        // "Jazz" to "ROCK" beside "Rock" is refused, and the node keeps "Jazz".
        for (QTreeWidgetItemIterator it(RadioTree_); *it; ++it) {
            QTreeWidgetItem *other = *it;
            if (other == Node || other == root)
                continue;
            const tFolder *o = OrganizerNodeData(other);
            if (o && o->ParentID == data->ParentID && other->text(0).compare(Text, Qt::CaseInsensitive) == 0) {
                refuse(QStringLiteral("A node with this name already exists"));
                const QString before = NameBeforeEdit;
                NameBeforeEdit.clear();
                return before;
            }
        }
    }
    return Text;
}

void tdOrganizer::iDeleteClick()
{
    // Nothing is deleted during a scan, without a selection, or for the root.
    if (ScanRunning)
        return;
    QTreeWidgetItem *selected = RadioTree_->currentItem();
    if (!selected || selected == RootNode())
        return;
    // Read before the item is deleted.
    const int32_t parentId = OrganizerNodeData(selected)->ParentID;
    deleteTree(selected);  // with all its descendants; their data stay until the dialog closes
    // The view picks the new current item by itself.
    QTreeWidgetItem *now = RadioTree_->currentItem();
    const tFolder *nowData = OrganizerNodeData(now);
    // If the new current item is a folder and no node other than the root still has the deleted
    // node's ParentID, that folder's icon goes back to closed.
    if (nowData && !nowData->IsStation()) {
        bool siblingsLeft = false;
        QTreeWidgetItem *root = RootNode();
        for (QTreeWidgetItemIterator it(RadioTree_); *it && !siblingsLeft; ++it) {
            const tFolder *o = OrganizerNodeData(*it);
            siblingsLeft = *it != root && o && o->ParentID == parentId;
        }
        if (!siblingsLeft)
            now->setIcon(0, NodePicture(0));
    }
    // The tuner must follow the new selection: left showing, its next
    // action would write station data into whatever node is selected now.
    UpdateForSelection();
}

void tdOrganizer::RadioTreeDragDrop(QTreeWidgetItem *Target)
{
    if (!Target)
        return;
    // The dragged node is the current item, since the tree allows single selection only and the
    // drag starts from it.
    QTreeWidgetItem *src = RadioTree_->currentItem();
    const tMoveRefusal refusal = CheckMove(src, Target);
    if (refusal != tMoveRefusal::None) {
        refuse(MoveRefusalText(refusal));
        return;
    }
    tFolder *data = OrganizerNodeData(src);
    // The data's parent link follows the item's new place, which ArchiveRows and the rename check
    // both rely on.
    data->ParentID = OrganizerNodeData(Target)->ID;
    // The node moves with everything under it (the same items and data),
    // and the target opens all the way down.
    QTreeWidgetItem *oldParent = src->parent();
    // takeChild and addChild keep the same item and its subtree; nothing is rebuilt.
    oldParent->takeChild(oldParent->indexOfChild(src));
    Target->addChild(src);
    expandAll(Target);
    // The old parent's icon is refreshed after losing the child.
    setPicture(oldParent);
    RadioTree_->setCurrentItem(src);
}

void tdOrganizer::refuse(const QString &Text)
{
    // A message may not open inside a drag or an editor's commit: it waits
    // for the event loop (a drag of the tree shows it once it has ended).
    pendingRefusal_ = Text;
    // During a tree drag, DragFinished shows the message instead.
    if (RadioTree_->Dragging())
        return;
    QTimer::singleShot(0, this, [this] { showPendingRefusal(); });
}

void tdOrganizer::showPendingRefusal()
{
    // Only the latest queued text is shown. It is cleared before the box opens, so when two timers
    // are queued for one message, the second finds it empty and returns.
    if (pendingRefusal_.isEmpty())
        return;
    const QString text = pendingRefusal_;
    pendingRefusal_.clear();
    systemBeep();
    boxes().warning(this, kBoxCaption, text);
}

// ---- Preset buttons ----

TLedSpeedButton *tdOrganizer::btRadio(int n) const
{
    return grid_->Button(n);
}

void tdOrganizer::showPresetButton(int n)
{
    // The preset that is current in the main window is drawn highlighted; the colours come from
    // the context.
    const bool current = ctx_.CurrentPreset && *ctx_.CurrentPreset == n;
    grid_->ShowPreset(n, presets()[n], current, ctx_.ColorFavAssButtonFM, ctx_.ColorFavAssButtonAM,
                      LedLitColor(ctx_.ColorFavNotAssButton));
}

bool tdOrganizer::btRadioDragOver(QObject *Source, int n)
{
    // Nothing can be dropped during a scan, from a foreign source, or where CanDropOnPreset
    // refuses.
    if (ScanRunning || !sourceCheck_ || !sourceCheck_(Source))
        return false;
    return CanDropOnPreset(RadioTree_->currentItem(), n, presets());
}

void tdOrganizer::btRadioDragDrop(QObject *Source, int n)
{
    // The drop repeats the drag-over check.
    if (!btRadioDragOver(Source, n))
        return;
    QTreeWidgetItem *node = RadioTree_->currentItem();
    const auto *station = static_cast<const tStation *>(OrganizerNodeData(node));
    // With no current-preset pointer, current is 0.
    const int current = ctx_.CurrentPreset ? *ctx_.CurrentPreset : 0;
    if (IsPresetNumber(current)) {
        presets()[current].Current = false;
        *ctx_.CurrentPreset = 0;
        showPresetButton(current);
    }
    tPreset &p = presets()[n];
    // A preset name has at most 40 characters.
    ::StorePreset(p, node->text(0), station->Frequency, station->Band, station->Stereo == 1);
    // The dropped preset becomes the current one, replacing the one cleared above.
    p.Current = true;
    if (ctx_.CurrentPreset)
        *ctx_.CurrentPreset = static_cast<uint8_t>(n);
    showPresetButton(n);
}

void tdOrganizer::BtMenuPopup(int n)
{
    // An invalid n falls back to preset 1.
    popupPreset_ = IsPresetNumber(n) ? n : 1;
    iClear_->setEnabled(presets()[popupPreset_].Stored);
    iClearAll_->setEnabled(true);
}

void tdOrganizer::iClearClick()
{
    if (ScanRunning)
        return;
    // Clears the name, frequency, stored flag and stereo, but leaves the band as it was; if this
    // preset was current, no preset is current afterwards.
    const int n = popupPreset_;
    tPreset &p = presets()[n];
    p.Name.clear();
    p.Frequency = 0;
    p.Stored = false;
    p.Stereo = false;
    if (ctx_.CurrentPreset && *ctx_.CurrentPreset == n)
        *ctx_.CurrentPreset = 0;
    showPresetButton(n);
}

void tdOrganizer::iClearAllClick()
{
    if (ScanRunning)
        return;
    systemBeep();
    // Answering No leaves every preset as it is.
    if (boxes().confirm(this, kBoxCaption, QStringLiteral("Clear all presets\rAre you sure?")) == QMessageBox::No)
        return;
    EmptyAllPresets(presets(), card().HasFM(), card().HasJapaneseFM());
    for (int n = 1; n <= kPresetCount; ++n)
        showPresetButton(n);
}

// ---- The tuner ----

void tdOrganizer::SetTunerBand(tBand Band)
{
    // Sets the panel for a band without tuning anything. Scan, Stereo and the tuned mark exist
    // only for FM.
    const bool fm = Band == bFM;
    btFM_->setChecked(fm);
    btAM_->setChecked(!fm);
    IsStereo_->setVisible(fm);
    LScan_->setVisible(fm);
    btScanPrev_->setVisible(fm);
    btScanNext_->setVisible(fm);
    btScanPrev_->setEnabled(fm);
    btScanNext_->setEnabled(fm);
    Tuned_->setVisible(fm);
    AM_FM_->setText(fm ? QStringLiteral("FM") : QStringLiteral("AM"));
    HZ_->setText(fm ? QStringLiteral("MHz") : QStringLiteral("kHz"));
    for (int i = 0; i < 12; ++i) {
        QLabel *l = freqLabels_[i];
        const bool shown = fm ? i < 9 : true;
        l->setVisible(shown);
        if (!shown)
            continue;
        l->setText(QLatin1String(fm ? kFMScale[i] : kAMScale[i]));
        // FM labels are 33 design units apart and AM labels 24. With sx unchanged, FM label 8 sits
        // at 6 + 3 + 264 = 273.
        l->move(6 + sx(3 + (fm ? 33 : 24) * i), l->y());
    }
    {
        const QSignalBlocker block(Frequency_);
        if (fm) {
            // Slider positions are in kHz, and TuneStation sets them to F * 1000, so F is in MHz
            // for both bands.
            Frequency_->setRange(76000, 108000);
            Frequency_->setSingleStep(1000);
            Frequency_->setPageStep(1000);
        } else {
            Frequency_->setRange(520, 1730);
            // The AM slider moves by the organizer's AM step, never by less than 1 kHz.
            Frequency_->setSingleStep(std::max(1, RoundToInt(AMStep * 1000.0)));
            Frequency_->setPageStep(std::max(1, RoundToInt(AMStep * 1000.0)));
        }
    }
    {
        const QSignalBlocker block(StepSlider_);
        const double unit = fm ? card().FMStep() : card().AMStep();
        const double step = fm ? FMStep : AMStep;
        if (unit > 0) {
            // The step slider's top is 1 MHz for FM and 0.05 for AM, counted in card steps: with a
            // card FM step of 0.05, the maximum is 20.
            StepSlider_->setMaximum(RoundToInt((fm ? 1.0 : 0.05) / unit));
            StepSlider_->setValue(RoundToInt(step / unit));
        }
        Step_->setText(StepText(Band, step));
    }
}

void tdOrganizer::ShowOutOfRange(bool On)
{
    LOut_->setVisible(On);
    // Out of range turns the digits and the point red and shows the label; otherwise they are
    // aqua.
    const QColor c = On ? kRed : kAqua;
    setFill(Point_, c);
    for (TDisplay *d : digits_) {
        d->setOnColor(c);
        d->setPenOnColor(c);
    }
}

void tdOrganizer::ShowTunerDigits(double F)
{
    const bool fm = TunerBand == bFM;
    // The digits are formed over the FM panel's range from kJapaneseFMMin, or over the AM range;
    // at most six digits are shown.
    const tDigitText t = FrequencyDigits(F, fm ? kJapaneseFMMin : kAMMin, fm ? kFMMax : kAMMax);
    for (int i = 0; i < 6 && i < t.Digits.size(); ++i)
        digits_[i]->setDigit(static_cast<unsigned char>(t.Digits.at(i).toLatin1()));
    Point_->setVisible(t.Point);
}

void tdOrganizer::setTunedLabel(const QString &Text, bool Lit)
{
    Tuned_->setText(Text);
    setTextColour(Tuned_, Lit ? kWhite : kGray);
}

void tdOrganizer::ShowTunedState()
{
    // "!" when the card lacks the tuner's band. Otherwise signal 1, 2 or 3 shows lit, and any
    // other value shows a gray "?".
    if (!cardHasTunerBand()) {
        setTunedLabel(QStringLiteral("!"), false);
        return;
    }
    switch (card().GetSignal()) {
    case 1:
        setTunedLabel(QStringLiteral("T"), true);
        break;
    case 2:
        setTunedLabel(QStringLiteral("S"), true);
        break;
    case 3:
        setTunedLabel(QStringLiteral("M"), true);
        break;
    default:
        setTunedLabel(QStringLiteral("?"), false);
        break;
    }
}

void tdOrganizer::UpdateTuneButtons(double F)
{
    // The lower end of FM is kJapaneseFMMin whatever the card's band; the scan buttons follow the
    // ends only for FM.
    if (TunerBand == bFM) {
        btTunePrev_->setEnabled(F > kJapaneseFMMin);
        btScanPrev_->setEnabled(F > kJapaneseFMMin);
        btTuneNext_->setEnabled(F < kFMMax);
        btScanNext_->setEnabled(F < kFMMax);
    } else {
        btTunePrev_->setEnabled(F > kAMMin);
        btTuneNext_->setEnabled(F < kAMMax);
    }
}

int tdOrganizer::TuneStation(tBand Band, bool SkipStatus, double F)
{
    // Every tuning here edits the selected station: with anything else
    // selected there is nothing to tune.
    tStation *station = SelectedStation();
    // Returns 0 and changes nothing without a selected station. F > 0 tunes to F snapped. F <= 0,
    // as the band buttons pass, switches the card's band and takes the card's own frequency.
    // Either way the slider, the status, the buttons, the digits and the station's frequency and
    // band follow. The result is the signal status, which is 0 unless FM was measured.
    if (!station)
        return 0;
    // SetTunerBand runs only on a change of band, since it resets the slider ranges.
    if (Band != TunerBand)
        SetTunerBand(Band);
    // The digits and the tune buttons below go by the tuner's band: it is
    // the new one from here on.
    TunerBand = Band;
    TRadioCard &c = card();
    if (F > 0) {
        if (Band == bAM) {
            // On the card's own grid, as the main window tunes: the
            // organizer's step is only how far the fine tuning moves.
            F = SnapFrequency(F, c.AMStep(), kAMMin, kAMMax);
            if (c.HasAM()) {
                if (c.Muted())
                    c.Unmute();
                c.Tune(station->Stereo == 1, bAM, F);
            }
            ShowOutOfRange(!c.HasAM());
        } else {
            // Snapped into the panel's own 76-108 range, not the card's: a
            // station outside the card's band (below 87, or above 91 with
            // the Japanese band) keeps its frequency while the card sits at
            // the band edge.
            F = SnapFrequency(F, c.FMStep(), kJapaneseFMMin, kFMMax);
            // A station outside the card's FM range keeps its own frequency; the card is tuned to
            // the band's start instead, and the panel reports out of range.
            const bool inBand = F >= c.FMMin() && F <= c.FMMax();
            if (c.HasFM()) {
                if (c.Muted())
                    c.Unmute();
                c.Tune(station->Stereo == 1, bFM, inBand ? F : (ctx_.JapaneseFM ? kJapaneseFMMin : kFMMin));
            }
            ShowOutOfRange(!inBand);
        }
    } else {
        // The band buttons land here.
        c.SetBand(Band);
        if (Band == bAM) {
            F = SnapFrequency(c.Frequency(), c.AMStep(), kAMMin, kAMMax);
            ShowOutOfRange(!c.HasAM());
        } else {
            // Snapped into the card's own FM range here, so this branch is never out of range.
            F = SnapFrequency(c.Frequency(), c.FMStep(), c.FMMin(), c.FMMax());
            ShowOutOfRange(false);
        }
    }
    btFM_->setChecked(Band == bFM);
    btAM_->setChecked(Band == bAM);
    {
        // Blocked, so setting the position does not call FrequencyChange back.
        const QSignalBlocker block(Frequency_);
        Frequency_->setToolTip(Band == bFM ? regional().formatFixed(F, 1, 3) + QStringLiteral(" MHz")
                                           : QString::number(RoundToInt(F * 1000.0)) + QStringLiteral(" kHz"));
        Frequency_->setValue(RoundToInt(F * 1000.0));
    }
    int status = 0;
    // SkipStatus is true while the slider is held, and FrequencyEndSliding shows the state on
    // release. Only FM inside the card's band is measured; AM always shows a gray "?".
    if (!SkipStatus) {
        if (Band == bFM && c.HasFM() && F >= c.FMMin())
            status = c.GetSignal();
        static const char *const kStatus[] = {"?", "T", "S", "M"};
        setTunedLabel(QLatin1String(kStatus[std::clamp(status, 0, 3)]), status > 0);
    }
    UpdateTuneButtons(F);
    ShowTunerDigits(F);
    station->Frequency = F;
    station->Band = Band;
    IsStereo_->setEnabled(Band == bFM);
    IsStereo_->setChecked(station->Stereo == 1);
    TunerBand = Band;
    return status;
}

void tdOrganizer::FrequencyChange(int Position)
{
    // Detached during a scan.
    if (!frequencyHandlerAttached_)
        return;
    TuneStation(TunerBand, Frequency_->isSliderDown(), Position / 1000.0);
}

void tdOrganizer::FrequencyEndSliding()
{
    const int position = Frequency_->value();
    // The tooltip is set again from the final position, once the slider is released.
    Frequency_->setToolTip(TunerBand == bFM
                               ? FormatFrequency(position / 1000.0, kJapaneseFMMin, kFMMax) + QStringLiteral(" MHz")
                               : QString::number(position) + QStringLiteral(" kHz"));
    ShowTunedState();
    UpdateTuneButtons(position / 1000.0);
}

void tdOrganizer::btTunePrevClick()
{
    if (ScanRunning)
        return;
    const double step = TunerBand == bFM ? FMStep : AMStep;
    // Fine tuning moves by the organizer's step, starting from the slider's position.
    const double f = Frequency_->value() / 1000.0 - step;
    const double end = Frequency_->minimum() / 1000.0;
    // The stop test uses the card's frequency when the card has the band, and the target
    // otherwise. With the card at 76 on FM, where the slider starts, nothing happens.
    if (cardHasTunerBand() ? card().Frequency() <= end : f <= end)
        return;
    TuneStation(TunerBand, false, f);
}

void tdOrganizer::btTuneNextClick()
{
    if (ScanRunning)
        return;
    const double step = TunerBand == bFM ? FMStep : AMStep;
    const double f = Frequency_->value() / 1000.0 + step;
    const double end = Frequency_->maximum() / 1000.0;
    if (cardHasTunerBand() ? card().Frequency() >= end : f >= end)
        return;
    TuneStation(TunerBand, false, f);
}

void tdOrganizer::btFMClick()
{
    // -1 makes TuneStation switch the card's band and keep the card's frequency.
    TuneStation(bFM, false, -1);
}

void tdOrganizer::btAMClick()
{
    TuneStation(bAM, false, -1);
}

void tdOrganizer::btSpinStepBottomClick()
{
    if (ScanRunning)
        return;
    // The step never goes below the slider's minimum.
    if (StepSlider_->value() <= StepSlider_->minimum())
        return;
    const double unit = TunerBand == bFM ? card().FMStep() : card().AMStep();
    double &step = TunerBand == bFM ? FMStep : AMStep;
    // One card step less: 0.2 with a card step of 0.05 becomes 0.15, and the slider reads 3. The
    // slider is blocked so that StepSliderChange does not recompute the step.
    step -= unit;
    Step_->setText(StepText(TunerBand, step));
    const QSignalBlocker block(StepSlider_);
    if (unit > 0)
        StepSlider_->setValue(RoundToInt(step / unit));
}

void tdOrganizer::btSpinStepTopClick()
{
    if (ScanRunning)
        return;
    // The step never goes above the slider's maximum.
    if (StepSlider_->value() >= StepSlider_->maximum())
        return;
    const double unit = TunerBand == bFM ? card().FMStep() : card().AMStep();
    double &step = TunerBand == bFM ? FMStep : AMStep;
    step += unit;
    Step_->setText(StepText(TunerBand, step));
    const QSignalBlocker block(StepSlider_);
    if (unit > 0)
        StepSlider_->setValue(RoundToInt(step / unit));
}

void tdOrganizer::StepSliderChange(int Position)
{
    if (ScanRunning)
        return;
    const double unit = TunerBand == bFM ? card().FMStep() : card().AMStep();
    double &step = TunerBand == bFM ? FMStep : AMStep;
    // The step is always a whole number of card steps; a card step of 0 makes it 0.
    step = Position * unit;
    Step_->setText(StepText(TunerBand, step));
}

void tdOrganizer::IsStereoClick(bool Checked)
{
    // Only the station's flag changes; the card hears of it at the next tuning.
    if (tStation *station = SelectedStation())
        station->Stereo = Checked ? 1 : 0;
}

void tdOrganizer::btScanPrevClick()
{
    scan(false);
}

void tdOrganizer::btScanNextClick()
{
    scan(true);
}

void tdOrganizer::btStopScanClick()
{
    // Read by the scan loop after each pump.
    StopScanRequest = true;
}

void tdOrganizer::pump()
{
    if (scanPump_)
        scanPump_();
}

void tdOrganizer::scan(bool Up)
{
    // Scans only with a station selected, never twice at once, and not when the card already sits
    // at the end in the scan's direction.
    if (ScanRunning || !SelectedStation())
        return;
    TRadioCard &c = card();
    if (TunerBand == bFM && !c.HasFM())
        return;
    if (SameFrequency(c.Frequency(), Up ? c.BandMax() : c.BandMin()))
        return;

    ScanRunning = true;
    // The tree and the slider handler are cut off, so no selection change or slider event can
    // retune the station while the scan runs.
    RadioTree_->setEnabled(false);
    frequencyHandlerAttached_ = false;
    btScanPrev_->setEnabled(false);
    btScanNext_->setEnabled(false);
    btScanPrev_->hide();
    btScanNext_->hide();
    btStopScan_->move(btScanPrev_->pos());
    btStopScan_->show();
    setTextColour(Tuned_, kGray);
    Scanning_->setText(Up ? QStringLiteral(">") : QStringLiteral("<"));
    Scanning_->show();
    StopScanRequest = false;

    double f = c.Frequency();
    while ((Up ? f < c.BandMax() : f > c.BandMin()) && !StopScanRequest) {
        // Events processed here can set StopScanRequest, through Stop, Cancel or OK.
        pump();
        if (StopScanRequest)
            break;
        f += Up ? c.FMStep() : -c.FMStep();
        const int status = TuneStation(TunerBand, false, f);
        ShowTunerDigits(f);
        // Any signal status from 1 to 3 ends the scan at that frequency.
        if (status >= 1 && status <= 3)
            break;
        setTunedLabel(QStringLiteral("?"), false);
        // A step that is not positive would never reach the band's end.
        if (!(c.FMStep() > 0))
            break;
    }

    btScanPrev_->show();
    btScanNext_->show();
    btStopScan_->hide();
    Scanning_->hide();
    frequencyHandlerAttached_ = true;
    // The tune buttons are set by where the card ended up.
    UpdateTuneButtons(c.Frequency());
    ScanRunning = false;
    RadioTree_->setEnabled(true);
}

// ---- Closing ----

std::vector<QString> tdOrganizer::ArchiveRows() const
{
    // Depth-first, every node before its children, with siblings in order; the root itself is not
    // written. A root with A (holding A1) and B gives the rows A, A1, B.
    std::vector<QString> rows;
    QTreeWidgetItem *root = RootNode();
    if (!root)
        return rows;
    // Tree order: every node before its children, siblings in their order.
    std::vector<QTreeWidgetItem *> pending;
    // Children are pushed in reverse, so the first child is popped first.
    for (int i = root->childCount() - 1; i >= 0; --i)
        pending.push_back(root->child(i));
    while (!pending.empty()) {
        QTreeWidgetItem *n = pending.back();
        pending.pop_back();
        if (const tFolder *data = OrganizerNodeData(n))
            rows.push_back(StationArchiveRow(*data, n->text(0)));
        for (int i = n->childCount() - 1; i >= 0; --i)
            pending.push_back(n->child(i));
    }
    return rows;
}

void tdOrganizer::btSaveExitClick()
{
    // A running scan ends at its next step.
    StopScanRequest = true;
    QString error;
    if (!WriteStationArchive(ctx_.ArchivePath, ArchiveRows(), &error)) {
        // The old archive is still there; the dialog stays open so that
        // nothing is lost.
        systemBeep();
        QString text = QStringLiteral("Can't write the station archive\r") + ctx_.ArchivePath;
        if (!error.isEmpty())
            text += QStringLiteral("\r") + error;
        boxes().error(this, kBoxCaption, text);
        return;
    }
    // The dialog closes only after the archive has been written.
    accept();
}

void tdOrganizer::btCancelClick()
{
    reject();
}

void tdOrganizer::reject()
{
    // A running scan ends at its next step; the dialog's loop returns once
    // it has.
    StopScanRequest = true;
    // Overriding reject covers Cancel, Escape and the close button alike.
    tToolDialog::reject();
}

void tdOrganizer::btHelpClick()
{
    emit helpRequested(QLatin1String(HelpTopic));
}
