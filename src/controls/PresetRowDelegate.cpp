#include "controls/PresetRowDelegate.h"

#include <QBitmap>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <algorithm>
#include <cmath>

#include "model/TextHelpers.h"
#include "platform/RegionalSettings.h"

namespace {

// Design positions of a 400-wide list.
constexpr int kNumberX = 15;
constexpr int kFrequencyX = 40;
constexpr int kBandX = 85;
constexpr int kPictureX = 110;
constexpr int kNameX = 135;
constexpr int kTextTop = 2;
constexpr int kColumnLines[] = {33, 108, 127};

// A picture drawn on white, the white made transparent.
QPixmap masked(const QImage &Image)
{
    QPixmap P = QPixmap::fromImage(Image);
    P.setMask(QBitmap::fromImage(Image.createMaskFromColor(QColor(Qt::white).rgb(), Qt::MaskInColor)));
    return P;
}

QImage whiteSquare()
{
    QImage I(16, 16, QImage::Format_RGB32);
    I.fill(Qt::white);
    return I;
}

}  // namespace

TPresetRowDelegate::TPresetRowDelegate(RowSource Rows, FrequencyText Text, QObject *parent)
    : QStyledItemDelegate(parent), rows_(std::move(Rows)), text_(std::move(Text)), stereo_(StereoPicture()),
      mono_(MonoPicture())
{
}

int TPresetRowDelegate::S(int x) const
{
    return static_cast<int>(std::nearbyint(static_cast<double>(x) * listWidth_ / 400.0));
}

QString TPresetRowDelegate::MegahertzText(const tPreset &Preset)
{
    return regional().formatFixed(Preset.Frequency, 3, 3);
}

QString TPresetRowDelegate::KilohertzOnAMText(const tPreset &Preset)
{
    if (Preset.Band == bAM)
        return regional().formatFixed(Preset.Frequency * 1000.0, 1, 0);
    return regional().formatFixed(Preset.Frequency, 3, 3);
}

QPixmap TPresetRowDelegate::StereoPicture()
{
    // Two overlapping rings: two channels.
    QImage I = whiteSquare();
    QPainter p(&I);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(QColor(0x80, 0x00, 0x00), 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRect(1, 4, 8, 8));
    p.drawEllipse(QRect(7, 4, 8, 8));
    p.end();
    return masked(I);
}

QPixmap TPresetRowDelegate::MonoPicture()
{
    // One ring.
    QImage I = whiteSquare();
    QPainter p(&I);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(QColor(0x00, 0x00, 0x80), 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRect(4, 4, 8, 8));
    p.end();
    return masked(I);
}

int TPresetRowDelegate::ListWidthFor(const QFont &Font, const QString &Sample)
{
    // The column from 40 to 85 holds the text and two pixels on each side.
    const int Need = QFontMetrics(Font).horizontalAdvance(Sample) + 4;
    const int Column = kBandX - kFrequencyX;
    return std::max(400, static_cast<int>(std::ceil(400.0 * Need / Column)));
}

QSize TPresetRowDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return QSize(listWidth_, rowHeight_);
}

void TPresetRowDelegate::paint(QPainter *Painter, const QStyleOptionViewItem &Option,
                               const QModelIndex &Index) const
{
    const tPresetRow Row = rows_(Index.row());
    const QRect R = Option.rect;
    const bool Selected = Option.state & QStyle::State_Selected;
    Painter->save();
    Painter->fillRect(R, Selected ? Option.palette.highlight() : Option.palette.base());
    const QColor TextColour = Selected ? Option.palette.highlightedText().color() : Option.palette.text().color();

    if (Row.Current) {
        Painter->setPen(Qt::red);
        Painter->setBrush(Qt::red);
        const QPoint A(R.left() + S(4), R.top() + S(5));
        const QPoint B(R.left() + S(11), R.top() + S(12));
        Painter->drawEllipse(QRect(A, QSize(B.x() - A.x(), B.y() - A.y())));
        Painter->setBrush(Qt::NoBrush);
    }

    Painter->setFont(Option.font);
    Painter->setPen(TextColour);
    for (int x : kColumnLines)
        Painter->drawLine(R.left() + S(x), R.top(), R.left() + S(x), R.bottom());

    const int Top = R.top() + S(kTextTop);
    const int Height = R.bottom() - Top + 1;
    auto text = [&](int x, int Right, const QString &T) {
        Painter->drawText(QRect(R.left() + S(x), Top, Right - (R.left() + S(x)), Height),
                          Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, T);
    };
    text(kNumberX, R.left() + S(kColumnLines[0]), TwoDigits(Row.Number));
    if (Row.Preset.Stored) {
        text(kFrequencyX, R.left() + S(kBandX), text_(Row.Preset));
        text(kBandX, R.left() + S(kColumnLines[1]), Row.Preset.Band == bAM ? QStringLiteral("AM")
                                                                            : QStringLiteral("FM"));
        text(kNameX, R.right() + 1, Row.Preset.Name);
        Painter->drawPixmap(R.left() + S(kPictureX), R.top(), Row.Preset.Stereo ? stereo_ : mono_);
    }

    if (Index.row() > 0) {
        Painter->setPen(QPen(TextColour, 1, Qt::SolidLine));
        Painter->drawLine(R.left(), R.top(), R.right(), R.top());
        if (bottomLines_)
            Painter->drawLine(R.left(), R.bottom(), R.right(), R.bottom());
    }
    Painter->restore();
}
