/*
 * Keeps a list of texts, each with an optional object pointer, and converts it to and from line
 * text, delimited text, files and streams. CompareStrings decides order and equality for
 * searching, sorting and the duplicate check alike. While FSorted is set the entries must stand in
 * that order, because Find halves the list; this is why Add looks for the place itself and Insert
 * refuses. Loading runs from LoadFromFile through LoadFromStream and SetText to Add, so sorting
 * and the duplicate rule also apply to loaded lines.
 */
#include "claStringList.h"

#include "claException.h"
#include "uFileWrite.h"

#include <QCollator>
#include <QFile>
#include <QLocale>

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The user's collation; a machine left at the "C" locale gets German order (the program's
// language), so that umlauts sort beside their vowels instead of after "z".
QLocale CollationLocale()
{
    const QLocale system = QLocale::system();
    if (system.language() == QLocale::C)
        return QLocale(QLocale::German, QLocale::Germany);
    return system;
}

// QCollator objects are not safe to share between threads and costly to make: one pair per thread.
const QCollator &Collator(bool caseSensitive)
{
    // Built on the first call in each thread and kept until the thread ends, so a later change of
    // the system locale does not reach a thread that already has its pair.
    thread_local QCollator insensitive = [] {
        QCollator c(CollationLocale());
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    thread_local QCollator sensitive = [] {
        QCollator c(CollationLocale());
        c.setCaseSensitivity(Qt::CaseSensitive);
        return c;
    }();
    return caseSensitive ? sensitive : insensitive;
}

} // namespace

int TStringList::CompareStrings(const QString &a, const QString &b) const
{
    const int r = Collator(FCaseSensitive).compare(a, b);
    // Without case sensitivity the collation has the last word, so texts it calls equal count as
    // duplicates.
    if (r != 0 || !FCaseSensitive)
        return r;
    // The collation may call two different texts equal (e.g. different normal forms): a
    // case-sensitive list keeps them apart.
    return a.compare(b);
}

void TStringList::CheckIndex(int index) const
{
    // Valid are 0 to size - 1; in an empty list no index passes.
    if (index < 0 || index >= FItems.size())
        throw EListError(QStringLiteral("Listenindex überschreitet das Maximum (%1)").arg(index));
}

void TStringList::InsertItem(int index, const QString &s, TObject *object)
{
    FItems.insert(index, Item{s, object});
}

int TStringList::Add(const QString &s)
{
    return AddObject(s, nullptr);
}

// Returns the index where the entry stands. An unsorted list appends and does not look for
// duplicates.
int TStringList::AddObject(const QString &s, TObject *object)
{
    int index = FItems.size();
    if (FSorted) {
        // Find sets index in either case: to the first equal entry or, if there is none, to the
        // place where s belongs.
        if (Find(s, index)) {
            // The entry already there keeps its own object; the one passed in is not stored.
            if (FDuplicates == dupIgnore)
                return index;
            if (FDuplicates == dupError)
                throw EListError(QStringLiteral("Stringliste lässt keine Duplikate zu"));
            // dupAccept: after the equal run, so that equal entries keep their order of arrival
            while (index < FItems.size() && CompareStrings(FItems[index].text, s) == 0)
                ++index;
        }
    }
    InsertItem(index, s, object);
    return index;
}

// Copies the object pointers, not the objects, so both lists then refer to the same ones.
void TStringList::AddStrings(const TStringList &other)
{
    for (const Item &item : other.FItems)
        AddObject(item.text, item.object);
}

void TStringList::AddStrings(const QStringList &other)
{
    for (const QString &s : other)
        Add(s);
}

void TStringList::Insert(int index, const QString &s)
{
    InsertObject(index, s, nullptr);
}

void TStringList::InsertObject(int index, const QString &s, TObject *object)
{
    if (FSorted)
        throw EListError(QStringLiteral("Operation bei sortierten Listen nicht zulässig"));
    // An index equal to the size is allowed and appends, which is why CheckIndex does not fit
    // here.
    if (index < 0 || index > FItems.size())
        throw EListError(QStringLiteral("Listenindex überschreitet das Maximum (%1)").arg(index));
    InsertItem(index, s, object);
}

void TStringList::Delete(int index)
{
    CheckIndex(index);
    // Drops the text and the pointer; the object itself is not deleted here.
    FItems.removeAt(index);
}

void TStringList::Clear()
{
    FItems.clear();
}

void TStringList::Exchange(int index1, int index2)
{
    CheckIndex(index1);
    CheckIndex(index2);
    FItems.swapItemsAt(index1, index2);
}

void TStringList::Move(int curIndex, int newIndex)
{
    CheckIndex(curIndex);
    CheckIndex(newIndex);
    FItems.move(curIndex, newIndex);
}

QString TStringList::Strings(int index) const
{
    CheckIndex(index);
    return FItems[index].text;
}

void TStringList::Put(int index, const QString &s)
{
    CheckIndex(index);
    // The new text may belong elsewhere in the order, so the entry is taken out and added again
    // with its object. The index can point at another entry afterwards, and the duplicate rule
    // applies once more.
    if (FSorted) {
        TObject *object = FItems[index].object;
        FItems.removeAt(index);
        AddObject(s, object);
        return;
    }
    FItems[index].text = s;
}

TObject *TStringList::Objects(int index) const
{
    CheckIndex(index);
    return FItems[index].object;
}

void TStringList::PutObject(int index, TObject *object)
{
    CheckIndex(index);
    FItems[index].object = object;
}

// Both ways return the first match: Find stops at the start of a run of equal entries, the loop at
// the first hit.
int TStringList::IndexOf(const QString &s) const
{
    if (FSorted) {
        int index = 0;
        return Find(s, index) ? index : -1;
    }
    for (int i = 0; i < FItems.size(); ++i)
        if (CompareStrings(FItems[i].text, s) == 0)
            return i;
    return -1;
}

// Goes through all entries even in a sorted list, since the order is that of whole texts, not of
// names. Entries without a separator are passed over.
int TStringList::IndexOfName(const QString &name) const
{
    for (int i = 0; i < FItems.size(); ++i) {
        const QString &t = FItems[i].text;
        const int sep = t.indexOf(FNameValueSeparator);
        if (sep >= 0 && CompareStrings(t.left(sep), name) == 0)
            return i;
    }
    return -1;
}

int TStringList::IndexOfObject(const TObject *object) const
{
    for (int i = 0; i < FItems.size(); ++i)
        if (FItems[i].object == object)
            return i;
    return -1;
}

// Needs a list in CompareStrings order. In "a", "b", "b", "c" a search for "b" hits index 1, goes
// on to the left, finds "a" smaller and ends with index 1 and true. A search for "d" ends with
// index 4, the size, and false; an empty list gives 0 and false.
bool TStringList::Find(const QString &s, int &index) const
{
    // Lower bound: the first entry not less than s, so that equal entries are found at their start.
    int lo = 0;
    int hi = FItems.size() - 1;
    bool found = false;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const int c = CompareStrings(FItems[mid].text, s);
        if (c < 0) {
            lo = mid + 1;
        } else {
            // Goes on to the left after a hit too, so that lo ends at the first of several equal
            // entries.
            hi = mid - 1;
            if (c == 0)
                found = true;
        }
    }
    index = lo;
    return found;
}

void TStringList::SetSorted(bool sorted)
{
    // Find relies on the order as soon as the flag is set, so the entries are sorted before that.
    // Duplicates already in the list stay, and switching off leaves the order as it is.
    if (sorted && !FSorted)
        Sort();
    FSorted = sorted;
}

void TStringList::Sort()
{
    // Stable, so entries that compare equal keep their order, as AddObject does with dupAccept.
    // The objects move along with their texts.
    std::stable_sort(FItems.begin(), FItems.end(), [this](const Item &a, const Item &b) {
        return CompareStrings(a.text, b.text) < 0;
    });
}

void TStringList::SetCaseSensitive(bool on)
{
    if (on == FCaseSensitive)
        return;
    // Must be set before sorting, since CompareStrings reads it. Without the new sort, Find would
    // search by a rule the entries are not ordered by.
    FCaseSensitive = on;
    if (FSorted)
        Sort();
}

QString TStringList::Names(int index) const
{
    const QString t = Strings(index);
    const int sep = t.indexOf(FNameValueSeparator);
    return sep >= 0 ? t.left(sep) : QString();
}

QString TStringList::ValueFromIndex(int index) const
{
    const QString t = Strings(index);
    const int sep = t.indexOf(FNameValueSeparator);
    // Only the first separator counts: with "=" as separator, "a=b=c" gives the value "b=c".
    return sep >= 0 ? t.mid(sep + 1) : QString();
}

QString TStringList::Values(const QString &name) const
{
    const int i = IndexOfName(name);
    return i >= 0 ? ValueFromIndex(i) : QString();
}

// An empty value removes the first entry of that name, or does nothing if there is none. Otherwise
// that entry is replaced through Put, or a new one is added.
void TStringList::SetValues(const QString &name, const QString &value)
{
    const int i = IndexOfName(name);
    if (value.isEmpty()) {
        if (i >= 0)
            Delete(i);
        return;
    }
    const QString entry = name + FNameValueSeparator + value;
    if (i >= 0)
        Put(i, entry);
    else
        Add(entry);
}

// Ends every entry with a line break, the last one too. SetText drops the one empty piece after
// the last break, so "a" and "" become "a\n\n" and come back as two entries.
QString TStringList::Text() const
{
    QString result;
    for (const Item &item : FItems) {
        result += item.text;
        result += QLatin1Char('\n');
    }
    return result;
}

void TStringList::SetText(const QString &text)
{
    Clear();
    QString t = text;
    // Before the single CRs, or each CRLF would count as two line breaks.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = t.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (const QString &line : std::as_const(lines))
        Add(line);
}

QString TStringList::CommaText() const
{
    // DelimitedText reads its settings from the members, so a copy gets the comma settings and
    // this list stays unchanged.
    TStringList copy(*this);
    copy.FDelimiter = QLatin1Char(',');
    copy.FQuoteChar = QLatin1Char('"');
    copy.FStrictDelimiter = false;
    return copy.DelimitedText();
}

void TStringList::SetCommaText(const QString &text)
{
    // The parse fills this very list, so its own settings are switched for the call; a copy as in
    // CommaText would not do.
    const QChar delimiter = FDelimiter;
    const QChar quote = FQuoteChar;
    const bool strict = FStrictDelimiter;
    FDelimiter = QLatin1Char(',');
    FQuoteChar = QLatin1Char('"');
    FStrictDelimiter = false;
    SetDelimitedText(text);
    FDelimiter = delimiter;
    FQuoteChar = quote;
    FStrictDelimiter = strict;
}

QString TStringList::DelimitedText() const
{
    // Joined, a single empty entry would give the same empty text as an empty list. Two quote
    // characters keep them apart, and SetDelimitedText reads them back as one empty entry.
    if (FItems.size() == 1 && FItems[0].text.isEmpty())
        return QString(2, FQuoteChar);
    QStringList parts;
    for (const Item &item : FItems) {
        const QString &s = item.text;
        bool needQuote = s.contains(FQuoteChar) || s.contains(FDelimiter);
        // Unless FStrictDelimiter is set, the parse takes blanks and control characters as
        // separators, so entries that contain them need quotes.
        if (!FStrictDelimiter)
            needQuote = needQuote ||
                        std::any_of(s.begin(), s.end(), [](QChar c) { return c.unicode() <= ' '; });
        if (needQuote) {
            QString q = s;
            // Quotes inside an entry are doubled, so that the parse can tell them from the closing
            // one: say "x" becomes "say ""x""".
            q.replace(FQuoteChar, QString(2, FQuoteChar));
            parts.append(FQuoteChar + q + FQuoteChar);
        } else {
            parts.append(s);
        }
    }
    return parts.join(FDelimiter);
}

// Reads back what DelimitedText writes. Unless strict, blanks separate entries as the delimiter
// does: with comma and double quote as settings, the text a, "b,c" d gives the three entries a,
// then b,c and then d. An empty text gives no entries.
void TStringList::SetDelimitedText(const QString &text)
{
    Clear();
    const int n = text.size();
    int i = 0;
    // Reads text[k] without a check, so each caller tests i < n first.
    auto isSpace = [&](int k) { return !FStrictDelimiter && text[k].unicode() <= ' '; };
    while (i < n && isSpace(i))
        ++i;
    while (i < n) {
        QString item;
        if (text[i] == FQuoteChar) {
            ++i;
            while (i < n) {
                if (text[i] == FQuoteChar) {
                    // Two quotes in a row stand for one character of the entry; a single one
                    // closes it. Without a closing quote the entry runs to the end of the text.
                    if (i + 1 < n && text[i + 1] == FQuoteChar) {
                        item += FQuoteChar;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            while (i < n && text[i] != FDelimiter && !isSpace(i))
                item += text[i++];
        }
        Add(item);
        while (i < n && isSpace(i))
            ++i;
        if (i < n && text[i] == FDelimiter) {
            ++i;
            const bool atEnd = (i >= n);
            while (i < n && isSpace(i))
                ++i;
            if (atEnd)
                Add(QString()); // a trailing delimiter ends in an empty entry
        }
    }
}

void TStringList::LoadFromFile(const QString &fileName)
{
    // Never waits on what stands there (a named pipe in the file's place).
    QString why;
    const int fd = OpenRegularFile(fileName, O_RDONLY, 0, &why);
    QFile file;
    // If QFile cannot take the descriptor over, it is still open and closed by hand below, and the
    // reason comes from QFile instead of OpenRegularFile. The list is not cleared before this
    // point, so it keeps its entries when the open fails.
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0) {
            why = file.errorString();
            ::close(fd);
        }
        throw EInOutError(
            QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2").arg(fileName, why));
    }
    LoadFromStream(file);
}

void TStringList::SaveToFile(const QString &fileName) const
{
    // The old file stays until the new one is whole on the disk.
    const TFileWriteResult written = WriteFileWhole(fileName, Text().toUtf8());
    if (!written.Ok)
        throw EFileNotSaved(NoteFileNotSaved(fileName, QStringLiteral("Die Liste"), written));
}

void TStringList::LoadFromStream(QIODevice &stream)
{
    // Checked before SetText clears the list, so an unreadable stream leaves the entries in place.
    if (!stream.isReadable())
        throw EInOutError(QStringLiteral("Der Datenstrom kann nicht gelesen werden."));
    QByteArray data = stream.readAll();
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    SetText(QString::fromUtf8(data));
}

void TStringList::SaveToStream(QIODevice &stream) const
{
    const QByteArray data = Text().toUtf8();
    // A write of fewer bytes than asked for counts as a failure too, not just an error return.
    if (!stream.isWritable() || stream.write(data) != data.size())
        throw EInOutError(QStringLiteral("Der Datenstrom kann nicht geschrieben werden: %1")
                              .arg(stream.errorString()));
}

int TStringList::Capacity() const
{
    // Never less than the number of entries, whatever the container reports.
    return int(qMax(FItems.capacity(), FItems.size()));
}

void TStringList::SetCapacity(int capacity)
{
    // Only reserves memory and does not cut entries off, so a value below the current count is
    // refused.
    if (capacity < Count())
        throw EListError(QStringLiteral("Listenkapazität überschritten (%1)").arg(capacity));
    FItems.reserve(capacity);
}

// Passes on the texts alone; the object pointers are left out.
QStringList TStringList::ToQStringList() const
{
    QStringList result;
    result.reserve(FItems.size());
    for (const Item &item : FItems)
        result.append(item.text);
    return result;
}
