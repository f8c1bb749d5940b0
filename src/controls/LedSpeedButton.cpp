#include "controls/LedSpeedButton.h"

#include <QApplication>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>

namespace {

const QColor kFrameGray(0x80, 0x80, 0x80);
const QColor kFrameSilver(0xC0, 0xC0, 0xC0);

}  // namespace

TLedSpeedButton::TLedSpeedButton(QWidget *parent)
    : QToolButton(parent), ledColor_(Qt::black)
{
    setFocusPolicy(Qt::NoFocus);
    setAcceptDrops(true);
}

// The LED writers schedule a paint (update()) only when the value changed:
// buttons changed in one handler are drawn in one pass, and writing what a
// button already shows paints nothing.
void TLedSpeedButton::setLedColor(const QColor &value)
{
    if (value == ledColor_)
        return;
    ledColor_ = value;
    update();
}

void TLedSpeedButton::setLedWidth(int value)
{
    value = value < 0 ? 0 : value;
    if (value == ledWidth_)
        return;
    ledWidth_ = value;
    update();
}

void TLedSpeedButton::setLedCaption(const QString &value)
{
    if (value == ledCaption_)
        return;
    ledCaption_ = value;
    update();
}

void TLedSpeedButton::setSpacing(int value)
{
    if (value == spacing_)
        return;
    spacing_ = value;
    update();
}

void TLedSpeedButton::paintEvent(QPaintEvent *event)
{
    QToolButton::paintEvent(event);
    if (ledWidth_ <= 0)
        return;

    const int d = IsDown() ? 1 : 0;
    const int a = d + 3;
    const int bottom = height() + d - 5;
    const int right = a + ledWidth_;

    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, false);

    // The frame and the LED need at least one row between top and bottom;
    // a button too low for that shows only the text.
    if (bottom > a) {
        // Each line leaves out its end point, so the corners (a, bottom) and
        // (right, a) belong to the silver lines and (a, a) to the gray one.
        QPen pen(kFrameGray);
        pen.setWidth(0);
        p.setPen(pen);
        p.drawLine(a + 1, a, right, a);
        p.drawLine(a, a, a, bottom - 1);
        pen.setColor(kFrameSilver);
        p.setPen(pen);
        p.drawLine(a, bottom, right - 1, bottom);
        p.drawLine(right, a + 1, right, bottom);

        const QRect led(QPoint(d + 4, d + 4), QPoint(right - 1, bottom - 1));
        if (led.isValid())
            p.fillRect(led, ledColor_);
    }

    const QRect caption = CaptionRect(d != 0);
    if (caption.isEmpty())
        return;
    const QWidget *back = parentWidget() ? parentWidget() : this;
    // The caption is written in the font's colour on the parent's colour,
    // whatever the button's state: a disabled button keeps its LED text as
    // it is (only the button face shows the state).
    p.setFont(font());
    p.setPen(palette().color(QPalette::Active, QPalette::ButtonText));
    p.fillRect(caption, back->palette().color(QPalette::Active, back->backgroundRole()));
    p.drawText(caption.left(), caption.top() + QFontMetrics(font()).ascent(), ledCaption_);
}

QRect TLedSpeedButton::CaptionRect(bool Down) const
{
    if (ledWidth_ <= 0 || ledCaption_.isEmpty())
        return QRect();
    const QFontMetrics fm(font());
    const int d = Down ? 1 : 0;
    const int x = d + 3 + ledWidth_ + spacing_;
    const int y = (height() - fm.height()) / 2 + d;
    return QRect(x, y, fm.horizontalAdvance(ledCaption_), fm.height());
}

void TLedSpeedButton::mousePressEvent(QMouseEvent *event)
{
    if (dragMode_ == dmAutomatic && event->button() == Qt::LeftButton) {
        pressed_ = true;
        pressPos_ = event->position().toPoint();
        event->accept();
        return;
    }
    QToolButton::mousePressEvent(event);
}

void TLedSpeedButton::mouseMoveEvent(QMouseEvent *event)
{
    if (pressed_ && (event->buttons() & Qt::LeftButton)) {
        if ((event->position().toPoint() - pressPos_).manhattanLength()
            >= QApplication::startDragDistance()) {
            pressed_ = false;
            QPoint pos;
            QObject *target = ControlDrag::run(this, &pos);
            emit EndDrag(target, pos);
        }
        event->accept();
        return;
    }
    pressed_ = false;
    QToolButton::mouseMoveEvent(event);
}

bool TLedSpeedButton::askDragOver(QObject *source, const QPoint &pos, TDragState state)
{
    // Nobody asked: the button takes nothing.
    if (!isSignalConnected(QMetaMethod::fromSignal(&TLedSpeedButton::DragOver)))
        return false;
    bool accept = true;
    emit DragOver(source, pos, state, &accept);
    return accept;
}

void TLedSpeedButton::dragEnterEvent(QDragEnterEvent *event)
{
    dragSource_ = event->source();
    if (askDragOver(dragSource_, event->position().toPoint(), dsDragEnter))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TLedSpeedButton::dragMoveEvent(QDragMoveEvent *event)
{
    if (askDragOver(event->source(), event->position().toPoint(), dsDragMove))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TLedSpeedButton::dragLeaveEvent(QDragLeaveEvent *event)
{
    askDragOver(dragSource_, mapFromGlobal(QCursor::pos()), dsDragLeave);
    dragSource_ = nullptr;
    event->accept();
}

void TLedSpeedButton::dropEvent(QDropEvent *event)
{
    dragSource_ = nullptr;
    event->acceptProposedAction();
    emit DragDrop(event->source(), event->position().toPoint());
}
