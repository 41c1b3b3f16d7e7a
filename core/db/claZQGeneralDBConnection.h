#pragma once

#include "claObject.h"
#include "claZQGeneralDBParameter.h"

#include <QString>

#include <memory>
#include <vector>

class TZQGeneralDBQuery;

// The connection of one back-end (abstract). The facade TZQGeneralDB makes one per Connect through
// the back-end's factory and owns it; each back-end implements the nine virtual operations and
// CreateQuery.
//
// A query registers itself with its connection (TZQGeneralDBQuery::SetConnection); when the
// connection goes first, it detaches every query still bound to it (SetConnection(nullptr)), so a
// query left over after a disconnect raises instead of touching a freed connection.
// Thread contract: a connection and its queries belong to the one thread that made them.
class TZQGeneralDBConnection : public TObject
{
public:
    TZQGeneralDBConnection();
    ~TZQGeneralDBConnection() override;
    TZQGeneralDBConnection(const TZQGeneralDBConnection &) = delete;
    TZQGeneralDBConnection &operator=(const TZQGeneralDBConnection &) = delete;

    virtual bool GetLoginPrompt() const = 0;
    virtual QString GetConnectionString() const = 0;
    virtual bool GetConnected() const = 0;
    virtual void SetLoginPrompt(bool value) = 0;
    virtual void SetConnectionString(const QString &value) = 0;
    virtual void SetConnected(bool value) = 0;
    virtual void BeginTrans() = 0;
    virtual void CommitTrans() = 0;
    virtual void RollbackTrans() = 0;

    // Any thread, while the owning thread may wait in a statement: ends that wait at once (the
    // statement raises) and leaves the connection lost (Connected() false); a SetConnected(true)
    // under way raises at once. Back-ends whose statements cannot hang on a server do nothing.
    virtual void Abort() {}
    // Any thread: how long the owning thread has been waiting so far for the server's answer in
    // its current call, in milliseconds; 0 while it waits for none (or the back-end cannot tell).
    virtual qint64 WaitingMs() const { return 0; }

    // A new query of this back-end, bound to this connection, with an empty SQL text; owned by the
    // caller.
    virtual std::unique_ptr<TZQGeneralDBQuery> CreateQuery() = 0;

    bool LoginPrompt() const { return GetLoginPrompt(); }
    QString ConnectionString() const { return GetConnectionString(); }
    bool Connected() const { return GetConnected(); }

    // How literals are written where this connection's statements appear as text (SQL log,
    // Prepare, and the statement itself for back-ends whose peer takes SQL text).
    TZQSQLDialect SQLDialect() const { return FSQLDialect; }
    void SetSQLDialect(TZQSQLDialect value) { FSQLDialect = value; }

private:
    friend class TZQGeneralDBQuery;
    void AttachQuery(TZQGeneralDBQuery *query);
    void DetachQuery(TZQGeneralDBQuery *query);

    std::vector<TZQGeneralDBQuery *> FQueries; // not owned
    TZQSQLDialect FSQLDialect = sdStandard;
};
