#pragma once
#include <array>

#include "dialogs/ToolDialog.h"
#include "model/Presets.h"

class QLabel;
class QListWidget;
class QPushButton;
class TPresetRowDelegate;

// "Kelvano presets list": the stored presets, one line each, to pick one
// from. Reads the table it is given and changes nothing; the opener reads
// Selected after OK.
class tdPresetsList : public tToolDialog {
    Q_OBJECT
public:
    tdPresetsList(const tPresetsP &Table, int CurrentPreset, QWidget *owner = nullptr);

    // The preset chosen: the current preset at first, then the one on the
    // list's current line after every change the user makes.
    int Selected = 0;
    int ListWidth = 400;
    int EntryCount = 0;
    std::array<int, kPresetCount> PresetNumbers{};  // preset of list entry i
    tPresetsP Entries;                              // entry i in element i + 1

    QListWidget *Presets() const { return presets_; }
    QLabel *StoredEntries() const { return storedEntries_; }
    QPushButton *btOk() const { return btOk_; }
    QPushButton *btCancel() const { return btCancel_; }
    TPresetRowDelegate *Painter() const { return painter_; }

    // Selected := the preset of the list's current entry (none: unchanged).
    void SetPreset();

private:
    int current_ = 0;
    QListWidget *presets_ = nullptr;
    QLabel *storedEntries_ = nullptr;
    QPushButton *btOk_ = nullptr;
    QPushButton *btCancel_ = nullptr;
    TPresetRowDelegate *painter_ = nullptr;
};
