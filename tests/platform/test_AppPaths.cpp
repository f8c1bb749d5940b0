#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/AppPaths.h"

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
