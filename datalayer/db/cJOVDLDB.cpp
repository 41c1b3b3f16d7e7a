/*
 * Ties one database connection to the readers and writers of the image catalogue and decides
 * whether the connected catalogue is usable. The constructor hands the same facade pointer to all
 * of them, so they see the connection state that Connect and DisConnect change, and a transaction
 * begun here covers the work they do on that connection. Connect opens the facade first and then
 * maps the version found by CheckDBVersion to its result code.
 */
#include "cJOVDLDB.h"

#include "cJOVDLDBCatalogs.h"
#include "cJOVDLDBImage.h"
#include "cJOVDLDBImageList.h"
#include "cJOVDLDBKeywords.h"
#include "cJOVDLDBSQL.h"
#include "cJOVDLDBTree.h"
#include "cJOVDLDBWorker.h"
#include "cJOVDLDBWorkerKeywords.h"
#include "cJOVDLOptionen.h"
#include "claADOException.h"
#include "claTrace.h"
#include "claZQGeneralDB.h"

namespace {
const char *const kModul = "Varnok.bpl";
}

TJOVDLDB::TJOVDLDB(const TJOVDLOptionen *AOptionen)
    : FOptionen(AOptionen), FCon(std::make_unique<TZQGeneralDB>())
{
    FCatalogs = std::make_unique<TJOVDLDBCatalogs>(FCon.get());
    if (FOptionen)
        FCatalogs->SetUser(FOptionen->DBUser());
    FImage = std::make_unique<TJOVDLDBImage>(FCon.get());
    FImageList = std::make_unique<TJOVDLDBImageList>(FCon.get(), FOptionen);
    FKeywords = std::make_unique<TJOVDLDBKeywords>(FCon.get(), FOptionen);
    FTree = std::make_unique<TJOVDLDBTree>(FCon.get());
    FWorker = std::make_unique<TJOVDLDBWorker>(FCon.get());
    if (FOptionen)
        FWorker->SetDBProtocol(FOptionen->DBProtocol());
    // Made last because it is given the raw pointers of the worker and the keyword reader, which
    // have to exist by now.
    FWorkerKeywords = std::make_unique<TJOVDLDBWorkerKeywords>(FCon.get(), FWorker.get(),
                                                               FKeywords.get(), FOptionen);
}

TJOVDLDB::~TJOVDLDB()
{
    // The writers use the readers and the facade, the readers the facade: free in that order.
    FWorkerKeywords.reset();
    FWorker.reset();
    FTree.reset();
    FKeywords.reset();
    FImage.reset();
    FImageList.reset();
    FCatalogs.reset();
    FCon.reset();
}

bool TJOVDLDB::Connected() const
{
    return FCon && FCon->Connected();
}

int TJOVDLDB::Connect(TZQGeneralDBDriver ADriver, const QString &AConnectionString)
{
    TTraceScope trace(kModul, "TJOVDLDB.Connect", QString::number(int(ADriver)));
    int result = 3;
    if (FOptionen && FCon) {
        // A refused driver or login reaches the caller; it is the caller's message to show.
        FCon->SetDriver(ADriver);
        FCon->Connect(AConnectionString);
        if (FCon->Connected()) {
            const int version = CheckDBVersion();
            // Version 4 gives 0 and a missing version table (-1) gives 1. Any other number gives
            // 2, for example 3, 5 or the 1 that stands for an empty version table.
            result = version == 4 ? 0 : (version == -1 ? 1 : 2);
        }
    }
    trace.SetResult(QString::number(result));
    return result;
}

int TJOVDLDB::CheckDBVersion()
{
    if (!Connected())
        return -1;
    const TJOVDLDBSQL &sql = *GlobalDBSQL();
    const TJOVDLSQLStatement exists =
        sql.SysTableExists(FOptionen->DBDatabase(), FOptionen->DBProtocol(), sql.TableVersion());
    // No statement for this protocol means the table cannot be looked up, which counts as having
    // no version table.
    if (exists.IsEmpty())
        return -1;
    {
        // The version table is looked up in the system tables first, because selecting from a
        // missing table would raise an error instead of giving an answer. The block ends the life
        // of this query before the next one is opened.
        std::unique_ptr<TZQGeneralDBQuery> query = JOVDLOpenSQL(*FCon, exists);
        if (query->Eof())
            return -1;
    }
    std::unique_ptr<TZQGeneralDBQuery> query =
        JOVDLOpenSQL(*FCon, TJOVDLSQLStatement(sql.SelectVersion()));
    if (query->Eof())
        return 1;
    return query->FieldAsInteger(sql.FieldMajorDB());
}

void TJOVDLDB::DisConnect()
{
    if (FCon)
        FCon->DisConnect();
}

void TJOVDLDB::BeginTrans()
{
    if (FCon)
        FCon->BeginTrans();
}

void TJOVDLDB::CommitTrans()
{
    if (FCon)
        FCon->CommitTrans();
}

void TJOVDLDB::RollbackTrans()
{
    if (FCon)
        FCon->RollbackTrans();
}

bool CatalogueTablesMissing(const std::exception &AError)
{
    const auto *db = dynamic_cast<const EDatabaseError *>(&AError);
    if (!db)
        return false;
    const int native = db->NativeError();
    // -204 counts only when no SQLSTATE came with the error; the two MariaDB numbers count
    // whatever the SQLSTATE is.
    return db->SQLState() == QLatin1String("42S02") || native == 1146 || native == 1049 ||
           (db->SQLState().isEmpty() && native == -204);
}
