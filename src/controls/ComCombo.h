#pragma once
#include <QComboBox>
#include <QPixmap>
#include <QRect>
#include <QStyle>

class QPainter;

// A combo box of serial ports. Each entry is drawn as a small picture of a
// serial plug followed by the entry's text; the rows are 15 pixels high and
// the font is 15 pixels high.
//
// FillPorts lists the COM ports 1..8 that the serial layer can open, as
// "Com1" .. "Com8"; every entry carries its port number and device path.
class TComCombo : public QComboBox {
    Q_OBJECT

public:
    static constexpr int kItemHeight = 15;
    static constexpr int kPictureSize = 15;
    static constexpr int kTextGap = 5;  // between the picture and the text
    static constexpr int kMaxPort = 8;
    static constexpr int kPortRole = Qt::UserRole;        // int: COM number
    static constexpr int kDeviceRole = Qt::UserRole + 1;  // QString: device node

    explicit TComCombo(QWidget *parent = nullptr);
    ~TComCombo() override;

    // Clears the list and adds "Com" + n for every n in 1..8 whose port is
    // available (comPortAvailable), or that equals heldPort (a port the
    // program itself holds open counts as free). A failing probe skips its
    // port. Selects the first entry when there is one. Returns the count.
    int FillPorts(int heldPort = 0);

    // The COM number of entry `index` (0 when there is no such entry), and
    // of the selected entry.
    int PortAt(int index) const;
    int SelectedPort() const { return PortAt(currentIndex()); }
    // Selects the entry of COM port n; false (selection unchanged) when the
    // list has none.
    bool SelectPort(int n);
    // Device node of entry `index`; empty when there is no such entry.
    QString DevicePathAt(int index) const;

    // Draws entry `index` into rect: the rect filled with the highlight colour
    // when selected, else the base colour; the plug picture at the left of
    // rect, its background colour left out; the entry's text 5 pixels right of
    // the picture, at the top of rect. An index outside the list draws the
    // fill only.
    void DrawItem(QPainter &painter, int index, const QRect &rect, bool selected) const;

    // The plug picture (15 x 15, with its transparency mask).
    const QPixmap &Picture() const { return picture_; }
    // The picture as drawn, without the mask: its background is the colour of
    // its bottom-left pixel.
    static QImage PictureImage();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    class Delegate;
    QPixmap picture_;
};
