// The tip of the day at start through the window, the session end while it
// shows, the About box's opener and the window's help.
#include <QCheckBox>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

#include "CreateTestKit.h"
#include "MainWindowTestKit.h"
#include "dialogs/AboutDialog.h"
#include "dialogs/HelpWindow.h"
#include "dialogs/TipDialog.h"

namespace {

void writeTips(const CreateRig &rig, const QByteArray &bytes)
{
    QFile f(rig.dir.filePath("Kelvano.txt"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

}  // namespace

class tst_MainHelp : public QObject {
    Q_OBJECT

private slots:
    // The tip shows a line of the tip file beside the settings; unticking
    // its box turns the setting off, written at exit.
    void tipAtStart_data()
    {
        QTest::addColumn<bool>("untick");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("kept") << false << QByteArray("1");
        QTest::newRow("unticked") << true << QByteArray("0");
    }
    void tipAtStart()
    {
        QFETCH(bool, untick);
        QFETCH(QByteArray, written);
        CreateRig rig;
        rig.write(withKey(canonicalSettings(), "TipOfTheDay", "1"));
        writeTips(rig, "Tip one\nTip two\nnever shown\n");
        QString shown;
        bool ticked = false;
        rig.tipDialog = [&](QWidget *, const QString &file) { return rig.w->ExecTipOfTheDay(file); };
        QTimer::singleShot(0, [&] {
            tTipOfTheDayForm *form = rig.w->TipOfTheDayDlg().Form();
            QVERIFY(form);
            shown = form->Tip()->toPlainText();
            ticked = form->ShowBox()->isChecked();
            if (untick)
                form->ShowBox()->click();
            form->OkButton()->click();
        });
        QVERIFY(rig.start());
        QVERIFY2(shown == "Tip one" || shown == "Tip two", qPrintable(shown));
        QVERIFY(ticked);
        QCOMPARE(rig.w->Settings.TipOfTheDay, !untick);
        rig.w->File_Exit();
        QVERIFY(rig.fileText().contains("\nTipOfTheDay=" + written + "\n"));
    }

    // The session ends while the tip shows: the card is closed (muted, its
    // port released) and the tip ends at once.
    void sessionEndWhileTheTipShows()
    {
        CreateRig rig;
        rig.write(withKey(canonicalSettings(), "TipOfTheDay", "1"));
        writeTips(rig, "a\nb\nc\n");
        bool activeBefore = false;
        rig.tipDialog = [&](QWidget *, const QString &file) { return rig.w->ExecTipOfTheDay(file); };
        QTimer::singleShot(0, [&] {
            activeBefore = rig.card().Active();
            rig.w->TipOfTheDayDlg().EndSession();
        });
        rig.start();
        QVERIFY(activeBefore);
        QVERIFY(!rig.card().Active());
        QVERIFY(rig.card().Muted());
        QVERIFY(!rig.w->TipOfTheDayDlg().Form());
    }

    // The About box: the window's dialog pattern around it; nothing while a
    // scan runs.
    void about_data()
    {
        QTest::addColumn<bool>("scanning");
        QTest::addColumn<bool>("hideMainForm");
        QTest::newRow("shown") << false << false;
        QTest::newRow("window hidden meanwhile") << false << true;
        QTest::newRow("scan runs: nothing") << true << false;
    }
    void about()
    {
        QFETCH(bool, scanning);
        QFETCH(bool, hideMainForm);
        MainRig rig;
        rig.open();
        rig.w->show();
        rig.w->Scanning = scanning;
        rig.w->Settings.HideMainForm = hideMainForm;
        int shown = 0;
        bool busy = false;
        bool hidden = false;
        TrayPopup tray = TrayPopup::Normal;
        QString caption;
        QWidget *owner = nullptr;
        rig.w->SetAboutDialog([&](tdAbout &d) {
            ++shown;
            busy = rig.w->Busy;
            hidden = rig.w->FormHidden;
            tray = rig.w->GetTrayPopupMenu();
            caption = d.windowTitle();
            owner = d.parentWidget();
        });
        rig.w->Help_About();
        if (scanning) {
            QCOMPARE(shown, 0);
            return;
        }
        QCOMPARE(shown, 1);
        QVERIFY(busy);
        QCOMPARE(hidden, hideMainForm);
        QCOMPARE(tray, TrayPopup::Alt);
        QCOMPARE(caption, QStringLiteral("About Kelvano"));
        QCOMPARE(owner, static_cast<QWidget *>(rig.w.get()));
        QVERIFY(!rig.w->Busy);
        QVERIFY(!rig.w->FormHidden);
        QCOMPARE(rig.w->GetTrayPopupMenu(), TrayPopup::Normal);
    }

    // Help from the window opens the help window at "Welcome".
    void helpTopics()
    {
        MainRig rig;
        rig.open();
        rig.w->Help_Topics();
        auto *help = rig.w->findChild<tHelpWindow *>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(help);
        QCOMPARE(help->Topic(), QStringLiteral("Welcome"));
        QVERIFY(help->isVisible());
    }
};

QTEST_MAIN(tst_MainHelp)
#include "tst_MainHelp.moc"
