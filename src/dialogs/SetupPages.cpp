// The settings dialog's pages: construction and loading. The handlers are
// in SetupPagesHandlers.cpp.
#include "dialogs/SetupPages.h"
#include "dialogs/SetupSound.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "controls/ColorGrid.h"
#include "controls/Display.h"
#include "controls/FlagPictures.h"
#include "controls/LedSpeedButton.h"
#include "controls/NetGradient.h"
#include "controls/PanelFrame.h"
#include "controls/ScreenFont.h"
#include "dialogs/SetupPagesParts.h"
#include "dialogs/ShownValue.h"
#include "model/ColorNames.h"
#include "model/KeyboardCommands.h"
#include "model/LayoutTemplates.h"
#include "remote/Warning.h"
#include "sound/LevelMeter.h"

using namespace SetupPagesParts;

namespace {

// ---- General page ----

// The plain check boxes of "General": each writes its field with the box's
// state. Recording: not in the small edition.
struct tCheckRow {
    // The object name the box gets; fillGeneral finds the box again by this name through check(),
    // which searches the whole General page, so each name must differ from every other check box
    // on it.
    const char *Name;
    const char *Caption;
    // The member the box shows; fillGeneral applies it to the block as B.*Field, so the block's
    // type must accept a tSettings member pointer.
    bool tSettings::*Field;
    // Connected to the box's toggled signal; the signal's bool is dropped because the handler
    // takes no argument.
    void (tSetupPages::*Handler)();
    // Rows with this set are neither built by addChecks nor loaded by setChecks when Env.Ed is
    // Edition::Small. The two loops must skip the same rows, or check() would return null for a
    // box that was never made.
    bool Recording;
};

// Built in this order at the top of the Startup group, above the "Display menù at startup" radio
// set.
const tCheckRow kStartupChecks[] = {
    {"oLastStation", "Tune to last station", &tSettings::LastStation, &tSetupPages::oLastStationClick, false},
    {"oMinimized", "Start minimized", &tSettings::StartMinimized, &tSetupPages::oMinimizedClick, false},
    {"oShowTOD", "Show Tip Of The Day", &tSettings::TipOfTheDay, &tSetupPages::oShowTODClick, false},
    {"oStartMuted", "Start muted", &tSettings::StartMuted, &tSetupPages::oStartMutedClick, false},
    {"oStartAlarm", "Start alarm if set", &tSettings::LaunchAlarm, &tSetupPages::oStartAlarmClick, false},
    {"oStereoOff", "Force stereo off", &tSettings::ForceStereoOff, &tSetupPages::oStereoOffClick, false},
};
// Built in the Startup group below the menu radio set; the two recording rows disappear in the
// small edition.
const tCheckRow kStartupChecksAfterMenu[] = {
    {"oCorrect", "Correct form position", &tSettings::CorrectWinPos, &tSetupPages::oCorrectClick, false},
    {"oStartEvent", "Start event handler", &tSettings::LaunchEventHandler, &tSetupPages::oStartEventClick, true},
    {"oRecorderStarted", "Start recorder system", &tSettings::RecorderStarted, &tSetupPages::oRecorderStartedClick,
     true},
};
// Only one row, and it is a recording row, so in the small edition the Shutdown group holds its
// three radio buttons alone.
const tCheckRow kShutdownChecks[] = {
    {"oSaveQuick", "Save quick recording", &tSettings::SaveQuickRecording, &tSetupPages::oSaveQuickClick, true},
};
// Boxes whose text stands in a label beside them.
const tCheckRow kLabelledChecks[] = {
    {"oGenHide", "Hide the main form of Kelvano when firing a dialog box (About, Alarm, etc.)",
     &tSettings::HideMainForm, &tSetupPages::oGenHideClick, false},
    {"oShowFB", "Menus that shows the stored radio stations:\nshow frequency and band in every list item",
     &tSettings::ShowPresetFB, &tSetupPages::oShowFBClick, false},
    {"oHideIcons", "Hide main menu icons for save resources", &tSettings::HideIcons, &tSetupPages::oHideIconsClick,
     false},
};
// Built inside the DDE group, above its "Bad DDE macros" radio set.
const tCheckRow kDdeChecks[] = {
    {"DDEShowStatus", "Show DDE activity on digital display", &tSettings::DDEActivityOn,
     &tSetupPages::DDEShowStatusClick, false},
    {"DDEWarning", "Warning on bad DDE commands", &tSettings::DDEWarnings, &tSetupPages::DDEWarningClick, false},
};

// A set of radio buttons standing for the values 0, 1, 2 of one field.
struct tRadioRow {
    // A row's position in its tRadioSet is the field value it stands for: setRadios picks
    // Rows[Value].
    const char *Name;
    const char *Caption;
    // Run only when the button becomes checked, never when a sibling's check clears it.
    void (tSetupPages::*Handler)();
};
using tRadioSet = std::array<tRadioRow, 3>;

// B.HideShowMenu: 0 checks "Show", 1 "Hide", 2 "Current".
const tRadioSet kMenuRadios{{{"oHSM_S", "Show", &tSetupPages::oHSM_SClick},
                             {"oHSM_H", "Hide", &tSetupPages::oHSM_HClick},
                             {"oHSM_L", "Current", &tSetupPages::oHSM_LClick}}};
// B.ShutDown: 0 checks "Mute audio", 1 "Leave in current state", 2 "Ask at shutdown".
const tRadioSet kShutdownRadios{{{"oMute", "Mute audio", &tSetupPages::oMuteClick},
                                 {"oLeave", "Leave in current state", &tSetupPages::oLeaveClick},
                                 {"oAsk", "Ask at shutdown", &tSetupPages::oAskClick}}};
// Shows B.BadCommandLine after BadCommandPolicy has mapped it into 0..2.
const tRadioSet kCommandLineRadios{{{"CLIgnore", "Ignore", &tSetupPages::CLIgnoreClick},
                                    {"CLPurge", "Purge", &tSetupPages::CLPurgeClick},
                                    {"CLWarning", "Warning", &tSetupPages::CLWarningClick}}};
// Shows B.BadDDEMacro after the same mapping through BadCommandPolicy.
const tRadioSet kDdeMacroRadios{{{"DDEMacrosIgnore", "Ignore", &tSetupPages::DDEMacrosIgnoreClick},
                                 {"DDEMacrosPurge", "Purge", &tSetupPages::DDEMacrosPurgeClick},
                                 {"DDEMacrosWarning", "Warning", &tSetupPages::DDEMacrosWarningClick}}};

// ---- Colors page ----

struct tStyleRow {
    // One digit-style radio button on the Colors page; radio() finds it by Name, which it searches
    // for on General and Colors.
    const char *Name;
    const char *Caption;
    void (tSetupPages::*Handler)();
};
// Indexed by the digit style value: fillColors checks kStyles[B.Style], using dsnDot's row when
// B.Style is at or above kDigitStyleCount.
const tStyleRow kStyles[kDigitStyleCount] = {
    {"oSeg16", "Seg 16", &tSetupPages::oSeg16Click},
    {"oBulb5x7", "Bulb 5x7", &tSetupPages::oBulb5x7Click},
    {"oDot5x7", "Dot 5x7", &tSetupPages::oDot5x7Click},
    {"oSeg7", "Seg 7", &tSetupPages::oSeg7Click},
};

// The preview shows the main window's display panel at its own size, with
// these texts.
const char kPreviewDigits[] = "103200";

// ---- Keyboard page ----

struct tKeyRow {
    // Caption is the label beside the list; List is both the combo box's object name and the
    // command name handed to KeyboardCommandIndex, and fillKeyboard later passes the same object
    // name to keyOf.
    const char *Caption;
    const char *List;
};
// Two columns, top to bottom.
const tKeyRow kKeysLeft[] = {
    {"Quick jump", "cmJump"},       {"Tune left", "cmDecFreq"},       {"Tune right", "cmIncFreq"},
    {"Step -", "cmDecStep"},        {"Step +", "cmIncStep"},          {"Scan left", "cmScanLeft"},
    {"Scan right", "cmScanRight"},  {"Stop scan", "cmStopScan"},      {"Sleep", "cmSleepOnOff"},
    {"Alarm", "cmAlarmOnOff"},      {"Scripting", "cmProgr"},         {"Stereo", "cmStereo"},
    {"Scanner", "cmScanner"},       {"Clear", "cmClear"},             {"Memory", "cmMemory"},
    {"Presets list", "cmPresetsList"}, {"Save wave", "cmSaveWave"},   {"Start/stop event radio p.", "cmStartStopEvent"},
    {"Load presets", "cmLoadPresets"},
};
// Laid out from grid column 3 (label) and column 4 (list); column 2 stays empty as a gap.
const tKeyRow kKeysRight[] = {
    {"Volume up", "cmVolumeUp"},         {"Volume down", "cmVolumeDown"},      {"Mute on/off", "cmMuteOnOff"},
    {"Volume reset", "cmVolumeTo0"},     {"Mixer", "cmMixer"},                 {"Settings", "cmSetup"},
    {"Signal strenght", "cmSignalStrenght"}, {"Always on top", "cmOnTop"},     {"Change disp. style", "cmChangeStyle"},
    {"Help topics", "cmHelp"},           {"About", "cmAbout"},                 {"Organize", "cmOrganize"},
    {"Edit presets", "cmEditFavs"},      {"Clear all", "cmClearAll"},          {"Rename", "cmRename"},
    {"Start/stop record", "cmStartStopRecord"}, {"Radio p. manager", "cmEventManager"}, {"Exit", "cmExit"},
    {"Load script", "cmLoadScript"},
};

// ---- Meter page ----

const char *const kMeterEntries[] = {"Inactive", "Bars (continuous)", "Bars (segmented)", "Wave",
                                     "Points",   "Balls",             "Circles"};

// ---- helpers ----

QGroupBox *group(const char *Title, QWidget *Parent)
{
    // The title is taken as UTF-8, so captions such as "menù" keep their accented letters.
    auto *g = new QGroupBox(QString::fromUtf8(Title), Parent);
    return g;
}

// Name is optional; a label built without one has no object name and cannot be found by findChild.
QLabel *label(const QString &Text, QWidget *Parent, const char *Name = nullptr)
{
    auto *l = new QLabel(Text, Parent);
    if (Name)
        l->setObjectName(QLatin1String(Name));
    return l;
}

// A display-panel label in the main window's fonts.
QLabel *panelLabel(QWidget *Parent, const char *Name, const char *Text, const tPanelLabelPlace &Place)
{
    // The text is taken as Latin-1, so the preview texts must be plain characters.
    auto *l = new QLabel(QLatin1String(Text), Parent);
    l->setObjectName(QLatin1String(Name));
    l->setFont(ScreenFont(Place.PixelSize, Place.Bold));
    l->setAttribute(Qt::WA_TranslucentBackground);
    l->move(Place.At);
    l->adjustSize();
    // A positive Width overrides the fitted width but keeps the height adjustSize chose; zero or
    // less keeps the fitted size.
    if (Place.Width > 0)
        l->resize(Place.Width, l->height());
    return l;
}

// Placed at the fixed Bounds on the panel, showing the flag picture FlagPicture returns for the
// given name.
QLabel *flagImage(QWidget *Parent, const char *Name, const char *Picture, QRect Bounds)
{
    auto *l = new QLabel(Parent);
    l->setObjectName(QLatin1String(Name));
    l->setGeometry(Bounds);
    l->setPixmap(QPixmap::fromImage(FlagPicture(QLatin1String(Picture))));
    return l;
}

// One row of eight LED buttons working as a radio group: button N is named
// Prefix + N + Suffix and shows the lit colour of LED N.
std::array<TLedSpeedButton *, 8> ledRow(QWidget *Parent, QHBoxLayout *Into, const char *Prefix,
                                        const char *Suffix = "")
{
    // Filled slot by slot in the loop below, one slot per LED colour index.
    std::array<TLedSpeedButton *, 8> row{};
    // Parented to Parent so it is destroyed with it; exclusivity means checking one button of the
    // row unchecks the others in that row alone.
    auto *exclusive = new QButtonGroup(Parent);
    exclusive->setExclusive(true);
    for (int n = 0; n < kLedColorCount; ++n) {
        auto *b = new TLedSpeedButton(Parent);
        // Example: Prefix "abt", Suffix "FM" and n = 3 give "abt3FM"; the suffix keeps the FM and
        // AM rows' names apart although they share the prefix.
        b->setObjectName(QLatin1String(Prefix) + QString::number(n) + QLatin1String(Suffix));
        b->setCheckable(true);
        b->setLedWidth(12);
        b->setLedColor(LedLitColor(static_cast<std::uint8_t>(n)));
        b->setFixedSize(22, 22);
        // The button's id in the group is its colour index n.
        exclusive->addButton(b, n);
        Into->addWidget(b);
        row[n] = b;
    }
    return row;
}

// A sample LED button, "Active" or "Not active".
TLedSpeedButton *sample(QWidget *Parent, const char *Name, const char *Caption)
{
    auto *b = new TLedSpeedButton(Parent);
    b->setObjectName(QLatin1String(Name));
    b->setLedWidth(6);
    b->setSpacing(3);
    b->setLedCaption(QLatin1String(Caption));
    b->setFont(ScreenFont(kFunctionCaptionPixelSize));
    b->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Width is the caption's advance plus 24, and at least 40: a 50-pixel caption gives 74, a
    // 10-pixel one gives 34, raised to 40.
    const int width = b->fontMetrics().horizontalAdvance(QLatin1String(Caption)) + 24;
    b->setFixedSize(qMax(width, 40), 22);
    return b;
}

// A colour grid in a group box.
ColorGrid *gridIn(QGroupBox *Group, const char *Name, int Columns, bool TwoMarks)
{
    // The grid is sized to its own hint, so the group box grows around it rather than stretching
    // it.
    auto *g = new ColorGrid(Group);
    g->setObjectName(QLatin1String(Name));
    g->setColumns(Columns);
    // Only grids given TwoMarks take a background mark as well as a foreground one; oSignal and
    // oDigit use both.
    g->setBackgroundEnabled(TwoMarks);
    g->setFixedSize(g->sizeHint());
    // Installs the group's layout, so the group must not have one already.
    auto *l = new QVBoxLayout(Group);
    l->addWidget(g, 0, Qt::AlignCenter);
    return g;
}

}  // namespace

// ---------------------------------------------------------------------------

tSetupPages::tSetupPages(tSetupBlock &Block, const SetupEnv &E, QWidget *Dialog)
    : QObject(Dialog), B(Block), Env(E), dialog_(Dialog)
{
    // The pages are built in this order; buildScanner also writes the preview size into the block,
    // so it must run before anything draws the spectrum.
    buildGeneral(Dialog);
    buildColors(Dialog);
    buildButtons(Dialog);
    buildKeyboard(Dialog);
    buildScanner(Dialog);
    // Meter exists only in the full edition and File in every edition but Small; FillLast and
    // ShowNoSoundCard test both for null before touching them.
    if (Env.Ed == Edition::Full)
        buildMeter(Dialog);
    if (Env.Ed != Edition::Small)
        buildFile(Dialog);

    // The colour preview blinks while the dialog exists.
    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    Timer->setInterval(1000);
    connect(Timer, &QTimer::timeout, this, &tSetupPages::ColorTimerTimer);
    Timer->start();
}

// Every widget built here has a Qt parent that deletes it, so nothing is freed by hand.
tSetupPages::~tSetupPages() = default;

// ---- construction ----

void tSetupPages::buildGeneral(QWidget *Dialog)
{
    General = new QWidget(Dialog);
    General->setObjectName(QStringLiteral("General"));
    // False in the small edition, where recording rows are left out.
    const bool recording = Env.Ed != Edition::Small;

    // Generic over any tCheckRow array. toggled also fires when code sets a box, which is why
    // fillGeneral blocks each box's signals while loading.
    auto addChecks = [&](QWidget *Parent, QVBoxLayout *Into, const auto &Rows) {
        for (const tCheckRow &r : Rows) {
            if (r.Recording && !recording)
                continue;
            auto *c = new QCheckBox(QString::fromUtf8(r.Caption), Parent);
            c->setObjectName(QLatin1String(r.Name));
            Into->addWidget(c);
            connect(c, &QCheckBox::toggled, this, r.Handler);
        }
    };
    // QRadioButton is exclusive among siblings with the same parent, so each set is built inside
    // its own group box and sets cannot clear one another.
    auto addRadios = [&](QWidget *Parent, QBoxLayout *Into, const tRadioSet &Rows) {
        for (const tRadioRow &r : Rows) {
            auto *b = new QRadioButton(QString::fromUtf8(r.Caption), Parent);
            b->setObjectName(QLatin1String(r.Name));
            Into->addWidget(b);
            const auto handler = r.Handler;
            // The set's handler runs once per switch: the newly checked button reports true and
            // runs, while the button being cleared reports false and is ignored.
            connect(b, &QRadioButton::toggled, this, [this, handler](bool On) {
                if (On)
                    (this->*handler)();
            });
        }
    };

    // Startup
    auto *startup = group("Startup", General);
    auto *startupLayout = new QVBoxLayout(startup);
    startupLayout->setSpacing(2);
    addChecks(startup, startupLayout, kStartupChecks);
    // Nested inside Startup, between the two lists of startup check boxes.
    auto *menu = group("Display menù at startup", startup);
    auto *menuLayout = new QHBoxLayout(menu);
    addRadios(menu, menuLayout, kMenuRadios);
    startupLayout->addWidget(menu);
    addChecks(startup, startupLayout, kStartupChecksAfterMenu);

    // Shutdown
    auto *shutdown = group("Shutdown", General);
    auto *shutdownLayout = new QVBoxLayout(shutdown);
    shutdownLayout->setSpacing(2);
    addRadios(shutdown, shutdownLayout, kShutdownRadios);
    addChecks(shutdown, shutdownLayout, kShutdownChecks);

    // Other options
    auto *other = group("Other oprions", General);
    auto *otherLayout = new QVBoxLayout(other);
    otherLayout->setSpacing(4);
    // A text-less box with a word-wrapped label beside it; the box is aligned to the top so it
    // sits at the first line of a long caption. It returns the box so callers can add to it.
    auto labelledCheck = [&](const tCheckRow &r) {
        auto *row = new QHBoxLayout;
        auto *c = new QCheckBox(other);
        c->setObjectName(QLatin1String(r.Name));
        connect(c, &QCheckBox::toggled, this, r.Handler);
        auto *l = new QLabel(QString::fromUtf8(r.Caption), other);
        l->setWordWrap(true);
        row->addWidget(c, 0, Qt::AlignTop);
        row->addWidget(l, 1);
        otherLayout->addLayout(row);
        return c;
    };
    // Page order: hide-main-form box, double-click slider, preset-menu box, hide-icons box, then
    // the two policy groups.
    labelledCheck(kLabelledChecks[0]);

    otherLayout->addWidget(new QLabel(QStringLiteral("Double click speed on the tray icon (ms)"), other));
    auto *speed = new QHBoxLayout;
    // Range 50..1000 ms in steps of 50, with every key and page step moving one tick.
    DblClk = new QSlider(Qt::Horizontal, other);
    DblClk->setObjectName(QStringLiteral("DblClk"));
    DblClk->setRange(50, 1000);
    DblClk->setSingleStep(50);
    DblClk->setPageStep(50);
    DblClk->setTickInterval(50);
    DblClk->setTickPosition(QSlider::TicksBelow);
    // valueChanged fires on drags, keys and values set by code alike.
    connect(DblClk, &QSlider::valueChanged, this, &tSetupPages::DblClkChange);
    ms = label(QString(), other, "ms");
    // Wide enough for four digits, the most the slider's range of at most 1000 can show.
    ms->setMinimumWidth(ms->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 4);
    ms->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    speed->addWidget(DblClk, 1);
    speed->addWidget(ms);
    otherLayout->addLayout(speed);

    labelledCheck(kLabelledChecks[1]);
    QCheckBox *hideIcons = labelledCheck(kLabelledChecks[2]);
    hideIcons->setToolTip(
        QStringLiteral("Hiding the menu icons saves the user resources of Windows 95 and 98;\n"
                       "it is not needed on Windows NT"));

    auto *commandLines = group("Bad command lines", other);
    auto *clLayout = new QHBoxLayout(commandLines);
    addRadios(commandLines, clLayout, kCommandLineRadios);
    otherLayout->addWidget(commandLines);

    auto *dde = group("DDE", other);
    auto *ddeLayout = new QVBoxLayout(dde);
    ddeLayout->setSpacing(2);
    addChecks(dde, ddeLayout, kDdeChecks);
    auto *macros = group("Bad DDE macros", dde);
    auto *macrosLayout = new QHBoxLayout(macros);
    addRadios(macros, macrosLayout, kDdeMacroRadios);
    ddeLayout->addWidget(macros);
    otherLayout->addWidget(dde);
    otherLayout->addStretch(1);

    // The left column keeps its natural width; the "Other options" group takes any extra width.
    auto *left = new QVBoxLayout;
    left->addWidget(startup);
    left->addWidget(shutdown);
    left->addStretch(1);
    auto *page = new QHBoxLayout(General);
    page->addLayout(left, 0);
    page->addWidget(other, 1);
}

void tSetupPages::buildColors(QWidget *Dialog)
{
    Colors = new QWidget(Dialog);
    Colors->setObjectName(QStringLiteral("Colors"));

    // The preview: the front panel's display with its labels and flags.
    auto *panel = new TPanelFrame(Colors);
    panel->setObjectName(QStringLiteral("Panel"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setLineWidth(1);
    panel->setFixedSize(kPanelBounds.size());
    panel->setAutoFillBackground(true);
    Panel = panel;

    // FlagImages[0..3] hold PROG, ALARM, RADIO and SLEEP in that order.
    FlagImages[0] = flagImage(panel, "icProgOnOff", "PROG", kProgFlagBounds);
    FlagImages[1] = flagImage(panel, "icAlarmOnOff", "ALARM", kAlarmFlagBounds);
    FlagImages[2] = flagImage(panel, "icMusicOnOff", "RADIO", kMusicFlagBounds);
    FlagImages[3] = flagImage(panel, "icSleepOnOff", "SLEEP", kSleepFlagBounds);

    // Only DDEActivity and Tuned are kept, because they are the labels that blink; the other panel
    // labels are never touched again.
    DDEActivity = panelLabel(panel, "DDEActivity", "DDE", kDDELabelPlace);
    panelLabel(panel, "AM_FM", "FM", kBandLabelPlace);
    // Six cells, Dig1 to Dig6, each showing the character of kPreviewDigits at its position.
    for (int i = 0; i < 6; ++i) {
        auto *d = new TDisplay(panel);
        d->setObjectName(QStringLiteral("Dig%1").arg(i + 1));
        d->setGeometry(QRect(QPoint(kDigitCellLefts[i], kDigitCellTop), kDigitCellSize));
        d->setMargin(kDigitCellMargin);
        d->setDigit(static_cast<unsigned char>(kPreviewDigits[i]));
        Dig[i] = d;
    }
    // Filled later by fillColors with the digit foreground colour.
    Point = new QLabel(panel);
    Point->setObjectName(QStringLiteral("Point"));
    Point->setGeometry(kPanelPointBounds);
    Point->setAutoFillBackground(true);
    panelLabel(panel, "HZ", "MHz", kUnitLabelPlace);
    Tuned = panelLabel(panel, "Tuned", "Tuned", kTunedLabelPlace);
    // A captionless silver-to-gray bar at kPanelSepBounds.
    auto *sep = new TNetGradient(panel);
    sep->setObjectName(QStringLiteral("Sep"));
    sep->setCaption(QString());
    sep->setGeometry(kPanelSepBounds);
    sep->setBeginColor(ColorFromIndex(ciSilver));
    sep->setEndColor(ColorFromIndex(ciGray));
    panelLabel(panel, "StationNum", "99", kStationNumLabelPlace);
    panelLabel(panel, "Station", "Station", kStationLabelPlace);
    QLabel *clock = panelLabel(panel, "HHMMSS", "11:22:33", kClockLabelPlace);
    clock->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The design colours of the two blinking labels until the first blink.
    for (QLabel *l : {DDEActivity, Tuned})
        SetTextColour(l, LedLitColor(0));

    // Text and flag colours.
    auto *text = group("Text", Colors);
    auto *textLayout = new QHBoxLayout(text);
    textLayout->setSpacing(1);
    tbt = ledRow(text, textLayout, "tbt");
    auto *flags = group("Flags", Colors);
    auto *flagsLayout = new QHBoxLayout(flags);
    flagsLayout->setSpacing(1);
    fbt = ledRow(flags, flagsLayout, "fbt");
    // Wired to clicked, which setChecked never emits, so loading a checked state from the block
    // runs none of these handlers.
    for (TLedSpeedButton *b : tbt)
        connect(b, &QToolButton::clicked, this, [this, b] { TextChoose(b); });
    for (TLedSpeedButton *b : fbt)
        connect(b, &QToolButton::clicked, this, [this, b] { FlagChoose(b); });

    // Digits: colours and style.
    auto *digits = group("Digits", Colors);
    auto *digitsLayout = new QHBoxLayout(digits);
    // Both marks enabled: the foreground is the digit colour, the background the colour behind the
    // digits.
    oDigit = new ColorGrid(digits);
    oDigit->setObjectName(QStringLiteral("oDigit"));
    oDigit->setColumns(4);
    oDigit->setBackgroundEnabled(true);
    oDigit->setFixedSize(oDigit->sizeHint());
    digitsLayout->addWidget(oDigit, 0, Qt::AlignTop);
    auto *style = group("Style", digits);
    auto *styleLayout = new QVBoxLayout(style);
    styleLayout->setSpacing(2);
    // Built in kStyles order, so the page order matches the style values 0 upward.
    for (const tStyleRow &r : kStyles) {
        auto *b = new QRadioButton(QLatin1String(r.Caption), style);
        b->setObjectName(QLatin1String(r.Name));
        styleLayout->addWidget(b);
        const auto handler = r.Handler;
        connect(b, &QRadioButton::toggled, this, [this, handler](bool On) {
            if (On)
                (this->*handler)();
        });
    }
    digitsLayout->addWidget(style);

    auto *background = group("Background", Colors);
    // Eight columns and a single mark, holding B.ColorPanel.
    oPanel = gridIn(background, "oPanel", 8, false);

    auto *left = new QVBoxLayout;
    left->addWidget(label(QStringLiteral("Display preview"), Colors));
    left->addWidget(Panel);
    left->addWidget(text);
    left->addWidget(flags);
    left->addStretch(1);
    auto *right = new QVBoxLayout;
    right->addWidget(digits);
    right->addWidget(background);
    right->addStretch(1);
    // The trailing stretch keeps both columns at their natural widths on the left of the page.
    auto *page = new QHBoxLayout(Colors);
    page->addLayout(left);
    page->addLayout(right);
    page->addStretch(1);
}

void tSetupPages::buildButtons(QWidget *Dialog)
{
    Buttons = new QWidget(Dialog);
    Buttons->setObjectName(QStringLiteral("Buttons"));
    auto *grid = new QGridLayout(Buttons);
    grid->setVerticalSpacing(10);

    // Each row writes its LED buttons and two samples straight into the pages' member arrays
    // through these pointers.
    struct tRow {
        const char *Caption;
        const char *Prefix;
        const char *Suffix;
        std::array<TLedSpeedButton *, 8> *Buttons;
        const char *Active;
        const char *NotActive;
        std::array<TLedSpeedButton *, 2> *Samples;
    };
    // The FM and AM rows share the "abt" prefix; their suffixes keep button names distinct, e.g.
    // "abt0FM" and "abt0AM".
    const tRow rows[] = {
        {"Generic button", "gbt", "", &gbt, "gActivated", "gDeactivated", &gSamples},
        {"Preset assigned (FM)", "abt", "FM", &abtFM, "aActivatedFM", "aDeactivatedFM", &fmSamples},
        {"Preset assigned (AM)", "abt", "AM", &abtAM, "aActivatedAM", "aDeactivatedAM", &amSamples},
        {"Preset not assigned", "nbt", "", &nbt, "nActivated", "nDeactivated", &nSamples},
    };
    int line = 0;
    for (const tRow &r : rows) {
        grid->addWidget(label(QLatin1String(r.Caption), Buttons), line, 0);
        auto *leds = new QHBoxLayout;
        leds->setSpacing(1);
        *r.Buttons = ledRow(Buttons, leds, r.Prefix, r.Suffix);
        grid->addLayout(leds, line, 1);
        (*r.Samples)[0] = sample(Buttons, r.Active, "Active");
        (*r.Samples)[1] = sample(Buttons, r.NotActive, "Not active");
        grid->addWidget((*r.Samples)[0], line, 2);
        grid->addWidget((*r.Samples)[1], line, 3);
        for (TLedSpeedButton *b : *r.Buttons)
            connect(b, &QToolButton::clicked, this, [this, b] { ButtonChoose(b); });
        ++line;
    }
    // Column 4 and the row after the last absorb spare space, so the rows stay packed at the top
    // left.
    grid->setColumnStretch(4, 1);
    grid->setRowStretch(line, 1);
}

void tSetupPages::buildKeyboard(QWidget *Dialog)
{
    Keyboard = new QWidget(Dialog);
    Keyboard->setObjectName(QStringLiteral("Keyboard"));
    auto *grid = new QGridLayout(Keyboard);
    grid->setVerticalSpacing(2);
    grid->setHorizontalSpacing(8);

    // Background roles navy and text roles white, applied to every key list.
    QPalette navy;
    for (QPalette::ColorRole role : {QPalette::Base, QPalette::Button, QPalette::Window})
        navy.setColor(role, ColorFromIndex(ciNavy));
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
        navy.setColor(role, Qt::white);

    // Rows whose command the edition lacks are skipped with no gap, and the count of rows built is
    // returned.
    auto addColumn = [&](const auto &Rows, int Column) {
        int line = 0;
        for (const tKeyRow &r : Rows) {
            if (KeyboardCommandIndex(QLatin1String(r.List), Env.Ed) < 0)
                continue;  // a command the edition lacks
            auto *list = new QComboBox(Keyboard);
            list->setObjectName(QLatin1String(r.List));
            list->setEditable(false);
            list->setPalette(navy);
            list->setMaxVisibleItems(16);
            list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
            // activated fires only on a user's choice; even then CmdChange runs only once
            // keyHandlersAttached_ is set.
            connect(list, &QComboBox::activated, this, [this, list] {
                if (keyHandlersAttached_)
                    CmdChange(list);
            });
            grid->addWidget(label(QLatin1String(r.Caption), Keyboard), line, Column);
            grid->addWidget(list, line, Column + 1);
            KeyLists.push_back(list);
            ++line;
        }
        return line;
    };
    // rows is the longer column's count. With 19 rows per column and two dropped from the left,
    // rows is 19: row 19 stretches empty and the reset button sits in row 20 across columns 3 and
    // 4.
    const int rows = qMax(addColumn(kKeysLeft, 0), addColumn(kKeysRight, 3));
    grid->setColumnMinimumWidth(2, 24);
    grid->setColumnStretch(5, 1);

    auto *reset = new QPushButton(QStringLiteral("Reset to factory"), Keyboard);
    reset->setObjectName(QStringLiteral("btDefault"));
    connect(reset, &QPushButton::clicked, this, &tSetupPages::btDefaultClick);
    grid->setRowStretch(rows, 1);
    grid->addWidget(reset, rows + 1, 3, 1, 2, Qt::AlignLeft);
}

void tSetupPages::buildScanner(QWidget *Dialog)
{
    Scanner = new QWidget(Dialog);
    Scanner->setObjectName(QStringLiteral("Scanner"));

    // The box may outlive the pages by a moment while the dialog goes.
    Spectrum = new tSpectrumBox(Scanner, [self = QPointer<tSetupPages>(this)](QPainter &p) {
        if (self)
            self->SpectrumPaint(p);
    });
    Spectrum->setObjectName(QStringLiteral("Spectrum"));
    Spectrum->setFixedSize(kSpectrumWidth, kSpectrumHeight);
    // The block's preview size is the box's fixed size, known before any preview stations are
    // drawn.
    B.PreviewWidth = kSpectrumWidth;
    B.PreviewHeight = kSpectrumHeight;

    auto *axis = group("Axis", Scanner);
    oAxis = gridIn(axis, "oAxis", 4, false);
    auto *text = group("Text", Scanner);
    oText = gridIn(text, "oText", 4, false);
    auto *background = group("Background", Scanner);
    oDisplay = gridIn(background, "oDisplay", 4, false);
    auto *signal = group("Signal bars", Scanner);
    // Foreground holds B.ScannerStereo and background B.ScannerMono, as fillColors loads them.
    oSignal = gridIn(signal, "oSignal", 4, true);
    oSignal->setToolTip(QStringLiteral("F= Stereo\nB = Mono, tuned"));

    auto *grids = new QHBoxLayout;
    for (QGroupBox *g : {axis, text, background, signal})
        grids->addWidget(g);
    grids->addStretch(1);
    auto *page = new QVBoxLayout(Scanner);
    page->addWidget(label(QStringLiteral("Display preview"), Scanner));
    page->addWidget(Spectrum);
    page->addLayout(grids);
    page->addStretch(1);
}

void tSetupPages::buildMeter(QWidget *Dialog)
{
    Meter = new QWidget(Dialog);
    Meter->setObjectName(QStringLiteral("Meter"));
    MType = new QComboBox(Meter);
    MType->setObjectName(QStringLiteral("MType"));
    MType->setEditable(false);
    // Seven entries; fillMeter maps meter types onto them, skipping the no-sound-card type.
    for (const char *entry : kMeterEntries)
        MType->addItem(QLatin1String(entry));
    // activated fires only on a user's choice, so fillMeter's setCurrentIndex runs no handler.
    connect(MType, &QComboBox::activated, this, &tSetupPages::MTypeChange);
    MProportional = new QCheckBox(QStringLiteral("Graph height proportional to playback volume"), Meter);
    MProportional->setObjectName(QStringLiteral("MProportional"));
    connect(MProportional, &QCheckBox::toggled, this, &tSetupPages::MProportionalClick);
    // Hidden or shown by ShowNoSoundCard; it replaces MType and MProportional when there is no
    // wave device.
    NoSc6 = NoSoundCardPicture(Meter, "NoSc6");

    auto *row = new QHBoxLayout;
    row->addWidget(label(QStringLiteral("Choose type"), Meter));
    row->addWidget(MType);
    row->addStretch(1);
    auto *page = new QVBoxLayout(Meter);
    page->addLayout(row);
    page->addWidget(MProportional);
    page->addWidget(NoSc6, 0, Qt::AlignCenter);
    page->addStretch(1);
}

void tSetupPages::buildFile(QWidget *Dialog)
{
    File = new QWidget(Dialog);
    File->setObjectName(QStringLiteral("File"));

    // textChanged fires on code changes too, which is why fillFolderEdit blocks the edit's signals
    // while loading a folder.
    auto folderRow = [this](QGroupBox *Group, QGridLayout *Grid, int Line, const char *Edit, const char *Button,
                            void (tSetupPages::*Change)(), void (tSetupPages::*Click)()) {
        Grid->addWidget(label(QStringLiteral("Save in"), Group), Line, 0);
        auto *edit = new QLineEdit(Group);
        edit->setObjectName(QLatin1String(Edit));
        edit->setMinimumWidth(260);
        connect(edit, &QLineEdit::textChanged, this, Change);
        auto *button = new QToolButton(Group);
        button->setObjectName(QLatin1String(Button));
        button->setText(QStringLiteral("..."));
        connect(button, &QToolButton::clicked, this, Click);
        auto *row = new QHBoxLayout;
        row->setSpacing(2);
        row->addWidget(edit, 1);
        row->addWidget(button);
        // The edit and its "..." button span grid columns 1 to 3.
        Grid->addLayout(row, Line, 1, 1, 3);
        return edit;
    };

    gQuick = group("Quick recording", File);
    gQuick->setObjectName(QStringLiteral("gQuick"));
    // The controls in a grid; the no-sound-card picture below them, shown
    // alone when they are hidden.
    auto *quickBox = new QVBoxLayout(gQuick);
    auto *quick = new QGridLayout;
    quickBox->addLayout(quick);
    RecPathArchive = folderRow(gQuick, quick, 0, "RecPathArchive", "btRecPathArchive",
                               &tSetupPages::RecPathArchiveChange, &tSetupPages::btRecPathArchiveClick);

    quick->addWidget(label(QStringLiteral("Max size"), gQuick), 1, 0);
    RecMaxSize = new QSpinBox(gQuick);
    RecMaxSize->setObjectName(QStringLiteral("RecMaxSize"));
    // 0..999 MB; fillFile clamps the stored size into this range before showing it.
    RecMaxSize->setRange(0, 999);
    RecMaxSize->setAlignment(Qt::AlignRight);
    connect(RecMaxSize, &QSpinBox::valueChanged, this, &tSetupPages::RecMaxSizeChange);
    quick->addWidget(RecMaxSize, 1, 1);
    quick->addWidget(label(QStringLiteral("MB (0=no limit)"), gQuick), 1, 2);

    quick->addWidget(label(QStringLiteral("Tmp files on"), gQuick), 2, 0);
    RecTempDrive = new QComboBox(gQuick);
    RecTempDrive->setObjectName(QStringLiteral("RecTempDrive"));
    RecTempDrive->setEditable(false);
    // activated fires only on a user's choice, so filling the list and setting its index run no
    // handler.
    connect(RecTempDrive, &QComboBox::activated, this, &tSetupPages::RecTempDriveChange);
    quick->addWidget(RecTempDrive, 2, 1);

    quick->addWidget(label(QStringLiteral("Estimated recording time"), gQuick), 3, 0);
    RecTime = label(QString(), gQuick, "RecTime");
    RecTime->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    RecTime->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Wide enough for seven digits plus the frame.
    RecTime->setMinimumWidth(RecTime->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 8);
    quick->addWidget(RecTime, 3, 1);
    quick->addWidget(label(QStringLiteral("sec"), gQuick), 3, 2);

    DoLoop = new QCheckBox(QStringLiteral("Restart when QR file is complete"), gQuick);
    DoLoop->setObjectName(QStringLiteral("DoLoop"));
    connect(DoLoop, &QCheckBox::toggled, this, &tSetupPages::DoLoopClick);
    quick->addWidget(DoLoop, 4, 0, 1, 4);
    quick->setColumnStretch(3, 1);
    quick->setHorizontalSpacing(8);
    NoSc4 = NoSoundCardPicture(gQuick, "NoSc4");
    quickBox->addWidget(NoSc4, 0, Qt::AlignCenter);

    gPrograms = group("Recorded radio programs", File);
    gPrograms->setObjectName(QStringLiteral("gPrograms"));
    auto *programsBox = new QVBoxLayout(gPrograms);
    auto *programs = new QGridLayout;
    programsBox->addLayout(programs);
    RPPathArchive = folderRow(gPrograms, programs, 0, "RPPathArchive", "btRPPathArchive",
                              &tSetupPages::RPPathArchiveChange, &tSetupPages::btRPPathArchiveClick);
    programs->setColumnStretch(3, 1);
    programs->setHorizontalSpacing(8);
    // The folders of both groups start at one place.
    const int captions = quick->itemAtPosition(3, 0)->widget()->sizeHint().width();
    quick->setColumnMinimumWidth(0, captions);
    programs->setColumnMinimumWidth(0, captions);
    NoSc5 = NoSoundCardPicture(gPrograms, "NoSc5");
    programsBox->addWidget(NoSc5, 0, Qt::AlignCenter);

    auto *page = new QVBoxLayout(File);
    page->addWidget(gQuick);
    page->addWidget(gPrograms);
    page->addStretch(1);
}

// ---- loading ----

QCheckBox *tSetupPages::check(const char *Name) const
{
    // Searches the whole General page, group boxes included, and returns null for a name that was
    // not built, such as a recording row in the small edition.
    return General->findChild<QCheckBox *>(QLatin1String(Name));
}

// General is searched before Colors; the first match wins, so a name used on both pages would
// always find the General one.
QRadioButton *tSetupPages::radio(const char *Name) const
{
    for (QWidget *page : {General, Colors})
        if (auto *r = page->findChild<QRadioButton *>(QLatin1String(Name)))
            return r;
    return nullptr;
}

// The Scanner page has no loader of its own: fillColors loads its colour grids.
void tSetupPages::FillFirst()
{
    fillGeneral();
    fillColors();
    fillButtons();
    fillKeyboard();
}

// Only pages that were built are loaded; a missing wave device then replaces the recording and
// meter controls with their pictures.
void tSetupPages::FillLast()
{
    if (File)
        fillFile();
    if (Meter)
        fillMeter();
    // The sound page's loader does this too; twice changes nothing.
    if (!Env.HasWaveDevice)
        ShowNoSoundCard();
}

void tSetupPages::fillGeneral()
{
    const bool recording = Env.Ed != Edition::Small;
    auto setChecks = [&](const auto &Rows) {
        for (const tCheckRow &r : Rows) {
            if (r.Recording && !recording)
                continue;
            QCheckBox *c = check(r.Name);
            // Keeps toggled, and so the row's handler, from running while the stored value is
            // shown.
            const QSignalBlocker hold(c);
            c->setChecked(B.*r.Field);
        }
    };
    setChecks(kStartupChecks);
    setChecks(kStartupChecksAfterMenu);
    setChecks(kShutdownChecks);
    setChecks(kLabelledChecks);
    setChecks(kDdeChecks);

    // A value without a button checks none.
    auto setRadios = [&](const tRadioSet &Rows, int Value) {
        if (Value < 0 || Value >= static_cast<int>(Rows.size()))
            return;
        QRadioButton *b = radio(Rows[Value].Name);
        const QSignalBlocker hold(b);
        b->setChecked(true);
    };
    setRadios(kMenuRadios, B.HideShowMenu);
    setRadios(kShutdownRadios, B.ShutDown);
    // Policies outside 0..2 act as "Ignore"; they are shown so.
    setRadios(kCommandLineRadios, BadCommandPolicy(B.BadCommandLine));
    setRadios(kDdeMacroRadios, BadCommandPolicy(B.BadDDEMacro));

    // ms shows the stored number itself, not the slider's position, so a stored value outside
    // 50..1000 appears unchanged in the label.
    ShownValue::ShowStored(DblClk, B.DoubleClick);
    ms->setText(QString::number(B.DoubleClick));
}

void tSetupPages::fillColors()
{
    // The grids are set before their handlers are connected: loading runs
    // none of them.
    oText->setForegroundIndex(B.ScannerText);
    oAxis->setForegroundIndex(B.ScannerAxis);
    oDisplay->setForegroundIndex(B.ScannerBackground);
    oSignal->setForegroundIndex(B.ScannerStereo);
    oSignal->setBackgroundIndex(B.ScannerMono);
    oPanel->setForegroundIndex(B.ColorPanel);
    oDigit->setBackgroundIndex(B.Background);
    oDigit->setForegroundIndex(B.Foreground);

    {
        // A style the panel does not know shows as its fall-back, "Dot
        // 5x7"; the field keeps its value until a style is chosen.
        QRadioButton *b = radio(kStyles[B.Style < kDigitStyleCount ? int(B.Style) : int(dsnDot)].Name);
        const QSignalBlocker hold(b);
        b->setChecked(true);
    }
    // Takes the raw stored style, out-of-range values included.
    showDigitStyle(B.Style);
    colourDigits();
    // Point takes the digit colour and the panel frame its background colour.
    SetFill(Point, ColorFromIndex(B.Foreground));
    SetFill(Panel, ColorFromIndex(B.ColorPanel));

    // Connected only now, after every grid holds its stored value above.
    connect(oDigit, &ColorGrid::changed, this, &tSetupPages::oDigitColorChange);
    connect(oPanel, &ColorGrid::changed, this, &tSetupPages::oPanelColorChange);
    connect(oText, &ColorGrid::changed, this, &tSetupPages::oTextColorChange);
    connect(oAxis, &ColorGrid::changed, this, &tSetupPages::oAxisColorChange);
    connect(oDisplay, &ColorGrid::changed, this, &tSetupPages::oDisplayColorChange);
    connect(oSignal, &ColorGrid::changed, this, &tSetupPages::oSignalColorChange);

    paintTextLabels();
    // Each LED row is given its stored colour index from the block.
    press(tbt, B.ColorText);
    press(fbt, B.ColorFlag);
    press(gbt, B.ColorGenericButton);
    press(nbt, B.ColorFavNotAssButton);
    press(abtFM, B.ColorFavAssButtonFM);
    press(abtAM, B.ColorFavAssButtonAM);
}

void tSetupPages::fillButtons()
{
    // Each sample pair shows the colour stored for its row.
    showSamples(gSamples, B.ColorGenericButton);
    showSamples(fmSamples, B.ColorFavAssButtonFM);
    showSamples(amSamples, B.ColorFavAssButtonAM);
    showSamples(nSamples, B.ColorFavNotAssButton);
    disablePresetRowColours();
}

void tSetupPages::fillKeyboard()
{
    // Refreshed on each load; every list is rebuilt from it, so an item's index equals its
    // character's position in B.AllowedKeys.
    B.AllowedKeys = AllowedKeyCharacters();
    for (QComboBox *list : KeyLists) {
        // Clearing and refilling emits no activated signal, so no CmdChange runs during the
        // rebuild.
        list->clear();
        for (QChar c : B.AllowedKeys)
            list->addItem(QString(c));
        selectKey(list, keyOf(list->objectName()));
    }
}

void tSetupPages::fillFile()
{
    fillFolderEdit(RecPathArchive, B.ArchiveRecordingPath);
    fillFolderEdit(RPPathArchive, B.RadioProgramsRecordingPath);
    ShownValue::ShowStored(RecMaxSize, static_cast<int>(std::clamp<int64_t>(B.MaxSizeRecording, 0, 999)));

    // Env.TempDrives overrides the default list; tempDrives_ is kept so that index i of
    // RecTempDrive always names tempDrives_[i].
    tempDrives_ = Env.TempDrives ? Env.TempDrives(B.TempFilesDrive) : DefaultTempDrives(B.TempFilesDrive);
    {
        const QSignalBlocker hold(RecTempDrive);
        RecTempDrive->clear();
        for (const tTempDrive &d : tempDrives_) {
            RecTempDrive->addItem(QString(d.Letter) + QLatin1Char(':'));
            // The drive's folder is shown as the item's tooltip.
            RecTempDrive->setItemData(RecTempDrive->count() - 1, d.Folder, Qt::ToolTipRole);
        }
        // The stored letter, whatever its case; a letter the map does not
        // have selects nothing (and is kept).
        const QChar stored = B.TempFilesDrive.isEmpty() ? QChar() : B.TempFilesDrive.at(0).toUpper();
        int index = -1;
        for (int i = 0; i < static_cast<int>(tempDrives_.size()); ++i)
            if (!stored.isNull() && tempDrives_[i].Letter.toUpper() == stored)
                index = i;
        // Index -1 shows no selection while B.TempFilesDrive keeps its value.
        RecTempDrive->setCurrentIndex(index);
    }
    showTempDriveSpace();

    // Enabled only with a positive size limit; 0 means no limit, as the page's caption says.
    DoLoop->setEnabled(B.MaxSizeRecording > 0);
    {
        const QSignalBlocker hold(DoLoop);
        DoLoop->setChecked(B.Looping);
    }
    runRecordingEstimates();
}

void tSetupPages::fillMeter()
{
    const int type = AcceptedMeterType(B.MeterType);
    // Types 0..3 are entries 0..3, types 5..7 entries 4..6; type 4 (no sound
    // card) has none.
    const int entry = type <= mtWave ? type : type == mtNoSoundCard ? -1 : type - 1;
    MType->setCurrentIndex(entry);
    // Only the box needs blocking: MType answers to activated, which setCurrentIndex does not
    // emit.
    const QSignalBlocker hold(MProportional);
    MProportional->setChecked(B.MeterProportional);
}

void tSetupPages::fillFolderEdit(QLineEdit *Edit, const QString &Folder)
{
    const QSignalBlocker hold(Edit);
    Edit->setText(Folder);
    // Moves the cursor to the start, so a path longer than the edit shows its beginning.
    Edit->setCursorPosition(0);
}

void tSetupPages::DrawPreviewStations()
{
    // Env.Random replaces SystemRandom when given, so the preview stations can be drawn from a
    // chosen source.
    const std::function<int(int)> random = Env.Random ? Env.Random : std::function<int(int)>(SystemRandom);
    // Stored in the block, then the box is asked to repaint, which it does through SpectrumPaint.
    B.PreviewStations = MakePreviewStations(Env.FMMin, random);
    Spectrum->update();
}

void tSetupPages::ShowNoSoundCard()
{
    // The recording groups exist only when File was built; tSetupSound::ShowNoSoundCard swaps each
    // group's controls for its picture.
    if (File) {
        tSetupSound::ShowNoSoundCard(gQuick, NoSc4);
        tSetupSound::ShowNoSoundCard(gPrograms, NoSc5);
    }
    if (Meter) {
        // Hides the meter controls and shows NoSc6 alone in their place.
        MType->hide();
        MProportional->hide();
        NoSc6->show();
    }
}
