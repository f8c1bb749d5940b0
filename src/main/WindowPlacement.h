#pragma once
// Where the main window goes on the screen: centred, moved to a place, and
// kept on the screen. Positions are the window's outer top-left corner (its
// frame's, as [WinPos] stores it), sizes its outer size, against the whole
// screen.
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>

// (screen − window) div 2 on each axis; negative when the window is larger.
QPoint CenteredWindowPos(QSize Window, QSize Screen);

// The place of a move to X, Y. With Correct, a window that would run past
// the right or bottom edge is centred on that axis, and a negative X or Y
// becomes 0.
QPoint MovedWindowPos(QPoint Target, QSize Window, QSize Screen, bool Correct);

// The window at Pos kept on the screen (Correct off: Pos unchanged). A screen
// smaller than the window on either axis puts it at 0, 0.
QPoint CorrectedWindowPos(QPoint Pos, QSize Window, QSize Screen, bool Correct);

// A place asked for the frame: the screen's centre or a place moved to, and
// whether the window was then to be kept on the screen as well. The outer
// size it depends on is known only once the desktop has framed the window,
// so the place is worked out again from the request when the frame is there.
struct tFrameRequest {
    bool Centre = false;
    QPoint At;
    bool KeepOnScreen = false;
};
QPoint RequestedFramePos(const tFrameRequest &Request, QSize Outer, QSize Screen, bool Correct);

// The client area's corner and the frame's corner: they differ by the
// frame's left and top margins (no margins: a desktop that draws no frame).
inline QPoint FrameCorner(QPoint Client, QMargins Frame) { return Client - QPoint(Frame.left(), Frame.top()); }
inline QPoint ClientCorner(QPoint FramePos, QMargins Frame) { return FramePos + QPoint(Frame.left(), Frame.top()); }

// The frame of the main window as far as the program knows it. A window
// manager frames a window some time after it is shown, and where it puts the
// frame of a window placed before that depends on the moment; so a place
// asked for is held (Waiting) until the window has been seen framed at that
// place on two looks in a row (Look). A desktop that never frames the window
// (no window manager) leaves the client's corner as the frame's.
class tWindowFrame {
public:
    void Ask(const tFrameRequest &Request);
    // The window is to be kept on the screen; a held request keeps it so.
    void KeepOnScreen();
    // The window was put somewhere else on purpose: nothing is held.
    void Forget() { waiting_ = false; }
    bool Waiting() const { return waiting_; }
    const tFrameRequest &Request() const { return request_; }
    // The frame's margins last seen on the framed window (null before).
    QMargins Margins() const { return margins_; }

    // One look at the shown window: its client rectangle and the frame's
    // margins the desktop reports now (null: not framed yet). Gives the
    // place the frame must go to when the framed window stands elsewhere
    // than asked; after kMaxMoves such moves the request is no longer held.
    std::optional<QPoint> Look(QRect Client, QMargins Frame, QSize Screen, bool Correct);

    static constexpr int kMaxMoves = 4;

private:
    tFrameRequest request_;
    QMargins margins_;
    bool waiting_ = false;
    int moves_ = 0;
    int matches_ = 0;
};
