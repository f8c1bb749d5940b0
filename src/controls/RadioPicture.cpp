#include "controls/RadioPicture.h"

#include <QIconEngine>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>

namespace {

// The drawing is laid out on a 64 x 64 grid and scaled to the size asked.
constexpr qreal kGrid = 64.0;

void drawKnob(QPainter &p, const QPointF &Centre, qreal Radius)
{
    QRadialGradient g(Centre - QPointF(Radius / 3, Radius / 3), Radius * 1.4);
    g.setColorAt(0, QColor(0xF2, 0xF2, 0xF2));
    g.setColorAt(1, QColor(0x80, 0x80, 0x80));
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1.0));
    p.setBrush(g);
    p.drawEllipse(Centre, Radius, Radius);
    // The knob's mark.
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(Centre, Centre + QPointF(Radius * 0.55, -Radius * 0.55));
}

}  // namespace

QPixmap RadioPicture(int Size)
{
    Size = std::max(Size, 16);
    QPixmap pm(Size, Size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(Size / kGrid, Size / kGrid);

    const QColor outline(0x2A, 0x1A, 0x0E);

    // The aerial, behind the cabinet.
    p.setPen(QPen(QColor(0x50, 0x50, 0x50), 2.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(42, 20), QPointF(56, 5));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x50, 0x50, 0x50));
    p.drawEllipse(QPointF(56, 5), 2.2, 2.2);

    // The feet.
    p.setBrush(outline);
    p.drawRect(QRectF(10, 56, 7, 4));
    p.drawRect(QRectF(47, 56, 7, 4));

    // The wooden cabinet.
    QLinearGradient wood(0, 18, 0, 58);
    wood.setColorAt(0, QColor(0xB5, 0x74, 0x38));
    wood.setColorAt(1, QColor(0x6E, 0x3F, 0x18));
    p.setPen(QPen(outline, 1.5));
    p.setBrush(wood);
    p.drawRoundedRect(QRectF(3, 18, 58, 40), 7, 7);

    // The loudspeaker: a dark grille with rings.
    const QPointF speaker(19, 38);
    p.setPen(QPen(outline, 1.2));
    p.setBrush(QColor(0x33, 0x2A, 0x22));
    p.drawEllipse(speaker, 12.5, 12.5);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0xA0, 0x8A, 0x6E), 1.0));
    for (qreal r : {9.5, 6.5, 3.5})
        p.drawEllipse(speaker, r, r);

    // The tuning dial: a lit scale with its ticks and the red needle.
    const QRectF dial(35, 24, 22, 14);
    p.setPen(QPen(outline, 1.2));
    p.setBrush(QColor(0xF6, 0xE7, 0xB4));
    p.drawRoundedRect(dial, 2, 2);
    p.setPen(QPen(QColor(0x4A, 0x3A, 0x2A), 0.9));
    for (int i = 0; i <= 8; ++i) {
        const qreal x = dial.left() + 2.5 + i * (dial.width() - 5) / 8;
        const qreal len = i % 2 == 0 ? 5.0 : 3.0;
        p.drawLine(QPointF(x, dial.bottom() - 1.5), QPointF(x, dial.bottom() - 1.5 - len));
    }
    p.setPen(QPen(QColor(0xD0, 0x10, 0x10), 1.8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(48, dial.top() + 2), QPointF(48, dial.bottom() - 2));

    // The volume and tuning knobs.
    drawKnob(p, QPointF(40, 48), 4.2);
    drawKnob(p, QPointF(52, 48), 4.2);

    return pm;
}

namespace {

// The icon of all sizes, drawn the first time anything asks for it: every
// window carries it from the start, but a platform without window icons
// (or a run that ends before one is shown) never needs the pictures.
class tLazyProgramIcon : public QIconEngine {
public:
    tLazyProgramIcon() = default;
    tLazyProgramIcon(const tLazyProgramIcon &other) : QIconEngine(other), icon_(other.icon_) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    QString key() const override { return QStringLiteral("kelvano-radio"); }
    QIconEngine *clone() const override { return new tLazyProgramIcon(*this); }
    bool isNull() override { return false; }

private:
    const QIcon &icon()
    {
        if (icon_.isNull())
            for (int size : {16, 24, 32, 48, 64})
                icon_.addPixmap(RadioPicture(size));
        return icon_;
    }
    QIcon icon_;
};

}  // namespace

QIcon ProgramIcon() { return QIcon(new tLazyProgramIcon); }
