// Programming mode: the active script switched on and off, loaded from a
// script file, and run minute by minute on the clock; the beeper of its
// Beep actions.
#include "main/MainWindow.h"

#include <QDateTime>
#include <QFileDialog>
#include <QSlider>
#include <QTimer>

#include <cmath>

#include "controls/FileDialogColumns.h"
#include "controls/LedSpeedButton.h"
#include "dialogs/Beep.h"
#include "dialogs/MessageBoxes.h"
#include "main/DialogScope.h"
#include "platform/LogCategories.h"
#include "platform/TonePlayer.h"
#include "radiocards/RadioCard.h"
#include "remote/MacroLanguage.h"

namespace {


int minuteOfDay(const QTime &t) { return t.hour() * 60 + t.minute(); }

}  // namespace

// ---- switching the mode ----

void tdMain::switchProgrammingOn()
{
    scriptTimes_.clear();
    scriptTimes_.reserve(ActiveScript.Actions.size());
    for (const zActionP &a : ActiveScript.Actions)
        scriptTimes_.push_back(a && a->Time.isValid() ? minuteOfDay(a->Time) : 0);
    // The minute last run is forgotten: a script switched on again runs its
    // action of the current minute, even if one ran in this minute before.
    scriptStepper_.Start(localMinuteNow());
    ProgrammingOn = true;
}

void tdMain::Actions_Prog()
{
    if (Scanning) {
        UpdateProgDisplay();
        return;
    }
    if (ProgrammingOn) {
        BusyScope busy(Busy);
        ProgrammingOn = false;
    } else {
        DialogScope scope(*this);
        // The editor replaces ActiveScript itself on OK.
        const bool edited = ScriptEditor ? ScriptEditor(this) : ExecScriptEditor(ActiveScript, ScriptFileName);
        if (edited) {
            if (btProg)
                btProg->setToolTip(QStringLiteral("Programming mode on/off (internal)"));
            switchProgrammingOn();
        }
    }
    UpdateProgDisplay();
}

void tdMain::File_LoadScript()
{
    if (Scanning)
        return;
    BusyScope busy(Busy);
    if (ActiveScript.Count() > 0) {
        systemBeep();
        if (boxes().confirm(this, QStringLiteral("Kelvano"),
                            QStringLiteral("If you load a new script, the\rcurrent script will be erased.\r"
                                           "Are you sure ?")) != QMessageBox::Yes)
            return;
    }
    QString fileName;
    if (ScriptOpenDialog) {
        fileName = ScriptOpenDialog(this);
    } else {
        QFileDialog dialog(this, QStringLiteral("Open scripts"));
        dialog.setObjectName(QStringLiteral("KvsOpen"));
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setDefaultSuffix(QLatin1String(kScriptExtension));
        dialog.setNameFilter(QLatin1String(kScriptFilter));
        FitFileDialogColumns(dialog);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            fileName = dialog.selectedFiles().constFirst();
    }
    if (fileName.isEmpty())
        return;

    ProgrammingOn = false;
    tScriptP loaded;
    const int result = LoadScript(fileName, loaded);
    if (result == 0 && loaded) {
        ScriptFileName = fileName;
        ActiveScript.Title = loaded->Title;
        ActiveScript.Actions = std::move(loaded->Actions);
        if (btProg)
            btProg->setToolTip(QStringLiteral("Programming mode on/off (") + fileName + QStringLiteral(")"));
        switchProgrammingOn();
    } else {
        // The old script stays; the mode stays off.
        systemBeep();
        boxes().error(this, QStringLiteral("Kelvano"),
                      QLatin1String(result == 1 ? kScriptCorrupt : kScriptReadError));
    }
    UpdateProgDisplay();
}

// ---- the clock step ----

int tdMain::FindScriptEntry(int Hour, int Minute) const
{
    return ::FindScriptEntry(scriptTimes_, Hour * 60 + Minute);
}

void tdMain::scriptStep(int64_t Now)
{
    const tScriptStepper::tStep step = scriptStepper_.Step(scriptTimes_, Now);
    if (step.Skipped > 0)
        qCWarning(lcClock).nospace() << "The clock moved on by more than " << kCatchUpMinutes << " minutes: "
                                     << step.Skipped << " action minute(s) of the script were not run";
    switch (step.Kind) {
    case tScriptStepper::tStep::Run:
        ExecuteScriptEntry(step.Action);
        break;
    case tScriptStepper::tStep::End:
        // The script has run out.
        ProgrammingOn = false;
        UpdateProgDisplay();
        break;
    case tScriptStepper::tStep::Idle:
        break;
    }
}

void tdMain::applyStereoChoice(bool Stereo)
{
    // The choice is applied as the Stereo action applies a change; on a card
    // that forces stereo peers see the Stereo item written twice.
    if (card_->StereoSwitchable())
        PublishStereo(Stereo);
    SetStereo(Stereo);
}

void tdMain::ExecuteScriptEntry(int n)
{
    if (n < 1 || n > ActiveScript.Count())
        return;
    const zActionP action = ActiveScript.Actions[static_cast<size_t>(n - 1)];
    if (!action)
        return;
    switch (action->Kind) {
    case akMuteOn:
    case akMuteOff:
        if (CanMuteNow(*card_))
            SetMute(action->Kind == akMuteOn);
        break;
    case akBeep: {
        const auto &b = static_cast<const zBeep &>(*action);
        BeepTimes = b.Times;
        BeepFrequency = b.Frequency;
        BeepDuration = b.Duration;
        BeepCounter = 1;
        beeper_->start();  // a sequence still running starts over
        break;
    }
    case akVolume: {
        const auto &v = static_cast<const zVolume &>(*action);
        if (!sVolume)
            break;
        const int max = sVolume->maximum();
        // 20 is full volume, each unit 5 %; halves go to the even position.
        const int position = static_cast<int>(std::nearbyint(static_cast<double>(v.Volume) * max / 20.0));
        sVolume->setValue(position);
        if (max > 0)
            sVolume->setToolTip(QStringLiteral("Volume ") +
                                QString::number(static_cast<int>(std::nearbyint(position * 100.0 / max))) +
                                QStringLiteral("%"));
        break;
    }
    case akJumpTo: {
        const auto &j = static_cast<const zJumpTo &>(*action);
        TuneTo(j.Band, false, j.Frequency);
        applyStereoChoice(j.Stereo);
        break;
    }
    case akPreset: {
        const auto &p = static_cast<const zPreset &>(*action);
        if (IsPresetNumber(p.Preset) && PresetTable[p.Preset].Stored) {
            SelectPreset(p.Preset, true);
            applyStereoChoice(p.Stereo);
        }
        break;
    }
    case akOff:
        card_->Mute();
        // As the File menu's Exit: the shutdown setting and the exit dialog apply.
        File_Exit();
        break;
    default:
        break;
    }
}

// ---- the beeper ----

bool tdMain::BeeperActive() const { return beeper_ && beeper_->isActive(); }

void tdMain::BeeperTimer()
{
    if (!ProgrammingOn || BeepCounter > BeepTimes) {
        beeper_->stop();
        return;
    }
    PlayTone(BeepFrequency, BeepDuration);
    ++BeepCounter;
}

void tdMain::PlayTone(int Frequency, int Duration)
{
    if (ToneBeep) {
        ToneBeep(Frequency, Duration);
        return;
    }
    if (!tonePlayer_) {
        tonePlayer_ = new TonePlayer(QStringLiteral("default"), this);
        tonePlayer_->SetFallback([] { systemBeep(); });
    }
    tonePlayer_->Play(Frequency, Duration);
}
