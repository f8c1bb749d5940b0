#pragma once
// The one-key commands of the main window: their names, default keys and
// menu items, and the helpers that read a key string (one character per
// command, in command order; see tSettings::KeyboardCommands).
#include <QString>

#include <optional>

#include "platform/Edition.h"

// The commands in the full and middle editions' order. cmReserved is a
// position bound to no command: it keeps its key in the string and takes
// part in the duplicate test, but its key does nothing. The small edition
// has no cmStartStopRecord..cmStartStopEvent, so its cmPresetsList sits
// at number 34.
enum TKeyboardCommand {
    cmVolumeUp, cmVolumeDown, cmVolumeTo0, cmMixer, cmMuteOnOff,
    cmDecFreq, cmIncFreq, cmDecStep, cmIncStep, cmSleepOnOff,
    cmAlarmOnOff, cmScanLeft, cmScanRight, cmStopScan, cmEditFavs,
    cmSetup, cmOrganize, cmProgr, cmExit, cmJump,
    cmOnTop, cmStereo, cmChangeStyle, cmClear, cmClearAll,
    cmMemory, cmRename, cmHelp, cmAbout, cmReserved,
    cmLoadScript, cmLoadPresets, cmScanner, cmSignalStrenght, cmStartStopRecord,
    cmSaveWave, cmEventManager, cmStartStopEvent, cmPresetsList,
    cmCommandCount
};

struct tKeyboardCommandInfo {
    TKeyboardCommand Command;
    const char *Name;      // also the name of its control on the settings page
    char DefaultKey;
    const char *MenuItem;  // the main-menu item given Ctrl + key; nullptr: none
    bool Small;            // the small edition has it too
};

// The edition's commands in key-string order.
int KeyboardCommandCount(Edition Ed);
// Command number n (0-based) of the edition; nullptr outside the range.
const tKeyboardCommandInfo *KeyboardCommandInfo(int n, Edition Ed);

// The edition's default keys joined in command order.
QString DefaultKeyboardCommands(Edition Ed);
// The number of the command called Name (case ignored), -1 when none.
int KeyboardCommandIndex(const QString &Name, Edition Ed);
// Command number n sits at 1-based key position n + 1.
inline int CommandToKeyPos(int n) { return n + 1; }
// The command number at 1-based position p, none outside 1..count (in
// particular 0, a key that was not found).
std::optional<int> KeyPosToCommand(int p, Edition Ed);
// The first 1-based position other than OwnPos that holds Key, 0 when none.
int FindKeyConflict(QChar Key, const QString &Keys, int OwnPos);
// True when some character occurs twice.
bool HasDuplicateKeys(const QString &Keys);
