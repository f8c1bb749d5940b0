#pragma once
#include <functional>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <vector>

#include "dialogs/FormMixer.h"
#include "dialogs/ToolDialog.h"

class QCheckBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QSlider;

// One strip of the mixer window for one mixer line: its name, its volume,
// its balance and its mute (or, for a recording source without a mute of
// its own, its selection). The strip keeps its own mixer and follows the
// device's changes.
class tdLine : public QWidget {
    Q_OBJECT
public:
    explicit tdLine(QWidget *Parent = nullptr);
    ~tdLine() override;

    void SetMixerID(int Device);
    void SetDestination(int Destination);
    // 0 the destination itself, n its source n.
    void SetLine(int Line);
    void SetLineName(const QString &Name);
    // The radio's volume line shows its name on black instead of gray.
    void SetRadioLine(bool On);

    void DoVolume();
    void DoBalance();
    void DoMute();
    void AudioMixerControlChange();

    // The width the mixer window places the strips at.
    int StripWidth() const;

    // The channel levels of a volume (0..65535) at a balance (-100..100),
    // and back.
    static void ChannelLevels(int Volume, int Balance, int &Left, int &Right);
    static void ReadBack(int Left, int Right, int &Volume, int &Balance);

    tFormMixer *AudioMixer() const { return audioMixer_.get(); }

private:
    void write(int Mute);
    std::unique_ptr<tFormMixer> audioMixer_;
    QFrame *PLine = nullptr;
    QLabel *LCh = nullptr;
    QLabel *RCh = nullptr;
    QSlider *Volume = nullptr;
    QSlider *Balance = nullptr;
    QCheckBox *Mute = nullptr;
    QLabel *LineName = nullptr;
    int device_ = 0;
    int destination_ = 0;
    int line_ = 0;
    QString name_;
    bool updating_ = false;
};

// The program's own mixer window: a strip for each chosen line of one
// destination of one device, bass and treble, Options and Done.
class tdMixer : public tToolDialog {
    Q_OBJECT
public:
    explicit tdMixer(QWidget *Parent = nullptr);
    ~tdMixer() override;

    // The strip whose line is the radio's volume line (shown on black):
    // device and line as the main window has them (VolumeLine: 0 the
    // playback destination, n its source n).
    void SetRadioVolumeLine(int MixerDevice, int VolumeLine);
    void BuildMixerLines(int Device, int Destination, const QString &Mask);
    void FindBassTreble();
    void BassChange(int Value);
    void TrebleChange(int Value);
    void BassTreble();
    void btOptionsClick();
    void btDoneClick();

    int Device() const { return device_; }
    int Group() const { return group_; }
    const QString &Lines() const { return lines_; }
    const std::vector<tdLine *> &Strips() const { return strips_; }
    // How the options dialog is shown: modally, or through this function
    // (tests answer it with it).
    void SetOptionsRunner(std::function<void(QDialog *Dialog)> Runner) { optionsRunner_ = std::move(Runner); }

    static constexpr int kMaxStrips = 200;

private:
    void clearStrips();
    std::unique_ptr<tFormMixer> audioMixer_;
    QScrollArea *DigitalLines = nullptr;
    QWidget *linesHost_ = nullptr;
    QFrame *Panel1 = nullptr;
    QSlider *Bass = nullptr;
    QSlider *Treble = nullptr;
    QPushButton *btOptions = nullptr;
    QPushButton *btDone = nullptr;
    std::vector<tdLine *> strips_;
    QStringList lineNames_;
    QStringList destinationNames_;
    bool bassFound_ = false;
    bool trebleFound_ = false;
    int device_ = 0;
    int group_ = 0;
    QString lines_ = QStringLiteral("YYYYYYYYY");
    int radioDevice_ = -1;
    int radioLine_ = -3;
    int minWidth_ = 141;
    std::function<void(QDialog *Dialog)> optionsRunner_;
};
