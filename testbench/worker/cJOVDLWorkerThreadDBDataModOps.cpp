// The workbench worker's further catalogue operations: albums and their image links, ratings,
// title and author, keywords of an image, keyword categories, meta-album descriptions,
// orientation, export of a stored file and the photo index.

#include "cJOVDLDBWorker.h"
#include "cJOVDLDataImageRating.h"
#include "cJOVDLKeywordList.h"
#include "cJOVDLKeywordListItem.h"
#include "cJOVDLMetaDecisionTree.h"
#include "cJOVDLOptionen.h"
#include "cJOVDLWorkerTask.h"
#include "cJOVDLWorkerTaskDBAlbumAdd.h"
#include "cJOVDLWorkerTaskDBAlbumDelete.h"
#include "cJOVDLWorkerTaskDBAlbumEdit.h"
#include "cJOVDLWorkerTaskDBExport.h"
#include "cJOVDLWorkerTaskDBImageAlbumConnect.h"
#include "cJOVDLWorkerTaskDBImageAlbumDisConnect.h"
#include "cJOVDLWorkerTaskDBImageIndex.h"
#include "cJOVDLWorkerTaskDBKeywordAdd.h"
#include "cJOVDLWorkerTaskDBKeywordCategoryAdd.h"
#include "cJOVDLWorkerTaskDBKeywordCategoryDelete.h"
#include "cJOVDLWorkerTaskDBKeywordCategoryEdit.h"
#include "cJOVDLWorkerTaskDBKeywordRemove.h"
#include "cJOVDLWorkerTaskDBMetaInit.h"
#include "cJOVDLWorkerTaskDBModOrientation.h"
#include "cJOVDLWorkerTaskDBSaveIPTC.h"
#include "cJOVDLWorkerTaskDBSaveImageRating.h"
#include "cJOVDLWorkerThreadDBDataMod.h"
#include "cJOVDLWorkerThreadImageIndex.h"
#include "claADOConnection.h"
#include "claADOQuery.h"
#include "claJPEGImage.h"
#include "claTrace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const char *const kModul = "Varnok.bpl";
// Sub-albums and sub-categories deeper than this are taken for a cycle in the stored tree.
constexpr int kMaxDepth = 64;

// The parameter name is given without its colon, so "ID" binds the text's :ID. The value is taken
// as 64 bits wide, so the int ids and int32 rating parts in this unit pass through without
// narrowing.
void SetInt(TADOQuery &AQuery, const char *AName, qint64 AValue)
{
    AQuery.Parameters().ParamByName(QLatin1String(AName)).SetInteger(AValue);
}

void SetStr(TADOQuery &AQuery, const char *AName, const QString &AValue)
{
    AQuery.Parameters().ParamByName(QLatin1String(AName)).SetString(AValue);
}

// The row's stored orientation, which every view of the photo is turned by.
TJOVDLOrientation StoredOrientationOf(TADOQuery &AQuery)
{
    // The query has to stand on a row and its select list has to include ORIENTATION. NULL is
    // tested first, because it means that no orientation was stored and must not be read as a
    // number of degrees.
    const TADOField &field = AQuery.FieldByName(QStringLiteral("ORIENTATION"));
    return field.IsNull() ? dlOrientationUnknown : OrientationFromDegrees(field.AsInteger());
}

// Runs a body outside a transaction: 0, or 1 with the exception logged when AReport.
int Plain(const char *AFunction, bool AReport, const std::function<void()> &ABody)
{
    // There is no transaction here, so a statement that ran before a failure is not undone. Bodies
    // with several dependent writes belong in InTransaction. The body returns nothing, so an
    // operation needing a code besides 0 and 1 must pass it out through a captured variable, as
    // ExportImage does.
    const QString funcname =
        QStringLiteral("TJOVDLWorkerThreadDBDataMod.") + QLatin1String(AFunction);
    try {
        ABody();
        return wtrDone;
    } catch (const std::exception &e) {
        if (AReport)
            GlobalTrace()->OnException(QString::fromLatin1(kModul), funcname, e);
        return wtrException;
    }
}

} // namespace

// --- Lookups

int TJOVDLWorkerThreadDBDataMod::SourceIdentGetID(const QString &AIdent)
{
    // An empty ident is not looked up and gets no row. Callers have to treat -1 as "no source".
    if (AIdent.isEmpty())
        return -1;
    // Find or create: a known ident answers its stored id, an unknown one is inserted and the new
    // id is read back on the same connection. Calling twice with the same text therefore gives the
    // same id.
    auto q = Q(QStringLiteral("SELECT ID FROM JOV_SOURCEIDENTS WHERE IDENT = :IDENT"));
    SetStr(*q, "IDENT", AIdent);
    int id = -1;
    if (SelectInt(*q, QStringLiteral("ID"), id))
        return id;
    auto ins = QI(QStringLiteral("INSERT INTO JOV_SOURCEIDENTS (IDENT) VALUES (:IDENT)"));
    SetStr(*ins, "IDENT", AIdent);
    return InsertID(*ins);
}

int TJOVDLWorkerThreadDBDataMod::GetAutorID(const QString &AName)
{
    // Unlike the other lookups here, this one turns a failure into -1 instead of passing the
    // exception on. A caller must test the result, as IPTCSave does. An empty name is not filtered
    // out either, so the caller has to exclude it beforehand.
    try {
        auto q = Q(QStringLiteral("SELECT ID FROM JOV_AUTOR WHERE AUTOR = :AUTOR"));
        SetStr(*q, "AUTOR", AName);
        int id = -1;
        if (SelectInt(*q, QStringLiteral("ID"), id))
            return id;
        auto ins = QI(QStringLiteral("INSERT INTO JOV_AUTOR (AUTOR) VALUES (:AUTOR)"));
        SetStr(*ins, "AUTOR", AName);
        return InsertID(*ins);
    } catch (const std::exception &) {
        return -1;
    }
}

int TJOVDLWorkerThreadDBDataMod::KeywordGetID(const QString &ACaption)
{
    if (ACaption.isEmpty())
        return -1;
    // A keyword that exists already is answered before owner and source are looked at. These two
    // are needed for a new row alone.
    auto q = Q(QStringLiteral("SELECT ID FROM JOV_SCHLAGWORTE WHERE CAPTION = :CAPTION"));
    SetStr(*q, "CAPTION", ACaption);
    int id = -1;
    if (SelectInt(*q, QStringLiteral("ID"), id))
        return id;
    // Without options both lookups receive an empty text, and SourceIdentGetID then answers -1.
    // Existing keywords can still be found in that state, but no new one can be created.
    const int owner = GetUserID(FOptionen ? FOptionen->DBUser() : QString());
    const int source = SourceIdentGetID(FOptionen ? FOptionen->ClientIdent() : QString());
    // Creation is refused unless both ids are real rows, so that no keyword is stored with a
    // broken reference. Callers see -1 and either throw (KeywordAdd) or skip the keyword
    // (KeywordCategoryLinkKeywords).
    if (owner <= 0 || source <= 0)
        return -1;
    auto ins = QI(QStringLiteral(
        "INSERT INTO JOV_SCHLAGWORTE (CAPTION, OWNER, SOURCE) VALUES (:CAPTION, :OWNER, :SOURCE)"));
    SetStr(*ins, "CAPTION", ACaption);
    SetInt(*ins, "OWNER", owner);
    SetInt(*ins, "SOURCE", source);
    return InsertID(*ins);
}

// --- Meta-album descriptions

int TJOVDLWorkerThreadDBDataMod::MetaSaveOrUpdate(const QString &AName, const QString &AXml)
{
    // The name is the key of a description. Two albums saved with the same name share one row, and
    // the later XML replaces the earlier one for both of them.
    auto q = Q(QStringLiteral("SELECT ID FROM JOV_META WHERE NAME = :NAME"));
    SetStr(*q, "NAME", AName);
    int id = -1;
    if (SelectInt(*q, QStringLiteral("ID"), id)) {
        auto upd = Q(QStringLiteral("UPDATE JOV_META SET DATA = :DATA WHERE ID = :ID"));
        upd->Parameters().ParamByName(QStringLiteral("DATA")).SetBlob(AXml.toUtf8());
        SetInt(*upd, "ID", id);
        upd->ExecSQL();
        // The tree still holds the old text under this id. It has to go before the common
        // AddMetaDataText below enters the new text under the same id; a freshly inserted row has
        // no such entry.
        FMetaTree->RemoveMetaData(id);
    } else {
        auto ins = QI(QStringLiteral("INSERT INTO JOV_META (NAME, DATA) VALUES (:NAME, :DATA)"));
        SetStr(*ins, "NAME", AName);
        ins->Parameters().ParamByName(QStringLiteral("DATA")).SetBlob(AXml.toUtf8());
        id = InsertID(*ins);
    }
    FMetaTree->AddMetaDataText(AXml, id);
    return id;
}

int TJOVDLWorkerThreadDBDataMod::MetaGetUseCount(int AMetaID)
{
    // Counts the albums that refer to the description. An album that is being moved away from it
    // or deleted still counts until its own row has been changed, so callers write the album
    // first.
    auto q = Q(QStringLiteral("SELECT COUNT(ID) AS ANZAHL FROM JOV_ALBUM WHERE META = :META"));
    SetInt(*q, "META", AMetaID);
    q->Open();
    return q->IsEmpty() ? 0 : q->Fields(0).AsInteger();
}

void TJOVDLWorkerThreadDBDataMod::MetaDeleteIfUnused(int AMetaID)
{
    // Ids of 0 and below stand for "no description", which lets callers pass on the -1 they
    // started with. A description that an album still uses stays in both the table and the tree.
    if (AMetaID <= 0 || MetaGetUseCount(AMetaID) > 0)
        return;
    auto del = Q(QStringLiteral("DELETE FROM JOV_META WHERE ID = :ID"));
    SetInt(*del, "ID", AMetaID);
    del->ExecSQL();
    FMetaTree->RemoveMetaData(AMetaID);
}

int TJOVDLWorkerThreadDBDataMod::MetaInit(TJOVDLWorkerTaskDBMetaInit *)
{
    // Runs without a transaction and without a catch, so a database error reaches the caller as an
    // exception rather than as code 1. The tree is not emptied first; the stored rows are added to
    // what it already holds.
    auto q = Q(QStringLiteral("SELECT * FROM JOV_META"));
    q->Open();
    for (; !q->Eof(); q->Next()) {
        const QByteArray xml = q->FieldByName(QStringLiteral("DATA")).AsBytes();
        FMetaTree->AddMetaData(&xml, q->FieldByName(QStringLiteral("ID")).AsInteger());
    }
    return wtrDone;
}

// --- Albums

int TJOVDLWorkerThreadDBDataMod::AlbumAdd(TJOVDLWorkerTaskDBAlbumAdd *ATask)
{
    return InTransaction("AlbumAdd", true, [&]() -> int {
        // The description is saved first because the album row needs its id. Name and data must
        // both be filled; if one is missing, the album is created without a description.
        const int meta = (!ATask->MetaName().isEmpty() && !ATask->MetaData().isEmpty())
                             ? MetaSaveOrUpdate(ATask->MetaName(), ATask->MetaData())
                             : -1;
        const int owner = GetUserID(FOptionen ? FOptionen->DBUser() : QString());
        // The optional columns are left out of the insert altogether instead of being given -1, so
        // the database applies its own default for them. The column list and the value list must
        // grow in step, and the same two conditions must guard the binding below. Only fixed text
        // is joined here; the task's values are bound.
        QString columns = QStringLiteral("OWNER, CAPTION, DISCRIPTION");
        QString values = QStringLiteral(":OWNER, :CAPTION, :DISCRIPTION");
        if (ATask->Parent() != -1) {
            columns += QStringLiteral(", PARENT_ID");
            values += QStringLiteral(", :PARENT");
        }
        if (meta != -1) {
            columns += QStringLiteral(", META");
            values += QStringLiteral(", :META");
        }
        auto ins = QI(QStringLiteral("INSERT INTO JOV_ALBUM (") + columns +
                      QStringLiteral(") VALUES (") + values + QStringLiteral(")"));
        SetInt(*ins, "OWNER", owner);
        SetStr(*ins, "CAPTION", ATask->Name());
        ins->Parameters()
            .ParamByName(QStringLiteral("DISCRIPTION"))
            .SetBlob(ATask->Beschreibung().toUtf8());
        if (ATask->Parent() != -1)
            SetInt(*ins, "PARENT", ATask->Parent());
        if (meta != -1)
            SetInt(*ins, "META", meta);
        // The task receives the id inside the transaction, before the commit. The id counts only
        // when the operation answers 0.
        ATask->SetID(InsertID(*ins));
        return wtrDone;
    });
}

int TJOVDLWorkerThreadDBDataMod::AlbumEdit(TJOVDLWorkerTaskDBAlbumEdit *ATask)
{
    // A negative id names no stored album, so there is nothing to change and the answer is 0
    // without a transaction being opened.
    if (ATask->ID() < 0)
        return wtrDone;
    return InTransaction("AlbumEdit", true, [&]() -> int {
        // The old description id must be read before the update overwrites META, otherwise a
        // description that loses its last album could no longer be found and removed.
        auto old = Q(QStringLiteral("SELECT META FROM JOV_ALBUM WHERE ID = :ID"));
        SetInt(*old, "ID", ATask->ID());
        int oldMeta = -1;
        SelectInt(*old, QStringLiteral("META"), oldMeta);
        const int meta = (!ATask->MetaName().isEmpty() && !ATask->MetaData().isEmpty())
                             ? MetaSaveOrUpdate(ATask->MetaName(), ATask->MetaData())
                             : -1;
        // Without a new description the statement leaves META untouched, so an edit of caption and
        // text keeps the album's existing description. META is therefore bound only in the longer
        // variant.
        auto upd = Q(meta == -1 ? QStringLiteral("UPDATE JOV_ALBUM SET CAPTION = :CAPTION , "
                                                 "DISCRIPTION = :DISCRIPTION WHERE ID = :ID")
                                : QStringLiteral("UPDATE JOV_ALBUM SET CAPTION = :CAPTION , "
                                                 "DISCRIPTION = :DISCRIPTION, META = :META WHERE "
                                                 "ID = :ID"));
        SetStr(*upd, "CAPTION", ATask->Name());
        upd->Parameters()
            .ParamByName(QStringLiteral("DISCRIPTION"))
            .SetBlob(ATask->Beschreibung().toUtf8());
        SetInt(*upd, "ID", ATask->ID());
        if (meta != -1)
            SetInt(*upd, "META", meta);
        upd->ExecSQL();
        // Must follow the update. Example: the album pointed to description 5 and the task's name
        // leads to 9. After the update nothing may point to 5, its count is 0 and it is deleted.
        // If the name leads to 5 again, or the task has no description, the album itself still
        // counts and 5 stays.
        MetaDeleteIfUnused(oldMeta);
        return wtrDone;
    });
}

void TJOVDLWorkerThreadDBDataMod::AlbumDeleteLevel(int AAlbumID, int ADepth)
{
    // The album to be deleted is level 0, so levels 0 to 64 are accepted and level 65 throws. A
    // stored cycle such as 3 under 4 and 4 under 3 would otherwise recurse without end. The
    // exception leaves through all levels to InTransaction, which undoes the whole deletion.
    if (ADepth > kMaxDepth)
        throw Exception(QStringLiteral("Albenbaum zu tief verschachtelt."));
    auto children = Q(QStringLiteral("SELECT ID FROM JOV_ALBUM WHERE PARENT_ID = :ID"));
    SetInt(*children, "ID", AAlbumID);
    children->Open();
    // The child ids are copied out completely before the recursion starts, because the recursion
    // deletes the very rows this query reads.
    std::vector<int> ids;
    for (; !children->Eof(); children->Next())
        ids.push_back(children->FieldByName(QStringLiteral("ID")).AsInteger());
    // Children go first. Once the parent row is gone, nothing would lead to its sub-albums any
    // more.
    for (const int child : ids)
        AlbumDeleteLevel(child, ADepth + 1);
    auto links = Q(QStringLiteral("DELETE FROM JOV_ALBUM_IMAGE WHERE ALBUM_ID = :ID"));
    SetInt(*links, "ID", AAlbumID);
    links->ExecSQL();
    // META is read while the album row still exists, and the check for use comes after the row is
    // deleted. Checked earlier, the album would count as a user of its own description, and the
    // description would stay behind.
    auto metaQ = Q(QStringLiteral("SELECT META FROM JOV_ALBUM WHERE ID = :ID"));
    SetInt(*metaQ, "ID", AAlbumID);
    int meta = -1;
    SelectInt(*metaQ, QStringLiteral("META"), meta);
    auto del = Q(QStringLiteral("DELETE FROM JOV_ALBUM WHERE ID = :ID"));
    SetInt(*del, "ID", AAlbumID);
    del->ExecSQL();
    MetaDeleteIfUnused(meta);
}

int TJOVDLWorkerThreadDBDataMod::AlbumDelete(TJOVDLWorkerTaskDBAlbumDelete *ATask)
{
    if (ATask->ID() < 0)
        return wtrDone;
    // A failure anywhere in the tree rolls the whole deletion back and is reported.
    return InTransaction("AlbumDelete", true, [&]() -> int {
        AlbumDeleteLevel(ATask->ID(), 0);
        return wtrDone;
    });
}

void TJOVDLWorkerThreadDBDataMod::ConImageAlbum(int AImageID, int AAlbumID, int AStatus)
{
    // Writes the status of one image-album link and creates the link if there is none. Status 1 is
    // what the user's connect writes, 0 what the user's disconnect writes. With a stored 0, a call
    // with status 2 changes nothing, while a call with 1 sets the link to 1.
    auto q = Q(QStringLiteral(
        "SELECT STATUS FROM JOV_ALBUM_IMAGE WHERE ALBUM_ID = :ALBUM AND IMAGE_ID = :IMAGE"));
    SetInt(*q, "ALBUM", AAlbumID);
    SetInt(*q, "IMAGE", AImageID);
    int status = -1;
    if (SelectInt(*q, QStringLiteral("STATUS"), status)) {
        // A link the user removed comes back only through the user.
        if (status == 0 && AStatus != 1)
            return;
        auto upd = Q(QStringLiteral("UPDATE JOV_ALBUM_IMAGE SET STATUS = :STATUS WHERE ALBUM_ID = "
                                    ":ALBUM AND IMAGE_ID = :IMAGE"));
        SetInt(*upd, "STATUS", AStatus);
        SetInt(*upd, "ALBUM", AAlbumID);
        SetInt(*upd, "IMAGE", AImageID);
        upd->ExecSQL();
        return;
    }
    // This also holds for status 0: disconnecting an image that was never linked stores a row with
    // 0. That row keeps a later call with a status other than 1 from linking the image to this
    // album.
    auto ins = Q(QStringLiteral(
        "INSERT INTO JOV_ALBUM_IMAGE (ALBUM_ID,IMAGE_ID,STATUS) VALUES (:ALBUM, :IMAGE, :STATUS)"));
    SetInt(*ins, "ALBUM", AAlbumID);
    SetInt(*ins, "IMAGE", AImageID);
    SetInt(*ins, "STATUS", AStatus);
    ins->ExecSQL();
}

int TJOVDLWorkerThreadDBDataMod::ImageAlbumConnect(TJOVDLWorkerTaskDBImageAlbumConnect *ATask)
{
    return Plain("ImageAlbumConnect", true,
                 [&] { ConImageAlbum(ATask->ImageID(), ATask->AlbumID(), 1); });
}

int TJOVDLWorkerThreadDBDataMod::ImageAlbumDisConnect(TJOVDLWorkerTaskDBImageAlbumDisConnect *ATask)
{
    // Disconnecting keeps the link row and sets it to 0 instead of deleting it. A deleted row
    // would lose the user's decision, and ConImageAlbum could no longer hold back a non-user link.
    return Plain("ImageAlbumDisConnect", true,
                 [&] { ConImageAlbum(ATask->ImageID(), ATask->AlbumID(), 0); });
}

// --- Rating, title and orientation

int TJOVDLWorkerThreadDBDataMod::ImageRatingSave(TJOVDLWorkerTaskDBSaveImageRating *ATask)
{
    return Plain("ImageRatingSave", true, [&] {
        std::int32_t rating = 0, subs = 0, s1 = 0, s2 = 0, s3 = 0, s4 = 0, s5 = 0;
        // Fills all seven values by reference: the rating, the sub-rating value and its five
        // parts. They are fetched before the first statement runs.
        ATask->ImageRating()->SaveRatingsToDB(rating, subs, s1, s2, s3, s4, s5);
        auto q = Q(QStringLiteral("SELECT IMAGE_ID FROM JOV_IMAGERATING WHERE IMAGE_ID = :ID"));
        SetInt(*q, "ID", ATask->ImageID());
        q->Open();
        // An image has either a rating row or none yet, which decides between update and insert.
        // Both texts use the same parameter names, so one set of bindings serves either; a column
        // added to one has to be added to the other.
        auto w = Q(q->IsEmpty()
                       ? QStringLiteral("INSERT INTO JOV_IMAGERATING (IMAGE_ID, RATING, SUBS, "
                                        "SUBSUBS1, SUBSUBS2, SUBSUBS3, SUBSUBS4, SUBSUBS5) VALUES "
                                        "(:ID, :RATING, :SUBS, :SUBSUBS1, :SUBSUBS2, :SUBSUBS3, "
                                        ":SUBSUBS4, :SUBSUBS5)")
                       : QStringLiteral("UPDATE JOV_IMAGERATING SET RATING = :RATING, SUBS = "
                                        ":SUBS, SUBSUBS1 = :SUBSUBS1, SUBSUBS2 = :SUBSUBS2, "
                                        "SUBSUBS3 = :SUBSUBS3, SUBSUBS4 = :SUBSUBS4, SUBSUBS5 = "
                                        ":SUBSUBS5 WHERE IMAGE_ID = :ID"));
        SetInt(*w, "ID", ATask->ImageID());
        SetInt(*w, "RATING", rating);
        SetInt(*w, "SUBS", subs);
        SetInt(*w, "SUBSUBS1", s1);
        SetInt(*w, "SUBSUBS2", s2);
        SetInt(*w, "SUBSUBS3", s3);
        SetInt(*w, "SUBSUBS4", s4);
        SetInt(*w, "SUBSUBS5", s5);
        w->ExecSQL();
    });
}

int TJOVDLWorkerThreadDBDataMod::IPTCSave(TJOVDLWorkerTaskDBSaveIPTC *ATask)
{
    return Plain("IPTCSave", true, [&] {
        // GetAutorID reports a failure as -1, the same value that stands here for "no author
        // given". The test that follows separates the two, so that a failed lookup becomes an
        // error instead of a save that silently leaves the author out.
        const int autor = ATask->Autor().isEmpty() ? -1 : GetAutorID(ATask->Autor());
        if (!ATask->Autor().isEmpty() && autor <= 0)
            throw Exception(QStringLiteral("Autor nicht gespeichert."));
        // An empty author leaves the stored author as it is. Description and title have no such
        // exception: empty ones overwrite what was stored. The row is found by IMAGEDATA, since
        // the task's id is that of the JOV_IMAGEDATA row and not the ID of JOV_IMAGE.
        auto u = Q(autor == -1 ? QStringLiteral("UPDATE JOV_IMAGE SET ABSTRACT = :ABSTRACT, "
                                                "IMAGENAME = :TITEL WHERE IMAGEDATA = :ID")
                               : QStringLiteral("UPDATE JOV_IMAGE SET AUTOR = :AUTOR, ABSTRACT = "
                                                ":ABSTRACT, IMAGENAME = :TITEL WHERE IMAGEDATA = "
                                                ":ID"));
        u->Parameters()
            .ParamByName(QStringLiteral("ABSTRACT"))
            .SetBlob(ATask->Description().toUtf8());
        SetStr(*u, "TITEL", ATask->Titel());
        SetInt(*u, "ID", ATask->ImageID());
        if (autor != -1)
            SetInt(*u, "AUTOR", autor);
        u->ExecSQL();
    });
}

int TJOVDLWorkerThreadDBDataMod::ModOrientation(TJOVDLWorkerTaskDBModOrientation *ATask)
{
    // An unknown orientation is written as -1, not as NULL. The switch has no default branch,
    // which lets a compiler warn when the enumeration gains a value; such a value would be stored
    // as -1 too.
    int degrees = -1;
    switch (ATask->Orientation()) {
    case dlOrientation0:
        degrees = 0;
        break;
    case dlOrientation90:
        degrees = 90;
        break;
    case dlOrientation180:
        degrees = 180;
        break;
    case dlOrientation270:
        degrees = 270;
        break;
    case dlOrientationUnknown:
        break;
    }
    return InTransaction("ModOrientation", false, [&]() -> int {
        auto u = Q(QStringLiteral("UPDATE JOV_IMAGE SET ORIENTATION = :ORIENTATION WHERE "
                                  "IMAGEDATA = :ID"));
        SetInt(*u, "ORIENTATION", degrees);
        SetInt(*u, "ID", ATask->ImageID());
        u->ExecSQL();
        return wtrDone;
    });
}

// --- Keywords of an image

TJOVDLKeywordList *TJOVDLWorkerThreadDBDataMod::KeyWordGetList(int AImageID)
{
    try {
        // The list is built from the link table and not from the image's KEYWORD_IDS blob. Links
        // with status 0 are detached keywords and stay out.
        auto q = Q(QStringLiteral(
            "SELECT a.ID, a.CAPTION FROM JOV_SCHLAGWORTE a , JOV_SCHLAGWORT_IMAGE b WHERE (a.ID = "
            "b.SCHLAGWORT_ID) AND (b.IMAGE_ID = :ID) AND (b.STATUS > 0)"));
        SetInt(*q, "ID", AImageID);
        q->Open();
        auto list = std::make_unique<TJOVDLKeywordList>();
        for (; !q->Eof(); q->Next()) {
            auto item = std::make_unique<TJOVDLKeywordListItem>();
            item->SetID(q->FieldByName(QStringLiteral("ID")).AsInteger());
            item->SetKeyword(q->FieldByName(QStringLiteral("CAPTION")).AsString());
            list->Add(std::move(item));
        }
        // The caller owns the list. An image without keywords gives an empty list, while nullptr
        // means that reading failed. The two must not be mixed up: writing back an empty list
        // after a failure would wipe the image's keyword blob.
        return list.release();
    } catch (const std::exception &e) {
        GlobalTrace()->OnException(QString::fromLatin1(kModul),
                                   QStringLiteral("TJOVDLWorkerThreadDBDataMod.KeyWordGetList"), e);
        return nullptr;
    }
}

void TJOVDLWorkerThreadDBDataMod::WriteKeywordBlob(int AImageID, const TJOVDLKeywordList *AList)
{
    // The blob is a second copy of the image's active keywords beside the link table, and it is
    // replaced as a whole. The list must therefore be complete, and the links have to change in
    // the same transaction so that both copies agree.
    QByteArray blob;
    AList->SaveToStream(&blob);
    auto u = Q(QStringLiteral("UPDATE JOV_IMAGE SET KEYWORD_IDS = :IDENT WHERE IMAGEDATA = :ID"));
    u->Parameters().ParamByName(QStringLiteral("IDENT")).SetBlob(blob);
    SetInt(*u, "ID", AImageID);
    u->ExecSQL();
}

void TJOVDLWorkerThreadDBDataMod::MatrixCount(int A, int B, int ADelta)
{
    // Counts how many images carry keyword A together with keyword B. The row is directed, so
    // callers count (A, B) and (B, A) separately. Only the sign of ADelta matters; the step is
    // always one.
    if (A <= 0 || B <= 0)
        return;
    auto q = Q(QStringLiteral("SELECT ID, ANZAHL FROM JOV_SCHLAGWORT_MATRIX WHERE (SCHLAGWORT1 = "
                              ":SCHLAGWORT1) AND (SCHLAGWORT2 = :SCHLAGWORT2)"));
    SetInt(*q, "SCHLAGWORT1", A);
    SetInt(*q, "SCHLAGWORT2", B);
    q->Open();
    std::unique_ptr<TADOQuery> w;
    if (!q->IsEmpty()) {
        // The stored count decides between lowering and deleting, so no row with 0 remains. Going
        // down, 3 becomes 2, while 1 removes the row. Going up, the count is left to the server's
        // own addition.
        const int count = q->FieldByName(QStringLiteral("ANZAHL")).AsInteger();
        if (ADelta > 0)
            w = Q(QStringLiteral("UPDATE JOV_SCHLAGWORT_MATRIX SET ANZAHL = ANZAHL + 1 WHERE "
                                 "SCHLAGWORT1 = :SCHLAGWORT1 AND SCHLAGWORT2 = :SCHLAGWORT2"));
        else if (count < 2)
            w = Q(QStringLiteral("DELETE FROM JOV_SCHLAGWORT_MATRIX WHERE SCHLAGWORT1 = "
                                 ":SCHLAGWORT1 AND SCHLAGWORT2 = :SCHLAGWORT2"));
        else
            w = Q(QStringLiteral("UPDATE JOV_SCHLAGWORT_MATRIX SET ANZAHL = ANZAHL - 1 WHERE "
                                 "SCHLAGWORT1 = :SCHLAGWORT1 AND SCHLAGWORT2 = :SCHLAGWORT2"));
    } else if (ADelta > 0) {
        w = Q(QStringLiteral("INSERT INTO JOV_SCHLAGWORT_MATRIX (SCHLAGWORT1, SCHLAGWORT2, ANZAHL) "
                             "VALUES (:SCHLAGWORT1, :SCHLAGWORT2, 1)"));
    } else {
        // Lowering a pair that has no row is not an error; there is nothing to count down.
        return;
    }
    SetInt(*w, "SCHLAGWORT1", A);
    SetInt(*w, "SCHLAGWORT2", B);
    w->ExecSQL();
}

void TJOVDLWorkerThreadDBDataMod::KeywordAttach(int AImageID, int AKeywordID,
                                                const QString &ACaption, TJOVDLKeywordList *AList,
                                                bool ALinkExists)
{
    // Expects that the link is not active yet, which KeywordAdd checks beforehand. Called for an
    // active link, it would count the pairs a second time. The search avoids a double entry should
    // the list hold the keyword already.
    if (AList->FindIndex(std::int32_t(AKeywordID)) < 0) {
        auto item = std::make_unique<TJOVDLKeywordListItem>();
        item->SetID(AKeywordID);
        item->SetKeyword(ACaption);
        AList->Add(std::move(item));
    }
    WriteKeywordBlob(AImageID, AList);
    // Pairs the new keyword with each of the image's others, in both directions. With 3 and 7
    // present and 9 added, the pairs (9,3), (3,9), (9,7) and (7,9) go up by one; 9 itself is in
    // the list by now and is skipped.
    for (int i = 0; i < AList->Count(); ++i) {
        const int other = AList->Get(i)->ID();
        if (other == AKeywordID)
            continue;
        MatrixCount(AKeywordID, other, +1);
        MatrixCount(other, AKeywordID, +1);
    }
    // ALinkExists tells that a row with status 0 is left from an earlier detach. It is set back to
    // 1, because an insert would give the image a second row for the same keyword.
    auto w =
        Q(ALinkExists ? QStringLiteral("UPDATE JOV_SCHLAGWORT_IMAGE SET STATUS = :STATUS WHERE "
                                       "(SCHLAGWORT_ID = :SCHLAGWORT_ID) AND (IMAGE_ID = "
                                       ":IMAGE_ID)")
                      : QStringLiteral("INSERT INTO JOV_SCHLAGWORT_IMAGE (SCHLAGWORT_ID, "
                                       "IMAGE_ID, STATUS) VALUES (:SCHLAGWORT_ID, :IMAGE_ID, "
                                       ":STATUS)"));
    SetInt(*w, "STATUS", 1);
    SetInt(*w, "SCHLAGWORT_ID", AKeywordID);
    SetInt(*w, "IMAGE_ID", AImageID);
    w->ExecSQL();
}

void TJOVDLWorkerThreadDBDataMod::KeywordDetach(int AImageID, int AKeywordID,
                                                TJOVDLKeywordList *AList)
{
    // The keyword leaves the list before anything else uses it. The blob is then written without
    // it, and the loop below needs no test against pairing the keyword with itself.
    const int index = AList->FindIndex(std::int32_t(AKeywordID));
    if (index >= 0)
        AList->Delete(index);
    auto w = Q(QStringLiteral("UPDATE JOV_SCHLAGWORT_IMAGE SET STATUS = :STATUS WHERE "
                              "(SCHLAGWORT_ID = :SCHLAGWORT_ID) AND (IMAGE_ID = :IMAGE_ID)"));
    // The link row stays with status 0, which is what later sends KeywordAttach into its update
    // branch.
    SetInt(*w, "STATUS", 0);
    SetInt(*w, "SCHLAGWORT_ID", AKeywordID);
    SetInt(*w, "IMAGE_ID", AImageID);
    w->ExecSQL();
    WriteKeywordBlob(AImageID, AList);
    // Mirrors the counting in KeywordAttach. If 9 is detached from an image with 3, 7 and 9, the
    // list holds 3 and 7, and the pairs (9,3), (3,9), (9,7) and (7,9) go down by one. Attach and
    // detach have to stay symmetrical or the counts drift.
    for (int i = 0; i < AList->Count(); ++i) {
        const int other = AList->Get(i)->ID();
        MatrixCount(AKeywordID, other, -1);
        MatrixCount(other, AKeywordID, -1);
    }
}

int TJOVDLWorkerThreadDBDataMod::KeywordAdd(TJOVDLWorkerTaskDBKeywordAdd *ATask)
{
    if (ATask->Keyword().isEmpty())
        return wtrCheckFailed;
    return InTransaction("KeywordAdd", false, [&]() -> int {
        // Creates the keyword if the catalogue does not know it. This happens inside the
        // transaction, so a failure further down takes the new keyword away again.
        const int keyword = KeywordGetID(ATask->Keyword());
        if (keyword <= 0)
            throw Exception(QStringLiteral("Schlagwort nicht angelegt."));
        std::unique_ptr<TJOVDLKeywordList> list(KeyWordGetList(ATask->ID()));
        if (!list)
            throw Exception(QStringLiteral("Schlagworte des Bildes nicht lesbar."));
        auto q = Q(QStringLiteral("SELECT STATUS FROM JOV_SCHLAGWORT_IMAGE WHERE SCHLAGWORT_ID = "
                                  ":KEYWORD AND IMAGE_ID = :IMAGE"));
        SetInt(*q, "KEYWORD", keyword);
        SetInt(*q, "IMAGE", ATask->ID());
        int status = -1;
        // Three cases: no row leads to an insert, a row with status 0 is revived, and any other
        // status means the keyword is attached already. In the last case nothing is written for
        // the image, which keeps the pair counts right.
        const bool linked = SelectInt(*q, QStringLiteral("STATUS"), status);
        if (linked && status != 0)
            return wtrKeywordExists;
        KeywordAttach(ATask->ID(), keyword, ATask->Keyword(), list.get(), linked);
        return wtrDone;
    });
}

int TJOVDLWorkerThreadDBDataMod::KeywordRemove(TJOVDLWorkerTaskDBKeywordRemove *ATask)
{
    if (ATask->Keyword().isEmpty())
        return wtrCheckFailed;
    return InTransaction("KeywordRemove", false, [&]() -> int {
        // KeywordGetID is not used here because it would create a missing keyword just to detach
        // it. A caption the catalogue does not know answers 0, as the image does not carry it
        // anyway.
        auto id = Q(QStringLiteral("SELECT ID FROM JOV_SCHLAGWORTE WHERE CAPTION = :CAPTION"));
        SetStr(*id, "CAPTION", ATask->Keyword());
        int keyword = -1;
        if (!SelectInt(*id, QStringLiteral("ID"), keyword))
            return wtrDone;
        std::unique_ptr<TJOVDLKeywordList> list(KeyWordGetList(ATask->ID()));
        if (!list)
            throw Exception(QStringLiteral("Schlagworte des Bildes nicht lesbar."));
        auto q = Q(QStringLiteral("SELECT STATUS FROM JOV_SCHLAGWORT_IMAGE WHERE SCHLAGWORT_ID = "
                                  ":KEYWORD AND IMAGE_ID = :IMAGE"));
        SetInt(*q, "KEYWORD", keyword);
        SetInt(*q, "IMAGE", ATask->ID());
        int status = -1;
        // Only an active link is detached. Without this test a repeated removal would lower the
        // pair counts again although the keyword no longer counts for this image.
        if (SelectInt(*q, QStringLiteral("STATUS"), status) && status != 0)
            KeywordDetach(ATask->ID(), keyword, list.get());
        return wtrDone;
    });
}

// --- Keyword categories

void TJOVDLWorkerThreadDBDataMod::KeywordCategoryLinkKeywords(
    int ACategoryID, const TJOVDLWorkerTaskDBKeywordCategory *ATask)
{
    // The list may be null, which links nothing. Keywords are matched by caption, not by the id in
    // the list item, and a caption that is not yet in the catalogue is created on the way.
    const TJOVDLKeywordList *keywords = ATask->Keywords();
    for (int i = 0; keywords && i < keywords->Count(); ++i) {
        const int keyword = KeywordGetID(keywords->Get(i)->Keyword());
        // A keyword that can be neither found nor created is passed over, and the remaining ones
        // are still linked.
        if (keyword <= 0 || ACategoryID < 0)
            continue;
        auto q = Q(QStringLiteral("SELECT STATUS FROM JOV_SW_KAT_SW WHERE SCHLAGWORT_KAT_ID = "
                                  ":SCHLAGWORT_KAT_ID AND SCHLAGWORT_ID = :SCHLAGWORT_ID"));
        SetInt(*q, "SCHLAGWORT_KAT_ID", ACategoryID);
        SetInt(*q, "SCHLAGWORT_ID", keyword);
        q->Open();
        // A link switched off earlier keeps its row, so it is set back to 1 rather than inserted
        // again. Both texts take the same three parameters.
        auto w = Q(q->IsEmpty() ? QStringLiteral("INSERT INTO JOV_SW_KAT_SW (SCHLAGWORT_KAT_ID, "
                                                 "SCHLAGWORT_ID, STATUS) VALUES "
                                                 "(:SCHLAGWORT_KAT_ID, :SCHLAGWORT_ID, :STATUS)")
                                : QStringLiteral("UPDATE JOV_SW_KAT_SW SET STATUS = :STATUS WHERE "
                                                 "SCHLAGWORT_KAT_ID = :SCHLAGWORT_KAT_ID AND "
                                                 "SCHLAGWORT_ID = :SCHLAGWORT_ID"));
        SetInt(*w, "SCHLAGWORT_KAT_ID", ACategoryID);
        SetInt(*w, "SCHLAGWORT_ID", keyword);
        SetInt(*w, "STATUS", 1);
        w->ExecSQL();
    }
}

int TJOVDLWorkerThreadDBDataMod::KeywordCategoryAdd(TJOVDLWorkerTaskDBKeywordCategoryAdd *ATask)
{
    return InTransaction("KeywordCategoryAdd", true, [&]() -> int {
        const int source = SourceIdentGetID(FOptionen ? FOptionen->ClientIdent() : QString());
        auto ins = QI(ATask->Parent() == -1
                          ? QStringLiteral("INSERT INTO JOV_SCHLAGWORT_KAT (NAME,SOURCE) VALUES "
                                           "(:NAME, :SOURCE)")
                          : QStringLiteral("INSERT INTO JOV_SCHLAGWORT_KAT (PARENT_ID, NAME, "
                                           "SOURCE) VALUES (:PARENT, :NAME, :SOURCE)"));
        SetStr(*ins, "NAME", ATask->Category());
        SetInt(*ins, "SOURCE", source);
        if (ATask->Parent() != -1)
            SetInt(*ins, "PARENT", ATask->Parent());
        // The id must be on the task before the keywords are linked, since the linking step gets
        // it from there.
        ATask->SetID(InsertID(*ins));
        KeywordCategoryLinkKeywords(ATask->ID(), ATask);
        return wtrDone;
    });
}

int TJOVDLWorkerThreadDBDataMod::KeywordCategoryEdit(TJOVDLWorkerTaskDBKeywordCategoryEdit *ATask)
{
    return InTransaction("KeywordCategoryEdit", true, [&]() -> int {
        const int source = SourceIdentGetID(FOptionen ? FOptionen->ClientIdent() : QString());
        auto u = Q(QStringLiteral(
            "UPDATE JOV_SCHLAGWORT_KAT SET NAME = :NAME , SOURCE = :SOURCE WHERE ID = :ID"));
        SetStr(*u, "NAME", ATask->Category());
        SetInt(*u, "SOURCE", source);
        SetInt(*u, "ID", ATask->ID());
        u->ExecSQL();
        // All links are switched off first, then the task's keywords are switched on. With 3 and 7
        // linked and a task naming 7 and 9, the result is 3 off, 7 on and 9 newly linked. In
        // reverse order everything would end up off. A task without a list leaves the category
        // without active keywords.
        auto off = Q(QStringLiteral(
            "UPDATE JOV_SW_KAT_SW SET STATUS = :STATUS WHERE SCHLAGWORT_KAT_ID = :ID"));
        SetInt(*off, "STATUS", 0);
        SetInt(*off, "ID", ATask->ID());
        off->ExecSQL();
        KeywordCategoryLinkKeywords(ATask->ID(), ATask);
        return wtrDone;
    });
}

void TJOVDLWorkerThreadDBDataMod::KeywordCategoryDeleteLevel(int ACategoryID, int ADepth)
{
    // The same depth rule as for albums: level 64 is still processed, level 65 throws and the
    // transaction is rolled back.
    if (ADepth > kMaxDepth)
        throw Exception(QStringLiteral("Kategoriebaum zu tief verschachtelt."));
    auto children = Q(QStringLiteral("SELECT ID FROM JOV_SCHLAGWORT_KAT WHERE PARENT_ID = :ID"));
    SetInt(*children, "ID", ACategoryID);
    children->Open();
    // Collected before the recursion, which deletes these rows.
    std::vector<int> ids;
    for (; !children->Eof(); children->Next())
        ids.push_back(children->FieldByName(QStringLiteral("ID")).AsInteger());
    for (const int child : ids)
        KeywordCategoryDeleteLevel(child, ADepth + 1);
    // The keyword links go before the category they refer to. Only the links are removed; the
    // keywords themselves stay in the catalogue. Both statements must keep :ID as their sole
    // parameter, as the loop binds nothing else.
    for (const char *sql : {"DELETE FROM JOV_SW_KAT_SW WHERE SCHLAGWORT_KAT_ID = :ID",
                            "DELETE FROM JOV_SCHLAGWORT_KAT WHERE ID = :ID"}) {
        auto del = Q(QLatin1String(sql));
        SetInt(*del, "ID", ACategoryID);
        del->ExecSQL();
    }
}

int TJOVDLWorkerThreadDBDataMod::KeywordCategoryDelete(
    TJOVDLWorkerTaskDBKeywordCategoryDelete *ATask)
{
    if (ATask->ID() < 0)
        return wtrDone;
    return InTransaction("KeywordCategoryDelete", true, [&]() -> int {
        KeywordCategoryDeleteLevel(ATask->ID(), 0);
        return wtrDone;
    });
}

// --- Export and photo index

int TJOVDLWorkerThreadDBDataMod::ExportImage(TJOVDLWorkerTaskDBExport *ATask)
{
    // Plain can answer just 0 or 1, so the body leaves the finer result here. It starts as a
    // failure and becomes "done" only after the file has been written.
    int result = wtrException;
    const int plain = Plain("ExportImage", true, [&] {
        auto q =
            Q(QStringLiteral("SELECT d.ORGIMAGE, i.IMAGENAME, i.ORIENTATION FROM JOV_IMAGEDATA d, "
                             "JOV_IMAGE i WHERE (i.IMAGEDATA = d.ID) AND (d.ID = :ID)"));
        SetInt(*q, "ID", ATask->ID());
        q->Open();
        if (q->IsEmpty())
            throw Exception(QStringLiteral("Bild nicht gefunden."));
        const QByteArray stored = q->FieldByName(QStringLiteral("ORGIMAGE")).AsBytes();
        // The stored title becomes one safe file-name component inside the target folder.
        const QString name = TJOVDLDBWorker::ExportFileName(
            q->FieldByName(QStringLiteral("IMAGENAME")).AsString(), ATask->ID());
        // Set before the check for an existing file, so that the caller learns the name in
        // question even when the answer is 4.
        ATask->SetFileName(name);
        const QString target = QDir(ATask->Path()).filePath(name);
        if (QFileInfo::exists(target)) {
            result = wtrExists;
            return;
        }
        const TJOVDLOrientation orientation = StoredOrientationOf(*q);
        const QByteArray bytes = TJOVDLDBWorker::ExportBytes(
            stored, orientation, ATask->SizeMode(), ATask->ParamValue(), ATask->ResizeMode());
        QFile file(target);
        // NewOnly makes the open fail if the file has appeared since the check above, so an
        // existing file is not overwritten; that case answers 1 and not 4. A write that takes
        // fewer bytes than given, or reports -1, counts as a failure too.
        if (!file.open(QIODevice::NewOnly) || file.write(bytes) != bytes.size())
            throw Exception(QStringLiteral("Exportdatei nicht geschrieben: ") + target);
        result = wtrDone;
    });
    // When an exception ended the body, the code from Plain wins; otherwise the body's own result,
    // 0 or 4, is passed on.
    return plain == wtrDone ? result : plain;
}

int TJOVDLWorkerThreadDBDataMod::BuildImageIndex(TJOVDLWorkerTaskDBImageIndex *ATask)
{
    return Plain("BuildImageIndex", true, [&] {
        TJOVDLWorkerThreadImageIndex index;
        index.SetOptionen(FOptionen);
        // The index has to be laid out for the number of items before pictures are added, and it
        // is saved after the last one. A single failing item throws and ends the run, so an index
        // with gaps is not saved.
        if (!index.NewImageIndex(ATask->GetItemCount()))
            throw Exception(QStringLiteral("Fotoindex: ungültige Größen."));
        for (int i = 0; i < ATask->GetItemCount(); ++i) {
            QString item, name;
            ATask->GetItem(i, item, name);
            auto q = Q(QStringLiteral("SELECT d.THUMBNAIL, i.ORIENTATION FROM JOV_IMAGEDATA d, "
                                      "JOV_IMAGE i WHERE (i.IMAGEDATA = d.ID) AND (d.ID = :ID)"));
            bool ok = false;
            // The item text has to be the decimal id of a JOV_IMAGEDATA row. On other text toInt
            // answers 0 and clears ok; the check comes before Open, so the query does not run with
            // that 0.
            SetInt(*q, "ID", item.toInt(&ok));
            if (!ok)
                throw Exception(QStringLiteral("Fotoindex: ungültige Bildkennung."));
            q->Open();
            if (q->IsEmpty())
                throw Exception(QStringLiteral("Fotoindex: Bild nicht gefunden."));
            TJPEGImage jpg;
            // Field 0 is THUMBNAIL, the first column of the select; the order of the columns
            // matters here. The stored thumbnail is used rather than the original, and the
            // orientation from the same row is handed over with it.
            jpg.LoadFromBytes(q->Fields(0).AsBytes());
            if (!index.AddImageToImageIndex(i, name, &jpg, StoredOrientationOf(*q)))
                throw Exception(QStringLiteral("Fotoindex: Bild nicht gezeichnet."));
        }
        if (!index.SaveImageIndex(ATask->SaveFileName()))
            throw Exception(QStringLiteral("Fotoindex nicht gespeichert."));
    });
}
