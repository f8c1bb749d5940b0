#pragma once
// The tray icon as the main window sees it: a picture, a hint, a popup menu
// and the left button's clicks. The window owns one; tests hand in their own.
#include <QIcon>
#include <QObject>
#include <QString>

class QMenu;
class QSystemTrayIcon;

class ITrayIcon : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // False where the desktop has no tray: a window hidden there could never
    // be brought back, so it is minimised instead.
    virtual bool Available() const = 0;
    virtual void SetIcon(const QIcon &Icon) = 0;
    virtual void SetHint(const QString &Hint) = 0;
    // The menu of the right button; nullptr: none.
    virtual void SetMenu(QMenu *Menu) = 0;
    virtual void SetVisible(bool Visible) = 0;

signals:
    // The left button: every press-and-release, and a second one within the
    // desktop's double-click time (which follows a Clicked).
    void Clicked();
    void DoubleClicked();
};

// The desktop's own tray icon.
class tSystemTrayIcon : public ITrayIcon {
    Q_OBJECT
public:
    explicit tSystemTrayIcon(QObject *Parent = nullptr);
    bool Available() const override;
    void SetIcon(const QIcon &Icon) override;
    void SetHint(const QString &Hint) override;
    void SetMenu(QMenu *Menu) override;
    void SetVisible(bool Visible) override;

private:
    QSystemTrayIcon *icon_ = nullptr;
};
