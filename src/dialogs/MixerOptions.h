#pragma once
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "dialogs/FormMixer.h"
#include "dialogs/ToolDialog.h"

class QComboBox;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;

// Chooses what the mixer window shows: the device, the destination and
// the lines of that destination (a "Y"/"N" mask, the destination first).
// Only lines with a volume can be chosen.
class tdMixerOptions : public tToolDialog {
    Q_OBJECT
public:
    explicit tdMixerOptions(QWidget *Parent = nullptr);
    ~tdMixerOptions() override;

    void SetMixerOptions(int Device, int Destination, const QString &Mask);
    void PlayerClick();
    void RecorderClick();
    void OtherClick();
    void DestSelChange(int Index);
    void SourceSelClickCheck(QListWidgetItem *Item);
    void MixersChange(int Index);
    void btOkClick();

    // The choice, after OK.
    int Device() const { return device_; }
    int Destination() const { return destination_; }
    const QString &Lines() const { return lines_; }
    // The mask of destination d as the dialog keeps it.
    QString Mask(int d) const { return d >= 0 && d < int(masks_.size()) ? masks_[d] : QString(); }

private:
    void fillDestinations();
    void showDestination(int d);
    void enableOk();
    std::unique_ptr<tFormMixer> audioMixer_;
    QComboBox *Mixers = nullptr;
    QRadioButton *Player = nullptr;
    QRadioButton *Recorder = nullptr;
    QRadioButton *Other = nullptr;
    QComboBox *DestSel = nullptr;
    QListWidget *SourceSel = nullptr;
    QPushButton *btOk = nullptr;
    QPushButton *btCancel = nullptr;
    int device_ = 0;
    int destination_ = 0;
    std::vector<QString> masks_;
    QString lines_;
    bool filling_ = false;
};
