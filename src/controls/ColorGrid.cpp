/*
 * Draws sixteen colour swatches in 16, 8, 4, 2 or 1 columns and keeps two marked indices. The
 * setters pass the index through accepted(), then repaint and emit changed() only when the stored
 * value moves. A mouse press maps its point to a swatch through IndexAt, which relies on
 * SwatchRect dividing the current widget size.
 */
#include "controls/ColorGrid.h"

#include <QMouseEvent>
#include <QPainter>

#include "controls/ScreenFont.h"
#include "model/ColorNames.h"

namespace {

// Swatch size the grid asks for, and the least it needs to show its marks.
constexpr int kPreferredCell = 18;
constexpr int kMinimumCell = 12;

// Black text on the light swatches, white on the dark ones.
QColor markColour(const QColor &Swatch)
{
    // Lightness above 128 counts as light and gets black text; 128 and below gets white.
    return Swatch.lightness() > 128 ? QColor(Qt::black) : QColor(Qt::white);
}

}  // namespace

ColorGrid::ColorGrid(QWidget *parent) : QWidget(parent)
{
    setFont(ScreenFont(9, true));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

// A value out of range, such as -1 or 16, becomes 0. The setters compare after this, so setting 20
// while the mark is on 0 emits nothing.
int ColorGrid::accepted(int Index) { return Index >= 0 && Index < kSwatchCount ? Index : 0; }

void ColorGrid::setForegroundIndex(int Index)
{
    Index = accepted(Index);
    if (Index == foreground_)
        return;
    foreground_ = Index;
    update();
    emit changed();
}

void ColorGrid::setBackgroundIndex(int Index)
{
    Index = accepted(Index);
    if (Index == background_)
        return;
    background_ = Index;
    update();
    emit changed();
}

void ColorGrid::setBackgroundEnabled(bool On)
{
    // Switching the background mark on or off repaints but emits no changed().
    if (On == backgroundEnabled_)
        return;
    backgroundEnabled_ = On;
    update();
}

void ColorGrid::setColumns(int Columns)
{
    // An invalid count becomes 4 before the comparison. updateGeometry tells the layout that the
    // size hints, which follow columns_, have changed.
    if (Columns != 16 && Columns != 8 && Columns != 4 && Columns != 2 && Columns != 1)
        Columns = 4;
    if (Columns == columns_)
        return;
    columns_ = Columns;
    updateGeometry();
    update();
}

QRect ColorGrid::SwatchRect(int Index) const
{
    if (Index < 0 || Index >= kSwatchCount)
        return QRect();
    const int col = Index % columns_;
    const int row = Index / columns_;
    // Every swatch gets its share of the width and height; the remainders
    // go to the last column and row, so the swatches fill the widget.
    const int left = col * width() / columns_;
    // With width 70 and 4 columns the edges are 0, 17, 35, 52 and 70, giving widths 17, 18, 17 and
    // 18. Each swatch starts where the previous one ends, so they never overlap.
    const int right = (col + 1) * width() / columns_;
    const int top = row * height() / Rows();
    const int bottom = (row + 1) * height() / Rows();
    return QRect(left, top, right - left, bottom - top);
}

int ColorGrid::IndexAt(const QPoint &Pos) const
{
    // The first containing swatch wins; a point outside the widget gives -1.
    for (int i = 0; i < kSwatchCount; ++i)
        if (SwatchRect(i).contains(Pos))
            return i;
    return -1;
}

// At 4 columns this asks for 72x72, and the minimum below is 48x48.
QSize ColorGrid::sizeHint() const { return QSize(columns_ * kPreferredCell, Rows() * kPreferredCell); }

QSize ColorGrid::minimumSizeHint() const { return QSize(columns_ * kMinimumCell, Rows() * kMinimumCell); }

void ColorGrid::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    for (int i = 0; i < kSwatchCount; ++i) {
        const QRect r = SwatchRect(i);
        const QColor colour = ColorFromIndex(static_cast<std::uint8_t>(i));
        // A sunken cell: dark top and left edges, light bottom and right.
        p.fillRect(r, colour);
        p.setPen(QColor(0x80, 0x80, 0x80));
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(Qt::white);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());

        const bool fg = i == foreground_;
        const bool bg = backgroundEnabled_ && i == background_;
        if (!fg && !bg)
            continue;
        const QString mark = fg && bg ? QStringLiteral("FB") : fg ? QStringLiteral("FG") : QStringLiteral("BG");
        p.setPen(markColour(colour));
        p.drawText(r, Qt::AlignCenter, mark);
    }
}

void ColorGrid::mousePressEvent(QMouseEvent *event)
{
    // A press outside every swatch is ignored and goes to the parent. A right press in one-mark
    // mode, or a middle press, is still accepted without any change.
    const int index = IndexAt(event->position().toPoint());
    if (index < 0) {
        event->ignore();
        return;
    }
    if (event->button() == Qt::LeftButton)
        setForegroundIndex(index);
    else if (event->button() == Qt::RightButton && backgroundEnabled_)
        setBackgroundIndex(index);
    event->accept();
}
