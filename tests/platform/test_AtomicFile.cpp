#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "AsAnotherUser.h"
#include "ScopedEnv.h"
#include "TextFileTestKit.h"
#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"
#include "platform/HeldFile.h"
#include "platform/HoldRules.h"
#include "platform/SaveUnderWay.h"
#include "platform/SingleInstance.h"
#include "platform/TracedCalls.h"

using textfiletest::FileSizeLimit;
using textfiletest::ReadBytes;
using textfiletest::WriteBytes;
using asanotheruser::GiveAway;
using asanotheruser::MakeFolder;
using asanotheruser::ModeOf;
using asanotheruser::TypeAndModeOf;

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

bool isCopy(int Fd) { return holdrules::PathOf(Fd).contains(QStringLiteral("~kvsave.")); }

// A process that opens each new save copy in Folder the moment it appears
// (told by inotify) and takes hold of it when it can, keeping every hold.
// What it saw of each copy (its mode and size) comes back when it is
// stopped.
class Grabber {
public:
    explicit Grabber(const QString &Folder)
    {
        int ready[2];
        if (::pipe(ready) != 0 || ::pipe(seen_) != 0)
            return;
        // Room for many sightings; beyond that they are dropped, and the
        // grabbing goes on.
        ::fcntl(seen_[1], F_SETPIPE_SZ, 1 << 20);
        ::fcntl(seen_[1], F_SETFL, O_NONBLOCK);
        child_ = ::fork();
        if (child_ == 0) {
            ::close(ready[0]);
            ::close(seen_[0]);
            const QByteArray folder = QFile::encodeName(Folder);
            const int watch = ::inotify_init1(IN_CLOEXEC);
            const char c = watch >= 0 && ::inotify_add_watch(watch, folder.constData(), IN_CREATE) >= 0 ? 1 : 0;
            (void)!::write(ready[1], &c, 1);
            alignas(inotify_event) char events[8192];
            for (;;) {
                const ssize_t n = ::read(watch, events, sizeof events);
                for (ssize_t at = 0; n > 0 && at < n;) {
                    const auto *e = reinterpret_cast<const inotify_event *>(events + at);
                    at += ssize_t(sizeof(inotify_event) + e->len);
                    if (e->len == 0 || !std::strstr(e->name, "~kvsave."))
                        continue;
                    const int fd = ::open((folder + '/' + e->name).constData(), O_RDONLY | O_NONBLOCK);
                    struct stat st = {};
                    if (fd < 0 || ::fstat(fd, &st) != 0)
                        continue;
                    const Seen seen{unsigned(st.st_mode & 07777), int64_t(st.st_size)};
                    (void)!::write(seen_[1], &seen, sizeof seen);
                    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
                        ::close(fd);
                }
            }
        }
        ::close(ready[1]);
        ::close(seen_[1]);
        char c = 0;
        if (!(child_ > 0 && ::read(ready[0], &c, 1) == 1 && c == 1))
            stop();
        ::close(ready[0]);
    }
    ~Grabber() { stop(); }
    bool Watching() const { return child_ > 0; }
    struct Seen {
        unsigned Mode;
        int64_t Size;
    };
    // Stops it; what it saw of the copies it opened.
    std::vector<Seen> Stop()
    {
        stop();
        std::vector<Seen> seen;
        Seen one = {};
        while (seen_[0] >= 0 && ::read(seen_[0], &one, sizeof one) == sizeof one)
            seen.push_back(one);
        return seen;
    }

private:
    void stop()
    {
        if (child_ > 0) {
            ::kill(child_, SIGKILL);
            ::waitpid(child_, nullptr, 0);
        }
        child_ = -1;
    }
    pid_t child_ = -1;
    int seen_[2] = {-1, -1};
};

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

// Whatever the umask, a save's note and copy are made 0600, so that the
// clean-up of a later start can read the note of a killed save and remove
// what it left. Run as a user the rights bind.
TEST_F(AtomicFileTest, WhatAKilledSaveLeftIsCleanedWhateverTheUmask)
{
    const QString state = asanotheruser::RunnersFolderIn(dir.path(), QStringLiteral("state"));
    ASSERT_FALSE(state.isEmpty());
    int n = 0;
    for (const mode_t umask : {0400, 0277, 0700, 022}) {
        SCOPED_TRACE(::testing::Message() << "umask " << std::oct << umask);
        const QString notes = QDir(state).filePath(QStringLiteral("saves%1").arg(++n));
        const QString presets = dir.filePath(QStringLiteral("presets%1").arg(n));
        const QString target = presets + "/Morning.kvp";
        ASSERT_TRUE(QDir().mkdir(notes) && QDir().mkdir(presets) && WriteBytes(target, "old"));
        ASSERT_TRUE(asanotheruser::GiveToRunner(notes, 0700) && asanotheruser::GiveToRunner(presets, 0700)
                    && asanotheruser::GiveToRunner(target, 0644));
        const auto part = [&] {
            QString report;
            const pid_t saving = saveunderway::SaveHeldMidWay(notes, target);
            if (saving <= 0)
                return QStringLiteral("the save did not get under way");
            const QDir under(presets);
            QStringList made;
            for (const QString &note : QDir(notes).entryList(QDir::Files))
                made << QDir(notes).filePath(note);
            for (const QString &copy : under.entryList({"*~kvsave.*"}, QDir::Files))
                made << under.filePath(copy);
            asanotheruser::Expect(report, made.size() == 2, "not one note and one copy");
            for (const QString &file : made)
                asanotheruser::Expect(report, ModeOf(file) == 0600, file + " is not 0600");
            saveunderway::KillSave(saving);
            asanotheruser::Expect(report, RemoveNotedTemporaryCopies(notes) == 1,
                                  "the killed save's copy was not removed");
            asanotheruser::Expect(report, QDir(notes).entryList(QDir::Files).isEmpty(),
                                  "the killed save's note is still there");
            asanotheruser::Expect(report, under.entryList(QDir::Files) == QStringList{"Morning.kvp"},
                                  "left in the folder: " + under.entryList(QDir::Files).join(' '));
            asanotheruser::Expect(report, ReadBytes(target) == "old", "the file changed");
            return report;
        };
        EXPECT_EQ(asanotheruser::Run(umask, part), "");
    }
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
    const Row rows[] = {
        {"a private parent: made", [](const QString &P, const QString &) { return MakeFolder(P, 0700); }, true},
        {"an own notes folder open to others: taken",
         [](const QString &P, const QString &) { return MakeFolder(P, 0700) && MakeFolder(P + "/saves", 0775); },
         true},
        {"an own notes folder open to all: taken",
         [](const QString &P, const QString &) { return MakeFolder(P, 0700) && MakeFolder(P + "/saves", 0777); },
         true},
        {"a missing parent", [](const QString &, const QString &) { return true; }, false},
        {"a parent that is a link to a private folder",
         [](const QString &P, const QString &S) { return MakeFolder(S, 0700) && QFile::link(S, P); }, false},
        {"a parent that is a regular file", [](const QString &P, const QString &) { return WriteBytes(P, "x"); },
         false},
        {"a parent open to others' writes", [](const QString &P, const QString &) { return MakeFolder(P, 0777); },
         false},
        {"another user's parent",
         [](const QString &P, const QString &) { return MakeFolder(P, 0700) && GiveAway(P); }, false},
        {"a notes folder that is a link to a private folder",
         [](const QString &P, const QString &S) {
             return MakeFolder(P, 0700) && MakeFolder(S, 0700) && QFile::link(S, P + "/saves");
         },
         false},
        {"a notes folder that is a regular file",
         [](const QString &P, const QString &) { return MakeFolder(P, 0700) && WriteBytes(P + "/saves", "x"); },
         false},
        {"another user's notes folder",
         [](const QString &P, const QString &) {
             return MakeFolder(P, 0700) && MakeFolder(P + "/saves", 0700) && GiveAway(P + "/saves");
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
        const mode_t parentMode = TypeAndModeOf(parent);
        const mode_t notesMode = TypeAndModeOf(notes);
        SetSaveNotesFolder(notes);
        ASSERT_TRUE(WriteBytes(path("Morning.kvp"), "old"));
        killedMidWrite(path("Morning.kvp"));
        SetSaveNotesFolder(QString());
        if (r.taken) {
            EXPECT_EQ(TypeAndModeOf(notes), mode_t(S_IFDIR | 0700));
            EXPECT_EQ(QDir(notes).entryList(QDir::Files).size(), 1);
        } else {
            EXPECT_EQ(TypeAndModeOf(parent), parentMode);
            EXPECT_EQ(TypeAndModeOf(notes), notesMode);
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
    if (GiveAway(state)) {
        EXPECT_EQ(DefaultSaveNotesFolder(), QString());
    }
}

// The notes folder is judged as the lock's folder is, each step from the
// home down: where another user's entry on the way makes the lock refuse
// the state folder, no notes are kept there, not even in the private state
// folder of the user's own that the way leads to. The user's own link on
// the way serves both. Needs root to give entries away.
TEST(SaveNotesFolder, NoNotesWhereTheLockRefusesTheWay)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give entries to another user";
    struct Row {
        const char *name;
        // Sets up the way from the home H; V is a folder of one's own that
        // holds a private state folder ("state/kelvano").
        std::function<bool(const QString &H, const QString &V)> setUp;
        bool taken;
    };
    const Row rows[] = {
        {"a .local that is another user's link to a folder of one's own",
         [](const QString &H, const QString &V) { return QFile::link(V, H + "/.local") && GiveAway(H + "/.local"); },
         false},
        {"a state that is another user's link to a folder of one's own",
         [](const QString &H, const QString &V) {
             return MakeFolder(H + "/.local", 0700) && QFile::link(V + "/state", H + "/.local/state")
                    && GiveAway(H + "/.local/state");
         },
         false},
        {"a .local that is another user's folder",
         [](const QString &H, const QString &V) {
             return MakeFolder(H + "/.local", 0755) && QFile::link(V + "/state", H + "/.local/state")
                    && GiveAway(H + "/.local");
         },
         false},
        {"a .local that is one's own link to a folder of one's own",
         [](const QString &H, const QString &V) { return QFile::link(V, H + "/.local"); }, true},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        QTemporaryDir dir;
        const QString home = dir.filePath("home");
        const QString own = dir.filePath("own");
        const QString state = own + "/state/kelvano";
        ASSERT_TRUE(MakeFolder(home, 0700) && MakeFolder(own, 0700) && MakeFolder(own + "/state", 0700)
                    && MakeFolder(state, 0700));
        ASSERT_TRUE(r.setUp(home, own));
        ScopedEnv homeVariable("HOME", QFile::encodeName(home).constData());
        {
            SingleInstance lock(home);
            EXPECT_EQ(lock.holdsLock(), r.taken) << lock.unguardedReason().toStdString();
        }
        const QString notes = DefaultSaveNotesFolder();
        EXPECT_EQ(notes.toStdString(), r.taken ? (StateFolderIn(home) + "/saves").toStdString() : "");
        SetSaveNotesFolder(notes);
        const QString target = dir.filePath("Morning.kvp");
        ASSERT_TRUE(WriteBytes(target, "old"));
        killedMidWrite(target);
        SetSaveNotesFolder(QString());
        EXPECT_EQ(QDir(state + "/saves").entryList(QDir::Files).size(), r.taken ? 1 : 0);
    }
}

// A note stays while the copy it leads to cannot go: while the target's
// folder cannot be read (gone, or shut to the user, for the moment) or while
// another program holds the copy. The next start, once the copy can go,
// still finds it through the note. A look-alike of another user's beside
// the target is not a copy of this user's, and keeps no note. The
// clean-ups run as a user the rights bind.
TEST_F(AtomicFileTest, ANoteStaysUntilItsCopyIsGone)
{
    pid_t holder = -1;
    struct Case {
        const char *name;
        // Spoils the moment for the clean-up (F: the target's folder, C: the
        // copy) and mends it; false when it cannot be spoiled here.
        std::function<bool(const QString &F, const QString &C)> spoil;
        std::function<void(const QString &F)> mend;
        bool kept;
    };
    const Case cases[] = {
        {"its folder gone for the moment",
         [](const QString &F, const QString &) { return QDir().rename(F, F + ".away"); },
         [](const QString &F) { QDir().rename(F + ".away", F); }, true},
        {"its folder shut for the moment",
         [](const QString &F, const QString &) { return ::chmod(QFile::encodeName(F).constData(), 0) == 0; },
         [](const QString &F) { ::chmod(QFile::encodeName(F).constData(), 0700); }, true},
        {"its copy held by another program",
         [&holder](const QString &, const QString &C) {
             return QFile::remove(C) && (holder = holdrules::HeldByAnotherProcess(C)) > 0
                    && asanotheruser::GiveToRunner(C, 0600);
         },
         [&holder](const QString &) { saveunderway::KillSave(holder); }, true},
        {"another user's look-alike beside it", [](const QString &, const QString &C) { return GiveAway(C); },
         [](const QString &) {}, false},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString top = asanotheruser::RunnersFolderIn(dir.path(), QStringLiteral("top%1").arg(++n));
        ASSERT_FALSE(top.isEmpty());
        const QString notes = top + "/saves";
        const QString folder = top + "/presets";
        const QString target = folder + "/Morning.kvp";
        const QString copy = target + "~kvsave.Abc123";
        const QString note = notes + "/save-Abc123";
        ASSERT_TRUE(QDir().mkdir(notes) && QDir().mkdir(folder) && WriteBytes(target, "old")
                    && WriteBytes(copy, "left by a kill") && WriteBytes(note, QFile::encodeName(target) + '\n'));
        for (const QString &mine : {notes, folder})
            ASSERT_TRUE(asanotheruser::GiveToRunner(mine, 0700));
        for (const QString &mine : {target, copy, note})
            ASSERT_TRUE(asanotheruser::GiveToRunner(mine, 0600));
        if (!c.spoil(folder, copy)) {
            std::printf("skipped: %s\n", c.name);
            continue;
        }
        const auto cleanUp = [&notes] {
            return asanotheruser::Run(022, [&notes] {
                const int removed = RemoveNotedTemporaryCopies(notes);
                const qsizetype noted = QDir(notes).entryList(QDir::Files).size();
                return QStringLiteral("%1 removed, %2 noted").arg(removed).arg(noted);
            });
        };
        EXPECT_EQ(cleanUp(), c.kept ? "0 removed, 1 noted" : "0 removed, 0 noted");
        c.mend(folder);
        EXPECT_EQ(cleanUp(), c.kept ? "1 removed, 0 noted" : "0 removed, 0 noted");
        EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name).join(' ').toStdString(),
                  c.kept ? "Morning.kvp" : "Morning.kvp Morning.kvp~kvsave.Abc123");
    }
}

// Another process that takes hold of a new copy before the save can (it
// opened the file first) never makes the save wait: the copy is given up
// for another name, and when every new copy is taken the save fails after
// a bounded number of tries with that reason, the old file as it was.
TEST_F(AtomicFileTest, ASaveNeverWaitsOnALockAnotherTookFirst)
{
    struct Case {
        const char *name;
        size_t taken;  // how many new copies are taken
        bool removed;  // taken away by removing them before the save holds them
        bool saved;
    };
    const Case cases[] = {
        {"the first three copies taken", 3, false, true},
        {"every copy taken", SIZE_MAX, false, false},
        {"every copy removed", SIZE_MAX, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir state;
        const QString notes = state.filePath("saves");
        ASSERT_TRUE(WriteBytes(path(), "old"));
        const std::optional<QByteArray> outcome = holdrules::EndsWithin(30, [&] {
            SetSaveNotesFolder(notes);
            std::vector<int> grabbed;
            const auto take = holdrules::TakeFirst(grabbed);
            const holdrules::Rules rules({false, false, [&](int fd) {
                                              if (isCopy(fd) && c.removed)
                                                  QFile::remove(holdrules::PathOf(fd));
                                              else if (isCopy(fd) && grabbed.size() < c.taken)
                                                  take(fd);
                                          }});
            QString error;
            const bool ok = WriteFileAtomically(path(), "new", &error);
            return ok ? QByteArray("saved") : "failed: " + error.toUtf8();
        });
        ASSERT_TRUE(outcome.has_value()) << "the save waited on the other's lock";
        EXPECT_EQ(*outcome, c.saved ? QByteArray("saved") : "failed: " + NewFilesTakenText().toUtf8());
        EXPECT_EQ(ReadBytes(path()), c.saved ? "new" : "old");
        // The copies given up went with the save, and so did its note.
        EXPECT_EQ(entries(), QStringList{"Kelvano.ini"});
        EXPECT_TRUE(QDir(notes).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
}

// A real second process grabs each copy the moment it appears: every save
// ends, the file is always the old or the new one whole, no copy is left,
// and a copy was this user's alone until it was written whole.
TEST_F(AtomicFileTest, AProcessGrabbingEachNewCopyNeitherStopsNorTearsASave)
{
    const QByteArray versions[] = {QByteArray(3000, 'a'), QByteArray(5000, 'b')};
    ASSERT_TRUE(WriteBytes(path(), versions[0]));
    Grabber grabber(dir.path());
    ASSERT_TRUE(grabber.Watching());
    const std::optional<QByteArray> outcome = holdrules::EndsWithin(60, [&] {
        int torn = 0;
        int failed = 0;
        for (int i = 1; i <= 300; ++i) {
            QString error;
            if (!WriteFileAtomically(path(), versions[i % 2], &error))
                ++failed;
            const QByteArray now = ReadBytes(path());
            if (now != versions[0] && now != versions[1])
                ++torn;
        }
        return QByteArray::number(torn) + " torn, " + QByteArray::number(failed) + " failed";
    });
    const std::vector<Grabber::Seen> seen = grabber.Stop();
    ASSERT_TRUE(outcome.has_value()) << "a save waited on the grabbing process's lock";
    EXPECT_TRUE(outcome->startsWith("0 torn, ")) << outcome->toStdString();
    EXPECT_EQ(entries(), QStringList{"Kelvano.ini"});
    EXPECT_FALSE(seen.empty());
    for (const Grabber::Seen &copy : seen) {
        if (copy.Mode != 0600u) {
            ASSERT_TRUE(copy.Size == versions[0].size() || copy.Size == versions[1].size())
                << "a copy of " << copy.Size << " bytes had mode " << std::oct << copy.Mode;
        }
    }
}

// The copy is closed to other users while it is written and gets its final
// mode before it is renamed: the old file's, or for a new file 0666 less
// the umask.
TEST_F(AtomicFileTest, TheCopyIsPrivateUntilItGetsItsFinalMode)
{
    struct Case {
        mode_t umask;
        mode_t old;  // 0: no old file
        mode_t saved;
    };
    const Case cases[] = {{022, 0, 0644}, {002, 0, 0664}, {077, 0, 0600}, {022, 0640, 0640}, {002, 0604, 0604}};
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << "umask " << std::oct << c.umask << ", old mode " << c.old);
        const QString target = path(QString("File%1.ini").arg(++n).toLatin1().constData());
        if (c.old != 0) {
            ASSERT_TRUE(WriteBytes(target, "old"));
            ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), c.old), 0);
        }
        mode_t copyMode = 0;
        const mode_t umaskBefore = ::umask(c.umask);
        {
            const holdrules::Rules rules({false, false, [&copyMode](int fd) {
                                              struct stat st = {};
                                              if (isCopy(fd) && ::fstat(fd, &st) == 0)
                                                  copyMode = st.st_mode & 07777;
                                          }});
            EXPECT_TRUE(WriteFileAtomically(target, "new"));
        }
        ::umask(umaskBefore);
        EXPECT_EQ(copyMode, 0600u);
        EXPECT_EQ(ModeOf(target), c.saved);
        EXPECT_EQ(ReadBytes(target), "new");
    }
}

// Where an unlinked open file keeps a link (a network file system), a copy
// that a clean-up removed between its creation and its hold is still
// noticed, and the save goes on with a new one.
TEST_F(AtomicFileTest, ACopyRemovedBeforeItsHoldIsReplacedOnANetworkFileSystem)
{
    ASSERT_TRUE(WriteBytes(path(), "old"));
    int removed = 0;
    {
        const holdrules::Rules rules({true, false, [&removed](int fd) {
                                          if (isCopy(fd) && removed == 0 && QFile::remove(holdrules::PathOf(fd)))
                                              ++removed;
                                      }});
        QString error;
        EXPECT_TRUE(WriteFileAtomically(path(), "new", &error)) << error.toStdString();
    }
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(ReadBytes(path()), "new");
    EXPECT_EQ(entries(), QStringList{"Kelvano.ini"});
}

namespace {

struct NetworkRules {
    const char *name;
    bool nfs;
    bool cifs;
};

class AtomicFileOnNetwork : public AtomicFileTest, public ::testing::WithParamInterface<NetworkRules> {};

}  // namespace

// Under the rules of a network file system (an exclusive lock needs write
// access; a held file cannot be read through a second descriptor) the
// clean-up still removes what a killed save left, through the note it
// reads, and still passes over a save under way.
TEST_P(AtomicFileOnNetwork, KilledSavesAreCleanedAndSavesUnderWayKept)
{
    const holdrules::Rules rules({GetParam().nfs, GetParam().cifs, {}});
    QTemporaryDir state;
    const QString notes = state.filePath("saves");
    ASSERT_TRUE(QDir(dir.path()).mkdir("presets"));
    const QString evening = path("presets/Evening.kvp");
    SetSaveNotesFolder(notes);
    killedMidWrite(evening);
    SetSaveNotesFolder(QString());
    ASSERT_TRUE(WriteBytes(path("Kelvano.ini~kvsave.Ki11ed"), "left by a kill"));
    const QString morning = path("Morning.kvp");
    ASSERT_TRUE(WriteBytes(morning, "old"));
    saveunderway::HeldSave saving(notes, morning);
    ASSERT_TRUE(saving.UnderWay());
    ASSERT_EQ(QDir(path("presets")).entryList(QDir::Files).size(), 1);
    ASSERT_EQ(QDir(notes).entryList(QDir::Files).size(), 2);

    EXPECT_EQ(RemoveNotedTemporaryCopies(notes) + RemoveStaleTemporaryCopies(path()), 2);
    EXPECT_TRUE(QDir(path("presets")).entryList(QDir::Files).isEmpty());
    QStringList left = entries();
    ASSERT_EQ(left.size(), 3) << left.join(' ').toStdString();
    EXPECT_TRUE(left[1].startsWith("Morning.kvp~kvsave."));
    EXPECT_EQ(QDir(notes).entryList(QDir::Files).size(), 1);

    saving.Kill();
    EXPECT_EQ(RemoveNotedTemporaryCopies(notes), 1);
    EXPECT_EQ(entries(), (QStringList{"Morning.kvp", "presets"}));
    EXPECT_TRUE(QDir(notes).entryList(QDir::Files).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(FileSystems, AtomicFileOnNetwork,
                         ::testing::Values(NetworkRules{"nfs", true, false}, NetworkRules{"cifs", false, true}),
                         [](const auto &info) { return std::string(info.param.name); });

// A note keeps a target whose name holds a line feed whole (everything up
// to the final line end is the name): the copy a killed save left beside
// it goes at the next clean-up. A note without its final line end, or with
// a NUL in it, is still refused.
TEST_F(AtomicFileTest, ATargetWithALineFeedInItsNameIsNotedWhole)
{
    QTemporaryDir state;
    const QString notes = state.filePath("saves");
    const QStringList targets{path("Morning\nNews.kvp"), path("Evening.kvp\n")};
    SetSaveNotesFolder(notes);
    for (const QString &target : targets) {
        ASSERT_TRUE(WriteBytes(target, "old"));
        killedMidWrite(target);
    }
    SetSaveNotesFolder(QString());
    ASSERT_EQ(entries().size(), 4);
    // Refused notes: their look-alike copies stay.
    ASSERT_TRUE(WriteBytes(path("Noon\n.kvp~kvsave.abc123"), "mine"));
    ASSERT_TRUE(WriteBytes(QDir(notes).filePath("save-Cut000"), QFile::encodeName(path("Noon\n.kvp"))));
    ASSERT_TRUE(WriteBytes(path("Night.kvp~kvsave.abc123"), "mine"));
    ASSERT_TRUE(WriteBytes(QDir(notes).filePath("save-Nul000"),
                           QFile::encodeName(path("Night.kvp")) + QByteArray(1, '\0') + "x\n"));

    EXPECT_EQ(RemoveNotedTemporaryCopies(notes), 2);
    EXPECT_EQ(entries(), (QStringList{"Evening.kvp\n", "Morning\nNews.kvp", "Night.kvp~kvsave.abc123",
                                      "Noon\n.kvp~kvsave.abc123"}));
    for (const QString &target : targets)
        EXPECT_EQ(ReadBytes(target), "old");
    EXPECT_TRUE(QDir(notes).entryList(QDir::Files).isEmpty());
}

// Thousands of notes whose targets lie in one large folder: the folder is
// listed once, not once a note (which took many seconds), with few
// descriptors open at once. The copies of a save under way stay, and so does
// every other file. Each listing opens and closes the folder, and the
// system tells each opening (the closing between two keeps them apart).
TEST_F(AtomicFileTest, ThousandsOfNotesIntoOneFolderAreCleanedInOnePass)
{
    QTemporaryDir state;
    const QString notes = state.filePath("saves");
    SetSaveNotesFolder(notes);
    SetSaveNotesFolder(QString());
    ASSERT_TRUE(QDir(dir.path()).mkdir("many"));
    const QDir many(path("many"));
    constexpr int kNotes = 3000;
    QStringList kept;
    for (int i = 0; i < kNotes; ++i) {
        const QString target = many.filePath(QString("Station%1.kvp").arg(i, 4, 10, QChar('0')));
        ASSERT_TRUE(WriteBytes(target, "old"));
        ASSERT_TRUE(WriteBytes(target + QString("~kvsave.Ab%1").arg(i, 4, 10, QChar('0')), "left by a kill"));
        ASSERT_TRUE(WriteBytes(QDir(notes).filePath(QString("save-n%1").arg(i, 5, 10, QChar('0'))),
                               QFile::encodeName(target) + '\n'));
        kept << QFileInfo(target).fileName();
    }
    for (const char *name : {"Station0001.kvp~kvsave.abc12", "Station0001.kvp.bak", "Unnoted.kvp~kvsave.abc123"}) {
        ASSERT_TRUE(WriteBytes(many.filePath(name), "mine"));
        kept << name;
    }
    const QString morning = many.filePath("Morning.kvp");
    ASSERT_TRUE(WriteBytes(morning, "old"));
    saveunderway::HeldSave saving(notes, morning);
    ASSERT_TRUE(saving.UnderWay());
    QStringList underWay = many.entryList({"Morning.kvp*"}, QDir::Files);
    ASSERT_EQ(underWay.size(), 2);
    kept << underWay;
    kept.sort();

    const int openings = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ASSERT_GE(openings, 0);
    const int watched = IN_OPEN | IN_CLOSE_NOWRITE | IN_ONLYDIR;
    ASSERT_GE(::inotify_add_watch(openings, QFile::encodeName(many.path()).constData(), watched), 0);
    rlimit files = {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &files), 0);
    rlimit few = files;
    few.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &few), 0);
    const int removed = RemoveNotedTemporaryCopies(notes);
    ::setrlimit(RLIMIT_NOFILE, &files);
    saving.Kill();
    // The openings of the folder itself, not of the files in it.
    int listings = 0;
    bool overflowed = false;
    alignas(inotify_event) char events[65536];
    for (ssize_t n; (n = ::read(openings, events, sizeof events)) > 0;) {
        for (ssize_t at = 0; at < n;) {
            const auto *e = reinterpret_cast<const inotify_event *>(events + at);
            at += ssize_t(sizeof(inotify_event) + e->len);
            overflowed = overflowed || (e->mask & IN_Q_OVERFLOW);
            if ((e->mask & IN_OPEN) && e->len == 0)
                ++listings;
        }
    }
    ::close(openings);

    EXPECT_EQ(removed, kNotes);
    ASSERT_FALSE(overflowed);
    EXPECT_EQ(listings, 1);
    EXPECT_EQ(many.entryList(QDir::Files, QDir::Name), kept);
    EXPECT_EQ(QDir(notes).entryList(QDir::Files).size(), 1);  // the note of the save under way
}

namespace {

const std::vector<long> kFsync = {SYS_fsync};
const std::vector<long> kRename = {
#ifdef SYS_rename
    SYS_rename,
#endif
    SYS_renameat, SYS_renameat2};

}  // namespace

// Another program of the user puts its own file, a link or a pipe at the
// save's copy while the save holds and writes it. Before the rename the
// save finds its copy's name no longer leads to the file it wrote, and
// fails with the reason: the old file stays whole, and what the other
// program put there is not removed. Should the swap come in the moment
// between that check and the rename, the old file is lost to it, but the
// save still says what happened instead of reporting success.
TEST_F(AtomicFileTest, ACopyReplacedUnderItsNameNeverTakesTheOldFilesPlace)
{
    enum class Kind { File, Link, Pipe };
    struct Case {
        const char *name;
        Kind kind;
        const std::vector<long> &when;  // the save's system call the swap comes at
        bool oldFileStays;
    };
    const Case cases[] = {
        {"a file, while the copy is flushed", Kind::File, kFsync, true},
        {"a link, while the copy is flushed", Kind::Link, kFsync, true},
        {"a pipe, while the copy is flushed", Kind::Pipe, kFsync, true},
        {"a file, just before the rename", Kind::File, kRename, false},
        {"a pipe, just before the rename", Kind::Pipe, kRename, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir scratch;
        const QString target = scratch.filePath("Kelvano.ini");
        const QString other = scratch.filePath("Other.ini");
        ASSERT_TRUE(WriteBytes(target, "old"));
        ASSERT_TRUE(WriteBytes(other, "other"));
        QString copy;
        const auto swap = [&] {
            const QStringList copies = QDir(scratch.path()).entryList({"*~kvsave.*"}, QDir::Files | QDir::Hidden);
            if (copies.size() != 1)
                return;
            copy = scratch.filePath(copies[0]);
            const QByteArray own = QFile::encodeName(scratch.filePath(".theirs"));
            const QByteArray linked = QFile::encodeName(other);
            const bool made = c.kind == Kind::File   ? WriteBytes(scratch.filePath(".theirs"), "ATTACKER")
                              : c.kind == Kind::Link ? ::symlink(linked.constData(), own.constData()) == 0
                                                     : ::mkfifo(own.constData(), 0600) == 0;
            if (!made || ::rename(own.constData(), QFile::encodeName(copy).constData()) != 0)
                copy.clear();
        };
        const std::optional<QByteArray> outcome = tracedcalls::ActingAtCall(c.when, swap, [&] {
            QString error;
            return WriteFileAtomically(target, "new", &error) ? QByteArray("saved") : "failed: " + error.toUtf8();
        });
        ASSERT_TRUE(outcome.has_value()) << "the save could not be traced";
        ASSERT_FALSE(copy.isEmpty()) << "the copy was not swapped";
        EXPECT_EQ(*outcome, "failed: " + CopyReplacedText().toUtf8());
        const mode_t theirs = c.kind == Kind::File ? S_IFREG : c.kind == Kind::Link ? S_IFLNK : S_IFIFO;
        const mode_t atTarget = TypeAndModeOf(target) & S_IFMT;
        if (c.oldFileStays) {
            EXPECT_EQ(atTarget, mode_t(S_IFREG));
            if (atTarget == S_IFREG) {
                EXPECT_EQ(ReadBytes(target), "old");
            }
            EXPECT_EQ(TypeAndModeOf(copy) & S_IFMT, theirs);
        } else {
            EXPECT_EQ(atTarget, theirs);
        }
        EXPECT_EQ(ReadBytes(other), "other");
    }
}

// A link another user planted in a sticky folder open to everyone's writes
// (/tmp) is not followed into the user's files, just as the system would
// not follow it: the save fails with the system's "Permission denied" and
// nothing is written. The user's own link there, the folder owner's, and a
// link in a folder without the sticky bit or closed to others' writes are
// followed as before.
TEST_F(AtomicFileTest, ALinkAnotherUserPlantedInAStickyFolderIsNotFollowed)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a link to another user needs root";
    struct Case {
        const char *name;
        mode_t folderMode;
        bool othersFolder;   // the folder belongs to the other user
        bool othersLink;     // the link belongs to the other user
        bool throughOwnLink; // the save names a link of the user's own that leads there
        bool followed;
    };
    const Case cases[] = {
        {"another user's link in a sticky folder open to all", 01777, false, true, false, false},
        {"the same, reached through a link of the user's own", 01777, false, true, true, false},
        {"the user's own link there", 01777, false, false, false, true},
        {"the folder owner's link there", 01777, true, true, false, true},
        {"another user's link in a folder open to all, not sticky", 0777, false, true, false, true},
        {"another user's link in a sticky folder closed to others' writes", 01775, false, true, false, true},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = dir.filePath(QString("public%1").arg(++n));
        const QByteArray folderName = QFile::encodeName(folder);
        ASSERT_TRUE(QDir().mkdir(folder));
        ASSERT_EQ(::chmod(folderName.constData(), c.folderMode), 0);
        if (c.othersFolder) {
            ASSERT_TRUE(GiveAway(folder));
        }
        const QString precious = dir.filePath(QString("precious%1").arg(n));
        ASSERT_TRUE(WriteBytes(precious, "mine"));
        const QString link = folder + "/x.bmp";
        ASSERT_EQ(::symlink(QFile::encodeName(precious).constData(), QFile::encodeName(link).constData()), 0);
        if (c.othersLink) {
            ASSERT_TRUE(GiveAway(link));
        }
        QString saved = link;
        if (c.throughOwnLink) {
            saved = dir.filePath(QString("mine%1.bmp").arg(n));
            ASSERT_TRUE(QFile::link(link, saved));
        }
        QString error;
        EXPECT_EQ(WriteFileAtomically(saved, "new", &error), c.followed) << error.toStdString();
        EXPECT_EQ(ReadBytes(precious), c.followed ? "new" : "mine");
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        if (!c.followed) {
            EXPECT_EQ(error, QString::fromLocal8Bit(std::strerror(EACCES)));
        }
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  QStringList{"x.bmp"});
        EXPECT_TRUE(QDir(dir.path()).entryList({"*~kvsave.*"}, QDir::AllEntries | QDir::Hidden).isEmpty());
    }
}
