#pragma once
#include <QString>
#include <QStringList>

class QWidget;

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "dialogs/FormMixer.h"
#include "model/FoundStation.h"
#include "model/Settings.h"
#include "platform/Edition.h"
#include "radiocards/CardModels.h"

// One card model's own settings, remembered while the settings dialog
// moves through the card list.
struct tCardSetting {
    uint16_t PortIndex = 0;    // port index (ISA cards) or COM number (serial radios)
    int32_t MixerDevice = 0;   // mixer device of the volume line
    int32_t VolumeLine = -1;   // -2 none, -1 the card's own, 0 the destination, n its source n - 1
    bool JapaneseFM = false;
    int32_t CheckIfTunedST = 3;
    int32_t CheckIfTunedSec = 2;
    bool CheckIfTuned = false;
};

// The settings dialog's private copy of the window's settings (the fields
// of tSettings the pages edit), with the working state the pages share.
// The dialog edits only this; its creator takes the tSettings part back on
// OK.
struct tSetupBlock : tSettings {
    std::vector<tFoundStation> PreviewStations;  // the scanner page's random stations
    int PreviewWidth = 0;                        // the scanner preview's size at creation
    int PreviewHeight = 0;
    bool BlinkPhase = true;                      // phase of the colour preview's blinking
    QString AllowedKeys;                         // the characters a command key may be
    QStringList LineMasks;                       // working "Y"/"N" mask of every destination
    std::array<tCardSetting, kModelCount> CardSettings{};
    bool PortDriverMissing = false;              // the model shown needs port access refused here
    bool AnyLineTicked = true;                   // a line of the program's own mixer is ticked
};

// One entry of the temporary recording's drive list: a drive letter and the
// folder it stands for on this system.
struct tTempDrive {
    QChar Letter;
    QString Folder;
};

// What the settings dialog knows of the program around it: facts taken
// from the window and its card when the dialog is created, and services
// the tests replace.
struct SetupEnv {
    Edition Ed = edition();

    // ---- card ----
    tModel CurrentModel = mRadioTrack;  // the card the window uses now
    int CurrentPort = 0;                // its port (COM number for a serial radio)
    double FMMin = kFMMin;              // its FM band as it is set now
    double FMMax = kFMMax;
    bool HasWaveDevice = false;         // a sound card can play
    bool PortAccessRefused = false;     // the ISA port access probe was refused
    std::function<bool(int N)> ComPortAvailable;  // COMn can be opened by us
    std::function<void(QWidget *Owner, const QString &Topic)> OpenHelp;

    // ---- pages ----
    // The folder chooser: shows Folder, true when the user chose one (then
    // in Folder).
    std::function<bool(QWidget *Owner, QString &Folder)> ChooseFolder;
    std::function<int(int Bound)> Random;  // 0..Bound-1; the scanner preview's stations
    // The drive map of the temporary recording: the drive letters "Tmp
    // files on" offers, each with the folder it stands for here (the
    // settings keep one letter, TempFilesDrive). Empty: the map of
    // tSetupPages::DefaultTempDrives.
    std::function<std::vector<tTempDrive>(const QString &TempFilesDrive)> TempDrives;
    // Free bytes of the volume holding Folder, -1 when that cannot be told
    // (missing, not ready). Empty: tSetupPages::FolderFreeBytes.
    std::function<qint64(const QString &Folder)> FreeBytes;

    // ---- sound ----
    // The sound page's own mixer component; empty: the sound card's (ALSA).
    std::function<std::unique_ptr<tFormMixer>()> MakeMixer;
    // The desktop's mixer program behind "WIN95NT" (empty text: none);
    // empty: the lookup on PATH (SystemMixerProgram).
    std::function<QString()> SystemMixer;
    // Asks for the custom mixer program: its full name, or an empty text;
    // empty: the open-file dialog.
    std::function<QString(QWidget *Owner)> GetExe;
};
