#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <random>

#include "TextFileTestKit.h"
#include "model/StationArchive.h"
#include "platform/IniFile.h"
#include "platform/RegionalSettings.h"

using textfiletest::FileSizeLimit;
using textfiletest::Mutator;
using textfiletest::ReadBytes;
using textfiletest::WriteBytes;

namespace {

class StationArchiveTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path() const { return StationArchivePath(dir.path()); }

    // Writes an [Archive] section of the rows given, Rows as given.
    void putArchive(const QStringList &rows, const QString &count = QString())
    {
        QByteArray text = "[Archive]\r\nRows=" +
                          (count.isEmpty() ? QByteArray::number(rows.size()) : count.toUtf8()) + "\r\n";
        for (int i = 0; i < rows.size(); ++i)
            text += "Row" + QByteArray::number(i + 1) + "=" + rows[i].toUtf8() + "\r\n";
        ASSERT_TRUE(WriteBytes(path(), text));
    }
    void putText(const QByteArray &text) { ASSERT_TRUE(WriteBytes(path(), text)); }

    // The tree read from the file, as "name(children)" in tree order.
    static QString shape(const tArchiveNode &node)
    {
        QStringList parts;
        for (const auto &child : node.Children) {
            QString part = child->Name;
            if (!child->Children.empty())
                part += QLatin1Char('(') + shape(*child) + QLatin1Char(')');
            parts << part;
        }
        return parts.join(QLatin1Char(' '));
    }
    QString readShape()
    {
        tArchiveTree tree;
        ReadStationArchive(path(), tree);
        return shape(tree.Root);
    }
};

// Bounds a hostile read so that a hang shows as a failure, not a stuck run.
template <class F> double secondsOf(F &&f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

// ---- Rows ----

struct RowCase {
    const char *label;
    std::function<std::unique_ptr<tFolder>()> node;
    const char *name;
    const char *row;
};

class ArchiveRowText : public ::testing::TestWithParam<RowCase> {};

TEST_P(ArchiveRowText, RowIsSixFieldsAndReadsBack)
{
    const RowCase &c = GetParam();
    const auto node = c.node();
    const QString row = StationArchiveRow(*node, QString::fromUtf8(c.name));
    EXPECT_EQ(row, QString::fromUtf8(c.row));

    // Read back as the ini file gives it: trimmed.
    tArchiveRow read;
    ASSERT_TRUE(ParseStationArchiveRow(row.trimmed(), read));
    EXPECT_EQ(read.Kind, node->Kind);
    EXPECT_EQ(read.ID, node->ID);
    EXPECT_EQ(read.ParentID, node->ParentID);
    // The ini file trims the value, so a name loses its trailing blanks.
    QString kept = QString::fromUtf8(c.name);
    while (kept.endsWith(QLatin1Char(' ')))
        kept.chop(1);
    EXPECT_EQ(read.Name, kept);
    if (node->IsStation()) {
        const auto &s = static_cast<const tStation &>(*node);
        EXPECT_EQ(read.Band, s.Band);
        EXPECT_EQ(read.Stereo, s.Stereo);
        EXPECT_DOUBLE_EQ(read.Frequency, s.Frequency);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ArchiveRowText,
    ::testing::Values(
        RowCase{"folder", [] { return std::make_unique<tFolder>(0, 4); }, "Rock", "1 4 0 X 000.000 Rock"},
        RowCase{"am", [] { return std::make_unique<tStation>(4, 5, bAM, 0.531, 0); }, "Talk", "2 5 4 K 000.531 Talk"},
        RowCase{"fmStereo", [] { return std::make_unique<tStation>(4, 6, bFM, 98.5, 1); }, "Jazz FM",
                "2 6 4 M 098.500 Jazz FM"},
        RowCase{"fmMono", [] { return std::make_unique<tStation>(0, 7, bFM, 107.975, 0); }, "  two  blanks ",
                "2 7 0 N 107.975   two  blanks "},
        RowCase{"emptyName", [] { return std::make_unique<tStation>(0, 8, bFM, 87.0, 1); }, "",
                "2 8 0 M 087.000 "},
        RowCase{"negativeIds", [] { return std::make_unique<tFolder>(-3, -9); }, "Ünïcødé ☃",
                "1 -9 -3 X 000.000 Ünïcødé ☃"}),
    [](const ::testing::TestParamInfo<RowCase> &info) { return std::string(info.param.label); });

struct ParseCase {
    const char *row;
    bool kept;
    int kind;
    tBand band;
    int stereo;
    const char *name;
};

class ArchiveRowParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ArchiveRowParse, KeptOrDropped)
{
    const ParseCase &c = GetParam();
    tArchiveRow row;
    ASSERT_EQ(ParseStationArchiveRow(QString::fromUtf8(c.row), row), c.kept) << c.row;
    if (!c.kept)
        return;
    EXPECT_EQ(row.Kind, c.kind);
    if (c.kind == kStationKind) {
        EXPECT_EQ(row.Band, c.band);
        EXPECT_EQ(row.Stereo, c.stereo);
    }
    EXPECT_EQ(row.Name, QString::fromUtf8(c.name));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ArchiveRowParse,
    ::testing::Values(
        // Band letters: any case, empty and unknown read as FM stereo.
        ParseCase{"2 1 0 K 000.531 a", true, 2, bAM, 0, "a"}, ParseCase{"2 1 0 k 000.531 a", true, 2, bAM, 0, "a"},
        ParseCase{"2 1 0 m 098.500 a", true, 2, bFM, 1, "a"}, ParseCase{"2 1 0 n 098.500 a", true, 2, bFM, 0, "a"},
        ParseCase{"2 1 0  098.500 a", true, 2, bFM, 1, "a"}, ParseCase{"2 1 0 Q 098.500 a", true, 2, bFM, 1, "a"},
        ParseCase{"2 1 0 Nx 098.500 a", true, 2, bFM, 0, "a"},
        // The name is the rest of the line; a row ending after the
        // frequency has no name.
        ParseCase{"1 1 0 X 000.000 a b  c", true, 1, bFM, 1, "a b  c"},
        ParseCase{"1 1 0 X 000.000", true, 1, bFM, 1, ""},
        ParseCase{"1 1 0 X 000.000 ", true, 1, bFM, 1, ""},
        // Dropped: too few fields, not numbers, another kind, a frequency
        // that is not a finite number.
        ParseCase{"1 1 0 X", false, 0, bFM, 0, ""}, ParseCase{"", false, 0, bFM, 0, ""},
        ParseCase{"1", false, 0, bFM, 0, ""}, ParseCase{"x 1 0 X 000.000 a", false, 0, bFM, 0, ""},
        ParseCase{"1 1x 0 X 000.000 a", false, 0, bFM, 0, ""}, ParseCase{"1 1 0.5 X 000.000 a", false, 0, bFM, 0, ""},
        ParseCase{"3 1 0 X 000.000 a", false, 0, bFM, 0, ""}, ParseCase{"0 1 0 X 000.000 a", false, 0, bFM, 0, ""},
        ParseCase{"2 1 0 M abc a", false, 0, bFM, 0, ""}, ParseCase{"2 1 0 M nan a", false, 0, bFM, 0, ""},
        ParseCase{"2 1 0 M 1e999 a", false, 0, bFM, 0, ""}, ParseCase{"1 99999999999 0 X 000.000 a", false, 0, bFM, 0, ""},
        ParseCase{"1  1 0 X 000.000 a", false, 0, bFM, 0, ""}));

TEST(StationArchiveRow, FrequencyFollowsTheRegionalSeparator)
{
    const RegionalSettings saved = regional();
    setRegional(RegionalSettings::make(QLatin1Char(','), QLatin1Char(':')));
    const tStation s(0, 1, bFM, 98.5, 1);
    EXPECT_EQ(StationArchiveRow(s, "x"), "2 1 0 M 098,500 x");
    tArchiveRow row;
    ASSERT_TRUE(ParseStationArchiveRow("2 1 0 M 098,500 x", row));
    EXPECT_DOUBLE_EQ(row.Frequency, 98.5);
    setRegional(saved);
}

// ---- Order ----

TEST(OrganizerOrder, StationsFirstThenNamesWithAsciiLettersFolded)
{
    const tFolder folder(0, 1);
    const tStation station(0, 2, bFM, 98.5, 1);
    struct {
        const tFolder *a;
        const char *nameA;
        const tFolder *b;
        const char *nameB;
        int sign;
    } cases[] = {
        {&station, "Zulu", &folder, "Alpha", -1}, {&folder, "Alpha", &station, "Zulu", 1},
        {&folder, "alpha", &folder, "Bravo", -1}, {&folder, "ALPHA", &folder, "alpha", 0},
        {&station, "ab", &station, "abc", -1},    {&folder, "", &folder, "a", -1},
        // Letters are folded to capitals: "_" (0x5F) sorts after "Z" and "z".
        {&folder, "z", &folder, "_", -1},         {&folder, "é", &folder, "É", 1},
    };
    for (const auto &c : cases) {
        const int r = CompareOrganizerNodes(*c.a, c.nameA, *c.b, c.nameB);
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.nameA << " / " << c.nameB;
    }
}

// ---- Reading and writing ----

TEST_F(StationArchiveTest, TreeRoundTripsWithNestingOrderAndEmptyNames)
{
    // Folders in folders, stations of both bands, siblings not in name
    // order, an empty name and names with blanks inside and in front.
    const QStringList rows = {
        "1 1 0 X 000.000 Rock",       "2 2 1 M 098.500 Zeta FM",   "1 3 1 X 000.000 Classic",
        "2 4 3 N 101.300  Old Gold",  "2 5 3 K 000.531 ",          "1 6 0 X 000.000 Talk  Radio",
        "2 7 6 K 001.602 News",       "1 9 6 X 000.000 ",          "2 8 0 M 087.500 Alpha",
    };
    putArchive(rows);
    tArchiveTree tree;
    ReadStationArchive(path(), tree);
    EXPECT_EQ(tree.Count, rows.size());
    EXPECT_EQ(tree.MaxID, 9);
    EXPECT_EQ(shape(tree.Root), "Rock(Zeta FM Classic( Old Gold )) Talk  Radio(News ) Alpha");

    const std::vector<QString> written = StationArchiveRows(tree.Root);
    ASSERT_TRUE(WriteStationArchive(path(), written));
    tArchiveTree again;
    ReadStationArchive(path(), again);
    EXPECT_EQ(StationArchiveRows(again.Root), written);
    for (size_t i = 0; i < written.size(); ++i)
        EXPECT_EQ(written[i].trimmed(), rows[static_cast<int>(i)].trimmed());
    // Only the archive section, Rows first.
    const QByteArray text = ReadBytes(path());
    EXPECT_TRUE(text.startsWith("[Archive]\r\nRows=9\r\nRow1=1 1 0 X 000.000 Rock\r\n")) << text.constData();
}

TEST_F(StationArchiveTest, WritingKeepsOtherSectionsAndDropsStaleRows)
{
    putText("[Other]\r\nKey=1\r\n\r\n[Archive]\r\nRows=3\r\nRow1=1 1 0 X 000.000 a\r\nRow2=1 2 0 X 000.000 b\r\n"
            "Row3=1 3 0 X 000.000 c\r\n");
    ASSERT_TRUE(WriteStationArchive(path(), {"1 7 0 X 000.000 only"}));
    EXPECT_EQ(ReadBytes(path()), "[Other]\r\nKey=1\r\n\r\n[Archive]\r\nRows=1\r\nRow1=1 7 0 X 000.000 only\r\n");
}

TEST_F(StationArchiveTest, NoFileOrNoSectionGivesTheRootAlone)
{
    EXPECT_EQ(readShape(), "");
    putText("[Configuration]\r\nRows=5\r\nRow1=1 1 0 X 000.000 a\r\n");
    EXPECT_EQ(readShape(), "");
}

struct HostileCase {
    const char *label;
    QStringList rows;
    const char *count;  // the Rows value ("" = the number of rows)
    const char *shape;
};

class HostileArchive : public StationArchiveTest, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileArchive, OpensAsFarAsItMakesSense)
{
    const HostileCase &c = GetParam();
    putArchive(c.rows, QString::fromLatin1(c.count));
    QString got;
    const double seconds = secondsOf([&] { got = readShape(); });
    EXPECT_EQ(got, QString::fromUtf8(c.shape));
    EXPECT_LT(seconds, 5.0);
}

INSTANTIATE_TEST_SUITE_P(
    Archives, HostileArchive,
    ::testing::Values(
        // A child before its parent is lost with everything under it.
        HostileCase{"childFirst", {"1 2 1 X 000.000 child", "1 3 2 X 000.000 grandchild", "1 1 0 X 000.000 parent"},
                    "", "parent"},
        // A cycle of parents cannot hang on anything read before it.
        HostileCase{"cycle", {"1 5 6 X 000.000 a", "1 6 5 X 000.000 b", "1 7 7 X 000.000 self"}, "", ""},
        // Rows beyond the keys present cost nothing and sparse rows still
        // count; rows above Rows are not read.
        HostileCase{"hugeRows", {"1 1 0 X 000.000 a", "", "1 3 1 X 000.000 c"}, "2000000000", "a(c)"},
        HostileCase{"rowsTooSmall", {"1 1 0 X 000.000 a", "1 2 0 X 000.000 b"}, "1", "a"},
        HostileCase{"negativeRows", {"1 1 0 X 000.000 a"}, "-5", ""},
        HostileCase{"rowsNotANumber", {"1 1 0 X 000.000 a"}, "lots", ""},
        // Rows of any shape are dropped, the rest stay.
        HostileCase{"garbage",
                    {"garbage", "1 1 0 X 000.000 kept", "2 2 1", "9 3 1 X 000.000 kind", "2 4 1 M x name",
                     "2 5 1 M 1e999 inf", "1 6 1 X 000.000 also kept"},
                    "", "kept(also kept)"},
        // Duplicate IDs: children go under the first such node in tree
        // order, which need not be the first one read.
        HostileCase{"duplicateIds",
                    {"1 1 0 X 000.000 A", "1 2 0 X 000.000 B", "1 5 2 X 000.000 five under B",
                     "1 5 1 X 000.000 five under A", "1 9 5 X 000.000 child"},
                    "", "A(five under A(child)) B(five under B)"},
        HostileCase{"rootIdTaken", {"1 0 0 X 000.000 zero", "1 1 0 X 000.000 under root"}, "",
                    "zero under root"}),
    [](const ::testing::TestParamInfo<HostileCase> &info) { return std::string(info.param.label); });

TEST_F(StationArchiveTest, KeysAreFoundInAnyCaseAndOnlyOnce)
{
    putText("[ARCHIVE]\r\nrows=3\r\nROW1=1 1 0 X 000.000 a\r\nrow2=1 2 1 X 000.000 b\r\nRow2=1 9 0 X 000.000 dup\r\n"
            "Row03=1 3 0 X 000.000 zero-padded\r\n");
    EXPECT_EQ(readShape(), "a(b)");
}

TEST_F(StationArchiveTest, HostileArchivesOfManyRowsOpenInTime)
{
    // Two chains three thousand folders deep, then four thousand rows of one
    // ID hanging alternately at the ends of both (each look-up of the first
    // node of that ID in tree order climbs both chains), a row under that
    // ID, and ten thousand rows naming an ID no row has.
    QStringList rows;
    for (int i = 1; i <= 3000; ++i)
        rows << QStringLiteral("1 %1 %2 X 000.000 a%1").arg(i).arg(i - 1);
    for (int i = 1; i <= 3000; ++i)
        rows << QStringLiteral("1 %1 %2 X 000.000 b%1").arg(5000 + i).arg(i == 1 ? 0 : 5000 + i - 1);
    for (int i = 0; i < 4000; ++i)
        rows << QStringLiteral("1 9999 %1 X 000.000 dup%2").arg(i % 2 ? 8000 : 3000).arg(i);
    rows << QStringLiteral("1 77777 9999 X 000.000 child");
    for (int i = 0; i < 10000; ++i)
        rows << QStringLiteral("2 %1 424242 M 098.500 orphan").arg(100000 + i);
    putArchive(rows, "2147483647");
    tArchiveTree tree;
    const double seconds = secondsOf([&] { ReadStationArchive(path(), tree); });
    EXPECT_EQ(tree.Count, 6000 + 4000 + 1);
    EXPECT_EQ(tree.MaxID, 109999);
    // The row under ID 9999 went to the first such node in tree order: the
    // first one at the end of chain a.
    const tArchiveNode *end = &tree.Root;
    while (!end->Children.empty() && end->Children[0]->Name != QLatin1String("dup0"))
        end = end->Children[0].get();
    ASSERT_EQ(end->Children.size(), 2000u);
    EXPECT_EQ(end->Children[0]->Children.size(), 1u);
    EXPECT_LT(seconds, 10.0);
}

TEST_F(StationArchiveTest, RepeatedIdsUnderDeepNestingReadInTimeInProportionToTheRows)
{
    // Two chains twenty thousand folders deep, then forty thousand rows of
    // the ID of chain a's top folder, at the ends of both chains in turn:
    // each such row is set against the first node of that ID in tree order,
    // the top of chain a, far above it or in the other chain. Climbing from
    // one to the other for each row took minutes here; the reader takes a
    // fraction of a second.
    constexpr int kDepth = 20000;
    QStringList rows;
    for (int i = 1; i <= kDepth; ++i)
        rows << QStringLiteral("1 %1 %2 X 000.000 a%1").arg(i).arg(i - 1);
    for (int i = 1; i <= kDepth; ++i)
        rows << QStringLiteral("1 %1 %2 X 000.000 b%1").arg(kDepth + i).arg(i == 1 ? 0 : kDepth + i - 1);
    for (int i = 0; i < 2 * kDepth; ++i)
        rows << QStringLiteral("1 1 %1 X 000.000 dup%2").arg(i % 2 ? 2 * kDepth : kDepth).arg(i);
    rows << QStringLiteral("2 99999 1 M 098.500 child");
    putArchive(rows);
    tArchiveTree tree;
    const double seconds = secondsOf([&] { ReadStationArchive(path(), tree); });
    EXPECT_LT(seconds, 5.0);
    EXPECT_EQ(tree.Count, 4 * kDepth + 1);
    // The row under ID 1 went to the top of chain a, the first in tree order.
    ASSERT_EQ(tree.Root.Children.size(), 2u);
    const tArchiveNode &top = *tree.Root.Children[0];
    ASSERT_EQ(top.Children.size(), 2u);
    EXPECT_EQ(top.Children[1]->Name, "child");
    const tArchiveNode *end = &top;
    while (end->Children[0]->Name.startsWith(QLatin1Char('a')))
        end = end->Children[0].get();
    EXPECT_EQ(end->Name, QStringLiteral("a%1").arg(kDepth));
    EXPECT_EQ(end->Children.size(), size_t(kDepth));
}

namespace {

// The organizer's rule step by step: each row that parses hangs, as the last
// child, under the first node in tree order (found by walking the tree read
// so far, the root first) whose ID is its parent ID; the tree as the
// fixture's shape() gives it.
QString shapeByTheRule(const QStringList &Rows)
{
    struct Node {
        int32_t id;
        QString name;
        std::vector<int> children;
    };
    std::vector<Node> nodes{{0, QStringLiteral("Root"), {}}};
    for (const QString &value : Rows) {
        tArchiveRow row;
        if (value.isEmpty() || !ParseStationArchiveRow(value, row))
            continue;
        int parent = -1;
        std::vector<int> pending{0};
        while (parent < 0 && !pending.empty()) {
            const int x = pending.back();
            pending.pop_back();
            if (nodes[x].id == row.ParentID)
                parent = x;
            for (auto it = nodes[x].children.rbegin(); it != nodes[x].children.rend(); ++it)
                pending.push_back(*it);
        }
        if (parent < 0)
            continue;
        nodes.push_back({row.ID, row.Name, {}});
        nodes[parent].children.push_back(static_cast<int>(nodes.size()) - 1);
    }
    std::function<QString(int)> shape = [&](int x) {
        QStringList parts;
        for (int c : nodes[x].children)
            parts << (nodes[c].children.empty() ? nodes[c].name : nodes[c].name + '(' + shape(c) + ')');
        return parts.join(QLatin1Char(' '));
    };
    return shape(0);
}

}  // namespace

TEST_F(StationArchiveTest, ArchivesOfRepeatedIdsReadAsTheRuleSays)
{
    // Archives made at random from a handful of IDs, so that most IDs repeat,
    // with rows under unknown IDs, rows of ID 0 and rows that do not parse.
    std::mt19937 rng(20260328);
    for (int round = 0; round < 300; ++round) {
        const int ids = 2 + static_cast<int>(rng() % 30);
        const int count = 1 + static_cast<int>(rng() % 300);
        QStringList rows;
        for (int i = 0; i < count; ++i) {
            if (rng() % 20 == 0) {
                rows << QStringLiteral("2 %1 0 M").arg(i);
                continue;
            }
            const int id = static_cast<int>(rng() % (ids + 1));
            const int parent = rng() % 25 == 0 ? ids + 1 : static_cast<int>(rng() % (ids + 1));
            rows << (rng() % 2 ? QStringLiteral("1 %1 %2 X 000.000 f%3") : QStringLiteral("2 %1 %2 N 101.300 s%3"))
                        .arg(id)
                        .arg(parent)
                        .arg(i);
        }
        putArchive(rows);
        ASSERT_EQ(readShape(), shapeByTheRule(rows)) << "round " << round << ":\n"
                                                     << qPrintable(rows.join(QLatin1Char('\n')));
    }
}

TEST_F(StationArchiveTest, MutatedArchivesNeverCrashAndReadBackWhatIsWritten)
{
    putArchive({"1 1 0 X 000.000 Rock", "2 2 1 M 098.500 Jazz", "2 3 1 K 000.531 Talk", "1 4 0 X 000.000 Pop"});
    const QByteArray valid = ReadBytes(path());
    Mutator m(20261213);
    for (int round = 0; round < 300; ++round) {
        putText(m.Mutate(valid));
        tArchiveTree tree;
        ReadStationArchive(path(), tree);
        const std::vector<QString> rows = StationArchiveRows(tree.Root);
        ASSERT_TRUE(WriteStationArchive(path(), rows));
        tArchiveTree again;
        ReadStationArchive(path(), again);
        // The same rows, but for what the ini file trims off their ends.
        const std::vector<QString> reread = StationArchiveRows(again.Root);
        ASSERT_EQ(reread.size(), rows.size());
        for (size_t i = 0; i < rows.size(); ++i)
            ASSERT_EQ(reread[i].trimmed(), rows[i].trimmed());
    }
}

TEST_F(StationArchiveTest, AFailedWriteKeepsTheOldFileAndSaysWhy)
{
    putArchive({"1 1 0 X 000.000 old"});
    const QByteArray old = ReadBytes(path());
    std::vector<QString> rows;
    for (int i = 1; i <= 200; ++i)
        rows.push_back(QStringLiteral("1 %1 0 X 000.000 a long folder name to fill the file").arg(i));
    QString error;
    {
        FileSizeLimit limit(1024);
        EXPECT_FALSE(WriteStationArchive(path(), rows, &error));
    }
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(ReadBytes(path()), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Kelvano.db"});

    // A file that cannot be read is never written over.
    const QString folder = dir.filePath("sub");
    ASSERT_TRUE(QDir().mkpath(StationArchivePath(folder)));
    EXPECT_FALSE(WriteStationArchive(StationArchivePath(folder), rows, &error));
    EXPECT_TRUE(QFileInfo(StationArchivePath(folder)).isDir());
}

TEST_F(StationArchiveTest, AChainDeeperThanTheStackIsReadAndFreed)
{
    // Freeing a tree one call per level overflowed the stack here.
    constexpr int kDepth = 300000;
    QStringList rows;
    for (int i = 1; i <= kDepth; ++i)
        rows << QStringLiteral("1 %1 %2 X 000.000 a").arg(i).arg(i - 1);
    putArchive(rows);
    auto tree = std::make_unique<tArchiveTree>();
    ReadStationArchive(path(), *tree);
    EXPECT_EQ(tree->Count, kDepth);
    EXPECT_EQ(StationArchiveRows(tree->Root).size(), size_t(kDepth));
    tree.reset();
}
