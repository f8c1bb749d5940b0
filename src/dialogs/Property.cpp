/*
 * Builds a fixed-size, read-only dialog that shows one preset's name, frequency with its unit,
 * band and forced stereo or mono mode. The caller creates the dialog, fills its labels with one of
 * the two FillPresetProperty overloads, and shows it; OK only accepts. The table overload checks
 * the preset number before using the single-preset overload.
 */
#include "dialogs/Property.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "model/TextHelpers.h"
#include "platform/RegionalSettings.h"

namespace {

void makeBold(QLabel *label)
{
    // Works on a copy of the label's font, so only the weight changes.
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
}

}  // namespace

tdProperty::tdProperty(QWidget *owner) : tToolDialog(owner)
{
    setObjectName(QStringLiteral("dProperty"));
    setWindowTitle(QStringLiteral("Properties of this preset"));

    auto *description = new QGroupBox(QStringLiteral("Description"), this);
    description->setObjectName(QStringLiteral("gbDescription"));
    lName_ = new QLabel(description);
    lName_->setObjectName(QStringLiteral("LName"));
    makeBold(lName_);
    lName_->setAutoFillBackground(true);
    QPalette pal = lName_->palette();
    pal.setColor(QPalette::Window, Qt::white);
    lName_->setPalette(pal);
    // The width is measured after makeBold, so it is twenty widths of a bold 'W' in this label's
    // font.
    lName_->setMinimumWidth(lName_->fontMetrics().horizontalAdvance(QLatin1Char('W')) * 20);
    // Plain text shows a name containing markup characters exactly as stored.
    lName_->setTextFormat(Qt::PlainText);
    auto *descriptionLayout = new QVBoxLayout(description);
    descriptionLayout->addWidget(lName_);

    auto *data = new QGroupBox(QStringLiteral("Frequency data"), this);
    data->setObjectName(QStringLiteral("gbFrequencyData"));
    lFrequency_ = new QLabel(data);
    lFrequency_->setObjectName(QStringLiteral("LFrequency"));
    makeBold(lFrequency_);
    lUnit_ = new QLabel(data);
    lUnit_->setObjectName(QStringLiteral("LUnit"));
    lBand_ = new QLabel(data);
    lBand_->setObjectName(QStringLiteral("LBand"));
    makeBold(lBand_);
    auto *dataLayout = new QHBoxLayout(data);
    dataLayout->addWidget(lFrequency_);
    dataLayout->addWidget(lUnit_);
    dataLayout->addStretch();
    dataLayout->addWidget(lBand_);

    lStereo_ = new QLabel(this);
    lStereo_->setObjectName(QStringLiteral("LStereo"));
    QPalette navy = lStereo_->palette();
    // Navy is RGB (0, 0, 128).
    navy.setColor(QPalette::WindowText, QColor(0, 0, 128));
    lStereo_->setPalette(navy);

    btOk_ = new QPushButton(QStringLiteral("OK"), this);
    btOk_->setObjectName(QStringLiteral("btOk"));
    btOk_->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btOk_);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(description);
    layout->addWidget(data);
    layout->addWidget(lStereo_);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(btOk_, &QPushButton::clicked, this, &QDialog::accept);
}

void FillPresetProperty(tdProperty &Dialog, const tPreset &Preset)
{
    Dialog.LName()->setText(Preset.Name);
    // Every band other than bAM is shown as FM.
    if (Preset.Band == bAM) {
        Dialog.LBand()->setText(QStringLiteral("AM"));
        Dialog.LUnit()->setText(QStringLiteral("kHz"));
        // Frequency is held in MHz and shown here in whole kHz. Example: 0.999 becomes 999.0 and
        // prints as 999.
        Dialog.LFrequency()->setText(regional().formatFixed(std::nearbyint(Preset.Frequency * 1000.0), 1, 0));
    } else {
        Dialog.LBand()->setText(QStringLiteral("FM"));
        Dialog.LUnit()->setText(QStringLiteral("MHz"));
        // FM is formatted through the regional settings with the argument 3, then passed through
        // TrimZeros.
        Dialog.LFrequency()->setText(TrimZeros(regional().formatFixed(Preset.Frequency, 1, 3)));
    }
    Dialog.LStereo()->setText(Preset.Stereo ? QStringLiteral("Will be forced to stereo")
                                            : QStringLiteral("Will be forced to monoaural"));
}

bool FillPresetProperty(tdProperty &Dialog, const tPresetsP &Table, int N)
{
    // For a number outside the preset range, the labels keep their previous text and the function
    // returns false.
    if (!IsPresetNumber(N))
        return false;
    // The table is indexed directly by preset number.
    FillPresetProperty(Dialog, Table[static_cast<size_t>(N)]);
    return true;
}
