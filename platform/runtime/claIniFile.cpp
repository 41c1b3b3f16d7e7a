/*
 * Serves reads and writes of INI settings straight from the file's lines, without a separate key
 * table, so that comments, blank lines and order survive a write. A read goes through Load, which
 * compares a stamp of the file with the cached Content and parses again when they differ; the
 * value is then searched in the lines. A write hands Modify a small function that edits the lines;
 * Modify locks, reads the file anew, applies the edit, writes the whole file and drops the cache.
 * A file that exists but cannot be read looks empty to the reads, while Modify refuses to write
 * over it.
 */
#include "claIniFile.h"

#include "claException.h"
#include "uFileWrite.h"
#include "uFiles.h"
#include "uFolderTrust.h"
#include "uFormat.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// What one pass over the file yielded. The stamp defaults equal those of FileStamp, so the empty
// Content of a missing file stays valid until a file appears there.
struct TIniFile::Content
{
    QStringList lines; // the file's lines without line ends
    // Kept only for writing: Modify puts the mark and the line ends back in the form found here.
    bool bom = false;
    bool crlf = false;
    // identity of the file this was read from; a change on disk makes it stale
    qint64 size = -1;
    qint64 mtimeNs = -1;
    quint64 inode = 0;
    // The errno of a file that is there but could not be read; 0 otherwise.
    int readErrno = 0;
    QString readWhy;          // why what stands there is not read, when it is no regular file
    bool readRefused = false; // not read as the program's own file: it stays as it is
};

namespace {

// The values that tell one state of the file from another. The inode catches a file replaced by
// another of the same size and time. A failed stat leaves the defaults, so a missing file has size
// -1, which no real file has.
struct FileStamp
{
    bool exists = false;
    qint64 size = -1;
    qint64 mtimeNs = -1;
    quint64 inode = 0;
};

FileStamp StampOf(const QString &fileName)
{
    FileStamp stamp;
    struct stat st
    {
    };
    if (::stat(Native(fileName).constData(), &st) == 0) {
        stamp.exists = true;
        stamp.size = st.st_size;
        // Seconds and nanoseconds go into one number, so that two writes within the same second
        // can still differ.
        stamp.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
        stamp.inode = st.st_ino;
    }
    return stamp;
}

bool IsComment(const QString &trimmed)
{
    return trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#'));
}

// Section name of a header line ("[name]"), or a null string for other lines.
QString SectionOf(const QString &line)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return QString();
    // The first closing bracket ends the name and the rest of the line is ignored: "[A] ; note"
    // gives "A".
    const int close = t.indexOf(QLatin1Char(']'));
    if (close < 0)
        return QString();
    QString name = t.mid(1, close - 1).trimmed();
    // Null means "no header" to the callers, so the empty name of "[]" must be made non-null or
    // its line would count as part of the section before it.
    if (name.isNull())
        name = QLatin1String("");
    return name;
}

// Splits at the first "=", so "a=b=c" gives key "a" and value "b=c". Returns false for blank
// lines, comments, headers and lines without "="; key and value are then left untouched.
bool SplitKeyValue(const QString &line, QString &key, QString &value)
{
    const QString t = line.trimmed();
    if (t.isEmpty() || IsComment(t) || t.startsWith(QLatin1Char('[')))
        return false;
    const int eq = t.indexOf(QLatin1Char('='));
    if (eq < 0)
        return false;
    key = t.left(eq).trimmed();
    value = t.mid(eq + 1).trimmed();
    return true;
}

bool SameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Line range [begin, end) of the body of the first section of that name; begin = header line + 1.
bool FindSection(const QStringList &lines, const QString &section, int &header, int &end)
{
    // Stops at the first header that matches, so a second section of the same name further down is
    // not looked at. For the lines "[A]", "x=1", "[B]" and section "a", header is 0 and end is 2.
    // On false, header and end are not set.
    for (int i = 0; i < lines.size(); ++i) {
        const QString name = SectionOf(lines[i]);
        if (!name.isNull() && SameName(name, section)) {
            header = i;
            end = i + 1;
            while (end < lines.size() && SectionOf(lines[end]).isNull())
                ++end;
            return true;
        }
    }
    return false;
}

// Callers pass header + 1 as begin, to start below the header line. Returns an index into the
// whole list, not into the section, or -1.
int FindKey(const QStringList &lines, int begin, int end, const QString &ident)
{
    QString key, value;
    for (int i = begin; i < end; ++i)
        if (SplitKeyValue(lines[i], key, value) && SameName(key, ident))
            return i;
    return -1;
}

std::shared_ptr<TIniFile::Content> ReadContent(const QString &fileName)
{
    auto content = std::make_shared<TIniFile::Content>();
    // Taken before the file is read: if the file changes during the read, the stored stamp is the
    // older one, and the next Load sees a difference and reads again. Taken afterwards, it could
    // mark old lines as current.
    const FileStamp stamp = StampOf(fileName);
    content->size = stamp.size;
    content->mtimeNs = stamp.mtimeNs;
    content->inode = stamp.inode;
    if (!stamp.exists)
        return content;
    // Read only where it would be written: behind links no other account can aim elsewhere, and
    // a file no other account may change. A refused file is neither read nor written.
    QString real;
    // An empty reason means the file is accepted; the open below then uses the path returned in
    // real, not fileName.
    if (QString refused = OwnFileWhyNot(fileName, &real); !refused.isEmpty()) {
        // The check gives a text but no errno, and Modify recognises an unreadable file by a
        // nonzero readErrno alone, so one is set here.
        content->readErrno = EPERM;
        content->readRefused = true;
        if (refused.endsWith(QLatin1Char('.')))
            refused.chop(1); // the reason ends a clause
        content->readWhy = refused;
        return content;
    }
    // Never waits on what stands there (a named pipe put in the file's place), and opens the
    // file judged, not a link put in its place meanwhile.
    QString why;
    const int fd = OpenRegularFile(real, O_RDONLY | O_NOFOLLOW, 0, &why);
    if (fd < 0) {
        content->readErrno = errno;
        // Something else than a file stands there (a named pipe, a folder): that is the reason.
        if (errno == EINVAL || errno == EISDIR || errno == ENXIO)
            content->readWhy = why;
        return content;
    }
    QFile file;
    // QFile closes the descriptor by itself only once this open has succeeded; after a failure it
    // must be closed by hand.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        content->readErrno = EIO;
        return content;
    }
    QByteArray data = file.readAll();
    if (data.startsWith("\xEF\xBB\xBF")) {
        content->bom = true;
        data.remove(0, 3);
    }
    // One CRLF anywhere is enough to have every line written with CRLF later.
    content->crlf = data.contains("\r\n");
    QString text = QString::fromUtf8(data);
    // CRLF must go first: replacing single CRs before it would turn each CRLF into two line breaks
    // and add blank lines.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    content->lines = text.split(QLatin1Char('\n'));
    // The text after the last line end is an empty piece, not a line: "[A]\nx=1\n" splits into
    // three pieces and keeps two. Modify ends every line with a line end, so keeping that piece
    // would add a blank line with each write.
    if (!content->lines.isEmpty() && content->lines.last().isEmpty())
        content->lines.removeLast();
    return content;
}

// Holds an advisory lock on a file beside the settings file while a write re-reads and replaces it.
class WriteLock
{
public:
    // Waits until the lock is free. The lock is on a file of its own, ".a.ini.lock" for "a.ini",
    // because a write replaces the settings file, and a lock on the replaced one would not stop a
    // program that opens the new one. As flock belongs to the open file, two objects in one
    // process exclude each other too. O_CLOEXEC keeps a started program from inheriting the
    // descriptor and with it the lock.
    explicit WriteLock(const QString &fileName)
    {
        const QFileInfo info(fileName);
        const QByteArray lockName = Native(info.absolutePath() + QStringLiteral("/.") +
                                           info.fileName() + QStringLiteral(".lock"));
        FFd = ::open(lockName.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (FFd >= 0)
            ::flock(FFd, LOCK_EX);
    }
    // Releases the lock but leaves the lock file in place for the next writer.
    ~WriteLock()
    {
        if (FFd >= 0) {
            ::flock(FFd, LOCK_UN);
            ::close(FFd);
        }
    }
    // A copy would unlock and close the same descriptor a second time.
    WriteLock(const WriteLock &) = delete;
    WriteLock &operator=(const WriteLock &) = delete;

private:
    int FFd = -1;
};

} // namespace

TIniFile::TIniFile(QString fileName) : FFileName(std::move(fileName)) {}

TIniFile::~TIniFile() = default;

// The reference points into FCache and holds until the next Load that finds a change, or the next
// write. Callers therefore call it once per read and take both the section and the key from that
// one state.
const TIniFile::Content &TIniFile::Load() const
{
    const FileStamp stamp = StampOf(FFileName);
    if (!FCache || FCache->size != stamp.size || FCache->mtimeNs != stamp.mtimeNs ||
        FCache->inode != stamp.inode)
        FCache = ReadContent(FFileName);
    return *FCache;
}

// The function passed in edits the lines and returns whether they changed; on false nothing is
// written. It gets lines read under the lock, not the cached ones, since another program may have
// written in between.
template <typename Change> void TIniFile::Modify(Change change)
{
    TFileWriteResult written;
    {
        WriteLock lock(FFileName);
        std::shared_ptr<Content> content = ReadContent(FFileName);
        if (content->readErrno) {
            // A file that cannot be read is not empty: written, it would lose all it holds.
            written.Ok = false;
            written.Errno = content->readErrno;
            written.Reason = content->readWhy.isEmpty()
                                 ? QStringLiteral("Die Datei kann nicht gelesen werden")
                                 : content->readWhy;
            // False only when something other than a regular file stands there, so that there is
            // no old file to speak of; an unreadable or refused file is still there unchanged.
            written.OldKept = content->readWhy.isEmpty() || content->readRefused;
        } else {
            if (!change(content->lines))
                return;
            QByteArray data;
            if (content->bom)
                data.append("\xEF\xBB\xBF");
            const QByteArray eol =
                content->crlf ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
            for (const QString &line : std::as_const(content->lines)) {
                data.append(line.toUtf8());
                data.append(eol);
            }
            // The old file stays until the new one is whole on the disk.
            written = WriteFileWhole(FFileName, data);
        }
    }
    // Dropped after a failed write as well, so that the next read takes the state from the disk.
    // It comes before the throw, which would otherwise skip it.
    FCache.reset();
    // Told once the other programs may write the file again.
    if (!written.Ok)
        throw EFileNotSaved(
            NoteFileNotSaved(FFileName, QStringLiteral("Die Einstellungen"), written, true));
}

QString TIniFile::ReadString(const QString &section, const QString &ident,
                             const QString &defaultValue) const
{
    const Content &c = Load();
    int header = 0, end = 0;
    if (!FindSection(c.lines, section, header, end))
        return defaultValue;
    const int i = FindKey(c.lines, header + 1, end, ident);
    if (i < 0)
        return defaultValue;
    QString key, value;
    // FindKey returns only lines that split, so the result needs no check. A key with nothing
    // after "=" gives an empty value, not the default.
    SplitKeyValue(c.lines[i], key, value);
    return value;
}

int TIniFile::ReadInteger(const QString &section, const QString &ident, int defaultValue) const
{
    // A missing key arrives here as an empty text and so ends in the same default as a text that
    // is no number.
    return StrToIntDef(ReadString(section, ident, QString()), defaultValue);
}

bool TIniFile::ReadBool(const QString &section, const QString &ident, bool defaultValue) const
{
    int value = 0;
    // "2" gives true and "0" false, while a word such as "yes" is no integer and gives the
    // default.
    if (!TryStrToInt(ReadString(section, ident, QString()), value))
        return defaultValue;
    return value != 0;
}

double TIniFile::ReadFloat(const QString &section, const QString &ident, double defaultValue) const
{
    return StrToFloatDef(ReadString(section, ident, QString()), defaultValue);
}

void TIniFile::WriteString(const QString &section, const QString &ident, const QString &value)
{
    // A line break inside a value would make a second line (and possibly a new key): keep it on one
    // line.
    QString clean = value;
    clean.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    Modify([&](QStringList &lines) {
        int header = 0, end = 0;
        const QString newLine = ident + QLatin1Char('=') + clean;
        if (!FindSection(lines, section, header, end)) {
            // Sets a new section off by one blank line, unless the file is empty or already ends
            // in one. Writing y=2 to a new section B after "[A]", "x=1" appends "", "[B]", "y=2".
            if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
                lines.append(QString());
            lines.append(QLatin1Char('[') + section + QLatin1Char(']'));
            lines.append(newLine);
            return true;
        }
        const int i = FindKey(lines, header + 1, end, ident);
        if (i >= 0) {
            // Keeps the key as the file spells it: writing 2 to "color" turns "Color = 1" into
            // "Color=2".
            QString key, old;
            SplitKeyValue(lines[i], key, old);
            const QString replaced = key + QLatin1Char('=') + clean;
            // Saves rewriting the file when the line would stay the same. The comparison is by
            // exact text, so "x = 1" is still rewritten as "x=1".
            if (lines[i] == replaced)
                return false;
            lines[i] = replaced;
            return true;
        }
        int insertAt = end;
        // Steps back over the blank lines that part this section from the next. With "[A]", "x=1",
        // "", "[B]" end is 3 and insertAt becomes 2, so the new key lands right below "x=1" and
        // the blank line stays before "[B]". The header bounds the search when the body is empty.
        while (insertAt > header + 1 && lines[insertAt - 1].trimmed().isEmpty())
            --insertAt;
        lines.insert(insertAt, newLine);
        return true;
    });
}

void TIniFile::WriteInteger(const QString &section, const QString &ident, int value)
{
    WriteString(section, ident, QString::number(value));
}

void TIniFile::WriteBool(const QString &section, const QString &ident, bool value)
{
    WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TIniFile::SectionExists(const QString &section) const
{
    int header = 0, end = 0;
    return FindSection(Load().lines, section, header, end);
}

bool TIniFile::ValueExists(const QString &section, const QString &ident) const
{
    const Content &c = Load();
    int header = 0, end = 0;
    // The order matters: header and end have values only after FindSection returned true.
    return FindSection(c.lines, section, header, end) &&
           FindKey(c.lines, header + 1, end, ident) >= 0;
}

QStringList TIniFile::ReadSection(const QString &section) const
{
    QStringList result;
    const Content &c = Load();
    int header = 0, end = 0;
    if (!FindSection(c.lines, section, header, end))
        return result;
    QString key, value;
    // Leaves out comments and lines without "="; a key that occurs twice is listed twice.
    for (int i = header + 1; i < end; ++i)
        if (SplitKeyValue(c.lines[i], key, value))
            result.append(key);
    return result;
}

QStringList TIniFile::ReadSections() const
{
    QStringList result;
    for (const QString &line : Load().lines) {
        const QString name = SectionOf(line);
        if (!name.isNull())
            result.append(name);
    }
    return result;
}

QStringList TIniFile::ReadSectionValues(const QString &section) const
{
    QStringList result;
    const Content &c = Load();
    int header = 0, end = 0;
    if (!FindSection(c.lines, section, header, end))
        return result;
    QString key, value;
    for (int i = header + 1; i < end; ++i)
        if (SplitKeyValue(c.lines[i], key, value))
            result.append(key + QLatin1Char('=') + value);
    return result;
}

// Unlike ReadSectionValues, this also returns comments and lines without "=", untrimmed.
QStringList TIniFile::ReadSectionRaw(const QString &section) const
{
    QStringList result;
    const Content &c = Load();
    int header = 0, end = 0;
    if (!FindSection(c.lines, section, header, end))
        return result;
    for (int i = header + 1; i < end; ++i)
        if (!c.lines[i].trimmed().isEmpty())
            result.append(c.lines[i]);
    return result;
}

void TIniFile::EraseSection(const QString &section)
{
    Modify([&](QStringList &lines) {
        int header = 0, end = 0;
        if (!FindSection(lines, section, header, end))
            return false;
        // Takes the header, the keys and also the comments and blank lines up to the next header.
        lines.erase(lines.begin() + header, lines.begin() + end);
        return true;
    });
}

void TIniFile::DeleteKey(const QString &section, const QString &ident)
{
    Modify([&](QStringList &lines) {
        int header = 0, end = 0;
        if (!FindSection(lines, section, header, end))
            return false;
        const int i = FindKey(lines, header + 1, end, ident);
        if (i < 0)
            return false;
        // Removes the first match, the line that ReadString would have returned.
        lines.removeAt(i);
        return true;
    });
}

void TIniFile::WriteSection(const QString &section, const QStringList &values)
{
    Modify([&](QStringList &lines) {
        int header = 0, end = 0;
        QStringList body;
        // Works on a copy of each entry, as replace changes the text in place. A line break inside
        // an entry would otherwise split it into two lines of the file.
        for (QString v : values)
            body.append(v.replace(QLatin1Char('\r'), QLatin1Char(' '))
                            .replace(QLatin1Char('\n'), QLatin1Char(' ')));
        if (!FindSection(lines, section, header, end)) {
            if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
                lines.append(QString());
            lines.append(QLatin1Char('[') + section + QLatin1Char(']'));
            lines.append(body);
            return true;
        }
        int bodyEnd = end;
        // Trailing blank lines are kept as the gap to the next section. Replacing the body of A by
        // "y=2" in "[A]", "x=1", "", "[B]" gives bodyEnd 2, removes only "x=1" and leaves "[A]",
        // "y=2", "", "[B]". Comments above that gap go with the old body.
        while (bodyEnd > header + 1 && lines[bodyEnd - 1].trimmed().isEmpty())
            --bodyEnd;
        lines.erase(lines.begin() + header + 1, lines.begin() + bodyEnd);
        for (int i = 0; i < body.size(); ++i)
            lines.insert(header + 1 + i, body[i]);
        return true;
    });
}
