/*
 * Tests reading and writing the presets text file, which holds one fixed-column line per stored
 * preset: a three-digit number, a seven-character frequency using the regional decimal separator,
 * a band code (FM, FS for forced stereo, AM) and a name padded to 40 characters, each line ended
 * by CRLF. LoadPresets returns 0 and replaces the whole table, returns 1 for a corrupt file and 2
 * for one it cannot read; on any non-zero result the table is left as it was. SavePresets returns
 * false, and leaves the previous file in place, when the table could not be read back or the write
 * fails. A temporary folder, a dot separator and a sentinel table are shared by the tests, which
 * use table-driven cases and seeded random and mutated inputs to check that saving and loading
 * round-trip.
 */
#include "model/PresetsFile.h"
#include "platform/RegionalSettings.h"

#include "TextFileTestKit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

using namespace textfiletest;

namespace {

class PresetsFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Dir.isValid()); }
    QString Path(const QString &Name = QStringLiteral("list.kvp")) const { return Dir.filePath(Name); }
    // Always writes to list.kvp in the temporary folder, replacing whatever the previous call left
    // there.
    int Load(const QByteArray &Bytes, tPresetsP &Table)
    {
        EXPECT_TRUE(WriteBytes(Path(), Bytes));
        return LoadPresets(Path(), Table);
    }
    // A table with something in it, to see that a refused file leaves it alone.
    static tPresetsP Sentinel()
    {
        // Slot 3 is both stored and marked current. A load that replaced the table would clear
        // that mark, so comparing against a fresh Sentinel() detects any change at all.
        tPresetsP T;
        ClearPresets(T);
        StorePreset(T[3], QStringLiteral("Kept"), 101.1, bFM, true);
        T[3].Current = true;
        return T;
    }

    QTemporaryDir Dir;
    // Sets a dot as the decimal separator for every test. A test that needs a comma builds its own
    // ScopedRegional inside the test body.
    ScopedRegional Dot{RegionalSettings::make(QLatin1Char('.'), QLatin1Char(':'))};
};

struct ValidCase {
    const char *Label;
    char Decimal;
    const char *Line;
    int N;
    double Frequency;
    tBand Band;
    bool Stereo;
    const char *Name;
};

// Columns by character position: 0-2 number, 3 separator, 4-10 frequency, 11 separator, 12-13
// band, 14 separator, 15 onward name. The separators are not checked ("unchecked_columns"), and
// the frequency column is read as a number, not by digit positions, so "0098.50" still gives 98.5.
const ValidCase kValid[] = {
    {"comma_forced_stereo", ',', "007.098,500.FS.Radio", 7, 98.5, bFM, true, "Radio"},
    {"dot_forced_stereo", '.', "007.098.500.FS.Radio", 7, 98.5, bFM, true, "Radio"},
    {"padded_am", '.', "100.000.531.AM.Medium wave                              ", 100, 0.531, bAM,
     false, "Medium wave"},
    {"fm_no_name", '.', "001.087.500.FM.", 1, 87.5, bFM, false, ""},
    {"fm_short_no_dot", '.', "001.087.500.FM", 1, 87.5, bFM, false, ""},
    {"unchecked_columns", ',', "042x107,900yFMzJazz", 42, 107.9, bFM, false, "Jazz"},
    {"long_name_cut", '.', "005.090.000.FM.1234567890123456789012345678901234567890XYZ", 5, 90.0, bFM,
     false, "1234567890123456789012345678901234567890"},
    {"inner_blanks_kept", '.', "010.091.200.FM.Two  Words   ", 10, 91.2, bFM, false, "Two  Words"},
    {"short_frequency_padded", '.', "011.0098.50.FM.A", 11, 98.5, bFM, false, "A"},
    {"fourth_decimal_zero", ',', "012.98,5000.FS.A", 12, 98.5, bFM, true, "A"},
    {"blank_at_the_cut_dropped", '.', "013.090.000.FM.123456789012345678901234567890123456789 XYZ", 13, 90.0, bFM,
     false, "123456789012345678901234567890123456789"},
    {"carriage_return_in_name_is_a_blank", '.', "014.090.000.FM.Jazz\rBlues", 14, 90.0, bFM, false, "Jazz Blues"},
    {"leading_blanks_of_name_kept", '.', "015.090.000.FM.  Indented", 15, 90.0, bFM, false, "  Indented"},
};

class PresetsValidLine : public PresetsFileTest, public ::testing::WithParamInterface<ValidCase> {};

TEST_P(PresetsValidLine, LoadsTheLineIntoItsSlot)
{
    const ValidCase &C = GetParam();
    // Overrides the fixture's dot for this case only.
    ScopedRegional R(RegionalSettings::make(QLatin1Char(C.Decimal), QLatin1Char(':')));
    tPresetsP Table = Sentinel();
    ASSERT_EQ(0, Load(QByteArray(C.Line) + "\r\n", Table));
    // Starts at element 0, so element 0 must also come out cleared.
    for (int I = 0; I <= kPresetCount; ++I) {
        if (I == C.N)
            continue;
        EXPECT_FALSE(Table[I].Stored) << I;
        EXPECT_EQ(0.0, Table[I].Frequency) << I;
        EXPECT_FALSE(Table[I].Current) << I;  // the old table is replaced whole
    }
    const tPreset &P = Table[C.N];
    EXPECT_TRUE(P.Stored);
    EXPECT_FALSE(P.Current);
    EXPECT_DOUBLE_EQ(C.Frequency, P.Frequency);
    EXPECT_EQ(C.Band, P.Band);
    EXPECT_EQ(C.Stereo, P.Stereo);
    EXPECT_EQ(QString::fromUtf8(C.Name), P.Name);
}

INSTANTIATE_TEST_SUITE_P(Lines, PresetsValidLine, ::testing::ValuesIn(kValid),
                         [](const auto &I) { return std::string(I.param.Label); });

struct InvalidCase {
    const char *Label;
    char Decimal;
    const char *Bytes;
};

// Each of these fails the whole file. A blank line anywhere, a number outside 001..100, a decimal
// separator other than the regional one, or a frequency the writer could not write back all give
// 1, even when earlier lines were good.
const InvalidCase kInvalid[] = {
    {"empty_file", '.', ""},
    {"blank_line_only", '.', "\r\n"},
    {"trailing_blank_line", '.', "001.087.500.FM.A\r\n\r\n"},
    {"blank_line_between", '.', "001.087.500.FM.A\r\n\r\n002.088.500.FM.B\r\n"},
    {"number_zero", '.', "000.087.500.FM.A\r\n"},
    {"number_101", '.', "101.087.500.FM.A\r\n"},
    {"number_letters", '.', "abc.087.500.FM.A\r\n"},
    {"number_blank", '.', " 07.087.500.FM.A\r\n"},
    {"comma_under_dot", '.', "007.098,500.FM.A\r\n"},
    {"dot_under_comma", ',', "007.098.500.FM.A\r\n"},
    {"frequency_nan", '.', "007.nan    .FM.A\r\n"},
    {"frequency_inf", '.', "007.inf    .FM.A\r\n"},
    {"frequency_blank", '.', "007.       .FM.A\r\n"},
    {"frequency_huge_exponent", '.', "007.1e99999.FM.A\r\n"},
    // Frequencies the writer's seven-character column cannot hold.
    {"frequency_negative", '.', "007.-98.500.FM.A\r\n"},
    {"frequency_negative_comma", ',', "007.-98,500.FM.A\r\n"},
    {"frequency_plus_sign", '.', "007.+98.500.FM.A\r\n"},
    {"frequency_1000", '.', "007.1000.00.FM.A\r\n"},
    {"frequency_9999", '.', "007.9999000.FM.A\r\n"},
    {"frequency_exponent", '.', "007.9.85e01.FM.A\r\n"},
    {"frequency_exponent_comma", ',', "007.985E-01.FM.A\r\n"},
    {"frequency_four_decimals", '.', "007.98.5004.FM.A\r\n"},
    {"frequency_bad_after_good_lines", '.', "001.087.500.FM.A\r\n002.-88.500.FM.B\r\n"},
    {"band_lower_case", '.', "007.098.500.fm.A\r\n"},
    {"band_unknown", '.', "007.098.500.XX.A\r\n"},
    {"band_missing", '.', "007.098.500\r\n"},
    {"short_line", '.', "00\r\n"},
    {"second_line_bad", '.', "001.087.500.FM.A\r\n002.088.500.FX.B\r\n"},
    {"binary", '.', "\x01\x02\xff\xfe\r\n"},
};

class PresetsInvalidFile : public PresetsFileTest, public ::testing::WithParamInterface<InvalidCase> {};

TEST_P(PresetsInvalidFile, IsRefusedAndTheTableKept)
{
    const InvalidCase &C = GetParam();
    ScopedRegional R(RegionalSettings::make(QLatin1Char(C.Decimal), QLatin1Char(':')));
    tPresetsP Table = Sentinel();
    // The table must equal a fresh sentinel, current mark included.
    EXPECT_EQ(1, Load(QByteArray(C.Bytes), Table));
    EXPECT_TRUE(Table == Sentinel());
}

INSTANTIATE_TEST_SUITE_P(Files, PresetsInvalidFile, ::testing::ValuesIn(kInvalid),
                         [](const auto &I) { return std::string(I.param.Label); });

TEST_F(PresetsFileTest, UnreadableFileGivesTwoAndKeepsTheTable)
{
    tPresetsP Table = Sentinel();
    EXPECT_EQ(2, LoadPresets(Path(QStringLiteral("missing.kvp")), Table));
    EXPECT_EQ(2, LoadPresets(Dir.path(), Table));  // a folder cannot be read as a file
    EXPECT_TRUE(Table == Sentinel());
}

TEST_F(PresetsFileTest, PipeOrDeviceIsRefusedWithoutWaiting)
{
    // Opening a pipe for reading waits for a writer: the reader must refuse
    // it before it opens it. The alarm turns a hang into a failure.
    const QString pipe = Path(QStringLiteral("pipe.kvp"));
    // A named pipe with no writer on the other end.
    ASSERT_EQ(0, ::mkfifo(QFile::encodeName(pipe).constData(), 0600));
    ::alarm(10);
    tPresetsP Table = Sentinel();
    EXPECT_EQ(2, LoadPresets(pipe, Table));
    // A device would yield bytes without end, so it is refused with 2 just like the pipe.
    EXPECT_EQ(2, LoadPresets(QStringLiteral("/dev/zero"), Table));
    ::alarm(0);
    EXPECT_TRUE(Table == Sentinel());
}

TEST_F(PresetsFileTest, FirstOfTwoEqualNumbersOrFrequenciesWins)
{
    tPresetsP Table;
    // The second line repeats number 5 and the third repeats 90.000. The fourth line's frequency
    // column also holds 090.000, because its 1 falls in the unchecked separator column. Repeats
    // are skipped rather than refused, so the load still returns 0.
    ASSERT_EQ(0, Load("005.090.000.FM.First\r\n"
                      "005.091.000.FM.SameNumber\r\n"
                      "006.090.000.FM.SameFrequency\r\n"
                      "007.090.0001FM.RoundsToTheSame\r\n"
                      "008.092.000.FM.Other\r\n",
                      Table));
    EXPECT_EQ(QStringLiteral("First"), Table[5].Name);
    EXPECT_DOUBLE_EQ(90.0, Table[5].Frequency);
    EXPECT_FALSE(Table[6].Stored);
    EXPECT_FALSE(Table[7].Stored);
    EXPECT_EQ(QStringLiteral("Other"), Table[8].Name);
}

TEST_F(PresetsFileTest, ZeroFrequencyIsNotTakenWhileOtherSlotsAreEmpty)
{
    tPresetsP Table;
    // The line of frequency 0 is dropped without refusing the file.
    ASSERT_EQ(0, Load("001.000.000.FM.Zero\r\n002.090.000.FM.B\r\n", Table));
    EXPECT_FALSE(Table[1].Stored);
    EXPECT_TRUE(Table[2].Stored);
}

TEST_F(PresetsFileTest, ReadingStopsAfterTheHundredthStoredPreset)
{
    QByteArray Bytes;
    // Each line comes from PresetLine, so it is 55 characters plus CRLF: 57 bytes.
    for (int N = 100; N >= 1; --N)  // not in number order
        Bytes += PresetLine(N, [&] {
                     tPreset P;
                     StorePreset(P, QStringLiteral("S%1").arg(N), 87.0 + N * 0.1, bFM, false);
                     return P;
                 }()).toUtf8() +
                 "\r\n";
    tPresetsP Table;
    ASSERT_EQ(0, Load(Bytes + "this line is never examined\r\n", Table));
    for (int N = 1; N <= 100; ++N)
        EXPECT_TRUE(Table[N].Stored) << N;
    // With a repeat among the hundred lines the garbage after them is read.
    const qsizetype LastLine = Bytes.lastIndexOf("001.");
    // The first 57 bytes are the line for preset 100. The file then has 99 distinct presets and a
    // repeat, so reading goes on to the garbage line and refuses the file.
    const QByteArray Repeat = Bytes.left(LastLine) + Bytes.left(57);  // preset 100 again instead of 1
    tPresetsP Other = Sentinel();
    EXPECT_EQ(1, Load(Repeat + "this line is examined\r\n", Other));
    EXPECT_TRUE(Other == Sentinel());
}

TEST_F(PresetsFileTest, LineFeedEndsAndMissingFinalLineEndAreAccepted)
{
    tPresetsP Table;
    // LF-only line ends and a last line without any end are both accepted.
    ASSERT_EQ(0, Load("001.087.500.FM.A\n002.088.500.AM.B", Table));
    EXPECT_EQ(QStringLiteral("A"), Table[1].Name);
    EXPECT_EQ(bAM, Table[2].Band);
}

TEST_F(PresetsFileTest, TextThatIsNotUtf8IsReadAsLatin1)
{
    tPresetsP Table;
    // A lone 0xE9 byte is not valid UTF-8, so the file is read as Latin-1. The UTF-8 form loaded
    // next must give the same name.
    ASSERT_EQ(0, Load("001.087.500.FM.Caf\xe9\r\n", Table));
    EXPECT_EQ(QStringLiteral("Caf\u00e9"), Table[1].Name);
    ASSERT_EQ(0, Load("001.087.500.FM.Caf\xc3\xa9\r\n", Table));
    EXPECT_EQ(QStringLiteral("Caf\u00e9"), Table[1].Name);
}

TEST(PresetLineTest, HasTheFixedColumns)
{
    ScopedRegional R(RegionalSettings::make(QLatin1Char(','), QLatin1Char(':')));
    tPreset P;
    StorePreset(P, QStringLiteral("Radio"), 98.5, bFM, true);
    // 3 + 1 + 7 + 1 + 2 + 1 + 40 = 55 characters. "Radio" is padded with 35 blanks, and the comma
    // is used because it is the regional separator.
    const QString Line = PresetLine(7, P);
    EXPECT_EQ(55, Line.size());
    EXPECT_EQ(QStringLiteral("007.098,500.FS.Radio") + QString(35, QLatin1Char(' ')), Line);
    StorePreset(P, QStringLiteral("AM station"), 0.531, bAM, true);
    EXPECT_TRUE(PresetLine(100, P).startsWith(QStringLiteral("100.000,531.AM.AM station ")));
    P.Name = QString(45, QLatin1Char('x'));
    // A name longer than 40 characters is cut, so the line stays 55 characters long.
    EXPECT_EQ(55, PresetLine(1, P).size());
}

// The name column holds 40 characters, not 40 UTF-16 code units: a character
// outside the basic plane is one character, neither cut off nor padded twice.
TEST_F(PresetsFileTest, NameColumnCountsCharactersOutsideTheBasicPlaneAsOne)
{
    const QString Radio = QString::fromUcs4(U"\U0001F4FB");  // one character, two code units
    const struct {
        const char *Label;
        QString Name;
        QString Written;  // the name column, 40 characters
    } Cases[] = {
        {"forty_with_last_outside", QString(39, QLatin1Char('a')) + Radio, QString(39, QLatin1Char('a')) + Radio},
        {"short_with_one_outside", Radio + QStringLiteral("FM"), Radio + QStringLiteral("FM") + QString(37, QLatin1Char(' '))},
        {"cut_after_forty", Radio + QString(45, QLatin1Char('b')), Radio + QString(39, QLatin1Char('b'))},
    };
    for (const auto &C : Cases) {
        tPresetsP Table;
        ClearPresets(Table);
        StorePreset(Table[4], C.Name, 94.4, bFM, false);
        const QString Line = PresetLine(4, Table[4]);
        // Counted in UCS-4, so the wide character counts once, as a single column.
        EXPECT_EQ(55, Line.toUcs4().size()) << C.Label;
        EXPECT_EQ(QStringLiteral("004.094.400.FM.") + C.Written, Line) << C.Label;
        ASSERT_TRUE(SavePresets(Path(), Table));
        tPresetsP Again;
        ASSERT_EQ(0, LoadPresets(Path(), Again)) << C.Label;
        // The loader drops blanks at the end of a name, so the padding written for a short name
        // does not come back.
        EXPECT_EQ(C.Written.trimmed(), Again[4].Name) << C.Label;
    }
}

// The columns are counted in characters: a separator of four UTF-8 bytes
// (two UTF-16 units) is one column, and no name starts with half of one.
TEST_F(PresetsFileTest, ColumnsAreCountedInCharacters)
{
    const QByteArray Wide = "\xf0\x9f\x93\xbb";  // U+1F4FB
    const struct {
        const char *Label;
        QByteArray Line;
        QString Name;
    } Cases[] = {
        {"after_the_band", "004.094.400.FM" + Wide + "Jazz", QStringLiteral("Jazz")},
        {"after_the_number", "004" + Wide + "094.400.FM.Jazz", QStringLiteral("Jazz")},
        {"after_the_frequency", "004.094.400" + Wide + "FM." + Wide + "Jazz", QString::fromUtf8(Wide) + QStringLiteral("Jazz")},
    };
    for (const auto &C : Cases) {
        tPresetsP Table;
        ASSERT_EQ(0, Load(C.Line + "\r\n", Table)) << C.Label;
        EXPECT_TRUE(Table[4].Stored) << C.Label;
        EXPECT_EQ(94.4, Table[4].Frequency) << C.Label;
        EXPECT_EQ(C.Name, Table[4].Name) << C.Label;
        ASSERT_TRUE(SavePresets(Path(QStringLiteral("copy.kvp")), Table));
        tPresetsP Again;
        ASSERT_EQ(0, LoadPresets(Path(QStringLiteral("copy.kvp")), Again));
        EXPECT_TRUE(Again[4] == Table[4]) << C.Label;
    }
}

TEST_F(PresetsFileTest, LineBreaksInANameDoNotSplitTheRecord)
{
    tPresetsP Table;
    ClearPresets(Table);
    // The name holds a CR LF followed by what looks like a second record.
    StorePreset(Table[7], QStringLiteral("Jazz\r\n008.099.000.FM.Fake"), 94.4, bFM, false);
    ASSERT_TRUE(SavePresets(Path(), Table));
    tPresetsP Again;
    ASSERT_EQ(0, LoadPresets(Path(), Again));
    // Each of CR and LF is written as a blank, so the name keeps two blanks and stays on one line;
    // no preset 8 appears.
    EXPECT_EQ(QStringLiteral("Jazz  008.099.000.FM.Fake"), Again[7].Name);
    EXPECT_FALSE(Again[8].Stored);
}

TEST_F(PresetsFileTest, WriterEmitsStoredPresetsInNumberOrder)
{
    tPresetsP Table;
    ClearPresets(Table);
    StorePreset(Table[50], QStringLiteral("Fifty"), 95.0, bFM, false);
    StorePreset(Table[2], QStringLiteral("Two"), 0.999, bAM, false);
    ASSERT_TRUE(SavePresets(Path(), Table));
    // Slots are written in ascending number order, and cleared slots not at all. 0.999 MHz fills
    // the column as 000.999.
    const QByteArray Expected = QByteArray("002.000.999.AM.Two") + QByteArray(37, ' ') + "\r\n" +
                                "050.095.000.FM.Fifty" + QByteArray(35, ' ') + "\r\n";
    EXPECT_EQ(Expected, ReadBytes(Path()));
}

TEST_F(PresetsFileTest, RoundTripIsByteIdenticalWithEitherSeparator)
{
    for (const char Decimal : {'.', ','}) {
        ScopedRegional R(RegionalSettings::make(QLatin1Char(Decimal), QLatin1Char(':')));
        const QString Sep{QLatin1Char(Decimal)};
        QByteArray Original;
        const char *Names[] = {"Alpha", "", "Caf\xc3\xa9 \xe2\x82\xac", "1234567890123456789012345678901234567890"};
        const char *Bands[] = {"FM", "FS", "AM", "FM"};
        // '#' marks where the regional separator goes; it is replaced inside the loop below.
        const char *Freqs[] = {"087#500", "108#000", "001#620", "099#999"};
        const int Numbers[] = {1, 9, 55, 100};
        for (int I = 0; I < 4; ++I) {
            const QString Line = QStringLiteral("%1.%2.%3.%4")
                                     .arg(Numbers[I], 3, 10, QLatin1Char('0'))
                                     .arg(QString::fromLatin1(Freqs[I]).replace(QLatin1Char('#'), Sep))
                                     .arg(QLatin1String(Bands[I]))
                                     .arg(QString::fromUtf8(Names[I]).leftJustified(40));
            Original += Line.toUtf8() + "\r\n";
        }
        tPresetsP Table;
        ASSERT_EQ(0, Load(Original, Table)) << Original.toStdString();
        const QString Copy = Path(QStringLiteral("copy.kvp"));
        ASSERT_TRUE(SavePresets(Copy, Table));
        // Byte for byte, so the padding, the separator and the CRLF ends must all come out exactly
        // as they went in.
        EXPECT_EQ(Original, ReadBytes(Copy)) << Decimal;
        tPresetsP Again;
        ASSERT_EQ(0, LoadPresets(Copy, Again));
        EXPECT_TRUE(Again == Table);
    }
}

TEST_F(PresetsFileTest, FailedWriteKeepsThePreviousFile)
{
    const QByteArray Old = "001.087.500.FM.Old" + QByteArray(37, ' ') + "\r\n";
    ASSERT_TRUE(WriteBytes(Path(), Old));
    tPresetsP Table;
    ClearPresets(Table);
    for (int N = 1; N <= 100; ++N)
        StorePreset(Table[N], QStringLiteral("New"), 87.0 + N * 0.1, bFM, false);
    {
        FileSizeLimit Limit(200);  // the new file needs 5700 bytes
        EXPECT_FALSE(SavePresets(Path(), Table));
    }
    // The old contents survive the failed write.
    EXPECT_EQ(Old, ReadBytes(Path()));
    // No second file is left behind in the folder by the failed write.
    EXPECT_EQ(QStringList{QStringLiteral("list.kvp")}, QDir(Dir.path()).entryList(QDir::Files));
    // A path whose folders do not exist is a failure too.
    EXPECT_FALSE(SavePresets(Dir.filePath(QStringLiteral("no/such/folder/x.kvp")), Table));
}

// A table the reader could not take back is not written: the previous file
// stays, and no new file appears.
TEST_F(PresetsFileTest, WriterRefusesATableTheReaderWouldNotTakeBack)
{
    const struct {
        const char *Label;
        double Frequency;  // of preset 9; 0 leaves the table empty
    } Cases[] = {
        {"empty_table", 0},
        {"negative", -98.5},
        {"1000_MHz", 1000.0},
        {"rounds_to_1000", 999.9996},
    };
    const QByteArray Old = "001.087.500.FM.Old" + QByteArray(37, ' ') + "\r\n";
    for (const auto &C : Cases) {
        tPresetsP Table;
        ClearPresets(Table);
        if (C.Frequency != 0) {
            StorePreset(Table[1], QStringLiteral("Fine"), 98.0, bFM, false);
            StorePreset(Table[9], QStringLiteral("Odd"), C.Frequency, bFM, false);
        }
        ASSERT_TRUE(WriteBytes(Path(), Old));
        EXPECT_FALSE(SavePresets(Path(), Table)) << C.Label;
        EXPECT_EQ(Old, ReadBytes(Path())) << C.Label;
        const QString New = Path(QStringLiteral("new.kvp"));
        EXPECT_FALSE(SavePresets(New, Table)) << C.Label;
        EXPECT_FALSE(QFile::exists(New)) << C.Label;
    }
    // The largest frequency the column holds is written and read back.
    tPresetsP Table;
    ClearPresets(Table);
    // 999.999 just fits the seven-character column.
    StorePreset(Table[9], QStringLiteral("Top"), 999.999, bFM, false);
    ASSERT_TRUE(SavePresets(Path(), Table));
    tPresetsP Again;
    ASSERT_EQ(0, LoadPresets(Path(), Again));
    EXPECT_TRUE(Again == Table);
}

// A line of frequency 0 is skipped wherever it stands, also as the last of
// a hundred (when no slot is left empty to make it a duplicate), so that
// what was read can be written and read back.
TEST_F(PresetsFileTest, ZeroFrequencyIsNeverTaken)
{
    QByteArray Bytes;
    for (int N = 2; N <= 100; ++N)
        Bytes += QStringLiteral("%1.%2.FM.S").arg(N, 3, 10, QLatin1Char('0')).arg(80.0 + N * 0.1, 7, 'f', 3, QLatin1Char('0')).toUtf8() + "\r\n";
    tPresetsP Table;
    ASSERT_EQ(0, Load(Bytes + "001.000.000.FM.Zero\r\n", Table));
    EXPECT_FALSE(Table[1].Stored);
    EXPECT_TRUE(Table[100].Stored);
    // A file of nothing but such lines reads as an empty table, which is
    // not written again.
    ASSERT_EQ(0, Load("001.000.000.FM.Zero\r\n", Table));
    for (int N = 1; N <= kPresetCount; ++N)
        EXPECT_FALSE(Table[N].Stored) << N;
    EXPECT_FALSE(SavePresets(Path(QStringLiteral("zero.kvp")), Table));
}

// The characters random names are made of: blanks and control characters
// inside, letters of several scripts, a character outside the basic plane.
const QString &NameCharacter(Mutator &M)
{
    static const QString Pool[] = {
        QStringLiteral("a"), QStringLiteral("Z"), QStringLiteral("7"), QStringLiteral(" "), QStringLiteral("\t"),
        QStringLiteral("."), QStringLiteral("-"), QString(QChar(0x01)), QStringLiteral("\u00e9"),
        QStringLiteral("\u20ac"), QStringLiteral("\u0416"), QString::fromUcs4(U"\U0001F4FB"),
    };
    // Picks one of the twelve entries above.
    return Pool[M.Below(static_cast<int>(sizeof(Pool) / sizeof(Pool[0])))];
}

// A table as the reader gives it: one to a hundred stored presets on
// frequencies of three decimals below 1000 MHz (none 0, no two alike), names
// of at most 40 characters without blanks at the end (blanks at the start
// are kept by the reader), AM never stereo.
tPresetsP RandomTable(Mutator &M)
{
    tPresetsP Table;
    ClearPresets(Table);
    std::set<int> Used;
    const int Count = 1 + M.Below(100);
    for (int I = 0; I < Count; ++I) {
        const int N = 1 + M.Below(kPresetCount);
        // The frequency in thousandths of a MHz, so it always has exactly three decimals and stays
        // below 1000.
        const int Thousandths = 1 + M.Below(999999);
        // A taken slot or an already used frequency skips the draw, so the table can hold fewer
        // than Count presets.
        if (Table[N].Stored || !Used.insert(Thousandths).second)
            continue;
        tPreset &P = Table[N];
        P.Stored = true;
        P.Frequency = Thousandths / 1000.0;
        P.Band = M.Below(2) ? bFM : bAM;
        P.Stereo = P.Band == bFM && M.Below(2);
        const int Length = M.Below(46);
        QString Name;
        // Counts characters, not UTF-16 units, since the wide entry adds two units at once.
        for (int C = 0; C < Length && C < kPresetNameMax; ++C)
            Name += NameCharacter(M);
        // Blanks, tabs and the 0x01 character at the end are dropped, matching what the reader
        // gives back.
        while (!Name.isEmpty() && Name.back().unicode() <= 0x20)
            Name.chop(1);
        P.Name = Name;
    }
    return Table;
}

// What the writer writes, the reader reads back the same, for tables of
// every shape the reader gives, with either decimal separator.
TEST_F(PresetsFileTest, RandomTablesSaveAndLoadBackTheSame)
{
    // A fixed seed, so every run draws the same tables.
    Mutator M(0x6b7671);
    for (int I = 0; I < 400; ++I) {
        ScopedRegional R(RegionalSettings::make(QLatin1Char(I % 2 ? ',' : '.'), QLatin1Char(':')));
        const tPresetsP Table = RandomTable(M);
        ASSERT_TRUE(SavePresets(Path(), Table)) << I;
        // Loading into the sentinel checks that every slot not in the file comes back cleared.
        tPresetsP Again = Sentinel();
        ASSERT_EQ(0, LoadPresets(Path(), Again)) << I;
        for (int N = 0; N <= kPresetCount; ++N)
            ASSERT_TRUE(Again[N] == Table[N]) << I << " preset " << N << ": " << Again[N].Name.toStdString()
                                              << " / " << Table[N].Name.toStdString();
    }
}

// Any file the reader takes, hand-edited or damaged, loads, saves and loads
// again to the same table, and a second save writes the same bytes.
TEST_F(PresetsFileTest, EditedFilesLoadSaveAndLoadTheSame)
{
    Mutator M(0x6b7672);
    int RoundTrips = 0;
    for (int I = 0; I < 600; ++I) {
        const char Decimal = I % 3 == 0 ? ',' : '.';
        ScopedRegional R(RegionalSettings::make(QLatin1Char(Decimal), QLatin1Char(':')));
        // A file as the writer writes it, for a random table.
        const tPresetsP Seed = RandomTable(M);
        QByteArray Bytes;
        for (int N = 1; N <= kPresetCount; ++N)
            if (Seed[N].Stored)
                Bytes += PresetLine(N, Seed[N]).toUtf8() + "\r\n";
        // A few lines of it, edited.
        if (M.Below(2))
            Bytes = Bytes.left(57 * (1 + M.Below(5)));
        Bytes = M.Mutate(Bytes);
        tPresetsP First;
        // Files the reader refuses are not part of this check.
        if (Load(Bytes, First) != 0)
            continue;
        bool Any = false;
        for (int N = 1; N <= kPresetCount; ++N)
            Any = Any || First[N].Stored;
        const QString Copy = Path(QStringLiteral("copy.kvp"));
        QFile::remove(Copy);
        if (!Any) {
            // A table with nothing stored must be refused by the writer.
            EXPECT_FALSE(SavePresets(Copy, First)) << I;
            continue;
        }
        ASSERT_TRUE(SavePresets(Copy, First)) << I << " " << Bytes.toStdString();
        const QByteArray Saved = ReadBytes(Copy);
        tPresetsP Second = Sentinel();
        ASSERT_EQ(0, LoadPresets(Copy, Second)) << I << " " << Bytes.toStdString();
        for (int N = 0; N <= kPresetCount; ++N)
            ASSERT_TRUE(Second[N] == First[N]) << I << " preset " << N << " of " << Bytes.toStdString();
        ASSERT_TRUE(SavePresets(Copy, Second));
        // The second save must write the same bytes as the first.
        ASSERT_EQ(Saved, ReadBytes(Copy)) << I;
        ++RoundTrips;
    }
    // The edits leave many files readable: the loop did its work.
    EXPECT_GT(RoundTrips, 150);
}

TEST(PresetsMessages, KeepTheirTexts)
{
    // The exact texts are compared, so any change to the wording breaks this test.
    EXPECT_STREQ("Presets write error", kPresetsWriteError);
    EXPECT_STREQ("The presets files is corrupt", kPresetsCorrupt);
    EXPECT_STREQ("Read error or disk not ready", kPresetsReadError);
}

TEST_F(PresetsFileTest, FuzzedInputsNeverCrashAndRefusalKeepsTheTable)
{
    QByteArray Valid;
    for (int N = 1; N <= 12; ++N)
        Valid += QStringLiteral("%1.%2.%3.Station %4")
                     .arg(N * 7 % 100 + 1, 3, 10, QLatin1Char('0'))
                     .arg(QString::number(88.0 + N, 'f', 3).rightJustified(7, QLatin1Char('0')))
                     .arg(N % 3 == 0 ? QStringLiteral("AM") : (N % 2 ? QStringLiteral("FS") : QStringLiteral("FM")))
                     .arg(N)
                     .toUtf8() +
                 "\r\n";
    Mutator M(0x6b7670);
    int Loaded = 0;
    for (int I = 0; I < 2000; ++I) {
        // Every fifth input is 200 random bytes; the rest are mutations of the valid file.
        const QByteArray Input = I % 5 == 0 ? M.RandomBytes(200) : M.Mutate(Valid);
        tPresetsP Table = Sentinel();
        const int Result = Load(Input, Table);
        // The file always exists, so 2 must never come back.
        ASSERT_TRUE(Result == 0 || Result == 1) << I;
        if (Result != 0) {
            ASSERT_TRUE(Table == Sentinel()) << I;
            continue;
        }
        ++Loaded;
        // Whatever is loaded still keeps the table's rules: names of at most kPresetNameMax
        // characters, finite frequencies and no AM preset marked stereo.
        for (int N = 1; N <= kPresetCount; ++N) {
            ASSERT_LE(Table[N].Name.size(), kPresetNameMax);
            ASSERT_TRUE(std::isfinite(Table[N].Frequency));
            if (Table[N].Band == bAM) {
                ASSERT_FALSE(Table[N].Stereo);
            }
        }
    }
    EXPECT_GT(Loaded, 0);
}

}  // namespace
