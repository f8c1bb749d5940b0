/*
 * Asks at exit, in a modal dialog that stays on top, whether the music goes on in the background,
 * and turns the button pressed into an ExitAnswer. Each button ends exec() through done() with its
 * own result code. answer() maps any other result, such as the rejection from the close box or
 * Escape, to NotExit. Ask() builds, runs and reads the dialog in one call, and showEvent centres
 * it on its screen each time it is shown.
 */
#include "dialogs/ExitDialog.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "dialogs/ToolDialog.h"
#include "platform/AppPaths.h"

tdExit::tdExit(QWidget *owner, bool mustMuteOnExit)
    : QDialog(owner, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                         | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("dExit"));
    setWindowTitle(QStringLiteral("Kelvano power-off message"));
    setModal(true);

    auto *text = new QLabel(QStringLiteral("Do you want the music to be in background ?"), this);
    text->setObjectName(QStringLiteral("lbQuestion"));
    yes_ = new QPushButton(QStringLiteral("&Yes"), this);
    no_ = new QPushButton(QStringLiteral("&No"), this);
    notExit_ = new QPushButton(QStringLiteral("Not &exit"), this);
    yes_->setObjectName(QStringLiteral("btYes"));
    no_->setObjectName(QStringLiteral("btNo"));
    notExit_->setObjectName(QStringLiteral("btNotExit"));
    // No button becomes the Enter key's default when it takes focus, so Enter alone does not
    // choose an answer.
    for (QPushButton *b : {yes_, no_, notExit_})
        b->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(yes_);
    buttons->addWidget(no_);
    buttons->addWidget(notExit_);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(text, 0, Qt::AlignHCenter);
    layout->addLayout(buttons);
    // The dialog keeps its layout's size hint and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The question is short and the title long.
    KeepTitleRoom(*this, *layout);

    // The codes start at 10, apart from QDialog's Rejected (0) and Accepted (1), so a close by any
    // other means falls into answer()'s default branch.
    connect(yes_, &QPushButton::clicked, this, [this] { done(ResultYes); });
    connect(no_, &QPushButton::clicked, this, [this] { done(ResultNo); });
    connect(notExit_, &QPushButton::clicked, this, [this] { done(ResultNotExit); });

    // A serial radio goes silent when its port closes: it cannot go on
    // playing in the background.
    if (IsWinNT && mustMuteOnExit)
        yes_->setEnabled(false);
}

ExitAnswer tdExit::answer() const
{
    switch (result()) {
    case ResultYes:
        return ExitAnswer::Yes;
    case ResultNo:
        return ExitAnswer::No;
    default:
        return ExitAnswer::NotExit;
    }
}

void tdExit::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Centred on the screen the dialog is on, or on the primary screen when it has none; with no
    // screen at all it stays where it was placed.
    if (QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        QRect r = frameGeometry();
        r.moveCenter(s->availableGeometry().center());
        move(r.topLeft());
    }
}

ExitAnswer tdExit::Ask(QWidget *owner, bool mustMuteOnExit)
{
    tdExit dlg(owner, mustMuteOnExit);
    dlg.exec();
    return dlg.answer();
}
