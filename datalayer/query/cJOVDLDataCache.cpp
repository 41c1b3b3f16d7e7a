/*
 * Keeps the thumbnail entries in a sorted string list, each attached as the object of its
 * identifier. A range update works as mark and sweep: all marks are cleared, the entries of the
 * widened range are marked or created, and whatever stayed unmarked is deleted. Lookups by
 * identifier end in the bounds check of Get, so an unknown identifier gives a null entry. Pictures
 * come from outside, drawn into an entry's bitmap, and ThumbnailUpdateState then has to be called
 * to bring the state in line.
 */
#include "cJOVDLDataCache.h"

#include "cJOVDLDataList.h"
#include "cJOVDLDataListItem.h"
#include "claBitmap32.h"
#include "claZQStringList.h"

#include <algorithm>

// ---- TJOVDLImageCacheItem --------------------------------------------------------------------

TJOVDLImageCacheItem::TJOVDLImageCacheItem() : FThumbnail(std::make_unique<TBitmap32>()) {}

// Defaulted here, as the header only forward-declares TBitmap32 and unique_ptr needs the complete
// type to delete it.
TJOVDLImageCacheItem::~TJOVDLImageCacheItem() = default;

// ---- TJOVDLDataCache -------------------------------------------------------------------------

TJOVDLDataCache::TJOVDLDataCache() : FEntries(std::make_unique<TZQStringList>())
{
    FEntries->SetSorted(true); // identifiers ignoring case, the list's default
}

TJOVDLDataCache::~TJOVDLDataCache() = default;

void TJOVDLDataCache::ResetViewRange()
{
    // The entries stay, so their pictures are still there for the next range update.
    FViewRangeMin = -1;
    FViewRangeMax = -1;
}

int TJOVDLDataCache::UpdateRange(const TJOVDLDataList *AList, int AMin, int AMax)
{
    // A failed update only costs thumbnails: the caller gets 99999 and nothing is reported.
    try {
        FViewRangeMin = AMin;
        FViewRangeMax = AMax;
        const int half = (AMax - AMin) / 2; // C++ division truncates toward zero
        // With 10 to 20 reported on a list of 22 items, half is 5 and positions 5 to 21 are kept.
        // A null or empty list gives last = -1: the loop never runs and the sweep empties the
        // cache.
        const int first = std::max(0, AMin - half);
        const int last = std::min(AList ? AList->Count() - 1 : -1, AMax + half);
        UpdateCacheStart();
        for (int p = first; p <= last; ++p)
            if (TJOVDLDataListItem *item = AList->Get(p))
                AddNeededImage(item->Identifier(), item, p, AMin <= p && p <= AMax);
        UpdateCacheReady();
        return 0;
    } catch (...) {
        return 99999;
    }
}

int TJOVDLDataCache::IndexOf(const QString &AIdentifier) const
{
    int index = -1;
    if (!FEntries->Find(AIdentifier, index))
        return -1;
    return index;
}

void TJOVDLDataCache::UpdateCacheStart()
{
    for (int i = 0; i < FEntries->Count(); ++i)
        Get(i)->SetNeeded(false);
}

void TJOVDLDataCache::AddNeededImage(const QString &AIdentifier, TJOVDLDataListItem *AItem,
                                     int AItemIndex, bool AVisible)
{
    TJOVDLImageCacheItem *entry = Find(AIdentifier);
    if (!entry) {
        auto made = std::make_unique<TJOVDLImageCacheItem>();
        made->SetIdentifier(AIdentifier);
        entry = made.get();
        // The list takes over the new entry here; the raw pointer stays usable for the setters
        // below.
        FEntries->AddObject(AIdentifier, made.release());
    }
    entry->SetItem(AItem);
    entry->SetItemIndex(AItemIndex);
    entry->SetVisible(AVisible);
    entry->SetNeeded(true);
}

void TJOVDLDataCache::UpdateCacheReady()
{
    // Backwards, because a deletion moves only the later entries down, and those were already
    // checked.
    for (int i = FEntries->Count() - 1; i >= 0; --i)
        if (!Get(i)->Needed())
            FEntries->DeleteObject(i);
}

TBitmap32 *TJOVDLDataCache::GetThumbnail(const QString &AIdentifier) const
{
    TJOVDLImageCacheItem *entry = Find(AIdentifier);
    return entry ? entry->Thumbnail() : nullptr;
}

void TJOVDLDataCache::ClearCache()
{
    // Pointers handed out earlier by Get, Find or GetThumbnail dangle after this.
    FEntries->Clear();
}

int TJOVDLDataCache::Count() const
{
    return FEntries->Count();
}

TJOVDLImageCacheItem *TJOVDLDataCache::Get(int AIndex) const
{
    if (AIndex < 0 || AIndex >= FEntries->Count())
        return nullptr;
    return static_cast<TJOVDLImageCacheItem *>(FEntries->Objects(AIndex));
}

TJOVDLImageCacheItem *TJOVDLDataCache::Find(const QString &AIdentifier) const
{
    // A miss arrives as -1, which Get turns into null.
    return Get(IndexOf(AIdentifier));
}

namespace {
bool Values(const TJOVDLImageCacheItem *entry, TJOVDLDataListItem *&AItem, int &AItemIndex,
            TJOVDLImageCacheState &AState, bool &AVisible)
{
    // Without an entry the caller's variables keep their old values.
    if (!entry)
        return false;
    AItem = entry->Item();
    AItemIndex = entry->ItemIndex();
    AState = entry->State();
    AVisible = entry->Visible();
    return true;
}
} // namespace

bool TJOVDLDataCache::GetItem(int AIndex, TJOVDLDataListItem *&AItem, int &AItemIndex,
                              TJOVDLImageCacheState &AState, bool &AVisible) const
{
    return Values(Get(AIndex), AItem, AItemIndex, AState, AVisible);
}

bool TJOVDLDataCache::GetItem(const QString &AIdentifier, TJOVDLDataListItem *&AItem,
                              int &AItemIndex, TJOVDLImageCacheState &AState, bool &AVisible) const
{
    if (AIdentifier.isEmpty())
        return false;
    return Values(Find(AIdentifier), AItem, AItemIndex, AState, AVisible);
}

void TJOVDLDataCache::ThumbnailUpdateState(const QString &AIdentifier)
{
    TJOVDLImageCacheItem *entry = Find(AIdentifier);
    if (!entry)
        return;
    const int height = entry->Thumbnail()->Height();
    if (height == 0)
        entry->SetState(dlICNone);
    else if (height == kThumbnailHeight)
        entry->SetState(dlICThumb);
    else
        entry->SetState(dlICExif);
}
