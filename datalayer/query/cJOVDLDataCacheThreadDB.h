#pragma once

// The catalogue query's thumbnail thread: reads the stored thumbnails of the ids on its load list,
// a few per cycle in one statement, on its own connection, decodes them side by side (the thread
// and up to two short-lived helpers) and draws each into the bitmap that the query names for it
// inside one call per cycle that it queues for the main thread without waiting for it.
//
// Thread contract: ThumbnailClear, ThumbnailLoad and the events' binding belong to the main
// thread; the events fire on the main thread inside the queued call.

#include "cJOVDLDBLoadThread.h"
#include "cJOVDLDecodeHelpers.h"
#include "uJOVDLTypes.h"

#include "claBitmap32.h"

#include <QByteArray>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// The query names the target bitmap (none: no target) and the identifier of the image with aID.
using TThumbnailGetEvent =
    std::function<void(TObject *Sender, int aID, QString &aIdent, TBitmap32 *&aThumb)>;
using TThumbnailUpdateEvent =
    std::function<void(TObject *Sender, const QString &aIdent, TBitmap32 *aThumb)>;

class TJOVDLDataCacheThreadDB : public TJOVDLDBLoadThread
{
public:
    TJOVDLDataCacheThreadDB(const TJOVDLOptionen *AOptionen, bool CreateSuspended = false);
    ~TJOVDLDataCacheThreadDB() override;

    void ThumbnailClear();
    void ThumbnailLoad(int AValue);
    int LoadCount() const;

    bool RunCycle() override;

    TThumbnailGetEvent OnThumbnailGet;
    TThumbnailUpdateEvent OnThumbnailUpdate;

private:
    // Thumbnails read per cycle at most, and the cycles' calls the main thread may have pending
    // before the thread waits for it to catch up.
    static constexpr int cBatchSize = 16;
    static constexpr int cMaxPendingBatches = 4;

    // Pixel blocks kept ready while idle for the thumbnails of the next range (a screen and its
    // margin), made at most a few per cycle.
    static constexpr int cReserveBlocks = 96;
    static constexpr int cReservePerCycle = 8;

    // Decode helpers beside the thread itself, one for every cPerHelper thumbnails of a batch.
    static constexpr int cDecodeHelpers = 2;
    static constexpr int cPerHelper = 4;

    // One thumbnail of a cycle: its id, the stored JPEG, the decoded picture or what failed.
    struct TThumb
    {
        int ID = -1;
        QByteArray Bytes;
        TBitmap32 Picture;
        QString Error;
    };

    // Takes ids off the load list and reads their stored thumbnails; whether it took any.
    bool ReadBatch(std::vector<TThumb> &ABatch);
    void DecodeBatch(std::vector<TThumb> &ABatch);
    // Queues one call for the main thread: each picture into the bitmap the query names for it.
    void HandOver(std::vector<TThumb> &ABatch);
    void KeepReserve();

    mutable std::mutex FListLock; // guards FLoadList and FBatchLimit
    std::deque<int> FLoadList;
    int FBatchLimit = 1; // thumbnails of the next cycle at most: 1 first, then cBatchSize
    // Size of the thumbnail read last (thread only); before the first, the catalogue's usual one.
    int FThumbWidth = 267;
    int FThumbHeight = 200;
    // Last member: its threads end before anything they use goes.
    TJOVDLDecodeHelpers FHelpers{cDecodeHelpers};
};
