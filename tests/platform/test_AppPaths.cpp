#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "AsAnotherUser.h"
#include "ScopedEnv.h"
#include "TextFileTestKit.h"
#include "platform/AppPaths.h"

using asanotheruser::GiveAway;
using asanotheruser::MakeFolder;
using asanotheruser::TypeAndModeOf;

namespace {
class AppPathsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        hadOld_ = qEnvironmentVariableIsSet("KELVANO_HOME");
        old_ = qgetenv("KELVANO_HOME");
    }
    void TearDown() override
    {
        if (hadOld_)
            qputenv("KELVANO_HOME", old_);
        else
            qunsetenv("KELVANO_HOME");
    }
    QByteArray old_;
    bool hadOld_ = false;
};

QString executableFolder()
{
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).absolutePath();
}
}

TEST_F(AppPathsTest, KelvanoHomeHoldsTheProgramFiles)
{
    QTemporaryDir home;
    qputenv("KELVANO_HOME", QFile::encodeName(home.path()));
    EXPECT_EQ(kelvanoHome(), home.path());
    EXPECT_EQ(iniFilePath(), home.path() + "/Kelvano.ini");
    EXPECT_EQ(archiveFilePath(), home.path() + "/Kelvano.db");
    EXPECT_EQ(tipFilePath(), home.path() + "/Kelvano.txt");
}

TEST_F(AppPathsTest, UnsetOrEmptyHomeMeansTheExecutablesFolder)
{
    qunsetenv("KELVANO_HOME");
    EXPECT_EQ(kelvanoHome(), executableFolder());
    qputenv("KELVANO_HOME", "");
    EXPECT_EQ(kelvanoHome(), executableFolder());
    EXPECT_EQ(iniFilePath(), executableFolder() + "/Kelvano.ini");
}

TEST_F(AppPathsTest, RelativeHomeIsTakenFromTheCurrentFolder)
{
    qputenv("KELVANO_HOME", "some/where/..");
    EXPECT_EQ(kelvanoHome(), QDir::current().absoluteFilePath("some"));
}

// The home the program may keep its state in: a folder of the effective
// user's own, from HOME, else from the user database; never made.
TEST(UserHome, OnlyAHomeOfTheEffectiveUsersOwnServes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString own = dir.filePath("own");
    const QString database = dir.filePath("database");
    ASSERT_TRUE(QDir().mkdir(own) && QDir().mkdir(database));
    ASSERT_TRUE(QFile::link(own, dir.filePath("linked")));
    ASSERT_TRUE(textfiletest::WriteBytes(dir.filePath("file"), "x"));
    const QString open = dir.filePath("open");
    const QString sticky = dir.filePath("sticky");
    ASSERT_TRUE(QDir().mkdir(open) && ::chmod(QFile::encodeName(open).constData(), 0777) == 0);
    ASSERT_TRUE(QDir().mkdir(sticky) && ::chmod(QFile::encodeName(sticky).constData(), 01777) == 0);
    const uid_t me = ::geteuid();
    const uid_t other = me + 1;  // owns nothing here

    struct Row {
        const char *name;
        QString home;
        QString database;
        uid_t euid;
        QString expected;
    };
    const Row rows[] = {
        {"a home of one's own", own, database, me, own},
        {"written unclean", own + "/../own/", database, me, own},
        {"a link to one's own home, by what it leads to", dir.filePath("linked"), database, me, dir.filePath("linked")},
        {"a home that does not exist", dir.filePath("missing"), database, me, database},
        {"no HOME", QString(), database, me, database},
        {"a relative HOME", "own", database, me, database},
        {"a file as HOME", dir.filePath("file"), database, me, database},
        {"another user's HOME (sudo -E, su -m)", own, database, other, QString()},
        {"a home others may write into", open, database, me, database},
        {"a home open to all as /tmp is", sticky, database, me, database},
        {"a database home others may write into", dir.filePath("missing"), open, me, QString()},
        {"neither home exists", dir.filePath("missing"), dir.filePath("missing2"), me, QString()},
        {"no HOME, no database home", QString(), QString(), me, QString()},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(OwnHomeFolder(r.home, r.database, r.euid).toStdString(), r.expected.toStdString());
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name),
              (QStringList{"database", "file", "linked", "open", "own", "sticky"}));
}

// The program's own answer for its environment: a HOME that does not exist
// (or is a file) is not taken, and not made.
TEST(UserHome, AMissingHomeIsNeitherTakenNorMade)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(textfiletest::WriteBytes(dir.filePath("file"), "x"));
    for (const QString &home : {dir.filePath("missing/home"), dir.filePath("file")}) {
        SCOPED_TRACE(home.toStdString());
        ScopedEnv env("HOME", QFile::encodeName(home).constData());
        const QString taken = UserHomeFolder();
        EXPECT_NE(taken, home);
        struct stat st = {};
        if (!taken.isEmpty()) {
            EXPECT_TRUE(::stat(QFile::encodeName(taken).constData(), &st) == 0 && S_ISDIR(st.st_mode)
                        && st.st_uid == ::geteuid());
        }
        QString reason;
        const int state = OpenStateFolder(QDir::cleanPath(home), &reason);
        EXPECT_EQ(state, -1);
        EXPECT_FALSE(reason.isEmpty());
    }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("missing")));
    EXPECT_EQ(textfiletest::ReadBytes(dir.filePath("file")), "x");
}

// The state folder: the missing folders below the home made closed to
// others, the home itself never; an existing state folder of the user's
// own taken whatever its rights and closed to others; anything else at its
// place left as it is.
TEST(StateFolder, MadeBelowTheHomeOnlyAndTakenWhenTheUsersOwn)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString home = dir.filePath("home");
    ASSERT_TRUE(QDir().mkdir(home));
    QString reason;
    int fd = OpenStateFolder(home, &reason);
    ASSERT_GE(fd, 0) << reason.toStdString();
    ::close(fd);
    EXPECT_EQ(StateFolderIn(home), home + "/.local/state/kelvano");
    for (const char *made : {"/.local", "/.local/state", "/.local/state/kelvano"})
        EXPECT_EQ(TypeAndModeOf(home + made), mode_t(S_IFDIR | 0700)) << made;

    const QString state = StateFolderIn(home);
    for (const mode_t mode : {0755, 0775, 0777, 01777, 0500}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(::chmod(QFile::encodeName(state).constData(), mode), 0);
        fd = OpenStateFolder(home, &reason);
        EXPECT_GE(fd, 0) << reason.toStdString();
        if (fd >= 0)
            ::close(fd);
        EXPECT_EQ(TypeAndModeOf(state), mode_t(S_IFDIR | 0700));
    }
}

// On the way to the state folder nothing of another user's is taken, in
// case the home is open to others' writes (root with HOME=/tmp): not a link
// of theirs, not a folder of theirs, not a link of one's own that leads to
// a folder of theirs; nothing is made where any of them leads. A link of
// one's own to a folder of one's own (a .local kept on another disk) serves.
// Needs root to give entries away.
TEST(StateFolder, NothingOfAnotherUsersIsTakenOnTheWay)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give entries to another user";
    struct Row {
        const char *name;
        // Sets up the home H; T is a folder another user's entries may
        // lead to, V a folder of one's own beyond it.
        std::function<bool(const QString &H, const QString &T, const QString &V)> setUp;
        const char *refused;  // the step refused and why; nullptr: taken
    };
    const Row rows[] = {
        {"a .local that is another user's link to their folder holding a link to one's own",
         [&](const QString &H, const QString &T, const QString &V) {
             return QFile::link(V, T + "/state") && GiveAway(T + "/state") && QFile::link(T, H + "/.local")
                    && GiveAway(H + "/.local");
         },
         "/.local is a symbolic link of another user's"},
        {"a .local that is another user's folder",
         [&](const QString &H, const QString &, const QString &V) {
             return MakeFolder(H + "/.local", 0777) && GiveAway(H + "/.local") && QFile::link(V, H + "/.local/state")
                    && GiveAway(H + "/.local/state");
         },
         "/.local belongs to another user"},
        {"a .local that is one's own link to another user's folder",
         [&](const QString &H, const QString &T, const QString &) { return QFile::link(T, H + "/.local"); },
         "/.local leads to another user's folder"},
        {"a state that is another user's link",
         [&](const QString &H, const QString &, const QString &V) {
             return MakeFolder(H + "/.local", 0700) && QFile::link(V, H + "/.local/state")
                    && GiveAway(H + "/.local/state");
         },
         "/.local/state is a symbolic link of another user's"},
        {"a state that is another user's folder",
         [&](const QString &H, const QString &, const QString &) {
             return MakeFolder(H + "/.local", 0700) && MakeFolder(H + "/.local/state", 0777)
                    && GiveAway(H + "/.local/state");
         },
         "/.local/state belongs to another user"},
        {"a .local that is one's own link to a folder of one's own",
         [&](const QString &H, const QString &, const QString &V) { return QFile::link(V, H + "/.local"); }, nullptr},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString home = dir.filePath("home");
        const QString theirs = dir.filePath("theirs");
        const QString beyond = dir.filePath("beyond");
        ASSERT_TRUE(MakeFolder(home, 01777) && MakeFolder(theirs, 0777) && GiveAway(theirs)
                    && MakeFolder(beyond, 0700));
        ASSERT_TRUE(r.setUp(home, theirs, beyond));
        const QStringList theirsBefore = QDir(theirs).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
        QString reason;
        const int fd = OpenStateFolder(home, &reason);
        if (fd >= 0)
            ::close(fd);
        if (!r.refused) {
            EXPECT_GE(fd, 0) << reason.toStdString();
            EXPECT_TRUE(QFileInfo(beyond + "/state/kelvano").isDir());
            continue;
        }
        EXPECT_EQ(fd, -1);
        EXPECT_EQ(reason.toStdString(), (home + QLatin1String(r.refused)).toStdString());
        EXPECT_EQ(QDir(beyond).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(' ').toStdString(), "");
        EXPECT_EQ(QDir(theirs).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System), theirsBefore);
    }
}

TEST_F(AppPathsTest, TipFileIsFoundWhateverTheCaseOfItsName)
{
    QTemporaryDir home;
    qputenv("KELVANO_HOME", QFile::encodeName(home.path()));
    QFile f(home.path() + "/Kelvano.Txt");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(tipFilePath(), home.path() + "/Kelvano.Txt");
    QFile exact(home.path() + "/Kelvano.txt");
    ASSERT_TRUE(exact.open(QIODevice::WriteOnly));
    exact.close();
    EXPECT_EQ(tipFilePath(), home.path() + "/Kelvano.txt");
}

namespace {
void touch(const QString &path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}
}

// ./run keeps the settings in a home folder of their own while the build
// puts the tips beside the programs: the tips are still found.
TEST(TipFile, TheProgramsOwnFileServesWhenTheHomeFolderHasNone)
{
    QTemporaryDir home;
    QTemporaryDir program;
    touch(program.path() + "/Kelvano.txt");
    EXPECT_EQ(tipFilePathIn(home.path(), program.path()), program.path() + "/Kelvano.txt");
}

TEST(TipFile, AFileInTheHomeFolderWinsOverTheProgramsOwn)
{
    QTemporaryDir home;
    QTemporaryDir program;
    touch(program.path() + "/Kelvano.txt");
    touch(home.path() + "/KELVANO.TXT");
    EXPECT_EQ(tipFilePathIn(home.path(), program.path()), home.path() + "/KELVANO.TXT");
}

TEST(TipFile, NeitherFolderHoldingOneNamesTheHomeFolders)
{
    QTemporaryDir home;
    QTemporaryDir program;
    // A folder of that name is no tip file.
    ASSERT_TRUE(QDir(program.path()).mkdir("Kelvano.txt"));
    EXPECT_EQ(tipFilePathIn(home.path(), program.path()), home.path() + "/Kelvano.txt");
}

TEST(SystemFlags, ThisSystemActsAsWindowsNT)
{
    EXPECT_TRUE(IsWinNT);
    EXPECT_FALSE(IsWin95);
    EXPECT_FALSE(IsWin98);
}
