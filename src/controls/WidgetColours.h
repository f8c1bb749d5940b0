#pragma once
// Colours set on one widget through its palette.
#include <QColor>

class QWidget;

// The text colour of a widget (a label's text); nothing for no widget.
void SetTextColour(QWidget *W, const QColor &C);
// The fill colour of a widget, which then paints its background; nothing
// for no widget.
void SetFill(QWidget *W, const QColor &C);
