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
#include <vector>

#include "controls/ComCombo.h"
#include "dialogs/ShownValue.h"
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
void column(QGroupBox *group, const char *caption, const std::vector<QWidget *> &controls, QLabel *installed)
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

// The ISA cards' port groups. The catalogue holds each card's ports, in
// port-index order; the table adds what a group shows of them: its names,
// the models that share it, and each port's role in its button's caption
// ("30Ch (default)").
struct IsaGroupRow {
    const char *group;
    const char *installed;
    const char *buttonPrefix;  // + the port as four hex digits: "Radiotrack_030C"
    std::vector<tModel> models;  // the first one's ports make the buttons
    std::vector<const char *> roles;  // by port index, from 1
    bool firstChecked;  // the group starts with its first button checked
};

const IsaGroupRow kIsaGroups[] = {
    {"gRadiotrack", "Installed_Radiotrack", "Radiotrack_", {mRadioTrack, mRA300, mRadioTrackII},
     {"default", "alternate"}, true},
    {"gAztech", "Installed_Aztech", "Aztech_", {mAztech}, {"default", "alternate"}, true},
    {"gZoltrix", "Installed_Zoltrix", "ZoltrixPort_", {mZoltrix},
     {"default", "alternate", "alternate 1", "alternate 2", "default", "alternate 3"}, true},
    {"gGemtek_RadioCard", "Installed_GemtekRC", "GemtekRC_", {mGemtekRC},
     {"default", "alternate 1", "alternate 2", "alternate 3"}, false},
};

// A group's buttons under the label "I/O Port", the installed-driver label
// at the bottom. The Zoltrix card's ports come in two sets, the old model's
// two and the new model's four, each set labelled beside its buttons.
tdSetup::IsaPortGroup buildIsaGroup(const IsaGroupRow &Row, QWidget *Parent)
{
    tdSetup::IsaPortGroup g;
    g.Group = portGroup(Row.group, Parent);
    const tDevCap &cap = capOf(Row.models.front());
    for (int i = 1; i <= cap.PortCount && i < int(cap.Ports.size()); ++i) {
        const int port = cap.Ports[size_t(i)];
        const QString role = i <= int(Row.roles.size()) ? QLatin1String(Row.roles[size_t(i - 1)]) : QString();
        auto *b = new QRadioButton(QStringLiteral("%1h (%2)").arg(QString::number(port, 16).toUpper(), role), g.Group);
        b->setObjectName(QLatin1String(Row.buttonPrefix) +
                         QStringLiteral("%1").arg(port, 4, 16, QLatin1Char('0')).toUpper());
        g.Buttons.push_back(b);
    }
    g.Installed = installedLabel(Row.installed, g.Group);
    if (Row.firstChecked && !g.Buttons.empty())
        g.Buttons.front()->setChecked(true);
    if (Row.models.front() != mZoltrix) {
        column(g.Group, "I/O Port", std::vector<QWidget *>(g.Buttons.begin(), g.Buttons.end()), g.Installed);
        return g;
    }
    auto *l = new QGridLayout(g.Group);
    const char *const labels[] = {"I/O Port", "old model", "I/O Port", "new model", "ver 2.1"};
    for (int r = 0; r < 5; ++r)
        l->addWidget(plainLabel(labels[r], g.Group), r, 0);
    for (size_t i = 0; i < g.Buttons.size(); ++i)
        l->addWidget(g.Buttons[i], int(i), 1);
    l->setRowStretch(6, 1);
    l->addWidget(g.Installed, 7, 0, 1, 2);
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

    for (const IsaGroupRow &row : kIsaGroups)
        IsaGroups.push_back(buildIsaGroup(row, portArea));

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

    std::vector<QGroupBox *> groups{gSerial};
    for (const IsaPortGroup &g : IsaGroups)
        groups.push_back(g.Group);
    groups.insert(groups.end(), {gWinNT, gNoSerials});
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
    for (const IsaPortGroup &g : IsaGroups)
        for (size_t i = 0; i < g.Buttons.size(); ++i)
            connect(g.Buttons[i], &QRadioButton::clicked, this, [this, i] { setPortIndex(int(i) + 1); });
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
    const IsaPortGroup *own = nullptr;
    for (size_t g = 0; g < IsaGroups.size(); ++g)
        for (tModel m : kIsaGroups[g].models)
            if (m == Model)
                own = &IsaGroups[g];

    const bool inUse = Model == Env.CurrentModel;
    if (own) {
        // A card on the ports needs the port access this system may refuse.
        B.PortDriverMissing = Env.PortAccessRefused;
        UpdateOkButton();
        showGroup(gNoSerials, nullptr, false);
        showGroup(gSerial, Installed_Serial, false);
        for (const IsaPortGroup &g : IsaGroups)
            if (&g != own)
                showGroup(g.Group, g.Installed, false);
        showGroup(own->Group, own->Installed, !B.PortDriverMissing);
        gWinNT->setVisible(B.PortDriverMissing);
        gWinNT->setEnabled(B.PortDriverMissing);
        own->Installed->setVisible(inUse);
        if (!B.PortDriverMissing) {
            // A port index without a button leaves the checks as they are.
            const int index = B.CardSettings[Model].PortIndex;
            if (index >= 1 && index <= int(own->Buttons.size()))
                own->Buttons[size_t(index - 1)]->setChecked(true);
        }
    } else {
        B.PortDriverMissing = false;
        gWinNT->hide();
        gWinNT->setEnabled(false);
        UpdateOkButton();
        for (const IsaPortGroup &g : IsaGroups)
            showGroup(g.Group, g.Installed, false);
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
    xJapFM->setEnabled(Cap.HasJapaneseFM);
    xJapFM->setChecked(B.JapaneseFM);
    xCheckIfTuned->setChecked(B.CheckIfTuned);
    ShownValue::ShowStored(SStrenght, B.CheckIfTunedST);
    ShownValue::ShowStored(StTime, B.CheckIfTunedSec);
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


void tdSetup::xCheckIfTunedClick()
{
    B.CheckIfTuned = xCheckIfTuned->isChecked();
    entry().CheckIfTuned = B.CheckIfTuned;
    StTime->setEnabled(B.CheckIfTuned);
}

void tdSetup::StTimeChange()
{
    if (!ShownValue::UserChanged(StTime))
        return;
    B.CheckIfTunedSec = StTime->value();
    entry().CheckIfTunedSec = B.CheckIfTunedSec;
}

void tdSetup::SStrenghtChange()
{
    if (!ShownValue::UserChanged(SStrenght))
        return;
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
