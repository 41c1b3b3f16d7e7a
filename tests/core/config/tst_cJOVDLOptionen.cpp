/*
 * Checks how TJOVDLOptionen turns an ODBC template and its single settings into a connection
 * string, and how it maps a protocol name to a driver. Formatted puts the template and four values
 * into a fresh object and returns what FormatODBC makes of them, so no case sees another's state.
 * Where the exact wording matters, the tests compare that text directly. For values full of
 * separators and braces they send it through ParseConnectionString and compare the attributes,
 * since what counts there is what a driver manager would read back.
 */
#include "cJOVDLOptionen.h"

#include <QMap>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Splits a connection string the way an ODBC driver manager does: attributes at ";", a value in
// braces runs to the "}" that is not doubled. Returns the attributes in order, upper-case keys.
QList<QPair<QString, QString>> ParseConnectionString(const QString &text)
{
    QList<QPair<QString, QString>> attributes;
    int i = 0;
    while (i < text.size()) {
        // The search for "=" does not stop at ";", so a piece without "=" becomes part of the next
        // key: "A;B=1" gives the key "A;B". If no "=" follows at all, the rest of the text is
        // dropped.
        const int eq = text.indexOf(QLatin1Char('='), i);
        if (eq < 0)
            break;
        const QString key = text.mid(i, eq - i).trimmed().toUpper();
        i = eq + 1;
        QString value;
        // A brace opens a quoted value only as the very first character after "=". In
        // "DBQ=h/{x;y}" it is an ordinary character, and the value ends at the ";" as "h/{x".
        if (i < text.size() && text[i] == QLatin1Char('{')) {
            ++i;
            while (i < text.size()) {
                if (text[i] == QLatin1Char('}')) {
                    // A doubled "}" stands for one and the value goes on; a single one closes it.
                    // So "{ab}}c;x=y}" reads back as "ab}c;x=y", with the ";" and "=" kept as
                    // text.
                    if (i + 1 < text.size() && text[i + 1] == QLatin1Char('}')) {
                        value += QLatin1Char('}');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += text[i++];
            }
            // Anything between the closing brace and the next ";" is skipped and does not reach
            // the value.
            while (i < text.size() && text[i] != QLatin1Char(';'))
                ++i;
        } else {
            const int end = text.indexOf(QLatin1Char(';'), i);
            // Unlike the key, the value is not trimmed, so outer spaces such as those of " h " can
            // be compared exactly.
            value = text.mid(i, (end < 0 ? text.size() : end) - i);
            i = end < 0 ? text.size() : end;
        }
        attributes.append({key, value});
        // After the last attribute this moves one past the end of the text, which the loop
        // condition accepts. A closing ";" therefore adds no empty attribute: "A=1;" gives one
        // entry.
        ++i; // the ";"
    }
    return attributes;
}

// All five parameters are strings, so two swapped arguments still compile; the order is template,
// host, database, user, password.
QString Formatted(const QString &templ, const QString &host, const QString &db, const QString &user,
                  const QString &password)
{
    TJOVDLOptionen o;
    o.SetDBODBC(templ);
    o.SetDBHostName(host);
    o.SetDBDatabase(db);
    o.SetDBUser(user);
    o.SetDBPassword(password);
    return o.FormatODBC();
}

// The test with hostile values relies on this template having exactly five attributes in this
// order, because it checks the parsed list by index.
const QString kMySQL =
    QStringLiteral("DRIVER={MySQL ODBC 5.1 "
                   "Driver};SERVER=::SERVER::;DATABASE=::DATABASE::;UID=::USER::;PWD=::PASSWORD::");

// A new object has neither template nor protocol. FormatODBC then returns an empty string and
// DBDriver returns gdNone, so both can be asked before any setting is made.
TEST(DLOptionenTest, CreatedWithTheDocumentedValues)
{
    TJOVDLOptionen o;
    EXPECT_TRUE(o.MetaConnectAktiv());
    EXPECT_EQ(o.LoadImageSize(), 0);
    EXPECT_EQ(o.ViewCountMax(), 0);
    EXPECT_DOUBLE_EQ(o.MetaHistogramCutMin(), 0.0);
    EXPECT_TRUE(o.DBODBC().isEmpty());
    EXPECT_TRUE(o.FormatODBC().isEmpty());
    EXPECT_EQ(o.DBDriver(), gdNone);
}

// The cases pin down the marker rules: the first ::SERVER:: is filled and a second one stays as
// text, and ::server:: in small letters is no marker. In the Firebird form the five colons between
// the names are two that close one marker, one that is kept as separator, and two that open the
// next.
TEST(DLOptionenTest, FormatODBCFillsPlainValuesAsTheyAre)
{
    const struct
    {
        QString templ;
        QString expected;
    } cases[] = {
        {kMySQL,
         QStringLiteral(
             "DRIVER={MySQL ODBC 5.1 Driver};SERVER=db.local;DATABASE=jov;UID=anna;PWD=s3cr3t")},
        {QStringLiteral("SERVER=::SERVER::;BACKUP=::SERVER::"),
         QStringLiteral("SERVER=db.local;BACKUP=::SERVER::")},
        {QStringLiteral("DRIVER={X};SERVER=localhost"),
         QStringLiteral("DRIVER={X};SERVER=localhost")},
        {QStringLiteral("SERVER=::server::;UID=::USER::"),
         QStringLiteral("SERVER=::server::;UID=anna")},
        {QStringLiteral("DBQ=::SERVER::/::DATABASE::;"), QStringLiteral("DBQ=db.local/jov;")},
        {QStringLiteral("::SERVER::/::DATABASE::"), QStringLiteral("db.local/jov")},
        {QStringLiteral("PWD={::PASSWORD::};UID=::USER::"),
         QStringLiteral("PWD={s3cr3t};UID=anna")},
        {QStringLiteral("::SERVER::ATABASE::"), QStringLiteral("db.localATABASE::")},
        // The delivered Firebird form: host and database joined by ":" into one attach string.
        {QStringLiteral("DBNAME=::SERVER:::::DATABASE::;UID=::USER::"),
         QStringLiteral("DBNAME=db.local:jov;UID=anna")},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Formatted(c.templ, QStringLiteral("db.local"), QStringLiteral("jov"),
                            QStringLiteral("anna"), QStringLiteral("s3cr3t")),
                  c.expected)
            << c.templ.toStdString();
    }
}

TEST(DLOptionenTest, FormatODBCWithoutHostNamesTheFirebirdFileAlone)
{
    // No server: the attach string is the file itself (":/path" names no file at all).
    const QString firebird = QStringLiteral("DRIVER={Firebird/InterBase(r) driver};"
                                            "DBNAME=::SERVER:::::DATABASE::;UID=::USER::");
    EXPECT_EQ(Formatted(firebird, QString(), QStringLiteral("/home/anna/jov.fdb"),
                        QStringLiteral("JOV"), QString()),
              QStringLiteral("DRIVER={Firebird/InterBase(r) driver};DBNAME=/home/anna/jov.fdb;"
                             "UID=JOV"));
    // Other forms keep their empty host.
    EXPECT_EQ(Formatted(kMySQL, QString(), QStringLiteral("jov"), QStringLiteral("anna"),
                        QStringLiteral("x")),
              QStringLiteral("DRIVER={MySQL ODBC 5.1 Driver};SERVER=;DATABASE=jov;UID=anna;PWD=x"));
}

// Every value has to come back from the parser exactly as it went in. A value that itself looks
// like a marker must not be filled again: the host "::PASSWORD::" has to stay that text, or the
// password would end up in SERVER. Values with ";" must not add attributes, and those with braces
// must not end their own quoting early.
TEST(DLOptionenTest, FormatODBCKeepsHostileValuesInsideTheirAttribute)
{
    const struct
    {
        QString host, db, user, password;
    } cases[] = {
        {QStringLiteral("::PASSWORD::"), QStringLiteral("jov"), QStringLiteral("anna"),
         QStringLiteral("geheim")},
        {QStringLiteral("::DATABASE::"), QStringLiteral("::USER::"), QStringLiteral("::PASSWORD::"),
         QStringLiteral("x")},
        {QStringLiteral("h"), QStringLiteral("jov"), QStringLiteral("anna"),
         QStringLiteral("a;DRIVER={Evil};UID=root")},
        {QStringLiteral("h"), QStringLiteral("jov"), QStringLiteral("anna"),
         QStringLiteral("ab}c;x=y")},
        {QStringLiteral("h;PORT=1"), QStringLiteral("j}v"), QStringLiteral("{root}"),
         QStringLiteral("}}")},
        {QStringLiteral(" h "), QStringLiteral("jov"), QStringLiteral("anna"), QStringLiteral("{")},
    };
    for (const auto &c : cases) {
        const QString text = Formatted(kMySQL, c.host, c.db, c.user, c.password);
        const auto attributes = ParseConnectionString(text);
        // This has to stop the test on failure, because the checks below index the list up to 4.
        ASSERT_EQ(attributes.size(), 5) << text.toStdString();
        EXPECT_EQ(attributes[0],
                  qMakePair(QStringLiteral("DRIVER"), QStringLiteral("MySQL ODBC 5.1 Driver")));
        EXPECT_EQ(attributes[1], qMakePair(QStringLiteral("SERVER"), c.host)) << text.toStdString();
        EXPECT_EQ(attributes[2], qMakePair(QStringLiteral("DATABASE"), c.db)) << text.toStdString();
        EXPECT_EQ(attributes[3], qMakePair(QStringLiteral("UID"), c.user)) << text.toStdString();
        EXPECT_EQ(attributes[4], qMakePair(QStringLiteral("PWD"), c.password))
            << text.toStdString();
    }

    // Inside a value the template already braces, only "}" is doubled; a composed value is braced
    // whole.
    EXPECT_EQ(Formatted(QStringLiteral("PWD={::PASSWORD::}"), {}, {}, {}, QStringLiteral("a}b;c")),
              QStringLiteral("PWD={a}}b;c}"));
    // Bracing the database part alone would give "h/{x;UID=root}", where the brace is not the
    // first character. The value would then end at the ";" and a second UID would appear.
    EXPECT_EQ(Formatted(QStringLiteral("DBQ=::SERVER::/::DATABASE::;UID=u"), QStringLiteral("h"),
                        QStringLiteral("x;UID=root"), {}, {}),
              QStringLiteral("DBQ={h/x;UID=root};UID=u"));
}

// The server field takes a MariaDB server's port: "host:port" and "[IPv6]:port" put the port into
// an attribute of its own after SERVER (in place of a port the template names). Only a SERVER
// attribute that is the host alone splits it; other forms keep the field as typed.
TEST(DLOptionenTest, FormatODBCPassesAServersPortAsItsOwnAttribute)
{
    // The template's own 3306 shows which way a case went: it stays when the host field names no
    // valid port and is replaced when it does.
    const QString withPort = QStringLiteral("DRIVER={M};SERVER=::SERVER::;PORT=3306;UID=::USER::");
    // The port is handled as a number, so "h:0002" gives PORT=2, and 99999 is refused as larger
    // than 65535. "fd00::5" without square brackets is taken as a whole address, not as a host
    // with port 5. In ":3307" no host is left, so the field stays as typed. The template's
    // "Port=1" is found whatever its case and comes out as "PORT".
    const struct
    {
        QString templ;
        QString host;
        QString expected;
    } cases[] = {
        {kMySQL, QStringLiteral("db.local:3307"),
         QStringLiteral("DRIVER={MySQL ODBC 5.1 Driver};SERVER=db.local;PORT=3307;DATABASE=jov;"
                        "UID=anna;PWD=x")},
        {withPort, QStringLiteral("10.0.0.5:23318"),
         QStringLiteral("DRIVER={M};SERVER=10.0.0.5;PORT=23318;UID=anna")},
        {withPort, QStringLiteral("[fd00::5]:3307"),
         QStringLiteral("DRIVER={M};SERVER=fd00::5;PORT=3307;UID=anna")},
        {withPort, QStringLiteral("[::1]"),
         QStringLiteral("DRIVER={M};SERVER=::1;PORT=3306;UID=anna")},
        {withPort, QStringLiteral("db.local"),
         QStringLiteral("DRIVER={M};SERVER=db.local;PORT=3306;UID=anna")},
        {withPort, QStringLiteral("fd00::5"),
         QStringLiteral("DRIVER={M};SERVER=fd00::5;PORT=3306;UID=anna")},
        {QStringLiteral("Server=::SERVER::;Port=1"), QStringLiteral("h:0002"),
         QStringLiteral("Server=h;PORT=2")},
        // What is no port stays in the field as it was typed, and still cannot add attributes.
        {withPort, QStringLiteral("h:99999"),
         QStringLiteral("DRIVER={M};SERVER=h:99999;PORT=3306;UID=anna")},
        {withPort, QStringLiteral("h:3307;DRIVER=/tmp/x.so"),
         QStringLiteral("DRIVER={M};SERVER={h:3307;DRIVER=/tmp/x.so};PORT=3306;UID=anna")},
        {withPort, QStringLiteral("[h;x]:3307"),
         QStringLiteral("DRIVER={M};SERVER={h;x};PORT=3307;UID=anna")},
        {withPort, QStringLiteral(":3307"),
         QStringLiteral("DRIVER={M};SERVER=:3307;PORT=3306;UID=anna")},
        // Firebird's attach string and Oracle's DBQ name their ports their own way.
        {QStringLiteral("DBNAME=::SERVER:::::DATABASE::"), QStringLiteral("h:3050"),
         QStringLiteral("DBNAME=h:3050:jov")},
        {QStringLiteral("DBQ=::SERVER::/::DATABASE::"), QStringLiteral("h:1521"),
         QStringLiteral("DBQ=h:1521/jov")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Formatted(c.templ, c.host, QStringLiteral("jov"), QStringLiteral("anna"),
                            QStringLiteral("x")),
                  c.expected)
            << c.host.toStdString();
}

// The name is compared as a whole: other capitals ("MySQL-5") or a trailing space ("mysql-5 ")
// already lead to gdNone, the same answer as for an empty name.
TEST(DLOptionenTest, DBDriverByExactProtocolName)
{
    const struct
    {
        const char *protocol;
        TZQGeneralDBDriver driver;
    } cases[] = {
        {"mysql-5", gdADO},    {"mysql-5-2", gdADO},         {"mysql-5-3", gdADO},
        {"firebird-2", gdADO}, {"oracle-10g", gdADO},        {"oracle-10g_client", gdADO},
        {"oracle-11g", gdADO}, {"oracle-11g_client", gdADO}, {"jov-web-db", gdWebDB},
        {"", gdNone},          {"MySQL-5", gdNone},          {"sqlite", gdNone},
        {"mysql-5 ", gdNone},
    };
    for (const auto &c : cases) {
        TJOVDLOptionen o;
        o.SetDBProtocol(QString::fromLatin1(c.protocol));
        EXPECT_EQ(o.DBDriver(), c.driver) << c.protocol;
    }
}

} // namespace
