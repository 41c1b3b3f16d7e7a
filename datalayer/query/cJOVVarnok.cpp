/*
 * Owns one shared options object and hands it to the queries, the worker and the filter it
 * creates, so all of them read the same settings. Queries come from factories kept in a
 * process-wide table, which must hold one for a data source before AddQuery can serve it. Callers
 * get plain pointers; ownership stays here.
 */
#include "cJOVVarnok.h"

#include "cJOVDLDBFilterDataCacheReader.h"
#include "cJOVDLFilter.h"
#include "cJOVDLOptionen.h"
#include "cJOVDLWorker.h"
#include "claTrace.h"

#include <map>
#include <mutex>

namespace {

const char *const kModul = "Varnok.bpl";

std::mutex gFactoryLock;

std::map<TJOVDLDataSource, TJOVVarnok::QueryFactory> &Factories()
{
    // Built on first use, so a registration made during static initialisation already finds the
    // table.
    static std::map<TJOVDLDataSource, TJOVVarnok::QueryFactory> factories;
    return factories;
}

} // namespace

TJOVVarnok::TJOVVarnok() : FOptionen(std::make_unique<TJOVDLOptionen>()) {}

TJOVVarnok::~TJOVVarnok()
{
    // Worker, filter and queries were given the raw options pointer, so the options go last.
    TraceGuard(QString::fromLatin1(kModul), QStringLiteral("TJOVVarnok.Destroy"), [&] {
        FWorker.reset();
        FFilter.reset();
        while (!FQueries.empty())
            FQueries.pop_back();
        FOptionen.reset();
    });
}

void TJOVVarnok::RegisterQueryFactory(TJOVDLDataSource ADataSource, QueryFactory AFactory)
{
    std::lock_guard<std::mutex> lock(gFactoryLock);
    // A second registration for the same source replaces the first.
    Factories()[ADataSource] = std::move(AFactory);
}

TJOVDLQuery *TJOVVarnok::AddQuery(TJOVDLDataSource ADataSource)
{
    // The factory is copied under the lock and called after its release, so one that registers
    // another factory does not deadlock.
    QueryFactory factory;
    {
        std::lock_guard<std::mutex> lock(gFactoryLock);
        auto it = Factories().find(ADataSource);
        if (it != Factories().end())
            factory = it->second;
    }
    if (!factory)
        return nullptr;
    std::unique_ptr<TJOVDLQuery> query = factory(FOptionen.get());
    if (!query)
        return nullptr;
    FQueries.push_back(std::move(query));
    return FQueries.back().get();
}

TJOVDLQuery *TJOVVarnok::GetQuery(const QString &AGUID) const
{
    for (auto it = FQueries.rbegin(); it != FQueries.rend(); ++it)
        if ((*it)->GUID() == AGUID)
            return it->get();
    return nullptr;
}

bool TJOVVarnok::DeleteQuery(const QString &AGUID)
{
    bool removed = false;
    // Counts down so an erase shifts only entries already checked: with three queries, erasing
    // index 1 moves index 2 there and the loop goes on to 0.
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
