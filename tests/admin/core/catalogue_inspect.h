/*
 * Reads the structure of a catalogue from the system tables of MariaDB or Firebird and brings both
 * into one common form. A small descriptor says which system and schema to query, and the open
 * connection is passed in by the caller. Columns and index leads are queried separately, each with
 * one statement per system whose result columns carry the same meaning. The structure dump then
 * combines both with Firebird's generators and triggers into sorted lines, so two catalogues on
 * the same system can be compared with a plain list comparison.
 */
#pragma once

// What the servers' own catalogue tables say about a catalogue: columns with type class, length,
// nullability and default; indexes; generators and triggers. Sorted text lines, so that two
// catalogues can be compared as a whole.

#include "catalogue_expected.h"
#include "catalogue_fixture.h"
#include "claADOConnection.h"
#include "claADOQuery.h"

#include <QMap>
#include <QStringList>

namespace catinspect {

// The catalogue to look at: a test catalogue, or any schema (MariaDB) or file (Firebird) that a
// connection reaches.
class Where
{
public:
    // Deliberately not explicit: the tests pass a test catalogue straight to Columns, IndexLeads
    // or Structure and it converts on the way.
    Where(const testcat::TTestCatalogue &cat) : FLayer(cat.Layer()), FSchema(cat.Schema()) {}
    Where(testcat::System layer, const QString &schema) : FLayer(layer), FSchema(schema) {}
    testcat::System Layer() const { return FLayer; }
    const QString &Schema() const { return FSchema; }

private:
    testcat::System FLayer;
    // Used only in the MariaDB queries, where one server holds many schemas. The Firebird queries
    // need no such filter, because the connection already leads to a single database file.
    QString FSchema;
};

// One column in the form shared by both systems. A default-constructed value is nullable and has
// no kind, so a lookup that finds nothing cannot pass for a NOT NULL column.
struct ColumnInfo
{
    QString Kind; // catexpect::KindName, or the server's own type name when it fits no class
    int Length = 0;
    bool Nullable = true;
    QString Default;
    QString Collation; // MariaDB only
};

// "TABLE.COLUMN" (upper case) -> description, for every relation whose name begins with JOV_.
inline QMap<QString, ColumnInfo> Columns(TADOConnection &con, const Where &cat)
{
    // The map keeps its keys in order, so walking through it gives the columns sorted by table and
    // name, whatever order the server returned them in.
    QMap<QString, ColumnInfo> result;
    TADOQuery q(&con);
    if (cat.Layer() == testcat::System::MariaDB) {
        // Names are raised to upper case because MariaDB may store table names in lower case,
        // depending on its settings, while the expected list is in upper case.
        q.SetSQL(QStringLiteral(
            "SELECT UPPER(TABLE_NAME) AS T, UPPER(COLUMN_NAME) AS C, DATA_TYPE AS DT, "
            "CHARACTER_MAXIMUM_LENGTH AS LEN, IS_NULLABLE AS N, COLUMN_DEFAULT AS D, "
            "COLLATION_NAME AS COLL FROM information_schema.columns "
            "WHERE table_schema = :S AND UPPER(table_name) LIKE 'JOV%'"));
        q.Parameters().ParamByName(QStringLiteral("S")).SetValue(cat.Schema());
        q.Open();
        for (; !q.Eof(); q.Next()) {
            ColumnInfo info;
            const QString dt = q.FieldByName(QStringLiteral("DT")).AsString().toLower();
            // A type outside the five classes keeps its own name. A column made as smallint, for
            // example, is then reported as "is smallint" instead of being taken for an integer.
            info.Kind = dt == QLatin1String("int")        ? QStringLiteral("integer")
                        : dt == QLatin1String("double")   ? QStringLiteral("float")
                        : dt == QLatin1String("varchar")  ? QStringLiteral("text")
                        : dt == QLatin1String("longblob") ? QStringLiteral("blob")
                        : dt == QLatin1String("longtext") ? QStringLiteral("longtext")
                                                          : dt;
            // The length is read for varchar only. MariaDB also reports one for longtext,
            // 4294967295, which does not fit into an int.
            if (info.Kind == QLatin1String("text"))
                info.Length = q.FieldByName(QStringLiteral("LEN")).AsInteger();
            info.Nullable = q.FieldByName(QStringLiteral("N")).AsString() == QLatin1String("YES");
            info.Default = q.FieldByName(QStringLiteral("D")).AsString();
            info.Collation = q.FieldByName(QStringLiteral("COLL")).AsString();
            result.insert(q.FieldByName(QStringLiteral("T")).AsString() + QLatin1Char('.') +
                              q.FieldByName(QStringLiteral("C")).AsString(),
                          info);
        }
    } else {
        // Column properties in Firebird may come from the column itself or from the domain behind
        // it, so COALESCE takes the column's own null flag and default first and falls back on the
        // domain. TRIM removes the padding of the system names, without which the map keys would
        // not match. The default is stored as a text blob and is cast so that it reads as an
        // ordinary string.
        q.SetSQL(QStringLiteral(
            "SELECT TRIM(rf.RDB$RELATION_NAME) AS T, TRIM(rf.RDB$FIELD_NAME) AS C, "
            "f.RDB$FIELD_TYPE AS FT, f.RDB$FIELD_SUB_TYPE AS ST, f.RDB$CHARACTER_LENGTH AS LEN, "
            "COALESCE(rf.RDB$NULL_FLAG, f.RDB$NULL_FLAG, 0) AS NF, "
            "CAST(COALESCE(rf.RDB$DEFAULT_SOURCE, f.RDB$DEFAULT_SOURCE) AS VARCHAR(100)) AS D "
            "FROM RDB$RELATION_FIELDS rf JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = "
            "rf.RDB$FIELD_SOURCE "
            "WHERE rf.RDB$RELATION_NAME STARTING WITH 'JOV_'"));
        q.Open();
        for (; !q.Eof(); q.Next()) {
            ColumnInfo info;
            const int ft = q.FieldByName(QStringLiteral("FT")).AsInteger();
            const int st = q.FieldByName(QStringLiteral("ST")).AsInteger();
            // Field type 261 covers both kinds of blob, so the subtype decides: 0 gives blob, 1
            // gives longtext. Any other pair is spelled out, so type 261 with subtype 2 becomes
            // "fbtype261/2" and fails the comparison with its numbers in the message.
            info.Kind = ft == 8                ? QStringLiteral("integer")
                        : ft == 27             ? QStringLiteral("float")
                        : ft == 37             ? QStringLiteral("text")
                        : ft == 261 && st == 0 ? QStringLiteral("blob")
                        : ft == 261 && st == 1 ? QStringLiteral("longtext")
                                               : QStringLiteral("fbtype%1/%2").arg(ft).arg(st);
            info.Length = q.FieldByName(QStringLiteral("LEN")).AsInteger();
            info.Nullable = q.FieldByName(QStringLiteral("NF")).AsInteger() == 0;
            // Firebird keeps the default as source text including the keyword, so a zero default
            // reads "DEFAULT 0" here and plain "0" on MariaDB. Checks that serve both systems must
            // allow for that.
            info.Default = q.FieldByName(QStringLiteral("D")).AsString().trimmed();
            result.insert(q.FieldByName(QStringLiteral("T")).AsString() + QLatin1Char('.') +
                              q.FieldByName(QStringLiteral("C")).AsString(),
                          info);
        }
    }
    return result;
}

// "TABLE.COLUMN" of every column that leads an index (upper case), with "!" appended for unique
// ones.
inline QStringList IndexLeads(TADOConnection &con, const Where &cat)
{
    // A column that leads two indexes appears twice, and primary keys count as indexes too. The
    // exclamation mark says that the index is unique; where the index spans several columns, the
    // leading one alone may still repeat.
    QStringList result;
    TADOQuery q(&con);
    if (cat.Layer() == testcat::System::MariaDB) {
        // Positions within an index start at 1 in MariaDB, so this condition keeps only the
        // leading column.
        q.SetSQL(QStringLiteral(
            "SELECT UPPER(TABLE_NAME) AS T, UPPER(COLUMN_NAME) AS C, NON_UNIQUE AS NU "
            "FROM information_schema.statistics "
            "WHERE table_schema = :S AND SEQ_IN_INDEX = 1"));
        q.Parameters().ParamByName(QStringLiteral("S")).SetValue(cat.Schema());
    } else {
        // Firebird counts index positions from 0 and stores a unique flag, the reverse of
        // MariaDB's NON_UNIQUE. Subtracting it from 1 gives both the same sense: flag 1 becomes 0,
        // meaning unique, and an empty flag becomes 1.
        q.SetSQL(QStringLiteral(
            "SELECT TRIM(i.RDB$RELATION_NAME) AS T, TRIM(s.RDB$FIELD_NAME) AS C, "
            "1 - COALESCE(i.RDB$UNIQUE_FLAG, 0) AS NU FROM RDB$INDICES i "
            "JOIN RDB$INDEX_SEGMENTS s ON s.RDB$INDEX_NAME = i.RDB$INDEX_NAME "
            "WHERE s.RDB$FIELD_POSITION = 0 AND i.RDB$RELATION_NAME STARTING WITH 'JOV_'"));
    }
    // Both statements name their results T, C and NU, so one loop can read either.
    q.Open();
    for (; !q.Eof(); q.Next())
        result << q.FieldByName(QStringLiteral("T")).AsString() + QLatin1Char('.') +
                      q.FieldByName(QStringLiteral("C")).AsString() +
                      (q.FieldByName(QStringLiteral("NU")).AsInteger() == 0 ? QStringLiteral("!")
                                                                            : QString());
    // Neither query has an ORDER BY, so without sorting equal catalogues could give lists in
    // different order.
    result.sort();
    return result;
}

// The whole structure as sorted lines: columns, index leads and, on Firebird, generators and
// triggers of the catalogue.
inline QStringList Structure(TADOConnection &con, const Where &cat)
{
    QStringList lines;
    const auto columns = Columns(con, cat);
    // Each arg call fills the lowest placeholders still open, so the calls must stay in this
    // order. On MariaDB the view counter gives "JOV_IMAGE.VIEWCOUNT integer(0) not-null default=0"
    // with an empty collation at the end.
    for (auto it = columns.begin(); it != columns.end(); ++it)
        lines << QStringLiteral("%1 %2(%3) %4 default=%5 %6")
                     .arg(it.key(), it->Kind)
                     .arg(it->Length)
                     .arg(it->Nullable ? QStringLiteral("null") : QStringLiteral("not-null"),
                          it->Default, it->Collation);
    for (const QString &index : IndexLeads(con, cat))
        lines << QStringLiteral("index ") + index;
    if (cat.Layer() == testcat::System::Firebird) {
        TADOQuery q(&con);
        // The system flag filter leaves out what Firebird creates for itself. Generators and
        // triggers are compared by name only, so a trigger with a changed body gives the same
        // line.
        q.SetSQL(QStringLiteral(
            "SELECT 'generator ' || TRIM(RDB$GENERATOR_NAME) AS L FROM RDB$GENERATORS "
            "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
            "UNION ALL SELECT 'trigger ' || TRIM(RDB$TRIGGER_NAME) || ' on ' || "
            "TRIM(RDB$RELATION_NAME) FROM RDB$TRIGGERS "
            "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
        q.Open();
        for (; !q.Eof(); q.Next())
            lines << q.Fields(0).AsString();
    }
    // Sorted once more as a whole, because the index, generator and trigger lines were appended
    // after the columns.
    lines.sort();
    return lines;
}

} // namespace catinspect
