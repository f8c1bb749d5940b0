// The folder chooser and the card properties box.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QFileSystemModel>
#include <QtTest>

#include "dialogs/CardProperties.h"
#include "dialogs/FolderChooser.h"
#include "platform/RegionalSettings.h"

// Lets the card model enum serve as a data column in propertyTexts.
Q_DECLARE_METATYPE(tModel)

namespace {

// The text of the first label in the chooser's status bar, where the free space is shown, or empty
// if the bar has no label.
QString statusText(const tdFolder &d)
{
    const QList<QLabel *> labels = d.StatusBar->findChildren<QLabel *>();
    return labels.isEmpty() ? QString() : labels.constFirst()->text();
}

// The folder path of the tree's current index, read through its file system model.
QString shownFolder(const tdFolder &d)
{
    auto *model = static_cast<QFileSystemModel *>(d.Path->model());
    return model->filePath(d.Path->currentIndex());
}

}  // namespace

class TestFolderProperties : public QObject {
    Q_OBJECT
private slots:
    void propertyTexts_data();
    void propertyTexts();
    void propertiesBoxLabels();
    void chooserStartsAtTheTrimmedFolderKeepingItsCase();
    void chooserStartsAtTheNearestExistingFolder_data();
    void chooserStartsAtTheNearestExistingFolder();
    void onlyTreeClicksTakeAFolder();
    void freeSpaceText_data();
    void freeSpaceText();
    void chooseFolderOkAndCancel();
};

// Each catalogue card with its expected mixer, frequency and port texts. The rows show the rules:
// a Radiotrack II step with half a kHz is rounded up to 13, RadioMan lists AM before FM, and a
// serial card names no port addresses.
void TestFolderProperties::propertyTexts_data()
{
    QTest::addColumn<tModel>("model");
    QTest::addColumn<QString>("mixer");
    QTest::addColumn<QString>("frequencies");
    QTest::addColumn<QString>("ports");
    QTest::newRow("Radiotrack") << mRadioTrack << "Mute On/Off, Volume control (16 steps)"
                                << "FM (87-108 MHz, Step=25 kHz)" << "I/O ports ($030C $020C)";
    QTest::newRow("Aztech") << mAztech << "Mute On/Off, Volume control (3 steps)" << "FM (87-108 MHz, Step=25 kHz)"
                            << "I/O ports ($0350 $0358)";
    QTest::newRow("Zoltrix") << mZoltrix << "Mute On/Off, Volume control (16 steps)"
                             << "FM (87-108 MHz, Step=5 kHz)"
                             << "I/O ports ($030C $020C $0300 $0320 $0340 $0360)";
    QTest::newRow("Radiotrack II: a half kHz rounds up") << mRadioTrackII << "Mute On/Off"
                                                         << "FM (76-91, 87-108 MHz, Step=13 kHz)"
                                                         << "I/O ports ($030C $020C)";
    QTest::newRow("RadioMan: AM first") << mRadioMan << "Mute On/Off" << "AM, FM (76-91, 87-108 MHz, Step=50 kHz)"
                                        << "Serial ports";
    QTest::newRow("Gemtek radio card") << mGemtekRC << "Mute On/Off" << "FM (76-91, 87-108 MHz, Step=50 kHz)"
                                       << "I/O ports ($034C $020C $024C $030C)";
}

void TestFolderProperties::propertyTexts()
{
    QFETCH(tModel, model);
    QFETCH(QString, mixer);
    QFETCH(QString, frequencies);
    QFETCH(QString, ports);
    // Looks up the card's capability record by model in the shared catalogue.
    const tDevCap &cap = DevCapsCatalogue()[model];
    QCOMPARE(InternalMixerText(cap), mixer);
    QCOMPARE(FrequenciesText(cap), frequencies);
    QCOMPARE(ControlPortsText(cap), ports);

    // Made-up records: the edges of the rules.
    tDevCap c;
    QCOMPARE(InternalMixerText(c), QString());
    c.VolumeStep = 84;
    QCOMPARE(InternalMixerText(c), QString("Volume control (3 steps)"));
    QCOMPARE(ControlPortsText(c), QString("Unknown"));
    c.HasFM = true;
    c.FMStep = 0.0025;  // 2.5 kHz: away from zero
    QCOMPARE(FrequenciesText(c), QString("FM (87-108 MHz, Step=3 kHz)"));
}

void TestFolderProperties::propertiesBoxLabels()
{
    tdProperties box(DevCapsCatalogue()[mAztech]);
    QCOMPARE(box.windowTitle(), QString("Properties"));
    const struct {
        const char *name;
        const char *text;
    } values[] = {
        {"dcManufacturer", "Aztech/PackardBell/Express"},
        {"dcDescription", "FM radio card"},
        {"dcInternalMixer", "Mute On/Off, Volume control (3 steps)"},
        {"dcSignalStrenght", "No"},
        {"dcSignalType", "Yes"},
        {"dcMonoStereo", "Yes"},
        {"dcControlPorts", "I/O ports ($0350 $0358)"},
    };
    // Each value label is found by its object name and must show the card's text.
    for (const auto &v : values)
        QCOMPARE(box.findChild<QLabel *>(QLatin1String(v.name))->text(), QString(v.text));
    // Labels whose names do not start with "dc" are the captions. They are compared in the order
    // findChildren returns them.
    QStringList captions;
    for (QLabel *l : box.findChildren<QLabel *>())
        if (!l->objectName().startsWith(QLatin1String("dc")))
            captions << l->text();
    QCOMPARE(captions, (QStringList{"Manufacturer", "Home page", "Model", "Internal mixer", "Signal strenght detection",
                                    "Signal type detection", "Mono/Stereo setting", "Frequencies", "Control ports"}));
    QCOMPARE(box.findChild<QPushButton *>(QStringLiteral("btDone"))->text(), QString("Done"));
    // Value labels are painted in the colour RGB(0, 0, 128).
    QCOMPARE(box.findChild<QLabel *>(QStringLiteral("dcManufacturer"))->palette().color(QPalette::WindowText),
             QColor(0, 0, 128));
}

// SetFolder trims the blanks around the path but keeps its letter case, selects that folder in the
// tree and shows its free space in kilobytes in the status bar.
void TestFolderProperties::chooserStartsAtTheTrimmedFolderKeepingItsCase()
{
    QTemporaryDir dir;
    const QString records = dir.filePath(QStringLiteral("Records"));
    QVERIFY(QDir().mkpath(records));
    tdFolder d;
    QCOMPARE(d.windowTitle(), QString("Kelvano - Choose folder"));
    QCOMPARE(d.btOk->text(), QString("Ok"));
    QVERIFY(d.minimumWidth() >= 250 && d.minimumHeight() >= 300);
    d.SetFolder(QStringLiteral("  ") + records + QStringLiteral("  "));
    QCOMPARE(d.Folder, records);
    QCOMPARE(shownFolder(d), records);
    QVERIFY(statusText(d).startsWith(QLatin1String("Free space = ")));
    QVERIFY(statusText(d).endsWith(QLatin1String(" KB")));
}

// A path that does not exist falls back to its nearest existing parent, however many levels are
// missing. No path at all starts in the home folder.
void TestFolderProperties::chooserStartsAtTheNearestExistingFolder_data()
{
    QTest::addColumn<QString>("start");   // below the test's folder; "" none
    QTest::addColumn<QString>("expected");  // below the test's folder; "~" home
    QTest::newRow("missing leaf") << "a/missing" << "a";
    QTest::newRow("missing branch") << "a/x/y/z" << "a";
    QTest::newRow("empty") << "" << "~";
}

void TestFolderProperties::chooserStartsAtTheNearestExistingFolder()
{
    QFETCH(QString, start);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("a")));
    tdFolder d;
    // An empty row value is passed as a null string, not as a path inside the temporary folder.
    d.SetFolder(start.isEmpty() ? QString() : dir.filePath(start));
    const QString want = expected == QLatin1String("~") ? QDir::homePath() : dir.filePath(expected);
    QCOMPARE(d.Folder, want);
    QCOMPARE(shownFolder(d), want);
}

// Only a click or a double click in the tree changes Folder. Choosing a drive and setting the
// current index by code both leave it as it was.
void TestFolderProperties::onlyTreeClicksTakeAFolder()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("one")));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral(".hidden")));
    tdFolder d;
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    d.SetFolder(dir.filePath(QStringLiteral("one")));
    // A volume chosen moves the tree but takes no folder.
    if (d.Drive->count() > 0) {
        d.Drive->setCurrentIndex(0);
        emit d.Drive->activated(0);
        QCOMPARE(d.Folder, dir.filePath(QStringLiteral("one")));
    }
    // Moving the current folder by code takes nothing either; a click does.
    auto *model = static_cast<QFileSystemModel *>(d.Path->model());
    const QModelIndex hidden = model->index(dir.filePath(QStringLiteral(".hidden")));
    // The hidden folder must be present in the model for the click below to reach it.
    QVERIFY(hidden.isValid());
    d.Path->setCurrentIndex(hidden);
    QCOMPARE(d.Folder, dir.filePath(QStringLiteral("one")));
    // Scrolled into view first, so the centre of its rectangle lies inside the viewport when it is
    // clicked.
    d.Path->scrollTo(hidden);
    QTest::mouseClick(d.Path->viewport(), Qt::LeftButton, {}, d.Path->visualRect(hidden).center());
    QCOMPARE(d.Folder, dir.filePath(QStringLiteral(".hidden")));
    d.Path->setCurrentIndex(model->index(dir.path()));
    emit d.Path->doubleClicked(d.Path->currentIndex());
    QCOMPARE(d.Folder, dir.path());
}

// Kilobytes grouped in threes. Under the regional settings made from ',' and ':' the groups are
// split by '.'. Zero and a negative count both read as 0 KB.
void TestFolderProperties::freeSpaceText_data()
{
    QTest::addColumn<qint64>("kb");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << qint64(0) << "Free space = 0 KB";
    QTest::newRow("unknown") << qint64(-1) << "Free space = 0 KB";
    QTest::newRow("grouped") << qint64(1234567) << "Free space = 1.234.567 KB";
    QTest::newRow("three digits") << qint64(999) << "Free space = 999 KB";
}

void TestFolderProperties::freeSpaceText()
{
    QFETCH(qint64, kb);
    QFETCH(QString, text);
    const ScopedRegional r(RegionalSettings::make(QLatin1Char(','), QLatin1Char(':')));
    QCOMPARE(tdFolder::FreeSpaceText(kb), text);
    // A folder on no volume: the query fails and shows 0.
    QCOMPARE(tdFolder::FreeKilobytes(QStringLiteral("/no/such/volume/here")), qint64(0));
    QVERIFY(tdFolder::FreeKilobytes(QDir::tempPath()) > 0);
}

// ChooseFolder runs the chooser modally, so a zero-delay timer clicks OK or Cancel once the
// dialog's event loop is running. OK returns true and writes back the trimmed folder; Cancel
// returns false and leaves the variable, leading blank included, untouched.
void TestFolderProperties::chooseFolderOkAndCancel()
{
    QTemporaryDir dir;
    const QString start = dir.filePath(QStringLiteral("Wave"));
    QVERIFY(QDir().mkpath(start));
    for (bool ok : {true, false}) {
        QString folder = QStringLiteral(" ") + start;
        QTimer::singleShot(0, [ok] {
            auto *d = qobject_cast<tdFolder *>(QApplication::activeModalWidget());
            // A failed check here only leaves the lambda, and the dialog then stays open.
            QVERIFY(d);
            (ok ? d->btOk : d->btCancel)->click();
        });
        QCOMPARE(ChooseFolder(nullptr, folder), ok);
        QCOMPARE(folder, ok ? start : QStringLiteral(" ") + start);
    }
}

QTEST_MAIN(TestFolderProperties)
#include "tst_FolderProperties.moc"
