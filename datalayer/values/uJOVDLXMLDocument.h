#pragma once

// The small XML support of the data layer's documents (meta-album description, view limitation):
// an element tree, a reader and a writer, and the one fixed text form of their dates, numbers and
// Booleans.
//
// Why not the platform's DOM: the documents come from the catalogue, where any client may have put
// them, so the reader refuses every document with a DOCTYPE (no DTD, no entity of its own, nothing
// fetched from outside) and knows only the five predefined entities. The documents declare
// "ISO-8859-1"; the writer therefore emits Latin-1 bytes and writes every character beyond Latin-1
// as a character reference, so that the text survives both a byte round trip and a Latin-1
// conversion of the whole text.
//
// Dates and numbers are written in the user's locale; the German form of earlier documents
// ("dd.MM.yyyy HH:mm:ss", decimal comma) is read as well (see the value forms below).
//
// Thread contract: plain functions and values; any thread.

#include "claException.h"
#include "uFormat.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>
#include <vector>

JOV_DECLARE_EXCEPTION(EJOVDLXMLError, Exception);

class TJOVDLXMLElement
{
public:
    explicit TJOVDLXMLElement(QString AName = QString()) : FName(std::move(AName)) {}
    TJOVDLXMLElement(const TJOVDLXMLElement &) = delete;
    TJOVDLXMLElement &operator=(const TJOVDLXMLElement &) = delete;

    const QString &Name() const { return FName; }
    // The character data directly inside the element (child elements' data not included).
    const QString &Text() const { return FText; }
    void SetText(const QString &AText) { FText = AText; }
    void AppendText(const QString &AText) { FText += AText; }

    // Empty when the attribute is missing.
    QString Attribute(const QString &AName) const;
    bool HasAttribute(const QString &AName) const;
    void SetAttribute(const QString &AName, const QString &AValue);
    const QList<QPair<QString, QString>> &Attributes() const { return FAttributes; }

    int ChildCount() const { return int(FChilds.size()); }
    // Element children only, in document order; nullptr outside the range.
    const TJOVDLXMLElement *Child(int AIndex) const;
    // The first child element of that name (case-sensitive), or nullptr.
    const TJOVDLXMLElement *FindChild(const QString &AName) const;
    TJOVDLXMLElement *AddChild(const QString &AName, const QString &AText = QString());

private:
    QString FName;
    QString FText;
    QList<QPair<QString, QString>> FAttributes;
    std::vector<std::unique_ptr<TJOVDLXMLElement>> FChilds; // owned
};

// Reads a document from its bytes; the declaration tells the encoding (UTF-8 without one).
// Raises EJOVDLXMLError for a document that is not well-formed, has a DOCTYPE or no root element.
std::unique_ptr<TJOVDLXMLElement> JOVDLParseXML(const QByteArray &AData);
// Reads a document held as text: the characters are taken as they stand, a declared encoding is
// not applied a second time.
std::unique_ptr<TJOVDLXMLElement> JOVDLParseXML(const QString &AText);

// The document as bytes: declaration with "ISO-8859-1", the tree without added white space;
// characters beyond Latin-1 as character references, characters XML cannot carry as U+FFFD.
QByteArray JOVDLWriteXML(const TJOVDLXMLElement &ARoot);
// The same document as text (every character of it is Latin-1, so toLatin1() gives the bytes).
QString JOVDLWriteXMLText(const TJOVDLXMLElement &ARoot);

// Dates and numbers of the documents are written in the user's locale (the program's default
// QLocale) and read back in that locale's form or in the fixed German form ("dd.MM.yyyy
// HH:mm:ss", decimal comma) in which earlier documents were stored, so both stay readable.
//
// The date form: the locale's short date format with a four-digit year (a two-digit one could
// not tell the century); the time form: its long time format without the time zone.
QString DocDateFormat();
QString DocTimeFormat();
// The date, a blank and the time of day in the locale's forms; the time is left out at exactly
// midnight (to the second).
QString DocDateTimeToStr(TDateTime AValue);
// The locale's form (date alone or date and time), else the German form "d.M.yyyy" with an
// optional " H:mm" or " H:mm:ss"; false for anything else.
bool DocTryStrToDateTime(const QString &AText, TDateTime &AValue);
// Shortest exact form in fixed notation with the locale's decimal separator and without group
// separators ("0,004" in German, "0.004" in English, "1000000").
QString DocFloatToStr(double AValue);
// The locale's form without group separators, else a plain number with a decimal comma or
// point; no exponents, finite values only.
bool DocTryStrToFloat(const QString &AText, double &AValue);
// Decimal integer in 32 bits.
bool DocTryStrToInt(const QString &AText, int &AValue);
QString DocBoolToStr(bool AValue);
// "True"/"False" in any case, or a number (0 false, any other true).
bool DocTryStrToBool(const QString &AText, bool &AValue);

// The same conversions raising EConvertError with the offending text.
TDateTime DocStrToDateTime(const QString &AText);
double DocStrToFloat(const QString &AText);
int DocStrToInt(const QString &AText);
bool DocStrToBool(const QString &AText);
