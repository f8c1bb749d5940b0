#include "platform/AtomicFile.h"

#include "platform/AppPaths.h"
#include "platform/HeldFile.h"
#include "platform/PrivateFolder.h"
#include "platform/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <cerrno>
#include <functional>
#include <mutex>
#include <utility>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What follows the target's name in the name of a file being written.
const QString kTempMark = QStringLiteral("~kvsave.");

void setError(QString *Error, const QString &Text)
{
    if (Error)
        *Error = Text;
}

// The file a write to Path replaces: Path itself, or the end of the chain of
// symbolic links that starts there. A link is followed only where the
// system would follow it for this user: one in a sticky folder that anyone
// may write into (/tmp) that is neither this user's nor the folder owner's
// is refused (*Refused set, empty result), so that a link another user
// planted there never leads a save into this user's files.
QString resolvedTarget(const QString &Path, bool *Refused)
{
    *Refused = false;
    QString target = QFileInfo(Path).absoluteFilePath();
    for (int hops = 0; hops < 32; ++hops) {
        struct stat link = {};
        if (::lstat(QFile::encodeName(target).constData(), &link) != 0 || !S_ISLNK(link.st_mode))
            break;
        const QFileInfo info(target);
        struct stat folder = {};
        if (link.st_uid != ::geteuid() && ::stat(QFile::encodeName(info.absolutePath()).constData(), &folder) == 0
            && (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH) && link.st_uid != folder.st_uid) {
            *Refused = true;
            return QString();
        }
        target = info.symLinkTarget();
    }
    return target;
}

// The name of the target whose temporary copy Name would be: Name without
// "~kvsave." and six letters or digits at its end. Empty when Name is no
// such copy's.
QString copiedName(const QString &Name)
{
    const qsizetype head = Name.size() - kTempMark.size() - kHeldNameLetters;
    if (head <= 0 || !IsHeldFileName(Name.mid(head), kTempMark))
        return QString();
    return Name.left(head);
}

// ---- notes of the saves under way ----

// A note is a file "save-" + six letters or digits holding the target's
// file name and a line end.
const QString kNoteHead = QStringLiteral("save-");
constexpr qint64 kMaxNoteSize = 8192;

// The notes folder, judged and opened once (SetSaveNotesFolder()); every
// note is made and removed through this descriptor, -1 for none.
std::mutex notesLock;
int notesFolder = -1;

// A descriptor of the notes folder of its own for the caller to close, -1
// when there is none.
int openNotesFolder()
{
    const std::lock_guard<std::mutex> guard(notesLock);
    return notesFolder < 0 ? -1 : ::fcntl(notesFolder, F_DUPFD_CLOEXEC, 0);
}

// The note of one save: written before the temporary copy is made, removed
// once the copy is gone (renamed or deleted), and held all that time so
// that no clean-up takes it for the note of a killed save. A note that
// cannot be written does not stop the save.
class SaveNote {
public:
    explicit SaveNote(const QString &Target) : folder_(openNotesFolder())
    {
        if (folder_ < 0)
            return;
        fd_ = CreateHeldFile(kNoteHead, QString(), O_WRONLY, &name_, nullptr, folder_);
        if (fd_ < 0)
            return;
        const QByteArray text = QFile::encodeName(Target) + '\n';
        if (::write(fd_, text.constData(), size_t(text.size())) != text.size())
            drop();
    }
    ~SaveNote()
    {
        drop();
        if (folder_ >= 0)
            ::close(folder_);
    }
    SaveNote(const SaveNote &) = delete;
    SaveNote &operator=(const SaveNote &) = delete;

private:
    void drop()
    {
        if (!name_.isEmpty())
            ::unlinkat(folder_, name_.constData(), 0);
        name_.clear();
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }
    int folder_;
    QByteArray name_;
    int fd_ = -1;
};

// The target a note names: all that comes before its final line end (a line
// feed inside belongs to the name, which may hold one). Empty for a note
// that is not whole (no final line end: a kill while it was written), that
// holds a NUL, or that names no absolute path.
QString notedTarget(const QByteArray &Text)
{
    if (Text.size() < 2 || !Text.endsWith('\n') || Text.contains('\0'))
        return QString();
    const QString target = QFile::decodeName(Text.chopped(1));
    return QDir::isAbsolutePath(target) ? target : QString();
}

bool writeAll(int Fd, const QByteArray &Bytes)
{
    const char *p = Bytes.constData();
    qsizetype left = Bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(Fd, p, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

// A target as the clean-up knows it: its folder (made absolute and clean)
// and its name there.
struct Beside {
    QString Folder;
    QString Name;
};

Beside besideOf(const QString &Target)
{
    const QFileInfo info(Target);
    return {QDir::cleanPath(info.absolutePath()), info.fileName()};
}

QString keyOf(const Beside &Target) { return Target.Folder + QLatin1Char('/') + Target.Name; }

// Whether Name in the open folder Folder is a regular file of this user's
// own (a link there is not followed).
bool ownFileAt(int Folder, const QString &Name)
{
    struct stat st = {};
    return ::fstatat(Folder, QFile::encodeName(Name).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0
           && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

// Removes the temporary copies beside each of Targets (each taken as it
// stands: a link there is not followed into another folder). Each folder is
// listed once, and each of its entries looked up among the names of that
// folder's targets, so the work grows with the targets plus the entries.
// The targets that have no copy left afterwards (their folder was read
// whole and holds no copy of this user's own: none was held by another
// program, none could not be removed) go into *Cleaned (keyOf()).
int removeCopiesBeside(const QStringList &Targets, QSet<QString> *Cleaned = nullptr)
{
    QHash<QString, QSet<QString>> namesByFolder;
    for (const QString &target : Targets) {
        const Beside beside = besideOf(target);
        if (!beside.Name.isEmpty())
            namesByFolder[beside.Folder].insert(beside.Name);
    }
    int removed = 0;
    for (auto folder = namesByFolder.cbegin(); folder != namesByFolder.cend(); ++folder) {
        const int fd = ::open(QFile::encodeName(folder.key()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        QStringList names;
        const bool whole = fd >= 0 && ListFileNames(fd, &names);
        QSet<QString> left;
        for (const QString &name : std::as_const(names)) {
            const QString target = copiedName(name);
            if (!folder->contains(target))
                continue;
            if (RemoveUnlessHeld(name, {}, fd))
                ++removed;
            else if (ownFileAt(fd, name))
                left.insert(target);
        }
        if (fd >= 0)
            ::close(fd);
        for (const QString &target : *folder) {
            if (Cleaned && whole && !left.contains(target))
                Cleaned->insert(keyOf({folder.key(), target}));
        }
    }
    return removed;
}

// Replaces Target, taken as it stands, by a new file whose content Write
// puts through its descriptor: the copy (made and held by CreateHeldFile(),
// beside Target, while the save's note names Target) is given Mode just
// before it is renamed over Target. A failure to give the mode fails the
// save only when ModeMatters. *ContentFailed (when given) tells whether a
// failure was the content's: Write, the flush to the disk or the close.
bool replaceThroughCopy(const QString &Target, const std::function<bool(int Fd)> &Write, mode_t Mode,
                        bool ModeMatters, QString *Error, bool *ContentFailed)
{
    if (ContentFailed)
        *ContentFailed = false;
    const QByteArray targetName = QFile::encodeName(Target);
    const SaveNote note(Target);
    QByteArray tempName;
    // The copy is this user's alone while it is written (nobody else can
    // open it, to read it half-made or to take hold of it); before the
    // rename it gets its final permissions.
    const int fd = CreateHeldFile(Target + kTempMark, QString(), O_WRONLY, &tempName, Error);
    if (fd < 0)
        return false;
    // A full disk or a size limit may show only when the data reach the disk.
    bool ok = Write(fd);
    int err = errno;
    bool contentFailed = !ok;
    if (ok && ::fchmod(fd, Mode) != 0 && ModeMatters) {
        ok = false;
        err = errno;
    }
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        err = errno;
        contentFailed = true;
    }
    // A second descriptor of the same open file keeps the copy held until
    // it is renamed, while the first one is closed and its error heard.
    int hold = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (hold < 0) {
        if (ok) {
            ok = false;
            err = errno;
        }
        hold = fd;
    } else if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
        contentFailed = true;
    }
    // The copy's name must still lead to the file written: another program
    // of the user may have put a file, a link or a pipe of its own there
    // meanwhile, and that must not take the old file's place.
    bool replaced = false;
    if (ok && !NamesTheOpenFile(tempName, hold)) {
        ok = false;
        replaced = true;
    }
    // Between that check and the rename the name can still be taken (the
    // rename cannot be told which file to move); the check after it then
    // finds the target is not the file written, and the save fails with
    // the reason, though the old file is gone by then.
    if (ok && ::rename(tempName.constData(), targetName.constData()) != 0) {
        ok = false;
        err = errno;
    }
    if (ok && !NamesTheOpenFile(targetName, hold)) {
        ok = false;
        replaced = true;
    }
    if (!ok) {
        // Only the copy itself is removed, never what was put at its name.
        if (NamesTheOpenFile(tempName, hold))
            ::unlink(tempName.constData());
        setError(Error, replaced ? CopyReplacedText() : SystemErrorText(err));
        if (ContentFailed)
            *ContentFailed = contentFailed && !replaced;
    }
    ::close(hold);
    return ok;
}

}  // namespace

bool WriteFileAtomically(const QString &Path, const QByteArray &Bytes, QString *Error)
{
    bool refused = false;
    const QString target = resolvedTarget(Path, &refused);
    if (refused) {
        setError(Error, SystemErrorText(EACCES));
        return false;
    }
    struct stat old = {};
    const bool exists = ::stat(QFile::encodeName(target).constData(), &old) == 0;
    if (!exists && errno != ENOENT) {
        setError(Error, SystemErrorText(errno));
        return false;
    }
    // Only a regular file is ever replaced: a folder, a pipe or a device of
    // that name stays what it is.
    if (exists && !S_ISREG(old.st_mode)) {
        setError(Error, NotRegularFileText(old.st_mode));
        return false;
    }
    // The old file's permissions, or for a new file the ones any new file
    // of the user gets. Should a file system keep no modes, a new file is
    // saved all the same and only stays private.
    const mode_t mode = exists ? old.st_mode & 07777 : mode_t(UsualNewFileMode());
    return replaceThroughCopy(target, [&Bytes](int Fd) { return writeAll(Fd, Bytes); }, mode, exists, Error,
                              nullptr);
}

bool WriteNewFileAtomically(const QString &Path, const std::function<bool(int Fd)> &Write, QString *Error,
                            bool *ContentFailed)
{
    return replaceThroughCopy(QFileInfo(Path).absoluteFilePath(), Write, mode_t(UsualNewFileMode()), false, Error,
                              ContentFailed);
}

QString CopyReplacedText()
{
    return QStringLiteral("Another program replaced the new file before it took the old one's place");
}

int RemoveStaleTemporaryCopies(const QString &Path) { return removeCopiesBeside({Path}); }

void SetSaveNotesFolder(const QString &Folder)
{
    int folder = -1;
    if (!Folder.isEmpty()) {
        // Only inside a folder that is already private (the lock's folder
        // once the lock took it), never made here; the notes folder in it
        // is made or taken by the rule of the folders the program keeps
        // closed. Neither is taken through a link.
        const auto [parentName, name] = FolderAndName(Folder);
        const int parent = JudgeFolder(QFile::decodeName(parentName), tFolderRule::Private, tMissingFolder::Refused);
        const int notes = parent < 0 ? -1 : JudgeFolderAt(parent, name, tFolderRule::Closed, tMissingFolder::Made);
        if (notes >= 0) {
            folder = OpenJudgedFolder(notes);
            ::close(notes);
        }
        if (parent >= 0)
            ::close(parent);
    }
    const std::lock_guard<std::mutex> guard(notesLock);
    if (notesFolder >= 0)
        ::close(notesFolder);
    notesFolder = folder;
}

QString DefaultSaveNotesFolder()
{
    // Only a state folder as the lock takes it, judged the same way from
    // the home down with nothing made or changed: a refused one (a link, a
    // file, another user's folder, in its place or on the way to it) holds
    // no notes, and nor does one not yet closed to others.
    const QString home = UserHomeFolder();
    const int state = OpenStateFolder(home, nullptr, tMissingFolder::Refused);
    if (state < 0)
        return QString();
    ::close(state);
    return QDir(StateFolderIn(home)).filePath(QStringLiteral("saves"));
}

int RemoveNotedTemporaryCopies(const QString &Folder, const QStringList &AlsoBeside)
{
    // Only a folder of this user's own, which nobody else could have written
    // notes into, judged once and read through the descriptor judged. The
    // notes of saves no longer under way are read first, each through the
    // descriptor that holds it for that moment; one note is open at a time,
    // however many there are.
    const int notes = OpenPrivateFolder(Folder);
    struct Read {
        dev_t Device;
        ino_t Inode;
        QString Target;  // empty: the note names none
    };
    QHash<QString, Read> read;
    QStringList targets = AlsoBeside;
    if (notes >= 0) {
        RemoveOwnFilesIn(notes, [&](const QString &Name, int Fd) {
            struct stat st = {};
            if (!IsHeldFileName(Name, kNoteHead) || ::fstat(Fd, &st) != 0)
                return false;
            QByteArray text;
            QString target = ReadHeldFile(Fd, kMaxNoteSize, &text) ? notedTarget(text) : QString();
            if (besideOf(target).Name.isEmpty())
                target.clear();  // no file name: nothing can lie beside it
            read.insert(Name, Read{st.st_dev, st.st_ino, target});
            if (!target.isEmpty())
                targets << target;
            return false;  // a note goes only once its copies are gone
        });
    }
    QSet<QString> cleaned;
    const int removed = removeCopiesBeside(targets, &cleaned);
    // Then the notes that were read, each while it is still the same file
    // and nobody holds it, once no copy of its target is left: a folder
    // that could not be read (gone or shut for the moment) or a copy that
    // stays (held by another program) keeps the note for the next start.
    if (notes >= 0) {
        RemoveOwnFilesIn(notes, [&](const QString &Name, int Fd) {
            const auto it = read.constFind(Name);
            struct stat st = {};
            if (it == read.constEnd() || ::fstat(Fd, &st) != 0 || st.st_dev != it->Device || st.st_ino != it->Inode)
                return false;
            return it->Target.isEmpty() || cleaned.contains(keyOf(besideOf(it->Target)));
        });
        ::close(notes);
    }
    return removed;
}
