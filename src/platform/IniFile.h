#pragma once
#include <QString>
#include <QHash>
#include <QStringList>
#include <vector>

// An ini file with the rules of the classic profile functions:
//  - section and key names compare case-insensitively; when a name occurs
//    twice, the first occurrence is the one read and written;
//  - values are read trimmed of surrounding blanks; a key that is present
//    with an empty value reads as the empty text, not as the default;
//  - the order of sections, keys and any other lines (comments, lines
//    without "=", text before the first section) is kept as found;
//  - writing an existing key replaces its line in place; a new key goes after
//    the last key of its section; a new section goes to the end of the file,
//    after one blank line;
//  - eraseSection removes the section with its header and all its lines
//    (every section of that name, so no stale duplicate takes its place).
//
// Integers: the whole trimmed value must be an optional sign followed by
// decimal digits and fit in a 32-bit int; anything else ("12abc", "0x1F",
// "$1F", " 1 2", out of range, empty) reads as the default. Booleans read as
// integer != 0 and are written "1" or "0".
//
// Text: read as UTF-8 (a leading byte-order mark is skipped); a file that is
// not valid UTF-8 is read as Latin-1. Lines may end in LF or CRLF. The file
// is written as UTF-8 with CRLF line ends, atomically: save() writes a new
// file and renames it over the old one, so a failure leaves the old file as
// it was. Line breaks inside written names or values become blanks; a
// carriage return inside a line of the file reads as a blank too.
//
// The file is loaded once when the object is constructed; a missing file
// gives an empty ini. Only a regular file (or a link to one) is read: a
// folder, a pipe or a device of that name, a file without read permission
// or a read error makes the file unreadable: the ini is empty, unreadable()
// is true, and save() never writes over that file. Nothing is written
// before save().
class IniFile {
public:
    explicit IniFile(const QString &path);

    QString fileName() const { return path_; }

    QString readString(const QString &section, const QString &key, const QString &def) const;
    int readInteger(const QString &section, const QString &key, int def) const;
    bool readBool(const QString &section, const QString &key, bool def) const;

    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    void writeBool(const QString &section, const QString &key, bool value);

    void eraseSection(const QString &section);
    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;
    // The key names of a section in file order (first occurrence of each).
    QStringList readSection(const QString &section) const;
    // The names of all sections in file order (first occurrence of each).
    QStringList sections() const;

    // The file exists but could not be read (see above); loadError() says why.
    bool unreadable() const { return unreadable_; }
    QString loadError() const { return loadError_; }

    // Writes the whole file. False (and the old file untouched) on failure,
    // and always when the file was unreadable; saveError() then says why.
    bool save();
    QString saveError() const { return saveError_; }

    // The text save() would write (CRLF line ends).
    QString text() const;

    // The integer rule above, for callers that parse ini-style numbers.
    static bool parseInteger(const QString &text, int *value);

    // A section or key name as the index holds it: equal when sameName
    // finds them equal (case-insensitive).
    struct IniName {
        QString name;
    };

private:
    struct Line {
        QString raw;   // the line as it stands in the file
        QString key;   // trimmed key name; empty when not a key line
        QString value; // trimmed value of a key line
    };
    struct Section {
        QString name;       // empty for the lines before the first section
        bool hasHeader = false;
        QString header;     // raw header line
        std::vector<Line> lines;
        // The first key line of each name (case folded), made on the first
        // look-up: the settings are read and written a few hundred keys at
        // a time, and a search through the lines for each made that
        // quadratic in the number of stored stations.
        mutable QHash<IniName, int> keyIndex;
        mutable bool indexed = false;
    };

    void load();
    bool readFile(QByteArray *Bytes);
    void parse(const QString &text);
    int findSection(const QString &section) const;
    // The line of the first key of that (trimmed, non-empty) name in the
    // section, or -1.
    static int findKey(const Section &s, const QString &key);
    const Line *findLine(const QString &section, const QString &key) const;

    QString path_;
    std::vector<Section> sections_;
    // The first section of each name (case folded), as keyIndex above.
    mutable QHash<IniName, int> sectionIndex_;
    mutable bool sectionsIndexed_ = false;
    bool unreadable_ = false;
    QString loadError_;
    QString saveError_;
};

bool operator==(const IniFile::IniName &a, const IniFile::IniName &b);
size_t qHash(const IniFile::IniName &n, size_t seed = 0);
