/*
 * Builds the small volume dialog over a radio card and, where the edition records, a form mixer.
 * The "P" slider sets the card's volume through sVolumeChange, which also emits playerChanged. The
 * "R" slider writes the recording line's level into the mixer. Mixer notifications come back
 * through AudioMixerControlChange, which rereads both levels and sets the sliders with their
 * signals blocked, so a reading is never written back. The mixer is only made when hasRecording()
 * is true, and the destructor detaches its callback.
 */
#include "dialogs/VolumeDialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "model/TuningText.h"
#include "platform/Edition.h"
#include "radiocards/RadioCard.h"

namespace {
// The recording level and the playback line are read as 0..65535 over 255.
constexpr int kLevelScale = 255;
// Mixer destination of the recording lines; destination 0 holds the card's volume line (see
// AudioMixerControlChange).
constexpr int kRecordDest = 1;

// The louder channel decides: Left 65535 and Right 30000 give 65535 / 255 = 257, which each caller
// clamps to its slider's maximum (256 for "R").
int levelOf(int Left, int Right) { return std::max(Left, Right) / kLevelScale; }
}  // namespace

tdVolume::tdVolume(TRadioCard &Card, int Start, const QString &StartHint, int RecChannel, int MixerDevice,
                   QWidget *Parent)
    : tToolDialog(Parent), card_(Card), recChannel_(RecChannel)
{
    setObjectName(QStringLiteral("dVolume"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Kelvano volume control"));
    // Decided once: the "R" row, the two-row span of the mixer button and the mixer all follow it.
    const bool recording = hasRecording();

    auto *group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("gpVolume"));
    auto *grid = new QGridLayout(group);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setVerticalSpacing(2);
    auto *p = new QLabel(QStringLiteral("P"), group);
    p->setObjectName(QStringLiteral("lbP"));
    sVolume = new QSlider(Qt::Horizontal, group);
    sVolume->setObjectName(QStringLiteral("sVolume"));
    // A negative VolumeMax gives the range 0..0, and a step below 1 becomes 1, so the slider
    // always has a step it can move by.
    sVolume->setRange(0, std::max(0, Card.VolumeMax()));
    sVolume->setSingleStep(std::max(1, Card.VolumeStep()));
    sVolume->setPageStep(std::max(1, Card.VolumeStep()));
    // Set before the signals are connected below, so the start value neither calls ChangeVolume
    // nor emits playerChanged.
    sVolume->setValue(Start);
    sVolume->setToolTip(StartHint);
    grid->addWidget(p, 0, 0);
    grid->addWidget(sVolume, 0, 1);
    if (recording) {
        auto *r = new QLabel(QStringLiteral("R"), group);
        r->setObjectName(QStringLiteral("lbR"));
        rVolume = new QSlider(Qt::Horizontal, group);
        rVolume->setObjectName(QStringLiteral("rVolume"));
        // Readings are clamped to 256, and rVolumeChange writes Value * 255, so 256 writes 65280.
        rVolume->setRange(0, 256);
        grid->addWidget(r, 1, 0);
        grid->addWidget(rVolume, 1, 1);
    }
    btMixer = new QToolButton(group);
    btMixer->setObjectName(QStringLiteral("btMixer"));
    btMixer->setText(QStringLiteral("M"));
    btMixer->setToolTip(QStringLiteral("Goto sound card mixer"));
    btMixer->setAutoRaise(true);
    // Spans both rows when the "R" row exists, otherwise only the "P" row.
    grid->addWidget(btMixer, 0, 2, recording ? 2 : 1, 1, Qt::AlignVCenter);
    grid->setColumnMinimumWidth(1, 110);

    btDone = new QPushButton(QStringLiteral("Done"), this);
    btDone->setObjectName(QStringLiteral("btDone"));
    btDone->setDefault(true);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 4);
    row->addWidget(group, 1);
    row->addWidget(btDone, 0, Qt::AlignBottom);
    resize(std::max(209, sizeHint().width()), std::max(41, sizeHint().height()));

    connect(sVolume, &QSlider::valueChanged, this, &tdVolume::sVolumeChange);
    if (rVolume)
        connect(rVolume, &QSlider::valueChanged, this, &tdVolume::rVolumeChange);
    connect(btMixer, &QToolButton::clicked, this, &tdVolume::btMixerClick);
    connect(btDone, &QPushButton::clicked, this, &QDialog::accept);

    if (recording) {
        // MakeFormMixer may return none; the "R" slider is still shown, but rVolumeChange then
        // writes nothing.
        audioMixer_ = MakeFormMixer();
        if (audioMixer_) {
            audioMixer_->setMixerID(MixerDevice);
            audioMixer_->setOnControlChange([this](int, int) { AudioMixerControlChange(); });
            // The recording level shows from the start, not only after the
            // first change of the device; the card's volume is the main
            // window's.
            showRecorderLevel();
        }
    }
}

tdVolume::~tdVolume()
{
    // Cleared in the body, before audioMixer_ and the child sliders are destroyed, so a late
    // notification cannot reach AudioMixerControlChange during teardown.
    if (audioMixer_)
        audioMixer_->setOnControlChange(nullptr);
}

int tdVolume::playerValue() const { return sVolume->value(); }

void tdVolume::sVolumeChange(int Value)
{
    card_.ChangeVolume(Value);
    // The hint becomes a percentage of VolumeMax and replaces the start hint given to the
    // constructor.
    sVolume->setToolTip(SliderPercentText(Value, card_.VolumeMax()) + QStringLiteral("%"));
    emit playerChanged(Value);
}

void tdVolume::rVolumeChange(int Value)
{
    // recChannel_ -1 (no recording line) or an index past the recording destination's lines leaves
    // the mixer untouched.
    if (!audioMixer_ || recChannel_ < 0 || recChannel_ >= audioMixer_->lineNames(kRecordDest).size())
        return;
    const int level = Value * kLevelScale;
    // RecChannel 0 is the destination itself, so index -1, and source n is index n - 1. Both
    // channels get the same level: Value 128 writes 32640.
    audioMixer_->setLineVolume(kRecordDest, recChannel_ - 1, level, level, 1);
}

void tdVolume::btMixerClick() { emit mixerRequested(); }

void tdVolume::showRecorderLevel()
{
    int left, right, mute;
    bool volumeDisabled, muteDisabled;
    // Reads only when the mixer, the "R" slider and an in-range recChannel_ are all there; a
    // failed read leaves the slider as it was.
    if (audioMixer_ && rVolume && recChannel_ >= 0 && recChannel_ < audioMixer_->lineNames(kRecordDest).size() &&
        audioMixer_->getLineVolume(kRecordDest, recChannel_ - 1, left, right, mute, volumeDisabled,
                                   muteDisabled)) {
        // A left reading of -1 shows as 0; otherwise the louder channel is scaled and clamped to
        // the slider.
        const int v = left == -1 ? 0 : std::clamp(levelOf(left, right), 0, rVolume->maximum());
        // Without the blocker, setting the value would call rVolumeChange and write the reading
        // back into the mixer.
        const QSignalBlocker block(rVolume);
        rVolume->setValue(v);
        rVolume->setToolTip(QStringLiteral("Recorder ") + SliderPercentText(v, rVolume->maximum()) +
                            QStringLiteral("%"));
    }
}

void tdVolume::AudioMixerControlChange()
{
    if (!audioMixer_)
        return;
    // The recording level is refreshed on every notification, whichever line changed.
    showRecorderLevel();
    int left, right, mute;
    bool volumeDisabled, muteDisabled;
    const int line = card_.VolumeLine();
    // The card's volume line sits on destination 0, indexed as line - 1. A -1 left reading is
    // skipped here, so the "P" slider keeps its value instead of dropping to 0.
    if (line >= 0 && line < audioMixer_->lineNames(0).size() &&
        audioMixer_->getLineVolume(0, line - 1, left, right, mute, volumeDisabled, muteDisabled) && left != -1) {
        // 65535 over 255 is one above the card's scale.
        const int v = std::clamp(levelOf(left, right), 0, sVolume->maximum());
        // Blocked so the reading is not sent back to the card through sVolumeChange, nor emitted
        // as playerChanged.
        const QSignalBlocker block(sVolume);
        sVolume->setValue(v);
        sVolume->setToolTip(QStringLiteral("Player ") + SliderPercentText(v, sVolume->maximum()) +
                            QStringLiteral("%"));
    }
}
