/*
 * Sweeps the radio card's band for stations, lists each one found in a three-column list, draws it
 * in a spectrum picture, and lets list rows be dragged onto the preset buttons of a private copy
 * of the window's preset table. The constructor builds every widget at fixed pixel positions,
 * copies the presets, wires the handlers and gives tBandScan hooks through which each found
 * station becomes a list row and a picture bar. A scan runs inside btScanClick, and the Pump hook
 * processes events between its steps so STOP can still be clicked. scanRunning_ is the flag most
 * handlers test to do nothing during a scan. OK writes the preset copy back, and the destructor
 * restores the card's signal strength saved at construction.
 */
#include "dialogs/Scanner.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>

#include <cmath>
#include <optional>

#include "controls/LedSpeedButton.h"
#include "controls/PresetGrid.h"
#include "controls/ScannerPicture.h"
#include "controls/SpinButton.h"
#include "dialogs/Beep.h"
#include "dialogs/HelpWindow.h"
#include "dialogs/MessageBoxes.h"
#include "model/ColorNames.h"
#include "model/TextHelpers.h"
#include "model/TuningText.h"
#include "platform/Clock.h"
#include "platform/RegionalSettings.h"
#include "radiocards/RadioCard.h"

namespace {

// Frequencies compared as their "000.000" texts, by their integer keys.
qint64 key(double f) { return FrequencyGridKey(f).value_or(0); }

}  // namespace

// ---- The found list --------------------------------------------------------

tFoundList::tFoundList(QWidget *parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("Found"));
    // Column 0 holds the frequency text that rowFrequency parses, column 1 is compared with "S"
    // when a row is stored as a preset, and column 2 is the description.
    setColumnCount(3);
    setHeaderLabels({QStringLiteral("Freq"), QStringLiteral("S"), QStringLiteral("Description")});
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // One row at a time, because tuning, the fine-tuning arrows, CanDrop and DropRow all work on
    // currentItem().
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    // DragOnly also turns drops off, which is why setAcceptDrops(true) has to come after it and
    // not before.
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::CopyAction);
    // A drag over the list itself is taken (and dropping there does nothing).
    setAcceptDrops(true);
}

// The actions the view proposes are discarded and DragActions() is offered instead, so whatever
// widget takes the drop can only copy and the row stays in the list.
void tFoundList::startDrag(Qt::DropActions)
{
    // A copy only: with a move, the view takes the dragged row out when the
    // drop was taken.
    QTreeWidget::startDrag(DragActions());
}

// The base class handles the key first, so by the time keyed() reaches FoundKey the arrow keys
// have already moved currentItem() to the new row.
void tFoundList::keyPressEvent(QKeyEvent *event)
{
    QTreeWidget::keyPressEvent(event);
    emit keyed();
}

// A release is reported too, so one key stroke emits keyed() twice and FoundKey tunes the same row
// twice.
void tFoundList::keyReleaseEvent(QKeyEvent *event)
{
    QTreeWidget::keyReleaseEvent(event);
    emit keyed();
}

// The list takes a drag that comes from itself, and does nothing with it.
void tFoundList::dragEnterEvent(QDragEnterEvent *event)
{
    // Only a drag that started in this list is taken; a drag from any other widget is ignored and
    // shows the no-drop cursor.
    if (event->source() == this) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

// Move events keep arriving while the cursor moves, and each must be accepted again, so the same
// source test is repeated here.
void tFoundList::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->source() == this) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

// Nothing is inserted: accepting as a copy just ends a drag dropped back onto the list, with the
// row left in place.
void tFoundList::dropEvent(QDropEvent *event)
{
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

// ---- The dialog ------------------------------------------------------------

tdScanner::tdScanner(const tScannerEnv &Env, QWidget *owner)
    : QDialog(owner), env_(Env), card_(*Env.Card), scan_(*Env.Card, Env.Clk ? *Env.Clk : defaultClock())
{
    setObjectName(QStringLiteral("dScanner"));
    setWindowTitle(QStringLiteral("Kelvano scanner"));
    // The size is 524 by 373 pixels, and every geometry below is absolute and laid out for exactly
    // this size, so changing it means moving the widgets too.
    setFixedSize(kClientWidth, kClientHeight);

    // Signal threshold.
    gbStrenght_ = new QGroupBox(QStringLiteral("Check for this signal strenght"), this);
    gbStrenght_->setObjectName(QStringLiteral("gbStrenght"));
    gbStrenght_->setGeometry(4, 2, 240, 48);
    lbWeak_ = new QLabel(QStringLiteral("Weak"), gbStrenght_);
    lbWeak_->setObjectName(QStringLiteral("lbWeak"));
    lbWeak_->setGeometry(8, 22, 34, 16);
    sStrenght_ = new QSlider(Qt::Horizontal, gbStrenght_);
    sStrenght_->setObjectName(QStringLiteral("SStrenght"));
    // The slider has four positions, 0 to 3, the same range that the CheckIfTunedST setting is
    // clamped into below.
    sStrenght_->setRange(0, 3);
    sStrenght_->setPageStep(1);
    sStrenght_->setTickPosition(QSlider::TicksBelow);
    sStrenght_->setTickInterval(1);
    sStrenght_->setGeometry(42, 18, 100, 24);
    lbStrong_ = new QLabel(QStringLiteral("Strong"), gbStrenght_);
    lbStrong_->setObjectName(QStringLiteral("lbStrong"));
    lbStrong_->setGeometry(146, 22, 40, 16);
    all_ = new QCheckBox(QStringLiteral("All"), gbStrenght_);
    all_->setObjectName(QStringLiteral("All"));
    all_->setGeometry(190, 20, 44, 20);

    btScan_ = new QPushButton(QStringLiteral("SCAN"), this);
    btScan_->setObjectName(QStringLiteral("btScan"));
    btScan_->setGeometry(4, 54, 117, 25);
    btStop_ = new QPushButton(QStringLiteral("STOP"), this);
    btStop_->setObjectName(QStringLiteral("btStop"));
    btStop_->setGeometry(127, 54, 117, 25);
    // STOP is enabled only while a scan runs; setIdleControls always switches it opposite to the
    // other buttons.
    btStop_->setEnabled(false);

    found_ = new tFoundList(this);
    found_->setGeometry(4, 83, 240, 133);
    found_->setColumnWidth(0, 58);
    found_->setColumnWidth(1, 24);
    found_->header()->setStretchLastSection(true);

    // Fine tuning of the selected row.
    auto *gbAdjust = new QGroupBox(QStringLiteral("Adjust tuning"), this);
    gbAdjust->setObjectName(QStringLiteral("gbAdjust"));
    gbAdjust->setGeometry(4, 220, 240, 53);
    auto *fine = new QLabel(QStringLiteral("Fine"), gbAdjust);
    fine->setObjectName(QStringLiteral("lbFine"));
    fine->setGeometry(8, 24, 26, 16);
    btTunePrev_ = new QToolButton(gbAdjust);
    btTunePrev_->setObjectName(QStringLiteral("btTunePrev"));
    btTunePrev_->setArrowType(Qt::LeftArrow);
    // With auto-repeat, holding an arrow keeps clicking, and each click moves the row by one
    // scanStep_.
    btTunePrev_->setAutoRepeat(true);
    btTunePrev_->setGeometry(34, 21, 22, 22);
    btTuneNext_ = new QToolButton(gbAdjust);
    btTuneNext_->setObjectName(QStringLiteral("btTuneNext"));
    btTuneNext_->setArrowType(Qt::RightArrow);
    btTuneNext_->setAutoRepeat(true);
    btTuneNext_->setGeometry(58, 21, 22, 22);
    step_ = new QLabel(gbAdjust);
    step_->setObjectName(QStringLiteral("Step"));
    step_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    step_->setGeometry(84, 24, 32, 16);
    auto *khz = new QLabel(QStringLiteral("kHz"), gbAdjust);
    khz->setObjectName(QStringLiteral("lbKHz"));
    khz->setGeometry(119, 24, 24, 16);
    btSpinStep_ = new tSpinButton(gbAdjust);
    btSpinStep_->setObjectName(QStringLiteral("btSpinStep"));
    btSpinStep_->setGeometry(144, 21, 16, 22);
    // Its range and position are set later from the environment, with signals blocked.
    stepSlider_ = new QSlider(Qt::Horizontal, gbAdjust);
    stepSlider_->setObjectName(QStringLiteral("StepSlider"));
    stepSlider_->setGeometry(164, 21, 70, 22);

    // The preset buttons.
    auto *gbPresets = new QGroupBox(QStringLiteral("Presets"), this);
    gbPresets->setObjectName(QStringLiteral("gbPresets"));
    gbPresets->setGeometry(248, 2, 272, 244);
    grid_ = new TPresetGrid(gbPresets);
    grid_->move(0, 0);
    // One menu serves all the buttons: PopupRequested records the button in menuButton_ before
    // showing it, and Clear reads that number when triggered.
    btMenu_ = new QMenu(this);
    btMenu_->setObjectName(QStringLiteral("btMenu"));
    QAction *iClear = btMenu_->addAction(QStringLiteral("Clear"));
    iClear->setObjectName(QStringLiteral("iClear"));
    QAction *iClearAll = btMenu_->addAction(QStringLiteral("Clear all"));
    iClearAll->setObjectName(QStringLiteral("iClearAll"));

    btHelp_ = new QPushButton(QStringLiteral("Help"), this);
    btHelp_->setObjectName(QStringLiteral("btHelp"));
    btHelp_->setGeometry(274, 250, 75, 25);
    btCancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    btCancel_->setObjectName(QStringLiteral("btCancel"));
    btCancel_->setGeometry(357, 250, 75, 25);
    btOk_ = new QPushButton(QStringLiteral("OK"), this);
    btOk_->setObjectName(QStringLiteral("btOk"));
    btOk_->setGeometry(440, 250, 75, 25);
    btOk_->setDefault(true);

    // The picture.
    picture_ = new TScannerPicture(this);
    // The spectrum takes 455 pixels from x 4 and the zoom takes 55 from x 465, both 90 high from y
    // 279, so they end at 369 inside the 373-pixel dialog.
    picture_->PlaceSpectrum(QRect(4, 279, 455, 90));
    picture_->PlaceZoom(QRect(465, 279, 55, 90));
    // An export that fails beeps and says so in the program's own boxes;
    // the file is chosen in the standard save dialog.
    picture_->SetExportServices({{}, [] { systemBeep(); }, [this](QWidget *Owner, const QString &Text) {
                                     // Uses the message boxes from the environment when given, and
                                     // the program's own otherwise.
                                     MessageBoxes &boxes = env_.Boxes ? *env_.Boxes : messageBoxes();
                                     boxes.error(Owner, windowTitle(), Text);
                                 }});

    // ---- State ----
    savedSignalStrenght_ = card_.SignalStrenght();
    // A private copy: the buttons, drops and Clear work on it, and the window's table changes only
    // in btOkClick. Without a table, the copy starts as a default table.
    presets_ = env_.Table ? *env_.Table : tPresetsP{};
    // The scan gets a pointer to the copy. presets_ is declared before scan_, so it is built
    // earlier and destroyed later, and the pointer stays valid for the scan's whole life.
    scan_.SetPresets(&presets_);
    scan_.StereoOn = env_.StereoOn;
    scan_.RequestStop();  // no scan yet
    // The scan bounds come from the card's band and replace the 87 to 108 defaults of the member
    // initialisers.
    scanStart_ = card_.BandMin();
    scanEnd_ = card_.BandMax();

    // A card without a signal threshold gets a disabled slider and All box, with the slider parked
    // at 3 and the labels shown in grey.
    const bool threshold = card_.HasSignalThreshold();
    sStrenght_->setEnabled(threshold);
    all_->setEnabled(threshold);
    {
        // Blocked so that setting the slider does not run SStrenghtChange and change the card
        // during construction. Example: a setting of 5 is shown as 3, and -1 as 0.
        const QSignalBlocker block(sStrenght_);
        sStrenght_->setValue(threshold ? qBound(0, env_.CheckIfTunedST, 3) : 3);
    }
    for (QLabel *l : {lbWeak_, lbStrong_}) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, threshold ? QColor(Qt::black) : QColor(128, 128, 128));
        l->setPalette(pal);
    }

    scanStep_ = env_.FMStep;
    {
        // Blocked so that StepSliderChange does not overwrite scanStep_ with the slider's rounded
        // value; the environment's step is kept exactly.
        const QSignalBlocker block(stepSlider_);
        stepSlider_->setRange(env_.StepMin, env_.StepMax);
        const double unit = card_.FMStep();
        // The slider counts card steps. With a card step of 0.05, a window step of 0.05 gives 1
        // and 0.2 gives 4, and a result outside StepMin..StepMax is clamped by the slider. A card
        // step of zero or less falls back to StepMin.
        stepSlider_->setValue(unit > 0 ? int(std::lrint(scanStep_ / unit)) : env_.StepMin);
    }
    showStep();

    // Buttons 1 to 100, indexed by their own number into the preset copy, like the kPresetCount
    // loops further down.
    for (int n = 1; n <= 100; ++n)
        showPresetButton(n);

    TScannerPicture::Source source;
    source.ScanStart = scanStart_;
    source.ScanEnd = scanEnd_;
    // The picture reads the scan's station vector in place, so bars added during a scan need no
    // copy.
    source.Stations = &scan_.Stations();
    source.ScannerText = env_.ScannerText;
    source.ScannerMono = env_.ScannerMono;
    source.ScannerStereo = env_.ScannerStereo;
    source.ScannerBackground = env_.ScannerBackground;
    source.ScannerAxis = env_.ScannerAxis;
    source.ReportsStereo = card_.ReportsStereo();
    source.FMStep = card_.FMStep();
    // Snaps a frequency from the picture to the current band's step, within the band's limits.
    source.Snap = [this](double f) {
        const bool fm = card_.Band() == bFM;
        return SnapFrequency(f, fm ? card_.FMStep() : card_.AMStep(), card_.BandMin(), card_.BandMax());
    };
    // The picture sees the rows as their column-0 texts, in list order.
    source.RowFreqTexts = [this] {
        QStringList texts;
        for (int i = 0; i < found_->topLevelItemCount(); ++i)
            texts << found_->topLevelItem(i)->text(0);
        return texts;
    };
    // Returns -1 when there is no current row or the current row is not selected, as after the
    // list is cleared.
    source.SelectedRow = [this] {
        QTreeWidgetItem *item = found_->currentItem();
        return item && item->isSelected() ? found_->indexOfTopLevelItem(item) : -1;
    };
    // Selecting a row this way does not emit itemClicked, so FoundClick does not run and this
    // callback does not tune the card.
    source.SelectRow = [this](int Row) {
        if (QTreeWidgetItem *item = found_->topLevelItem(Row)) {
            found_->setCurrentItem(item);
            found_->setFocus();
            found_->scrollToItem(item);
        }
    };
    picture_->SetSource(source);
    picture_->DrawSpectrum();
    // With the list still empty, this disables both fine-tuning arrows.
    updateFineButtons();

    // ---- Handlers ----
    connect(btScan_, &QPushButton::clicked, this, [this] { btScanClick(); });
    connect(btStop_, &QPushButton::clicked, this, [this] { btStopClick(); });
    connect(found_, &QTreeWidget::itemClicked, this, [this] { FoundClick(); });
    // Keys go through FoundKey and mouse clicks through FoundClick; only the click unmutes the
    // card.
    connect(found_, &tFoundList::keyed, this, [this] { FoundKey(); });
    connect(btTunePrev_, &QToolButton::clicked, this, [this] { btTunePrevClick(); });
    connect(btTuneNext_, &QToolButton::clicked, this, [this] { btTuneNextClick(); });
    connect(stepSlider_, &QSlider::valueChanged, this, [this] { StepSliderChange(); });
    connect(btSpinStep_, &tSpinButton::topClicked, this, [this] { btSpinStepTopClick(); });
    connect(btSpinStep_, &tSpinButton::bottomClicked, this, [this] { btSpinStepBottomClick(); });
    connect(sStrenght_, &QSlider::valueChanged, this, [this] { SStrenghtChange(); });
    connect(all_, &QCheckBox::clicked, this, [this] { AllClick(); });
    // The grid asks, through a bool pointer, whether the drag over button n may be dropped.
    connect(grid_, &TPresetGrid::DragOver, this,
            [this](int n, QObject *source, bool *accept) { *accept = CanDrop(n, source); });
    // Checked again at the drop, since the scan state or the current row may have changed since
    // the last drag-over.
    connect(grid_, &TPresetGrid::DragDrop, this, [this](int n, QObject *source) {
        if (CanDrop(n, source))
            DropRow(n);
    });
    // No menu is shown during a scan; iClearClick and iClearAllClick also refuse then.
    connect(grid_, &TPresetGrid::PopupRequested, this, [this](int n, const QPoint &pos) {
        if (scanRunning_)
            return;
        menuButton_ = n;
        btMenu_->popup(pos);
    });
    // menuButton_ is read when the item fires, so it is the button whose menu was opened last.
    connect(iClear, &QAction::triggered, this, [this] { iClearClick(menuButton_); });
    connect(iClearAll, &QAction::triggered, this, [this] { iClearAllClick(); });
    connect(btOk_, &QPushButton::clicked, this, [this] { btOkClick(); });
    // Goes through the overridden reject, which does nothing while a scan runs.
    connect(btCancel_, &QPushButton::clicked, this, &tdScanner::reject);
    connect(btHelp_, &QPushButton::clicked, this, [this] { btHelpClick(); });
    connect(this, &tdScanner::helpRequested, this, [this](const QString &topic) { OpenHelp(this, topic); });

    tBandScan::Hooks hooks;
    // The scan may set the window title; btScanClick resets it to "Scanner" once the scan returns.
    hooks.Caption = [this](const QString &Caption) { setWindowTitle(Caption); };
    // A station may be reported without a row (Row null). Then only its bar at Index is drawn and
    // the list is not touched.
    hooks.Appended = [this](int Index, const tFoundRow *Row) {
        if (Row) {
            auto *item = new QTreeWidgetItem(QStringList{Row->Freq, Row->S, Row->Description});
            found_->addTopLevelItem(item);
        }
        picture_->DrawStationBar(Index, false);
    };
    // Called between scan steps; this is what delivers STOP clicks and repaints while btScanClick
    // is still running.
    hooks.Pump = [this] { pump(); };
    scan_.SetHooks(hooks);
}

tdScanner::~tdScanner()
{
    // The blinker is stopped while the picture still exists.
    picture_->StopBlinker();
    // Undoes any threshold set through the slider, going back to the value read at construction.
    card_.SetSignalStrenght(savedSignalStrenght_);
}

void tdScanner::pump()
{
    // A pump given by the host replaces QCoreApplication::processEvents when it is set.
    if (env_.Pump)
        env_.Pump();
    else
        QCoreApplication::processEvents();
}

// ---- Closing ---------------------------------------------------------------

void tdScanner::closeEvent(QCloseEvent *event)
{
    // While scanning, the window cannot be closed, since btScanClick is still running further up
    // the call stack.
    if (scanRunning_)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void tdScanner::reject()
{
    // Escape and Cancel both end here, and during a scan both are ignored.
    if (scanRunning_)
        return;
    QDialog::reject();
}

void tdScanner::btOkClick()
{
    if (scanRunning_)
        return;
    // Only OK writes the copy back, and only when the window gave a table; the current preset
    // number was already written by drops and Clear.
    if (env_.Table)
        *env_.Table = presets_;
    accept();
}

// The signal is connected to OpenHelp in the constructor.
void tdScanner::btHelpClick() { emit helpRequested(QString::fromLatin1(HelpTopic)); }

// ---- The scan --------------------------------------------------------------

void tdScanner::setIdleControls(bool Idle)
{
    const bool threshold = card_.HasSignalThreshold();
    // Every control that could start another action or tune the card is switched together, the
    // list included, so clicks cannot tune the card mid-scan.
    for (QWidget *w : std::initializer_list<QWidget *>{btScan_, btCancel_, btOk_, btHelp_, btTunePrev_,
                                                       btTuneNext_, btSpinStep_, stepSlider_, found_})
        w->setEnabled(Idle);
    all_->setEnabled(Idle && threshold);
    // The strength slider needs all three: idle, a card with a threshold, and All unchecked.
    sStrenght_->setEnabled(Idle && threshold && !all_->isChecked());
    btStop_->setEnabled(!Idle);
    picture_->SetScanRunning(!Idle);
}

// The scan runs here: control returns only after the sweep ends or STOP is honoured, with events
// delivered through pump().
void tdScanner::btScanClick()
{
    if (scanRunning_)
        return;
    picture_->StopBlinker();
    // Set first, so that events pumped during the scan find every guarded handler closed.
    scanRunning_ = true;
    scan_.Start();
    // Cleared before the scan so that Appended's rows start from an empty list.
    found_->clear();
    setIdleControls(false);
    picture_->DrawSpectrum();
    // The station playing before the sweep is read before the scan retunes the card, and is passed
    // to TuneFirstFound.
    const double remembered = card_.Frequency();

    // A card that seeks by itself is driven with the All box and the threshold; otherwise the scan
    // steps from scanStart_ to scanEnd_.
    if (card_.SeeksByItself())
        scan_.ScanBySeek(all_->isChecked(), sStrenght_->value());
    else
        scan_.ScanBySteps(scanStart_, scanEnd_);

    scan_.TuneFirstFound(remembered);
    // Controls come back before the flag drops, and the arrows are re-evaluated for the new rows.
    setIdleControls(true);
    updateFineButtons();
    scanRunning_ = false;
    setWindowTitle(QStringLiteral("Scanner"));
    // The blinker runs only when at least one station was found.
    if (!scan_.Stations().empty())
        picture_->StartBlinker();
}

// Only sets the request; the running scan sees it at its next step, which it reaches through the
// Pump hook.
void tdScanner::btStopClick() { scan_.RequestStop(); }

// ---- Tuning from the list --------------------------------------------------

double tdScanner::rowFrequency(int Row) const
{
    QTreeWidgetItem *item = found_->topLevelItem(Row);
    double f = 0;
    // Texts are parsed with the regional settings; a missing row or unparsable text gives 0.
    if (!item || !regional().parseFloat(item->text(0), &f))
        return 0;
    return f;
}

void tdScanner::tuneRow()
{
    QTreeWidgetItem *item = found_->currentItem();
    if (!item)
        return;
    // Rows are always tuned on FM, with the window's forced-stereo setting.
    card_.Tune(env_.StereoOn, bFM, rowFrequency(found_->indexOfTopLevelItem(item)));
}

void tdScanner::FoundClick()
{
    if (scanRunning_ || !found_->currentItem())
        return;
    // The arrows are updated first, then the row is tuned; the card is unmuted only when the
    // window is not muted.
    updateFineButtons();
    tuneRow();
    if (!env_.MuteOn)
        card_.Unmute();
}

void tdScanner::FoundKey()
{
    if (scanRunning_ || !found_->currentItem())
        return;
    tuneRow();
    updateFineButtons();
}

// Prev is enabled while the row can go one step down without coming within one step of the
// previous row (for the first row, without going below scanStart_); Next mirrors this upward.
// Example with a 0.05 step: rows 88.000 and 88.100 give row 1 a lower key of 88.050, so Prev works
// once, after which the row is no longer above it.
void tdScanner::updateFineButtons()
{
    QTreeWidgetItem *item = found_->currentItem();
    if (!item || scanRunning_) {
        btTunePrev_->setEnabled(false);
        btTuneNext_->setEnabled(false);
        return;
    }
    const int row = found_->indexOfTopLevelItem(item);
    const int rows = found_->topLevelItemCount();
    // Frequencies are compared as integer keys, so a floating sum like 88.1 - 0.05 cannot miss by
    // a rounding error.
    const qint64 f = key(rowFrequency(row));
    const qint64 lower = row > 0 ? key(rowFrequency(row - 1) + scanStep_) : key(scanStart_);
    const qint64 upper = row + 1 < rows ? key(rowFrequency(row + 1) - scanStep_) : key(scanEnd_);
    btTunePrev_->setEnabled(f > lower);
    btTuneNext_->setEnabled(f < upper);
}

// The neighbour bounds treat the list as sorted by frequency. For the first row the bound is one
// step below scanStart_, so the row may reach scanStart_ itself.
void tdScanner::btTunePrevClick()
{
    QTreeWidgetItem *item = found_->currentItem();
    if (scanRunning_ || !item)
        return;
    const int row = found_->indexOfTopLevelItem(item);
    const double f = rowFrequency(row);
    const double bound = row > 0 ? rowFrequency(row - 1) : scanStart_ - scanStep_;
    // The row moves only while the new frequency stays above the bound, which matches what
    // updateFineButtons enabled.
    if (key(f - scanStep_) > key(bound)) {
        card_.Tune(env_.StereoOn, bFM, f - scanStep_);
        // Only the row's text changes to the new frequency; the scan's station list keeps the
        // frequency it found.
        item->setText(0, FrequencyKey(f - scanStep_));
    }
    updateFineButtons();
}

void tdScanner::btTuneNextClick()
{
    QTreeWidgetItem *item = found_->currentItem();
    if (scanRunning_ || !item)
        return;
    const int row = found_->indexOfTopLevelItem(item);
    const double f = rowFrequency(row);
    // For the last row the bound is one step above scanEnd_, so the row may reach scanEnd_ itself.
    const double bound = row + 1 < found_->topLevelItemCount() ? rowFrequency(row + 1) : scanEnd_ + scanStep_;
    if (key(f + scanStep_) < key(bound)) {
        card_.Tune(env_.StereoOn, bFM, f + scanStep_);
        item->setText(0, FrequencyKey(f + scanStep_));
    }
    updateFineButtons();
}

// ---- The tuning step -------------------------------------------------------

void tdScanner::showStep() { step_->setText(StepText(bFM, scanStep_)); }

void tdScanner::StepSliderChange()
{
    if (scanRunning_)
        return;
    // The slider counts card steps: value 3 with a 0.05 card step gives 0.15.
    scanStep_ = stepSlider_->value() * card_.FMStep();
    showStep();
    updateFineButtons();
}

void tdScanner::btSpinStepTopClick()
{
    // At the slider's maximum the step stays the same, so the slider's range bounds the spin
    // button too.
    if (scanRunning_ || stepSlider_->value() >= stepSlider_->maximum())
        return;
    scanStep_ += card_.FMStep();
    {
        const QSignalBlocker block(stepSlider_);
        // scanStep_ is already updated. The slider is blocked so StepSliderChange does not
        // recompute it, and the division is rounded so that 0.15/0.05 gives 3 despite floating
        // error.
        stepSlider_->setValue(int(std::lrint(scanStep_ / card_.FMStep())));
    }
    showStep();
    updateFineButtons();
}

void tdScanner::btSpinStepBottomClick()
{
    // Mirrors the top click and stops at the slider's minimum.
    if (scanRunning_ || stepSlider_->value() <= stepSlider_->minimum())
        return;
    scanStep_ -= card_.FMStep();
    {
        const QSignalBlocker block(stepSlider_);
        stepSlider_->setValue(int(std::lrint(scanStep_ / card_.FMStep())));
    }
    showStep();
    updateFineButtons();
}

// ---- Signal threshold ------------------------------------------------------

void tdScanner::SStrenghtChange() { card_.SetSignalStrenght(sStrenght_->value()); }

// During a scan All is disabled, so this cannot re-enable the slider then; when All is unchecked,
// the slider follows the box's own enabled state.
void tdScanner::AllClick() { sStrenght_->setEnabled(!all_->isChecked() && all_->isEnabled()); }

// ---- Preset buttons --------------------------------------------------------

void tdScanner::showPresetButton(int n)
{
    // The button shows as current when the window's current preset number is n.
    const bool current = env_.CurrentPreset && *env_.CurrentPreset == n;
    // presets_ is indexed by the preset number itself. Assigned buttons take the FM or AM colour,
    // and unassigned ones take the unlit form of their LED colour.
    grid_->ShowPreset(n, presets_[size_t(n)], current, env_.ColorFavAssButtonFM, env_.ColorFavAssButtonAM,
                      LedUnlitColor(env_.ColorFavNotAssButton));
}

bool tdScanner::CanDrop(int n, QObject *Source) const
{
    // Refused during a scan, for numbers outside the preset range, and for any drag not coming
    // from the found list.
    if (scanRunning_ || !IsPresetNumber(n) || Source != found_)
        return false;
    QTreeWidgetItem *item = found_->currentItem();
    if (!item)
        return false;
    double f = 0;
    if (!regional().parseFloat(item->text(0), &f))
        return false;
    // A frequency already stored on any FM preset is refused, whichever button is the target, so
    // one station is never stored twice. A stored AM preset does not count.
    for (int i = 1; i <= kPresetCount; ++i) {
        const tPreset &p = presets_[size_t(i)];
        if (p.Stored && p.Band == bFM && SameFrequency(p.Frequency, f))
            return false;
    }
    return true;
}

void tdScanner::DropRow(int n)
{
    QTreeWidgetItem *item = found_->currentItem();
    if (!item || !IsPresetNumber(n))
        return;
    // The old current preset loses its mark and its button is redrawn before the new one takes it.
    if (env_.CurrentPreset && IsPresetNumber(*env_.CurrentPreset)) {
        const int c = *env_.CurrentPreset;
        presets_[size_t(c)].Current = false;
        *env_.CurrentPreset = 0;
        showPresetButton(c);
    }
    double f = 0;
    // The result is not checked here: the drop lambda runs CanDrop first, and CanDrop already
    // parsed the same text.
    regional().parseFloat(item->text(0), &f);
    const QString description = item->text(2).trimmed();
    tPreset &p = presets_[size_t(n)];
    StorePreset(p, description.isEmpty() ? QStringLiteral("????") : description, f, bFM,
                item->text(1) == QStringLiteral("S"));
    p.Current = true;
    // The window's current preset switches at once, even if the dialog is cancelled later.
    if (env_.CurrentPreset)
        *env_.CurrentPreset = uint8_t(n);
    showPresetButton(n);
    // Shows the hint of button n after the store.
    grid_->ShowHint(n);
}

void tdScanner::iClearClick(int n)
{
    if (scanRunning_ || !IsPresetNumber(n))
        return;
    ClearPreset(presets_[size_t(n)]);
    // Clearing the current preset leaves no preset current in the window.
    if (env_.CurrentPreset && *env_.CurrentPreset == n)
        *env_.CurrentPreset = 0;
    showPresetButton(n);
}

void tdScanner::iClearAllClick()
{
    if (scanRunning_)
        return;
    // The beep comes before the question, and only a No answer stops the clearing.
    systemBeep();
    MessageBoxes &boxes = env_.Boxes ? *env_.Boxes : messageBoxes();
    if (boxes.confirm(this, windowTitle(), QStringLiteral("Clear all favorites\rAre you sure?")) ==
        QMessageBox::No)
        return;
    // The copy is emptied according to the card's FM and Japanese FM support; the window's table
    // stays untouched until OK.
    EmptyAllPresets(presets_, card_.HasFM(), card_.HasJapaneseFM());
    for (int n = 1; n <= kPresetCount; ++n)
        showPresetButton(n);
}
