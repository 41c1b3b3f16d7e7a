// The values of a Firebird statement: parameters bound by type, rows read back into the layer's
// types, and blobs written and read in segments.

#include "uFBDriver_p.h"

#include <QDateTime>

namespace fbdriver {

// Carries values between the layer's QVariant types and the raw buffers Firebird works on. On the
// way in, each described slot is rewritten to the type of its value and the server converts; on
// the way out, the column's type picks the conversion. Blobs take a detour both ways: the buffer
// holds only an id, and the bytes travel in calls of their own. Those calls need the statement's
// transaction, so binding comes after its start and reading before its end.
ISC_QUAD TFBStatement::WriteBlob(isc_tr_handle *tr, const QByteArray &bytes)
{
    ISC_STATUS_ARRAY status;
    isc_blob_handle blob = 0;
    ISC_QUAD id{};
    isc_db_handle db = Conn()->FDb;
    if (isc_create_blob2(status, &db, tr, &blob, &id, 0, nullptr))
        Raise(status);
    const char *p = bytes.constData();
    qsizetype left = bytes.size();
    // A value of 70000 bytes goes as 32768, 32768 and 4464, each of which fits the unsigned short.
    // An empty value writes no segment and still gives the id of an empty blob, which is not NULL.
    while (left > 0) { // segments of at most 64 KB - 1
        const auto part = static_cast<unsigned short>(qMin<qsizetype>(left, 32768));
        if (isc_put_segment(status, &blob, part, p)) {
            ISC_STATUS_ARRAY ignored;
            isc_cancel_blob(ignored, &blob);
            Raise(status);
        }
        Conn()->Answered();
        p += part;
        left -= part;
    }
    if (isc_close_blob(status, &blob))
        Raise(status);
    return id;
}

QByteArray TFBStatement::ReadBlob(isc_tr_handle *tr, ISC_QUAD id)
{
    ISC_STATUS_ARRAY status;
    isc_blob_handle blob = 0;
    isc_db_handle db = Conn()->FDb;
    if (isc_open_blob2(status, &db, tr, &blob, &id, 0, nullptr))
        Raise(status);
    QByteArray data;
    // Ask the total length first so the bytes land in one allocation.
    const char items[] = {isc_info_blob_total_length};
    char info[32] = {};
    // The length only serves to reserve memory. If the question fails, the loop below still reads
    // every byte and the array grows as it goes.
    if (!isc_blob_info(status, &blob, sizeof items, items, sizeof info, info) &&
        info[0] == isc_info_blob_total_length) {
        const short len = short(isc_vax_integer(info + 1, 2));
        data.reserve(qsizetype(isc_vax_integer(info + 3, len)));
    }
    char chunk[65535];
    for (;;) {
        unsigned short got = 0;
        const ISC_STATUS rc = isc_get_segment(status, &blob, &got, sizeof chunk, chunk);
        // isc_segment means that the segment was longer than the buffer and its rest comes with
        // the next call, so the bytes received are kept and reading goes on.
        if (rc == 0 || status[1] == isc_segment) {
            data.append(chunk, got);
            Conn()->Answered();
            continue;
        }
        // The end of the blob also arrives as an error status, so it has to be told from real
        // failures before Raise.
        if (status[1] == isc_segstr_eof)
            break;
        ISC_STATUS_ARRAY ignored;
        isc_close_blob(ignored, &blob);
        Raise(status);
    }
    isc_close_blob(status, &blob);
    return data;
}

void TFBStatement::BindInput(isc_tr_handle *tr, const std::vector<const TADOParameter *> &values)
{
    XSQLDA *in = FIn->Get();
    if (in->sqld != int(values.size()))
        throw EDatabaseError(QStringLiteral("Die Anweisung erwartet %1 Parameter, gegeben sind %2.")
                                 .arg(in->sqld)
                                 .arg(values.size()));
    // Sized once for all values, since the slots keep pointers into both vectors until the
    // statement is executed.
    FInBuffers.assign(values.size(), QByteArray());
    FInNulls.assign(values.size(), 0);
    for (size_t i = 0; i < values.size(); ++i) {
        XSQLVAR &v = in->sqlvar[i];
        // Undoes what an earlier run wrote. A text bound to an integer column leaves the slot as
        // VARCHAR, and without the reset the next value would be judged by that type and not the
        // column's.
        v = FInDescribed[i];
        const TADOParameter &p = *values[i];
        QByteArray &buf = FInBuffers[i];
        v.sqlind = &FInNulls[i];
        if (p.IsNull()) {
            FInNulls[i] = -1;
            // A NULL keeps the described type; the lowest bit makes the server heed the indicator
            // of -1. The zeroed buffer only gives sqldata valid memory to point to.
            v.sqltype = short((v.sqltype & ~1) | 1);
            buf = QByteArray(qMax<int>(v.sqllen, 8) + 2, '\0');
        } else {
            BindValue(tr, v, p, buf);
        }
        v.sqldata = buf.data();
    }
}

// Values go in their own type; the server converts to the column's type.
void TFBStatement::BindValue(isc_tr_handle *tr, XSQLVAR &v, const TADOParameter &p, QByteArray &buf)
{
    const int target = v.sqltype & ~1;
    if (target == SQL_BLOB) {
        const QByteArray bytes =
            p.DataType() == ftBlob ? p.Value().toByteArray() : p.Value().toString().toUtf8();
        const ISC_QUAD id = WriteBlob(tr, bytes);
        buf = QByteArray(reinterpret_cast<const char *>(&id), sizeof id);
        v.sqltype = SQL_BLOB | 1;
        v.sqllen = sizeof(ISC_QUAD);
    } else if (p.DataType() == ftLargeint) {
        const qint64 x = p.Value().toLongLong();
        buf = QByteArray(reinterpret_cast<const char *>(&x), sizeof x);
        v.sqltype = SQL_INT64 | 1;
        v.sqllen = 8;
        // The column's scale must not stay with the plain integer: 5 bound to a column of scale -2
        // would otherwise be taken as 0.05.
        v.sqlscale = 0;
        v.sqlsubtype = 0;
    } else if (p.DataType() == ftFloat) {
        const double x = p.Value().toDouble();
        buf = QByteArray(reinterpret_cast<const char *>(&x), sizeof x);
        v.sqltype = SQL_DOUBLE | 1;
        v.sqllen = 8;
        v.sqlscale = 0;
        v.sqlsubtype = 0;
    } else if (p.DataType() == ftDateTime) {
        const QDateTime dt = p.Value().toDateTime();
        struct tm t
        {
        };
        t.tm_year = dt.date().year() - 1900;
        t.tm_mon = dt.date().month() - 1;
        t.tm_mday = dt.date().day();
        t.tm_hour = dt.time().hour();
        t.tm_min = dt.time().minute();
        t.tm_sec = dt.time().second();
        ISC_TIMESTAMP ts{};
        isc_encode_timestamp(&t, &ts);
        // struct tm has no fraction of a second, and Firebird counts time in ten-thousandths of
        // one, so 250 ms add 2500.
        ts.timestamp_time += ISC_TIME(dt.time().msec()) * 10;
        buf = QByteArray(reinterpret_cast<const char *>(&ts), sizeof ts);
        v.sqltype = SQL_TIMESTAMP | 1;
        v.sqllen = sizeof ts;
    } else {
        // Texts (and bytes meant for a text column) as VARCHAR in the connection's character
        // set; octets stay octets.
        const QByteArray bytes =
            p.DataType() == ftBlob ? p.Value().toByteArray() : p.Value().toString().toUtf8();
        // The limit counts UTF-8 bytes, not characters: 20000 letters of two bytes each make 40000
        // and are refused. With the two-byte length in front, 32765 bytes come to 32767, the
        // largest short.
        if (bytes.size() > 32765)
            throw EDatabaseError(
                QStringLiteral("Wert von Parameter '%1' ist zu lang.").arg(p.Name()));
        const auto len = static_cast<unsigned short>(bytes.size());
        buf = QByteArray(reinterpret_cast<const char *>(&len), 2) + bytes;
        if (target != SQL_TEXT && target != SQL_VARYING)
            v.sqlsubtype = 0; // plain text to be converted by the server
        v.sqltype = SQL_VARYING | 1;
        v.sqllen = short(bytes.size());
    }
}

namespace {

// A CHAR or VARCHAR column: octets as bytes, texts from UTF-8.
QVariant TextColumnValue(const XSQLVAR &v)
{
    const char *d = v.sqldata;
    const bool octets = (v.sqlsubtype & 0xff) == 1;
    if ((v.sqltype & ~1) == SQL_VARYING) {
        unsigned short len = 0;
        std::memcpy(&len, d, 2);
        const QByteArray raw(d + 2, len);
        return octets ? QVariant(raw) : QVariant(QString::fromUtf8(raw));
    }
    const QByteArray raw(d, v.sqllen);
    if (octets)
        return QVariant(raw);
    // CHAR columns come padded with blanks
    QString s = QString::fromUtf8(raw);
    // "AB" in a CHAR(5) arrives with three blanks and comes back as "AB". Blanks stored on purpose
    // at the end look the same and go too; octets were returned above at their full length.
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return QVariant(s);
}

// An integer of a column with a negative scale is a decimal: it comes back as floating point.
QVariant Scaled(const XSQLVAR &v, qint64 x)
{
    if (v.sqlscale >= 0)
        return QVariant(qlonglong(x));
    double f = double(x);
    // 12345 with scale -2 is divided twice, to 1234.5 and then 123.45. The result has the
    // precision of a double, not that of the stored decimal.
    for (int s = 0; s < -v.sqlscale; ++s)
        f /= 10.0;
    return QVariant(f);
}

// Integers, Booleans and floating point numbers.
QVariant NumberColumnValue(const XSQLVAR &v)
{
    const char *d = v.sqldata;
    switch (v.sqltype & ~1) {
    case SQL_SHORT: {
        short x;
        std::memcpy(&x, d, 2);
        return Scaled(v, x);
    }
    case SQL_LONG: {
        ISC_LONG x;
        std::memcpy(&x, d, 4);
        return Scaled(v, x);
    }
    case SQL_INT64: {
        ISC_INT64 x;
        std::memcpy(&x, d, 8);
        return Scaled(v, x);
    }
    case SQL_BOOLEAN:
        return QVariant(qlonglong(*d ? 1 : 0));
    case SQL_FLOAT: {
        float x;
        std::memcpy(&x, d, 4);
        return QVariant(double(x));
    }
    default: { // SQL_DOUBLE, SQL_D_FLOAT
        double x;
        std::memcpy(&x, d, 8);
        return QVariant(x);
    }
    }
}

// Timestamps, dates and times.
QVariant DateTimeColumnValue(const XSQLVAR &v)
{
    const char *d = v.sqldata;
    struct tm t
    {
    };
    switch (v.sqltype & ~1) {
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP ts;
        std::memcpy(&ts, d, sizeof ts);
        isc_decode_timestamp(&ts, &t);
        // Decoding fills struct tm to whole seconds only, so the fraction is taken from the raw
        // value: a remainder of 2500 ten-thousandths gives 250 ms, the reverse of BindValue.
        const int msec = int((ts.timestamp_time % 10000) / 10);
        return QVariant(QDateTime(QDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday),
                                  QTime(t.tm_hour, t.tm_min, t.tm_sec, msec)));
    }
    case SQL_TYPE_DATE: {
        ISC_DATE x;
        std::memcpy(&x, d, sizeof x);
        isc_decode_sql_date(&x, &t);
        // A plain date comes back as QDate and a plain time as QTime, although DescribeOutput
        // announces both as ftDateTime, like a timestamp.
        return QVariant(QDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday));
    }
    default: { // SQL_TYPE_TIME
        ISC_TIME x;
        std::memcpy(&x, d, sizeof x);
        isc_decode_sql_time(&x, &t);
        return QVariant(QTime(t.tm_hour, t.tm_min, t.tm_sec, int((x % 10000) / 10)));
    }
    }
}

} // namespace

void TFBStatement::ReadRow(isc_tr_handle *tr, std::vector<QVariant> &row)
{
    XSQLDA *out = FOut->Get();
    row.resize(size_t(out->sqld));
    for (int i = 0; i < out->sqld; ++i) {
        const XSQLVAR &v = out->sqlvar[i];
        // The indicator is tested first, because the buffer of a NULL column may still hold bytes
        // of an earlier row.
        row[size_t(i)] = *v.sqlind < 0 ? QVariant() : ColumnValue(v, tr);
    }
}

QVariant TFBStatement::ColumnValue(const XSQLVAR &v, isc_tr_handle *tr)
{
    switch (v.sqltype & ~1) {
    case SQL_TEXT:
    case SQL_VARYING:
        return TextColumnValue(v);
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
    case SQL_BOOLEAN:
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return NumberColumnValue(v);
    case SQL_TIMESTAMP:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
        return DateTimeColumnValue(v);
    case SQL_BLOB: {
        ISC_QUAD id;
        std::memcpy(&id, v.sqldata, sizeof id);
        const QByteArray bytes = ReadBlob(tr, id);
        return v.sqlsubtype == 1 ? QVariant(QString::fromUtf8(bytes)) : QVariant(bytes);
    }
    // DescribeOutput lists a type unknown here as text, so the query itself succeeds; the first
    // value that is not NULL then raises, naming the type and the field.
    default:
        throw EDatabaseError(QStringLiteral("Nicht unterstützter Firebird-Datentyp %1 in Feld %2.")
                                 .arg(v.sqltype & ~1)
                                 .arg(QString::fromUtf8(v.aliasname, v.aliasname_length)));
    }
}

} // namespace fbdriver
