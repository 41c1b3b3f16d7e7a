/*
 * Performs the catalogue's writes over one database connection: image rows with their EXIF,
 * calculated and rating data, albums, keyword categories, and the export of stored photos to
 * files. Statements come from the shared TJOVDLDBSQL texts and run through Exec or SelectInt.
 * InsertWithID supplies the ids that dependent rows need, so referenced rows are written first.
 * The methods start no transaction themselves, so steps that must succeed together rely on the
 * caller for that. The meta decision tree is state kept beside the database: AlbumMetaInit loads
 * it before MetaDoAssignment can match stored descriptions, and later changes have to reach both
 * row and tree.
 */
#include "cJOVDLDBWorker.h"

#include "cJOVDLCalcData.h"
#include "cJOVDLDBImage.h"
#include "cJOVDLDBReaderHelpers.h"
#include "cJOVDLDBSQL.h"
#include "cJOVDLDataImageRating.h"
#include "cJOVDLMetaDecisionTree.h"
#include "cJOVDLMetaParameter.h"
#include "claBitmap32.h"
#include "claJPEGImage.h"
#include "claTrace.h"
#include "claZQADODBConnection.h"
#include "claZQExif.h"
#include "claZQGeneralDB.h"
#include "claZQGeneralDBQuery.h"
#include "claZQWebDBConnection.h"
#include "uFileNameBytes.h"
#include "uFileSave.h"
#include "uFiles.h"
#include "uFormat.h"
#include "uJOVDLTypes.h"
#include "uJPEGFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <cerrno>
#include <limits>

namespace {

const char *const kModul = "Varnok.bpl";

// Album and category trees are a few levels deep; a deeper chain can only be a parent loop in a
// damaged catalogue, which would otherwise recurse until the stack runs out.
constexpr int kMaxTreeDepth = 256;

const TJOVDLDBSQL &S()
{
    return *GlobalDBSQL();
}

TJOVDLSQLStatement P(const QString &AText)
{
    return TJOVDLSQLStatement(AText);
}

// The long-text columns (descriptions) take the text's UTF-8 bytes.
QByteArray LongText(const QString &AText)
{
    return AText.toUtf8();
}

// A null character becomes an empty string; QString(AChar) would instead give a string of length
// one holding U+0000, which would then be stored as text.
QString OneChar(QChar AChar)
{
    return AChar.isNull() ? QString() : QString(AChar);
}

} // namespace

TJOVDLDBWorker::TJOVDLDBWorker(TZQGeneralDB *ACon)
    : FCon(ACon), FAlbumMetaDecisionTree(std::make_unique<TJOVDLMetaDecisionTree>())
{}

// Defined here because the unique_ptr needs the complete TJOVDLMetaDecisionTree type in order to
// delete it.
TJOVDLDBWorker::~TJOVDLDBWorker() = default;

int TJOVDLDBWorker::Exec(const TJOVDLSQLStatement &AStatement)
{
    return JOVDLExecSQL(*FCon, AStatement);
}

// The return value says whether a row came back, not whether it held a value: a NULL field gives
// true with AValue -1, and no row gives false with -1. The caller's initial value is always
// overwritten, so callers that count test for > 0 and not for != 0.
bool TJOVDLDBWorker::SelectInt(const TJOVDLSQLStatement &AStatement, const QString &AField,
                               int &AValue)
{
    AValue = -1;
    std::unique_ptr<TZQGeneralDBQuery> query = JOVDLOpenSQL(*FCon, AStatement);
    if (query->Eof())
        return false;
    AValue = query->FieldIsNull(AField) ? -1 : query->FieldAsInteger(AField);
    return true;
}

// --- Ids and lookups

int TJOVDLDBWorker::GetLastInsertID(const QString &AGenerator)
{
    TTraceScope trace(kModul, "TJOVDLDBWorker.GetLastInsertID", AGenerator);
    int result = -1;
    // Each database system hands out the new id in its own way. If the connection is not of the
    // expected class, or no system is configured, the result stays -1 and InsertWithID turns that
    // into an exception.
    switch (JOVDLDBSystemOf(FDBProtocol)) {
    case dbsWebDB:
        if (auto *web = dynamic_cast<TZQWebDBConnection *>(FCon->Connection()))
            result = web->InsertID();
        break;
    case dbsMySQL:
        // The return value can be ignored: SelectInt sets the result to -1 when there is no row.
        SelectInt(P(S().SelectLastIdMySQL()), S().FieldID(), result);
        break;
    case dbsFirebird: {
        // The generator's current value would count other sessions' inserts too; the id comes
        // from the RETURNING clause of this connection's insert.
        auto *ado = dynamic_cast<TZQADODBConnection *>(FCon->Connection());
        if (ado && ado->Con())
            result = int(ado->Con()->LastInsertId());
        break;
    }
    case dbsOracle:
        // CURRVAL belongs to the session that drew the value.
        SelectInt(S().SelectLastIdOracle(AGenerator), S().FieldID(), result);
        break;
    case dbsNone:
        break;
    }
    trace.SetResult(QString::number(result));
    return result;
}

int TJOVDLDBWorker::InsertWithID(const TJOVDLSQLStatement &AInsert, const QString &AGenerator)
{
    // Works on a copy, so the Firebird clause is not added to the caller's statement.
    TJOVDLSQLStatement insert = AInsert;
    if (JOVDLDBSystemOf(FDBProtocol) == dbsFirebird)
        insert.Text += QStringLiteral(" RETURNING ID");
    Exec(insert);
    // Must directly follow the insert on the same connection. Another insert in between, for
    // example a lookup that creates an author, would make this return the wrong row's id.
    const int id = GetLastInsertID(AGenerator);
    // Stops here so that an id of 0 or -1 never ends up as a reference in a dependent row.
    if (id <= 0)
        throw EJOVDLDBWriteError(
            QStringLiteral("Die neue Zeile (%1) hat keine gültige ID erhalten (%2).")
                .arg(AGenerator)
                .arg(id));
    return id;
}

// Both statements are built by the caller before it is known which will be needed. An existing row
// with a positive id is returned unchanged; otherwise the insert runs and its new id comes back,
// or InsertWithID raises. The result is therefore always positive.
int TJOVDLDBWorker::LookupOrInsert(const TJOVDLSQLStatement &ASelect,
                                   const TJOVDLSQLStatement &AInsert, const QString &AGenerator)
{
    int id = -1;
    if (SelectInt(ASelect, S().FieldID(), id) && id > 0)
        return id;
    return InsertWithID(AInsert, AGenerator);
}

int TJOVDLDBWorker::GetUserID(const QString &AUserName)
{
    return LookupOrInsert(S().SelectUserID(AUserName),
                          P(S().InsertUser()).AddString(S().FieldName(), AUserName),
                          QStringLiteral("GEN_JOV_USER"));
}

int TJOVDLDBWorker::GetAutorID(const QString &AAutor)
{
    return LookupOrInsert(S().SelectAutorID(AAutor),
                          P(S().InsertAutor()).AddString(S().FieldAutor(), AAutor),
                          QStringLiteral("GEN_JOV_AUTOR"));
}

int TJOVDLDBWorker::SourceIdentGetID(const QString &ASource)
{
    // No source is a valid case and creates no row. KeywordCategoryAdd and KeywordCategoryEdit
    // store NULL when they get the -1.
    if (ASource.isEmpty())
        return -1;
    return LookupOrInsert(S().SelectSourceIdentID(ASource),
                          P(S().InsertSourceIdent()).AddString(S().FieldIdent(), ASource),
                          QStringLiteral("GEN_JOV_SOURCEIDENTS"));
}

// --- Meta albums

int TJOVDLDBWorker::AlbumMetaInit()
{
    // Adds the stored descriptions to the tree without emptying it first, so a second call would
    // hand all of them over again. Rows with NULL data are skipped, as they have nothing to match.
    std::unique_ptr<TZQGeneralDBQuery> query = JOVDLOpenSQL(*FCon, P(S().SelectMetaAll()));
    while (!query->Eof()) {
        const int id = query->FieldAsInteger(S().FieldID());
        if (!query->FieldIsNull(S().FieldData()))
            FAlbumMetaDecisionTree->AddMetaDataText(query->FieldAsString(S().FieldData()), id);
        query->Next();
    }
    return 0;
}

// Saves by name: a known name keeps its id and gets new data, an unknown one gets a new row. For a
// known name the old description leaves the tree before the new one is added under the same id, as
// otherwise images would still match the old rules. Empty data is stored but not put in the tree,
// so it assigns nothing.
int TJOVDLDBWorker::AlbumMetaSaveOrUpdate(const QString &AMetaName, const QString &AMetaData)
{
    int id = -1;
    if (!SelectInt(S().SelectMetaDataID(AMetaName), S().FieldID(), id) || id <= 0) {
        id = InsertWithID(P(S().InsertMeta())
                              .AddString(S().FieldName(), AMetaName)
                              .AddBlob(S().FieldData(), LongText(AMetaData)),
                          QStringLiteral("GEN_JOV_META"));
    } else {
        Exec(P(S().EditMeta())
                 .AddString(S().FieldName(), AMetaName)
                 .AddBlob(S().FieldData(), LongText(AMetaData)));
        FAlbumMetaDecisionTree->RemoveMetaData(id);
    }
    // A description the tree cannot read raises here, so the stored row rolls back with it and
    // row and tree stay in step.
    if (!AMetaData.isEmpty())
        FAlbumMetaDecisionTree->AddMetaDataText(AMetaData, id);
    return id;
}

void TJOVDLDBWorker::DeleteMeta(int AMetaID)
{
    if (AMetaID <= 0)
        return;
    // The row goes first, so if the statement raises, the tree still holds the description that is
    // still stored.
    Exec(S().DeleteMeta(AMetaID));
    FAlbumMetaDecisionTree->RemoveMetaData(AMetaID);
}

void TJOVDLDBWorker::MetaDoAssignment(int AImageID, const TJOVDLMetaParameter *AParameter)
{
    if (!AParameter)
        return;
    // The tree names a meta id once per leaf it reaches; each album is linked once.
    QSet<int> metas;
    QSet<int> albums;
    for (const std::int32_t meta : FAlbumMetaDecisionTree->Search(AParameter)) {
        if (metas.contains(meta))
            continue;
        metas.insert(meta);
        std::unique_ptr<TZQGeneralDBQuery> query =
            JOVDLOpenSQL(*FCon, P(S().SelectMetaAlbumIds()).AddInteger(S().FieldMeta(), meta));
        // The album ids are collected and the query is closed before linking, because
        // ImageAlbumConnect runs statements of its own on the same connection.
        QList<int> ids;
        for (; !query->Eof(); query->Next())
            ids.append(query->FieldAsInteger(S().FieldID()));
        query.reset();
        for (int album : ids)
            if (!albums.contains(album)) {
                albums.insert(album);
                // Status 2 marks a link made by the meta assignment. ImageAlbumConnect uses it to
                // leave a link with status 0 alone.
                ImageAlbumConnect(AImageID, album, 2);
            }
    }
}

// --- Albums

int TJOVDLDBWorker::AlbumAdd(int AOwner, int AParent, const QString &ACaption,
                             const QString &ADescription, int AMeta)
{
    // Exactly -1 means "none" for both ids. Any other value below 1 is an error: AMeta 0 counts as
    // given, fails the test for a positive id and raises, so that no invalid reference is written.
    const bool meta = AMeta != -1;
    const bool parent = AParent != -1;
    if (AOwner <= 0 || (meta && AMeta <= 0) || (parent && AParent <= 0))
        throw EJOVDLDBWriteError(
            QStringLiteral("Album %1: Besitzer, Elternalbum oder Metaalbum ohne gültige ID.")
                .arg(ACaption));
    const QString text =
        meta ? (parent ? S().InsertAlbumWithMetaWithParent() : S().InsertAlbumWithMetaNoParent())
             : (parent ? S().InsertAlbumNoMetaWithParent() : S().InsertAlbumNoMetaNoParent());
    TJOVDLSQLStatement insert = P(text);
    insert.AddInteger(S().FieldOwner(), AOwner)
        .AddString(S().FieldCaption(), ACaption)
        .AddBlob(S().FieldDiscription(), LongText(ADescription));
    // These values are added under the same conditions that chose the text, so placeholders and
    // values always match.
    if (meta)
        insert.AddInteger(S().FieldMeta(), AMeta);
    if (parent)
        insert.AddInteger(S().FieldParent(), AParent);
    return InsertWithID(insert, QStringLiteral("GEN_JOV_ALBUM"));
}

int TJOVDLDBWorker::AlbumEdit(int AAlbumID, const QString &ACaption, const QString &ADescription,
                              int AMeta)
{
    // AMeta -1 means the stored META value is left as it is; it does not detach the album from its
    // meta description.
    TJOVDLSQLStatement edit = P(AMeta == -1 ? S().EditAlbumNoMeta() : S().EditAlbumWithMeta());
    edit.AddInteger(S().FieldID(), AAlbumID)
        .AddString(S().FieldCaption(), ACaption)
        .AddBlob(S().FieldDiscription(), LongText(ADescription));
    if (AMeta != -1)
        edit.AddInteger(S().FieldMeta(), AMeta);
    Exec(edit);
    return AAlbumID;
}

void TJOVDLDBWorker::AlbumDelete(int AAlbumID)
{
    AlbumDeleteLevel(AAlbumID, 0);
}

// Deletes depth first: the sub-albums with their links go before the album itself. ADepth starts
// at 0 and grows by one per level. With a parent loop such as 5 -> 8 -> 5 the recursion would not
// end by itself, so it raises once the depth passes kMaxTreeDepth.
void TJOVDLDBWorker::AlbumDeleteLevel(int AAlbumID, int ADepth)
{
    if (AAlbumID <= 0)
        return;
    if (ADepth > kMaxTreeDepth)
        throw EJOVDLDBWriteError(
            QStringLiteral("Die Albumhierarchie unter %1 enthält eine Schleife.").arg(AAlbumID));
    QList<int> childs;
    {
        // The inner block closes this query before the recursion opens others on the same
        // connection and deletes the rows it was reading.
        std::unique_ptr<TZQGeneralDBQuery> query =
            JOVDLOpenSQL(*FCon, S().SelectAlbumChilds(AAlbumID));
        for (; !query->Eof(); query->Next())
            childs.append(query->FieldAsInteger(S().FieldID()));
    }
    for (int child : childs)
        AlbumDeleteLevel(child, ADepth + 1);
    Exec(S().DeleteAlbumImages(AAlbumID));
    int meta = -1;
    // The meta id has to be read while the album row still exists. The count below runs after the
    // delete, so this album no longer counts as a user of its meta description.
    SelectInt(S().SelectAlbumMetaID(AAlbumID), S().FieldMeta(), meta);
    Exec(S().DeleteAlbum(AAlbumID));
    // Several albums may share a meta description, so it is deleted only with the last album that
    // uses it. If two albums share meta 12, deleting the first leaves a count of 1 and the
    // description stays; deleting the second gives 0 and DeleteMeta removes row and tree entry.
    if (meta > 0) {
        int count = 0;
        SelectInt(S().SelectMetaDataCountByID(meta), S().FieldAnzahl(), count);
        if (count <= 0)
            DeleteMeta(meta);
    }
}

// A missing link is inserted with AStatus. A stored status of 1 or 2 is overwritten with AStatus,
// whichever it is. A stored 0 changes only when AStatus is 1: with 2 the method returns without
// writing, with 1 the link comes back. Invalid ids raise instead of being skipped.
int TJOVDLDBWorker::ImageAlbumConnect(int AImageID, int AAlbumID, int AStatus)
{
    if (AImageID <= 0 || AAlbumID <= 0)
        throw EJOVDLDBWriteError(
            QStringLiteral("Bild %1 und Album %2: ungültige ID.").arg(AImageID).arg(AAlbumID));
    int status = -1;
    const bool found =
        SelectInt(S().SelectAlbumImage(AAlbumID, AImageID), S().FieldStatus(), status);
    QString text;
    if (!found)
        text = S().InsertAlbumImage();
    else if (status == 1 || status == 2 || (status == 0 && AStatus == 1))
        text = S().EditAlbumImage();
    else
        return 0; // a link the user removed is not revived by the meta assignment
    Exec(P(text)
             .AddInteger(S().FieldAlbumID(), AAlbumID)
             .AddInteger(S().FieldImageID(), AImageID)
             .AddInteger(S().FieldStatus(), AStatus));
    return 0;
}

// --- Image rows

int TJOVDLDBWorker::ImageDataAdd(const QString &AFilename, const QByteArray &APreview,
                                 const QByteArray &AThumbnail, int AOrgWidth, int AOrgHeight)
{
    QByteArray original;
    // The web back-end stores the preview as the original, so the file is not read at all there.
    // Elsewhere the whole file is loaded, up to kJPEGMaxFileBytes, and a read failure raises
    // before any row is written.
    if (FCon->Driver() != gdWebDB) {
        QString why;
        if (const int err = ReadWholeFile(AFilename, original, kJPEGMaxFileBytes, &why))
            throw EFileReadError(AFilename, err, why);
    }
    return ImageDataAdd(original, APreview, AThumbnail, AOrgWidth, AOrgHeight);
}

int TJOVDLDBWorker::ImageDataAdd(const QByteArray &AOriginal, const QByteArray &APreview,
                                 const QByteArray &AThumbnail, int AOrgWidth, int AOrgHeight)
{
    // The web back-end keeps the preview in place of the file.
    const QByteArray &original = FCon->Driver() == gdWebDB ? APreview : AOriginal;
    return InsertWithID(P(S().InsertImageData())
                            .AddBlob(S().FieldThumbnail(), AThumbnail)
                            .AddBlob(S().FieldPreviewImage(), APreview)
                            .AddBlob(S().FieldOrgImage(), original)
                            .AddInteger(S().FieldOrgWidth(), AOrgWidth)
                            .AddInteger(S().FieldOrgHeight(), AOrgHeight),
                        QStringLiteral("GEN_JOV_IMAGEDATA"));
}

// AImageID is the id of the JOV_IMAGEDATA row, the same value that JOV_IMAGE keeps in IMAGEDATA.
// The original picture is not touched.
void TJOVDLDBWorker::ImageDataSetPictures(int AImageID, const QByteArray &APreview,
                                          const QByteArray &AThumbnail)
{
    Exec(P(S().UpdateImageDataPictures())
             .AddBlob(S().FieldThumbnail(), AThumbnail)
             .AddBlob(S().FieldPreviewImage(), APreview)
             .AddInteger(S().FieldID(), AImageID));
}

bool TJOVDLDBWorker::IsFingerPrintInDB(const QString &AFingerPrint)
{
    TTraceScope trace(kModul, "TJOVDLDBWorker.IsFingerPrintInDB", AFingerPrint);
    int count = 0;
    SelectInt(S().SelectFingerPrintCount(AFingerPrint), S().FieldCount(), count);
    trace.SetResult(count > 0 ? QStringLiteral("True") : QStringLiteral("False"));
    return count > 0;
}

// Gives two answers. ANameFound tells whether the select returned any row for this day, name and
// date; the result tells whether one of those rows holds exactly the same bytes as AFile. A
// different photo under the same name therefore gives ANameFound true and result false. The loop
// ends at the first identical file, so no further originals are loaded.
bool TJOVDLDBWorker::IsFileOfDayInDB(const QString &ADay, const QString &AImageName, int AFileDate,
                                     const QByteArray &AFile, bool &ANameFound)
{
    TTraceScope trace(kModul, "TJOVDLDBWorker.IsFileOfDayInDB", AImageName);
    ANameFound = false;
    bool same = false;
    std::unique_ptr<TZQGeneralDBQuery> query =
        JOVDLOpenSQL(*FCon, S().SelectImageFilesOfDay(ADay, AImageName, AFileDate));
    while (!query->Eof() && !same) {
        ANameFound = true;
        same = query->FieldAsBytes(S().FieldOrgImage()) == AFile;
        query->Next();
    }
    trace.SetResult(same ? QStringLiteral("True") : QStringLiteral("False"));
    return same;
}

// The lookup is given the text alone; AParent matters only when a node has to be created. Texts
// must therefore differ across branches: a plain "05" used for May in two years would return the
// same node for both. A parent of 0 or less creates a root node.
int TJOVDLDBWorker::CreationTreeAdd(const QString &AText, int AParent)
{
    return LookupOrInsert(S().SelectCreationTreeID(AText),
                          AParent <= 0 ? S().InsertCreationTree(AText)
                                       : S().InsertCreationTreeParent(AText, AParent),
                          QStringLiteral("GEN_JOV_CREATIONTREE"));
}

// Removes a date node once no image refers to it. ATyp says which reference to check: 1 for year,
// 2 for month, 3 for day. Returns AID if the node was deleted, and -1 if the type is unknown, the
// id is invalid or the node is still in use. Each call looks at one node only, so the caller has
// to go through the levels.
int TJOVDLDBWorker::CreationTimeDelete(int ATyp, int AID)
{
    TJOVDLSQLStatement select;
    switch (ATyp) {
    case 1:
        select = S().SelectImageCreationDateYear(AID);
        break;
    case 2:
        select = S().SelectImageCreationDateMonth(AID);
        break;
    case 3:
        select = S().SelectImageCreationDateDay(AID);
        break;
    default:
        return -1;
    }
    if (AID <= 0)
        return -1;
    bool used = false;
    {
        std::unique_ptr<TZQGeneralDBQuery> query = JOVDLOpenSQL(*FCon, select);
        used = !query->Eof();
    }
    if (used)
        return -1;
    Exec(S().DeleteCreationTree(AID));
    return AID;
}

void TJOVDLDBWorker::ImageAddMainData(int AImageDataID, const QString &AFingerPrint, int AOwner,
                                      int AJahrID, int AMonatID, int ATagID, int ACreationDate,
                                      const QString &AFilename, int AOrientation)
{
    // Checked before the insert because these values are references to other rows. The year, month
    // and day arguments are ids of date nodes, as returned by CreationTreeAdd, not calendar
    // values.
    if (AImageDataID <= 0 || AOwner <= 0 || AJahrID <= 0 || AMonatID <= 0 || ATagID <= 0)
        throw EJOVDLDBWriteError(
            QStringLiteral("Bild %1: Besitzer oder Datumsknoten ohne gültige ID.")
                .arg(AImageDataID));
    Exec(P(S().InsertImage())
             .AddInteger(S().FieldImageData(), AImageDataID)
             .AddString(S().FieldFingerprint(), AFingerPrint)
             .AddInteger(S().FieldOwner(), AOwner)
             .AddInteger(S().FieldCreationDateYear(), AJahrID)
             .AddInteger(S().FieldCreationDateMonth(), AMonatID)
             .AddInteger(S().FieldCreationDateDay(), ATagID)
             .AddInteger(S().FieldCreationDate(), ACreationDate)
             .AddString(S().FieldImagename(), QFileInfo(AFilename).fileName())
             .AddInteger(S().FieldOrientation(), AOrientation));
}

int TJOVDLDBWorker::ExifGetManufakturer(const QString &AValue)
{
    // The same converted name is used for the lookup and the insert; if they differed, the lookup
    // would miss the stored row and add another one each time.
    const QString name = JOVDLUpperAZ(AValue);
    return LookupOrInsert(S().SelectExifManufakturerId(name), S().InsertManufakturer(name),
                          QStringLiteral("GEN_JOV_EXIF_MANUFAKTURER"));
}

int TJOVDLDBWorker::ExifGetModell(const QString &AModel, const QString &AManufakturer)
{
    // The manufacturer is found or created first because a new model row needs its id. This
    // happens even when the model already exists and the id is not used.
    const int maker = ExifGetManufakturer(AManufakturer);
    const QString name = JOVDLUpperAZ(AModel);
    return LookupOrInsert(S().SelectExifModelID(name), S().InsertExifModel(maker, name),
                          QStringLiteral("GEN_JOV_EXIF_MODEL"));
}

// Returns the id of the new GPS row, or -1 if there is nothing to store. A version of 0 is
// accepted only with both coordinates present: with a latitude but no longitude nothing is
// written, whereas a non-zero version is stored even without a position.
int TJOVDLDBWorker::GPSInsert(const TZQExif *AExif)
{
    // Many cameras write a position without the version tag: such a position is kept too.
    const bool hasPosition =
        AExif && AExif->GPSLatitude() != ZQExifNoValue && AExif->GPSLongitude() != ZQExifNoValue;
    if (!AExif || (AExif->GPSVersionID() == 0 && !hasPosition))
        return -1;
    const TJOVDLDBSQL &s = S();
    return InsertWithID(
        P(s.InsertExifGPS())
            .AddInteger(s.FieldGPSVersionID(), AExif->GPSVersionID())
            .AddDouble(s.FieldGPSLatitude(), AExif->GPSLatitude())
            .AddDouble(s.FieldGPSLongitude(), AExif->GPSLongitude())
            .AddDouble(s.FieldGPSAltitude(), AExif->GPSAltitude())
            .AddDouble(s.FieldGPSTimeStamp(), AExif->GPSTimeStamp())
            .AddString(s.FieldGPSStatus(), OneChar(AExif->GPSStatus()))
            .AddString(s.FieldGPSMeasuremode(), OneChar(AExif->GPSMeasuremode()))
            .AddDouble(s.FieldGPSDOP(), AExif->GPSDOP())
            .AddString(s.FieldGPSSpeedRef(), OneChar(AExif->GPSSpeedRef()))
            .AddDouble(s.FieldGPSSpeed(), AExif->GPSSpeed())
            .AddString(s.FieldGPSTrackRef(), OneChar(AExif->GPSTrackRef()))
            .AddDouble(s.FieldGPSTrack(), AExif->GPSTrack())
            .AddString(s.FieldGPSImgDirectionRef(), OneChar(AExif->GPSImgDirectionRef()))
            .AddDouble(s.FieldGPSImgDirection(), AExif->GPSImgDirection())
            .AddDouble(s.FieldGPSDestLatitude(), AExif->GPSDestLatitude())
            .AddDouble(s.FieldGPSDestLongitude(), AExif->GPSDestLongitude())
            .AddString(s.FieldGPSDestBearingRef(), OneChar(AExif->GPSDestBearingRef()))
            .AddDouble(s.FieldGPSDestBearing(), AExif->GPSDestBearing())
            .AddString(s.FieldGPSDestDistanceRef(), OneChar(AExif->GPSDestDistanceRef()))
            .AddDouble(s.FieldGPSDestDistance(), AExif->GPSDestDistance())
            .AddString(s.FieldGPSDateStamp(), AExif->GPSDateStamp())
            .AddInteger(s.FieldGPSDifferential(), AExif->GPSDifferential())
            .AddDouble(s.FieldGPSHPositioningError(), AExif->GPSHPositioningError()),
        QStringLiteral("GEN_JOV_EXIF_GPS"));
}

int TJOVDLDBWorker::ExifInsert(int AImageId, const TZQExif *AExif)
{
    if (!AExif)
        return 0;
    // Model and GPS rows come first because the EXIF row stores their ids. A GPS id of -1 selects
    // the text without the GPS column, so -1 is never stored as a reference.
    const int model = ExifGetModell(AExif->Modell(), AExif->Manufacturer());
    const int gps = GPSInsert(AExif);
    const TJOVDLDBSQL &s = S();
    TJOVDLSQLStatement insert = P(gps == -1 ? s.InsertExifNoGPS() : s.InsertExifWithGPS());
    insert.AddInteger(s.FieldID(), AImageId)
        .AddInteger(s.FieldModell(), model)
        .AddDouble(s.FieldDate(), QDateTimeToTDateTime(AExif->ShootingDate()))
        .AddDouble(s.FieldExposureTime(), AExif->ExposureTime())
        .AddDouble(s.FieldFNumber(), AExif->FNumber())
        .AddInteger(s.FieldExposureProgram(), int(AExif->ExposureProgramm()))
        .AddInteger(s.FieldIsoSpeed(), AExif->IsoSpeed())
        .AddDouble(s.FieldSubjectDistance(), AExif->SubjectDistance())
        .AddDouble(s.FieldFocalLength(), AExif->FocalLength());
    if (gps != -1)
        insert.AddInteger(s.FieldGPS(), gps);
    Exec(insert);
    return 0;
}

void TJOVDLDBWorker::CalcInsert(int AImageID, const TJOVDLCalcData *ACalcData)
{
    if (AImageID <= 0 || !ACalcData)
        return;
    // A share that could not be computed is -1; their sum would read as a real value (or -2), so a
    // missing share makes the stored rating "not computed" as well.
    const double black = ACalcData->ExposureRatingBlack();
    const double white = ACalcData->ExposureRatingWhite();
    // For example, 0.1 and 0.2 are stored as 0.3, while -1 and 0.4 are stored as -1 and not as
    // -0.6.
    const double exposure = (black < 0 || white < 0) ? -1.0 : black + white;
    Exec(P(S().InsertCalcValues())
             .AddInteger(S().FieldID(), AImageID)
             .AddInteger(S().FieldAverageLightness(), ACalcData->AverageLightness())
             .AddDouble(S().FieldExposureRating(), exposure)
             .AddDouble(S().FieldTonalCoverage(), ACalcData->TonalCoverage()));
}

void TJOVDLDBWorker::ImageDelete(int AImageID)
{
    // The GPS row belongs to the image alone; it goes with the EXIF row that points to it.
    int gps = -1;
    SelectInt(P(QStringLiteral("SELECT GPS FROM JOV_EXIF WHERE IMAGE_ID = :ID:"))
                  .AddInteger(S().FieldID(), AImageID),
              S().FieldGPS(), gps);
    // The EXIF row is removed before the GPS row it points to. That is why the GPS id was read
    // beforehand; it is -1 if the image has no EXIF row or no position, and the GPS delete is then
    // skipped.
    Exec(S().DeleteImageAlbum(AImageID));
    Exec(S().DeleteImageExif(AImageID));
    if (gps > 0)
        Exec(P(QStringLiteral("DELETE FROM JOV_EXIF_GPS WHERE ID = :ID:"))
                 .AddInteger(S().FieldID(), gps));
    Exec(S().DeleteImageCalcValues(AImageID));
    Exec(S().DeleteImageImageRating(AImageID));
    Exec(S().DeleteImageImage(AImageID));
    Exec(S().DeleteImageImageData(AImageID));
}

void TJOVDLDBWorker::OrientationEdit(int AImageID, TJOVDLOrientation AOrientation)
{
    // The column holds the angle in degrees and not the enum's own value, so reordering the enum
    // does not change the meaning of stored rows.
    Exec(P(S().EditOrientation())
             .AddInteger(S().FieldImageData(), AImageID)
             .AddInteger(S().FieldOrientation(), OrientationToDegrees(AOrientation)));
}

void TJOVDLDBWorker::ImageRatingSave(int AImageID, const TJOVDLDataDBImageRating *AImageRating)
{
    if (!AImageRating)
        return;
    std::int32_t rating = 0, subs = 0, s1 = 0, s2 = 0, s3 = 0, s4 = 0, s5 = 0;
    AImageRating->SaveRatingsToDB(rating, subs, s1, s2, s3, s4, s5);
    int found = -1;
    // Checks for the row first because an UPDATE that matches nothing would lose the rating
    // without an error, and a plain INSERT would add a second row for the image.
    const bool exists =
        SelectInt(P(S().SelectImageIDFromImageRating()).AddInteger(S().FieldID(), AImageID),
                  S().FieldImageID(), found);
    Exec(P(exists ? S().EditImageRating() : S().InsertImageRating())
             .AddInteger(S().FieldID(), AImageID)
             .AddInteger(S().FieldRating(), rating)
             .AddInteger(S().FieldSubs(), subs)
             .AddInteger(S().FieldSubSubs1(), s1)
             .AddInteger(S().FieldSubSubs2(), s2)
             .AddInteger(S().FieldSubSubs3(), s3)
             .AddInteger(S().FieldSubSubs4(), s4)
             .AddInteger(S().FieldSubSubs5(), s5));
}

// Applies a change to the rating as it is stored now, not to the caller's possibly older copy, so
// values the change does not touch keep what was saved in the meantime. The merged result is
// written and then copied back to AImageRating. If the image has no rating row yet, the change
// starts from a freshly constructed rating.
void TJOVDLDBWorker::ImageRatingChange(int AImageID, TJOVDLDataDBImageRating &AImageRating,
                                       const TJOVDLImageRatingChange &AChange)
{
    TJOVDLDataDBImageRating stored;
    {
        std::unique_ptr<TZQGeneralDBQuery> query = JOVDLOpenSQL(
            *FCon, P(QStringLiteral("SELECT RATING, SUBS, SUBSUBS1, SUBSUBS2, SUBSUBS3, SUBSUBS4, "
                                    "SUBSUBS5 FROM JOV_IMAGERATING WHERE IMAGE_ID = :ID:"))
                       .AddInteger(S().FieldID(), AImageID));
        // NULL columns are read as 0, so rows with gaps load like unset ratings.
        const auto value = [&](const QString &AField) {
            return query->FieldIsNull(AField) ? 0 : query->FieldAsInteger(AField);
        };
        if (!query->Eof())
            stored.LoadRatingsFromDB(value(S().FieldRating()), value(S().FieldSubs()),
                                     value(S().FieldSubSubs1()), value(S().FieldSubSubs2()),
                                     value(S().FieldSubSubs3()), value(S().FieldSubSubs4()),
                                     value(S().FieldSubSubs5()));
    }
    AChange.ApplyTo(stored, AImageRating);
    ImageRatingSave(AImageID, &stored);
    AImageRating.CopyFrom(stored);
}

void TJOVDLDBWorker::IPTCSaveFields(int AImageID, int AFields, const QString &ATitel,
                                    const QString &AAutor, const QString &ADescription)
{
    int found = -1;
    // An UPDATE that matches no row raises no error, so the image is looked up first; otherwise
    // texts for a deleted image would vanish unnoticed.
    if (!SelectInt(P(QStringLiteral("SELECT IMAGEDATA FROM JOV_IMAGE WHERE IMAGEDATA = :ID:"))
                       .AddInteger(S().FieldID(), AImageID),
                   QStringLiteral("IMAGEDATA"), found))
        throw EJOVDLDBWriteError(
            QStringLiteral("Das Bild %1 ist nicht mehr im Katalog.").arg(AImageID));
    // Each text by itself: what the task does not name stays as it is stored now.
    if (AFields & 1)
        Exec(P(QStringLiteral("UPDATE JOV_IMAGE SET IMAGENAME = :TITEL: WHERE IMAGEDATA = :ID:"))
                 .AddString(S().FieldTitel(), ATitel)
                 .AddInteger(S().FieldID(), AImageID));
    // AFields is a bit mask: 1 for title, 2 for author, 4 for description, so 5 saves title and
    // description. An empty author is skipped even when its bit is set, which keeps the stored
    // author and avoids creating an author with an empty name.
    if ((AFields & 2) && !AAutor.isEmpty())
        Exec(P(QStringLiteral("UPDATE JOV_IMAGE SET AUTOR = :AUTOR: WHERE IMAGEDATA = :ID:"))
                 .AddInteger(S().FieldAutor(), GetAutorID(AAutor))
                 .AddInteger(S().FieldID(), AImageID));
    if (AFields & 4)
        Exec(P(QStringLiteral("UPDATE JOV_IMAGE SET ABSTRACT = :ABSTRACT: WHERE IMAGEDATA = :ID:"))
                 .AddString(S().FieldAbstract(), ADescription)
                 .AddInteger(S().FieldID(), AImageID));
}

// Writes title and description together, so empty texts overwrite what is stored. The author is
// the exception: when empty, the column is left out of the statement. Unlike IPTCSaveFields, this
// does not check that the image exists.
void TJOVDLDBWorker::IPTCSave(int AImageID, const QString &ATitel, const QString &AAutor,
                              const QString &ADescription)
{
    TJOVDLSQLStatement edit;
    if (!AAutor.isEmpty()) {
        edit = P(S().EditIPTCWithAutor());
        edit.AddInteger(S().FieldAutor(), GetAutorID(AAutor));
    } else {
        edit = P(S().EditIPTCWithoutAutor());
    }
    edit.AddString(S().FieldAbstract(), ADescription)
        .AddString(S().FieldTitel(), ATitel)
        .AddInteger(S().FieldID(), AImageID);
    Exec(edit);
}

// --- Keyword categories

int TJOVDLDBWorker::KeywordCategoryAdd(int AParent, const QString &ACategory,
                                       const QString &ASourceIdent)
{
    const int source = SourceIdentGetID(ASourceIdent);
    TJOVDLSQLStatement insert = P(AParent == -1 ? S().InsertKeywordCategoryNoParent()
                                                : S().InsertKeywordCategoryWithParent());
    insert.AddString(S().FieldName(), ACategory);
    // Both insert texts contain the source placeholder, so it has to be filled in either case.
    // NULL stands for "no source"; the -1 from SourceIdentGetID must not reach the column as if it
    // were an id.
    if (source > 0)
        insert.AddInteger(S().FieldSource(), source);
    else
        insert.AddNull(S().FieldSource());
    if (AParent != -1)
        insert.AddInteger(S().FieldParent(), AParent);
    return InsertWithID(insert, QStringLiteral("GEN_JOV_SCHLAGWORT_KAT"));
}

void TJOVDLDBWorker::KeywordCategoryEdit(int AID, const QString &ACategory,
                                         const QString &ASourceIdent)
{
    const int source = SourceIdentGetID(ASourceIdent);
    TJOVDLSQLStatement edit = P(S().EditKeywordKat());
    edit.AddInteger(S().FieldID(), AID).AddString(S().FieldName(), ACategory);
    // An empty source identifier clears the category's stored source, because the update always
    // sets both columns.
    if (source > 0)
        edit.AddInteger(S().FieldSource(), source);
    else
        edit.AddNull(S().FieldSource());
    Exec(edit);
}

void TJOVDLDBWorker::KeywordCategoryDelete(int ACategory)
{
    KeywordCategoryDeleteLevel(ACategory, 0);
}

void TJOVDLDBWorker::KeywordCategoryDeleteLevel(int ACategory, int ADepth)
{
    if (ACategory < 0)
        return;
    if (ADepth > kMaxTreeDepth)
        throw EJOVDLDBWriteError(
            QStringLiteral("Die Kategorienhierarchie unter %1 enthält eine Schleife.")
                .arg(ACategory));
    // Collects the ids and closes the query before recursing, as AlbumDeleteLevel does, since the
    // deeper calls delete rows this query was reading.
    QList<int> childs;
    {
        std::unique_ptr<TZQGeneralDBQuery> query =
            JOVDLOpenSQL(*FCon, S().SelectKeywordCatList(ACategory));
        for (; !query->Eof(); query->Next())
            childs.append(query->FieldAsInteger(S().FieldID()));
    }
    for (int child : childs)
        KeywordCategoryDeleteLevel(child, ADepth + 1);
    // The keyword links go before the category they refer to. The keywords themselves are not
    // deleted.
    Exec(S().DeleteKeywordKeywordCat(ACategory));
    Exec(S().DeleteKeywordCat(ACategory));
}

// Creates the link, or sets an existing one back to status 1, so a pair that
// KeywordCategoryDisconnectKeywords switched off is reused and not duplicated. Both texts take the
// same three values. Invalid ids are ignored here, while ImageAlbumConnect raises for them.
void TJOVDLDBWorker::KeywordCategoryConnectKeyword(int ACategoryID, int AKeywordID)
{
    if (ACategoryID < 0 || AKeywordID <= 0)
        return;
    bool exists = false;
    {
        std::unique_ptr<TZQGeneralDBQuery> query =
            JOVDLOpenSQL(*FCon, S().SelectSchlagwortSchlagwortKat(ACategoryID, AKeywordID));
        exists = !query->Eof();
    }
    Exec(P(exists ? S().EditKeywordKeywordCat() : S().InsertKeywordKeywordCat())
             .AddInteger(S().FieldSchlagwortKatID(), ACategoryID)
             .AddInteger(S().FieldSchlagwortID(), AKeywordID)
             .AddInteger(S().FieldStatus(), 1));
}

// Switches the links off with status 0 and keeps their rows. The usual sequence for a new keyword
// set is to call this and then KeywordCategoryConnectKeyword for each keyword that should stay.
void TJOVDLDBWorker::KeywordCategoryDisconnectKeywords(int ACategoryID)
{
    if (ACategoryID <= 0)
        return;
    Exec(P(S().EditKeywordKeywordKatStatus())
             .AddInteger(S().FieldStatus(), 0)
             .AddInteger(S().FieldID(), ACategoryID));
}

// --- Export

QString TJOVDLDBWorker::ExportFileName(const QString &ATitel, int AID, int AMaxBytes)
{
    // A title that names its own JPEG extension keeps it; any other gets ".jpg". The name is
    // bounded in bytes with the extension kept whole.
    QString name = TJOVDLDBImage::SafeFileNameComponent(ATitel, std::numeric_limits<int>::max());
    QString extension = QStringLiteral(".jpg");
    const QString upper = JOVDLUpperAZ(name);
    // The size test keeps a title that consists of nothing but an extension from being split,
    // which would leave no name. The ending is compared in upper case but taken from the title
    // itself, so "Lake.Jpeg" keeps ".Jpeg" and the base becomes "Lake".
    for (const QLatin1String own : {QLatin1String(".JPG"), QLatin1String(".JPEG")})
        if (upper.endsWith(own) && name.size() > own.size()) {
            extension = name.right(own.size());
            name.chop(own.size());
            break;
        }
    // The extension's bytes are subtracted before the base is shortened: with a limit of 255,
    // ".jpg" leaves 251 bytes. Shortening the joined name could cut off the extension.
    name = TJOVDLDBImage::SafeFileNameComponent(name, AMaxBytes - FileNameByteCount(extension));
    // A title with nothing usable left falls back to the image id, for example "Bild42.jpg".
    if (name.isEmpty())
        name = QStringLiteral("Bild%1").arg(AID);
    return name + extension;
}

// Computes the target size while keeping the proportions. For 4000 x 3000, esmFixLong with 1000
// gives 1000 x 750, esmFixShort with 1000 gives 1333 x 1000, and esmPercent with 50 gives 2000 x
// 1500. A square takes the else branches and gets the parameter on both sides. Larger parameters
// enlarge the picture, since nothing caps them at the original size.
void TJOVDLDBWorker::ExportSize(TJOVExportSizeMode ASizeMode, int AParamValue, int AWidth,
                                int AHeight, int &ANewWidth, int &ANewHeight)
{
    const double w = AWidth;
    const double h = AHeight;
    const double p = AParamValue;
    ANewWidth = AWidth;
    ANewHeight = AHeight;
    // Returns the sizes unchanged, which also prevents the divisions below from dividing by zero.
    if (AWidth <= 0 || AHeight <= 0)
        return;
    switch (ASizeMode) {
    case esmNormal:
        break;
    case esmFixLong:
        if (h < w) {
            ANewWidth = AParamValue;
            ANewHeight = int(Round(h / w * p));
        } else {
            ANewHeight = AParamValue;
            ANewWidth = int(Round(p * w / h));
        }
        break;
    case esmFixShort:
        if (h < w) {
            ANewHeight = AParamValue;
            ANewWidth = int(Round(w / h * p));
        } else {
            ANewWidth = AParamValue;
            ANewHeight = int(Round(p * h / w));
        }
        break;
    case esmPercent:
        ANewHeight = int(Round(h * p / 100.0));
        ANewWidth = int(Round(p / 100.0 * w));
        break;
    }
}

QByteArray TJOVDLDBWorker::ExportBytes(const QByteArray &AStored, TJOVDLOrientation AOrientation,
                                       TJOVExportSizeMode ASizeMode, int AParamValue,
                                       TJOVExportResizeMode AResizeMode)
{
    // At normal size the stored bytes are passed on untouched, without the loss of a new
    // compression. Orientation and resize mode play no part in this case.
    if (ASizeMode == esmNormal)
        return AStored;
    TJPEGImage jpeg;
    jpeg.LoadFromBytes(AStored);
    TBitmap32 source = jpeg.Bitmap();
    // The new file carries no EXIF block, so nothing could turn it later: it is written as the
    // program shows the photo, and the sizes apply to the sides the user sees.
    JOVDLTurnBitmap(source, AOrientation);
    int width = 0;
    int height = 0;
    ExportSize(ASizeMode, AParamValue, source.Width(), source.Height(), width, height);
    // Rounding can reduce the short side to nothing: 10000 x 10 with a long side of 100 gives a
    // height of 0.1, rounded to 0. A zero or negative parameter also ends here.
    if (width <= 0 || height <= 0)
        throw EJOVDLDBWriteError(
            QStringLiteral("Exportgröße %1 x %2 ist ungültig.").arg(width).arg(height));
    source.SetResamplerClassName(AResizeMode == ermNearest ? QStringLiteral("TNearestResampler")
                                                           : QStringLiteral("TLinearResampler"));
    TBitmap32 target;
    target.StretchFrom(source, width, height);
    TJPEGImage result;
    result.SetCompressionQuality(80);
    result.Assign(target);
    return result.SaveToBytes();
}

// Returns 0 when the file was written and 4 when the name is already taken in the folder; other
// failures raise. ANamed receives the chosen file name as soon as it is known, and may be empty.
int TJOVDLDBWorker::ExportImage(int AID, const QString &APath, TJOVExportSizeMode ASizeMode,
                                int AParamValue, TJOVExportResizeMode AResizeMode,
                                const std::function<void(const QString &)> &ANamed)
{
    QByteArray stored;
    QString titel;
    {
        // The block releases the query before the orientation is read with a second one on the
        // same connection.
        std::unique_ptr<TZQGeneralDBQuery> query = JOVDLOpenSQL(*FCon, S().SelectOrgImage(AID));
        if (query->Eof())
            throw EJOVDLDBWriteError(QStringLiteral("Bild %1 ist nicht gespeichert.").arg(AID));
        stored = query->FieldAsBytes(S().FieldOrgImage());
        titel = query->FieldAsString(S().FieldImagename());
    }
    // Named before anything can fail, so that every failure names the photo's file.
    const QString name = ExportFileName(titel, AID, FileNameMaxBytes(APath));
    if (ANamed)
        ANamed(name);
    const QFileInfo folderInfo(APath);
    if (APath.isEmpty() || !folderInfo.isDir())
        throw EInOutError(QStringLiteral("Der Exportordner %1 existiert nicht.").arg(APath));
    const QDir folder(folderInfo.absoluteFilePath());
    const QString target = folder.absoluteFilePath(name);
    // Compares the folder of the finished path with the export folder, so a name that still
    // contained a separator or ".." could not place the file somewhere else.
    if (QFileInfo(target).absolutePath() != folder.absolutePath())
        throw EJOVDLDBWriteError(QStringLiteral("Der Exportname verlässt den Ordner."));
    const QFileInfo targetInfo(target);
    // exists() follows links and is false for a link whose target is missing, so links are tested
    // separately; such a name counts as taken too.
    if (targetInfo.exists() || targetInfo.isSymLink())
        return 4;
    TJOVDLOrientation orientation = dlOrientationUnknown;
    // The orientation matters only when the picture is encoded anew, so the extra query is left
    // out for normal size. Without a row it stays unknown.
    if (ASizeMode != esmNormal) {
        std::unique_ptr<TZQGeneralDBQuery> query = JOVDLOpenSQL(*FCon, S().SelectImage(AID));
        if (!query->Eof())
            orientation = jovdldb::StoredOrientation(*query, S().FieldOrientation());
    }
    const QByteArray bytes = ExportBytes(stored, orientation, ASizeMode, AParamValue, AResizeMode);
    // Written whole under a partial name and then given its name without replacing anything: a
    // file or link that appeared since the test above is never written through, and a full disk
    // or a cut-off run leaves no half picture under the export's name.
    QString why;
    const int err = SaveFileWhole(target, bytes, TSaveMode::smNoReplace, &why);
    if (err == EEXIST)
        return 4;
    if (err != 0)
        throw EFileWriteError(target, err, why);
    return 0;
}
