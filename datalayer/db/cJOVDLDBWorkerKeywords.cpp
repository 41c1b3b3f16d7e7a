/*
 * Attaches, detaches, renames, merges and deletes keywords with single SQL statements over one
 * connection; texts and field names come from the shared object behind S(). An attach or detach is
 * a chain: the image's attached keywords are read into a list, the list is changed in memory, and
 * the id blob and the pair matrix are then written from it, next to the link row itself. The list
 * therefore has to mirror the stored links before the change, or blob and counts drift away from
 * them. No transaction is opened here, so a raise midway leaves the earlier writes for the caller
 * to roll back.
 */
#include "cJOVDLDBWorkerKeywords.h"

#include "cJOVDLDBKeywords.h"
#include "cJOVDLDBSQL.h"
#include "cJOVDLDBWorker.h"
#include "cJOVDLKeywordList.h"
#include "cJOVDLOptionen.h"
#include "claTrace.h"
#include "claZQGeneralDB.h"
#include "claZQGeneralDBQuery.h"

#include <QByteArray>
#include <QList>

#include <utility>
#include <vector>

namespace {

const char *const kModul = "Varnok.bpl";

// The global statement object is dereferenced on each call, so it has to exist before a method
// here runs.
const TJOVDLDBSQL &S()
{
    return *GlobalDBSQL();
}

TJOVDLSQLStatement P(const QString &AText)
{
    return TJOVDLSQLStatement(AText);
}

// The item is handed over as a unique_ptr and so belongs to one list; KeywordsDeleteComplete makes
// a separate item for each of its two lists.
std::unique_ptr<TJOVDLKeywordListItem> NewItem(int AID, const QString &AKeyword)
{
    auto item = std::make_unique<TJOVDLKeywordListItem>();
    item->SetID(AID);
    item->SetKeyword(AKeyword);
    return item;
}

// Turns down 0 and negative ids before a link is written, among them the -1 that KeywordGetID
// gives for an empty text. The message names the keyword first, although the image comes first in
// the parameters.
void CheckIDs(int AImageID, int AKeywordID)
{
    if (AImageID <= 0 || AKeywordID <= 0)
        throw EJOVDLDBWriteError(QStringLiteral("Schlagwort %1 an Bild %2: ungültige ID.")
                                     .arg(AKeywordID)
                                     .arg(AImageID));
}

} // namespace

TJOVDLDBWorkerKeywords::TJOVDLDBWorkerKeywords(TZQGeneralDB *ACon, TJOVDLDBWorker *AWorker,
                                               TJOVDLDBKeywords *AKeywords,
                                               const TJOVDLOptionen *AOptionen)
    : FCon(ACon), FWorker(AWorker), FKeywords(AKeywords), FOptionen(AOptionen)
{}

// The list is emptied here, so a caller can use one list for several images in turn, as the loop
// in KeywordDelete does.
void TJOVDLDBWorkerKeywords::ReadAttached(int AImageID, TJOVDLKeywordList *AList)
{
    AList->Clear();
    FKeywords->SelectKeywords4Image(AImageID, AList);
}

int TJOVDLDBWorkerKeywords::KeywordGetID(const QString &AKeyWord)
{
    TTraceScope trace(kModul, "TJOVDLDBWorkerKeywords.KeywordGetID", AKeyWord);
    if (AKeyWord.isEmpty()) {
        trace.SetResult(QStringLiteral("-1"));
        return -1;
    }
    int id = FKeywords->SelectKeywordID(AKeyWord);
    if (id <= 0) {
        if (!FOptionen)
            throw EJOVDLDBWriteError(
                QStringLiteral("Keine Datenbankoptionen für neue Schlagworte."));
        // Owner and source are looked up only for an insert, so finding a stored keyword works
        // without options.
        const int owner = FWorker->GetUserID(FOptionen->DBUser());
        const int source = FWorker->SourceIdentGetID(FOptionen->ClientIdent());
        // A keyword without owner or source row would point to nothing.
        if (owner <= 0 || source <= 0)
            throw EJOVDLDBWriteError(
                QStringLiteral("Das Schlagwort %1 hat keinen Besitzer oder keine Quelle.")
                    .arg(AKeyWord));
        // The id of the new row takes the place of the failed lookup, so both paths end in the
        // same trace and return.
        id = FWorker->InsertWithID(P(S().InsertKeyword())
                                       .AddString(S().FieldCaption(), AKeyWord)
                                       .AddInteger(S().FieldOwner(), owner)
                                       .AddInteger(S().FieldSource(), source),
                                   QStringLiteral("GEN_JOV_SCHLAGWORTE"));
    }
    trace.SetResult(QString::number(id));
    return id;
}

// Three cases follow from the link row: none is there and one is inserted, one with status 0 is
// there and is updated, or the status is anything else and the call ends with 8. Example: a
// keyword detached from the image earlier still has its row, so found is true and the row is
// switched back to 1 instead of a second row being added for the same pair.
int TJOVDLDBWorkerKeywords::KeywordAdd(int AImageID, int AKeywordID, const QString &AKeyword)
{
    CheckIDs(AImageID, AKeywordID);
    TJOVDLKeywordList list;
    ReadAttached(AImageID, &list);
    int status = -1;
    bool found = false;
    {
        // The block destroys the query before the writes below start; only status and found
        // outlive it.
        std::unique_ptr<TZQGeneralDBQuery> query =
            JOVDLOpenSQL(*FCon, S().SelectKeywordImageStatus(AKeywordID, AImageID));
        found = !query->Eof();
        if (found)
            status = query->FieldAsInteger(S().FieldStatus());
    }
    if (found && status != 0)
        return 8;
    KeywordConnectImage(AImageID, AKeywordID, AKeyword, 1, &list, found);
    return 0;
}

// With a null list only the link row is written, since KeywordUpdateIdent and KeywordUpdateMatrix
// both return on null.
void TJOVDLDBWorkerKeywords::KeywordConnectImage(int AImageID, int AKeywordID,
                                                 const QString &AKeyword, int AStatus,
                                                 TJOVDLKeywordList *AKeywordList, bool AUpdate)
{
    CheckIDs(AImageID, AKeywordID);
    // This has to come before the two updates, because the blob is written from the list and must
    // already hold the new id. An id that is in the list is not added twice, and the matrix step
    // skips the keyword's own entry.
    if (AKeywordList && AKeywordList->FindIndex(std::int32_t(AKeywordID)) < 0)
        AKeywordList->Add(NewItem(AKeywordID, AKeyword));
    KeywordUpdateIdent(AImageID, AKeywordList);
    KeywordUpdateMatrix(AKeywordID, AKeywordList, 1);
    JOVDLExecSQL(*FCon,
                 P(AUpdate ? S().EditKeywordImageConnection() : S().InsertKeywordImageConnection())
                     .AddInteger(S().FieldSchlagwortID(), AKeywordID)
                     .AddInteger(S().FieldImageID(), AImageID)
                     .AddInteger(S().FieldStatus(), AStatus));
}

void TJOVDLDBWorkerKeywords::KeywordDisConnectImage(int AImageID, int AKeywordID,
                                                    const QString &AKeyword, int AStatus,
                                                    TJOVDLKeywordList *AKeywordList, bool AUpdate)
{
    Q_UNUSED(AKeyword);
    Q_UNUSED(AUpdate); // a detach always updates the existing link
    CheckIDs(AImageID, AKeywordID);
    if (AKeywordList) {
        // The entry goes out before the blob is written, otherwise the image would keep the id of
        // a detached keyword.
        const int index = AKeywordList->FindIndex(std::int32_t(AKeywordID));
        if (index >= 0)
            AKeywordList->Delete(index);
    }
    JOVDLExecSQL(*FCon, P(S().EditKeywordImageConnection())
                            .AddInteger(S().FieldSchlagwortID(), AKeywordID)
                            .AddInteger(S().FieldImageID(), AImageID)
                            .AddInteger(S().FieldStatus(), AStatus));
    KeywordUpdateIdent(AImageID, AKeywordList);
    // Example: when 7 is detached from {3, 7, 9}, the list now holds 3 and 9, and the pairs 7-3,
    // 3-7, 7-9 and 9-7 are lowered by one.
    KeywordUpdateMatrix(AKeywordID, AKeywordList, -1);
}

void TJOVDLDBWorkerKeywords::KeywordRemove(int AImageID, const QString &AKeyword)
{
    // A lookup only: detaching a text that is no keyword must not create one.
    const int id = FKeywords->SelectKeywordID(AKeyword);
    if (id <= 0 || AImageID <= 0)
        return;
    TJOVDLKeywordList list;
    ReadAttached(AImageID, &list);
    int status = 0;
    {
        std::unique_ptr<TZQGeneralDBQuery> query =
            JOVDLOpenSQL(*FCon, S().SelectKeywordImageStatus(id, AImageID));
        if (query->Eof())
            return;
        status = query->FieldAsInteger(S().FieldStatus());
    }
    // A link that is already at 0 is left alone: detaching it again would lower the matrix a
    // second time for the same image.
    if (status != 0)
        KeywordDisConnectImage(AImageID, id, AKeyword, 0, &list, true);
}

int TJOVDLDBWorkerKeywords::KeywordsDeleteComplete(int AImageID, TJOVDLKeywordList *AKeywords)
{
    // The links are collected first and changed later, because each detach alters the STATUS of
    // rows this query selects.
    std::vector<std::pair<int, QString>> attached; // in row order
    bool anyRow = false;
    {
        std::unique_ptr<TZQGeneralDBQuery> query = JOVDLOpenSQL(
            *FCon, P(S().SelectKeywords4DeleteComplete()).AddInteger(S().FieldImageID(), AImageID));
        for (; !query->Eof(); query->Next()) {
            // Set for detached links too, so that an image with nothing but status 0 rows still
            // has them deleted at the end.
            anyRow = true;
            if (query->FieldAsInteger(S().FieldStatus()) != 0)
                attached.emplace_back(query->FieldAsInteger(S().FieldSchlagwortID()),
                                      query->FieldAsString(S().FieldCaption()));
        }
    }
    if (!anyRow)
        return 0;
    TJOVDLKeywordList working;
    for (const auto &entry : attached)
        working.Add(NewItem(entry.first, entry.second));
    // Each detach lowers the pairs against the keywords still left, so every pair of the image's
    // keywords falls exactly once in each order.
    for (auto it = attached.rbegin(); it != attached.rend(); ++it) {
        // Example with rows 1, 2, 3: 3 is detached against {1, 2}, then 2 against {1}, then 1
        // against an empty list, and AKeywords receives 3, 2, 1.
        if (AKeywords)
            AKeywords->Add(NewItem(it->first, it->second));
        KeywordDisConnectImage(AImageID, it->first, it->second, 0, &working, true);
    }
    JOVDLExecSQL(*FCon, S().DeleteKeywords(AImageID));
    return 0;
}

void TJOVDLDBWorkerKeywords::KeywordUpdateMatrix(int AKeywordID,
                                                 const TJOVDLKeywordList *AKeywordList, int ADiff)
{
    if (!AKeywordList || AKeywordID <= 0)
        return;
    // Both orders are written for each partner, which keeps the matrix symmetric; the keyword
    // itself is skipped, so no pair of a keyword with itself arises.
    for (int i = 0; i < AKeywordList->Count(); ++i) {
        const int other = AKeywordList->Get(i)->ID();
        if (other == AKeywordID)
            continue;
        KeywordUpdateMatrixItem(AKeywordID, other, ADiff);
        KeywordUpdateMatrixItem(other, AKeywordID, ADiff);
    }
}

// Moves the count of one ordered pair by one step. Example: a missing pair with +1 is inserted, a
// count of 2 with -1 is decremented, and a count of 1 with -1 has its row deleted, so that no row
// stays behind with 0.
void TJOVDLDBWorkerKeywords::KeywordUpdateMatrixItem(int AID1, int AID2, int ADiff)
{
    if (AID1 <= 0 || AID2 <= 0 || ADiff == 0)
        return;
    bool found = false;
    int count = 0;
    {
        std::unique_ptr<TZQGeneralDBQuery> query =
            JOVDLOpenSQL(*FCon, P(S().SelectKeywordMatrixEntry())
                                    .AddInteger(S().FieldSchlagwort1(), AID1)
                                    .AddInteger(S().FieldSchlagwort2(), AID2));
        found = !query->Eof();
        if (found)
            count = query->FieldAsInteger(S().FieldAnzahl());
    }
    if (!found) {
        // Lowering a pair that has no row changes nothing.
        if (ADiff > 0)
            JOVDLExecSQL(*FCon, S().InsertKeywordMatrixEntry(AID1, AID2));
        return;
    }
    QString text;
    if (ADiff > 0)
        text = S().EditKeywordMaxtrixEntryInc();
    else
        text = count < 2 ? S().DeleteKeywortMatrixEntry() : S().EditKeywordMaxtrixEntryDec();
    JOVDLExecSQL(
        *FCon,
        P(text).AddInteger(S().FieldSchlagwort1(), AID1).AddInteger(S().FieldSchlagwort2(), AID2));
}

void TJOVDLDBWorkerKeywords::KeywordUpdateIdent(int AID, const TJOVDLKeywordList *AKeywordList)
{
    if (!AKeywordList)
        return;
    // The blob is replaced as a whole. An empty list is written as well, which is how the last
    // detached keyword leaves the image row.
    QByteArray blob;
    AKeywordList->SaveToStream(&blob);
    JOVDLExecSQL(*FCon, P(S().EditImageKeywordIdent())
                            .AddBlob(S().FieldIdent(), blob)
                            .AddInteger(S().FieldID(), AID));
}

void TJOVDLDBWorkerKeywords::KeywordDelete(int AKeywordID)
{
    if (AKeywordID <= 0)
        return;
    // The images that carry the keyword get their id lists rewritten afterwards, in the same
    // transaction, so that no image keeps an id whose keyword is gone.
    QList<int> images;
    {
        std::unique_ptr<TZQGeneralDBQuery> query =
            JOVDLOpenSQL(*FCon, S().SelectSchlagwortImageBySchlagwordID(AKeywordID));
        for (; !query->Eof(); query->Next())
            if (query->FieldAsInteger(S().FieldStatus()) > 0)
                images.append(query->FieldAsInteger(S().FieldImageID()));
    }
    // The rows that refer to the keyword go before the keyword row. The matrix needs no step by
    // step lowering here, because the keyword's pairs vanish altogether.
    JOVDLExecSQL(*FCon, S().DeleteKeywordMatrix(AKeywordID));
    JOVDLExecSQL(*FCon, S().DeleteKeywordImage(AKeywordID));
    JOVDLExecSQL(*FCon, S().DeleteKeywordCatKeyword(AKeywordID));
    JOVDLExecSQL(*FCon, S().DeleteKeyword(AKeywordID));
    TJOVDLKeywordList list;
    for (int image : images) {
        // Read after the links are deleted, so the list no longer contains the keyword and the
        // rewritten blob drops its id.
        ReadAttached(image, &list);
        KeywordUpdateIdent(image, &list);
    }
}

void TJOVDLDBWorkerKeywords::KeywordEdit(const QString &AKeyword, const QString &AKeywordNew)
{
    if (AKeywordNew.isEmpty())
        throw EJOVDLDBWriteError(QStringLiteral("Ein Schlagwort braucht eine Bezeichnung."));
    // Has to stand before the lookup below, which would otherwise find the keyword itself and
    // raise for an unchanged caption.
    if (AKeyword == AKeywordNew)
        return;
    // Two keywords of one caption would merge silently in every lookup by text.
    if (FKeywords->SelectKeywordID(AKeywordNew) > 0)
        throw EJOVDLDBWriteError(
            QStringLiteral("Das Schlagwort %1 gibt es bereits.").arg(AKeywordNew));
    JOVDLExecSQL(*FCon, P(S().EditKeywordCaption())
                            .AddString(S().FieldCaption(), AKeyword)
                            .AddString(S().FieldCaptionNew(), AKeywordNew));
}

void TJOVDLDBWorkerKeywords::KeywordMerge(int AKeywordDeleteID, int AKeywordInsertID,
                                          const QString &AKeywordInsert)
{
    // A merge that names a keyword the catalogue does not hold, or the same keyword twice, would
    // change nothing: it fails, so that nobody reports it as done.
    if (AKeywordDeleteID < 0 || AKeywordInsertID < 0)
        throw EJOVDLDBWriteError(
            QStringLiteral("Schlagwort %1 zusammenführen: nicht im Katalog.").arg(AKeywordInsert));
    if (AKeywordDeleteID == AKeywordInsertID)
        throw EJOVDLDBWriteError(
            QStringLiteral("Schlagwort %1 kann nicht mit sich selbst zusammengeführt werden.")
                .arg(AKeywordInsert));
    // Only images that carry the keyword now get the other one; a link detached earlier stays
    // detached.
    QList<int> images;
    {
        std::unique_ptr<TZQGeneralDBQuery> query =
            JOVDLOpenSQL(*FCon, S().SelectSchlagwortImageBySchlagwordID(AKeywordDeleteID));
        for (; !query->Eof(); query->Next())
            if (query->FieldAsInteger(S().FieldStatus()) > 0)
                images.append(query->FieldAsInteger(S().FieldImageID()));
    }
    // KeywordAdd reads the attached keywords while the old one is still among them, so the pair of
    // old and new is counted for a moment; KeywordDelete then removes it with the old keyword's
    // other matrix rows.
    for (int image : images)
        KeywordAdd(image, AKeywordInsertID, AKeywordInsert); // 8: carries it already
    KeywordDelete(AKeywordDeleteID);
}
