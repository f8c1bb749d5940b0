// Presets in the main window: selecting, storing, renaming and clearing
// presets, the ten buttons and their rows, the MEM and CLR modes and the
// three preset menus.
//
// The three menus (tray "f" items, Stations "m" items, the display popup's
// "p" items) always hold the same presets in the same order; every change
// goes through insertPresetItems / removePresetItemsAt / clearPresetMenus so
// the k-th item of each belongs to the same preset.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QSignalBlocker>
#include <QSlider>
#include <QStringView>

#include <utility>

#include "controls/LedSpeedButton.h"
#include "model/ColorNames.h"
#include "remote/DdeItems.h"
#include "dialogs/MainDialogs.h"
#include "main/DialogScope.h"
#include "main/MainWindow.h"
#include "model/TextHelpers.h"
#include "model/TuningText.h"
#include "dialogs/Beep.h"
#include "dialogs/MessageBoxes.h"
#include "main/MenuImages.h"
#include "radiocards/RadioCard.h"

namespace {
const char kMenuLetters[3] = {'f', 'm', 'p'};
}

bool tdMain::presetTunable(const tPreset &p) const
{
    if (!cardHasBand(p.Band))
        return false;
    return p.Frequency >= bandMin(p.Band) && p.Frequency <= bandMax(p.Band);
}

// ---- Selecting ----

void tdMain::SelectPreset(int n, bool Tune)
{
    // The number is checked before anything else, whatever its size.
    if (!IsPresetNumber(n)) {
        PublishPreset(0);
        return;
    }
    CancelDirectEntry();
    const tPreset &p = PresetTable[n];
    // The Preset item names only a stored preset, and it does so even when
    // the preset cannot be tuned below.
    PublishPreset(p.Stored ? n : 0);
    // A preset the card cannot tune as it is: the lower end of a band.
    if (p.Band == bFM && !card_->HasFM()) {
        TuneTo(bAM, false, card_->AMMin());
        return;
    }
    if (p.Band == bFM && (p.Frequency < card_->FMMin() || p.Frequency > card_->FMMax())) {
        TuneTo(bFM, false, card_->FMMin());
        return;
    }
    if (p.Band == bAM && !card_->HasAM()) {
        TuneTo(bFM, false, card_->FMMin());
        return;
    }
    if (p.Band == bAM && (p.Frequency < card_->AMMin() || p.Frequency > card_->AMMax())) {
        TuneTo(bAM, false, card_->AMMin());
        return;
    }
    // The former current preset is noted and dimmed before n takes its
    // place; the row check below needs to know where it was.
    const int previous = Settings.CurrentPreset;
    releasePreviousPreset(n);
    SetCurrentPreset(n);
    PresetTable[n].Current = true;
    // The buttons turn to n's row, and are drawn again when the former
    // preset was on another row.
    if (PresetRow != PresetRowOf(n) || (previous != 0 && PresetRowOf(previous) != PresetRowOf(n))) {
        PresetRow = static_cast<uint8_t>(PresetRowOf(n));
        ShowPresetRow(PresetRow);
    }
    tunePreset(n, Tune);
    // tunePreset clears the station labels, so they are set after it.
    Station->setText(p.Name);
    const QString text = StationText(p.Name, card_->Band(), card_->Frequency());
    StationNum->setText(QString::number(n));
    uncheckPresetMenus();
    checkPresetItems(n);
    const int column = PresetColumnOf(n);
    setLed(btRadio(column), PresetLedColor(n));
    setButtonHint(column, text, true);
    setWindowTitle(CaptionText(text));
    SetTrayHint(text);
}

void tdMain::releasePreviousPreset(int n)
{
    const int p = Settings.CurrentPreset;
    if (p == 0 || p > kPresetCount)
        return;
    PresetTable[p].Current = false;
    if (PresetRowOf(p) == PresetRowOf(n))
        setLed(btRadio(PresetColumnOf(p)), PresetDimColor(p));
}

void tdMain::tunePreset(int n, bool Tune)
{
    const tPreset &p = PresetTable[n];
    // The scale is switched while the card is still on its old band,
    // which is what tells whether the band changes.
    if (p.Band != card_->Band())
        ApplyBandScale(p.Band);
    const double f = SnapFrequency(p.Frequency, stepUnit(p.Band), bandMin(p.Band), bandMax(p.Band));
    if (Tune) {
        card_->Tune(p.Stereo, p.Band, f);
        applyStereoChoice(p.Stereo);
        PublishStation(f, p.Band);
    }
    // Without tuning there is no new signal to read.
    showTunedStation(p.Band, Tune);
    setMemoryItemsEnabled();
}

// ---- Storing, renaming, clearing ----

void tdMain::StorePreset(int n, const QString &Name, bool Stereo)
{
    if (!IsPresetNumber(n))
        return;
    // No name given: the user is asked for it and for the stereo flag.
    QString name = Name.trimmed();
    bool stereo = Stereo;
    if (name.isEmpty()) {
        QString asked = PresetTable[n].Name;
        bool askedStereo = PresetTable[n].Stereo;
        if (!dialogs_->AskName(this, card_->Band(), asked, askedStereo))
            return;
        name = asked.trimmed();
        stereo = askedStereo;
    }
    // Whether the slot held a preset decides below whether its menu items
    // exist already, so it is noted before the slot is written.
    const bool wasStored = PresetTable[n].Stored;
    tPreset &p = PresetTable[n];
    ::StorePreset(p, name, card_->Frequency(), card_->Band(), stereo);
    p.Current = true;
    // The three menus keep the presets in number order: a new preset with
    // higher ones after it means the menus are built again.
    if (wasStored) {
        setPresetItemsCaption(n, p.Name);
    } else {
        bool higher = false;
        for (int i = n + 1; i <= kPresetCount && !higher; ++i)
            higher = PresetTable[i].Stored;
        if (higher) {
            clearPresetMenus();
            for (int i = 1; i <= kPresetCount; ++i)
                if (PresetTable[i].Stored)
                    AddPresetMenuItems(i);
        } else {
            AddPresetMenuItems(n);
        }
    }
    BuildPresetsListItem();
    SelectPreset(n, true);
}

void tdMain::RenamePreset(int n)
{
    if (!IsPresetNumber(n))
        return;
    tPreset &p = PresetTable[n];
    QString name = p.Name;
    bool stereo = p.Stereo;
    if (!dialogs_->AskName(this, p.Band, name, stereo))
        return;
    p.Name = PresetName(name);
    p.Stereo = p.Band == bFM ? stereo : false;
    const int column = PresetColumnOf(n);
    TLedSpeedButton *b = btRadio(column);
    if (n == Settings.CurrentPreset) {
        setButtonHint(column, StationText(p.Name, p.Band, p.Frequency), true);
        Station->setText(p.Name);
    } else {
        setButtonHint(column, b->property("Hint").toString(), true);
    }
    setPresetItemsCaption(n, p.Name);
}

void tdMain::ClearPreset(int n)
{
    if (!IsPresetNumber(n))
        return;
    // The Current flag is left to the match refresh below.
    tPreset &p = PresetTable[n];
    const bool current = p.Current;
    ::ClearPreset(p);
    p.Current = current;
    // The column's button on the shown row, whatever preset it shows.
    const int column = PresetColumnOf(n);
    setButtonHint(column, QString(), false);
    setLed(btRadio(column), ColorFromIndex(DimColorIndex(LedToColorIndex(Settings.ColorFavNotAssButton))));
    // The cleared preset was the current one: the match refresh inside
    // TuneTo lets go of it.
    if (n == Settings.CurrentPreset) {
        TuneTo(card_->Band(), false, 0);
        SetCurrentPreset(0);
    }
    BuildPresetsListItem();
    const int index = presetItemIndex(n);
    if (index >= 0)
        removePresetItemsAt(index);
}

void tdMain::ClearAllPresets()
{
    if (Scanning)
        return;
    for (int i = 1; i <= kPresetCount; ++i) {
        const bool current = PresetTable[i].Current;
        ::ClearPreset(PresetTable[i]);
        PresetTable[i].Current = current;
    }
    const QColor dim = ColorFromIndex(DimColorIndex(LedToColorIndex(Settings.ColorFavNotAssButton)));
    for (int c = 1; c <= kPresetsPerRow; ++c) {
        setButtonHint(c, QString(), false);
        setLed(btRadio(c), dim);
    }
    clearPresetMenus();
    BuildPresetsListItem();
    TuneTo(card_->Band(), false, 0);
    SetCurrentPreset(0);
}

bool tdMain::IsStationStored() const
{
    for (int i = 1; i <= kPresetCount; ++i) {
        const tPreset &p = PresetTable[i];
        if (p.Stored && p.Frequency == card_->Frequency() && p.Band == card_->Band())
            return true;
    }
    return false;
}

void tdMain::SetCurrentPreset(int n)
{
    Settings.CurrentPreset = static_cast<uint8_t>(IsPresetNumber(n) ? n : 0);
    for (const char *name : {"msClear", "tmClear"})
        if (QAction *a = action(name))
            a->setEnabled(Settings.CurrentPreset != 0);
}

// ---- Buttons and rows ----

QColor tdMain::PresetLedColor(int n) const
{
    const tPreset &p = PresetTable[IsPresetNumber(n) ? n : 0];
    const uint8_t led = !p.Stored       ? Settings.ColorFavNotAssButton
                        : p.Band == bFM ? Settings.ColorFavAssButtonFM
                                        : Settings.ColorFavAssButtonAM;
    return ColorFromIndex(LedToColorIndex(led));
}

QColor tdMain::PresetDimColor(int n) const
{
    const tPreset &p = PresetTable[IsPresetNumber(n) ? n : 0];
    const uint8_t led = !p.Stored       ? Settings.ColorFavNotAssButton
                        : p.Band == bFM ? Settings.ColorFavAssButtonFM
                                        : Settings.ColorFavAssButtonAM;
    return ColorFromIndex(DimColorIndex(LedToColorIndex(led)));
}

void tdMain::setButtonHint(int Column, const QString &Text, bool Show)
{
    TLedSpeedButton *b = btRadio(Column);
    b->setProperty("Hint", Text);
    b->setProperty("ShowHint", Show);
    b->setToolTip(Show ? Text : QString());
}

void tdMain::ShowPresetRow(int r)
{
    if (r < 1 || r > kPresetsPerRow)
        return;
    for (int c = 1; c <= kPresetsPerRow; ++c) {
        const int n = PresetOfButton(r, c);
        const tPreset &p = PresetTable[n];
        TLedSpeedButton *b = btRadio(c);
        b->setLedCaption(TwoDigits(n));
        setLed(b, PresetDimColor(n));
        setButtonHint(c, StationText(p.Name, p.Band, p.Frequency), p.Stored);
    }
    if (Settings.CurrentPreset != 0 && PresetRowOf(Settings.CurrentPreset) == r)
        setLed(btRadio(PresetColumnOf(Settings.CurrentPreset)), PresetLedColor(Settings.CurrentPreset));
}

void tdMain::btRadioClick(int Column)
{
    if (Scanning || Column < 1 || Column > kPresetsPerRow)
        return;
    const int n = PresetOfButton(PresetRow, Column);
    if (!cardHasBand(PresetTable[n].Band))
        return;
    if (ClrArmed) {
        ClearPreset(n);
        ClrArmed = false;
        UpdateClrDisplay();
    } else if (MemArmed) {
        StorePreset(n, QString(), StereoOn);
        MemArmed = false;
        UpdateMemDisplay();
    } else if (PresetTable[n].Stored) {
        SelectPreset(n, true);
    }
}

void tdMain::btNextPrevTopClick()
{
    if (PresetRow <= 1)
        return;
    --PresetRow;
    ShowPresetRow(PresetRow);
}

void tdMain::btNextPrevBottomClick()
{
    if (PresetRow >= kPresetsPerRow)
        return;
    ++PresetRow;
    ShowPresetRow(PresetRow);
}

// ---- Modes and menu handlers ----

int tdMain::popupPreset() const { return PresetOfButton(PresetRow, PopupColumn); }

void tdMain::btMenuPopup(int Column)
{
    PopupColumn = qBound(1, Column, kPresetsPerRow);
    const bool stored = PresetTable[popupPreset()].Stored;
    for (const char *name : {"pmClear", "pmRename", "pmProperty"})
        if (QAction *a = action(name))
            a->setEnabled(stored);
    if (QAction *a = action("pmMemory"))
        a->setEnabled(!IsStationStored());
    if (QAction *a = action("pmClearAll"))
        a->setEnabled(true);
}

void tdMain::Popup_Memory()
{
    if (Scanning)
        return;
    StorePreset(popupPreset(), QString(), StereoOn);
}

void tdMain::Popup_Rename()
{
    if (Scanning)
        return;
    RenamePreset(popupPreset());
}

void tdMain::Popup_Clear()
{
    if (Scanning)
        return;
    ClearPreset(popupPreset());
}

void tdMain::ShowProperty()
{
    if (Scanning)
        return;
    dialogs_->PresetProperty(this, PresetTable[popupPreset()]);
}

void tdMain::Stations_ClearAll()
{
    if (Scanning)
        return;
    systemBeep();
    BusyScope scope(Busy);
    if (boxes().confirm(this, QStringLiteral("Kelvano"),
                        QStringLiteral("Are you sure that you want clear all presets?")) == QMessageBox::Yes)
        ClearAllPresets();
}

void tdMain::Stations_Memory()
{
    if (Scanning || ClrArmed || IsStationStored())
        return;
    MemArmed = !MemArmed;
    UpdateMemDisplay();
}

void tdMain::btClrClick()
{
    if (Scanning || MemArmed)
        return;
    ClrArmed = !ClrArmed;
    UpdateClrDisplay();
}

void tdMain::Stations_Rename()
{
    if (Scanning || Settings.CurrentPreset == 0)
        return;
    RenamePreset(Settings.CurrentPreset);
}

void tdMain::Stations_Clear()
{
    if (Scanning || Settings.CurrentPreset == 0)
        return;
    ClearPreset(Settings.CurrentPreset);
}

void tdMain::FavMenu(QAction *Item)
{
    if (!Item)
        return;
    const QString digits = Item->objectName().mid(1, 2);
    bool ok = false;
    int n = digits.toInt(&ok);
    if (!ok || digits.size() != 2)
        return;
    if (n == 0)
        n = 100;
    uncheckPresetMenus();
    checkPresetItem(Item);
    SelectPreset(n, true);
}

// ---- The preset menus ----

static QList<QMenu *> presetMenusOf(QMenu *tm, QMenu *ms, QMenu *pm) { return {tm, ms, pm}; }

// The preset items are checked only through checkPresetItem, which notes
// them (a click on an item checks it too, but the click's handler, FavMenu,
// unchecks and checks it again through here).
void tdMain::uncheckPresetMenus()
{
    const QList<QPointer<QAction>> checked = std::exchange(checkedPresetItems_, {});
    for (const QPointer<QAction> &a : checked)
        if (a)
            a->setChecked(false);
}

void tdMain::checkPresetItem(QAction *Item)
{
    Item->setChecked(true);
    checkedPresetItems_ << Item;
}

void tdMain::checkPresetItems(int n)
{
    const int index = presetItemIndex(n);
    if (index < 0)
        return;
    for (QMenu *m : presetMenusOf(tmPresets, msPresets, Presets)) {
        const QList<QAction *> items = m->actions();
        if (index < items.size())
            checkPresetItem(items[index]);
    }
}

int tdMain::presetItemIndex(int n) const
{
    const QString digits = TwoDigits(n);
    const QList<QAction *> items = tmPresets->actions();
    for (int i = 0; i < items.size(); ++i)
        if (QStringView(items[i]->objectName()).mid(1, 2) == digits)
            return i;
    return -1;
}

void tdMain::insertPresetItems(int n, int Index)
{
    const tPreset &p = PresetTable[n];
    const QString caption = PresetMenuPrefix(p, Settings.ShowPresetFB) + p.Name;
    const QList<QMenu *> menus = presetMenusOf(tmPresets, msPresets, Presets);
    for (int k = 0; k < 3; ++k) {
        QMenu *m = menus[k];
        auto *a = new QAction(caption, m);
        a->setObjectName(QLatin1Char(kMenuLetters[k]) + TwoDigits(n));
        a->setCheckable(true);
        a->setChecked(false);
        a->setProperty("ImageIndex", p.Stereo ? 1 : 0);
        a->setIcon(PresetImage(p.Stereo ? 1 : 0));
        connect(a, &QAction::triggered, this, [this, a] { FavMenu(a); });
        const QList<QAction *> items = m->actions();
        m->insertAction(Index >= 0 && Index < items.size() ? items[Index] : nullptr, a);
    }
}

void tdMain::AddPresetMenuItems(int n)
{
    if (IsPresetNumber(n))
        insertPresetItems(n, -1);
}

void tdMain::removePresetItemsAt(int Index)
{
    for (QMenu *m : presetMenusOf(tmPresets, msPresets, Presets)) {
        const QList<QAction *> items = m->actions();
        if (Index >= 0 && Index < items.size()) {
            m->removeAction(items[Index]);
            delete items[Index];
        }
    }
}

void tdMain::clearPresetMenus()
{
    for (QMenu *m : presetMenusOf(tmPresets, msPresets, Presets)) {
        const QList<QAction *> items = m->actions();
        for (QAction *a : items) {
            m->removeAction(a);
            delete a;
        }
    }
}

void tdMain::setPresetItemsCaption(int n, const QString &Caption)
{
    const int index = presetItemIndex(n);
    if (index < 0)
        return;
    for (QMenu *m : presetMenusOf(tmPresets, msPresets, Presets)) {
        const QList<QAction *> items = m->actions();
        if (index < items.size()) {
            items[index]->setText(Caption);
            items[index]->setProperty("ImageIndex", PresetTable[n].Stereo ? 1 : 0);
            items[index]->setIcon(PresetImage(PresetTable[n].Stereo ? 1 : 0));
        }
    }
}

void tdMain::RebuildPresetMenus()
{
    clearPresetMenus();
    for (int i = 1; i <= kPresetCount; ++i)
        if (PresetTable[i].Stored)
            AddPresetMenuItems(i);
    EnablePresetMenuItems();
}

void tdMain::EnablePresetMenuItems()
{
    for (int i = 1; i <= kPresetCount; ++i) {
        const tPreset &p = PresetTable[i];
        if (!p.Stored)
            continue;
        const int index = presetItemIndex(i);
        if (index < 0)
            continue;
        bool enabled;
        if (p.Band == bAM)
            enabled = card_->HasAM();
        else
            enabled = Settings.JapaneseFM ? InJapaneseFMRange(p.Frequency) : InFMRange(p.Frequency);
        for (QMenu *m : presetMenusOf(tmPresets, msPresets, Presets)) {
            const QList<QAction *> items = m->actions();
            if (index < items.size())
                items[index]->setEnabled(enabled);
        }
    }
}

void tdMain::RefreshPresetMenuCaptions()
{
    for (int i = 1; i <= kPresetCount; ++i) {
        const tPreset &p = PresetTable[i];
        if (p.Stored)
            setPresetItemsCaption(i, PresetMenuPrefix(p, Settings.ShowPresetFB) + p.Name);
    }
}
