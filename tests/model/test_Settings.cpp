/*
 * Checks how the settings file is read into a tSettings block plus the preset and radio-program
 * tables (ReadSettings), and how that block is written back (WriteSettings). The SettingsTest
 * fixture gives each test its own temporary folder. It switches to the full edition, and restores
 * the earlier edition afterwards. It also forces '.' as the decimal separator and ':' as the time
 * separator, so the file texts below parse as written. The tests cover defaults, byte-exact round
 * trips, clamping of each key, parsing of bands, times and lists, the behaviour of each edition,
 * the settings dialog hand-back and failed saves. Random input must still give in-range values and
 * a load-save-load cycle that does not change.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include <unistd.h>

#include "model/Settings.h"
#include "ScopedEnv.h"
#include "TextFileTestKit.h"
#include "model/TextHelpers.h"
#include "platform/IniFile.h"
#include "platform/RegionalSettings.h"
#include "platform/SystemMixer.h"

using textfiletest::ReadBytes;
using textfiletest::WriteBytes;

namespace {

// Lines joined with CRLF, one after the last line too (the way the file is
// written).
QByteArray crlf(const QStringList &Lines)
{
    // An empty list gives an empty array, and an empty string in the list gives a bare CRLF. That
    // bare CRLF is how the fixtures write the blank line between sections.
    QByteArray out;
    for (const QString &l : Lines)
        out += l.toUtf8() + "\r\n";
    return out;
}

// A complete settings file as the full edition writes it, with a serial
// radio that has both bands (Hardware 4).
QStringList FullFileLines()
{
    // Sections and keys come in the writer's own order, because the round-trip test compares
    // bytes. Most values differ from the defaults, so a key that was dropped would show up. Some
    // worked readings: "Frequency=K 001.440" is AM 1.44. "TuneStep=4" is four units of the card's
    // FM step, and Hardware 4's FM unit is 0.05 MHz, so the step is 0.2. "Station00" and
    // "RadioProgram00" land in slot 100. In "SMT____08:0009:3017NEWS", the 7 day characters come
    // first, then the start time, the stop time, the two-digit station 17 and the description.
    return {
        "[Scanner]",
        "ScannerText=14",
        "ScannerMono=3",
        "ScannerStereo=9",
        "ScannerBackground=4",
        "ScannerAxis=7",
        "",
        "[WinPos]",
        "X=120",
        "Y=-40",
        "",
        "[Audio]",
        "Volume=128",
        "",
        "[HidedMenu]",
        "HidedMenuLast=1",
        "",
        "[Alarm]",
        "Station=17",
        "Time=07:45",
        "",
        "[Frequency]",
        "Frequency=K 001.440",
        "TuneStep=4",
        "TuneStepAM=9",
        "",
        "[Configuration]",
        "Hardware=4",
        "Port=3",
        "VolumeLine=2",
        "CheckIfTuned=1",
        "CheckIfTunedSec=0",
        "CheckIfTunedST=1",
        "JapaneseFM=1",
        "KeyboardCommands=ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-+.",
        "SaveQuickRecording=0",
        "LastStation=0",
        "StartMinimized=1",
        "TipOfTheDay=1",
        "ShutDown=1",
        "Background=1",
        "Foreground=11",
        "Style=3",
        "ColorGenericButton=4",
        "ColorFavAssButtonFM=3",
        "ColorFavAssButtonAM=5",
        "ColorFavNotAssButton=1",
        "ColorPanel=8",
        "ColorText=6",
        "ColorFlag=7",
        "LaunchAlarm=1",
        "LaunchEventHandler=0",
        "StartMuted=1",
        "CorrectWinPos=1",
        "ForceStereoOff=1",
        "HideMainForm=0",
        "RecorderStarted=0",
        "DoubleClick=250",
        "HideShowMenu=2",
        "ShowPresetFB=0",
        "HideIcons=1",
        "Mixer=CUSTOM:/opt/Mixers/MyMixer --Tab=Play",
        "BadCommandLine=2",
        "BadDDEMacro=1",
        "DDEActivity=0",
        "DDEWarnings=1",
        "",
        "[Native Mixer]",
        "Device=1",
        "Group=1",
        "Lines=YNYNY",
        "",
        "[Recording]",
        "Channel=3",
        "Resolution=16",
        "Channels=2",
        "SampleRate=44100",
        "ArchiveRecordingPath=/srv/Radio Archive/",
        "RadioProgramsRecordingPath=/srv/Programs/",
        "TempFilesDrive=D",
        "MaxSizeRecording=250",
        "Looping=1",
        "",
        "[DisplayMode]",
        "DisplayType=7",
        "AlwaysOnTop=1",
        "",
        "[Presets]",
        "Current=17",
        "List=3,17,100,",
        "Station03=M 098.500 Radio One",
        "Station17=M*101.100 Classic FM Stereo",
        "Station00=K 000.531 Long Wave",
        "",
        "[RadioPrograms]",
        "List=5,100,",
        "RadioProgram05=SMT____08:0009:3017NEWS",
        "RadioProgram00=_M_____21:0022:0003JAZZ_HOUR",
        "",
        "[Meter]",
        "MeterType=2",
        "MeterProportional=0",
    };
}

// What the full edition writes from the defaults, for the default card.
QStringList DefaultFileLines()
{
    // The recording paths are the home folder with a trailing slash, matching what a missing file
    // reads as. "Hardware=1" is written even though a missing file reads Hardware as 0: the
    // defaults test compares the written bytes with exactly these lines. No TuneStepAM line
    // appears because the default card writes none. The step test shows this is how a card without
    // AM behaves.
    const QString home = QDir::homePath() + "/";
    return {
        "[Scanner]", "ScannerText=15", "ScannerMono=11", "ScannerStereo=13", "ScannerBackground=0",
        "ScannerAxis=15", "",
        "[WinPos]", "X=0", "Y=0", "",
        "[Audio]", "Volume=0", "",
        "[HidedMenu]", "HidedMenuLast=0", "",
        "[Alarm]", "Station=0", "Time=06:30", "",
        "[Frequency]", "Frequency=M 000.000", "TuneStep=1", "",
        "[Configuration]", "Hardware=1", "Port=0", "VolumeLine=-1", "CheckIfTuned=0", "CheckIfTunedSec=2",
        "CheckIfTunedST=3", "JapaneseFM=0", "KeyboardCommands=UD0XM-+,.SA<>!EIOPQJTZCRLYKH6789BFGNVW:",
        "SaveQuickRecording=1", "LastStation=1", "StartMinimized=0", "TipOfTheDay=0", "ShutDown=2",
        "Background=0", "Foreground=10", "Style=2", "ColorGenericButton=6", "ColorFavAssButtonFM=2",
        "ColorFavAssButtonAM=7", "ColorFavNotAssButton=0", "ColorPanel=0", "ColorText=0", "ColorFlag=0",
        "LaunchAlarm=0", "LaunchEventHandler=1", "StartMuted=0", "CorrectWinPos=0", "ForceStereoOff=0",
        "HideMainForm=1", "RecorderStarted=1", "DoubleClick=400", "HideShowMenu=2", "ShowPresetFB=1",
        "HideIcons=0", "Mixer=NATIVE", "BadCommandLine=0", "BadDDEMacro=0", "DDEActivity=1", "DDEWarnings=0",
        "",
        "[Native Mixer]", "Device=0", "Group=0", "Lines=YYYYYYYYY", "",
        "[Recording]", "Channel=1", "Resolution=8", "Channels=1", "SampleRate=22050",
        "ArchiveRecordingPath=" + home, "RadioProgramsRecordingPath=" + home, "TempFilesDrive=C",
        "MaxSizeRecording=10", "Looping=0", "",
        "[DisplayMode]", "DisplayType=0", "AlwaysOnTop=0", "",
        "[Presets]", "Current=0", "List=", "",
        "[RadioPrograms]", "List=", "",
        "[Meter]", "MeterType=0", "MeterProportional=1",
    };
}

// Each test gets a fresh temporary folder, the full edition and '.'/':' regional formats. presets_
// and programs_ belong to the fixture and are shared by every read in a test. The
// regional-separator test expects a second read to clear a slot that the first read stored, so
// each read starts the tables afresh.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // ASSERT here ends the test before any file is touched if no temporary folder could be
        // made.
        ASSERT_TRUE(dir_.isValid());
        // The edition is process-wide state. It is saved here and put back in TearDown, so that a
        // test which changes it does not leak into the next one.
        savedEdition_ = edition();
        setEdition(Edition::Full);
    }
    void TearDown() override { setEdition(savedEdition_); }

    // The default name is the settings file itself. The dialog test passes other names so that it
    // can keep three written files side by side.
    QString path(const QString &name = QStringLiteral("Kelvano.ini")) const { return dir_.filePath(name); }

    // Writes Text as the settings file and reads it into a fresh block.
    tSettings readText(const QByteArray &Text, Edition Ed = Edition::Full)
    {
        // EXPECT rather than ASSERT: a failed write is recorded, but the read still runs against
        // whatever is on disk.
        EXPECT_TRUE(WriteBytes(path(), Text));
        IniFile ini(path());
        // A default-constructed block, so any key missing from Text shows up as its default in the
        // checks.
        tSettings s;
        ReadSettings(ini, s, presets_, programs_, Ed);
        return s;
    }
    tSettings readLines(const QStringList &Lines, Edition Ed = Edition::Full)
    {
        return readText(crlf(Lines), Ed);
    }

    // Removed together with its contents when the fixture is destroyed, so every test starts with
    // an empty folder.
    QTemporaryDir dir_;
    Edition savedEdition_ = Edition::Full;
    // Kept for the whole test. Tests that need other separators nest a second ScopedRegional
    // inside it.
    ScopedRegional regional_{RegionalSettings::make(QLatin1Char('.'), QLatin1Char(':'))};
    // Tests index these from 0 through kPresetCount inclusive. File entry 00 lands in the last
    // slot, so slot 100 is written as Station00.
    tPresetsP presets_;
    tRadioProgs programs_;
};

// ---------------------------------------------------------------- defaults

TEST_F(SettingsTest, MissingFileGivesEveryDefault)
{
    // The path does not exist yet: this is the first-run case.
    IniFile ini(path());
    tSettings s;
    ReadSettings(ini, s, presets_, programs_, Edition::Full);

    EXPECT_EQ(s.Hardware, 0);  // first run: the settings dialog opens
    EXPECT_EQ(s.CardModel, mRadioTrack);
    EXPECT_EQ(s.PortIndex, 0);
    EXPECT_EQ(s.KeyboardCommands, DefaultKeyString(Edition::Full));
    EXPECT_EQ(s.DoubleClick, 400);
    EXPECT_EQ(s.ShutDown, 2);
    EXPECT_EQ(s.HideShowMenu, 2);
    EXPECT_EQ(s.AlarmHour, 6);
    EXPECT_EQ(s.AlarmMinute, 30);
    EXPECT_EQ(s.LastBand, bFM);
    EXPECT_EQ(s.LastFrequency, 0.0);
    EXPECT_DOUBLE_EQ(s.FMStep, 0.025);  // one unit of the default card
    EXPECT_EQ(s.Mixer, "NATIVE");
    EXPECT_EQ(s.TempFilesDrive, "C");
    EXPECT_EQ(s.ArchiveRecordingPath, QDir::homePath() + "/");
    EXPECT_EQ(s.RadioProgramsRecordingPath, QDir::homePath() + "/");
    EXPECT_FALSE(s.RadioProgramsInvalid);
    // Slot 0 is included, so it must stay blank too after reading a missing file.
    for (int n = 0; n <= kPresetCount; ++n)
        EXPECT_EQ(presets_[n], tPreset{}) << n;
    for (int n = 0; n <= kRadioProgramCount; ++n)
        EXPECT_TRUE(RadioProgramIsBlank(programs_[n])) << n;

    // Nothing was written by reading, and writing the defaults gives the
    // complete default file (every key, in order).
    EXPECT_FALSE(QFile::exists(path()));
    ASSERT_TRUE(WriteSettings(ini, s, presets_, programs_, Edition::Full));
    // A byte comparison with crlf, so the line order, the CRLF endings and the final line break
    // all count.
    EXPECT_EQ(ReadBytes(path()), crlf(DefaultFileLines()));
}

TEST_F(SettingsTest, TempFolderIsTheSystemTempFolderWhateverTheDrive)
{
    // The folder name carries the effective user id, so different users get different folders. The
    // drive letter passed in plays no part: all five shapes, including an empty string and a path,
    // give the same folder.
    const QString expected = QDir::tempPath() + "/KelvanoTemp-" + QString::number(::geteuid()) + "/";
    for (const char *drive : {"C", "D", "z", "", "/mnt/data"})
        EXPECT_EQ(TempDirFor(QString::fromLatin1(drive)), expected) << drive;
}

// TMPDIR as it is named: one that does not exist stays in the path (the
// quick recording then fails for it), never a folder at the root.
TEST_F(SettingsTest, TempFolderFollowsTmpdirAndIsNeverAtTheRoot)
{
    // Each case sets TMPDIR and expects the canonical path plus the per-user folder. For example,
    // "a folder that does not exist" (tmp/gone) cannot be canonicalised itself. The expected
    // result is therefore the canonical parent followed by "/gone" and the user folder. Unset,
    // empty and "/" all fall back to /tmp.
    QTemporaryDir tmp;
    const QString user = "/KelvanoTemp-" + QString::number(::geteuid()) + "/";
    const QString canonical = QDir(tmp.path()).canonicalPath();
    const struct {
        const char *name;
        QString tmpdir;  // null: unset
        QString expected;
    } cases[] = {
        {"a folder", tmp.path(), canonical + user},
        {"a folder with a trailing slash", tmp.path() + "/", canonical + user},
        {"a folder that does not exist", tmp.filePath("gone"), canonical + "/gone" + user},
        {"unset", QString(), "/tmp" + user},
        {"empty", QString(""), "/tmp" + user},
        {"the root", QString("/"), "/tmp" + user},
    };
    for (const auto &c : cases) {
        // Scoped inside the loop body, so TMPDIR is restored at the end of each pass before the
        // next case sets it. A null tmpdir passes nullptr, which the case table uses to mean
        // unset.
        const ScopedEnv tmpdir("TMPDIR", c.tmpdir.isNull() ? nullptr : QFile::encodeName(c.tmpdir).constData());
        EXPECT_EQ(TempDirFor(QString()), c.expected) << c.name;
    }
}

// --------------------------------------------------------------- round trip

TEST_F(SettingsTest, FullFileReadsIntoTheBlockAndIsWrittenBackByteForByte)
{
    const QByteArray text = crlf(FullFileLines());
    // Reads the full file with the full edition. The checks sample keys from every section rather
    // than every key; the byte comparison at the end covers the rest.
    const tSettings s = readText(text);

    EXPECT_EQ(s.ScannerText, 14);
    EXPECT_EQ(s.ScannerAxis, 7);
    EXPECT_EQ(s.WindowX, 120);
    EXPECT_EQ(s.WindowY, -40);
    EXPECT_EQ(s.Volume, 128);
    EXPECT_TRUE(s.MenuHidden);
    EXPECT_EQ(s.AlarmPreset, 17);
    EXPECT_EQ(s.AlarmHour, 7);
    EXPECT_EQ(s.AlarmMinute, 45);
    // The 'K' band letter in "K 001.440" selects AM, and the number gives 1.44.
    EXPECT_EQ(s.LastBand, bAM);
    EXPECT_DOUBLE_EQ(s.LastFrequency, 1.44);
    // TuneStep=4 times the RadioMan FM unit of 0.05 MHz gives 0.2. TuneStepAM=9 times its 1 kHz AM
    // unit gives 0.009.
    EXPECT_DOUBLE_EQ(s.FMStep, 0.2);
    EXPECT_DOUBLE_EQ(s.AMStep, 0.009);
    EXPECT_EQ(s.Hardware, 4);
    EXPECT_EQ(s.CardModel, mRadioMan);
    EXPECT_EQ(s.PortIndex, 3);
    EXPECT_EQ(s.VolumeLine, 2);
    EXPECT_EQ(s.CheckIfTunedSec, 0);
    EXPECT_EQ(s.KeyboardCommands, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-+.");
    EXPECT_FALSE(s.SaveQuickRecording);
    EXPECT_EQ(s.Style, 3);
    EXPECT_EQ(s.ColorFlag, 7);
    EXPECT_EQ(s.DoubleClick, 250);
    EXPECT_EQ(s.Mixer, "CUSTOM:/opt/Mixers/MyMixer --Tab=Play");
    EXPECT_EQ(s.BadCommandLine, 2);
    EXPECT_FALSE(s.DDEActivityOn);
    EXPECT_EQ(s.MixerLines, "YNYNY");
    EXPECT_EQ(s.RecChannel, 3);
    EXPECT_EQ(s.RecSampleRate, 44100);
    EXPECT_EQ(s.ArchiveRecordingPath, "/srv/Radio Archive/");
    EXPECT_EQ(s.TempFilesDrive, "D");
    EXPECT_EQ(s.MaxSizeRecording, 250);
    EXPECT_EQ(s.DisplayType, 7);
    EXPECT_EQ(s.CurrentPreset, 17);
    EXPECT_EQ(s.MeterType, 2);
    EXPECT_FALSE(s.MeterProportional);

    // "M 098.500 Radio One": the space after the band letter means mono, and the name is what
    // follows the frequency.
    EXPECT_TRUE(presets_[3].Stored);
    EXPECT_EQ(presets_[3].Name, "Radio One");
    EXPECT_FALSE(presets_[3].Stereo);
    EXPECT_TRUE(presets_[17].Stereo);
    EXPECT_TRUE(presets_[17].Current);  // marked after the entries were stored
    EXPECT_FALSE(presets_[3].Current);
    // Station00 fills slot 100.
    EXPECT_EQ(presets_[100].Band, bAM);
    EXPECT_DOUBLE_EQ(presets_[100].Frequency, 0.531);

    // On failure the stream shows the validation message that caused it.
    EXPECT_FALSE(s.RadioProgramsInvalid) << s.RadioProgramsError.toStdString();
    EXPECT_EQ(programs_[5].Days, "SMT____");
    EXPECT_EQ(programs_[5].Start, "08:00");
    EXPECT_EQ(programs_[5].Stop, "09:30");
    EXPECT_EQ(programs_[5].Station, 17);
    EXPECT_EQ(programs_[100].Description, "JAZZ_HOUR");
    // "03" in the station columns reads as preset 3.
    EXPECT_EQ(programs_[100].Station, 3);

    IniFile ini(path());
    ASSERT_TRUE(WriteSettings(ini, s, presets_, programs_, Edition::Full));
    // Equal bytes require the writer to reproduce each key's order, the number formatting (such as
    // zero-padded frequencies) and the blank lines exactly.
    EXPECT_EQ(ReadBytes(path()), text);
}

// Lower-case section and key names still read: hardware=2 gives mRA300. Preset 9 is absent from
// the list, so its entry is ignored. On writing, the writer's own sections are rewritten with the
// writer's spelling, keys it no longer writes and unlisted preset entries disappear, and the
// unknown [Extra] section stays.
TEST_F(SettingsTest, WriterErasesStaleKeysAndKeepsForeignSections)
{
    // Lower-case names, a key the program no longer writes, a cleared
    // preset's leftover entry and a section of somebody else.
    const tSettings s = readLines({
        "; written by hand",
        "[presets]",
        "current=0",
        "list=2,",
        "Station02=M 090.000 Two",
        "Station09=M 099.000 Cleared long ago",
        "",
        "[Extra]",
        "Mine=keep me",
        "",
        "[configuration]",
        "hardware=2",
        "OldKey=1",
    });
    EXPECT_EQ(s.CardModel, mRA300);
    EXPECT_FALSE(presets_[9].Stored);

    IniFile ini(path());
    ASSERT_TRUE(WriteSettings(ini, s, presets_, programs_, Edition::Full));
    IniFile out(path());
    // [Extra] now comes first: untouched sections keep their place, and the writer's sections
    // follow in its fixed order.
    EXPECT_EQ(out.sections(),
              QStringList({"Extra", "Scanner", "WinPos", "Audio", "HidedMenu", "Alarm", "Frequency",
                           "Configuration", "Native Mixer", "Recording", "DisplayMode", "Presets",
                           "RadioPrograms", "Meter"}));
    EXPECT_EQ(out.readString("Extra", "Mine", ""), "keep me");
    EXPECT_FALSE(out.valueExists("Configuration", "OldKey"));
    EXPECT_FALSE(out.valueExists("Presets", "Station09"));
    EXPECT_EQ(out.readString("Presets", "List", ""), "2,");
    EXPECT_EQ(out.readString("Presets", "Station02", ""), "M 090.000 Two");
    // The hand-written comment line before the first section survives at the very start of the
    // file.
    EXPECT_TRUE(ReadBytes(path()).startsWith("; written by hand\r\n[Extra]\r\nMine=keep me\r\n\r\n[Scanner]\r\n"));
}

// ------------------------------------------------------------------- clamps

struct ClampCase {
    const char *section;
    const char *line;
    // An accessor rather than a field name, so one table can cover fields of different types.
    // MaxSizeRecording, for example, is cast to int in its lambda.
    std::function<int(const tSettings &)> field;
    int expected;
};

TEST_F(SettingsTest, EachKeyIsClampedAsStored)
{
    const auto doubleClick = [](const tSettings &s) { return s.DoubleClick; };
    // The rows show several rules. DoubleClick from 1 to 1000 rounds to a multiple of 50: 425 goes
    // up to 450, 424 down to 400 and 10 down to 0. 0, negatives, values above 1000 and anything
    // that is not a 32-bit number give 400. The colour, axis and DDE keys wrap modulo 256: 266
    // becomes 10, 300 becomes 44 and -1 becomes 255. Preset numbers wrap the same way and then
    // fall to 0 above 100: 356 wraps to 100 and is kept, while 101 gives 0.
    const ClampCase table[] = {
        {"Configuration", "DoubleClick=425", doubleClick, 450},
        {"Configuration", "DoubleClick=424", doubleClick, 400},
        {"Configuration", "DoubleClick=0", doubleClick, 400},
        {"Configuration", "DoubleClick=1001", doubleClick, 400},
        {"Configuration", "DoubleClick=-50", doubleClick, 400},
        {"Configuration", "DoubleClick=10", doubleClick, 0},
        {"Configuration", "DoubleClick=975", doubleClick, 1000},
        {"Configuration", "DoubleClick=1000", doubleClick, 1000},
        {"Configuration", "DoubleClick=99999999999", doubleClick, 400},  // not a 32-bit number: default
        {"Configuration", "Background=266", [](const tSettings &s) { return s.Background; }, 10},
        {"Configuration", "Foreground=-1", [](const tSettings &s) { return s.Foreground; }, 255},
        {"Configuration", "ColorText=300", [](const tSettings &s) { return s.ColorText; }, 44},
        {"Configuration", "Style=7", [](const tSettings &s) { return s.Style; }, 7},  // kept, never indexed
        {"Configuration", "BadDDEMacro=258", [](const tSettings &s) { return s.BadDDEMacro; }, 2},
        {"Scanner", "ScannerAxis=256", [](const tSettings &s) { return s.ScannerAxis; }, 0},
        {"Presets", "Current=300", [](const tSettings &s) { return s.CurrentPreset; }, 44},
        {"Presets", "Current=101", [](const tSettings &s) { return s.CurrentPreset; }, 0},
        {"Presets", "Current=356", [](const tSettings &s) { return s.CurrentPreset; }, 100},
        {"Alarm", "Station=300", [](const tSettings &s) { return s.AlarmPreset; }, 44},
        {"Alarm", "Station=150", [](const tSettings &s) { return s.AlarmPreset; }, 0},
        {"Configuration", "CheckIfTunedSec=0", [](const tSettings &s) { return s.CheckIfTunedSec; }, 0},
        {"Configuration", "CheckIfTunedSec=60", [](const tSettings &s) { return s.CheckIfTunedSec; }, 60},
        {"Configuration", "CheckIfTunedSec=61", [](const tSettings &s) { return s.CheckIfTunedSec; }, 2},
        {"Configuration", "CheckIfTunedSec=-1", [](const tSettings &s) { return s.CheckIfTunedSec; }, 2},
        {"Configuration", "CheckIfTunedST=4", [](const tSettings &s) { return s.CheckIfTunedST; }, 3},
        {"Configuration", "CheckIfTunedST=0", [](const tSettings &s) { return s.CheckIfTunedST; }, 0},
        {"Configuration", "ShutDown=3", [](const tSettings &s) { return s.ShutDown; }, 0},
        {"Configuration", "ShutDown=-1", [](const tSettings &s) { return s.ShutDown; }, 0},
        {"Configuration", "ShutDown=1", [](const tSettings &s) { return s.ShutDown; }, 1},
        {"Configuration", "ShutDown=two", [](const tSettings &s) { return s.ShutDown; }, 2},
        {"Configuration", "HideShowMenu=5", [](const tSettings &s) { return s.HideShowMenu; }, 0},
        {"Configuration", "HideShowMenu=1", [](const tSettings &s) { return s.HideShowMenu; }, 1},
        {"Configuration", "Hardware=11", [](const tSettings &s) { return s.Hardware; }, 1},
        {"Configuration", "Hardware=-1", [](const tSettings &s) { return s.Hardware; }, 1},
        {"Configuration", "Hardware=10", [](const tSettings &s) { return s.CardModel; }, mGemtekRC},
        {"Configuration", "Hardware=0", [](const tSettings &s) { return s.CardModel; }, mRadioTrack},
        {"DisplayMode", "DisplayType=8", [](const tSettings &s) { return s.DisplayType; }, 0},
        {"DisplayMode", "DisplayType=-1", [](const tSettings &s) { return s.DisplayType; }, 0},
        {"DisplayMode", "DisplayType=6", [](const tSettings &s) { return s.DisplayType; }, 6},
        {"Recording", "MaxSizeRecording=99999999999", [](const tSettings &s) { return int(s.MaxSizeRecording); }, 10},
        {"Recording", "MaxSizeRecording=0", [](const tSettings &s) { return int(s.MaxSizeRecording); }, 0},
        {"Configuration", "Port=", [](const tSettings &s) { return s.PortIndex; }, 0},
    };
    for (const ClampCase &c : table) {
        // Every case is read on its own, under its section header, with all other keys absent.
        const tSettings s = readLines({QStringLiteral("[%1]").arg(c.section), c.line});
        EXPECT_EQ(c.field(s), c.expected) << c.section << " " << c.line;
    }
}

// The port is clamped to the port count of the model chosen by Hardware, after Hardware itself has
// been clamped. Out-of-range and negative ports give 1 rather than 0. Hardware 11 reads as 1, so
// RadioTrack's two ports apply and port 2 is kept.
TEST_F(SettingsTest, PortClampDependsOnTheModelOfHardware)
{
    const struct {
        int hardware, port, expected;
    } table[] = {
        {1, 2, 2}, {1, 3, 1},   // RadioTrack: two ports
        {7, 6, 6}, {7, 7, 1},   // Zoltrix: six
        {3, 8, 8}, {3, 9, 1},   // a serial radio: COM1..COM8
        {0, 2, 2}, {0, 9, 1},   // no card yet: the first model's ports
        {11, 2, 2},             // Hardware 11 reads as 1
        {1, -1, 1}, {1, 0, 0},  // 0 = not configured
    };
    for (const auto &t : table) {
        const tSettings s = readLines({"[Configuration]", QStringLiteral("Hardware=%1").arg(t.hardware),
                                       QStringLiteral("Port=%1").arg(t.port)});
        EXPECT_EQ(s.PortIndex, t.expected) << t.hardware << "/" << t.port;
    }
}

// The rows show the rule: 0 always shows the menu, 1 always hides it, and 2 repeats the last state
// from HidedMenuLast. The out-of-range rule 7 behaves like 0 (HideShowMenu=5 already reads as 0 in
// the clamp table), so the menu is shown even though it was hidden last time.
TEST_F(SettingsTest, HideShowMenuDecidesTheMenuAtStart)
{
    const struct {
        int last, rule;
        bool hidden;
    } table[] = {{1, 0, false}, {0, 1, true}, {1, 2, true}, {0, 2, false}, {1, 7, false}};
    for (const auto &t : table) {
        const tSettings s = readLines({"[HidedMenu]", QStringLiteral("HidedMenuLast=%1").arg(t.last),
                                       "[Configuration]", QStringLiteral("HideShowMenu=%1").arg(t.rule)});
        EXPECT_EQ(s.MenuHidden, t.hidden) << t.last << "/" << t.rule;
    }
}

TEST_F(SettingsTest, KeyboardCommandsOfTheWrongLengthOrWithARepeatedKeyGiveTheDefault)
{
    // 26 letters, 10 digits and "-+." make the 39 keys the full edition expects.
    const QString good = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-+.";
    // A string 38 long, one 40 long, and one of the right length that repeats "A" all give the
    // default. Lower-case letters are distinct characters, so the lower-cased string is valid and
    // kept.
    const struct {
        QString keys;
        QString expected;
    } table[] = {
        {good, good},
        {good.left(38), DefaultKeyString(Edition::Full)},
        {good + "/", DefaultKeyString(Edition::Full)},
        {good.left(38) + "A", DefaultKeyString(Edition::Full)},
        {good.toLower(), good.toLower()},  // kept as written, not upper-cased
    };
    for (const auto &t : table) {
        const tSettings s = readLines({"[Configuration]", "KeyboardCommands=" + t.keys});
        EXPECT_EQ(s.KeyboardCommands, t.expected) << t.keys.toStdString();
    }
}

// ------------------------------------------------------- [Frequency] steps

TEST_F(SettingsTest, TuneStepIsACountOfTheCardsStepUnit)
{
    const tDevCap &radioMan = DevCapsCatalogue()[mRadioMan];  // FM unit 0.05 MHz, AM 1 kHz
    // Each row starts from an FM step of 0.3 and an AM step of 0.003, neither of which is a count
    // of units. A key that is absent still yields one unit: the FM rows end with an AM step of
    // 0.001, not 0.003.
    const struct {
        const char *line;
        double fm, am;
    } table[] = {
        {"TuneStep=4", 0.2, 0.001},
        {"TuneStep=20", 1.0, 0.001},   // Round(1 / 0.05) units is the largest
        {"TuneStep=21", 0.05, 0.001},  // beyond it: one unit
        {"TuneStep=0", 0.05, 0.001},   // below one unit: one unit
        {"TuneStep=-3", 0.05, 0.001},
        {"TuneStepAM=5", 0.05, 0.005},
        {"TuneStepAM=0", 0.05, 0.001},
        {"TuneStep=x", 0.05, 0.001},
    };
    for (const auto &t : table) {
        // ReadStationSettings takes the card's capabilities directly, so the step units come from
        // radioMan rather than from any Hardware key in the file.
        ASSERT_TRUE(WriteBytes(path(), crlf({"[Frequency]", t.line})));
        IniFile ini(path());
        tSettings s;
        s.FMStep = 0.3;
        s.AMStep = 0.003;
        ReadStationSettings(ini, s, radioMan, presets_, programs_, Edition::Full);
        EXPECT_DOUBLE_EQ(s.FMStep, t.fm) << t.line;
        EXPECT_DOUBLE_EQ(s.AMStep, t.am) << t.line;
    }

    // A card without AM leaves the AM step alone and writes no TuneStepAM.
    ASSERT_TRUE(WriteBytes(path(), crlf({"[Frequency]", "TuneStepAM=7"})));
    IniFile ini(path());
    tSettings s;
    s.AMStep = 0.003;
    ReadStationSettings(ini, s, DevCapsCatalogue()[mZoltrix], presets_, programs_, Edition::Full);
    EXPECT_DOUBLE_EQ(s.AMStep, 0.003);
    // There is no TuneStep key here, so the FM step is one Zoltrix unit, 0.005.
    EXPECT_DOUBLE_EQ(s.FMStep, 0.005);
    s.FMStep = 0.025;
    // 0.025 / 0.005 = 5, so TuneStep is written as the count 5. This WriteSettings overload takes
    // the card, so it knows there is no AM and writes no TuneStepAM.
    ASSERT_TRUE(WriteSettings(ini, s, presets_, programs_, DevCapsCatalogue()[mZoltrix], Edition::Full));
    IniFile out(path());
    EXPECT_EQ(out.readString("Frequency", "TuneStep", ""), "5");
    EXPECT_FALSE(out.valueExists("Frequency", "TuneStepAM"));
}

TEST_F(SettingsTest, LastFrequencyNeedsABandLetter)
{
    // Each row starts from AM at 7.0, so both a change of band and a kept frequency can be seen.
    const struct {
        const char *value;
        tBand band;
        double freq;  // -1: unchanged
    } table[] = {
        {"K 000.531", bAM, 0.531},
        {"k 1.44", bAM, 1.44},
        {"M 098.500", bFM, 98.5},
        {"X 100", bFM, 100.0},
        {"98.5", bFM, -1},  // no band letter: FM and no frequency
        {"M 98,5", bFM, -1},
        {"M nan", bFM, -1},
        {"M inf", bFM, -1},
        {"M 1e999", bFM, -1},
        {"K", bAM, -1},
        {"", bFM, -1},
    };
    for (const auto &t : table) {
        ASSERT_TRUE(WriteBytes(path(), crlf({"[Frequency]", QStringLiteral("Frequency=") + t.value})));
        IniFile ini(path());
        tSettings s;
        s.LastBand = bAM;
        s.LastFrequency = 7.0;
        ReadStationSettings(ini, s, DevCapsCatalogue()[mRadioMan], presets_, programs_, Edition::Full);
        EXPECT_EQ(s.LastBand, t.band) << t.value;
        EXPECT_DOUBLE_EQ(s.LastFrequency, t.freq < 0 ? 7.0 : t.freq) << t.value;
    }
}

// ------------------------------------------------------------------ [Alarm]

TEST_F(SettingsTest, AlarmTimeAcceptsColonAndTheRegionalSeparator)
{
    // Regional decimal ',' and time separator '.'. The file's ':' must still be accepted, because
    // the writer always uses it.
    ScopedRegional dots(RegionalSettings::make(QLatin1Char(','), QLatin1Char('.')));
    const struct {
        const char *value;
        int hour, minute;
    } table[] = {
        {"07:45", 7, 45},  // as written by the program in any locale
        {"07.45", 7, 45},  // the regional separator
        {"7:05", 7, 5},   {"23:59", 23, 59}, {"00:00", 0, 0},
        {"25:00", 6, 30}, {"12:60", 6, 30}, {"noon", 6, 30}, {"", 6, 30}, {"7", 6, 30},
    };
    for (const auto &t : table) {
        const tSettings s = readLines({"[Alarm]", QStringLiteral("Time=") + t.value});
        EXPECT_EQ(s.AlarmHour, t.hour) << t.value;
        EXPECT_EQ(s.AlarmMinute, t.minute) << t.value;
    }
    // Written with ":" whatever the locale.
    tSettings s;
    // Both values are below 10, to show the zero padding: 5 and 7 are written as "05:07".
    s.AlarmHour = 5;
    s.AlarmMinute = 7;
    IniFile ini(path());
    ASSERT_TRUE(WriteSettings(ini, s, presets_, programs_, Edition::Full));
    EXPECT_EQ(IniFile(path()).readString("Alarm", "Time", ""), "05:07");
}

// ------------------------------------------------------------------ [Mixer]

class PathGuard {
public:
    // Saves PATH on construction and puts the saved value back on destruction, so
    // SystemMixerProgram only sees the folders chosen by the test while the guard lives.
    explicit PathGuard(const QByteArray &Path) : saved_(qgetenv("PATH")) { qputenv("PATH", Path); }
    ~PathGuard() { qputenv("PATH", saved_); }

private:
    QByteArray saved_;
};

TEST_F(SettingsTest, MixerKeywordsInAnyCaseAndTheCustomPathAsWritten)
{
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    {
        // The empty temporary folder is the only entry on PATH, so no system mixer program can be
        // found.
        PathGuard noMixer(bin.path().toUtf8());  // an empty folder: no mixer program
        EXPECT_TRUE(SystemMixerProgram().isEmpty());
        const struct {
            const char *value;
            const char *expected;
        } table[] = {
            {"NATIVE", "NATIVE"},
            {"native", "NATIVE"},
            {"WIN95NT", "NATIVE"},  // no system mixer here
            {"win95nt", "NATIVE"},
            {"CUSTOM:/opt/Mixers/MyMixer", "CUSTOM:/opt/Mixers/MyMixer"},
            {"custom:/home/Me/bin/Mix", "CUSTOM:/home/Me/bin/Mix"},
            {"Custom:", "CUSTOM:"},
            {"something", "SOMETHING"},  // opens nothing, as before
        };
        for (const auto &t : table) {
            const tSettings s = readLines({"[Configuration]", QStringLiteral("Mixer=") + t.value});
            EXPECT_EQ(s.Mixer, t.expected) << t.value;
        }
    }
    // With a desktop mixer on PATH the system mixer choice stays.
    const QString fake = bin.filePath("pavucontrol");
    ASSERT_TRUE(WriteBytes(fake, "#!/bin/sh\nexit 0\n"));
    // Only the owner's execute bit is set, which is enough for a search of PATH to find it.
    ASSERT_TRUE(QFile::setPermissions(fake, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    PathGuard withMixer(bin.path().toUtf8());
    EXPECT_EQ(SystemMixerProgram(), fake);
    EXPECT_EQ(readLines({"[Configuration]", "Mixer=Win95NT"}).Mixer, "WIN95NT");
}

// ---------------------------------------------------------------- [Presets]

TEST_F(SettingsTest, PresetEntriesAreReadOrSkipped)
{
    // 30 'a', a space and 30 'b': 61 characters. Reading cuts a name to 40 characters, which keeps
    // 9 of the 'b's.
    const QString longName = QString(30, 'a') + " " + QString(30, 'b');
    readLines({
        "[Presets]",
        "Current=7",
        "List=5,200,x,7,1,2,3,4,6,8,9,10,11,12",  // a last number without "," is taken too
        "Station05=M 098.500 Five",
        "Station07=M*098.500   My station   ",
        "Station01=M 000.000 Zero",  // frequency 0: skipped
        "Station02=M 09x.500 Bad",
        "Station03=M",               // too short to hold a stereo character
        "Station04=M*",
        "Station06=K*000.531 AM never stereo",
        "Station08=M 101.000 " + longName,
        "Station09=m 102.000",       // no name
        "Station10=M nan Nan",
        "Station11=M inf Inf",
        "Station12=M 100.000 Twelve",
        "Station13=M 103.000 Not listed",
        "Station00=M 104.000 Not listed either",
    });
    // 1 has frequency 0, 2 has a bad digit, 3 and 4 are too short to hold a frequency, 10 is NaN
    // and 11 is infinity, so none of them is stored. 6 is stored, but AM cannot be stereo, so its
    // '*' is dropped.
    const std::vector<int> stored = {5, 6, 7, 8, 9, 12};
    for (int n = 1; n <= kPresetCount; ++n) {
        const bool want = std::find(stored.begin(), stored.end(), n) != stored.end();
        EXPECT_EQ(presets_[n].Stored, want) << n;
        if (!want) {
            // A skipped entry leaves no partial value behind: the frequency stays 0.
            EXPECT_EQ(presets_[n].Frequency, 0.0) << n;
        }
    }
    EXPECT_EQ(presets_[7].Band, bFM);
    EXPECT_TRUE(presets_[7].Stereo);
    EXPECT_DOUBLE_EQ(presets_[7].Frequency, 98.5);
    // The spaces around the name are trimmed.
    EXPECT_EQ(presets_[7].Name, "My station");
    EXPECT_TRUE(presets_[7].Current);
    EXPECT_EQ(presets_[6].Band, bAM);
    EXPECT_FALSE(presets_[6].Stereo);
    EXPECT_EQ(presets_[8].Name, QString(30, 'a') + " " + QString(9, 'b'));
    EXPECT_EQ(presets_[9].Name, "");
    EXPECT_FALSE(presets_[9].Stereo);
}

TEST_F(SettingsTest, StationValuesFollowTheRegionalDecimalSeparator)
{
    // The same two entries are read under each decimal separator. Only the entry written with the
    // separator currently in force is stored.
    const QStringList lines = {"[Presets]", "List=1,2,", "Station01=M 098.500 Dot", "Station02=M 099,500 Comma"};
    readLines(lines);
    EXPECT_TRUE(presets_[1].Stored);
    EXPECT_FALSE(presets_[2].Stored);  // written in another locale: skipped

    {
        ScopedRegional comma(RegionalSettings::make(QLatin1Char(','), QLatin1Char(':')));
        readLines(lines);
        // This second read clears slot 1, which the first read stored: reading resets the table
        // before filling it.
        EXPECT_FALSE(presets_[1].Stored);
        EXPECT_TRUE(presets_[2].Stored);
        EXPECT_DOUBLE_EQ(presets_[2].Frequency, 99.5);

        // The writer uses the separator in force, for presets and [Frequency].
        tSettings s;
        // Zero-padded to three integer digits with three decimals, using ',' here: 87.5 is written
        // as "087,500".
        s.LastFrequency = 87.5;
        IniFile ini(path());
        ASSERT_TRUE(WriteSettings(ini, s, presets_, programs_, Edition::Full));
        IniFile out(path());
        EXPECT_EQ(out.readString("Presets", "Station02", ""), "M 099,500 Comma");
        EXPECT_EQ(out.readString("Frequency", "Frequency", ""), "M 087,500");
    }
}

TEST_F(SettingsTest, WrittenPresetsListOnlyStoredOnesWithNamesCut)
{
    tSettings s;
    s.CurrentPreset = 100;
    // Preset 100 is stereo FM and preset 2 is mono AM.
    StorePreset(presets_[100], "Hundred", 88.0, bFM, true);
    StorePreset(presets_[2], "Two", 1.2, bAM, false);
    presets_[2].Name = "  " + QString(50, 'n') + "  ";  // as a caller might leave it
    IniFile ini(path());
    ASSERT_TRUE(WriteSettings(ini, s, presets_, programs_, Edition::Full));
    IniFile out(path());
    EXPECT_EQ(out.readString("Presets", "Current", ""), "100");
    // Ascending, each number followed by a comma. Preset 100 appears as 100 in the list but is
    // written under the key Station00.
    EXPECT_EQ(out.readString("Presets", "List", ""), "2,100,");
    EXPECT_EQ(out.readString("Presets", "Station00", ""), "M*088.000 Hundred");
    // The 50 'n's with spaces around them are trimmed and then cut to 40 characters on writing.
    // 1.2 is written as "001.200" after the 'K' and the space that mean mono AM.
    EXPECT_EQ(out.readString("Presets", "Station02", ""), "K 001.200 " + QString(40, 'n'));
}

// ---------------------------------------------------------- [RadioPrograms]

TEST_F(SettingsTest, RadioProgramEntriesAreReadWithTheRegionalTimeSeparator)
{
    // Both separators are '.'. The file's "08:00" is expected back as "08.00": times are held with
    // the regional time separator.
    ScopedRegional dots(RegionalSettings::make(QLatin1Char('.'), QLatin1Char('.')));
    const tSettings s = readLines({
        "[RadioPrograms]",
        "List=5,6,7,8,9,300,x,10",
        "RadioProgram05=SMT____08:0009:3000NEWS",
        "RadioProgram06=smt____10:0011:0001lower",
        "RadioProgram07=_M_____12:0013:000XBAD_STATION",  // station not two digits: skipped
        "RadioProgram08=SMT",                            // too short: no station, skipped
        "RadioProgram09=______S14:0015:00+1PLUS",
        "RadioProgram10=______S16:0017:0042LAST",
    });
    EXPECT_EQ(programs_[5].Days, "SMT____");
    EXPECT_EQ(programs_[5].Start, "08.00");
    EXPECT_EQ(programs_[5].Stop, "09.30");
    EXPECT_EQ(programs_[5].Station, 100);
    EXPECT_EQ(programs_[5].Description, "NEWS");
    EXPECT_EQ(programs_[6].Days, "SMT____");
    EXPECT_EQ(programs_[6].Description, "LOWER");
    EXPECT_TRUE(RadioProgramIsBlank(programs_[7]));
    EXPECT_TRUE(RadioProgramIsBlank(programs_[8]));
    EXPECT_TRUE(RadioProgramIsBlank(programs_[9]));
    EXPECT_EQ(programs_[10].Station, 42);
    EXPECT_FALSE(s.RadioProgramsInvalid) << s.RadioProgramsError.toStdString();

    // Written back with the same columns.
    IniFile ini(path());
    ASSERT_TRUE(WriteSettings(ini, s, presets_, programs_, Edition::Full));
    IniFile out(path());
    // Only the three programs that survived reading are listed and written.
    EXPECT_EQ(out.readString("RadioPrograms", "List", ""), "5,6,10,");
    // The times are written as they are held, with '.', so this locale's output differs from the
    // ':' file that was read.
    EXPECT_EQ(out.readString("RadioPrograms", "RadioProgram05", ""), "SMT____08.0009.3000NEWS");
}

TEST_F(SettingsTest, AnInvalidRadioProgramTableIsKeptAndReported)
{
    // Programs 1 and 2 share Monday ('M' in both day fields) and have the same description, which
    // fails validation.
    const tSettings s = readLines({
        "[RadioPrograms]",
        "List=1,2,",
        "RadioProgram01=SMT____08:0009:3001NEWS",
        "RadioProgram02=_M_____09:0010:0002NEWS",  // same name on a shared day
    });
    EXPECT_TRUE(s.RadioProgramsInvalid);
    // The message names the later program first, then the earlier one.
    EXPECT_EQ(s.RadioProgramsError, RadioProgramSameNameMessage(2, 1));
    // Validation only flags the table: the entries stay as read so they can be shown and
    // corrected.
    EXPECT_EQ(programs_[2].Description, "NEWS");  // kept as read
}

// ----------------------------------------------------------------- editions

// ------------------------------------------------------ the settings dialog

// The dialog's copy comes back with the keys it edits; the sections the
// window changes while it runs keep the window's values, and so do the keys
// the edition does not have.
TEST_F(SettingsTest, TheDialogHandsBackItsSectionsAndTheWindowKeepsItsRunTimeState)
{
    // The dialog's copy holds the full file's values, so any key handed back differs from the
    // window's defaults.
    const tSettings dialog = readLines(FullFileLines());
    const tDevCap &card = DevCapsCatalogue()[mRadioMan];
    const QStringList dialogSections = {"Scanner", "Configuration", "Native Mixer", "Recording", "Meter"};
    struct Case {
        Edition ed;
        // Keys inside the dialog's sections that the edition does not have. They keep the window's
        // values rather than the dialog's.
        QStringList keptKeys;  // keys of the dialog's sections that stay as they were
    };
    const Case cases[] = {
        {Edition::Full, {}},
        {Edition::Middle, {"MeterType", "MeterProportional"}},
        {Edition::Small,
         {"SaveQuickRecording", "LaunchEventHandler", "RecorderStarted", "Channel", "Resolution", "Channels",
          "SampleRate", "ArchiveRecordingPath", "RadioProgramsRecordingPath", "TempFilesDrive", "MaxSizeRecording",
          "Looping", "MeterType", "MeterProportional"}},
    };
    // Every key as the full edition writes it, for the same card.
    auto written = [&](const tSettings &S, const QString &Name) {
        // The file is removed first, so keys left by an earlier pass or block cannot blend into
        // this write.
        QFile::remove(path(Name));
        IniFile ini(path(Name));
        // Empty preset and program tables and the same card for every block, so the written files
        // differ only where the blocks differ.
        EXPECT_TRUE(WriteSettings(ini, S, tPresetsP{}, tRadioProgs{}, card, Edition::Full));
        return IniFile(path(Name));
    };
    for (const Case &c : cases) {
        tSettings s;
        // Values from sections the window changes while it runs, which must survive
        // TakeDialogSettings.
        s.WindowX = 300;
        s.Volume = 17;
        s.AlarmHour = 23;
        s.LastFrequency = 101.5;
        s.DisplayType = 2;
        s.CurrentPreset = 9;
        s.MenuHidden = true;
        const tSettings before = s;
        TakeDialogSettings(s, dialog, c.ed);

        const IniFile after = written(s, "after.ini");
        const IniFile fromDialog = written(dialog, "dialog.ini");
        const IniFile fromBefore = written(before, "before.ini");
        for (const QString &sec : after.sections())
            for (const QString &key : after.readSection(sec)) {
                // A key must come from the dialog when its section is one the dialog edits and the
                // edition has the key. Every other key must equal the window's value from before
                // the call.
                const bool handedBack = dialogSections.contains(sec) && !c.keptKeys.contains(key);
                const IniFile &expected = handedBack ? fromDialog : fromBefore;
                // Different fallbacks, "?" and "!", so a key missing from both files cannot pass
                // by comparing two equal fallbacks.
                EXPECT_EQ(after.readString(sec, key, "?"), expected.readString(sec, key, "!"))
                    << int(c.ed) << " [" << sec.toStdString() << "] " << key.toStdString();
            }
        // The card model comes back with [Configuration] in every edition.
        EXPECT_EQ(s.CardModel, mRadioMan) << int(c.ed);
    }

    // The double-click time is kept to its steps whatever the dialog gives.
    tSettings s;
    tSettings odd = dialog;
    odd.DoubleClick = 333;
    TakeDialogSettings(s, odd, Edition::Full);
    // The dialog's value goes through the same ClampDoubleClick as a value that was read, so an
    // off-step 333 is never taken as it is.
    EXPECT_EQ(s.DoubleClick, ClampDoubleClick(333));
}

TEST_F(SettingsTest, MiddleEditionNeitherReadsNorErasesTheMeter)
{
    QStringList lines = FullFileLines();
    // The full file is read as the middle edition: [Meter] keeps its defaults, while [Recording]
    // is read.
    const tSettings s = readLines(lines, Edition::Middle);
    EXPECT_EQ(s.MeterType, 0);
    EXPECT_TRUE(s.MeterProportional);
    EXPECT_EQ(s.RecChannel, 3);  // the middle edition records

    IniFile ini(path());
    ASSERT_TRUE(WriteSettings(ini, s, presets_, programs_, Edition::Middle));
    IniFile out(path());
    // The middle edition never writes [Meter], so the file's MeterType=2 and MeterProportional=0
    // survive the save.
    EXPECT_EQ(out.readString("Meter", "MeterType", ""), "2");
    EXPECT_EQ(out.readString("Meter", "MeterProportional", ""), "0");
    // Untouched, the [Meter] section now stands before the rewritten ones.
    EXPECT_EQ(out.sections().first(), "Meter");
}

TEST_F(SettingsTest, SmallEditionKeepsTheSectionsItLacksAndDropsItsMissingKeys)
{
    // 39 keys is the full edition's length. The small edition expects 35, so the file's string is
    // replaced by that edition's default.
    const tSettings s = readLines(FullFileLines(), Edition::Small);
    EXPECT_EQ(s.KeyboardCommands, DefaultKeyString(Edition::Small));  // 39 keys are too many
    EXPECT_EQ(s.KeyboardCommands.size(), 35);
    EXPECT_TRUE(s.SaveQuickRecording);   // not read
    EXPECT_TRUE(s.LaunchEventHandler);
    EXPECT_TRUE(s.RecorderStarted);
    EXPECT_EQ(s.RecChannel, 1);          // [Recording] not read
    EXPECT_EQ(s.TempFilesDrive, "C");
    EXPECT_EQ(s.DisplayType, 0);         // layouts 6 and 7 do not exist here
    EXPECT_EQ(s.MeterType, 0);
    for (int n = 1; n <= kRadioProgramCount; ++n)
        EXPECT_TRUE(RadioProgramIsBlank(programs_[n])) << n;
    // The small edition does not read [Recording], [RadioPrograms] or [Meter]. Layouts 6 and 7
    // fall back to 0.
    EXPECT_TRUE(presets_[17].Stored);    // [Presets] is read by every edition

    const QByteArray before = ReadBytes(path());
    IniFile ini(path());
    ASSERT_TRUE(WriteSettings(ini, s, presets_, programs_, Edition::Small));
    IniFile out(path());
    // The three sections the small edition does not write are left in place and so come first,
    // before the rewritten ones.
    EXPECT_EQ(out.sections().mid(0, 3), QStringList({"Recording", "RadioPrograms", "Meter"}));
    EXPECT_EQ(out.readString("Recording", "Channel", ""), "3");
    EXPECT_EQ(out.readString("RadioPrograms", "RadioProgram05", ""), "SMT____08:0009:3017NEWS");
    EXPECT_EQ(out.readString("Meter", "MeterType", ""), "2");
    // Configuration keys the small edition lacks are removed from the file rather than kept.
    for (const char *key : {"SaveQuickRecording", "LaunchEventHandler", "RecorderStarted"})
        EXPECT_FALSE(out.valueExists("Configuration", key)) << key;
    EXPECT_EQ(out.readString("Configuration", "KeyboardCommands", ""), DefaultKeyString(Edition::Small));
    // The three kept sections are byte-identical to what was there.
    const QByteArray after = ReadBytes(path());
    // From [Recording] up to [DisplayMode], and from [RadioPrograms] to the end of the file (which
    // also covers [Meter]), must appear unchanged in the new file.
    const int from = before.indexOf("[Recording]");
    const int to = before.indexOf("[DisplayMode]");
    const int rpFrom = before.indexOf("[RadioPrograms]");
    EXPECT_TRUE(after.contains(before.mid(from, to - from)));
    EXPECT_TRUE(after.contains(before.mid(rpFrom)));
}

// ------------------------------------------------------------ safe writing

TEST_F(SettingsTest, AFailedSaveKeepsTheOldFile)
{
    // Saves the full file, reads it and changes one value, so a save that went through would
    // differ from old.
    const QByteArray old = crlf(FullFileLines());
    ASSERT_TRUE(WriteBytes(path(), old));
    IniFile ini(path());
    tSettings s;
    ReadSettings(ini, s, presets_, programs_, Edition::Full);
    s.WindowX = 999;
    {
        // The new file cannot grow past 100 bytes: the disk is "full".
        textfiletest::FileSizeLimit limit(100);
        EXPECT_FALSE(WriteSettings(ini, s, presets_, programs_, Edition::Full));
    }
    // Both the old bytes and the folder listing are checked. A failed save must neither change the
    // file nor leave a partly written file beside it.
    EXPECT_EQ(ReadBytes(path()), old);
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList({"Kelvano.ini"}));  // no leftovers

    // A folder that cannot hold the file.
    ASSERT_TRUE(WriteBytes(dir_.filePath("plainfile"), "x"));
    // The parent of this path is a regular file, so nothing can be created there.
    IniFile nowhere(dir_.filePath("plainfile/Kelvano.ini"));
    EXPECT_FALSE(WriteSettings(nowhere, s, presets_, programs_, Edition::Full));
    EXPECT_EQ(ReadBytes(dir_.filePath("plainfile")), "x");

    if (geteuid() != 0) {  // a privileged user may write anywhere
        const QString locked = dir_.filePath("locked");
        ASSERT_TRUE(QDir().mkpath(locked));
        ASSERT_TRUE(WriteBytes(locked + "/Kelvano.ini", old));
        // The folder loses its write bit while the file itself stays writable. The test still
        // expects the save to fail and the old bytes to stay.
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
        IniFile lockedIni(locked + "/Kelvano.ini");
        EXPECT_FALSE(WriteSettings(lockedIni, s, presets_, programs_, Edition::Full));
        // Write permission is restored so the temporary folder can be deleted afterwards.
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        EXPECT_EQ(ReadBytes(locked + "/Kelvano.ini"), old);
    }
}

// ------------------------------------------------------------- bad input

void ExpectSane(const tSettings &s, const tPresetsP &presets, const tRadioProgs &programs, const QByteArray &input)
{
    // The first 100 input bytes in hex, attached to every failure so the bad input can be seen.
    const std::string in = input.toHex().left(200).toStdString();
    // Each check is a range the reader must enforce whatever the file holds. Examples are the
    // DoubleClick steps of 50, the 39 keyboard keys and steps in (0, 1] with a small tolerance for
    // rounding.
    EXPECT_GE(s.Hardware, 0) << in;
    EXPECT_LE(s.Hardware, kModelCount) << in;
    EXPECT_EQ(s.CardModel, HardwareToModel(s.Hardware)) << in;
    EXPECT_GE(s.PortIndex, 0) << in;
    EXPECT_LE(s.PortIndex, DevCapsCatalogue()[s.CardModel].PortCount) << in;
    EXPECT_GE(s.CheckIfTunedSec, 0) << in;
    EXPECT_LE(s.CheckIfTunedSec, 60) << in;
    EXPECT_GE(s.CheckIfTunedST, 0) << in;
    EXPECT_LE(s.CheckIfTunedST, 3) << in;
    EXPECT_GE(s.ShutDown, 0) << in;
    EXPECT_LE(s.ShutDown, 2) << in;
    EXPECT_GE(s.HideShowMenu, 0) << in;
    EXPECT_LE(s.HideShowMenu, 2) << in;
    EXPECT_GE(s.DoubleClick, 0) << in;
    EXPECT_LE(s.DoubleClick, 1000) << in;
    EXPECT_EQ(s.DoubleClick % 50, 0) << in;
    EXPECT_GE(s.DisplayType, 0) << in;
    EXPECT_LE(s.DisplayType, 7) << in;
    EXPECT_LE(s.CurrentPreset, kPresetCount) << in;
    EXPECT_LE(s.AlarmPreset, kPresetCount) << in;
    EXPECT_TRUE(s.AlarmHour >= 0 && s.AlarmHour <= 23 && s.AlarmMinute >= 0 && s.AlarmMinute <= 59) << in;
    EXPECT_EQ(s.KeyboardCommands.size(), 39) << in;
    EXPECT_TRUE(std::isfinite(s.LastFrequency)) << in;
    EXPECT_TRUE(s.FMStep > 0 && s.FMStep <= 1.0 + 1e-9) << in;
    EXPECT_TRUE(s.AMStep > 0 && s.AMStep <= 1.0 + 1e-9) << in;
    // Only stored presets are checked: they need a finite, nonzero frequency, a name of limited
    // length, and no stereo on AM. Every program slot needs exactly 7 day characters, stored or
    // not.
    for (int n = 1; n <= kPresetCount; ++n) {
        const tPreset &p = presets[n];
        if (!p.Stored)
            continue;
        EXPECT_TRUE(std::isfinite(p.Frequency) && p.Frequency != 0) << in;
        EXPECT_LE(p.Name.size(), 2 * kPresetNameMax) << in;
        EXPECT_FALSE(p.Band == bAM && p.Stereo) << in;
    }
    for (int n = 1; n <= kRadioProgramCount; ++n) {
        EXPECT_EQ(programs[n].Days.size(), 7) << in;
        EXPECT_LE(programs[n].Station, 100) << in;
    }
}

TEST_F(SettingsTest, GarbageNeverCrashesAndGivesClampedValues)
{
    // Inputs come from three sources: extreme values written by hand, a few degenerate byte
    // strings, and mutated copies of the valid file plus random bytes.
    textfiletest::Mutator mutator(20240611);
    const QByteArray valid = crlf(FullFileLines());
    QList<QByteArray> inputs;
    inputs << crlf({"[Configuration]", "Hardware=99999999999999999999", "Port=-2147483648",
                    "DoubleClick=2147483647", "CheckIfTunedSec=nan", "Style=inf",
                    "[Frequency]", "Frequency=M nan", "TuneStep=2147483647", "TuneStepAM=-2147483648",
                    "[Presets]", "Current=-1", "List=" + QString("1,").repeated(5000) + "99999999999,",
                    "Station01=M 1e999 Huge", "[Alarm]", "Time=99:99", "Station=-2147483648"});
    // 4096 bytes of 0xFF, a single NUL byte, a lone '[', and lines with empty keys or empty
    // section names.
    inputs << QByteArray(4096, '\xff') << QByteArray(1, '\0') << QByteArray("[") << QByteArray("=\r\n=\r\n[]=");
    for (int i = 0; i < 150; ++i)
        inputs << mutator.Mutate(valid);
    for (int i = 0; i < 50; ++i)
        inputs << mutator.RandomBytes(600);

    for (const QByteArray &input : inputs) {
        ASSERT_TRUE(WriteBytes(path(), input));
        IniFile ini(path());
        tSettings s;
        ReadSettings(ini, s, presets_, programs_, Edition::Full);
        ExpectSane(s, presets_, programs_, input);
        // Stops at the first input that breaks a check, so one bad input does not flood the
        // output.
        if (HasFailure())
            return;

        // What is written reads back to the same settings.
        ASSERT_TRUE(WriteSettings(ini, s, presets_, programs_, Edition::Full));
        const QByteArray once = ReadBytes(path());
        IniFile again(path());
        tSettings s2;
        ReadSettings(again, s2, presets_, programs_, Edition::Full);
        ASSERT_TRUE(WriteSettings(again, s2, presets_, programs_, Edition::Full));
        EXPECT_EQ(ReadBytes(path()), once) << input.toHex().left(200).toStdString();
    }
}

// ------------------------------------------------------- load, save, load

// What one reading gives: the block as its writer writes it (every key at
// the writer's precision), the frequencies to the last bit, the presets and,
// when they passed validation, the radio programs. A table that failed
// validation is kept for the user to see, but the file's trimming and its
// list rule (only named programs) cannot promise to keep it unchanged.
struct tRead {
    // The bytes the writer produced after reading the file.
    QByteArray Written;
    double LastFrequency = 0;
    tPresetsP Presets;
    bool ProgramsValid = false;
    // Each program as "description|station|start|stop|days", filled only when the table passed
    // validation.
    QStringList Programs;
};

// A fresh block and fresh tables for each call, so nothing carries over between readings. The file
// at Path is rewritten by the call, so a second call reads the first one's output.
tRead readAndWrite(const QString &Path)
{
    tRead r;
    IniFile ini(Path);
    tSettings s;
    tRadioProgs programs;
    ReadSettings(ini, s, r.Presets, programs, Edition::Full);
    r.LastFrequency = s.LastFrequency;
    r.ProgramsValid = !s.RadioProgramsInvalid;
    if (r.ProgramsValid)
        for (int n = 1; n <= kRadioProgramCount; ++n)
            r.Programs << programs[n].Description + '|' + QString::number(programs[n].Station) + '|' +
                              programs[n].Start + '|' + programs[n].Stop + '|' + programs[n].Days;
    EXPECT_TRUE(WriteSettings(ini, s, r.Presets, programs, Edition::Full));
    r.Written = ReadBytes(Path);
    return r;
}

void expectSameRead(const tRead &a, const tRead &b, const QByteArray &input)
{
    const std::string in = input.toHex().left(400).toStdString();
    EXPECT_EQ(a.Written, b.Written) << in;
    // EXPECT_EQ rather than EXPECT_DOUBLE_EQ: the frequency must match to the last bit after a
    // save and a reload.
    EXPECT_EQ(a.LastFrequency, b.LastFrequency) << in;
    for (int n = 0; n <= kPresetCount; ++n)
        EXPECT_TRUE(a.Presets[n] == b.Presets[n])
            << in << " preset " << n << ": " << a.Presets[n].Frequency << " " << a.Presets[n].Name.toStdString()
            << " / " << b.Presets[n].Frequency << " " << b.Presets[n].Name.toStdString();
    // A table that failed validation may change when it is saved and read again, so it is compared
    // only when the first reading accepted it.
    if (a.ProgramsValid) {
        EXPECT_TRUE(b.ProgramsValid) << in;
        EXPECT_EQ(a.Programs, b.Programs) << in;
    }
}

// A value the writer would write otherwise is read as the writer writes
// it: a frequency with more than three decimals, a carriage return inside a
// name.
TEST_F(SettingsTest, WhatIsReadIsWhatASaveWrites)
{
    // The frequency and Station43 have four decimals and Station43 has no name. Station44's name
    // holds a bare carriage return. Station45 rounds to 0.000.
    QByteArray file = crlf({"[Frequency]", "Frequency=M 095.9004", "[Presets]", "List=43,44,45,",
                            "Station43=M 095.9003", "Station44=M 096.100 One\rTwo", "Station45=K 000.0004 Gone"});
    readText(file);
    EXPECT_DOUBLE_EQ(95.9, presets_[43].Frequency);
    // Exact equality: 95.9003 is read as the same double that "095.900" gives, not merely close to
    // it.
    EXPECT_EQ(95.9, presets_[43].Frequency);
    // The carriage return becomes a space, as a save would write it.
    EXPECT_EQ(QStringLiteral("One Two"), presets_[44].Name);
    EXPECT_FALSE(presets_[45].Stored);  // 0.000 as written: no station

    ASSERT_TRUE(WriteBytes(path(), file));
    const tRead first = readAndWrite(path());
    EXPECT_EQ(95.9, first.LastFrequency);
    const tRead second = readAndWrite(path());
    // After the first save, the second reading must give the same bytes, frequency, presets and
    // programs.
    expectSameRead(first, second, file);
}

// Any settings file, edited at random (digits in the frequencies, carriage
// returns and control characters in names and values), reads, writes and
// reads again to the same settings, presets and valid radio programs.
TEST_F(SettingsTest, EditedFilesLoadSaveAndLoadTheSame)
{
    // Characters that stress parsing: carriage return, a control character, blanks, digits, both
    // decimal separators, the stereo star, a band letter, the time separator and a letter.
    const QList<QByteArray> pieces{"\r", "\x01", " ", "\t", "0", "3", "9", ".", ",", "*", "K", ":", "a"};
    const QByteArray valid = crlf(FullFileLines());
    textfiletest::Mutator mutator(0x6b7700);
    for (int i = 0; i < 400; ++i) {
        const QByteArray input = mutator.Sprinkle(valid, pieces, 4, 3);
        ASSERT_TRUE(WriteBytes(path(), input));
        // Each edited file is read and saved twice, and the two readings must match in every part
        // that tRead records.
        const tRead first = readAndWrite(path());
        const tRead second = readAndWrite(path());
        expectSameRead(first, second, input);
        if (HasFailure())
            return;
    }
}

}  // namespace
