// The display panel of the main window, its colours and flag pictures, and
// the controls the card's capabilities enable.
#include <QAction>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QRegion>
#include <QSlider>
#include <QTimer>
#include <QToolButton>

#include <functional>

#include "controls/CachedLabel.h"
#include "controls/Display.h"
#include "controls/LedSpeedButton.h"
#include "controls/NetGradient.h"
#include "controls/PanelFrame.h"
#include "controls/WidgetColours.h"
#include "model/ColorNames.h"
#include "model/LayoutTemplates.h"
#include "main/MainWindow.h"
#include "main/PanelColours.h"
#include "platform/Edition.h"
#include "controls/ScreenFont.h"
#include "radiocards/RadioCard.h"

namespace {

// The transparent label over the display panel: a double click steps to the
// next layout (or, near the panel's edge while the menu bar is hidden,
// brings the menu bar back), a press goes to the window (which steps back on Shift + left).
class tCoverLabel : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void(const QPoint &)> onDoubleClick;  // where, in the label's coordinates
    std::function<void(Qt::MouseButton, Qt::KeyboardModifiers)> onMouseDown;

protected:
    // It has no text and no frame, so it draws nothing; lying over the whole
    // panel, it would otherwise go through a label's paint with every change
    // there.
    void paintEvent(QPaintEvent *) override {}
    void mousePressEvent(QMouseEvent *e) override
    {
        if (onMouseDown)
            onMouseDown(e->button(), e->modifiers());
        e->accept();
    }
    void mouseDoubleClickEvent(QMouseEvent *e) override
    {
        if (e->button() == Qt::LeftButton && onDoubleClick)
            onDoubleClick(e->position().toPoint());
        e->accept();
    }
};

QLabel *panelLabel(QWidget *parent, const char *name, const QString &text, const tPanelLabelPlace &place,
                   bool cached = false)
{
    QLabel *l = cached ? new TCachedLabel(text, parent) : new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setFont(ScreenFont(place.PixelSize, place.Bold));
    l->setAutoFillBackground(false);
    l->setAttribute(Qt::WA_TranslucentBackground);
    l->move(place.At);
    l->adjustSize();
    return l;
}

QLabel *flagImage(QWidget *parent, const char *name, QRect bounds)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(bounds);
    l->setScaledContents(false);
    return l;
}

// A thin group frame with its caption set into the top line, so that the
// small groups keep room for their controls.
const char kSmallGroupStyle[] =
    "QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 5px; font-size: 10px; }"
    "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 6px; padding: 0 2px; }"
    "QSlider::groove:horizontal { height: 3px; background: palette(mid); margin: 0 2px; }"
    "QSlider::handle:horizontal { width: 7px; margin: -5px 0; background: palette(button);"
    " border: 1px solid palette(dark); border-radius: 1px; }";

}  // namespace

bool tdMain::InMenuBackBand(const QPoint &At, const QSize &Panel)
{
    return At.x() < kMenuBackBand || At.y() < kMenuBackBand || At.x() >= Panel.width() - kMenuBackBand
           || At.y() >= Panel.height() - kMenuBackBand;
}

// ---- Construction ----

void tdMain::buildDisplayPanel(QWidget *Root)
{
    auto *panel = new TPanelFrame(Root);
    panel->setObjectName(QStringLiteral("Panel"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setLineWidth(1);
    panel->setGeometry(kPanelBounds);
    panel->setContextMenuPolicy(Qt::CustomContextMenu);
    SetFill(panel, ColorFromIndex(Settings.ColorPanel));
    Panel = panel;

    icMusicOn = flagImage(panel, "icMusicOn", kMusicFlagBounds);
    icAlarmOn = flagImage(panel, "icAlarmOn", kAlarmFlagBounds);
    icSleepOn = flagImage(panel, "icSleepOn", kSleepFlagBounds);
    icProgOn = flagImage(panel, "icProgOn", kProgFlagBounds);
    icScan = flagImage(panel, "icScan", QRect(277, 19, 16, 11));
    icScan->hide();

    DDEActivity = panelLabel(panel, "DDEActivity", QStringLiteral("DDE"), kDDELabelPlace, true);
    // Drawn alone while a remote command runs: it fills its place with the
    // panel's colour (only the panel lies beneath it), so that showing it
    // does not repaint the panel too.
    DDEActivity->setAttribute(Qt::WA_TranslucentBackground, false);
    DDEActivity->setAttribute(Qt::WA_NoSystemBackground, false);
    DDEActivity->setAutoFillBackground(true);
    DDEActivity->hide();
    AM_FM = panelLabel(panel, "AM_FM", QStringLiteral("FM"), kBandLabelPlace);
    AM_FM->resize(kBandLabelPlace.Width, AM_FM->height());
    // Its text ends above the band label; cut to those rows, showing and
    // hiding it paints its own place alone, not the band's top rows too.
    DDEActivity->setMask(QRegion(0, 0, DDEActivity->width(), AM_FM->y() - DDEActivity->y()));

    for (int i = 0; i < 6; ++i) {
        auto *d = new TDisplay(panel);
        d->setObjectName(QStringLiteral("Dig%1").arg(i + 1));
        d->setGeometry(QRect(QPoint(kDigitCellLefts[i], kDigitCellTop), kDigitCellSize));
        d->setMargin(kDigitCellMargin);
        d->setDigit(' ');
        digits_[i] = d;
    }
    Point = new QLabel(panel);
    Point->setObjectName(QStringLiteral("Point"));
    Point->setGeometry(kPanelPointBounds);
    SetFill(Point, ColorFromIndex(Settings.Foreground));

    HZ = panelLabel(panel, "HZ", QStringLiteral("MHz"), kUnitLabelPlace);
    HZ->resize(kUnitLabelPlace.Width, HZ->height());
    Tuned = panelLabel(panel, "Tuned", QStringLiteral("?????"), kTunedLabelPlace);
    Tuned->resize(kTunedLabelPlace.Width, Tuned->height());

    Sep = new TNetGradient(panel);
    Sep->setObjectName(QStringLiteral("Sep"));
    Sep->setGeometry(kPanelSepBounds);
    Sep->setBeginColor(QColor(0xc0, 0xc0, 0xc0));
    Sep->setEndColor(QColor(0x80, 0x80, 0x80));

    // Wide enough for the last preset's number, "100"; the name follows.
    StationNum = panelLabel(panel, "StationNum", QStringLiteral("??"), kStationNumLabelPlace);
    StationNum->resize(kStationNumLabelPlace.Width, StationNum->height());
    Station = panelLabel(panel, "Station", QString(), kStationLabelPlace);
    Station->resize(kStationLabelPlace.Width, StationNum->height());
    HHMMSS = panelLabel(panel, "HHMMSS", QString(), kClockLabelPlace);
    HHMMSS->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    HHMMSS->resize(kClockLabelPlace.Width, StationNum->height());

    auto *cover = new tCoverLabel(panel);
    cover->setObjectName(QStringLiteral("Cover"));
    cover->setGeometry(1, 1, 298, 67);
    cover->setAttribute(Qt::WA_TranslucentBackground);
    cover->onDoubleClick = [this, cover, panel](const QPoint &At) {
        if (MenuHidden() && InMenuBackBand(cover->mapTo(panel, At), panel->size()))
            Do_HSM();
        else
            Display_Cycle();
    };
    cover->onMouseDown = [this](Qt::MouseButton Button, Qt::KeyboardModifiers Mods) {
        if (Button == Qt::LeftButton && (Mods & Qt::ShiftModifier))
            Display_CyclePrevious();
    };
    cover->raise();
    Cover = cover;

    // The tuned check; ArmTunedCheck starts it.
    Test = new QTimer(this);
    Test->setObjectName(QStringLiteral("Test"));
    Test->setInterval(1000);
    connect(Test, &QTimer::timeout, this, &tdMain::TestTimer);
}

void tdMain::buildLedButtons(QWidget *Root)
{
    auto make = [Root](const char *name, const char *caption, QPoint at) {
        auto *b = new TLedSpeedButton(Root);
        b->setObjectName(QLatin1String(name));
        b->setLedColor(Qt::green);
        b->setLedWidth(6);
        b->setLedCaption(QLatin1String(caption));
        b->setSpacing(2);
        b->setFont(ScreenFont(kFunctionCaptionPixelSize));
        b->setFocusPolicy(Qt::NoFocus);
        // Not a fixed size: the layouts give the buttons their height.
        b->setGeometry(QRect(at, QSize(kLedButtonWidth, 23)));
        return b;
    };
    btMute = make("btMute", "MTE", QPoint(618, 4));
    btAlarm = make("btAlarm", "ALM", QPoint(618, 27));
    btSleep = make("btSleep", "SLP", QPoint(618, 50));
    btProg = make("btProg", "PRG", QPoint(618, 73));
    OnOff = make("OnOff", "OFF", QPoint(656, 73));
    OnOff->setToolTip(QStringLiteral("Exit"));
    connect(OnOff, &QToolButton::clicked, this, &tdMain::File_Exit);
}

void tdMain::buildVolumeAndRecorder(QWidget *Root)
{
    gpVolume = new QGroupBox(QStringLiteral("Volume"), Root);
    gpVolume->setObjectName(QStringLiteral("gpVolume"));
    gpVolume->setGeometry(301, 73, 110, 47);
    gpVolume->setStyleSheet(QLatin1String(kSmallGroupStyle));
    sVolume = new QSlider(Qt::Horizontal, gpVolume);
    sVolume->setObjectName(QStringLiteral("sVolume"));
    sVolume->setRange(0, 256);
    sVolume->setGeometry(13, 11, 70, 13);
    btMixer = new QToolButton(gpVolume);
    btMixer->setObjectName(QStringLiteral("btMixer"));
    btMixer->setText(QStringLiteral("M"));
    btMixer->setToolTip(QStringLiteral("Goto sound card mixer"));
    btMixer->setFocusPolicy(Qt::NoFocus);
    btMixer->setGeometry(83, 17, 21, 21);
    VcDisabled = new QLabel(QString::fromLatin1(kSoundCardAbsentText).replace(QLatin1String("\r\n"), QLatin1String("\n")),
                            gpVolume);
    VcDisabled->setObjectName(QStringLiteral("VcDisabled"));
    VcDisabled->setAlignment(Qt::AlignCenter);
    VcDisabled->setGeometry(4, 14, 88, 30);
    VcDisabled->hide();

    if (hasRecording()) {
        rVolume = new QSlider(Qt::Horizontal, gpVolume);
        rVolume->setObjectName(QStringLiteral("rVolume"));
        rVolume->setRange(0, 256);
        rVolume->setGeometry(13, 24, 70, 13);

        gpRecorder = new QGroupBox(QStringLiteral("Record"), Root);
        gpRecorder->setObjectName(QStringLiteral("gpRecorder"));
        gpRecorder->setGeometry(412, 73, 62, 47);
        gpRecorder->setStyleSheet(QLatin1String(kSmallGroupStyle));
        btRecord = new QToolButton(gpRecorder);
        btRecord->setObjectName(QStringLiteral("btRecord"));
        btRecord->setText(QStringLiteral("\u25CF"));
        btRecord->setCheckable(true);
        btRecord->setFocusPolicy(Qt::NoFocus);
        btRecord->setGeometry(8, 17, 21, 21);
        btArchive = new QToolButton(gpRecorder);
        btArchive->setObjectName(QStringLiteral("btArchive"));
        btArchive->setText(QStringLiteral("S"));
        btArchive->setFocusPolicy(Qt::NoFocus);
        btArchive->setGeometry(34, 17, 21, 21);
        RcDisabled = new QLabel(QStringLiteral("Absent"), gpRecorder);
        RcDisabled->setObjectName(QStringLiteral("RcDisabled"));
        RcDisabled->setAlignment(Qt::AlignCenter);
        RcDisabled->setGeometry(4, 14, 54, 28);
        RcDisabled->hide();
    }
    if (hasLevelMeter())
        buildMeter(Root);
}

// ---- Flags and colours ----

bool tdMain::DrawFlag(const QString &Name, QLabel *Image, const QColor &PanelColour, const QColor &FlagColour)
{
    return ::DrawFlag(Name, Image, PanelColour, FlagColour);
}

void tdMain::ApplyDisplayColours()
{
    const tPanelColourSettings pc = PanelColourSettingsOf(Settings);
    const tDisplayColours dc = DisplayColours(pc);
    // The digit cells.
    for (TDisplay *d : digits_) {
        d->setOffColor(dc.DigitOff);
        d->setOnColor(dc.DigitOn);
        d->setBackColor(dc.DigitBack);
        d->setPenOnColor(dc.DigitBack);
        d->setPenOffColor(dc.DigitBack);
        if (dc.SetStyle) {
            d->setDigitStyle(dc.DigitStyle);
            // The bulbs' width of the settings is one pixel too wide for
            // five of them in a cell of this size.
            d->setSegWidth(TDisplay::FittingSegWidth(dc.DigitStyle, dc.SegWidth, d->size(), d->Margin()));
        }
    }
    // The point and the panel.
    SetFill(Point, dc.Point);
    SetFill(Panel, dc.Panel);
    // The labels.
    for (const QString &name : DisplayLabelNames())
        SetTextColour(Panel->findChild<QLabel *>(name), dc.Labels);
    // The tuned label from a fresh reading.
    ShowTunedState();
    // The card's mute state, taken before the state displays below
    // draw it.
    // The state displays, which redraw their LEDs and flags in the new
    // colours.
    SetMute(card_->Muted(), MuteCard::AsIs);
    UpdateProgDisplay();
    UpdateAlarmDisplay();
    UpdateSleepDisplay();
    UpdateMemDisplay();
    UpdateClrDisplay();
    UpdateStereoDisplay();
}

void tdMain::ApplyButtonColours()
{
    tPanelStates st;
    st.ClrArmed = ClrArmed;
    st.MemArmed = MemArmed;
    st.StereoOn = StereoOn;
    st.MuteOn = MuteOn;
    st.SleepOn = SleepOn;
    st.ProgrammingOn = ProgrammingOn;
    st.AlarmOn = AlarmOn;
    const tButtonColours b =
        ButtonColours(PanelColourSettingsOf(Settings), st, PresetTable, PresetRow, Settings.CurrentPreset);
    ApplyLedColours(centralWidget(), NamedButtonColours(b));
}

// ---- Capabilities ----

tDevCap tdMain::CurrentCapabilities() const
{
    if (CapabilityOverride)
        return *CapabilityOverride;
    const int m = Settings.CardModel;
    return m >= 0 && m < kModelCount ? DevCapsCatalogue()[m] : tDevCap{};
}

void tdMain::ApplyCardCapabilities()
{
    ApplyControlChanges(this, CardCapabilityChanges(CurrentCapabilities(), card_->HasWaveDevice(), card_->VolumeLine()));
}

void tdMain::ApplySignalCapability()
{
    const tDevCap cap = CurrentCapabilities();
    ApplyControlChanges(this, SignalCapabilityChanges(cap));
    const bool show = ScanHintShown(cap);
    LScan->setProperty("ShowHint", show);
    LScan->setToolTip(show ? LScan->property("Hint").toString() : QString());
}
