/*
 * Draws each row of a presets list and sets up the list widget that shows those rows. AttachTo
 * must run first. It measures the list's font to get the list width, derives the row height from
 * it, installs the delegate and fixes the list's size. Until then listWidth_ stays at 400, and S,
 * sizeHint, paint and NewHeader all scale against whatever listWidth_ holds. paint asks the
 * RowSource for each row's data and the FrequencyText callback for the frequency string at paint
 * time, so the delegate keeps no copy of the presets. The stereo and mono pictures are built once,
 * in the constructor.
 */
#include "controls/PresetRowDelegate.h"

#include <QBitmap>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <algorithm>
#include <cmath>

#include "model/TextHelpers.h"
#include "model/TuningText.h"
#include "platform/RegionalSettings.h"

namespace {

// Design positions of a 400-wide list.
constexpr int kNumberX = 15;
constexpr int kFrequencyX = 40;
constexpr int kBandX = 85;
constexpr int kPictureX = 110;
constexpr int kNameX = 135;
constexpr int kTextTop = 2;
// The x positions of the three vertical lines. In paint, the first ends the number's cell, the
// second ends the band's cell, and the third sits between the picture (110) and the name (135).
constexpr int kColumnLines[] = {33, 108, 127};

// A picture drawn on white, the white made transparent.
QPixmap masked(const QImage &Image)
{
    QPixmap P = QPixmap::fromImage(Image);
    P.setMask(QBitmap::fromImage(Image.createMaskFromColor(QColor(Qt::white).rgb(), Qt::MaskInColor)));
    return P;
}

// Rings two pixels thick in Colour on a white 16 x 16 square, the white
// made transparent.
QPixmap rings(const QColor &Colour, std::initializer_list<QRect> Rings)
{
    QImage I(16, 16, QImage::Format_RGB32);
    I.fill(Qt::white);
    QPainter p(&I);
    // Antialiasing is off so every ring pixel is either Colour or the white ground, with no
    // blended edge pixels in between.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(Colour, 2));
    p.setBrush(Qt::NoBrush);
    for (const QRect &R : Rings)
        p.drawEllipse(R);
    p.end();
    return masked(I);
}

}  // namespace

// The pictures are made here once and shared by every paint, rather than being drawn for each row.
TPresetRowDelegate::TPresetRowDelegate(RowSource Rows, FrequencyText Text, QObject *parent)
    : QStyledItemDelegate(parent), rows_(std::move(Rows)), text_(std::move(Text)), stereo_(StereoPicture()),
      mono_(MonoPicture())
{
}

int TPresetRowDelegate::S(int x) const
{
    // Scales a design x against the real list width and rounds to the nearest integer. At width
    // 480, x = 85 gives 102 and x = 33 gives 39.6, which becomes 40. At width 400 every value is
    // returned unchanged.
    return static_cast<int>(std::nearbyint(static_cast<double>(x) * listWidth_ / 400.0));
}

QString TPresetRowDelegate::MegahertzText(const tPreset &Preset)
{
    return regional().formatFixed(Preset.Frequency, 3, 3);
}

QString TPresetRowDelegate::KilohertzOnAMText(const tPreset &Preset)
{
    // Frequency holds MHz, so an AM preset is multiplied by 1000 to give whole kHz: 0.531 becomes
    // 531.
    if (Preset.Band == bAM)
        return regional().formatFixed(Preset.Frequency * 1000.0, 1, 0);
    return regional().formatFixed(Preset.Frequency, 3, 3);
}

QPixmap TPresetRowDelegate::StereoPicture()
{
    // Two overlapping rings: two channels.
    return rings(QColor(0x80, 0x00, 0x00), {QRect(1, 4, 8, 8), QRect(7, 4, 8, 8)});
}

QPixmap TPresetRowDelegate::MonoPicture()
{
    // One ring.
    return rings(QColor(0x00, 0x00, 0x80), {QRect(4, 4, 8, 8)});
}

int TPresetRowDelegate::ListWidthFor(const QFont &Font, const QString &Sample)
{
    // The column from 40 to 85 holds the text and two pixels on each side.
    const int Need = QFontMetrics(Font).horizontalAdvance(Sample) + 4;
    const int Column = kBandX - kFrequencyX;
    // For example, if the sample measures 50 pixels, Need is 54 and the column is 45, so the width
    // is 400 × 54 / 45 = 480, which makes the column S(40)..S(85) = 48..102, exactly 54 pixels. A
    // sample that already fits keeps the list at 400; the list never gets narrower than the
    // design.
    return std::max(400, static_cast<int>(std::ceil(400.0 * Need / Column)));
}

void TPresetRowDelegate::AttachTo(QListWidget *List, double DesignHeight)
{
    List->setSelectionMode(QAbstractItemView::SingleSelection);
    List->setUniformItemSizes(true);
    List->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Silver rows on the viewport alone. A palette of its own on the list
    // would reach its scroll bar, and the style keeps the scroll bar's
    // pictures in the process-wide pixmap cache under the palette's key: a
    // new key for every dialog opened, so each showing left its pictures
    // behind there (about 2.5 kB) until the cache's limit.
    QPalette silver = List->viewport()->palette();
    silver.setColor(QPalette::Base, QColor(0xC0, 0xC0, 0xC0));
    silver.setColor(QPalette::Text, Qt::black);
    List->viewport()->setPalette(silver);

    // The width is measured on "000.000", the frequency text's form. It has to be set before the
    // row height and the fixed size below, because both scale by it.
    listWidth_ = ListWidthFor(List->font(), QStringLiteral("000.000"));
    const int Height = RoundToInt(DesignHeight * listWidth_ / 400.0);
    // With DesignHeight 259 and width 480, Height is 311 and the design row gives 311 × 17 / 259 ≈
    // 20. A font line of 18 pixels would push the row to 21, and 17 is the floor either way.
    rowHeight_ = std::max({RoundToInt(Height * 17.0 / 259.0), List->fontMetrics().height() + 3, 17});
    List->setItemDelegate(this);
    const int Frame = List->frameWidth();
    // The width adds the vertical scroll bar's extent, so the rows still get the full listWidth_
    // beside it; the height holds exactly fifteen rows inside the frame.
    List->setFixedSize(listWidth_ + 2 * Frame + List->style()->pixelMetric(QStyle::PM_ScrollBarExtent),
                       15 * rowHeight_ + 2 * Frame);
}

QWidget *TPresetRowDelegate::NewHeader(QWidget *Parent, const QListWidget *List, QLabel *Count) const
{
    auto *Header = new QWidget(Parent);
    Header->setObjectName(QStringLiteral("Header"));
    const int Frame = List->frameWidth();
    int Height = 0;
    const struct {
        const char *Name;
        const char *Text;
        int X;
    } Headings[] = {{"Label1", "CH", 15}, {"Label2", "Frequency", 43}, {"Label4", "S/M Name", 109}};
    for (const auto &H : Headings) {
        auto *L = new QLabel(QLatin1String(H.Text), Header);
        L->setObjectName(QLatin1String(H.Name));
        QFont F = L->font();
        F.setBold(true);
        L->setFont(F);
        QPalette P = L->palette();
        P.setColor(QPalette::WindowText, QColor(0x80, 0x00, 0x00));  // maroon
        L->setPalette(P);
        L->adjustSize();
        // The frame offset plus the scaled design x lines each heading up with its column inside
        // the list. This only holds after AttachTo has set listWidth_.
        L->move(Frame + S(H.X), 2);
        Height = std::max(Height, L->height());
    }
    Count->setParent(Header);
    Count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Count->adjustSize();
    // The header is as wide as the list, and its height is the tallest label plus 2 pixels above
    // and 2 below. Count is placed only after this, because its position depends on the header's
    // width.
    Header->setFixedSize(List->width(), std::max(Height, Count->height()) + 4);
    Count->move(Header->width() - Count->width() - 4, 2);
    return Header;
}

QSize TPresetRowDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return QSize(listWidth_, rowHeight_);
}

void TPresetRowDelegate::paint(QPainter *Painter, const QStyleOptionViewItem &Option,
                               const QModelIndex &Index) const
{
    // Row data is fetched at paint time, so a changed preset shows on the next repaint without any
    // model change.
    const tPresetRow Row = rows_(Index.row());
    const QRect R = Option.rect;
    const bool Selected = Option.state & QStyle::State_Selected;
    // The rows' own colours are the viewport's (see AttachTo); the
    // selection's the list's.
    const auto *View = qobject_cast<const QAbstractItemView *>(Option.widget);
    // When the option carries no item view, the option's own palette supplies the row colours.
    const QPalette &Rows = View ? View->viewport()->palette() : Option.palette;
    // The pen, brush and font changes below are undone by restore, so they do not carry over to
    // the next item painted with the same painter.
    Painter->save();
    Painter->fillRect(R, Selected ? Option.palette.highlight() : Rows.base());
    const QColor TextColour = Selected ? Option.palette.highlightedText().color() : Rows.text().color();

    if (Row.Current) {
        Painter->setPen(Qt::red);
        Painter->setBrush(Qt::red);
        const QPoint A(R.left() + S(4), R.top() + S(5));
        const QPoint B(R.left() + S(11), R.top() + S(12));
        // The dot spans design units (4,5) to (11,12), a 7 × 7 square. Its vertical offsets are
        // scaled by S as well, so the dot grows with the list's width.
        Painter->drawEllipse(QRect(A, QSize(B.x() - A.x(), B.y() - A.y())));
        Painter->setBrush(Qt::NoBrush);
    }

    Painter->setFont(Option.font);
    Painter->setPen(TextColour);
    for (int x : kColumnLines)
        Painter->drawLine(R.left() + S(x), R.top(), R.left() + S(x), R.bottom());

    const int Top = R.top() + S(kTextTop);
    // A QRect's bottom is top + height − 1, so the +1 makes the text box reach the row's last
    // pixel line.
    const int Height = R.bottom() - Top + 1;
    // Each text is clipped to its column, from S(x) to Right, so a long name or frequency stops at
    // the next column line instead of running past it.
    auto text = [&](int x, int Right, const QString &T) {
        Painter->drawText(QRect(R.left() + S(x), Top, Right - (R.left() + S(x)), Height),
                          Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, T);
    };
    text(kNumberX, R.left() + S(kColumnLines[0]), TwoDigits(Row.Number));
    if (Row.Preset.Stored) {
        text(kFrequencyX, R.left() + S(kBandX), text_(Row.Preset));
        text(kBandX, R.left() + S(kColumnLines[1]), Row.Preset.Band == bAM ? QStringLiteral("AM")
                                                                            : QStringLiteral("FM"));
        // The name has no column line after it, so it runs to the row's right edge.
        text(kNameX, R.right() + 1, Row.Preset.Name);
        // The 16 × 16 picture is drawn unscaled at the row's top, whatever the list width.
        Painter->drawPixmap(R.left() + S(kPictureX), R.top(), Row.Preset.Stereo ? stereo_ : mono_);
    }

    // With SetBottomLines(true), each row after the first also gets a line on its last pixel row,
    // directly above the next row's top line.
    if (Index.row() > 0) {
        Painter->setPen(QPen(TextColour, 1, Qt::SolidLine));
        Painter->drawLine(R.left(), R.top(), R.right(), R.top());
        if (bottomLines_)
            Painter->drawLine(R.left(), R.bottom(), R.right(), R.bottom());
    }
    Painter->restore();
}
