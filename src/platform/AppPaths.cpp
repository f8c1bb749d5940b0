#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <pwd.h>
#include <unistd.h>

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

QString UserHomeFolder()
{
    const QString home = qEnvironmentVariable("HOME");
    if (QDir::isAbsolutePath(home))
        return QDir::cleanPath(home);
    const passwd *user = ::getpwuid(::geteuid());
    if (user && user->pw_dir && user->pw_dir[0] == '/')
        return QDir::cleanPath(QFile::decodeName(user->pw_dir));
    return QDir::homePath();
}

QString iniFilePath() { return homeFile(QStringLiteral("Kelvano.ini")); }
QString archiveFilePath() { return homeFile(QStringLiteral("Kelvano.db")); }

namespace {
// The tip file in Folder, whatever the case of its name; empty when there
// is none.
QString tipFileIn(const QString &Folder)
{
    const QString wanted = QStringLiteral("Kelvano.txt");
    const QDir dir(Folder);
    if (QFileInfo(dir.filePath(wanted)).isFile())
        return dir.filePath(wanted);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &n : names)
        if (n.compare(wanted, Qt::CaseInsensitive) == 0)
            return dir.filePath(n);
    return QString();
}
}

QString tipFilePathIn(const QString &Home, const QString &ProgramFolder)
{
    QString found = tipFileIn(Home);
    if (found.isEmpty() && !ProgramFolder.isEmpty())
        found = tipFileIn(ProgramFolder);
    return found.isEmpty() ? QDir(Home).filePath(QStringLiteral("Kelvano.txt")) : found;
}

QString tipFilePath() { return tipFilePathIn(kelvanoHome(), executableFolder()); }

bool GiveIOPresent() { return giveIOPresent; }
void setGiveIOPresent(bool present) { giveIOPresent = present; }
