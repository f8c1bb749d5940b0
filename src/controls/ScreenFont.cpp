/*
 * Builds the pixel-sized screen font with a fallback list of families and installs it as the
 * application font, warning once when font matching picks none of the listed families.
 */
#include "controls/ScreenFont.h"

#include <QApplication>
#include <QFontInfo>
#include <QStringList>

#include "platform/LogCategories.h"

namespace {

const QStringList &families()
{
    static const QStringList list{QString::fromLatin1(kScreenFontFamily), QStringLiteral("Arimo"),
                                  QStringLiteral("Arial")};
    return list;
}

}  // namespace

QFont ScreenFont(int PixelSize, bool Bold)
{
    QFont f(families().first());
    f.setFamilies(families());
    f.setStyleHint(QFont::SansSerif);
    // A size of zero or less falls back to kScreenFontPixelSize, so ScreenFont(0) gives an
    // 11-pixel font.
    f.setPixelSize(PixelSize > 0 ? PixelSize : kScreenFontPixelSize);
    f.setBold(Bold);
    return f;
}

bool ScreenFontInstalled()
{
    // QFontInfo reports the family that matching actually chose; any of the three listed families
    // counts as installed.
    const QString found = QFontInfo(ScreenFont()).family();
    for (const QString &family : families())
        if (found.compare(family, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void UseScreenFont()
{
    // Without a QApplication there is no widget font to set, so nothing is set and no warning is
    // given.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    QApplication::setFont(ScreenFont());
    static bool told = false;
    if (!told && !ScreenFontInstalled()) {
        told = true;
        qCWarning(lcStartup, "the font %s is not installed; some texts may not fit their controls",
                  kScreenFontFamily);
    }
}
