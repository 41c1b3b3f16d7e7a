// The statement of the Firebird driver: prepared with its described parameters and columns, run
// in the caller's transaction or in one of its own.

#include "uFBDriver_p.h"

namespace fbdriver {

// Takes a prepared Firebird statement through its life: parameters and columns are described once,
// and each later run reuses those descriptions and the output buffers. Rows leave by two paths:
// Execute collects them all before it returns, while OpenRows leaves a cursor open that FetchRow
// reads row by row until CloseRows ends it. Both begin by closing rows still open, since the
// statement handle and the buffers serve one cursor at a time. A transaction the statement started
// is also ended by it; the caller's stays open, save for a COMMIT or ROLLBACK text.
TFBStatement::TFBStatement(TFBConnection *owner, isc_stmt_handle stmt, int statementType)
    : TDBStatement(owner), FStmt(stmt), FType(statementType)
{
    ISC_STATUS_ARRAY status;
    // The first describe gets room for a single parameter. Firebird sets sqld to the true number
    // even when it exceeds the room in sqln, so with 3 parameters the area is made anew for 3 and
    // described again. The columns below are handled alike.
    FIn = std::make_unique<TXSQLDA>(1);
    if (isc_dsql_describe_bind(status, &FStmt, SQLDA_VERSION1, FIn->Get()))
        Raise(status);
    if (FIn->Get()->sqld > FIn->Get()->sqln) {
        FIn = std::make_unique<TXSQLDA>(FIn->Get()->sqld);
        if (isc_dsql_describe_bind(status, &FStmt, SQLDA_VERSION1, FIn->Get()))
            Raise(status);
    }
    // Binding overwrites type, length and scale in FIn, so this copy lets BindInput start every
    // run from what the server described.
    FInDescribed.assign(FIn->Get()->sqlvar, FIn->Get()->sqlvar + FIn->Get()->sqld);
    FOut = std::make_unique<TXSQLDA>(1);
    if (isc_dsql_describe(status, &FStmt, SQLDA_VERSION1, FOut->Get()))
        Raise(status);
    if (FOut->Get()->sqld > FOut->Get()->sqln) {
        FOut = std::make_unique<TXSQLDA>(FOut->Get()->sqld);
        if (isc_dsql_describe(status, &FStmt, SQLDA_VERSION1, FOut->Get()))
            Raise(status);
    }
    // Output buffers, one per column, in the described types.
    XSQLDA *out = FOut->Get();
    FOutBuffers.resize(size_t(out->sqld));
    // Both vectors get their final size before addresses are taken from them: sqldata and sqlind
    // point into them for later fetches, and a resize would leave those pointers dangling.
    FOutNulls.assign(size_t(out->sqld), 0);
    for (int i = 0; i < out->sqld; ++i) {
        XSQLVAR &v = out->sqlvar[i];
        const int base = v.sqltype & ~1;
        size_t size = size_t(v.sqllen);
        if (base == SQL_VARYING)
            size += 2;
        FOutBuffers[size_t(i)].assign(qMax<size_t>(size, 8), 0);
        v.sqldata = FOutBuffers[size_t(i)].data();
        v.sqlind = &FOutNulls[size_t(i)];
        // The lowest bit of sqltype says that the NULL indicator is in use. It is set for every
        // column, so ReadRow can test sqlind without asking whether the column may be NULL.
        v.sqltype = short(base | 1);
    }
}

TFBConnection *TFBStatement::Conn() const
{
    if (!FOwner)
        throw EDatabaseError(QStringLiteral("Keine Datenbankverbindung hergestellt."));
    return static_cast<TFBConnection *>(FOwner);
}

void TFBStatement::Release()
{
    // Rows are closed before the drop, as closing them still needs the statement handle. The
    // zeroed handle then makes Execute and OpenRows refuse the statement.
    CloseRows();
    if (FStmt && FOwner) {
        ISC_STATUS_ARRAY status;
        isc_dsql_free_statement(status, &FStmt, DSQL_drop);
    }
    FStmt = 0;
}

void TFBStatement::DescribeOutput(std::vector<TDBColumn> &columns)
{
    columns.clear();
    XSQLDA *out = FOut->Get();
    for (int i = 0; i < out->sqld; ++i) {
        const XSQLVAR &v = out->sqlvar[i];
        TDBColumn c;
        c.Name = QString::fromUtf8(v.aliasname, v.aliasname_length);
        if (c.Name.isEmpty())
            c.Name = QString::fromUtf8(v.sqlname, v.sqlname_length);
        switch (v.sqltype & ~1) {
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64:
            // A negative scale marks a decimal kept as an integer. Scaled returns such values as
            // double, so the column must be announced as ftFloat.
            c.DataType = v.sqlscale < 0 ? ftFloat : ftLargeint;
            break;
        case SQL_BOOLEAN:
            c.DataType = ftLargeint;
            break;
        case SQL_FLOAT:
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            c.DataType = ftFloat;
            break;
        case SQL_TIMESTAMP:
        case SQL_TYPE_DATE:
        case SQL_TYPE_TIME:
            c.DataType = ftDateTime;
            break;
        case SQL_BLOB:
            c.DataType = v.sqlsubtype == 1 ? ftWideString : ftBlob;
            break;
        case SQL_TEXT:
        case SQL_VARYING:
            c.DataType = (v.sqlsubtype & 0xff) == 1 ? ftBlob : ftWideString;
            break; // 1 = OCTETS
        default:
            c.DataType = ftWideString;
            break;
        }
        columns.push_back(c);
    }
}

qint64 TFBStatement::AffectedRows()
{
    if (FType != isc_info_sql_stmt_insert && FType != isc_info_sql_stmt_update &&
        FType != isc_info_sql_stmt_delete && FType != isc_info_sql_stmt_exec_procedure)
        return FType == isc_info_sql_stmt_select ? -1 : 0;
    ISC_STATUS_ARRAY status;
    const char item = isc_info_sql_records;
    char info[64] = {};
    if (isc_dsql_sql_info(status, &FStmt, 1, &item, sizeof info, info) ||
        info[0] != isc_info_sql_records)
        return -1;
    qint64 total = 0;
    // The answer opens with the item byte and a two-byte length, skipped here. Then come entries
    // of a kind byte, a two-byte length and a count, up to isc_info_end. An UPDATE of 5 rows adds
    // 5 from its update entry; a count of selected rows is passed over.
    const char *p = info + 3;
    while (*p != isc_info_end && p < info + sizeof info - 3) {
        const char kind = *p++;
        const short len = short(isc_vax_integer(p, 2));
        p += 2;
        const qint64 count = isc_vax_integer(p, len);
        p += len;
        if (kind == isc_info_req_insert_count || kind == isc_info_req_update_count ||
            kind == isc_info_req_delete_count)
            total += count;
    }
    return total;
}

qint64 TFBStatement::Execute(const std::vector<const TADOParameter *> &values, TDBResult *result)
{
    CloseRows();
    return Conn()->Bounded([&] { return ExecuteUnbounded(values, result); });
}

qint64 TFBStatement::ExecuteUnbounded(const std::vector<const TADOParameter *> &values,
                                      TDBResult *result)
{
    TFBConnection *conn = Conn();
    if (!FStmt)
        throw EDatabaseError(QStringLiteral("Keine Datenbankverbindung hergestellt."));
    // COMMIT and ROLLBACK as statement texts (script files hold them) end the caller's transaction
    // through the connection, so its state stays right; outside of one there is nothing to end.
    if (FType == isc_info_sql_stmt_commit || FType == isc_info_sql_stmt_rollback) {
        if (conn->InTransaction())
            FType == isc_info_sql_stmt_commit ? conn->CommitTrans() : conn->RollbackTrans();
        return 0;
    }
    // Outside the caller's transaction every statement runs in one of its own, committed at once
    // (so DDL is committed per statement).
    const bool own = conn->FTrans == 0;
    isc_tr_handle tr = own ? conn->StartTransaction() : conn->FTrans;
    ISC_STATUS_ARRAY status;
    qint64 affected = 0;
    try {
        // The transaction must exist before binding, because a blob parameter is written to the
        // server within it and only its id is bound.
        BindInput(&tr, values);
        XSQLDA *in = FIn->Get()->sqld > 0 ? FIn->Get() : nullptr;
        TDBResult scratch;
        TDBResult &res = result ? *result : scratch;
        res.Rows.clear();
        DescribeOutput(res.Columns);
        if (IsSelect()) {
            if (isc_dsql_execute(status, &tr, &FStmt, SQLDA_VERSION1, in))
                Raise(status);
            ISC_STATUS rc;
            while ((rc = isc_dsql_fetch(status, &FStmt, SQLDA_VERSION1, FOut->Get())) == 0) {
                conn->Answered();
                ReadRow(&tr, res.Rows.emplace_back());
            }
            // 100 is the end of the cursor, any other value here an error. The cursor is closed
            // with a status array of its own, so that status still holds the fetch error for
            // Raise.
            if (rc != 100) {
                ISC_STATUS_ARRAY ignored;
                isc_dsql_free_statement(ignored, &FStmt, DSQL_close);
                Raise(status);
            }
            isc_dsql_free_statement(status, &FStmt, DSQL_close);
            affected = -1;
        } else {
            // "INSERT ... RETURNING" and procedures give their one row with the execution.
            XSQLDA *out = FOut->Get()->sqld > 0 ? FOut->Get() : nullptr;
            if (isc_dsql_execute2(status, &tr, &FStmt, SQLDA_VERSION1, in, out))
                Raise(status);
            if (out)
                ReadRow(&tr, res.Rows.emplace_back());
            affected = AffectedRows();
        }
        FInBuffers.clear();
        // A successful commit sets tr to zero. If it fails, tr is still set and the handler below
        // rolls the transaction back.
        if (own && isc_commit_transaction(status, &tr))
            Raise(status);
    } catch (...) {
        FInBuffers.clear();
        if (own && tr) {
            ISC_STATUS_ARRAY ignored;
            isc_rollback_transaction(ignored, &tr);
        }
        throw;
    }
    return affected;
}

void TFBStatement::OpenRows(const std::vector<const TADOParameter *> &values,
                            std::vector<TDBColumn> &columns)
{
    CloseRows();
    columns.clear();
    Conn()->Bounded([&] { OpenRowsUnbounded(values, columns); });
}

void TFBStatement::OpenRowsUnbounded(const std::vector<const TADOParameter *> &values,
                                     std::vector<TDBColumn> &columns)
{
    if (!IsSelect()) {
        // Any other statement gives its rows (at most one) with its execution.
        TDBResult result;
        ExecuteUnbounded(values, &result);
        columns = std::move(result.Columns);
        FHeldRows = std::move(result.Rows);
        // The statement has already run and, outside the caller's transaction, been committed, so
        // FetchRow serves the held rows from memory. A statement without columns leaves nothing
        // open, and FetchRow returns false at once.
        FRowsOpen = !columns.empty();
        return;
    }
    TFBConnection *conn = Conn();
    if (!FStmt)
        throw EDatabaseError(QStringLiteral("Keine Datenbankverbindung hergestellt."));
    // As for Execute: outside the caller's transaction the rows are read in one of the
    // statement's own, which ends with them.
    FRowsOwnTrans = conn->FTrans == 0;
    FRowsTrans = FRowsOwnTrans ? conn->StartTransaction() : conn->FTrans;
    // Set before binding and execution can fail: CloseRows returns at once while this is false,
    // and the handler below would then leave the new transaction open.
    FRowsOpen = true;
    try {
        BindInput(&FRowsTrans, values);
        ISC_STATUS_ARRAY status;
        XSQLDA *in = FIn->Get()->sqld > 0 ? FIn->Get() : nullptr;
        if (isc_dsql_execute(status, &FRowsTrans, &FStmt, SQLDA_VERSION1, in))
            Raise(status);
        FInBuffers.clear();
    } catch (...) {
        FInBuffers.clear();
        CloseRows();
        throw;
    }
    DescribeOutput(columns);
}

// Returns false at the end and has then closed the rows itself, so further calls keep returning
// false. After an INSERT ... RETURNING the first call gives the held row and the second closes.
bool TFBStatement::FetchRow(std::vector<QVariant> &row)
{
    if (!FRowsOpen)
        return false;
    if (!IsSelect()) {
        const bool any = !FHeldRows.empty();
        if (any) {
            row = std::move(FHeldRows.front());
            FHeldRows.erase(FHeldRows.begin());
        } else {
            CloseRows();
        }
        return any;
    }
    bool got = false;
    try {
        TFBConnection *conn = Conn();
        got = conn->Bounded([&] {
            ISC_STATUS_ARRAY status;
            const ISC_STATUS rc = isc_dsql_fetch(status, &FStmt, SQLDA_VERSION1, FOut->Get());
            if (rc == 100)
                return false;
            if (rc != 0)
                Raise(status);
            conn->Answered();
            ReadRow(&FRowsTrans, row);
            return true;
        });
    } catch (...) {
        CloseRows();
        throw;
    }
    if (!got)
        CloseRows();
    return got;
}

void TFBStatement::CloseRows()
{
    if (!FRowsOpen)
        return;
    FRowsOpen = false;
    FHeldRows.clear();
    auto *conn = static_cast<TFBConnection *>(FOwner);
    if (conn && FStmt && FRowsTrans) {
        // Never raises: a cursor or transaction the server no longer knows is simply let go.
        conn->Bounded([&] {
            ISC_STATUS_ARRAY status;
            isc_dsql_free_statement(status, &FStmt, DSQL_close);
            // On a lost connection the commit is not tried and the rollback follows directly; it
            // also follows a failed commit. Rows read in the caller's transaction skip both, so
            // only their cursor is closed.
            if (FRowsOwnTrans && (conn->Lost() || isc_commit_transaction(status, &FRowsTrans)))
                isc_rollback_transaction(status, &FRowsTrans);
        });
    }
    FRowsTrans = 0;
    FRowsOwnTrans = false;
}

} // namespace fbdriver
