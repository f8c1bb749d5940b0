#pragma once
#include <QDialog>
#include <QTreeWidget>

#include <functional>
#include <memory>

#include "core/BandScan.h"
#include "model/Presets.h"

class Clock;
class MessageBoxes;
class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QSlider;
class QToolButton;
class TPresetGrid;
class TRadioCard;
class TScannerPicture;
class tSpinButton;

// What the band scanner is opened over: the window's card and state.
struct tScannerEnv {
    TRadioCard *Card = nullptr;
    Clock *Clk = nullptr;
    MessageBoxes *Boxes = nullptr;  // nullptr: the program's boxes
    tPresetsP *Table = nullptr;     // the window's presets: copied at creation, written on OK
    uint8_t *CurrentPreset = nullptr;  // the window's current preset, changed at once by drops and Clear
    bool StereoOn = false;          // forced stereo
    bool MuteOn = false;
    double FMStep = 0.05;           // the window's FM tuning step, MHz
    int StepMin = 1, StepMax = 40;  // the window's step slider range
    int CheckIfTunedST = 0;         // the threshold setting 0..3
    uint8_t ColorFavAssButtonFM = 0, ColorFavAssButtonAM = 0, ColorFavNotAssButton = 0;  // LED indexes
    uint8_t ScannerText = 0, ScannerMono = 0, ScannerStereo = 0, ScannerBackground = 0, ScannerAxis = 0;
    // Runs pending events between the scan's steps; processEvents when empty.
    std::function<void()> Pump;
};

// The found list: read-only, three columns; its rows can be dragged, always
// as a copy (a move would take the row out of the list), and keys pressed or
// released in it are reported.
class tFoundList : public QTreeWidget {
    Q_OBJECT
public:
    explicit tFoundList(QWidget *parent = nullptr);
    // The actions a drag of a row offers: a copy only.
    static Qt::DropActions DragActions() { return Qt::CopyAction; }

signals:
    void keyed();

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
};

// "Kelvano scanner": sweeps the FM band on the card, lists and draws the
// stations found, and stores them as presets of a copy of the window's table
// by dragging rows onto the 100 preset buttons. OK hands the copy back.
class tdScanner : public QDialog {
    Q_OBJECT
public:
    explicit tdScanner(const tScannerEnv &Env, QWidget *owner = nullptr);
    ~tdScanner() override;

    static constexpr const char *HelpTopic = "The_scanner";
    static constexpr int kClientWidth = 524;
    static constexpr int kClientHeight = 373;

    // State.
    const tPresetsP &Presets() const { return presets_; }
    const std::vector<tFoundStation> &FoundStations() const { return scan_.Stations(); }
    bool ScanRunning() const { return scanRunning_; }
    bool ScanStopRequest() const { return scan_.StopRequested(); }
    double ScanStart() const { return scanStart_; }
    double ScanEnd() const { return scanEnd_; }
    double ScanStep() const { return scanStep_; }

    // Handlers.
    void btScanClick();
    void btStopClick();
    void FoundClick();
    void FoundKey();
    void btTunePrevClick();
    void btTuneNextClick();
    void StepSliderChange();
    void btSpinStepTopClick();
    void btSpinStepBottomClick();
    void SStrenghtChange();
    void AllClick();
    // A row of Found over / dropped on preset button n (1..100).
    bool CanDrop(int n, QObject *Source) const;
    void DropRow(int n);
    void iClearClick(int n);
    void iClearAllClick();
    void btOkClick();
    void btHelpClick();

    // Parts.
    tFoundList *Found() const { return found_; }
    TPresetGrid *PresetButtons() const { return grid_; }
    TScannerPicture *Picture() const { return picture_; }
    QMenu *ButtonMenu() const { return btMenu_; }

public slots:
    void reject() override;

signals:
    void helpRequested(const QString &topic);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void updateFineButtons();
    void showStep();
    void setIdleControls(bool Idle);
    void showPresetButton(int n);
    double rowFrequency(int Row) const;
    void tuneRow();
    void pump();

    tScannerEnv env_;
    TRadioCard &card_;
    tPresetsP presets_;
    tBandScan scan_;
    double scanStart_ = 87.0, scanEnd_ = 108.0, scanStep_ = 0.05;
    bool scanRunning_ = false;
    int savedSignalStrenght_ = 0;
    int menuButton_ = 0;

    QGroupBox *gbStrenght_ = nullptr;
    QSlider *sStrenght_ = nullptr;
    QLabel *lbWeak_ = nullptr, *lbStrong_ = nullptr;
    QCheckBox *all_ = nullptr;
    QPushButton *btScan_ = nullptr, *btStop_ = nullptr;
    tFoundList *found_ = nullptr;
    QToolButton *btTunePrev_ = nullptr, *btTuneNext_ = nullptr;
    QLabel *step_ = nullptr;
    tSpinButton *btSpinStep_ = nullptr;
    QSlider *stepSlider_ = nullptr;
    TPresetGrid *grid_ = nullptr;
    QMenu *btMenu_ = nullptr;
    TScannerPicture *picture_ = nullptr;
    QPushButton *btHelp_ = nullptr, *btCancel_ = nullptr, *btOk_ = nullptr;
};
