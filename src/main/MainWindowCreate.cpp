// Creation of the main window from the settings file, the re-application of
// the settings after the settings dialog, and the settings written back and
// the card switched off at exit.
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QtGlobal>
#include <algorithm>

#include "controls/LedSpeedButton.h"
#include "main/DialogScope.h"
#include "main/MainWindow.h"
#include "model/TuningText.h"
#include "platform/PrivateFolder.h"
#include "platform/AppPaths.h"
#include "dialogs/Beep.h"
#include "platform/Clock.h"
#include "platform/Edition.h"
#include "sound/AudioMixer.h"
#include "platform/IniFile.h"
#include "platform/LogCategories.h"
#include "dialogs/MessageBoxes.h"
#include "platform/PortIO.h"
#include "platform/RegionalSettings.h"
#include "platform/SerialPort.h"
#include "radiocards/RadioCard.h"

namespace {

bool someParamBeginsWith(const QStringList &params, const QString &word)
{
    for (const QString &p : params)
        if (p.toUpper().startsWith(word))
            return true;
    return false;
}

// Runs one set-up step of the card whose refusal is not an error. A refused
// port access is: it ends the creation with the port-driver notice.
template <class F> bool tryCardStep(F step)
{
    try {
        step();
        return true;
    } catch (const PortAccessDenied &) {
        throw;
    } catch (const std::exception &) {
        return false;
    }
}

// A mixer line carries the volume only while the card's mixer has a device
// open: a sound card without a mixer of its own (a sound server, a default
// device of the user's ALSA configuration) leaves the volume on the radio
// card's own control.
bool mixerLineUsable(const TRadioCard &c, int line)
{
    return line < 0 || (c.Mixer() && c.Mixer()->mixerID() >= 0);
}

// The "000.000" text the alarm compares frequencies by.
QString alarmFrequencyText(double f) { return regional().formatFixed(f, 3, 3); }


}  // namespace

bool tdMain::HasConfigureSwitch() const
{
    return someParamBeginsWith(services_.options.params, QStringLiteral("\\CONFIGURE"));
}

bool tdMain::HasNoMenuIconsSwitch() const
{
    return someParamBeginsWith(services_.options.params, QStringLiteral("\\NOMENUICONS"));
}

QString tdMain::TipFileName() const { return tipFilePath(); }

// ---- Creation ----

bool tdMain::initialise(IniFile &Ini)
{
    ini_ = &Ini;
    if (Ini.unreadable()) {
        // Said once, here: the program goes on with the defaults and keeps
        // its hands off the file.
        qCWarning(lcSettings, "the settings file %s could not be read: %s", qPrintable(Ini.fileName()),
                  qPrintable(Ini.loadError()));
        systemBeep();
        boxes().error(this, QStringLiteral("Kelvano"), SettingsReadErrorText(Ini.fileName(), Ini.loadError()));
    }

    // The run-time state goes back to its defaults (the members start with
    // them too) before anything is read from the file.
    EndingSession = false;
    StereoOn = false;
    MuteOn = false;
    AlarmOn = false;
    SleepOn = false;
    ProgrammingOn = false;
    MemArmed = false;
    ClrArmed = false;
    DirectEntryActive = false;
    DirectEntryDigits.clear();
    Busy = false;
    FormHidden = false;
    Scanning = false;
    PresetRow = 1;
    SleepMinutes = 20;
    RecordingProgram = 0;
    for (int i = 0; i <= kPresetCount; ++i)
        ::ClearPreset(PresetTable[i]);
    ClearRadioPrograms(RadioProgramTable);

    // The keys that do not need the card, and the menu-bar rule.
    Settings = tSettings();
    ReadGeneralSettings(Ini, Settings);
    // The window goes to its last place as soon as [WinPos] is read.
    MoveWindowTo(Settings.WindowX, Settings.WindowY);
    UpdateMeterMenu(Settings.MeterType);  // ---- meter ----: as soon as [Meter] is read

    // First run: no card set up yet, or the settings asked for. This comes
    // before the card is set up, so the card is set up with what was chosen.
    if (Settings.Hardware == 0 || Settings.PortIndex == 0 || HasConfigureSwitch()) {
        if (Settings.PortIndex == 0)
            Settings.PortIndex = DevCapsCatalogue()[Settings.CardModel].DefaultPort;
        if (!FirstRunSetup()) {
            cancelled_ = true;
            return false;
        }
    }

    setUpCard();

    // [Frequency], [Presets] and [RadioPrograms] are read only now: the
    // steps are kept in the card's step units, so the card must be set up.
    ReadStationSettings(Ini, Settings, card_->GetDevCap(card_->Model()), PresetTable, RadioProgramTable);
    // The last frequency becomes the card's last one of its band. None read
    // (0, e.g. a value without a band letter): the card keeps its own.
    if (Settings.LastFrequency > 0) {
        if (Settings.LastBand == bAM)
            card_->SetLastAM(Settings.LastFrequency);
        else
            card_->SetLastFM(Settings.LastFrequency);
    }
    BuildPresetsListItem();
    if (hasRecording())
        BuildRadioProgramsItem();
    BuildHardwareInfo();
    EnsureTempDir();
    if (!Settings.HideIcons && !HasNoMenuIconsSwitch())
        ShowMenuIcons();
    else
        HideMenuIcons();

    // The card's mixer changes are followed; with a wave device the
    // recording-line menu is built and the recording line selected.
    InitRecordingLines();
    if (card_->HasWaveDevice() && hasRecording())
        InitRecorder();

    InitUserInterface();
    ApplyMenuShortcuts();  // ---- keys ----

    // The tip, the command-line macros and the start texts come last, once
    // the window shows the tuned station.
    ShowTipOfTheDay();
    StartCommandLineMacros();
    PublishStartTexts();
    initialised_ = true;
    return true;
}

void tdMain::CollectSettings()
{
    tSettings &S = Settings;
    S.Hardware = ModelToHardware(S.CardModel);
    S.Volume = card_->Volume();
    S.LastBand = card_->Band();
    S.LastFrequency = card_->Frequency();
}

void tdMain::setUpCard()
{
    TRadioCard &c = *card_;
    const tSettings &S = Settings;
    c.SetMutedStartup(S.StartMuted);
    tryCardStep([&] { c.SetModel(S.CardModel); });
    // The card keeps a muted start only when its model can mute, which it
    // knows once the model is written: a card that had none yet gets it
    // again here.
    c.SetMutedStartup(S.StartMuted);
    tryCardStep([&] { c.SetPort(S.PortIndex); });
    bool lineOk = false;
    if (c.HasWaveDevice()) {
        lineOk = tryCardStep([&] {
            c.SetSoundCard(S.VolumeLine == -1 ? -1 : S.MixerDevice);
            c.SetVolumeLine(S.VolumeLine);
            // The window's own mixer takes the same device (the recorder's
            // device is set where the recorder is made).
            if (AudioMixer)
                AudioMixer->SetMixerID(S.MixerDevice);
        }) && mixerLineUsable(c, S.VolumeLine);
    }
    if (!lineOk) {
        Settings.VolumeLine = -1;
        tryCardStep([&] { c.SetSoundCard(-1); });
        tryCardStep([&] { c.SetVolumeLine(-1); });
    }
    tryCardStep([&] { c.SetJapaneseFM(S.JapaneseFM); });
    MuteOn = S.StartMuted;
    c.SetMuteOnExit(false);
    tryCardStep([&] { c.SetStereo(!S.ForceStereoOff); });
    OpenCard();
    tryCardStep([&] { c.StoreVolume(S.Volume); });
    StereoOn = c.Stereo();
}

void tdMain::OpenCard()
{
    // A serial radio whose device cannot be opened stays without sound; the
    // program goes on and the port can be changed in the settings. The user
    // learns why from the serial layer's own text, which names the device.
    try {
        card_->Open();
    } catch (const PortAccessDenied &) {
        throw;
    } catch (const SerialError &e) {
        qCWarning(lcPorts).noquote() << e.text();
        systemBeep();
        boxes().error(this, QStringLiteral("Kelvano"), e.text());
    } catch (const std::exception &) {
    }
}

bool tdMain::FirstRunSetup()
{
    Busy = true;
    SetTrayPopup(TrayPopup::None);
    bool ok = true;
    if (SettingsDialog) {
        // The card is not set up yet: the volume, band and frequency are
        // still the ones read from the file. A set-up at start leaves no
        // preset current, so the last frequency is tuned.
        Settings.Hardware = ModelToHardware(Settings.CardModel);
        Settings.CurrentPreset = 0;
        tSettings block = Settings;
        ok = SettingsDialog(this, block);
        if (ok) {
            TakeDialogSettings(Settings, block);
            publishColourItems();
        }
    }
    // Without a settings dialog the default card (the first model at its
    // default port) is taken as configured.
    if (ok) {
        if (Settings.HideIcons || HasNoMenuIconsSwitch())
            HideMenuIcons();
        else
            ShowMenuIcons();
    }
    SetTrayPopup(TrayPopup::Normal);
    Busy = false;
    return ok;
}

void tdMain::EnsureTempDir()
{
    TempDir = TempDirFor(Settings.TempFilesDrive);
    // This user's own folder (mode 0700, never through a link); a failure is
    // ignored here: the quick recording then does not start.
    if (hasRecording())
        EnsurePrivateFolder(TempDir);
}

void tdMain::InitUserInterface()
{
    // Exceptions that leave an event handler are caught by
    // KelvanoApplication, not here.
    startTray();  // ---- tray and window visibility ----: active from the start
    if (Settings.StartMinimized)
        HideMainWindow();
    else
        ShowMainWindow();
    // The menus, the layout and the panel are made ready before anything is
    // tuned: selecting the last preset checks its menu items and lights its
    // button.
    RebuildPresetMenus();
    ApplyAlwaysOnTop();
    ApplyMenuVisibility();
    ApplyLayout();
    RefreshMeter();  // ---- meter ----
    InitVolumeSlider();
    InitRecorderSlider();
    UpdateSleepDisplay();
    UpdateProgDisplay();
    UpdateMemDisplay();
    UpdateClrDisplay();
    ApplyDisplayColours();
    ApplyDoubleClickTime();
    ApplyButtonColours();
    UpdateTuningSliders();
    // The scale above the frequency slider shows the card's band from the
    // start, also when nothing is tuned below (no last frequency yet).
    ApplyBandScale(card_->Band());
    UpdateBandButtons();
    if (Settings.LastStation)
        TuneLastStation();
    else
        TuneBandStart();
    // Tuning may have unmuted the card and moved the preset row: the panel
    // shows the outcome.
    UpdateMuteDisplay();
    ShowPresetRow(PresetRow);
    if (Step)
        Step->setText(card_->Band() == bAM ? StepText(bAM, Settings.AMStep) : StepText(bFM, Settings.FMStep));
    UpdateStepMenus();
    if (gpPresets)
        gpPresets->setToolTip(QStringLiteral("Internal"));
    if (btProg)
        btProg->setToolTip(QStringLiteral("Programming mode on/off (empty)"));
    ApplyCardCapabilities();
    ApplySignalCapability();
    SetSignalThreshold(Settings.CheckIfTunedST);
    // The alarm is armed only for a preset the card can tune.
    bool armed = false;
    if (Settings.LaunchAlarm && Settings.AlarmPreset != 0 && Settings.AlarmPreset <= kPresetCount) {
        const tPreset &p = PresetTable[Settings.AlarmPreset];
        if (p.Band == bAM) {
            armed = card_->HasAM();
        } else {
            const QString f = alarmFrequencyText(p.Frequency);
            armed = card_->HasFM() && f >= alarmFrequencyText(card_->FMMin()) &&
                    f <= alarmFrequencyText(card_->FMMax());
        }
    }
    SetAlarm(armed);
    ArmTunedCheck();
}

void tdMain::TuneBandStart()
{
    TRadioCard &c = *card_;
    if (c.HasFM()) {
        ApplyBandScale(bFM);
        TuneTo(bFM, false, c.HasJapaneseFM() && Settings.JapaneseFM ? 76.0 : c.FMMin());
    } else if (c.HasAM()) {
        ApplyBandScale(bAM);
        TuneTo(bAM, false, c.AMMin());
    }
    if (!Settings.StartMuted)
        c.Unmute();
}

void tdMain::TuneLastStation()
{
    TRadioCard &c = *card_;
    if (Settings.CurrentPreset != 0 && Settings.CurrentPreset <= kPresetCount) {
        const tPreset &p = PresetTable[Settings.CurrentPreset];
        if (cardHasBand(p.Band)) {
            ApplyBandScale(p.Band);
            SelectPreset(Settings.CurrentPreset, true);
            if (!Settings.StartMuted)
                c.Unmute();
        } else {
            TuneBandStart();
        }
        return;
    }
    // Nothing read (or a value that is no frequency): nothing is tuned.
    if (cardHasBand(Settings.LastBand) && Settings.LastFrequency > 0) {
        ApplyBandScale(Settings.LastBand);
        TuneTo(Settings.LastBand, false, Settings.LastFrequency);
    }
    if (!Settings.StartMuted)
        c.Unmute();
}

void tdMain::InitVolumeSlider()
{
    if (card_->VolumeMax() <= 0 || !sVolume)
        return;
    UpdateVolumeSlider();
    UpdateRangeControls();
}

void tdMain::InitRecorderSlider()
{
    if (RecordingMixer()) {
        AudioMixerControlChange(RecordingMixer()->mixerID(), 0);
        return;
    }
    if (!card_->HasWaveDevice() || !hasRecording() || !rVolume || !card_->Mixer())
        return;
    int left = 0, right = 0, mute = 0;
    bool volumeDisabled = false, muteDisabled = false;
    if (!card_->Mixer()->getLineVolume(1, Settings.RecChannel - 1, left, right, mute, volumeDisabled,
                                       muteDisabled))
        return;
    const QSignalBlocker block(rVolume);
    // 65535 div 255 is 257: kept inside the slider's range.
    const int v = std::clamp(std::max(left, right) / 255, rVolume->minimum(), rVolume->maximum());
    rVolume->setValue(v);
    rVolume->setToolTip(QStringLiteral("Recorder ") + SliderPercentText(v, rVolume->maximum()) + QStringLiteral("%"));
}

void tdMain::ShowTipOfTheDay()
{
    if (Settings.TipOfTheDay && TipDialog)
        Settings.TipOfTheDay = TipDialog(this, TipFileName());
}

void tdMain::StartCommandLineMacros()
{
    // "\CONFIGURE" is start-up's own and never run as a macro (the runner
    // leaves it out).
    StartCommandLine(services_.options.params);
}

void tdMain::PublishStartTexts()
{
    // Frequency publishes the band too; no quick recording runs yet.
    for (tDdeItem item : {tDdeItem::Layout, tDdeItem::Mute, tDdeItem::Recorder, tDdeItem::Volume, tDdeItem::Stereo,
                          tDdeItem::PosXY, tDdeItem::HideMenu, tDdeItem::HideForm, tDdeItem::Frequency,
                          tDdeItem::Preset, tDdeItem::OnTop})
        PublishItemState(item);
    publishColourItems();
    PublishScan(QString());
}

void tdMain::publishColourItems()
{
    for (const tColorSettingRow *row : ColorSettingsInStartOrder())
        PublishColorSetting(row->Setting, ColorSettingValue(row->Setting));
}

void tdMain::ApplyDoubleClickTime() { TrayDoubleClickMs = Settings.DoubleClick; }

void tdMain::retuneCurrent()
{
    // The preset road also copes with a preset whose band the (new) card
    // lacks: it tunes the lower end of the band the card has.
    if (Settings.CurrentPreset != 0 && Settings.CurrentPreset <= kPresetCount)
        SelectPreset(Settings.CurrentPreset, true);
    else
        TuneTo(card_->Band(), false, card_->Frequency());
}

// ---- The settings dialog ----

void tdMain::Options_Settings()
{
    // Nothing while a scan runs, nor while there is no settings dialog.
    if (Scanning || !SettingsDialog)
        return;
    // While the dialog is open the window is busy, the tray offers its
    // reduced menu and the window hides when so set; all comes back however
    // the handler ends.
    const int volume = card_->Volume();
    DialogScope scope(*this);

    // The dialog edits a copy that includes what only the card knows.
    CollectSettings();
    tSettings D = Settings;
    const bool ok = SettingsDialog(this, D);
    if (ok) {
        TRadioCard &c = *card_;
        tSettings &S = Settings;
        // The Japanese band already decides which presets can be
        // tuned while the card is set up again below.
        S.JapaneseFM = D.JapaneseFM;
        c.SetMutedStartup(false);
        // The card takes a new model or port only while it is closed; a
        // card that needs time after opening gets it before it is tuned.
        if (D.CardModel != c.Model() || D.PortIndex != c.Port()) {
            tryCardStep([&] { c.Close(); });
            tryCardStep([&] { c.SetModel(D.CardModel); });
            tryCardStep([&] { c.SetPort(D.PortIndex); });
            OpenCard();
            if (c.OpenDelay())
                clock().sleepMs(600);
        }
        // A change of the Japanese band redraws the sliders and the scale;
        // a card on FM goes to the lower end of the new band.
        if (D.JapaneseFM != c.JapaneseFM()) {
            tryCardStep([&] { c.SetJapaneseFM(D.JapaneseFM); });
            UpdateTuningSliders();
            ApplyBandScale(c.Band());
            if (c.Band() == bFM)
                TuneTo(bFM, false, c.FMMin());
        }
        // A volume line the sound card refuses leaves the card's own
        // volume control.
        tryCardStep([&] { c.SetSoundCard(D.VolumeLine == -1 ? -1 : D.MixerDevice); });
        if (!mixerLineUsable(c, D.VolumeLine) || !tryCardStep([&] { c.SetVolumeLine(D.VolumeLine); }))
            tryCardStep([&] { c.SetVolumeLine(-1); });
        // The card plays again: the window's mute state follows it. The
        // display is drawn once the volume is back, as a card (or a new
        // model) at volume 0 shows as muted.
        SetMute(false, MuteCard::Follow, MuteLight::ByCaller);
        tryCardStep([&] { c.ChangeVolume(volume); });
        PublishVolume(VolumePercent());
        InitVolumeSlider();
        UpdateMuteDisplay();
        // The steps start again at one unit of the (maybe new) card, and
        // the current preset or frequency is tuned on it.
        S.FMStep = c.FMStep();
        S.AMStep = c.AMStep();
        ApplyBandScale(c.Band());
        UpdateTuningSliders();
        retuneCurrent();
        UpdateBandButtons();
        S.CheckIfTuned = D.CheckIfTuned;
        S.CheckIfTunedSec = D.CheckIfTunedSec;
        ApplyCardCapabilities();
        // The rest of the dialog's settings. The signal threshold
        // reaches the card (and the setting) through SetSignalThreshold
        // below, which leaves it as it is on a card without one.
        const bool showPresetFB = S.ShowPresetFB;
        const bool hideIcons = S.HideIcons;
        const int threshold = S.CheckIfTunedST;
        TakeDialogSettings(S, D);
        S.CheckIfTunedST = threshold;
        publishColourItems();
        // The menus and the panel follow the settings that changed.
        if (S.ShowPresetFB != showPresetFB)
            RefreshPresetMenuCaptions();
        if (S.HideIcons != hideIcons) {
            if (S.HideIcons)
                HideMenuIcons();
            else
                ShowMenuIcons();
        }
        ApplyDoubleClickTime();
        ArmTunedCheck();
        ApplyDisplayColours();
        ApplyButtonColours();
        EnablePresetMenuItems();
        ApplyMenuShortcuts();  // ---- keys ----
        ApplySignalCapability();
        SetSignalThreshold(D.CheckIfTunedST);
        BuildHardwareInfo();
        // The recording line of the new settings is selected, then the
        // recording-line menu rebuilt.
        ReapplyRecordingLines();
        // ---- meter ----
        if (c.HasWaveDevice())
            UpdateMeterMenu(S.MeterType);
    }
}

// ---- Shutdown steps ----

void tdMain::CloseCard()
{
    // A card that fails while being switched off must not keep the settings
    // from being written.
    try {
        card_->Close();
    } catch (...) {
    }
}

void tdMain::SaveSettings()
{
    if (!ini_ || !initialised_)
        return;
    CollectSettings();
    LastSaveOk = WriteSettings(*ini_, Settings, PresetTable, RadioProgramTable, card_->GetDevCap(card_->Model()));
    if (LastSaveOk)
        return;
    if (ini_->unreadable()) {
        // Reported at start already.
        qCWarning(lcSettings, "the settings file %s was left as it was, as it could not be read",
                  qPrintable(ini_->fileName()));
        return;
    }
    qCWarning(lcSettings, "the settings file %s could not be written: %s", qPrintable(ini_->fileName()),
              qPrintable(ini_->saveError()));
    // At the end of the session there is no one left to answer a box.
    if (EndingSession)
        return;
    systemBeep();
    reportingSaveFailure_ = true;
    boxes().error(this, QStringLiteral("Kelvano"), SettingsWriteErrorText(ini_->fileName(), ini_->saveError()));
    reportingSaveFailure_ = false;
}
