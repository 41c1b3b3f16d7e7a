/*
 * Owns keyword items in a sorted string list and offers lookup, copying, merging and a binary form
 * of four bytes per item. Items enter through AddInFront under a key and are deleted when their
 * entry goes. The key is normally the keyword text, but loaded items share one fixed key, so
 * searches walk the items themselves instead of trusting the sort order.
 */
#include "cJOVDLKeywordList.h"

#include "claStringList.h"
#include "claTrace.h"

// The sorted string list under the keyword list: equal keys take the newcomer in front.
class TJOVDLKeywordStringList : public TStringList
{
public:
    TJOVDLKeywordStringList()
    {
        SetSorted(true);
        // Equal keys must be allowed, since LoadFromStream files each item under the same one.
        SetDuplicates(dupAccept);
    }
    // Clear has to run here: once this part is destroyed, the base can no longer reach the
    // override that deletes the items.
    ~TJOVDLKeywordStringList() override { Clear(); }

    // Adding "b" to "a", "b", "b" gives index 1, ahead of both equal entries. Find's result is not
    // needed, as only the position counts.
    void AddInFront(const QString &key, TJOVDLKeywordListItem *item)
    {
        int index = 0;
        Find(key, index); // the first entry not before the key
        InsertItem(index, key, item);
    }
    TJOVDLKeywordListItem *Item(int index) const
    {
        return static_cast<TJOVDLKeywordListItem *>(FItems[index].object);
    }
    void Clear() override
    {
        for (int i = FItems.size() - 1; i >= 0; --i) {
            TObject *object = FItems[i].object;
            // The entry goes before its object, so the list never holds a pointer to a deleted
            // item.
            FItems.removeAt(i);
            delete object;
        }
    }
    void Delete(int index) override
    {
        TObject *object = FItems[index].object;
        FItems.removeAt(index);
        delete object;
    }
};

namespace {

// Serves as a sort key only; the item's Keyword is not set to it.
const QString kEmptyKey = QStringLiteral("Empty");

// Upper case in the letters a-z only.
QString UpperAscii(const QString &s)
{
    QString r = s;
    for (QChar &c : r)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    return r;
}

} // namespace

TJOVDLKeywordList::TJOVDLKeywordList() : FList(std::make_unique<TJOVDLKeywordStringList>()) {}

TJOVDLKeywordList::~TJOVDLKeywordList() = default;

// The list owns the item from here on and deletes it; a null is ignored. The key is taken from the
// text once, at this moment.
void TJOVDLKeywordList::Add(TJOVDLKeywordListItem *AKeyword)
{
    if (AKeyword)
        FList->AddInFront(AKeyword->Keyword(), AKeyword);
}

void TJOVDLKeywordList::Clear()
{
    FList->Clear();
}

int TJOVDLKeywordList::Count() const
{
    return FList->Count();
}

void TJOVDLKeywordList::Delete(int AIndex)
{
    if (AIndex >= 0 && AIndex < Count())
        FList->Delete(AIndex);
}

TJOVDLKeywordListItem *TJOVDLKeywordList::Get(int AIndex) const
{
    return AIndex >= 0 && AIndex < Count() ? FList->Item(AIndex) : nullptr;
}

// Ignores case in a to z, unlike FindIndex, which compares exactly: for an item "See", "see" is
// found here but gives -1 there.
TJOVDLKeywordListItem *TJOVDLKeywordList::Find(const QString &AKeyword) const
{
    const QString wanted = UpperAscii(AKeyword);
    for (int i = 0; i < Count(); ++i)
        if (UpperAscii(FList->Item(i)->Keyword()) == wanted)
            return FList->Item(i);
    return nullptr;
}

TJOVDLKeywordListItem *TJOVDLKeywordList::Find(std::int32_t AID) const
{
    const int i = FindIndex(AID);
    return i >= 0 ? FList->Item(i) : nullptr;
}

int TJOVDLKeywordList::FindIndex(const QString &AKeyword) const
{
    for (int i = 0; i < Count(); ++i)
        if (FList->Item(i)->Keyword() == AKeyword)
            return i;
    return -1;
}

int TJOVDLKeywordList::FindIndex(std::int32_t AID) const
{
    for (int i = 0; i < Count(); ++i)
        if (FList->Item(i)->ID() == AID)
            return i;
    return -1;
}

void TJOVDLKeywordList::CopyFrom(const TJOVDLKeywordList *ASource)
{
    // The source must be another list, because this would empty it before the copy starts.
    Clear();
    if (!ASource)
        return;
    for (int i = 0; i < ASource->Count(); ++i) {
        auto item = std::make_unique<TJOVDLKeywordListItem>();
        item->CopyFrom(ASource->Get(i));
        // Each copy goes in front of equal keys, so items with the same text end up in reverse
        // order.
        Add(std::move(item));
    }
}

void TJOVDLKeywordList::Merge(const TJOVDLKeywordList *ASource)
{
    if (!ASource)
        return;
    for (int i = 0; i < ASource->Count(); ++i) {
        const TJOVDLKeywordListItem *source = ASource->Get(i);
        if (TJOVDLKeywordListItem *known = Find(source->ID())) {
            // Counts one more use, whatever the source's own count: 3 here and 5 there gives 4.
            known->SetUseCount(known->UseCount() + 1);
            continue;
        }
        auto item = std::make_unique<TJOVDLKeywordListItem>();
        item->CopyFrom(source);
        Add(std::move(item));
    }
}

// Adds to the items already present; the list is not cleared. Only the four-byte ident is set on
// each item.
bool TJOVDLKeywordList::LoadFromStream(const QByteArray *AStream)
{
    if (!AStream)
        return false;
    // Left-over bytes are ignored: 10 bytes give 2 groups, and the last 2 bytes are not read.
    const int groups = int(AStream->size() / 4);
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(AStream->constData());
    for (int g = 0; g < groups; ++g) {
        auto *item = new TJOVDLKeywordListItem;
        item->SetKeyWordIdent({bytes[4 * g], bytes[4 * g + 1], bytes[4 * g + 2], bytes[4 * g + 3]});
        // With one key for all, each newcomer lands in front: groups A, B, C are listed as C, B,
        // A.
        FList->AddInFront(kEmptyKey, item);
    }
    return true;
}

bool TJOVDLKeywordList::SaveToStream(QByteArray *AStream) const
{
    if (!AStream)
        return false;
    return TraceGuard(QStringLiteral("Varnok.bpl"),
                      QStringLiteral("TJOVDLKeywordList.SaveToStream"), [&] {
                          // Earlier content is replaced; three items leave exactly 12 bytes, in
                          // list order.
                          AStream->clear();
                          AStream->reserve(Count() * 4);
                          for (int i = 0; i < Count(); ++i) {
                              const TKeywordIdent ident = FList->Item(i)->KeyWordIdent();
                              AStream->append(reinterpret_cast<const char *>(ident.data()), 4);
                          }
                      });
}

QString TJOVDLKeywordList::Values() const
{
    QString result;
    for (int i = 0; i < Count(); ++i)
        result += QLatin1Char(' ') + FList->Item(i)->Keyword();
    // Every character up to the blank counts as blank at both ends (control characters too), not
    // only what QString::trimmed() drops.
    int start = 0, end = result.size();
    while (start < end && result[start].unicode() <= ' ')
        ++start;
    while (end > start && result[end - 1].unicode() <= ' ')
        --end;
    // If only blanks remain, start meets end and the result is empty.
    return result.mid(start, end - start);
}

// Compares the counts, then looks up each text of AList here; order, IDs and the case of a to z
// play no part.
bool TJOVDLKeywordList::Equals(const TJOVDLKeywordList *AList) const
{
    if (!AList || AList->Count() != Count())
        return false;
    for (int i = 0; i < AList->Count(); ++i)
        if (!Find(AList->Get(i)->Keyword()))
            return false;
    return true;
}
