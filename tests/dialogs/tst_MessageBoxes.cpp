/*
 * Checks, for each of QtMessageBoxes' four calls, the real modal box it opens. The text must show
 * in plain format with the carriage return turned into a newline, the icon must match the row, and
 * the clicked button must come back as the answer. A zero-delay timer, queued before the blocking
 * call, fires inside the box's modal loop. It records what the active box shows and then clicks
 * the row's button so the call returns.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

#include "dialogs/MessageBoxes.h"

// The real boxes: remote and file texts must show as typed, never as markup.
class tst_MessageBoxes : public QObject {
    Q_OBJECT
private slots:
    void textsArePlainAndAnswersComeBack_data();
    void textsArePlainAndAnswersComeBack();
};

void tst_MessageBoxes::textsArePlainAndAnswersComeBack_data()
{
    // kind picks the call (0 error, 1 confirm, 2 notice, anything else warning); press is the
    // button clicked and expected back.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("press");
    QTest::addColumn<int>("icon");
    QTest::newRow("error") << 0 << int(QMessageBox::Ok) << int(QMessageBox::Critical);
    QTest::newRow("confirm yes") << 1 << int(QMessageBox::Yes) << int(QMessageBox::Question);
    QTest::newRow("confirm no") << 1 << int(QMessageBox::No) << int(QMessageBox::Question);
    QTest::newRow("notice") << 2 << int(QMessageBox::Ok) << int(QMessageBox::Information);
    QTest::newRow("warning") << 3 << int(QMessageBox::Ok) << int(QMessageBox::Warning);
}

void tst_MessageBoxes::textsArePlainAndAnswersComeBack()
{
    QFETCH(int, kind);
    QFETCH(int, press);
    QFETCH(int, icon);
    QtMessageBoxes boxes;
    Qt::TextFormat format = Qt::AutoText;
    int shownIcon = -1;
    QString shown;
    // The references to locals stay valid because the call below returns only after this lambda
    // clicks.
    QTimer::singleShot(0, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        format = box->textFormat();
        shownIcon = int(box->icon());
        shown = box->text();
        box->button(QMessageBox::StandardButton(press))->click();
    });
    const QString text = QStringLiteral("<b>Bad</b> <img src=x>\rsecond line");
    MessageBoxes::Button answer = QMessageBox::NoButton;
    if (kind == 0)
        answer = boxes.error(nullptr, QStringLiteral("Kelvano"), text);
    else if (kind == 1)
        answer = boxes.confirm(nullptr, QStringLiteral("Kelvano"), text);
    else if (kind == 2)
        answer = boxes.notice(nullptr, QStringLiteral("Kelvano"), text);
    else
        answer = boxes.warning(nullptr, QStringLiteral("Kelvano"), text);
    // AutoText would let the box read the tags as rich text.
    QCOMPARE(format, Qt::PlainText);
    QCOMPARE(shownIcon, icon);
    QCOMPARE(shown, QStringLiteral("<b>Bad</b> <img src=x>\nsecond line"));
    QCOMPARE(int(answer), press);
}

QTEST_MAIN(tst_MessageBoxes)
#include "tst_MessageBoxes.moc"
