#include "claZQSQLiteDBQuery.h"

#include "claException.h"
#include "claTrace.h"
#include "claZQSQLiteDBBlobStream.h"
#include "claZQSQLiteDBConnection.h"

#include <QLocale>

#include <sqlite3.h>

#include <cmath>
#include <limits>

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
        // The library would store a NaN as NULL without a word; a value that cannot be stored
        // is refused instead.
        if (std::isnan(p.AsDouble()))
            throw EConvertError(QStringLiteral("'NaN' ist kein gültiger Gleitkommawert."));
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

// SQLite converts any stored value to a number without complaint: a text "12abc" reads as 12, an
// integer beyond the 32-bit range is cut to its low bits. The reads below take the value by its
// stored type and refuse what is no number or does not fit, as the other back-ends do.
qint64 IntegerOfText(const QString &text)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    const qint64 value = trimmed.toLongLong(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' ist kein gültiger Integerwert.").arg(trimmed));
    return value;
}

qint64 IntegerOfFloat(double value)
{
    if (!std::isfinite(value) || value >= 9.2233720368547758e18 || value < -9.2233720368547758e18)
        throw EConvertError(QStringLiteral("Wert außerhalb des Ganzzahlbereichs."));
    return qint64(std::nearbyint(value)); // the default rounding mode rounds half to even
}

// Only the decimal notation is a number here: the words "nan", "inf" and "infinity" that the
// number parser would also take are texts like any other.
double FloatOfText(const QString &text)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        throw EConvertError(QStringLiteral("'%1' ist kein gültiger Gleitkommawert.").arg(text));
    return value;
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

// The library writes a stored floating-point value with 15 significant digits, which may not read
// back as the same number (1/3 gives 0.333333333333333); the shortest text that does is given
// instead.
QString TZQSQLiteDBQuery::FieldAsString(int fieldIndex)
{
    const int column = CheckedColumn(fieldIndex);
    const TZQSQLite3Stmt &stmt = ActiveStmt();
    if (stmt.ColumnType(column) == SQLITE_FLOAT) {
        const double value = stmt.ColumnDouble(column);
        if (std::isfinite(value))
            return QLocale::c().toString(value, 'g', QLocale::FloatingPointShortest);
    }
    return stmt.ColumnText(column);
}

double TZQSQLiteDBQuery::FieldAsFloat(const QString &fieldName)
{
    return FieldAsFloat(ColumnIndex(fieldName));
}

double TZQSQLiteDBQuery::FieldAsFloat(int fieldIndex)
{
    const int column = CheckedColumn(fieldIndex);
    const TZQSQLite3Stmt &stmt = ActiveStmt();
    switch (stmt.ColumnType(column)) {
    case SQLITE_NULL:
        return 0.0;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return stmt.ColumnDouble(column);
    default: // text and blob
        return FloatOfText(stmt.ColumnText(column));
    }
}

int TZQSQLiteDBQuery::FieldAsInteger(const QString &fieldName)
{
    return FieldAsInteger(ColumnIndex(fieldName));
}

int TZQSQLiteDBQuery::FieldAsInteger(int fieldIndex)
{
    const int column = CheckedColumn(fieldIndex);
    const TZQSQLite3Stmt &stmt = ActiveStmt();
    qint64 value = 0;
    switch (stmt.ColumnType(column)) {
    case SQLITE_NULL:
        return 0;
    case SQLITE_INTEGER:
        value = stmt.ColumnInt64(column);
        break;
    case SQLITE_FLOAT:
        value = IntegerOfFloat(stmt.ColumnDouble(column));
        break;
    default: // text and blob
        value = IntegerOfText(stmt.ColumnText(column));
        break;
    }
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        throw EConvertError(
            QStringLiteral("Wert von Feld '%1' liegt außerhalb des Integerbereichs.")
                .arg(stmt.ColumnName(column)));
    return int(value);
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
