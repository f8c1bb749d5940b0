/*
 * Builds and adjusts the "Y"/"N" line masks shared by the mixer dialogs; each function returns a
 * new string and leaves its input untouched.
 */
#include "dialogs/LineMask.h"

#include <algorithm>

namespace LineMask {

// A negative count gives an empty mask.
QString None(int Lines) { return QString(std::max(0, Lines), QLatin1Char('N')); }

QString Fit(const QString &Stored, const QString &Current)
{
    // For example, Stored "yn" and Current "NNNY" give "YN" from Stored plus "NY" from Current,
    // which is "YNNY".
    QString mask = Stored.toUpper().left(Current.size());
    mask += Current.mid(mask.size());
    return mask;
}

QString DropSilent(const QString &Mask, const HasVolume &Has)
{
    QString mask = Mask;
    for (int i = 0; i < mask.size(); ++i)
        if (!Has(i))
            mask[i] = QLatin1Char('N');
    return mask;
}

QString FromTicks(const std::vector<bool> &Ticked, const HasVolume &Has)
{
    QString mask;
    for (int i = 0; i < int(Ticked.size()); ++i)
        mask += Ticked[i] && Has(i) ? QLatin1Char('Y') : QLatin1Char('N');
    return mask;
}

bool AnyShown(const QString &Mask) { return Mask.contains(QLatin1Char('Y')); }

}  // namespace LineMask
