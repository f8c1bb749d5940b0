/*
 * Tests IniFile, which loads a settings file, looks up sections and keys by trimmed,
 * case-insensitive names, and edits in place. Edits keep comments, unknown lines and order, and
 * save writes UTF-8 with CRLF line ends. Each test writes raw bytes with put(), opens an IniFile
 * on them, then checks lookups, text() or the saved bytes read back with get(). Other tests cover
 * files that exist but cannot be read, which must never be saved over, the integer parsing rule, a
 * random-input round trip, and the hash behind the name index.
 */
#include <gtest/gtest.h>

#include "platform/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <vector>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Each test gets its own QTemporaryDir, removed with it, and path() always names the same file
// inside it.
class IniFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("Kelvano.ini")); }

    // The QFile closes and flushes when it goes out of scope, so an IniFile opened right after
    // put() sees all the bytes. A failed ASSERT here only returns from this helper.
    void put(const QByteArray &bytes, const QString &p = QString())
    {
        QFile f(p.isEmpty() ? path() : p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A failed open returns a marker rather than empty bytes, so it can never pass for an expected
    // empty file.
    QByteArray get(const QString &p = QString()) const
    {
        QFile f(p.isEmpty() ? path() : p);
        if (!f.open(QIODevice::ReadOnly))
            return QByteArray("<unreadable>");
        return f.readAll();
    }
};

TEST_F(IniFileTest, NamesAreCaseInsensitiveAndTheFirstMatchWins)
{
    put("[Sec]\r\nKey=one\r\nkey=two\r\n[SEC]\r\nKey=three\r\nOther=x\r\n");
    IniFile ini(path());
    // Two keys differ only in case, "Key" and "key"; the lookup returns the first, "one". The next
    // line shows that spaces around names are trimmed before comparing.
    EXPECT_EQ(ini.readString("sec", "KEY", "d"), "one");
    EXPECT_EQ(ini.readString(" sEc ", " key ", "d"), "one");
    // The duplicate section is shadowed by the first one.
    EXPECT_FALSE(ini.valueExists("sec", "Other"));
    // The listing names keys of the first copy only, and lists "Key" once although "key" follows
    // it.
    EXPECT_EQ(ini.readSection("SEC"), QStringList{"Key"});
    EXPECT_EQ(ini.sections(), QStringList{"Sec"});

    // The first match is replaced in place and takes the spelling of this call ("KEY"); the
    // shadowed lines are left untouched.
    ini.writeString("SEC", "KEY", "new");
    EXPECT_EQ(ini.readString("Sec", "Key", "d"), "new");
    EXPECT_EQ(ini.text(), "[Sec]\r\nKEY=new\r\nkey=two\r\n[SEC]\r\nKey=three\r\nOther=x\r\n");
}

TEST_F(IniFileTest, LookUpsFollowEveryWrite)
{
    // Reads and writes in turn: keys added to a section (before its blank
    // tail), a section added and erased, names in other letters' cases.
    put("[S]\r\nÄrger=1\r\n\r\n[T]\r\nt=1\r\n");
    // Reads follow each write to check that the index of names stays current after inserts,
    // appends and erases.
    IniFile ini(path());
    EXPECT_EQ(ini.readString("s", "äRGER", "d"), "1");
    ini.writeString("S", "New1", "a");
    EXPECT_EQ(ini.readString("S", "new1", "d"), "a");
    ini.writeString("S", "New2", "b");
    ini.writeString("s", "NEW1", "c");
    ini.writeString("U", "u", "1");
    EXPECT_EQ(ini.readString("u", "U", "d"), "1");
    ini.eraseSection("T");
    EXPECT_EQ(ini.readString("T", "t", "d"), "d");
    ini.writeString("T", "t", "2");
    EXPECT_EQ(ini.readString("t", "T", "d"), "2");
    EXPECT_EQ(ini.readString("S", "New2", "d"), "b");
    // New keys go after S's last key but before its blank line. U is appended after a blank line.
    // The erased T, written again, lands after U.
    EXPECT_EQ(ini.text(), "[S]\r\nÄrger=1\r\nNEW1=c\r\nNew2=b\r\n\r\n[U]\r\nu=1\r\n\r\n[T]\r\nt=2\r\n");
}

TEST_F(IniFileTest, ValuesAreTrimmedAndAnEmptyValueIsNotTheDefault)
{
    // "NoEquals" has no '=', so it is not a key. "=orphan" has an empty name, which the lookup
    // with "" on the next lines does not reach.
    put("[S]\n  Key  =  spaced value  \nEmpty=\nNoEquals\n=orphan\n");
    IniFile ini(path());
    EXPECT_EQ(ini.readString("S", "Key", "d"), "spaced value");
    // A key that is present with an empty value returns "", not the default.
    EXPECT_EQ(ini.readString("S", "Empty", "d"), "");
    EXPECT_EQ(ini.readString("S", "NoEquals", "d"), "d");
    EXPECT_EQ(ini.readString("S", "", "d"), "d");
    EXPECT_EQ(ini.readString("Missing", "Key", "d"), "d");
    // Only lines with a name and '=' are listed.
    EXPECT_EQ(ini.readSection("S"), (QStringList{"Key", "Empty"}));
    EXPECT_TRUE(ini.valueExists("S", "Empty"));
    EXPECT_FALSE(ini.valueExists("S", "NoEquals"));
}

TEST_F(IniFileTest, WritingKeepsOrderAndEverythingUnknown)
{
    put("; written by hand\n"
        "[Configuration]\n"
        "Hardware=3\n"
        "; a comment\n"
        "Unknown=keep me\n"
        "\n"
        "[Other]\n"
        "X=1\n");
    IniFile ini(path());
    // The lower-case section name finds "[Configuration]", and the value changes in place between
    // the comments.
    ini.writeInteger("configuration", "Hardware", 5);
    // The new key is placed after the section's last line, "Unknown", and before the blank line
    // that ends it.
    ini.writeString("Configuration", "Port", "2");
    // The new section is appended with a blank line before it, and every line end, including the
    // leading comment's, becomes CRLF.
    ini.writeBool("New", "Flag", true);
    EXPECT_EQ(ini.text(),
              "; written by hand\r\n"
              "[Configuration]\r\n"
              "Hardware=5\r\n"
              "; a comment\r\n"
              "Unknown=keep me\r\n"
              "Port=2\r\n"
              "\r\n"
              "[Other]\r\n"
              "X=1\r\n"
              "\r\n"
              "[New]\r\n"
              "Flag=1\r\n");
}

TEST_F(IniFileTest, AnErasedSectionWrittenAfreshGoesToTheEnd)
{
    put("[A]\r\na=1\r\n\r\n[B]\r\nb=2\r\n\r\n[C]\r\nc=3\r\n");
    IniFile ini(path());
    ini.eraseSection("b");
    EXPECT_FALSE(ini.sectionExists("B"));
    EXPECT_FALSE(ini.valueExists("B", "b"));
    ini.writeInteger("B", "b", 4);
    EXPECT_EQ(ini.sections(), (QStringList{"A", "C", "B"}));
    // Erasing B took its header, its key and the blank line after it. The rewritten B is appended
    // after C with one blank line between.
    EXPECT_EQ(ini.text(), "[A]\r\na=1\r\n\r\n[C]\r\nc=3\r\n\r\n[B]\r\nb=4\r\n");

    // Erasing and rewriting every section, as the program does at exit, is
    // stable from one run to the next.
    auto rewriteAll = [&] {
        // Each section is erased and appended in turn, A then B then C, so after one pass they
        // stand in that order. A second pass repeats exactly the same moves.
        for (const QString &s : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}) {
            ini.eraseSection(s);
            ini.writeString(s, "k", s.toLower());
        }
    };
    rewriteAll();
    const QString once = ini.text();
    rewriteAll();
    EXPECT_EQ(ini.text(), once);
    EXPECT_EQ(once, "[A]\r\nk=a\r\n\r\n[B]\r\nk=b\r\n\r\n[C]\r\nk=c\r\n");
}

TEST_F(IniFileTest, EraseRemovesEveryCopyOfADuplicatedSection)
{
    // "[a]" is a second copy of A. Both copies go, so "x=old" cannot reappear, and the new A is
    // appended after B.
    put("[A]\nx=1\n[B]\ny=2\n[a]\nx=old\n");
    IniFile ini(path());
    ini.eraseSection("A");
    EXPECT_FALSE(ini.sectionExists("a"));
    ini.writeInteger("A", "x", 9);
    EXPECT_EQ(ini.readInteger("A", "x", 0), 9);
    EXPECT_EQ(ini.text(), "[B]\r\ny=2\r\n\r\n[A]\r\nx=9\r\n");
}

TEST_F(IniFileTest, AHeaderRepeatedThousandsOfTimesIsErasedInOnePass)
{
    // A damaged file: [Presets] twenty thousand times (in any case), between
    // sections that stay. Erasing every copy one at a time, the index of
    // names made again after each, took minutes here; one pass takes
    // milliseconds.
    constexpr int kCopies = 20000;
    // Every third copy (i % 3 == 0) is spelled " [PRESETS] " with spaces. [B] goes in after copy
    // 10000, so a section that must stay sits among the copies.
    QByteArray bytes = "[A]\r\na=1\r\n";
    for (int i = 0; i < kCopies; ++i) {
        bytes += (i % 3 ? "[Presets]\r\n" : " [PRESETS] \r\n");
        bytes += "Station01=M 098.500 x\r\n";
        if (i == kCopies / 2)
            bytes += "[B]\r\nb=2\r\n";
    }
    bytes += "[C]\r\nc=3\r\n";
    put(bytes);
    IniFile ini(path());
    ASSERT_EQ(ini.readString("presets", "Station01", "d"), "M 098.500 x");
    const auto start = std::chrono::steady_clock::now();
    // The name is trimmed and compared in any case, so " presets " matches every copy.
    ini.eraseSection(" presets ");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The bound is generous, to allow for a slow machine; per the comment above, the single pass
    // takes milliseconds.
    EXPECT_LT(seconds, 2.0);
    EXPECT_FALSE(ini.sectionExists("Presets"));
    // No blank lines were in the input, so the output shows that every header and every Station01
    // line went while A, B and C stayed whole.
    EXPECT_EQ(ini.text(), "[A]\r\na=1\r\n[B]\r\nb=2\r\n[C]\r\nc=3\r\n");
    EXPECT_EQ(ini.readString("B", "b", "d"), "2");
    ini.writeString("Presets", "List", "1,");
    // With no copy left, Presets is a new section and goes to the end.
    EXPECT_EQ(ini.sections(), (QStringList{"A", "B", "C", "Presets"}));
}

struct IntCase {
    const char *value;
    int expected;
};

class IniIntegerRule : public IniFileTest, public ::testing::WithParamInterface<IntCase> {};

// The whole value after trimming must be a decimal int; anything else gives the default, -7.
TEST_P(IniIntegerRule, WholeTrimmedValueMustBeADecimalInteger)
{
    const IntCase c = GetParam();
    put(QByteArray("[S]\nK=") + c.value + "\n");
    IniFile ini(path());
    EXPECT_EQ(ini.readInteger("S", "K", -7), c.expected) << "value '" << c.value << "'";
}

// "-2147483647 - 1" is written so because 2147483648 is not an int literal. Values just past
// either end of the int range give the default, as do hex and "$" prefixes, trailing text, a lone
// sign, a double sign and non-ASCII digits.
INSTANTIATE_TEST_SUITE_P(
    Table, IniIntegerRule,
    ::testing::Values(IntCase{"12", 12}, IntCase{"+5", 5}, IntCase{"-3", -3}, IntCase{"  42  ", 42},
                      IntCase{"007", 7}, IntCase{"-0", 0}, IntCase{"2147483647", 2147483647},
                      IntCase{"-2147483648", -2147483647 - 1}, IntCase{"2147483648", -7},
                      IntCase{"-2147483649", -7}, IntCase{"99999999999999999999999", -7},
                      IntCase{"0x1F", -7}, IntCase{"$1F", -7}, IntCase{"12abc", -7}, IntCase{"1 2", -7},
                      IntCase{"1.0", -7}, IntCase{"", -7}, IntCase{"+", -7}, IntCase{"-", -7},
                      IntCase{"+-1", -7}, IntCase{"\xD9\xA3", -7} /* an Arabic-Indic three */));

// readBool is true for any integer other than 0. "yes" is not an integer, so "e" follows its
// default. The empty "f" also gives the default (true), unlike readString's "".
TEST_F(IniFileTest, BooleansReadAsNonZeroAndAreWrittenAsOneOrZero)
{
    put("[S]\na=1\nb=0\nc=2\nd=-1\ne=yes\nf=\n");
    IniFile ini(path());
    const struct {
        const char *key;
        bool def;
        bool expected;
    } table[] = {{"a", false, true},  {"b", true, false}, {"c", false, true}, {"d", false, true},
                 {"e", true, true},   {"e", false, false}, {"f", true, true},  {"zz", true, true},
                 {"zz", false, false}};
    for (const auto &t : table)
        EXPECT_EQ(ini.readBool("S", t.key, t.def), t.expected) << t.key << " default " << t.def;

    ini.writeBool("S", "a", false);
    ini.writeBool("S", "b", true);
    // Written booleans replace the old values in place as "0" and "1".
    EXPECT_TRUE(ini.text().startsWith("[S]\r\na=0\r\nb=1\r\n"));
}

// LF and CRLF are mixed, and the last line has no line end; all of them still read.
TEST_F(IniFileTest, ReadsLfAndCrlfAndSavesCrlfOnly)
{
    put("[S]\nA=1\r\nB=2\n[T]\r\nC=3");
    IniFile ini(path());
    EXPECT_EQ(ini.readInteger("S", "A", 0), 1);
    EXPECT_EQ(ini.readInteger("S", "B", 0), 2);
    EXPECT_EQ(ini.readInteger("T", "C", 0), 3);
    ASSERT_TRUE(ini.save());
    const QByteArray bytes = get();
    EXPECT_EQ(bytes, "[S]\r\nA=1\r\nB=2\r\n[T]\r\nC=3\r\n");
    // Every '\n' in the saved file is preceded by '\r', and a final line end is added.
    EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));
}

// The UTF-8 text, the same text after a BOM, and its Latin-1 spelling all read as the same string.
TEST_F(IniFileTest, TextIsUtf8WithLatin1Fallback)
{
    const struct {
        QByteArray bytes;
        QString expected;
    } table[] = {
        {"[S]\nName=Gr\xC3\xB6\xC3\x9F" "e\n", QStringLiteral("Gr\u00F6\u00DFe")},        // UTF-8
        {"\xEF\xBB\xBF[S]\nName=Gr\xC3\xB6\xC3\x9F" "e\n", QStringLiteral("Gr\u00F6\u00DFe")}, // BOM
        {"[S]\nName=Gr\xF6\xDF" "e\n", QStringLiteral("Gr\u00F6\u00DFe")},                // Latin-1
    };
    for (const auto &t : table) {
        put(t.bytes);
        IniFile ini(path());
        EXPECT_EQ(ini.readString("S", "Name", "d"), t.expected);
        ASSERT_TRUE(ini.save());
        // Whatever the input encoding, the save is UTF-8 without a BOM, since the bytes start at
        // "[S]".
        EXPECT_EQ(get(), QByteArray("[S]\r\nName=Gr\xC3\xB6\xC3\x9F" "e\r\n"));
    }
}

TEST_F(IniFileTest, MissingFileGivesAnEmptyIniThatCanBeSaved)
{
    // A file that does not exist is not "unreadable": it gives an empty ini, and save creates the
    // file.
    IniFile missing(path());
    EXPECT_FALSE(missing.unreadable());
    EXPECT_TRUE(missing.sections().isEmpty());
    EXPECT_EQ(missing.readInteger("S", "K", 5), 5);
    missing.writeInteger("S", "K", 6);
    ASSERT_TRUE(missing.save());
    EXPECT_EQ(get(), "[S]\r\nK=6\r\n");
}

namespace {
// Ways a settings file can exist and still not be readable. Each puts its
// thing at the path and says whether it could (root reads any file).
struct UnreadableCase {
    const char *name;
    std::function<bool(const QString &path)> make;
};

// Each entry stands at the settings path but cannot be read as a regular file.
const UnreadableCase kUnreadable[] = {
    {"a folder", [](const QString &p) { return QDir().mkdir(p); }},
    {"a pipe", [](const QString &p) { return ::mkfifo(QFile::encodeName(p).constData(), 0600) == 0; }},
    // Without the type check these would read nothing, or for ever.
    {"a device", [](const QString &p) { return QFile::link("/dev/null", p); }},
    {"an endless device", [](const QString &p) { return QFile::link("/dev/zero", p); }},
    // A regular file whose reading fails with an I/O error.
    {"a read error",
     [](const QString &p) { return QFileInfo("/proc/self/mem").exists() && QFile::link("/proc/self/mem", p); }},
    {"no read permission",
     [](const QString &p) {
         // Content is written first, so that a wrongful overwrite would be seen by describe().
         QFile f(p);
         if (!f.open(QIODevice::WriteOnly) || f.write("[S]\r\nK=keep\r\n") < 0)
             return false;
         f.close();
         // Under root the missing read right does not bind, so the case reports false and is
         // skipped.
         return f.setPermissions(QFileDevice::WriteOwner) && ::geteuid() != 0;
     }},
};

// What stands at the path, to see that nothing replaced it.
QString describe(const QString &p)
{
    // lstat does not follow links, so a link is described as the link: its mode and its target.
    struct stat st = {};
    if (::lstat(QFile::encodeName(p).constData(), &st) != 0)
        return "missing";
    QString d = QString::number(st.st_mode, 8) + " " + QFileInfo(p).symLinkTarget();
    if (S_ISREG(st.st_mode)) {
        const QByteArray name = QFile::encodeName(p);
        ::chmod(name.constData(), st.st_mode | 0400);
        // The owner read bit is added just for this read and the old mode bits are restored
        // afterwards, so an unreadable file still shows its content without being changed.
        QFile f(p);
        if (f.open(QIODevice::ReadOnly))
            d += " " + QString::fromLatin1(f.readAll());
        ::chmod(name.constData(), st.st_mode & 07777);
    }
    return d;
}
}  // namespace

TEST_F(IniFileTest, AFileThatCannotBeReadIsNeverWrittenOver)
{
    for (const UnreadableCase &c : kUnreadable) {
        SCOPED_TRACE(c.name);
        QTemporaryDir here;
        const QString p = here.filePath("Kelvano.ini");
        if (!c.make(p)) {
            std::printf("skipped: %s\n", c.name);
            continue;
        }
        // Type, mode, link target and content are recorded before any IniFile touches the path.
        const QString before = describe(p);
        // Reading must come back at once (a child, so that a hang fails
        // the test instead of stopping it).
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // In the child, alarm ends a hung read with a signal, which WIFEXITED below reports; _exit
        // skips the test framework's exit handlers in the copy.
        if (child == 0) {
            ::alarm(10);
            IniFile ini(p);
            ::_exit(ini.unreadable() ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "the reading hung or crashed";
        ASSERT_EQ(WEXITSTATUS(status), 0);

        // In this process the unreadable file acts as empty and takes writes, but save must refuse
        // and name the load reason.
        IniFile ini(p);
        EXPECT_TRUE(ini.unreadable());
        EXPECT_FALSE(ini.loadError().isEmpty());
        EXPECT_TRUE(ini.sections().isEmpty());
        EXPECT_EQ(ini.readString("S", "K", "d"), "d");
        ini.writeString("S", "K", "defaults");
        EXPECT_FALSE(ini.save());
        EXPECT_TRUE(ini.saveError().contains(ini.loadError())) << ini.saveError().toStdString();
        EXPECT_EQ(describe(p), before);
        // No temporary or backup file may be left beside the settings file.
        EXPECT_EQ(QDir(here.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{"Kelvano.ini"});
    }
}

TEST_F(IniFileTest, TheReasonsAreTheSystemsOwnTexts)
{
    ASSERT_TRUE(QDir().mkdir(path()));
    // A folder reports the system's text for EISDIR, a pipe a fixed "Not a regular file", and a
    // failing read the text for EIO.
    EXPECT_EQ(IniFile(path()).loadError(), QString::fromLocal8Bit(std::strerror(EISDIR)));
    const QString pipe = dir.filePath("pipe.ini");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    EXPECT_EQ(IniFile(pipe).loadError(), "Not a regular file");
    if (QFileInfo("/proc/self/mem").exists()) {
        const QString mem = dir.filePath("mem.ini");
        ASSERT_TRUE(QFile::link("/proc/self/mem", mem));
        EXPECT_EQ(IniFile(mem).loadError(), QString::fromLocal8Bit(std::strerror(EIO)));
    }
}

TEST_F(IniFileTest, FailedSaveReturnsFalseAndLeavesTheOldFile)
{
    // The target is a folder.
    const QString folder = dir.filePath("folder.ini");
    ASSERT_TRUE(QDir().mkdir(folder));
    // The file inside the folder must survive the failed save.
    put("keep", folder + "/inside.txt");
    IniFile onFolder(folder);
    onFolder.writeInteger("S", "K", 1);
    EXPECT_FALSE(onFolder.save());
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(get(folder + "/inside.txt"), "keep");

    // The target's folder is read-only (root ignores that, so only check
    // when the permission really holds).
    const QString sub = dir.filePath("ro");
    ASSERT_TRUE(QDir().mkdir(sub));
    const QString target = sub + "/Kelvano.ini";
    put("[S]\r\nK=old\r\n", target);
    IniFile ini(target);
    ini.writeString("S", "K", "new");
    ini.writeString("T", "Other", "x");
    // The folder loses its write right, so no file can be made or renamed in it.
    QFile::setPermissions(sub, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    if (::geteuid() != 0) {
        EXPECT_FALSE(ini.save());
        EXPECT_EQ(get(target), "[S]\r\nK=old\r\n");
        // Besides the old content staying, no leftover temporary file may remain in the folder.
        EXPECT_EQ(QDir(sub).entryList(QDir::Files | QDir::Hidden), QStringList{"Kelvano.ini"});
    }
    // With the write right back, the same ini saves its pending edits. This also lets
    // QTemporaryDir remove the folder.
    QFile::setPermissions(sub, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_TRUE(ini.save());
    EXPECT_EQ(get(target), "[S]\r\nK=new\r\n\r\n[T]\r\nOther=x\r\n");
}

TEST_F(IniFileTest, LineBreaksInWrittenTextStayOnOneLine)
{
    IniFile ini(path());
    ini.writeString("S", "K", "a\r\nb\nc");
    ini.writeString("S\n[Evil]", "L\r\nM", "1");
    ASSERT_TRUE(ini.save());
    IniFile back(path());
    // Each CR and LF becomes a space, so "a\r\nb\nc" reads back as "a  b c", with two spaces for
    // the CRLF.
    EXPECT_EQ(back.readString("S", "K", "d"), "a  b c");
    EXPECT_FALSE(back.sectionExists("Evil"));
    // The section name with a line break stays one flattened section, not a new "[Evil]", so there
    // are two sections: "S" and that one.
    EXPECT_EQ(back.sections().size(), 2);
}

TEST_F(IniFileTest, GarbageNeverCrashesAndReadsBackWhatWasWritten)
{
    // A fixed seed makes every run produce the same 1500 inputs, so a failure can be repeated.
    std::mt19937 rng(20240607);
    const QByteArray seed = "[Configuration]\r\nHardware=3\r\nPort=1\r\n\r\n[Presets]\r\nList=1,2,\r\n"
                            "Station01=M*098.500 Name\r\n[WinPos]\r\nX=-5\r\n";
    const QByteArray specials = "[]=\r\n\t ;+-0123456789\xC3\xB6\xFF\x80";
    for (int round = 0; round < 1500; ++round) {
        QByteArray bytes;
        // Even rounds make 1 to 8 random edits to a valid file: overwrite a byte, insert a byte,
        // or delete 1 to 5 bytes. Odd rounds build up to 199 random bytes, one in three taken from
        // the special characters.
        if (round % 2 == 0) {
            bytes = seed;
            const int edits = 1 + static_cast<int>(rng() % 8);
            for (int e = 0; e < edits && !bytes.isEmpty(); ++e) {
                const int pos = static_cast<int>(rng() % bytes.size());
                const char c = (rng() % 2) ? specials[static_cast<int>(rng() % specials.size())]
                                           : static_cast<char>(rng() % 256);
                switch (rng() % 3) {
                case 0: bytes[pos] = c; break;
                case 1: bytes.insert(pos, c); break;
                default: bytes.remove(pos, 1 + static_cast<int>(rng() % 5)); break;
                }
            }
        } else {
            const int len = static_cast<int>(rng() % 200);
            for (int i = 0; i < len; ++i)
                bytes += (rng() % 3 == 0) ? specials[static_cast<int>(rng() % specials.size())]
                                          : static_cast<char>(rng() % 256);
        }
        put(bytes);
        IniFile ini(path());
        // Every read path runs on whatever sections and keys the garbage produced; these calls
        // only need to not crash.
        for (const QString &s : ini.sections()) {
            for (const QString &k : ini.readSection(s)) {
                ini.readString(s, k, QString());
                ini.readInteger(s, k, 0);
                ini.readBool(s, k, false);
            }
        }
        ini.eraseSection("Presets");
        ini.writeInteger("Configuration", "Hardware", round);
        ini.writeString("Fresh", "Value", "v");
        ASSERT_TRUE(ini.save());
        IniFile back(path());
        // On failure the input is printed as hex, so the case can be rebuilt.
        ASSERT_EQ(back.readInteger("Configuration", "Hardware", -1), round) << bytes.toHex().constData();
        ASSERT_EQ(back.readString("Fresh", "Value", QString()), "v");
        ASSERT_FALSE(back.sectionExists("Presets"));
        // Reloading the saved file gives the same text, so a save and a load together lose
        // nothing.
        ASSERT_EQ(back.text(), ini.text());
    }
}

} // namespace

// The index of names hashes a name the way sameName compares it: any case,
// inside and outside the first plane, hashes alike.
TEST(IniNameHash, NamesEqualInAnyCaseHashAlike)
{
    const size_t seeds[] = {0, 0x9e3779b97f4a7c15u};
    const QStringList groups[] = {
        {QStringLiteral("Row12"), QStringLiteral("ROW12"), QStringLiteral("row12")},
        {QStringLiteral("\u00c4rger"), QStringLiteral("\u00e4RGER")},
        // DESERET CAPITAL LETTER LONG I and its small letter, as surrogate pairs.
        {QStringLiteral("x\U00010400"), QStringLiteral("X\U00010428")},
    };
    for (size_t seed : seeds)
        for (const QStringList &group : groups)
            for (const QString &name : group) {
                // Equality and hash are both checked with two seeds, because a hash that depended
                // on case would break look-ups only for some spellings.
                EXPECT_EQ(IniFile::IniName{name}, IniFile::IniName{group.first()});
                EXPECT_EQ(qHash(IniFile::IniName{name}, seed), qHash(IniFile::IniName{group.first()}, seed))
                    << qPrintable(name);
            }
}

// The station archive's 100,000 keys Row1 .. Row100000, placed by the low
// bits of their hashes in a table of 2^18 places with linear probing (the
// way Qt's hash places them): keys that differ in a digit or two must not
// fill runs of neighbouring places, or every look-up walks the run, comparing
// names, and the cost of the table grows with the run.
TEST(IniNameHash, RowKeysSpreadOverTheTable)
{
    const size_t seeds[] = {0, 0x9e3779b97f4a7c15u};
    for (size_t seed : seeds) {
        // 2^18 is 262144 places for 100000 keys, a load of about 0.38.
        constexpr size_t kPlaces = size_t(1) << 18;
        std::vector<bool> taken(kPlaces);
        size_t probes = 0;
        constexpr int kKeys = 100000;
        for (int n = 1; n <= kKeys; ++n) {
            // Only the low 18 bits of the hash choose the place, so a hash that varies mostly in
            // its high bits would still fill neighbouring places.
            size_t place = qHash(IniFile::IniName{QStringLiteral("Row%1").arg(n)}, seed) & (kPlaces - 1);
            // Each step past a taken place counts as one probe; the average over all keys must
            // stay below one.
            while (taken[place]) {
                place = (place + 1) & (kPlaces - 1);
                ++probes;
            }
            taken[place] = true;
        }
        // Hashes spread at random need about 0.4 further places a key at
        // this load; the keys ran in runs of neighbours at nearly ten.
        EXPECT_LT(double(probes) / kKeys, 1.0) << "seed " << seed;
    }
}
