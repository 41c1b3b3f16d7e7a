// The delivered script files as text, for all three systems (Oracle's cannot run here):
// well-formed, with the headers JOVAdmin expects, only known instruction kinds and placeholders,
// passwords never between quotes, and on Oracle every table, column, sequence and trigger the
// programs need.

#include "catalogue_expected.h"
#include "catalogue_fixture.h"
#include "claJOVAdminScriptRunner.h"

#include <QDomDocument>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// The parts of a TJOVAdminScript these tests need. Being a plain aggregate, it can also be written
// out by hand, as the user script test does.
struct ScriptFile
{
    // Relative to the system's folder; Load puts the script root and the system name before it.
    QString File;
    // Name and version are what CheckScriptHeader compares with the file's header element.
    QString HeaderName;
    QString HeaderVersion;
    // Load does not look at the kind. It only decides in the placeholder test whether user
    // placeholders are allowed.
    QString Kind;
};

// The scripts of a system: a Firebird catalogue is a file, whose schema a failed create run does
// not take back through a script.
std::vector<ScriptFile> AllScripts(const QString &system)
{
    std::vector<ScriptFile> scripts;
    for (const TJOVAdminScript &s :
         {TJOVAdminScriptRunner::ScriptSchema, TJOVAdminScriptRunner::ScriptUserOwner,
          TJOVAdminScriptRunner::ScriptOwner, TJOVAdminScriptRunner::ScriptDefault,
          TJOVAdminScriptRunner::ScriptDropUserOwner})
        scripts.push_back({s.FileName, s.HeaderName, s.HeaderVersion, s.Kind});
    if (system != QLatin1String("firebird")) {
        const TJOVAdminScript &s = TJOVAdminScriptRunner::ScriptDropSchema;
        scripts.push_back({s.FileName, s.HeaderName, s.HeaderVersion, s.Kind});
    }
    // Every index is read into a fresh object, so nothing from the script before can linger in it.
    // With these five the list holds 10 scripts for firebird and 11 for mysql and oracle.
    for (int index : {1, 2, 3, 4, -1}) {
        TJOVAdminScript s;
        TJOVAdminScriptRunner::GetVersionScript(index, s);
        scripts.push_back({s.FileName, s.HeaderName, s.HeaderVersion, s.Kind});
    }
    return scripts;
}

// One instruction element as read from the file, with its placeholders still unfilled. A missing
// attribute or value element becomes an empty string here and is reported by the test, not by
// Load.
struct Instr
{
    QString Name;
    QString Typ;
    QString Sql;
};

// The instructions of a script, or a failure when the file is unusable.
std::vector<Instr> Load(const QString &system, const ScriptFile &script, QString *problem)
{
    // The result alone does not tell whether the file is in order: findings go into problem as
    // text, and most of them do not stop the reading. A caller that starts with an empty problem
    // and finds it still empty knows that all checks here passed.
    std::vector<Instr> result;
    // The script root has to end in a separator, as the system name is appended to it directly.
    const QString path =
        testcat::TTestCatalogue::ScriptRoot() + system + QLatin1Char('/') + script.File;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *problem = QStringLiteral("missing");
        return result;
    }
    const QByteArray bytes = file.readAll();
    // This has to look at the raw bytes, because XML parsing turns a carriage return with line
    // feed into a single line feed. The text patterns of the tests below count on plain line
    // feeds.
    if (bytes.contains('\r'))
        *problem += QStringLiteral("carriage return; ");
    QDomDocument doc;
    QString error;
    if (!doc.setContent(bytes, &error)) {
        *problem += QStringLiteral("not well-formed: ") + error;
        return result;
    }
    const QDomElement root = doc.documentElement();
    // A wrong header is noted, but the instructions are still read, so one run shows the faults of
    // both.
    if (!TJOVAdminScriptRunner::CheckScriptHeader(root.firstChildElement(QStringLiteral("header")),
                                                  script.HeaderName, script.HeaderVersion))
        *problem += QStringLiteral("header; ");
    const QDomElement instructions = root.firstChildElement(QStringLiteral("instructions"));
    // Walks over all child nodes and not just the elements, so that a comment or loose text
    // between the instructions is reported too; toElement() gives a null element for those.
    for (QDomNode n = instructions.firstChild(); !n.isNull(); n = n.nextSibling()) {
        const QDomElement e = n.toElement();
        if (e.isNull() || e.tagName() != QLatin1String("instruction")) {
            *problem += QStringLiteral("node that is no instruction; ");
            continue;
        }
        // text() joins plain text and CDATA sections and resolves entities, so Sql is the
        // statement as the database would get it, apart from the placeholders.
        result.push_back({e.attribute(QStringLiteral("name")), e.attribute(QStringLiteral("typ")),
                          e.firstChildElement(QStringLiteral("value")).text()});
    }
    // Also catches a file without an instructions element: the null element has no children, so
    // the loop above never runs.
    if (result.empty())
        *problem += QStringLiteral("no instructions; ");
    return result;
}

// The parameter is the name of a system, which is also its folder below the script root. Every
// TEST_P of this class runs once for each name given at the end of the file.
class CatalogueScripts : public testing::TestWithParam<const char *>
{
protected:
    QString System() const { return QLatin1String(GetParam()); }
};

TEST_P(CatalogueScripts, EveryFileIsWellFormedWithItsHeaderAndKnownKindsAndPlaceholders)
{
    static const QSet<QString> knownPlaceholders = {QStringLiteral("::SCHEMA::"),
                                                    QStringLiteral("::USERNAME::"),
                                                    QStringLiteral("::PASSWORT::")};
    // Matches whatever has the shape of a placeholder, not just the known ones, so that a misspelt
    // one is found. For example ::USER:: matches, is not in the set and fails the test.
    const QRegularExpression placeholder(QStringLiteral("::[A-Za-z_]+::"));
    for (const ScriptFile &script : AllScripts(System())) {
        SCOPED_TRACE(script.File.toStdString());
        QString problem;
        const auto instructions = Load(System(), script, &problem);
        EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
        // Only scripts of these two kinds may name a user or a password; in the others ::SCHEMA::
        // is the one placeholder accepted.
        const bool userKind =
            script.Kind == QLatin1String("OWNER") || script.Kind == QLatin1String("DEFAULTUSER");
        for (const Instr &i : instructions) {
            SCOPED_TRACE(i.Name.toStdString());
            int message = 0;
            int error = 0;
            // The lookup returns both text numbers through its references. Error text 160 is taken
            // as the sign that it has no entry for the kind, so a mistyped typ attribute shows up
            // here.
            TJOVAdminScriptRunner::ScriptLogTexts(i.Typ, message, error);
            EXPECT_NE(160, error) << "kind " << i.Typ.toStdString() << " has no texts of its own";
            EXPECT_FALSE(i.Name.isEmpty());
            EXPECT_FALSE(i.Sql.trimmed().isEmpty());
            // Oracle is exempt because a PL/SQL block, such as a trigger body, has to end in a
            // semicolon. Trimming keeps a trailing line break from hiding the terminator.
            EXPECT_FALSE(i.Sql.trimmed().endsWith(QLatin1Char(';')) &&
                         System() != QLatin1String("oracle"))
                << "one statement without terminator";
            for (auto it = placeholder.globalMatch(i.Sql); it.hasNext();) {
                const QString p = it.next().captured();
                EXPECT_TRUE(knownPlaceholders.contains(p)) << p.toStdString();
                if (!userKind) {
                    EXPECT_EQ(QStringLiteral("::SCHEMA::"), p)
                        << "user placeholders stay unfilled in this kind";
                }
            }
            // The runner puts in the whole literal: quotes around it would end it early.
            EXPECT_FALSE(i.Sql.contains(QLatin1String("'::PASSWORT::'")) ||
                         i.Sql.contains(QLatin1String("\"::PASSWORT::\"")));
        }
    }
}

TEST_P(CatalogueScripts, UserScriptsCreateTheUserWithThePassword)
{
    QString problem;
    const auto user = Load(System(),
                           {QStringLiteral("jov_user.xml"), QStringLiteral("CREATE_USER"),
                            QStringLiteral("1.0"), QStringLiteral("OWNER")},
                           &problem);
    // Must stop the test here, as front() on an empty vector is undefined. A missing or unreadable
    // file ends up here as well.
    ASSERT_FALSE(user.empty());
    EXPECT_EQ(QStringLiteral("CREATE_USER"), user.front().Typ);
    // Load fills nothing in, so the placeholders themselves can be looked for in the text.
    EXPECT_TRUE(user.front().Sql.contains(QLatin1String("::USERNAME::")));
    EXPECT_TRUE(user.front().Sql.contains(QLatin1String("::PASSWORT::")));
}

// Columns of the version scripts read from their text (CREATE TABLE and ALTER TABLE ... ADD).
QSet<QString> ScriptedColumns(const QString &system, QString *problem)
{
    // Entries have the form TABLE.COLUMN, the same as the test builds from the expected columns.
    // Being a set, it holds a column once even if two scripts mention it.
    QSet<QString> columns;
    // The body runs to the last closing bracket of the statement, since no other may follow it.
    // Brackets inside, as in VARCHAR(20), thus stay in the body, and table options after the last
    // one are left out.
    const QRegularExpression createTable(QStringLiteral("^CREATE TABLE (\\w+) \\((.*)\\)[^)]*$"),
                                         QRegularExpression::DotMatchesEverythingOption);
    // Views count as tables of the catalogue. The pattern expects ID and exactly one further
    // column.
    const QRegularExpression createView(
        QStringLiteral("^CREATE VIEW (\\w+) .*SELECT ID, (\\w+) FROM"),
        QRegularExpression::DotMatchesEverythingOption);
    // Takes both ADD COLUMN X and ADD (X, and yields one column per statement. Like the other
    // patterns it is anchored, so the SQL must begin with the keyword, without leading blanks.
    const QRegularExpression alter(
        QStringLiteral("^ALTER TABLE (\\w+) ADD (?:COLUMN )?\\(?(\\w+) "));
    for (int v = 1; v <= 4; ++v) {
        TJOVAdminScript s;
        TJOVAdminScriptRunner::GetVersionScript(v, s);
        for (const Instr &i :
             Load(system, {s.FileName, s.HeaderName, s.HeaderVersion, s.Kind}, problem)) {
            // The three forms exclude each other; instructions of other forms, such as triggers,
            // add no columns.
            if (const auto m = createTable.match(i.Sql); m.hasMatch()) {
                // Relies on the scripts' layout of one column per line.
                for (const QString &line :
                     m.captured(2).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
                    // The first word is the column name: "ID INTEGER NOT NULL," gives ID. Lines
                    // that begin with CONSTRAINT or INDEX define no column and are skipped.
                    const QString word = line.trimmed().section(QLatin1Char(' '), 0, 0);
                    if (!word.isEmpty() && word != QLatin1String("CONSTRAINT") &&
                        word != QLatin1String("INDEX"))
                        columns << m.captured(1) + QLatin1Char('.') + word.toUpper();
                }
            } else if (const auto m = createView.match(i.Sql); m.hasMatch()) {
                columns << m.captured(1) + QStringLiteral(".ID")
                        << m.captured(1) + QLatin1Char('.') + m.captured(2);
            } else if (const auto m = alter.match(i.Sql); m.hasMatch()) {
                columns << m.captured(1) + QLatin1Char('.') + m.captured(2);
            }
        }
    }
    return columns;
}

TEST_P(CatalogueScripts, VersionScriptsTogetherDefineExactlyTheCatalogue)
{
    QString problem;
    const QSet<QString> scripted = ScriptedColumns(System(), &problem);
    QSet<QString> expected;
    for (const catexpect::Column &c : catexpect::Columns())
        expected << QStringLiteral("%1.%2").arg(QLatin1String(c.Table), QLatin1String(c.Name));
    // The sets are compared in both directions, so that a failure names the columns. With A.ID and
    // A.X expected but A.ID and A.Y scripted, missing holds A.X and extra holds A.Y.
    QStringList missing = QStringList(expected.begin(), expected.end());
    missing.removeIf([&](const QString &k) { return scripted.contains(k); });
    QStringList extra = QStringList(scripted.begin(), scripted.end());
    extra.removeIf([&](const QString &k) { return expected.contains(k); });
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(extra.isEmpty()) << extra.join(QLatin1Char(' ')).toStdString();
}

TEST_P(CatalogueScripts, GeneratorsAndTriggersGiveEveryIdTableItsIds)
{
    if (System() == QLatin1String("mysql"))
        GTEST_SKIP() << "MariaDB assigns ids through AUTO_INCREMENT (checked on the server)";
    QString all;
    QString problem;
    for (int v = 1; v <= 4; ++v) {
        TJOVAdminScript s;
        TJOVAdminScriptRunner::GetVersionScript(v, s);
        // The line feed put after each statement is needed below: the Firebird generator check
        // looks for the name followed by one, even where the statement ends with the name.
        for (const Instr &i :
             Load(System(), {s.FileName, s.HeaderName, s.HeaderVersion, s.Kind}, &problem))
            all += i.Sql + QLatin1Char('\n');
    }
    const bool oracle = System() == QLatin1String("oracle");
    for (const char *table : catexpect::IdTables()) {
        const QString t = QLatin1String(table);
        // The blank or line feed after the name is part of the search. Without it, the generator
        // of a table whose name merely starts with the same letters would be accepted.
        const QString generator = oracle ? QStringLiteral("CREATE SEQUENCE GEN_%1 ").arg(t)
                                         : QStringLiteral("CREATE GENERATOR GEN_%1\n").arg(t);
        EXPECT_TRUE(all.contains(generator)) << table;
        const QString trigger = oracle ? QStringLiteral("BEFORE INSERT ON %1 FOR EACH ROW").arg(t)
                                       : QStringLiteral("FOR %1 ACTIVE BEFORE INSERT").arg(t);
        EXPECT_TRUE(all.contains(trigger)) << table;
        // The id has to come from the generator that carries the table's own name, not from one
        // shared with another table.
        const QString draws = oracle ? QStringLiteral("GEN_%1.NEXTVAL INTO :NEW.ID").arg(t)
                                     : QStringLiteral("NEW.ID = GEN_ID(GEN_%1, 1)").arg(t);
        EXPECT_TRUE(all.contains(draws)) << table;
    }
    if (oracle) { // tables live in the catalogue's tablespace, found there by JOVAdmin's version
                  // lookup
        const QRegularExpression table(
            QStringLiteral("CREATE TABLE (\\w+) \\(.*?\\) TABLESPACE ::SCHEMA::"),
            QRegularExpression::DotMatchesEverythingOption);
        int count = 0;
        // The body only counts; the iterator moves on in the loop's last expression.
        for (auto it = table.globalMatch(all); it.hasNext(); it.next())
            ++count;
        EXPECT_EQ(21, count);
        EXPECT_EQ(21, all.count(QLatin1String("CREATE TABLE ")));
    }
}

INSTANTIATE_TEST_SUITE_P(Systems, CatalogueScripts, testing::Values("mysql", "firebird", "oracle"),
                         [](const testing::TestParamInfo<const char *> &info) {
                             // Puts the system's name into the test name in place of a running
                             // number, so that one system can be picked with a filter.
                             return std::string(info.param);
                         });

} // namespace
