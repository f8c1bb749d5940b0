#pragma once
#include "controls/ControlDrag.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

enum TFillDirection : int {
    fdLeftToRight = 0,
    fdRightToLeft = 1,
};

// A strip filled with a colour gradient in NumberOfColors bands, with a
// caption written over it. The front panel uses a thin one as a separator.
//
// Drawing (DrawGradient, also the paint handler): an off-screen picture of
// width x height; start = BeginColor and end = EndColor, swapped for
// fdRightToLeft; with N = NumberOfColors, band i (0 .. N - 1) covers
// x = MulDiv(i, width, N) .. MulDiv(i + 1, width, N) over the full height in
// start + MulDiv(i, end - start, N - 1) per channel (just start when N < 2).
// The picture is copied to (0, 0), then Caption is written in Font and the
// palette's window-text colour, without background, with its top-left
// corner at (TextLeft, TextTop).
class TNetGradient : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int FillDirection READ FillDirectionCode WRITE setFillDirectionCode)
    Q_PROPERTY(QColor BeginColor READ BeginColor WRITE setBeginColor)
    Q_PROPERTY(QColor EndColor READ EndColor WRITE setEndColor)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE setAutoSize)
    Q_PROPERTY(int NumberOfColors READ NumberOfColors WRITE setNumberOfColors)
    Q_PROPERTY(QFont Font READ Font WRITE setFont)
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(int TextTop READ TextTop WRITE setTextTop)
    Q_PROPERTY(int TextLeft READ TextLeft WRITE setTextLeft)
    Q_PROPERTY(bool ShowHint READ ShowHint WRITE setShowHint)
    Q_PROPERTY(int DragMode READ DragModeCode WRITE setDragModeCode)
    Q_PROPERTY(Qt::CursorShape DragCursor READ DragCursor WRITE setDragCursor)

public:
    // A new strip: 400 x 25, BeginColor gray (0x808080), EndColor the
    // button face of the palette, fdLeftToRight, 255 colours, TextLeft 12,
    // TextTop 5, a bold Font, Caption "TNetGradient".
    explicit TNetGradient(QWidget *parent = nullptr);

    // Writers: BeginColor and EndColor store, draw at once and invalidate;
    // AutoSize and NumberOfColors store and invalidate; Font, when it
    // differs, is copied and drawn at once; Caption, TextTop and TextLeft
    // store and draw at once; FillDirection, when it changes, is stored,
    // drawn at once and invalidated.
    TFillDirection FillDirection() const { return fillDirection_; }
    void setFillDirection(TFillDirection value);
    QColor BeginColor() const { return beginColor_; }
    void setBeginColor(const QColor &value);
    QColor EndColor() const { return endColor_; }
    void setEndColor(const QColor &value);
    // Stored and reported only; the drawing does not use it.
    bool AutoSize() const { return autoSize_; }
    void setAutoSize(bool value);
    // 1..255; values outside are clamped into that range.
    int NumberOfColors() const { return numberOfColors_; }
    void setNumberOfColors(int value);
    // The caption's font is the widget's own font (bold at creation); a
    // different font given with setFont() draws at once.
    QFont Font() const { return font(); }
    QString Caption() const { return caption_; }
    void setCaption(const QString &value);
    int TextTop() const { return textTop_; }
    void setTextTop(int value);
    int TextLeft() const { return textLeft_; }
    void setTextLeft(int value);

    // Whether the tooltip (hint) is shown. On by default.
    bool ShowHint() const { return showHint_; }
    void setShowHint(bool value) { showHint_ = value; }
    TDragMode DragMode() const { return dragMode_; }
    // Stored and reported only; Qt's drag shows the platform's drag cursors.
    Qt::CursorShape DragCursor() const { return dragCursor_; }
    void setDragCursor(Qt::CursorShape value) { dragCursor_ = value; }

    // Paints the gradient and the caption now.
    void DrawGradient();

    // The gradient picture alone (no caption), width x height; null for an
    // empty size.
    QImage GradientImage() const;

    // a * b / c rounded to the nearest integer, halves away from zero, as the
    // system's multiply-divide does; -1 when c is 0 or the result does not
    // fit.
    static int MulDiv(int a, int b, int c);

    QSize sizeHint() const override { return QSize(400, 25); }

signals:
    void Click();
    void DblClick();
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint &pos);
    void MouseMove(Qt::KeyboardModifiers modifiers, const QPoint &pos);
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint &pos);
    // Drop target and automatic drag, as on TLedSpeedButton.
    void DragOver(QObject *source, const QPoint &pos, TDragState state, bool *accept);
    void DragDrop(QObject *source, const QPoint &pos);
    void EndDrag(QObject *target, const QPoint &pos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    int FillDirectionCode() const { return fillDirection_; }
    void setFillDirectionCode(int value);
    int DragModeCode() const { return dragMode_; }
    void setDragModeCode(int value) { dragMode_ = value == dmAutomatic ? dmAutomatic : dmManual; }
    bool askDragOver(QObject *source, const QPoint &pos, TDragState state);

    TFillDirection fillDirection_ = fdLeftToRight;
    QColor beginColor_;
    QColor endColor_;
    bool autoSize_ = false;
    int numberOfColors_ = 255;
    QString caption_;
    int textTop_ = 5;
    int textLeft_ = 12;

    bool showHint_ = true;
    TDragMode dragMode_ = dmManual;
    Qt::CursorShape dragCursor_ = Qt::DragMoveCursor;
    QPoint pressPos_;
    bool leftPressed_ = false;
    QObject *dragSource_ = nullptr;
};
