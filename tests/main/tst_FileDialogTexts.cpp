// The program's file dialogs (Qt's own, where the desktop offers none) show
// every text of their detail view whole: the name, the size, the type and
// the modification time in the locale's format. Checked on the scripts
// dialog of programming mode and on a dialog of the shared file chooser.
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include <functional>

#include "MainWindowTestKit.h"
#include "TestShots.h"
#include "controls/FileDialogColumns.h"
#include "controls/ScreenFont.h"
#include "dialogs/FileChooser.h"

namespace {

// A folder of scripts with modification times whose texts are long in most
// locales (two-digit days and months, an afternoon hour), and a subfolder.
struct ScriptFolder {
    QTemporaryDir dir;
    ScriptFolder()
    {
        const char *names[] = {"Morning.kvs", "Weekend news.kvs", "x.kvs"};
        int n = 0;
        for (const char *name : names) {
            QFile f(dir.filePath(QLatin1String(name)));
            if (!f.open(QIODevice::WriteOnly) || f.write(QByteArray(";Title\nMuteOn 0630\n").repeated(1 + 400 * n)) < 0)
                qFatal("cannot write %s", name);
            // Set on the open file, once everything is written.
            if (!f.flush() ||
                !f.setFileTime(QDateTime(QDate(2026, 12, 28 - n), QTime(22, 58, 58)), QFileDevice::FileModificationTime))
                qFatal("cannot date %s", name);
            ++n;
        }
        QDir(dir.path()).mkdir(QStringLiteral("Saturday"));
    }
    static constexpr int Entries = 4;
};

// Answers the next modal file dialog: shows Folder in it, runs Check on it
// once every entry is listed with all its texts, and cancels it.
void answerFileDialog(const QString &Folder, const std::function<void(QFileDialog &)> &Check)
{
    QTimer::singleShot(0, [=] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        dialog->setDirectory(Folder);
        auto *view = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
        QVERIFY(view);
        auto *model = qobject_cast<QFileSystemModel *>(view->model());
        QVERIFY(model);
        // The detail view, as the user switches to it.
        dialog->setViewMode(QFileDialog::Detail);
        const QModelIndex root = view->rootIndex();
        QTRY_COMPARE(model->rowCount(root), ScriptFolder::Entries);
        QTRY_VERIFY([&] {
            for (int row = 0; row < model->rowCount(root); ++row)
                if (model->index(row, 2, root).data().toString().isEmpty() ||
                    model->index(row, 3, root).data().toString().isEmpty())
                    return false;
            return true;
        }());
        QTest::qWait(100);
        Check(*dialog);
        dialog->reject();
    });
}

// Every column's header and texts fit the column.
void checkColumnsFit(QFileDialog &Dialog, const QString &Shot)
{
    auto *view = Dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    QHeaderView *header = view->header();
    const QModelIndex root = view->rootIndex();
    saveShot(Dialog, Shot);
    QStringList misfits;
    for (int column = 0; column < header->count(); ++column) {
        if (header->isSectionHidden(column))
            continue;
        QStringList texts;
        for (int row = 0; row < view->model()->rowCount(root); ++row)
            texts << view->model()->index(row, column, root).data().toString();
        const int need =
            std::max(static_cast<QAbstractItemView *>(view)->sizeHintForColumn(column), header->sectionSizeHint(column));
        if (header->sectionSize(column) < need)
            misfits << QStringLiteral("%1 is %2 wide, needs %3 for: %4")
                           .arg(view->model()->headerData(column, Qt::Horizontal).toString())
                           .arg(header->sectionSize(column))
                           .arg(need)
                           .arg(texts.join(QStringLiteral(" | ")));
    }
    QVERIFY2(misfits.isEmpty(), qPrintable(misfits.join(QStringLiteral("; "))));
}

}  // namespace

class TestFileDialogTexts : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { UseScreenFont(); }

    // File > Load script: the "Open scripts" dialog.
    void openScripts()
    {
        ScriptFolder folder;
        MainRig rig;
        rig.open();
        bool checked = false;
        answerFileDialog(folder.dir.path(), [&](QFileDialog &dialog) {
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Open scripts"));
            checkColumnsFit(dialog, QStringLiteral("open-scripts"));
            checked = true;
        });
        rig.w->File_LoadScript();
        QVERIFY(checked);
    }

    // The shared chooser's dialogs (open and save), as the presets editor
    // uses them.
    void sharedChooser_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("open") << false;
        QTest::newRow("save") << true;
    }
    void sharedChooser()
    {
        QFETCH(bool, save);
        ScriptFolder folder;
        QWidget owner;
        bool checked = false;
        answerFileDialog(folder.dir.path(), [&](QFileDialog &dialog) {
            checkColumnsFit(dialog, QStringLiteral("file-chooser-") + QString::fromLatin1(QTest::currentDataTag()));
            checked = true;
        });
        const QString filter = QStringLiteral("Scripts (*.kvs);;All files (*)");
        if (save)
            fileChooser().SaveFile(&owner, QStringLiteral("Save script"), filter, QStringLiteral("kvs"));
        else
            fileChooser().OpenFile(&owner, QStringLiteral("Open script"), filter, QStringLiteral("kvs"));
        QVERIFY(checked);
    }

    // A long name shows whole where the view has room for it: the name
    // column takes the width the other columns leave, as the dialog is
    // resized too, and never less than it had. Once the dialog closes, its
    // columns are as it was built for the next dialog to take over.
    void longNamesShowWhole()
    {
        ScriptFolder folder;
        const QString longName = QStringLiteral("A very long script name for the news on Saturday mornings.kvs");
        QFile f(folder.dir.filePath(longName));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QFileDialog dialog(nullptr, QStringLiteral("Open script"), folder.dir.path(),
                           QStringLiteral("Scripts (*.kvs);;All files (*)"));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setViewMode(QFileDialog::Detail);
        auto *view = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
        QVERIFY(view);
        QHeaderView *header = view->header();
        const int built = header->sectionSize(0);
        const bool stretchedLast = header->stretchLastSection();
        FitFileDialogColumns(dialog);
        dialog.resize(1100, 480);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QModelIndex root = view->rootIndex();
        QTRY_COMPARE(view->model()->rowCount(root), ScriptFolder::Entries + 1);
        QTRY_VERIFY(!view->model()->index(0, 3, root).data().toString().isEmpty());
        const int longWidth = static_cast<QAbstractItemView *>(view)->sizeHintForColumn(0);
        auto shown = [&] {
            int all = 0;
            for (int column = 0; column < header->count(); ++column)
                if (!header->isSectionHidden(column))
                    all += header->sectionSize(column);
            return all;
        };
        for (const int width : {1100, 1300, 900}) {
            dialog.resize(width, 480);
            QTRY_COMPARE(shown(), view->viewport()->width());
            QVERIFY2(header->sectionSize(0) >= longWidth,
                     qPrintable(QStringLiteral("%1 wide: the name column is %2, the long name needs %3")
                                    .arg(width)
                                    .arg(header->sectionSize(0))
                                    .arg(longWidth)));
            checkColumnsFit(dialog, QStringLiteral("long-name-") + QString::number(width));
        }
        // Narrower than the columns need: the name keeps what it had.
        dialog.resize(dialog.minimumSizeHint().width(), 480);
        QTRY_VERIFY(view->viewport()->width() < shown());
        QCOMPARE(header->sectionSize(0), built);
        dialog.reject();
        QCOMPARE(header->sectionSize(0), built);
        QCOMPARE(header->stretchLastSection(), stretchedLast);
    }
};

QTEST_MAIN(TestFileDialogTexts)
#include "tst_FileDialogTexts.moc"
