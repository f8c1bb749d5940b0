#pragma once
#include <QString>
#include <functional>
#include <vector>

// Line masks of the program's own mixer: one letter per line of a
// destination, the destination first, "Y" when the mixer window shows the
// line and "N" when not. The mixer-options dialog and the settings page
// choose masks by the same rules, kept here.
namespace LineMask {

// Tells whether line i of the destination (0 the destination itself, i its
// source i - 1) has a volume control.
using HasVolume = std::function<bool(int i)>;

// A mask that shows none of Lines lines.
QString None(int Lines);

// Stored (upper-cased) fitted to the length of Current, the working mask of
// the same destination: a longer mask is cut, a shorter one completed with
// Current's own letters from the stored length on.
QString Fit(const QString &Stored, const QString &Current);

// Mask with "N" for every line that has no volume control: such a line
// cannot be shown.
QString DropSilent(const QString &Mask, const HasVolume &Has);

// The mask of the ticks the user left: a ticked line is "Y" when it has a
// volume control, else "N" (and the caller unticks it again).
QString FromTicks(const std::vector<bool> &Ticked, const HasVolume &Has);

// At least one line is shown.
bool AnyShown(const QString &Mask);

}  // namespace LineMask
