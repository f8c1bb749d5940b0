/*
 * Exercises the day-script format: a ';' title line, then one action per line (MuteOn, MuteOff,
 * Off, Beep, Volume, JumpTo, Preset), each with an HHMM time and fields specific to its kind.
 * LoadScript gives 0 with a script, 1 with the script pointer reset for refused content, or 2 for
 * an unreadable file. Action times must rise strictly and start after 00:00. ScriptLine and
 * SaveScript write actions back, consulting a preset table so AM jumps and AM presets are written
 * "MN". Round-trip and fuzz tests require that accepted files write back byte-identically and
 * reload to the same actions under either decimal separator.
 */
#include "model/Script.h"
#include "platform/RegionalSettings.h"

#include "TextFileTestKit.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>

using namespace textfiletest;

namespace {

class ScriptFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Dir.isValid()); }
    QString Path(const QString &Name = QStringLiteral("day.kvs")) const { return Dir.filePath(Name); }
    // Always overwrites the default "day.kvs" before loading it.
    int Load(const QByteArray &Bytes, tScriptP &Script)
    {
        EXPECT_TRUE(WriteBytes(Path(), Bytes));
        return LoadScript(Path(), Script);
    }
    // Clears every preset, so the others read as FM, and stores only slot N as an AM preset at
    // 0.531.
    static tPresetsP PresetsWithAM(int N)
    {
        tPresetsP T;
        ClearPresets(T);
        StorePreset(T[N], QStringLiteral("Medium"), 0.531, bAM, false);
        return T;
    }

    QTemporaryDir Dir;
    // Fixture default: '.' decimal; JumpTo frequencies are read and written with the regional
    // decimal separator.
    ScopedRegional Dot{RegionalSettings::make(QLatin1Char('.'), QLatin1Char(':'))};
};

// Each line is preceded by ";T" and must load as one action.
struct ValidCase {
    const char *Label;
    // Decimal separator in force while this case loads.
    char Decimal;
    const char *Line;
    // Expected action kind and, below, the expected time.
    uint8_t Kind;
    int Hour, Minute;
};

// Keywords, bands and modes are matched without regard to case. Surrounding blanks are trimmed.
// Beep accepts up to 50 times, 20000 and 1000 in its other two fields. Preset accepts 100. The
// frequency must use the current decimal character.
const ValidCase kValid[] = {
    {"mute_on", '.', "MuteOn 0700", akMuteOn, 7, 0},
    {"mute_off_upper", '.', "MUTEOFF 0701", akMuteOff, 7, 1},
    {"off_lower", '.', "off 2359", akOff, 23, 59},
    {"beep", '.', "Beep 0715 3 5000 300", akBeep, 7, 15},
    {"beep_limits", '.', "Beep 0001 50 20000 1000", akBeep, 0, 1},
    {"volume", '.', "Volume 0716 12", akVolume, 7, 16},
    {"jump_dot", '.', "JumpTo 0720 098.500 FM ST", akJumpTo, 7, 20},
    {"jump_comma", ',', "JumpTo 0720 098,500 FM ST", akJumpTo, 7, 20},
    {"jump_am", '.', "jumpto 1200 000.531 am mn", akJumpTo, 12, 0},
    {"preset", '.', "Preset 0800 7 MN", akPreset, 8, 0},
    {"preset_100", '.', "Preset 0800 100 st", akPreset, 8, 0},
    {"leading_blanks_trimmed", '.', "   MuteOn 0930   ", akMuteOn, 9, 30},
};

class ScriptValidLine : public ScriptFileTest, public ::testing::WithParamInterface<ValidCase> {};

TEST_P(ScriptValidLine, LoadsAsOneAction)
{
    const ValidCase &C = GetParam();
    ScopedRegional R(RegionalSettings::make(QLatin1Char(C.Decimal), QLatin1Char(':')));
    tScriptP Script;
    // The ";T" title line comes first because a file without one is refused.
    ASSERT_EQ(0, Load(QByteArray(";T\r\n") + C.Line + "\r\n", Script));
    ASSERT_TRUE(Script);
    ASSERT_EQ(1, Script->Count());
    const zAction &A = *Script->Actions[0];
    EXPECT_EQ(C.Kind, A.Kind);
    EXPECT_EQ(QTime(C.Hour, C.Minute), A.Time);
}

INSTANTIATE_TEST_SUITE_P(Lines, ScriptValidLine, ::testing::ValuesIn(kValid),
                         [](const auto &I) { return std::string(I.param.Label); });

struct InvalidCase {
    const char *Label;
    char Decimal;
    const char *Bytes;
};

// Content rules these cases pin. At least one action is required, and the first line must start
// with ';'. Trailing blank lines are refused. Times must rise strictly, so 0000 cannot come first.
// Fields take exactly one blank between them, with nothing after the last. Volume is at most 20,
// Beep times 1-50, frequency above 0, duration at most 1000. Preset is 1-100. The decimal must
// match the regional one, and nan and inf are refused. One bad line refuses the whole file.
const InvalidCase kInvalid[] = {
    {"empty_file", '.', ""},
    {"title_only", '.', ";Title\r\n"},
    {"no_title_mark", '.', "Title\r\nMuteOn 0700\r\n"},
    {"blank_title", '.', "   \r\nMuteOn 0700\r\n"},
    {"trailing_blank_line", '.', ";T\r\nMuteOn 0700\r\n\r\n"},
    {"trailing_blanks_line", '.', ";T\r\nMuteOn 0700\r\n   \r\n"},
    {"first_at_midnight", '.', ";T\r\nMuteOn 0000\r\n"},
    {"same_minute", '.', ";T\r\nMuteOn 0700\r\nMuteOff 0700\r\n"},
    {"earlier", '.', ";T\r\nMuteOn 0700\r\nMuteOff 0659\r\n"},
    {"unknown_keyword", '.', ";T\r\nMute 0700\r\n"},
    {"no_blank", '.', ";T\r\nMuteOn0700\r\n"},
    {"extra_text_after_time", '.', ";T\r\nMuteOn 0700 x\r\n"},
    {"two_blanks", '.', ";T\r\nMuteOn  0700\r\n"},
    {"hour_24", '.', ";T\r\nMuteOn 2400\r\n"},
    {"minute_60", '.', ";T\r\nMuteOn 0760\r\n"},
    {"short_time", '.', ";T\r\nMuteOn 070\r\n"},
    {"letters_time", '.', ";T\r\nMuteOn 07a0\r\n"},
    {"volume_21", '.', ";T\r\nVolume 0800 21\r\n"},
    {"volume_missing", '.', ";T\r\nVolume 0800\r\n"},
    {"volume_no_blank_at_5", '.', ";T\r\nVolume 08001\r\n"},
    {"beep_times_0", '.', ";T\r\nBeep 0800 0 5000 300\r\n"},
    {"beep_times_51", '.', ";T\r\nBeep 0800 51 5000 300\r\n"},
    {"beep_frequency_0", '.', ";T\r\nBeep 0800 1 0 300\r\n"},
    {"beep_duration_1001", '.', ";T\r\nBeep 0800 1 5000 1001\r\n"},
    {"beep_two_numbers", '.', ";T\r\nBeep 0800 1 5000\r\n"},
    {"beep_four_numbers", '.', ";T\r\nBeep 0800 1 5000 300 4\r\n"},
    {"beep_double_blank", '.', ";T\r\nBeep 0800 1  5000 300\r\n"},
    {"beep_huge", '.', ";T\r\nBeep 0800 99999999999999999999 5000 300\r\n"},
    {"preset_101", '.', ";T\r\nPreset 0800 101 ST\r\n"},
    {"preset_0", '.', ";T\r\nPreset 0800 0 ST\r\n"},
    {"preset_bad_mode", '.', ";T\r\nPreset 0800 7 XX\r\n"},
    {"preset_no_mode", '.', ";T\r\nPreset 0800 7\r\n"},
    {"jump_comma_under_dot", '.', ";T\r\nJumpTo 0720 098,500 FM ST\r\n"},
    {"jump_dot_under_comma", ',', ";T\r\nJumpTo 0720 098.500 FM ST\r\n"},
    {"jump_nan", '.', ";T\r\nJumpTo 0720 nan FM ST\r\n"},
    {"jump_inf", '.', ";T\r\nJumpTo 0720 inf FM ST\r\n"},
    {"jump_bad_band", '.', ";T\r\nJumpTo 0720 098.500 XM ST\r\n"},
    {"jump_bad_mode", '.', ";T\r\nJumpTo 0720 098.500 FM SS\r\n"},
    {"jump_missing_mode", '.', ";T\r\nJumpTo 0720 098.500 FM\r\n"},
    {"bad_line_after_good", '.', ";T\r\nMuteOn 0700\r\nVolume 0800 21\r\nOff 0900\r\n"},
};

class ScriptInvalidFile : public ScriptFileTest, public ::testing::WithParamInterface<InvalidCase> {};

TEST_P(ScriptInvalidFile, IsRefused)
{
    const InvalidCase &C = GetParam();
    ScopedRegional R(RegionalSettings::make(QLatin1Char(C.Decimal), QLatin1Char(':')));
    // Starts non-null so the test shows a refusal actively resets the pointer.
    tScriptP Script = std::make_shared<tScript>();
    EXPECT_EQ(1, Load(QByteArray(C.Bytes), Script));
    EXPECT_FALSE(Script);
}

INSTANTIATE_TEST_SUITE_P(Files, ScriptInvalidFile, ::testing::ValuesIn(kInvalid),
                         [](const auto &I) { return std::string(I.param.Label); });

TEST_F(ScriptFileTest, UnreadableFileGivesTwo)
{
    tScriptP Script = std::make_shared<tScript>();
    // A missing file gives 2 and resets the script; a directory path gives 2 as well.
    EXPECT_EQ(2, LoadScript(Path(QStringLiteral("missing.kvs")), Script));
    EXPECT_FALSE(Script);
    EXPECT_EQ(2, LoadScript(Dir.path(), Script));
}

TEST_F(ScriptFileTest, LoadsTitleFieldsAndSkipsBlankLines)
{
    tScriptP Script;
    // The title's blanks are trimmed. A blank line between actions is skipped, unlike a trailing
    // one. A bare "\n" ending and a final line without an ending are accepted.
    ASSERT_EQ(0, Load(";  Morning \r\n"
                      "Beep 0715 3 4000 250\r\n"
                      "\r\n"
                      "Volume 0716 12\n"
                      "JumpTo 0720 098.500 fm st\r\n"
                      "JumpTo 0721 000.531 AM ST\r\n"
                      "Preset 0800 7 ST\r\n"
                      "Preset 0801 8 MN\r\n"
                      "Off 2200",
                      Script));
    EXPECT_EQ(QStringLiteral("Morning"), Script->Title);  // trimmed, as the writer trims it
    ASSERT_EQ(7, Script->Count());
    const auto &A = Script->Actions;
    // Each keyword must yield its own concrete action class, checked by dynamic_cast.
    auto *Beep = dynamic_cast<zBeep *>(A[0].get());
    ASSERT_TRUE(Beep);
    EXPECT_EQ(3, Beep->Times);
    EXPECT_EQ(4000, Beep->Frequency);
    EXPECT_EQ(250, Beep->Duration);
    auto *Volume = dynamic_cast<zVolume *>(A[1].get());
    ASSERT_TRUE(Volume);
    EXPECT_EQ(12, Volume->Volume);
    auto *Fm = dynamic_cast<zJumpTo *>(A[2].get());
    ASSERT_TRUE(Fm);
    EXPECT_DOUBLE_EQ(98.5, Fm->Frequency);
    EXPECT_EQ(bFM, Fm->Band);
    EXPECT_FALSE(Fm->Stereo);  // "st" validates but is not forced stereo
    auto *Am = dynamic_cast<zJumpTo *>(A[3].get());
    ASSERT_TRUE(Am);
    EXPECT_EQ(bAM, Am->Band);
    EXPECT_FALSE(Am->Stereo);  // an AM jump is written "MN" whatever it read
    auto *P7 = dynamic_cast<zPreset *>(A[4].get());
    ASSERT_TRUE(P7);
    EXPECT_EQ(7, P7->Preset);
    // For Preset lines the mode is kept: "ST" sets Stereo, and "MN" clears it.
    EXPECT_TRUE(P7->Stereo);
    auto *P8 = dynamic_cast<zPreset *>(A[5].get());
    ASSERT_TRUE(P8);
    EXPECT_FALSE(P8->Stereo);
    EXPECT_EQ(akOff, A[6]->Kind);
    EXPECT_EQ(QTime(22, 0), A[6]->Time);
}

TEST(ScriptWords, KeywordsTimesBandsAndModes)
{
    EXPECT_EQ(akMuteOn, ScriptCommand(QStringLiteral("muteon")));
    EXPECT_EQ(akPreset, ScriptCommand(QStringLiteral("PRESET")));
    // Unknown and empty keywords map to the generic akAction kind.
    EXPECT_EQ(akAction, ScriptCommand(QStringLiteral("Jump")));
    EXPECT_EQ(akAction, ScriptCommand(QString()));
    // Only the first four characters are examined, so trailing text does not matter.
    EXPECT_TRUE(IsTimeHHMM(QStringLiteral("2359 and more")));
    EXPECT_FALSE(IsTimeHHMM(QStringLiteral("2360")));
    EXPECT_FALSE(IsTimeHHMM(QStringLiteral("235")));
    EXPECT_FALSE(IsTimeHHMM(QStringLiteral("\u0661\u0662\u0663\u0664")));  // not ASCII digits
    // Band names are accepted with blanks around them.
    EXPECT_TRUE(IsBandName(QStringLiteral(" fm ")));
    EXPECT_FALSE(IsBandName(QStringLiteral("FS")));
    EXPECT_TRUE(IsStereoMode(QStringLiteral("mn")));
    EXPECT_FALSE(IsStereoMode(QStringLiteral("MO")));
}

TEST(ScriptDefaults, ConstructorsGiveThePartDefaults)
{
    const QTime T(7, 0);
    zBeep Beep(T);
    EXPECT_EQ(akBeep, Beep.Kind);
    EXPECT_EQ(1, Beep.Times);
    EXPECT_EQ(5000, Beep.Frequency);
    EXPECT_EQ(300, Beep.Duration);
    EXPECT_EQ(0, zVolume(T).Volume);
    // An explicit frequency argument overrides the band default.
    zJumpTo Am(T, bAM, true, 0.53);
    EXPECT_DOUBLE_EQ(0.53, Am.Frequency);
    EXPECT_TRUE(Am.Stereo);
    zJumpTo Fm(T, bFM, false);
    // With no frequency given, an FM jump starts at 76.0.
    EXPECT_DOUBLE_EQ(76.0, Fm.Frequency);
    zPreset P(T, true);
    EXPECT_EQ(0, P.Preset);
    EXPECT_TRUE(P.Stereo);
    // Clone keeps the concrete type and kind.
    auto Copy = Beep.Clone();
    ASSERT_TRUE(dynamic_cast<zBeep *>(Copy.get()));
    EXPECT_EQ(akBeep, Copy->Kind);
}

TEST_F(ScriptFileTest, WriterUsesMonoForAMJumpsAndAMPresets)
{
    const tPresetsP Presets = PresetsWithAM(9);
    zJumpTo Am(QTime(7, 1), bAM, true);
    Am.Frequency = 1.62;
    // Frequencies are written zero-padded to three integer digits with three decimals; an AM jump
    // is "MN" even when Stereo is set.
    EXPECT_EQ(QStringLiteral("JumpTo 0701 001.620 AM MN"), ScriptLine(Am, Presets));
    zJumpTo Fm(QTime(7, 2), bFM, true);
    Fm.Frequency = 98.5;
    EXPECT_EQ(QStringLiteral("JumpTo 0702 098.500 FM ST"), ScriptLine(Fm, Presets));
    zPreset OnAM(QTime(8, 0), true);
    OnAM.Preset = 9;
    // Preset 9 is AM in the table, so it is written "MN" despite Stereo.
    EXPECT_EQ(QStringLiteral("Preset 0800 9 MN"), ScriptLine(OnAM, Presets));
    zPreset OnFM(QTime(8, 1), true);
    OnFM.Preset = 10;  // cleared slots read as FM
    EXPECT_EQ(QStringLiteral("Preset 0801 10 ST"), ScriptLine(OnFM, Presets));
    zPreset Mono(QTime(8, 2), false);
    Mono.Preset = 10;
    // A mono action stays "MN" on an FM preset.
    EXPECT_EQ(QStringLiteral("Preset 0802 10 MN"), ScriptLine(Mono, Presets));
    zPreset OutOfTable(QTime(8, 3), true);
    OutOfTable.Preset = 200;
    // A preset outside the table is written from its own Stereo flag, with no failure.
    EXPECT_EQ(QStringLiteral("Preset 0803 200 ST"), ScriptLine(OutOfTable, Presets));
}

TEST_F(ScriptFileTest, RoundTripIsByteIdenticalWithEitherSeparator)
{
    const tPresetsP Presets = PresetsWithAM(9);
    for (const char Decimal : {'.', ','}) {
        ScopedRegional R(RegionalSettings::make(QLatin1Char(Decimal), QLatin1Char(':')));
        // The accented title checks that UTF-8 survives the round trip; '#' stands in for the
        // decimal character.
        const QByteArray Original = QStringLiteral(";Caf\u00e9 schedule\r\n"
                                                   "MuteOn 0001\r\n"
                                                   "MuteOff 0100\r\n"
                                                   "Beep 0715 3 5000 300\r\n"
                                                   "Volume 0716 12\r\n"
                                                   "JumpTo 0720 098#500 FM ST\r\n"
                                                   "JumpTo 0721 001#620 AM MN\r\n"
                                                   "JumpTo 0722 076#000 FM MN\r\n"
                                                   "Preset 0800 7 ST\r\n"
                                                   "Preset 0801 9 MN\r\n"
                                                   "Preset 0802 100 MN\r\n"
                                                   "Off 2359\r\n")
                                        .replace(QLatin1Char('#'), QLatin1Char(Decimal))
                                        .toUtf8();
        tScriptP Script;
        ASSERT_EQ(0, Load(Original, Script)) << Original.toStdString();
        const QString Copy = Path(QStringLiteral("copy.kvs"));
        ASSERT_TRUE(SaveScript(Copy, Script->Title, Script->Actions, Presets));
        // Byte identity covers CRLF endings, HHMM times, number formats and the title line.
        EXPECT_EQ(Original, ReadBytes(Copy)) << Decimal;
        tScriptP Again;
        ASSERT_EQ(0, LoadScript(Copy, Again));
        ASSERT_EQ(Script->Count(), Again->Count());
        for (int I = 0; I < Script->Count(); ++I) {
            // Actions are compared through their written lines plus their times.
            EXPECT_EQ(ScriptLine(*Script->Actions[I], Presets), ScriptLine(*Again->Actions[I], Presets));
            EXPECT_EQ(Script->Actions[I]->Time, Again->Actions[I]->Time);
        }
    }
}

TEST_F(ScriptFileTest, WriterTrimsTheTitle)
{
    ASSERT_TRUE(SaveScript(Path(), QStringLiteral("  Evening  "), {std::make_shared<zOff>(QTime(21, 0))},
                           PresetsWithAM(1)));
    // The title is trimmed on writing, and each line ends with CRLF.
    EXPECT_EQ(QByteArray(";Evening\r\nOff 2100\r\n"), ReadBytes(Path()));
}

TEST_F(ScriptFileTest, FailedWriteKeepsThePreviousFile)
{
    const QByteArray Old = ";Old\r\nOff 2100\r\n";
    ASSERT_TRUE(WriteBytes(Path(), Old));
    std::vector<zActionP> Actions;
    // 199 beeps at minutes 1 to 199 keep the times rising and make the file far larger than 100
    // bytes.
    for (int M = 1; M < 200; ++M)
        Actions.push_back(std::make_shared<zBeep>(QTime(M / 60, M % 60)));
    {
        FileSizeLimit Limit(100);
        // The save must fail while the FileSizeLimit object is in scope.
        EXPECT_FALSE(SaveScript(Path(), QStringLiteral("New"), Actions, PresetsWithAM(1)));
    }
    // A failed save must leave the earlier file's bytes intact.
    EXPECT_EQ(Old, ReadBytes(Path()));
}

TEST_F(ScriptFileTest, MovedActionsOutliveTheLoadedScript)
{
    tScriptP Loaded;
    ASSERT_EQ(0, Load(";T\r\nBeep 0715 3 5000 300\r\nOff 0900\r\n", Loaded));
    tScript Active;
    Active.Title = Loaded->Title;
    Active.Actions = Loaded->Actions;  // by reference, as the callers move them
    // The weak_ptr watches the first action without keeping it alive.
    std::weak_ptr<zAction> Watch = Active.Actions[0];
    Loaded->Clear();
    Loaded.reset();
    // Active's shared_ptr copies still own the action after the loaded script is cleared and
    // released.
    ASSERT_FALSE(Watch.expired());
    EXPECT_EQ(3, static_cast<zBeep &>(*Active.Actions[0]).Times);
    Active.Clear();
    // Clearing the last owner frees the action.
    EXPECT_TRUE(Watch.expired());
}

TEST(ScriptMessages, KeepTheirTexts)
{
    // Texts are pinned byte for byte, so any edit to a message constant fails here.
    EXPECT_STREQ("Script write error", kScriptWriteError);
    EXPECT_STREQ("The script files is corrupt", kScriptCorrupt);
    EXPECT_STREQ("Read error or disk not ready", kScriptReadError);
}

TEST_F(ScriptFileTest, FuzzedInputsNeverCrashAndStayOrdered)
{
    const QByteArray Valid = ";Fuzz\r\nMuteOn 0001\r\nBeep 0715 3 5000 300\r\nVolume 0716 12\r\n"
                             "JumpTo 0720 098.500 FM ST\r\nPreset 0800 7 MN\r\nMuteOff 0900\r\nOff 2359\r\n";
    // A fixed seed keeps the inputs the same on every run.
    Mutator M(0x6b7673);
    int Loaded = 0;
    for (int I = 0; I < 2000; ++I) {
        // Random bodies get a ';' prefix so the title rule is met and the action lines are what
        // gets tested.
        const QByteArray Input = I % 5 == 0 ? QByteArray(";") + M.RandomBytes(200) : M.Mutate(Valid);
        tScriptP Script = std::make_shared<tScript>();
        const int Result = Load(Input, Script);
        // The file is always written, so 2 (unreadable) must never appear.
        ASSERT_TRUE(Result == 0 || Result == 1) << I;
        if (Result != 0) {
            ASSERT_FALSE(Script);
            continue;
        }
        ++Loaded;
        ASSERT_TRUE(Script);
        ASSERT_GT(Script->Count(), 0);
        // Starting at 00:00 with a strict comparison mirrors the loader's rule that the first
        // action lies after midnight.
        QTime Previous(0, 0);
        for (const zActionP &A : Script->Actions) {
            ASSERT_TRUE(A);
            // Accepted kinds fall between akMuteOn and akOff in the enumeration, never the generic
            // akAction.
            ASSERT_GE(A->Kind, akMuteOn);
            ASSERT_LE(A->Kind, akOff);
            ASSERT_GT(A->Time, Previous);
            Previous = A->Time;
            if (auto *J = dynamic_cast<zJumpTo *>(A.get())) {
                // nan and inf must never reach a loaded jump.
                ASSERT_TRUE(std::isfinite(J->Frequency));
            }
            if (auto *P = dynamic_cast<zPreset *>(A.get())) {
                ASSERT_TRUE(P->Preset >= 1 && P->Preset <= 100);
            }
        }
    }
    EXPECT_GT(Loaded, 0);
}

// Every field of an action, the frequency to the last bit.
QString Describe(const zAction &A)
{
    // Kind is printed as a number, and the time to the millisecond, so any hidden seconds would
    // show.
    QString D = QStringLiteral("%1 %2").arg(A.Kind).arg(A.Time.toString(QStringLiteral("HH:mm:ss.zzz")));
    if (const auto *B = dynamic_cast<const zBeep *>(&A))
        D += QStringLiteral(" %1 %2 %3").arg(B->Times).arg(B->Frequency).arg(B->Duration);
    if (const auto *V = dynamic_cast<const zVolume *>(&A))
        D += QStringLiteral(" %1").arg(V->Volume);
    if (const auto *J = dynamic_cast<const zJumpTo *>(&A))
        D += QStringLiteral(" %1 %2 %3").arg(J->Frequency, 0, 'g', 17).arg(J->Band).arg(J->Stereo);
    if (const auto *P = dynamic_cast<const zPreset *>(&A))
        D += QStringLiteral(" %1 %2").arg(P->Preset).arg(P->Stereo);
    return D;
}

QStringList Describe(const tScript &S)
{
    // The title comes first, then one entry per action, in order.
    QStringList D{S.Title};
    for (const zActionP &A : S.Actions)
        D << Describe(*A);
    return D;
}

// Any script the reader takes, edited (blanks, control characters and a lone
// carriage return in its title, long frequencies, AM jumps marked "ST"),
// loads, saves and loads to the same title and actions.
TEST_F(ScriptFileTest, EditedFilesLoadSaveAndLoadTheSame)
{
    // The pieces are blanks, control characters, a lone carriage return, digits, modes, bands and
    // both decimal characters.
    const QList<QByteArray> Pieces{" ", "\x01", "\r", "\t", "3", "9", "0", "ST", "AM", "st", ",", "."};
    const QByteArray Valid = ";Fuzz day\r\nMuteOn 0001\r\nBeep 0715 3 5000 300\r\nVolume 0716 12\r\n"
                             "JumpTo 0720 098.500 FM ST\r\nJumpTo 0721 001.620 AM MN\r\nPreset 0800 7 MN\r\n"
                             "MuteOff 0900\r\nOff 2359\r\n";
    const tPresetsP Presets = [] {
        tPresetsP T;
        ClearPresets(T);  // every preset FM: a Preset line keeps its mode
        return T;
    }();
    Mutator M(0x6b7690);
    int RoundTrips = 0;
    for (int I = 0; I < 2000; ++I) {
        // The pieces are spliced into the valid script.
        const QByteArray Input = M.Sprinkle(Valid, Pieces, 3, 4);
        tScriptP First;
        // Refused edits are skipped; only accepted ones must round-trip.
        if (Load(Input, First) != 0)
            continue;
        const QString Copy = Path(QStringLiteral("copy.kvs"));
        ASSERT_TRUE(SaveScript(Copy, First->Title, First->Actions, Presets));
        tScriptP Second;
        ASSERT_EQ(0, LoadScript(Copy, Second)) << I << " " << Input.toHex().toStdString();
        // Full descriptions are compared, so title, times, fields and exact frequencies must all
        // survive.
        ASSERT_EQ(Describe(*First), Describe(*Second)) << I << " " << Input.toHex().toStdString();
        ++RoundTrips;
    }
    // At least 60 of the 2000 edits must load, so the round trip is really exercised.
    EXPECT_GT(RoundTrips, 60);
}

}  // namespace
