// Two starts of the built program by the same user. A second start with the
// same home ends at once, whatever its runtime and temporary folders and
// whatever rights the lock's folder of the user's own had; a program with a
// home of its own (as a test gives each program it starts) runs beside the
// first, and its start-up clean-up leaves alone what the first still keeps
// (an unsaved quick recording) and what a save under way writes, while it
// still removes what killed runs left behind. A program that cannot have
// the lock says so in one line; one started with another user's HOME makes
// nothing in it.
//
// The quick recording is a real one: the first program's default capture
// device is ALSA's file plugin over the null device, reading blocks the test
// writes into a pipe. The save under way is the program's own save code,
// stopped in the middle in a process of the test's.
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "AsAnotherUser.h"
#include "BuiltProgram.h"
#include "TextFileTestKit.h"
#include "platform/DdeServer.h"
#include "platform/SaveUnderWay.h"

namespace {

const QString kPath = QStringLiteral("/org/kelvano/dde/Kelvano");
const QString kIface = QStringLiteral("org.kelvano.dde.Conversation1");

// A card set up, the recorder running from the start.
const QByteArray kSettings = "[Configuration]\r\nHardware=1\r\nPort=1\r\nShutDown=0\r\nRecorderStarted=1\r\n";
// A card set up, nothing more.
const QByteArray kPlainSettings = "[Configuration]\r\nHardware=1\r\nPort=1\r\nShutDown=0\r\n";

QString quickFolderIn(const QString &Tmp) { return Tmp + QStringLiteral("/KelvanoTemp-%1").arg(::geteuid()); }

QStringList quickFilesIn(const QString &Tmp)
{
    return QDir(quickFolderIn(Tmp)).entryList({QStringLiteral("QTX*.tmp")}, QDir::Files | QDir::Hidden, QDir::Name);
}

// The built program under a name (and so a bus name) of its own.
class Program {
public:
    Program(const QString &Folder, const QString &Name) : name_(Name), path_(Folder + QLatin1Char('/') + Name)
    {
        if (!placeBuiltProgram(path_))
            path_.clear();
    }
    ~Program()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(20000);
        }
    }
    bool ready() const { return !path_.isEmpty(); }
    // Home holds the settings and the state; Changes are set on top of the
    // tests' usual environment (an empty value removes the variable).
    void start(const QString &Home, const QList<QPair<QString, QString>> &Changes,
               const QStringList &Arguments = {})
    {
        process.setProcessEnvironment(builtProgramEnvironment(
            Home, QList<QPair<QString, QString>>{{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")}}
                      + Changes));
        process.start(path_, Arguments);
    }
    bool servesTheBus() const
    {
        return QDBusConnection::sessionBus().interface()->isServiceRegistered(ddeBusName(name_)).value();
    }
    bool waitForTheBus()
    {
        QElapsedTimer t;
        t.start();
        while (!servesTheBus() && process.state() != QProcess::NotRunning && t.elapsed() < 20000)
            QTest::qWait(20);
        return servesTheBus();
    }
    QDBusMessage call(const QString &Method, const QVariantList &Args) const
    {
        QDBusMessage m = QDBusMessage::createMethodCall(ddeBusName(name_), kPath, kIface, Method);
        m.setArguments(Args);
        return QDBusConnection::sessionBus().call(m, QDBus::Block, 20000);
    }
    QString request(const QString &Item) const
    {
        return call(QStringLiteral("Request"), {Item}).arguments().value(0).toString();
    }
    bool execute(const QString &Macro) const
    {
        return call(QStringLiteral("Execute"), {Macro}).type() == QDBusMessage::ReplyMessage;
    }
    // Ends it by a poke of Off; its exit status, -1 when it did not end.
    int endByOff()
    {
        call(QStringLiteral("Poke"), {QStringLiteral("Off"), QString()});
        if (!process.waitForFinished(20000) || process.exitStatus() != QProcess::NormalExit)
            return -1;
        return process.exitCode();
    }

    QProcess process;

private:
    QString name_;
    QString path_;
};

}  // namespace

class bus_SecondStart : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("no session bus (run under dbus-run-session)");
    }

    void aSecondStartEndsAndAnotherRunKeepsWhatTheFirstHolds()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QDir top(dir.path());
        for (const char *folder : {"home", "runA", "runB", "tmpA", "tmpB", "other"}) {
            QVERIFY(top.mkdir(QLatin1String(folder)));
            QVERIFY(::chmod(QFile::encodeName(top.filePath(QLatin1String(folder))).constData(), 0700) == 0);
        }
        const QString home = top.filePath(QStringLiteral("home"));
        const QString tmpA = top.filePath(QStringLiteral("tmpA"));
        QVERIFY(textfiletest::WriteBytes(home + QStringLiteral("/Kelvano.ini"), kSettings));
        // The lock's folder as an earlier version left it, or mkdir -p under
        // umask 002: open to the group. It is still the user's, and guards.
        const QString lockFolder = home + QStringLiteral("/.local/state/kelvano");
        QVERIFY(QDir().mkpath(lockFolder));
        QVERIFY(::chmod(QFile::encodeName(lockFolder).constData(), 0775) == 0);

        // The capture device: blocks written into a pipe.
        const QString fifo = top.filePath(QStringLiteral("in.fifo"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        int feed = ::open(QFile::encodeName(fifo).constData(), O_RDWR | O_CLOEXEC);
        QVERIFY(feed >= 0);
        // The end of the input lets the capture thread stop.
        const auto endFeed = [&feed] {
            if (feed >= 0)
                ::close(feed);
            feed = -1;
        };
        const auto closeFeed = qScopeGuard(endFeed);
        // The device is the program's own ALSA setting, in its home; no other
        // configuration path is given, so alsa-lib reads the system's own
        // wherever the system keeps it.
        QVERIFY(textfiletest::WriteBytes(home + QStringLiteral("/.asoundrc"),
                                         "pcm.!default { type file slave.pcm \"null\" file \"/dev/null\" infile \""
                                             + QFile::encodeName(fifo) + "\" format \"raw\" }\n"));
        const QPair<QString, QString> alsa{QStringLiteral("ALSA_CONFIG_PATH"), QString()};

        // The first program, with runtime folder A and temporary folder A.
        Program first(dir.path(), QStringLiteral("kelvanofirst%1").arg(::getpid()));
        if (!first.ready())
            QSKIP("the program is not built");
        first.start(home, {{QStringLiteral("XDG_RUNTIME_DIR"), top.filePath(QStringLiteral("runA"))},
                           {QStringLiteral("TMPDIR"), tmpA},
                           alsa});
        QVERIFY2(first.waitForTheBus(), first.process.readAllStandardError().constData());
        struct stat taken = {};
        QCOMPARE(::lstat(QFile::encodeName(lockFolder).constData(), &taken), 0);
        QCOMPARE(taken.st_mode & 07777, mode_t(0700));

        // A quick recording, stopped and not saved: the first program keeps it.
        QVERIFY(first.execute(QStringLiteral("RECORD:ON")));
        QTRY_COMPARE_WITH_TIMEOUT(first.request(QStringLiteral("Recorder")), QStringLiteral("ON"), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(quickFilesIn(tmpA).size(), 1, 10000);
        const QString recording = QDir(quickFolderIn(tmpA)).filePath(quickFilesIn(tmpA).constFirst());
        const QByteArray block(8192 * 4, '\x11');
        for (int i = 0; i < 4; ++i)
            QCOMPARE(::write(feed, block.constData(), std::size_t(block.size())), ssize_t(block.size()));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(recording).size() > 44 + block.size(), 10000);
        QVERIFY(first.execute(QStringLiteral("RECORD:OFF")));
        QTRY_COMPARE_WITH_TIMEOUT(first.request(QStringLiteral("Recorder")), QStringLiteral("OFF"), 10000);
        const QByteArray recorded = textfiletest::ReadBytes(recording);
        QVERIFY(recorded.size() > 44);

        // Second starts with the same home, whatever else differs: each ends
        // at once, without a word and without touching anything.
        const QList<QList<QPair<QString, QString>>> seconds = {
            {{QStringLiteral("XDG_RUNTIME_DIR"), top.filePath(QStringLiteral("runB"))},
             {QStringLiteral("TMPDIR"), top.filePath(QStringLiteral("tmpB"))}},
            {{QStringLiteral("XDG_RUNTIME_DIR"), QString()}, {QStringLiteral("TMPDIR"), tmpA}},
            {{QStringLiteral("XDG_RUNTIME_DIR"), QString()},
             {QStringLiteral("XDG_STATE_HOME"), QString()},
             {QStringLiteral("TMPDIR"), top.filePath(QStringLiteral("tmpB"))}},
        };
        for (int i = 0; i < seconds.size(); ++i) {
            const auto &changes = seconds[i];
            Program second(dir.path(), QStringLiteral("kelvanosecond%1x%2").arg(::getpid()).arg(i));
            QVERIFY(second.ready());
            second.start(home, changes);
            QVERIFY(second.process.waitForFinished(10000));
            QCOMPARE(second.process.exitStatus(), QProcess::NormalExit);
            QCOMPARE(second.process.exitCode(), 0);
            QCOMPARE(second.process.readAllStandardError(), QByteArray());
            QCOMPARE(QDir(top.filePath(QStringLiteral("tmpB"))).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                     QStringList());
        }
        QCOMPARE(textfiletest::ReadBytes(recording), recorded);

        // A save under way (the program's save code, held in the middle) and
        // what killed runs left: a quick recording and a save's copy, their
        // notes in the state of the program that will start beside the first.
        const QString other = top.filePath(QStringLiteral("other"));
        const QString notes = other + QStringLiteral("/.local/state/kelvano/saves");
        QVERIFY(QDir().mkpath(notes));
        QVERIFY(::chmod(QFile::encodeName(QFileInfo(notes).absolutePath()).constData(), 0700) == 0);
        const QString presets = home + QStringLiteral("/Morning.kvp");
        QVERIFY(textfiletest::WriteBytes(presets, "old"));
        pid_t saving = saveunderway::SaveHeldMidWay(notes, presets);
        QVERIFY(saving > 0);
        // The child has the capture pipe open too: it ends before the first
        // program, whose capture ends with the pipe's last writer.
        const auto endSave = [&saving] {
            saveunderway::KillSave(saving);
            saving = -1;
        };
        const auto killSave = qScopeGuard(endSave);
        const QStringList saveUnderWay = QDir(home).entryList({QStringLiteral("Morning.kvp~kvsave.*")}, QDir::Files);
        QCOMPARE(saveUnderWay.size(), 1);
        const QStringList noteUnderWay = QDir(notes).entryList(QDir::Files);
        QCOMPARE(noteUnderWay.size(), 1);
        const QString killedQuick = QDir(quickFolderIn(tmpA)).filePath(QStringLiteral("QTXkil1ed.tmp"));
        QVERIFY(textfiletest::WriteBytes(killedQuick, "RIFF"));
        const QString evening = home + QStringLiteral("/Evening.kvp");
        QVERIFY(textfiletest::WriteBytes(evening + QStringLiteral("~kvsave.Ki11ed"), "[Prese"));
        QVERIFY(textfiletest::WriteBytes(notes + QStringLiteral("/save-Ki11ed"), QFile::encodeName(evening) + '\n'));

        // Another program with a home (and so a lock and notes) of its own,
        // but the first one's temporary folder: it starts and cleans up
        // beside the first.
        Program beside(dir.path(), QStringLiteral("kelvanobeside%1").arg(::getpid()));
        QVERIFY(beside.ready());
        QVERIFY(textfiletest::WriteBytes(other + QStringLiteral("/Kelvano.ini"), kSettings));
        beside.start(other, {{QStringLiteral("XDG_RUNTIME_DIR"), top.filePath(QStringLiteral("runB"))},
                             {QStringLiteral("TMPDIR"), tmpA}});
        QVERIFY2(beside.waitForTheBus(), beside.process.readAllStandardError().constData());
        QCOMPARE(beside.endByOff(), 0);

        // The killed runs' files went; the first program's recording and the
        // save under way stayed, whole.
        QVERIFY(!QFile::exists(killedQuick));
        QVERIFY(!QFile::exists(evening + QStringLiteral("~kvsave.Ki11ed")));
        QVERIFY(!QFile::exists(notes + QStringLiteral("/save-Ki11ed")));
        QCOMPARE(quickFilesIn(tmpA), QStringList{QFileInfo(recording).fileName()});
        QCOMPARE(textfiletest::ReadBytes(recording), recorded);
        QCOMPARE(QDir(home).entryList({QStringLiteral("Morning.kvp~kvsave.*")}, QDir::Files), saveUnderWay);
        QCOMPARE(QDir(notes).entryList(QDir::Files), noteUnderWay);

        // The first program still runs and ends as usual.
        QCOMPARE(first.request(QStringLiteral("Recorder")), QStringLiteral("OFF"));
        endSave();
        endFeed();
        const int status = first.endByOff();
        QVERIFY2(status == 0, first.process.readAllStandardError().constData());
    }

    // A lock folder that is a link: the program runs unguarded and says so
    // in one line on stderr, with the reason, and makes no notes through
    // the link.
    void aRefusedLockFolderIsToldInOneLine()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QDir top(dir.path());
        const QString home = top.filePath(QStringLiteral("home"));
        const QString elsewhere = top.filePath(QStringLiteral("elsewhere"));
        for (const QString &folder : {home, elsewhere}) {
            QVERIFY(QDir().mkdir(folder));
            QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0700) == 0);
        }
        const QString lockFolder = home + QStringLiteral("/.local/state/kelvano");
        QVERIFY(QDir().mkpath(QFileInfo(lockFolder).absolutePath()));
        QVERIFY(QFile::link(elsewhere, lockFolder));
        QVERIFY(textfiletest::WriteBytes(home + QStringLiteral("/Kelvano.ini"), kPlainSettings));

        Program run(dir.path(), QStringLiteral("kelvanolinked%1").arg(::getpid()));
        if (!run.ready())
            QSKIP("the program is not built");
        // \OFF ends the program once it is up.
        run.start(home, {}, {QStringLiteral("\\OFF")});
        QVERIFY(run.process.waitForFinished(20000));
        const QString err = QString::fromLocal8Bit(run.process.readAllStandardError());
        QCOMPARE(run.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(run.process.exitCode(), 0);
        const QStringList said = err.split(QLatin1Char('\n')).filter(QStringLiteral("one-instance lock"));
        QVERIFY2(said.size() == 1, qPrintable(err));
        QCOMPARE(said.first(), QStringLiteral("kelvano.startup: running without the one-instance lock (") + lockFolder
                                   + QStringLiteral(" is a symbolic link); another start may run beside this one"));
        QCOMPARE(QDir(elsewhere).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
        QVERIFY(QFileInfo(lockFolder).isSymLink());
    }

    // Started with a HOME of another user's (as root with a user's HOME
    // after sudo -E), the program makes nothing in it. The program runs as
    // a user without a home of its own, so that it falls back to no other
    // home: it runs unguarded and says so. Needs root to run as another
    // user and to give the home away.
    void aHomeOfAnotherUserIsLeftAlone()
    {
        if (::geteuid() != 0)
            QSKIP("needs root to run the program as another user");
        const uid_t runner = asanotheruser::Runner();
        uid_t owner = runner + 1;
        while (::getpwuid(owner))
            ++owner;
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QDir top(dir.path());
        QVERIFY(::chmod(QFile::encodeName(top.path()).constData(), 0755) == 0);
        // Open to all, so that nothing but the rule keeps the program out.
        const QString theirs = top.filePath(QStringLiteral("theirs"));
        QVERIFY(top.mkdir(QStringLiteral("theirs")));
        QVERIFY(::chown(QFile::encodeName(theirs).constData(), owner, owner) == 0);
        QVERIFY(::chmod(QFile::encodeName(theirs).constData(), 0777) == 0);
        // The runner's own folders: its settings, runtime and temporary files.
        const QString files = top.filePath(QStringLiteral("files"));
        QVERIFY(top.mkdir(QStringLiteral("files")));
        QVERIFY(textfiletest::WriteBytes(files + QStringLiteral("/Kelvano.ini"), kPlainSettings));
        for (const QString &path : {files, files + QStringLiteral("/Kelvano.ini")})
            QVERIFY(::chown(QFile::encodeName(path).constData(), runner, runner) == 0);
        QVERIFY(::chmod(QFile::encodeName(files).constData(), 0700) == 0);

        Program run(dir.path(), QStringLiteral("kelvanotheirs%1").arg(::getpid()));
        if (!run.ready())
            QSKIP("the program is not built");
        run.process.setChildProcessModifier([runner] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(runner) != 0 || ::setuid(runner) != 0)
                ::_exit(127);
        });
        // No session bus for that user; \OFF ends the program once it is up.
        run.start(files,
                  {{QStringLiteral("HOME"), theirs},
                   {QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + files + QStringLiteral("/no-bus")}},
                  {QStringLiteral("\\OFF")});
        QVERIFY(run.process.waitForFinished(20000));
        const QString err = QString::fromLocal8Bit(run.process.readAllStandardError());
        QCOMPARE(run.process.exitStatus(), QProcess::NormalExit);
        QVERIFY2(run.process.exitCode() == 0, qPrintable(err));
        QCOMPARE(QDir(theirs).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
        const QStringList said = err.split(QLatin1Char('\n')).filter(QStringLiteral("one-instance lock"));
        QVERIFY2(said.size() == 1, qPrintable(err));
        QVERIFY2(said.first().startsWith(
                     QStringLiteral("kelvano.startup: running without the one-instance lock (no home folder")),
                 qPrintable(said.first()));
        // It ran its course: the settings were saved at the end.
        QVERIFY(textfiletest::ReadBytes(files + QStringLiteral("/Kelvano.ini")).contains("[Presets]"));
    }
};

QTEST_MAIN(bus_SecondStart)
#include "bus_SecondStart.moc"
