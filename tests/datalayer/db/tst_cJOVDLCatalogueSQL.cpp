// Every statement of the catalogue and every image-list statement of the SQL builder on a fresh
// catalogue of the real MariaDB server and of an embedded Firebird file, through the facade, with
// texts that break pasted SQL: O'Brien\, Müller, 50%, Haus/haus.

#include "cJOVDLDBSQL.h"
#include "cJOVDLOptionen.h"
#include "cJOVDLSQLBuilder.h"
#include "cJOVDLViewLimatationXMLDeskription.h"
#include "catalogue_seed.h"
#include "claZQGeneralDB.h"
#include "claZQGeneralDBQuery.h"
#include "uJOVDLXMLDocument.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <map>

using testcat::System;

namespace {

// Shorthand for the process-wide statement catalogue. It returns a reference to the object behind
// GlobalDBSQL(), so field names and statements in the tests come from the same instance.
const TJOVDLDBSQL &S()
{
    return *GlobalDBSQL();
}

// The text ends in one backslash after the C++ escape is resolved. In a pasted MySQL literal that
// backslash would swallow the closing quote, and the apostrophe would end the literal early.
const QString kOBrien = QStringLiteral("O'Brien\\");
const QString kMueller = QStringLiteral("Müller");

// Each test runs once per database system, with a catalogue and a connection of its own. The tests
// call Seed() themselves, so SetUp() leaves the catalogue without the sample rows.
class CatalogueSQL : public testing::TestWithParam<System>
{
protected:
    void SetUp() override
    {
        // The SelectVersion case expects major version "4", matching the 4 passed here, so the two
        // have to change together.
        JOV_MAKE_CATALOGUE(FCat, GetParam(), 4);
        FDB.SetDriver(FCat->Driver());
        FDB.Connect(FCat->ConnectionString());
        // A fatal failure in SetUp() makes GoogleTest skip the test body, so no statement runs on
        // a closed connection.
        ASSERT_TRUE(FDB.Connected());
    }

    bool IsMariaDB() const { return GetParam() == System::MariaDB; }

    // A parameterised statement of the catalogue with its values.
    TJOVDLSQLStatement P(const QString &AText) const { return TJOVDLSQLStatement(AText); }

    int Exec(const TJOVDLSQLStatement &AStatement) { return FSeed.Exec(AStatement); }

    // Returns one integer field through the seeding helper. The lookup cases rely on -1 when no
    // row matches, for example the author "50x" while just "50%" is stored.
    int One(const TJOVDLSQLStatement &AStatement, const QString &AField)
    {
        return FSeed.One(AStatement, AField);
    }

    // The field of every row joined by "|", sorted unless the statement orders its rows itself.
    QString Col(const TJOVDLSQLStatement &AStatement, const QString &AField, bool ASort = true)
    {
        // Opens the statement on the fixture's connection and walks it to the end. No rows give an
        // empty text, while a NULL field gives the word NULL, so the two can be told apart in an
        // expected value.
        std::unique_ptr<TZQGeneralDBQuery> q = JOVDLOpenSQL(FDB, AStatement);
        QStringList values;
        while (!q->Eof()) {
            values.append(q->FieldIsNull(AField) ? QStringLiteral("NULL")
                                                 : q->FieldAsString(AField));
            q->Next();
        }
        // Sorting makes the result independent of the server's row order. QStringList sorts by
        // character code, so capitals come before small letters: the keywords of A and B become
        // "50%|Haus|Müller|haus". Pass false where the statement's own ORDER BY is what is being
        // tested.
        if (ASort)
            values.sort();
        return values.join(QLatin1Char('|'));
    }

    // Counts by fetching each row, so a statement is run to its end even where a case just needs
    // to know that nothing is left.
    int Rows(const TJOVDLSQLStatement &AStatement)
    {
        std::unique_ptr<TZQGeneralDBQuery> q = JOVDLOpenSQL(FDB, AStatement);
        int n = 0;
        for (; !q->Eof(); q->Next())
            ++n;
        return n;
    }

    // Returns void because the ASSERT macros inside need it. They leave just this function, so a
    // test has to check HasFatalFailure() after the call before it uses the ids.
    void Seed();

    // The order of these members matters. FSeed takes the address of FDB, and Id is bound to a map
    // inside FSeed, so each must follow what it refers to. Destruction runs backwards, so the
    // connection goes before the catalogue it is connected to.
    std::unique_ptr<testcat::TTestCatalogue> FCat;
    TZQGeneralDB FDB;
    testcat::TCatalogueSeed FSeed{GetParam(), &FDB};
    // Maps the short seed keys to database ids; keywords are stored under "K:" plus their text,
    // such as "K:Haus". Reading an unknown key with [] inserts 0 instead of failing, so a mistyped
    // key shows up as a wrong result.
    std::map<QString, int> &Id = FSeed.Id;
};

// Three images: A (CANON, 2 stars, in an album), B (NIKON with GPS, 4 stars, album link removed,
// in a meta album), C (no camera data, no rating, no album).
void CatalogueSQL::Seed()
{
    testcat::TCatalogueSeed &s = FSeed;
    // The length 8 is given explicitly because the bytes contain a zero: five letters, the zero, a
    // quote and a backslash. Without it the array would stop after "thumb".
    s.Thumb = QByteArray("thumb\0'\\", 8);
    s.Preview = QByteArray("preview");
    s.Original = QByteArray(3000, 'o');
    s.AddUser("U1", kOBrien);
    s.AddUser("U2", kMueller);
    // Reads both users back by name at once. A quote, backslash or umlaut damaged on the way in or
    // out stops the seeding here, before images are attached to these owners.
    ASSERT_EQ(Id["U1"], One(S().SelectUserID(kOBrien), S().FieldID()));
    ASSERT_EQ(Id["U2"], One(S().SelectUserID(kMueller), S().FieldID()));
    s.AddAutor("Autor", QStringLiteral("50%"));
    s.AddSource("Src", QStringLiteral("client'1"));
    s.AddDate("Y", QStringLiteral("2024"));
    // The last argument names the parent, so the tree is 2024, then 05.2024, then 17.05.2024.
    // Parents have to be added first because their id is looked up by key.
    s.AddDate("M", QStringLiteral("05.2024"), "Y");
    s.AddDate("D", QStringLiteral("17.05.2024"), "M");

    s.AddManufacturer("MK1", QStringLiteral("CANON"));
    s.AddManufacturer("MK2", QStringLiteral("NIKON"));
    s.AddModel("MD1", "MK1", QStringLiteral("EOS 5D"));
    s.AddModel("MD2", "MK2", QStringLiteral("D70"));

    // A and B have titles that differ in the third character, "50%" against "50x". A percent sign
    // taken as a wildcard would therefore find both, which the title cases would notice. A has
    // 1000 x 800 = 800000 pixels.
    s.AddImage("A", {.Titel = QStringLiteral("50% ") + kOBrien,
                     .Fingerprint = QStringLiteral("0123456789ABCDEF"),
                     .OrgWidth = 1000,
                     .OrgHeight = 800});
    // B alone names an owner; the owner cases expect A and C to belong to U1. Its fingerprint
    // carries a percent sign, quote and backslash for SelectFingerPrintCount, and its size is 2000
    // x 1500 = 3000000 pixels.
    s.AddImage("B", {.Titel = QStringLiteral("50x ") + kMueller,
                     .Fingerprint = QStringLiteral("50%'\\"),
                     .Owner = "U2",
                     .OrgWidth = 2000,
                     .OrgHeight = 1500});
    // C gets no EXIF, rating, keyword or album, which makes it the image that shows how statements
    // treat missing rows. Its title equals the keyword "haus", and its size is 100 pixels.
    s.AddImage("C", {.Titel = QStringLiteral("haus"),
                     .Fingerprint = QStringLiteral("FEDCBA9876543210"),
                     .OrgWidth = 10,
                     .OrgHeight = 10});

    // No focal length is given for A, yet the focal length cases expect it in the range 0 to 100.
    s.AddExif("A", {.Model = "MD1", .ExposureProgram = 2, .IsoSpeed = 100});
    // The GPS record has to exist before B's EXIF data, which refers to it by this key. Two of its
    // text fields consist of a lone quote.
    s.AddGps(
        "GPS",
        {.Differential = 2, .Ref = QStringLiteral("'"), .DestDistanceRef = QStringLiteral("'")});
    s.AddExif("B", {.Model = "MD2",
                    .Date = 45430.25,
                    .ExposureTime = 0.5,
                    .FNumber = 8,
                    .ExposureProgram = 1,
                    .IsoSpeed = 400,
                    .SubjectDistance = 10,
                    .FocalLength = 200,
                    .Gps = "GPS"});
    s.AddCalcValues("A", 128, 0.25, 0.75);
    s.AddRating("A", 8);
    s.AddRating("B", 16);

    // Haus and haus differ only in case, and 50% and 50x only where a wildcard would match, so an
    // inexact lookup can return the wrong id.
    for (const QString &k :
         {QStringLiteral("Haus"), QStringLiteral("haus"), QStringLiteral("Hause"),
          QStringLiteral("50%"), QStringLiteral("50x"), kOBrien, kMueller}) {
        s.AddKeyword(k);
        // Checks each keyword directly after it is added, when later ones do not exist yet. The
        // SelectKeywordID cases repeat this for Haus, haus and 50% once the similar texts are all
        // present.
        EXPECT_EQ(s.Kw(k), One(S().SelectKeywordID(k), S().FieldID())) << k.toStdString();
    }
    // The last argument is the link status. The 0 for 50x on B keeps that keyword out of
    // SelectKeywordsImageList, while SelectKeywords4DeleteComplete is still expected to return it.
    s.Link(QStringLiteral("Haus"), "A", 1);
    s.Link(QStringLiteral("50%"), "A", 1);
    s.Link(QStringLiteral("haus"), "B", 1);
    s.Link(kMueller, "B", 1);
    s.Link(QStringLiteral("50x"), "B", 0);

    s.AddCategory("Cat1", QStringLiteral("Orte'n"));
    s.AddCategory("Cat2", QStringLiteral("Stadt"), "Cat1");
    // Haus is an active member of Cat1, haus has status 0. The category's keyword list therefore
    // shows Haus alone, yet haus is also missing from the keywords without a category.
    s.CategoryKeyword("Cat1", QStringLiteral("Haus"), 1);
    s.CategoryKeyword("Cat1", QStringLiteral("haus"), 0);
    // Haus gets two related keywords, so the likeliness filter has a pair to separate: "50" must
    // find both, "50%" only the one with a real percent sign.
    s.MatrixEntry(QStringLiteral("Haus"), QStringLiteral("50%"));
    s.MatrixEntry(QStringLiteral("Haus"), QStringLiteral("50x"));

    s.AddMeta("Meta", QStringLiteral("Meta'1"), QByteArray("<metadata/>"));
    s.AddAlbum("Al1", "U1", QStringLiteral("Urlaub'24"), QByteArray("Ferien\\"));
    s.AddAlbum("Al2", "U1", QStringLiteral("Sub"), QByteArray(), "Al1");
    // Al3 and its child Al4 share the meta entry, which gives the count of 2 expected by the meta
    // data cases.
    s.AddAlbum("Al3", "U2", QStringLiteral("Auto"), QByteArray("x"), nullptr, "Meta");
    s.AddAlbum("Al4", "U2", QStringLiteral("Auto2"), QByteArray("y"), "Al3", "Meta");
    // B has status 0 in Al1 and 2 in Al3. The list of Al1 must leave B out, but B must not appear
    // among the images without an album either, so status 2 counts as membership there.
    for (const auto &[album, image, status] :
         {std::tuple{"Al1", "A", 1}, std::tuple{"Al1", "B", 0}, std::tuple{"Al3", "B", 2}})
        s.AlbumImage(album, image, status);
}

} // namespace

namespace {

// One check of the table in EveryStatementRunsWithHostileValues. Actual is a function so that its
// statement runs when the loop reaches it; Expected is computed while the table is built, before
// any case has changed the data.
struct Case
{
    const char *Name;
    std::function<QString()> Actual;
    QString Expected;
};

QString N(int AValue)
{
    return QString::number(AValue);
}

// A view-limitation document of one element (or two, joined by AMode).
QByteArray Limit(const QString &ATyp, const QString &AFilterTyp,
                 const QList<QPair<QString, QString>> &AValues,
                 const QString &AMode = QStringLiteral("and"), const QString &ATyp2 = QString(),
                 const QString &AFilterTyp2 = QString(),
                 const QList<QPair<QString, QString>> &AValues2 = {})
{
    // Builds the limitation as XML: the root carries the connect mode, and below one container
    // each element has its type and filter type as attributes and its values as child nodes.
    const TJOVDLViewLimatationXMLDeskription v;
    TJOVDLXMLElement root(v.Root());
    root.SetAttribute(v.ConnectMode(), AMode);
    TJOVDLXMLElement *elemente = root.AddChild(v.Elemente());
    auto add = [&](const QString &typ, const QString &filterTyp,
                   const QList<QPair<QString, QString>> &values) {
        TJOVDLXMLElement *e = elemente->AddChild(v.Element());
        e->SetAttribute(v.Typ(), typ);
        e->SetAttribute(v.FilterTyp(), filterTyp);
        for (const auto &[name, value] : values)
            e->AddChild(name, value);
    };
    add(ATyp, AFilterTyp, AValues);
    // An empty second type means a one-element document. The connect mode is on the root even
    // then, with "and" as the default.
    if (!ATyp2.isEmpty())
        add(ATyp2, AFilterTyp2, AValues2);
    return JOVDLWriteXML(root);
}

// Builds the five star flags of a rating limitation. Each digit in AChosen switches its star on:
// "2" gives star2 True and the other four False, and an empty text gives five times False.
QList<QPair<QString, QString>> Stars(const QString &AChosen)
{
    QList<QPair<QString, QString>> v;
    for (int i = 1; i <= 5; ++i)
        v.append({QStringLiteral("star%1").arg(i), AChosen.contains(QString::number(i))
                                                       ? QStringLiteral("True")
                                                       : QStringLiteral("False")});
    return v;
}

} // namespace

// The list statements carry the thumbnail's id, never the picture: the reader does not read it, and
// a large list would drag every thumbnail through the connection.
TEST_P(CatalogueSQL, ImageListsSelectTheThumbnailIdNotThePicture)
{
    Seed();
    // Seed() can stop halfway on a failed ASSERT, and the ids used below would then be 0.
    ASSERT_FALSE(HasFatalFailure());
    TJOVDLSQLBuilder builder(nullptr);
    // The ids are chosen so that each list has at least one image, for example B for the keyword
    // haus and C for the list without an album.
    const std::pair<const char *, TJOVDLSQLStatement> lists[] = {
        {"year", builder.SQLListDateYear(Id["Y"])},
        {"month", builder.SQLListDateMonth(Id["M"])},
        {"day", builder.SQLListDateDay(Id["D"])},
        {"album", builder.SQLListAlbum(Id["Al1"])},
        {"no album", builder.SQLListNoAlbum()},
        {"keyword category", builder.SQLListKeywordKat(Id["Cat1"])},
        {"no keyword category", builder.SQLListNoKeywordKat()},
        {"keyword", builder.SQLListKeyword(Id["K:haus"])},
    };
    for (const auto &[what, statement] : lists) {
        std::unique_ptr<TZQGeneralDBQuery> q = JOVDLOpenSQL(FDB, statement);
        // An empty list would pass the row checks below without testing anything, so at least one
        // row is required. The ASSERT also ends the test at the first list that comes back empty.
        ASSERT_FALSE(q->Eof()) << what;
        // The column itself must be absent from the result. An empty picture column would not do,
        // and the name of the list is printed on failure.
        EXPECT_FALSE(q->FieldExists(S().FieldThumbnail())) << what;
        for (; !q->Eof(); q->Next()) {
            EXPECT_GT(q->FieldAsInteger(S().FieldID()), 0) << what;
            EXPECT_FALSE(q->FieldAsString(S().FieldImagename()).isEmpty()) << what;
        }
    }
}

TEST_P(CatalogueSQL, EveryStatementRunsWithHostileValues)
{
    Seed();
    ASSERT_FALSE(HasFatalFailure());
    // These repeat the titles from Seed() and are also in sorted order, so a joined list such as
    // "a|b|c" matches what Col returns.
    const QString a = QStringLiteral("50% ") + kOBrien;
    const QString b = QStringLiteral("50x ") + kMueller;
    const QString c = QStringLiteral("haus");
    const QString proto = FCat->Protocol();
    TJOVDLOptionen options;
    // The maximum of 5 goes to the builder through the options and matters for the automatic
    // rating case. The options are declared before the builder and so outlive it.
    options.SetViewCountMax(5);
    TJOVDLSQLBuilder builder(&options);
    // The image titles of the year's list under a view limitation.
    auto limited = [&](const QByteArray &doc) {
        // The builder is shared by the cases, so the limitation is set for this one list and
        // removed afterwards. The year list is used because without a limitation it holds A, B and
        // C, and whatever is missing was filtered out.
        builder.ViewLimitationDefine(doc);
        const QString titles = Col(builder.SQLListDateYear(Id["Y"]), S().FieldImagename());
        builder.ViewLimitationDelete();
        return titles;
    };
    const QString img = S().FieldImagename();
    const QString cap = S().FieldCaption();
    const QString id = S().FieldID();
    // Stored files of the images named like A under that day caption and file date stamp.
    auto nameOfDay = [&](const QString &ADay, int AFileDate) {
        const QString name = QStringLiteral("50% ") + kOBrien;
        // Day, title and file date must all fit: 1450000000 on 17.05.2024 gives 1, a stamp one
        // higher gives 0, and so does the month caption 05.2024. Seed() sets no file date, so the
        // 1 rests on the value AddImage uses by default.
        return N(Rows(S().SelectImageFilesOfDay(ADay, name, AFileDate)));
    };

    // The order is part of the test. Reads come first because they expect the data as seeded, then
    // writes, then deletes, which use up the rows step by step. A new case that changes data
    // belongs after the reads that depend on it.
    const std::vector<Case> cases = {
        // One image
        {"SelectImage", [&] { return Col(S().SelectImage(Id["A"]), img); }, a},
        {"SelectThumbnail", [&] { return N(Rows(S().SelectThumbnail(Id["B"]))); }, "1"},
        {"SelectOrgImage", [&] { return Col(S().SelectOrgImage(Id["A"]), img); }, a},
        {"SelectOrgImageSize",
         [&] { return Col(S().SelectOrgImageSize(Id["B"]), S().FieldOrgWidth()); }, "2000"},
        {"SelectOwner", [&] { return Col(S().SelectOwner(Id["A"]), S().FieldName()); }, kOBrien},
        {"SelectKameraModell",
         [&] {
             // Runs the statement twice and joins manufacturer and model without a separator, so
             // "NIKON" and "D70" are expected as "NIKOND70".
             return Col(S().SelectKameraModell(Id["B"]), S().FieldManufakturer()) +
                    Col(S().SelectKameraModell(Id["B"]), S().FieldModel());
         },
         "NIKOND70"},
        {"SelectAverageLightness",
         [&] { return Col(S().SelectAverageLightness(Id["A"]), S().FieldAverageLightness()); },
         "128"},
        {"SelectImagePreview",
         [&] { return Col(S().SelectImagePreview(Id["A"]), S().FieldModelName()); }, "EOS 5D"},
        {"SelectImagePreview without EXIF",
         [&] { return Col(S().SelectImagePreview(Id["C"]), S().FieldImageID()); }, "NULL"},
        {"SelectImageOriginal",
         [&] { return Col(S().SelectImageOriginal(Id["B"]), S().FieldHerstellerName()); }, "NIKON"},
        // Keywords
        {"SelectKeywordID Haus",
         [&] { return N(One(S().SelectKeywordID(QStringLiteral("Haus")), id)); }, N(Id["K:Haus"])},
        {"SelectKeywordID haus",
         [&] { return N(One(S().SelectKeywordID(QStringLiteral("haus")), id)); }, N(Id["K:haus"])},
        {"SelectKeywordID 50%",
         [&] { return N(One(S().SelectKeywordID(QStringLiteral("50%")), id)); }, N(Id["K:50%"])},
        {"SelectKeywordCaption", [&] { return Col(S().SelectKeywordCaption(Id["K:Müller"]), cap); },
         kMueller},
        {"SelectKeywords", [&] { return Col(S().SelectKeywords(Id["A"]), cap); }, "50%|Haus"},
        {"SelectKeywordsImageList",
         [&] {
             // This overload takes the ids as ready text, such as "1, 2". The list overload is
             // covered by the next case, where an empty list must still be a valid statement that
             // returns no rows.
             const QString ids = QStringLiteral("%1, %2").arg(Id["A"]).arg(Id["B"]);
             return Col(S().SelectKeywordsImageList(ids), cap);
         },
         "50%|Haus|Müller|haus"},
        {"SelectKeywordsImageList empty",
         [&] { return N(Rows(S().SelectKeywordsImageList(QList<int>{}))); }, "0"},
        {"SelectKeywordsLikelinessAll",
         [&] { return Col(S().SelectKeywordsLikelinessAll(Id["K:Haus"]), cap); }, "50%|50x"},
        {"SelectKeywordsLikelinessFilter 50%",
         [&] {
             // The percent sign must be matched as a character. As a wildcard it would let 50x
             // through as well, which the next case expects for the plain filter "50".
             return Col(S().SelectKeywordsLikelinessFilter(Id["K:Haus"], QStringLiteral("50%")),
                        cap);
         },
         "50%"},
        {"SelectKeywordsLikelinessFilter 50",
         [&] {
             return Col(S().SelectKeywordsLikelinessFilter(Id["K:Haus"], QStringLiteral("50")),
                        cap);
         },
         "50%|50x"},
        {"SelectKeywordsPartName hau",
         [&] { return Col(S().SelectKeywordsPartName(QStringLiteral("hau")), cap, false); },
         "Haus|Hause|haus"},
        {"SelectKeywordsPartName 50%",
         [&] { return Col(S().SelectKeywordsPartName(QStringLiteral("50%")), cap); }, "50%"},
        {"SelectKeywordsPartName O'Brien\\",
         [&] { return Col(S().SelectKeywordsPartName(QStringLiteral("o'brien\\")), cap); },
         kOBrien},
        {"SelectKeywordsPartName müll",
         [&] { return Col(S().SelectKeywordsPartName(QStringLiteral("müll")), cap); }, kMueller},
        {"SelectKeywordCatList",
         [&] { return Col(S().SelectKeywordCatList(Id["Cat1"]), S().FieldName()); }, "Stadt"},
        {"SelectKeywordKatKeywordList",
         [&] { return Col(S().SelectKeywordKatKeywordList(Id["Cat1"]), cap); }, "Haus"},
        {"SelectKeywordKatKeywordSortList",
         [&] { return Col(S().SelectKeywordKatKeywordSortList(Id["Cat1"]), cap, false); }, "Haus"},
        {"SelectKeywordImageStatus",
         [&] { return Col(S().SelectKeywordImageStatus(Id["K:50x"], Id["B"]), S().FieldStatus()); },
         "0"},
        {"SelectSchlagwortImageBySchlagwordID",
         [&] { return N(Rows(S().SelectSchlagwortImageBySchlagwordID(Id["K:haus"]))); }, "1"},
        {"SelectSchlagwortSchlagwortKat",
         [&] {
             // This lookup must return the link of haus although its status is 0, unlike the
             // category's keyword list, which leaves it out.
             return Col(S().SelectSchlagwortSchlagwortKat(Id["Cat1"], Id["K:haus"]),
                        S().FieldStatus());
         },
         "0"},
        {"SelectKeywordsSoundEx",
         [&] { return Col(S().SelectKeywordsSoundEx(QStringLiteral("Haus"), proto), cap, false); },
         IsMariaDB() ? "Hause" : "Haus|Hause|haus"},
        {"SelectKeywordsSoundEx web form",
         [&] {
             // Passes "jov-web-db" in place of the catalogue's own protocol. Both systems must
             // then return the three similar spellings, whereas MariaDB under its own protocol
             // returns just Hause in the case before. The statement's own order is kept.
             return Col(
                 S().SelectKeywordsSoundEx(QStringLiteral("haus"), QStringLiteral("jov-web-db")),
                 cap, false);
         },
         "Haus|Hause|haus"},
        // What the web back-end's MySQL server receives: the statement with escaped literals.
        {"literal form of a prefix search",
         [&] {
             const TJOVDLSQLStatement st = S().SelectKeywordsPartName(QStringLiteral("o'brien\\"));
             // Runs the text with its values written in as MySQL literals. Firebird does not run
             // it: there the actual and the expected value are both empty. The small letters must
             // still find "O'Brien\".
             return IsMariaDB() ? Col(TJOVDLSQLStatement(st.LiteralText(sdMySQL)), cap) : QString();
         },
         IsMariaDB() ? kOBrien : QString()},
        {"literal form of a title limitation",
         [&] {
             // In a title pattern the star is the wildcard and the percent sign is plain text.
             // Against "50% O'Brien\" the "50%" fits literally, the star takes the blank, and the
             // rest matches regardless of case.
             builder.ViewLimitationDefine(
                 Limit("imagetitel", "like", {{"titel", "50%*o'brien\\"}}));
             // The statement has to be built while the limitation is set; it keeps the condition
             // after the builder has dropped it.
             const TJOVDLSQLStatement st = builder.SQLListDateYear(Id["Y"]);
             builder.ViewLimitationDelete();
             return IsMariaDB() ? Col(TJOVDLSQLStatement(st.LiteralText(sdMySQL)), img) : QString();
         },
         IsMariaDB() ? a : QString()},
        // Albums, meta albums, tree
        {"SelectAlbumChilds", [&] { return Col(S().SelectAlbumChilds(Id["Al1"]), cap); }, "Sub"},
        {"SelectAlbumData", [&] { return Col(S().SelectAlbumData(Id["Al3"]), S().FieldName()); },
         "Meta'1"},
        {"SelectAlbumImage",
         [&] { return Col(S().SelectAlbumImage(Id["Al1"], Id["A"]), S().FieldStatus()); }, "1"},
        {"SelectAlbumMetaID",
         [&] { return Col(S().SelectAlbumMetaID(Id["Al3"]), S().FieldMeta()); }, N(Id["Meta"])},
        {"SelectMetaData",
         [&] {
             // The data is read as bytes and decoded as UTF-8. The query is a temporary that lives
             // until the end of this expression, long enough for the field to be read.
             return QString::fromUtf8(
                 JOVDLOpenSQL(FDB, S().SelectMetaData(QStringLiteral("Meta'1")))
                     ->FieldAsBytes(S().FieldData()));
         },
         "<metadata/>"},
        {"SelectMetaDataID",
         [&] { return N(One(S().SelectMetaDataID(QStringLiteral("Meta'1")), id)); }, N(Id["Meta"])},
        {"SelectMetaDataCountByName",
         [&] {
             // Counts the albums that use the entry, not the entries of that name: Al3 and Al4
             // give 2 although Meta'1 exists once.
             return N(
                 One(S().SelectMetaDataCountByName(QStringLiteral("Meta'1")), S().FieldAnzahl()));
         },
         "2"},
        {"SelectMetaDataCountByID",
         [&] { return N(One(S().SelectMetaDataCountByID(Id["Meta"]), S().FieldAnzahl())); }, "2"},
        {"SelectTreeAlbumSubItems",
         [&] { return Col(S().SelectTreeAlbumSubItems(Id["Al3"]), cap, false); }, "Auto2"},
        {"SelectTreeDateSubItems",
         [&] { return Col(S().SelectTreeDateSubItems(Id["M"]), cap, false); }, "17.05.2024"},
        {"SelectTreeKeywordSubItems",
         [&] { return Col(S().SelectTreeKeywordSubItems(Id["Cat1"]), cap, false); }, "Haus"},
        {"SelectTreeKeywordKatSubItems",
         [&] { return Col(S().SelectTreeKeywordKatSubItems(Id["Cat1"]), cap, false); }, "Stadt"},
        // Lookups of the writers
        {"SelectAutorID 50%", [&] { return N(One(S().SelectAutorID(QStringLiteral("50%")), id)); },
         N(Id["Autor"])},
        {"SelectAutorID 50x", [&] { return N(One(S().SelectAutorID(QStringLiteral("50x")), id)); },
         "-1"},
        {"SelectCreationTreeID",
         [&] { return N(One(S().SelectCreationTreeID(QStringLiteral("17.05.2024")), id)); },
         N(Id["D"])},
        {"SelectFingerPrintCount",
         [&] {
             // Only B has this fingerprint. The text mixes a percent sign, quote and backslash, so
             // it has to arrive unchanged to be counted once.
             return N(One(S().SelectFingerPrintCount(QStringLiteral("50%'\\")), S().FieldCount()));
         },
         "1"},
        {"SelectImageFilesOfDay",
         [&] { return nameOfDay(QStringLiteral("17.05.2024"), 1450000000); }, "1"},
        {"SelectImageFilesOfDay other date",
         [&] { return nameOfDay(QStringLiteral("17.05.2024"), 1450000001); }, "0"},
        {"SelectImageFilesOfDay other day",
         [&] { return nameOfDay(QStringLiteral("05.2024"), 1450000000); }, "0"},
        {"SelectImageCreationDateDay",
         [&] { return N(Rows(S().SelectImageCreationDateDay(Id["D"]))); }, "3"},
        {"SelectImageCreationDateMonth",
         [&] { return N(Rows(S().SelectImageCreationDateMonth(Id["M"]))); }, "3"},
        {"SelectImageCreationDateYear",
         [&] { return N(Rows(S().SelectImageCreationDateYear(Id["Y"]))); }, "3"},
        {"SelectExifManufakturerId",
         [&] { return N(One(S().SelectExifManufakturerId(QStringLiteral("NIKON")), id)); },
         N(Id["MK2"])},
        {"SelectExifModelID",
         [&] { return N(One(S().SelectExifModelID(QStringLiteral("EOS 5D")), id)); }, N(Id["MD1"])},
        {"SelectSourceIdentID",
         [&] { return N(One(S().SelectSourceIdentID(QStringLiteral("client'1")), id)); },
         N(Id["Src"])},
        {"SysTableExists",
         [&] { return N(Rows(S().SysTableExists(FCat->Schema(), proto, S().TableVersion()))); },
         "1"},
        {"SysTableExists missing",
         [&] {
             return N(Rows(S().SysTableExists(FCat->Schema(), proto, QStringLiteral("JOV_NOPE"))));
         },
         "0"},
        {"SysTableExists web form on the MySQL server",
         [&] {
             const TJOVDLSQLStatement st =
                 S().SysTableExists(QString(), QStringLiteral("jov-web-db"), S().TableVersion());
             // Checks that the table is found, not how many rows report it. The short circuit
             // keeps Firebird from running this form, and its expected value is empty.
             return IsMariaDB() && Rows(st) > 0 ? QStringLiteral("found") : QString();
         },
         IsMariaDB() ? QStringLiteral("found") : QString()},
        // Fixed selects
        {"SelectAutorList",
         [&] { return Col(TJOVDLSQLStatement(S().SelectAutorList()), S().FieldAutor()); }, "50%"},
        {"SelectKameraModelList",
         [&] { return Col(TJOVDLSQLStatement(S().SelectKameraModelList()), S().FieldModel()); },
         "D70|EOS 5D"},
        {"SelectKeywordsAll", [&] { return N(Rows(TJOVDLSQLStatement(S().SelectKeywordsAll()))); },
         "7"},
        {"SelectMaxViewCount",
         [&] { return Col(TJOVDLSQLStatement(S().SelectMaxViewCount()), S().FieldMaxViewCount()); },
         "0"},
        {"SelectMetaAll",
         [&] { return Col(TJOVDLSQLStatement(S().SelectMetaAll()), S().FieldName()); }, "Meta'1"},
        {"SelectMetaNameList",
         [&] { return Col(TJOVDLSQLStatement(S().SelectMetaNameList()), S().FieldName()); },
         "Meta'1"},
        {"SelectTreeAlbumRoot",
         [&] { return Col(TJOVDLSQLStatement(S().SelectTreeAlbumRoot()), cap, false); },
         "Auto|Urlaub'24"},
        {"SelectTreeDateRoot",
         [&] { return Col(TJOVDLSQLStatement(S().SelectTreeDateRoot()), cap, false); }, "2024"},
        {"SelectTreeKeywordKatRoot",
         [&] { return Col(TJOVDLSQLStatement(S().SelectTreeKeywordKatRoot()), cap, false); },
         "Orte'n"},
        {"SelectTreeNoKatKeywords",
         [&] { return Col(TJOVDLSQLStatement(S().SelectTreeNoKatKeywords()), cap, false); },
         "50%|50x|Hause|Müller|O'Brien\\"},
        {"SelectUserNameList",
         [&] { return Col(TJOVDLSQLStatement(S().SelectUserNameList()), S().FieldName(), false); },
         "Müller|O'Brien\\"},
        {"SelectVersion",
         [&] { return Col(TJOVDLSQLStatement(S().SelectVersion()), S().FieldMajorDB()); }, "4"},
        {"SelectMetaAlbumIds",
         [&] {
             return N(Rows(P(S().SelectMetaAlbumIds()).AddInteger(S().FieldMeta(), Id["Meta"])));
         },
         "2"},
        {"SelectImageIDFromImageRating",
         [&] { return N(Rows(P(S().SelectImageIDFromImageRating()).AddInteger(id, Id["B"]))); },
         "1"},
        {"SelectKeywordMatrixEntry",
         [&] {
             // The pair is given in the order in which Seed() entered it, Haus first and 50x
             // second.
             return Col(P(S().SelectKeywordMatrixEntry())
                            .AddInteger(S().FieldSchlagwort1(), Id["K:Haus"])
                            .AddInteger(S().FieldSchlagwort2(), Id["K:50x"]),
                        S().FieldAnzahl());
         },
         "1"},
        {"SelectKeywords4DeleteComplete",
         [&] {
             // The link with status 0 has to be included here, so 50x appears beside the two
             // active keywords of B.
             return Col(
                 P(S().SelectKeywords4DeleteComplete()).AddInteger(S().FieldImageID(), Id["B"]),
                 cap);
         },
         "50x|Müller|haus"},
        // Image lists of the builder, without limitation
        {"SQLListDateYear", [&] { return Col(builder.SQLListDateYear(Id["Y"]), img); },
         QStringList{a, b, c}.join('|')},
        {"SQLListDateMonth", [&] { return Col(builder.SQLListDateMonth(Id["M"]), img); },
         QStringList{a, b, c}.join('|')},
        {"SQLListDateDay", [&] { return Col(builder.SQLListDateDay(Id["D"]), img); },
         QStringList{a, b, c}.join('|')},
        {"SQLListAlbum", [&] { return Col(builder.SQLListAlbum(Id["Al1"]), img); }, a},
        {"SQLListNoAlbum", [&] { return Col(builder.SQLListNoAlbum(), img); }, c},
        {"SQLListKeywordKat", [&] { return Col(builder.SQLListKeywordKat(Id["Cat1"]), img); }, a},
        {"SQLListNoKeywordKat", [&] { return Col(builder.SQLListNoKeywordKat(), img); },
         QStringList{a, b}.join('|')},
        {"SQLListKeyword", [&] { return Col(builder.SQLListKeyword(Id["K:haus"]), img); }, b},
        // ... and under each kind of view limitation
        {"owner equal",
         [&] {
             return limited(Limit("owner", "equal", {{"owner", kOBrien}}));
         },
         QStringList{a, c}.join('|')},
        {"owner notequal",
         [&] {
             return limited(Limit("owner", "notequal", {{"owner", kOBrien}}));
         },
         b},
        {"owner notequal unknown",
         [&] {
             // A name that no user has must exclude nothing. All three images stay, instead of the
             // list becoming empty because the owner was not found.
             return limited(Limit("owner", "notequal", {{"owner", "Niemand"}}));
         },
         QStringList{a, b, c}.join('|')},
        {"camera equal",
         [&] {
             return limited(
                 Limit("kamera", "equal", {{"manufakturer", "CANON"}, {"model", "EOS 5D"}}));
         },
         a},
        {"camera notequal",
         [&] {
             // C has no EXIF data at all and must still count as "not this camera". A plain
             // comparison with its missing values would be NULL and drop it.
             return limited(
                 Limit("kamera", "notequal", {{"manufakturer", "CANON"}, {"model", "EOS 5D"}}));
         },
         QStringList{b, c}.join('|')},
        {"camera notequal other pair",
         [&] {
             // Manufacturer and model are compared as a pair. A is CANON but not D70, and B is D70
             // but not CANON, so both stay; excluding on either field alone would lose them.
             return limited(
                 Limit("kamera", "notequal", {{"manufakturer", "CANON"}, {"model", "D70"}}));
         },
         QStringList{a, b, c}.join('|')},
        {"title 50% literal",
         [&] {
             // B's title "50x Müller" would match too if the percent sign worked as a wildcard.
             return limited(Limit("imagetitel", "like", {{"titel", "50%*"}}));
         },
         a},
        {"title ü by the server",
         [&] {
             // The pattern has a small ü and the title a capital M, so case is ignored around the
             // umlaut on both servers.
             return limited(Limit("imagetitel", "like", {{"titel", "*müller"}}));
         },
         b},
        {"title with quote and backslash",
         [&] {
             // The pattern ends in a backslash, which is also the usual escape character of LIKE
             // in MySQL. It has to be taken as the last character of the title.
             return limited(Limit("imagetitel", "like", {{"titel", "*o'brien\\"}}));
         },
         a},
        {"title one character",
         [&] {
             // The question mark stands for one character, so "HAU?" fits the four letters of
             // "haus".
             return limited(Limit("imagetitel", "like", {{"titel", "HAU?"}}));
         },
         c},
        {"title notlike",
         [&] {
             return limited(Limit("imagetitel", "notlike", {{"titel", "50*"}}));
         },
         c},
        {"size between",
         [&] {
             // The limits are pixel counts, width times height: A has 800000 and is inside, B with
             // 3000000 and C with 100 are outside.
             return limited(Limit("imagesize", "between",
                                  {{"minimagesize", "500000"}, {"maximagesize", "1000000"}}));
         },
         a},
        {"size notbetween",
         [&] {
             return limited(Limit("imagesize", "notbetween",
                                  {{"minimagesize", "500000"}, {"maximagesize", "1000000"}}));
         },
         QStringList{b, c}.join('|')},
        {"focal up to 100",
         [&] {
             // C without EXIF data is expected in a range that starts at 0, together with A. The
             // negated case below must leave both out, so the two filters split the images without
             // overlap.
             return limited(Limit("focallength", "between",
                                  {{"minfocallength", "0"}, {"maxfocallength", "100"}}));
         },
         QStringList{a, c}.join('|')},
        {"focal 100 to 300",
         [&] {
             // B's focal length of 200 lies inside. A and C, which Seed() gave no focal length,
             // must not slip in.
             return limited(Limit("focallength", "between",
                                  {{"minfocallength", "100"}, {"maxfocallength", "300"}}));
         },
         b},
        {"focal not up to 100",
         [&] {
             return limited(Limit("focallength", "notbetween",
                                  {{"minfocallength", "0"}, {"maxfocallength", "100"}}));
         },
         b},
        {"rating 2 stars", [&] { return limited(Limit("ratingman", "equal", Stars("2"))); }, a},
        {"rating not 2 stars", [&] { return limited(Limit("ratingman", "notequal", Stars("2"))); },
         b},
        {"rating no star", [&] { return limited(Limit("ratingman", "equal", Stars(""))); }, ""},
        {"owner or title",
         [&] {
             // B fits by owner and C by title, and neither fits both. An "and" between the
             // elements would give an empty list.
             return limited(Limit("owner", "equal", {{"owner", kMueller}}, "or", "imagetitel",
                                  "like", {{"titel", "haus"}}));
         },
         QStringList{b, c}.join('|')},
        // Writes
        {"UpdateImageViewCount",
         [&] {
             // Raises A's view count from 0 to 1. The automatic rating case after it expects A
             // alone at one star, with the maximum of 5 set in the options, so it has to stay
             // behind this write.
             Exec(S().UpdateImageViewCount(Id["A"]));
             return Col(S().SelectImage(Id["A"]), S().FieldViewCount());
         },
         "1"},
        {"automatic rating 1 star",
         [&] { return limited(Limit("ratingauto", "equal", Stars("1"))); }, a},
        {"EditKeywordCaption",
         [&] {
             // The keyword is found by its old caption and renamed in place. Its id stays the
             // same, so the check still uses the key "K:Müller" although the text has changed.
             Exec(P(S().EditKeywordCaption())
                      .AddString(S().FieldCaption(), kMueller)
                      .AddString(S().FieldCaptionNew(), QStringLiteral("Müller's 50%")));
             return Col(S().SelectKeywordCaption(Id["K:Müller"]), cap);
         },
         "Müller's 50%"},
        {"EditIPTCWithAutor",
         [&] {
             // The title ":TITEL:" looks like a named parameter and must be stored as plain text,
             // not replaced. C is no longer called "haus" afterwards, so title limitations have to
             // run earlier.
             Exec(P(S().EditIPTCWithAutor())
                      .AddInteger(S().FieldAutor(), Id["Autor"])
                      .AddString(S().FieldAbstract(), kOBrien)
                      .AddString(S().FieldTitel(), QStringLiteral(":TITEL:"))
                      .AddInteger(id, Id["C"]));
             // Joins the author name from the preview and the title from the image, so one
             // expected value, "50%:TITEL:", covers both changes.
             return Col(S().SelectImagePreview(Id["C"]), S().FieldAutorName()) +
                    Col(S().SelectImage(Id["C"]), img);
         },
         "50%:TITEL:"},
        // Deletes
        {"DeleteKeywordMatrix",
         [&] {
             // Each delete is checked with a select on the affected rows. Here the likeliness
             // list, which had two entries before, must be empty.
             Exec(S().DeleteKeywordMatrix(Id["K:Haus"]));
             return N(Rows(S().SelectKeywordsLikelinessAll(Id["K:Haus"])));
         },
         "0"},
        {"DeleteKeywordImage",
         [&] {
             Exec(S().DeleteKeywordImage(Id["K:haus"]));
             return N(Rows(S().SelectSchlagwortImageBySchlagwordID(Id["K:haus"])));
         },
         "0"},
        {"DeleteKeywordCatKeyword",
         [&] {
             // Removes the links of one keyword to its categories. Haus was the active keyword of
             // Cat1, so the category's list becomes empty.
             Exec(S().DeleteKeywordCatKeyword(Id["K:Haus"]));
             return N(Rows(S().SelectKeywordKatKeywordList(Id["Cat1"])));
         },
         "0"},
        {"DeleteKeywordKeywordCat",
         [&] {
             // Works from the category's side. The link left in Cat1 is haus with status 0, which
             // the keyword list never shows, so the check uses the lookup that also returns
             // inactive links.
             Exec(S().DeleteKeywordKeywordCat(Id["Cat1"]));
             return N(Rows(S().SelectSchlagwortSchlagwortKat(Id["Cat1"], Id["K:haus"])));
         },
         "0"},
        {"DeleteKeywordCat",
         [&] {
             Exec(S().DeleteKeywordCat(Id["Cat2"]));
             return N(Rows(S().SelectKeywordCatList(Id["Cat1"])));
         },
         "0"},
        {"DeleteKeyword",
         [&] {
             Exec(S().DeleteKeyword(Id["K:50x"]));
             return N(Rows(S().SelectKeywordCaption(Id["K:50x"])));
         },
         "0"},
        {"DeleteKeywords",
         [&] {
             // Takes an image id, unlike DeleteKeyword above, which takes a keyword id. It must
             // clear A's links to Haus and 50%.
             Exec(S().DeleteKeywords(Id["A"]));
             return N(Rows(S().SelectKeywords(Id["A"])));
         },
         "0"},
        {"DeleteImageAlbum",
         [&] {
             // Removes the image from its albums. The check uses B's link to Al3, the one with
             // status 2.
             Exec(S().DeleteImageAlbum(Id["B"]));
             return N(Rows(S().SelectAlbumImage(Id["Al3"], Id["B"])));
         },
         "0"},
        {"DeleteAlbumImages",
         [&] {
             // Goes by album instead of image and is checked on A, whose link to Al1 has been
             // untouched so far.
             Exec(S().DeleteAlbumImages(Id["Al1"]));
             return N(Rows(S().SelectAlbumImage(Id["Al1"], Id["A"])));
         },
         "0"},
        {"DeleteAlbum",
         [&] {
             // Al2 is the only child of Al1, so the parent's child list must be empty afterwards.
             Exec(S().DeleteAlbum(Id["Al2"]));
             return N(Rows(S().SelectAlbumChilds(Id["Al1"])));
         },
         "0"},
        {"DeleteMeta",
         [&] {
             Exec(S().DeleteMeta(Id["Meta"]));
             return N(Rows(S().SelectMetaData(QStringLiteral("Meta'1"))));
         },
         "0"},
        {"DeleteImageCalcValues",
         [&] {
             Exec(S().DeleteImageCalcValues(Id["A"]));
             return N(Rows(S().SelectAverageLightness(Id["A"])));
         },
         "0"},
        {"DeleteImageExif",
         [&] {
             Exec(S().DeleteImageExif(Id["A"]));
             return N(Rows(S().SelectKameraModell(Id["A"])));
         },
         "0"},
        {"DeleteImageImageRating",
         [&] {
             // This select returns rows for a rated image, as the earlier case on B shows, so 0
             // rows means that A's rating is gone.
             Exec(S().DeleteImageImageRating(Id["A"]));
             return N(Rows(P(S().SelectImageIDFromImageRating()).AddInteger(id, Id["A"])));
         },
         "0"},
        {"DeleteImageImage",
         [&] {
             Exec(S().DeleteImageImage(Id["A"]));
             return N(Rows(S().SelectImage(Id["A"])));
         },
         "0"},
        {"DeleteImageImageData",
         [&] {
             Exec(S().DeleteImageImageData(Id["A"]));
             return N(Rows(S().SelectOrgImageSize(Id["A"])));
         },
         "0"},
        {"DeleteCreationTree",
         [&] {
             Exec(S().DeleteCreationTree(Id["D"]));
             // The caption is no longer found, and One reports that as -1 rather than as a row
             // count.
             return N(One(S().SelectCreationTreeID(QStringLiteral("17.05.2024")), id));
         },
         "-1"},
    };
    for (const Case &cs : cases) {
        // Puts the case name into failure messages, since the cases share the one EXPECT line
        // below.
        SCOPED_TRACE(cs.Name);
        try {
            // Both sides are converted to std::string so that GoogleTest prints readable text.
            // EXPECT lets the loop go on after a mismatch.
            EXPECT_EQ(cs.Expected.toStdString(), cs.Actual().toStdString());
        } catch (const Exception &e) {
            // A statement the server rejects counts as a failure of its own case, with class and
            // message, and the following cases still run.
            ADD_FAILURE() << e.ClassName().toStdString() << ": " << e.Message().toStdString();
        }
    }
}

// Runs both tests on both systems. The generator supplies the last part of the test name, which
// GoogleTest requires to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Systems, CatalogueSQL, testing::Values(System::MariaDB, System::Firebird),
                         [](const testing::TestParamInfo<System> &info) {
                             return std::string(testcat::SystemName(info.param));
                         });
