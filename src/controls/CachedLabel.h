#pragma once
#include <QFont>
#include <QLabel>
#include <QPixmap>

// A label that fills its place with its background colour and keeps a
// picture of itself, made by an ordinary label of the same text, font,
// colours and size, to copy on each paint instead of laying out its text
// again. For the activity label of the display panel, which is shown and
// painted at once with every remote command. A label that does not fill its
// background with one opaque colour paints as usual.
class TCachedLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap picture_;
    QString text_;
    QSize size_;
    QFont font_;
    qint64 palette_ = 0;
    bool enabled_ = true;
    qreal ratio_ = 0;
};
