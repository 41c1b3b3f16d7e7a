#pragma once

#include "cJOVDLQuery.h"

#include <QString>

#include <memory>
#include <vector>

class TJOVDLFilter;
class TJOVDLOptionen;
class TJOVDLWorker;

// The data layer's root: owns the data-layer options, the queries, the one write worker and the one
// client-side filter, and makes all of them. The main window fills Optionen() before it creates the
// queries. Destruction frees the worker (its thread stops first), the filter, every query and last
// the options, which all of them read until they are gone.
//
// Thread contract: main thread only.
class TJOVVarnok : public TObject
{
public:
    TJOVVarnok();
    ~TJOVVarnok() override;
    TJOVVarnok(const TJOVVarnok &) = delete;
    TJOVVarnok &operator=(const TJOVVarnok &) = delete;

    TJOVDLOptionen *Optionen() const { return FOptionen.get(); }

    // Makes a query of that source with the root's options: a folder query (TJOVDLQueryFile) for
    // dsFile, a catalogue query (TJOVDLQueryDB) for dsDatabase; the root owns it. Null for any
    // other value.
    TJOVDLQuery *AddQuery(TJOVDLDataSource ADataSource);
    // The last query whose GUID equals the text exactly; null when none.
    TJOVDLQuery *GetQuery(const QString &AGUID) const;
    // Frees every query of that GUID; true when at least one went.
    bool DeleteQuery(const QString &AGUID);
    int QueryCount() const { return int(FQueries.size()); }

    // Made on the first call, the same object afterwards.
    TJOVDLWorker *CreateWorker();
    TJOVDLFilter *CreateFilter();

private:
    std::unique_ptr<TJOVDLOptionen> FOptionen;
    std::unique_ptr<TJOVDLWorker> FWorker;
    std::unique_ptr<TJOVDLFilter> FFilter;
    std::vector<std::unique_ptr<TJOVDLQuery>> FQueries;
};
