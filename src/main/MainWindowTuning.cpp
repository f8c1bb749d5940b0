// The tuning path of the main window: TuneTo and the panel parts it keeps
// up to date (digits, scale, sliders, band buttons, range controls), and the
// handlers that feed it.
//
// Handlers of sliders and buttons are detached with QSignalBlocker while the
// program moves them. A blocker restores the state it found, so when a caller
// (the scan) keeps a slider detached for longer, a tuning step inside does
// not attach it again.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <algorithm>

#include "controls/Display.h"
#include "controls/LedSpeedButton.h"
#include "model/ColorNames.h"
#include "main/DialogScope.h"
#include "dialogs/MainDialogs.h"
#include "main/MainWindow.h"
#include "controls/SpinButton.h"
#include "model/TextHelpers.h"
#include "model/TuningText.h"
#include "radiocards/RadioCard.h"

// ---- Card helpers ----

bool tdMain::cardHasBand(tBand Band) const
{
    return Band == bAM ? card_->HasAM() : Band == bFM ? card_->HasFM() : false;
}

double tdMain::stepUnit(tBand Band) const { return Band == bAM ? card_->AMStep() : card_->FMStep(); }
double tdMain::bandMin(tBand Band) const { return Band == bAM ? card_->AMMin() : card_->FMMin(); }
double tdMain::bandMax(tBand Band) const { return Band == bAM ? card_->AMMax() : card_->FMMax(); }

// ---- TuneTo ----

int tdMain::TuneTo(tBand Band, bool SkipPresetMatch, double Frequency)
{
    TRadioCard &card = *card_;
    // A band the card lacks: nothing at all.
    if (!cardHasBand(Band))
        return 0;
    CancelDirectEntry();
    // The scale is switched while the card is still on its old band,
    // which is what tells whether the band changes.
    if (card.Band() != Band)
        ApplyBandScale(Band);
    double f;
    if (Frequency > 0) {
        f = SnapFrequency(Frequency, stepUnit(Band), bandMin(Band), bandMax(Band));
        card.Tune(StereoOn, Band, f);
        PublishStation(f, Band);
    } else {
        card.SetBand(Band);
        f = SnapFrequency(card.Frequency(), stepUnit(Band), bandMin(Band), bandMax(Band));
    }
    // Every stored preset on this frequency is selected in turn. Only
    // presets of the band being tuned, and only ones that can be tuned as
    // they are, take part: selecting any other would tune again from here.
    int status = 0;
    if (!SkipPresetMatch) {
        const std::optional<qint64> t = FrequencyGridKey(f);
        for (int i = 1; i <= kPresetCount; ++i) {
            const tPreset &p = PresetTable[i];
            if (p.Stored && p.Band == Band && SameFrequencyKey(FrequencyGridKey(p.Frequency), t) &&
                presetTunable(p)) {
                SelectPreset(i, false);
                status = ShowTunedState();
            }
        }
    }
    // The signal is read after the presets were selected, so the label
    // shows the final tuning; while the slider is dragged
    // (SkipPresetMatch) nothing is read. The station labels are cleared
    // there; the match refresh puts back the name of a stored preset on
    // this frequency.
    const int shown = showTunedStation(Band, !SkipPresetMatch);
    if (!SkipPresetMatch)
        status = shown;
    RefreshPresetMatch();
    // Memory is offered only for a station not stored yet.
    setMemoryItemsEnabled();
    return status;
}

int tdMain::showTunedStation(tBand Band, bool ReadSignal)
{
    setBandButtons(Band);
    showSliderFrequency();
    const int status = ReadSignal ? ShowTunedState() : 0;
    UpdateRangeControls();
    ShowFrequencyDigits();
    Station->setText(QString());
    StationNum->setText(QStringLiteral("??"));
    return status;
}

void tdMain::setBandButtons(tBand Band)
{
    const QSignalBlocker fm(btFM);
    const QSignalBlocker am(btAM);
    btFM->setChecked(Band == bFM);
    btAM->setChecked(Band == bAM);
}

void tdMain::showSliderFrequency()
{
    const QSignalBlocker block(sFrequency);
    sFrequency->setValue(RoundToInt(card_->Frequency() * 1000.0));
    sFrequency->setToolTip(FrequencyText(card_->Band(), card_->Frequency()));
}

void tdMain::setMemoryItemsEnabled()
{
    const bool free = !IsStationStored();
    for (const char *name : {"msMemory", "tmMemory", "pmMemory"})
        if (QAction *a = action(name))
            a->setEnabled(free);
}

void tdMain::RefreshPresetMatch()
{
    // The menus' checks and the former current preset's LED go first; the
    // preset found below lights its own again.
    uncheckPresetMenus();
    if (Settings.CurrentPreset != 0 && Settings.CurrentPreset <= kPresetCount) {
        PresetTable[Settings.CurrentPreset].Current = false;
        setLed(btRadio(PresetColumnOf(Settings.CurrentPreset)), PresetDimColor(Settings.CurrentPreset));
    }
    QString text = FrequencyText(card_->Band(), card_->Frequency());
    Settings.CurrentPreset = 0;
    // The first stored preset on the tuned frequency becomes current.
    const std::optional<qint64> tuned = FrequencyGridKey(card_->Frequency());
    for (int i = 1; i <= kPresetCount; ++i) {
        tPreset &p = PresetTable[i];
        if (!p.Stored || p.Band != card_->Band() || !SameFrequencyKey(FrequencyGridKey(p.Frequency), tuned))
            continue;
        p.Current = true;
        Settings.CurrentPreset = static_cast<uint8_t>(i);
        PresetRow = static_cast<uint8_t>(PresetRowOf(i));
        Station->setText(p.Name);
        StationNum->setText(QString::number(i));
        ShowPresetRow(PresetRow);
        const int column = PresetColumnOf(i);
        TLedSpeedButton *b = btRadio(column);
        b->setLedCaption(TwoDigits(i));
        setLed(b, PresetLedColor(i));
        if (!p.Name.isEmpty())
            text = p.Name + QStringLiteral(" (") + text + QLatin1Char(')');
        SetTrayHint(text);
        setButtonHint(column, text, true);
        setWindowTitle(CaptionText(text));
        checkPresetItems(i);
        return;
    }
    // None: the caption and the tray hint show the frequency alone.
    setWindowTitle(CaptionText(text));
    SetTrayHint(text);
    SetCurrentPreset(0);
    Station->setText(QString());
    StationNum->setText(QStringLiteral("??"));
}

// ---- Band scale, sliders, buttons ----

void tdMain::ApplyBandScale(tBand Band)
{
    // The scan controls are shown and enabled on FM only.
    setBandButtons(Band);
    const bool fm = Band == bFM;
    for (QWidget *w : std::initializer_list<QWidget *>{LScan, btScanPrev, btScanNext}) {
        w->setVisible(fm);
        w->setEnabled(fm);
    }
    AM_FM->setText(fm ? QStringLiteral("FM") : QStringLiteral("AM"));
    HZ->setText(fm ? QStringLiteral("MHz") : QStringLiteral("kHz"));
    // The scale labels of the band, placed for the design width.
    const tScaleLabel *labels = nullptr;
    const int shown = BandScaleLabels(Band, card_->JapaneseFM(), &labels);
    for (int i = 0; i < 12; ++i) {
        QLabel *l = scale_[i];
        if (i < shown) {
            l->setText(QLatin1String(labels[i].Text));
            l->move(ScaleX(labels[i].DesignX, DesignWidth), 0);
            l->setVisible(true);
        } else {
            l->setVisible(false);
        }
    }
    // The sliders' ranges and steps, with their handlers detached.
    const QSignalBlocker bf(sFrequency);
    const QSignalBlocker bs(sStep);
    sFrequency->setMinimum(0);
    const double unit = stepUnit(Band);
    if (!fm) {
        Step->setText(StepText(bAM, Settings.AMStep));
        sStep->setMaximum(RoundToInt(0.05 / unit));
        sStep->setValue(RoundToInt(Settings.AMStep / unit));
        sFrequency->setMaximum(RoundToInt(card_->AMMax() * 1000.0));
        sFrequency->setMinimum(RoundToInt(card_->AMMin() * 1000.0));
        sFrequency->setSingleStep(sStep->maximum());
        sFrequency->setPageStep(sStep->maximum());
    } else {
        Step->setText(StepText(bFM, Settings.FMStep));
        sStep->setMaximum(RoundToInt(1.0 / unit));
        sStep->setValue(RoundToInt(Settings.FMStep / unit));
        sFrequency->setMaximum(RoundToInt(card_->FMMax() * 1000.0));
        sFrequency->setMinimum(RoundToInt(card_->FMMin() * 1000.0));
        sFrequency->setSingleStep(1000);
        sFrequency->setPageStep(1000);
    }
}

void tdMain::UpdateTuningSliders()
{
    const tBand band = card_->Band();
    const QSignalBlocker bf(sFrequency);
    const QSignalBlocker bs(sStep);
    sFrequency->setMinimum(0);
    sFrequency->setMaximum(RoundToInt(card_->BandMax() * 1000.0));
    sFrequency->setMinimum(RoundToInt(card_->BandMin() * 1000.0));
    const double unit = stepUnit(band);
    if (band == bFM) {
        sFrequency->setSingleStep(1000);
        sFrequency->setPageStep(1000);
        sStep->setMaximum(RoundToInt(1.0 / unit));
        sStep->setValue(RoundToInt(Settings.FMStep / unit));
        Step->setText(StepText(bFM, Settings.FMStep));
    } else {
        sStep->setMaximum(RoundToInt(0.05 / unit));
        sFrequency->setSingleStep(sStep->maximum());
        sFrequency->setPageStep(sStep->maximum());
        sStep->setValue(RoundToInt(Settings.AMStep / unit));
        Step->setText(StepText(bAM, Settings.AMStep));
    }
}

void tdMain::UpdateBandButtons()
{
    btAM->setEnabled(card_->HasAM());
    btFM->setEnabled(card_->HasFM());
    setBandButtons(card_->Band());
}

void tdMain::UpdateStepMenus()
{
    const bool canShrink = sStep->value() > sStep->minimum();
    const bool canGrow = sStep->value() < sStep->maximum();
    for (const char *name : {"msStepMinus", "tsmStepMinus"})
        if (QAction *a = action(name))
            a->setEnabled(canShrink);
    for (const char *name : {"msStepPlus", "tsmStepPlus"})
        if (QAction *a = action(name))
            a->setEnabled(canGrow);
}

void tdMain::UpdateRangeControls()
{
    const double f = card_->Frequency();
    const bool left = card_->BandMin() < f;
    const bool right = card_->BandMax() > f;
    btTunePrev->setEnabled(left);
    btTuneNext->setEnabled(right);
    for (const char *name : {"msTuneLeft", "tsmTuneLeft"})
        if (QAction *a = action(name))
            a->setEnabled(left);
    for (const char *name : {"msTuneRight", "tsmTuneRight"})
        if (QAction *a = action(name))
            a->setEnabled(right);
    // The scan's own controls stay disabled while a scan runs (its tuning
    // steps come through here); the scan's end sets them.
    if (!Scanning)
        setScanActions(left, right, false);
    const bool up = card_->Volume() < card_->VolumeMax();
    const bool down = card_->Volume() > 0;
    for (const char *name : {"msVolumeUp", "tsmVolumeUp"})
        if (QAction *a = action(name))
            a->setEnabled(up);
    for (const char *name : {"msVolumeDown", "tsmVolumeDown"})
        if (QAction *a = action(name))
            a->setEnabled(down);
}

void tdMain::ShowFrequencyDigits()
{
    const tDigitText d = FrequencyDigits(card_->Frequency(), card_->BandMin(), card_->BandMax());
    Point->setVisible(d.Point);
    for (int i = 0; i < 6; ++i)
        digits_[i]->setDigit(static_cast<unsigned char>(d.Digits[i].toLatin1()));
}

void tdMain::CancelDirectEntry()
{
    DirectEntryDigits.clear();
    DirectEntryActive = false;
    const QColor lit = ColorFromIndex(Settings.Foreground);
    for (TDisplay *d : digits_)
        d->setOnColor(lit);
    ShowFrequencyDigits();
}

void tdMain::setTunedLabel(int Status)
{
    const uint8_t lit = LedToColorIndex(Settings.ColorText);
    QString text;
    uint8_t colour = lit;
    switch (Status) {
    case 0:
        text = QStringLiteral("?????");
        colour = DimColorIndex(lit);
        break;
    case 1:
        text = QStringLiteral("Tuned");
        break;
    case 2:
        text = QStringLiteral("Stereo");
        break;
    case 3:
        text = QStringLiteral("Mono");
        break;
    default:
        return;
    }
    Tuned->setText(text);
    // Every tune reads the signal again; the label's palette is set only
    // when its colour changes (a new palette goes through the whole
    // palette propagation even when it equals the old one).
    const QColor c = ColorFromIndex(colour);
    const QPalette &now = Tuned->palette();
    if (now.color(QPalette::Active, QPalette::WindowText) == c &&
        now.color(QPalette::Inactive, QPalette::WindowText) == c &&
        now.color(QPalette::Disabled, QPalette::WindowText) == c)
        return;
    QPalette pal = Tuned->palette();
    pal.setColor(QPalette::WindowText, c);
    Tuned->setPalette(pal);
}

int tdMain::ShowTunedState()
{
    const int status = card_->GetSignal();
    setTunedLabel(status);
    return status;
}

// ---- Handlers ----

void tdMain::sFrequencyChange(int Value)
{
    TuneTo(card_->Band(), sFrequency->isSliderDown(), Value / 1000.0);
}

void tdMain::EndSliding() { ShowTunedState(); }

void tdMain::sStepChange(int Value)
{
    if (Scanning)
        return;
    if (card_->Band() == bFM) {
        Settings.FMStep = Value * card_->FMStep();
        Step->setText(StepText(bFM, Settings.FMStep));
    } else {
        Settings.AMStep = Value * card_->AMStep();
        Step->setText(StepText(bAM, Settings.AMStep));
    }
    UpdateStepMenus();
}

namespace {
// The step of the card's band moved by one unit, the slider following.
void moveStep(double &StepValue, double Unit, int Direction, QSlider *Slider, QLabel *Label, tBand Band)
{
    StepValue += Direction * Unit;
    {
        const QSignalBlocker block(Slider);
        Slider->setValue(RoundToInt(StepValue / Unit));
    }
    Label->setText(StepText(Band, StepValue));
}
}  // namespace

void tdMain::Actions_StepDec()
{
    if (Scanning || sStep->value() >= sStep->maximum())
        return;
    const tBand band = card_->Band();
    moveStep(band == bFM ? Settings.FMStep : Settings.AMStep, stepUnit(band), +1, sStep, Step, band);
    UpdateStepMenus();
}

void tdMain::Actions_StepInc()
{
    if (Scanning || sStep->value() <= sStep->minimum())
        return;
    const tBand band = card_->Band();
    moveStep(band == bFM ? Settings.FMStep : Settings.AMStep, stepUnit(band), -1, sStep, Step, band);
    UpdateStepMenus();
}

void tdMain::Actions_TunePrev()
{
    if (Scanning)
        return;
    const tBand band = card_->Band();
    const double step = band == bFM ? Settings.FMStep : Settings.AMStep;
    TuneTo(band, false, std::max(card_->Frequency() - step, bandMin(band)));
}

void tdMain::Actions_TuneNext()
{
    if (Scanning)
        return;
    const tBand band = card_->Band();
    const double step = band == bFM ? Settings.FMStep : Settings.AMStep;
    TuneTo(band, false, std::min(card_->Frequency() + step, bandMax(band)));
}

void tdMain::btFMClick()
{
    // The click has already toggled the button; put it back where nothing
    // is tuned.
    if (Scanning || !cardHasBand(bFM)) {
        setBandButtons(card_->Band());
        return;
    }
    TuneTo(bFM, false, -1);
}

void tdMain::btAMClick()
{
    if (Scanning || !cardHasBand(bAM)) {
        setBandButtons(card_->Band());
        return;
    }
    TuneTo(bAM, false, -1);
}


void tdMain::Actions_Jump()
{
    if (Scanning)
        return;
    DialogScope scope(*this);
    tBand band = card_->Band();
    double frequency = card_->Frequency();
    if (dialogs_->JumpTo(this, *card_, band, frequency))
        TuneTo(band, false, frequency);
}

void tdMain::Actions_Stereo()
{
    if (!card_->StereoSwitchable()) {
        UpdateStereoDisplay();  // undo the check a menu click made
        return;
    }
    SetStereo(!StereoOn);
}

void tdMain::SetStereo(bool On, StereoItem Item)
{
    if (!card_->StereoSwitchable()) {
        StereoOn = false;
        PublishStereo(false);
        return;
    }
    StereoOn = On;
    if (Item == StereoItem::First)
        PublishStereo(On);
    card_->SetStereo(On);
    card_->Tune(On, card_->Band(), card_->Frequency());
    UpdateStereoDisplay();
    if (Item == StereoItem::Last)
        PublishStereo(On);
}

void tdMain::setLed(TLedSpeedButton *b, const QColor &c)
{
    if (b)
        b->setLedColor(c);
}

void tdMain::UpdateStereoDisplay()
{
    for (const char *name : {"msStereo", "tsmStereo"})
        if (QAction *a = action(name))
            a->setChecked(StereoOn);
    setLed(btStr, StereoOn ? LedLitColor(Settings.ColorGenericButton) : LedUnlitColor(Settings.ColorGenericButton));
    btStr->setToolTip(StereoOn ? QStringLiteral("ON") : QStringLiteral("OFF"));
}

void tdMain::UpdateMemDisplay()
{
    setLed(btMem, MemArmed ? LedLitColor(Settings.ColorGenericButton) : LedUnlitColor(Settings.ColorGenericButton));
}

void tdMain::UpdateClrDisplay()
{
    setLed(btClr, ClrArmed ? LedLitColor(Settings.ColorGenericButton) : LedUnlitColor(Settings.ColorGenericButton));
}

int tdMain::StepSliderMinimum() const { return sStep ? sStep->minimum() : 1; }
int tdMain::StepSliderMaximum() const { return sStep ? sStep->maximum() : 1; }
