#include "controls/ScannerPicture.h"

// Placeholder until the picture is built: two empty boxes.
namespace {
QWidget *spectrum_ = nullptr;
QWidget *zoom_ = nullptr;
}  // namespace

TScannerPicture::TScannerPicture(QWidget *Parent) : QWidget(Parent)
{
    hide();
    spectrum_ = new QWidget(Parent);
    spectrum_->setObjectName("Spectrum");
    zoom_ = new QWidget(Parent);
    zoom_->setObjectName("Zoom");
}
TScannerPicture::~TScannerPicture() = default;
void TScannerPicture::SetSource(Source) {}
void TScannerPicture::PlaceSpectrum(const QRect &G) { spectrum_->setGeometry(G); }
void TScannerPicture::PlaceZoom(const QRect &G) { zoom_->setGeometry(G); }
void TScannerPicture::SetScanRunning(bool) {}
void TScannerPicture::DrawSpectrum() {}
void TScannerPicture::DrawStationBar(int, bool) {}
void TScannerPicture::DrawAllBars() {}
void TScannerPicture::StartBlinker() {}
void TScannerPicture::StopBlinker() {}
QWidget *TScannerPicture::Spectrum() const { return spectrum_; }
QWidget *TScannerPicture::Zoom() const { return zoom_; }
