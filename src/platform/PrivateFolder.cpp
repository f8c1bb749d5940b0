#include "platform/PrivateFolder.h"

#include "platform/AppPaths.h"
#include "platform/HeldFile.h"
#include "platform/RegularFile.h"

#include <QFile>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

int refuse(QString *Why, const QString &Text)
{
    if (Why)
        *Why = Text;
    return -1;
}

}  // namespace

int JudgeFolderAt(int Parent, const QByteArray &Name, tFolderRule Rule, tMissingFolder Missing, QString *Why)
{
    if (Name.isEmpty() || Name == "." || Name == ".." || Name.contains('/'))
        return refuse(Why, QStringLiteral("names no folder of its own"));
    const char *name = Name.constData();
    const bool make = Missing == tMissingFolder::Made;
    const bool made = make && ::mkdirat(Parent, name, 0700) == 0;
    if (make && !made && errno != EEXIST)
        return refuse(Why, QStringLiteral("cannot be made: ") + SystemErrorText(errno));
    // The entry itself first, a link there not followed.
    struct stat entry = {};
    if (::fstatat(Parent, name, &entry, AT_SYMLINK_NOFOLLOW) != 0)
        return refuse(Why, QStringLiteral("cannot be examined: ") + SystemErrorText(errno));
    const bool link = S_ISLNK(entry.st_mode);
    if (link && Rule != tFolderRule::OnTheWay)
        return refuse(Why, QStringLiteral("is a symbolic link"));
    if (!link && !S_ISDIR(entry.st_mode))
        return refuse(Why, QStringLiteral("is not a folder"));
    if (entry.st_uid != ::geteuid())
        return refuse(Why, link ? QStringLiteral("is a symbolic link of another user's")
                                : QStringLiteral("belongs to another user"));
    // Then judged again by what was opened: the entry cannot be swapped
    // between the judgement and the use. The descriptor needs no rights on
    // the folder, so one whose rights shut out its owner is still judged
    // and can be given back.
    const int fd = ::openat(Parent, name, O_PATH | O_DIRECTORY | O_CLOEXEC | (link ? 0 : O_NOFOLLOW));
    if (fd < 0)
        return refuse(Why, QStringLiteral("cannot be opened: ") + SystemErrorText(errno));
    QString why;
    struct stat st = {};
    // A folder made here is brought to 0700 at once (a umask may have
    // masked the owner's own bits), and so is every folder kept closed.
    const bool closing = made || Rule == tFolderRule::Closed;
    if (::fstat(fd, &st) != 0)
        why = QStringLiteral("cannot be examined: ") + SystemErrorText(errno);
    else if (!S_ISDIR(st.st_mode))
        why = QStringLiteral("is not a folder");
    else if (st.st_uid != ::geteuid())
        why = link ? QStringLiteral("leads to another user's folder") : QStringLiteral("belongs to another user");
    else if (!link && (st.st_dev != entry.st_dev || st.st_ino != entry.st_ino))
        why = QStringLiteral("was replaced while it was opened");
    else if (closing && (st.st_mode & 07777) != 0700 && !SetModeThroughPath(fd, 0700))
        why = QStringLiteral("cannot be closed to others: ") + SystemErrorText(errno);
    else if (!closing && Rule == tFolderRule::Private && (st.st_mode & 077) != 0)
        why = QStringLiteral("is open to other users");
    if (why.isEmpty())
        return fd;
    ::close(fd);
    return refuse(Why, why);
}

std::pair<QByteArray, QByteArray> FolderAndName(const QString &Path)
{
    // A trailing "/" or "/." would have the system follow a link at the
    // last name: they are dropped, and that name is what the path names.
    QByteArray path = QFile::encodeName(Path);
    for (;;) {
        if (path.size() > 1 && path.endsWith('/'))
            path.chop(1);
        else if (path.endsWith("/."))
            path.chop(2);
        else
            break;
    }
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
    return {folder, path.mid(slash + 1)};
}

int JudgeFolder(const QString &Path, tFolderRule Rule, tMissingFolder Missing, QString *Why)
{
    const auto [parentName, name] = FolderAndName(Path);
    if (name.isEmpty() || name == "." || name == "..")
        return refuse(Why, QStringLiteral("names no folder of its own"));
    const int parent = ::open(parentName.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0)
        return refuse(Why, (Missing == tMissingFolder::Made ? QStringLiteral("cannot be made: ")
                                                            : QStringLiteral("cannot be examined: "))
                               + SystemErrorText(errno));
    const int fd = JudgeFolderAt(parent, name, Rule, Missing, Why);
    ::close(parent);
    return fd;
}

int OpenJudgedFolder(int Judged) { return ::openat(Judged, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); }

bool EnsurePrivateFolder(const QString &Path, QString *Error)
{
    const int fd = JudgeFolder(Path, tFolderRule::Private, tMissingFolder::Made, Error);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

int OpenPrivateFolder(const QString &Path)
{
    const int judged = JudgeFolder(Path, tFolderRule::Private, tMissingFolder::Refused);
    if (judged < 0)
        return -1;
    const int fd = OpenJudgedFolder(judged);
    ::close(judged);
    return fd;
}

bool ListFileNames(int Folder, QStringList *Names)
{
    Names->clear();
    // fdopendir() takes the descriptor it is given: a second one of the
    // same folder, so Folder stays the caller's.
    const int listed = ::fcntl(Folder, F_DUPFD_CLOEXEC, 0);
    DIR *dir = listed < 0 ? nullptr : ::fdopendir(listed);
    if (!dir) {
        if (listed >= 0)
            ::close(listed);
        return false;
    }
    ::rewinddir(dir);
    errno = 0;
    while (const dirent *e = ::readdir(dir)) {
        const QByteArray name(e->d_name);
        if (name != "." && name != ".." && (e->d_type == DT_REG || e->d_type == DT_UNKNOWN))
            *Names << QFile::decodeName(name);
        errno = 0;
    }
    const bool whole = errno == 0;
    ::closedir(dir);
    return whole;
}

int RemoveOwnFilesIn(int Folder, const std::function<bool(const QString &Name, int Fd)> &Wanted)
{
    // The names first, then the removals, which do not disturb the listing.
    QStringList names;
    ListFileNames(Folder, &names);
    int removed = 0;
    for (const QString &name : std::as_const(names)) {
        if (RemoveUnlessHeld(name, [&](int Fd) { return Wanted(name, Fd); }, Folder))
            ++removed;
    }
    return removed;
}

int RemoveOwnFiles(const QString &Folder, const std::function<bool(const QString &Name, int Fd)> &Wanted)
{
    const int folder = OpenPrivateFolder(Folder);
    if (folder < 0)
        return 0;
    const int removed = RemoveOwnFilesIn(folder, Wanted);
    ::close(folder);
    return removed;
}
