/*
 * Checks the emulated ISA port bus and the card emulators that let port-based radio models run
 * without hardware. EmulatedPortBus stands in for PortIO: with no card, reads float at 0xFF and
 * writes go nowhere; plugged emulators answer across their port span; waits advance the FakeClock;
 * an optional event log records accesses with virtual times. Station tables, parsed from a string
 * or taken from the environment, give emulators stations to report and to seek to. Each emulator
 * test writes raw byte sequences and then checks the counts of protocol errors and decoded frames,
 * and the frequency, level or mute state it ended with.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "radiocards/emulated/CardEmulators.h"
#include "platform/Clock.h"
#include "platform/FakeClock.h"
#include "radiocards/emulated/EmulatedPortBus.h"
#include "platform/PortTrace.h"
#include "ScopedEnv.h"

namespace {


// Every byte goes to offset 0 at the same time t; tests that need time to pass call write
// directly, as the Gemtek test does.
void writeAll(CardEmulator &card, std::initializer_list<int> bytes, int64_t t = 0)
{
    for (int b : bytes)
        card.write(0, uint8_t(b), t);
}

}  // namespace

TEST(EmulatedPortBus, FloatingBusWithoutCards)
{
    FakeClock clock;
    EmulatedPortBus bus(clock);
    // The emulated bus grants every request; only DenyingPortIO refuses.
    EXPECT_TRUE(bus.probeAccess());
    EXPECT_TRUE(bus.grant(0x30C, 8));
    EXPECT_EQ(bus.in(0x30C), 0xFF);
    bus.out(0x30C, 0x12);  // goes nowhere
    EXPECT_EQ(bus.in(0x000), 0xFF);
    // Waits advance the fake clock: 375 ms from 0 reads 375.
    bus.wait(375);
    EXPECT_EQ(clock.nowMs(), 375);
}

TEST(EmulatedPortBus, LogsAccessesWithVirtualTimeAndFoldsRepeatedReads)
{
    // The clock starts at 1000, so the first write is stamped 1000 and the write after the 375 ms
    // wait 1375.
    FakeClock clock(1000);
    EmulatedPortBus bus(clock);
    bus.setLogging(true);
    bus.out(0x30C, 0x48);
    bus.wait(375);
    bus.out(0x30C, 0xC8);
    // Four reads in a row of one port fold into one event with count 4; the read of the next port
    // is a separate event, given as offset 1 from 0x30C in the trace.
    for (int i = 0; i < 4; ++i)
        bus.in(0x30C);
    bus.in(0x30D);
    EXPECT_EQ(traceOf(bus.events()),
              Trace(0x30C).out({0x48}).wait(375).out({0xC8}).in(0, 4).in(1).lines());
    EXPECT_EQ(bus.events()[0].tMs, 1000);
    EXPECT_EQ(bus.events()[2].tMs, 1375);
    // Event 3 is the folded read, which floats at 0xFF with no card plugged.
    EXPECT_EQ(bus.events()[3].value, 0xFF);
    bus.clearEvents();
    bus.setLogging(false);
    bus.in(0x30C);
    EXPECT_TRUE(bus.events().empty());
    // The counters keep counting with logging off: five logged reads plus one more make 6, and 2
    // writes.
    EXPECT_EQ(bus.reads(), 6u);
    EXPECT_EQ(bus.writes(), 2u);
}

TEST(EmulatedPortBus, CardsAnswerTheirWholePortSpan)
{
    FakeClock clock;
    // The stations given to the bus reach the cards plugged into it.
    EmulatedPortBus bus(clock, parseStations("88.1s"));
    CardEmulator *aztech = bus.plug(mAztech, 0x350);
    ASSERT_NE(aztech, nullptr);
    EXPECT_EQ(bus.cardAt(0x350), aztech);
    EXPECT_EQ(aztech->stations().size(), 1u);
    // Not tuned: the card's reads vary, they never float at 0xFF.
    for (uint16_t p = 0x350; p < 0x358; ++p)
        EXPECT_NE(bus.in(p), 0xFF) << p;
    EXPECT_EQ(bus.in(0x358), 0xFF);

    // Plugging a card of the same kind keeps it; another kind replaces it.
    EXPECT_EQ(bus.plug(mAztech, 0x350), aztech);
    CardEmulator *rt = bus.plug(mRadioTrack, 0x354);
    EXPECT_EQ(bus.cardAt(0x350), nullptr);  // overlapped and unplugged
    EXPECT_EQ(bus.plug(mRA300, 0x354), rt);
    EXPECT_EQ(bus.plug(mWizard, 0x300), nullptr);

    // cardSelected plugs the emulator for a model at its port; port 0 and an unknown model 42 plug
    // nothing.
    bus.cardSelected(mGemtekRC, 0x34C);
    ASSERT_NE(bus.cardAt(0x34C), nullptr);
    EXPECT_EQ(bus.cardAt(0x34C)->model(), mGemtekRC);
    bus.cardSelected(mGemtekRC, 0);  // no port: nothing plugged
    bus.cardSelected(42, 0x300);
    EXPECT_EQ(bus.cardAt(0x300), nullptr);
    bus.unplugAll();
    EXPECT_EQ(bus.cardAt(0x34C), nullptr);
}

TEST(DenyingPortIO, RefusesEverything)
{
    FakeClock clock;
    // DenyingPortIO refuses grants, throws PortAccessDenied carrying the port on any read or
    // write, and still advances the clock on waits.
    DenyingPortIO io(clock);
    EXPECT_FALSE(io.probeAccess());
    EXPECT_FALSE(io.grant(0x30C, 8));
    EXPECT_THROW(io.in(0x30C), PortAccessDenied);
    try {
        io.out(0x20C, 1);
        FAIL();
    } catch (const PortAccessDenied &e) {
        EXPECT_EQ(e.port(), 0x20C);
    }
    io.wait(20);
    EXPECT_EQ(clock.nowMs(), 20);
}

// ---------------------------------------------------------------------------
// Stations

TEST(Stations, ParsesFrequenciesAndStereoMarks)
{
    // Entries are split on commas with spaces trimmed, a trailing s or S marks stereo, and MHz
    // becomes Hz, so 1.026 is 1026000 Hz.
    StationTable t = parseStations("88.1s, 95.5,101.3S ,1.026");
    EXPECT_EQ(t.size(), 4u);
    EXPECT_EQ(t.at(88100000), StationKind::Stereo);
    EXPECT_EQ(t.at(95500000), StationKind::Mono);
    EXPECT_EQ(t.at(101300000), StationKind::Stereo);
    EXPECT_EQ(t.at(1026000), StationKind::Mono);
    EXPECT_EQ(t.at(88000000), StationKind::None);
}

TEST(Stations, SkipsInvalidEntries)
{
    // Only 89, 5 and 91.7s survive; text, empty entries, a bare s, negatives, zero, 1e9, nan, inf,
    // an unknown suffix and a doubled s are all dropped, and an empty string gives an empty table.
    StationTable t = parseStations("abc,,s,-3,0,1e9,nan,inf,88.1x,89,5,90.0ss,91.7s");
    EXPECT_EQ(t.size(), 3u);
    EXPECT_EQ(t.at(89000000), StationKind::Mono);
    EXPECT_EQ(t.at(5000000), StationKind::Mono);
    EXPECT_EQ(t.at(91700000), StationKind::Stereo);
    EXPECT_TRUE(parseStations("").empty());
}

TEST(Stations, StrengthsAndTheSeekThreshold)
{
    // ":n" gives a station's strength (3 when absent); a bad one drops the entry.
    StationTable t = parseStations("88.1:0,95.5s:2,101.3,104.6:4,105.0:x");
    // A strength of 4 drops its entry just as x does, leaving three entries.
    EXPECT_EQ(t.size(), 3u);
    EXPECT_EQ(t.strengthAt(88100000), 0);
    EXPECT_EQ(t.strengthAt(95500000), 2);
    EXPECT_EQ(t.at(95500000), StationKind::Stereo);
    EXPECT_EQ(t.strengthAt(101300000), 3);
    // Where no station exists the strength is -1.
    EXPECT_EQ(t.strengthAt(90000000), -1);
    const int64_t lo = 76000000, hi = 108000000;
    const struct {
        int64_t from;
        int threshold;
        int64_t up, down;
    } cases[] = {
        {87000000, 0, 88100000, -1},         {87000000, 1, 95500000, -1},
        {96000000, 2, 101300000, 95500000}, {96000000, 3, 101300000, -1},
        {102000000, 0, -1, 101300000},
    };
    // Each search returns the nearest station in its direction whose strength is at least the
    // threshold, or -1; from 96 MHz with threshold 3 downward, 95.5 (strength 2) and 88.1
    // (strength 0) are both too weak.
    for (const auto &c : cases) {
        EXPECT_EQ(t.firstAtOrAbove(c.from, lo, hi, c.threshold), c.up) << c.from << " " << c.threshold;
        EXPECT_EQ(t.firstAtOrBelow(c.from, lo, hi, c.threshold), c.down) << c.from << " " << c.threshold;
    }
}

TEST(Stations, ComeFromTheEnvironmentOrTheBuiltInList)
{
    {
        // With no value given the built-in list is used, and it holds FM, AM and stereo entries.
        ScopedEnv env("KELVANO_STATIONS", nullptr);
        StationTable t = stationsFromEnvironment();
        bool fm = false, am = false, stereo = false;
        for (const auto &[hz, st] : t.entries()) {
            fm = fm || hz >= 87000000;
            am = am || hz <= 1730000;
            stereo = stereo || st;
        }
        EXPECT_TRUE(fm && am && stereo);
    }
    {
        ScopedEnv env("KELVANO_STATIONS", "100.1s");
        StationTable t = stationsFromEnvironment();
        EXPECT_EQ(t.size(), 1u);
        EXPECT_EQ(t.at(100100000), StationKind::Stereo);
    }
    {
        // A variable set to an empty value gives an empty table, not the built-in list.
        ScopedEnv env("KELVANO_STATIONS", "");
        EXPECT_TRUE(stationsFromEnvironment().empty());
    }
}

TEST(Stations, NeighboursWithinALimit)
{
    StationTable t = parseStations("88.1,95.5,101.3");
    // The start point is included, so starting on 88.1 finds 88.1; a station past the upper limit
    // is not found, while a start above the limit is searched downward from the limit.
    EXPECT_EQ(t.firstAtOrAbove(88100000, 76000000, 108000000), 88100000);
    EXPECT_EQ(t.firstAtOrAbove(88100001, 76000000, 108000000), 95500000);
    EXPECT_EQ(t.firstAtOrAbove(101300001, 76000000, 108000000), -1);
    EXPECT_EQ(t.firstAtOrAbove(90000000, 76000000, 95000000), -1);
    EXPECT_EQ(t.firstAtOrBelow(95400000, 76000000, 108000000), 88100000);
    EXPECT_EQ(t.firstAtOrBelow(88000000, 76000000, 108000000), -1);
    EXPECT_EQ(t.firstAtOrBelow(200000000, 76000000, 100000000), 95500000);
}

// ---------------------------------------------------------------------------
// What the emulators refuse

TEST(CardEmulators, RadioTrackCountsBadFrames)
{
    // Each bit is four writes; 23 bits and then a latch make one error and no frame.
    RadioTrackEmulator rt;
    // 23 bits, then a latch.
    for (int i = 0; i < 23; ++i)
        writeAll(rt, {1, 1, 3, 3});
    writeAll(rt, {0, 0xD8});
    EXPECT_EQ(rt.protocolErrors(), 1);
    EXPECT_EQ(rt.frames(), 0);
    // 24 zero bits: the marker bits 21 and 23 are missing.
    for (int i = 0; i < 24; ++i)
        writeAll(rt, {1, 1, 3, 3});
    writeAll(rt, {0});
    EXPECT_EQ(rt.protocolErrors(), 2);
    // Each of these two stray bytes counts one more error, and no frequency is ever set.
    writeAll(rt, {0x02, 0x17});
    EXPECT_EQ(rt.protocolErrors(), 4);
    EXPECT_EQ(rt.frequencyHz(), 0);
}

TEST(CardEmulators, RadioTrackAnswersOnlyAStatusQuery)
{
    RadioTrackEmulator rt;
    StationTable t = parseStations("88.1s");
    rt.setStations(t);
    // The word is sent least significant bit first: a 1 as 5, 5, 7, 7 and a 0 as 1, 1, 3, 3, then
    // the latch.
    uint32_t w = 0xA001AC + 3524;  // 88.1 MHz
    for (int i = 0; i < 24; ++i)
        writeAll(rt, ((w >> i) & 1) ? std::initializer_list<int>{5, 5, 7, 7} : std::initializer_list<int>{1, 1, 3, 3});
    writeAll(rt, {0, 0xD8});
    EXPECT_EQ(rt.frequencyHz(), 88100000);
    // Reads stay 0xFF until the F8, 0, D8 sequence; after it a read at the tuned station gives
    // 0xFD, and E8 brings 0xFF back.
    EXPECT_EQ(rt.read(0, 0), 0xFF);
    writeAll(rt, {0xF8, 0, 0xD8});
    EXPECT_EQ(rt.read(0, 0), 0xFD);
    writeAll(rt, {0xE8});
    EXPECT_EQ(rt.read(0, 0), 0xFF);
    EXPECT_EQ(rt.protocolErrors(), 0);
}

TEST(CardEmulators, ZoltrixRefusesLevelsAboveFifteen)
{
    ZoltrixEmulator z;
    // The level is taken on a read at offset 2 and must be at most 15; the refused 0xFF leaves the
    // card muted, while 9 unmutes it and a read at offset 3 mutes it.
    writeAll(z, {0, 0xFF});
    z.read(2, 0);
    EXPECT_EQ(z.protocolErrors(), 1);
    EXPECT_TRUE(z.muted());  // the bad level was not taken
    writeAll(z, {0, 9});
    z.read(2, 0);
    EXPECT_FALSE(z.muted());
    EXPECT_EQ(z.level(), 9);
    z.read(3, 0);
    EXPECT_TRUE(z.muted());
    // A frame that is cut short.
    writeAll(z, {0, 0});
    z.read(3, 0);
    writeAll(z, {0x40, 0xC0, 0x80, 0x00, 0x80, 0x80, 0xC0, 0x40});
    EXPECT_EQ(z.protocolErrors(), 2);
    // A frame with a broken triple.
    writeAll(z, {0, 0});
    z.read(3, 0);
    writeAll(z, {0x40, 0xC0, 0x80, 0x80, 0x80});
    EXPECT_EQ(z.protocolErrors(), 3);
    EXPECT_EQ(z.frames(), 0);
}

// Positions 1..45 of the Zoltrix template for 87.5 MHz in mono, as triples,
// closed by 80 C0 40.
static void zoltrixFrameBody(ZoltrixEmulator &z)
{
    const char *b = "110001001101011101010011001011000001000000001";
    for (int pos = 0; pos < 45; ++pos)
        writeAll(z, b[pos] == '1' ? std::initializer_list<int>{0x80, 0x00, 0x80}
                                  : std::initializer_list<int>{0xC0, 0x40, 0xC0});
    writeAll(z, {0x80, 0xC0, 0x40});
}

TEST(CardEmulators, ZoltrixTakesAFrameOnlyRightAfterTheMutePair)
{
    struct Case {
        // A frame counts as clean only after a 0, 0 pair followed by a read at offset 3; every
        // other lead-in counts one error, yet the frame still decodes to 87.5 MHz.
        const char *name;
        std::initializer_list<int> before;
        int readOffset;
        int errors;
    } cases[] = {
        {"mute pair", {0, 0}, 3, 0},
        {"no read after the pair", {0, 0}, -1, 1},
        {"unmute instead", {0, 7}, 2, 1},
        {"one zero only", {0}, 3, 1},
        {"read at the level port", {0, 0}, 0, 1},
    };
    for (const Case &c : cases) {
        ZoltrixEmulator z;
        writeAll(z, c.before);
        if (c.readOffset >= 0)
            z.read(uint16_t(c.readOffset), 0);
        writeAll(z, {0x40, 0xC0});
        zoltrixFrameBody(z);
        EXPECT_EQ(z.protocolErrors(), c.errors) << c.name;
        EXPECT_EQ(z.frequencyHz(), 87500000) << c.name;
    }
}

TEST(CardEmulators, AztechChecksTheDataEdgeAndTheLatchVolumeBits)
{
    const uint32_t bits = 3928u | (1u << 18) | (1u << 21) | (1u << 23);  // 87.5 MHz, mono
    struct Case {
        const char *name;
        int latch;
        bool dataChangesWithClock;
        int errors;
    } cases[] = {
        {"sounding", 0xC4, false, 0},
        {"muted", 0xC0, false, 0},
        {"other volume bits", 0xC5, false, 1},
        {"data moves with the clock", 0xC4, true, 1},
    };
    for (const Case &c : cases) {
        AztechEmulator a;
        // Each bit is two writes with volume 4; the second write adds 0x40, and a 1 carries 0x80
        // on both writes.
        for (int i = 0; i < 24; ++i) {
            const bool one = (bits >> i) & 1;
            // Bit 3 is a 0 whose second write carries 0x80, so the data changes along with the
            // clock.
            if (c.dataChangesWithClock && i == 3)  // a 0 whose clock edge carries a 1
                writeAll(a, {4 + 0x02, 4 + 0xC2});
            else
                writeAll(a, one ? std::initializer_list<int>{4 + 0x82, 4 + 0xC2}
                                : std::initializer_list<int>{4 + 0x02, 4 + 0x42});
        }
        // The latch 0xC4 leaves the card sounding and 0xC0 muted; 0xC5 is refused.
        writeAll(a, {c.latch});
        EXPECT_EQ(a.protocolErrors(), c.errors) << c.name;
        EXPECT_EQ(a.frames(), c.errors ? 0 : 1) << c.name;
    }
}

TEST(CardEmulators, AztechWantsVolumeBytesInPairsAndAFixedTail)
{
    AztechEmulator a;
    // Volume bytes must come in pairs: a lone 1 counts one error, and the following pair of 4
    // still sets the level.
    writeAll(a, {5, 5});
    EXPECT_EQ(a.level(), 5);
    EXPECT_FALSE(a.muted());
    writeAll(a, {1, 4, 4});  // 1 written once
    EXPECT_EQ(a.protocolErrors(), 1);
    EXPECT_EQ(a.level(), 4);
    // 24 zero bits: the fixed tail is wrong.
    for (int i = 0; i < 24; ++i)
        writeAll(a, {0x06, 0x46});
    writeAll(a, {0xC4});
    EXPECT_EQ(a.protocolErrors(), 2);
    EXPECT_EQ(a.frames(), 0);
    // Frame bytes whose volume bits change inside the frame.
    writeAll(a, {0x06, 0x46, 0x03, 0x43});
    EXPECT_EQ(a.protocolErrors(), 4);
}

TEST(CardEmulators, RadioTrackIIChecksHeaderTriplesAndLength)
{
    RadioTrackIIEmulator r;
    // A bad header, a one-bit frame, a bad triple and a clock with no status readout each count
    // one error; a lone 1 mutes and a lone 0 unmutes.
    writeAll(r, {0xC8, 0x05});  // bad header
    EXPECT_EQ(r.protocolErrors(), 1);
    writeAll(r, {0xC8, 0xC9, 0xC9, 5, 7, 5, 0xC8});  // one bit
    EXPECT_EQ(r.protocolErrors(), 2);
    writeAll(r, {0xC8, 0xC9, 0xC9, 5, 5, 5});  // bad triple
    EXPECT_EQ(r.protocolErrors(), 3);
    writeAll(r, {2});  // a clock without a status readout
    EXPECT_EQ(r.protocolErrors(), 4);
    EXPECT_EQ(r.frames(), 0);
    writeAll(r, {1});
    EXPECT_TRUE(r.muted());
    writeAll(r, {0});
    EXPECT_FALSE(r.muted());
}

TEST(CardEmulators, GemtekNeedsTheFrameWaitsAndFixedBits)
{
    GemtekEmulator g;
    // A good frame for 87.5 MHz, but without the 5 ms waits.
    const uint32_t bits = 7670u | (1u << 25) | (1u << 30);
    // A frame is 3, a gap, 7, then 32 bits of two writes each, then 3, a gap and 7; with no gap
    // each of the two missing waits counts one error, and with 5 ms none does and 87.5 MHz
    // decodes.
    auto frame = [&](int64_t gap) {
        int64_t t = 100;
        g.write(0, 3, t);
        t += gap;
        g.write(0, 7, t);
        for (int i = 0; i < 32; ++i) {
            g.write(0, ((bits >> i) & 1) ? 6 : 4, t);
            g.write(0, ((bits >> i) & 1) ? 7 : 5, t);
        }
        g.write(0, 3, t);
        t += gap;
        g.write(0, 7, t);
    };
    frame(0);
    EXPECT_EQ(g.protocolErrors(), 2);
    frame(5);
    EXPECT_EQ(g.protocolErrors(), 2);
    EXPECT_EQ(g.frequencyHz(), 87500000);
    // A stray 0x30 outside a frame counts one more error.
    g.write(0, 0x30, 0);
    EXPECT_EQ(g.protocolErrors(), 3);
}

TEST(CardEmulators, GemtekDividerDecodesToTheNearestGridPoint)
{
    EXPECT_EQ(GemtekEmulator::dividerToHz(7670), 87500000);
    EXPECT_EQ(GemtekEmulator::dividerToHz(6770), 76000000);
    EXPECT_EQ(GemtekEmulator::dividerToHz(0), -10500000);
}

TEST(CardEmulators, FactoryCoversThePortModels)
{
    // Every port-based model has an emulator that starts untuned with no station, while the serial
    // model Rajikoma has none.
    for (tModel m : {mRadioTrack, mRA300, mZoltrix, mAztech, mRadioTrackII, mGemtekRC}) {
        auto card = makeCardEmulator(m);
        ASSERT_TRUE(card) << m;
        EXPECT_EQ(card->model(), m);
        EXPECT_EQ(card->frequencyHz(), 0);
        EXPECT_EQ(card->stationHere(), StationKind::None);
    }
    EXPECT_FALSE(makeCardEmulator(mRajikoma));
    EXPECT_TRUE(sameEmulatorFamily(mRadioTrack, mRA300));
    EXPECT_FALSE(sameEmulatorFamily(mRadioTrack, mRadioTrackII));
}
