#include "dialogs/ToolDialog.h"

#include "dialogs/HelpWindow.h"

#include <QBoxLayout>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>

tToolDialog::tToolDialog(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setModal(true);
    // Every Help button of these dialogs opens the program's help window.
    connect(this, &tToolDialog::helpRequested, this, [this](const QString &topic) { OpenHelp(this, topic); });
}

void tToolDialog::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        QRect r = frameGeometry();
        r.moveCenter(s->availableGeometry().center());
        move(r.topLeft());
    }
}

QHBoxLayout *tToolDialog::HelpCancelOkRow(const QString &okCaption, QPushButton *&help, QPushButton *&cancel,
                                          QPushButton *&ok)
{
    help = new QPushButton(QStringLiteral("Help"), this);
    help->setObjectName(QStringLiteral("btHelp"));
    cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("btCancel"));
    ok = new QPushButton(okCaption, this);
    ok->setObjectName(QStringLiteral("btOk"));
    help->setAutoDefault(false);
    cancel->setAutoDefault(false);
    ok->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(help);
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    return buttons;
}

int TitleRoom(const QWidget &Window)
{
    // Half as wide again as the window's font, seen under common window
    // managers; the icon, the frame buttons and the margins take about
    // eight lines' height more.
    const QFontMetrics fm(Window.font());
    return fm.horizontalAdvance(Window.windowTitle()) * 3 / 2 + 8 * fm.height();
}

void KeepTitleRoom(QWidget &Window, QBoxLayout &Layout)
{
    const QMargins m = Layout.contentsMargins();
    Layout.addStrut(TitleRoom(Window) - m.left() - m.right());
}
