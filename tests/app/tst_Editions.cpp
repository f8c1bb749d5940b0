// The three editions of one build, started directly (no KELVANO_HOME), keep
// a settings file each, as separately installed editions do: a run of the
// small edition, which writes only its own keys, leaves the full edition's
// alone. The programs are placed in a scratch folder laid out as the build
// lays them out, so no test writes the build's own settings files.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "BuiltProgram.h"
#include "TextFileTestKit.h"

namespace {

// The value of Key in [Section] of the settings text Ini; empty when missing.
QString iniValue(const QByteArray &Ini, const QString &Section, const QString &Key)
{
    QString section;
    for (const QString &raw : QString::fromUtf8(Ini).split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']')))
            section = line.mid(1, line.size() - 2);
        else if (section == Section && line.startsWith(Key + QLatin1Char('=')))
            return line.mid(Key.size() + 1);
    }
    return QString();
}

// A card set up on the emulated bus, nothing shown at the start, and preset 1
// named after the edition whose file it is.
QByteArray settingsOf(const QString &Edition, const QByteArray &More = {})
{
    return "[Configuration]\r\nHardware=1\r\nPort=1\r\nShutDown=0\r\nTipOfTheDay=0\r\n" + More
           + "[Presets]\r\nList=1,\r\nStation01=M 098.500 " + Edition.toUtf8() + "\r\n";
}

// What the full edition keeps and the small one neither reads nor writes.
const QByteArray kFullKeys =
    "LaunchEventHandler=0\r\nSaveQuickRecording=0\r\nRecorderStarted=0\r\n[DisplayMode]\r\nDisplayType=7\r\n";

}  // namespace

class tst_Editions : public QObject {
    Q_OBJECT

private slots:
    void editionsStartedDirectlyKeepSettingsOfTheirOwn()
    {
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        // Each edition where the build puts it, and its settings file where
        // it finds it when started directly: beside itself.
        const QStringList names{QStringLiteral("full"), QStringLiteral("middle"), QStringLiteral("small")};
        QStringList programs, inis;
        for (const QString &built : builtEditionPaths()) {
            QVERIFY2(QFileInfo(QFileInfo(built).dir().filePath(QStringLiteral("Kelvano.txt"))).isFile(),
                     qPrintable("no tip file beside " + built));
            const QString placed = scratch.filePath(QDir(builtFolder()).relativeFilePath(built));
            QVERIFY(QDir().mkpath(QFileInfo(placed).path()));
            if (!placeBuiltProgram(placed, built))
                QSKIP("the programs are not built");
            programs << placed;
            inis << QFileInfo(placed).dir().filePath(QStringLiteral("Kelvano.ini"));
        }
        QVERIFY(QDir().mkdir(scratch.filePath(QStringLiteral("home"))));
        const QByteArray full = settingsOf(names[0], kFullKeys);
        QVERIFY(textfiletest::WriteBytes(inis[0], full));
        QVERIFY(textfiletest::WriteBytes(inis[1], settingsOf(names[1])));
        QVERIFY(textfiletest::WriteBytes(inis[2], settingsOf(names[2])));

        // Started directly: no KELVANO_HOME, a home, runtime and temporary
        // folder of the test's own, and no session bus (so no bus name of a
        // program another test runs is taken). \OFF ends the program once it
        // is up, and the settings are written as at any end.
        const auto runEdition = [&](int Which) {
            QProcess process;
            process.setProcessEnvironment(builtProgramEnvironment(
                scratch.filePath(QStringLiteral("home")),
                {{QStringLiteral("KELVANO_HOME"), QString()},
                 {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")},
                 {QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + scratch.filePath(QStringLiteral("no-bus"))}}));
            process.start(programs[Which], {QStringLiteral("\\OFF")});
            const bool ended = process.waitForFinished(60000);
            if (!ended)
                process.kill();
            QVERIFY2(ended && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
                     qPrintable(names[Which] + ": " + QString::fromLocal8Bit(process.readAllStandardError())));
        };

        runEdition(2);
        if (QTest::currentTestFailed())
            return;
        runEdition(1);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(textfiletest::ReadBytes(inis[0]), full);
        for (int e : {1, 2})
            QCOMPARE(iniValue(textfiletest::ReadBytes(inis[e]), QStringLiteral("Presets"),
                              QStringLiteral("Station01")),
                     QStringLiteral("M 098.500 ") + names[e]);

        const QByteArray small = textfiletest::ReadBytes(inis[2]);
        runEdition(0);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(textfiletest::ReadBytes(inis[2]), small);
        const QByteArray saved = textfiletest::ReadBytes(inis[0]);
        QCOMPARE(iniValue(saved, QStringLiteral("Presets"), QStringLiteral("Station01")),
                 QStringLiteral("M 098.500 full"));
        for (const char *key : {"LaunchEventHandler", "SaveQuickRecording", "RecorderStarted"})
            QCOMPARE(iniValue(saved, QStringLiteral("Configuration"), QLatin1String(key)), QStringLiteral("0"));
        QCOMPARE(iniValue(saved, QStringLiteral("DisplayMode"), QStringLiteral("DisplayType")), QStringLiteral("7"));
    }
};

QTEST_MAIN(tst_Editions)
#include "tst_Editions.moc"
