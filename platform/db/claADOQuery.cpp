/*
 * Runs SQL through the connection's driver and gives access to the result by row and field.
 * Setting the text parses its markers into parameters; Open or ExecSQL then collects their values,
 * prepares the statement or reuses it, and executes it. A normal query holds all its rows in FRows
 * and moves FRecNo over them, while a forward-only query keeps one row there and refills it from
 * the server. Fields store no data: they read the current row through the query and convert on
 * access. Calls to the driver statement that prepare, execute or fetch go through Talk, which
 * handles errors in one place.
 */
#include "claADOQuery.h"

#include "claADOConnection.h"
#include "claADOException.h"
#include "uDBDriver.h"

#include <QBuffer>
#include <QLocale>

#include <cmath>
#include <limits>
#include <optional>

namespace {

// A static object, so that Value can return a reference to it for a missing column.
const QVariant &NullValue()
{
    static const QVariant null;
    return null;
}

// Day numbers: whole days since 1899-12-30, the time of day as fraction.
const QDateTime &DayZero()
{
    // UTC has no daylight-saving jumps, so each day counts exactly 86400000 ms.
    static const QDateTime zero(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
    return zero;
}

QDateTime ToDateTime(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return v.toDateTime();
    case QMetaType::QDate:
        return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QTime:
        // A bare time is placed on day zero, so its day number is just the fraction: 12:00 gives
        // 0.5.
        return QDateTime(DayZero().date(), v.toTime());
    case QMetaType::QString: {
        // Text that is not an ISO date gives an invalid date-time and does not raise.
        QDateTime dt = QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
        return dt;
    }
    default:
        return QDateTime();
    }
}

double DayNumber(const QDateTime &dt)
{
    // The clock reading is relabelled as UTC, not converted, so the local time zone does not shift
    // the result: 1900-01-01 06:00 gives 2.25.
    const QDateTime utc(dt.date(), dt.time(), Qt::UTC);
    return double(DayZero().msecsTo(utc)) / 86400000.0;
}

double ParseFloat(const QString &text)
{
    bool ok = false;
    // The C locale expects a decimal point whatever the user's settings are; an empty text raises.
    const double d = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' ist kein gültiger Gleitkommawert.").arg(text));
    return d;
}

qint64 RoundHalfEven(double d)
{
    // The bound is 2^63, one above the largest qint64, while -2^63 itself still fits. Casting a
    // value outside this range would be undefined behaviour.
    if (!std::isfinite(d) || d >= 9.2233720368547758e18 || d < -9.2233720368547758e18)
        throw EConvertError(QStringLiteral("Wert außerhalb des Ganzzahlbereichs."));
    return qint64(std::nearbyint(d)); // the default rounding mode rounds half to even
}

} // namespace

// ------------------------------------------------------------------------------------- TADOField

TADOField::TADOField(TADOQuery *query, int index, QString name, TFieldType dataType)
    : FQuery(query), FIndex(index), FName(std::move(name)), FDataType(dataType)
{}

// The reference points into the query's row buffer, so it must not be kept across Next or Close.
// Raises when the query is closed or has no current row.
const QVariant &TADOField::Current() const
{
    return FQuery->Value(FIndex);
}

bool TADOField::IsNull() const
{
    return !Current().isValid();
}

QVariant TADOField::AsVariant() const
{
    return Current();
}

// NULL gives a null QString, bytes map one to one to Latin-1 characters, and date-times lose their
// milliseconds. Doubles are cut to 15 significant digits, so 0.30000000000000004 reads "0.3".
QString TADOField::AsString() const
{
    const QVariant &v = Current();
    switch (v.typeId()) {
    case QMetaType::UnknownType:
        return QString();
    case QMetaType::QByteArray:
        return QString::fromLatin1(v.toByteArray());
    case QMetaType::Double:
        return QLocale::c().toString(v.toDouble(), 'g', 15);
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate);
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    default:
        return v.toString();
    }
}

// NULL reads as 0, so callers that must tell the two apart need IsNull. A double 12.5 is rounded
// to 12, but the text "12.5" raises.
qint64 TADOField::AsLargeInt() const
{
    const QVariant &v = Current();
    switch (v.typeId()) {
    case QMetaType::UnknownType:
        return 0;
    case QMetaType::LongLong:
        return v.toLongLong();
    case QMetaType::Double:
        return RoundHalfEven(v.toDouble());
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        const QString text = v.toString().trimmed();
        bool ok = false;
        const qint64 i = text.toLongLong(&ok);
        if (ok)
            return i;
        throw EConvertError(QStringLiteral("'%1' ist kein gültiger Integerwert.").arg(text));
    }
    case QMetaType::QDateTime:
    case QMetaType::QDate:
    case QMetaType::QTime:
        // The time of day is dropped: 1900-01-01 18:00 is day 2.75 and gives 2.
        return qint64(std::trunc(AsFloat()));
    default:
        return v.toLongLong();
    }
}

int TADOField::AsInteger() const
{
    const qint64 i = AsLargeInt();
    // Raises instead of wrapping, for example for 3000000000.
    if (i > std::numeric_limits<int>::max() || i < std::numeric_limits<int>::min())
        throw EConvertError(
            QStringLiteral("Wert von Feld '%1' liegt außerhalb des Integerbereichs.").arg(FName));
    return int(i);
}

double TADOField::AsFloat() const
{
    const QVariant &v = Current();
    switch (v.typeId()) {
    case QMetaType::UnknownType:
        return 0.0;
    case QMetaType::LongLong:
    case QMetaType::Double:
        return v.toDouble();
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return ParseFloat(v.toString());
    case QMetaType::QDateTime:
    case QMetaType::QDate:
    case QMetaType::QTime:
        return DayNumber(ToDateTime(v));
    default:
        return v.toDouble();
    }
}

QDateTime TADOField::AsDateTime() const
{
    const QVariant &v = Current();
    // Numbers are taken as day numbers, the reverse of DayNumber; rounding to the nearest
    // millisecond absorbs the binary error of the fraction.
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong)
        return DayZero().addMSecs(qint64(std::llround(v.toDouble() * 86400000.0)));
    return ToDateTime(v);
}

QByteArray TADOField::AsBytes() const
{
    const QVariant &v = Current();
    switch (v.typeId()) {
    case QMetaType::UnknownType:
        return QByteArray();
    case QMetaType::QByteArray:
        return v.toByteArray();
    default:
        // Values that are not bytes are given as the UTF-8 form of their text.
        return AsString().toUtf8();
    }
}

std::unique_ptr<QIODevice> TADOField::CreateBlobStream() const
{
    auto buffer = std::make_unique<QBuffer>();
    // The buffer holds its own byte array, so the stream stays readable after the query moves on
    // or closes.
    buffer->setData(AsBytes());
    buffer->open(QIODevice::ReadOnly);
    return buffer;
}

// ------------------------------------------------------------------------------------- TADOQuery

TADOQuery::TADOQuery(TADOConnection *connection)
{
    SetConnection(connection);
}

// The rows and the statement go before the query leaves the connection, while the driver they came
// from is still attached.
TADOQuery::~TADOQuery()
{
    Close();
    FStatement.reset();
    if (FConnection)
        FConnection->DetachQuery(this);
}

void TADOQuery::SetConnection(TADOConnection *value)
{
    if (value == FConnection)
        return;
    Close();
    // The statement was prepared by the old connection's driver and cannot serve the new one.
    FStatement.reset();
    if (FConnection)
        FConnection->DetachQuery(this);
    FConnection = value;
    if (FConnection)
        FConnection->AttachQuery(this);
}

// Clearing the pointer keeps the destructor and SetConnection from calling DetachQuery on this
// connection later.
void TADOQuery::ConnectionGone()
{
    Close();
    FStatement.reset();
    FConnection = nullptr;
}

void TADOQuery::SetSQL(const QString &text)
{
    // Reparse below discards the parameters with their values, so the text must be set before the
    // values, even when it is the same text again.
    Close();
    FSQL = text;
    Reparse();
}

void TADOQuery::SetParamCheck(bool value)
{
    if (value == FParamCheck)
        return;
    Close();
    FParamCheck = value;
    Reparse();
}

void TADOQuery::Reparse()
{
    FParameters.Clear();
    if (FParamCheck) {
        FParsed = ParseADOParameters(FSQL);
        for (const QString &name : FParsed.Names)
            if (!FParameters.FindParam(name))
                FParameters.AddParameter(name);
    } else {
        FParsed = TADOParsedSQL{FSQL, {}};
    }
}

TDBStatement &TADOQuery::PreparedStatement(TDBDriverConnection &driver,
                                           std::vector<const TADOParameter *> &values)
{
    if (FSQL.trimmed().isEmpty())
        throw EDatabaseError(QStringLiteral("Kein SQL-Befehl angegeben."));
    // The values in the order of the "?" markers.
    values.clear();
    if (FParamCheck) {
        // A parameter appears once per marker: ":A, :B, :a" has two parameters but gives the three
        // values A, B, A.
        for (const QString &name : FParsed.Names)
            values.push_back(FParameters.FindParam(name));
    } else {
        for (int i = 0; i < FParameters.Count(); ++i)
            values.push_back(&FParameters.Items(i));
    }
    for (const TADOParameter *p : values)
        if (!p->Assigned())
            throw EDatabaseError(QStringLiteral("Parameter '%1' hat keinen Wert.").arg(p->Name()));
    Talk(driver, [&] {
        // Running again with new values reuses the prepared statement. SetSQL does not release it,
        // so the text comparison is what notices a change.
        if (!FStatement || !FStatement->Alive() || FStatementSQL != FParsed.SQL) {
            FStatement.reset();
            FStatement = driver.Prepare(FParsed.SQL);
            FStatementSQL = FParsed.SQL;
        }
    });
    return *FStatement;
}

// Marks the thread as waiting during the call. Any exception releases FStatement before it travels
// on, so a reference to the statement must not be used after Talk has thrown.
void TADOQuery::Talk(TDBDriverConnection &driver, const std::function<void()> &call)
{
    std::optional<TADOConnection::TWaitMark> waiting;
    if (FConnection)
        waiting.emplace(*FConnection);
    try {
        call();
    } catch (const EDatabaseError &e) {
        FStatement.reset(); // a failed statement is prepared anew next time
        if (IsConnectionLostError(e.SQLState()))
            driver.MarkLost();
        throw;
    } catch (...) {
        FStatement.reset();
        throw;
    }
}

void TADOQuery::SetColumns(const std::vector<TDBColumn> &columns)
{
    // Reopening builds new field objects, so TADOField references from an earlier Open are no
    // longer valid.
    FFields.clear();
    for (size_t i = 0; i < columns.size(); ++i)
        FFields.push_back(
            std::make_unique<TADOField>(this, int(i), columns[i].Name, columns[i].DataType));
}

void TADOQuery::Run(bool wantRows, qint64 *affected)
{
    if (!FConnection)
        throw EDatabaseError(QStringLiteral("Keine Datenbankverbindung hergestellt."));
    TDBDriverConnection &driver = FConnection->CheckedDriver();
    std::vector<const TADOParameter *> values;
    TDBStatement &statement = PreparedStatement(driver, values);
    if (wantRows && FForwardOnly) {
        std::vector<TDBColumn> columns;
        Talk(driver, [&] { statement.OpenRows(values, columns); });
        SetColumns(columns);
        // One empty row serves as the buffer that FetchForward fills.
        FRows.assign(1, {});
        FRecNo = 0;
        FActive = true;
        try {
            FetchForward();
        } catch (...) {
            Close();
            throw;
        }
        return;
    }
    TDBResult result;
    qint64 count = 0;
    Talk(driver, [&] { count = statement.Execute(values, &result); });
    if (affected)
        *affected = count;
    if (!wantRows) {
        // Kept for LastInsertId: the first value of "INSERT ... RETURNING ID", or an invalid
        // variant that replaces the value of an earlier statement. Opened queries leave it alone.
        driver.FReturned = result.Rows.empty() || result.Rows.front().empty()
                               ? QVariant()
                               : result.Rows.front().front();
        return;
    }
    SetColumns(result.Columns);
    FRows = std::move(result.Rows);
    FRecNo = 0;
    FActive = true;
}

// Overwrites the single buffered row with the next one. At the end of the rows, or on failure,
// FRows becomes empty, which Eof takes as the end.
void TADOQuery::FetchForward()
{
    bool got = false;
    try {
        if (!FConnection || !FStatement || !FStatement->Alive())
            throw EDatabaseError(QStringLiteral("Keine Datenbankverbindung hergestellt."));
        Talk(FConnection->CheckedDriver(), [&] { got = FStatement->FetchRow(FRows.front()); });
    } catch (...) {
        // A failed fetch has already let its statement go (and with it the rows).
        FRows.clear();
        throw;
    }
    if (!got)
        FRows.clear();
}

int TADOQuery::ExecSQL()
{
    Close();
    qint64 affected = 0;
    Run(false, &affected);
    // Counts above the int range are capped at 2147483647 instead of wrapping.
    return affected > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                      : int(affected);
}

void TADOQuery::Open()
{
    Close();
    Run(true, nullptr);
}

void TADOQuery::SetForwardOnly(bool value)
{
    // Closes even when the value does not change.
    Close();
    FForwardOnly = value;
}

// Ends the result but keeps the prepared statement, so the next Open with the same text can skip
// preparing.
void TADOQuery::Close()
{
    if (FStatement)
        FStatement->CloseRows();
    FActive = false;
    FFields.clear();
    FRows.clear();
    FRecNo = 0;
}

void TADOQuery::CheckActive() const
{
    if (!FActive)
        throw EDatabaseError(QStringLiteral("Die Abfrage ist nicht geöffnet."));
}

void TADOQuery::First()
{
    CheckActive();
    // Before the first Next the cursor is still on the first row, so the call is allowed then.
    if (FForwardOnly && FRecNo > 0)
        throw EDatabaseError(
            QStringLiteral("Eine Abfrage, die nur vorwärts liest, kann nicht zurückgehen."));
    FRecNo = 0;
}

void TADOQuery::Next()
{
    CheckActive();
    if (FForwardOnly) {
        if (!FRows.empty()) {
            ++FRecNo;
            FetchForward();
        }
        return;
    }
    // Stops one past the last row: with 3 rows FRecNo ends at 3, where Eof is true and further
    // calls change nothing.
    if (FRecNo < int(FRows.size()))
        ++FRecNo;
}

bool TADOQuery::Eof() const
{
    return !FActive || (FForwardOnly ? FRows.empty() : FRecNo >= int(FRows.size()));
}

int TADOQuery::RecordCount() const
{
    CheckActive();
    // The number of rows is not known while they are read one at a time, hence -1.
    return FForwardOnly ? -1 : int(FRows.size());
}

TADOField &TADOQuery::Fields(int index)
{
    CheckActive();
    if (index < 0 || index >= FieldCount())
        throw EDatabaseError(
            QStringLiteral("Feldindex außerhalb des gültigen Bereichs (%1).").arg(index));
    return *FFields[size_t(index)];
}

TADOField *TADOQuery::FindField(const QString &name)
{
    // A closed query has no fields, so this returns nullptr where FieldByName raises.
    for (const auto &f : FFields) // first of equal names wins
        if (f->FieldName().compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

TADOField &TADOQuery::FieldByName(const QString &name)
{
    CheckActive();
    if (TADOField *f = FindField(name))
        return *f;
    throw EDatabaseError(QStringLiteral("Feld '%1' nicht gefunden.").arg(name));
}

QStringList TADOQuery::FieldNames() const
{
    QStringList names;
    for (const auto &f : FFields)
        names << f->FieldName();
    return names;
}

const QVariant &TADOQuery::Value(int index) const
{
    CheckActive();
    // In forward-only mode FRecNo counts the rows passed, while the current row is always at index
    // 0.
    const size_t at = FForwardOnly ? 0 : size_t(FRecNo);
    if (at >= FRows.size())
        throw EDatabaseError(QStringLiteral("Kein aktueller Datensatz."));
    const auto &row = FRows[at];
    return index >= 0 && index < int(row.size()) ? row[size_t(index)] : NullValue();
}
