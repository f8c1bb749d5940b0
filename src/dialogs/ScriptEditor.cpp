// The script editor. Entries are copies: the host's active script is
// touched only by OK. The time rules (core/ScriptTimes) keep the list in
// time order; every time the editor gives lies after 00:00, which the script
// reader refuses.
#include "dialogs/ScriptEditor.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>

#include <cmath>

#include "controls/FileDialogColumns.h"
#include "core/ScriptTimes.h"
#include "dialogs/Beep.h"
#include "dialogs/MessageBoxes.h"
#include "model/TextHelpers.h"
#include "radiocards/RadioCard.h"

namespace {

// A palette drag carries this type, with the dragged palette row as decimal text; only the script
// list takes it.
const char kPaletteMime[] = "application/x-kelvano-script-palette";
// A script-row drag carries this type, with its row number. The script list takes it to move the
// row, and the palette takes it to delete the row.
const char kScriptMime[] = "application/x-kelvano-script-row";
// The caption while no file is named; caption() uses it whenever NoFileName_ is true.
const char kDesignCaption[] = "Kelvano programming -";
// FileName_ takes this while no file is chosen, and Save as then proposes it.
const char kNoName[] = "NoName.Kvs";

// A small picture of each kind: a coloured badge with the kind's letter.
QPixmap kindPicture(uint8_t Kind)
{
    // Eight entries, indexed by kind value; a kind of 8 or more uses entry 0.
    static const struct {
        QColor colour;
        char letter;
    } pics[] = {{Qt::gray, '?'},       {QColor(0, 128, 0), 'M'}, {QColor(128, 0, 0), 'U'},
                {QColor(0, 0, 160), 'B'}, {QColor(128, 128, 0), 'V'}, {QColor(0, 128, 128), 'J'},
                {QColor(128, 0, 128), 'P'}, {Qt::black, 'O'}};
    const auto &p = pics[Kind < 8 ? Kind : 0];
    // A fresh 16 by 16 pixmap is drawn on every call, so each painted row builds its own.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter g(&pm);
    g.setRenderHint(QPainter::Antialiasing);
    g.setBrush(p.colour);
    g.setPen(Qt::NoPen);
    g.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    g.setPen(Qt::white);
    QFont f = g.font();
    f.setPixelSize(11);
    f.setBold(true);
    g.setFont(f);
    g.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString(QLatin1Char(p.letter)));
    return pm;
}

// Paints a row: the picture at (5, 2), the name at x 25 (27 in the palette)
// and, for script rows, the time after the width of "MuteOff" + 7.
class tRowDelegate : public QStyledItemDelegate {
public:
    tRowDelegate(bool ScriptRows, QObject *Parent) : QStyledItemDelegate(Parent), scriptRows_(ScriptRows) {}
    // Paints the whole row itself: background, picture, then the kind's name from KindName. The
    // item's own text is never painted, so the text set by refreshRow does not show here.
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        p->fillRect(option.rect, selected ? option.palette.highlight() : option.palette.base());
        p->setPen(selected ? option.palette.highlightedText().color() : option.palette.text().color());
        // The kind is read from UserRole, which refreshRow sets for script rows and the
        // constructor sets for palette rows.
        const uint8_t kind = uint8_t(index.data(Qt::UserRole).toInt());
        p->drawPixmap(option.rect.topLeft() + QPoint(5, 2), kindPicture(kind));
        const int x = scriptRows_ ? 25 : 27;
        const QRect textRect = option.rect.adjusted(x, 3, 0, 0);
        p->drawText(textRect, Qt::AlignLeft | Qt::AlignTop, tdProgr::KindName(kind));
        if (scriptRows_) {
            // The time starts after the width of "MuteOff" plus 7 pixels, so the times of all rows
            // line up in one column.
            const int tx = x + option.fontMetrics.horizontalAdvance(QStringLiteral("MuteOff")) + 7;
            p->drawText(option.rect.adjusted(tx, 3, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                        index.data(Qt::UserRole + 1).toString());
        }
    }
    // Every row is 20 pixels high, and the palette heights in the constructor are built on that.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return QSize(10, 20); }

private:
    bool scriptRows_;
};

}  // namespace

// A list whose rows are dragged as their row number under the list's own
// type; a drag is taken while accepts() says so.
class tRowDragList : public QListWidget {
public:
    // Both lists start and take drags; accepts() decides which drops are taken.
    tRowDragList(tdProgr &Editor, const char *Mime, QWidget *Parent)
        : QListWidget(Parent), editor_(Editor), mime_(QLatin1String(Mime))
    {
        setDragEnabled(true);
        setAcceptDrops(true);
        setDragDropMode(QAbstractItemView::DragDrop);
    }

protected:
    QStringList mimeTypes() const override { return {mime_}; }
    // The dragged items are ignored and currentRow() is sent as decimal text, e.g. row 3 as "3";
    // receivers read it back with toInt.
    QMimeData *mimeData(const QList<QListWidgetItem *> &) const override
    {
        auto *m = new QMimeData;
        m->setData(mime_, QByteArray::number(currentRow()));
        return m;
    }
    // Enter and move use the same test, so a refused drag is refused from its first event on.
    void dragEnterEvent(QDragEnterEvent *e) override { dragMoveEvent(e); }
    void dragMoveEvent(QDragMoveEvent *e) override
    {
        if (accepts(e->mimeData()))
            e->acceptProposedAction();
        else
            e->ignore();
    }
    // Each list decides here which payloads it takes.
    virtual bool accepts(const QMimeData *m) const = 0;

    // The view does not apply drops itself; it hands them to the editor, which rebuilds the list.
    tdProgr &editor_;

private:
    QString mime_;
};

// The script list: a drag source and a drop target for its own rows (moved)
// and the palette's (inserted, or appended below the last row).
class tScriptList : public tRowDragList {
public:
    tScriptList(tdProgr &Editor, QWidget *Parent) : tRowDragList(Editor, kScriptMime, Parent)
    {
        // The indicator shows the insertion point between rows.
        setDropIndicatorShown(true);
        setDefaultDropAction(Qt::MoveAction);
    }

protected:
    void dropEvent(QDropEvent *e) override
    {
        const QModelIndex at = indexAt(e->position().toPoint());
        // A drop below the last row has no index under it, so it targets count(), one past the
        // end.
        const int target = at.isValid() ? at.row() : count();
        if (e->mimeData()->hasFormat(QLatin1String(kPaletteMime))) {
            // The palette row is selected first, because RightClick and InsertFromPalette both
            // read the palette's current row.
            editor_.SelectPaletteRow(e->mimeData()->data(QLatin1String(kPaletteMime)).toInt());
            // Below the last row, the new entry is appended with a time taken from the clock; over
            // a row, it is inserted before that row.
            if (target >= count())
                editor_.RightClick();
            else
                editor_.InsertFromPalette(target);
        } else if (e->mimeData()->hasFormat(QLatin1String(kScriptMime))) {
            // The editor moves the entry and gives it a new time, or beeps and leaves it where it
            // was.
            editor_.MoveRow(e->mimeData()->data(QLatin1String(kScriptMime)).toInt(), target);
        }
        // The list is rebuilt by the editor: nothing for the view to move.
        e->setDropAction(Qt::CopyAction);
        e->accept();
    }

    bool accepts(const QMimeData *m) const override
    {
        return m->hasFormat(QLatin1String(kPaletteMime)) || m->hasFormat(QLatin1String(kScriptMime));
    }
};

namespace {

// The palette: a drag source of actions and a drop target for script rows
// (removed) while the script has entries.
class tPaletteList : public tRowDragList {
public:
    tPaletteList(tdProgr &Editor, QWidget *Parent) : tRowDragList(Editor, kPaletteMime, Parent) {}

protected:
    // Script rows are taken only while the script has entries, so there is always something to
    // remove.
    bool accepts(const QMimeData *m) const override
    {
        return m->hasFormat(QLatin1String(kScriptMime)) && !editor_.Entries().empty();
    }
    // Deletion takes the same path as the < button: the dragged row is selected, then LeftClick
    // removes the selected entry.
    void dropEvent(QDropEvent *e) override
    {
        // Other payloads, such as the palette's own rows, are left unaccepted.
        if (!e->mimeData()->hasFormat(QLatin1String(kScriptMime)))
            return;
        editor_.SelectRow(e->mimeData()->data(QLatin1String(kScriptMime)).toInt());
        editor_.LeftClick();
        e->setDropAction(Qt::CopyAction);
        e->accept();
    }
};

// adjustSize makes the label exactly as wide as its starting text, so callers that later set
// longer text fix the width themselves.
QLabel *label(QWidget *Parent, const char *Name, const QString &Text, int X, int Y)
{
    auto *l = new QLabel(Text, Parent);
    l->setObjectName(QLatin1String(Name));
    l->move(X, Y);
    l->adjustSize();
    return l;
}

QFrame *panel(QWidget *Parent, const char *Name, const QRect &Geometry)
{
    auto *f = new QFrame(Parent);
    f->setObjectName(QLatin1String(Name));
    f->setFrameShape(QFrame::NoFrame);  // the panels lose their bevels
    f->setGeometry(Geometry);
    return f;
}

QSpinBox *spin(QWidget *Parent, const char *Name, int Min, int Max, const QRect &Geometry)
{
    auto *s = new QSpinBox(Parent);
    s->setObjectName(QLatin1String(Name));
    // A typed value outside the range is clamped by the spin box itself.
    s->setRange(Min, Max);
    s->setGeometry(Geometry);
    return s;
}

QToolButton *tool(QWidget *Parent, const char *Name, const QString &Text, const QRect &Geometry)
{
    auto *b = new QToolButton(Parent);
    b->setObjectName(QLatin1String(Name));
    b->setText(Text);
    b->setGeometry(Geometry);
    return b;
}

}  // namespace

// The name shown for a kind is the script keyword for it.
QString tdProgr::KindName(uint8_t Kind) { return ScriptKeyword(Kind); }

tdProgr::tdProgr(const tScriptEditorHost &Host, QWidget *Owner) : tToolDialog(Owner), host_(Host)
{
    setObjectName(QStringLiteral("dProgr"));
    setWindowFlag(Qt::Tool);
    // The widgets must exist before the constructor reads and fills them below.
    buildForm();

    // The station of opening, played again whenever a test ends.
    TRadioCard &card = *host_.Card;
    // The station at opening; restoreCard tunes it again after a frequency test.
    SavedFrequency_ = card.Frequency();
    SavedBand_ = card.Band();
    SavedStereo_ = card.Stereo();
    FreqBand_ = card.Band();
    // Sets the frequency box to the card's band, with that band's range and lowest value, as the
    // starting point for Jump to entries.
    if (FreqBand_ == bAM)
        SetJumpToAM();
    else
        SetJumpToFM();
    btPrFreq->setEnabled(FreqBand_ == bAM ? card.HasAM() : card.HasFM());

    // Without a file name from the host, the editor starts as "NoName.Kvs" with the design
    // caption.
    setFileName(host_.ScriptFileName ? *host_.ScriptFileName : QString());

    // The stored presets, in preset order.
    const tPresetsP &presets = *host_.Presets;
    // Only stored presets are listed, as "NN - name"; comboPreset later reads the number back from
    // the first two characters.
    for (int n = 1; n <= kPresetCount; ++n) {
        if (!presets[n].Stored)
            continue;
        Presets->addItem(TwoDigits(n) + QStringLiteral(" - ") + presets[n].Name);
        // The lowest stored preset becomes the preset of each new Preset entry.
        if (DefaultPreset_ == 0)
            DefaultPreset_ = uint8_t(n);
    }
    if (Presets->count() > 0)
        Presets->setCurrentIndex(0);

    // The palette, with "Preset" first only while a preset is stored.
    if (DefaultPreset_ != 0)
        palette_.push_back(akPreset);
    // palette_ holds the kinds in palette row order, so a palette row number indexes it directly,
    // as RightClick and InsertFromPalette do.
    for (uint8_t k : {akMuteOn, akMuteOff, akBeep, akVolume, akJumpTo, akOff})
        palette_.push_back(k);
    for (uint8_t k : palette_) {
        auto *it = new QListWidgetItem(KindName(k), Actions);
        // The kind goes into UserRole, where the row delegate reads it for the picture and the
        // name.
        it->setData(Qt::UserRole, int(k));
    }
    // Rows are 20 pixels high, so the list grows by exactly one row when the Preset kind is
    // offered.
    Actions->setFixedHeight(DefaultPreset_ != 0 ? 144 : 124);

    if (host_.Active) {
        Title->setText(host_.Active->Title);
        // The entries are copied, so edits never touch the host's active script before OK.
        script_ = CopyEntries(host_.Active->Actions);
    }
    // The list is built before UpdateControls enables controls by entry count. With entries the
    // first row is shown; without them no kind panel is visible.
    refreshList();
    UpdateControls();
    if (!script_.empty()) {
        SelectRow(0);
        ShowItem();
    } else {
        hideKindPanels();
    }
}

tdProgr::~tdProgr() = default;

MessageBoxes &tdProgr::boxes() const { return host_.Boxes ? *host_.Boxes : messageBoxes(); }

// Beeps, then asks; any answer other than Yes gives false.
bool tdProgr::ask(const QString &Text)
{
    systemBeep();
    return boxes().confirm(this, QStringLiteral("Kelvano"), Text) == QMessageBox::Yes;
}

void tdProgr::buildForm()
{
    setWindowTitle(QLatin1String(kDesignCaption));
    auto *menu = new QMenuBar(this);
    menu->setObjectName(QStringLiteral("MainMenu"));
    QMenu *file = menu->addMenu(QStringLiteral("File"));
    file->setObjectName(QStringLiteral("mFile"));
    // The File menu repeats the New, Load and Save buttons and adds Save as.
    iNew = file->addAction(QStringLiteral("New"), this, &tdProgr::btNewClick);
    iNew->setObjectName(QStringLiteral("iNew"));
    iLoad = file->addAction(QStringLiteral("Load"), this, &tdProgr::btLoadClick);
    iLoad->setObjectName(QStringLiteral("iLoad"));
    iSave = file->addAction(QStringLiteral("Save"), this, &tdProgr::btSaveClick);
    iSave->setObjectName(QStringLiteral("iSave"));
    iSaveAs = file->addAction(QStringLiteral("Save as"), this, &tdProgr::iSaveAsClick);
    iSaveAs->setObjectName(QStringLiteral("iSaveAs"));
    // The client area sits below the menu bar, whose height depends on the style, and the dialog
    // is sized to fit both.
    const int top = menu->sizeHint().height();
    menu->setGeometry(0, 0, 459, top);
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("Client"));
    client->setGeometry(0, top, 459, 267);
    setFixedSize(459, 267 + top);

    label(client, "RxLabel1", QStringLiteral("Events"), 8, 4);
    Actions = new tPaletteList(*this, client);
    Actions->setObjectName(QStringLiteral("Actions"));
    // false: palette rows are painted without the time column, with the name at x 27.
    Actions->setItemDelegate(new tRowDelegate(false, Actions));
    Actions->setGeometry(8, 20, 96, 124);

    Right = tool(client, "Right", QStringLiteral(">"), QRect(110, 46, 32, 24));
    label(client, "Label6", QStringLiteral("Add"), 114, 72);
    Left = tool(client, "Left", QStringLiteral("<"), QRect(110, 96, 32, 24));
    label(client, "Label7", QStringLiteral("Delete"), 108, 122);
    // > appends the selected palette kind, and < deletes the selected entry.
    connect(Right, &QToolButton::clicked, this, &tdProgr::RightClick);
    connect(Left, &QToolButton::clicked, this, &tdProgr::LeftClick);

    label(client, "RxLabel2", QStringLiteral("Program"), 150, 4);
    Script = new tScriptList(*this, client);
    Script->setObjectName(QStringLiteral("Script"));
    Script->setItemDelegate(new tRowDelegate(true, Script));
    Script->setGeometry(150, 20, 140, 190);
    // The script list's right-click menu is built from its actions, Add and Delete, which are
    // wired to the same slots as > and <.
    Script->setContextMenuPolicy(Qt::ActionsContextMenu);
    iAdd = new QAction(QStringLiteral("Add"), Script);
    iAdd->setObjectName(QStringLiteral("iAdd"));
    iDelete = new QAction(QStringLiteral("Delete"), Script);
    iDelete->setObjectName(QStringLiteral("iDelete"));
    Script->addAction(iAdd);
    Script->addAction(iDelete);
    connect(iAdd, &QAction::triggered, this, &tdProgr::RightClick);
    connect(iDelete, &QAction::triggered, this, &tdProgr::LeftClick);
    // A click shows the row even when it is already current, a case that currentRowChanged would
    // not report.
    connect(Script, &QListWidget::itemClicked, this, [this] { ScriptClick(); });
    // A row chosen with the keyboard, or by a press released elsewhere, is
    // shown as well: the panel always edits the row that is selected. The
    // focus stays in the list, so the arrows go on moving through it.
    connect(Script, &QListWidget::currentRowChanged, this, [this] { ShowItem(false); });

    label(client, "Label8", QStringLiteral("Title"), 8, 166);
    Title = new QLineEdit(client);
    Title->setObjectName(QStringLiteral("Title"));
    Title->setGeometry(8, 182, 134, 22);
    btNew = tool(client, "btNew", QStringLiteral("New"), QRect(8, 208, 42, 22));
    btLoad = tool(client, "btLoad", QStringLiteral("Load"), QRect(54, 208, 42, 22));
    btSave = tool(client, "btSave", QStringLiteral("Save"), QRect(100, 208, 42, 22));
    connect(btNew, &QToolButton::clicked, this, &tdProgr::btNewClick);
    connect(btLoad, &QToolButton::clicked, this, &tdProgr::btLoadClick);
    connect(btSave, &QToolButton::clicked, this, &tdProgr::btSaveClick);

    GroupBox1 = new QGroupBox(QStringLiteral("Property for this item"), client);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(296, 4, 157, 226);

    // The four kind panels overlap inside the group box; hideKindPanels hides them all, and
    // ShowItem shows the one for the selected entry.
    gVolume = panel(GroupBox1, "gVolume", QRect(4, 27, 149, 60));
    label(gVolume, "lVolume", QStringLiteral("Volume"), 4, 0);
    Volume = new QSlider(Qt::Horizontal, gVolume);
    Volume->setObjectName(QStringLiteral("Volume"));
    // The volume is counted in twentieths, from 0 to 20.
    Volume->setRange(0, 20);
    Volume->setGeometry(4, 18, 100, 22);
    Perc = label(gVolume, "Perc", QStringLiteral("0%"), 108, 20);
    Perc->setFixedWidth(40);
    connect(Volume, &QSlider::valueChanged, this, [this](int v) {
        // Shown as a percentage: 7 gives 35% and 20 gives 100%.
        Perc->setText(QString::number(v / 20.0 * 100) + QLatin1Char('%'));
    });

    gFreq = panel(GroupBox1, "gFreq", QRect(4, 27, 149, 90));
    label(gFreq, "lFreq", QStringLiteral("Freq"), 4, 0);
    Freq = new QDoubleSpinBox(gFreq);
    Freq->setObjectName(QStringLiteral("Freq"));
    Freq->setDecimals(3);
    Freq->setGeometry(4, 16, 80, 22);
    btFM = tool(gFreq, "btFM", QStringLiteral("fm"), QRect(88, 16, 28, 22));
    btAM = tool(gFreq, "btAM", QStringLiteral("am"), QRect(118, 16, 28, 22));
    btFM->setCheckable(true);
    btAM->setCheckable(true);
    // The two buttons are auto-exclusive, so checking one band unchecks the other.
    btFM->setAutoExclusive(true);
    btAM->setAutoExclusive(true);
    connect(btFM, &QToolButton::clicked, this, &tdProgr::btFMClick);
    connect(btAM, &QToolButton::clicked, this, &tdProgr::btAMClick);
    FreqStereo = new QCheckBox(QStringLiteral("Stereo"), gFreq);
    FreqStereo->setObjectName(QStringLiteral("FreqStereo"));
    FreqStereo->setGeometry(4, 42, 70, 20);
    // Checkable: checking it tunes the card to the box's frequency, and unchecking it tunes the
    // station of opening back.
    btPrFreq = tool(gFreq, "btPrFreq", QStringLiteral("Test"), QRect(88, 42, 58, 22));
    btPrFreq->setCheckable(true);
    connect(btPrFreq, &QToolButton::clicked, this, &tdProgr::btPrFreqClick);
    Tuned = label(gFreq, "Tuned", QString(), 4, 68);
    Tuned->setFixedWidth(140);
    // Shown only during a frequency test, with its result.
    Tuned->hide();

    gPreset = panel(GroupBox1, "gPreset", QRect(4, 17, 149, 70));
    label(gPreset, "lPreset", QStringLiteral("Jump to"), 4, 0);
    Presets = new QComboBox(gPreset);
    Presets->setObjectName(QStringLiteral("Presets"));
    Presets->setGeometry(4, 16, 142, 22);
    // activated is emitted for user choices only, not for setCurrentIndex from ShowItem, so
    // showing an entry does not reset its stereo box.
    connect(Presets, QOverload<int>::of(&QComboBox::activated), this, [this] { PresetsClick(); });
    PresetStereo = new QCheckBox(QStringLiteral("Stereo"), gPreset);
    PresetStereo->setObjectName(QStringLiteral("PresetStereo"));
    PresetStereo->setGeometry(4, 42, 80, 20);

    gBeep = panel(GroupBox1, "gBeep", QRect(4, 15, 149, 104));
    label(gBeep, "lBeepTimes", QStringLiteral("Times"), 4, 0);
    // The limits of a beep entry: 1 to 50 times, a frequency of 1 to 20000 and a duration of 1 to
    // 1000.
    Times = spin(gBeep, "Times", 1, 50, QRect(4, 14, 60, 22));
    label(gBeep, "lBeepFreq", QStringLiteral("Frequency"), 72, 0);
    BFreq = spin(gBeep, "BFreq", 1, 20000, QRect(72, 14, 72, 22));
    label(gBeep, "lBeepMSecs", QStringLiteral("Duration"), 4, 40);
    MSecs = spin(gBeep, "MSecs", 1, 1000, QRect(4, 54, 60, 22));
    btPrBeep = tool(gBeep, "btPrBeep", QStringLiteral("Preview"), QRect(72, 54, 72, 22));
    btPrBeep->setCheckable(true);
    connect(btPrBeep, &QToolButton::clicked, this, &tdProgr::btPrBeepClick);

    gCommon = panel(GroupBox1, "gCommon", QRect(4, 122, 149, 100));
    label(gCommon, "Label1", QStringLiteral("Event time"), 4, 0);
    label(gCommon, "Label2", QStringLiteral("HH"), 4, 16);
    label(gCommon, "Label3", QStringLiteral("MM"), 56, 16);
    // The hours and minutes are narrowed later by ShowTimeRange to the selected entry's range.
    TimeHH = spin(gCommon, "TimeHH", 0, 23, QRect(4, 30, 46, 22));
    TimeMM = spin(gCommon, "TimeMM", 0, 59, QRect(56, 30, 46, 22));
    // Both handlers return at once while clamping_ is set, so values set in code are not clamped
    // again.
    connect(TimeHH, &QSpinBox::valueChanged, this, [this] { TimeHHChange(); });
    connect(TimeMM, &QSpinBox::valueChanged, this, [this] { TimeMMChange(); });
    label(gCommon, "Label4", QStringLiteral("The range is from"), 4, 56);
    bTime = label(gCommon, "bTime", QStringLiteral("00:00"), 4, 74);
    label(gCommon, "Label5", QStringLiteral("to"), 43, 74);
    eTime = label(gCommon, "eTime", QStringLiteral("23:59"), 58, 74);
    // Save writes the panel values into the selected entry; Reload discards them by showing the
    // entry again.
    Save = new QPushButton(QStringLiteral("Save"), gCommon);
    Save->setObjectName(QStringLiteral("Save"));
    Save->setGeometry(104, 28, 44, 24);
    // Not auto-default, so the default OK button keeps the Enter key.
    Save->setAutoDefault(false);
    Reload = new QPushButton(QStringLiteral("Reload"), gCommon);
    Reload->setObjectName(QStringLiteral("Reload"));
    Reload->setGeometry(96, 70, 52, 24);
    Reload->setAutoDefault(false);
    connect(Save, &QPushButton::clicked, this, &tdProgr::SaveClick);
    connect(Reload, &QPushButton::clicked, this, &tdProgr::ReloadClick);

    // One timer serves both tests: a 5-second tick for a frequency test, and one beep per 1-second
    // tick.
    Preview = new QTimer(this);
    Preview->setObjectName(QStringLiteral("Preview"));
    connect(Preview, &QTimer::timeout, this, &tdProgr::PreviewTick);

    btHelp = new QPushButton(QStringLiteral("Help"), client);
    btHelp->setObjectName(QStringLiteral("btHelp"));
    btHelp->setGeometry(150, 238, 96, 25);
    btHelp->setAutoDefault(false);
    btCancel = new QPushButton(QStringLiteral("Cancel"), client);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    btCancel->setGeometry(252, 238, 96, 25);
    btCancel->setAutoDefault(false);
    btOk = new QPushButton(QStringLiteral("OK"), client);
    btOk->setObjectName(QStringLiteral("btOk"));
    btOk->setGeometry(354, 238, 96, 25);
    btOk->setDefault(true);
    connect(btHelp, &QPushButton::clicked, this, [this] { emit helpRequested(QStringLiteral("Scripting")); });
    // Cancel and OK both end in done(), which decides whether the dialog really closes.
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btOk, &QPushButton::clicked, this, &QDialog::accept);
}

// ---- State of the form ----

int tdProgr::SelectedRow() const { return Script->currentRow(); }

void tdProgr::SelectRow(int Row)
{
    // Out-of-range rows are ignored. A real change of row emits currentRowChanged and so shows the
    // row.
    if (Row >= 0 && Row < Script->count())
        Script->setCurrentRow(Row);
}

int tdProgr::PaletteRow(uint8_t Kind) const
{
    // Returns the palette row of a kind, or -1 when the kind is not in the palette, as for Preset
    // while no preset is stored.
    for (size_t i = 0; i < palette_.size(); ++i)
        if (palette_[i] == Kind)
            return int(i);
    return -1;
}

void tdProgr::SelectPaletteRow(int Row)
{
    if (Row >= 0 && Row < Actions->count())
        Actions->setCurrentRow(Row);
}

void tdProgr::refreshRow(int Row)
{
    // Row must be valid in both the list and script_.
    QListWidgetItem *it = Script->item(Row);
    const zAction &a = *script_[size_t(Row)];
    it->setData(Qt::UserRole, int(a.Kind));
    const QString time = ScriptRowTimeText(MinuteOfDay(a.Time));
    // The time text goes into UserRole + 1 for the delegate, while the item text holds kind and
    // time together.
    it->setData(Qt::UserRole + 1, time);
    it->setText(KindName(a.Kind) + QLatin1Char(' ') + time);
}

void tdProgr::refreshList()
{
    // Remembered so that the same row index is current again after the rebuild, if it still
    // exists.
    const int row = Script->currentRow();
    // The rows in between are not the user's choice; the callers show the
    // row they select afterwards.
    const QSignalBlocker quiet(Script);
    // Every row is rebuilt from script_, so the list matches the entries after this call.
    Script->clear();
    for (size_t i = 0; i < script_.size(); ++i) {
        Script->addItem(QString());
        refreshRow(int(i));
    }
    if (row >= 0 && row < Script->count())
        Script->setCurrentRow(row);
}

void tdProgr::UpdateControls()
{
    // With no entries, the time panel is hidden and New, Save, <, Delete and OK are disabled,
    // since each needs an entry.
    const bool any = !script_.empty();
    gCommon->setVisible(any);
    gCommon->setEnabled(any);
    btNew->setEnabled(any);
    btSave->setEnabled(any);
    Left->setEnabled(any);
    iDelete->setEnabled(any);
    btOk->setEnabled(any);
    // A file of the title alone is not a script the reader takes: the menu's
    // saving is offered only with entries, as the speed button is.
    iSave->setEnabled(any);
    iSaveAs->setEnabled(any);
}

void tdProgr::hideKindPanels()
{
    // Hidden and disabled; ShowItem shows and enables only the panel of the shown kind.
    for (QFrame *p : {gVolume, gFreq, gPreset, gBeep}) {
        p->hide();
        p->setEnabled(false);
    }
}

QString tdProgr::caption() const
{
    // With no file, the design caption; otherwise the file name between the script caption's
    // prefix and suffix.
    return NoFileName_ ? QLatin1String(kDesignCaption)
                       : QLatin1String(kScriptCaptionPrefix) + FileName_ + QLatin1String(kScriptCaptionSuffix);
}

void tdProgr::setFileName(const QString &Name)
{
    // An empty name means no file: FileName_ becomes "NoName.Kvs", and NoFileName_ sends Save on
    // to Save as.
    if (Name.isEmpty()) {
        FileName_ = QLatin1String(kNoName);
        NoFileName_ = true;
    } else {
        FileName_ = Name;
        NoFileName_ = false;
    }
    setWindowTitle(caption());
}

bool tdProgr::presetIsFM(int n) const
{
    // Reads the host's table, not a copy; a number outside 1..kPresetCount counts as not FM.
    return n >= 1 && n <= kPresetCount && (*host_.Presets)[n].Stored && (*host_.Presets)[n].Band == bFM;
}

int tdProgr::comboPreset() const
{
    const QString text = Presets->currentText();
    if (text.size() < 2)
        return 0;
    // The number is the first two characters of "NN - name": "07 - ..." gives 7 and "00" gives
    // 100, while a text shorter than two characters gives 0.
    const int n = text.left(2).toInt();
    return n == 0 ? 100 : n;
}

// ---- Adding, inserting, moving, removing ----

zActionP tdProgr::newAction(uint8_t Kind, int Minute) const
{
    // The entry starts at the given minute, with each kind's own defaults.
    const QTime t = TimeOfMinute(Minute);
    const TRadioCard &card = *host_.Card;
    switch (Kind) {
    case akMuteOn:
        return std::make_shared<zMuteOn>(t);
    case akMuteOff:
        return std::make_shared<zMuteOff>(t);
    case akBeep:
        return std::make_shared<zBeep>(t);
    case akVolume:
        return std::make_shared<zVolume>(t);
    case akJumpTo:
        // A new Jump to takes the card's band and stereo state, with the AM minimum as its
        // frequency.
        return std::make_shared<zJumpTo>(t, card.Band(), card.Stereo(), card.AMMin());
    case akPreset: {
        auto p = std::make_shared<zPreset>(t, card.Stereo());
        // The lowest stored preset, or 0 when none is stored.
        p->Preset = DefaultPreset_;
        return p;
    }
    // akOff and any other kind become an Off entry.
    default:
        return std::make_shared<zOff>(t);
    }
}

void tdProgr::placeNew(zActionP Action, int Row)
{
    script_.insert(script_.begin() + Row, std::move(Action));
    refreshList();
    // Selecting emits currentRowChanged only when the row differs, so ShowItem also runs
    // explicitly to show the panel when the index is the same as before.
    Script->setCurrentRow(Row);
    UpdateControls();
    ShowItem();
    // The first entry gets the focus in the hour box.
    if (script_.size() == 1)
        TimeHH->setFocus();
}

void tdProgr::RightClick()
{
    // With no palette row selected, the first palette kind is used.
    if (Actions->currentRow() < 0)
        Actions->setCurrentRow(0);
    // The time comes from the host's clock when given, and from the system time otherwise.
    // AppendTime may give no time, and then no entry is added.
    const std::optional<int> t =
        AppendTime(script_, host_.Now ? host_.Now() : QTime::currentTime());
    if (!t) {
        systemBeep();
        return;
    }
    placeNew(newAction(palette_[size_t(Actions->currentRow())], *t), int(script_.size()));
}

void tdProgr::InsertFromPalette(int Row)
{
    if (Actions->currentRow() < 0)
        Actions->setCurrentRow(0);
    // InsertTime gives the time for a new entry before Row, or none, in which case there is a beep
    // and nothing else.
    const std::optional<int> t = InsertTime(script_, Row);
    if (!t) {
        systemBeep();
        return;
    }
    placeNew(newAction(palette_[size_t(Actions->currentRow())], *t), Row);
}

void tdProgr::MoveRow(int From, int Target)
{
    // With fewer than two entries there is nothing to reorder.
    if (script_.size() < 2)
        return;
    const std::optional<int> t = MoveTime(script_, From, Target);
    if (!t) {
        systemBeep();
        return;
    }
    // MoveEntry returns the row where the entry ends up, and that row is selected and shown.
    const int row = MoveEntry(script_, From, Target, *t);
    refreshList();
    Script->setCurrentRow(row);
    ShowItem();
}

void tdProgr::LeftClick()
{
    const int row = SelectedRow();
    if (row < 0 || row >= int(script_.size()))
        return;
    // Any running test ends before an entry is removed, since PreviewIndex_ could point past the
    // new end.
    if (PreviewIndex_ >= 0)
        stopPreview();
    script_.erase(script_.begin() + row);
    refreshList();
    UpdateControls();
    if (script_.empty()) {
        hideKindPanels();
        return;
    }
    // The next entry takes the deleted one's place, and after the last entry the new last one is
    // selected. Example: deleting row 4 of 5 selects the new row 3.
    Script->setCurrentRow(std::min(row, int(script_.size()) - 1));
    ShowItem();
    if (script_.size() == 1)
        TimeHH->setFocus();
}

// ---- The selected entry ----

void tdProgr::ScriptClick() { ShowItem(); }

void tdProgr::ShowItem(bool TakeFocus)
{
    const int row = SelectedRow();
    if (row < 0 || row >= int(script_.size()))
        return;
    // A test of another entry ends.
    if (PreviewIndex_ >= 0 && PreviewIndex_ != row)
        stopPreview();
    hideKindPanels();
    // The casts below rely on each entry's Kind matching its class, as newAction creates them.
    zAction &a = *script_[size_t(row)];
    QFrame *shown = nullptr;
    switch (a.Kind) {
    case akBeep: {
        auto &b = static_cast<zBeep &>(a);
        Times->setValue(b.Times);
        BFreq->setValue(b.Frequency);
        MSecs->setValue(b.Duration);
        shown = gBeep;
        break;
    }
    case akVolume:
        Volume->setValue(static_cast<zVolume &>(a).Volume);
        shown = gVolume;
        break;
    case akJumpTo: {
        auto &j = static_cast<zJumpTo &>(a);
        // SetJumpToAM and SetJumpToFM reset the box's range and value to the band's minimum, so
        // the entry's frequency is set only after them.
        FreqBand_ = j.Band;
        if (j.Band == bAM) {
            btAM->setChecked(true);
            // AM entries show stereo unchecked, whatever the entry holds.
            FreqStereo->setChecked(false);
            SetJumpToAM();
        } else {
            btFM->setChecked(true);
            FreqStereo->setChecked(j.Stereo);
            SetJumpToFM();
        }
        Freq->setValue(j.Frequency);
        shown = gFreq;
        break;
    }
    case akPreset: {
        auto &p = static_cast<zPreset &>(a);
        // The Stereo box applies only to a preset stored on FM.
        const bool fm = presetIsFM(p.Preset);
        PresetStereo->setEnabled(fm);
        PresetStereo->setChecked(fm && p.Stereo);
        // Picks the combo row whose text starts with the preset's two digits; without a match it
        // picks the first row, and with an empty combo none.
        int index = Presets->count() > 0 ? 0 : -1;
        for (int i = 0; i < Presets->count(); ++i)
            if (Presets->itemText(i).startsWith(TwoDigits(p.Preset))) {
                index = i;
                break;
            }
        Presets->setCurrentIndex(index);
        shown = gPreset;
        break;
    }
    default:
        break;
    }
    if (shown) {
        shown->show();
        shown->setEnabled(true);
    }
    // The entry's range is computed first. The time fields are set under clamping_ so the change
    // handlers do not run for these values; ShowTimeRange then sets the new limits and clamps the
    // minute.
    SetTimeRange(row);
    clamping_ = true;
    TimeHH->setValue(a.Time.hour());
    TimeMM->setValue(a.Time.minute());
    clamping_ = false;
    ShowTimeRange();
    // Without TakeFocus the focus stays where it is, as for keyboard moves in the list.
    if (!TakeFocus)
        return;
    if (a.Kind == akBeep)
        Times->setFocus();
    else if (a.Kind == akVolume)
        Volume->setFocus();
    else if (a.Kind == akPreset)
        Presets->setFocus();
}

void tdProgr::SetTimeRange(int Row)
{
    // Stores the bounds TimeRangeOf gives for the row; ShowTimeRange, the change handlers and
    // SaveClick all read them from here.
    const tTimeRange r = TimeRangeOf(script_, Row);
    RangeBegin_ = r.Begin;
    RangeEnd_ = r.End;
}

void tdProgr::ShowTimeRange()
{
    const tTimeRange r{RangeBegin_, RangeEnd_};
    bTime->setText(MinuteText(r.Begin));
    eTime->setText(MinuteText(r.End));
    bTime->adjustSize();
    eTime->adjustSize();
    clamping_ = true;
    // Example: a range of 08:15 to 08:40 gives hours 8..8 and minutes 15..40; 08:15 to 10:40 gives
    // hours 8..10 and minutes 0..59, with the minute then clamped by TimeMMChange.
    TimeHH->setRange(r.BeginHour(), r.EndHour());
    if (r.BeginHour() == r.EndHour())
        TimeMM->setRange(r.BeginMinute(), r.EndMinute());
    else
        TimeMM->setRange(0, 59);
    clamping_ = false;
    // Called after clamping_ drops, so the minute shown is clamped to the new range.
    TimeMMChange();
}

void tdProgr::TimeHHChange()
{
    if (clamping_)
        return;
    const tTimeRange r{RangeBegin_, RangeEnd_};
    clamping_ = true;
    // Text that cannot be read as a number counts as the range's first hour, and the hour is then
    // clamped into the range.
    TimeHH->setValue(ClampHour(TimeFieldValue(TimeHH->cleanText(), r.BeginHour()), r));
    clamping_ = false;
    // The minute follows the new hour, so the time stays inside the range.
    TimeMMChange();
}

void tdProgr::TimeMMChange()
{
    if (clamping_)
        return;
    const tTimeRange r{RangeBegin_, RangeEnd_};
    const int h = TimeFieldValue(TimeHH->cleanText(), r.BeginHour());
    clamping_ = true;
    // The minute is clamped for the hour now in the box, as read from its text.
    TimeMM->setValue(ClampMinute(h, TimeFieldValue(TimeMM->cleanText(), r.BeginMinute()), r));
    clamping_ = false;
}

void tdProgr::SetJumpToFM()
{
    const TRadioCard &card = *host_.Card;
    btPrFreq->setEnabled(card.HasFM());
    FreqBand_ = bFM;
    // The lower FM limit is fixed at 76.0 here rather than the card's FMMin, and the value resets
    // to it.
    Freq->setRange(76.0, card.FMMax());
    Freq->setValue(76.0);
    FreqStereo->setEnabled(true);
}

void tdProgr::SetJumpToAM()
{
    const TRadioCard &card = *host_.Card;
    btPrFreq->setEnabled(card.HasAM());
    FreqBand_ = bAM;
    // AM uses the card's own limits and resets to its minimum.
    Freq->setRange(card.AMMin(), card.AMMax());
    Freq->setValue(card.AMMin());
    // Stereo does not apply to AM.
    FreqStereo->setEnabled(false);
}

void tdProgr::btFMClick()
{
    // Only a click that leaves the button checked switches the band.
    if (btFM->isChecked())
        SetJumpToFM();
}

void tdProgr::btAMClick()
{
    if (btAM->isChecked())
        SetJumpToAM();
}

void tdProgr::PresetsClick()
{
    const int row = SelectedRow();
    // Stereo is enabled only for a preset stored on FM.
    const bool fm = presetIsFM(comboPreset());
    PresetStereo->setEnabled(fm);
    bool stereo = false;
    // The box shows the selected entry's saved stereo flag, not its own previous state, and is
    // unchecked for AM presets.
    if (fm && row >= 0 && script_[size_t(row)]->Kind == akPreset)
        stereo = static_cast<zPreset &>(*script_[size_t(row)]).Stereo;
    PresetStereo->setChecked(fm && stereo);
}

void tdProgr::SaveClick()
{
    const int row = SelectedRow();
    if (row < 0 || row >= int(script_.size()))
        return;
    zAction &a = *script_[size_t(row)];
    const tTimeRange r{RangeBegin_, RangeEnd_};
    // Clamped once more: the stored time always lies within the range.
    a.Time = TimeOfMinute(ClampTime(TimeFieldValue(TimeHH->cleanText(), r.BeginHour()),
                                    TimeFieldValue(TimeMM->cleanText(), r.BeginMinute()), r));
    const TRadioCard &card = *host_.Card;
    switch (a.Kind) {
    case akBeep: {
        auto &b = static_cast<zBeep &>(a);
        b.Times = uint8_t(Times->value());
        b.Frequency = BFreq->value();
        b.Duration = MSecs->value();
        break;
    }
    case akVolume:
        static_cast<zVolume &>(a).Volume = uint8_t(Volume->value());
        break;
    case akJumpTo: {
        auto &j = static_cast<zJumpTo &>(a);
        j.Band = FreqBand_;
        j.Stereo = FreqStereo->isChecked();
        // The frequency is snapped to the band's step and limits, with FM again starting at 76.0.
        j.Frequency = FreqBand_ == bAM ? SnapFrequency(Freq->value(), card.AMStep(), card.AMMin(), card.AMMax())
                                       : SnapFrequency(Freq->value(), card.FMStep(), 76.0, card.FMMax());
        break;
    }
    case akPreset: {
        auto &p = static_cast<zPreset &>(a);
        // With no preset stored the combo is empty: the entry keeps its own.
        if (Presets->count() > 0)
            p.Preset = uint8_t(comboPreset());
        p.Stereo = PresetStereo->isChecked();
        break;
    }
    default:
        break;
    }
    // Focus goes back to the list, the row redraws with its new time, and ShowItem reloads the
    // panel from the entry.
    Script->setFocus();
    refreshRow(row);
    ShowItem();
}

// Throws away unsaved panel edits by showing the stored entry again.
void tdProgr::ReloadClick() { ShowItem(); }

// ---- Tests ----

void tdProgr::restoreCard()
{
    // Tunes the station of opening and records that a test no longer holds the card.
    host_.Card->Tune(SavedStereo_, SavedBand_, SavedFrequency_);
    cardTuned_ = false;
}

void tdProgr::StopFrequencyTest()
{
    // Ends a frequency test by resetting the timer, the label, the card and the button together.
    Preview->stop();
    Tuned->hide();
    restoreCard();
    btPrFreq->setChecked(false);
    PreviewIndex_ = -1;
}

void tdProgr::stopPreview()
{
    // A frequency test shows as a checked button or a visible Tuned label; anything else that runs
    // is a beep preview.
    if (btPrFreq->isChecked() || Tuned->isVisible()) {
        StopFrequencyTest();
        return;
    }
    Preview->stop();
    btPrBeep->setChecked(false);
    PreviewIndex_ = -1;
}

void tdProgr::btPrFreqClick()
{
    TRadioCard &card = *host_.Card;
    // Unchecking ends the test and tunes the station of opening back.
    if (!btPrFreq->isChecked()) {
        Preview->stop();
        Tuned->hide();
        restoreCard();
        PreviewIndex_ = -1;
        return;
    }
    // The test belongs to the selected entry, so showing another entry ends it.
    PreviewIndex_ = SelectedRow();
    // The unsaved value in the box is tested, not the entry's stored frequency.
    const double f = Freq->value();
    const double lo = FreqBand_ == bAM ? card.AMMin() : card.FMMin();
    const double hi = FreqBand_ == bAM ? card.AMMax() : card.FMMax();
    // Outside the card's band the button simply unchecks; for FM, this includes box values between
    // 76.0 and the card's FMMin.
    if (f < lo || f > hi) {
        btPrFreq->setChecked(false);
        PreviewIndex_ = -1;
        return;
    }
    card.Tune(FreqStereo->isChecked(), FreqBand_, f);
    cardTuned_ = true;
    // A non-zero signal from the card counts as tuned.
    Tuned->setText(card.GetSignal() != 0 ? QStringLiteral("Tuned") : QStringLiteral("Not tuned"));
    Tuned->show();
    // The test lasts one 5-second tick, after which PreviewTick ends it.
    Preview->setInterval(5000);
    Preview->start();
}

void tdProgr::btPrBeepClick()
{
    if (!btPrBeep->isChecked()) {
        Preview->stop();
        PreviewIndex_ = -1;
        return;
    }
    PreviewIndex_ = SelectedRow();
    // The first beep comes at the first tick, one second after the click.
    BeepCounter_ = 1;
    Preview->setInterval(1000);
    Preview->start();
}

void tdProgr::PreviewTick()
{
    // A frequency test ends at its first tick.
    if (btPrFreq->isChecked()) {
        StopFrequencyTest();
        return;
    }
    // Beeps while the counter has not passed Times, which is read fresh each tick: with Times 3,
    // ticks 1 to 3 beep and tick 4 stops.
    if (BeepCounter_ <= Times->value()) {
        // The host's tone gets the frequency and duration from the boxes; without it,
        // QApplication::beep is used, which takes neither.
        if (host_.Tone)
            host_.Tone(BFreq->value(), MSecs->value());
        else
            QApplication::beep();
        ++BeepCounter_;
        return;
    }
    Preview->stop();
    btPrBeep->setChecked(false);
    PreviewIndex_ = -1;
}

// ---- Files ----

void tdProgr::btNewClick()
{
    // The question is asked even for an empty script, and the file name and title are kept.
    if (!ask(QStringLiteral("This script will be erased.\rAre you sure ?")))
        return;
    if (PreviewIndex_ >= 0)
        stopPreview();
    script_.clear();
    refreshList();
    hideKindPanels();
    UpdateControls();
}

void tdProgr::btLoadClick()
{
    // Asked only when there are entries to lose.
    if (!script_.empty() &&
        !ask(QStringLiteral("If you load a new script, the\rcurrent script will be erased.\rAre you sure ?")))
        return;
    QString name;
    if (host_.AskOpenName) {
        name = host_.AskOpenName(this);
    } else {
        QFileDialog d(this, QStringLiteral("Open script"));
        d.setNameFilter(QLatin1String(kScriptFilter));
        d.setDefaultSuffix(QLatin1String(kScriptExtension));
        d.setFileMode(QFileDialog::ExistingFile);
        FitFileDialogColumns(d);
        // The file dialog's selection is taken only when the dialog is accepted.
        if (d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty())
            name = d.selectedFiles().first();
    }
    if (name.isEmpty())
        return;
    tScriptP loaded;
    // 0 is success, 1 reports a corrupt file, and any other value reports a read error; nothing in
    // the editor changes on failure.
    const int result = LoadScript(name, loaded);
    if (result != 0) {
        systemBeep();
        boxes().error(this, QStringLiteral("Kelvano"),
                      QLatin1String(result == 1 ? kScriptCorrupt : kScriptReadError));
        return;
    }
    // A running test goes on until the load has succeeded.
    if (PreviewIndex_ >= 0)
        stopPreview();
    setFileName(name);
    Title->setText(loaded->Title);
    // The loaded entries replace the script as they are, without CopyEntries.
    script_ = loaded->Actions;
    refreshList();
    UpdateControls();
    if (!script_.empty()) {
        SelectRow(0);
        ShowItem();
    } else {
        hideKindPanels();
    }
}

bool tdProgr::SaveScript()
{
    // The host's presets are passed along with the file name, title and entries.
    if (!::SaveScript(FileName_, Title->text(), script_, *host_.Presets)) {
        systemBeep();
        boxes().error(this, QStringLiteral("Kelvano"), QLatin1String(kScriptWriteError));
        return false;
    }
    // After a write the file is named, so Save no longer goes to Save as.
    NoFileName_ = false;
    setWindowTitle(caption());
    return true;
}

void tdProgr::btSaveClick()
{
    if (script_.empty())
        return;
    // A script that was never saved is sent to Save as.
    if (NoFileName_) {
        iSaveAsClick();
        return;
    }
    SaveScript();
}

void tdProgr::iSaveAsClick()
{
    if (script_.empty())
        return;
    QString name;
    if (host_.AskSaveName) {
        name = host_.AskSaveName(this, FileName_);
    } else {
        QFileDialog d(this, QStringLiteral("Save script"));
        d.setAcceptMode(QFileDialog::AcceptSave);
        d.setNameFilter(QLatin1String(kScriptFilter));
        d.setDefaultSuffix(QLatin1String(kScriptExtension));
        d.selectFile(FileName_);
        FitFileDialogColumns(d);
        if (d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty())
            name = d.selectedFiles().first();
    }
    if (name.isEmpty())
        return;
    // FileName_ takes the new name before writing; if the write fails, NoFileName_ and the caption
    // stay as they were.
    FileName_ = name;
    SaveScript();
}

// ---- Closing ----

void tdProgr::done(int Result)
{
    // OK copies the entries into the host's script first, so the comparison below finds them equal
    // and OK closes without a question.
    if (Result == QDialog::Accepted && host_.Active) {
        host_.Active->Actions = CopyEntries(script_);
        host_.Active->Title = Title->text().trimmed();
    }
    // Without an active script there is nothing to compare against; otherwise a changed title or
    // entry leads to the question before closing.
    const bool same = !host_.Active || ScriptEqualsActive(Title->text(), script_, *host_.Active);
    const bool close = same || ask(QStringLiteral("Script is changed!\rAre you sure ?"));
    // Whatever the answer: the test ends, the card takes the main window's
    // mute state as it is now, and the file name goes back. The station of
    // opening is tuned again only when a test of the editor left the card
    // elsewhere: a station the alarm or a radio program tuned meanwhile
    // stays (a radio program records it).
    if (PreviewIndex_ >= 0 || btPrFreq->isChecked())
        StopFrequencyTest();
    // Stops whatever test may remain, beep previews included.
    Preview->stop();
    btPrBeep->setChecked(false);
    PreviewIndex_ = -1;
    if (cardTuned_)
        restoreCard();
    // The mute state follows the host's current setting; without a callback, the card is unmuted.
    if (host_.MuteOn && host_.MuteOn())
        host_.Card->Mute();
    else
        host_.Card->Unmute();
    // The host gets the editor's file name, even after a Cancel.
    if (host_.ScriptFileName)
        *host_.ScriptFileName = FileName_;
    // The dialog closes only when nothing changed or the answer was Yes; otherwise it stays open,
    // with the cleanup above already done.
    if (close)
        QDialog::done(Result);
}
