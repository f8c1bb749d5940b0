#pragma once
#include "dialogs/ToolDialog.h"
#include "model/Presets.h"

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class TDisplay;

// What the alarm dialog may offer: the presets and the bands and FM range
// of the card that is to tune them.
struct tAlarmChoices {
    const tPresetsP *Presets = nullptr;
    bool HasFM = true;
    bool HasAM = true;
    double FMMin = 87.5;
    double FMMax = 108.0;
    int CurrentPreset = 0;  // its entry is selected at first
};

// "Kelvano Alarm setting": the alarm's hour and minute, shown on four digit
// cells as well, and the preset it tunes. The owner gives the alarm's state
// with SetHour, SetMinute and SetPreset and reads Hour, Minute and Preset
// after an OK.
class tdAlarm : public tToolDialog {
    Q_OBJECT
public:
    explicit tdAlarm(const tAlarmChoices &Choices, QWidget *owner = nullptr);

    static constexpr const char *HelpTopic = "The_Alarm_function";

    int Hour() const { return hour_; }
    int Minute() const { return minute_; }
    int Preset() const { return preset_; }
    void SetHour(int h);
    void SetMinute(int m);
    // Selects the entry of preset p; when there is none, the first entry and
    // preset 1.
    void SetPreset(int p);

    // Handlers.
    void HHChange();
    void MMChange();
    void PresetsChange();
    void UpdateOkButton();
    void btOkClick();
    void btHelpClick();

    QSpinBox *HH() const { return hh_; }
    QSpinBox *MM() const { return mm_; }
    QComboBox *Presets() const { return presets_; }
    TDisplay *Cell(int i) const { return cells_[i]; }  // 0..3: H1, H2, M1, M2
    QPushButton *btOk() const { return btOk_; }
    QPushButton *btCancel() const { return btCancel_; }
    QPushButton *btHelp() const { return btHelp_; }

private:
    // The preset number of an entry: its two leading digits, "00" as 100.
    static int entryPreset(const QString &Text);
    void showCells();

    int hour_ = 6;
    int minute_ = 30;
    int preset_ = 0;
    QSpinBox *hh_ = nullptr;
    QSpinBox *mm_ = nullptr;
    QComboBox *presets_ = nullptr;
    TDisplay *cells_[4] = {};
    QPushButton *btHelp_ = nullptr;
    QPushButton *btCancel_ = nullptr;
    QPushButton *btOk_ = nullptr;
    bool carrying_ = false;
};

// "Kelvano sleep manager": the minutes after which the radio is muted.
class tdSnooze : public tToolDialog {
    Q_OBJECT
public:
    explicit tdSnooze(QWidget *owner = nullptr);

    static constexpr const char *HelpTopic = "Sleep_function";

    int Minutes() const { return minutes_; }
    void SetMinutes(int m);

    void btOkClick();
    void btHelpClick();

    QSpinBox *sMinutes() const { return spin_; }
    QPushButton *btOk() const { return btOk_; }
    QPushButton *btCancel() const { return btCancel_; }
    QPushButton *btHelp() const { return btHelp_; }

private:
    int minutes_ = 1;
    QSpinBox *spin_ = nullptr;
    QPushButton *btHelp_ = nullptr;
    QPushButton *btCancel_ = nullptr;
    QPushButton *btOk_ = nullptr;
};
