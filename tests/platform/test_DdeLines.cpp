// The line walker of DDE macros and poked texts.
#include <gtest/gtest.h>

#include <QStringList>
#include <QStringView>

#include <string_view>
#include <vector>

#include "platform/DdeServer.h"

namespace {

using namespace std::string_view_literals;

// Views of char16_t literals with their full length, so a text and a line
// may hold a NUL character.
struct LinesCase {
    std::u16string_view text;
    std::vector<std::u16string_view> lines;
};

class DdeLinesTest : public ::testing::TestWithParam<LinesCase> {};

TEST_P(DdeLinesTest, EachLineBreakEndsALineAndATrailingOneEndsNothing)
{
    const QString text = QStringView(GetParam().text).toString();
    QStringList expected;
    for (std::u16string_view line : GetParam().lines)
        expected << QStringView(line).toString();
    QStringList walked;
    for (QStringView line : DdeLines(text))
        walked << line.toString();
    EXPECT_EQ(walked, expected);
    EXPECT_EQ(ddeSplitLines(text), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DdeLinesTest,
    ::testing::Values(LinesCase{u""sv, {}}, LinesCase{u"\n"sv, {u""sv}}, LinesCase{u"\r\n"sv, {u""sv}},
                      LinesCase{u"\r"sv, {u""sv}}, LinesCase{u"MUTE:ON"sv, {u"MUTE:ON"sv}},
                      LinesCase{u"MUTE:ON\r\nSLEEP:5\r\n"sv, {u"MUTE:ON"sv, u"SLEEP:5"sv}},
                      LinesCase{u"A\rB\r"sv, {u"A"sv, u"B"sv}}, LinesCase{u"A\n\nB"sv, {u"A"sv, u""sv, u"B"sv}},
                      // A CR of its own and then a CR LF: two breaks.
                      LinesCase{u"A\r\r\nB"sv, {u"A"sv, u""sv, u"B"sv}},
                      // LF then CR is two breaks, not one.
                      LinesCase{u"A\n\rB"sv, {u"A"sv, u""sv, u"B"sv}}, LinesCase{u"A\n\n"sv, {u"A"sv, u""sv}},
                      LinesCase{u" A \t\r\n"sv, {u" A \t"sv}},
                      // A NUL is a character like any other: kept in its
                      // line, never the end of one or of the text.
                      LinesCase{u"A\0B\n\0\r\n\0"sv, {u"A\0B"sv, u"\0"sv, u"\0"sv}}));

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
