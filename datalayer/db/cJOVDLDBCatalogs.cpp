/*
 * Runs the catalogue's read statements for albums, meta documents and name lists and copies the
 * rows into the caller's objects. The methods follow one pattern: check the connection and the
 * arguments, take the statement and the column names from the shared SQL object, open a query and
 * read it. The query lives only for the call, and the configured user name is the only value kept
 * between calls. Missing rows are reported through the return value, not by an exception.
 */
#include "cJOVDLDBCatalogs.h"

#include "cJOVDLDBReaderHelpers.h"
#include "cJOVDLDBSQL.h"
#include "cJOVDLDataFotoAlbum.h"
#include "claStringList.h"
#include "claZQGeneralDB.h"

using jovdldb::LongText;
using jovdldb::TextOrEmpty;

namespace {
const TJOVDLDBSQL &S()
{
    return *GlobalDBSQL();
}
} // namespace

TJOVDLDBCatalogs::TJOVDLDBCatalogs(TZQGeneralDB *ACon) : FCon(ACon) {}

bool TJOVDLDBCatalogs::IsConnected() const
{
    return FCon && FCon->Connected();
}

bool TJOVDLDBCatalogs::SelectAlbumData(int AAlbumID, TJOVDLDataFotoAlbum *AData)
{
    if (!IsConnected() || !AData || AAlbumID <= 0)
        return false;
    // AData is not touched before a row has been found, so after a false answer it still holds
    // what the caller had in it.
    std::unique_ptr<TZQGeneralDBQuery> q = JOVDLOpenSQL(*FCon, S().SelectAlbumData(AAlbumID));
    if (q->Eof())
        return false;
    AData->SetName(TextOrEmpty(*q, S().FieldCaption()));
    AData->SetBeschreibung(LongText(*q, S().FieldDiscription()));
    AData->SetMetaName(TextOrEmpty(*q, S().FieldName()));
    AData->SetMetaData(LongText(*q, S().FieldData()));
    return true;
}

int TJOVDLDBCatalogs::SelectAlbumMetaID(int AAlbumID)
{
    if (!IsConnected())
        return -1;
    std::unique_ptr<TZQGeneralDBQuery> q = JOVDLOpenSQL(*FCon, S().SelectAlbumMetaID(AAlbumID));
    // An ordinary album has a row whose meta column is NULL. It has to be told apart here, since
    // -1 is the answer for "no meta album".
    if (q->Eof() || q->FieldIsNull(S().FieldMeta()))
        return -1;
    return q->FieldAsInteger(S().FieldMeta());
}

bool TJOVDLDBCatalogs::SelectAutorNameList(TStringList *AData)
{
    if (!IsConnected())
        return false;
    return JOVDLSelectList(*FCon, AData, TJOVDLSQLStatement(S().SelectAutorList()),
                           S().FieldAutor());
}

bool TJOVDLDBCatalogs::SelectKameraModelList(TStringList *AData, const QString &ATrenner)
{
    if (!AData)
        return false;
    // Cleared before the connection check, so a caller that ignores the result does not go on
    // showing the models of an earlier call.
    AData->Clear();
    if (!IsConnected())
        return false;
    std::unique_ptr<TZQGeneralDBQuery> q =
        JOVDLOpenSQL(*FCon, TJOVDLSQLStatement(S().SelectKameraModelList()));
    // With " / " as ATrenner, maker "A" and model "B" give the line "A / B". The separator is also
    // written when one of the two is empty, so a line can be split at it again.
    for (; !q->Eof(); q->Next())
        AData->Add(TextOrEmpty(*q, S().FieldManufakturer()) + ATrenner +
                   TextOrEmpty(*q, S().FieldModel()));
    return true;
}

QString TJOVDLDBCatalogs::SelectMetaData(const QString &AMetaName)
{
    if (!IsConnected() || AMetaName.isEmpty())
        return QString();
    std::unique_ptr<TZQGeneralDBQuery> q = JOVDLOpenSQL(*FCon, S().SelectMetaData(AMetaName));
    if (q->Eof())
        return QString();
    // An empty answer can mean an existing but empty document as well as a missing one; callers
    // cannot tell them apart from this result.
    return LongText(*q, S().FieldData());
}

int TJOVDLDBCatalogs::SelectMetaCountByName(const QString &AMetaName)
{
    if (!IsConnected() || AMetaName.isEmpty())
        return 0;
    // The helper's false answer and a count of 0 both end as 0, so 0 does not prove that the
    // document exists and is unused.
    int count = 0;
    if (!JOVDLSelectOneValue(*FCon, S().SelectMetaDataCountByName(AMetaName), S().FieldAnzahl(),
                             count))
        return 0;
    return count;
}

int TJOVDLDBCatalogs::SelectMetaCountByID(int AMetaID)
{
    if (!IsConnected() || AMetaID <= 0)
        return 0;
    int count = 0;
    if (!JOVDLSelectOneValue(*FCon, S().SelectMetaDataCountByID(AMetaID), S().FieldAnzahl(), count))
        return 0;
    return count;
}

bool TJOVDLDBCatalogs::SelectMetaNameList(TStringList *AData)
{
    if (!IsConnected())
        return false;
    return JOVDLSelectList(*FCon, AData, TJOVDLSQLStatement(S().SelectMetaNameList()),
                           S().FieldName());
}

bool TJOVDLDBCatalogs::SelectUserNameList(TStringList *AData, QString &AAkitv)
{
    if (!IsConnected())
        return false;
    const bool result = JOVDLSelectList(*FCon, AData, TJOVDLSQLStatement(S().SelectUserNameList()),
                                        S().FieldName());
    // The active user is the configured name from SetUser, not something read from the database,
    // and it is not checked against the list. It may therefore be a name that AData does not
    // contain.
    AAkitv = result ? FUser : QString();
    return result;
}
