#pragma once
#include <QString>

#include <functional>
#include <vector>

#include "model/FoundStation.h"
#include "model/Presets.h"

class Clock;
class TRadioCard;

// One row of the scanner's found list.
struct tFoundRow {
    QString Freq;         // "000.000"
    QString S;            // "T", "S", "M" (step scan); "T" or "T0".."T3" (seek scan)
    QString Description;  // name of the stored FM preset on that frequency, or empty
    int Record = 0;       // 1-based index of its record in Stations()
};

// The band scanner's sweep of the FM band, apart from any window: by tuning
// every step and reading the card's signal, or, on the RadioTrack II, by the
// card's own seek at one or all four signal thresholds. It keeps one record
// per step (or per station found) and one row per station, and lets its
// owner draw and stay responsive through hooks: the caption while a
// frequency is tested, each record as it is appended, and a pump that runs
// pending events between steps (the owner's STOP arrives through it).
class tBandScan {
public:
    struct Hooks {
        std::function<void(const QString &Caption)> Caption;  // "Testing 87.5"
        // A record was appended (1-based index); Row is its list row, or
        // nullptr for a step without signal.
        std::function<void(int Index, const tFoundRow *Row)> Appended;
        std::function<void()> Pump;
    };

    tBandScan(TRadioCard &Card, Clock &Clk);

    void SetHooks(Hooks H) { hooks_ = std::move(H); }
    // The presets whose names describe the rows (not owned; may be null).
    void SetPresets(const tPresetsP *Presets) { presets_ = Presets; }
    // Forced stereo, passed to every tuning and seek word.
    bool StereoOn = false;

    // Set at creation: a sweep runs only after Start().
    bool StopRequested() const { return stop_; }
    void RequestStop() { stop_ = true; }
    // Empties the records and rows and clears the stop request.
    void Start();

    // Tunes every frequency from ScanStart on, adding the card's FM step
    // (repeated addition, as the card's grid is walked), while it is not
    // above ScanEnd.
    void ScanBySteps(double ScanStart, double ScanEnd);
    // The RadioTrack II's seek over the FM band: levels 0..3 when All, else
    // Level alone.
    void ScanBySeek(bool All, int Level);
    // After a sweep: tunes the first station found on FM, or, with none,
    // Remembered again on the card's band.
    void TuneFirstFound(double Remembered);

    const std::vector<tFoundStation> &Stations() const { return stations_; }
    const std::vector<tFoundRow> &Rows() const { return rows_; }
    // 1-based index of the first record with a signal; 0 for none.
    int FirstFound() const;
    // How many seeks ended on the time limit instead of the card's ready bit.
    int SeekTimeouts() const { return seekTimeouts_; }

    // "Testing " + the frequency as "000.000" without its leading and
    // trailing zeros.
    static QString TestingCaption(double f);
    // The name of the lowest-numbered stored FM preset on f; empty for none.
    static QString DescriptionOf(const tPresetsP *Presets, double f);

private:
    void append(const tFoundStation &Station, const QString &S, bool WithRow);
    void pump();

    TRadioCard &card_;
    Clock &clock_;
    Hooks hooks_;
    const tPresetsP *presets_ = nullptr;
    bool stop_ = true;
    std::vector<tFoundStation> stations_;
    std::vector<tFoundRow> rows_;
    int seekTimeouts_ = 0;
};
