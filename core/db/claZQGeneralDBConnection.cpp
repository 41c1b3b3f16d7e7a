#include "claZQGeneralDBConnection.h"

#include "claZQGeneralDBQuery.h"

#include <algorithm>

TZQGeneralDBConnection::TZQGeneralDBConnection() = default;

TZQGeneralDBConnection::~TZQGeneralDBConnection()
{
    // Queries may outlive their connection (a caller that forgot to free them before
    // disconnecting); they must not keep a pointer to it.
    std::vector<TZQGeneralDBQuery *> queries;
    queries.swap(FQueries);
    for (TZQGeneralDBQuery *query : queries)
        query->SetConnection(nullptr);
}

void TZQGeneralDBConnection::AttachQuery(TZQGeneralDBQuery *query)
{
    if (std::find(FQueries.begin(), FQueries.end(), query) == FQueries.end())
        FQueries.push_back(query);
}

void TZQGeneralDBConnection::DetachQuery(TZQGeneralDBQuery *query)
{
    FQueries.erase(std::remove(FQueries.begin(), FQueries.end(), query), FQueries.end());
}
