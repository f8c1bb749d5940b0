#include "dialogs/PresetsList.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "controls/PresetRowDelegate.h"

namespace {

QLabel *heading(QWidget *parent, const char *name, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, QColor(0x80, 0x00, 0x00));  // maroon
    l->setPalette(p);
    l->adjustSize();
    return l;
}

}  // namespace

tdPresetsList::tdPresetsList(const tPresetsP &Table, int CurrentPreset, QWidget *owner) : tToolDialog(owner)
{
    setObjectName(QStringLiteral("dPresetsList"));
    setWindowTitle(QStringLiteral("Kelvano presets list"));
    current_ = IsPresetNumber(CurrentPreset) ? CurrentPreset : 0;

    presets_ = new QListWidget(this);
    presets_->setObjectName(QStringLiteral("Presets"));
    presets_->setSelectionMode(QAbstractItemView::SingleSelection);
    presets_->setUniformItemSizes(true);
    presets_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    presets_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    presets_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QPalette silver = presets_->palette();
    silver.setColor(QPalette::Base, QColor(0xC0, 0xC0, 0xC0));
    silver.setColor(QPalette::Text, Qt::black);
    presets_->setPalette(silver);

    // The list is wide enough for the frequency column in this font; every
    // position on a line scales with it.
    const int Frame = presets_->frameWidth();
    ListWidth = TPresetRowDelegate::ListWidthFor(presets_->font(), QStringLiteral("000.000"));
    const int DesignHeight = static_cast<int>(std::lround(242.0 * ListWidth / 400.0));
    int ItemHeight = static_cast<int>(std::nearbyint(DesignHeight * 17.0 / 259.0));
    ItemHeight = std::max({ItemHeight, presets_->fontMetrics().height() + 3, 17});
    painter_ = new TPresetRowDelegate(
        [this](int Row) {
            tPresetRow R;
            if (Row >= 0 && Row < EntryCount) {
                R.Number = PresetNumbers[Row];
                R.Preset = Entries[Row + 1];
                R.Current = R.Number == current_;
            }
            return R;
        },
        &TPresetRowDelegate::MegahertzText, presets_);
    painter_->SetListWidth(ListWidth);
    painter_->SetRowHeight(ItemHeight);
    painter_->SetBottomLines(true);
    presets_->setItemDelegate(painter_);
    // Fifteen whole lines.
    presets_->setFixedSize(ListWidth + 2 * Frame + presets_->style()->pixelMetric(QStyle::PM_ScrollBarExtent),
                           15 * ItemHeight + 2 * Frame);

    for (int i = 1; i <= kPresetCount; ++i) {
        if (!Table[i].Stored)
            continue;
        ++EntryCount;
        PresetNumbers[EntryCount - 1] = i;
        Entries[EntryCount] = Table[i];
        Entries[EntryCount].Name = Table[i].Name.trimmed();
    }
    for (int e = 0; e < EntryCount; ++e)
        presets_->addItem(Entries[e + 1].Name);
    for (int e = 0; e < EntryCount; ++e)
        if (PresetNumbers[e] == current_)
            presets_->setCurrentRow(e);
    Selected = current_;

    // The column headings and the count above the list.
    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("Header"));
    auto S = [this, Frame](int x) { return Frame + painter_->S(x); };
    QLabel *l1 = heading(header, "Label1", QStringLiteral("CH"));
    QLabel *l2 = heading(header, "Label2", QStringLiteral("Frequency"));
    QLabel *l4 = heading(header, "Label4", QStringLiteral("S/M Name"));
    l1->move(S(15), 2);
    l2->move(S(43), 2);
    l4->move(S(109), 2);
    storedEntries_ = new QLabel(QStringLiteral("Stored entries: %1").arg(EntryCount), header);
    storedEntries_->setObjectName(QStringLiteral("StoredEntries"));
    storedEntries_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    storedEntries_->adjustSize();
    const int HeaderHeight = std::max(l1->height(), storedEntries_->height()) + 4;
    header->setFixedSize(presets_->width(), HeaderHeight);
    storedEntries_->move(header->width() - storedEntries_->width() - 4, 2);

    btCancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    btCancel_->setObjectName(QStringLiteral("btCancel"));
    btCancel_->setAutoDefault(false);
    btOk_ = new QPushButton(QStringLiteral("OK"), this);
    btOk_->setObjectName(QStringLiteral("btOk"));
    btOk_->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btCancel_);
    buttons->addWidget(btOk_);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 6);
    layout->setSpacing(4);
    layout->addWidget(header);
    layout->addWidget(presets_);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(btCancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(btOk_, &QPushButton::clicked, this, &QDialog::accept);
    // Every change of the current line the user makes (mouse, arrows, Home,
    // End, page keys, typing a name) moves Selected with it.
    connect(presets_, &QListWidget::currentRowChanged, this, [this] { SetPreset(); });
    connect(presets_, &QListWidget::clicked, this, [this] { SetPreset(); });
}

void tdPresetsList::SetPreset()
{
    const int Row = presets_->currentRow();
    if (Row < 0 || Row >= EntryCount)
        return;
    if (!presets_->currentItem() || !presets_->currentItem()->isSelected())
        return;
    Selected = PresetNumbers[Row];
}
