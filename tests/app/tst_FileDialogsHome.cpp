// Every file dialog of the program, opened and closed after the start-up
// has handed Qt the program's home (UseOwnHomeEnvironment, then the
// application object, as RunKelvano does): Qt keeps the dialogs' state in
// that home and makes its runtime folder there, and makes nothing in a home
// passed over (another user's, one open to all), in the temporary folder or
// in the current folder. Each case runs in a child of its own (this program
// again), since Qt reads its folders once per process.
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileDialog>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

#include "AsAnotherUser.h"
#include "TextFileTestKit.h"
#include "app/HomeEnvironment.h"
#include "controls/ScannerPicture.h"
#include "dialogs/FileChooser.h"
#include "dialogs/RadioProgramManager.h"
#include "dialogs/RecordingMessageBoxes.h"
#include "dialogs/ScriptEditor.h"
#include "dialogs/SetupSound.h"
#include "main/MainWindowTestKit.h"
#include "model/Presets.h"
#include "model/RadioPrograms.h"

using asanotheruser::GiveAway;
using asanotheruser::MakeFolder;
using asanotheruser::TypeAndModeOf;

namespace {

// Set in the child: the user database's home it is to take.
constexpr char kChildDatabaseHome[] = "KELVANO_TEST_DATABASE_HOME";

// The titles of the dialogs the child opens and closes, in its order.
const QStringList kDialogs = {
    "Open script",                // the shared chooser, to open
    "Save script",                // and to save
    "Open presets list",          // the radio-program manager's Load
    "Save presets list",          // and Save as
    "Open script",                // the script editor's Load
    "Save script",                // and Save as
    "Find your custom mixer",     // the settings' sound page
    "Save As",                    // the scanner picture's export (Qt's own title)
    "Open scripts",               // the main window's Load script
    "Open presets list",          // and Load presets
    "Save this quick recording",  // and Save wave
};

// The child: the start-up's environment, the application object, then each
// file dialog of the program, cancelled as soon as it shows. Prints the
// titles of the dialogs it closed.
int openAndCloseEveryFileDialog(int &argc, char **argv)
{
    UseOwnHomeEnvironment(qEnvironmentVariable(kChildDatabaseHome));
    QApplication app(argc, argv);
    QStringList closed;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&closed] {
        if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            closed << dialog->windowTitle();
            dialog->reject();
        }
    });
    closer.start(10);

    // The shared chooser (presets editor, organizer).
    QWidget owner;
    const QString filter = QStringLiteral("Scripts (*.kvs);;All files (*)");
    fileChooser().OpenFile(&owner, QStringLiteral("Open script"), filter, QStringLiteral("kvs"));
    fileChooser().SaveFile(&owner, QStringLiteral("Save script"), filter, QStringLiteral("kvs"));

    // The radio-program manager's own.
    tRadioProgs programs;
    ClearRadioPrograms(programs);
    tPresetsP presets;
    ClearPresets(presets);
    RecordingMessageBoxes boxes;
    {
        tRPManagerHost host;
        host.Programs = &programs;
        host.Presets = &presets;
        host.Boxes = &boxes;
        tdRPManager manager(host);
        manager.btLoadClick();
        manager.btSaveAsClick();
    }

    // The script editor's own.
    FakeClock clock;
    EmulatedPortBus bus{clock};
    TRadioCard card{bus, nullptr, clock};
    card.SetModel(mGemtekRC);
    card.SetPort(1);
    card.Open();
    {
        tScript active;
        QString scriptName;
        tScriptEditorHost host;
        host.Card = &card;
        host.Presets = &presets;
        host.Active = &active;
        host.ScriptFileName = &scriptName;
        host.Boxes = &boxes;
        host.Tone = [](int, int) {};
        host.Now = [] { return QTime(14, 25); };
        tdProgr editor(host);
        editor.btLoadClick();
        editor.SelectPaletteRow(editor.PaletteRow(akBeep));  // a script to save
        editor.RightClick();
        editor.iSaveAsClick();
    }

    // The settings' "Find your custom mixer".
    {
        tSetupBlock block;
        SetupEnv env;
        QDialog setup;
        tSetupSound page(block, env, &setup, [] {});
        page.mBrowseClick();
    }

    // The scanner picture's export.
    {
        QWidget scanner;
        auto *picture = new TScannerPicture(&scanner);
        picture->SaveAsBMP();
    }

    // The main window's: a script, a presets list, the quick recording.
    MainRig rig;
    rig.open();
    rig.w->File_LoadScript();
    rig.w->File_LoadPresets();
    // Only its name is needed: the dialog is cancelled.
    rig.w->SetQuickWaveName(QDir::current().filePath(QStringLiteral("QTXrecord.tmp")));
    rig.w->findChild<QWidget *>(QStringLiteral("btArchive"))->setEnabled(true);
    rig.w->Wave_Archive();

    QTextStream(stdout) << closed.join(QLatin1Char('\n')) << Qt::endl;
    return 0;
}

// Every entry below Folder (Folder itself too), one a line: name, type and
// rights, owner, group, size and the times of change (not of reading).
QString snapshot(const QString &Folder)
{
    QStringList lines;
    const auto add = [&lines, &Folder](const QString &Path) {
        struct stat st = {};
        if (::lstat(QFile::encodeName(Path).constData(), &st) != 0)
            return;
        lines << QStringLiteral("%1 %2 %3:%4 %5 %6.%7 %8.%9")
                     .arg(QDir(Folder).relativeFilePath(Path))
                     .arg(st.st_mode, 0, 8)
                     .arg(st.st_uid)
                     .arg(st.st_gid)
                     .arg(st.st_size)
                     .arg(st.st_mtim.tv_sec)
                     .arg(st.st_mtim.tv_nsec)
                     .arg(st.st_ctim.tv_sec)
                     .arg(st.st_ctim.tv_nsec);
    };
    add(Folder);
    QDirIterator it(Folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        add(it.next());
    lines.sort();
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

class tst_FileDialogsHome : public QObject {
    Q_OBJECT

private slots:
    void eachFileDialogKeepsItsStateInTheProgramsHome_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("another user's HOME, XDG folders and runtime folder (sudo -E)") << "theirs";
        QTest::newRow("a HOME open to all (HOME=/tmp), no runtime folder") << "open";
        QTest::newRow("relative HOME, XDG_CONFIG_HOME and runtime folder, no home of one's own") << "relative";
    }
    void eachFileDialogKeepsItsStateInTheProgramsHome()
    {
        QFETCH(QString, kind);
        if (kind == QLatin1String("theirs") && ::geteuid() != 0)
            QSKIP("needs root to give a home to another user");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString top = dir.path();
        // The home the user database gives (a stand-in for root's own, so
        // the test writes nothing in the real one), the temporary folder and
        // the folder the program runs in.
        const QString own = top + "/own";
        const QString tmp = top + "/tmp";
        const QString cwd = top + "/cwd";
        for (const QString &folder : {own, tmp, cwd})
            QVERIFY(MakeFolder(folder, 0700));

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("TMPDIR"), tmp);
        for (const char *name : kHomeFolderVariables)
            env.remove(QLatin1String(name));
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        QString passedOver;  // the home that must stay as it is
        if (kind == QLatin1String("theirs")) {
            passedOver = top + "/theirs";
            QVERIFY(MakeFolder(passedOver, 0755));
            for (const char *folder : {"/.config", "/.cache", "/run"})
                QVERIFY(MakeFolder(passedOver + folder, 0700));
            QVERIFY(textfiletest::WriteBytes(passedOver + "/.config/theirs.conf", "theirs"));
            for (const char *entry : {"", "/.config", "/.config/theirs.conf", "/.cache", "/run"})
                QVERIFY(GiveAway(passedOver + entry));
            env.insert(QStringLiteral("HOME"), passedOver);
            env.insert(QStringLiteral("XDG_CONFIG_HOME"), passedOver + "/.config");
            env.insert(QStringLiteral("XDG_CACHE_HOME"), passedOver + "/.cache");
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), passedOver + "/run");
            env.insert(QLatin1String(kChildDatabaseHome), own);
        } else if (kind == QLatin1String("open")) {
            passedOver = top + "/open";
            QVERIFY(MakeFolder(passedOver, 01777));
            env.insert(QStringLiteral("HOME"), passedOver);
            env.insert(QLatin1String(kChildDatabaseHome), own);
        } else {
            passedOver = cwd;
            env.insert(QStringLiteral("HOME"), QStringLiteral("home"));
            env.insert(QStringLiteral("XDG_CONFIG_HOME"), QStringLiteral("config"));
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QStringLiteral("run"));
            env.insert(QLatin1String(kChildDatabaseHome), top + "/missing");
        }
        const QString passedOverBefore = snapshot(passedOver);
        const QString tmpBefore = snapshot(tmp);
        const QString ownBefore = snapshot(own);

        QProcess child;
        child.setProcessEnvironment(env);
        child.setWorkingDirectory(cwd);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(120000));
        const QString err = QString::fromLocal8Bit(child.readAllStandardError());
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QVERIFY2(child.exitCode() == 0, qPrintable(err));
        QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts), kDialogs);

        QCOMPARE(snapshot(passedOver), passedOverBefore);
        QVERIFY2(!err.contains(QLatin1String("QStandardPaths")), qPrintable(err));
        const QString privateTemp = QStringLiteral("KelvanoTemp-%1").arg(::geteuid());
        if (kind == QLatin1String("relative")) {
            // No home of one's own: nothing kept anywhere, and the runtime
            // folder is the program's private temporary folder.
            QCOMPARE(QDir(tmp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                     QStringList{privateTemp});
            QCOMPARE(TypeAndModeOf(tmp + "/" + privateTemp), mode_t(S_IFDIR | 0700));
            QCOMPARE(snapshot(own), ownBefore);
            return;
        }
        QCOMPARE(snapshot(tmp), tmpBefore);
        QVERIFY(textfiletest::ReadBytes(own + "/.config/QtProject.conf").contains("[FileDialog]"));
        QCOMPARE(TypeAndModeOf(own + "/.local/state/kelvano/runtime"), mode_t(S_IFDIR | 0700));
    }
};

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet(kChildDatabaseHome))
        return openAndCloseEveryFileDialog(argc, argv);
    QCoreApplication app(argc, argv);
    tst_FileDialogsHome test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_FileDialogsHome.moc"
