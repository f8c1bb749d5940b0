// The built program and its settings file, started as a user would: a pipe
// in the file's place, a file-size limit at the save, copies a killed save
// left behind; and what it says on stderr without a session bus. Each run gets a program name (and so a bus name) and a
// folder of its own; it is ended by SIGTERM once it serves the bus.
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "TextFileTestKit.h"
#include "BuiltProgram.h"
#include "platform/DdeServer.h"

namespace {

const QByteArray kSettings = "[Configuration]\r\nHardware=1\r\nPort=1\r\nShutDown=0\r\n";

// The program under a name of its own in a fresh folder that is also its
// home and its runtime folder.
class ProgramRun {
public:
    ProgramRun()
    {
        if (!home.isValid())
            return;
        name = QStringLiteral("kelvanofiles%1").arg(::getpid());
        program = home.filePath(name);
        if (!placeBuiltProgram(program))
            program.clear();
    }
    bool ready() const { return !program.isEmpty(); }
    QString path(const QString &file) const { return home.filePath(file); }

    // extraEnv: more settings of the environment (an empty value removes one).
    void start(std::function<void()> inChild = {}, const QStringList &args = {},
               const QList<QPair<QString, QString>> &extraEnv = {})
    {
        process.setProcessEnvironment(builtProgramEnvironment(
            home.path(), QList<QPair<QString, QString>>{{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")},
                                                        {QStringLiteral("QT_LOGGING_RULES"), QString()}}
                             + extraEnv));
        if (inChild)
            process.setChildProcessModifier(inChild);
        process.start(program, args);
    }
    bool servesTheBus() const
    {
        return QDBusConnection::sessionBus().interface()->isServiceRegistered(ddeBusName(name)).value();
    }
    void terminate() const { ::kill(static_cast<pid_t>(process.processId()), SIGTERM); }

    QTemporaryDir home;
    QString name;
    QString program;
    QProcess process;
};

QStringList settingsEntries(const QString &folder)
{
    return QDir(folder)
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)
        .filter(QStringLiteral("Kelvano.ini"));
}

}  // namespace

class bus_ProgramFiles : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("no session bus (run under dbus-run-session)");
    }

    // A pipe named Kelvano.ini: the start goes on (the file is reported as
    // unreadable) and SIGTERM ends the program; the pipe stays a pipe.
    void aPipeDoesNotHoldTheStart()
    {
        ProgramRun run;
        if (!run.ready())
            QSKIP("the program is not built");
        const QString ini = run.path(QStringLiteral("Kelvano.ini"));
        QCOMPARE(::mkfifo(QFile::encodeName(ini).constData(), 0600), 0);
        run.start();
        QVERIFY(run.process.waitForStarted());
        QByteArray err;
        QTRY_VERIFY_WITH_TIMEOUT((err += run.process.readAllStandardError()).contains("could not be read"), 20000);
        run.terminate();
        QVERIFY2(run.process.waitForFinished(10000), err.constData());
        QCOMPARE(run.process.exitStatus(), QProcess::NormalExit);
        struct stat st = {};
        QCOMPARE(::lstat(QFile::encodeName(ini).constData(), &st), 0);
        QVERIFY(S_ISFIFO(st.st_mode));
        QCOMPARE(settingsEntries(run.home.path()), QStringList{"Kelvano.ini"});
    }

    // Under a file-size limit the save fails: the program is not killed by
    // the limit's signal, keeps the old file and ends with status 1.
    void aSizeLimitFailsTheSaveAndTheStatusSaysSo()
    {
        ProgramRun run;
        if (!run.ready())
            QSKIP("the program is not built");
        QVERIFY(textfiletest::WriteBytes(run.path(QStringLiteral("Kelvano.ini")), kSettings));
        run.start([] {
            std::signal(SIGXFSZ, SIG_DFL);  // as a user's shell leaves it
            rlimit small{512, 512};         // the settings written take some 1.8 KB
            ::setrlimit(RLIMIT_FSIZE, &small);
        });
        QVERIFY(run.process.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(run.servesTheBus() || run.process.state() == QProcess::NotRunning, 20000);
        QVERIFY2(run.servesTheBus(), run.process.readAllStandardError().constData());
        run.terminate();
        QVERIFY(run.process.waitForFinished(10000));
        const QByteArray err = run.process.readAllStandardError();
        QCOMPARE(run.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(run.process.exitCode(), 1);
        QVERIFY2(err.contains("could not be written"), err.constData());
        QCOMPARE(textfiletest::ReadBytes(run.path(QStringLiteral("Kelvano.ini"))), kSettings);
        QCOMPARE(settingsEntries(run.home.path()), QStringList{"Kelvano.ini"});
    }

    // Copies left by a save that was killed go at the next start; files
    // that only look alike stay.
    void copiesOfAKilledSaveGoAtTheNextStart()
    {
        ProgramRun run;
        if (!run.ready())
            QSKIP("the program is not built");
        QVERIFY(textfiletest::WriteBytes(run.path(QStringLiteral("Kelvano.ini")), kSettings));
        QVERIFY(textfiletest::WriteBytes(run.path(QStringLiteral("Kelvano.ini~kvsave.Ab3dE9")), "[Confi"));
        QVERIFY(textfiletest::WriteBytes(run.path(QStringLiteral("Kelvano.ini.backup")), "mine"));
        run.start();
        QVERIFY(run.process.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(run.servesTheBus() || run.process.state() == QProcess::NotRunning, 20000);
        QVERIFY(run.servesTheBus());
        QCOMPARE(settingsEntries(run.home.path()), (QStringList{"Kelvano.ini", "Kelvano.ini.backup"}));
        run.terminate();
        QVERIFY(run.process.waitForFinished(10000));
        QCOMPARE(run.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(run.process.exitCode(), 0);
        QVERIFY(textfiletest::ReadBytes(run.path(QStringLiteral("Kelvano.ini"))).contains("[Presets]"));
        QCOMPARE(textfiletest::ReadBytes(run.path(QStringLiteral("Kelvano.ini.backup"))), QByteArray("mine"));
    }

    // Given no runtime folder of the user's own, the program hands Qt one
    // in its state folder: Qt makes none of its own in the temporary
    // folder or in the current folder, and says nothing about it.
    void qtTakesTheProgramsRuntimeFolder_data()
    {
        QTest::addColumn<QString>("runtime");
        QTest::newRow("none") << QString();
        QTest::newRow("a relative one") << QStringLiteral("run");
    }
    void qtTakesTheProgramsRuntimeFolder()
    {
        QFETCH(QString, runtime);
        ProgramRun run;
        if (!run.ready())
            QSKIP("the program is not built");
        QVERIFY(textfiletest::WriteBytes(run.path(QStringLiteral("Kelvano.ini")), kSettings));
        QTemporaryDir tmp, cwd;
        QVERIFY(tmp.isValid() && cwd.isValid());
        run.process.setWorkingDirectory(cwd.path());
        run.start({}, {QStringLiteral("\\OFF")},
                  {{QStringLiteral("XDG_RUNTIME_DIR"), runtime}, {QStringLiteral("TMPDIR"), tmp.path()}});
        QVERIFY(run.process.waitForFinished(20000));
        const QString err = QString::fromLocal8Bit(run.process.readAllStandardError());
        QCOMPARE(run.process.exitStatus(), QProcess::NormalExit);
        QVERIFY2(run.process.exitCode() == 0, qPrintable(err));
        QVERIFY2(!err.contains(QStringLiteral("QStandardPaths")), qPrintable(err));
        // Only the private folder of the quick recordings, which the program
        // makes there anyway.
        const QStringList inTmp = QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        QVERIFY2(inTmp.isEmpty() || inTmp == QStringList{QStringLiteral("KelvanoTemp-%1").arg(::geteuid())},
                 qPrintable(inTmp.join(' ')));
        QCOMPARE(QDir(cwd.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
        const QString own = run.path(QStringLiteral(".local/state/kelvano/runtime"));
        struct stat st = {};
        QCOMPARE(::lstat(QFile::encodeName(own).constData(), &st), 0);
        QVERIFY(S_ISDIR(st.st_mode));
        QCOMPARE(st.st_mode & 07777, mode_t(0700));
    }

    // Without a session bus the program runs its course without the server
    // and says so in one line on stderr, under its log category, which
    // QT_LOGGING_RULES can silence; the debug lines show only when asked for.
    void withoutABusOneLineSaysSo_data()
    {
        QTest::addColumn<QString>("rules");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("debug");
        QTest::newRow("by default") << QString() << 1 << false;
        QTest::newRow("another area silenced") << QStringLiteral("kelvano.settings.warning=false") << 1 << false;
        QTest::newRow("every debug line on") << QStringLiteral("kelvano.*.debug=true") << 1 << true;
        QTest::newRow("dde silenced") << QStringLiteral("kelvano.dde.warning=false") << 0 << false;
    }
    void withoutABusOneLineSaysSo()
    {
        QFETCH(QString, rules);
        QFETCH(int, lines);
        QFETCH(bool, debug);
        ProgramRun run;
        if (!run.ready())
            QSKIP("the program is not built");
        QVERIFY(textfiletest::WriteBytes(run.path(QStringLiteral("Kelvano.ini")), kSettings));
        // \OFF ends the program once it is up.
        run.start({}, {QStringLiteral("\\OFF")},
                  {{QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + run.path(QStringLiteral("no-bus"))},
                   {QStringLiteral("QT_LOGGING_RULES"), rules}});
        QVERIFY(run.process.waitForStarted());
        QVERIFY(run.process.waitForFinished(20000));
        const QString err = QString::fromLocal8Bit(run.process.readAllStandardError());
        QCOMPARE(run.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(run.process.exitCode(), 0);
        const QStringList said = err.split(QLatin1Char('\n')).filter(QStringLiteral("DDE server not started"));
        QVERIFY2(said.size() == lines, qPrintable(err));
        if (lines > 0) {
            const QString head = QStringLiteral("kelvano.dde: ") + run.name
                                 + QStringLiteral(": DDE server not started (no D-Bus session bus");
            QVERIFY2(said.first().startsWith(head), qPrintable(said.first()));
            QVERIFY2(said.first().endsWith(QStringLiteral("); running without it")), qPrintable(said.first()));
        }
        QCOMPARE(err.contains(QStringLiteral("kelvano.ports: the card ports: the emulated card bus")), debug);
        // It ran its course: the settings were saved at the end.
        QVERIFY(textfiletest::ReadBytes(run.path(QStringLiteral("Kelvano.ini"))).contains("[Presets]"));
    }
};

QTEST_MAIN(bus_ProgramFiles)
#include "bus_ProgramFiles.moc"
