#pragma once
#include <QDialog>
#include <QString>

class QBoxLayout;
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

// The width a window needs for a window manager to show its whole title.
// Title bars draw their text in bold, often larger and spaced wider than
// the window's own font; the icon, up to three frame buttons and the bar's
// margins come beside it.
int TitleRoom(const QWidget &Window);

// Makes a fixed-size window, laid out top to bottom by Layout, wide enough
// for a window manager to show its whole title (TitleRoom); call it once
// the title is set. A short form with a long title is widened; the parts
// stay where the layout puts them.
void KeepTitleRoom(QWidget &Window, QBoxLayout &Layout);
