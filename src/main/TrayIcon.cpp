/*
 * Wraps the desktop's QSystemTrayIcon behind ITrayIcon. It forwards picture, hint, menu and
 * visibility to it and turns its activations into Clicked and DoubleClicked.
 */
#include "main/TrayIcon.h"

#include <QSystemTrayIcon>

// icon_ has this object as its Qt parent, so it is deleted along with the wrapper.
tSystemTrayIcon::tSystemTrayIcon(QObject *Parent) : ITrayIcon(Parent), icon_(new QSystemTrayIcon(this))
{
    connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason Reason) {
        // Any other activation reason, such as a context-menu or middle click, emits nothing.
        if (Reason == QSystemTrayIcon::Trigger)
            emit Clicked();
        else if (Reason == QSystemTrayIcon::DoubleClick)
            emit DoubleClicked();
    });
}

bool tSystemTrayIcon::Available() const { return QSystemTrayIcon::isSystemTrayAvailable(); }

void tSystemTrayIcon::SetIcon(const QIcon &Icon) { icon_->setIcon(Icon); }

void tSystemTrayIcon::SetHint(const QString &Hint) { icon_->setToolTip(Hint); }

void tSystemTrayIcon::SetMenu(QMenu *Menu) { icon_->setContextMenu(Menu); }

void tSystemTrayIcon::SetVisible(bool Visible)
{
    // A desktop without a tray would only warn about an icon it cannot show.
    if (Available())
        icon_->setVisible(Visible);
}
