#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <functional>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TextFileTestKit.h"
#include "platform/HeldFile.h"
#include "platform/HoldRules.h"

using textfiletest::ReadBytes;
using textfiletest::WriteBytes;

namespace {

// The file systems the holds are tried on: the local one as it is, and
// the rules of a network file system imposed on it (HoldRules.h).
struct FileSystem {
    const char *name;
    bool nfs;
};

class HeldFileOn : public ::testing::TestWithParam<FileSystem> {
protected:
    void SetUp() override
    {
        if (GetParam().nfs)
            rules.emplace(holdrules::Imposed{true, false, {}});
    }
    std::optional<holdrules::Rules> rules;
};

}  // namespace

// What a clean-up finds under a leftover's name, and whether it goes.
TEST_P(HeldFileOn, OnlyAnOwnRegularFileThatNobodyHoldsIsRemoved)
{
    struct Case {
        const char *name;
        std::function<bool(const QString &path, const QString &elsewhere)> make;
        bool removed;
        std::function<bool(int)> wanted = {};
    };
    int heldFd = -1;
    const Case cases[] = {
        {"a leftover nobody holds", [](const QString &p, const QString &) { return WriteBytes(p, "old"); }, true},
        {"held by a writer of this process",
         [&heldFd](const QString &p, const QString &) { return (heldFd = holdrules::MakeHeld(p)) >= 0; }, false},
        {"a symbolic link to a file elsewhere",
         [](const QString &p, const QString &e) { return WriteBytes(e, "theirs") && QFile::link(e, p); }, false},
        {"a pipe", [](const QString &p, const QString &) { return ::mkfifo(QFile::encodeName(p).constData(), 0600) == 0; },
         false},
        {"a folder", [](const QString &p, const QString &) { return QDir().mkdir(p); }, false},
        {"not wanted after a look", [](const QString &p, const QString &) { return WriteBytes(p, "old"); }, false,
         [](int) { return false; }},
        // The look reads the file through the descriptor that holds it.
        {"wanted after reading what it holds",
         [](const QString &p, const QString &) { return WriteBytes(p, "old"); }, true,
         [](int fd) {
             QByteArray bytes;
             return ReadHeldFile(fd, 100, &bytes) && bytes == "old";
         }},
        {"too large to be read", [](const QString &p, const QString &) { return WriteBytes(p, "old"); }, false,
         [](int fd) {
             QByteArray bytes;
             return ReadHeldFile(fd, 2, &bytes);
         }},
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
TEST_P(HeldFileOn, AHoldEndsWithItsProgram)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("QTXabcdef.tmp");
    const pid_t child = holdrules::HeldByAnotherProcess(path);
    ASSERT_GT(child, 0);
    EXPECT_FALSE(RemoveUnlessHeld(path));
    EXPECT_TRUE(QFileInfo::exists(path));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_TRUE(RemoveUnlessHeld(path));
    EXPECT_FALSE(QFileInfo::exists(path));
}

// A file a clean-up removed between its creation and the writer's hold is
// not used: the writer learns it (by the name no longer leading to it, even
// where an unlinked open file keeps a link) and makes another.
TEST_P(HeldFileOn, AFileRemovedBeforeItsHoldIsGivenUp)
{
    QTemporaryDir dir;
    const QByteArray name = QFile::encodeName(dir.filePath("QTXabcdef.tmp"));
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(RemoveUnlessHeld(dir.filePath("QTXabcdef.tmp")));
    EXPECT_EQ(HoldNewFile(fd, name), tNewFileHold::Gone);
    ::close(fd);
    // Nor is a file made anew under that name taken for it.
    const int first = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ASSERT_GE(first, 0);
    ASSERT_EQ(::unlink(name.constData()), 0);
    ASSERT_TRUE(WriteBytes(dir.filePath("QTXabcdef.tmp"), "another"));
    EXPECT_EQ(HoldNewFile(first, name), tNewFileHold::Gone);
    ::close(first);
    EXPECT_EQ(ReadBytes(dir.filePath("QTXabcdef.tmp")), "another");
}

INSTANTIATE_TEST_SUITE_P(FileSystems, HeldFileOn,
                         ::testing::Values(FileSystem{"local", false}, FileSystem{"nfs", true}),
                         [](const auto &info) { return std::string(info.param.name); });

// A fresh file that another process got hold of before the writer could is
// never waited for: it is given up at once, and removed only while its name
// still leads to it.
TEST(HeldFile, AFreshFileSomeoneElseHoldsIsGivenUpAtOnce)
{
    for (const bool replaced : {false, true}) {
        SCOPED_TRACE(replaced ? "its name since given to another file" : "its name still leads to it");
        QTemporaryDir dir;
        const QString path = dir.filePath("Kelvano.ini~kvsave.abc123");
        const std::optional<QByteArray> outcome = holdrules::EndsWithin(10, [&] {
            const QByteArray name = QFile::encodeName(path);
            const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            const int other = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
            if (fd < 0 || other < 0 || ::flock(other, LOCK_EX) != 0)
                return QByteArray("not set up");
            if (replaced && !(::unlink(name.constData()) == 0 && WriteBytes(path, "another")))
                return QByteArray("not set up");
            return HoldNewFile(fd, name) == tNewFileHold::Taken ? QByteArray("taken") : QByteArray("held");
        });
        ASSERT_TRUE(outcome.has_value()) << "the writer waited on the other's lock";
        EXPECT_EQ(*outcome, "taken");
        EXPECT_EQ(QFileInfo::exists(path), replaced);
        if (replaced) {
            EXPECT_EQ(ReadBytes(path), "another");
        }
    }
}
