/*
 * Builds the dialog from its own mixer: a device list, a choice of destination (0 as Player, 1 as
 * Recorder, 2 and later through DestSel) and a tickable list of the shown destination's lines.
 * masks_ holds one Y/N mask for each destination of the current device. fillDestinations rebuilds
 * all of them whenever the device changes, and showDestination refills the list from the mask of
 * the destination on screen. Ticks go back into that mask through SourceSelClickCheck, and OK
 * copies it into lines_. SetMixerOptions is called from outside, before the dialog is shown, to
 * load a stored choice.
 */
#include "dialogs/MixerOptions.h"

#include "dialogs/LineMask.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

tdMixerOptions::tdMixerOptions(QWidget *Parent) : tToolDialog(Parent), audioMixer_(MakeFormMixer())
{
    setObjectName(QStringLiteral("dMixerOptions"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Kelvano mixer options"));

    Mixers = new QComboBox(this);
    Mixers->setObjectName(QStringLiteral("Mixers"));

    auto *group = new QGroupBox(QStringLiteral("Set the volume of"), this);
    group->setObjectName(QStringLiteral("gpSetVolume"));
    Player = new QRadioButton(QStringLiteral("Player (you should use this)"), group);
    Player->setObjectName(QStringLiteral("Player"));
    Recorder = new QRadioButton(QStringLiteral("Recorder"), group);
    Recorder->setObjectName(QStringLiteral("Recorder"));
    Other = new QRadioButton(QStringLiteral("Other"), group);
    Other->setObjectName(QStringLiteral("Other"));
    DestSel = new QComboBox(group);
    DestSel->setObjectName(QStringLiteral("DestSel"));
    DestSel->setEnabled(false);
    auto *other = new QHBoxLayout;
    other->addWidget(Other);
    other->addWidget(DestSel, 1);
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(Player);
    groupLayout->addWidget(Recorder);
    groupLayout->addLayout(other);

    auto *panel = new QGroupBox(QStringLiteral("Show the following volume controls"), this);
    panel->setObjectName(QStringLiteral("pnSources"));
    SourceSel = new QListWidget(panel);
    SourceSel->setObjectName(QStringLiteral("SourceSel"));
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->addWidget(SourceSel);

    btOk = new QPushButton(QStringLiteral("OK"), this);
    btOk->setObjectName(QStringLiteral("btOk"));
    btOk->setDefault(true);
    btOk->setEnabled(false);
    btCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    btCancel->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btOk);
    buttons->addWidget(btCancel);

    auto *column = new QVBoxLayout(this);
    column->addWidget(Mixers);
    column->addWidget(group);
    column->addWidget(panel, 1);
    column->addLayout(buttons);
    // The window is at least 292 x 285, and larger if the layout asks for more.
    resize(std::max(292, sizeHint().width()), std::max(285, sizeHint().height()));

    connect(Player, &QRadioButton::clicked, this, &tdMixerOptions::PlayerClick);
    connect(Recorder, &QRadioButton::clicked, this, &tdMixerOptions::RecorderClick);
    connect(Other, &QRadioButton::clicked, this, &tdMixerOptions::OtherClick);
    // activated is emitted only for a user's choice, not for setCurrentIndex, so the index changes
    // made in code here never reach these handlers.
    connect(DestSel, &QComboBox::activated, this, &tdMixerOptions::DestSelChange);
    connect(SourceSel, &QListWidget::itemChanged, this, &tdMixerOptions::SourceSelClickCheck);
    connect(Mixers, &QComboBox::activated, this, &tdMixerOptions::MixersChange);
    connect(btOk, &QPushButton::clicked, this, &tdMixerOptions::btOkClick);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);

    // The devices by their product names, up to the first without one.
    if (audioMixer_) {
        for (int n = 0; n < audioMixer_->deviceCount(); ++n) {
            const QString name = audioMixer_->productName(n);
            if (name.isEmpty())
                break;
            Mixers->addItem(name);
        }
        // The mixer starts on device 0, in step with device_ and with the first entry of the list.
        audioMixer_->setMixerID(0);
    }
    device_ = 0;
    // With no device listed the list shows no choice. Without a mixer, fillDestinations finds no
    // destinations and leaves masks_ empty.
    Mixers->setCurrentIndex(Mixers->count() > 0 ? 0 : -1);
    fillDestinations();
}

tdMixerOptions::~tdMixerOptions() = default;

// Resets to the playback destination and gives each destination a fresh mask from LineMask::None,
// sized to its line count. A destination's first line name is its name in DestSel.
void tdMixerOptions::fillDestinations()
{
    Player->setChecked(true);
    destination_ = 0;
    const int destinations = audioMixer_ ? audioMixer_->destinationCount() : 0;
    masks_.assign(destinations, QString());
    QStringList destinationNames;
    for (int d = 0; d < destinations; ++d) {
        const QStringList names = audioMixer_->lineNames(d);
        masks_[d] = LineMask::None(int(names.size()));
        destinationNames << (names.isEmpty() ? QString() : names.first());
    }
    {
        const QSignalBlocker block(DestSel);
        DestSel->clear();
        // DestSel lists only destinations 2 and later, so entry i is destination i + 2. With 4
        // destinations it holds two entries, for 2 and 3.
        for (int d = 2; d < destinations; ++d)
            DestSel->addItem(destinationNames[d]);
        DestSel->setCurrentIndex(DestSel->count() > 0 ? 0 : -1);
    }
    // Recorder needs a destination 1, and Other needs a destination 2.
    Recorder->setEnabled(destinations >= 2);
    Other->setEnabled(destinations >= 3);
    DestSel->setEnabled(false);
    showDestination(0);
}

// Each line is ticked where the mask has 'Y' at its index; a mask shorter than the list leaves the
// remaining lines unticked. filling_ is set because itemChanged fires for every setCheckState
// here, and SourceSelClickCheck must not read these as user ticks.
void tdMixerOptions::showDestination(int d)
{
    destination_ = d;
    filling_ = true;
    SourceSel->clear();
    // An index beyond masks_, or no mixer, gives an empty list.
    const QStringList names = audioMixer_ && d < int(masks_.size()) ? audioMixer_->lineNames(d) : QStringList();
    const QString mask = Mask(d);
    for (int i = 0; i < names.size(); ++i) {
        auto *item = new QListWidgetItem(names[i], SourceSel);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(i < mask.size() && mask[i] == QLatin1Char('Y') ? Qt::Checked : Qt::Unchecked);
    }
    filling_ = false;
    enableOk();
}

void tdMixerOptions::enableOk()
{
    // OK is enabled only while the shown destination's mask has a line that LineMask::AnyShown
    // accepts.
    btOk->setEnabled(LineMask::AnyShown(Mask(destination_)));
}

void tdMixerOptions::SetMixerOptions(int Device, int Destination, const QString &Mask)
{
    if (audioMixer_) {
        audioMixer_->setMixerID(Device);
        // The mixer may not take Device, so device_ is read back from it and is never below 0.
        // fillDestinations then resets every mask and puts Player back on, so the given
        // destination and mask are applied only after it.
        device_ = std::max(0, audioMixer_->mixerID());
    }
    Mixers->setCurrentIndex(device_ < Mixers->count() ? device_ : -1);
    fillDestinations();
    // A destination the device does not have: the playback destination.
    const int d = Destination >= 0 && Destination < int(masks_.size()) ? Destination : 0;
    {
        // Blocked so that setting the checks and the list index runs no handler; showDestination
        // below shows d once.
        const QSignalBlocker b1(Player), b2(Recorder), b3(Other), b4(DestSel);
        if (d == 0)
            Player->setChecked(true);
        else if (d == 1)
            Recorder->setChecked(true);
        else {
            Other->setChecked(true);
            // d is at least 2 here, so d - 2 is its entry in DestSel.
            DestSel->setCurrentIndex(d - 2);
        }
        DestSel->setEnabled(d >= 2 && DestSel->count() > 0);
    }
    // The given mask is fitted onto d's fresh mask, and lines whose volume check fails are
    // dropped. The callback passes i - 1, so mask position 0 reaches lineHasVolume as line -1.
    if (d < int(masks_.size()))
        masks_[d] = LineMask::DropSilent(LineMask::Fit(Mask, masks_[d]),
                                         [&](int i) { return audioMixer_->lineHasVolume(d, i - 1); });
    showDestination(d);
}

void tdMixerOptions::PlayerClick()
{
    DestSel->setEnabled(false);
    showDestination(0);
}

void tdMixerOptions::RecorderClick()
{
    DestSel->setEnabled(false);
    // Only a device that has a destination 1 switches to it.
    if (masks_.size() >= 2)
        showDestination(1);
}

void tdMixerOptions::OtherClick()
{
    DestSel->setEnabled(DestSel->count() > 0);
    DestSel->setEnabled(Other->isChecked() && DestSel->count() > 0);
    // Shows the destination DestSel currently holds, if it holds one.
    if (DestSel->currentIndex() >= 0)
        showDestination(DestSel->currentIndex() + 2);
}

void tdMixerOptions::DestSelChange(int Index)
{
    DestSel->setEnabled(Other->isChecked() && DestSel->count() > 0);
    // Index + 2 must be a destination that masks_ knows.
    if (Index >= 0 && Index + 2 < int(masks_.size()))
        showDestination(Index + 2);
}

void tdMixerOptions::SourceSelClickCheck(QListWidgetItem *)
{
    // The mask is rebuilt from every tick, not only the changed item. filling_ also stops the
    // setCheckState calls below from calling back into here.
    if (filling_ || destination_ >= int(masks_.size()))
        return;
    filling_ = true;
    std::vector<bool> ticked;
    for (int i = 0; i < SourceSel->count(); ++i)
        ticked.push_back(SourceSel->item(i)->checkState() == Qt::Checked);
    const QString mask =
        LineMask::FromTicks(ticked, [&](int i) { return audioMixer_->lineHasVolume(destination_, i - 1); });
    // A line without a volume cannot be shown: its tick goes again.
    for (int i = 0; i < mask.size(); ++i)
        if (mask[i] != QLatin1Char('Y'))
            SourceSel->item(i)->setCheckState(Qt::Unchecked);
    masks_[destination_] = mask;
    filling_ = false;
    enableOk();
}

void tdMixerOptions::MixersChange(int Index)
{
    // Choosing the device already shown does nothing. Any other choice rebuilds all masks, so
    // ticks made on the old device are lost.
    if (Index < 0 || Index == device_)
        return;
    device_ = Index;
    if (audioMixer_)
        audioMixer_->setMixerID(Index);
    fillDestinations();
}

void tdMixerOptions::btOkClick()
{
    // Only the mask of the destination on screen is kept; masks ticked for other destinations are
    // dropped.
    lines_ = Mask(destination_);
    accept();
}
