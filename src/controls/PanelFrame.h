#pragma once
#include <QFrame>

// A frame that draws its border only when a paint reaches it. The display
// panel is repainted in small parts beneath its transparent labels with
// every remote command, and the style's border drawing cost more than
// filling those parts; what lies inside the border is the same either way.
class TPanelFrame : public QFrame {
public:
    using QFrame::QFrame;

protected:
    void paintEvent(QPaintEvent *event) override;
};
