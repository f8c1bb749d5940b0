// The recorder, the wave files and the level meter together on the real ALSA
// capture path: a main window starts its recorder from the settings on a
// private ALSA configuration whose default capture device is the file plugin
// over the null device, and the blocks its capture thread reads end up in
// the wave files, whole, in order and with exact headers, however the
// recording ends.
//
// The file plugin's input is a named pipe the test writes known blocks into,
// one at a time, so the capture thread gets exactly the blocks a test gives
// (a block differs from the next and from frame to frame and channel to
// channel: a split block, swapped channels, a lost or partial block or a
// wrong size field all show). Past the end of its input the plugin hands out
// the buffers it had, so the pipe is only closed where the capture must end.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <memory>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "sound/WaveBytesTestKit.h"
#include "../controls/PaintCounter.h"
#include "ScopedEnv.h"
#include "app/KelvanoApplication.h"
#include "controls/LevelMeterField.h"
#include "main/DdeTestKit.h"
#include "model/RadioProgramTestKit.h"
#include "platform/Edition.h"
#include "platform/WaveIn.h"
#include "sound/AlsaSandbox.h"
#include "sound/Audio.h"
#include "sound/AudioMixer.h"

namespace {

constexpr int kFrames = 8192;  // the main window's block

QByteArray fileDeviceConfig(const QString &infile)
{
    return "pcm.!default { type file slave.pcm \"null\" file \"/dev/null\" infile \"" + infile.toUtf8() +
           "\" format \"raw\" }\n";
}
const QByteArray kMissingCardConfig = "pcm.!default { type hw card 7 device 0 }\n";

// Block n as the device gives it: interleaved frames, left first, every
// sample different from its neighbours, the two channels unlike and every
// block unlike the one before.
QByteArray knownBlock(int bits, int channels, int n = 0)
{
    QByteArray b;
    for (int i = 0; i < kFrames; ++i)
        for (int c = 0; c < channels; ++c) {
            const int v = (i * 37 + c * 101 + n * 53 + (i >> 8) * 13) & 0xFFFF;
            b.append(char(v & 0xFF));
            if (bits == 16)
                b.append(char((v >> 8) ^ (c ? 0x55 : 0)));
        }
    return b;
}

// A finished wave file of whole blocks in the given format whose first
// blocks are the expected ones: every header field and every byte of those
// blocks. Returns the number of blocks (or -1 with the reason in failure).
int checkWave(const QString &path, int bits, int channels, int rate, const QList<QByteArray> &expected,
              QString &failure)
{
    const QByteArray &block = expected.first();
    const QByteArray b = readAll(path);
    const int align = bits / 8 * channels;
    auto fail = [&](const QString &why) {
        failure = path + ": " + why;
        return -1;
    };
    if (b.size() < 44)
        return fail(QStringLiteral("only %1 bytes").arg(b.size()));
    if (b.left(4) != "RIFF" || b.mid(8, 8) != "WAVEfmt " || b.mid(36, 4) != "data")
        return fail(QStringLiteral("chunk names"));
    if (le32(b, 4) != uint32_t(b.size() - 8))
        return fail(QStringLiteral("RIFF size %1 for %2 bytes").arg(le32(b, 4)).arg(b.size()));
    if (le32(b, 16) != 16 || le16(b, 20) != 1 || le16(b, 22) != channels || le32(b, 24) != uint32_t(rate)
        || le32(b, 28) != uint32_t(rate * align) || le16(b, 32) != align || le16(b, 34) != bits)
        return fail(QStringLiteral("format fields"));
    const int data = b.size() - 44;
    if (le32(b, 40) != uint32_t(data))
        return fail(QStringLiteral("data size %1 for %2 bytes").arg(le32(b, 40)).arg(data));
    if (data % block.size() != 0)
        return fail(QStringLiteral("%1 data bytes are no whole number of blocks").arg(data));
    if (data / block.size() < expected.size())
        return fail(QStringLiteral("%1 blocks, %2 expected").arg(data / block.size()).arg(expected.size()));
    for (int n = 0; n < expected.size(); ++n)
        if (b.mid(44 + n * block.size(), block.size()) != expected[n])
            return fail(QStringLiteral("block %1 differs").arg(n));
    return data / block.size();
}

qint64 fileSize(const QString &path) { return QFileInfo(path).size(); }

// A capture device that gives a few known blocks from its own thread and
// then goes away (as an unplugged card does), without any block after.
class VanishingWaveIn : public WaveIn {
public:
    explicit VanishingWaveIn(QByteArray Block, int Blocks) : block_(std::move(Block)), blocks_(Blocks) {}
    ~VanishingWaveIn() override { stop(); }
    std::atomic<bool> go{false};
    std::atomic<bool> gone{false};

    bool devicePresent(int) override { return true; }
    int open(int, const Format &, std::size_t) override
    {
        open_ = true;
        return 0;
    }
    int prepare() override { return 0; }
    int start(Client &client) override
    {
        thread_ = std::thread([this, &client] {
            while (!go && !stopping_)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            for (int i = 0; i < blocks_; ++i) {
                uint8_t *to = client.nextBlockBuffer();
                std::copy(block_.begin(), block_.end(), to);
                client.blockCaptured(to, std::size_t(block_.size()));
            }
            client.captureFailed(-ENODEV);
            gone = true;
        });
        return 0;
    }
    int stop() override
    {
        stopping_ = true;
        if (thread_.joinable())
            thread_.join();
        return 0;
    }
    int close() override
    {
        open_ = false;
        return 0;
    }
    bool isOpen() const override { return open_; }
    std::string errorText(int) const override { return "No such device"; }
    uint64_t deliveredBlocks() const override { return uint64_t(blocks_); }
    uint64_t overruns() const override { return 0; }

private:
    QByteArray block_;
    int blocks_;
    bool open_ = false;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

// A main window (DDE conversation as at start-up, a program end that only
// counts) whose temporary folder is the test's own, and whose default
// capture device reads the blocks the test writes into its pipe.
struct AlsaRig {
    AlsaSandbox sandbox;
    QTemporaryDir tmp;
    std::unique_ptr<ScopedEnv> tmpdir;
    std::unique_ptr<Rig> rig;
    int bits, channels, rate;
    QByteArray block;
    QString fifo;
    int feedFd = -1;
    int written = 0;  // blocks written into the pipe so far

    // cardless: the machine has no card of its own (no mixer device) and
    // its sound comes from the default device alone, as from a sound
    // server; the radio card's mixer is then the real one.
    AlsaRig(int Bits, int Channels, int Rate, bool deviceThere = true, bool cardless = false)
        : bits(Bits), channels(Channels), rate(Rate), block(knownBlock(Bits, Channels))
    {
        tmpdir = std::make_unique<ScopedEnv>("TMPDIR", tmp.path().toLocal8Bit().constData());
        fifo = sandbox.path(QStringLiteral("in.fifo"));
        const QByteArray f = fifo.toLocal8Bit();
        if (::mkfifo(f.constData(), 0600) == 0) {
            // Read and write: the plugin's open finds a writer and never waits.
            feedFd = ::open(f.constData(), O_RDWR | O_CLOEXEC);
            ::fcntl(feedFd, F_SETPIPE_SZ, 1 << 20);
        }
        if (deviceThere)
            useFileDevice();
        else
            sandbox.setConfig(kMissingCardConfig);
        if (cardless) {
            sandbox.setMixerDevices({});
            rig = std::make_unique<Rig>(mAztech, true, false, std::make_unique<TAudioMixer>());
        } else {
            rig = std::make_unique<Rig>();
        }
        TestMain &m = w();
        m.Settings.RecorderStarted = true;
        m.Settings.RecResolution = bits;
        m.Settings.RecChannels = channels;
        m.Settings.RecSampleRate = rate;
        m.Settings.MeterType = mtBarsContinuous;
        m.Settings.RadioProgramsInvalid = false;
    }
    ~AlsaRig()
    {
        endFeed();
        rig.reset();
    }
    void useFileDevice() { sandbox.setConfig(fileDeviceConfig(fifo)); }
    // The end of the input: the capture thread no longer waits for blocks
    // (and gets stale ones), so a stop can join it.
    void endFeed()
    {
        if (feedFd >= 0)
            ::close(feedFd);
        feedFd = -1;
    }
    QByteArray blockN(int n) const { return knownBlock(bits, channels, n); }
    // Writes the next blocks one by one, each once the one before has
    // reached the file at path.
    bool feed(const QString &path, int blocks)
    {
        const qint64 start = fileSize(path);
        for (int i = 0; i < blocks; ++i) {
            const QByteArray b = blockN(written++);
            if (::write(feedFd, b.constData(), std::size_t(b.size())) != b.size())
                return false;
            if (!waitForSize(path, start + qint64(i + 1) * b.size()))
                return false;
        }
        return true;
    }
    bool waitForSize(const QString &path, qint64 want) const
    {
        for (int i = 0; i < 1000 && fileSize(path) < want; ++i)
            QTest::qWait(5);
        return fileSize(path) >= want;
    }
    TestMain &w() const { return *rig->w; }
    QToolButton *button(const char *name) const { return w().findChild<QToolButton *>(QLatin1String(name)); }
    // The file's blocks must start with blocks first..first+count-1.
    int check(const QString &path, int first, int count, QString &failure) const
    {
        QList<QByteArray> expected;
        for (int n = first; n < first + count; ++n)
            expected << blockN(n);
        return checkWave(path, bits, channels, rate, expected, failure);
    }
};

enum class Trigger { Button, DdeItem, Macro };

void setRecording(AlsaRig &r, Trigger how, bool on)
{
    switch (how) {
    case Trigger::Button:
        r.button("btRecord")->click();
        break;
    case Trigger::DdeItem:
        r.rig->poke(QStringLiteral("Recorder"), on ? QStringLiteral("ON") : QStringLiteral("OFF"));
        break;
    case Trigger::Macro: {
        QString error;
        r.w().ExecuteCommand(on ? QStringLiteral("RECORD:ON") : QStringLiteral("RECORD:OFF"), error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        break;
    }
    }
}

}  // namespace

Q_DECLARE_METATYPE(Trigger)

class TestRecordingAlsa : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { setEdition(Edition::Full); }

    void quickRecordingOfCapturedBlocksIsExact_data()
    {
        QTest::addColumn<int>("edition");
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("rate");
        QTest::addColumn<Trigger>("how");
        QTest::newRow("8-bit mono, button") << int(Edition::Full) << 8 << 1 << 22050 << Trigger::Button;
        QTest::newRow("16-bit stereo, button") << int(Edition::Full) << 16 << 2 << 44100 << Trigger::Button;
        QTest::newRow("16-bit mono, DDE item") << int(Edition::Full) << 16 << 1 << 11025 << Trigger::DdeItem;
        QTest::newRow("16-bit stereo, macro") << int(Edition::Full) << 16 << 2 << 44100 << Trigger::Macro;
        QTest::newRow("8-bit stereo, middle edition")
            << int(Edition::Middle) << 8 << 2 << 22050 << Trigger::Button;
    }

    // The recorder starts from the settings, the capture thread feeds the
    // quick recording (and, in the full edition, the meter, which paints),
    // and the stopped recording is a wave file of whole known blocks.
    void quickRecordingOfCapturedBlocksIsExact()
    {
        QFETCH(int, edition);
        QFETCH(int, bits);
        QFETCH(int, channels);
        QFETCH(int, rate);
        QFETCH(Trigger, how);
        setEdition(Edition(edition));
        AlsaRig r(bits, channels, rate);
        r.w().show();
        QVERIFY(QTest::qWaitForWindowExposed(&r.w()));
        r.w().InitRecorder();
        QVERIFY(!r.w().GetRecorderLocked());
        QVERIFY(r.w().AudioRec->Recorder().DeviceOpen());

        auto *meter = r.w().findChild<TLevelMeter *>(QStringLiteral("Meter"));
        QCOMPARE(meter != nullptr, edition == int(Edition::Full));
        std::unique_ptr<PaintCounter> paints;
        if (meter) {
            paints = std::make_unique<PaintCounter>(meter);
            QCoreApplication::processEvents();
        }
        const int paintsBefore = paints ? paints->count : 0;

        setRecording(r, how, true);
        QVERIFY(r.w().GetQuickRecordingOn());
        QCOMPARE(r.rig->item("Recorder"), QStringLiteral("ON"));
        const QString name = r.w().GetQuickWaveName();
        QVERIFY(r.waitForSize(name, 44));
        QVERIFY(r.feed(name, 6));
        setRecording(r, how, false);
        QVERIFY(!r.w().GetQuickRecordingOn());
        QCOMPARE(r.rig->item("Recorder"), QStringLiteral("OFF"));

        QString failure;
        QVERIFY2(r.check(name, 0, 6, failure) == 6, qPrintable(failure));
        // The capture goes on; the finished file does not change any more.
        const QByteArray finished = readAll(name);
        const QByteArray next = r.blockN(r.written++);
        QCOMPARE(::write(r.feedFd, next.constData(), std::size_t(next.size())), ssize_t(next.size()));
        QTest::qWait(50);
        QCOMPARE(readAll(name), finished);
        QVERIFY(r.w().AudioRec->Recorder().DeviceOpen());

        if (meter) {
            QTRY_VERIFY(paints->count > paintsBefore);
            // The meter holds the last block, one channel's samples each.
            QTRY_COMPARE(meter->Snapshot().Size(), std::size_t(kFrames * bits / 8));
            QCOMPARE(meter->Snapshot().Format.bits(), bits);
            QCOMPARE(meter->Snapshot().HasRight, channels == 2);
        }
    }

    // A format changed in the settings (OK in the settings dialog) reaches
    // the recorder only at its next start: until then the quick and the
    // radio-program recordings are files of the format the recorder
    // delivers, with every block.
    void formatChangedInTheSettingsWhileTheRecorderRuns()
    {
        AlsaRig r(16, 2, 44100);
        r.w().InitRecorder();
        QVERIFY(!r.w().GetRecorderLocked());
        r.w().SetSettingsDialog([](QWidget *, tSettings &Block) {
            Block.RecResolution = 8;
            Block.RecChannels = 1;
            Block.RecSampleRate = 22050;
            return true;
        });
        r.w().Options_Settings();
        QCOMPARE(r.w().Settings.RecResolution, 8);
        QCOMPARE(r.w().Settings.RecChannels, 1);
        QCOMPARE(r.w().Settings.RecSampleRate, 22050);

        QTemporaryDir programs;
        const QString program = programs.filePath("p.wav");
        r.w().SetProgramWaveName(program);
        QVERIFY(r.w().StartProgramWaveFile(1));
        r.button("btRecord")->click();
        QVERIFY(r.w().GetQuickRecordingOn());
        const QString quick = r.w().GetQuickWaveName();
        QVERIFY(r.waitForSize(quick, 44));
        QVERIFY(r.feed(quick, 3));
        QVERIFY(r.waitForSize(program, 44 + 3 * r.block.size()));
        r.button("btRecord")->click();
        QVERIFY(!r.w().GetQuickRecordingOn());
        r.w().FinishProgramWaveFile();
        QString failure;
        QVERIFY2(r.check(quick, 0, 3, failure) == 3, qPrintable(failure));
        QVERIFY2(r.check(program, 0, 3, failure) >= 3, qPrintable(failure));
    }

    // A machine whose sound comes from a sound server (here no card at all
    // and ALSA's default device the file plugin of a private configuration)
    // has a wave device though its mixer has none: the Hardware item says
    // a sound card is installed, the quick recording records what is
    // captured, a radio program records at its minute, and a volume line of
    // the mixer leaves the volume on the radio card's own control.
    void soundWithoutACardOfItsOwnRecords()
    {
        AlsaRig r(8, 1, 22050, true, true);
        TRadioCard &card = *r.rig->card;
        QVERIFY(card.HasWaveDevice());
        QVERIFY(card.Mixer());
        QCOMPARE(card.Mixer()->mixerID(), -1);
        QCOMPARE(r.rig->item(QStringLiteral("Hardware")).split(QLatin1Char('\n')).value(1),
                 QStringLiteral("A sound card is installed in the system"));
        r.w().InitRecorder();
        QVERIFY(!r.w().GetRecorderLocked());
        QVERIFY(r.w().AudioRec->Recorder().DeviceOpen());

        r.rig->poke(QStringLiteral("Recorder"), QStringLiteral("ON"));
        QCOMPARE(r.rig->item(QStringLiteral("Recorder")), QStringLiteral("ON"));
        QVERIFY(r.w().GetQuickRecordingOn());
        const QString quick = r.w().GetQuickWaveName();
        QVERIFY(r.waitForSize(quick, 44));
        QVERIFY(r.feed(quick, 2));
        r.rig->poke(QStringLiteral("Recorder"), QStringLiteral("OFF"));
        QCOMPARE(r.rig->item(QStringLiteral("Recorder")), QStringLiteral("OFF"));
        QString failure;
        QVERIFY2(r.check(quick, 0, 2, failure) == 2, qPrintable(failure));

        QTemporaryDir programs;
        QDateTime now(QDate(2026, 12, 13), QTime(7, 29));
        r.w().SetLocalNow([&now] { return now; });
        r.w().Settings.RadioProgramsRecordingPath = programs.path() + QLatin1Char('/');
        r.rig->storeFM(2, 90.1);
        r.w().RadioProgramTable[1] = program("NEWS", 2, "07:30", "07:45", "SMTWTFS");
        if (!r.w().RpTimerRunning())
            r.w().Wave_RPHandler();
        QVERIFY(r.w().RpTimerRunning());
        r.w().RpTimerTimer();
        QCOMPARE(r.w().GetRecordingProgram(), 0);
        now = now.addSecs(60);
        r.w().RpTimerTimer();
        QCOMPARE(r.w().GetRecordingProgram(), 1);
        const QStringList files = QDir(programs.path()).entryList(QDir::Files);
        QCOMPARE(files.size(), 1);
        const QString recorded = programs.filePath(files.first());
        QVERIFY(r.waitForSize(recorded, 44));
        QVERIFY(r.feed(recorded, 2));
        now = QDateTime(now.date(), QTime(7, 45));
        r.w().RpTimerTimer();
        QCOMPARE(r.w().GetRecordingProgram(), 0);
        QVERIFY2(r.check(recorded, 2, 2, failure) == 2, qPrintable(failure));

        r.w().SetSettingsDialog([](QWidget *, tSettings &Block) {
            Block.VolumeLine = 0;
            return true;
        });
        r.w().Options_Settings();
        QCOMPARE(card.VolumeLine(), -1);
    }

    // A locked sound card (the default device on a card that is not there)
    // keeps retrying; once the device is there the retry starts the recorder
    // and a quick recording records.
    void retryUntilTheDeviceIsThereThenRecord()
    {
        AlsaRig r(16, 2, 44100, false);
        r.w().InitRecorder();
        QVERIFY(r.w().GetRecorderLocked());
        QVERIFY(r.w().AudioRec->ErrorText().startsWith(
            QStringLiteral("Could not open the input device for recording: ")));
        QVERIFY(!r.w().AudioRec->ErrorText().contains(QStringLiteral(":  ")));
        QVERIFY(!r.button("btRecord")->isEnabled() || !r.w().findChild<QAction *>("msRecording")->isEnabled());
        QTimer *retry = r.w().GetMMTest();
        QVERIFY(retry->isActive());
        r.w().MMTestTimer();
        QVERIFY(r.w().GetRecorderLocked());

        r.useFileDevice();
        // The timer itself, not a direct call: 250 ms later it has started.
        QTRY_VERIFY(!r.w().GetRecorderLocked());
        QVERIFY(!retry->isActive());
        QVERIFY(r.w().findChild<QAction *>("msRecording")->isEnabled());
        r.button("btRecord")->click();
        QVERIFY(r.w().GetQuickRecordingOn());
        const QString name = r.w().GetQuickWaveName();
        QVERIFY(r.waitForSize(name, 44));
        QVERIFY(r.feed(name, 3));
        r.button("btRecord")->click();
        QString failure;
        QVERIFY2(r.check(name, 0, 3, failure) == 3, qPrintable(failure));
    }

    // "Off" from a DDE client while the capture thread writes both a quick
    // and a program recording: the program file is finished with a valid
    // header before the program ends; the unsaved quick one goes.
    void offDuringARunningRecordingLeavesAValidFile()
    {
        AlsaRig r(16, 2, 44100);
        QTemporaryDir programs;
        const QString program = programs.filePath("p.wav");
        r.w().InitRecorder();
        QVERIFY(!r.w().GetRecorderLocked());
        r.w().SetProgramWaveName(program);
        QVERIFY(r.w().StartProgramWaveFile(1));
        r.button("btRecord")->click();
        const QString quick = r.w().GetQuickWaveName();
        QVERIFY(r.waitForSize(program, 44));
        QVERIFY(r.feed(program, 4));
        // Past the end of its input the device goes on giving (stale)
        // blocks until the recorder stops: the file then holds the four
        // known blocks first and nothing but whole blocks.
        r.endFeed();
        r.rig->poke(QStringLiteral("Off"), QString());
        QTRY_COMPARE(r.w().terminations, 1);
        QString failure;
        QVERIFY2(r.check(program, 0, 4, failure) >= 4, qPrintable(failure));
        QCOMPARE(r.w().GetRecordingProgram(), 0);
        QVERIFY(!QFile::exists(quick));
        // Nothing is written after the end.
        const QByteArray finished = readAll(program);
        QTest::qWait(50);
        QCOMPARE(readAll(program), finished);
    }

    // The session's end (a termination signal) while the capture thread
    // writes a program recording finishes it with a valid header.
    void terminationSignalDuringARecordingLeavesAValidFile_data()
    {
        QTest::addColumn<int>("sig");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGHUP") << SIGHUP;
    }

    void terminationSignalDuringARecordingLeavesAValidFile()
    {
        QFETCH(int, sig);
        auto *app = KelvanoApplication::instance();
        QVERIFY(app->installSessionEndSignals());
        AlsaRig r(8, 1, 22050);
        QTemporaryDir programs;
        const QString program = programs.filePath("p.wav");
        r.w().Settings.ShutDown = 2;
        r.w().ShowMainWindow();
        app->setMainWindow(&r.w());
        r.w().InitRecorder();
        QVERIFY(!r.w().GetRecorderLocked());
        r.w().SetProgramWaveName(program);
        QVERIFY(r.w().StartProgramWaveFile(2));
        QVERIFY(r.waitForSize(program, 44));
        QVERIFY(r.feed(program, 4));
        r.endFeed();
        ::raise(sig);
        QTRY_COMPARE(r.w().terminations, 1);
        app->setMainWindow(nullptr);
        QVERIFY(r.w().EndingSession);
        QString failure;
        QVERIFY2(r.check(program, 0, 4, failure) >= 4, qPrintable(failure));
        const QByteArray finished = readAll(program);
        QTest::qWait(50);
        QCOMPARE(readAll(program), finished);
    }

    // A device that goes away in the middle of a recording: the capture
    // stops quietly with the system's text, the recording stays on until it
    // is stopped, and the file holds exactly the blocks that came.
    void deviceGoneMidRecordingLeavesAValidFile()
    {
        AlsaRig r(16, 2, 44100);
        // The window's recorder on a device that gives five blocks once
        // told to, then goes away.
        auto device = std::make_unique<VanishingWaveIn>(r.block, 5);
        VanishingWaveIn *dev = device.get();
        r.w().AudioRec->SetOnRecord(nullptr);
        r.w().AudioRec = std::make_unique<TAudio>(std::move(device));
        r.w().AudioRec->SetAudioDeviceID(0);
        r.w().AudioRec->SetOnRecord([&r](TRecorder &Sender, uint8_t *LP, uint8_t *RP, std::size_t Size) {
            r.w().AudioRecRecord(Sender.format(), LP, RP, Size);
        });
        r.w().InitRecorder();
        QVERIFY(!r.w().GetRecorderLocked());
        r.button("btRecord")->click();
        QVERIFY(r.w().GetQuickRecordingOn());
        const QString name = r.w().GetQuickWaveName();
        dev->go = true;
        QTRY_VERIFY(dev->gone);
        QVERIFY(!r.w().AudioRec->Recorder().DeviceOpen());
        QCOMPARE(r.w().AudioRec->ErrorText(), QStringLiteral("Error adding input buffer No such device"));
        // The window hears nothing of it: the recording is on until stopped.
        QCoreApplication::processEvents();
        QVERIFY(r.w().GetQuickRecordingOn());
        r.button("btRecord")->click();
        QVERIFY(!r.w().GetQuickRecordingOn());
        QString failure;
        QList<QByteArray> five;
        for (int i = 0; i < 5; ++i)
            five << r.block;
        QVERIFY2(checkWave(name, 16, 2, 44100, five, failure) == 5, qPrintable(failure));
        QCOMPARE(fileSize(name), 44 + 5 * r.block.size());
    }
};

int main(int argc, char **argv)
{
    KelvanoApplication app(argc, argv);
    TestRecordingAlsa t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_RecordingAlsa.moc"
