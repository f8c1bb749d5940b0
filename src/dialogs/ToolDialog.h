#pragma once
#include <QDialog>
#include <QString>

// Base of the small modal dialogs: shown centred on the screen, and a Help
// button that only asks for a help topic (the owner decides how help is
// shown; helpRequested carries the topic name).
class tToolDialog : public QDialog {
    Q_OBJECT
public:
    explicit tToolDialog(QWidget *owner = nullptr);

signals:
    void helpRequested(const QString &topic);

protected:
    void showEvent(QShowEvent *e) override;
};
