// DrawFlag on a label that already shows a flag: the same picture in the
// same colours keeps the label's pixmap (no recolouring, no repaint);
// anything that changes the picture, or a label no longer showing it, draws
// it anew.
#include <QLabel>
#include <QPixmap>
#include <QtTest>

#include <functional>

#include "controls/FlagPictures.h"

namespace {

struct Draw {
    QString name;
    QColor panel;
    QColor flag;
};

}  // namespace

Q_DECLARE_METATYPE(Draw)
Q_DECLARE_METATYPE(std::function<void(QLabel &)>)

class tst_FlagPictures : public QObject {
    Q_OBJECT
private slots:
    void secondDraw_data();
    void secondDraw();
};

void tst_FlagPictures::secondDraw_data()
{
    QTest::addColumn<Draw>("second");
    QTest::addColumn<std::function<void(QLabel &)>>("between");  // done to the label between the draws
    QTest::addColumn<bool>("redrawn");
    const auto nothing = [](QLabel &) {};
    const QColor panel(Qt::black), flag(Qt::green);
    QTest::newRow("same picture and colours") << Draw{QStringLiteral("RADIO"), panel, flag} << std::function(nothing)
                                              << false;
    QTest::newRow("another flag colour")
        << Draw{QStringLiteral("RADIO"), panel, QColor(Qt::darkGreen)} << std::function(nothing) << true;
    QTest::newRow("another panel colour")
        << Draw{QStringLiteral("RADIO"), QColor(Qt::darkBlue), flag} << std::function(nothing) << true;
    QTest::newRow("another picture") << Draw{QStringLiteral("ALARM"), panel, flag} << std::function(nothing) << true;
    QTest::newRow("the label cleared") << Draw{QStringLiteral("RADIO"), panel, flag}
                                       << std::function([](QLabel &l) { l.clear(); }) << true;
    QTest::newRow("another pixmap put in the label")
        << Draw{QStringLiteral("RADIO"), panel, flag} << std::function([](QLabel &l) {
               QPixmap other(11, 11);
               other.fill(Qt::red);
               l.setPixmap(other);
           }) << true;
}

void tst_FlagPictures::secondDraw()
{
    QFETCH(Draw, second);
    QFETCH(std::function<void(QLabel &)>, between);
    QFETCH(bool, redrawn);
    QLabel label;
    QVERIFY(DrawFlag(QStringLiteral("RADIO"), &label, Qt::black, Qt::green));
    const qint64 first = label.pixmap().cacheKey();
    between(label);
    const qint64 before = label.pixmap().cacheKey();
    QVERIFY(DrawFlag(second.name, &label, second.panel, second.flag));
    QCOMPARE(label.pixmap().cacheKey() != before, redrawn);
    if (!redrawn)
        QCOMPARE(label.pixmap().cacheKey(), first);
    // What the label shows is the picture asked for, either way.
    QCOMPARE(label.pixmap().toImage().convertToFormat(QImage::Format_RGB32),
             RecolourFlag(FlagPicture(second.name), second.panel, second.flag));
}

QTEST_MAIN(tst_FlagPictures)
#include "tst_FlagPictures.moc"
