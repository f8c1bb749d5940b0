/*
 * Edits a working copy of a radio card's preset table in a dialog. The dialog has a numbered
 * preset list, editing buttons, a station-name field and a tuner panel with dot-matrix digits, a
 * frequency slider and a step slider. Every edit goes through the EditedPresets held in model_.
 * Handlers change the model, then ShowEntry redraws the selected entry and EntriesChanged
 * refreshes the stored count, the duplicate warning and the button states. Listen tunes the card
 * to the selected entry for a preview period, then tunes it back to the frequency, band and stereo
 * saved at construction. The table is loaded and saved through the presets-file functions, and
 * closing with changes asks for confirmation once.
 */
#include "dialogs/EditPresets.h"

#include <QAction>
#include <QFrame>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "controls/Display.h"
#include "controls/PresetRowDelegate.h"
#include "controls/SpinButton.h"
#include "dialogs/Beep.h"
#include "dialogs/FileChooser.h"
#include "dialogs/MessageBoxes.h"
#include "model/PresetsFile.h"
#include "model/TuningText.h"
#include "platform/RegionalSettings.h"
#include "radiocards/RadioCard.h"

namespace {

// Caption shared by every message box this dialog opens: Confirm, Error, RefuseEmptySet, the load
// warning and AskToClose.
const QString kBoxCaption = QStringLiteral("Kelvano");
// Topic sent with helpRequested when the Help button is pressed.
const QString kHelpTopic = QStringLiteral("Edit_presets");
// How long Listen keeps the card on the entry's frequency before PreviewTimer tunes it back: 5000
// ms, five seconds.
constexpr int kPreviewMs = 5000;
const QColor kLit(0x00, 0xFF, 0xFF);     // aqua
// Colour of the unlit dots and of the unlit pen on each digit display.
const QColor kUnlit(0x00, 0x40, 0x40);
// Replaces the lit colour on the digits and the decimal point when the shown frequency is outside
// the card's band.
const QColor kOutOfRange(0xFF, 0x00, 0x00);

// Nine FM scale captions in MHz, placed 33 design units apart by SetTunerBand.
const char *const kFMScale[] = {"76", "80", "84", "88", "92", "96", "100", "104", "108"};
// Twelve AM scale captions in kHz, placed 24 design units apart; the last three are hidden on FM.
const char *const kAMScale[] = {"520", "630", "740", "850", "960", "1070",
                                "1180", "1290", "1400", "1510", "1620", "1730"};

// Creates a text-only tool button that stretches across its grid cell. The object name is what
// Button() later looks it up by, so these names and the names passed to Button() must match.
QToolButton *speedButton(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return b;
}

// Creates a label with an object name, for later findChild lookups and styling.
QLabel *label(QWidget *parent, const char *name, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

int roundInt(double x) { return RoundToInt(x); }

}  // namespace

tdEditPresets::tdEditPresets(tPresetsP &MainTable, TRadioCard &Card, const tEditPresetsSetup &Setup,
                             QWidget *owner)
    : tToolDialog(owner), card_(Card), range_(tTunerRange::Of(Card)), setup_(Setup)
{
    setObjectName(QStringLiteral("dEditPresets"));
    // Tidies the window's table and copies it.
    model_ = std::make_unique<EditedPresets>(MainTable, Setup.CurrentPreset);
    // model_ already exists here, and the row delegate created in build() reads it for every row
    // it paints.
    build();

    // The card's tuning at opening. StopListening always returns the card to these three values.
    SavedFrequency = card_.Frequency();
    SavedBand = card_.Band();
    SavedStereo = card_.Stereo();
    // The dialog's own tuning steps, in MHz. The step slider and the spin button change them, and
    // the tune buttons add or subtract them.
    FMStep = Setup.FMStep;
    AMStep = Setup.AMStep;

    // SelectRow(0) puts row 0, which holds entry 1, under the cursor without firing PresetsClick.
    // ShowEntry then sets tunerBand_, which the step block below depends on.
    SelectRow(0);
    ShowEntry(1);
    // The step of the tuner's band, the slider spanning the window's range.
    {
        // The blocker keeps StepSliderChange from rewriting FMStep or AMStep while the range and
        // the value are set. Example: an own step of 0.1 MHz over a card step of 0.05 gives slider
        // position 2. A card step of 0 gives position 0.
        const QSignalBlocker b(stepSlider_);
        stepSlider_->setRange(Setup.StepMinimum, Setup.StepMaximum);
        const double CardStep = tunerBand_ == bFM ? range_.FMStep : range_.AMStep;
        const double Own = tunerBand_ == bFM ? FMStep : AMStep;
        stepSlider_->setValue(CardStep > 0 ? roundInt(Own / CardStep) : 0);
    }
    ShowStep();

    // With no file name, Save asks for one first and the caption reads Internal.
    FileName = Setup.PresetsFileName;
    NoFileName = FileName.isEmpty();
    Accepted = false;
    SetCaption();
    // Fills in the real stored count in place of the placeholder text, and sets the duplicate
    // warning and the button states.
    EntriesChanged();
}

tdEditPresets::~tdEditPresets() = default;

// Both use the objects supplied in Setup when there are any, otherwise the shared message boxes
// and file chooser.
MessageBoxes &tdEditPresets::boxes() const { return setup_.Boxes ? *setup_.Boxes : messageBoxes(); }
FileChooser &tdEditPresets::files() const { return setup_.Files ? *setup_.Files : fileChooser(); }

// Creates every widget, lays them out and wires the signals. The object names set here are the
// keys that Button() and MenuItem() look up later.
void tdEditPresets::build()
{
    // ---- the list ----
    presets_ = new QListWidget(this);
    presets_->setObjectName(QStringLiteral("Presets"));
    presets_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The delegate asks for each row's data. Row index r, counting from 0, maps to entry r + 1.
    // Current marks the row whose entry number equals the model's current entry.
    painter_ = new TPresetRowDelegate(
        [this](int Row) {
            tPresetRow R;
            R.Number = Row + 1;
            R.Preset = model_->Entry(Row + 1);
            R.Current = R.Number == model_->CurrentEntry();
            return R;
        },
        &TPresetRowDelegate::KilohertzOnAMText, presets_);
    painter_->AttachTo(presets_, 259);
    // Taken once, right after the delegate is attached. SetTunerBand scales the scale-caption
    // positions by this width.
    CreatedListWidth = painter_->ListWidth();
    // One item per preset with its number as text; what is drawn comes from the delegate.
    for (int n = 1; n <= kPresetCount; ++n)
        presets_->addItem(QString::number(n));
    // The filter sees mouse presses on the rows. eventFilter uses them to tell a click that
    // changed the row from a click on the row already selected.
    presets_->viewport()->installEventFilter(this);
    // The placeholder text fixes the label's initial size; EntriesChanged writes the real count.
    storedEntries_ = label(this, "StoredEntries", QStringLiteral("Stored entries: 100"));
    QWidget *header = painter_->NewHeader(this, presets_, storedEntries_);

    auto *nameRow = new QHBoxLayout;
    QLabel *l3 = label(this, "Label3", QStringLiteral("Enter the station name"));
    stationName_ = new QLineEdit(this);
    stationName_->setObjectName(QStringLiteral("StationName"));
    stationName_->setMaxLength(kPresetNameMax);
    nameRow->addWidget(l3);
    nameRow->addWidget(stationName_, 1);

    // ---- the editing buttons ----
    auto *controls = new QGroupBox(QStringLiteral("Controls"), this);
    controls->setObjectName(QStringLiteral("Controls"));
    auto *grid = new QGridLayout(controls);
    grid->setSpacing(3);
    QToolButton *btNew = speedButton(controls, "btNew", QStringLiteral("Clear all"));
    QToolButton *btLoad = speedButton(controls, "btLoad", QStringLiteral("Open"));
    QToolButton *btSave = speedButton(controls, "btSave", QStringLiteral("Save"));
    QToolButton *btUndo = speedButton(controls, "btUndo", QStringLiteral("Undo"));
    QToolButton *btReload = speedButton(controls, "btReload", QStringLiteral("Reload"));
    QToolButton *btInsert = speedButton(controls, "btInsert", QStringLiteral("Insert"));
    QToolButton *btDelete = speedButton(controls, "btDelete", QStringLiteral("Delete"));
    QToolButton *btClear = speedButton(controls, "btClear", QStringLiteral("Clear"));
    QToolButton *btListen = speedButton(controls, "btListen", QStringLiteral("Listen"));
    // Checked means a preview is running. btListenClick and StopListening set and clear the check
    // state.
    btListen->setCheckable(true);
    QToolButton *btMoveUp = speedButton(controls, "btMoveUp", QString());
    QToolButton *btMoveDown = speedButton(controls, "btMoveDown", QString());
    btMoveUp->setArrowType(Qt::UpArrow);
    btMoveDown->setArrowType(Qt::DownArrow);
    btMoveUp->setToolButtonStyle(Qt::ToolButtonIconOnly);
    btMoveDown->setToolButtonStyle(Qt::ToolButtonIconOnly);
    btMoveUp->setToolTip(QStringLiteral("Move up"));
    btMoveDown->setToolTip(QStringLiteral("Move down"));
    // The widest caption the Listen button takes.
    btListen->setMinimumWidth(btListen->fontMetrics().horizontalAdvance(QStringLiteral("Listen T")) + 16);
    grid->addWidget(btNew, 0, 0, 1, 2);
    grid->addWidget(btLoad, 1, 0);
    grid->addWidget(btSave, 1, 1);
    grid->addWidget(btUndo, 2, 0);
    grid->addWidget(btReload, 2, 1);
    grid->addWidget(btInsert, 3, 0);
    grid->addWidget(btDelete, 3, 1);
    grid->addWidget(btClear, 4, 0, 1, 2);
    grid->addWidget(btMoveUp, 5, 0);
    grid->addWidget(btMoveDown, 5, 1);
    grid->addWidget(btListen, 6, 0, 1, 2);
    // The stretch row below the buttons keeps them packed at the top of the group.
    grid->setRowStretch(7, 1);

    // ---- the tuner panel ----
    auto *tuner = new QGroupBox(QStringLiteral("Tuner"), this);
    tuner->setObjectName(QStringLiteral("StationData"));
    auto *panel = new QFrame(tuner);
    panel->setObjectName(QStringLiteral("Panel"));
    panel->setAutoFillBackground(true);
    QPalette black = panel->palette();
    black.setColor(QPalette::Window, Qt::black);
    black.setColor(QPalette::WindowText, kLit);
    panel->setPalette(black);
    // Two-pixel dots one pixel apart.
    const QSize Cell(18, 26);
    int x = 6;
    // Six digit cells, each 18 wide with a 1-pixel gap. The decimal point goes after the third.
    // Trace: cells at x = 6, 25, 44, point at 63, cells at 68, 87, 106, ending at x = 125, so the
    // band and unit labels start at 129.
    for (int i = 0; i < 6; ++i) {
        auto *d = new TDisplay(panel);
        d->setObjectName(QStringLiteral("Dig%1").arg(i + 1));
        d->setDigitStyle(ds5x7Dot);
        d->setBackColor(Qt::black);
        d->setOffColor(kUnlit);
        d->setOnColor(kLit);
        d->setPenOnColor(kLit);
        d->setPenOffColor(kUnlit);
        d->setMargin(2);
        d->setGeometry(x, 5, Cell.width(), Cell.height());
        // The segment width is fitted so that the 5x7 dots with a 2-pixel margin fill the 18x26
        // cell.
        d->setSegWidth(TDisplay::FittingSegWidth(ds5x7Dot, 2, Cell, 2));
        d->setDigit(' ');
        d->setShowHint(false);
        dig_[i] = d;
        x += Cell.width() + 1;
        if (i == 2) {
            point_ = label(panel, "Point", QString());
            point_->setAutoFillBackground(true);
            // A 3x3 square near the bottom of the cell, at y = 25, drawn in the panel colour that
            // ShowFrequency sets.
            point_->setGeometry(x, 5 + Cell.height() - 6, 3, 3);
            x += 5;
        }
    }
    amFm_ = label(panel, "AM_FM", QStringLiteral("FM"));
    hz_ = label(panel, "HZ", QStringLiteral("MHz"));
    amFm_->setGeometry(x + 4, 4, amFm_->fontMetrics().horizontalAdvance(QStringLiteral("FM")) + 4, 14);
    hz_->setGeometry(x + 4, 18, hz_->fontMetrics().horizontalAdvance(QStringLiteral("MHz")) + 4, 14);
    // The panel is just wide enough for the unit label plus 6 pixels, and 36 pixels high.
    panel->setFixedSize(hz_->geometry().right() + 6, Cell.height() + 10);

    auto *btFM = speedButton(tuner, "btFM", QStringLiteral("fm"));
    auto *btAM = speedButton(tuner, "btAM", QStringLiteral("am"));
    btFM->setCheckable(true);
    btAM->setCheckable(true);
    // The checked states of both band buttons are rewritten by SetTunerBand whenever the band
    // changes.
    btFM->setAutoExclusive(false);
    btFM->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    btAM->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Shown by CheckDuplicateFrequencies while the model reports a duplicate. Its minimum width
    // fits the text so showing it does not move the row.
    errMsg_ = label(tuner, "ErrMsg", QStringLiteral("Duplicated frequency"));
    errMsg_->setAutoFillBackground(true);
    QPalette red = errMsg_->palette();
    red.setColor(QPalette::Window, Qt::red);
    red.setColor(QPalette::WindowText, Qt::white);
    errMsg_->setPalette(red);
    errMsg_->setAlignment(Qt::AlignCenter);
    errMsg_->setMinimumWidth(errMsg_->fontMetrics().horizontalAdvance(errMsg_->text()) + 8);
    errMsg_->hide();

    // The slider works in thousandths of a MHz for both bands: position = frequency × 1000, so
    // 98.5 MHz is 98500 and 1.008 MHz is 1008.
    frequency_ = new QSlider(Qt::Horizontal, tuner);
    frequency_->setObjectName(QStringLiteral("Frequency"));
    const int ScaleWidth = painter_->S(300);
    frequency_->setFixedWidth(ScaleWidth);
    scale_ = new QWidget(tuner);
    scale_->setObjectName(QStringLiteral("Scale"));
    QFont small = font();
    // Two pixels smaller than the dialog font, never below 8. When the font has no pixel size (set
    // in points), 9 is used.
    small.setPixelSize(std::max(8, font().pixelSize() > 0 ? font().pixelSize() - 2 : 9));
    // Twelve captions, enough for the AM scale. FM uses only the first nine.
    for (int i = 0; i < 12; ++i) {
        QLabel *l = label(scale_, "", QString());
        l->setObjectName(QStringLiteral("Freq%1").arg(i + 1, 2, 10, QLatin1Char('0')));
        l->setFont(small);
        freq_[i] = l;
    }
    scale_->setFixedSize(ScaleWidth + painter_->S(24), QFontMetrics(small).height() + 2);

    auto *btTunePrev = speedButton(tuner, "btTunePrev", QStringLiteral("<"));
    auto *btTuneNext = speedButton(tuner, "btTuneNext", QStringLiteral(">"));
    // Holding a tune button steps repeatedly, one click signal per repeat.
    btTunePrev->setAutoRepeat(true);
    btTuneNext->setAutoRepeat(true);
    btTunePrev->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    btTuneNext->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    QLabel *l5 = label(tuner, "Label5", QStringLiteral("Fine"));
    // The widest step text sets the label's minimum width, so changing the step never shifts the
    // row.
    step_ = label(tuner, "Step", QStringLiteral("1000.0"));
    step_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    step_->setMinimumWidth(step_->fontMetrics().horizontalAdvance(QStringLiteral("1000.0")) + 4);
    QLabel *lStep = label(tuner, "LStep", QStringLiteral("kHz"));
    stepSlider_ = new QSlider(Qt::Horizontal, tuner);
    stepSlider_->setObjectName(QStringLiteral("StepSlider"));
    stepSlider_->setFixedWidth(painter_->S(60));
    btSpinStep_ = new tSpinButton(tuner);
    btSpinStep_->setObjectName(QStringLiteral("btSpinStep"));
    btSpinStep_->setFixedSize(14, 22);
    isStereo_ = new QCheckBox(QStringLiteral("Is stereo"), tuner);
    isStereo_->setObjectName(QStringLiteral("IsStereo"));
    // The dialog keeps one size: the parts that show only on one band or
    // only with a duplicate keep their room while hidden.
    for (QWidget *w : std::initializer_list<QWidget *>{isStereo_, errMsg_}) {
        // Keeps the hidden widget's space in the layout.
        QSizePolicy p = w->sizePolicy();
        p.setRetainSizeWhenHidden(true);
        w->setSizePolicy(p);
    }

    auto *tunerLayout = new QGridLayout(tuner);
    tunerLayout->setHorizontalSpacing(6);
    tunerLayout->setVerticalSpacing(2);
    auto *bandButtons = new QHBoxLayout;
    bandButtons->addWidget(btFM);
    bandButtons->addWidget(btAM);
    bandButtons->addStretch();
    auto *sliderBox = new QVBoxLayout;
    sliderBox->setSpacing(0);
    sliderBox->addWidget(frequency_);
    sliderBox->addWidget(scale_);
    // Digit panel in column 0, slider and scale in column 1, band buttons and the stereo box in
    // column 2, with the fine-tuning row spanning all three below.
    tunerLayout->addWidget(panel, 0, 0, 2, 1, Qt::AlignTop);
    tunerLayout->addLayout(sliderBox, 0, 1, 2, 1, Qt::AlignTop);
    auto *right = new QVBoxLayout;
    right->addLayout(bandButtons);
    right->addWidget(isStereo_);
    tunerLayout->addLayout(right, 0, 2, 2, 1, Qt::AlignTop);
    auto *fine = new QHBoxLayout;
    fine->addWidget(btTunePrev);
    fine->addWidget(btTuneNext);
    fine->addSpacing(4);  // the label clear of the button's edge
    fine->addWidget(l5);
    fine->addSpacing(12);
    fine->addWidget(step_);
    fine->addSpacing(2);
    fine->addWidget(lStep);
    fine->addSpacing(6);  // the unit clear of the slider's groove
    fine->addWidget(stepSlider_);
    fine->addWidget(btSpinStep_);
    fine->addStretch();
    fine->addWidget(errMsg_);
    tunerLayout->addLayout(fine, 2, 0, 1, 3);

    // ---- menu, timer and the foot buttons ----
    mainMenu_ = new QMenuBar(this);
    mainMenu_->setObjectName(QStringLiteral("MainMenu"));
    QMenu *file = mainMenu_->addMenu(QStringLiteral("File"));
    file->setObjectName(QStringLiteral("File"));
    // Adds a File menu action with an object name, so MenuItem() can find it, and connects it to
    // the same handler as the matching button.
    auto item = [&](const char *name, const QString &text, void (tdEditPresets::*handler)()) {
        QAction *a = file->addAction(text);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, handler);
    };
    item("iNew", QStringLiteral("New"), &tdEditPresets::btNewClick);
    item("iLoad", QStringLiteral("Load"), &tdEditPresets::btLoadClick);
    item("iSave", QStringLiteral("Save"), &tdEditPresets::btSaveClick);
    item("iSaveAs", QStringLiteral("Save as"), &tdEditPresets::iSaveAsClick);

    // Single-shot, so one Listen press gives one preview. Starting it again restarts the count.
    preview_ = new QTimer(this);
    preview_->setObjectName(QStringLiteral("Preview"));
    preview_->setSingleShot(true);
    preview_->setInterval(kPreviewMs);

    QHBoxLayout *foot = HelpCancelOkRow(QStringLiteral("Ok"), btHelp_, btCancel_, btOk_);

    auto *listColumn = new QVBoxLayout;
    listColumn->setSpacing(1);
    listColumn->addWidget(header);
    listColumn->addWidget(presets_);
    auto *top = new QHBoxLayout;
    top->addLayout(listColumn);
    top->addWidget(controls);
    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(mainMenu_);
    layout->setContentsMargins(4, 2, 4, 6);
    layout->setSpacing(4);
    layout->addLayout(top);
    layout->addLayout(nameRow);
    layout->addWidget(tuner);
    layout->addLayout(foot);
    // The dialog is fixed to its layout's size and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // ---- wiring ----
    connect(presets_, &QListWidget::currentRowChanged, this, [this](int Row) {
        // Row -1 (no selection) is ignored. shownRow_ filters out row changes that SelectRow or
        // PresetsClick has already shown.
        if (Row >= 0 && Row != shownRow_)
            PresetsClick();
    });
    // The clicked signal comes after currentRowChanged on the same press. If the row changed,
    // PresetsClick has already raised clickSerial_ past serialAtPress_, so it is not called twice.
    connect(presets_, &QListWidget::clicked, this, [this] {
        // A click on the row already selected is a selection too.
        if (serialAtPress_ == clickSerial_)
            PresetsClick();
    });
    connect(stationName_, &QLineEdit::textEdited, this, &tdEditPresets::StationNameChange);
    connect(isStereo_, &QCheckBox::clicked, this, &tdEditPresets::IsStereoClick);
    connect(frequency_, &QSlider::valueChanged, this, &tdEditPresets::FrequencyChange);
    connect(btTunePrev, &QToolButton::clicked, this, &tdEditPresets::btTunePrevClick);
    connect(btTuneNext, &QToolButton::clicked, this, &tdEditPresets::btTuneNextClick);
    connect(btFM, &QToolButton::clicked, this, &tdEditPresets::btFMClick);
    connect(btAM, &QToolButton::clicked, this, &tdEditPresets::btAMClick);
    connect(btSpinStep_, &tSpinButton::bottomClicked, this, &tdEditPresets::btSpinStepBottomClick);
    connect(btSpinStep_, &tSpinButton::topClicked, this, &tdEditPresets::btSpinStepTopClick);
    connect(stepSlider_, &QSlider::valueChanged, this, &tdEditPresets::StepSliderChange);
    connect(btListen, &QToolButton::clicked, this, &tdEditPresets::btListenClick);
    connect(preview_, &QTimer::timeout, this, &tdEditPresets::PreviewTimer);
    connect(btNew, &QToolButton::clicked, this, &tdEditPresets::btNewClick);
    connect(btLoad, &QToolButton::clicked, this, &tdEditPresets::btLoadClick);
    connect(btSave, &QToolButton::clicked, this, &tdEditPresets::btSaveClick);
    connect(btUndo, &QToolButton::clicked, this, &tdEditPresets::btUndoClick);
    connect(btReload, &QToolButton::clicked, this, &tdEditPresets::btReloadClick);
    connect(btInsert, &QToolButton::clicked, this, &tdEditPresets::btInsertClick);
    connect(btDelete, &QToolButton::clicked, this, &tdEditPresets::btDeleteClick);
    connect(btClear, &QToolButton::clicked, this, &tdEditPresets::btClearClick);
    connect(btMoveUp, &QToolButton::clicked, this, &tdEditPresets::btMoveUpClick);
    connect(btMoveDown, &QToolButton::clicked, this, &tdEditPresets::btMoveDownClick);
    connect(btOk_, &QPushButton::clicked, this, &tdEditPresets::btOkClick);
    connect(btCancel_, &QPushButton::clicked, this, &tdEditPresets::btCancelClick);
    // Help emits the topic rather than showing anything itself.
    connect(btHelp_, &QPushButton::clicked, this, [this] { emit helpRequested(kHelpTopic); });
}

// ---- parts ----

QToolButton *tdEditPresets::Button(const char *Name) const
{
    // Looks the button up by the object name given in build(). Every caller passes one of those
    // names.
    return findChild<QToolButton *>(QLatin1String(Name));
}

QAction *tdEditPresets::MenuItem(const char *Name) const
{
    // Looks the File menu action up by the object name given in build().
    return findChild<QAction *>(QLatin1String(Name));
}

// Reads the six characters currently on the digit displays back as a string, one per cell.
QString tdEditPresets::Digits() const
{
    QString S;
    for (TDisplay *d : dig_)
        S += QChar(d->Digit());
    return S;
}

// Converts the list's 0-based row to a 1-based entry number: row 4 is entry 5. With no current
// row, or one out of range, it falls back to entry 1.
int tdEditPresets::SelectedEntry() const
{
    const int Row = presets_->currentRow();
    return Row >= 0 && Row < kPresetCount ? Row + 1 : 1;
}

void tdEditPresets::SelectRow(int Row)
{
    {
        // Blocking keeps currentRowChanged from calling PresetsClick for a selection made in code.
        const QSignalBlocker b(presets_);
        presets_->setCurrentRow(Row);
    }
    // Recorded so the next currentRowChanged for this same row is ignored.
    shownRow_ = Row;
    // Repaints the rows so the selection highlight follows at once.
    presets_->viewport()->update();
}

// ---- showing an entry and the tuner panel ----

void tdEditPresets::ShowEntry(int n)
{
    // Only the editing controls change here; the model is not written.
    const tPreset &P = model_->Entry(n);
    // Showing changes nothing: an entry outside the card's band keeps its
    // own frequency, shown in red, until the user tunes it.
    if (P.Stored) {
        // A stored entry shows its own name, band, stereo flag and frequency. The frequency goes
        // through PanelFrequency, which decides what the panel displays for that band and range.
        isStereo_->setVisible(P.Band == bFM);
        isStereo_->setChecked(P.Stereo);
        stationName_->setText(P.Name);
        SetTunerBand(P.Band);
        ShowFrequency(P.Band, EditedPresets::PanelFrequency(P.Band, P.Frequency, range_));
        CheckDuplicateFrequencies();
    } else {
        // An empty entry shows a blank FM entry, with -1 passed to PanelFrequency in place of a
        // frequency.
        isStereo_->setVisible(true);
        isStereo_->setChecked(false);
        stationName_->clear();
        SetTunerBand(bFM);
        ShowFrequency(bFM, EditedPresets::PanelFrequency(bFM, -1, range_));
    }
}

// Writes the frequency into the selected entry and shows the value the model returns in place of
// the requested one.
void tdEditPresets::SetEntryFrequency(tBand Band, double F)
{
    const int n = SelectedEntry();
    const bool WasStored = model_->Entry(n).Stored;
    F = model_->SetFrequency(n, Band, F, range_);
    // When tuning changes whether the entry counts as stored, the stored count and the buttons are
    // refreshed.
    if (WasStored != model_->Entry(n).Stored)
        EntriesChanged();
    ShowFrequency(Band, F);
}

void tdEditPresets::ShowFrequency(tBand Band, double F)
{
    // Red when the card has no such band or the frequency lies outside it. Otherwise the normal
    // lit colour is used.
    const bool Red = !range_.Has(Band) || !range_.InBand(Band, F);
    const QColor Colour = Red ? kOutOfRange : kLit;
    for (TDisplay *d : dig_) {
        d->setOnColor(Colour);
        d->setPenOnColor(Colour);
    }
    QPalette p = point_->palette();
    p.setColor(QPalette::Window, Colour);
    point_->setPalette(p);
    // Switches the band first, because the slider range that setValue clamps against is set in
    // SetTunerBand.
    SetTunerBand(Band);
    frequency_->setToolTip(Band == bFM ? regional().formatFixed(F, 1, 3) + QStringLiteral(" MHz")
                                       : regional().formatFixed(F * 1000.0, 1, 0) + QStringLiteral(" kHz"));
    {
        // Blocked so that moving the slider here does not call FrequencyChange and write the value
        // back into the entry.
        const QSignalBlocker b(frequency_);
        frequency_->setValue(roundInt(F * 1000.0));
    }
    UpdateTuneButtons(F);
    UpdateButtons();
    ShowTunerDigits(F);
    presets_->viewport()->update();
}

void tdEditPresets::SetTunerBand(tBand Band)
{
    // Skips the work when the band is unchanged. tunerBandSet_ makes sure the first call always
    // runs.
    if (tunerBandSet_ && Band == tunerBand_)
        return;
    tunerBandSet_ = true;
    Button("btAM")->setChecked(Band == bAM);
    Button("btFM")->setChecked(Band == bFM);
    isStereo_->setVisible(Band == bFM);
    // Scale captions 10 to 12 exist only on the AM scale.
    for (int i = 10; i <= 12; ++i)
        FreqLabel(i)->setVisible(Band == bAM);
    amFm_->setText(Band == bFM ? QStringLiteral("FM") : QStringLiteral("AM"));
    hz_->setText(Band == bFM ? QStringLiteral("MHz") : QStringLiteral("kHz"));
    // The scale is laid out in design units of a 506-wide form, which grows
    // with the list.
    const auto X = [this](int Design) { return roundInt(Design * CreatedListWidth / 400.0); };
    // X() converts design units by CreatedListWidth / 400. Example: with a 500-pixel list, the
    // fourth FM caption at 3 + 33 × 3 = 102 units lands at 127.5, rounded to a whole pixel.
    if (Band == bFM) {
        for (int k = 0; k < 9; ++k) {
            FreqLabel(k + 1)->setText(QLatin1String(kFMScale[k]));
            FreqLabel(k + 1)->adjustSize();
            FreqLabel(k + 1)->move(X(3 + 33 * k), 0);
        }
    } else {
        for (int k = 0; k < 12; ++k) {
            FreqLabel(k + 1)->setText(QLatin1String(kAMScale[k]));
            FreqLabel(k + 1)->adjustSize();
            FreqLabel(k + 1)->move(X(3 + 24 * k), 0);
        }
    }
    tunerBand_ = Band;
    // Both blockers stay in place until the function returns. Otherwise the range and value
    // changes below, and any clamping, would fire StepSliderChange or FrequencyChange and
    // overwrite the steps or the entry.
    const QSignalBlocker b1(stepSlider_);
    const QSignalBlocker b2(frequency_);
    if (Band == bFM) {
        // The FM step can go up to 1 MHz in card steps. Example: a card step of 0.05 gives a
        // maximum of 20, and an own step of 0.1 gives position 2. A card step of 0 leaves a
        // maximum of 1 and position 0.
        stepSlider_->setMaximum(range_.FMStep > 0 ? roundInt(1.0 / range_.FMStep) : 1);
        stepSlider_->setValue(range_.FMStep > 0 ? roundInt(FMStep / range_.FMStep) : 0);
        // The FM slider starts at the panel's own minimum rather than the card's, and moves one
        // whole MHz per arrow or page step.
        frequency_->setRange(roundInt(tTunerRange::kPanelFMMin * 1000.0), roundInt(range_.FMMax * 1000.0));
        frequency_->setSingleStep(1000);
        frequency_->setPageStep(1000);
    } else {
        // The AM step can go up to 0.05 MHz, that is 50 kHz, in card steps. Example: a card step
        // of 0.009 gives roundInt(5.56) = 6.
        stepSlider_->setMaximum(range_.AMStep > 0 ? roundInt(0.05 / range_.AMStep) : 1);
        stepSlider_->setValue(range_.AMStep > 0 ? roundInt(AMStep / range_.AMStep) : 0);
        frequency_->setRange(roundInt(range_.AMMin * 1000.0), roundInt(range_.AMMax * 1000.0));
        // The AM arrow and page steps follow the step slider's position, never below 1.
        frequency_->setSingleStep(std::max(1, stepSlider_->value()));
        frequency_->setPageStep(std::max(1, stepSlider_->value()));
    }
    ShowStep();
}

void tdEditPresets::ShowStep()
{
    // Shows the own step of the current band through StepText.
    step_->setText(StepText(tunerBand_, tunerBand_ == bFM ? FMStep : AMStep));
}

void tdEditPresets::ShowTunerDigits(double F)
{
    // The panel's own FM range: an entry above the card's maximum shows its
    // own frequency (in red).
    const tDigitText T = tunerBand_ == bFM ? FrequencyDigits(F, tTunerRange::kPanelFMMin, kFMMax)
                                           : FrequencyDigits(F, range_.AMMin, range_.AMMax);
    // Exactly six characters fill the six cells. The Point flag says whether the decimal point is
    // lit.
    for (int i = 0; i < 6; ++i)
        dig_[i]->setDigit(static_cast<unsigned char>(T.Digits.at(i).toLatin1()));
    point_->setVisible(T.Point);
}

void tdEditPresets::UpdateTuneButtons(double F)
{
    // A tune button is disabled at the end it would pass. FM's lower end is the panel minimum, the
    // upper end the card's maximum.
    if (tunerBand_ == bFM) {
        Button("btTunePrev")->setEnabled(F > tTunerRange::kPanelFMMin);
        Button("btTuneNext")->setEnabled(F < range_.FMMax);
    } else {
        Button("btTunePrev")->setEnabled(F > range_.AMMin);
        Button("btTuneNext")->setEnabled(F < range_.AMMax);
    }
}

void tdEditPresets::UpdateButtons()
{
    // The model decides which editing buttons apply to the selected entry in the card's range.
    const tEditButtons B = model_->Buttons(SelectedEntry(), range_);
    Button("btInsert")->setEnabled(B.Insert);
    Button("btDelete")->setEnabled(B.Delete);
    Button("btClear")->setEnabled(B.Clear);
    Button("btMoveUp")->setEnabled(B.MoveUp);
    Button("btMoveDown")->setEnabled(B.MoveDown);
    Button("btListen")->setEnabled(B.Listen);
}

void tdEditPresets::CheckDuplicateFrequencies()
{
    // While any two entries share a frequency, OK and Save are disabled and the red message is
    // shown. btOkClick checks again on its own.
    const bool Duplicate = model_->HasDuplicate();
    btOk_->setEnabled(!Duplicate);
    Button("btSave")->setEnabled(!Duplicate);
    errMsg_->setVisible(Duplicate);
}

void tdEditPresets::EntriesChanged()
{
    // Refreshes everything that depends on which entries are stored, then repaints the rows.
    storedEntries_->setText(QStringLiteral("Stored entries: %1").arg(model_->StoredCount()));
    CheckDuplicateFrequencies();
    UpdateButtons();
    presets_->viewport()->update();
}

void tdEditPresets::SetCaption()
{
    // Shows the file being edited, or Internal when there is none.
    setWindowTitle(QStringLiteral("Edit presets - ") + (FileName.isEmpty() ? QStringLiteral("Internal") : FileName));
}

// ---- tuner handlers ----

void tdEditPresets::FrequencyChange(int Position)
{
    // Slider position back to MHz: 98500 becomes 98.5.
    SetEntryFrequency(tunerBand_, Position / 1000.0);
    CheckDuplicateFrequencies();
}

void tdEditPresets::btTunePrevClick()
{
    // Starts from the slider's rounded position, so the result is exact to 0.001 MHz. Example:
    // 98.5 MHz with a 0.1 step gives 98.4.
    SetEntryFrequency(tunerBand_, frequency_->value() / 1000.0 - (tunerBand_ == bFM ? FMStep : AMStep));
    CheckDuplicateFrequencies();
}

void tdEditPresets::btTuneNextClick()
{
    // Same as btTunePrevClick, adding the own step instead: 98.5 with 0.1 gives 98.6.
    SetEntryFrequency(tunerBand_, frequency_->value() / 1000.0 + (tunerBand_ == bFM ? FMStep : AMStep));
    CheckDuplicateFrequencies();
}

void tdEditPresets::btFMClick()
{
    // Moves the entry to FM, passing -1 as the frequency; the panel shows whatever the model
    // returns.
    SetEntryFrequency(bFM, -1);
    CheckDuplicateFrequencies();
}

void tdEditPresets::btAMClick()
{
    // Moves the entry to AM, passing -1 as the frequency, as btFMClick does for FM.
    SetEntryFrequency(bAM, -1);
    CheckDuplicateFrequencies();
}

void tdEditPresets::btSpinStepBottomClick()
{
    // Stops at the slider's minimum, so the step never drops below that many card steps.
    if (stepSlider_->value() <= stepSlider_->minimum())
        return;
    // The reference lets the same code change FMStep or AMStep for the current band. Example: an
    // own step of 0.15 with a card step of 0.05 becomes 0.10, and the slider moves to 2.
    double &Own = tunerBand_ == bFM ? FMStep : AMStep;
    const double CardStep = tunerBand_ == bFM ? range_.FMStep : range_.AMStep;
    Own -= CardStep;
    ShowStep();
    // Blocked so that StepSliderChange does not recompute the step just set.
    const QSignalBlocker b(stepSlider_);
    stepSlider_->setValue(CardStep > 0 ? roundInt(Own / CardStep) : 0);
}

void tdEditPresets::btSpinStepTopClick()
{
    // Stops at the slider's maximum: 1 MHz on FM, 0.05 MHz on AM, counted in card steps.
    if (stepSlider_->value() >= stepSlider_->maximum())
        return;
    double &Own = tunerBand_ == bFM ? FMStep : AMStep;
    const double CardStep = tunerBand_ == bFM ? range_.FMStep : range_.AMStep;
    Own += CardStep;
    ShowStep();
    const QSignalBlocker b(stepSlider_);
    stepSlider_->setValue(CardStep > 0 ? roundInt(Own / CardStep) : 0);
}

void tdEditPresets::StepSliderChange(int Position)
{
    // Step = position × card step. Example: position 4 with a 0.05 MHz card step gives 0.2.
    if (tunerBand_ == bFM)
        FMStep = Position * range_.FMStep;
    else
        AMStep = Position * range_.AMStep;
    ShowStep();
}

void tdEditPresets::IsStereoClick()
{
    // Stores the box's new state in the entry, then reshows the entry so every control agrees with
    // the model.
    const int n = SelectedEntry();
    model_->SetStereo(n, isStereo_->isChecked());
    ShowEntry(n);
    presets_->viewport()->update();
}

void tdEditPresets::StationNameChange(const QString &Text)
{
    // Connected to textEdited, which fires only for typing. The setText inside ShowEntry therefore
    // does not call this again.
    const int n = SelectedEntry();
    const bool WasStored = model_->Entry(n).Stored;
    model_->SetName(n, Text, range_);
    if (WasStored != model_->Entry(n).Stored)
        EntriesChanged();
    // Showing the entry again must not move the cursor out of the name.
    const int Cursor = stationName_->cursorPosition();
    // ShowEntry's setText puts the cursor at the end, so the position is saved before and restored
    // after.
    ShowEntry(n);
    stationName_->setCursorPosition(Cursor);
    presets_->viewport()->update();
}

// ---- listening ----

void tdEditPresets::TuneCard(bool Stereo, tBand Band, double F)
{
    try {
        // Any exception from the card is caught here, so previews and StopListening keep going.
        card_.Tune(Stereo, Band, F);
    } catch (...) {
        // A card that fails here is only reported by the beep.
        systemBeep();
    }
}

void tdEditPresets::btListenClick()
{
    QToolButton *Listen = Button("btListen");
    // Unchecking the button ends the preview at once.
    if (!Listen->isChecked()) {
        StopListening();
        return;
    }
    const tPreset &P = model_->Entry(SelectedEntry());
    // An entry outside the card's band is not tuned, and the button springs back up.
    if (!range_.InBand(P.Band, P.Frequency)) {
        Listen->setChecked(false);
        return;
    }
    // Uses the stereo setting saved at opening, not the entry's own flag.
    TuneCard(SavedStereo, P.Band, P.Frequency);
    int Signal = 0;
    try {
        // A signal reading of nonzero shows Listen T; a failed reading counts as 0 after the beep.
        Signal = card_.GetSignal();
    } catch (...) {
        systemBeep();
    }
    Listen->setText(Signal != 0 ? QStringLiteral("Listen T") : QStringLiteral("Listen"));
    // Restarts the countdown, so pressing again extends the preview to 5 seconds from now.
    preview_->start();
}

void tdEditPresets::PreviewTimer()
{
    // Called once the preview period runs out.
    StopListening();
}

void tdEditPresets::StopListening()
{
    // Tunes back to the saved settings even when no preview is running, because PresetsClick calls
    // this on every selection.
    preview_->stop();
    TuneCard(SavedStereo, SavedBand, SavedFrequency);
    QToolButton *Listen = Button("btListen");
    Listen->setChecked(false);
    Listen->setText(QStringLiteral("Listen"));
}

void tdEditPresets::PresetsClick()
{
    // Marks that a selection was handled during the current mouse press. The clicked handler
    // compares this with serialAtPress_.
    ++clickSerial_;
    shownRow_ = presets_->currentRow();
    // Follows the list's current row, not shownRow_, since this runs after the row has changed.
    ShowEntry(SelectedEntry());
    StopListening();
    UpdateButtons();
    presets_->viewport()->update();
}

bool tdEditPresets::eventFilter(QObject *Watched, QEvent *Event)
{
    // A press records the serial. If that press changes the row, PresetsClick raises the serial
    // and the later clicked signal is skipped. If the row stays the same, the serials match and
    // clicked shows the entry.
    if (Watched == presets_->viewport() && Event->type() == QEvent::MouseButtonPress)
        serialAtPress_ = clickSerial_;  // a row change on this press counts one up
    return tToolDialog::eventFilter(Watched, Event);
}

// ---- editing the list ----

void tdEditPresets::btClearClick()
{
    // Empties the selected entry; the controls then show it as blank.
    const int n = SelectedEntry();
    model_->Clear(n);
    ShowEntry(n);
    EntriesChanged();
}

void tdEditPresets::btDeleteClick()
{
    const int n = SelectedEntry();
    // Deletes the selected entry; entry n is shown again because it may now hold a different
    // preset.
    model_->Delete(n);
    ShowEntry(n);
    EntriesChanged();
}

void tdEditPresets::btInsertClick()
{
    const int n = SelectedEntry();
    // The button's enabled state may be out of date, so the model is asked again before inserting.
    if (!model_->Buttons(n, range_).Insert)
        return;
    model_->Insert(n);
    SelectRow(n);  // row n shows entry n + 1, the one that was selected
    ShowEntry(n + 1);
    EntriesChanged();
}

void tdEditPresets::btMoveUpClick()
{
    const int n = SelectedEntry();
    if (n <= 1)
        return;
    // Swaps with the entry above, and the selection follows the moved entry. Example: n = 5 swaps
    // 4 and 5, selects row 3 and shows entry 4.
    model_->SwapEntries(n - 1, n);
    SelectRow(n - 2);
    ShowEntry(n - 1);
    EntriesChanged();
}

void tdEditPresets::btMoveDownClick()
{
    const int n = SelectedEntry();
    if (n >= kPresetCount)
        return;
    // Example: n = 5 swaps entries 5 and 6, selects row 5 and shows entry 6.
    model_->SwapEntries(n, n + 1);
    SelectRow(n);
    ShowEntry(n + 1);
    EntriesChanged();
}

void tdEditPresets::btUndoClick()
{
    const int n = SelectedEntry();
    // Undo applies to the selected entry only.
    model_->Undo(n);
    ShowEntry(n);
    EntriesChanged();
}

void tdEditPresets::btNewClick()
{
    // Any answer other than No goes ahead, as Confirm decides.
    if (!Confirm(QStringLiteral("Do you wish clear all presets?")))
        return;
    model_->ClearAll();
    ShowEntry(SelectedEntry());
    EntriesChanged();
}

void tdEditPresets::btReloadClick()
{
    if (!Confirm(QStringLiteral("Do you wish restore previous presets?")))
        return;
    // Returns the model to the table it held before this editing session.
    model_->Reload();
    ShowEntry(SelectedEntry());
    EntriesChanged();
}

// ---- files ----

bool tdEditPresets::Confirm(const QString &Text)
{
    // Only an explicit No counts as refusal; any other result of the box is taken as yes.
    return boxes().confirm(this, kBoxCaption, Text) != QMessageBox::No;
}

void tdEditPresets::Error(const QString &Text)
{
    // Beeps, then shows the error box with the dialog's caption.
    systemBeep();
    boxes().error(this, kBoxCaption, Text);
}

void tdEditPresets::btLoadClick()
{
    // The erase warning appears only when there is something to lose.
    if (model_->StoredCount() > 0) {
        systemBeep();
        if (boxes().confirm(this, kBoxCaption,
                            QStringLiteral("If you load a new presets set, the\rcurrent presets will be "
                                           "erased.\rAre you sure ?")) == QMessageBox::No)
            return;
    }
    const QString Name = files().OpenFile(this, QStringLiteral("Open presets list"), QLatin1String(kPresetsFilter),
                                          QLatin1String(kPresetsExtension));
    if (Name.isEmpty())
        return;
    // The current entries are copied into Table, and LoadPresets fills it. The model takes the
    // table only when the load returns 0.
    tPresetsP Table = model_->Entries();
    switch (LoadPresets(Name, Table)) {
    // 0 is success: the file becomes the one being edited and the view goes back to entry 1.
    case 0:
        model_->Replace(Table);
        FileName = Name;
        NoFileName = false;
        SetCaption();
        SelectRow(0);
        ShowEntry(1);
        EntriesChanged();
        break;
    // 1 means the file was read but its contents were rejected; any other code is a read failure.
    case 1:
        Error(QLatin1String(kPresetsCorrupt));
        break;
    default:
        Error(QLatin1String(kPresetsReadError));
        break;
    }
}

bool tdEditPresets::RefuseEmptySet()
{
    // Returns true, after a beep and a warning, when no entry is stored. Callers then stop without
    // saving.
    if (model_->StoredCount() > 0)
        return false;
    systemBeep();
    boxes().warning(this, kBoxCaption, QLatin1String(kPresetsEmptySet));
    return true;
}

void tdEditPresets::btSaveClick()
{
    if (RefuseEmptySet())
        return;
    // A file name is asked for only once. Afterwards Save writes to the same file, and cancelling
    // the chooser saves nothing.
    if (NoFileName) {
        const QString Name = files().SaveFile(this, QStringLiteral("Save presets list"),
                                              QLatin1String(kPresetsFilter), QLatin1String(kPresetsExtension));
        if (Name.isEmpty())
            return;
        FileName = Name;
    }
    SavePresetsFile();
}

void tdEditPresets::iSaveAsClick()
{
    if (RefuseEmptySet())
        return;
    // Always asks for a name. A cancelled chooser keeps the previous name.
    const QString Name = files().SaveFile(this, QStringLiteral("Save presets list"), QLatin1String(kPresetsFilter),
                                          QLatin1String(kPresetsExtension));
    if (Name.isEmpty())
        return;
    FileName = Name;
    SavePresetsFile();
}

bool tdEditPresets::SavePresetsFile()
{
    // Written beside the old file and put in its place in one step: a failed
    // write leaves the old file as it was and creates no new one.
    if (RefuseEmptySet())
        return false;
    // On a failed write the error is shown and NoFileName stays as it was.
    if (!SavePresets(FileName, model_->Entries())) {
        Error(QLatin1String(kPresetsWriteError));
        return false;
    }
    // From now on Save writes to this file without asking.
    NoFileName = false;
    SetCaption();
    return true;
}

// ---- closing ----

void tdEditPresets::btOkClick()
{
    // OK does nothing while duplicates exist, even if the button was reached while enabled.
    if (model_->HasDuplicate())
        return;
    Accepted = true;
    // Set before accept(), so closeEvent lets the close through without asking.
    closing_ = true;
    accept();
}

void tdEditPresets::btCancelClick()
{
    // Goes through reject(), which asks before discarding changes.
    Accepted = false;
    reject();
}

bool tdEditPresets::AskToClose()
{
    // Unchanged contents close without a question.
    if (!model_->DiffersFromOpening())
        return true;
    systemBeep();
    // Only an explicit No keeps the dialog open.
    return boxes().confirm(this, kBoxCaption,
                           QStringLiteral("Presets are changed!\rAre you sure that you want\rexit without "
                                          "saving?")) != QMessageBox::No;
}

void tdEditPresets::reject()
{
    // Cancel, Escape and the close box all end here, and ask once.
    if (inReject_)
        return;
    // The flag stops a second reject arriving during the question from asking again.
    inReject_ = true;
    Accepted = false;
    // The answer is kept so that closeEvent, reached through QDialog::reject, passes the close
    // without asking.
    closing_ = AskToClose();
    inReject_ = false;
    if (closing_)
        QDialog::reject();
}

void tdEditPresets::closeEvent(QCloseEvent *e)
{
    // The dialog is already closing (OK, or a Cancel that was answered).
    if (closing_ || Accepted) {
        // Nothing more is asked here, since the question was already answered or OK was pressed.
        e->accept();
        return;
    }
    // Other closes are refused here and sent through reject(). The dialog closes only if the user
    // agrees to lose the changes.
    e->ignore();
    reject();
}
