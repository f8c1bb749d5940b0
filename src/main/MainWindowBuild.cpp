// The front panel and the menus of the main window, built in code. Every
// part carries the name the rest of the program knows it by.
#include <QAction>
#include <QPointer>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/CachedGroupBox.h"
#include "controls/Display.h"
#include "controls/LedSpeedButton.h"
#include "controls/QuietSlider.h"
#include "model/ColorNames.h"
#include "model/LayoutTemplates.h"
#include "main/MainWindow.h"
#include "controls/SpinButton.h"
#include "model/TextHelpers.h"
#include "controls/ScreenFont.h"

namespace {

// Creates a QLabel owned by parent and gives it the object name that lookups by name elsewhere
// rely on; the text defaults to empty.
QLabel *namedLabel(QWidget *parent, const char *name, const QString &text = QString())
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

// Builds a named tool button with its caption and tooltip; an empty hint leaves the button without
// a tooltip.
QToolButton *namedButton(QWidget *parent, const char *name, const QString &text, const QString &hint = QString())
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolTip(hint);
    // Without focus, clicking a panel button leaves keyboard focus where it was.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// Shared base for every LED button: a green LED 6 wide on the given caption, with the given gap
// between LED and caption, and a starting size the caller or a layout may change later.
TLedSpeedButton *ledButton(QWidget *parent, const QString &name, const QString &caption, QSize size, int spacing)
{
    auto *b = new TLedSpeedButton(parent);
    b->setObjectName(name);
    b->setLedColor(Qt::green);
    b->setLedWidth(6);
    b->setLedCaption(caption);
    b->setSpacing(spacing);
    b->setFocusPolicy(Qt::NoFocus);
    // Not a fixed size: the layouts give the function buttons their height.
    b->resize(size);
    return b;
}

// Function buttons are kLedButtonWidth by 23 with a 2-pixel gap, and use the smaller
// function-caption font instead of the default.
TLedSpeedButton *functionButton(QWidget *parent, const QString &name, const QString &caption)
{
    TLedSpeedButton *b = ledButton(parent, name, caption, QSize(kLedButtonWidth, 23), 2);
    b->setFont(ScreenFont(kFunctionCaptionPixelSize));
    return b;
}

}  // namespace

// Creates every front-panel widget under one fixed-size client area and wires its signals.
// buildDisplayPanel, buildVolumeAndRecorder and buildLedButtons fill in the rest of the parts. The
// preset buttons' context menu uses btMenu, which buildMenus creates, so it must exist before the
// first right-click.
void tdMain::buildPanel()
{
    // The client area; every part sits at its place in layout 0 ("Complete")
    // and the layouts move them from there.
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    // The client area never resizes with the window, so every absolute geometry below stays valid.
    client->setFixedSize(695, 121);
    setCentralWidget(client);

    // The display: digit cells, point, labels, flags and the Cover.
    buildDisplayPanel(client);

    // The tuner group: scale, frequency slider, tune, scan, band, jump and
    // step controls.
    gpTuner = new TCachedGroupBox(client);
    gpTuner->setObjectName(QStringLiteral("gpTuner"));
    // The negative y raises the group box's top frame edge above the client area.
    gpTuner->setGeometry(301, -2, 314, 75);
    auto *scale = new QWidget(gpTuner);
    scale->setObjectName(QStringLiteral("pnScale"));
    scale->setGeometry(8, 6, 300, 14);
    // Each label is as wide as the closest two labels of a scale lie apart
    // (the AM scale's), so that no label runs into the next.
    const QFont scaleFont = ScreenFont(10);
    // Twelve scale labels, stored in scale_[0] to scale_[11]. All start at the scale panel's
    // origin until the band scale is applied and places them.
    for (int i = 0; i < 12; ++i) {
        // Label i gets the name "Freq" followed by TwoDigits(i + 1), so the names run from 1 to
        // 12, not from 0.
        QLabel *l = namedLabel(scale, QStringLiteral("Freq%1").arg(TwoDigits(i + 1)).toLatin1().constData());
        l->setFont(scaleFont);
        l->setGeometry(0, 0, 24, 14);
        scale_[i] = l;
    }
    sFrequency = new TQuietSlider(Qt::Horizontal, gpTuner);
    sFrequency->setObjectName(QStringLiteral("sFrequency"));
    // A single slider range of 0 to 108000 serves both bands; how a position maps to a frequency
    // is left to the change handler.
    sFrequency->setRange(0, 108000);
    sFrequency->setGeometry(6, 20, 302, 22);
    connect(sFrequency, &QSlider::valueChanged, this, &tdMain::sFrequencyChange);
    // The release is reported on its own, so a drag can be finished apart from each change of
    // value while sliding.
    connect(sFrequency, &QSlider::sliderReleased, this, &tdMain::EndSliding);

    btTunePrev = namedButton(gpTuner, "btTunePrev", QStringLiteral("<"), QStringLiteral("Tune left"));
    btTuneNext = namedButton(gpTuner, "btTuneNext", QStringLiteral(">"), QStringLiteral("Tune right"));
    // While the button is held, auto-repeat keeps emitting clicked, so the tuning keeps stepping.
    btTunePrev->setAutoRepeat(true);
    btTuneNext->setAutoRepeat(true);
    LScan = namedLabel(gpTuner, "LScan", QStringLiteral("Scan"));
    LScan->setAlignment(Qt::AlignCenter);
    btScanPrev = namedButton(gpTuner, "btScanPrev", QStringLiteral("<<"), QStringLiteral("Scan left"));
    btScanNext = namedButton(gpTuner, "btScanNext", QStringLiteral(">>"), QStringLiteral("Scan right"));
    btFM = namedButton(gpTuner, "btFM", QStringLiteral("FM"));
    btAM = namedButton(gpTuner, "btAM", QStringLiteral("AM"));
    // FM and AM are checkable so the current band can be shown as pressed; nothing here makes them
    // exclusive.
    btFM->setCheckable(true);
    btAM->setCheckable(true);
    btJump = namedButton(gpTuner, "btJump", QStringLiteral("Go"), QStringLiteral("Jump to"));
    // The "25.0" caption lasts only until the step is set from the settings.
    Step = namedLabel(gpTuner, "Step", QStringLiteral("25.0"));
    Step->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    sStep = new QSlider(Qt::Horizontal, gpTuner);
    sStep->setObjectName(QStringLiteral("sStep"));
    // The step slider works in positions 1 to 40, not in frequency units; sStepChange turns a
    // position into a step.
    sStep->setRange(1, 40);
    btSpinStep = new tSpinButton(gpTuner);
    btSpinStep->setObjectName(QStringLiteral("btSpinStep"));
    // All controls in the second row share the top edge at y = 46 and are 22 high, packed left to
    // right with gaps of 1 to 5 pixels.
    const int row = 46;
    btTunePrev->setGeometry(6, row, 22, 22);
    btTuneNext->setGeometry(29, row, 22, 22);
    LScan->setGeometry(53, row, 28, 22);
    btScanPrev->setGeometry(82, row, 24, 22);
    btScanNext->setGeometry(107, row, 24, 22);
    btFM->setGeometry(136, row, 26, 22);
    btAM->setGeometry(163, row, 26, 22);
    btJump->setGeometry(194, row, 26, 22);
    // Wide enough for the largest step, "1000.0".
    Step->setGeometry(221, row, 34, 22);
    sStep->setGeometry(256, row, 38, 22);
    btSpinStep->setGeometry(295, row, 14, 22);
    connect(btTunePrev, &QToolButton::clicked, this, &tdMain::Actions_TunePrev);
    connect(btTuneNext, &QToolButton::clicked, this, &tdMain::Actions_TuneNext);
    connect(btFM, &QToolButton::clicked, this, &tdMain::btFMClick);
    connect(btAM, &QToolButton::clicked, this, &tdMain::btAMClick);
    connect(btJump, &QToolButton::clicked, this, &tdMain::Actions_Jump);
    connect(sStep, &QSlider::valueChanged, this, &tdMain::sStepChange);
    // The spinner's top half is wired to the step decrease and its bottom half to the increase.
    connect(btSpinStep, &tSpinButton::topClicked, this, &tdMain::Actions_StepDec);
    connect(btSpinStep, &tSpinButton::bottomClicked, this, &tdMain::Actions_StepInc);

    // Presets: ten LED buttons and the row spinner.
    gpPresets = new TCachedGroupBox(client);
    gpPresets->setObjectName(QStringLiteral("gpPresets"));
    gpPresets->setGeometry(0, 73, 300, 47);
    // Right-clicking the group box itself shows no menu; only the preset buttons answer with a
    // context menu.
    gpPresets->setContextMenuPolicy(Qt::NoContextMenu);
    for (int c = 1; c <= kPresetsPerRow; ++c) {
        TLedSpeedButton *b =
            ledButton(gpPresets, QStringLiteral("btRadio") + TwoDigits(c), TwoDigits(c), QSize(26, 22), 1);
        // Buttons are 26 wide and placed 27 apart, leaving a 1-pixel gap: button 1 sits at x = 5
        // and button 10 at 5 + 9 × 27 = 248.
        b->move(5 + (c - 1) * 27, 15);
        // A darker green than ledButton's default sets the preset LEDs apart from the function
        // LEDs.
        b->setLedColor(QColor(0x00, 0x80, 0x00));
        b->setContextMenuPolicy(Qt::CustomContextMenu);
        radio_[c - 1] = b;
        // The lambda captures c by value, so each button reports its own 1-based column and not
        // the loop's final value.
        connect(b, &QToolButton::clicked, this, [this, c] { btRadioClick(c); });
        connect(b, &QWidget::customContextMenuRequested, this, [this, b, c](const QPoint &pos) {
            // btMenuPopup(c) prepares the shared btMenu for column c before it is shown, so its
            // items act on the button that was clicked.
            btMenuPopup(c);
            btMenu->popup(b->mapToGlobal(pos));
        });
    }
    btNextPrev = new tSpinButton(gpPresets);
    btNextPrev->setObjectName(QStringLiteral("btNextPrev"));
    btNextPrev->setToolTip(QStringLiteral("Next/Prev row of favorites"));
    btNextPrev->setGeometry(278, 11, 16, 30);
    connect(btNextPrev, &tSpinButton::topClicked, this, &tdMain::btNextPrevTopClick);
    connect(btNextPrev, &tSpinButton::bottomClicked, this, &tdMain::btNextPrevBottomClick);

    // Volume, recorder and meter.
    buildVolumeAndRecorder(client);

    // The eight function buttons at their places in layout 0.
    btMem = functionButton(client, QStringLiteral("btMem"), QStringLiteral("MEM"));
    btClr = functionButton(client, QStringLiteral("btClr"), QStringLiteral("CLR"));
    btStr = functionButton(client, QStringLiteral("btStr"), QStringLiteral("STR"));
    // Buttons 23 high at y = 4, 27 and 50 sit one under another with no gap.
    btClr->move(656, 4);
    btMem->move(656, 27);
    btStr->move(656, 50);
    connect(btMem, &QToolButton::clicked, this, &tdMain::Stations_Memory);
    connect(btClr, &QToolButton::clicked, this, &tdMain::btClrClick);
    connect(btStr, &QToolButton::clicked, this, &tdMain::Actions_Stereo);
    buildLedButtons(client);

    // No hints and dim mode LEDs until the presets and modes are shown.
    for (int c = 1; c <= kPresetsPerRow; ++c)
        setButtonHint(c, QString(), false);
    UpdateMemDisplay();
    UpdateClrDisplay();
    UpdateStereoDisplay();
}

void tdMain::buildMenus()
{
    // Adds a named action to menu and returns it so the caller can adjust it further. A null slot
    // leaves the action unconnected here.
    auto add = [this](QMenu *menu, const char *name, const QString &text, void (tdMain::*slot)()) {
        QAction *a = menu->addAction(text);
        a->setObjectName(QLatin1String(name));
        if (slot)
            connect(a, &QAction::triggered, this, slot);
        return a;
    };
    // Besides the submenu, its menu action is named too, as the name followed by "Item", so the
    // entry itself can be found by name.
    auto sub = [](QMenu *menu, const char *name, const QString &text) {
        QMenu *m = menu->addMenu(text);
        m->setObjectName(QLatin1String(name));
        m->menuAction()->setObjectName(QLatin1String(name) + QStringLiteral("Item"));
        return m;
    };

    QMenu *mmActions = menuBar()->addMenu(QStringLiteral("&Actions"));
    mmActions->setObjectName(QStringLiteral("mmActions"));
    add(mmActions, "msJump", QStringLiteral("Jump to"), &tdMain::Actions_Jump);
    add(mmActions, "msTuneLeft", QStringLiteral("Tune left"), &tdMain::Actions_TunePrev);
    add(mmActions, "msTuneRight", QStringLiteral("Tune right"), &tdMain::Actions_TuneNext);
    mmActions->addSeparator();
    add(mmActions, "msStepPlus", QStringLiteral("Step +"), &tdMain::Actions_StepDec);
    add(mmActions, "msStepMinus", QStringLiteral("Step -"), &tdMain::Actions_StepInc);
    mmActions->addSeparator();
    // Unconnected here; whatever triggers the scan has to be attached elsewhere by looking the
    // action up by name.
    add(mmActions, "msScanLeft", QStringLiteral("Scan left"), nullptr);
    add(mmActions, "msScanRight", QStringLiteral("Scan right"), nullptr);
    mmActions->addSeparator();
    add(mmActions, "msStereo", QStringLiteral("Stereo"), &tdMain::Actions_Stereo)->setCheckable(true);

    QMenu *mmVolume = menuBar()->addMenu(QStringLiteral("&Volume"));
    mmVolume->setObjectName(QStringLiteral("mmVolume"));
    add(mmVolume, "msVolumeUp", QStringLiteral("Up"), nullptr);
    add(mmVolume, "msVolumeDown", QStringLiteral("Down"), nullptr);

    QMenu *mmStations = menuBar()->addMenu(QStringLiteral("&Stations"));
    mmStations->setObjectName(QStringLiteral("mmStations"));
    msPresets = sub(mmStations, "msPresets", QStringLiteral("Presets"));
    add(mmStations, "msMemory", QStringLiteral("Memory"), &tdMain::Stations_Memory);
    add(mmStations, "msRename", QStringLiteral("Rename"), &tdMain::Stations_Rename);
    add(mmStations, "msClear", QStringLiteral("Clear"), &tdMain::Stations_Clear);
    add(mmStations, "msClearAll", QStringLiteral("Clear all"), &tdMain::Stations_ClearAll);

    // The tray menu repeats most Stations, Actions and Volume items under its own "tm"/"tsm"
    // names, so each copy can be updated separately.
    TrayMenu = new QMenu(this);
    TrayMenu->setObjectName(QStringLiteral("TrayMenu"));
    tmPresets = sub(TrayMenu, "tmPresets", QStringLiteral("Presets"));
    add(TrayMenu, "tmMemory", QStringLiteral("Memory"), &tdMain::Stations_Memory);
    add(TrayMenu, "tmRename", QStringLiteral("Rename"), &tdMain::Stations_Rename);
    add(TrayMenu, "tmClear", QStringLiteral("Clear"), &tdMain::Stations_Clear);
    add(TrayMenu, "tmClearAll", QStringLiteral("Clear all"), &tdMain::Stations_ClearAll);
    TrayMenu->addSeparator();
    add(TrayMenu, "tsmJump", QStringLiteral("Jump to"), &tdMain::Actions_Jump);
    add(TrayMenu, "tsmTuneLeft", QStringLiteral("Tune left"), &tdMain::Actions_TunePrev);
    add(TrayMenu, "tsmTuneRight", QStringLiteral("Tune right"), &tdMain::Actions_TuneNext);
    add(TrayMenu, "tsmStepPlus", QStringLiteral("Step +"), &tdMain::Actions_StepDec);
    add(TrayMenu, "tsmStepMinus", QStringLiteral("Step -"), &tdMain::Actions_StepInc);
    add(TrayMenu, "tsmScanLeft", QStringLiteral("Scan left"), nullptr);
    add(TrayMenu, "tsmScanRight", QStringLiteral("Scan right"), nullptr);
    add(TrayMenu, "tsmStereo", QStringLiteral("Stereo"), &tdMain::Actions_Stereo)->setCheckable(true);
    add(TrayMenu, "tsmVolumeUp", QStringLiteral("Up"), nullptr);
    add(TrayMenu, "tsmVolumeDown", QStringLiteral("Down"), nullptr);

    // TrayMenuAlt is created empty here.
    TrayMenuAlt = new QMenu(this);
    TrayMenuAlt->setObjectName(QStringLiteral("TrayMenuAlt"));

    // The display's popup holds only the preset items.
    Presets = new QMenu(this);
    Presets->setObjectName(QStringLiteral("Presets"));
    // Panel must already point at the display widget when buildMenus runs, since the connection is
    // made on it directly.
    QWidget *display = Panel;
    connect(display, &QWidget::customContextMenuRequested, this,
            [this, display](const QPoint &pos) { Presets->popup(display->mapToGlobal(pos)); });

    // The preset buttons' popup.
    btMenu = new QMenu(this);
    btMenu->setObjectName(QStringLiteral("btMenu"));
    add(btMenu, "pmMemory", QStringLiteral("Memory"), &tdMain::Popup_Memory);
    add(btMenu, "pmRename", QStringLiteral("Rename"), &tdMain::Popup_Rename);
    add(btMenu, "pmClear", QStringLiteral("Clear"), &tdMain::Popup_Clear);
    add(btMenu, "pmClearAll", QStringLiteral("Clear all"), &tdMain::Stations_ClearAll);
    btMenu->addSeparator();
    add(btMenu, "pmProperty", QStringLiteral("Property"), &tdMain::ShowProperty);

    buildDisplayMenus();
    // Comes last, once the preset menus exist, so the current preset's menu items can be marked.
    SetCurrentPreset(Settings.CurrentPreset);
}

// Returns the action with the given object name anywhere among this window's children, or null if
// there is none. Lookups go through a cache.
QAction *tdMain::action(const char *name) const
{
    // Handlers look their menu items up on every change; remember each one
    // found, by the address of the name (a removed item drops out of the
    // cache by itself, and the name check catches an address reused for
    // another name).
    QPointer<QAction> &known = actionCache_[name];
    // An empty QPointer (never found, or its action deleted) or a name that no longer matches
    // starts a new search. A null result stays cached as empty and is searched for again on the
    // next call.
    if (!known || known->objectName() != QLatin1String(name))
        known = findChild<QAction *>(QLatin1String(name));
    return known;
}
