/*
 * Each function changes one palette role in a copy of the widget's palette and sets that copy
 * back; SetFill also turns on background filling, which makes the widget paint that Window colour.
 */
#include "controls/WidgetColours.h"

#include <QPalette>
#include <QWidget>

void SetTextColour(QWidget *W, const QColor &C)
{
    if (!W)
        return;
    QPalette pal = W->palette();
    pal.setColor(QPalette::WindowText, C);
    W->setPalette(pal);
}

void SetFill(QWidget *W, const QColor &C)
{
    if (!W)
        return;
    QPalette pal = W->palette();
    pal.setColor(QPalette::Window, C);
    W->setPalette(pal);
    W->setAutoFillBackground(true);
}
