// Flag pictures and their recolouring, the colour computations of the
// display and the buttons, and the capability decisions.
#include "main/PanelColours.h"

#include <gtest/gtest.h>

#include "model/ColorNames.h"

namespace {

// Shorthands for the three palette lookups. `lit` and `dim` take an LED palette index and `col`
// takes a 16-colour index. Every expected colour below is written with them rather than as an RGB
// literal, so the tables read as palette entries.
QColor lit(std::uint8_t led) { return LedLitColor(led); }
QColor dim(std::uint8_t led) { return LedUnlitColor(led); }
QColor col(std::uint8_t index) { return ColorFromIndex(index); }

// ---- flag pictures ---------------------------------------------------------

TEST(FlagPictures, SizesAndTwoColours)
{
    // Each case names a flag and gives the width and height in pixels that its picture must have.
    struct Case { const char *name; int w; int h; };
    const Case cases[] = {{"RADIO", 11, 11}, {"ALARM", 11, 11}, {"SLEEP", 11, 11},
                          {"PROG", 26, 11},  {"SCANL", 16, 11}, {"SCANR", 16, 11}};
    // The six cases must be the whole set, so adding a flag to FlagNames means extending both this
    // count and the table.
    ASSERT_EQ(FlagNames().size(), 6);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(FlagNames().contains(c.name));
        // ASSERT returns from the whole test body, so a null picture stops everything and the
        // pixel scan never runs on an empty image.
        const QImage img = FlagPicture(c.name);
        ASSERT_FALSE(img.isNull());
        EXPECT_EQ(img.size(), QSize(c.w, c.h));
        // Every pixel must be exactly the ground or the symbol marker. The recolour test further
        // down treats anything that is not ground as symbol, which is only right when no third
        // value exists.
        int ground = 0, symbol = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QRgb p = img.pixel(x, y);
                if (p == kFlagGround) ++ground;
                else if (p == kFlagSymbol) ++symbol;
                else ADD_FAILURE() << "third colour at " << x << "," << y;
            }
        // Both counts being above zero rules out a picture that is blank or entirely symbol.
        EXPECT_GT(ground, 0);
        EXPECT_GT(symbol, 0);
    }
}

TEST(FlagPictures, ScanArrowsAreMirrorImages)
{
    const QImage left = FlagPicture("SCANL");
    const QImage right = FlagPicture("SCANR");
    // `mirrored(true, false)` flips left to right only, so SCANR must equal SCANL reflected pixel
    // for pixel.
    EXPECT_EQ(left.mirrored(true, false), right);
    // The left arrow's points are on its left: the leftmost symbol column is
    // the middle row's.
    int firstMiddle = -1, firstTop = -1;
    // Row 5 is the middle of the 11-pixel height and row 0 is the top. The loop stops once both
    // first columns are found. For example, a tip at column 0 in row 5 and a first top pixel at
    // column 4 gives 0 < 4. A row with no symbol pixel leaves its value at -1.
    for (int x = 0; x < left.width() && (firstMiddle < 0 || firstTop < 0); ++x) {
        if (firstMiddle < 0 && left.pixel(x, 5) == kFlagSymbol) firstMiddle = x;
        if (firstTop < 0 && left.pixel(x, 0) == kFlagSymbol) firstTop = x;
    }
    EXPECT_LT(firstMiddle, firstTop);
}

TEST(FlagPictures, UnknownNamesGiveNoPicture)
{
    // Lookup is exact. An empty name, lower case, a trailing space, a prefix shared by SCANL and
    // SCANR, and a name outside the set all give a null image.
    for (const char *name : {"", "radio", "SCAN", "RADIO ", "MUTE"})
        EXPECT_TRUE(FlagPicture(name).isNull()) << name;
}

// ---- recolouring -----------------------------------------------------------

struct RecolourCase {
    // Only a label for reading the table: the instantiation names cases by index, not by this
    // text.
    const char *what;
    QColor panel;
    QColor flag;
};

class FlagRecolour : public ::testing::TestWithParam<RecolourCase> {};

TEST_P(FlagRecolour, EachPixelJudgedByTheOriginal)
{
    const RecolourCase &c = GetParam();
    for (const QString &name : FlagNames()) {
        SCOPED_TRACE(name.toStdString());
        const QImage original = FlagPicture(name);
        const QImage out = RecolourFlag(original, c.panel, c.flag);
        ASSERT_EQ(out.size(), original.size());
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x) {
                // The expected colour is decided from the original pixel, not from the output.
                // Ground becomes the panel colour and every other pixel becomes the flag colour,
                // which by the first test means every symbol pixel.
                const QColor expected = original.pixel(x, y) == kFlagGround ? c.panel : c.flag;
                // ASSERT stops at the first wrong pixel, so one broken picture reports a single
                // failure instead of one per pixel.
                ASSERT_EQ(QColor(out.pixel(x, y)), expected) << x << "," << y;
            }
    }
}

// The cases cover ground and symbol in both light and dark, ground and symbol in the same colour
// (every pixel must come out navy), and a black panel with LED 0 lit. The last argument names each
// instance by its index, because the descriptions contain spaces and punctuation that gtest test
// names do not allow.
INSTANTIATE_TEST_SUITE_P(
    Colours, FlagRecolour,
    ::testing::Values(RecolourCase{"white ground, red symbol", col(ciWhite), col(ciRed)},
                      RecolourCase{"swapped: white ground, black symbol", col(ciWhite), col(ciBlack)},
                      RecolourCase{"black ground, white symbol", col(ciBlack), col(ciWhite)},
                      RecolourCase{"same colour", col(ciNavy), col(ciNavy)},
                      RecolourCase{"factory", col(ciBlack), lit(0)}),
    [](const auto &info) { return std::to_string(info.index); });

TEST(FlagRecolourEdges, GroundTurnedWhiteIsNotTakenForTheSymbol)
{
    // A ground of WHITE and a symbol of RED: the number of red pixels is the
    // number of symbol pixels of the original, never more.
    const QImage original = FlagPicture("ALARM");
    // Counts the symbol pixels of the untouched picture, to compare with the red count afterwards.
    int symbols = 0;
    for (int y = 0; y < original.height(); ++y)
        for (int x = 0; x < original.width(); ++x)
            symbols += original.pixel(x, y) == kFlagSymbol;
    const QImage out = RecolourFlag(original, col(ciWhite), col(ciRed));
    int red = 0, white = 0;
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            // Checking red and white together proves the output has no third colour. Red plus
            // white must equal symbols plus (area minus symbols), which is the whole area.
            red += QColor(out.pixel(x, y)) == col(ciRed);
            white += QColor(out.pixel(x, y)) == col(ciWhite);
        }
    EXPECT_EQ(red, symbols);
    EXPECT_EQ(white, original.width() * original.height() - symbols);
}

TEST(FlagRecolourEdges, OtherColoursAreKeptAndTheOriginalIsUntouched)
{
    // A 3×1 picture holding one ground pixel, one symbol pixel and one mid-gray pixel that is
    // neither.
    QImage original(3, 1, QImage::Format_RGB32);
    original.setPixel(0, 0, kFlagGround);
    original.setPixel(1, 0, kFlagSymbol);
    original.setPixel(2, 0, qRgb(128, 128, 128));
    // A snapshot taken before the call. Comparing it afterwards catches any change to the input's
    // pixel content.
    const QImage before = original;
    const QImage out = RecolourFlag(original, col(ciWhite), col(ciRed));
    EXPECT_EQ(QColor(out.pixel(0, 0)), col(ciWhite));
    EXPECT_EQ(QColor(out.pixel(1, 0)), col(ciRed));
    // Only the two exact marker values are replaced; a pixel of any other value passes through
    // with its colour unchanged.
    EXPECT_EQ(QColor(out.pixel(2, 0)), QColor(128, 128, 128));
    EXPECT_EQ(original, before);
    // A null input gives a null output rather than a filled or zero-sized picture.
    EXPECT_TRUE(RecolourFlag(QImage(), col(ciWhite), col(ciRed)).isNull());
}

TEST(FlagRecolourEdges, IndexedOriginalsAreRecolouredToo)
{
    // Format_Indexed8 stores palette indexes, but `pixel()` still yields RGB values. The result
    // must match recolouring the RGB original, so the output cannot depend on how the input was
    // stored.
    QImage original = FlagPicture("RADIO").convertToFormat(QImage::Format_Indexed8);
    const QImage out = RecolourFlag(original, col(ciYellow), col(ciBlue));
    const QImage reference = RecolourFlag(FlagPicture("RADIO"), col(ciYellow), col(ciBlue));
    EXPECT_EQ(out, reference);
}

TEST(FlagColours, LitUnlitAndScanArrows)
{
    // LED 2 lit must be RED and unlit must be MAROON; the other tables rely on these two entries.
    EXPECT_EQ(FlagColour(2, true), lit(2));
    EXPECT_EQ(FlagColour(2, false), dim(2));
    EXPECT_EQ(FlagColour(2, true), col(ciRed));
    EXPECT_EQ(FlagColour(2, false), col(ciMaroon));
    // An LED index past the palette lights as WHITE and dims to GRAY.
    EXPECT_EQ(FlagColour(200, true), col(ciWhite));
    EXPECT_EQ(FlagColour(200, false), col(ciGray));
    // Scan arrows take only the lit shade. An index past the palette, such as 99, gives WHITE, as
    // FlagColour does.
    EXPECT_EQ(ScanArrowColour(7), lit(7));
    EXPECT_EQ(ScanArrowColour(99), col(ciWhite));
}

// ---- display colours ---------------------------------------------------------

struct StyleCase {
    // The raw setting value; 0 to 3 are the known styles.
    std::uint8_t style;
    // Whether DisplayColours reports the style as applied. The digit style and segment width are
    // checked only when it is true.
    bool set;
    TDigitStyle digitStyle;
    int segWidth;
};

TEST(DisplayColourTable, StyleNumbers)
{
    // Styles 0 to 3 each pick a digit style and segment width. Styles 4 and 255 are outside that
    // range, so SetStyle is false and the other two fields are not checked.
    const StyleCase cases[] = {
        {0, true, ds16Seg, 3}, {1, true, ds5x7Bulb, 7}, {2, true, ds5x7Dot, 6},
        {3, true, ds7Seg, 4},  {4, false, ds5x7Dot, 0}, {255, false, ds5x7Dot, 0},
    };
    for (const StyleCase &c : cases) {
        // A default-constructed settings object with only Style changed, so every colour field
        // keeps its default.
        tPanelColourSettings s;
        s.Style = c.style;
        const tDisplayColours d = DisplayColours(s);
        EXPECT_EQ(d.SetStyle, c.set) << int(c.style);
        if (c.set) {
            EXPECT_EQ(d.DigitStyle, c.digitStyle) << int(c.style);
            EXPECT_EQ(d.SegWidth, c.segWidth) << int(c.style);
        }
    }
}

TEST(DisplayColourTable, ColoursInAndOutOfRange)
{
    struct Case {
        // Raw indexes. `text` is judged against the LED palette (case two expects `lit(4)`); the
        // other three use the 16-colour palette.
        std::uint8_t fore, back, panel, text;
        QColor on, off, ground, labels;
    };
    const Case cases[] = {
        {ciLime, ciBlack, ciBlack, 0, col(ciLime), col(ciBlack), col(ciBlack), col(ciWhite)},
        {ciYellow, ciOlive, ciNavy, 4, col(ciYellow), col(ciOlive), col(ciNavy), lit(4)},
        // Past the palettes: 16-colour indexes fall back to BLACK, LED ones to WHITE.
        {16, 200, 255, 8, col(ciBlack), col(ciBlack), col(ciBlack), col(ciWhite)},
    };
    for (const Case &c : cases) {
        tPanelColourSettings s;
        s.Foreground = c.fore;
        s.Background = c.back;
        s.ColorPanel = c.panel;
        s.ColorText = c.text;
        const tDisplayColours d = DisplayColours(s);
        // Point shares the foreground colour. DigitBack and Panel both come from ColorPanel, and
        // Background feeds only DigitOff.
        EXPECT_EQ(d.DigitOn, c.on);
        EXPECT_EQ(d.Point, c.on);
        EXPECT_EQ(d.DigitOff, c.off);
        EXPECT_EQ(d.DigitBack, c.ground);
        EXPECT_EQ(d.Panel, c.ground);
        EXPECT_EQ(d.Labels, c.labels);
    }
    // The names and their order are both fixed, so code that walks this list meets the labels in
    // exactly this sequence.
    EXPECT_EQ(DisplayLabelNames(),
              QStringList({"DDEActivity", "StationNum", "Station", "HHMMSS", "AM_FM", "HZ"}));
}

TEST(DisplayColourTable, TunedLabel)
{
    struct Case { std::uint8_t signal; const char *text; bool litColour; };
    const Case cases[] = {{0, "?????", false}, {1, "Tuned", true}, {2, "Stereo", true},
                          {3, "Mono", true},   {4, "?????", false}, {255, "?????", false}};
    for (const Case &c : cases) {
        // LED 2 throughout. Signals 1 to 3 each pick a word shown lit; 0 and anything above 3 show
        // the question marks in the dim shade.
        const tTunedLabel t = TunedLabel(c.signal, 2);
        EXPECT_EQ(t.Text, QString(c.text)) << int(c.signal);
        EXPECT_EQ(t.Colour, c.litColour ? lit(2) : dim(2)) << int(c.signal);
    }
}

// ---- button colours ----------------------------------------------------------

tPanelColourSettings buttonSettings()
{
    tPanelColourSettings s;
    // Four different LED indexes, so each expected colour in the tables shows which setting
    // produced it.
    s.ColorGenericButton = 6;    // BLUE
    s.ColorFavAssButtonFM = 2;   // RED
    s.ColorFavAssButtonAM = 7;   // FUCHSIA
    s.ColorFavNotAssButton = 3;  // YELLOW, so it differs from the FM and AM colours
    return s;
}

void store(tPresetsP &t, int n, tBand band)
{
    // Fills preset n with the name "P<n>" and a frequency chosen by band: 0.999 for AM, 99.5 for
    // FM.
    StorePreset(t[n], QStringLiteral("P%1").arg(n), band == bAM ? 0.999 : 99.5, band, false);
}

TEST(ButtonColourTable, PresetButtonsOfRowThree)
{
    const tPanelColourSettings s = buttonSettings();
    // Row 3 covers presets 21 to 30, and slot i shows preset 10×(row−1)+i+1. For example,
    // `Presets[4]` on row 3 is 10×2+4+1 = 25.
    tPresetsP table;
    store(table, 21, bFM);
    store(table, 22, bAM);
    store(table, 25, bAM);
    // `current` 0 means no preset is current.
    struct Case { int current; QColor b1, b2, b3, b5; };
    const Case cases[] = {
        // Nothing current: stored buttons unlit by band, empty ones unlit not-assigned.
        {0, dim(2), dim(7), dim(3), dim(7)},
        // Preset 25, an AM station, current: the fifth button lit AM.
        {25, dim(2), dim(7), dim(3), lit(7)},
        // An empty current preset shows the lit FM colour.
        {23, dim(2), dim(7), lit(2), dim(7)},
        // A current preset of another row lights nothing here.
        {5, dim(2), dim(7), dim(3), dim(7)},
    };
    for (const Case &c : cases) {
        // Default panel states, so only the preset slots vary. `Presets[9]` is preset 30, which is
        // empty and never current, so it stays in the dim not-assigned colour in every case.
        const tButtonColours b = ButtonColours(s, tPanelStates{}, table, 3, c.current);
        EXPECT_EQ(b.Presets[0], c.b1) << c.current;
        EXPECT_EQ(b.Presets[1], c.b2) << c.current;
        EXPECT_EQ(b.Presets[2], c.b3) << c.current;
        EXPECT_EQ(b.Presets[4], c.b5) << c.current;
        EXPECT_EQ(b.Presets[9], dim(3)) << c.current;
    }
}

TEST(ButtonColourTable, FunctionButtonsFollowTheirStates)
{
    const tPanelColourSettings s = buttonSettings();
    tPresetsP table;
    using Field = bool tPanelStates::*;
    using Colour = QColor tButtonColours::*;
    // Member pointers pair each state flag with the button it colours, so one loop can switch each
    // flag on in turn.
    struct Case { Field state; Colour button; };
    const Case cases[] = {
        {&tPanelStates::ClrArmed, &tButtonColours::Clr},      {&tPanelStates::MemArmed, &tButtonColours::Mem},
        {&tPanelStates::StereoOn, &tButtonColours::Str},      {&tPanelStates::MuteOn, &tButtonColours::Mute},
        {&tPanelStates::SleepOn, &tButtonColours::Sleep},     {&tPanelStates::ProgrammingOn, &tButtonColours::Prog},
        {&tPanelStates::AlarmOn, &tButtonColours::Alarm},
    };
    for (const Case &on : cases) {
        tPanelStates st;
        // Sets exactly one flag through its member pointer; the rest keep their defaults.
        st.*(on.state) = true;
        const tButtonColours b = ButtonColours(s, st, table, 1, 0);
        for (const Case &other : cases)
            EXPECT_EQ(b.*(other.button), other.button == on.button ? lit(6) : dim(6));
        EXPECT_EQ(b.OnOff, dim(6));
    }
    // The aggregate sets all seven flags in declaration order, and OnOff is still dim.
    tPanelStates all{true, true, true, true, true, true, true};
    EXPECT_EQ(ButtonColours(s, all, table, 1, 0).OnOff, dim(6));
}

TEST(ButtonColourTable, OutOfRangeRowsAndColoursStayInBounds)
{
    tPanelColourSettings s = buttonSettings();
    // Both indexes lie past the LED palette.
    s.ColorGenericButton = 99;
    s.ColorFavNotAssButton = 250;
    tPresetsP table;
    for (int n = 1; n <= kPresetCount; ++n)
        store(table, n, bFM);
    // Every preset holds an FM station, yet rows 0, −3, 11 and 1000 lie outside 1 to 10, so no
    // slot shows a stored preset.
    for (int row : {0, -3, 11, 1000}) {
        const tButtonColours b = ButtonColours(s, tPanelStates{}, table, row, 5);
        for (const QColor &c : b.Presets)
            EXPECT_EQ(c, col(ciGray)) << row;  // an empty preset's unlit colour, WHITE's dim shade
    }
    // Row 10, slot 9 is preset 10×9+9+1 = 100. With 100 current it lights in the FM colour, LED 2.
    // OnOff with the out-of-range generic index gives GRAY.
    const tButtonColours b = ButtonColours(s, tPanelStates{}, table, 10, 100);
    EXPECT_EQ(b.Presets[9], lit(2));
    EXPECT_EQ(b.OnOff, col(ciGray));
}

TEST(ButtonColourTable, NamesOfTheButtons)
{
    tButtonColours b;
    b.OnOff = Qt::red;
    b.Presets[9] = Qt::green;
    const auto named = NamedButtonColours(b);
    // The 18 entries are OnOff, the seven function buttons and ten presets. So `named[8]` is the
    // first preset, after 1 + 7 entries.
    ASSERT_EQ(named.size(), 18u);
    EXPECT_EQ(named.front().first, "OnOff");
    EXPECT_EQ(named.front().second, QColor(Qt::red));
    EXPECT_EQ(named[8].first, "btRadio01");
    EXPECT_EQ(named.back().first, "btRadio10");
    EXPECT_EQ(named.back().second, QColor(Qt::green));
}

// ---- capabilities ----------------------------------------------------------------

bool enabled(const tControlChanges &c, const QString &name)
{
    // An undecided outcome is reported by name and read as false, so the caller's own check fails
    // too rather than passing by accident.
    const auto o = OutcomeOf(c, name).Enabled;
    EXPECT_TRUE(o.has_value()) << name.toStdString() << " not decided";
    return o.value_or(false);
}
bool visible(const tControlChanges &c, const QString &name)
{
    const auto o = OutcomeOf(c, name).Visible;
    EXPECT_TRUE(o.has_value()) << name.toStdString() << " not decided";
    return o.value_or(false);
}
bool untouched(const tControlChanges &c, const QString &name)
{
    const tControlOutcome o = OutcomeOf(c, name);
    // True only when no change in the list set either property of this name.
    return !o.Enabled && !o.Visible;
}

// The ms and tsm variants of Up, Down, Set and Reset.
const QString kVolumeItems[] = {"msVolumeUp", "tsmVolumeUp", "msVolumeDown", "tsmVolumeDown",
                                "msVolumeSet", "tsmVolumeSet", "msVolumeReset", "tsmVolumeReset"};

struct ModelCase {
    tModel model;
    // The catalogue's HasVolume for that model. It is asserted first, so a catalogue change is
    // reported before any control check.
    bool ownVolume;
};

class CardCapabilities : public ::testing::TestWithParam<ModelCase> {};

TEST_P(CardCapabilities, CardsOwnVolumeWithoutSoundCard)
{
    const ModelCase &m = GetParam();
    const tDevCap &cap = DevCapsCatalogue()[m.model];
    ASSERT_EQ(cap.HasVolume, m.ownVolume);
    // Passes the model's capabilities with no sound card, line −1 and the full edition.
    const tControlChanges c = CardCapabilityChanges(cap, false, -1, Edition::Full);
    // Every catalogue model can mute, so the controls are on.
    EXPECT_TRUE(enabled(c, "gpVolume"));
    EXPECT_TRUE(visible(c, "sVolume"));
    EXPECT_FALSE(visible(c, "VcDisabled"));
    // With mute available but no sound card, the meter is left alone rather than shown or hidden.
    EXPECT_TRUE(untouched(c, "Meter"));
    EXPECT_TRUE(enabled(c, "btMute"));
    EXPECT_TRUE(enabled(c, "msMute"));
    EXPECT_TRUE(enabled(c, "tsmMute"));
    // No sound card: mixer and recording disabled, but the mixer button shown.
    EXPECT_FALSE(enabled(c, "btMixer"));
    EXPECT_TRUE(visible(c, "btMixer"));
    EXPECT_FALSE(enabled(c, "msMixer"));
    EXPECT_FALSE(enabled(c, "rVolume"));
    EXPECT_FALSE(enabled(c, "btRecord"));
    EXPECT_FALSE(enabled(c, "tsmRecording"));
    // The card's own volume decides the volume controls.
    EXPECT_EQ(enabled(c, "sVolume"), m.ownVolume);
    for (const QString &item : kVolumeItems)
        EXPECT_EQ(enabled(c, item), m.ownVolume) << item.toStdString();
}

TEST_P(CardCapabilities, MixerLineWithSoundCard)
{
    const ModelCase &m = GetParam();
    const tControlChanges c = CardCapabilityChanges(DevCapsCatalogue()[m.model], true, 0, Edition::Full);
    EXPECT_TRUE(enabled(c, "sVolume"));
    for (const QString &item : kVolumeItems)
        EXPECT_TRUE(enabled(c, item)) << item.toStdString();
    EXPECT_TRUE(enabled(c, "btMixer"));
    EXPECT_TRUE(enabled(c, "tsmMixer"));
    EXPECT_TRUE(enabled(c, "rVolume"));
    EXPECT_TRUE(enabled(c, "btArchive"));
    EXPECT_TRUE(enabled(c, "msRPHandler"));
}

TEST_P(CardCapabilities, NoVolumeControlLeavesTheVolumeItems)
{
    const ModelCase &m = GetParam();
    // Two negative lines, to show the result does not depend on which negative value is given.
    for (int line : {-2, -7}) {
        const tControlChanges c = CardCapabilityChanges(DevCapsCatalogue()[m.model], true, line, Edition::Full);
        EXPECT_TRUE(untouched(c, "msVolumeUp"));
        EXPECT_TRUE(untouched(c, "tsmVolumeDown"));
        // Set and Reset follow only the first step.
        EXPECT_TRUE(enabled(c, "msVolumeSet"));
        EXPECT_TRUE(enabled(c, "sVolume"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Catalogue, CardCapabilities,
    ::testing::Values(ModelCase{mRadioTrack, true}, ModelCase{mRA300, true}, ModelCase{mWizard, false},
                      ModelCase{mRadioMan, false}, ModelCase{mRadionMaru, false}, ModelCase{mRajikoma, false},
                      ModelCase{mZoltrix, true}, ModelCase{mAztech, true}, ModelCase{mRadioTrackII, false},
                      ModelCase{mGemtekRC, false}),
    [](const auto &info) { return "model" + std::to_string(static_cast<int>(info.param.model)); });

tDevCap silentCard()
{
    // A copy of the GemtekRC entry with volume and mute switched off; the catalogue itself is not
    // changed.
    tDevCap cap = DevCapsCatalogue()[mGemtekRC];
    cap.HasVolume = false;
    cap.HasMute = false;
    return cap;
}

TEST(CardCapabilityEdges, NeitherVolumeNorMuteNorSoundCard)
{
    const tControlChanges c = CardCapabilityChanges(silentCard(), false, -1, Edition::Full);
    EXPECT_FALSE(enabled(c, "gpVolume"));
    EXPECT_FALSE(visible(c, "sVolume"));
    EXPECT_FALSE(visible(c, "btMixer"));
    EXPECT_FALSE(visible(c, "rVolume"));
    EXPECT_TRUE(visible(c, "VcDisabled"));
    EXPECT_TRUE(visible(c, "RcDisabled"));
    EXPECT_FALSE(visible(c, "Meter"));
    EXPECT_FALSE(enabled(c, "btRecord"));
    EXPECT_FALSE(enabled(c, "btArchive"));
    for (const char *item : {"msRecording", "tsmRecording", "msSaveWave", "tsmSaveWave", "msRPHandler",
                             "tsmRPHandler", "msVolumeSet", "tsmVolumeReset"})
        EXPECT_FALSE(enabled(c, item)) << item;
    // Nothing after the first step runs.
    for (const char *name : {"btMute", "msMute", "msMixer", "msVolumeUp", "tsmVolumeDown"})
        EXPECT_TRUE(untouched(c, name)) << name;
}

TEST(CardCapabilityEdges, SilentCardWithSoundCard)
{
    const tControlChanges onLine = CardCapabilityChanges(silentCard(), true, 1, Edition::Full);
    EXPECT_TRUE(enabled(onLine, "gpVolume"));
    EXPECT_TRUE(untouched(onLine, "Meter"));
    EXPECT_FALSE(enabled(onLine, "btMute"));
    EXPECT_TRUE(enabled(onLine, "msVolumeUp"));
    EXPECT_TRUE(enabled(onLine, "btRecord"));

    // On line −1 the slider is shown but disabled, since the card has no volume of its own.
    const tControlChanges own = CardCapabilityChanges(silentCard(), true, -1, Edition::Full);
    EXPECT_FALSE(enabled(own, "msVolumeUp"));
    EXPECT_FALSE(enabled(own, "sVolume"));
    EXPECT_TRUE(visible(own, "sVolume"));
}

TEST(CardCapabilityEdges, SerialRadioWithMuteOnItsOwnLine)
{
    const tDevCap &wizard = DevCapsCatalogue()[mWizard];
    // These two assertions pin the catalogue facts the test depends on: the Wizard has mute but no
    // volume.
    ASSERT_TRUE(wizard.HasMute);
    ASSERT_FALSE(wizard.HasVolume);
    const tControlChanges c = CardCapabilityChanges(wizard, true, -1, Edition::Full);
    EXPECT_FALSE(enabled(c, "sVolume"));
    for (const QString &item : kVolumeItems)
        EXPECT_FALSE(enabled(c, item)) << item.toStdString();
    EXPECT_TRUE(enabled(c, "btMute"));
    EXPECT_TRUE(enabled(c, "btMixer"));
    EXPECT_TRUE(enabled(c, "msMixer"));
}

TEST(CardCapabilityEdges, EditionsLeaveOutWhatTheyLack)
{
    // In the Middle edition the meter is left untouched even for a silent card, while recording is
    // still disabled.
    const tControlChanges middle = CardCapabilityChanges(silentCard(), false, -1, Edition::Middle);
    EXPECT_TRUE(untouched(middle, "Meter"));
    EXPECT_FALSE(enabled(middle, "btRecord"));

    // The Small edition makes no change to meter, recording, archive or playback controls. The
    // volume-disabled label is still shown.
    const tControlChanges small = CardCapabilityChanges(silentCard(), false, -1, Edition::Small);
    for (const char *name : {"Meter", "rVolume", "RcDisabled", "btRecord", "btArchive", "msRecording",
                             "tsmSaveWave", "msRPHandler"})
        EXPECT_TRUE(untouched(small, name)) << name;
    EXPECT_TRUE(visible(small, "VcDisabled"));
}

TEST(SignalCapability, OnlyCardsWithAThreshold)
{
    // Walks every catalogue model, not only the ten instantiated above.
    for (int m = 0; m < kModelCount; ++m) {
        const tDevCap &cap = DevCapsCatalogue()[m];
        const tControlChanges c = SignalCapabilityChanges(cap);
        EXPECT_EQ(enabled(c, "msSignalStrenght"), cap.HasSignalThreshold) << m;
        EXPECT_EQ(enabled(c, "tsmSignalStrenght"), cap.HasSignalThreshold) << m;
        EXPECT_EQ(ScanHintShown(cap), cap.HasSignalThreshold) << m;
    }
    // Makes sure at least one model takes the true branch, so the loop does not pass with every
    // answer false.
    EXPECT_TRUE(DevCapsCatalogue()[mRadioTrackII].HasSignalThreshold);
}

TEST(ControlOutcome, LastChangeWins)
{
    // Three changes to "a" set Enabled true, then Visible false, then Enabled false. A later
    // change to a property replaces an earlier one, and changing one property leaves the other as
    // it was. "c" has no entry, so both of its properties stay undecided.
    const tControlChanges c{{"a", true, std::nullopt}, {"a", std::nullopt, false}, {"a", false, std::nullopt},
                            {"b", std::nullopt, true}};
    EXPECT_EQ(OutcomeOf(c, "a").Enabled, std::optional<bool>(false));
    EXPECT_EQ(OutcomeOf(c, "a").Visible, std::optional<bool>(false));
    EXPECT_FALSE(OutcomeOf(c, "b").Enabled.has_value());
    EXPECT_FALSE(OutcomeOf(c, "c").Visible.has_value());
}

}  // namespace
