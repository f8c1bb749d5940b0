#pragma once
#include <QDialog>
#include <QString>

#include "radiocards/CardModels.h"

class QLabel;
class QPushButton;

// The texts the card properties box shows for a model's capability record.
// "Mute On/Off", then "Volume control (<256 div VolumeStep> steps)".
QString InternalMixerText(const tDevCap &Cap);
// "AM, FM (87-108 MHz, Step=25 kHz)"; the step in whole kHz, a half
// rounded away from zero (12.5 kHz shows 13).
QString FrequenciesText(const tDevCap &Cap);
// "Unknown", "Serial ports" or "I/O ports ($030C $020C)".
QString ControlPortsText(const tDevCap &Cap);

// The card properties box "Properties": what one card model can do. A tool
// window centred on the screen; it returns nothing.
class tdProperties : public QDialog {
    Q_OBJECT
public:
    tdProperties(const tDevCap &Cap, QWidget *Owner = nullptr);

    QLabel *dcManufacturer = nullptr;
    QLabel *dcLink = nullptr;
    QLabel *dcDescription = nullptr;
    QLabel *dcInternalMixer = nullptr;
    QLabel *dcSignalStrenght = nullptr;
    QLabel *dcSignalType = nullptr;
    QLabel *dcMonoStereo = nullptr;
    QLabel *dcFrequencies = nullptr;
    QLabel *dcControlPorts = nullptr;
    QPushButton *btDone = nullptr;

protected:
    void showEvent(QShowEvent *e) override;
};
