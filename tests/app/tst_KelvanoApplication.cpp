// The program's application object: the window icon every window carries,
// and a request to quit that the program did not make.
#include <QDialog>
#include <QEventLoopLocker>
#include <QtTest>

#include <functional>

#include "controls/RadioPicture.h"
#include "app/KelvanoApplication.h"
#include "main/MainWindow.h"

class TestKelvanoApplication : public QObject {
    Q_OBJECT
private slots:
    void windowsCarryTheProgramIcon()
    {
        const QIcon appIcon = QApplication::windowIcon();
        QVERIFY(!appIcon.isNull());
        const QImage expected = RadioPicture(32).toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(appIcon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32), expected);
        // A dialog that sets no icon of its own shows the program's.
        QDialog dialog;
        QVERIFY(!dialog.windowIcon().isNull());
        QCOMPARE(dialog.windowIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32), expected);
    }

    // Qt quits on its own when the last lock on the event loop goes (the
    // program keeps running with no window, so the last-window rule is off)
    // or when a library or the platform asks; its quit closes every shown
    // window, and the main window asked its exit question out of nowhere,
    // once per request. The program ends only through its own shutdown.
    void aQuitTheProgramDidNotAskForClosesNothing_data()
    {
        QTest::addColumn<std::function<void()>>("request");
        QTest::newRow("event-loop lock released") << std::function<void()>([] { QEventLoopLocker lock; });
        QTest::newRow("quit event posted") << std::function<void()>([] {
            QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::Quit));
        });
        QTest::newRow("quit called") << std::function<void()>([] { QCoreApplication::quit(); });
    }

    void aQuitTheProgramDidNotAskForClosesNothing()
    {
        QFETCH(std::function<void()>, request);
        int asked = 0;
        MainServices s;
        s.askExit = [&](QWidget *, bool) {
            ++asked;
            return ExitAnswer::NotExit;
        };
        tdMain w(s);
        w.Settings.ShutDown = 2;  // ask
        w.Settings.HideMainForm = true;
        w.ShowMainWindow();
        // The program's own event loop, as it runs after the start.
        QTimer::singleShot(0, &w, [&] {
            request();
            request();
        });
        QTimer::singleShot(300, &w, [] { QCoreApplication::exit(7); });
        QCOMPARE(QCoreApplication::exec(), 7);
        QCOMPARE(asked, 0);
        QVERIFY(w.isVisible());
        QVERIFY(!w.FormHidden);
        QVERIFY(!w.quitting());
    }
};

int main(int argc, char **argv)
{
    KelvanoApplication app(argc, argv);
    TestKelvanoApplication t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_KelvanoApplication.moc"
