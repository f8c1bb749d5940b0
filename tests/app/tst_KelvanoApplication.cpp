// The program's application object: the window icon every window carries.
#include <QDialog>
#include <QtTest>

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
};

int main(int argc, char **argv)
{
    KelvanoApplication app(argc, argv);
    TestKelvanoApplication t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_KelvanoApplication.moc"
