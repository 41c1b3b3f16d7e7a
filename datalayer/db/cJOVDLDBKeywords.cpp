/*
 * Answers keyword questions by running one statement and turning its rows into items of the
 * caller's list. The reads for an image, a list of images and a category's data empty the target
 * first; the lookups by part name, sound, likeliness and category add to what is there, so several
 * of them can fill one list. The use count of an item depends on the source: 0 where nothing is
 * counted, else the number of images or of co-occurrences. A result of true does not mean that a
 * keyword was found.
 */
#include "cJOVDLDBKeywords.h"

#include "cJOVDLDBReaderHelpers.h"
#include "cJOVDLDBSQL.h"
#include "cJOVDLDataKeywordCategory.h"
#include "cJOVDLKeywordList.h"
#include "cJOVDLKeywordListItem.h"
#include "cJOVDLOptionen.h"
#include "claZQGeneralDB.h"

using jovdldb::IntOrZero;
using jovdldb::TextOrEmpty;

namespace {

const TJOVDLDBSQL &S()
{
    return *GlobalDBSQL();
}

// Builds the item as a unique_ptr, which the callers pass straight on to the list's Add, so no
// pointer to it stays behind here.
std::unique_ptr<TJOVDLKeywordListItem> NewItem(int AID, const QString &ACaption, int AUseCount)
{
    auto item = std::make_unique<TJOVDLKeywordListItem>();
    item->SetID(AID);
    item->SetKeyword(ACaption);
    item->SetUseCount(AUseCount);
    return item;
}

// One item (ID, CAPTION, use count) per row of the statement.
void AddRows(TZQGeneralDB &ACon, const TJOVDLSQLStatement &AStatement, TJOVDLKeywordList *AData,
             int AUseCount)
{
    // Takes every row, with neither a row limit nor a test for ids already in the list; lookups
    // that need one of these have their own loop.
    std::unique_ptr<TZQGeneralDBQuery> q = JOVDLOpenSQL(ACon, AStatement);
    for (; !q->Eof(); q->Next())
        AData->Add(
            NewItem(IntOrZero(*q, S().FieldID()), TextOrEmpty(*q, S().FieldCaption()), AUseCount));
}

} // namespace

TJOVDLDBKeywords::TJOVDLDBKeywords(TZQGeneralDB *ACon, const TJOVDLOptionen *AOptionen)
    : FCon(ACon), FOptionen(AOptionen)
{}

bool TJOVDLDBKeywords::IsConnected() const
{
    return FCon && FCon->Connected();
}

int TJOVDLDBKeywords::SelectKeywordID(const QString &AKeyword)
{
    if (!IsConnected() || AKeyword.isEmpty())
        return -1;
    int id = -1;
    if (!JOVDLSelectOneValue(*FCon, S().SelectKeywordID(AKeyword), S().FieldID(), id))
        return -1;
    return id;
}

bool TJOVDLDBKeywords::SelectKeywordCategoryData(int AKeywordKatID,
                                                 TJOVDLDataKeywordCategory *AData)
{
    if (!IsConnected() || !AData)
        return false;
    // Emptied before the id is tested: a negative id returns false but still leaves no old
    // keywords behind, while a missing connection leaves AData untouched.
    AData->Keywords()->Clear();
    if (AKeywordKatID < 0)
        return false;
    AddRows(*FCon, S().SelectKeywordKatKeywordList(AKeywordKatID), AData->Keywords(), 0);
    return true;
}

bool TJOVDLDBKeywords::SelectKeywords4Image(int AImageID, TJOVDLKeywordList *AData)
{
    if (!IsConnected() || !AData)
        return false;
    AData->Clear();
    // An id of 0 or less runs no statement and still returns true with an emptied list, unlike the
    // empty id list below, which returns false.
    if (AImageID > 0)
        AddRows(*FCon, S().SelectKeywords(AImageID), AData, 0);
    return true;
}

bool TJOVDLDBKeywords::SelectKeywords4ImageList(const QString &AImageIDS, TJOVDLKeywordList *AData)
{
    // The text is parsed before the connection is tested, so a malformed list raises even when not
    // connected.
    return SelectKeywords4ImageList(JOVDLParseIDList(AImageIDS), AData);
}

bool TJOVDLDBKeywords::SelectKeywords4ImageList(const QList<int> &AImageIDs,
                                                TJOVDLKeywordList *AData)
{
    if (!IsConnected() || !AData)
        return false;
    AData->Clear();
    if (AImageIDs.isEmpty())
        return false;
    std::unique_ptr<TZQGeneralDBQuery> q =
        JOVDLOpenSQL(*FCon, S().SelectKeywordsImageList(AImageIDs));
    // The counting is done here, not by the statement. If images 7 and 8 both carry keyword 3, its
    // first row adds the item with count 1 and its second row finds it and raises the count to 2.
    // This relies on AData having been emptied above, or older counts would be added to.
    for (; !q->Eof(); q->Next()) {
        const int id = IntOrZero(*q, S().FieldID());
        // Captions are unique exactly, so the id tells the same keyword: "Haus" and "haus" stay
        // two, where a case-blind caption match would merge them.
        if (TJOVDLKeywordListItem *item = AData->Find(std::int32_t(id)))
            item->SetUseCount(item->UseCount() + 1);
        else
            AData->Add(NewItem(id, TextOrEmpty(*q, S().FieldCaption()), 1));
    }
    return true;
}

QString TJOVDLDBKeywords::SelectKeywordsAsString(int AImageID, const QString &ADelimiter)
{
    if (!IsConnected())
        return QString();
    std::unique_ptr<TZQGeneralDBQuery> q = JOVDLOpenSQL(*FCon, S().SelectKeywords(AImageID));
    QString result;
    for (; !q->Eof(); q->Next())
        result += TextOrEmpty(*q, S().FieldCaption()) + ADelimiter;
    // The leading delimiter is added only when there is text, so no keywords give an empty string
    // and not a lone delimiter. With ";" the keywords Haus and Baum give ";Haus;Baum;", each one
    // enclosed on both sides.
    return result.isEmpty() ? result : ADelimiter + result;
}

void TJOVDLDBKeywords::ReadKeywordRows(TZQGeneralDBQuery &AQuery, TJOVDLKeywordList *AData)
{
    // The limit counts rows read in this call, not items in AData, so a list that already holds 20
    // items can grow to 520. Reading simply stops there, and the caller is not told that more rows
    // were waiting.
    for (int n = 0; n < MaxLookupRows && !AQuery.Eof(); ++n) {
        AData->Add(
            NewItem(IntOrZero(AQuery, S().FieldID()), TextOrEmpty(AQuery, S().FieldCaption()), 0));
        AQuery.Next();
    }
}

bool TJOVDLDBKeywords::SelectKeywordsByPartName(const QString &APartName, TJOVDLKeywordList *AData)
{
    if (!IsConnected() || !AData)
        return false;
    // An empty text gets a statement without a prefix. Otherwise the prefix is raised to capitals
    // for a to z only, so "haus" is looked up as "HAUS" while an umlaut stays as typed.
    const TJOVDLSQLStatement statement = APartName.isEmpty()
                                             ? TJOVDLSQLStatement(S().SelectKeywordsAll())
                                             : S().SelectKeywordsPartName(JOVDLUpperAZ(APartName));
    std::unique_ptr<TZQGeneralDBQuery> q = JOVDLOpenSQL(*FCon, statement);
    ReadKeywordRows(*q, AData);
    return true;
}

bool TJOVDLDBKeywords::SelectKeywordsBySoundEx(const QString &AKeyword, TJOVDLKeywordList *AData)
{
    if (!IsConnected() || !AData)
        return false;
    // The protocol decides which sound search the statement can use; without options it is empty.
    // It is asked for at each call and not kept.
    const QString protocol = FOptionen ? FOptionen->DBProtocol() : QString();
    std::unique_ptr<TZQGeneralDBQuery> q =
        JOVDLOpenSQL(*FCon, S().SelectKeywordsSoundEx(AKeyword, protocol));
    ReadKeywordRows(*q, AData);
    return true;
}

bool TJOVDLDBKeywords::SelectKeywordsByLikeliness(const QString &AKeyword, int AID,
                                                  TJOVDLKeywordList *AData)
{
    if (!IsConnected() || !AData)
        return false;
    const TJOVDLSQLStatement statement =
        AKeyword.isEmpty() ? S().SelectKeywordsLikelinessAll(AID)
                           : S().SelectKeywordsLikelinessFilter(AID, JOVDLUpperAZ(AKeyword));
    std::unique_ptr<TZQGeneralDBQuery> q = JOVDLOpenSQL(*FCon, statement);
    for (; !q->Eof(); q->Next()) {
        const int id = IntOrZero(*q, S().FieldID());
        // A partner already in the list keeps its own count: if id 12 is there with 0 and the row
        // says 5, it stays at 0. The test also covers rows added earlier in this loop.
        if (AData->Find(std::int32_t(id)))
            continue;
        AData->Add(
            NewItem(id, TextOrEmpty(*q, S().FieldCaption()), IntOrZero(*q, S().FieldAnzahl())));
    }
    return true;
}

bool TJOVDLDBKeywords::SelectKeywordsByCategory(int ACategory, TJOVDLKeywordList *AData)
{
    if (!IsConnected() || !AData)
        return false;
    // Adds without emptying and passes the category id on untested, where
    // SelectKeywordCategoryData empties its list and turns negative ids away.
    AddRows(*FCon, S().SelectKeywordKatKeywordSortList(ACategory), AData, 0);
    return true;
}
