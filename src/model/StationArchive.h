#pragma once
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

#include "radiocards/CardModels.h"

class IniFile;

// The station organizer's catalogue: a tree of folders and stations kept in
// the station archive Kelvano.db beside the settings file.
//
// The archive is an ini file with one section [Archive]: the key Rows (the
// number of nodes, the root not counted) and one key Row<n> per node in tree
// order (every node before its children, siblings in their shown order).
// A row is six fields separated by single blanks:
//   kind ID parentID bandLetter frequency name
// kind 1 is a folder, 2 a station; the band letter is "X" for a folder and
// "K" (AM), "M" (FM stereo) or "N" (FM mono) for a station; the frequency is
// MHz in "000.000" with the regional decimal separator (0 for a folder); the
// name is the rest of the line, blanks included. Example: a folder named
// Rock with ID 4 directly under the root is "1 4 0 X 000.000 Rock".

constexpr uint8_t kFolderKind = 1;
constexpr uint8_t kStationKind = 2;

// The data of one tree node. IDs name nodes in the archive: a node's
// ParentID is the ID of the node it hangs under (0 under the root).
class tFolder {
public:
    tFolder(int32_t ParentID, int32_t ID) : Kind(kFolderKind), ParentID(ParentID), ID(ID) {}
    virtual ~tFolder() = default;
    bool IsStation() const { return Kind == kStationKind; }

    uint8_t Kind;
    int32_t ParentID;
    int32_t ID;

protected:
    tFolder(uint8_t Kind, int32_t ParentID, int32_t ID) : Kind(Kind), ParentID(ParentID), ID(ID) {}
};

class tStation : public tFolder {
public:
    tStation(int32_t ParentID, int32_t ID, tBand Band, double Frequency, uint8_t Stereo)
        : tFolder(kStationKind, ParentID, ID), Frequency(Frequency), Band(Band), Stereo(Stereo)
    {
    }

    double Frequency;  // MHz on both bands
    tBand Band;
    uint8_t Stereo;    // 1: tuned with forced stereo
};

// The station's letter: "K" AM, "M" FM with stereo, "N" FM without; "X" for
// a folder.
QString BandLetter(const tFolder &Node);
// The band and stereo flag of a letter: upper-cased, its first character
// "K" AM mono, "N" FM mono, anything else (empty included) FM stereo.
void ParseBandLetter(const QString &Letter, tBand &Band, uint8_t &Stereo);

// The row value of a node (line breaks in the name become blanks).
QString StationArchiveRow(const tFolder &Node, const QString &Name);

// One row as read. False for a row that is dropped: fewer than four
// separating blanks, a kind, ID or parent ID that is not a 32-bit decimal
// integer, a kind other than 1 or 2, or a frequency that is not a finite
// regional number. A row that ends after the frequency (a node without a
// name, whose trailing blank the ini file trims) has an empty name.
struct tArchiveRow {
    uint8_t Kind = 0;
    int32_t ID = 0;
    int32_t ParentID = 0;
    tBand Band = bFM;
    uint8_t Stereo = 1;
    double Frequency = 0;
    QString Name;
};
bool ParseStationArchiveRow(const QString &Value, tArchiveRow &Row);

// A node of the catalogue as read from the archive.
struct tArchiveNode {
    tArchiveNode() = default;
    tArchiveNode(const tArchiveNode &) = delete;
    tArchiveNode &operator=(const tArchiveNode &) = delete;
    // Frees the subtree level by level, without recursion: an archive may
    // nest its rows deeper than the stack goes.
    ~tArchiveNode();

    QString Name;
    std::unique_ptr<tFolder> Data;
    tArchiveNode *Parent = nullptr;
    std::vector<std::unique_ptr<tArchiveNode>> Children;
};

// The catalogue: the root ("Root", a folder with parent and ID 0, never
// written) and its nodes.
struct tArchiveTree {
    tArchiveTree();
    tArchiveNode Root;
    // The largest ID of any well-formed row read (0 for none); new nodes are
    // numbered from here.
    int32_t MaxID = 0;
    // Nodes in the tree, the root not counted.
    int Count = 0;
};

// The archive in a folder (the folder of the settings file).
QString StationArchivePath(const QString &Folder);

// Reads section [Archive] into Tree (which must hold only its root).
//   Rows is read with default 0; the rows Row1 .. Row<Rows> are read in
//   order, skipping those that are missing or empty. Only the keys present
//   are visited, so a Rows far beyond them costs nothing.
//   A row hangs under the first node, in tree order from the root, whose ID
//   is its parent ID; a row without such a node among those read before it
//   is dropped, and so are, in turn, the rows under it. Parents must come
//   before their children, which the writer always does; a cycle of parents
//   therefore cannot form.
void ReadStationArchive(const IniFile &Ini, tArchiveTree &Tree);
// The same from a file; a missing or unreadable file gives the root alone.
void ReadStationArchive(const QString &Path, tArchiveTree &Tree);

// Rewrites section [Archive] of the file at Path with the rows given (in
// tree order), keeping anything else in the file. The file is replaced in
// one step: on failure the old file stays as it was, false comes back and
// *Error (when given) says why. A file that exists but cannot be read is
// never written over.
bool WriteStationArchive(const QString &Path, const std::vector<QString> &Rows, QString *Error = nullptr);

// The rows of a tree in tree order (the root excluded).
std::vector<QString> StationArchiveRows(const tArchiveNode &Root);

// The organizer's order between siblings: a station before a folder; two of
// the same kind by their names with the letters a-z folded to A-Z, then by
// character codes. Negative when (A, NameA) goes first.
int CompareOrganizerNodes(const tFolder &A, const QString &NameA, const tFolder &B, const QString &NameB);
