// The quick recording and the radio-program recordings from the main
// window: the record button and menus, the record handler fed known blocks,
// saving, and the program's end while a recording runs.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <utility>
#include <memory>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "sound/WaveBytesTestKit.h"
#include "DdeTestKit.h"
#include "ScopedEnv.h"
#include "dialogs/Beep.h"
#include "platform/Edition.h"
#include "platform/HoldRules.h"
#include "sound/WaveFile.h"

namespace {

// The main window with a sound card, its temporary folder inside the test's
// own folder, and the recording items enabled as a running recorder leaves
// them.
struct WaveRig {
    // Everything the rig writes lives under this folder; TMPDIR is pointed at it before the window
    // exists, so the quick recordings and the per-user temporary folder are created here and
    // removed with it.
    QTemporaryDir tmp;
    // Declared after tmp, so it is destroyed first and TMPDIR is restored before the folder is
    // deleted. The destructor resets rig explicitly, so the window is gone before either of them.
    std::unique_ptr<ScopedEnv> tmpdir;
    std::unique_ptr<Rig> rig;
    // Counts every call to the beeper installed in the constructor. Tests take it before and after
    // one action to count that action's beeps.
    int beeps = 0;
    // Each path the save dialog proposed, in call order. Its size tells how many times the dialog
    // was asked.
    QStringList dialogOffers;
    // The window's Busy flag at each dialog call, kept in step with dialogOffers. It shows whether
    // a save marks the window busy while the dialog is up.
    QList<bool> busyInDialog;
    QStringList answers;  // the save dialog's answers in turn, then cancel
    // One capture block of 8192 bytes of 0x80, treated as 8192 mono 8-bit samples. So n blocks fed
    // make n * 8192 bytes of wave data.
    std::vector<uint8_t> block = std::vector<uint8_t>(8192, 0x80);

    // The order matters: TMPDIR is set before Rig builds the window, and the recording items are
    // enabled before any test triggers them. A disabled msRecording makes Wave_Recording do
    // nothing.
    explicit WaveRig()
    {
        tmpdir = std::make_unique<ScopedEnv>("TMPDIR", tmp.path().toLocal8Bit().constData());
        rig = std::make_unique<Rig>();
        // Beeps are counted instead of sounded. resetBeeper in the destructor puts the default
        // back.
        setBeeper([this] { ++beeps; });
        // Missing items are skipped, so the Small edition, which has no record button, still
        // builds.
        for (const char *name : {"msRecording", "tsmRecording", "msSaveWave", "tsmSaveWave"})
            if (QAction *a = act(name))
                a->setEnabled(true);
        if (QToolButton *b = button("btArchive"))
            b->setEnabled(true);
        // Replaces the save dialog. Each call logs the proposed path and Busy, then returns the
        // next queued answer. Once the queue is empty it returns an empty string, which the tests
        // treat as cancel. This is why "then cancel" follows the last answer.
        w().SetSaveWaveDialog([this](QWidget *, const QString &proposed) {
            dialogOffers << proposed;
            busyInDialog << w().Busy;
            return answers.isEmpty() ? QString() : answers.takeFirst();
        });
    }
    ~WaveRig()
    {
        rig.reset();
        resetBeeper();
    }
    TestMain &w() const { return *rig->w; }
    QAction *act(const char *name) const { return w().findChild<QAction *>(QLatin1String(name)); }
    QToolButton *button(const char *name) const { return w().findChild<QToolButton *>(QLatin1String(name)); }
    // The per-user folder, named after the effective uid, where quick recordings are created. The
    // spoil cases damage exactly this path.
    QString tempFolder() const { return tmp.path() + "/KelvanoTemp-" + QString::number(::geteuid()); }
    // Blocks as the capture thread hands them over; the window hears of
    // what they did once its events run (Deliver).
    void feed(int blocks, bool deliver = true)
    {
        // Calls the record handler directly on the test thread, with the same block each time.
        // Whatever the handler posts to the window waits in the event queue.
        for (int i = 0; i < blocks; ++i)
            w().AudioRecRecord(w().RecorderFormat(), block.data(), nullptr, block.size());
        // With deliver false the posted notices stay queued, so the window has not yet heard of a
        // stop the handler made. aLateStopReportLeavesTheNextRecordingAlone relies on this.
        if (deliver)
            QCoreApplication::processEvents();
    }
    // Toggles the quick recording: a click starts it when stopped and stops it when running.
    void record() { button("btRecord")->click(); }
};

}  // namespace

class TestMainWave : public QObject {
    Q_OBJECT

private slots:
    // The edition is global state. It is reset after each test so that Small or Middle does not
    // leak into the next one.
    void cleanup() { setEdition(Edition::Full); }

    void theRecordButtonRecordsAValidFile_data()
    {
        QTest::addColumn<int>("edition");
        QTest::addColumn<bool>("hintShown");
        QTest::newRow("full") << int(Edition::Full) << true;
        // The middle edition leaves the hint's display as it was.
        QTest::newRow("middle") << int(Edition::Middle) << false;
    }

    void theRecordButtonRecordsAValidFile()
    {
        QFETCH(int, edition);
        QFETCH(bool, hintShown);
        // The edition is set before WaveRig builds the window, so the window is made for it.
        setEdition(Edition(edition));
        WaveRig r;
        r.record();
        QVERIFY(r.w().GetQuickRecordingOn());
        QCOMPARE(r.rig->item("Recorder"), QStringLiteral("ON"));
        QCOMPARE(r.act("msRecording")->text(), QStringLiteral("Stop recording"));
        QCOMPARE(r.act("tsmRecording")->text(), QStringLiteral("Stop recording"));
        QCOMPARE(r.button("btRecord")->property("Hint").toString(), QStringLiteral("Stop recording"));
        QCOMPARE(r.button("btRecord")->toolTip().isEmpty(), !hintShown);
        // While recording, nothing can be archived or saved.
        QVERIFY(!r.button("btArchive")->isEnabled());
        QVERIFY(!r.act("msSaveWave")->isEnabled());
        const QString name = r.w().GetQuickWaveName();
        // Quick recordings go into the per-user temporary folder, with names that begin with QTX.
        QVERIFY(name.startsWith(r.tempFolder() + "/QTX"));

        r.feed(5);
        r.record();
        QVERIFY(!r.w().GetQuickRecordingOn());
        QVERIFY(r.w().GetQuickRecordingWasOn());
        QCOMPARE(r.rig->item("Recorder"), QStringLiteral("OFF"));
        QCOMPARE(r.act("msRecording")->text(), QStringLiteral("Start recording"));
        QCOMPARE(r.button("btRecord")->property("Hint").toString(), QStringLiteral("Start recording"));
        QVERIFY(r.button("btArchive")->isEnabled());
        QVERIFY(r.act("tsmSaveWave")->isEnabled());
        // Five blocks of 8192 mono 8-bit samples.
        QVERIFY(validWave(name, 40960));
        // The RIFF size field at offset 4 holds the file size minus 8. With the 44-byte header:
        // 40960 + 44 - 8 = 40996.
        QCOMPARE(le32(readAll(name), 4), 40996u);
    }

    void theMenuItemAndTheDdeItemDriveTheSameRecording()
    {
        WaveRig r;
        r.act("msRecording")->trigger();
        QVERIFY(r.w().GetQuickRecordingOn());
        QVERIFY(r.button("btRecord")->isChecked());
        r.feed(2);
        // Poking the Recorder item with OFF stops the same recording the menu started.
        r.rig->poke("Recorder", "OFF");
        QVERIFY(!r.w().GetQuickRecordingOn());
        QVERIFY(validWave(r.w().GetQuickWaveName(), 2 * 8192));
        // Disabled "Start recording": nothing happens, and the item says so.
        r.act("msRecording")->setEnabled(false);
        // msRecording is disabled, so this call leaves everything as it was.
        r.w().Wave_Recording();
        QVERIFY(!r.button("btRecord")->isChecked());
        QVERIFY(!r.w().GetQuickRecordingOn());
        // A poke of ON is refused too while the item is disabled, and the item still reads OFF.
        r.rig->poke("Recorder", "ON");
        QVERIFY(!r.w().GetQuickRecordingOn());
        QCOMPARE(r.rig->item("Recorder"), QStringLiteral("OFF"));
    }

    void theRecordMacroStartsAndStops()
    {
        WaveRig r;
        QString error;
        // The error text comes back through the out-parameter; empty means the command succeeded.
        r.w().ExecuteCommand("RECORD:ON", error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(r.w().GetQuickRecordingOn());
        r.feed(1);
        r.w().ExecuteCommand("RECORD:OFF", error);
        QVERIFY(!r.w().GetQuickRecordingOn());
        QVERIFY(validWave(r.w().GetQuickWaveName(), 8192));
    }

    void theSizeLimitStopsTheRecordingFromTheHandler()
    {
        WaveRig r;
        // The limit is in megabytes: 1 MB = 1048576 bytes = 128 blocks of 8192. Looping is off, so
        // reaching the limit stops the recording.
        r.w().Settings.MaxSizeRecording = 1;
        r.w().Settings.Looping = false;
        r.record();
        const QString name = r.w().GetQuickWaveName();
        r.feed(64);
        // 64 blocks = 524288 bytes, half of 1 MB. While a limit is set, the tooltip shows the
        // percentage.
        QCOMPARE(r.button("btRecord")->toolTip(), QStringLiteral("50%"));
        r.feed(64);
        // The 128th block reaches 1 MB: kept, and the recording stops.
        QVERIFY(!r.w().GetQuickRecordingOn());
        QVERIFY(!r.button("btRecord")->isChecked());
        QCOMPARE(r.act("msRecording")->text(), QStringLiteral("Start recording"));
        QCOMPARE(r.rig->item("Recorder"), QStringLiteral("OFF"));
        QVERIFY(r.button("btArchive")->isEnabled());
        QVERIFY(validWave(name, 128 * 8192));
        // Blocks arriving after the stop are dropped; the file keeps exactly 128 blocks.
        r.feed(3);
        QVERIFY(validWave(name, 128 * 8192));
    }

    void aLateStopReportLeavesTheNextRecordingAlone()
    {
        WaveRig r;
        r.w().Settings.MaxSizeRecording = 1;
        r.record();
        const QString first = r.w().GetQuickWaveName();
        // The 128th block reaches the limit and the handler stops. The stop notice stays queued
        // because deliver is false.
        r.feed(128, false);
        // Stopped by the handler; the window has not heard of it yet when
        // the user stops and starts again.
        QVERIFY(!r.w().GetQuickRecordingOn());
        // Two clicks before the queued notice runs: the window's state then shows a new recording
        // running.
        r.record();
        r.record();
        QVERIFY(r.w().GetQuickRecordingOn());
        // The stale stop notice now runs, and it must not stop the recording started after it.
        QCoreApplication::processEvents();
        QVERIFY(r.w().GetQuickRecordingOn());
        QVERIFY(r.button("btRecord")->isChecked());
        QCOMPARE(r.act("msRecording")->text(), QStringLiteral("Stop recording"));
        // Starting again removed the unsaved first file, as in aNewRecordingDeletesTheUnsavedOne.
        QVERIFY(!QFile::exists(first));
    }

    void loopingStartsAgainAtTheLimit()
    {
        WaveRig r;
        r.w().Settings.MaxSizeRecording = 1;
        r.w().Settings.Looping = true;
        r.record();
        // With looping on, block 128 reaches 1 MB and the recording starts over instead of
        // stopping. 130 - 128 = 2 blocks are left in the file that remains.
        r.feed(130);
        QVERIFY(r.w().GetQuickRecordingOn());
        r.record();
        QVERIFY(validWave(r.w().GetQuickWaveName(), 2 * 8192));
    }

    void noLimitShowsNoPercentage()
    {
        WaveRig r;
        r.w().Settings.MaxSizeRecording = 0;
        r.record();
        r.feed(3);
        // Without a limit there is no percentage; the hint keeps its plain text.
        QCOMPARE(r.button("btRecord")->property("Hint").toString(), QStringLiteral("Stop recording"));
    }

    void aNewRecordingDeletesTheUnsavedOne()
    {
        WaveRig r;
        r.record();
        r.feed(1);
        r.record();
        // Saved by nobody: the stopped recording still sits in the temporary folder.
        const QString first = r.w().GetQuickWaveName();
        QVERIFY(QFile::exists(first));
        // A new start deletes the unsaved file and picks a different name, so there is nothing to
        // archive.
        r.record();
        QVERIFY(!QFile::exists(first));
        QVERIFY(r.w().GetQuickWaveName() != first);
        QVERIFY(!r.button("btArchive")->isEnabled());
    }

    void aRecordingThatCannotStartSaysWhy_data()
    {
        QTest::addColumn<QString>("spoil");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("how");
        // Three spoils crossed with four routes make twelve rows. The reason text is the tail of
        // the expected message.
        const QList<std::pair<const char *, QString>> spoils{
            // Somebody put a link where the private folder belongs.
            {"link", QStringLiteral("is a symbolic link")},
            {"open to others", QStringLiteral("is open to other users")},
            {"disk full", QString::fromLocal8Bit(std::strerror(ENOSPC))},
        };
        for (const auto &[spoil, reason] : spoils)
            for (const char *how : {"button", "menu", "poke", "macro"})
                QTest::addRow("%s, %s", spoil, how) << QString::fromLatin1(spoil) << reason << QString::fromLatin1(how);
    }

    // A quick recording that cannot start never reads as running: the
    // window shows nothing recording and the item reads "OFF". The user of
    // the window hears a beep and reads why in an error box; a remote caller
    // is told why instead, and no box waits for anyone: a poke fails (the
    // conversation answers it with the error), a macro line fails under the
    // macros' error policy.
    void aRecordingThatCannotStartSaysWhy()
    {
        QFETCH(QString, spoil);
        QFETCH(QString, reason);
        QFETCH(QString, how);
        WaveRig r;
        QTemporaryDir elsewhere;
        const QByteArray folder = r.tempFolder().toLocal8Bit();
        // Starts as the real file system; only the disk-full case swaps its Write.
        tWaveFileSystem full = tWaveFileSystem::Real();
        if (spoil == "link") {
            // A symbolic link where the private folder belongs, pointing at another temporary
            // folder. That folder must stay empty afterwards.
            QVERIFY(::symlink(elsewhere.path().toLocal8Bit().constData(), folder.constData()) == 0);
        } else if (spoil == "open to others") {
            // The mode is set again with chmod because mkdir's mode is masked by the umask. 0755
            // leaves read and search bits for others.
            QVERIFY(::mkdir(folder.constData(), 0755) == 0);
            QVERIFY(::chmod(folder.constData(), 0755) == 0);
        } else {
            // Every write fails with ENOSPC, so the first write of the wave header already fails.
            full.Write = [](int, const void *, std::size_t, off_t) -> ssize_t {
                errno = ENOSPC;
                return -1;
            };
            r.w().SetWaveFileSystem(full);
        }
        // Under bpWarning a failing macro line is shown in the prompt, and the macro goes on.
        r.w().Settings.BadDDEMacro = bpWarning;
        // The expected message: the folder path with a trailing slash, then the reason.
        const QString message = QStringLiteral("Cannot start the quick recording in \"") + r.tempFolder()
                                + QStringLiteral("/\": ") + reason;

        QString pokeFailure;
        if (how == "button") {
            r.record();
        } else if (how == "menu") {
            r.act("msRecording")->trigger();
        } else if (how == "poke") {
            // A failed poke reaches the remote caller as an exception; its text is compared with
            // the message.
            try {
                r.rig->conv().poke(QStringLiteral("Recorder"), QStringLiteral("ON"));
            } catch (const std::exception &e) {
                pokeFailure = QString::fromLocal8Bit(e.what());
            }
        } else {
            // RECORD:ON fails, and MUTE:ON follows it so the macro has a line to go on to. Only
            // one prompt is expected, for the first line.
            r.rig->conv().execute(QStringLiteral("RECORD:ON\nMUTE:ON"));
        }

        QVERIFY(!r.w().GetQuickRecordingOn());
        QVERIFY(!r.button("btRecord")->isChecked());
        QCOMPARE(r.button("btRecord")->property("Hint").toString(), QStringLiteral("Start recording"));
        QCOMPARE(r.act("msRecording")->text(), QStringLiteral("Start recording"));
        QCOMPARE(r.rig->item("Recorder"), QStringLiteral("OFF"));
        QVERIFY(r.w().GetQuickWaveName().isEmpty());
        // Nothing was written through the link or left in the folder.
        QVERIFY(QDir(elsewhere.path()).entryList(QDir::Files).isEmpty());
        QVERIFY(QDir(r.tempFolder()).entryList(QDir::Files).isEmpty());
        QVERIFY(!r.w().Busy);
        // Only the window's own controls beep and show a box; remote routes report through their
        // caller.
        const bool window = how == "button" || how == "menu";
        QCOMPARE(r.beeps, window ? 1 : 0);
        QCOMPARE(r.rig->boxes.shown().size(), window ? 1 : 0);
        if (window) {
            QCOMPARE(r.rig->boxes.shown().first().kind, RecordingMessageBoxes::Error);
            QCOMPARE(r.rig->boxes.shown().first().text, message);
        }
        QCOMPARE(pokeFailure, how == "poke" ? message : QString());
        if (how == "macro") {
            // The warning policy shows the line's failure; the macro goes on.
            QCOMPARE(r.rig->prompt.shown.size(), 1);
            QCOMPARE(r.rig->prompt.shown.first().Command, QStringLiteral("The command was RECORD:ON"));
            QCOMPARE(r.rig->prompt.shown.first().ErrMsg, message);
        } else {
            QVERIFY(r.rig->prompt.shown.isEmpty());
        }
        // Feeding with no recording open must neither write anything nor crash.
        r.feed(1);  // nothing to write into, nothing breaks

        // Once the folder is usable again the next start records.
        if (spoil == "link")
            QVERIFY(::unlink(folder.constData()) == 0);
        else if (spoil == "open to others")
            QVERIFY(::chmod(folder.constData(), 0700) == 0);
        else
            r.w().SetWaveFileSystem(tWaveFileSystem::Real());
        r.record();
        QVERIFY(r.w().GetQuickRecordingOn());
        QCOMPARE(r.rig->item("Recorder"), QStringLiteral("ON"));
        // A successful start adds no beep; the count is still the one from the failure.
        QCOMPARE(r.beeps, window ? 1 : 0);
    }

    void savingRenamesTheRecording()
    {
        WaveRig r;
        QTemporaryDir archive;
        // The archive path carries a trailing slash, and the dialog proposes "Quick recording.wav"
        // inside it.
        r.w().Settings.ArchiveRecordingPath = archive.path() + "/";
        r.record();
        r.feed(2);
        r.record();
        const QString temp = r.w().GetQuickWaveName();
        const QByteArray content = readAll(temp);
        r.answers << archive.filePath("mine.wav");
        r.button("btArchive")->click();
        QCOMPARE(r.dialogOffers, QStringList{archive.path() + "/Quick recording.wav"});
        // Busy is true while the dialog is up, and false again after the save (checked at 695).
        QCOMPARE(r.busyInDialog, QList<bool>{true});
        QCOMPARE(readAll(archive.filePath("mine.wav")), content);
        QVERIFY(!QFile::exists(temp));
        QVERIFY(r.w().GetQuickWaveName().isEmpty());
        QVERIFY(!r.button("btArchive")->isEnabled());
        QVERIFY(!r.act("msSaveWave")->isEnabled());
        QVERIFY(!r.w().Busy);
        // Nothing left to save.
        r.button("btArchive")->setEnabled(true);
        r.w().Wave_Archive();
        QCOMPARE(r.dialogOffers.size(), 1);
    }

    // A save that ends early (here its dialog fails, which the event loop
    // reports with a beep and goes on) leaves the window as busy as it found
    // it: idle, pokes run again; offered by the exit question, still busy.
    void aSaveLeftEarlyLeavesBusyAsItWas_data()
    {
        QTest::addColumn<bool>("busyBefore");
        QTest::newRow("window idle") << false;
        QTest::newRow("window busy already") << true;
    }

    void aSaveLeftEarlyLeavesBusyAsItWas()
    {
        QFETCH(bool, busyBefore);
        WaveRig r;
        r.record();
        r.feed(2);
        r.record();
        // This dialog throws. Wave_Archive lets the exception out, and the event loop is the one
        // that reports it.
        r.w().SetSaveWaveDialog([](QWidget *, const QString &) -> QString { throw std::runtime_error("no dialog"); });
        r.w().Busy = busyBefore;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, r.w().Wave_Archive());
        // Busy goes back to its earlier value even on the exception path.
        QCOMPARE(bool(r.w().Busy), busyBefore);
        if (!busyBefore) {
            // With the window idle again, a poke is carried out: the card takes the frequency.
            r.rig->poke(QStringLiteral("Frequency"), QStringLiteral("101.3"));
            QCOMPARE(r.rig->card->Frequency(), 101.3);
        }
    }

    // The archive on another file system, the temporary folder where locks
    // are mandatory (CIFS): the recording, held until it is saved, can be
    // read only through its hold, and is saved whole through it.
    void aHeldRecordingIsCopiedWhereLocksAreMandatory()
    {
        WaveRig r;
        QTemporaryDir archive;
        tWaveFileSystem fs = tWaveFileSystem::Real();
        // Any rename of a path ending in .tmp fails with EXDEV, as it would across file systems. A
        // save that moves such a file must copy it instead.
        fs.Rename = [](const QString &From, const QString &To) {
            if (From.endsWith(".tmp")) {
                errno = EXDEV;
                return -1;
            }
            return tWaveFileSystem::Real().Rename(From, To);
        };
        // Reads fail with EACCES on a descriptor that another holder has locked. So the copy only
        // succeeds if it reads through the window's own held descriptor.
        fs.Read = [](int Fd, void *Data, std::size_t Count, off_t At) -> ssize_t {
            if (holdrules::lockedByAnother(Fd)) {
                errno = EACCES;
                return -1;
            }
            return ::pread(Fd, Data, Count, At);
        };
        r.w().SetWaveFileSystem(fs);
        r.record();
        r.feed(3);
        r.record();
        const QString temp = r.w().GetQuickWaveName();
        const QByteArray content = readAll(temp);
        // A 44-byte header plus 3 * 8192 data bytes.
        QCOMPARE(content.size(), 44 + 3 * 8192);
        r.answers << archive.filePath("mine.wav");
        r.w().Wave_Archive();
        // No error box: the copy through the hold went through.
        QCOMPARE(r.rig->boxes.shown().size(), 0);
        QCOMPARE(readAll(archive.filePath("mine.wav")), content);
        QVERIFY(!QFile::exists(temp));
        QVERIFY(r.w().GetQuickWaveName().isEmpty());
    }

    void aFailedSaveKeepsBothFilesAndAsksAgain_data()
    {
        QTest::addColumn<qint64>("freeSpace");
        QTest::addColumn<qint64>("writeBudget");
        QTest::addColumn<bool>("targetIsFolder");
        QTest::addColumn<QString>("message");
        // The free space of 100 bytes is less than the file, so the save is refused before
        // copying. A budget of -1 means writes are unlimited.
        QTest::newRow("no room") << qint64(100) << qint64(-1) << false
                                 << "Insufficient disk space for save the wave file";
        // Ample free space (1 << 40 bytes), but writes stop after 5000 bytes, so the copy fails
        // part way.
        QTest::newRow("copy fails") << (qint64(1) << 40) << qint64(5000) << false
                                    << "Disk I/O error saving the wave file";
        // The target path is a non-empty folder, which the save cannot replace.
        QTest::newRow("target cannot be replaced") << (qint64(1) << 40) << qint64(-1) << true
                                                   << "Error writing wave file";
    }

    void aFailedSaveKeepsBothFilesAndAsksAgain()
    {
        QFETCH(qint64, freeSpace);
        QFETCH(qint64, writeBudget);
        QFETCH(bool, targetIsFolder);
        QFETCH(QString, message);
        WaveRig r;
        QTemporaryDir archive;
        r.record();
        r.feed(3);
        r.record();
        const QString temp = r.w().GetQuickWaveName();
        const QByteArray content = readAll(temp);
        const QString target = archive.filePath("mine.wav");
        if (targetIsFolder) {
            QVERIFY(QDir(archive.path()).mkdir("mine.wav"));
            QFile keep(target + "/keep");
            QVERIFY(keep.open(QIODevice::WriteOnly));
        } else {
            QFile old(target);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old target");
        }
        // The archive lies on another file system, which fills up.
        tWaveFileSystem fs = tWaveFileSystem::Real();
        // Moving the recording itself fails cross-device, forcing a copy into the archive.
        fs.Rename = [temp](const QString &From, const QString &To) {
            if (From == temp) {
                errno = EXDEV;
                return -1;
            }
            return tWaveFileSystem::Real().Rename(From, To);
        };
        fs.FreeSpace = [freeSpace](const QString &) { return int64_t(freeSpace); };
        // Shared so that every copy of the Write function draws on the same remaining budget.
        auto budget = std::make_shared<int64_t>(writeBudget);
        // Each write is cut to the remaining budget and fails with ENOSPC at zero. For example,
        // with a budget of 5000, a first write of 8192 bytes writes 5000 and leaves 0; the next
        // write fails.
        fs.Write = [budget](int Fd, const void *Data, std::size_t Count, off_t At) -> ssize_t {
            if (*budget >= 0 && int64_t(Count) > *budget)
                Count = std::size_t(*budget);
            if (Count == 0) {
                errno = ENOSPC;
                return -1;
            }
            const ssize_t n = ::pwrite(Fd, Data, Count, At);
            if (n > 0 && *budget >= 0)
                *budget -= n;
            return n;
        };
        r.w().SetWaveFileSystem(fs);
        // One answer, then cancel. After the error the dialog is offered again, which is why two
        // offers are expected.
        r.answers << target;  // then cancel
        const int beepsBefore = r.beeps;
        r.w().Wave_Archive();
        QCOMPARE(r.dialogOffers.size(), 2);
        QCOMPARE(r.rig->boxes.shown().size(), 1);
        QCOMPARE(r.rig->boxes.shown().first().kind, RecordingMessageBoxes::Error);
        QCOMPARE(r.rig->boxes.shown().first().text, message);
        QCOMPARE(r.beeps, beepsBefore + 1);
        // The failed save keeps the recording intact, keeps its name, and leaves an existing
        // target as it was.
        QCOMPARE(readAll(temp), content);
        QCOMPARE(r.w().GetQuickWaveName(), temp);
        if (!targetIsFolder)
            QCOMPARE(readAll(target), QByteArray("old target"));
        // Hidden entries are counted too, so no partial copy may remain. Only the old target file
        // is left, or nothing when the target is a folder.
        QCOMPARE(QDir(archive.path()).entryList(QDir::Files | QDir::Hidden).size(), targetIsFolder ? 0 : 1);
        QVERIFY(r.button("btArchive")->isEnabled());
        QVERIFY(!r.w().Busy);
    }

    void offDuringRecordingsLeavesAValidProgramFile()
    {
        WaveRig r;
        QTemporaryDir programs;
        const QString program = programs.filePath("NEWS 05 07_30 08_00 11-12-2026.wav");
        r.w().Settings.SaveQuickRecording = true;
        r.w().RadioProgramTable[4].Description = "NEWS";
        r.w().SetProgramWaveName(program);
        // The argument is the RadioProgramTable index; the handler's menu text then names that
        // entry's description.
        QVERIFY(r.w().StartProgramWaveFile(4));
        QCOMPARE(r.w().GetRecordingProgram(), 4);
        QCOMPARE(r.act("msRPHandler")->text(), QStringLiteral("Stop RP handler - (storing NEWS)"));
        // A quick recording runs alongside the program recording, and the same blocks go to both.
        r.record();
        const QString quick = r.w().GetQuickWaveName();
        r.feed(3);
        // The Off poke ends the program. QTRY waits until the window has counted its termination.
        r.rig->poke("Off", "");
        QTRY_COMPARE(r.w().terminations, 1);
        // The program file is closed with its 3 blocks and a valid header, and no program is
        // recording any more.
        QVERIFY(validWave(program, 3 * 8192));
        QCOMPARE(r.w().GetRecordingProgram(), 0);
        // Nobody is asked on a remote end: the temporary recording goes.
        QVERIFY(r.dialogOffers.isEmpty());
        // Even with SaveQuickRecording on, a remote end asks nobody and deletes the temporary
        // recording.
        QVERIFY(!QFile::exists(quick));
    }

    void theSessionEndFinishesTheProgramFile()
    {
        WaveRig r;
        QTemporaryDir programs;
        const QString program = programs.filePath("p.wav");
        r.w().SetProgramWaveName(program);
        QVERIFY(r.w().StartProgramWaveFile(1));
        r.feed(2);
        // With EndingSession set, close finishes the program file before the window goes.
        r.w().EndingSession = true;
        r.w().close();
        QVERIFY(validWave(program, 2 * 8192));
        QCOMPARE(r.w().GetRecordingProgram(), 0);
    }

    void closingOffersTheRunningQuickRecording()
    {
        WaveRig r;
        QTemporaryDir archive;
        r.w().Settings.SaveQuickRecording = true;
        r.w().Settings.ShutDown = 1;
        r.record();
        r.feed(2);
        // With SaveQuickRecording on, closing offers the running recording once; this answer keeps
        // it.
        r.answers << archive.filePath("kept.wav");
        r.w().close();
        QCOMPARE(r.dialogOffers.size(), 1);
        QVERIFY(validWave(archive.filePath("kept.wav"), 2 * 8192));
        // The kept recording left nothing behind in the temporary folder.
        QCOMPARE(QDir(r.tempFolder()).entryList(QDir::Files).size(), 0);
    }

    void aProgramFileThatCannotBeMadeSwitchesTheHandlerOff()
    {
        WaveRig r;
        // An earlier recording, finished.
        const QString earlier = r.tmp.filePath("earlier.wav");
        r.w().SetProgramWaveName(earlier);
        QVERIFY(r.w().StartProgramWaveFile(1));
        r.feed(1);
        // Finished cleanly first, so the failed start below must not touch this file.
        r.w().FinishProgramWaveFile();
        // The folder does not exist, so the next program file cannot be created.
        r.w().SetProgramWaveName(r.tmp.filePath("no/such/folder/p.wav"));
        const int beepsBefore = r.beeps;
        QVERIFY(!r.w().StartProgramWaveFile(2));
        // The failure beeps once and switches the handler off in both menus.
        QCOMPARE(r.beeps, beepsBefore + 1);
        QCOMPARE(r.w().GetRecordingProgram(), 0);
        QCOMPARE(r.act("msRPHandler")->text(), QStringLiteral("Start RP handler"));
        QCOMPARE(r.act("tsmRPHandler")->text(), QStringLiteral("Start RP handler"));
        QVERIFY(validWave(earlier, 8192));
    }

    void aFullDiskStopsTheProgramRecording()
    {
        WaveRig r;
        QTemporaryDir programs;
        const QString program = programs.filePath("p.wav");
        tWaveFileSystem fs = tWaveFileSystem::Real();
        // Shared with the FreeSpace function so the test can lower the free space partway through.
        auto free = std::make_shared<int64_t>(int64_t(1) << 40);
        fs.FreeSpace = [free](const QString &) { return *free; };
        r.w().SetWaveFileSystem(fs);
        r.w().RadioProgramTable[2].Description = "JAZZ";
        r.w().SetProgramWaveName(program);
        QVERIFY(r.w().StartProgramWaveFile(2));
        r.feed(2);
        *free = kOneMB;
        // Free space has dropped to kOneMB; this block still lands in the file, then the program
        // recording stops. The file holds 3 blocks.
        r.feed(1);
        QCOMPARE(r.w().GetRecordingProgram(), 0);
        QCOMPARE(r.act("msRPHandler")->text(), QStringLiteral("Start RP handler"));
        QVERIFY(validWave(program, 3 * 8192));
    }

    void theSmallEditionRecordsNothing()
    {
        // Set before the window is built, so it is created without the recording controls.
        setEdition(Edition::Small);
        WaveRig r;
        QVERIFY(!r.button("btRecord"));
        QString error;
        // RECORD:ON reports no error in this edition, yet nothing records.
        r.w().ExecuteCommand("RECORD:ON", error);
        QVERIFY(error.isEmpty());
        r.w().Wave_Recording();
        r.feed(2);
        QVERIFY(!r.w().GetQuickRecordingOn());
        // Not even the temporary folder is created.
        QVERIFY(!QFileInfo::exists(r.tempFolder()));
    }
};

QTEST_MAIN(TestMainWave)
#include "tst_MainWave.moc"
