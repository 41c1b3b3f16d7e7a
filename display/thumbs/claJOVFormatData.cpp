/*
 * Formats raw EXIF and computed numbers for display. A formatter typically answers the empty text
 * without a language, the language's own text for a missing reading, and otherwise a number joined
 * with its unit or prefix. The value that marks a missing reading differs by kind: 0 for the
 * camera settings and the date, kNoGPSValue for positions and altitude, -1 for the computed
 * ratings.
 */
#include "claJOVFormatData.h"

#include "claJOVLanguage.h"
#include "claStringList.h"

#include <QLocale>

#include <cmath>

QString JOVLanguageText(const TJOVLanguage *ALanguage, int AIndex)
{
    return JOVText(ALanguage, AIndex);
}

namespace {

// QString::number writes a point whatever the locale, so the point is exchanged here. With a comma
// locale 2.5 becomes "2,5".
QString WithLocaleSeparator(QString AText)
{
    const QString point = QLocale().decimalPoint();
    if (point != QStringLiteral("."))
        AText.replace(QLatin1Char('.'), point);
    return AText;
}

} // namespace

QString TJOVFormatData::GeneralNumber(double AValue)
{
    return WithLocaleSeparator(QString::number(AValue, 'g', 15));
}

QString TJOVFormatData::FixedNumber(double AValue, int ADecimals)
{
    return WithLocaleSeparator(QString::number(AValue, 'f', ADecimals));
}

QString TJOVFormatData::Text(int AIndex) const
{
    return JOVLanguageText(FLanguage, AIndex);
}

QString TJOVFormatData::FormatExifExposureTime(double AValue) const
{
    if (!FLanguage)
        return QString();
    if (AValue == 0)
        return Text(kTextMissing);
    // Below one second the reciprocal is shown: 0.004 gives 1 / 0.004 = 250 and reads "1/250"
    // before the unit, while 2.5 stays a plain number.
    if (AValue >= 1)
        return GeneralNumber(AValue) + QLatin1Char(' ') + Text(kTextSeconds);
    return QStringLiteral("1/") + QString::number(Round(1.0 / AValue)) + QLatin1Char(' ') +
           Text(kTextSeconds);
}

QString TJOVFormatData::FormatExifFNumber(double AValue) const
{
    if (!FLanguage)
        return QString();
    if (AValue == 0)
        return Text(kTextMissing);
    return Text(kTextFNumber) + QLatin1Char('/') + QString::number(Round(AValue));
}

QString TJOVFormatData::FormatExifFocalLength(double AValue) const
{
    if (!FLanguage)
        return QString();
    if (AValue == 0)
        return Text(kTextMissing);
    return QString::number(Round(AValue)) + QLatin1Char(' ') + Text(kTextFocalLength);
}

QString TJOVFormatData::FormatExifIsoSpeed(int AValue) const
{
    if (!FLanguage)
        return QString();
    if (AValue == 0)
        return Text(kTextMissing);
    return Text(kTextIso) + QLatin1Char('-') + QString::number(AValue);
}

QString TJOVFormatData::FormatExifManufacturerModell(const QString &AManufacturer,
                                                     const QString &AModell) const
{
    if (!FLanguage)
        return QString();
    if (AManufacturer.isEmpty() || AModell.isEmpty())
        return Text(kTextMissing);
    // A model that already names its maker stands alone: maker "Abc" with model "Abc 100" gives
    // "Abc 100", not "Abc Abc 100". The test minds case, so "ABC" would still be put in front.
    if (AModell.contains(AManufacturer, Qt::CaseSensitive))
        return AModell;
    return AManufacturer + QLatin1Char(' ') + AModell;
}

QString TJOVFormatData::FormatExifShootingDate(TDateTime AValue) const
{
    if (!FLanguage)
        return QString();
    if (AValue == 0)
        return Text(kTextMissing);
    const QDateTime value = TDateTimeToQDateTime(AValue);
    // The system's own date and time forms; a value at exactly midnight is a date alone.
    if (value.time() == QTime(0, 0))
        return DateToStr(value.date());
    return DateToStr(value.date()) + QLatin1Char(' ') + TimeToStr(value.time());
}

QString TJOVFormatData::FormatExifSubjectDistance(double AValue) const
{
    if (!FLanguage)
        return QString();
    if (AValue == 0)
        return Text(kTextMissing);
    // Rounds to one decimal by way of tenths: 2.34 becomes 23 tenths and shows 2.3. The general
    // form drops a trailing zero, so 3.0 shows as 3.
    return GeneralNumber(double(Round(AValue * 10)) / 10) + QLatin1Char(' ') + Text(kTextDistance);
}

// The sign moves into the letter, so the parts are cut from the absolute value. For -10.51 that is
// 10 degrees, then 0.51 * 60 = 30.6 gives 30 minutes, and the remaining 0.01 degree times 3600
// gives 36.00 seconds, with ANegative in front.
QString TJOVFormatData::Degrees(double AValue, QChar APositive, QChar ANegative) const
{
    const double v = std::fabs(AValue);
    const auto d = Trunc(v);
    const auto m = Trunc((v - double(d)) * 60);
    const double s = (v - double(d) - double(m) / 60) * 3600;
    return QString(AValue > 0 ? APositive : ANegative) + QLatin1Char(' ') + QString::number(d) +
           QStringLiteral("° ") + QString::number(m) + QStringLiteral("' ") + FixedNumber(s, 2) +
           QLatin1Char('"');
}

QString TJOVFormatData::FormatExifGPSLatitude(double AValue) const
{
    if (!FLanguage)
        return QString();
    // Zero is a real coordinate, so a number far outside the range marks the missing one. NaN
    // equals nothing, not even itself, so it takes the isfinite test to catch it before Degrees
    // splits the value.
    if (AValue == kNoGPSValue || !std::isfinite(AValue))
        return Text(kTextMissing);
    return Degrees(AValue, QLatin1Char('N'), QLatin1Char('S'));
}

QString TJOVFormatData::FormatExifGPSLongitude(double AValue) const
{
    if (!FLanguage)
        return QString();
    if (AValue == kNoGPSValue || !std::isfinite(AValue))
        return Text(kTextMissing);
    // Positive longitudes, east of the zero meridian, carry O here rather than E.
    return Degrees(AValue, QLatin1Char('O'), QLatin1Char('W'));
}

QString TJOVFormatData::FormatExifGPSAltitude(double AValue) const
{
    if (!FLanguage)
        return QString();
    if (AValue == kNoGPSValue || !std::isfinite(AValue))
        return Text(kTextMissing);
    return FixedNumber(AValue, 2) + QStringLiteral(" m");
}

QString TJOVFormatData::FormatCalcAverageLightness(int AValue) const
{
    if (!FLanguage)
        return QString();
    // The marker is -1, which leaves 0 free as a real result.
    if (AValue == -1)
        return Text(kTextMissing);
    return QString::number(AValue);
}

QString TJOVFormatData::FormatCalcExpsureRating(double AValue) const
{
    if (!FLanguage)
        return QString();
    if (AValue == -1)
        return Text(kTextMissing);
    // The value is a fraction and is shown as a percentage: 0.125 gives "12.50 %" where the locale
    // uses a point.
    return FixedNumber(AValue * 100, 2) + QStringLiteral(" %");
}

QString TJOVFormatData::FormatCalcTonalCoverage(double AValue) const
{
    return FormatCalcExpsureRating(AValue);
}
