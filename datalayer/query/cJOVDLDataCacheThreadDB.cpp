#include "cJOVDLDataCacheThreadDB.h"

#include "cJOVDLDB.h"
#include "cJOVDLDBImage.h"
#include "claBitmap32.h"
#include "claJPEGImage.h"
#include "claTrace.h"
#include "uJPEGPixelPool.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

namespace {
const char *const kModul = "Varnok.bpl";
}

TJOVDLDataCacheThreadDB::TJOVDLDataCacheThreadDB(const TJOVDLOptionen *AOptionen,
                                                 bool CreateSuspended)
    : TJOVDLDBLoadThread(AOptionen)
{
    if (!CreateSuspended)
        Start();
}

TJOVDLDataCacheThreadDB::~TJOVDLDataCacheThreadDB()
{
    Stop();
}

void TJOVDLDataCacheThreadDB::ThumbnailClear()
{
    std::lock_guard<std::mutex> lock(FListLock);
    FLoadList.clear();
    FBatchLimit = 1;
}

void TJOVDLDataCacheThreadDB::ThumbnailLoad(int AValue)
{
    {
        std::lock_guard<std::mutex> lock(FListLock);
        FLoadList.push_back(AValue);
    }
    Wake();
}

int TJOVDLDataCacheThreadDB::LoadCount() const
{
    std::lock_guard<std::mutex> lock(FListLock);
    return int(FLoadList.size());
}

bool TJOVDLDataCacheThreadDB::RunCycle()
{
    if (!DBConnected())
        return false;
    // Up to a handful of thumbnails are read per cycle, decoded side by side and handed over in
    // one synchronised call; a call per thumbnail would cost more than reading it. The first cycle
    // of a new range hands over one thumbnail, so that the first cell fills at once; every cycle
    // after it takes a full batch, as each statement is a round trip to a server that may be busy
    // with the list's own statements, so that a screen's thumbnails come in as few as possible.
    std::vector<TThumb> batch;
    const bool took = ReadBatch(batch);
    DecodeBatch(batch);
    for (const TThumb &t : batch) {
        if (!t.Error.isEmpty())
            GlobalTrace()->DebugWriteMessage(
                kModul, QStringLiteral("TJOVDLDataCacheThreadDB.Execute"),
                QStringLiteral("Image-Load-Error"), QString::number(t.ID), t.Error);
        else if (!t.Picture.Empty()) {
            FThumbWidth = t.Picture.Width();
            FThumbHeight = t.Picture.Height();
        }
    }
    HandOver(batch);
    if (!took)
        KeepReserve();
    return took;
}

bool TJOVDLDataCacheThreadDB::ReadBatch(std::vector<TThumb> &ABatch)
{
    std::vector<int> ids;
    {
        std::lock_guard<std::mutex> lock(FListLock);
        const int limit = FBatchLimit;
        while (int(ids.size()) < limit && !FLoadList.empty()) {
            ids.push_back(FLoadList.front());
            FLoadList.pop_front();
        }
        if (ids.empty())
            return false;
        FBatchLimit = cBatchSize;
    }
    // The batch's thumbnails come in one statement: on a busy server each round trip costs more
    // than reading a thumbnail.
    QHash<int, QByteArray> stored;
    QString error;
    try {
        auto lock = LockConnection();
        EnsureConnection("TJOVDLDataCacheThreadDB.Execute");
        stored = DB()->Image()->SelectThumbnailsBytes(ids);
    } catch (const std::exception &e) {
        TellIfCatalogueGone("TJOVDLDataCacheThreadDB.Execute", e);
        error = QString::fromUtf8(e.what());
    }
    for (const int id : ids) {
        TThumb thumb;
        thumb.ID = id;
        thumb.Bytes = stored.value(id);
        thumb.Error = error;
        if (!thumb.Bytes.isEmpty() || !thumb.Error.isEmpty())
            ABatch.push_back(std::move(thumb));
    }
    return true;
}

void TJOVDLDataCacheThreadDB::DecodeBatch(std::vector<TThumb> &ABatch)
{
    // Each item is decoded with its own JPEG object into its own entry; nothing else is shared.
    auto decode = [&ABatch](int i) {
        TThumb &t = ABatch[std::size_t(i)];
        if (t.Bytes.isEmpty())
            return;
        try {
            TJPEGImage jpeg;
            // Thumbnails come and go with every scroll of the grid: their pixels reuse the memory
            // of the ones the cache dropped instead of touching fresh pages.
            jpeg.SetPooledPixels(true);
            jpeg.LoadFromBytes(t.Bytes);
            jpeg.AssignTo(t.Picture);
        } catch (const std::exception &e) {
            t.Picture.Delete();
            t.Error = QString::fromUtf8(e.what());
        }
    };
    FHelpers.RunAll(int(ABatch.size()), int(ABatch.size()) / cPerHelper, decode);
}

void TJOVDLDataCacheThreadDB::HandOver(std::vector<TThumb> &ABatch)
{
    auto pictures = std::make_shared<std::vector<TThumb>>();
    for (TThumb &t : ABatch)
        if (!t.Picture.Empty())
            pictures->push_back(std::move(t));
    if (pictures->empty())
        return;
    // Queued without waiting: the thread reads and decodes the next batch while the main thread
    // draws this one. The bitmap of each picture is looked up when the call runs, so a picture
    // whose item went meanwhile is dropped there.
    Queue(
        [this, pictures] {
            TraceGuard(kModul, QStringLiteral("TJOVDLDataCacheThreadDB.DoPaintThumbnail"), [&] {
                for (TThumb &t : *pictures) {
                    QString ident;
                    TBitmap32 *target = nullptr;
                    if (OnThumbnailGet)
                        OnThumbnailGet(this, t.ID, ident, target);
                    if (!target)
                        continue;
                    target->Assign(t.Picture); // shares the pixels, nothing is copied
                    if (OnThumbnailUpdate)
                        OnThumbnailUpdate(this, ident, target);
                }
            });
        },
        cMaxPendingBatches);
}

void TJOVDLDataCacheThreadDB::KeepReserve()
{
    // Idle: the pixel blocks for the next screen of thumbnails are made now, a few per cycle, so
    // that a new range (the first screen after a list) never waits for fresh memory.
    TJPEGPixelPool &pool = TJPEGPixelPool::Global();
    const std::size_t block = TJPEGPixelPool::ClassBytes(FThumbWidth, FThumbHeight);
    if (block == 0 || pool.IdleBytes() + block > pool.MaxIdleBytes() / 2)
        return;
    pool.Reserve(FThumbWidth, FThumbHeight, cReserveBlocks, cReservePerCycle);
}
