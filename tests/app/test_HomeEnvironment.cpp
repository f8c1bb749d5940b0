// The environment the program hands Qt and the libraries: the home it keeps
// its own state in, the folders derived from it, and a runtime folder of the
// user's own.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include "AsAnotherUser.h"
#include "ScopedEnv.h"
#include "TextFileTestKit.h"
#include "app/HomeEnvironment.h"
#include "platform/AppPaths.h"

using asanotheruser::MakeFolder;
using asanotheruser::TypeAndModeOf;

namespace {

using Vars = std::vector<std::pair<const char *, QString>>;

// Every variable the start-up may change, and one it must leave.
const char *const kWatched[] = {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME",
                                "XDG_RUNTIME_DIR", "TMPDIR", "KELVANO_OTHER"};

// Builds an environment holding only the given pairs, starting from an empty QProcessEnvironment
// rather than the process's own. A pair with an empty value still sets the variable, which is how
// the row with HOME="" differs from the row without HOME.
QProcessEnvironment environmentOf(const Vars &Set)
{
    QProcessEnvironment env;
    for (const auto &[name, value] : Set)
        env.insert(QLatin1String(name), value);
    return env;
}

// The watched variables as "NAME=value" lines; an unset one is left out.
std::string shown(const QProcessEnvironment &Env)
{
    std::string text;
    // Walks kWatched in its fixed order, so two environments give the same text whatever order
    // their variables were inserted in. Variables outside kWatched never affect a comparison, and
    // a set but empty variable still prints as "NAME=", unlike an unset one.
    for (const char *name : kWatched)
        if (Env.contains(QLatin1String(name)))
            text += std::string(name) + "=" + Env.value(QLatin1String(name)).toStdString() + "\n";
    return text;
}

// Makes each named folder under Top with its mode and stops at the first that fails, so false
// means the later folders were never tried.
bool makeFolders(const QString &Top, std::initializer_list<std::pair<const char *, mode_t>> Folders)
{
    for (const auto &[name, mode] : Folders)
        if (!MakeFolder(QDir(Top).filePath(QLatin1String(name)), mode))
            return false;
    return true;
}

}  // namespace

// HOME stays when it is a home of the user's own and becomes the database's
// (or no home) otherwise; the XDG folders stay only beside a HOME that
// stayed and when they are the user's own; the runtime folder stays only
// when Qt would take it, and is the program's own otherwise. What the
// program itself takes as its home never changes.
TEST(HomeEnvironment, OnlyTheUsersOwnFoldersAreHandedOn)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString d = dir.path();
    // The modes give one folder for each case the rows need: 0700 closed to others, 0755 readable
    // by group and others, 0777 writable by all, 01777 sticky and writable by all, and 01700
    // sticky yet closed.
    ASSERT_TRUE(makeFolders(d, {{"own", 0700}, {"db", 0755}, {"open", 0777}, {"sticky", 01777}, {"conf", 0700},
                                {"cache", 0755}, {"run", 0700}, {"run755", 0755}, {"run1700", 01700}}));
    // The links to own and run check that a path reached through a symbolic link is kept exactly
    // as written.
    ASSERT_TRUE(QFile::link(d + "/own", d + "/linked"));
    ASSERT_TRUE(QFile::link(d + "/run", d + "/runlinked"));
    // A plain file, for rows that hand over a file where a folder is expected.
    ASSERT_TRUE(textfiletest::WriteBytes(d + "/file", "x"));
    const uid_t me = ::geteuid();
    // Every entry under d is made by this process, so me + 1 owns none of them, and rows run as
    // that uid find no folder of their own.
    const uid_t other = me + 1;  // owns nothing here
    // The path the runtime callback returns; nothing ever creates it, and the listing after the
    // loop confirms this by not containing "made".
    const QString made = d + "/made";

    // One call's inputs (given environment, database home, effective uid) and its expected
    // outputs. A runtimeFor of std::nullopt requires that the callback is never called, while
    // QString() requires a call with an empty home, as in the rows whose result is kNoHome.
    struct Row {
        const char *name;
        Vars given;
        QString database;
        uid_t euid;
        Vars expected;  // besides KELVANO_OTHER=x, which always stays
        // The home the program's runtime folder is asked for; none: not asked.
        std::optional<QString> runtimeFor;
        // When false, the callback answers with an empty path, as if no runtime folder could be
        // made; askedFor still records the home it was asked for.
        bool runtimeMade = true;  // whether one can be had
    };
    // Traced example, "a runtime folder open to the group": HOME=d/open is 0777, so HOME becomes
    // d/db. d/run755 is 0755, so it is dropped, and the callback is asked for d/db. Its answer,
    // made, becomes XDG_RUNTIME_DIR.
    const Row rows[] = {
        {"a home, XDG folders and a runtime folder of the user's own stay",
         {{"HOME", d + "/own"}, {"XDG_CONFIG_HOME", d + "/conf"}, {"XDG_CACHE_HOME", d + "/cache"},
          {"XDG_DATA_HOME", d + "/linked"}, {"XDG_STATE_HOME", d + "/own/"}, {"XDG_RUNTIME_DIR", d + "/run"}},
         d + "/db", me,
         {{"HOME", d + "/own"}, {"XDG_CONFIG_HOME", d + "/conf"}, {"XDG_CACHE_HOME", d + "/cache"},
          {"XDG_DATA_HOME", d + "/linked"}, {"XDG_STATE_HOME", d + "/own/"}, {"XDG_RUNTIME_DIR", d + "/run"}},
         std::nullopt},
        {"a HOME written unclean or through a link stays as written",
         {{"HOME", d + "/linked/"}, {"XDG_RUNTIME_DIR", d + "/runlinked"}}, d + "/db", me,
         {{"HOME", d + "/linked/"}, {"XDG_RUNTIME_DIR", d + "/runlinked"}}, std::nullopt},
        {"a runtime folder with the sticky bit is still closed to others",
         {{"HOME", d + "/own"}, {"XDG_RUNTIME_DIR", d + "/run1700"}}, d + "/db", me,
         {{"HOME", d + "/own"}, {"XDG_RUNTIME_DIR", d + "/run1700"}}, std::nullopt},
        {"XDG folders that are relative, missing, a file or open to others go",
         {{"HOME", d + "/own"}, {"XDG_CONFIG_HOME", "conf"}, {"XDG_CACHE_HOME", d + "/missing"},
          {"XDG_DATA_HOME", d + "/file"}, {"XDG_STATE_HOME", d + "/sticky"}, {"XDG_RUNTIME_DIR", d + "/run"}},
         d + "/db", me, {{"HOME", d + "/own"}, {"XDG_RUNTIME_DIR", d + "/run"}}, std::nullopt},
        {"a HOME open to others' writes (HOME=/tmp): the database's, without the XDG folders that came with it",
         {{"HOME", d + "/sticky"}, {"XDG_CONFIG_HOME", d + "/conf"}, {"XDG_CACHE_HOME", d + "/sticky"},
          {"XDG_RUNTIME_DIR", d + "/run"}},
         d + "/db", me, {{"HOME", d + "/db"}, {"XDG_RUNTIME_DIR", d + "/run"}}, std::nullopt},
        {"a HOME others may write into: the database's",
         {{"HOME", d + "/open"}, {"XDG_RUNTIME_DIR", d + "/run"}}, d + "/db", me,
         {{"HOME", d + "/db"}, {"XDG_RUNTIME_DIR", d + "/run"}}, std::nullopt},
        {"no HOME: the database's", {{"XDG_RUNTIME_DIR", d + "/run"}}, d + "/db", me,
         {{"HOME", d + "/db"}, {"XDG_RUNTIME_DIR", d + "/run"}}, std::nullopt},
        {"an empty HOME: the database's", {{"HOME", ""}, {"XDG_RUNTIME_DIR", d + "/run"}}, d + "/db", me,
         {{"HOME", d + "/db"}, {"XDG_RUNTIME_DIR", d + "/run"}}, std::nullopt},
        {"a relative HOME: the database's", {{"HOME", "own"}, {"XDG_RUNTIME_DIR", d + "/run"}}, d + "/db", me,
         {{"HOME", d + "/db"}, {"XDG_RUNTIME_DIR", d + "/run"}}, std::nullopt},
        {"a file as HOME: the database's", {{"HOME", d + "/file"}, {"XDG_RUNTIME_DIR", d + "/run"}}, d + "/db", me,
         {{"HOME", d + "/db"}, {"XDG_RUNTIME_DIR", d + "/run"}}, std::nullopt},
        {"another user's HOME, XDG folders and runtime folder (sudo -E), and no home of one's own",
         {{"HOME", d + "/own"}, {"XDG_CONFIG_HOME", d + "/conf"}, {"XDG_CACHE_HOME", d + "/cache"},
          {"XDG_DATA_HOME", d + "/own"}, {"XDG_STATE_HOME", d + "/own"}, {"XDG_RUNTIME_DIR", d + "/run"}},
         d + "/db", other, {{"HOME", kNoHome}, {"XDG_RUNTIME_DIR", made}}, QString()},
        {"a database home others may write into: no home", {{"HOME", d + "/missing"}}, d + "/open", me,
         {{"HOME", kNoHome}, {"XDG_RUNTIME_DIR", made}}, QString()},
        {"no HOME and no database home", {}, QString(), me, {{"HOME", kNoHome}, {"XDG_RUNTIME_DIR", made}},
         QString()},
        {"no runtime folder: the program's own", {{"HOME", d + "/own"}}, d + "/db", me,
         {{"HOME", d + "/own"}, {"XDG_RUNTIME_DIR", made}}, d + "/own"},
        {"a runtime folder open to the group: the program's own, in the home chosen",
         {{"HOME", d + "/open"}, {"XDG_RUNTIME_DIR", d + "/run755"}}, d + "/db", me,
         {{"HOME", d + "/db"}, {"XDG_RUNTIME_DIR", made}}, d + "/db"},
        {"a relative runtime folder: the program's own", {{"HOME", d + "/own"}, {"XDG_RUNTIME_DIR", "run"}},
         d + "/db", me, {{"HOME", d + "/own"}, {"XDG_RUNTIME_DIR", made}}, d + "/own"},
        {"a missing runtime folder: the program's own",
         {{"HOME", d + "/own"}, {"XDG_RUNTIME_DIR", d + "/run/missing"}}, d + "/db", me,
         {{"HOME", d + "/own"}, {"XDG_RUNTIME_DIR", made}}, d + "/own"},
        {"a file as runtime folder: the program's own", {{"HOME", d + "/own"}, {"XDG_RUNTIME_DIR", d + "/file"}},
         d + "/db", me, {{"HOME", d + "/own"}, {"XDG_RUNTIME_DIR", made}}, d + "/own"},
        {"no runtime folder to be had: none",
         {{"HOME", d + "/own"}, {"XDG_RUNTIME_DIR", d + "/run755"}}, d + "/db", me, {{"HOME", d + "/own"}},
         d + "/own", false},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        // KELVANO_OTHER=x goes into both the input and the expectation of every row, checking that
        // a variable outside the home and runtime set passes through untouched.
        Vars given = r.given;
        given.emplace_back("KELVANO_OTHER", "x");
        Vars expected = r.expected;
        expected.emplace_back("KELVANO_OTHER", "x");
        // Stays std::nullopt unless the callback runs; if it ran more than once, only the last
        // home asked would be kept.
        std::optional<QString> askedFor;
        const QProcessEnvironment result =
            OwnHomeEnvironment(environmentOf(given), r.database, r.euid, [&](const QString &Home) {
                askedFor = Home;
                return r.runtimeMade ? made : QString();
            });
        // Compared through shown, so only the watched variables count and their order does not; a
        // mismatch prints both "NAME=value" listings.
        EXPECT_EQ(shown(result), shown(environmentOf(expected)));
        EXPECT_EQ(askedFor, r.runtimeFor);
        // The program's own choice of home is the same before and after.
        EXPECT_EQ(OwnHomeFolder(result.value("HOME"), r.database, r.euid),
                  OwnHomeFolder(environmentOf(given).value("HOME"), r.database, r.euid));
    }
    // After every row the folder still holds only what the set-up made: no row created made,
    // missing or anything else in d.
    EXPECT_EQ(QDir(d).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name),
              (QStringList{"cache", "conf", "db", "file", "linked", "open", "own", "run", "run1700", "run755",
                           "runlinked", "sticky"}));
}

// The program's runtime folder: in its state folder in the home, made or
// closed to others; else its private temporary folder; else none. Nothing
// is made where it is refused.
TEST(HomeEnvironment, TheProgramsRuntimeFolderIsItsOwn)
{
    // Names which of the three possible answers a row expects; the expected path for each is built
    // after the call.
    enum class Where { State, Temporary, None };
    struct Row {
        const char *name;
        // Prepares the home or temporary folder before the call and returns false if that
        // preparation failed, which ASSERT_TRUE reports before anything is tested.
        std::function<bool(const QString &Home, const QString &Temp)> setUp;
        bool withHome;
        bool tempExists;
        Where expected;
    };
    const auto nothing = [](const QString &, const QString &) { return true; };
    const Row rows[] = {
        {"made in the state folder", nothing, true, true, Where::State},
        {"an existing one open to others is closed to them",
         [](const QString &Home, const QString &) {
             // The runtime folder already exists with mode 0777. The row expects the same path
             // back with its mode cut to 0700, which the mode check after the call enforces.
             const QString runtime = Home + "/.local/state/kelvano/runtime";
             return QDir().mkpath(runtime) && ::chmod(QFile::encodeName(runtime).constData(), 0777) == 0;
         },
         true, true, Where::State},
        {"a link in its place: the private temporary folder",
         [](const QString &Home, const QString &Temp) {
             // A symbolic link at the runtime folder's path, pointing at the temporary folder,
             // must not be taken; the row expects the private temporary folder instead.
             return QDir().mkpath(Home + "/.local/state/kelvano")
                    && QFile::link(Temp, Home + "/.local/state/kelvano/runtime");
         },
         true, true, Where::Temporary},
        {"a state folder refused: the private temporary folder",
         [](const QString &Home, const QString &) { return textfiletest::WriteBytes(Home + "/.local", "x"); }, true,
         true, Where::Temporary},
        {"no home: the private temporary folder", nothing, false, true, Where::Temporary},
        {"no home and no temporary folder: none", nothing, false, false, Where::None},
    };
    // Each row gets a fresh QTemporaryDir, so folders made by one row cannot satisfy the next.
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString home = dir.filePath("home");
        const QString temp = dir.filePath("tmp");
        ASSERT_TRUE(MakeFolder(home, 0755));
        // With tempExists false the temporary folder is never made, so TMPDIR names a path that
        // does not exist.
        ASSERT_TRUE(!r.tempExists || MakeFolder(temp, 0755));
        ASSERT_TRUE(r.setUp(home, temp));
        ScopedEnv tmpdir("TMPDIR", QFile::encodeName(temp).constData());
        // An empty home stands for no home at all.
        const QString got = PrivateRuntimeFolder(r.withHome ? home : QString());
        QString expected;
        if (r.expected == Where::State)
            expected = home + "/.local/state/kelvano/runtime";
        else if (r.expected == Where::Temporary)
            expected = QFileInfo(temp).canonicalFilePath() + QStringLiteral("/KelvanoTemp-%1").arg(::geteuid());
        // Compared as std::string so a mismatch prints both paths; an empty expected path covers
        // the None row.
        EXPECT_EQ(got.toStdString(), expected.toStdString());
        if (!expected.isEmpty()) {
            // Whatever folder is returned must be a directory with mode exactly 0700, which for
            // the 0777 row means the mode was tightened rather than accepted.
            EXPECT_EQ(TypeAndModeOf(expected), mode_t(S_IFDIR | 0700));
        }
        // Without a temporary folder, the call must not have created one.
        if (!r.tempExists) {
            EXPECT_FALSE(QFileInfo::exists(temp));
        } else if (r.expected != Where::Temporary) {
            // When the answer is the state folder, the temporary folder stays empty, so no private
            // temporary folder was made on the side.
            EXPECT_EQ(QDir(temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        }
    }
}

// Applied to the process: Qt then finds its configuration in the home
// chosen and takes the program's runtime folder, making nothing in the
// home passed over or in the temporary folder.
TEST(HomeEnvironment, QtFollowsTheEnvironmentSet)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString d = dir.path();
    // open (0777) is the HOME to be passed over, db the database home, tmp the TMPDIR, and conf an
    // XDG_CONFIG_HOME of the user's own.
    ASSERT_TRUE(makeFolders(d, {{"open", 0777}, {"db", 0700}, {"tmp", 0700}, {"conf", 0700}}));
    // This HOME is writable by all, so it must be replaced by d/db.
    ScopedEnv home("HOME", QFile::encodeName(d + "/open").constData());
    // conf is 0700 and the user's own, yet it goes, because it came with a HOME that did not stay.
    ScopedEnv config("XDG_CONFIG_HOME", QFile::encodeName(d + "/conf").constData());
    ScopedEnv cache("XDG_CACHE_HOME", "cache");
    ScopedEnv data("XDG_DATA_HOME", nullptr);
    ScopedEnv state("XDG_STATE_HOME", nullptr);
    ScopedEnv runtime("XDG_RUNTIME_DIR", nullptr);
    // TMPDIR points at a folder of the user's own, so the final check shows nothing was made there
    // either.
    ScopedEnv tmpdir("TMPDIR", QFile::encodeName(d + "/tmp").constData());

    // The only call under test; everything after it reads the process environment and Qt's view of
    // it.
    UseOwnHomeEnvironment(d + "/db");

    EXPECT_EQ(qgetenv("HOME"), QFile::encodeName(d + "/db"));
    // Each variable in kHomeFolderVariables must be unset afterwards, not merely emptied.
    for (const char *gone : kHomeFolderVariables) {
        EXPECT_FALSE(qEnvironmentVariableIsSet(gone)) << gone;
    }
    // The runtime folder is made in the state folder under the chosen home, d/db, not under
    // TMPDIR.
    const QString ownRuntime = d + "/db/.local/state/kelvano/runtime";
    EXPECT_EQ(qgetenv("XDG_RUNTIME_DIR"), QFile::encodeName(ownRuntime));
    // With the XDG folders unset, Qt derives its configuration and cache folders from HOME, giving
    // d/db/.config and d/db/.cache.
    EXPECT_EQ(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation), d + "/db/.config");
    EXPECT_EQ(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation), d + "/db/.cache");
    // Qt takes XDG_RUNTIME_DIR as its runtime location, so it lands on the program's own folder.
    EXPECT_EQ(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation), ownRuntime);
    EXPECT_EQ(TypeAndModeOf(ownRuntime), mode_t(S_IFDIR | 0700));
    // The passed-over home, TMPDIR and the dropped configuration folder all stay empty, hidden
    // entries included.
    for (const char *untouched : {"/open", "/tmp", "/conf"}) {
        EXPECT_EQ(QDir(d + untouched).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList())
            << untouched;
    }
}
