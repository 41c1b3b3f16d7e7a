#pragma once

#include "claObject.h"

#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>

enum TDuplicates { dupIgnore, dupAccept, dupError };

// The string list: strings with one attached object each, sorted or in insertion order.
// Comparison is locale-aware (the user's collation) and ignores case unless CaseSensitive is set.
// Attached objects are not owned here (see TZQStringList for the owning list).
// Thread contract: belongs to one thread.
class TStringList
{
public:
    TStringList() = default;
    TStringList(const TStringList &other) = default;
    TStringList &operator=(const TStringList &other) = default;
    virtual ~TStringList() = default;

    int Count() const { return int(FItems.size()); }
    bool IsEmpty() const { return FItems.isEmpty(); }

    // Adds in sorted position when Sorted; the duplicates rule applies to sorted lists only
    // (dupIgnore returns the existing index, dupError raises EListError).
    int Add(const QString &s);
    int AddObject(const QString &s, TObject *object);
    void AddStrings(const TStringList &other);
    void AddStrings(const QStringList &other);
    // Raises EListError on a sorted list.
    void Insert(int index, const QString &s);
    void InsertObject(int index, const QString &s, TObject *object);
    virtual void Delete(int index);
    virtual void Clear();
    void Exchange(int index1, int index2);
    void Move(int curIndex, int newIndex);

    QString Strings(int index) const;
    virtual void Put(int index, const QString &s);
    TObject *Objects(int index) const;
    void PutObject(int index, TObject *object);
    QString operator[](int index) const { return Strings(index); }

    int IndexOf(const QString &s) const;
    int IndexOfName(const QString &name) const;
    int IndexOfObject(const TObject *object) const;
    // Binary search on a sorted list; returns whether found and the index found or where it would
    // go.
    bool Find(const QString &s, int &index) const;

    bool Sorted() const { return FSorted; }
    void SetSorted(bool sorted);
    void Sort();
    TDuplicates Duplicates() const { return FDuplicates; }
    void SetDuplicates(TDuplicates d) { FDuplicates = d; }
    bool CaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool on);

    // name=value entries
    QChar NameValueSeparator() const { return FNameValueSeparator; }
    void SetNameValueSeparator(QChar c) { FNameValueSeparator = c; }
    QString Names(int index) const;
    QString ValueFromIndex(int index) const;
    QString Values(const QString &name) const;
    // An empty value removes the entry; a name that is not there is appended with its value.
    void SetValues(const QString &name, const QString &value);

    // Every line followed by a line break ("\n"); the setter accepts LF, CR LF and CR.
    QString Text() const;
    void SetText(const QString &text);
    QString CommaText() const;
    void SetCommaText(const QString &text);
    QChar Delimiter() const { return FDelimiter; }
    void SetDelimiter(QChar c) { FDelimiter = c; }
    QChar QuoteChar() const { return FQuoteChar; }
    void SetQuoteChar(QChar c) { FQuoteChar = c; }
    bool StrictDelimiter() const { return FStrictDelimiter; }
    void SetStrictDelimiter(bool on) { FStrictDelimiter = on; }
    QString DelimitedText() const;
    void SetDelimitedText(const QString &text);

    // UTF-8; raise EInOutError when the file cannot be read or written.
    void LoadFromFile(const QString &fileName);
    void SaveToFile(const QString &fileName) const;
    // The same on an open stream: loading reads from its position to its end (a leading byte-order
    // mark is skipped) and replaces the entries; saving writes Text at its position. Raise
    // EInOutError when the stream cannot be read or written.
    void LoadFromStream(QIODevice &stream);
    void SaveToStream(QIODevice &stream) const;

    // Room for entries before the list must grow; never below Count. Setting it below Count raises
    // EListError; setting it lower than it is gives no room back.
    int Capacity() const;
    void SetCapacity(int capacity);

    QStringList ToQStringList() const;

    // Locale-aware comparison with this list's case rule (negative, 0, positive).
    virtual int CompareStrings(const QString &a, const QString &b) const;

protected:
    struct Item
    {
        QString text;
        TObject *object = nullptr; // not owned here
    };
    void InsertItem(int index, const QString &s, TObject *object);
    void CheckIndex(int index) const;
    QList<Item> FItems;

private:
    bool FSorted = false;
    TDuplicates FDuplicates = dupIgnore;
    bool FCaseSensitive = false;
    QChar FNameValueSeparator = QLatin1Char('=');
    QChar FDelimiter = QLatin1Char(',');
    QChar FQuoteChar = QLatin1Char('"');
    bool FStrictDelimiter = false;
};
