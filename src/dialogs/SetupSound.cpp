/*
 * Builds the sound settings page and keeps it in step with the settings block B, which every
 * handler writes into directly. The constructor creates a mixer interface only when a wave device
 * exists and then builds the widgets. Fill loads B into them: it opens the working device,
 * rebuilds the per-destination line masks and restores the stored destination and mask. Widgets
 * set by code have their signals blocked, so only user actions reach the handlers. The handlers
 * change the working device, destination or ticked lines, copy the current mask into B.MixerLines
 * and call updateOk_; the recording format handlers refresh the byte-rate and time estimates.
 */
#include "dialogs/SetupSound.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "controls/FileDialogColumns.h"
#include "dialogs/Beep.h"
#include "dialogs/LineMask.h"
#include "platform/SystemMixer.h"

namespace {

// Values stored in B.Mixer. kCustom is a prefix with the program path after it, and
// showMixerProgram matches all three without regard to case.
const QString kNative = QStringLiteral("NATIVE");
const QString kWin95NT = QStringLiteral("WIN95NT");
const QString kCustom = QStringLiteral("CUSTOM:");

// The no-sound-card picture: drawn as it is even inside a disabled group,
// where a plain label would grey it.
class NoSoundCardPicture : public QLabel {
public:
    // The pixmap is drawn once. The minimum size is the 56 px picture plus 8 px, so 64 by 64.
    explicit NoSoundCardPicture(QWidget *Parent) : QLabel(Parent)
    {
        picture_ = draw();
        setMinimumSize(picture_.size() + QSize(8, 8));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // Centres the picture: in a 100 px wide label it starts at (100 - 56) / 2 = 22.
        p.drawPixmap((width() - picture_.width()) / 2, (height() - picture_.height()) / 2, picture_);
    }

private:
    // A loudspeaker struck through.
    static QPixmap draw()
    {
        // A transparent 56 by 56 canvas: a grey speaker shape and two sound arcs, then a red
        // circle and diagonal over them.
        QPixmap pm(56, 56);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath speaker;
        speaker.moveTo(10, 21);
        speaker.lineTo(19, 21);
        speaker.lineTo(31, 10);
        speaker.lineTo(31, 46);
        speaker.lineTo(19, 35);
        speaker.lineTo(10, 35);
        speaker.closeSubpath();
        p.setPen(QPen(Qt::black, 1.5));
        p.setBrush(QColor(128, 128, 128));
        p.drawPath(speaker);
        p.setBrush(Qt::NoBrush);
        // Qt arc angles are in sixteenths of a degree, so this arc runs from -50 to +50 degrees
        // and opens to the right of the cone.
        p.drawArc(QRectF(26, 18, 14, 20), -50 * 16, 100 * 16);
        p.drawArc(QRectF(26, 12, 22, 32), -50 * 16, 100 * 16);
        p.setPen(QPen(QColor(200, 0, 0), 4, Qt::SolidLine, Qt::RoundCap));
        p.drawEllipse(QRectF(4, 4, 48, 48));
        p.drawLine(QPointF(11, 11), QPointF(45, 45));
        return pm;
    }
    // The cached drawing, painted as it is regardless of the widget's enabled state.
    QPixmap picture_;
};

// Leaves both buttons of a pair unchecked (exclusive buttons refuse it).
void uncheck(QRadioButton *A, QRadioButton *B)
{
    // Auto-exclusivity is switched off so that setChecked(false) takes effect, then restored. Both
    // buttons stay empty until one is checked.
    for (QRadioButton *b : {A, B}) {
        b->setAutoExclusive(false);
        b->setChecked(false);
    }
    A->setAutoExclusive(true);
    B->setAutoExclusive(true);
}

// Checks a destination button without running its handler; the caller
// runs it.
void check(QRadioButton *Button)
{
    // Without the blocker, toggled would reach the connected lambda and run the handler a second
    // time.
    const QSignalBlocker block(Button);
    Button->setChecked(true);
}

// Each helper sets an object name. The stylesheet in Fill targets "#Mixers", and ShowNoSoundCard
// uses names to decide what to hide.
QLabel *label(const QString &Name, const QString &Text, QWidget *Parent)
{
    auto *l = new QLabel(Text, Parent);
    l->setObjectName(Name);
    return l;
}

QRadioButton *radio(const QString &Name, const QString &Text, QWidget *Parent)
{
    auto *b = new QRadioButton(Text, Parent);
    b->setObjectName(Name);
    return b;
}

QComboBox *dropDown(const QString &Name, QWidget *Parent)
{
    auto *c = new QComboBox(Parent);
    c->setObjectName(Name);
    return c;
}

}  // namespace

// Without a wave device no mixer is made, and every method that touches AudioMixer checks it
// first. Env.MakeMixer, when set, replaces the default mixer.
tSetupSound::tSetupSound(tSetupBlock &Block, const SetupEnv &E, QWidget *Dialog,
                         std::function<void()> UpdateOkButton)
    : QObject(Dialog), B(Block), Env(E), dialog_(Dialog), updateOk_(std::move(UpdateOkButton))
{
    if (Env.HasWaveDevice)
        AudioMixer = Env.MakeMixer ? Env.MakeMixer() : MakeFormMixer();
    buildPage();
}

tSetupSound::~tSetupSound() = default;

// ---- The page ----

void tSetupSound::buildPage()
{
    // The page belongs to the dialog, so Qt deletes it along with the dialog's other children.
    Page = new QWidget(dialog_);
    Page->setObjectName(QStringLiteral("SoundControl"));

    // The sound card and the card's volume line.
    auto *top = new QGridLayout;
    top->addWidget(label(QStringLiteral("LDevice"), QStringLiteral("Sound card"), Page), 0, 0);
    Mixers = dropDown(QStringLiteral("Mixers"), Page);
    top->addWidget(Mixers, 0, 1);
    top->addWidget(label(QStringLiteral("Label19"), QStringLiteral("Radio card volume line"), Page), 1, 0);
    ScList = dropDown(QStringLiteral("ScList"), Page);
    top->addWidget(ScList, 1, 1);
    top->setColumnStretch(1, 1);

    // The program's own mixer.
    gbMixer = new QGroupBox(QStringLiteral("Kelvano mixer"), Page);
    gbMixer->setObjectName(QStringLiteral("gbMixer"));
    mixerBody_ = new QWidget(gbMixer);
    auto *heading = label(QStringLiteral("Panel2"), QStringLiteral("Show the following volume controls"), mixerBody_);
    heading->setFrameStyle(QFrame::Panel | QFrame::Raised);
    heading->setAlignment(Qt::AlignCenter);
    SourceSel = new QListWidget(mixerBody_);
    SourceSel->setObjectName(QStringLiteral("SourceSel"));
    Player = radio(QStringLiteral("Player"), QStringLiteral("Player (you should use this)"), mixerBody_);
    // Destination 0 (the player) is the starting choice, matching MixerGroup 0.
    Player->setChecked(true);
    Recorder = radio(QStringLiteral("Recorder"), QStringLiteral("Recorder"), mixerBody_);
    Other = radio(QStringLiteral("Other"), QStringLiteral("Other"), mixerBody_);
    DestSel = dropDown(QStringLiteral("DestSel"), mixerBody_);
    // Enabled only while Other is checked and destinations exist (see ShowDestinationLines).
    DestSel->setEnabled(false);
    auto *otherRow = new QHBoxLayout;
    otherRow->addWidget(Other);
    otherRow->addWidget(DestSel, 1);
    auto *mixerColumn = new QVBoxLayout(mixerBody_);
    mixerColumn->setContentsMargins(0, 0, 0, 0);
    mixerColumn->addWidget(heading);
    mixerColumn->addWidget(SourceSel, 1);
    mixerColumn->addWidget(Player);
    mixerColumn->addWidget(Recorder);
    mixerColumn->addLayout(otherRow);
    // A hidden picture in the same box. ShowNoSoundCard hides the box's contents and shows this
    // instead.
    NoSc1 = MakeNoSoundCardPicture(gbMixer, QStringLiteral("NoSc1"));
    auto *mixerBox = new QVBoxLayout(gbMixer);
    mixerBox->addWidget(mixerBody_, 1);
    mixerBox->addWidget(NoSc1, 1);

    // The recording format (not in the small edition).
    if (Env.Ed != Edition::Small) {
        gbRecorder = new QGroupBox(QStringLiteral("Recorder"), Page);
        gbRecorder->setObjectName(QStringLiteral("gbRecorder"));
        auto *body = new QWidget(gbRecorder);
        body->setObjectName(QStringLiteral("RecorderBody"));
        RecSampleRate = dropDown(QStringLiteral("RecSampleRate"), body);
        // Editable with NoInsert: a typed rate is read through editTextChanged and never added to
        // the list.
        RecSampleRate->setEditable(true);
        RecSampleRate->setInsertPolicy(QComboBox::NoInsert);
        RecSampleRate->addItems({QStringLiteral("8000"), QStringLiteral("11025"), QStringLiteral("22050"),
                                 QStringLiteral("44100")});
        auto *resolution = new QGroupBox(QStringLiteral("Resolution"), body);
        resolution->setObjectName(QStringLiteral("gbResolution"));
        Rec08 = radio(QStringLiteral("Rec08"), QStringLiteral("8 bits"), resolution);
        Rec16 = radio(QStringLiteral("Rec16"), QStringLiteral("16 bits"), resolution);
        auto *resolutionColumn = new QVBoxLayout(resolution);
        resolutionColumn->addWidget(Rec08);
        resolutionColumn->addWidget(Rec16);
        auto *channels = new QGroupBox(QStringLiteral("Channels"), body);
        channels->setObjectName(QStringLiteral("gbChannels"));
        RecMono = radio(QStringLiteral("RecMono"), QStringLiteral("Mono"), channels);
        RecStereo = radio(QStringLiteral("RecStereo"), QStringLiteral("Stereo"), channels);
        auto *channelsColumn = new QVBoxLayout(channels);
        channelsColumn->addWidget(RecMono);
        channelsColumn->addWidget(RecStereo);
        Channel = dropDown(QStringLiteral("Channel"), body);
        auto *rate = new QFrame(body);
        rate->setObjectName(QStringLiteral("RecRatePanel"));
        rate->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        RecRate = label(QStringLiteral("RecRate"), QString(), rate);
        RecRate->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Wide enough for "0000.0", that is, rates up to 9999.9 kb/s.
        RecRate->setMinimumWidth(RecRate->fontMetrics().horizontalAdvance(QStringLiteral("0000.0")));
        auto *rateRow = new QHBoxLayout(rate);
        rateRow->setContentsMargins(4, 2, 4, 2);
        rateRow->addWidget(label(QStringLiteral("Label61"), QStringLiteral("Estimated byte rate"), rate));
        rateRow->addStretch();
        rateRow->addWidget(RecRate);
        rateRow->addWidget(label(QStringLiteral("Label62"), QStringLiteral("kb/sec"), rate));

        auto *grid = new QGridLayout(body);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->addWidget(label(QStringLiteral("Label56"), QStringLiteral("Sample rate"), body), 0, 0);
        grid->addWidget(RecSampleRate, 0, 1);
        auto *pair = new QHBoxLayout;
        pair->addWidget(resolution);
        pair->addWidget(channels);
        grid->addLayout(pair, 1, 0, 1, 2);
        grid->addWidget(label(QStringLiteral("Label5"), QStringLiteral("Channel"), body), 2, 0);
        grid->addWidget(Channel, 2, 1);
        grid->addWidget(rate, 3, 0, 1, 2);
        grid->setColumnStretch(1, 1);
        grid->setRowStretch(4, 1);
        NoSc2 = MakeNoSoundCardPicture(gbRecorder, QStringLiteral("NoSc2"));
        auto *recorderBox = new QVBoxLayout(gbRecorder);
        recorderBox->addWidget(body, 1);
        recorderBox->addWidget(NoSc2, 1);
    }

    // The mixer program of the volume button.
    gMixer = new QGroupBox(QStringLiteral("What mixer you do wish use?"), Page);
    gMixer->setObjectName(QStringLiteral("gMixer"));
    auto *programs = new QWidget(gMixer);
    programs->setObjectName(QStringLiteral("MixerProgramBody"));
    mNative = radio(QStringLiteral("mNative"), QStringLiteral("Kelvano native"), programs);
    mWin95NT = radio(QStringLiteral("mWin95NT"), QStringLiteral("Win 95/98/NT"), programs);
    mCustom = radio(QStringLiteral("mCustom"), QStringLiteral("Custom"), programs);
    mPath = new QLineEdit(programs);
    mPath->setObjectName(QStringLiteral("mPath"));
    mBrowse = new QToolButton(programs);
    mBrowse->setObjectName(QStringLiteral("mBrowse"));
    mBrowse->setText(QStringLiteral("..."));
    // The path and browse button work only for a custom mixer (see mCustomClick and
    // showMixerProgram).
    enableMixerPath(false);
    auto *choices = new QHBoxLayout;
    choices->addWidget(mNative);
    choices->addWidget(mWin95NT);
    choices->addWidget(mCustom);
    choices->addStretch();
    auto *path = new QHBoxLayout;
    path->addWidget(label(QStringLiteral("Label53"), QStringLiteral("Path"), programs));
    path->addWidget(mPath, 1);
    path->addWidget(mBrowse);
    auto *programColumn = new QVBoxLayout(programs);
    programColumn->setContentsMargins(0, 0, 0, 0);
    programColumn->addLayout(choices);
    programColumn->addLayout(path);
    NoSc3 = MakeNoSoundCardPicture(gMixer, QStringLiteral("NoSc3"));
    auto *programBox = new QVBoxLayout(gMixer);
    programBox->addWidget(programs);
    programBox->addWidget(NoSc3);

    auto *middle = new QHBoxLayout;
    middle->addWidget(gbMixer, 1);
    if (gbRecorder)
        middle->addWidget(gbRecorder, 1);
    auto *column = new QVBoxLayout(Page);
    column->addLayout(top);
    column->addLayout(middle, 1);
    column->addWidget(gMixer);

    // User actions only: values set by code run no handler.
    connect(Mixers, &QComboBox::activated, this, &tSetupSound::MixersChange);
    connect(ScList, &QComboBox::activated, this, &tSetupSound::ScListChange);
    // A destination button runs its handler when it becomes checked (a
    // click on the checked one changes nothing).
    connect(Player, &QRadioButton::toggled, this, [this](bool On) {
        if (On)
            PlayerClick();
    });
    connect(Recorder, &QRadioButton::toggled, this, [this](bool On) {
        if (On)
            RecorderClick();
    });
    connect(Other, &QRadioButton::toggled, this, [this](bool On) {
        if (On)
            OtherClick();
    });
    connect(DestSel, &QComboBox::activated, this, &tSetupSound::DestSelChange);
    // itemChanged fires on every check-state change, including ticks set by code, so tickFromMask
    // and fillSourceSel block it.
    connect(SourceSel, &QListWidget::itemChanged, this, &tSetupSound::SourceSelClickCheck);
    connect(mNative, &QRadioButton::clicked, this, &tSetupSound::mNativeClick);
    connect(mWin95NT, &QRadioButton::clicked, this, &tSetupSound::mWin95NTClick);
    connect(mCustom, &QRadioButton::clicked, this, &tSetupSound::mCustomClick);
    // textChanged also fires on setText. mBrowseClick relies on this to store a chosen file, while
    // showMixerProgram blocks it.
    connect(mPath, &QLineEdit::textChanged, this, &tSetupSound::mPathChange);
    connect(mBrowse, &QToolButton::clicked, this, &tSetupSound::mBrowseClick);
    if (gbRecorder) {
        connect(Channel, &QComboBox::activated, this, &tSetupSound::ChannelChange);
        connect(Rec08, &QRadioButton::clicked, this, &tSetupSound::Rec08Click);
        connect(Rec16, &QRadioButton::clicked, this, &tSetupSound::Rec16Click);
        connect(RecMono, &QRadioButton::clicked, this, &tSetupSound::RecMonoClick);
        connect(RecStereo, &QRadioButton::clicked, this, &tSetupSound::RecStereoClick);
        connect(RecSampleRate, &QComboBox::editTextChanged, this, &tSetupSound::RecSampleRateChange);
    }
}

QLabel *tSetupSound::MakeNoSoundCardPicture(QWidget *Parent, const QString &Name)
{
    // Hidden from the start; only ShowNoSoundCard shows it.
    auto *picture = new NoSoundCardPicture(Parent);
    picture->setObjectName(Name);
    picture->hide();
    return picture;
}

// A null box, such as gbRecorder in the small edition, is skipped. The box is disabled, and its
// contents are hidden except the picture and any widget containing it.
void tSetupSound::ShowNoSoundCard(QWidget *Box, QLabel *Picture)
{
    if (!Box)
        return;
    Box->setEnabled(false);
    // findChildren searches recursively, so named controls inside mixerBody_ and the recorder body
    // are found too.
    for (QWidget *w : Box->findChildren<QWidget *>()) {
        if (w == Picture || w->isAncestorOf(Picture))
            continue;
        // The box's parts and every named control in them; Qt's own inner
        // widgets go with their control.
        if (w->parentWidget() == Box ||
            (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_"))))
            w->hide();
    }
    if (Picture)
        Picture->show();
}

// ---- Loading ----

void tSetupSound::Fill()
{
    // No sound card: all three boxes show the picture, and Mixers shows a single message item. The
    // device, recording line, group and lines are reset, and followDevice copies device 0 into
    // every card model's entry.
    if (!Env.HasWaveDevice) {
        ShowNoSoundCard(gbMixer, NoSc1);
        ShowNoSoundCard(gbRecorder, NoSc2);
        ShowNoSoundCard(gMixer, NoSc3);
        {
            const QSignalBlocker block(Mixers);
            Mixers->clear();
            Mixers->addItem(QStringLiteral("No Sound Card Detected"));
            Mixers->setCurrentIndex(0);
        }
        // The selector also names the disabled state, so the red warning stays after
        // setEnabled(false).
        Mixers->setStyleSheet(QStringLiteral("QComboBox#Mixers, QComboBox#Mixers:disabled "
                                             "{ background-color: red; color: white; }"));
        Mixers->setEnabled(false);
        {
            const QSignalBlocker block(ScList);
            ScList->clear();
            ScList->addItem(QStringLiteral("Radio native"));
            ScList->setCurrentIndex(0);
        }
        B.MixerDevice = 0;
        B.RecChannel = 0;
        B.MixerGroup = 0;
        B.MixerLines.clear();
        followDevice();
    } else {
        // The window's [Native Mixer] and recording line, as they are now.
        const int device = B.MixerDevice;
        const int recChannel = B.RecChannel;
        const int group = B.MixerGroup;
        const QString lines = B.MixerLines;
        storedDevice_ = device;
        storedGroup_ = group;
        storedLines_ = lines;

        // The stored device is the working device from the start, so the
        // lists, the masks and every model's entry are that device's.
        openDevice(B.MixerDevice);
        fillScList();
        SelectVolumeLine();
        RebuildMixerLists();
        {
            const QSignalBlocker block(Mixers);
            Mixers->clear();
            // Listing stops at the first empty product name, so each Mixers index equals its
            // device number.
            for (int n = 0; AudioMixer && n < AudioMixer->deviceCount(); ++n) {
                const QString name = AudioMixer->productName(n);
                if (name.isEmpty())
                    break;
                Mixers->addItem(name);
            }
        }
        B.MixerDevice = device;
        B.RecChannel = recChannel;
        B.MixerGroup = group;
        B.MixerLines = lines;
        // The first openDevice ran while Mixers was still empty, so its selection there was -1.
        // Opening again selects the restored device, and SetMixerOptions then applies the stored
        // group and mask.
        openDevice(B.MixerDevice);
        SetMixerOptions(B.MixerDevice, B.MixerGroup, B.MixerLines);
        gMixer->setEnabled(true);
        showMixerProgram();
    }

    // The recording format, with or without a sound card.
    if (gbRecorder) {
        // The page keeps the size limit in 32 bits, as the window hands
        // it over: its low 32 bits.
        B.MaxSizeRecording = int32_t(uint32_t(uint64_t(B.MaxSizeRecording)));
        // Cleared first, so a stored value other than 8/16 or 1/2 leaves both buttons empty.
        // setChecked from code emits no clicked, so B is not rewritten.
        uncheck(Rec08, Rec16);
        if (B.RecResolution == 8 || B.RecResolution == 16)
            (B.RecResolution == 8 ? Rec08 : Rec16)->setChecked(true);
        uncheck(RecMono, RecStereo);
        if (B.RecChannels == 1 || B.RecChannels == 2)
            (B.RecChannels == 1 ? RecMono : RecStereo)->setChecked(true);
        {
            const QSignalBlocker block(RecSampleRate);
            // Blocked so that loading neither beeps nor stores the text back into B.
            RecSampleRate->setEditText(QString::number(B.RecSampleRate));
        }
        UpdateRecordingEstimates();
    }
}

// Copies the given model's device and volume line into B and rebuilds ScList for that device.
// Without a wave device the line becomes -1, which is the "Radio native" item.
void tSetupSound::FillVolumeLineList(tModel Model)
{
    const tCardSetting &entry = B.CardSettings[size_t(Model)];
    B.MixerDevice = entry.MixerDevice;
    B.VolumeLine = entry.VolumeLine;
    {
        const QSignalBlocker block(ScList);
        ScList->clear();
        ScList->addItem(QStringLiteral("Radio native"));
    }
    if (!Env.HasWaveDevice) {
        B.VolumeLine = -1;
        SelectVolumeLine();
        return;
    }
    // The device is reopened only when it differs from the open one. The mixer lists are rebuilt
    // only when masks exist and belong to another device.
    if (openID() != B.MixerDevice) {
        openDevice(B.MixerDevice);
        // The lists always show the working device's lines.
        if (masksExist_ && listsDevice_ != openID())
            RebuildMixerLists();
    }
    fillScList();
    // A line the list does not hold: the card's own. (-2, none, stays; a
    // value below it from a damaged settings file is no line either.)
    if (B.VolumeLine < -2 || B.VolumeLine + 1 >= ScList->count())
        B.VolumeLine = -1;
    SelectVolumeLine();
}

bool tSetupSound::NativeChecked() const { return mNative->isChecked(); }

// Item 0 is "Radio native", so the item is the line plus one. Line -1 selects item 0, and line -2
// gives index -1, which selects nothing.
void tSetupSound::SelectVolumeLine()
{
    const QSignalBlocker block(ScList);
    const int item = B.VolumeLine + 1;
    ScList->setCurrentIndex(item >= 0 && item < ScList->count() ? item : -1);
}

// ---- The working device ----

void tSetupSound::openDevice(int Device)
{
    // A negative ID after opening falls back to device 0. B.MixerDevice is then at least 0, every
    // card entry takes it, and Mixers shows it without running MixersChange.
    if (!AudioMixer)
        return;
    AudioMixer->setMixerID(Device);
    if (AudioMixer->mixerID() < 0)
        AudioMixer->setMixerID(0);
    B.MixerDevice = std::max(0, AudioMixer->mixerID());
    followDevice();
    const QSignalBlocker block(Mixers);
    // -1 when Mixers does not yet hold that many devices.
    Mixers->setCurrentIndex(B.MixerDevice < Mixers->count() ? B.MixerDevice : -1);
}

// One sound card serves every card model: each entry's device is the
// working device.
void tSetupSound::followDevice()
{
    for (tCardSetting &entry : B.CardSettings)
        entry.MixerDevice = B.MixerDevice;
}

// -1 without a mixer, which never matches a stored device of 0 or more.
int tSetupSound::openID() const { return AudioMixer ? AudioMixer->mixerID() : -1; }

int tSetupSound::destinationCount() const { return AudioMixer ? AudioMixer->destinationCount() : 0; }

QStringList tSetupSound::destinationLines(int Dest) const
{
    // Out-of-range destinations give an empty list, so callers may pass any group.
    if (!AudioMixer || Dest < 0 || Dest >= destinationCount())
        return {};
    return AudioMixer->lineNames(Dest);
}

// ScList item 0 is the native line, and item i is line i-1 of destination 0.
void tSetupSound::fillScList()
{
    const QSignalBlocker block(ScList);
    ScList->clear();
    ScList->addItem(QStringLiteral("Radio native"));
    ScList->addItems(destinationLines(0));
}

// Lists the current group's lines, all unticked. tickFromMask applies the mask afterwards.
void tSetupSound::fillSourceSel()
{
    const QSignalBlocker block(SourceSel);
    SourceSel->clear();
    for (const QString &name : destinationLines(B.MixerGroup)) {
        auto *item = new QListWidgetItem(name, SourceSel);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    if (SourceSel->count() > 0)
        SourceSel->setCurrentRow(0);
}

// The recording lines are those of destination 1. The stored channel is selected only when it is
// in range.
void tSetupSound::fillChannel()
{
    if (!Channel)
        return;
    const QSignalBlocker block(Channel);
    Channel->clear();
    // A device without a recording side: the list stays empty and the
    // recording line keeps its value.
    Channel->addItems(destinationLines(1));
    Channel->setCurrentIndex(B.RecChannel >= 0 && B.RecChannel < Channel->count() ? B.RecChannel : -1);
}

// The current group's mask, or an empty string when the group has none.
QString tSetupSound::workingMask() const
{
    return B.MixerGroup >= 0 && B.MixerGroup < B.LineMasks.size() ? B.LineMasks[B.MixerGroup] : QString();
}

// Item i is ticked only when character i of the mask is 'Y'. Example: mask "NYN" with 4 items
// ticks only item 1, and items past the mask stay unticked.
void tSetupSound::tickFromMask()
{
    const QString mask = workingMask();
    bool any = false;
    {
        const QSignalBlocker block(SourceSel);
        for (int i = 0; i < SourceSel->count(); ++i) {
            const bool shown = i < mask.size() && mask[i] == QLatin1Char('Y');
            SourceSel->item(i)->setCheckState(shown ? Qt::Checked : Qt::Unchecked);
            any = any || shown;
        }
    }
    // A destination without lines offers nothing to tick and blocks nothing.
    B.AnyLineTicked = any || SourceSel->count() == 0;
}

// Without a device the lines are empty. With masks, the current group's mask is copied. Otherwise
// B.MixerLines is left unchanged.
void tSetupSound::takeWorkingMask()
{
    if (!Env.HasWaveDevice)
        B.MixerLines.clear();
    else if (masksExist_)
        B.MixerLines = workingMask();
}

// Puts the page's line choice into B. The stored_ values come from Fill.
void tSetupSound::TakeMixerLines()
{
    takeWorkingMask();
    if (Env.HasWaveDevice && !masksExist_) {
        // The page had no mixer lines to choose from: the stored choice is
        // kept whole rather than erased.
        B.MixerDevice = storedDevice_;
        B.MixerGroup = storedGroup_;
        B.MixerLines = storedLines_;
    }
}

// True when there is nothing to check or the mask is empty. Otherwise LineMask::AnyShown decides.
bool tSetupSound::MaskHasShownLine() const
{
    if (!masksExist_ || !Env.HasWaveDevice)
        return true;
    const QString mask = workingMask();
    return mask.isEmpty() || LineMask::AnyShown(mask);
}

bool tSetupSound::LineHasVolume(int Item)
{
    return AudioMixer && AudioMixer->lineHasVolume(B.MixerGroup, Item - 1);
}

// Rebuilds everything for the open device. Every destination gets an empty mask sized to its line
// count, group 0 is selected, and the destination lists, recording lines and volume lines are
// refilled.
void tSetupSound::RebuildMixerLists()
{
    // The switch to the player runs before the masks are cleared.
    if (!Player->isChecked()) {
        check(Player);
        PlayerClick();  // on the old masks
    }
    B.LineMasks.clear();
    B.MixerGroup = 0;
    const int destinations = destinationCount();
    QStringList names;
    for (int d = 0; d < destinations; ++d) {
        const QStringList lines = destinationLines(d);
        // Each destination is named after its first line, or an empty string when it has none.
        names << (lines.isEmpty() ? QString() : lines.first());
        B.LineMasks << LineMask::None(int(lines.size()));
    }
    masksExist_ = destinations > 0;
    listsDevice_ = openID();
    fillSourceSel();
    fillChannel();
    // Recorder needs destination 1, and Other needs at least destination 2.
    Recorder->setEnabled(destinations >= 2);
    Other->setEnabled(destinations >= 3);
    {
        const QSignalBlocker block(DestSel);
        DestSel->clear();
        // DestSel item i is group i + 2. With 4 destinations it holds 2 items, and item 0 is group
        // 2.
        DestSel->addItems(names.mid(2));
        DestSel->setCurrentIndex(DestSel->count() > 0 ? 0 : -1);
    }
    DestSel->setEnabled(false);
    fillScList();
    SelectVolumeLine();
    // The current card model's entry keeps the volume line just reselected.
    tCardSetting &entry = B.CardSettings[size_t(B.CardModel)];
    entry.VolumeLine = B.VolumeLine;
    followDevice();
    takeWorkingMask();
    // The OK rule is not evaluated again here.
}

// Shows the lines of B.MixerGroup and their ticks, copies that group's mask into B.MixerLines and
// re-evaluates OK.
void tSetupSound::ShowDestinationLines()
{
    DestSel->setEnabled(Other->isChecked() && DestSel->count() > 0);
    fillSourceSel();
    fillChannel();
    tickFromMask();
    takeWorkingMask();
    updateOk_();
}

// Upper-casing lets a stored 'y' count as shown. The stored mask is fitted to the group's line
// count, and lines without a volume control are dropped.
void tSetupSound::SetMixerOptions(int Device, int Group, const QString &Mask)
{
    const QString mask = Mask.toUpper();
    // The stored device, or device 0 when it cannot be opened; the lists
    // follow it.
    openDevice(Device);
    if (!masksExist_ || listsDevice_ != openID())
        RebuildMixerLists();
    // A destination the device does not have: the player's.
    if (Group < 0 || Group >= destinationCount())
        Group = 0;
    B.MixerGroup = Group;
    // Checking a button runs its click, as a click would.
    if (Group == 0) {
        if (!Player->isChecked()) {
            check(Player);
            PlayerClick();
        }
    } else if (Group == 1) {
        if (!Recorder->isChecked()) {
            check(Recorder);
            RecorderClick();
        }
    } else {
        if (!Other->isChecked()) {
            check(Other);
            OtherClick();
        }
        {
            const QSignalBlocker block(DestSel);
            // Example: group 3 selects DestSel item 1, and DestSelChange(1) sets group 3 again.
            DestSel->setCurrentIndex(Group - 2);
        }
        DestSelChange(Group - 2);
    }
    fillSourceSel();
    fillChannel();
    if (B.MixerGroup < B.LineMasks.size())
        B.LineMasks[B.MixerGroup] = LineMask::DropSilent(LineMask::Fit(mask, B.LineMasks[B.MixerGroup]),
                                                         [this](int i) { return LineHasVolume(i); });
    // Reset so that tickFromMask alone decides it from the new mask.
    B.AnyLineTicked = false;
    tickFromMask();
    takeWorkingMask();
    updateOk_();
}

// ---- Handlers ----

void tSetupSound::MixersChange(int Index)
{
    // A negative index or the current device changes nothing.
    if (Index < 0 || Index == B.MixerDevice)
        return;
    B.MixerDevice = Index;
    // The device is switched directly here, without openDevice's fall-back to 0.
    if (AudioMixer)
        AudioMixer->setMixerID(Index);
    followDevice();
    RebuildMixerLists();
    // The new device starts with no line shown: OK waits for a tick.
    tickFromMask();
    updateOk_();
}

void tSetupSound::ScListChange(int Index)
{
    if (Index < 0)
        return;
    B.VolumeLine = Index - 1;
    B.CardSettings[size_t(B.CardModel)].VolumeLine = B.VolumeLine;
}

void tSetupSound::PlayerClick()
{
    B.MixerGroup = 0;
    ShowDestinationLines();
}

void tSetupSound::RecorderClick()
{
    B.MixerGroup = 1;
    ShowDestinationLines();
}

void tSetupSound::OtherClick()
{
    // With no DestSel item (-1) this is group 2.
    B.MixerGroup = std::max(0, DestSel->currentIndex()) + 2;
    ShowDestinationLines();
}

void tSetupSound::DestSelChange(int Index)
{
    B.MixerGroup = std::max(0, Index) + 2;
    ShowDestinationLines();
}

void tSetupSound::SourceSelClickCheck(QListWidgetItem *)
{
    // AnyLineTicked reflects the user's ticks before lines without volume are unticked below.
    std::vector<bool> ticked;
    for (int i = 0; i < SourceSel->count(); ++i)
        ticked.push_back(SourceSel->item(i)->checkState() == Qt::Checked);
    B.AnyLineTicked = std::find(ticked.begin(), ticked.end(), true) != ticked.end();
    const QString mask = LineMask::FromTicks(ticked, [this](int i) { return LineHasVolume(i); });
    {
        // A line without a volume control cannot be shown: its tick goes.
        const QSignalBlocker block(SourceSel);
        for (int i = 0; i < mask.size(); ++i)
            if (mask[i] != QLatin1Char('Y'))
                SourceSel->item(i)->setCheckState(Qt::Unchecked);
    }
    // The mask is stored only for a group that has one.
    if (B.MixerGroup >= 0 && B.MixerGroup < B.LineMasks.size())
        B.LineMasks[B.MixerGroup] = mask;
    takeWorkingMask();
    updateOk_();
}

void tSetupSound::ChannelChange(int Index)
{
    // -1 (an empty list) keeps the stored recording line.
    if (Index >= 0)
        B.RecChannel = Index;
}

// A format button: its value when it is checked, and the new estimates.
void tSetupSound::takeFormat(const QRadioButton *Button, int &Field, int Value)
{
    // Called on clicked, so the value is taken only when the button ends up checked; the estimates
    // are refreshed either way.
    if (Button->isChecked())
        Field = Value;
    UpdateRecordingEstimates();
}

void tSetupSound::Rec08Click() { takeFormat(Rec08, B.RecResolution, 8); }
void tSetupSound::Rec16Click() { takeFormat(Rec16, B.RecResolution, 16); }
void tSetupSound::RecMonoClick() { takeFormat(RecMono, B.RecChannels, 1); }
void tSetupSound::RecStereoClick() { takeFormat(RecStereo, B.RecChannels, 2); }

void tSetupSound::RecSampleRateChange()
{
    bool ok = false;
    const int rate = RecSampleRate->currentText().toInt(&ok);
    // Not a whole number, or one the 16-bit rate cannot hold: refused.
    if (!ok || rate < 1 || rate > 65535) {
        systemBeep();
        return;
    }
    B.RecSampleRate = rate;
    UpdateRecordingEstimates();
}

void tSetupSound::mNativeClick()
{
    B.Mixer = kNative;
    enableMixerPath(false);
}

void tSetupSound::mWin95NTClick()
{
    B.Mixer = kWin95NT;
    enableMixerPath(false);
}

void tSetupSound::mCustomClick()
{
    // The current path follows the prefix. Later edits reach B.Mixer through mPathChange.
    B.Mixer = kCustom + mPath->text();
    enableMixerPath(true);
}

// Every text change rewrites B.Mixer. The field can be edited only while Custom is chosen.
void tSetupSound::mPathChange(const QString &Text) { B.Mixer = kCustom + Text; }

void tSetupSound::mBrowseClick()
{
    // Programs here have no ".exe": every file is offered.
    QString file;
    // Env.GetExe, when set, replaces the file dialog. An empty result means nothing was chosen.
    if (Env.GetExe) {
        file = Env.GetExe(Page);
    } else {
        QFileDialog dialog(Page, QStringLiteral("Find your custom mixer"), mPath->text(),
                           QStringLiteral("Executables (*);;All files (*)"));
        dialog.setFileMode(QFileDialog::ExistingFile);
        FitFileDialogColumns(dialog);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            file = dialog.selectedFiles().constFirst();
    }
    if (!file.isEmpty())
        mPath->setText(file);  // its change handler stores it
}

void tSetupSound::enableMixerPath(bool On)
{
    mPath->setEnabled(On);
    mBrowse->setEnabled(On);
}

// Shows B.Mixer on the three buttons. setChecked emits no clicked, and mPath is blocked, so
// B.Mixer changes only in the fall-back below.
void tSetupSound::showMixerProgram()
{
    const QString mixer = B.Mixer;
    const QSignalBlocker block(mPath);
    if (mixer.compare(kNative, Qt::CaseInsensitive) == 0) {
        mNative->setChecked(true);
        enableMixerPath(false);
    } else if (mixer.compare(kWin95NT, Qt::CaseInsensitive) == 0) {
        // The desktop's mixer program must be there.
        if ((Env.SystemMixer ? Env.SystemMixer() : SystemMixerProgram()).isEmpty()) {
            B.Mixer = kNative;
            mWin95NT->setEnabled(false);
            mNative->setChecked(true);
        } else {
            mWin95NT->setChecked(true);
        }
        enableMixerPath(false);
    } else if (mixer.left(kCustom.size()).compare(kCustom, Qt::CaseInsensitive) == 0) {
        mCustom->setChecked(true);
        enableMixerPath(true);
        mPath->setText(mixer.mid(kCustom.size()));
    } else {
        // Exclusivity is dropped for all three first, so unchecking one cannot be undone by
        // another. An unknown value leaves all three unchecked.
        for (QRadioButton *b : {mNative, mWin95NT, mCustom})
            b->setAutoExclusive(false);
        for (QRadioButton *b : {mNative, mWin95NT, mCustom}) {
            b->setChecked(false);
            b->setAutoExclusive(true);
        }
    }
}

// ---- Estimates ----

int tSetupSound::RecordingByteRate(int Resolution, int Channels, int SampleRate)
{
    // Resolution / 8 uses integer division, so 8 bits is 1 byte and 16 bits is 2. Example: 16-bit
    // stereo at 44100 gives 2 * 2 * 44100 = 176400. The 64-bit product is clamped into int.
    const int64_t rate = int64_t(Resolution / 8) * Channels * SampleRate;
    return int(std::clamp<int64_t>(rate, INT32_MIN, INT32_MAX));
}

QString tSetupSound::RecRateText(int ByteRate)
{
    QLocale locale = QLocale::system();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // Kilobytes with one decimal in the system's decimal sign and no grouping. Example: 176400 /
    // 1024 = 172.27, shown as "172.3".
    return locale.toString(ByteRate / 1024.0, 'f', 1);
}

QString tSetupSound::RecTimeText(int64_t MaxSizeMB, int ByteRate)
{
    // "?" when either value is 0, which also avoids dividing by zero.
    if (ByteRate == 0 || MaxSizeMB == 0)
        return QStringLiteral("?");
    // The size in bytes divided by the byte rate, rounded. Example: 100 MB at 176400 gives
    // 104857600 / 176400 = 594.4, shown as "594".
    return QString::number(int64_t(std::nearbyint(double(MaxSizeMB) * 1048576.0 / ByteRate)));
}

QString tSetupSound::RecTime() const
{
    return RecTimeText(B.MaxSizeRecording, RecordingByteRate(B.RecResolution, B.RecChannels, B.RecSampleRate));
}

void tSetupSound::UpdateRecordingEstimates()
{
    if (!gbRecorder)
        return;  // no recording, no estimates
    RecRate->setText(RecRateText(RecordingByteRate(B.RecResolution, B.RecChannels, B.RecSampleRate)));
    const QString time = RecTime();
    // A widget named "RecTime" anywhere in the dialog gets the text, and the signal carries the
    // same text to any listener.
    if (QWidget *shown = dialog_ ? dialog_->findChild<QWidget *>(QStringLiteral("RecTime")) : nullptr)
        shown->setProperty("text", time);
    emit RecTimeChanged(time);
}
