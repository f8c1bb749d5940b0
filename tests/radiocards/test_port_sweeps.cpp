#include <gtest/gtest.h>

#include "radiocards/PortDriverFixture.h"

// Tunes every grid point of a model's FM band (and Japanese FM where the
// model has it) and checks what the emulated card decoded: exactly the
// requested frequency, the mute state kept, the forced-mono flag, and not a
// single protocol error. Rounding or precision faults in the frequency codes
// show up here as a decoded frequency one step off.

namespace {

struct SweepCase {
    tModel model;
    uint16_t port;
    bool japanese;
    bool muted;
    bool stereo;
    // Each grid point takes the next of the four mute/stereo combinations,
    // so the state also changes from one tune to the next.
    bool rotating = false;
};

std::string caseName(const testing::TestParamInfo<SweepCase> &info)
{
    static const char *names[] = {"RadioTrack", "RA300",   "Wizard",      "RadioMan", "RadionMaru",
                                  "Rajikoma",   "Zoltrix", "Aztech", "RadioTrackII", "GemtekRC"};
    const SweepCase &c = info.param;
    std::string name = std::string(names[c.model]) + (c.japanese ? "_JapaneseFM" : "_FM");
    if (c.rotating)
        return name + "_AllCombinations";
    return name + (c.muted ? "_Muted" : "_Sounding") + (c.stereo ? "_Stereo" : "_Mono");
}

std::vector<SweepCase> allCases()
{
    struct Model {
        tModel model;
        uint16_t port;
    } models[] = {{mRadioTrack, 0x30C}, {mRA300, 0x20C},       {mZoltrix, 0x360},
                  {mAztech, 0x358},     {mRadioTrackII, 0x20C}, {mGemtekRC, 0x24C}};
    std::vector<SweepCase> cases;
    for (const Model &m : models) {
        for (bool japanese : {false, true}) {
            if (japanese && !DevCapsCatalogue()[m.model].HasJapaneseFM)
                continue;
            cases.push_back({m.model, m.port, japanese, false, false, true});
            for (bool muted : {false, true})
                for (bool stereo : {false, true})
                    cases.push_back({m.model, m.port, japanese, muted, stereo});
        }
    }
    return cases;
}

class GridSweep : public testing::TestWithParam<SweepCase> {};

TEST_P(GridSweep, EveryGridPointDecodesExactly)
{
    const SweepCase c = GetParam();
    const tDevCap &cap = DevCapsCatalogue()[c.model];
    const double lo = c.japanese ? kJapaneseFMMin : kFMMin;
    const double hi = c.japanese ? kJapaneseFMMax : kFMMax;
    const int64_t loHz = hzOf(lo), hiHz = hzOf(hi), stepHz = hzOf(cap.FMStep);
    const int points = int((hiHz - loHz) / stepHz) + 1;

    FakeClock clock;
    EmulatedPortBus bus(clock);
    CardEmulator &card = *bus.plug(c.model, c.port);
    auto driver = makePortDriver(c.model, bus);
    CardState s = stateFor(c.model, c.port);
    s.JapaneseFM = c.japanese;
    s.Volume = 168;
    s.OpenMuted = c.muted;
    driver->open(s);

    int wrong = 0;
    for (int i = 0; i < points; ++i) {
        // What the tuning path hands the driver: a request snapped on the grid.
        const double f = SnapFrequency(lo + i * cap.FMStep, cap.FMStep, lo, hi);
        const int64_t want = loHz + int64_t(i) * stepHz;
        ASSERT_EQ(hzOf(f), want);
        const bool muted = c.rotating ? (i & 1) : c.muted;
        const bool stereo = c.rotating ? (i & 2) : c.stereo;
        s.Muted = muted;
        driver->tune(s, stereo, bFM, f);
        if (card.frequencyHz() != want && ++wrong <= 5) {
            ADD_FAILURE() << "tuned " << want << " Hz, the card decoded " << card.frequencyHz();
        }
        ASSERT_EQ(card.muted(), muted) << want;
        if (cap.StereoSwitchable) {
            ASSERT_EQ(card.monoForced(), !stereo) << want;
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(card.frames(), points);
    EXPECT_EQ(card.protocolErrors(), 0);
}

INSTANTIATE_TEST_SUITE_P(AllPortModels, GridSweep, testing::ValuesIn(allCases()), caseName);

}  // namespace
