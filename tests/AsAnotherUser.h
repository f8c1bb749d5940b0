#pragma once
// Runs part of a test in a forked child as a user whom the permission bits
// bind, under a umask of the test's choice. Root is not bound by them, so a
// test run as root has the child become a user and group id nobody has
// first; any other user stays itself. The part says what went wrong (empty:
// nothing), and that comes back to the test. Beside it, the small helpers
// the tests of owners and rights share: entries made with given rights or
// given to another user, and the rights read back.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <functional>
#include <string>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace asanotheruser {

// The user the part runs as: an unused id when the test runs as root, the
// effective user otherwise.
inline uid_t Runner()
{
    if (::geteuid() != 0)
        return ::geteuid();
    static const uid_t unused = [] {
        uid_t id = 61000;
        while (::getpwuid(id) || ::getgrgid(id))
            ++id;
        return id;
    }();
    return unused;
}

// Gives Path to Runner(), with the mode Mode.
inline bool GiveToRunner(const QString &Path, mode_t Mode)
{
    const QByteArray path = QFile::encodeName(Path);
    return ::lchown(path.constData(), Runner(), Runner()) == 0 && ::chmod(path.constData(), Mode) == 0;
}

// A folder Name in Top that belongs to Runner() (mode 0700), Top itself
// opened to be passed through (0711); empty when it cannot be had.
inline QString RunnersFolderIn(const QString &Top, const QString &Name)
{
    const QString folder = QDir(Top).filePath(Name);
    return ::chmod(QFile::encodeName(Top).constData(), 0711) == 0 && QDir().mkdir(folder)
                   && GiveToRunner(folder, 0700)
               ? folder
               : QString();
}

// Adds What to Report unless Ok.
inline void Expect(QString &Report, bool Ok, const QString &What)
{
    if (!Ok)
        Report += What + QLatin1Char('\n');
}

// The type and permission bits of Path itself (a link is not followed);
// 0 when there is nothing.
inline mode_t TypeAndModeOf(const QString &Path)
{
    struct stat st = {};
    return ::lstat(QFile::encodeName(Path).constData(), &st) == 0 ? st.st_mode : mode_t(0);
}

// The permission bits alone.
inline mode_t ModeOf(const QString &Path) { return TypeAndModeOf(Path) & 07777; }

// Makes the folder Path (its parent must exist) with the rights Mode,
// whatever the umask.
inline bool MakeFolder(const QString &Path, mode_t Mode)
{
    return QDir().mkdir(Path) && ::chmod(QFile::encodeName(Path).constData(), Mode) == 0;
}

// A user no test runs as, for the entries only a privileged test can give away.
constexpr uid_t kOtherUser = 65534;

// Gives Path itself (a link is not followed) to kOtherUser. False unless
// the test runs as root, or when it cannot.
inline bool GiveAway(const QString &Path)
{
    return ::geteuid() == 0 && ::lchown(QFile::encodeName(Path).constData(), kOtherUser, kOtherUser) == 0;
}

// Runs Part in a child as Runner() under Umask; what it said, with a note
// when the child could not become that user or did not end well.
inline std::string Run(mode_t Umask, const std::function<QString()> &Part)
{
    int said[2];
    if (::pipe(said) != 0)
        return "no pipe";
    const pid_t child = ::fork();
    if (child < 0)
        return "no child";
    if (child == 0) {
        ::close(said[0]);
        QByteArray text = "could not become another user";
        if (::geteuid() != 0 || (::setgroups(0, nullptr) == 0 && ::setgid(Runner()) == 0 && ::setuid(Runner()) == 0)) {
            ::umask(Umask);
            text = Part().toUtf8();
        }
        (void)!::write(said[1], text.constData(), size_t(text.size()));
        ::_exit(0);
    }
    ::close(said[1]);
    QByteArray text;
    char chunk[4096];
    ssize_t n;
    while ((n = ::read(said[0], chunk, sizeof chunk)) > 0)
        text.append(chunk, int(n));
    ::close(said[0]);
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        text += "the child did not end well";
    return text.toStdString();
}

}  // namespace asanotheruser
