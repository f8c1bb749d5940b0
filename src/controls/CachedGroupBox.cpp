#include "controls/CachedGroupBox.h"

#include <QPainter>
#include <QPaintEvent>
#include <QStyleOptionGroupBox>
#include <QStylePainter>

void TCachedGroupBox::paintEvent(QPaintEvent *event)
{
    // A title's text drawn on a clear picture and then copied would not
    // blend with the ground as it does when drawn on it.
    if (isCheckable() || !title().isEmpty()) {
        QGroupBox::paintEvent(event);
        return;
    }
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    const qreal ratio = devicePixelRatioF();
    const bool same = !frame_.isNull() && size_ == size() && palette_ == palette().cacheKey() &&
                      font_ == font() && title_ == title() && state_ == int(option.state) &&
                      style_ == style() && ratio_ == ratio;
    if (!same) {
        frame_ = QPixmap(size() * ratio);
        frame_.setDevicePixelRatio(ratio);
        frame_.fill(Qt::transparent);
        {
            // What QGroupBox::paintEvent draws, with a painter set up from
            // the widget as its own is, into the picture.
            QStylePainter p(&frame_, this);
            p.drawComplexControl(QStyle::CC_GroupBox, option);
        }
        size_ = size();
        palette_ = palette().cacheKey();
        font_ = font();
        title_ = title();
        state_ = int(option.state);
        style_ = style();
        ratio_ = ratio;
    }
    // Only the parts asked for are copied.
    QPainter p(this);
    for (const QRect &r : event->region())
        p.drawPixmap(r, frame_,
                     QRectF(r.x() * ratio, r.y() * ratio, r.width() * ratio, r.height() * ratio).toAlignedRect());
}
