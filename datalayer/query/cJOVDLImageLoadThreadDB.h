#pragma once

// The catalogue query's image thread: loads the shown image (preview or stored original) with its
// keywords on its own connection, hands it over into the query's image object, and counts a view
// once the image has stayed shown longer than the view duration.
//
// Only the latest request counts: a request slot under a lock holds the id, the preview height and
// a generation number. Every request (and every Abort) starts a new generation; an image loaded
// for an older generation is never handed over, and a view is counted only for the image that
// was handed over for the current generation.
//
// Thread contract: SetID, Abort, SetViewDuration, SetData, SetTickSource and the events' binding
// belong to the main thread. The events fire on the main thread inside the synchronised call.

#include "cJOVDLDBLoadThread.h"
#include "uJOVDLTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

class TJOVDLDataDB;

using TOnViewCountChange = std::function<void(TObject *Sender, int aID, int aViewCount)>;

class TJOVDLImageLoadThreadDB : public TJOVDLDBLoadThread
{
public:
    // Milliseconds of a monotonic clock, wrapping at 32 bits.
    using TTickSource = std::function<std::uint32_t()>;

    TJOVDLImageLoadThreadDB(const TJOVDLOptionen *AOptionen, bool CreateSuspended = false);
    ~TJOVDLImageLoadThreadDB() override;

    // A new image request: the id and the preview height (0 or less: the full-size original).
    void SetID(int AID, int APreviewHeight);
    // Nothing loaded from now on is handed over until the next SetID, and no view is counted.
    void Abort();

    int ViewDuration() const { return FViewDuration.load(); }
    void SetViewDuration(int v) { FViewDuration.store(v); }
    // The query's image object (not owned); written only inside the synchronised call.
    void SetData(TJOVDLDataDB *AData) { FData = AData; }
    // The clock of the view count (tests drive it); the default is the steady clock.
    void SetTickSource(TTickSource ASource);

    bool RunCycle() override;

    TNotifyEvent OnImage;   // another image was handed over
    TNotifyEvent OnRefresh; // the same image again (e.g. the original after the preview)
    // The requested image could not be read; nothing was handed over.
    TNotifyEvent OnImageFailed;
    // Fires only after the stored view count was raised.
    TOnViewCountChange OnViewCountChange;

private:
    // Main thread, inside the synchronised call: copies the private object into the query's.
    void SaveData(int AID);
    bool IsCurrent(std::uint64_t AGeneration) const;
    std::uint32_t Tick() const;
    bool LoadRequest(int AID, int APreviewHeight);
    void CountView();

    mutable std::mutex FReqLock; // guards the request slot and FTickSource
    std::uint64_t FGeneration = 0;
    bool FPending = false;
    int FReqID = -1;
    int FReqPreviewHeight = 0;
    TTickSource FTickSource;

    std::atomic<int> FViewDuration{0};
    TJOVDLDataDB *FData = nullptr; // not owned: the query's
    std::unique_ptr<TJOVDLDataDB> FPrivate;

    // The view pending for the image last handed over (thread only).
    bool FViewPending = false;
    std::uint32_t FLastTick = 0;
    std::uint64_t FLastGeneration = 0;
    int FLastID = -1;
    int FLastViewCount = 0;
};
