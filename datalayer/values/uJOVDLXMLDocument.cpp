/*
 * Holds a document as a tree of elements, builds that tree from XML tokens, writes it back
 * recursively, and converts dates, numbers and Booleans to and from text. Reading runs from
 * JOVDLParseXML through ReadTree; writing runs from JOVDLWriteXML through WriteElement, with
 * AppendEscaped preparing text and attribute values. The value functions stand apart from the
 * tree, so callers convert the strings they take from it or put into it. The Try functions report
 * failure by their result, and the DocStrTo functions wrap them and raise EConvertError instead.
 */
#include "uJOVDLXMLDocument.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>
#include <QXmlStreamReader>

#include <cmath>
#include <limits>

// ---------------------------------------------------------------------------------------------
// Element

QString TJOVDLXMLElement::Attribute(const QString &AName) const
{
    for (const auto &a : FAttributes)
        if (a.first == AName)
            return a.second;
    // A missing attribute and one with an empty value look alike here; HasAttribute tells them
    // apart.
    return QString();
}

bool TJOVDLXMLElement::HasAttribute(const QString &AName) const
{
    for (const auto &a : FAttributes)
        if (a.first == AName)
            return true;
    return false;
}

void TJOVDLXMLElement::SetAttribute(const QString &AName, const QString &AValue)
{
    for (auto &a : FAttributes)
        if (a.first == AName) {
            // Overwriting in place keeps the attribute's position and the names unique, as XML
            // forbids the same attribute twice in one element.
            a.second = AValue;
            return;
        }
    FAttributes.append({AName, AValue});
}

const TJOVDLXMLElement *TJOVDLXMLElement::Child(int AIndex) const
{
    // The signed index is checked first, as a negative one would turn into a huge number in the
    // size_t cast.
    if (AIndex < 0 || AIndex >= ChildCount())
        return nullptr;
    return FChilds[size_t(AIndex)].get();
}

const TJOVDLXMLElement *TJOVDLXMLElement::FindChild(const QString &AName) const
{
    for (const auto &c : FChilds)
        if (c->Name() == AName)
            return c.get();
    return nullptr;
}

TJOVDLXMLElement *TJOVDLXMLElement::AddChild(const QString &AName, const QString &AText)
{
    FChilds.push_back(std::make_unique<TJOVDLXMLElement>(AName));
    FChilds.back()->SetText(AText);
    // The new element stays owned by this one. Its address holds when the vector grows, because
    // only the owning pointers move; the stack in ReadTree depends on that.
    return FChilds.back().get();
}

// ---------------------------------------------------------------------------------------------
// Reader

namespace {

// Keeps the path from the root to the current element in a stack, whose last entry receives text
// and children. The stack only borrows its pointers from root, so an exception frees the partial
// tree as well.
std::unique_ptr<TJOVDLXMLElement> ReadTree(QXmlStreamReader &reader)
{
    std::unique_ptr<TJOVDLXMLElement> root;
    std::vector<TJOVDLXMLElement *> open;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            // No document of ours has one; refusing it keeps entity tricks out altogether.
            throw EJOVDLXMLError(QStringLiteral("XML document with a DOCTYPE is not accepted"));
        case QXmlStreamReader::EntityReference:
            throw EJOVDLXMLError(
                QStringLiteral("XML document refers to an unknown entity: %1").arg(reader.name()));
        case QXmlStreamReader::StartElement: {
            TJOVDLXMLElement *e = nullptr;
            if (open.empty()) {
                root = std::make_unique<TJOVDLXMLElement>(reader.name().toString());
                e = root.get();
            } else {
                e = open.back()->AddChild(reader.name().toString());
            }
            // Elements are stored under their local name, attributes under their qualified one:
            // x:typ becomes typ as an element but stays x:typ as an attribute.
            for (const QXmlStreamAttribute &a : reader.attributes())
                e->SetAttribute(a.qualifiedName().toString(), a.value().toString());
            open.push_back(e);
            break;
        }
        case QXmlStreamReader::EndElement:
            if (!open.empty())
                open.pop_back();
            break;
        case QXmlStreamReader::Characters:
            // Text can arrive in several pieces, so it is appended. Its place among the children
            // is lost: text x, a child and text y are kept as the text xy plus the child.
            if (!open.empty())
                open.back()->AppendText(reader.text().toString());
            break;
        default:
            break;
        }
    }
    // The loop also ends on a parse error, so without this check a truncated document would be
    // returned as a partial tree.
    if (reader.hasError())
        throw EJOVDLXMLError(QStringLiteral("XML document not readable (line %1, column %2): %3")
                                 .arg(reader.lineNumber())
                                 .arg(reader.columnNumber())
                                 .arg(reader.errorString()));
    if (!root)
        throw EJOVDLXMLError(QStringLiteral("XML document without a root element"));
    return root;
}

} // namespace

std::unique_ptr<TJOVDLXMLElement> JOVDLParseXML(const QByteArray &AData)
{
    QXmlStreamReader reader(AData);
    return ReadTree(reader);
}

std::unique_ptr<TJOVDLXMLElement> JOVDLParseXML(const QString &AText)
{
    QXmlStreamReader reader(AText);
    return ReadTree(reader);
}

// ---------------------------------------------------------------------------------------------
// Writer

namespace {

// The characters XML 1.0 allows. Surrogates, U+FFFE, U+FFFF and the control characters below 0x20
// other than tab, line feed and carriage return fall outside.
bool IsXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

void AppendEscaped(QString &out, const QString &text, bool attribute)
{
    // Working on whole code points gives a character beyond U+FFFF one reference, such as
    // &#128512; for U+1F600, where its two surrogates written apart would not be well-formed.
    const QList<uint> codes = text.toUcs4();
    for (uint code : codes) {
        char32_t c = code;
        // Replaced before the switch, so the substitute takes the ordinary path and comes out as
        // the reference &#65533;.
        if (!IsXmlChar(c))
            c = 0xFFFD;
        switch (c) {
        case U'&':
            out += QLatin1String("&amp;");
            continue;
        case U'<':
            out += QLatin1String("&lt;");
            continue;
        case U'>':
            out += QLatin1String("&gt;");
            continue;
        case U'"':
            out += attribute ? QLatin1String("&quot;") : QLatin1String("\"");
            continue;
        default:
            break;
        }
        // Line ends, and tabs in attributes, would be normalised away by every reader; characters
        // beyond Latin-1 cannot stand in the declared encoding.
        const bool printable = (c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0xFF);
        // An a-umlaut (0xE4) is copied as it is, the euro sign (0x20AC) becomes &#8364;, and a
        // line feed becomes &#10;. A tab is copied in text but becomes &#9; in an attribute.
        if (printable || (c == 0x9 && !attribute))
            out += QChar(char16_t(c));
        else
            out += QStringLiteral("&#%1;").arg(quint32(c));
    }
}

void WriteElement(QString &out, const TJOVDLXMLElement &e)
{
    out += QLatin1Char('<') + e.Name();
    for (const auto &a : e.Attributes()) {
        out += QLatin1Char(' ') + a.first + QLatin1String("=\"");
        AppendEscaped(out, a.second, true);
        out += QLatin1Char('"');
    }
    // The short form is for elements without content; attributes are already written at this
    // point, so they do not prevent it.
    if (e.ChildCount() == 0 && e.Text().isEmpty()) {
        out += QLatin1String("/>");
        return;
    }
    out += QLatin1Char('>');
    // The element's whole text goes before its children, and no indentation is added, since a
    // reader would append such white space to the text.
    AppendEscaped(out, e.Text(), false);
    for (int i = 0; i < e.ChildCount(); ++i)
        WriteElement(out, *e.Child(i));
    out += QLatin1String("</") + e.Name() + QLatin1Char('>');
}

} // namespace

QString JOVDLWriteXMLText(const TJOVDLXMLElement &ARoot)
{
    // The declared encoding has to match the toLatin1 conversion in JOVDLWriteXML; change both
    // together.
    QString out = QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n");
    WriteElement(out, ARoot);
    out += QLatin1Char('\n');
    return out;
}

QByteArray JOVDLWriteXML(const TJOVDLXMLElement &ARoot)
{
    return JOVDLWriteXMLText(ARoot).toLatin1();
}

// ---------------------------------------------------------------------------------------------
// Value forms

namespace {

// Day 0 of the date-time values: 2.5 stands for 1 January 1900, 12:00.
const QDate kEpoch(1899, 12, 30);
constexpr qint64 kMsPerDay = 86400000;

// Applies AChange to every run of one pattern letter outside quoted literals; the rest stays.
template <typename F> QString MapPatternRuns(const QString &AFormat, F AChange)
{
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < AFormat.size();) {
        const QChar c = AFormat.at(i);
        // The quote is copied too, so the result is still a valid pattern. A doubled quote
        // switches twice and leaves the state as it was.
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            out += c;
            ++i;
            continue;
        }
        qsizetype n = 1;
        // Runs are gathered outside quotes only: "dd.MM.yy" calls AChange with d, M and y, each
        // with length 2, and copies the points.
        while (!quoted && c.isLetter() && i + n < AFormat.size() && AFormat.at(i + n) == c)
            ++n;
        out += quoted || !c.isLetter() ? QString(c) : AChange(c, n);
        i += n;
    }
    return out;
}

// The date and the time of day of a value: the date is the whole part (toward zero), the time
// the fraction's magnitude, as the catalogue's date-time values are built; seconds rounded.
void SplitDateTime(TDateTime AValue, QDate &ADate, qint64 &ASeconds)
{
    // Truncation goes toward zero, so -1.25 splits into day -1 and the magnitude 0.25: 29 December
    // 1899, 06:00.
    const double whole = std::trunc(AValue);
    qint64 ms = qint64(std::llround(std::fabs(AValue - whole) * double(kMsPerDay)));
    ms = qMin<qint64>(ms, kMsPerDay - 1);
    ADate = kEpoch.addDays(qint64(whole));
    ASeconds = (ms + 500) / 1000;
}

TDateTime JoinDateTime(const QDate &ADate, const QTime &ATime)
{
    const double days = double(kEpoch.daysTo(ADate));
    const double fraction = double(ATime.msecsSinceStartOfDay()) / double(kMsPerDay);
    // The inverse of SplitDateTime: before the epoch the time is subtracted, so 29 December 1899,
    // 06:00 gives -1 - 0.25 = -1.25.
    return days >= 0 ? days + fraction : days - fraction;
}

bool TryGermanDateTime(const QString &AText, TDateTime &AValue)
{
    // Groups 1 to 3 are day, month and year, 4 to 6 the optional time: "3.10.2005 7:05" is 3
    // October 2005, 07:05:00.
    static const QRegularExpression re(
        QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})"
                       "(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?$"));
    const QRegularExpressionMatch m = re.match(AText);
    if (!m.hasMatch())
        return false;
    const QDate date(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (!date.isValid())
        return false;
    int h = 0, mi = 0, s = 0;
    if (m.capturedLength(4) > 0) {
        h = m.captured(4).toInt();
        mi = m.captured(5).toInt();
        s = m.capturedLength(6) > 0 ? m.captured(6).toInt() : 0;
        // QTime would be invalid for such numbers and count as 0 milliseconds, turning a bad time
        // into midnight.
        if (h > 23 || mi > 59 || s > 59)
            return false;
    }
    AValue = JoinDateTime(date, QTime(h, mi, s));
    return true;
}

bool TryLocaleDateTime(const QString &AText, TDateTime &AValue)
{
    const QLocale locale;
    const QString dateFormat = DocDateFormat();
    QDate date = locale.toDate(AText, dateFormat);
    if (date.isValid()) {
        AValue = JoinDateTime(date, QTime(0, 0));
        return true;
    }
    // Date and time are parsed apart (a local date-time could fall into a clock change): try
    // every blank as the one between them.
    const QString timeFormat = DocTimeFormat();
    // The formats may contain blanks themselves, so the first one need not be the separator. In
    // "1/2/2024 3:04:05 PM" the first split fits an English locale, and the blank before PM stays
    // in the time part.
    for (qsizetype at = AText.indexOf(QLatin1Char(' ')); at > 0;
         at = AText.indexOf(QLatin1Char(' '), at + 1)) {
        date = locale.toDate(AText.left(at), dateFormat);
        if (!date.isValid())
            continue;
        const QTime time = locale.toTime(AText.mid(at + 1), timeFormat);
        if (time.isValid()) {
            AValue = JoinDateTime(date, time);
            return true;
        }
    }
    return false;
}

} // namespace

QString DocDateFormat()
{
    return MapPatternRuns(QLocale().dateFormat(QLocale::ShortFormat), [](QChar c, qsizetype n) {
        // Widens a shorter year and leaves other runs at their length: "M/d/yy" becomes
        // "M/d/yyyy".
        return QString(c == QLatin1Char('y') && n < 4 ? 4 : n, c);
    });
}

QString DocTimeFormat()
{
    const QString format =
        MapPatternRuns(QLocale().timeFormat(QLocale::LongFormat), [](QChar c, qsizetype n) {
            return c == QLatin1Char('t') ? QString() : QString(n, c);
        });
    // Dropping the zone letters can leave a blank behind, as in "HH:mm:ss t"; it has to go, or
    // parsing and writing would expect it.
    return format.simplified();
}

QString DocDateTimeToStr(TDateTime AValue)
{
    QDate date;
    qint64 seconds = 0;
    SplitDateTime(AValue, date, seconds);
    const QLocale locale;
    const QString d = locale.toString(date, DocDateFormat());
    // A value at midnight within half a second is written as the date alone, as a reader of the
    // seconds could not tell them apart.
    if (seconds == 0 || seconds >= 86400)
        return d;
    const QTime t = QTime(0, 0).addSecs(int(seconds));
    return d + QLatin1Char(' ') + locale.toString(t, DocTimeFormat());
}

bool DocTryStrToDateTime(const QString &AText, TDateTime &AValue)
{
    const QString text = AText.trimmed();
    // The order matters for texts that fit both forms: the user's locale wins, and the German form
    // is tried after it fails.
    return TryLocaleDateTime(text, AValue) || TryGermanDateTime(text, AValue);
}

QString DocFloatToStr(double AValue)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(AValue, 'f', QLocale::FloatingPointShortest);
}

bool DocTryStrToFloat(const QString &AText, double &AValue)
{
    const QString t = AText.trimmed();
    if (t.isEmpty())
        return false;
    // No exponents, no "nan" or "inf": the documents never hold them.
    for (const QChar c : t)
        if (c.isLetter())
            return false;
    QLocale locale;
    // With group separators rejected, "1,5" in an English locale is not misread as 15 but fails
    // here and goes on to the pattern below.
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double v = locale.toDouble(t, &ok);
    if (ok && std::isfinite(v)) {
        AValue = v;
        return true;
    }
    // Allows one comma or point at most, so "1,5" and ".5" pass while "1.000,5" is refused.
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+([.,]\\d*)?|[.,]\\d+)$"));
    if (!re.match(t).hasMatch())
        return false;
    return TryStrToFloat(t, AValue);
}

bool DocTryStrToInt(const QString &AText, int &AValue)
{
    bool ok = false;
    // The conversion also fails on overflow: 2147483648 is refused and AValue keeps its old value.
    const int v = AText.trimmed().toInt(&ok, 10);
    if (!ok)
        return false;
    AValue = v;
    return true;
}

QString DocBoolToStr(bool AValue)
{
    return AValue ? QStringLiteral("True") : QStringLiteral("False");
}

bool DocTryStrToBool(const QString &AText, bool &AValue)
{
    const QString t = AText.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
        AValue = true;
        return true;
    }
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
        AValue = false;
        return true;
    }
    // Numbers follow the same rules as DocTryStrToFloat, so "-1" and "0.5" are true and an empty
    // text is refused.
    double d = 0;
    if (!DocTryStrToFloat(t, d))
        return false;
    AValue = d != 0;
    return true;
}

namespace {

[[noreturn]] void RaiseConvert(const QString &what, const QString &text)
{
    // Both arguments go into one arg call, so a "%2" inside the offending text is not taken for a
    // placeholder.
    throw EConvertError(QStringLiteral("'%1' is not a valid %2").arg(text, what));
}

} // namespace

// Like the three functions below, passes the text on as received, so the message shows it with its
// outer blanks.
TDateTime DocStrToDateTime(const QString &AText)
{
    TDateTime v = 0;
    if (!DocTryStrToDateTime(AText, v))
        RaiseConvert(QStringLiteral("date and time"), AText);
    return v;
}

double DocStrToFloat(const QString &AText)
{
    double v = 0;
    if (!DocTryStrToFloat(AText, v))
        RaiseConvert(QStringLiteral("floating point value"), AText);
    return v;
}

int DocStrToInt(const QString &AText)
{
    int v = 0;
    if (!DocTryStrToInt(AText, v))
        RaiseConvert(QStringLiteral("integer value"), AText);
    return v;
}

bool DocStrToBool(const QString &AText)
{
    bool v = false;
    if (!DocTryStrToBool(AText, v))
        RaiseConvert(QStringLiteral("Boolean value"), AText);
    return v;
}
