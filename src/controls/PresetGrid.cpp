/*
 * Builds and drives a 10 x 10 grid of LED speed buttons for presets 1 to 100. Each button's drag,
 * drop, context-menu and click signals are re-emitted with the preset number captured at creation.
 * The other methods look buttons up by number or object and set LED colours, LED geometry and
 * tooltips. ShowPreset picks the LED colour and hint from a stored preset.
 */
#include "controls/PresetGrid.h"

#include <QToolTip>

#include "controls/LedSpeedButton.h"
#include "model/ColorNames.h"
#include "model/TuningText.h"

TPresetGrid::TPresetGrid(QWidget *parent, QPoint Origin) : QWidget(parent)
{
    setObjectName(QStringLiteral("PresetGrid"));
    for (int n = 1; n <= 100; ++n) {
        // Presets run row by row. For example, n 23 gives row 3, column 3, and n 100 gives row 10,
        // column 10.
        const int r = (n - 1) / 10 + 1, c = (n - 1) % 10 + 1;
        // The caption is n modulo 100 in two digits, so preset 7 reads "07" and preset 100 reads
        // "00"; the object names follow, as in btRadio00.
        const QString number = QStringLiteral("%1").arg(n % 100, 2, 10, QLatin1Char('0'));
        auto *b = new TLedSpeedButton(this);
        b->setObjectName(QStringLiteral("btRadio") + number);
        b->setGeometry(Origin.x() + kButtonWidth * (c - 1), Origin.y() + kButtonHeight * (r - 1), kButtonWidth,
                       kButtonHeight);
        b->setLedWidth(kLedWidth);
        b->setLedCaption(number);
        b->setSpacing(2);
        b->setFocusPolicy(Qt::NoFocus);
        b->setContextMenuPolicy(Qt::CustomContextMenu);
        buttons_[size_t(n)] = b;
        connect(b, &TLedSpeedButton::DragOver, this,
                [this, n](QObject *source, const QPoint &, TDragState, bool *accept) {
                    emit DragOver(n, source, accept);
                });
        connect(b, &TLedSpeedButton::DragDrop, this, [this, n](QObject *source, const QPoint &) {
            emit DragDrop(n, source);
        });
        connect(b, &QWidget::customContextMenuRequested, this,
                [this, n, b](const QPoint &pos) { emit PopupRequested(n, b->mapToGlobal(pos)); });
        connect(b, &QToolButton::clicked, this, [this, n] { emit Clicked(n); });
    }
    // The size covers the origin's offset plus the full grid.
    resize(Origin.x() + 10 * kButtonWidth, Origin.y() + 10 * kButtonHeight);
}

// Numbers outside 1..100 give nullptr, so the setters below ignore them.
TLedSpeedButton *TPresetGrid::Button(int n) const { return n >= 1 && n <= 100 ? buttons_[size_t(n)] : nullptr; }

int TPresetGrid::PresetOf(const QObject *Button) const
{
    for (int n = 1; n <= 100; ++n)
        if (buttons_[size_t(n)] == Button)
            return n;
    // 0 means the object is not one of this grid's buttons.
    return 0;
}

void TPresetGrid::SetLedLook(int LedWidth, int Spacing)
{
    for (int n = 1; n <= 100; ++n) {
        buttons_[size_t(n)]->setLedWidth(LedWidth);
        buttons_[size_t(n)]->setSpacing(Spacing);
    }
}

void TPresetGrid::SetLed(int n, const QColor &Color)
{
    if (TLedSpeedButton *b = Button(n))
        b->setLedColor(Color);
}

void TPresetGrid::SetHint(int n, const QString &Hint)
{
    if (TLedSpeedButton *b = Button(n))
        b->setToolTip(Hint);
}

void TPresetGrid::ShowHint(int n)
{
    TLedSpeedButton *b = Button(n);
    // The tip is shown at once, below the middle of the button's bottom edge. A button without a
    // hint shows nothing.
    if (b && !b->toolTip().isEmpty())
        QToolTip::showText(b->mapToGlobal(QPoint(b->width() / 2, b->height())), b->toolTip(), b);
}

QString TPresetGrid::PresetHint(const tPreset &Preset)
{
    // An unstored preset gets an empty hint, which clears the button's tooltip.
    if (!Preset.Stored)
        return QString();
    const QString f = FrequencyKey(Preset.Frequency);
    // A blank or all-space name gives the frequency alone; otherwise the name is used untrimmed
    // before " - ".
    return Preset.Name.trimmed().isEmpty() ? f : Preset.Name + QStringLiteral(" - ") + f;
}

void TPresetGrid::ShowPreset(int n, const tPreset &Preset, bool Current, uint8_t LedFM, uint8_t LedAM,
                             const QColor &Empty)
{
    // FM presets use LedFM; every other band uses LedAM.
    const uint8_t led = Preset.Band == bFM ? LedFM : LedAM;
    // Unstored presets show the Empty colour. Stored ones are lit when current, unlit otherwise.
    SetLed(n, !Preset.Stored ? Empty : Current ? LedLitColor(led) : LedUnlitColor(led));
    SetHint(n, PresetHint(Preset));
}
