#pragma once
#include <QString>
#include <QValidator>

#include "core/EditedPresets.h"
#include "dialogs/ToolDialog.h"
#include "radiocards/CardModels.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QToolButton;
class TRadioCard;

// What the jump-to dialog reads from the tuner: its band and frequency, the
// bands it has, its step units and the limits of both bands (the FM limits
// follow the Japanese band when it is on).
struct tJumpToCard : tTunerRange {
    tBand Band = bFM;
    double Frequency = kFMMin;  // MHz

    // A card of the FM band alone until told otherwise.
    tJumpToCard() { HasAM = false; }
    static tJumpToCard FromCard(const TRadioCard &Card);
};

// Input rule of the frequency edit: ASCII digits and at most one decimal
// separator (the regional one), at most Decimals digits after it (none when
// Decimals is 0), at most MaxLength characters. Range is not checked here:
// a value beyond the band is clamped when it is used.
class tFrequencyValidator : public QValidator {
    Q_OBJECT
public:
    explicit tFrequencyValidator(QObject *parent = nullptr);
    void SetRule(int Decimals, int MaxLength);
    int Decimals() const { return decimals_; }
    int MaxLength() const { return maxLength_; }
    State validate(QString &input, int &pos) const override;

private:
    int decimals_ = 3;
    int maxLength_ = 7;
};

// "Kelvano - Jump to": the user types or slides to a frequency and picks a
// band. The edit holds MHz on FM and whole kHz on AM; the slider always holds
// kHz. Every value is put on the card's grid (SnapFrequency with the band's
// step and limits). The dialog tunes nothing: after an OK the owner reads
// Band() and Frequency().
class tdJumpTo : public tToolDialog {
    Q_OBJECT
public:
    explicit tdJumpTo(const tJumpToCard &Card, QWidget *owner = nullptr);
    tdJumpTo(const TRadioCard &Card, QWidget *owner = nullptr);

    static constexpr const char *HelpTopic = "Tuning_radio_frequency";

    // Results (valid after exec() returned QDialog::Accepted).
    tBand Band() const { return band_; }
    double Frequency() const { return frequency_; }  // MHz
    // The value last shown for each band while the dialog is open, MHz.
    double FMFrequency() const { return fmFrequency_; }
    double AMFrequency() const { return amFrequency_; }
    const tJumpToCard &Card() const { return card_; }

    // Controls (each one's object name is its accessor's name).
    QLineEdit *Freq() const { return freq_; }
    QLabel *LFreq() const { return lFreq_; }
    QToolButton *btFM() const { return btFM_; }
    QToolButton *btAM() const { return btAM_; }
    QSlider *sFreq() const { return sFreq_; }
    QPushButton *btHelp() const { return btHelp_; }
    QPushButton *btCancel() const { return btCancel_; }
    QPushButton *btOk() const { return btOk_; }

    // Handlers.
    void btOkClick();
    void btFMClick();
    void btAMClick();
    void FreqChange();
    void sFreqChange();
    void btHelpClick();

    // The number in the edit (MHz on FM, kHz on AM); 0 when it holds none.
    double EditValue() const;

private:
    void setControlsFor(tBand band, double editMHz, double sliderMHz);
    double snap(double mhz, tBand band) const;

    tJumpToCard card_;
    tBand band_ = bFM;
    double frequency_ = 0;
    double fmFrequency_ = 0;
    double amFrequency_ = 0;

    QLineEdit *freq_ = nullptr;
    tFrequencyValidator *validator_ = nullptr;
    QLabel *lFreq_ = nullptr;
    QToolButton *btFM_ = nullptr;
    QToolButton *btAM_ = nullptr;
    QButtonGroup *bands_ = nullptr;
    QSlider *sFreq_ = nullptr;
    QPushButton *btHelp_ = nullptr;
    QPushButton *btCancel_ = nullptr;
    QPushButton *btOk_ = nullptr;
};
