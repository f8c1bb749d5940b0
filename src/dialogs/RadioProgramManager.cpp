/*
 * Runs a modal editor over a copy of the host's radio-program table, one grid row per slot, where
 * row r shows slot r + 1. The constructor builds the widgets, wires them, copies the host table
 * into RadioProgs and selects slot 1. Selecting a row runs RadioProgramsSelectCell, which calls
 * ShowSlot to fill the fields while showing_ is set, so the field handlers ignore those fills.
 * Each field handler writes into the current slot, redraws that row and calls ValidatePrograms,
 * which sets the status text and enables OK. The buttons reorder, delete, clear, reload, load or
 * save the table, and Cancel compares it with the host's.
 */
#include "dialogs/RadioProgramManager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

#include "controls/FileDialogColumns.h"
#include "controls/ScreenFont.h"
#include "dialogs/Beep.h"
#include "dialogs/MessageBoxes.h"
#include "model/TextHelpers.h"
#include "platform/RegionalSettings.h"

namespace {

const QString kCaption = QStringLiteral("Kelvano radio program manager");
const QString kBoxCaption = QStringLiteral("Kelvano");
// Day d's letter is written into a slot's Days text when its box is checked, and '_' is written
// when it is not; index 0 is Sunday, the same order as kDayCaptions and dow_.
const char kDayLetters[] = "SMTWTFS";
const char *const kDayCaptions[7] = {"Su", "M", "Tu", "W", "Th", "F", "Sa"};
const char *const kDayNames[7] = {"DowSu", "DowM", "DowTu", "DowW", "DowTh", "DowF", "DowSa"};
// The form's client size and the grid's column widths at the form's width.
constexpr int kClientWidth = 424;
constexpr int kClientHeight = 389;
constexpr int kDesignWidth = 432;
constexpr int kColumnWidths[6] = {15, 134, 44, 36, 36, 56};
// What a cell needs beside its text: the style's margins and the grid line.
constexpr int kCellPadding = 12;

// Runs a handler when its edit loses the focus.
class tExitWatcher : public QObject {
public:
    // The watcher's parent is the edit, so it is deleted with the edit.
    tExitWatcher(QLineEdit *Edit, std::function<void()> OnExit) : QObject(Edit), onExit_(std::move(OnExit))
    {
        Edit->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *Event) override
    {
        if (Event->type() == QEvent::FocusOut)
            onExit_();
        // Returning false lets the focus-out go on to the edit's own handling.
        return false;
    }

private:
    std::function<void()> onExit_;
};

// Auto-default is off so that Enter on a focused button does not take over; btOk_ is made the
// default button later.
QPushButton *button(QWidget *Parent, const char *Name, const QString &Caption)
{
    auto *b = new QPushButton(Caption, Parent);
    b->setObjectName(QLatin1String(Name));
    b->setAutoDefault(false);
    return b;
}

// A fixed width lets a header line up with the grid columns beneath it.
QLabel *header(QWidget *Parent, const QString &Text, int Width, Qt::Alignment Align = Qt::AlignLeft)
{
    auto *l = new QLabel(Text, Parent);
    l->setFixedWidth(Width);
    l->setAlignment(Align | Qt::AlignVCenter);
    return l;
}

// The digits of one part of a time text, two of them, zeros for missing ones.
QString twoDigitPart(const QString &Part)
{
    // Keeps the first two ASCII digits, padded on the left with zeros: "7" gives "07", "_5" gives
    // "05", "123" gives "12" and "" gives "00".
    QString Digits;
    for (const QChar C : Part)
        if (C.isDigit() && C.unicode() < 128)
            Digits += C;
    Digits = Digits.left(2);
    return Digits.rightJustified(2, QLatin1Char('0'));
}

}  // namespace

// Every connection is made before the table is copied and slot 1 is selected, so that first
// selection goes through the same handler as a click.
tdRPManager::tdRPManager(const tRPManagerHost &Host, QWidget *Owner) : tToolDialog(Owner), host_(Host)
{
    setObjectName(QStringLiteral("dRPManager"));
    setWindowTitle(kCaption);

    // The File menu.
    auto *bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("MainMenu"));
    QMenu *file = bar->addMenu(QStringLiteral("File"));
    file->setObjectName(QStringLiteral("mFile"));
    // Binds a File action to a member handler; New shares Clear all's handler, and Load shares
    // Open's handler.
    auto menuItem = [&](const char *Name, const QString &Caption, void (tdRPManager::*Handler)()) {
        QAction *a = file->addAction(Caption);
        a->setObjectName(QLatin1String(Name));
        connect(a, &QAction::triggered, this, Handler);
    };
    menuItem("mNew", QStringLiteral("New"), &tdRPManager::btClearAllClick);
    menuItem("mLoad", QStringLiteral("Load"), &tdRPManager::btLoadClick);
    menuItem("mSave", QStringLiteral("Save"), &tdRPManager::btSaveClick);
    menuItem("mSaveAs", QStringLiteral("Save as"), &tdRPManager::btSaveAsClick);

    // The grid with its header; the widths follow the form's width.
    const double scale = double(kClientWidth) / kDesignWidth;
    // Scales the design widths to the form: scale = 424 / 432 ≈ 0.981, so 134 becomes 131.5, which
    // rounds to 132, and 15 becomes 14.7, which rounds to 15.
    int widths[6];
    for (int i = 0; i < 6; ++i)
        widths[i] = int(std::nearbyint(kColumnWidths[i] * scale));
    grid_ = new QTableWidget(kRadioProgramCount, 6, this);
    grid_->setObjectName(QStringLiteral("RadioPrograms"));
    grid_->setFont(ScreenFont());
    grid_->horizontalHeader()->hide();
    grid_->verticalHeader()->hide();
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setWordWrap(false);
    grid_->setTextElideMode(Qt::ElideNone);
    grid_->setShowGrid(true);
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows have a fixed height of the font height plus 3.
    grid_->verticalHeader()->setDefaultSectionSize(QFontMetrics(grid_->font()).height() + 3);
    int gridWidth = 0;
    for (int i = 0; i < 6; ++i) {
        // A column is never narrower than its widest text.
        const QFontMetrics fm(grid_->font());
        // These strings fit the longest texts: 25 W's match the description edit's limit of 25,
        // and the leading spaces match the ones ShowGridRow adds.
        static const char *const widest[6] = {"00", "WWWWWWWWWWWWWWWWWWWWWWWWW", "     00", " 00:00", " 00:00",
                                              " SMTWTFS"};
        const int need = fm.horizontalAdvance(QLatin1String(widest[i])) + kCellPadding;
        const int w = std::max(widths[i], need);
        grid_->setColumnWidth(i, w);
        gridWidth += w;
    }
    // Adds the vertical scroll bar and both frames. Horizontal scrolling is off, so the fixed
    // width must hold every column.
    gridWidth += grid_->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2 * grid_->frameWidth();
    grid_->setFixedWidth(gridWidth);
    // Keeps at least 8 rows visible.
    grid_->setMinimumHeight(8 * grid_->verticalHeader()->defaultSectionSize());
    for (int i = 1; i <= kRadioProgramCount; ++i) {
        for (int c = 0; c < 6; ++c)
            grid_->setItem(i - 1, c, new QTableWidgetItem);
        // Column 0 holds the slot number and is set only here. ShowGridRow never writes it, so
        // deleting or moving programs leaves the numbering in place.
        grid_->item(i - 1, 0)->setText(TwoDigits(i));
    }
    auto *head = new QHBoxLayout;
    head->setSpacing(0);
    // One header spans columns 0 and 1.
    head->addWidget(header(this, QStringLiteral("Description"), grid_->columnWidth(0) + grid_->columnWidth(1)));
    head->addWidget(header(this, QStringLiteral("Station"), grid_->columnWidth(2), Qt::AlignRight));
    // The 4-pixel gap is taken from the Start header, so Station and Start together still match
    // their two columns.
    head->addSpacing(4);
    head->addWidget(header(this, QStringLiteral("Start"), grid_->columnWidth(3) - 4));
    head->addWidget(header(this, QStringLiteral("Stop"), grid_->columnWidth(4)));
    head->addWidget(header(this, QStringLiteral("Day of week"), grid_->columnWidth(5) + 20));
    head->addStretch();

    // The buttons beside the grid.
    btDelete_ = button(this, "btDelete", QStringLiteral("Delete"));
    btReload_ = button(this, "btReload", QStringLiteral("Reload"));
    btClearAll_ = button(this, "btClearAll", QStringLiteral("Clear all"));
    btMoveUp_ = button(this, "btMoveUp", QString());
    btMoveUp_->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    btMoveDown_ = button(this, "btMoveDown", QString());
    btMoveDown_->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    btOpen_ = button(this, "btOpen", QStringLiteral("Open"));
    btSave_ = button(this, "btSave", QStringLiteral("Save"));
    btCancel_ = button(this, "btCancel", QStringLiteral("Cancel"));
    btOk_ = button(this, "btOk", QStringLiteral("OK"));
    btOk_->setDefault(true);
    auto *side = new QVBoxLayout;
    side->addWidget(btDelete_);
    side->addWidget(btReload_);
    side->addWidget(btClearAll_);
    auto *arrows = new QHBoxLayout;
    arrows->addWidget(btMoveUp_);
    arrows->addWidget(btMoveDown_);
    side->addLayout(arrows);
    side->addStretch();
    side->addWidget(btOpen_);
    side->addWidget(btSave_);
    side->addWidget(btCancel_);
    side->addWidget(btOk_);

    // The selected slot.
    group_ = new QGroupBox(this);
    group_->setObjectName(QStringLiteral("gbRadioProgram"));
    description_ = new QLineEdit(group_);
    description_->setObjectName(QStringLiteral("Description"));
    description_->setMaxLength(25);
    stations_ = new QComboBox(group_);
    stations_->setObjectName(QStringLiteral("Stations"));
    // Entry 0 is blank with data 0, meaning no station. The other entries carry the preset number
    // as data and cover stored presets only, so an entry's index can differ from its preset
    // number.
    stations_->addItem(QString(), 0);
    if (host_.Presets)
        for (int n = 1; n <= kPresetCount; ++n)
            if ((*host_.Presets)[std::size_t(n)].Stored)
                stations_->addItem((*host_.Presets)[std::size_t(n)].Name, n);
    stations_->setMinimumContentsLength(12);
    stations_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    auto *days = new QGroupBox(QStringLiteral("Day of week"), group_);
    days->setObjectName(QStringLiteral("gbDayOfWeek"));
    auto *dayRow = new QHBoxLayout(days);
    dayRow->setSpacing(4);
    for (int d = 0; d < 7; ++d) {
        dow_[d] = new QCheckBox(QLatin1String(kDayCaptions[d]), days);
        dow_[d]->setObjectName(QLatin1String(kDayNames[d]));
        dayRow->addWidget(dow_[d]);
        // d is captured by value, so each box reports its own day.
        connect(dow_[d], &QCheckBox::clicked, this, [this, d] { DowClick(d); });
    }
    auto *times = new QGroupBox(QStringLiteral("Time (24 hours format)"), group_);
    times->setObjectName(QStringLiteral("gbTime"));
    auto *timeGrid = new QGridLayout(times);
    const QString sep = QString(regional().timeSeparator);
    // Two digits, the separator escaped as a literal, two more digits, with '_' as the blank
    // character; with ':' the edit reads like "12:30".
    const QString mask = QStringLiteral("99\\") + sep + QStringLiteral("99;_");
    auto timeEdit = [&](const char *Name) {
        auto *e = new QLineEdit(times);
        e->setObjectName(QLatin1String(Name));
        e->setInputMask(mask);
        // The width fits "00:00" plus 16 pixels for the frame and margins.
        e->setFixedWidth(QFontMetrics(e->font()).horizontalAdvance(QStringLiteral("00:00")) + 16);
        return e;
    };
    bTime_ = timeEdit("BTime");
    eTime_ = timeEdit("ETime");
    timeGrid->addWidget(new QLabel(QStringLiteral("Start time"), times), 0, 0);
    timeGrid->addWidget(bTime_, 0, 1);
    timeGrid->addWidget(new QLabel(QStringLiteral("End time"), times), 1, 0);
    timeGrid->addWidget(eTime_, 1, 1);
    // The note's third text is long: it is broken into lines that fit the
    // form's width.
    auto *note = new QLabel(QStringLiteral("The radio program will saved in a Wav file with a name of this kind:\n"
                                           "DES SS HHMM HHMM GG-MM-AAAA\n"
                                           "where DES is the description of the event, SS is the preset number,\n"
                                           "the first HHMM is the start recording time and the second HHMM is\n"
                                           "the ending recording time, GG-MM-AAAA is the day of the event"),
                            group_);
    note->setObjectName(QStringLiteral("lbNote"));
    note->setAlignment(Qt::AlignCenter);
    auto *fields = new QGridLayout(group_);
    fields->addWidget(description_, 0, 0);
    fields->addWidget(stations_, 0, 1);
    fields->addWidget(days, 1, 0);
    fields->addWidget(times, 1, 1, 2, 1);
    fields->addWidget(note, 3, 0, 1, 2);
    fields->setColumnStretch(0, 1);

    status_ = new QStatusBar(this);
    status_->setObjectName(QStringLiteral("StatusBar"));
    status_->setSizeGripEnabled(false);
    statusText_ = new QLabel(status_);
    statusText_->setObjectName(QStringLiteral("StatusPanel"));
    status_->addWidget(statusText_, 1);

    auto *left = new QVBoxLayout;
    left->setSpacing(0);
    left->addLayout(head);
    left->addWidget(grid_, 1);
    auto *top = new QHBoxLayout;
    top->addLayout(left);
    top->addLayout(side);
    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(bar);
    layout->addLayout(top, 1);
    layout->addWidget(group_);
    layout->addWidget(status_);
    layout->setContentsMargins(6, 4, 6, 0);

    // The Row != Previous test skips moves between cells of one row, so clicking another column
    // does not refill the fields. Row < 0 is skipped when the current cell is cleared.
    connect(grid_, &QTableWidget::currentCellChanged, this,
            [this](int Row, int, int Previous, int) {
                if (Row >= 0 && Row != Previous)
                    RadioProgramsSelectCell(Row);
            });
    connect(description_, &QLineEdit::textChanged, this, [this](const QString &Text) {
        // The edit shows capitals only, as typed.
        const QString upper = Text.toUpper();
        if (upper != Text) {
            const int at = description_->cursorPosition();
            description_->setText(upper);
            description_->setCursorPosition(at);
            return;
        }
        DescriptionChange();
    });
    connect(stations_, &QComboBox::currentIndexChanged, this, [this] { StationsChange(); });
    connect(bTime_, &QLineEdit::textChanged, this, [this] { BTimeChange(); });
    connect(eTime_, &QLineEdit::textChanged, this, [this] { ETimeChange(); });
    // Each watcher is owned by its edit, so nothing here deletes it.
    new tExitWatcher(bTime_, [this] { BTimeExit(); });
    new tExitWatcher(eTime_, [this] { ETimeExit(); });
    connect(btDelete_, &QPushButton::clicked, this, &tdRPManager::btDeleteClick);
    connect(btMoveUp_, &QPushButton::clicked, this, &tdRPManager::btMoveUpClick);
    connect(btMoveDown_, &QPushButton::clicked, this, &tdRPManager::btMoveDownClick);
    connect(btReload_, &QPushButton::clicked, this, &tdRPManager::btReloadClick);
    connect(btClearAll_, &QPushButton::clicked, this, &tdRPManager::btClearAllClick);
    connect(btOpen_, &QPushButton::clicked, this, &tdRPManager::btLoadClick);
    connect(btSave_, &QPushButton::clicked, this, &tdRPManager::btSaveClick);
    connect(btCancel_, &QPushButton::clicked, this, &tdRPManager::btCancelClick);
    // OK closes the dialog only while validation leaves it enabled.
    connect(btOk_, &QPushButton::clicked, this, [this] {
        if (btOk_->isEnabled())
            accept();
    });

    // The table, the first slot selected.
    if (host_.Programs)
        RadioProgs = *host_.Programs;
    else
        ClearRadioPrograms(RadioProgs);
    refreshAllRows();
    // selectSlot shows slot 1 whether or not row 0 was already current, and ValidatePrograms then
    // sets the first status text and OK's state.
    CurrentSlot = 1;
    selectSlot(1);
    ValidatePrograms();

    // The form's size, or what its texts need when that is more.
    adjustSize();
    // The fixed size is the larger of the natural size and 424 × 389 in each direction, so the
    // form cannot be resized.
    setFixedSize(size().expandedTo(QSize(kClientWidth, kClientHeight)));
}

// Uses the host's message boxes when it supplies them, and the program-wide ones otherwise.
MessageBoxes &tdRPManager::boxes() const { return host_.Boxes ? *host_.Boxes : messageBoxes(); }

bool tdRPManager::confirm(const QString &Text)
{
    // Only a Yes answer counts as consent; any other answer, including closing the box, counts as
    // no.
    return boxes().confirm(this, kBoxCaption, Text) == QMessageBox::Yes;
}

QString tdRPManager::StatusText() const { return statusText_->text(); }

void tdRPManager::setStatus(const QString &Text)
{
    statusText_->setText(Text);
    // The tooltip shows the whole message when the panel is too narrow for it.
    statusText_->setToolTip(Text);
}

// ---- routines ----

void tdRPManager::ShowGridRow(int n)
{
    // Numbers outside 1..kRadioProgramCount are ignored.
    if (n < 1 || n > kRadioProgramCount)
        return;
    const tRadioProg &P = RadioProgs[std::size_t(n)];
    const int r = n - 1;
    grid_->item(r, 1)->setText(P.Description);
    // The five spaces and the leading spaces below match the widest texts the column widths were
    // sized for.
    grid_->item(r, 2)->setText(QStringLiteral("     ") + TwoDigits(P.Station));
    grid_->item(r, 3)->setText(QLatin1Char(' ') + P.Start);
    grid_->item(r, 4)->setText(QLatin1Char(' ') + P.Stop);
    grid_->item(r, 5)->setText(QLatin1Char(' ') + P.Days);
}

void tdRPManager::refreshAllRows()
{
    for (int n = 1; n <= kRadioProgramCount; ++n)
        ShowGridRow(n);
}

void tdRPManager::ShowSlot(int n)
{
    if (n < 1 || n > kRadioProgramCount)
        return;
    const tRadioProg &P = RadioProgs[std::size_t(n)];
    // Setting the fields raises their change signals. Without this flag each handler would write
    // back into the slot, for example storing a clamped time in place of the text that was loaded.
    showing_ = true;
    description_->setText(P.Description);
    int entry = 0;
    // A station is shown only when it names a stored preset; otherwise the blank entry is shown
    // and P.Station is left as it is. If findData finds nothing it returns -1, which max turns
    // into entry 0.
    const bool stored = host_.Presets && P.Station >= 1 && P.Station <= kPresetCount
                        && (*host_.Presets)[P.Station].Stored;
    if (stored)
        entry = std::max(0, stations_->findData(int(P.Station)));
    stations_->setCurrentIndex(entry);
    bTime_->setText(P.Start);
    eTime_->setText(P.Stop);
    for (int d = 0; d < 7; ++d)
        dow_[d]->setChecked(d < P.Days.size() && P.Days.at(d) != QLatin1Char('_'));
    showing_ = false;
}

void tdRPManager::UpdateMoveButtons()
{
    // Up is disabled on slot 1 and Down on the last slot.
    btMoveUp_->setEnabled(CurrentSlot > 1);
    btMoveDown_->setEnabled(CurrentSlot < kRadioProgramCount);
}

void tdRPManager::ValidatePrograms()
{
    QString Message;
    // An empty message from the checker means the table is valid, which enables OK.
    CheckRadioPrograms(RadioProgs, Message);
    setStatus(Message);
    btOk_->setEnabled(Message.isEmpty());
}

bool tdRPManager::ProgramsUnchanged() const
{
    // With no host table, the table counts as unchanged only while every slot is blank.
    if (!host_.Programs)
        return RadioProgramIsEmpty(0);
    for (int n = 1; n <= kRadioProgramCount; ++n) {
        const tRadioProg &A = RadioProgs[std::size_t(n)];
        const tRadioProg &B = (*host_.Programs)[std::size_t(n)];
        // Compares the five fields of each slot in turn and stops at the first difference.
        if (A.Description != B.Description || A.Station != B.Station || A.Start != B.Start || A.Stop != B.Stop
            || A.Days != B.Days)
            return false;
    }
    return true;
}

bool tdRPManager::RadioProgramIsEmpty(int n) const
{
    // A slot number checks that slot alone; 0, or any other out-of-range number, checks the whole
    // table.
    if (n >= 1 && n <= kRadioProgramCount)
        return RadioProgramIsBlank(RadioProgs[std::size_t(n)]);
    for (int i = 1; i <= kRadioProgramCount; ++i)
        if (!RadioProgramIsBlank(RadioProgs[std::size_t(i)]))
            return false;
    return true;
}

void tdRPManager::SaveRadioPrograms()
{
    // The file is replaced in one step: a failed write keeps the old one.
    if (!::SaveRadioPrograms(FileName, RadioProgs)) {
        systemBeep();
        boxes().error(this, kBoxCaption, QLatin1String(kRadioProgramsWriteError));
        return;
    }
    // After a successful write the title shows the file, and Untitled is cleared so the next Save
    // writes straight to it.
    setWindowTitle(QLatin1String(kRadioProgramManagerCaption) + FileName);
    Untitled = false;
}

QString tdRPManager::ClampedTime(const QString &Text)
{
    // Example with ':': "25:7_" splits into "25" and "7_"; "25" is above "23" and becomes "23",
    // and "7_" becomes "07", giving "23:07". Both parts are two ASCII digits, so comparing them as
    // strings orders them like numbers.
    const QChar sep = regional().timeSeparator;
    // The parts either side of the separator; without one, two digits each.
    const qsizetype at = Text.indexOf(sep);
    // Without a separator, "1234" splits into "12" and "34".
    QString hours = at >= 0 ? Text.left(at) : Text.left(2);
    QString minutes = at >= 0 ? Text.mid(at + 1) : Text.mid(2);
    hours = twoDigitPart(hours);
    minutes = twoDigitPart(minutes);
    if (hours > QLatin1String("23"))
        hours = QStringLiteral("23");
    if (minutes > QLatin1String("59"))
        minutes = QStringLiteral("59");
    return hours + sep + minutes;
}

// ---- events ----

void tdRPManager::selectSlot(int n)
{
    // Selecting the row runs RadioProgramsSelectCell; a row that is already
    // current is shown again all the same.
    const int before = grid_->currentRow();
    // Selecting the row emits currentCellChanged only when the current row changes; the test below
    // covers the case where it does not.
    grid_->setCurrentCell(n - 1, 0);
    grid_->selectRow(n - 1);
    if (before == n - 1)
        RadioProgramsSelectCell(n - 1);
}

void tdRPManager::RadioProgramsSelectCell(int Row)
{
    if (Row < 0 || Row >= kRadioProgramCount)
        return;
    // Row r is slot r + 1; the title reads, for example, "Radio program (5/100)", and the focus
    // moves to the description.
    CurrentSlot = Row + 1;
    UpdateMoveButtons();
    ShowSlot(CurrentSlot);
    group_->setTitle(QStringLiteral("Radio program (") + QString::number(CurrentSlot) + QStringLiteral("/100)"));
    description_->setFocus();
}

void tdRPManager::DescriptionChange()
{
    if (showing_)
        return;
    // The slot stores the trimmed text, while the edit keeps any spaces that were typed.
    RadioProgs[std::size_t(CurrentSlot)].Description = description_->text().trimmed();
    ShowGridRow(CurrentSlot);
    ValidatePrograms();
}

void tdRPManager::StationsChange()
{
    if (showing_)
        return;
    // The combo's data is the preset number, or 0 for the blank entry.
    RadioProgs[std::size_t(CurrentSlot)].Station = uint8_t(stations_->currentData().toInt());
    ShowGridRow(CurrentSlot);
    ValidatePrograms();
}

void tdRPManager::DowClick(int Day)
{
    if (showing_ || Day < 0 || Day > 6)
        return;
    QString &Days = RadioProgs[std::size_t(CurrentSlot)].Days;
    // Days is padded to 7 characters before indexing: "" becomes "_______", and checking Monday
    // then gives "_M_____".
    if (Days.size() < 7)
        Days = Days.leftJustified(7, QLatin1Char('_'));
    Days[Day] = dow_[Day]->isChecked() ? QLatin1Char(kDayLetters[Day]) : QLatin1Char('_');
    ShowGridRow(CurrentSlot);
    ValidatePrograms();
}

void tdRPManager::BTimeChange()
{
    if (showing_)
        return;
    // The slot holds the clamped time while the edit keeps the typed text; the edit itself is
    // clamped on focus-out.
    RadioProgs[std::size_t(CurrentSlot)].Start = ClampedTime(bTime_->text());
    ShowGridRow(CurrentSlot);
    ValidatePrograms();
}

void tdRPManager::ETimeChange()
{
    if (showing_)
        return;
    RadioProgs[std::size_t(CurrentSlot)].Stop = ClampedTime(eTime_->text());
    ShowGridRow(CurrentSlot);
    ValidatePrograms();
}

void tdRPManager::timeExit(QLineEdit *Edit)
{
    // If clamping changes the text, setText raises the change handler. Otherwise the handler is
    // called directly, so the slot is stored and validated on every exit either way.
    const QString clamped = ClampedTime(Edit->text());
    if (Edit->text() != clamped)
        Edit->setText(clamped);  // runs the change handler
    else if (Edit == bTime_)
        BTimeChange();
    else
        ETimeChange();
}

void tdRPManager::BTimeExit() { timeExit(bTime_); }
void tdRPManager::ETimeExit() { timeExit(eTime_); }

void tdRPManager::btDeleteClick()
{
    // Deleting slot 5 moves 6 to 5 and so on up to 100 to 99, clears slot 100, redraws rows 5 and
    // up, then selects slot 4; deleting slot 1 keeps slot 1 selected.
    for (int i = CurrentSlot; i < kRadioProgramCount; ++i)
        RadioProgs[std::size_t(i)] = RadioProgs[std::size_t(i + 1)];
    ClearRadioProgram(RadioProgs[kRadioProgramCount]);
    for (int i = CurrentSlot; i <= kRadioProgramCount; ++i)
        ShowGridRow(i);
    selectSlot(CurrentSlot > 1 ? CurrentSlot - 1 : 1);
    ShowSlot(CurrentSlot);
    ValidatePrograms();
}

void tdRPManager::btMoveUpClick()
{
    if (CurrentSlot <= 1)
        return;
    // The selection follows the moved program to its new slot.
    std::swap(RadioProgs[std::size_t(CurrentSlot)], RadioProgs[std::size_t(CurrentSlot - 1)]);
    ShowGridRow(CurrentSlot);
    ShowGridRow(CurrentSlot - 1);
    selectSlot(CurrentSlot - 1);
    ValidatePrograms();
}

void tdRPManager::btMoveDownClick()
{
    if (CurrentSlot >= kRadioProgramCount)
        return;
    std::swap(RadioProgs[std::size_t(CurrentSlot)], RadioProgs[std::size_t(CurrentSlot + 1)]);
    ShowGridRow(CurrentSlot);
    ShowGridRow(CurrentSlot + 1);
    selectSlot(CurrentSlot + 1);
    ValidatePrograms();
}

void tdRPManager::btReloadClick()
{
    if (!confirm(QStringLiteral("Your are reloading old radio programs list\rAre you sure?")))
        return;
    // With no host table, Reload keeps the current table and only redraws it.
    if (host_.Programs)
        RadioProgs = *host_.Programs;
    refreshAllRows();
    selectSlot(1);
    ShowSlot(1);
    ValidatePrograms();
}

void tdRPManager::btClearAllClick()
{
    // The prompt appears only when there is something to lose; an empty table is simply reselected
    // at slot 1.
    if (!RadioProgramIsEmpty(0)) {
        if (!confirm(QStringLiteral("Your are emptying radio programs list\rAre you sure?")))
            return;
        ClearRadioPrograms(RadioProgs);
        refreshAllRows();
    }
    selectSlot(1);
    ShowSlot(1);
    ValidatePrograms();
}

void tdRPManager::btLoadClick()
{
    // Loading over a non-empty table needs consent first.
    if (!RadioProgramIsEmpty(0)) {
        systemBeep();
        if (!confirm(QStringLiteral("If you load a new radio programs list\rcurrent list will be erased.\r"
                                    "Are you sure ?")))
            return;
    }
    QString Name;
    // A host function, when given, replaces the file dialog.
    if (host_.AskOpenName) {
        Name = host_.AskOpenName(this);
    } else {
        QFileDialog dialog(this, QStringLiteral("Open presets list"), QString(),
                           QLatin1String(kRadioProgramsFilter));
        dialog.setObjectName(QStringLiteral("RpOpen"));
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setDefaultSuffix(QLatin1String(kRadioProgramsExtension));
        FitFileDialogColumns(dialog);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            Name = dialog.selectedFiles().constFirst();
    }
    if (Name.isEmpty())
        return;
    // Result 1 shows the corrupt-file message and 2 the read-error message; in both cases FileName
    // and Untitled stay as they were. Any other result goes on.
    switch (LoadRadioPrograms(Name, RadioProgs)) {
    case 1:
        systemBeep();
        boxes().error(this, kBoxCaption, QLatin1String(kRadioProgramsCorrupt));
        return;
    case 2:
        systemBeep();
        boxes().error(this, kBoxCaption, QLatin1String(kRadioProgramsReadError));
        return;
    default:
        break;
    }
    refreshAllRows();
    FileName = Name;
    Untitled = false;
    selectSlot(1);
    ShowSlot(1);
    group_->setTitle(QStringLiteral("Radio program (1/100)"));
    // The loaded table is valid: the status and OK say so at once.
    ValidatePrograms();
    description_->setFocus();
}

void tdRPManager::btSaveClick()
{
    // Save with no file yet behaves as Save as.
    if (Untitled)
        btSaveAsClick();
    else
        SaveRadioPrograms();
}

void tdRPManager::btSaveAsClick()
{
    QString Name;
    if (host_.AskSaveName) {
        Name = host_.AskSaveName(this, FileName);
    } else {
        // The dialog starts at the current FileName.
        QFileDialog dialog(this, QStringLiteral("Save presets list"), FileName, QLatin1String(kRadioProgramsFilter));
        dialog.setObjectName(QStringLiteral("RpSave"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(QLatin1String(kRadioProgramsExtension));
        FitFileDialogColumns(dialog);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            Name = dialog.selectedFiles().constFirst();
    }
    // Cancelling keeps the old FileName and writes nothing.
    if (Name.isEmpty())
        return;
    FileName = Name;
    SaveRadioPrograms();
}

void tdRPManager::btCancelClick()
{
    // Closes without asking when the copy matches the host table; otherwise a Yes is needed. The
    // base reject is called directly so the override below is not entered again.
    if (ProgramsUnchanged() || confirm(QStringLiteral("Radio programs list is changed\rAre you sure?")))
        QDialog::reject();
}

// Routes every reject through btCancelClick, so closing the dialog asks for consent whenever the
// table has changed.
void tdRPManager::reject() { btCancelClick(); }
