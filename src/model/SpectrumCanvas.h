#pragma once
#include <QColor>
#include <QFont>
#include <QString>
#include <QVector>

class QPainter;

// What the scanner's spectrum picture is drawn on: the screen (a QPainter on
// an image) or a metafile being written. The four operations follow the
// rules of the platform the picture was designed on, so that every target
// lights the same pixels:
//  - FillRect leaves out its right and bottom edges: (0, 0, 10, 5) fills
//    the columns 0..9 and the rows 0..4;
//  - Line leaves out its end point: (0, 3, 10, 3) lights the columns 0..9;
//  - Text is placed by the top left corner of its character cell and drawn
//    without a background.
class SpectrumCanvas {
public:
    virtual ~SpectrumCanvas() = default;

    virtual void FillRect(int Left, int Top, int Right, int Bottom, const QColor &Colour) = 0;
    virtual void Line(int X1, int Y1, int X2, int Y2, const QColor &Colour) = 0;
    virtual void Text(int X, int Y, const QString &Text, const QColor &Colour, bool Bold) = 0;
    virtual int TextWidth(const QString &Text, bool Bold) = 0;
};

// The picture's font: Arial 7 points (9 pixels at 96 pixels per inch), bold
// or regular. The face the screen uses is given by the caller (it has
// Arial's metrics); the metafiles name "Arial" and measure with this one.
struct tSpectrumFonts {
    static constexpr int kPixelSize = 9;
    static constexpr char kMetafileFace[] = "Arial";
    QFont Regular;
    QFont Bold;

    // The font of Family at kPixelSize, both weights.
    static tSpectrumFonts Of(const QFont &Family);
    const QFont &Font(bool IsBold) const { return IsBold ? Bold : Regular; }
    int Width(const QString &Text, bool IsBold) const;
    // The advance of each character of Text, in whole pixels, adding up to
    // Width(Text): what a metafile's text record gives as its spacing.
    QVector<int> Advances(const QString &Text, bool IsBold) const;
};

// The screen target: draws through a painter (on a QImage or a widget) with
// the rules above. Anti-aliasing is off for shapes.
class PainterSpectrumCanvas : public SpectrumCanvas {
public:
    PainterSpectrumCanvas(QPainter &Painter, const tSpectrumFonts &Fonts);

    void FillRect(int Left, int Top, int Right, int Bottom, const QColor &Colour) override;
    void Line(int X1, int Y1, int X2, int Y2, const QColor &Colour) override;
    void Text(int X, int Y, const QString &Text, const QColor &Colour, bool Bold) override;
    int TextWidth(const QString &Text, bool Bold) override;

private:
    QPainter &painter_;
    const tSpectrumFonts &fonts_;
};
