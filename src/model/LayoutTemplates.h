#pragma once
// The eight layouts of the front panel and their templates.
//
// A template is the window's client size for one layout plus the bounds of
// the parts that layout moves, kept here as plain tables. Parts are known by
// their object names ("gpVolume", "btMute", ...); ApplyLayoutGeometry finds
// them below a root widget (the main window's central widget, whose size is
// the client area) and places, shows and hides them.
//
// Sizes are logical pixels at 96 pixels per inch; Qt's own scaling takes
// care of other screens.
#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>
#include <vector>

#include "platform/Edition.h"


// The text shown when a layout number is refused (by the macro command and
// the DDE item alike).
inline constexpr char kUnknownLayoutText[] = "Unknown Layout (must be in range 0..5)";

constexpr int kLayoutCount = 8;          // full and middle editions: 0..7
constexpr int kSmallLayoutCount = 6;     // small edition: 0..5

// Layout numbers.
enum : int {
    lyComplete = 0,          // "Complete"
    lyMinimal = 1,           // "Display"
    lyMinTuner = 2,          // "Display + tuner"
    lyMinPresets = 3,        // "Display + presets"
    lyMinVolBtn = 4,         // "Display + volume + recorder + buttons"
    lyMinVolBtnPre = 5,      // "Display + volume + recorder + buttons + presets"
    lyMinVol = 6,            // "Display + volume + recorder"
    lyCompleteWRec = 7,      // "Complete without recorder"
};

// True when Value, taken as an unsigned number, is a layout of the edition:
// below 8, or below 6 in the small edition. Negative values are invalid.
bool IsValidLayout(int Value, Edition Ed = edition());

// Caption of a layout's item in the Display submenus; empty for a number
// that is not a layout of the edition. The small edition has no recorder,
// so its layouts 4 and 5 read "Display + volume + buttons" and
// "Display + volume + buttons + presets".
QString LayoutCaption(int Layout, Edition Ed = edition());

// The layouts in the order of the Display submenus, which is also the order
// of cycling: 0, 7, 2, 1, 3, 6, 4, 5 (small edition 0, 2, 1, 3, 4, 5).
const std::vector<int> &LayoutMenuOrder(Edition Ed = edition());

// The layout after / before Current in the menu order, wrapping around.
// -1 when Current is not a layout of the edition (the caller then does
// nothing).
int NextLayout(int Current, Edition Ed = edition());
int PreviousLayout(int Current, Edition Ed = edition());

// The templates. The h templates are used while the menu bar is hidden; the
// LF ones when layout 0 does not fit on the screen.
enum class tTemplateId : int {
    tStyle0, tStyle0h, tStyle0LF, tStyle0hLF,
    tStyle1, tStyle1h,
    tStyle2, tStyle2h,
    tStyle3, tStyle3h,
    tStyle4, tStyle4h,
    tStyle5, tStyle5h,
    tStyle6, tStyle6h,
    tStyle7, tStyle7h,
};
constexpr int kTemplateCount = 18;

// Bounds a template gives one part. Left and top are always taken; Width
// and Height only when they are not negative (the part otherwise keeps its
// designed value).
struct tPartBounds {
    const char *Name;
    int Left;
    int Top;
    int Width = -1;
    int Height = -1;
};

struct tLayoutTemplate {
    tTemplateId Id;
    const char *Name;            // "tStyle0", "tStyle0hLF", ...
    int Layout;                  // the layout it serves
    // Client-area size at 96 pixels per inch. For the two templates with a
    // sizeable border (OuterSize set) it is the outer window size instead;
    // TemplateClientSize turns it into a client size.
    QSize Size;
    bool OuterSize;
    // The size the template was designed at and the text height of its font
    // there: 13 for the 96-pixels-per-inch designs, 16 for those made at 120
    // pixels per inch (tStyle2, tStyle5 and tStyle5h; in the small edition
    // only tStyle5h). ScaleToScreenFont(DesignSize, DesignFontHeight, 13)
    // gives Size.
    QSize DesignSize;
    int DesignFontHeight;
    // The parts this template places (already without the parts the
    // edition lacks).
    std::vector<tPartBounds> Parts;
};

// The template record; the edition decides the design of tStyle2 and
// tStyle5 and which parts are listed (no Meter in the middle and small
// editions, no recorder group, recorder slider or recorder buttons in the
// small one). The small edition has no tStyle6, 6h, 7 or 7h: asking for one
// still gives the record, but SelectTemplate never chooses it there.
const tLayoutTemplate &LayoutTemplate(tTemplateId Id, Edition Ed = edition());

// The template of a layout: the h variant when MenuHidden, the LF variant of
// layout 0 when Fallback (ignored for other layouts). Layout must be valid
// (IsValidLayout); other values give tStyle0.
tTemplateId SelectTemplate(int Layout, bool MenuHidden, bool Fallback);

// A size designed with a font of DesignFontHeight pixels, scaled for a
// screen font of ScreenFontHeight pixels: each side times
// ScreenFontHeight / DesignFontHeight, rounded to the nearest pixel (halves
// to even). Non-positive heights leave the size as it is.
QSize ScaleToScreenFont(QSize Design, int DesignFontHeight, int ScreenFontHeight);

// The frame assumed around the client area when the real one is not known
// (no window manager, or the window not shown yet): a fixed single border of
// 3 pixels with an 18-pixel caption.
inline constexpr QMargins kNominalFrame{3, 21, 3, 3};

// Client size of a template inside the main window: Size itself for a
// client-size template; for an outer-size one, Size minus Frame (a null
// Frame stands for kNominalFrame). Never negative.
QSize TemplateClientSize(const tLayoutTemplate &T, QMargins Frame);

// Whether layout 0 needs its narrow fall-back: the window (695 pixels of
// client plus the frame's left and right, kNominalFrame when Frame is null)
// is wider than the screen's available width. A screen width of 0 or less
// (no screen known) never asks for the fall-back.
bool Layout0NeedsFallback(int ScreenWidth, QMargins Frame);

// The available size of the primary screen, or an invalid size when there
// is none.
QSize PrimaryScreenSize();

// Where a layout is applied.
struct tLayoutEnvironment {
    bool MenuHidden = false;
    Edition Ed = edition();
    // The available screen area, for the layout 0 fit test. An invalid size
    // means "ask the primary screen" (PrimaryScreenSize()).
    QSize ScreenSize;
    // The main window's frame (frameGeometry() minus geometry()). A null
    // frame stands for kNominalFrame.
    QMargins Frame;
};

// Designed geometry of the panel that no layout changes.
inline constexpr QRect kPanelBounds{0, 4, 300, 69};  // the display panel, in every layout
inline constexpr QSize kTunerGroupSize{314, 75};
inline constexpr int kRecorderGroupHeight = 47;
inline constexpr int kVolumeSliderHeight = 20;       // sVolume, rVolume
inline constexpr QSize kSmallButtonSize{21, 21};     // btMixer, btRecord, btArchive
inline constexpr QSize kMeterSize{138, 42};
inline constexpr int kLedButtonWidth = 38;
// The pixel size of the eight function buttons' captions, one below the
// screen font's: "MEM" then keeps clear of its button's edge, also pressed.
inline constexpr int kFunctionCaptionPixelSize = 10;
// The six digit cells of the display, and the free border inside each with
// which the 5 x 7 dots of the DOT style sit without a gap and without
// overlapping, and every other style draws whole.
inline constexpr QSize kDigitCellSize{34, 47};
inline constexpr int kDigitCellMargin = 2;

// The parts of the display panel, in the panel's coordinates: the main
// window's panel and the settings' colour preview of it are laid out alike.
inline constexpr int kDigitCellLefts[6] = {49, 81, 113, 156, 188, 220};
inline constexpr int kDigitCellTop = 3;
inline constexpr QRect kPanelPointBounds{149, 43, 5, 5};   // the decimal point
inline constexpr QRect kPanelSepBounds{5, 50, 290, 2};     // the line above the station
inline constexpr QRect kMusicFlagBounds{6, 6, 11, 11};
inline constexpr QRect kAlarmFlagBounds{6, 20, 11, 11};
inline constexpr QRect kSleepFlagBounds{6, 34, 11, 11};
inline constexpr QRect kProgFlagBounds{21, 6, 26, 11};
// A label of the panel: where it sits, its width (0: its text's) and font.
struct tPanelLabelPlace {
    QPoint At;
    int Width;
    int PixelSize;
    bool Bold;
};
inline constexpr tPanelLabelPlace kDDELabelPlace{{23, 19}, 0, 12, false};
inline constexpr tPanelLabelPlace kBandLabelPlace{{22, 30}, 26, 16, true};      // AM_FM
inline constexpr tPanelLabelPlace kUnitLabelPlace{{259, 30}, 38, 16, true};     // HZ
inline constexpr tPanelLabelPlace kTunedLabelPlace{{257, 4}, 42, 12, true};
inline constexpr tPanelLabelPlace kStationNumLabelPlace{{5, 53}, 21, 12, true};
inline constexpr tPanelLabelPlace kStationLabelPlace{{27, 53}, 216, 12, false};
inline constexpr tPanelLabelPlace kClockLabelPlace{{244, 53}, 51, 12, true};     // HHMMSS

// The LED buttons in the order MTE, ALM, SLP, PRG, CLR, MEM, STR, OFF, and
// the five of them a layout shows or hides (CLR, MEM and STR never are).
const std::vector<QString> &LayoutLedButtonNames();
const std::vector<QString> &LayoutSwitchedButtonNames();

// Which parts a layout shows. Groups are shown and enabled, or hidden and
// disabled; the meter only shown or hidden; the five switched LED buttons
// shown and enabled, or hidden and disabled.
struct tLayoutParts {
    bool Volume;
    bool Presets;
    bool Tuner;
    bool Recorder;
    bool Meter;
    bool Buttons;
};
// Layout must be 0..7; other values give all parts hidden.
tLayoutParts LayoutParts(int Layout);


// The template ApplyLayoutGeometry would use (for callers that need its
// name or size without touching widgets). Layout must be valid.
tTemplateId ChooseTemplate(int Layout, const tLayoutEnvironment &Env);
