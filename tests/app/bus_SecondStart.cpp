// Two starts of the built program by the same user. A second start with the
// same home ends at once, whatever its runtime and temporary folders; a
// program with a home of its own (as a test gives each program it starts)
// runs beside the first, and its start-up clean-up leaves alone what the
// first still keeps (an unsaved quick recording) and what a save under way
// writes, while it still removes what killed runs left behind.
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
#include <sys/stat.h>
#include <unistd.h>

#include "BuiltProgram.h"
#include "TextFileTestKit.h"
#include "platform/DdeServer.h"
#include "platform/SaveUnderWay.h"

namespace {

const QString kPath = QStringLiteral("/org/kelvano/dde/Kelvano");
const QString kIface = QStringLiteral("org.kelvano.dde.Conversation1");

// A card set up, the recorder running from the start.
const QByteArray kSettings = "[Configuration]\r\nHardware=1\r\nPort=1\r\nShutDown=0\r\nRecorderStarted=1\r\n";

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
    void start(const QString &Home, const QList<QPair<QString, QString>> &Changes)
    {
        process.setProcessEnvironment(builtProgramEnvironment(
            Home, QList<QPair<QString, QString>>{{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")}}
                      + Changes));
        process.start(path_, QStringList());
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
        const QString alsaConf = top.filePath(QStringLiteral("alsa.conf"));
        QVERIFY(textfiletest::WriteBytes(alsaConf, "pcm.!default { type file slave.pcm \"null\" file \"/dev/null\" infile \""
                                                       + QFile::encodeName(fifo) + "\" format \"raw\" }\n"));
        const QPair<QString, QString> alsa{QStringLiteral("ALSA_CONFIG_PATH"),
                                           QStringLiteral("/usr/share/alsa/alsa.conf:") + alsaConf};

        // The first program, with runtime folder A and temporary folder A.
        Program first(dir.path(), QStringLiteral("kelvanofirst%1").arg(::getpid()));
        if (!first.ready())
            QSKIP("the program is not built");
        first.start(home, {{QStringLiteral("XDG_RUNTIME_DIR"), top.filePath(QStringLiteral("runA"))},
                           {QStringLiteral("TMPDIR"), tmpA},
                           alsa});
        QVERIFY2(first.waitForTheBus(), first.process.readAllStandardError().constData());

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

        // A save under way (the program's save code, held in the middle) with
        // its note in the first program's state, and what killed runs left:
        // a quick recording and a save's copy with its note.
        const QString notes = home + QStringLiteral("/kelvano/saves");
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

        // Another program with a home (and so a lock) of its own, but the
        // first one's temporary folder and save notes: it starts and cleans
        // up beside the first.
        Program beside(dir.path(), QStringLiteral("kelvanobeside%1").arg(::getpid()));
        QVERIFY(beside.ready());
        QVERIFY(textfiletest::WriteBytes(top.filePath(QStringLiteral("other/Kelvano.ini")), kSettings));
        beside.start(top.filePath(QStringLiteral("other")),
                     {{QStringLiteral("XDG_RUNTIME_DIR"), top.filePath(QStringLiteral("runB"))},
                      {QStringLiteral("TMPDIR"), tmpA},
                      {QStringLiteral("XDG_STATE_HOME"), home}});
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
};

QTEST_MAIN(bus_SecondStart)
#include "bus_SecondStart.moc"
