#pragma once

// The statement catalogue of the image catalogue: every SQL text that the catalogue's readers and
// writers run, except the image-list statements of TJOVDLSQLBuilder. One instance, GlobalDBSQL(),
// shared read-only by every thread.
//
// Statements with values come in two forms:
// - the Select.../Insert.../Delete... methods that take their values as arguments return a
//   TJOVDLSQLStatement: integers are written into the text, every text value travels as a value of
//   the statement and is bound by the facade (see cJOVDLSQLStatement.h). Run them with
//   JOVDLOpenSQL, JOVDLExecSQL, JOVDLSelectOneValue or JOVDLSelectList.
// - the parameterised properties (Insert..., Edit..., Select... without arguments) are texts with
//   ":NAME:" placeholders; the caller sets each through the query's typed setters, finding the
//   parameter by the matching Field... name.
// Table names are upper case here; the image-list statements spell them in lower case, so the
// server must match names without regard to case.
//
// Thread contract: immutable; any thread.

#include "cJOVDLSQLStatement.h"
#include "claObject.h"

#include <QList>
#include <QString>

#include <vector>

// The database system a protocol name of the data-layer options belongs to (exact, case-sensitive
// names): "mysql-5", "mysql-5-2", "mysql-5-3"; "firebird-2"; "oracle-10g", "oracle-10g_client",
// "oracle-11g", "oracle-11g_client"; "jov-web-db".
enum TJOVDLDBSystem { dbsNone, dbsMySQL, dbsFirebird, dbsOracle, dbsWebDB };
TJOVDLDBSystem JOVDLDBSystemOf(const QString &ADBProtokoll);

class TJOVDLDBSQL : public TObject
{
public:
    // --- Statements that read one image
    TJOVDLSQLStatement SelectImage(int AImageID) const;
    TJOVDLSQLStatement SelectThumbnail(int AImageID) const;
    // ID and THUMBNAIL of the images with the given ids (bound), in no particular order.
    TJOVDLSQLStatement SelectThumbnails(const std::vector<int> &AImageIDs) const;
    TJOVDLSQLStatement SelectOrgImage(int AImageID) const;
    TJOVDLSQLStatement SelectOrgImageSize(int AImageID) const;
    TJOVDLSQLStatement SelectOwner(int AImageID) const;
    TJOVDLSQLStatement SelectKameraModell(int AImageID) const;
    TJOVDLSQLStatement SelectAverageLightness(int AImageID) const;
    TJOVDLSQLStatement UpdateImageViewCount(int AImageID) const;
    // Everything the image view shows in one row, with the preview or the stored original.
    TJOVDLSQLStatement SelectImagePreview(int AImageID) const;
    TJOVDLSQLStatement SelectImageOriginal(int AImageID) const;

    // --- Keywords
    TJOVDLSQLStatement SelectKeywordID(const QString &AKeyword) const;
    TJOVDLSQLStatement SelectKeywordCaption(int AKeywordID) const;
    TJOVDLSQLStatement SelectKeywords(int AImageID) const;
    // The keywords of any of the images; the ids are integers, never text put into the statement.
    TJOVDLSQLStatement SelectKeywordsImageList(const QList<int> &AImageIDs) const;
    // The same for ids joined by commas ("3, 17, 4"); raises EConvertError for anything else.
    TJOVDLSQLStatement SelectKeywordsImageList(const QString &AImageIDS) const;
    TJOVDLSQLStatement SelectKeywordsLikelinessAll(int AKeywordID) const;
    // Partners of a keyword whose caption begins with AKeyword (case-insensitive, "%" and "_" in
    // AKeyword match only themselves).
    TJOVDLSQLStatement SelectKeywordsLikelinessFilter(int AKeywordID,
                                                      const QString &AKeyword) const;
    // Keywords whose caption begins with APartName (as above), by caption.
    TJOVDLSQLStatement SelectKeywordsPartName(const QString &APartName) const;
    TJOVDLSQLStatement SelectKeywordCatList(int AParentID) const;
    TJOVDLSQLStatement SelectKeywordKatKeywordList(int AKeywordKatID) const;
    TJOVDLSQLStatement SelectKeywordKatKeywordSortList(int AKeywordKatID) const;
    TJOVDLSQLStatement SelectKeywordImageStatus(int AKeywordID, int AImageID) const;
    TJOVDLSQLStatement SelectSchlagwortImageBySchlagwordID(int ASchlagwortID) const;
    TJOVDLSQLStatement SelectSchlagwortSchlagwortKat(int ACategoryID, int AKeywordID) const;
    // Keywords that sound like AKeyword: MySQL's soundex without the word itself, Oracle's SOUNDEX
    // with it, a prefix search on every other protocol.
    TJOVDLSQLStatement SelectKeywordsSoundEx(const QString &AKeyword,
                                             const QString &ADBProtokoll) const;

    // --- Albums, meta albums and the navigation tree
    TJOVDLSQLStatement SelectAlbumChilds(int AAlbumID) const;
    TJOVDLSQLStatement SelectAlbumData(int AAlbumID) const;
    TJOVDLSQLStatement SelectAlbumImage(int AAlbumID, int AImageID) const;
    TJOVDLSQLStatement SelectAlbumMetaID(int AAlbumID) const;
    TJOVDLSQLStatement SelectMetaData(const QString &AMetaName) const;
    TJOVDLSQLStatement SelectMetaDataID(const QString &AMetaName) const;
    TJOVDLSQLStatement SelectMetaDataCountByName(const QString &AMetaName) const;
    TJOVDLSQLStatement SelectMetaDataCountByID(int AMetaID) const;
    TJOVDLSQLStatement SelectTreeAlbumSubItems(int ANodeID) const;
    TJOVDLSQLStatement SelectTreeDateSubItems(int ANodeID) const;
    TJOVDLSQLStatement SelectTreeKeywordSubItems(int ANodeID) const;
    TJOVDLSQLStatement SelectTreeKeywordKatSubItems(int ANodeID) const;

    // --- Lookups of the writers
    TJOVDLSQLStatement SelectAutorID(const QString &AAutor) const;
    TJOVDLSQLStatement SelectCreationTreeID(const QString &AText) const;
    TJOVDLSQLStatement SelectFingerPrintCount(const QString &AFingerPrint) const;
    // The stored files (ORGIMAGE) of the images of that day node caption with that file name and
    // file date stamp.
    TJOVDLSQLStatement SelectImageFilesOfDay(const QString &ADay, const QString &AImageName,
                                             int AFileDate) const;
    TJOVDLSQLStatement SelectImageCreationDateDay(int AID) const;
    TJOVDLSQLStatement SelectImageCreationDateMonth(int AID) const;
    TJOVDLSQLStatement SelectImageCreationDateYear(int AID) const;
    TJOVDLSQLStatement SelectExifManufakturerId(const QString &AValue) const;
    TJOVDLSQLStatement SelectExifModelID(const QString &AValue) const;
    TJOVDLSQLStatement SelectSourceIdentID(const QString &ASource) const;
    TJOVDLSQLStatement SelectUserID(const QString &AUserName) const;
    // The generator's current value. A generator or sequence name cannot be bound: anything but a
    // plain SQL name raises EJOVDLSQLError.
    TJOVDLSQLStatement SelectLastIdFirebird(const QString &AGenerator) const;
    TJOVDLSQLStatement SelectLastIdOracle(const QString &AGenerator) const;

    // --- Inserts and deletes
    TJOVDLSQLStatement InsertCreationTree(const QString &AText) const;
    TJOVDLSQLStatement InsertCreationTreeParent(const QString &AText, int AParent) const;
    TJOVDLSQLStatement InsertKeywordMatrixEntry(int AID1, int AID2) const;
    TJOVDLSQLStatement InsertManufakturer(const QString &AValue) const;
    TJOVDLSQLStatement InsertExifModel(int AManufakturerID, const QString &AModel) const;
    TJOVDLSQLStatement DeleteMeta(int AMetaID) const;
    TJOVDLSQLStatement DeleteAlbum(int AAlbumID) const;
    TJOVDLSQLStatement DeleteAlbumImages(int AAlbumID) const;
    TJOVDLSQLStatement DeleteCreationTree(int AID) const;
    TJOVDLSQLStatement DeleteImageAlbum(int AImageID) const;
    TJOVDLSQLStatement DeleteImageImage(int AImageID) const;
    TJOVDLSQLStatement DeleteImageCalcValues(int AImageID) const;
    TJOVDLSQLStatement DeleteImageExif(int AImageID) const;
    TJOVDLSQLStatement DeleteImageImageData(int AImageID) const;
    TJOVDLSQLStatement DeleteImageImageRating(int AImageID) const;
    TJOVDLSQLStatement DeleteKeyword(int AKeywordID) const;
    TJOVDLSQLStatement DeleteKeywordCat(int ACategory) const;
    TJOVDLSQLStatement DeleteKeywordCatKeyword(int AKeywordID) const;
    TJOVDLSQLStatement DeleteKeywordImage(int AKeywordID) const;
    TJOVDLSQLStatement DeleteKeywordKeywordCat(int ACategory) const;
    TJOVDLSQLStatement DeleteKeywordMatrix(int AKeywordID) const;
    TJOVDLSQLStatement DeleteKeywords(int AImageID) const;

    // Does the table exist: a row when it does. ADB is the configured database name. An empty
    // statement for a protocol outside the four groups.
    TJOVDLSQLStatement SysTableExists(const QString &ADB, const QString &ADBProtokoll,
                                      const QString &ATable) const;

    // --- Parameterised statements (":NAME:" placeholders) and fixed selects
    QString InsertAlbumNoMetaNoParent() const;
    QString InsertAlbumNoMetaWithParent() const;
    QString InsertAlbumWithMetaNoParent() const;
    QString InsertAlbumWithMetaWithParent() const;
    QString InsertAlbumImage() const;
    QString InsertAutor() const;
    QString InsertCalcValues() const;
    QString InsertExifWithGPS() const;
    QString InsertExifNoGPS() const;
    QString InsertExifGPS() const;
    QString InsertImage() const;
    QString InsertImageData() const;
    // Preview and thumbnail of an image-data row written after the row itself (:ID:).
    QString UpdateImageDataPictures() const;
    QString InsertImageRating() const;
    QString InsertKeyword() const;
    QString InsertKeywordCategoryNoParent() const;
    QString InsertKeywordCategoryWithParent() const;
    QString InsertKeywordImageConnection() const;
    QString InsertKeywordKeywordCat() const;
    QString InsertMeta() const;
    QString InsertSourceIdent() const;
    QString InsertUser() const;
    QString EditAlbumWithMeta() const;
    QString EditAlbumNoMeta() const;
    QString EditAlbumImage() const;
    QString EditImageKeywordIdent() const;
    QString EditImageRating() const;
    QString EditIPTCWithAutor() const;
    QString EditIPTCWithoutAutor() const;
    QString EditKeywordCaption() const;
    QString EditKeywordImageConnection() const;
    QString EditKeywordKat() const;
    QString EditKeywordKeywordCat() const;
    QString EditKeywordKeywordKatStatus() const;
    QString EditKeywordMaxtrixEntryDec() const;
    QString EditKeywordMaxtrixEntryInc() const;
    QString EditOrientation() const;
    QString EditMeta() const;
    QString DeleteKeywortMatrixEntry() const;
    QString SelectAutorList() const;
    QString SelectImageIDFromImageRating() const;
    QString SelectKameraModelList() const;
    QString SelectKeywordsAll() const;
    QString SelectKeywordMatrixEntry() const;
    QString SelectKeywords4DeleteComplete() const;
    QString SelectLastIdMySQL() const;
    QString SelectMaxViewCount() const;
    QString SelectMetaAlbumIds() const;
    QString SelectMetaAll() const;
    QString SelectMetaNameList() const;
    QString SelectTreeAlbumRoot() const;
    QString SelectTreeDateRoot() const;
    QString SelectTreeKeywordKatRoot() const;
    QString SelectTreeNoKatKeywords() const;
    QString SelectUserNameList() const;
    QString SelectVersion() const;
    QString TableVersion() const;

    // --- Column and parameter names
    QString FieldAbstract() const { return QStringLiteral("ABSTRACT"); }
    QString FieldAlbumID() const { return QStringLiteral("ALBUM_ID"); }
    QString FieldAnzahl() const { return QStringLiteral("ANZAHL"); }
    QString FieldAverageLightness() const { return QStringLiteral("AVERAGELIGHTNESS"); }
    QString FieldAutor() const { return QStringLiteral("AUTOR"); }
    QString FieldAutorName() const { return QStringLiteral("AUTORNAME"); }
    QString FieldCaption() const { return QStringLiteral("CAPTION"); }
    QString FieldCaptionNew() const { return QStringLiteral("CAPTIONNEW"); }
    QString FieldCount() const { return QStringLiteral("COUNT"); }
    QString FieldCreationDate() const { return QStringLiteral("CREATIONDATE"); }
    QString FieldCreationDateDay() const { return QStringLiteral("CREATIONDATE_DAY"); }
    QString FieldCreationDateMonth() const { return QStringLiteral("CREATIONDATE_MONTH"); }
    QString FieldCreationDateYear() const { return QStringLiteral("CREATIONDATE_YEAR"); }
    QString FieldData() const { return QStringLiteral("DATA"); }
    QString FieldDate() const { return QStringLiteral("DATE"); }
    QString FieldDiscription() const { return QStringLiteral("DISCRIPTION"); }
    QString FieldExposureProgram() const { return QStringLiteral("EXPOUREPROGRAM"); }
    QString FieldExposureRating() const { return QStringLiteral("EXPOSURERATING"); }
    QString FieldExposureTime() const { return QStringLiteral("EXPOSURETIME"); }
    QString FieldFingerprint() const { return QStringLiteral("FINGERPRINT"); }
    QString FieldFNumber() const { return QStringLiteral("FNUMBER"); }
    QString FieldFocalLength() const { return QStringLiteral("FOCALLENGTH"); }
    QString FieldGPS() const { return QStringLiteral("GPS"); }
    QString FieldGPSAltitude() const { return QStringLiteral("GPSALTITUDE"); }
    QString FieldGPSDateStamp() const { return QStringLiteral("GPSDATESTAMP"); }
    QString FieldGPSDestBearing() const { return QStringLiteral("GPSDESTBEARING"); }
    QString FieldGPSDestBearingRef() const { return QStringLiteral("GPSDESTBEARINGREF"); }
    QString FieldGPSDestDistance() const { return QStringLiteral("GPSDESTDISTANCE"); }
    QString FieldGPSDestDistanceRef() const { return QStringLiteral("GPSDESTDISTANCEREF"); }
    QString FieldGPSDestLatitude() const { return QStringLiteral("GPSDESTLATITUDE"); }
    QString FieldGPSDestLongitude() const { return QStringLiteral("GPSDESTLONGITUDE"); }
    QString FieldGPSDifferential() const { return QStringLiteral("GPSDIFFERENTIAL"); }
    QString FieldGPSDOP() const { return QStringLiteral("GPSDOP"); }
    QString FieldGPSHPositioningError() const { return QStringLiteral("GPSHPOSITIONINGERROR"); }
    QString FieldGPSImgDirection() const { return QStringLiteral("GPSIMGDIRECTION"); }
    QString FieldGPSImgDirectionRef() const { return QStringLiteral("GPSIMGDIRECTIONREF"); }
    QString FieldGPSLatitude() const { return QStringLiteral("GPSLATITUDE"); }
    QString FieldGPSLongitude() const { return QStringLiteral("GPSLONGITUDE"); }
    QString FieldGPSMeasuremode() const { return QStringLiteral("GPSMEASUREMODE"); }
    QString FieldGPSStatus() const { return QStringLiteral("GPSSTATUS"); }
    QString FieldGPSSpeed() const { return QStringLiteral("GPSSPEED"); }
    QString FieldGPSSpeedRef() const { return QStringLiteral("GPSSPEEDREF"); }
    QString FieldGPSTimeStamp() const { return QStringLiteral("GPSTIMESTAMP"); }
    QString FieldGPSTrack() const { return QStringLiteral("GPSTRACK"); }
    QString FieldGPSTrackRef() const { return QStringLiteral("GPSTRACKREF"); }
    QString FieldGPSVersionID() const { return QStringLiteral("GPSVERSIONID"); }
    QString FieldHerstellerName() const { return QStringLiteral("HERSTELLERNAME"); }
    QString FieldID() const { return QStringLiteral("ID"); }
    QString FieldIdent() const { return QStringLiteral("IDENT"); }
    QString FieldImageID() const { return QStringLiteral("IMAGE_ID"); }
    QString FieldImagename() const { return QStringLiteral("IMAGENAME"); }
    QString FieldImageData() const { return QStringLiteral("IMAGEDATA"); }
    QString FieldIsoSpeed() const { return QStringLiteral("ISOSPEED"); }
    QString FieldKeywordIDs() const { return QStringLiteral("KEYWORD_IDS"); }
    QString FieldMajorDB() const { return QStringLiteral("MAJORDB"); }
    QString FieldManufakturer() const { return QStringLiteral("MANUFAKTURER"); }
    QString FieldMaxViewCount() const { return QStringLiteral("MAXVIEWCOUNT"); }
    QString FieldMeta() const { return QStringLiteral("META"); }
    QString FieldModel() const { return QStringLiteral("MODEL"); }
    QString FieldModell() const { return QStringLiteral("MODELL"); }
    QString FieldModelName() const { return QStringLiteral("MODELNAME"); }
    QString FieldName() const { return QStringLiteral("NAME"); }
    QString FieldOrgImage() const { return QStringLiteral("ORGIMAGE"); }
    QString FieldOrgHeight() const { return QStringLiteral("ORGHEIGHT"); }
    QString FieldOrgWidth() const { return QStringLiteral("ORGWIDTH"); }
    QString FieldOrientation() const { return QStringLiteral("ORIENTATION"); }
    QString FieldOwner() const { return QStringLiteral("OWNER"); }
    QString FieldParent() const { return QStringLiteral("PARENT"); }
    QString FieldPreviewImage() const { return QStringLiteral("PREVIEWIMAGE"); }
    QString FieldRating() const { return QStringLiteral("RATING"); }
    QString FieldSchlagwort1() const { return QStringLiteral("SCHLAGWORT1"); }
    QString FieldSchlagwort2() const { return QStringLiteral("SCHLAGWORT2"); }
    QString FieldSchlagwortID() const { return QStringLiteral("SCHLAGWORT_ID"); }
    QString FieldSchlagwortKatID() const { return QStringLiteral("SCHLAGWORT_KAT_ID"); }
    QString FieldShootingDate() const { return QStringLiteral("SHOOTINGDATE"); }
    QString FieldSource() const { return QStringLiteral("SOURCE"); }
    QString FieldStatus() const { return QStringLiteral("STATUS"); }
    QString FieldSubjectDistance() const { return QStringLiteral("SUBJECTDISTANCE"); }
    QString FieldSubs() const { return QStringLiteral("SUBS"); }
    QString FieldSubSubs1() const { return QStringLiteral("SUBSUBS1"); }
    QString FieldSubSubs2() const { return QStringLiteral("SUBSUBS2"); }
    QString FieldSubSubs3() const { return QStringLiteral("SUBSUBS3"); }
    QString FieldSubSubs4() const { return QStringLiteral("SUBSUBS4"); }
    QString FieldSubSubs5() const { return QStringLiteral("SUBSUBS5"); }
    QString FieldThumbnail() const { return QStringLiteral("THUMBNAIL"); }
    QString FieldTitel() const { return QStringLiteral("TITEL"); }
    QString FieldTonalCoverage() const { return QStringLiteral("TONALCOVERAGE"); }
    QString FieldViewCount() const { return QStringLiteral("VIEWCOUNT"); }
};

// The one catalogue of the process, made on first use.
const TJOVDLDBSQL *GlobalDBSQL();
