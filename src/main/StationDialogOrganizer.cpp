/*
 * Opens the station organizer modally over the main window's state. The card, preset table,
 * current preset and boxes go in as pointers, so the dialog's changes land in the window directly.
 * Colours, steps, slider limits and the archive path go in as values read at this moment.
 */
#include "main/StationDialogs.h"

#include "dialogs/Organizer.h"
#include "main/MainWindow.h"
#include "radiocards/RadioCard.h"

void QtStationDialogs::Organizer(tdMain &w)
{
    tOrganizerContext c;
    c.Card = &w.RadioCard();
    c.PresetTable = &w.PresetTable;
    c.CurrentPreset = &w.Settings.CurrentPreset;
    c.ColorFavAssButtonFM = w.Settings.ColorFavAssButtonFM;
    c.ColorFavAssButtonAM = w.Settings.ColorFavAssButtonAM;
    c.ColorFavNotAssButton = w.Settings.ColorFavNotAssButton;
    c.JapaneseFM = w.Settings.JapaneseFM;
    c.FMStep = w.Settings.FMStep;
    c.AMStep = w.Settings.AMStep;
    c.FrequencySliderMaximum = w.FrequencySliderMaximum();
    c.FrequencySliderIncrement = w.FrequencySliderIncrement();
    c.StepSliderMinimum = w.StepSliderMinimum();
    c.StepSliderMaximum = w.StepSliderMaximum();
    c.ArchivePath = StationArchivePath(w.SettingsFolder());
    c.Boxes = &w.boxes();
    tdOrganizer dialog(c, &w);
    // Nothing is read back: the dialog's changes reach the window through the pointers set above.
    dialog.exec();
}
