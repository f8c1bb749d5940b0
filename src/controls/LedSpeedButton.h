#pragma once
#include "controls/ControlDrag.h"

#include <QColor>
#include <QString>
#include <QToolButton>

// A speed button with a small LED bar at its left edge and a short text
// beside it (the front panel's function and preset buttons).
//
// The button itself paints as a flat-less, focus-less tool button; then, when
// LedWidth is above 0, the LED is drawn over it:
//   d = 1 while the button is down (pressed or checked), else 0;
//   a = d + 3; bottom = height + d - 5;
//   a frame of gray (top and left) and silver (bottom and right) lines around
//   the columns a .. a + LedWidth and the rows a .. bottom;
//   the inside, x in (a, a + LedWidth) and y in (a, bottom), filled with
//   LedColor;
//   LedCaption in the button's font on the parent's background colour, at
//   x = a + LedWidth + Spacing, y = (height - text height) / 2 + d.
// So the LED and its text move one pixel right and down while the button is
// down. With LedWidth 0 the button looks like a plain speed button.
//
// The LED writers and Spacing store the value and schedule a paint
// (update()) only when the value changed.
//
// As a drop target the button asks DragOver whether it takes a drag and
// reports the drop with DragDrop.
class TLedSpeedButton : public QToolButton {
    Q_OBJECT
    Q_PROPERTY(QColor LedColor READ LedColor WRITE setLedColor)
    Q_PROPERTY(int LedWidth READ LedWidth WRITE setLedWidth)
    Q_PROPERTY(QString LedCaption READ LedCaption WRITE setLedCaption)
    Q_PROPERTY(int Spacing READ Spacing WRITE setSpacing)
    Q_PROPERTY(int DragMode READ DragModeCode WRITE setDragModeCode)
    Q_PROPERTY(Qt::CursorShape DragCursor READ DragCursor WRITE setDragCursor)

public:
    // A new button: LedColor black, LedWidth 0 (no LED), LedCaption empty,
    // Spacing 4, manual drag mode, the drag cursor.
    explicit TLedSpeedButton(QWidget *parent = nullptr);

    QColor LedColor() const { return ledColor_; }
    void setLedColor(const QColor &value);

    // Width of the LED bar in pixels; 0 = no LED. Negative values are
    // stored as 0.
    int LedWidth() const { return ledWidth_; }
    void setLedWidth(int value);

    QString LedCaption() const { return ledCaption_; }
    void setLedCaption(const QString &value);

    // Gap in pixels between the LED and its text.
    int Spacing() const { return spacing_; }
    void setSpacing(int value);

    TDragMode DragMode() const { return dragMode_; }
    // The cursor the platform should show while this button is dragged.
    // Stored and reported only: Qt's drag shows the platform's own drag
    // cursors.
    Qt::CursorShape DragCursor() const { return dragCursor_; }
    void setDragCursor(Qt::CursorShape value) { dragCursor_ = value; }

    // Down as far as the drawing is concerned: pressed or checked.
    bool IsDown() const { return isDown() || isChecked(); }

    // Where LedCaption is written, in the button's font, with the button up
    // or down (the caption moves one pixel right and down while it is down).
    // Empty when there is no LED or no caption.
    QRect CaptionRect(bool Down) const;

signals:
    // Asked while a drag enters, moves over or leaves the button. *accept is
    // true on entry; set it false to refuse the drag. pos is in the button's
    // coordinates; source is the object that started the drag (nullptr when
    // it comes from another program).
    void DragOver(QObject *source, const QPoint &pos, TDragState state, bool *accept);
    // A drag the button took was dropped on it.
    void DragDrop(QObject *source, const QPoint &pos);
    // An automatic drag of this button ended; target is nullptr when nobody
    // took it.
    void EndDrag(QObject *target, const QPoint &pos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    int DragModeCode() const { return dragMode_; }
    void setDragModeCode(int value) { dragMode_ = value == dmAutomatic ? dmAutomatic : dmManual; }
    bool askDragOver(QObject *source, const QPoint &pos, TDragState state);

    QColor ledColor_;
    int ledWidth_ = 0;
    QString ledCaption_;
    int spacing_ = 4;
    TDragMode dragMode_ = dmManual;
    Qt::CursorShape dragCursor_ = Qt::DragMoveCursor;
    QPoint pressPos_;
    bool pressed_ = false;
    QObject *dragSource_ = nullptr;
};
