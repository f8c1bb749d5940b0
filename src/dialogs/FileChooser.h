#pragma once
#include <QString>

class QWidget;

// The open and save file dialogs, behind one seam so that tests answer them.
// Filter is in Qt's syntax ("Text (*.txt);;All files (*)"); Suffix is added to
// a name typed without one. An empty text means the user cancelled.
class FileChooser {
public:
    virtual ~FileChooser() = default;
    // An existing file.
    virtual QString OpenFile(QWidget *Parent, const QString &Title, const QString &Filter,
                             const QString &Suffix) = 0;
    // A file to write; asks before an existing file is overwritten.
    virtual QString SaveFile(QWidget *Parent, const QString &Title, const QString &Filter,
                             const QString &Suffix) = 0;
};

// QFileDialog.
class QtFileChooser : public FileChooser {
public:
    QString OpenFile(QWidget *Parent, const QString &Title, const QString &Filter, const QString &Suffix) override;
    QString SaveFile(QWidget *Parent, const QString &Title, const QString &Filter, const QString &Suffix) override;
};

// The program's chooser, a QtFileChooser; a dialog that lets a test answer
// for the user takes its own (e.g. tdEditPresets' Files).
FileChooser &fileChooser();
