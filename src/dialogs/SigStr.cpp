/*
 * Builds the signal-threshold dialog, a slider from 0 to 3 between "Weak" and "Strong" over a
 * Help, Cancel and OK row, and keeps the chosen value in strenght_. The slider's handler copies
 * its position into strenght_, while SetStrenght writes the other way with the slider's signals
 * blocked, so loading a value never runs the handler. OK and Cancel close the dialog through
 * accept and reject; Help only emits helpRequested with HelpTopic and leaves the dialog open.
 */
#include "dialogs/SigStr.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

tdSigStr::tdSigStr(QWidget *owner) : tToolDialog(owner)
{
    setObjectName(QStringLiteral("dSigStr"));
    setWindowTitle(QStringLiteral("Kelvano signal strenght"));

    auto *group = new QGroupBox(QStringLiteral("Signal strenght for scanning"), this);
    group->setObjectName(QStringLiteral("gbStrenght"));
    auto *weak = new QLabel(QStringLiteral("Weak"), group);
    weak->setObjectName(QStringLiteral("lbWeak"));
    auto *strong = new QLabel(QStringLiteral("Strong"), group);
    strong->setObjectName(QStringLiteral("lbStrong"));
    slider_ = new QSlider(Qt::Horizontal, group);
    slider_->setObjectName(QStringLiteral("SStrenght"));
    // Single and page steps of 1 make each key press or click in the groove move exactly one
    // level.
    slider_->setRange(0, 3);
    slider_->setSingleStep(1);
    slider_->setPageStep(1);
    slider_->setTickPosition(QSlider::TicksBelow);
    slider_->setTickInterval(1);
    slider_->setMinimumWidth(120);
    auto *row = new QHBoxLayout(group);
    row->addWidget(weak);
    row->addWidget(slider_, 1);
    row->addWidget(strong);

    QHBoxLayout *buttons = HelpCancelOkRow(QStringLiteral("OK"), btHelp_, btCancel_, btOk_);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
    // The dialog takes the size of its layout and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(slider_, &QSlider::valueChanged, this, [this] { SStrenghtChange(); });
    connect(btOk_, &QPushButton::clicked, this, &QDialog::accept);
    connect(btCancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(btHelp_, &QPushButton::clicked, this, [this] { btHelpClick(); });

    // Loads the initial 0 so the field and the slider agree before the owner calls SetStrenght.
    SetStrenght(strenght_);
}

void tdSigStr::SetStrenght(int Value)
{
    // For example, SetStrenght(7) stores 3 and SetStrenght(-2) stores 0.
    strenght_ = qBound(0, Value, 3);
    const QSignalBlocker block(slider_);
    slider_->setValue(strenght_);
}

void tdSigStr::SStrenghtChange()
{
    // The clamp keeps strenght_ within 0..3 whatever range the slider is given.
    strenght_ = qBound(0, slider_->value(), 3);
}

void tdSigStr::btHelpClick()
{
    emit helpRequested(QString::fromLatin1(HelpTopic));
}
