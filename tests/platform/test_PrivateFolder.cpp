#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include "AsAnotherUser.h"
#include "TextFileTestKit.h"
#include "platform/PrivateFolder.h"

using asanotheruser::TypeAndModeOf;

namespace {

TEST(PrivateFolder, IsMadeForThisUserOnly)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("KelvanoTemp-1/");
    QString error;
    ASSERT_TRUE(EnsurePrivateFolder(path, &error)) << error.toStdString();
    EXPECT_TRUE(S_ISDIR(TypeAndModeOf(dir.filePath("KelvanoTemp-1"))));
    EXPECT_EQ(TypeAndModeOf(dir.filePath("KelvanoTemp-1")) & 07777, 0700u);
    // An existing private folder is fine.
    EXPECT_TRUE(EnsurePrivateFolder(path));
}

// Whatever the umask, the folder made is 0700 and taken: a umask that masks
// the owner's own bits does not shut the user out of it. Run as a user the
// rights bind.
TEST(PrivateFolder, IsMadeForThisUserWhateverTheUmask)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString top = asanotheruser::RunnersFolderIn(dir.path(), QStringLiteral("top"));
    ASSERT_FALSE(top.isEmpty());
    for (const mode_t umask : {0200, 0277, 0177, 0100, 0700}) {
        SCOPED_TRACE(::testing::Message() << "umask " << std::oct << umask);
        const QString path = QDir(top).filePath(QStringLiteral("KelvanoTemp-%1").arg(umask, 0, 8));
        const auto part = [&] {
            QString report;
            QString error;
            const bool taken = EnsurePrivateFolder(path, &error);
            asanotheruser::Expect(report, taken, "refused: " + error);
            asanotheruser::Expect(report, asanotheruser::ModeOf(path) == 0700, "the folder is not 0700");
            return report;
        };
        EXPECT_EQ(asanotheruser::Run(umask, part), "");
    }
}

// A folder is judged as itself however its path is spelled: a link at its
// name is never followed. Another user's link planted in a sticky folder
// open to all (which the system itself would follow where links are not
// protected) leads neither the making nor the clean-up of the private
// folder to the user's own private folder behind it, whose files stay.
TEST(PrivateFolder, ALinkAtItsNameIsNotFollowedHoweverThePathIsSpelled)
{
    QTemporaryDir dir;
    const QString open = dir.filePath("tmp");
    const QString mine = dir.filePath("mine");
    ASSERT_TRUE(asanotheruser::MakeFolder(open, 01777) && asanotheruser::MakeFolder(mine, 0700));
    const QString link = open + "/KelvanoTemp-0";
    ASSERT_TRUE(QFile::link(mine, link));
    const bool others = asanotheruser::GiveAway(link);
    SCOPED_TRACE(others ? "another user's link" : "the user's own link");
    for (const char *spelling : {"", "/", "//", "/.", "/./", "/.//./"}) {
        SCOPED_TRACE(spelling);
        ASSERT_TRUE(textfiletest::WriteBytes(mine + "/QTXabcdef.tmp", "mine"));
        const QString path = link + QLatin1String(spelling);
        QString error;
        EXPECT_FALSE(EnsurePrivateFolder(path, &error));
        EXPECT_EQ(error, "is a symbolic link");
        EXPECT_EQ(RemoveOwnFiles(path, [](const QString &, int) { return true; }), 0);
        EXPECT_EQ(textfiletest::ReadBytes(mine + "/QTXabcdef.tmp"), "mine");
    }
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(TypeAndModeOf(mine), mode_t(S_IFDIR | 0700));
}

struct Planted {
    const char *name;
    // Plants something at Path; false when this system cannot.
    bool (*plant)(const QString &Path, const QString &Elsewhere);
};

class PrivateFolderRefuses : public ::testing::TestWithParam<Planted> {};

TEST_P(PrivateFolderRefuses, WhatAnotherUserCouldHavePlaced)
{
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    const QString path = dir.filePath("KelvanoTemp-1");
    if (!GetParam().plant(path, elsewhere.path()))
        GTEST_SKIP() << "cannot be set up here";
    const mode_t before = TypeAndModeOf(path);
    QString error;
    EXPECT_FALSE(EnsurePrivateFolder(path + "/", &error));
    EXPECT_FALSE(error.isEmpty());
    // Left as it was; nothing made through a link.
    EXPECT_EQ(TypeAndModeOf(path), before);
    EXPECT_EQ(TypeAndModeOf(elsewhere.path()) & 07777, 0700u);
    EXPECT_TRUE(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrivateFolderRefuses,
    ::testing::Values(
        Planted{"link_to_a_folder",
                [](const QString &p, const QString &e) {
                    return ::symlink(e.toLocal8Bit().constData(), p.toLocal8Bit().constData()) == 0;
                }},
        Planted{"dangling_link",
                [](const QString &p, const QString &e) {
                    return ::symlink((e + "/missing").toLocal8Bit().constData(), p.toLocal8Bit().constData()) == 0;
                }},
        Planted{"open_folder",
                [](const QString &p, const QString &) {
                    return ::mkdir(p.toLocal8Bit().constData(), 0777) == 0
                           && ::chmod(p.toLocal8Bit().constData(), 0777) == 0;
                }},
        Planted{"a_file",
                [](const QString &p, const QString &) {
                    QFile f(p);
                    return f.open(QIODevice::WriteOnly);
                }},
        Planted{"folder_of_another_user",
                [](const QString &p, const QString &) {
                    // Only a privileged test run can give a folder away.
                    return ::geteuid() == 0 && ::mkdir(p.toLocal8Bit().constData(), 0700) == 0
                           && ::chown(p.toLocal8Bit().constData(), 4242, 4242) == 0;
                }}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
