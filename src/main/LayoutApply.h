#pragma once
#include <QSize>

#include "model/LayoutTemplates.h"

class QWidget;

// Applies layout Layout to the parts below Root (found by object name; a
// part that is missing is skipped):
//  - shows and enables, or hides and disables, gpVolume, gpPresets, gpTuner
//    and gpRecorder, shows or hides Meter, and shows and enables, or hides
//    and disables, btMute, btAlarm, btSleep, btProg and OnOff;
//  - chooses the template (h when the menu is hidden; for layout 0 the LF
//    variant when it does not fit the screen) and sets the bounds it lists.
//    Parts it does not list keep their place: layouts 1, 2, 3 and 6 leave
//    the LED buttons where the last layout with buttons put them.
// The middle and small editions never touch Meter; the small edition never
// touches gpRecorder, btRecord, btArchive or rVolume.
// Returns the client size for the central widget (setFixedSize), or an
// invalid size, with nothing changed, when Layout is not a layout of the
// edition. Root itself is neither moved nor resized.
QSize ApplyLayoutGeometry(QWidget *Root, int Layout, const tLayoutEnvironment &Env = {});
