/*
 * Runs the facade's statements on an inner TADOQuery and reads fields from its current result.
 * ExecSQL and Open both go through PrepareBound, which logs the statement, puts the "?" text into
 * the ADO query and adds the values in marker order. Reads by name pass through Field and the
 * index cache, while reads by number go straight to the ADO query. The cache is valid for one
 * result, so it is emptied whenever the connection or the statement changes.
 */
#include "claZQADODBQuery.h"

#include "claTrace.h"
#include "claZQADODBConnection.h"

namespace {
const QString kModul = QStringLiteral("Quelmi.bpl");
}

TZQADODBQuery::TZQADODBQuery() : FQuery(std::make_unique<TADOQuery>())
{
    // The facade has taken the ":NAME:" values out already; the text keeps only "?" markers.
    FQuery->SetParamCheck(false);
}

TZQADODBQuery::~TZQADODBQuery() = default;

void TZQADODBQuery::SetConnection(TZQGeneralDBConnection *value)
{
    FFieldCache.clear();
    TZQGeneralDBQuery::SetConnection(value);
    // A null value or a connection of another back-end fails the cast, and the ADO query is then
    // unbound instead of keeping its former connection.
    if (auto *ado = dynamic_cast<TZQADODBConnection *>(value))
        ado->ConnectWithQuery(FQuery.get());
    else
        FQuery->SetConnection(nullptr);
}

// The SQL log gets the statement with literals; the server gets "?" markers and bound values.
void TZQADODBQuery::PrepareBound(const QString &function)
{
    // The next result may have other columns, so an index kept from the last one could name the
    // wrong field.
    FFieldCache.clear();
    const TZQGeneralDBConnection *connection = CheckedConnection();
    // Logged before the statement runs, so a statement that then fails is in the log as well.
    GlobalTrace()->DBLogWriteMessage(kModul, function, BuildCommandText(connection->SQLDialect()),
                                     QString());
    const TZQGeneralDBBoundCommand command = BuildBoundCommand();
    FQuery->SetSQL(command.SQL);
    // Values holds one entry for each "?" in the order of the text, so adding them in this order
    // pairs each value with its marker. A name used twice is added twice.
    for (const TZQGeneralDBParameter *p : command.Values) {
        TADOParameter &param = FQuery->Parameters().AddParameter(p->ParamName());
        switch (p->ParamTyp()) {
        case ptAnsiString:
        case ptString:
            param.SetString(p->AsText());
            break;
        case ptInteger:
            param.SetInteger(p->AsInteger());
            break;
        case ptDouble:
            param.SetFloat(p->AsDouble());
            break;
        case ptBlob:
            param.SetBlob(p->AsBlob());
            break;
        case ptNone:
            param.SetNull();
            break;
        }
    }
}

int TZQADODBQuery::ExecSQL()
{
    PrepareBound(QStringLiteral("TZQADODBQuery.ExecSQL"));
    return FQuery->ExecSQL();
}

void TZQADODBQuery::Open()
{
    PrepareBound(QStringLiteral("TZQADODBQuery.Open"));
    if (FQuery->ForwardOnly() != ForwardOnly())
        FQuery->SetForwardOnly(ForwardOnly());
    FQuery->Open();
}

int TZQADODBQuery::FieldIndex(const QString &fieldName)
{
    // The cache compares case exactly: "Id" and "ID" get an entry each, both with the same index.
    // The sizes are compared first, which rules out most names cheaply.
    for (const TFieldCacheEntry &e : FFieldCache)
        if (e.Name.size() == fieldName.size() && QStringView(e.Name) == QStringView(fieldName))
            return e.Index;
    const TADOField *field = FQuery->FindField(fieldName);
    const int index = field ? field->Index() : -1;
    // A miss is kept too, as -1, so asking FieldExists again for an absent column needs no new
    // search. Once 64 names are stored, further ones are still found, but by a search each time.
    if (FFieldCache.size() < cFieldCacheSize)
        FFieldCache.push_back({QString(fieldName.constData(), fieldName.size()), index});
    return index;
}

TADOField &TZQADODBQuery::Field(const QString &fieldName)
{
    // Without an open result there are no indexes to look up; -1 then leads to FieldByName, which
    // raises the error for the caller.
    const int index = FQuery->Active() ? FieldIndex(fieldName) : -1;
    return index >= 0 ? FQuery->Fields(index) : FQuery->FieldByName(fieldName); // the latter raises
}

bool TZQADODBQuery::GetEof() const
{
    return FQuery->Eof();
}

QString TZQADODBQuery::FieldAsString(const QString &fieldName)
{
    return Field(fieldName).AsString();
}

QString TZQADODBQuery::FieldAsString(int fieldIndex)
{
    return FQuery->Fields(fieldIndex).AsString();
}

double TZQADODBQuery::FieldAsFloat(const QString &fieldName)
{
    return Field(fieldName).AsFloat();
}

double TZQADODBQuery::FieldAsFloat(int fieldIndex)
{
    return FQuery->Fields(fieldIndex).AsFloat();
}

int TZQADODBQuery::FieldAsInteger(const QString &fieldName)
{
    return Field(fieldName).AsInteger();
}

int TZQADODBQuery::FieldAsInteger(int fieldIndex)
{
    return FQuery->Fields(fieldIndex).AsInteger();
}

std::unique_ptr<QIODevice> TZQADODBQuery::FieldAsStream(const QString &fieldName)
{
    return Field(fieldName).CreateBlobStream();
}

std::unique_ptr<QIODevice> TZQADODBQuery::FieldAsStream(int fieldIndex)
{
    return FQuery->Fields(fieldIndex).CreateBlobStream();
}

bool TZQADODBQuery::FieldExists(const QString &fieldName)
{
    return FQuery->Active() && FieldIndex(fieldName) >= 0;
}

bool TZQADODBQuery::FieldIsNull(const QString &fieldName)
{
    return Field(fieldName).IsNull();
}

bool TZQADODBQuery::FieldIsNull(int fieldIndex)
{
    return FQuery->Fields(fieldIndex).IsNull();
}

void TZQADODBQuery::Next()
{
    FQuery->Next();
}

int TZQADODBQuery::RecordCount()
{
    return FQuery->RecordCount();
}
