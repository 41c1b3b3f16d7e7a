#pragma once

#include "claStringList.h"
#include "claThread.h"

#include <memory>

// A string list behind a lock: every operation runs under it. A caller that needs several steps to
// be atomic brackets them with LockList/UnlockList (the lock is re-entrant for the same thread).
// Thread contract: any thread may call any operation.
class TZQThreadStringList
{
public:
    TZQThreadStringList();
    ~TZQThreadStringList();
    TZQThreadStringList(const TZQThreadStringList &) = delete;
    TZQThreadStringList &operator=(const TZQThreadStringList &) = delete;

    TStringList *LockList();
    void UnlockList();

    int Add(const QString &S);
    void AddStrings(const TStringList &Strings);
    void Delete(int AIndex);
    void Clear();
    void Exchange(int Index1, int Index2);
    void Insert(int AIndex, const QString &S);
    void Sort();
    void LoadFromFile(const QString &FileName);
    void LoadFromStream(QIODevice &Stream);

    bool Find(const QString &AValue, int &AIndex);
    int IndexOf(const QString &S);
    int IndexOfName(const QString &AName);
    QString GetText();
    void SaveToFile(const QString &FileName);
    void SaveToStream(QIODevice &Stream);

    QString Strings(int AIndex);
    void SetStrings(int AIndex, const QString &S);
    QString Names(int AIndex);
    QString Values(const QString &AName);
    void SetValues(const QString &AName, const QString &AValue);
    TDuplicates Duplicates();
    void SetDuplicates(TDuplicates D);
    int Capacity();
    void SetCapacity(int C);
    QString CommaText();
    void SetCommaText(const QString &S);
    int Count();
    QChar Delimiter();
    void SetDelimiter(QChar C);
    QString DelimitedText();
    void SetDelimitedText(const QString &S);
    QString Text();
    void SetText(const QString &S);

    // Takes every entry out at once (a loader's "give me all requests").
    QStringList TakeAll();

private:
    template <typename F> auto Locked(F f) -> decltype(f())
    {
        std::lock_guard<TCriticalSection> guard(FLock);
        return f();
    }

    std::unique_ptr<TStringList> FStringList; // owned; unsorted, duplicates ignored
    TCriticalSection FLock;
};
