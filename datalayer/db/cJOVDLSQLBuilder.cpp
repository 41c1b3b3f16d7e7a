/*
 * Builds the SQL that lists the images of a tree node, optionally narrowed by a view limitation
 * read from an XML document. Define turns the document's elements into conditions with named
 * values and stores them joined in FViewLimitation; from then on WithLimitation appends them to
 * each list statement, until the limitation is replaced or deleted. SQLListKeys and SQLListOf both
 * start from the same SQLList text: the first cuts it down to ids and sort values, the second
 * restricts it to given ids so that whole rows can be read in portions. Both depend on the exact
 * wording and the table aliases of the statement constants.
 */
#include "cJOVDLSQLBuilder.h"

#include "cJOVDLOptionen.h"
#include "cJOVDLViewLimatationXMLDeskription.h"
#include "uFormat.h"
#include "uJOVDLXMLDocument.h"

#include <QIODevice>
#include <QStringList>

#include <array>

namespace {

// The image-list statements. Of the thumbnail only its id is selected: the list reader never reads
// the picture, and carrying every thumbnail made the statement of a large list several times
// slower than the list itself. The thumbnails are fetched one by one for the visible items.
const char *const kSQLListDateYear =
    "select b.*,c.*,d.name as ModelName,e.name as HerstellerName,a.id,f.rating from jov_image b "
    "LEFT JOIN jov_exif c ON (c.image_id = b.imagedata) LEFT JOIN jov_exif_model d ON (c.modell "
    "= d.id) LEFT JOIN jov_exif_manufakturer e ON (d.hersteller = e.id) LEFT JOIN "
    "jov_imagerating f ON (f.image_id = b.imagedata), jov_thumbnail a WHERE (a.id = "
    "b.imagedata) and (creationdate_year = '%1')";

// The aliases are shared by all these statements and used by the conditions built below: a is the
// thumbnail, b the image, c the EXIF row, d the model, e the maker, f the rating. A statement that
// lacked one of them would fail as soon as a limitation named it. Each text also ends inside its
// WHERE clause, so that a further condition can follow with AND.
const char *const kSQLListDateMonth =
    "select b.*,c.*,d.name as ModelName,e.name as HerstellerName,a.id,f.rating from jov_image b "
    "LEFT JOIN jov_exif c ON (c.image_id = b.imagedata) LEFT JOIN jov_exif_model d ON (c.modell "
    "= d.id) LEFT JOIN jov_exif_manufakturer e ON (d.hersteller = e.id) LEFT JOIN "
    "jov_imagerating f ON (f.image_id = b.imagedata), jov_thumbnail a WHERE (a.id = "
    "b.imagedata) and (creationdate_month = '%1')";

const char *const kSQLListDateDay =
    "select b.*,c.*,d.name as ModelName,e.name as HerstellerName,a.id,f.rating from jov_image b "
    "LEFT JOIN jov_exif c ON (c.image_id = b.imagedata) LEFT JOIN jov_exif_model d ON (c.modell "
    "= d.id) LEFT JOIN jov_exif_manufakturer e ON (d.hersteller = e.id) LEFT JOIN "
    "jov_imagerating f ON (f.image_id = b.imagedata), jov_thumbnail a WHERE (a.id = "
    "b.imagedata) and (creationdate_day = '%1')";

// The album link is an inner join with status > 0, so images taken out of the album, whose link
// row remains with 0, are not listed.
const char *const kSQLListAlbum =
    "select b.*,c.*,d.name as ModelName,e.name as HerstellerName, g.status, a.id,f.rating from "
    "jov_image b LEFT JOIN jov_exif c ON (c.image_id = b.imagedata) LEFT JOIN jov_exif_model d "
    "ON (c.modell = d.id) LEFT JOIN jov_exif_manufakturer e ON (d.hersteller = e.id) LEFT JOIN "
    "jov_imagerating f ON (f.image_id = b.imagedata), jov_thumbnail a, jov_album_image g WHERE "
    "(a.id = b.imagedata) and (b.imagedata = g.image_id) and (g.status > 0) and (g.album_id = "
    "'%1')";

// Inside the subselect f means jov_album_image and hides the outer f, the rating. A link with
// status 0 does not count as membership, so an image removed from its last album appears here.
const char *const kSQLListNoAlbum =
    "select b.*,c.*,d.name as ModelName,e.name as HerstellerName,a.id,f.rating from jov_image b "
    "LEFT JOIN jov_exif c ON (c.image_id = b.imagedata) LEFT JOIN jov_exif_model d ON (c.modell "
    "= d.id) LEFT JOIN jov_exif_manufakturer e ON (d.hersteller = e.id) LEFT JOIN "
    "jov_imagerating f ON (f.image_id = b.imagedata), jov_thumbnail a WHERE (a.id = "
    "b.imagedata) and NOT EXISTS (select * from jov_album_image f where (f.image_id = "
    "b.imagedata) and (f.status > 0))";

// Needs distinct because the join yields one row per link: an image with two attached keywords of
// the category would otherwise be listed twice.
const char *const kSQLListKeywordKat =
    "select distinct b.*,c.*,d.name as ModelName,e.name as HerstellerName, g.status, "
    "a.id,f.rating from jov_image b LEFT JOIN jov_exif c ON (c.image_id = b.imagedata) LEFT JOIN "
    "jov_exif_model d ON (c.modell = d.id) LEFT JOIN jov_exif_manufakturer e ON (d.hersteller = "
    "e.id) LEFT JOIN jov_imagerating f ON (f.image_id = b.imagedata), jov_thumbnail a, "
    "jov_schlagwort_image g WHERE (a.id = b.imagedata) and (b.imagedata = g.image_id) and "
    "(g.status > 0) and (g.schlagwort_id in (select schlagwort_id from jov_sw_kat_sw, "
    "jov_schlagworte where (schlagwort_id = id) and (status > 0) and (schlagwort_kat_id = "
    "'%1')))";

// Lists images with at least one attached keyword that belongs to no category. An image without
// any keyword has no row in g and does not appear.
const char *const kSQLListNoKeywordKat =
    "select distinct b.*,c.*,d.name as ModelName,e.name as HerstellerName, g.status, "
    "a.id,f.rating from jov_image b LEFT JOIN jov_exif c ON (c.image_id = b.imagedata) LEFT JOIN "
    "jov_exif_model d ON (c.modell = d.id) LEFT JOIN jov_exif_manufakturer e ON (d.hersteller = "
    "e.id) LEFT JOIN jov_imagerating f ON (f.image_id = b.imagedata), jov_thumbnail a, "
    "jov_schlagwort_image g WHERE (a.id = b.imagedata) and (b.imagedata = g.image_id) and "
    "(g.status > 0) and (g.schlagwort_id not in (select schlagwort_id from jov_sw_kat_sw) )";

// Works without distinct as long as an image has one link row per keyword; KeywordAdd keeps to
// that by updating an existing row instead of inserting another.
const char *const kSQLListKeyword =
    "select b.*,c.*,d.name as ModelName,e.name as HerstellerName, g.status, a.id,f.rating from "
    "jov_image b LEFT JOIN jov_exif c ON (c.image_id = b.imagedata) LEFT JOIN jov_exif_model d "
    "ON (c.modell = d.id) LEFT JOIN jov_exif_manufakturer e ON (d.hersteller = e.id) LEFT JOIN "
    "jov_imagerating f ON (f.image_id = b.imagedata), jov_thumbnail a, jov_schlagwort_image g "
    "WHERE (a.id = b.imagedata) and (b.imagedata = g.image_id) and (g.status > 0) and "
    "(g.schlagwort_id = '%1')";

// A subselect tied to the outer statement through a.id. It needs the thumbnail join, which is one
// reason why SQLListKeys leaves the joins in place when a limitation is set.
const char *const kImageSize = "SELECT orgwidth*orgheight FROM jov_imagedata WHERE (id = a.id)";

// Builds the conditions of one document; numbers the values it hands to the statement.
class TConditionBuilder
{
public:
    // One builder serves a whole document, since the counter behind NewName has to run on across
    // its elements.
    explicit TConditionBuilder(double ARatingAutoFactor) : FRatingAutoFactor(ARatingAutoFactor) {}

    // The condition of one element; empty for an element type the catalogue does not know.
    TJOVDLSQLStatement Element(const TJOVDLXMLElement &AElement)
    {
        const QString filterTyp = AElement.Attribute(FVoc.FilterTyp());
        // Each case compares the filter word with the one positive word of its type; any other
        // word selects the negated form.
        switch (FVoc.GetElementID(AElement.Attribute(FVoc.Typ()))) {
        case TJOVDLViewLimatationXMLDeskription::idImageSize:
            return ImageSize(AElement, filterTyp == FVoc.FilterTypBetween());
        case TJOVDLViewLimatationXMLDeskription::idFocalLength:
            return FocalLength(AElement, filterTyp == FVoc.FilterTypBetween());
        case TJOVDLViewLimatationXMLDeskription::idKamera:
            return Kamera(AElement, filterTyp == FVoc.FilterTypEqual());
        case TJOVDLViewLimatationXMLDeskription::idOwner:
            return Owner(AElement, filterTyp == FVoc.FilterTypEqual());
        case TJOVDLViewLimatationXMLDeskription::idImageTitel:
            return Titel(AElement, filterTyp == FVoc.FilterTypLike());
        case TJOVDLViewLimatationXMLDeskription::idRatingMan:
            // The factor 4 maps five stars to ratings up to 20: star 3 stands for 8 < f.RATING <=
            // 12.
            return Rating(AElement, filterTyp == FVoc.FilterTypEqual(), QStringLiteral("f.RATING"),
                          4.0);
        case TJOVDLViewLimatationXMLDeskription::idRatingAuto:
            // Here the width of a star comes from the options: with a ViewCountMax of 50 the
            // factor is 10, and star 2 stands for 10 < b.VIEWCOUNT <= 20.
            return Rating(AElement, filterTyp == FVoc.FilterTypEqual(),
                          QStringLiteral("b.VIEWCOUNT"), FRatingAutoFactor);
        // Define skips an empty statement, so an unknown element neither restricts the list nor
        // makes the document fail.
        default:
            return TJOVDLSQLStatement();
        }
    }

private:
    static QString Missing(const QString &AWhat)
    {
        return QStringLiteral("Ansichtsbeschränkung: der Wert '%1' fehlt.").arg(AWhat);
    }

    static const TJOVDLXMLElement &Named(const TJOVDLXMLElement &AElement, const QString &AName)
    {
        const TJOVDLXMLElement *child = AElement.FindChild(AName);
        if (!child)
            throw EJOVDLViewLimitationError(Missing(AName));
        return *child;
    }

    // Finds a value by position, so the order of the children matters for cameras, owners, titles
    // and ratings. The message counts from 1: index 0 is reported as the first value.
    static const TJOVDLXMLElement &Nth(const TJOVDLXMLElement &AElement, int AIndex)
    {
        const TJOVDLXMLElement *child = AElement.Child(AIndex);
        if (!child)
            throw EJOVDLViewLimitationError(
                Missing(QStringLiteral("%1. Wert von %2")
                            .arg(AIndex + 1)
                            .arg(AElement.Attribute(QStringLiteral("typ")))));
        return *child;
    }

    // Sizes and focal lengths are written into the statement text rather than bound as values, so
    // they must pass through an int first; text that is no whole number raises.
    static int Number(const TJOVDLXMLElement &AValue)
    {
        int result = 0;
        if (!DocTryStrToInt(AValue.Text(), result))
            throw EJOVDLViewLimitationError(
                QStringLiteral("Ansichtsbeschränkung: '%1' in %2 ist keine ganze Zahl.")
                    .arg(AValue.Text(), AValue.Name()));
        return result;
    }

    // Gives VL1, VL2 and so on. The names must differ over the whole document because Define joins
    // all conditions into one statement, where a repeated name would stand for two values.
    QString NewName() { return QStringLiteral("VL%1").arg(++FCount); }

    static TJOVDLSQLStatement ImageSize(const TJOVDLXMLElement &AElement, bool ABetween)
    {
        static const TJOVDLViewLimatationXMLDeskription voc;
        const int min = Number(Named(AElement, voc.ItemImageSizeMin()));
        const int max = Number(Named(AElement, voc.ItemImageSIzeMax()));
        const QString s = QString::fromLatin1(kImageSize);
        // Both comparisons of the range are strict, so with a minimum of 1000 a picture of exactly
        // 1000 pixels lies outside it. The subselect is inserted twice, once for each bound.
        const QString form = ABetween ? QStringLiteral("((%1 < (%2) ) and ((%2) < %3))")
                                      : QStringLiteral("((%1 > (%2) ) or ((%2) > %3))");
        return TJOVDLSQLStatement(form.arg(QString::number(min), s, QString::number(max)));
    }

    // A bound of 0 or less means that the side is open. Example: 35 and 70 give ((c.focallength >=
    // 35) and (c.focallength <= 70)); 0 and 50 give ((c.focallength is null) or (c.focallength <=
    // 50)), which takes in images without a focal length; 35 and 0 leave out the upper bound; 0
    // and 0 keep only images without a focal length.
    static TJOVDLSQLStatement FocalLength(const TJOVDLXMLElement &AElement, bool ABetween)
    {
        static const TJOVDLViewLimatationXMLDeskription voc;
        const int min = Number(Named(AElement, voc.ItemFocalLengthMin()));
        const int max = Number(Named(AElement, voc.ItemFocalLengthMax()));
        QString t = QStringLiteral("(");
        t += min > 0 ? QStringLiteral("(c.focallength >= %1)").arg(min)
                     : QStringLiteral("(c.focallength is null)");
        if (min > 0 && max > 0)
            t += QStringLiteral(" and (c.focallength <= %1)").arg(max);
        else if (max > 0)
            t += QStringLiteral(" or (c.focallength <= %1)").arg(max);
        t += QLatin1Char(')');
        return TJOVDLSQLStatement(ABetween ? t : QStringLiteral("( not %1 )").arg(t));
    }

    // "notequal" leaves out exactly the one maker-and-model pair, and keeps images without camera.
    TJOVDLSQLStatement Kamera(const TJOVDLXMLElement &AElement, bool AEqual)
    {
        const QString maker = NewName();
        const QString model = NewName();
        const QString pair =
            QStringLiteral("((e.name = :%1:) and (d.name = :%2:))").arg(maker, model);
        // The null tests are needed because in SQL a comparison with null is unknown and stays
        // unknown under not, so images without camera data would drop out of the list.
        const QString other = QStringLiteral("((not %1) or (e.name is null) or (d.name is null))");
        TJOVDLSQLStatement result(AEqual ? pair : other.arg(pair));
        // The first child is the maker and the second the model, matching the order in which the
        // two names were placed in the pair.
        result.AddString(maker, Nth(AElement, 0).Text());
        result.AddString(model, Nth(AElement, 1).Text());
        return result;
    }

    // "notequal" with NOT IN, so that a name without user row leaves every image in the list.
    TJOVDLSQLStatement Owner(const TJOVDLXMLElement &AElement, bool AEqual)
    {
        const QString name = NewName();
        // For an unknown user the subselect is empty: the comparison with = is then never true and
        // no image fits, while NOT IN over an empty set is true for an image that has an owner.
        const QString form =
            AEqual
                ? QStringLiteral("( b.owner = (SELECT ID FROM jov_user y WHERE (y.name = :%1:)) )")
                : QStringLiteral(
                      "( b.owner NOT IN (SELECT ID FROM jov_user y WHERE (y.name = :%1:)) )");
        TJOVDLSQLStatement result(form.arg(name));
        result.AddString(name, Nth(AElement, 0).Text());
        return result;
    }

    TJOVDLSQLStatement Titel(const TJOVDLXMLElement &AElement, bool ALike)
    {
        const QString name = NewName();
        // Both sides are raised to upper case, so the search ignores case. The escape clause
        // follows the value directly because it belongs to the LIKE pattern that JOVDLLikeWildcard
        // prepares; the two have to agree.
        const QString form = ALike
                                 ? QStringLiteral("( Upper(b.imagename) LIKE Upper(:%1:)%2)")
                                 : QStringLiteral("( Upper(b.imagename) NOT LIKE Upper(:%1:)%2 )");
        TJOVDLSQLStatement result(form.arg(name, JOVDLLikeEscapeClause()));
        result.AddString(name, JOVDLUpperAZ(JOVDLLikeWildcard(Nth(AElement, 0).Text())));
        return result;
    }

    // Turns five flags, one per star, into ranges over a column. Example with stars 2, 3 and 5 and
    // factor 4: 2 and 3 merge, and the text becomes (((4 < f.RATING) AND (f.RATING <= 12)) OR ((16
    // < f.RATING) AND (f.RATING <= 20))). The lower end is exclusive and the upper inclusive, so
    // neighbouring stars neither overlap nor leave a gap.
    static TJOVDLSQLStatement Rating(const TJOVDLXMLElement &AElement, bool AEqual,
                                     const QString &AColumn, double AFactor)
    {
        // Six entries, so that the index equals the star number; entry 0 is not used.
        std::array<int, 6> lower{};
        std::array<int, 6> upper{};
        for (int n = 1; n <= 5; ++n) {
            bool star = false;
            if (!DocTryStrToBool(Nth(AElement, n - 1).Text(), star))
                throw EJOVDLViewLimitationError(
                    QStringLiteral("Ansichtsbeschränkung: '%1' ist kein Wahrheitswert.")
                        .arg(Nth(AElement, n - 1).Text()));
            // Negation works on the flags instead of the SQL: "not 1 and 2" becomes "3, 4 and 5".
            // Images whose column is null therefore fit neither form.
            if (!AEqual)
                star = !star;
            // Star n spans from n - 1 to n, and -1 marks an end that is not in use.
            lower[n] = star ? n - 1 : -1;
            upper[n] = star ? n : -1;
        }
        // Two chosen neighbours form one range.
        for (int n = 1; n <= 4; ++n)
            if (upper[n] == lower[n + 1])
                upper[n] = lower[n + 1] = -1;
        QString r;
        for (int n = 1; n <= 5; ++n) {
            // 0 is a valid lower end, that of star 1, so only negative values mean that no range
            // starts here.
            if (lower[n] < 0)
                continue;
            if (!r.isEmpty())
                r += QStringLiteral(" OR ");
            r += QStringLiteral("((%1 < %2)").arg(Round(lower[n] * AFactor)).arg(AColumn);
            // Looks for the end of the range opened above. After merging, the first upper end
            // still set from n onward is the matching one, and it also supplies the closing
            // bracket; the break keeps a later range from being closed here.
            for (int m = n; m <= 5; ++m)
                if (upper[m] > 0) {
                    r += QStringLiteral(" AND (%1 <= %2))")
                             .arg(AColumn)
                             .arg(Round(upper[m] * AFactor));
                    break;
                }
        }
        // No star left: no image fits, rather than "()" that no server accepts.
        if (r.isEmpty())
            return TJOVDLSQLStatement(QStringLiteral("(1 = 0)"));
        // The outer brackets hold the OR parts together when Define joins this condition to others
        // with and.
        return TJOVDLSQLStatement(QStringLiteral("(%1)").arg(r));
    }

    TJOVDLViewLimatationXMLDeskription FVoc;
    double FRatingAutoFactor;
    int FCount = 0;
};

} // namespace

TJOVDLSQLBuilder::TJOVDLSQLBuilder(const TJOVDLOptionen *AOptionen) : FOptionen(AOptionen) {}

// A null stream returns at once and leaves the present limitation in force; ViewLimitationDelete
// is the way to remove it.
void TJOVDLSQLBuilder::ViewLimitationDefine(QIODevice *AXMLStream)
{
    if (!AXMLStream)
        return;
    if (!AXMLStream->isOpen() && !AXMLStream->open(QIODevice::ReadOnly))
        throw EJOVDLViewLimitationError(
            QStringLiteral("Ansichtsbeschränkung: der Datenstrom lässt sich nicht lesen."));
    // A stream the caller has just written stands at its end and would read as empty, so it is
    // rewound. A sequential device cannot seek and is read from where it stands.
    if (!AXMLStream->isSequential())
        AXMLStream->seek(0);
    ViewLimitationDefine(AXMLStream->readAll());
}

void TJOVDLSQLBuilder::ViewLimitationDefine(const QByteArray &ADocument)
{
    // The parser call is passed as a function so that it runs inside the try block of Define,
    // where its exceptions are translated.
    Define([&] { return JOVDLParseXML(ADocument); });
}

void TJOVDLSQLBuilder::ViewLimitationDefineText(const QString &ADocument)
{
    Define([&] { return JOVDLParseXML(ADocument); });
}

// Parses, builds and checks everything in local variables before the member is touched, so a
// document that raises leaves the earlier limitation unchanged.
void TJOVDLSQLBuilder::Define(const std::function<std::unique_ptr<TJOVDLXMLElement>()> &AParse)
{
    const TJOVDLViewLimatationXMLDeskription voc;
    std::unique_ptr<TJOVDLXMLElement> root;
    try {
        // Parser errors are raised again as EJOVDLViewLimitationError, so callers meet one
        // exception type for a bad document, whether its syntax or its content is at fault.
        root = AParse();
    } catch (const Exception &e) {
        throw EJOVDLViewLimitationError(
            QStringLiteral("Ansichtsbeschränkung: %1").arg(e.Message()));
    }
    const TJOVDLXMLElement *elemente = root->FindChild(voc.Elemente());
    if (!elemente)
        throw EJOVDLViewLimitationError(
            QStringLiteral("Ansichtsbeschränkung: das Element '%1' fehlt.").arg(voc.Elemente()));

    // The factor is read once, when the limitation is defined; a later change of ViewCountMax
    // takes effect only when the document is defined again. Without options a star is one view
    // wide.
    const double factor = FOptionen ? FOptionen->ViewCountMax() / 5.0 : 1.0;
    TConditionBuilder builder(factor);
    std::vector<TJOVDLSQLStatement> conditions;
    for (int i = 0; i < elemente->ChildCount(); ++i) {
        TJOVDLSQLStatement condition = builder.Element(*elemente->Child(i));
        if (!condition.IsEmpty())
            conditions.push_back(std::move(condition));
    }

    // Only the two words of the vocabulary ever reach the text.
    const QString mode = root->Attribute(voc.ConnectMode()).toLower();
    // The connecting word matters only between two conditions, so with none or one of them an
    // unknown word is accepted.
    if (conditions.size() > 1 && mode != voc.ConnectModeAnd() && mode != voc.ConnectModeOr())
        throw EJOVDLViewLimitationError(
            QStringLiteral("Ansichtsbeschränkung: unbekannte Verknüpfung '%1'.")
                .arg(root->Attribute(voc.ConnectMode())));

    TJOVDLSQLStatement result;
    // With no usable condition the result stays empty, and storing it lifts an earlier limitation.
    if (!conditions.empty()) {
        result.Text = QStringLiteral("( ");
        // Two conditions joined by or become "( first or second )". The brackets are required
        // because WithLimitation puts AND in front, which binds more tightly than or. Append is
        // used instead of joining texts because the conditions bring named values with them.
        for (size_t i = 0; i < conditions.size(); ++i)
            result.Append(i == 0 ? QString() : QLatin1Char(' ') + mode + QLatin1Char(' '),
                          conditions[i]);
        result.Text += QStringLiteral(" )");
    }
    FViewLimitation = std::move(result);
}

void TJOVDLSQLBuilder::ViewLimitationDelete()
{
    FViewLimitation = TJOVDLSQLStatement();
}

// Expects a text that ends inside its WHERE clause. The values of the limitation come along with
// its text, so the result has to be run as a statement and not as bare text.
TJOVDLSQLStatement TJOVDLSQLBuilder::WithLimitation(const QString &AText) const
{
    TJOVDLSQLStatement result(AText);
    if (!FViewLimitation.IsEmpty())
        result.Append(QStringLiteral(" AND "), FViewLimitation);
    return result;
}

// The node id itself is the value compared with creationdate_year; the month and day lists do the
// same with their own columns.
TJOVDLSQLStatement TJOVDLSQLBuilder::SQLListDateYear(int ANodeID) const
{
    return WithLimitation(QString::fromLatin1(kSQLListDateYear).arg(ANodeID));
}

TJOVDLSQLStatement TJOVDLSQLBuilder::SQLListDateMonth(int ANodeID) const
{
    return WithLimitation(QString::fromLatin1(kSQLListDateMonth).arg(ANodeID));
}

TJOVDLSQLStatement TJOVDLSQLBuilder::SQLListDateDay(int ANodeID) const
{
    return WithLimitation(QString::fromLatin1(kSQLListDateDay).arg(ANodeID));
}

TJOVDLSQLStatement TJOVDLSQLBuilder::SQLListAlbum(int ANodeID) const
{
    return WithLimitation(QString::fromLatin1(kSQLListAlbum).arg(ANodeID));
}

// Takes no node id, because the condition is the absence of an album link and not a particular
// album.
TJOVDLSQLStatement TJOVDLSQLBuilder::SQLListNoAlbum() const
{
    return WithLimitation(QString::fromLatin1(kSQLListNoAlbum));
}

TJOVDLSQLStatement TJOVDLSQLBuilder::SQLListKeywordKat(int ANodeID) const
{
    return WithLimitation(QString::fromLatin1(kSQLListKeywordKat).arg(ANodeID));
}

TJOVDLSQLStatement TJOVDLSQLBuilder::SQLListNoKeywordKat() const
{
    return WithLimitation(QString::fromLatin1(kSQLListNoKeywordKat));
}

TJOVDLSQLStatement TJOVDLSQLBuilder::SQLListKeyword(int ANodeID) const
{
    return WithLimitation(QString::fromLatin1(kSQLListKeyword).arg(ANodeID));
}

// Rewrites the full list statement into one that yields ids and names, with the shooting date
// where the EXIF join remains. Example for album 12 without limitation and date: "select
// b.imagedata as ID, b.IMAGENAME from jov_image b, jov_album_image g WHERE (b.imagedata =
// g.image_id) and (g.status > 0) and (g.album_id = '12')". The statement object is kept and only
// its text replaced, so that the values of a limitation stay with it.
TJOVDLSQLStatement TJOVDLSQLBuilder::SQLListKeys(TJOVDLDataTreeItemTyp AItemTyp, int ANodeID,
                                                 bool AWithDate) const
{
    TJOVDLSQLStatement result = SQLList(AItemTyp, ANodeID);
    // Every list statement names its columns before its first " from " (the joins and conditions
    // follow it); only those columns are replaced.
    const qsizetype from = result.Text.indexOf(QStringLiteral(" from "), 0, Qt::CaseInsensitive);
    if (result.IsEmpty() || from < 0)
        return TJOVDLSQLStatement();
    // Must be carried over, or an image would be returned once for each of its keywords in the
    // category lists.
    const bool distinct =
        result.Text.startsWith(QStringLiteral("select distinct "), Qt::CaseInsensitive);
    QString rows = result.Text.mid(from);
    // The picture table is joined only so that an image without its pictures is not listed; its
    // rows carry the pictures themselves, which makes reading it costly on long lists. Without a
    // view limitation (whose conditions may name any of the joined tables) it is left out here,
    // and so are the outer joins that only add values to an image's row (camera, maker, rating;
    // the EXIF row too where the date is not wanted): an image without pictures is then among
    // the keys but never among the rows read whole, so the rows read whole for the first keys
    // are still the list's first ones.
    if (FViewLimitation.IsEmpty()) {
        // These two replacements belong together: taking out the table but not its condition would
        // leave an alias that no longer exists. Both search for the exact wording of the constants
        // above, so a change of spacing or order there has to be repeated here.
        rows.replace(QStringLiteral(", jov_thumbnail a"), QString());
        rows.replace(QStringLiteral("(a.id = b.imagedata) and "), QString());
        const QString valueJoins =
            QStringLiteral(" LEFT JOIN jov_exif_model d ON (c.modell = d.id) LEFT JOIN "
                           "jov_exif_manufakturer e ON (d.hersteller = e.id) LEFT JOIN "
                           "jov_imagerating f ON (f.image_id = b.imagedata)");
        // The EXIF row goes only with the joins that name it.
        if (rows.contains(valueJoins)) {
            // The joins go first because the model join refers to c.modell; without the EXIF row
            // it would have nothing to refer to.
            rows.remove(valueJoins);
            if (!AWithDate)
                rows.remove(QStringLiteral(" LEFT JOIN jov_exif c ON (c.image_id = b.imagedata)"));
        }
    }
    // The date columns depend on whether the EXIF join is still in the text, not on AWithDate
    // alone: with a limitation set the join stays, and the date is selected even if it was not
    // asked for.
    result.Text = QStringLiteral("select %1b.imagedata as ID, b.IMAGENAME%2")
                      .arg(distinct ? QStringLiteral("distinct ") : QString(),
                           rows.contains(QStringLiteral(" jov_exif c "))
                               ? QStringLiteral(", c.IMAGE_ID, c.SHOOTINGDATE")
                               : QString()) +
                  rows;
    return result;
}

// Reads whole rows for chosen ids, such as a portion of those from SQLListKeys; a.id equals the
// b.imagedata returned there. Node condition and limitation still apply, so an id that no longer
// fits is missing from the result. The statement sets no order, so rows need not come in the order
// of AIDs.
TJOVDLSQLStatement TJOVDLSQLBuilder::SQLListOf(TJOVDLDataTreeItemTyp AItemTyp, int ANodeID,
                                               const std::vector<int> &AIDs) const
{
    TJOVDLSQLStatement result = SQLList(AItemTyp, ANodeID);
    // An empty id list returns the statement for the complete list, not for no rows; a caller with
    // nothing to fetch must not run it.
    if (result.IsEmpty() || AIDs.empty())
        return result;
    TJOVDLSQLStatement ids;
    // The ids are bound as values, and the returned text fills the IN list. The LISTID prefix
    // keeps their names apart from the VL names of the limitation, which is already part of the
    // statement.
    const QString names = ids.AddIntegerList(QStringLiteral("LISTID"), AIDs);
    ids.Text = QStringLiteral("(a.id in (%1))").arg(names);
    result.Append(QStringLiteral(" AND "), ids);
    return result;
}

TJOVDLSQLStatement TJOVDLSQLBuilder::SQLList(TJOVDLDataTreeItemTyp AItemTyp, int ANodeID) const
{
    switch (AItemTyp) {
    case tIDBDatumJahr:
        return SQLListDateYear(ANodeID);
    case tIDBDatumMonat:
        return SQLListDateMonth(ANodeID);
    case tIDBDatumTag:
        return SQLListDateDay(ANodeID);
    case tIDBAlbumItem:
        return SQLListAlbum(ANodeID);
    case tIDBNoAlbum:
        return SQLListNoAlbum();
    case tIDBKeywordKatItem:
        return SQLListKeywordKat(ANodeID);
    case tIDBNoKeywordKat:
        return SQLListNoKeywordKat();
    case tIDBKeywordItem:
        return SQLListKeyword(ANodeID);
    // Node types without an image list give an empty statement, which SQLListKeys and SQLListOf
    // pass on; callers have to test for it before running the result.
    default:
        return TJOVDLSQLStatement();
    }
}
