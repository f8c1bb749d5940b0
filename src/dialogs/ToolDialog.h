#pragma once
#include <QDialog>
#include <QString>

class QHBoxLayout;
class QPushButton;

// Base of the small modal dialogs: shown centred on the screen, and a Help
// button that asks for a help topic (helpRequested carries the topic name);
// the dialog opens the program's help window at it (OpenHelp).
class tToolDialog : public QDialog {
    Q_OBJECT
public:
    explicit tToolDialog(QWidget *owner = nullptr);

signals:
    void helpRequested(const QString &topic);

protected:
    void showEvent(QShowEvent *e) override;
    // The "Help ... Cancel Ok" row at the foot of a dialog; Ok is the
    // default button, its caption as the dialog's form has it.
    QHBoxLayout *HelpCancelOkRow(const QString &okCaption, QPushButton *&help, QPushButton *&cancel,
                                 QPushButton *&ok);
};
