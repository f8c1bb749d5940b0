#pragma once
#include <QString>

#include <cstddef>
#include <iterator>

// The items the main window offers to other programs. Each item's name is
// written once, in kDdeItems; the publishers, the poke handlers and the item
// lists take it from there.
enum class tDdeItem {
    Frequency,
    Band,
    Stereo,
    Preset,
    Mute,
    Volume,
    HideMenu,
    HideForm,
    PosXY,
    Layout,
    OnTop,
    // (the colour and digit-style items, from kColorSettings, come here in
    // the SysItems list)
    Scan,
    Off,
    Clear,
    Memory,
    Alarm,
    Sleep,
    Hardware,
    Strenght,
    Recorder,
    RadioPrograms,
    // Not in the SysItems list.
    PresetsList,
    SysItems,
    Topics,
    Formats,
};

struct tDdeItemRow {
    tDdeItem Item;
    const char *Name;
    bool RecordingOnly;  // offered only by the editions that record
};

// In the order of tDdeItem.
inline constexpr tDdeItemRow kDdeItems[] = {
    {tDdeItem::Frequency, "Frequency", false},
    {tDdeItem::Band, "Band", false},
    {tDdeItem::Stereo, "Stereo", false},
    {tDdeItem::Preset, "Preset", false},
    {tDdeItem::Mute, "Mute", false},
    {tDdeItem::Volume, "Volume", false},
    {tDdeItem::HideMenu, "HideMenu", false},
    {tDdeItem::HideForm, "HideForm", false},
    {tDdeItem::PosXY, "PosXY", false},
    {tDdeItem::Layout, "Layout", false},
    {tDdeItem::OnTop, "OnTop", false},
    {tDdeItem::Scan, "Scan", false},
    {tDdeItem::Off, "Off", false},
    {tDdeItem::Clear, "Clear", false},
    {tDdeItem::Memory, "Memory", false},
    {tDdeItem::Alarm, "Alarm", false},
    {tDdeItem::Sleep, "Sleep", false},
    {tDdeItem::Hardware, "Hardware", false},
    {tDdeItem::Strenght, "Strenght", false},
    {tDdeItem::Recorder, "Recorder", true},
    {tDdeItem::RadioPrograms, "RadioPrograms", true},
    {tDdeItem::PresetsList, "PresetsList", false},
    {tDdeItem::SysItems, "SysItems", false},
    {tDdeItem::Topics, "Topics", false},
    {tDdeItem::Formats, "Formats", false},
};

constexpr bool DdeItemsInOrder()
{
    for (std::size_t i = 0; i < std::size(kDdeItems); ++i)
        if (static_cast<std::size_t>(kDdeItems[i].Item) != i)
            return false;
    return std::size(kDdeItems) == static_cast<std::size_t>(tDdeItem::Formats) + 1;
}
static_assert(DdeItemsInOrder(), "kDdeItems holds every item once, in the order of tDdeItem");

inline QString DdeItemName(tDdeItem Item)
{
    return QLatin1String(kDdeItems[static_cast<std::size_t>(Item)].Name);
}

// The texts of the DDE items the main window publishes. The main window only
// writes and reads texts through this interface; the server that offers them
// to other programs sits behind it.
class IDdeItems {
public:
    virtual ~IDdeItems() = default;
    // Replaces the item's text (one line; a built text may hold several,
    // separated by "\n").
    virtual void SetItemText(const QString &Item, const QString &Text) = 0;
    virtual QString ItemText(const QString &Item) const = 0;
};
