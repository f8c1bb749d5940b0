/*
 * Works out the window's outer position for centring, moving and keeping it on the screen.
 * tWindowFrame holds a request until the framed window is seen at that place. Ask stores the
 * request and resets both counters. Look is then called on each check of the shown window and
 * returns a place to move the frame to, until two matching looks in a row or kMaxMoves moves end
 * the wait.
 */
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
        // The sum is widened to long long so that X plus width cannot overflow int. For example,
        // screen 1920, width 800 and X 1500 give 2300 > 1920, so x = (1920 - 800) / 2 = 560.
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
    // The edges are tested after the clamp to 0. For example, top 900, height 300 and screen 1080
    // give 1200 > 1080, so top becomes 390.
    if (static_cast<long long>(top) + Window.height() > Screen.height())
        top = centred(Screen.height(), Window.height());
    if (static_cast<long long>(left) + Window.width() > Screen.width())
        left = centred(Screen.width(), Window.width());
    return QPoint(left, top);
}

QPoint RequestedFramePos(const tFrameRequest &Request, QSize Outer, QSize Screen, bool Correct)
{
    const QPoint p =
        Request.Centre ? CenteredWindowPos(Outer, Screen) : MovedWindowPos(Request.At, Outer, Screen, Correct);
    // A centred window larger than the screen gets a negative place, which this turns into 0, 0
    // when Correct is set.
    return Request.KeepOnScreen ? CorrectedWindowPos(p, Outer, Screen, Correct) : p;
}

void tWindowFrame::Ask(const tFrameRequest &Request)
{
    request_ = Request;
    waiting_ = true;
    moves_ = 0;
    matches_ = 0;
}

void tWindowFrame::KeepOnScreen()
{
    if (waiting_)
        request_.KeepOnScreen = true;
}

std::optional<QPoint> tWindowFrame::Look(QRect Client, QMargins Frame, QSize Screen, bool Correct)
{
    // A null Frame means the window is not framed yet: the request stays held and nothing is
    // counted.
    if (!waiting_ || Frame.isNull())
        return std::nullopt;
    margins_ = Frame;
    const QPoint want = RequestedFramePos(request_, Client.size().grownBy(Frame), Screen, Correct);
    if (FrameCorner(Client.topLeft(), Frame) == want) {
        // Seen twice in a row: a late report of the desktop's first place
        // would have come in between.
        if (++matches_ >= 2)
            waiting_ = false;
        return std::nullopt;
    }
    // A mismatch restarts the run of matching looks.
    matches_ = 0;
    if (moves_ >= kMaxMoves) {
        waiting_ = false;  // the desktop will not have it there
        return std::nullopt;
    }
    ++moves_;
    return want;
}
