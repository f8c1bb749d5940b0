// The line-mask rules of the program's own mixer, shared by the mixer
// options and the settings page.
#include <gtest/gtest.h>

#include "dialogs/LineMask.h"

namespace {

// Lines whose letter in Silent is "-" have no volume control.
LineMask::HasVolume volumes(const QString &Silent)
{
    return [Silent](int i) { return i >= Silent.size() || Silent[i] != QLatin1Char('-'); };
}

struct FitCase {
    const char *stored;
    const char *current;  // the destination's working mask
    const char *silent;   // "-" marks a line without a volume control
    const char *fitted;
};

class LineMaskFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(LineMaskFit, FitsCutsPadsAndDropsSilentLines)
{
    const FitCase &c = GetParam();
    const QString fitted = LineMask::DropSilent(
        LineMask::Fit(QString::fromLatin1(c.stored), QString::fromLatin1(c.current)), volumes(QString::fromLatin1(c.silent)));
    EXPECT_EQ(fitted.toStdString(), c.fitted);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineMaskFit,
    ::testing::Values(FitCase{"YYYYYYYYY", "NNNNN", "", "YYYYY"},   // cut to the line count
                      FitCase{"YY", "NNNN", "", "YYNN"},            // completed with the working letters
                      FitCase{"", "NNN", "", "NNN"},                // nothing stored
                      FitCase{"yNy", "NNN", "", "YNY"},             // stored in lower case
                      FitCase{"YYYYY", "NNNNN", "  - ", "YYNYY"},   // a line without volume is never shown
                      FitCase{"Y", "", "", ""},                     // a destination without lines
                      FitCase{"Y", "NYY", "", "YYY"}));             // the rest of a working mask stays

TEST(LineMask, NoneShowsNoLine)
{
    EXPECT_EQ(LineMask::None(4), QStringLiteral("NNNN"));
    EXPECT_EQ(LineMask::None(0), QString());
    EXPECT_EQ(LineMask::None(-1), QString());
}

TEST(LineMask, TicksBecomeAMaskWithoutSilentLines)
{
    struct {
        std::vector<bool> ticked;
        const char *silent;
        const char *mask;
    } cases[] = {
        {{true, false, true}, "", "YNY"},
        {{true, true, true}, " - ", "YNY"},  // the tick of a line without volume goes
        {{false, false}, "", "NN"},
        {{}, "", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LineMask::FromTicks(c.ticked, volumes(QString::fromLatin1(c.silent))).toStdString(), c.mask);
}

TEST(LineMask, AnyShownLooksForAY)
{
    EXPECT_TRUE(LineMask::AnyShown(QStringLiteral("NNY")));
    EXPECT_FALSE(LineMask::AnyShown(QStringLiteral("NNN")));
    EXPECT_FALSE(LineMask::AnyShown(QString()));
}

}  // namespace
