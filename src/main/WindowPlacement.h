#pragma once
// Where the main window goes on the screen: centred, moved to a place, and
// kept on the screen. Positions are the window's outer top-left corner,
// sizes its outer size, against the whole screen.
#include <QPoint>
#include <QSize>

// (screen − window) div 2 on each axis; negative when the window is larger.
QPoint CenteredWindowPos(QSize Window, QSize Screen);

// The place of a move to X, Y. With Correct, a window that would run past
// the right or bottom edge is centred on that axis, and a negative X or Y
// becomes 0.
QPoint MovedWindowPos(QPoint Target, QSize Window, QSize Screen, bool Correct);

// The window at Pos kept on the screen (Correct off: Pos unchanged). A screen
// smaller than the window on either axis puts it at 0, 0.
QPoint CorrectedWindowPos(QPoint Pos, QSize Window, QSize Screen, bool Correct);
