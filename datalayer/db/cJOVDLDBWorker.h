#pragma once

// TJOVDLDBWorker: every write on the catalogue except the keyword rows and links
// (TJOVDLDBWorkerKeywords): users, authors and client idents, albums and their image links,
// meta-album descriptions with the decision tree that mirrors them, the rows of an imported image,
// ratings, title and description, orientation, keyword categories, the deletion of an image's rows
// and the export of an image's stored file.
//
// The operations run inside the caller's transaction (the worker's database executor: begin, call,
// commit; roll back on any exception) and let every exception pass unchanged. They never catch to
// carry on: a half-written task must roll back as a whole.
//
// New row ids are read back on the same connection right after the insert, never from a generator's
// current value (which other sessions move): Firebird inserts carry "RETURNING ID", MySQL reads
// LAST_INSERT_ID() of the session, Oracle the sequence's CURRVAL of the session, the web back-end
// the id its reply carried. An insert whose id does not come back above 0 raises, so no row is ever
// linked to an id that is not there.
//
// Text values are always bound, never pasted into SQL. Long texts (album descriptions, meta-album
// descriptions) are written as their UTF-8 bytes and read back as text.
//
// Thread contract: belongs to the thread of its connection (the worker thread); the decision tree
// is not locked and is used only by that thread.

#include "cJOVDLSQLStatement.h"
#include "claObject.h"
#include "uFileNameBytes.h"
#include "uJOVDLTypes.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class TJOVDLCalcData;
class TJOVDLDataDBImageRating;
struct TJOVDLImageRatingChange;
class TJOVDLMetaDecisionTree;
class TJOVDLMetaParameter;
class TZQExif;
class TZQGeneralDB;

JOV_DECLARE_EXCEPTION(EJOVDLDBWriteError, Exception);

class TJOVDLDBWorker : public TObject
{
public:
    // ACon: the catalogue's connection (not owned); it outlives the writer.
    explicit TJOVDLDBWorker(TZQGeneralDB *ACon);
    ~TJOVDLDBWorker() override;
    TJOVDLDBWorker(const TJOVDLDBWorker &) = delete;
    TJOVDLDBWorker &operator=(const TJOVDLDBWorker &) = delete;

    TZQGeneralDB *Con() const { return FCon; }
    const QString &DBProtocol() const { return FDBProtocol; }
    void SetDBProtocol(const QString &AValue) { FDBProtocol = AValue; }
    TJOVDLMetaDecisionTree *AlbumMetaDecisionTree() const { return FAlbumMetaDecisionTree.get(); }

    // --- Ids and lookups
    // The id of this connection's last insert: MySQL's LAST_INSERT_ID(), Oracle's CURRVAL of the
    // sequence AGenerator, Firebird's value of the last insert's RETURNING clause (every insert of
    // the writers carries one; raises when the connection's last statement returned none), the web
    // back-end's reply. -1 when unknown or for an empty protocol.
    int GetLastInsertID(const QString &AGenerator);
    // Runs an insert and returns the new row's id, read back safely as above. Raises
    // EJOVDLDBWriteError when the id is not above 0.
    int InsertWithID(const TJOVDLSQLStatement &AInsert, const QString &AGenerator);
    // Lookup-or-insert; the id, never below 1 (raises instead).
    int GetUserID(const QString &AUserName);
    int GetAutorID(const QString &AAutor);
    // -1 for an empty ident, else lookup-or-insert as above.
    int SourceIdentGetID(const QString &ASource);

    // --- Meta albums
    // Adds every stored description to the decision tree (which is not emptied first). 0.
    int AlbumMetaInit();
    // Stores the description under its name (insert or update) and puts it into the tree in place
    // of an earlier form; an empty description leaves it out of the tree. The meta id.
    int AlbumMetaSaveOrUpdate(const QString &AMetaName, const QString &AMetaData);
    void DeleteMeta(int AMetaID);
    // Links the image with status 2 to every album of every meta description the probe meets.
    void MetaDoAssignment(int AImageID, const TJOVDLMetaParameter *AParameter);

    // --- Albums (AParent / AMeta -1: none; any other id, and the owner, must be above 0)
    int AlbumAdd(int AOwner, int AParent, const QString &ACaption, const QString &ADescription,
                 int AMeta);
    // AMeta -1 keeps the album's meta link as it is. The album id.
    int AlbumEdit(int AAlbumID, const QString &ACaption, const QString &ADescription, int AMeta);
    // The album, its sub-albums (depth first) and their image links; a meta description no album
    // uses any more goes with it.
    void AlbumDelete(int AAlbumID);
    // Status 1 user, 2 meta assignment, 0 removed; a removed link is revived only by the user. 0.
    int ImageAlbumConnect(int AImageID, int AAlbumID, int AStatus);

    // --- Image rows
    // Stores the file's bytes (the preview's with the web back-end) with preview and thumbnail;
    // the new image id.
    int ImageDataAdd(const QString &AFilename, const QByteArray &APreview,
                     const QByteArray &AThumbnail, int AOrgWidth, int AOrgHeight);
    // The same with the file's bytes as the caller has them already (not read again).
    int ImageDataAdd(const QByteArray &AOriginal, const QByteArray &APreview,
                     const QByteArray &AThumbnail, int AOrgWidth, int AOrgHeight);
    // Preview and thumbnail of an image-data row stored before they were ready, so that the
    // file's bytes (the bulk of the row) travel to the server while the pictures are still being
    // made (the row is the caller's, written earlier in the same transaction).
    void ImageDataSetPictures(int AImageID, const QByteArray &APreview,
                              const QByteArray &AThumbnail);
    bool IsFingerPrintInDB(const QString &AFingerPrint);
    // Whether an image of that file name and file date stamp, filed under the day node with that
    // caption, holds exactly the file AFile: then the file is being imported again, and its
    // picture, so its fingerprint, is that image's. ANameFound tells whether any image is filed so
    // (a hint that the file may be a duplicate, never a proof: only the fingerprint is).
    bool IsFileOfDayInDB(const QString &ADay, const QString &AImageName, int AFileDate,
                         const QByteArray &AFile, bool &ANameFound);
    // The date node with this caption, inserted under AParent (<= 0: a year) when missing.
    int CreationTreeAdd(const QString &AText, int AParent);
    // ATyp 1 year, 2 month, 3 day: deletes the node when no image refers to it any more and
    // returns its id; -1 when it stays.
    int CreationTimeDelete(int ATyp, int AID);
    void ImageAddMainData(int AImageDataID, const QString &AFingerPrint, int AOwner, int AJahrID,
                          int AMonatID, int ATagID, int ACreationDate, const QString &AFilename,
                          int AOrientation);
    int ExifGetManufakturer(const QString &AValue);
    int ExifGetModell(const QString &AModel, const QString &AManufakturer);
    // -1 when the EXIF data has no GPS block, else the new GPS row's id.
    int GPSInsert(const TZQExif *AExif);
    int ExifInsert(int AImageId, const TZQExif *AExif);
    void CalcInsert(int AImageID, const TJOVDLCalcData *ACalcData);
    // Every row of the image except its keyword links (the keyword writer removes those first):
    // album links, EXIF with its GPS row, computed values, rating, image and image data.
    void ImageDelete(int AImageID);
    void OrientationEdit(int AImageID, TJOVDLOrientation AOrientation);
    void ImageRatingSave(int AImageID, const TJOVDLDataDBImageRating *AImageRating);
    // Only the part of the rating that AChange names: the rest is read from the catalogue first.
    // AImageRating becomes the rating stored.
    void ImageRatingChange(int AImageID, TJOVDLDataDBImageRating &AImageRating,
                           const TJOVDLImageRatingChange &AChange);
    // Title and description always; the author only when not empty.
    void IPTCSave(int AImageID, const QString &ATitel, const QString &AAutor,
                  const QString &ADescription);
    // Only the texts named in AFields (1 title, 2 author, 4 description; the author only when
    // not empty); EJOVDLDBWriteError when the image is not in the catalogue.
    void IPTCSaveFields(int AImageID, int AFields, const QString &ATitel, const QString &AAutor,
                        const QString &ADescription);

    // --- Keyword categories (AParent -1: top level)
    int KeywordCategoryAdd(int AParent, const QString &ACategory, const QString &ASourceIdent);
    void KeywordCategoryEdit(int AID, const QString &ACategory, const QString &ASourceIdent);
    void KeywordCategoryDelete(int ACategory);
    void KeywordCategoryConnectKeyword(int ACategoryID, int AKeywordID);
    void KeywordCategoryDisconnectKeywords(int ACategoryID);

    // --- Export
    // Writes the stored image into the folder APath as one file named after the image's title
    // (reduced to a single safe file-name component, ".jpg" added unless it ends in ".jpg" or
    // ".jpeg"), never overwriting: 0 written, 4 a file of that name exists. A resized picture is
    // turned by the image's stored orientation (ExportBytes). Raises when the folder
    // is missing, the image has no stored file or writing fails. ANamed is told the file's name as
    // soon as the stored image is read, before the folder is checked or anything is written.
    int ExportImage(int AID, const QString &APath, TJOVExportSizeMode ASizeMode, int AParamValue,
                    TJOVExportResizeMode AResizeMode,
                    const std::function<void(const QString &)> &ANamed = {});
    // The file name an image title becomes: the title made safe by the one rule for names of
    // photos (TJOVDLDBImage::SafeFileNameComponent), its own ".jpg" or ".jpeg" kept or ".jpg"
    // added, at most AMaxBytes bytes with the extension; "Bild<AID>" when nothing is left.
    static QString ExportFileName(const QString &ATitel, int AID,
                                  int AMaxBytes = kMaxFileNameBytes);
    // The picture size an export writes from a w x h picture as shown (esmNormal: w x h).
    static void ExportSize(TJOVExportSizeMode ASizeMode, int AParamValue, int AWidth, int AHeight,
                           int &ANewWidth, int &ANewHeight);
    // The bytes an export writes of the stored file AStored: esmNormal the stored bytes unchanged
    // (their EXIF block turns them where they are shown); any other size a new JPEG file (quality
    // 80, no EXIF) of the picture turned by AOrientation as the program shows it, sized by
    // ExportSize from the turned picture. Raises when the file does not decode or the size is
    // none.
    static QByteArray ExportBytes(const QByteArray &AStored, TJOVDLOrientation AOrientation,
                                  TJOVExportSizeMode ASizeMode, int AParamValue,
                                  TJOVExportResizeMode AResizeMode);

private:
    int Exec(const TJOVDLSQLStatement &AStatement);
    // The first row's integer field; false (and -1) without a row.
    bool SelectInt(const TJOVDLSQLStatement &AStatement, const QString &AField, int &AValue);
    int LookupOrInsert(const TJOVDLSQLStatement &ASelect, const TJOVDLSQLStatement &AInsert,
                       const QString &AGenerator);
    void AlbumDeleteLevel(int AAlbumID, int ADepth);
    void KeywordCategoryDeleteLevel(int ACategory, int ADepth);

    TZQGeneralDB *FCon; // not owned
    QString FDBProtocol;
    std::unique_ptr<TJOVDLMetaDecisionTree> FAlbumMetaDecisionTree; // owned
};
