#pragma once
#include <QColor>
#include <QPolygon>
#include <QRect>
#include <QSize>
#include <QImage>
#include <QWidget>

class QPainter;
#include <cstdint>
#include <map>
#include <vector>

#include "model/DigitStyle.h"

// One character cell of the front panel: seven segments, sixteen segments, or
// a 5 x 7 matrix of square dots or round bulbs. Every segment or dot is always
// drawn, lit ones in the "on" colours and the rest in the "off" colours.
//
// The cell paints into an off-screen picture of (width - 2) x (height - 2)
// pixels and copies it to (1, 1); the outer one-pixel frame is not the
// cell's (it is masked off), so it shows whatever lies beneath there: the
// parent, or a neighbouring cell the cell overlaps. The geometry is computed
// for the full width and height, so shapes reaching the last two rows or
// columns are cut off.
//
// Every writer stores the value and, only when the value changed, schedules
// a paint (update()): cells changed in one handler are drawn in one pass.
class TDisplay : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Digit READ DigitCode WRITE setDigitCode)
    Q_PROPERTY(QColor OnColor READ OnColor WRITE setOnColor)
    Q_PROPERTY(QColor OffColor READ OffColor WRITE setOffColor)
    Q_PROPERTY(QColor BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(int SegWidth READ SegWidth WRITE setSegWidth)
    Q_PROPERTY(int Margin READ Margin WRITE setMargin)
    Q_PROPERTY(int DigitStyle READ DigitStyleCode WRITE setDigitStyleCode)
    Q_PROPERTY(QColor PenOnColor READ PenOnColor WRITE setPenOnColor)
    Q_PROPERTY(QColor PenOffColor READ PenOffColor WRITE setPenOffColor)
    Q_PROPERTY(bool ShowHint READ ShowHint WRITE setShowHint)

public:
    // A new cell: 120 x 200, OnColor red, OffColor gray, BackColor black,
    // both pens black, SegWidth 15, Margin 10, ds7Seg, Digit #0.
    explicit TDisplay(QWidget *parent = nullptr);

    // The character shown. It is a byte: codes 128..255 have no glyph and
    // show the middle bar in every style.
    unsigned char Digit() const { return digit_; }
    void setDigit(unsigned char value);

    QColor OnColor() const { return onColor_; }
    void setOnColor(const QColor &value);
    QColor OffColor() const { return offColor_; }
    void setOffColor(const QColor &value);
    QColor BackColor() const { return backColor_; }
    void setBackColor(const QColor &value);
    QColor PenOnColor() const { return penOnColor_; }
    void setPenOnColor(const QColor &value);
    QColor PenOffColor() const { return penOffColor_; }
    void setPenOffColor(const QColor &value);

    // Segment thickness, or the side of a dot. Zero or negative values are
    // accepted; dots of such a size are simply not drawn.
    int SegWidth() const { return segWidth_; }
    void setSegWidth(int value);
    // Free border inside the control.
    int Margin() const { return margin_; }
    void setMargin(int value);
    TDigitStyle DigitStyle() const { return digitStyle_; }
    void setDigitStyle(TDigitStyle value);

    // Whether the cell's tooltip (its hint) is shown. On by default.
    bool ShowHint() const { return showHint_; }
    void setShowHint(bool value) { showHint_ = value; }

    // Bit pattern of a character in each style (exposed for the panel code
    // and its tests). Matrix rows are top first, bit 4 the leftmost column.
    static uint8_t SevenSegmentBits(unsigned char code);
    static uint16_t SixteenSegmentBits(unsigned char code);
    static const uint8_t *MatrixRows(unsigned char code);  // 7 bytes

    // The largest segment width up to SegWidth with which the 5 x 7 dots of
    // Style neither overlap nor reach beyond the drawn picture in a cell of
    // CellSize with Margin (never below 1); SegWidth itself for the segment
    // styles, whose shapes Margin alone places.
    static int FittingSegWidth(TDigitStyle Style, int SegWidth, QSize CellSize, int Margin);

    // The geometry of the current style and size, shape by shape in drawing
    // order (segments in bit order, dots row by row): how many there are,
    // and shape Index drawn alone on black into a picture of the cell's full
    // size, its inside in white and its outline in gray. The outline is
    // what the cell draws in its pen colour.
    int ShapeCount() const { return static_cast<int>(shapes_.size()); }
    QImage ShapePicture(int Index) const;

    QSize sizeHint() const override { return QSize(120, 200); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    // Integer-typed adapters for the property system.
    int DigitCode() const { return digit_; }
    void setDigitCode(int value) { setDigit(static_cast<unsigned char>(value)); }
    int DigitStyleCode() const { return digitStyle_; }
    void setDigitStyleCode(int value);

    enum class ShapeKind { Polygon, Square, Bulb };
    struct Shape {
        ShapeKind kind;
        QPolygon polygon;  // Polygon
        QRect box;         // Square and Bulb: top-left corner and s x s
    };

    void recomputeGeometry();
    QImage renderPicture() const;
    static void drawShape(QPainter &Painter, const Shape &S, const QColor &Fill, const QColor &Pen);
    bool isLit(int index) const;
    void changed();
    void updateClip();

    unsigned char digit_ = 0;
    QColor onColor_;
    QColor offColor_;
    QColor backColor_;
    int segWidth_ = 15;
    int margin_ = 10;
    TDigitStyle digitStyle_ = ds7Seg;
    QColor penOnColor_;
    QColor penOffColor_;
    bool showHint_ = true;

    // The geometry of the current style and size.
    std::vector<Shape> shapes_;
    int horizontalLength_ = 0;
    int verticalLength_ = 0;
    int bevel_ = 0;
    QSize geometrySize_;
    std::map<unsigned char, QImage> pictures_;
};
