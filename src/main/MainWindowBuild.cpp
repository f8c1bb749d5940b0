// The front panel and the menus of the main window, built in code. Every
// part carries the name the rest of the program knows it by.
#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/Display.h"
#include "controls/LedSpeedButton.h"
#include "main/ColorNames.h"
#include "main/MainWindow.h"
#include "main/SpinButton.h"
#include "main/TextHelpers.h"

namespace {

QLabel *namedLabel(QWidget *parent, const char *name, const QString &text = QString())
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

QToolButton *namedButton(QWidget *parent, const char *name, const QString &text, const QString &hint = QString())
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolTip(hint);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

TLedSpeedButton *ledButton(QWidget *parent, const QString &name, const QString &caption)
{
    auto *b = new TLedSpeedButton(parent);
    b->setObjectName(name);
    b->setLedWidth(6);
    b->setLedCaption(caption);
    b->setFocusPolicy(Qt::NoFocus);
    b->setMinimumSize(46, 22);
    return b;
}

}  // namespace

void tdMain::buildPanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel"));
    setCentralWidget(panel);
    auto *rows = new QVBoxLayout(panel);
    rows->setContentsMargins(4, 4, 4, 4);
    rows->setSpacing(3);

    // The display: six digit cells with the point after the third, the band
    // and unit, the tuned state and the station.
    auto *display = new QWidget(panel);
    display->setObjectName(QStringLiteral("pnDisplay"));
    display->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *dl = new QHBoxLayout(display);
    dl->setContentsMargins(2, 2, 2, 2);
    dl->setSpacing(1);
    for (int i = 0; i < 6; ++i) {
        auto *d = new TDisplay(display);
        d->setObjectName(QStringLiteral("Dig%1").arg(i + 1));
        d->setFixedSize(24, 38);
        d->setSegWidth(3);
        d->setMargin(3);
        d->setDigit(' ');
        digits_[i] = d;
        dl->addWidget(d);
        if (i == 2) {
            Point = namedLabel(display, "Point", QStringLiteral("."));
            Point->setFixedWidth(6);
            dl->addWidget(Point);
        }
    }
    auto *side = new QVBoxLayout;
    AM_FM = namedLabel(display, "AM_FM", QStringLiteral("FM"));
    HZ = namedLabel(display, "HZ", QStringLiteral("MHz"));
    side->addWidget(AM_FM);
    side->addWidget(HZ);
    dl->addLayout(side);
    auto *info = new QVBoxLayout;
    Tuned = namedLabel(display, "Tuned", QStringLiteral("?????"));
    Station = namedLabel(display, "Station");
    StationNum = namedLabel(display, "StationNum", QStringLiteral("??"));
    info->addWidget(Tuned);
    info->addWidget(Station);
    info->addWidget(StationNum);
    dl->addLayout(info, 1);
    rows->addWidget(display);

    // The scale: labels placed by hand, as ApplyBandScale says.
    auto *scale = new QWidget(panel);
    scale->setObjectName(QStringLiteral("pnScale"));
    scale->setFixedHeight(16);
    for (int i = 0; i < 12; ++i) {
        QLabel *l = namedLabel(scale, QStringLiteral("Freq%1").arg(TwoDigits(i + 1)).toLatin1().constData());
        l->setGeometry(0, 0, 40, 16);
        scale_[i] = l;
    }
    rows->addWidget(scale);

    sFrequency = new QSlider(Qt::Horizontal, panel);
    sFrequency->setObjectName(QStringLiteral("sFrequency"));
    sFrequency->setRange(0, 108000);
    rows->addWidget(sFrequency);
    connect(sFrequency, &QSlider::valueChanged, this, &tdMain::sFrequencyChange);
    connect(sFrequency, &QSlider::sliderReleased, this, &tdMain::EndSliding);

    // Tuning controls.
    auto *tune = new QHBoxLayout;
    btTunePrev = namedButton(panel, "btTunePrev", QStringLiteral("<"), QStringLiteral("Tune left"));
    btTuneNext = namedButton(panel, "btTuneNext", QStringLiteral(">"), QStringLiteral("Tune right"));
    btTunePrev->setAutoRepeat(true);
    btTuneNext->setAutoRepeat(true);
    LScan = namedLabel(panel, "LScan", QStringLiteral("Scan"));
    btScanPrev = namedButton(panel, "btScanPrev", QStringLiteral("<<"), QStringLiteral("Scan left"));
    btScanNext = namedButton(panel, "btScanNext", QStringLiteral(">>"), QStringLiteral("Scan right"));
    btFM = namedButton(panel, "btFM", QStringLiteral("FM"));
    btAM = namedButton(panel, "btAM", QStringLiteral("AM"));
    btFM->setCheckable(true);
    btAM->setCheckable(true);
    btJump = namedButton(panel, "btJump", QStringLiteral("Go"), QStringLiteral("Jump to"));
    Step = namedLabel(panel, "Step", QStringLiteral("25.0"));
    sStep = new QSlider(Qt::Horizontal, panel);
    sStep->setObjectName(QStringLiteral("sStep"));
    sStep->setRange(1, 40);
    sStep->setMaximumWidth(90);
    btSpinStep = new tSpinButton(panel);
    btSpinStep->setObjectName(QStringLiteral("btSpinStep"));
    for (QWidget *w : std::initializer_list<QWidget *>{btTunePrev, btTuneNext, LScan, btScanPrev, btScanNext, btFM,
                                                        btAM, btJump, Step, sStep, btSpinStep})
        tune->addWidget(w);
    tune->addStretch(1);
    rows->addLayout(tune);
    connect(btTunePrev, &QToolButton::clicked, this, &tdMain::Actions_TunePrev);
    connect(btTuneNext, &QToolButton::clicked, this, &tdMain::Actions_TuneNext);
    connect(btFM, &QToolButton::clicked, this, &tdMain::btFMClick);
    connect(btAM, &QToolButton::clicked, this, &tdMain::btAMClick);
    connect(btJump, &QToolButton::clicked, this, &tdMain::Actions_Jump);
    connect(sStep, &QSlider::valueChanged, this, &tdMain::sStepChange);
    connect(btSpinStep, &tSpinButton::topClicked, this, &tdMain::Actions_StepDec);
    connect(btSpinStep, &tSpinButton::bottomClicked, this, &tdMain::Actions_StepInc);

    // Presets: ten LED buttons, the row spinner, MEM, CLR and STR.
    gpPresets = new QGroupBox(panel);
    gpPresets->setObjectName(QStringLiteral("gpPresets"));
    gpPresets->setContextMenuPolicy(Qt::NoContextMenu);
    auto *pl = new QHBoxLayout(gpPresets);
    pl->setContentsMargins(3, 3, 3, 3);
    pl->setSpacing(2);
    for (int c = 1; c <= kPresetsPerRow; ++c) {
        TLedSpeedButton *b = ledButton(gpPresets, QStringLiteral("btRadio") + TwoDigits(c), TwoDigits(c));
        b->setContextMenuPolicy(Qt::CustomContextMenu);
        radio_[c - 1] = b;
        pl->addWidget(b);
        connect(b, &QToolButton::clicked, this, [this, c] { btRadioClick(c); });
        connect(b, &QWidget::customContextMenuRequested, this, [this, b, c](const QPoint &pos) {
            btMenuPopup(c);
            btMenu->popup(b->mapToGlobal(pos));
        });
    }
    btNextPrev = new tSpinButton(gpPresets);
    btNextPrev->setObjectName(QStringLiteral("btNextPrev"));
    btNextPrev->setToolTip(QStringLiteral("Next/Prev row of favorites"));
    pl->addWidget(btNextPrev);
    connect(btNextPrev, &tSpinButton::topClicked, this, &tdMain::btNextPrevTopClick);
    connect(btNextPrev, &tSpinButton::bottomClicked, this, &tdMain::btNextPrevBottomClick);
    rows->addWidget(gpPresets);

    auto *modes = new QHBoxLayout;
    btMem = ledButton(panel, QStringLiteral("btMem"), QStringLiteral("MEM"));
    btClr = ledButton(panel, QStringLiteral("btClr"), QStringLiteral("CLR"));
    btStr = ledButton(panel, QStringLiteral("btStr"), QStringLiteral("STR"));
    modes->addWidget(btMem);
    modes->addWidget(btClr);
    modes->addWidget(btStr);
    modes->addStretch(1);
    rows->addLayout(modes);
    connect(btMem, &QToolButton::clicked, this, &tdMain::Stations_Memory);
    connect(btClr, &QToolButton::clicked, this, &tdMain::btClrClick);
    connect(btStr, &QToolButton::clicked, this, &tdMain::Actions_Stereo);

    // No hints and dim mode LEDs until the presets and modes are shown.
    for (int c = 1; c <= kPresetsPerRow; ++c)
        setButtonHint(c, QString(), false);
    UpdateMemDisplay();
    UpdateClrDisplay();
    UpdateStereoDisplay();
}

void tdMain::buildMenus()
{
    auto add = [this](QMenu *menu, const char *name, const QString &text, void (tdMain::*slot)()) {
        QAction *a = menu->addAction(text);
        a->setObjectName(QLatin1String(name));
        if (slot)
            connect(a, &QAction::triggered, this, slot);
        return a;
    };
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

    TrayMenuAlt = new QMenu(this);
    TrayMenuAlt->setObjectName(QStringLiteral("TrayMenuAlt"));

    // The display's popup holds only the preset items.
    Presets = new QMenu(this);
    Presets->setObjectName(QStringLiteral("Presets"));
    QWidget *display = findChild<QWidget *>(QStringLiteral("pnDisplay"));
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

    SetCurrentPreset(CurrentPreset);
}

QAction *tdMain::action(const char *name) const { return findChild<QAction *>(QLatin1String(name)); }
