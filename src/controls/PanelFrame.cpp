#include "controls/PanelFrame.h"

#include <QPaintEvent>

void TPanelFrame::paintEvent(QPaintEvent *event)
{
    // The border lies outside the contents rectangle.
    if (contentsRect().contains(event->region().boundingRect()))
        return;
    QFrame::paintEvent(event);
}
