#pragma once
#include <QDialog>

class QPushButton;

// What the user chose in the power-off question.
enum class ExitAnswer {
    Yes,     // leave the music playing in the background
    No,      // switch the radio off
    NotExit  // do not exit after all (also the close box and Escape)
};

// "Kelvano power-off message": asked at exit when the program is set to ask.
class tdExit : public QDialog {
    Q_OBJECT
public:
    // "&Yes" is disabled when the radio cannot keep playing after the
    // program ends (a serial radio stops when its port closes).
    tdExit(QWidget *owner, bool mustMuteOnExit);

    // The choice after exec(): a dialog closed any other way than by
    // "&Yes" or "&No" means "Not &exit".
    ExitAnswer answer() const;

    QPushButton *yesButton() const { return yes_; }
    QPushButton *noButton() const { return no_; }
    QPushButton *notExitButton() const { return notExit_; }

    // Creates the dialog, shows it modally and frees it.
    static ExitAnswer Ask(QWidget *owner, bool mustMuteOnExit);

    enum { ResultYes = 10, ResultNo = 11, ResultNotExit = 12 };

protected:
    void showEvent(QShowEvent *e) override;

private:
    QPushButton *yes_;
    QPushButton *no_;
    QPushButton *notExit_;
};
