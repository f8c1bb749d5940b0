/*
 * Checks how TComCombo lists, selects and draws serial ports, using environment variables the test
 * points at ports of its own making. Each test builds a PortMap first, which points variables for
 * ports 1 to kMaxPort at live pseudo-terminals, an empty ordinary file or paths that do not exist.
 * The combo is then filled, and the test checks the entries, the mapping from list index to port
 * number and device path, and the selection. The drawing tests compare pixels against
 * PictureImage, and treat its bottom-left colour as transparent background. PortMap puts back the
 * earlier environment when it goes out of scope.
 */
#include "controls/ComCombo.h"

#include "platform/SerialPort.h"

#include <QAbstractItemView>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <utility>
#include <stdlib.h>
#include <unistd.h>

#include <map>
#include <memory>

namespace {

// The slave side of a pseudo-terminal, alive while the object is.
class Pty {
public:
    Pty()
    {
        // The slave path is only usable once grantpt and unlockpt have succeeded. If any step
        // fails, path_ stays empty, and PortMap::ok reports that.
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0)
            if (const char *name = ::ptsname(master_))
                path_ = QString::fromLocal8Bit(name);
    }
    ~Pty()
    {
        if (master_ >= 0)
            ::close(master_);
    }
    // Copying is forbidden because a copy would share master_, and both destructors would close
    // the same descriptor.
    Pty(const Pty &) = delete;
    Pty &operator=(const Pty &) = delete;
    QString path() const { return path_; }

private:
    int master_ = -1;
    QString path_;
};

// Builds the variable name for a port; for example, n = 3 gives "KELVANO_COM3".
QByteArray comVariable(int n)
{
    return QByteArray("KELVANO_COM") + QByteArray::number(n);
}

// Maps every COM port 1..8 for one test: ports listed in `ptys` to
// pseudo-terminals, port `plainFile` to an ordinary file, the rest to paths
// that do not exist. Restores the environment afterwards.
class PortMap {
public:
    // plainFile defaults to 0, which the loop starting at 1 never reaches, so by default no port
    // is a plain file.
    explicit PortMap(std::initializer_list<int> ptys, int plainFile = 0)
    {
        for (int n = 1; n <= TComCombo::kMaxPort; ++n) {
            // qgetenv gives a null array for an unset variable, which lets the destructor tell
            // "unset" apart from "set to empty".
            saved_[n] = qgetenv(comVariable(n).constData());
            // The default path is a name inside the temporary directory that is never created, so
            // the port does not exist.
            QString path = dir_.filePath(QStringLiteral("missing%1").arg(n));
            if (std::find(ptys.begin(), ptys.end(), n) != ptys.end()) {
                // The Pty is held by pointer because it cannot be copied; the map keeps its master
                // open for as long as the PortMap lives.
                ptys_[n] = std::make_unique<Pty>();
                path = ptys_[n]->path();
            } else if (n == plainFile) {
                QFile file(path);
                // Opening for writing creates an empty file, which QFile closes when it leaves
                // scope: an existing path that is not a serial port.
                file.open(QIODevice::WriteOnly);
            }
            // Every port from 1 to kMaxPort is overwritten, so no value from the outer environment
            // reaches the combo.
            qputenv(comVariable(n).constData(), path.toLocal8Bit());
        }
    }
    ~PortMap()
    {
        // A port that was unset before is unset again rather than left holding an empty value.
        for (const auto &[n, value] : saved_) {
            if (value.isNull())
                qunsetenv(comVariable(n).constData());
            else
                qputenv(comVariable(n).constData(), value);
        }
    }
    // Fails if any pseudo-terminal gave no slave path, or if the temporary directory could not be
    // created.
    bool ok() const
    {
        for (const auto &[n, pty] : ptys_)
            if (pty->path().isEmpty())
                return false;
        return dir_.isValid();
    }
    // Reads back the value the constructor wrote, which is the device path the combo sees for port
    // n.
    QString path(int n) const { return QString::fromLocal8Bit(qgetenv(comVariable(n).constData())); }

private:
    // The temporary directory is removed together with its files when the PortMap is destroyed.
    QTemporaryDir dir_;
    std::map<int, QByteArray> saved_;
    std::map<int, std::unique_ptr<Pty>> ptys_;
};

QStringList entries(const TComCombo &combo)
{
    QStringList list;
    for (int i = 0; i < combo.count(); ++i)
        list << combo.itemText(i);
    return list;
}

// Finds the opaque pixels of the plug picture in img; returns its top-left
// corner or (-1, -1).
QPoint findPicture(const QImage &img)
{
    // Pixels in the background colour are skipped, so only the picture's opaque pixels must match.
    // Every top-left position is tried row by row, and the first match is returned.
    const QImage pic = TComCombo::PictureImage();
    const QRgb background = pic.pixel(0, pic.height() - 1);
    for (int y0 = 0; y0 + pic.height() <= img.height(); ++y0) {
        for (int x0 = 0; x0 + pic.width() <= img.width(); ++x0) {
            bool match = true;
            for (int y = 0; y < pic.height() && match; ++y)
                for (int x = 0; x < pic.width() && match; ++x)
                    if (pic.pixel(x, y) != background
                        && img.pixel(x0 + x, y0 + y) != pic.pixel(x, y))
                        match = false;
            if (match)
                return QPoint(x0, y0);
        }
    }
    return QPoint(-1, -1);
}

}  // namespace

class TestComCombo : public QObject {
    Q_OBJECT

private slots:
    void listsThePortsThatCanBeOpened();
    void heldPortCountsAsFree();
    void portHeldByAnotherIsLeftOut();
    void noPortsGivesEmptyList();
    void refillReplacesTheList();
    void outOfRangeIndexes();
    void rowsAndFontAreFifteenPixels();
    void pictureIsOurPlug();
    void drawItem_data();
    void drawItem();
    void closedComboShowsPictureAndText();
    void disabledComboDrawsItsEntriesAlike();
};

void TestComCombo::listsThePortsThatCanBeOpened()
{
    // Ports 2, 3 and 7 are pseudo-terminals, 5 is a plain file, and the rest are missing, so three
    // entries are expected, in port order.
    PortMap ports({2, 3, 7}, 5);
    QVERIFY(ports.ok());
    TComCombo combo;
    QSignalSpy changed(&combo, &QComboBox::currentIndexChanged);
    QCOMPARE(combo.FillPorts(), 3);
    QCOMPARE(entries(combo), QStringList({"Com2", "Com3", "Com7"}));
    QCOMPARE(combo.currentIndex(), 0);
    QCOMPARE(combo.SelectedPort(), 2);
    QCOMPARE(combo.PortAt(2), 7);
    QCOMPARE(combo.DevicePathAt(1), ports.path(3));
    // Filling moves the current index from -1 to 0, so the signal fires at least once.
    QVERIFY(changed.count() >= 1);

    QVERIFY(combo.SelectPort(3));
    QCOMPARE(combo.currentIndex(), 1);
    // A port that is not listed cannot be selected, and the earlier selection stays.
    QVERIFY(!combo.SelectPort(5));  // a plain file is no serial port
    QCOMPARE(combo.currentIndex(), 1);
}

void TestComCombo::heldPortCountsAsFree()
{
    PortMap ports({3});
    QVERIFY(ports.ok());
    TComCombo combo;
    // Port 6 points at a missing path, yet it is listed because it is passed in as the port the
    // program already holds; its device path is still the missing one.
    QCOMPARE(combo.FillPorts(6), 2);
    QCOMPARE(entries(combo), QStringList({"Com3", "Com6"}));
    QCOMPARE(combo.PortAt(1), 6);
    QCOMPARE(combo.DevicePathAt(1), ports.path(6));
}

void TestComCombo::portHeldByAnotherIsLeftOut()
{
    PortMap ports({1, 4});
    QVERIFY(ports.ok());
    // While holder keeps port 4 open, a plain fill leaves port 4 out.
    TermiosSerialPort holder(comDevicePath(4));
    holder.open();
    TComCombo combo;
    combo.FillPorts();
    QCOMPARE(entries(combo), QStringList({"Com1"}));
    // The program's own open port is listed.
    combo.FillPorts(4);
    QCOMPARE(entries(combo), QStringList({"Com1", "Com4"}));
}

void TestComCombo::noPortsGivesEmptyList()
{
    // Only a plain file and missing paths remain, so the list is empty, nothing is selected and
    // the selected port reads 0. grab paints the empty box.
    PortMap ports({}, 1);
    QVERIFY(ports.ok());
    TComCombo combo;
    QCOMPARE(combo.FillPorts(), 0);
    QCOMPARE(combo.currentIndex(), -1);
    QCOMPARE(combo.SelectedPort(), 0);
    (void)combo.grab();
}

void TestComCombo::refillReplacesTheList()
{
    TComCombo combo;
    {
        PortMap ports({1, 2});
        QVERIFY(ports.ok());
        QCOMPARE(combo.FillPorts(), 2);
    }
    PortMap ports({8});
    QVERIFY(ports.ok());
    // The refill drops Com1 and Com2 instead of adding to them, and the selection moves to the new
    // first entry.
    QCOMPARE(combo.FillPorts(), 1);
    QCOMPARE(entries(combo), QStringList({"Com8"}));
    QCOMPARE(combo.SelectedPort(), 8);
}

void TestComCombo::outOfRangeIndexes()
{
    PortMap ports({2});
    QVERIFY(ports.ok());
    TComCombo combo;
    combo.FillPorts();
    // Checks one index below the list, one just past its end (a single entry) and one far beyond;
    // each gives port 0 and a null path.
    for (int index : {-1, 1, 100}) {
        QCOMPARE(combo.PortAt(index), 0);
        QCOMPARE(combo.DevicePathAt(index), QString());
    }
}

void TestComCombo::rowsAndFontAreFifteenPixels()
{
    PortMap ports({2, 3});
    QVERIFY(ports.ok());
    TComCombo combo;
    combo.FillPorts();
    // pixelSize is -1 for a font set in points, so a value above 6 shows the font was set in
    // pixels and fits the row.
    QVERIFY(QFontMetrics(combo.font()).height() <= TComCombo::kItemHeight);
    QVERIFY(combo.font().pixelSize() > 6);
    QCOMPARE(combo.view()->sizeHintForRow(0), TComCombo::kItemHeight);
    QCOMPARE(combo.view()->sizeHintForRow(1), TComCombo::kItemHeight);
}

void TestComCombo::pictureIsOurPlug()
{
    TComCombo combo;
    const QImage pic = TComCombo::PictureImage();
    // The picture's bottom-left pixel is taken as its background. The test asks for at most 16
    // colours and more than 30 pixels that are not background.
    QCOMPARE(pic.size(), QSize(15, 15));
    QCOMPARE(combo.Picture().size(), QSize(15, 15));
    const QRgb background = pic.pixel(0, 14);
    QSet<QRgb> colours;
    int opaque = 0;
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 15; ++x) {
            colours.insert(pic.pixel(x, y));
            if (pic.pixel(x, y) != background)
                ++opaque;
        }
    QVERIFY(colours.size() <= 16);
    QVERIFY(opaque > 30);
    // Drawn, the picture leaves out exactly its background pixels.
    QImage drawn(15, 15, QImage::Format_RGB32);
    // An unusual colour, so that any background pixel the pixmap fails to leave transparent is
    // caught.
    drawn.fill(QColor(250, 1, 2));
    {
        QPainter p(&drawn);
        p.drawPixmap(0, 0, combo.Picture());
    }
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 15; ++x)
            QCOMPARE(drawn.pixel(x, y),
                     pic.pixel(x, y) == background ? qRgb(250, 1, 2) : pic.pixel(x, y));
}

void TestComCombo::drawItem_data()
{
    QTest::addColumn<bool>("selected");
    QTest::newRow("normal") << false;
    QTest::newRow("selected") << true;
}

void TestComCombo::drawItem()
{
    QFETCH(bool, selected);
    PortMap ports({1, 3});
    QVERIFY(ports.ok());
    TComCombo combo;
    combo.FillPorts();
    QCOMPARE(combo.itemText(1), QStringLiteral("Com3"));
    // The expected fill is Highlight for a selected row and Base for any other.
    const QColor fill = combo.palette().color(selected ? QPalette::Highlight : QPalette::Base);

    QImage img(100, 25, QImage::Format_RGB32);
    img.fill(QColor(1, 2, 3));
    {
        QPainter p(&img);
        // With the rect at (10, 5) and size 80 x 15, the picture covers x 10 to 24, a gap covers x
        // 25 to 29, and text may use x 30 to 89, over rows 5 to 19.
        combo.DrawItem(p, 1, QRect(10, 5, 80, 15), selected);
    }
    const QImage pic = TComCombo::PictureImage();
    const QRgb background = pic.pixel(0, 14);
    // The picture at the rect's left, its background showing the fill.
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 15; ++x)
            QCOMPARE(img.pixelColor(10 + x, 5 + y),
                     pic.pixel(x, y) == background ? fill : QColor(pic.pixel(x, y)));
    // Five pixels of fill, then the text.
    for (int y = 5; y < 20; ++y)
        for (int x = 25; x < 30; ++x)
            QCOMPARE(img.pixelColor(x, y), fill);
    int ink = 0;
    for (int y = 5; y < 20; ++y)
        for (int x = 30; x < 90; ++x)
            if (img.pixelColor(x, y) != fill)
                ++ink;
    // The text is only counted as differing pixels, so the check does not depend on the font's
    // exact shapes.
    QVERIFY(ink > 10);
    // Nothing outside the rect.
    for (int x = 0; x < 100; ++x) {
        // Rows 4 and 20 lie just above and below the rect and must keep the starting colour.
        QCOMPARE(img.pixelColor(x, 4), QColor(1, 2, 3));
        QCOMPARE(img.pixelColor(x, 20), QColor(1, 2, 3));
    }

    // An index outside the list draws the fill only.
    img.fill(QColor(1, 2, 3));
    {
        QPainter p(&img);
        // Index 7 lies past the two entries, so only the fill may appear.
        combo.DrawItem(p, 7, QRect(10, 5, 80, 15), selected);
    }
    for (int y = 5; y < 20; ++y)
        for (int x = 10; x < 90; ++x)
            QCOMPARE(img.pixelColor(x, y), fill);
}

void TestComCombo::closedComboShowsPictureAndText()
{
    PortMap ports({3});
    QVERIFY(ports.ok());
    TComCombo combo;
    combo.resize(120, 24);
    combo.FillPorts();
    QCOMPARE(combo.currentText(), QStringLiteral("Com3"));
    // The picture's position depends on the style, so findPicture searches for it. Converting to
    // RGB32 makes pixel values comparable with the picture.
    const QImage img = combo.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint at = findPicture(img);
    QVERIFY(at.x() >= 0);
    const QColor base = combo.palette().color(QPalette::Base);
    int ink = 0;
    for (int y = at.y(); y < at.y() + 15; ++y) {
        // The same five-pixel gap follows the picture; text is then looked for within 30 pixels,
        // bounded by the image width.
        for (int x = at.x() + 15; x < at.x() + 20; ++x)
            QCOMPARE(img.pixelColor(x, y), base);
        for (int x = at.x() + 20; x < at.x() + 50 && x < img.width(); ++x)
            if (img.pixelColor(x, y) != base)
                ++ink;
    }
    QVERIFY(ink > 10);
}

void TestComCombo::disabledComboDrawsItsEntriesAlike()
{
    // An entry is drawn in the list's own colours (window and font colour, or
    // the selection colours), also while the box is disabled.
    PortMap ports({3});
    QVERIFY(ports.ok());
    TComCombo enabled;
    TComCombo disabled;
    for (TComCombo *combo : {&enabled, &disabled}) {
        QPalette pal = combo->palette();
        // Setting All first and then overriding the Disabled group means a disabled combo drawing
        // with its disabled colours would differ from the enabled one.
        pal.setColor(QPalette::All, QPalette::Base, QColor(250, 250, 250));
        pal.setColor(QPalette::All, QPalette::Text, QColor(0, 0, 0));
        pal.setColor(QPalette::Disabled, QPalette::Base, QColor(200, 0, 0));
        pal.setColor(QPalette::Disabled, QPalette::Text, QColor(0, 0, 200));
        combo->setPalette(pal);
        combo->FillPorts();
    }
    disabled.setEnabled(false);
    for (bool selected : {false, true}) {
        QImage on(100, 25, QImage::Format_RGB32);
        QImage off(100, 25, QImage::Format_RGB32);
        // The painter is destroyed at the end of each pass, so both images are complete before
        // they are compared.
        for (auto [combo, img] : {std::pair<TComCombo *, QImage *>{&enabled, &on}, {&disabled, &off}}) {
            img->fill(QColor(1, 2, 3));
            QPainter p(img);
            combo->DrawItem(p, 0, QRect(10, 5, 80, 15), selected);
        }
        QCOMPARE(off, on);
        if (!selected)
            QCOMPARE(on.pixelColor(27, 10), QColor(250, 250, 250));
    }
}

QTEST_MAIN(TestComCombo)
#include "tst_ComCombo.moc"
