// The window icon of the built program on an X server of its own under
// openbox, watched from outside (xprop -spy): every setting of the icon is
// a property change the window manager has to handle, so a long macro of
// volume lines that leave the mute state as it was must not set it again,
// while a mute change still does.
#include <QDBusPendingCall>
#include <QtTest>

#include <functional>

#include "XDesktopKit.h"

namespace {

using namespace xdesktop;

// xprop -spy on a window's icon and title: it prints each at start and each
// again whenever it is set.
class PropertySpy {
public:
    PropertySpy(const QString &Display, const QString &Window)
    {
        process_.setProcessEnvironment(environmentOn(Display));
        process_.start(QStringLiteral("xprop"), {QStringLiteral("-spy"), QStringLiteral("-notype"),
                                                 QStringLiteral("-id"), Window, QStringLiteral("_NET_WM_ICON"),
                                                 QStringLiteral("_NET_WM_NAME")});
        process_.waitForStarted(10000);
    }
    ~PropertySpy() { stop(process_); }

    // Reads what xprop printed within Ms.
    void read(int Ms)
    {
        process_.waitForReadyRead(Ms);
        while (process_.canReadLine()) {
            const QByteArray line = process_.readLine();
            if (line.startsWith("_NET_WM_ICON"))
                ++icons;
            else if (line.startsWith("_NET_WM_NAME"))
                ++names;
        }
    }
    // Reads until Done holds, for 20 s at most.
    bool readUntil(const std::function<bool()> &Done)
    {
        QElapsedTimer t;
        t.start();
        while (!Done() && t.elapsed() < 20000 && process_.state() == QProcess::Running)
            read(100);
        return Done();
    }

    int icons = 0;  // prints of the icon, the first at start
    int names = 0;  // prints of the title, the first at start

private:
    QProcess process_;
};

}  // namespace

class bus_WindowIcon : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (const QString missing = missingNeeds(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
    }

    // 2,000 lines of VOLUME:40 and VOLUME:60 leave the icon alone; MUTE:ON
    // changes it once. A tuning after them changes the title: once xprop has
    // printed that, it has printed every icon change before it.
    void volumeMacroLeavesTheIconAlone()
    {
        XServer x;
        QVERIFY(!x.display().isEmpty());
        WindowManager wm(x.display());
        QVERIFY(wm.ready());
        Program program(x.display(), QStringLiteral("kelvanoicon"));
        if (!program.ready())
            QSKIP("the program is not built");
        QVERIFY(program.writeSettings(kSettings));
        QVERIFY(program.start());
        // The factory volume 0 shows as muted; at 60 the card plays.
        QCOMPARE(program.call(QStringLiteral("Execute"), {QStringLiteral("VOLUME:60")}).type(),
                 QDBusMessage::ReplyMessage);
        const QString volume60 = program.request(QStringLiteral("Volume"));
        QString window;
        QElapsedTimer t;
        t.start();
        while ((window = program.window()).isEmpty() && t.elapsed() < 30000)
            QThread::msleep(100);
        QVERIFY(!window.isEmpty());

        PropertySpy spy(x.display(), window);
        QVERIFY(spy.readUntil([&] { return spy.icons >= 1 && spy.names >= 1; }));
        const int iconsAtStart = spy.icons;
        // The macro's reply is awaited while xprop's output is read, so that
        // xprop never stalls on a full pipe.
        QDBusPendingCall macro = QDBusConnection::sessionBus().asyncCall(
            program.message(QStringLiteral("Execute"),
                            {QStringLiteral("VOLUME:40\nVOLUME:60\n").repeated(1000)}),
            120000);
        QVERIFY(spy.readUntil([&] {
            QCoreApplication::processEvents();
            return macro.isFinished();
        }));
        QVERIFY2(!macro.isError(), qPrintable(macro.error().message()));
        QCOMPARE(program.request(QStringLiteral("Volume")), volume60);
        const int namesBefore = spy.names;
        QCOMPARE(program.call(QStringLiteral("Execute"), {QStringLiteral("MUTE:ON\nTUNE:FM101")}).type(),
                 QDBusMessage::ReplyMessage);
        QVERIFY(spy.readUntil([&] { return spy.names > namesBefore; }));
        QCOMPARE(spy.icons - iconsAtStart, 1);
        QVERIFY(program.off());
    }
};

QTEST_MAIN(bus_WindowIcon)
#include "bus_WindowIcon.moc"
