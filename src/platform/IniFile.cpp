#include "platform/IniFile.h"

#include <QSet>
#include <QVarLengthArray>

#include "platform/AtomicFile.h"
#include "platform/RegularFile.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool sameName(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

// A name or value must stay on its own line.
QString oneLine(const QString &text)
{
    QString s = text;
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}

} // namespace

bool operator==(const IniFile::IniName &a, const IniFile::IniName &b) { return sameName(a.name, b.name); }

size_t qHash(const IniFile::IniName &n, size_t seed)
{
    // Names equal for sameName hash alike: each character case folded on
    // its own, as the case-insensitive compare does (a character outside
    // the first plane folds to itself or to another outside it; its two
    // halves are hashed as they stand, folded as a pair). The folded text
    // then goes through Qt's own byte hash, which mixes every bit: the
    // table places a key by the low bits of its hash, and names that differ
    // in their last character (Row1, Row2, ...) must not land side by side.
    const QString &s = n.name;
    QVarLengthArray<char32_t, 64> folded;
    folded.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        char32_t u = c.unicode();
        if (u < 0x80) {
            if (u >= 'A' && u <= 'Z')
                u += 'a' - 'A';
        } else if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
            u = QChar::toCaseFolded(QChar::surrogateToUcs4(c, s.at(i + 1)));
            ++i;
        } else {
            u = QChar::toCaseFolded(u);
        }
        folded.append(u);
    }
    return qHashBits(folded.constData(), size_t(folded.size()) * sizeof(char32_t), seed);
}

IniFile::IniFile(const QString &path) : path_(path)
{
    load();
}

bool IniFile::parseInteger(const QString &text, int *value)
{
    const QString s = text.trimmed();
    int i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) {
        negative = s[i] == QLatin1Char('-');
        ++i;
    }
    if (i >= s.size())
        return false;
    // Accumulate as a negative number so INT_MIN fits.
    long long acc = 0;
    for (; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        acc = acc * 10 + (c - u'0');
        if (acc > static_cast<long long>(std::numeric_limits<int>::max()) + 1)
            return false;
    }
    if (negative)
        acc = -acc;
    if (acc > std::numeric_limits<int>::max() || acc < std::numeric_limits<int>::min())
        return false;
    if (value)
        *value = static_cast<int>(acc);
    return true;
}

bool IniFile::readFile(QByteArray *Bytes)
{
    switch (ReadRegularFile(path_, *Bytes, loadError_)) {
    case FileRead::Missing:
        return true;  // no file yet: an empty ini
    case FileRead::Read:
        return true;
    case FileRead::Failed:
        break;
    }
    return false;
}

void IniFile::load()
{
    QByteArray bytes;
    unreadable_ = !readFile(&bytes);
    if (unreadable_)
        bytes.clear();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    parse(text);
}

void IniFile::parse(const QString &text)
{
    sections_.clear();
    sectionsIndexed_ = false;
    QStringList lines = text.split(QLatin1Char('\n'));
    // A final line end does not start another line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    sections_.push_back(Section{});  // lines before the first section
    for (QString raw : lines) {
        if (raw.endsWith(QLatin1Char('\r')))
            raw.chop(1);
        // A carriage return inside a line is read as the blank the writer
        // makes of it, so that saving what was read changes nothing.
        const QString line = oneLine(raw);
        const QString t = line.trimmed();
        if (t.startsWith(QLatin1Char('['))) {
            Section s;
            int close = t.indexOf(QLatin1Char(']'));
            s.name = (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
            s.hasHeader = true;
            s.header = raw;
            sections_.push_back(std::move(s));
            continue;
        }
        Line l;
        l.raw = raw;
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq >= 0) {
            l.key = line.left(eq).trimmed();
            l.value = line.mid(eq + 1).trimmed();
        }
        sections_.back().lines.push_back(std::move(l));
    }
}

int IniFile::findSection(const QString &section) const
{
    if (!sectionsIndexed_) {
        sectionIndex_.clear();
        // From the last section to the first, so that the first of equal
        // names is the one kept.
        for (size_t i = sections_.size(); i-- > 0;)
            if (sections_[i].hasHeader)
                sectionIndex_.insert(IniName{sections_[i].name}, static_cast<int>(i));
        sectionsIndexed_ = true;
    }
    return sectionIndex_.value(IniName{section.trimmed()}, -1);
}

int IniFile::findKey(const Section &s, const QString &key)
{
    if (!s.indexed) {
        s.keyIndex.clear();
        // From the last line to the first, so that the first of equal
        // names is the one kept.
        for (size_t i = s.lines.size(); i-- > 0;)
            if (!s.lines[i].key.isEmpty())
                s.keyIndex.insert(IniName{s.lines[i].key}, static_cast<int>(i));
        s.indexed = true;
    }
    return s.keyIndex.value(IniName{key}, -1);
}

const IniFile::Line *IniFile::findLine(const QString &section, const QString &key) const
{
    const int s = findSection(section);
    const QString k = key.trimmed();
    if (s < 0 || k.isEmpty())
        return nullptr;
    const int i = findKey(sections_[s], k);
    return i < 0 ? nullptr : &sections_[s].lines[i];
}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    const Line *l = findLine(section, key);
    return l ? l->value : def;
}

int IniFile::readInteger(const QString &section, const QString &key, int def) const
{
    const Line *l = findLine(section, key);
    int v = def;
    if (l && parseInteger(l->value, &v))
        return v;
    return def;
}

bool IniFile::readBool(const QString &section, const QString &key, bool def) const
{
    return readInteger(section, key, def ? 1 : 0) != 0;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    const QString secName = oneLine(section).trimmed();
    const QString k = oneLine(key).trimmed();
    const QString v = oneLine(value);
    if (k.isEmpty())
        return;
    Line line;
    line.raw = k + QLatin1Char('=') + v;
    line.key = k;
    line.value = v.trimmed();

    int s = findSection(secName);
    if (s < 0) {
        // A new section goes to the end, after one blank line.
        const bool fileEmpty = sections_.size() == 1 && sections_[0].lines.empty();
        if (!fileEmpty) {
            Section &last = sections_.back();
            const bool endsBlank = !last.lines.empty() && last.lines.back().raw.trimmed().isEmpty();
            if (!endsBlank)
                last.lines.push_back(Line{});
        }
        Section ns;
        ns.name = secName;
        ns.hasHeader = true;
        ns.header = QLatin1Char('[') + secName + QLatin1Char(']');
        ns.lines.push_back(std::move(line));
        sections_.push_back(std::move(ns));
        sectionsIndexed_ = false;
        return;
    }
    Section &sec = sections_[s];
    std::vector<Line> &lines = sec.lines;
    const int found = findKey(sec, k);
    if (found >= 0) {
        lines[found] = std::move(line);
        return;
    }
    // After the last key line of the section (blank lines and the like
    // before the next section stay where they are). Only blank lines come
    // after that place, so no key line moves.
    size_t pos = lines.size();
    while (pos > 0 && lines[pos - 1].raw.trimmed().isEmpty())
        --pos;
    lines.insert(lines.begin() + static_cast<long>(pos), std::move(line));
    sec.keyIndex.insert(IniName{k}, static_cast<int>(pos));
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::eraseSection(const QString &section)
{
    if (findSection(section) < 0)
        return;
    // Every copy in one pass and the index made again once: a damaged file
    // may repeat a header thousands of times.
    const QString name = section.trimmed();
    sections_.erase(std::remove_if(sections_.begin(), sections_.end(),
                                   [&](const Section &s) { return s.hasHeader && sameName(s.name, name); }),
                    sections_.end());
    sectionsIndexed_ = false;
}

bool IniFile::sectionExists(const QString &section) const
{
    return findSection(section) >= 0;
}

bool IniFile::valueExists(const QString &section, const QString &key) const
{
    return findLine(section, key) != nullptr;
}

QStringList IniFile::readSection(const QString &section) const
{
    QStringList keys;
    const int s = findSection(section);
    if (s < 0)
        return keys;
    // The names met so far in a hash: a section of many thousand keys (the
    // station archive) must not be compared key against key.
    QSet<IniName> seen;
    for (const Line &l : sections_[s].lines) {
        if (l.key.isEmpty())
            continue;
        if (!seen.contains(IniName{l.key})) {
            seen.insert(IniName{l.key});
            keys << l.key;
        }
    }
    return keys;
}

QStringList IniFile::sections() const
{
    QStringList names;
    for (const Section &s : sections_) {
        if (!s.hasHeader)
            continue;
        bool seen = false;
        for (const QString &n : names)
            seen = seen || sameName(n, s.name);
        if (!seen)
            names << s.name;
    }
    return names;
}

QString IniFile::text() const
{
    static const QString crlf = QStringLiteral("\r\n");
    QString out;
    for (const Section &s : sections_) {
        if (s.hasHeader)
            out += s.header + crlf;
        for (const Line &l : s.lines)
            out += l.raw + crlf;
    }
    return out;
}

bool IniFile::save()
{
    if (unreadable_) {
        // What the file holds was never seen: writing now would replace it
        // with what little this object knows.
        saveError_ = QStringLiteral("The file could not be read (%1)").arg(loadError_);
        return false;
    }
    saveError_.clear();
    return WriteFileAtomically(path_, text().toUtf8(), &saveError_);
}
