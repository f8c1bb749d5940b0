#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <optional>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "AsAnotherUser.h"
#include "sound/WaveBytesTestKit.h"
#include "sound/WaveFile.h"
#include "sound/WaveRecording.h"
#include "platform/AtomicFile.h"
#include "platform/HeldFile.h"
#include "platform/HoldRules.h"
#include "platform/PrivateFolder.h"
#include "platform/RegularFile.h"
#include "platform/SaveUnderWay.h"
#include "platform/TracedCalls.h"

namespace {

tWaveFormat format(TChannels c, TBPS b, uint32_t rate)
{
    tWaveFormat f;
    f.Channels = c;
    f.BitsPerSample = b;
    f.SampleRate = rate;
    return f;
}

// A block of Size bytes whose bytes count up from Seed.
std::vector<uint8_t> block(std::size_t Size, uint8_t Seed = 0)
{
    std::vector<uint8_t> b(Size);
    for (std::size_t i = 0; i < Size; ++i)
        b[i] = uint8_t(Seed + i * 7);
    return b;
}

// The real file system with knobs: a write limit (bytes the next writes may
// still put down before they fail), a free-space figure, a failing rename
// and the mandatory locks of CIFS.
struct FakeFs {
    int64_t writeBudget = -1;   // -1: no limit
    int64_t freeSpace = int64_t(1) << 40;
    int failWritesAtOffset = -1;  // a write at exactly this offset fails
    QString crossDeviceFrom;      // a rename from this name says EXDEV
    // A file another descriptor holds exclusively cannot be read (EACCES).
    bool mandatoryLocks = false;
    int writes = 0;
    tWaveFileSystem fs;

    FakeFs()
    {
        fs.Write = [this](int Fd, const void *Data, std::size_t Count, off_t At) -> ssize_t {
            ++writes;
            if (failWritesAtOffset >= 0 && At == failWritesAtOffset) {
                errno = EIO;
                return -1;
            }
            // Overwriting what the file already holds needs no new room,
            // even on a full disk (the header patch).
            struct stat st {};
            if (::fstat(Fd, &st) == 0 && int64_t(At) + int64_t(Count) <= int64_t(st.st_size))
                return ::pwrite(Fd, Data, Count, At);
            if (writeBudget == 0) {
                errno = ENOSPC;
                return -1;
            }
            if (writeBudget > 0 && int64_t(Count) > writeBudget)
                Count = std::size_t(writeBudget);
            const ssize_t n = ::pwrite(Fd, Data, Count, At);
            if (n > 0 && writeBudget > 0)
                writeBudget -= n;
            return n;
        };
        fs.Read = [this](int Fd, void *Data, std::size_t Count, off_t At) -> ssize_t {
            if (mandatoryLocks && holdrules::lockedByAnother(Fd)) {
                errno = EACCES;
                return -1;
            }
            return ::pread(Fd, Data, Count, At);
        };
        fs.FreeSpace = [this](const QString &) { return freeSpace; };
        fs.Rename = [this](const QString &From, const QString &To) {
            if (!crossDeviceFrom.isEmpty() && From == crossDeviceFrom) {
                errno = EXDEV;
                return -1;
            }
            return tWaveFileSystem::Real().Rename(From, To);
        };
    }
};

// ---- the header ----

struct HeaderCase {
    const char *name;
    tWaveFormat format;
    uint16_t channels;
    uint32_t rate;
    uint32_t bytesPerSecond;
    uint16_t blockAlign;
    uint16_t bits;
};

class WaveHeader : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(WaveHeader, FieldsAreExactAndSizesStartAtZero)
{
    const HeaderCase &c = GetParam();
    const QByteArray h = tWaveFile::Header(c.format);
    ASSERT_EQ(h.size(), 44);
    EXPECT_EQ(h.mid(0, 4), QByteArray("RIFF"));
    EXPECT_EQ(le32(h, 4), 0u);
    EXPECT_EQ(h.mid(8, 4), QByteArray("WAVE"));
    EXPECT_EQ(h.mid(12, 4), QByteArray("fmt "));
    EXPECT_EQ(le32(h, 16), 16u);
    EXPECT_EQ(le16(h, 20), 1u);
    EXPECT_EQ(le16(h, 22), c.channels);
    EXPECT_EQ(le32(h, 24), c.rate);
    EXPECT_EQ(le32(h, 28), c.bytesPerSecond);
    EXPECT_EQ(le16(h, 32), c.blockAlign);
    EXPECT_EQ(le16(h, 34), c.bits);
    EXPECT_EQ(h.mid(36, 4), QByteArray("data"));
    EXPECT_EQ(le32(h, 40), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, WaveHeader,
    ::testing::Values(HeaderCase{"mono8_11025", format(TChannels::Mono, TBPS::_8, 11025), 1, 11025, 11025, 1, 8},
                      HeaderCase{"stereo8_22050", format(TChannels::Stereo, TBPS::_8, 22050), 2, 22050, 44100, 2, 8},
                      HeaderCase{"mono16_22050", format(TChannels::Mono, TBPS::_16, 22050), 1, 22050, 44100, 2, 16},
                      HeaderCase{"stereo16_44100", format(TChannels::Stereo, TBPS::_16, 44100), 2, 44100, 176400, 4,
                                 16}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- blocks ----

TEST(WaveFile, FiveMonoBlocksMakeTheFileAndItsSizes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.wav");
    tWaveFile f;
    const tWaveFormat fmt = format(TChannels::Mono, TBPS::_8, 22050);
    ASSERT_TRUE(f.Create(path, fmt));
    QByteArray expected = tWaveFile::Header(fmt);
    for (int i = 0; i < 5; ++i) {
        const auto b = block(8192, uint8_t(i));
        EXPECT_EQ(f.WriteBlock(b.data(), nullptr, b.size()), 44 + 8192 * (i + 1));
        expected.append(reinterpret_cast<const char *>(b.data()), int(b.size()));
    }
    ASSERT_TRUE(f.Finish());
    const QByteArray got = readAll(path);
    ASSERT_EQ(got.size(), 44 + 40960);
    EXPECT_EQ(le32(got, 4), 40996u);
    EXPECT_EQ(le32(got, 40), 40960u);
    EXPECT_EQ(got.mid(44), expected.mid(44));
    // A second finish has nothing to do and changes nothing.
    EXPECT_TRUE(f.Finish());
    EXPECT_EQ(readAll(path), got);
}

struct SplitCase {
    const char *name;
    TBPS bits;
};

class WaveSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(WaveSplit, SplitChannelsAreWrittenAsTheFramesTheyCameFrom)
{
    const tWaveFormat fmt = format(TChannels::Stereo, GetParam().bits, 44100);
    const std::size_t sample = std::size_t(fmt.bytesPerSample());
    // Whole frames as the device gives them, and the recorder's split of them.
    const auto frames = block(32768, 3);
    std::vector<uint8_t> left, right;
    for (std::size_t i = 0; i < frames.size(); i += 2 * sample) {
        left.insert(left.end(), frames.begin() + long(i), frames.begin() + long(i + sample));
        right.insert(right.end(), frames.begin() + long(i + sample), frames.begin() + long(i + 2 * sample));
    }
    QTemporaryDir dir;
    tWaveFile whole, split;
    ASSERT_TRUE(whole.Create(dir.filePath("whole.wav"), fmt));
    ASSERT_TRUE(split.Create(dir.filePath("split.wav"), fmt));
    EXPECT_EQ(whole.WriteBlock(frames.data(), nullptr, frames.size()), 44 + 32768);
    EXPECT_EQ(split.WriteBlock(left.data(), right.data(), left.size()), 44 + 32768);
    ASSERT_TRUE(whole.Finish());
    ASSERT_TRUE(split.Finish());
    const QByteArray a = readAll(dir.filePath("whole.wav"));
    EXPECT_EQ(a.size(), 44 + 32768);
    EXPECT_EQ(a, readAll(dir.filePath("split.wav")));
    EXPECT_EQ(le32(a, 40), 32768u);
}

INSTANTIATE_TEST_SUITE_P(Bits, WaveSplit, ::testing::Values(SplitCase{"bits8", TBPS::_8}, SplitCase{"bits16", TBPS::_16}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(WaveFile, AShortWriteIsCutBackToWholeFramesAndFinishesValid)
{
    FakeFs fake;
    QTemporaryDir dir;
    const QString path = dir.filePath("short.wav");
    tWaveFile f(fake.fs);
    const tWaveFormat fmt = format(TChannels::Stereo, TBPS::_16, 44100);  // 4-byte frames
    ASSERT_TRUE(f.Create(path, fmt));
    const auto b = block(16384);
    ASSERT_EQ(f.WriteBlock(b.data(), b.data(), b.size()), 44 + 32768);
    // The disk fills up 1001 bytes into the next block.
    fake.writeBudget = 1001;
    EXPECT_EQ(f.WriteBlock(b.data(), b.data(), b.size()), -1);
    EXPECT_EQ(f.Size(), 44 + 32768 + 1000);
    fake.writeBudget = -1;
    ASSERT_TRUE(f.Finish());
    const QByteArray got = readAll(path);
    ASSERT_EQ(got.size(), 44 + 32768 + 1000);
    EXPECT_EQ(le32(got, 4), uint32_t(got.size() - 8));
    EXPECT_EQ(le32(got, 40), uint32_t(got.size() - 44));
    EXPECT_EQ(le32(got, 40) % 4, 0u);
}

TEST(WaveFile, AFileThatCannotBeCreatedLeavesNothingOpen)
{
    tWaveFile f;
    EXPECT_FALSE(f.Create(QStringLiteral("/nonexistent-folder-kv/x.wav"), tWaveFormat()));
    EXPECT_FALSE(f.IsOpen());
    const auto b = block(16);
    EXPECT_EQ(f.WriteBlock(b.data(), nullptr, b.size()), -1);
    EXPECT_TRUE(f.Finish());
}

// ---- the recordings ----

struct Recordings {
    FakeFs fake;
    QTemporaryDir dir;
    std::atomic<bool> quickOn{false};
    std::atomic<int> program{0};
    tWaveRecording rec{quickOn, program, fake.fs};
    tWaveFormat fmt = format(TChannels::Mono, TBPS::_8, 22050);
    std::vector<uint8_t> b = block(8192);

    QString folder() const { return dir.filePath("tmp"); }
    tRecordOutcome feed(const tRecordLimits &limits = {}) { return rec.Record(fmt, b.data(), nullptr, b.size(), limits); }
};

TEST(WaveRecording, TheQuickRecordingStartsInAFreshPrivateFile)
{
    Recordings r;
    ASSERT_TRUE(r.rec.StartQuick(r.folder(), r.fmt));
    EXPECT_TRUE(r.quickOn);
    const QString first = r.rec.QuickName();
    EXPECT_TRUE(first.startsWith(r.folder() + "/QTX"));
    EXPECT_TRUE(first.endsWith(".tmp"));
    EXPECT_EQ(first.size(), r.folder().size() + 1 + 3 + 6 + 4);
    struct stat st {};
    ASSERT_EQ(::stat(r.folder().toLocal8Bit().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    ASSERT_EQ(::stat(first.toLocal8Bit().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(readAll(first), tWaveFile::Header(r.fmt));
    ASSERT_TRUE(r.rec.FinishQuick());
    EXPECT_FALSE(r.quickOn);
    // The next one never reuses a name.
    ASSERT_TRUE(r.rec.StartQuick(r.folder(), r.fmt));
    EXPECT_NE(r.rec.QuickName(), first);
}

TEST(WaveRecording, APlantedLinkInsteadOfTheFolderIsRefused)
{
    Recordings r;
    QTemporaryDir elsewhere;
    ASSERT_EQ(::symlink(elsewhere.path().toLocal8Bit().constData(), r.folder().toLocal8Bit().constData()), 0);
    EXPECT_FALSE(r.rec.StartQuick(r.folder(), r.fmt));
    EXPECT_FALSE(r.quickOn);
    EXPECT_TRUE(QDir(elsewhere.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// The quick recording stays the program's own from its start until it is
// saved, declined or deleted, through its stop too: a clean-up (another
// start's, in the same folder) passes it over all that time, and removes it
// once it is let go of.
TEST(WaveRecording, TheQuickRecordingIsHeldUntilItIsLetGo)
{
    struct Case {
        const char *name;
        std::function<void(tWaveRecording &)> then;  // after a start and one block
        bool held;
    };
    const Case cases[] = {
        {"recording", [](tWaveRecording &) {}, true},
        {"stopped, waiting to be saved", [](tWaveRecording &rec) { rec.FinishQuick(); }, true},
        {"stopped and forgotten (saved elsewhere or declined)",
         [](tWaveRecording &rec) {
             rec.FinishQuick();
             rec.ForgetQuick();
         },
         false},
        {"forgotten while it ran", [](tWaveRecording &rec) { rec.ForgetQuick(); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Recordings r;
        QString error = QStringLiteral("untouched");
        ASSERT_TRUE(r.rec.StartQuick(r.folder(), r.fmt, &error));
        EXPECT_EQ(error, QStringLiteral("untouched"));
        const QString name = r.rec.QuickName();
        r.feed();
        c.then(r.rec);
        const QByteArray before = readAll(name);
        EXPECT_EQ(RemoveOldQuickRecordings(r.folder()), c.held ? 0 : 1);
        EXPECT_EQ(QFileInfo::exists(name), c.held);
        if (c.held) {
            EXPECT_EQ(readAll(name), before);
        }
    }
    // Its successor is held in its place; the one before is let go.
    Recordings r;
    ASSERT_TRUE(r.rec.StartQuick(r.folder(), r.fmt));
    const QString first = r.rec.QuickName();
    r.rec.FinishQuick();
    ASSERT_TRUE(r.rec.StartQuick(r.folder(), r.fmt));
    EXPECT_EQ(RemoveOldQuickRecordings(r.folder()), 1);
    EXPECT_FALSE(QFileInfo::exists(first));
    EXPECT_TRUE(QFileInfo::exists(r.rec.QuickName()));
}

// Only a name exactly as MakeTempWaveFile() gives it is taken for an old
// quick recording, not one that ends so before a final line feed.
TEST(WaveRecording, OnlyTheWholeQuickNameIsAnOldRecording)
{
    Recordings r;
    ASSERT_TRUE(EnsurePrivateFolder(r.folder()));
    for (const char *name : {"QTXabc123.tmp\n", "QTXabc123.tmp"}) {
        QFile f(QDir(r.folder()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(RemoveOldQuickRecordings(r.folder()), 1);
    EXPECT_EQ(QDir(r.folder()).entryList(QDir::Files | QDir::Hidden), QStringList{"QTXabc123.tmp\n"});
}

// Whatever the umask, a quick recording is made 0600, so that the clean-up
// of a later start can open and remove one a kill left behind. Run as a
// user the rights bind.
TEST(WaveRecording, AKilledQuickRecordingIsCleanedWhateverTheUmask)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = asanotheruser::RunnersFolderIn(dir.path(), QStringLiteral("tmp"));
    ASSERT_FALSE(folder.isEmpty());
    for (const mode_t umask : {0400, 0277, 0700, 022}) {
        SCOPED_TRACE(::testing::Message() << "umask " << std::oct << umask);
        const auto part = [&] {
            QString report;
            QString name;
            const int fd = MakeTempWaveFile(folder, &name);
            if (fd < 0)
                return QStringLiteral("no quick recording was made");
            asanotheruser::Expect(report, asanotheruser::ModeOf(name) == 0600, "the quick recording is not 0600");
            // The kill lets go of the file.
            ::close(fd);
            asanotheruser::Expect(report, RemoveOldQuickRecordings(folder) == 1, "the left recording was not removed");
            asanotheruser::Expect(report, !QFileInfo::exists(name), "the left recording is still there");
            return report;
        };
        EXPECT_EQ(asanotheruser::Run(umask, part), "");
    }
}

// A quick recording never waits on a lock another process took on its new
// file first: when every new file is taken, the start fails with that
// reason in good time and leaves nothing behind.
TEST(WaveRecording, TheQuickRecordingNeverWaitsOnAnothersLock)
{
    Recordings r;
    const std::optional<QByteArray> outcome = holdrules::EndsWithin(30, [&] {
        std::vector<int> grabbed;
        const holdrules::Rules rules({false, false, holdrules::TakeFirst(grabbed)});
        QString error;
        return r.rec.StartQuick(r.folder(), r.fmt, &error) ? QByteArray("started") : "failed: " + error.toUtf8();
    });
    ASSERT_TRUE(outcome.has_value()) << "the start waited on the other's lock";
    EXPECT_EQ(*outcome, "failed: " + NewFilesTakenText().toUtf8());
    EXPECT_TRUE(QDir(r.folder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// Where an unlinked open file keeps a link (a network file system), a new
// file that a clean-up removed before its hold is still noticed: the
// recording goes to another one, which is there and held.
TEST(WaveRecording, TheQuickRecordingNeverGoesToARemovedFile)
{
    Recordings r;
    int removed = 0;
    {
        const holdrules::Rules rules({true, false, [&removed](int fd) {
                                          if (removed == 0 && QFile::remove(holdrules::PathOf(fd)))
                                              ++removed;
                                      }});
        ASSERT_TRUE(r.rec.StartQuick(r.folder(), r.fmt));
    }
    EXPECT_EQ(removed, 1);
    const QString name = r.rec.QuickName();
    r.feed();
    EXPECT_EQ(readAll(name).size(), 44 + qsizetype(r.b.size()));
    EXPECT_EQ(RemoveOldQuickRecordings(r.folder()), 0);
    EXPECT_EQ(QDir(r.folder()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(name).fileName()});
}

// A temporary folder that cannot be had makes the start fail with its
// reason, and nothing is made anywhere else (not at the root).
TEST(WaveRecording, AMissingTemporaryFolderFailsWithItsReason)
{
    Recordings r;
    const QString missing = r.dir.filePath("gone/KelvanoTemp-1/");
    QString error;
    EXPECT_FALSE(r.rec.StartQuick(missing, r.fmt, &error));
    EXPECT_FALSE(r.quickOn);
    EXPECT_TRUE(error.contains(QStringLiteral("No such file or directory")));
    EXPECT_FALSE(QFileInfo::exists(r.dir.filePath("gone")));
}

struct LimitCase {
    const char *name;
    int64_t maxSize;
    bool looping;
    int blocks;              // blocks fed
    bool stillOn;            // the recording runs afterwards
    int64_t size;            // the file's size afterwards
    int stoppedAtBlock;      // the block whose outcome says stopped (0: none)
};

class QuickLimit : public ::testing::TestWithParam<LimitCase> {};

// 128 blocks of 8192 bytes: the file passes 1 MB with the 128th.
TEST_P(QuickLimit, SizeLimitStopsOrLoops)
{
    const LimitCase &c = GetParam();
    Recordings r;
    ASSERT_TRUE(r.rec.StartQuick(r.folder(), r.fmt));
    const QString name = r.rec.QuickName();
    int stoppedAt = 0;
    for (int i = 1; i <= c.blocks; ++i) {
        const tRecordOutcome out = r.feed({c.maxSize, c.looping});
        if (out.QuickStopped && !stoppedAt)
            stoppedAt = i;
    }
    EXPECT_EQ(bool(r.quickOn), c.stillOn);
    EXPECT_EQ(stoppedAt, c.stoppedAtBlock);
    r.rec.FinishQuick();
    const QByteArray got = readAll(name);
    EXPECT_EQ(got.size(), c.size);
    EXPECT_EQ(le32(got, 4), uint32_t(c.size - 8));
    EXPECT_EQ(le32(got, 40), uint32_t(c.size - 44));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QuickLimit,
    ::testing::Values(
        // The block that reaches 1 MB is kept, then the recording stops.
        LimitCase{"stop_at_1MB", 1, false, 130, false, 44 + 128 * 8192, 128},
        LimitCase{"under_limit", 1, false, 127, true, 44 + 127 * 8192, 0},
        // Looping cuts back to the header at that moment and goes on.
        LimitCase{"loop_at_1MB", 1, true, 130, true, 44 + 2 * 8192, 0},
        LimitCase{"no_limit", 0, false, 200, true, 44 + 200 * 8192, 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(WaveRecording, PercentageOfTheLimit)
{
    Recordings r;
    ASSERT_TRUE(r.rec.StartQuick(r.folder(), r.fmt));
    tRecordOutcome out;
    for (int i = 0; i < 64; ++i)
        out = r.feed({1, false});
    // 44 + 64 * 8192 bytes of 1 MB: 50.004 % -> 50.
    EXPECT_EQ(out.Percent, 50);
    EXPECT_EQ(r.feed({0, false}).Percent, -1);
}

struct FreeCase {
    const char *name;
    int64_t free;
    bool looping;
    bool stillOn;
    int64_t size;
};

class QuickFreeSpace : public ::testing::TestWithParam<FreeCase> {};

TEST_P(QuickFreeSpace, NearlyFullDiskStopsOrLoops)
{
    const FreeCase &c = GetParam();
    Recordings r;
    ASSERT_TRUE(r.rec.StartQuick(r.folder(), r.fmt));
    const QString name = r.rec.QuickName();
    r.feed({0, c.looping});
    r.fake.freeSpace = c.free;
    const tRecordOutcome out = r.feed({0, c.looping});
    EXPECT_EQ(out.QuickStopped, !c.stillOn);
    EXPECT_EQ(bool(r.quickOn), c.stillOn);
    r.rec.FinishQuick();
    EXPECT_EQ(readAll(name).size(), c.size);
}

INSTANTIATE_TEST_SUITE_P(Cases, QuickFreeSpace,
                         ::testing::Values(FreeCase{"one_MB_stops", kOneMB, false, false, 44 + 2 * 8192},
                                           FreeCase{"one_MB_loops", kOneMB, true, true, 44},
                                           FreeCase{"more_goes_on", kOneMB + 1, false, true, 44 + 2 * 8192}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(WaveRecording, AFailedQuickWriteStopsItWithAValidFile)
{
    Recordings r;
    ASSERT_TRUE(r.rec.StartQuick(r.folder(), r.fmt));
    const QString name = r.rec.QuickName();
    r.feed();
    r.fake.writeBudget = 100;
    const tRecordOutcome out = r.feed();
    EXPECT_TRUE(out.QuickStopped);
    EXPECT_TRUE(out.WriteFailed);
    EXPECT_FALSE(r.quickOn);
    r.fake.writeBudget = -1;
    // Already finished by the handler: a second finish does nothing.
    EXPECT_TRUE(r.rec.FinishQuick());
    const QByteArray got = readAll(name);
    EXPECT_EQ(got.size(), 44 + 8192 + 100);
    EXPECT_EQ(le32(got, 40), uint32_t(8192 + 100));
}

TEST(WaveRecording, ABlockOfAnotherFormatEndsTheRecordingInsteadOfCorruptingIt)
{
    Recordings r;
    ASSERT_TRUE(r.rec.StartQuick(r.folder(), r.fmt));
    const QString name = r.rec.QuickName();
    r.feed();
    const tWaveFormat other = format(TChannels::Mono, TBPS::_16, 22050);
    const tRecordOutcome out = r.rec.Record(other, r.b.data(), nullptr, r.b.size(), {});
    EXPECT_TRUE(out.QuickStopped);
    EXPECT_EQ(readAll(name).size(), 44 + 8192);
}

// The wave format ends at 4 GiB. The file is made that large without
// writing it: a sparse extension from outside, which the writer sees
// because it takes every size from the file itself.
TEST(WaveRecording, FourGiBEndStopsOrLoopsWithAValidHeader)
{
    for (bool looping : {false, true}) {
        Recordings r;
        ASSERT_TRUE(r.rec.StartQuick(r.folder(), r.fmt));
        const QString name = r.rec.QuickName();
        const int64_t nearEnd = 44 + (tWaveFile::kMaxSize - 44) / 8192 * 8192 - 8192;  // room for one block
        ASSERT_EQ(::truncate(name.toLocal8Bit().constData(), off_t(nearEnd)), 0);
        tRecordOutcome out = r.feed({0, looping});
        EXPECT_FALSE(out.QuickStopped);
        EXPECT_EQ(QFileInfo(name).size(), nearEnd + 8192);
        out = r.feed({0, looping});
        EXPECT_EQ(out.QuickStopped, !looping) << looping;
        if (looping) {
            EXPECT_EQ(QFileInfo(name).size(), 44 + 8192);
            r.rec.FinishQuick();
        } else {
            QFile f(name);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QByteArray head = f.read(44);
            EXPECT_EQ(f.size(), nearEnd + 8192);
            EXPECT_LE(f.size(), tWaveFile::kMaxSize);
            EXPECT_EQ(le32(head, 4), uint32_t(f.size() - 8));
            EXPECT_EQ(le32(head, 40), uint32_t(f.size() - 44));
        }
        QFile::remove(name);
    }
}

TEST(WaveRecording, TheProgramRecordingStopsAtTheFourGiBEnd)
{
    Recordings r;
    const QString path = r.dir.filePath("prog.wav");
    ASSERT_TRUE(r.rec.StartProgram(path, r.fmt, 7));
    EXPECT_EQ(r.program, 7);
    ASSERT_EQ(::truncate(path.toLocal8Bit().constData(), off_t(tWaveFile::kMaxSize - 100)), 0);
    const tRecordOutcome out = r.feed();
    EXPECT_TRUE(out.ProgramStopped);
    EXPECT_EQ(r.program, 0);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray head = f.read(44);
    // Cut to whole frames (1 byte here) and patched.
    EXPECT_EQ(le32(head, 4), uint32_t(f.size() - 8));
    EXPECT_EQ(le32(head, 40), uint32_t(f.size() - 44));
    f.close();
    QFile::remove(path);
}

TEST(WaveRecording, BothFilesGetEveryBlock)
{
    Recordings r;
    const QString path = r.dir.filePath("prog.wav");
    ASSERT_TRUE(r.rec.StartQuick(r.folder(), r.fmt));
    ASSERT_TRUE(r.rec.StartProgram(path, r.fmt, 3));
    for (int i = 0; i < 3; ++i)
        r.feed();
    const QString quick = r.rec.QuickName();
    ASSERT_TRUE(r.rec.FinishProgram());
    ASSERT_TRUE(r.rec.FinishQuick());
    EXPECT_EQ(readAll(path), readAll(quick));
    EXPECT_EQ(readAll(path).size(), 44 + 3 * 8192);
    // Finishing twice is harmless.
    EXPECT_TRUE(r.rec.FinishProgram());
    EXPECT_EQ(readAll(path).size(), 44 + 3 * 8192);
}

TEST(WaveRecording, ProgramStopsOnANearlyFullDiskAndOnAFailedWrite)
{
    for (bool full : {true, false}) {
        Recordings r;
        const QString path = r.dir.filePath("prog.wav");
        ASSERT_TRUE(r.rec.StartProgram(path, r.fmt, 3));
        r.feed();
        if (full)
            r.fake.freeSpace = kOneMB;
        else
            r.fake.writeBudget = 0;
        const tRecordOutcome out = r.feed();
        EXPECT_TRUE(out.ProgramStopped);
        EXPECT_EQ(out.WriteFailed, !full);
        EXPECT_EQ(r.program, 0);
        r.fake.writeBudget = -1;
        const QByteArray got = readAll(path);
        EXPECT_EQ(got.size(), full ? 44 + 2 * 8192 : 44 + 8192);
        EXPECT_EQ(le32(got, 40), uint32_t(got.size() - 44));
    }
}

TEST(WaveRecording, AProgramFileThatCannotBeFinishedIsDeleted)
{
    Recordings r;
    const QString path = r.dir.filePath("prog.wav");
    ASSERT_TRUE(r.rec.StartProgram(path, r.fmt, 3));
    r.feed();
    r.fake.failWritesAtOffset = 4;
    EXPECT_FALSE(r.rec.FinishProgram());
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(r.program, 0);
}

// A file or a link already at the program file's name is never written
// through or emptied: nothing starts, and the caller learns why.
TEST(WaveRecording, AProgramFileAlreadyThereIsLeftAlone)
{
    Recordings r;
    const QString file = r.dir.filePath("there.wav");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("an earlier recording");
    f.close();
    const QString target = r.dir.filePath("elsewhere.wav");
    const QString dangling = r.dir.filePath("link.wav");
    ASSERT_EQ(::symlink(target.toLocal8Bit().constData(), dangling.toLocal8Bit().constData()), 0);
    for (const QString &path : {file, dangling}) {
        bool existed = false;
        EXPECT_FALSE(r.rec.StartProgram(path, r.fmt, 3, &existed)) << path.toStdString();
        EXPECT_TRUE(existed);
        EXPECT_EQ(r.program, 0);
        EXPECT_FALSE(r.rec.ProgramOpen());
    }
    EXPECT_EQ(readAll(file), QByteArray("an earlier recording"));
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_TRUE(QFileInfo(dangling).isSymLink());
    // Another failure is not taken for a file that is there.
    bool existed = true;
    EXPECT_FALSE(r.rec.StartProgram(r.dir.filePath("no/such/folder.wav"), r.fmt, 3, &existed));
    EXPECT_FALSE(existed);
}

// A recording process killed with SIGKILL while it records: the file it
// leaves is taken by a strict reader and lacks at most its last second. The
// child records through the real recording code onto the real disk; the
// parent kills it once it has written its blocks.
struct KillCase {
    const char *name;
    bool quick;  // the quick recording, else a radio-program recording
    int blocks;  // of 4096 bytes, 8-bit mono at 11025 Hz: 11025 bytes a second
};

class KilledRecording : public ::testing::TestWithParam<KillCase> {};

TEST_P(KilledRecording, LeavesAFileThatPlays)
{
    const KillCase &c = GetParam();
    QTemporaryDir dir;
    const tWaveFormat fmt = format(TChannels::Mono, TBPS::_8, 11025);
    const auto b = block(4096);
    const QString programPath = dir.filePath("prog.wav");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        std::atomic<bool> quickOn{false};
        std::atomic<int> program{0};
        tWaveRecording rec(quickOn, program);
        const bool started = c.quick ? rec.StartQuick(dir.filePath("tmp"), fmt) : rec.StartProgram(programPath, fmt, 1);
        if (!started)
            ::_exit(1);
        for (int i = 0; i < c.blocks; ++i)
            rec.Record(fmt, b.data(), nullptr, b.size(), {});
        const QByteArray name = (c.quick ? rec.QuickName() : programPath).toLocal8Bit() + '\n';
        if (::write(ready[1], name.constData(), std::size_t(name.size())) != name.size())
            ::_exit(1);
        for (;;)
            ::pause();  // killed here, the files still open
    }
    ::close(ready[1]);
    QByteArray line;
    char ch = 0;
    while (::read(ready[0], &ch, 1) == 1 && ch != '\n')
        line += ch;
    ::close(ready[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child could not record";
    const QByteArray got = readAll(QString::fromLocal8Bit(line));
    ASSERT_EQ(got.size(), 44 + c.blocks * 4096);
    EXPECT_EQ(strictWaveProblem(got), QString()) << strictWaveProblem(got).toStdString();
    const int64_t told = le32(got, 40);
    EXPECT_GT(told, 0);
    EXPECT_LT(got.size() - 44 - told, int64_t(fmt.bytesPerSecond()));
}

INSTANTIATE_TEST_SUITE_P(Cases, KilledRecording,
                         ::testing::Values(KillCase{"quick_one_block", true, 1}, KillCase{"quick_12_blocks", true, 12},
                                           KillCase{"program_12_blocks", false, 12},
                                           KillCase{"program_30_blocks", false, 30}),
                         [](const auto &info) { return std::string(info.param.name); });

// While the recording runs the sizes follow it a second at a time, and a
// loop back to the start of the data says so at once.
TEST(WaveRecording, TheSizesFollowTheRecordingASecondAtATime)
{
    Recordings r;
    r.fmt = format(TChannels::Mono, TBPS::_8, 11025);
    const QString path = r.dir.filePath("prog.wav");
    ASSERT_TRUE(r.rec.StartProgram(path, r.fmt, 3));
    ASSERT_TRUE(r.rec.StartQuick(r.folder(), r.fmt));
    const QString quick = r.rec.QuickName();
    // Blocks of 8192 bytes: the first one, then each block that brings
    // 11025 bytes or more since the last update.
    const int told[] = {8192, 8192, 3 * 8192, 3 * 8192, 5 * 8192};
    for (int i = 0; i < 5; ++i) {
        r.feed();
        for (const QString &name : {path, quick}) {
            const QByteArray got = readAll(name);
            EXPECT_EQ(le32(got, 40), uint32_t(told[i])) << i;
            EXPECT_EQ(strictWaveProblem(got), QString());
        }
    }
    // The quick recording loops at its 1 MB limit: its file holds its header
    // alone, and its sizes say so.
    r.fake.freeSpace = kOneMB;
    r.feed({0, true});
    const QByteArray looped = readAll(quick);
    ASSERT_EQ(looped.size(), 44);
    EXPECT_EQ(le32(looped, 40), 0u);
    EXPECT_EQ(le32(looped, 4), 36u);
}

TEST(WaveRecording, AProgramFileThatCannotBeCreatedSetsNoFlag)
{
    Recordings r;
    EXPECT_FALSE(r.rec.StartProgram(r.dir.filePath("no/such/folder.wav"), r.fmt, 3));
    EXPECT_EQ(r.program, 0);
}

// ---- saving ----

struct Save {
    FakeFs fake;
    QTemporaryDir dir;
    QString from;
    QString to;
    QByteArray content;

    Save()
    {
        from = dir.filePath("QTXabcdef.tmp");
        to = dir.filePath("saved.wav");
        // Not a multiple of the copy's 16384-byte chunks: the last one is short.
        content = QByteArray(3 * 16384 + 1234, '\0');
        for (int i = 0; i < content.size(); ++i)
            content[i] = char(i * 13);
        QFile f(from);
        f.open(QIODevice::WriteOnly);
        f.write(content);
    }
    void oldTarget()
    {
        QFile f(to);
        f.open(QIODevice::WriteOnly);
        f.write("old target");
    }
    // What the folder holds beside the two files: a copy left behind.
    QStringList leftovers() const
    {
        QStringList left =
            QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        left.removeAll(QFileInfo(from).fileName());
        left.removeAll(QFileInfo(to).fileName());
        return left;
    }
};

TEST(SaveWave, ARenameMovesTheFile)
{
    Save s;
    s.oldTarget();
    EXPECT_EQ(SaveWaveFile(s.from, s.to, s.fake.fs), tWaveSave::Saved);
    EXPECT_FALSE(QFile::exists(s.from));
    EXPECT_EQ(readAll(s.to), s.content);
}

TEST(SaveWave, AcrossFileSystemsTheFileIsCopiedWhole)
{
    Save s;
    s.oldTarget();
    s.fake.crossDeviceFrom = s.from;
    EXPECT_EQ(SaveWaveFile(s.from, s.to, s.fake.fs), tWaveSave::Saved);
    EXPECT_FALSE(QFile::exists(s.from));
    EXPECT_EQ(readAll(s.to), s.content);
    EXPECT_EQ(s.leftovers(), QStringList());
}

// The temporary file is private (0600); the saved file gets the mode every
// new file of the user gets, 0666 less the umask, moved or copied.
TEST(SaveWave, TheSavedFileGetsTheUsualMode)
{
    const mode_t oldMask = ::umask(027);
    for (bool copied : {false, true}) {
        Save s;
        ASSERT_EQ(::chmod(s.from.toLocal8Bit().constData(), 0600), 0);
        if (copied)
            s.fake.crossDeviceFrom = s.from;
        EXPECT_EQ(SaveWaveFile(s.from, s.to, s.fake.fs), tWaveSave::Saved) << copied;
        struct stat st {};
        ASSERT_EQ(::stat(s.to.toLocal8Bit().constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u) << copied;
        EXPECT_EQ(readAll(s.to), s.content);
    }
    ::umask(oldMask);
    EXPECT_EQ(UsualNewFileMode(), 0666u & ~unsigned(oldMask));
}

struct SaveFailCase {
    const char *name;
    int64_t free;
    int64_t writeBudget;
    tWaveSave result;
};

class SaveWaveFails : public ::testing::TestWithParam<SaveFailCase> {};

TEST_P(SaveWaveFails, AFailedCopyKeepsBothFiles)
{
    const SaveFailCase &c = GetParam();
    Save s;
    s.oldTarget();
    s.fake.crossDeviceFrom = s.from;
    s.fake.freeSpace = c.free;
    s.fake.writeBudget = c.writeBudget;
    EXPECT_EQ(SaveWaveFile(s.from, s.to, s.fake.fs), c.result);
    EXPECT_EQ(readAll(s.from), s.content);
    EXPECT_EQ(readAll(s.to), QByteArray("old target"));
    EXPECT_EQ(s.leftovers(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveWaveFails,
                         ::testing::Values(SaveFailCase{"no_space", 1000, -1, tWaveSave::NoSpace},
                                           SaveFailCase{"disk_fills", int64_t(1) << 40, 20000, tWaveSave::IoError},
                                           SaveFailCase{"nothing_written", int64_t(1) << 40, 0, tWaveSave::IoError}),
                         [](const auto &info) { return std::string(info.param.name); });

// Where locks are mandatory (CIFS) a file held exclusively can be read
// only through the descriptor that holds it: a stopped quick recording,
// still held, is copied to another file system through its hold, whole.
TEST(SaveWave, AHeldQuickRecordingIsCopiedThroughItsHold)
{
    Recordings r;
    ASSERT_TRUE(r.rec.StartQuick(r.folder(), r.fmt));
    const QString quick = r.rec.QuickName();
    for (int i = 0; i < 3; ++i)
        r.feed();
    ASSERT_TRUE(r.rec.FinishQuick());
    const QByteArray recorded = readAll(quick);
    ASSERT_EQ(recorded.size(), 44 + 3 * qsizetype(r.b.size()));
    r.fake.crossDeviceFrom = quick;
    r.fake.mandatoryLocks = true;
    const QString to = r.dir.filePath("saved.wav");
    EXPECT_EQ(SaveWaveFile(quick, to, r.fake.fs, r.rec.QuickHold()), tWaveSave::Saved);
    r.fake.mandatoryLocks = false;
    EXPECT_EQ(readAll(to), recorded);
    EXPECT_FALSE(QFileInfo::exists(quick));
    EXPECT_EQ(QDir(r.dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"saved.wav"});
}

// A save of a quick recording onto another file system killed at any
// moment, at the door of each system call it makes in turn: once the next
// start has cleaned up, the target's folder holds the old file or the whole
// new one and no copy, the temporary recording is gone (saved, or removed
// as after a kill during the recording), and so are the save's notes. A
// copy found at the kill is this user's alone unless it is whole.
TEST(SaveWave, AKillAtAnyMomentLeavesTheOldFileOrTheWholeNewOne)
{
    for (const bool old : {true, false}) {
        SCOPED_TRACE(old ? "over an old file" : "a new file");
        QTemporaryDir state;
        const QString notes = state.filePath("saves");
        bool ended = false;
        int call = 0;
        while (!ended && ++call < 1000) {
            Save s;
            if (old)
                s.oldTarget();
            s.fake.crossDeviceFrom = s.from;
            // The recording is held while it is saved, as the program holds it.
            int held = -1;
            const std::optional<QByteArray> outcome = tracedcalls::KilledAtCall(
                call,
                [&] {
                    return SaveWaveFile(s.from, s.to, s.fake.fs, held) == tWaveSave::Saved ? QByteArray("saved")
                                                                                             : QByteArray("failed");
                },
                [&] {
                    SetSaveNotesFolder(notes);
                    held = ::open(s.from.toLocal8Bit().constData(), O_RDWR | O_CLOEXEC);
                    ::flock(held, LOCK_EX);
                });
            if (outcome) {
                EXPECT_EQ(*outcome, "saved");
                ended = true;
            }
            for (const QString &copy : s.leftovers()) {
                const QString path = s.dir.filePath(copy);
                EXPECT_TRUE(asanotheruser::ModeOf(path) == 0600 || readAll(path) == s.content)
                    << "a copy of mode " << std::oct << asanotheruser::ModeOf(path) << " at call " << std::dec << call;
            }
            RemoveNotedTemporaryCopies(notes);
            RemoveOldQuickRecordings(s.dir.path());
            const QStringList left = QDir(s.dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                                  | QDir::NoDotAndDotDot);
            const bool whole = left == QStringList{"saved.wav"} && readAll(s.to) == s.content;
            const bool asItWas =
                old ? left == QStringList{"saved.wav"} && readAll(s.to) == "old target" : left.isEmpty();
            EXPECT_TRUE(whole || asItWas) << "killed at call " << call << ": " << left.join(' ').toStdString();
            EXPECT_EQ(QDir(notes).entryList(QDir::Files | QDir::Hidden), QStringList()) << "killed at call " << call;
        }
        EXPECT_TRUE(ended) << "the save was never traced to its end";
    }
}

// A save onto another file system caught in the middle of its copy, in
// another process (as another start of the program): its copy is private
// and held and its note names the target, so a clean-up meanwhile touches
// neither; once that process is killed they are what a killed save leaves,
// and go.
TEST(SaveWave, ACopyUnderWayIsPrivateHeldAndNoted)
{
    Save s;
    s.oldTarget();
    s.fake.crossDeviceFrom = s.from;
    QTemporaryDir state;
    const QString notes = state.filePath("saves");
    saveunderway::HeldSave saving(notes, [&s] { SaveWaveFile(s.from, s.to, s.fake.fs); });
    ASSERT_TRUE(saving.UnderWay());
    const QStringList copies = s.leftovers();
    ASSERT_EQ(copies.size(), 1);
    EXPECT_TRUE(copies[0].startsWith("saved.wav~kvsave.")) << copies[0].toStdString();
    EXPECT_EQ(asanotheruser::ModeOf(s.dir.filePath(copies[0])), 0600u);
    ASSERT_EQ(QDir(notes).entryList(QDir::Files).size(), 1);
    EXPECT_EQ(RemoveNotedTemporaryCopies(notes), 0);
    EXPECT_EQ(s.leftovers(), copies);

    saving.Kill();
    EXPECT_EQ(RemoveNotedTemporaryCopies(notes), 1);
    EXPECT_EQ(s.leftovers(), QStringList());
    EXPECT_TRUE(QDir(notes).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(readAll(s.to), QByteArray("old target"));
    EXPECT_EQ(readAll(s.from), s.content);
}

// Another process that takes hold of a new copy before the save can (it
// opened the file first) never makes the save wait: the copy is given up
// for another name, and when every new copy is taken the save fails, both
// files as they were and no copy left.
TEST(SaveWave, ACopyAnotherProcessTookFirstIsGivenUp)
{
    const struct {
        const char *name;
        std::size_t taken;
        tWaveSave result;
    } cases[] = {
        {"the first three copies taken", 3, tWaveSave::Saved},
        {"every copy taken", SIZE_MAX, tWaveSave::WriteError},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Save s;
        s.oldTarget();
        s.fake.crossDeviceFrom = s.from;
        const std::optional<QByteArray> outcome = holdrules::EndsWithin(30, [&] {
            std::vector<int> grabbed;
            const auto take = holdrules::TakeFirst(grabbed);
            const auto isCopy = [](int Fd) { return holdrules::PathOf(Fd).contains("~kvsave."); };
            const holdrules::Rules rules({false, false, [&](int Fd) {
                                              if (isCopy(Fd) && grabbed.size() < c.taken)
                                                  take(Fd);
                                          }});
            return QByteArray::number(int(SaveWaveFile(s.from, s.to, s.fake.fs)));
        });
        ASSERT_TRUE(outcome.has_value()) << "the save waited on the other's lock";
        const bool saved = c.result == tWaveSave::Saved;
        EXPECT_EQ(*outcome, QByteArray::number(int(c.result)));
        EXPECT_EQ(readAll(s.to), saved ? s.content : QByteArray("old target"));
        EXPECT_EQ(QFileInfo::exists(s.from), !saved);
        EXPECT_EQ(s.leftovers(), QStringList());
    }
}

// Another program of the user that puts a file of its own at the copy's
// name while the copy is written never gets it into the target's place: the
// save fails, the old file and the recording stay, and what the other
// program put there is left to it.
TEST(SaveWave, ACopyReplacedUnderItsNameNeverTakesTheTargetsPlace)
{
    Save s;
    s.oldTarget();
    s.fake.crossDeviceFrom = s.from;
    QString copy;
    const auto swap = [&] {
        const QStringList left = s.leftovers();
        if (left.size() != 1)
            return;
        copy = s.dir.filePath(left[0]);
        const QString theirs = s.dir.filePath("theirs");
        QFile f(theirs);
        if (!f.open(QIODevice::WriteOnly) || f.write("ATTACKER") != 8 || !f.flush()
            || ::rename(theirs.toLocal8Bit().constData(), copy.toLocal8Bit().constData()) != 0)
            copy.clear();
    };
    const std::optional<QByteArray> outcome = tracedcalls::ActingAtCall({SYS_fsync}, swap, [&] {
        return QByteArray::number(int(SaveWaveFile(s.from, s.to, s.fake.fs)));
    });
    ASSERT_TRUE(outcome.has_value()) << "the save could not be traced";
    ASSERT_FALSE(copy.isEmpty()) << "the copy was not swapped";
    EXPECT_EQ(*outcome, QByteArray::number(int(tWaveSave::WriteError)));
    EXPECT_EQ(readAll(s.to), QByteArray("old target"));
    EXPECT_EQ(readAll(s.from), s.content);
    EXPECT_EQ(readAll(copy), QByteArray("ATTACKER"));
}

TEST(SaveWave, ATargetThatCannotBeReplacedIsAWriteError)
{
    Save s;
    ASSERT_TRUE(QDir(s.dir.path()).mkdir("saved.wav"));
    QFile inside(s.to + "/keep");
    inside.open(QIODevice::WriteOnly);
    inside.close();
    EXPECT_EQ(SaveWaveFile(s.from, s.to, s.fake.fs), tWaveSave::WriteError);
    EXPECT_EQ(readAll(s.from), s.content);
}

}  // namespace

namespace {

// The capture thread writes while the main thread starts and finishes
// recordings: every file finished on the way is whole and well-formed.
TEST(WaveRecording, StartsAndFinishesWhileTheHandlerWritesLeaveValidFiles)
{
    Recordings r;
    std::atomic<bool> stop{false};
    std::thread capture([&] {
        const auto b = block(4096);
        while (!stop)
            r.rec.Record(r.fmt, b.data(), nullptr, b.size(), {});
    });
    QStringList names;
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(r.rec.StartQuick(r.folder(), r.fmt));
        names << r.rec.QuickName();
        const QString program = r.dir.filePath(QStringLiteral("p%1.wav").arg(i));
        ASSERT_TRUE(r.rec.StartProgram(program, r.fmt, 1 + i % 100));
        names << program;
        std::this_thread::yield();
        r.rec.FinishProgram();
        r.rec.FinishQuick();
    }
    stop = true;
    capture.join();
    for (const QString &name : names) {
        const QByteArray got = readAll(name);
        ASSERT_GE(got.size(), 44) << name.toStdString();
        EXPECT_EQ(le32(got, 4), uint32_t(got.size() - 8)) << name.toStdString();
        EXPECT_EQ(le32(got, 40), uint32_t(got.size() - 44));
        EXPECT_EQ((got.size() - 44) % 4096, 0);
    }
}

}  // namespace
