// The frame of the main window and the place asked for it: the client's and
// the frame's corners, a place held until the desktop has framed the window
// there, and the correction worked out with the frame's real size.
#include <gtest/gtest.h>

#include "main/WindowPlacement.h"

namespace {

const QSize kScreen(1280, 1024);
const QSize kClient(697, 139);
const QMargins kOpenbox(1, 20, 1, 1);  // left, top, right, bottom

QRect clientAt(QPoint p) { return QRect(p, kClient); }

TEST(WindowFrame, CornersDifferByTheFramesLeftAndTop)
{
    EXPECT_EQ(FrameCorner(QPoint(1, 20), kOpenbox), QPoint(0, 0));
    EXPECT_EQ(ClientCorner(QPoint(0, 0), kOpenbox), QPoint(1, 20));
    EXPECT_EQ(ClientCorner(QPoint(-5, 7), QMargins()), QPoint(-5, 7));  // no frame
}

// The window as the desktop shows it, look after look, and what the place
// asked for then does.
struct LookCase {
    const char *name;
    tFrameRequest request;
    bool correct;
    std::vector<std::pair<QPoint, QMargins>> looks;  // client corner, frame margins
    std::vector<std::optional<QPoint>> moves;        // the frame's place to go to, per look
    bool waitingAfter;
};

class WindowFrameLooks : public ::testing::TestWithParam<LookCase> {};

TEST_P(WindowFrameLooks, HoldsThePlaceUntilTheFrameStandsThere)
{
    const LookCase &c = GetParam();
    tWindowFrame frame;
    frame.Ask(c.request);
    ASSERT_EQ(c.looks.size(), c.moves.size());
    for (size_t i = 0; i < c.looks.size(); ++i)
        EXPECT_EQ(frame.Look(clientAt(c.looks[i].first), c.looks[i].second, kScreen, c.correct), c.moves[i])
            << c.name << ", look " << i;
    EXPECT_EQ(frame.Waiting(), c.waitingAfter) << c.name;
}

const tFrameRequest kAtOrigin{false, QPoint(0, 0), false};
const std::optional<QPoint> kStay;

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowFrameLooks,
    ::testing::Values(
        // Not framed yet: nothing to judge, the place stays asked for.
        LookCase{"unframed", kAtOrigin, false, {{{0, 0}, {}}, {{0, 0}, {}}}, {kStay, kStay}, true},
        // Framed where asked, seen twice: the place holds.
        LookCase{"framed in place", kAtOrigin, false, {{{1, 20}, kOpenbox}, {{1, 20}, kOpenbox}}, {kStay, kStay},
                 false},
        // Seen once only: a late report of the desktop may still come.
        LookCase{"framed in place once", kAtOrigin, false, {{{1, 20}, kOpenbox}}, {kStay}, true},
        // The client put at the frame's place (title bar above the screen):
        // the frame goes back to the corner asked for.
        LookCase{"client at the frame's place",
                 kAtOrigin,
                 false,
                 {{{0, 0}, kOpenbox}, {{1, 20}, kOpenbox}, {{1, 20}, kOpenbox}},
                 {QPoint(0, 0), kStay, kStay},
                 false},
        // With the correction, a place past the bottom is centred with the
        // frame's height, not the client's.
        LookCase{"corrected with the frame's size",
                 tFrameRequest{false, QPoint(-40, 5000), false},
                 true,
                 {{{0, 442}, kOpenbox}, {{1, 452}, kOpenbox}, {{1, 452}, kOpenbox}},
                 {QPoint(0, (1024 - 160) / 2), kStay, kStay},
                 false},
        // Kept on the screen after a move without the correction's own rule:
        // a frame above the screen comes down to 0.
        LookCase{"kept on the screen",
                 tFrameRequest{false, QPoint(30, -10), true},
                 true,
                 {{{30, -10}, kOpenbox}, {{31, 20}, kOpenbox}, {{31, 20}, kOpenbox}},
                 {QPoint(30, 0), kStay, kStay},
                 false},
        // A desktop that keeps the frame elsewhere is not fought for ever.
        LookCase{"refused",
                 kAtOrigin,
                 false,
                 {{{50, 50}, kOpenbox},
                  {{50, 50}, kOpenbox},
                  {{50, 50}, kOpenbox},
                  {{50, 50}, kOpenbox},
                  {{50, 50}, kOpenbox}},
                 {QPoint(0, 0), QPoint(0, 0), QPoint(0, 0), QPoint(0, 0), kStay},
                 false}),
    [](const ::testing::TestParamInfo<LookCase> &i) {
        std::string n = i.param.name;
        for (char &ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

TEST(WindowFrame, KeptOnScreenOnlyWhileAPlaceIsHeld)
{
    tWindowFrame frame;
    frame.KeepOnScreen();
    EXPECT_FALSE(frame.Request().KeepOnScreen);
    frame.Ask(tFrameRequest{true, QPoint(), false});
    frame.KeepOnScreen();
    EXPECT_TRUE(frame.Request().KeepOnScreen);
    frame.Forget();
    EXPECT_FALSE(frame.Waiting());
}

TEST(WindowFrame, CentredWithTheOuterSize)
{
    EXPECT_EQ(RequestedFramePos(tFrameRequest{true, QPoint(), false}, QSize(699, 160), kScreen, false),
              QPoint((1280 - 699) / 2, (1024 - 160) / 2));
    // A window larger than the screen: centred it goes negative, kept on
    // the screen it goes to 0, 0.
    EXPECT_EQ(RequestedFramePos(tFrameRequest{true, QPoint(), true}, QSize(1300, 160), kScreen, true), QPoint(0, 0));
}

}  // namespace
