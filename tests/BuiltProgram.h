#pragma once
// The built program as the bus tests start it: an executable of the build,
// and an environment that keeps everything it reads and writes in a
// home folder of the test's own. Besides the settings (KELVANO_HOME) that
// is its single-instance lock and the notes of its saves (both in the
// home's state folder), its runtime folder, its temporary quick
// recordings (TMPDIR) and any cache or configuration: a program started by
// a test never meets the user's instance or files, nor those of a program
// another test runs at the same time. (The tests that start it are wrapped
// in files planted in the user's folders, checked untouched afterwards:
// tests/CMakeLists.txt.)
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QPair>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <unistd.h>

// The build's folder and its programs, each edition in a folder of its own
// (the build gives their paths to the tests that include this file).
inline QString builtFolder() { return QStringLiteral(KELVANO_BUILD_FOLDER); }
inline QString builtProgramPath() { return QStringLiteral(KELVANO_BUILT_FULL); }
inline QStringList builtEditionPaths()
{
    return {QStringLiteral(KELVANO_BUILT_FULL), QStringLiteral(KELVANO_BUILT_MIDDLE),
            QStringLiteral(KELVANO_BUILT_SMALL)};
}

// The built program Built (the full edition unless named) as Path (a link,
// else a copy), so that it runs under a name, and so offers a bus name, of
// its own. False when it is not built or cannot be put there.
inline bool placeBuiltProgram(const QString &Path, const QString &Built = builtProgramPath())
{
    if (!QFileInfo(Built).isExecutable())
        return false;
    return ::link(QFile::encodeName(Built).constData(), QFile::encodeName(Path).constData()) == 0 ||
           QFile::copy(Built, Path);
}

// Home must be a folder of this user's only (as QTemporaryDir makes it).
// Changes are made last, in order: a variable set to its value, or removed
// when the value is empty.
inline QProcessEnvironment builtProgramEnvironment(const QString &Home,
                                                   const QList<QPair<QString, QString>> &Changes = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KELVANO_PORTS"), QStringLiteral("emulated"));
    env.insert(QStringLiteral("KELVANO_HOME"), Home);
    env.insert(QStringLiteral("HOME"), Home);
    for (const char *folder :
         {"XDG_RUNTIME_DIR", "XDG_STATE_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "TMPDIR"})
        env.insert(QLatin1String(folder), Home);
    for (const auto &[key, value] : Changes) {
        if (value.isEmpty())
            env.remove(key);
        else
            env.insert(key, value);
    }
    return env;
}
