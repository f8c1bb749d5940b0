#pragma once
#include <QObject>

class QWidget;

// The program's tool windows are top-level windows with a title and at most
// a close box: no minimise or maximise box (Qt::CustomizeWindowHint and
// Qt::WindowTitleHint without Qt::WindowMinMaxButtonsHint). Qt tells an X11
// window manager less than that: for a title without any box it writes the
// allowed functions only, so the window manager draws its full set of
// boxes, and otherwise it offers resizing even to a window of fixed size.
//
// AskForToolWindowFrame asks the window manager (_MOTIF_WM_HINTS) for a
// border and a title bar, the close box where the window has one, and
// resizing only where the window's size may change. It does nothing to
// other windows, or where the windows are not on an X11 display. Qt
// writes its own hints when it creates the native window: call it after
// that and before the window is mapped, as a show event is.
void AskForToolWindowFrame(QWidget &Window);

// An application-wide event filter that asks for the tool window frame for
// every top-level window of that kind as it is shown, so that every form
// made that way gets it from one place.
class tToolWindowHints : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;
};
