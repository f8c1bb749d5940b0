#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <iterator>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TextFileTestKit.h"
#include "platform/SingleInstance.h"

namespace {
// Points XDG_RUNTIME_DIR at a fresh private folder for one test, and the
// temporary folder, the home folder and the cache folder into the test's
// own folder too.
class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        for (const char *name : kVariables) {
            saved_.append(qgetenv(name));
            wasSet_.append(qEnvironmentVariableIsSet(name));
        }
        ASSERT_TRUE(QDir(dir_.path()).mkpath("tmp"));
        ASSERT_TRUE(QDir(dir_.path()).mkpath("home"));
        ASSERT_TRUE(QDir(dir_.path()).mkdir("run"));
        ASSERT_TRUE(QFile::setPermissions(runtime(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime()));
        qputenv("TMPDIR", QFile::encodeName(dir_.filePath("tmp")));
        qputenv("HOME", QFile::encodeName(dir_.filePath("home")));
        qunsetenv("XDG_CACHE_HOME");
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
    QString runtime() const { return dir_.filePath("run"); }
    QString tempFolder() const { return dir_.filePath(QStringLiteral("tmp/kelvano-%1").arg(::geteuid())); }
    QString cacheFolder() const { return dir_.filePath("home/.cache/kelvano"); }
    static mode_t modeOf(const QString &path)
    {
        struct stat st = {};
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode : 0;
    }

    static constexpr const char *kVariables[] = {"XDG_RUNTIME_DIR", "TMPDIR", "HOME", "XDG_CACHE_HOME"};
    QTemporaryDir dir_;
    QList<QByteArray> saved_;
    QList<bool> wasSet_;
};

// Another user, for the cases only a privileged test can set up.
constexpr uid_t kOtherUser = 65534;

// Ways to spoil a folder the lock might go to. Each says whether it could.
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
    {"readable by the group",
     [](const QString &f, const QString &) {
         return QDir().mkdir(f) && ::chmod(QFile::encodeName(f).constData(), 0750) == 0;
     }},
    {"another user's",
     [](const QString &f, const QString &) {
         return ::geteuid() == 0 && QDir().mkdir(f) && ::chmod(QFile::encodeName(f).constData(), 0700) == 0 &&
                ::chown(QFile::encodeName(f).constData(), kOtherUser, kOtherUser) == 0;
     }},
};
}

TEST_F(SingleInstanceTest, LockFileLivesInTheRuntimeFolder)
{
    EXPECT_EQ(SingleInstance::lockFilePath(), QDir(runtime()).filePath("kelvano.lock"));
}

// Without a runtime folder the lock goes to a folder of this user's own in
// the temporary folder, made private; the same one at every start.
TEST_F(SingleInstanceTest, WithoutARuntimeFolderAPrivateFolderInTheTemporaryFolder)
{
    for (const char *runtimeValue : {"unset", "missing"}) {
        SCOPED_TRACE(runtimeValue);
        if (QByteArray(runtimeValue) == "unset")
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir_.filePath("missing")));
        const QString p = SingleInstance::lockFilePath();
        EXPECT_EQ(p, QDir(tempFolder()).filePath("kelvano.lock"));
        EXPECT_EQ(modeOf(tempFolder()), mode_t(S_IFDIR | 0700));
        EXPECT_EQ(SingleInstance::lockFilePath(), p);
        SingleInstance guard(p);
        EXPECT_TRUE(guard.holdsLock());
    }
}

// A runtime folder that is not this user's alone is not used.
TEST_F(SingleInstanceTest, ARuntimeFolderOthersCanReachIsPassedOver)
{
    for (const SpoiltFolder &c : kSpoilt) {
        SCOPED_TRACE(c.name);
        const QString spoilt = dir_.filePath(QString::fromLatin1(c.name));
        if (!c.spoil(spoilt, spoilt + " target")) {
            std::printf("skipped: %s\n", c.name);
            continue;
        }
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(spoilt));
        EXPECT_FALSE(SingleInstance::isPrivateFolder(spoilt));
        EXPECT_EQ(SingleInstance::lockFilePath(), QDir(tempFolder()).filePath("kelvano.lock"));
    }
}

// Whatever another user put in the lock's place in the shared temporary
// folder, it neither stops the program nor is written into: the lock goes
// to this user's cache folder instead.
TEST_F(SingleInstanceTest, ASpoiltFolderInTheTemporaryFolderNeverStopsTheStart)
{
    qunsetenv("XDG_RUNTIME_DIR");
    for (const SpoiltFolder &c : kSpoilt) {
        SCOPED_TRACE(c.name);
        QDir(dir_.filePath("tmp")).removeRecursively();
        QDir(dir_.filePath("home")).removeRecursively();
        ASSERT_TRUE(QDir(dir_.path()).mkpath("tmp"));
        ASSERT_TRUE(QDir(dir_.path()).mkpath("home"));
        const QString scratch = dir_.filePath("tmp/planted");
        if (!c.spoil(tempFolder(), scratch)) {
            std::printf("skipped: %s\n", c.name);
            continue;
        }
        const mode_t planted = modeOf(tempFolder());
        // The other side holds the lock wherever it can reach it.
        std::unique_ptr<SingleInstance> theirLock;
        if (QFileInfo(tempFolder()).isDir()) {
            theirLock = std::make_unique<SingleInstance>(QDir(tempFolder()).filePath("kelvano.lock"));
            ASSERT_TRUE(theirLock->holdsLock());
        }
        const QStringList before = QDir(tempFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);

        const QString p = SingleInstance::lockFilePath();
        EXPECT_EQ(p, QDir(cacheFolder()).filePath("kelvano.lock"));
        EXPECT_EQ(modeOf(cacheFolder()), mode_t(S_IFDIR | 0700));
        SingleInstance guard(p);
        EXPECT_TRUE(guard.acquired());
        EXPECT_TRUE(guard.holdsLock());
        // Left as it was found.
        EXPECT_EQ(modeOf(tempFolder()), planted);
        EXPECT_EQ(QDir(tempFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System), before);
    }
}

// No private folder anywhere: the program runs unguarded rather than not
// at all.
TEST_F(SingleInstanceTest, NoPrivateFolderRunsUnguarded)
{
    qunsetenv("XDG_RUNTIME_DIR");
    ASSERT_TRUE(textfiletest::WriteBytes(tempFolder(), "x"));
    ASSERT_TRUE(QDir(dir_.path()).mkpath("home/.cache"));
    ASSERT_TRUE(textfiletest::WriteBytes(cacheFolder(), "x"));
    EXPECT_EQ(SingleInstance::lockFilePath(), QString());
    SingleInstance guard(SingleInstance::lockFilePath());
    EXPECT_TRUE(guard.acquired());
    EXPECT_FALSE(guard.holdsLock());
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
