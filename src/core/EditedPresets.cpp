/*
 * Keeps the presets editor's working copy of the table. The constructor tidies the table, keeps it
 * as the opening table and copies it into the entries that every edit changes. A separate
 * current-entry number follows each move, insert and delete. Entry numbers outside IsPresetNumber
 * are ignored. Edits never touch the opening table, so Undo, Reload and DiffersFromOpening restore
 * or compare against it. Result builds the returned table from the entries, taking each Current
 * flag from the current-entry number alone.
 */
#include "core/EditedPresets.h"

#include "model/TuningText.h"
#include "radiocards/RadioCard.h"

#include <QSet>
#include <utility>

// Copies the card's bands, limits and steps once, so the editor's rules work on plain values
// instead of calling the card.
tTunerRange tTunerRange::Of(const TRadioCard &Card)
{
    tTunerRange R;
    R.HasFM = Card.HasFM();
    R.HasAM = Card.HasAM();
    R.FMMin = Card.FMMin();
    R.FMMax = Card.FMMax();
    R.AMMin = Card.AMMin();
    R.AMMax = Card.AMMax();
    R.FMStep = Card.FMStep();
    R.AMStep = Card.AMStep();
    return R;
}

bool tTunerRange::InBand(tBand Band, double Frequency) const
{
    // Anything that is not AM is checked against the FM limits, and both ends count as inside.
    if (Band == bAM)
        return Frequency >= AMMin && Frequency <= AMMax;
    return Frequency >= FMMin && Frequency <= FMMax;
}

EditedPresets::EditedPresets(tPresetsP &Main, int Current)
{
    Normalise(Main);
    opening_ = Main;
    entries_ = Main;
    // The same checked value is kept for Reload, so an invalid Current stays 0 there too.
    openingCurrent_ = current_ = IsPresetNumber(Current) ? Current : 0;
}

void EditedPresets::Normalise(tPresetsP &Table)
{
    for (int n = 1; n <= kPresetCount; ++n) {
        tPreset &P = Table[n];
        if (P.Stored) {
            P.Name = P.Name.trimmed();
        } else {
            // Resetting the leftovers makes every unstored entry compare equal to any other in
            // DiffersFromOpening, whatever was typed into it.
            P.Name.clear();
            P.Band = bFM;
            P.Frequency = 0;
        }
    }
}

int EditedPresets::StoredCount() const
{
    int Count = 0;
    for (int n = 1; n <= kPresetCount; ++n)
        Count += entries_[n].Stored ? 1 : 0;
    return Count;
}

bool EditedPresets::HasDuplicate() const
{
    QSet<QString> Seen;
    for (int n = 1; n <= kPresetCount; ++n) {
        if (!entries_[n].Stored)
            continue;
        // Frequencies are compared by their text, and the band is not part of the key, so an AM
        // and an FM entry with the same text also count as duplicates.
        const QString Key = FrequencyKey(entries_[n].Frequency);
        if (Seen.contains(Key))
            return true;
        Seen.insert(Key);
    }
    return false;
}

tEditButtons EditedPresets::Buttons(int n, const tTunerRange &Range) const
{
    tEditButtons B;
    if (!IsPresetNumber(n))
        return B;
    const int Stored = StoredCount();
    // Insert drops entry kPresetCount, so it is offered only while that entry is empty, never on
    // the last place itself, and never on an empty table.
    B.Insert = !entries_[kPresetCount].Stored && n < kPresetCount && Stored > 0;
    B.Delete = Stored > 0;
    B.Clear = entries_[n].Stored;
    B.MoveUp = n > 1;
    B.MoveDown = n < kPresetCount;
    // Listen needs a stored entry on a band the card actually has.
    B.Listen = entries_[n].Stored && Range.Has(entries_[n].Band);
    return B;
}

void EditedPresets::ClearEntry(int n)
{
    if (!IsPresetNumber(n))
        return;
    tPreset &P = entries_[n];
    P.Name.clear();
    P.Frequency = 0;
    P.Band = bFM;
    P.Current = false;
    P.Stored = false;
}

void EditedPresets::Clear(int n)
{
    if (!IsPresetNumber(n))
        return;
    ClearEntry(n);
    if (current_ == n)
        current_ = 0;
}

void EditedPresets::Delete(int n)
{
    if (!IsPresetNumber(n))
        return;
    // The loop copies upward from n, so entry n is overwritten first. The last place is then
    // emptied because its content now sits one place higher.
    for (int i = n; i < kPresetCount; ++i)
        entries_[i] = entries_[i + 1];
    ClearEntry(kPresetCount);
    // The current entry moves up one place with its station. For example, deleting 3 with current
    // 5 leaves current 4.
    if (current_ == n)
        current_ = 0;
    else if (current_ > n)
        --current_;
}

void EditedPresets::Insert(int n)
{
    if (!IsPresetNumber(n))
        return;
    // The loop walks down from the end, so each entry is copied before it is overwritten.
    for (int i = kPresetCount; i > n; --i)
        entries_[i] = entries_[i - 1];
    ClearEntry(n);
    // Inserting at 3 with current 3 makes current 4.
    if (current_ >= n)
        ++current_;
    // A current entry pushed beyond the last place (it can only have been an
    // empty entry 100) is no entry at all.
    if (current_ > kPresetCount)
        current_ = 0;
}

void EditedPresets::SwapEntries(int a, int b)
{
    if (!IsPresetNumber(a) || !IsPresetNumber(b) || a == b)
        return;
    std::swap(entries_[a], entries_[b]);
    if (current_ == a)
        current_ = b;
    else if (current_ == b)
        current_ = a;
}

void EditedPresets::Undo(int n)
{
    // current_ is left alone, so a Current flag copied back here has no effect: Result rebuilds
    // that flag.
    if (IsPresetNumber(n))
        entries_[n] = opening_[n];
}

void EditedPresets::ClearAll()
{
    for (int n = 1; n <= kPresetCount; ++n)
        ClearEntry(n);
    current_ = 0;
}

void EditedPresets::Reload()
{
    entries_ = opening_;
    current_ = openingCurrent_;
}

void EditedPresets::Replace(const tPresetsP &Table)
{
    entries_ = Table;
    current_ = 0;
}

double EditedPresets::SetFrequency(int n, tBand Band, double Frequency, const tTunerRange &Range)
{
    // Only a positive value counts as given. With 0 or a default request, an empty entry gets the
    // band and frequency but stays unstored.
    const bool Given = Frequency > 0;
    double F = Frequency;
    if (F < 0)
        F = Band == bFM ? tTunerRange::kPanelFMMin : Range.AMMin;
    // FM is snapped between the panel's 76.0 and the card's FM maximum, so it can go below the
    // card's own FMMin.
    if (Band == bFM)
        F = SnapFrequency(F, Range.FMStep, tTunerRange::kPanelFMMin, Range.FMMax);
    else
        F = SnapFrequency(F, Range.AMStep, Range.AMMin, Range.AMMax);
    // An invalid n still returns the snapped value without changing any entry.
    if (!IsPresetNumber(n))
        return F;
    tPreset &P = entries_[n];
    // A newly stored entry starts without a name, while an already stored entry keeps its name.
    if (Given && !P.Stored) {
        P.Stored = true;
        P.Name.clear();
    }
    P.Frequency = F;
    P.Band = Band;
    return F;
}

double EditedPresets::PanelFrequency(tBand Band, double Frequency, const tTunerRange &Range)
{
    // Unlike SetFrequency, the FM upper bound here is the fixed kFMMax, not the card's maximum.
    if (Band == bFM)
        return SnapFrequency(Frequency < 0 ? tTunerRange::kPanelFMMin : Frequency, Range.FMStep,
                             tTunerRange::kPanelFMMin, kFMMax);
    return SnapFrequency(Frequency < 0 ? Range.AMMin : Frequency, Range.AMStep, Range.AMMin, Range.AMMax);
}

void EditedPresets::SetName(int n, const QString &Name, const tTunerRange &Range)
{
    if (!IsPresetNumber(n))
        return;
    tPreset &P = entries_[n];
    // Only a non-empty name stores an empty entry. Clearing the name of a stored entry leaves it
    // stored.
    if (!P.Stored && !Name.isEmpty()) {
        P.Stored = true;
        P.Band = bFM;
        P.Frequency = Range.FMMin;
    }
    P.Name = Name;
}

void EditedPresets::SetStereo(int n, bool Stereo)
{
    if (IsPresetNumber(n))
        entries_[n].Stereo = Stereo;
}

bool EditedPresets::DiffersFromOpening() const
{
    // A copy is normalised so that an entry stored and then emptied again, or a name with stray
    // blanks, still matches the opening table.
    tPresetsP Edited = entries_;
    Normalise(Edited);
    for (int n = 1; n <= kPresetCount; ++n) {
        const tPreset &A = Edited[n];
        const tPreset &B = opening_[n];
        // Because names compare without case and frequencies by their text, a change of letter
        // case alone, or one too small to show in the text, is not an edit.
        if (A.Stored != B.Stored || A.Band != B.Band ||
            A.Name.compare(B.Name.trimmed(), Qt::CaseInsensitive) != 0 ||
            FrequencyKey(A.Frequency) != FrequencyKey(B.Frequency))
            return true;
    }
    return false;
}

tPresetsP EditedPresets::Result() const
{
    tPresetsP Out = entries_;
    for (int n = 1; n <= kPresetCount; ++n) {
        if (!Out[n].Stored)
            ClearPreset(Out[n]);
        if (Out[n].Band == bAM)
            Out[n].Stereo = false;  // AM is never tuned in forced stereo
        // The Current flag is rebuilt for every entry, so a current entry that is not stored gets
        // no flag.
        Out[n].Current = Out[n].Stored && n == current_;
    }
    return Out;
}
