#include "cJOVDLFilterThread.h"

#include "cJOVDLFilterDataCache.h"
#include "cJOVDLFilterInfo.h"
#include "cJOVDLFilterItem.h"
#include "cJOVDLFilterItemCalcAverageLightness.h"
#include "cJOVDLFilterItemCalcRatingAuto.h"
#include "cJOVDLFilterItemMetaFocalLength.h"
#include "cJOVDLFilterItemMetaISOSpeed.h"
#include "cJOVDLFilterItemMetaImageSize.h"
#include "cJOVDLFilterItemMetaKamera.h"
#include "cJOVDLFilterItemMetaShootingDate.h"
#include "cJOVDLFilterItemUserImageTitel.h"
#include "cJOVDLFilterItemUserKeywords.h"
#include "cJOVDLFilterItemUserOwner.h"
#include "cJOVDLFilterItemUserRatingMan.h"
#include "claTrace.h"
#include "claZQStringList.h"

#include <thread>

namespace {

const char *const kModul = "Varnok.bpl";

} // namespace

TJOVDLFilterThread::TJOVDLFilterThread(bool ACreateSuspended)
    : FItems(std::make_unique<TZQStringList>())
{
    // Idents are GUID texts; the copies are looked up exactly, like the infos compare them.
    FItems->SetCaseSensitive(true);
    if (!ACreateSuspended)
        Start();
}

TJOVDLFilterThread::~TJOVDLFilterThread()
{
    Terminate();
    WaitFor();
}

void TJOVDLFilterThread::SetOptionen(const TJOVDLOptionen *AOptionen)
{
    auto cache = std::make_unique<TJOVDLFilterDataCache>(AOptionen);
    std::unique_lock<std::mutex> lock = LockCache();
    FOptionen = AOptionen;
    FDataCache = std::move(cache);
}

void TJOVDLFilterThread::SetDataCacheReader(std::unique_ptr<TJOVDLFilterDataCacheReader> AReader)
{
    std::unique_lock<std::mutex> lock = LockCache();
    if (FDataCache)
        FDataCache->SetReader(std::move(AReader));
}

int TJOVDLFilterThread::ConnectDB(const QString &AODBC)
{
    std::unique_lock<std::mutex> lock = LockCache();
    return FDataCache ? FDataCache->ConnectDB(AODBC) : 3;
}

void TJOVDLFilterThread::DisConnectDB()
{
    std::unique_lock<std::mutex> lock = LockCache();
    if (FDataCache)
        FDataCache->DisConnectDB();
}

int TJOVDLFilterThread::DataCacheCount()
{
    std::unique_lock<std::mutex> lock = LockCache();
    return FDataCache ? FDataCache->Count() : 0;
}

std::unique_lock<std::mutex> TJOVDLFilterThread::LockCache()
{
    std::unique_lock<std::mutex> lock(FCacheLock, std::defer_lock);
    while (!lock.try_lock()) {
        // The thread never holds the lock inside a synchronised call, but other threads may wait
        // on the main thread meanwhile: keep their calls flowing.
        if (IsMainThread())
            CheckSynchronize(5);
        else
            std::this_thread::yield();
    }
    return lock;
}

void TJOVDLFilterThread::CalcFilter(bool ANewList)
{
    // The new-list mark goes first, so that a pass that sees the request also sees the mark.
    if (ANewList)
        FNewList.store(true);
    FAbort.store(false);
    FNewCalc.store(true);
    Wake();
}

void TJOVDLFilterThread::Abort()
{
    FAbort.store(true);
}

void TJOVDLFilterThread::Execute()
{
    // Every request (a new calculation) wakes the thread, also one made during a pass.
    while (!Terminated()) {
        WaitForWork(cUntilWoken);
        if (Terminated())
            break;
        RunCycle();
    }
}

bool TJOVDLFilterThread::RunCycle()
{
    if (!FNewCalc.exchange(false))
        return false;
    RunPass();
    return true;
}

bool TJOVDLFilterThread::PassGoesOn() const
{
    return !FNewCalc.load() && !FAbort.load() && !Terminated();
}

void TJOVDLFilterThread::RunPass()
{
    const bool newList = FNewList.exchange(false);
    if (!Synchronize([this] {
            if (OnFilterStart)
                OnFilterStart(this);
        }))
        return;
    TraceGuard(kModul, QStringLiteral("TJOVDLFilterThread.Execute"), [&] {
        if (newList) {
            std::unique_lock<std::mutex> lock = LockCache();
            if (FDataCache)
                FDataCache->Clear();
        }
        if (!FetchItems())
            return;
        FRawIndex = -1;
        const bool inline_ = IsMainThread();
        int blockSize = inline_ ? 1 : cBlockSize;
        bool more = true;
        std::vector<TImageWork> block;
        if (!Synchronize([&] { more = FillBlock(block, blockSize); }))
            return;
        while (!block.empty()) {
            for (TImageWork &work : block)
                TestImage(work);
            // One call hands back the block's results and, while the pass goes on, fetches the
            // next block: the main thread sees the same calls in the same order as with a call
            // for each, at half the round trips. The blocks grow while the pass goes on, so that
            // the first results come back soon and a long list needs few round trips.
            std::vector<TImageWork> next;
            const int nextSize = inline_ ? 1 : std::min(blockSize * 2, cMaxBlockSize);
            if (!Synchronize([&] {
                    if (OnUpdateItem)
                        for (TImageWork &work : block)
                            OnUpdateItem(this, work.RawIndex, work.Identifier, work.Info.get());
                    if (more && PassGoesOn())
                        more = FillBlock(next, nextSize);
                }))
                return;
            block = std::move(next);
            blockSize = nextSize;
        }
    });
    FRawIndex = -1;
    FAbort.store(false);
    Synchronize([this] {
        if (OnFilterEnd)
            OnFilterEnd(this);
    });
}

bool TJOVDLFilterThread::FetchItems()
{
    FItems->Clear();
    int count = 0;
    if (!Synchronize([&] {
            if (OnGetFilterCount)
                OnGetFilterCount(this, count);
        }))
        return false;
    for (int i = 0; i < count; ++i) {
        // Made on the main thread inside the call; owned here from then on.
        std::unique_ptr<TJOVDLFilterItem> item;
        if (!Synchronize([&] {
                if (OnGetFilterItem)
                    OnGetFilterItem(this, i, item);
            }))
            return false;
        if (item) {
            const QString ident = item->Ident();
            FItems->AddObject(ident, item.release());
        }
    }
    return true;
}

bool TJOVDLFilterThread::FillBlock(std::vector<TImageWork> &ABlock, int ACount)
{
    if (!OnGetItem)
        return false;
    while (int(ABlock.size()) < ACount) {
        TImageWork work;
        work.Info = std::make_unique<TJOVDLFilterInfo>();
        int rawIndex = FRawIndex;
        OnGetItem(this, rawIndex, work.Identifier, work.Info.get());
        if (rawIndex < 0)
            return false;
        FRawIndex = rawIndex;
        work.RawIndex = rawIndex;
        work.Info->CheckLists(FItems.get());
        work.Values.resize(std::size_t(FItems->Count()));
        for (int i = 0; i < FItems->Count(); ++i) {
            const auto *item = static_cast<const TJOVDLFilterItem *>(FItems->Objects(i));
            const QString &ident = item->Ident();
            // A value is needed only where the image has no result under this ident yet.
            if (!item->Checked() || work.Info->FindDeaktiv(ident) >= 0 ||
                work.Info->FindNotFit(ident) >= 0 || work.Info->FindAktiv(ident) >= 0)
                continue;
            if (OnGetValue)
                OnGetValue(this, rawIndex, ValueTypOf(item), work.Values[std::size_t(i)]);
        }
        ABlock.push_back(std::move(work));
    }
    return true;
}

void TJOVDLFilterThread::TestImage(TImageWork &AWork)
{
    TJOVDLFilterInfo *info = AWork.Info.get();
    for (int i = 0; i < FItems->Count(); ++i) {
        const auto *item = static_cast<const TJOVDLFilterItem *>(FItems->Objects(i));
        const QString &ident = item->Ident();
        if (!item->Checked()) {
            const int aktiv = info->FindAktiv(ident);
            if (aktiv >= 0) {
                info->DeleteAktiv(aktiv);
                info->AddDeaktiv(ident);
            }
            continue;
        }
        const int deaktiv = info->FindDeaktiv(ident);
        if (deaktiv >= 0) {
            // Fitted under the same parameters before: no new test.
            info->DeleteDeaktiv(deaktiv);
            info->AddAktiv(ident);
        } else if (info->FindNotFit(ident) < 0 && info->FindAktiv(ident) < 0) {
            const QVariant value = ResolveValue(ValueTypOf(item), AWork.Values[std::size_t(i)]);
            if (item->Check(value))
                info->AddAktiv(ident);
            else
                info->AddNotFit(ident);
        }
    }
}

QVariant TJOVDLFilterThread::ResolveValue(TJOVFilterValueTyp ATyp, const QVariant &AValue)
{
    if (!AValue.isValid() || !IsCachedKind(ATyp))
        return AValue;
    // The answer is a key: a text is a file name, anything else an image id.
    std::unique_lock<std::mutex> lock = LockCache();
    if (!FDataCache)
        return QVariant();
    if (AValue.typeId() == QMetaType::QString)
        return FDataCache->Get(AValue.toString(), ATyp);
    bool ok = false;
    const int id = AValue.toInt(&ok);
    return ok ? FDataCache->Get(std::int32_t(id), ATyp) : QVariant();
}

bool TJOVDLFilterThread::IsCachedKind(TJOVFilterValueTyp ATyp)
{
    switch (ATyp) {
    case vtKeywords:
    case vtOwner:
    case vtKamera:
    case vtAverageLightness:
    case vtImageSize:
        return true;
    default:
        return false;
    }
}

TJOVFilterValueTyp TJOVDLFilterThread::ValueTypOf(const TJOVDLFilterItem *AItem)
{
    if (dynamic_cast<const TJOVDLFilterItemUserImageTitel *>(AItem))
        return vtTitel;
    if (dynamic_cast<const TJOVDLFilterItemUserKeywords *>(AItem))
        return vtKeywords;
    if (dynamic_cast<const TJOVDLFilterItemUserRatingMan *>(AItem))
        return vtRatingMan;
    if (dynamic_cast<const TJOVDLFilterItemUserOwner *>(AItem))
        return vtOwner;
    if (dynamic_cast<const TJOVDLFilterItemMetaShootingDate *>(AItem))
        return vtShootingDate;
    if (dynamic_cast<const TJOVDLFilterItemMetaKamera *>(AItem))
        return vtKamera;
    if (dynamic_cast<const TJOVDLFilterItemCalcAverageLightness *>(AItem))
        return vtAverageLightness;
    if (dynamic_cast<const TJOVDLFilterItemCalcRatingAuto *>(AItem))
        return vtRatingAuto;
    if (dynamic_cast<const TJOVDLFilterItemMetaFocalLength *>(AItem))
        return vtFocalLength;
    if (dynamic_cast<const TJOVDLFilterItemMetaISOSpeed *>(AItem))
        return vtISOSpeed;
    if (dynamic_cast<const TJOVDLFilterItemMetaImageSize *>(AItem))
        return vtImageSize;
    return vtNone;
}
