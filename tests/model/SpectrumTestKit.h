/*
 * Supports the spectrum picture's tests in three parts: a canvas that records each drawing call as
 * an Op, two readers that parse EMF and WMF bytes back into Ops while collecting structural
 * faults, and a pixel search over a rendered image. The recording canvas and both readers drop or
 * normalise shapes so that their Op lists can be compared with one another. Each reader keeps its
 * own model of selected objects, the current point and the text state, replaying records in file
 * order. Both readers keep reading after a fault and stop only when a record's size makes the next
 * offset unknowable.
 */
#pragma once
// Shared by the spectrum picture's tests: a canvas that records what is
// drawn on it, readers that decode our own EMF and WMF files back into the
// same records (checking the files' structure on the way), and pixel
// helpers.
#include <QByteArray>
#include <QHash>
#include <QColor>
#include <QImage>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "model/SpectrumCanvas.h"

namespace spectrumkit {

// One drawn primitive; for Text only X1 and Y1 carry the position and X2, Y2 stay zero.
struct Op {
    enum Kind { Fill, Line, Text } K = Fill;
    int X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;  // Text: X1, Y1
    QRgb Colour = 0;
    QString Str;
    bool Bold = false;
    bool operator==(const Op &o) const
    {
        // Bold is compared only for Text, so Fill and Line ops match whatever their Bold field
        // holds.
        return K == o.K && X1 == o.X1 && Y1 == o.Y1 && X2 == o.X2 && Y2 == o.Y2 && Colour == o.Colour &&
               Str == o.Str && (K != Text || Bold == o.Bold);
    }
};

// Formats an op as one line, e.g. a red Line from (1,2) to (3,4) gives "line (1,2)-(3,4) #ff0000 "
// with empty text and no bold suffix.
inline QString describe(const Op &o)
{
    // Indexed by Kind, so the order here must follow the enum.
    static const char *kinds[] = {"fill", "line", "text"};
    return QStringLiteral("%1 (%2,%3)-(%4,%5) #%6 %7%8")
        .arg(QLatin1String(kinds[o.K]))
        .arg(o.X1)
        .arg(o.Y1)
        .arg(o.X2)
        .arg(o.Y2)
        .arg(o.Colour & 0xFFFFFF, 6, 16, QLatin1Char('0'))
        .arg(o.Str)
        .arg(o.Bold ? QStringLiteral(" bold") : QString());
}

// Records every operation; text widths from the given fonts.
class RecordingCanvas : public SpectrumCanvas {
public:
    // Keeps only a reference to Fonts, which must outlive the canvas.
    explicit RecordingCanvas(const tSpectrumFonts &Fonts) : fonts_(Fonts) {}
    void FillRect(int L, int T, int R, int B, const QColor &C) override
    {
        // Rectangles with no area (R <= L or B <= T) are not recorded.
        if (R > L && B > T)
            ops.push_back({Op::Fill, L, T, R, B, C.rgb(), {}, false});
    }
    void Line(int X1, int Y1, int X2, int Y2, const QColor &C) override
    {
        // A zero-length line, where both ends are the same point, is not recorded.
        if (X1 != X2 || Y1 != Y2)
            ops.push_back({Op::Line, X1, Y1, X2, Y2, C.rgb(), {}, false});
    }
    void Text(int X, int Y, const QString &T, const QColor &C, bool Bold) override
    {
        // Empty strings are not recorded.
        if (!T.isEmpty())
            ops.push_back({Op::Text, X, Y, 0, 0, C.rgb(), T, Bold});
    }
    // Widths come from the same fonts the picture is laid out with, so positions computed from
    // them agree.
    int TextWidth(const QString &T, bool Bold) override { return fonts_.Width(T, Bold); }

    // Filled in call order; tests compare it with a decoder's ops.
    QVector<Op> ops;

private:
    const tSpectrumFonts &fonts_;
};

// Little-endian read, assembling bytes from the highest down: bytes 01 02 03 04 at At give
// 0x04030201. Callers must keep At + 3 inside B.
inline uint32_t u32(const QByteArray &B, int At)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | static_cast<uint8_t>(B[At + i]);
    return v;
}
inline int32_t i32(const QByteArray &B, int At) { return static_cast<int32_t>(u32(B, At)); }
inline uint16_t u16(const QByteArray &B, int At)
{
    // Little-endian 16-bit read; At + 1 must lie inside B.
    return static_cast<uint16_t>(static_cast<uint8_t>(B[At]) | static_cast<uint8_t>(B[At + 1]) << 8);
}
inline int16_t i16(const QByteArray &B, int At) { return static_cast<int16_t>(u16(B, At)); }
inline QRgb fromColorRef(uint32_t Ref)
{
    // The reference holds red in the low byte and blue in the third, so 0x00FF0000 becomes qRgb(0,
    // 0, 255).
    return qRgb(static_cast<int>(Ref & 0xFF), static_cast<int>(Ref >> 8 & 0xFF), static_cast<int>(Ref >> 16 & 0xFF));
}

// What a reader of the file found: the drawing and any fault of structure.
struct Decoded {
    QVector<Op> ops;
    QStringList faults;
    QString description;  // EMF only
    // Picture size in the file's own units, taken from its header.
    int width = 0, height = 0;
};

// Reads EMF records in sequence and replays them into ops. It tracks created handles, the pen,
// brush and font selected, the current point and the text colour. At the end it checks that the
// last record is EOF, that the record count matches the header and that every object has been
// deleted.
inline Decoded decodeEmf(const QByteArray &B)
{
    Decoded d;
    auto fault = [&](const QString &s) { d.faults << s; };
    if (B.size() < 108) {
        fault(QStringLiteral("shorter than a header"));
        return d;
    }
    if (u32(B, 0) != 1)
        fault(QStringLiteral("first record is not the header"));
    if (B.mid(40, 4) != QByteArray(" EMF"))
        fault(QStringLiteral("no \" EMF\" signature at byte 40"));
    // The header's byte count, held at offset 48, must equal the real file length.
    if (u32(B, 48) != static_cast<uint32_t>(B.size()))
        fault(QStringLiteral("nBytes %1 but the file has %2").arg(u32(B, 48)).arg(B.size()));
    const uint32_t nRecords = u32(B, 52);
    const int nHandles = u16(B, 56);
    const uint32_t nDesc = u32(B, 60), offDesc = u32(B, 64);
    // The description is read only when it ends inside the file; otherwise it stays empty.
    if (offDesc + 2 * nDesc <= static_cast<uint32_t>(B.size()))
        for (uint32_t i = 0; i < nDesc; ++i)
            d.description += QChar(u16(B, static_cast<int>(offDesc + 2 * i)));
    // The header's bounds include both edges, so left 0 and right 99 give a width of 100.
    d.width = i32(B, 16) - i32(B, 8) + 1;
    d.height = i32(B, 20) - i32(B, 12) + 1;

    QSet<uint32_t> live;
    QHash<uint32_t, QRgb> penColour, brushColour;
    QHash<uint32_t, bool> fontBold;
    // Pens created with style 5. The rectangle check treats these as drawing no outline.
    QSet<uint32_t> nullPens;
    // Selections start as handles with the high bit set, which the code treats as stock objects. A
    // line drawn before any pen is selected is therefore reported as using a stock pen.
    uint32_t pen = 0x80000007, brush = 0x80000000, font = 0x8000000D;
    QRgb textColour = 0;
    int curX = 0, curY = 0;
    bool haveMove = false;
    int at = 0;
    uint32_t count = 0, lastType = 0;
    while (at < B.size()) {
        if (at + 8 > B.size()) {
            fault(QStringLiteral("record header cut at %1").arg(at));
            break;
        }
        const uint32_t type = u32(B, at), size = u32(B, at + 4);
        // A size below the 8-byte type and size header, not a multiple of 4, or running past the
        // end leaves the next record's offset unknown, so reading stops.
        if (size < 8 || size % 4 != 0 || at + static_cast<int>(size) > B.size()) {
            fault(QStringLiteral("record %1 at %2 has size %3").arg(type).arg(at).arg(size));
            break;
        }
        ++count;
        lastType = type;
        const int p = at + 8;
        auto created = [&](uint32_t h) {
            // Handle 0 and any handle at or beyond the header's handle count are reported, as is a
            // handle created again while it is still live.
            if (h == 0 || h >= static_cast<uint32_t>(nHandles))
                fault(QStringLiteral("handle %1 outside the table of %2").arg(h).arg(nHandles));
            if (live.contains(h))
                fault(QStringLiteral("handle %1 made twice").arg(h));
            live.insert(h);
        };
        switch (type) {
        case 38:  // CREATEPEN
            created(u32(B, p));
            penColour[u32(B, p)] = fromColorRef(u32(B, p + 16));
            if (u32(B, p + 4) == 5)
                nullPens.insert(u32(B, p));
            break;
        case 39:  // CREATEBRUSHINDIRECT
            created(u32(B, p));
            brushColour[u32(B, p)] = fromColorRef(u32(B, p + 8));
            break;
        case 82:  // EXTCREATEFONTINDIRECTW
            created(u32(B, p));
            // A font weight of 700 or more counts as bold.
            fontBold[u32(B, p)] = i32(B, p + 4 + 16) >= 700;
            break;
        case 37: {  // SELECTOBJECT
            const uint32_t h = u32(B, p);
            // Handles with the high bit set are sorted by value alone: 0x80000007 and 0x80000008
            // go to the pen, 0x80000000 and 0x80000005 to the brush, and anything else to the
            // font.
            if (h & 0x80000000u) {
                if (h == 0x80000008 || h == 0x80000007)
                    pen = h;
                else if (h == 0x80000000 || h == 0x80000005)
                    brush = h;
                else
                    font = h;
            } else if (!live.contains(h)) {
                fault(QStringLiteral("select of handle %1 not made").arg(h));
            } else if (penColour.contains(h)) {
                pen = h;
            } else if (brushColour.contains(h)) {
                brush = h;
            } else {
                font = h;
            }
            break;
        }
        case 40: {  // DELETEOBJECT
            const uint32_t h = u32(B, p);
            // remove returns false for a handle that is not live, which covers deleting twice as
            // well as deleting a handle never made.
            if (!live.remove(h))
                fault(QStringLiteral("delete of handle %1 not live").arg(h));
            if (h == pen || h == brush || h == font)
                fault(QStringLiteral("delete of selected handle %1").arg(h));
            break;
        }
        case 27:  // MOVETOEX
            curX = i32(B, p);
            curY = i32(B, p + 4);
            haveMove = true;
            break;
        case 54:  // LINETO
            // LINETO draws from the current point, so a MOVETOEX must have come first.
            if (!haveMove)
                fault(QStringLiteral("line without a move"));
            if (pen & 0x80000000u)
                fault(QStringLiteral("line with a stock pen"));
            // The current point then moves to the end of the line, so successive LINETOs chain
            // into a polyline.
            d.ops.push_back({Op::Line, curX, curY, i32(B, p), i32(B, p + 4), penColour.value(pen), {}, false});
            curX = i32(B, p);
            curY = i32(B, p + 4);
            break;
        case 43:  // RECTANGLE, null pen: one less on the right and at the bottom
            if (pen != 0x80000008 && !nullPens.contains(pen))
                fault(QStringLiteral("rectangle with an outline"));
            // Subtracting one on the right and bottom maps the file's rectangle back to the
            // canvas's inclusive edges: (10,20,31,41) becomes a fill from (10,20) to (30,40).
            d.ops.push_back({Op::Fill, i32(B, p), i32(B, p + 4), i32(B, p + 8) - 1, i32(B, p + 12) - 1,
                             brushColour.value(brush), {}, false});
            break;
        case 24:  // SETTEXTCOLOR
            textColour = fromColorRef(u32(B, p));
            break;
        case 18:  // SETBKMODE
            if (u32(B, p) != 1)
                fault(QStringLiteral("background mode not transparent"));
            break;
        case 84: {  // EXTTEXTOUTW
            // The text block starts 28 bytes into the record body. Its string and spacing offsets
            // are counted from the record's start at, not from p.
            const int ref = p + 28;
            const int n = static_cast<int>(u32(B, ref + 8));
            const int offString = static_cast<int>(u32(B, ref + 12));
            const int offDx = static_cast<int>(u32(B, ref + 32));
            if (offString + 2 * n > static_cast<int>(size) || offDx + 4 * n > static_cast<int>(size))
                fault(QStringLiteral("text record's string or spacing outside it"));
            QString s;
            for (int i = 0; i < n; ++i)
                s += QChar(u16(B, at + offString + 2 * i));
            // The text takes the colour and font selected at the moment it is drawn.
            d.ops.push_back({Op::Text, i32(B, ref), i32(B, ref + 4), 0, 0, textColour, s, fontBold.value(font)});
            break;
        }
        case 14:  // EOF
            break;
        case 1:
            // A header record is accepted only as the first record.
            if (at != 0)
                fault(QStringLiteral("second header"));
            break;
        default:
            fault(QStringLiteral("unexpected record type %1").arg(type));
        }
        at += static_cast<int>(size);
    }
    if (lastType != 14)
        fault(QStringLiteral("last record is %1, not EOF").arg(lastType));
    if (count != nRecords)
        fault(QStringLiteral("nRecords %1 but %2 records").arg(nRecords).arg(count));
    if (!live.isEmpty())
        fault(QStringLiteral("%1 objects never deleted").arg(live.size()));
    return d;
}

// Reads a placeable WMF: it checks the 22-byte placeable header and the META_HEADER, then replays
// records into ops. Its slot model reuses the lowest free index.
inline Decoded decodeWmf(const QByteArray &B)
{
    Decoded d;
    auto fault = [&](const QString &s) { d.faults << s; };
    // The file needs at least the 22-byte placeable header and the 18-byte META_HEADER.
    if (B.size() < 22 + 18) {
        fault(QStringLiteral("shorter than the headers"));
        return d;
    }
    if (u32(B, 0) != 0x9AC6CDD7)
        fault(QStringLiteral("no placeable key"));
    // The expected checksum is the XOR of the first ten 16-bit words.
    uint16_t sum = 0;
    for (int i = 0; i < 20; i += 2)
        sum ^= u16(B, i);
    if (sum != u16(B, 20))
        fault(QStringLiteral("placeable checksum %1, expected %2").arg(u16(B, 20)).arg(sum));
    if (u16(B, 14) != 96)
        fault(QStringLiteral("not 96 units per inch"));
    // Unlike the EMF reader, no one is added here, so these bounds are read as excluding the right
    // and bottom edges.
    d.width = i16(B, 10) - i16(B, 6);
    d.height = i16(B, 12) - i16(B, 8);
    const int h = 22;
    if (u16(B, h) != 1 || u16(B, h + 2) != 9 || u16(B, h + 4) != 0x0300)
        fault(QStringLiteral("META_HEADER type, size or version wrong"));
    // The size at h + 6 is in 16-bit words counted from the META_HEADER, so the 22 placeable bytes
    // are added back.
    if (22 + 2 * static_cast<int>(u32(B, h + 6)) != B.size())
        fault(QStringLiteral("header size %1 words but the file has %2 bytes").arg(u32(B, h + 6)).arg(B.size()));
    const int declaredObjects = u16(B, h + 10);
    const uint32_t declaredMax = u32(B, h + 12);

    QVector<int> table;  // slot -> kind: 0 free, 1 pen, 2 brush, 3 font
    QHash<int, QRgb> colour;
    QHash<int, bool> nullPen, bold;
    int pen = -1, brush = -1, font = -1;
    QRgb textColour = 0;
    // Text drawn before the background mode is set to 1 counts as drawn with a background.
    int bkMode = 2;  // the player's default: opaque
    int curX = 0, curY = 0, maxUsed = 0;
    uint32_t maxRecord = 0;
    int at = h + 18;
    // 0xFFFF means no record has been seen yet, so a file with no records fails the final EOF
    // check.
    uint16_t lastFunction = 0xFFFF;
    auto create = [&](int Kind) {
        // Takes the lowest free slot, so slot numbers in the file must follow the same rule. For
        // example: create a pen (slot 0), create a brush (slot 1), delete 0, then create a font
        // (slot 0).
        int slot = table.indexOf(0);
        if (slot < 0) {
            slot = table.size();
            table.push_back(0);
        }
        table[slot] = Kind;
        int used = 0;
        for (int k : table)
            used += k != 0;
        // The highest number of objects live at once, which is compared with the header's object
        // count at the end.
        maxUsed = std::max(maxUsed, used);
        return slot;
    };
    while (at < B.size()) {
        if (at + 6 > B.size()) {
            fault(QStringLiteral("record header cut"));
            break;
        }
        // A record's size counts 16-bit words and includes its own 3-word header.
        const uint32_t words = u32(B, at);
        const uint16_t fn = u16(B, at + 4);
        if (words < 3 || at + 2 * static_cast<int>(words) > B.size()) {
            fault(QStringLiteral("record %1 at %2 has %3 words").arg(fn, 0, 16).arg(at).arg(words));
            break;
        }
        maxRecord = std::max(maxRecord, words);
        lastFunction = fn;
        const int p = at + 6;
        switch (fn) {
        case 0x02FA: {
            const int s = create(1);
            // A pen whose style word is 5 draws no outline.
            nullPen[s] = u16(B, p) == 5;
            colour[s] = fromColorRef(u32(B, p + 6));
            break;
        }
        case 0x02FC: {
            const int s = create(2);
            colour[s] = fromColorRef(u32(B, p + 2));
            break;
        }
        case 0x02FB: {
            const int s = create(3);
            bold[s] = i16(B, p + 8) >= 700;
            break;
        }
        case 0x012D: {
            const int s = u16(B, p);
            if (s >= table.size() || table[s] == 0) {
                fault(QStringLiteral("select of free slot %1").arg(s));
                break;
            }
            (table[s] == 1 ? pen : table[s] == 2 ? brush : font) = s;
            break;
        }
        case 0x01F0: {
            const int s = u16(B, p);
            if (s >= table.size() || table[s] == 0)
                fault(QStringLiteral("delete of free slot %1").arg(s));
            else
                table[s] = 0;
            break;
        }
        case 0x0214:
            // These records store y before x.
            curY = i16(B, p);
            curX = i16(B, p + 2);
            break;
        case 0x0213:
            d.ops.push_back({Op::Line, curX, curY, i16(B, p + 2), i16(B, p), colour.value(pen), {}, false});
            curY = i16(B, p);
            curX = i16(B, p + 2);
            break;
        case 0x041B:
            if (!nullPen.value(pen))
                fault(QStringLiteral("rectangle with an outline"));
            // The rectangle's parameters come as bottom, right, top, left. As in EMF, right and
            // bottom are reduced by one.
            d.ops.push_back({Op::Fill, i16(B, p + 6), i16(B, p + 4), i16(B, p + 2) - 1, i16(B, p) - 1,
                             colour.value(brush), {}, false});
            break;
        case 0x0209:
            textColour = fromColorRef(u32(B, p));
            break;
        case 0x0102:
            bkMode = u16(B, p);
            break;
        case 0x0521: {
            const int n = u16(B, p);
            // The string is padded to an even byte count. For n = 5, padded is 6 and the record
            // should hold 3 + 1 + 3 + 2 = 9 words.
            const int padded = (n + 1) / 2 * 2;
            if (3 + 1 + padded / 2 + 2 != static_cast<int>(words))
                fault(QStringLiteral("text record size"));
            // Each byte of the string is read as one Latin-1 character.
            const QString s = QString::fromLatin1(B.mid(p + 2, n));
            if (bkMode != 1)
                fault(QStringLiteral("text drawn with a background"));
            // The y and x positions follow the padded string, in that order.
            d.ops.push_back({Op::Text, i16(B, p + 2 + padded + 2), i16(B, p + 2 + padded), 0, 0, textColour, s,
                             bold.value(font)});
            break;
        }
        case 0x0000:
            // An EOF record must be exactly its 3-word header.
            if (words != 3)
                fault(QStringLiteral("EOF of %1 words").arg(words));
            break;
        default:
            fault(QStringLiteral("unexpected function %1").arg(fn, 0, 16));
        }
        at += 2 * static_cast<int>(words);
    }
    if (lastFunction != 0)
        fault(QStringLiteral("last record is not EOF"));
    // Every slot must be free by the end of the file.
    if (table.count(0) != table.size())
        fault(QStringLiteral("objects never deleted"));
    if (declaredObjects < maxUsed)
        fault(QStringLiteral("header says %1 objects, %2 used").arg(declaredObjects).arg(maxUsed));
    // The header's largest record size must equal the largest size actually found.
    if (declaredMax != maxRecord)
        fault(QStringLiteral("header's largest record %1, found %2").arg(declaredMax).arg(maxRecord));
    return d;
}

// The set of columns in which the rows Y0..Y1 (both included) hold Colour.
inline QSet<int> columnsWith(const QImage &Image, int Y0, int Y1, QRgb Colour)
{
    // A column is added once, at its first matching row, and the break skips the rest of that
    // column. Alpha is ignored in the comparison, and Y0..Y1 must lie within the image.
    QSet<int> out;
    for (int x = 0; x < Image.width(); ++x)
        for (int y = Y0; y <= Y1; ++y)
            if ((Image.pixel(x, y) & 0xFFFFFF) == (Colour & 0xFFFFFF)) {
                out.insert(x);
                break;
            }
    return out;
}

}  // namespace spectrumkit
