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
    throw EConvertError(
        QStringLiteral("Format '%1' ungültig oder nicht vereinbar mit dem Argument").arg(format));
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

// One conversion of a format: "%" [index ":"] ["-"] [width] ["." prec] type.
struct TFormatSpec
{
    bool Left = false;
    int Width = -1;
    int Precision = -1;
    QChar Type;
};

// Walks a format from left to right and hands out its arguments in order (an index moves the
// position); every fault in the format or a missing argument raises the format error.
class TFormatReader
{
public:
    TFormatReader(const QString &format, const QVariantList &args) : FFormat(format), FArgs(args) {}

    bool AtEnd() const { return FPos >= FFormat.size(); }
    QChar Take() { return FFormat[FPos++]; }
    bool TakeIf(QChar c)
    {
        if (AtEnd() || FFormat[FPos] != c)
            return false;
        ++FPos;
        return true;
    }
    [[noreturn]] void Fail() const { FormatError(FFormat); }

    const QVariant &NextArg()
    {
        if (FArgIndex >= FArgs.size())
            Fail();
        return FArgs[FArgIndex++];
    }

    // A number of digits or "*" (the next argument, an integer); false when neither is there.
    bool ReadNumber(int &value)
    {
        if (TakeIf(QLatin1Char('*'))) {
            const QVariant &a = NextArg();
            if (!IsInteger(a))
                Fail();
            value = a.toInt();
            return true;
        }
        if (AtEnd() || !FFormat[FPos].isDigit())
            return false;
        qint64 v = 0;
        while (!AtEnd() && FFormat[FPos].isDigit()) {
            v = v * 10 + FFormat[FPos].digitValue();
            if (v > 100000)
                Fail();
            ++FPos;
        }
        value = int(v);
        return true;
    }

    // The conversion after a "%": an index moves the argument position, the rest is returned.
    TFormatSpec ReadSpec()
    {
        // A "*" read here while looking for an index is the width's, so its argument is given back.
        int first = -1;
        const int savePos = FPos;
        const int saveArg = FArgIndex;
        if (ReadNumber(first) && TakeIf(QLatin1Char(':'))) {
            if (first < 0 || first >= FArgs.size())
                Fail();
            FArgIndex = first;
        } else {
            FPos = savePos;
            FArgIndex = saveArg;
        }
        TFormatSpec spec;
        spec.Left = TakeIf(QLatin1Char('-'));
        ReadNumber(spec.Width);
        if (TakeIf(QLatin1Char('.')) && !ReadNumber(spec.Precision))
            spec.Precision = 0;
        if (AtEnd())
            Fail();
        spec.Type = Take().toLower();
        return spec;
    }

private:
    const QString &FFormat;
    const QVariantList &FArgs;
    int FPos = 0;
    int FArgIndex = 0;
};

QString ZeroPadded(QString digits, int precision)
{
    if (precision > 0 && digits.size() < precision)
        digits = QString(precision - digits.size(), QLatin1Char('0')) + digits;
    return digits;
}

// "d" and "u" (a negative value read as unsigned 32 bits).
QString FormatDecimal(const TFormatSpec &spec, const QVariant &arg)
{
    qint64 v = arg.toLongLong();
    if (spec.Type == QLatin1Char('u') && v < 0)
        v = qint64(quint32(v));
    const bool negative = v < 0;
    const QString digits =
        ZeroPadded(QString::number(negative ? -(v + 1) + 1ULL : quint64(v)), spec.Precision);
    return negative ? QLatin1Char('-') + digits : digits;
}

// "x": upper-case hex digits of the value's own width.
QString FormatHex(const TFormatSpec &spec, const QVariant &arg)
{
    const quint64 mask = arg.typeId() == QMetaType::Int ? 0xFFFFFFFFULL : ~0ULL;
    return ZeroPadded(QString::number(arg.toULongLong() & mask, 16).toUpper(), spec.Precision);
}

// "e", "f", "g", "n" (fixed with thousands separators) and "m".
QString FormatFloat(const TFormatSpec &spec, double v)
{
    const int precision = spec.Precision;
    if (spec.Type == QLatin1Char('e'))
        return CFormat('E', precision < 0 ? 14 : qBound(0, precision - 1, 40), v);
    if (spec.Type == QLatin1Char('g'))
        return CFormat('G', precision < 0 ? 15 : qBound(1, precision, 40), v);
    const QString fixed = CFormat('f', precision < 0 ? 2 : qMin(precision, 40), v);
    return spec.Type == QLatin1Char('f') ? fixed : WithThousands(fixed);
}

// The text of one argument for its conversion, unpadded; false when the two do not fit.
bool FormatArg(const TFormatSpec &spec, const QVariant &arg, QString &text)
{
    switch (spec.Type.unicode()) {
    case 'd':
    case 'u':
        if (!IsInteger(arg))
            return false;
        text = FormatDecimal(spec, arg);
        return true;
    case 'x':
        if (!IsInteger(arg))
            return false;
        text = FormatHex(spec, arg);
        return true;
    case 'e':
    case 'f':
    case 'g':
    case 'n':
    case 'm':
        if (!IsFloat(arg))
            return false;
        text = FormatFloat(spec, arg.toDouble());
        return true;
    case 's':
        if (!IsText(arg))
            return false;
        text = arg.toString();
        if (spec.Precision >= 0 && text.size() > spec.Precision)
            text.truncate(spec.Precision);
        return true;
    default:
        return false;
    }
}

} // namespace

QString Format(const QString &format, const QVariantList &args)
{
    QString out;
    TFormatReader reader(format, args);
    while (!reader.AtEnd()) {
        const QChar c = reader.Take();
        if (c != QLatin1Char('%')) {
            out += c;
            continue;
        }
        if (reader.AtEnd())
            reader.Fail();
        if (reader.TakeIf(QLatin1Char('%'))) {
            out += QLatin1Char('%');
            continue;
        }
        const TFormatSpec spec = reader.ReadSpec();
        const QVariant &arg = reader.NextArg();
        QString text;
        if (!FormatArg(spec, arg, text))
            reader.Fail();
        out += Pad(text, spec.Width, spec.Left);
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
    // Before the epoch the whole days count down but the time of day still counts up, so the
    // fraction is subtracted from the (negative) day number: -1.25 is 1899-12-29 06:00.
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
