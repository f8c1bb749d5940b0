#pragma once
// The presets editor's working copy of the preset table and its editing
// rules, without any widget: the dialog is a view over this class.
#include <QString>

#include "model/Presets.h"
#include "radiocards/CardModels.h"

class TRadioCard;

// What the editor needs to know of the card: its bands, limits and grid.
struct tTunerRange {
    bool HasFM = true;
    bool HasAM = true;
    double FMMin = kFMMin;   // 76.0 with the Japanese band
    double FMMax = kFMMax;
    double AMMin = kAMMin;
    double AMMax = kAMMax;
    double FMStep = 0.05;
    double AMStep = 0.001;

    static tTunerRange Of(const TRadioCard &Card);
    // The lower end the editor's tuner panel starts FM at, whatever the
    // Japanese band setting: the panel always reaches down to 76.0.
    static constexpr double kPanelFMMin = kJapaneseFMMin;
    // Frequency within the card's own limits of Band.
    bool InBand(tBand Band, double Frequency) const;
    bool Has(tBand Band) const { return Band == bAM ? HasAM : HasFM; }
};

// Which of the editor's buttons can be used for the selected entry.
struct tEditButtons {
    bool Insert = false;
    bool Delete = false;
    bool Clear = false;
    bool MoveUp = false;
    bool MoveDown = false;
    bool Listen = false;
    bool operator==(const tEditButtons &o) const
    {
        return Insert == o.Insert && Delete == o.Delete && Clear == o.Clear && MoveUp == o.MoveUp &&
               MoveDown == o.MoveDown && Listen == o.Listen;
    }
};

class EditedPresets {
public:
    // Tidies Main in place (the editor does so at opening, whatever the
    // dialog's end) and takes a copy of it to edit. Current is the window's
    // current preset (0 none; anything outside 1..100 counts as none).
    EditedPresets(tPresetsP &Main, int Current);

    // Stored presets get their names trimmed; the others an empty name,
    // band FM and frequency 0 and lose their stored flag (their stereo flag
    // stays as it was).
    static void Normalise(tPresetsP &Table);

    const tPresetsP &Entries() const { return entries_; }
    const tPreset &Entry(int n) const { return entries_[IsPresetNumber(n) ? n : 0]; }
    // The table as the editor opened it (after tidying).
    const tPresetsP &Opening() const { return opening_; }

    int CurrentEntry() const { return current_; }
    void SetCurrentEntry(int n) { current_ = IsPresetNumber(n) ? n : 0; }

    int StoredCount() const;
    // A stored entry has the same "000.000" frequency text as an earlier
    // stored entry (the band is not compared).
    bool HasDuplicate() const;
    tEditButtons Buttons(int n, const tTunerRange &Range) const;

    // Empties entry n: name empty, frequency 0, band FM, not current, not
    // stored; its stereo flag stays.
    void ClearEntry(int n);
    // "Clear": ClearEntry and no current entry when it was n.
    void Clear(int n);
    // Entries n+1..100 move up one place, entry 100 is emptied.
    void Delete(int n);
    // Entries n..99 move down one place (entry 100 is lost; the editor allows
    // this only while it is empty) and entry n is emptied.
    void Insert(int n);
    // Exchanges two entries; the current entry follows its station.
    void SwapEntries(int a, int b);
    // Entry n as it was at opening.
    void Undo(int n);
    // Every entry emptied, no current entry.
    void ClearAll();
    // The whole table and the current entry as at opening.
    void Reload();
    // A table read from a presets file replaces the copy; no current entry.
    void Replace(const tPresetsP &Table);

    // The tuner panel puts Frequency on Band into entry n: a value below 0
    // is the band's default (FM 76.0, AM the card's lowest); the value is
    // snapped to the card's grid. A positive value given for an empty entry
    // makes it a stored entry without a name. Returns the frequency put in.
    double SetFrequency(int n, tBand Band, double Frequency, const tTunerRange &Range);
    // What the tuner panel shows for Frequency on Band without changing any
    // entry: below 0 the band's default; FM snapped to the card's grid within
    // the panel's own 76..108 (a station above the card's maximum, such as
    // 95 MHz with the Japanese band, keeps its place), AM within the card's
    // AM limits.
    static double PanelFrequency(tBand Band, double Frequency, const tTunerRange &Range);
    // The name typed for entry n (kept as typed); an empty entry that gets
    // a character becomes a stored FM entry at the card's FM lower limit.
    void SetName(int n, const QString &Name, const tTunerRange &Range);
    void SetStereo(int n, bool Stereo);

    // After Normalise of a copy, some entry differs from the opening table:
    // stored flag, name without regard to case, band, or frequency text.
    // Stereo flags and the current entry do not count.
    bool DiffersFromOpening() const;

    // The table handed back on OK: entries not stored in the cleared state,
    // no stereo flag on AM, the current flag on the current entry only.
    tPresetsP Result() const;

private:
    tPresetsP entries_;
    tPresetsP opening_;
    int current_ = 0;
    int openingCurrent_ = 0;
};
