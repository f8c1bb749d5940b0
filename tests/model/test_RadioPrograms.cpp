/*
 * Exercises the radio-program table: the per-slot and pairwise rules of CheckRadioPrograms,
 * parsing and formatting of fixed-column lines, and loading and saving whole files. A fixture owns
 * a temporary directory and a regional setting with ':' as time separator, and each test starts
 * from a cleared table. Load writes the given bytes to one file and reads them back through
 * LoadRadioPrograms, whose result codes the tests pin: 0 accepted, 1 refused content, 2
 * unreadable. On every refusal the destination table must stay exactly as it was, which is checked
 * against a sentinel table. Round-trip and fuzz tests require that whatever loads also saves and
 * reloads unchanged.
 */
#include "model/RadioPrograms.h"
#include "platform/RegionalSettings.h"

#include "TextFileTestKit.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace textfiletest;

namespace {

// Builds one record from plain C strings; the station is narrowed to uint8_t, and the cases here
// use 0 to 100.
tRadioProg Prog(const char *Name, int Station, const char *Start, const char *Stop, const char *Days)
{
    tRadioProg P;
    P.Description = QString::fromUtf8(Name);
    P.Station = static_cast<uint8_t>(Station);
    P.Start = QString::fromUtf8(Start);
    P.Stop = QString::fromUtf8(Stop);
    P.Days = QString::fromUtf8(Days);
    return P;
}

// The message is pre-filled with "not run", so a checker that returns without writing it cannot
// look valid. The expectation ties the boolean result to an empty message. The message is
// returned, and it is empty when the table passes.
QString Check(const tRadioProgs &Table)
{
    QString Message = QStringLiteral("not run");
    const bool Valid = CheckRadioPrograms(Table, Message);
    EXPECT_EQ(Valid, Message.isEmpty());
    return Message;
}

class RadioProgramsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed temporary directory stops the test before any file is written.
        ASSERT_TRUE(Dir.isValid());
        // Every slot gets the blank record that RecordHelpers inspects: "00:00" times, "_______"
        // days, no station.
        ClearRadioPrograms(Table);
    }
    QString Path(const QString &Name = QStringLiteral("week.rp")) const { return Dir.filePath(Name); }
    // Always uses the default path, so each call replaces the previous file's content.
    int Load(const QByteArray &Bytes, tRadioProgs &Into)
    {
        EXPECT_TRUE(WriteBytes(Path(), Bytes));
        return LoadRadioPrograms(Path(), Into);
    }
    // Blank except slot 4. After a refused load, comparing with a fresh sentinel shows nothing was
    // touched. After an accepted load, slot 4 must be blank because the load replaces the whole
    // table.
    static tRadioProgs Sentinel()
    {
        tRadioProgs T;
        ClearRadioPrograms(T);
        T[4] = Prog("KEPT", 9, "06:00", "07:00", "_M_____");
        return T;
    }
    static bool Same(const tRadioProgs &A, const tRadioProgs &B)
    {
        // Index 0 through kRadioProgramCount inclusive are compared, so the table must hold
        // kRadioProgramCount + 1 entries. Lines whose slot field reads "00" land in slot 100.
        for (int I = 0; I <= kRadioProgramCount; ++I)
            if (A[I].Description != B[I].Description || A[I].Station != B[I].Station ||
                A[I].Start != B[I].Start || A[I].Stop != B[I].Stop || A[I].Days != B[I].Days)
                return false;
        return true;
    }

    QTemporaryDir Dir;
    // Fixture default: '.' decimal and ':' time separator; tests needing another separator declare
    // their own ScopedRegional in the test body.
    ScopedRegional Colon{RegionalSettings::make(QLatin1Char('.'), QLatin1Char(':'))};
    tRadioProgs Table;
};

// One program in slot 5 (and, when Other is set, another in slot 9).
struct CheckCase {
    const char *Label;
    // Captureless lambdas in the case table convert to this plain function pointer.
    tRadioProg (*Make)();
    // Expected checker text; "" means the record must pass.
    const char *Message;
};

// Rules these cases pin. Name legality is checked before station, times and days. Station 0 is
// missing and 100 is valid. A start of 00:00 counts as no start, and a stop of 00:00 as no stop. A
// range crossing midnight, or one with equal ends, is refused as start after stop. Days need
// exactly seven upper-case characters, each either '_' or the letter of its position in SMTWTFS.
// Times must use the current separator and reachable clock values.
const CheckCase kSingle[] = {
    {"valid_late", [] { return Prog("NEWS", 3, "23:00", "23:59", "SMTWTFS"); }, ""},
    {"valid_from_midnight", [] { return Prog("NIGHT_1", 100, "00:00", "00:30", "S______"); }, ""},
    {"lower_case_name_is_legal", [] { return Prog("news", 3, "08:00", "09:00", "_M_____"); }, ""},
    {"name_missing", [] { return Prog("", 3, "08:00", "09:00", "_M_____"); }, kRPNameMissing},
    {"name_blank", [] { return Prog("MY SHOW", 3, "08:00", "09:00", "_M_____"); }, kRPIllegalName},
    {"name_accent", [] { return Prog("CAF\xc3\x89", 3, "08:00", "09:00", "_M_____"); }, kRPIllegalName},
    {"station_missing", [] { return Prog("A", 0, "08:00", "09:00", "_M_____"); }, kRPStationMissing},
    {"not_blank_when_a_time_is_set", [] { return Prog("", 0, "08:00", "00:00", "_______"); }, kRPNameMissing},
    {"both_times_midnight", [] { return Prog("A", 3, "00:00", "00:00", "_M_____"); }, kRPStartMissing},
    {"stop_missing", [] { return Prog("A", 3, "08:00", "00:00", "_M_____"); }, kRPStopMissing},
    {"past_midnight", [] { return Prog("A", 3, "22:00", "02:00", "_M_____"); }, kRPStartAfterStop},
    {"start_equals_stop", [] { return Prog("A", 3, "08:00", "08:00", "_M_____"); }, kRPStartAfterStop},
    {"no_week_day", [] { return Prog("A", 3, "08:00", "09:00", "_______"); }, kRPNoWeekDay},
    {"days_shifted", [] { return Prog("A", 3, "08:00", "09:00", "MTWTFSS"); }, kRPWeekDataError},
    {"days_lower_case", [] { return Prog("A", 3, "08:00", "09:00", "smtwtfs"); }, kRPWeekDataError},
    {"days_short", [] { return Prog("A", 3, "08:00", "09:00", "SM"); }, kRPWeekDataError},
    {"first_failure_wins", [] { return Prog("A B", 0, "00:00", "00:00", "_______"); }, kRPIllegalName},
    // A time no clock reaches can never start or stop a recording.
    {"start_letters", [] { return Prog("A", 3, "ab:cd", "ef:gh", "_M_____"); }, kRPStartMissing},
    {"stop_letters", [] { return Prog("A", 3, "08:00", "ef:gh", "_M_____"); }, kRPStopMissing},
    {"start_hour_24", [] { return Prog("A", 3, "24:00", "24:30", "_M_____"); }, kRPStartMissing},
    {"stop_minute_60", [] { return Prog("A", 3, "08:00", "08:60", "_M_____"); }, kRPStopMissing},
    {"start_control_character", [] { return Prog("A", 3, "0\r:00", "0\x1f:00", "_M_____"); }, kRPStartMissing},
    {"stop_blank", [] { return Prog("A", 3, "08:00", "09: 0", "_M_____"); }, kRPStopMissing},
    {"start_other_separator", [] { return Prog("A", 3, "08.00", "09:00", "_M_____"); }, kRPStartMissing},
};

// Combines the fixture with a parameter so each CheckCase runs on a freshly cleared table.
class RadioProgramCheck : public RadioProgramsTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(RadioProgramCheck, GivesThePartMessage)
{
    // Only slot 5 is filled; the other slots stay blank from SetUp, so only per-slot rules can
    // fire.
    Table[5] = GetParam().Make();
    EXPECT_EQ(QString::fromUtf8(GetParam().Message), Check(Table));
}

// Each label becomes the test name, so labels must be unique and use only letters, digits and '_'.
INSTANTIATE_TEST_SUITE_P(Rules, RadioProgramCheck, ::testing::ValuesIn(kSingle),
                         [](const auto &I) { return std::string(I.param.Label); });

TEST_F(RadioProgramsTest, PairsSameNameAndOverlap)
{
    Table[2] = Prog("JAZZ", 1, "08:00", "09:00", "_M_____");
    Table[7] = Prog("jazz", 2, "10:00", "11:00", "__T____");
    // Names compare without regard to case ("JAZZ" and "jazz"), but they clash only when the two
    // programs share a week day.
    EXPECT_EQ(QString(), Check(Table));  // same name, no shared day
    Table[7].Days = QStringLiteral("_MT____");
    // The message names the later slot first, then the earlier one.
    EXPECT_EQ(QStringLiteral("Radio program 7 has the same name of radio program 2"), Check(Table));

    Table[7] = Prog("BLUES", 2, "09:00", "10:00", "_M_____");
    // Ranges 08:00-09:00 and 09:00-10:00 on the same day pass; moving the first stop to 09:01
    // makes them overlap.
    EXPECT_EQ(QString(), Check(Table));  // 08:00-09:00 and 09:00-10:00 touch only
    Table[2].Stop = QStringLiteral("09:01");
    EXPECT_EQ(QStringLiteral("radio program 7 overlais radio program 2"), Check(Table));

    // Per slot rules come before the pairs; a later slot's own fault wins.
    Table[60] = Prog("X", 1, "08:00", "09:00", "_______");
    // The expected result is the bare per-slot text, with no slot number added.
    EXPECT_EQ(QString::fromLatin1(kRPNoWeekDay), Check(Table));
}

TEST_F(RadioProgramsTest, RecordHelpers)
{
    EXPECT_TRUE(RadioProgramIsBlank(Table[1]));
    // A cleared record uses the current ':' separator in its times.
    EXPECT_EQ(QStringLiteral("00:00"), Table[1].Start);
    EXPECT_EQ(QStringLiteral("_______"), Table[1].Days);
    // A station alone is enough to make a record non-blank.
    Table[1].Station = 3;
    EXPECT_FALSE(RadioProgramIsBlank(Table[1]));

    EXPECT_TRUE(IsWeekMask(QStringLiteral("SMTWTFS")));
    EXPECT_TRUE(IsWeekMask(QStringLiteral("_______")));
    EXPECT_TRUE(IsWeekMask(QStringLiteral("S_____S")));
    // IsWeekMask needs length seven and the right letter per position; 'T' in the Sunday position
    // fails.
    EXPECT_FALSE(IsWeekMask(QStringLiteral("SMTWTFSS")));
    EXPECT_FALSE(IsWeekMask(QStringLiteral("TMTWTFS")));

    EXPECT_FALSE(SharesWeekDay(QStringLiteral("_______"), QStringLiteral("_______")));
    EXPECT_FALSE(SharesWeekDay(QStringLiteral("S______"), QStringLiteral("______S")));
    EXPECT_TRUE(SharesWeekDay(QStringLiteral("S_____S"), QStringLiteral("______S")));
    // Masks of different lengths share no day rather than raising an error.
    EXPECT_FALSE(SharesWeekDay(QStringLiteral("SM"), QString()));

    // Lower case, digits and '_' are legal; '-' is not.
    EXPECT_TRUE(IsProgramName(QStringLiteral("morning_news_7")));
    EXPECT_FALSE(IsProgramName(QStringLiteral("a-b")));
    EXPECT_FALSE(IsProgramName(QStringLiteral("stra\u00dfe")));  // upper case "SS" is no excuse
    // The dotless i is refused even though its upper case is the ASCII 'I'.
    EXPECT_FALSE(IsProgramName(QStringLiteral("\u0131")));
}

TEST_F(RadioProgramsTest, ParseFillsTheSlotWithTheSystemTimeSeparator)
{
    // The time separator becomes '.', so parsed times must be rewritten with it.
    ScopedRegional Dot(RegionalSettings::make(QLatin1Char(','), QLatin1Char('.')));
    ClearRadioPrograms(Table);
    // Columns: days 0-6 "_M_W___", start 7-11 "08:30", stop 12-16 "09x15" (any third character),
    // station 17-18 "00", which is read as 100, and the name from 19 on, "morning", stored as
    // "MORNING".
    EXPECT_EQ(rpParsed, ParseRadioProgramLine(QStringLiteral("_M_W___08:3009x1500morning"), 12, Table));
    EXPECT_EQ(QStringLiteral("_M_W___"), Table[12].Days);
    EXPECT_EQ(QStringLiteral("08.30"), Table[12].Start);
    EXPECT_EQ(QStringLiteral("09.15"), Table[12].Stop);
    EXPECT_EQ(100, Table[12].Station);
    EXPECT_EQ(QStringLiteral("MORNING"), Table[12].Description);  // as it is written

    // Every failing parse below must leave slot 12 as it was.
    const tRadioProg Before = Table[12];
    EXPECT_EQ(rpStationNotNumber, ParseRadioProgramLine(QStringLiteral("_M_W___08:3009:15x7NAME"), 12, Table));
    // A line too short to reach the station column reports the same code as a non-numeric station.
    EXPECT_EQ(rpStationNotNumber, ParseRadioProgramLine(QStringLiteral("_M_W"), 12, Table));
    // "-7" reads as a number, so it fails on range rather than on form.
    EXPECT_EQ(rpStationOutOfRange, ParseRadioProgramLine(QStringLiteral("_M_W___08:3009:15-7NAME"), 12, Table));
    // Slot index 101 lies past the table and is refused with the range code, even though the
    // station "07" is valid.
    EXPECT_EQ(rpStationOutOfRange, ParseRadioProgramLine(QStringLiteral("_M_W___08:3009:1507NAME"), 101, Table));
    EXPECT_EQ(Before.Station, Table[12].Station);
    EXPECT_EQ(Before.Description, Table[12].Description);
}

TEST_F(RadioProgramsTest, EntryAndLineHaveTheFixedColumns)
{
    const tRadioProg P = Prog("news_7", 100, "07:00", "07:30", "_mtwtf_");
    // Entry: days upper-cased, station 100 written "00", name upper-cased, no slot prefix.
    EXPECT_EQ(QStringLiteral("_MTWTF_07:0007:3000NEWS_7"), RadioProgramEntry(P));
    // Line: a two-digit slot prefix before the entry; slot 100 is written "00".
    EXPECT_EQ(QStringLiteral("00_MTWTF_07:0007:3000NEWS_7"), RadioProgramLine(100, P));
    EXPECT_EQ(QStringLiteral("05_MTWTF_07:0007:3000NEWS_7"), RadioProgramLine(5, P));
}

struct FileCase {
    const char *Label;
    // Raw file content, written to disk byte for byte.
    const char *Bytes;
    // Expected LoadRadioPrograms result: 0, 1 or 2.
    int Result;
};

// A 20-character line lacks the second station digit, and a 21-character line has an empty name;
// both give 1. A non-numeric station gives 2, while "-7" gives 1. A blank line, lower-case days,
// or an overlap between two lines refuses the whole file. A later line for the same slot replaces
// the earlier one. An empty file loads as an empty table.
const FileCase kFiles[] = {
    {"empty_file_is_an_empty_list", "", 0},
    {"one_program", "05_M_____08:0009:0007NEWS\r\n", 0},
    {"slot_00_is_100", "00_M_____08:0009:0007NEWS\r\n", 0},
    {"twenty_characters", "05_M_____08:0009:000\r\n", 1},
    {"twenty_one_gives_empty_name", "05_M_____08:0009:0007\r\n", 1},
    {"one_character_name", "05_M_____08:0009:0007X\r\n", 0},
    {"blank_name_trimmed_away", "05_M_____08:0009:0007 \r\n", 1},
    {"slot_not_a_number", "x5_M_____08:0009:0007NEWS\r\n", 1},
    {"slot_negative", "-1_M_____08:0009:0007NEWS\r\n", 1},
    {"station_not_a_number", "05_M_____08:0009:00x7NEWS\r\n", 2},
    {"station_negative", "05_M_____08:0009:00-7NEWS\r\n", 1},
    {"lower_case_days", "05_m_____08:0009:0007NEWS\r\n", 1},
    {"blank_line", "05_M_____08:0009:0007NEWS\r\n\r\n", 1},
    {"overlap", "05_M_____08:0009:0007NEWS\r\n06_M_____08:3009:3008JAZZ\r\n", 1},
    {"later_line_replaces", "05_M_____08:0009:0007NEWS\r\n05_M_____08:3009:3008JAZZ\r\n", 0},
    {"binary", "\xff\xfe\x01\x02 0123456789012345678901234567", 1},
    {"control_characters_in_times", "05_M_____0\r:000\x1f:0007NEWS\r\n", 1},
    {"letters_in_times", "05_M_____ab:cdef:gh07NEWS\r\n", 1},
};

class RadioProgramsFile : public RadioProgramsTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(RadioProgramsFile, GivesItsResultAndKeepsTheTableOnRefusal)
{
    const FileCase &C = GetParam();
    // Starts from the sentinel so both outcomes can be told apart.
    tRadioProgs Into = Sentinel();
    EXPECT_EQ(C.Result, Load(QByteArray(C.Bytes), Into));
    if (C.Result != 0) {
        // A refused load must not change even one field.
        EXPECT_TRUE(Same(Into, Sentinel()));
        return;
    }
    EXPECT_TRUE(RadioProgramIsBlank(Into[4]));  // replaced whole
    QString Message;
    // Whatever loads also passes the checker.
    EXPECT_TRUE(CheckRadioPrograms(Into, Message));
}

INSTANTIATE_TEST_SUITE_P(Files, RadioProgramsFile, ::testing::ValuesIn(kFiles),
                         [](const auto &I) { return std::string(I.param.Label); });

TEST_F(RadioProgramsTest, LoadedFieldsComeFromTheColumns)
{
    tRadioProgs Into;
    // Leading and trailing blanks on a line are trimmed. A bare "\n" ending and a final line
    // without an ending are both accepted. Slot "00" goes to 100, and the second slot-5 line
    // replaces the first.
    ASSERT_EQ(0, Load("  00S_____S23:0023:5999late_show  \r\n"
                      "05_M_____08:0009:0007NEWS\n"
                      "05_M_____08:3009:3008JAZZ",
                      Into));
    EXPECT_EQ(QStringLiteral("S_____S"), Into[100].Days);
    EXPECT_EQ(QStringLiteral("23:00"), Into[100].Start);
    EXPECT_EQ(QStringLiteral("23:59"), Into[100].Stop);
    EXPECT_EQ(99, Into[100].Station);
    EXPECT_EQ(QStringLiteral("LATE_SHOW"), Into[100].Description);  // as it is written
    EXPECT_EQ(QStringLiteral("JAZZ"), Into[5].Description);
    EXPECT_EQ(8, Into[5].Station);
}

TEST_F(RadioProgramsTest, UnreadableFileGivesTwoAndKeepsTheTable)
{
    tRadioProgs Into = Sentinel();
    // A missing file and a directory path both give 2 and leave the table alone.
    EXPECT_EQ(2, LoadRadioPrograms(Path(QStringLiteral("missing.rp")), Into));
    EXPECT_EQ(2, LoadRadioPrograms(Dir.path(), Into));
    EXPECT_TRUE(Same(Into, Sentinel()));
}

TEST_F(RadioProgramsTest, RoundTripIsByteIdenticalWithEitherTimeSeparator)
{
    for (const char Sep : {':', '.'}) {
        ScopedRegional R(RegionalSettings::make(QLatin1Char(','), QLatin1Char(Sep)));
        // '#' stands in for the separator so one text serves both passes. The lines are already in
        // the writer's form: upper-case names, CRLF endings, slots ascending with slot 100 ("00")
        // last.
        const QByteArray Original = QStringLiteral("01SMTWTFS06#0006#3001MORNING\r\n"
                                                   "02_M_____07#0007#3055JAZZ_2\r\n"
                                                   "42______S23#0023#5900LATE\r\n"
                                                   "00S______00#0000#1099NIGHT\r\n")
                                        .replace(QLatin1Char('#'), QLatin1Char(Sep))
                                        .toUtf8();
        tRadioProgs Into;
        ASSERT_EQ(0, Load(Original, Into)) << Original.toStdString();
        // The "00" line's station field "99" loads as 99 into slot 100.
        EXPECT_EQ(99, Into[100].Station);
        const QString Copy = Path(QStringLiteral("copy.rp"));
        ASSERT_TRUE(SaveRadioPrograms(Copy, Into));
        // Byte identity requires the writer to emit only non-blank slots, in this order, with the
        // current separator.
        EXPECT_EQ(Original, ReadBytes(Copy));
        tRadioProgs Again;
        ASSERT_EQ(0, LoadRadioPrograms(Copy, Again));
        EXPECT_TRUE(Same(Into, Again));
    }
}

TEST_F(RadioProgramsTest, FileWrittenWithOtherTimeSeparatorIsTakenWithOurs)
{
    ScopedRegional R(RegionalSettings::make(QLatin1Char(','), QLatin1Char('.')));
    tRadioProgs Into;
    ASSERT_EQ(0, Load("05_M_____08:0009-0007NEWS\r\n", Into));  // any third character
    // Times are stored with the current '.' separator whatever character the file had.
    EXPECT_EQ(QStringLiteral("08.00"), Into[5].Start);
    EXPECT_EQ(QStringLiteral("09.00"), Into[5].Stop);
}

TEST_F(RadioProgramsTest, FailedWriteKeepsThePreviousFile)
{
    const QByteArray Old = "05_M_____08:0009:0007NEWS\r\n";
    ASSERT_TRUE(WriteBytes(Path(), Old));
    // Filling every slot makes the file far larger than the 100-byte limit below.
    for (int I = 1; I <= kRadioProgramCount; ++I)
        Table[I] = Prog("PROGRAM", I, "08:00", "09:00", "_M_____");
    {
        FileSizeLimit Limit(100);
        // The save must fail while the FileSizeLimit object is in scope.
        EXPECT_FALSE(SaveRadioPrograms(Path(), Table));
    }
    // A failed save must leave the earlier file's bytes intact.
    EXPECT_EQ(Old, ReadBytes(Path()));
    // A path inside a directory that does not exist also makes the save fail.
    EXPECT_FALSE(SaveRadioPrograms(Dir.filePath(QStringLiteral("no/such/dir.rp")), Table));
}

TEST(RadioProgramsMessages, KeepTheirTexts)
{
    // Texts are pinned byte for byte, so any edit to a message constant fails here.
    EXPECT_STREQ("Radio programs list write error", kRadioProgramsWriteError);
    EXPECT_STREQ("The radio programs files is corrupt", kRadioProgramsCorrupt);
    EXPECT_STREQ("Read error or disk not ready", kRadioProgramsReadError);
    EXPECT_STREQ("Radio progam name is missing", kRPNameMissing);
    EXPECT_STREQ("Only alphabetic, numeric and '_' are legal chars in an radio program description",
                 kRPIllegalName);
    EXPECT_STREQ("Radio station index is missing", kRPStationMissing);
    EXPECT_STREQ("Start recording time is missing", kRPStartMissing);
    EXPECT_STREQ("Finish recording time is missing", kRPStopMissing);
    EXPECT_STREQ("Begin recording time is greather than finish recording time", kRPStartAfterStop);
    EXPECT_STREQ("You must specify at least a week day", kRPNoWeekDay);
    EXPECT_STREQ("Week data error", kRPWeekDataError);
}

TEST_F(RadioProgramsTest, FuzzedInputsNeverCrashAndRefusalKeepsTheTable)
{
    const QByteArray Valid = "01SMTWTFS06:0006:3001MORNING\r\n02_M_____07:0007:3055JAZZ_2\r\n"
                             "42______S23:0023:5900LATE\r\n00S______00:0000:1099NIGHT\r\n";
    // A fixed seed keeps the 2000 inputs the same on every run.
    Mutator M(0x6b7670 + 7);
    int Loaded = 0;
    for (int I = 0; I < 2000; ++I) {
        // Every fifth input is random bytes; the rest are mutations of a valid file.
        const QByteArray Input = I % 5 == 0 ? M.RandomBytes(200) : M.Mutate(Valid);
        tRadioProgs Into = Sentinel();
        const int Result = Load(Input, Into);
        // Only the three documented codes may come back.
        ASSERT_TRUE(Result == 0 || Result == 1 || Result == 2) << I;
        if (Result != 0) {
            ASSERT_TRUE(Same(Into, Sentinel())) << I;
            continue;
        }
        ++Loaded;
        QString Message;
        ASSERT_TRUE(CheckRadioPrograms(Into, Message));
        // Accepted stations never exceed 100.
        for (int S = 1; S <= kRadioProgramCount; ++S)
            ASSERT_LE(Into[S].Station, 100);
        // Whatever was accepted writes back, reads back and writes the same bytes
        // again (descriptions are written upper-cased, so compare the files).
        const QString Copy = Path(QStringLiteral("copy.rp"));
        const QString Copy2 = Path(QStringLiteral("copy2.rp"));
        ASSERT_TRUE(SaveRadioPrograms(Copy, Into));
        tRadioProgs Again;
        ASSERT_EQ(0, LoadRadioPrograms(Copy, Again)) << I;
        ASSERT_TRUE(SaveRadioPrograms(Copy2, Again));
        // The input is printed in hex so a failing case can be reproduced.
        ASSERT_EQ(ReadBytes(Copy), ReadBytes(Copy2)) << I << " " << Input.toHex().toStdString();
    }
    // Ensures the mutations do not all end in refusal, which would leave the round trip untested.
    EXPECT_GT(Loaded, 0);
}

// Any file the reader takes, edited in its columns with control characters,
// letters of either case and digits, loads, saves and loads to the same table.
TEST_F(RadioProgramsTest, EditedFilesLoadSaveAndLoadTheSame)
{
    QList<QByteArray> Pool;
    // Building the QByteArray from a C string stops at the terminating null, so the pool holds
    // only the visible characters.
    for (const char C : QByteArray("\r\x1f\x01\t 0123456789:._abcdefghMSTWFsmtwf"))
        Pool << QByteArray(1, C);
    // "jazz_2" is lower case on purpose; the loader upper-cases names, so the reloaded table still
    // matches.
    const QByteArray Valid = "01SMTWTFS06:0006:3001MORNING\r\n02_M_____07:0007:3055jazz_2\r\n"
                             "42______S23:0023:5900LATE\r\n00S______00:0000:1099NIGHT\r\n";
    Mutator M(0x6b7680);
    int RoundTrips = 0;
    for (int I = 0; I < 3000; ++I) {
        const QByteArray Input = M.Sprinkle(Valid, Pool, 3, 4, true);
        tRadioProgs First;
        // Refused edits are skipped; only accepted ones must round-trip.
        if (Load(Input, First) != 0)
            continue;
        const QString Copy = Path(QStringLiteral("copy.rp"));
        ASSERT_TRUE(SaveRadioPrograms(Copy, First));
        // Starting from the sentinel lets Same catch any slot the reload fails to overwrite.
        tRadioProgs Second = Sentinel();
        ASSERT_EQ(0, LoadRadioPrograms(Copy, Second)) << I << " " << Input.toHex().toStdString();
        // Whole tables are compared field by field, not just the files.
        ASSERT_TRUE(Same(First, Second)) << I << " " << Input.toHex().toStdString();
        ++RoundTrips;
    }
    // At least 300 of the 3000 edits must load, so the round trip is really exercised.
    EXPECT_GT(RoundTrips, 300);
}

}  // namespace
