// The small forms on an X server of their own (Xvfb) under a reparenting
// window manager (openbox), looked at from outside with the X tools: what
// the tool windows ask of the window manager for their frames, and where
// the help window stands beside the signal-strength dialog, opening after
// opening. The program's application object runs on that display: main
// starts the server and the window manager before it.
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include <memory>
#include <optional>

#include "TestShots.h"
#include "app/KelvanoApplication.h"
#include "app/XDesktopKit.h"
#include "controls/ScreenFont.h"
#include "dialogs/AboutDialog.h"
#include "dialogs/AskName.h"
#include "dialogs/ExitDialog.h"
#include "dialogs/HelpWindow.h"
#include "dialogs/SigStr.h"
#include "platform/Edition.h"

Q_DECLARE_METATYPE(Edition)

namespace {

using namespace xdesktop;

// What main could not start, said for a skip; empty when the application
// runs on Xvfb under openbox.
QString gMissing;
// The window manager main started; a test may stop it and start another.
std::unique_ptr<WindowManager> gWindowManager;

QString display() { return qEnvironmentVariable("DISPLAY"); }

QString idOf(const QWidget &w) { return QStringLiteral("0x") + QString::number(w.winId(), 16); }

// The window's frame once it holds still under the window manager (framed,
// the same on three looks 100 ms apart), the events handled meanwhile.
std::optional<Frame> settledFrame(const QWidget &w)
{
    std::optional<Frame> last;
    int same = 0;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 20000) {
        const std::optional<Frame> f = measureFrame(display(), idOf(w));
        if (f && f->framed) {
            same = last && *last == *f ? same + 1 : 0;
            last = f;
            if (same >= 2)
                return last;
        }
        QTest::qWait(100);
    }
    return std::nullopt;
}

QByteArray print(const QRect &r)
{
    return QByteArray::number(r.x()) + "," + QByteArray::number(r.y()) + " " + QByteArray::number(r.width()) + "x" +
           QByteArray::number(r.height());
}

// The screen around a frame, with a margin, for a person to look at.
void shotOf(const QRect &Frame, const QString &Name)
{
    if (shotFolder().isEmpty())
        return;
    const QRect around = Frame.adjusted(-8, -8, 8, 8);
    saveShot(QGuiApplication::primaryScreen()->grabWindow(0, around.x(), around.y(), around.width(), around.height())
                 .toImage(),
             Name);
}

// _MOTIF_WM_HINTS of a window: flags, functions, decorations, input mode,
// status; empty when it has none.
QList<uint> motifHints(const QWidget &w)
{
    const QString text =
        runOn(display(), QStringLiteral("xprop"), {QStringLiteral("-id"), idOf(w), QStringLiteral("_MOTIF_WM_HINTS")});
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("= (0x[0-9a-f]+), (0x[0-9a-f]+), (0x[0-9a-f]+), (0x[0-9a-f]+), (0x[0-9a-f]+)"))
            .match(text);
    QList<uint> out;
    for (int i = 1; m.hasMatch() && i <= 5; ++i)
        out << m.captured(i).toUInt(nullptr, 16);
    return out;
}

// The Motif bits the checks name.
enum : uint {
    HintsFunctions = 0x1,
    HintsDecorations = 0x2,
    FuncResize = 0x2,
    FuncMinimize = 0x8,
    FuncMaximize = 0x10,
    FuncClose = 0x20,
    DecorBorder = 0x2,
    DecorTitle = 0x8,
    DecorMenu = 0x10,
    DecorMinimize = 0x20,
    DecorMaximize = 0x40,
};

}  // namespace

class TestFramedForms : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!gMissing.isEmpty())
            QSKIP(qPrintable(gMissing));
        UseScreenFont();
    }
    void cleanup()
    {
        setEdition(Edition::Full);
        if (!gWindowManager)
            gWindowManager = std::make_unique<WindowManager>(display());
    }

    // The help window opened from the signal-strength dialog stands right
    // of the dialog's frame, clear of its border, at one place on every
    // opening of the dialog.
    void helpStandsBesideTheSignalStrengthDialog()
    {
        QWidget owner;
        owner.setWindowTitle(QStringLiteral("Owner"));
        owner.setGeometry(40, 60, 300, 120);
        owner.show();
        QVERIFY(settledFrame(owner));
        std::optional<QRect> firstDialog;
        std::optional<QRect> firstHelp;
        for (int opening = 1; opening <= 4; ++opening) {
            const QByteArray which = "opening " + QByteArray::number(opening);
            tdSigStr dialog(&owner);
            dialog.open();
            const std::optional<Frame> dialogFrame = settledFrame(dialog);
            QVERIFY2(dialogFrame, which);
            dialog.btHelp()->click();
            tHelpWindow *help = dialog.findChild<tHelpWindow *>();
            QVERIFY2(help, which);
            const std::optional<Frame> helpFrame = settledFrame(*help);
            QVERIFY2(helpFrame, which);
            shotOf(dialogFrame->rect.united(helpFrame->rect), "sigstr-help-" + QString::number(opening));
            QVERIFY2(helpFrame->rect.left() > dialogFrame->rect.right(),
                     which + ": dialog " + print(dialogFrame->rect) + ", help " + print(helpFrame->rect));
            if (!firstDialog) {
                firstDialog = dialogFrame->rect;
                firstHelp = helpFrame->rect;
            }
            QVERIFY2(dialogFrame->rect == *firstDialog,
                     which + ": dialog " + print(dialogFrame->rect) + ", first " + print(*firstDialog));
            QVERIFY2(helpFrame->rect == *firstHelp,
                     which + ": help " + print(helpFrame->rect) + ", first " + print(*firstHelp));
            dialog.reject();
        }
    }

    // A window manager may frame the dialog only after the dialog's last
    // move or resize (here one started while the dialog shows, which frames
    // it where it stands): the help window still stands clear of the
    // dialog's border.
    void helpStandsBesideADialogFramedLate()
    {
        gWindowManager.reset();
        tdSigStr dialog;
        dialog.open();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::qWait(200);
        gWindowManager = std::make_unique<WindowManager>(display());
        QVERIFY(gWindowManager->ready());
        const std::optional<Frame> dialogFrame = settledFrame(dialog);
        QVERIFY(dialogFrame);
        dialog.btHelp()->click();
        tHelpWindow *help = dialog.findChild<tHelpWindow *>();
        QVERIFY(help);
        const std::optional<Frame> helpFrame = settledFrame(*help);
        QVERIFY(helpFrame);
        shotOf(dialogFrame->rect.united(helpFrame->rect), QStringLiteral("sigstr-help-framed-late"));
        QVERIFY2(helpFrame->rect.left() > dialogFrame->rect.right(),
                 "dialog " + print(dialogFrame->rect) + ", help " + print(helpFrame->rect));
        QCOMPARE(helpFrame->rect.top(), dialogFrame->rect.top());
    }

    // The tool windows without minimise and maximise boxes ask the window
    // manager for a border and a title bar (and a close box where the form
    // has one), and for resizing only where their size may change; other
    // windows keep what Qt asks for them.
    void toolWindowsAskForTheirFrame_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<Edition>("which");
        QTest::addColumn<bool>("closeBox");
        QTest::addColumn<bool>("sizeable");
        const std::pair<const char *, Edition> editions[] = {
            {"kelvano", Edition::Full}, {"kelvano-quarno", Edition::Middle}, {"kelvano-vesk", Edition::Small}};
        for (const auto &[tag, e] : editions) {
            QTest::addRow("about %s", tag) << "about" << e << false << false;
            QTest::addRow("station name %s", tag) << "askname" << e << true << false;
            QTest::addRow("signal strength %s", tag) << "sigstr" << e << true << false;
            QTest::addRow("power-off %s", tag) << "exit" << e << true << false;
        }
        QTest::addRow("help window, sizeable") << "help" << Edition::Full << true << true;
    }
    void toolWindowsAskForTheirFrame()
    {
        QFETCH(QString, form);
        QFETCH(Edition, which);
        QFETCH(bool, closeBox);
        QFETCH(bool, sizeable);
        setEdition(which);
        std::unique_ptr<QWidget> window;
        if (form == QLatin1String("about"))
            window = std::make_unique<tdAbout>();
        else if (form == QLatin1String("askname"))
            window = std::make_unique<tdAskName>();
        else if (form == QLatin1String("sigstr"))
            window = std::make_unique<tdSigStr>();
        else if (form == QLatin1String("exit"))
            window = std::make_unique<tdExit>(nullptr, false);
        else
            window = std::make_unique<tHelpWindow>(nullptr);
        window->show();
        const std::optional<Frame> frame = settledFrame(*window);
        QVERIFY(frame);
        shotOf(frame->rect, QStringLiteral("title-") + QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-'));
        const QList<uint> hints = motifHints(*window);
        QCOMPARE(hints.size(), 5);
        const uint flags = hints[0];
        const uint functions = hints[1];
        const uint decorations = hints[2];
        QCOMPARE(flags, uint(HintsFunctions | HintsDecorations));
        QCOMPARE(functions & (FuncMinimize | FuncMaximize), 0u);
        QCOMPARE(bool(functions & FuncClose), closeBox);
        QCOMPARE(bool(functions & FuncResize), sizeable);
        QCOMPARE(decorations & (DecorBorder | DecorTitle), uint(DecorBorder | DecorTitle));
        QCOMPARE(decorations & (DecorMenu | DecorMinimize | DecorMaximize), 0u);
    }

    // A window with minimise and maximise boxes keeps Qt's own hints.
    void otherWindowsKeepTheirBoxes()
    {
        QWidget window;
        window.resize(200, 100);
        window.show();
        QVERIFY(settledFrame(window));
        const QList<uint> hints = motifHints(window);
        QCOMPARE(hints.size(), 5);
        QCOMPARE(hints[1] & (FuncMinimize | FuncMaximize), uint(FuncMinimize | FuncMaximize));
        QCOMPARE(hints[2] & (DecorMinimize | DecorMaximize), uint(DecorMinimize | DecorMaximize));
    }
};

int main(int argc, char **argv)
{
    // The X server and the window manager come first: the application
    // connects to its display as it starts.
    std::unique_ptr<XServer> x;
    for (const char *tool : {"Xvfb", "openbox", "xwininfo", "xprop"})
        if (gMissing.isEmpty() && QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            gMissing = QLatin1String(tool) + QStringLiteral(" is not installed (cmake/setup.sh installs it)");
    if (gMissing.isEmpty()) {
        x = std::make_unique<XServer>();
        if (x->display().isEmpty())
            gMissing = QStringLiteral("Xvfb did not start");
    }
    if (gMissing.isEmpty()) {
        gWindowManager = std::make_unique<WindowManager>(x->display());
        if (!gWindowManager->ready())
            gMissing = QStringLiteral("openbox did not start");
    }
    if (gMissing.isEmpty()) {
        qputenv("DISPLAY", x->display().toLocal8Bit());
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    KelvanoApplication app(argc, argv);
    TestFramedForms t;
    const int result = QTest::qExec(&t, argc, argv);
    gWindowManager.reset();
    return result;
}

#include "tst_FramedForms.moc"
