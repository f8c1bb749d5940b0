/*
 * Builds two small tool dialogs, the alarm setting and the sleep manager, each with a painted
 * picture, a group of inputs and a Help/Cancel/OK row. In the alarm dialog the hour and minute
 * spin boxes drive four digit cells through HHChange and MMChange, and the preset combo feeds
 * preset_ through PresetsChange. Each of these handlers re-runs UpdateOkButton. Results are kept
 * in hour_, minute_, preset_ and minutes_: the OK handlers copy the controls into them just before
 * accept, while Cancel leaves them as the owner set them. fitClient sizes each form to at least
 * its design size.
 */
#include "dialogs/AlarmDialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

#include "controls/Display.h"
#include "model/TextHelpers.h"
#include "platform/RegionalSettings.h"

namespace {

// The alarm's picture: a bell clock.
QPixmap alarmPicture()
{
    QPixmap pm(48, 48);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(QColor(0xC0, 0x00, 0x00));
    // The two red ellipses are the bells at the top corners; the face drawn next overlaps them.
    p.drawEllipse(QRectF(3, 3, 14, 12));
    p.drawEllipse(QRectF(31, 3, 14, 12));
    p.setBrush(QColor(0xFF, 0xFF, 0xE0));
    p.drawEllipse(QRectF(7, 9, 34, 34));
    p.drawLine(QPointF(24, 26), QPointF(24, 14));
    p.drawLine(QPointF(24, 26), QPointF(32, 30));
    p.drawLine(QPointF(12, 46), QPointF(15, 41));
    p.drawLine(QPointF(36, 46), QPointF(33, 41));
    return pm;
}

// The sleep manager's picture: a moon and stars on black.
QPixmap sleepPicture()
{
    QPixmap pm(48, 48);
    pm.fill(Qt::black);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath moon;
    moon.addEllipse(QRectF(8, 8, 30, 30));
    QPainterPath bite;
    bite.addEllipse(QRectF(17, 3, 30, 30));
    // A crescent: the moon disc minus a same-sized disc shifted up and to the right.
    p.fillPath(moon.subtracted(bite), QColor(0xFF, 0xFF, 0x80));
    p.setPen(QColor(0xFF, 0xFF, 0xFF));
    p.drawPoint(36, 36);
    p.drawPoint(40, 12);
    p.drawPoint(30, 42);
    return pm;
}

TDisplay *alarmCell(QWidget *parent, const char *name)
{
    auto *c = new TDisplay(parent);
    c->setObjectName(QLatin1String(name));
    c->setOnColor(QColor(0x00, 0xFF, 0x00));   // lime
    c->setOffColor(QColor(0x00, 0x80, 0x00));  // green
    c->setBackColor(Qt::black);
    c->setPenOnColor(Qt::black);
    c->setPenOffColor(Qt::black);
    c->setSegWidth(3);
    c->setMargin(3);
    c->setDigitStyle(ds7Seg);
    c->setFixedSize(22, 36);
    // Each cell starts at '0'; the constructor's HHChange then shows the real time.
    c->setDigit('0');
    return c;
}

// Two small lime squares between the hour and the minute cells.
class tColon : public QWidget {
public:
    explicit tColon(QWidget *parent) : QWidget(parent) { setFixedSize(8, 36); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        // One square sits above and one below the middle of the 36-pixel strip, which has the same
        // height as the digit cells.
        p.fillRect(QRect(2, 11, 3, 3), QColor(0x00, 0xFF, 0x00));
        p.fillRect(QRect(2, 22, 3, 3), QColor(0x00, 0xFF, 0x00));
    }
};

QLabel *picture(QWidget *parent, const QPixmap &pm, const char *name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setPixmap(pm);
    l->setFixedSize(pm.size());
    return l;
}

// A spin box no wider than its digits need.
QSpinBox *spin(QWidget *parent, const char *name, int min, int max)
{
    auto *s = new QSpinBox(parent);
    s->setObjectName(QLatin1String(name));
    s->setRange(min, max);
    s->setAlignment(Qt::AlignRight);
    return s;
}

// The size of the form, or what the contents need when that is more (a
// larger font): no text is cut.
void fitClient(QDialog *d, QSize formClient)
{
    d->adjustSize();
    // Each side takes the larger of the two sizes. Contents of 300x170 against a form of 331x159
    // give a fixed 331x170.
    d->setFixedSize(d->size().expandedTo(formClient));
}

}  // namespace

// ---- alarm ----

tdAlarm::tdAlarm(const tAlarmChoices &Choices, QWidget *owner) : tToolDialog(owner)
{
    setObjectName(QStringLiteral("dAlarm"));
    setWindowTitle(QStringLiteral("Kelvano Alarm setting"));

    auto *group = new QGroupBox(QStringLiteral("Set alarm time"), this);
    group->setObjectName(QStringLiteral("gbAlarmTime"));
    hh_ = spin(group, "HH", 0, 23);
    hh_->setToolTip(QStringLiteral("Hour"));
    mm_ = spin(group, "MM", 0, 60);  // 60 carries into the hour
    mm_->setToolTip(QStringLiteral("Minutes"));
    presets_ = new QComboBox(group);
    presets_->setObjectName(QStringLiteral("Presets"));
    presets_->setToolTip(QStringLiteral("Jump to"));
    presets_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The combo stays at least 16 characters wide, even while it is empty.
    presets_->setMinimumContentsLength(16);

    auto *plate = new QWidget(group);
    plate->setObjectName(QStringLiteral("Plate"));
    plate->setAutoFillBackground(true);
    QPalette pal = plate->palette();
    pal.setColor(QPalette::Window, Qt::black);
    plate->setPalette(pal);
    auto *cells = new QHBoxLayout(plate);
    cells->setContentsMargins(4, 4, 4, 4);
    cells->setSpacing(1);
    const char *names[4] = {"H1", "H2", "M1", "M2"};
    for (int i = 0; i < 4; ++i) {
        cells_[i] = alarmCell(plate, names[i]);
        cells->addWidget(cells_[i]);
        // The colon goes after the second cell, giving H1 H2 : M1 M2.
        if (i == 1)
            cells->addWidget(new tColon(plate));
    }

    auto *hourLabel = new QLabel(QStringLiteral("Hour"), group);
    hourLabel->setObjectName(QStringLiteral("lbHour"));
    auto *minuteLabel = new QLabel(QStringLiteral("Minutes"), group);
    minuteLabel->setObjectName(QStringLiteral("lbMinutes"));
    auto *jumpLabel = new QLabel(QStringLiteral("Jump to"), group);
    jumpLabel->setObjectName(QStringLiteral("lbJumpTo"));
    auto *grid = new QGridLayout(group);
    grid->addWidget(hourLabel, 0, 0);
    grid->addWidget(minuteLabel, 0, 1);
    grid->addWidget(hh_, 1, 0);
    grid->addWidget(mm_, 1, 1);
    grid->addWidget(plate, 0, 2, 2, 1, Qt::AlignCenter);
    grid->addWidget(jumpLabel, 2, 0, 1, 3);
    grid->addWidget(presets_, 3, 0, 1, 3);

    auto *top = new QHBoxLayout;
    top->addWidget(picture(this, alarmPicture(), "Picture"), 0, Qt::AlignTop);
    top->addWidget(group, 1);

    QHBoxLayout *buttons = HelpCancelOkRow(QStringLiteral("OK"), btHelp_, btCancel_, btOk_);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);

    // The stored presets the card can tune, in order.
    if (Choices.Presets) {
        const RegionalSettings &r = regional();
        const QString fmMin = r.formatFixed(Choices.FMMin, 3, 3);
        const QString fmMax = r.formatFixed(Choices.FMMax, 3, 3);
        for (int n = 1; n <= kPresetCount; ++n) {
            // Preset numbers run from 1 to kPresetCount; presets that are not stored are skipped.
            const tPreset &p = (*Choices.Presets)[n];
            if (!p.Stored)
                continue;
            bool offer = false;
            // An FM preset is offered only when the card has FM and the preset's formatted
            // frequency lies between the formatted card limits. A preset on any other band needs
            // only AM.
            if (p.Band == bFM) {
                const QString f = r.formatFixed(p.Frequency, 3, 3);
                offer = Choices.HasFM && f >= fmMin && f <= fmMax;
            } else {
                offer = Choices.HasAM;
            }
            if (!offer)
                continue;
            presets_->addItem(TwoDigits(n) + QStringLiteral(" - ") + p.Name);
            // No handler runs during this fill because the signals are connected only below. When
            // the current preset is not offered, the combo keeps the first entry, which the first
            // addItem selected.
            if (n == Choices.CurrentPreset)
                presets_->setCurrentIndex(presets_->count() - 1);
        }
    }

    connect(hh_, &QSpinBox::valueChanged, this, [this] { HHChange(); });
    connect(mm_, &QSpinBox::valueChanged, this, [this] { MMChange(); });
    connect(presets_, &QComboBox::currentIndexChanged, this, [this] { PresetsChange(); });
    connect(btOk_, &QPushButton::clicked, this, [this] {
        btOkClick();
        accept();
    });
    connect(btCancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(btHelp_, &QPushButton::clicked, this, [this] { btHelpClick(); });

    // These calls already fire the handlers connected above. The explicit HHChange and
    // UpdateOkButton then make the cells and the OK state match the boxes in any case.
    hh_->setValue(6);
    mm_->setValue(30);
    HHChange();
    UpdateOkButton();
    fitClient(this, QSize(331, 159));
}

int tdAlarm::entryPreset(const QString &Text)
{
    bool ok = false;
    const int n = Text.left(2).toInt(&ok);
    if (!ok)
        return 0;
    // Reads the two leading digits: "07 - News" gives 7, "00 - Jazz" gives 100, and an entry
    // without leading digits gives 0.
    return n == 0 ? 100 : n;
}

void tdAlarm::SetHour(int h)
{
    hour_ = h;
    // hour_ keeps h as given, while the spin box clamps it to 0..23. The box's value replaces
    // hour_ only on OK.
    hh_->setValue(h);
}

void tdAlarm::SetMinute(int m)
{
    minute_ = m;
    // The box accepts a minute of 60 and MMChange carries it: 6:60 becomes 7:00 in the boxes,
    // while minute_ stays 60 until OK.
    mm_->setValue(m);
}

void tdAlarm::SetPreset(int p)
{
    for (int i = 0; i < presets_->count(); ++i) {
        if (entryPreset(presets_->itemText(i)) == p) {
            // Blocking the signals keeps PresetsChange from running, so preset_ and the OK state
            // are set directly here.
            const QSignalBlocker block(presets_);
            presets_->setCurrentIndex(i);
            preset_ = p;
            UpdateOkButton();
            return;
        }
    }
    const QSignalBlocker block(presets_);
    // With no match, the first entry is selected (none, if the list is empty) and preset_ is set
    // to 1.
    presets_->setCurrentIndex(presets_->count() > 0 ? 0 : -1);
    preset_ = 1;
    UpdateOkButton();
}

void tdAlarm::showCells()
{
    const QString h = TwoDigits(hh_->value());
    const QString m = TwoDigits(mm_->value());
    // Each cell gets one Latin-1 character of the two texts, in the order H1, H2, M1, M2. at(1)
    // needs TwoDigits to return at least two characters.
    cells_[0]->setDigit(static_cast<unsigned char>(h.at(0).toLatin1()));
    cells_[1]->setDigit(static_cast<unsigned char>(h.at(1).toLatin1()));
    cells_[2]->setDigit(static_cast<unsigned char>(m.at(0).toLatin1()));
    cells_[3]->setDigit(static_cast<unsigned char>(m.at(1).toLatin1()));
}

void tdAlarm::HHChange()
{
    showCells();
    UpdateOkButton();
}

void tdAlarm::MMChange()
{
    // setValue(0) below emits valueChanged at once and re-enters MMChange; carrying_ keeps those
    // nested calls from carrying again. Example: stepping up from 23:59 gives 60, which becomes 00
    // while the hour wraps from 23 to 0, so the time reads 00:00.
    if (mm_->value() == 60 && !carrying_) {
        // Stepping past 59 shows 00 and carries into the hour.
        carrying_ = true;
        mm_->setValue(0);
        hh_->setValue(hh_->value() >= 23 ? 0 : hh_->value() + 1);
        carrying_ = false;
    }
    showCells();
    UpdateOkButton();
}

void tdAlarm::PresetsChange()
{
    if (presets_->currentIndex() >= 0)
        preset_ = entryPreset(presets_->currentText());
    UpdateOkButton();
}

void tdAlarm::UpdateOkButton()
{
    // OK needs a selected entry and a complete time; a minute of 60 exists only for the length of
    // a carry.
    btOk_->setEnabled(presets_->count() > 0 && presets_->currentIndex() >= 0 && hh_->value() <= 23 &&
                      mm_->value() < 60);
}

void tdAlarm::btOkClick()
{
    hour_ = hh_->value();
    minute_ = mm_->value();
    // With no entry selected, entryPreset would return 0, but OK is disabled in that state.
    preset_ = entryPreset(presets_->currentText());
}

void tdAlarm::btHelpClick() { emit helpRequested(QString::fromLatin1(HelpTopic)); }

// ---- sleep ----

tdSnooze::tdSnooze(QWidget *owner) : tToolDialog(owner)
{
    setObjectName(QStringLiteral("dSnooze"));
    setWindowTitle(QStringLiteral("Kelvano sleep manager"));

    auto *group = new QGroupBox(QStringLiteral("Turno off radio after"), this);
    group->setObjectName(QStringLiteral("gbSleep"));
    auto *label = new QLabel(QStringLiteral("Minutes"), group);
    label->setObjectName(QStringLiteral("lbMinutes"));
    spin_ = spin(group, "sMinutes", 1, 120);
    // Wide enough for four digits, plus 30 pixels for the frame and the arrows.
    spin_->setMinimumWidth(spin_->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 30);
    auto *row = new QHBoxLayout(group);
    row->addWidget(label);
    row->addWidget(spin_);
    row->addStretch();

    auto *top = new QHBoxLayout;
    top->addWidget(picture(this, sleepPicture(), "Picture"), 0, Qt::AlignTop);
    top->addWidget(group, 1);

    QHBoxLayout *buttons = HelpCancelOkRow(QStringLiteral("OK"), btHelp_, btCancel_, btOk_);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    // The stretch pushes the buttons to the bottom when the fixed size is taller than the
    // contents.
    layout->addStretch();
    layout->addLayout(buttons);

    connect(btOk_, &QPushButton::clicked, this, [this] {
        btOkClick();
        accept();
    });
    connect(btCancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(btHelp_, &QPushButton::clicked, this, [this] { btHelpClick(); });

    // Goes through SetMinutes so that minutes_ and the box agree at 1, the bottom of the 1..120
    // range.
    SetMinutes(1);
    fitClient(this, QSize(319, 153));
}

void tdSnooze::SetMinutes(int m)
{
    minutes_ = m;
    spin_->setValue(m);
}

// Only OK copies the box into minutes_; Cancel leaves the value the owner set.
void tdSnooze::btOkClick() { minutes_ = spin_->value(); }

void tdSnooze::btHelpClick() { emit helpRequested(QString::fromLatin1(HelpTopic)); }
