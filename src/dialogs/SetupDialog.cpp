#include "dialogs/SetupDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "controls/ComCombo.h"
#include "dialogs/CardProperties.h"
#include "dialogs/SetupPages.h"
#include "dialogs/SetupSound.h"
#include "platform/SerialPort.h"

namespace {

const tDevCap &capOf(tModel m) { return DevCapsCatalogue()[m]; }

bool isSerial(tModel m) { return capOf(m).PortKind == 1; }

// White bold text on a coloured ground: the installed-driver labels and the
// warnings.
QLabel *bannerLabel(const QString &text, const QColor &ground, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, ground);
    p.setColor(QPalette::WindowText, Qt::white);
    l->setPalette(p);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setMargin(3);
    return l;
}

QLabel *installedLabel(const char *name, QWidget *parent)
{
    QLabel *l = bannerLabel(QStringLiteral("Kelvano is currently\nusing this driver"), QColor(0, 0, 128), parent);
    l->setObjectName(QLatin1String(name));
    l->setAlignment(Qt::AlignCenter);
    return l;
}

QRadioButton *radio(const char *name, const char *caption, QWidget *parent)
{
    auto *b = new QRadioButton(QLatin1String(caption), parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

QLabel *plainLabel(const char *caption, QWidget *parent)
{
    return new QLabel(QLatin1String(caption), parent);
}

// A port group, as every model's is captioned.
QGroupBox *portGroup(const char *name, QWidget *parent)
{
    auto *g = new QGroupBox(QStringLiteral("Connected to"), parent);
    g->setObjectName(QLatin1String(name));
    return g;
}

// A port group's controls in one column under their caption, with the
// installed-driver label at the bottom.
void column(QGroupBox *group, const char *caption, std::initializer_list<QWidget *> controls, QLabel *installed)
{
    auto *l = new QVBoxLayout(group);
    l->addWidget(plainLabel(caption, group));
    for (QWidget *c : controls)
        l->addWidget(c);
    l->addStretch();
    l->addWidget(installed);
}

// A red warning that takes the port group's place.
QGroupBox *warningGroup(const char *name, const char *textName, const QString &text, QWidget *parent)
{
    auto *g = new QGroupBox(QStringLiteral("Warning"), parent);
    g->setObjectName(QLatin1String(name));
    QLabel *l = bannerLabel(text, Qt::red, g);
    l->setObjectName(QLatin1String(textName));
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    (new QVBoxLayout(g))->addWidget(l, 1);
    return g;
}

}  // namespace

tdSetup::tdSetup(const tSettings &Snapshot, const SetupEnv &E, QWidget *Owner)
    : QDialog(Owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      Env(E)
{
    // The block starts as the window's settings; the pages load from it.
    static_cast<tSettings &>(B) = Snapshot;

    // The form: the notebook with its pages, and the three buttons.
    setObjectName(QStringLiteral("dSetup"));
    setWindowTitle(QStringLiteral("Kelvano settings"));
    setModal(true);
    sSetup = new QTabWidget(this);
    sSetup->setObjectName(QStringLiteral("sSetup"));
    // Every page's tab shows: the notebook is as wide as its tabs.
    sSetup->setUsesScrollButtons(false);
    buildRadioCardPage();
    Pages = new tSetupPages(B, Env, this);
    Sound = new tSetupSound(B, Env, this, [this] { UpdateOkButton(); });
    // The size limit on "File" and the format on "Sound control" make one
    // estimate of the recording time.
    Pages->UpdateRecordingEstimates = [this] {
        if (Sound)
            Sound->UpdateRecordingEstimates();
    };
    sSetup->addTab(RadioCardPage, QStringLiteral("Radio card"));
    const struct {
        QWidget *page;
        const char *caption;
    } tabs[] = {
        {Pages->General, "General"}, {Pages->Colors, "Colors"},   {Pages->Buttons, "Buttons"},
        {Pages->Keyboard, "Keyboard"}, {Pages->Scanner, "Scanner"}, {Sound->Page, "Sound control"},
        {Pages->Meter, "Meter"},     {Pages->File, "File"},
    };
    for (const auto &t : tabs)
        if (t.page)
            sSetup->addTab(t.page, QLatin1String(t.caption));
    sSetup->setCurrentIndex(0);

    btHelp = new QPushButton(QStringLiteral("Help"), this);
    btHelp->setObjectName(QStringLiteral("btHelp"));
    btHelp->setAutoDefault(false);
    btCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    btCancel->setAutoDefault(false);
    btOk = new QPushButton(QStringLiteral("OK"), this);
    btOk->setObjectName(QStringLiteral("btOk"));
    btOk->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btHelp);
    buttons->addStretch();
    buttons->addWidget(btCancel);
    buttons->addWidget(btOk);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(sSetup);
    layout->addLayout(buttons);
    connect(btOk, &QPushButton::clicked, this, &tdSetup::btOkClick);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btHelp, &QPushButton::clicked, this, &tdSetup::btHelpClick);

    // The working state.
    B.AnyLineTicked = true;
    if (Pages->Scanner) {
        if (QWidget *preview = Pages->Scanner->findChild<QWidget *>(QStringLiteral("Spectrum"))) {
            B.PreviewWidth = preview->width();
            B.PreviewHeight = preview->height();
        }
    }
    B.BlinkPhase = true;
    gWinNT->hide();
    gWinNT->setEnabled(false);

    // Every model's entry starts at its defaults; the model in use takes
    // the window's values. The sound card in use is one for all models:
    // the "Sound control" page puts every entry on the window's mixer
    // device when it is filled (so that a machine with several sound cards
    // keeps the device it uses), and without a sound card hands back no
    // mixer device, destination, recording line or mask.
    DefaultCardSettings();
    SaveCardSetting();

    // The "Radio card" page and the port group of the model.
    fillCardList();
    showPortGroup(B.CardModel);

    // The other pages, in their order.
    Pages->FillFirst();
    Sound->Fill();
    Pages->FillLast();
    FillVolumeLineList(B.CardModel);

    // What the model cannot do is shown (and handed back) off; its entry
    // keeps the window's values.
    const tDevCap &cap = capOf(B.CardModel);
    B.JapaneseFM = B.JapaneseFM && cap.HasJapaneseFM;
    if (!cap.HasSignalThreshold)
        B.CheckIfTunedST = 3;
    setTuningControls(cap);
    EnableStrengthSlider(cap.HasSignalThreshold);

    Pages->DrawPreviewStations();
    B.AnyLineTicked = true;
    UpdateOkButton();
}

tdSetup::~tdSetup()
{
    // The pages work on the block and the environment, which go before the
    // dialog's children do: the pages go first.
    delete Sound;
    Sound = nullptr;
    delete Pages;
    Pages = nullptr;
    delete sSetup;
    sSetup = nullptr;
}

bool tdSetup::Execute(QWidget *Owner, tSettings &Settings, const SetupEnv &Env)
{
    tdSetup d(Settings, Env, Owner);
    if (d.exec() != QDialog::Accepted)
        return false;
    Settings = static_cast<const tSettings &>(d.B);
    return true;
}

// ---- The "Radio card" page ----

void tdSetup::buildRadioCardPage()
{
    RadioCardPage = new QWidget(this);
    RadioCardPage->setObjectName(QStringLiteral("RadioCard"));
    QWidget *page = RadioCardPage;

    // The card list.
    auto *hardware = new QGroupBox(QStringLiteral("Hardware"), page);
    hardware->setObjectName(QStringLiteral("gHardware"));
    auto *devices = new QLabel(QStringLiteral("Devices"), hardware);
    HwList = new QListWidget(hardware);
    HwList->setObjectName(QStringLiteral("HwList"));
    HwList->setSelectionMode(QAbstractItemView::SingleSelection);
    hwViewport_ = HwList->viewport();
    hwViewport_->installEventFilter(this);
    btProperties = new QToolButton(hardware);
    btProperties->setObjectName(QStringLiteral("btProperties"));
    btProperties->setText(QStringLiteral("Click to show properties"));
    btProperties->setAutoRaise(true);
    auto *hwLayout = new QVBoxLayout(hardware);
    hwLayout->addWidget(devices);
    hwLayout->addWidget(HwList, 1);
    hwLayout->addWidget(btProperties, 0, Qt::AlignLeft);

    // The port groups and the warnings, all in one place.
    auto *portArea = new QWidget(page);
    auto *portStack = new QGridLayout(portArea);
    portStack->setContentsMargins(0, 0, 0, 0);

    gSerial = portGroup("gSerial", portArea);
    Port_Serial = new TComCombo(gSerial);
    Port_Serial->setObjectName(QStringLiteral("Port_Serial"));
    Port_Serial->setMaxVisibleItems(4);
    Installed_Serial = installedLabel("Installed_Serial", gSerial);
    column(gSerial, "Avalaible comms port", {Port_Serial}, Installed_Serial);

    gRadiotrack = portGroup("gRadiotrack", portArea);
    Radiotrack_030C = radio("Radiotrack_030C", "30Ch (default)", gRadiotrack);
    Radiotrack_020C = radio("Radiotrack_020C", "20Ch (alternate)", gRadiotrack);
    Installed_Radiotrack = installedLabel("Installed_Radiotrack", gRadiotrack);
    column(gRadiotrack, "I/O Port", {Radiotrack_030C, Radiotrack_020C}, Installed_Radiotrack);

    gAztech = portGroup("gAztech", portArea);
    Aztech_0350 = radio("Aztech_0350", "350h (default)", gAztech);
    Aztech_0358 = radio("Aztech_0358", "358h (alternate)", gAztech);
    Installed_Aztech = installedLabel("Installed_Aztech", gAztech);
    column(gAztech, "I/O Port", {Aztech_0350, Aztech_0358}, Installed_Aztech);

    gZoltrix = portGroup("gZoltrix", portArea);
    ZoltrixPort_030C = radio("ZoltrixPort_030C", "30Ch (default)", gZoltrix);
    ZoltrixPort_020C = radio("ZoltrixPort_020C", "20Ch (alternate)", gZoltrix);
    ZoltrixPort_0300 = radio("ZoltrixPort_0300", "300h (alternate 1)", gZoltrix);
    ZoltrixPort_0320 = radio("ZoltrixPort_0320", "320h (alternate 2)", gZoltrix);
    ZoltrixPort_0340 = radio("ZoltrixPort_0340", "340h (default)", gZoltrix);
    ZoltrixPort_0360 = radio("ZoltrixPort_0360", "360h (alternate 3)", gZoltrix);
    Installed_Zoltrix = installedLabel("Installed_Zoltrix", gZoltrix);
    {
        auto *l = new QGridLayout(gZoltrix);
        l->addWidget(plainLabel("I/O Port", gZoltrix), 0, 0);
        l->addWidget(plainLabel("old model", gZoltrix), 1, 0);
        l->addWidget(ZoltrixPort_030C, 0, 1);
        l->addWidget(ZoltrixPort_020C, 1, 1);
        l->addWidget(plainLabel("I/O Port", gZoltrix), 2, 0);
        l->addWidget(plainLabel("new model", gZoltrix), 3, 0);
        l->addWidget(plainLabel("ver 2.1", gZoltrix), 4, 0);
        l->addWidget(ZoltrixPort_0300, 2, 1);
        l->addWidget(ZoltrixPort_0320, 3, 1);
        l->addWidget(ZoltrixPort_0340, 4, 1);
        l->addWidget(ZoltrixPort_0360, 5, 1);
        l->setRowStretch(6, 1);
        l->addWidget(Installed_Zoltrix, 7, 0, 1, 2);
    }

    gGemtek_RadioCard = portGroup("gGemtek_RadioCard", portArea);
    GemtekRC_034C = radio("GemtekRC_034C", "34Ch (default)", gGemtek_RadioCard);
    GemtekRC_020C = radio("GemtekRC_020C", "20Ch (alternate 1)", gGemtek_RadioCard);
    GemtekRC_024C = radio("GemtekRC_024C", "24Ch (alternate 2)", gGemtek_RadioCard);
    GemtekRC_030C = radio("GemtekRC_030C", "30Ch (alternate 3)", gGemtek_RadioCard);
    Installed_GemtekRC = installedLabel("Installed_GemtekRC", gGemtek_RadioCard);
    column(gGemtek_RadioCard, "I/O Port", {GemtekRC_034C, GemtekRC_020C, GemtekRC_024C, GemtekRC_030C},
           Installed_GemtekRC);

    gWinNT = warningGroup("gWinNT", "lWinNT",
                          QStringLiteral("\nThe operating system installed in this computer is WinNT and the "
                                         "driver Giveio.sys is not loaded"),
                          portArea);
    gNoSerials = warningGroup(
        "gNoSerials", "lNoSerials",
        QStringLiteral("In your computer seems that there aren't free serial ports. In this case you can't use "
                       "this device. If a serial radio device was installed, try to launch the Reconfigure "
                       "program from the Kelvano group."),
        portArea);

    QGroupBox *const groups[] = {gSerial, gRadiotrack, gAztech, gZoltrix, gGemtek_RadioCard, gWinNT, gNoSerials};
    // The place is as large as the largest group, so that the page keeps
    // its size whichever group shows.
    const int placeWidth = fontMetrics().horizontalAdvance(QLatin1Char('x')) * 34;
    int placeHeight = 0;
    for (QGroupBox *g : groups) {
        portStack->addWidget(g, 0, 0);
        g->setFixedWidth(placeWidth);
        placeHeight = qMax(placeHeight, g->layout()->totalHeightForWidth(placeWidth));
        placeHeight = qMax(placeHeight, g->sizeHint().height());
    }
    for (QGroupBox *g : groups) {
        g->setMinimumHeight(placeHeight);
        g->hide();
    }
    portArea->setFixedWidth(placeWidth);
    portArea->setMinimumHeight(placeHeight);

    // The groups start with their first button checked, the GemtekRC one
    // with none.
    Radiotrack_030C->setChecked(true);
    Aztech_0350->setChecked(true);
    ZoltrixPort_030C->setChecked(true);

    // Tuning options.
    auto *tuning = new QGroupBox(QStringLiteral("Tuning options"), page);
    tuning->setObjectName(QStringLiteral("gTuning"));
    xCheckIfTuned = new QCheckBox(QStringLiteral("Check signal strenght every"), tuning);
    xCheckIfTuned->setObjectName(QStringLiteral("xCheckIfTuned"));
    StTime = new QSpinBox(tuning);
    StTime->setObjectName(QStringLiteral("StTime"));
    StTime->setRange(1, 60);
    auto *secs = new QLabel(QStringLiteral("secs"), tuning);
    SStrenght = new QSlider(Qt::Horizontal, tuning);
    SStrenght->setObjectName(QStringLiteral("SStrenght"));
    SStrenght->setRange(0, 3);
    SStrenght->setSingleStep(1);
    SStrenght->setPageStep(1);
    SStrenght->setTickPosition(QSlider::TicksBelow);
    SStrenght->setTickInterval(1);
    SStrenght->setMinimumWidth(100);
    LStrenght = new QLabel(QStringLiteral("Strenght"), tuning);
    LStrenght->setObjectName(QStringLiteral("LStrenght"));
    LWeak = new QLabel(QStringLiteral("wk"), tuning);
    LWeak->setObjectName(QStringLiteral("LWeak"));
    LStrong = new QLabel(QStringLiteral("st"), tuning);
    LStrong->setObjectName(QStringLiteral("LStrong"));
    xJapFM = new QCheckBox(QStringLiteral("Japanese FM frequencies"), tuning);
    xJapFM->setObjectName(QStringLiteral("xJapFM"));
    {
        auto *l = new QGridLayout(tuning);
        auto *every = new QHBoxLayout;
        every->addWidget(xCheckIfTuned);
        every->addWidget(StTime);
        every->addWidget(secs);
        every->addStretch();
        l->addLayout(every, 0, 0, 1, 2);
        auto *strength = new QHBoxLayout;
        strength->addWidget(LStrenght);
        strength->addSpacing(6);
        strength->addWidget(LWeak);
        strength->addWidget(SStrenght, 1);
        strength->addWidget(LStrong);
        l->addLayout(strength, 1, 0);
        l->addWidget(xJapFM, 1, 1);
        l->setColumnStretch(0, 1);
    }

    auto *top = new QHBoxLayout;
    top->addWidget(hardware, 1);
    top->addWidget(portArea, 0, Qt::AlignTop);
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->addLayout(top, 1);
    pageLayout->addWidget(tuning);

    // The user's actions. Values set by the dialog's code run no handler:
    // buttons and boxes answer clicks, the combo its activation, and the
    // list, the spin edit and the slider are set with their signals held.
    connect(HwList, &QListWidget::currentRowChanged, this, [this](int) { HwListChange(); });
    connect(HwList, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        // A click on the line already chosen (a click elsewhere has run
        // the change when the line changed).
        if (HwList->row(item) == hwRowAtPress_)
            HwListChange();
    });
    connect(btProperties, &QToolButton::clicked, this, &tdSetup::btPropertiesClick);
    connect(Port_Serial, &QComboBox::activated, this, &tdSetup::Port_SerialChange);
    connect(Radiotrack_030C, &QRadioButton::clicked, this, &tdSetup::PrimaryAddr);
    connect(Aztech_0350, &QRadioButton::clicked, this, &tdSetup::PrimaryAddr);
    connect(Radiotrack_020C, &QRadioButton::clicked, this, &tdSetup::AlternateAddr);
    connect(Aztech_0358, &QRadioButton::clicked, this, &tdSetup::AlternateAddr);
    connect(ZoltrixPort_030C, &QRadioButton::clicked, this, &tdSetup::ZoltrixPort_030CClick);
    connect(ZoltrixPort_020C, &QRadioButton::clicked, this, &tdSetup::ZoltrixPort_020CClick);
    connect(ZoltrixPort_0300, &QRadioButton::clicked, this, &tdSetup::ZoltrixPort_0300Click);
    connect(ZoltrixPort_0320, &QRadioButton::clicked, this, &tdSetup::ZoltrixPort_0320Click);
    connect(ZoltrixPort_0340, &QRadioButton::clicked, this, &tdSetup::ZoltrixPort_0340Click);
    connect(ZoltrixPort_0360, &QRadioButton::clicked, this, &tdSetup::ZoltrixPort_0360Click);
    connect(GemtekRC_034C, &QRadioButton::clicked, this, &tdSetup::GemtekRC_034CClick);
    connect(GemtekRC_020C, &QRadioButton::clicked, this, &tdSetup::GemtekRC_020CClick);
    connect(GemtekRC_024C, &QRadioButton::clicked, this, &tdSetup::GemtekRC_024CClick);
    connect(GemtekRC_030C, &QRadioButton::clicked, this, &tdSetup::GemtekRC_030CClick);
    connect(xCheckIfTuned, &QCheckBox::clicked, this, &tdSetup::xCheckIfTunedClick);
    connect(StTime, &QSpinBox::valueChanged, this, &tdSetup::StTimeChange);
    connect(SStrenght, &QSlider::valueChanged, this, &tdSetup::SStrenghtChange);
    connect(xJapFM, &QCheckBox::clicked, this, &tdSetup::xJapFMClick);
}

bool tdSetup::eventFilter(QObject *Watched, QEvent *Event)
{
    // Only the type is looked at first: the filter also sees the events of
    // the list's destruction.
    if (Event->type() == QEvent::MouseButtonPress && Watched == hwViewport_)
        hwRowAtPress_ = HwList->currentRow();
    return QDialog::eventFilter(Watched, Event);
}

void tdSetup::fillCardList()
{
    {
        const QSignalBlocker hold(HwList);
        HwList->clear();
        for (int m = 0; m < kModelCount; ++m) {
            const tDevCap &c = capOf(static_cast<tModel>(m));
            HwList->addItem(c.Maker + QLatin1Char(' ') + c.Name);
        }
        HwList->setCurrentRow(B.CardModel);
    }
    // Every line shows whole, without scrolling.
    const int frame = 2 * HwList->frameWidth();
    HwList->setMinimumWidth(HwList->sizeHintForColumn(0) + frame + 8);
    HwList->setMinimumHeight(HwList->sizeHintForRow(0) * kModelCount + frame + 2);

    // The free COM ports, probed once. The port the program itself holds
    // open for the serial radio in use counts as free.
    const int held = isSerial(Env.CurrentModel) ? Env.CurrentPort : 0;
    const QSignalBlocker hold(Port_Serial);
    Port_Serial->clear();
    for (int n = 1; n <= TComCombo::kMaxPort; ++n) {
        bool free = n == held;
        if (!free && Env.ComPortAvailable) {
            try {
                free = Env.ComPortAvailable(n);
            } catch (...) {
                free = false;  // a failing probe only skips its port
            }
        }
        if (!free)
            continue;
        Port_Serial->addItem(QStringLiteral("Com%1").arg(n));
        Port_Serial->setItemData(Port_Serial->count() - 1, n, TComCombo::kPortRole);
        Port_Serial->setItemData(Port_Serial->count() - 1, comDevicePath(n), TComCombo::kDeviceRole);
    }
    if (Port_Serial->count() > 0)
        Port_Serial->setCurrentIndex(0);
}

bool tdSetup::HasFreeSerialPorts() const { return Port_Serial->count() > 0; }

namespace {

// A port group shown or hidden takes its buttons, its combo and its
// installed-driver label along.
void showGroup(QGroupBox *Group, QLabel *Installed, bool On)
{
    Group->setVisible(On);
    Group->setEnabled(On);
    for (QRadioButton *b : Group->findChildren<QRadioButton *>())
        b->setEnabled(On);
    for (QComboBox *c : Group->findChildren<QComboBox *>())
        c->setEnabled(On);
    if (Installed)
        Installed->setVisible(On);
}

}  // namespace

void tdSetup::showPortGroup(tModel Model)
{
    struct IsaGroup {
        QGroupBox *group;
        QLabel *installed;
        std::vector<QRadioButton *> buttons;  // by port index, from 1
    };
    const IsaGroup radiotrack{gRadiotrack, Installed_Radiotrack, {Radiotrack_030C, Radiotrack_020C}};
    const IsaGroup aztech{gAztech, Installed_Aztech, {Aztech_0350, Aztech_0358}};
    const IsaGroup zoltrix{gZoltrix,
                           Installed_Zoltrix,
                           {ZoltrixPort_030C, ZoltrixPort_020C, ZoltrixPort_0300, ZoltrixPort_0320, ZoltrixPort_0340,
                            ZoltrixPort_0360}};
    const IsaGroup gemtek{gGemtek_RadioCard,
                          Installed_GemtekRC,
                          {GemtekRC_034C, GemtekRC_020C, GemtekRC_024C, GemtekRC_030C}};
    const IsaGroup *isa[] = {&radiotrack, &aztech, &zoltrix, &gemtek};

    const IsaGroup *own = nullptr;
    switch (Model) {
    case mRadioTrack:
    case mRA300:
    case mRadioTrackII:
        own = &radiotrack;
        break;
    case mAztech:
        own = &aztech;
        break;
    case mZoltrix:
        own = &zoltrix;
        break;
    case mGemtekRC:
        own = &gemtek;
        break;
    default:
        break;
    }

    const bool inUse = Model == Env.CurrentModel;
    if (own) {
        // A card on the ports needs the port access this system may refuse.
        B.PortDriverMissing = Env.PortAccessRefused;
        UpdateOkButton();
        showGroup(gNoSerials, nullptr, false);
        showGroup(gSerial, Installed_Serial, false);
        for (const IsaGroup *g : isa)
            if (g != own)
                showGroup(g->group, g->installed, false);
        showGroup(own->group, own->installed, !B.PortDriverMissing);
        gWinNT->setVisible(B.PortDriverMissing);
        gWinNT->setEnabled(B.PortDriverMissing);
        own->installed->setVisible(inUse);
        if (!B.PortDriverMissing) {
            // A port index without a button leaves the checks as they are.
            const int index = B.CardSettings[Model].PortIndex;
            if (index >= 1 && index <= int(own->buttons.size()))
                own->buttons[index - 1]->setChecked(true);
        }
    } else {
        B.PortDriverMissing = false;
        gWinNT->hide();
        gWinNT->setEnabled(false);
        UpdateOkButton();
        for (const IsaGroup *g : isa)
            showGroup(g->group, g->installed, false);
        const bool ports = HasFreeSerialPorts();
        showGroup(gSerial, Installed_Serial, ports);
        showGroup(gNoSerials, nullptr, !ports);
        Installed_Serial->setVisible(inUse);
        if (ports) {
            // A port that is not listed (missing, or held by another
            // program) is still the one OK hands back: no entry shows
            // selected then, rather than one that would not be saved.
            const QSignalBlocker hold(Port_Serial);
            if (!Port_Serial->SelectPort(B.CardSettings[Model].PortIndex))
                Port_Serial->setCurrentIndex(-1);
        }
    }
}

void tdSetup::setTuningControls(const tDevCap &Cap)
{
    const QSignalBlocker h1(xJapFM);
    const QSignalBlocker h2(xCheckIfTuned);
    const QSignalBlocker h3(SStrenght);
    const QSignalBlocker h4(StTime);
    xJapFM->setEnabled(Cap.HasJapaneseFM);
    xJapFM->setChecked(B.JapaneseFM);
    xCheckIfTuned->setChecked(B.CheckIfTuned);
    SStrenght->setValue(B.CheckIfTunedST);
    StTime->setValue(B.CheckIfTunedSec);
}

void tdSetup::EnableStrengthSlider(bool On)
{
    SStrenght->setEnabled(On);
    for (QLabel *l : {LStrenght, LWeak, LStrong}) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, On ? QColor(Qt::black) : QColor(Qt::gray));
        l->setPalette(p);
    }
}

void tdSetup::DefaultCardSettings()
{
    for (int m = 0; m < kModelCount; ++m) {
        // The entry's own defaults (device 0, the card's own volume line,
        // no Japanese band, threshold 3 every 2 s), the model's port, and
        // the tuned check on for the RadioTrack II alone.
        tCardSetting &c = B.CardSettings[m];
        c = tCardSetting();
        c.PortIndex = static_cast<uint16_t>(capOf(static_cast<tModel>(m)).DefaultPort);
        c.CheckIfTuned = m == mRadioTrackII;
    }
}

void tdSetup::SaveCardSetting()
{
    tCardSetting &c = entry();
    c.PortIndex = static_cast<uint16_t>(B.PortIndex);
    c.MixerDevice = B.MixerDevice;
    c.VolumeLine = B.VolumeLine;
    c.JapaneseFM = B.JapaneseFM;
    c.CheckIfTunedST = B.CheckIfTunedST;
    c.CheckIfTunedSec = B.CheckIfTunedSec;
    c.CheckIfTuned = B.CheckIfTuned;
}

void tdSetup::FillVolumeLineList(tModel Model) { Sound->FillVolumeLineList(Model); }

void tdSetup::UpdateOkButton()
{
    bool ok = !B.PortDriverMissing;
    if (ok && Sound && Sound->NativeChecked() && !B.AnyLineTicked)
        ok = false;
    if (ok && Sound)
        ok = Sound->MaskHasShownLine();
    btOk->setEnabled(ok);
}

// ---- Handlers ----

void tdSetup::HwListChange()
{
    const int row = HwList->currentRow();
    if (row < 0 || row >= kModelCount)
        return;
    B.CardModel = static_cast<tModel>(row);
    const tCardSetting &c = entry();
    B.JapaneseFM = c.JapaneseFM;
    B.CheckIfTuned = c.CheckIfTuned;
    B.CheckIfTunedST = c.CheckIfTunedST;
    B.CheckIfTunedSec = c.CheckIfTunedSec;
    FillVolumeLineList(B.CardModel);
    const tDevCap &cap = capOf(B.CardModel);
    setTuningControls(cap);
    EnableStrengthSlider(cap.HasSignalThreshold && B.CheckIfTuned);
    // The entry's port and volume line, also a line the rebuilt list does
    // not hold (the list then shows none).
    B.PortIndex = c.PortIndex;
    B.VolumeLine = c.VolumeLine;
    B.MixerDevice = c.MixerDevice;
    Sound->SelectVolumeLine();
    showPortGroup(B.CardModel);
}

void tdSetup::setPortIndex(int Index)
{
    B.PortIndex = Index;
    entry().PortIndex = static_cast<uint16_t>(Index);
}

void tdSetup::Port_SerialChange()
{
    const QString text = Port_Serial->currentText();
    if (text.size() > 3)
        setPortIndex(text.mid(3).toInt());
}

void tdSetup::PrimaryAddr() { setPortIndex(1); }
void tdSetup::AlternateAddr() { setPortIndex(2); }
void tdSetup::ZoltrixPort_030CClick() { setPortIndex(1); }
void tdSetup::ZoltrixPort_020CClick() { setPortIndex(2); }
void tdSetup::ZoltrixPort_0300Click() { setPortIndex(3); }
void tdSetup::ZoltrixPort_0320Click() { setPortIndex(4); }
void tdSetup::ZoltrixPort_0340Click() { setPortIndex(5); }
void tdSetup::ZoltrixPort_0360Click() { setPortIndex(6); }
void tdSetup::GemtekRC_034CClick() { setPortIndex(1); }
void tdSetup::GemtekRC_020CClick() { setPortIndex(2); }
void tdSetup::GemtekRC_024CClick() { setPortIndex(3); }
void tdSetup::GemtekRC_030CClick() { setPortIndex(4); }

void tdSetup::xCheckIfTunedClick()
{
    B.CheckIfTuned = xCheckIfTuned->isChecked();
    entry().CheckIfTuned = B.CheckIfTuned;
    StTime->setEnabled(B.CheckIfTuned);
}

void tdSetup::StTimeChange()
{
    B.CheckIfTunedSec = StTime->value();
    entry().CheckIfTunedSec = B.CheckIfTunedSec;
}

void tdSetup::SStrenghtChange()
{
    B.CheckIfTunedST = SStrenght->value();
    entry().CheckIfTunedST = B.CheckIfTunedST;
}

void tdSetup::xJapFMClick()
{
    B.JapaneseFM = xJapFM->isChecked();
    entry().JapaneseFM = B.JapaneseFM;
}

void tdSetup::btOkClick()
{
    Sound->TakeMixerLines();
    accept();
}

void tdSetup::btHelpClick()
{
    if (Env.OpenHelp)
        Env.OpenHelp(this, QString::fromLatin1(HelpTopic));
}

void tdSetup::btPropertiesClick()
{
    tdProperties box(capOf(B.CardModel), this);
    box.exec();
}
