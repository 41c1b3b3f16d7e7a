/*
 * Copies a column's bytes into a QBuffer, so a read stream stays usable after the statement steps
 * on or is finalized.
 */
#include "claZQSQLiteDBBlobStream.h"

#include "claZQSQLite3.h"

TZQSQLiteDBBlobStream::TZQSQLiteDBBlobStream(TZQSQLite3Stmt *stmt, int fieldIndex,
                                             TZQSQLiteDBBlobStreamMode mode)
    : FStmt(stmt), FFieldIndex(fieldIndex)
{
    if (mode == bmRead && FStmt) {
        setData(FStmt->ColumnBlob(fieldIndex));
        open(QIODevice::ReadOnly);
        seek(size());
    } else {
        open(QIODevice::ReadWrite);
    }
}
