/*
 * Draws every menu icon with QPainter at run time instead of loading image files. kImages holds
 * one row per icon index, giving a glyph kind, a tile colour and, for text glyphs, the letters.
 * MenuImage passes a row to drawIcon, which renders it at 16 and 32 pixels through drawTile;
 * drawTile paints the rounded tile and hands the painter to drawGlyph. All glyph coordinates are
 * on a 16-unit grid scaled by the tile size. MenuImage and PresetImage each keep a function-local
 * cache, so each picture is drawn at most once per index.
 */
#include "main/MenuImages.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <QVector>

#include <array>

namespace {

// What is drawn on an icon's tile.
enum class Glyph {
    Text, ArrowLeft, ArrowRight, DoubleLeft, DoubleRight, Up, Down, Plus, Minus, Stop, Dot, Bars, Rising,
    Lines, Speaker, SpeakerCross, Wave, Rings, Cross, Clock, Moon, Screen, Folder, Disk, Play, Sliders, Grid, Power,
};

// One icon's recipe. Tile is an ARGB value used for the tile fill and, by the Disk glyph, for the
// cut-out in its shutter.
struct tImage {
    Glyph Shape;
    QRgb Tile;
    const char *Text;  // Glyph::Text only
};

// One row per icon, in the list's order.
constexpr std::array<tImage, kMenuImageCount> kImages{{
    {Glyph::Text, 0xff3060a0, "R"},        // 0
    {Glyph::Rings, 0xff2a8a4a, nullptr},   // 1
    {Glyph::Text, 0xff2060c0, "i"},        // 2 About
    {Glyph::Play, 0xff3a7a3a, nullptr},    // 3 the tray's Actions
    {Glyph::Clock, 0xffc07020, nullptr},   // 4 Alarm
    {Glyph::Text, 0xffb03030, "C"},        // 5 Clear
    {Glyph::Cross, 0xffb03030, nullptr},   // 6 Clear all
    {Glyph::Screen, 0xff405070, nullptr},  // 7 Display
    {Glyph::Text, 0xff806020, "E"},        // 8 Edit presets
    {Glyph::Grid, 0xff6a3a8a, nullptr},    // 9 Radio progs manager
    {Glyph::Wave, 0xff2a6a8a, nullptr},    // 10 the tray's Wave
    {Glyph::Text, 0xff505050, "W"},        // 11
    {Glyph::Screen, 0xff2a7a6a, nullptr},  // 12 Show / hide the window
    {Glyph::Text, 0xff505050, "T"},        // 13
    {Glyph::Text, 0xff2060c0, "?"},        // 14 Help
    {Glyph::Lines, 0xff2a7a6a, nullptr},   // 15 Show / hide the menu
    {Glyph::Text, 0xff3060a0, "J"},        // 16 Jump to
    {Glyph::Text, 0xff2a8a4a, "M"},        // 17 Memory
    {Glyph::Sliders, 0xff506070, nullptr}, // 18 Mixer
    {Glyph::SpeakerCross, 0xff904040, nullptr},  // 19 Mute
    {Glyph::Text, 0xff806020, "O"},        // 20 Organize
    {Glyph::Text, 0xff3060a0, "P"},        // 21 Presets
    {Glyph::Lines, 0xff806020, nullptr},   // 22 Presets list
    {Glyph::Folder, 0xffa08020, nullptr},  // 23 Load presets
    {Glyph::Text, 0xff505050, "F"},        // 24
    {Glyph::Dot, 0xff802020, nullptr},     // 25 Start recording
    {Glyph::Text, 0xff505050, "N"},        // 26
    {Glyph::Text, 0xff806020, "ab"},       // 27 Rename
    {Glyph::Text, 0xff506070, "0"},        // 28 Reset
    {Glyph::Clock, 0xff6a3a8a, nullptr},   // 29 Radio progs handler
    {Glyph::Disk, 0xff2a6a8a, nullptr},    // 30 Save wave
    {Glyph::DoubleLeft, 0xff3a7a3a, nullptr},   // 31 Scan left
    {Glyph::Bars, 0xff3a7a3a, nullptr},         // 32 Scanner
    {Glyph::DoubleRight, 0xff3a7a3a, nullptr},  // 33 Scan right
    {Glyph::Stop, 0xffa03030, nullptr},         // 34 Scan stop
    {Glyph::Text, 0xff6a3a8a, "S"},        // 35 Scripting
    {Glyph::Folder, 0xff6a3a8a, nullptr},  // 36 Load script
    {Glyph::Text, 0xff506070, "V"},        // 37 Set the volume
    {Glyph::Sliders, 0xff405070, nullptr}, // 38 Settings
    {Glyph::Rising, 0xff2a8a4a, nullptr},  // 39 Signal strength
    {Glyph::Moon, 0xff303070, nullptr},    // 40 Sleep
    {Glyph::Minus, 0xff3060a0, nullptr},   // 41 Step -
    {Glyph::Plus, 0xff3060a0, nullptr},    // 42 Step +
    {Glyph::Rings, 0xff3060a0, nullptr},   // 43 Stereo
    {Glyph::ArrowLeft, 0xff3060a0, nullptr},   // 44 Tune left
    {Glyph::ArrowRight, 0xff3060a0, nullptr},  // 45 Tune right
    {Glyph::Speaker, 0xff506070, nullptr},     // 46 the tray's Volume
    {Glyph::Down, 0xff506070, nullptr},        // 47 Volume down
    {Glyph::Up, 0xff506070, nullptr},          // 48 Volume up
    {Glyph::Power, 0xffa03030, nullptr},       // 49 Exit
}};

// Paints the glyph of image over a tile already drawn, in white unless the glyph sets its own
// colours. s is pixels per grid unit, so a 32-pixel tile gives s = 2 and grid point (8, 8) lands
// at pixel (16, 16).
void drawGlyph(QPainter &p, const tImage &image, double s)
{
    const QColor ink(Qt::white);
    // Stroke width grows with the tile: 1.6 pixels at 16, 3.2 at 32. Round caps and joins keep
    // line ends soft at both sizes.
    QPen pen(ink, s * 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    auto pt = [s](double x, double y) { return QPointF(x * s, y * s); };
    // Fills a solid triangle with no outline, then restores the stroke pen and the empty brush so
    // later strokes in the same case are not filled.
    auto triangle = [&](QPointF a, QPointF b, QPointF c) {
        p.setBrush(ink);
        p.setPen(Qt::NoPen);
        p.drawPolygon(QPolygonF(QVector<QPointF>{a, b, c}));
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
    };
    switch (image.Shape) {
    case Glyph::Text: {
        QFont f = p.font();
        // Multi-letter labels such as "ab" get a smaller font so they fit: at 32 pixels a single
        // letter is 22 pixels high and two letters are 16.
        f.setPixelSize(int(s * (qstrlen(image.Text) > 1 ? 8 : 11)));
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRectF(0, 0, 16 * s, 16 * s), Qt::AlignCenter, QString::fromLatin1(image.Text));
        break;
    }
    case Glyph::ArrowLeft: triangle(pt(4, 8), pt(11, 3.5), pt(11, 12.5)); break;
    case Glyph::ArrowRight: triangle(pt(12, 8), pt(5, 3.5), pt(5, 12.5)); break;
    case Glyph::DoubleLeft:
        triangle(pt(2, 8), pt(8, 4), pt(8, 12));
        triangle(pt(8, 8), pt(14, 4), pt(14, 12));
        break;
    case Glyph::DoubleRight:
        triangle(pt(14, 8), pt(8, 4), pt(8, 12));
        triangle(pt(8, 8), pt(2, 4), pt(2, 12));
        break;
    case Glyph::Up: triangle(pt(8, 3.5), pt(3.5, 11.5), pt(12.5, 11.5)); break;
    case Glyph::Down: triangle(pt(8, 12.5), pt(3.5, 4.5), pt(12.5, 4.5)); break;
    case Glyph::Play: triangle(pt(12.5, 8), pt(5, 3.5), pt(5, 12.5)); break;
    case Glyph::Plus:
        p.drawLine(pt(8, 3.5), pt(8, 12.5));
        p.drawLine(pt(3.5, 8), pt(12.5, 8));
        break;
    case Glyph::Minus: p.drawLine(pt(3.5, 8), pt(12.5, 8)); break;
    case Glyph::Cross:
        p.drawLine(pt(4, 4), pt(12, 12));
        p.drawLine(pt(12, 4), pt(4, 12));
        break;
    case Glyph::Stop:
        p.fillRect(QRectF(pt(4.5, 4.5), pt(11.5, 11.5)), ink);
        break;
    case Glyph::Dot:
        // The recording dot is filled red with a thin white rim one grid unit wide.
        p.setBrush(QColor(0xff, 0x50, 0x50));
        p.setPen(QPen(ink, s));
        p.drawEllipse(QRectF(pt(3.5, 3.5), pt(12.5, 12.5)));
        break;
    case Glyph::Bars:
        for (int i = 0; i < 4; ++i) {
            // Bar heights alternate short and tall and grow by one per step: 4, 9, 6 and 11 units
            // for i = 0..3, all standing on y = 13.
            const double h = (i % 2 ? 8 : 4) + i;
            p.fillRect(QRectF(pt(3 + i * 2.8, 13 - h), pt(4.8 + i * 2.8, 13)), ink);
        }
        break;
    case Glyph::Rising:
        // Each bar's top rises 2.5 units per step, from y = 10.5 to 3, so the heights are 2.5, 5,
        // 7.5 and 10 units.
        for (int i = 0; i < 4; ++i)
            p.fillRect(QRectF(pt(3 + i * 2.8, 12 - i * 2.5 - 1.5), pt(4.8 + i * 2.8, 13)), ink);
        break;
    case Glyph::Lines:
        for (int i = 0; i < 3; ++i)
            p.drawLine(pt(4, 5 + i * 3), pt(12, 5 + i * 3));
        break;
    case Glyph::Speaker:
    case Glyph::SpeakerCross: {
        p.setBrush(ink);
        p.setPen(Qt::NoPen);
        p.drawPolygon(QPolygonF(QVector<QPointF>{pt(2.5, 6), pt(5, 6), pt(8.5, 3), pt(8.5, 13), pt(5, 10),
                                                 pt(2.5, 10)}));
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        if (image.Shape == Glyph::Speaker) {
            // Qt arc angles are in sixteenths of a degree, so the sound wave spans 120 degrees
            // centred on the right-hand side, from -60 to +60.
            p.drawArc(QRectF(pt(7, 5), pt(12, 11)), -60 * 16, 120 * 16);
        } else {
            p.drawLine(pt(10.5, 6), pt(14, 10));
            p.drawLine(pt(14, 6), pt(10.5, 10));
        }
        break;
    }
    case Glyph::Wave: {
        QPainterPath path(pt(2, 8));
        path.cubicTo(pt(4, 1), pt(6, 1), pt(8, 8));
        path.cubicTo(pt(10, 15), pt(12, 15), pt(14, 8));
        p.drawPath(path);
        break;
    }
    case Glyph::Rings:
        p.drawEllipse(QRectF(pt(2, 5), pt(9, 12)));
        p.drawEllipse(QRectF(pt(7, 5), pt(14, 12)));
        break;
    case Glyph::Clock:
        p.drawEllipse(QRectF(pt(3, 3), pt(13, 13)));
        p.drawLine(pt(8, 8), pt(8, 5));
        p.drawLine(pt(8, 8), pt(10.5, 9.5));
        break;
    case Glyph::Moon: {
        QPainterPath moon;
        moon.addEllipse(QRectF(pt(3, 3), pt(13, 13)));
        QPainterPath bite;
        bite.addEllipse(QRectF(pt(6, 1.5), pt(15, 10.5)));
        // Subtracting the offset bite circle from the full disc leaves a crescent, which is filled
        // rather than stroked.
        p.fillPath(moon.subtracted(bite), QColor(0xff, 0xe0, 0x70));
        break;
    }
    case Glyph::Screen:
        p.drawRect(QRectF(pt(3, 4), pt(13, 11)));
        p.drawLine(pt(6, 13), pt(10, 13));
        break;
    case Glyph::Folder:
        p.setBrush(QColor(0xff, 0xe0, 0x90));
        p.setPen(QPen(ink, s));
        p.drawPolygon(QPolygonF(QVector<QPointF>{pt(2.5, 4.5), pt(6.5, 4.5), pt(8, 6), pt(13.5, 6), pt(13.5, 12.5),
                                                 pt(2.5, 12.5)}));
        break;
    case Glyph::Disk:
        p.fillRect(QRectF(pt(3, 3), pt(13, 13)), ink);
        // The shutter is filled with the tile's own colour so it reads as a hole through the white
        // disk body.
        p.fillRect(QRectF(pt(5, 3), pt(11, 7)), QColor(image.Tile));
        p.fillRect(QRectF(pt(5, 9), pt(11, 13)), QColor(0xc0, 0xc0, 0xc0));
        break;
    case Glyph::Sliders:
        for (int i = 0; i < 3; ++i) {
            const double x = 4 + i * 4;
            p.drawLine(pt(x, 3), pt(x, 13));
            p.fillRect(QRectF(pt(x - 1.5, 5 + i * 2.5), pt(x + 1.5, 7 + i * 2.5)), ink);
        }
        break;
    case Glyph::Grid:
        p.drawRect(QRectF(pt(3, 3), pt(13, 13)));
        p.drawLine(pt(3, 6), pt(13, 6));
        p.drawLine(pt(8, 6), pt(8, 13));
        p.drawLine(pt(3, 9.5), pt(13, 9.5));
        break;
    case Glyph::Power:
        // A 300-degree arc starting at 120 degrees leaves a gap between 60 and 120 degrees at the
        // top, where the vertical stroke goes.
        p.drawArc(QRectF(pt(3, 3.5), pt(13, 13.5)), 120 * 16, 300 * 16);
        p.drawLine(pt(8, 2.5), pt(8, 8));
        break;
    }
}

// Renders one Size x Size pixmap: a transparent background, then the tile as a rounded square
// inset half a unit on each side, then the glyph.
QPixmap drawTile(const tImage &image, int Size)
{
    QPixmap pm(Size, Size);
    // Filling with transparent first matters because a fresh QPixmap has undefined contents and
    // the rounded corners leave the corner pixels uncovered.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = Size / 16.0;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(image.Tile));
    p.drawRoundedRect(QRectF(0.5 * s, 0.5 * s, 15 * s, 15 * s), 3 * s, 3 * s);
    drawGlyph(p, image, s);
    return pm;
}

// Adds a 16-pixel and a 32-pixel rendering so the icon has a sharp pixmap at normal size and at
// double density; QIcon picks or scales from these.
QIcon drawIcon(const tImage &image)
{
    QIcon icon;
    for (int size : {16, 32})
        icon.addPixmap(drawTile(image, size));
    return icon;
}

}  // namespace

// Returns icon n from the cache, drawing it on the first request. An out-of-range n yields a null
// QIcon rather than indexing past the table.
QIcon MenuImage(int n)
{
    if (n < 0 || n >= kMenuImageCount)
        return QIcon();
    // Drawn once, on first use (a QPixmap needs the application).
    static std::array<QIcon, kMenuImageCount> images;
    // A default-constructed QIcon is null, so a null entry marks an icon that has not been drawn
    // yet.
    if (images[n].isNull())
        images[n] = drawIcon(kImages[n]);
    return images[n];
}

// Draws the two preset pictures directly rather than through kImages, with no tile: a blue ring
// for 0 and two overlapping red rings for 1. Each is drawn at 16 and 32 pixels and cached the same
// way as MenuImage.
QIcon PresetImage(int n)
{
    if (n != 0 && n != 1)
        return QIcon();
    static std::array<QIcon, 2> images;
    if (images[n].isNull()) {
        // Mono: one ring; stereo: two.
        QIcon icon;
        for (int size : {16, 32}) {
            QPixmap pm(size, size);
            pm.fill(Qt::transparent);
            QPainter p(&pm);
            p.setRenderHint(QPainter::Antialiasing);
            const double s = size / 16.0;
            // The blue pen is set first for both cases; the stereo branch replaces it with red
            // before drawing.
            p.setPen(QPen(QColor(0x20, 0x60, 0xb0), 1.6 * s));
            if (n == 0) {
                p.drawEllipse(QRectF(4.5 * s, 4.5 * s, 7 * s, 7 * s));
            } else {
                p.setPen(QPen(QColor(0xc0, 0x30, 0x30), 1.6 * s));
                p.drawEllipse(QRectF(1.5 * s, 4.5 * s, 7 * s, 7 * s));
                p.drawEllipse(QRectF(7.5 * s, 4.5 * s, 7 * s, 7 * s));
            }
            icon.addPixmap(pm);
        }
        images[n] = icon;
    }
    return images[n];
}
