/*
 * Runs a drag of one of our controls, marked only by its MIME type, and reports the object it
 * landed on and the drop point.
 */
#include "controls/ControlDrag.h"

#include <QCursor>
#include <QDrag>
#include <QMimeData>
#include <QWidget>

namespace ControlDrag {

const char *const kMimeType = "application/x-kelvano-control";

QObject *run(QWidget *source, QPoint *dropPos)
{
    auto *drag = new QDrag(source);
    auto *mime = new QMimeData;
    mime->setData(QString::fromLatin1(kMimeType), QByteArray());
    drag->setMimeData(mime);
    const Qt::DropAction action = drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
    // IgnoreAction means no target accepted the drop, so nullptr is returned even if a target was
    // hovered.
    QObject *target = action == Qt::IgnoreAction ? nullptr : drag->target();
    if (dropPos) {
        auto *widget = qobject_cast<QWidget *>(target);
        *dropPos = widget ? widget->mapFromGlobal(QCursor::pos()) : QPoint();
    }
    drag->deleteLater();
    return target;
}

}  // namespace ControlDrag
