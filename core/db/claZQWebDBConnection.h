#pragma once

#include "claHttpClient.h"
#include "claZQGeneralDBConnection.h"

#include <memory>

// The web back-end's connection: every operation is an HTTP request to a script below
// ConnectionHost ("Host=<base address ending in />;User=<name>;Password=<word>"; a value with ";",
// braces or outer blanks is written in braces, "}" doubled, as the settings' templates fill it in).
// Its peer takes SQL text, so values travel as literals of SQLDialect() (sdMySQL by default: the
// catalogue behind the web back-end is a MySQL one); query values in URLs are percent-encoded.
// An "invalid" reply to begin, ExecSQL or Open, and "invalid" or "false" to commit or rollback,
// raise EZQGeneralDBException; HTTP and transport errors raise EHttpError, except at a commit or
// rollback: there an HTTP error answer raises EZQGeneralDBException with a German reason, and a
// connection that drops before the answer raises EZQCommitUnanswered at a commit (whether the
// server stored the changes is not known) and EZQGeneralDBException at a rollback.
// A request given up (Abort, or the cancellation of the thread that waits: claCancel.h) raises
// EHttpAborted and leaves the connection lost: it is no longer connected, every further request
// raises at once, and a disconnect asks the peer nothing, so that it never waits for a peer that
// was given up. A disconnect otherwise waits for the peer's answer two seconds at most.
// Thread contract: belongs to the thread that made it, with its queries; Abort from any thread.
class TZQWebDBConnection : public TZQGeneralDBConnection
{
public:
    TZQWebDBConnection();
    ~TZQWebDBConnection() override;

    bool GetLoginPrompt() const override { return false; }
    QString GetConnectionString() const override { return FConnectionString; }
    bool GetConnected() const override { return FConnected && !FHttp->Aborted(); }
    void SetLoginPrompt(bool value) override {}
    // Raises "Ungültiger ConnectionString!" unless the text has exactly three parts.
    void SetConnectionString(const QString &value) override;
    void SetConnected(bool value) override;
    void BeginTrans() override;
    void CommitTrans() override;
    void RollbackTrans() override;
    void Abort() override { FHttp->Abort(); }
    std::unique_ptr<TZQGeneralDBQuery> CreateQuery() override;

    THttpClient &Http() { return *FHttp; }
    QString ConnectionHost() const { return FConnectionHost; }
    QString ConnectionUser() const { return FConnectionUser; }
    int TransaktionID() const { return FTransaktionID; }
    int InsertID() const { return FInsertID; }
    void SetInsertID(int value) { FInsertID = value; }

    // The script's full address.
    QString ScriptUrl(const QString &script) const { return FConnectionHost + script; }

private:
    // Commit or rollback of the open transaction (nothing without one) through AScript; the
    // reply "invalid" or "false" (any case, blanks around) raises ARefused with the reply in
    // place of %1, an HTTP or transport error raises as every request does (the callers turn it
    // into their own German reason); any other reply, an empty one included, means done. The
    // transaction is over in every case.
    void EndTrans(const QString &AScript, const QString &ARefused);

    std::unique_ptr<THttpClient> FHttp;
    QString FConnectionString;
    QString FConnectionHost;
    QString FConnectionUser;
    QString FConnectionPassword;
    bool FConnected = false;
    int FTransaktionID = -1;
    int FInsertID = -1;
};
