// The RadioTrack II's own seek as both scanners use it, on the emulated card:
// where the card stopped and what that end means, judged against the start
// and the card's FM band, and the bounded wait when no card answers.
#include <gtest/gtest.h>

#include <string>

#include "platform/Clock.h"
#include "radiocards/EmulatedCardRig.h"
#include "radiocards/HardwareSeek.h"
#include "radiocards/PortDrivers.h"
#include "radiocards/emulated/EmulatedPortBus.h"

namespace {

struct SeekCase {
    const char *name;
    const char *stations;
    double from;
    bool up;
    tSeekEnd end;
    double stoppedAt;
};

class CardSeek : public ::testing::TestWithParam<SeekCase> {};

TEST_P(CardSeek, EndsAsTheCardReports)
{
    const SeekCase &c = GetParam();
    EmulatedCardRig r(mRadioTrackII, parseStations(c.stations));
    const tSeekResult seek = SeekStation(*r.card, r.clock, c.from, c.up, 0, true);
    EXPECT_EQ(seek.End, c.end);
    EXPECT_NEAR(seek.Frequency, c.stoppedAt, 1e-9);
    EXPECT_EQ(seek.Station().has_value(), c.end == tSeekEnd::Station);
    // The card starts one FM step beyond the start, in the seek's direction.
    auto *emu = dynamic_cast<RadioTrackIIEmulator *>(r.emulator);
    ASSERT_NE(emu, nullptr);
    const double start = c.up ? c.from + r.card->FMStep() : c.from - r.card->FMStep();
    EXPECT_EQ(emu->lastSeekWord() & 0x7FFF, RT2FrequencyCode(start));
    EXPECT_EQ(bool(emu->lastSeekWord() & (1u << 23)), c.up);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, CardSeek,
    ::testing::Values(SeekCase{"UpToTheNext", "88.1,95.5,101.3", 90.0, true, tSeekEnd::Station, 95.5},
                      SeekCase{"DownToTheNext", "88.1,95.5,101.3", 95.5, false, tSeekEnd::Station, 88.1},
                      // Round the band's end: the lowest station lies behind.
                      SeekCase{"UpRoundTheEnd", "88.1,95.5", 100.0, true, tSeekEnd::Wrapped, 88.1},
                      SeekCase{"DownRoundTheEnd", "95.5", 90.0, false, tSeekEnd::Wrapped, 95.5},
                      // The only station is the one it started on.
                      SeekCase{"Unmoved", "95.0", 95.0, true, tSeekEnd::Unmoved, 95.0},
                      // No station: the card runs one code off the band's end.
                      SeekCase{"NothingUp", "", 100.0, true, tSeekEnd::OutOfBand, 108.0125},
                      SeekCase{"NothingDown", "", 100.0, false, tSeekEnd::OutOfBand, 75.9875},
                      // A Japanese-band station ahead is outside the card's band.
                      SeekCase{"BelowTheBand", "80.0", 87.0, false, tSeekEnd::OutOfBand, 80.0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CardSeekWithoutCard, EndsOnTheTimeLimit)
{
    EmulatedCardRig r(mRadioTrackII, parseStations("95.5"), false);
    const int64_t t0 = r.clock.nowMs();
    const tSeekResult seek = SeekStation(*r.card, r.clock, 90.0, true, 0, true, 500);
    EXPECT_EQ(seek.End, tSeekEnd::NoEnd);
    EXPECT_EQ(seek.Frequency, 90.0);
    EXPECT_FALSE(seek.Station());
    const int64_t waited = r.clock.nowMs() - t0;
    EXPECT_GE(waited, 500);
    EXPECT_LT(waited, 600);
}

}  // namespace
