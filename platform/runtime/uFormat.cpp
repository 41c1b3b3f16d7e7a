#include "uFormat.h"

#include "claException.h"

#include <QLocale>

#include <cmath>
#include <cstdio>
#include <limits>

int64_t Round(double value)
{
    // nearbyint follows the current rounding mode, which is round-half-to-even unless changed.
    return int64_t(std::nearbyint(value));
}

int64_t Trunc(double value)
{
    return int64_t(std::trunc(value));
}

namespace {

[[noreturn]] void FormatError(const QString &format)
{
    throw EConvertError(QStringLiteral("Format '%1' ungültig oder nicht vereinbar mit dem Argument").arg(format));
}

bool IsInteger(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

bool IsFloat(const QVariant &v)
{
    return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float || IsInteger(v);
}

bool IsText(const QVariant &v)
{
    return v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QChar ||
           v.typeId() == QMetaType::QByteArray;
}

QString Pad(const QString &s, int width, bool left)
{
    if (width <= s.size())
        return s;
    const QString fill(width - s.size(), QLatin1Char(' '));
    return left ? s + fill : fill + s;
}

// Formats a double with a C format of our own making (only digits and one conversion letter come
// from outside, checked above), so no outside text ever reaches printf.
QString CFormat(char conv, int precision, double value)
{
    char fmt[16];
    std::snprintf(fmt, sizeof(fmt), "%%.%d%c", precision, conv);
    char buf[512];
    std::snprintf(buf, sizeof(buf), fmt, value);
    return QString::fromLatin1(buf);
}

QString WithThousands(const QString &fixed)
{
    const int dot = fixed.indexOf(QLatin1Char('.'));
    QString intPart = dot >= 0 ? fixed.left(dot) : fixed;
    const QString frac = dot >= 0 ? fixed.mid(dot) : QString();
    const bool negative = intPart.startsWith(QLatin1Char('-'));
    if (negative)
        intPart.remove(0, 1);
    QString grouped;
    for (int i = 0; i < intPart.size(); ++i) {
        if (i > 0 && (intPart.size() - i) % 3 == 0)
            grouped += QLatin1Char(',');
        grouped += intPart[i];
    }
    return (negative ? QStringLiteral("-") : QString()) + grouped + frac;
}

} // namespace

QString Format(const QString &format, const QVariantList &args)
{
    QString out;
    int argIndex = 0;
    const int n = format.size();
    auto nextArg = [&]() -> const QVariant & {
        if (argIndex >= args.size())
            FormatError(format);
        return args[argIndex++];
    };
    auto readNumber = [&](int &i, int &value) -> bool {
        if (i < n && format[i] == QLatin1Char('*')) {
            const QVariant &a = nextArg();
            if (!IsInteger(a))
                FormatError(format);
            value = a.toInt();
            ++i;
            return true;
        }
        if (i >= n || !format[i].isDigit())
            return false;
        qint64 v = 0;
        while (i < n && format[i].isDigit()) {
            v = v * 10 + format[i].digitValue();
            if (v > 100000)
                FormatError(format);
            ++i;
        }
        value = int(v);
        return true;
    };

    for (int i = 0; i < n; ++i) {
        const QChar c = format[i];
        if (c != QLatin1Char('%')) {
            out += c;
            continue;
        }
        ++i;
        if (i >= n)
            FormatError(format);
        if (format[i] == QLatin1Char('%')) {
            out += QLatin1Char('%');
            continue;
        }
        // [index ":"] ["-"] [width] ["." prec] type
        int first = -1;
        const int save = i;
        if (readNumber(i, first) && i < n && format[i] == QLatin1Char(':')) {
            if (first < 0 || first >= args.size())
                FormatError(format);
            argIndex = first;
            ++i;
        } else {
            i = save;
        }
        bool left = false;
        if (i < n && format[i] == QLatin1Char('-')) {
            left = true;
            ++i;
        }
        int width = -1;
        readNumber(i, width);
        int precision = -1;
        if (i < n && format[i] == QLatin1Char('.')) {
            ++i;
            if (!readNumber(i, precision))
                precision = 0;
        }
        if (i >= n)
            FormatError(format);
        const QChar type = format[i].toLower();
        const QVariant &arg = nextArg();
        QString text;
        switch (type.unicode()) {
        case 'd':
        case 'u': {
            if (!IsInteger(arg))
                FormatError(format);
            qint64 v = arg.toLongLong();
            if (type == QLatin1Char('u') && v < 0)
                v = qint64(quint32(v));
            const bool negative = v < 0;
            QString digits = QString::number(negative ? -(v + 1) + 1ULL : quint64(v));
            if (precision > 0 && digits.size() < precision)
                digits = QString(precision - digits.size(), QLatin1Char('0')) + digits;
            text = negative ? QLatin1Char('-') + digits : digits;
            break;
        }
        case 'x': {
            if (!IsInteger(arg))
                FormatError(format);
            QString digits = QString::number(arg.toULongLong() & (arg.typeId() == QMetaType::Int ? 0xFFFFFFFFULL : ~0ULL), 16).toUpper();
            if (precision > 0 && digits.size() < precision)
                digits = QString(precision - digits.size(), QLatin1Char('0')) + digits;
            text = digits;
            break;
        }
        case 'e':
        case 'f':
        case 'g':
        case 'n':
        case 'm': {
            if (!IsFloat(arg))
                FormatError(format);
            const double v = arg.toDouble();
            if (type == QLatin1Char('e'))
                text = CFormat('E', precision < 0 ? 14 : qBound(0, precision - 1, 40), v);
            else if (type == QLatin1Char('g'))
                text = CFormat('G', precision < 0 ? 15 : qBound(1, precision, 40), v);
            else if (type == QLatin1Char('f'))
                text = CFormat('f', precision < 0 ? 2 : qMin(precision, 40), v);
            else
                text = WithThousands(CFormat('f', precision < 0 ? 2 : qMin(precision, 40), v));
            break;
        }
        case 's': {
            if (!IsText(arg))
                FormatError(format);
            text = arg.toString();
            if (precision >= 0 && text.size() > precision)
                text.truncate(precision);
            break;
        }
        default:
            FormatError(format);
        }
        out += Pad(text, width, left);
    }
    return out;
}

bool TryStrToFloat(const QString &text, double &value)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    const int commas = t.count(QLatin1Char(','));
    const int dots = t.count(QLatin1Char('.'));
    if (commas + dots > 1)
        return false;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

double StrToFloatDef(const QString &text, double defaultValue)
{
    double v = 0;
    return TryStrToFloat(text, v) ? v : defaultValue;
}

bool TryStrToInt(const QString &text, int &value)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    int v = 0;
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) || t.startsWith(QLatin1Char('$')))
        v = int(t.mid(t.startsWith(QLatin1Char('$')) ? 1 : 2).toUInt(&ok, 16));
    else
        v = t.toInt(&ok, 10);
    if (!ok)
        return false;
    value = v;
    return true;
}

int StrToIntDef(const QString &text, int defaultValue)
{
    int v = 0;
    return TryStrToInt(text, v) ? v : defaultValue;
}

QString FloatToStrSep(double value, QChar decimalSeparator)
{
    QString s = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (s.contains(QLatin1Char('e')) && std::fabs(value) < 1e15 && std::fabs(value) >= 1e-4) {
        s = QString::number(value, 'f', QLocale::FloatingPointShortest);
    }
    s.replace(QLatin1Char('.'), decimalSeparator);
    return s;
}

QString DateToStr(const QDate &date)
{
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

QString TimeToStr(const QTime &time)
{
    return time.toString(QStringLiteral("hh:mm:ss"));
}

QString DateTimeToStr(const QDateTime &dateTime)
{
    return dateTime.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
}

namespace {
const QDate kDateTimeEpoch(1899, 12, 30);
}

TDateTime QDateTimeToTDateTime(const QDateTime &value)
{
    if (!value.isValid())
        return 0;
    const double days = double(kDateTimeEpoch.daysTo(value.date()));
    const double fraction = double(value.time().msecsSinceStartOfDay()) / 86400000.0;
    // Before the epoch the fraction still counts forward within the day, as in the original format.
    return days >= 0 ? days + fraction : days - fraction;
}

QDateTime TDateTimeToQDateTime(TDateTime value)
{
    const double whole = std::trunc(value);
    const QDate date = kDateTimeEpoch.addDays(qint64(whole));
    const qint64 ms = qint64(std::llround(std::fabs(value - whole) * 86400000.0));
    // A date-time value counts wall-clock days and has no zone: built in UTC, a value in the hour
    // that summer time skips keeps its date and time instead of becoming invalid.
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(qMin<qint64>(ms, 86399999))),
                     Qt::UTC);
}

TDateTime EncodeDate(int year, int month, int day)
{
    const QDate date(year, month, day);
    return date.isValid() ? double(kDateTimeEpoch.daysTo(date)) : 0;
}
