// The statement of the ODBC driver: its parameters bound by type, and its execution.

#include "uODBCDriver_p.h"

#include <QDateTime>

namespace odbcdriver {

TODBCStatement::TODBCStatement(TODBCConnection *owner, SQLHSTMT stmt)
    : TDBStatement(owner), FStmt(stmt)
{}

// SQL_NO_DATA passes as success because ODBC 3 returns it for an update or delete that touched no
// rows. Anything else that failed is thrown with the statement's own diagnostics, under the text
// in what.
void TODBCStatement::Check(SQLRETURN rc, const char *what)
{
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA)
        throw Diagnostics(SQL_HANDLE_STMT, FStmt, QString::fromLatin1(what));
}

// ODBC only stores the addresses given here and reads them at SQLExecute. Both vectors therefore
// get their full size before the loop; growing them later would move the elements whose addresses
// are already bound. Old bindings are reset first, since they point into buffers of an earlier
// run.
void TODBCStatement::Bind(const std::vector<const TADOParameter *> &values)
{
    SQLFreeStmt(FStmt, SQL_RESET_PARAMS);
    FBuffers.assign(values.size(), QByteArray());
    FIndicators.assign(values.size(), 0);
    for (size_t i = 0; i < values.size(); ++i) {
        // ODBC numbers parameters from 1, so values[0] becomes parameter 1.
        const SQLRETURN rc =
            BindValue(SQLUSMALLINT(i + 1), *values[i], FBuffers[i], FIndicators[i]);
        Check(rc, "Parameter konnte nicht gebunden werden.");
    }
}

// Copies the value into buf in the C layout that is announced to the driver, and its byte length
// or null mark into ind. Both belong to the caller and must stay unmoved until the statement has
// executed.
SQLRETURN TODBCStatement::BindValue(SQLUSMALLINT no, const TADOParameter &p, QByteArray &buf,
                                    SQLLEN &ind)
{
    if (p.IsNull()) {
        // The indicator alone marks the null, so no data address is needed. The SQL type still has
        // to suit the column; types not listed here, ftDateTime among them, are sent as
        // SQL_WVARCHAR.
        ind = SQL_NULL_DATA;
        const SQLSMALLINT sqlType = p.DataType() == ftBlob       ? SQL_LONGVARBINARY
                                    : p.DataType() == ftLargeint ? SQL_BIGINT
                                    : p.DataType() == ftFloat    ? SQL_DOUBLE
                                                                 : SQL_WVARCHAR;
        return SQLBindParameter(FStmt, no, SQL_PARAM_INPUT, SQL_C_CHAR, sqlType, 1, 0, nullptr, 0,
                                &ind);
    }
    switch (p.DataType()) {
    case ftLargeint: {
        const qint64 v = p.Value().toLongLong();
        buf = QByteArray(reinterpret_cast<const char *>(&v), sizeof v);
        // For fixed-size C types the driver takes the length from the type; the indicator only
        // must not say SQL_NULL_DATA.
        ind = 0;
        return SQLBindParameter(FStmt, no, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0,
                                buf.data(), 0, &ind);
    }
    case ftFloat: {
        const double v = p.Value().toDouble();
        buf = QByteArray(reinterpret_cast<const char *>(&v), sizeof v);
        ind = 0;
        return SQLBindParameter(FStmt, no, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 15, 0,
                                buf.data(), 0, &ind);
    }
    case ftDateTime: {
        const QDateTime dt = p.Value().toDateTime();
        SQL_TIMESTAMP_STRUCT ts{};
        ts.year = SQLSMALLINT(dt.date().year());
        ts.month = SQLUSMALLINT(dt.date().month());
        ts.day = SQLUSMALLINT(dt.date().day());
        ts.hour = SQLUSMALLINT(dt.time().hour());
        ts.minute = SQLUSMALLINT(dt.time().minute());
        ts.second = SQLUSMALLINT(dt.time().second());
        // The fraction counts nanoseconds, so 123 ms become 123000000. The 23 and 3 below describe
        // "yyyy-mm-dd hh:mm:ss.fff": 23 characters, 3 of them decimals.
        ts.fraction = SQLUINTEGER(dt.time().msec()) * 1000000u;
        buf = QByteArray(reinterpret_cast<const char *>(&ts), sizeof ts);
        ind = 0;
        return SQLBindParameter(FStmt, no, SQL_PARAM_INPUT, SQL_C_TYPE_TIMESTAMP,
                                SQL_TYPE_TIMESTAMP, 23, 3, buf.data(), 0, &ind);
    }
    case ftBlob: {
        buf = p.Value().toByteArray();
        // Taken before the filler byte is added, so an empty blob is sent with length 0 and not as
        // one zero byte.
        ind = SQLLEN(buf.size());
        if (buf.isEmpty())
            buf = QByteArray(1, '\0'); // a valid address for the empty value
        return SQLBindParameter(FStmt, no, SQL_PARAM_INPUT, SQL_C_BINARY, SQL_LONGVARBINARY,
                                SQLULEN(qMax<SQLLEN>(ind, 1)), 0, buf.data(), ind, &ind);
    }
    default: { // texts
        const QString s = p.Value().toString();
        // Sizes are in bytes, two per UTF-16 unit, plus the terminator: "abc" fills 8 bytes, while
        // ind says 6 and the column size is 3.
        buf = QByteArray(reinterpret_cast<const char *>(s.utf16()), qsizetype(s.size()) * 2 + 2);
        ind = SQLLEN(s.size()) * 2;
        const SQLSMALLINT sqlType = s.size() > 4000 ? SQL_WLONGVARCHAR : SQL_WVARCHAR;
        return SQLBindParameter(FStmt, no, SQL_PARAM_INPUT, SQL_C_WCHAR, sqlType,
                                SQLULEN(qMax<qsizetype>(s.size(), 1)), 0, buf.data(), buf.size(),
                                &ind);
    }
    }
}

void TODBCStatement::Run(const std::vector<const TADOParameter *> &values)
{
    if (FStmt == SQL_NULL_HSTMT)
        throw EDatabaseError(QStringLiteral("Keine Datenbankverbindung hergestellt."));
    // A cursor left open by OpenRows would make SQLExecute fail with an invalid cursor state.
    CloseRows();
    SQLSMALLINT markers = 0;
    if (SQL_SUCCEEDED(SQLNumParams(FStmt, &markers)) && markers != SQLSMALLINT(values.size()))
        throw EDatabaseError(QStringLiteral("Die Anweisung erwartet %1 Parameter, gegeben sind %2.")
                                 .arg(markers)
                                 .arg(values.size()));
    Bind(values);
    const SQLRETURN rc = SQLExecute(FStmt);
    // The values have been read by now. The bindings still hold the old addresses, which is why
    // Bind resets them before the next execution.
    FBuffers.clear();
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) {
        // The diagnostics are collected before SQLFreeStmt, because the next call on the handle
        // discards them.
        EDatabaseError e = Diagnostics(SQL_HANDLE_STMT, FStmt, QStringLiteral("SQL-Fehler."));
        SQLFreeStmt(FStmt, SQL_CLOSE);
        throw e;
    }
}

qint64 TODBCStatement::Execute(const std::vector<const TADOParameter *> &values, TDBResult *result)
{
    Run(values);
    // Read before the results are walked, so the count belongs to the first result; it stays -1
    // when the driver sets none.
    SQLLEN affected = -1;
    SQLRowCount(FStmt, &affected);
    SQLSMALLINT cols = 0;
    SQLNumResultCols(FStmt, &cols);
    try {
        if (cols > 0) {
            // Rows are fetched even when the caller passed no result; they then go into a
            // throwaway one.
            TDBResult scratch;
            Fetch(result ? *result : scratch);
        }
        while (SQL_SUCCEEDED(SQLMoreResults(FStmt))) {
        }
    } catch (...) {
        SQLFreeStmt(FStmt, SQL_CLOSE);
        throw;
    }
    SQLFreeStmt(FStmt, SQL_CLOSE);
    return qint64(affected);
}

void TODBCStatement::OpenRows(const std::vector<const TADOParameter *> &values,
                              std::vector<TDBColumn> &columns)
{
    columns.clear();
    Run(values);
    SQLSMALLINT cols = 0;
    SQLNumResultCols(FStmt, &cols);
    // A statement without columns leaves FRowsOpen false, so FetchRow reports the end at once.
    if (cols <= 0) {
        SQLFreeStmt(FStmt, SQL_CLOSE);
        return;
    }
    try {
        BeginRows(columns);
    } catch (...) {
        // CloseRows would do nothing here, as FRowsOpen is not set until BeginRows has succeeded.
        CloseResult();
        throw;
    }
    FRowsOpen = true;
}

// The cursor closes itself after the last row and after an error, so further calls just return
// false.
bool TODBCStatement::FetchRow(std::vector<QVariant> &row)
{
    if (!FRowsOpen)
        return false;
    try {
        if (ReadRow(row))
            return true;
    } catch (...) {
        CloseRows();
        throw;
    }
    CloseRows();
    return false;
}

void TODBCStatement::CloseRows()
{
    if (!FRowsOpen)
        return;
    // Cleared first, so that a repeated call does not close the result twice.
    FRowsOpen = false;
    CloseResult();
}

} // namespace odbcdriver
