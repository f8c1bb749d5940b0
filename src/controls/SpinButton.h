#pragma once
#include <QWidget>

class QToolButton;

// Two small arrow buttons on top of each other (the step and row spinners of
// the front panel). The upper one repeats while held.
class tSpinButton : public QWidget {
    Q_OBJECT
public:
    explicit tSpinButton(QWidget *parent = nullptr);

signals:
    void topClicked();
    void bottomClicked();

private:
    QToolButton *top_ = nullptr;
    QToolButton *bottom_ = nullptr;
};
