#include "model/SpectrumCanvas.h"

#include <QFontMetrics>
#include <QPainter>

#include <cstdlib>

tSpectrumFonts tSpectrumFonts::Of(const QFont &Family)
{
    tSpectrumFonts f;
    f.Regular = Family;
    f.Regular.setPixelSize(kPixelSize);
    f.Regular.setBold(false);
    f.Bold = f.Regular;
    f.Bold.setBold(true);
    return f;
}

int tSpectrumFonts::Width(const QString &Text, bool IsBold) const
{
    return QFontMetrics(Font(IsBold)).horizontalAdvance(Text);
}

QVector<int> tSpectrumFonts::Advances(const QString &Text, bool IsBold) const
{
    // Each advance is the growth of the width of the text up to it, so the
    // advances add up to the width of the whole text, kerning included.
    const QFontMetrics fm(Font(IsBold));
    QVector<int> out;
    out.reserve(Text.size());
    int before = 0;
    for (int i = 1; i <= Text.size(); ++i) {
        const int upTo = fm.horizontalAdvance(Text.left(i));
        out.push_back(upTo - before);
        before = upTo;
    }
    return out;
}

PainterSpectrumCanvas::PainterSpectrumCanvas(QPainter &Painter, const tSpectrumFonts &Fonts)
    : painter_(Painter), fonts_(Fonts)
{
    painter_.setRenderHint(QPainter::Antialiasing, false);
}

void PainterSpectrumCanvas::FillRect(int Left, int Top, int Right, int Bottom, const QColor &Colour)
{
    if (Right <= Left || Bottom <= Top)
        return;
    painter_.fillRect(QRect(Left, Top, Right - Left, Bottom - Top), Colour);
}

void PainterSpectrumCanvas::Line(int X1, int Y1, int X2, int Y2, const QColor &Colour)
{
    if (X1 == X2 && Y1 == Y2)
        return;
    // Straight lines, the picture's only kind, as one rectangle each; the
    // end point is left out.
    if (X1 == X2) {
        const int top = Y1 < Y2 ? Y1 : Y2 + 1;
        painter_.fillRect(QRect(X1, top, 1, std::abs(Y2 - Y1)), Colour);
        return;
    }
    if (Y1 == Y2) {
        const int left = X1 < X2 ? X1 : X2 + 1;
        painter_.fillRect(QRect(left, Y1, std::abs(X2 - X1), 1), Colour);
        return;
    }
    // Any other slope: Bresenham's walk, every point but the last.
    painter_.setPen(QPen(Colour, 1));
    const int dx = std::abs(X2 - X1), dy = -std::abs(Y2 - Y1);
    const int sx = X1 < X2 ? 1 : -1, sy = Y1 < Y2 ? 1 : -1;
    int err = dx + dy, x = X1, y = Y1;
    while (x != X2 || y != Y2) {
        painter_.drawPoint(x, y);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void PainterSpectrumCanvas::Text(int X, int Y, const QString &Text, const QColor &Colour, bool Bold)
{
    painter_.setFont(fonts_.Font(Bold));
    painter_.setPen(Colour);
    const QFontMetrics fm(fonts_.Font(Bold));
    painter_.drawText(QRect(X, Y, fm.horizontalAdvance(Text) + 1, fm.height()),
                      Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, Text);
}

int PainterSpectrumCanvas::TextWidth(const QString &Text, bool Bold)
{
    return fonts_.Width(Text, Bold);
}
