/*
 * Checks the port-I/O radio card drivers from makePortDriver against emulated cards on an
 * EmulatedPortBus timed by a FakeClock. Most tests build a PortRig for a model and port, call
 * driver operations on its CardState, and compare the bus log, rendered as lines such as "out 20c
 * d0", with a Trace built bit by bit from the expected command word. They then check what the
 * emulator decoded: frequency, mute, level, mono or stereo, and a protocol error count that should
 * stay 0. rig.clear() empties the log between steps, so each comparison covers only the calls made
 * after it.
 */
#include <cmath>
#include <gtest/gtest.h>

#include "radiocards/PortDriverFixture.h"

namespace {

// A card whose every read gives one fixed byte.
class FixedReadCard : public CardEmulator {
public:
    // The card reports itself as the RadioTrack model to its base class but takes no part in that
    // protocol; it only feeds a chosen status byte to the driver's signal read.
    explicit FixedReadCard(uint8_t value) : CardEmulator(mRadioTrack), value_(value) {}
    // Claims 8 ports so that reads anywhere from the attached base port onward land on this card.
    uint16_t portSpan() const override { return 8; }
    // Writes are dropped, so the driver's control writes still appear in the bus log but change
    // nothing here.
    void write(uint16_t, uint8_t, int64_t) override {}
    uint8_t read(uint16_t, int64_t) override { return value_; }

private:
    uint8_t value_;
};

// Builds a station list for the emulated band from text such as "88.1s,95.5", where a trailing s
// marks a stereo station, as the station comments below use it.
StationTable stations(const char *text) { return parseStations(text); }

}  // namespace

// ---------------------------------------------------------------------------
// Golden sequences of the worked examples

TEST(RadioTrackDriver, Tune87_5SendsWordA00F58LsbFirstThenSoundOn)
{
    // The word goes out least significant bit first: each 1 bit is four writes 5,5,7,7 and each 0
    // bit is 1,1,3,3, giving 24 × 4 writes before the closing pair.
    EXPECT_EQ(RadioTrackWord(87.5), 0xA00F58u);
    PortRig rig(mRadioTrack, 0x30C);
    rig.driver->tune(rig.s, false, bFM, 87.5);

    Trace want(0x30C);
    for (int i = 0; i < 24; ++i) {
        if ((0xA00F58u >> i) & 1)
            want.out({5, 5, 7, 7});
        else
            want.out({1, 1, 3, 3});
    }
    // The closing 0, 0xD8 pair is the same sequence unmute sends, so an unmuted card ends the tune
    // sounding.
    want.out({0, 0xD8});
    EXPECT_EQ(rig.trace(), want.lines());
    EXPECT_EQ(rig.card->frequencyHz(), 87500000);
    EXPECT_FALSE(rig.card->muted());
    EXPECT_EQ(rig.card->protocolErrors(), 0);
}

// Uses the RA300 model on port 0x20C to show it follows the RadioTrack protocol: with Muted set,
// the tune's last pair is the mute form 0, 0xD0 rather than 0, 0xD8.
TEST(RadioTrackDriver, TuneOfAMutedCardEndsWithTheMuteWrite)
{
    PortRig rig(mRA300, 0x20C);
    rig.s.Muted = true;
    rig.driver->tune(rig.s, false, bFM, 100.0);
    auto t = rig.trace();
    ASSERT_GE(t.size(), 2u);
    EXPECT_EQ(t[t.size() - 2], "out 20c 0");
    EXPECT_EQ(t.back(), "out 20c d0");
    EXPECT_TRUE(rig.card->muted());
    EXPECT_EQ(rig.card->frequencyHz(), 100000000);
}

TEST(RadioTrackIIDriver, Tune87_5MonoSendsWord401EB0ThenSettles)
{
    // The two words differ only in bit 22, set when stereo is false. The low part 0x1EB0 is 7856,
    // which equals (87.5 × 1000 + 10700) / 12.5 from the seek-code formula below.
    EXPECT_EQ(RT2TuneWord(87.5, false), 0x401EB0u);
    EXPECT_EQ(RT2TuneWord(87.5, true), 0x001EB0u);
    PortRig rig(mRadioTrackII, 0x30C);
    rig.driver->tune(rig.s, false, bFM, 87.5);

    Trace want(0x30C);
    // The word is framed by 0xC8, 0xC9, 0xC9 and then sent as 25 bits from bit 24 down, three
    // writes per bit.
    want.out({0xC8, 0xC9, 0xC9});
    for (int i = 24; i >= 0; --i) {
        if ((0x401EB0u >> i) & 1)
            want.out({5, 7, 5});
        else
            want.out({1, 3, 1});
    }
    // After 0xC8 and the sound-on write 0, the driver reads the port 50000 times, which the
    // emulator counts as reads since the last word.
    want.out({0xC8, 0}).in(0, 50000);
    EXPECT_EQ(rig.trace(), want.lines());
    auto &emu = rig.as<RadioTrackIIEmulator>();
    EXPECT_EQ(emu.frequencyHz(), 87500000);
    EXPECT_TRUE(emu.monoForced());
    EXPECT_EQ(emu.readsSinceWord(), 50000);
    EXPECT_EQ(emu.protocolErrors(), 0);
}

TEST(AztechDriver, Tune87_5SendsDivider3928WithTheVolumeBits)
{
    EXPECT_EQ(AztechDivider(87.5), 3928);
    PortRig rig(mAztech, 0x350);
    // Volume 168 maps to volume bits 4 in AztechDriver::volumeBits, and those bits are added to
    // every write of the tune.
    rig.s.Volume = 168;  // volume bits 4
    rig.driver->tune(rig.s, true, bFM, 87.5);

    // Besides the 3928 divider, the stereo tune sets bits 17, 18, 21 and 23. Each of the 24 bits
    // is two writes, 0x82 then 0xC2 for a one and 0x02 then 0x42 for a zero, each plus the volume
    // bits.
    const uint32_t bits = 3928u | (1u << 17) | (1u << 18) | (1u << 21) | (1u << 23);
    Trace want(0x350);
    for (int i = 0; i < 24; ++i) {
        if ((bits >> i) & 1)
            want.out({4 + 0x82, 4 + 0xC2});
        else
            want.out({4 + 0x02, 4 + 0x42});
    }
    // After a 10 ms wait, 0xC4 (0xC0 plus volume bits 4) latches the word.
    want.wait(10).out({0xC4});
    EXPECT_EQ(rig.trace(), want.lines());
    EXPECT_EQ(rig.card->frequencyHz(), 87500000);
    EXPECT_FALSE(rig.card->monoForced());
    EXPECT_EQ(rig.card->level(), 4);
    EXPECT_EQ(rig.card->protocolErrors(), 0);
}

TEST(AztechDriver, MutedTuneLatchesWithC0AndStaysSilent)
{
    PortRig rig(mAztech, 0x358);
    rig.s.Volume = 84;
    rig.s.Muted = true;
    // Muted, the latch is 0xC0 with no volume bits even though volume 84 would give bits 1. A
    // non-stereo tune leaves the card mono-forced.
    rig.driver->tune(rig.s, false, bFM, 99.0);
    EXPECT_EQ(rig.trace().back(), "out 358 c0");
    EXPECT_TRUE(rig.card->muted());
    EXPECT_TRUE(rig.card->monoForced());
    EXPECT_EQ(rig.card->frequencyHz(), 99000000);
    EXPECT_EQ(rig.card->protocolErrors(), 0);
}

TEST(GemtekDriver, Tune87_5SendsDivider7670FramedWithWaits)
{
    EXPECT_EQ(GemtekDivider(87.5), 7670u);
    PortRig rig(mGemtekRC, 0x34C);
    rig.driver->tune(rig.s, false, bFM, 87.5);

    // The 7670 divider is ORed with bits 25 and 30. The 32 bits go out least significant first,
    // two writes per bit: 6,7 for a one and 4,5 for a zero.
    const uint32_t bits = 7670u | (1u << 25) | (1u << 30);
    Trace want(0x34C);
    // The same frame of 3, a 5 ms wait, 7 and another 5 ms wait goes before and after the bits.
    // The final 0x20 matches the unmute write in the mute tests.
    want.out({3}).wait(5).out({7}).wait(5);
    for (int i = 0; i < 32; ++i) {
        if ((bits >> i) & 1)
            want.out({6, 7});
        else
            want.out({4, 5});
    }
    want.out({3}).wait(5).out({7}).wait(5).out({0x20});
    EXPECT_EQ(rig.trace(), want.lines());
    EXPECT_EQ(rig.card->frequencyHz(), 87500000);
    EXPECT_EQ(rig.card->protocolErrors(), 0);
}

TEST(ZoltrixDriver, Tune87_5SendsDivider19630InTheTemplate)
{
    EXPECT_EQ(ZoltrixDivider(87.5), 19630);
    // The divider is sent as two bytes, the low byte 0xAE and the high byte 0x4C.
    EXPECT_EQ(ZoltrixDivider(87.5) & 0xFF, 0xAE);
    EXPECT_EQ(ZoltrixDivider(87.5) >> 8, 0x4C);
    PortRig rig(mZoltrix, 0x300);
    rig.s.Volume = 128;  // level byte 7
    rig.driver->tune(rig.s, true, bFM, 87.5);

    // The card's template with 0xAE at positions 10-17, 0x4C at 19-26 and
    // stereo at 33.
    const char *tmpl = "1100010010000000010000000010110000010000000010000000000000000000";
    std::string b(tmpl);
    for (int i = 0; i < 8; ++i) {
        // The template's positions are counted from one, so position 10 is index 9. Each byte goes
        // in most significant bit first, at indices 9–16 and 18–25.
        b[9 + i] = ((0xAE >> (7 - i)) & 1) ? '1' : '0';
        b[18 + i] = ((0x4C >> (7 - i)) & 1) ? '1' : '0';
    }
    // Index 32 is position 33, set because the tune asks for stereo.
    b[32] = '1';
    Trace want(0x300);
    // Before the bits, the driver writes 0, 0, reads 3 times, then writes 0x40, 0xC0.
    want.out({0, 0}).in(3).out({0x40, 0xC0});
    // Only the first 45 of the template's 64 characters are sent, three writes each: 0x80, 0x00,
    // 0x80 for a one and 0xC0, 0x40, 0xC0 for a zero.
    for (int pos = 0; pos < 45; ++pos) {
        if (b[pos] == '1')
            want.out({0x80, 0x00, 0x80});
        else
            want.out({0xC0, 0x40, 0xC0});
    }
    // The trailer ends with the level byte 7 for volume 128, then two reads.
    want.out({0x80, 0xC0, 0x40, 7}).in(2);
    EXPECT_EQ(rig.trace(), want.lines());
    auto &emu = rig.as<ZoltrixEmulator>();
    EXPECT_EQ(emu.frequencyHz(), 87500000);
    EXPECT_TRUE(emu.stereoMode());
    EXPECT_EQ(emu.level(), 7);
    EXPECT_FALSE(emu.muted());
    EXPECT_EQ(emu.protocolErrors(), 0);
}

// ---------------------------------------------------------------------------
// Volume

TEST(RadioTrackDriver, SetVolume64To16IsOneDownPulseOf375ms)
{
    PortRig rig(mRadioTrack, 0x30C);
    // The card starts at level 4, and volume 16 is level 1. The driver sends one down pulse, 0x48,
    // held 3 steps × 125 ms = 375 ms, then 0xC8.
    rig.card->setLevel(4);
    rig.s.Volume = 64;
    rig.s.OpenMuted = true;
    rig.driver->setVolume(rig.s, 16);
    EXPECT_EQ(rig.trace(), Trace(0x30C).out({0x48}).wait(375).out({0xC8}).lines());
    EXPECT_EQ(rig.s.Volume, 16);
    EXPECT_FALSE(rig.s.Muted);
    // Any volume change clears OpenMuted and, above 0, Muted as well.
    EXPECT_FALSE(rig.s.OpenMuted);
    EXPECT_EQ(rig.card->level(), 1);
    EXPECT_EQ(rig.clock.nowMs(), 375);
}

TEST(RadioTrackDriver, VolumeStepsAndResetFollowTheCardLevel)
{
    PortRig rig(mRadioTrack, 0x30C);
    // From level 0, volume 256 is 16 steps up: 0x88 held 16 × 125 = 2000 ms.
    rig.driver->setVolume(rig.s, 256);
    EXPECT_EQ(rig.trace(), Trace(0x30C).out({0x88}).wait(2000).out({0xC8}).lines());
    EXPECT_EQ(rig.card->level(), 16);

    rig.clear();
    rig.driver->volumeUp(rig.s);  // at the top: nothing sent
    EXPECT_TRUE(rig.trace().empty());
    EXPECT_EQ(rig.s.Volume, 256);

    // One step down is 16 volume units (256 → 240) and one 125 ms pulse.
    rig.driver->volumeDown(rig.s);
    EXPECT_EQ(rig.trace(), Trace(0x30C).out({0x48}).wait(125).out({0xC8}).lines());
    EXPECT_EQ(rig.s.Volume, 240);
    EXPECT_EQ(rig.card->level(), 15);
    EXPECT_FALSE(rig.s.Muted);

    rig.clear();
    rig.s.OpenMuted = true;
    // Reset holds the down pulse for the full 2000 ms, whatever the level, and leaves Volume 0
    // with Muted set.
    rig.driver->resetVolume(rig.s);
    EXPECT_EQ(rig.trace(), Trace(0x30C).out({0x48}).wait(2000).out({0xC8}).lines());
    EXPECT_EQ(rig.s.Volume, 0);
    EXPECT_TRUE(rig.s.Muted);
    EXPECT_FALSE(rig.s.OpenMuted);
    EXPECT_EQ(rig.card->level(), 0);
    EXPECT_FALSE(rig.card->audible());

    rig.clear();
    rig.s.Muted = false;
    // At volume 0 there is nothing lower to send, yet the driver still marks the state Muted.
    rig.driver->volumeDown(rig.s);  // at 0: only the fields change
    EXPECT_TRUE(rig.trace().empty());
    EXPECT_TRUE(rig.s.Muted);
    EXPECT_EQ(rig.card->protocolErrors(), 0);
}

TEST(AztechDriver, VolumeBitsFollowTheStepCount)
{
    struct Case {
        int volume;
        uint8_t bits;
    } cases[] = {{0, 0}, {42, 0}, {84, 1}, {126, 4}, {168, 4}, {210, 4}, {252, 5}, {256, 5}};
    CardState s = stateFor(mAztech, 0x350);
    for (const Case &c : cases)
        EXPECT_EQ(AztechDriver::volumeBits(s, c.volume), c.bits) << c.volume;
}

TEST(AztechDriver, SetVolumeWritesTheBitsTwiceOnlyOnAChange)
{
    PortRig rig(mAztech, 0x350);
    rig.driver->setVolume(rig.s, 168);
    // The volume bits are written twice in a row.
    EXPECT_EQ(rig.trace(), Trace(0x350).out({4, 4}).lines());
    EXPECT_EQ(rig.card->level(), 4);
    rig.clear();
    // Volume 170 gives the same bits as 168, so no write is made.
    rig.driver->setVolume(rig.s, 170);  // quantised to 168 again
    EXPECT_TRUE(rig.trace().empty());
    rig.driver->setVolume(rig.s, 252);
    EXPECT_EQ(rig.trace(), Trace(0x350).out({5, 5}).lines());
    EXPECT_EQ(rig.card->level(), 5);
    EXPECT_EQ(rig.card->protocolErrors(), 0);
}

TEST(AztechDriver, VolumeUpStopsAtTheLastStepBelowTheMaximum)
{
    PortRig rig(mAztech, 0x350);
    rig.s.Volume = 252;
    // At 252 there is no higher bit setting, so volumeUp leaves the volume and the bus untouched.
    rig.driver->volumeUp(rig.s);
    EXPECT_EQ(rig.s.Volume, 252);
    EXPECT_TRUE(rig.trace().empty());
    EXPECT_FALSE(rig.s.Muted);

    rig.s.Volume = 168;
    // From 168 a single step lands on 252 and writes the new bits 5 twice.
    rig.driver->volumeUp(rig.s);
    EXPECT_EQ(rig.s.Volume, 252);
    EXPECT_EQ(rig.trace(), Trace(0x350).out({5, 5}).lines());
}

TEST(ZoltrixDriver, UnmuteAtVolume0SendsNothingAndStaysMuted)
{
    PortRig rig(mZoltrix, 0x30C);
    rig.s.Muted = true;
    rig.s.OpenMuted = true;
    rig.s.Volume = 0;
    // At volume 0 there is no level byte to send, so unmute writes nothing and Muted stays set,
    // while OpenMuted is still cleared.
    rig.driver->unmute(rig.s);
    EXPECT_TRUE(rig.trace().empty());
    EXPECT_TRUE(rig.s.Muted);
    EXPECT_FALSE(rig.s.OpenMuted);
}

TEST(ZoltrixDriver, VolumeSequences)
{
    PortRig rig(mZoltrix, 0x30C);
    rig.s.Muted = true;
    // The level here is volume / 16 − 1: 32 gives level 1, written as out 1 with one read, after
    // the unmute form out 0, a 10 ms wait and 2 reads.
    rig.driver->setVolume(rig.s, 32);  // muted first: unmute, then the level
    EXPECT_EQ(rig.trace(), Trace(0x30C).out({0}).wait(10).in(2).out({1}).in(0).lines());
    EXPECT_FALSE(rig.s.Muted);
    EXPECT_EQ(rig.card->level(), 1);
    EXPECT_FALSE(rig.card->muted());

    rig.clear();
    // 48 is level 2, written as out 2 followed by one read.
    rig.driver->volumeUp(rig.s);
    EXPECT_EQ(rig.trace(), Trace(0x30C).out({2}).in(0).lines());
    EXPECT_EQ(rig.s.Volume, 48);

    rig.clear();
    rig.driver->volumeDown(rig.s);
    rig.driver->volumeDown(rig.s);
    rig.driver->volumeDown(rig.s);  // reaches 0: the mute form
    // 48 down to 32 and 16 writes levels 1 and 0. The third step reaches volume 0 and sends the
    // mute form, out 0, 0 then 3 reads.
    EXPECT_EQ(rig.trace(), Trace(0x30C).out({1}).in(0).out({0}).in(0).out({0, 0}).in(3).lines());
    EXPECT_EQ(rig.s.Volume, 0);
    EXPECT_TRUE(rig.s.Muted);
    EXPECT_TRUE(rig.card->muted());
    EXPECT_EQ(rig.card->protocolErrors(), 0);
}

TEST(ZoltrixDriver, VolumeZeroWhileSoundingNeverWritesLevelFF)
{
    // Open without a muted start and a restored volume of 0: the card plays
    // with no level to write; tunes and readings silence it instead.
    PortRig rig(mZoltrix, 0x30C, stations("95.5s"));
    rig.s.Volume = 0;
    rig.driver->open(rig.s);
    EXPECT_FALSE(rig.s.Muted);
    // The stereo tune and the signal reading both leave the card silent, which the muted() check
    // at the end confirms.
    rig.driver->tune(rig.s, true, bFM, 95.5);
    rig.s.Frequency = 95.5;
    EXPECT_EQ(rig.driver->signal(rig.s), 1);
    for (const std::string &line : rig.trace())
        EXPECT_NE(line, "out 30c ff");
    EXPECT_EQ(rig.card->protocolErrors(), 0);
    EXPECT_TRUE(rig.card->muted());
}

TEST(ZoltrixDriver, LevelByteStaysWithinTheCardsRange)
{
    CardState s = stateFor(mZoltrix, 0x30C);
    // With the default step of 16, both ends of the volume range map into 0..15.
    EXPECT_EQ(ZoltrixDriver::level(s, 16), 0);
    EXPECT_EQ(ZoltrixDriver::level(s, 256), 15);
    EXPECT_EQ(ZoltrixDriver::level(s, 0), 0);
    // With a step of 1, volume 128 would lie past level 15 and is held at 15.
    s.VolumeStep = 1;  // volume on a mixer line
    EXPECT_EQ(ZoltrixDriver::level(s, 128), 15);
    EXPECT_EQ(ZoltrixDriver::level(s, 5), 4);

    PortRig rig(mZoltrix, 0x30C);
    rig.s.VolumeStep = 1;
    rig.s.Volume = 200;
    // This also runs through a tune and an unmute to show the level the card receives stays at 15.
    rig.driver->tune(rig.s, false, bFM, 90.0);
    rig.driver->unmute(rig.s);
    EXPECT_EQ(rig.card->level(), 15);
    EXPECT_EQ(rig.card->protocolErrors(), 0);
}

TEST(PortDrivers, NoVolumeControlNeverDividesByZero)
{
    // VolumeStep 0 (no volume control chosen): the model's own step is used.
    for (tModel m : {mRadioTrack, mZoltrix, mAztech}) {
        PortRig rig(m, m == mAztech ? 0x350 : 0x30C, stations("95.5"));
        rig.s.VolumeStep = 0;
        rig.s.VolumeMax = 0;
        rig.s.Volume = 168;
        rig.driver->open(rig.s);
        rig.driver->tune(rig.s, false, bFM, 95.5);
        rig.driver->unmute(rig.s);
        rig.s.Frequency = 95.5;
        rig.driver->signal(rig.s);
        rig.driver->volumeDown(rig.s);
        rig.driver->setVolume(rig.s, 84);
        EXPECT_EQ(rig.card->frequencyHz(), 95500000) << m;
        EXPECT_EQ(rig.card->protocolErrors(), 0) << m;
    }
    CardState s = stateFor(mAztech, 0x350);
    s.VolumeStep = 0;
    // A zero step still gives bits 4 for volume 168, the same as the default state.
    EXPECT_EQ(AztechDriver::volumeBits(s, 168), 4);
}

// ---------------------------------------------------------------------------
// Open, mute and unmute

TEST(PortDrivers, OpenFollowsTheMutedStart)
{
    struct Case {
        tModel model;
        uint16_t port;
        bool openMuted;
        std::vector<std::string> trace;
    } cases[] = {
        {mRadioTrack, 0x30C, false, Trace(0x30C).out({0, 0xD8})},
        {mRadioTrack, 0x30C, true, Trace(0x30C).out({0, 0xD0})},
        {mZoltrix, 0x30C, false, Trace(0x30C).out({0}).in(2)},
        {mZoltrix, 0x30C, true, Trace(0x30C).out({0, 0}).in(3)},
        {mAztech, 0x350, false, Trace(0x350).out({4, 4})},
        {mAztech, 0x350, true, Trace(0x350).out({0, 0})},
        {mRadioTrackII, 0x20C, false, Trace(0x20C).out({0})},
        {mRadioTrackII, 0x20C, true, Trace(0x20C).out({1})},
        {mGemtekRC, 0x34C, false, Trace(0x34C).out({0x20})},
        // A muted start keeps the card silent (and Muted true) until unmuted.
        {mGemtekRC, 0x34C, true, Trace(0x34C).out({0x10})},
    };
    for (const Case &c : cases) {
        PortRig rig(c.model, c.port);
        rig.s.Volume = 168;
        // Muted starts as the opposite of OpenMuted, so the check after open shows open sets it
        // from OpenMuted.
        rig.s.Muted = !c.openMuted;
        rig.s.OpenMuted = c.openMuted;
        rig.driver->open(rig.s);
        EXPECT_EQ(rig.trace(), c.trace) << c.model << " " << c.openMuted;
        EXPECT_EQ(rig.s.Muted, c.openMuted) << c.model;
        EXPECT_EQ(rig.card->muted(), c.openMuted) << c.model;
        EXPECT_EQ(rig.card->protocolErrors(), 0) << c.model;
    }
}

TEST(PortDrivers, MuteAndUnmuteSequences)
{
    struct Case {
        tModel model;
        uint16_t port;
        std::vector<std::string> mute, unmute;
    } cases[] = {
        {mRadioTrack, 0x30C, Trace(0x30C).out({0, 0xD0}), Trace(0x30C).out({0, 0xD8})},
        {mZoltrix, 0x30C, Trace(0x30C).out({0, 0}).in(3), Trace(0x30C).out({0, 7}).in(2)},
        {mAztech, 0x350, Trace(0x350).out({0, 0}), Trace(0x350).out({1, 1})},
        {mRadioTrackII, 0x30C, Trace(0x30C).out({1}), Trace(0x30C).out({0})},
        {mGemtekRC, 0x30C, Trace(0x30C).out({0x10}), Trace(0x30C).out({0x20})},
    };
    for (const Case &c : cases) {
        PortRig rig(c.model, c.port);
        // Aztech uses 84, bits 1, so its unmute writes 1, 1. The others use 128, which for Zoltrix
        // is level 7.
        rig.s.Volume = c.model == mAztech ? 84 : 128;
        rig.driver->mute(rig.s);
        EXPECT_EQ(rig.trace(), c.mute) << c.model;
        EXPECT_TRUE(rig.s.Muted);
        EXPECT_TRUE(rig.card->muted());
        rig.clear();
        rig.s.OpenMuted = true;
        rig.driver->unmute(rig.s);
        EXPECT_EQ(rig.trace(), c.unmute) << c.model;
        EXPECT_FALSE(rig.s.Muted) << c.model;
        EXPECT_FALSE(rig.card->muted()) << c.model;
        rig.clear();
        // Close must leave the card silent and writes the same sequence as mute.
        rig.driver->close(rig.s);
        EXPECT_EQ(rig.trace(), c.mute) << c.model;
        EXPECT_TRUE(rig.s.Muted);
        EXPECT_EQ(rig.card->protocolErrors(), 0) << c.model;
    }
}

TEST(RadioTrackIIDriver, UnmuteWithoutAVolumeControlStaysUnmuted)
{
    PortRig rig(mRadioTrackII, 0x30C);
    rig.s.Muted = true;
    // With VolumeMax at its default, volume 0 does not stop the unmute.
    rig.s.Volume = 0;
    rig.driver->unmute(rig.s);
    EXPECT_FALSE(rig.s.Muted);
    rig.driver->tune(rig.s, true, bFM, 91.0);  // the tune keeps it sounding
    EXPECT_FALSE(rig.card->muted());

    // Once a volume range exists, a zero volume keeps the card muted on unmute.
    rig.s.VolumeMax = 256;  // volume on a mixer line, turned down to 0
    rig.driver->unmute(rig.s);
    EXPECT_TRUE(rig.s.Muted);
}

// ---------------------------------------------------------------------------
// Signal readings

TEST(RadioTrackDriver, SignalMapsTheStatusByte)
{
    struct Case {
        uint8_t read;
        uint8_t signal;
    } cases[] = {{0xFE, 3}, {0xFD, 2}, {0xFF, 0}, {0x00, 3}};
    for (const Case &c : cases) {
        FakeClock clock;
        EmulatedPortBus bus(clock);
        // Auto-plug is off so the bus does not attach its own emulator; only the FixedReadCard
        // answers the port.
        bus.setAutoPlug(false);
        bus.attach(0x30C, std::make_unique<FixedReadCard>(c.read));
        bus.setLogging(true);
        auto driver = makePortDriver(mRadioTrack, bus);
        CardState s = stateFor(mRadioTrack, 0x30C);
        EXPECT_EQ(driver->signal(s), c.signal) << int(c.read);
        // The reading writes 0xF8, 0, 0xD8, waits 150 ms, reads once, waits 10 ms, then writes
        // 0xE8, 0, 0xD8.
        EXPECT_EQ(traceOf(bus.events()),
                  Trace(0x30C).out({0xF8, 0, 0xD8}).wait(150).in().wait(10).out({0xE8, 0, 0xD8}).lines());
    }
}

TEST(PortDrivers, SignalReadingsFromTheEmulatedStations)
{
    // f is tuned with st, then read with the Stereo property prop.
    struct Case {
        tModel model;
        uint16_t port;
        double f;
        bool st, prop;
        uint8_t want;
    } cases[] = {
        {mRadioTrack, 0x30C, 88.1, false, false, 2},  // stereo station
        {mRadioTrack, 0x30C, 95.5, false, false, 3},  // mono station
        {mRadioTrack, 0x30C, 90.0, false, false, 0},
        {mZoltrix, 0x30C, 88.1, true, true, 1},
        {mZoltrix, 0x30C, 95.5, false, false, 1},
        {mZoltrix, 0x30C, 88.1, false, true, 0},  // tuned mono, read as stereo
        {mZoltrix, 0x30C, 90.0, true, true, 0},
        {mAztech, 0x350, 88.1, true, true, 2},
        {mAztech, 0x350, 88.1, false, true, 3},  // stereo station, mono forced
        {mAztech, 0x350, 95.5, true, true, 3},
        {mAztech, 0x350, 90.0, true, true, 0},
        {mRadioTrackII, 0x30C, 88.1, true, true, 1},
        {mRadioTrackII, 0x30C, 95.5, false, false, 1},
        {mRadioTrackII, 0x30C, 90.0, true, true, 0},
        {mGemtekRC, 0x34C, 88.1, false, false, 1},
        {mGemtekRC, 0x34C, 90.0, false, false, 0},
    };
    for (const Case &c : cases) {
        PortRig rig(c.model, c.port, stations("88.1s,95.5"));
        rig.s.Volume = 128;
        rig.driver->tune(rig.s, c.st, bFM, c.f);
        rig.s.Frequency = c.f;
        rig.s.Stereo = c.prop;
        EXPECT_EQ(rig.driver->signal(rig.s), c.want) << c.model << " " << c.f << " " << c.st;
        EXPECT_EQ(rig.card->protocolErrors(), 0) << c.model;
    }
}

TEST(AztechDriver, SignalReadsEightPortsPerPass)
{
    PortRig rig(mAztech, 0x350, stations("88.1s"));
    rig.driver->tune(rig.s, true, bFM, 88.1);
    rig.clear();
    rig.bus.setLogging(false);
    uint64_t before = rig.bus.reads();
    EXPECT_EQ(rig.driver->signal(rig.s), 2);
    // 81920 reads over eight ports is 10240 passes. The clock moves 11 ms, 10 before the reads and
    // 1 after.
    EXPECT_EQ(rig.bus.reads() - before, 81920u);
    EXPECT_EQ(rig.clock.nowMs(), 10 + 1);
}

TEST(GemtekDriver, SignalNeedsFifteenClearReads)
{
    PortRig rig(mGemtekRC, 0x34C, stations("88.1"));
    rig.driver->tune(rig.s, false, bFM, 88.1);
    rig.clear();
    EXPECT_EQ(rig.driver->signal(rig.s), 1);
    Trace want(0x34C);
    // The first read comes after a 5 ms wait, then 15 more reads each after 5 ms: 16 reads and 80
    // ms in all.
    want.wait(5).in();
    for (int i = 0; i < 15; ++i)
        want.wait(5).in();
    EXPECT_EQ(rig.trace(), want.lines());
}

TEST(RadioTrackIIDriver, SignalRetunesThenPollsForF8)
{
    PortRig rig(mRadioTrackII, 0x30C, stations("88.1"));
    rig.s.Frequency = 88.1;
    rig.s.Stereo = false;
    // Signal sends a fresh tune word for the state's frequency and mono setting, then polls; the
    // emulator counts kSettleReads + 1 reads until the stereo bit appears.
    EXPECT_EQ(rig.driver->signal(rig.s), 1);
    auto &emu = rig.as<RadioTrackIIEmulator>();
    EXPECT_EQ(emu.lastWord(), RT2TuneWord(88.1, false));
    EXPECT_EQ(emu.readsSinceWord(), RadioTrackIIEmulator::kSettleReads + 1);

    rig.s.Frequency = 88.2;
    // Off any station no stereo bit appears, and the reading gives 0 after 5000 reads.
    EXPECT_EQ(rig.driver->signal(rig.s), 0);
    EXPECT_EQ(emu.readsSinceWord(), 5000);
}

// ---------------------------------------------------------------------------
// RadioTrack II word interface

TEST(RadioTrackIIWords, SendWordFramesMsbFirstAndRewritesTheMuteState)
{
    PortRig rig(mRadioTrackII, 0x30C);
    rig.s.Muted = true;
    const uint32_t w = 0x1A5F0F3;  // 25 bits
    RT2SendWord(rig.bus, rig.s, w);
    Trace want(0x30C);
    want.out({0xC8, 0xC9, 0xC9});
    for (int i = 24; i >= 0; --i) {
        if ((w >> i) & 1)
            want.out({5, 7, 5});
        else
            want.out({1, 3, 1});
    }
    // The last write follows the state: 1 while Muted, where the unmuted tune above ends with 0.
    want.out({0xC8, 1});
    EXPECT_EQ(rig.trace(), want.lines());
}

TEST(RadioTrackIIWords, HardwareSeekFindsTheNextStationAndReadsItBack)
{
    PortRig rig(mRadioTrackII, 0x30C, stations("88.1s,95.5,101.3s"));
    rig.bus.setLogging(false);
    auto &emu = rig.as<RadioTrackIIEmulator>();
    struct Case {
        double from;
        bool up;
        double found;
    } cases[] = {{89.0, true, 95.5}, {95.5, true, 95.5}, {95.4875, false, 88.1},
                 {102.0, true, 88.1},  // wraps around the band
                 {87.5, false, 101.3}};
    for (const Case &c : cases) {
        uint32_t code = RT2TuneWord(c.from, true);
        // The seek word sets bit 24, bit 23 for upward, 2 in bits 16–17, and the start code from
        // RT2TuneWord.
        uint32_t seek = (1u << 24) | (c.up ? 1u << 23 : 0u) | (2u << 16) | code;
        RT2SendWord(rig.bus, rig.s, seek);
        int polls = 0;
        // The stereo bit marks the end of the seek; 100 polls bound the wait.
        while (!RT2StereoBit(rig.bus, rig.s) && polls < 100)
            ++polls;
        EXPECT_LT(polls, 100);
        // A sentinel value shows RT2ReadWord actually overwrote the word.
        uint32_t status = 0xDEADBEEF;
        RT2ReadWord(rig.bus, rig.s, status);
        // Seeking up from 95.5 itself finds 95.5, so a seek can stop on its start code. Down from
        // 95.4875 skips to 88.1, and both directions wrap around the band.
        EXPECT_EQ(status, RT2TuneWord(c.found, true)) << c.from;
        EXPECT_EQ(emu.frequencyHz(), hzOf(c.found));
        EXPECT_FALSE(rig.card->muted());
    }
    EXPECT_EQ(emu.seeks(), 5);
    EXPECT_EQ(emu.protocolErrors(), 0);
}

// The seek start codes: the whole part of ((f -+ u) * 1000 + 10700) / 12.5,
// where the grid value lands a hair below a whole number in binary floating
// point (90.1 down) and must keep its code rather than lose a step.
TEST(RadioTrackIIWords, SeekCodesKeepGridPointsWhole)
{
    struct Case {
        double f;
        bool up;
        uint32_t code;
    } cases[] = {{90.1, false, 8063}, {104.3, false, 9199}, {90.1, true, 8065}, {87.0, false, 7815},
                 {108.0, true, 9497}};
    for (const Case &c : cases) {
        // Starting 12.5 kHz off the grid point: 90.1 down starts at 90.0875, and (90087.5 + 10700)
        // / 12.5 = 8063 exactly; 90.1 up gives 100812.5 / 12.5 = 8065.
        const double start = c.up ? c.f + 0.0125 : c.f - 0.0125;
        const uint32_t w = RT2SeekWord(start, c.up, 3, true);
        EXPECT_EQ(w & 0x7FFF, c.code) << c.f << (c.up ? " up" : " down");
        // The fixed fields checked: 1 in bits 24 and up, the direction in bit 23, the third
        // argument in bits 16–17, bit 22 set when the last argument is true, and the 15-bit code
        // in bits 0–14.
        EXPECT_EQ(w >> 24, 1u);
        EXPECT_EQ(bool(w & (1u << 23)), c.up);
        EXPECT_EQ((w >> 16) & 3, 3u);
        EXPECT_TRUE(w & (1u << 22));
        EXPECT_EQ(w & 0x3C8000, 0u);  // the bits the card leaves unused
        EXPECT_NEAR(RT2WordFrequency(w), start, 1e-9);
    }
    // Off the grid the fraction goes: 90.106 MHz lies between two codes.
    EXPECT_EQ(RT2FrequencyCode(90.106), 8064u);
    // The card's tune word and the seek word share one code on every grid
    // point of the card, Japanese FM included.
    for (int k = 0; k <= 2560; ++k) {
        const double f = 76.0 + k * 0.0125;
        ASSERT_EQ(RT2TuneWord(f, true), RT2SeekWord(f, false, 0, false) & 0x7FFF) << f;
        ASSERT_EQ(RT2TuneWord(f, true), uint32_t(std::lround((f * 1000 + 10700) / 12.5))) << f;
    }
}

// With no station anywhere the card's seek runs off the band's end.
TEST(RadioTrackIIWords, SeekWithNoStationEndsBeyondTheBand)
{
    PortRig rig(mRadioTrackII, 0x30C, stations(""));
    for (bool up : {true, false}) {
        // No stop limit here: the emulator ends an empty seek by raising the stereo bit.
        RT2SendWord(rig.bus, rig.s, RT2SeekWord(95.0, up, 0, false));
        while (!RT2StereoBit(rig.bus, rig.s)) {
        }
        uint32_t w = 0;
        RT2ReadWord(rig.bus, rig.s, w);
        // The seek ends one 12.5 kHz step past the band: 108.0125 going up and 75.9875 going down.
        EXPECT_NEAR(RT2WordFrequency(w), up ? 108.0125 : 75.9875, 1e-9);
    }
}

TEST(RadioTrackIIWords, ReadWordFramingAndStatusBits)
{
    PortRig rig(mRadioTrackII, 0x30C);
    rig.driver->tune(rig.s, true, bFM, 108.0);
    rig.clear();
    uint32_t w = 0;
    RT2ReadWord(rig.bus, rig.s, w);
    EXPECT_EQ(w, RT2TuneWord(108.0, true));
    Trace want(0x30C);
    // The read opens with 1, 0, 0, then clocks 24 bits with 0, 2, 2, 0 and one read each, and
    // closes with 0.
    want.out({1, 0, 0});
    for (int i = 0; i < 24; ++i)
        want.out({0, 2, 2, 0}).in();
    want.out({0});
    EXPECT_EQ(rig.trace(), want.lines());
    EXPECT_EQ(rig.card->protocolErrors(), 0);
}

// ---------------------------------------------------------------------------
// Without a port or without a card

TEST(PortDrivers, PortZeroSendsNothingAndChangesNothing)
{
    for (tModel m : {mRadioTrack, mRA300, mZoltrix, mAztech, mRadioTrackII, mGemtekRC}) {
        FakeClock clock;
        EmulatedPortBus bus(clock);
        bus.setLogging(true);
        auto driver = makePortDriver(m, bus);
        ASSERT_TRUE(driver) << m;
        // Port 0 means no card is configured: every call returns at once, with no bus event, no
        // clock time and no change to the state fields.
        CardState s = stateFor(m, 0);
        s.Volume = 100;
        s.OpenMuted = true;
        const CardState before = s;
        driver->open(s);
        driver->unmute(s);
        driver->volumeUp(s);
        driver->volumeDown(s);
        driver->setVolume(s, 200);
        driver->resetVolume(s);
        driver->tune(s, true, bFM, 100.0);
        EXPECT_EQ(driver->signal(s), 0) << m;
        driver->mute(s);
        driver->close(s);
        uint32_t w = 0x123456;
        RT2SendWord(bus, s, 0x1000000);
        RT2ReadWord(bus, s, w);
        // RT2ReadWord leaves the caller's word as it was when the port is 0.
        EXPECT_EQ(w, 0x123456u);
        EXPECT_FALSE(RT2StereoBit(bus, s));
        EXPECT_TRUE(bus.events().empty()) << m;
        EXPECT_EQ(s.Muted, before.Muted);
        EXPECT_EQ(s.OpenMuted, before.OpenMuted);
        EXPECT_EQ(s.Volume, before.Volume);
        EXPECT_EQ(clock.nowMs(), 0);
    }
}

TEST(PortDrivers, SerialModelsHaveNoPortDriver)
{
    FakeClock clock;
    EmulatedPortBus bus(clock);
    for (tModel m : {mWizard, mRadioMan, mRadionMaru, mRajikoma})
        EXPECT_EQ(makePortDriver(m, bus), nullptr);
}

TEST(PortDrivers, NoCardAnswersReadsNothingTunedAndNeverHangs)
{
    // Every read of a floating bus gives 0xFF.
    for (tModel m : {mRadioTrack, mZoltrix, mAztech, mRadioTrackII, mGemtekRC}) {
        FakeClock clock;
        EmulatedPortBus bus(clock);
        // Without auto-plug, open attaches nothing, so every read returns the floating 0xFF.
        bus.setAutoPlug(false);
        auto driver = makePortDriver(m, bus);
        CardState s = stateFor(m, 0x30C);
        s.Volume = 128;
        driver->open(s);
        driver->unmute(s);
        driver->tune(s, true, bFM, 100.0);
        s.Frequency = 100.0;
        EXPECT_EQ(driver->signal(s), 0) << m;
        driver->volumeUp(s);
        driver->volumeDown(s);
        driver->close(s);
        uint32_t w = 7;
        RT2ReadWord(bus, s, w);
        // 24 read bits of 0xFF give a word of all ones, and no stereo bit is seen.
        EXPECT_EQ(w, 0xFFFFFFu);
        EXPECT_FALSE(RT2StereoBit(bus, s));
        EXPECT_EQ(bus.cardAt(0x30C), nullptr);
        // Bounds on reads and elapsed time show each driver's polling ends on its own with no card
        // present.
        EXPECT_LT(bus.reads(), 60000u) << m;
        EXPECT_LT(clock.nowMs(), 1000) << m;
    }
}

TEST(PortDrivers, OpenPlugsTheEmulatorOfTheSelectedCard)
{
    FakeClock clock;
    // Auto-plug is on by default, so open attaches the selected model's emulator at the state's
    // port, here 0x24C.
    EmulatedPortBus bus(clock, parseStations("88.1s"));
    auto driver = makePortDriver(mGemtekRC, bus);
    CardState s = stateFor(mGemtekRC, 0x24C);
    driver->open(s);
    ASSERT_NE(bus.cardAt(0x24C), nullptr);
    EXPECT_EQ(bus.cardAt(0x24C)->model(), mGemtekRC);
    driver->tune(s, false, bFM, 88.1);
    EXPECT_EQ(driver->signal(s), 1);
}
