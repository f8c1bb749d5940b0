#pragma once
#include <QPoint>
#include <Qt>

class QDrag;
class QMimeData;
class QObject;
class QWidget;

// Drag and drop between the program's own controls.
//
// A control in automatic drag mode starts a drag of itself when the left
// button is pressed and the mouse moves past the platform's drag distance.
// A control that is a drop target asks its "drag over" handler whether it
// takes the drag; with no handler connected it takes nothing.

enum TDragMode : int {
    dmManual = 0,     // the control is never dragged by itself
    dmAutomatic = 1,  // pressing and moving the mouse drags the control
};

enum TDragState : int {
    dsDragEnter = 0,
    dsDragLeave = 1,
    dsDragMove = 2,
};

namespace ControlDrag {

// MIME type that marks a drag of one of our controls (the data is empty; the
// dragged control is the drag's source object).
extern const char *const kMimeType;

// Runs a drag of `source` until it is dropped or abandoned; returns the
// object it was dropped on (nullptr when nobody took it) and sets *dropPos to
// the mouse position in that object's coordinates when it is a widget.
QObject *run(QWidget *source, QPoint *dropPos);

}  // namespace ControlDrag
