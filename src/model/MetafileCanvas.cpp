#include "model/MetafileCanvas.h"

#include "model/TuningText.h"

#include <algorithm>
#include <cstring>

// ---- bytes ----

void MetafileBytes::U16(uint16_t V)
{
    U8(static_cast<uint8_t>(V & 0xFF));
    U8(static_cast<uint8_t>(V >> 8));
}

void MetafileBytes::U32(uint32_t V)
{
    U16(static_cast<uint16_t>(V & 0xFFFF));
    U16(static_cast<uint16_t>(V >> 16));
}

void MetafileBytes::I16(int V)
{
    U16(static_cast<uint16_t>(static_cast<int16_t>(std::clamp(V, -32768, 32767))));
}

void MetafileBytes::F32(float V)
{
    uint32_t u = 0;
    std::memcpy(&u, &V, sizeof u);
    U32(u);
}

void MetafileBytes::PadTo4()
{
    while (bytes_.size() % 4 != 0)
        U8(0);
}

void MetafileBytes::Put32At(int Offset, uint32_t V)
{
    for (int i = 0; i < 4; ++i)
        bytes_[Offset + i] = static_cast<char>((V >> (8 * i)) & 0xFF);
}

uint32_t ColorRef(const QColor &Colour)
{
    return static_cast<uint32_t>(Colour.red()) | static_cast<uint32_t>(Colour.green()) << 8 |
           static_cast<uint32_t>(Colour.blue()) << 16;
}

namespace {

// 7 points on a 96-per-inch device: a character height of 9 pixels.
constexpr int kFontHeight = -tSpectrumFonts::kPixelSize;
constexpr int kWeightRegular = 400, kWeightBold = 700;
constexpr uint8_t kAnsiCharset = 0, kVariablePitchSwiss = 0x22;
constexpr uint16_t kTransparent = 1, kOpaque = 2;
constexpr uint32_t kSolid = 0, kPsNull = 5;
constexpr int kFaceBytes = 32;

}  // namespace

// ---- enhanced metafile ----

EmfSpectrumCanvas::EmfSpectrumCanvas(int Width, int Height, const tSpectrumFonts &Fonts,
                                     const QString &Creator, const QString &Title)
    : width_(std::max(Width, 1)), height_(std::max(Height, 1)), fonts_(Fonts)
{
    description_ = Creator + QChar(0) + Title + QChar(0) + QChar(0);
    begin(EMR_SETBKMODE, 12);
    rec_.U32(kTransparent);
}

void EmfSpectrumCanvas::begin(uint32_t Type, uint32_t Size)
{
    rec_.U32(Type);
    rec_.U32(Size);
    ++records_;
}

void EmfSpectrumCanvas::select(uint32_t Handle, uint32_t &Current)
{
    if (Current == Handle)
        return;
    begin(EMR_SELECTOBJECT, 12);
    rec_.U32(Handle);
    Current = Handle;
}

void EmfSpectrumCanvas::selectPen(const QColor &Colour)
{
    const QRgb key = Colour.rgb();
    auto it = pens_.find(key);
    if (it == pens_.end()) {
        const uint32_t h = newHandle();
        begin(EMR_CREATEPEN, 28);
        rec_.U32(h);
        rec_.U32(kSolid);
        rec_.I32(1);  // width (x); y unused
        rec_.I32(0);
        rec_.U32(ColorRef(Colour));
        it = pens_.insert(key, h);
    }
    select(it.value(), pen_);
}

void EmfSpectrumCanvas::selectNullPen()
{
    select(NULL_PEN, pen_);
}

void EmfSpectrumCanvas::selectBrush(const QColor &Colour)
{
    const QRgb key = Colour.rgb();
    auto it = brushes_.find(key);
    if (it == brushes_.end()) {
        const uint32_t h = newHandle();
        begin(EMR_CREATEBRUSHINDIRECT, 24);
        rec_.U32(h);
        rec_.U32(kSolid);
        rec_.U32(ColorRef(Colour));
        rec_.U32(0);  // hatch, unused for a solid brush
        it = brushes_.insert(key, h);
    }
    select(it.value(), brush_);
}

void EmfSpectrumCanvas::selectFont(bool Bold)
{
    uint32_t &h = fontHandles_[Bold ? 1 : 0];
    if (h == 0) {
        h = newHandle();
        // The record with a plain LogFont (92 bytes).
        begin(EMR_EXTCREATEFONTINDIRECTW, 8 + 4 + 92);
        rec_.U32(h);
        rec_.I32(kFontHeight);
        rec_.I32(0);  // width: the face's own
        rec_.I32(0);  // escapement
        rec_.I32(0);  // orientation
        rec_.I32(Bold ? kWeightBold : kWeightRegular);
        rec_.U8(0);  // italic
        rec_.U8(0);  // underline
        rec_.U8(0);  // strike-out
        rec_.U8(kAnsiCharset);
        rec_.U8(0);  // output precision: default
        rec_.U8(0);  // clip precision: default
        rec_.U8(0);  // quality: default
        rec_.U8(kVariablePitchSwiss);
        const QString face = QString::fromLatin1(tSpectrumFonts::kMetafileFace);
        for (int i = 0; i < kFaceBytes; ++i)
            rec_.U16(i < face.size() ? face[i].unicode() : 0);
    }
    select(h, font_);
}

void EmfSpectrumCanvas::FillRect(int Left, int Top, int Right, int Bottom, const QColor &Colour)
{
    if (finished_ || Right <= Left || Bottom <= Top)
        return;
    // Without an outline the format's rectangle is one pixel smaller on the
    // right and at the bottom than its corners say: one more on each gives
    // exactly the area filled on screen.
    selectNullPen();
    selectBrush(Colour);
    begin(EMR_RECTANGLE, 24);
    rec_.I32(Left);
    rec_.I32(Top);
    rec_.I32(Right + 1);
    rec_.I32(Bottom + 1);
}

void EmfSpectrumCanvas::Line(int X1, int Y1, int X2, int Y2, const QColor &Colour)
{
    if (finished_ || (X1 == X2 && Y1 == Y2))
        return;
    selectPen(Colour);
    begin(EMR_MOVETOEX, 16);
    rec_.I32(X1);
    rec_.I32(Y1);
    begin(EMR_LINETO, 16);
    rec_.I32(X2);
    rec_.I32(Y2);
}

void EmfSpectrumCanvas::Text(int X, int Y, const QString &Text, const QColor &Colour, bool Bold)
{
    if (finished_ || Text.isEmpty())
        return;
    selectFont(Bold);
    const uint32_t ref = ColorRef(Colour);
    if (ref != textColour_) {
        begin(EMR_SETTEXTCOLOR, 12);
        rec_.U32(ref);
        textColour_ = ref;
    }
    const QVector<int> dx = fonts_.Advances(Text, Bold);
    const int n = static_cast<int>(Text.size());
    const int fixed = 76;  // the record up to its string
    const int stringBytes = (2 * n + 3) / 4 * 4;
    const int size = fixed + stringBytes + 4 * n;
    int width = 0;
    for (int a : dx)
        width += a;
    begin(EMR_EXTTEXTOUTW, static_cast<uint32_t>(size));
    // Bounds of the text.
    rec_.I32(X);
    rec_.I32(Y);
    rec_.I32(X + std::max(width, 1) - 1);
    rec_.I32(Y + tSpectrumFonts::kPixelSize + 1);
    rec_.U32(1);                    // graphics mode: compatible
    rec_.F32(2540.0f / 96.0f);      // page units to 0.01 mm across
    rec_.F32(2540.0f / 96.0f);      // and down
    rec_.I32(X);                    // reference point: the top left corner
    rec_.I32(Y);
    rec_.U32(static_cast<uint32_t>(n));
    rec_.U32(static_cast<uint32_t>(fixed));  // offset of the string
    rec_.U32(0);                             // options: no clipping, no background
    for (int i = 0; i < 4; ++i)
        rec_.I32(0);  // clipping rectangle, unused
    rec_.U32(static_cast<uint32_t>(fixed + stringBytes));  // offset of the spacing
    for (const QChar c : Text)
        rec_.U16(c.unicode());
    rec_.PadTo4();
    for (int a : dx)
        rec_.I32(a);
}

int EmfSpectrumCanvas::TextWidth(const QString &Text, bool Bold)
{
    return fonts_.Width(Text, Bold);
}

QByteArray EmfSpectrumCanvas::Finish()
{
    if (!finished_) {
        // Put the stock objects back and delete ours.
        select(BLACK_PEN, pen_);
        select(WHITE_BRUSH, brush_);
        select(SYSTEM_FONT, font_);
        for (uint32_t h = 1; h <= handles_; ++h) {
            begin(EMR_DELETEOBJECT, 12);
            rec_.U32(h);
        }
        begin(EMR_EOF, 20);
        rec_.U32(0);   // no palette
        rec_.U32(16);  // where a palette would start
        rec_.U32(20);  // this record's size again
        finished_ = true;
    }

    MetafileBytes file;
    const int descriptionChars = static_cast<int>(description_.size());
    const int headerFixed = 108;
    const int headerSize = headerFixed + (2 * descriptionChars + 3) / 4 * 4;
    file.U32(EMR_HEADER);
    file.U32(static_cast<uint32_t>(headerSize));
    // Bounds, inclusive, in pixels.
    file.I32(0);
    file.I32(0);
    file.I32(width_ - 1);
    file.I32(height_ - 1);
    // Frame, in 0.01 mm at 96 pixels per inch.
    file.I32(0);
    file.I32(0);
    file.I32(RoundToInt(width_ * 2540.0 / 96.0));
    file.I32(RoundToInt(height_ * 2540.0 / 96.0));
    file.U32(0x464D4520);  // " EMF"
    file.U32(0x00010000);  // version
    const int nBytesAt = file.Size();
    file.U32(0);  // file size, below
    file.U32(static_cast<uint32_t>(records_ + 1));
    file.U16(static_cast<uint16_t>(handles_ + 1));  // entry 0 is the file's own
    file.U16(0);
    file.U32(static_cast<uint32_t>(descriptionChars));
    file.U32(static_cast<uint32_t>(headerFixed));
    file.U32(0);  // palette entries
    // The reference device: 1440 x 960 pixels, 381 x 254 mm, 96 per inch.
    file.I32(1440);
    file.I32(960);
    file.I32(381);
    file.I32(254);
    file.U32(0);  // no pixel format
    file.U32(0);
    file.U32(0);  // not OpenGL
    file.U32(381000);  // the device in micrometres
    file.U32(254000);
    for (const QChar c : description_)
        file.U16(c.unicode());
    file.PadTo4();
    file.Raw(rec_.Bytes());
    file.Put32At(nBytesAt, static_cast<uint32_t>(file.Size()));
    return file.Bytes();
}

// ---- Windows metafile ----

WmfSpectrumCanvas::WmfSpectrumCanvas(int Width, int Height, const tSpectrumFonts &Fonts)
    : width_(std::clamp(Width, 1, 32767)), height_(std::clamp(Height, 1, 32767)), fonts_(Fonts)
{
}

void WmfSpectrumCanvas::setBkMode(uint16_t Mode)
{
    if (bkMode_ == Mode)
        return;
    begin(META_SETBKMODE, 4);
    rec_.U16(Mode);
    bkMode_ = Mode;
}

void WmfSpectrumCanvas::begin(uint16_t Function, int SizeWords)
{
    rec_.U32(static_cast<uint32_t>(SizeWords));
    rec_.U16(Function);
    maxRecordWords_ = std::max(maxRecordWords_, SizeWords);
}

void WmfSpectrumCanvas::select(int Object, int &Current)
{
    if (Current == Object)
        return;
    begin(META_SELECTOBJECT, 4);
    rec_.U16(static_cast<uint16_t>(Object));
    Current = Object;
}

int WmfSpectrumCanvas::penFor(const QColor &Colour, bool Null)
{
    if (Null && nullPen_ >= 0)
        return nullPen_;
    const QRgb key = Colour.rgb();
    if (!Null && pens_.contains(key))
        return pens_.value(key);
    const int object = newObject();
    begin(META_CREATEPENINDIRECT, 8);
    rec_.U16(static_cast<uint16_t>(Null ? kPsNull : kSolid));
    rec_.I16(1);  // width (x); y unused
    rec_.I16(0);
    rec_.U32(Null ? 0 : ColorRef(Colour));
    if (Null)
        nullPen_ = object;
    else
        pens_.insert(key, object);
    return object;
}

void WmfSpectrumCanvas::selectFont(bool Bold)
{
    int &object = fontHandles_[Bold ? 1 : 0];
    if (object < 0) {
        object = newObject();
        begin(META_CREATEFONTINDIRECT, 3 + (18 + kFaceBytes) / 2);
        rec_.I16(kFontHeight);
        rec_.I16(0);  // width
        rec_.I16(0);  // escapement
        rec_.I16(0);  // orientation
        rec_.I16(Bold ? kWeightBold : kWeightRegular);
        rec_.U8(0);  // italic
        rec_.U8(0);  // underline
        rec_.U8(0);  // strike-out
        rec_.U8(kAnsiCharset);
        rec_.U8(0);  // output precision
        rec_.U8(0);  // clip precision
        rec_.U8(0);  // quality
        rec_.U8(kVariablePitchSwiss);
        QByteArray face(tSpectrumFonts::kMetafileFace);
        face.resize(kFaceBytes, '\0');
        rec_.Raw(face);
    }
    select(object, font_);
}

void WmfSpectrumCanvas::FillRect(int Left, int Top, int Right, int Bottom, const QColor &Colour)
{
    if (finished_ || Right <= Left || Bottom <= Top)
        return;
    select(penFor(Colour, true), pen_);
    const QRgb key = Colour.rgb();
    int brush = brushes_.value(key, -1);
    if (brush < 0) {
        brush = newObject();
        begin(META_CREATEBRUSHINDIRECT, 7);
        rec_.U16(static_cast<uint16_t>(kSolid));
        rec_.U32(ColorRef(Colour));
        rec_.U16(0);  // hatch
        brushes_.insert(key, brush);
    }
    select(brush, brush_);
    // A solid fill looks the same in either background mode, but some
    // players draw it half transparent unless the mode is opaque.
    setBkMode(kOpaque);
    // As in the enhanced metafile: no outline makes the rectangle one pixel
    // smaller, so the corners given are one further out. Parameters come in
    // reverse order.
    begin(META_RECTANGLE, 7);
    rec_.I16(Bottom + 1);
    rec_.I16(Right + 1);
    rec_.I16(Top);
    rec_.I16(Left);
}

void WmfSpectrumCanvas::Line(int X1, int Y1, int X2, int Y2, const QColor &Colour)
{
    if (finished_ || (X1 == X2 && Y1 == Y2))
        return;
    select(penFor(Colour, false), pen_);
    begin(META_MOVETO, 5);
    rec_.I16(Y1);
    rec_.I16(X1);
    begin(META_LINETO, 5);
    rec_.I16(Y2);
    rec_.I16(X2);
}

void WmfSpectrumCanvas::Text(int X, int Y, const QString &Text, const QColor &Colour, bool Bold)
{
    if (finished_ || Text.isEmpty())
        return;
    selectFont(Bold);
    setBkMode(kTransparent);
    const uint32_t ref = ColorRef(Colour);
    if (ref != textColour_) {
        begin(META_SETTEXTCOLOR, 5);
        rec_.U32(ref);
        textColour_ = ref;
    }
    QByteArray bytes = Text.toLatin1();
    const int length = static_cast<int>(std::min<qsizetype>(bytes.size(), 32767));
    bytes.truncate(length);
    if (bytes.size() % 2 != 0)
        bytes.append('\0');
    begin(META_TEXTOUT, 3 + 1 + static_cast<int>(bytes.size()) / 2 + 2);
    rec_.U16(static_cast<uint16_t>(length));
    rec_.Raw(bytes);
    rec_.I16(Y);
    rec_.I16(X);
}

int WmfSpectrumCanvas::TextWidth(const QString &Text, bool Bold)
{
    return fonts_.Width(Text, Bold);
}

QByteArray WmfSpectrumCanvas::Finish()
{
    if (!finished_) {
        // The format has no stock objects to select instead: ours are
        // deleted as they are.
        for (int object = objects_ - 1; object >= 0; --object) {
            begin(META_DELETEOBJECT, 4);
            rec_.U16(static_cast<uint16_t>(object));
        }
        begin(META_EOF, 3);
        finished_ = true;
    }

    MetafileBytes file;
    // The placeable header: where and how large the picture is.
    file.U32(kPlaceableKey);
    file.U16(0);  // handle, unused in a file
    file.I16(0);
    file.I16(0);
    file.I16(width_);
    file.I16(height_);
    file.U16(96);  // units per inch
    file.U32(0);
    uint16_t checksum = 0;
    const QByteArray &b = file.Bytes();
    for (int i = 0; i < 20; i += 2)
        checksum ^= static_cast<uint16_t>(static_cast<uint8_t>(b[i]) | static_cast<uint8_t>(b[i + 1]) << 8);
    file.U16(checksum);
    // The metafile header.
    const int headerWords = 9;
    file.U16(1);  // in memory (not on disk by name)
    file.U16(static_cast<uint16_t>(headerWords));
    file.U16(0x0300);
    file.U32(static_cast<uint32_t>(headerWords + rec_.Size() / 2));
    file.U16(static_cast<uint16_t>(objects_));
    file.U32(static_cast<uint32_t>(maxRecordWords_));
    file.U16(0);
    file.Raw(rec_.Bytes());
    return file.Bytes();
}
