/*
 * Keeps favourites in a string list whose texts are their composite keys and whose attached
 * objects are the favourites themselves. Lookup by key goes through the list's own search, lookup
 * by tree position walks the entries from the end. Pointers handed out stay owned by the list and
 * are dead once their entry is deleted or the list is cleared.
 */
#include "claJOVOptionenDataFavoritList.h"

#include "claZQStringList.h"

TJOVOptionenDataFavoritList::TJOVOptionenDataFavoritList()
    : FList(std::make_unique<TZQStringList>())
{
    FList->SetSorted(true);
    FList->SetDuplicates(dupIgnore);
    FList->SetCaseSensitive(false);
}

TJOVOptionenDataFavoritList::~TJOVOptionenDataFavoritList() = default;

bool TJOVOptionenDataFavoritList::Add(std::unique_ptr<TJOVOptionenDataFavorit> AElement)
{
    if (!AElement)
        return false;
    const QString key = AElement->GetIdentifier();
    int index = 0;
    // Tested before release(): a duplicate still belongs to AElement here, whereas after release()
    // an ignored insertion would leave it without an owner.
    if (FList->Find(key, index))
        return false; // the one already listed stays; AElement is freed here
    FList->AddObject(key, AElement.release());
    return true;
}

void TJOVOptionenDataFavoritList::Clear()
{
    FList->Clear();
}

int TJOVOptionenDataFavoritList::Count() const
{
    return FList->Count();
}

void TJOVOptionenDataFavoritList::Delete(const QString &AFavoritGUID)
{
    int index = 0;
    if (FList->Find(AFavoritGUID, index))
        FList->DeleteObject(index);
}

TJOVOptionenDataFavorit *TJOVOptionenDataFavoritList::Find(const QString &AFavoritGUID) const
{
    int index = 0;
    return FList->Find(AFavoritGUID, index) ? Get(index) : nullptr;
}

TJOVOptionenDataFavorit *TJOVOptionenDataFavoritList::FindFileItem(const QString &APfad) const
{
    return FindLast(odfFile, APfad);
}

TJOVOptionenDataFavorit *TJOVOptionenDataFavoritList::FindDBItem(const QString &AIDList) const
{
    return FindLast(odfDB, AIDList);
}

TJOVOptionenDataFavorit *TJOVOptionenDataFavoritList::Get(int AIndex) const
{
    if (AIndex < 0 || AIndex >= FList->Count())
        return nullptr;
    // The cast holds because Add is the one place that puts objects into the list.
    return static_cast<TJOVOptionenDataFavorit *>(FList->Objects(AIndex));
}

TJOVOptionenDataFavorit *TJOVOptionenDataFavoritList::FindLast(TJOVOptionenDataFavoritTyp ATyp,
                                                               const QString &ATreeItem) const
{
    // The list is ordered by key, not by tree item, so each entry has to be looked at; several
    // favourites may share a tree item under different captions, and going backwards returns the
    // last of them.
    for (int i = FList->Count() - 1; i >= 0; --i) {
        TJOVOptionenDataFavorit *favorit = Get(i);
        if (favorit && favorit->Typ() == ATyp && favorit->TreeItem() == ATreeItem)
            return favorit;
    }
    return nullptr;
}
