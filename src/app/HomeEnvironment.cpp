/*
 * Decides the home, XDG folder and runtime folder variables for the effective user, then writes
 * them into this process. OwnHomeEnvironment works only on a copy of the given environment and
 * gets the runtime folder from a function it is handed. UseOwnHomeEnvironment feeds it the live
 * environment and PrivateRuntimeFolder, then writes back only the variables whose presence or
 * value changed.
 */
#include "app/HomeEnvironment.h"

#include "model/Settings.h"
#include "platform/AppPaths.h"
#include "platform/PrivateFolder.h"

#include <QDir>
#include <QFile>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The name of the program's runtime folder in its state folder.
constexpr char kRuntimeFolderName[] = "runtime";

// A runtime folder as Qt takes it: a folder (a link is judged by what it
// leads to) of the user's own that only the user may use. Relative paths
// are refused, as the base directory rules refuse them.
bool servesAsRuntimeFolder(const QString &Path, uid_t Euid)
{
    // stat follows a link, so a link to a fitting folder passes; only the permission bits are
    // compared, and they must be exactly 0700.
    struct stat st = {};
    return QDir::isAbsolutePath(Path) && ::stat(QFile::encodeName(Path).constData(), &st) == 0
           && S_ISDIR(st.st_mode) && st.st_uid == Euid && (st.st_mode & 0777) == 0700;
}

}  // namespace

QProcessEnvironment OwnHomeEnvironment(const QProcessEnvironment &Given, const QString &DatabaseHome, uid_t Euid,
                                       const std::function<QString(const QString &Home)> &RuntimeFolder)
{
    QProcessEnvironment env = Given;
    const QString home = QLatin1String(kHomeVariable);
    // The given HOME is judged alone first, with no database home; the database home is tried only
    // when that fails.
    QString chosen = OwnHomeFolder(Given.value(home), QString(), Euid);
    const bool homeStays = !chosen.isEmpty();
    if (!homeStays) {
        chosen = OwnHomeFolder(QString(), DatabaseHome, Euid);
        env.insert(home, chosen.isEmpty() ? QLatin1String(kNoHome) : chosen);
    }
    for (const char *name : kHomeFolderVariables) {
        const QString variable = QLatin1String(name);
        // Once HOME has been replaced, every present XDG folder variable is dropped, even one
        // naming a fitting folder.
        if (env.contains(variable) && (!homeStays || OwnHomeFolder(env.value(variable), QString(), Euid).isEmpty()))
            env.remove(variable);
    }
    const QString runtime = QLatin1String(kRuntimeFolderVariable);
    // The test reads Given, not env; when HOME was unusable, chosen may be empty and RuntimeFolder
    // receives an empty home.
    if (!servesAsRuntimeFolder(Given.value(runtime), Euid)) {
        const QString own = RuntimeFolder(chosen);
        if (own.isEmpty())
            env.remove(runtime);
        else
            env.insert(runtime, own);
    }
    return env;
}

QString PrivateRuntimeFolder(const QString &Home)
{
    const int state = OpenStateFolder(Home, nullptr);
    if (state >= 0) {
        const int runtime = JudgeFolderAt(state, kRuntimeFolderName, tFolderRule::Closed, tMissingFolder::Made);
        ::close(state);
        if (runtime >= 0) {
            ::close(runtime);
            return QDir(StateFolderIn(Home)).filePath(QLatin1String(kRuntimeFolderName));
        }
    }
    // This is reached when the state folder cannot be opened or "runtime" is refused; the fallback
    // is used only if EnsurePrivateFolder accepts it.
    const QString temporary = QDir::cleanPath(TempDirFor(QString()));
    return EnsurePrivateFolder(temporary) ? temporary : QString();
}

void UseOwnHomeEnvironment(const QString &DatabaseHome)
{
    const QProcessEnvironment given = QProcessEnvironment::systemEnvironment();
    const QProcessEnvironment wanted = OwnHomeEnvironment(given, DatabaseHome, ::geteuid(), PrivateRuntimeFolder);
    const auto apply = [&](const char *Name) {
        const QString variable = QLatin1String(Name);
        // Unchanged variables are skipped, so their bytes are never re-encoded.
        if (wanted.contains(variable) == given.contains(variable) && wanted.value(variable) == given.value(variable))
            return;
        if (wanted.contains(variable))
            qputenv(Name, QFile::encodeName(wanted.value(variable)));
        else
            qunsetenv(Name);
    };
    apply(kHomeVariable);
    for (const char *name : kHomeFolderVariables)
        apply(name);
    apply(kRuntimeFolderVariable);
}

void UseOwnHomeEnvironment()
{
    const passwd *user = ::getpwuid(::geteuid());
    // With no database entry or no pw_dir, the database home is empty, so HOME either stays or
    // becomes kNoHome.
    UseOwnHomeEnvironment(user && user->pw_dir ? QFile::decodeName(user->pw_dir) : QString());
}
