#include "cJOVDLQuery.h"

#include "claTrace.h"
#include "uFiles.h"

namespace {
const char *const kModul = "Varnok.bpl";
}

TJOVDLQuery::TJOVDLQuery(TJOVDLOptionen *AOptionen, TJOVDLDataSource ASource)
    : FOptionen(AOptionen), FDataSource(ASource), FGUID(NewGUIDString())
{
    FSQLBuilder = std::make_unique<TJOVDLSQLBuilder>(AOptionen);
    FDataTree = std::make_unique<TJOVDLDataTree>(this, ASource == dsDatabase);
    FDataList = std::make_unique<TJOVDLDataList>(this);
    FDataCache = std::make_unique<TJOVDLDataCache>();
    // Made while the filter is still unset, so the shown image carries no filter.
    if (ASource == dsDatabase)
        FData = std::make_unique<TJOVDLDataDB>(nullptr);
    else
        FData = std::make_unique<TJOVDLDataFile>(nullptr);
    FCalcThread = std::make_unique<TJOVDLDataCalcThread>(false);
}

TJOVDLQuery::~TJOVDLQuery()
{
    StopCalcThread();
    // Then the data objects, in the order the views could still reach them last.
    FDataTree.reset();
    FDataList.reset();
    FDataCache.reset();
    FData.reset();
    FSQLBuilder.reset();
}

void TJOVDLQuery::StopCalcThread()
{
    if (!FCalcThread)
        return;
    FCalcThread->Terminate();
    FCalcThread->WaitFor();
    FCalcThread.reset();
}

void TJOVDLQuery::FireBefore(const TNotifyEvent &event)
{
    if (event)
        event(this);
}

int TJOVDLQuery::DoDataCacheUpdate(int AMin, int AMax)
{
    try {
        return FDataCache->UpdateRange(FDataList.get(), AMin, AMax);
    } catch (...) {
        return kQueryCacheUpdateFailed;
    }
}

int TJOVDLQuery::DoCalcQuery(std::unique_ptr<TJOVDLDataCalcThreadTask> ATask)
{
    TraceGuard(QString::fromLatin1(kModul), QStringLiteral("TJOVDLQuery.DoCalcQuery"), [&] {
        if (ATask && FCalcThread)
            FCalcThread->AddTask(std::move(ATask)); // a refused task is freed there
    });
    return kQueryOk;
}
