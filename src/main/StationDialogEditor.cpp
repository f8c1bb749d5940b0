/*
 * Opens the presets editor and the presets list over the main window's preset table and settings.
 * The editor's results reach the window only when it reports OK.
 */
#include "main/StationDialogs.h"

#include <QSlider>

#include "dialogs/EditPresets.h"
#include "dialogs/PresetsList.h"
#include "main/MainWindow.h"

bool QtStationDialogs::EditPresets(tdMain &w)
{
    tEditPresetsSetup Setup;
    Setup.CurrentPreset = w.Settings.CurrentPreset;
    Setup.PresetsFileName = w.PresetsFileName;
    Setup.FMStep = w.Settings.FMStep;
    Setup.AMStep = w.Settings.AMStep;
    Setup.StepMinimum = w.StepSliderMinimum();
    Setup.StepMaximum = w.StepSliderMaximum();
    Setup.Boxes = &w.boxes();
    // Opening tidies the window's table in place, whatever the answer.
    tdEditPresets Dialog(w.PresetTable, w.RadioCard(), Setup, &w);
    Dialog.exec();
    // The flag is the dialog's own Accepted member, not exec's return value. On Cancel the window
    // keeps its table, current preset and file name.
    if (!Dialog.Accepted)
        return false;
    w.PresetTable = Dialog.Result();
    w.SetCurrentPreset(Dialog.CurrentEntry());
    w.PresetsFileName = Dialog.FileName;
    return true;
}

bool QtStationDialogs::PresetsList(tdMain &w, int &Selected)
{
    tdPresetsList Dialog(w.PresetTable, w.Settings.CurrentPreset, &w);
    const bool Ok = Dialog.exec() == QDialog::Accepted;
    // Selected is written even when the list was cancelled, so callers must check the returned Ok
    // before using it.
    Selected = Dialog.Selected;
    return Ok;
}
