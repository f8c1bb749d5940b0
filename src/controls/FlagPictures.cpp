#include "controls/FlagPictures.h"

#include <QLabel>
#include <QPixmap>
#include <QVariant>

namespace {

// ---- flag pictures -------------------------------------------------------
// Drawn here pixel by pixel: '#' is the symbol (white), anything else the
// ground (black). Every row of a picture has the picture's width.

const char *const kRadio[] = {
    "...........",
    "......#....",
    "......##...",
    "......#.#..",
    "......#..#.",
    "......#..#.",
    "......#....",
    "...####....",
    "..#####....",
    "..#####....",
    "...###.....",
};

const char *const kAlarm[] = {
    "...#####...",
    ".##.....##.",
    ".#...#...#.",
    "#....#....#",
    "#....#....#",
    "#....###..#",
    "#.........#",
    "#.........#",
    ".#.......#.",
    ".##.....##.",
    "...#####...",
};

const char *const kSleep[] = {
    "...###.....",
    ".###.......",
    ".##......#.",
    "###.....###",
    "###......#.",
    "###........",
    "###........",
    ".##.....#..",
    ".###.......",
    "...###.....",
    "...........",
};

const char *const kProg[] = {
    "..........................",
    ".##.##.##.##.##.##.##.##..",
    ".##.##.##.##.##.##.##.##..",
    ".##.##.##.##.##.##.##.##..",
    ".##.##.##.##.##.##.##.##..",
    ".##.##.##.##.##.##.##.##..",
    "..........................",
    ".............##...........",
    "............####..........",
    "...........######.........",
    "..........########........",
};

const char *const kScanLeft[] = {
    ".......#......#.",
    "......##.....##.",
    ".....###....###.",
    "....####...####.",
    "...#####..#####.",
    "..######.######.",
    "...#####..#####.",
    "....####...####.",
    ".....###....###.",
    "......##.....##.",
    ".......#......#.",
};

// The property of a label that records the flag DrawFlag last put there.
const char *const kDrawnFlag = "kelvanoDrawnFlag";

struct FlagArt {
    const char *name;
    const char *const *rows;
    int height;
    bool mirrored;  // drawn from the rows read right to left
};

const FlagArt kFlags[] = {
    {"RADIO", kRadio, 11, false}, {"ALARM", kAlarm, 11, false}, {"SLEEP", kSleep, 11, false},
    {"PROG", kProg, 11, false},   {"SCANL", kScanLeft, 11, false}, {"SCANR", kScanLeft, 11, true},
};

QImage pictureOf(const FlagArt &art)
{
    const int width = static_cast<int>(qstrlen(art.rows[0]));
    QImage image(width, art.height, QImage::Format_RGB32);
    for (int y = 0; y < art.height; ++y) {
        const char *row = art.rows[y];
        for (int x = 0; x < width; ++x) {
            const char c = art.mirrored ? row[width - 1 - x] : row[x];
            image.setPixel(x, y, c == '#' ? kFlagSymbol : kFlagGround);
        }
    }
    return image;
}

}  // namespace

const QStringList &FlagNames()
{
    static const QStringList names{QStringLiteral("RADIO"), QStringLiteral("ALARM"), QStringLiteral("SLEEP"),
                                   QStringLiteral("PROG"),  QStringLiteral("SCANL"), QStringLiteral("SCANR")};
    return names;
}

QImage FlagPicture(const QString &Name)
{
    for (const FlagArt &art : kFlags) {
        if (Name == QLatin1String(art.name))
            return pictureOf(art);
    }
    return QImage();
}

QImage RecolourFlag(const QImage &Original, const QColor &PanelColour, const QColor &FlagColour)
{
    if (Original.isNull())
        return QImage();
    const QImage source = Original.convertToFormat(QImage::Format_RGB32);
    QImage result(source.size(), QImage::Format_RGB32);
    const QRgb ground = PanelColour.rgb();
    const QRgb symbol = FlagColour.rgb();
    for (int y = 0; y < source.height(); ++y) {
        const QRgb *in = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        QRgb *out = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < source.width(); ++x) {
            const QRgb colour = in[x] & 0x00ffffff;
            if (colour == (kFlagGround & 0x00ffffff))
                out[x] = ground;
            else if (colour == (kFlagSymbol & 0x00ffffff))
                out[x] = symbol;
            else
                out[x] = in[x];
        }
    }
    return result;
}

bool DrawFlag(const QString &Name, QLabel *Image, const QColor &PanelColour, const QColor &FlagColour)
{
    if (!Image)
        return false;
    // The label remembers what it was last given: the picture's name, both
    // colours and the pixmap made of them. While it still shows that pixmap
    // the same inputs keep it, so an indicator updated on every line of a
    // long macro neither recolours the picture again nor repaints the label.
    const QString drawn = Name + QLatin1Char(' ') + QString::number(PanelColour.rgba(), 16) + QLatin1Char(' ') +
                          QString::number(FlagColour.rgba(), 16);
    const QVariantList last = Image->property(kDrawnFlag).toList();
    if (last.size() == 2 && last[0].toString() == drawn && !Image->pixmap().isNull() &&
        last[1].toLongLong() == Image->pixmap().cacheKey())
        return true;
    const QImage picture = FlagPicture(Name);
    if (picture.isNull())
        return false;
    Image->setPixmap(QPixmap::fromImage(RecolourFlag(picture, PanelColour, FlagColour)));
    Image->setProperty(kDrawnFlag, QVariantList{drawn, Image->pixmap().cacheKey()});
    return true;
}
