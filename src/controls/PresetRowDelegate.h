#pragma once
// One line of a presets list: the number, the frequency, the band, a stereo
// or mono picture and the name, between thin column lines, with a red dot on
// the current preset. The presets list and the presets editor draw their
// rows with it; they differ in the frequency text and the row lines.
#include <QPixmap>
#include <QString>
#include <QStyledItemDelegate>
#include <functional>

#include "model/Presets.h"

class QLabel;
class QListWidget;

// What one row shows.
struct tPresetRow {
    int Number = 0;          // 1..100, drawn with TwoDigits ("00" for 100)
    tPreset Preset;          // frequency, band and name drawn only when Stored
    bool Current = false;    // the red dot
};

class TPresetRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using RowSource = std::function<tPresetRow(int Row)>;
    using FrequencyText = std::function<QString(const tPreset &Preset)>;

    TPresetRowDelegate(RowSource Rows, FrequencyText Text, QObject *parent = nullptr);

    // Positions are design units of a 400-wide list, drawn at
    // Round(x * ListWidth / 400).
    int ListWidth() const { return listWidth_; }
    int S(int x) const;
    // Lines across every row but the first: at its top, and with Bottom also
    // at its bottom.
    void SetBottomLines(bool Bottom) { bottomLines_ = Bottom; }

    // The frequency texts of the two dialogs: "000.000" in MHz on both bands
    // (531 kHz reads "000.531"); FM "000.000" in MHz, AM whole kHz ("531").
    static QString MegahertzText(const tPreset &Preset);
    static QString KilohertzOnAMText(const tPreset &Preset);

    // The two 16 x 16 pictures, white transparent.
    static QPixmap StereoPicture();
    static QPixmap MonoPicture();

    // The smallest list width at which the frequency column (40..85) holds
    // Sample in Font.
    static int ListWidthFor(const QFont &Font, const QString &Sample);

    // Sets List up as both dialogs show it, its rows drawn by this delegate:
    // a silver list with single selection, no editing and no horizontal
    // scroll bar, as wide as the frequency column needs in the list's font
    // and fifteen whole rows high, a row 17 design pixels of a list of
    // DesignHeight x 400 (never lower than the font).
    void AttachTo(QListWidget *List, double DesignHeight);
    // The headings over the columns of List on a new widget: "CH",
    // "Frequency" and "S/M Name" (Label1, Label2, Label4), bold maroon,
    // and Count, a label the dialog made on Parent, at the right end.
    QWidget *NewHeader(QWidget *Parent, const QListWidget *List, QLabel *Count) const;

    void paint(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const override;
    QSize sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &Index) const override;

private:
    RowSource rows_;
    FrequencyText text_;
    int listWidth_ = 400;
    int rowHeight_ = 17;
    bool bottomLines_ = false;
    QPixmap stereo_;
    QPixmap mono_;
};
