#pragma once
#include <QFont>
#include <QGroupBox>
#include <QPixmap>
#include <QSize>
#include <QString>

class QStyle;

// A group box that draws its frame and title from a picture made once, as
// the style drew them, instead of asking the style on every paint. A
// control inside the group that changes often (a slider that follows the
// tuning, an LED button) lies over the group's frame image, so each of its
// paints repaints the part of the group beneath it; the style's frame is a
// stretched, blended image and costs far more than copying the same pixels.
// The picture is made again whenever anything the style's drawing depends
// on changes: size, palette, font, state (enabled, hovered) or style.
// Groups with a title or a check box draw as usual.
class TCachedGroupBox : public QGroupBox {
public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap frame_;
    QSize size_;
    qint64 palette_ = 0;
    QFont font_;
    QString title_;
    int state_ = 0;
    const QStyle *style_ = nullptr;
    qreal ratio_ = 0;
};
