/*
 * Builds the SQL texts that take their values as arguments, each method returning a fresh
 * statement and running nothing itself. Integers are formatted into the text through the numbered
 * markers of QString::arg, while text values stay out of the SQL and travel beside it under a
 * placeholder name. A name that has to stand in the SQL itself, such as a generator, passes a
 * pattern check first. Where the SQL dialects differ, the protocol name is mapped to a database
 * system and a switch picks the wording. The methods share no mutable state and depend on no call
 * order among themselves; running related statements in the right sequence is left to the caller.
 */
#include "cJOVDLDBSQL.h"

#include <QRegularExpression>

namespace {

// A statement whose only values are integers, written into the text as decimal numbers.
TJOVDLSQLStatement Ints(const char *ATemplate, int A1)
{
    // The template needs a %1 marker. An int formats to digits with at most a leading minus, so no
    // quoting is needed: 42 turns "ID = %1" into "ID = 42".
    return TJOVDLSQLStatement(QString::fromLatin1(ATemplate).arg(A1));
}

TJOVDLSQLStatement Ints(const char *ATemplate, int A1, int A2)
{
    // Each arg() call replaces the lowest-numbered marker still present, so A1 fills %1 and A2
    // fills %2 wherever they stand in the template.
    return TJOVDLSQLStatement(QString::fromLatin1(ATemplate).arg(A1).arg(A2));
}

// A statement with one text value under the name AName.
TJOVDLSQLStatement Text(const char *AText, const char *AName, const QString &AValue)
{
    TJOVDLSQLStatement result{QString::fromLatin1(AText)};
    // The name is passed without the colons that surround it in the text: "CAPTION" belongs to
    // ":CAPTION:". The two spellings must be kept in step. The text does not go through arg(), so
    // a marker such as %1 in it would stay as it is.
    result.AddString(QString::fromLatin1(AName), AValue);
    return result;
}

// Generator and sequence names go into the text; only plain SQL names may.
QString CheckedSQLName(const QString &AName)
{
    // A letter followed by up to 62 letters, digits, underscores or dollar signs. "GEN_1" passes,
    // while an empty name, "1GEN" or "A B" does not. The pattern is compiled once, on the first
    // call.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]{0,62}$"));
    // The exception leaves before the caller has built a statement, so a rejected name never
    // reaches a SQL text.
    if (!plain.match(AName).hasMatch())
        throw EJOVDLSQLError(QStringLiteral("Ungültiger Generatorname: %1").arg(AName));
    return AName;
}

// The prefix search the systems without a sound-alike function get.
TJOVDLSQLStatement PrefixSearch(const QString &AValue)
{
    // Upper on both sides makes the comparison independent of case. The escape clause has to
    // follow the pattern directly, because it belongs to LIKE and tells the server how to read the
    // escapes in the value bound below.
    TJOVDLSQLStatement result{
        QStringLiteral("SELECT * FROM JOV_SCHLAGWORTE WHERE Upper(CAPTION) LIKE Upper(:PATTERN:)") +
        JOVDLLikeEscapeClause() + QStringLiteral(" ORDER BY CAPTION ASC")};
    result.AddString(QStringLiteral("PATTERN"), JOVDLLikePrefix(AValue));
    return result;
}

// Shared start of the two image-view selects. It already uses the alias a in its select list, and
// j for the size and thumbnail columns, but declares neither: whoever appends to it must supply
// both tables after the trailing comma. The LEFT JOINs keep the row when an image has no EXIF,
// GPS, rating, author or calculated values; those columns are then NULL. The names of model,
// manufacturer and author get aliases because several tables have a NAME or AUTOR column.
const char *const kImageViewHead =
    "SELECT b.*,c.*,d.NAME AS MODELNAME,e.NAME AS HERSTELLERNAME,a.*,f.*,g.*,h.AUTOR AS "
    "AUTORNAME,i.*,j.ORGWIDTH,j.ORGHEIGHT,j.THUMBNAIL FROM JOV_IMAGE b LEFT JOIN JOV_EXIF c ON "
    "(c.IMAGE_ID = b.IMAGEDATA) LEFT JOIN JOV_EXIF_MODEL d ON (c.MODELL = d.ID) LEFT JOIN "
    "JOV_EXIF_MANUFAKTURER e ON (d.HERSTELLER = e.ID) LEFT JOIN JOV_EXIF_GPS g ON (c.GPS = g.ID) "
    "LEFT JOIN JOV_IMAGERATING f ON (f.IMAGE_ID = b.IMAGEDATA) LEFT JOIN JOV_AUTOR h ON (h.ID = "
    "b.AUTOR) LEFT JOIN JOV_CALCVALUES i ON (i.IMAGE_ID = b.IMAGEDATA), ";

} // namespace

TJOVDLDBSystem JOVDLDBSystemOf(const QString &ADBProtokoll)
{
    // The whole string has to match, including case: "mysql-5-3" gives dbsMySQL, but "MySQL-5" or
    // "mysql-5-4" falls through to dbsNone. A new protocol name must be added here before the
    // dialect switches below can recognise it.
    if (ADBProtokoll == QLatin1String("mysql-5") || ADBProtokoll == QLatin1String("mysql-5-2") ||
        ADBProtokoll == QLatin1String("mysql-5-3"))
        return dbsMySQL;
    if (ADBProtokoll == QLatin1String("firebird-2"))
        return dbsFirebird;
    if (ADBProtokoll == QLatin1String("oracle-10g") ||
        ADBProtokoll == QLatin1String("oracle-10g_client") ||
        ADBProtokoll == QLatin1String("oracle-11g") ||
        ADBProtokoll == QLatin1String("oracle-11g_client"))
        return dbsOracle;
    if (ADBProtokoll == QLatin1String("jov-web-db"))
        return dbsWebDB;
    // An unknown name is not an error at this point. SelectKeywordsSoundEx answers it with the
    // prefix search, SysTableExists with an empty statement.
    return dbsNone;
}

const TJOVDLDBSQL *GlobalDBSQL()
{
    // A function-local static is initialised once even when several threads arrive together. The
    // catalogue keeps ownership, so callers must not delete the pointer.
    static const TJOVDLDBSQL instance;
    return &instance;
}

// --- One image

TJOVDLSQLStatement TJOVDLDBSQL::SelectImage(int AImageID) const
{
    // JOV_IMAGE is keyed by IMAGEDATA, which holds the ID of the matching JOV_IMAGEDATA row. An
    // image id throughout these statements is that number.
    return Ints("SELECT * FROM JOV_IMAGE WHERE IMAGEDATA = %1", AImageID);
}

TJOVDLSQLStatement TJOVDLDBSQL::SelectThumbnail(int AImageID) const
{
    return Ints("SELECT * FROM JOV_THUMBNAIL WHERE (ID = %1)", AImageID);
}

TJOVDLSQLStatement TJOVDLDBSQL::SelectThumbnails(const std::vector<int> &AImageIDs) const
{
    TJOVDLSQLStatement result;
    // Storing the ids comes first because AddIntegerList returns the placeholder names that go
    // inside the IN list. Setting Text afterwards leaves the stored values as they are.
    const QString names = result.AddIntegerList(QStringLiteral("THUMBID"), AImageIDs);
    result.Text =
        QStringLiteral("SELECT ID, THUMBNAIL FROM JOV_THUMBNAIL WHERE ID IN (%1)").arg(names);
    return result;
}

TJOVDLSQLStatement TJOVDLDBSQL::SelectOrgImage(int AImageID) const
{
    // The columns carry no table prefix: IMAGEDATA comes from JOV_IMAGE and ID from JOV_IMAGEDATA.
    // A column added to one table under a name the other already has would make such a reference
    // ambiguous.
    return Ints("SELECT ORGIMAGE, ORGIMAGE_FILENAME, IMAGENAME FROM JOV_IMAGEDATA, JOV_IMAGE WHERE "
                "(IMAGEDATA = ID) AND (ID = %1)",
                AImageID);
}

TJOVDLSQLStatement TJOVDLDBSQL::SelectOrgImageSize(int AImageID) const
{
    return Ints("SELECT ORGWIDTH,ORGHEIGHT FROM JOV_IMAGEDATA WHERE (ID = %1)", AImageID);
}

TJOVDLSQLStatement TJOVDLDBSQL::SelectOwner(int AImageID) const
{
    // This is an inner join, so an image whose OWNER matches no user yields no row rather than an
    // empty name.
    return Ints("SELECT NAME FROM JOV_USER a, JOV_IMAGE b WHERE (a.ID = b.OWNER) and "
                "(b.IMAGEDATA = %1)",
                AImageID);
}

TJOVDLSQLStatement TJOVDLDBSQL::SelectKameraModell(int AImageID) const
{
    // Both NAME columns need an alias to be told apart. The image must have an EXIF row, a known
    // model and a known manufacturer; if one link is absent, the result has no row, unlike the
    // image-view selects, which return NULLs there.
    return Ints("SELECT a.NAME as MANUFAKTURER, b.NAME as MODEL FROM JOV_EXIF_MANUFAKTURER a, "
                "JOV_EXIF_MODEL b, JOV_EXIF c WHERE (c.IMAGE_ID = %1) and (c.MODELL = b.ID) and "
                "(b.HERSTELLER = a.ID)",
                AImageID);
}

TJOVDLSQLStatement TJOVDLDBSQL::SelectAverageLightness(int AImageID) const
{
    return Ints("SELECT AVERAGELIGHTNESS FROM JOV_CALCVALUES WHERE IMAGE_ID = %1", AImageID);
}

TJOVDLSQLStatement TJOVDLDBSQL::UpdateImageViewCount(int AImageID) const
{
    // The server does the addition, so two viewers counting at the same time do not overwrite each
    // other's result as they could with a separate read and write. A NULL count stays NULL.
    return Ints("UPDATE JOV_IMAGE SET VIEWCOUNT = VIEWCOUNT+1 WHERE IMAGEDATA = %1", AImageID);
}

TJOVDLSQLStatement TJOVDLDBSQL::SelectImagePreview(int AImageID) const
{
    // The arg() call applies to the second literal alone, before the two parts are joined.
    // JOV_PREVIEWIMAGE and JOV_IMAGEDATA are joined through the WHERE clause, so both need a row
    // for this image or nothing is returned, however complete the optional tables are.
    return TJOVDLSQLStatement(QString::fromLatin1(kImageViewHead) +
                              QStringLiteral("JOV_PREVIEWIMAGE a, JOV_IMAGEDATA j WHERE (a.ID = "
                                             "b.IMAGEDATA) AND (a.ID = '%1') AND (j.ID = a.ID)")
                                  .arg(AImageID));
}

TJOVDLSQLStatement TJOVDLDBSQL::SelectImageOriginal(int AImageID) const
{
    // Same shape as SelectImagePreview, with JOV_ORGIMAGE standing in as a. Changes to the aliases
    // in the shared head have to be followed in both methods.
    return TJOVDLSQLStatement(QString::fromLatin1(kImageViewHead) +
                              QStringLiteral("JOV_ORGIMAGE a, JOV_IMAGEDATA j WHERE (a.ID = "
                                             "b.IMAGEDATA) and (a.ID = '%1') AND (j.ID = a.ID)")
                                  .arg(AImageID));
}

// --- Keywords

TJOVDLSQLStatement TJOVDLDBSQL::SelectKeywordID(const QString &AKeyword) const
{
    return Text("SELECT ID FROM JOV_SCHLAGWORTE WHERE CAPTION = :CAPTION:", "CAPTION", AKeyword);
}

TJOVDLSQLStatement TJOVDLDBSQL::SelectKeywordCaption(int AKeywordID) const
{
    return Ints("SELECT CAPTION FROM JOV_SCHLAGWORTE WHERE ID = %1", AKeywordID);
}

TJOVDLSQLStatement TJOVDLDBSQL::SelectKeywords(int AImageID) const
{
    // A link row counts only while its STATUS is above 0. Rows with 0 or less stay in the table
    // but are hidden here; SelectKeywordImageStatus still finds them.
    return Ints("SELECT a.* FROM JOV_SCHLAGWORTE a , JOV_SCHLAGWORT_IMAGE b where (a.ID = "
                "b.SCHLAGWORT_ID) AND (b.IMAGE_ID = %1) AND (b.STATUS > 0)",
                AImageID);
}

TJOVDLSQLStatement TJOVDLDBSQL::SelectKeywordsImageList(const QList<int> &AImageIDs) const
{
    // There is no DISTINCT: a keyword attached to three of the listed images appears three times.
    return TJOVDLSQLStatement(
        QStringLiteral("SELECT a.* FROM JOV_SCHLAGWORTE a, JOV_SCHLAGWORT_IMAGE b WHERE (a.ID = "
                       "b.SCHLAGWORT_ID) and (b.IMAGE_ID in (%1)) AND (b.STATUS > 0)")
            .arg(JOVDLIDListText(AImageIDs)));
}

TJOVDLSQLStatement TJOVDLDBSQL::SelectKeywordsImageList(const QString &AImageIDS) const
{
    // Parsing to integers and formatting them again means the caller's string itself never enters
    // the SQL. A parse error is raised before a statement exists.
    return SelectKeywordsImageList(JOVDLParseIDList(AImageIDS));
}

TJOVDLSQLStatement TJOVDLDBSQL::SelectKeywordsLikelinessAll(int AKeywordID) const
{
    // The match is on SCHLAGWORT1 alone and the partner is read from SCHLAGWORT2. A matrix row (5,
    // 9) is therefore found for keyword 5, and for keyword 9 only if (9, 5) is stored as well.
    return Ints("SELECT a.ANZAHL, b.CAPTION, b.ID FROM JOV_SCHLAGWORT_MATRIX a, JOV_SCHLAGWORTE b "
                "WHERE (a.SCHLAGWORT2 = b.ID) AND (a.SCHLAGWORT1 = %1)",
                AKeywordID);
}

TJOVDLSQLStatement TJOVDLDBSQL::SelectKeywordsLikelinessFilter(int AKeywordID,
                                                               const QString &AKeyword) const
{
    // The id is filled in before the escape clause is appended, so arg() never sees that clause.
    // The closing bracket comes last to keep the clause inside the bracketed LIKE condition.
    TJOVDLSQLStatement result{
        QStringLiteral("SELECT a.ANZAHL, b.CAPTION, b.ID FROM JOV_SCHLAGWORT_MATRIX a, "
                       "JOV_SCHLAGWORTE b WHERE (a.SCHLAGWORT2 = b.ID) AND (a.SCHLAGWORT1 = %1) "
                       "AND (Upper(b.CAPTION) LIKE Upper(:PATTERN:)")
            .arg(AKeywordID) +
        JOVDLLikeEscapeClause() + QLatin1Char(')')};
    result.AddString(QStringLiteral("PATTERN"), JOVDLLikePrefix(AKeyword));
    return result;
}

TJOVDLSQLStatement TJOVDLDBSQL::SelectKeywordsPartName(const QString &APartName) const
{
    return PrefixSearch(APartName);
}

TJOVDLSQLStatement TJOVDLDBSQL::SelectKeywordCatList(int AParentID) const
{
    return Ints("SELECT * FROM JOV_SCHLAGWORT_KAT WHERE PARENT_ID = '%1'", AParentID);
}

TJOVDLSQLStatement TJOVDLDBSQL::SelectKeywordKatKeywordList(int AKeywordKatID) const
{
    return Ints("SELECT a.* FROM JOV_SCHLAGWORTE a, JOV_SW_KAT_SW b WHERE (a.ID = b.SCHLAGWORT_ID) "
                "AND (b.SCHLAGWORT_KAT_ID = %1) AND (b.STATUS > 0)",
                AKeywordKatID);
}

TJOVDLSQLStatement TJOVDLDBSQL::SelectKeywordKatKeywordSortList(int AKeywordKatID) const
{
    return Ints("SELECT ID, CAPTION FROM JOV_SCHLAGWORTE, JOV_SW_KAT_SW WHERE (SCHLAGWORT_ID = ID) "
                "AND (SCHLAGWORT_KAT_ID = %1) AND (STATUS > 0) ORDER BY CAPTION",
                AKeywordKatID);
}

TJOVDLSQLStatement TJOVDLDBSQL::SelectKeywordImageStatus(int AKeywordID, int AImageID) const
{
    // There is no filter on STATUS, so a caller can tell a link that is switched off (a row with
    // 0) from one that was never made (no row).
    return Ints("SELECT STATUS FROM JOV_SCHLAGWORT_IMAGE WHERE SCHLAGWORT_ID = %1 AND IMAGE_ID = "
                "%2",
                AKeywordID, AImageID);
}

TJOVDLSQLStatement TJOVDLDBSQL::SelectSchlagwortImageBySchlagwordID(int ASchlagwortID) const
{
    return Ints("SELECT * FROM JOV_SCHLAGWORT_IMAGE WHERE (SCHLAGWORT_ID = %1)", ASchlagwortID);
}

TJOVDLSQLStatement TJOVDLDBSQL::SelectSchlagwortSchlagwortKat(int ACategoryID, int AKeywordID) const
{
    return Ints("SELECT * FROM JOV_SW_KAT_SW WHERE SCHLAGWORT_KAT_ID = %1 AND SCHLAGWORT_ID = %2",
                ACategoryID, AKeywordID);
}

TJOVDLSQLStatement TJOVDLDBSQL::SelectKeywordsSoundEx(const QString &AKeyword,
                                                      const QString &ADBProtokoll) const
{
    switch (JOVDLDBSystemOf(ADBProtokoll)) {
    case dbsMySQL:
        // The single KEYWORD value serves both placeholders: one for the sound comparison, where
        // strcmp gives 0 for equal codes, and one that leaves out the word itself in whatever case
        // it is stored.
        return Text("SELECT * FROM JOV_SCHLAGWORTE WHERE (strcmp(soundex(Upper(CAPTION)), "
                    "soundex(Upper(:KEYWORD:))) = 0) AND (UPPER(:KEYWORD:) <> UPPER(CAPTION)) "
                    "ORDER BY CAPTION ASC",
                    "KEYWORD", AKeyword);
    case dbsOracle:
        // The SQL applies Upper to the column but not to the placeholder, so the value is put in
        // upper case before it is bound.
        return Text("SELECT * FROM JOV_SCHLAGWORTE WHERE SOUNDEX(Upper(CAPTION)) = "
                    "SOUNDEX(:KEYWORD:) ORDER BY CAPTION ASC",
                    "KEYWORD", JOVDLUpperAZ(AKeyword));
    // Firebird, the web database and unknown protocols arrive here.
    default:
        return PrefixSearch(JOVDLUpperAZ(AKeyword));
    }
}

// --- Albums, meta albums and the tree

TJOVDLSQLStatement TJOVDLDBSQL::SelectAlbumChilds(int AAlbumID) const
{
    return Ints("SELECT * FROM JOV_ALBUM WHERE PARENT_ID = %1", AAlbumID);
}

TJOVDLSQLStatement TJOVDLDBSQL::SelectAlbumData(int AAlbumID) const
{
    // The LEFT JOIN keeps albums without a meta record. Both tables have an ID column, so the row
    // contains two of that name, and for such an album the one from JOV_META is NULL.
    return Ints("SELECT * FROM JOV_ALBUM a LEFT JOIN JOV_META b ON a.META = b.ID WHERE (a.ID = %1)",
                AAlbumID);
}

TJOVDLSQLStatement TJOVDLDBSQL::SelectAlbumImage(int AAlbumID, int AImageID) const
{
    return Ints("SELECT * FROM JOV_ALBUM_IMAGE where ALBUM_ID = %1 AND IMAGE_ID = %2", AAlbumID,
                AImageID);
}

TJOVDLSQLStatement TJOVDLDBSQL::SelectAlbumMetaID(int AAlbumID) const
{
    return Ints("SELECT META FROM JOV_ALBUM WHERE (ID = %1)", AAlbumID);
}

TJOVDLSQLStatement TJOVDLDBSQL::SelectMetaData(const QString &AMetaName) const
{
    return Text("SELECT DATA FROM JOV_META WHERE NAME = :NAME:", "NAME", AMetaName);
}

TJOVDLSQLStatement TJOVDLDBSQL::SelectMetaDataID(const QString &AMetaName) const
{
    return Text("SELECT ID FROM JOV_META WHERE NAME = :NAME:", "NAME", AMetaName);
}

TJOVDLSQLStatement TJOVDLDBSQL::SelectMetaDataCountByName(const QString &AMetaName) const
{
    // Counts the albums that use the meta record of this name. As an aggregate it returns one row
    // even when nothing matches, with ANZAHL 0.
    return Text("SELECT COUNT(META) AS ANZAHL FROM JOV_META a, JOV_ALBUM b WHERE (a.ID = b.META) "
                "and (a.NAME = :NAME:)",
                "NAME", AMetaName);
}

TJOVDLSQLStatement TJOVDLDBSQL::SelectMetaDataCountByID(int AMetaID) const
{
    return Ints("SELECT COUNT(ID) as ANZAHL FROM JOV_ALBUM WHERE (META = %1)", AMetaID);
}

TJOVDLSQLStatement TJOVDLDBSQL::SelectTreeAlbumSubItems(int ANodeID) const
{
    // The tree statements for albums, dates, keywords and keyword categories all deliver the
    // columns ID and CAPTION, sorted by caption, so their rows can be read in the same way. An
    // entry whose PARENT_ID is NULL is not matched by any node id.
    return Ints("SELECT ID,CAPTION FROM JOV_ALBUM WHERE (PARENT_ID = '%1') ORDER BY CAPTION",
                ANodeID);
}

TJOVDLSQLStatement TJOVDLDBSQL::SelectTreeDateSubItems(int ANodeID) const
{
    return Ints("SELECT ID,CAPTION FROM JOV_CREATIONTREE WHERE (PARENT_ID = '%1') ORDER BY CAPTION",
                ANodeID);
}

TJOVDLSQLStatement TJOVDLDBSQL::SelectTreeKeywordSubItems(int ANodeID) const
{
    return Ints("SELECT ID,CAPTION FROM JOV_SCHLAGWORTE, JOV_SW_KAT_SW WHERE (SCHLAGWORT_ID = ID) "
                "AND (SCHLAGWORT_KAT_ID = '%1') AND (STATUS > 0) ORDER BY CAPTION",
                ANodeID);
}

TJOVDLSQLStatement TJOVDLDBSQL::SelectTreeKeywordKatSubItems(int ANodeID) const
{
    // Categories store their title in NAME; the alias gives it the column name the other tree
    // statements use, and the sort refers to that alias.
    return Ints("SELECT ID,NAME AS CAPTION FROM JOV_SCHLAGWORT_KAT WHERE (PARENT_ID = '%1') ORDER "
                "BY CAPTION",
                ANodeID);
}

// --- Lookups of the writers

TJOVDLSQLStatement TJOVDLDBSQL::SelectAutorID(const QString &AAutor) const
{
    return Text("SELECT ID FROM JOV_AUTOR WHERE AUTOR = :AUTOR:", "AUTOR", AAutor);
}

TJOVDLSQLStatement TJOVDLDBSQL::SelectCreationTreeID(const QString &AText) const
{
    // The search covers the whole tree and ignores the parent, so nodes with the same caption
    // under different parents would all be returned.
    return Text("SELECT ID FROM JOV_CREATIONTREE WHERE CAPTION = :CAPTION:", "CAPTION", AText);
}

TJOVDLSQLStatement TJOVDLDBSQL::SelectFingerPrintCount(const QString &AFingerPrint) const
{
    // The alias is quoted because COUNT is also the name of the aggregate. It must stay equal to
    // what FieldCount returns for the value to be found by name.
    return Text("SELECT COUNT(IMAGEDATA) AS \"COUNT\" FROM JOV_IMAGE WHERE FINGERPRINT = "
                ":FINGERPRINT:",
                "FINGERPRINT", AFingerPrint);
}

TJOVDLSQLStatement TJOVDLDBSQL::SelectImageFilesOfDay(const QString &ADay,
                                                      const QString &AImageName,
                                                      int AFileDate) const
{
    // The day is given as a caption and resolved through JOV_CREATIONTREE, whose ID is what
    // CREATIONDATE_DAY holds. Day, file name and date stamp must all agree, and several images may
    // do so, so the caller has to expect more than one row.
    TJOVDLSQLStatement result{QStringLiteral(
        "SELECT d.ORGIMAGE FROM JOV_IMAGE i, JOV_CREATIONTREE t, JOV_IMAGEDATA d WHERE "
        "t.CAPTION = :DAY: AND i.CREATIONDATE_DAY = t.ID AND i.IMAGENAME = :IMAGENAME: AND "
        "i.CREATIONDATE = :FILEDATE: AND d.ID = i.IMAGEDATA")};
    // The names given here must equal the placeholders in the text. The date stamp is stored as an
    // integer, to be compared with CREATIONDATE as a number.
    result.AddString(QStringLiteral("DAY"), ADay)
        .AddString(QStringLiteral("IMAGENAME"), AImageName)
        .AddInteger(QStringLiteral("FILEDATE"), AFileDate);
    return result;
}

TJOVDLSQLStatement TJOVDLDBSQL::SelectImageCreationDateDay(int AID) const
{
    return Ints("SELECT * FROM JOV_IMAGE WHERE CREATIONDATE_DAY = %1", AID);
}

TJOVDLSQLStatement TJOVDLDBSQL::SelectImageCreationDateMonth(int AID) const
{
    return Ints("SELECT * FROM JOV_IMAGE WHERE CREATIONDATE_MONTH = %1", AID);
}

TJOVDLSQLStatement TJOVDLDBSQL::SelectImageCreationDateYear(int AID) const
{
    return Ints("SELECT * FROM JOV_IMAGE WHERE CREATIONDATE_YEAR = %1", AID);
}

TJOVDLSQLStatement TJOVDLDBSQL::SelectExifManufakturerId(const QString &AValue) const
{
    // Only the column is put in upper case, so the caller has to pass the name in upper case
    // already. Against a stored "Acme", the value "ACME" matches, while "Acme" fails wherever the
    // server compares case-sensitively. SelectExifModelID follows the same rule.
    return Text("SELECT ID FROM JOV_EXIF_MANUFAKTURER WHERE UPPER(NAME) = :NAME:", "NAME", AValue);
}

TJOVDLSQLStatement TJOVDLDBSQL::SelectExifModelID(const QString &AValue) const
{
    return Text("SELECT ID FROM JOV_EXIF_MODEL WHERE UPPER(NAME) = :NAME:", "NAME", AValue);
}

TJOVDLSQLStatement TJOVDLDBSQL::SelectSourceIdentID(const QString &ASource) const
{
    return Text("SELECT ID FROM JOV_SOURCEIDENTS WHERE IDENT = :IDENT:", "IDENT", ASource);
}

TJOVDLSQLStatement TJOVDLDBSQL::SelectUserID(const QString &AUserName) const
{
    return Text("SELECT ID FROM JOV_USER WHERE NAME = :NAME:", "NAME", AUserName);
}

TJOVDLSQLStatement TJOVDLDBSQL::SelectLastIdFirebird(const QString &AGenerator) const
{
    // A step of 0 makes GEN_ID return the current value without advancing the generator. The name
    // cannot be a bound value in this position, hence the check before it is inserted.
    return TJOVDLSQLStatement(QStringLiteral("SELECT GEN_ID(%1, 0) AS ID FROM rdb$Database")
                                  .arg(CheckedSQLName(AGenerator)));
}

TJOVDLSQLStatement TJOVDLDBSQL::SelectLastIdOracle(const QString &AGenerator) const
{
    // CURRVAL belongs to the session and is defined only after NEXTVAL has been used in it. The
    // statement therefore has to run on the same connection as the insert whose id is wanted.
    return TJOVDLSQLStatement(
        QStringLiteral("SELECT %1.CURRVAL AS ID FROM DUAL").arg(CheckedSQLName(AGenerator)));
}

// --- Inserts and deletes

TJOVDLSQLStatement TJOVDLDBSQL::InsertCreationTree(const QString &AText) const
{
    // PARENT_ID is left out, so the new node gets that column's default. Nodes below another one
    // go through InsertCreationTreeParent.
    return Text("INSERT INTO JOV_CREATIONTREE (CAPTION) VALUES (:CAPTION:)", "CAPTION", AText);
}

TJOVDLSQLStatement TJOVDLDBSQL::InsertCreationTreeParent(const QString &AText, int AParent) const
{
    TJOVDLSQLStatement result{
        QStringLiteral("INSERT INTO JOV_CREATIONTREE (CAPTION, PARENT_ID) VALUES (:CAPTION:,%1)")
            .arg(AParent)};
    result.AddString(QStringLiteral("CAPTION"), AText);
    return result;
}

TJOVDLSQLStatement TJOVDLDBSQL::InsertKeywordMatrixEntry(int AID1, int AID2) const
{
    // A new pair starts with a count of 1. Just the direction given is stored, AID1 as SCHLAGWORT1
    // and AID2 as SCHLAGWORT2.
    return Ints("INSERT INTO JOV_SCHLAGWORT_MATRIX (SCHLAGWORT1, SCHLAGWORT2, ANZAHL) VALUES (%1, "
                "%2, 1)",
                AID1, AID2);
}

TJOVDLSQLStatement TJOVDLDBSQL::InsertManufakturer(const QString &AValue) const
{
    return Text("INSERT INTO JOV_EXIF_MANUFAKTURER (NAME) VALUES (:NAME:)", "NAME", AValue);
}

TJOVDLSQLStatement TJOVDLDBSQL::InsertExifModel(int AManufakturerID, const QString &AModel) const
{
    // The two kinds of value meet here: the manufacturer id is written into the text, while the
    // model name remains a placeholder and is added afterwards.
    TJOVDLSQLStatement result{
        QStringLiteral("INSERT INTO JOV_EXIF_MODEL (HERSTELLER, NAME) VALUES (%1, :NAME:)")
            .arg(AManufakturerID)};
    result.AddString(QStringLiteral("NAME"), AModel);
    return result;
}

TJOVDLSQLStatement TJOVDLDBSQL::DeleteMeta(int AMetaID) const
{
    return Ints("DELETE FROM JOV_META WHERE ID = %1", AMetaID);
}

TJOVDLSQLStatement TJOVDLDBSQL::DeleteAlbum(int AAlbumID) const
{
    // Removes the album row alone. Its image links are the task of DeleteAlbumImages, and child
    // albums are not touched by either statement.
    return Ints("DELETE FROM JOV_ALBUM WHERE ID = %1", AAlbumID);
}

TJOVDLSQLStatement TJOVDLDBSQL::DeleteAlbumImages(int AAlbumID) const
{
    return Ints("DELETE FROM JOV_ALBUM_IMAGE WHERE ALBUM_ID = %1", AAlbumID);
}

TJOVDLSQLStatement TJOVDLDBSQL::DeleteCreationTree(int AID) const
{
    return Ints("DELETE FROM JOV_CREATIONTREE WHERE ID = %1", AID);
}

TJOVDLSQLStatement TJOVDLDBSQL::DeleteImageAlbum(int AImageID) const
{
    // Works on the same table as DeleteAlbumImages but from the other side: it takes one image out
    // of every album, where that one empties one album.
    return Ints("DELETE FROM JOV_ALBUM_IMAGE WHERE IMAGE_ID = %1", AImageID);
}

TJOVDLSQLStatement TJOVDLDBSQL::DeleteImageImage(int AImageID) const
{
    // The other per-image deletes use IMAGE_ID or ID; this table names its key IMAGEDATA. Each of
    // them clears a single table, so removing an image completely takes several statements.
    return Ints("DELETE FROM JOV_IMAGE WHERE IMAGEDATA = %1", AImageID);
}

TJOVDLSQLStatement TJOVDLDBSQL::DeleteImageCalcValues(int AImageID) const
{
    return Ints("DELETE FROM JOV_CALCVALUES WHERE IMAGE_ID = %1", AImageID);
}

TJOVDLSQLStatement TJOVDLDBSQL::DeleteImageExif(int AImageID) const
{
    return Ints("DELETE FROM JOV_EXIF WHERE IMAGE_ID = %1", AImageID);
}

TJOVDLSQLStatement TJOVDLDBSQL::DeleteImageImageData(int AImageID) const
{
    return Ints("DELETE FROM JOV_IMAGEDATA WHERE ID = %1", AImageID);
}

TJOVDLSQLStatement TJOVDLDBSQL::DeleteImageImageRating(int AImageID) const
{
    return Ints("DELETE FROM JOV_IMAGERATING WHERE IMAGE_ID = %1", AImageID);
}

TJOVDLSQLStatement TJOVDLDBSQL::DeleteKeyword(int AKeywordID) const
{
    return Ints("DELETE FROM JOV_SCHLAGWORTE WHERE ID = %1", AKeywordID);
}

TJOVDLSQLStatement TJOVDLDBSQL::DeleteKeywordCat(int ACategory) const
{
    return Ints("DELETE FROM JOV_SCHLAGWORT_KAT WHERE ID = %1", ACategory);
}

TJOVDLSQLStatement TJOVDLDBSQL::DeleteKeywordCatKeyword(int AKeywordID) const
{
    // Removes one keyword from all categories. DeleteKeywordKeywordCat clears the same table by
    // category instead, so mixing up the two ids would delete unrelated links.
    return Ints("DELETE FROM JOV_SW_KAT_SW WHERE SCHLAGWORT_ID = %1", AKeywordID);
}

TJOVDLSQLStatement TJOVDLDBSQL::DeleteKeywordImage(int AKeywordID) const
{
    // Detaches the keyword from every image, whatever the link's STATUS. DeleteKeywords is the
    // counterpart that detaches all keywords from one image.
    return Ints("DELETE FROM JOV_SCHLAGWORT_IMAGE WHERE SCHLAGWORT_ID = %1", AKeywordID);
}

TJOVDLSQLStatement TJOVDLDBSQL::DeleteKeywordKeywordCat(int ACategory) const
{
    return Ints("DELETE FROM JOV_SW_KAT_SW WHERE SCHLAGWORT_KAT_ID = '%1'", ACategory);
}

TJOVDLSQLStatement TJOVDLDBSQL::DeleteKeywordMatrix(int AKeywordID) const
{
    // The keyword can stand on either side of a pair, so both columns are tested. The id is passed
    // twice because the template has two markers: for 7 the condition reads "SCHLAGWORT1 = 7 or
    // SCHLAGWORT2 = 7".
    return Ints("DELETE FROM JOV_SCHLAGWORT_MATRIX WHERE SCHLAGWORT1 = %1 or SCHLAGWORT2 = %2",
                AKeywordID, AKeywordID);
}

TJOVDLSQLStatement TJOVDLDBSQL::DeleteKeywords(int AImageID) const
{
    return Ints("DELETE FROM JOV_SCHLAGWORT_IMAGE WHERE IMAGE_ID = %1", AImageID);
}

TJOVDLSQLStatement TJOVDLDBSQL::SysTableExists(const QString &ADB, const QString &ADBProtokoll,
                                               const QString &ATable) const
{
    TJOVDLSQLStatement result;
    // Each case sets the text and, where the dialect uses it, the schema value; the table name
    // common to all is added after the switch. There is no default branch, so a compiler that
    // warns about unhandled enum values can point here when a database system is added.
    switch (JOVDLDBSystemOf(ADBProtokoll)) {
    case dbsMySQL:
        result.Text = QStringLiteral("SELECT * FROM information_schema.tables WHERE table_schema = "
                                     ":SCHEMA: AND table_name = :TABLENAME:");
        result.AddString(QStringLiteral("SCHEMA"), ADB);
        break;
    case dbsOracle:
        // The configured database name is compared with the tablespace, in upper case. The table
        // name is bound as it was given, so the caller has to supply it the way the data
        // dictionary stores it, which for unquoted Oracle names is upper case.
        result.Text = QStringLiteral("SELECT * FROM ALL_TABLES WHERE tablespace_name = :SCHEMA: "
                                     "and table_name = :TABLENAME:");
        result.AddString(QStringLiteral("SCHEMA"), JOVDLUpperAZ(ADB));
        break;
    case dbsFirebird:
        // Neither this query nor the one for the web database uses ADB; their single value is the
        // table name.
        result.Text = QStringLiteral("SELECT * FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = "
                                     ":TABLENAME:");
        break;
    case dbsWebDB:
        result.Text = QStringLiteral("SELECT * FROM information_schema.tables WHERE table_name = "
                                     ":TABLENAME:");
        break;
    case dbsNone:
        // Returning here skips the table name too, so the statement has neither text nor values.
        // Callers must check for that before running it.
        return result;
    }
    result.AddString(QStringLiteral("TABLENAME"), ATable);
    return result;
}
