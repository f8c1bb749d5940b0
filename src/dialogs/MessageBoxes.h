#pragma once
#include <QMessageBox>
#include <QString>

class QWidget;

// The program's fixed-text message boxes. Callers sound systemBeep() first
// where the box follows a beep; the boxes themselves make no sound.
// "\r" in a text is a line break.
class MessageBoxes {
public:
    using Button = QMessageBox::StandardButton;
    virtual ~MessageBoxes() = default;

    // An error box with OK. Returns the button that closed it.
    virtual Button error(QWidget *parent, const QString &caption, const QString &text) = 0;
    // A confirmation box; Yes and No unless other buttons are given.
    virtual Button confirm(QWidget *parent, const QString &caption, const QString &text,
                           QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No) = 0;
    // A notice (information) box with OK.
    virtual Button notice(QWidget *parent, const QString &caption, const QString &text) = 0;
    // A warning box with OK: a request refused.
    virtual Button warning(QWidget *parent, const QString &caption, const QString &text) = 0;
};

// Modal QMessageBox boxes.
class QtMessageBoxes : public MessageBoxes {
public:
    Button error(QWidget *parent, const QString &caption, const QString &text) override;
    Button confirm(QWidget *parent, const QString &caption, const QString &text,
                   QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No) override;
    Button notice(QWidget *parent, const QString &caption, const QString &text) override;
    Button warning(QWidget *parent, const QString &caption, const QString &text) override;

    // "\r" (and "\r\n") become line breaks.
    static QString displayText(const QString &text);
};

// The boxes the program uses; QtMessageBoxes unless a test installed others.
MessageBoxes &messageBoxes();
// Installs boxes for the whole process (not owned); nullptr restores the Qt ones.
void setMessageBoxes(MessageBoxes *boxes);
void resetMessageBoxes();
