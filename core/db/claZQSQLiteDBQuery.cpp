#include "claZQSQLiteDBQuery.h"

#include "claTrace.h"
#include "claZQSQLiteDBBlobStream.h"
#include "claZQSQLiteDBConnection.h"

#include <sqlite3.h>

namespace {

const QString kModul = QStringLiteral("Quelmi.bpl");

[[noreturn]] void RaiseNoStatement()
{
    throw EZQGeneralDBException(QStringLiteral("Es ist keine Datenbankanfrage aktiv!"));
}

[[noreturn]] void RaiseNoField()
{
    throw EZQGeneralDBException(QStringLiteral("Datenbankfeld wurde nicht gefunden!"));
}

void Bind(TZQSQLite3Stmt &stmt, int index, const TZQGeneralDBParameter &p)
{
    switch (p.ParamTyp()) {
    case ptAnsiString:
    case ptString:
        stmt.BindText(index, p.AsText());
        return;
    case ptInteger:
        stmt.BindInt64(index, p.AsInteger());
        return;
    case ptDouble:
        stmt.BindDouble(index, p.AsDouble());
        return;
    case ptBlob:
        stmt.BindBlob(index, p.AsBlob());
        return;
    case ptNone:
        break;
    }
    stmt.BindNull(index);
}

} // namespace

TZQSQLiteDBQuery::TZQSQLiteDBQuery() = default;

TZQSQLiteDBQuery::~TZQSQLiteDBQuery() = default;

void TZQSQLiteDBQuery::SetConnection(TZQGeneralDBConnection *value)
{
    TZQGeneralDBQuery::SetConnection(value);
    FStmt.reset();
    FEof = true;
    if (auto *sqlite = dynamic_cast<TZQSQLiteDBConnection *>(value))
        ConnectWithQuery(sqlite->DB());
    else
        FDB.reset();
}

std::shared_ptr<TZQSQLite3DB> TZQSQLiteDBQuery::LockedDB() const
{
    return FDB.lock();
}

// The text goes to SQLite with "?N" at every value position and every value bound there.
std::unique_ptr<TZQSQLite3Stmt> TZQSQLiteDBQuery::PrepareBound(TZQSQLite3DB &db,
                                                               const QString &function)
{
    const TZQGeneralDBConnection *connection = Connection();
    GlobalTrace()->DBLogWriteMessage(
        kModul, function, BuildCommandText(connection ? connection->SQLDialect() : sdStandard),
        QString());
    const TZQGeneralDBBoundCommand command =
        BuildBoundCommand([](int index) { return QStringLiteral("?%1").arg(index + 1); });
    std::unique_ptr<TZQSQLite3Stmt> stmt = db.Prepare(command.SQL);
    for (size_t i = 0; i < command.Values.size(); ++i)
        Bind(*stmt, int(i) + 1, *command.Values[i]);
    return stmt;
}

int TZQSQLiteDBQuery::ExecSQL()
{
    std::shared_ptr<TZQSQLite3DB> db = LockedDB();
    if (!db || SQL().Text().trimmed().isEmpty())
        return 0;
    std::unique_ptr<TZQSQLite3Stmt> stmt =
        PrepareBound(*db, QStringLiteral("TZQSQLiteDBQuery.ExecSQL"));
    // A failing step must reach the caller, who rolls the transaction back.
    stmt->Step();
    return 1;
}

void TZQSQLiteDBQuery::Open()
{
    std::shared_ptr<TZQSQLite3DB> db = LockedDB();
    if (!db || SQL().Text().trimmed().isEmpty())
        return;
    FStmt.reset();
    FEof = true;
    std::unique_ptr<TZQSQLite3Stmt> stmt =
        PrepareBound(*db, QStringLiteral("TZQSQLiteDBQuery.Open"));
    FEof = !stmt->Step();
    FStmt = std::move(stmt);
}

TZQSQLite3Stmt &TZQSQLiteDBQuery::ActiveStmt() const
{
    if (!FStmt || !FStmt->IsValid())
        RaiseNoStatement();
    return *FStmt;
}

bool TZQSQLiteDBQuery::GetEof() const
{
    ActiveStmt();
    return FEof;
}

void TZQSQLiteDBQuery::Next()
{
    TZQSQLite3Stmt &stmt = ActiveStmt();
    if (FEof)
        return;
    FEof = true;
    FEof = !stmt.Step();
}

int TZQSQLiteDBQuery::ColumnIndex(const QString &fieldName) const
{
    const TZQSQLite3Stmt &stmt = ActiveStmt();
    const int count = stmt.ColumnCount();
    for (int i = 0; i < count; ++i)
        if (stmt.ColumnName(i) == fieldName)
            return i;
    return -1;
}

// Field reads need a current row and a real column; the library gives no defined answer otherwise.
int TZQSQLiteDBQuery::CheckedColumn(int fieldIndex) const
{
    const TZQSQLite3Stmt &stmt = ActiveStmt();
    if (fieldIndex < 0 || fieldIndex >= stmt.ColumnCount())
        RaiseNoField();
    if (FEof)
        throw EZQGeneralDBException(
            QStringLiteral("Positionszeiger steht auf keinen gültigen Datensatz!"));
    return fieldIndex;
}

QString TZQSQLiteDBQuery::FieldAsString(const QString &fieldName)
{
    return FieldAsString(ColumnIndex(fieldName));
}

QString TZQSQLiteDBQuery::FieldAsString(int fieldIndex)
{
    return ActiveStmt().ColumnText(CheckedColumn(fieldIndex));
}

double TZQSQLiteDBQuery::FieldAsFloat(const QString &fieldName)
{
    return FieldAsFloat(ColumnIndex(fieldName));
}

double TZQSQLiteDBQuery::FieldAsFloat(int fieldIndex)
{
    return ActiveStmt().ColumnDouble(CheckedColumn(fieldIndex));
}

int TZQSQLiteDBQuery::FieldAsInteger(const QString &fieldName)
{
    return FieldAsInteger(ColumnIndex(fieldName));
}

int TZQSQLiteDBQuery::FieldAsInteger(int fieldIndex)
{
    return ActiveStmt().ColumnInt(CheckedColumn(fieldIndex));
}

std::unique_ptr<QIODevice> TZQSQLiteDBQuery::FieldAsStream(const QString &fieldName)
{
    return FieldAsStream(ColumnIndex(fieldName));
}

std::unique_ptr<QIODevice> TZQSQLiteDBQuery::FieldAsStream(int fieldIndex)
{
    const int column = CheckedColumn(fieldIndex);
    return std::make_unique<TZQSQLiteDBBlobStream>(FStmt.get(), column, bmRead);
}

bool TZQSQLiteDBQuery::FieldExists(const QString &fieldName)
{
    return ColumnIndex(fieldName) >= 0;
}

bool TZQSQLiteDBQuery::FieldIsNull(const QString &fieldName)
{
    return FieldIsNull(ColumnIndex(fieldName));
}

bool TZQSQLiteDBQuery::FieldIsNull(int fieldIndex)
{
    return ActiveStmt().ColumnType(CheckedColumn(fieldIndex)) == SQLITE_NULL;
}

int TZQSQLiteDBQuery::RecordCount()
{
    throw EZQGeneralDBException(
        QStringLiteral("RecordCount ist bei SQLite nur durch ein FullScan möglich!"));
}
