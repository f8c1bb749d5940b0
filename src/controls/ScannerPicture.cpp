/*
 * Shows a scan's spectrum and a zoom box on a dialog. The picture widget itself stays hidden; it
 * creates two PictureBox widgets on the dialog, each backed by a QImage that the picture paints
 * into and the box only copies to the screen. Its data comes from a Source of values and callbacks
 * (stations, scan range, colours, snapping, list rows and selection). SetSource, PlaceSpectrum and
 * PlaceZoom clear the images and redraw them fully, while single bars are painted over the
 * existing images as a scan finds stations or as the selected bar blinks. Moving the pointer over
 * the spectrum sets the zoom centre, a click selects the nearest list row, and a context menu
 * saves the spectrum as BMP (the screen image) or WMF/EMF (redrawn on a metafile canvas), with the
 * file choice, beep and error box replaceable through ExportServices.
 */
#include "controls/ScannerPicture.h"

#include "controls/FileDialogColumns.h"
#include "controls/ScreenFont.h"

#include "model/ColorNames.h"
#include "model/MetafileCanvas.h"
#include "model/TuningText.h"

#include "platform/AtomicFile.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QImageWriter>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace {

// The spectrum and the zoom box: each shows its picture's image, which the
// drawing routines paint into at any time (a scan draws each bar as it finds
// it), and hands its mouse to the picture.
class PictureBox : public QWidget {
public:
    enum Kind { kSpectrum, kZoom };
    PictureBox(QWidget *Parent, TScannerPicture *Picture, Kind K)
        : QWidget(Parent), picture_(Picture), kind_(K)
    {
        setObjectName(K == kSpectrum ? QStringLiteral("Spectrum") : QStringLiteral("Zoom"));
        // Moves arrive without a button held, so the label follows the pointer.
        setMouseTracking(K == kSpectrum);
        setContextMenuPolicy(K == kSpectrum ? Qt::DefaultContextMenu : Qt::NoContextMenu);
        resize(K == kSpectrum ? tSpectrumLayout::kDesignWidth : tSpectrumLayout::kZoomDesignWidth,
               tSpectrumLayout::kDesignHeight);
    }
    // Once detached, every handler below returns early, so a box that outlives the picture no
    // longer reaches it.
    void Detach() { picture_ = nullptr; }
    void SetMenu(QMenu *Menu) { menu_ = Menu; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!picture_)
            return;
        QPainter p(this);
        // The image is drawn at its own size, so any part of the box it does not cover is left
        // unpainted.
        p.drawImage(0, 0, kind_ == kSpectrum ? picture_->SpectrumImage() : picture_->ZoomImage());
    }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        if (picture_ && kind_ == kSpectrum)
            picture_->SpectrumMouseMove(e->position().toPoint());
    }
    void mousePressEvent(QMouseEvent *e) override
    {
        if (picture_ && kind_ == kSpectrum)
            picture_->SpectrumMouseDown(e->position().toPoint());
    }
    void contextMenuEvent(QContextMenuEvent *e) override
    {
        if (menu_)
            menu_->popup(e->globalPos());
    }

private:
    TScannerPicture *picture_;
    Kind kind_;
    // The menu is a child of the spectrum box; the QPointer reads null if the menu is deleted
    // before the box.
    QPointer<QMenu> menu_;
};

QLabel *makeLabel(QWidget *Parent, const char *Name, Qt::Alignment Align)
{
    auto *l = new QLabel(Parent);
    l->setObjectName(QLatin1String(Name));
    l->setFont(ScreenFont());
    l->setAlignment(Align | Qt::AlignVCenter);
    l->setAutoFillBackground(false);  // transparent over the picture
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

// Returned by reference when the Source has no station list. Its static lifetime keeps that
// reference valid.
const std::vector<tFoundStation> kNoStations;

}  // namespace

TScannerPicture::TScannerPicture(QWidget *Parent) : QWidget(Parent)
{
    hide();
    setObjectName(QStringLiteral("ScannerPicture"));
    // The boxes are children of Parent, not of this widget, so Qt does not delete them together
    // with the picture; the destructor handles that.
    auto *spectrum = new PictureBox(Parent, this, PictureBox::kSpectrum);
    auto *zoom = new PictureBox(Parent, this, PictureBox::kZoom);
    spectrum_ = spectrum;
    zoom_ = zoom;

    lFreq_ = makeLabel(spectrum, "LFreq", Qt::AlignRight);
    lFreq_->hide();  // until the pointer moves over the plot
    zFreq_ = makeLabel(zoom, "ZFreq", Qt::AlignHCenter);

    // The menu belongs to the spectrum box and is destroyed with it.
    saveMenu_ = new QMenu(spectrum);
    saveMenu_->setObjectName(QStringLiteral("SaveMenu"));
    saveBmp_ = saveMenu_->addAction(QStringLiteral("Bitmap (.BMP)"), this, &TScannerPicture::SaveAsBMP);
    saveWmf_ = saveMenu_->addAction(QStringLiteral("Metafile (.WMF)"), this, &TScannerPicture::SaveAsWMF);
    saveEmf_ = saveMenu_->addAction(QStringLiteral("Enhanced Metafile (.EMF)"), this, &TScannerPicture::SaveAsEMF);
    spectrum->SetMenu(saveMenu_);

    // The timer is only started by StartBlinker. Each timeout steps the blinking bar once.
    blinker_ = new QTimer(this);
    blinker_->setObjectName(QStringLiteral("Blinker"));
    blinker_->setInterval(250);
    connect(blinker_, &QTimer::timeout, this, &TScannerPicture::BlinkerTimer);

    placeLabels();
    SpectrumPaint();
    ZoomPaint();
}

TScannerPicture::~TScannerPicture()
{
    // The boxes belong to the dialog, which may outlive the picture by a
    // moment: they stop calling back now.
    blinker_->stop();
    // A box the dialog has already deleted reads as null through its QPointer and is skipped.
    for (QWidget *box : {spectrum_.data(), zoom_.data()})
        if (auto *b = static_cast<PictureBox *>(box)) {
            b->Detach();
            delete b;
        }
}

void TScannerPicture::SetSource(Source S)
{
    source_ = std::move(S);
    SpectrumPaint();
    ZoomPaint();
}

void TScannerPicture::SetExportServices(ExportServices S)
{
    services_ = std::move(S);
}

void TScannerPicture::PlaceSpectrum(const QRect &Geometry)
{
    spectrum_->setGeometry(Geometry);
    // The size the design units are scaled to, in both boxes.
    w_ = std::max(1, Geometry.width());
    h_ = std::max(1, Geometry.height());
    placeLabels();
    SpectrumPaint();
    ZoomPaint();
}

void TScannerPicture::PlaceZoom(const QRect &Geometry)
{
    zoom_->setGeometry(Geometry);
    placeLabels();
    ZoomPaint();
}

void TScannerPicture::placeLabels()
{
    // Both 12 pixels high: LFreq over the spectrum's top right corner, ZFreq
    // over the lower part of the zoom box.
    const int lw = std::min(60, spectrum_->width());
    // The frequency label is up to 60 pixels wide, 2 pixels in from the right edge. For a 400-wide
    // box it sits at x = 338.
    lFreq_->setGeometry(spectrum_->width() - lw - 2, 1, lw, 12);
    zFreq_->setGeometry(0, std::max(0, zoom_->height() - 16), zoom_->width(), 12);
}

void TScannerPicture::SetScanRunning(bool Running)
{
    scanRunning_ = Running;
    // Besides the disabled menu entries, exportTo also refuses to run while a scan is going on.
    for (QAction *a : {saveBmp_, saveWmf_, saveEmf_})
        a->setEnabled(!Running);
}

const std::vector<tFoundStation> &TScannerPicture::stations() const
{
    return source_.Stations ? *source_.Stations : kNoStations;
}

tSpectrumLayout TScannerPicture::Layout() const
{
    tSpectrumLayout l;
    l.W = w_;
    l.H = h_;
    l.ScanStart = source_.ScanStart;
    l.ScanEnd = source_.ScanEnd;
    return l;
}

tSpectrumColours TScannerPicture::Colours() const
{
    tSpectrumColours c;
    c.Text = source_.ScannerText;
    c.Mono = source_.ScannerMono;
    c.Stereo = source_.ScannerStereo;
    c.Background = source_.ScannerBackground;
    c.Axis = source_.ScannerAxis;
    return c;
}

tSpectrumFonts TScannerPicture::Fonts() const
{
    return tSpectrumFonts::Of(ScreenFont());
}

void TScannerPicture::clearImage(QImage &Image, const QWidget *Box) const
{
    // Whatever the picture leaves unpainted (its last column and row) shows
    // the dialog behind it.
    if (Image.size() != Box->size() || Image.format() != QImage::Format_RGB32)
        Image = QImage(Box->size(), QImage::Format_RGB32);
    Image.fill(Box->palette().color(QPalette::Window));
}

void TScannerPicture::paintOn(QImage &Image, QWidget *Box, const std::function<void(SpectrumCanvas &)> &Paint)
{
    // Paints on top of whatever the image already holds. Only redrawBox clears it first, which is
    // why single bars can be added during a scan.
    QPainter p(&Image);
    const tSpectrumFonts fonts = Fonts();
    PainterSpectrumCanvas canvas(p, fonts);
    Paint(canvas);
    p.end();
    Box->update();
}

void TScannerPicture::redrawBox(QImage &Image, QWidget *Box, QLabel *Label,
                                const std::function<void(SpectrumCanvas &)> &Paint)
{
    QPalette pal = Label->palette();
    // The label's text colour follows the scanner text colour on every full redraw, so a colour
    // change reaches the labels together with the picture.
    pal.setColor(QPalette::WindowText, ColorFromIndex(source_.ScannerText));
    Label->setPalette(pal);
    clearImage(Image, Box);
    paintOn(Image, Box, Paint);
}

void TScannerPicture::DrawSpectrum()
{
    redrawBox(spectrumImage_, spectrum_, lFreq_, [this](SpectrumCanvas &Canvas) {
        PaintSpectrumFrame(Canvas, Layout(), Colours(), source_.ReportsStereo);
    });
}

void TScannerPicture::paintRecord(QImage &Image, QWidget *Box, int Index,
                                  const std::function<void(SpectrumCanvas &, const tFoundStation &)> &Paint)
{
    const auto &list = stations();
    // Index counts from 1. With three stations, Index 3 paints list[2], while 0 or 4 paints
    // nothing. A null image, meaning no full redraw has happened yet, is also skipped.
    if (Index < 1 || Index > static_cast<int>(list.size()) || Image.isNull())
        return;
    const tFoundStation &station = list[static_cast<std::size_t>(Index - 1)];
    paintOn(Image, Box, [&](SpectrumCanvas &Canvas) { Paint(Canvas, station); });
}

void TScannerPicture::DrawStationBar(int Index, bool Blink)
{
    paintRecord(spectrumImage_, spectrum_, Index, [&](SpectrumCanvas &Canvas, const tFoundStation &Station) {
        PaintStationBar(Canvas, Layout(), Colours(), Station, Blink);
    });
}

void TScannerPicture::DrawAllBars()
{
    const int n = static_cast<int>(stations().size());
    for (int i = 1; i <= n; ++i)
        DrawStationBar(i, false);
}

void TScannerPicture::SpectrumPaint()
{
    DrawSpectrum();
    // The frame is drawn first, because it clears the image; the bars are then painted over it.
    DrawAllBars();
}

void TScannerPicture::ZoomPaint()
{
    redrawBox(zoomImage_, zoom_, zFreq_, [this](SpectrumCanvas &Canvas) {
        PaintZoomBox(Canvas, Layout(), Colours(), zoomCentre_, source_.FMStep, stations());
    });
    // A zoom centre of 0 means the pointer has not been over the plot yet, so the label keeps its
    // current text.
    if (zoomCentre_ != 0)
        zFreq_->setText(FrequencyKey(zoomCentre_));
}

void TScannerPicture::DrawZoomBar(int Index, int Slot)
{
    paintRecord(zoomImage_, zoom_, Index, [&](SpectrumCanvas &Canvas, const tFoundStation &Station) {
        PaintZoomBar(Canvas, Layout(), Colours(), Station, Slot);
    });
}

void TScannerPicture::StartBlinker() { blinker_->start(); }
void TScannerPicture::StopBlinker() { blinker_->stop(); }

QWidget *TScannerPicture::Spectrum() const { return spectrum_; }
QWidget *TScannerPicture::Zoom() const { return zoom_; }

void TScannerPicture::SpectrumMouseMove(const QPoint &P)
{
    // During a scan, pointer moves change neither the label nor the zoom.
    if (scanRunning_)
        return;
    const tSpectrumLayout l = Layout();
    if (!l.InPlot(P.x(), P.y())) {
        // Leaving the plot hides the label but keeps the last zoom centre and zoom picture.
        lFreq_->hide();
        return;
    }
    double f = l.PointerFrequency(P.x());
    // Without a Snap callback, the raw pointer frequency is used.
    if (source_.Snap)
        f = source_.Snap(f);
    lFreq_->setText(FrequencyKey(f));
    lFreq_->show();
    zoomCentre_ = f;
    ZoomPaint();
}

void TScannerPicture::SpectrumMouseDown(const QPoint &P)
{
    if (scanRunning_)
        return;
    const tSpectrumLayout l = Layout();
    if (!l.InPlot(P.x(), P.y()) || !source_.RowFreqTexts)
        return;
    const QStringList rows = source_.RowFreqTexts();
    if (rows.isEmpty())
        return;
    double f = l.PointerFrequency(P.x());
    if (source_.Snap)
        f = source_.Snap(f);
    const int row = NearestFrequencyRow(rows, f);
    // A negative result means no row matched, and then nothing is selected.
    if (row >= 0 && source_.SelectRow)
        source_.SelectRow(row);
}

void TScannerPicture::BlinkerTimer()
{
    // Nothing here may fail the timer: every index is checked.
    if (!source_.SelectedRow || !source_.RowFreqTexts)
        return;
    const int row = source_.SelectedRow();
    if (row < 0)
        return;
    const bool running = blinker_->isActive();
    // The timer is stopped while the bars are repainted and restarted only if it was running
    // before. A direct call while it is stopped therefore does one step without starting it.
    blinker_->stop();
    const QStringList rows = source_.RowFreqTexts();
    // A row beyond the list's texts gives 0, and then no bar blinks.
    const int j = row < rows.size() ? StationOfFrequencyText(stations(), rows[row]) : 0;
    if (blinkingBar_ > 0)
        DrawStationBar(blinkingBar_, false);
    blinkingBar_ = j;
    if (j > 0) {
        DrawStationBar(j, barBlinkPhase_);
        // The phase flips on each tick, so the bar alternates between its two looks every 250 ms.
        barBlinkPhase_ = !barBlinkPhase_;
    }
    if (running)
        blinker_->start();
}

// ---- export ----

void TScannerPicture::DrawSpectrumToCanvas(SpectrumCanvas &Canvas) const
{
    // Draws the whole spectrum, frame and every bar, in one call onto any canvas. The metafile
    // exports use it, so they are drawn from the data rather than copied from spectrumImage_.
    PaintSpectrum(Canvas, Layout(), Colours(), source_.ReportsStereo, stations());
}

QByteArray TScannerPicture::WmfBytes() const
{
    const tSpectrumLayout l = Layout();
    const tSpectrumFonts fonts = Fonts();
    WmfSpectrumCanvas canvas(l.X(tSpectrumLayout::kDesignWidth), l.Y(tSpectrumLayout::kDesignHeight), fonts);
    DrawSpectrumToCanvas(canvas);
    return canvas.Finish();
}

QByteArray TScannerPicture::EmfBytes() const
{
    const tSpectrumLayout l = Layout();
    const tSpectrumFonts fonts = Fonts();
    EmfSpectrumCanvas canvas(l.X(tSpectrumLayout::kDesignWidth), l.Y(tSpectrumLayout::kDesignHeight), fonts,
                             QLatin1String(kMetafileCreator), QLatin1String(kMetafileTitle));
    DrawSpectrumToCanvas(canvas);
    return canvas.Finish();
}

bool TScannerPicture::SaveBmpFile(const QString &Path)
{
    // The spectrum repainted (the blinking bar shown) is what is saved.
    SpectrumPaint();
    QByteArray bytes;
    // The image is encoded into memory first, so a failed encode leaves any existing file
    // untouched, and the file is written in one WriteFileAtomically call.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "bmp");
    if (!writer.write(spectrumImage_))
        return false;
    buffer.close();
    return WriteFileAtomically(Path, bytes);
}

bool TScannerPicture::SaveWmfFile(const QString &Path) const
{
    return WriteFileAtomically(Path, WmfBytes());
}

bool TScannerPicture::SaveEmfFile(const QString &Path) const
{
    return WriteFileAtomically(Path, EmfBytes());
}

void TScannerPicture::SaveAsBMP()
{
    exportTo(kBmpFilter, "bmp", [this](const QString &Path) { return SaveBmpFile(Path); });
}

void TScannerPicture::SaveAsWMF()
{
    exportTo(kWmfFilter, "wmf", [this](const QString &Path) { return SaveWmfFile(Path); });
}

void TScannerPicture::SaveAsEMF()
{
    exportTo(kEmfFilter, "emf", [this](const QString &Path) { return SaveEmfFile(Path); });
}

void TScannerPicture::exportTo(const char *Filter, const char *Suffix,
                               const std::function<bool(const QString &)> &Write)
{
    if (scanRunning_)
        return;
    // Owner of the dialogs below; it is null when the spectrum box is gone.
    QWidget *owner = spectrum_ ? spectrum_->window() : nullptr;
    const QString filter = QLatin1String(Filter), suffix = QLatin1String(Suffix);
    QString path;
    if (services_.ChooseFile) {
        // A ChooseFile callback replaces the file dialog completely. An empty result cancels the
        // export.
        path = services_.ChooseFile(owner, filter, suffix);
    } else {
        // Asks before overwriting; the folder must exist.
        QFileDialog dialog(owner, QString(), QString(), filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(suffix);
        FitFileDialogColumns(dialog);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            path = dialog.selectedFiles().constFirst();
    }
    // A cancelled choice ends here without any beep or message.
    if (path.isEmpty())
        return;
    if (Write(path))
        return;
    // On a failed write the user hears a beep and then sees the error box; both come from
    // ExportServices when it provides them.
    if (services_.Beep)
        services_.Beep();
    else
        QApplication::beep();
    if (services_.ErrorBox)
        services_.ErrorBox(owner, QLatin1String(kSaveError));
    else
        QMessageBox::critical(owner, QStringLiteral("Kelvano"), QLatin1String(kSaveError));
}
