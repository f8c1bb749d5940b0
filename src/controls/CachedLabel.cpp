/*
 * Paints a label from a cached picture when it fills its background with one opaque solid colour
 * and shows no pixmap; otherwise QLabel paints it. A hidden label set up like this one redraws the
 * picture whenever the text, size, font, palette, enabled state or device pixel ratio differ from
 * the stored ones. Only the requested rectangles are then copied.
 */
#include "controls/CachedLabel.h"

#include <QPaintEvent>
#include <QPainter>

void TCachedLabel::paintEvent(QPaintEvent *event)
{
    const QBrush fill = palette().brush(backgroundRole());
    if (!autoFillBackground() || fill.style() != Qt::SolidPattern || !fill.isOpaque() || !pixmap().isNull()) {
        QLabel::paintEvent(event);
        return;
    }
    const qreal ratio = devicePixelRatioF();
    const bool same = !picture_.isNull() && text_ == text() && size_ == size() && font_ == font() &&
                      palette_ == palette().cacheKey() && enabled_ == isEnabled() && ratio_ == ratio;
    if (!same) {
        // A label of its own, never shown, draws the picture: this one is
        // inside its paint and cannot be drawn again from here.
        QLabel model;
        model.setText(text());
        model.setTextFormat(textFormat());
        model.setAlignment(alignment());
        model.setIndent(indent());
        model.setMargin(margin());
        model.setContentsMargins(contentsMargins());
        model.setWordWrap(wordWrap());
        model.setFrameStyle(frameStyle());
        model.setLineWidth(lineWidth());
        model.setMidLineWidth(midLineWidth());
        model.setLayoutDirection(layoutDirection());
        model.setFont(font());
        // Every colour set on it explicitly: a label without a parent would
        // take the ones this label inherits from the program's palette.
        QPalette colours;
        for (int g = 0; g < QPalette::NColorGroups; ++g)
            for (int r = 0; r < QPalette::NColorRoles; ++r)
                colours.setBrush(QPalette::ColorGroup(g), QPalette::ColorRole(r),
                                 palette().brush(QPalette::ColorGroup(g), QPalette::ColorRole(r)));
        model.setPalette(colours);
        model.setBackgroundRole(backgroundRole());
        model.setForegroundRole(foregroundRole());
        model.setAutoFillBackground(true);
        model.setEnabled(isEnabled());
        model.setStyle(style());
        model.resize(size());
        // The picture is in device pixels: a 100x20 label at ratio 1.5 gives a 150x30 pixmap,
        // which is drawn as 100x20.
        picture_ = QPixmap(size() * ratio);
        picture_.setDevicePixelRatio(ratio);
        // DrawWindowBackground makes the model's opaque fill part of the picture, so every pixel
        // of it is covered.
        model.render(&picture_, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        text_ = text();
        size_ = size();
        font_ = font();
        palette_ = palette().cacheKey();
        enabled_ = isEnabled();
        ratio_ = ratio;
    }
    QPainter p(this);
    // Each region rectangle maps to the same area of the picture scaled by the ratio: (10,4,20,8)
    // at ratio 2 copies (20,8,40,16).
    for (const QRect &r : event->region())
        p.drawPixmap(r, picture_,
                     QRectF(r.x() * ratio, r.y() * ratio, r.width() * ratio, r.height() * ratio).toAlignedRect());
}
