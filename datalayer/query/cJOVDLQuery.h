#pragma once

#include "cJOVDLData.h"
#include "cJOVDLDataCache.h"
#include "cJOVDLDataCalcThread.h"
#include "cJOVDLDataList.h"
#include "cJOVDLDataLoadThreadTask.h"
#include "cJOVDLDataTree.h"
#include "cJOVDLQueryOwner.h"
#include "cJOVDLQueryParams.h"
#include "cJOVDLSQLBuilder.h"

#include <QString>

#include <functional>
#include <memory>

class TJOVDLFilter;
class TJOVDLOptionen;

// Where a query reads its images: a folder of JPEG files or the catalogue database.
enum TJOVDLDataSource { dsFile, dsDatabase };

// Query result codes shared by every Do operation (the parameter checks add 1001-1005).
constexpr int kQueryOk = 0;
constexpr int kQueryWrongParams = 1000;
constexpr int kQueryCacheUpdateFailed = 99999;

// The one interface through which every view reads images. A query owns what the views read on
// the main thread (tree, list, thumbnail cache, shown image) and its loader threads. A view asks
// with a parameter object (it keeps and frees the object; the query copies what it needs); the
// query raises its before-event, checks the object, hands the request to a loader thread and
// returns at once; the thread brings the result back on the main thread as an event.
//
// Thread contract: every operation and every event runs on the main thread. Descendants stop their
// own threads in their destructors; the base then stops the calc thread before any data object
// goes.
class TJOVDLQuery : public TObject, public TJOVDLQueryOwner
{
public:
    TJOVDLQuery(TJOVDLOptionen *AOptionen, TJOVDLDataSource ASource);
    ~TJOVDLQuery() override;
    TJOVDLQuery(const TJOVDLQuery &) = delete;
    TJOVDLQuery &operator=(const TJOVDLQuery &) = delete;

    // False from an accepted image request until its image has been handed over.
    virtual bool GetImageQueryReady() const { return true; }
    bool ImageQueryReady() const { return GetImageQueryReady(); }
    virtual void SetFilter(TJOVDLFilter *Value) { FFilter = Value; }
    TJOVDLFilter *Filter() const { return FFilter; }

    int DoImageQuery(TJOVDLQueryParams *AFilter) override { return kQueryOk; }
    int DoImageListQuery(TJOVDLQueryParams *AFilter) override { return kQueryOk; }
    // The folder query loads the asked level before it returns; the catalogue query hands the
    // reading to a thread and files the level when it arrives (see ImageTreeQueryPending).
    virtual int DoImageTreeQuery(TJOVDLQueryParams *AFilter) { return kQueryOk; }
    // Whether tree levels asked for have not arrived yet.
    virtual bool ImageTreeQueryPending() const { return false; }
    // Runs ADone once every tree level asked for so far has arrived (at once when none is
    // pending; later calls may come first when nothing was pending for them).
    virtual void AfterImageTreeQuery(std::function<void()> ADone)
    {
        if (ADone)
            ADone();
    }
    // A keyword lookup. The query takes the task: the catalogue query hands it to its lookup
    // thread; the base (the folder query) frees it unrun. Always 0.
    virtual int DoDataQuery(std::unique_ptr<TJOVDLDataloadThreadTask> ATask) { return kQueryOk; }
    // The thumbnail range rule; 0, or 99999 when it failed.
    virtual int DoDataCacheUpdate(int AMin, int AMax);
    virtual int DoImageCacheLoad() { return kQueryOk; }
    // Hands a histogram task to the calc thread, which owns and frees it from now on (also when the
    // hand-over fails). Always 0.
    int DoCalcQuery(std::unique_ptr<TJOVDLDataCalcThreadTask> ATask);

    TJOVDLOptionen *Optionen() const override { return FOptionen; }
    TJOVDLDataSource DataSource() const { return FDataSource; }
    const QString &GUID() const { return FGUID; }
    TJOVDLSQLBuilder *SQLBuilder() const { return FSQLBuilder.get(); }
    TJOVDLDataTree *DataTree() const { return FDataTree.get(); }
    TJOVDLDataList *DataList() const { return FDataList.get(); }
    TJOVDLDataCache *DataCache() const { return FDataCache.get(); }
    TJOVDLData *Data() const { return FData.get(); }

    TNotifyEvent OnBeforeImageQuery;
    TNotifyEvent OnBeforeImageListQuery;
    TNotifyEvent OnBeforeImageTreeQuery;

protected:
    // The request protocol's check: 1000 when the object is not a T (or none), else its own check
    // code.
    template <typename T> static int CheckRequest(TJOVDLQueryParams *AFilter, T *&ATyped)
    {
        ATyped = dynamic_cast<T *>(AFilter);
        if (!ATyped)
            return kQueryWrongParams;
        return ATyped->CheckQueryParams();
    }
    void FireBefore(const TNotifyEvent &event);
    // For descendants' destructors: stops the calc thread before their own members go.
    void StopCalcThread();

private:
    TJOVDLOptionen *FOptionen; // not owned (the root component's)
    TJOVDLDataSource FDataSource;
    QString FGUID;
    std::unique_ptr<TJOVDLSQLBuilder> FSQLBuilder;
    std::unique_ptr<TJOVDLDataTree> FDataTree;
    std::unique_ptr<TJOVDLDataList> FDataList;
    std::unique_ptr<TJOVDLDataCache> FDataCache;
    std::unique_ptr<TJOVDLData> FData;
    TJOVDLFilter *FFilter = nullptr; // not owned
    std::unique_ptr<TJOVDLDataCalcThread> FCalcThread;
};
