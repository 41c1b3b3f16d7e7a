/*
 * Turns an XML script file into SQL statements and runs them one after the other on an ADO
 * connection. A script record is resolved to a path, the file's header is compared, and each node
 * below "instructions" passes through placeholder replacement, execution and a log call. A failing
 * step becomes a log entry and a false result while later steps still run; XML that cannot be
 * parsed raises an exception instead. The protocol and one of the two parameter references must be
 * set before a run, because they decide the folder, the password quoting and the values that go
 * into the text.
 */
#include "claJOVAdminScriptRunner.h"

#include "claADOConnection.h"
#include "claADOException.h"
#include "claADOQuery.h"
#include "claZQScriptParams.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>

const TJOVAdminScript TJOVAdminScriptRunner::ScriptSchema = {
    QStringLiteral("SCHEMA"), QStringLiteral("jov_schema.xml"), QStringLiteral("CREATE_SCHEMA"),
    QStringLiteral("1.0")};
// Shares file and header with ScriptUserDefault. Only Kind differs, and Replace uses it to choose
// between the owner's login and the default user's.
const TJOVAdminScript TJOVAdminScriptRunner::ScriptUserOwner = {
    QStringLiteral("OWNER"), QStringLiteral("jov_user.xml"), QStringLiteral("CREATE_USER"),
    QStringLiteral("1.0")};
const TJOVAdminScript TJOVAdminScriptRunner::ScriptUserDefault = {
    QStringLiteral("DEFAULTUSER"), QStringLiteral("jov_user.xml"), QStringLiteral("CREATE_USER"),
    QStringLiteral("1.0")};
const TJOVAdminScript TJOVAdminScriptRunner::ScriptOwner = {
    QStringLiteral("OWNER"), QStringLiteral("jov_owner.xml"), QStringLiteral("PRIVILEGES_OWNER"),
    QStringLiteral("1.0")};
const TJOVAdminScript TJOVAdminScriptRunner::ScriptDefault = {
    QStringLiteral("DEFAULTUSER"), QStringLiteral("jov_default.xml"),
    QStringLiteral("PRIVILEGES_DEFAULTUSER"), QStringLiteral("1.0")};
const TJOVAdminScript TJOVAdminScriptRunner::ScriptDelete = {
    QStringLiteral("DELETE"), QStringLiteral("jov_delete.xml"), QStringLiteral("DELETE_DB"),
    QStringLiteral("1.0")};
// The user name is filled in only while the create parameters are set, so the drop-user scripts
// must run before the caller clears them. With the delete parameters alone "::USERNAME::" would
// stay in the statement.
const TJOVAdminScript TJOVAdminScriptRunner::ScriptDropUserOwner = {
    QStringLiteral("OWNER"), QStringLiteral("jov_drop_user.xml"), QStringLiteral("DROP_USER"),
    QStringLiteral("1.0")};
const TJOVAdminScript TJOVAdminScriptRunner::ScriptDropUserDefault = {
    QStringLiteral("DEFAULTUSER"), QStringLiteral("jov_drop_user.xml"), QStringLiteral("DROP_USER"),
    QStringLiteral("1.0")};
const TJOVAdminScript TJOVAdminScriptRunner::ScriptDropSchema = {
    QStringLiteral("SCHEMA"), QStringLiteral("jov_drop_schema.xml"), QStringLiteral("DROP_SCHEMA"),
    QStringLiteral("1.0")};

namespace {

// Placeholders are matched case-sensitively; one spelled differently stays in the statement as it
// is.
const QString kSchema = QStringLiteral("::SCHEMA::");
const QString kUserName = QStringLiteral("::USERNAME::");
// Its presence in a statement also decides whether ExecuteScriptInstruction asks the server for
// its backslash mode.
const QString kPasswort = QStringLiteral("::PASSWORT::");

struct TScriptLogTexts
{
    // Compared case-sensitively with the instruction's "typ" attribute.
    const char *Typ;
    int Message;
    int Error;
};

// Message and error positions per instruction kind; the first row is the default.
const TScriptLogTexts kLogTexts[] = {
    {"", 126, 160},
    {"LOGIN", 127, 163},
    {"SCRIPTNOTFOUND", -1, 161},
    {"SCRIPTHEADERWRONG", -1, 162},
    {"CREATE_SCHEMA", 130, 164},
    {"CREATE_USER", 131, 165},
    {"GRANT_USER_PRIVILEGES", 132, 166},
    {"DISABLE_UNIQUE", 133, 167},
    {"DISABLE_FOREIGNKEYS", 134, 168},
    {"SET_SQL_MODE", 135, 169},
    {"SELECT_DB", 136, 170},
    {"CREATE_TABLE", 137, 171},
    {"CREATE_VIEW", 138, 172},
    {"CREATE_TRIGGER", 139, 173},
    {"CREATE_INDEX", 140, 174},
    {"ALTER_TABLE", 141, 175},
    {"DELETE_DATA", 142, 176},
    {"DROP_SCHEMA", 143, 177},
    {"SET_OLD_UNIQUE", 144, 178},
    {"SET_OLD_FOREIGNKEYS", 145, 179},
    {"SET_OLD_SQL_MODE", 146, 180},
    {"CREATE_ALIAS", 147, 181},
    {"CREATE_GENERATOR", 148, 182},
    {"INIT_GENERATOR", 149, 183},
    {"CREATE_ROLE", 150, 184},
    {"GRANT_ROLE", 151, 185},
    {"CREATE_SYNONYM", 152, 186},
    {"GRANT_TABLE", 153, 187},
    {"DROP_SYNONYM", 154, 188},
    {"DROP_ROLE", 155, 189},
    {"IMAGESIZESTART", 156, 190},
    {"IMAGESIZEEXECUTE", 157, 191},
    {"IMAGESIZECLOSE", 158, 192},
    {"DROP_USER", 229, 230},
};

} // namespace

// An empty result is the signal ScriptPath tests for. The switch has no default label, so a
// compiler that checks enum switches can point at a system added later.
QString TJOVAdminScriptRunner::GetScriptFolder(const QString &protocol)
{
    switch (ScriptDBSystem(protocol)) {
    case asFirebird:
        return QStringLiteral("firebird");
    case asMySQL:
        return QStringLiteral("mysql");
    case asOracle:
        return QStringLiteral("oracle");
    case asNone:
        break;
    }
    return QString();
}

QString TJOVAdminScriptRunner::ScriptPath() const
{
    const QString folder = GetScriptFolder();
    if (folder.isEmpty())
        return QString();
    // An empty root stays empty, which gives the relative path "mysql/"; adding the slash there
    // would make it "/mysql/", an absolute path. A root of "app/db" gives "app/db/mysql/".
    QString root = FScriptRoot;
    if (!root.isEmpty() && !root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    return root + folder + QLatin1Char('/');
}

bool TJOVAdminScriptRunner::GetVersionScript(int index, QString &kind, QString &headerVersion,
                                             QString &headerName, QString &fileName)
{
    TJOVAdminScript script;
    // On an unknown index the four output arguments keep the values they had.
    if (!GetVersionScript(index, script))
        return false;
    kind = script.Kind;
    headerVersion = script.HeaderVersion;
    headerName = script.HeaderName;
    fileName = script.FileName;
    return true;
}

bool TJOVAdminScriptRunner::GetVersionScript(int index, TJOVAdminScript &script)
{
    switch (index) {
    case 1:
    case 2:
    case 3:
    case 4:
        // Index 3 gives kind "TABLES_V3", file "jov_db_v3.xml" and header "DB_V3" with version
        // "1.1". Such a kind is neither "OWNER" nor "DEFAULTUSER", so Replace fills in only the
        // schema name.
        script.Kind = QStringLiteral("TABLES_V%1").arg(index);
        script.FileName = QStringLiteral("jov_db_v%1.xml").arg(index);
        script.HeaderName = QStringLiteral("DB_V%1").arg(index);
        // CheckScriptHeader compares this text with the file, so a new header version in a script
        // file needs the same change here, or the script is refused.
        script.HeaderVersion =
            (index == 2 || index == 3) ? QStringLiteral("1.1") : QStringLiteral("1.0");
        return true;
    case -1:
        script = ScriptDelete;
        return true;
    default:
        return false;
    }
}

bool TJOVAdminScriptRunner::ExecuteScript(const TJOVAdminScript &script, TADOConnection &connection)
{
    const QString path = ScriptPath();
    // Without a script folder the bare file name is used, which is then looked up relative to the
    // working directory.
    return ExecuteScript(script.Kind, path.isEmpty() ? script.FileName : path + script.FileName,
                         script.HeaderName, script.HeaderVersion, connection);
}

bool TJOVAdminScriptRunner::ExecuteScript(const QString &kind, const QString &fileName,
                                          const QString &headerName, const QString &headerVersion,
                                          TADOConnection &connection)
{
    // Logged before the file is looked at, so a missing or refused script also shows its start and
    // end lines around the error.
    Log(false, TextScriptStart, QString(), {headerName, headerVersion});
    bool result = false;
    QFile file(fileName);
    // isFile() rules out a folder of that name and open() a file that cannot be read; both are
    // reported as a script not found.
    if (!QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly)) {
        LogScriptError(QStringLiteral("SCRIPTNOTFOUND"),
                       {DetailText(QDir::toNativeSeparators(fileName))});
    } else {
        QDomDocument document;
        QString parseError;
        int line = 0;
        int column = 0;
        if (!document.setContent(&file, &parseError, &line, &column))
            throw EJOVAdminScriptFile(QStringLiteral("%1 (Zeile %2, Spalte %3): %4")
                                          .arg(QDir::toNativeSeparators(fileName))
                                          .arg(line)
                                          .arg(column)
                                          .arg(parseError));
        const QDomElement root = document.documentElement();
        const QDomElement instructions = root.firstChildElement(QStringLiteral("instructions"));
        // A script without instructions is refused like one with a wrong header: it cannot be
        // the script that was asked for.
        if (!CheckScriptHeader(root.firstChildElement(QStringLiteral("header")), headerName,
                               headerVersion) ||
            instructions.isNull()) {
            LogScriptError(QStringLiteral("SCRIPTHEADERWRONG"),
                           {DetailText(QDir::toNativeSeparators(fileName))});
        } else {
            // Starts as true, so an empty "instructions" element counts as a success.
            result = true;
            // Walks all nodes, not just elements: stray text or CDATA between the instructions
            // reaches ExecuteScriptInstruction and is logged as a failed step rather than passed
            // over.
            for (QDomNode node = instructions.firstChild(); !node.isNull();
                 node = node.nextSibling()) {
                if (node.isComment() || node.isProcessingInstruction())
                    continue;
                // The call has to stay on the left of the &&. With the operands swapped, the first
                // failure would short-circuit the expression and the remaining instructions would
                // not run.
                result = ExecuteScriptInstruction(kind, node, connection) && result;
            }
        }
    }
    Log(false, TextScriptEnd, QString(), {headerName, headerVersion});
    return result;
}

bool TJOVAdminScriptRunner::CheckScriptHeader(const QDomElement &header, const QString &headerName,
                                              const QString &headerVersion)
{
    if (header.isNull())
        return false;
    const QDomElement name = header.firstChildElement(QStringLiteral("name"));
    const QDomElement version = header.firstChildElement(QStringLiteral("version"));
    // text() of a missing element is an empty string, so without this test a missing name or
    // version would match an empty expected value.
    if (name.isNull() || version.isNull())
        return false;
    return name.text() == headerName && version.text() == headerVersion;
}

bool TJOVAdminScriptRunner::ExecuteScriptInstruction(const QString &kind,
                                                     const QDomNode &instruction,
                                                     TADOConnection &connection)
{
    // A text node converts to a null element; its value is then null too, and the step ends below
    // with the default error text.
    const QDomElement element = instruction.toElement();
    const QDomElement value = element.firstChildElement(QStringLiteral("value"));
    // Every step is told by a name: its label, else its kind, else the element's own name.
    QString name;
    // The label goes through the log variant of the replacement, which does not reject a bad name.
    // Without run references it comes back empty and the label falls back to the kind.
    if (!element.isNull())
        name = ReplaceScriptPlaceholdersForLog(kind, element.attribute(QStringLiteral("name")));
    const QString typ = element.attribute(QStringLiteral("typ"));
    if (name.isEmpty())
        name = !typ.isEmpty() ? typ : element.isNull() ? instruction.nodeName() : element.tagName();
    if (element.isNull() || value.isNull()) {
        // no kind: the default error text
        LogScriptError(
            QString(),
            {name, DetailText(QStringLiteral("Der Schritt hat keine Anweisung (kein <value>)."))});
        return false;
    }
    try {
        const QString text = value.text();
        // The server is asked only when a password is to be quoted; for other statements the flag
        // has no effect. The question stands inside the try block, so a failure there fails just
        // this step.
        const bool escapes = text.contains(kPasswort) ? SessionBackslashEscapes(connection) : true;
        TADOQuery query(&connection);
        // Colons in DDL (Oracle's :NEW, default values) must reach the server unchanged.
        query.SetParamCheck(false);
        query.SetSQL(ReplaceScriptPlaceholders(kind, text, escapes));
        query.ExecSQL();
    } catch (const EDatabaseError &e) {
        // The server's own words, without the tags of the driver and its manager.
        LogScriptError(typ, {name, DetailText(e.ServerText())});
        return false;
    } catch (const std::exception &e) {
        LogScriptError(typ, {name, DetailText(ExceptionMessage(e))});
        return false;
    } catch (...) {
        LogScriptError(typ, {name, DetailText(QStringLiteral("Unbekannter Fehler"))});
        return false;
    }
    LogScriptMessage(typ, {name});
    return true;
}

// MySQL treats the backslash in a string as an escape character unless the session's sql_mode
// contains NO_BACKSLASH_ESCAPES. The mode is read anew for each statement with a password, because
// an earlier step of the script may have changed it. A mode of
// "STRICT_TRANS_TABLES,NO_BACKSLASH_ESCAPES" gives false.
bool TJOVAdminScriptRunner::SessionBackslashEscapes(TADOConnection &connection) const
{
    if (ScriptDBSystem(FProtocol) != asMySQL)
        return false;
    TADOQuery query(&connection);
    query.SetParamCheck(false);
    query.SetSQL(QStringLiteral("SELECT @@SESSION.sql_mode AS MODE"));
    query.Open();
    return !query.Fields(0).AsString().contains(QLatin1String("NO_BACKSLASH_ESCAPES"),
                                                Qt::CaseInsensitive);
}

QString TJOVAdminScriptRunner::ReplaceScriptPlaceholders(const QString &kind, const QString &text,
                                                         bool backslashEscapes) const
{
    return Replace(kind, text, false, backslashEscapes);
}

QString TJOVAdminScriptRunner::ReplaceScriptPlaceholdersForLog(const QString &kind,
                                                               const QString &text) const
{
    // The last argument has no effect here, since the log branch writes "***" without quoting
    // anything.
    return Replace(kind, text, true, true);
}

QString TJOVAdminScriptRunner::Replace(const QString &kind, const QString &text, bool forLog,
                                       bool backslashEscapes) const
{
    // The create parameters win if both references are set.
    const TZQScriptParams *params = FCreateParams ? FCreateParams : FDeleteParams;
    if (!params)
        return QString();
    const TJOVAdminDBSystem system = ScriptDBSystem(FProtocol);
    // Checks a name only on its way to the server. The log variant lets a bad name through, so the
    // label of the failing step can still show it.
    auto name = [forLog](const QString &value, const char *what) {
        if (!forLog && !IsScriptIdentifier(value))
            throw EJOVAdminScriptValue(
                QStringLiteral("Der %1 \"%2\" ist kein gültiger Name (erlaubt sind Buchstaben, "
                               "Ziffern und Unterstriche, am Anfang ein Buchstabe).")
                    .arg(QLatin1String(what), value));
        return value;
    };

    QString result = text;
    // Done before any value is inserted, so the removal touches the script's text and not a
    // password.
    result.remove(QChar(13));
    // The contains() test is more than a shortcut: name() would otherwise check, and possibly
    // reject, a schema name that the statement does not use.
    if (result.contains(kSchema))
        result.replace(kSchema, name(params->Schema(), "Schemaname"));
    // A delete run stops here, whatever its kind.
    if (params != FCreateParams)
        return result;
    QString user;
    QString passwort;
    if (kind == QLatin1String("OWNER")) {
        user = params->OwnerUser();
        passwort = params->OwnerPasswort();
    } else if (kind == QLatin1String("DEFAULTUSER")) {
        user = params->DefaultUser();
        passwort = params->DefaultPasswort();
    } else {
        // Other kinds have no user, so user placeholders in their text stay as they stand.
        return result;
    }
    if (result.contains(kUserName))
        result.replace(kUserName, name(user, "Benutzername"));
    // The password goes in last. If it came before the user name, a password containing
    // "::USERNAME::" would itself be altered by that replacement.
    if (result.contains(kPasswort))
        result.replace(kPasswort, forLog ? QStringLiteral("***")
                                         : QuoteScriptPassword(system, passwort, backslashEscapes));
    return result;
}

void TJOVAdminScriptRunner::ScriptLogTexts(const QString &typ, int &message, int &error)
{
    for (const TScriptLogTexts &row : kLogTexts) {
        // Skips the default row, whose Typ is empty. "CREATE_TABLE" gives 137 and 171; an unlisted
        // kind drops out of the loop and gets 126 and 160.
        if (row.Typ[0] != '\0' && typ == QLatin1String(row.Typ)) {
            message = row.Message;
            error = row.Error;
            return;
        }
    }
    // Relies on the default row staying first in the table.
    message = kLogTexts[0].Message;
    error = kLogTexts[0].Error;
}

void TJOVAdminScriptRunner::LogScriptMessage(const QString &typ, const QVariantList &args)
{
    int message = -1;
    int error = -1;
    ScriptLogTexts(typ, message, error);
    Log(false, message, typ, args);
}

void TJOVAdminScriptRunner::LogScriptError(const QString &typ, const QVariantList &args)
{
    int message = -1;
    int error = -1;
    ScriptLogTexts(typ, message, error);
    Log(true, error, typ, args);
}

QString TJOVAdminScriptRunner::DetailText(const QString &detail)
{
    return QStringLiteral("\r\n\r\n") + detail + QStringLiteral("\r\n");
}

void TJOVAdminScriptRunner::Log(bool error, int textIndex, const QString &typ,
                                const QVariantList &args)
{
    // Calling an empty std::function throws, so without a listener the run goes on silently and
    // its return value is the only report.
    if (!OnLog)
        return;
    TJOVAdminScriptLogEntry entry;
    entry.Error = error;
    entry.TextIndex = textIndex;
    entry.Typ = typ;
    entry.Args = args;
    OnLog(this, entry);
}
