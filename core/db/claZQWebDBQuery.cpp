/*
 * Runs SQL for the web back-end by posting an XML request to the server's scripts and reading the
 * reply. ExecSQL and Open first check that the text and values can travel in XML, then send the
 * same kind of request document. ExecSQL reads a short word or a number; Open builds a DOM tree
 * that is kept together with a position on the current row. Next moves that position, and the
 * field readers look up a child element of the row and convert its text. Field access therefore
 * needs an Open that succeeded and a position that has not run past the last row.
 */
#include "claZQWebDBQuery.h"

#include "claException.h"
#include "claZQGeneralDBException.h"
#include "claZQWebDBConnection.h"
#include "uZQBase64.h"

#include <QBuffer>
#include <QLocale>
#include <QXmlStreamReader>

#include <cmath>

namespace {

// The charset matches RequestDocument, which writes the SQL text and the parameter names as UTF-8.
const QString kContentType = QStringLiteral("text/plain; charset=utf-8");

// Being noreturn lets a function such as FieldByIndex end in a call of it without a return value.
[[noreturn]] void Raise(const QString &message)
{
    throw EZQGeneralDBException(message);
}

[[noreturn]] void RaiseRejected()
{
    Raise(QStringLiteral("Die SQL-Anweisung wurde vom Server abgelehnt."));
}

// Element content: markup characters as entities, and CR as a character reference because XML
// readers turn a raw CR into LF.
QString XmlEscaped(const QString &text)
{
    QString out;
    // Room for a few entities; the string still grows by itself when more are needed.
    out.reserve(text.size() + 16);
    for (QChar c : text) {
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '\r':
            out += QLatin1String("&#13;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

// The first character of text that an XML 1.0 document cannot hold, neither as itself nor as a
// character reference: control characters other than tab, LF and CR, U+FFFE, U+FFFF and halves of
// surrogate pairs that stand alone. -1 when there is none.
int FirstUntransferable(const QString &text)
{
    const int n = int(text.size());
    for (int i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
            return c;
        if (c == 0xFFFE || c == 0xFFFF)
            return c;
        // A complete pair is one valid character: the extra step here and the loop's own step pass
        // over both halves.
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode())) {
                ++i;
                continue;
            }
            return c;
        }
        // A low half that belongs to a pair was consumed with its high half above, so one met here
        // stands alone.
        if (QChar::isLowSurrogate(c))
            return c;
    }
    return -1;
}

// Reads a reply into the document, every text as the server sent it: the DOM parser would drop a
// text of blanks only, so that a value "  " would read as empty (null). The error, or empty.
QString ReadDocument(const QByteArray &reply, QDomDocument &doc)
{
    QXmlStreamReader reader(reply);
    doc = QDomDocument(QDomDocumentType()); // an empty document to build on
    QDomNode current = doc;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            QDomElement element = doc.createElement(reader.qualifiedName().toString());
            for (const QXmlStreamAttribute &a : reader.attributes())
                element.setAttribute(a.qualifiedName().toString(), a.value().toString());
            // appendChild returns the new node, so the following nodes land inside it until the
            // matching end element steps back to the parent.
            current = current.appendChild(element);
            break;
        }
        case QXmlStreamReader::EndElement:
            current = current.parentNode();
            break;
        case QXmlStreamReader::Characters:
            // Text outside the root element, such as a line break after it, is dropped; only an
            // element can take it.
            if (current.isElement())
                current.appendChild(doc.createTextNode(reader.text().toString()));
            break;
        default:
            break;
        }
    }
    // Malformed input also ends the loop and leaves a partly built tree, so the error has to be
    // looked at before the document is used.
    if (reader.hasError())
        return reader.errorString();
    if (doc.documentElement().isNull())
        return QStringLiteral("Das Dokument ist leer.");
    return QString();
}

QString CodePoint(int c)
{
    // Pads to four hex digits: 1 becomes "U+0001", 0xFFFE becomes "U+FFFE".
    return QStringLiteral("U+%1").arg(c, 4, 16, QLatin1Char('0')).toUpper();
}

} // namespace

TZQWebDBQuery::TZQWebDBQuery() = default;
TZQWebDBQuery::~TZQWebDBQuery() = default;

// Null without a connection or with one of another back-end; callers have to check for it.
TZQWebDBConnection *TZQWebDBQuery::WebConnection() const
{
    return dynamic_cast<TZQWebDBConnection *>(Connection());
}

QByteArray TZQWebDBQuery::RequestDocument() const
{
    const TZQWebDBConnection *connection = WebConnection();
    const TZQSQLDialect dialect = connection ? connection->SQLDialect() : sdMySQL;
    // -1 is also what the connection reports when no transaction is open.
    const int transaction = connection ? connection->TransaktionID() : -1;
    QByteArray doc = "<?xml version='1.0' standalone='yes'?><request><sql>";
    doc += XmlEscaped(BuildCommandText(dialect)).toUtf8();
    doc += "</sql><trans>" + QByteArray::number(transaction) + "</trans><params>";
    for (int i = 0; i < Params().Count(); ++i) {
        const TZQGeneralDBParameter *p = Params().ParamByIndex(i);
        // Only blobs travel as parameters, in Base64 because raw bytes cannot stand in XML; other
        // types are skipped here.
        if (p->ParamTyp() != ptBlob)
            continue;
        const QByteArray name = p->ParamName().toUtf8();
        doc += "<" + name + ">" + Base64Encode(p->AsBlob()) + "</" + name + ">";
    }
    doc += "</params></request>";
    return doc;
}

// Runs before the request is built, so a value that cannot be carried raises and nothing reaches
// the server. Blobs need no check, as their Base64 form is plain ASCII.
void TZQWebDBQuery::CheckTransferable() const
{
    const int inText = FirstUntransferable(SQL().Text());
    if (inText >= 0)
        Raise(QStringLiteral("Die SQL-Anweisung enthält das Zeichen %1, das nicht zum Webserver "
                             "übertragen werden kann.")
                  .arg(CodePoint(inText)));
    for (int i = 0; i < Params().Count(); ++i) {
        const TZQGeneralDBParameter *p = Params().ParamByIndex(i);
        if (p->ParamTyp() == ptString || p->ParamTyp() == ptAnsiString) {
            const int c = FirstUntransferable(p->AsText());
            if (c >= 0)
                Raise(QStringLiteral("Der Wert von :%1: enthält das Zeichen %2, das nicht zum "
                                     "Webserver übertragen werden kann.")
                          .arg(p->ParamName(), CodePoint(c)));
        } else if (p->ParamTyp() == ptDouble && !std::isfinite(p->AsDouble())) {
            // NaN and both infinities end here.
            Raise(QStringLiteral("Der Wert von :%1: ist keine endliche Zahl und kann nicht zum "
                                 "Webserver übertragen werden.")
                      .arg(p->ParamName()));
        }
    }
}

int TZQWebDBQuery::ExecSQL()
{
    TZQWebDBConnection *connection = WebConnection();
    if (!connection || SQL().Text().trimmed().isEmpty())
        return 0;
    // Cleared before anything can fail, so that after an error or a plain "true" the caller does
    // not read the id of an earlier insert.
    connection->SetInsertID(-1);
    CheckTransferable();
    const QString reply = connection->Http()
                              .PostForm(connection->ScriptUrl(QStringLiteral("execsql.php")),
                                        QStringLiteral("data"), RequestDocument(), kContentType)
                              .trimmed();
    if (reply == QLatin1String("invalid"))
        RaiseRejected();
    if (reply == QLatin1String("true"))
        return 1;
    // Any other reply has to be a number, taken as the insert id: "42" sets InsertID to 42 and
    // still returns 1, not 42. The error message quotes at most 100 characters, since the reply
    // may be a whole page.
    bool ok = false;
    const int id = reply.toInt(&ok);
    if (!ok)
        throw EConvertError(
            QStringLiteral("'%1' ist kein gültiger Integerwert").arg(reply.left(100)));
    connection->SetInsertID(id);
    return 1;
}

void TZQWebDBQuery::Open()
{
    TZQWebDBConnection *connection = WebConnection();
    if (!connection || SQL().Text().trimmed().isEmpty())
        return;
    CheckTransferable();
    const QByteArray reply =
        connection->Http().PostFormBytes(connection->ScriptUrl(QStringLiteral("open.php")),
                                         QStringLiteral("data"), RequestDocument(), kContentType);
    // Keeping the previous rows would hand the caller another statement's result.
    FResult.reset();
    // Cleared along with the result, because the position is a node of the old document.
    FPosition = QDomElement();
    // The refusal is a bare word and not XML, so it is tested before parsing.
    if (reply.trimmed() == "invalid")
        RaiseRejected();
    // Built in a local first: if parsing fails, FResult stays empty and the query counts as not
    // open.
    auto doc = std::make_unique<QDomDocument>();
    const QString error = ReadDocument(reply, *doc);
    if (!error.isEmpty())
        Raise(QStringLiteral("Ungültige Antwort des Servers: ") + error);
    const QDomElement root = doc->documentElement();
    // With another root element, or no row in it, the position stays null: the query is open but
    // has no current row.
    if (root.tagName() == QLatin1String("rows"))
        FPosition = root.firstChildElement(QStringLiteral("row"));
    // Only the pointer moves, the document stays where it is, so FPosition remains valid.
    FResult = std::move(doc);
}

void TZQWebDBQuery::Next()
{
    if (!FResult)
        Raise(QStringLiteral("Es ist keine Datenbankanfrage aktiv!"));
    // Past the last row a further call changes nothing.
    if (FPosition.isNull())
        return;
    // After the last row the sibling is null and its tag name empty, so the position becomes null;
    // a sibling with another name ends the walk as well.
    const QDomElement next = FPosition.nextSiblingElement();
    FPosition = next.tagName() == QLatin1String("row") ? next : QDomElement();
}

int TZQWebDBQuery::RecordCount()
{
    if (!FResult)
        return -1;
    const QDomElement root = FResult->documentElement();
    if (root.tagName() != QLatin1String("rows"))
        return -1;
    // Walks the children on each call without touching the current position; an empty "rows" gives
    // 0, while -1 means there is no row set.
    int count = 0;
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        ++count;
    return count;
}

QDomElement TZQWebDBQuery::FieldByName(const QString &fieldName) const
{
    if (!FResult)
        Raise(QStringLiteral("Es ist keine Datenbankanfrage aktiv!"));
    if (FPosition.isNull())
        Raise(QStringLiteral("Positionszeiger steht auf keinen gültigen Datensatz!"));
    // XML names are case-sensitive, so the lower-cased name finds only tags the server wrote in
    // lower case; of several equal ones the first counts.
    const QDomElement field = FPosition.firstChildElement(fieldName.toLower());
    if (field.isNull())
        Raise(QStringLiteral("Datenbankfeld wurde nicht gefunden!"));
    return field;
}

QDomElement TZQWebDBQuery::FieldByIndex(int fieldIndex) const
{
    if (!FResult)
        Raise(QStringLiteral("Es ist keine Datenbankanfrage aktiv!"));
    if (FPosition.isNull())
        Raise(QStringLiteral("Positionszeiger steht auf keinen gültigen Datensatz!"));
    // Indexes start at 0 and count the row's child elements in document order; a negative or too
    // large one falls through to the exception.
    int i = 0;
    for (QDomElement e = FPosition.firstChildElement(); !e.isNull();
         e = e.nextSiblingElement(), ++i)
        if (i == fieldIndex)
            return e;
    Raise(QStringLiteral("Datenbankfeld wurde nicht gefunden!"));
}

QString TZQWebDBQuery::TextOf(const QDomElement &field) const
{
    const QString text = field.text();
    // The attribute's presence decides, whatever its value. Each decoded byte becomes the
    // character of the same code, so byte 0xE4 reads as "ä".
    if (field.hasAttribute(QStringLiteral("base64")))
        return QString::fromLatin1(Base64Decode(text.toLatin1()));
    return text;
}

namespace {

int ToInteger(const QString &text)
{
    // Empty stands for NULL and reads as 0. Blanks alone are not empty: they trim to nothing, fail
    // to convert and raise, as "12.0" does.
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        throw EZQGeneralDBException(QStringLiteral("Typumwandlung fehlgeschlagen"));
    return value;
}

// The peer writes numbers with a decimal point; the user's locale plays no part.
double ToFloat(const QString &text)
{
    if (text.isEmpty())
        return 0.0;
    bool ok = false;
    QString normal = text.trimmed();
    // A decimal comma is accepted too: "3,14" reads as 3.14. There are no group separators:
    // "1,234.5" becomes "1.234.5" and raises.
    normal.replace(QLatin1Char(','), QLatin1Char('.'));
    const double value = QLocale::c().toDouble(normal, &ok);
    if (!ok)
        throw EZQGeneralDBException(QStringLiteral("Typumwandlung fehlgeschlagen"));
    return value;
}

std::unique_ptr<QIODevice> ToStream(const QDomElement &field)
{
    const QString text = field.text();
    // An empty field yields no stream at all, so callers have to test for nullptr.
    if (text.isEmpty())
        return nullptr;
    auto stream = std::make_unique<QBuffer>();
    // The buffer keeps its own data, so the stream stays usable after the query moves on or is
    // reopened.
    stream->setData(field.hasAttribute(QStringLiteral("base64")) ? Base64Decode(text.toLatin1())
                                                                 : text.toLatin1());
    stream->open(QIODevice::ReadOnly);
    return stream;
}

} // namespace

QString TZQWebDBQuery::FieldAsString(const QString &fieldName)
{
    return TextOf(FieldByName(fieldName));
}

QString TZQWebDBQuery::FieldAsString(int fieldIndex)
{
    return TextOf(FieldByIndex(fieldIndex));
}

double TZQWebDBQuery::FieldAsFloat(const QString &fieldName)
{
    // TextOf comes first, so a number sent in Base64 is decoded before it is converted.
    return ToFloat(TextOf(FieldByName(fieldName)));
}

double TZQWebDBQuery::FieldAsFloat(int fieldIndex)
{
    return ToFloat(TextOf(FieldByIndex(fieldIndex)));
}

int TZQWebDBQuery::FieldAsInteger(const QString &fieldName)
{
    return ToInteger(TextOf(FieldByName(fieldName)));
}

int TZQWebDBQuery::FieldAsInteger(int fieldIndex)
{
    return ToInteger(TextOf(FieldByIndex(fieldIndex)));
}

std::unique_ptr<QIODevice> TZQWebDBQuery::FieldAsStream(const QString &fieldName)
{
    // Takes the element itself instead of TextOf, so decoded bytes go straight into the stream
    // without a detour through a string.
    return ToStream(FieldByName(fieldName));
}

std::unique_ptr<QIODevice> TZQWebDBQuery::FieldAsStream(int fieldIndex)
{
    return ToStream(FieldByIndex(fieldIndex));
}

bool TZQWebDBQuery::FieldExists(const QString &fieldName)
{
    // Answers false where the other field functions would raise; it looks at the current row only.
    if (!FResult || FPosition.isNull())
        return false;
    return !FPosition.firstChildElement(fieldName.toLower()).isNull();
}

bool TZQWebDBQuery::FieldIsNull(const QString &fieldName)
{
    // The reply does not tell NULL from an empty text, so both count as null, while a text of
    // blanks does not. A missing field raises.
    return FieldByName(fieldName).text().isEmpty();
}

bool TZQWebDBQuery::FieldIsNull(int fieldIndex)
{
    return FieldByIndex(fieldIndex).text().isEmpty();
}
