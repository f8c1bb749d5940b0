#pragma once
#include "dialogs/ToolDialog.h"

class QPushButton;
class QSlider;

// "Kelvano signal strenght": chooses the signal threshold 0..3 at which the
// card's own seek stops. The owner fills it with SetStrenght and, after an
// OK, applies Strenght().
class tdSigStr : public tToolDialog {
    Q_OBJECT
public:
    explicit tdSigStr(QWidget *owner = nullptr);

    static constexpr const char *HelpTopic = "Set_Signal_Strenght";

    int Strenght() const { return strenght_; }  // 0..3
    // Clamps Value into 0..3, stores it and moves the slider without firing
    // SStrenghtChange.
    void SetStrenght(int Value);

    // Handlers.
    void SStrenghtChange();
    void btHelpClick();

    QSlider *SStrenght() const { return slider_; }
    QPushButton *btHelp() const { return btHelp_; }
    QPushButton *btCancel() const { return btCancel_; }
    QPushButton *btOk() const { return btOk_; }

private:
    int strenght_ = 0;
    QSlider *slider_ = nullptr;
    QPushButton *btHelp_ = nullptr;
    QPushButton *btCancel_ = nullptr;
    QPushButton *btOk_ = nullptr;
};
