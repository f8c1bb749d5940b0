/*
 * Maps preset numbers 1..100 onto a ten-by-ten button grid and back, and clears, empties or stores
 * entries of a preset table indexed from 1.
 */
#include "model/Presets.h"

#include "radiocards/CardModels.h"

bool tPreset::operator==(const tPreset &o) const
{
    return Name == o.Name && Frequency == o.Frequency && Band == o.Band && Current == o.Current
        && Stored == o.Stored && Stereo == o.Stereo;
}

bool IsPresetNumber(int n)
{
    return n >= 1 && n <= kPresetCount;
}

int PresetRowOf(int n)
{
    // Rounds n / kPresetsPerRow up: n = 25 gives 2 + 1 = 3, while n = 30 gives exactly 3.
    return n / kPresetsPerRow + (n % kPresetsPerRow != 0 ? 1 : 0);
}

int PresetColumnOf(int n)
{
    const int c = n % kPresetsPerRow;
    return c == 0 ? kPresetsPerRow : c;
}

int PresetOfButton(int row, int column)
{
    return (row - 1) * kPresetsPerRow + column;
}

QString PresetName(const QString &name)
{
    const QString t = name.trimmed();
    int chars = 0;
    int i = 0;
    while (i < t.size() && chars < kPresetNameMax) {
        // A high surrogate followed by a low one is stepped over together, so the cut at i never
        // splits a pair.
        if (t[i].isHighSurrogate() && i + 1 < t.size() && t[i + 1].isLowSurrogate())
            i += 2;
        else
            ++i;
        ++chars;
    }
    // Trimming again drops blanks the cut leaves at the end, such as a space that falls at
    // character 40.
    return t.left(i).trimmed();
}

void ClearPreset(tPreset &p)
{
    p = tPreset{};
}

void ClearPresets(tPresetsP &table)
{
    for (tPreset &p : table)
        ClearPreset(p);
}

void EmptyAllPresets(tPresetsP &table, bool hasFM, bool hasJapaneseFM)
{
    const tBand band = hasFM || hasJapaneseFM ? bFM : bAM;
    const double frequency = hasFM ? kFMMin : hasJapaneseFM ? kJapaneseFMMin : 0.531;
    for (int n = 1; n <= kPresetCount; ++n) {
        // Slot 0 is skipped, and Current is not written here.
        tPreset &p = table[size_t(n)];
        p.Name.clear();
        p.Stored = false;
        p.Stereo = false;
        p.Band = band;
        p.Frequency = frequency;
    }
}

void StorePreset(tPreset &p, const QString &name, double frequency, tBand band, bool stereo)
{
    p.Name = PresetName(name);
    p.Frequency = frequency;
    p.Band = band;
    p.Stored = true;
    p.Stereo = band == bAM ? false : stereo;
}
