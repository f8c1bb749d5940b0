#pragma once
#include <QDialog>

#include "remote/Warning.h"

class QLabel;
class QPushButton;

// The warning about a failed remote command: Stop, Continue or Ignore all.
class tdWarning : public QDialog {
    Q_OBJECT
public:
    explicit tdWarning(QWidget *Owner = nullptr);

    void SetContent(const tWarningContent &Content);

    // wrStop, wrContinue or wrIgnoreAll once answered; -1 before.
    int Answer() const { return answer_; }

    void btStopClick();
    void btContinueClick();
    void btIgnoreAllClick();

    // Longest text put into a label; the rest would lie beyond the window.
    static constexpr int kMaxShownText = 256;

public slots:
    // Closing without an answer (close box, Escape) answers wrContinue.
    void done(int r) override;

private:
    int answer_ = -1;

    QLabel *ErrType = nullptr;
    QLabel *Where = nullptr;
    QLabel *Command = nullptr;
    QLabel *ErrMsg = nullptr;
    QPushButton *btStop = nullptr;
    QPushButton *btContinue = nullptr;
    QPushButton *btIgnoreAll = nullptr;
};

// The real one: a modal tdWarning owned by Owner.
class tDialogWarningPrompt : public tWarningPrompt {
public:
    int Ask(QWidget *Owner, const tWarningContent &Content) override;
};

