/*
 * Runs TIniFile against real files in the temp folder and compares what it returns, or the bytes
 * it leaves on disk, with literal expectations. WriteFile and ReadFile go around TIniFile, so line
 * ends, the byte-order mark and blank lines are checked exactly. Where a stored value should be
 * found, the fallback passed to the read differs from it, so a missed key cannot look like a hit.
 * The writing tests read the file back straight after the call, which relies on each write
 * reaching the disk before it returns.
 */
#include "claIniFile.h"

#include "testenv.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// No text mode is set, so "\r\n" goes out unchanged. The file is closed when f goes out of scope,
// so the content is complete before a caller opens the path.
QString WriteFile(const QString &name, const QByteArray &content)
{
    const QString path = testenv::TempFolder() + name;
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(content);
    return path;
}

QByteArray ReadFile(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

} // namespace

TEST(TIniFile, ReadsWithWindowsRules)
{
    const QString path = WriteFile("a.ini", "\xEF\xBB\xBF; Kommentar\r\n"
                                            "[Global]\r\n"
                                            "  KonfigTyp =  FILE  \r\n"
                                            "konfigtyp=DB\r\n"
                                            "ohne Gleichheitszeichen\r\n"
                                            "[LISTE]\r\n"
                                            "F1.4|1,4\r\n"
                                            "Wert=a=b\r\n"
                                            "[global]\r\n"
                                            "Zweite=1\r\n"
                                            "[Umlaute]\r\n"
                                            "Größe=Müller\r\n");
    TIniFile ini(path);
    // "GRÖSSE" misses "Größe" because Ö matches ö by case, but SS is not taken for ß.
    struct Case
    {
        const char *section, *key, *expected;
    } cases[] = {
        {"GLOBAL", "KONFIGTYP", "FILE"}, // case-insensitive, trimmed, first match wins
        {"global", "Zweite", "fehlt"},   // only the first section of a name counts
        {"Liste", "Wert", "a=b"},        // the value runs from the first '='
        {"Umlaute", "GRÖSSE", "fehlt"},  // no folding beyond case
        {"Umlaute", "größe", "Müller"},  // UTF-8 after a byte-order mark
        {"Fehlt", "x", "fehlt"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ini.ReadString(c.section, c.key, "fehlt"), QString::fromUtf8(c.expected))
            << c.section << "/" << c.key;
    // The raw read keeps a line without '=', such as "F1.4|1,4". ReadSection lists only keys, so
    // "ohne Gleichheitszeichen" is left out, while both spellings of the repeated key stay.
    EXPECT_EQ(ini.ReadSectionRaw("liste"), (QStringList{"F1.4|1,4", "Wert=a=b"}));
    EXPECT_EQ(ini.ReadSection("Global"), (QStringList{"KonfigTyp", "konfigtyp"}));
    EXPECT_TRUE(ini.SectionExists("UMLAUTE"));
}

TEST(TIniFile, NumbersParseTheSameUnderAnyLocale)
{
    const QString path = WriteFile(
        "n.ini",
        "[N]\nkomma=0,002\npunkt=0.002\nint= 42 \nhex=0x10\nmuell=12abc\nbool=7\nnull=0\n");
    TIniFile ini(path);
    // Comma and point both count as the decimal sign. "12abc" is refused as a whole and gives the
    // fallback, not 12.
    EXPECT_DOUBLE_EQ(ini.ReadFloat("N", "komma", -1), 0.002);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("N", "punkt", -1), 0.002);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("N", "muell", -1), -1);
    EXPECT_EQ(ini.ReadInteger("N", "int", -1), 42);
    EXPECT_EQ(ini.ReadInteger("N", "hex", -1), 16);
    EXPECT_EQ(ini.ReadInteger("N", "muell", -1), -1);
    EXPECT_TRUE(ini.ReadBool("N", "bool", false));
    EXPECT_FALSE(ini.ReadBool("N", "null", true));
    EXPECT_TRUE(ini.ReadBool("N", "muell", true));
}

TEST(TIniFile, WritesKeepTheRestOfTheFile)
{
    const QString path = WriteFile("w.ini", "; Kopf\r\n[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n");
    TIniFile ini(path);
    ini.WriteString("a", "X", "neu"); // existing key keeps its spelling
    ini.WriteString("A", "z", "3");   // new key at the end of its section, before the blank line
    ini.WriteInteger("C", "n", 5);    // new section at the end
    ini.WriteString("B", "y", "zwei\nzeilen"); // a line break never makes a second line
    // New lines take the file's "\r\n", and the new section is set off by a blank line that the
    // file did not end with.
    EXPECT_EQ(
        ReadFile(path),
        QByteArray(
            "; Kopf\r\n[A]\r\nx=neu\r\nz=3\r\n\r\n[B]\r\ny=zwei zeilen\r\n\r\n[C]\r\nn=5\r\n"));
    ini.DeleteKey("A", "x");
    ini.EraseSection("B");
    // Erasing B also takes one of the two blank lines around it, so a single one still separates A
    // from C.
    EXPECT_EQ(ReadFile(path), QByteArray("; Kopf\r\n[A]\r\nz=3\r\n\r\n[C]\r\nn=5\r\n"));
}

TEST(TIniFile, AWriteKeepsWhatAnotherWriterChangedMeanwhile)
{
    const QString path = WriteFile("s.ini", "[A]\nx=1\n");
    TIniFile mine(path);
    EXPECT_EQ(mine.ReadString("A", "x", ""),
              "1"); // read (and cached) before the other program writes
    TIniFile other(path);
    other.WriteString("A", "fremd", "vom anderen Programm");
    // At this point the cached content of mine lacks "fremd". Writing that cache back as it is
    // would wipe out the other entry, so the write has to start from what is on disk now.
    mine.WriteString("A", "x", "2");
    EXPECT_EQ(mine.ReadString("A", "fremd", ""), "vom anderen Programm");
    // A fresh object has no cache, so this proves that the value is in the file.
    EXPECT_EQ(TIniFile(path).ReadString("A", "x", ""), "2");
}

TEST(TIniFile, NewFileIsPrivateAndExistingFileKeepsItsMode)
{
    const QString fresh = testenv::TempFolder() + "neu.ini";
    TIniFile(fresh).WriteBool("A", "b", true);
    struct stat st
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(fresh).constData(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for group or others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(ReadFile(fresh), QByteArray("[A]\nb=1\n"));

    const QString shared = WriteFile("alt.ini", "[A]\n");
    // Read access for others is the telling bit: a file newly made with 0600 would lack it, so it
    // survives only if the write keeps the old mode.
    QFile::setPermissions(shared, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther |
                                      QFile::ReadUser | QFile::WriteUser);
    TIniFile(shared).WriteString("A", "k", "v");
    EXPECT_TRUE(QFileInfo(shared).permissions() & QFile::ReadOther);
}

TEST(TIniFile, WriteToAnUnwritableFolderRaises)
{
    TIniFile ini("/proc/nicht/da.ini");
    EXPECT_ANY_THROW(ini.WriteString("A", "b", "c"));
    // The value of the failed write is not kept in memory either: the read gives the fallback "d",
    // not "c".
    EXPECT_EQ(ini.ReadString("A", "b", "d"), "d");
}
