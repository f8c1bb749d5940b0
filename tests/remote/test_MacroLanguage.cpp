/*
 * Checks tMacroInterpreter against a FakeMacroHost that logs every action as a text call and can
 * snapshot its state. Keyword recognition and FirstStoredPreset are tested on their own. A
 * parameter table then runs each command on a fresh RadioTrack fixture and compares the error text
 * and the logged calls, and for failures the state before and after. The remaining tests change
 * the card model, the sound card, the regional separators, the edition or the host state to reach
 * branches the table cannot.
 */
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include "platform/Edition.h"
#include "platform/RegionalSettings.h"
#include "remote/FakeMacroHost.h"
#include "remote/MacroLanguage.h"

namespace {

// Error texts compared in more than one test below.
const QString kRange = QStringLiteral("Preset index out of range (must be in range 1..100)");
const QString kWrong = QStringLiteral("Wrong number");
const QString kStatus = QStringLiteral("Unknown status (must be ON or OFF)");

std::string str(const QString &s) { return s.toStdString(); }

// ---- Keyword recognition ----

TEST(KeywordCode, RecognisesEveryKeywordByItsLeadingCharacters)
{
    // The rows show the matching rules. A keyword is found by its leading characters in any case,
    // so OFFSET is OFF and MEMORY is MEM. It must start at the first character and be complete
    // (TUN fails). It is known only in the spelling STRENGHT, so STRENGTH is unknown.
    const struct {
        const char *text;
        tMacroCommand code;
    } cases[] = {
        {"TUNE", mcTune}, {"SCAN", mcScan}, {"PRESET", mcPreset}, {"VOLUME", mcVolume},
        {"MUTE", mcMute}, {"STEREO", mcStereo}, {"OFF", mcOff}, {"WAIT", mcWait},
        {"CONFIGURE", mcConfigure}, {"NOMENUICONS", mcNoMenuIcons}, {"HIDE", mcHide},
        {"SHOW", mcShow}, {"POSXY", mcPosXY}, {"CLR", mcClr}, {"MEM", mcMem},
        {"LAYOUT", mcLayout}, {"ONTOP", mcOnTop}, {"DSPDIGITSFG", mcDspDigitsFG},
        {"DSPDIGITSBG", mcDspDigitsBG}, {"DSPDIGITSST", mcDspDigitsST}, {"DSPTEXT", mcDspText},
        {"DSPFLAGS", mcDspFlags}, {"DSPPANEL", mcDspPanel}, {"BTNGENERIC", mcBtnGeneric},
        {"BTNPRESETFM", mcBtnPresetFM}, {"BTNPRESETAM", mcBtnPresetAM},
        {"BTNPRESETNA", mcBtnPresetNA}, {"SCNSTEREO", mcScnStereo}, {"SCNMONO", mcScnMono},
        {"SCNPANEL", mcScnPanel}, {"SCNTEXT", mcScnText}, {"SCNAXIS", mcScnAxis},
        {"ALARM", mcAlarm}, {"SLEEP", mcSleep}, {"STRENGHT", mcStrenght}, {"RECORD", mcRecord},
        // lower case, and text after the keyword
        {"tune:fm98.5", mcTune}, {"MEMORY", mcMem}, {"OFFSET", mcOff}, {"ALARM07:30", mcAlarm},
        {"Strenght:2", mcStrenght},
        // not a keyword at the start
        {"", mcUnknown}, {"XTUNE", mcUnknown}, {"TUN", mcUnknown}, {"STRENGTH", mcUnknown},
        {"FOO", mcUnknown}, {" TUNE", mcUnknown},
    };
    for (const auto &c : cases)
        EXPECT_EQ(KeywordCode(QLatin1String(c.text)), c.code) << c.text;
}

TEST(FirstStoredPresetTest, LowestStoredOrZero)
{
    tPresetsP t;
    // An empty table has no stored entry, so the result is 0. Storing 100 and then 42 shows that
    // the lowest index wins, not the first one stored; index 100 is a valid entry of the table.
    EXPECT_EQ(FirstStoredPreset(t), 0);
    ::StorePreset(t[100], QString(), 98.0, bFM, false);
    EXPECT_EQ(FirstStoredPreset(t), 100);
    ::StorePreset(t[42], QString(), 98.0, bFM, false);
    EXPECT_EQ(FirstStoredPreset(t), 42);
}

// ---- The command table ----

// A RadioTrack (FM only, volume step 16, can mute, no forced stereo, no
// sound card) on 98.000 MHz at half volume; presets 5 and 12 stored, 5 is
// current; the window at 100, 50.
class MacroFixture {
public:
    // The defaults give a RadioTrack without a sound card. The table rows rely on every value set
    // here: volume 128, presets 5 and 12 stored, preset 5 current.
    explicit MacroFixture(tModel model = mRadioTrack, bool soundCard = false)
        : host(model, soundCard), interpreter(host)
    {
        host.card->SetVolume(128);
        host.storeFM(5, 98.5);
        host.storeFM(12, 100.0, true);
        // Both the host's current index and the entry's Current flag are set, so either way of
        // asking gives preset 5.
        host.CurrentPreset = 5;
        host.PresetTable[5].Current = true;
    }
    QString run(const QString &command)
    {
        // Returns the error text, and checks that the boolean result agrees with it: success
        // exactly when the text is empty.
        QString error;
        const bool ok = interpreter.ExecuteCommand(command, error);
        EXPECT_EQ(ok, error.isEmpty()) << str(command);
        return error;
    }

    // Built before the host, so '.' and ':' are in force for everything the fixture runs. A test
    // that needs other separators declares its own after the fixture.
    ScopedRegional regional{RegionalSettings::make(QLatin1Char('.'), QLatin1Char(':'))};
    FakeMacroHost host;
    tMacroInterpreter interpreter;
};

struct CommandCase {
    const char *command;
    const char *error;  // "" for success
    const char *calls;  // the host calls, "; "-separated
};

// gtest calls this to name a failing row by its command text rather than by raw bytes.
void PrintTo(const CommandCase &c, std::ostream *os) { *os << '"' << c.command << '"'; }

class CommandTable : public ::testing::TestWithParam<CommandCase> {};

TEST_P(CommandTable, ErrorTextAndCallsAndNothingChangedOnFailure)
{
    const CommandCase &c = GetParam();
    MacroFixture f;
    // The fixture's own setup calls are cleared, so only the command's calls are compared.
    f.host.Calls.clear();
    // State is taken before the run. On failure it must match afterwards, while a success may
    // change it.
    const auto before = f.host.snapshot();

    const QString error = f.run(QString::fromUtf8(c.command));

    EXPECT_EQ(str(error), c.error);
    EXPECT_EQ(str(f.host.Calls.join(QStringLiteral("; "))), c.calls);
    if (!error.isEmpty()) {
        EXPECT_TRUE(f.host.snapshot() == before) << "a failing command changed the state";
    }
}

// Each row runs on its own fresh fixture, so rows cannot affect each other. TUNE: the RadioTrack's
// 0.025 MHz step turns 98.000 + 0.12 into 98.125. A signed number is relative to the tuned
// frequency, while an unsigned or band-prefixed one is absolute, and the result is clamped to
// 87..108 (FM+5 gives 87). VOLUME: 128 of 256 reads 50 %. -10 % gives 128 - 26 = 102, which steps
// of 16 make 96 = 37.5 %, published as 38. WAIT with two fields reads hours and minutes, so 00:05
// is 300000 ms.
const CommandCase kCommands[] = {
    // Unknown keywords and blanks: nothing, no error.
    {"", "", ""},
    {"   ", "", ""},
    {"FOO", "", ""},
    {"FOO:BAR", "", ""},

    // TUNE (RadioTrack FM step 0.025, 87..108)
    {"TUNE", "", ""},
    {"TUNE:", "", ""},
    {" tune:fm98.5 ", "", "TuneTo(FM,0,98.5000)"},
    {"TUNEFM98.5", "", "TuneTo(FM,0,98.5000)"},
    {"TUNE:98.5", "", "TuneTo(FM,0,98.5000)"},
    {"TUNE:+0.12", "", "TuneTo(FM,0,98.1250)"},
    {"TUNE:-1", "", "TuneTo(FM,0,97.0000)"},
    {"TUNE:FM-5", "", "TuneTo(FM,0,87.0000)"},
    {"TUNE:FM200", "", "TuneTo(FM,0,108.0000)"},
    {"TUNE:FM+5", "", "TuneTo(FM,0,87.0000)"},
    {"TUNE:+-1", "", "TuneTo(FM,0,97.0000)"},
    {"TUNE:1e1", "", "TuneTo(FM,0,87.0000)"},
    {"TUNE:AM+9", "", "TuneTo(AM,0,0.5200)"},
    {"TUNE:FM", "Wrong number", ""},
    {"TUNE:+", "Wrong number", ""},
    {"TUNE:nan", "Wrong number", ""},
    {"TUNE:inf", "Wrong number", ""},
    {"TUNE:-inf", "Wrong number", ""},
    {"TUNE:FMINF", "Wrong number", ""},
    {"TUNE:1e999", "Wrong number", ""},
    {"TUNE:98,5", "Wrong number", ""},
    {"TUNE:98.5MHZ", "Wrong number", ""},
    {"TUNE:FM 98.5", "Wrong number", ""},
    {"TUNEX", "Wrong number", ""},

    // SCAN
    {"SCAN", "", "Actions_ScanPrev"},
    {"SCAN:L", "", "Actions_ScanPrev"},
    {"SCAN:LEFT", "", "Actions_ScanPrev"},
    {"SCANLEFT", "", "Actions_ScanPrev"},
    {"SCAN:R", "", "Actions_ScanNext"},
    {"SCAN:RIG", "", "Actions_ScanNext"},
    {"SCAN:RIGHT", "", "Actions_ScanNext"},
    {"SCAN:UP", "Unknown action (must be LEFT or RIGHT)", ""},
    {"SCAN:LEFTX", "Unknown action (must be LEFT or RIGHT)", ""},

    // PRESET
    {"PRESET", "", "SelectPreset(5,1)"},
    {"PRESET:", "", "SelectPreset(5,1)"},
    {"PRESET:0", "", "SelectPreset(5,1)"},
    {"PRESET:12", "", "SelectPreset(12,1)"},
    {"PRESET:+12", "", "SelectPreset(12,1)"},
    {"PRESET:7", "This preset isn't definided", ""},
    {"PRESET:101", "Preset index out of range (must be in range 1..100)", ""},
    {"PRESET:-1", "Preset index out of range (must be in range 1..100)", ""},
    {"PRESET:300", "Preset index out of range (must be in range 1..100)", ""},
    {"PRESET:X", "Wrong number", ""},
    {"PRESET:1.5", "Wrong number", ""},
    {"PRESET:99999999999", "Wrong number", ""},

    // VOLUME (RadioTrack: maximum 256, steps of 16; volume 128)
    {"VOLUME", "", "Publish Volume=50; UpdateMuteDisplay(OFF)"},
    {"VOLUME:+10", "", "Publish Volume=62; UpdateMuteDisplay(OFF)"},
    {"VOLUME:-10", "", "Publish Volume=38; UpdateMuteDisplay(OFF)"},
    {"VOLUME:100", "", "Publish Volume=100; UpdateMuteDisplay(OFF)"},
    {"VOLUME:0", "", "Publish Volume=0; UpdateMuteDisplay(OFF)"},
    {"VOLUME:+2147483647", "", "Publish Volume=100; UpdateMuteDisplay(OFF)"},
    {"VOLUME:-2147483648", "", "Publish Volume=0; UpdateMuteDisplay(OFF)"},
    {"VOLUME:2147483647", "", "Publish Volume=100; UpdateMuteDisplay(OFF)"},
    {"VOLUME:10.5", "Wrong number", ""},
    {"VOLUME:X", "Wrong number", ""},
    {"VOLUME:+", "Wrong number", ""},

    // MUTE
    {"MUTE", "", "Volume_Mute"},
    {"MUTE:ON", "", "Publish Mute=ON; UpdateMuteDisplay(ON)"},
    {"MUTE:OFF", "", "Publish Mute=OFF; UpdateMuteDisplay(OFF)"},
    {"MUTE:YES", "Unknown status (must be ON or OFF)", ""},
    {"MUTE: ON", "Unknown status (must be ON or OFF)", ""},

    // STEREO (the RadioTrack cannot force stereo)
    {"STEREO", "", "Actions_Stereo"},
    {"STEREO:ON", "", ""},
    {"STEREO:MAYBE", "Unknown status (must be ON or OFF)", ""},

    // OFF
    {"OFF", "", "QuitProgram(0)"},
    {"OFF:MUTE", "", "QuitProgram(1)"},
    {"OFFMUTE", "", "QuitProgram(1)"},
    {"OFFSET", "Unknown shutdown action (must be MUTE)", ""},
    {"OFF:NOW", "Unknown shutdown action (must be MUTE)", ""},

    // WAIT (24-hour locale with ":")
    {"WAIT", "", "SetScripterInterval(1000)"},
    {"WAIT:0:00:05", "", "SetScripterInterval(5000)"},
    {"WAIT:00:05", "", "SetScripterInterval(300000)"},
    {"WAIT:1:00:00", "", "SetScripterInterval(3600000)"},
    {"WAIT:0:00:00", "", "SetScripterInterval(1)"},
    {"WAIT:25:00", "Bad time", ""},
    {"WAIT:5", "Bad time", ""},
    {"WAIT:X", "Bad time", ""},

    // CONFIGURE, NOMENUICONS: anything after them is ignored
    {"CONFIGURE", "", "Options_Settings"},
    {"CONFIGURE:NOW", "", "Options_Settings"},
    {"NOMENUICONS", "", "HideMenuIcons"},
    {"NOMENUICONSXYZ", "", "HideMenuIcons"},

    // HIDE / SHOW (window and menu shown)
    {"HIDE", "", "Do_Hide"},
    {"HIDE:FORM", "", "Do_Hide"},
    {"HIDE:MENU", "", "Publish HideMenu=ON; ApplyMenuVisibility"},
    {"SHOW", "", ""},
    {"SHOW:FORM", "", ""},
    {"SHOW:MENU", "", ""},
    {"HIDE:WINDOW", "Bad object (must be MENU or FORM)", ""},
    {"SHOW:ALL", "Bad object (must be MENU or FORM)", ""},

    // POSXY (window at 100, 50)
    {"POSXY", "", "CenterWindow"},
    {"POSXY:CENTER", "", "CenterWindow"},
    {"POSXY:+10", "", "MoveWindowTo(110,50)"},
    {"POSXY:-10:+5", "", "MoveWindowTo(90,55)"},
    {"POSXY:10:20:30", "", "MoveWindowTo(10,30)"},
    {"POSXY:10", "", "MoveWindowTo(10,50)"},
    {"POSXY:10:", "", "MoveWindowTo(10,50)"},
    {"POSXY:+2147483647:-2147483648", "", "MoveWindowTo(16777215,-16777215)"},
    {"POSXY:2147483647", "", "MoveWindowTo(16777215,50)"},
    {"POSXY::20", "Wrong number", ""},
    {"POSXY:10::20", "Wrong number", ""},
    {"POSXY:10:X", "Wrong number", ""},
    {"POSXY:CENTRE", "Wrong number", ""},
    {"POSXY:1.5", "Wrong number", ""},

    // CLR (current preset 5)
    {"CLR", "", "ClearPreset(5)"},
    {"CLR:0", "", "ClearPreset(5)"},
    {"CLR:12", "", "ClearPreset(12)"},
    {"CLR:ALL", "", "ClearAllPresets"},
    {"CLR:101", "Preset index out of range (must be in range 1..100)", ""},
    {"CLR:-1", "Preset index out of range (must be in range 1..100)", ""},
    {"CLR:X", "Wrong number", ""},

    // MEM: the first character after the keyword is dropped, whatever it is
    {"MEM", "", "StorePreset(5,New station,0)"},
    {"MEM:", "", "StorePreset(5,New station,0)"},
    {"MEM:9", "", "StorePreset(9,New station,0)"},
    {"MEMX9", "", "StorePreset(9,New station,0)"},
    {"MEM:0", "", "StorePreset(5,New station,0)"},
    {"MEM5", "Wrong number", ""},
    {"MEMORY", "Wrong number", ""},
    {"MEM:101", "Preset index out of range (must be in range 1..100)", ""},
    {"MEM:-1", "Preset index out of range (must be in range 1..100)", ""},

    // LAYOUT
    {"LAYOUT", "", "SelectLayout(0)"},
    {"LAYOUT:0", "", "SelectLayout(0)"},
    {"LAYOUT:1", "", "SelectLayout(1)"},
    {"LAYOUT:2", "", "SelectLayout(2)"},
    {"LAYOUT:3", "", "SelectLayout(3)"},
    {"LAYOUT:4", "", "SelectLayout(4)"},
    {"LAYOUT:5", "", "SelectLayout(5)"},
    {"LAYOUT:6", "Unknown Layout (must be in range 0..5)", ""},
    {"LAYOUT:-1", "Unknown Layout (must be in range 0..5)", ""},
    {"LAYOUT:X", "Wrong number", ""},

    // ONTOP
    {"ONTOP", "", "Display_AlwaysOnTop"},
    {"ONTOP:ON", "", "Publish OnTop=ON; ApplyAlwaysOnTop"},
    {"ONTOP:OFF", "", "Publish OnTop=OFF; ApplyAlwaysOnTop"},
    {"ONTOP:1", "Unknown status (must be ON or OFF)", ""},

    // DSPDIGITSST (style 2, DOT)
    {"DSPDIGITSST", "", "Publish DspDigitsST=2; ApplyDisplayColours"},
    {"DSPDIGITSST:", "", "Publish DspDigitsST=2; ApplyDisplayColours"},
    {"DSPDIGITSST:DOT", "", ""},
    {"DSPDIGITSST:SEG7", "", "Publish DspDigitsST=3; ApplyDisplayColours"},
    {"DSPDIGITSSTSEG16", "", "Publish DspDigitsST=0; ApplyDisplayColours"},
    {"DSPDIGITSST:ITALIC", "Unknown digits style (must be DOT, BULB, SEG7, SEG16)", ""},

    // Colours
    {"DSPDIGITSFG", "Data is required", ""},
    {"DSPDIGITSFG:", "Data is required", ""},
    {"DSPDIGITSFG:LIME", "", ""},
    {"DSPDIGITSFG:RED", "", "Publish DspDigitsFG=9; ApplyDisplayColours"},
    {"DSPDIGITSBG:15", "", "Publish DspDigitsBG=15; ApplyDisplayColours"},
    {"DSPPANELBLUE", "", "Publish DspPanel=12; ApplyDisplayColours"},
    {"DSPTEXT:MAROON", "", "Publish DspText=2; ApplyDisplayColours"},
    {"DSPTEXT:BLACK", "", ""},
    {"DSPFLAGS:TEAL", "", "Publish DspFlags=5; ApplyDisplayColours"},
    {"BTNGENERIC:8", "", "Publish BtnGeneric=1; ApplyButtonColours"},
    {"BTNGENERIC:NAVY", "", ""},
    {"BTNPRESETFM:LIME", "", "Publish BtnPresetFM=4; ApplyButtonColours"},
    {"BTNPRESETAM:PURPLE", "", ""},
    {"BTNPRESETNA:WHITE", "", ""},
    {"SCNSTEREO:FUCHSIA", "", "Publish ScnStereo=13"},
    {"SCNMONO:RED", "", "Publish ScnMono=9"},
    {"SCNPANEL:0", "", "Publish ScnPanel=0"},
    {"SCNTEXT:OLIVE", "", "Publish ScnText=3"},
    {"SCNAXIS:GRAY", "", "Publish ScnAxis=8"},
    {"DSPDIGITSFG:16", "Unknown color", ""},
    {"DSPTEXT:PINK", "Unknown color", ""},
    {"SCNAXIS:-1", "Unknown color", ""},
    {"BTNPRESETNA", "Data is required", ""},

    // ALARM (presets 5 and 12 stored)
    {"ALARM", "Data is required", ""},
    {"ALARM:", "Data is required", ""},
    {"ALARM:07:30", "", "UpdateAlarmDisplay(ON 07:30@5)"},
    {"ALARM07:30", "", "UpdateAlarmDisplay(ON 07:30@5)"},
    {"ALARM:07:30@0", "", "UpdateAlarmDisplay(ON 07:30@5)"},
    {"ALARM:21:45:59@ 12 ", "", "UpdateAlarmDisplay(ON 21:45@12)"},
    {"ALARM:OFF", "", "UpdateAlarmDisplay(OFF 06:30@0)"},
    {"ALARM:25:00", "Bad time", ""},
    {"ALARM:@5", "Bad time", ""},
    {"ALARMOFF", "Bad time", ""},
    {"ALARM:07:30@", "Wrong number", ""},
    {"ALARM:07:30@X", "Wrong number", ""},
    {"ALARM:07:30@101", "Preset index out of range (must be in range 1..100)", ""},
    {"ALARM:07:30@7", "This preset isn't definided", ""},

    // SLEEP
    {"SLEEP", "", "RestartSleepTimer(60000); UpdateSleepDisplay(ON 1)"},
    {"SLEEP:", "", "RestartSleepTimer(60000); UpdateSleepDisplay(ON 1)"},
    {"SLEEP:30", "", "RestartSleepTimer(1800000); UpdateSleepDisplay(ON 30)"},
    {"SLEEP:60", "", "RestartSleepTimer(3600000); UpdateSleepDisplay(ON 60)"},
    {"SLEEP:OFF", "", "StopSleepTimer; UpdateSleepDisplay(OFF 0)"},
    {"SLEEP:90", "The number of minutes must be in range 1..60", ""},
    {"SLEEP:0", "The number of minutes must be in range 1..60", ""},
    {"SLEEP30", "The number of minutes must be in range 1..60", ""},
    {"SLEEP:X", "Wrong number", ""},

    // STRENGHT
    {"STRENGHT", "", "SetSignalThreshold(3)"},
    {"STRENGHT:0", "", "SetSignalThreshold(0)"},
    {"STRENGHT:2", "", "SetSignalThreshold(2)"},
    {"STRENGHT:4", "Bad strenght intensity", ""},
    {"STRENGHT:-1", "Bad strenght intensity", ""},
    {"STRENGHT:A", "Wrong number", ""},

    // RECORD without a sound card: that is tested first
    {"RECORD", "Sound card is required", ""},
    {"RECORD:ON", "Sound card is required", ""},
    {"RECORD:XYZ", "Sound card is required", ""},

    // A lone ":" is no argument wherever one leading ":" is removed
    {"SCAN:", "", "Actions_ScanPrev"},
    {"VOLUME:", "", "Publish Volume=50; UpdateMuteDisplay(OFF)"},
    {"MUTE:", "", "Volume_Mute"},
    {"STEREO:", "", "Actions_Stereo"},
    {"OFF:", "", "QuitProgram(0)"},
    {"WAIT:", "", "SetScripterInterval(1000)"},
    {"HIDE:", "", "Do_Hide"},
    {"SHOW:", "", ""},
    {"POSXY:", "", "CenterWindow"},
    {"CLR:", "", "ClearPreset(5)"},
    {"LAYOUT:", "", "SelectLayout(0)"},
    {"ONTOP:", "", "Display_AlwaysOnTop"},
    {"STRENGHT:", "", "SetSignalThreshold(3)"},
    {"RECORD:", "Sound card is required", ""},

    // Only one separator is taken off; a second one stays in the argument
    {"TUNE::98.5", "Wrong number", ""},
    {"PRESET::12", "Wrong number", ""},
    {"VOLUME::10", "Wrong number", ""},
    {"MUTE::ON", "Unknown status (must be ON or OFF)", ""},
    {"OFF::MUTE", "Unknown shutdown action (must be MUTE)", ""},
    {"WAIT::0:00:05", "Bad time", ""},
    {"CLR::ALL", "Wrong number", ""},
    {"LAYOUT::1", "Wrong number", ""},
    {"DSPDIGITSST::DOT", "Unknown digits style (must be DOT, BULB, SEG7, SEG16)", ""},
    {"DSPDIGITSFG::RED", "Unknown color", ""},
    {"STRENGHT::2", "Wrong number", ""},

    // MEM, SLEEP and ALARM drop the first character whatever it is
    {"MEM::5", "Wrong number", ""},
    {"SLEEPX5", "", "RestartSleepTimer(300000); UpdateSleepDisplay(ON 5)"},
    {"SLEEP::5", "Wrong number", ""},
    {"SLEEPXOFF", "", "StopSleepTimer; UpdateSleepDisplay(OFF 0)"},
    {"SLEEPOFF", "Wrong number", ""},
    {"ALARM OFF", "", "UpdateAlarmDisplay(OFF 06:30@0)"},
    {"ALARMX07:30@12", "", "UpdateAlarmDisplay(ON 07:30@12)"},
    {"ALARM::07:30", "Bad time", ""},

    // Band letters make the number absolute; words are compared whole
    {"TUNE:AM-9", "", "TuneTo(AM,0,0.5200)"},
    {"tune:fm+98.5", "", "TuneTo(FM,0,98.5000)"},
    {"SCAN:LEF", "", "Actions_ScanPrev"},
    {"SCAN:RIGH", "", "Actions_ScanNext"},
    {"OFF:MUTEX", "Unknown shutdown action (must be MUTE)", ""},
    {"CLR:ALLX", "Wrong number", ""},
    {"HIDE:MENUS", "Bad object (must be MENU or FORM)", ""},
    {"ONTOP:YES", "Unknown status (must be ON or OFF)", ""},
};

// Makes one test per row of kCommands under the prefix Macro.
INSTANTIATE_TEST_SUITE_P(Macro, CommandTable, ::testing::ValuesIn(kCommands));

// ---- Commands that need another card or state ----

TEST(MacroLanguage, DoesNothingWhileBusyAndLeavesTheErrorTextAlone)
{
    // While the host is Busy, every command returns true, even ones that would fail or quit. The
    // error text is neither cleared nor set, nothing is called, and the state stays as it was.
    MacroFixture f;
    f.host.Busy = true;
    f.host.Calls.clear();
    const auto before = f.host.snapshot();
    for (const char *command : {"TUNE:FM100", "PRESET:101", "MUTE:ON", "OFF", "LAYOUT:9"}) {
        QString error = QStringLiteral("earlier");
        EXPECT_TRUE(f.interpreter.ExecuteCommand(QLatin1String(command), error)) << command;
        EXPECT_EQ(error, QStringLiteral("earlier")) << command;
    }
    EXPECT_TRUE(f.host.Calls.isEmpty());
    EXPECT_TRUE(f.host.snapshot() == before);
}

TEST(MacroLanguage, ErrorTextStartsEmpty)
{
    // When the host is not Busy, the error text is cleared first. An unknown keyword sets no
    // error, so the text ends up empty.
    MacroFixture f;
    QString error = QStringLiteral("earlier");
    EXPECT_TRUE(f.interpreter.ExecuteCommand(QStringLiteral("FOO"), error));
    EXPECT_TRUE(error.isEmpty());
}

TEST(MacroLanguage, TuneSnapsOnTheCardsOwnStep)
{
    // A card with a 0.05 MHz step at 98.000: +0.12 gives 98.100.
    MacroFixture f(mGemtekRC);
    // The card's own frequency is checked too, not only the logged call.
    f.host.Calls.clear();
    EXPECT_EQ(f.run(QStringLiteral("TUNE:+0.12")), QString());
    EXPECT_EQ(f.host.Calls, QStringList{QStringLiteral("TuneTo(FM,0,98.1000)")});
    EXPECT_DOUBLE_EQ(f.host.card->Frequency(), 98.1);
}

TEST(MacroLanguage, TuneOnAmCountsInKilohertz)
{
    MacroFixture f(mRadioMan);  // a serial radio with AM, kept without a port here
    // Starts from 531 kHz. AM numbers are read in kilohertz and shown in the calls as MHz.
    f.host.card->Tune(false, bAM, 0.531);
    ASSERT_EQ(f.host.card->Band(), bAM);

    // Worked rows: -9 and +9 are relative, 531 - 9 = 522 and 531 + 9 = 540. 1000 is absolute, 1000
    // kHz. AM+9 is an absolute 9 kHz, which comes out as the 520 kHz shown. 1730.4 comes out as
    // 1730 kHz. FM98.5 changes the band.
    const struct {
        const char *command;
        const char *call;
    } cases[] = {
        {"TUNE:-9", "TuneTo(AM,0,0.5220)"},
        {"TUNE:+9", "TuneTo(AM,0,0.5400)"},
        {"TUNE:1000", "TuneTo(AM,0,1.0000)"},
        {"TUNE:AM+9", "TuneTo(AM,0,0.5200)"},
        {"TUNE:AM1730.4", "TuneTo(AM,0,1.7300)"},
        {"TUNE:FM98.5", "TuneTo(FM,0,98.5000)"},
    };
    for (const auto &c : cases) {
        // Retuned before every row so each relative step starts from 531 kHz.
        f.host.card->Tune(false, bAM, 0.531);
        f.host.Calls.clear();
        EXPECT_EQ(f.run(QLatin1String(c.command)), QString()) << c.command;
        EXPECT_EQ(str(f.host.Calls.join(QStringLiteral("; "))), c.call) << c.command;
    }
}

TEST(MacroLanguage, TuneClampsIntoJapaneseFm)
{
    // With Japanese FM set, a request for 100 MHz comes out as 91 MHz.
    MacroFixture f(mRadioMan);
    f.host.card->SetJapaneseFM(true);
    f.host.Calls.clear();
    EXPECT_EQ(f.run(QStringLiteral("TUNE:FM100")), QString());
    EXPECT_EQ(f.host.Calls, QStringList{QStringLiteral("TuneTo(FM,0,91.0000)")});
}

TEST(MacroLanguage, NumbersFollowTheRegionalDecimalSeparator)
{
    MacroFixture f;
    // Declared after the fixture, so its comma decimal and dot time separators replace the
    // fixture's for the rest of the test.
    ScopedRegional comma(RegionalSettings::make(QLatin1Char(','), QLatin1Char('.')));
    f.host.Calls.clear();
    EXPECT_EQ(f.run(QStringLiteral("TUNE:FM98,5")), QString());
    // With a comma decimal separator the dot form is rejected and not tuned, so only one call is
    // logged.
    EXPECT_EQ(f.run(QStringLiteral("TUNE:98.5")), kWrong);
    EXPECT_EQ(f.host.Calls, QStringList{QStringLiteral("TuneTo(FM,0,98.5000)")});

    // Times take the regional separator too.
    f.host.Calls.clear();
    // Times now take '.' between fields and refuse ':'. The five seconds of WAIT become 5000 ms.
    EXPECT_EQ(f.run(QStringLiteral("WAIT:0.00.05")), QString());
    EXPECT_EQ(f.run(QStringLiteral("WAIT:0:00:05")), QStringLiteral("Bad time"));
    EXPECT_EQ(f.run(QStringLiteral("ALARM:07.30")), QString());
    EXPECT_EQ(f.host.AlarmHour, 7);
    EXPECT_EQ(f.host.AlarmMinute, 30);
    EXPECT_EQ(f.host.ScripterInterval, 5000);
}

TEST(MacroLanguage, WaitInATwelveHourLocale)
{
    MacroFixture f;
    // The third argument asks for a 12-hour clock. WAIT is still read as hours, minutes and
    // seconds, and 7:30 PM sets hour 19.
    ScopedRegional twelve(RegionalSettings::make(QLatin1Char('.'), QLatin1Char(':'), true));
    EXPECT_EQ(f.run(QStringLiteral("WAIT:0:00:05")), QString());
    EXPECT_EQ(f.host.ScripterInterval, 5000);
    EXPECT_EQ(f.run(QStringLiteral("ALARM:7:30 PM")), QString());
    EXPECT_EQ(f.host.AlarmHour, 19);
}

TEST(MacroLanguage, VolumeOnAMixerLineIsExactPercent)
{
    // Volume on the sound card's playback line: steps of 1, so +10 from
    // 50 % is 60 %.
    MacroFixture f(mRadioTrack, true);
    f.host.card->SetVolumeLine(0);
    f.host.card->SetVolume(128);
    f.host.Calls.clear();
    EXPECT_EQ(f.run(QStringLiteral("VOLUME:+10")), QString());
    EXPECT_EQ(f.host.card->Volume(), 154);
    EXPECT_EQ(f.host.Items.value(QStringLiteral("Volume")), QStringLiteral("60"));
}

TEST(MacroLanguage, VolumeRoundsOnTheCardsStepsHalvesToEven)
{
    // RadioTrack, steps of 16: 50 % + 10 % = 128 + 26 = 154, which the card
    // makes 160 = 62.5 %, published as 62.
    MacroFixture f;
    // Both the card's volume and the published Volume item are checked.
    ASSERT_EQ(f.host.card->Volume(), 128);
    EXPECT_EQ(f.run(QStringLiteral("VOLUME:+10")), QString());
    EXPECT_EQ(f.host.card->Volume(), 160);
    EXPECT_EQ(f.host.Items.value(QStringLiteral("Volume")), QStringLiteral("62"));
}

TEST(MacroLanguage, VolumeWithoutVolumeControlDoesNothing)
{
    // The GemtekRC has no volume steps (VolumeMax 0). Every VOLUME form returns no error and calls
    // nothing, even X and 10.5, which the table rejects as wrong numbers.
    MacroFixture f(mGemtekRC);
    ASSERT_EQ(f.host.card->VolumeMax(), 0);
    f.host.Calls.clear();
    for (const char *command : {"VOLUME", "VOLUME:50", "VOLUME:X", "VOLUME:10.5"})
        EXPECT_EQ(f.run(QLatin1String(command)), QString()) << command;
    EXPECT_TRUE(f.host.Calls.isEmpty());
}

TEST(MacroLanguage, MuteActsOnTheCard)
{
    // MUTE acts on both the host's flag and the card itself.
    MacroFixture f;
    EXPECT_EQ(f.run(QStringLiteral("MUTE:ON")), QString());
    EXPECT_TRUE(f.host.MuteOn);
    EXPECT_TRUE(f.host.card->Muted());
    EXPECT_EQ(f.run(QStringLiteral("MUTE:OFF")), QString());
    EXPECT_FALSE(f.host.MuteOn);
    EXPECT_FALSE(f.host.card->Muted());
}

TEST(MacroLanguage, MuteIsIgnoredWhenTheCardCannotOrIsSilent)
{
    {
        // At volume 0 on its own volume control the card is already silent.
        MacroFixture f;
        f.host.card->SetVolume(0);
        f.host.Calls.clear();
        EXPECT_EQ(f.run(QStringLiteral("MUTE:ON")), QString());
        EXPECT_TRUE(f.host.Calls.isEmpty());
        EXPECT_FALSE(f.host.MuteOn);
        // A bad word is still an error.
        EXPECT_EQ(f.run(QStringLiteral("MUTE:X")), kStatus);
    }
    {
        // Without any volume control (line -2) volume 0 does not count.
        MacroFixture f;
        f.host.card->SetVolumeLine(-2);
        f.host.Calls.clear();
        EXPECT_EQ(f.run(QStringLiteral("MUTE:ON")), QString());
        EXPECT_TRUE(f.host.MuteOn);
    }
    {
        // Nor on a card whose own volume has no steps: it always reads 0.
        MacroFixture f(mGemtekRC);
        ASSERT_EQ(f.host.card->Volume(), 0);
        EXPECT_EQ(f.run(QStringLiteral("MUTE:ON")), QString());
        EXPECT_TRUE(f.host.MuteOn);
        EXPECT_TRUE(f.host.card->Muted());
        EXPECT_EQ(f.run(QStringLiteral("MUTE:OFF")), QString());
        EXPECT_FALSE(f.host.MuteOn);
        EXPECT_FALSE(f.host.card->Muted());
    }
}

TEST(MacroLanguage, StereoOnACardThatForcesStereoRetunesAndPublishes)
{
    // The Zoltrix can force stereo. STEREO:ON sets the host flag and the card and tunes again to
    // the same 100 MHz. It logs the display update before the Publish, the reverse of MUTE's
    // order.
    MacroFixture f(mZoltrix);
    f.host.card->Tune(false, bFM, 100.0);
    f.host.Calls.clear();
    EXPECT_EQ(f.run(QStringLiteral("STEREO:ON")), QString());
    EXPECT_TRUE(f.host.StereoOn);
    EXPECT_TRUE(f.host.card->Stereo());
    EXPECT_DOUBLE_EQ(f.host.card->Frequency(), 100.0);
    EXPECT_EQ(f.host.Calls, (QStringList{QStringLiteral("UpdateStereoDisplay(ON)"),
                                         QStringLiteral("Publish Stereo=ON")}));
    // STEREO:OFF clears both flags and publishes Stereo as OFF.
    EXPECT_EQ(f.run(QStringLiteral("STEREO:OFF")), QString());
    EXPECT_FALSE(f.host.StereoOn);
    EXPECT_FALSE(f.host.card->Stereo());
    EXPECT_EQ(f.host.Items.value(QStringLiteral("Stereo")), QStringLiteral("OFF"));
}

TEST(MacroLanguage, HideAndShowOnlyChangeWhatIsNotSoYet)
{
    MacroFixture f;
    // Form and menu start hidden, so HIDE and HIDE:MENU call nothing. SHOW:MENU publishes and
    // applies the menu, and SHOW calls Do_Show, which the table's visible window never reaches.
    f.host.FormHidden = true;
    f.host.MenuHidden = true;
    f.host.Calls.clear();
    EXPECT_EQ(f.run(QStringLiteral("HIDE")), QString());
    EXPECT_EQ(f.run(QStringLiteral("HIDE:MENU")), QString());
    EXPECT_TRUE(f.host.Calls.isEmpty());
    EXPECT_EQ(f.run(QStringLiteral("SHOW:MENU")), QString());
    EXPECT_EQ(f.run(QStringLiteral("SHOW")), QString());
    EXPECT_EQ(f.host.Calls, (QStringList{QStringLiteral("Publish HideMenu=OFF"),
                                         QStringLiteral("ApplyMenuVisibility"),
                                         QStringLiteral("Do_Show")}));
    EXPECT_FALSE(f.host.MenuHidden);
}

TEST(MacroLanguage, ClrDoesNothingWithoutCurrentPresetOrWhileScanning)
{
    MacroFixture f;
    // CLR with no current preset does nothing and reports no error.
    f.host.CurrentPreset = 0;
    f.host.Calls.clear();
    EXPECT_EQ(f.run(QStringLiteral("CLR")), QString());
    EXPECT_TRUE(f.host.Calls.isEmpty());
    f.host.CurrentPreset = 5;
    // While scanning, even an explicit CLR:12 is skipped and preset 12 stays stored.
    f.host.Scanning = true;
    EXPECT_EQ(f.run(QStringLiteral("CLR:12")), QString());
    EXPECT_TRUE(f.host.Calls.isEmpty());
    EXPECT_TRUE(f.host.PresetTable[12].Stored);
}

TEST(MacroLanguage, MemWithoutArgument)
{
    {
        // No preset stored: the tuned station becomes preset 1.
        MacroFixture f;
        // With every preset cleared and none current, MEM picks preset 1. With StereoOn set, the
        // call's last field is 1, where the table's rows show 0.
        ClearPresets(f.host.PresetTable);
        f.host.CurrentPreset = 0;
        f.host.StereoOn = true;
        f.host.Calls.clear();
        EXPECT_EQ(f.run(QStringLiteral("MEM")), QString());
        EXPECT_EQ(f.host.Calls, QStringList{QStringLiteral("StorePreset(1,New station,1)")});
        EXPECT_EQ(f.host.PresetTable[1].Name, QStringLiteral("New station"));
    }
    {
        // Presets stored but none current: preset 0, out of range.
        MacroFixture f;
        f.host.CurrentPreset = 0;
        f.host.Calls.clear();
        EXPECT_EQ(f.run(QStringLiteral("MEM")), kRange);
        EXPECT_TRUE(f.host.Calls.isEmpty());
    }
}

TEST(MacroLanguage, PresetAndAlarmWithNothingStored)
{
    // With nothing stored, PRESET and ALARM without an index, or with 0, fail with this text
    // rather than a range or undefined-preset error, and change nothing.
    MacroFixture f;
    ClearPresets(f.host.PresetTable);
    f.host.Calls.clear();
    const auto before = f.host.snapshot();
    for (const char *command : {"PRESET", "PRESET:0", "ALARM:07:30", "ALARM:07:30@0"})
        EXPECT_EQ(f.run(QLatin1String(command)), QStringLiteral("Presets aren't stored")) << command;
    EXPECT_TRUE(f.host.Calls.isEmpty());
    EXPECT_TRUE(f.host.snapshot() == before);
}

TEST(MacroLanguage, AlarmSetsEveryField)
{
    MacroFixture f;
    // Hour, minute and preset all come from one argument, with @ before the preset.
    EXPECT_EQ(f.run(QStringLiteral("ALARM:21:45:59@12")), QString());
    EXPECT_TRUE(f.host.AlarmOn);
    EXPECT_EQ(f.host.AlarmHour, 21);
    EXPECT_EQ(f.host.AlarmMinute, 45);  // seconds dropped
    EXPECT_EQ(f.host.AlarmPreset, 12);
    // The OFF word is matched after trimming and in any case.
    EXPECT_EQ(f.run(QStringLiteral("ALARM: off ")), QString());
    EXPECT_FALSE(f.host.AlarmOn);
}

TEST(MacroLanguage, SleepStartsAndStopsTheTimer)
{
    MacroFixture f;
    // 15 minutes restart the timer at 15 * 60000 = 900000 ms. SLEEP:OFF stops it, and the host
    // then reads -1.
    EXPECT_EQ(f.run(QStringLiteral("SLEEP:15")), QString());
    EXPECT_TRUE(f.host.SleepOn);
    EXPECT_EQ(f.host.SleepMinutes, 15);
    EXPECT_EQ(f.host.SleepInterval, 15 * 60000);
    EXPECT_EQ(f.run(QStringLiteral("SLEEP:OFF")), QString());
    EXPECT_FALSE(f.host.SleepOn);
    EXPECT_EQ(f.host.SleepInterval, -1);
}

TEST(MacroLanguage, RecordWithASoundCard)
{
    MacroFixture f(mRadioTrack, true);
    ASSERT_TRUE(f.host.card->HasWaveDevice());
    f.host.Calls.clear();
    // With a sound card, the bare RECORD calls Wave_Recording. RECORD:OFF with the button up and
    // RECORD:ON with it down call nothing, and only the first RECORD:ON clicks the button. A bad
    // word is still an error.
    EXPECT_EQ(f.run(QStringLiteral("RECORD")), QString());
    EXPECT_EQ(f.run(QStringLiteral("RECORD:OFF")), QString());  // already up
    EXPECT_EQ(f.run(QStringLiteral("RECORD:ON")), QString());
    EXPECT_TRUE(f.host.RecordButtonDown);
    EXPECT_EQ(f.run(QStringLiteral("RECORD:ON")), QString());  // already down
    EXPECT_EQ(f.run(QStringLiteral("RECORD:MAYBE")), kStatus);
    EXPECT_EQ(f.host.Calls,
              (QStringList{QStringLiteral("Wave_Recording"), QStringLiteral("btRecordClick")}));
}

// A quick recording that cannot start fails the command with the window's
// reason, whether it was asked for by ON or by the toggle.
TEST(MacroLanguage, RecordThatCannotStartFailsWithItsReason)
{
    MacroFixture f(mRadioTrack, true);
    const QString reason = QStringLiteral("Cannot start the quick recording in \"/t/\": No space left on device");
    for (const char *command : {"RECORD:ON", "RECORD"}) {
        // The button is put up and the error set again before each command, so both forms meet the
        // same failing start.
        f.host.RecordButtonDown = false;
        f.host.RecordError = reason;
        EXPECT_EQ(f.run(QLatin1String(command)), reason) << command;
        // Taken once: the next command does not fail with it again.
        EXPECT_EQ(f.run(QStringLiteral("RECORD:OFF")), QString()) << command;
    }
}

TEST(MacroLanguage, RecordInTheSmallEditionDoesNothing)
{
    // The edition is process-wide, so the guard puts it back when the test ends, even after a
    // failed check.
    struct EditionGuard {
        Edition saved = edition();
        ~EditionGuard() { setEdition(saved); }
    } guard;
    setEdition(Edition::Small);
    // The Small edition wins over the sound card check. RECORD returns no error here, while the
    // table's rows without a sound card fail.
    MacroFixture f;  // and no sound card
    f.host.Calls.clear();
    for (const char *command : {"RECORD", "RECORD:ON", "RECORD:XYZ"})
        EXPECT_EQ(f.run(QLatin1String(command)), QString()) << command;
    EXPECT_TRUE(f.host.Calls.isEmpty());
}

TEST(MacroLanguage, HugeAndOddTextsAreHandled)
{
    MacroFixture f;
    // 2^20 nines: too big for an integer, so PRESET and POSXY give a wrong number. TUNE parses it
    // to a value that is not finite. ALARM and DSPTEXT fail with their own texts.
    const QString huge(1 << 20, QLatin1Char('9'));
    f.host.Calls.clear();
    EXPECT_EQ(f.run(QStringLiteral("PRESET:") + huge), kWrong);
    EXPECT_EQ(f.run(QStringLiteral("POSXY:") + huge), kWrong);
    EXPECT_EQ(f.run(QStringLiteral("TUNE:") + huge), kWrong);  // not finite
    EXPECT_EQ(f.run(QStringLiteral("ALARM:") + huge), QStringLiteral("Bad time"));
    EXPECT_EQ(f.run(QStringLiteral("DSPTEXT:") + huge), QStringLiteral("Unknown color"));
    // A non-ASCII character after TUNE is a wrong number.
    EXPECT_EQ(f.run(QString::fromUtf8("TUNE:\xC3\x9F")), kWrong);
    // A leading NUL keeps MUTE from being recognised, so there is no error and no call.
    EXPECT_EQ(f.run(QString(QChar(0)) + QStringLiteral("MUTE:ON")), QString());
    EXPECT_TRUE(f.host.Calls.isEmpty());
}

}  // namespace
