/*
 * Creates and owns the queries, worker and filter, which all work on one options object held here.
 * The data source picks the concrete query class directly, and a query is later found or deleted
 * by its GUID. Returned pointers are not owned by the caller and end with the query's deletion or
 * with this object.
 */
#include "cJOVVarnok.h"

#include "cJOVDLDBFilterDataCacheReader.h"
#include "cJOVDLFilter.h"
#include "cJOVDLOptionen.h"
#include "cJOVDLQueryDB.h"
#include "cJOVDLQueryFile.h"
#include "cJOVDLWorker.h"
#include "claTrace.h"

namespace {

const char *const kModul = "Varnok.bpl";

} // namespace

TJOVVarnok::TJOVVarnok() : FOptionen(std::make_unique<TJOVDLOptionen>()) {}

TJOVVarnok::~TJOVVarnok()
{
    // The options are freed last because the other objects were built with a pointer to them;
    // queries go newest first.
    TraceGuard(QString::fromLatin1(kModul), QStringLiteral("TJOVVarnok.Destroy"), [&] {
        FWorker.reset();
        FFilter.reset();
        while (!FQueries.empty())
            FQueries.pop_back();
        FOptionen.reset();
    });
}

TJOVDLQuery *TJOVVarnok::AddQuery(TJOVDLDataSource ADataSource)
{
    std::unique_ptr<TJOVDLQuery> query;
    // A value outside the two cases leaves the query empty, and the caller gets null.
    switch (ADataSource) {
    case dsFile:
        query = std::make_unique<TJOVDLQueryFile>(FOptionen.get());
        break;
    case dsDatabase:
        query = std::make_unique<TJOVDLQueryDB>(FOptionen.get());
        break;
    }
    if (!query)
        return nullptr;
    FQueries.push_back(std::move(query));
    return FQueries.back().get();
}

TJOVDLQuery *TJOVVarnok::GetQuery(const QString &AGUID) const
{
    // Searches from the newest, so of two queries with an equal GUID the later one is returned.
    for (auto it = FQueries.rbegin(); it != FQueries.rend(); ++it)
        if ((*it)->GUID() == AGUID)
            return it->get();
    return nullptr;
}

bool TJOVVarnok::DeleteQuery(const QString &AGUID)
{
    bool removed = false;
    // Goes on after a match, so every query with this GUID is removed; running backwards keeps the
    // remaining indexes valid.
    for (int i = int(FQueries.size()) - 1; i >= 0; --i) {
        if (FQueries[std::size_t(i)]->GUID() == AGUID) {
            FQueries.erase(FQueries.begin() + i);
            removed = true;
        }
    }
    return removed;
}

TJOVDLWorker *TJOVVarnok::CreateWorker()
{
    // Built at the first call; later calls return the same worker.
    if (!FWorker)
        FWorker = std::make_unique<TJOVDLWorker>(FOptionen.get());
    return FWorker.get();
}

TJOVDLFilter *TJOVVarnok::CreateFilter()
{
    if (!FFilter) {
        FFilter = std::make_unique<TJOVDLFilter>(FOptionen.get());
        // The catalogue's values the views do not hold come through the filter's own connection.
        FFilter->SetDataCacheReader(std::make_unique<TJOVDLDBFilterDataCacheReader>());
    }
    return FFilter.get();
}
