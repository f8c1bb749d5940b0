#include "controls/SpinButton.h"

#include <QToolButton>
#include <QVBoxLayout>

tSpinButton::tSpinButton(QWidget *parent) : QWidget(parent)
{
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    top_ = new QToolButton(this);
    top_->setObjectName(QStringLiteral("Top"));
    top_->setArrowType(Qt::UpArrow);
    top_->setAutoRepeat(true);
    bottom_ = new QToolButton(this);
    bottom_->setObjectName(QStringLiteral("Bottom"));
    bottom_->setArrowType(Qt::DownArrow);
    bottom_->setAutoRepeat(true);
    // The two buttons share the control's width, whatever width its form
    // gives it, so neither is cut off at its right side.
    for (QToolButton *b : {top_, bottom_}) {
        b->setFixedHeight(11);
        b->setMinimumWidth(0);
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        b->setFocusPolicy(Qt::NoFocus);
        box->addWidget(b);
    }
    connect(top_, &QToolButton::clicked, this, &tSpinButton::topClicked);
    connect(bottom_, &QToolButton::clicked, this, &tSpinButton::bottomClicked);
}
