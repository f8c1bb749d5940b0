#include "main/WindowPlacement.h"

namespace {
// Integer division truncates toward zero, as the centring asks.
int centred(int Screen, int Window) { return (Screen - Window) / 2; }
}  // namespace

QPoint CenteredWindowPos(QSize Window, QSize Screen)
{
    return QPoint(centred(Screen.width(), Window.width()), centred(Screen.height(), Window.height()));
}

QPoint MovedWindowPos(QPoint Target, QSize Window, QSize Screen, bool Correct)
{
    if (!Correct)
        return Target;
    auto axis = [](int Wanted, int Size, int Screen) {
        if (static_cast<long long>(Wanted) + Size > Screen)
            return centred(Screen, Size);
        return Wanted < 0 ? 0 : Wanted;
    };
    return QPoint(axis(Target.x(), Window.width(), Screen.width()),
                  axis(Target.y(), Window.height(), Screen.height()));
}

QPoint CorrectedWindowPos(QPoint Pos, QSize Window, QSize Screen, bool Correct)
{
    if (!Correct)
        return Pos;
    if (Screen.width() < Window.width() || Screen.height() < Window.height())
        return QPoint(0, 0);
    int left = Pos.x() < 0 ? 0 : Pos.x();
    int top = Pos.y() < 0 ? 0 : Pos.y();
    if (static_cast<long long>(top) + Window.height() > Screen.height())
        top = centred(Screen.height(), Window.height());
    if (static_cast<long long>(left) + Window.width() > Screen.width())
        left = centred(Screen.width(), Window.width());
    return QPoint(left, top);
}
