// The filter set and its thread, driven pass by pass on the test thread (the thread is not started,
// so every request of the pass runs inline) against a list host that answers like the main window.

#include "FilterListHost.h"
#include "cJOVDLFilter.h"
#include "cJOVDLFilterDataCache.h"
#include "cJOVDLFilterItemMetaImageSize.h"
#include "cJOVDLFilterItemMetaKamera.h"
#include "cJOVDLFilterItemUserImageTitel.h"
#include "cJOVDLFilterItemUserKeywords.h"
#include "cJOVDLFilterItemUserOwner.h"
#include "cJOVDLFilterItemUserRatingMan.h"
#include "cJOVDLKeywordList.h"
#include "cJOVDLKeywordListItem.h"
#include "cJOVDLOptionen.h"
#include "testenv.h"

#include <gtest/gtest.h>

#include <QUuid>

#include <map>

namespace {

// With the titles of AddHolidayImages, "urlaub*" fits "Urlaub 2015" and "Urlaub am See" but not
// "Mein Urlaub": the star stands for the rest of the title and case does not count. The item is
// checked before it joins a filter, so a test that adds it checked still has to call CheckFilter
// to get a pass.
std::unique_ptr<TJOVDLFilterItemUserImageTitel> TitelItem(const QString &APattern, bool AChecked)
{
    auto item = std::make_unique<TJOVDLFilterItemUserImageTitel>();
    item->SetTitel(APattern);
    item->SetChecked(AChecked);
    return item;
}

// Among the ratings of AddHolidayImages, Star1 fits 1.0 and 0.25 but not 3.0. The title pattern
// fits images 0 and 2, so the two items overlap on image 0 alone.
std::unique_ptr<TJOVDLFilterItemUserRatingMan> StarOneItem(bool AChecked)
{
    auto item = std::make_unique<TJOVDLFilterItemUserRatingMan>();
    item->GenerateNewIdent();
    item->Star1 = true;
    item->SetChecked(AChecked);
    return item;
}

class FilterPass : public ::testing::Test
{
protected:
    // The order of these three members matters: the filter keeps a pointer to the options and the
    // host refers to the filter, so each must be built after the one it uses and destroyed before
    // it.
    TJOVDLOptionen Optionen;
    TJOVDLFilter Filter{&Optionen, false};
    FilterListHost Host{Filter};

    // Runs what the thread would run after the last check.
    bool RunPass() { return Filter.FilterThread()->RunCycle(); }

    TJOVDLFilterItem *Add(std::unique_ptr<TJOVDLFilterItem> AItem)
    {
        // The pointer has to be taken before the move, which leaves AItem empty. From then on the
        // filter owns the item, and the pointer is good until the filter deletes it.
        TJOVDLFilterItem *raw = AItem.get();
        Filter.Add(std::move(AItem));
        return raw;
    }

    // The IDs start at 1 while the host counts images from 0, so Host.Info(0) belongs to ID 1.
    void AddHolidayImages()
    {
        Host.AddDB(1, QStringLiteral("Urlaub 2015"), 1.0);
        Host.AddDB(2, QStringLiteral("Mein Urlaub"), 0.25);
        Host.AddDB(3, QStringLiteral("Urlaub am See"), 3.0);
    }
};

TEST_F(FilterPass, ChecksOnlyWhatChangedAndMovesResultsBetweenActiveAndInactive)
{
    AddHolidayImages();
    TJOVDLFilterItem *titel = Add(TitelItem(QStringLiteral("urlaub*"), true));
    TJOVDLFilterItem *stars = Add(StarOneItem(false));
    const QString t = titel->Ident();
    const QString s = stars->Ident();

    // The steps build on one another: each starts from the results the one before left on the
    // images, so they can't be reordered or run singly.
    struct Step
    {
        const char *what;
        std::function<void()> act;
        std::array<int, 3> countAktiv;
        int titelRequests; // values asked in total so far, per kind
        int ratingRequests;
    };
    // "urlaub*" fits images 0 and 2, hence {1, 0, 1}. Star one adds images 0 and 1, hence {2, 1,
    // 1}, at the cost of three rating requests. Unchecking the title takes one off images 0 and 2,
    // and checking it again gives them back. The title requests stay at 3 throughout, as each
    // image already carries a result for that ident.
    const Step steps[] = {
        {"first pass over a new list", [&] { Filter.CheckFilter(true); }, {1, 0, 1}, 3, 0},
        {"a second item checked: only it is tested",
         [&] { stars->SetChecked(true); },
         {2, 1, 1},
         3,
         3},
        {"title unchecked: its fits go inactive, nothing asked",
         [&] { titel->SetChecked(false); },
         {1, 1, 0},
         3,
         3},
        {"title checked again: fits come back untested",
         [&] { titel->SetChecked(true); },
         {2, 1, 1},
         3,
         3},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_TRUE(RunPass());
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(Host.Info(i).CountAktiv(), step.countAktiv[i]) << "image " << i;
        EXPECT_EQ(Host.ValueRequests[vtTitel], step.titelRequests);
        EXPECT_EQ(Host.ValueRequests[vtRatingMan], step.ratingRequests);
        // The pass has used up the request, so a second call finds nothing to do until an item or
        // CheckFilter asks again.
        EXPECT_FALSE(RunPass()) << "one check, one pass";
    }
    EXPECT_EQ(Host.Starts, 4);
    EXPECT_EQ(Host.Ends, 4);
    // Four passes over three images: an image gets its update even in a pass that asks no value
    // for it.
    EXPECT_EQ(Host.Updates, 12);

    // The final lists of each image, as the views read them.
    EXPECT_EQ(Host.Info(0).Aktiv(), QStringList({s, t}));
    // Checking the title again moves its ident from the inactive list back to the active one; it
    // must not stand in both.
    EXPECT_TRUE(Host.Info(0).Deaktiv().isEmpty());
    EXPECT_EQ(Host.Info(1).NotFit(), QStringList({t}));
    EXPECT_EQ(Host.Info(1).Aktiv(), QStringList({s}));
    EXPECT_EQ(Host.Info(2).Aktiv(), QStringList({t}));
    EXPECT_EQ(Host.Info(2).NotFit(), QStringList({s}));
}

TEST_F(FilterPass, UncheckingTheLastItemRunsOneMorePassThenNothing)
{
    AddHolidayImages();
    TJOVDLFilterItem *titel = Add(TitelItem(QStringLiteral("urlaub*"), false));

    // With no item checked the request is dropped, even for a new list, so neither a check nor a
    // pass starts.
    Filter.CheckFilter(true);
    EXPECT_EQ(Host.CheckStarts, 0);
    EXPECT_FALSE(RunPass());

    titel->SetChecked(true);
    ASSERT_TRUE(RunPass());
    // This pass is still needed although nothing is checked any more: it moves the ident from
    // active to inactive on the images that fitted. Without it they would go on counting as
    // filtered.
    titel->SetChecked(false);
    ASSERT_TRUE(RunPass());
    EXPECT_EQ(Host.Info(0).Deaktiv(), QStringList({titel->Ident()}));
    EXPECT_EQ(Host.Info(0).CountAktiv(), 0);

    Filter.CheckFilter(false);
    EXPECT_FALSE(RunPass());
    // The two starts come from the two SetChecked calls; the CheckFilter calls before and after
    // them add none.
    EXPECT_EQ(Host.CheckStarts, 2);
    EXPECT_EQ(Host.Starts, 2);
}

TEST_F(FilterPass, AnIdleCheckDoesNotCutThePassThatClearsTheLastResults)
{
    AddHolidayImages();
    TJOVDLFilterItem *titel = Add(TitelItem(QStringLiteral("urlaub*"), true));
    Filter.CheckFilter(true);
    ASSERT_TRUE(RunPass());
    titel->SetChecked(false);
    // Set after the first pass, so it fires only while the results are being cleared. No item is
    // checked then, so these checks must not count as new requests, which would end the pass after
    // image 0 and leave image 2 active.
    Host.AfterUpdate = [&](int) { Filter.CheckFilter(false); };
    ASSERT_TRUE(RunPass());
    // Three updates from the first pass and three from the one that clears.
    EXPECT_EQ(Host.Updates, 6);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(Host.Info(i).CountAktiv(), 0) << "image " << i;
    EXPECT_FALSE(RunPass());
}

TEST_F(FilterPass, ANewIdentDropsTheOldResultsAndTestsAgain)
{
    AddHolidayImages();
    auto *titel = static_cast<TJOVDLFilterItemUserImageTitel *>(
        Add(TitelItem(QStringLiteral("urlaub*"), true)));
    // A copy, since UpdateIdent changes the ident held by the item.
    const QString oldIdent = titel->Ident();
    Filter.CheckFilter(true);
    ASSERT_TRUE(RunPass());

    titel->SetTitel(QStringLiteral("*see"));
    const QString newIdent = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
    // Results are filed on the images under the item's ident, so a new ident makes the item
    // untested everywhere. This is how changed parameters, here the pattern "*see", come to be
    // tested again.
    Filter.UpdateIdent(Filter.Find(oldIdent), newIdent);
    Filter.CheckFilter(false);
    ASSERT_TRUE(RunPass());

    // Three requests under the old ident and three under the new one.
    EXPECT_EQ(Host.ValueRequests[vtTitel], 6);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Host.Info(i).FindAktiv(oldIdent), -1);
        EXPECT_EQ(Host.Info(i).FindNotFit(oldIdent), -1);
    }
    EXPECT_EQ(Host.Info(0).NotFit(), QStringList({newIdent}));
    EXPECT_EQ(Host.Info(2).Aktiv(), QStringList({newIdent}));
}

TEST_F(FilterPass, ACheckDuringAPassEndsItAfterTheCurrentImage)
{
    AddHolidayImages();
    Add(TitelItem(QStringLiteral("urlaub*"), true));
    Filter.CheckFilter(true);
    bool checkedAgain = false;
    Host.AfterUpdate = [&](int) {
        // The flag limits the new check to the first update; otherwise the second pass would be
        // cut after one image as well.
        if (!checkedAgain) {
            checkedAgain = true;
            Filter.CheckFilter(false);
        }
    };
    // A pass that is cut short still counts as run and still reports its end.
    ASSERT_TRUE(RunPass());
    EXPECT_EQ(Host.Updates, 1);
    EXPECT_EQ(Host.Ends, 1);

    ASSERT_TRUE(RunPass());
    EXPECT_EQ(Host.Starts, 2);
    // One update from the cut pass plus three from the full one. The second pass visits image 0
    // again but asks for no title there, so the requests come to 1 + 2 = 3.
    EXPECT_EQ(Host.Updates, 4);
    // The image of the cut pass keeps its result; only the other two were asked.
    EXPECT_EQ(Host.ValueRequests[vtTitel], 3);
    EXPECT_EQ(Host.Info(1).CountAktiv(), 0);
    EXPECT_EQ(Host.Info(2).CountAktiv(), 1);
}

TEST_F(FilterPass, AnUpdateForAnImageThatChangedMeanwhileIsNotCopied)
{
    AddHolidayImages();
    Add(TitelItem(QStringLiteral("urlaub*"), true));
    // The handler below wraps the host's own: served takes a copy of it before the assignment
    // replaces it.
    Filter.CheckFilter(true);
    // The list is rebuilt while the thread tests image 0: another image sits at that index.
    Filter.OnFilterGetValue = [&, served = Filter.OnFilterGetValue](TObject *ASender, int ARawIndex,
                                                                    TJOVFilterValueTyp ATyp,
                                                                    QVariant &AValue) {
        // The value must be served before the ID changes, so that the result is worked out for ID
        // 1 and arrives when ID 99 sits at index 0.
        served(ASender, ARawIndex, ATyp, AValue);
        if (ARawIndex == 0)
            static_cast<TJOVDLDataListItemDB *>(Host.Items[0].get())->SetID(99);
    };
    ASSERT_TRUE(RunPass());
    // "Urlaub 2015" fits the pattern, so a count of 0 shows that the result was held back because
    // the IDs differ. The pass goes on, and image 2 still gets its result.
    EXPECT_EQ(Host.Info(0).CountAktiv(), 0);
    EXPECT_EQ(Host.Info(2).CountAktiv(), 1);
}

TEST_F(FilterPass, TheSetOfItems)
{
    // A null item is ignored and leaves the set as it was.
    EXPECT_EQ(Filter.Add(nullptr), 0);
    EXPECT_EQ(Filter.Count(), 0);

    TJOVDLFilterItem *titel = Add(TitelItem(QStringLiteral("a*"), true));
    TJOVDLFilterItem *stars = Add(StarOneItem(false));
    auto owner = std::make_unique<TJOVDLFilterItemUserOwner>();
    owner->GenerateNewIdent();
    TJOVDLFilterItem *ownerItem = Add(std::move(owner));
    auto size = std::make_unique<TJOVDLFilterItemMetaImageSize>();
    size->GenerateNewIdent();
    size->SetChecked(true);
    Add(std::move(size));

    EXPECT_EQ(Filter.Count(), 4);
    // Counts the checked items: the title, which is of the user kind, and the image size, which is
    // of the meta kind.
    EXPECT_EQ(Filter.CountAktiv(), 2);
    EXPECT_EQ(Filter.CountAktiv(ftUser), 1);
    EXPECT_EQ(Filter.CountAktiv(ftMeta), 1);
    EXPECT_EQ(Filter.CountAktiv(ftCalc), 0);
    EXPECT_TRUE(Filter.FilterAktiv());
    // Idents are compared without regard to case; the result is the item's place in the order of
    // adding.
    EXPECT_EQ(Filter.Find(stars->Ident().toLower()), 1);
    EXPECT_EQ(Filter.Find(QStringLiteral("{00000000-0000-0000-0000-000000000000}")), -1);

    // Another object with the same ident deletes the listed one; the listed one itself too.
    TJOVDLFilterItemUserOwner twin;
    // The twin lives on the stack, so Delete has to look up the listed item by ident and free that
    // one, not the object it was handed.
    twin.SetIdent(ownerItem->Ident());
    Filter.Delete(&twin);
    EXPECT_EQ(Filter.Count(), 3);
    // Frees the item, so titel must not be used from here on; the stars item moves up from index 1
    // to 0.
    Filter.Delete(titel);
    Filter.Delete(nullptr);
    EXPECT_EQ(Filter.Count(), 2);
    EXPECT_EQ(Filter.Find(stars->Ident()), 0);

    // Two items are left, so 5 and -1 are both out of range and change nothing.
    Filter.UpdateIdent(5, QStringLiteral("x"));
    Filter.UpdateIdent(-1, QStringLiteral("x"));
    Filter.UpdateIdent(0, QStringLiteral("{NEW}"));
    EXPECT_EQ(stars->Ident(), QStringLiteral("{NEW}"));
    EXPECT_EQ(Filter.Find(QStringLiteral("{new}")), 0);

    // A listed item's Checked reaches the filter.
    EXPECT_FALSE(Filter.FilterThread()->NewCalc());
    stars->SetChecked(true);
    EXPECT_TRUE(Filter.FilterThread()->NewCalc());
    // Adding two checked items and deleting one raised no check; the single start comes from
    // SetChecked on a listed item.
    EXPECT_EQ(Host.CheckStarts, 1);
}

TEST_F(FilterPass, ConnectNeedsOptionsAndAReader)
{
    // Null options are accepted on construction; it is connecting that fails without them.
    TJOVDLFilter withoutOptions(nullptr, false);
    EXPECT_FALSE(withoutOptions.ConnectDB());
    EXPECT_FALSE(Filter.ConnectDB()) << "no catalogue reader";
}

// The catalogue half of the data cache, answering from a table (the seam the catalogue component
// fills in the program); counts what it was asked.
class TableReader : public TJOVDLFilterDataCacheReader
{
public:
    std::map<int, QStringList> Keywords;
    std::map<int, std::pair<int, int>> Sizes;
    std::map<int, QString> Owners;
    // Pointers to variables of the test, because the reader itself is handed over to the filter.
    // Those variables must outlive the reader's use.
    int *Reads;
    QString *ConnectedWith;

    TableReader(int *AReads, QString *AConnectedWith) : Reads(AReads), ConnectedWith(AConnectedWith)
    {}
    int ConnectDB(const TJOVDLOptionen *, const QString &AODBC) override
    {
        *ConnectedWith = AODBC;
        // Zero means success: ConnectDB of the filter returns true on it.
        return 0;
    }
    void DisConnectDB() override {}
    bool SelectImageKeywords(int AID, TJOVDLKeywordList *AKeywords) override
    {
        ++*Reads;
        // The index operator of std::map enters a default for an ID it doesn't know, so such an
        // image would read as having no keywords, no owner and a size of 0 x 0.
        for (const QString &caption : Keywords[AID]) {
            auto item = std::make_unique<TJOVDLKeywordListItem>();
            item->SetKeyword(caption);
            AKeywords->Add(std::move(item));
        }
        return true;
    }
    bool SelectImageOwner(int AID, QString &AOwner) override
    {
        ++*Reads;
        AOwner = Owners[AID];
        return true;
    }
    // False stands for no value. No item in the test that uses this reader asks for camera or
    // lightness, so these two are not counted.
    bool SelectImageKamera(int, QString &, QString &) override { return false; }
    bool SelectImageAverageLightness(int, int &) override { return false; }
    bool SelectImageSize(int AID, int &AWidth, int &AHeight) override
    {
        ++*Reads;
        AWidth = Sizes[AID].first;
        AHeight = Sizes[AID].second;
        return true;
    }
};

TEST_F(FilterPass, CatalogueValuesComeThroughTheCacheOncePerList)
{
    AddHolidayImages();
    int reads = 0;
    QString connectedWith;
    auto reader = std::make_unique<TableReader>(&reads, &connectedWith);
    reader->Keywords = {{1, {"See", "Baum", "Wald"}}, {2, {"Baum"}}, {3, {}}};
    reader->Sizes = {{1, {4000, 3000}}, {2, {640, 480}}, {3, {1600, 1200}}};
    reader->Owners = {{1, "Anna"}, {2, "anna"}, {3, "Ben"}};
    Filter.SetDataCacheReader(std::move(reader));
    // The placeholder is replaced by the database name when connecting, which gives "DSN=fotos".
    Optionen.SetDBODBC(QStringLiteral("DSN=::DATABASE::"));
    Optionen.SetDBDatabase(QStringLiteral("fotos"));
    ASSERT_TRUE(Filter.ConnectDB());
    EXPECT_EQ(connectedWith, QStringLiteral("DSN=fotos"));

    auto keywords = std::make_unique<TJOVDLFilterItemUserKeywords>();
    keywords->GenerateNewIdent();
    // An image must carry both keywords, in any case: ID 1 has "See" and "Baum" and fits, ID 2 has
    // "Baum" alone and does not.
    for (const char *caption : {"baum", "see"}) {
        auto k = std::make_unique<TJOVDLKeywordListItem>();
        k->SetKeyword(QString::fromLatin1(caption));
        keywords->Keywords()->Add(std::move(k));
    }
    keywords->SetChecked(true);
    auto size = std::make_unique<TJOVDLFilterItemMetaImageSize>();
    size->GenerateNewIdent();
    // The limits are pixel counts: 4000 x 3000 = 12,000,000 is above them, 640 x 480 = 307,200
    // below, and 1600 x 1200 = 1,920,000 between.
    size->SetMinImageSize(1000000);
    size->SetMaxImageSize(2000000);
    size->SetChecked(true);
    auto owner = std::make_unique<TJOVDLFilterItemUserOwner>();
    owner->GenerateNewIdent();
    owner->SetOwner(QStringLiteral("ANNA"));
    owner->SetChecked(true);
    Add(std::move(keywords));
    TJOVDLFilterItem *sizeItem = Add(std::move(size));
    Add(std::move(owner));

    Filter.CheckFilter(true);
    ASSERT_TRUE(RunPass());
    EXPECT_EQ(Host.Info(0).CountAktiv(), 2); // keywords and owner; 12 MP is too large
    EXPECT_EQ(Host.Info(1).CountAktiv(), 1); // owner only
    EXPECT_EQ(Host.Info(2).CountAktiv(), 1); // size only
    // Three images times three kinds of value, each read once and kept as one cache entry.
    EXPECT_EQ(reads, 9);
    EXPECT_EQ(Filter.FilterThread()->DataCacheCount(), 9);

    // Changed parameters of one item: its values come from the cache.
    Filter.UpdateIdent(Filter.Find(sizeItem->Ident()), QStringLiteral("{SIZE-2}"));
    Filter.CheckFilter(false);
    ASSERT_TRUE(RunPass());
    EXPECT_EQ(reads, 9);

    // A new list starts with an empty cache.
    Filter.UpdateIdent(Filter.Find(QStringLiteral("{SIZE-2}")), QStringLiteral("{SIZE-3}"));
    Filter.CheckFilter(true);
    ASSERT_TRUE(RunPass());
    // Only the size item has a new ident, so only its three values are read again. Keywords and
    // owner still have their results on the images and ask for nothing, which is why the emptied
    // cache ends with 3 entries.
    EXPECT_EQ(reads, 12);
    EXPECT_EQ(Filter.FilterThread()->DataCacheCount(), 3);
}

TEST_F(FilterPass, FolderValuesComeFromTheFiles)
{
    const QString folder = testenv::TestDataFolder();
    Host.AddFile(folder + QStringLiteral("jpeg/camera/mei__Issue_122.jpg"));
    Host.AddFile(folder + QStringLiteral("jpeg/camera/npm-exif-js__DSCN0614_small.jpg"));
    Host.AddFile(folder + QStringLiteral("jpeg/camera/no-such-file.jpg"));

    auto kamera = std::make_unique<TJOVDLFilterItemMetaKamera>();
    kamera->GenerateNewIdent();
    kamera->SetHersteller(QStringLiteral("canon"));
    kamera->SetKamera(QStringLiteral("canon eos-1d"));
    kamera->SetChecked(true);
    auto size = std::make_unique<TJOVDLFilterItemMetaImageSize>();
    size->GenerateNewIdent();
    // Again in pixels: 400 x 300 = 120,000 lies within the limits, 50 x 33 = 1,650 far below.
    size->SetMinImageSize(100000);
    size->SetMaxImageSize(130000);
    size->SetChecked(true);
    // Folder images have no keywords: the filter never fits them.
    auto keywords = std::make_unique<TJOVDLFilterItemUserKeywords>();
    keywords->GenerateNewIdent();
    keywords->SetChecked(true);
    const QString k = Add(std::move(kamera))->Ident();
    const QString s = Add(std::move(size))->Ident();
    const QString w = Add(std::move(keywords))->Ident();

    Filter.CheckFilter(true);
    ASSERT_TRUE(RunPass());
    EXPECT_EQ(Host.Info(0).Aktiv(), QStringList({k}));        // Canon, 50 x 33
    EXPECT_EQ(Host.Info(1).Aktiv(), QStringList({s}));        // Nikon, 400 x 300
    // A file that can't be read fits no item, yet is recorded as not fitting; the idents stand in
    // the order the items were added.
    EXPECT_EQ(Host.Info(2).NotFit(), QStringList({k, s, w})); // no file
    EXPECT_EQ(Host.Info(0).NotFit(), QStringList({s, w}));
}

} // namespace
