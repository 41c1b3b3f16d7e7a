#include "cJOVDLDataCacheThreadDB.h"

#include "cJOVDLDB.h"
#include "cJOVDLDBImageList.h"
#include "claBitmap32.h"
#include "claJPEGImage.h"
#include "claTrace.h"
#include "uJPEGPixelPool.h"

#include <QElapsedTimer>

#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

namespace {
const char *const kModul = "Varnok.bpl";
}

TJOVDLDataCacheThreadDB::TJOVDLDataCacheThreadDB(const TJOVDLOptionen *AOptionen,
                                                 bool CreateSuspended)
    : TJOVDLDBLoadThread(AOptionen), FJPEG(std::make_unique<TJPEGImage>())
{
    // Thumbnails come and go with every scroll of the grid: their pixels reuse the memory of the
    // ones the cache dropped instead of touching fresh pages.
    FJPEG->SetPooledPixels(true);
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
    // Up to a handful of thumbnails are read per cycle and handed over in one synchronised call;
    // a call per thumbnail would cost more than reading it. The first cycles of a new range hand
    // over 1, 2, 4 ... thumbnails, so that the first cells fill at once.
    std::vector<std::pair<int, TBitmap32>> pictures;
    QElapsedTimer cycle;
    cycle.start();
    bool took = false;
    int limit = cBatchSize;
    while (int(pictures.size()) < limit && cycle.elapsed() < cBatchMs) {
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
        try {
            auto lock = LockConnection();
            if (DB()->ImageList()->SelectThumbnail(id, FJPEG.get())) {
                pictures.emplace_back(id, TBitmap32());
                FJPEG->AssignTo(pictures.back().second);
                FThumbWidth = FJPEG->Width();
                FThumbHeight = FJPEG->Height();
            }
        } catch (const std::exception &e) {
            GlobalTrace()->DebugWriteMessage(kModul,
                                             QStringLiteral("TJOVDLDataCacheThreadDB.Execute"),
                                             QStringLiteral("Image-Load-Error"),
                                             QString::number(id), QString::fromUtf8(e.what()));
        }
    }
    if (!pictures.empty())
        TraceGuard(kModul, QStringLiteral("TJOVDLDataCacheThreadDB.DoPaintThumbnail"), [&] {
            Synchronize([&] {
                for (auto &[id, picture] : pictures) {
                    QString ident;
                    TBitmap32 *target = nullptr;
                    if (OnThumbnailGet)
                        OnThumbnailGet(this, id, ident, target);
                    if (!target)
                        continue;
                    target->Assign(picture);
                    if (OnThumbnailUpdate)
                        OnThumbnailUpdate(this, ident, target);
                }
            });
        });
    if (!took)
        KeepReserve();
    return took;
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
