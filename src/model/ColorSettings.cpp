/*
 * Checks the shape of the kColorSettings table at compile time and converts a row's stored byte to
 * and from its settings text. The conversion follows the row's palette: the 16 colours, the LED
 * colours or the digit styles. ColorSettingsInStartOrder lists the rows by their StartOrder.
 */
#include "model/ColorSettings.h"

namespace {

// The table's shape, checked as it compiles.
constexpr bool rowsInSettingOrder()
{
    for (int i = 0; i < kColorSettingCount; ++i)
        if (static_cast<int>(kColorSettings[static_cast<std::size_t>(i)].Setting) != i)
            return false;
    return true;
}

constexpr bool startOrderIsAPermutation()
{
    for (int place = 0; place < kColorSettingCount; ++place) {
        int rows = 0;
        for (const tColorSettingRow &row : kColorSettings)
            rows += row.StartOrder == place ? 1 : 0;
        if (rows != 1)
            return false;
    }
    return true;
}
}  // namespace

static_assert(rowsInSettingOrder(), "kColorSettings: one row per setting, in enum order");
// Together these ensure ColorSettingsInStartOrder fills every slot exactly once, so none of its
// pointers stays nullptr.
static_assert(startOrderIsAPermutation(), "kColorSettings: each start-up place once");

std::array<const tColorSettingRow *, kColorSettingCount> ColorSettingsInStartOrder()
{
    std::array<const tColorSettingRow *, kColorSettingCount> rows{};
    for (const tColorSettingRow &row : kColorSettings)
        rows[static_cast<std::size_t>(row.StartOrder)] = &row;
    return rows;
}

std::uint8_t FactoryValue(const tColorSettingRow &Row)
{
    // LED rows keep their factory colour as a 16-colour index, which is mapped to its LED. For
    // example, MAROON (1) gives LED 2 (RED).
    return Row.Palette == palLed ? AnyColorToLedIndex(Row.Factory) : Row.Factory;
}

std::uint8_t ColorSettingFromText(const tColorSettingRow &Row, const QString &Text)
{
    if (Row.Palette == palStyle)
        return DigitStyleFromName(Text);
    const std::uint8_t index = ColorIndexFromName(Text);
    // kUnknownName is returned unmapped, because AnyColorToLedIndex would turn 255 into LED 0.
    if (index == kUnknownName || Row.Palette == palColors)
        return index;
    return AnyColorToLedIndex(index);
}

bool ColorSettingText(const tColorSettingRow &Row, std::uint8_t Value, QString &Text)
{
    // Cleared first because the name functions leave Text untouched for out-of-range values. Those
    // cases return true with empty Text; only style numbers above 3 return false.
    Text.clear();
    switch (Row.Palette) {
    case palColors:
        ColorName(Value, Text);
        return true;
    case palLed:
        LedColorName(Value, Text);
        return true;
    case palStyle:
        if (Value >= kDigitStyleCount)
            return false;
        Text = DigitStyleName(Value);
        return true;
    }
    return false;
}
