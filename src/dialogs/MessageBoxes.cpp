/*
 * Shows the program's message boxes as plain-text QMessageBox dialogs, with carriage returns
 * turned into line breaks. It also keeps a single process-wide pointer that a test can point at
 * its own MessageBoxes, which messageBoxes() returns instead of the Qt ones.
 */
#include "dialogs/MessageBoxes.h"

QString QtMessageBoxes::displayText(const QString &text)
{
    QString t = text;
    // "\r\n" is replaced before lone "\r", so a Windows line end becomes one break rather than
    // two.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

namespace {

// Texts may carry names and commands that came from files or other
// programs: they are always shown as plain text, never as rich text.
MessageBoxes::Button showBox(QMessageBox::Icon icon, QWidget *parent, const QString &caption,
                             const QString &text, QMessageBox::StandardButtons buttons)
{
    QMessageBox box(icon, caption, text, buttons, parent);
    box.setTextFormat(Qt::PlainText);
    // An exec() result of -1 is reported as Cancel. Otherwise the standard button of the clicked
    // button is returned.
    if (box.exec() == -1)
        return QMessageBox::Cancel;
    return box.standardButton(box.clickedButton());
}

}  // namespace

MessageBoxes::Button QtMessageBoxes::error(QWidget *parent, const QString &caption, const QString &text)
{
    return showBox(QMessageBox::Critical, parent, caption, displayText(text), QMessageBox::Ok);
}

MessageBoxes::Button QtMessageBoxes::confirm(QWidget *parent, const QString &caption, const QString &text,
                                             QMessageBox::StandardButtons buttons)
{
    return showBox(QMessageBox::Question, parent, caption, displayText(text), buttons);
}

MessageBoxes::Button QtMessageBoxes::notice(QWidget *parent, const QString &caption, const QString &text)
{
    return showBox(QMessageBox::Information, parent, caption, displayText(text), QMessageBox::Ok);
}

MessageBoxes::Button QtMessageBoxes::warning(QWidget *parent, const QString &caption, const QString &text)
{
    return showBox(QMessageBox::Warning, parent, caption, displayText(text), QMessageBox::Ok);
}

namespace {
// This pointer is not owned, and while it is null, messageBoxes() falls back to a function-local
// QtMessageBoxes.
MessageBoxes *installed = nullptr;
}

MessageBoxes &messageBoxes()
{
    static QtMessageBoxes qtBoxes;
    // The installed boxes are checked on every call, so setMessageBoxes and resetMessageBoxes take
    // effect at once.
    return installed ? *installed : qtBoxes;
}

void setMessageBoxes(MessageBoxes *boxes) { installed = boxes; }
void resetMessageBoxes() { installed = nullptr; }
