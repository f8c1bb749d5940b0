#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
bool giveIOPresent = false;

QString executableFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Before the application object exists.
    const QFileInfo exe(QStringLiteral("/proc/self/exe"));
    return exe.exists() ? QFileInfo(exe.symLinkTarget()).absolutePath() : QDir::currentPath();
}

QString homeFile(const QString &name) { return QDir(kelvanoHome()).filePath(name); }
}

QString kelvanoHome()
{
    const QString home = qEnvironmentVariable("KELVANO_HOME");
    if (!home.isEmpty())
        return QDir::cleanPath(QDir(home).absolutePath());
    return executableFolder();
}

QString iniFilePath() { return homeFile(QStringLiteral("Kelvano.ini")); }
QString archiveFilePath() { return homeFile(QStringLiteral("Kelvano.db")); }

QString tipFilePath()
{
    const QString wanted = QStringLiteral("Kelvano.txt");
    const QDir dir(kelvanoHome());
    if (QFileInfo::exists(dir.filePath(wanted)))
        return dir.filePath(wanted);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &n : names)
        if (n.compare(wanted, Qt::CaseInsensitive) == 0)
            return dir.filePath(n);
    return dir.filePath(wanted);
}

bool GiveIOPresent() { return giveIOPresent; }
void setGiveIOPresent(bool present) { giveIOPresent = present; }
