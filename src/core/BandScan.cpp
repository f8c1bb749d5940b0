/*
 * Scans the FM band on a radio card, either by tuning each step and reading the signal state, or
 * by hardware seeks for each signal level. Start clears the previous results and the stop flag.
 * Each find goes through append, which fires the Appended hook, and pump hands control to the
 * caller between steps so stop_ can be set. TuneFirstFound then tunes the first station whose
 * level is not 255.
 */
#include "core/BandScan.h"

#include "model/TextHelpers.h"
#include "model/TuningText.h"
#include "radiocards/HardwareSeek.h"
#include "radiocards/RadioCard.h"

tBandScan::tBandScan(TRadioCard &Card, Clock &Clk) : card_(Card), clock_(Clk) {}

void tBandScan::Start()
{
    stations_.clear();
    rows_.clear();
    seekTimeouts_ = 0;
    stop_ = false;
}

QString tBandScan::TestingCaption(double f) { return QStringLiteral("Testing ") + TrimZeros(FrequencyKey(f)); }

QString tBandScan::DescriptionOf(const tPresetsP *Presets, double f)
{
    if (!Presets)
        return QString();
    // Presets are indexed 1..kPresetCount; the first stored FM preset at the same frequency gives
    // the description.
    for (int n = 1; n <= kPresetCount; ++n) {
        const tPreset &p = (*Presets)[n];
        if (p.Stored && p.Band == bFM && SameFrequency(p.Frequency, f))
            return p.Name;
    }
    return QString();
}

void tBandScan::append(const tFoundStation &Station, const QString &S, bool WithRow)
{
    stations_.push_back(Station);
    // The station's 1-based record number is stored in its row, so a row can find its station;
    // stations without a row still take a number.
    const int index = int(stations_.size());
    if (WithRow) {
        tFoundRow row;
        row.Freq = FrequencyKey(Station.Frequency);
        row.S = S;
        row.Description = DescriptionOf(presets_, Station.Frequency);
        row.Record = index;
        rows_.push_back(row);
    }
    if (hooks_.Appended)
        hooks_.Appended(index, WithRow ? &rows_.back() : nullptr);
}

void tBandScan::pump()
{
    if (hooks_.Pump)
        hooks_.Pump();
}

void tBandScan::ScanBySteps(double ScanStart, double ScanEnd)
{
    const double step = card_.FMStep();
    // A step of zero or less would never move f forward, so the scan does nothing.
    if (!(step > 0))
        return;
    double f = ScanStart;
    while (f <= ScanEnd) {
        if (hooks_.Caption)
            hooks_.Caption(TestingCaption(f));
        card_.Tune(StereoOn, bFM, f);
        const uint8_t state = card_.GetSignal();
        tFoundStation station;
        station.Frequency = f;
        // State 0 means no signal: level 255 and no row. State 2 is stereo. A state above 3 shows
        // as "T", so state 3 gives "M" with level 3.
        station.Stereo = state == 2 ? 1 : 0;
        station.Level = state != 0 ? 3 : 255;
        static const char *const kState[] = {"", "T", "S", "M"};
        append(station, QLatin1String(kState[state <= 3 ? state : 1]), state != 0);
        pump();
        // The stop flag is checked after the tested frequency was recorded, so that frequency is
        // always in the results.
        f += step;
        if (stop_)
            break;
    }
}

void tBandScan::ScanBySeek(bool All, int Level)
{
    const double step = card_.FMStep();
    const double lo = card_.FMMin(), hi = card_.FMMax();
    // With All, levels 0 to 3 are swept in turn; otherwise only Level is swept, clamped to 0..3,
    // so Level 5 sweeps level 3 alone.
    const int first = All ? 0 : qBound(0, Level, 3);
    const int last = All ? 3 : first;
    for (int level = first; level <= last; ++level) {
        double f = lo;
        // Each level restarts at the band's bottom, so one station can be found once per level
        // swept.
        card_.Tune(StereoOn, bFM, f);
        while (f <= hi) {
            if (hooks_.Caption)
                hooks_.Caption(TestingCaption(f));
            const tSeekResult seek = SeekStation(card_, clock_, f, true, level, !StereoOn);
            if (seek.End == tSeekEnd::NoEnd) {
                // A card that never reports the seek's end (none there, no
                // port) ends the level as the band's edge would.
                ++seekTimeouts_;
                break;
            }
            if (seek.End == tSeekEnd::Unmoved) {
                // The seek did not move: try again one step further on.
                f += step;
                continue;
            }
            // Outside the band, or round the band's end to below the last
            // station: the level has been swept.
            if (!seek.Station())
                break;
            // The next seek starts from the station just found.
            f = seek.Frequency;
            tFoundStation station;
            station.Frequency = f;
            station.Stereo = 0;
            station.Level = uint8_t(level);
            append(station, All ? QStringLiteral("T%1").arg(level) : QStringLiteral("T"), true);
            pump();
            if (stop_)
                return;
        }
        // Events are handed to the caller between levels too, so a stop can come even when a level
        // found nothing.
        pump();
        if (stop_)
            return;
    }
}

int tBandScan::FirstFound() const
{
    for (size_t i = 0; i < stations_.size(); ++i)
        if (stations_[i].Level != 255)
            return int(i) + 1;
    return 0;
}

void tBandScan::TuneFirstFound(double Remembered)
{
    // FirstFound is 1-based and 0 when every station has level 255; in that case the card returns
    // to Remembered on its current band.
    if (const int i = FirstFound())
        card_.Tune(StereoOn, bFM, stations_[size_t(i - 1)].Frequency);
    else
        card_.Tune(StereoOn, card_.Band(), Remembered);
}
