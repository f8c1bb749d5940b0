// The built program on an X server of its own (Xvfb), under a reparenting
// window manager (openbox) and without one: the frame of the main window
// stays where it was put from one start to the next, [WinPos] stores that
// frame's top-left corner, the first start shows the whole frame, and PosXY
// (DDE item and macro) places the frame. The frame is measured from outside:
// the client's place (xwininfo) less the frame extents the window manager
// publishes (xprop _NET_FRAME_EXTENTS).
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <optional>
#include <unistd.h>

#include "BuiltProgram.h"
#include "platform/DdeServer.h"

namespace {

const QSize kScreen(1280, 1024);
const QByteArray kSettings = "[Configuration]\r\nHardware=1\r\nPort=1\r\nShutDown=0\r\nTipOfTheDay=0\r\n";

QString missingTool()
{
    for (const char *tool : {"Xvfb", "openbox", "xwininfo", "xprop"})
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            return QLatin1String(tool);
    return QString();
}

// A tool run on the display; its standard output, empty when it failed.
QString runOn(const QString &display, const QString &tool, const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    p.setProcessEnvironment(env);
    p.start(tool, args);
    if (!p.waitForFinished(10000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString();
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

void stop(QProcess &p)
{
    if (p.state() == QProcess::NotRunning)
        return;
    p.terminate();
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(5000);
    }
}

// Xvfb on the first free display number, which it tells on -displayfd.
// -noreset: by default the server resets whenever its last client leaves,
// and a client that connects during the reset is turned away (openbox,
// started just as a poll's xprop left, then fails to open the display).
class XServer {
public:
    XServer()
    {
        process_.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                               QStringLiteral("-screen"), QStringLiteral("0"),
                                               QStringLiteral("%1x%2x24").arg(kScreen.width()).arg(kScreen.height()),
                                               QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset")});
        QByteArray out;
        QElapsedTimer t;
        t.start();
        while (!out.contains('\n') && t.elapsed() < 20000 && process_.state() != QProcess::NotRunning) {
            process_.waitForReadyRead(200);
            out += process_.readAllStandardOutput();
        }
        bool ok = false;
        const int number = out.trimmed().toInt(&ok);
        if (ok)
            display_ = QStringLiteral(":%1").arg(number);
    }
    ~XServer() { stop(process_); }
    QString display() const { return display_; }

private:
    QProcess process_;
    QString display_;
};

// openbox on the display, with a configuration folder of its own; ready
// once it has announced itself on the root window.
class WindowManager {
public:
    explicit WindowManager(const QString &display)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config_.path());
        env.insert(QStringLiteral("HOME"), config_.path());
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 20000 && process_.state() != QProcess::NotRunning) {
            if (runOn(display, QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                    .contains(QLatin1String("window id"))) {
                ready_ = true;
                break;
            }
            QThread::msleep(100);
        }
        if (!ready_) {
            process_.waitForFinished(100);
            qWarning("openbox did not start on %s: %s", qPrintable(display), process_.readAll().constData());
        }
    }
    ~WindowManager() { stop(process_); }
    bool ready() const { return ready_; }

private:
    QTemporaryDir config_;
    QProcess process_;
    bool ready_ = false;
};

struct Frame {
    QRect rect;          // the outer frame on the screen
    bool framed = false;  // the window manager gave it frame extents
    bool operator==(const Frame &o) const { return rect == o.rect && framed == o.framed; }
};

// The built program under a name of its own (so a bus name of its own), with
// a home folder that keeps its settings from one start to the next.
class Program {
public:
    explicit Program(const QString &display) : display_(display)
    {
        if (!home_.isValid())
            return;
        name_ = QStringLiteral("kelvanoplace%1").arg(::getpid());
        path_ = home_.filePath(name_);
        if (!placeBuiltProgram(path_))
            path_.clear();
    }
    ~Program() { stop(process_); }
    bool ready() const { return !path_.isEmpty(); }
    QString iniPath() const { return home_.filePath(QStringLiteral("Kelvano.ini")); }

    bool writeSettings(const QByteArray &text) const
    {
        QFile f(iniPath());
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size();
    }

    // Started and serving the bus.
    bool start()
    {
        QProcessEnvironment env = builtProgramEnvironment(home_.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DISPLAY"), display_);
        env.remove(QStringLiteral("QT_LOGGING_RULES"));
        process_.setProcessEnvironment(env);
        process_.start(path_, {});
        if (!process_.waitForStarted(10000))
            return false;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 60000 && process_.state() != QProcess::NotRunning) {
            if (QDBusConnection::sessionBus().interface()->isServiceRegistered(ddeBusName(name_)).value())
                return true;
            QThread::msleep(100);
        }
        return false;
    }

    QDBusMessage call(const QString &method, const QVariantList &args) const
    {
        QDBusMessage m = QDBusMessage::createMethodCall(ddeBusName(name_), ddeObjectPath(QStringLiteral("Kelvano")),
                                                        QLatin1String(kDdeInterface), method);
        m.setArguments(args);
        return QDBusConnection::sessionBus().call(m, QDBus::Block, 20000);
    }
    QString request(const QString &item) const
    {
        const QDBusMessage r = call(QStringLiteral("Request"), {item});
        return r.arguments().isEmpty() ? QString() : r.arguments().constFirst().toString();
    }

    // The macro OFF: the place is stored and the program ends well.
    bool off()
    {
        const QDBusMessage reply = call(QStringLiteral("Execute"), {QStringLiteral("OFF")});
        const bool ended = process_.waitForFinished(30000) && process_.exitStatus() == QProcess::NormalExit &&
                           process_.exitCode() == 0;
        if (!ended)
            qWarning("OFF (%s) did not end the program: %s", qPrintable(reply.errorMessage()),
                     process_.readAllStandardError().constData());
        return ended;
    }

    // [WinPos] as the last exit wrote it.
    std::optional<QPoint> stored() const
    {
        QFile f(iniPath());
        if (!f.open(QIODevice::ReadOnly))
            return std::nullopt;
        const QString text = QString::fromLatin1(f.readAll());
        const QRegularExpression re(QStringLiteral("\\[WinPos\\]\\r?\\nX=(-?\\d+)\\r?\\nY=(-?\\d+)"));
        const QRegularExpressionMatch m = re.match(text);
        if (!m.hasMatch())
            return std::nullopt;
        return QPoint(m.captured(1).toInt(), m.captured(2).toInt());
    }

    // The main window's frame once it holds still (the same on three looks
    // 150 ms apart); framed asks for a window manager's frame.
    std::optional<Frame> settledFrame(bool framed) const
    {
        std::optional<Frame> last;
        int same = 0;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 30000) {
            const std::optional<Frame> f = frame();
            if (f && f->framed == framed) {
                same = last && *last == *f ? same + 1 : 0;
                last = f;
                if (same >= 2)
                    return last;
            }
            QThread::msleep(150);
        }
        qWarning("no settled frame (framed %d) in 30 s; the last look: %s", int(framed),
                 last ? qPrintable(QStringLiteral("%1,%2 %3x%4 framed %5").arg(last->rect.x()).arg(last->rect.y())
                                       .arg(last->rect.width()).arg(last->rect.height()).arg(last->framed))
                      : "no window");
        return std::nullopt;
    }

private:
    // The viewable window of this program (its instance name), measured.
    std::optional<Frame> frame() const
    {
        const QString tree = runOn(display_, QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")});
        const QRegularExpression line(QStringLiteral("^\\s*(0x[0-9a-f]+) .*\\(\"%1\" ").arg(name_),
                                      QRegularExpression::MultilineOption);
        for (auto it = line.globalMatch(tree); it.hasNext();) {
            const QString id = it.next().captured(1);
            const QString info = runOn(display_, QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
            if (!info.contains(QLatin1String("Map State: IsViewable")))
                continue;
            auto number = [&info](const char *label) {
                const QRegularExpression re(QLatin1String(label) + QStringLiteral(":\\s*(-?\\d+)"));
                return re.match(info).captured(1).toInt();
            };
            const QRect client(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"),
                               number("Height"));
            // _NET_FRAME_EXTENTS: left, right, top, bottom.
            const QString extents =
                runOn(display_, QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_FRAME_EXTENTS")});
            const QRegularExpressionMatch m =
                QRegularExpression(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)")).match(extents);
            Frame f;
            f.framed = m.hasMatch();
            const QMargins e = f.framed ? QMargins(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(2).toInt(),
                                                   m.captured(4).toInt())
                                        : QMargins();
            f.rect = client.marginsAdded(e);
            return f;
        }
        return std::nullopt;
    }

    QString display_;
    QTemporaryDir home_;
    QString name_;
    QString path_;
    QProcess process_;
};

QByteArray print(const QRect &r)
{
    return QByteArray::number(r.x()) + "," + QByteArray::number(r.y()) + " " + QByteArray::number(r.width()) + "x" +
           QByteArray::number(r.height());
}

}  // namespace

class bus_WindowPlace : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("no session bus (run under dbus-run-session)");
        const QString missing = missingTool();
        if (!missing.isEmpty())
            QSKIP(qPrintable(missing + QStringLiteral(" is not installed (cmake/setup.sh installs it)")));
    }

    // Four starts and exits: the same frame place each time, stored as it is;
    // a settings file without [WinPos] puts the whole frame on the screen.
    void restartsKeepTheFrame_data()
    {
        QTest::addColumn<bool>("windowManager");
        QTest::newRow("openbox") << true;
        QTest::newRow("no window manager") << false;
    }
    void restartsKeepTheFrame()
    {
        QFETCH(bool, windowManager);
        XServer x;
        QVERIFY(!x.display().isEmpty());
        std::optional<WindowManager> wm;
        if (windowManager) {
            wm.emplace(x.display());
            QVERIFY(wm->ready());
        }
        Program program(x.display());
        if (!program.ready())
            QSKIP("the program is not built");
        QVERIFY(program.writeSettings(kSettings));
        std::optional<Frame> first;
        for (int start = 1; start <= 4; ++start) {
            QVERIFY2(program.start(), qPrintable(QStringLiteral("start %1").arg(start)));
            const std::optional<Frame> frame = program.settledFrame(windowManager);
            QVERIFY2(frame, qPrintable(QStringLiteral("no settled window at start %1").arg(start)));
            QVERIFY(program.off());
            const std::optional<QPoint> stored = program.stored();
            QVERIFY(stored);
            if (!first) {
                first = frame;
                QVERIFY2(QRect(QPoint(0, 0), kScreen).contains(frame->rect), print(frame->rect));
            }
            QVERIFY2(frame->rect == first->rect, "start " + QByteArray::number(start) + ": frame " + print(frame->rect) +
                                                     ", first " + print(first->rect));
            QCOMPARE(*stored, first->rect.topLeft());
        }
    }

    // PosXY poked and the macro POSXY put the frame's corner at the place;
    // the next start has it there too.
    void posXYPlacesTheFrame()
    {
        XServer x;
        QVERIFY(!x.display().isEmpty());
        WindowManager wm(x.display());
        QVERIFY(wm.ready());
        Program program(x.display());
        if (!program.ready())
            QSKIP("the program is not built");
        QVERIFY(program.writeSettings(kSettings));
        QVERIFY(program.start());
        QVERIFY(program.settledFrame(true));

        QCOMPARE(program.call(QStringLiteral("Poke"), {QStringLiteral("PosXY"), QStringLiteral("100:150")}).type(),
                 QDBusMessage::ReplyMessage);
        std::optional<Frame> frame = program.settledFrame(true);
        QVERIFY(frame);
        QCOMPARE(frame->rect.topLeft(), QPoint(100, 150));
        QCOMPARE(program.request(QStringLiteral("PosXY")), QStringLiteral("100:150"));

        QCOMPARE(program.call(QStringLiteral("Execute"), {QStringLiteral("POSXY:+20:200")}).type(),
                 QDBusMessage::ReplyMessage);
        frame = program.settledFrame(true);
        QVERIFY(frame);
        QCOMPARE(frame->rect.topLeft(), QPoint(120, 200));
        QCOMPARE(program.request(QStringLiteral("PosXY")), QStringLiteral("120:200"));
        QVERIFY(program.off());
        QCOMPARE(program.stored(), std::optional<QPoint>(QPoint(120, 200)));

        QVERIFY(program.start());
        frame = program.settledFrame(true);
        QVERIFY(frame);
        QCOMPARE(frame->rect.topLeft(), QPoint(120, 200));
        QVERIFY(program.off());
    }

    // "CorrectWinPos": a stored place off the screen brings the whole frame
    // back (centred on the axis it ran past, as the frame's height asks).
    void correctionKeepsTheWholeFrameOnTheScreen()
    {
        XServer x;
        QVERIFY(!x.display().isEmpty());
        WindowManager wm(x.display());
        QVERIFY(wm.ready());
        Program program(x.display());
        if (!program.ready())
            QSKIP("the program is not built");
        QVERIFY(program.writeSettings(kSettings + "CorrectWinPos=1\r\n[WinPos]\r\nX=-40\r\nY=5000\r\n"));
        QVERIFY(program.start());
        const std::optional<Frame> frame = program.settledFrame(true);
        QVERIFY(frame);
        QVERIFY2(QRect(QPoint(0, 0), kScreen).contains(frame->rect), print(frame->rect));
        QCOMPARE(frame->rect.topLeft(), QPoint(0, (kScreen.height() - frame->rect.height()) / 2));
        QVERIFY(program.off());
        QCOMPARE(program.stored(), std::optional<QPoint>(frame->rect.topLeft()));
    }
};

QTEST_MAIN(bus_WindowPlace)
#include "bus_WindowPlace.moc"
