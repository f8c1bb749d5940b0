// The layout tables: validity, captions, cycling, template choice and sizes,
// the narrow-screen fall-back and the consistency of every template's bounds.
#include "model/LayoutTemplates.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QRect>
#include <climits>

namespace {

// The three editions that loops over every template run through.
const Edition kEditions[] = {Edition::Full, Edition::Middle, Edition::Small};

// Readable edition names for traces and parameterised test names. Any value outside the three
// editions gives "?".
std::string editionName(Edition e)
{
    switch (e) {
    case Edition::Full: return "full";
    case Edition::Middle: return "middle";
    case Edition::Small: return "small";
    }
    return "?";
}

// ---- validity and captions ----------------------------------------------

TEST(LayoutValidity, RangePerEdition)
{
    // Middle is expected to match Full, so a case lists only Full and Small. Full and Middle
    // accept 0 to 7, Small 0 to 5, and the extremes of int must be rejected.
    struct Case { int value; bool full; bool small; };
    const Case cases[] = {
        {0, true, true},   {5, true, true},    {6, true, false},    {7, true, false},
        {8, false, false}, {9, false, false},  {-1, false, false},  {INT_MIN, false, false},
        {INT_MAX, false, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(IsValidLayout(c.value, Edition::Full), c.full) << c.value;
        EXPECT_EQ(IsValidLayout(c.value, Edition::Middle), c.full) << c.value;
        EXPECT_EQ(IsValidLayout(c.value, Edition::Small), c.small) << c.value;
    }
}

TEST(LayoutValidity, ErrorTextIsVerbatim)
{
    // The exact text is compared, so any change to its wording fails here.
    EXPECT_STREQ(kUnknownLayoutText, "Unknown Layout (must be in range 0..5)");
}

TEST(LayoutCaptions, MenuOrderReadsAsTheMenus)
{
    QStringList full;
    // Captions are read in menu order. Middle must give the same list as Full, and Small lacks the
    // entries that need layouts 6 and 7.
    for (int n : LayoutMenuOrder(Edition::Full))
        full << LayoutCaption(n, Edition::Full);
    EXPECT_EQ(full, QStringList({"Complete", "Complete without recorder", "Display + tuner", "Display",
                                 "Display + presets", "Display + volume + recorder",
                                 "Display + volume + recorder + buttons",
                                 "Display + volume + recorder + buttons + presets"}));

    QStringList middle;
    for (int n : LayoutMenuOrder(Edition::Middle))
        middle << LayoutCaption(n, Edition::Middle);
    EXPECT_EQ(middle, full);

    QStringList small;
    for (int n : LayoutMenuOrder(Edition::Small))
        small << LayoutCaption(n, Edition::Small);
    EXPECT_EQ(small, QStringList({"Complete", "Display + tuner", "Display", "Display + presets",
                                  "Display + volume + buttons", "Display + volume + buttons + presets"}));
}

TEST(LayoutCaptions, NoCaptionOutsideTheEdition)
{
    // Layouts outside the edition's range give an empty caption rather than another edition's
    // text.
    EXPECT_TRUE(LayoutCaption(6, Edition::Small).isEmpty());
    EXPECT_TRUE(LayoutCaption(7, Edition::Small).isEmpty());
    EXPECT_TRUE(LayoutCaption(8, Edition::Full).isEmpty());
    EXPECT_TRUE(LayoutCaption(-1, Edition::Full).isEmpty());
}

// ---- cycling ---------------------------------------------------------------

struct CycleCase {
    Edition ed;
    std::vector<int> forward;   // layouts visited from 0 by NextLayout, ending at 0
    std::vector<int> backward;  // the same by PreviousLayout
};

class LayoutCycle : public ::testing::TestWithParam<CycleCase> {};

// The test steps exactly as many times as the expected list is long. For Full, from 0 it visits 7,
// 2, 1, 3, 6, 4, 5 and then 0 again, a cycle over all eight layouts.
TEST_P(LayoutCycle, ForwardFromZero)
{
    const CycleCase &c = GetParam();
    int n = 0;
    std::vector<int> seen;
    for (size_t i = 0; i < c.forward.size(); ++i) {
        n = NextLayout(n, c.ed);
        seen.push_back(n);
    }
    EXPECT_EQ(seen, c.forward);
}

TEST_P(LayoutCycle, BackwardFromZero)
{
    const CycleCase &c = GetParam();
    int n = 0;
    std::vector<int> seen;
    for (size_t i = 0; i < c.backward.size(); ++i) {
        // The backward list is the forward list reversed before its final 0, so the two directions
        // walk the same cycle.
        n = PreviousLayout(n, c.ed);
        seen.push_back(n);
    }
    EXPECT_EQ(seen, c.backward);
}

TEST_P(LayoutCycle, PreviousUndoesNextEverywhere)
{
    const CycleCase &c = GetParam();
    // Every layout the menu shows must be restored by a step forward then back, and by a step back
    // then forward.
    for (int n : LayoutMenuOrder(c.ed)) {
        EXPECT_EQ(PreviousLayout(NextLayout(n, c.ed), c.ed), n);
        EXPECT_EQ(NextLayout(PreviousLayout(n, c.ed), c.ed), n);
    }
}

TEST_P(LayoutCycle, InvalidCurrentDoesNothing)
{
    const CycleCase &c = GetParam();
    // Any layout outside the edition gives -1 from both directions instead of a wrapped neighbour.
    const int bad[] = {-1, 8, 9, 100, INT_MIN};
    for (int n : bad) {
        EXPECT_EQ(NextLayout(n, c.ed), -1) << n;
        EXPECT_EQ(PreviousLayout(n, c.ed), -1) << n;
    }
    // Layouts 6 and 7 are valid in Full and Middle but not in Small, so only Small must reject
    // them.
    if (c.ed == Edition::Small) {
        for (int n : {6, 7}) {
            EXPECT_EQ(NextLayout(n, c.ed), -1) << n;
            EXPECT_EQ(PreviousLayout(n, c.ed), -1) << n;
        }
    }
}

// The name generator suffixes each instance with "full", "middle" or "small" in place of a bare
// index.
INSTANTIATE_TEST_SUITE_P(Editions, LayoutCycle,
                         ::testing::Values(CycleCase{Edition::Full, {7, 2, 1, 3, 6, 4, 5, 0}, {5, 4, 6, 3, 1, 2, 7, 0}},
                                           CycleCase{Edition::Middle, {7, 2, 1, 3, 6, 4, 5, 0}, {5, 4, 6, 3, 1, 2, 7, 0}},
                                           CycleCase{Edition::Small, {2, 1, 3, 4, 5, 0}, {5, 4, 3, 1, 2, 0}}),
                         [](const auto &info) { return editionName(info.param.ed); });

// ---- template choice and client sizes ------------------------------------

struct SizeCase {
    int layout;
    // A true menuHidden selects the "h" variant of a template.
    bool menuHidden;
    // A true fallback selects the narrow "LF" variant, which exists only for layout 0.
    bool fallback;
    const char *templ;
    int width;
    int height;
};

// Client sizes at 96 pixels per inch; the two sizeable-border templates
// are checked separately.
const SizeCase kSizes[] = {
    {0, false, false, "tStyle0", 695, 121},   {0, true, false, "tStyle0h", 695, 121},
    {0, false, true, "tStyle0LF", 315, 269},  {0, true, true, "tStyle0hLF", 315, 269},
    {1, false, false, "tStyle5", 301, 74},    {1, true, false, "tStyle5h", 301, 74},
    {2, false, false, "tStyle1", 615, 73},    {2, true, false, "tStyle1h", 615, 73},
    {3, false, false, "tStyle2", 301, 122},   {3, true, false, "tStyle2h", 301, 121},
    {4, false, false, "tStyle3", 305, 148},   {4, true, false, "tStyle3h", 305, 148},
    {5, false, false, "tStyle4", 305, 196},   {5, true, false, "tStyle4h", 305, 196},
    {6, false, false, "tStyle6", 301, 121},   {7, false, false, "tStyle7", 616, 121},
};

// Each row is checked only in editions where its layout is valid, so Small skips the rows for
// layouts 6 and 7.
TEST(LayoutTemplates, EveryLayoutsClientSize)
{
    for (Edition ed : kEditions) {
        for (const SizeCase &c : kSizes) {
            if (!IsValidLayout(c.layout, ed))
                continue;
            SCOPED_TRACE(editionName(ed) + " " + c.templ);
            // SelectTemplate turns layout and flags into a template id, and LayoutTemplate gives
            // that edition's row for it.
            const tLayoutTemplate &t = LayoutTemplate(SelectTemplate(c.layout, c.menuHidden, c.fallback), ed);
            EXPECT_STREQ(t.Name, c.templ);
            EXPECT_EQ(t.Layout, c.layout);
            // A template without OuterSize stores its client size. The client size is therefore
            // the same with no frame as with a (7,30,7,7) frame.
            EXPECT_FALSE(t.OuterSize);
            EXPECT_EQ(TemplateClientSize(t, QMargins()), QSize(c.width, c.height));
            EXPECT_EQ(TemplateClientSize(t, QMargins(7, 30, 7, 7)), QSize(c.width, c.height));
        }
    }
}

TEST(LayoutTemplates, FallbackOnlyForLayoutZero)
{
    // For every layout but 0, the fallback flag must be ignored, with the menu hidden or shown.
    for (int n = 1; n < kLayoutCount; ++n) {
        EXPECT_EQ(SelectTemplate(n, false, true), SelectTemplate(n, false, false)) << n;
        EXPECT_EQ(SelectTemplate(n, true, true), SelectTemplate(n, true, false)) << n;
    }
}

TEST(LayoutTemplates, SizeableTemplatesGiveAnOuterSize)
{
    struct Case { tTemplateId id; QSize outer; };
    // These templates store the outer size. For example tStyle6h at 309x147 with a (4,22,4,4)
    // frame leaves a 301x121 client area.
    const Case cases[] = {{tTemplateId::tStyle6h, {309, 147}}, {tTemplateId::tStyle7h, {624, 148}}};
    for (const Case &c : cases) {
        const tLayoutTemplate &t = LayoutTemplate(c.id, Edition::Full);
        EXPECT_TRUE(t.OuterSize);
        EXPECT_EQ(t.Size, c.outer);
        // The client area is what the frame leaves of it.
        EXPECT_EQ(TemplateClientSize(t, QMargins(4, 22, 4, 4)), c.outer - QSize(8, 26));
        // With empty margins, kNominalFrame is subtracted in their place.
        EXPECT_EQ(TemplateClientSize(t, QMargins()), c.outer - QSize(kNominalFrame.left() + kNominalFrame.right(),
                                                                     kNominalFrame.top() + kNominalFrame.bottom()));
        // An absurd frame never gives a negative size.
        EXPECT_EQ(TemplateClientSize(t, QMargins(500, 500, 500, 500)), QSize(0, 0));
    }
    // Only layouts 6 and 7 with the menu hidden choose these sizeable templates.
    EXPECT_EQ(SelectTemplate(6, true, false), tTemplateId::tStyle6h);
    EXPECT_EQ(SelectTemplate(7, true, false), tTemplateId::tStyle7h);
}

// ---- the 120 pixels-per-inch designs --------------------------------------

TEST(LayoutTemplates, DesignsScaleToTheTableAt96Ppi)
{
    for (Edition ed : kEditions) {
        for (int i = 0; i < kTemplateCount; ++i) {
            const tLayoutTemplate &t = LayoutTemplate(static_cast<tTemplateId>(i), ed);
            SCOPED_TRACE(editionName(ed) + " " + t.Name);
            // Every stored size is its design size scaled from the design font height to a
            // 13-pixel font. For example a 370x150 design at 16 gives 370*13/16 = 300.6, rounded
            // to 301, and 150*13/16 = 121.9, rounded to 122.
            EXPECT_EQ(ScaleToScreenFont(t.DesignSize, t.DesignFontHeight, 13), t.Size);
        }
    }
}

TEST(LayoutTemplates, WhichTemplatesWereDrawnAt120Ppi)
{
    struct Case { Edition ed; tTemplateId id; QSize design; int fontHeight; };
    // A design font height of 16 marks a template drawn at 120 pixels per inch, and 13 one drawn
    // at 96. Which templates are which differs by edition, for example tStyle5 in Full and Small.
    const Case cases[] = {
        {Edition::Full, tTemplateId::tStyle2, {370, 150}, 16},   {Edition::Full, tTemplateId::tStyle5, {370, 91}, 16},
        {Edition::Full, tTemplateId::tStyle5h, {370, 91}, 16},   {Edition::Middle, tTemplateId::tStyle2, {370, 150}, 16},
        {Edition::Full, tTemplateId::tStyle2h, {301, 121}, 13},  {Edition::Full, tTemplateId::tStyle0, {695, 121}, 13},
        {Edition::Small, tTemplateId::tStyle2, {301, 122}, 13},  {Edition::Small, tTemplateId::tStyle5, {301, 74}, 13},
        {Edition::Small, tTemplateId::tStyle5h, {370, 91}, 16},
    };
    for (const Case &c : cases) {
        const tLayoutTemplate &t = LayoutTemplate(c.id, c.ed);
        SCOPED_TRACE(editionName(c.ed) + " " + t.Name);
        EXPECT_EQ(t.DesignSize, c.design);
        EXPECT_EQ(t.DesignFontHeight, c.fontHeight);
    }
    // On a 120 pixels-per-inch screen those keep their design size and the
    // others grow.
    EXPECT_EQ(ScaleToScreenFont({370, 150}, 16, 16), QSize(370, 150));
    // A 96 pixels-per-inch design grows by 16/13: 305 gives 375.4, rounded to 375, and 148 gives
    // 182.2, rounded to 182.
    EXPECT_EQ(ScaleToScreenFont({305, 148}, 13, 16), QSize(375, 182));
}

TEST(LayoutTemplates, ScalingRoundsHalvesToEven)
{
    EXPECT_EQ(ScaleToScreenFont({5, 3}, 2, 1), QSize(2, 2));   // 2.5 -> 2, 1.5 -> 2
    EXPECT_EQ(ScaleToScreenFont({7, 9}, 2, 1), QSize(4, 4));   // 3.5 -> 4, 4.5 -> 4
    // A zero design font height or a negative screen font height leaves the size as it is.
    EXPECT_EQ(ScaleToScreenFont({7, 9}, 0, 1), QSize(7, 9));
    EXPECT_EQ(ScaleToScreenFont({7, 9}, 13, -1), QSize(7, 9));
}

// ---- narrow screens --------------------------------------------------------

TEST(LayoutFallback, ChosenWhenTheWindowIsWiderThanTheScreen)
{
    // The widest layout-0 client width plus the nominal frame. A screen at least this wide needs
    // no fallback.
    const int nominal = 695 + kNominalFrame.left() + kNominalFrame.right();
    struct Case { int screen; QMargins frame; bool fallback; };
    // With a (1,20,1,1) frame the window needs 695 + 2 = 697 pixels, so 697 fits and 696 falls
    // back. Zero or negative screen widths never trigger the fallback.
    const Case cases[] = {
        {1024, QMargins(), false},          {nominal, QMargins(), false},
        {nominal - 1, QMargins(), true},    {640, QMargins(), true},
        {697, QMargins(1, 20, 1, 1), false}, {696, QMargins(1, 20, 1, 1), true},
        {0, QMargins(), false},             {-10, QMargins(), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Layout0NeedsFallback(c.screen, c.frame), c.fallback) << c.screen;
}

TEST(LayoutFallback, ThroughAnInjectedScreen)
{
    struct Case { QSize screen; bool menuHidden; int layout; tTemplateId expected; };
    const Case cases[] = {
        {{640, 480}, false, 0, tTemplateId::tStyle0LF}, {{640, 480}, true, 0, tTemplateId::tStyle0hLF},
        {{1280, 1024}, false, 0, tTemplateId::tStyle0}, {{1280, 1024}, true, 0, tTemplateId::tStyle0h},
        {{640, 480}, false, 7, tTemplateId::tStyle7},   {{640, 480}, false, 2, tTemplateId::tStyle1},
    };
    for (const Case &c : cases) {
        // The environment bundles screen size, menu state and edition for ChooseTemplate. A
        // 640-pixel screen switches only layout 0 to its narrow template.
        tLayoutEnvironment env;
        env.ScreenSize = c.screen;
        env.MenuHidden = c.menuHidden;
        env.Ed = Edition::Full;
        EXPECT_EQ(ChooseTemplate(c.layout, env), c.expected) << c.layout << " " << c.screen.width();
    }
}

// ---- the bounds in every template ----------------------------------------

// Designed sizes of the parts that a template may leave unlisted.
QSize designedSize(const QString &name)
{
    // Sizes for parts a template may list without width or height. A -1 means the template must
    // give that dimension, and unknown names need both.
    if (name == "gpTuner") return kTunerGroupSize;
    if (name == "Meter") return kMeterSize;
    if (name == "btMixer" || name == "btRecord" || name == "btArchive") return kSmallButtonSize;
    if (name == "sVolume" || name == "rVolume") return QSize(-1, kVolumeSliderHeight);
    if (name == "gpRecorder") return QSize(-1, kRecorderGroupHeight);
    if (name.startsWith("bt") || name == "OnOff") return QSize(kLedButtonWidth, -1);
    return QSize(-1, -1);
}

QString groupOf(const QString &name)
{
    // Parts placed inside a group, whose coordinates are relative to that group. An empty result
    // means the part lies directly in the window.
    if (name == "sVolume" || name == "rVolume" || name == "btMixer") return "gpVolume";
    if (name == "btRecord" || name == "btArchive") return "gpRecorder";
    return QString();
}

TEST(LayoutTemplates, PartsFitTheirWindowAndDoNotOverlap)
{
    for (Edition ed : kEditions) {
        for (int i = 0; i < kTemplateCount; ++i) {
            const tLayoutTemplate &t = LayoutTemplate(static_cast<tTemplateId>(i), ed);
            SCOPED_TRACE(editionName(ed) + " " + t.Name);
            QMap<QString, QRect> rects;
            // A part's own width or height wins unless it is negative. Either way both must end up
            // positive, and no name may appear twice in a template.
            for (const tPartBounds &p : t.Parts) {
                const QSize d = designedSize(p.Name);
                const int w = p.Width >= 0 ? p.Width : d.width();
                const int h = p.Height >= 0 ? p.Height : d.height();
                ASSERT_GT(w, 0) << p.Name;
                ASSERT_GT(h, 0) << p.Name;
                ASSERT_FALSE(rects.contains(p.Name)) << p.Name;
                rects.insert(p.Name, QRect(p.Left, p.Top, w, h));
            }
            const QSize client = TemplateClientSize(t, QMargins());
            // The tuner group reaches two pixels above the client area by design.
            const QRect window(0, -2, client.width(), client.height() + 2);
            QMap<QString, QRect> topLevel;
            // The panel is added with its fixed bounds, so no listed part may overlap it.
            topLevel.insert("Panel", kPanelBounds);
            for (auto it = rects.cbegin(); it != rects.cend(); ++it) {
                const QString group = groupOf(it.key());
                // Top-level parts must fit the window. A grouped part must fit its group's area
                // placed at the origin, and that group must be listed in the same template.
                if (group.isEmpty()) {
                    EXPECT_TRUE(window.contains(it.value())) << it.key().toStdString();
                    topLevel.insert(it.key(), it.value());
                } else {
                    ASSERT_TRUE(rects.contains(group)) << it.key().toStdString();
                    EXPECT_TRUE(QRect(QPoint(0, 0), rects[group].size()).contains(it.value()))
                        << it.key().toStdString();
                }
            }
            // Each pair of top-level parts is checked once, since b starts after a. Parts inside
            // groups are not checked against each other.
            for (auto a = topLevel.cbegin(); a != topLevel.cend(); ++a)
                for (auto b = std::next(a); b != topLevel.cend(); ++b)
                    EXPECT_FALSE(a.value().intersects(b.value()))
                        << a.key().toStdString() << " overlaps " << b.key().toStdString();
        }
    }
}

TEST(LayoutTemplates, EditionsListOnlyTheirParts)
{
    for (Edition ed : kEditions) {
        for (int i = 0; i < kTemplateCount; ++i) {
            const tLayoutTemplate &t = LayoutTemplate(static_cast<tTemplateId>(i), ed);
            for (const tPartBounds &p : t.Parts) {
                const QString name = p.Name;
                // Only Full may place the meter. Small may not place the recorder group, its
                // buttons or rVolume.
                if (ed != Edition::Full) {
                    EXPECT_NE(name, "Meter") << t.Name;
                }
                if (ed == Edition::Small) {
                    EXPECT_NE(name, "gpRecorder") << t.Name;
                    EXPECT_NE(name, "btRecord") << t.Name;
                    EXPECT_NE(name, "btArchive") << t.Name;
                    EXPECT_NE(name, "rVolume") << t.Name;
                }
            }
        }
    }
    // The full edition's layout 0 does place the meter.
    bool meter = false;
    // The check above only forbids the meter elsewhere. This loop also requires Full's layout-0
    // template to place it, at (477, 78).
    for (const tPartBounds &p : LayoutTemplate(tTemplateId::tStyle0, Edition::Full).Parts) {
        if (QLatin1String(p.Name) == QLatin1String("Meter")) {
            meter = true;
            EXPECT_EQ(QPoint(p.Left, p.Top), QPoint(477, 78));
        }
    }
    EXPECT_TRUE(meter);
}

TEST(LayoutTemplates, OnlyTheLedButtonsDifferBetween4hAnd4)
{
    const tLayoutTemplate &plain = LayoutTemplate(tTemplateId::tStyle4, Edition::Full);
    const tLayoutTemplate &hidden = LayoutTemplate(tTemplateId::tStyle4h, Edition::Full);
    // Both templates must list the same parts in the same order at the same positions.
    ASSERT_EQ(plain.Parts.size(), hidden.Parts.size());
    int leds = 0;
    for (size_t i = 0; i < plain.Parts.size(); ++i) {
        EXPECT_STREQ(plain.Parts[i].Name, hidden.Parts[i].Name);
        EXPECT_EQ(plain.Parts[i].Left, hidden.Parts[i].Left);
        EXPECT_EQ(plain.Parts[i].Top, hidden.Parts[i].Top);
        // A part 23 high in tStyle4 must be 21 high in tStyle4h, and exactly eight parts must
        // differ this way.
        if (plain.Parts[i].Height == 23) {
            EXPECT_EQ(hidden.Parts[i].Height, 21) << plain.Parts[i].Name;
            ++leds;
        }
    }
    EXPECT_EQ(leds, 8);
}

TEST(LayoutParts, ShownPartsTable)
{
    struct Case { int n; tLayoutParts p; };
    // Each brace lists Volume, Presets, Tuner, Recorder, Meter and Buttons in the order they are
    // compared below. Layout 0 shows every part, and 1 and out-of-range numbers show none.
    const Case cases[] = {
        {0, {true, true, true, true, true, true}},      {1, {false, false, false, false, false, false}},
        {2, {false, false, true, false, false, false}}, {3, {false, true, false, false, false, false}},
        {4, {true, false, false, true, true, true}},    {5, {true, true, false, true, true, true}},
        {6, {true, false, false, true, true, true}},    {7, {true, true, true, false, false, true}},
        {8, {false, false, false, false, false, false}}, {-1, {false, false, false, false, false, false}},
    };
    for (const Case &c : cases) {
        const tLayoutParts p = LayoutParts(c.n);
        EXPECT_EQ(p.Volume, c.p.Volume) << c.n;
        EXPECT_EQ(p.Presets, c.p.Presets) << c.n;
        EXPECT_EQ(p.Tuner, c.p.Tuner) << c.n;
        EXPECT_EQ(p.Recorder, c.p.Recorder) << c.n;
        EXPECT_EQ(p.Meter, c.p.Meter) << c.n;
        EXPECT_EQ(p.Buttons, c.p.Buttons) << c.n;
    }
}

}  // namespace
