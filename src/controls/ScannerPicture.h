#pragma once
#include <QImage>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

#include "model/FoundStation.h"
#include "model/SpectrumDrawing.h"

class QAction;
class QLabel;
class QMenu;
class QTimer;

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

    // ---- the rest of the picture ----

    // What an export needs from outside. Empty members keep the defaults:
    // a save dialog (asking before overwriting), QApplication::beep and a
    // QMessageBox error box.
    struct ExportServices {
        // The file to write, empty when the user cancels. Filter is in Qt's
        // form ("Bitmap (*.bmp);;All files (*.*)"), Suffix the extension
        // added to a name typed without one ("bmp").
        std::function<QString(QWidget *Owner, const QString &Filter, const QString &Suffix)> ChooseFile;
        std::function<void()> Beep;
        std::function<void(QWidget *Owner, const QString &Text)> ErrorBox;
    };
    void SetExportServices(ExportServices S);

    static constexpr char kSaveError[] = "Can't save this image";
    static constexpr char kBmpFilter[] = "Bitmap (*.bmp);;All files (*.*)";
    static constexpr char kWmfFilter[] = "Windows Metafile (*.wmf);;All files (*.*)";
    static constexpr char kEmfFilter[] = "Enhanced Metafile (*.emf);;All files (*.*)";
    // The metafiles' creator and title.
    static constexpr char kMetafileCreator[] = "Kelvano";
    static constexpr char kMetafileTitle[] = "Radio spectrum scanning";

    // The spectrum's paint: the empty picture and every bar, unblinked.
    void SpectrumPaint();
    // The zoom box drawn afresh around ZoomCentre.
    void ZoomPaint();
    // Record Index's bar (1-based) in slot 0..10 of the zoom box.
    void DrawZoomBar(int Index, int Slot);
    // The spectrum's mouse, in the spectrum's pixels. Nothing while a scan
    // runs. A move over the plot shows its frequency in LFreq and centres
    // the zoom box there; elsewhere it hides LFreq. A press on the plot
    // selects the list's row nearest to the pointer's frequency.
    void SpectrumMouseMove(const QPoint &P);
    void SpectrumMouseDown(const QPoint &P);
    // One tick of the blinker: the bar of the selected row's station in
    // the background colour and back, the bar blinked before restored.
    void BlinkerTimer();

    // The items of SaveMenu: ask for a file and write the picture there.
    // A failure beeps and shows kSaveError; no partial file is left.
    void SaveAsBMP();
    void SaveAsWMF();
    void SaveAsEMF();
    // The writing alone (no dialog, no box); false on any failure, and the
    // file as it was before.
    bool SaveBmpFile(const QString &Path);
    bool SaveWmfFile(const QString &Path) const;
    bool SaveEmfFile(const QString &Path) const;
    QByteArray WmfBytes() const;
    QByteArray EmfBytes() const;

    // The whole picture (background, legend, lines, scale and every bar
    // unblinked) on a canvas of X(455) x Y(90) pixels.
    void DrawSpectrumToCanvas(SpectrumCanvas &Canvas) const;

    // What the two boxes show now.
    QImage SpectrumImage() const { return spectrumImage_; }
    QImage ZoomImage() const { return zoomImage_; }
    tSpectrumLayout Layout() const;
    tSpectrumColours Colours() const;
    tSpectrumFonts Fonts() const;
    double ZoomCentre() const { return zoomCentre_; }
    int BlinkingBar() const { return blinkingBar_; }
    bool ScanRunning() const { return scanRunning_; }

private:
    const std::vector<tFoundStation> &stations() const;
    void clearImage(QImage &Image, const QWidget *Box) const;
    // Paints on Image and has Box shown again.
    void paintOn(QImage &Image, QWidget *Box, const std::function<void(SpectrumCanvas &)> &Paint);
    // Image cleared and painted afresh, Label in the text colour.
    void redrawBox(QImage &Image, QWidget *Box, QLabel *Label, const std::function<void(SpectrumCanvas &)> &Paint);
    // Paints record Index (1-based; nothing outside the list) on Image and
    // has Box shown again.
    void paintRecord(QImage &Image, QWidget *Box, int Index,
                     const std::function<void(SpectrumCanvas &, const tFoundStation &)> &Paint);
    void placeLabels();
    void exportTo(const char *Filter, const char *Suffix, const std::function<bool(const QString &)> &Write);

    Source source_;
    ExportServices services_;
    QPointer<QWidget> spectrum_, zoom_;
    QLabel *lFreq_ = nullptr;
    QLabel *zFreq_ = nullptr;
    QMenu *saveMenu_ = nullptr;
    QAction *saveBmp_ = nullptr, *saveWmf_ = nullptr, *saveEmf_ = nullptr;
    QTimer *blinker_ = nullptr;
    QImage spectrumImage_, zoomImage_;
    int w_ = tSpectrumLayout::kDesignWidth;  // the spectrum's size when placed
    int h_ = tSpectrumLayout::kDesignHeight;
    double zoomCentre_ = 0;
    int blinkingBar_ = 0;
    bool barBlinkPhase_ = false;
    bool scanRunning_ = false;
};
