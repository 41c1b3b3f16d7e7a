// The catalogue readers on one seeded catalogue per database system (real MariaDB server and an
// embedded Firebird file): tree levels, image lists, single images with and without EXIF and GPS
// rows, keywords and their lookups with hostile texts and umlauts, albums and name lists, the
// export of the stored original under hostile titles, and the filter's value reader. Rows are
// seeded with the statement catalogue's own inserts; the texts break pasted SQL and LIKE patterns.

#include "cJOVDLDB.h"
#include "cJOVDLDBCatalogs.h"
#include "cJOVDLDBFilterDataCacheReader.h"
#include "cJOVDLDBImage.h"
#include "cJOVDLDBImageList.h"
#include "cJOVDLDBKeywords.h"
#include "cJOVDLDBSQL.h"
#include "cJOVDLDBTree.h"
#include "cJOVDLData.h"
#include "cJOVDLDataFotoAlbum.h"
#include "cJOVDLDataKeywordCategory.h"
#include "cJOVDLDataListItem.h"
#include "cJOVDLDataTreeItem.h"
#include "cJOVDLDataTreeList.h"
#include "cJOVDLFilterItem.h"
#include "cJOVDLKeywordList.h"
#include "cJOVDLKeywordListItem.h"
#include "cJOVDLOptionen.h"
#include "cJOVDLSQLBuilder.h"
#include "catalogue_seed.h"
#include "claJPEGImage.h"
#include "claStringList.h"
#include "claZQGeneralDB.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

using testcat::System;

namespace {

// Shorthand for the global statement catalogue. Seeding and the tests take statements and field
// names from it, so both use the same SQL texts as the readers.
const TJOVDLDBSQL &S()
{
    return *GlobalDBSQL();
}

// The apostrophe would end a pasted SQL literal, and the trailing backslash would escape the
// closing quote on MariaDB. The text serves as user name, keyword and part of a title, so several
// readers must return it unchanged.
const QString kOBrien = QStringLiteral("O'Brien\\");
const QString kMueller = QStringLiteral("Müller");
// Mixes a percent sign, backslash, apostrophe, parameter-like word, line break and the euro sign,
// which Latin-1 does not have. It is stored as UTF-8 bytes in album Al1 and has to come back as
// the same text.
const QString kLongText = QStringLiteral("Ferien in Köln: 50% \\ O'Brien :CAPTION: \u20ac\n2");
// Stored as UTF-8 bytes and read back by two routes, with the album's data and by the name of the
// meta row. The quotes and umlauts have to survive both.
const QString kMetaDoc = QStringLiteral("<metadata name=\"Ä'ö\"/>");

// One seeded catalogue and a connected catalogue object over it, shared by the tests of a system.
struct Seeded
{
    testcat::TTestCatalogue *Cat = nullptr; // not owned: the suite's
    // The catalogue object gets this member's address. It is declared before DB, so it is
    // destroyed after it; keep that order.
    TJOVDLOptionen Optionen;
    std::unique_ptr<TJOVDLDB> DB;
    // Works on DB's connection, so it is declared after DB and is destroyed first. It also holds
    // the map from the short seed names to the row ids.
    std::unique_ptr<testcat::TCatalogueSeed> Seed;

    void Setup(testcat::TTestCatalogue *ACat);
    void SeedImages();
    void SeedExif();
    void SeedKeywords();
    void SeedAlbums();
};

// Fills the options, connects, then seeds. The seeding steps run in dependency order: EXIF rows,
// keyword links and album links refer to images by name, and albums also need the users that
// SeedImages adds.
void Seeded::Setup(testcat::TTestCatalogue *ACat)
{
    Cat = ACat;
    Optionen.SetDBProtocol(Cat->Protocol());
    Optionen.SetDBDatabase(Cat->DatabaseName());
    // Matches neither seeded user. SelectUserNameList has to return it as the active name while
    // the list holds just the two users of the table.
    Optionen.SetDBUser(QStringLiteral("jov'user"));
    DB = std::make_unique<TJOVDLDB>(&Optionen);
    // A fatal assertion returns from Setup here, so after a failed connect no seeding runs and
    // Seed stays null.
    ASSERT_EQ(0, DB->Connect(Cat->Driver(), Cat->ConnectionString()));
    Seed = std::make_unique<testcat::TCatalogueSeed>(Cat->Layer(), DB->Con());
    SeedImages();
    SeedExif();
    SeedKeywords();
    SeedAlbums();
}

// Images: A (CANON with GPS, computed values, 2.25 stars, turned 90, in album Urlaub),
// B (no EXIF, rating or values row; stored size 0; in no album), C (CANON without GPS, 2023).
void Seeded::SeedImages()
{
    testcat::TCatalogueSeed &s = *Seed;
    s.AddUser("U1", kOBrien);
    s.AddUser("U2", kMueller);
    s.AddAutor("Autor", QStringLiteral("50% Ü'\\"));
    s.AddSource("Src", QStringLiteral("client'1"));
    // Years are roots, months hang below Y and the day below M. 2024 is added before 2023 and May
    // before April, so the order the tree test expects cannot come from the order of insertion.
    s.AddDate("Y", QStringLiteral("2024"));
    s.AddDate("Y23", QStringLiteral("2023"));
    s.AddDate("M", QStringLiteral("05.2024"), "Y");
    s.AddDate("M2", QStringLiteral("04.2024"), "Y");
    s.AddDate("D", QStringLiteral("17.05.2024"), "M");

    s.AddImage("A", {.Titel = QStringLiteral("50% ") + kOBrien, .Orientation = 90});
    // The stored width 0 makes SelectImage take B's size from the decoded picture, while
    // SelectImageSize answers 0 for it.
    s.AddImage("B", {.Titel = QStringLiteral("Müller"), .OrgWidth = 0});
    // C differs from A and B in its year only and shares month M and day D with them. The year
    // lists therefore split the images, while the month and day lists hold the three together.
    // Orientation 45 is stored as it is and must read as unknown.
    s.AddImage("C", {.Titel = QStringLiteral("Käse"), .Year = "Y23", .Orientation = 45});
    // Gives A its author and abstract. The statement writes the title too, so the seeded title is
    // passed again or it would be lost. The abstract contains a parameter-like word and must read
    // back literally.
    s.Exec(s.P(S().EditIPTCWithAutor())
               .AddInteger(S().FieldAutor(), s[QStringLiteral("Autor")])
               .AddString(S().FieldAbstract(), QStringLiteral("Blick :TITEL: 'über' \\"))
               .AddString(S().FieldTitel(), QStringLiteral("50% ") + kOBrien)
               .AddInteger(S().FieldID(), s[QStringLiteral("A")]));
    // Three views for A, the count the image tests expect. The maximum view count of the catalogue
    // is therefore at least 3.
    for (int i = 0; i < 3; ++i)
        s.Exec(S().UpdateImageViewCount(s[QStringLiteral("A")]));
}

// Gives the three images different degrees of completeness: A has EXIF with GPS, computed values
// and a rating, C has EXIF without GPS, and B gets nothing. The tests on missing rows depend on B
// staying bare.
void Seeded::SeedExif()
{
    testcat::TCatalogueSeed &s = *Seed;
    s.AddManufacturer("MK", QStringLiteral("CANON"));
    s.AddModel("MD", "MK", QStringLiteral("EOS 5D'"));
    s.AddGps("GPS", {});
    s.AddExif("A", {.Gps = "GPS"});
    s.AddExif("C", {});
    s.AddCalcValues("A", 128, 0.25, 0.75);
    // The 9 stored here reads back as a rating of 2.25, which is 9 / 4.
    s.AddRating("A", 9);
}

// Seeds the keywords, their image links, two categories and the matrix of keywords used together.
// The tests count and list these rows exactly, so an added keyword or link changes several
// expected texts.
void Seeded::SeedKeywords()
{
    testcat::TCatalogueSeed &s = *Seed;
    // Eleven captions chosen as near misses: Haus and haus differ in case, Hause extends them, 50x
    // and ba would match 50% and _a if those were taken as LIKE patterns, and Äpfel and Apfel
    // differ in the umlaut. Readers must keep each pair apart.
    for (const QString &k :
         {QStringLiteral("Haus"), QStringLiteral("haus"), QStringLiteral("Hause"),
          QStringLiteral("50%"), QStringLiteral("50x"), QStringLiteral("_a"), QStringLiteral("ba"),
          QStringLiteral("Äpfel"), QStringLiteral("Apfel"), kOBrien, kMueller})
        s.AddKeyword(k);
    // The last argument is the status of the link: 1 is an attached keyword, 0 a detached one
    // whose row remains. So 50x does not count as a keyword of B.
    s.Link(QStringLiteral("Haus"), "A", 1);
    s.Link(QStringLiteral("50%"), "A", 1);
    s.Link(kMueller, "A", 1);
    s.Link(QStringLiteral("haus"), "B", 1);
    s.Link(QStringLiteral("50x"), "B", 0);
    s.Link(QStringLiteral("Haus"), "C", 1);
    // The image row carries its own copy of the keyword ids, apart from the link rows. It has to
    // name the same three keywords as the links above, because one test reads this copy and
    // another reads the links.
    s.SetKeywordIds("A", {QStringLiteral("Haus"), QStringLiteral("50%"), kMueller});

    s.AddCategory("Cat1", QStringLiteral("Orte'n"));
    s.AddCategory("Cat2", QStringLiteral("Städte"), "Cat1");
    // Status 0 leaves haus with a category row but not linked. It must therefore be missing both
    // below the category and among the keywords without category.
    for (const auto &[k, status] :
         {std::pair{"Hause", 1}, std::pair{"Haus", 1}, std::pair{"haus", 0}})
        s.CategoryKeyword("Cat1", QString::fromUtf8(k), status);
    // Pairs of keywords used together, each starting at a count of 1. Hause shares the partner 50%
    // with Haus, which the likeliness test needs to show what happens when a partner turns up
    // twice.
    for (const auto &[a, b] : {std::pair{"Haus", "50%"}, std::pair{"Haus", "Müller"},
                               std::pair{"Haus", "50x"}, std::pair{"Hause", "50%"}})
        s.MatrixEntry(QString::fromUtf8(a), QString::fromUtf8(b));
    // Raises the pair Haus and 50% from 1 to 2, so that one partner of Haus stands out by its
    // count.
    s.Exec(s.P(S().EditKeywordMaxtrixEntryInc())
               .AddInteger(S().FieldSchlagwort1(), s.Kw(QStringLiteral("Haus")))
               .AddInteger(S().FieldSchlagwort2(), s.Kw(QStringLiteral("50%"))));
}

void Seeded::SeedAlbums()
{
    testcat::TCatalogueSeed &s = *Seed;
    s.AddMeta("Meta", QStringLiteral("Meta'1"), kMetaDoc.toUtf8());
    // Al1 is a root album with a long description, Al2 its child with an empty one. Al3 belongs to
    // the other user, has no parent and is the only album with a meta document.
    s.AddAlbum("Al1", "U1", QStringLiteral("Urlaub'24"), kLongText.toUtf8());
    s.AddAlbum("Al2", "U1", QStringLiteral("Sub"), QByteArray(), "Al1");
    s.AddAlbum("Al3", "U2", QStringLiteral("Auto"), QByteArray("x"), nullptr, "Meta");
    // The stored status is not the number the image list shows: A's 1 appears there as 2 and C's 2
    // as 1. B's 0 marks a removed link, so B counts as being in no album.
    for (const auto &[album, image, status] :
         {std::tuple{"Al1", "A", 1}, std::tuple{"Al1", "B", 0}, std::tuple{"Al3", "C", 2}})
        s.AlbumImage(album, image, status);
}

// Fixture of the reader tests. The seeded catalogue is shared by the tests of one system, so a
// test that writes must put the rows back, roll back, or compare with a value it read beforehand.
class CatalogueReaders : public testcat::TSharedSeededSuite<Seeded>
{
protected:
    void SetUp() override { JOV_SHARED_SEEDED_CATALOGUE(T, 4); }

    // Looks up the row id by seed name. at() throws for a name that was not seeded instead of
    // handing out a made-up id.
    int Id(const QString &AName) const { return T->Seed->Id.at(AName); }
    // Keywords are registered under a "K:" prefix, which keeps a caption from colliding with the
    // short names of images, albums and dates.
    int Kw(const QString &ACaption) const { return Id(QStringLiteral("K:") + ACaption); }
    TJOVDLDB &DB() const { return *T->DB; }

    // "caption=use count" of every item, in the list's order.
    static QString Items(const TJOVDLKeywordList &AList, bool ACounts = false)
    {
        QStringList parts;
        for (int i = 0; i < AList.Count(); ++i) {
            const TJOVDLKeywordListItem *item = AList.Get(i);
            parts.append(ACounts ? item->Keyword() + QLatin1Char('=') +
                                       QString::number(item->UseCount())
                                 : item->Keyword());
        }
        return parts.join(QLatin1Char('|'));
    }

    // Renders the direct children as "caption/kind" in the node's own order, so one text
    // comparison checks content, kind and sorting. Deeper levels are not visited.
    static QString Children(const TJOVDLDataTreeItem &ANode)
    {
        QStringList parts;
        for (int i = 0; i < ANode.Childs()->Count(); ++i) {
            // The cast is unchecked, so the node must have been filled by the tree reader or
            // otherwise hold only database items.
            const auto *child = static_cast<const TJOVDLDataTreeItemDB *>(ANode.Childs()->Get(i));
            parts.append(child->Caption() + QLatin1Char('/') + child->ItemTypToString());
        }
        return parts.join(QLatin1Char('|'));
    }

    // Null until SetUp has run. The helpers above dereference it without a check.
    Seeded *T = nullptr;
};

} // namespace

// ------------------------------------------------------------------ tree levels and image lists

TEST_P(CatalogueReaders, TreeLevelsReadBackSortedWithTheirKindAndId)
{
    TJOVDLDataTreeItemDB root(nullptr, true);
    // Each call fills one level only, so a node has children only after the reader for its kind
    // has been called with it. The test descends from year to month to day in this way.
    DB().Tree()->SelectDateTreeRoot(&root);
    EXPECT_EQ("2023/DBDatumJahr|2024/DBDatumJahr", Children(root).toStdString());
    // Index 1 is 2024, the year that has months; 2023 sorts before it.
    auto *year = static_cast<TJOVDLDataTreeItemDB *>(root.Childs()->Get(1));
    EXPECT_EQ(Id("Y"), year->ItemID());
    EXPECT_EQ(&root, year->Parent());
    DB().Tree()->SelectDateMonthTreeSubItems(year);
    EXPECT_EQ("04.2024/DBDatumMonat|05.2024/DBDatumMonat", Children(*year).toStdString());
    // Index 1 is May, the month the seeded day belongs to.
    auto *month = static_cast<TJOVDLDataTreeItemDB *>(year->Childs()->Get(1));
    DB().Tree()->SelectDateDayTreeSubItems(month);
    EXPECT_EQ("17.05.2024/DBDatumTag", Children(*month).toStdString());

    TJOVDLDataTreeItemDB albums(nullptr, true);
    DB().Tree()->SelectAlbumTreeRoot(&albums);
    // Albums of both users appear although the user in the options is neither of them. Sub is
    // missing because it has a parent.
    EXPECT_EQ("Auto/DBAlbumItem|Urlaub'24/DBAlbumItem", Children(albums).toStdString());
    auto *urlaub = static_cast<TJOVDLDataTreeItemDB *>(albums.Childs()->Get(1));
    // Fatal, because the next call takes this node as the parent whose children are read.
    ASSERT_EQ(Id("Al1"), urlaub->ItemID());
    DB().Tree()->SelectAlbumTreeSubItems(urlaub);
    EXPECT_EQ("Sub/DBAlbumItem", Children(*urlaub).toStdString());

    // A category gets its sub-categories and its linked keywords (not the unlinked "haus").
    TJOVDLDataTreeItemDB cats(nullptr, true);
    DB().Tree()->SelectKeywordKatTreeRoot(&cats);
    EXPECT_EQ("Orte'n/DBKeywordKatItem", Children(cats).toStdString());
    auto *orte = static_cast<TJOVDLDataTreeItemDB *>(cats.Childs()->Get(0));
    // Both calls add to the same node. The sub-categories come first in the expected text because
    // they are read first, so exchanging the calls would change the result.
    DB().Tree()->SelectKeywordKatTreeSubItems(orte);
    DB().Tree()->SelectKeywordTreeSubItems(orte);
    EXPECT_EQ("Städte/DBKeywordKatItem|Haus/DBKeywordItem|Hause/DBKeywordItem",
              Children(*orte).toStdString());

    // Keywords without any category row; "haus" has one (status 0) and is not among them.
    TJOVDLDataTreeItemDB noKat(nullptr, true);
    DB().Tree()->SelectNoKatKeywords(&noKat);
    // Sorted here by character code, so the expected text does not depend on the collation of the
    // database: digits, capitals, underscore, small letters, then Ä. Eight of the eleven keywords
    // remain, as Haus, haus and Hause have category rows.
    QStringList captions = Children(noKat).split(QLatin1Char('|'));
    captions.sort();
    EXPECT_EQ("50%/DBKeywordItem|50x/DBKeywordItem|Apfel/DBKeywordItem|Müller/DBKeywordItem|"
              "O'Brien\\/DBKeywordItem|_a/DBKeywordItem|ba/DBKeywordItem|Äpfel/DBKeywordItem",
              captions.join(QLatin1Char('|')).toStdString());
}

TEST_P(CatalogueReaders, TreeLevelOfALostConnectionEndsQuietlyKeepingWhatItHas)
{
    // Has options but was never connected. The reader must then return without an exception and
    // add nothing, and it must accept a null root as well.
    TJOVDLDB idle(&T->Optionen);
    TJOVDLDataTreeItemDB root(nullptr, true);
    EXPECT_NO_THROW(idle.Tree()->SelectDateTreeRoot(&root));
    EXPECT_EQ(0, root.Childs()->Count());
    EXPECT_NO_THROW(idle.Tree()->SelectDateTreeRoot(nullptr));
}

// Opens the image list of each node kind in four ways: in full, as keys with date, as keys without
// date, and restricted to some ids. The full read is the reference against which the others are
// compared.
TEST_P(CatalogueReaders, ImageListsOfEveryNodeKindReadTheirItems)
{
    struct Case
    {
        TJOVDLDataTreeItemTyp Typ;
        const char *Node;
        QString Expected; // "image:status" in id order
    };
    // The number after the colon is the item's status as an integer, 0 for lists by date and for
    // images without album. For the keywords without category only A qualifies, through 50% and
    // Müller: B's 50x is detached, its haus has a category row, and C has just Haus.
    const std::vector<Case> cases = {
        {tIDBDatumJahr, "Y", QStringLiteral("A:0|B:0")},
        {tIDBDatumJahr, "Y23", QStringLiteral("C:0")},
        {tIDBDatumMonat, "M", QStringLiteral("A:0|B:0|C:0")},
        {tIDBDatumTag, "D", QStringLiteral("A:0|B:0|C:0")},
        {tIDBAlbumItem, "Al1", QStringLiteral("A:2")}, // B's link was removed (status 0)
        {tIDBAlbumItem, "Al3", QStringLiteral("C:1")},
        {tIDBNoAlbum, nullptr, QStringLiteral("B:0")},
        // Keyword lists carry the keyword link's STATUS (1), shown as put in by the user.
        {tIDBKeywordKatItem, "Cat1", QStringLiteral("A:2|C:2")},
        {tIDBKeywordItem, "K:Haus", QStringLiteral("A:2|C:2")},
        {tIDBNoKeywordKat, nullptr, QStringLiteral("A:2")},
    };
    // Translates the ids back into the letters of the table. An image that was not seeded would
    // get an empty name here and so fail the comparison.
    std::map<int, QString> names = {{Id("A"), "A"}, {Id("B"), "B"}, {Id("C"), "C"}};
    for (const Case &cs : cases) {
        SCOPED_TRACE(std::string(TJOVDLDataTreeItem::ItemTypToString(cs.Typ).toStdString()) + " " +
                     (cs.Node ? cs.Node : "-"));
        // Kinds that stand for no particular row, such as images without album, are opened with -1
        // as node id.
        std::unique_ptr<TZQGeneralDBQuery> q = DB().ImageList()->OpenImageListQuery(
            cs.Typ, cs.Node ? Id(QString::fromUtf8(cs.Node)) : -1);
        ASSERT_TRUE(q);
        // Keyed by id, which gives a fixed order whatever order the query uses. The expected texts
        // rely on A, B and C having ascending ids. An image returned more than once leaves one
        // entry.
        std::map<int, QString> found;
        for (; !q->Eof(); q->Next()) {
            TJOVDLDataListItemDB item(nullptr);
            DB().ImageList()->ReadImageListQuery(*q, &item);
            found[item.ID()] =
                names[item.ID()] + QLatin1Char(':') + QString::number(int(item.Status()));
        }
        // Closing takes the owning pointer by reference and leaves it empty, which the next line
        // checks.
        DB().ImageList()->CloseImageListQuery(q);
        EXPECT_FALSE(q);
        QStringList parts;
        for (const auto &[id, text] : found)
            parts.append(text);
        EXPECT_EQ(cs.Expected.toStdString(), parts.join(QLatin1Char('|')).toStdString());

        // The list's keys: the same images under the title and date a full read gives them.
        const int node = cs.Node ? Id(QString::fromUtf8(cs.Node)) : -1;
        std::map<int, QString> keys, full;
        // Drains one query into a map from id to "title@date". The lambda owns the query it is
        // given and closes it at the end. AKeys picks the row reader, which must fit the statement
        // the query was opened with. A failed assertion leaves only the lambda, not the test.
        auto read = [&](std::unique_ptr<TZQGeneralDBQuery> AQuery, bool AKeys,
                        std::map<int, QString> &AInto) {
            ASSERT_TRUE(AQuery);
            for (; !AQuery->Eof(); AQuery->Next()) {
                TJOVDLDataListItemDB item(nullptr);
                if (AKeys)
                    DB().ImageList()->ReadImageListKey(*AQuery, &item);
                else
                    DB().ImageList()->ReadImageListQuery(*AQuery, &item);
                // The date is written with six decimals, so two reads are compared as text and not
                // as floating-point numbers.
                AInto[item.ID()] = item.Titel() + QLatin1Char('@') +
                                   QString::number(item.SortValues()->Datum(), 'f', 6);
            }
            DB().ImageList()->CloseImageListQuery(AQuery);
        };
        read(DB().ImageList()->OpenImageListKeysQuery(cs.Typ, node), true, keys);
        read(DB().ImageList()->OpenImageListQuery(cs.Typ, node), false, full);
        EXPECT_EQ(full, keys);
        // Without the date: the same images under the same titles, every date 0.
        std::map<int, QString> titles, fullTitles;
        // The last argument false asks for the keys without the date, so the items keep 0 there.
        read(DB().ImageList()->OpenImageListKeysQuery(cs.Typ, node, false), true, titles);
        for (const auto &[id, text] : full)
            fullTitles[id] = text.section(QLatin1Char('@'), 0, -2) + QStringLiteral("@0.000000");
        EXPECT_EQ(fullTitles, titles);
        // Restricted to some of its images, the list reads just those.
        const std::vector<int> some = {found.begin()->first, Id("B")};
        // The ids asked for are the first image found and B, so each case of the table must expect
        // at least one image. B need not be in the list: for Al3 the ids are C and B, and only C
        // may come back. For the images without album B is named twice and still gives one entry.
        std::map<int, QString> restricted;
        read(DB().ImageList()->OpenImageListQuery(cs.Typ, node, some), false, restricted);
        std::map<int, QString> expected;
        for (int id : some)
            if (full.count(id))
                expected[id] = full[id];
        EXPECT_EQ(expected, restricted);
    }
    // Root nodes only group other nodes and have no images of their own, so opening them gives no
    // query object.
    EXPECT_FALSE(DB().ImageList()->OpenImageListQuery(tIDBDatumRoot, -1));
    EXPECT_FALSE(DB().ImageList()->OpenImageListQuery(tIDBAlbumRoot, -1));
}

TEST_P(CatalogueReaders, ImageListItemsCarryTheirValuesAndKeywordIds)
{
    // The day is used because the three images share it, which brings the complete, the partial
    // and the bare image into one result.
    std::unique_ptr<TZQGeneralDBQuery> q =
        DB().ImageList()->OpenImageListQuery(tIDBDatumTag, Id("D"));
    ASSERT_TRUE(q);
    TJOVDLKeywordList statistics;
    std::map<int, std::unique_ptr<TJOVDLDataListItemDB>> items;
    for (; !q->Eof(); q->Next()) {
        auto item = std::make_unique<TJOVDLDataListItemDB>(nullptr);
        // Both calls read the current row, so both must come before Next. The first fills the
        // item, the second adds the row's keyword ids to the statistics shared by the whole list.
        DB().ImageList()->ReadImageListQuery(*q, item.get());
        DB().ImageList()->ReadKeywordStream(*q, &statistics);
        items[item->ID()] = std::move(item);
    }
    DB().ImageList()->CloseImageListQuery(q);
    ASSERT_EQ(3u, items.size());
    const TJOVDLDataListItemDB &a = *items.at(Id("A"));
    EXPECT_EQ(QStringLiteral("50% ") + kOBrien, a.Titel());
    EXPECT_EQ(dlOrientation90, a.Orientation());
    EXPECT_EQ(3, a.ViewCount());
    EXPECT_DOUBLE_EQ(2.25, a.Rating());
    EXPECT_EQ(QStringLiteral("CANON"), a.ExifData()->Manufacturer());
    EXPECT_EQ(QStringLiteral("EOS 5D'"), a.ExifData()->Modell());
    EXPECT_EQ(400, a.ExifData()->IsoSpeed());
    EXPECT_DOUBLE_EQ(45429.5, a.ExifData()->ShootingDate());
    const TJOVDLDataListItemDB &b = *items.at(Id("B"));
    EXPECT_EQ(kMueller, b.Titel());
    // The missing rows of B must not drop it from the list; its camera values read as empty or 0.
    EXPECT_EQ(QString(), b.ExifData()->Manufacturer());
    EXPECT_EQ(0, b.ExifData()->IsoSpeed());
    EXPECT_DOUBLE_EQ(0.0, b.Rating());
    EXPECT_EQ(dlOrientationUnknown, items.at(Id("C"))->Orientation()); // 45 is no turn

    // Only A carries a keyword-id blob; the names come afterwards, one statement each.
    ASSERT_EQ(3, statistics.Count());
    // The blob holds ids only, so the entries have no caption until DetermineKeywordNames has
    // looked them up.
    EXPECT_EQ(QString(), statistics.Get(0)->Keyword());
    DB().ImageList()->DetermineKeywordNames(&statistics);
    QStringList names = Items(statistics).split(QLatin1Char('|'));
    names.sort();
    EXPECT_EQ("50%|Haus|Müller", names.join(QLatin1Char('|')).toStdString());
}

TEST_P(CatalogueReaders, ThumbnailAndViewLimitation)
{
    TJPEGImage jpeg;
    EXPECT_TRUE(DB().ImageList()->SelectThumbnail(Id("A"), &jpeg));
    EXPECT_EQ(16, jpeg.Width());
    EXPECT_EQ(12, jpeg.Height());
    // An id of 0, an unknown id and a missing target image are each answered with false, not with
    // an exception.
    EXPECT_FALSE(DB().ImageList()->SelectThumbnail(0, &jpeg));
    EXPECT_FALSE(DB().ImageList()->SelectThumbnail(999999, &jpeg));
    EXPECT_FALSE(DB().ImageList()->SelectThumbnail(Id("A"), nullptr));

    // The limitation narrows every list until it is removed; a hostile title pattern stays a
    // value ("50%" at the start, "*" any run).
    auto yearList = [&] {
        // Reads the titles straight from the query, without list items, so the result shows what
        // the statement itself lets through.
        std::unique_ptr<TZQGeneralDBQuery> q =
            DB().ImageList()->OpenImageListQuery(tIDBDatumJahr, Id("Y"));
        QStringList titles;
        for (; !q->Eof(); q->Next())
            titles.append(q->FieldAsString(S().FieldImagename()));
        titles.sort();
        return titles.join(QLatin1Char('|')).toStdString();
    };
    // Traced on A's title: "50%" matches literally, "*" covers the blank and the O, and "'brien\"
    // matches the rest regardless of case. Müller does not fit, so one title remains.
    DB().ImageList()->SetViewLimitation(
        QStringLiteral("<?xml version=\"1.0\"?><viewlimitation connectmode=\"and\"><elemente>"
                       "<element typ=\"imagetitel\" filtertyp=\"like\"><titel>50%*'brien\\</titel>"
                       "</element></elemente></viewlimitation>"));
    EXPECT_FALSE(DB().ImageList()->SQLBuilder()->ViewLimitation().IsEmpty());
    EXPECT_EQ((QStringLiteral("50% ") + kOBrien).toStdString(), yearList());
    // An empty text removes the limitation and is not treated as faulty XML. The year list then
    // has both images again.
    EXPECT_NO_THROW(DB().ImageList()->SetViewLimitation(QString()));
    EXPECT_TRUE(DB().ImageList()->SQLBuilder()->ViewLimitation().IsEmpty());
    EXPECT_EQ((QStringLiteral("50% ") + kOBrien + QStringLiteral("|Müller")).toStdString(),
              yearList());
    // Broken XML raises an error, and the limitation stays empty as it was before the call.
    EXPECT_THROW(DB().ImageList()->SetViewLimitation(QStringLiteral("<viewlimitation")),
                 EJOVDLViewLimitationError);
    EXPECT_TRUE(DB().ImageList()->SQLBuilder()->ViewLimitation().IsEmpty());
}

// ------------------------------------------------------------------------------ single images

TEST_P(CatalogueReaders, ImageWithExifGpsValuesAndRatingReadsEverything)
{
    TJOVDLDataDB data(nullptr);
    // With false as second argument the preview is loaded and the original bitmap stays empty.
    DB().Image()->SelectImage(Id("A"), false, 800, &data);
    EXPECT_EQ(Id("A"), data.ID());
    EXPECT_EQ(QStringLiteral("50% ") + kOBrien, data.Titel());
    EXPECT_EQ(QStringLiteral("50% Ü'\\"), data.Autor());
    EXPECT_EQ(QStringLiteral("Blick :TITEL: 'über' \\"), data.Description());
    EXPECT_EQ(dlOrientation90, data.Orientation());
    EXPECT_EQ(3, data.ViewCount());
    EXPECT_DOUBLE_EQ(2.25, data.ImageRating()->Rating());
    // This is the stored size of the original, 64 by 48, although the bitmap loaded here is the
    // preview with a width of 32.
    EXPECT_EQ(64, data.BitmapOriginalWidth());
    EXPECT_EQ(48, data.BitmapOriginalHeight());
    EXPECT_EQ(dlImageStatePreview, data.ImageState());
    EXPECT_EQ(32, data.BitmapPreview()->Width());
    EXPECT_EQ(0, data.BitmapOriginal()->Width());
    EXPECT_EQ(16, data.BitmapThumb()->Width());

    const TJOVDLExifData &e = *data.ExifData();
    EXPECT_EQ(QStringLiteral("CANON"), e.Manufacturer());
    EXPECT_EQ(QStringLiteral("EOS 5D'"), e.Modell());
    EXPECT_DOUBLE_EQ(45429.5, e.ShootingDate());
    EXPECT_DOUBLE_EQ(0.004, e.ExposureTime());
    EXPECT_DOUBLE_EQ(2.8, e.FNumber());
    EXPECT_EQ(eAperture, e.ExposureProgramm());
    EXPECT_EQ(400, e.IsoSpeed());
    EXPECT_DOUBLE_EQ(1.5, e.SubjectDistance());
    EXPECT_DOUBLE_EQ(50.0, e.FocalLength());
    EXPECT_EQ(2, e.GPSVersionID());
    EXPECT_DOUBLE_EQ(48.5, e.GPSLatitude());
    EXPECT_DOUBLE_EQ(48.5, e.GPSDestDistance());
    EXPECT_DOUBLE_EQ(48.5, e.GPSHPositioningError());
    EXPECT_EQ(QChar(u'N'), e.GPSStatus());
    EXPECT_EQ(QChar(u'N'), e.GPSDestBearingRef());
    EXPECT_EQ(QChar(0), e.GPSDestDistanceRef()); // stored empty
    EXPECT_EQ(QStringLiteral("2024:05:17"), e.GPSDateStamp());
    EXPECT_EQ(1, e.GPSDifferential());
    EXPECT_EQ(128, data.CalcData()->AverageLightness());
    EXPECT_DOUBLE_EQ(0.25, data.CalcData()->ExposureRating());
    EXPECT_DOUBLE_EQ(0.75, data.CalcData()->TonalCoverage());

    // Reads into the same object on purpose: the original is now loaded, and the preview of the
    // first call must be gone.
    DB().Image()->SelectImage(Id("A"), true, 800, &data);
    EXPECT_EQ(dlImageStateOriginal, data.ImageState());
    EXPECT_EQ(64, data.BitmapOriginal()->Width());
    EXPECT_EQ(0, data.BitmapPreview()->Width());
}

TEST_P(CatalogueReaders, ImageWithoutExifRowStillReadsItsIdAndNoCameraData)
{
    // One row per image and requested bitmap, with the width and state that follow from it. B has
    // no stored width, so its preview gives 32 and its original 64. C's preview still reports 64,
    // because that size is stored.
    struct Case
    {
        const char *Image;
        bool Original;
        int Width;
        TJOVDLImageState State;
    };
    // B has no EXIF, GPS, rating or values row and no stored size: the size comes from the
    // decoded picture; the original asked for is marked as an error, a preview stays a preview.
    // C has an EXIF row without GPS.
    for (const Case &cs :
         {Case{"B", false, 32, dlImageStatePreview}, Case{"B", true, 64, dlImageStateError},
          Case{"C", false, 64, dlImageStatePreview}}) {
        SCOPED_TRACE(std::string(cs.Image) + (cs.Original ? " original" : " preview"));
        TJOVDLDataDB data(nullptr);
        DB().Image()->SelectImage(Id(QString::fromLatin1(cs.Image)), cs.Original, 0, &data);
        EXPECT_EQ(Id(QString::fromLatin1(cs.Image)), data.ID());
        EXPECT_EQ(cs.Width, data.BitmapOriginalWidth());
        EXPECT_EQ(cs.State, data.ImageState());
        EXPECT_EQ(0, data.ExifData()->GPSVersionID());
        // A separate constant marks a missing position, since 0 is a valid latitude.
        EXPECT_DOUBLE_EQ(TJOVDLExifData::kNoGPSValue, data.ExifData()->GPSLatitude());
        EXPECT_EQ(-1, data.CalcData()->AverageLightness());
        EXPECT_DOUBLE_EQ(0.0, data.ImageRating()->Rating());
        // Wrapped in QByteArray to compare the characters; comparing the plain pointers would not
        // do that.
        if (QByteArray(cs.Image) == "B") {
            EXPECT_EQ(QString(), data.ExifData()->Manufacturer());
            EXPECT_EQ(0, data.ExifData()->IsoSpeed());
            EXPECT_EQ(QString(), data.Autor());
        } else {
            EXPECT_EQ(QStringLiteral("CANON"), data.ExifData()->Manufacturer());
        }
    }

    // No such image: the object stays cleared; another class is left alone.
    TJOVDLDataDB data(nullptr);
    // Loads A first, so that the next call has something to clear. On an empty object the checks
    // below would pass even if nothing were reset.
    DB().Image()->SelectImage(Id("A"), false, 0, &data);
    DB().Image()->SelectImage(999999, false, 0, &data);
    EXPECT_EQ(-1, data.ID());
    EXPECT_EQ(QString(), data.Titel());
    EXPECT_EQ(0, data.BitmapThumb()->Width());
    // The reader accepts a target of a more general type and looks at the actual class itself. A
    // keyword list is none it can fill, so the call must do nothing.
    TJOVDLKeywordList other;
    EXPECT_NO_THROW(DB().Image()->SelectImage(Id("A"), false, 0, &other));
}

TEST_P(CatalogueReaders, SingleValuesOfAnImage)
{
    TJOVDLDBImage &img = *DB().Image();
    EXPECT_EQ(128, img.SelectAverageLightness(Id("A")));
    EXPECT_EQ(-1, img.SelectAverageLightness(Id("B")));
    // The three outputs are the row ids of the date entries, not calendar numbers. For an unknown
    // image they are set to -1, so values of an earlier call do not linger.
    int day = 0, month = 0, year = 0;
    EXPECT_TRUE(img.SelectCreationTime(Id("C"), day, month, year));
    EXPECT_EQ(Id("D"), day);
    EXPECT_EQ(Id("M"), month);
    EXPECT_EQ(Id("Y23"), year);
    EXPECT_FALSE(img.SelectCreationTime(999999, day, month, year));
    EXPECT_EQ(-1, day);
    EXPECT_EQ(-1, year);
    EXPECT_EQ(QStringLiteral("CANON - EOS 5D'"), img.SelectKameraModell(Id("A"), " - "));
    // Without camera data the answer is empty and not the bare separator.
    EXPECT_EQ(QString(), img.SelectKameraModell(Id("B"), " - "));
    EXPECT_EQ(kOBrien, img.SelectOwner(Id("A")));
    EXPECT_EQ(QString(), img.SelectOwner(999999));
    // The size is the product of the stored sides, 64 * 48 = 3072. B's stored width of 0 makes it
    // 0; the picture is not decoded for this, unlike in SelectImage.
    EXPECT_EQ(64 * 48, img.SelectImageSize(Id("A")));
    EXPECT_EQ(0, img.SelectImageSize(Id("B")));
    EXPECT_EQ(0, img.SelectImageSize(999999));
    EXPECT_FALSE(img.UpdateViewCount(0));
    // Taken from the catalogue instead of assuming 3. The loop runs before + 1 times: with 3 as
    // maximum, B gets four views and becomes the new maximum of 4. This needs B to start without
    // views.
    const int before = img.SelectMaxViewCount();
    EXPECT_GE(before, 3);
    for (int i = 0; i <= before; ++i)
        ASSERT_TRUE(img.UpdateViewCount(Id("B")));
    EXPECT_EQ(before + 1, img.SelectMaxViewCount());
}

// ------------------------------------------------------------------- export of the original

TEST_P(CatalogueReaders, ExportTurnsHostileTitlesIntoOneNewFileInTheFolder)
{
    QTemporaryDir outside;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid() && outside.isValid());
    const QString folder = dir.path() + QLatin1Char('/');
    const int c = Id("C");
    // Sets C's title through the statement without author, which writes the abstract too and
    // leaves it empty here. Only this row changes between the exports.
    auto setTitel = [&](const QString &ATitel) {
        T->Seed->Exec(T->Seed->P(S().EditIPTCWithoutAutor())
                          .AddString(S().FieldAbstract(), QString())
                          .AddString(S().FieldTitel(), ATitel)
                          .AddInteger(S().FieldID(), c));
    };
    // An existing file whose name the title "Taken" would produce. The export must choose another
    // name and leave these four bytes alone.
    QFile taken(folder + QStringLiteral("Taken.jpg"));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.write("keep");
    taken.close();
    const QString escape = outside.path() + QStringLiteral("/escaped.jpg");
    // The link points to a file that does not exist. QFile::exists answers false for such a link,
    // so a check by existence alone would take the name as free, and writing through it would
    // create the target outside the folder.
    ASSERT_TRUE(QFile::link(escape, folder + QStringLiteral("Link.jpg")));

    // A file name is limited to 255 bytes on common file systems. The suffix " (99).jpg" takes 9
    // of them and leaves 246, which is 123 letters of two bytes each.
    const QString longTitel(200, QChar(u'ü')); // 400 bytes of UTF-8
    // The order matters, because files of earlier cases stay in the folder and a repeated title
    // gets " (2)". In "../../etc/passwd" the slashes become underscores and the leading dots go.
    // Titles with nothing left after trimming dots and blanks fall back to the image id.
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("50% ") + kOBrien, QStringLiteral("50% O'Brien_.jpg")},
        {QStringLiteral("../../etc/passwd"), QStringLiteral("_.._etc_passwd.jpg")},
        {QStringLiteral("../../etc/passwd"), QStringLiteral("_.._etc_passwd (2).jpg")},
        {QStringLiteral(".."), QStringLiteral("image_%1.jpg").arg(c)},
        {QStringLiteral(" . "), QStringLiteral("image_%1 (2).jpg").arg(c)},
        {QStringLiteral("a:b*?\"<>|\tc"), QStringLiteral("a_b______c.jpg")},
        {QStringLiteral(" Käse. "), QStringLiteral("Käse.jpg")},
        {QStringLiteral(":TITEL:"), QStringLiteral("_TITEL_.jpg")},
        {QStringLiteral("Taken"), QStringLiteral("Taken (2).jpg")},
        {QStringLiteral("Link"), QStringLiteral("Link (2).jpg")},
        // Cut between whole characters so that with " (99).jpg" it would have 255 bytes.
        {longTitel, QString(123, QChar(u'ü')) + QStringLiteral(".jpg")},
        {longTitel, QString(123, QChar(u'ü')) + QStringLiteral(" (2).jpg")},
    };
    for (const auto &[titel, expected] : cases) {
        SCOPED_TRACE(titel.toStdString());
        setTitel(titel);
        const QString file = DB().Image()->ExportDBImage(c, folder);
        EXPECT_EQ((folder + expected).toStdString(), file.toStdString());
        QFile written(file);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        // The stored original must arrive byte for byte, without being encoded again.
        EXPECT_TRUE(written.readAll() == T->Seed->Original);
    }
    // Puts back the seeded title, because the other tests of this system read the same row.
    setTitel(QStringLiteral("Käse"));
    ASSERT_TRUE(taken.open(QIODevice::ReadOnly));
    EXPECT_EQ(QByteArray("keep"), taken.readAll());
    EXPECT_FALSE(QFile::exists(escape));
    // The twelve exports plus Taken.jpg and Link.jpg make 14. QDir::System is needed because Qt
    // leaves links without a target out of the listing otherwise.
    EXPECT_EQ(int(cases.size()) + 2,
              int(QDir(folder).entryList(QDir::Files | QDir::System | QDir::Hidden).size()));

    // A missing folder is not created. As with an unknown image, the answer is an empty file name.
    EXPECT_EQ(QString(), DB().Image()->ExportDBImage(c, folder + QStringLiteral("missing/")));
    EXPECT_EQ(QString(), DB().Image()->ExportDBImage(999999, folder));
}

// ----------------------------------------------------------------- albums and name lists

TEST_P(CatalogueReaders, AlbumsMetaDocumentsAndNameLists)
{
    TJOVDLDBCatalogs &cat = *DB().Catalogs();
    TJOVDLDataFotoAlbum album;
    ASSERT_TRUE(cat.SelectAlbumData(Id("Al1"), &album));
    EXPECT_EQ(QStringLiteral("Urlaub'24"), album.Name());
    EXPECT_EQ(kLongText.toStdString(), album.Beschreibung().toStdString()); // long text as text
    EXPECT_EQ(QString(), album.MetaName());
    EXPECT_EQ(QString(), album.MetaData());
    // The same object is read again, so Al3's values have to replace those of Al1.
    ASSERT_TRUE(cat.SelectAlbumData(Id("Al3"), &album));
    EXPECT_EQ(QStringLiteral("Meta'1"), album.MetaName());
    EXPECT_EQ(kMetaDoc.toStdString(), album.MetaData().toStdString());
    EXPECT_FALSE(cat.SelectAlbumData(0, &album));
    EXPECT_FALSE(cat.SelectAlbumData(999999, &album));
    EXPECT_FALSE(cat.SelectAlbumData(Id("Al1"), nullptr));

    EXPECT_EQ(Id("Meta"), cat.SelectAlbumMetaID(Id("Al3")));
    // An album without meta document and an unknown album both give -1; the caller cannot tell
    // them apart by this value.
    EXPECT_EQ(-1, cat.SelectAlbumMetaID(Id("Al1")));
    EXPECT_EQ(-1, cat.SelectAlbumMetaID(999999));
    EXPECT_EQ(kMetaDoc, cat.SelectMetaData(QStringLiteral("Meta'1")));
    EXPECT_EQ(QString(), cat.SelectMetaData(QString()));
    // As a LIKE pattern this would find the seeded row. The name must be compared as it stands,
    // and so must the underscore in the count below.
    EXPECT_EQ(QString(), cat.SelectMetaData(QStringLiteral("Meta%")));
    EXPECT_EQ(1, cat.SelectMetaCountByName(QStringLiteral("Meta'1")));
    EXPECT_EQ(0, cat.SelectMetaCountByName(QStringLiteral("Meta_1")));
    EXPECT_EQ(1, cat.SelectMetaCountByID(Id("Meta")));
    EXPECT_EQ(0, cat.SelectMetaCountByID(0));

    TStringList list;
    // The same list object goes through the four readers. The counts of 1 after each show that a
    // reader replaces the content instead of adding to it.
    EXPECT_TRUE(cat.SelectAutorNameList(&list));
    EXPECT_EQ(QStringList{QStringLiteral("50% Ü'\\")}, QStringList{list.Strings(0)});
    EXPECT_EQ(1, list.Count());
    EXPECT_TRUE(cat.SelectKameraModelList(&list, QStringLiteral(" - ")));
    ASSERT_EQ(1, list.Count());
    EXPECT_EQ(QStringLiteral("CANON - EOS 5D'"), list.Strings(0));
    EXPECT_TRUE(cat.SelectMetaNameList(&list));
    ASSERT_EQ(1, list.Count());
    EXPECT_EQ(QStringLiteral("Meta'1"), list.Strings(0));
    QString aktiv;
    // The active name comes from the options and need not be among the names read from the table.
    EXPECT_TRUE(cat.SelectUserNameList(&list, aktiv));
    EXPECT_EQ(QStringLiteral("jov'user"), aktiv);
    ASSERT_EQ(2, list.Count());
    EXPECT_NE(-1, list.IndexOf(kOBrien));
    EXPECT_NE(-1, list.IndexOf(kMueller));
}

// ------------------------------------------------------------------------------------ keywords

TEST_P(CatalogueReaders, KeywordsOfImagesListsAndCategories)
{
    TJOVDLDBKeywords &kw = *DB().Keywords();
    EXPECT_EQ(Kw(kOBrien), kw.SelectKeywordID(kOBrien));
    EXPECT_EQ(Kw(QStringLiteral("haus")), kw.SelectKeywordID(QStringLiteral("haus")));
    // The id lookup distinguishes upper and lower case, unlike the search by prefix, which finds
    // both for "hau".
    EXPECT_NE(kw.SelectKeywordID(QStringLiteral("haus")), kw.SelectKeywordID("Haus"));
    EXPECT_EQ(-1, kw.SelectKeywordID(QStringLiteral("Haus%")));
    EXPECT_EQ(-1, kw.SelectKeywordID(QString()));

    TJOVDLKeywordList list;
    ASSERT_TRUE(kw.SelectKeywords4Image(Id("A"), &list));
    QStringList names = Items(list).split(QLatin1Char('|'));
    names.sort();
    EXPECT_EQ("50%|Haus|Müller", names.join(QLatin1Char('|')).toStdString());
    ASSERT_TRUE(kw.SelectKeywords4Image(Id("B"), &list)); // the detached 50x does not count
    EXPECT_EQ("haus", Items(list).toStdString());
    // An id without an image still counts as a successful read with an empty list.
    ASSERT_TRUE(kw.SelectKeywords4Image(0, &list));
    EXPECT_EQ(0, list.Count());

    // Use counts per keyword: "Haus" and "haus" are two keywords.
    const QString ids = QStringLiteral("%1, %2,%3").arg(Id("A")).arg(Id("B")).arg(Id("C"));
    // The ids are passed as text, with or without blanks after the comma. Haus counts 2, for A and
    // C; the detached 50x is left out.
    ASSERT_TRUE(kw.SelectKeywords4ImageList(ids, &list));
    names = Items(list, true).split(QLatin1Char('|'));
    names.sort();
    EXPECT_EQ("50%=1|Haus=2|Müller=1|haus=1", names.join(QLatin1Char('|')).toStdString());
    // Without ids there is nothing to ask: the answer is false, and the list is emptied all the
    // same.
    EXPECT_FALSE(kw.SelectKeywords4ImageList(QString(), &list));
    EXPECT_EQ(0, list.Count());
    // Each part has to be an integer. A part that is not raises a conversion error instead of
    // becoming SQL.
    EXPECT_THROW(kw.SelectKeywords4ImageList(QStringLiteral("1) OR (1=1"), &list), EConvertError);

    const QString delim = QStringLiteral("<'>");
    EXPECT_EQ("<'>haus<'>", kw.SelectKeywordsAsString(Id("B"), delim).toStdString());
    const QString a = kw.SelectKeywordsAsString(Id("A"), delim);
    EXPECT_TRUE(a.startsWith(delim) && a.endsWith(delim));
    // The delimiter stands before the first, between and after the last keyword, so three keywords
    // need four. An image without keywords gives an empty text with no delimiter.
    EXPECT_EQ(4, a.count(delim));
    EXPECT_TRUE(a.contains(QStringLiteral("<'>Müller<'>")));
    EXPECT_EQ(QString(), kw.SelectKeywordsAsString(999999, delim));

    TJOVDLDataKeywordCategory category;
    ASSERT_TRUE(kw.SelectKeywordCategoryData(Id("Cat1"), &category));
    names = Items(*category.Keywords()).split(QLatin1Char('|'));
    names.sort();
    EXPECT_EQ("Haus|Hause", names.join(QLatin1Char('|')).toStdString());
    // A refused id also empties the keywords the category object still had from the call before.
    EXPECT_FALSE(kw.SelectKeywordCategoryData(-1, &category));
    EXPECT_EQ(0, category.Keywords()->Count());
    // Cat2 exists but has no keywords, which is a success with an empty list, unlike the invalid
    // id above.
    ASSERT_TRUE(kw.SelectKeywordCategoryData(Id("Cat2"), &category));
    EXPECT_EQ(0, category.Keywords()->Count());

    // Appends (a new item counts 1), use count 0.
    list.Clear();
    auto kept = std::make_unique<TJOVDLKeywordListItem>();
    kept->SetKeyword(QStringLiteral("kept"));
    list.Add(std::move(kept));
    ASSERT_TRUE(kw.SelectKeywordsByCategory(Id("Cat1"), &list));
    // Compared in the list's own order: "kept" was added first and still comes last. Its count of
    // 1 tells it from the items read from the category, which have 0.
    EXPECT_EQ("Haus=0|Hause=0|kept=1", Items(list, true).toStdString());
}

// Checks that typed characters with a meaning in SQL or LIKE are matched literally, while upper
// and lower case are treated alike and umlauts stay distinct from their base letters.
TEST_P(CatalogueReaders, LookupsByPrefixTakeTheTypedTextLiterally)
{
    TJOVDLDBKeywords &kw = *DB().Keywords();
    struct Case
    {
        QString Typed;
        QString Expected;
    };
    // As a pattern "50%" would find 50x too, and "_" would find each caption that has a first
    // character. "MÜ" finds Müller, so folding the case works beyond ASCII, yet "ap" must not find
    // Äpfel.
    const std::vector<Case> cases = {
        {QStringLiteral("50%"), QStringLiteral("50%")},
        {QStringLiteral("50"), QStringLiteral("50%|50x")},
        {QStringLiteral("_"), QStringLiteral("_a")},
        {QStringLiteral("hau"), QStringLiteral("Haus|Hause|haus")},
        {QStringLiteral("o'b"), kOBrien},
        {QStringLiteral("O'Brien\\"), kOBrien},
        {QStringLiteral("mü"), kMueller},
        {QStringLiteral("MÜ"), kMueller},
        {QStringLiteral("äp"), QStringLiteral("Äpfel")},
        {QStringLiteral("ap"), QStringLiteral("Apfel")},
        {QStringLiteral("!"), QString()},
        {QStringLiteral("%"), QString()},
        {QStringLiteral("' OR ''='"), QString()},
    };
    for (const Case &cs : cases) {
        SCOPED_TRACE(cs.Typed.toStdString());
        TJOVDLKeywordList list;
        // Finding nothing is still a successful read; false would mean that the lookup itself
        // failed.
        ASSERT_TRUE(kw.SelectKeywordsByPartName(cs.Typed, &list));
        QStringList names = Items(list).split(QLatin1Char('|'), Qt::SkipEmptyParts);
        names.sort();
        EXPECT_EQ(cs.Expected.toStdString(), names.join(QLatin1Char('|')).toStdString());
    }
    TJOVDLKeywordList all;
    // An empty prefix matches the eleven seeded keywords. The next lookup adds its hit to them, so
    // 50% is then in the list twice and the count is 12.
    ASSERT_TRUE(kw.SelectKeywordsByPartName(QString(), &all));
    EXPECT_EQ(11, all.Count());
    ASSERT_TRUE(kw.SelectKeywordsByPartName(QStringLiteral("50%"), &all)); // not emptied
    EXPECT_EQ(12, all.Count());

    // Sound: MySQL's soundex without the word itself; Firebird searches by prefix.
    TJOVDLKeywordList sound;
    ASSERT_TRUE(kw.SelectKeywordsBySoundEx(QStringLiteral("Haus"), &sound));
    QStringList names = Items(sound).split(QLatin1Char('|'));
    names.sort();
    // On MariaDB haus is missing as well, so leaving out the searched word disregards case there.
    EXPECT_EQ(T->Seed->IsMariaDB() ? "Hause" : "Haus|Hause|haus",
              names.join(QLatin1Char('|')).toStdString());
}

TEST_P(CatalogueReaders, LookupsReadAtMostFiveHundredRowsInCaptionOrder)
{
    // The 520 extra keywords live only inside this transaction. The seed uses the same connection,
    // so its inserts belong to it, and the rollback gives the other tests their eleven keywords
    // back.
    DB().BeginTrans();
    // Inserts from Zz519 down to Zz000. The first 500 rows in order of insertion would end at
    // Zz020, so the expected range Zz000 to Zz499 shows that sorting happens before the limit is
    // applied.
    for (int i = 0; i < 520; ++i)
        T->Seed->AddKeyword(QStringLiteral("Zz%1").arg(519 - i, 3, 10, QLatin1Char('0')));
    TJOVDLKeywordList list;
    // The result is kept and checked after the rollback. A fatal assertion at this point would
    // leave the test with the transaction still open.
    const bool read = DB().Keywords()->SelectKeywordsByPartName(QStringLiteral("zz"), &list);
    DB().RollbackTrans();
    ASSERT_TRUE(read);
    ASSERT_EQ(500, list.Count());
    QStringList names = Items(list).split(QLatin1Char('|'));
    names.sort();
    EXPECT_EQ(QStringLiteral("Zz000"), names.first());
    EXPECT_EQ(QStringLiteral("Zz499"), names.last());
    EXPECT_EQ(-1, DB().Keywords()->SelectKeywordID(QStringLiteral("Zz000")));
}

// Reads the partners of a keyword from the matrix, with the pair's count as use count, optionally
// narrowed by a typed prefix. Results are added to the list, so a partner may already be there.
TEST_P(CatalogueReaders, LikelinessKeepsTheFirstCountOfAPartner)
{
    TJOVDLDBKeywords &kw = *DB().Keywords();
    TJOVDLKeywordList list;
    ASSERT_TRUE(kw.SelectKeywordsByLikeliness(QString(), Kw(QStringLiteral("Haus")), &list));
    QStringList names = Items(list, true).split(QLatin1Char('|'));
    names.sort();
    EXPECT_EQ("50%=2|50x=1|Müller=1", names.join(QLatin1Char('|')).toStdString());

    list.Clear();
    ASSERT_TRUE(kw.SelectKeywordsByLikeliness(QStringLiteral("50%"), Kw("Haus"), &list));
    EXPECT_EQ("50%=2", Items(list, true).toStdString());
    list.Clear();
    ASSERT_TRUE(kw.SelectKeywordsByLikeliness(QStringLiteral("mü"), Kw("Haus"), &list));
    EXPECT_EQ("Müller=1", Items(list, true).toStdString());

    list.Clear();
    // Hause brings 50% with count 1. Haus then has the same partner with count 2, but the entry
    // present keeps its 1 and is not doubled, while 50x and Müller are added.
    ASSERT_TRUE(kw.SelectKeywordsByLikeliness(QString(), Kw(QStringLiteral("Hause")), &list));
    ASSERT_TRUE(kw.SelectKeywordsByLikeliness(QString(), Kw(QStringLiteral("Haus")), &list));
    names = Items(list, true).split(QLatin1Char('|'));
    names.sort();
    EXPECT_EQ("50%=1|50x=1|Müller=1", names.join(QLatin1Char('|')).toStdString());
}

// ------------------------------------------------------------------- the filter's value reader

TEST_P(CatalogueReaders, FilterValueReaderHasItsOwnConnection)
{
    TJOVDLDBFilterDataCacheReader reader;
    // Missing options give 3, the same answer as from the catalogue object's own connect. The
    // reader stays unconnected, and its selects then answer false.
    EXPECT_EQ(3, reader.ConnectDB(nullptr, T->Cat->ConnectionString()));
    TJOVDLKeywordList keywords;
    QString owner, maker, model;
    int lightness = 0, width = 0, height = 0;
    EXPECT_FALSE(reader.SelectImageOwner(Id("A"), owner));

    ASSERT_EQ(0, reader.ConnectDB(&T->Optionen, T->Cat->ConnectionString()));
    // The reader opens a catalogue object of its own and does not borrow the suite's, so
    // disconnecting it below does not affect the other tests.
    ASSERT_NE(reader.DB(), T->DB.get());
    EXPECT_TRUE(reader.SelectImageKeywords(Id("A"), &keywords));
    EXPECT_EQ(3, keywords.Count());
    EXPECT_TRUE(reader.SelectImageOwner(Id("A"), owner));
    EXPECT_EQ(kOBrien, owner);
    EXPECT_TRUE(reader.SelectImageKamera(Id("A"), maker, model));
    EXPECT_EQ(QStringLiteral("CANON"), maker);
    EXPECT_EQ(QStringLiteral("EOS 5D'"), model);
    // A missing value is reported as false, here for an image without camera data and below for
    // one without computed values. The caller can thus tell missing from a real 0 or an empty
    // text.
    EXPECT_FALSE(reader.SelectImageKamera(Id("B"), maker, model));
    EXPECT_TRUE(reader.SelectImageAverageLightness(Id("A"), lightness));
    EXPECT_EQ(128, lightness);
    EXPECT_FALSE(reader.SelectImageAverageLightness(Id("B"), lightness));
    EXPECT_TRUE(reader.SelectImageSize(Id("A"), width, height));
    EXPECT_EQ(64, width);
    EXPECT_EQ(48, height);
    EXPECT_FALSE(reader.SelectImageSize(999999, width, height));

    // After disconnecting, the selects answer false again, as they did before the connect.
    reader.DisConnectDB();
    EXPECT_FALSE(reader.SelectImageKeywords(Id("A"), &keywords));
    EXPECT_FALSE(reader.SelectImageSize(Id("A"), width, height));

    // The same reader behind the filter's value cache.
    TJOVDLFilterDataCache cache(&T->Optionen);
    // The cache takes ownership of the reader. It has to be set before ConnectDB, because the
    // cache reaches the catalogue through it.
    cache.SetReader(std::make_unique<TJOVDLDBFilterDataCacheReader>());
    ASSERT_EQ(0, cache.ConnectDB(T->Cat->ConnectionString()));
    EXPECT_EQ(FilterValueInteger(128), cache.Get(Id("A"), vtAverageLightness));
    EXPECT_EQ(FilterValueText(kOBrien), cache.Get(Id("A"), vtOwner));
    // A value the image does not have comes out of the cache as an invalid one, not as 0 or -1.
    EXPECT_FALSE(cache.Get(Id("B"), vtAverageLightness).isValid());
    cache.DisConnectDB();
}

// Runs each reader test once per database system, so an expectation without a distinction by
// system must hold on both.
INSTANTIATE_TEST_SUITE_P(Systems, CatalogueReaders,
                         testing::Values(System::MariaDB, System::Firebird),
                         [](const testing::TestParamInfo<System> &info) {
                             // The returned text becomes part of the test name, where GoogleTest
                             // permits only ASCII letters, digits and underscores, and the names
                             // must differ.
                             return std::string(testcat::SystemName(info.param));
                         });
