#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/SingleInstance.h"

namespace {
// Points XDG_RUNTIME_DIR at a fresh folder for one test.
class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        old_ = qgetenv("XDG_RUNTIME_DIR");
        hadOld_ = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir_.path()));
    }
    void TearDown() override
    {
        if (hadOld_)
            qputenv("XDG_RUNTIME_DIR", old_);
        else
            qunsetenv("XDG_RUNTIME_DIR");
    }
    QTemporaryDir dir_;
    QByteArray old_;
    bool hadOld_ = false;
};
}

TEST_F(SingleInstanceTest, LockFileLivesInTheRuntimeFolder)
{
    EXPECT_EQ(SingleInstance::lockFilePath(), QDir(dir_.path()).filePath("kelvano.lock"));
}

TEST_F(SingleInstanceTest, FallsBackToTheTemporaryFolderWithoutARuntimeFolder)
{
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir_.path() + "/missing"));
    const QString p = SingleInstance::lockFilePath();
    EXPECT_EQ(QFileInfo(p).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    EXPECT_TRUE(QFileInfo(p).fileName().startsWith("kelvano-"));
    qunsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(SingleInstance::lockFilePath(), p);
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
