#pragma once
#include <QIcon>
#include <QStyledItemDelegate>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "controls/HETreeView.h"
#include "dialogs/ToolDialog.h"
#include "model/Presets.h"
#include "model/StationArchive.h"

class MessageBoxes;
class QAction;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QSlider;
class QToolButton;
class TDisplay;
class TLedSpeedButton;
class TPresetGrid;
class TRadioCard;
class tSpinButton;

// What the station organizer works on: the main window's card and preset
// table (changed in place by drops and clears), its LED colours, band and
// steps, the ranges of its tuning sliders, and where the archive lies.
struct tOrganizerContext {
    TRadioCard *Card = nullptr;
    tPresetsP *PresetTable = nullptr;
    uint8_t *CurrentPreset = nullptr;   // 0..100, 0 = none
    uint8_t ColorFavAssButtonFM = 0;    // LED colour indexes
    uint8_t ColorFavAssButtonAM = 0;
    uint8_t ColorFavNotAssButton = 0;
    bool JapaneseFM = false;
    double FMStep = 0.05;               // MHz
    double AMStep = 0.001;              // MHz
    // The main window's frequency slider (kHz) and step slider.
    int FrequencySliderMaximum = 108000;
    int FrequencySliderIncrement = 1000;
    int StepSliderMinimum = 1;
    int StepSliderMaximum = 20;
    QString ArchivePath;                // Kelvano.db
    MessageBoxes *Boxes = nullptr;      // messageBoxes() when empty
};

// The data object of a tree node (nullptr for a node that has none).
tFolder *OrganizerNodeData(const QTreeWidgetItem *Item);

// Why a node may not be moved onto another, in the order the tests run.
enum class tMoveRefusal {
    None,
    SameNode,         // the target is the node or its parent
    DragRoot,         // the node is the root
    ParentOntoChild,  // the target lies inside the node
    NameExists,       // a child of the target bears the node's name (any case)
    NotAFolder,       // the target is a station
};
// The refusal of a move of Src onto Target (tMoveRefusal::None: allowed).
tMoveRefusal CheckMove(const QTreeWidgetItem *Src, const QTreeWidgetItem *Target);
// The message of a refusal (empty for None).
QString MoveRefusalText(tMoveRefusal Refusal);
// Whether station Node may go onto preset button n (1..100): it is a
// station, and no stored preset holds the same frequency text on the same
// band, whichever the button.
bool CanDropOnPreset(const QTreeWidgetItem *Node, int n, const tPresetsP &Table);

// The organizer's tree: a sorted tree view whose drags only ever copy (a
// drag that ended as a move would make the view delete the dragged rows),
// whose drops are decided by the dialog, and which reports clicks, key
// presses and releases, and the end of a label edit.
class tOrganizerTree : public THETreeView {
    Q_OBJECT
public:
    explicit tOrganizerTree(QWidget *parent = nullptr);

    // Whether a drag comes from this tree (by default: its source is this
    // view). Tests put their own check here, for events made by hand.
    std::function<bool(QObject *Source)> AcceptsSource;
    // A drag this tree accepted was dropped on Target (nullptr: on no node).
    std::function<void(QTreeWidgetItem *Target)> DropOnNode;
    // Called once a drag of this tree has ended.
    std::function<void()> DragFinished;

    // Gives the view the created state SortAllLevels asks for, before the
    // dialog is shown.
    void EnsureHandle() { create(); }
    bool Dragging() const { return dragging_; }

signals:
    void selectionInput();
    void editEnded();

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    bool ownDrag(QObject *source) const;
    // Takes the drag as a copy when it is the tree's own, refuses it if not.
    void acceptOwnDrag(QDragMoveEvent *event) const;
    bool dragging_ = false;
};

// The label editor of the tree: tells the dialog when an edit starts, and
// commits a new name only when the dialog takes it.
class tOrganizerNameDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    std::function<void()> EditStarted;
    // Given the node and the edited text; gives the text the node keeps.
    std::function<QString(QTreeWidgetItem *Node, const QString &Text)> EditDone;
    QTreeWidget *Tree = nullptr;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
};

// "Kelvano channels organizer": the user's catalogue of stations as a tree
// of folders and stations, kept in the station archive, with a small tuner
// that plays the selected station and the 100 preset buttons to drop
// stations on. Drops and clears change the main window's presets at once;
// the archive is rewritten only on OK.
class tdOrganizer : public tToolDialog {
    Q_OBJECT
public:
    explicit tdOrganizer(const tOrganizerContext &Context, QWidget *Owner = nullptr);
    ~tdOrganizer() override;

    static constexpr const char *HelpTopic = "The_organizer";

    // Design size of the form (frame included) that positions are scaled by.
    static constexpr int kDesignWidth = 528;
    static constexpr int kDesignHeight = 386;

    // ---- State ----
    int32_t NodeCounter = 0;       // the last ID handed out
    QString NameBeforeEdit;
    bool NotEditing = true;
    double FMStep = 0.05;          // the organizer's own steps, MHz
    double AMStep = 0.001;
    tBand TunerBand = bFM;
    bool ScanRunning = false;
    bool StopScanRequest = false;
    int CreatedWidth = kDesignWidth;
    int CreatedHeight = kDesignHeight;

    // What the scan runs between its steps:
    // QCoreApplication::processEvents() unless a test puts its own here.
    void SetScanPump(std::function<void()> Pump) { scanPump_ = std::move(Pump); }
    // Whether a drag comes from the organizer's tree (the tree and the
    // preset buttons ask it).
    void SetDragSourceCheck(std::function<bool(QObject *Source)> Check);

    // ---- Controls (each one's object name is its accessor's name) ----
    tOrganizerTree *RadioTree() const { return RadioTree_; }
    QTreeWidgetItem *RootNode() const;
    QMenu *OrgMenu() const { return OrgMenu_; }
    QAction *iRename() const { return iRename_; }
    QAction *iDelete() const { return iDelete_; }
    QAction *iAdd() const { return iAdd_; }
    QAction *AddFolder() const { return AddFolder_; }
    QAction *AddStation() const { return AddStation_; }
    QGroupBox *GroupBox1() const { return GroupBox1_; }
    // Preset button n (1..100), "btRadio" + TwoDigits(n).
    TLedSpeedButton *btRadio(int n) const;
    QMenu *BtMenu() const { return BtMenu_; }
    QAction *iClear() const { return iClear_; }
    QAction *iClearAll() const { return iClearAll_; }
    QGroupBox *StationData() const { return StationData_; }
    QSlider *Frequency() const { return Frequency_; }
    QLabel *FreqLabel(int i) const { return freqLabels_[i - 1]; }  // Freq01..Freq12
    QToolButton *btFM() const { return btFM_; }
    QToolButton *btAM() const { return btAM_; }
    TDisplay *Dig(int i) const { return digits_[i - 1]; }  // 1..6
    QLabel *Point() const { return Point_; }
    QLabel *Tuned() const { return Tuned_; }
    QLabel *Scanning() const { return Scanning_; }
    QLabel *AM_FM() const { return AM_FM_; }
    QLabel *HZ() const { return HZ_; }
    QLabel *LOut() const { return LOut_; }
    QToolButton *btTunePrev() const { return btTunePrev_; }
    QToolButton *btTuneNext() const { return btTuneNext_; }
    QToolButton *btScanPrev() const { return btScanPrev_; }
    QToolButton *btScanNext() const { return btScanNext_; }
    QToolButton *btStopScan() const { return btStopScan_; }
    tSpinButton *btSpinStep() const { return btSpinStep_; }
    QSlider *StepSlider() const { return StepSlider_; }
    QLabel *Step() const { return Step_; }
    QLabel *LStep() const { return LStep_; }
    QCheckBox *IsStereo() const { return IsStereo_; }
    QPushButton *btHelp() const { return btHelp_; }
    QPushButton *btCancel() const { return btCancel_; }
    QPushButton *btOk() const { return btOk_; }

    // ---- Handlers ----
    void UpdateForSelection();
    void AddFolderClick();
    void AddStationClick();
    void iRenameClick();
    void iDeleteClick();
    void RadioTreeEditing();
    // The end of a label edit of Node with Text; gives the name it keeps.
    QString RadioTreeEdited(QTreeWidgetItem *Node, const QString &Text);
    void RadioTreeExpanded(QTreeWidgetItem *Node);
    void RadioTreeCollapsed(QTreeWidgetItem *Node);
    // A drop of the selected node onto Target (the drag's source accepted).
    void RadioTreeDragDrop(QTreeWidgetItem *Target);
    bool btRadioDragOver(QObject *Source, int n);
    void btRadioDragDrop(QObject *Source, int n);
    // The preset popup opened on button n.
    void BtMenuPopup(int n);
    void iClearClick();
    void iClearAllClick();
    int TuneStation(tBand Band, bool SkipStatus, double F);
    void SetTunerBand(tBand Band);
    void ShowOutOfRange(bool On);
    void ShowTunerDigits(double F);
    void ShowTunedState();
    void UpdateTuneButtons(double F);
    void FrequencyChange(int Position);
    void FrequencyEndSliding();
    void btTunePrevClick();
    void btTuneNextClick();
    void btFMClick();
    void btAMClick();
    void btSpinStepBottomClick();
    void btSpinStepTopClick();
    void StepSliderChange(int Position);
    void IsStereoClick(bool Checked);
    void btScanPrevClick();
    void btScanNextClick();
    void btStopScanClick();
    void btSaveExitClick();
    void btCancelClick();
    void btHelpClick();

    // The station selected in the tree, or nullptr when the selection is a
    // folder, the root or nothing.
    tStation *SelectedStation() const;
    // The rows OK would write, in tree order.
    std::vector<QString> ArchiveRows() const;
    // The dialog's current client height.
    int ClientHeight() const { return height(); }

    // The three node pictures: closed folder, open folder, station.
    static QIcon NodePicture(int Index);

protected:
    void reject() override;

private:
    void buildForm();
    void buildTuner();
    void buildPresets();
    void loadArchive();
    QTreeWidgetItem *newNode(QTreeWidgetItem *Parent, std::unique_ptr<tFolder> Data, const QString &Name);
    // A new child named Name of the selected folder (the root included),
    // made by Make from the folder's ID and a new one; nothing while a scan
    // runs or when a station is selected.
    void addToSelectedFolder(const QString &Name,
                             const std::function<std::unique_ptr<tFolder>(int32_t Parent, int32_t Id)> &Make);
    void setPicture(QTreeWidgetItem *Node);
    void expandAll(QTreeWidgetItem *Node);
    int32_t nextNodeId();
    bool cardHasTunerBand() const;
    bool cardHasBand(tBand Band) const;
    void setTunedLabel(const QString &Text, bool Lit);
    void setDialogTall(bool Tall);
    void showPresetButton(int n);
    void refuse(const QString &Text);
    void showPendingRefusal();
    void scan(bool Up);
    void pump();
    int sx(int v) const;
    int sy(int v) const;
    MessageBoxes &boxes() const;
    TRadioCard &card() const { return *ctx_.Card; }
    tPresetsP &presets() const { return *ctx_.PresetTable; }

    tOrganizerContext ctx_;
    std::vector<std::unique_ptr<tFolder>> nodeData_;
    std::function<void()> scanPump_;
    std::function<bool(QObject *)> sourceCheck_;
    bool frequencyHandlerAttached_ = true;
    int popupPreset_ = 1;
    QString pendingRefusal_;

    tOrganizerTree *RadioTree_ = nullptr;
    tOrganizerNameDelegate *delegate_ = nullptr;
    QMenu *OrgMenu_ = nullptr;
    QAction *iRename_ = nullptr;
    QAction *iDelete_ = nullptr;
    QAction *iAdd_ = nullptr;
    QAction *AddFolder_ = nullptr;
    QAction *AddStation_ = nullptr;
    QGroupBox *GroupBox1_ = nullptr;
    TPresetGrid *grid_ = nullptr;
    QMenu *BtMenu_ = nullptr;
    QAction *iClear_ = nullptr;
    QAction *iClearAll_ = nullptr;
    QGroupBox *StationData_ = nullptr;
    QSlider *Frequency_ = nullptr;
    std::array<QLabel *, 12> freqLabels_{};
    QToolButton *btFM_ = nullptr;
    QToolButton *btAM_ = nullptr;
    QFrame *Panel_ = nullptr;
    std::array<TDisplay *, 6> digits_{};
    QLabel *Point_ = nullptr;
    QLabel *Tuned_ = nullptr;
    QLabel *Scanning_ = nullptr;
    QLabel *AM_FM_ = nullptr;
    QLabel *HZ_ = nullptr;
    QLabel *LOut_ = nullptr;
    QLabel *Label1_ = nullptr;
    QLabel *LScan_ = nullptr;
    QToolButton *btTunePrev_ = nullptr;
    QToolButton *btTuneNext_ = nullptr;
    QToolButton *btScanPrev_ = nullptr;
    QToolButton *btScanNext_ = nullptr;
    QToolButton *btStopScan_ = nullptr;
    tSpinButton *btSpinStep_ = nullptr;
    QSlider *StepSlider_ = nullptr;
    QLabel *Step_ = nullptr;
    QLabel *LStep_ = nullptr;
    QCheckBox *IsStereo_ = nullptr;
    QPushButton *btHelp_ = nullptr;
    QPushButton *btCancel_ = nullptr;
    QPushButton *btOk_ = nullptr;
};
