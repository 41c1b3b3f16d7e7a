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
    // one synchronised call; a call per thumbnail would cost more than reading it. The first
    // cycles of a new range hand over 1, 2, 4 ... thumbnails, so that the first cells fill at once.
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
    const qint64 start = FClock->NowMs();
    bool took = false;
    int limit = cBatchSize;
    while (int(ABatch.size()) < limit && FClock->NowMs() - start < cBatchMs) {
        int id = -1;
        {
            std::lock_guard<std::mutex> lock(FListLock);
            if (FLoadList.empty())
                break;
            id = FLoadList.front();
            FLoadList.pop_front();
            if (!took) {
                limit = FBatchLimit;
                FBatchLimit = std::min(cBatchSize, FBatchLimit * 2);
            }
        }
        took = true;
        TThumb thumb;
        thumb.ID = id;
        try {
            auto lock = LockConnection();
            EnsureConnection("TJOVDLDataCacheThreadDB.Execute");
            thumb.Bytes = DB()->Image()->SelectThumbnailBytes(id);
        } catch (const std::exception &e) {
            thumb.Error = QString::fromUtf8(e.what());
        }
        if (!thumb.Bytes.isEmpty() || !thumb.Error.isEmpty())
            ABatch.push_back(std::move(thumb));
    }
    return took;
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
    const bool any = std::any_of(ABatch.begin(), ABatch.end(),
                                 [](const TThumb &t) { return !t.Picture.Empty(); });
    if (!any)
        return;
    TraceGuard(kModul, QStringLiteral("TJOVDLDataCacheThreadDB.DoPaintThumbnail"), [&] {
        Synchronize([&] {
            for (TThumb &t : ABatch) {
                if (t.Picture.Empty())
                    continue;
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
    });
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
