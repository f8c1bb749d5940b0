/*
 * Builds the front panel's eighteen templates for each edition from shared lists of part bounds,
 * and answers which layout comes next in the menus, which template a layout uses and how large it
 * is. Each template copies its family's parts without those the edition lacks; a few are then
 * marked as designed at 120 pixels per inch. ChooseTemplate links the steps: for layout 0 it
 * compares the window with its frame against the screen, given or primary, to choose the narrow
 * fall-back, and SelectTemplate then takes the h variant while the menu is hidden. The three
 * tables are built together on the first call of templatesOf and are read-only afterwards.
 */
#include "model/LayoutTemplates.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

#include <array>
#include <cmath>

namespace {

int layoutCountOf(Edition Ed) { return Ed == Edition::Small ? kSmallLayoutCount : kLayoutCount; }

// Parts only some editions have.
bool partInEdition(const char *Name, Edition Ed)
{
    // Names are compared exactly: the meter belongs to the full edition only, the recorder group,
    // its buttons and rVolume are missing from the small one, and every other part is in all
    // editions.
    const QLatin1String name(Name);
    if (name == QLatin1String("Meter"))
        return Ed == Edition::Full;
    if (name == QLatin1String("gpRecorder") || name == QLatin1String("btRecord") ||
        name == QLatin1String("btArchive") || name == QLatin1String("rVolume"))
        return Ed != Edition::Small;
    return true;
}

// ---- the bounds each family of templates gives -------------------------

const std::vector<tPartBounds> kNoParts{};

// sVolume, rVolume and btMixer follow gpVolume, and btRecord and btArchive follow gpRecorder;
// their small offsets lie inside the group's width and height. A width of -1 keeps the part's
// designed width: 38 for the LED buttons, so the columns at 618 and 656 touch, as do the 23-pixel
// rows.
const std::vector<tPartBounds> kLayout0Parts{
    {"gpVolume", 301, 73, 110, 47},
    {"gpPresets", 0, 73, 300, 47},
    {"gpTuner", 301, -2},
    {"sVolume", 13, 11, 70},
    {"rVolume", 13, 24, 70},
    {"btMixer", 83, 17},
    {"gpRecorder", 412, 73, 62},
    {"btRecord", 8, 17},
    {"btArchive", 34, 17},
    {"Meter", 477, 78},
    // Two columns of LED buttons.
    {"btMute", 618, 4, -1, 23},
    {"btAlarm", 618, 27, -1, 23},
    {"btSleep", 618, 50, -1, 23},
    {"btProg", 618, 73, -1, 23},
    {"btClr", 656, 4, -1, 23},
    {"btMem", 656, 27, -1, 23},
    {"btStr", 656, 50, -1, 23},
    {"OnOff", 656, 73, -1, 23},
};

// Layout 0 folded into 315 pixels: the tuner moves under the panel at 73, volume, recorder and
// meter follow at 148, presets at 195, and the LED row at 245, whose last button ends at 275 + 38
// = 313.
const std::vector<tPartBounds> kLayout0FallbackParts{
    {"gpVolume", 0, 148, 110, 47},
    {"gpPresets", 0, 195, 314, 47},
    {"gpTuner", 0, 73},
    {"sVolume", 13, 11, 70},
    {"rVolume", 13, 24, 70},
    {"btMixer", 83, 17},
    {"gpRecorder", 111, 148, 62},
    {"btRecord", 8, 17},
    {"btArchive", 34, 17},
    {"Meter", 176, 153},
    // One row of LED buttons at the bottom.
    {"btMute", 2, 245, -1, 23},
    {"btAlarm", 41, 245, -1, 23},
    {"btSleep", 80, 245, -1, 23},
    {"btProg", 119, 245, -1, 23},
    {"btClr", 158, 245, -1, 23},
    {"btMem", 197, 245, -1, 23},
    {"btStr", 236, 245, -1, 23},
    {"OnOff", 275, 245, -1, 23},
};

// Layouts 2 and 3 place a single group each; the display panel keeps kPanelBounds in every layout.
const std::vector<tPartBounds> kLayout2Parts{
    {"gpTuner", 301, -2},
};

const std::vector<tPartBounds> kLayout3Parts{
    {"gpPresets", 0, 73, 300, 47},
};

// One row of LED buttons at Top, Height high (layouts 4 and 5).
std::vector<tPartBounds> ledRow(int Top, int Height)
{
    // Lefts step by 38, the LED button width, so the buttons touch; the last one ends at 267 + 38
    // = 305, the width of tStyle3 and tStyle4.
    return {
        {"btMute", 1, Top, -1, Height},   {"btAlarm", 39, Top, -1, Height}, {"btSleep", 77, Top, -1, Height},
        {"btProg", 115, Top, -1, Height}, {"btClr", 153, Top, -1, Height},  {"btMem", 191, Top, -1, Height},
        {"btStr", 229, Top, -1, Height},  {"OnOff", 267, Top, -1, Height},
    };
}

// The volume and recorder groups side by side at Top, with the meter at
// MeterLeft (layouts 4, 5 and 6).
std::vector<tPartBounds> volumeRecorder(int Top, int MeterLeft)
{
    // A narrower version of layout 0's volume group: 96 wide with 55-pixel sliders and the mixer
    // at 68. The recorder starts one pixel after it at 97, and the meter sits 5 pixels lower than
    // the groups.
    return {
        {"gpVolume", 0, Top, 96, 47},
        {"sVolume", 13, 11, 55},
        {"rVolume", 13, 24, 55},
        {"btMixer", 68, 17},
        {"gpRecorder", 97, Top, 62},
        {"btRecord", 8, 17},
        {"btArchive", 34, 17},
        {"Meter", MeterLeft, Top + 5},
    };
}

// A is taken by value and extended, so calls can be chained; A's parts stay ahead of B's.
std::vector<tPartBounds> join(std::vector<tPartBounds> A, const std::vector<tPartBounds> &B)
{
    A.insert(A.end(), B.begin(), B.end());
    return A;
}

std::vector<tPartBounds> layout4Parts(int LedHeight)
{
    // The groups end at 73 + 47 = 120, and the LED row starts at 124.
    return join(volumeRecorder(73, 163), ledRow(124, LedHeight));
}

std::vector<tPartBounds> layout5Parts(int LedHeight)
{
    // Presets fill 73..120, the volume and recorder groups start at 121, and the LED row starts at
    // 172; tStyle4h passes 21 instead of 23 for the LED height.
    return join(join({{"gpPresets", 0, 73, 300, 47}}, volumeRecorder(121, 162)), ledRow(172, LedHeight));
}

// A wider volume group (158) with 115-pixel sliders takes the recorder's place, and the eight LED
// buttons form two rows of four, 20 pixels high.
const std::vector<tPartBounds> kLayout7Parts{
    {"gpVolume", 301, 73, 158, 47},
    {"gpPresets", 0, 73, 300, 47},
    {"gpTuner", 301, -2},
    {"sVolume", 13, 11, 115},
    {"rVolume", 13, 24, 115},
    {"btMixer", 130, 17},
    // Two rows of LED buttons.
    {"btMute", 463, 79, -1, 20},
    {"btClr", 501, 79, -1, 20},
    {"btAlarm", 539, 79, -1, 20},
    {"btMem", 577, 79, -1, 20},
    {"btSleep", 463, 100, -1, 20},
    {"btStr", 501, 100, -1, 20},
    {"btProg", 539, 100, -1, 20},
    {"OnOff", 577, 100, -1, 20},
};

constexpr int kFontHeight96 = 13;   // text height of the screen font at 96 pixels per inch
constexpr int kFontHeight120 = 16;  // the same at 120 pixels per inch

tLayoutTemplate makeTemplate(tTemplateId Id, const char *Name, int Layout, QSize Size, bool Outer,
                             const std::vector<tPartBounds> &Parts, Edition Ed)
{
    // DesignSize starts as Size with the 96-pixels-per-inch font height, so
    // ScaleToScreenFont(DesignSize, 13, 13) gives Size until buildTemplates changes a
    // 120-pixels-per-inch template.
    tLayoutTemplate t;
    t.Id = Id;
    t.Name = Name;
    t.Layout = Layout;
    t.Size = Size;
    t.OuterSize = Outer;
    t.DesignSize = Size;
    t.DesignFontHeight = kFontHeight96;
    for (const tPartBounds &p : Parts) {
        if (partInEdition(p.Name, Ed))
            t.Parts.push_back(p);
    }
    return t;
}

using tTemplateTable = std::array<tLayoutTemplate, kTemplateCount>;

tTemplateTable buildTemplates(Edition Ed)
{
    using T = tTemplateId;
    // Entries must follow tTemplateId order, because design120 and LayoutTemplate index by the id.
    // Template numbers differ from layout numbers: tStyle1 serves layout 2 and tStyle5 layout 1.
    tTemplateTable table{{
        makeTemplate(T::tStyle0, "tStyle0", 0, {695, 121}, false, kLayout0Parts, Ed),
        makeTemplate(T::tStyle0h, "tStyle0h", 0, {695, 121}, false, kLayout0Parts, Ed),
        makeTemplate(T::tStyle0LF, "tStyle0LF", 0, {315, 269}, false, kLayout0FallbackParts, Ed),
        makeTemplate(T::tStyle0hLF, "tStyle0hLF", 0, {315, 269}, false, kLayout0FallbackParts, Ed),
        makeTemplate(T::tStyle1, "tStyle1", 2, {615, 73}, false, kLayout2Parts, Ed),
        makeTemplate(T::tStyle1h, "tStyle1h", 2, {615, 73}, false, kLayout2Parts, Ed),
        makeTemplate(T::tStyle2, "tStyle2", 3, {301, 122}, false, kLayout3Parts, Ed),
        makeTemplate(T::tStyle2h, "tStyle2h", 3, {301, 121}, false, kLayout3Parts, Ed),
        makeTemplate(T::tStyle3, "tStyle3", 4, {305, 148}, false, layout4Parts(23), Ed),
        makeTemplate(T::tStyle3h, "tStyle3h", 4, {305, 148}, false, layout4Parts(23), Ed),
        makeTemplate(T::tStyle4, "tStyle4", 5, {305, 196}, false, layout5Parts(23), Ed),
        makeTemplate(T::tStyle4h, "tStyle4h", 5, {305, 196}, false, layout5Parts(21), Ed),
        makeTemplate(T::tStyle5, "tStyle5", 1, {301, 74}, false, kNoParts, Ed),
        makeTemplate(T::tStyle5h, "tStyle5h", 1, {301, 74}, false, kNoParts, Ed),
        makeTemplate(T::tStyle6, "tStyle6", 6, {301, 121}, false, volumeRecorder(73, 163), Ed),
        makeTemplate(T::tStyle6h, "tStyle6h", 6, {309, 147}, true, volumeRecorder(73, 163), Ed),
        makeTemplate(T::tStyle7, "tStyle7", 7, {616, 121}, false, kLayout7Parts, Ed),
        makeTemplate(T::tStyle7h, "tStyle7h", 7, {624, 148}, true, kLayout7Parts, Ed),
    }};

    // The templates drawn at 120 pixels per inch (the small edition made
    // only tStyle5h so).
    auto design120 = [&table](T Id, QSize Design) {
        // Worked against the sizes above at a 13-pixel screen font: 370 x 150 gives 300.625 x
        // 121.875, rounded to tStyle2's 301 x 122, and 370 x 91 gives tStyle5's 301 x 74.
        tLayoutTemplate &t = table[static_cast<int>(Id)];
        t.DesignSize = Design;
        t.DesignFontHeight = kFontHeight120;
    };
    if (Ed != Edition::Small) {
        design120(T::tStyle2, {370, 150});
        design120(T::tStyle5, {370, 91});
    }
    design120(T::tStyle5h, {370, 91});
    return table;
}

const tTemplateTable &templatesOf(Edition Ed)
{
    // All three function-local statics are initialised on the first call, whatever Ed is; any
    // value outside the switch falls through to the full table.
    static const tTemplateTable full = buildTemplates(Edition::Full);
    static const tTemplateTable middle = buildTemplates(Edition::Middle);
    static const tTemplateTable small = buildTemplates(Edition::Small);
    switch (Ed) {
    case Edition::Middle:
        return middle;
    case Edition::Small:
        return small;
    case Edition::Full:
        break;
    }
    return full;
}

// A null QMargins has all four sides zero, and kNominalFrame replaces it.
QMargins frameOrNominal(QMargins Frame) { return Frame.isNull() ? kNominalFrame : Frame; }

}  // namespace

bool IsValidLayout(int Value, Edition Ed)
{
    // The cast turns negative values into large unsigned numbers, so one comparison refuses them
    // too: -1 is never below 8.
    return static_cast<unsigned>(Value) < static_cast<unsigned>(layoutCountOf(Ed));
}

QString LayoutCaption(int Layout, Edition Ed)
{
    if (!IsValidLayout(Layout, Ed))
        return QString();
    if (Ed == Edition::Small) {
        if (Layout == lyMinVolBtn)
            return QStringLiteral("Display + volume + buttons");
        if (Layout == lyMinVolBtnPre)
            return QStringLiteral("Display + volume + buttons + presets");
    }
    static const char *const kCaptions[kLayoutCount] = {
        "Complete",
        "Display",
        "Display + tuner",
        "Display + presets",
        "Display + volume + recorder + buttons",
        "Display + volume + recorder + buttons + presets",
        "Display + volume + recorder",
        "Complete without recorder",
    };
    // Layout is already checked against the edition's range, so the small edition reads only
    // entries 0..5 here.
    return QString::fromLatin1(kCaptions[Layout]);
}

const std::vector<int> &LayoutMenuOrder(Edition Ed)
{
    static const std::vector<int> full{0, 7, 2, 1, 3, 6, 4, 5};
    static const std::vector<int> small{0, 2, 1, 3, 4, 5};
    return Ed == Edition::Small ? small : full;
}

namespace {

// Each menu order lists every layout of its edition exactly once, so a valid Current is always
// found.
int stepLayout(int Current, Edition Ed, int Direction)
{
    if (!IsValidLayout(Current, Ed))
        return -1;
    const std::vector<int> &order = LayoutMenuOrder(Ed);
    const int n = static_cast<int>(order.size());
    for (int i = 0; i < n; ++i) {
        // Adding n keeps the sum non-negative when stepping back. For example, with the full
        // order, going back from 0 at index 0 gives (0 - 1 + 8) % 8 = 7, which is layout 5, and
        // going forward from 5 wraps round to 0.
        if (order[i] == Current)
            return order[(i + Direction + n) % n];
    }
    return -1;
}

}  // namespace

int NextLayout(int Current, Edition Ed) { return stepLayout(Current, Ed, +1); }

int PreviousLayout(int Current, Edition Ed) { return stepLayout(Current, Ed, -1); }

const tLayoutTemplate &LayoutTemplate(tTemplateId Id, Edition Ed)
{
    int i = static_cast<int>(Id);
    // An id outside the eighteen templates reads tStyle0 instead of indexing past the table.
    if (i < 0 || i >= kTemplateCount)
        i = 0;
    return templatesOf(Ed)[i];
}

tTemplateId SelectTemplate(int Layout, bool MenuHidden, bool Fallback)
{
    using T = tTemplateId;
    switch (Layout) {
    case lyComplete:
        // Only layout 0 has a fall-back, so Fallback is ignored in every other case.
        if (Fallback)
            return MenuHidden ? T::tStyle0hLF : T::tStyle0LF;
        return MenuHidden ? T::tStyle0h : T::tStyle0;
    case lyMinimal:
        return MenuHidden ? T::tStyle5h : T::tStyle5;
    case lyMinTuner:
        return MenuHidden ? T::tStyle1h : T::tStyle1;
    case lyMinPresets:
        return MenuHidden ? T::tStyle2h : T::tStyle2;
    case lyMinVolBtn:
        return MenuHidden ? T::tStyle3h : T::tStyle3;
    case lyMinVolBtnPre:
        return MenuHidden ? T::tStyle4h : T::tStyle4;
    case lyMinVol:
        return MenuHidden ? T::tStyle6h : T::tStyle6;
    case lyCompleteWRec:
        return MenuHidden ? T::tStyle7h : T::tStyle7;
    default:
        return T::tStyle0;
    }
}

QSize ScaleToScreenFont(QSize Design, int DesignFontHeight, int ScreenFontHeight)
{
    // v is made a double before the multiplication, so large sides cannot overflow the int
    // product. nearbyint follows the current rounding mode, which is half to even unless changed.
    if (DesignFontHeight <= 0 || ScreenFontHeight <= 0)
        return Design;
    auto scale = [&](int v) {
        return static_cast<int>(std::nearbyint(static_cast<double>(v) * ScreenFontHeight / DesignFontHeight));
    };
    return QSize(scale(Design.width()), scale(Design.height()));
}

QSize TemplateClientSize(const tLayoutTemplate &T, QMargins Frame)
{
    // Only tStyle6h and tStyle7h are outer sizes. With the nominal frame, tStyle6h's 309 x 147
    // becomes 303 x 123, and tStyle7h's 624 x 148 becomes 618 x 124.
    if (!T.OuterSize)
        return T.Size;
    const QMargins f = frameOrNominal(Frame);
    return QSize(std::max(0, T.Size.width() - f.left() - f.right()),
                 std::max(0, T.Size.height() - f.top() - f.bottom()));
}

bool Layout0NeedsFallback(int ScreenWidth, QMargins Frame)
{
    if (ScreenWidth <= 0)
        return false;
    const QMargins f = frameOrNominal(Frame);
    // With the nominal frame the window is 695 + 3 + 3 = 701 wide, so a 640-pixel screen needs the
    // fall-back and an 800-pixel one does not.
    const int width = LayoutTemplate(tTemplateId::tStyle0, Edition::Full).Size.width() + f.left() + f.right();
    return width > ScreenWidth;
}

QSize PrimaryScreenSize()
{
    // Asking for the primary screen requires a QGuiApplication. Without an application object, or
    // with only a QCoreApplication, the function returns an invalid size.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return QSize();
    QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().size() : QSize();
}

const std::vector<QString> &LayoutLedButtonNames()
{
    static const std::vector<QString> names{
        QStringLiteral("btMute"), QStringLiteral("btAlarm"), QStringLiteral("btSleep"), QStringLiteral("btProg"),
        QStringLiteral("btClr"),  QStringLiteral("btMem"),   QStringLiteral("btStr"),   QStringLiteral("OnOff"),
    };
    return names;
}

const std::vector<QString> &LayoutSwitchedButtonNames()
{
    // CLR, MEM and STR are left out because every layout keeps them; LayoutParts' Buttons flag
    // switches only these five.
    static const std::vector<QString> names{
        QStringLiteral("btMute"), QStringLiteral("btAlarm"), QStringLiteral("btSleep"),
        QStringLiteral("btProg"), QStringLiteral("OnOff"),
    };
    return names;
}

tLayoutParts LayoutParts(int Layout)
{
    //                                    volume presets tuner  recorder meter  buttons
    static const tLayoutParts kParts[kLayoutCount] = {
        /* 0 */ {true, true, true, true, true, true},
        /* 1 */ {false, false, false, false, false, false},
        /* 2 */ {false, false, true, false, false, false},
        /* 3 */ {false, true, false, false, false, false},
        /* 4 */ {true, false, false, true, true, true},
        /* 5 */ {true, true, false, true, true, true},
        /* 6 */ {true, false, false, true, true, true},
        /* 7 */ {true, true, true, false, false, true},
    };
    // The range check uses the full edition whatever the edition, so layouts 6 and 7 return their
    // rows here even for the small edition.
    if (!IsValidLayout(Layout, Edition::Full))
        return {false, false, false, false, false, false};
    return kParts[Layout];
}

tTemplateId ChooseTemplate(int Layout, const tLayoutEnvironment &Env)
{
    bool fallback = false;
    if (Layout == lyComplete) {
        // If neither the given size nor the primary screen is valid, fallback stays false. For
        // example, a 640-pixel screen with the nominal frame gives tStyle0LF, or tStyle0hLF while
        // the menu is hidden.
        const QSize screen = Env.ScreenSize.isValid() ? Env.ScreenSize : PrimaryScreenSize();
        fallback = screen.isValid() && Layout0NeedsFallback(screen.width(), Env.Frame);
    }
    return SelectTemplate(Layout, Env.MenuHidden, fallback);
}
