#pragma once
#include <QColor>
#include <QRect>
#include <QWidget>

// A grid of the sixteen panel colours, swatch n showing ColorFromIndex(n)
// (the order of tColorIndex: BLACK, MAROON, ..., SILVER, GRAY, ..., WHITE).
//
// The grid carries two marks: the foreground swatch, chosen with the left
// mouse button and marked "FG", and the background swatch, chosen with the
// right button and marked "BG" ("FB" when both fall on one swatch). With the
// background mark switched off (one-mark mode) the right button does nothing
// and only "FG" is drawn.
//
// Both marks are set from code or by the mouse alike; every change of either
// emits changed() once. Setting a mark to the swatch it is on changes
// nothing and emits nothing.
class ColorGrid : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int ForegroundIndex READ ForegroundIndex WRITE setForegroundIndex)
    Q_PROPERTY(int BackgroundIndex READ BackgroundIndex WRITE setBackgroundIndex)
    Q_PROPERTY(bool BackgroundEnabled READ BackgroundEnabled WRITE setBackgroundEnabled)
    Q_PROPERTY(int Columns READ Columns WRITE setColumns)

public:
    static constexpr int kSwatchCount = 16;

    // A new grid: 4 x 4 swatches, foreground on 0, background on 15, both
    // marks.
    explicit ColorGrid(QWidget *parent = nullptr);

    // The marked swatches. An index outside 0..15 marks swatch 0, the black
    // that ColorFromIndex shows for such a value.
    int ForegroundIndex() const { return foreground_; }
    void setForegroundIndex(int Index);
    int BackgroundIndex() const { return background_; }
    void setBackgroundIndex(int Index);

    // false: one-mark mode.
    bool BackgroundEnabled() const { return backgroundEnabled_; }
    void setBackgroundEnabled(bool On);

    // Swatches per row: 16, 8, 4, 2 or 1 (any other value is taken as 4);
    // the rows follow (16 / Columns of them).
    int Columns() const { return columns_; }
    void setColumns(int Columns);
    int Rows() const { return kSwatchCount / columns_; }

    // Where swatch Index lies in the widget (empty outside 0..15), and the
    // swatch at Pos (-1 between or outside the swatches).
    QRect SwatchRect(int Index) const;
    int IndexAt(const QPoint &Pos) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void changed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    static int accepted(int Index);

    int foreground_ = 0;
    int background_ = kSwatchCount - 1;
    bool backgroundEnabled_ = true;
    int columns_ = 4;
};
