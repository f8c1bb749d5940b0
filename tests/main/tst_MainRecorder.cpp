// The main window's recorder: its format from the settings, its start at
// start-up, the retry timer while the sound card is locked, and its stop at
// shutdown, on ALSA's file device of a private configuration.
#include <QGroupBox>
#include <QTimer>
#include <QtTest>

#include "main/CreateTestKit.h"
#include "platform/DdeServer.h"
#include "platform/Edition.h"
#include "radiocards/support_FakeMixer.h"
#include "sound/AlsaSandbox.h"
#include "sound/Audio.h"
#include "sound/AudioMixer.h"

namespace {

QByteArray fileDeviceConfig(const QString &infile)
{
    return "pcm.!default { type file slave.pcm \"null\" file \"/dev/null\" infile \"" + infile.toUtf8() +
           "\" format \"raw\" }\n";
}
const QByteArray kMissingCardConfig = "pcm.!default { type hw card 7 device 0 }\n";

// A second of 8-bit mono silence and more, so the recorder has blocks.
void useFileDevice(AlsaSandbox &sandbox)
{
    const QString in = sandbox.writeFile(QStringLiteral("in.raw"), QByteArray(8192 * 4, char(128)));
    sandbox.setConfig(fileDeviceConfig(in));
}

const char *const kRecordItems[] = {"msRecording", "tsmRecording", "msSaveWave", "tsmSaveWave"};
const char *const kRPItems[] = {"msRPHandler", "tsmRPHandler"};

}  // namespace

class TestMainRecorder : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { setEdition(Edition::Full); }

    void formatFromTheSettings_data();
    void formatFromTheSettings();
    void startAtStartUp();
    void notStartedWhenNotWanted();
    void lockedRetriesUntilTheDeviceIsThere_data();
    void lockedRetriesUntilTheDeviceIsThere();
    void shutdownStopsAndDetaches();
    void programStartsWithTheCardLocked();
    void soundWithoutACardOfItsOwn_data();
    void soundWithoutACardOfItsOwn();
    void sessionEndStopsTheRunningRecorder();
    void smallEditionHasNoRecorder();

private:
    // A window on a card whose sound card has a wave device.
    struct Rig : MainRig {
        Rig()
        {
            card = std::make_unique<TRadioCard>(bus, std::make_unique<TermiosSerialPort>(), clock,
                                                std::make_unique<FakeMixer>());
            card->SetModel(mRadioTrack);
            card->SetPort(DevCapsCatalogue()[mRadioTrack].DefaultPort);
        }
        TRecorder &recorder() const { return w->AudioRec->Recorder(); }
        QGroupBox *group() const { return find<QGroupBox>(QStringLiteral("gpRecorder")); }
        bool itemEnabled(const char *name) const { return action(QLatin1String(name))->isEnabled(); }
    };
};

void TestMainRecorder::formatFromTheSettings_data()
{
    QTest::addColumn<int>("resolution");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("bits");
    QTest::addColumn<bool>("stereo");
    QTest::addColumn<bool>("split");
    QTest::addColumn<int>("expectedRate");
    QTest::addColumn<int>("bufferSize");
    QTest::newRow("8 mono") << 8 << 1 << 22050 << 8 << false << false << 22050 << 8192;
    QTest::newRow("16 stereo split") << 16 << 2 << 44100 << 16 << true << true << 44100 << 32768;
    QTest::newRow("16 mono") << 16 << 1 << 11025 << 16 << false << false << 11025 << 16384;
    // Values the recorder has no format for leave its own (here 16-bit
    // stereo from before); a rate of 0 keeps the default one.
    QTest::newRow("unknown values") << 12 << 3 << 0 << 16 << true << false << 11025 << 32768;
}

void TestMainRecorder::formatFromTheSettings()
{
    QFETCH(int, resolution);
    QFETCH(int, channels);
    QFETCH(int, rate);
    AlsaSandbox sandbox;
    useFileDevice(sandbox);
    Rig rig;
    rig.open();
    QVERIFY(rig.w->AudioRec);
    TRecorder &r = rig.recorder();
    r.SetBitsPerSample(TBPS::_16);
    r.SetChannels(TChannels::Stereo);
    r.SetNoSamples(100);
    rig.w->Settings.RecResolution = resolution;
    rig.w->Settings.RecChannels = channels;
    rig.w->Settings.RecSampleRate = rate;
    rig.w->ApplyRecorderFormat();
    QFETCH(int, bits);
    QFETCH(bool, stereo);
    QFETCH(bool, split);
    QFETCH(int, expectedRate);
    QFETCH(int, bufferSize);
    QCOMPARE(r.format().bits(), bits);
    QCOMPARE(r.Channels() == TChannels::Stereo, stereo);
    QCOMPARE(r.SplitChannels(), split);
    QCOMPARE(int(r.SampleRate()), expectedRate);
    QCOMPARE(int(r.NoSamples()), 8192);
    QCOMPARE(int(r.BufferSize()), bufferSize);
}

void TestMainRecorder::startAtStartUp()
{
    AlsaSandbox sandbox;
    useFileDevice(sandbox);
    Rig rig;
    rig.open();
    rig.w->Settings.RecorderStarted = true;
    rig.w->Settings.RecResolution = 16;
    rig.w->Settings.RecChannels = 2;
    rig.w->Settings.RecSampleRate = 44100;
    rig.w->Settings.RadioProgramsInvalid = true;
    rig.w->InitRecorder();
    QVERIFY(rig.w->GetRecorderRunning());
    QVERIFY(!rig.w->GetRecorderLocked());
    QVERIFY(rig.recorder().DeviceOpen());
    QCOMPARE(rig.recorder().format().bits(), 16);
    QVERIFY(rig.recorder().SplitChannels());
    QVERIFY(rig.group()->isEnabled());
    for (const char *name : kRecordItems)
        QVERIFY2(rig.itemEnabled(name), name);
    // The radio-program handler also needs a valid table.
    for (const char *name : kRPItems)
        QVERIFY2(!rig.itemEnabled(name), name);
    QVERIFY(!rig.w->GetMMTest()->isActive());
    QCOMPARE(rig.w->GetMMTest()->interval(), 250);
    QVERIFY(rig.w->AudioRec->HasOnRecord());
}

void TestMainRecorder::notStartedWhenNotWanted()
{
    AlsaSandbox sandbox;
    useFileDevice(sandbox);
    Rig rig;
    rig.open();
    rig.w->Settings.RecorderStarted = false;
    rig.w->InitRecorder();
    QVERIFY(!rig.w->GetRecorderRunning());
    QVERIFY(!rig.recorder().Opened());
    QVERIFY(!rig.group()->isEnabled());
    for (const char *name : kRecordItems)
        QVERIFY2(!rig.itemEnabled(name), name);
    for (const char *name : kRPItems)
        QVERIFY2(!rig.itemEnabled(name), name);
    QVERIFY(!rig.w->GetMMTest()->isActive());
    // The retry does nothing for a recorder that is not meant to run.
    rig.w->MMTestTimer();
    QVERIFY(!rig.recorder().Opened());
}

void TestMainRecorder::lockedRetriesUntilTheDeviceIsThere_data()
{
    QTest::addColumn<bool>("programsInvalid");
    QTest::newRow("valid radio programs") << false;
    QTest::newRow("invalid radio programs") << true;
}

void TestMainRecorder::lockedRetriesUntilTheDeviceIsThere()
{
    QFETCH(bool, programsInvalid);
    AlsaSandbox sandbox;
    sandbox.setConfig(kMissingCardConfig);
    Rig rig;
    rig.open();
    rig.w->Settings.RecorderStarted = true;
    rig.w->Settings.RadioProgramsInvalid = programsInvalid;
    rig.w->InitRecorder();
    QVERIFY(rig.w->GetRecorderLocked());
    QVERIFY(!rig.recorder().Opened());
    QVERIFY(rig.w->AudioRec->ErrorText().startsWith(QLatin1String(AudioText::CannotOpenInput)));
    QVERIFY(!rig.group()->isEnabled());
    for (const char *name : kRecordItems)
        QVERIFY2(!rig.itemEnabled(name), name);
    for (const char *name : kRPItems)
        QVERIFY2(!rig.itemEnabled(name), name);
    QTimer *retry = rig.w->GetMMTest();
    QVERIFY(retry->isActive());

    // Still locked: the timer goes on, nothing is enabled.
    rig.w->MMTestTimer();
    QVERIFY(rig.w->GetRecorderLocked());
    QVERIFY(retry->isActive());
    QVERIFY(!rig.group()->isEnabled());

    // The device is there again: the next tick starts the recorder.
    useFileDevice(sandbox);
    rig.w->MMTestTimer();
    QVERIFY(!rig.w->GetRecorderLocked());
    QVERIFY(rig.recorder().DeviceOpen());
    QVERIFY(!retry->isActive());
    QVERIFY(rig.group()->isEnabled());
    for (const char *name : kRecordItems)
        QVERIFY2(rig.itemEnabled(name), name);
    for (const char *name : kRPItems)
        QCOMPARE(rig.itemEnabled(name), !programsInvalid);

    // A tick that comes anyway changes nothing.
    rig.w->MMTestTimer();
    QVERIFY(rig.recorder().DeviceOpen());
}

void TestMainRecorder::shutdownStopsAndDetaches()
{
    AlsaSandbox sandbox;
    useFileDevice(sandbox);
    Rig rig;
    rig.open();
    rig.w->Settings.RecorderStarted = true;
    rig.w->InitRecorder();
    QVERIFY(rig.recorder().DeviceOpen());
    // The window's close sequence: timers, then the recorder stopped and
    // its capture thread joined, then the handler detached.
    rig.w->CloseSequence();
    QVERIFY(!rig.recorder().Opened());
    QVERIFY(!rig.recorder().DeviceOpen());
    QVERIFY(!rig.w->GetMMTest()->isActive());
}

// Creates the window from the settings file on a card whose sound card has a
// wave device, its mixer Mixer or else a FakeMixer (Card must outlive the
// window).
bool startWithSoundCard(CreateRig &rig, std::unique_ptr<TRadioCard> &Card, std::unique_ptr<::Mixer> Mixer = nullptr)
{
    Card = std::make_unique<TRadioCard>(rig.bus, std::make_unique<TermiosSerialPort>(), rig.clock,
                                        Mixer ? std::move(Mixer) : std::make_unique<FakeMixer>());
    MainServices s;
    s.ports = &rig.bus;
    s.clock = &rig.clock;
    s.boxes = &rig.boxes;
    s.iniPath = rig.path();
    s.dialogs = &rig.dialogs;
    s.items = &rig.items;
    s.card = Card.get();
    s.askExit = [](QWidget *, bool) { return ExitAnswer::No; };
    UseScreenFont();
    rig.w = std::make_unique<CreatedMain>(s);
    rig.ini = std::make_unique<IniFile>(rig.path());
    return rig.w->initialise(*rig.ini);
}

void TestMainRecorder::programStartsWithTheCardLocked()
{
    // No capture device at all: the program starts, the retry timer runs
    // quietly, and the program ends without waiting on anything.
    AlsaSandbox sandbox;
    sandbox.setConfig(kMissingCardConfig);
    std::unique_ptr<TRadioCard> card;
    CreateRig rig;
    rig.write(canonicalSettings());
    QVERIFY(startWithSoundCard(rig, card));
    QVERIFY(rig.w->GetRecorderRunning());
    QVERIFY(rig.w->GetRecorderLocked());
    QVERIFY(rig.w->GetMMTest()->isActive());
    // A few ticks of the timer: each tries again, quietly.
    for (int i = 0; i < 3; ++i) {
        rig.w->MMTestTimer();
        QVERIFY(rig.w->GetRecorderLocked());
        QVERIFY(rig.w->GetMMTest()->isActive());
    }
    QVERIFY(rig.boxes.shown().isEmpty());
    rig.w->File_Exit();
    QVERIFY(rig.w->quitting());
    QVERIFY(!rig.w->GetMMTest()->isActive());
    rig.w.reset();
}

void TestMainRecorder::soundWithoutACardOfItsOwn_data()
{
    QTest::addColumn<bool>("nullDevice");
    QTest::newRow("file device") << false;
    QTest::newRow("null device") << true;
}

void TestMainRecorder::soundWithoutACardOfItsOwn()
{
    // No card of the machine's own and ALSA's default device a file device
    // of a private configuration (as a sound server would be): the program
    // starts with a wave device and its recorder runs; the stored volume
    // line, a line of a mixer there is none of, gives way to the radio
    // card's own volume control. ALSA's null device keeps no time (a
    // recorder on it would spin): the program starts as without any sound.
    QFETCH(bool, nullDevice);
    AlsaSandbox sandbox;
    sandbox.setMixerDevices({});
    if (nullDevice)
        sandbox.setConfig("pcm.!default { type null }\n");
    else
        useFileDevice(sandbox);
    std::unique_ptr<TRadioCard> card;
    CreateRig rig;
    rig.write(withKey(canonicalSettings(), "VolumeLine", "0"));
    QVERIFY(startWithSoundCard(rig, card, std::make_unique<TAudioMixer>()));
    QCOMPARE(card->HasWaveDevice(), !nullDevice);
    QCOMPARE(rig.w->AudioRec->Recorder().DeviceOpen(), !nullDevice);
    QCOMPARE(rig.w->findChild<QAction *>(QLatin1String(kRecordItems[0]))->isEnabled(), !nullDevice);
    if (!nullDevice) {
        QVERIFY(rig.w->GetRecorderRunning());
        QVERIFY(!rig.w->GetRecorderLocked());
    } else {
        // Nothing to record from: a Recorder poke fails with the reason and
        // the item tells that nothing records.
        rig.w->InitDdeServer(false);
        DdeServerConv &conv = *rig.w->DdeConversation();
        QString failure;
        try {
            conv.poke(QStringLiteral("Recorder"), QStringLiteral("ON"));
        } catch (const std::exception &e) {
            failure = QString::fromLocal8Bit(e.what());
        }
        QCOMPARE(failure, QStringLiteral("Sound card is required"));
        QCOMPARE(conv.request(QStringLiteral("Recorder")).value_or(QString()), QStringLiteral("OFF"));
        QVERIFY(!rig.w->GetQuickRecordingOn());
    }
    QCOMPARE(card->VolumeLine(), -1);
    QCOMPARE(rig.w->Settings.VolumeLine, -1);
    rig.w->File_Exit();
    QVERIFY(rig.w->quitting());
    rig.w.reset();
}

void TestMainRecorder::sessionEndStopsTheRunningRecorder()
{
    // The settings' 16-bit stereo at 44100 Hz reaches the device, and the
    // end of the session stops the recorder and takes its handler away.
    AlsaSandbox sandbox;
    useFileDevice(sandbox);
    std::unique_ptr<TRadioCard> card;
    CreateRig rig;
    QByteArray text = canonicalSettings();
    text = withKey(text, "Resolution", "16");
    text = withKey(text, "Channels", "2");
    text = withKey(text, "SampleRate", "44100");
    rig.write(text);
    QVERIFY(startWithSoundCard(rig, card));
    QVERIFY(!rig.w->GetRecorderLocked());
    TRecorder &r = rig.w->AudioRec->Recorder();
    QVERIFY(r.DeviceOpen());
    QCOMPARE(r.format().bits(), 16);
    QCOMPARE(r.format().SampleRate, 44100u);
    QVERIFY(r.SplitChannels());
    rig.w->EndingSession = true;
    rig.w->close();
    QVERIFY(rig.w->quitting());
    QVERIFY(!r.Opened());
    QVERIFY(!rig.w->AudioRec->HasOnRecord());
    QVERIFY(!rig.w->GetMMTest()->isActive());
}

void TestMainRecorder::smallEditionHasNoRecorder()
{
    // The middle edition records (it has no level meter, nothing else less).
    setEdition(Edition::Middle);
    {
        MainRig middle;
        middle.open();
        QVERIFY(middle.w->AudioRec);
        QVERIFY(middle.w->GetMMTest());
    }
    setEdition(Edition::Small);
    MainRig rig;
    rig.open();
    QVERIFY(!rig.w->AudioRec);
    QVERIFY(!rig.w->GetMMTest());
    // Its shutdown steps have nothing to do.
    rig.w->CloseSequence();
}

QTEST_MAIN(TestMainRecorder)
#include "tst_MainRecorder.moc"
