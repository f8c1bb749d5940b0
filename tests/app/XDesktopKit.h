#pragma once
// The built program on an X server of its own (Xvfb), with or without a
// window manager (openbox), driven over the session bus and looked at with
// the X tools (xwininfo, xprop) from outside.
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QFile>
#include <QMargins>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QSize>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <optional>

#include <unistd.h>

#include "BuiltProgram.h"
#include "platform/DdeServer.h"

namespace xdesktop {

inline const QSize kScreen(1280, 1024);
inline const QByteArray kSettings = "[Configuration]\r\nHardware=1\r\nPort=1\r\nShutDown=0\r\nTipOfTheDay=0\r\n";

// What these tests need and this machine lacks (the session bus, the X
// server, openbox, the X tools), said for a skip; empty when all is there.
inline QString missingNeeds()
{
    if (!QDBusConnection::sessionBus().isConnected())
        return QStringLiteral("no session bus (run under dbus-run-session)");
    for (const char *tool : {"Xvfb", "openbox", "xwininfo", "xprop"})
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            return QLatin1String(tool) + QStringLiteral(" is not installed (cmake/setup.sh installs it)");
    return QString();
}

inline QProcessEnvironment environmentOn(const QString &Display)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), Display);
    return env;
}

// A tool run on the display; its standard output, empty when it failed.
inline QString runOn(const QString &Display, const QString &Tool, const QStringList &Args)
{
    QProcess p;
    p.setProcessEnvironment(environmentOn(Display));
    p.start(Tool, Args);
    if (!p.waitForFinished(10000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString();
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

inline void stop(QProcess &p)
{
    if (p.state() == QProcess::NotRunning)
        return;
    p.terminate();
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(5000);
    }
}

// A top-level window's frame as the X tools see it: the client's place
// (xwininfo) grown by the frame extents the window manager publishes
// (_NET_FRAME_EXTENTS).
struct Frame {
    QRect rect;           // the outer frame on the screen
    bool framed = false;  // the window manager gave it frame extents
    bool operator==(const Frame &o) const { return rect == o.rect && framed == o.framed; }
};

// The frame of the window Id on the display; none when it cannot be looked at.
inline std::optional<Frame> measureFrame(const QString &Display, const QString &Id)
{
    const QString info = runOn(Display, QStringLiteral("xwininfo"), {QStringLiteral("-id"), Id});
    if (info.isEmpty())
        return std::nullopt;
    auto number = [&info](const char *label) {
        const QRegularExpression re(QLatin1String(label) + QStringLiteral(":\\s*(-?\\d+)"));
        return re.match(info).captured(1).toInt();
    };
    const QRect client(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"),
                       number("Height"));
    // _NET_FRAME_EXTENTS: left, right, top, bottom.
    const QString extents =
        runOn(Display, QStringLiteral("xprop"), {QStringLiteral("-id"), Id, QStringLiteral("_NET_FRAME_EXTENTS")});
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
        QProcessEnvironment env = environmentOn(display);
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

// The built program under a name of its own (Prefix and this test's process
// id, so a bus name and an X instance name of its own), with a home folder
// that keeps its settings from one start to the next.
class Program {
public:
    Program(const QString &display, const QString &Prefix) : display_(display)
    {
        if (!home_.isValid())
            return;
        name_ = Prefix + QString::number(::getpid());
        path_ = home_.filePath(name_);
        if (!placeBuiltProgram(path_))
            path_.clear();
    }
    ~Program() { stop(process_); }
    bool ready() const { return !path_.isEmpty(); }
    QString display() const { return display_; }
    // Its X instance name (the second part of WM_CLASS is the class).
    QString name() const { return name_; }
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

    QDBusMessage message(const QString &method, const QVariantList &args) const
    {
        QDBusMessage m = QDBusMessage::createMethodCall(ddeBusName(name_), ddeObjectPath(QStringLiteral("Kelvano")),
                                                        QLatin1String(kDdeInterface), method);
        m.setArguments(args);
        return m;
    }
    QDBusMessage call(const QString &method, const QVariantList &args) const
    {
        return QDBusConnection::sessionBus().call(message(method, args), QDBus::Block, 20000);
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

    // Ended by itself within Ms, well (status 0).
    bool endsWithin(int Ms)
    {
        return process_.waitForFinished(Ms) && process_.exitStatus() == QProcess::NormalExit &&
               process_.exitCode() == 0;
    }

    // The viewable top-level window of this program (its instance name);
    // empty while there is none.
    QString window() const
    {
        const QString tree = runOn(display_, QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")});
        const QRegularExpression line(QStringLiteral("^\\s*(0x[0-9a-f]+) .*\\(\"%1\" ").arg(name_),
                                      QRegularExpression::MultilineOption);
        for (auto it = line.globalMatch(tree); it.hasNext();) {
            const QString id = it.next().captured(1);
            if (runOn(display_, QStringLiteral("xwininfo"), {QStringLiteral("-id"), id})
                    .contains(QLatin1String("Map State: IsViewable")))
                return id;
        }
        return QString();
    }

private:
    QString display_;
    QTemporaryDir home_;
    QString name_;
    QString path_;
    QProcess process_;
};

}  // namespace xdesktop
