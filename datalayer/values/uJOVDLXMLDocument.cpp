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
            a.second = AValue;
            return;
        }
    FAttributes.append({AName, AValue});
}

const TJOVDLXMLElement *TJOVDLXMLElement::Child(int AIndex) const
{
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
    return FChilds.back().get();
}

// ---------------------------------------------------------------------------------------------
// Reader

namespace {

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
            if (!open.empty())
                open.back()->AppendText(reader.text().toString());
            break;
        default:
            break;
        }
    }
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

bool IsXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

void AppendEscaped(QString &out, const QString &text, bool attribute)
{
    const QList<uint> codes = text.toUcs4();
    for (uint code : codes) {
        char32_t c = code;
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
    if (e.ChildCount() == 0 && e.Text().isEmpty()) {
        out += QLatin1String("/>");
        return;
    }
    out += QLatin1Char('>');
    AppendEscaped(out, e.Text(), false);
    for (int i = 0; i < e.ChildCount(); ++i)
        WriteElement(out, *e.Child(i));
    out += QLatin1String("</") + e.Name() + QLatin1Char('>');
}

} // namespace

QString JOVDLWriteXMLText(const TJOVDLXMLElement &ARoot)
{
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
// Fixed value forms

namespace {

const QDate kEpoch(1899, 12, 30);
constexpr qint64 kMsPerDay = 86400000;

} // namespace

QString DocDateTimeToStr(TDateTime AValue)
{
    // The date is the whole part (toward zero), the time of day the fraction's magnitude, as the
    // catalogue's date-time values are built.
    const double whole = std::trunc(AValue);
    qint64 ms = qint64(std::llround(std::fabs(AValue - whole) * double(kMsPerDay)));
    ms = qMin<qint64>(ms, kMsPerDay - 1);
    const QDate date = kEpoch.addDays(qint64(whole));
    const QString d = QStringLiteral("%1.%2.%3")
                          .arg(date.day(), 2, 10, QLatin1Char('0'))
                          .arg(date.month(), 2, 10, QLatin1Char('0'))
                          .arg(date.year(), 4, 10, QLatin1Char('0'));
    // A value at midnight within half a second is written as the date alone, as a reader of the
    // seconds could not tell them apart.
    const qint64 seconds = (ms + 500) / 1000;
    if (seconds == 0 || seconds >= 86400)
        return d;
    const QTime t = QTime(0, 0).addSecs(int(seconds));
    return d + QLatin1Char(' ') + t.toString(QStringLiteral("HH:mm:ss"));
}

bool DocTryStrToDateTime(const QString &AText, TDateTime &AValue)
{
    static const QRegularExpression re(
        QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})"
                       "(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?$"));
    const QRegularExpressionMatch m = re.match(AText.trimmed());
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
        if (h > 23 || mi > 59 || s > 59)
            return false;
    }
    const double days = double(kEpoch.daysTo(date));
    const double fraction = double((h * 3600 + mi * 60 + s) * 1000) / double(kMsPerDay);
    AValue = days >= 0 ? days + fraction : days - fraction;
    return true;
}

QString DocFloatToStr(double AValue)
{
    QString s = QString::number(AValue, 'f', QLocale::FloatingPointShortest);
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

bool DocTryStrToFloat(const QString &AText, double &AValue)
{
    const QString t = AText.trimmed();
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+([.,]\\d*)?|[.,]\\d+)$"));
    if (!re.match(t).hasMatch())
        return false;
    return TryStrToFloat(t, AValue);
}

bool DocTryStrToInt(const QString &AText, int &AValue)
{
    bool ok = false;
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
    double d = 0;
    if (!DocTryStrToFloat(t, d))
        return false;
    AValue = d != 0;
    return true;
}

namespace {

[[noreturn]] void RaiseConvert(const QString &what, const QString &text)
{
    throw EConvertError(QStringLiteral("'%1' is not a valid %2").arg(text, what));
}

} // namespace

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
