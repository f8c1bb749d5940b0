// The line walker of DDE macros and poked texts.
#include <gtest/gtest.h>

#include <QStringList>

#include "platform/DdeServer.h"

namespace {

struct LinesCase {
    const char *text;
    QStringList lines;
};

class DdeLinesTest : public ::testing::TestWithParam<LinesCase> {};

TEST_P(DdeLinesTest, EachLineBreakEndsALineAndATrailingOneEndsNothing)
{
    const QString text = QString::fromLatin1(GetParam().text);
    QStringList walked;
    for (QStringView line : DdeLines(text))
        walked << line.toString();
    EXPECT_EQ(walked, GetParam().lines);
    EXPECT_EQ(ddeSplitLines(text), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DdeLinesTest,
    ::testing::Values(LinesCase{"", {}}, LinesCase{"\n", {""}}, LinesCase{"\r\n", {""}},
                      LinesCase{"\r", {""}}, LinesCase{"MUTE:ON", {"MUTE:ON"}},
                      LinesCase{"MUTE:ON\r\nSLEEP:5\r\n", {"MUTE:ON", "SLEEP:5"}},
                      LinesCase{"A\rB\r", {"A", "B"}}, LinesCase{"A\n\nB", {"A", "", "B"}},
                      // A CR of its own and then a CR LF: two breaks.
                      LinesCase{"A\r\r\nB", {"A", "", "B"}},
                      // LF then CR is two breaks, not one.
                      LinesCase{"A\n\rB", {"A", "", "B"}}, LinesCase{"A\n\n", {"A", ""}},
                      LinesCase{" A \t\r\n", {" A \t"}}));

TEST(DdeLines, ALongMacroIsWalkedWhereItLies)
{
    constexpr int kLines = 100000;
    QString macro;
    for (int i = 0; i < kLines; ++i)
        macro += QString::number(i) + (i % 2 ? QLatin1String("\r\n") : QLatin1String("\n"));
    int n = 0;
    for (QStringView line : DdeLines(macro)) {
        ASSERT_EQ(line, QString::number(n));
        // A view into the macro, no copy of it.
        ASSERT_GE(line.data(), macro.constData());
        ASSERT_LE(line.data() + line.size(), macro.constData() + macro.size());
        ++n;
    }
    EXPECT_EQ(n, kLines);
}

}  // namespace
