#pragma once
#include <QRect>
#include <QSlider>

// A slider that repaints after a change of its value only when its handle
// moves on the screen. The frequency slider follows every tuning step, and
// its range is so much wider than its width in pixels that most steps leave
// the handle (and the filled part of the groove, which ends at the handle)
// where it was drawn.
class TQuietSlider : public QSlider {
public:
    using QSlider::QSlider;

protected:
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QRect handleRect() const;
    QRect painted_;  // the handle at the last paint; empty before the first
};
