/*
 * Builds the station-name dialog: a bold name edit limited to MaxNameLength characters, a stereo
 * check box and a Cancel/OK row, with the dialog fixed to its layout's size. The accessors read
 * and write the controls directly, so each value is live rather than copied on OK. SetAskNameBand
 * reaches the private members as a friend.
 */
#include "dialogs/AskName.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

tdAskName::tdAskName(QWidget *owner) : tToolDialog(owner)
{
    setObjectName(QStringLiteral("dAskName"));
    setWindowTitle(QStringLiteral("Kelvano - Asking for station name"));

    auto *label = new QLabel(QStringLiteral("Station name"), this);
    label->setObjectName(QStringLiteral("lbStationName"));
    sName_ = new QLineEdit(this);
    sName_->setObjectName(QStringLiteral("sName"));
    sName_->setMaxLength(MaxNameLength);
    QFont bold = sName_->font();
    bold.setBold(true);
    sName_->setFont(bold);
    QPalette pal = sName_->palette();
    pal.setColor(QPalette::Base, NameBackColor());
    pal.setColor(QPalette::Text, NameTextColor());
    sName_->setPalette(pal);
    // At least as wide as twenty 'W's in the bold font, so most of a long name stays visible.
    sName_->setMinimumWidth(sName_->fontMetrics().horizontalAdvance(QLatin1Char('W')) * 20);
    label->setBuddy(sName_);

    isStereo_ = new QCheckBox(QStringLiteral("Is stereo"), this);
    isStereo_->setObjectName(QStringLiteral("IsStereo"));

    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("Bevel1"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    btCancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    btCancel_->setObjectName(QStringLiteral("btCancel"));
    btOk_ = new QPushButton(QStringLiteral("OK"), this);
    btOk_->setObjectName(QStringLiteral("btOk"));
    // Cancel never takes the default, so pressing Enter in the name edit triggers OK.
    btCancel_->setAutoDefault(false);
    btOk_->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btCancel_);
    buttons->addWidget(btOk_);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(sName_);
    layout->addWidget(isStereo_);
    layout->addWidget(line);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    KeepTitleRoom(*this, *layout);

    connect(btOk_, &QPushButton::clicked, this, &QDialog::accept);
    connect(btCancel_, &QPushButton::clicked, this, &QDialog::reject);
}

QString tdAskName::StationName() const
{
    return sName_->text();
}

void tdAskName::SetStationName(const QString &Name)
{
    sName_->setText(Name);  // the edit keeps at most MaxNameLength characters
}

bool tdAskName::Stereo() const
{
    return isStereo_->isChecked();
}

void tdAskName::SetStereo(bool On)
{
    // A disabled box can still be checked, so calling SetStereo(true) after SetAskNameBand for AM
    // would check it again. Call SetAskNameBand last.
    isStereo_->setChecked(On);
}

void SetAskNameBand(tdAskName &Dialog, tBand Band)
{
    Dialog.band_ = Band;
    if (Band == bAM) {
        Dialog.isStereo_->setChecked(false);
        Dialog.isStereo_->setEnabled(false);
    }
}
