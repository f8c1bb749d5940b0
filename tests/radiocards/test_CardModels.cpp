/*
 * Checks the card catalogue against one expected record per model, then the free functions beside
 * it. SnapFrequency is run through a table of grid, tie, clamp and non-finite cases, and
 * FormatFrequency under point, comma and native-digit regional settings. The remaining tests cover
 * the band unit letters, the mapping between models and stored hardware numbers, and
 * ComPortAvailable on a missing device and on a PtyRadio terminal locked with flock.
 */
#include <gtest/gtest.h>

#include <QLocale>

#include "platform/RegionalSettings.h"
#include <cmath>
#include <limits>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "radiocards/CardModels.h"
#include "support_PtyRadio.h"

namespace {

// ---- Catalogue ----

struct ExpectedRow {
    tModel model;
    const char *name;
    const char *maker;
    int portKind;
    // Listed without the leading entry, which the catalogue keeps at 0; the test compares the rest
    // and expects zeros after the list.
    std::vector<int> ports;  // entries 1..n
    int defaultPort;
    double fmStep;
    bool japanese, am;
    int volumeStep;
    // serialFlags stands for both MustMuteOnExit and OpenDelay, which are expected to match each
    // other.
    bool volume, mute, stereoSwitchable, reportsStereo, threshold, serialFlags;
};

// Serial models are expected to offer COM 1 to 8.
const std::vector<int> kCom{1, 2, 3, 4, 5, 6, 7, 8};

const ExpectedRow kExpected[] = {
    {mRadioTrack, "Radiotrack", "AimsLab", 2, {0x30C, 0x20C}, 1, 0.025, false, false, 16, true, true, false, true, false, false},
    {mRA300, "RA300", "Reveal", 2, {0x30C, 0x20C}, 1, 0.025, false, false, 16, true, true, false, true, false, false},
    {mWizard, "Wizard Radio", "Gemtek", 1, kCom, 2, 0.05, true, false, 0, false, true, false, false, false, true},
    {mRadioMan, "RadioMan", "Gemtek", 1, kCom, 2, 0.05, true, true, 0, false, true, false, false, false, true},
    {mRadionMaru, "RadionMaru", "Justy", 1, kCom, 2, 0.05, true, false, 0, false, true, false, false, false, true},
    {mRajikoma, "Rajikoma", "Unit", 1, kCom, 2, 0.05, true, true, 0, false, true, false, false, false, true},
    {mZoltrix, "Radio Plus 108", "Zoltrix", 2, {0x30C, 0x20C, 0x300, 0x320, 0x340, 0x360}, 1, 0.005, false, false, 16, true, true, true, false, false, false},
    {mAztech, "FM radio card", "Aztech/PackardBell/Express", 2, {0x350, 0x358}, 1, 0.025, false, false, 84, true, true, true, true, false, false},
    {mRadioTrackII, "Radiotrack II", "AimsLab", 2, {0x30C, 0x20C}, 1, 0.0125, true, false, 0, false, true, true, false, true, false},
    {mGemtekRC, "Radio card", "Gemtek", 2, {0x34C, 0x20C, 0x24C, 0x30C}, 1, 0.05, true, false, 0, false, true, false, false, false, false},
};

TEST(CardCatalogue, EveryModelMatchesItsRecord)
{
    const tDevCaps &caps = DevCapsCatalogue();
    for (const ExpectedRow &e : kExpected) {
        SCOPED_TRACE(e.name);
        const tDevCap &c = caps[e.model];
        EXPECT_EQ(c.Name, QString::fromLatin1(e.name));
        EXPECT_EQ(c.Maker, QString::fromLatin1(e.maker));
        EXPECT_EQ(c.Web, QStringLiteral("?"));
        EXPECT_EQ(c.PortKind, e.portKind);
        EXPECT_EQ(c.PortCount, int(e.ports.size()));
        EXPECT_EQ(c.Ports[0], 0);
        // Covers every slot after entry 0, so a model's unused trailing slots must read 0.
        for (size_t i = 0; i < c.Ports.size() - 1; ++i)
            EXPECT_EQ(c.Ports[i + 1], i < e.ports.size() ? e.ports[i] : 0) << "entry " << i + 1;
        EXPECT_EQ(c.DefaultPort, e.defaultPort);
        // PortAddress holds the index of the default entry, not an address, so it equals
        // DefaultPort.
        EXPECT_EQ(c.PortAddress, e.defaultPort);
        EXPECT_DOUBLE_EQ(c.FMStep, e.fmStep);
        EXPECT_DOUBLE_EQ(c.AMStep, 0.001);
        EXPECT_TRUE(c.HasFM);
        EXPECT_EQ(c.HasJapaneseFM, e.japanese);
        EXPECT_EQ(c.HasAM, e.am);
        EXPECT_EQ(c.VolumeStep, e.volumeStep);
        EXPECT_EQ(c.HasVolume, e.volume);
        EXPECT_EQ(c.HasMute, e.mute);
        EXPECT_EQ(c.StereoSwitchable, e.stereoSwitchable);
        EXPECT_EQ(c.ReportsStereo, e.reportsStereo);
        EXPECT_EQ(c.HasSignalThreshold, e.threshold);
        EXPECT_EQ(c.MustMuteOnExit, e.serialFlags);
        EXPECT_EQ(c.OpenDelay, e.serialFlags);
    }
}

// The scanners ask the catalogue, not the model's name, whether the card
// searches for stations itself: the RadioTrack II alone does.
TEST(CardCatalogue, OnlyTheRadioTrackIISeeksByItself)
{
    for (int m = 0; m < kModelCount; ++m)
        EXPECT_EQ(DevCapsCatalogue()[m].SeeksByItself, m == mRadioTrackII) << DevCapsCatalogue()[m].Name.toStdString();
}

// Every catalogue step divides its bands: each grid point snaps onto itself.
TEST(CardCatalogue, EveryGridPointOfEveryBandSnapsOntoItself)
{
    struct Band {
        double min, max;
        bool fm;
        bool japanese;
    };
    const Band bands[] = {{kFMMin, kFMMax, true, false},
                          {kJapaneseFMMin, kJapaneseFMMax, true, true},
                          {kAMMin, kAMMax, false, false}};
    for (const tDevCap &c : DevCapsCatalogue()) {
        for (const Band &b : bands) {
            // Plain FM is never skipped, since every model has HasFM set; Japanese FM and AM are
            // tested only for cards that have them.
            if ((b.japanese && !c.HasJapaneseFM) || (!b.fm && !c.HasAM))
                continue;
            const double step = b.fm ? c.FMStep : c.AMStep;
            // Works in whole hertz so floating error cannot hide a step that does not divide the
            // band. For a band from 87 to 108 with step 0.05, 420 points lead from 87,000,000
            // exactly to 108,000,000.
            const long stepHz = std::lrint(step * 1e6);
            const long points = std::lrint((b.max - b.min) / step);
            ASSERT_EQ(std::lrint(b.min * 1e6) + points * stepHz, std::lrint(b.max * 1e6)) << c.Name.toStdString();
            for (long k = 0; k <= points; ++k) {
                const long hz = std::lrint(b.min * 1e6) + k * stepHz;
                const double f = SnapFrequency(hz / 1e6, step, b.min, b.max);
                ASSERT_EQ(std::lrint(f * 1e6), hz) << c.Name.toStdString() << " point " << k;
                // and a request a little off the point comes back to it
                const double g = SnapFrequency((hz + stepHz / 3) / 1e6, step, b.min, b.max);
                ASSERT_EQ(std::lrint(g * 1e6), hz) << c.Name.toStdString() << " point " << k;
            }
        }
    }
}

// ---- SnapFrequency ----

struct SnapCase {
    double freq, step, min, max, expected;
};

class SnapFrequencyTest : public ::testing::TestWithParam<SnapCase> {};

TEST_P(SnapFrequencyTest, GivesTheGridPoint)
{
    const SnapCase &c = GetParam();
    // The tolerance only absorbs floating error and is far below any catalogue step.
    EXPECT_NEAR(SnapFrequency(c.freq, c.step, c.min, c.max), c.expected, 1e-9)
        << c.freq << " step " << c.step;
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// The cases require clamping before rounding to the nearest step, with exact halves going to the
// even step count, so the result can pass Max when Max is off the grid. NaN and minus infinity
// give Min and plus infinity gives Max. A zero, negative or non-finite step only clamps.
INSTANTIATE_TEST_SUITE_P(
    Table, SnapFrequencyTest,
    ::testing::Values(
        SnapCase{120.0, 0.05, 87.0, 108.0, 108.0},   // clamped to the top
        SnapCase{50.0, 0.05, 87.0, 108.0, 87.0},     // clamped to the bottom
        SnapCase{87.25, 0.5, 87.0, 108.0, 87.0},     // half: to the even count
        SnapCase{87.75, 0.5, 87.0, 108.0, 88.0},
        SnapCase{87.125, 0.25, 87.0, 108.0, 87.0},
        SnapCase{87.375, 0.25, 87.0, 108.0, 87.5},
        SnapCase{87.26, 0.5, 87.0, 108.0, 87.5},     // past the half: up
        SnapCase{87.51, 0.025, 87.0, 108.0, 87.5},
        SnapCase{100.0375, 0.0125, 87.0, 108.0, 100.0375},
        SnapCase{0.5314, 0.001, 0.52, 1.73, 0.531},
        SnapCase{108.0, 0.4, 87.0, 108.0, 107.8},    // 52.5 steps: down to 52
        SnapCase{1.3, 0.5, 0.0, 1.3, 1.5},           // 2.6 steps: up to 3, above Max
        SnapCase{kNaN, 0.05, 87.0, 108.0, 87.0},     // not a number: the bottom
        SnapCase{kInf, 0.05, 87.0, 108.0, 108.0},
        SnapCase{-kInf, 0.05, 87.0, 108.0, 87.0},
        SnapCase{95.123, 0.0, 87.0, 108.0, 95.123},  // no usable step: clamped only
        SnapCase{95.123, -0.05, 87.0, 108.0, 95.123},
        SnapCase{95.123, kNaN, 87.0, 108.0, 95.123},
        SnapCase{95.123, kInf, 87.0, 108.0, 95.123},
        SnapCase{120.0, 0.0, 87.0, 108.0, 108.0}));

// ---- FormatFrequency ----

TEST(FormatFrequencyTest, PointLocale)
{
    // C locale, with a point separator, for the whole test body.
    ScopedRegional point(RegionalSettings::fromLocale(QLocale::c()));
    // The integer part is padded to three digits and three decimals follow. The value is kept
    // within min..max and NaN shows as min: 200 in 87..108 prints 108.000.
    struct Case {
        double f, min, max;
        const char *text;
    } cases[] = {
        {0.531, 0.52, 1.73, "000.531"},
        {200.0, 87.0, 108.0, "108.000"},
        {87.5, 87.0, 108.0, "087.500"},
        {50.0, 87.0, 108.0, "087.000"},
        {kNaN, 87.0, 108.0, "087.000"},
        {1.0, 0.52, 1.73, "001.000"},
        {87.0625, 87.0, 108.0, "087.063"},  // exact binary tie: the decimal half goes up
        {87.3125, 87.0, 108.0, "087.313"},
        {87.1875, 87.0, 108.0, "087.188"},
        {99.9996, 87.0, 108.0, "100.000"},
        {1234.5, 0.0, 5000.0, "1234.500"},   // more digits are kept
        {-1.5, -2.0, 2.0, "-001.500"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatFrequency(c.f, c.min, c.max).toStdString(), c.text) << c.f;
}

TEST(FormatFrequencyTest, CommaLocaleChangesOnlyTheSeparator)
{
    // German settings use a comma as the decimal separator; digits, padding and decimals stay as
    // in the point case.
    ScopedRegional comma(RegionalSettings::fromLocale(QLocale(QLocale::German, QLocale::Germany)));
    EXPECT_EQ(FormatFrequency(87.5, 87.0, 108.0), QStringLiteral("087,500"));
    EXPECT_EQ(FormatFrequency(0.531, 0.52, 1.73), QStringLiteral("000,531"));
    EXPECT_EQ(FormatFrequency(1234.5, 0.0, 5000.0), QStringLiteral("1234,500"));  // no grouping
}

TEST(FormatFrequencyTest, NativeDigitLocaleStillWritesAsciiDigits)
{
    // Arabic for Egypt, a locale with its own digits, checks that only the separator comes from
    // the locale.
    const QLocale arabic(QLocale::Arabic, QLocale::Egypt);
    ScopedRegional native(RegionalSettings::fromLocale(arabic));
    const QString text = FormatFrequency(87.5, 87.0, 108.0);
    EXPECT_EQ(text.left(3), QStringLiteral("087"));
    EXPECT_EQ(text.right(3), QStringLiteral("500"));
    // Only the first character of the locale's decimal point string is used as the separator,
    // whatever its length.
    EXPECT_EQ(text.mid(3, text.size() - 6), arabic.decimalPoint().left(1));
}

// ---- Band letters ----

TEST(BandLetters, UnitLetterOfEachBand)
{
    EXPECT_EQ(BandUnitLetter(bAM), QStringLiteral("K"));
    EXPECT_EQ(BandUnitLetter(bFM), QStringLiteral("M"));
}

TEST(BandLetters, BandFromTheFirstLetter)
{
    const struct {
        const char *text;
        tBand band;
    } cases[] = {{"K", bAM}, {"k", bAM}, {"kHz", bAM}, {"M", bFM}, {"m", bFM},
                 {"", bFM},  {"X", bFM}, {" K", bFM}, {"MK", bFM}};
    for (const auto &c : cases)
        EXPECT_EQ(BandFromUnitLetter(QString::fromLatin1(c.text)), c.band) << '"' << c.text << '"';
    // Each band survives a round trip through its own letter.
    EXPECT_EQ(BandFromUnitLetter(BandUnitLetter(bAM)), bAM);
    EXPECT_EQ(BandFromUnitLetter(BandUnitLetter(bFM)), bFM);
}

// ---- Hardware numbers ----

TEST(HardwareNumbers, ModelAndHardwareRoundTrip)
{
    for (int m = 0; m < kModelCount; ++m) {
        // Hardware numbers are the model index plus one; mGemtekRC maps to 10.
        EXPECT_EQ(ModelToHardware(tModel(m)), m + 1);
        EXPECT_EQ(HardwareToModel(m + 1), tModel(m));
    }
    EXPECT_EQ(ModelToHardware(mGemtekRC), 10);
    EXPECT_EQ(HardwareToModel(0), mRadioTrack);  // no card set up yet
}

TEST(HardwareNumbers, OutOfRangeReadsAsTheFirstModel)
{
    // Negative values and values above 10 all fall back to the first model and, like hardware 1,
    // need port I/O.
    for (int h : {-1, -1000, 11, 255, 1 << 30}) {
        EXPECT_EQ(HardwareToModel(h), mRadioTrack) << h;
        EXPECT_TRUE(HardwareNeedsPortIO(h)) << h;  // as the settings file reads it: 1
    }
}

TEST(HardwareNumbers, PortIOOnlyForTheISACards)
{
    // Indexed by hardware number: 0 needs no port I/O although it reads as mRadioTrack, while 1, 2
    // and 7 to 10 do.
    const bool expected[11] = {false, true, true, false, false, false, false, true, true, true, true};
    for (int h = 0; h <= 10; ++h)
        EXPECT_EQ(HardwareNeedsPortIO(h), expected[h]) << h;
    // Ties the same answer to the catalogue: port I/O exactly for models with PortKind 2.
    for (int m = 0; m < kModelCount; ++m)
        EXPECT_EQ(HardwareNeedsPortIO(ModelToHardware(tModel(m))),
                  DevCapsCatalogue()[m].PortKind == 2);
}

// ---- COM ports ----

TEST(ComPorts, MissingDeviceIsNotAvailable)
{
    // The variable maps COM7 to a path that does not exist, so the device cannot be opened.
    qputenv("KELVANO_COM7", "/nonexistent/kelvano-tty");
    EXPECT_FALSE(ComPortAvailable(7));
    // Unset again so the mapping does not carry into later tests.
    qunsetenv("KELVANO_COM7");
}

TEST(ComPorts, FreeTerminalIsAvailableUntilSomeoneHoldsIt)
{
    // COM6 points at the slave side of a fresh pseudo-terminal for as long as the radio lives.
    PtyRadio radio(6);
    ASSERT_TRUE(radio.ok()) << radio.error().toStdString();
    EXPECT_TRUE(ComPortAvailable(6));
    const int fd = ::open(radio.slavePath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    // An exclusive non-blocking flock on the test's own descriptor, as another program holding the
    // port would take.
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    EXPECT_FALSE(ComPortAvailable(6));
    ::close(fd);
    // Closing that descriptor drops the lock, so the port reads as available again.
    EXPECT_TRUE(ComPortAvailable(6));
}

}  // namespace
