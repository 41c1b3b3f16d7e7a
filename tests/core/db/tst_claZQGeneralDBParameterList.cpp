/*
 * Checks how SQL text with named markers is parsed into a parameter list and built back into a
 * statement, with the values either written in as literals or kept apart behind placeholders. The
 * build tests parse a text, set values by name and hand the same text to the build calls, because
 * the values go in at the positions found while parsing. The remaining tests cover the type and
 * literal of a single parameter, loading from a stream, and the Base64 helpers. Each test makes
 * its own objects; only the default locale is shared, and the test that changes it puts it back.
 */
#include "claZQGeneralDBException.h"
#include "claZQGeneralDBParameterList.h"
#include "uZQBase64.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDate>
#include <QLocale>

namespace {

// Keeps parse order and duplicates, so one comparison checks number, order and spelling.
QStringList Names(const TZQGeneralDBParameterList &list)
{
    QStringList names;
    for (int i = 0; i < list.Count(); ++i)
        names << list.ParamByIndex(i)->ParamName();
    return names;
}

// The names are expected once per occurrence, not once per distinct name.
struct ParseCase
{
    const char *sql;
    QStringList names;
};

class ParseSQLTest : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(ParseSQLTest, FindsTheParametersOutsideQuotes)
{
    TZQGeneralDBParameterList list;
    list.ParseSQL(QString::fromUtf8(GetParam().sql));
    EXPECT_EQ(Names(list), GetParam().names) << GetParam().sql;
}

// Text inside apostrophes, double quotes or backticks gives no parameter, and an apostrophe that
// is not closed hides the rest. A marker cut off by the end of the text gives its name less the
// last character, so :ID gives I. A quoted name behind the colon may hold blanks.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseSQLTest,
    ::testing::Values(ParseCase{"SELECT * FROM T WHERE A = :A: AND B = ':B:'", {"A"}},
                      ParseCase{"UPDATE T SET X = :X:, Y = :Y:", {"X", "Y"}},
                      ParseCase{"INSERT INTO T VALUES (:A:,:B:)", {"A", "B"}},
                      ParseCase{"SELECT \":Q:\", `:R:` FROM T WHERE S = :S:;", {"S"}},
                      ParseCase{"SELECT '::' || ':X:' FROM T WHERE A::B = 1", {}},
                      ParseCase{"SELECT * FROM T WHERE ID = :ID", {"I"}},
                      ParseCase{"SELECT :A:\nFROM T WHERE B = :B:\r\nAND C = :A:", {"A", "B", "A"}},
                      ParseCase{"SELECT :\"Weird Name:\" FROM T", {"Weird Name"}},
                      ParseCase{"SELECT 'unterminated :A:", {}}));

// An unknown name and an index outside 0 to Count() - 1 both give a null pointer, not an
// exception.
TEST(ParameterList, ParamByNameIgnoresCaseAndIndexIsBounded)
{
    TZQGeneralDBParameterList list;
    list.ParseSQL(QStringLiteral("SELECT :Titel: , :ID:"));
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.ParamByName(QStringLiteral("titel")), list.ParamByIndex(0));
    EXPECT_EQ(list.ParamByName(QStringLiteral("NOPE")), nullptr);
    EXPECT_EQ(list.ParamByIndex(-1), nullptr);
    EXPECT_EQ(list.ParamByIndex(2), nullptr);
}

TEST(ParameterList, BuildsLiteralsInOnePassAtTheParsedPositions)
{
    const QString sql =
        QStringLiteral("UPDATE T SET TITEL = :TITEL:, AUTOR = :AUTOR:, X = :X:, Y = :Y: "
                       "WHERE NOTE = ':TITEL:' AND ID = :ID:");
    TZQGeneralDBParameterList list;
    list.ParseSQL(sql);
    // This value contains another marker. A second pass over the finished text would replace it,
    // and AUTOR's value points back at TITEL in the same way.
    list.ParamByName(QStringLiteral("TITEL"))->SetString(QStringLiteral("O'Brien\\ 50% :AUTOR:"));
    list.ParamByName(QStringLiteral("AUTOR"))->SetString(QStringLiteral(":TITEL:"));
    list.ParamByName(QStringLiteral("X"))->SetInteger(5);
    list.ParamByName(QStringLiteral("Y"))->SetDouble(2.5);
    // ID stays unset and goes out as NULL rather than as an empty hole in the statement.

    EXPECT_EQ(
        list.BuildCommandText(sql),
        QStringLiteral("UPDATE T SET TITEL = 'O''Brien\\ 50% :AUTOR:', AUTOR = ':TITEL:', X = 5, "
                       "Y = 2.5 WHERE NOTE = ':TITEL:' AND ID = NULL"));
    // MySQL treats the backslash as an escape inside a literal, so this dialect doubles it; the
    // default call above leaves it single.
    EXPECT_EQ(
        list.BuildCommandText(sql, sdMySQL),
        QStringLiteral("UPDATE T SET TITEL = 'O''Brien\\\\ 50% :AUTOR:', AUTOR = ':TITEL:', X = 5, "
                       "Y = 2.5 WHERE NOTE = ':TITEL:' AND ID = NULL"));

    const TZQGeneralDBBoundCommand bound = list.BuildBoundCommand(sql);
    EXPECT_EQ(bound.SQL, QStringLiteral("UPDATE T SET TITEL = ?, AUTOR = ?, X = ?, Y = ? "
                                        "WHERE NOTE = ':TITEL:' AND ID = ?"));
    // Five markers stand outside the quotes; the quoted :TITEL: takes no slot.
    ASSERT_EQ(bound.Values.size(), 5u);
    EXPECT_EQ(bound.Values[0]->AsText(), QStringLiteral("O'Brien\\ 50% :AUTOR:"));
    // The unset ID keeps its slot, so values and question marks stay in step.
    EXPECT_EQ(bound.Values[4]->ParamTyp(), ptNone);
}

TEST(ParameterList, RepeatedNameTakesTheFirstValueEverywhere)
{
    const QString sql = QStringLiteral("SELECT * FROM T WHERE A = :V: OR B = :V:");
    TZQGeneralDBParameterList list;
    list.ParseSQL(sql);
    // Only the first of the two V entries is set, as the lookup returns the first match.
    list.ParamByName(QStringLiteral("V"))->SetInteger(7);
    EXPECT_EQ(list.BuildCommandText(sql), QStringLiteral("SELECT * FROM T WHERE A = 7 OR B = 7"));
    // The callback gets a zero-based index, so 0 becomes ?1.
    const TZQGeneralDBBoundCommand bound =
        list.BuildBoundCommand(sql, [](int i) { return QStringLiteral("?%1").arg(i + 1); });
    EXPECT_EQ(bound.SQL, QStringLiteral("SELECT * FROM T WHERE A = ?1 OR B = ?2"));
    EXPECT_EQ(bound.Values[0], bound.Values[1]);
}

TEST(ParameterList, BlobStaysANamedPlaceholderInTheText)
{
    const QString sql = QStringLiteral("INSERT INTO T (DATA) VALUES (:DATA:)");
    TZQGeneralDBParameterList list;
    list.ParseSQL(sql);
    // The explicit length is needed because the data begins with a zero byte, where a C string
    // would end.
    list.ParamByName(QStringLiteral("DATA"))->SetBlob(QByteArray("\0\1", 2));
    EXPECT_EQ(list.BuildCommandText(sql), QStringLiteral("INSERT INTO T (DATA) VALUES (:DATA)"));
}

struct ValueCase
{
    QVariant value;
    TZQGeneralDBParameterTyp typ;
    const char *text;
};

TEST(Parameter, ValueStringByType)
{
    // A decimal comma in the user's locale must not reach the statement.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // A null QString is still a string and gives two apostrophes; only the invalid QVariant gives
    // NULL. 9000000000 does not fit 32 bits and is still an integer.
    const std::vector<ValueCase> cases = {
        {QVariant(42), ptInteger, "42"},
        {QVariant(qint64(9000000000LL)), ptInteger, "9000000000"},
        {QVariant(2.5), ptDouble, "2.5"},
        {QVariant(1.0 / 3.0), ptDouble, "0.3333333333333333"}, // reads back as the same double
        {QVariant(1e20), ptDouble, "1e+20"},
        {QVariant(QStringLiteral("Müller's")), ptString, "'Müller''s'"},
        {QVariant(QString()), ptString, "''"},
        {QVariant(), ptNone, "NULL"},
    };
    for (const ValueCase &c : cases) {
        TZQGeneralDBParameter p(QStringLiteral("P"));
        p.SetParamValue(c.value);
        EXPECT_EQ(p.ParamTyp(), c.typ) << c.text;
        EXPECT_EQ(p.ValueString(), QString::fromUtf8(c.text));
    }
    QLocale::setDefault(previous);

    TZQGeneralDBParameter ansi(QStringLiteral("A"));
    ansi.SetAnsiString(QString(QChar(0)));
    EXPECT_EQ(ansi.ValueString(), QStringLiteral("''"));
}

TEST(Parameter, UnsupportedKindRaisesAndLeavesNoStaleValue)
{
    TZQGeneralDBParameter p(QStringLiteral("P"));
    // The old text is set first so that a failed assignment which kept it would show.
    p.SetString(QStringLiteral("old"));
    EXPECT_THROW(p.SetParamValue(QVariant(QDate(2020, 1, 1))), EZQGeneralDBException);
    EXPECT_EQ(p.ParamTyp(), ptNone);
    EXPECT_EQ(p.ValueString(), QStringLiteral("NULL"));

    // The quotes prove that the type changed along with the value.
    p.SetInteger(3);
    p.SetString(QStringLiteral("3"));
    EXPECT_EQ(p.ValueString(), QStringLiteral("'3'"));
}

TEST(Parameter, LoadFromStreamTakesTheWholeStreamFromItsStart)
{
    QByteArray bytes("a\0b\0c", 5);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // Starting at position 3 shows that loading rewinds; otherwise only two of the five bytes
    // would arrive.
    buffer.seek(3);
    TZQGeneralDBParameter p(QStringLiteral("B"));
    p.LoadFromStream(buffer);
    EXPECT_EQ(p.ParamTyp(), ptBlob);
    EXPECT_EQ(p.AsBlob(), bytes);

    // An empty stream gives an empty blob, not an unset parameter, and replaces the five bytes
    // loaded before.
    QBuffer empty;
    empty.open(QIODevice::ReadOnly);
    p.LoadFromStream(empty);
    EXPECT_EQ(p.ParamTyp(), ptBlob);
    EXPECT_TRUE(p.AsBlob().isEmpty());
}

TEST(Base64, EncodesWithoutPaddingAndDecodesAcrossLineBreaks)
{
    // One byte gives two characters and two bytes give three, with no equals signs added.
    const struct
    {
        QByteArray plain;
        QByteArray encoded;
    } cases[] = {
        {"", ""},        {"a", "YQ"},        {"ab", "YWI"},
        {"abc", "YWJj"}, {"abcd", "YWJjZA"}, {QByteArray("\0\xff\x10", 3), "AP8Q"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Base64Encode(c.plain), c.encoded);
        EXPECT_EQ(Base64Decode(c.encoded), c.plain);
    }
    EXPECT_EQ(Base64Decode("YWJj\r\nZA=="), QByteArray("abcd"));
    // Line breaks are skipped, but a blank ends the decoding, so ZA is dropped here.
    EXPECT_EQ(Base64Decode("YWJj ZA"), QByteArray("abc"));

    QByteArray all;
    // Steps of 7 wrap through each byte value, and 1000 bytes leave a last group of one byte.
    for (int i = 0; i < 1000; ++i)
        all.append(char(i * 7));
    EXPECT_EQ(Base64Decode(Base64Encode(all)), all);
    EXPECT_EQ(Base64Encode(all), all.toBase64(QByteArray::OmitTrailingEquals));
}

} // namespace
