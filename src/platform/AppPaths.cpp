#include "platform/AppPaths.h"

#include "platform/PrivateFolder.h"
#include "platform/RegularFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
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

QString OwnHomeFolder(const QString &HomeVariable, const QString &DatabaseHome, uid_t Euid)
{
    for (const QString &candidate : {HomeVariable, DatabaseHome}) {
        if (!QDir::isAbsolutePath(candidate))
            continue;
        const QString home = QDir::cleanPath(candidate);
        // By what a link leads to: a linked home of the user's own serves.
        // A home others may write into (HOME=/tmp) is not the user's own:
        // another user could plant links in it.
        struct stat st = {};
        if (::stat(QFile::encodeName(home).constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == Euid
            && (st.st_mode & S_IWOTH) == 0)
            return home;
    }
    return QString();
}

QString UserHomeFolder()
{
    const uid_t euid = ::geteuid();
    const QString home = OwnHomeFolder(qEnvironmentVariable("HOME"), QString(), euid);
    if (!home.isEmpty())
        return home;
    const passwd *user = ::getpwuid(euid);
    return OwnHomeFolder(QString(), user && user->pw_dir ? QFile::decodeName(user->pw_dir) : QString(), euid);
}

QString StateFolderIn(const QString &Home)
{
    return Home.isEmpty() ? QString() : QDir(Home).filePath(QStringLiteral(".local/state/kelvano"));
}

bool SetModeThroughPath(int Fd, mode_t Mode)
{
    if (::fchmodat(Fd, "", Mode, AT_EMPTY_PATH) == 0)
        return true;
    char self[64];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", Fd);
    return ::chmod(self, Mode) == 0;
}

int OpenStateFolder(const QString &Home, QString *Reason, tMissingFolder Missing)
{
    const auto fail = [Reason](const QString &Text) {
        if (Reason)
            *Reason = Text;
        return -1;
    };
    if (Home.isEmpty())
        return fail(QStringLiteral("no home folder of this user's own (neither $HOME nor the user database's)"));
    // The home is never made, and only used while it is this user's own.
    int folder = ::open(QFile::encodeName(Home).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat st = {};
    if (folder < 0 || ::fstat(folder, &st) != 0 || st.st_uid != ::geteuid()) {
        if (folder >= 0)
            ::close(folder);
        return fail(Home + QStringLiteral(" is not a home folder of this user's own"));
    }
    // The folders on the way may be the user's own links (a .local kept on
    // another disk), but nothing of another user's is taken, in case the
    // home is open to others' writes. The state folder itself is a real
    // folder of the user's own, closed to others: closed here when it is
    // made or taken, and already closed where nothing is to be made.
    QString path = Home;
    const struct {
        const char *Name;
        tFolderRule Rule;
    } steps[] = {
        {".local", tFolderRule::OnTheWay},
        {"state", tFolderRule::OnTheWay},
        {"kelvano", Missing == tMissingFolder::Made ? tFolderRule::Closed : tFolderRule::Private},
    };
    for (const auto &step : steps) {
        path = QDir(path).filePath(QLatin1String(step.Name));
        QString why;
        const int next = JudgeFolderAt(folder, QByteArray(step.Name), step.Rule, Missing, &why);
        ::close(folder);
        if (next < 0)
            return fail(path + QLatin1Char(' ') + why);
        folder = next;
    }
    const int state = OpenJudgedFolder(folder);
    const int err = errno;
    ::close(folder);
    if (state < 0)
        return fail(path + QStringLiteral(" cannot be opened: ") + SystemErrorText(err));
    return state;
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
