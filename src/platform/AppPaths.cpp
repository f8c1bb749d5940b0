#include "platform/AppPaths.h"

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

namespace {
// Opens the folder Name in the open folder Parent, made (mode 0700) when it
// is missing, as an O_PATH descriptor, which needs no rights on the folder
// itself: a folder whose rights shut out its owner too is still judged and
// can be given back. The entry itself must be the effective user's own: a
// real folder, or, when FollowLink, a symbolic link that is the user's own
// and leads to a folder of the user's own. A folder made here is brought to
// 0700 at once (a umask may have masked the owner's own bits); with Private
// so is any folder taken. Returns -1 with the reason in *Why otherwise.
int openFolderPathAt(int Parent, const char *Name, bool FollowLink, bool Private, QString *Why)
{
    const bool made = ::mkdirat(Parent, Name, 0700) == 0;
    if (!made && errno != EEXIST) {
        *Why = QStringLiteral("cannot be made: ") + SystemErrorText(errno);
        return -1;
    }
    struct stat entry = {};
    if (::fstatat(Parent, Name, &entry, AT_SYMLINK_NOFOLLOW) != 0) {
        *Why = QStringLiteral("cannot be examined: ") + SystemErrorText(errno);
        return -1;
    }
    const bool link = S_ISLNK(entry.st_mode);
    if (link && !FollowLink)
        *Why = QStringLiteral("is a symbolic link");
    else if (!link && !S_ISDIR(entry.st_mode))
        *Why = QStringLiteral("is not a folder");
    else if (entry.st_uid != ::geteuid())
        *Why = link ? QStringLiteral("is a symbolic link of another user's") : QStringLiteral("belongs to another user");
    if (!Why->isEmpty())
        return -1;
    // Judged again by what was opened: the entry cannot be swapped between
    // the judgement and the change of its rights.
    const int fd = ::openat(Parent, Name, O_PATH | O_DIRECTORY | O_CLOEXEC | (FollowLink ? 0 : O_NOFOLLOW));
    if (fd < 0) {
        *Why = QStringLiteral("cannot be opened: ") + SystemErrorText(errno);
        return -1;
    }
    struct stat st = {};
    if (::fstat(fd, &st) != 0)
        *Why = QStringLiteral("cannot be examined: ") + SystemErrorText(errno);
    else if (!S_ISDIR(st.st_mode))
        *Why = QStringLiteral("is not a folder");
    else if (st.st_uid != ::geteuid())
        *Why = link ? QStringLiteral("leads to another user's folder") : QStringLiteral("belongs to another user");
    else if (!link && (st.st_dev != entry.st_dev || st.st_ino != entry.st_ino))
        *Why = QStringLiteral("was replaced while it was opened");
    else if ((made || Private) && (st.st_mode & 07777) != 0700 && !SetModeThroughPath(fd, 0700))
        *Why = QStringLiteral("cannot be closed to others: ") + SystemErrorText(errno);
    if (Why->isEmpty())
        return fd;
    ::close(fd);
    return -1;
}
}  // namespace

bool SetModeThroughPath(int Fd, mode_t Mode)
{
    if (::fchmodat(Fd, "", Mode, AT_EMPTY_PATH) == 0)
        return true;
    char self[64];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", Fd);
    return ::chmod(self, Mode) == 0;
}

int OpenOwnFolderAt(int Parent, const QString &Name, QString *Reason)
{
    QString why;
    // A folder of the user's own, whatever rights an earlier version, a
    // mkdir -p under another umask or the user gave it, is closed to
    // everyone else, and only then opened for use.
    const int path = openFolderPathAt(Parent, QFile::encodeName(Name).constData(), false, true, &why);
    const int fd = path < 0 ? -1 : ::openat(path, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (path >= 0 && fd < 0)
        why = QStringLiteral("cannot be opened: ") + SystemErrorText(errno);
    if (path >= 0)
        ::close(path);
    if (fd < 0 && Reason)
        *Reason = why;
    return fd;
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
    // The folders on the way may be the user's own links (a .local kept on
    // another disk), but nothing of another user's is taken, in case the
    // home is open to others' writes; only the state folder itself is
    // judged strictly.
    QString path = Home;
    for (const char *step : {".local", "state"}) {
        path = QDir(path).filePath(QLatin1String(step));
        QString why;
        const int next = openFolderPathAt(folder, step, true, false, &why);
        ::close(folder);
        if (next < 0)
            return fail(path + QLatin1Char(' ') + why);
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
