/*
 * Lets the user pick a band and a frequency for the tuner without tuning anything. The constructor
 * copies the card's range, builds the controls and keeps one remembered frequency per band.
 * setControlsFor then rebuilds the edit, the validator rule, the unit label and the slider for the
 * chosen band, with their signals blocked. After that, typing moves only the slider (FreqChange)
 * and sliding rewrites the edit (sFreqChange), and both snap the value onto the band's grid and
 * store it in that band's memory. OK parses the edit once more, snaps it and stores the result in
 * frequency_ for the owner to read.
 */
#include "dialogs/JumpTo.h"

#include <QButtonGroup>
#include <QFont>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "controls/RadioPicture.h"
#include "platform/RegionalSettings.h"
#include "radiocards/RadioCard.h"

namespace {

// FM is typed in MHz with up to three decimals in seven characters (for example "108.000"). AM is
// typed in whole kHz in four characters (for example "1602").
constexpr int kFMDecimals = 3;
constexpr int kFMLength = 7;
constexpr int kAMDecimals = 0;
constexpr int kAMLength = 4;

// Only '0' to '9' count, so digits from other scripts, which QChar::isDigit would accept, are
// rejected.
bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Whole kHz of a value in MHz (halves to even).
int toKHz(double mhz)
{
    // Multiplying by 1000 and rounding to the nearest whole number absorbs binary error: 98.1 MHz
    // gives 98099.999… which becomes 98100 kHz.
    const double k = std::nearbyint(mhz * 1000.0);
    // Written as a negated comparison so that NaN also lands here. Together with the next test,
    // this keeps the value inside int range before the cast.
    if (!(k > -1e9))
        return -1000000000;
    if (k > 1e9)
        return 1000000000;
    return static_cast<int>(k);
}

// The edit's text of a value: whole numbers without decimals, otherwise at
// most `decimals` decimals with the trailing zeros dropped.
QString editText(double value, int decimals)
{
    // With no decimals the value is rounded to a whole number, for example 1602.4 gives "1602".
    if (decimals <= 0)
        return QString::number(static_cast<long long>(std::nearbyint(value)));
    const RegionalSettings &r = regional();
    QString s = r.formatFixed(value, 1, decimals);
    // Zeros are trimmed only when a separator is present, so a whole number such as "100" keeps
    // its zeros. With '.' as the separator, 98.100 becomes "98.1" and 98.000 becomes "98".
    if (s.contains(r.decimalSeparator)) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(r.decimalSeparator))
            s.chop(1);
    }
    return s;
}

}  // namespace

// ---------------------------------------------------------------------------

tJumpToCard tJumpToCard::FromCard(const TRadioCard &Card)
{
    // The tTunerRange part (the bands the card has, their steps and limits) is filled first. Band
    // and frequency are then copied on top of it.
    tJumpToCard c;
    static_cast<tTunerRange &>(c) = tTunerRange::Of(Card);
    c.Band = Card.Band();
    c.Frequency = Card.Frequency();
    return c;
}

// ---------------------------------------------------------------------------

tFrequencyValidator::tFrequencyValidator(QObject *parent) : QValidator(parent) {}

// Decimals is clamped to at least 0 and length to at least 1. changed() tells the line edit that
// the rule has changed.
void tFrequencyValidator::SetRule(int Decimals, int MaxLength)
{
    decimals_ = qMax(0, Decimals);
    maxLength_ = qMax(1, MaxLength);
    emit changed();
}

// The cursor position is not used and nothing is fixed up. Input is Invalid if it is too long, has
// a foreign character, has a second separator, has a separator while Decimals is 0, or has too
// many decimals: on FM, "98.1005" has four and is refused. With no digit at all (empty, or just
// the separator) the input is Intermediate, so the user can clear the edit while typing.
QValidator::State tFrequencyValidator::validate(QString &input, int &) const
{
    if (input.size() > maxLength_)
        return Invalid;
    const QChar sep = regional().decimalSeparator;
    int digits = 0, separators = 0, decimals = 0;
    for (QChar c : input) {
        if (isAsciiDigit(c)) {
            ++digits;
            if (separators > 0)
                ++decimals;
        } else if (c == sep && decimals_ > 0 && separators == 0) {
            ++separators;
        } else {
            return Invalid;
        }
    }
    if (decimals > decimals_)
        return Invalid;
    return digits == 0 ? Intermediate : Acceptable;
}

// ---------------------------------------------------------------------------

tdJumpTo::tdJumpTo(const TRadioCard &Card, QWidget *owner) : tdJumpTo(tJumpToCard::FromCard(Card), owner) {}

// The connections are made before the fill, but every write in the fill goes through
// setControlsFor, which blocks the edit and slider signals. The fill therefore changes no band
// memory.
tdJumpTo::tdJumpTo(const tJumpToCard &Card, QWidget *owner) : tToolDialog(owner), card_(Card)
{
    setObjectName(QStringLiteral("dJumpTo"));
    setWindowTitle(QStringLiteral("Kelvano - Jump to"));

    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image"));
    picture->setPixmap(RadioPicture(48));
    picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    auto *group = new QGroupBox(QStringLiteral("Set frequency"), this);
    group->setObjectName(QStringLiteral("gbSetFrequency"));
    auto *label = new QLabel(QStringLiteral("Frequency"), group);
    label->setObjectName(QStringLiteral("lbFrequency"));

    freq_ = new QLineEdit(group);
    freq_->setObjectName(QStringLiteral("Freq"));
    QFont bold = freq_->font();
    bold.setBold(true);
    freq_->setFont(bold);
    freq_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    validator_ = new tFrequencyValidator(freq_);
    freq_->setValidator(validator_);
    label->setBuddy(freq_);

    lFreq_ = new QLabel(group);
    lFreq_->setObjectName(QStringLiteral("LFreq"));

    btFM_ = new QToolButton(group);
    btFM_->setObjectName(QStringLiteral("btFM"));
    btFM_->setText(QStringLiteral("fm"));
    btAM_ = new QToolButton(group);
    btAM_->setObjectName(QStringLiteral("btAM"));
    btAM_->setText(QStringLiteral("am"));
    bands_ = new QButtonGroup(this);
    bands_->setExclusive(true);
    for (QToolButton *b : {btFM_, btAM_}) {
        b->setCheckable(true);
        b->setAutoRaise(true);
        bands_->addButton(b);
    }

    sFreq_ = new QSlider(Qt::Horizontal, group);
    sFreq_->setObjectName(QStringLiteral("sFreq"));

    auto *entryRow = new QHBoxLayout;
    entryRow->addWidget(label);
    entryRow->addWidget(freq_, 1);
    entryRow->addWidget(lFreq_);
    entryRow->addSpacing(6);
    entryRow->addWidget(btFM_);
    entryRow->addWidget(btAM_);
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->addLayout(entryRow);
    groupLayout->addWidget(sFreq_);

    auto *top = new QHBoxLayout;
    top->addWidget(picture);
    top->addWidget(group, 1);

    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("Bevel1"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    // The connections below use btHelp_, btCancel_ and btOk_, so this row must be built first.
    QHBoxLayout *buttons = HelpCancelOkRow(QStringLiteral("Ok"), btHelp_, btCancel_, btOk_);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(line);
    layout->addLayout(buttons);
    resize(319, 171);

    connect(btOk_, &QPushButton::clicked, this, [this] { btOkClick(); });
    connect(btCancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(btHelp_, &QPushButton::clicked, this, [this] { btHelpClick(); });
    connect(btFM_, &QToolButton::clicked, this, [this] { btFMClick(); });
    connect(btAM_, &QToolButton::clicked, this, [this] { btAMClick(); });
    connect(freq_, &QLineEdit::textChanged, this, [this] { FreqChange(); });
    connect(sFreq_, &QSlider::valueChanged, this, [this] { sFreqChange(); });

    // Fill from the card.
    frequency_ = card_.Frequency;
    // A band the card lacks can still be the checked one, because the check follows the band while
    // each button's enabled state follows HasFM and HasAM.
    band_ = card_.Band;
    btFM_->setEnabled(card_.HasFM);
    btAM_->setEnabled(card_.HasAM);
    (band_ == bAM ? btAM_ : btFM_)->setChecked(true);
    // Both memories start at their band's minimum. Only the current band's memory takes the card's
    // frequency, so switching band first shows the other band's lowest frequency.
    fmFrequency_ = card_.FMMin;
    amFrequency_ = card_.AMMin;
    if (band_ == bAM)
        amFrequency_ = card_.Frequency;
    else
        fmFrequency_ = card_.Frequency;
    setControlsFor(band_, frequency_, band_ == bAM ? amFrequency_ : fmFrequency_);
}

// The band decides which step and limits SnapFrequency gets. mhz is always in MHz, even for AM.
double tdJumpTo::snap(double mhz, tBand band) const
{
    if (band == bAM)
        return SnapFrequency(mhz, card_.AMStep, card_.AMMin, card_.AMMax);
    return SnapFrequency(mhz, card_.FMStep, card_.FMMin, card_.FMMax);
}

// If the text does not parse (empty, or just a separator), the result is 0 rather than an error.
double tdJumpTo::EditValue() const
{
    double v = 0;
    if (!regional().parseFloat(freq_->text(), &v))
        return 0;
    return v;
}

// Blocking both widgets keeps FreqChange and sFreqChange from firing on the new text and range,
// which would otherwise snap the value again and overwrite a band memory.
void tdJumpTo::setControlsFor(tBand band, double editMHz, double sliderMHz)
{
    const QSignalBlocker blockEdit(freq_);
    const QSignalBlocker blockSlider(sFreq_);
    const bool am = band == bAM;
    const double step = am ? card_.AMStep : card_.FMStep;
    lFreq_->setText(am ? QStringLiteral("kHz") : QStringLiteral("MHz"));
    // The new rule first, so that the new text is not held to the old one.
    freq_->setMaxLength(32767);
    validator_->SetRule(am ? kAMDecimals : kFMDecimals, am ? kAMLength : kFMLength);
    // AM shows kHz, so 0.999 MHz becomes "999".
    freq_->setText(am ? editText(editMHz * 1000.0, kAMDecimals) : editText(editMHz, kFMDecimals));
    freq_->setMaxLength(am ? kAMLength : kFMLength);
    // The slider counts kHz on both bands, so an FM range of 87.5 to 108 MHz becomes 87500 to
    // 108000.
    sFreq_->setRange(toKHz(am ? card_.AMMin : card_.FMMin), toKHz(am ? card_.AMMax : card_.FMMax));
    // A step that rounds to 0 kHz is raised to 1, so the slider still moves one unit per step.
    const int increment = qMax(1, toKHz(step));
    sFreq_->setSingleStep(increment);
    sFreq_->setPageStep(increment);
    sFreq_->setValue(toKHz(sliderMHz));
}

// The isChecked test returns early when the button is not checked. Clicking the button that is
// already checked still reloads the edit and slider from that band's memory, which reformats the
// edit text.
void tdJumpTo::btFMClick()
{
    if (!btFM_->isChecked())
        return;
    band_ = bFM;
    setControlsFor(bFM, fmFrequency_, fmFrequency_);
}

void tdJumpTo::btAMClick()
{
    if (!btAM_->isChecked())
        return;
    band_ = bAM;
    setControlsFor(bAM, amFrequency_, amFrequency_);
}

// On AM the edit holds kHz, so "999" is divided to 0.999 MHz before snapping. The snapped value,
// not the typed one, goes into the band memory and the slider.
void tdJumpTo::FreqChange()
{
    const double v = EditValue();
    double f;
    if (band_ == bAM)
        f = amFrequency_ = snap(v / 1000.0, bAM);
    else
        f = fmFrequency_ = snap(v, bFM);
    // The edit keeps what the user typed; only the slider follows.
    const QSignalBlocker block(sFreq_);
    sFreq_->setValue(toKHz(f));
}

// The slider's kHz is turned into MHz and snapped. On AM the edit gets the whole kHz, and the
// memory is set from that same integer so the two agree exactly. On FM, 98100 kHz gives 98.1,
// shown as "98.1".
void tdJumpTo::sFreqChange()
{
    const double f = snap(sFreq_->value() / 1000.0, band_);
    const QSignalBlocker block(freq_);
    if (band_ == bAM) {
        const int kHz = toKHz(f);
        freq_->setText(QString::number(kHz));
        amFrequency_ = kHz / 1000.0;
    } else {
        freq_->setText(editText(f, kFMDecimals));
        fmFrequency_ = f;
    }
}

// The result is read from the edit text, not from the slider, and uses the band in force at the
// moment OK is clicked.
void tdJumpTo::btOkClick()
{
    const double v = EditValue();
    frequency_ = band_ == bAM ? snap(v / 1000.0, bAM) : snap(v, bFM);
    accept();
}

// The dialog opens no help itself; whoever is connected to helpRequested gets the topic name.
void tdJumpTo::btHelpClick()
{
    emit helpRequested(QString::fromLatin1(HelpTopic));
}
