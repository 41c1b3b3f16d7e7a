/*
 * Checks rounding, text formatting, number parsing and date-time conversion against literal
 * expected results. The table-driven tests name the failing row through the streamed input or a
 * trace. The parsing test swaps the default locale and puts it back, and the date test holds a
 * scoped zone while it converts each case both ways.
 */
#include "uFormat.h"

#include "localzone.h"

#include "claException.h"

#include <QLocale>

#include <gtest/gtest.h>

// A tie goes to the even neighbour: 2.5 gives 2, but 3.5 gives 4. -0.7 tells the two apart: it
// rounds to -1 and truncates to 0.
TEST(uFormat, RoundIsBankersAndTruncGoesTowardZero)
{
    struct Case
    {
        double value;
        // 64 bits wide because the last row expects 10000000000, which 32 bits cannot hold.
        int64_t round, trunc;
    } cases[] = {{2.5, 2, 2},
                 {3.5, 4, 3},
                 {-2.5, -2, -2},
                 {-3.5, -4, -3},
                 {2.4999, 2, 2},
                 {-0.7, -1, 0},
                 {1e10 + 0.5, 10000000000, 10000000000}};
    for (const Case &c : cases) {
        EXPECT_EQ(Round(c.value), c.round) << c.value;
        EXPECT_EQ(Trunc(c.value), c.trunc) << c.value;
    }
}

// A star takes its width from the arguments ahead of the value: 4, 7 gives three blanks and 7. A
// "%s" inside an argument is copied, not read as a directive.
TEST(uFormat, FormatDirectives)
{
    struct Case
    {
        const char *format;
        QVariantList args;
        const char *expected;
    } cases[] = {
        {"%.5d%.5d", {640, 480}, "0064000480"},
        {"%8.10f", {0.5}, "0.5000000000"},
        {"%d von %d", {3, 10}, "3 von 10"},
        {"Die Datei \"%s\" fehlt.", {QString("a'b%s")}, "Die Datei \"a'b%s\" fehlt."},
        {"%1:s-%0:s", {QString("a"), QString("b")}, "b-a"},
        {"[%5s|%-5s]", {QString("ab"), QString("cd")}, "[   ab|cd   ]"},
        {"%x %.4X", {255, 10}, "FF 000A"},
        {"100%%", {}, "100%"},
        {"%.3s", {QString("abcdef")}, "abc"},
        {"%d", {-42}, "-42"},
        {"%n", {1234567.891}, "1,234,567.89"},
        {"[%*d|%-*d]", {4, 7, 3, 8}, "[   7|8  ]"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Format(c.format, c.args), QString::fromUtf8(c.expected)) << c.format;
}

TEST(uFormat, FormatRefusesWhatDoesNotFit)
{
    // Texts read at run time may be wrong: a clean exception, never undefined behaviour.
    struct Case
    {
        const char *format;
        // The rows cover a missing argument, a wrong type in both directions, an unknown
        // directive, a lone percent sign, an index past the end and an absurd width.
        QVariantList args;
    } cases[] = {{"%s", {}}, {"%d", {QString("x")}},   {"%s", {5}},         {"%q", {1}},
                 {"%", {}},  {"%5:s", {QString("a")}}, {"%999999999d", {1}}};
    for (const Case &c : cases)
        EXPECT_THROW(Format(c.format, c.args), EConvertError) << c.format;
}

TEST(uFormat, NumberParsingIgnoresTheLocale)
{
    // Holds the default locale of this moment. EXPECT checks carry on after a failure, so the
    // restore at the end is still reached; an ASSERT would skip it.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German));
    double v = 0;
    EXPECT_TRUE(TryStrToFloat(" 1,4 ", v));
    EXPECT_DOUBLE_EQ(v, 1.4);
    EXPECT_TRUE(TryStrToFloat("0.002", v));
    EXPECT_DOUBLE_EQ(v, 0.002);
    // Comma or dot may be the decimal mark, but a text with both is refused, not read as 1000.5.
    EXPECT_FALSE(TryStrToFloat("1.000,5", v));
    EXPECT_FALSE(TryStrToFloat("abc", v));
    EXPECT_FALSE(TryStrToFloat("", v));
    EXPECT_EQ(FloatToStrSep(1.4, ','), "1,4");
    EXPECT_EQ(FloatToStrSep(0.002, '.'), "0.002");
    QLocale::setDefault(saved);
}

// Date-time values are wall-clock readings without a zone: under a zone with summer time, the
// hour that spring skips and the hour that autumn repeats convert both ways unchanged.
TEST(uFormat, DateTimeValuesAreWallClockReadings)
{
    using namespace testzone;
    TLocalZone zone(kSummerTimeZone);
    // In a zone without the spring gap the rows around it would prove nothing.
    ASSERT_TRUE(TLocalZone::SkipsSpringHour());
    const struct
    {
        QDate day;
        QTime time;
        // Whole days plus the fraction of the day: 2:30 adds 2.5 / 24. Day -1 at noon is -1.5, not
        // -0.5.
        TDateTime value;
    } cases[] = {
        {kSpringDay, QTime(1, 59, 59), 41728 + 7199.0 / 86400},
        {kSpringDay, QTime(2, 0), 41728 + 2.0 / 24},
        {kSpringDay, QTime(2, 30), 41728 + 2.5 / 24},
        {kSpringDay, QTime(3, 0), 41728 + 3.0 / 24},
        {kAutumnDay, QTime(2, 30), 41938 + 2.5 / 24},
        {kAutumnDay, QTime(2, 59, 59, 999), 41938 + 10799999.0 / 86400000},
        {QDate(1899, 12, 29), QTime(12, 0), -1.5}, // before the epoch the fraction counts forward
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(
            qPrintable(c.day.toString(Qt::ISODate) + QLatin1Char(' ') + c.time.toString()));
        // UTC has no skipped hour, so 2:30 on the spring day reaches the conversion as a valid
        // time.
        EXPECT_DOUBLE_EQ(QDateTimeToTDateTime(QDateTime(c.day, c.time, Qt::UTC)), c.value);
        const QDateTime back = TDateTimeToQDateTime(c.value);
        ASSERT_TRUE(back.isValid());
        EXPECT_EQ(back.date(), c.day);
        EXPECT_EQ(back.time(), c.time);
    }
}
