#pragma once
#include <QObject>
#include <QSignalBlocker>
#include <QVariant>

// A settings control with a range (spin box, slider) that shows a stored
// value. A stored value outside the range is shown clamped, and the control
// may announce that clamped value later without a change by the user (a
// spin box does on Enter): the settings keep the stored value until the user
// changes the control. One rule for every such control: ShowStored loads
// the control and remembers what it shows; its change handler asks
// UserChanged before it takes the control's value.

namespace ShownValue {

inline constexpr const char *kShown = "shownValue";
inline constexpr const char *kEdited = "shownValueEdited";

// Shows Stored in Control without running its handlers; the value shown
// (Stored, or the end of the range it was clamped to) counts as unchanged.
template <class Control> void ShowStored(Control *C, int Stored)
{
    const QSignalBlocker hold(C);
    C->setValue(Stored);
    C->setProperty(kShown, C->value());
    C->setProperty(kEdited, false);
}

// Whether the user has changed Control since it was loaded: its value has
// left the one loaded at least once (and counts as changed from then on,
// also when it comes back).
template <class Control> bool UserChanged(Control *C)
{
    const QVariant shown = C->property(kShown);
    if (!shown.isValid() || C->property(kEdited).toBool())
        return true;
    if (C->value() == shown.toInt())
        return false;
    C->setProperty(kEdited, true);
    return true;
}

}  // namespace ShownValue
