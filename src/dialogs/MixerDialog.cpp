/*
 * Shows the mixer window: one tdLine strip per line chosen in a mask, side by side in a
 * horizontally scrolling area, next to a panel with bass, treble, Options and Done. Each strip and
 * the window keep their own mixer object from MakeFormMixer. A strip reads its line's levels on
 * every control-change callback and writes them back when the user moves a control.
 * BuildMixerLines tears down and rebuilds the strips, the window size and the caption for a
 * device, a destination and a mask. It is called at construction and again after an accepted
 * Options dialog.
 */
#include "dialogs/MixerDialog.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "dialogs/MixerOptions.h"

namespace {

constexpr int kLevelMax = 65535;
// 6554 is one tenth of 65535, rounded up, so ten steps cover the slider.
constexpr int kLevelIncrement = 6554;
// This matches the Balance slider range of -100 to 100 set in tdLine.
constexpr int kBalanceHalf = 100;  // (maximum - minimum of the balance) div 2
constexpr int kStripHeight = 139;  // a line strip's height

// Percent of a 0..65535 level, as the hints show it.
QString levelPercent(int Value)
{
    // For example, 32768 gives 50%.
    return QString::number(std::lround(double(Value) * 100.0 / kLevelMax)) + QStringLiteral("%");
}

// A mask fitted to Count lines: cut when longer, padded with "N".
QString fittedMask(const QString &Mask, int Count)
{
    // For example, "YY" fitted to four lines gives "YYNN", and "YYNNY" fitted to three gives
    // "YYN".
    QString m = Mask.left(Count);
    while (m.size() < Count)
        m += QLatin1Char('N');
    return m;
}

}  // namespace

// ---- tdLine ----

tdLine::tdLine(QWidget *Parent) : QWidget(Parent, Qt::FramelessWindowHint), audioMixer_(MakeFormMixer())
{
    setObjectName(QStringLiteral("dLine"));
    PLine = new QFrame(this);
    PLine->setObjectName(QStringLiteral("PLine"));
    PLine->setFrameStyle(QFrame::Panel | QFrame::Raised);

    LineName = new QLabel(PLine);
    LineName->setObjectName(QStringLiteral("LineName"));
    LineName->setAlignment(Qt::AlignCenter);
    LineName->setWordWrap(true);
    LineName->setAutoFillBackground(true);
    LineName->setMargin(1);
    SetRadioLine(false);

    Balance = new QSlider(Qt::Horizontal, PLine);
    Balance->setObjectName(QStringLiteral("Balance"));
    Balance->setRange(-100, 100);
    Balance->setToolTip(QStringLiteral("0%"));
    LCh = new QLabel(QStringLiteral("L"), PLine);
    LCh->setObjectName(QStringLiteral("LCh"));
    RCh = new QLabel(QStringLiteral("R"), PLine);
    RCh->setObjectName(QStringLiteral("RCh"));

    Volume = new QSlider(Qt::Vertical, PLine);
    Volume->setObjectName(QStringLiteral("Volume"));
    Volume->setRange(0, kLevelMax);
    Volume->setSingleStep(kLevelIncrement);
    Volume->setPageStep(kLevelIncrement);
    Volume->setToolTip(QStringLiteral("0%"));

    Mute = new QCheckBox(QStringLiteral("Mute/Sel"), PLine);
    Mute->setObjectName(QStringLiteral("Mute"));

    auto *balance = new QHBoxLayout;
    balance->setSpacing(1);
    balance->addWidget(LCh);
    balance->addWidget(Balance, 1);
    balance->addWidget(RCh);
    auto *column = new QVBoxLayout(PLine);
    column->setContentsMargins(3, 3, 3, 3);
    column->setSpacing(2);
    column->addWidget(LineName);
    column->addLayout(balance);
    column->addWidget(Volume, 1, Qt::AlignHCenter);
    column->addWidget(Mute, 0, Qt::AlignHCenter);

    // The strip is at least 73 pixels wide and then fixed in size, because tdMixer places strips
    // at multiples of StripWidth() and sizes the window from it.
    const int width = std::max(73, PLine->sizeHint().width());
    PLine->setGeometry(0, 0, width, kStripHeight);
    resize(width, kStripHeight);
    setFixedSize(width, kStripHeight);

    connect(Volume, &QSlider::valueChanged, this, &tdLine::DoVolume);
    connect(Balance, &QSlider::valueChanged, this, &tdLine::DoBalance);
    connect(Mute, &QCheckBox::clicked, this, &tdLine::DoMute);
    // Any control change reported by the mixer re-reads this strip's line, so the controls follow
    // changes made elsewhere.
    if (audioMixer_)
        audioMixer_->setOnControlChange([this](int, int) { AudioMixerControlChange(); });
}

tdLine::~tdLine()
{
    // The callback captures this, so it is removed before the strip goes away.
    if (audioMixer_)
        audioMixer_->setOnControlChange(nullptr);
}

int tdLine::StripWidth() const { return PLine->width(); }

void tdLine::SetRadioLine(bool On)
{
    QPalette p = LineName->palette();
    p.setColor(QPalette::Window, On ? Qt::black : Qt::gray);
    p.setColor(QPalette::WindowText, Qt::white);
    LineName->setPalette(p);
}

// The louder channel gets the full volume and the other is scaled by the balance. For example,
// volume 60000 with balance -50 gives Left 60000 and Right 30000; with balance +25 it gives Right
// 60000 and Left 45000.
void tdLine::ChannelLevels(int Volume, int Balance, int &Left, int &Right)
{
    if (Balance < 0) {
        Left = Volume;
        Right = Volume * (kBalanceHalf + Balance) / kBalanceHalf;
    } else {
        Right = Volume;
        Left = Volume * (kBalanceHalf - Balance) / kBalanceHalf;
    }
}

// This is the inverse of ChannelLevels: Left 60000 and Right 30000 give volume 60000 and balance
// 100*(-30000)/60000 = -50. Silence gives balance 0 instead of a division by zero, and integer
// division truncates toward zero.
void tdLine::ReadBack(int Left, int Right, int &Volume, int &Balance)
{
    Volume = std::max(Left, Right);
    Balance = Volume == 0 ? 0 : kBalanceHalf * (Right - Left) / Volume;
}

void tdLine::SetMixerID(int Device)
{
    device_ = Device;
    if (audioMixer_)
        audioMixer_->setMixerID(Device);
    AudioMixerControlChange();
}

void tdLine::SetDestination(int Destination)
{
    destination_ = Destination;
    AudioMixerControlChange();
}

void tdLine::SetLine(int Line)
{
    line_ = Line;
    AudioMixerControlChange();
}

void tdLine::SetLineName(const QString &Name)
{
    name_ = Name;
    LineName->setText(Name);
    LineName->setToolTip(Name);
}

void tdLine::AudioMixerControlChange()
{
    int left = -1, right = -1, mute = -1;
    bool volumeDisabled = true, muteDisabled = true;
    if (audioMixer_)
        audioMixer_->getLineVolume(destination_, line_ - 1, left, right, mute, volumeDisabled, muteDisabled);
    // updating_ makes write() ignore anything these updates trigger, so reading the mixer never
    // writes back into it.
    updating_ = true;
    const QSignalBlocker blockVolume(Volume);
    const QSignalBlocker blockBalance(Balance);
    Volume->setEnabled(left != -1);
    Balance->setEnabled(left != -1 && right != -1);
    if (left != -1) {
        int volume, balance;
        // A mono line (no right level) reads its left level for both channels and keeps its
        // balance slider disabled.
        ReadBack(left, right == -1 ? left : right, volume, balance);
        Volume->setValue(std::min(volume, kLevelMax));
        Volume->setToolTip(levelPercent(Volume->value()));
        if (right != -1) {
            Balance->setValue(balance);
            Balance->setToolTip(QString::number(balance) + QStringLiteral("%"));
        }
    }
    Mute->setEnabled(mute != -1);
    if (mute != -1)
        Mute->setChecked(mute != 0);
    updating_ = false;
}

void tdLine::write(int MuteValue)
{
    if (updating_ || !audioMixer_)
        return;
    int left, right;
    // When balance is disabled, balance 0 is used so both channels get the full volume. A disabled
    // control then sends -1 so that nothing is written for it: both levels when there is no
    // volume, only the right one on a mono line.
    ChannelLevels(Volume->value(), Balance->isEnabled() ? Balance->value() : 0, left, right);
    if (!Volume->isEnabled())
        left = right = -1;
    else if (!Balance->isEnabled())
        right = -1;
    audioMixer_->setLineVolume(destination_, line_ - 1, left, right, MuteValue);
}

void tdLine::DoVolume()
{
    Volume->setToolTip(levelPercent(Volume->value()));
    // The level alone: writing the selection again would, on a recording
    // source list that takes one source only, deselect every other source.
    write(-1);
}

void tdLine::DoBalance()
{
    Balance->setToolTip(QString::number(Balance->value()) + QStringLiteral("%"));
    write(-1);
}

void tdLine::DoMute()
{
    Volume->setToolTip(levelPercent(Volume->value()));
    // Mute is written as 1 or 0 only when the line has a mute control; otherwise -1 leaves it
    // untouched.
    write(Mute->isEnabled() ? (Mute->isChecked() ? 1 : 0) : -1);
}

// ---- tdMixer ----

tdMixer::tdMixer(QWidget *Parent) : tToolDialog(Parent), audioMixer_(MakeFormMixer())
{
    setObjectName(QStringLiteral("dMixer"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Kelvano mixer"));

    DigitalLines = new QScrollArea(this);
    DigitalLines->setObjectName(QStringLiteral("DigitalLines"));
    DigitalLines->setFrameStyle(QFrame::NoFrame);
    DigitalLines->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    DigitalLines->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    DigitalLines->horizontalScrollBar()->setSingleStep(77);
    linesHost_ = new QWidget;
    linesHost_->setObjectName(QStringLiteral("DigitalLinesHost"));
    DigitalLines->setWidget(linesHost_);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto *bassLabel = new QLabel(QStringLiteral("Bass"), Panel1);
    bassLabel->setObjectName(QStringLiteral("lbBass"));
    auto *trebleLabel = new QLabel(QStringLiteral("Treble"), Panel1);
    trebleLabel->setObjectName(QStringLiteral("lbTreble"));
    Bass = new QSlider(Qt::Vertical, Panel1);
    Bass->setObjectName(QStringLiteral("Bass"));
    Treble = new QSlider(Qt::Vertical, Panel1);
    Treble->setObjectName(QStringLiteral("Treble"));
    for (QSlider *s : {Bass, Treble}) {
        s->setRange(0, kLevelMax);
        s->setSingleStep(kLevelIncrement);
        s->setPageStep(kLevelIncrement);
        s->setToolTip(QStringLiteral("0%"));
        s->setEnabled(false);
    }
    btOptions = new QPushButton(QStringLiteral("Options"), Panel1);
    btOptions->setObjectName(QStringLiteral("btOptions"));
    btOptions->setFlat(true);
    btOptions->setAutoDefault(false);
    btDone = new QPushButton(QStringLiteral("Done"), Panel1);
    btDone->setObjectName(QStringLiteral("btDone"));
    btDone->setFlat(true);
    btDone->setAutoDefault(false);

    auto *tones = new QGridLayout;
    tones->setSpacing(2);
    tones->addWidget(bassLabel, 0, 0, Qt::AlignHCenter);
    tones->addWidget(trebleLabel, 0, 1, Qt::AlignHCenter);
    tones->addWidget(Bass, 1, 0, Qt::AlignHCenter);
    tones->addWidget(Treble, 1, 1, Qt::AlignHCenter);
    auto *panel = new QVBoxLayout(Panel1);
    panel->setContentsMargins(3, 3, 3, 3);
    panel->setSpacing(2);
    panel->addLayout(tones, 1);
    panel->addWidget(btOptions);
    panel->addWidget(btDone);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(DigitalLines, 1);
    row->addWidget(Panel1);

    connect(Bass, &QSlider::valueChanged, this, &tdMixer::BassChange);
    connect(Treble, &QSlider::valueChanged, this, &tdMixer::TrebleChange);
    connect(btOptions, &QPushButton::clicked, this, &tdMixer::btOptionsClick);
    connect(btDone, &QPushButton::clicked, this, &tdMixer::btDoneClick);
    if (audioMixer_)
        audioMixer_->setOnControlChange([this](int, int) { BassTreble(); });

    // The window starts on device 0 and destination 0 with every line of the mask shown.
    BuildMixerLines(0, 0, QStringLiteral("YYYYYYYYY"));
}

tdMixer::~tdMixer()
{
    if (audioMixer_)
        audioMixer_->setOnControlChange(nullptr);
    clearStrips();
}

void tdMixer::SetRadioVolumeLine(int MixerDevice, int VolumeLine)
{
    radioDevice_ = MixerDevice;
    radioLine_ = VolumeLine;
}

void tdMixer::clearStrips()
{
    // The strips are children of linesHost_, which outlives each rebuild, so they are deleted here
    // explicitly.
    for (tdLine *s : strips_)
        delete s;
    strips_.clear();
}

void tdMixer::BuildMixerLines(int Device, int Destination, const QString &Mask)
{
    if (audioMixer_)
        audioMixer_->setMixerID(Device);
    // The device asked for stays the window's choice even when another one
    // had to be opened (a sound card unplugged) or none could be: the strips
    // and the caption show the opened device, while Device(), Group() and
    // Lines() keep describing the one asked for, so the caller's settings
    // are not lost.
    device_ = Device;
    const int opened = audioMixer_ ? audioMixer_->mixerID() : -1;
    // A destination the device does not have (a number from the settings
    // file) is taken as the playback destination.
    const int destinations = audioMixer_ ? audioMixer_->destinationCount() : 0;
    // For example, destination 5 on a device with two destinations shows destination 0.
    const int shownGroup = Destination >= 0 && Destination < destinations ? Destination : 0;

    clearStrips();
    lineNames_ = audioMixer_ ? audioMixer_->lineNames(shownGroup) : QStringList();
    destinationNames_.clear();
    for (int d = 0; d < destinations; ++d) {
        const QStringList names = audioMixer_->lineNames(d);
        // Each destination is named by the first entry of its line list, which is the destination
        // itself.
        destinationNames_ << (names.isEmpty() ? QString() : names.first());
    }

    const QString mask = fittedMask(Mask, int(lineNames_.size()));
    int width = 73;
    // Only lines marked 'Y' get a strip, up to kMaxStrips. Each strip is placed one strip width to
    // the right of the previous one.
    for (int i = 0; i < mask.size() && int(strips_.size()) < kMaxStrips; ++i) {
        if (mask[i] != QLatin1Char('Y'))
            continue;
        auto *strip = new tdLine(linesHost_);
        width = strip->StripWidth();
        strip->move(width * int(strips_.size()), 0);
        strip->SetMixerID(opened);
        strip->SetDestination(shownGroup);
        strip->SetLine(i);
        strip->SetLineName(lineNames_[i]);
        // Only the radio's volume line is drawn highlighted, and only when the opened device is
        // the radio device and destination 0 is shown.
        strip->SetRadioLine(opened == radioDevice_ && shownGroup == 0 && i == radioLine_);
        strip->show();
        strips_.push_back(strip);
    }
    const bool openedAsked = opened == Device;
    group_ = openedAsked ? shownGroup : Destination;
    // When the requested device was opened, the fitted mask and the fallback destination are
    // stored. Otherwise the caller's own values are kept unchanged.
    lines_ = openedAsked ? mask : Mask;
    // With no strips, the host is still one strip wide.
    linesHost_->resize(std::max<int>(1, int(strips_.size())) * width, kStripHeight);

    // The window is as wide as its strips, and no wider.
    const int panelWidth = Panel1->sizeHint().width();
    // For example, a strip width of 73 and a panel width of 68 give a minimum of 141. With three
    // strips the maximum is 2*73 + 141 = 287, the exact width of all the strips plus the panel.
    minWidth_ = std::max(141, width + panelWidth);
    const int maxWidth = strips_.empty() ? minWidth_ : int(strips_.size() - 1) * width + minWidth_;
    // As high as a strip and the scroll bar under the strips, no band more
    // (unless the tone panel needs more).
    const int height = std::max(kStripHeight + DigitalLines->horizontalScrollBar()->sizeHint().height(),
                                Panel1->minimumSizeHint().height());
    setMinimumSize(minWidth_, height);
    setMaximumSize(maxWidth, height);
    resize(maxWidth, height);

    QString product = audioMixer_ ? audioMixer_->productName(opened) : QString();
    setWindowTitle(QStringLiteral("Kelvano mixer - ") + product);
    // The tone controls are searched for again because the opened device may have changed.
    FindBassTreble();
}

void tdMixer::FindBassTreble()
{
    Bass->setEnabled(false);
    Treble->setEnabled(false);
    bassFound_ = trebleFound_ = false;
    // The sliders stay disabled when there is no device or none was opened.
    if (!audioMixer_ || audioMixer_->deviceCount() <= 0 || audioMixer_->mixerID() < 0)
        return;
    bassFound_ = audioMixer_->findTone(tFormMixer::Tone::Bass);
    trebleFound_ = audioMixer_->findTone(tFormMixer::Tone::Treble);
    Bass->setEnabled(bassFound_);
    Treble->setEnabled(trebleFound_);
    BassTreble();
}

void tdMixer::BassChange(int Value)
{
    // A tone is written only if the device has it. BassTreble sets the sliders with signals
    // blocked, so loading a value never writes it back.
    Bass->setToolTip(levelPercent(Value));
    if (bassFound_)
        audioMixer_->writeTone(tFormMixer::Tone::Bass, Value);
}

void tdMixer::TrebleChange(int Value)
{
    Treble->setToolTip(levelPercent(Value));
    if (trebleFound_)
        audioMixer_->writeTone(tFormMixer::Tone::Treble, Value);
}

void tdMixer::BassTreble()
{
    int v = 0;
    if (bassFound_ && audioMixer_->readTone(tFormMixer::Tone::Bass, v)) {
        const QSignalBlocker block(Bass);
        // Values read from the mixer are clamped to the slider range before being shown.
        Bass->setValue(std::clamp(v, 0, kLevelMax));
        Bass->setToolTip(levelPercent(Bass->value()));
    }
    if (trebleFound_ && audioMixer_->readTone(tFormMixer::Tone::Treble, v)) {
        const QSignalBlocker block(Treble);
        Treble->setValue(std::clamp(v, 0, kLevelMax));
        Treble->setToolTip(levelPercent(Treble->value()));
    }
}

void tdMixer::btOptionsClick()
{
    tdMixerOptions options(this);
    options.SetMixerOptions(device_, group_, lines_);
    // optionsRunner_, when set, runs the dialog in place of exec(); either way the result is read
    // from options.result().
    if (optionsRunner_)
        optionsRunner_(&options);
    else
        options.exec();
    // Strips are rebuilt only on acceptance, from the device, destination and mask the dialog
    // returns.
    if (options.result() == QDialog::Accepted)
        BuildMixerLines(options.Device(), options.Destination(), options.Lines());
}

// Done closes the window as accepted.
void tdMixer::btDoneClick() { accept(); }
