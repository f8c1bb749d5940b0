/*
 * Runs one modal QFileDialog for both FileChooser choices, differing only in accept and file mode,
 * and hands out one shared QtFileChooser for the program.
 */
#include "dialogs/FileChooser.h"

#include "controls/FileDialogColumns.h"

#include <QFileDialog>

namespace {

QString run(QWidget *Parent, const QString &Title, const QString &Filter, const QString &Suffix, bool Save)
{
    QFileDialog Dialog(Parent, Title, QString(), Filter);
    Dialog.setDefaultSuffix(Suffix);
    if (Save) {
        Dialog.setAcceptMode(QFileDialog::AcceptSave);
        Dialog.setFileMode(QFileDialog::AnyFile);
    } else {
        Dialog.setAcceptMode(QFileDialog::AcceptOpen);
        Dialog.setFileMode(QFileDialog::ExistingFile);
    }
    FitFileDialogColumns(Dialog);
    // A cancelled dialog, or one accepted with no file, gives the empty text that callers read as
    // a cancel; otherwise the first selected file is returned.
    if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty())
        return QString();
    return Dialog.selectedFiles().constFirst();
}

}  // namespace

QString QtFileChooser::OpenFile(QWidget *Parent, const QString &Title, const QString &Filter, const QString &Suffix)
{
    return run(Parent, Title, Filter, Suffix, false);
}

QString QtFileChooser::SaveFile(QWidget *Parent, const QString &Title, const QString &Filter, const QString &Suffix)
{
    return run(Parent, Title, Filter, Suffix, true);
}

FileChooser &fileChooser()
{
    // A function-local static: created on the first call and shared by every caller for the rest
    // of the run.
    static QtFileChooser Qt;
    return Qt;
}
