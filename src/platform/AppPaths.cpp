#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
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

int OpenOwnFolderAt(int Parent, const QString &Name, QString *Reason)
{
    const auto fail = [Reason](const QString &Text) {
        if (Reason)
            *Reason = Text;
        return -1;
    };
    const QByteArray name = QFile::encodeName(Name);
    if (::mkdirat(Parent, name.constData(), 0700) != 0 && errno != EEXIST)
        return fail(QStringLiteral("cannot be made: ") + QString::fromLocal8Bit(std::strerror(errno)));
    // Judged by what was opened, without following a link: the entry cannot
    // be swapped between the judgement and the change of its rights.
    const int fd = ::openat(Parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        struct stat st = {};
        if ((err == ELOOP || err == ENOTDIR) && ::fstatat(Parent, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
            return fail(S_ISLNK(st.st_mode) ? QStringLiteral("is a symbolic link") : QStringLiteral("is not a folder"));
        return fail(QStringLiteral("cannot be opened: ") + QString::fromLocal8Bit(std::strerror(err)));
    }
    struct stat st = {};
    QString why;
    if (::fstat(fd, &st) != 0)
        why = QStringLiteral("cannot be examined: ") + QString::fromLocal8Bit(std::strerror(errno));
    else if (!S_ISDIR(st.st_mode))
        why = QStringLiteral("is not a folder");
    else if (st.st_uid != ::geteuid())
        why = QStringLiteral("belongs to another user");
    // A folder of the user's own, whatever rights an earlier version or a
    // mkdir -p under another umask gave it, is closed to everyone else.
    else if ((st.st_mode & 07777) != 0700 && ::fchmod(fd, 0700) != 0)
        why = QStringLiteral("cannot be closed to others: ") + QString::fromLocal8Bit(std::strerror(errno));
    if (why.isEmpty())
        return fd;
    ::close(fd);
    return fail(why);
}

int OpenStateFolder(const QString &Home, QString *Reason)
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
    // The folders on the way may be the user's links (a .local kept on
    // another disk); only the state folder itself is judged strictly.
    QString path = Home;
    for (const char *step : {".local", "state"}) {
        path = QDir(path).filePath(QLatin1String(step));
        if (::mkdirat(folder, step, 0700) != 0 && errno != EEXIST) {
            const int err = errno;
            ::close(folder);
            return fail(path + QStringLiteral(" cannot be made: ") + QString::fromLocal8Bit(std::strerror(err)));
        }
        const int next = ::openat(folder, step, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const int err = errno;
        ::close(folder);
        if (next < 0)
            return fail(path + QStringLiteral(" cannot be opened: ") + QString::fromLocal8Bit(std::strerror(err)));
        folder = next;
    }
    QString why;
    const int state = OpenOwnFolderAt(folder, QStringLiteral("kelvano"), &why);
    ::close(folder);
    if (state < 0)
        return fail(StateFolderIn(Home) + QLatin1Char(' ') + why);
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
