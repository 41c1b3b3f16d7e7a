// The parameterised statements and fixed selects of the catalogue.

#include "cJOVDLDBSQL.h"

// Holds the catalogue's SQL as constant strings; nothing is assembled here at run time. Values
// appear as placeholders with a colon on both sides, such as :OWNER:, and the caller wraps the
// text in a TJOVDLSQLStatement and adds the values by name, so renaming a placeholder breaks the
// code that fills it. Optional columns are handled by separate texts with and without the column,
// and the caller must pick the one that matches the values it adds. Insert texts passed to
// InsertWithID have to end with the closing parenthesis of VALUES, because " RETURNING ID" is
// appended to them for Firebird.
QString TJOVDLDBSQL::InsertAlbumNoMetaNoParent() const
{
    return QStringLiteral(
        "INSERT INTO JOV_ALBUM (OWNER,CAPTION,DISCRIPTION) VALUES (:OWNER:, :CAPTION:, "
        ":DISCRIPTION:)");
}

// The column is PARENT_ID but the placeholder is :PARENT:. AlbumAdd chooses among the four album
// inserts by testing parent and meta against -1: parent 7 with meta -1 leads here, and the insert
// then names no META column at all.
QString TJOVDLDBSQL::InsertAlbumNoMetaWithParent() const
{
    return QStringLiteral(
        "INSERT INTO JOV_ALBUM (OWNER, PARENT_ID, CAPTION, DISCRIPTION) VALUES (:OWNER:, "
        ":PARENT:, :CAPTION:, :DISCRIPTION:)");
}

QString TJOVDLDBSQL::InsertAlbumWithMetaNoParent() const
{
    return QStringLiteral(
        "INSERT INTO JOV_ALBUM (OWNER,CAPTION,DISCRIPTION,META) VALUES (:OWNER:, :CAPTION:, "
        ":DISCRIPTION:, :META:)");
}

QString TJOVDLDBSQL::InsertAlbumWithMetaWithParent() const
{
    return QStringLiteral(
        "INSERT INTO JOV_ALBUM (OWNER, PARENT_ID, CAPTION, DISCRIPTION, META) VALUES (:OWNER:, "
        ":PARENT:, :CAPTION:, :DISCRIPTION:, :META:)");
}

// ALBUM_ID and IMAGE_ID together identify a link. ImageAlbumConnect looks for the pair first and
// comes here only when it finds none; for an existing pair it uses EditAlbumImage, which takes the
// same three placeholders.
QString TJOVDLDBSQL::InsertAlbumImage() const
{
    return QStringLiteral(
        "INSERT INTO JOV_ALBUM_IMAGE (ALBUM_ID,IMAGE_ID,STATUS) VALUES (:ALBUM_ID:, :IMAGE_ID:, "
        ":STATUS:)");
}

QString TJOVDLDBSQL::InsertAutor() const
{
    return QStringLiteral("INSERT INTO JOV_AUTOR (AUTOR) VALUES (:AUTOR:)");
}

QString TJOVDLDBSQL::InsertCalcValues() const
{
    return QStringLiteral(
        "INSERT INTO JOV_CALCVALUES (IMAGE_ID, AVERAGELIGHTNESS, EXPOSURERATING, TONALCOVERAGE) "
        "VALUES (:ID:, :AVERAGELIGHTNESS:, :EXPOSURERATING:, :TONAlCOVERAGE:)");
}

// The GPS column receives the id of a row in JOV_EXIF_GPS, so that row has to be inserted before
// this one. Apart from the GPS column and its placeholder the text matches InsertExifNoGPS, which
// lets ExifInsert fill both with one chain of values.
QString TJOVDLDBSQL::InsertExifWithGPS() const
{
    return QStringLiteral(
        "INSERT INTO JOV_EXIF (IMAGE_ID, MODELL, SHOOTINGDATE, EXPOSURETIME, FNUMBER, "
        "EXPOUREPROGRAM, ISOSPEED, SUBJECTDISTANCE, FOCALLENGTH, GPS) VALUES (:ID:, :MODELL:, "
        ":DATE:, :EXPOSURETIME:, :FNUMBER:, :EXPOUREPROGRAM:, :ISOSPEED:, :SUBJECTDISTANCE:, "
        ":FOCALLENGTH:, :GPS:)");
}

QString TJOVDLDBSQL::InsertExifNoGPS() const
{
    return QStringLiteral(
        "INSERT INTO JOV_EXIF (IMAGE_ID, MODELL, SHOOTINGDATE, EXPOSURETIME, FNUMBER, "
        "EXPOUREPROGRAM, ISOSPEED, SUBJECTDISTANCE, FOCALLENGTH) VALUES (:ID:, :MODELL:, :DATE:, "
        ":EXPOSURETIME:, :FNUMBER:, :EXPOUREPROGRAM:, :ISOSPEED:, :SUBJECTDISTANCE:, "
        ":FOCALLENGTH:)");
}

// The row carries no image id. The link runs the other way, through JOV_EXIF.GPS, so once the EXIF
// row is gone nothing leads back to this row; ImageDelete therefore reads that id first.
QString TJOVDLDBSQL::InsertExifGPS() const
{
    return QStringLiteral(
        "INSERT INTO JOV_EXIF_GPS (GPSVERSIONID, GPSLATITUDE, GPSLONGITUDE, GPSALTITUDE, "
        "GPSTIMESTAMP, GPSSTATUS, GPSMEASUREMODE, GPSDOP, GPSSPEEDREF, GPSSPEED, GPSTRACKREF, "
        "GPSTRACK, GPSIMGDIRECTIONREF, GPSIMGDIRECTION, GPSDESTLATITUDE, GPSDESTLONGITUDE, "
        "GPSDESTBEARINGREF, GPSDESTBEARING, GPSDESTDISTANCEREF, GPSDESTDISTANCE, GPSDATESTAMP, "
        "GPSDIFFERENTIAL, GPSHPOSITIONINGERROR) VALUES (:GPSVERSIONID:, :GPSLATITUDE:, "
        ":GPSLONGITUDE:, :GPSALTITUDE:, :GPSTIMESTAMP:, :GPSSTATUS:, :GPSMEASUREMODE:, :GPSDOP:, "
        ":GPSSPEEDREF:, :GPSSPEED:, :GPSTRACKREF:, :GPSTRACK:, :GPSIMGDIRECTIONREF:, "
        ":GPSIMGDIRECTION:, :GPSDESTLATITUDE:, :GPSDESTLONGITUDE:, :GPSDESTBEARINGREF:, "
        ":GPSDESTBEARING:, :GPSDESTDISTANCEREF:, :GPSDESTDISTANCE:, :GPSDATESTAMP:, "
        ":GPSDIFFERENTIAL:, :GPSHPOSITIONINGERROR:)");
}

// IMAGEDATA takes the id of the JOV_IMAGEDATA row, which must exist beforehand, and later updates
// of JOV_IMAGE find the image by that column. CREATIONDATE_YEAR, _MONTH and _DAY take ids of nodes
// in the date tree, not calendar numbers; the date itself goes into CREATIONDATE.
QString TJOVDLDBSQL::InsertImage() const
{
    return QStringLiteral(
        "INSERT INTO JOV_IMAGE (IMAGEDATA, FINGERPRINT, OWNER, CREATIONDATE_YEAR, "
        "CREATIONDATE_MONTH, CREATIONDATE_DAY, CREATIONDATE, IMAGENAME, ORIENTATION) VALUES "
        "(:IMAGEDATA:, :FINGERPRINT:, :OWNER:, :CREATIONDATE_YEAR:, :CREATIONDATE_MONTH:, "
        ":CREATIONDATE_DAY:, :CREATIONDATE:, :IMAGENAME:, :ORIENTATION:)");
}

QString TJOVDLDBSQL::InsertImageData() const
{
    return QStringLiteral(
        "INSERT INTO JOV_IMAGEDATA (THUMBNAIL,PREVIEWIMAGE,ORGIMAGE, ORGWIDTH, ORGHEIGHT) VALUES "
        "(:THUMBNAIL:, :PREVIEWIMAGE:, :ORGIMAGE:, :ORGWIDTH:, :ORGHEIGHT:)");
}

// Replaces the two derived pictures only. The original and its stored width and height stay as
// InsertImageData wrote them.
QString TJOVDLDBSQL::UpdateImageDataPictures() const
{
    return QStringLiteral(
        "UPDATE JOV_IMAGEDATA SET THUMBNAIL = :THUMBNAIL:, PREVIEWIMAGE = :PREVIEWIMAGE: WHERE "
        "ID = :ID:");
}

// Uses the same placeholders as EditImageRating, including :ID: for the IMAGE_ID column, so
// ImageRatingSave can choose either text and add one common list of values.
QString TJOVDLDBSQL::InsertImageRating() const
{
    return QStringLiteral(
        "INSERT INTO JOV_IMAGERATING (IMAGE_ID, RATING, SUBS, SUBSUBS1, SUBSUBS2, SUBSUBS3, "
        "SUBSUBS4, SUBSUBS5) VALUES (:ID:, :RATING:, :SUBS:, :SUBSUBS1:, :SUBSUBS2:, :SUBSUBS3:, "
        ":SUBSUBS4:, :SUBSUBS5:)");
}

QString TJOVDLDBSQL::InsertKeyword() const
{
    return QStringLiteral(
        "INSERT INTO JOV_SCHLAGWORTE (CAPTION, OWNER, SOURCE) Values (:CAPTION:, :OWNER:, "
        ":SOURCE:)");
}

// SOURCE is always part of the statement, so a category without a source needs an explicit NULL
// for it. The parent is different: it has a text of its own, chosen when the parent is not -1.
QString TJOVDLDBSQL::InsertKeywordCategoryNoParent() const
{
    return QStringLiteral("INSERT INTO JOV_SCHLAGWORT_KAT (NAME,SOURCE) VALUES (:NAME:, :SOURCE:)");
}

QString TJOVDLDBSQL::InsertKeywordCategoryWithParent() const
{
    return QStringLiteral(
        "INSERT INTO JOV_SCHLAGWORT_KAT (PARENT_ID, NAME, SOURCE) VALUES (:PARENT:, :NAME:, "
        ":SOURCE:)");
}

QString TJOVDLDBSQL::InsertKeywordImageConnection() const
{
    return QStringLiteral(
        "INSERT INTO JOV_SCHLAGWORT_IMAGE (SCHLAGWORT_ID, IMAGE_ID, STATUS) VALUES "
        "(:SCHLAGWORT_ID:, :IMAGE_ID:, :STATUS:)");
}

QString TJOVDLDBSQL::InsertKeywordKeywordCat() const
{
    return QStringLiteral(
        "INSERT INTO JOV_SW_KAT_SW (SCHLAGWORT_KAT_ID, SCHLAGWORT_ID, STATUS) VALUES "
        "(:SCHLAGWORT_KAT_ID:, :SCHLAGWORT_ID:, :STATUS:)");
}

QString TJOVDLDBSQL::InsertMeta() const
{
    return QStringLiteral("INSERT INTO JOV_META (NAME, DATA) VALUES (:NAME:, :DATA:)");
}

QString TJOVDLDBSQL::InsertSourceIdent() const
{
    return QStringLiteral("INSERT INTO JOV_SOURCEIDENTS (IDENT) VALUES (:IDENT:)");
}

QString TJOVDLDBSQL::InsertUser() const
{
    return QStringLiteral("INSERT INTO JOV_USER (NAME) VALUES (:NAME:)");
}

QString TJOVDLDBSQL::EditAlbumWithMeta() const
{
    return QStringLiteral(
        "UPDATE JOV_ALBUM SET CAPTION = :CAPTION:, DISCRIPTION = :DISCRIPTION:, META = :META: "
        "WHERE ID = :ID:");
}

// Does not mention META, so an album that already has a meta description keeps it when edited
// through this text.
QString TJOVDLDBSQL::EditAlbumNoMeta() const
{
    return QStringLiteral(
        "UPDATE JOV_ALBUM SET CAPTION = :CAPTION:, DISCRIPTION = :DISCRIPTION: WHERE ID = :ID:");
}

QString TJOVDLDBSQL::EditAlbumImage() const
{
    return QStringLiteral(
        "UPDATE JOV_ALBUM_IMAGE SET STATUS = :STATUS: WHERE ALBUM_ID = :ALBUM_ID: AND IMAGE_ID = "
        ":IMAGE_ID:");
}

// The :ID: placeholder is compared with IMAGEDATA, not with a column called ID. The other updates
// of JOV_IMAGE in this class select their row by IMAGEDATA as well.
QString TJOVDLDBSQL::EditImageKeywordIdent() const
{
    return QStringLiteral("UPDATE JOV_IMAGE SET KEYWORD_IDS = :IDENT: WHERE IMAGEDATA = :ID:");
}

QString TJOVDLDBSQL::EditImageRating() const
{
    return QStringLiteral(
        "UPDATE JOV_IMAGERATING SET RATING = :RATING:, SUBS = :SUBS:, SUBSUBS1 = :SUBSUBS1:, "
        "SUBSUBS2 = :SUBSUBS2:, SUBSUBS3 = :SUBSUBS3:, SUBSUBS4 = :SUBSUBS4:, SUBSUBS5 = "
        ":SUBSUBS5: WHERE IMAGE_ID = :ID:");
}

QString TJOVDLDBSQL::EditIPTCWithAutor() const
{
    return QStringLiteral(
        "UPDATE JOV_IMAGE SET AUTOR = :AUTOR:, ABSTRACT = :ABSTRACT:, IMAGENAME = :TITEL: WHERE "
        "IMAGEDATA = :ID:");
}

// Leaves the AUTOR column alone, so saving with an empty author keeps the stored one, while title
// and description are overwritten in both variants.
QString TJOVDLDBSQL::EditIPTCWithoutAutor() const
{
    return QStringLiteral(
        "UPDATE JOV_IMAGE SET ABSTRACT = :ABSTRACT:, IMAGENAME = :TITEL: WHERE IMAGEDATA = :ID:");
}

// Finds its rows by the old caption instead of an id, so it renames each keyword that carries that
// caption, whoever its owner is.
QString TJOVDLDBSQL::EditKeywordCaption() const
{
    return QStringLiteral(
        "UPDATE JOV_SCHLAGWORTE SET CAPTION = :CAPTIONNEW: where CAPTION = :CAPTION:");
}

QString TJOVDLDBSQL::EditKeywordImageConnection() const
{
    return QStringLiteral(
        "UPDATE JOV_SCHLAGWORT_IMAGE SET STATUS = :STATUS: WHERE (SCHLAGWORT_ID = "
        ":SCHLAGWORT_ID:) AND (IMAGE_ID = :IMAGE_ID:)");
}

QString TJOVDLDBSQL::EditKeywordKat() const
{
    return QStringLiteral(
        "UPDATE JOV_SCHLAGWORT_KAT SET NAME = :NAME: , SOURCE = :SOURCE: WHERE ID = :ID:");
}

QString TJOVDLDBSQL::EditKeywordKeywordCat() const
{
    return QStringLiteral(
        "UPDATE JOV_SW_KAT_SW SET STATUS = :STATUS: WHERE SCHLAGWORT_KAT_ID = :SCHLAGWORT_KAT_ID: "
        "AND SCHLAGWORT_ID = :SCHLAGWORT_ID:");
}

// Sets the status of all links of one category at once; :ID: is the category's id here. The link
// rows remain, so a keyword connected again later is found and updated.
QString TJOVDLDBSQL::EditKeywordKeywordKatStatus() const
{
    return QStringLiteral(
        "UPDATE JOV_SW_KAT_SW SET STATUS = :STATUS: WHERE SCHLAGWORT_KAT_ID = :ID:");
}

// The database computes the new count from the stored one, so no earlier read is needed: 3 becomes
// 2. The pair is matched in the order given, so (4, 9) does not touch a row stored as (9, 4), and
// a missing pair changes nothing.
QString TJOVDLDBSQL::EditKeywordMaxtrixEntryDec() const
{
    return QStringLiteral(
        "UPDATE JOV_SCHLAGWORT_MATRIX SET ANZAHL = ANZAHL - 1  WHERE SCHLAGWORT1 = :SCHLAGWORT1: "
        "AND SCHLAGWORT2 = :SCHLAGWORT2:");
}

QString TJOVDLDBSQL::EditKeywordMaxtrixEntryInc() const
{
    return QStringLiteral(
        "UPDATE JOV_SCHLAGWORT_MATRIX SET ANZAHL = ANZAHL + 1  WHERE SCHLAGWORT1 = :SCHLAGWORT1: "
        "AND SCHLAGWORT2 = :SCHLAGWORT2:");
}

QString TJOVDLDBSQL::EditOrientation() const
{
    return QStringLiteral(
        "UPDATE JOV_IMAGE SET ORIENTATION = :ORIENTATION: WHERE IMAGEDATA = :IMAGEDATA:");
}

QString TJOVDLDBSQL::EditMeta() const
{
    return QStringLiteral("UPDATE JOV_META SET DATA = :DATA: WHERE NAME = :NAME:");
}

QString TJOVDLDBSQL::DeleteKeywortMatrixEntry() const
{
    return QStringLiteral(
        "DELETE FROM JOV_SCHLAGWORT_MATRIX WHERE SCHLAGWORT1 = :SCHLAGWORT1: AND SCHLAGWORT2 = "
        ":SCHLAGWORT2:");
}

QString TJOVDLDBSQL::SelectAutorList() const
{
    return QStringLiteral("SELECT AUTOR FROM JOV_AUTOR");
}

QString TJOVDLDBSQL::SelectImageIDFromImageRating() const
{
    return QStringLiteral("SELECT IMAGE_ID FROM JOV_IMAGERATING WHERE IMAGE_ID = :ID:");
}

// This is an inner join, so a model whose HERSTELLER matches no manufacturer is left out of the
// list.
QString TJOVDLDBSQL::SelectKameraModelList() const
{
    return QStringLiteral("SELECT a.NAME AS MODEL, b.NAME AS MANUFAKTURER FROM JOV_EXIF_MODEL "
                          "a,JOV_EXIF_MANUFAKTURER b WHERE (a.HERSTELLER = b.ID)");
}

QString TJOVDLDBSQL::SelectKeywordsAll() const
{
    return QStringLiteral("SELECT * FROM JOV_SCHLAGWORTE ORDER BY CAPTION ASC");
}

QString TJOVDLDBSQL::SelectKeywordMatrixEntry() const
{
    return QStringLiteral(
        "SELECT ID, ANZAHL FROM JOV_SCHLAGWORT_MATRIX WHERE (SCHLAGWORT1 = :SCHLAGWORT1:) AND "
        "(SCHLAGWORT2 = :SCHLAGWORT2:)");
}

QString TJOVDLDBSQL::SelectKeywords4DeleteComplete() const
{
    return QStringLiteral(
        "SELECT SCHLAGWORT_ID,CAPTION,STATUS FROM JOV_SCHLAGWORT_IMAGE a , JOV_SCHLAGWORTE b "
        "WHERE a.SCHLAGWORT_ID = b.id AND a.IMAGE_ID = :IMAGE_ID:");
}

// MySQL keeps this value per connection, so it has to be read on the connection that ran the
// insert, before another insert there replaces it. The alias ID lets the ordinary field name read
// the result.
QString TJOVDLDBSQL::SelectLastIdMySQL() const
{
    return QStringLiteral("SELECT LAST_INSERT_ID() AS ID");
}

// An aggregate without grouping returns one row even for an empty table, and its value is then
// NULL. Readers have to test for NULL and not for a missing row.
QString TJOVDLDBSQL::SelectMaxViewCount() const
{
    return QStringLiteral("SELECT MAX(VIEWCOUNT) AS MAXVIEWCOUNT FROM JOV_IMAGE");
}

QString TJOVDLDBSQL::SelectMetaAlbumIds() const
{
    return QStringLiteral("SELECT ID FROM JOV_ALBUM WHERE META = :META:");
}

QString TJOVDLDBSQL::SelectMetaAll() const
{
    return QStringLiteral("SELECT * FROM JOV_META");
}

QString TJOVDLDBSQL::SelectMetaNameList() const
{
    return QStringLiteral("SELECT NAME FROM JOV_META ORDER BY NAME");
}

QString TJOVDLDBSQL::SelectTreeAlbumRoot() const
{
    return QStringLiteral(
        "SELECT ID,CAPTION FROM JOV_ALBUM WHERE (PARENT_ID IS NULL) ORDER BY CAPTION");
}

QString TJOVDLDBSQL::SelectTreeDateRoot() const
{
    return QStringLiteral(
        "SELECT ID,CAPTION FROM JOV_CREATIONTREE WHERE (PARENT_ID IS NULL) ORDER BY CAPTION");
}

// Categories keep their text in NAME. The alias CAPTION is required because AddTreeSubItems reads
// the same two fields, id and caption, for all kinds of node.
QString TJOVDLDBSQL::SelectTreeKeywordKatRoot() const
{
    return QStringLiteral(
        "SELECT ID,NAME AS CAPTION FROM JOV_SCHLAGWORT_KAT WHERE (PARENT_ID IS NULL) ORDER BY "
        "CAPTION");
}

QString TJOVDLDBSQL::SelectTreeNoKatKeywords() const
{
    return QStringLiteral(
        "SELECT ID,CAPTION FROM JOV_SCHLAGWORTE WHERE (ID NOT IN (SELECT SCHLAGWORT_ID FROM "
        "JOV_SW_KAT_SW)) ORDER BY CAPTION");
}

QString TJOVDLDBSQL::SelectUserNameList() const
{
    return QStringLiteral("SELECT NAME FROM JOV_USER ORDER BY NAME");
}

QString TJOVDLDBSQL::SelectVersion() const
{
    return QStringLiteral("SELECT * FROM JOV_VERSION");
}

QString TJOVDLDBSQL::TableVersion() const
{
    return QStringLiteral("JOV_VERSION");
}
