// The band scanner opened over the window's state: its card, presets and
// current preset, forced stereo and mute, the preset button and scanner
// colours, the FM step with the step slider's range, and the threshold.
#include <QSlider>

#include <memory>

#include "dialogs/Scanner.h"
#include "main/MainWindow.h"
#include "main/StationDialogs.h"

bool QtStationDialogs::Scanner(tdMain &w)
{
    tScannerEnv env;
    env.Card = &w.RadioCard();
    env.Clk = &w.clock();
    env.Boxes = &w.boxes();
    env.Table = &w.PresetTable;
    env.CurrentPreset = &w.Settings.CurrentPreset;
    env.StereoOn = w.StereoOn;
    env.MuteOn = w.MuteOn;
    env.FMStep = w.Settings.FMStep;
    env.StepMin = w.StepSliderMinimum();
    env.StepMax = w.StepSliderMaximum();
    env.CheckIfTunedST = w.Settings.CheckIfTunedST;
    env.ColorFavAssButtonFM = w.Settings.ColorFavAssButtonFM;
    env.ColorFavAssButtonAM = w.Settings.ColorFavAssButtonAM;
    env.ColorFavNotAssButton = w.Settings.ColorFavNotAssButton;
    env.ScannerText = w.Settings.ScannerText;
    env.ScannerMono = w.Settings.ScannerMono;
    env.ScannerStereo = w.Settings.ScannerStereo;
    env.ScannerBackground = w.Settings.ScannerBackground;
    env.ScannerAxis = w.Settings.ScannerAxis;
    // Created with the window as owner, shown once and freed here: the
    // dialog lives only for this call (never deleted from its own handlers).
    auto dialog = std::make_unique<tdScanner>(env, &w);
    return dialog->exec() == QDialog::Accepted;
}
