#pragma once
#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

#include "model/FoundStation.h"

// The band scanner's picture: the spectrum ("Spectrum", 455 x 90) with its
// frequency label ("LFreq") and popup of exports ("SaveMenu"), the zoom box
// ("Zoom", 55 x 90) with its label ("ZFreq"), and the blinker ("Blinker",
// 250 ms) that makes the selected station's bar blink. The scanner owns the
// found stations and the list; the picture reads them through its source.
class TScannerPicture : public QWidget {
    Q_OBJECT
public:
    // What the picture reads from its scanner.
    struct Source {
        double ScanStart = 87.0;  // MHz, the band's lower limit
        double ScanEnd = 108.0;   // MHz, the band's upper limit
        const std::vector<tFoundStation> *Stations = nullptr;  // in scan order
        // The scanner colour settings, 16-colour indexes.
        uint8_t ScannerText = 0, ScannerMono = 0, ScannerStereo = 0, ScannerBackground = 0,
                ScannerAxis = 0;
        bool ReportsStereo = true;  // the card tells stereo from mono
        double FMStep = 0.05;       // MHz, the card's FM step
        // A frequency snapped onto the band's step grid within its limits.
        std::function<double(double)> Snap;
        // The "Freq" texts of the list's rows, in order.
        std::function<QStringList()> RowFreqTexts;
        // The selected row, -1 for none.
        std::function<int()> SelectedRow;
        // Selects, focuses and scrolls to a row, without tuning it.
        std::function<void(int Row)> SelectRow;
    };

    // Parent is the scanner dialog; the spectrum and the zoom box are its
    // children, placed by the dialog with PlaceSpectrum and PlaceZoom.
    explicit TScannerPicture(QWidget *Parent);
    ~TScannerPicture() override;

    void SetSource(Source S);
    void PlaceSpectrum(const QRect &Geometry);
    void PlaceZoom(const QRect &Geometry);

    // While a scan runs the mouse does nothing and the exports are disabled.
    void SetScanRunning(bool Running);

    void DrawSpectrum();                        // the empty picture
    void DrawStationBar(int Index, bool Blink);  // Index is 1-based
    void DrawAllBars();
    void StartBlinker();
    void StopBlinker();

    QWidget *Spectrum() const;
    QWidget *Zoom() const;
};
