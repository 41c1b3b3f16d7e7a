#include "cJOVDLDataCacheThreadDB.h"

#include "cJOVDLDB.h"
#include "cJOVDLDBImageList.h"
#include "claBitmap32.h"
#include "claJPEGImage.h"
#include "claTrace.h"

#include <exception>

namespace {
const char *const kModul = "Varnok.bpl";
}

TJOVDLDataCacheThreadDB::TJOVDLDataCacheThreadDB(const TJOVDLOptionen *AOptionen,
                                                 bool CreateSuspended)
    : TJOVDLDBLoadThread(AOptionen), FJPEG(std::make_unique<TJPEGImage>())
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
    int id = -1;
    {
        std::lock_guard<std::mutex> lock(FListLock);
        if (FLoadList.empty())
            return false;
        id = FLoadList.front();
        FLoadList.pop_front();
    }
    try {
        bool found = false;
        {
            auto lock = LockConnection();
            found = DB()->ImageList()->SelectThumbnail(id, FJPEG.get());
        }
        if (found)
            Synchronize([&] { // DoPaintThumbnail
                QString ident;
                TBitmap32 *target = nullptr;
                if (OnThumbnailGet)
                    OnThumbnailGet(this, id, ident, target);
                if (!target)
                    return;
                FJPEG->AssignTo(*target);
                if (OnThumbnailUpdate)
                    OnThumbnailUpdate(this, ident, target);
            });
    } catch (const std::exception &e) {
        GlobalTrace()->DebugWriteMessage(kModul, QStringLiteral("TJOVDLDataCacheThreadDB.Execute"),
                                         QStringLiteral("Image-Load-Error"), QString::number(id),
                                         QString::fromUtf8(e.what()));
    }
    // One thumbnail per cycle; the loop runs the next cycle at once while ids are waiting, so a
    // new range (which empties the list first) is served from its first thumbnail on.
    return true;
}
