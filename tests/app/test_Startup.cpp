/*
 * Tests start-up's decisions: which card the settings file configures and whether it needs port
 * access, the verdict that ends start-up with a notice, the HideIcons setting, the command-line
 * switches, how a guarded creation reports failures, and the removal of files left by killed runs.
 * ProbeOnlyPorts answers the access probe with a fixed result and throws on any port access, while
 * SettingsFile gives each check its own settings file in a temporary folder. The leftover tests
 * first produce killed-run files with killedDuring, which forks a child whose file-size limit
 * kills it mid-write. They then call RemoveLeftoversOfEarlierRuns and count what it removed.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ScopedEnv.h"
#include "app/Startup.h"
#include "model/Settings.h"
#include "model/TextFileLines.h"
#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"
#include "platform/PortIO.h"
#include "platform/PrivateFolder.h"
#include "sound/WaveRecording.h"

namespace {
// Answers only the probe; any port access would be a fault here.
class ProbeOnlyPorts : public PortIO {
public:
    // granted fixes both answers, grant and probe, for the object's whole life.
    explicit ProbeOnlyPorts(bool granted) : granted_(granted) {}
    bool grant(uint16_t, uint16_t) override { return granted_; }
    bool probeAccess() override
    {
        // Counted so each run can require exactly one probe.
        ++probes;
        return granted_;
    }
    // Both directions throw PortAccessDenied, so any port access by the code under test ends in an
    // exception.
    uint8_t in(uint16_t port) override { throw PortAccessDenied(port); }
    void out(uint16_t port, uint8_t) override { throw PortAccessDenied(port); }
    void wait(int) override {}
    int probes = 0;

private:
    bool granted_;
};

// A settings file with the given text; no text = no file at all.
class SettingsFile {
public:
    // With text nullptr, only the folder exists and path() names a file that is not there; a
    // failed open likewise leaves no file.
    explicit SettingsFile(const char *text)
    {
        path_ = dir_.filePath("Kelvano.ini");
        if (text) {
            QFile f(path_);
            if (f.open(QIODevice::WriteOnly))
                f.write(text);
        }
    }
    QString path() const { return path_; }

private:
    // The QTemporaryDir lives as long as the object, so path() stays usable until then. A
    // temporary SettingsFile, as in the HideIcons checks, lasts to the end of its full expression,
    // which covers the call it is passed to.
    QTemporaryDir dir_;
    QString path_;
};

// One settings text, the card number start-up should read from it, and whether that card needs
// port access.
struct HardwareCase {
    const char *ini;        // settings file text, nullptr = no file
    int hardware;           // as start-up reads it
    bool needsPorts;        // the configured card is an ISA card
};

// Rows cover a missing file, a missing key and each number from 0 to 10. Out-of-range numbers fall
// to 1, while non-numbers, empty values and overflow fall to 0. Names match in any case with
// padded values, a Hardware key in another section is ignored, and leading bytes outside any
// section are skipped.
const HardwareCase kHardwareCases[] = {
    {nullptr, 0, false},
    {"[Configuration]\r\nPort=1\r\n", 0, false},
    {"[Configuration]\r\nHardware=0\r\n", 0, false},
    {"[Configuration]\r\nHardware=1\r\n", 1, true},
    {"[Configuration]\r\nHardware=2\r\n", 2, true},
    {"[Configuration]\r\nHardware=3\r\n", 3, false},
    {"[Configuration]\r\nHardware=4\r\n", 4, false},
    {"[Configuration]\r\nHardware=5\r\n", 5, false},
    {"[Configuration]\r\nHardware=6\r\n", 6, false},
    {"[Configuration]\r\nHardware=7\r\n", 7, true},
    {"[Configuration]\r\nHardware=8\r\n", 8, true},
    {"[Configuration]\r\nHardware=9\r\n", 9, true},
    {"[Configuration]\r\nHardware=10\r\n", 10, true},
    {"[Configuration]\r\nHardware=11\r\n", 1, true},     // past the models: the first ISA card
    {"[Configuration]\r\nHardware=-1\r\n", 1, true},
    {"[Configuration]\r\nHardware=abc\r\n", 0, false},   // not a number: the default
    {"[Configuration]\r\nHardware=4x\r\n", 0, false},
    {"[Configuration]\r\nHardware=\r\n", 0, false},
    {"[Configuration]\r\nHardware=99999999999\r\n", 0, false},
    {"[configuration]\nhardware = 8 \n", 8, true},       // names ignore case, values are trimmed
    {"[Other]\nHardware=8\n[Configuration]\nHardware=4\n", 4, false},
    {"\xff\xfe garbage\n[Configuration]\nHardware=7\n", 7, true},
};

// Combined with both probe answers: 22 cases times granted true and false make 44 runs.
class PortDriverDecision : public ::testing::TestWithParam<std::tuple<HardwareCase, bool>> {};
}

TEST_P(PortDriverDecision, NoticeOnlyForAnIsaCardWithoutPortAccess)
{
    const HardwareCase c = std::get<0>(GetParam());
    const bool granted = std::get<1>(GetParam());
    SettingsFile ini(c.ini);
    ProbeOnlyPorts ports(granted);

    EXPECT_EQ(ReadConfiguredHardware(ini.path()), c.hardware);
    EXPECT_EQ(ConfiguredCardNeedsPortIO(ini.path()), c.needsPorts);

    // The flag is first set opposite to granted, so reading it back equal to granted proves the
    // probe wrote it.
    setGiveIOPresent(!granted);  // the probe must set it either way
    const PortDriverVerdict v = ProbeGiveIO(ports, ini.path());
    EXPECT_EQ(ports.probes, 1);
    EXPECT_EQ(GiveIOPresent(), granted);
    // Example: Hardware=7 needs ports, so with granted false the verdict is ShowGiveIOAndEnd and
    // with granted true it is Start; Hardware=4 gives Start either way.
    EXPECT_EQ(v, c.needsPorts && !granted ? PortDriverVerdict::ShowGiveIOAndEnd : PortDriverVerdict::Start);
    // Reset so the global flag does not carry over into the next test.
    setGiveIOPresent(false);
}

INSTANTIATE_TEST_SUITE_P(HardwareByAccess, PortDriverDecision,
                         ::testing::Combine(::testing::ValuesIn(kHardwareCases), ::testing::Bool()));

TEST(StartupSettings, HideIconsIsReadFromTheConfiguration)
{
    // A missing file reads as off; any nonzero integer, even -3, reads as on, and a word such as
    // yes reads as off.
    EXPECT_FALSE(ReadHideIconsSetting(SettingsFile(nullptr).path()));
    EXPECT_TRUE(ReadHideIconsSetting(SettingsFile("[Configuration]\nHideIcons=1\n").path()));
    EXPECT_TRUE(ReadHideIconsSetting(SettingsFile("[Configuration]\nHideIcons=-3\n").path()));
    EXPECT_FALSE(ReadHideIconsSetting(SettingsFile("[Configuration]\nHideIcons=0\n").path()));
    EXPECT_FALSE(ReadHideIconsSetting(SettingsFile("[Configuration]\nHideIcons=yes\n").path()));
}

TEST(StartupWords, NoMenuIconsComparesTheFirstTwelveCharactersUpperCased)
{
    // A switch counts when its first twelve characters, upper-cased, are \NOMENUICONS, in any
    // parameter. Longer words still count, but eleven characters, a missing backslash, a slash or
    // a leading space do not.
    const struct {
        QStringList params;
        bool expected;
    } cases[] = {
        {{}, false},
        {{"\\NOMENUICONS"}, true},
        {{"\\nomenuicons"}, true},
        {{"\\NoMenuIcons"}, true},
        {{"TUNE 98.5", "\\NOMENUICONSPLEASE"}, true},
        {{"\\NOMENUICON"}, false},
        {{"NOMENUICONS"}, false},
        {{"/NOMENUICONS"}, false},
        {{" \\NOMENUICONS"}, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NoMenuIconsRequested(c.params), c.expected) << c.params.join(' ').toStdString();
}

TEST(StartupWords, ConfigureComparesTheFirstTenCharactersUpperCased)
{
    // The same rule with the ten characters of \CONFIGURE, found in any parameter.
    EXPECT_TRUE(HasConfigureSwitch({"\\configure"}));
    EXPECT_TRUE(HasConfigureSwitch({"\\MUTE", "\\CONFIGURENOW"}));
    EXPECT_FALSE(HasConfigureSwitch({"\\CONFIG"}));
    EXPECT_FALSE(HasConfigureSwitch({"CONFIGURE"}));

    // ReadStartOptions sets the flags and keeps the parameters as given, switches included and
    // their case untouched.
    const StartOptions o = ReadStartOptions({"\\Configure", "\\MUTE"});
    EXPECT_TRUE(o.configure);
    EXPECT_FALSE(o.noMenuIcons);
    EXPECT_EQ(o.params, QStringList({"\\Configure", "\\MUTE"}));
}

TEST(StartupGuard, RefusedPortAccessWhileCreatingIsTheNoticeCase)
{
    QString why;
    // A PortAccessDenied thrown during creation is reported as PortAccessRefused, with the port in
    // hex in the text, so 0x30c shows as "30c".
    EXPECT_EQ(RunGuarded([] { throw PortAccessDenied(0x30c); }, &why), CreationOutcome::PortAccessRefused);
    EXPECT_TRUE(why.contains("30c"));
}

TEST(StartupGuard, OtherFailuresEndWithTheirText)
{
    QString why;
    // A std::exception ends as Failed with its what() text; a thrown int, which carries no text,
    // still yields a non-empty reason.
    EXPECT_EQ(RunGuarded([] { throw std::runtime_error("no memory for presets"); }, &why),
              CreationOutcome::Failed);
    EXPECT_EQ(why, "no memory for presets");
    EXPECT_EQ(RunGuarded([] { throw 42; }, &why), CreationOutcome::Failed);
    EXPECT_FALSE(why.isEmpty());
}

TEST(StartupGuard, ACreationWithoutFailureGoesOn)
{
    bool ran = false;
    // Without the why argument the callable still runs, and the outcome is Created.
    EXPECT_EQ(RunGuarded([&] { ran = true; }), CreationOutcome::Created);
    EXPECT_TRUE(ran);
}

TEST(StartupWords, ProbePortsIsRecognisedAnywhereOnTheCommandLine)
{
    // Each argv array ends with nullptr, and argc excludes it. a4 fails although its only entry is
    // --probe-ports, because index 0 is the program name; a3 shows that a shorter word does not
    // match.
    char prog[] = "kelvano", probe[] = "--probe-ports", other[] = "\\MUTE", near[] = "--probe-port";
    char *a1[] = {prog, probe, nullptr};
    char *a2[] = {prog, other, probe, nullptr};
    char *a3[] = {prog, other, near, nullptr};
    char *a4[] = {probe, nullptr};  // the program name itself does not count
    EXPECT_TRUE(IsProbePortsRequest(2, a1));
    EXPECT_TRUE(IsProbePortsRequest(3, a2));
    EXPECT_FALSE(IsProbePortsRequest(3, a3));
    EXPECT_FALSE(IsProbePortsRequest(1, a4));
}

namespace {

// Runs Save in a child that records its saves as a run does and is killed
// by the file-size signal in the middle of writing, as a kill would stop it.
void killedDuring(const std::function<void()> &Save)
{
    // The save runs in a forked child, so the file-size limit and the kill affect only the child.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child records its save notes in the default folder, as a run does; that folder is
        // checked empty after the clean-up.
        SetSaveNotesFolder(DefaultSaveNotesFolder());
        // Restores the default action for SIGXFSZ, which ends the process, so a write past the
        // limit kills the child instead of only failing that write.
        std::signal(SIGXFSZ, SIG_DFL);
        // 4096 bytes is well below both saves here: the archive writes 100000 bytes, and each text
        // file 2000 lines of about 60 characters.
        rlimit small{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &small);
        // If Save ever finished, the child would exit 0, and the parent's check for SIGXFSZ would
        // fail.
        Save();
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The child must have been ended by SIGXFSZ, which shows the save stopped part-way.
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(WTERMSIG(status), SIGXFSZ);
}

QStringList filesIn(const QString &Folder)
{
    // Plain files only, hidden ones included, sorted by name so lists compare directly.
    return QDir(Folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

bool writeFile(const QString &Path, const QByteArray &Bytes)
{
    QFile f(Path);
    // True only when the file opened and every byte was written.
    return f.open(QIODevice::WriteOnly) && f.write(Bytes) == Bytes.size();
}

}  // namespace

// Saves of the station archive and of presets, script and radio-program
// files killed half-way, wherever those files were, and a quick recording
// left by a killed run: the next start removes exactly these.
TEST(StartupLeftovers, WhatKilledRunsLeftIsRemovedAndNothingElse)
{
    // home holds the station archive, state the user's home with the save notes, tmp the temporary
    // folder with the quick recordings, and elsewhere the presets, script and radio-program files.
    QTemporaryDir home, state, tmp, elsewhere;
    ScopedEnv kelvanoHome("KELVANO_HOME", QFile::encodeName(home.path()).constData());
    // The user's home, where the notes lie beside the one-instance lock, in
    // the state folder as a start takes it.
    ScopedEnv userHome("HOME", QFile::encodeName(state.path()).constData());
    ScopedEnv tmpDir("TMPDIR", QFile::encodeName(tmp.path()).constData());
    // Makes the state folder as a start would; the descriptor is needed only for that and is
    // closed at once.
    const int stateFolder = OpenStateFolder(state.path(), nullptr);
    ASSERT_GE(stateFolder, 0);
    ::close(stateFolder);
    ASSERT_TRUE(DefaultSaveNotesFolder().startsWith(state.path()));

    // A killed archive save leaves exactly one file in home, as the assertion below requires.
    killedDuring([] { WriteFileAtomically(archiveFilePath(), QByteArray(100000, 'x')); });
    // 2000 lines push each file past the 4096-byte limit, so all three saves are killed.
    const QStringList lines(2000, QStringLiteral("01 S______ 07:30 08:00 05 NEWS AND MORE TEXT TO FILL A LINE"));
    const QStringList names{"Morning.kvp", "Weekday.kvs", "Programs.rp"};
    for (const QString &name : names)
        killedDuring([&] { TextFile::WriteLines(elsewhere.filePath(name), lines); });
    ASSERT_EQ(filesIn(home.path()).size(), 1);
    ASSERT_EQ(filesIn(elsewhere.path()).size(), 3);

    // TempDirFor with an empty argument names the quick-recording folder under TMPDIR; it is made
    // private, and one recording file is created and left in it.
    const QString quickFolder = TempDirFor(QString());
    ASSERT_TRUE(quickFolder.startsWith(tmp.path()));
    ASSERT_TRUE(EnsurePrivateFolder(quickFolder));
    QString quick;
    const int fd = MakeTempWaveFile(quickFolder, &quick);
    ASSERT_GE(fd, 0);
    ::close(fd);

    // The user's own files whose names only look alike.
    const QStringList kept{"Kelvano.db.old", "Kelvano.db~kvsave.abc12"};
    for (const QString &name : kept)
        ASSERT_TRUE(writeFile(QDir(home.path()).filePath(name), "mine"));
    const QStringList keptElsewhere{"Morning.kvp~kvsave.abc1234", "Other.kvp~kvsave.abc123"};
    for (const QString &name : keptElsewhere)
        ASSERT_TRUE(writeFile(elsewhere.filePath(name), "mine"));
    const QStringList keptQuick{"QTXabc12.tmp", "QTXabcdef.wav", "QTXab-def.tmp", "QTXabcdef.tmp.bak"};
    for (const QString &name : keptQuick)
        ASSERT_TRUE(writeFile(QDir(quickFolder).filePath(name), "mine"));

    // Example: one archive save, three text-file saves and one quick recording make 5 removed
    // files.
    EXPECT_EQ(RemoveLeftoversOfEarlierRuns(), 5);
    // Sorted before comparing, because filesIn lists by name.
    QStringList sorted = kept;
    sorted.sort();
    EXPECT_EQ(filesIn(home.path()), sorted);
    sorted = keptElsewhere;
    sorted.sort();
    EXPECT_EQ(filesIn(elsewhere.path()), sorted);
    sorted = keptQuick;
    sorted.sort();
    EXPECT_EQ(filesIn(quickFolder), sorted);
    // The save notes of the killed runs are gone too.
    EXPECT_TRUE(filesIn(DefaultSaveNotesFolder()).isEmpty());
    // Nothing more to do the next time.
    EXPECT_EQ(RemoveLeftoversOfEarlierRuns(), 0);
}

// Another user's link planted at the temporary recording folder's name in a
// sticky folder open to all ($TMPDIR) leads the start's clean-up nowhere:
// the quick recordings in the user's private folder it leads to stay.
TEST(StartupLeftovers, ALinkAnotherUserPlantedAtTheQuickFolderIsNotFollowed)
{
    // Only root can give a link's ownership to another user with lchown.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a link to another user";
    QTemporaryDir home, tmp, mine;
    ScopedEnv kelvanoHome("KELVANO_HOME", QFile::encodeName(home.path()).constData());
    ScopedEnv userHome("HOME", QFile::encodeName(home.path()).constData());
    ScopedEnv tmpDir("TMPDIR", QFile::encodeName(tmp.path()).constData());
    // TMPDIR becomes sticky and writable by all, like a shared temporary folder.
    ASSERT_EQ(::chmod(QFile::encodeName(tmp.path()).constData(), 01777), 0);
    const QString quickFolder = TempDirFor(QString());
    // The quick folder's name ends with a slash; without the slash, the name is where the link is
    // planted.
    ASSERT_TRUE(quickFolder.endsWith('/'));
    const QByteArray link = QFile::encodeName(quickFolder.chopped(1));
    ASSERT_EQ(::symlink(QFile::encodeName(mine.path()).constData(), link.constData()), 0);
    // The link is handed to uid 65534 so it belongs to someone other than the running user.
    ASSERT_EQ(::lchown(link.constData(), 65534, 65534), 0);
    // A file named like a quick recording, in the folder the link points to.
    ASSERT_TRUE(writeFile(mine.filePath("QTXabcdef.tmp"), "mine"));

    // Nothing is removed, and the file behind the link is still there.
    EXPECT_EQ(RemoveLeftoversOfEarlierRuns(), 0);
    EXPECT_EQ(filesIn(mine.path()), QStringList{"QTXabcdef.tmp"});
}
