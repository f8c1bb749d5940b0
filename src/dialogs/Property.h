#pragma once
#include <QString>

#include "dialogs/ToolDialog.h"
#include "model/Presets.h"

class QLabel;
class QPushButton;

// "Properties of this preset": one preset's name, band, frequency and stereo
// choice. Filled by FillPresetProperty; hands nothing back.
class tdProperty : public tToolDialog {
    Q_OBJECT
public:
    explicit tdProperty(QWidget *owner = nullptr);

    QLabel *LName() const { return lName_; }
    QLabel *LFrequency() const { return lFrequency_; }
    QLabel *LBand() const { return lBand_; }
    QLabel *LUnit() const { return lUnit_; }
    QLabel *LStereo() const { return lStereo_; }
    QPushButton *btOk() const { return btOk_; }

private:
    QLabel *lName_ = nullptr;
    QLabel *lFrequency_ = nullptr;
    QLabel *lBand_ = nullptr;
    QLabel *lUnit_ = nullptr;
    QLabel *lStereo_ = nullptr;
    QPushButton *btOk_ = nullptr;
};

// Fills the dialog from one preset. AM: frequency in whole kHz, "AM", "kHz";
// FM: TrimZeros of "0.000" (regional separator), "FM", "MHz".
void FillPresetProperty(tdProperty &Dialog, const tPreset &Preset);
// Preset N (1..100) of a preset table; a number outside 1..100 leaves the
// dialog as it is and returns false.
bool FillPresetProperty(tdProperty &Dialog, const tPresetsP &Table, int N);
