// The level meter in the main window: its field, the popup menu that picks
// the picture, the click cycle and the feeding from the recorder.
#include <QAction>
#include <QMenu>

#include "controls/LevelMeterField.h"
#include "main/MainWindow.h"
#include "platform/Mixer.h"
#include "radiocards/RadioCard.h"
#include "sound/LevelMeter.h"

namespace {

// The popup's type items: object name, caption and the type each picks.
struct tMeterItem {
    const char *Name;
    const char *Caption;
    int Type;
    void (tdMain::*Handler)();
};
const tMeterItem kMeterItems[] = {
    {"zInactive", "Inactive", mtInactive, &tdMain::zInactiveClick},
    {"zBarsContinuous", "Bars (continuous)", mtBarsContinuous, &tdMain::zBarsContinuousClick},
    {"zBarsSegmented", "Bars (segmented)", mtBarsSegmented, &tdMain::zBarsSegmentedClick},
    {"zWave", "Wave", mtWave, &tdMain::zWaveClick},
    {"zPoints", "Points", mtPoints, &tdMain::zPointsClick},
    {"zBalls", "Balls", mtBalls, &tdMain::zBallsClick},
    {"zCircles", "Circles", mtCircles, &tdMain::zCirclesClick},
};

// A type the pictures draw (the scale is read only for those).
bool scaledType(int Type)
{
    return Type == mtBarsContinuous || Type == mtBarsSegmented || Type == mtWave || Type == mtPoints ||
           Type == mtBalls || Type == mtCircles;
}

}  // namespace

void tdMain::buildMeter(QWidget *Root)
{
    Meter = new TLevelMeter(Root);
    Meter->setObjectName(QStringLiteral("Meter"));
    Meter->setGeometry(477, 78, 138, 42);
    // The state is read when the field paints, on this thread.
    Meter->setStateSource([this] {
        tMeterState s;
        s.SoundCard = card_->HasWaveDevice();
        s.RecorderLocked = RecorderLocked;
        s.RecorderRunning = RecorderRunning;
        s.Type = Settings.MeterType;
        if (s.SoundCard && s.RecorderRunning && !s.RecorderLocked && scaledType(s.Type))
            GetMeterScale(s.Scale.Left, s.Scale.Right);
        return s;
    });
    connect(Meter, &TLevelMeter::clicked, this, &tdMain::MeterClick);

    MeterMenu = new QMenu(this);
    MeterMenu->setObjectName(QStringLiteral("MeterMenu"));
    for (const tMeterItem &item : kMeterItems) {
        QAction *a = MeterMenu->addAction(QString::fromLatin1(item.Caption));
        a->setObjectName(QLatin1String(item.Name));
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, item.Handler);
    }
    MeterMenu->addSeparator();
    zRecorderLine = MeterMenu->addMenu(QStringLiteral("Recorder line"));
    zRecorderLine->setObjectName(QStringLiteral("zRecorderLine"));
    // The field offers no popup until the settings are read.
}

void tdMain::FeedMeter(const tWaveFormat &Format, const uint8_t *LP, const uint8_t *RP, std::size_t Size)
{
    // On the capture thread: the field copies the block and repaints later
    // on the main thread; nothing else of the window is touched here.
    if (Meter)
        Meter->Feed(Format, LP, RP, Size);
}

void tdMain::MeterPaint()
{
    if (Meter)
        Meter->update();
}

void tdMain::MeterClick()
{
    if (!Meter || !card_->HasWaveDevice())
        return;
    if (RecorderRunning && !RecorderLocked) {
        Settings.MeterType = NextMeterType(Settings.MeterType);
        UpdateMeterMenu(Settings.MeterType);
    }
    MeterPaint();
}

void tdMain::zInactiveClick() { SetMeterType(mtInactive); }
void tdMain::zBarsContinuousClick() { SetMeterType(mtBarsContinuous); }
void tdMain::zBarsSegmentedClick() { SetMeterType(mtBarsSegmented); }
void tdMain::zWaveClick() { SetMeterType(mtWave); }
void tdMain::zPointsClick() { SetMeterType(mtPoints); }
void tdMain::zBallsClick() { SetMeterType(mtBalls); }
void tdMain::zCirclesClick() { SetMeterType(mtCircles); }

void tdMain::SetMeterType(int n)
{
    if (!Meter)
        return;
    if (RecorderRunning && !RecorderLocked) {
        Settings.MeterType = AcceptedMeterType(n);
        UpdateMeterMenu(Settings.MeterType);
    }
    MeterPaint();
}

void tdMain::RefreshMeter() { SetMeterType(Settings.MeterType); }

void tdMain::UpdateMeterMenu(int n)
{
    if (!Meter || !MeterMenu)
        return;
    if (n < 0 || n == mtNoSoundCard) {
        Meter->setMeterMenu(nullptr);
        return;
    }
    Meter->setMeterMenu(MeterMenu);
    for (const tMeterItem &item : kMeterItems)
        if (QAction *a = MeterMenu->findChild<QAction *>(QLatin1String(item.Name)))
            a->setChecked(item.Type == n);
}

void tdMain::ResetMeterBuffers()
{
    if (Meter)
        Meter->Clear();
}

::Mixer *tdMain::MeterScaleMixer() const
{
    // The card's mixer until the window has a mixer of its own.
    return card_->Mixer();
}

void tdMain::GetMeterScale(double &Left, double &Right)
{
    Left = 1.0;
    Right = 1.0;
    if (!Settings.MeterProportional)
        return;
    ::Mixer *mixer = MeterScaleMixer();
    if (!mixer)
        return;
    const int volumeLine = card_->VolumeLine();
    int l = -1;
    int r = -1;
    int mute = -1;
    bool volumeDisabled = true;
    bool muteDisabled = true;
    const bool read =
        mixer->getLineVolume(0, volumeLine < 0 ? -1 : volumeLine - 1, l, r, mute, volumeDisabled, muteDisabled);
    const tMeterScale s = MeterScaleOf(true, read, l, r);
    Left = s.Left;
    Right = s.Right;
}
