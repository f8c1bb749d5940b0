/*
 * Keeps the station organizer's tree in the [Archive] section of an ini-style file: a Rows count
 * and keys Row1..RowN, each "kind id parent band-letter frequency name". Writing erases the
 * section and refills it from a depth-first walk, so parent rows precede their children. Reading
 * visits the present row numbers in ascending order and hangs each row under the first node, in
 * tree order, with its parent's ID. CompareOrganizerNodes gives the organizer's sort order.
 */
#include "model/StationArchive.h"

#include <QHash>
#include <QDir>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "model/TreeOrder.h"
#include "model/TuningText.h"
#include "platform/IniFile.h"
#include "platform/RegionalSettings.h"

namespace {

const QString kArchiveSection = QStringLiteral("Archive");
const QString kRowsKey = QStringLiteral("Rows");
const QString kRowKey = QStringLiteral("Row");

// The n of a key "Row<n>" (any case, n plain decimal digits that fit in an
// int), or 0.
int rowNumberOfKey(const QString &Key)
{
    if (Key.size() <= kRowKey.size() || !Key.startsWith(kRowKey, Qt::CaseInsensitive))
        return 0;
    qint64 n = 0;
    for (qsizetype i = kRowKey.size(); i < Key.size(); ++i) {
        const QChar c = Key.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
        n = n * 10 + (c.unicode() - '0');
        if (n > std::numeric_limits<int>::max())
            return 0;
    }
    return static_cast<int>(n);
}

// A row stays on its own line of the file.
QString oneLine(const QString &Text)
{
    QString s = Text;
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}

QChar foldAsciiLetter(QChar c)
{
    // Only a..z are folded, so other letters keep their code and non-ASCII names compare
    // case-sensitively.
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ? QChar(c.unicode() - 'a' + 'A') : c;
}

}  // namespace

QString BandLetter(const tFolder &Node)
{
    // Folders get "X", which ParseBandLetter reads back as FM with stereo 1.
    if (!Node.IsStation())
        return QStringLiteral("X");
    const auto &s = static_cast<const tStation &>(Node);
    if (s.Band == bAM)
        return QStringLiteral("K");
    return s.Stereo == 1 ? QStringLiteral("M") : QStringLiteral("N");
}

void ParseBandLetter(const QString &Letter, tBand &Band, uint8_t &Stereo)
{
    const QChar first = Letter.isEmpty() ? QChar() : Letter.at(0).toUpper();
    if (first == QLatin1Char('K')) {
        Band = bAM;
        Stereo = 0;
    } else if (first == QLatin1Char('N')) {
        Band = bFM;
        Stereo = 0;
    } else {
        // "M", the empty letter and any unknown one: FM with stereo.
        Band = bFM;
        Stereo = 1;
    }
}

QString StationArchiveRow(const tFolder &Node, const QString &Name)
{
    const double f = Node.IsStation() ? static_cast<const tStation &>(Node).Frequency : 0.0;
    return QString::number(Node.Kind) + QLatin1Char(' ') + QString::number(Node.ID) + QLatin1Char(' ') +
           QString::number(Node.ParentID) + QLatin1Char(' ') + BandLetter(Node) + QLatin1Char(' ') +
           FrequencyKey(f) + QLatin1Char(' ') + oneLine(Name);
}

bool ParseStationArchiveRow(const QString &Value, tArchiveRow &Row)
{
    // Fields one at a time up to the next blank; the fifth may also end the
    // line, and then the name is empty.
    QString fields[5];
    qsizetype pos = 0;
    for (int i = 0; i < 5; ++i) {
        const qsizetype blank = Value.indexOf(QLatin1Char(' '), pos);
        if (blank < 0) {
            // Fewer than five fields is an error. Single blanks separate the fields, so two blanks
            // in a row give an empty field.
            if (i < 4)
                return false;
            fields[i] = Value.mid(pos);
            pos = Value.size();
            break;
        }
        fields[i] = Value.mid(pos, blank - pos);
        pos = blank + 1;
    }
    int kind = 0;
    int id = 0;
    int parent = 0;
    if (!IniFile::parseInteger(fields[0], &kind) || !IniFile::parseInteger(fields[1], &id) ||
        !IniFile::parseInteger(fields[2], &parent))
        return false;
    if (kind != kFolderKind && kind != kStationKind)
        return false;
    double f = 0;
    if (!regional().parseFloat(fields[4], &f) || !std::isfinite(f))
        return false;
    // Row is written only after every check passes, so on false it keeps what it held.
    Row.Kind = static_cast<uint8_t>(kind);
    Row.ID = id;
    Row.ParentID = parent;
    ParseBandLetter(fields[3], Row.Band, Row.Stereo);
    Row.Frequency = f;
    // The name is the rest of the line, blanks included. A line ending right after the frequency,
    // or one blank after it, gives an empty name.
    Row.Name = pos < Value.size() ? Value.mid(pos) : QString();
    return true;
}

tArchiveNode::~tArchiveNode()
{
    // Each popped node's children are moved onto this stack before it is destroyed. A deep chain
    // of folders is thus freed in a loop, not one nested destructor call per level.
    std::vector<std::unique_ptr<tArchiveNode>> pending = std::move(Children);
    while (!pending.empty()) {
        std::unique_ptr<tArchiveNode> node = std::move(pending.back());
        pending.pop_back();
        for (auto &child : node->Children)
            pending.push_back(std::move(child));
        node->Children.clear();
    }
}

tArchiveTree::tArchiveTree()
{
    Root.Name = QStringLiteral("Root");
    // The root is folder ID 0 with parent 0, so rows whose ParentID is 0 hang from it.
    Root.Data = std::make_unique<tFolder>(0, 0);
}

QString StationArchivePath(const QString &Folder)
{
    return QDir(Folder).filePath(QStringLiteral("Kelvano.db"));
}

void ReadStationArchive(const IniFile &Ini, tArchiveTree &Tree)
{
    const int rows = Ini.readInteger(kArchiveSection, kRowsKey, 0);
    // A missing or non-positive Rows means an empty archive, and row numbers above Rows are
    // ignored even when their keys exist.
    if (rows <= 0)
        return;
    // The row numbers present, in order: only they are visited.
    std::vector<int> numbers;
    for (const QString &key : Ini.readSection(kArchiveSection)) {
        const int n = rowNumberOfKey(key);
        if (n >= 1 && n <= rows)
            numbers.push_back(n);
    }
    std::sort(numbers.begin(), numbers.end());
    // Sorted and without duplicates, so each number is read once and in ascending order; gaps in
    // the numbering are simply skipped.
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());

    // The first node in tree order of each ID, with its number in the tree
    // order; the root (ID 0) comes before every other node.
    struct tFirst {
        tArchiveNode *Node;
        int Order;
    };
    tTreeOrder order;
    QHash<int32_t, tFirst> first;
    first.insert(0, tFirst{&Tree.Root, 0});
    for (const int n : numbers) {
        const QString value = Ini.readString(kArchiveSection, kRowKey + QString::number(n), QString());
        if (value.isEmpty())
            continue;
        tArchiveRow row;
        if (!ParseStationArchiveRow(value, row))
            continue;
        Tree.MaxID = std::max(Tree.MaxID, row.ID);
        const auto found = first.constFind(row.ParentID);
        // A parent must come in a lower row number. A row met before its parent is dropped, and so
        // are its own children, unless another row gives their parent's ID.
        if (found == first.cend())
            continue;
        const tFirst parent = *found;
        auto node = std::make_unique<tArchiveNode>();
        node->Name = row.Name;
        if (row.Kind == kFolderKind)
            node->Data = std::make_unique<tFolder>(row.ParentID, row.ID);
        else
            node->Data = std::make_unique<tStation>(row.ParentID, row.ID, row.Band, row.Frequency, row.Stereo);
        node->Parent = parent.Node;
        const tFirst added{node.get(), order.AddLastChild(parent.Order)};
        parent.Node->Children.push_back(std::move(node));
        ++Tree.Count;
        // The new node is its parent's last child: it comes before an
        // earlier node of the same ID only when that one lies after the
        // parent's whole subtree.
        auto it = first.find(row.ID);
        // Example: Row1 and Row2 both give folder ID 5 under the root. Row2 lies after Row1's
        // subtree, so ID 5 stays Row1's node, and a Row3 with parent 5 goes under it.
        if (it == first.end())
            first.insert(row.ID, added);
        else if (order.Precedes(added.Order, it->Order))
            *it = added;
    }
}

void ReadStationArchive(const QString &Path, tArchiveTree &Tree)
{
    const IniFile ini(Path);
    ReadStationArchive(ini, Tree);
}

bool WriteStationArchive(const QString &Path, const std::vector<QString> &Rows, QString *Error)
{
    IniFile ini(Path);
    // When the file is unreadable the call returns before erasing or saving anything.
    if (ini.unreadable()) {
        if (Error)
            *Error = ini.loadError();
        return false;
    }
    ini.eraseSection(kArchiveSection);
    ini.writeInteger(kArchiveSection, kRowsKey, static_cast<int>(Rows.size()));
    for (size_t i = 0; i < Rows.size(); ++i)
        ini.writeString(kArchiveSection, kRowKey + QString::number(i + 1), Rows[i]);
    if (ini.save())
        return true;
    if (Error)
        *Error = ini.saveError();
    return false;
}

std::vector<QString> StationArchiveRows(const tArchiveNode &Root)
{
    std::vector<QString> rows;
    std::vector<const tArchiveNode *> pending;
    // Children are pushed in reverse so they pop in order. The result is pre-order, each folder
    // before its contents, as ReadStationArchive needs, and the root itself gives no row.
    for (auto it = Root.Children.rbegin(); it != Root.Children.rend(); ++it)
        pending.push_back(it->get());
    while (!pending.empty()) {
        const tArchiveNode *node = pending.back();
        pending.pop_back();
        rows.push_back(StationArchiveRow(*node->Data, node->Name));
        for (auto it = node->Children.rbegin(); it != node->Children.rend(); ++it)
            pending.push_back(it->get());
    }
    return rows;
}

int CompareOrganizerNodes(const tFolder &A, const QString &NameA, const tFolder &B, const QString &NameB)
{
    if (A.IsStation() != B.IsStation())
        return A.IsStation() ? -1 : 1;
    const qsizetype n = std::min(NameA.size(), NameB.size());
    for (qsizetype i = 0; i < n; ++i) {
        const ushort a = foldAsciiLetter(NameA.at(i)).unicode();
        const ushort b = foldAsciiLetter(NameB.at(i)).unicode();
        if (a != b)
            return a < b ? -1 : 1;
    }
    if (NameA.size() == NameB.size())
        return 0;
    // A name that is a prefix of the other sorts first: "Ab" before "abc", while "abc" equals
    // "ABC".
    return NameA.size() < NameB.size() ? -1 : 1;
}
