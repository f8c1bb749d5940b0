// The station tools opened from the main window (organizer, presets editor,
// band scanner, presets list) and presets files loaded from the File menu.
//
// Each tool is shown inside a StationDialogScope: the window busy, the tray
// on its short menu, the window hidden when so configured, the alarm and the
// sleep held. Afterwards the window settles its presets and its tuning again,
// on Cancel as on OK: the tools may have changed the table or the card before
// they closed. Which refreshes run while the window is still hidden and which
// run after it is back differs per tool.
#include <QFileDialog>
#include <QGroupBox>

#include "dialogs/Beep.h"
#include "controls/FileDialogColumns.h"
#include "dialogs/MessageBoxes.h"
#include "main/DialogScope.h"
#include "main/MainWindow.h"
#include "model/PresetsFile.h"
#include "radiocards/RadioCard.h"

namespace {

const char kLoadPresetsQuestion[] =
    "If you load a new presets set, the\rcurrent presets will be erased.\rAre you sure ?";

}  // namespace

IStationDialogs &tdMain::stationTools()
{
    if (services_.stationDialogs)
        return *services_.stationDialogs;
    if (!ownStationDialogs_)
        ownStationDialogs_ = std::make_unique<QtStationDialogs>();
    return *ownStationDialogs_;
}

bool tdMain::anyPresetStored() const
{
    for (int n = 1; n <= kPresetCount; ++n)
        if (PresetTable[std::size_t(n)].Stored)
            return true;
    return false;
}

void tdMain::ReturnToCurrentPreset()
{
    // The number a tool left behind is taken as it is (an impossible one
    // counts as none); the Clear items follow it.
    SetCurrentPreset(Settings.CurrentPreset);
    const int current = Settings.CurrentPreset;
    if (current == 0) {
        // No current preset: the lower end of the band.
        if (card_->HasFM())
            TuneTo(bFM, false, card_->FMMin());
        else
            TuneTo(bAM, false, card_->AMMin());
    } else if (PresetTable[std::size_t(current)].Stored) {
        PresetRow = static_cast<uint8_t>(PresetRowOf(current));
        ShowPresetRow(PresetRow);
        SelectPreset(current, true);
    } else {
        TuneTo(card_->Band(), false, 0);
        SetCurrentPreset(0);
    }
    // A tool that played the card may have left it muted.
    if (!MuteOn)
        card_->Unmute();
    BuildPresetsListItem();
}

void tdMain::showChangedPresets(StationDialogScope *Scope)
{
    RebuildPresetMenus();
    if (Scope)
        Scope->restore();
    ApplyButtonColours();
    // The buttons' captions and hints follow the new table too, not only
    // their colours.
    ShowPresetRow(PresetRow);
}

void tdMain::Stations_Organize()
{
    if (Scanning)
        return;
    StationDialogScope scope(*this);
    const tBand savedBand = card_->Band();
    const double savedFrequency = card_->Frequency();
    // The organizer changes the table itself; it has no result.
    stationTools().Organizer(*this);
    // The program ended while the tool was open: the card is closed and
    // stays so.
    if (quitting())
        return;
    showChangedPresets(&scope);
    // Back to the station of before; a station that is not a preset then
    // gives way to the lower end of the band.
    TuneTo(savedBand, false, savedFrequency);
    ReturnToCurrentPreset();
}

void tdMain::Stations_EditPresets()
{
    if (Scanning)
        return;
    // The editor opens only on a table with a stored preset.
    if (!anyPresetStored())
        return;
    StationDialogScope scope(*this);
    // On OK the editor has copied its presets, the current preset and the
    // file name into the window; either way the window settles below.
    stationTools().EditPresets(*this);
    if (quitting())
        return;
    showChangedPresets(&scope);
    ReturnToCurrentPreset();
}

void tdMain::Stations_Scanner()
{
    // The scanner works on FM only. It may open while a scan of the panel
    // runs: its own loop then runs inside that scan's.
    if (card_->Band() != bFM)
        return;
    StationDialogScope scope(*this);
    const tBand savedBand = card_->Band();
    const double savedFrequency = card_->Frequency();
    // On OK the scanner has copied its presets into the table: the menus and
    // the buttons follow it as after the other tools.
    const bool ok = stationTools().Scanner(*this);
    if (quitting())
        return;
    if (ok)
        showChangedPresets(&scope);
    else
        scope.restore();
    TuneTo(savedBand, false, savedFrequency);
    ReturnToCurrentPreset();
}

void tdMain::Stations_PresetsList()
{
    if (Scanning)
        return;
    if (!anyPresetStored())
        return;
    StationDialogScope scope(*this);
    int selected = Settings.CurrentPreset;
    const bool ok = stationTools().PresetsList(*this, selected);
    if (quitting())
        return;
    if (ok && selected != Settings.CurrentPreset && IsPresetNumber(selected)) {
        PresetRow = static_cast<uint8_t>(PresetRowOf(selected));
        ShowPresetRow(PresetRow);
        SelectPreset(selected, true);
    }
}

void tdMain::File_LoadPresets()
{
    if (Scanning)
        return;
    // Busy until the handler ends, whichever way it ends.
    BusyScope busy(Busy);
    if (anyPresetStored()) {
        systemBeep();
        if (boxes().confirm(this, QStringLiteral("Kelvano"), QLatin1String(kLoadPresetsQuestion)) !=
            QMessageBox::Yes)
            return;
    }
    QString fileName;
    if (KvpOpenDialog) {
        fileName = KvpOpenDialog(this);
    } else {
        QFileDialog dialog(this, QStringLiteral("Open presets list"));
        dialog.setObjectName(QStringLiteral("KvpOpen"));
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setDefaultSuffix(QLatin1String(kPresetsExtension));
        dialog.setNameFilter(QLatin1String(kPresetsFilter));
        FitFileDialogColumns(dialog);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            fileName = dialog.selectedFiles().constFirst();
    }
    if (fileName.isEmpty())
        return;

    // The table is replaced only when the whole file was read.
    const int result = LoadPresets(fileName, PresetTable);
    if (result != 0) {
        systemBeep();
        boxes().error(this, QStringLiteral("Kelvano"),
                      QLatin1String(result == 1 ? kPresetsCorrupt : kPresetsReadError));
        return;
    }
    SetCurrentPreset(0);
    PresetsFileName = fileName;
    showChangedPresets(nullptr);
    ReturnToCurrentPreset();
    if (gpPresets)
        gpPresets->setToolTip(QStringLiteral("Presets loaded from ") + PresetsFileName);
}
