// Texts of the tuning display: digit cells, frequency texts of the caption,
// hints and DDE items, preset menu prefixes and the presets list.
#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <limits>

#include "model/Presets.h"
#include "model/TuningText.h"
#include "platform/RegionalSettings.h"

namespace {

// Regional settings with the given decimal separator and ':' as the time separator.
RegionalSettings withSeparator(char c) { return RegionalSettings::make(QLatin1Char(c), QLatin1Char(':')); }

// One digit-display case: f in MHz, the band that picks the limits, the six expected cells and the
// expected Point flag.
struct DigitCase {
    double f;
    tBand band;
    const char *digits;
    bool point;
};

class DigitText : public ::testing::TestWithParam<DigitCase> {};

TEST_P(DigitText, LeadingZerosBlankOnlyFromTheLeft)
{
    const DigitCase &c = GetParam();
    const double lo = c.band == bAM ? kAMMin : kFMMin;
    const double hi = c.band == bAM ? kAMMax : kFMMax;
    // The cells hold digits only, so they must match under both separators; the point is carried
    // by Point.
    for (char sep : {'.', ','}) {
        ScopedRegional r(withSeparator(sep));
        const tDigitText d = FrequencyDigits(c.f, lo, hi);
        EXPECT_EQ(d.Digits.toStdString(), c.digits) << c.f << " sep " << sep;
        EXPECT_EQ(d.Point, c.point) << c.f;
    }
}

// FM shows MHz with three decimals in six cells and blanks the missing hundreds digit, so 87.5 is
// " 87500". AM below 1 MHz shows whole kHz with no point (0.531 is "   531"), and from 1 MHz on it
// shows MHz with a point (1.53 is "  1530"). Out-of-band values are clamped first: 120 shows
// 108000, and 0.1 on AM shows 520.
INSTANTIATE_TEST_SUITE_P(Cases, DigitText,
                         ::testing::Values(DigitCase{87.5, bFM, " 87500", true},
                                           DigitCase{100.0, bFM, "100000", true},
                                           DigitCase{100.05, bFM, "100050", true},
                                           DigitCase{108.0, bFM, "108000", true},
                                           // a 12.5 kHz grid point: the third decimal rounds up
                                           DigitCase{87.0625, bFM, " 87063", true},
                                           DigitCase{101.3125, bFM, "101313", true},
                                           DigitCase{0.531, bAM, "   531", false},
                                           DigitCase{1.53, bAM, "  1530", true},
                                           DigitCase{1.0, bAM, "  1000", true},
                                           // clamped into the band first
                                           DigitCase{120.0, bFM, "108000", true},
                                           DigitCase{0.1, bAM, "   520", false},
                                           DigitCase{0.0, bFM, " 87000", true}));

TEST(DigitText, JapaneseBandLimitsClamp)
{
    ScopedRegional r(withSeparator('.'));
    // 95 is clamped down to 91, and 60 up to 76, by the Japanese limits.
    EXPECT_EQ(FrequencyDigits(95.0, kJapaneseFMMin, kJapaneseFMMax).Digits, QString(" 91000"));
    EXPECT_EQ(FrequencyDigits(60.0, kJapaneseFMMin, kJapaneseFMMax).Digits, QString(" 76000"));
}

struct TextCase {
    tBand band;
    double f;
    const char *dot;     // with "." as decimal separator
    const char *comma;   // with ","
};

TEST(FrequencyText, HintCaptionAndTrayForm)
{
    // FM keeps up to three decimals and drops trailing zeros along with the separator (100.0 is
    // "100 MHz", 101.3125 is "101.313 MHz"); AM is written in whole kHz.
    const TextCase cases[] = {
        {bFM, 87.5, "87.5 MHz", "87,5 MHz"},     {bFM, 100.0, "100 MHz", "100 MHz"},
        {bFM, 98.25, "98.25 MHz", "98,25 MHz"},  {bFM, 87.0, "87 MHz", "87 MHz"},
        {bFM, 101.3125, "101.313 MHz", "101,313 MHz"},
        {bAM, 0.531, "531 kHz", "531 kHz"},      {bAM, 1.73, "1730 kHz", "1730 kHz"},
    };
    for (const TextCase &c : cases) {
        {
            ScopedRegional r(withSeparator('.'));
            EXPECT_EQ(FrequencyText(c.band, c.f).toStdString(), c.dot);
        }
        {
            ScopedRegional r(withSeparator(','));
            EXPECT_EQ(FrequencyText(c.band, c.f).toStdString(), c.comma);
        }
    }
}

TEST(FrequencyText, CaptionWithAndWithoutName)
{
    ScopedRegional r(withSeparator('.'));
    // Without a name the station text is the frequency alone; with one, the frequency follows in
    // parentheses.
    EXPECT_EQ(CaptionText(StationText(QString(), bFM, 98.25)), QString("Kelvano - 98.25 MHz"));
    EXPECT_EQ(CaptionText(StationText("Radio One", bFM, 100.0)), QString("Kelvano - Radio One (100 MHz)"));
    EXPECT_EQ(StationText("Talk", bAM, 0.693), QString("Talk (693 kHz)"));
}

TEST(FrequencyText, DdeItemKeepsMegahertzOnAM)
{
    // AM stays in MHz here with all three decimals (1.6 is "1.600"), while FM still drops trailing
    // zeros.
    const TextCase cases[] = {
        {bAM, 0.531, "0.531", "0,531"}, {bAM, 1.6, "1.600", "1,600"}, {bFM, 87.5, "87.5", "87,5"},
        {bFM, 100.0, "100", "100"},     {bFM, 87.0, "87", "87"},       {bFM, 98.25, "98.25", "98,25"},
    };
    for (const TextCase &c : cases) {
        {
            ScopedRegional r(withSeparator('.'));
            EXPECT_EQ(DdeFrequencyText(c.band, c.f).toStdString(), c.dot);
        }
        {
            ScopedRegional r(withSeparator(','));
            EXPECT_EQ(DdeFrequencyText(c.band, c.f).toStdString(), c.comma);
        }
    }
}

TEST(FrequencyText, KeyIsZeroPaddedWithTheLocaleSeparator)
{
    ScopedRegional r(withSeparator(','));
    // Three zero-padded integer digits and three decimals: 0.531 is "000,531".
    EXPECT_EQ(FrequencyKey(87.5), QString("087,500"));
    EXPECT_EQ(FrequencyKey(0.531), QString("000,531"));
}

// The number key against the text key: the key is the text read as
// thousandths, so equal keys are equal texts. The cases sit where rounding
// is delicate: near a half of the last digit on either side of it (the
// product f * 1000 of some rounds to an exact half the true value does not
// reach), exact halves (multiples of 1/16), values that read as the next
// whole MHz, sums of steps, and signs.
struct KeyCase {
    double f;
    const char *text;  // FrequencyKey with "." as the separator
};

// Lets gtest print a failing case with 17 significant digits, enough to tell neighbouring doubles
// apart.
void PrintTo(const KeyCase &c, std::ostream *os) { *os << std::setprecision(17) << c.f << " " << c.text; }

class FrequencyKeys : public ::testing::TestWithParam<KeyCase> {};

// Drops the '.' and reads the rest as an integer, so "087.500" is 87500 and "-000.001" is -1;
// every caller sets '.' as the separator first.
qint64 thousandthsOf(const QString &Text)
{
    QString digits = Text;
    digits.remove(QLatin1Char('.'));
    bool ok = false;
    const qint64 n = digits.toLongLong(&ok);
    EXPECT_TRUE(ok) << Text.toStdString();
    return n;
}

TEST_P(FrequencyKeys, NumberKeyIsTheTextRead)
{
    ScopedRegional r(withSeparator('.'));
    const KeyCase &c = GetParam();
    ASSERT_EQ(FrequencyKey(c.f).toStdString(), c.text);
    // The case and its neighbours a few steps of the double away.
    double below = c.f, above = c.f;
    // Both start at c.f, so the first pass checks the case itself; the next three go one, two and
    // three doubles further out on each side.
    for (int i = 0; i < 4; ++i) {
        for (double f : {below, above}) {
            const std::optional<qint64> key = FrequencyGridKey(f);
            ASSERT_TRUE(key.has_value()) << f;
            EXPECT_EQ(*key, thousandthsOf(FrequencyKey(f))) << std::setprecision(17) << f;
        }
        // The targets only give the direction; each call moves to the next representable double.
        below = std::nextafter(below, -1e9);
        above = std::nextafter(above, 1e9);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tricky, FrequencyKeys,
    ::testing::Values(KeyCase{87.5, "087.500"}, KeyCase{86.9996, "087.000"}, KeyCase{86.9995, "086.999"},
                      KeyCase{98.4995, "098.499"}, KeyCase{1.0005, "001.000"}, KeyCase{0.0045, "000.004"},
                      KeyCase{108.0005, "108.001"}, KeyCase{87.5005, "087.501"}, KeyCase{0.0005, "000.001"},
                      KeyCase{0.0625, "000.063"}, KeyCase{87.0625, "087.063"}, KeyCase{87.4375, "087.438"},
                      KeyCase{107.9999999, "108.000"}, KeyCase{0.5305, "000.530"}, KeyCase{1.7095, "001.710"},
                      KeyCase{0.0, "000.000"}, KeyCase{-0.0004, "000.000"}, KeyCase{-0.0006, "-000.001"},
                      KeyCase{-87.5, "-087.500"}, KeyCase{99999.9995, "100000.000"}));

TEST(FrequencyKeys, EveryGridFrequencyAsTheProgramReachesIt)
{
    ScopedRegional r(withSeparator('.'));
    // The band grids, by division, by multiplication and by summing steps,
    // as tuning, snapping and stepping produce them.
    double sum = 0.5;
    // Every kHz from 0.5 to 110 MHz, in five forms: divided, multiplied, a running sum, and that
    // sum moved just under half a kHz up and exactly half a kHz down. The number key of each must
    // equal its text read as thousandths.
    for (int khz = 500; khz <= 110000; ++khz) {
        for (double f : {khz / 1000.0, khz * 0.001, sum, sum + 0.0004999, sum - 0.0005}) {
            const std::optional<qint64> key = FrequencyGridKey(f);
            ASSERT_TRUE(key.has_value());
            ASSERT_EQ(*key, thousandthsOf(FrequencyKey(f))) << std::setprecision(17) << f;
        }
        // Adding 0.001 again and again lets rounding error pile up, as repeated stepping does.
        sum += 0.001;
    }
}

TEST(FrequencyKeys, NoKeyBeyondAnyBand)
{
    for (double f : {1e12, -1e15, std::numeric_limits<double>::infinity(), std::nan("")})
        EXPECT_FALSE(FrequencyGridKey(f).has_value()) << f;
    EXPECT_FALSE(SameFrequencyKey(FrequencyGridKey(std::nan("")), FrequencyGridKey(std::nan(""))));
    // Two missing keys never compare equal, so a value with no key matches nothing, not even
    // another such value.
    EXPECT_FALSE(SameFrequencyKey(std::nullopt, std::nullopt));
    // 86.9996 rounds to the 87000 key of 87.0; 86.9995 keys to 86999 and does not match.
    EXPECT_TRUE(SameFrequencyKey(FrequencyGridKey(86.9996), FrequencyGridKey(87.0)));
    EXPECT_FALSE(SameFrequencyKey(FrequencyGridKey(86.9995), FrequencyGridKey(87.0)));
    // A value near 1e9 still gets a key, so the cut-off lies between that and 1e12.
    ASSERT_TRUE(FrequencyGridKey(999999999.9995).has_value());
}

TEST(PresetMenuPrefix, FrequencyAndBandOnlyWhenAsked)
{
    tPreset fm;
    StorePreset(fm, "X", 98.5, bFM, false);
    tPreset am;
    StorePreset(am, "Y", 0.531, bAM, false);
    tPreset am2;
    StorePreset(am2, "Z", 1.6, bAM, false);
    {
        ScopedRegional r(withSeparator('.'));
        // With true, the prefix is the padded key, the unit, the band and a space. FM uses the
        // regional separator, while AM is expected with the other one and with "KHz".
        EXPECT_EQ(PresetMenuPrefix(fm, true), QString("098.500 MHz FM "));
        EXPECT_EQ(PresetMenuPrefix(am, true), QString("000,531 KHz AM "));
        EXPECT_EQ(PresetMenuPrefix(am2, true), QString("001,600 KHz AM "));
        EXPECT_EQ(PresetMenuPrefix(fm, false), QString());
        EXPECT_EQ(PresetMenuPrefix(am, false), QString());
    }
    {
        ScopedRegional r(withSeparator(','));
        EXPECT_EQ(PresetMenuPrefix(fm, true), QString("098,500 MHz FM "));
        EXPECT_EQ(PresetMenuPrefix(am, true), QString("000.531 KHz AM "));
    }
}

TEST(StepText, KilohertzWithOneDecimalOnFM)
{
    ScopedRegional r(withSeparator('.'));
    // FM steps are written in kHz with one decimal (0.0125 MHz is "12.5"), and AM steps in whole
    // kHz (0.001 is "1").
    EXPECT_EQ(StepText(bFM, 0.025), QString("25.0"));
    EXPECT_EQ(StepText(bFM, 0.0125), QString("12.5"));
    EXPECT_EQ(StepText(bFM, 1.0), QString("1000.0"));
    EXPECT_EQ(StepText(bAM, 0.001), QString("1"));
    EXPECT_EQ(StepText(bAM, 0.009), QString("9"));
    // This scope stacks on the first, so the comma holds for the rest of the test.
    ScopedRegional c(withSeparator(','));
    EXPECT_EQ(StepText(bFM, 0.05), QString("50,0"));
}

TEST(BandScale, LabelsAndPositionsPerBand)
{
    const tScaleLabel *l = nullptr;
    // The count is returned and l is pointed at that band's labels: 12 on AM, 8 on FM and 6 on the
    // Japanese FM scale, each with a position in design units.
    ASSERT_EQ(BandScaleLabels(bAM, false, &l), 12);
    EXPECT_STREQ(l[0].Text, "520");
    EXPECT_STREQ(l[11].Text, "1730");
    EXPECT_EQ(l[11].DesignX, 267);
    ASSERT_EQ(BandScaleLabels(bFM, false, &l), 8);
    EXPECT_STREQ(l[7].Text, "108");
    EXPECT_EQ(l[7].DesignX, 269);
    ASSERT_EQ(BandScaleLabels(bFM, true, &l), 6);
    EXPECT_STREQ(l[5].Text, "91");
    EXPECT_EQ(l[5].DesignX, 268);
    // Japanese FM is a matter of FM only.
    ASSERT_EQ(BandScaleLabels(bAM, true, &l), 12);
}

TEST(BandScale, PositionsFollowTheDesignWidth)
{
    // Positions are scaled from a 697-wide design and rounded to the nearest: 41 x 800 / 697 =
    // 47.06 gives 47, and 267 x 500 / 697 = 191.53 gives 192.
    EXPECT_EQ(ScaleX(269, 697), 269);
    EXPECT_EQ(ScaleX(269, 1394), 538);
    EXPECT_EQ(ScaleX(41, 800), 47);   // 47.06
    EXPECT_EQ(ScaleX(267, 500), 192); // 191.53
}

TEST(RoundToInt, HalvesGoToEven)
{
    // Halves go to the even neighbour (87.5 to 88, 86.5 to 86, -0.5 to 0); values past the int
    // range saturate, and NaN gives 0.
    EXPECT_EQ(RoundToInt(87.5), 88);
    EXPECT_EQ(RoundToInt(86.5), 86);
    EXPECT_EQ(RoundToInt(-0.5), 0);
    EXPECT_EQ(RoundToInt(1e300), std::numeric_limits<int>::max());
    EXPECT_EQ(RoundToInt(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(SliderPercentText, WholePercentWithHalvesAwayFromZero)
{
    struct Case {
        int value;
        int maximum;
        const char *text;
    };
    // The percentage is value x 100 / maximum, with halves away from zero: 32 of 256 is 12.5 and
    // gives 13, and -32 gives -13. A maximum of 0 gives "0", and the largest int over itself must
    // still give "100".
    const Case cases[] = {
        {32, 256, "13"},   // 12.5
        {160, 256, "63"},  // 62.5
        {96, 256, "38"},   // 37.5
        {31, 256, "12"},   // 12.1
        {33, 256, "13"},   // 12.9
        {0, 256, "0"},
        {128, 256, "50"},
        {256, 256, "100"},
        {1, 8, "13"},      // 12.5 on another scale
        {-32, 256, "-13"}, // away from zero on both sides
        {5, 0, "0"},       // no scale at all
        {std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), "100"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SliderPercentText(c.value, c.maximum), QString::fromLatin1(c.text))
            << c.value << " of " << c.maximum;
}

TEST(PresetsList, HeaderAndOneLinePerStoredPreset)
{
    ScopedRegional r(withSeparator('.'));
    tPresetsP table;
    EXPECT_EQ(PresetsListText(table, 0), QString("=== Stored stations: none ==="));
    StorePreset(table[3], "Radio One", 100.0, bFM, true);
    StorePreset(table[100], "Talk", 0.531, bAM, false);
    // Only stored presets are listed, one per line in index order, and the preset at the index
    // passed (here 100) is marked with "> ". A true last argument to StorePreset shows as (STR)
    // and false as (MON), and the AM frequency again carries the other separator.
    EXPECT_EQ(PresetsListText(table, 100), QString("=== Stored stations: 2 ===\n"
                                                    "  FM 100.000 MHz (STR) - Radio One\n"
                                                    "> AM 000,531 kHz (MON) - Talk"));
}

}  // namespace
