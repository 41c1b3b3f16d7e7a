#pragma once

// The one client-side filter of the program: the filter selections add their items to it, the main
// window connects it to the catalogue, starts a check whenever the list or an item changes, and
// serves its thread's requests for the images to test and their values (OnFilterGetItem,
// OnFilterGetValue, OnFilterUpdateItem). Results are kept per image and per filter ident, so that a
// pass only computes what changed.
//
// Thread contract: everything here, every item and every event belongs to the main thread; the
// filter thread reaches the filter only through its synchronised requests.

#include "cJOVDLFilterThread.h"
#include "claObject.h"
#include "uJOVDLTypes.h"

#include <QString>

#include <memory>

class TJOVDLFilterDataCacheReader;
class TJOVDLFilterItem;
class TJOVDLOptionen;
class TZQStringList;

class TJOVDLFilter : public TObject
{
public:
    // AOptionen: not owned. The thread starts at once unless AStartThread is false (then the
    // owner drives it through FilterThread()->RunCycle(), as the tests do).
    explicit TJOVDLFilter(const TJOVDLOptionen *AOptionen, bool AStartThread = true);
    // Stops the thread first (a pass under way ends at its next image), then frees the items.
    ~TJOVDLFilter() override;
    TJOVDLFilter(const TJOVDLFilter &) = delete;
    TJOVDLFilter &operator=(const TJOVDLFilter &) = delete;

    const TJOVDLOptionen *Optionen() const { return FOptionen; }
    TJOVDLFilterThread *FilterThread() const { return FThread.get(); }

    // The catalogue reader of the thread's data cache; the catalogue component provides it.
    void SetDataCacheReader(std::unique_ptr<TJOVDLFilterDataCacheReader> AReader);
    // False without options; else whether the thread's data cache connected with the options'
    // connection text.
    bool ConnectDB();
    void DisConnectDB();

    // Takes the item (nothing for none): hooks its OnChange to CheckFilter(false) and appends it
    // under its current Ident. Always 0.
    int Add(std::unique_ptr<TJOVDLFilterItem> AItem);
    int Count() const;
    // The item at AIndex (owned by the filter), none outside the list.
    TJOVDLFilterItem *Item(int AIndex) const;
    // Number of checked items, of all kinds or of one.
    int CountAktiv() const;
    int CountAktiv(TJOVFilterTyp ATyp) const;
    bool FilterAktiv() const { return CountAktiv() > 0; }
    // Index of the item with that Ident, compared without regard to case; -1 when none.
    int Find(const QString &AIdent) const;
    // Frees the item with the same Ident as AItem and removes its entry; nothing when not found.
    // AItem may be the listed item itself: it is not touched after it has been freed.
    void Delete(const TJOVDLFilterItem *AItem);
    // Renames the entry and its item; an index outside the list is ignored.
    void UpdateIdent(int AIndex, const QString &ANewIdent);

    // When an item is checked now or was at the previous check: aborts the pass under way, fires
    // OnFilterCheckStart and starts a new pass (ANewList: the image list is a new one). Otherwise
    // nothing, and a pass under way (the one that cleared the last results) runs to its end.
    void CheckFilter(bool ANewList);

    // Sender of start and end: the thread; of OnFilterCheckStart: the filter.
    TNotifyEvent OnFilterStart;
    TNotifyEvent OnFilterEnd;
    TNotifyEvent OnFilterCheckStart;
    TFilterThreadItemGetEvent OnFilterGetItem;
    TFilterThreadItemGetValueEvent OnFilterGetValue;
    TFilterThreadItemUpdateEvent OnFilterUpdateItem;

private:
    void ConnectThreadEvents();

    const TJOVDLOptionen *FOptionen;      // not owned
    std::unique_ptr<TZQStringList> FList; // Ident -> item, owns the items
    int FLastCountAktiv = 0;
    // Declared last: destroyed first, so the thread has stopped before the items go.
    std::unique_ptr<TJOVDLFilterThread> FThread;
};
