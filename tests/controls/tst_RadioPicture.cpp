// The radio picture drawn in code: the jump-to dialog's picture and the
// program's window icon.
#include <QSet>
#include <QtTest>

#include "controls/RadioPicture.h"

namespace {

// For each picture it holds the number of fully opaque pixels, the number of distinct opaque
// colours, and whether the three checked corners are fully transparent.
struct Coverage {
    int opaque = 0;
    int colours = 0;
    bool cornersClear = true;
};

Coverage coverageOf(const QImage &Image)
{
    // Converted to ARGB32 so pixel() gives the alpha channel, whatever format the pixmap's image
    // comes in.
    const QImage img = Image.convertToFormat(QImage::Format_ARGB32);
    Coverage c;
    QSet<QRgb> colours;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            if (qAlpha(p) == 255) {
                ++c.opaque;
                colours.insert(p);
            }
        }
    c.colours = colours.size();
    // Only the bottom-left, bottom-right and top-left corners are checked; the top-right is not.
    const int w = img.width() - 1, h = img.height() - 1;
    for (QPoint corner : {QPoint(0, h), QPoint(w, h), QPoint(0, 0)})
        c.cornersClear = c.cornersClear && qAlpha(img.pixel(corner)) == 0;
    return c;
}

}  // namespace

class TestRadioPicture : public QObject {
    Q_OBJECT
private slots:
    void drawnAtEverySize_data()
    {
        // Sizes below 16, including 0, come out as 16.
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("size");
        QTest::newRow("16") << 16 << 16;
        QTest::newRow("48") << 48 << 48;
        QTest::newRow("64") << 64 << 64;
        QTest::newRow("too small is 16") << 3 << 16;
        QTest::newRow("zero is 16") << 0 << 16;
    }

    void drawnAtEverySize()
    {
        QFETCH(int, asked);
        QFETCH(int, size);
        const QPixmap pm = RadioPicture(asked);
        QVERIFY(!pm.isNull());
        QCOMPARE(pm.size(), QSize(size, size));
        const Coverage c = coverageOf(pm.toImage());
        // A set of several colours over a good part of the square, on a
        // transparent ground.
        QVERIFY2(c.opaque > size * size / 3, qPrintable(QString::number(c.opaque)));
        QVERIFY(c.colours >= 5);
        QVERIFY(c.cornersClear);
    }

    void iconHoldsTheUsualSizes()
    {
        // Each of the five sizes must be in the icon, and its pixmap must equal RadioPicture drawn
        // at that size.
        const QIcon icon = ProgramIcon();
        QVERIFY(!icon.isNull());
        for (int size : {16, 24, 32, 48, 64}) {
            QVERIFY(icon.availableSizes().contains(QSize(size, size)));
            QCOMPARE(icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32),
                     RadioPicture(size).toImage().convertToFormat(QImage::Format_ARGB32));
        }
    }
};

QTEST_MAIN(TestRadioPicture)
#include "tst_RadioPicture.moc"
