/*
 * Loads one requested image at a time from the database on a worker thread and hands it to the
 * main thread's data object. A request is a single slot guarded by FReqLock, and a generation
 * number that SetID and Abort raise marks older work as stale. A cycle takes the request, fills
 * FPrivate under the connection lock, then copies it into FData inside Synchronize if the
 * generation is still current. Once an image has stayed current longer than ViewDuration, its view
 * count is raised in the database and reported.
 */
#include "cJOVDLImageLoadThreadDB.h"

#include "cJOVDLDB.h"
#include "cJOVDLDBImage.h"
#include "cJOVDLDBKeywords.h"
#include "cJOVDLData.h"
#include "claTrace.h"

#include "claBitmap32.h"

#include <chrono>
#include <exception>
#include <future>
#include <typeinfo>

namespace {
const char *const kModul = "Varnok.bpl";
const char *const kFunc = "TJOVDLImageLoadThreadDB.Execute";

void TraceMessage(const QString &AInfo, const QString &AParameter = QString())
{
    GlobalTrace()->DebugWriteMessage(kModul, kFunc, AInfo, AParameter, QString());
}

void TraceException(const char *AClass, const QString &AMessage)
{
    TraceMessage(QStringLiteral("Exception (%1 %2)").arg(QString::fromLatin1(AClass), AMessage));
}
} // namespace

TJOVDLImageLoadThreadDB::TJOVDLImageLoadThreadDB(const TJOVDLOptionen *AOptionen,
                                                 bool CreateSuspended)
    : TJOVDLDBLoadThread(AOptionen), FPrivate(std::make_unique<TJOVDLDataDB>(nullptr))
{
    if (!CreateSuspended)
        Start();
}

TJOVDLImageLoadThreadDB::~TJOVDLImageLoadThreadDB()
{
    // Stopped here while FPrivate and the request fields still exist: they are destroyed before
    // the base destructor runs, and a running cycle uses them.
    Stop();
}

// Only the newest request is kept: after SetID(5) and SetID(6) within one cycle, only 6 is loaded.
// The new generation also makes a load already under way stale, so its result is dropped at the
// hand-over.
void TJOVDLImageLoadThreadDB::SetID(int AID, int APreviewHeight)
{
    {
        std::lock_guard<std::mutex> lock(FReqLock);
        ++FGeneration;
        FPending = true;
        FReqID = AID;
        FReqPreviewHeight = APreviewHeight;
    }
    Wake();
}

void TJOVDLImageLoadThreadDB::Abort()
{
    // A load in progress runs to its end, but neither its data nor a failure is passed on, and a
    // view still being timed is not counted.
    std::lock_guard<std::mutex> lock(FReqLock);
    ++FGeneration;
    FPending = false;
}

void TJOVDLImageLoadThreadDB::SetTickSource(TTickSource ASource)
{
    std::lock_guard<std::mutex> lock(FReqLock);
    FTickSource = std::move(ASource);
}

// Milliseconds cut to 32 bits, so the value wraps after about 49 days; only differences between
// two ticks are meaningful. A tick source is called with FReqLock held and so must not call SetID,
// Abort or SetTickSource.
std::uint32_t TJOVDLImageLoadThreadDB::Tick() const
{
    {
        std::lock_guard<std::mutex> lock(FReqLock);
        if (FTickSource)
            return FTickSource();
    }
    using namespace std::chrono;
    return std::uint32_t(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool TJOVDLImageLoadThreadDB::IsCurrent(std::uint64_t AGeneration) const
{
    std::lock_guard<std::mutex> lock(FReqLock);
    return AGeneration == FGeneration;
}

bool TJOVDLImageLoadThreadDB::RunCycle()
{
    int id = -1;
    int height = 0;
    std::uint64_t generation = 0;
    bool taken = false;
    {
        // The request is copied out so that the load runs without FReqLock and SetID need not wait
        // for the database.
        std::lock_guard<std::mutex> lock(FReqLock);
        if (FPending) {
            FPending = false;
            id = FReqID;
            height = FReqPreviewHeight;
            generation = FGeneration;
            taken = true;
        }
    }
    if (taken) {
        TraceMessage(QStringLiteral("NewImageID"), QStringLiteral("\"%1\"").arg(id));
        if (LoadRequest(id, height)) {
            bool handed = false;
            if (FData) {
                TraceMessage(QStringLiteral("Synchronize(SaveData)"));
                Synchronize([&] {
                    // The main thread writes the requests, so this test cannot race a new one.
                    if (!IsCurrent(generation))
                        return;
                    SaveData(id);
                    handed = true;
                });
            }
            // Only an image that was shown counts as viewed.
            if (handed) {
                FViewPending = true;
                FLastTick = Tick();
                FLastGeneration = generation;
                FLastID = id;
                // Kept from the loaded row so that CountView can report the new count without
                // another read.
                FLastViewCount = FPrivate->ViewCount();
            }
        } else {
            Synchronize([&] {
                if (IsCurrent(generation) && OnImageFailed)
                    OnImageFailed(this);
            });
        }
    }
    // Runs in cycles without a request too, since that is how the viewing time of the last image
    // gets noticed.
    CountView();
    return taken;
}

bool TJOVDLImageLoadThreadDB::LoadRequest(int AID, int APreviewHeight)
{
    try {
        // Released on return, before RunCycle enters Synchronize; held across that call, it would
        // deadlock with a main thread waiting for the connection.
        auto lock = LockConnection();
        EnsureConnection("TJOVDLImageLoadThreadDB.Execute");
        FPrivate->Cleardata();
        FPrivate->SetID(-1);
        // The height only selects the kind of picture here: 0 or less asks for the original, any
        // positive value for the preview.
        const bool original = APreviewHeight <= 0;
        TJOVDLDBImagePictures stored;
        const bool found = DB()->Image()->SelectImageRow(AID, original, *FPrivate, stored);
        // The picture's decode, the longest part of a load, runs beside the keyword statement and
        // the thumbnail's decode. The future waits for it also when one of them throws. When the
        // system makes no further thread, the decode waits for the get below.
        std::future<TBitmap32> picture;
        if (!stored.Picture.isEmpty())
            picture =
                std::async(std::launch::async | std::launch::deferred, [bytes = stored.Picture] {
                    TBitmap32 decoded;
                    TJOVDLDBImage::DecodePicture(bytes, decoded);
                    return decoded;
                });
        DB()->Keywords()->SelectKeywords4Image(AID, FPrivate->KeywordList());
        if (found) {
            TBitmap32 thumb;
            if (!stored.Thumbnail.isEmpty())
                TJOVDLDBImage::DecodePicture(stored.Thumbnail, thumb);
            TBitmap32 decoded;
            if (picture.valid())
                decoded = picture.get();
            // A null pointer says that nothing was stored, as distinct from a bitmap that was
            // decoded.
            TJOVDLDBImage::SetPictures(*FPrivate, original,
                                       stored.Thumbnail.isEmpty() ? nullptr : &thumb,
                                       stored.Picture.isEmpty() ? nullptr : &decoded);
        }
        // A missing row also counts as success; only an exception, including one from the decode
        // rethrown by get, leads to false.
        return true;
    } catch (const std::exception &e) {
        TellIfCatalogueGone("TJOVDLImageLoadThreadDB.Execute", e);
        TraceException(typeid(e).name(), QString::fromUtf8(e.what()));
    } catch (...) {
        TraceException("unknown", QString());
    }
    return false;
}

void TJOVDLImageLoadThreadDB::CountView()
{
    if (!FViewPending)
        return;
    // A newer request or a cleared view ends the showing of the last image.
    if (!IsCurrent(FLastGeneration)) {
        FViewPending = false;
        return;
    }
    // Unsigned subtraction stays right across the wrap: from 4294967290 to 10 gives 16. The time
    // must be exceeded, so a duration of 0 still needs one full millisecond.
    const std::uint32_t elapsed = Tick() - FLastTick;
    if (elapsed <= std::uint32_t(std::max(0, ViewDuration())))
        return;
    // Cleared before the update, so a failed update is not tried again in the next cycle.
    FViewPending = false;
    bool updated = false;
    try {
        auto lock = LockConnection();
        EnsureConnection("TJOVDLImageLoadThreadDB.UpdateViewCount");
        updated = DB()->Image()->UpdateViewCount(FLastID);
    } catch (const std::exception &e) {
        TraceException(typeid(e).name(), QString::fromUtf8(e.what()));
    }
    if (!updated)
        return;
    const int id = FLastID;
    const int count = FLastViewCount + 1;
    Synchronize([&] {
        if (OnViewCountChange)
            OnViewCountChange(this, id, count);
    });
}

// Runs on the main thread while the worker waits in Synchronize, which is why FPrivate can be read
// here without a lock.
void TJOVDLImageLoadThreadDB::SaveData(int AID)
{
    TraceGuard(kModul, QStringLiteral("TJOVDLImageLoadThreadDB.SaveData"), [&] {
        bool isNew = true;
        if (FData->ID() == AID)
            isNew = false;
        else
            FData->Cleardata();
        FData->CopyFrom(FPrivate.get());
        // LoadRequest reset the id in FPrivate to -1, so the requested one is set explicitly; the
        // next SaveData compares against it to choose between OnImage and OnRefresh.
        FData->SetID(AID);
        FData->SetViewCount(FPrivate->ViewCount());
        const TJOVDLImageState state = FData->ImageState();
        auto turn = [&](TBitmap32 *bitmap) {
            if (bitmap)
                JOVDLTurnBitmap(*bitmap, FData->Orientation());
        };
        turn(FData->BitmapThumb());
        if (state == dlImageStatePreview)
            turn(FData->BitmapPreview());
        if (state == dlImageStateOriginal || state == dlImageStateError)
            turn(FData->BitmapOriginal());
        // A quarter turn swaps the sides, so the recorded size follows: 4000 x 3000 becomes 3000 x
        // 4000. This applies in preview state too, where the original bitmap itself is not turned.
        if (FData->Orientation() == dlOrientation90 || FData->Orientation() == dlOrientation270) {
            const int w = FData->BitmapOriginalWidth();
            FData->SetBitmapOriginalWidth(FData->BitmapOriginalHeight());
            FData->SetBitmapOriginalHeight(w);
        }
        if (isNew) {
            if (OnImage)
                OnImage(this);
        } else if (OnRefresh) {
            OnRefresh(this);
        }
    });
}
