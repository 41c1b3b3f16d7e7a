/*
 * Holds the expected shape of a picture catalogue as constant tables that tests loop over, instead
 * of spreading names through the checks. The main list pairs each column with a type class, and
 * the class is turned into a word so that it can be compared with what a server reports. Three
 * shorter lists pick out tables and columns of the same catalogue that must also assign ids, lead
 * an index or compare text exactly. Names are in upper case throughout, and lookups built from
 * them as "TABLE.COLUMN" depend on that. A schema change has to be entered in each list it
 * touches.
 */
#pragma once

// The catalogue as the programs need it (schema version 4): every table and read-only relation,
// every column with its type class. The tests compare the servers' own catalogue tables and the
// script texts against this list.

#include <QString>

#include <vector>

namespace catexpect {

// Type classes are coarser than server types, so one list can serve both database systems. Blob
// and LongText stay apart because binary data and long text are different column types on MariaDB
// and different blob subtypes on Firebird.
enum class Kind { Integer, Float, Text, Blob, LongText };

// One expected column. The name pointers refer to string literals, so copies of the struct stay
// valid without owning anything.
struct Column
{
    const char *Table;
    const char *Name;
    Kind Type;
    // Zero means that the length is not compared. With 1, as for GPSSTATUS, a column that reports
    // length 2 is listed as wrong even though its type class is still text.
    int Length = 0; // text: required length where it matters (one-character GPS columns)
};

// Gives the word for a type class. The words must match letter for letter those that
// catinspect::Columns assigns to ColumnInfo::Kind, because the schema test compares the two as
// text. Renaming one here alone would make every column of that class look wrong.
inline const char *KindName(Kind kind)
{
    // There is no default branch, so a compiler that checks enum switches can point out a Kind
    // that was added without a word.
    switch (kind) {
    case Kind::Integer:
        return "integer";
    case Kind::Float:
        return "float";
    case Kind::Text:
        return "text";
    case Kind::Blob:
        return "blob";
    case Kind::LongText:
        return "longtext";
    }
    // Reached only with a value that is none of the enumerators. The question mark equals no word
    // that the inspection assigns, so a comparison with it fails visibly.
    return "?";
}

// Returns the full column list, which the schema test reads in both directions: an entry the
// database lacks is reported as missing, and a database column without an entry here is reported
// as extra. Adding or dropping a column in the scripts therefore needs the same change here. The
// order of the entries does not matter to that test.
inline const std::vector<Column> &Columns()
{
    using K = Kind;
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and later calls cost nothing. The initialisation of a local static is also
    // thread-safe.
    static const std::vector<Column> columns = {
        {"JOV_IMAGEDATA", "ID", K::Integer},
        {"JOV_IMAGEDATA", "THUMBNAIL", K::Blob},
        {"JOV_IMAGEDATA", "PREVIEWIMAGE", K::Blob},
        {"JOV_IMAGEDATA", "ORGIMAGE", K::Blob},
        {"JOV_IMAGEDATA", "ORGWIDTH", K::Integer},
        {"JOV_IMAGEDATA", "ORGHEIGHT", K::Integer},
        {"JOV_IMAGEDATA", "ORGIMAGE_FILENAME", K::Text},
        {"JOV_IMAGE", "IMAGEDATA", K::Integer},
        {"JOV_IMAGE", "FINGERPRINT", K::Text},
        {"JOV_IMAGE", "OWNER", K::Integer},
        {"JOV_IMAGE", "CREATIONDATE_YEAR", K::Integer},
        {"JOV_IMAGE", "CREATIONDATE_MONTH", K::Integer},
        {"JOV_IMAGE", "CREATIONDATE_DAY", K::Integer},
        {"JOV_IMAGE", "CREATIONDATE", K::Integer},
        {"JOV_IMAGE", "IMAGENAME", K::Text},
        {"JOV_IMAGE", "ORIENTATION", K::Integer},
        {"JOV_IMAGE", "VIEWCOUNT", K::Integer},
        {"JOV_IMAGE", "KEYWORD_IDS", K::Blob},
        {"JOV_IMAGE", "AUTOR", K::Integer},
        {"JOV_IMAGE", "ABSTRACT", K::Text},
        {"JOV_EXIF", "IMAGE_ID", K::Integer},
        {"JOV_EXIF", "MODELL", K::Integer},
        {"JOV_EXIF", "SHOOTINGDATE", K::Float},
        {"JOV_EXIF", "EXPOSURETIME", K::Float},
        {"JOV_EXIF", "FNUMBER", K::Float},
        {"JOV_EXIF", "EXPOUREPROGRAM", K::Integer},
        {"JOV_EXIF", "ISOSPEED", K::Integer},
        {"JOV_EXIF", "SUBJECTDISTANCE", K::Float},
        {"JOV_EXIF", "FOCALLENGTH", K::Float},
        {"JOV_EXIF", "GPS", K::Integer},
        {"JOV_EXIF_GPS", "ID", K::Integer},
        {"JOV_EXIF_GPS", "GPSVERSIONID", K::Integer},
        {"JOV_EXIF_GPS", "GPSLATITUDE", K::Float},
        {"JOV_EXIF_GPS", "GPSLONGITUDE", K::Float},
        {"JOV_EXIF_GPS", "GPSALTITUDE", K::Float},
        {"JOV_EXIF_GPS", "GPSTIMESTAMP", K::Float},
        {"JOV_EXIF_GPS", "GPSSTATUS", K::Text, 1},
        {"JOV_EXIF_GPS", "GPSMEASUREMODE", K::Text, 1},
        {"JOV_EXIF_GPS", "GPSDOP", K::Float},
        {"JOV_EXIF_GPS", "GPSSPEEDREF", K::Text, 1},
        {"JOV_EXIF_GPS", "GPSSPEED", K::Float},
        {"JOV_EXIF_GPS", "GPSTRACKREF", K::Text, 1},
        {"JOV_EXIF_GPS", "GPSTRACK", K::Float},
        {"JOV_EXIF_GPS", "GPSIMGDIRECTIONREF", K::Text, 1},
        {"JOV_EXIF_GPS", "GPSIMGDIRECTION", K::Float},
        {"JOV_EXIF_GPS", "GPSDESTLATITUDE", K::Float},
        {"JOV_EXIF_GPS", "GPSDESTLONGITUDE", K::Float},
        {"JOV_EXIF_GPS", "GPSDESTBEARINGREF", K::Text, 1},
        {"JOV_EXIF_GPS", "GPSDESTBEARING", K::Float},
        {"JOV_EXIF_GPS", "GPSDESTDISTANCEREF", K::Text, 1},
        {"JOV_EXIF_GPS", "GPSDESTDISTANCE", K::Float},
        {"JOV_EXIF_GPS", "GPSDATESTAMP", K::Text},
        {"JOV_EXIF_GPS", "GPSDIFFERENTIAL", K::Integer},
        {"JOV_EXIF_GPS", "GPSHPOSITIONINGERROR", K::Float},
        {"JOV_EXIF_MANUFAKTURER", "ID", K::Integer},
        {"JOV_EXIF_MANUFAKTURER", "NAME", K::Text},
        {"JOV_EXIF_MODEL", "ID", K::Integer},
        {"JOV_EXIF_MODEL", "HERSTELLER", K::Integer},
        {"JOV_EXIF_MODEL", "NAME", K::Text},
        {"JOV_CALCVALUES", "IMAGE_ID", K::Integer},
        {"JOV_CALCVALUES", "AVERAGELIGHTNESS", K::Integer},
        {"JOV_CALCVALUES", "EXPOSURERATING", K::Float},
        {"JOV_CALCVALUES", "TONALCOVERAGE", K::Float},
        {"JOV_IMAGERATING", "IMAGE_ID", K::Integer},
        {"JOV_IMAGERATING", "RATING", K::Integer},
        {"JOV_IMAGERATING", "SUBS", K::Integer},
        {"JOV_IMAGERATING", "SUBSUBS1", K::Integer},
        {"JOV_IMAGERATING", "SUBSUBS2", K::Integer},
        {"JOV_IMAGERATING", "SUBSUBS3", K::Integer},
        {"JOV_IMAGERATING", "SUBSUBS4", K::Integer},
        {"JOV_IMAGERATING", "SUBSUBS5", K::Integer},
        {"JOV_CREATIONTREE", "ID", K::Integer},
        {"JOV_CREATIONTREE", "PARENT_ID", K::Integer},
        {"JOV_CREATIONTREE", "CAPTION", K::Text},
        {"JOV_USER", "ID", K::Integer},
        {"JOV_USER", "NAME", K::Text},
        {"JOV_AUTOR", "ID", K::Integer},
        {"JOV_AUTOR", "AUTOR", K::Text},
        {"JOV_SOURCEIDENTS", "ID", K::Integer},
        {"JOV_SOURCEIDENTS", "IDENT", K::Text},
        {"JOV_ALBUM", "ID", K::Integer},
        {"JOV_ALBUM", "OWNER", K::Integer},
        {"JOV_ALBUM", "PARENT_ID", K::Integer},
        {"JOV_ALBUM", "CAPTION", K::Text},
        {"JOV_ALBUM", "DISCRIPTION", K::LongText},
        {"JOV_ALBUM", "META", K::Integer},
        {"JOV_ALBUM_IMAGE", "ALBUM_ID", K::Integer},
        {"JOV_ALBUM_IMAGE", "IMAGE_ID", K::Integer},
        {"JOV_ALBUM_IMAGE", "STATUS", K::Integer},
        {"JOV_META", "ID", K::Integer},
        {"JOV_META", "NAME", K::Text},
        {"JOV_META", "DATA", K::LongText},
        {"JOV_SCHLAGWORTE", "ID", K::Integer},
        {"JOV_SCHLAGWORTE", "CAPTION", K::Text},
        {"JOV_SCHLAGWORTE", "OWNER", K::Integer},
        {"JOV_SCHLAGWORTE", "SOURCE", K::Integer},
        {"JOV_SCHLAGWORT_IMAGE", "SCHLAGWORT_ID", K::Integer},
        {"JOV_SCHLAGWORT_IMAGE", "IMAGE_ID", K::Integer},
        {"JOV_SCHLAGWORT_IMAGE", "STATUS", K::Integer},
        {"JOV_SCHLAGWORT_KAT", "ID", K::Integer},
        {"JOV_SCHLAGWORT_KAT", "PARENT_ID", K::Integer},
        {"JOV_SCHLAGWORT_KAT", "NAME", K::Text},
        {"JOV_SCHLAGWORT_KAT", "SOURCE", K::Integer},
        {"JOV_SW_KAT_SW", "SCHLAGWORT_KAT_ID", K::Integer},
        {"JOV_SW_KAT_SW", "SCHLAGWORT_ID", K::Integer},
        {"JOV_SW_KAT_SW", "STATUS", K::Integer},
        {"JOV_SCHLAGWORT_MATRIX", "ID", K::Integer},
        {"JOV_SCHLAGWORT_MATRIX", "SCHLAGWORT1", K::Integer},
        {"JOV_SCHLAGWORT_MATRIX", "SCHLAGWORT2", K::Integer},
        {"JOV_SCHLAGWORT_MATRIX", "ANZAHL", K::Integer},
        {"JOV_VERSION", "ID", K::Integer},
        {"JOV_VERSION", "MAJORDB", K::Integer},
        {"JOV_VERSION", "MINORDB", K::Integer},
        // the three read-only relations
        {"JOV_THUMBNAIL", "ID", K::Integer},
        {"JOV_THUMBNAIL", "THUMBNAIL", K::Blob},
        {"JOV_PREVIEWIMAGE", "ID", K::Integer},
        {"JOV_PREVIEWIMAGE", "PREVIEWIMAGE", K::Blob},
        {"JOV_ORGIMAGE", "ID", K::Integer},
        {"JOV_ORGIMAGE", "ORGIMAGE", K::Blob},
    };
    return columns;
}

// Tells the three read-only relations from the real tables by name. The comparison is
// case-sensitive, so the name must arrive in upper case: "JOV_THUMBNAIL" gives true,
// "jov_thumbnail" gives false.
inline bool IsView(const QString &table)
{
    // These names repeat the last block of Columns(), so a further read-only relation has to be
    // added in both places.
    return table == QLatin1String("JOV_THUMBNAIL") || table == QLatin1String("JOV_PREVIEWIMAGE") ||
           table == QLatin1String("JOV_ORGIMAGE");
}

// Tables whose ID the database assigns, with the generator / sequence the programs name.
inline const std::vector<const char *> &IdTables()
{
    // The id test requires as many insert cases as there are entries here, so a new table needs a
    // case there too. On Firebird that test forms the generator name by putting GEN_ before the
    // table name, for example GEN_JOV_USER. JOV_VERSION has an ID column but is left out, as are
    // the read-only relations, whose ID is the image id.
    static const std::vector<const char *> tables = {"JOV_USER",
                                                     "JOV_AUTOR",
                                                     "JOV_SOURCEIDENTS",
                                                     "JOV_META",
                                                     "JOV_ALBUM",
                                                     "JOV_IMAGEDATA",
                                                     "JOV_CREATIONTREE",
                                                     "JOV_EXIF_MANUFAKTURER",
                                                     "JOV_EXIF_MODEL",
                                                     "JOV_EXIF_GPS",
                                                     "JOV_SCHLAGWORT_KAT",
                                                     "JOV_SCHLAGWORTE",
                                                     "JOV_SCHLAGWORT_MATRIX"};
    return tables;
}

// Columns the lookups and joins go through: each must lead an index.
inline const std::vector<std::pair<const char *, const char *>> &IndexedColumns()
{
    // Leading means standing first in the index. One index over year, month and day would satisfy
    // only CREATIONDATE_YEAR, so the month and day entries each demand an index of their own.
    // Whether an index is unique is not recorded here; the index test checks that separately for
    // the two columns where it matters.
    static const std::vector<std::pair<const char *, const char *>> columns = {
        {"JOV_IMAGE", "FINGERPRINT"},
        {"JOV_IMAGE", "IMAGEDATA"},
        {"JOV_IMAGE", "OWNER"},
        {"JOV_IMAGE", "CREATIONDATE_YEAR"},
        {"JOV_IMAGE", "CREATIONDATE_MONTH"},
        {"JOV_IMAGE", "CREATIONDATE_DAY"},
        {"JOV_IMAGE", "AUTOR"},
        {"JOV_EXIF", "IMAGE_ID"},
        {"JOV_EXIF", "MODELL"},
        {"JOV_EXIF", "GPS"},
        {"JOV_EXIF_MODEL", "HERSTELLER"},
        {"JOV_CALCVALUES", "IMAGE_ID"},
        {"JOV_IMAGERATING", "IMAGE_ID"},
        {"JOV_CREATIONTREE", "PARENT_ID"},
        {"JOV_CREATIONTREE", "CAPTION"},
        {"JOV_ALBUM", "OWNER"},
        {"JOV_ALBUM", "PARENT_ID"},
        {"JOV_ALBUM", "META"},
        {"JOV_ALBUM_IMAGE", "ALBUM_ID"},
        {"JOV_ALBUM_IMAGE", "IMAGE_ID"},
        {"JOV_SCHLAGWORTE", "CAPTION"},
        {"JOV_SCHLAGWORTE", "OWNER"},
        {"JOV_SCHLAGWORTE", "SOURCE"},
        {"JOV_SCHLAGWORT_IMAGE", "SCHLAGWORT_ID"},
        {"JOV_SCHLAGWORT_IMAGE", "IMAGE_ID"},
        {"JOV_SCHLAGWORT_KAT", "PARENT_ID"},
        {"JOV_SCHLAGWORT_KAT", "SOURCE"},
        {"JOV_SW_KAT_SW", "SCHLAGWORT_KAT_ID"},
        {"JOV_SW_KAT_SW", "SCHLAGWORT_ID"},
        {"JOV_SCHLAGWORT_MATRIX", "SCHLAGWORT1"},
        {"JOV_SCHLAGWORT_MATRIX", "SCHLAGWORT2"},
        {"JOV_META", "NAME"},
        {"JOV_USER", "NAME"},
        {"JOV_AUTOR", "AUTOR"},
        {"JOV_SOURCEIDENTS", "IDENT"},
        {"JOV_EXIF_MANUFAKTURER", "NAME"},
        {"JOV_EXIF_MODEL", "NAME"}};
    return columns;
}

// Text columns looked up by their exact text: binary comparison on MariaDB.
inline const std::vector<std::pair<const char *, const char *>> &ExactTextColumns()
{
    // On MariaDB a case-insensitive collation would let a lookup for "haus" also find "Haus",
    // which would merge two different entries. Each pair here is therefore checked for the
    // collation utf8mb4_bin. All of them also appear in IndexedColumns(), so an exact lookup can
    // use an index as well.
    static const std::vector<std::pair<const char *, const char *>> columns = {
        {"JOV_SCHLAGWORTE", "CAPTION"},
        {"JOV_USER", "NAME"},
        {"JOV_AUTOR", "AUTOR"},
        {"JOV_META", "NAME"},
        {"JOV_CREATIONTREE", "CAPTION"},
        {"JOV_SOURCEIDENTS", "IDENT"},
        {"JOV_EXIF_MANUFAKTURER", "NAME"},
        {"JOV_EXIF_MODEL", "NAME"},
        {"JOV_IMAGE", "FINGERPRINT"}};
    return columns;
}

} // namespace catexpect
