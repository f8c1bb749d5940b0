/*
 * Builds the modal notice about port access: a warning icon with a caption on the left, three
 * fixed-width wrapped paragraphs on the right and a Continue button that accepts. The texts come
 * from static functions, so they can be read without building the dialog. The dialog takes its
 * layout's size, is centred on its screen each time it is shown, and Show() runs it to the end and
 * destroys it.
 */
#include "dialogs/GiveIODialog.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

QString tdGiveIO::captionText() { return QStringLiteral("Kelvano - Warning"); }

QStringList tdGiveIO::paragraphs()
{
    return {
        QStringLiteral("The running operating system is Windows NT and the installed radio card is controlled "
                       "by direct access to I/O ports."),
        QStringLiteral("In Windows NT, that kind of access to hardware is not alloved without a driver. In order "
                       "for Kelvano to gain access to this brand of radio card under NT, the driver GIVEIO.SYS "
                       "must be loaded before running Kelvano!"),
        QStringLiteral("Read the chapter \"Installing on WinNT\" of the user manual for major details."),
    };
}

QString tdGiveIO::pictureText() { return QStringLiteral("Win NT is installed"); }

tdGiveIO::tdGiveIO(QWidget *owner)
    : QDialog(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("dGiveIO"));
    setWindowTitle(captionText());
    setModal(true);

    auto *picture = new QLabel(this);
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));
    picture->setAlignment(Qt::AlignHCenter);
    auto *pictureCaption = new QLabel(pictureText(), this);
    pictureCaption->setAlignment(Qt::AlignHCenter);
    auto *left = new QVBoxLayout;
    left->addWidget(picture);
    left->addWidget(pictureCaption);
    left->addStretch();

    auto *right = new QVBoxLayout;
    int i = 0;
    for (const QString &p : paragraphs()) {
        auto *l = new QLabel(p, this);
        // Labels are named lbText1, lbText2 and lbText3 in paragraph order; the pre-increment
        // starts the count at 1.
        l->setObjectName(QStringLiteral("lbText%1").arg(++i));
        l->setWordWrap(true);
        // A fixed width gives each wrapped label a definite height, which the fixed-size layout
        // needs to size the dialog.
        l->setFixedWidth(380);
        right->addWidget(l);
    }

    auto *ok = new QPushButton(QStringLiteral("Continue"), this);
    ok->setObjectName(QStringLiteral("btContinue"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto *top = new QHBoxLayout;
    top->addLayout(left);
    top->addLayout(right);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    // The dialog keeps its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void tdGiveIO::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        QRect r = frameGeometry();
        r.moveCenter(s->availableGeometry().center());
        move(r.topLeft());
    }
}

void tdGiveIO::Show(QWidget *owner)
{
    tdGiveIO dlg(owner);
    // The result is not read: Continue and the close box both just end the notice.
    dlg.exec();
}
