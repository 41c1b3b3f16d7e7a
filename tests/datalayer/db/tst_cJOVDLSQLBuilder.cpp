// The SQL builder at text level: the view-limitation document becomes one condition with its
// values bound, appended to every image-list statement.

#include "cJOVDLOptionen.h"
#include "cJOVDLSQLBuilder.h"
#include "cJOVDLViewLimatationXMLDeskription.h"
#include "uJOVDLXMLDocument.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

const TJOVDLViewLimatationXMLDeskription V;

// A document as the view-limitation editor writes it.
class Doc
{
public:
    // The mode is stored on the root and joins the elements. It shows in the resulting condition
    // once there are two of them, as in the row "or of owner and camera".
    explicit Doc(const QString &AMode = QStringLiteral("and")) : FRoot(V.Root())
    {
        FRoot.SetAttribute(V.ConnectMode(), AMode);
        FElemente = FRoot.AddChild(V.Elemente());
    }
    // Values become child elements in the order given. The builder finds them by name: the row
    // "size notbetween" passes the maximum first and still expects each bound in its own place.
    // Returning the same Doc lets calls be chained on a temporary.
    Doc &Add(const QString &ATyp, const QString &AFilterTyp,
             const QList<QPair<QString, QString>> &AValues)
    {
        TJOVDLXMLElement *e = FElemente->AddChild(V.Element());
        e->SetAttribute(V.Typ(), ATyp);
        e->SetAttribute(V.FilterTyp(), AFilterTyp);
        for (const auto &[name, value] : AValues)
            e->AddChild(name, value);
        return *this;
    }
    // AChosen lists the chosen stars as digits: "124" writes star1, star2 and star4 as True, star3
    // and star5 as False. Five children are written whatever is chosen, so a document with a star
    // missing has to be built through Add.
    Doc &Stars(const QString &ATyp, const QString &AFilterTyp, const QString &AChosen)
    {
        QList<QPair<QString, QString>> v;
        for (int i = 1; i <= 5; ++i)
            v.append({QStringLiteral("star%1").arg(i), AChosen.contains(QString::number(i))
                                                           ? QStringLiteral("True")
                                                           : QStringLiteral("False")});
        return Add(ATyp, AFilterTyp, v);
    }
    // The bytes are returned by value, so they stay valid after the temporary Doc of a chained
    // call is gone.
    QByteArray Bytes() const { return JOVDLWriteXML(FRoot); }

private:
    TJOVDLXMLElement FRoot;
    // Points to the child that FRoot.AddChild returned in the constructor. It is not deleted here
    // and must not be used once FRoot is gone.
    TJOVDLXMLElement *FElemente;
};

// Each call makes a new builder, so no limitation is carried over from one row to the next. The
// options are declared before the builder because it receives their address and must not outlive
// them. LiteralText writes the bound values into the condition, which lets the tests compare a
// single string.
QString Condition(const QByteArray &ADoc, int AViewCountMax = 0)
{
    TJOVDLOptionen options;
    options.SetViewCountMax(AViewCountMax);
    TJOVDLSQLBuilder builder(&options);
    builder.ViewLimitationDefine(ADoc);
    return builder.ViewLimitation().LiteralText();
}

// The complete statement for a year without any limitation; %1 takes the year. Tests compare it
// for equality, so a change to the columns, joins or spacing in the builder has to be repeated
// here.
const QString kYear = QStringLiteral(
    "select b.*,c.*,d.name as ModelName,e.name as HerstellerName,a.id,f.rating from jov_image b "
    "LEFT "
    "JOIN jov_exif c ON (c.image_id = b.imagedata) LEFT JOIN jov_exif_model d ON (c.modell = d.id) "
    "LEFT JOIN jov_exif_manufakturer e ON (d.hersteller = e.id) LEFT JOIN jov_imagerating f ON "
    "(f.image_id = b.imagedata), jov_thumbnail a WHERE (a.id = b.imagedata) and (creationdate_year "
    "= '%1')");

} // namespace

TEST(SQLBuilder, ConditionsOfEachElementType)
{
    struct Row
    {
        // Printed when the row fails, to tell which one it was.
        const char *What;
        QByteArray D;
        QString Expected;
    };
    // The size is computed by a subselect on the image's own id. It stands twice in each size
    // condition, and arg() replaces both occurrences of %1.
    const QString size =
        QStringLiteral("(SELECT orgwidth*orgheight FROM jov_imagedata WHERE (id = a.id))");
    // Size bounds are exclusive, focal length bounds inclusive. A minimum focal length of 0 also
    // admits images without one (is null), and a maximum of 0 means no upper bound. In titles *
    // becomes % and ? becomes _, while a typed % or _ is escaped with !. A star spans four rating
    // points, star n covering 4(n-1) < rating <= 4n, and neighbours merge: "124" gives 0 to 8 and
    // 12 to 16. A negated camera adds null tests, because NOT over a null comparison is not true
    // in SQL and would drop images without camera data.
    const std::vector<Row> rows = {
        {"size between",
         Doc()
             .Add("imagesize", "between", {{"minimagesize", "100000"}, {"maximagesize", "800000"}})
             .Bytes(),
         QStringLiteral("( ((100000 < %1 ) and (%1 < 800000)) )").arg(size)},
        {"size notbetween",
         Doc()
             .Add("imagesize", "notbetween",
                  {{"maximagesize", "800000"}, {"minimagesize", "100000"}})
             .Bytes(),
         QStringLiteral("( ((100000 > %1 ) or (%1 > 800000)) )").arg(size)},
        {"focal between",
         Doc()
             .Add("focallength", "between", {{"minfocallength", "18"}, {"maxfocallength", "55"}})
             .Bytes(),
         QStringLiteral("( ((c.focallength >= 18) and (c.focallength <= 55)) )")},
        {"focal from 0",
         Doc()
             .Add("focallength", "between", {{"minfocallength", "0"}, {"maxfocallength", "50"}})
             .Bytes(),
         QStringLiteral("( ((c.focallength is null) or (c.focallength <= 50)) )")},
        {"focal from 0 not",
         Doc()
             .Add("focallength", "notbetween", {{"minfocallength", "0"}, {"maxfocallength", "50"}})
             .Bytes(),
         QStringLiteral("( ( not ((c.focallength is null) or (c.focallength <= 50)) ) )")},
        {"focal open end",
         Doc()
             .Add("focallength", "between", {{"minfocallength", "200"}, {"maxfocallength", "0"}})
             .Bytes(),
         QStringLiteral("( ((c.focallength >= 200)) )")},
        {"camera equal",
         Doc().Add("kamera", "equal", {{"manufakturer", "CANON"}, {"model", "EOS 5D"}}).Bytes(),
         QStringLiteral("( ((e.name = 'CANON') and (d.name = 'EOS 5D')) )")},
        {"owner notequal", Doc().Add("owner", "notequal", {{"owner", "O'Brien\\"}}).Bytes(),
         QStringLiteral("( ( b.owner NOT IN (SELECT ID FROM jov_user y WHERE (y.name = "
                        "'O''Brien\\')) ) )")},
        {"title like", Doc().Add("imagetitel", "like", {{"titel", "Ur*aub?"}}).Bytes(),
         QStringLiteral("( ( Upper(b.imagename) LIKE Upper('UR%AUB_') ESCAPE '!') )")},
        {"title notlike, 50% and _ literal",
         Doc().Add("imagetitel", "notlike", {{"titel", "50%_x*"}}).Bytes(),
         QStringLiteral("( ( Upper(b.imagename) NOT LIKE Upper('50!%!_X%') ESCAPE '!' ) )")},
        {"stars 1 2 4", Doc().Stars("ratingman", "equal", "124").Bytes(),
         QStringLiteral("( (((0 < f.RATING) AND (f.RATING <= 8)) OR ((12 < f.RATING) AND "
                        "(f.RATING <= 16))) )")},
        {"all stars", Doc().Stars("ratingman", "equal", "12345").Bytes(),
         QStringLiteral("( (((0 < f.RATING) AND (f.RATING <= 20))) )")},
        {"stars not 3", Doc().Stars("ratingman", "notequal", "3").Bytes(),
         QStringLiteral("( (((0 < f.RATING) AND (f.RATING <= 8)) OR ((12 < f.RATING) AND "
                        "(f.RATING <= 20))) )")},
        {"no star: nothing fits", Doc().Stars("ratingman", "equal", "").Bytes(),
         QStringLiteral("( (1 = 0) )")},
        {"all stars excluded", Doc().Stars("ratingauto", "notequal", "12345").Bytes(),
         QStringLiteral("( (1 = 0) )")},
        {"or of owner and camera",
         Doc(QStringLiteral("or"))
             .Add("owner", "equal", {{"owner", "anna"}})
             .Add("kamera", "notequal", {{"manufakturer", "NIKON"}, {"model", "D70"}})
             .Bytes(),
         QStringLiteral("( ( b.owner = (SELECT ID FROM jov_user y WHERE (y.name = 'anna')) ) or "
                        "((not ((e.name = 'NIKON') and (d.name = 'D70'))) or (e.name is null) or "
                        "(d.name is null)) )")},
        {"unknown type adds nothing",
         Doc()
             .Add("Owner", "equal", {{"owner", "x"}})
             .Add("owner", "equal", {{"owner", "y"}})
             .Bytes(),
         QStringLiteral("( ( b.owner = (SELECT ID FROM jov_user y WHERE (y.name = 'y')) ) )")},
        {"no condition: no limitation", Doc().Add("colour", "equal", {{"c", "red"}}).Bytes(),
         QString()},
    };
    // EXPECT rather than ASSERT, so one failing row does not hide the results of the others.
    for (const Row &r : rows)
        EXPECT_EQ(r.Expected, Condition(r.D)) << r.What;
}

TEST(SQLBuilder, AutomaticRatingScalesWithTheHighestViewCount)
{
    // With a highest count of 12 a star is 12 / 5 = 2.4 views wide. Star 3 runs from 4.8 to 7.2,
    // which as whole numbers gives 5 < count <= 7.
    EXPECT_EQ(QStringLiteral("( (((5 < b.VIEWCOUNT) AND (b.VIEWCOUNT <= 7))) )"),
              Condition(Doc().Stars("ratingauto", "equal", "3").Bytes(), 12));
    // Without options the expected bounds are those of a highest count of 5, one view per star:
    // stars 4 and 5 merge to 3 < count <= 5.
    TJOVDLSQLBuilder withoutOptions(nullptr);
    withoutOptions.ViewLimitationDefine(Doc().Stars("ratingauto", "equal", "45").Bytes());
    EXPECT_EQ(QStringLiteral("( (((3 < b.VIEWCOUNT) AND (b.VIEWCOUNT <= 5))) )"),
              withoutOptions.ViewLimitation().LiteralText());
}

TEST(SQLBuilder, ValuesNeverEnterTheText)
{
    TJOVDLSQLBuilder builder(nullptr);
    builder.ViewLimitationDefine(
        Doc()
            .Add("kamera", "equal", {{"manufakturer", "X') OR ('1'='1"}, {"model", ":VL1:"}})
            .Add("imagetitel", "like", {{"titel", "Müller 50%"}})
            .Bytes());
    // The album id is written into the statement text and not bound, so the three values counted
    // below come from the limitation alone.
    const TJOVDLSQLStatement list = builder.SQLListAlbum(5);
    EXPECT_FALSE(list.Text.contains(QLatin1String("OR ('1'")));
    EXPECT_FALSE(list.Text.contains(QLatin1String("Müller")));
    // ASSERT, because the lines below index into the list and must not run if it is shorter.
    ASSERT_EQ(3u, list.Values.size());
    EXPECT_EQ(QStringLiteral("X') OR ('1'='1"), list.Values[0].Value.toString());
    EXPECT_EQ(QStringLiteral(":VL1:"), list.Values[1].Value.toString());
    // Just the ASCII letters are raised, so the ü stays small; upper-casing by Unicode rules would
    // give Ü and fail here. The typed % is escaped, as it is in the condition rows.
    EXPECT_EQ(QStringLiteral("MüLLER 50!%"), list.Values[2].Value.toString());
    // In the literal form each quote inside a value is doubled, which keeps the whole input within
    // one SQL string.
    EXPECT_TRUE(list.LiteralText().contains(QLatin1String("(e.name = 'X'') OR (''1''=''1')")));
}

TEST(SQLBuilder, FaultyDocumentsRaiseAndKeepThePreviousLimitation)
{
    // Each document breaks one rule: it must be well-formed XML with an elemente node, sizes must
    // be plain integers ("1e5" is refused), required values must be present, and the five stars
    // must all be there and be Boolean. The last row needs two elements, since the joining word is
    // placed between conditions and goes into the SQL text itself.
    const std::pair<const char *, QByteArray> rows[] = {
        {"not XML", QByteArray("<viewlimitation><elemente>")},
        {"no elemente", QByteArray("<viewlimitation connectmode=\"and\"/>")},
        {"size no integer",
         Doc()
             .Add("imagesize", "between", {{"minimagesize", "1e5"}, {"maximagesize", "2"}})
             .Bytes()},
        {"size max missing", Doc().Add("imagesize", "between", {{"minimagesize", "1"}}).Bytes()},
        {"camera model missing", Doc().Add("kamera", "equal", {{"manufakturer", "CANON"}}).Bytes()},
        {"owner value missing", Doc().Add("owner", "equal", {}).Bytes()},
        {"title value missing", Doc().Add("imagetitel", "like", {}).Bytes()},
        {"four stars",
         Doc()
             .Add("ratingman", "equal",
                  {{"star1", "True"}, {"star2", "True"}, {"star3", "True"}, {"star4", "True"}})
             .Bytes()},
        {"star no Boolean", Doc()
                                .Add("ratingman", "equal",
                                     {{"star1", "ja"},
                                      {"star2", "True"},
                                      {"star3", "True"},
                                      {"star4", "True"},
                                      {"star5", "True"}})
                                .Bytes()},
        {"joining word", Doc(QStringLiteral("and 1=1 or"))
                             .Add("owner", "equal", {{"owner", "a"}})
                             .Add("owner", "equal", {{"owner", "b"}})
                             .Bytes()},
    };
    // One builder serves all the rows, so a document applied halfway before the exception would
    // show up in the comparison that follows it.
    TJOVDLSQLBuilder builder(nullptr);
    builder.ViewLimitationDefine(Doc().Add("owner", "equal", {{"owner", "anna"}}).Bytes());
    const QString before = builder.ViewLimitation().LiteralText();
    for (const auto &[what, doc] : rows) {
        EXPECT_THROW(builder.ViewLimitationDefine(doc), EJOVDLViewLimitationError) << what;
        EXPECT_EQ(before, builder.ViewLimitation().LiteralText()) << what;
    }
}

TEST(SQLBuilder, StreamsNullStreamAndDelete)
{
    TJOVDLSQLBuilder builder(nullptr);
    QByteArray bytes = Doc().Add("owner", "equal", {{"owner", "Müller"}}).Bytes();
    // QBuffer works on the given array without copying it, so bytes has to outlive the stream.
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    // Leaves the stream at its end. The full condition is still expected, so the builder must read
    // from the start and not from the current position.
    stream.seek(bytes.size());
    builder.ViewLimitationDefine(&stream);
    EXPECT_EQ(
        QStringLiteral("( ( b.owner = (SELECT ID FROM jov_user y WHERE (y.name = 'Müller')) ) )"),
        builder.ViewLimitation().LiteralText());
    builder.ViewLimitationDefineText(
        JOVDLWriteXMLText(*JOVDLParseXML(Doc().Add("owner", "equal", {{"owner", "Zoë"}}).Bytes())));
    EXPECT_EQ(
        QStringLiteral("( ( b.owner = (SELECT ID FROM jov_user y WHERE (y.name = 'Zoë')) ) )"),
        builder.ViewLimitation().LiteralText());
    // A null stream leaves the current limitation in place; removing it takes
    // ViewLimitationDelete. The cast selects the stream overload.
    builder.ViewLimitationDefine(static_cast<QIODevice *>(nullptr));
    EXPECT_FALSE(builder.ViewLimitation().IsEmpty());
    builder.ViewLimitationDelete();
    EXPECT_TRUE(builder.ViewLimitation().IsEmpty());
    // After the delete the statement is again exactly the plain one, with no leftover AND.
    EXPECT_EQ(kYear.arg(1999), builder.SQLListDateYear(1999).Text);
}

TEST(SQLBuilder, ListStatementsByNodeKindCarryTheLimitation)
{
    TJOVDLSQLBuilder builder(nullptr);
    // The end of the statement expected for each node kind with id 42. The two kinds for images
    // without album or keyword category do not use the id, so it is absent from their text.
    const std::pair<TJOVDLDataTreeItemTyp, const char *> kinds[] = {
        {tIDBDatumJahr, "(creationdate_year = '42')"},
        {tIDBDatumMonat, "(creationdate_month = '42')"},
        {tIDBDatumTag, "(creationdate_day = '42')"},
        {tIDBAlbumItem, "(g.album_id = '42')"},
        {tIDBNoAlbum, "NOT EXISTS (select * from jov_album_image f where (f.image_id = "
                      "b.imagedata) and (f.status > 0))"},
        {tIDBKeywordKatItem, "(schlagwort_kat_id = '42')))"},
        {tIDBNoKeywordKat, "(g.schlagwort_id not in (select schlagwort_id from jov_sw_kat_sw) )"},
        {tIDBKeywordItem, "(g.schlagwort_id = '42')"},
    };
    for (const auto &[kind, tail] : kinds) {
        const QString text = builder.SQLList(kind, 42).Text;
        // Without a limitation nothing may follow the node's own condition.
        EXPECT_TRUE(text.endsWith(QLatin1String(tail))) << tail;
        // Of the thumbnail only the id: the picture stays in the catalogue.
        EXPECT_TRUE(text.contains(QLatin1String("a.id,f.rating from "))) << tail;
        EXPECT_FALSE(text.contains(QLatin1String("a.*"))) << tail;
    }
    // The album root has no image list of its own and yields an empty statement.
    EXPECT_TRUE(builder.SQLList(tIDBAlbumRoot, 42).IsEmpty());
    EXPECT_EQ(kYear.arg(7), builder.SQLListDateYear(7).Text);

    builder.ViewLimitationDefine(Doc().Add("owner", "equal", {{"owner", "anna"}}).Bytes());
    for (const auto &[kind, tail] : kinds) {
        const TJOVDLSQLStatement st = builder.SQLList(kind, 42);
        // The limitation follows the node's condition directly, in its own outer parentheses.
        // These matter for documents joined with "or": AND binds tighter, so without them the
        // second alternative would match images outside the node.
        EXPECT_TRUE(st.Text.contains(QLatin1String(tail) + QStringLiteral(" AND ( ( b.owner =")))
            << tail;
        // The one bound value is the owner's name; the id 42 stays part of the text for these
        // kinds.
        EXPECT_EQ(1u, st.Values.size());
    }
}
