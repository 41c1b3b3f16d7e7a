#pragma once

#include "claObject.h"
#include "uJOVDLTypes.h"

#include <QString>

#include <memory>

class TBitmap32;
class TJOVDLDataList;
class TJOVDLDataListItem;
class TZQStringList;

// One thumbnail of the cache: the picture of one list item, filled by a thumbnail thread inside its
// synchronised call.
class TJOVDLImageCacheItem : public TObject
{
public:
    TJOVDLImageCacheItem();
    ~TJOVDLImageCacheItem() override;
    TJOVDLImageCacheItem(const TJOVDLImageCacheItem &) = delete;
    TJOVDLImageCacheItem &operator=(const TJOVDLImageCacheItem &) = delete;

    const QString &Identifier() const { return FIdentifier; }
    void SetIdentifier(const QString &v) { FIdentifier = v; }
    // The list item as of the last range update (not owned). Valid until the list changes; every
    // range update sets it anew for every entry it keeps.
    TJOVDLDataListItem *Item() const { return FItem; }
    void SetItem(TJOVDLDataListItem *v) { FItem = v; }
    // The item's position in the sort order at the last range update.
    int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int v) { FItemIndex = v; }
    bool Needed() const { return FNeeded; }
    void SetNeeded(bool v) { FNeeded = v; }
    TJOVDLImageCacheState State() const { return FState; }
    void SetState(TJOVDLImageCacheState v) { FState = v; }
    // Owned; the thumbnail threads draw into this very bitmap.
    TBitmap32 *Thumbnail() const { return FThumbnail.get(); }
    bool Visible() const { return FVisible; }
    void SetVisible(bool v) { FVisible = v; }

private:
    QString FIdentifier;
    TJOVDLDataListItem *FItem = nullptr; // not owned
    int FItemIndex = -1;
    bool FNeeded = false;
    TJOVDLImageCacheState FState = dlICNone;
    std::unique_ptr<TBitmap32> FThumbnail;
    bool FVisible = false;
};

// The thumbnails of the images around the visible part of a query's list, keyed by identifier
// (ignoring case), so they survive a reload of the same list. The query widens the reported range
// (UpdateRange), asks its thumbnail thread for what is missing, and the cell painters take the
// pictures by identifier.
//
// Thread contract: main thread only; the threads reach the pictures only inside their synchronised
// call.
class TJOVDLDataCache : public TObject
{
public:
    // The picture height of a finished thumbnail; any other height is provisional.
    static constexpr int kThumbnailHeight = 200;

    TJOVDLDataCache();
    ~TJOVDLDataCache() override;
    TJOVDLDataCache(const TJOVDLDataCache &) = delete;
    TJOVDLDataCache &operator=(const TJOVDLDataCache &) = delete;

    // First and last visible position as last reported; -1 at first and after every list request.
    int ViewRangeMin() const { return FViewRangeMin; }
    void SetViewRangeMin(int v) { FViewRangeMin = v; }
    int ViewRangeMax() const { return FViewRangeMax; }
    void SetViewRangeMax(int v) { FViewRangeMax = v; }
    void ResetViewRange();

    // The range rule of the queries' cache update: keeps one entry for every position from
    // AMin - half to AMax + half (half = (AMax - AMin) / 2, clipped to the list), marks AMin..AMax
    // visible and drops every other entry. 0, or 99999 when it failed.
    int UpdateRange(const TJOVDLDataList *AList, int AMin, int AMax);

    // Clears Needed of every entry.
    void UpdateCacheStart();
    // An existing entry takes the item, position and visibility and keeps its picture; otherwise a
    // new entry with no picture is made. Either way it is needed.
    void AddNeededImage(const QString &AIdentifier, TJOVDLDataListItem *AItem, int AItemIndex,
                        bool AVisible);
    // Frees every entry that is not needed, the last first.
    void UpdateCacheReady();
    // The entry's bitmap, none when there is no entry.
    TBitmap32 *GetThumbnail(const QString &AIdentifier) const;
    void ClearCache();
    int Count() const;
    // Entries in cache order (identifier order); none outside.
    TJOVDLImageCacheItem *Get(int AIndex) const;
    TJOVDLImageCacheItem *Find(const QString &AIdentifier) const;
    // The entry's values at a cache position; false outside.
    bool GetItem(int AIndex, TJOVDLDataListItem *&AItem, int &AItemIndex,
                 TJOVDLImageCacheState &AState, bool &AVisible) const;
    // The same by identifier; false for an empty identifier or when there is no entry.
    bool GetItem(const QString &AIdentifier, TJOVDLDataListItem *&AItem, int &AItemIndex,
                 TJOVDLImageCacheState &AState, bool &AVisible) const;
    // The state from the picture's height: 0 none, exactly 200 final, any other provisional.
    void ThumbnailUpdateState(const QString &AIdentifier);

private:
    int IndexOf(const QString &AIdentifier) const;

    int FViewRangeMin = -1;
    int FViewRangeMax = -1;
    std::unique_ptr<TZQStringList> FEntries; // owns its TJOVDLImageCacheItem objects
};
