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
#include <climits>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "AsAnotherUser.h"
#include "TextFileTestKit.h"
#include "platform/AtomicFile.h"
#include "platform/SingleInstance.h"

using asanotheruser::TypeAndModeOf;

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
    QString lockFile() const { return QDir(lockFolder()).filePath(SingleInstance::lockFileName()); }
    QStringList entriesOf(const QString &Folder) const
    {
        return QDir(Folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    }
    static constexpr const char *kVariables[] = {"XDG_RUNTIME_DIR", "TMPDIR", "HOME", "XDG_STATE_HOME"};
    QTemporaryDir dir_;
    QList<QByteArray> saved_;
    QList<bool> wasSet_;
};

// What may stand where the lock's folder should be that is not a folder of
// this user's own. Each says whether it could be set up.
struct SpoiltFolder {
    const char *name;
    std::function<bool(const QString &folder, const QString &scratch)> spoil;
    const char *reason;  // what the program says after the path
};

const SpoiltFolder kSpoilt[] = {
    {"a symbolic link to a private folder",
     [](const QString &f, const QString &scratch) {
         return asanotheruser::MakeFolder(scratch, 0700) && QFile::link(scratch, f);
     },
     "is a symbolic link"},
    {"a regular file where the folder should be",
     [](const QString &f, const QString &) { return textfiletest::WriteBytes(f, "x"); }, "is not a folder"},
    {"a pipe where the folder should be",
     [](const QString &f, const QString &) { return ::mkfifo(QFile::encodeName(f).constData(), 0600) == 0; },
     "is not a folder"},
    {"another user's",
     [](const QString &f, const QString &) {
         return asanotheruser::MakeFolder(f, 0700) && asanotheruser::GiveAway(f);
     },
     "belongs to another user"},
};

// What may stand at the lock file's place in a good folder, other than a
// regular file of this user's own.
const SpoiltFolder kSpoiltLockFiles[] = {
    {"a symbolic link", [](const QString &f, const QString &scratch) { return QFile::link(scratch, f); },
     "is a symbolic link"},
    {"a symbolic link to a file of one's own",
     [](const QString &f, const QString &scratch) {
         return textfiletest::WriteBytes(scratch, "mine") && QFile::link(scratch, f);
     },
     "is a symbolic link"},
    {"a pipe", [](const QString &f, const QString &) { return ::mkfifo(QFile::encodeName(f).constData(), 0600) == 0; },
     "is not a regular file of this user's own"},
    {"a folder", [](const QString &f, const QString &) { return QDir().mkdir(f); }, "cannot be opened: "},
    {"another user's file",
     [](const QString &f, const QString &) {
         return textfiletest::WriteBytes(f, "") && asanotheruser::GiveAway(f);
     },
     "is not a regular file of this user's own"},
};
}

// The lock lies with the state in the home folder, made private, and every
// start with the same home meets it, whatever its runtime folder, temporary
// folder or state folder variable say (a start after su, from cron, from a
// login without a runtime folder).
TEST_F(SingleInstanceTest, EveryStartWithTheSameHomeMeetsTheSameLock)
{
    EXPECT_EQ(SingleInstance::lockFilePath(), lockFile());
    SingleInstance first;
    ASSERT_TRUE(first.holdsLock());
    EXPECT_EQ(first.unguardedReason(), QString());
    EXPECT_EQ(TypeAndModeOf(lockFolder()), mode_t(S_IFDIR | 0700));
    EXPECT_EQ(TypeAndModeOf(lockFile()), mode_t(S_IFREG | 0600));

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
        EXPECT_EQ(SingleInstance::lockFilePath(), lockFile());
        SingleInstance second;
        EXPECT_FALSE(second.acquired());
        EXPECT_EQ(second.unguardedReason(), QString());
    }
    // Another home is another user's world (a test's program): its own lock.
    qputenv("HOME", QFile::encodeName(dir_.filePath("tmp2")));
    SingleInstance elsewhere;
    EXPECT_TRUE(elsewhere.holdsLock());
}

// One Kelvano per user and machine: the lock's name carries the host name,
// made safe as a file name.
TEST(SingleInstanceName, TheLockIsNamedAfterTheMachine)
{
    const std::pair<QByteArray, QString> rows[] = {
        {"radio1", "kelvano-radio1.lock"},
        {"studio.example.org", "kelvano-studio.example.org.lock"},
        {"a/b", "kelvano-a_b.lock"},
        {"..", "kelvano-...lock"},
        {"two\nlines", "kelvano-two_lines.lock"},
        {"sp ace\t\xc3\xa9", "kelvano-sp_ace___.lock"},
        {"", "kelvano-localhost.lock"},
    };
    for (const auto &[host, name] : rows) {
        SCOPED_TRACE(host.toStdString());
        EXPECT_EQ(SingleInstance::lockFileNameFor(host), name);
    }
    char host[HOST_NAME_MAX + 1] = {};
    ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
    EXPECT_EQ(SingleInstance::lockFileName(), SingleInstance::lockFileNameFor(host));
    EXPECT_EQ(QFileInfo(SingleInstance::lockFilePath(QStringLiteral("/home/someone"))).fileName(),
              SingleInstance::lockFileNameFor(host));
}

// A folder of this user's own is taken whatever its rights (an earlier
// version made it with the usual rights, mkdir -p under umask 002 makes it
// writable by the group), closed to others, and guards.
TEST_F(SingleInstanceTest, TheUsersOwnLockFolderIsTakenWhateverItsRights)
{
    for (const mode_t mode : {0755, 0775, 0777, 01777, 0770, 0500}) {
        SCOPED_TRACE(mode);
        QDir(dir_.filePath("home")).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(lockFolder()));
        ASSERT_EQ(::chmod(QFile::encodeName(lockFolder()).constData(), mode), 0);
        SingleInstance first;
        EXPECT_TRUE(first.holdsLock()) << first.unguardedReason().toStdString();
        EXPECT_EQ(TypeAndModeOf(lockFolder()), mode_t(S_IFDIR | 0700));
        SingleInstance second;
        EXPECT_FALSE(second.acquired());
    }
}

// Anything else where the folder should be is left as it is and nothing is
// made in it: the program runs unguarded and can say why.
TEST_F(SingleInstanceTest, ARefusedLockFolderLeavesTheProgramUnguarded)
{
    for (const SpoiltFolder &c : kSpoilt) {
        SCOPED_TRACE(c.name);
        QDir(dir_.filePath("home")).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(dir_.filePath("home/.local/state")));
        const QString scratch = dir_.filePath("home/planted");
        if (!c.spoil(lockFolder(), scratch)) {
            std::printf("skipped: %s\n", c.name);
            continue;
        }
        const mode_t planted = TypeAndModeOf(lockFolder());
        SingleInstance guard;
        EXPECT_TRUE(guard.acquired());
        EXPECT_FALSE(guard.holdsLock());
        EXPECT_TRUE(guard.unguardedReason().startsWith(lockFolder() + ' ' + QLatin1String(c.reason)))
            << guard.unguardedReason().toStdString();
        SingleInstance second;
        EXPECT_TRUE(second.acquired());
        EXPECT_EQ(TypeAndModeOf(lockFolder()), planted);
        EXPECT_EQ(entriesOf(scratch), QStringList());
    }
}

// The lock file is opened through the folder that was judged and trusted
// only as a regular file of this user's own: a link is not followed, a pipe
// does not hold the start, and each leaves the program unguarded.
TEST_F(SingleInstanceTest, ALockFileThatIsNotTheUsersOwnRegularFileIsNotTrusted)
{
    for (const SpoiltFolder &c : kSpoiltLockFiles) {
        SCOPED_TRACE(c.name);
        QDir(dir_.filePath("home")).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(lockFolder()));
        ASSERT_EQ(::chmod(QFile::encodeName(lockFolder()).constData(), 0700), 0);
        const QString scratch = dir_.filePath("home/elsewhere");
        if (!c.spoil(lockFile(), scratch)) {
            std::printf("skipped: %s\n", c.name);
            continue;
        }
        const mode_t planted = TypeAndModeOf(lockFile());
        const bool existed = QFileInfo::exists(scratch);
        const QByteArray before = textfiletest::ReadBytes(scratch);
        SingleInstance guard;
        EXPECT_TRUE(guard.acquired());
        EXPECT_FALSE(guard.holdsLock());
        EXPECT_TRUE(guard.unguardedReason().startsWith(lockFile() + ' ' + QLatin1String(c.reason)))
            << guard.unguardedReason().toStdString();
        EXPECT_EQ(TypeAndModeOf(lockFile()), planted);
        EXPECT_EQ(QFileInfo::exists(scratch), existed);
        EXPECT_EQ(textfiletest::ReadBytes(scratch), before);
    }
}

// A lock file or a state folder of the user's own whose rights shut out
// its owner too (made under a umask that masked the owner's bits, or set so
// by hand) is still the user's: it is taken, given back to its owner, and
// guards. Run as a user the rights bind.
TEST_F(SingleInstanceTest, RightsThatShutOutTheOwnerAreGivenBack)
{
    struct Row {
        const char *name;
        bool lockFile;  // else the state folder
        mode_t mode;
    };
    const Row rows[] = {
        {"a lock file 0400", true, 0400},     {"a lock file 0200", true, 0200},
        {"a lock file 0000", true, 0000},     {"a state folder 0000", false, 0000},
        {"a state folder 0300", false, 0300}, {"a state folder 0100", false, 0100},
    };
    ASSERT_EQ(::chmod(QFile::encodeName(dir_.path()).constData(), 0711), 0);
    const QString home = dir_.filePath("home");
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        QDir(home).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(lockFolder()));
        ASSERT_TRUE(textfiletest::WriteBytes(lockFile(), ""));
        for (const QString &folder : {home, home + "/.local", home + "/.local/state", lockFolder()})
            ASSERT_TRUE(asanotheruser::GiveToRunner(folder, 0700));
        ASSERT_TRUE(asanotheruser::GiveToRunner(lockFile(), 0600));
        ASSERT_EQ(::chmod(QFile::encodeName(r.lockFile ? lockFile() : lockFolder()).constData(), r.mode), 0);
        const auto part = [&] {
            QString report;
            SingleInstance first(home);
            asanotheruser::Expect(report, first.holdsLock(), "not held: " + first.unguardedReason());
            asanotheruser::Expect(report, asanotheruser::ModeOf(lockFolder()) == 0700, "the state folder is not 0700");
            asanotheruser::Expect(report, asanotheruser::ModeOf(lockFile()) == 0600, "the lock file is not 0600");
            SingleInstance second(home);
            asanotheruser::Expect(report, !second.acquired(), "a second start is not refused");
            return report;
        };
        EXPECT_EQ(asanotheruser::Run(022, part), "");
    }
}

// A umask that masks the owner's own bits neither leaves the program
// unguarded nor shuts the user out of the folders made in the home: they
// are 0700, the lock file and the save notes' folder beside it too.
TEST_F(SingleInstanceTest, AUmaskNeverShutsTheOwnerOutOfWhatIsMade)
{
    ASSERT_EQ(::chmod(QFile::encodeName(dir_.path()).constData(), 0711), 0);
    const QString home = dir_.filePath("home");
    for (const mode_t umask : {0200, 0277, 0177, 0100, 0700, 022}) {
        SCOPED_TRACE(::testing::Message() << "umask " << std::oct << umask);
        QDir(home).removeRecursively();
        ASSERT_TRUE(QDir().mkdir(home));
        ASSERT_TRUE(asanotheruser::GiveToRunner(home, 0700));
        const auto part = [&] {
            QString report;
            SingleInstance first(home);
            asanotheruser::Expect(report, first.holdsLock(), "not held: " + first.unguardedReason());
            for (const char *made : {"/.local", "/.local/state", "/.local/state/kelvano"})
                asanotheruser::Expect(report, asanotheruser::ModeOf(home + made) == 0700,
                                      QLatin1String(made) + " is not 0700");
            asanotheruser::Expect(report, asanotheruser::ModeOf(lockFile()) == 0600, "the lock file is not 0600");
            SingleInstance second(home);
            asanotheruser::Expect(report, !second.acquired(), "a second start is not refused");
            const QString notes = QDir(lockFolder()).filePath("saves");
            SetSaveNotesFolder(notes);
            asanotheruser::Expect(report, asanotheruser::ModeOf(notes) == 0700, "the notes folder is not 0700");
            return report;
        };
        EXPECT_EQ(asanotheruser::Run(umask, part), "");
    }
}

// The reason is one line, harmless on a terminal, whatever the home's path
// holds: every control character shows escaped.
TEST_F(SingleInstanceTest, TheReasonIsOneHarmlessLine)
{
    const std::pair<QString, QString> rows[] = {
        {"two\nlines", "two\\nlines"},
        {"back\rover", "back\\x0dover"},
        {"\x1b[2Jcleared", "\\x1b[2Jcleared"},
        {"tab\tbell\a", "tab\\x09bell\\x07"},
        {"rubout\x7f", "rubout\\x7f"},
        {QStringLiteral("csi") + QChar(0x9b) + QStringLiteral("2J"), "csi\\x9b2J"},
        {"plain caf\u00e9 \\ slash", "plain caf\u00e9 \\ slash"},
    };
    for (const auto &[name, shown] : rows) {
        SCOPED_TRACE(shown.toStdString());
        SingleInstance guard(dir_.filePath(name));
        EXPECT_TRUE(guard.acquired());
        EXPECT_FALSE(guard.holdsLock());
        EXPECT_EQ(guard.unguardedReason().toStdString(),
                  (dir_.filePath(shown) + " is not a home folder of this user's own").toStdString());
    }
}

// A HOME that is not the effective user's own (root with a user's HOME
// after sudo -E): the home decision refuses it, and the guard and the save
// notes then make nothing in it. Here the user's own folder stands for
// another's by asking for another effective user.
TEST_F(SingleInstanceTest, AHomeOfAnotherUserGetsNothing)
{
    const QString theirs = dir_.filePath("home");
    const QString home = OwnHomeFolder(theirs, QString(), ::geteuid() + 1);
    EXPECT_EQ(home, QString());
    SingleInstance guard(home);
    EXPECT_TRUE(guard.acquired());
    EXPECT_FALSE(guard.holdsLock());
    EXPECT_FALSE(guard.unguardedReason().isEmpty());
    // Nor does a notes folder asked for where that home's state would be.
    SetSaveNotesFolder(QDir(SingleInstance::lockFolder(theirs)).filePath("saves"));
    SetSaveNotesFolder(QString());
    EXPECT_EQ(entriesOf(theirs), QStringList());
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
