/*
 * Every message box goes through the one object messageBoxes() returns: an installed replacement
 * or a static instance backed by QMessageBox. The Qt version evens out line endings and shows a
 * modal box. The recording version stores each box's kind, caption, text and buttons in shown_ and
 * answers from a queue of preset answers. setMessageBoxes() installs a replacement and
 * resetMessageBoxes() goes back to the Qt boxes.
 */
#include "platform/MessageBoxes.h"

QString QtMessageBoxes::displayText(const QString &text)
{
    QString t = text;
    // CRLF is replaced before a lone CR; in the other order "\r\n" would become two line breaks.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

MessageBoxes::Button QtMessageBoxes::error(QWidget *parent, const QString &caption, const QString &text)
{
    return QMessageBox::critical(parent, caption, displayText(text), QMessageBox::StandardButtons(QMessageBox::Ok));
}

MessageBoxes::Button QtMessageBoxes::confirm(QWidget *parent, const QString &caption, const QString &text,
                                             QMessageBox::StandardButtons buttons)
{
    return QMessageBox::question(parent, caption, displayText(text), buttons);
}

MessageBoxes::Button QtMessageBoxes::notice(QWidget *parent, const QString &caption, const QString &text)
{
    return QMessageBox::information(parent, caption, displayText(text), QMessageBox::StandardButtons(QMessageBox::Ok));
}

MessageBoxes::Button RecordingMessageBoxes::answer(Button fallback)
{
    // Preset answers are used first in, first out; once none are left, the caller's fallback is
    // returned.
    if (answers_.isEmpty())
        return fallback;
    return answers_.takeFirst();
}

MessageBoxes::Button RecordingMessageBoxes::error(QWidget *, const QString &caption, const QString &text)
{
    shown_.append({Error, caption, text, QMessageBox::Ok});
    return answer(QMessageBox::Ok);
}

MessageBoxes::Button RecordingMessageBoxes::confirm(QWidget *, const QString &caption, const QString &text,
                                                    QMessageBox::StandardButtons buttons)
{
    shown_.append({Confirm, caption, text, buttons});
    // With no answer queued, a confirmation gets defaultConfirm_ rather than Ok.
    return answer(defaultConfirm_);
}

MessageBoxes::Button RecordingMessageBoxes::notice(QWidget *, const QString &caption, const QString &text)
{
    shown_.append({Notice, caption, text, QMessageBox::Ok});
    return answer(QMessageBox::Ok);
}

namespace {
MessageBoxes *installed = nullptr;
}

MessageBoxes &messageBoxes()
{
    static QtMessageBoxes qtBoxes;
    return installed ? *installed : qtBoxes;
}

// The pointer is stored as given and not owned, so the object must outlive its use until
// resetMessageBoxes().
void setMessageBoxes(MessageBoxes *boxes) { installed = boxes; }
void resetMessageBoxes() { installed = nullptr; }
