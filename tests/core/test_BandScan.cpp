// The band scanner's sweep on the emulated card bus: the stepping scan of the
// ISA cards and the RadioTrack II's own seek, their records and rows, the
// stop request, the bounded wait for the card's seek, and the sweep's own
// processor time against the card's delays.
#include <gtest/gtest.h>

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/BandScan.h"
#include "radiocards/EmulatedCardRig.h"
#include "model/TuningText.h"
#include "platform/Clock.h"
#include "platform/SerialPort.h"
#include "radiocards/CardModels.h"
#include "radiocards/HardwareSeek.h"
#include "radiocards/PortDrivers.h"
#include "radiocards/RadioCard.h"
#include "radiocards/emulated/EmulatedPortBus.h"

// A sanitizer build, as GCC says it (__SANITIZE_ADDRESS__) or as clang does
// (__has_feature, which GCC before 14 does not know: it is asked apart).
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KELVANO_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define KELVANO_SANITIZED 1
#endif
#endif
#ifndef KELVANO_SANITIZED
#define KELVANO_SANITIZED 0
#endif

namespace {

// A card of one model on the emulated bus with the given stations.
struct ScanRig : EmulatedCardRig {
    tBandScan scan;
    std::vector<QString> captions;
    std::vector<int> appended;  // indexes in order
    int pumps = 0;

    ScanRig(tModel model, const char *stations, bool plugged = true, int port = -1)
        : EmulatedCardRig(model, parseStations(stations), plugged, port), scan(*card, clock)
    {
        card->Tune(false, bFM, 90.0);
        tBandScan::Hooks h;
        h.Caption = [this](const QString &c) { captions.push_back(c); };
        h.Appended = [this](int i, const tFoundRow *) { appended.push_back(i); };
        h.Pump = [this] { ++pumps; };
        scan.SetHooks(h);
    }
    RadioTrackIIEmulator *rt2() const { return dynamic_cast<RadioTrackIIEmulator *>(emulator); }
    QStringList rows() const
    {
        QStringList out;
        for (const tFoundRow &r : scan.Rows())
            out << r.Freq + QLatin1Char(' ') + r.S;
        return out;
    }
};

QStringList split(const char *text) { return QString::fromLatin1(text).split(QLatin1Char(','), Qt::SkipEmptyParts); }

// ---- The stepping scan ----

struct StepCase {
    const char *name;
    tModel model;
    const char *stations;
    size_t visits;    // records: one per frequency tested
    const char *rows; // "Freq S" of the rows, in order
};

class StepScan : public ::testing::TestWithParam<StepCase> {};

TEST_P(StepScan, FindsExactlyTheStations)
{
    const StepCase &c = GetParam();
    ScanRig r(c.model, c.stations);
    r.scan.Start();
    r.scan.ScanBySteps(r.card->FMMin(), r.card->FMMax());

    EXPECT_EQ(r.scan.Stations().size(), c.visits);
    EXPECT_EQ(r.rows(), split(c.rows));
    // Every record was handed on as it was appended, and the events pumped
    // after each step.
    ASSERT_EQ(r.appended.size(), c.visits);
    for (size_t i = 0; i < r.appended.size(); ++i)
        EXPECT_EQ(r.appended[i], int(i) + 1);
    EXPECT_EQ(size_t(r.pumps), c.visits);
    // Levels: 3 for a tuned step, 255 for one without signal; stereo only
    // where the card said so.
    int tuned = 0;
    for (const tFoundStation &s : r.scan.Stations()) {
        EXPECT_TRUE(s.Level == 3 || s.Level == 255);
        tuned += s.Level == 3;
        if (s.Level == 255) {
            EXPECT_EQ(s.Stereo, 0);
        }
    }
    EXPECT_EQ(tuned, r.rows().size());
    for (const tFoundRow &row : r.scan.Rows())
        EXPECT_EQ(FrequencyKey(r.scan.Stations()[size_t(row.Record - 1)].Frequency), row.Freq);
    EXPECT_EQ(r.captions.front(), QStringLiteral("Testing 87"));
    EXPECT_NE(std::find(r.captions.begin(), r.captions.end(), QStringLiteral("Testing 87.5")), r.captions.end());
    EXPECT_EQ(r.captions.size(), c.visits);
    EXPECT_EQ(r.emulator->protocolErrors(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cards, StepScan,
    ::testing::Values(
        // 0.05 MHz: 87.0 .. 108.0, 421 frequencies; no stereo report.
        StepCase{"Gemtek", mGemtekRC, "87.0,95.5s,98.25,108.0", 421,
                 "087.000 T,095.500 T,098.250 T,108.000 T"},
        // 0.025 MHz: the sum passes 108.0 a hair early, so 840 frequencies
        // and 108.000 itself is never tested.
        StepCase{"RadioTrack", mRadioTrack, "87.025s,95.5s,98.25,107.975,108.0", 840,
                 "087.025 S,095.500 S,098.250 M,107.975 M"},
        StepCase{"Empty", mGemtekRC, "", 421, ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(StepScanCaption, TestingStripsTheZeros)
{
    const struct {
        double f;
        const char *text;
    } cases[] = {{87.5, "Testing 87.5"}, {87.0, "Testing 87"}, {100.0, "Testing 100"}, {98.275, "Testing 98.275"}};
    for (const auto &c : cases)
        EXPECT_EQ(tBandScan::TestingCaption(c.f), QLatin1String(c.text)) << c.f;
}

TEST(StepScanRows, DescriptionIsTheLowestStoredFmPresetOnTheFrequency)
{
    ScanRig r(mGemtekRC, "95.5,98.25,101.3");
    tPresetsP presets{};
    presets[3].Name = QStringLiteral("cleared");  // not stored: not a name
    presets[3].Frequency = 95.5;
    StorePreset(presets[7], QStringLiteral("Seven"), 95.5, bFM, false);
    StorePreset(presets[9], QStringLiteral("Nine"), 95.5, bFM, false);
    StorePreset(presets[4], QStringLiteral("Am"), 101.3, bAM, false);
    StorePreset(presets[5], QStringLiteral("Five"), 98.25, bFM, true);
    r.scan.SetPresets(&presets);
    r.scan.Start();
    r.scan.ScanBySteps(r.card->FMMin(), r.card->FMMax());
    ASSERT_EQ(r.scan.Rows().size(), 3u);
    EXPECT_EQ(r.scan.Rows()[0].Description, QStringLiteral("Seven"));
    EXPECT_EQ(r.scan.Rows()[1].Description, QStringLiteral("Five"));
    EXPECT_EQ(r.scan.Rows()[2].Description, QString());
}

TEST(StepScanStop, EndsAtTheNextStepAndTunesTheFirstStation)
{
    ScanRig r(mGemtekRC, "88.0,95.5,101.3");
    tBandScan::Hooks h;
    h.Appended = [&](int, const tFoundRow *row) {
        if (row && row->Freq == QStringLiteral("095.500"))
            r.scan.RequestStop();
    };
    r.scan.SetHooks(h);
    r.scan.Start();
    r.scan.ScanBySteps(r.card->FMMin(), r.card->FMMax());
    // 87.0 .. 95.5 in 0.05 steps: 171 records, and not one more.
    EXPECT_EQ(r.scan.Stations().size(), 171u);
    EXPECT_EQ(r.rows(), split("088.000 T,095.500 T"));
    r.scan.TuneFirstFound(90.0);
    EXPECT_EQ(r.card->Band(), bFM);
    EXPECT_EQ(FrequencyKey(r.card->Frequency()), QStringLiteral("088.000"));
    EXPECT_EQ(r.emulator->frequencyHz(), 88000000);
}

TEST(StepScanStop, WithNothingFoundTheRememberedFrequencyIsTunedAgain)
{
    ScanRig r(mGemtekRC, "");
    r.scan.Start();
    r.scan.ScanBySteps(r.card->FMMin(), r.card->FMMax());
    EXPECT_EQ(r.scan.FirstFound(), 0);
    r.scan.TuneFirstFound(99.1);
    EXPECT_EQ(r.emulator->frequencyHz(), 99100000);
}

// ---- The RadioTrack II's seek ----

struct SeekCase {
    const char *name;
    const char *stations;  // ":n" is the strength
    bool all;
    int level;
    const char *rows;
    int seeks;
};

class SeekScan : public ::testing::TestWithParam<SeekCase> {};

TEST_P(SeekScan, FindsExactlyTheStationsAtTheirLevels)
{
    const SeekCase &c = GetParam();
    ScanRig r(mRadioTrackII, c.stations);
    r.scan.Start();
    r.scan.ScanBySeek(c.all, c.level);
    EXPECT_EQ(r.rows(), split(c.rows));
    for (const tFoundStation &s : r.scan.Stations()) {
        EXPECT_EQ(s.Stereo, 0);
        EXPECT_LE(s.Level, 3);
    }
    EXPECT_EQ(r.rt2()->seeks(), c.seeks);
    EXPECT_EQ(r.scan.SeekTimeouts(), 0);
    EXPECT_EQ(r.rt2()->protocolErrors(), 0);
    // The threshold of the last level went into the seek word.
    EXPECT_EQ(int((r.rt2()->lastSeekWord() >> 16) & 3), c.all ? 3 : c.level);
}

INSTANTIATE_TEST_SUITE_P(
    Words, SeekScan,
    ::testing::Values(
        // One level: each station once, then the card wraps round to the
        // first one, which ends the level (three seeks, no endless sweep).
        SeekCase{"OneLevel", "90.0,100.0", false, 0, "090.000 T,100.000 T", 3},
        // The threshold passes over weaker stations.
        SeekCase{"Threshold", "88.1:0,95.5:2,101.3:3", false, 2, "095.500 T,101.300 T", 3},
        // All: four sweeps, levels 0 to 3, rows labelled by level.
        SeekCase{"All", "88.1:0,95.5:2,101.3:3", true, 0,
                 "088.100 T0,095.500 T0,101.300 T0,095.500 T1,101.300 T1,095.500 T2,101.300 T2,101.300 T3",
                 4 + 3 + 3 + 3},
        // No station at all: the seek runs off the band's end.
        SeekCase{"Nothing", "", true, 0, "", 4},
        // Stations outside the FM limits are not rows.
        SeekCase{"JapaneseOnly", "80.0", false, 1, "", 1}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SeekScanAdvance, ASeekThatReturnsItsStartMovesOneStepOn)
{
    // The only station is 95.0: after it, the next seek (from 95.0125) wraps
    // back to 95.0, the frequency it started from. The scan moves one FM step
    // on and seeks from 95.025, which wraps to below and ends the level.
    ScanRig r(mRadioTrackII, "95.0");
    r.scan.Start();
    r.scan.ScanBySeek(false, 0);
    EXPECT_EQ(r.rows(), split("095.000 T"));
    EXPECT_EQ(r.rt2()->seeks(), 3);
    const double step = r.card->FMStep();
    EXPECT_EQ(r.rt2()->lastSeekWord() & 0x7FFF, RT2FrequencyCode(95.0 + 2 * step));
}

TEST(SeekScanStop, StopEndsTheWholeScan)
{
    ScanRig r(mRadioTrackII, "90.0,95.0,100.0");
    tBandScan::Hooks h;
    h.Appended = [&](int i, const tFoundRow *) {
        if (i == 2)
            r.scan.RequestStop();
    };
    r.scan.SetHooks(h);
    r.scan.Start();
    r.scan.ScanBySeek(true, 0);
    EXPECT_EQ(r.rows(), split("090.000 T0,095.000 T0"));
    r.scan.TuneFirstFound(90.0);
    EXPECT_EQ(r.rt2()->frequencyHz(), 90000000);
}

// A card that never reports the end of its seek: the wait ends on the clock
// and the level ends as at the band's edge.
struct SilentCase {
    const char *name;
    bool plugged;
    int port;  // -1: the model's default
};

class SeekWithoutCard : public ::testing::TestWithParam<SilentCase> {};

TEST_P(SeekWithoutCard, EveryLevelEndsOnTheTimeLimit)
{
    const SilentCase &c = GetParam();
    ScanRig r(mRadioTrackII, "95.0", c.plugged, c.port);
    const int64_t t0 = r.clock.nowMs();
    r.scan.Start();
    r.scan.ScanBySeek(true, 0);
    EXPECT_TRUE(r.scan.Rows().empty());
    EXPECT_EQ(r.scan.SeekTimeouts(), 4);
    const int64_t waited = r.clock.nowMs() - t0;
    EXPECT_GE(waited, 4 * kRT2SeekTimeoutMs);
    EXPECT_LT(waited, 4 * (kRT2SeekTimeoutMs + 100));
}

INSTANTIATE_TEST_SUITE_P(Cards, SeekWithoutCard,
                         ::testing::Values(SilentCase{"NoPort", true, 0}, SilentCase{"EmptySlot", false, -1}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(SeekReadWord, WithoutAPortTheWordIsNotTrusted)
{
    // Port 0 reads nothing: the word the scan starts from stays 0, which is
    // the frequency -10.7 MHz, outside the band.
    EXPECT_LT(RT2WordFrequency(0), 0.0);
}

// ---- The sweep's own processor time ----

double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

struct CpuCase {
    const char *name;
    tModel model;
    bool seek;
};

class ScanCpu : public ::testing::TestWithParam<CpuCase> {};

TEST_P(ScanCpu, StaysFarBelowTheCardsDelays)
{
    const CpuCase &c = GetParam();
    ScanRig r(c.model, "88.1s,89.3,91.7s,95.5,98.2s,101.3s,104.6,106.9s");
    r.scan.SetHooks({});
    // Warm up, then keep the best of a few sweeps (the machine is shared).
    double best = 1e9;
    int64_t virtualMs = 0;
    size_t steps = 0;
    for (int round = 0; round < 4; ++round) {
        const int64_t v0 = r.clock.nowMs();
        const int seeks0 = c.seek ? r.rt2()->seeks() : 0;
        const double c0 = threadCpuMs();
        r.scan.Start();
        if (c.seek)
            r.scan.ScanBySeek(true, 0);
        else
            r.scan.ScanBySteps(r.card->FMMin(), r.card->FMMax());
        const double cpu = threadCpuMs() - c0;
        if (round > 0 && cpu < best) {
            best = cpu;
            virtualMs = r.clock.nowMs() - v0;
            steps = c.seek ? size_t(r.rt2()->seeks() - seeks0) : r.scan.Stations().size();
        }
    }
    ASSERT_GT(virtualMs, 0);
    const double share = 100.0 * best / double(virtualMs);
    std::printf("[ scan cpu ] %s: %zu steps, %.1f us CPU per step, %.2f ms card delays per step, %.3f %%\n",
                c.name, steps, 1000.0 * best / double(steps), double(virtualMs) / double(steps), share);
#if KELVANO_SANITIZED
    // The sanitizers multiply the processor time; the figure is only printed.
#else
    EXPECT_LT(share, 5.0);
#endif
}

INSTANTIATE_TEST_SUITE_P(Cards, ScanCpu,
                         ::testing::Values(CpuCase{"RadioTrack", mRadioTrack, false},
                                           CpuCase{"Gemtek", mGemtekRC, false},
                                           CpuCase{"Aztech", mAztech, false},
                                           CpuCase{"RadioTrackII", mRadioTrackII, true}),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
