#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <cstring>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ScopedEnv.h"
#include "TextFileTestKit.h"
#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"
#include "platform/SaveUnderWay.h"

using textfiletest::FileSizeLimit;
using textfiletest::ReadBytes;
using textfiletest::WriteBytes;

namespace {

class AtomicFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const char *name = "Kelvano.ini") const { return dir.filePath(QString::fromLatin1(name)); }
    QStringList entries() const
    {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                          QDir::Name);
    }
};

// Ends a forked child by the file-size signal in the middle of a write,
// as a kill during the save would.
void killedMidWrite(const QString &Target)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit small{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &small);
        WriteFileAtomically(Target, QByteArray(100000, 'x'));
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(WTERMSIG(status), SIGXFSZ);
}

}  // namespace

TEST_F(AtomicFileTest, ReplacesTheFileAndKeepsItsPermissions)
{
    ASSERT_TRUE(WriteBytes(path(), "old"));
    const QByteArray name = QFile::encodeName(path());
    ASSERT_EQ(::chmod(name.constData(), 0640), 0);
    ASSERT_TRUE(WriteFileAtomically(path(), "new"));
    EXPECT_EQ(ReadBytes(path()), "new");
    struct stat st = {};
    ASSERT_EQ(::stat(name.constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(entries(), QStringList{"Kelvano.ini"});
}

TEST_F(AtomicFileTest, ALinkIsFollowedAndKept)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("real"));
    const QString real = dir.filePath("real/Kelvano.ini");
    ASSERT_TRUE(WriteBytes(real, "old"));
    ASSERT_TRUE(QFile::link(real, path()));
    ASSERT_TRUE(WriteFileAtomically(path(), "new"));
    EXPECT_TRUE(QFileInfo(path()).isSymLink());
    EXPECT_EQ(ReadBytes(real), "new");
}

// What stands at the target and is not a regular file stays as it is.
TEST_F(AtomicFileTest, OnlyARegularFileIsReplaced)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("Kelvano.ini"));
    QString error;
    EXPECT_FALSE(WriteFileAtomically(path(), "new", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFileInfo(path()).isDir());

    const QString fifo = path("pipe.ini");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_FALSE(WriteFileAtomically(fifo, "new", &error));
    EXPECT_EQ(error, "Not a regular file");
    struct stat st = {};
    ASSERT_EQ(::lstat(QFile::encodeName(fifo).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(entries(), (QStringList{"Kelvano.ini", "pipe.ini"}));
}

// With the file-size signal ignored a size limit is an ordinary failure.
TEST_F(AtomicFileTest, ASizeLimitFailsTheWriteAndKeepsTheOldFile)
{
    ASSERT_TRUE(WriteBytes(path(), "old"));
    QString error;
    {
        FileSizeLimit limit(1024);
        EXPECT_FALSE(WriteFileAtomically(path(), QByteArray(5000, 'x'), &error));
    }
    EXPECT_EQ(error, QString::fromLocal8Bit(std::strerror(EFBIG)));
    EXPECT_EQ(ReadBytes(path()), "old");
    EXPECT_EQ(entries(), QStringList{"Kelvano.ini"});
}

TEST_F(AtomicFileTest, ACopyLeftByAKillIsRemovedAndNothingElse)
{
    ASSERT_TRUE(WriteBytes(path(), "old"));
    killedMidWrite(path());
    QStringList left = entries();
    left.removeOne("Kelvano.ini");
    ASSERT_EQ(left.size(), 1);  // the half-written copy
    EXPECT_TRUE(left[0].startsWith("Kelvano.ini~kvsave.")) << left[0].toStdString();

    // Files of the user and of other writers whose names only look alike.
    const char *const kept[] = {
        "Kelvano.ini.backup",        "Kelvano.ini~kvsave.abc12",   "Kelvano.ini~kvsave.abc1234",
        "Kelvano.ini~kvsave.ab-123", "Kelvano.ini~kvsave.abc123~", "Other.ini~kvsave.abc123",
        "kelvano.ini~kvsave.abc123", "Kelvano.ini~kvsave.",
    };
    for (const char *name : kept)
        ASSERT_TRUE(WriteBytes(path(name), "mine"));
    ASSERT_TRUE(QDir(dir.path()).mkdir("Kelvano.ini~kvsave.folder"));
    ASSERT_TRUE(QFile::link(path("Kelvano.ini.backup"), path("Kelvano.ini~kvsave.link00")));
    ASSERT_TRUE(WriteBytes(path("Kelvano.ini~kvsave.Zz09aB"), "another stale copy"));

    EXPECT_EQ(RemoveStaleTemporaryCopies(path()), 2);
    QStringList expected = {"Kelvano.ini", "Kelvano.ini~kvsave.folder", "Kelvano.ini~kvsave.link00"};
    for (const char *name : kept)
        expected << QString::fromLatin1(name);
    expected.sort();
    EXPECT_EQ(entries(), expected);
    EXPECT_EQ(ReadBytes(path()), "old");
    EXPECT_EQ(ReadBytes(path("Kelvano.ini.backup")), "mine");
}

// A save through a link notes the file the link leads to: its copy is
// found through the note, while a clean-up beside the link itself does not
// follow the link into the other folder.
TEST_F(AtomicFileTest, CopiesBesideTheLinkedFileAreFoundThroughTheNote)
{
    QTemporaryDir state;
    const QString notes = state.filePath("saves");
    SetSaveNotesFolder(notes);
    ASSERT_TRUE(QDir(dir.path()).mkdir("real"));
    const QString real = dir.filePath("real/Kelvano.ini");
    ASSERT_TRUE(WriteBytes(real, "old"));
    ASSERT_TRUE(QFile::link(real, path()));
    killedMidWrite(path());
    SetSaveNotesFolder(QString());
    EXPECT_EQ(QDir(dir.filePath("real")).entryList(QDir::Files).size(), 2);
    EXPECT_EQ(RemoveStaleTemporaryCopies(path()), 0);
    EXPECT_EQ(QDir(dir.filePath("real")).entryList(QDir::Files).size(), 2);
    EXPECT_EQ(RemoveNotedTemporaryCopies(notes), 1);
    EXPECT_EQ(QDir(dir.filePath("real")).entryList(QDir::Files), QStringList{"Kelvano.ini"});
}

// A noted target that has become a link into another folder (someone who
// may write in the target's folder replaced the file): the clean-up stays
// beside the noted path and leaves the other folder's files alone.
TEST_F(AtomicFileTest, ALinkAtANotedTargetIsNotFollowed)
{
    QTemporaryDir state;
    const QString notes = state.filePath("saves");
    SetSaveNotesFolder(notes);
    ASSERT_TRUE(QDir(dir.path()).mkdir("shared"));
    ASSERT_TRUE(QDir(dir.path()).mkdir("victim"));
    const QString presets = path("shared/Morning.kvp");
    ASSERT_TRUE(WriteBytes(presets, "old"));
    killedMidWrite(presets);
    SetSaveNotesFolder(QString());
    ASSERT_EQ(QDir(path("shared")).entryList(QDir::Files).size(), 2);
    ASSERT_TRUE(QFile::remove(presets));
    ASSERT_TRUE(WriteBytes(path("victim/Letter.txt"), "theirs"));
    ASSERT_TRUE(WriteBytes(path("victim/Letter.txt~kvsave.Abc123"), "theirs too"));
    ASSERT_TRUE(QFile::link(path("victim/Letter.txt"), presets));

    EXPECT_EQ(RemoveNotedTemporaryCopies(notes), 1);
    EXPECT_EQ(QDir(path("shared")).entryList(QDir::Files | QDir::System), QStringList{"Morning.kvp"});
    EXPECT_EQ(ReadBytes(path("victim/Letter.txt~kvsave.Abc123")), "theirs too");
    EXPECT_EQ(ReadBytes(path("victim/Letter.txt")), "theirs");
}

// A save under way in another process (another start of the program) keeps
// its copy and its note through any clean-up; once that process is killed
// they are what a killed save leaves, and go.
TEST_F(AtomicFileTest, ASaveUnderWayKeepsItsCopyAndNoteUntilItIsKilled)
{
    QTemporaryDir state;
    const QString notes = state.filePath("saves");
    const QString presets = path("Morning.kvp");
    ASSERT_TRUE(WriteBytes(presets, "old"));
    const pid_t saving = saveunderway::SaveHeldMidWay(notes, presets);
    ASSERT_GT(saving, 0);
    const QStringList underWay = entries();
    ASSERT_EQ(underWay.size(), 2);
    ASSERT_EQ(QDir(notes).entryList(QDir::Files).size(), 1);

    EXPECT_EQ(RemoveNotedTemporaryCopies(notes), 0);
    EXPECT_EQ(RemoveStaleTemporaryCopies(presets), 0);
    EXPECT_EQ(entries(), underWay);
    EXPECT_EQ(QDir(notes).entryList(QDir::Files).size(), 1);

    saveunderway::KillSave(saving);
    EXPECT_EQ(RemoveNotedTemporaryCopies(notes), 1);
    EXPECT_EQ(entries(), QStringList{"Morning.kvp"});
    EXPECT_TRUE(QDir(notes).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(ReadBytes(presets), "old");
}

// A save that is killed half-way leaves its copy in a folder nobody will
// look in at the next start (a presets file in a folder of the user's
// choice): the note the save kept leads there, and only that copy goes.
TEST_F(AtomicFileTest, ACopyLeftByAKilledSaveIsFoundThroughItsNote)
{
    QTemporaryDir state;
    const QString notes = state.filePath("saves");
    SetSaveNotesFolder(notes);
    ASSERT_TRUE(QDir(dir.path()).mkdir("presets"));
    const QString presets = path("presets/Morning.kvp");
    ASSERT_TRUE(WriteBytes(presets, "old"));
    // A save that ends takes its note away with it.
    ASSERT_TRUE(WriteFileAtomically(presets, "new"));
    const QDir notesDir(notes);
    EXPECT_TRUE(notesDir.entryList(QDir::Files | QDir::Hidden).isEmpty());
    struct stat st = {};
    ASSERT_EQ(::stat(QFile::encodeName(notes).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);

    killedMidWrite(presets);
    SetSaveNotesFolder(QString());
    ASSERT_EQ(notesDir.entryList(QDir::Files).size(), 1);
    // Look-alikes of the user's, a copy nobody noted, a note cut short (a
    // kill while it was written) and a file that is no note stay.
    for (const char *name : {"presets/Morning.kvp~kvsave.abc12", "presets/Morning.kvp.bak",
                             "presets/Evening.kvp~kvsave.abc123"})
        ASSERT_TRUE(WriteBytes(path(name), "mine"));
    ASSERT_TRUE(WriteBytes(notesDir.filePath("save-Zz09aB"), QFile::encodeName(path("presets/Evening.kvp"))));
    ASSERT_TRUE(WriteBytes(notesDir.filePath("readme"), QFile::encodeName(presets) + '\n'));

    EXPECT_EQ(RemoveNotedTemporaryCopies(notes), 1);
    EXPECT_EQ(QDir(path("presets")).entryList(QDir::Files, QDir::Name),
              (QStringList{"Evening.kvp~kvsave.abc123", "Morning.kvp", "Morning.kvp.bak",
                           "Morning.kvp~kvsave.abc12"}));
    EXPECT_EQ(ReadBytes(presets), "new");
    EXPECT_EQ(notesDir.entryList(QDir::Files), QStringList{"readme"});
    // Notes in a folder others may write into are not read.
    ASSERT_EQ(::chmod(QFile::encodeName(notes).constData(), 0755), 0);
    ASSERT_TRUE(WriteBytes(notesDir.filePath("save-abcdef"), QFile::encodeName(presets) + '\n'));
    ASSERT_TRUE(WriteBytes(path("presets/Morning.kvp~kvsave.Qq1234"), "stale"));
    EXPECT_EQ(RemoveNotedTemporaryCopies(notes), 0);
    EXPECT_TRUE(QFile::exists(path("presets/Morning.kvp~kvsave.Qq1234")));
}

namespace {
mode_t modeOf(const QString &Path)
{
    struct stat st = {};
    return ::lstat(QFile::encodeName(Path).constData(), &st) == 0 ? st.st_mode : mode_t(0);
}

// Another user, for the rows only a privileged test can set up.
constexpr uid_t kOtherUser = 65534;

bool giveAway(const QString &Path)
{
    return ::geteuid() == 0 && ::chown(QFile::encodeName(Path).constData(), kOtherUser, kOtherUser) == 0;
}
}  // namespace

// The notes folder is taken only inside a folder that is already the
// user's own and closed to others' writes (as the lock's folder is once the
// lock took it): there it is made, or an existing one of the user's own is
// taken whatever its rights and closed to others. Nothing is made anywhere
// else: not a missing parent, nothing through a link, nothing in another
// user's folder.
TEST_F(AtomicFileTest, TheNotesFolderIsTakenOnlyInsideAFolderOfTheUsersOwn)
{
    struct Row {
        const char *name;
        // Sets up the parent (P) and the notes folder (P/saves) from
        // scratch; S is a folder elsewhere a link may lead to. False when
        // the row cannot be set up here.
        std::function<bool(const QString &P, const QString &S)> setUp;
        bool taken;
    };
    const auto folder = [](const QString &Path, mode_t Mode) {
        return QDir().mkdir(Path) && ::chmod(QFile::encodeName(Path).constData(), Mode) == 0;
    };
    const Row rows[] = {
        {"a private parent: made", [&](const QString &P, const QString &) { return folder(P, 0700); }, true},
        {"an own notes folder open to others: taken",
         [&](const QString &P, const QString &) { return folder(P, 0700) && folder(P + "/saves", 0775); }, true},
        {"an own notes folder open to all: taken",
         [&](const QString &P, const QString &) { return folder(P, 0700) && folder(P + "/saves", 0777); }, true},
        {"a missing parent", [](const QString &, const QString &) { return true; }, false},
        {"a parent that is a link to a private folder",
         [&](const QString &P, const QString &S) { return folder(S, 0700) && QFile::link(S, P); }, false},
        {"a parent that is a regular file", [](const QString &P, const QString &) { return WriteBytes(P, "x"); },
         false},
        {"a parent open to others' writes", [&](const QString &P, const QString &) { return folder(P, 0777); },
         false},
        {"another user's parent",
         [&](const QString &P, const QString &) { return folder(P, 0700) && giveAway(P); }, false},
        {"a notes folder that is a link to a private folder",
         [&](const QString &P, const QString &S) {
             return folder(P, 0700) && folder(S, 0700) && QFile::link(S, P + "/saves");
         },
         false},
        {"a notes folder that is a regular file",
         [&](const QString &P, const QString &) { return folder(P, 0700) && WriteBytes(P + "/saves", "x"); }, false},
        {"another user's notes folder",
         [&](const QString &P, const QString &) {
             return folder(P, 0700) && folder(P + "/saves", 0700) && giveAway(P + "/saves");
         },
         false},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        QTemporaryDir scratch;
        const QString parent = scratch.filePath("kelvano");
        const QString notes = parent + "/saves";
        const QString elsewhere = scratch.filePath("elsewhere");
        if (!r.setUp(parent, elsewhere)) {
            std::printf("skipped: %s\n", r.name);
            continue;
        }
        const mode_t parentMode = modeOf(parent);
        const mode_t notesMode = modeOf(notes);
        SetSaveNotesFolder(notes);
        ASSERT_TRUE(WriteBytes(path("Morning.kvp"), "old"));
        killedMidWrite(path("Morning.kvp"));
        SetSaveNotesFolder(QString());
        if (r.taken) {
            EXPECT_EQ(modeOf(notes), mode_t(S_IFDIR | 0700));
            EXPECT_EQ(QDir(notes).entryList(QDir::Files).size(), 1);
        } else {
            EXPECT_EQ(modeOf(parent), parentMode);
            EXPECT_EQ(modeOf(notes), notesMode);
            EXPECT_EQ(QDir(elsewhere).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                      QStringList());
            if (S_ISDIR(notesMode)) {
                EXPECT_EQ(QDir(notes).entryList(QDir::Files | QDir::Hidden), QStringList());
            }
        }
        EXPECT_EQ(RemoveStaleTemporaryCopies(path("Morning.kvp")), 1);
    }
}

// The notes lie beside the one-instance lock, in the state folder of the
// user's own home as the lock takes it, whatever XDG_STATE_HOME says; a
// state folder the lock would refuse, or one it has not yet closed, holds
// none.
TEST(SaveNotesFolder, TheNotesLieBesideTheLock)
{
    QTemporaryDir home, other;
    ScopedEnv homeVariable("HOME", QFile::encodeName(home.path()).constData());
    ScopedEnv stateVariable("XDG_STATE_HOME", QFile::encodeName(other.path()).constData());
    const QString state = home.filePath(".local/state/kelvano");
    ASSERT_TRUE(QDir().mkpath(state));
    ASSERT_EQ(::chmod(QFile::encodeName(state).constData(), 0700), 0);
    EXPECT_EQ(DefaultSaveNotesFolder(), state + "/saves");

    ASSERT_EQ(::chmod(QFile::encodeName(state).constData(), 0775), 0);
    EXPECT_EQ(DefaultSaveNotesFolder(), QString());
    ASSERT_TRUE(QDir(state).removeRecursively());
    ASSERT_TRUE(QFile::link(other.path(), state));
    EXPECT_EQ(DefaultSaveNotesFolder(), QString());
    ASSERT_TRUE(QFile::remove(state));
    ASSERT_TRUE(QDir().mkdir(state));
    ASSERT_EQ(::chmod(QFile::encodeName(state).constData(), 0700), 0);
    if (giveAway(state)) {
        EXPECT_EQ(DefaultSaveNotesFolder(), QString());
    }
}
