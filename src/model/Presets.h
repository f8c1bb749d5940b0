#pragma once
#include <QString>
#include <array>

#include "radiocards/CardModels.h"

constexpr int kPresetCount = 100;     // presets are numbered 1..100
constexpr int kPresetsPerRow = 10;    // ten buttons on each of ten rows
constexpr int kPresetNameMax = 40;    // characters, not bytes

// One stored station. A cleared preset has an empty name, frequency 0,
// band FM and all flags clear; every preset that is not Stored looks so.
struct tPreset {
    QString Name;            // trimmed, at most kPresetNameMax characters
    double Frequency = 0;    // MHz on both bands
    tBand Band = bFM;
    bool Current = false;    // set on the current preset only
    bool Stored = false;     // the slot holds a station
    bool Stereo = false;     // tune with forced stereo; always false for AM

    bool operator==(const tPreset &o) const;
    bool operator!=(const tPreset &o) const { return !(*this == o); }
};

// Index 0..100; element 0 is never used.
using tPresetsP = std::array<tPreset, kPresetCount + 1>;

// 1..100.
bool IsPresetNumber(int n);
// Row of preset n: 1..10 -> 1, 11..20 -> 2, ..., 91..100 -> 10; 0 -> 0.
int PresetRowOf(int n);
// Column of preset n: n mod 10, or 10 when that is 0 (so 0 -> 10).
int PresetColumnOf(int n);
// Preset shown by button column (1..10) on row (1..10): (row - 1) * 10 + column.
int PresetOfButton(int row, int column);

// The name trimmed, cut to kPresetNameMax characters (a character outside
// the basic plane counts as one), trimmed again.
QString PresetName(const QString &name);

// Cleared state (keeps nothing, Current included).
void ClearPreset(tPreset &p);
void ClearPresets(tPresetsP &table);
// Empties every slot as the station tools' "Clear all" does: no name, no
// station, no stereo, tuned to the lowest frequency of the card's first band
// (FM, else Japanese FM, else AM 531 kHz); Current is kept.
void EmptyAllPresets(tPresetsP &table, bool hasFM, bool hasJapaneseFM);
// Stores a station in p: name via PresetName, Stereo forced off on AM,
// Stored set; Current is kept as it was.
void StorePreset(tPreset &p, const QString &name, double frequency, tBand band, bool stereo);
