#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <functional>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TextFileTestKit.h"
#include "platform/HeldFile.h"

using textfiletest::ReadBytes;
using textfiletest::WriteBytes;

namespace {

// A file made and held the way a writer does it.
int makeHeld(const QString &Path)
{
    const int fd = ::open(QFile::encodeName(Path).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0 && !HoldNewFile(fd)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A child process that makes and holds Path until it is killed.
pid_t heldByAnotherProcess(const QString &Path)
{
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        const char c = makeHeld(Path) >= 0 ? 1 : 0;
        (void)!::write(ready[1], &c, 1);
        for (;;)
            ::pause();
    }
    char c = 0;
    const bool held = ::read(ready[0], &c, 1) == 1 && c == 1;
    ::close(ready[0]);
    ::close(ready[1]);
    return held ? child : -1;
}

}  // namespace

// What a clean-up finds under a leftover's name, and whether it goes.
TEST(HeldFile, OnlyAnOwnRegularFileThatNobodyHoldsIsRemoved)
{
    struct Case {
        const char *name;
        std::function<bool(const QString &path, const QString &elsewhere)> make;
        bool removed;
        std::function<bool()> wanted = {};
    };
    int heldFd = -1;
    const Case cases[] = {
        {"a leftover nobody holds", [](const QString &p, const QString &) { return WriteBytes(p, "old"); }, true},
        {"held by a writer of this process",
         [&heldFd](const QString &p, const QString &) { return (heldFd = makeHeld(p)) >= 0; }, false},
        {"a symbolic link to a file elsewhere",
         [](const QString &p, const QString &e) { return WriteBytes(e, "theirs") && QFile::link(e, p); }, false},
        {"a pipe", [](const QString &p, const QString &) { return ::mkfifo(QFile::encodeName(p).constData(), 0600) == 0; },
         false},
        {"a folder", [](const QString &p, const QString &) { return QDir().mkdir(p); }, false},
        {"not wanted after a look", [](const QString &p, const QString &) { return WriteBytes(p, "old"); }, false,
         [] { return false; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath("QTXabcdef.tmp");
        const QString elsewhere = dir.filePath("elsewhere");
        ASSERT_TRUE(c.make(path, elsewhere));
        EXPECT_EQ(RemoveUnlessHeld(path, c.wanted), c.removed);
        EXPECT_EQ(QFileInfo::exists(path) || QFileInfo(path).isSymLink(), !c.removed);
        if (QFileInfo::exists(elsewhere)) {
            EXPECT_EQ(ReadBytes(elsewhere), "theirs");
        }
        if (heldFd >= 0) {
            // Let go, it is a leftover like any other.
            ::close(heldFd);
            heldFd = -1;
            EXPECT_TRUE(RemoveUnlessHeld(path));
        }
    }
}

// A file another running program holds stays; once that program is killed
// the file is a leftover and goes.
TEST(HeldFile, AHoldEndsWithItsProgram)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("QTXabcdef.tmp");
    const pid_t child = heldByAnotherProcess(path);
    ASSERT_GT(child, 0);
    EXPECT_FALSE(RemoveUnlessHeld(path));
    EXPECT_TRUE(QFileInfo::exists(path));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_TRUE(RemoveUnlessHeld(path));
    EXPECT_FALSE(QFileInfo::exists(path));
}

// A file a clean-up removed between its creation and the writer's hold is
// not used: the writer learns it and makes another.
TEST(HeldFile, AFileRemovedBeforeItsHoldIsGivenUp)
{
    QTemporaryDir dir;
    const QByteArray name = QFile::encodeName(dir.filePath("QTXabcdef.tmp"));
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(RemoveUnlessHeld(dir.filePath("QTXabcdef.tmp")));
    EXPECT_FALSE(HoldNewFile(fd));
    ::close(fd);
}
