#include "controls/QuietSlider.h"

#include <QStyle>
#include <QStyleOptionSlider>

QRect TQuietSlider::handleRect() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
}

void TQuietSlider::sliderChange(SliderChange change)
{
    // What the slider shows depends on its value only through the handle's
    // place; any other change (range, orientation, steps) paints as usual.
    if (change == SliderValueChange && !painted_.isEmpty() && handleRect() == painted_)
        return;
    QSlider::sliderChange(change);
}

void TQuietSlider::paintEvent(QPaintEvent *event)
{
    QSlider::paintEvent(event);
    painted_ = handleRect();
}
