// The tip of the day (its file, its draws, its box and the session end), the
// About box of each edition, and the help window every Help button opens.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>
#include <deque>

#include "TestShots.h"
#include "dialogs/AboutDialog.h"
#include "dialogs/AlarmDialog.h"
#include "dialogs/HelpWindow.h"
#include "dialogs/JumpTo.h"
#include "dialogs/SigStr.h"
#include "dialogs/TipDialog.h"
#include "controls/ScreenFont.h"
#include "platform/Edition.h"
#include "ScopedEnv.h"

// Lets Edition serve as a QTest data column in the About and text-fit rows.
Q_DECLARE_METATYPE(Edition)

namespace {

// A draw that gives the queued numbers, then always the last one.
struct QueuedDraw {
    // The queue and the record are held by shared_ptr, so the copy the form stores and the test's
    // own copy share both; the test can preload values and read the bounds afterwards.
    std::shared_ptr<std::deque<int>> values = std::make_shared<std::deque<int>>();
    std::shared_ptr<QList<int>> bounds = std::make_shared<QList<int>>();
    // Each call records its bound, then pops the front while more than one value is left. The last
    // value is then returned forever, and an empty queue gives 0. For example, {2,2,2,0} yields 2,
    // 2, 2, then 0 for every later call.
    int operator()(int bound)
    {
        bounds->append(bound);
        if (values->size() > 1) {
            const int v = values->front();
            values->pop_front();
            return v;
        }
        return values->empty() ? 0 : values->front();
    }
};

// Any failure to open or fully write the file ends the whole run with qFatal rather than failing
// one test, because no later check would mean anything without it.
QString writeFile(const QTemporaryDir &dir, const QByteArray &bytes, const QString &name = "Kelvano.txt")
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

tHelpWindow *helpWindowOf(QWidget *w)
{
    // Only direct children of the top-level window are searched; the last one found is returned,
    // and nullptr when there is none.
    const auto found = w->window()->findChildren<tHelpWindow *>(QString(), Qt::FindDirectChildrenOnly);
    return found.isEmpty() ? nullptr : found.last();
}

// Labels whose text is wider or taller than the label.
QStringList labelMisfits(QWidget *form)
{
    // Each entry names the widget and its text; an empty list means everything fits.
    QStringList out;
    for (QLabel *l : form->findChildren<QLabel *>()) {
        // Hidden and empty labels are skipped, as they show nothing that could be cut off.
        if (!l->isVisible() || l->text().isEmpty())
            continue;
        // For a one-line label, sizeHint is the room its text needs.
        QSize need = l->sizeHint();
        // A wrapped label needs its width's height.
        if (l->wordWrap())
            need = QSize(l->minimumSizeHint().width(), l->heightForWidth(l->width()));
        // A label is listed if it lacks room in either direction, together with its needed and
        // actual size.
        if (need.width() > l->width() || need.height() > l->height())
            out << QStringLiteral("%1 \"%2\": needs %3x%4, has %5x%6")
                       .arg(l->objectName(), l->text())
                       .arg(need.width())
                       .arg(need.height())
                       .arg(l->width())
                       .arg(l->height());
    }
    // Buttons are checked for width only.
    for (QAbstractButton *b : form->findChildren<QAbstractButton *>()) {
        if (b->isVisible() && b->sizeHint().width() > b->width())
            out << QStringLiteral("%1 \"%2\"").arg(b->objectName(), b->text());
    }
    return out;
}

}  // namespace

class tst_TipAbout : public QObject {
    Q_OBJECT

private slots:
    // The font the program's forms are laid out for.
    void initTestCase() { UseScreenFont(); }
    // After each test function, the edition is put back to Full, so one set by aboutTexts or
    // textsFit does not leak into the next test.
    void cleanup() { setEdition(Edition::Full); }

    // The tip file: lines as the file breaks them; unreadable files fail.
    void tipFileLines_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("empty") << QByteArray() << QStringList();
        QTest::newRow("one line, no break") << QByteArray("one") << QStringList{"one"};
        QTest::newRow("final break closes the line") << QByteArray("one\ntwo\n") << QStringList{"one", "two"};
        QTest::newRow("CR LF") << QByteArray("one\r\ntwo\r\n") << QStringList{"one", "two"};
        QTest::newRow("CR only") << QByteArray("one\rtwo") << QStringList{"one", "two"};
        QTest::newRow("empty lines kept") << QByteArray("one\n\ntwo\n") << QStringList{"one", "", "two"};
        // A lone line break yields one empty line, while an empty file yields none.
        QTest::newRow("only a break: one empty line") << QByteArray("\n") << QStringList{""};
        QTest::newRow("UTF-8") << QByteArray("Stra\xc3\x9f" "e\n") << QStringList{QString::fromUtf8("Stra\xc3\x9f" "e")};
        // Bytes that are not valid UTF-8 make the whole file read as Latin-1, which is why both
        // lines here decode that way.
        QTest::newRow("not UTF-8: Latin-1") << QByteArray("caf\xe9\nna\xefve") << QStringList{QString::fromLatin1("caf\xe9"), QString::fromLatin1("na\xefve")};
        // A NUL byte is read as a space: "a\0b" becomes "a b".
        QTest::newRow("NUL bytes") << QByteArray("a\0b", 3) << QStringList{"a b"};
    }
    void tipFileLines()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QTemporaryDir dir;
        // The list starts non-empty to show that LoadTipLines replaces its contents instead of
        // appending.
        QStringList got{"stale"};
        QVERIFY(LoadTipLines(writeFile(dir, bytes), got));
        QCOMPARE(got, lines);
    }

    void unreadableTipFiles()
    {
        QTemporaryDir dir;
        QStringList got{"stale"};
        // On failure the function returns false and leaves the list empty.
        QVERIFY(!LoadTipLines(dir.filePath("missing.txt"), got));
        QVERIFY(got.isEmpty());
        QVERIFY(!LoadTipLines(dir.path(), got));  // a folder
        const QString locked = writeFile(dir, "tip\n", "locked.txt");
        // The file becomes write-only; the check only runs if it is really unreadable, since some
        // users can read it regardless.
        QFile::setPermissions(locked, QFileDevice::WriteOwner);
        if (!QFileInfo(locked).isReadable())
            QVERIFY(!LoadTipLines(locked, got));
    }

    // A huge file is read only up to the limit, a long line whole.
    void longLinesAndHugeFiles()
    {
        QTemporaryDir dir;
        // A 200000-character line must come back whole as one entry.
        const QByteArray longLine(200000, 'x');
        QStringList got;
        QVERIFY(LoadTipLines(writeFile(dir, longLine + "\nsecond\n"), got));
        QCOMPARE(got.size(), 2);
        QCOMPARE(got.first().size(), 200000);
        QByteArray huge;
        // Builds a file more than three times TipFileLimit long out of short numbered lines.
        for (int i = 0; huge.size() < 3 * TipFileLimit; ++i)
            huge += "tip number " + QByteArray::number(i) + "\n";
        QVERIFY(LoadTipLines(writeFile(dir, huge, "huge.txt"), got));
        QVERIFY(got.size() > 1000);
        // Lines beyond the limit are dropped: the kept lines, joined with breaks, fit within
        // TipFileLimit, yet well over 1000 remain.
        QVERIFY(got.join('\n').size() <= TipFileLimit);
    }

    // A missing, empty or unreadable file: the two fixed texts, no Next Tip,
    // OK closes.
    void noTips_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("missing") << "missing.txt" << QByteArray();
        QTest::newRow("empty") << "Kelvano.txt" << QByteArray();
    }
    void noTips()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        // The "missing" row writes nothing, so the path does not exist.
        if (name != "missing.txt")
            writeFile(dir, bytes, name);
        const QString path = dir.filePath(name);
        tTipOfTheDayForm form(path, QueuedDraw());
        form.show();
        QCOMPARE(form.windowTitle(), QStringLiteral("Tip of the Day"));
        QCOMPARE(form.Heading()->text(), QStringLiteral("Sorry, no tips avalaible."));
        QCOMPARE(form.Tip()->toPlainText(),
                 "The file where the tips are stored (" + path + ") is unreadable or missing");
        QVERIFY(!form.NextButton()->isEnabled());
        // -1 means no tip line is shown.
        QCOMPARE(form.ShownIndex(), -1);
        form.OkButton()->click();
        QVERIFY(!form.isVisible());
        QCOMPARE(form.result(), int(QDialog::Accepted));
    }

    // Which lines can show and whether Next Tip can draw another.
    void drawableLines_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("bound");
        QTest::addColumn<bool>("next");
        // The draw bound is the line count minus one, and at least 1, so the last line is never
        // drawn: 1→1, 2→1, 3→2, 5→4. Next Tip is enabled only when the bound allows a second
        // index.
        QTest::newRow("one line: shown, no other") << QByteArray("only\n") << 1 << false;
        QTest::newRow("two lines: the first only") << QByteArray("a\nb\n") << 1 << false;
        QTest::newRow("three lines: the first two") << QByteArray("a\nb\nc\n") << 2 << true;
        QTest::newRow("five lines") << QByteArray("a\nb\nc\nd\ne") << 4 << true;
    }
    void drawableLines()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, bound);
        QFETCH(bool, next);
        QTemporaryDir dir;
        QueuedDraw draw;
        tTipOfTheDayForm form(writeFile(dir, bytes), draw);
        form.show();
        // value(0) reads the bound of the first draw made when the form shows, and gives 0 if no
        // draw happened.
        QCOMPARE(draw.bounds->value(0), bound);
        // The empty queue draws 0, so the first line is shown.
        QCOMPARE(form.ShownIndex(), 0);
        QCOMPARE(form.Tip()->toPlainText(), form.Lines().first());
        QCOMPARE(form.Heading()->text(), QStringLiteral("Did you know that..."));
        QCOMPARE(form.NextButton()->isEnabled(), next);
        // A disabled Next Tip that is still asked changes nothing and ends.
        form.NextBtnClick();
        if (!next)
            QCOMPARE(form.ShownIndex(), 0);
    }

    // Three lines with the program's own draw: Next Tip alternates between
    // the first two and never shows the last.
    void nextTipAlternates()
    {
        QTemporaryDir dir;
        // With three lines the bound is 2, so only indices 0 and 1 can be drawn.
        tTipOfTheDayForm form(writeFile(dir, "first\nsecond\nthird\n"), ClockSeededDraw);
        form.show();
        QVERIFY(form.ShownIndex() == 0 || form.ShownIndex() == 1);
        for (int i = 0; i < 50; ++i) {
            const int before = form.ShownIndex();
            form.NextButton()->click();
            // With two candidates and Next Tip redrawing until the index differs, every click must
            // flip between 0 and 1.
            QCOMPARE(form.ShownIndex(), 1 - before);
            QVERIFY(form.Tip()->toPlainText() != QStringLiteral("third"));
        }
    }

    // Next Tip draws again until the line differs; a source stuck on the
    // shown line does not hold the form.
    void nextTipDrawsAgain()
    {
        QTemporaryDir dir;
        QueuedDraw draw;
        *draw.values = {2, 2, 2, 0};
        tTipOfTheDayForm form(writeFile(dir, "a\nb\nc\nd\ne\n"), draw);
        form.show();
        QCOMPARE(form.ShownIndex(), 2);
        form.NextBtnClick();
        QCOMPARE(form.ShownIndex(), 0);
        QueuedDraw stuck;
        *stuck.values = {1};
        tTipOfTheDayForm stuckForm(writeFile(dir, "a\nb\nc\nd\n", "k.txt"), stuck);
        stuckForm.show();
        stuckForm.NextBtnClick();
        QVERIFY(stuckForm.ShownIndex() != 1);
        QVERIFY(stuckForm.ShownIndex() >= 0 && stuckForm.ShownIndex() < 3);
    }

    void clockSeededDrawStaysInRange()
    {
        // 2000 draws with bound 5 must stay in 0..4 and hit every value at least once.
        QSet<int> seen;
        for (int i = 0; i < 2000; ++i) {
            const int n = ClockSeededDraw(5);
            QVERIFY(n >= 0 && n < 5);
            seen.insert(n);
        }
        QCOMPARE(seen.size(), 5);
    }

    // Execute: the box starts as ShowOnStart says and comes back as left.
    void executeReadsTheBoxBack_data()
    {
        QTest::addColumn<bool>("start");
        QTest::addColumn<bool>("untick");
        QTest::addColumn<bool>("result");
        // The box starts as ShowOnStart says, and ShowOnStart afterwards follows the box as it was
        // left: ticked stays true, unticked becomes false, off stays false.
        QTest::newRow("kept") << true << false << true;
        QTest::newRow("unticked") << true << true << false;
        QTest::newRow("off stays off") << false << false << false;
    }
    void executeReadsTheBoxBack()
    {
        QFETCH(bool, start);
        QFETCH(bool, untick);
        QFETCH(bool, result);
        QTemporaryDir dir;
        TTipOfTheDayDlg tod;
        tod.TipFile = writeFile(dir, "a\nb\nc\n");
        tod.ShowOnStart = start;
        // Starting opposite to the expected value makes the compare fail if the timer never runs.
        bool boxAtShow = !start;
        // A zero timer fires once Execute's modal loop runs, while the form exists, and ends the
        // dialog with OK.
        QTimer::singleShot(0, [&] {
            QVERIFY(tod.Form());
            boxAtShow = tod.Form()->ShowBox()->isChecked();
            QCOMPARE(tod.Form()->ShowBox()->text(), QStringLiteral("Show Tips at Startup"));
            if (untick)
                tod.Form()->ShowBox()->click();
            tod.Form()->OkButton()->click();
        });
        // Blocks until OK closes the form, then copies the box back into ShowOnStart.
        tod.Execute(nullptr);
        QCOMPARE(boxAtShow, start);
        QCOMPARE(tod.ShowOnStart, result);
        // Once Execute returns, no form remains.
        QVERIFY(!tod.Form());
    }

    // Help opens the help window at the dialog's topic, for every dialog
    // with a Help button.
    void everyHelpButtonOpensTheHelpWindow()
    {
        struct Case {
            std::unique_ptr<QDialog> dialog;
            QString topic;
        };
        std::vector<Case> cases;
        // Each dialog is paired with the topic its Help button must open.
        cases.push_back({std::make_unique<tdJumpTo>(tJumpToCard{}), "Tuning_radio_frequency"});
        cases.push_back({std::make_unique<tdAlarm>(tAlarmChoices{}), "The_Alarm_function"});
        cases.push_back({std::make_unique<tdSnooze>(), "Sleep_function"});
        cases.push_back({std::make_unique<tdSigStr>(), "Set_Signal_Strenght"});
        for (Case &c : cases) {
            c.dialog->show();
            // Room for the help beside the dialog.
            c.dialog->move(0, 0);
            // Every dialog's Help button carries the same object name, btHelp.
            auto *help = c.dialog->findChild<QPushButton *>("btHelp");
            QVERIFY(help);
            help->click();
            tHelpWindow *w = helpWindowOf(c.dialog.get());
            QVERIFY2(w, qPrintable(c.topic));
            QCOMPARE(w->Topic(), c.topic);
            QVERIFY(w->isVisible());
            QVERIFY(!w->isModal());
            // Beside the dialog, not over it.
            QVERIFY2(!w->frameGeometry().intersects(c.dialog->frameGeometry()), qPrintable(c.topic));
            // The topic must also be one the help knows, not just the name sent.
            QVERIFY(HelpTopics().contains(c.topic));
            // A second request reuses the window.
            help->click();
            // A second click leaves exactly one help window under the dialog.
            QCOMPARE(c.dialog->findChildren<tHelpWindow *>().size(), 1);
        }
    }

    // The help window's place beside the window it explains.
    void helpWindowPlace_data()
    {
        QTest::addColumn<QRect>("owner");
        QTest::addColumn<QSize>("help");
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QPoint>("place");
        // A 1280x1024 screen and a 440x300 help window for every row.
        const QRect screen(0, 0, 1280, 1024);
        const QSize help(440, 300);
        // The owner's right edge is 100+300=400, so the help starts at x 400 at the owner's top.
        QTest::newRow("room on the right") << QRect(100, 200, 300, 150) << help << screen << QPoint(400, 200);
        // 840+440=1280 reaches the screen edge exactly and still counts as room on the right.
        QTest::newRow("exactly room on the right") << QRect(540, 200, 300, 150) << help << screen << QPoint(840, 200);
        // 1200+440 would pass 1280, so the help goes left at 900-440=460.
        QTest::newRow("no room right: left") << QRect(900, 200, 300, 150) << help << screen << QPoint(460, 200);
        // y 900 plus 300 would pass 1024, so the top becomes 1024-300=724.
        QTest::newRow("low dialog: moved up") << QRect(100, 900, 300, 120) << help << screen << QPoint(400, 724);
        // A top of -50 is clamped to 0.
        QTest::newRow("above the screen: moved down") << QRect(100, -50, 300, 120) << help << screen << QPoint(400, 0);
        // When neither side has 440 free, the help goes to the roomier side and is pushed onto the
        // screen. Here the right has 180 against 100 on the left, giving 1280-440=840; the next
        // row has 200 on the left against 80, giving 0.
        QTest::newRow("wide dialog, more room right") << QRect(100, 0, 1000, 500) << help << screen << QPoint(840, 0);
        QTest::newRow("wide dialog, more room left") << QRect(200, 0, 1000, 500) << help << screen << QPoint(0, 0);
        // A second screen to the right of the first: the help stays on it.
        const QRect second(1280, 0, 1024, 768);
        // The second screen spans x 1280..2304. 1600+440 fits on the right; in the next row
        // 2200+440 does not, so the help goes left to 1900-440=1460.
        QTest::newRow("second screen, right") << QRect(1300, 100, 300, 150) << help << second << QPoint(1600, 100);
        QTest::newRow("second screen, left") << QRect(1900, 100, 300, 150) << help << second << QPoint(1460, 100);
    }
    void helpWindowPlace()
    {
        QFETCH(QRect, owner);
        QFETCH(QSize, help);
        QFETCH(QRect, screen);
        QFETCH(QPoint, place);
        QCOMPARE(HelpWindowPlace(owner, help, screen), place);
        // Whatever the case, the help window stays on the owner's screen.
        QVERIFY(screen.contains(QRect(place, help)));
    }

    // The help window's client goes where its frame, framed like the
    // owner's, lies beside the owner: the two clients begin at one height,
    // and the frames side by side.
    void helpWindowClientPlace_data()
    {
        QTest::addColumn<QRect>("ownerFrame");
        QTest::addColumn<QRect>("ownerClient");
        QTest::addColumn<QRect>("place");
        const QRect screen(0, 0, 1280, 1024);
        // A 20-pixel title bar and 1-pixel borders.
        QTest::newRow("title bar, room on the right")
            << QRect(100, 200, 302, 171) << QRect(101, 220, 300, 150) << QRect(403, 220, 440, 300);
        QTest::newRow("title bar, no room right: left")
            << QRect(900, 200, 302, 171) << QRect(901, 220, 300, 150) << QRect(459, 220, 440, 300);
        QTest::newRow("title bar, low dialog: moved up")
            << QRect(100, 900, 302, 121) << QRect(101, 920, 300, 100) << QRect(403, 723, 440, 300);
        QTest::newRow("no frame") << QRect(100, 200, 300, 150) << QRect(100, 200, 300, 150)
                                  << QRect(400, 200, 440, 300);
    }
    void helpWindowClientPlace()
    {
        QFETCH(QRect, ownerFrame);
        QFETCH(QRect, ownerClient);
        QFETCH(QRect, place);
        const QRect screen(0, 0, 1280, 1024);
        const QRect got = HelpWindowClientPlace(ownerFrame, ownerClient, QSize(440, 300), screen);
        QCOMPARE(got, place);
        // Framed like the owner, the help window lies beside it and on the
        // screen.
        const QRect frame = got.adjusted(ownerFrame.left() - ownerClient.left(), ownerFrame.top() - ownerClient.top(),
                                         ownerFrame.right() - ownerClient.right(),
                                         ownerFrame.bottom() - ownerClient.bottom());
        QVERIFY(!frame.intersects(ownerFrame));
        QVERIFY(screen.contains(frame));
    }

    void helpTexts()
    {
        // Every listed topic must give a title and a text longer than 40 characters.
        for (const QString &topic : HelpTopics()) {
            QString title, text;
            QVERIFY(HelpTopicText(topic, title, text));
            QVERIFY(!title.isEmpty());
            QVERIFY(text.size() > 40);
        }
        QString title, text;
        QVERIFY(!HelpTopicText("No_such_topic", title, text));
        // An unknown topic returns false but still fills in a message for display.
        QCOMPARE(text, QStringLiteral("There is no help text for the topic \"No_such_topic\"."));
        QWidget owner;
        // Opening an unknown topic still opens the window, showing that message.
        OpenHelp(&owner, "No_such_topic");
        tHelpWindow *w = helpWindowOf(&owner);
        QVERIFY(w);
        QCOMPARE(w->findChild<QTextEdit *>("HelpText")->toPlainText(), text);
        // The window goes when closed.
        QPointer<tHelpWindow> gone(w);
        w->close();
        QTRY_VERIFY(!gone);
    }

    // The texts that speak of the program's files name the folder they are
    // in on this run, also when KELVANO_HOME puts them away from the program.
    void helpNamesTheFolderOfTheFiles()
    {
        QTemporaryDir home;
        // Points the environment variable at a temporary folder for this scope only.
        const ScopedEnv env("KELVANO_HOME", QFile::encodeName(home.path()).constData());
        for (const char *topic : {"Welcome", "The_organizer"}) {
            QString title, text;
            QVERIFY(HelpTopicText(topic, title, text));
            QVERIFY2(text.contains(" in the folder " + home.path()), qPrintable(text));
        }
        for (const QString &topic : HelpTopics()) {
            QString title, text;
            HelpTopicText(topic, title, text);
            // No topic may still speak of files lying beside the program.
            QVERIFY2(!text.contains("beside the program"), qPrintable(topic));
        }
    }

    // The About box's texts in each edition.
    void aboutTexts_data()
    {
        QTest::addColumn<Edition>("which");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("product");
        QTest::newRow("full") << Edition::Full << "About Kelvano" << "Kelvano";
        QTest::newRow("middle") << Edition::Middle << "About Kelvano" << "Kelvano Quarno";
        QTest::newRow("small") << Edition::Small << "About Kelvano Vesk" << "Kelvano Vesk";
    }
    void aboutTexts()
    {
        QFETCH(Edition, which);
        QFETCH(QString, caption);
        QFETCH(QString, product);
        // The edition is global; cleanup puts it back to Full.
        setEdition(which);
        tdAbout about;
        about.show();
        QCOMPARE(about.windowTitle(), caption);
        auto *name = about.findChild<QLabel *>("ProductName");
        QCOMPARE(name->text(), product);
        QVERIFY(name->font().bold());
        QCOMPARE(about.findChild<QLabel *>("Version")->text(), QStringLiteral("Ver. 1.80-24.12.1999"));
        const QString platform = about.findChild<QLabel *>("Platform")->text();
        // The platform line must have the form "for ... with Qt <running version>".
        QVERIFY2(platform.startsWith("for ") && platform.endsWith(" with Qt " + QString::fromLatin1(qVersion())),
                 qPrintable(platform));
        QVERIFY(!platform.contains("Windows"));
        const Qt::WindowFlags f = about.windowFlags();
        QVERIFY(f.testFlag(Qt::WindowStaysOnTopHint));
        // Masking leaves only the window type, which must be Tool.
        QCOMPARE(f & Qt::WindowType_Mask, Qt::Tool);
        QVERIFY(!f.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!f.testFlag(Qt::WindowSystemMenuHint));
        QVERIFY(about.isModal());
        QCOMPARE(about.ContinueButton()->text(), QStringLiteral("Continue"));
        QVERIFY(about.ContinueButton()->isDefault());
        // The link opens the help, at its first topic.
        emit about.findChild<QLabel *>("HelpLink")->linkActivated("Welcome");
        QVERIFY(helpWindowOf(&about));
        QCOMPARE(helpWindowOf(&about)->Topic(), QStringLiteral("Welcome"));
        about.ContinueButton()->click();
        QCOMPARE(about.result(), int(QDialog::Accepted));
    }

    // Both forms in every edition: every text fits; pictures in /tmp.
    void textsFit_data()
    {
        QTest::addColumn<Edition>("which");
        QTest::newRow("full") << Edition::Full;
        QTest::newRow("middle") << Edition::Middle;
        QTest::newRow("small") << Edition::Small;
    }
    void textsFit()
    {
        QFETCH(Edition, which);
        setEdition(which);
        // The data tag names the screenshots saved for each edition.
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        tdAbout about;
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        QVERIFY2(labelMisfits(&about).isEmpty(), qPrintable(labelMisfits(&about).join("; ")));
        saveShot(about, "about-" + tag);

        QTemporaryDir dir;
        const QString file = writeFile(dir, "A long tip that has to wrap over several lines of the white panel "
                                            "to be read whole, as tips usually do when they explain something.\n"
                                            "b\nc\n");
        tTipOfTheDayForm tip(file, QueuedDraw());
        tip.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tip));
        QVERIFY2(labelMisfits(&tip).isEmpty(), qPrintable(labelMisfits(&tip).join("; ")));
        // The tip wraps: no sideways scrolling.
        QCOMPARE(tip.Tip()->document()->size().width(), qreal(tip.Tip()->viewport()->width()));
        saveShot(tip, "tip-" + tag);
        // A deep missing path makes the no-tips message long, to test that it still fits.
        tTipOfTheDayForm none(dir.filePath("missing/very/long/folder/name/of/the/tip/file/Kelvano.txt"), QueuedDraw());
        none.show();
        QVERIFY(QTest::qWaitForWindowExposed(&none));
        QVERIFY2(labelMisfits(&none).isEmpty(), qPrintable(labelMisfits(&none).join("; ")));
        saveShot(none, "tip-none-" + tag);
        // A long line and a word longer than the panel wrap, and scroll down.
        tTipOfTheDayForm longTip(writeFile(dir, QByteArray(5000, 'w') + " " + QByteArray(200000, 'x').replace(
                                                    QByteArray("xxxxxxxxxx"), QByteArray("xxxxxxxxx ")) +
                                                    "\nb\nc\n", "long.txt"),
                                 QueuedDraw());
        longTip.show();
        QVERIFY(QTest::qWaitForWindowExposed(&longTip));
        QCOMPARE(longTip.Tip()->toPlainText().size(), 205001);
        QCOMPARE(longTip.Tip()->document()->size().width(), qreal(longTip.Tip()->viewport()->width()));
        QVERIFY(longTip.Tip()->verticalScrollBar()->maximum() > 0);
        // However long the tip, the form keeps the size it has for a normal tip.
        QCOMPARE(longTip.size(), tip.size());
        // The help window is also checked for exposure and photographed for each edition.
        OpenHelp(&about, "Welcome");
        QVERIFY(QTest::qWaitForWindowExposed(helpWindowOf(&about)));
        saveShot(*helpWindowOf(&about), "help-" + tag);
    }

    // The session ends while the tip shows: the shutdown event runs, the
    // form closes and the application is told to end.
    void sessionEndWhileTheTipShows()
    {
        QTemporaryDir dir;
        TTipOfTheDayDlg tod;
        tod.TipFile = writeFile(dir, "a\nb\nc\n");
        int shutdowns = 0;
        tod.OnShutdown = [&] { ++shutdowns; };
        bool ending = false;
        QTimer::singleShot(0, [&] {
            // Before EndSession the form exists and is not ending; right after it the form must
            // still exist and be ending.
            ending = tod.Form() && !tod.Form()->EndingSession();
            tod.EndSession();
            ending = ending && tod.Form() && tod.Form()->EndingSession();
        });
        // The elapsed time shows that Execute returns promptly after the session ends instead of
        // waiting.
        QElapsedTimer t;
        t.start();
        tod.Execute(nullptr);
        QVERIFY(ending);
        QCOMPARE(shutdowns, 1);
        QVERIFY(t.elapsed() < 5000);
        // Outside a showing EndSession does nothing.
        tod.EndSession();
        // The shutdown callback has still run only once.
        QCOMPARE(shutdowns, 1);
    }
};

// Runs the slots in an application object; the moc include serves the Q_OBJECT class declared in
// this file.
QTEST_MAIN(tst_TipAbout)
#include "tst_TipAbout.moc"
