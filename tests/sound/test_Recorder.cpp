// The recorder component on the real ALSA capture path: a private ALSA
// configuration whose default capture device is the file plugin over the
// null device, reading a file of known samples block for block.
#include <gtest/gtest.h>

#include <alsa/asoundlib.h>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/AlsaWaveIn.h"
#include "sound/Audio.h"
#include "sound/AlsaSandbox.h"

namespace {

using Bytes = std::vector<uint8_t>;

QByteArray fileDeviceConfig(const QString &infile)
{
    return "pcm.!default { type file slave.pcm \"null\" file \"/dev/null\" infile \"" + infile.toUtf8() +
           "\" format \"raw\" }\n";
}
// A default device on a card that is not there: its open fails.
const QByteArray kMissingCardConfig = "pcm.!default { type hw card 7 device 0 }\n";

// What OnRecord received: copies of the first blocks (the memory is reused).
struct Received {
    std::mutex lock;
    std::condition_variable arrived;
    std::vector<Bytes> left, right;
    std::vector<bool> hadRight;
    std::size_t calls = 0;
    std::size_t keep = 0;

    void attach(TAudio &audio, std::size_t keepBlocks)
    {
        keep = keepBlocks;
        audio.SetOnRecord([this](TRecorder &, uint8_t *LP, uint8_t *RP, std::size_t n) {
            std::lock_guard<std::mutex> g(lock);
            ++calls;
            if (left.size() < keep) {
                left.emplace_back(LP, LP + n);
                right.emplace_back(RP ? Bytes(RP, RP + n) : Bytes());
                hadRight.push_back(RP != nullptr);
            }
            arrived.notify_all();
        });
    }
    bool waitFor(std::size_t blocks)
    {
        std::unique_lock<std::mutex> g(lock);
        return arrived.wait_for(g, std::chrono::seconds(10), [&] { return left.size() >= blocks; });
    }
};

// N blocks of a pattern that differs per block and per position.
Bytes pattern(std::size_t blocks, std::size_t blockBytes)
{
    Bytes b(blocks * blockBytes);
    for (std::size_t i = 0; i < b.size(); ++i)
        b[i] = uint8_t((i * 7 + (i / blockBytes) * 31 + 3) & 0xFF);
    return b;
}

QByteArray toQ(const Bytes &b) { return QByteArray(reinterpret_cast<const char *>(b.data()), int(b.size())); }

class RecorderOnFile : public ::testing::Test {
protected:
    AlsaSandbox sandbox;
    void feed(const Bytes &samples)
    {
        const QString in = sandbox.writeFile(QStringLiteral("in.raw"), toQ(samples));
        sandbox.setConfig(fileDeviceConfig(in));
    }
};

struct FormatCase {
    const char *name;
    TBPS bits;
    TChannels channels;
    bool split;
};

class RecorderFormats : public RecorderOnFile, public ::testing::WithParamInterface<FormatCase> {};

// Known blocks arrive in order, each exactly as the device gave it; a split
// stereo block arrives as its left samples in LP and its right ones in RP.
TEST_P(RecorderFormats, KnownBlocksArriveInOrderAndSplitExactly)
{
    const FormatCase c = GetParam();
    const std::size_t frames = 512;
    tWaveFormat f;
    f.BitsPerSample = c.bits;
    f.Channels = c.channels;
    const std::size_t blockBytes = frames * std::size_t(f.blockAlign());
    const std::size_t blocks = 5;
    Bytes samples = pattern(blocks, blockBytes);
    // The first sample is loud enough for any trigger test below 128.
    samples[0] = 0x7F;
    samples[1] = 0x7F;
    feed(samples);

    TAudio audio;
    TRecorder &r = audio.Recorder();
    r.SetBitsPerSample(c.bits);
    r.SetChannels(c.channels);
    r.SetSplitChannels(c.split);
    r.SetSampleRate(22050);
    r.SetNoSamples(frames);
    ASSERT_EQ(r.BufferSize(), blockBytes);
    Received got;
    got.attach(audio, blocks);
    ASSERT_TRUE(r.StartRecording()) << audio.ErrorText().toStdString();
    EXPECT_TRUE(r.DeviceOpen());
    ASSERT_TRUE(got.waitFor(blocks));
    EXPECT_TRUE(r.StopRecording());
    EXPECT_FALSE(r.Opened());

    const int bytesPerSample = f.bytesPerSample();
    for (std::size_t b = 0; b < blocks; ++b) {
        const uint8_t *block = samples.data() + b * blockBytes;
        if (!c.split) {
            EXPECT_FALSE(got.hadRight[b]);
            EXPECT_EQ(got.left[b], Bytes(block, block + blockBytes)) << "block " << b;
            continue;
        }
        ASSERT_TRUE(got.hadRight[b]);
        Bytes left, right;
        for (std::size_t k = 0; k < frames; ++k) {
            const uint8_t *frame = block + k * std::size_t(2 * bytesPerSample);
            left.insert(left.end(), frame, frame + bytesPerSample);
            right.insert(right.end(), frame + bytesPerSample, frame + 2 * bytesPerSample);
        }
        EXPECT_EQ(got.left[b], left) << "block " << b;
        EXPECT_EQ(got.right[b], right) << "block " << b;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, RecorderFormats,
    ::testing::Values(FormatCase{"U8Mono", TBPS::_8, TChannels::Mono, false},
                      FormatCase{"U8StereoSplit", TBPS::_8, TChannels::Stereo, true},
                      FormatCase{"S16Mono", TBPS::_16, TChannels::Mono, false},
                      FormatCase{"S16StereoSplit", TBPS::_16, TChannels::Stereo, true},
                      FormatCase{"S16StereoWhole", TBPS::_16, TChannels::Stereo, false}),
    [](const ::testing::TestParamInfo<FormatCase> &i) { return std::string(i.param.name); });

// Quiet blocks below the trigger level are not delivered; the first block
// with a sample at the level is, and every block after it.
struct TriggerCase {
    const char *name;
    TBPS bits;
    uint16_t level;
    int quiet;   // the value of every sample of a quiet block
    int loud;    // one sample of the loud block
};

class RecorderTrigger : public RecorderOnFile, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(RecorderTrigger, DeliversFromTheFirstBlockAtTheLevel)
{
    const TriggerCase c = GetParam();
    const std::size_t frames = 256;
    const int bps = c.bits == TBPS::_16 ? 2 : 1;
    const std::size_t blockBytes = frames * std::size_t(bps);
    auto put = [&](Bytes &b, std::size_t at, int v) {
        if (bps == 1) {
            b[at] = uint8_t(v);
        } else {
            b[2 * at] = uint8_t(v & 0xFF);
            b[2 * at + 1] = uint8_t((v >> 8) & 0xFF);
        }
    };
    // Blocks 0 and 1 quiet, block 2 with one loud sample near its end,
    // block 3 quiet again.
    Bytes samples(4 * blockBytes);
    for (std::size_t k = 0; k < 4 * frames; ++k)
        put(samples, k, c.quiet);
    put(samples, 2 * frames + 200, c.loud);
    feed(samples);

    TAudio audio;
    TRecorder &r = audio.Recorder();
    r.SetBitsPerSample(c.bits);
    r.SetNoSamples(frames);
    r.SetTrigLevel(c.level);
    r.SetTriggered(false);
    Received got;
    got.attach(audio, 2);
    ASSERT_TRUE(r.StartRecording()) << audio.ErrorText().toStdString();
    ASSERT_TRUE(got.waitFor(2));
    r.StopRecording();
    EXPECT_TRUE(r.Triggered());
    EXPECT_EQ(got.left[0], Bytes(samples.begin() + long(2 * blockBytes), samples.begin() + long(3 * blockBytes)));
    EXPECT_EQ(got.left[1], Bytes(samples.begin() + long(3 * blockBytes), samples.begin() + long(4 * blockBytes)));
}

INSTANTIATE_TEST_SUITE_P(
    Levels, RecorderTrigger,
    ::testing::Values(TriggerCase{"U8Silence127UntilLoud", TBPS::_8, 128, 127, 200},
                      TriggerCase{"S16NegativeUntilZero", TBPS::_16, 0, -1, 0},
                      TriggerCase{"S16BelowLevel", TBPS::_16, 1000, 999, 1000}),
    [](const ::testing::TestParamInfo<TriggerCase> &i) { return std::string(i.param.name); });

TEST(RecorderLevel, SamplesAgainstTheLevel)
{
    tWaveFormat u8;
    tWaveFormat s16;
    s16.BitsPerSample = TBPS::_16;
    const uint8_t silence[] = {128, 128};
    const uint8_t below[] = {127, 127};
    const uint8_t maxWord[] = {0xFF, 0x7F};  // 32767
    EXPECT_TRUE(TRecorder::ReachesLevel(u8, silence, 2, 128));
    EXPECT_FALSE(TRecorder::ReachesLevel(u8, below, 2, 128));
    EXPECT_TRUE(TRecorder::ReachesLevel(u8, below, 2, 0));
    EXPECT_TRUE(TRecorder::ReachesLevel(s16, maxWord, 2, 32767));
    // A level past the largest word is never reached by 16-bit sound.
    EXPECT_FALSE(TRecorder::ReachesLevel(s16, maxWord, 2, 32768));
}

// Once StopRecording returned, the handler is neither running nor called
// again, even when it is slow and the device has more to give.
TEST_F(RecorderOnFile, StopJoinsTheCaptureThread)
{
    feed(pattern(64, 128));
    TAudio audio;
    TRecorder &r = audio.Recorder();
    r.SetNoSamples(128);
    std::atomic<int> calls{0};
    std::atomic<bool> inside{false};
    audio.SetOnRecord([&](TRecorder &, uint8_t *, uint8_t *, std::size_t) {
        inside = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ++calls;
        inside = false;
    });
    ASSERT_TRUE(r.StartRecording());
    while (calls < 3)
        std::this_thread::yield();
    ASSERT_TRUE(r.StopRecording());
    EXPECT_FALSE(inside);
    const int atStop = calls;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(calls, atStop);
    EXPECT_FALSE(r.DeviceOpen());
    // And the recorder starts again from the same component.
    ASSERT_TRUE(r.StartRecording()) << audio.ErrorText().toStdString();
    while (calls == atStop)
        std::this_thread::yield();
    EXPECT_TRUE(r.StopRecording());
}

// A handler removed while blocks arrive is not called once the removal
// returned.
TEST_F(RecorderOnFile, RemovedHandlerIsNotCalledAgain)
{
    feed(pattern(64, 128));
    TAudio audio;
    audio.Recorder().SetNoSamples(128);
    std::atomic<int> calls{0};
    audio.SetOnRecord([&](TRecorder &, uint8_t *, uint8_t *, std::size_t) { ++calls; });
    ASSERT_TRUE(audio.Recorder().StartRecording());
    while (calls < 2)
        std::this_thread::yield();
    audio.SetOnRecord(nullptr);
    const int atRemoval = calls;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(calls, atRemoval);
    EXPECT_TRUE(audio.Recorder().StopRecording());
}

// A device on a missing card: the start fails with the open's text and the
// recorder stays closed; once the device is there the next start works.
TEST_F(RecorderOnFile, MissingCardFailsThenStartsOnceThere)
{
    sandbox.setConfig(kMissingCardConfig);
    TAudio audio;
    TRecorder &r = audio.Recorder();
    r.SetNoSamples(128);
    EXPECT_FALSE(r.StartRecording());
    const QString text = audio.ErrorText();
    EXPECT_TRUE(text.startsWith(QLatin1String(AudioText::CannotOpenInput))) << text.toStdString();
    // The system's text follows the message's own ": ", one space.
    EXPECT_EQ(text, QStringLiteral("Could not open the input device for recording: ") +
                        QString::fromUtf8(snd_strerror(-ENOENT)));
    EXPECT_FALSE(r.Opened());
    EXPECT_FALSE(r.DeviceOpen());

    feed(pattern(8, 128));
    Received got;
    got.attach(audio, 1);
    ASSERT_TRUE(r.StartRecording()) << audio.ErrorText().toStdString();
    EXPECT_TRUE(got.waitFor(1));
    EXPECT_TRUE(r.StopRecording());
}

// A rate the device cannot give, even converted, is refused at the open: a
// wave file never says a rate its data does not have.
TEST_F(RecorderOnFile, RefusedRateFailsTheStart)
{
    feed(pattern(4, 128));
    TAudio audio;
    TRecorder &r = audio.Recorder();
    r.SetNoSamples(128);
    r.SetSampleRate(1000);
    EXPECT_FALSE(r.StartRecording());
    EXPECT_EQ(audio.ErrorText(), QStringLiteral("Could not open the input device for recording: ") +
                                     QString::fromUtf8(snd_strerror(-EINVAL)));
    EXPECT_FALSE(r.Opened());
    r.SetSampleRate(8000);
    EXPECT_TRUE(r.StartRecording()) << audio.ErrorText().toStdString();
    EXPECT_TRUE(r.StopRecording());
}

TEST_F(RecorderOnFile, WaveInputOpensNonBlockingAndTakesTheExactRate)
{
    feed(pattern(4, 512));
    AlsaWaveIn in;
    EXPECT_TRUE(in.devicePresent(-1));
    WaveIn::Format f;
    f.rate = 44100;
    ASSERT_EQ(in.open(0, f, 512), 0);
    EXPECT_TRUE(in.isOpen());
    // A second open of the same object is refused, not stacked.
    EXPECT_LT(in.open(0, f, 512), 0);
    EXPECT_EQ(in.close(), 0);
    EXPECT_FALSE(in.isOpen());
    // Formats the recorder never makes are refused before ALSA is asked.
    f.bits = 24;
    EXPECT_EQ(in.open(0, f, 512), -EINVAL);
}

// What the capture side makes of ALSA's default device. The null device keeps
// no time: it would hand out silence as fast as it is read (a recorder on it
// spins and a quick recording fills the disk), so it counts as no device at
// all. A default that keeps time (here the file device, as a sound server
// would be) is a device.
struct DefaultDeviceCase {
    const char *name;
    const char *config;  // nullptr: the file device over known samples
    int openResult;      // of AlsaWaveIn::open, 0 or the error
};

class DefaultDevices : public RecorderOnFile, public ::testing::WithParamInterface<DefaultDeviceCase> {};

TEST_P(DefaultDevices, OnlyADeviceThatKeepsTimeIsADevice)
{
    const DefaultDeviceCase c = GetParam();
    if (c.config)
        sandbox.setConfig(c.config);
    else
        feed(pattern(8, 128));
    const bool usable = c.openResult == 0;
    AlsaWaveIn in;
    // A sound card of the machine's own makes the devices present whatever
    // the default is.
    int card = -1;
    if (snd_card_next(&card) != 0 || card < 0) {
        EXPECT_EQ(in.devicePresent(-1), usable);
        EXPECT_EQ(AlsaDefaultDeviceOpens(), usable);
        EXPECT_EQ(AlsaPlaybackPresent(), usable);
    }
    WaveIn::Format f;
    EXPECT_EQ(in.open(-1, f, 128), c.openResult);
    EXPECT_EQ(in.isOpen(), usable);
    in.close();

    TAudio audio;
    TRecorder &r = audio.Recorder();
    r.SetNoSamples(128);
    Received got;
    got.attach(audio, 1);
    EXPECT_EQ(r.StartRecording(), usable) << audio.ErrorText().toStdString();
    if (usable) {
        EXPECT_TRUE(got.waitFor(1));
    } else {
        EXPECT_EQ(audio.ErrorText(), QStringLiteral("Could not open the input device for recording: ") +
                                         QString::fromUtf8(snd_strerror(c.openResult)));
        EXPECT_FALSE(r.DeviceOpen());
    }
    EXPECT_TRUE(r.StopRecording());
}

INSTANTIATE_TEST_SUITE_P(
    Configurations, DefaultDevices,
    ::testing::Values(DefaultDeviceCase{"FileDevice", nullptr, 0},
                      DefaultDeviceCase{"NullDevice", "pcm.!default { type null }\n", -ENODEV},
                      DefaultDeviceCase{"MissingCard", kMissingCardConfig.constData(), -ENOENT}),
    [](const ::testing::TestParamInfo<DefaultDeviceCase> &i) { return std::string(i.param.name); });

// ---- Error texts and property rules, on a device layer that fails where a
// test says ----

class FailingWaveIn : public WaveIn {
public:
    int openError = 0, prepareError = 0, startError = 0, stopError = 0, closeError = 0;
    bool failInCapture = false;
    bool open_ = false;
    bool devicePresent(int) override { return true; }
    int open(int, const Format &, std::size_t) override
    {
        if (openError)
            return openError;
        open_ = true;
        return 0;
    }
    int prepare() override { return prepareError; }
    int start(Client &client) override
    {
        if (startError)
            return startError;
        if (failInCapture)
            client.captureFailed(-ENODEV);
        return 0;
    }
    int stop() override { return stopError; }
    int close() override
    {
        open_ = false;
        return closeError;
    }
    bool isOpen() const override { return open_; }
    std::string errorText(int e) const override { return e ? "fault " + std::to_string(-e) : std::string(); }
    uint64_t deliveredBlocks() const override { return 0; }
    uint64_t overruns() const override { return 0; }
};

struct FailureCase {
    const char *name;
    int FailingWaveIn::*step;
    bool startResult;
    bool stopResult;
    const char *text;
};

class RecorderFailures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(RecorderFailures, EachFailureGivesItsText)
{
    const FailureCase c = GetParam();
    auto device = std::make_unique<FailingWaveIn>();
    FailingWaveIn *dev = device.get();
    dev->*c.step = -5;
    TAudio audio(std::move(device));
    EXPECT_EQ(audio.Recorder().StartRecording(), c.startResult);
    if (c.startResult) {
        EXPECT_EQ(audio.Recorder().StopRecording(), c.stopResult);
    }
    EXPECT_EQ(audio.ErrorText().toStdString(), c.text);
    // A failed open or start leaves nothing open behind it.
    if (!c.startResult) {
        EXPECT_FALSE(dev->isOpen());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Steps, RecorderFailures,
    ::testing::Values(
        FailureCase{"Open", &FailingWaveIn::openError, false, true,
                    "Could not open the input device for recording: fault 5"},
        FailureCase{"Prepare", &FailingWaveIn::prepareError, false, true,
                    "Error preparing header for recording: fault 5"},
        FailureCase{"Start", &FailingWaveIn::startError, false, true, "Error starting wave record: fault 5"},
        FailureCase{"Reset", &FailingWaveIn::stopError, true, false, "Error in waveInReset"},
        FailureCase{"Close", &FailingWaveIn::closeError, true, false, "Error closing input device"}),
    [](const ::testing::TestParamInfo<FailureCase> &i) { return std::string(i.param.name); });

TEST(RecorderComponent, DeviceLostWhileRecordingStopsQuietlyWithItsText)
{
    auto device = std::make_unique<FailingWaveIn>();
    device->failInCapture = true;
    TAudio audio(std::move(device));
    EXPECT_TRUE(audio.Recorder().StartRecording());
    EXPECT_FALSE(audio.Recorder().DeviceOpen());
    EXPECT_EQ(audio.ErrorText().toStdString(), "Error adding input buffer fault 19");
    EXPECT_TRUE(audio.Recorder().StopRecording());
    EXPECT_FALSE(audio.Recorder().Opened());
}

TEST(RecorderComponent, PropertiesAndClosedTexts)
{
    TAudio audio(std::make_unique<FailingWaveIn>());
    EXPECT_EQ(audio.Version(), QStringLiteral("4.1 (32bit)"));
    audio.SetVersion(QStringLiteral("9.9"));
    EXPECT_EQ(audio.Version(), QStringLiteral("4.1 (32bit)"));
    EXPECT_EQ(audio.AudioDeviceID(), -1);
    EXPECT_FALSE(audio.SeparateCtrls());
    audio.SetAudioDeviceID(3);
    EXPECT_EQ(audio.AudioDeviceID(), 3);
    audio.SetAudioDeviceID(12);
    EXPECT_EQ(audio.AudioDeviceID(), -1);

    TRecorder &r = audio.Recorder();
    EXPECT_EQ(r.TrigLevel(), 0);
    EXPECT_FALSE(r.Triggered());
    EXPECT_EQ(r.SampleRate(), 11025u);
    EXPECT_EQ(r.NoSamples(), 8192u);
    EXPECT_EQ(r.BufferSize(), 8192u);
    // Splitting needs stereo, and going back to mono clears it.
    r.SetSplitChannels(true);
    EXPECT_FALSE(r.SplitChannels());
    r.SetChannels(TChannels::Stereo);
    r.SetSplitChannels(true);
    EXPECT_TRUE(r.SplitChannels());
    r.SetChannels(TChannels::Mono);
    EXPECT_FALSE(r.SplitChannels());
    // With SeparateCtrls off a format goes to both halves.
    r.SetBitsPerSample(TBPS::_16);
    r.SetChannels(TChannels::Stereo);
    EXPECT_EQ(audio.Player().BitsPerSample(), TBPS::_16);
    EXPECT_EQ(audio.Player().Channels(), TChannels::Stereo);
    EXPECT_EQ(r.BufferSize(), 32768u);
    audio.SetSeparateCtrls(true);
    r.SetSampleRate(44100);
    EXPECT_EQ(audio.Player().SampleRate(), 11025u);

    EXPECT_TRUE(r.StopRecording());
    EXPECT_EQ(audio.ErrorText(), QStringLiteral("Recorder already closed"));
    EXPECT_TRUE(audio.Player().StopPlaying());
    EXPECT_EQ(audio.ErrorText(), QStringLiteral("Player already closed"));
}

TEST(RecorderComponent, FormatStaysWhileRecording)
{
    TAudio audio(std::make_unique<FailingWaveIn>());
    TRecorder &r = audio.Recorder();
    ASSERT_TRUE(r.StartRecording());
    const uint8_t *before = r.Header(0).Data;
    r.SetBitsPerSample(TBPS::_16);
    r.SetNoSamples(100);
    EXPECT_EQ(r.BitsPerSample(), TBPS::_8);
    EXPECT_EQ(r.NoSamples(), 8192u);
    EXPECT_EQ(r.Header(0).Data, before);
    EXPECT_TRUE(r.StopRecording());
}

TEST(RecorderComponent, SplitInPlace)
{
    tWaveFormat s16;
    s16.BitsPerSample = TBPS::_16;
    s16.Channels = TChannels::Stereo;
    uint8_t lp[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    uint8_t rp[4] = {};
    TRecorder::SplitBuffer(s16, lp, rp, 8);
    EXPECT_EQ(Bytes(lp, lp + 4), (Bytes{1, 2, 5, 6}));
    EXPECT_EQ(Bytes(rp, rp + 4), (Bytes{3, 4, 7, 8}));
    tWaveFormat u8;
    u8.Channels = TChannels::Stereo;
    uint8_t lp8[6] = {10, 20, 11, 21, 12, 22};
    uint8_t rp8[3] = {};
    TRecorder::SplitBuffer(u8, lp8, rp8, 6);
    EXPECT_EQ(Bytes(lp8, lp8 + 3), (Bytes{10, 11, 12}));
    EXPECT_EQ(Bytes(rp8, rp8 + 3), (Bytes{20, 21, 22}));
}

TEST(RecorderComponent, MixerInfoWithoutTheDevice)
{
    TAudio audio(std::make_unique<FailingWaveIn>());
    QString name = QStringLiteral("x"), info = QStringLiteral("y");
    if (!audio.MixerSettings().Opened()) {
        EXPECT_FALSE(audio.MixerSettings().GetMixerInfo(name, info));
        EXPECT_TRUE(name.isEmpty());
        EXPECT_TRUE(info.isEmpty());
    }
    // A device number no system has is never read.
    EXPECT_FALSE(audio.MixerSettings().OpenMixer(40));
    EXPECT_FALSE(audio.MixerSettings().GetMixerInfo(name, info));
}

// The mixer reader reads the devices of the mixer's own list, numbered as
// the mixer numbers them: device 0 is the list's first device whatever
// ALSA's card numbers are (here there is no card at all).
TEST(RecorderComponent, MixerReaderReadsTheMixersDevices)
{
    AlsaSandbox sandbox;
    sandbox.setConfig(AlsaSandbox::testCardType() + AlsaSandbox::testCard("kv_rec_full", "full", "rec_full") +
                      AlsaSandbox::testCard("kv_rec_mux", "mux", "rec_mux", "Second Test Card"));
    sandbox.setMixerDevices({QStringLiteral("kv_rec_full"), QStringLiteral("kv_rec_mux")});
    TAudio audio(std::make_unique<FailingWaveIn>());
    TMixerSettings &mixer = audio.MixerSettings();
    ASSERT_TRUE(mixer.Opened());
    QString name, info;
    EXPECT_TRUE(mixer.GetMixerInfo(name, info));
    EXPECT_EQ(name.toStdString(), "Kelvano Test Card");
    EXPECT_TRUE(info.startsWith(QStringLiteral("Mixer devices present: 2. DeviceID 0 has:\r\nMaster: ")))
        << info.toStdString();
    // The master line with its level (20 of 0..31) and switch.
    ASSERT_GE(mixer.Details().size(), 2u);
    const TMixDetails &master = mixer.Details()[1];
    EXPECT_EQ(master.Name.toStdString(), "Master");
    EXPECT_EQ(master.Destination, 0);
    EXPECT_EQ(master.Source, -1);
    EXPECT_EQ(master.Left, 42281);
    EXPECT_EQ(master.Right, 42281);
    EXPECT_FALSE(master.Muted);

    ASSERT_TRUE(mixer.OpenMixer(1));
    EXPECT_TRUE(mixer.GetMixerInfo(name, info));
    EXPECT_EQ(name.toStdString(), "Second Test Card");
    EXPECT_FALSE(mixer.OpenMixer(2));
}

}  // namespace
