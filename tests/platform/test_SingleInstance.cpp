#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <utility>
#include <iterator>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TextFileTestKit.h"
#include "platform/SingleInstance.h"

namespace {
// Points HOME, XDG_RUNTIME_DIR, TMPDIR and XDG_STATE_HOME into the test's
// own folder.
class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        for (const char *name : kVariables) {
            saved_.append(qgetenv(name));
            wasSet_.append(qEnvironmentVariableIsSet(name));
        }
        for (const char *folder : {"tmp", "home", "run", "run2", "tmp2", "state"}) {
            ASSERT_TRUE(QDir(dir_.path()).mkpath(QLatin1String(folder)));
            ASSERT_EQ(::chmod(QFile::encodeName(dir_.filePath(QLatin1String(folder))).constData(), 0700), 0);
        }
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir_.filePath("run")));
        qputenv("TMPDIR", QFile::encodeName(dir_.filePath("tmp")));
        qputenv("HOME", QFile::encodeName(dir_.filePath("home")));
        qunsetenv("XDG_STATE_HOME");
    }
    void TearDown() override
    {
        for (int i = 0; i < int(std::size(kVariables)); ++i) {
            if (wasSet_[i])
                qputenv(kVariables[i], saved_[i]);
            else
                qunsetenv(kVariables[i]);
        }
    }
    QString lockFolder() const { return dir_.filePath("home/.local/state/kelvano"); }
    static mode_t modeOf(const QString &path)
    {
        struct stat st = {};
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode : 0;
    }

    static constexpr const char *kVariables[] = {"XDG_RUNTIME_DIR", "TMPDIR", "HOME", "XDG_STATE_HOME"};
    QTemporaryDir dir_;
    QList<QByteArray> saved_;
    QList<bool> wasSet_;
};

// Another user, for the cases only a privileged test can set up.
constexpr uid_t kOtherUser = 65534;

// Ways to spoil the lock's folder. Each says whether it could.
struct SpoiltFolder {
    const char *name;
    std::function<bool(const QString &folder, const QString &scratch)> spoil;
};

const SpoiltFolder kSpoilt[] = {
    {"a symbolic link to a private folder",
     [](const QString &f, const QString &scratch) {
         return QDir().mkdir(scratch) && ::chmod(QFile::encodeName(scratch).constData(), 0700) == 0 &&
                QFile::link(scratch, f);
     }},
    {"a file", [](const QString &f, const QString &) { return textfiletest::WriteBytes(f, "x"); }},
    {"open to everyone",
     [](const QString &f, const QString &) {
         return QDir().mkdir(f) && ::chmod(QFile::encodeName(f).constData(), 01777) == 0;
     }},
    {"writable by the group",
     [](const QString &f, const QString &) {
         return QDir().mkdir(f) && ::chmod(QFile::encodeName(f).constData(), 0770) == 0;
     }},
    {"another user's",
     [](const QString &f, const QString &) {
         return ::geteuid() == 0 && QDir().mkdir(f) && ::chmod(QFile::encodeName(f).constData(), 0700) == 0 &&
                ::chown(QFile::encodeName(f).constData(), kOtherUser, kOtherUser) == 0;
     }},
};
}

// The lock lies with the state in the home folder, made private, and every
// start with the same home meets it, whatever its runtime folder, temporary
// folder or state folder variable say (a start after su, from cron, from a
// login without a runtime folder).
TEST_F(SingleInstanceTest, EveryStartWithTheSameHomeMeetsTheSameLock)
{
    const QString expected = QDir(lockFolder()).filePath("kelvano.lock");
    ASSERT_EQ(SingleInstance::lockFilePath(), expected);
    EXPECT_EQ(modeOf(lockFolder()), mode_t(S_IFDIR | 0700));
    SingleInstance first;
    ASSERT_TRUE(first.holdsLock());

    struct Start {
        const char *name;
        const char *runtime;  // nullptr: unset
        const char *tmp;
        const char *state;
    };
    const Start starts[] = {
        {"another runtime folder and temporary folder", "run2", "tmp2", nullptr},
        {"no runtime folder", nullptr, "tmp", nullptr},
        {"a runtime folder that does not exist", "missing", "tmp", nullptr},
        {"no runtime folder, no TMPDIR", nullptr, nullptr, nullptr},
        {"a state folder of its own", "run", "tmp", "state"},
        {"a TMPDIR that does not exist", "run2", "missing", nullptr},
    };
    for (const Start &s : starts) {
        SCOPED_TRACE(s.name);
        for (const auto &[variable, value] : {std::pair{"XDG_RUNTIME_DIR", s.runtime}, std::pair{"TMPDIR", s.tmp},
                                              std::pair{"XDG_STATE_HOME", s.state}}) {
            if (value)
                qputenv(variable, QFile::encodeName(dir_.filePath(QLatin1String(value))));
            else
                qunsetenv(variable);
        }
        EXPECT_EQ(SingleInstance::lockFilePath(), expected);
        SingleInstance second;
        EXPECT_FALSE(second.acquired());
    }
    // Another home is another user's world (a test's program): its own lock.
    qputenv("HOME", QFile::encodeName(dir_.filePath("tmp2")));
    SingleInstance elsewhere;
    EXPECT_TRUE(elsewhere.holdsLock());
}

// The folder an earlier version made with the usual rights is taken and
// closed to others; a folder others could have written into, or one that is
// not this user's own real folder, is left as it is and the program runs
// unguarded.
TEST_F(SingleInstanceTest, TheLockFolderMustBeThisUsersOwn)
{
    ASSERT_TRUE(QDir().mkpath(lockFolder()));
    ASSERT_EQ(::chmod(QFile::encodeName(lockFolder()).constData(), 0755), 0);
    EXPECT_EQ(SingleInstance::lockFilePath(), QDir(lockFolder()).filePath("kelvano.lock"));
    EXPECT_EQ(modeOf(lockFolder()), mode_t(S_IFDIR | 0700));

    for (const SpoiltFolder &c : kSpoilt) {
        SCOPED_TRACE(c.name);
        QDir(dir_.filePath("home")).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(dir_.filePath("home/.local/state")));
        const QString scratch = dir_.filePath("home/planted");
        if (!c.spoil(lockFolder(), scratch)) {
            std::printf("skipped: %s\n", c.name);
            continue;
        }
        const mode_t planted = modeOf(lockFolder());
        EXPECT_EQ(SingleInstance::lockFilePath(), QString());
        SingleInstance guard;
        EXPECT_TRUE(guard.acquired());
        EXPECT_FALSE(guard.holdsLock());
        EXPECT_EQ(modeOf(lockFolder()), planted);
        EXPECT_FALSE(QFileInfo::exists(scratch + "/kelvano.lock"));
    }
}

TEST_F(SingleInstanceTest, SecondLockFailsWhileTheFirstIsHeldAndSucceedsAfterRelease)
{
    SingleInstance first;
    ASSERT_TRUE(first.acquired());
    EXPECT_TRUE(first.holdsLock());
    {
        SingleInstance second;
        EXPECT_FALSE(second.acquired());
        EXPECT_FALSE(second.holdsLock());
    }
    first.release();
    SingleInstance third;
    EXPECT_TRUE(third.acquired());
    EXPECT_TRUE(third.holdsLock());
}

TEST_F(SingleInstanceTest, AnotherProcessIsRefusedAndTheLockDiesWithItsHolder)
{
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SingleInstance held;
        const char c = held.holdsLock() ? 1 : 0;
        (void)!::write(ready[1], &c, 1);
        for (;;)
            ::pause();
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 1);
    {
        SingleInstance mine;
        EXPECT_FALSE(mine.acquired());
    }
    // The holder dies without releasing anything: the kernel frees the lock.
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    SingleInstance after;
    EXPECT_TRUE(after.acquired());
    EXPECT_TRUE(after.holdsLock());
    ::close(ready[0]);
    ::close(ready[1]);
}

TEST_F(SingleInstanceTest, APlantedSymlinkIsNotFollowed)
{
    const QString target = dir_.path() + "/elsewhere";
    ASSERT_TRUE(QFile::link(target, SingleInstance::lockFilePath()));
    SingleInstance guard;
    EXPECT_FALSE(guard.holdsLock());
    EXPECT_TRUE(guard.acquired());  // runs unguarded rather than not at all
    EXPECT_FALSE(QFileInfo::exists(target));
}
