/*
 * Builds a fixed-size dialog that lists the stored presets by their trimmed names and records in
 * Selected which preset the user picks. The constructor copies each stored preset out of the given
 * table into Entries, and its number into PresetNumbers, in preset order. The row delegate paints
 * each line by calling back into these copies, so the caller's table is never read again after
 * construction. Selected starts at the current preset; SetPreset then updates it on every change
 * of the list's current line.
 */
#include "dialogs/PresetsList.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/PresetRowDelegate.h"

tdPresetsList::tdPresetsList(const tPresetsP &Table, int CurrentPreset, QWidget *owner) : tToolDialog(owner)
{
    setObjectName(QStringLiteral("dPresetsList"));
    setWindowTitle(QStringLiteral("Kelvano presets list"));
    // An out-of-range preset becomes 0, so no line is marked current and Selected starts at 0.
    current_ = IsPresetNumber(CurrentPreset) ? CurrentPreset : 0;

    presets_ = new QListWidget(this);
    presets_->setObjectName(QStringLiteral("Presets"));
    presets_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    painter_ = new TPresetRowDelegate(
        [this](int Row) {
            // A row outside 0..EntryCount-1 gets a default tPresetRow. Entries is one-based, so
            // row 0 reads Entries[1].
            tPresetRow R;
            if (Row >= 0 && Row < EntryCount) {
                R.Number = PresetNumbers[Row];
                R.Preset = Entries[Row + 1];
                R.Current = R.Number == current_;
            }
            return R;
        },
        &TPresetRowDelegate::MegahertzText, presets_);
    painter_->SetBottomLines(true);
    // Fifteen whole lines, as wide as the frequency column needs in this
    // font; every position on a line scales with it.
    painter_->AttachTo(presets_, 242);
    ListWidth = painter_->ListWidth();

    // Packs the stored presets with no gaps. Example: if only presets 3 and 7 are stored,
    // EntryCount is 2, PresetNumbers starts {3, 7}, and Entries[1] and Entries[2] hold presets 3
    // and 7.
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
    // This runs before the signals are connected, so selecting the current preset's line does not
    // reach SetPreset. Selected is therefore set by hand on the next line.
    for (int e = 0; e < EntryCount; ++e)
        if (PresetNumbers[e] == current_)
            presets_->setCurrentRow(e);
    Selected = current_;

    // The column headings and the count above the list.
    storedEntries_ = new QLabel(QStringLiteral("Stored entries: %1").arg(EntryCount), this);
    storedEntries_->setObjectName(QStringLiteral("StoredEntries"));
    QWidget *header = painter_->NewHeader(this, presets_, storedEntries_);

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
    // A click on the line that is already current emits no currentRowChanged, so clicked is
    // connected to SetPreset as well.
    connect(presets_, &QListWidget::clicked, this, [this] { SetPreset(); });
}

void tdPresetsList::SetPreset()
{
    const int Row = presets_->currentRow();
    if (Row < 0 || Row >= EntryCount)
        return;
    // A current line that is not selected leaves Selected as it was.
    if (!presets_->currentItem() || !presets_->currentItem()->isSelected())
        return;
    Selected = PresetNumbers[Row];
}
