#pragma once

#include <QBuffer>

class TZQSQLite3Stmt;

enum TZQSQLiteDBBlobStreamMode { bmRead, bmWrite, bmReadWrite };

// A column's bytes as a memory stream. In bmRead it copies the column at creation and stands at
// its end (rewind before reading); the other modes start empty.
class TZQSQLiteDBBlobStream : public QBuffer
{
public:
    TZQSQLiteDBBlobStream(TZQSQLite3Stmt *stmt, int fieldIndex, TZQSQLiteDBBlobStreamMode mode);

    int FieldIndex() const { return FFieldIndex; }

private:
    TZQSQLite3Stmt *FStmt; // not owned
    int FFieldIndex;
};
