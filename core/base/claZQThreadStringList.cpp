/*
 * Forwards each list operation to one inner list through Locked, which holds FLock for the length
 * of the call and releases it even when the call throws. Results come back by value, so they stay
 * usable after the lock is gone, but an index or count may be out of date by then. Sequences that
 * depend on one belong between LockList and UnlockList.
 */
#include "claZQThreadStringList.h"

TZQThreadStringList::TZQThreadStringList() : FStringList(std::make_unique<TStringList>())
{
    FStringList->SetDuplicates(dupIgnore);
}

TZQThreadStringList::~TZQThreadStringList()
{
    // Waits for a thread still inside the lock; the list is freed here while FLock still exists,
    // since members are destroyed after the body.
    std::lock_guard<TCriticalSection> guard(FLock);
    FStringList.reset();
}

// Each call needs its own UnlockList on the same thread, also when the code between them throws.
// The pointer must not be used after that.
TStringList *TZQThreadStringList::LockList()
{
    FLock.Enter();
    return FStringList.get();
}

void TZQThreadStringList::UnlockList()
{
    FLock.Leave();
}

int TZQThreadStringList::Add(const QString &S)
{
    return Locked([&] { return FStringList->Add(S); });
}
// Only this list is locked, so the caller must keep other threads from changing Strings meanwhile.
void TZQThreadStringList::AddStrings(const TStringList &Strings)
{
    Locked([&] { FStringList->AddStrings(Strings); });
}
void TZQThreadStringList::Delete(int AIndex)
{
    Locked([&] { FStringList->Delete(AIndex); });
}
void TZQThreadStringList::Clear()
{
    Locked([&] { FStringList->Clear(); });
}
void TZQThreadStringList::Exchange(int Index1, int Index2)
{
    Locked([&] { FStringList->Exchange(Index1, Index2); });
}
void TZQThreadStringList::Insert(int AIndex, const QString &S)
{
    Locked([&] { FStringList->Insert(AIndex, S); });
}
void TZQThreadStringList::Sort()
{
    Locked([&] { FStringList->Sort(); });
}
// The lock is held while the file is read, so other threads' calls wait for the disk.
void TZQThreadStringList::LoadFromFile(const QString &FileName)
{
    Locked([&] { FStringList->LoadFromFile(FileName); });
}
void TZQThreadStringList::LoadFromStream(QIODevice &Stream)
{
    Locked([&] { FStringList->LoadFromStream(Stream); });
}
bool TZQThreadStringList::Find(const QString &AValue, int &AIndex)
{
    return Locked([&] { return FStringList->Find(AValue, AIndex); });
}
// If this returns 3 and another thread then deletes entry 0, index 3 names a different entry.
int TZQThreadStringList::IndexOf(const QString &S)
{
    return Locked([&] { return FStringList->IndexOf(S); });
}
int TZQThreadStringList::IndexOfName(const QString &AName)
{
    return Locked([&] { return FStringList->IndexOfName(AName); });
}
QString TZQThreadStringList::GetText()
{
    return Locked([&] { return FStringList->Text(); });
}
void TZQThreadStringList::SaveToFile(const QString &FileName)
{
    Locked([&] { FStringList->SaveToFile(FileName); });
}
void TZQThreadStringList::SaveToStream(QIODevice &Stream)
{
    Locked([&] { FStringList->SaveToStream(Stream); });
}
QString TZQThreadStringList::Strings(int AIndex)
{
    return Locked([&] { return FStringList->Strings(AIndex); });
}
// Replaces the single entry at AIndex through the list's Put.
void TZQThreadStringList::SetStrings(int AIndex, const QString &S)
{
    Locked([&] { FStringList->Put(AIndex, S); });
}
QString TZQThreadStringList::Names(int AIndex)
{
    return Locked([&] { return FStringList->Names(AIndex); });
}
QString TZQThreadStringList::Values(const QString &AName)
{
    return Locked([&] { return FStringList->Values(AName); });
}
void TZQThreadStringList::SetValues(const QString &AName, const QString &AValue)
{
    Locked([&] { FStringList->SetValues(AName, AValue); });
}
TDuplicates TZQThreadStringList::Duplicates()
{
    return Locked([&] { return FStringList->Duplicates(); });
}
void TZQThreadStringList::SetDuplicates(TDuplicates D)
{
    Locked([&] { FStringList->SetDuplicates(D); });
}
int TZQThreadStringList::Capacity()
{
    return Locked([&] { return FStringList->Capacity(); });
}
void TZQThreadStringList::SetCapacity(int C)
{
    Locked([&] { FStringList->SetCapacity(C); });
}
QString TZQThreadStringList::CommaText()
{
    return Locked([&] { return FStringList->CommaText(); });
}
void TZQThreadStringList::SetCommaText(const QString &S)
{
    Locked([&] { FStringList->SetCommaText(S); });
}
int TZQThreadStringList::Count()
{
    return Locked([&] { return FStringList->Count(); });
}
QChar TZQThreadStringList::Delimiter()
{
    return Locked([&] { return FStringList->Delimiter(); });
}
void TZQThreadStringList::SetDelimiter(QChar C)
{
    Locked([&] { FStringList->SetDelimiter(C); });
}
QString TZQThreadStringList::DelimitedText()
{
    return Locked([&] { return FStringList->DelimitedText(); });
}
void TZQThreadStringList::SetDelimitedText(const QString &S)
{
    Locked([&] { FStringList->SetDelimitedText(S); });
}
QString TZQThreadStringList::Text()
{
    return Locked([&] { return FStringList->Text(); });
}
void TZQThreadStringList::SetText(const QString &S)
{
    Locked([&] { FStringList->SetText(S); });
}

// Copying and clearing share one lock: an entry added by another thread is either in the result or
// stays for the next call. With two separate calls, one added in between would be cleared unseen.
QStringList TZQThreadStringList::TakeAll()
{
    return Locked([&] {
        QStringList all = FStringList->ToQStringList();
        FStringList->Clear();
        return all;
    });
}
