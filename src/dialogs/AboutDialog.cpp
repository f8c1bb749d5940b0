/*
 * Builds the About box from fixed per-edition texts and details of the running system, and centres
 * it each time it is shown. The static text helpers take no state. The constructor calls them to
 * lay out the icon, name, platform line, version and a help link above a single Continue button,
 * which accepts the dialog. The layout fixes the window to the size its contents ask for.
 */
#include "dialogs/AboutDialog.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSysInfo>
#include <QVBoxLayout>

#include "controls/RadioPicture.h"
#include "dialogs/HelpWindow.h"
#include "dialogs/ToolDialog.h"

QString tdAbout::CaptionText(Edition Which)
{
    // Only the Small edition gets its own caption; Middle and Full both get the plain one.
    return Which == Edition::Small ? QStringLiteral("About Kelvano Vesk") : QStringLiteral("About Kelvano");
}

QString tdAbout::ProductName(Edition Which)
{
    switch (Which) {
    case Edition::Middle:
        return QStringLiteral("Kelvano Quarno");
    case Edition::Small:
        return QStringLiteral("Kelvano Vesk");
    case Edition::Full:
        // Full, and any value not listed, falls through to the plain product name below.
        break;
    }
    return QStringLiteral("Kelvano");
}

QString tdAbout::PlatformLine()
{
    QString kernel = QSysInfo::kernelType();
    if (kernel.isEmpty())
        kernel = QStringLiteral("this system");
    else
        kernel[0] = kernel[0].toUpper();
    return QStringLiteral("for ") + kernel + QStringLiteral(" with Qt ") + QString::fromLatin1(qVersion());
}

QString tdAbout::VersionText() { return QStringLiteral("Ver. 1.80-24.12.1999"); }

tdAbout::tdAbout(QWidget *Owner, Edition Which)
    : QDialog(Owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("dAbout"));
    setWindowTitle(CaptionText(Which));
    setModal(true);

    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Picture"));
    picture->setPixmap(ProgramIcon().pixmap(48, 48));
    picture->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    auto *name = new QLabel(ProductName(Which), this);
    name->setObjectName(QStringLiteral("ProductName"));
    QFont bold = name->font();
    bold.setBold(true);
    ScaleFont(bold, 1.6);
    name->setFont(bold);

    auto *platform = new QLabel(PlatformLine(), this);
    platform->setObjectName(QStringLiteral("Platform"));
    auto *version = new QLabel(VersionText(), this);
    version->setObjectName(QStringLiteral("Version"));

    // The link opens the program's own help; nothing leaves the machine.
    auto *link = new QLabel(QStringLiteral("<a href=\"Welcome\">Kelvano Help</a>"), this);
    link->setObjectName(QStringLiteral("HelpLink"));
    link->setTextFormat(Qt::RichText);
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // With external opening off, a click emits linkActivated with the href ("Welcome"), which
    // reaches OpenHelp as the topic.
    link->setOpenExternalLinks(false);
    connect(link, &QLabel::linkActivated, this, [this](const QString &topic) { OpenHelp(this, topic); });

    btContinue_ = new QPushButton(QStringLiteral("Continue"), this);
    btContinue_->setObjectName(QStringLiteral("btContinue"));
    btContinue_->setDefault(true);
    connect(btContinue_, &QPushButton::clicked, this, &QDialog::accept);

    auto *texts = new QVBoxLayout;
    texts->addWidget(name);
    texts->addWidget(platform);
    texts->addWidget(version);
    texts->addSpacing(6);
    texts->addWidget(link);
    auto *top = new QHBoxLayout;
    top->addWidget(picture, 0, Qt::AlignTop);
    top->addSpacing(8);
    top->addLayout(texts, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btContinue_);
    buttons->addStretch();
    auto *all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addSpacing(8);
    all->addLayout(buttons);
    // The dialog then takes exactly the layout's size, and the user cannot resize it.
    all->setSizeConstraint(QLayout::SetFixedSize);
    // The small edition's caption is longer than the texts.
    KeepTitleRoom(*this, *all);
}

void tdAbout::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Centres the whole frame on the full screen area once the base show has run. When there is no
    // screen, not even a primary one, the window stays where it was placed.
    if (QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        QRect r = frameGeometry();
        r.moveCenter(s->geometry().center());
        move(r.topLeft());
    }
}
