#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

class QIODevice;

// Data types of parameters and fields.
enum TFieldType { ftUnknown, ftWideString, ftLargeint, ftFloat, ftDateTime, ftBlob };

// One value of a statement. A parameter without value (never set) refuses execution; SetNull sends
// NULL. Values always travel bound to the driver, never as SQL text.
// Thread contract: belongs to the thread of its query.
class TADOParameter
{
public:
    explicit TADOParameter(QString name = QString());

    const QString &Name() const { return FName; }
    TFieldType DataType() const { return FDataType; }
    // Null (invalid) variant for NULL; QString, qlonglong, double, QDateTime or QByteArray
    // otherwise.
    const QVariant &Value() const { return FValue; }
    bool Assigned() const { return FAssigned; }
    bool IsNull() const { return !FValue.isValid(); }

    // Type from the value's kind: integers and Booleans ftLargeint, float/double ftFloat, QString
    // ftWideString, QByteArray ftBlob, date/time ftDateTime, an invalid variant NULL. Any other
    // kind raises EDatabaseError and leaves the parameter as it was.
    void SetValue(const QVariant &value);
    void SetString(const QString &value);
    void SetInteger(qint64 value);
    void SetFloat(double value);
    void SetDateTime(const QDateTime &value);
    void SetBlob(const QByteArray &value);
    void SetNull();
    // The whole stream, from its start, becomes the value (ftBlob: bytes; ftWideString: UTF-8
    // text).
    void LoadFromStream(QIODevice &stream, TFieldType dataType = ftBlob);

private:
    QString FName;
    TFieldType FDataType = ftUnknown;
    QVariant FValue;
    bool FAssigned = false;
};

// The parameters of a query: parsed from ":NAME" markers of the SQL text (ParamCheck on), or made
// by the caller with AddParameter for the "?" markers of a text sent unchanged (ParamCheck off),
// bound in list order.
class TADOParameters
{
public:
    int Count() const { return int(FItems.size()); }
    TADOParameter &Items(int index) const; // raises outside 0 .. Count()-1
    // Case-insensitive; raises EDatabaseError "Parameter '<name>' nicht gefunden." when absent.
    TADOParameter &ParamByName(const QString &name) const;
    TADOParameter *FindParam(const QString &name) const;
    TADOParameter &AddParameter(const QString &name = QString());
    void Clear() { FItems.clear(); }

private:
    std::vector<std::unique_ptr<TADOParameter>> FItems;
};

// The result of scanning a text for ":NAME" markers: the text with "?" at every marker (and "::"
// made a plain ":"), and the marker names in text order (a name may occur several times). Quoted
// runs ('...', "...", `...`) and comments (-- to the end of the line, /* ... */) are not examined.
// A marker is ":" followed by letters, digits or "_", or by a double-quoted name.
struct TADOParsedSQL
{
    QString SQL;
    std::vector<QString> Names;
};
TADOParsedSQL ParseADOParameters(const QString &sql);
