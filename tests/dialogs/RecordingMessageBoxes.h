#pragma once
#include <QList>
#include <QMessageBox>
#include <QString>

#include "dialogs/MessageBoxes.h"

// Records every box and answers from a queue (then with a default per kind).
// Nothing is shown.
class RecordingMessageBoxes : public MessageBoxes {
public:
    enum Kind { Error, Confirm, Notice, Warning };
    struct Shown {
        Kind kind;
        QString caption;
        QString text;
        QMessageBox::StandardButtons buttons;
    };

    Button error(QWidget *, const QString &caption, const QString &text) override
    {
        shown_.append({Error, caption, text, QMessageBox::Ok});
        return answer(QMessageBox::Ok);
    }
    Button confirm(QWidget *, const QString &caption, const QString &text,
                   QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No) override
    {
        shown_.append({Confirm, caption, text, buttons});
        return answer(defaultConfirm_);
    }
    Button notice(QWidget *, const QString &caption, const QString &text) override
    {
        shown_.append({Notice, caption, text, QMessageBox::Ok});
        return answer(QMessageBox::Ok);
    }
    Button warning(QWidget *, const QString &caption, const QString &text) override
    {
        shown_.append({Warning, caption, text, QMessageBox::Ok});
        return answer(QMessageBox::Ok);
    }

    // Answers given in order to the next boxes of any kind.
    void queueAnswer(Button b) { answers_.append(b); }
    // Answer of a confirmation box once the queue is empty (default Yes).
    void setDefaultConfirmAnswer(Button b) { defaultConfirm_ = b; }

    const QList<Shown> &shown() const { return shown_; }
    void clear() { shown_.clear(); answers_.clear(); }

private:
    Button answer(Button fallback) { return answers_.isEmpty() ? fallback : answers_.takeFirst(); }

    QList<Shown> shown_;
    QList<Button> answers_;
    Button defaultConfirm_ = QMessageBox::Yes;
};
