/*
 * Implements the gradient strip. Every repaint builds the gradient as a fresh RGB32 image of the
 * widget's size and paints the caption over it. Setters that change the look call DrawGradient,
 * which repaints synchronously. The mouse handlers turn presses and releases into Click, DblClick
 * and MouseDown/Move/Up signals, and in automatic drag mode start a ControlDrag once the pointer
 * has moved far enough. The drag handlers forward enter, move and leave to DragOver and report
 * drops with DragDrop.
 */
#include "controls/NetGradient.h"

#include <QApplication>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFontMetrics>
#include <QImage>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <climits>
#include <cstdint>

TNetGradient::TNetGradient(QWidget *parent)
    : QWidget(parent),
      beginColor_(0x80, 0x80, 0x80),
      endColor_(palette().color(QPalette::Button)),
      caption_(QStringLiteral("TNetGradient"))
{
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAcceptDrops(true);
    resize(400, 25);
}

// The product is taken in 64 bits, so even INT_MIN * INT_MIN (2^62) cannot overflow before the
// division.
int TNetGradient::MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    const int64_t num = static_cast<int64_t>(a) * b;
    const bool negative = (num < 0) != (c < 0);
    const uint64_t n = num < 0 ? static_cast<uint64_t>(-num) : static_cast<uint64_t>(num);
    const uint64_t den = c < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(c)) : static_cast<uint64_t>(c);
    // Rounding works on magnitudes, and the sign is applied afterwards. For example, MulDiv(-1, 3,
    // 2) gives n 3, den 2, q (3 + 1) / 2 = 2 and a result of -2. MulDiv(1, 400, 255) gives (400 +
    // 127) / 255 = 2.
    const uint64_t q = (n + den / 2) / den;  // halves away from zero
    if (q > static_cast<uint64_t>(INT_MAX))
        return -1;
    return negative ? -static_cast<int>(q) : static_cast<int>(q);
}

void TNetGradient::setFillDirection(TFillDirection value)
{
    // Setting the same direction again draws nothing.
    if (value == fillDirection_)
        return;
    fillDirection_ = value;
    DrawGradient();
    update();
}

void TNetGradient::setFillDirectionCode(int value)
{
    // Any code other than fdRightToLeft is taken as left to right.
    setFillDirection(value == fdRightToLeft ? fdRightToLeft : fdLeftToRight);
}

void TNetGradient::setBeginColor(const QColor &value)
{
    beginColor_ = value;
    DrawGradient();
    update();
}

void TNetGradient::setEndColor(const QColor &value)
{
    endColor_ = value;
    DrawGradient();
    update();
}

void TNetGradient::setAutoSize(bool value)
{
    autoSize_ = value;
    update();
}

void TNetGradient::setNumberOfColors(int value)
{
    // The band arithmetic divides by the count: none is not a gradient.
    numberOfColors_ = std::clamp(value, 1, 255);
    update();
}

void TNetGradient::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The caption is drawn in the widget's font, so a font change redraws at once.
    if (event->type() == QEvent::FontChange)
        DrawGradient();
}

void TNetGradient::setCaption(const QString &value)
{
    caption_ = value;
    DrawGradient();
}

void TNetGradient::setTextTop(int value)
{
    textTop_ = value;
    DrawGradient();
}

void TNetGradient::setTextLeft(int value)
{
    textLeft_ = value;
    DrawGradient();
}

void TNetGradient::DrawGradient()
{
    // repaint() paints before returning, unlike update(), which only schedules a paint.
    repaint();
}

QImage TNetGradient::GradientImage() const
{
    const int W = width();
    const int H = height();
    if (W <= 0 || H <= 0)
        return QImage();
    QImage picture(W, H, QImage::Format_RGB32);
    // A failed allocation also gives a null image; the paint handler then draws nothing.
    if (picture.isNull())
        return picture;

    QColor start = beginColor_.toRgb();
    QColor end = endColor_.toRgb();
    if (fillDirection_ == fdRightToLeft)
        std::swap(start, end);
    const int dr = end.red() - start.red();
    const int dg = end.green() - start.green();
    const int db = end.blue() - start.blue();

    const int N = numberOfColors_;
    // Band N would start at the right edge and lies outside the picture, so
    // the bands 0 .. N - 1 fill it. The bands are solid runs of pixels,
    // written straight into the first row (a painter's fill per band cost
    // far more than the strip is wide), and the row is copied below.
    QRgb *row = reinterpret_cast<QRgb *>(picture.scanLine(0));
    for (int i = 0; i < N; ++i) {
        const int x0 = MulDiv(i, W, N);
        const int x1 = MulDiv(i + 1, W, N);
        // When N exceeds the width, some bands round to no pixels and are skipped. For example,
        // with W 100 and N 255, band 0 spans MulDiv(0,100,255) = 0 to MulDiv(1,100,255) = 0.
        if (x1 <= x0)
            continue;
        QColor colour = start;
        // The colour steps over N - 1 intervals, so band 0 is start and band N - 1 is end. With W
        // 10, N 3 and red 0 to 255, the bands cover 0..3, 3..7 and 7..10 in red 0, MulDiv(1,255,2)
        // = 128 and 255.
        if (N >= 2) {
            colour = QColor((start.red() + MulDiv(i, dr, N - 1)) & 0xFF,
                            (start.green() + MulDiv(i, dg, N - 1)) & 0xFF,
                            (start.blue() + MulDiv(i, db, N - 1)) & 0xFF);
        }
        std::fill(row + x0, row + x1, colour.rgb());
    }
    for (int y = 1; y < H; ++y)
        std::copy(row, row + W, reinterpret_cast<QRgb *>(picture.scanLine(y)));
    return picture;
}

void TNetGradient::paintEvent(QPaintEvent *)
{
    const QImage picture = GradientImage();
    if (picture.isNull())
        return;
    QPainter p(this);
    p.drawImage(0, 0, picture);
    if (caption_.isEmpty())
        return;
    p.setFont(font());
    // The font's own colour, also while the strip is disabled.
    p.setPen(palette().color(QPalette::Active, QPalette::WindowText));
    p.setBackgroundMode(Qt::TransparentMode);
    // drawText takes a baseline, so adding the ascent puts the text's top at TextTop.
    p.drawText(textLeft_, textTop_ + QFontMetrics(font()).ascent(), caption_);
}

bool TNetGradient::event(QEvent *e)
{
    // Returning true marks the tooltip event handled, so QWidget never shows the hint.
    if (e->type() == QEvent::ToolTip && !showHint_) {
        e->ignore();
        return true;
    }
    return QWidget::event(e);
}

void TNetGradient::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        leftPressed_ = true;
        pressPos_ = pos;
    }
    emit MouseDown(event->button(), event->modifiers(), pos);
}

void TNetGradient::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    // A drag starts only while the left button, pressed on this strip, is still held and the
    // pointer has moved at least the platform's drag distance (Manhattan).
    if (dragMode_ == dmAutomatic && leftPressed_ && (event->buttons() & Qt::LeftButton)
        && (pos - pressPos_).manhattanLength() >= QApplication::startDragDistance()) {
        // Clearing the press means the release after the drag emits no Click and the next moves
        // start no second drag. The move that starts the drag emits no MouseMove.
        leftPressed_ = false;
        QPoint dropPos;
        QObject *target = ControlDrag::run(this, &dropPos);
        emit EndDrag(target, dropPos);
        return;
    }
    emit MouseMove(event->modifiers(), pos);
}

void TNetGradient::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    // A click needs a left press that began here and was not used up by a drag or double click,
    // and a release inside the strip.
    const bool click = event->button() == Qt::LeftButton && leftPressed_ && rect().contains(pos);
    if (event->button() == Qt::LeftButton)
        leftPressed_ = false;
    if (click)
        emit Click();
    emit MouseUp(event->button(), event->modifiers(), pos);
}

void TNetGradient::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click: no click follows its release.
    leftPressed_ = false;
    if (event->button() == Qt::LeftButton)
        emit DblClick();
    emit MouseDown(event->button(), event->modifiers(), event->position().toPoint());
}

bool TNetGradient::askDragOver(QObject *source, const QPoint &pos, TDragState state)
{
    // Without a listener every drag is refused. With one, accept starts true, so a slot that
    // leaves it alone takes the drag.
    if (!isSignalConnected(QMetaMethod::fromSignal(&TNetGradient::DragOver)))
        return false;
    bool accept = true;
    emit DragOver(source, pos, state, &accept);
    return accept;
}

void TNetGradient::dragEnterEvent(QDragEnterEvent *event)
{
    // The source is kept because a leave event carries neither the source nor a position.
    dragSource_ = event->source();
    if (askDragOver(dragSource_, event->position().toPoint(), dsDragEnter))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TNetGradient::dragMoveEvent(QDragMoveEvent *event)
{
    if (askDragOver(event->source(), event->position().toPoint(), dsDragMove))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TNetGradient::dragLeaveEvent(QDragLeaveEvent *event)
{
    // The leave position comes from the cursor, mapped into the strip's coordinates.
    askDragOver(dragSource_, mapFromGlobal(QCursor::pos()), dsDragLeave);
    dragSource_ = nullptr;
    event->accept();
}

void TNetGradient::dropEvent(QDropEvent *event)
{
    dragSource_ = nullptr;
    // DragOver is not asked again here; Qt delivers a drop only where the last enter or move was
    // accepted.
    event->acceptProposedAction();
    emit DragDrop(event->source(), event->position().toPoint());
}
