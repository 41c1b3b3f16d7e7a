// The reading of a statement's rows by the ODBC driver: the columns described, bound where they
// can be, and every value converted to the layer's types.

#include "uODBCDriver_p.h"

#include <QDateTime>

#include <cstring>

namespace odbcdriver {

namespace {

// Both ways of reading a date or time, bound or by SQLGetData, fetch a full timestamp and end
// here, where the column's SQL type decides which half is kept. The fraction counts nanoseconds,
// so 123456789 becomes 123 ms.
QVariant TimestampValue(const SQL_TIMESTAMP_STRUCT &ts, SQLSMALLINT sqlType)
{
    const QDate d(ts.year, ts.month, ts.day);
    const QTime t(ts.hour, ts.minute, ts.second, int(ts.fraction / 1000000u));
    // This stands before the date check because a pure time column has no date of its own;
    // whatever the date fields hold must not turn the value into NULL.
    if (sqlType == SQL_TYPE_TIME || sqlType == SQL_TIME)
        return QVariant(t);
    if (!d.isValid())
        return QVariant(); // "0000-00-00" holds no date
    return (sqlType == SQL_TYPE_DATE || sqlType == SQL_DATE) ? QVariant(d)
                                                             : QVariant(QDateTime(d, t));
}

// Decimals come as text: integers without scale, else floating point; the text where neither fits.
QVariant TextValue(const QString &text, SQLSMALLINT sqlType, SQLSMALLINT scale)
{
    // With scale 0, "42" becomes the integer 42, while "99999999999999999999" exceeds 64 bits,
    // fails toLongLong and goes on to the double. With scale 2, "12.50" goes straight to 12.5.
    // Other SQL types skip this and keep their text, even if it looks like a number.
    if (sqlType == SQL_DECIMAL || sqlType == SQL_NUMERIC) {
        bool ok = false;
        if (scale == 0) {
            const qlonglong i = text.toLongLong(&ok);
            if (ok)
                return QVariant(i);
        }
        const double d = text.toDouble(&ok);
        if (ok)
            return QVariant(d);
    }
    return QVariant(text);
}

// ColumnDataType, GetValue and BindColumns share these type checks, so a column's announced type,
// its buffer and its reading agree. A type added to one of them changes all three.
bool IsIntegerType(SQLSMALLINT t)
{
    return t == SQL_TINYINT || t == SQL_SMALLINT || t == SQL_INTEGER || t == SQL_BIGINT ||
           t == SQL_BIT;
}

bool IsFloatType(SQLSMALLINT t)
{
    return t == SQL_REAL || t == SQL_FLOAT || t == SQL_DOUBLE;
}

// Drivers may report the ODBC 3 codes (SQL_TYPE_DATE) or the older ODBC 2 ones (SQL_DATE), so both
// sets count.
bool IsDateTimeType(SQLSMALLINT t)
{
    return t == SQL_TYPE_DATE || t == SQL_TYPE_TIME || t == SQL_TYPE_TIMESTAMP || t == SQL_DATE ||
           t == SQL_TIME || t == SQL_TIMESTAMP;
}

bool IsBinaryType(SQLSMALLINT t)
{
    return t == SQL_BINARY || t == SQL_VARBINARY || t == SQL_LONGVARBINARY;
}

// The layer's type of a result column.
TFieldType ColumnDataType(SQLSMALLINT sqlType, SQLSMALLINT scale)
{
    if (IsIntegerType(sqlType))
        return ftLargeint;
    if (IsFloatType(sqlType))
        return ftFloat;
    // Decided by the declared scale alone, before a row is read; a single value too large for 64
    // bits still arrives from TextValue as a double.
    if (sqlType == SQL_DECIMAL || sqlType == SQL_NUMERIC)
        return scale == 0 ? ftLargeint : ftFloat;
    if (IsDateTimeType(sqlType))
        return ftDateTime;
    if (IsBinaryType(sqlType))
        return ftBlob;
    return ftWideString;
}

// Texts of a declared length up to this many characters are read into a bound buffer; longer
// ones (and texts of unknown length) value by value.
constexpr SQLULEN kBoundTextChars = 2000;

} // namespace

// Reads one value of the current row with SQLGetData, for columns without a buffer and for bound
// texts that did not fit. NULL shows only in the indicator, so it is tested before the value is
// used; the result is then an invalid QVariant, not 0.
QVariant TODBCStatement::GetValue(SQLUSMALLINT col, SQLSMALLINT sqlType, SQLSMALLINT scale)
{
    SQLLEN ind = 0;
    if (IsIntegerType(sqlType)) {
        qint64 v = 0;
        Check(SQLGetData(FStmt, col, SQL_C_SBIGINT, &v, sizeof v, &ind),
              "Feld konnte nicht gelesen werden.");
        return ind == SQL_NULL_DATA ? QVariant() : QVariant(qlonglong(v));
    }
    if (IsFloatType(sqlType)) {
        double v = 0;
        Check(SQLGetData(FStmt, col, SQL_C_DOUBLE, &v, sizeof v, &ind),
              "Feld konnte nicht gelesen werden.");
        return ind == SQL_NULL_DATA ? QVariant() : QVariant(v);
    }
    if (IsDateTimeType(sqlType)) {
        SQL_TIMESTAMP_STRUCT ts{};
        Check(SQLGetData(FStmt, col, SQL_C_TYPE_TIMESTAMP, &ts, sizeof ts, &ind),
              "Feld konnte nicht gelesen werden.");
        if (ind == SQL_NULL_DATA)
            return QVariant();
        return TimestampValue(ts, sqlType);
    }
    if (IsBinaryType(sqlType))
        return GetBinary(col);
    return GetText(col, sqlType, scale); // texts, decimals and everything else as text
}

QVariant TODBCStatement::GetBinary(SQLUSMALLINT col)
{
    SQLLEN ind = 0;
    QByteArray data;
    char chunk[65536];
    // Long values come in parts; once the driver tells the full length the rest is read at once.
    SQLRETURN rc = SQLGetData(FStmt, col, SQL_C_BINARY, chunk, sizeof chunk, &ind);
    Check(rc, "Feld konnte nicht gelesen werden.");
    if (ind == SQL_NULL_DATA)
        return QVariant();
    // Plain success means the whole value fitted into the chunk and ind is its length. A value of
    // zero bytes gives an empty byte array, which stays distinct from NULL.
    if (rc == SQL_SUCCESS)
        return QVariant(QByteArray(chunk, int(ind)));
    // On a cut read ind is the full length, the part already delivered included. For 200000 bytes
    // the chunk holds the first 65536, and the second call fetches the remaining 134464 directly
    // behind them.
    if (ind != SQL_NO_TOTAL && ind > SQLLEN(sizeof chunk)) {
        data.resize(qsizetype(ind));
        std::memcpy(data.data(), chunk, sizeof chunk);
        SQLLEN rest = 0;
        rc = SQLGetData(FStmt, col, SQL_C_BINARY, data.data() + sizeof chunk,
                        ind - SQLLEN(sizeof chunk), &rest);
        Check(rc, "Feld konnte nicht gelesen werden.");
        return QVariant(data);
    }
    data.append(chunk, sizeof chunk);
    while ((rc = SQLGetData(FStmt, col, SQL_C_BINARY, chunk, sizeof chunk, &ind)) != SQL_NO_DATA) {
        Check(rc, "Feld konnte nicht gelesen werden.");
        // Here ind tells what was left before this call, not what was written, so it is capped at
        // the chunk. Binary data has no terminator, so a full chunk is all data.
        const SQLLEN got =
            (ind == SQL_NO_TOTAL || ind > SQLLEN(sizeof chunk)) ? SQLLEN(sizeof chunk) : ind;
        data.append(chunk, qsizetype(got));
        if (rc == SQL_SUCCESS)
            break;
    }
    return QVariant(data);
}

QVariant TODBCStatement::GetText(SQLUSMALLINT col, SQLSMALLINT sqlType, SQLSMALLINT scale)
{
    SQLLEN ind = 0;
    QString text;
    char16_t chunk[16384];
    const SQLLEN room = SQLLEN(sizeof chunk);
    for (;;) {
        const SQLRETURN rc = SQLGetData(FStmt, col, SQL_C_WCHAR, chunk, room, &ind);
        if (rc == SQL_NO_DATA)
            break;
        Check(rc, "Feld konnte nicht gelesen werden.");
        if (ind == SQL_NULL_DATA)
            return QVariant();
        // Each part ends with a zero unit that takes 2 of the 32768 bytes, so a full part carries
        // 32766 bytes or 16383 units. A text of 20000 units (40000 bytes) comes as 16383 and then
        // 3617. An ind equal to room is already a cut part, hence >= here.
        const SQLLEN bytes = (ind == SQL_NO_TOTAL || ind >= room) ? room - 2 : ind;
        text.append(QStringView(chunk, qsizetype(bytes / 2)));
        if (rc == SQL_SUCCESS)
            break;
    }
    // Converted only once all parts are joined, since a number or a surrogate pair may be split
    // between two of them.
    return TextValue(text, sqlType, scale);
}

std::vector<TODBCStatement::TColumnPlan>
TODBCStatement::BindColumns(const std::vector<TColumnPlan> &described)
{
    const SQLUINTEGER extensions = Connection()->GetDataExtensions();
    // Without SQL_GD_ANY_COLUMN, SQLGetData may only read columns after the last bound one: then
    // only the columns before the first long one are bound.
    const bool anyColumn = (extensions & SQL_GD_ANY_COLUMN) != 0;
    std::vector<TColumnPlan> plans = described;
    size_t size = 0;
    bool longSeen = false;
    for (TColumnPlan &p : plans) {
        // Length arrives from DescribeColumns as the declared size in characters; for a bound
        // column it is replaced below by the buffer's size in bytes.
        const SQLULEN chars = SQLULEN(p.Length);
        SQLLEN bytes = 0;
        if (IsIntegerType(p.SqlType)) {
            p.CType = SQL_C_SBIGINT;
            bytes = sizeof(qint64);
        } else if (IsFloatType(p.SqlType)) {
            p.CType = SQL_C_DOUBLE;
            bytes = sizeof(double);
        } else if (IsDateTimeType(p.SqlType)) {
            p.CType = SQL_C_TYPE_TIMESTAMP;
            bytes = sizeof(SQL_TIMESTAMP_STRUCT);
        } else if ((p.SqlType == SQL_CHAR || p.SqlType == SQL_VARCHAR || p.SqlType == SQL_WCHAR ||
                    p.SqlType == SQL_WVARCHAR || p.SqlType == SQL_DECIMAL ||
                    p.SqlType == SQL_NUMERIC) &&
                   chars > 0 && chars <= kBoundTextChars) {
            // A character beyond the BMP takes two UTF-16 units or four UTF-8 bytes; decimals add
            // sign and point; the driver ends the text with a zero unit.
            if (Connection()->Utf8Texts()) {
                p.CType = SQL_C_CHAR;
                bytes = SQLLEN(chars * 4 + 8);
            } else {
                p.CType = SQL_C_WCHAR;
                bytes = SQLLEN(chars * 2 + 4) * SQLLEN(sizeof(char16_t));
            }
        }
        // For INT, TEXT, INT without SQL_GD_ANY_COLUMN, the first column is bound and both others
        // are read by SQLGetData; the last one's CType was already chosen above and must be reset.
        // With the extension only the TEXT stays unbound.
        if (p.CType == 0 || (longSeen && !anyColumn)) {
            p.CType = 0;
            longSeen = true;
            continue;
        }
        // Rounds the offset up to a multiple of 8 so that integers, doubles and timestamps lie
        // aligned: a VARCHAR(11) takes 52 bytes, and the column after it starts at 56 if it is the
        // first.
        size = (size + 7) & ~size_t(7);
        p.Offset = size;
        p.Length = bytes;
        size += size_t(bytes);
    }
    // Both vectors get their final size before any address is handed to the driver, which is why
    // binding needs a second loop. SQLFetch writes through these pointers, so neither may be
    // resized while columns are bound.
    FRow.assign(size, 0);
    FRowIndicators.assign(plans.size(), 0);
    for (size_t i = 0; i < plans.size(); ++i) {
        const TColumnPlan &p = plans[i];
        if (p.CType != 0)
            Check(SQLBindCol(FStmt, SQLUSMALLINT(i + 1), p.CType, FRow.data() + p.Offset, p.Length,
                             &FRowIndicators[i]),
                  "Ergebnisspalte konnte nicht gebunden werden.");
    }
    return plans;
}

QVariant TODBCStatement::BoundValue(SQLUSMALLINT col, const TColumnPlan &plan)
{
    const SQLLEN ind = FRowIndicators[col - 1];
    if (ind == SQL_NULL_DATA)
        return QVariant();
    const char *data = FRow.data() + plan.Offset;
    switch (plan.CType) {
    case SQL_C_SBIGINT: {
        qint64 v;
        std::memcpy(&v, data, sizeof v);
        return QVariant(qlonglong(v));
    }
    case SQL_C_DOUBLE: {
        double v;
        std::memcpy(&v, data, sizeof v);
        return QVariant(v);
    }
    case SQL_C_TYPE_TIMESTAMP: {
        SQL_TIMESTAMP_STRUCT ts;
        std::memcpy(&ts, data, sizeof ts);
        return TimestampValue(ts, plan.SqlType);
    }
    default: {
        // The buffer was sized from the declared length; a value that still does not fit is read
        // again in full where the driver allows it, never cut.
        const bool utf8 = plan.CType == SQL_C_CHAR;
        // The terminator's place does not count: a VARCHAR(10) has 48 bytes either way, of which
        // 47 can hold UTF-8 or 46 UTF-16. The indicator gives the length before cutting, so a
        // larger one reveals a cut value.
        const SQLLEN room = plan.Length - (utf8 ? 1 : SQLLEN(sizeof(char16_t)));
        if (ind == SQL_NO_TOTAL || ind > room) {
            if (!(Connection()->GetDataExtensions() & SQL_GD_BOUND))
                throw EDatabaseError(
                    QStringLiteral("Ein Wert ist länger als seine Spalte (%1).").arg(col));
            // This second reading goes through GetText and so is in UTF-16, even where the buffer
            // held UTF-8.
            return GetValue(col, plan.SqlType, plan.Scale);
        }
        return TextValue(
            utf8 ? QString::fromUtf8(data, qsizetype(ind))
                 : QString::fromUtf16(reinterpret_cast<const char16_t *>(data), qsizetype(ind / 2)),
            plan.SqlType, plan.Scale);
    }
    }
}

std::vector<TODBCStatement::TColumnPlan>
TODBCStatement::DescribeColumns(SQLSMALLINT cols, std::vector<TDBColumn> &columns)
{
    std::vector<TColumnPlan> described;
    columns.clear();
    for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(cols); ++c) {
        SQLWCHAR name[256] = {};
        SQLSMALLINT nameLen = 0, sqlType = 0, scale = 0, nullable = 0;
        SQLULEN size = 0;
        Check(SQLDescribeColW(FStmt, c, name, 256, &nameLen, &sqlType, &size, &scale, &nullable),
              "Ergebnis konnte nicht gelesen werden.");
        TDBColumn column;
        // The driver reports the name's full length even when it had to cut it, so the length is
        // capped at the 255 units the array can hold.
        column.Name =
            QString::fromUtf16(reinterpret_cast<const char16_t *>(name), qMin<int>(nameLen, 255));
        column.DataType = ColumnDataType(sqlType, scale);
        columns.push_back(column);
        TColumnPlan plan;
        plan.SqlType = sqlType;
        plan.Scale = scale;
        plan.Length = SQLLEN(size);
        described.push_back(plan);
    }
    return described;
}

void TODBCStatement::BeginRows(std::vector<TDBColumn> &columns)
{
    SQLSMALLINT cols = 0;
    Check(SQLNumResultCols(FStmt, &cols), "Ergebnis konnte nicht gelesen werden.");
    // Emptied first, so that a failure while describing or binding leaves no plans of an earlier
    // result behind.
    FPlans.clear();
    FPlans = BindColumns(DescribeColumns(cols, columns));
}

bool TODBCStatement::ReadRow(std::vector<QVariant> &row)
{
    const SQLRETURN rc = SQLFetch(FStmt);
    if (rc == SQL_NO_DATA)
        return false;
    // SQL_SUCCESS_WITH_INFO reports a cut bound value (01004), which BoundValue reads again.
    Check(rc, "Datensatz konnte nicht gelesen werden.");
    // Restores the size when the caller has moved the previous row away, as Fetch does.
    row.resize(FPlans.size());
    // Ascending order matters: without SQL_GD_ANY_ORDER a driver lets SQLGetData read columns only
    // by rising number.
    for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(FPlans.size()); ++c) {
        const TColumnPlan &plan = FPlans[c - 1];
        row[c - 1] = plan.CType != 0 ? BoundValue(c, plan) : GetValue(c, plan.SqlType, plan.Scale);
    }
    return true;
}

void TODBCStatement::CloseResult()
{
    FPlans.clear();
    if (FStmt == SQL_NULL_HSTMT)
        return;
    // Unbinding makes the driver forget the addresses in FRow and FRowIndicators, and closing
    // discards the pending rows. Neither drops the prepared statement, so it can be executed
    // again.
    SQLFreeStmt(FStmt, SQL_UNBIND);
    SQLFreeStmt(FStmt, SQL_CLOSE);
}

void TODBCStatement::Fetch(TDBResult &result)
{
    result.Rows.clear();
    // The bindings go with this fetch, whatever way it ends; the buffers are the statement's.
    struct Unbind
    {
        SQLHSTMT Stmt;
        ~Unbind() { SQLFreeStmt(Stmt, SQL_UNBIND); }
    } unbind{FStmt};
    // Runs after the guard exists, so columns already bound are released too if a later one fails
    // to bind.
    BeginRows(result.Columns);
    std::vector<QVariant> row;
    while (ReadRow(row))
        result.Rows.push_back(std::move(row));
}

} // namespace odbcdriver
