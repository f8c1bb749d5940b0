/*
 * Shows the serial ports that can be opened as a combo box, with each entry drawn as a 15 x 15
 * plug picture followed by its text. FillPorts probes the ports and stores each port's number and
 * device path in item roles, which PortAt, SelectPort and DevicePathAt read back. The private
 * Delegate sends the painting of the popup rows to DrawItem, and paintEvent uses DrawItem for the
 * closed box too, so both look the same. The constructor builds the masked picture_ and sets the
 * font before any of this runs.
 */
#include "controls/ComCombo.h"

#include "platform/SerialPort.h"

#include <QAbstractItemView>
#include <QBitmap>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QStylePainter>

#include <algorithm>

namespace {

// Our serial plug, seen from the front: a D-shaped shell with two rows of
// pins, the hood and the cable below it. '.' is the background, which the
// bottom-left pixel gives and which is left out when drawn.
const char *const kPlugRows[TComCombo::kPictureSize] = {
    "...............",
    ".#############.",
    ".#sksksksksks#.",
    "..#sssssssss#..",
    "..#sksksksks#..",
    "...#sssssss#...",
    "...#########...",
    "....#ggggg#....",
    ".....#ggg#.....",
    "......#c#......",
    ".......c.......",
    ".......c.......",
    ".......cc......",
    "........ccc....",
    "..........ccccc",
};

// Characters not listed, '.' among them, all give the background colour, which the constructor
// then masks out.
QRgb plugColour(char c)
{
    switch (c) {
    case '#': return qRgb(0x00, 0x00, 0x00);
    case 's': return qRgb(0xC0, 0xC0, 0xC0);
    case 'k': return qRgb(0x80, 0x80, 0x00);
    case 'g': return qRgb(0x80, 0x80, 0x80);
    case 'c': return qRgb(0x00, 0x00, 0x80);
    default: return qRgb(0x00, 0x80, 0x80);  // background
    }
}

// The font of the list: as large as fits a 15-pixel line.
QFont lineFont(QFont font)
{
    // Starts at 15 pixels and shrinks one pixel at a time until the line height fits. For example,
    // if a 15-pixel font were 17 high, it would try 14, then 13, and so on. It stops at 6 even if
    // that still does not fit.
    int size = TComCombo::kItemHeight;
    font.setPixelSize(size);
    while (size > 6 && QFontMetrics(font).height() > TComCombo::kItemHeight)
        font.setPixelSize(--size);
    return font;
}

}  // namespace

class TComCombo::Delegate : public QStyledItemDelegate {
public:
    explicit Delegate(TComCombo *combo) : QStyledItemDelegate(combo), combo_(combo) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        // Saving and restoring keeps DrawItem's pen, brush and font out of the view's later
        // painting.
        painter->save();
        combo_->DrawItem(*painter, index.row(), option.rect,
                         option.state.testFlag(QStyle::State_Selected));
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        const QFontMetrics fm(combo_->font());
        // Width is the picture plus the gap plus the text plus 2. For example, text 30 pixels wide
        // gives 15+5+30+2 = 52. The height is fixed, so every row is kItemHeight.
        return QSize(kPictureSize + kTextGap + fm.horizontalAdvance(index.data().toString()) + 2,
                     kItemHeight);
    }

private:
    TComCombo *combo_;
};

QImage TComCombo::PictureImage()
{
    // Every row of kPlugRows must hold kPictureSize characters, because x indexes each row up to
    // 14.
    QImage image(kPictureSize, kPictureSize, QImage::Format_RGB32);
    for (int y = 0; y < kPictureSize; ++y)
        for (int x = 0; x < kPictureSize; ++x)
            image.setPixel(x, y, plugColour(kPlugRows[y][x]));
    return image;
}

TComCombo::TComCombo(QWidget *parent) : QComboBox(parent)
{
    const QImage image = PictureImage();
    picture_ = QPixmap::fromImage(image);
    // The bottom-left pixel is '.', so the mask hides every pixel of the background colour.
    const QColor transparent = image.pixelColor(0, image.height() - 1);
    picture_.setMask(picture_.createMaskFromColor(transparent, Qt::MaskInColor));

    // Set before the delegate exists, so the delegate's sizeHint measures text with the shrunk
    // font.
    setFont(lineFont(font()));
    setItemDelegate(new Delegate(this));
}

TComCombo::~TComCombo() = default;

int TComCombo::FillPorts(int heldPort)
{
    clear();
    for (int n = 1; n <= kMaxPort; ++n) {
        // heldPort is taken without probing. The default of 0 matches no n in 1..8, so then every
        // port is probed.
        bool free = n == heldPort;
        if (!free) {
            try {
                free = comPortAvailable(n);
            } catch (...) {
                free = false;  // a failing probe only skips its port
            }
        }
        if (!free)
            continue;
        addItem(QStringLiteral("Com%1").arg(n));
        // count() - 1 is the entry just added.
        setItemData(count() - 1, n, kPortRole);
        setItemData(count() - 1, comDevicePath(n), kDeviceRole);
    }
    // With no entries, nothing is selected and the return value is 0.
    if (count() > 0)
        setCurrentIndex(0);
    return count();
}

int TComCombo::PortAt(int index) const
{
    // 0 also answers index -1, the "no selection" value. Listed ports are 1..8, so 0 never means a
    // real port.
    if (index < 0 || index >= count())
        return 0;
    return itemData(index, kPortRole).toInt();
}

bool TComCombo::SelectPort(int n)
{
    // Linear scan that selects the first match. n = 0 never matches.
    for (int i = 0; i < count(); ++i) {
        if (PortAt(i) == n) {
            setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

QString TComCombo::DevicePathAt(int index) const
{
    if (index < 0 || index >= count())
        return QString();
    return itemData(index, kDeviceRole).toString();
}

void TComCombo::DrawItem(QPainter &painter, int index, const QRect &rect, bool selected) const
{
    // The canvas colours of an owner-drawn list: the window colour and the
    // font colour, or the selection colours; a disabled box draws its
    // entries the same way.
    const QPalette &pal = palette();
    // Always Active, so an inactive or disabled box keeps the same colours.
    const QPalette::ColorGroup group = QPalette::Active;
    painter.fillRect(rect, pal.color(group, selected ? QPalette::Highlight : QPalette::Base));
    // The fill comes first, so an out-of-range row still gets its background.
    if (index < 0 || index >= count())
        return;
    painter.save();
    // The clip keeps long text inside the row.
    painter.setClipRect(rect);
    painter.drawPixmap(rect.left(), rect.top(), picture_);
    painter.setFont(font());
    painter.setPen(pal.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    const QFontMetrics fm(font());
    // A baseline at top plus ascent puts the text's top at the rect's top.
    painter.drawText(rect.left() + kPictureSize + kTextGap, rect.top() + fm.ascent(), itemText(index));
    painter.restore();
}

void TComCombo::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    // Cleared so that the style draws only the frame and arrow, and DrawItem draws the entry.
    opt.currentText.clear();
    opt.currentIcon = QIcon();
    p.drawComplexControl(QStyle::CC_ComboBox, opt);

    const int index = currentIndex();
    if (index < 0)
        return;
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &opt,
                                                QStyle::SC_ComboBoxEditField, this);
    if (field.isEmpty())
        return;
    // Centres a line at most 15 high. A field 21 high gives h = 15 and an offset of 3. A field 10
    // high gives h = 10 and an offset of 0.
    const int h = std::min(field.height(), kItemHeight);
    const QRect line(field.left(), field.top() + (field.height() - h) / 2, field.width(), h);
    // The closed box shows the highlight only while it has focus.
    DrawItem(p, index, line, hasFocus());
}

QSize TComCombo::sizeHint() const
{
    const QSize base = QComboBox::sizeHint();
    // Adds 20 pixels of width for the picture and gap, and keeps the height at least 19.
    return QSize(base.width() + kPictureSize + kTextGap, std::max(base.height(), kItemHeight + 4));
}

QSize TComCombo::minimumSizeHint() const
{
    const QSize base = QComboBox::minimumSizeHint();
    return QSize(base.width() + kPictureSize + kTextGap, std::max(base.height(), kItemHeight + 4));
}
