#pragma once
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

#include "dialogs/SetupBlock.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPixmap;
class QRadioButton;
class QToolButton;
class QWidget;

// The settings dialog's page "Sound control": the sound card, the card's
// volume line, the program's own mixer, the recording format and the
// mixer program, over the dialog's block.
//
// The page works on a mixer component of its own, never on the window's.
// The working device is one value for every card model: it is the device
// the page has open, shown in "Sound card", and every model's entry
// follows it. Handlers run on user actions only; a value set by code runs
// none, except where a handler is called by name.
class tSetupSound : public QObject {
    Q_OBJECT
public:
    // UpdateOkButton is the dialog's OK rule, run where this page's events
    // call for it.
    tSetupSound(tSetupBlock &Block, const SetupEnv &Env, QWidget *Dialog,
                std::function<void()> UpdateOkButton);
    ~tSetupSound() override;

    QWidget *Page = nullptr;

    // Fills the page and the recording format from the block (which holds
    // the window's settings at this moment).
    void Fill();
    // Loads the block's MixerDevice and VolumeLine from Model's entry and
    // rebuilds the volume-line list.
    void FillVolumeLineList(tModel Model);
    // The program's own mixer is the chosen mixer program.
    bool NativeChecked() const;

    // The machine has a sound card; without one the page shows its
    // no-sound-card pictures, and so must "File" and "Meter" (see
    // ShowNoSoundCard).
    bool HasSoundCard() const { return Env.HasWaveDevice; }
    // The line check of the OK rule: true when the working masks do not
    // exist yet, without a sound card, when the chosen destination has no
    // lines, else when its mask shows a line.
    bool MaskHasShownLine() const;
    // Selects the block's VolumeLine in the volume-line list (none when the
    // list does not hold it), running no handler.
    void SelectVolumeLine();
    // What OK hands back: MixerLines := the chosen destination's working
    // mask with a sound card, the empty text without. While no masks could
    // be built (the sound card's mixer cannot be opened or has no
    // destination) the stored MixerDevice, MixerGroup and MixerLines are
    // handed back as they were.
    void TakeMixerLines();

    // Shows the no-sound-card picture in place of Box: Box is disabled,
    // every control in it hidden, Picture shown. The other pages use it for
    // their places too.
    static void ShowNoSoundCard(QWidget *Box, QLabel *Picture);
    // A hidden label holding the no-sound-card picture, named Name.
    static QLabel *MakeNoSoundCardPicture(QWidget *Parent, const QString &Name);

    // The estimates of the recording format: the byte rate in kb/sec
    // ("0.0" in the system's number format) and the time the size limit
    // (MB) holds in whole seconds, "?" without a rate or a limit.
    static int RecordingByteRate(int Resolution, int Channels, int SampleRate);
    static QString RecRateText(int ByteRate);
    static QString RecTimeText(int64_t MaxSizeMB, int ByteRate);
    // The text of the estimated recording time now (for "File").
    QString RecTime() const;

    // Routines of the page, run by the dialog or by the page's events.
    void RebuildMixerLists();
    void ShowDestinationLines();
    void SetMixerOptions(int Device, int Group, const QString &Mask);
    bool LineHasVolume(int Item);
    // Shows the new estimates: RecRate here, and RecTime on "File" (the
    // dialog's widget of that name, when there is one, and the signal).
    void UpdateRecordingEstimates();

public slots:
    void MixersChange(int Index);
    void ScListChange(int Index);
    void PlayerClick();
    void RecorderClick();
    void OtherClick();
    void DestSelChange(int Index);
    void SourceSelClickCheck(QListWidgetItem *Item);
    void ChannelChange(int Index);
    void Rec08Click();
    void Rec16Click();
    void RecMonoClick();
    void RecStereoClick();
    void RecSampleRateChange();
    void mNativeClick();
    void mWin95NTClick();
    void mCustomClick();
    void mPathChange(const QString &Text);
    void mBrowseClick();

signals:
    // The estimated recording time changed (its text, as RecTime gives).
    void RecTimeChanged(const QString &Text);

private:
    void buildPage();
    void openDevice(int Device);
    void followDevice();
    int openID() const;
    int destinationCount() const;
    QStringList destinationLines(int Dest) const;
    void fillScList();
    void fillSourceSel();
    void fillChannel();
    void tickFromMask();
    void showMixerProgram();
    void enableMixerPath(bool On);
    void takeFormat(const QRadioButton *Button, int &Field, int Value);
    QString workingMask() const;
    // MixerLines := the working mask while the page works (no hand-back).
    void takeWorkingMask();

    tSetupBlock &B;
    const SetupEnv &Env;
    QWidget *dialog_;
    std::function<void()> updateOk_;
    std::unique_ptr<tFormMixer> AudioMixer;
    // The working masks have been built: a mixer device with at least one
    // destination is open.
    bool masksExist_ = false;
    int listsDevice_ = -2;     // the device the lists and masks were built for
    // [Native Mixer] as the page was filled: handed back whole when the
    // masks could never be built (no mixer to describe them with).
    int storedDevice_ = 0;
    int storedGroup_ = 0;
    QString storedLines_;

    QComboBox *Mixers = nullptr;
    QComboBox *ScList = nullptr;
    QGroupBox *gbMixer = nullptr;
    QWidget *mixerBody_ = nullptr;
    QListWidget *SourceSel = nullptr;
    QRadioButton *Player = nullptr;
    QRadioButton *Recorder = nullptr;
    QRadioButton *Other = nullptr;
    QComboBox *DestSel = nullptr;
    QGroupBox *gbRecorder = nullptr;  // not in the small edition
    QComboBox *RecSampleRate = nullptr;
    QRadioButton *Rec08 = nullptr;
    QRadioButton *Rec16 = nullptr;
    QRadioButton *RecMono = nullptr;
    QRadioButton *RecStereo = nullptr;
    QComboBox *Channel = nullptr;
    QLabel *RecRate = nullptr;
    QGroupBox *gMixer = nullptr;
    QRadioButton *mNative = nullptr;
    QRadioButton *mWin95NT = nullptr;
    QRadioButton *mCustom = nullptr;
    QLineEdit *mPath = nullptr;
    QToolButton *mBrowse = nullptr;
    QLabel *NoSc1 = nullptr;
    QLabel *NoSc2 = nullptr;
    QLabel *NoSc3 = nullptr;
};
