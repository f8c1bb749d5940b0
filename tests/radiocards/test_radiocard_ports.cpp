/*
 * Drives the tuner component TRadioCard against emulated ISA cards on a fake port bus and checks
 * both sides: what the component reports and what the emulated card decoded. Each test builds its
 * own FakeClock and bus, so every wait the driver makes is fake time that a test can bound or
 * measure. The first group covers tuning, snapping, clamping to the band, mute, signal, volume and
 * hardware seek, plus a bus with no card and port 0. The PortLog group wraps the bus in a trace
 * file and checks each operation is written out by the time it returns and ends exactly once.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "platform/PortLog.h"
#include "radiocards/PortDriverFixture.h"
#include "radiocards/RadioCard.h"

// The tuner component driving the ISA cards on the emulated bus, the way the
// program runs without port access.

namespace {

// signalOnStereoStation is what GetSignal must report on the stereo station at 88.1: 2 for
// RadioTrack, RA300 and Aztech, 1 for the other models.
struct ModelCase {
    tModel model;
    uint8_t signalOnStereoStation;
};

class RadioCardOnEmulatedBus : public testing::TestWithParam<ModelCase> {
protected:
    FakeClock clock;
    // Stations sit only at 88.1 and 95.5, so a tune elsewhere, such as the clamped 108.0, must
    // read a signal of 0.
    EmulatedPortBus bus{clock, parseStations("88.1s,95.5")};
    // Declared after clock and bus because members are built in declaration order and the card is
    // given both.
    TRadioCard card{bus, nullptr, clock};

    // Open comes after every setting so the card opens with the chosen model, port and unmuted
    // start; StoreVolume follows on an open card.
    void setUpCard(tModel m, int port = 1)
    {
        card.SetMutedStartup(false);
        card.SetModel(m);
        card.SetPort(port);
        card.SetVolumeLine(-1);
        card.SetStereo(true);
        card.Open();
        card.StoreVolume(168);
    }
};

TEST_P(RadioCardOnEmulatedBus, TunesSnapsReadsAndMutes)
{
    const ModelCase c = GetParam();
    setUpCard(c.model);
    // The emulator is found through the address the card resolved for port index 1, so the test
    // depends on that mapping, not on a fixed address.
    const uint16_t base = uint16_t(card.PortAddress());
    CardEmulator *emu = bus.cardAt(base);
    ASSERT_NE(emu, nullptr) << "opening plugs the selected card";
    EXPECT_EQ(emu->model(), c.model);

    // 88.1004 is off the grid: the component must report snapFM's result while the card decodes
    // exactly 88,100,000 Hz.
    card.Tune(card.Stereo(), bFM, 88.1004);  // off the grid: snapped
    EXPECT_DOUBLE_EQ(card.Frequency(), snapFM(c.model, 88.1004));
    EXPECT_EQ(emu->frequencyHz(), 88100000);
    card.Unmute();
    EXPECT_FALSE(card.Muted());
    EXPECT_FALSE(emu->muted());
    EXPECT_EQ(card.GetSignal(), c.signalOnStereoStation);

    // 120.0 lies above the FM band, so the request clamps to 108.0 and the card decodes
    // 108,000,000 Hz.
    card.Tune(card.Stereo(), bFM, 120.0);
    EXPECT_EQ(card.Frequency(), 108.0);
    EXPECT_EQ(emu->frequencyHz(), 108000000);
    EXPECT_EQ(card.GetSignal(), 0);

    card.Mute();
    EXPECT_TRUE(emu->muted());
    card.Tune(card.Stereo(), bFM, 95.5);  // a tune never unmutes
    EXPECT_TRUE(emu->muted());
    EXPECT_EQ(emu->frequencyHz(), 95500000);
    card.Unmute();
    // Close must leave the card muted even straight after an Unmute.
    card.Close();
    EXPECT_TRUE(emu->muted());
    EXPECT_FALSE(card.Active());
    EXPECT_EQ(emu->protocolErrors(), 0);
}

INSTANTIATE_TEST_SUITE_P(PortModels, RadioCardOnEmulatedBus,
                         testing::Values(ModelCase{mRadioTrack, 2}, ModelCase{mRA300, 2}, ModelCase{mZoltrix, 1},
                                         ModelCase{mAztech, 2}, ModelCase{mRadioTrackII, 1},
                                         ModelCase{mGemtekRC, 1}));

// With JapaneseFM set, 100.0 clamps to 91.0; port 2 of this model sits at 0x20C, and Tune(false,
// ...) must force mono on the card.
TEST(RadioCardPorts, JapaneseBandOnTheRadioTrackII)
{
    FakeClock clock;
    EmulatedPortBus bus(clock, parseStations("76.5s"));
    TRadioCard card(bus, nullptr, clock);
    card.SetModel(mRadioTrackII);
    card.SetPort(2);
    card.SetJapaneseFM(true);
    card.Open();
    card.Tune(false, bFM, 76.5);
    auto *emu = static_cast<RadioTrackIIEmulator *>(bus.cardAt(0x20C));
    ASSERT_NE(emu, nullptr);
    EXPECT_EQ(emu->frequencyHz(), 76500000);
    EXPECT_TRUE(emu->monoForced());
    EXPECT_EQ(card.GetSignal(), 1);
    card.Tune(false, bFM, 100.0);
    EXPECT_EQ(card.Frequency(), 91.0);
    EXPECT_EQ(emu->frequencyHz(), 91000000);
}

TEST(RadioCardPorts, HardwareSeekThroughTheWordInterface)
{
    FakeClock clock;
    EmulatedPortBus bus(clock, parseStations("88.1s,95.5"));
    TRadioCard card(bus, nullptr, clock);
    card.SetModel(mRadioTrackII);
    card.SetPort(1);
    card.Open();
    card.Tune(true, bFM, 90.0);
    // The start word is built for 90.0125, one 12.5 kHz step above the tuned 90.0, and sent with
    // bits 24 and 23 set.
    const uint32_t start = RT2TuneWord(90.0125, true);
    card.RT2SendWord((1u << 24) | (1u << 23) | start);
    int polls = 0;
    // Bounded at 1000 polls, so a bit that never sets fails the ASSERT_LT instead of looping
    // forever.
    while (!card.RT2StereoBit() && ++polls < 1000) {
    }
    ASSERT_LT(polls, 1000);
    uint32_t w = 0;
    card.RT2ReadWord(w);
    // For 95.5 the low 15 bits must hold (95500 + 10700) / 12.5 = 8496.
    EXPECT_EQ(((w & 0x7FFF) * 12.5 - 10700) / 1000, 95.5);
}

TEST(RadioCardPorts, RadioTrackVolumeDrivesTheCardLevel)
{
    FakeClock clock;
    EmulatedPortBus bus(clock);
    TRadioCard card(bus, nullptr, clock);
    card.SetModel(mRadioTrack);
    card.SetPort(1);
    card.SetVolumeLine(-1);
    card.Open();
    auto *emu = bus.cardAt(0x30C);
    ASSERT_NE(emu, nullptr);
    // Volume 128 must leave the card at level 8, with exactly 8 × 125 = 1000 ms of fake time
    // spent; VolumeUp then gives 144 and level 9.
    card.ChangeVolume(128);
    EXPECT_EQ(emu->level(), 8);
    EXPECT_EQ(clock.nowMs(), 8 * 125);
    card.VolumeUp();
    EXPECT_EQ(card.Volume(), 144);
    EXPECT_EQ(emu->level(), 9);
    card.ResetVolume();
    EXPECT_EQ(card.Volume(), 0);
    EXPECT_EQ(emu->level(), 0);
    EXPECT_EQ(emu->protocolErrors(), 0);
}

TEST(RadioCardPorts, NoCardOnTheBusNeverHangs)
{
    for (tModel m : {mRadioTrack, mZoltrix, mAztech, mRadioTrackII, mGemtekRC}) {
        FakeClock clock;
        EmulatedPortBus bus(clock);
        // Without auto-plugging no emulator answers, so every call must return on its own; the
        // 5000 ms fake-time bound catches waits that never end.
        bus.setAutoPlug(false);
        TRadioCard card(bus, nullptr, clock);
        card.SetModel(m);
        card.SetPort(1);
        card.SetVolumeLine(-1);
        card.Open();
        card.Unmute();
        card.Tune(true, bFM, 100.0);
        EXPECT_EQ(card.GetSignal(), 0) << m;
        card.VolumeUp();
        card.ResetVolume();
        card.Close();
        EXPECT_EQ(bus.cardAt(card.PortAddress()), nullptr);
        EXPECT_LT(clock.nowMs(), 5000) << m;
    }
}

// With port 0 the request 120.0 stays unclamped, unlike the 108.0 on a real port, and the logging
// bus records no event at all.
TEST(RadioCardPorts, PortZeroLeavesTheBusAlone)
{
    FakeClock clock;
    EmulatedPortBus bus(clock);
    bus.setLogging(true);
    TRadioCard card(bus, nullptr, clock);
    card.SetModel(mAztech);
    card.SetPort(0);
    card.Open();
    card.Tune(true, bFM, 120.0);
    EXPECT_EQ(card.Frequency(), 120.0);
    EXPECT_EQ(card.GetSignal(), 0);
    card.Close();
    EXPECT_TRUE(bus.events().empty());
}

// Returns an empty array when the file cannot be opened, so a log not yet created reads as zero
// bytes.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The card driven through a port trace, the way KELVANO_PORT_LOG runs it.
struct TracedCard {
    // Order matters: path needs dir, log needs path, card needs log, and members are built in
    // declaration order and destroyed in reverse.
    QTemporaryDir dir;
    QString path = dir.filePath("ports.log");
    FakeClock clock;
    PortLog log{std::make_unique<EmulatedPortBus>(clock, parseStations("88.1s,95.5")), path.toStdString()};
    TRadioCard card{log, nullptr, clock};

    explicit TracedCard(tModel m)
    {
        card.SetModel(m);
        card.SetPort(1);
        card.SetVolumeLine(-1);
    }
    QByteArray onDisk() const { return fileBytes(path); }
};

// Each step reads the file before flushing: equal sizes after flush mean nothing was held back,
// and growth means the step wrote something; volume steps are not required to grow the file on a
// card without volume.
TEST(RadioCardPortLog, EachOperationIsOnDiskWhenItReturns)
{
    struct Step {
        const char *name;
        bool needsVolume;  // drives only a card with a volume control
        std::function<void(TRadioCard &)> run;
    };
    const std::vector<Step> steps = {
        {"open", false, [](TRadioCard &c) { c.Open(); }},
        {"tune", false, [](TRadioCard &c) { c.Tune(true, bFM, 88.1); }},
        {"volume", true, [](TRadioCard &c) { c.ChangeVolume(128); }},
        {"unmute", false, [](TRadioCard &c) { c.Unmute(); }},
        {"signal", false, [](TRadioCard &c) { c.GetSignal(); }},
        {"volume up", true, [](TRadioCard &c) { c.VolumeUp(); }},
        {"volume down", true, [](TRadioCard &c) { c.VolumeDown(); }},
        {"reset volume", true, [](TRadioCard &c) { c.ResetVolume(); }},
        {"band", false, [](TRadioCard &c) { c.SetBand(bFM); }},
        {"mute", false, [](TRadioCard &c) { c.Mute(); }},
        {"close", false, [](TRadioCard &c) { c.Close(); }},
    };
    for (tModel m : {mRadioTrack, mRA300, mZoltrix, mAztech, mRadioTrackII, mGemtekRC}) {
        TracedCard t(m);
        QByteArray before = t.onDisk();
        for (const Step &step : steps) {
            step.run(t.card);
            const QByteArray now = t.onDisk();
            t.log.flush();
            EXPECT_EQ(now.size(), t.onDisk().size()) << step.name << " on model " << m << ": lines held back";
            if (!step.needsVolume || t.card.HasVolume()) {
                EXPECT_GT(now.size(), before.size()) << step.name << " on model " << m << ": nothing traced";
            }
            before = now;
        }
    }
}

// The two cases met in use: a tune on the RadioTrack II left the file empty,
// a mute on the RadioTrack showed only after the next tune.
TEST(RadioCardPortLog, TuneAndMuteCanBeFollowedLive)
{
    {
        TracedCard t(mRadioTrackII);
        t.card.Open();
        t.card.Tune(false, bFM, 95.5);
        // Read without any flush, so the tune's last port lines must already end the file when
        // Tune returns.
        EXPECT_TRUE(t.onDisk().endsWith("out 30c c8\nout 30c 0\nin 30c *50000\n")) << t.onDisk().right(80).constData();
    }
    {
        TracedCard t(mRadioTrack);
        t.card.Open();
        t.card.Tune(false, bFM, 95.5);
        const QByteArray tuned = t.onDisk();
        t.card.Mute();
        // The mute's two writes must follow the tune's output at once, with no later tune needed
        // to bring them out.
        EXPECT_EQ(t.onDisk().toStdString(), (tuned + "out 30c 0\nout 30c d0\n").toStdString());
    }
}

// A bus that counts the ends of the card's operations.
class OperationCountingBus : public EmulatedPortBus {
public:
    using EmulatedPortBus::EmulatedPortBus;
    int ends = 0;

protected:
    // Called by the bus when an operation ends; the test resets the count before each case.
    void operationEnded() noexcept override { ++ends; }
};

// Each writer may run other writers inside it; one end per case shows only the outermost call ends
// the operation.
TEST(RadioCardPortLog, NestedOperationsEndOnce)
{
    FakeClock clock;
    OperationCountingBus bus(clock);
    TRadioCard card(bus, nullptr, clock);
    card.SetModel(mZoltrix);
    card.SetPort(1);
    card.SetVolumeLine(-1);
    card.Open();
    const struct {
        const char *name;
        std::function<void()> run;
    } cases[] = {
        {"frequency writer", [&] { card.SetFrequency(95.5); }},
        {"band writer", [&] { card.SetBand(bFM); }},
        {"volume writer", [&] { card.SetVolume(128); }},
        {"reset volume through the set sequence", [&] { card.ResetVolume(); }},
    };
    for (const auto &c : cases) {
        bus.ends = 0;
        c.run();
        EXPECT_EQ(bus.ends, 1) << c.name;
    }
}

TEST(RadioCardPortLog, RefusedAccessIsTracedAndEndsTheOperation)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("ports.log");
    FakeClock clock;
    PortLog log(std::make_unique<DenyingPortIO>(clock), path.toStdString());
    TRadioCard card(log, nullptr, clock);
    card.SetModel(mRadioTrack);
    card.SetPort(1);
    // Open throws, yet the refused write must already be in the file as its only line.
    EXPECT_THROW(card.Open(), PortAccessDenied);
    EXPECT_EQ(fileBytes(path).toStdString(), "out 30c 0\n");
    EXPECT_THROW(card.Tune(false, bFM, 95.5), PortAccessDenied);
    // Tune throws too, after the trace has grown past what Open left.
    EXPECT_TRUE(fileBytes(path).startsWith("out 30c 0\nout 30c ")) << fileBytes(path).constData();
}

}  // namespace
