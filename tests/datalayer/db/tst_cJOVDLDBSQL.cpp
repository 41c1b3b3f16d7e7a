// The statement catalogue at text level: every formatted statement against its template, the
// dialect choices (the Oracle forms can only be checked here), and how values travel.

#include "cJOVDLDBSQL.h"
#include "claZQGeneralDBParameterList.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>

namespace {

// One text value that carries the characters most likely to upset a statement builder: a quote
// that would end a literal, a backslash that MySQL by default reads as an escape, a percent sign,
// something shaped like a placeholder (:NAME:), and a non-ASCII letter. It must not contain "%d",
// because Fill would then put a number inside it.
const QString kHostile = QStringLiteral("O'Brien\\ 50% :NAME: Müller");

// The template with "%d" filled from AInts in order (the last one repeats) and "'%s'" as the
// dialect's literal of AText.
QString Fill(const char *ATemplate, const QList<int> &AInts, const QString &AText,
             TZQSQLDialect ADialect)
{
    // fromUtf8 keeps a template with non-ASCII characters intact, should one be added to the
    // table.
    QString result = QString::fromUtf8(ATemplate);
    // The quotes around %s are part of what is replaced, since the quoting function supplies its
    // own. With a bare %s as the search text the result would carry two pairs of quotes. A quoted
    // number such as '%d' is not touched here, so it keeps its quotes and becomes '7'.
    result.replace(QStringLiteral("'%s'"), ZQQuoteSQLLiteral(AText, ADialect));
    int i = 0;
    // The loop ends because each pass removes one "%d" and puts in digits, which can't form a new
    // one.
    while (result.contains(QStringLiteral("%d"))) {
        // Past the end of the list the last number is taken again: DeleteKeywordMatrix has two
        // "%d" but lists just {7}, so both become 7. The isEmpty test is needed because the
        // default argument is worked out on each pass, and last() must not be called on an empty
        // list.
        const int n = AInts.value(i, AInts.isEmpty() ? 0 : AInts.last());
        // Replacing at the first index, not all matches at once, is what keeps the order: with {7,
        // 9} the first "%d" becomes 7 and the second 9.
        result.replace(result.indexOf(QStringLiteral("%d")), 2, QString::number(n));
        ++i;
    }
    return result;
}

// One row of the catalogue check: a call that builds a statement, and the template plus numbers
// from which Fill works out the expected text independently of the catalogue.
struct Case
{
    // Shown through SCOPED_TRACE, so a failure inside the shared loop can be traced to its row.
    const char *Name;
    // Takes the catalogue as a parameter instead of reaching for the global one, so a row is just
    // a recipe and nothing is built until the test runs it.
    std::function<TJOVDLSQLStatement(const TJOVDLDBSQL &)> Make;
    // Printf-like notation that is never passed to printf; Fill understands "%d" and a quoted '%s'
    // and nothing else.
    const char *Template;
    // Numbers for the "%d" marks from left to right in the template, which need not be the order
    // of the method's parameters. Empty when the template has no "%d".
    QList<int> Ints;
};

// The tests share the one global catalogue through a const reference, so they can call its const
// methods but can't alter it for one another.
const TJOVDLDBSQL &S()
{
    return *GlobalDBSQL();
}

// Builds the table afresh on each call. To cover a further statement, add a row here; the test
// that walks the table needs no change as long as the statement takes at most one text value.
std::vector<Case> Cases()
{
    // The lambdas that need the text capture this copy by value. Capturing it by reference would
    // leave them dangling, because they are run after this function has returned.
    const QString t = kHostile;
    // Where a statement takes two numbers the rows pass 7 and 9, so that swapped arguments show:
    // SelectKeywordImageStatus(7, 9) must give SCHLAGWORT_ID = 7 and IMAGE_ID = 9. Spacing, letter
    // case and the quotes around some numbers are part of the comparison, so a purely cosmetic
    // edit to a statement also needs its row changed. The two SelectLastId rows have neither mark:
    // the generator name is written out in the template, as it becomes part of the statement's
    // text and is not a value.
    return {
        {"SelectImage",
         [](auto &s) { return s.SelectImage(7); },
         "SELECT * FROM JOV_IMAGE WHERE IMAGEDATA = %d",
         {7}},
        {"SelectThumbnail",
         [](auto &s) { return s.SelectThumbnail(7); },
         "SELECT * FROM JOV_THUMBNAIL WHERE (ID = %d)",
         {7}},
        {"SelectOrgImage",
         [](auto &s) { return s.SelectOrgImage(7); },
         "SELECT ORGIMAGE, ORGIMAGE_FILENAME, IMAGENAME FROM JOV_IMAGEDATA, JOV_IMAGE WHERE "
         "(IMAGEDATA = ID) AND (ID = %d)",
         {7}},
        {"SelectOrgImageSize",
         [](auto &s) { return s.SelectOrgImageSize(7); },
         "SELECT ORGWIDTH,ORGHEIGHT FROM JOV_IMAGEDATA WHERE (ID = %d)",
         {7}},
        {"SelectOwner",
         [](auto &s) { return s.SelectOwner(7); },
         "SELECT NAME FROM JOV_USER a, JOV_IMAGE b WHERE (a.ID = b.OWNER) and (b.IMAGEDATA = %d)",
         {7}},
        {"SelectKameraModell",
         [](auto &s) { return s.SelectKameraModell(7); },
         "SELECT a.NAME as MANUFAKTURER, b.NAME as MODEL FROM JOV_EXIF_MANUFAKTURER a, "
         "JOV_EXIF_MODEL b, JOV_EXIF c WHERE (c.IMAGE_ID = %d) and (c.MODELL = b.ID) and "
         "(b.HERSTELLER = a.ID)",
         {7}},
        {"SelectAverageLightness",
         [](auto &s) { return s.SelectAverageLightness(7); },
         "SELECT AVERAGELIGHTNESS FROM JOV_CALCVALUES WHERE IMAGE_ID = %d",
         {7}},
        {"UpdateImageViewCount",
         [](auto &s) { return s.UpdateImageViewCount(7); },
         "UPDATE JOV_IMAGE SET VIEWCOUNT = VIEWCOUNT+1 WHERE IMAGEDATA = %d",
         {7}},
        {"SelectImagePreview",
         [](auto &s) { return s.SelectImagePreview(7); },
         "SELECT b.*,c.*,d.NAME AS MODELNAME,e.NAME AS HERSTELLERNAME,a.*,f.*,g.*,h.AUTOR AS "
         "AUTORNAME,i.*,j.ORGWIDTH,j.ORGHEIGHT,j.THUMBNAIL FROM JOV_IMAGE b LEFT JOIN JOV_EXIF c "
         "ON (c.IMAGE_ID = b.IMAGEDATA) LEFT JOIN JOV_EXIF_MODEL d ON (c.MODELL = d.ID) LEFT JOIN "
         "JOV_EXIF_MANUFAKTURER e ON (d.HERSTELLER = e.ID) LEFT JOIN JOV_EXIF_GPS g ON (c.GPS = "
         "g.ID) LEFT JOIN JOV_IMAGERATING f ON (f.IMAGE_ID = b.IMAGEDATA) LEFT JOIN JOV_AUTOR h "
         "ON (h.ID = b.AUTOR) LEFT JOIN JOV_CALCVALUES i ON (i.IMAGE_ID = b.IMAGEDATA), "
         "JOV_PREVIEWIMAGE a, JOV_IMAGEDATA j WHERE (a.ID = b.IMAGEDATA) AND (a.ID = '%d') AND "
         "(j.ID = a.ID)",
         {7}},
        {"SelectImageOriginal",
         [](auto &s) { return s.SelectImageOriginal(7); },
         "SELECT b.*,c.*,d.NAME AS MODELNAME,e.NAME AS HERSTELLERNAME,a.*,f.*,g.*,h.AUTOR AS "
         "AUTORNAME,i.*,j.ORGWIDTH,j.ORGHEIGHT,j.THUMBNAIL FROM JOV_IMAGE b LEFT JOIN JOV_EXIF c "
         "ON (c.IMAGE_ID = b.IMAGEDATA) LEFT JOIN JOV_EXIF_MODEL d ON (c.MODELL = d.ID) LEFT JOIN "
         "JOV_EXIF_MANUFAKTURER e ON (d.HERSTELLER = e.ID) LEFT JOIN JOV_EXIF_GPS g ON (c.GPS = "
         "g.ID) LEFT JOIN JOV_IMAGERATING f ON (f.IMAGE_ID = b.IMAGEDATA) LEFT JOIN JOV_AUTOR h "
         "ON (h.ID = b.AUTOR) LEFT JOIN JOV_CALCVALUES i ON (i.IMAGE_ID = b.IMAGEDATA), "
         "JOV_ORGIMAGE a, JOV_IMAGEDATA j WHERE (a.ID = b.IMAGEDATA) and (a.ID = '%d') AND (j.ID "
         "= a.ID)",
         {7}},
        {"SelectKeywordID",
         [t](auto &s) { return s.SelectKeywordID(t); },
         "SELECT ID FROM JOV_SCHLAGWORTE WHERE CAPTION = '%s'",
         {}},
        {"SelectKeywordCaption",
         [](auto &s) { return s.SelectKeywordCaption(7); },
         "SELECT CAPTION FROM JOV_SCHLAGWORTE WHERE ID = %d",
         {7}},
        {"SelectKeywords",
         [](auto &s) { return s.SelectKeywords(7); },
         "SELECT a.* FROM JOV_SCHLAGWORTE a , JOV_SCHLAGWORT_IMAGE b where (a.ID = "
         "b.SCHLAGWORT_ID) AND (b.IMAGE_ID = %d) AND (b.STATUS > 0)",
         {7}},
        {"SelectKeywordsLikelinessAll",
         [](auto &s) { return s.SelectKeywordsLikelinessAll(7); },
         "SELECT a.ANZAHL, b.CAPTION, b.ID FROM JOV_SCHLAGWORT_MATRIX a, JOV_SCHLAGWORTE b WHERE "
         "(a.SCHLAGWORT2 = b.ID) AND (a.SCHLAGWORT1 = %d)",
         {7}},
        {"SelectKeywordCatList",
         [](auto &s) { return s.SelectKeywordCatList(7); },
         "SELECT * FROM JOV_SCHLAGWORT_KAT WHERE PARENT_ID = '%d'",
         {7}},
        {"SelectKeywordKatKeywordList",
         [](auto &s) { return s.SelectKeywordKatKeywordList(7); },
         "SELECT a.* FROM JOV_SCHLAGWORTE a, JOV_SW_KAT_SW b WHERE (a.ID = b.SCHLAGWORT_ID) AND "
         "(b.SCHLAGWORT_KAT_ID = %d) AND (b.STATUS > 0)",
         {7}},
        {"SelectKeywordKatKeywordSortList",
         [](auto &s) { return s.SelectKeywordKatKeywordSortList(7); },
         "SELECT ID, CAPTION FROM JOV_SCHLAGWORTE, JOV_SW_KAT_SW WHERE (SCHLAGWORT_ID = ID) AND "
         "(SCHLAGWORT_KAT_ID = %d) AND (STATUS > 0) ORDER BY CAPTION",
         {7}},
        {"SelectKeywordImageStatus",
         [](auto &s) { return s.SelectKeywordImageStatus(7, 9); },
         "SELECT STATUS FROM JOV_SCHLAGWORT_IMAGE WHERE SCHLAGWORT_ID = %d AND IMAGE_ID = %d",
         {7, 9}},
        {"SelectSchlagwortImageBySchlagwordID",
         [](auto &s) { return s.SelectSchlagwortImageBySchlagwordID(7); },
         "SELECT * FROM JOV_SCHLAGWORT_IMAGE WHERE (SCHLAGWORT_ID = %d)",
         {7}},
        {"SelectSchlagwortSchlagwortKat",
         [](auto &s) { return s.SelectSchlagwortSchlagwortKat(7, 9); },
         "SELECT * FROM JOV_SW_KAT_SW WHERE SCHLAGWORT_KAT_ID = %d AND SCHLAGWORT_ID = %d",
         {7, 9}},
        {"SelectAlbumChilds",
         [](auto &s) { return s.SelectAlbumChilds(7); },
         "SELECT * FROM JOV_ALBUM WHERE PARENT_ID = %d",
         {7}},
        {"SelectAlbumData",
         [](auto &s) { return s.SelectAlbumData(7); },
         "SELECT * FROM JOV_ALBUM a LEFT JOIN JOV_META b ON a.META = b.ID WHERE (a.ID = %d)",
         {7}},
        {"SelectAlbumImage",
         [](auto &s) { return s.SelectAlbumImage(7, 9); },
         "SELECT * FROM JOV_ALBUM_IMAGE where ALBUM_ID = %d AND IMAGE_ID = %d",
         {7, 9}},
        {"SelectAlbumMetaID",
         [](auto &s) { return s.SelectAlbumMetaID(7); },
         "SELECT META FROM JOV_ALBUM WHERE (ID = %d)",
         {7}},
        {"SelectMetaData",
         [t](auto &s) { return s.SelectMetaData(t); },
         "SELECT DATA FROM JOV_META WHERE NAME = '%s'",
         {}},
        {"SelectMetaDataID",
         [t](auto &s) { return s.SelectMetaDataID(t); },
         "SELECT ID FROM JOV_META WHERE NAME = '%s'",
         {}},
        {"SelectMetaDataCountByName",
         [t](auto &s) { return s.SelectMetaDataCountByName(t); },
         "SELECT COUNT(META) AS ANZAHL FROM JOV_META a, JOV_ALBUM b WHERE (a.ID = b.META) and "
         "(a.NAME = '%s')",
         {}},
        {"SelectMetaDataCountByID",
         [](auto &s) { return s.SelectMetaDataCountByID(7); },
         "SELECT COUNT(ID) as ANZAHL FROM JOV_ALBUM WHERE (META = %d)",
         {7}},
        {"SelectTreeAlbumSubItems",
         [](auto &s) { return s.SelectTreeAlbumSubItems(7); },
         "SELECT ID,CAPTION FROM JOV_ALBUM WHERE (PARENT_ID = '%d') ORDER BY CAPTION",
         {7}},
        {"SelectTreeDateSubItems",
         [](auto &s) { return s.SelectTreeDateSubItems(7); },
         "SELECT ID,CAPTION FROM JOV_CREATIONTREE WHERE (PARENT_ID = '%d') ORDER BY CAPTION",
         {7}},
        {"SelectTreeKeywordSubItems",
         [](auto &s) { return s.SelectTreeKeywordSubItems(7); },
         "SELECT ID,CAPTION FROM JOV_SCHLAGWORTE, JOV_SW_KAT_SW WHERE (SCHLAGWORT_ID = ID) AND "
         "(SCHLAGWORT_KAT_ID = '%d') AND (STATUS > 0) ORDER BY CAPTION",
         {7}},
        {"SelectTreeKeywordKatSubItems",
         [](auto &s) { return s.SelectTreeKeywordKatSubItems(7); },
         "SELECT ID,NAME AS CAPTION FROM JOV_SCHLAGWORT_KAT WHERE (PARENT_ID = '%d') ORDER BY "
         "CAPTION",
         {7}},
        {"SelectAutorID",
         [t](auto &s) { return s.SelectAutorID(t); },
         "SELECT ID FROM JOV_AUTOR WHERE AUTOR = '%s'",
         {}},
        {"SelectCreationTreeID",
         [t](auto &s) { return s.SelectCreationTreeID(t); },
         "SELECT ID FROM JOV_CREATIONTREE WHERE CAPTION = '%s'",
         {}},
        {"SelectFingerPrintCount",
         [t](auto &s) { return s.SelectFingerPrintCount(t); },
         "SELECT COUNT(IMAGEDATA) AS \"COUNT\" FROM JOV_IMAGE WHERE FINGERPRINT = '%s'",
         {}},
        {"SelectImageCreationDateDay",
         [](auto &s) { return s.SelectImageCreationDateDay(7); },
         "SELECT * FROM JOV_IMAGE WHERE CREATIONDATE_DAY = %d",
         {7}},
        {"SelectImageCreationDateMonth",
         [](auto &s) { return s.SelectImageCreationDateMonth(7); },
         "SELECT * FROM JOV_IMAGE WHERE CREATIONDATE_MONTH = %d",
         {7}},
        {"SelectImageCreationDateYear",
         [](auto &s) { return s.SelectImageCreationDateYear(7); },
         "SELECT * FROM JOV_IMAGE WHERE CREATIONDATE_YEAR = %d",
         {7}},
        {"SelectExifManufakturerId",
         [t](auto &s) { return s.SelectExifManufakturerId(t); },
         "SELECT ID FROM JOV_EXIF_MANUFAKTURER WHERE UPPER(NAME) = '%s'",
         {}},
        {"SelectExifModelID",
         [t](auto &s) { return s.SelectExifModelID(t); },
         "SELECT ID FROM JOV_EXIF_MODEL WHERE UPPER(NAME) = '%s'",
         {}},
        {"SelectSourceIdentID",
         [t](auto &s) { return s.SelectSourceIdentID(t); },
         "SELECT ID FROM JOV_SOURCEIDENTS WHERE IDENT = '%s'",
         {}},
        {"SelectUserID",
         [t](auto &s) { return s.SelectUserID(t); },
         "SELECT ID FROM JOV_USER WHERE NAME = '%s'",
         {}},
        {"SelectLastIdFirebird",
         [](auto &s) { return s.SelectLastIdFirebird(QStringLiteral("GEN_JOV_USER")); },
         "SELECT GEN_ID(GEN_JOV_USER, 0) AS ID FROM rdb$Database",
         {}},
        {"SelectLastIdOracle",
         [](auto &s) { return s.SelectLastIdOracle(QStringLiteral("GEN_JOV_ALBUM")); },
         "SELECT GEN_JOV_ALBUM.CURRVAL AS ID FROM DUAL",
         {}},
        {"InsertCreationTree",
         [t](auto &s) { return s.InsertCreationTree(t); },
         "INSERT INTO JOV_CREATIONTREE (CAPTION) VALUES ('%s')",
         {}},
        {"InsertCreationTreeParent",
         [t](auto &s) { return s.InsertCreationTreeParent(t, 7); },
         "INSERT INTO JOV_CREATIONTREE (CAPTION, PARENT_ID) VALUES ('%s',%d)",
         {7}},
        {"InsertKeywordMatrixEntry",
         [](auto &s) { return s.InsertKeywordMatrixEntry(7, 9); },
         "INSERT INTO JOV_SCHLAGWORT_MATRIX (SCHLAGWORT1, SCHLAGWORT2, ANZAHL) VALUES (%d, %d, 1)",
         {7, 9}},
        {"InsertManufakturer",
         [t](auto &s) { return s.InsertManufakturer(t); },
         "INSERT INTO JOV_EXIF_MANUFAKTURER (NAME) VALUES ('%s')",
         {}},
        {"InsertExifModel",
         [t](auto &s) { return s.InsertExifModel(7, t); },
         "INSERT INTO JOV_EXIF_MODEL (HERSTELLER, NAME) VALUES (%d, '%s')",
         {7}},
        {"DeleteMeta",
         [](auto &s) { return s.DeleteMeta(7); },
         "DELETE FROM JOV_META WHERE ID = %d",
         {7}},
        {"DeleteAlbum",
         [](auto &s) { return s.DeleteAlbum(7); },
         "DELETE FROM JOV_ALBUM WHERE ID = %d",
         {7}},
        {"DeleteAlbumImages",
         [](auto &s) { return s.DeleteAlbumImages(7); },
         "DELETE FROM JOV_ALBUM_IMAGE WHERE ALBUM_ID = %d",
         {7}},
        {"DeleteCreationTree",
         [](auto &s) { return s.DeleteCreationTree(7); },
         "DELETE FROM JOV_CREATIONTREE WHERE ID = %d",
         {7}},
        {"DeleteImageAlbum",
         [](auto &s) { return s.DeleteImageAlbum(7); },
         "DELETE FROM JOV_ALBUM_IMAGE WHERE IMAGE_ID = %d",
         {7}},
        {"DeleteImageImage",
         [](auto &s) { return s.DeleteImageImage(7); },
         "DELETE FROM JOV_IMAGE WHERE IMAGEDATA = %d",
         {7}},
        {"DeleteImageCalcValues",
         [](auto &s) { return s.DeleteImageCalcValues(7); },
         "DELETE FROM JOV_CALCVALUES WHERE IMAGE_ID = %d",
         {7}},
        {"DeleteImageExif",
         [](auto &s) { return s.DeleteImageExif(7); },
         "DELETE FROM JOV_EXIF WHERE IMAGE_ID = %d",
         {7}},
        {"DeleteImageImageData",
         [](auto &s) { return s.DeleteImageImageData(7); },
         "DELETE FROM JOV_IMAGEDATA WHERE ID = %d",
         {7}},
        {"DeleteImageImageRating",
         [](auto &s) { return s.DeleteImageImageRating(7); },
         "DELETE FROM JOV_IMAGERATING WHERE IMAGE_ID = %d",
         {7}},
        {"DeleteKeyword",
         [](auto &s) { return s.DeleteKeyword(7); },
         "DELETE FROM JOV_SCHLAGWORTE WHERE ID = %d",
         {7}},
        {"DeleteKeywordCat",
         [](auto &s) { return s.DeleteKeywordCat(7); },
         "DELETE FROM JOV_SCHLAGWORT_KAT WHERE ID = %d",
         {7}},
        {"DeleteKeywordCatKeyword",
         [](auto &s) { return s.DeleteKeywordCatKeyword(7); },
         "DELETE FROM JOV_SW_KAT_SW WHERE SCHLAGWORT_ID = %d",
         {7}},
        {"DeleteKeywordImage",
         [](auto &s) { return s.DeleteKeywordImage(7); },
         "DELETE FROM JOV_SCHLAGWORT_IMAGE WHERE SCHLAGWORT_ID = %d",
         {7}},
        {"DeleteKeywordKeywordCat",
         [](auto &s) { return s.DeleteKeywordKeywordCat(7); },
         "DELETE FROM JOV_SW_KAT_SW WHERE SCHLAGWORT_KAT_ID = '%d'",
         {7}},
        {"DeleteKeywordMatrix",
         [](auto &s) { return s.DeleteKeywordMatrix(7); },
         "DELETE FROM JOV_SCHLAGWORT_MATRIX WHERE SCHLAGWORT1 = %d or SCHLAGWORT2 = %d",
         {7}},
        {"DeleteKeywords",
         [](auto &s) { return s.DeleteKeywords(7); },
         "DELETE FROM JOV_SCHLAGWORT_IMAGE WHERE IMAGE_ID = %d",
         {7}},
    };
}

} // namespace

// Texts go out as values: the literal form of each statement equals its template with the text
// quoted for the dialect, and no text value ever stands in the statement's own text.
TEST(DBSQL, FormattedStatementsMatchTheirTemplatesWithValuesBound)
{
    // The table is built once for this loop and the temporary lives until the loop ends, so the
    // reference to each row stays valid.
    for (const Case &c : Cases()) {
        SCOPED_TRACE(c.Name);
        // The statement is built once and then rendered for both dialects, so the choice of
        // quoting must not be fixed when the text value is added.
        const TJOVDLSQLStatement st = c.Make(S());
        // Looks for the start of the hostile text in the raw statement. Finding it would mean the
        // value had been pasted in rather than left as a placeholder. For rows without a text
        // value this holds trivially.
        EXPECT_FALSE(st.Text.contains(QStringLiteral("O'Brien")));
        // The two dialects are compared separately because the backslash in the hostile text is an
        // escape character in MySQL's default mode and an ordinary one in standard SQL. An exact
        // match also shows that the :NAME: inside the value is not itself taken for a placeholder
        // when the literal form is made.
        for (TZQSQLDialect d : {sdStandard, sdMySQL})
            EXPECT_EQ(Fill(c.Template, c.Ints, kHostile, d), st.LiteralText(d));
        // The expected number of bound values is read off the template: one if it has a quoted %s,
        // otherwise none. Numbers don't count, as they are written straight into the text. A
        // template with two text marks would need a real count here instead of a yes or no.
        const bool hasText = QByteArray(c.Template).contains("'%s'");
        EXPECT_EQ(hasText ? 1u : 0u, st.Values.size());
    }
}

// A list of ids can't be bound as one value, so it ends up in the statement's text. What makes
// this acceptable is that the list is read as integers and written out again, and anything that
// doesn't parse is refused.
TEST(DBSQL, KeywordListOfImagesIsBuiltFromIntegersOnly)
{
    // The input has uneven spacing, "3, 17,4", and the statement has "3, 17, 4". The difference
    // shows that the list was rebuilt from parsed numbers and not copied through.
    EXPECT_EQ(QStringLiteral("SELECT a.* FROM JOV_SCHLAGWORTE a, JOV_SCHLAGWORT_IMAGE b WHERE "
                             "(a.ID = b.SCHLAGWORT_ID) and (b.IMAGE_ID in (3, 17, 4)) AND "
                             "(b.STATUS > 0)"),
              S().SelectKeywordsImageList(QStringLiteral("3, 17,4")).Text);
    // An empty list must still give a valid statement. "in ()" is a syntax error on many servers,
    // while "in (NULL)" is accepted and matches no row, because a comparison with NULL is not
    // true.
    EXPECT_TRUE(
        S().SelectKeywordsImageList(QList<int>{}).Text.contains(QLatin1String("in (NULL)")));
    // One wrong element refuses the whole list, even after a good one as in "3, x". The others are
    // a bracket that would close the condition early, an empty element, a wrong separator, and an
    // Arabic-Indic three, which Unicode counts as a digit but which is not one of 0 to 9.
    for (const char *bad : {"3, x", "1) OR (1=1", "3,,4", "3;4", "٣"})
        EXPECT_THROW(S().SelectKeywordsImageList(QString::fromUtf8(bad)), EConvertError) << bad;
}

// The user's text is to be matched literally as a prefix, so its own wildcards are escaped with
// "!" and a single live "%" is added at the end. The ESCAPE '!' clause in the statement and the
// escaping of the value belong together; changing one without the other breaks the search.
TEST(DBSQL, PrefixSearchesBindAnEscapedPattern)
{
    // The text holds both LIKE wildcards and the escape character itself, so all three need
    // treatment.
    const TJOVDLSQLStatement part = S().SelectKeywordsPartName(QStringLiteral("50%_a!b"));
    EXPECT_EQ(QStringLiteral("SELECT * FROM JOV_SCHLAGWORTE WHERE Upper(CAPTION) LIKE "
                             "Upper(:PATTERN:) ESCAPE '!' ORDER BY CAPTION ASC"),
              part.Text);
    // Traced through: "%" becomes "!%", "_" becomes "!_", "!" becomes "!!", and the closing "%" is
    // the wildcard, so 50%_a!b gives 50!%!_a!!b%. The value is looked up by the placeholder's name
    // without its colons.
    EXPECT_EQ(QStringLiteral("50!%!_a!!b%"),
              part.Value(QStringLiteral("PATTERN"))->Value.toString());

    // Mixes the two ways a value travels: the number 12 goes into the text, while the word is
    // bound as a pattern. The word keeps its case here, since the statement applies Upper to both
    // sides.
    const TJOVDLSQLStatement filter =
        S().SelectKeywordsLikelinessFilter(12, QStringLiteral("Haus"));
    EXPECT_EQ(QStringLiteral("SELECT a.ANZAHL, b.CAPTION, b.ID FROM JOV_SCHLAGWORT_MATRIX a, "
                             "JOV_SCHLAGWORTE b WHERE (a.SCHLAGWORT2 = b.ID) AND (a.SCHLAGWORT1 = "
                             "12) AND (Upper(b.CAPTION) LIKE Upper('Haus%') ESCAPE '!')"),
              filter.LiteralText());
}

// The protocol name picks one of three forms: MySQL's strcmp over soundex, Oracle's SOUNDEX
// equality, and for other names a plain prefix search. The forms also differ in who folds the
// word's case, which is why the expected literals show 'Haus' in the first and 'HAUS' in the other
// two.
TEST(DBSQL, SoundAlikeSearchByProtocol)
{
    const QString word = QStringLiteral("Haus");
    // The word stands in this form twice: once for the sound comparison and once to leave out the
    // keyword that equals the word itself apart from case. It is bound as typed and folded by the
    // server.
    for (const char *p : {"mysql-5", "mysql-5-2", "mysql-5-3"})
        EXPECT_EQ(QStringLiteral("SELECT * FROM JOV_SCHLAGWORTE WHERE "
                                 "(strcmp(soundex(Upper(CAPTION)), soundex(Upper('Haus'))) = 0) "
                                 "AND (UPPER('Haus') <> UPPER(CAPTION)) ORDER BY CAPTION ASC"),
                  S().SelectKeywordsSoundEx(word, QString::fromLatin1(p)).LiteralText())
            << p;
    // The word arrives already in capitals, as no Upper is wrapped around it in the statement.
    // Unlike the MySQL form this one has no condition that drops the word itself from the result.
    for (const char *p : {"oracle-10g", "oracle-10g_client", "oracle-11g", "oracle-11g_client"})
        EXPECT_EQ(QStringLiteral("SELECT * FROM JOV_SCHLAGWORTE WHERE SOUNDEX(Upper(CAPTION)) = "
                                 "SOUNDEX('HAUS') ORDER BY CAPTION ASC"),
                  S().SelectKeywordsSoundEx(word, QString::fromLatin1(p)).LiteralText())
            << p;
    // An unknown or empty protocol is no error but falls back to the prefix search. "MYSQL-5"
    // belongs here because protocol names are compared with regard to case. The word goes through
    // the same escaping as the other prefix searches, so a percent sign in it stays literal.
    for (const char *p : {"firebird-2", "jov-web-db", "MYSQL-5", ""})
        EXPECT_EQ(QStringLiteral("SELECT * FROM JOV_SCHLAGWORTE WHERE Upper(CAPTION) LIKE "
                                 "Upper('HAUS%') ESCAPE '!' ORDER BY CAPTION ASC"),
                  S().SelectKeywordsSoundEx(word, QString::fromLatin1(p)).LiteralText())
            << p;
    // Only a-z are turned; the rest is left to the server's Upper.
    EXPECT_EQ(QStringLiteral("MüLLER 50!%%"),
              S().SelectKeywordsSoundEx(QStringLiteral("Müller 50%"), QStringLiteral("firebird-2"))
                  .Value(QStringLiteral("PATTERN"))
                  ->Value.toString());
}

// Each server keeps its list of tables elsewhere, so both the catalogue view and the use made of
// the first argument depend on the protocol.
TEST(DBSQL, TableExistsByProtocol)
{
    // Taken from the catalogue and not typed in, yet the literals below spell out JOV_VERSION, so
    // renaming the table there fails this test too.
    const QString table = S().TableVersion();
    // Pairs a protocol with the complete expected literal; the catalogue name "cat" and the table
    // are the same for all rows.
    struct Row
    {
        const char *Protocol;
        // An empty string means that no statement is expected for the protocol.
        const char *Literal;
    };
    // The MySQL form uses "cat" as given, and the Oracle forms turn it into capitals and compare
    // it with tablespace_name. The Firebird and web forms leave it out altogether, so there the
    // table name alone decides. For "sqlite" the result is an empty statement and not an
    // exception, which a caller has to tell apart from a query that finds nothing.
    const Row rows[] = {
        {"mysql-5-2", "SELECT * FROM information_schema.tables WHERE table_schema = 'cat' AND "
                      "table_name = 'JOV_VERSION'"},
        {"oracle-11g_client", "SELECT * FROM ALL_TABLES WHERE tablespace_name = 'CAT' and "
                              "table_name = 'JOV_VERSION'"},
        {"oracle-10g", "SELECT * FROM ALL_TABLES WHERE tablespace_name = 'CAT' and "
                       "table_name = 'JOV_VERSION'"},
        {"firebird-2", "SELECT * FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'JOV_VERSION'"},
        {"jov-web-db", "SELECT * FROM information_schema.tables WHERE table_name = 'JOV_VERSION'"},
        {"sqlite", ""},
    };
    for (const Row &r : rows)
        EXPECT_EQ(QString::fromLatin1(r.Literal),
                  S().SysTableExists(QStringLiteral("cat"), QString::fromLatin1(r.Protocol), table)
                      .LiteralText())
            << r.Protocol;
    // The catalogue name is bound like other text. Each of the four quotes in the input is
    // doubled, so x' OR '1'='1 stays one literal and the condition keeps its meaning.
    EXPECT_EQ(QStringLiteral("SELECT * FROM information_schema.tables WHERE table_schema = "
                             "'x'' OR ''1''=''1' AND table_name = 'JOV_VERSION'"),
              S().SysTableExists(QStringLiteral("x' OR '1'='1"), QStringLiteral("mysql-5"), table)
                  .LiteralText());
}

// A generator name is an identifier, which SQL doesn't allow to be bound as a value, so it has to
// be written into the statement. The check on the name takes the place of quoting and must come
// before the text is put together.
TEST(DBSQL, GeneratorNamesMustBePlainNames)
{
    // In turn: an empty name, one with punctuation that would end the call early, one that starts
    // with a digit, and one with a space. Names such as GEN_JOV_USER, with letters and
    // underscores, pass, as the statement table above shows.
    for (const char *bad : {"", "GEN_JOV_USER, 0) AS ID FROM rdb$Database; --", "1GEN", "GEN JOV"})
        EXPECT_THROW(S().SelectLastIdFirebird(QString::fromLatin1(bad)), EJOVDLSQLError) << bad;
    // The dot is refused as well. The Oracle form adds ".CURRVAL" to the name, so "a.b" would
    // otherwise turn into a.b.CURRVAL and refer to something else.
    EXPECT_THROW(S().SelectLastIdOracle(QStringLiteral("a.b")), EJOVDLSQLError);
}

// Several versions and client variants of a server share one group, so code that depends on the
// dialect can ask for the group instead of comparing names.
TEST(DBSQL, ProtocolGroups)
{
    // The last two rows mark the limits of the match: "Firebird-2" differs just in case and
    // "mysql" lacks its version, and both give dbsNone. An unrecognised name is therefore reported
    // through the return value, without an exception.
    const std::pair<const char *, TJOVDLDBSystem> rows[] = {
        {"mysql-5", dbsMySQL},       {"mysql-5-3", dbsMySQL},
        {"firebird-2", dbsFirebird}, {"oracle-10g_client", dbsOracle},
        {"oracle-11g", dbsOracle},   {"jov-web-db", dbsWebDB},
        {"Firebird-2", dbsNone},     {"mysql", dbsNone},
    };
    for (const auto &[name, system] : rows)
        EXPECT_EQ(system, JOVDLDBSystemOf(QString::fromLatin1(name))) << name;
}

// Callers find each parameter of a parameterised statement through a Field name; every
// placeholder must have one.
TEST(DBSQL, EveryPlaceholderOfTheParameterisedStatementsHasAFieldName)
{
    const TJOVDLDBSQL &s = S();
    // The names callers may use, gathered by hand. A new Field method has to be added here before
    // a statement that uses it can pass.
    const QStringList fields = {s.FieldAbstract(),
                                s.FieldAlbumID(),
                                s.FieldAnzahl(),
                                s.FieldAverageLightness(),
                                s.FieldAutor(),
                                s.FieldCaption(),
                                s.FieldCaptionNew(),
                                s.FieldCreationDate(),
                                s.FieldCreationDateDay(),
                                s.FieldCreationDateMonth(),
                                s.FieldCreationDateYear(),
                                s.FieldData(),
                                s.FieldDate(),
                                s.FieldDiscription(),
                                s.FieldExposureProgram(),
                                s.FieldExposureRating(),
                                s.FieldExposureTime(),
                                s.FieldFingerprint(),
                                s.FieldFNumber(),
                                s.FieldFocalLength(),
                                s.FieldGPS(),
                                s.FieldGPSAltitude(),
                                s.FieldGPSDateStamp(),
                                s.FieldGPSDestBearing(),
                                s.FieldGPSDestBearingRef(),
                                s.FieldGPSDestDistance(),
                                s.FieldGPSDestDistanceRef(),
                                s.FieldGPSDestLatitude(),
                                s.FieldGPSDestLongitude(),
                                s.FieldGPSDifferential(),
                                s.FieldGPSDOP(),
                                s.FieldGPSHPositioningError(),
                                s.FieldGPSImgDirection(),
                                s.FieldGPSImgDirectionRef(),
                                s.FieldGPSLatitude(),
                                s.FieldGPSLongitude(),
                                s.FieldGPSMeasuremode(),
                                s.FieldGPSStatus(),
                                s.FieldGPSSpeed(),
                                s.FieldGPSSpeedRef(),
                                s.FieldGPSTimeStamp(),
                                s.FieldGPSTrack(),
                                s.FieldGPSTrackRef(),
                                s.FieldGPSVersionID(),
                                s.FieldID(),
                                s.FieldIdent(),
                                s.FieldImageID(),
                                s.FieldImagename(),
                                s.FieldImageData(),
                                s.FieldIsoSpeed(),
                                s.FieldMeta(),
                                s.FieldModell(),
                                s.FieldName(),
                                s.FieldOrgImage(),
                                s.FieldOrgHeight(),
                                s.FieldOrgWidth(),
                                s.FieldOrientation(),
                                s.FieldOwner(),
                                s.FieldParent(),
                                s.FieldPreviewImage(),
                                s.FieldRating(),
                                s.FieldSchlagwort1(),
                                s.FieldSchlagwort2(),
                                s.FieldSchlagwortID(),
                                s.FieldSchlagwortKatID(),
                                s.FieldSource(),
                                s.FieldStatus(),
                                s.FieldSubjectDistance(),
                                s.FieldSubs(),
                                s.FieldSubSubs1(),
                                s.FieldSubSubs2(),
                                s.FieldSubSubs3(),
                                s.FieldSubSubs4(),
                                s.FieldSubSubs5(),
                                s.FieldThumbnail(),
                                s.FieldTitel(),
                                s.FieldTonalCoverage()};
    // These methods return plain text with placeholders still open, unlike the ones in the table
    // above, which return a statement with its values. A new parameterised statement is not
    // checked until it is listed here.
    const QStringList texts = {s.InsertAlbumNoMetaNoParent(),
                               s.InsertAlbumNoMetaWithParent(),
                               s.InsertAlbumWithMetaNoParent(),
                               s.InsertAlbumWithMetaWithParent(),
                               s.InsertAlbumImage(),
                               s.InsertAutor(),
                               s.InsertCalcValues(),
                               s.InsertExifWithGPS(),
                               s.InsertExifNoGPS(),
                               s.InsertExifGPS(),
                               s.InsertImage(),
                               s.InsertImageData(),
                               s.InsertImageRating(),
                               s.InsertKeyword(),
                               s.InsertKeywordCategoryNoParent(),
                               s.InsertKeywordCategoryWithParent(),
                               s.InsertKeywordImageConnection(),
                               s.InsertKeywordKeywordCat(),
                               s.InsertMeta(),
                               s.InsertSourceIdent(),
                               s.InsertUser(),
                               s.EditAlbumWithMeta(),
                               s.EditAlbumNoMeta(),
                               s.EditAlbumImage(),
                               s.EditImageKeywordIdent(),
                               s.EditImageRating(),
                               s.EditIPTCWithAutor(),
                               s.EditIPTCWithoutAutor(),
                               s.EditKeywordCaption(),
                               s.EditKeywordImageConnection(),
                               s.EditKeywordKat(),
                               s.EditKeywordKeywordCat(),
                               s.EditKeywordKeywordKatStatus(),
                               s.EditKeywordMaxtrixEntryDec(),
                               s.EditKeywordMaxtrixEntryInc(),
                               s.EditOrientation(),
                               s.EditMeta(),
                               s.DeleteKeywortMatrixEntry(),
                               s.SelectImageIDFromImageRating(),
                               s.SelectKeywordMatrixEntry(),
                               s.SelectKeywords4DeleteComplete(),
                               s.SelectMetaAlbumIds()};
    // Counts what Scan reports over all texts, for the total checked after the loop.
    int placeholders = 0;
    for (const QString &text : texts)
        for (const auto &o : TZQGeneralDBParameterList::Scan(text)) {
            ++placeholders;
            // Case is ignored because one placeholder is spelled with a small letter in the
            // middle, TONAlCOVERAGE, and would not match a name written in capitals. The message
            // gives both the name and its statement, as the loop sets no trace.
            EXPECT_TRUE(fields.contains(o.Name, Qt::CaseInsensitive))
                << o.Name.toStdString() << " in " << text.toStdString();
        }
    // Without a fixed total the loop would pass unnoticed if Scan returned nothing. The number has
    // to be adjusted whenever a listed statement gains or loses a placeholder.
    EXPECT_EQ(161, placeholders);
    // Pins the odd spelling with its small "l". It is part of the statement's text, so code that
    // looks for the placeholder with regard to case would miss it under an all-capitals name.
    EXPECT_TRUE(s.InsertCalcValues().contains(QLatin1String(":TONAlCOVERAGE:")));
    // Compared in full, including the two blanks before WHERE. The two placeholders differ just in
    // their last digit, and both are needed to pick out a single pair of keywords.
    EXPECT_EQ(QStringLiteral("UPDATE JOV_SCHLAGWORT_MATRIX SET ANZAHL = ANZAHL - 1  WHERE "
                             "SCHLAGWORT1 = :SCHLAGWORT1: AND SCHLAGWORT2 = :SCHLAGWORT2:"),
              s.EditKeywordMaxtrixEntryDec());
}

// Placeholders and values must match one to one in both directions, and a mismatch is an
// exception, not a statement with a gap in it.
TEST(DBSQL, StatementRefusesMissingAndStrayValues)
{
    // The placeholder :NAME: has no value. Building such a statement is allowed, because values
    // are added afterwards; the refusal comes when the literal form is asked for.
    TJOVDLSQLStatement missing(QStringLiteral("SELECT ID FROM JOV_USER WHERE NAME = :NAME:"));
    EXPECT_THROW(missing.LiteralText(), EJOVDLSQLError);
    // The opposite case: a value whose name occurs nowhere in the text. A misspelled parameter
    // name would show up this way instead of being dropped silently.
    TJOVDLSQLStatement stray(QStringLiteral("SELECT ID FROM JOV_USER"));
    // Stands outside the EXPECT_THROW on purpose of order: adding the value must succeed, and the
    // check belongs to LiteralText, when text and values are both complete.
    stray.AddString(QStringLiteral("NAME"), QStringLiteral("x"));
    EXPECT_THROW(stray.LiteralText(), EJOVDLSQLError);
    // Both statements come from the same method and so use the same placeholder name, with "a" in
    // one and "b" in the other. After joining, one name would have to stand for two values, so
    // Append refuses instead of letting one replace the other.
    TJOVDLSQLStatement twice = S().SelectUserID(QStringLiteral("a"));
    EXPECT_THROW(twice.Append(QStringLiteral(" AND "), S().SelectUserID(QStringLiteral("b"))),
                 EJOVDLSQLError);
}
