#pragma once
#include <QByteArray>
#include <QColor>
#include <QMap>
#include <QString>

#include <cstdint>

#include "model/SpectrumCanvas.h"

// Two picture files written record by record from the published formats:
// the enhanced metafile (.emf) and the Windows metafile with its placeable
// header (.wmf). Both are drawing canvases: every FillRect becomes a
// rectangle with no outline, every Line a move and a line (the end point
// left out, as the format's own line does), every Text a text record in the
// font "Arial" at 7 points, without background. Coordinates are pixels of a
// 96-per-inch device and the picture is Width x Height of them.
//
// Pens, brushes and fonts are made once per colour or weight, kept selected
// as long as they are needed and all deleted before the end record, so the
// object handles balance. Finish() returns the whole file; nothing may be
// drawn after it.

// Little-endian record bytes shared by both writers.
class MetafileBytes {
public:
    void U8(uint8_t V) { bytes_.append(static_cast<char>(V)); }
    void U16(uint16_t V);
    void U32(uint32_t V);
    void I16(int V);  // clamped to the 16-bit range
    void I32(int32_t V) { U32(static_cast<uint32_t>(V)); }
    void F32(float V);
    void Raw(const QByteArray &B) { bytes_.append(B); }
    void PadTo4();
    void Put32At(int Offset, uint32_t V);
    int Size() const { return static_cast<int>(bytes_.size()); }
    const QByteArray &Bytes() const { return bytes_; }

private:
    QByteArray bytes_;
};

// 0x00BBGGRR, the formats' colour reference.
uint32_t ColorRef(const QColor &Colour);

class EmfSpectrumCanvas : public SpectrumCanvas {
public:
    // Description is stored in the header as the formats pair it: the
    // creating program's name and the picture's title, each ended by a NUL,
    // and one more NUL.
    EmfSpectrumCanvas(int Width, int Height, const tSpectrumFonts &Fonts, const QString &Creator,
                      const QString &Title);

    void FillRect(int Left, int Top, int Right, int Bottom, const QColor &Colour) override;
    void Line(int X1, int Y1, int X2, int Y2, const QColor &Colour) override;
    void Text(int X, int Y, const QString &Text, const QColor &Colour, bool Bold) override;
    int TextWidth(const QString &Text, bool Bold) override;

    QByteArray Finish();

    // Record types written.
    enum : uint32_t {
        EMR_HEADER = 1, EMR_EOF = 14, EMR_SETBKMODE = 18, EMR_SETTEXTCOLOR = 24, EMR_MOVETOEX = 27,
        EMR_SELECTOBJECT = 37, EMR_CREATEPEN = 38, EMR_CREATEBRUSHINDIRECT = 39, EMR_DELETEOBJECT = 40,
        EMR_RECTANGLE = 43, EMR_LINETO = 54, EMR_EXTCREATEFONTINDIRECTW = 82, EMR_EXTTEXTOUTW = 84,
    };
    // Stock objects selected instead of ours.
    enum : uint32_t {
        WHITE_BRUSH = 0x80000000, BLACK_PEN = 0x80000007, NULL_PEN = 0x80000008, SYSTEM_FONT = 0x8000000D,
    };

private:
    void begin(uint32_t Type, uint32_t Size);
    uint32_t newHandle() { return ++handles_; }
    void select(uint32_t Handle, uint32_t &Current);
    void selectPen(const QColor &Colour);
    void selectNullPen();
    void selectBrush(const QColor &Colour);
    void selectFont(bool Bold);

    int width_, height_;
    const tSpectrumFonts &fonts_;
    QString description_;
    MetafileBytes rec_;  // the records after the header
    int records_ = 0;
    uint32_t handles_ = 0;  // the last handle given out
    QMap<QRgb, uint32_t> pens_, brushes_;
    uint32_t fontHandles_[2] = {0, 0};  // regular, bold; 0 not made yet
    uint32_t pen_ = 0, brush_ = 0, font_ = 0;  // selected (0: the default)
    uint32_t textColour_ = 0xFFFFFFFF;          // none set yet
    bool finished_ = false;
};

class WmfSpectrumCanvas : public SpectrumCanvas {
public:
    WmfSpectrumCanvas(int Width, int Height, const tSpectrumFonts &Fonts);

    void FillRect(int Left, int Top, int Right, int Bottom, const QColor &Colour) override;
    void Line(int X1, int Y1, int X2, int Y2, const QColor &Colour) override;
    void Text(int X, int Y, const QString &Text, const QColor &Colour, bool Bold) override;
    int TextWidth(const QString &Text, bool Bold) override;

    QByteArray Finish();

    static constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
    static constexpr int kPlaceableSize = 22;
    // Record functions written.
    enum : uint16_t {
        META_EOF = 0x0000, META_SETBKMODE = 0x0102, META_SELECTOBJECT = 0x012D, META_DELETEOBJECT = 0x01F0,
        META_SETTEXTCOLOR = 0x0209, META_LINETO = 0x0213, META_MOVETO = 0x0214,
        META_CREATEPENINDIRECT = 0x02FA, META_CREATEFONTINDIRECT = 0x02FB,
        META_CREATEBRUSHINDIRECT = 0x02FC, META_RECTANGLE = 0x041B, META_TEXTOUT = 0x0521,
    };

private:
    void begin(uint16_t Function, int SizeWords);
    // Objects take the lowest free slot of the player's table; ours are
    // never freed before the end, so that is the count made so far.
    int newObject() { return objects_++; }
    void select(int Object, int &Current);
    int penFor(const QColor &Colour, bool Null);
    void selectFont(bool Bold);
    void setBkMode(uint16_t Mode);

    int width_, height_;
    const tSpectrumFonts &fonts_;
    MetafileBytes rec_;
    uint16_t bkMode_ = 0;  // none set yet
    int objects_ = 0;
    int maxRecordWords_ = 0;
    QMap<QRgb, int> pens_, brushes_;
    int nullPen_ = -1;
    int fontHandles_[2] = {-1, -1};
    int pen_ = -1, brush_ = -1, font_ = -1;
    uint32_t textColour_ = 0xFFFFFFFF;
    bool finished_ = false;
};
