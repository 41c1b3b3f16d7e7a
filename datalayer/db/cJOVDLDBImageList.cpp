/*
 * Turns the catalogue's image rows into list items, from the statement for a tree node to the
 * filled item. The builder in FSQLBuilder makes the statement and holds the view limitation, so a
 * limitation must be set before the list it should restrict is opened. The open methods hand the
 * query to the caller, who steps it: the row readers take the current row and never call Next.
 * Keyword ids gather over the rows in one list, and their captions are looked up afterwards in
 * statements of their own.
 */
#include "cJOVDLDBImageList.h"

#include "cJOVDLDBReaderHelpers.h"
#include "cJOVDLDBSQL.h"
#include "cJOVDLDataListItem.h"
#include "cJOVDLKeywordList.h"
#include "cJOVDLKeywordListItem.h"
#include "cJOVDLSQLBuilder.h"
#include "claJPEGImage.h"
#include "claZQGeneralDB.h"
#include "uJOVDLTypes.h"

using jovdldb::FloatOrZero;
using jovdldb::IntOrZero;
using jovdldb::StoredOrientation;
using jovdldb::TextOrEmpty;

// Shared with the image reader (cJOVDLDBImage.cpp).
void JOVDLDBReadExifData(TZQGeneralDBQuery &AQuery, TJOVDLExifData &AExif);

namespace {
const TJOVDLDBSQL &S()
{
    return *GlobalDBSQL();
}
} // namespace

TJOVDLDBImageList::TJOVDLDBImageList(TZQGeneralDB *ACon, const TJOVDLOptionen *AOptionen)
    : FCon(ACon), FSQLBuilder(std::make_unique<TJOVDLSQLBuilder>(AOptionen))
{}

// Defined here because destroying the unique_ptr needs the complete TJOVDLSQLBuilder, which the
// header only declares.
TJOVDLDBImageList::~TJOVDLDBImageList() = default;

std::unique_ptr<TZQGeneralDBQuery>
TJOVDLDBImageList::OpenImageListQuery(TJOVDLDataTreeItemTyp ASQLTyp, int ASQLID)
{
    // The builder puts the node id into the text itself, so no view-limitation text ever passes
    // through a format template.
    const TJOVDLSQLStatement statement = FSQLBuilder->SQLList(ASQLTyp, ASQLID);
    // An empty statement marks a node kind without list. The caller gets null and must test for it
    // before asking for Eof.
    if (statement.IsEmpty())
        return nullptr;
    // Read whole when it opens: its rows go to the window as they are read, so a read that failed
    // half way could not start again without handing some over twice.
    return JOVDLOpenSQL(*FCon, statement);
}

std::unique_ptr<TZQGeneralDBQuery>
TJOVDLDBImageList::OpenImageListQuery(TJOVDLDataTreeItemTyp ASQLTyp, int ASQLID,
                                      const std::vector<int> &AIDs)
{
    const TJOVDLSQLStatement statement = FSQLBuilder->SQLListOf(ASQLTyp, ASQLID, AIDs);
    if (statement.IsEmpty())
        return nullptr;
    return JOVDLOpenSQL(*FCon, statement); // read whole, as the list above
}

std::unique_ptr<TZQGeneralDBQuery>
TJOVDLDBImageList::OpenImageListKeysQuery(TJOVDLDataTreeItemTyp ASQLTyp, int ASQLID, bool AWithDate)
{
    const TJOVDLSQLStatement statement = FSQLBuilder->SQLListKeys(ASQLTyp, ASQLID, AWithDate);
    if (statement.IsEmpty())
        return nullptr;
    // The last argument asks for forward-only reading, which the two list opens above leave out.
    return JOVDLOpenSQL(*FCon, statement, true);
}

void TJOVDLDBImageList::ReadImageListKey(TZQGeneralDBQuery &AQuery, TObject *AData)
{
    auto *item = dynamic_cast<TJOVDLDataListItemDB *>(AData);
    if (!item)
        return;
    item->SetID(ReadImageListKeyValues(AQuery, *item));
}

int TJOVDLDBImageList::ReadImageListKeyValues(TZQGeneralDBQuery &AQuery,
                                              TJOVDLDataListItemDB &AItem)
{
    // As ReadImageListQuery sets them: the date the orders read is the shooting date of the EXIF
    // row, where there is one.
    AItem.SetTitel(TextOrEmpty(AQuery, S().FieldImagename()));
    // File age and EXIF data are reset before the date is read, so an item used again for the next
    // key keeps no date of the row before.
    AItem.SetFileAge(0);
    AItem.ExifData()->Cleardata();
    // FieldExists has to come first, as a keys query may lack the column. A NULL image id means
    // there is no EXIF row, and the date then stays as Cleardata left it.
    if (AQuery.FieldExists(S().FieldImageID()) && !AQuery.FieldIsNull(S().FieldImageID()))
        AItem.ExifData()->SetShootingDate(FloatOrZero(AQuery, S().FieldShootingDate()));
    return IntOrZero(AQuery, S().FieldID());
}

int TJOVDLDBImageList::ReadImageListID(TZQGeneralDBQuery &AQuery)
{
    return IntOrZero(AQuery, S().FieldID());
}

void TJOVDLDBImageList::ReadImageListQuery(TZQGeneralDBQuery &AQuery, TObject *AData)
{
    auto *item = dynamic_cast<TJOVDLDataListItemDB *>(AData);
    if (!item)
        return;
    item->SetID(IntOrZero(AQuery, S().FieldID()));
    item->SetTitel(TextOrEmpty(AQuery, S().FieldImagename()));
    item->SetFileAge(0);
    item->SetOrientation(StoredOrientation(AQuery, S().FieldOrientation()));
    item->SetViewCount(IntOrZero(AQuery, S().FieldViewCount()));
    // Ratings are stored in quarter steps: 14 becomes 3.5 and NULL becomes 0. Dividing by 4
    // instead of 4.0 would cut 14 down to 3.
    item->SetRating(IntOrZero(AQuery, S().FieldRating()) / 4.0);
    // Date lists have no STATUS column.
    const int status =
        AQuery.FieldExists(S().FieldStatus()) ? IntOrZero(AQuery, S().FieldStatus()) : 0;
    // 2 is automatic and 1 is manual; any other number, a NULL or a missing column ends as
    // dlStatusDontCare.
    item->SetStatus(status == 2 ? dlStatusAuto
                                : (status == 1 ? dlStatusManuell : dlStatusDontCare));
    item->ExifData()->Cleardata();
    // The shared EXIF reader runs only when the row has EXIF data; otherwise the item keeps the
    // cleared set from the line above.
    if (!AQuery.FieldIsNull(S().FieldImageID()))
        JOVDLDBReadExifData(AQuery, *item->ExifData());
}

void TJOVDLDBImageList::ReadKeywordStream(TZQGeneralDBQuery &AQuery, TJOVDLKeywordList *AKeywords)
{
    if (!AKeywords || !AQuery.FieldExists(S().FieldKeywordIDs()) ||
        AQuery.FieldIsNull(S().FieldKeywordIDs()))
        return;
    const QByteArray blob = AQuery.FieldAsBytes(S().FieldKeywordIDs());
    if (blob.isEmpty())
        return;
    // The blob is loaded into a list of its own and then merged, so that AKeywords gathers the ids
    // of all rows read so far instead of only the last one.
    TJOVDLKeywordList row;
    row.LoadFromStream(&blob);
    AKeywords->Merge(&row);
}

void TJOVDLDBImageList::CloseImageListQuery(std::unique_ptr<TZQGeneralDBQuery> &AQuery)
{
    if (FCon)
        FCon->DestroyQuery(AQuery);
    else
        AQuery.reset();
}

void TJOVDLDBImageList::DetermineKeywordNames(TJOVDLKeywordList *AKeywords)
{
    if (!AKeywords)
        return;
    // Runs one statement per keyword, so 200 different ids cost 200 reads; this belongs after the
    // row loop, not inside it. An item whose id has no caption keeps the keyword text it had.
    for (int i = 0; i < AKeywords->Count(); ++i) {
        TJOVDLKeywordListItem *item = AKeywords->Get(i);
        QString caption;
        if (JOVDLSelectOneValue(*FCon, S().SelectKeywordCaption(item->ID()), S().FieldCaption(),
                                caption))
            item->SetKeyword(caption);
    }
}

bool TJOVDLDBImageList::SelectThumbnail(int AImageID, TJPEGImage *AImg)
{
    if (!AImg || AImageID <= 0)
        return false;
    std::unique_ptr<TZQGeneralDBQuery> q = JOVDLOpenSQL(*FCon, S().SelectThumbnail(AImageID));
    if (q->Eof())
        return false;
    const QByteArray bytes = q->FieldAsBytes(S().FieldThumbnail());
    if (bytes.isEmpty())
        return false;
    AImg->LoadFromBytes(bytes);
    // The scale must be set before DIBNeeded, which decodes the picture at the scale it finds.
    AImg->SetScale(jsFullSize);
    AImg->DIBNeeded();
    return true;
}

// Changes only the builder: a query that is already open keeps the statement it was opened with.
void TJOVDLDBImageList::SetViewLimitation(const QString &AViewLimitation)
{
    if (AViewLimitation.isEmpty())
        FSQLBuilder->ViewLimitationDelete();
    else
        FSQLBuilder->ViewLimitationDefineText(AViewLimitation);
}
