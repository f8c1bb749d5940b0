/*
 * Keeps one row per one-key command, in command-number order, and answers questions about it for
 * each edition. The full and middle editions index the table directly. The small edition's command
 * n is the n-th row marked Small, found by counting. Key strings hold one character per command of
 * the edition, so KeyPosToCommand and FindKeyConflict work in 1-based positions, while the other
 * functions work in 0-based command numbers.
 */
#include "model/KeyboardCommands.h"

#include <QSet>

#include <array>

namespace {

// One row per command, in the full edition's order.
constexpr std::array<tKeyboardCommandInfo, cmCommandCount> kCommands{{
    {cmVolumeUp, "cmVolumeUp", 'U', "msVolumeUp", true},
    {cmVolumeDown, "cmVolumeDown", 'D', "msVolumeDown", true},
    {cmVolumeTo0, "cmVolumeTo0", '0', "msVolumeReset", true},
    {cmMixer, "cmMixer", 'X', "msMixer", true},
    {cmMuteOnOff, "cmMuteOnOff", 'M', "msMute", true},
    {cmDecFreq, "cmDecFreq", '-', "msTuneLeft", true},
    {cmIncFreq, "cmIncFreq", '+', "msTuneRight", true},
    // cmDecStep runs the handler of "Step +" (the step grows) and cmIncStep
    // that of "Step -": each shortcut sits on the item whose handler its key
    // runs, so the key and Ctrl + the key do the same.
    {cmDecStep, "cmDecStep", ',', "msStepPlus", true},
    {cmIncStep, "cmIncStep", '.', "msStepMinus", true},
    {cmSleepOnOff, "cmSleepOnOff", 'S', "msSleep", true},
    {cmAlarmOnOff, "cmAlarmOnOff", 'A', "msAlarm", true},
    {cmScanLeft, "cmScanLeft", '<', "msScanLeft", true},
    {cmScanRight, "cmScanRight", '>', "msScanRight", true},
    {cmStopScan, "cmStopScan", '!', "msScanStop", true},
    {cmEditFavs, "cmEditFavs", 'E', "msEditPresets", true},
    {cmSetup, "cmSetup", 'I', "msSettings", true},
    {cmOrganize, "cmOrganize", 'O', "msOrganize", true},
    {cmProgr, "cmProgr", 'P', "msScripting", true},
    {cmExit, "cmExit", 'Q', "msExit", true},
    {cmJump, "cmJump", 'J', "msJump", true},
    {cmOnTop, "cmOnTop", 'T', "msAlwaysOnTop", true},
    {cmStereo, "cmStereo", 'Z', "msStereo", true},
    {cmChangeStyle, "cmChangeStyle", 'C', nullptr, true},
    {cmClear, "cmClear", 'R', "msClear", true},
    {cmClearAll, "cmClearAll", 'L', "msClearAll", true},
    {cmMemory, "cmMemory", 'Y', "msMemory", true},
    {cmRename, "cmRename", 'K', "msRename", true},
    {cmHelp, "cmHelp", 'H', "msHelpTopics", true},
    {cmAbout, "cmAbout", '6', "msAbout", true},
    {cmReserved, "", '7', nullptr, true},
    {cmLoadScript, "cmLoadScript", '8', "msLoadScript", true},
    {cmLoadPresets, "cmLoadPresets", '9', "msLoadPresets", true},
    {cmScanner, "cmScanner", 'B', "msScanner", true},
    {cmSignalStrenght, "cmSignalStrenght", 'F', "msSignalStrenght", true},
    {cmStartStopRecord, "cmStartStopRecord", 'G', "msRecording", false},
    {cmSaveWave, "cmSaveWave", 'N', "msSaveWave", false},
    {cmEventManager, "cmEventManager", 'V', "msRPManager", false},
    {cmStartStopEvent, "cmStartStopEvent", 'W', "msRPHandler", false},
    {cmPresetsList, "cmPresetsList", ':', "msPresetsList", true},
}};

// Checked at compile time: a row added or moved out of enum order stops the build, and the direct
// indexing in KeyboardCommandInfo depends on that order.
static_assert([] {
    for (int i = 0; i < cmCommandCount; ++i)
        if (kCommands[i].Command != i)
            return false;
    return true;
}(), "the command table follows the command numbers");

// The small edition has the rows marked Small, in the same order.
constexpr int kSmallCount = [] {
    int n = 0;
    for (const tKeyboardCommandInfo &c : kCommands)
        n += c.Small ? 1 : 0;
    return n;
}();
// 39 commands less the four unmarked rows (cmStartStopRecord, cmSaveWave, cmEventManager,
// cmStartStopEvent) give 35.
static_assert(kSmallCount == 35, "the small edition has 35 commands");

}  // namespace

int KeyboardCommandCount(Edition Ed) { return Ed == Edition::Small ? kSmallCount : cmCommandCount; }

const tKeyboardCommandInfo *KeyboardCommandInfo(int n, Edition Ed)
{
    if (n < 0 || n >= KeyboardCommandCount(Ed))
        return nullptr;
    if (Ed != Edition::Small)
        return &kCommands[n];
    // n counts down at each marked row, and the row where it reaches 0 is returned. For example, n
    // = 34 passes over the four unmarked rows and stops at cmPresetsList. With n already checked
    // against kSmallCount, every n that gets here finds a row.
    for (const tKeyboardCommandInfo &c : kCommands)
        if (c.Small && n-- == 0)
            return &c;
    return nullptr;
}

QString DefaultKeyboardCommands(Edition Ed)
{
    QString keys;
    // cmReserved adds its '7' as well, so the string is 39 characters long for the full and middle
    // editions and 35 for the small one.
    for (int n = 0; n < KeyboardCommandCount(Ed); ++n)
        keys += QLatin1Char(KeyboardCommandInfo(n, Ed)->DefaultKey);
    return keys;
}

int KeyboardCommandIndex(const QString &Name, Edition Ed)
{
    for (int n = 0; n < KeyboardCommandCount(Ed); ++n) {
        const tKeyboardCommandInfo *c = KeyboardCommandInfo(n, Ed);
        // The cmReserved row is skipped, so no name, not even an empty one, selects it. The result
        // is in the edition's numbering: "cmPresetsList" gives 38, or 34 in the small edition.
        if (c->Command != cmReserved && Name.compare(QLatin1String(c->Name), Qt::CaseInsensitive) == 0)
            return n;
    }
    return -1;
}

std::optional<int> KeyPosToCommand(int p, Edition Ed)
{
    // For example, p = 1 gives 0, and p = 0, the not-found position, gives none. In the small
    // edition p = 35 gives 34 and p = 36 gives none.
    if (p < 1 || p > KeyboardCommandCount(Ed))
        return std::nullopt;
    return p - 1;
}

int FindKeyConflict(QChar Key, const QString &Keys, int OwnPos)
{
    // Positions are 1-based, so OwnPos 0 skips nothing. For example, Key 'U' in "UDU" with OwnPos
    // 1 returns 3.
    for (int i = 0; i < Keys.size(); ++i)
        if (i + 1 != OwnPos && Keys.at(i) == Key)
            return i + 1;
    return 0;
}

bool HasDuplicateKeys(const QString &Keys)
{
    QSet<QChar> seen;
    // Characters are compared exactly, so 'u' and 'U' count as different; an empty string gives
    // false.
    for (QChar c : Keys) {
        if (seen.contains(c))
            return true;
        seen.insert(c);
    }
    return false;
}
