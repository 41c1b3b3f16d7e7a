#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <cstdint>

// Number, date and text formatting: rounding half to even, "%" directives checked against their
// arguments, day numbers since 1899-12-30 with the time as fraction, and number parsing that
// ignores the locale.

// Rounds half to even (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
int64_t Round(double value);
// Truncates toward zero.
int64_t Trunc(double value);

// A safe Format for texts that are read at run time (language files, settings): the directives
// %d %u %x %e %f %g %n %s %% with optional index ("%1:s"), "-" flag, width and precision ("%.5d",
// "%8.10f", "%*d"). A directive that does not fit its argument, or a missing argument, raises
// EConvertError; nothing here ever hands outside text to printf.
QString Format(const QString &format, const QVariantList &args);

// Parses a floating-point number written with "." or "," as decimal point, whatever the machine's
// locale; leading and trailing blanks are ignored; no thousands separators.
bool TryStrToFloat(const QString &text, double &value);
double StrToFloatDef(const QString &text, double defaultValue);
// Decimal integer (optionally "0x" hex); false for anything else.
bool TryStrToInt(const QString &text, int &value);
int StrToIntDef(const QString &text, int defaultValue);

// Shortest round-trip form with the given decimal separator ("1.4", "1,4", "0.002").
QString FloatToStrSep(double value, QChar decimalSeparator);

// Date-time values as the catalogue computes with them: days since 30 December 1899, the fraction
// being the time of day (a wall-clock reading, no time zone). An invalid QDateTime is 0.
using TDateTime = double;
// Takes the value's own date() and time(), whatever its time spec.
TDateTime QDateTimeToTDateTime(const QDateTime &value);
// Gives the date and the time of day with the time spec UTC, so that every value exists (local
// time has no 02:30 on the day summer time starts).
QDateTime TDateTimeToQDateTime(TDateTime value);
TDateTime EncodeDate(int year, int month, int day);

// The fixed date and time forms of this system (German: "dd.MM.yyyy", "hh:mm:ss").
QString DateToStr(const QDate &date);
QString TimeToStr(const QTime &time);
QString DateTimeToStr(const QDateTime &dateTime);
