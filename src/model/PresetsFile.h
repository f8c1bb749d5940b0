#pragma once
// The presets file (.kvp): one stored preset per line in fixed columns.
#include "model/Presets.h"

#include <QString>

// Message texts (the callers beep and show them in an error box).
inline constexpr const char kPresetsWriteError[] = "Presets write error";
// A set without a stored preset is not saved (an empty file is not a
// presets file): the editor says so instead of a write error.
inline constexpr const char kPresetsEmptySet[] = "The presets list is empty: there is nothing to save";
inline constexpr const char kPresetsCorrupt[] = "The presets files is corrupt";
inline constexpr const char kPresetsReadError[] = "Read error or disk not ready";
// Open and save dialog filter (Qt syntax) and default extension.
inline constexpr const char kPresetsFilter[] =
    "Kelvano presets (*.kvp);;Plain text (*.txt);;All files (*)";
inline constexpr const char kPresetsExtension[] = "kvp";

// The file line of preset N (no line end): ZeroPad(N, 3) + "." + frequency
// "000.000" + "." + "AM"/"FM"/"FS" + "." + name cut and padded to 40.
QString PresetLine(int N, const tPreset &Preset);

// 0 read, 1 not a presets file, 2 the file could not be read. Table (all 101
// slots) is replaced only on 0. A frequency column the writer could not have
// written (a sign, an exponent, 1000 MHz or more, more than three decimals)
// makes the file not a presets file; a line with frequency 0 is skipped.
// Whatever table this reads, SavePresets writes a file that reads back the
// same (unless it holds no stored preset: see there).
int LoadPresets(const QString &FileName, tPresetsP &Table);

// One line per stored preset 1..100. The file is replaced in one step: on failure
// the previous file is kept and false is returned (the caller beeps and shows
// kPresetsWriteError). Nothing is written, and false returned, for a table
// the reader could not take back: one without a stored preset (an empty file
// is not a presets file), or with a frequency that does not fit the column
// (negative, or 1000 MHz and above).
bool SavePresets(const QString &FileName, const tPresetsP &Table);
