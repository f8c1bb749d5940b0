// The built program on an X server of its own (Xvfb), under a reparenting
// window manager (openbox) and without one: the frame of the main window
// stays where it was put from one start to the next, [WinPos] stores that
// frame's top-left corner, the first start shows the whole frame, and PosXY
// (DDE item and macro) places the frame. The frame is measured from outside:
// the client's place (xwininfo) less the frame extents the window manager
// publishes (xprop _NET_FRAME_EXTENTS).
#include <QtTest>

#include <optional>

#include "XDesktopKit.h"

namespace {

using namespace xdesktop;

// The program with its [WinPos] and its frame as the X tools see it.
class PlacedProgram : public xdesktop::Program {
public:
    explicit PlacedProgram(const QString &display) : xdesktop::Program(display, QStringLiteral("kelvanoplace")) {}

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
    // The viewable window of this program, measured.
    std::optional<Frame> frame() const
    {
        const QString id = window();
        return id.isEmpty() ? std::nullopt : measureFrame(display(), id);
    }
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
        if (const QString missing = missingNeeds(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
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
        PlacedProgram program(x.display());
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
        PlacedProgram program(x.display());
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
        PlacedProgram program(x.display());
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
