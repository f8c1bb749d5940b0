/*
 * Implements the meter field. Feed and Clear change a mutex-guarded copy of the last block from
 * any thread and keep at most one queued repaint waiting. On the field's thread, the paint handler
 * asks the state source for the recorder's state and turns that state and the block into a
 * tMeterPicture through MeterPicture. It draws the frame, then one of text, bars, a trace or
 * balls. The helpers only turn the picture's plain records into QPainter calls. shown_, kept by
 * the show and hide handlers, lets Feed drop blocks while the field is hidden.
 */
#include "controls/LevelMeterField.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <new>

#include "controls/ScreenFont.h"

namespace {

// MeterColourRgb gives only the red, green and blue bytes; OR-ing in 0xFF000000 makes the colour
// fully opaque.
QColor colourOf(tMeterColour c) { return QColor(QRgb(0xFF000000u | MeterColourRgb(c))); }

// QRect built from two corner points includes both of them, so Right and Bottom are the last
// pixels covered.
QRect rectOf(const tMeterRect &r) { return QRect(QPoint(r.Left, r.Top), QPoint(r.Right, r.Bottom)); }

void drawText(QPainter &p, const tMeterText &t, int W, int H)
{
    p.setPen(QPen(colourOf(t.Colour), 1));
    p.setFont(TLevelMeter::MessageFont());
    const QFontMetrics fm(p.font());
    int x = 0;
    int y = 0;
    // MeterTextOrigin gives the text's top-left corner, and drawText below takes a baseline, so
    // the ascent is added to y.
    MeterTextOrigin(W, H, fm.horizontalAdvance(t.Text), fm.height(), x, y);
    const tMeterRect clip = MeterTextClip(W, H);
    // The clip's right and bottom edges lie outside it.
    p.setClipRect(QRect(QPoint(clip.Left, clip.Top), QPoint(clip.Right - 1, clip.Bottom - 1)));
    p.drawText(x, y + fm.ascent(), t.Text);
    p.setClipping(false);
}

void drawBars(QPainter &p, const tMeterBars &b)
{
    // The two readings of a block are drawn one over the other; only the
    // second stays on the field, so that is the one drawn.
    for (const tMeterBarRow &row : b.Rows) {
        // The rows below are always 10 pixels tall.
        const int level = row.Levels[1];
        if (b.Segmented) {
            // Segmented bars are 25 blocks, each 3 x 10 pixels at MeterSegmentX, each coloured by
            // its index against the level.
            for (int i = 1; i <= 25; ++i)
                p.fillRect(MeterSegmentX(b.X0, i), row.Top, 3, 10, colourOf(MeterSegmentColour(i, level)));
        } else {
            // Continuous bars are 100 one-pixel columns, from X0 to X0 + 99.
            for (int i = 1; i <= 100; ++i)
                p.fillRect(b.X0 + i - 1, row.Top, 1, 10, colourOf(MeterColumnColour(i, level)));
        }
    }
}

void drawTrace(QPainter &p, const tMeterTrace &t, bool Joined)
{
    // Sample i goes to x = X0 + Step * i and y = Mid + offset. For example, with X0 2, Step 3 and
    // Mid 20, offset -5 at i 4 lands at (14, 15).
    auto one = [&](const std::vector<int> &Offsets, tMeterColour Colour) {
        p.setPen(QPen(colourOf(Colour), 1));
        QPolygon points;
        points.reserve(int(Offsets.size()));
        for (std::size_t i = 0; i < Offsets.size(); ++i)
            points << QPoint(t.X0 + t.Step * int(i), t.Mid + Offsets[i]);
        if (Joined)
            p.drawPolyline(points);
        else
            p.drawPoints(points);
    };
    one(t.Left, tMeterColour::Yellow);
    // Without a right channel only the yellow left trace is drawn.
    if (!t.Right.empty())
        one(t.Right, tMeterColour::Aqua);
}

void drawBalls(QPainter &p, const tMeterBalls &b)
{
    for (const tMeterBall &ball : b.Balls) {
        p.setPen(QPen(colourOf(ball.Colour), b.PenWidth));
        // Unfilled balls are painted black inside, so only the ring in the ball's colour shows.
        p.setBrush(b.Filled ? colourOf(ball.Colour) : QColor(Qt::black));
        p.drawEllipse(QPoint(ball.X, ball.Y), ball.Radius, ball.Radius);
    }
}

}  // namespace

TLevelMeter::TLevelMeter(QWidget *parent) : QWidget(parent)
{
    // Qt skips erasing the background before each paint, so every paint must cover the field
    // itself, starting with the frame.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(138, 42);
}

// 10 points at 96 pixels per inch.
QFont TLevelMeter::MessageFont() { return ScreenFont(13); }

void TLevelMeter::Feed(const tWaveFormat &Format, const uint8_t *LP, const uint8_t *RP, std::size_t Size)
{
    // A null left pointer is accepted only with Size 0, which stores an empty block.
    if (!shown_.load() || (!LP && Size > 0))
        return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Both reserves happen before block_ is touched. If either throws bad_alloc, the function
        // returns with the previous block intact, and the assigns below fit in the room already
        // reserved.
        try {
            // The copies keep their room from block to block; only a larger
            // block than any before asks for more.
            block_.Left.reserve(Size);
            if (RP)
                block_.Right.reserve(Size);
        } catch (const std::bad_alloc &) {
            return;
        }
        block_.Format = Format;
        block_.Left.assign(LP, LP + Size);
        block_.HasRight = RP != nullptr;
        if (RP)
            block_.Right.assign(RP, RP + Size);
        else
            block_.Right.clear();
    }
    // The lock is released before posting, so the paint, which takes the same lock, is never
    // waited on from here.
    scheduleRepaint();
}

void TLevelMeter::Clear()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        block_.Left.clear();
        block_.Right.clear();
        block_.HasRight = false;
    }
    scheduleRepaint();
}

tMeterBlock TLevelMeter::Snapshot() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return block_;
}

void TLevelMeter::scheduleRepaint()
{
    // One repaint waiting is enough: it draws whatever block is last by then.
    if (!repaintPosted_.exchange(true))
        QMetaObject::invokeMethod(
            this,
            [this] {
                repaintPosted_ = false;
                update();
            },
            Qt::QueuedConnection);
}

void TLevelMeter::setMeterMenu(QMenu *Menu) { menu_ = Menu; }

tMeterState TLevelMeter::state() const { return stateSource_ ? stateSource_() : tMeterState{}; }

tMeterPicture TLevelMeter::CurrentPicture() const
{
    const tMeterState s = state();
    std::lock_guard<std::mutex> lock(mutex_);
    // The state source is called before the lock is taken, so a slow source never holds up Feed on
    // the capture thread.
    return MeterPicture(s.SoundCard, s.RecorderLocked, s.RecorderRunning, s.Type, block_, s.Scale, width(),
                        height());
}

void TLevelMeter::paintEvent(QPaintEvent *)
{
    const int W = width();
    const int H = height();
    tMeterPicture picture;
    try {
        picture = CurrentPicture();
    } catch (...) {
        // Nothing drawn but the frame this time.
    }
    // Once a picture asks for it, the menu is forgotten and right clicks fall through to QWidget.
    if (picture.DropsPopup)
        menu_ = nullptr;

    QPainter p(this);
    for (const tMeterRect &r : MeterFrame(W, H))
        p.fillRect(rectOf(r), colourOf(r.Colour));
    switch (picture.What) {
    case tMeterPicture::None:
        break;
    case tMeterPicture::Text:
        drawText(p, picture.Message, W, H);
        break;
    case tMeterPicture::Bars:
        drawBars(p, picture.BarPicture);
        break;
    case tMeterPicture::Wave:
        drawTrace(p, picture.Trace, true);
        break;
    case tMeterPicture::Points:
        drawTrace(p, picture.Trace, false);
        break;
    case tMeterPicture::Balls:
        drawBalls(p, picture.BallPicture);
        break;
    }
}

void TLevelMeter::mouseReleaseEvent(QMouseEvent *e)
{
    // A release outside the field cancels the click.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit clicked();
    QWidget::mouseReleaseEvent(e);
}

void TLevelMeter::contextMenuEvent(QContextMenuEvent *e)
{
    if (menu_) {
        menu_->popup(e->globalPos());
        e->accept();
        return;
    }
    QWidget::contextMenuEvent(e);
}

void TLevelMeter::showEvent(QShowEvent *e)
{
    // shown_ is atomic because Feed reads it from the capture thread.
    shown_ = isVisible();
    QWidget::showEvent(e);
}

void TLevelMeter::hideEvent(QHideEvent *e)
{
    shown_ = false;
    QWidget::hideEvent(e);
}
