// The catalogue query over seeded catalogues of the real MariaDB server and of an embedded Firebird
// file, with its loader threads made suspended and stepped with RunCycle on the test thread (where
// their synchronised calls run inline): connect results, tree levels, image lists under view
// limitations with hostile values, images with their keywords, view counting by a fake clock,
// thumbnails, keyword lookups, the manual tree and keyword operations, and a newer list request
// cutting off the old one.

#include "cJOVDLDB.h"
#include "cJOVDLData.h"
#include "cJOVDLDataCache.h"
#include "cJOVDLDataCacheThreadDB.h"
#include "cJOVDLDataListItem.h"
#include "cJOVDLDataLoadThreadDB.h"
#include "cJOVDLDataTreeItem.h"
#include "cJOVDLDataTreeList.h"
#include "cJOVDLImageListLoadThreadDB.h"
#include "cJOVDLImageLoadThreadDB.h"
#include "cJOVDLQueryDB.h"
#include "cJOVDLViewLimatationXMLDeskription.h"
#include "catalogue_seed.h"
#include "uJOVDLXMLDocument.h"

#include <QStringList>

#include <functional>

#include <gtest/gtest.h>

using testcat::System;
using testcat::TSeededCatalogue;

// Readable texts in failure messages.
void PrintTo(const QString &AText, std::ostream *AOut)
{
    *AOut << '"' << AText.toStdString() << '"';
}
// GoogleTest finds PrintTo by argument-dependent lookup, so both overloads stand in the global
// namespace, where the Qt types live, and not in the anonymous one below.
void PrintTo(const QStringList &AList, std::ostream *AOut)
{
    *AOut << '[' << AList.join(QStringLiteral(", ")).toStdString() << ']';
}

namespace {

// References, not copies: these are initialised at program start, and a copy could read the
// strings of another translation unit before they are constructed. Binding a reference reads
// nothing.
const QString &kOBrien = TSeededCatalogue::kOBrien;
const QString &kMueller = TSeededCatalogue::kMueller;
const QString &kTitleA = TSeededCatalogue::kTitleA;

// The "|"-joined texts in code-point order, as Titles() and Keywords() give them.
QString Sorted(const QString &AJoined)
{
    // Sorting is by code unit and not by language: "Käse|50%" becomes "50%|Käse", and capitals
    // come before small letters. Expected texts can therefore be written in any order.
    QStringList parts = AJoined.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    parts.sort();
    return parts.join(QLatin1Char('|'));
}

// A view-limitation document of one element.
QString Limit(const QString &ATyp, const QString &AFilterTyp,
              const QList<QPair<QString, QString>> &AValues)
{
    // Element and attribute names are taken from the description class, so the test documents
    // follow it if a name changes. Only the value names passed in AValues are spelled out by the
    // tests.
    const TJOVDLViewLimatationXMLDeskription v;
    TJOVDLXMLElement root(v.Root());
    root.SetAttribute(v.ConnectMode(), QStringLiteral("and"));
    TJOVDLXMLElement *e = root.AddChild(v.Elemente())->AddChild(v.Element());
    e->SetAttribute(v.Typ(), ATyp);
    e->SetAttribute(v.FilterTyp(), AFilterTyp);
    for (const auto &[name, value] : AValues)
        e->AddChild(name, value);
    // Each byte of the written XML becomes one character here, so this holds only as long as the
    // writer gives one byte per character.
    return QString::fromLatin1(JOVDLWriteXML(root));
}

// The five star values of a rating limitation, each written out as True or False. AChosen is a
// string of digits: "3" gives star3 True and the other four False, "13" would switch on star1 and
// star3.
QList<QPair<QString, QString>> Stars(const QString &AChosen)
{
    QList<QPair<QString, QString>> v;
    for (int i = 1; i <= 5; ++i)
        v.append({QStringLiteral("star%1").arg(i), AChosen.contains(QString::number(i))
                                                       ? QStringLiteral("True")
                                                       : QStringLiteral("False")});
    return v;
}

// The seeded catalogue is shared between the tests, while options and query are made anew for each
// one. A test that writes to the catalogue must therefore work with differences to what it finds,
// or make a catalogue of its own, as the refresh test and the failed-statement test do.
class QueryDB : public testcat::TSharedSeededSuite<TSeededCatalogue>
{
protected:
    void SetUp() override
    {
        JOV_SHARED_SEEDED_CATALOGUE(FSeed, 4);
        FSeed->Configure(FOptionen);
        // The view-counting test builds its clock steps on these 1500 ms: one second is too short,
        // two are enough.
        FOptionen.SetViewDuration(1500);
        FQuery = std::make_unique<TJOVDLQueryDB>(&FOptionen, false);
        ASSERT_EQ(0, FQuery->ConnectDB());
    }

    // Turns a seed key into the row's id, so that no test depends on generated numbers: "A" is an
    // image, "D" a day, "Y" the year 2024, "Y23" the year 2023 and "K:Haus" a keyword.
    int Id(const char *AKey) { return (*FSeed->Seed)[QString::fromLatin1(AKey)]; }

    // Steps every loader thread until none finds work.
    void Pump()
    {
        // The bound turns a thread that reports work for ever into a failed test instead of a
        // hanging one.
        for (int guard = 0; guard < 10000; ++guard) {
            bool any = false;
            // The results are collected with |= and not with ||, which would skip the remaining
            // threads as soon as one had found work.
            any |= FQuery->ImageThread()->RunCycle();
            any |= FQuery->ListThread()->RunCycle();
            any |= FQuery->LookupThread()->RunCycle();
            // Asked before the cycle, because the cycle itself empties the queue. The round that
            // loads the last thumbnails thus still counts as busy, and one more round follows for
            // whatever they set off.
            any |= FQuery->CacheThread()->LoadCount() > 0;
            FQuery->CacheThread()->RunCycle();
            if (!any)
                return;
        }
        // FAIL leaves only this helper; the calling test goes on and reports its own mismatches as
        // well.
        FAIL() << "the threads never ran dry";
    }

    // Only places the request; the rows are read in a later RunCycle of the list thread, when the
    // parameters made here are already gone. The code is returned, so that callers can assert on
    // it.
    int ListRequest(TJOVDLDataTreeItemTyp ATyp, int AID)
    {
        TJOVDLQueryParamsImageListDB params;
        params.SetTyp(ATyp);
        params.SetID(AID);
        return FQuery->DoImageListQuery(&params);
    }

    // The titles of the current list, sorted, joined by "|".
    QString Titles() const
    {
        // Reads by raw index and sorts afterwards, so neither the list's sort order nor the row
        // order of the database system shows in the result. Equal titles stay as separate entries.
        QStringList titles;
        for (int i = 0; i < FQuery->DataList()->Count(); ++i)
            titles.append(FQuery->DataList()->GetRaw(i)->Titel());
        titles.sort();
        return titles.join(QLatin1Char('|'));
    }

    // Gives "Haus:2|_a:1|haus:1" with counts, or the bare keywords without them, as suits the
    // keyword list of a single image. In code-unit order the underscore lies between capitals and
    // small letters, which explains where "_a" stands in the expected texts.
    QString Keywords(const TJOVDLKeywordList *AList, bool AWithCount = true) const
    {
        QStringList out;
        for (int i = 0; i < AList->Count(); ++i)
            out.append(AWithCount ? QStringLiteral("%1:%2")
                                        .arg(AList->Get(i)->Keyword())
                                        .arg(AList->Get(i)->UseCount())
                                  : AList->Get(i)->Keyword());
        out.sort();
        return out.join(QLatin1Char('|'));
    }

    // A preview height of 0 asks for the original. The request stays pending until the image
    // thread is stepped, so a second call before that replaces it.
    void ImageRequest(int AID, int APreview = 200)
    {
        TJOVDLQueryParamsImageDB params;
        params.SetID(AID);
        params.SetPreviewSize(APreview);
        ASSERT_EQ(0, FQuery->DoImageQuery(&params));
    }

    // Not owned here. Of the other two, the query is declared last and so destroyed first, since
    // it keeps working with the options whose address it was given.
    TSeededCatalogue *FSeed = nullptr;
    TJOVDLOptionen FOptionen;
    std::unique_ptr<TJOVDLQueryDB> FQuery;
};

TEST_P(QueryDB, ConnectAnswersThePerConnectionCodeAndLeavesNothingHalfConnected)
{
    // Connecting the query has to connect its loader threads too, each on a connection of its own;
    // the image and the lookup thread are checked separately.
    EXPECT_TRUE(FQuery->Connected());
    EXPECT_TRUE(FQuery->ImageThread()->DBConnected());
    EXPECT_TRUE(FQuery->LookupThread()->DBConnected());
    EXPECT_EQ(3, FOptionen.ViewCountMax()); // image A was viewed three times

    // Each case spoils one setting of an otherwise valid configuration. The codes told apart in
    // this test are 0 for connected, 1 for no version table, 2 for another schema version and 3
    // for a connection that cannot be made.
    struct Case
    {
        const char *Name;
        std::function<void(TJOVDLOptionen &)> Setup;
        int Expected;
    };
    // Declared outside the cases because their setup functions hold a reference to it and run
    // later, in the loop.
    std::unique_ptr<testcat::TTestCatalogue> v3;
    JOV_MAKE_CATALOGUE(v3, GetParam(), 3);
    const std::vector<Case> cases = {
        {"other schema version",
         [&](TJOVDLOptionen &o) {
             o.SetDBDatabase(v3->DatabaseName());
             o.SetDBODBC(v3->ConnectionString());
         },
         2},
        {"protocol without system tables",
         [&](TJOVDLOptionen &o) { o.SetDBProtocol(QStringLiteral("mysql-5-9")); }, 3},
        {"missing database",
         [&](TJOVDLOptionen &o) {
             const QString name = FSeed->Cat->DatabaseName();
             o.SetDBDatabase(name + QStringLiteral("_missing"));
             o.SetDBODBC(
                 FSeed->Cat->ConnectionString().replace(name, name + QStringLiteral("_missing")));
         },
         3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        TJOVDLOptionen options;
        FSeed->Configure(options);
        // Has to follow Configure, which would otherwise overwrite the spoiled setting with the
        // good one.
        c.Setup(options);
        TJOVDLQueryDB query(&options, false);
        EXPECT_EQ(c.Expected, query.ConnectDB());
        // A refused connect must also take back what was already open. With schema version 2 as
        // the answer, the server itself was reachable, so a connection left over in one of the
        // threads would be a real possibility.
        EXPECT_FALSE(query.Connected());
        EXPECT_FALSE(query.DB()->Connected());
        EXPECT_FALSE(query.ImageThread()->DBConnected());
        EXPECT_FALSE(query.ListThread()->DBConnected());
        EXPECT_FALSE(query.CacheThread()->DBConnected());
        EXPECT_FALSE(query.LookupThread()->DBConnected());
    }

    // A catalogue without version table.
    std::unique_ptr<testcat::TTestCatalogue> bare;
    JOV_MAKE_CATALOGUE(bare, GetParam(), 4);
    // The connection is a temporary and ends with this statement, before the query connects to the
    // same catalogue.
    bare->Connect()->Execute(QStringLiteral("DROP TABLE JOV_VERSION"));
    TJOVDLOptionen options;
    options.SetDBProtocol(bare->Protocol());
    options.SetDBDatabase(bare->DatabaseName());
    options.SetDBODBC(bare->ConnectionString());
    TJOVDLQueryDB query(&options, false);
    EXPECT_EQ(1, query.ConnectDB());
    EXPECT_FALSE(query.ListThread()->DBConnected());

    // After an explicit disconnect the same object must be able to connect again, with its threads
    // following both ways.
    FQuery->DisConnectDB();
    EXPECT_FALSE(FQuery->Connected());
    EXPECT_FALSE(FQuery->ListThread()->DBConnected());
    EXPECT_EQ(0, FQuery->ConnectDB()); // and again
}

TEST_P(QueryDB, TreeLevelsLoadOnTheMainThread)
{
    // Set before the tree is built, as the captions of the fixed nodes are taken from the options
    // at that moment.
    FOptionen.SetLangAufnahmeDatum(QStringLiteral("Aufnahmedatum"));
    TJOVDLQueryParamsTreeDB params;
    params.SetNode(FQuery->DataTree()->RootNode());
    params.SetInit(true);
    int before = 0;
    FQuery->OnBeforeImageTreeQuery = [&](TObject *) { ++before; };
    ASSERT_EQ(0, FQuery->DoImageTreeQuery(&params));
    EXPECT_EQ(1, before);

    TJOVDLDataTreeItem *root = FQuery->DataTree()->RootNode();
    // The five fixed nodes are addressed by position from here on: 0 shooting dates, 1 no album, 2
    // albums, 3 no keyword category, 4 keyword categories.
    ASSERT_EQ(5, root->Childs()->Count());
    const TJOVDLDataTreeItemTyp kinds[] = {tIDBDatumRoot, tIDBNoAlbum, tIDBAlbumRoot,
                                           tIDBNoKeywordKat, tIDBKeywordKatRoot};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(kinds[i], root->Childs()->Get(i)->ItemTyp()) << i;
    EXPECT_EQ(QStringLiteral("Aufnahmedatum"), root->Childs()->Get(0)->Caption());
    EXPECT_EQ(QString(), root->Childs()->Get(1)->Caption()); // the option's (empty) text

    auto captions = [](TJOVDLDataTreeItem *node) {
        QStringList c;
        for (int i = 0; i < node->Childs()->Count(); ++i)
            c.append(node->Childs()->Get(i)->Caption());
        return c.join(QLatin1Char('|'));
    };
    // The initial request also fills the level below the fixed nodes; years, albums and categories
    // are there without being expanded.
    TJOVDLDataTreeItem *dates = root->Childs()->Get(0);
    EXPECT_EQ(QStringLiteral("2023|2024"), captions(dates));
    EXPECT_EQ(QStringLiteral("Urlaub'24"), captions(root->Childs()->Get(2)));
    EXPECT_EQ(QStringLiteral("Orte'n"), captions(root->Childs()->Get(4)));

    // Year -> months -> days; a category gets its sub-categories and then its keywords.
    auto expand = [&](TJOVDLDataTreeItem *node, bool refresh = false) {
        // Requests one level and returns its captions in tree order. Without the refresh flag a
        // node that already has children is left as it is.
        TJOVDLQueryParamsTreeDB p;
        p.SetNode(node);
        p.SetRefreshData(refresh);
        EXPECT_EQ(0, FQuery->DoImageTreeQuery(&p));
        return captions(node);
    };
    TJOVDLDataTreeItem *year = dates->FindChild(tIDBDatumJahr, QStringLiteral("2024"));
    ASSERT_TRUE(year);
    EXPECT_EQ(QStringLiteral("05.2024"), expand(year));
    EXPECT_EQ(QStringLiteral("17.05.2024"), expand(year->Childs()->Get(0)));
    EXPECT_EQ(QStringLiteral("Sub"), expand(root->Childs()->Get(2)->Childs()->Get(0)));
    EXPECT_EQ(QStringLiteral("Städte|Haus|Hause"),
              expand(root->Childs()->Get(4)->Childs()->Get(0)));
    // Loaded children stay unless a refresh is asked for.
    year->Childs()->Delete(0);
    auto stray = std::make_unique<TJOVDLDataTreeItemDB>(year, true);
    stray->SetCaption(QStringLiteral("stray"));
    year->Childs()->Add(std::move(stray));
    EXPECT_EQ(QStringLiteral("stray"), expand(year));
    EXPECT_EQ(QStringLiteral("05.2024"), expand(year, true));

    // Parameters of another query type and a null pointer are both refused with 1000. The
    // before-event is raised all the same, which is why the refused calls appear in the count
    // below.
    TJOVDLQueryParamsImageDB wrong;
    EXPECT_EQ(1000, FQuery->DoImageTreeQuery(&wrong));
    EXPECT_EQ(1000, FQuery->DoImageTreeQuery(nullptr));
    EXPECT_EQ(9, before); // init, six levels, two refused
}

// A refresh of a fixed top node (no Init) reloads the level it was built with: rows written since
// the first load show up, and a refresh with nothing new keeps the same children. The catalogue is
// the test's own, as rows are added to it.
TEST_P(QueryDB, RefreshingAFixedTopNodeReloadsItsLevel)
{
    TSeededCatalogue own;
    JOV_MAKE_SEEDED_CATALOGUE(own, GetParam(), 4);
    own.SeedThreeImages();
    TJOVDLOptionen options;
    own.Configure(options);
    TJOVDLQueryDB query(&options, false);
    ASSERT_EQ(0, query.ConnectDB());

    TJOVDLDataTreeItem *root = query.DataTree()->RootNode();
    TJOVDLQueryParamsTreeDB init;
    init.SetNode(root);
    init.SetInit(true);
    ASSERT_EQ(0, query.DoImageTreeQuery(&init));
    ASSERT_EQ(5, root->Childs()->Count());

    // Unsorted for checking that the order is kept, sorted where a new row may have been put
    // anywhere among the old ones.
    auto captions = [](TJOVDLDataTreeItem *node, bool ASorted) {
        QStringList c;
        for (int i = 0; i < node->Childs()->Count(); ++i)
            c.append(node->Childs()->Get(i)->Caption());
        if (ASorted)
            c.sort();
        return c.join(QLatin1Char('|'));
    };
    auto reload = [&](TJOVDLDataTreeItem *node, bool ARefresh) {
        TJOVDLQueryParamsTreeDB p;
        p.SetNode(node);
        p.SetRefreshData(ARefresh);
        EXPECT_EQ(0, query.DoImageTreeQuery(&p));
    };
    // An expanded album below the root: its node is replaced by a fresh one on the refresh.
    reload(root->Childs()->Get(2)->Childs()->Get(0), false);
    ASSERT_EQ(QStringLiteral("Sub"), captions(root->Childs()->Get(2)->Childs()->Get(0), false));

    // The added texts contain quotes, percent signs, backslashes and colons, so the reload is also
    // checked for taking them literally.
    const QString keyword = QStringLiteral("Neu'50%");
    const struct
    {
        // Index is the position below the root, Add writes one new row to the catalogue and Added
        // is the caption expected from it. The node for images without an album has no level below
        // it, so its Add does nothing and Added is empty.
        int Index;
        TJOVDLDataTreeItemTyp Typ;
        std::function<void()> Add;
        QString Added;
    } cases[] = {
        {0, tIDBDatumRoot, [&] { own.Seed->AddDate("Y25", QStringLiteral("2025")); },
         QStringLiteral("2025")},
        {1, tIDBNoAlbum, [] {}, QString()},
        {2, tIDBAlbumRoot,
         [&] { own.Seed->AddAlbum("Al3", "U1", QStringLiteral("Winter\\%"), QByteArray()); },
         QStringLiteral("Winter\\%")},
        {3, tIDBNoKeywordKat, [&] { own.Seed->AddKeyword(keyword); }, keyword},
        {4, tIDBKeywordKatRoot, [&] { own.Seed->AddCategory("Cat3", QStringLiteral("Zoo:X:")); },
         QStringLiteral("Zoo:X:")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Index);
        TJOVDLDataTreeItem *node = root->Childs()->Get(c.Index);
        ASSERT_EQ(c.Typ, node->ItemTyp());
        const QString before = captions(node, false);
        // Makes sure that the other four nodes start with children; comparing two empty levels
        // would prove nothing.
        EXPECT_EQ(c.Index == 1, before.isEmpty());

        reload(node, true); // nothing new: the same children in the same order
        EXPECT_EQ(before, captions(node, false));

        c.Add();
        reload(node, false); // loaded children stay without a refresh
        EXPECT_EQ(before, captions(node, false));
        reload(node, true);
        // Splitting an empty string gives one empty part, which would leave a stray separator in
        // front of an added caption, so an empty level starts from an empty list.
        QStringList expected = before.isEmpty() ? QStringList() : before.split(QLatin1Char('|'));
        if (!c.Added.isEmpty())
            expected.append(c.Added);
        expected.sort();
        EXPECT_EQ(expected.join(QLatin1Char('|')), captions(node, true));
        // Compared by address: a refresh replaces the children, but pointers to the fixed node
        // held elsewhere must stay valid.
        EXPECT_EQ(node, root->Childs()->Get(c.Index)); // the fixed node itself stays
    }
    // The refreshed album root holds fresh nodes, not yet expanded.
    TJOVDLDataTreeItem *album =
        root->Childs()->Get(2)->FindChild(tIDBAlbumItem, QStringLiteral("Urlaub'24"));
    ASSERT_TRUE(album);
    // "Sub" was loaded under this album before the refresh. No children now means that the node is
    // a new one, not the old one kept.
    EXPECT_EQ(0, album->Childs()->Count());
}

TEST_P(QueryDB, ListsComeWithTheirStatisticsAfterTheChangeEvent)
{
    // Both events write into one list, so their order is checked along with their contents. The
    // titles are read inside the change event, which shows that the list is already complete when
    // the views hear of it.
    QStringList order;
    FQuery->DataList()->OnChange = [&](TObject *s) {
        EXPECT_EQ(FQuery.get(), s);
        order.append(QStringLiteral("change:") + Titles());
    };
    FQuery->DataList()->OnKeywordsChange = [&](TObject *) {
        order.append(QStringLiteral("keywords:") + Keywords(FQuery->DataList()->Keywords()));
    };
    ASSERT_EQ(0, ListRequest(tIDBDatumJahr, Id("Y")));
    Pump();
    // Two images lie in 2024. Image A brings 50%, Haus and Müller, the other one brings haus; the
    // two spellings are counted as separate keywords.
    EXPECT_EQ(QStringList({QStringLiteral("change:") + kTitleA + QStringLiteral("|") + kMueller,
                           QStringLiteral("keywords:50%:1|Haus:1|Müller:1|haus:1")}),
              order);

    order.clear();
    ASSERT_EQ(0, ListRequest(tIDBKeywordItem, Id("K:Haus")));
    Pump();
    // Now the list is image A and Käse. Both carry Haus, hence its count of 2, while the other
    // keywords come from A alone.
    EXPECT_EQ(QStringList({QStringLiteral("change:") + kTitleA + QStringLiteral("|Käse"),
                           QStringLiteral("keywords:50%:1|Haus:2|Müller:1")}),
              order);

    // The fixed node of the shooting dates has no list: empty list, change event, no statistics.
    order.clear();
    ASSERT_EQ(0, ListRequest(tIDBDatumRoot, -1));
    Pump();
    EXPECT_EQ(QStringList({QStringLiteral("change:"), QStringLiteral("keywords:")}), order);

    // As with the tree, a wrong parameter type and a null pointer give 1000, but only after the
    // before-event was raised for each.
    TJOVDLQueryParamsImageDB wrong;
    int before = 0;
    FQuery->OnBeforeImageListQuery = [&](TObject *) { ++before; };
    EXPECT_EQ(1000, FQuery->DoImageListQuery(&wrong));
    EXPECT_EQ(1000, FQuery->DoImageListQuery(nullptr));
    EXPECT_EQ(2, before);
}

TEST_P(QueryDB, ListsFollowTheViewLimitationWithHostileValues)
{
    int changes = 0;
    FQuery->OnChangeViewLimitation = [&](TObject *) { ++changes; };
    // Before any list request nothing is loaded.
    FQuery->SetViewLimitation(Limit(QStringLiteral("owner"), QStringLiteral("equal"),
                                    {{QStringLiteral("owner"), kOBrien}}));
    EXPECT_EQ(1, changes);
    // A new limitation reloads the last requested list. Without an earlier request there is
    // nothing to repeat, so the list thread finds no work.
    EXPECT_EQ(0, FQuery->ListThread()->RunCycle());

    // The limitation set above was kept and applies to this first request: the image of the other
    // owner is missing.
    ASSERT_EQ(0, ListRequest(tIDBDatumTag, Id("D")));
    Pump();
    EXPECT_EQ(Sorted(QStringLiteral("Käse|") + kTitleA), Titles());

    struct Case
    {
        const char *Name;
        QString Document;
        QString Expected;
    };
    // The day holds three images; each limitation below has to pick its part of them.
    const QString all = QStringLiteral("Käse|") + kMueller + QStringLiteral("|") + kTitleA;
    // In title patterns only the star is a wildcard. "50%*" needs a real percent sign, and "_*"
    // finds nothing because no title starts with an underscore; passed to LIKE unescaped, it would
    // match every title that isn't empty. "notlike" and "notequal" must give the complement, and
    // the first case, an empty document, lifts the limitation.
    const std::vector<Case> cases = {
        {"none", QString(), all},
        {"owner other", Limit("owner", "equal", {{"owner", kMueller}}), kMueller},
        {"owner not", Limit("owner", "notequal", {{"owner", kOBrien}}), kMueller},
        {"camera", Limit("kamera", "equal", {{"manufakturer", "CANON"}, {"model", "EOS 5D'"}}),
         QStringLiteral("Käse|") + kTitleA},
        {"title percent", Limit("imagetitel", "like", {{"titel", "50%*"}}), kTitleA},
        {"title backslash", Limit("imagetitel", "like", {{"titel", "*o'brien\\"}}), kTitleA},
        {"title underscore", Limit("imagetitel", "like", {{"titel", "_*"}}), QString()},
        {"title not", Limit("imagetitel", "notlike", {{"titel", "50*"}}),
         QStringLiteral("Käse|") + kMueller},
        {"image size",
         Limit("imagesize", "between", {{"minimagesize", "3000"}, {"maximagesize", "4000"}}),
         QStringLiteral("Käse|") + kTitleA},
        {"focal length",
         Limit("focallength", "between", {{"minfocallength", "100"}, {"maxfocallength", "200"}}),
         QString()},
        // 2.25 stars lie in the third star's range.
        {"manual rating", Limit("ratingman", "equal", Stars("3")), kTitleA},
        {"automatic rating", Limit("ratingauto", "equal", Stars("5")), kTitleA},
    };
    FOptionen.SetViewCountMax(3);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        // There is no list request in the loop: setting the document must itself bring the last
        // list up again under the new limitation.
        FQuery->SetViewLimitation(c.Document);
        Pump();
        EXPECT_EQ(Sorted(c.Expected), Titles());
        EXPECT_EQ(c.Document, FQuery->ViewLimitation());
    }
    // One call before the first request and twelve cases make 13; a reload must not raise the
    // event a second time.
    EXPECT_EQ(1 + int(cases.size()), changes);
}

TEST_P(QueryDB, ImagesLoadWithTheirKeywordsAndTheLatestRequestWins)
{
    int images = 0;
    int refreshes = 0;
    // OnImage stands for another image being shown, OnRefresh for the same image arriving in
    // another form; the two counters keep them apart.
    FQuery->Data()->OnImage = [&](TObject *s) {
        EXPECT_EQ(FQuery.get(), s);
        ++images;
    };
    FQuery->Data()->OnRefresh = [&](TObject *) { ++refreshes; };

    // Two requests within one cycle: only the second is read.
    ImageRequest(Id("B"));
    ImageRequest(Id("A"));
    // Not ready from the request until the hand-over, which happens inside RunCycle.
    EXPECT_FALSE(FQuery->ImageQueryReady());
    EXPECT_TRUE(FQuery->ImageThread()->RunCycle());
    // The second cycle finds nothing, so the request for image B was replaced and not queued
    // behind A.
    EXPECT_FALSE(FQuery->ImageThread()->RunCycle());
    EXPECT_TRUE(FQuery->ImageQueryReady());
    EXPECT_EQ(1, images);
    EXPECT_EQ(Id("A"), FQuery->DataDB()->ID());
    EXPECT_EQ(kTitleA, FQuery->Data()->Titel());
    EXPECT_EQ(QStringLiteral("50%|Haus|Müller"), Keywords(FQuery->Data()->KeywordList(), false));
    // Turned by 90 degrees: preview 32 x 24 stands upright, the stored size is swapped.
    EXPECT_EQ(dlImageStatePreview, FQuery->Data()->ImageState());
    EXPECT_EQ(24, FQuery->Data()->BitmapPreview()->Width());
    EXPECT_EQ(48, FQuery->Data()->BitmapOriginalWidth());

    // The original of the same image is a refresh.
    ImageRequest(Id("A"), 0);
    FQuery->ImageThread()->RunCycle();
    // Same id, so only the refresh event is raised; the image counter stays at 1 and reaches just
    // 2 after the clearing below.
    EXPECT_EQ(1, refreshes);
    EXPECT_EQ(dlImageStateOriginal, FQuery->Data()->ImageState());

    // No parameters: the shown image is cleared at once, nothing pending is handed over and
    // nobody waits for it.
    ImageRequest(Id("C"));
    EXPECT_FALSE(FQuery->ImageQueryReady());
    bool readyAtEvent = false;
    // Records the state as seen from within the event: a view that asks during the notification
    // must already be told that nothing is pending.
    FQuery->Data()->OnImage = [&](TObject *) {
        readyAtEvent = FQuery->ImageQueryReady();
        ++images;
    };
    EXPECT_EQ(0, FQuery->DoImageQuery(nullptr));
    EXPECT_TRUE(FQuery->ImageQueryReady());
    EXPECT_TRUE(readyAtEvent);
    EXPECT_EQ(2, images);
    EXPECT_EQ(-1, FQuery->DataDB()->ID());
    // The request for C was still waiting when the image was cleared. Were it kept, this cycle
    // would load C and bring back an image nobody asked for any more.
    EXPECT_FALSE(FQuery->ImageThread()->RunCycle());
    EXPECT_EQ(2, images);

    // A failed load ends the request all the same; the shown image stays.
    ImageRequest(Id("C"));
    // Only the image thread loses its connection, so the request is accepted as usual and fails in
    // the loading.
    FQuery->ImageThread()->DisConnectDB();
    FQuery->ImageThread()->RunCycle();
    // Without this a caller waiting for the image would wait for ever. The id is still -1 from the
    // clearing, as a failed load hands nothing over.
    EXPECT_TRUE(FQuery->ImageQueryReady());
    EXPECT_EQ(-1, FQuery->DataDB()->ID());
}

TEST_P(QueryDB, AViewCountsOnlyAfterTheDurationAndOnlyForTheImageHandedOver)
{
    // The clock stands still unless the test moves it, so the durations are exact and nothing has
    // to sleep.
    std::uint32_t now = 100000;
    FQuery->ImageThread()->SetTickSource([&] { return now; });
    QList<QPair<int, int>> counted;
    // Takes the place of the query's own handler and therefore has to pass the event on; otherwise
    // the shown image and the list entry checked below would keep their old counts.
    FQuery->ImageThread()->OnViewCountChange = [&](TObject *s, int id, int count) {
        counted.append({id, count});
        FQuery->DoOnImageThreadViewCountChange(s, id, count);
    };
    ASSERT_EQ(0, ListRequest(tIDBDatumTag, Id("D")));
    Pump();
    // Read from the database instead of assumed, as the catalogue is shared and this test leaves
    // two more views in it.
    const int start = FSeed->Seed->ViewCount(Id("C"));

    ImageRequest(Id("C"));
    // This cycle hands the image over, and the showing is timed from here: 1000 ms later it is not
    // yet counted, at 2000 ms it is past the 1500.
    FQuery->ImageThread()->RunCycle();
    now += 1000; // 1 s of 1.5 s
    FQuery->ImageThread()->RunCycle();
    EXPECT_TRUE(counted.isEmpty());
    now += 1000;
    FQuery->ImageThread()->RunCycle();
    ASSERT_EQ(1, counted.size());
    EXPECT_EQ(qMakePair(Id("C"), start + 1), counted[0]);
    // The new count has to arrive in three places: the database, the shown image and the entry in
    // the list.
    EXPECT_EQ(start + 1, FSeed->Seed->ViewCount(Id("C")));
    EXPECT_EQ(start + 1, FQuery->DataDB()->ViewCount());
    // The raw index is found through the identifier, since the position of C in the list is not
    // fixed.
    auto *item = dynamic_cast<TJOVDLDataListItemDB *>(FQuery->DataList()->GetRaw(
        FQuery->DataList()->FindIndexRaw(FQuery->DataDB()->Identifier())));
    ASSERT_TRUE(item);
    EXPECT_EQ(start + 1, item->ViewCount());
    now += 5000;
    FQuery->ImageThread()->RunCycle();
    EXPECT_EQ(1, counted.size()); // once per showing

    // Shown again: counted again.
    ImageRequest(Id("C"));
    FQuery->ImageThread()->RunCycle();
    now += 2000;
    FQuery->ImageThread()->RunCycle();
    EXPECT_EQ(2, counted.size());
    EXPECT_EQ(start + 2, FSeed->Seed->ViewCount(Id("C")));

    // Moved on before the duration: the earlier image is not counted.
    ImageRequest(Id("C"));
    FQuery->ImageThread()->RunCycle();
    now += 1000;
    // Clearing after one second ends the showing. The clock then runs to 6 s, far beyond the
    // duration, and still nothing may be counted.
    EXPECT_EQ(0, FQuery->DoImageQuery(nullptr));
    now += 5000;
    FQuery->ImageThread()->RunCycle();
    EXPECT_EQ(2, counted.size());

    // The update fails (connection gone): no event, nothing counted.
    ImageRequest(Id("C"));
    FQuery->ImageThread()->RunCycle();
    // Cut only after the hand-over, so the image is shown and timed normally and just the update
    // statement fails.
    FQuery->ImageThread()->DisConnectDB();
    now += 2000;
    FQuery->ImageThread()->RunCycle();
    EXPECT_EQ(2, counted.size());
    EXPECT_EQ(start + 2, FSeed->Seed->ViewCount(Id("C")));
}

TEST_P(QueryDB, ANewerListRequestCutsOffTheOldOne)
{
    QStringList changes;
    FQuery->DataList()->OnChange = [&](TObject *) { changes.append(Titles()); };
    int keywordEvents = 0;
    FQuery->DataList()->OnKeywordsChange = [&](TObject *) { ++keywordEvents; };
    // After the first row of the day's list the user picks the year 2023.
    TImageAddEvent toQuery = FQuery->ListThread()->OnImageAdd;
    int added = 0;
    FQuery->ListThread()->OnImageAdd = [&](TObject *s, TJOVDLDataListItemsDB &items) {
        const int before = added;
        // Counted before the call, because the handler gets the rows by non-const reference and
        // may move them out.
        added += int(items.size());
        toQuery(s, items);
        // Only on the first hand-over. The new request comes from inside the running cycle, as it
        // would when the user clicks while a list is loading.
        if (before == 0)
            ListRequest(tIDBDatumJahr, Id("Y23"));
    };
    ASSERT_EQ(0, ListRequest(tIDBDatumTag, Id("D")));
    // The day has three images, but reading ends after one. The cycle reports work done, yet
    // raises neither a change event nor statistics, so views never see the half-filled list.
    EXPECT_TRUE(FQuery->ListThread()->RunCycle());
    EXPECT_EQ(1, added); // the reading stopped at the next row
    EXPECT_TRUE(changes.isEmpty());
    EXPECT_EQ(0, keywordEvents);
    EXPECT_TRUE(FQuery->ListThread()->RunCycle());
    // A single change event with the list of 2023 alone; the row already taken over from the day's
    // list is gone again.
    EXPECT_EQ(QStringList{QStringLiteral("Käse")}, changes);
    EXPECT_EQ(1, keywordEvents);
    EXPECT_EQ(QStringLiteral("Haus:1"), Keywords(FQuery->DataList()->Keywords()));
    EXPECT_EQ(tIDBDatumJahr, FQuery->LastListRequest()->Typ());
}

TEST_P(QueryDB, ThumbnailsOfTheRangeReachTheirCells)
{
    ASSERT_EQ(0, ListRequest(tIDBDatumTag, Id("D")));
    Pump();
    ASSERT_EQ(3, FQuery->DataList()->Count());
    QList<int> updated;
    FQuery->DataList()->OnUpdateData = [&](TObject *, int index) { updated.append(index); };
    // Both ends of the range are included: 0 to 2 queues three thumbnails.
    ASSERT_EQ(0, FQuery->DoDataCacheUpdate(0, 2));
    EXPECT_EQ(3, FQuery->CacheThread()->LoadCount());
    Pump();
    // The order of arrival is left open, but each cell must be announced exactly once.
    std::sort(updated.begin(), updated.end());
    EXPECT_EQ(QList<int>({0, 1, 2}), updated);
    for (int i = 0; i < 3; ++i) {
        // The events count in sort order, so the images are fetched with Get and not with GetRaw;
        // the cache itself is keyed by identifier.
        const QString ident = FQuery->DataList()->Get(i)->Identifier();
        ASSERT_TRUE(FQuery->DataCache()->GetThumbnail(ident));
        EXPECT_EQ(12, FQuery->DataCache()->GetThumbnail(ident)->Height());
        EXPECT_EQ(dlICExif, FQuery->DataCache()->Find(ident)->State());
    }
}

TEST_P(QueryDB, KeywordLookupsTakeTypedTextLiterally)
{
    struct Case
    {
        const char *Name;
        // A factory and not a finished task, because the query takes ownership of the task it is
        // given.
        std::function<std::unique_ptr<TJOVDLDataloadThreadTask>()> Make;
        QString Expected;
    };
    auto text = [](TJOVDLDataLoadThreadDBTaskTyp typ, const QString &value) {
        auto t = std::make_unique<TJOVDLDataloadThreadTaskKeywordsString>(typ);
        t->SetValue(value);
        return t;
    };
    // Prefix lookups ignore case but treat percent sign, underscore and quote as plain characters.
    // The sound lookup differs by system: MariaDB answers Hause alone, Firebird also Haus and
    // haus.
    const std::vector<Case> cases = {
        {"prefix percent", [&] { return text(dataKeywordAlphabet, QStringLiteral("50%")); },
         QStringLiteral("50%")},
        {"prefix underscore", [&] { return text(dataKeywordAlphabet, QStringLiteral("_")); },
         QStringLiteral("_a")},
        {"prefix case", [&] { return text(dataKeywordAlphabet, QStringLiteral("hAUS")); },
         QStringLiteral("Haus|haus|Hause")},
        {"prefix quote", [&] { return text(dataKeywordAlphabet, QStringLiteral("o'b")); }, kOBrien},
        {"sound", [&] { return text(dataKeywordSoundEx, QStringLiteral("Haus")); },
         FSeed->Seed->IsMariaDB() ? QStringLiteral("Hause") : QStringLiteral("Haus|haus|Hause")},
        {"likeliness",
         [&] {
             auto t =
                 std::make_unique<TJOVDLDataloadThreadTaskKeywordsKeywords>(dataKeywordLikeliness);
             t->SetValue(QStringLiteral("50"));
             // The partner keyword whose neighbours are wanted. The typed "50" narrows them down
             // to those starting with it.
             auto k = std::make_unique<TJOVDLKeywordListItem>();
             k->SetID(Id("K:Haus"));
             k->SetKeyword(QStringLiteral("Haus"));
             t->KeywordList()->Add(std::move(k));
             return std::unique_ptr<TJOVDLDataloadThreadTask>(std::move(t));
         },
         QStringLiteral("50%|50x")},
        {"category",
         [&] {
             auto t = std::make_unique<TJOVDLDataloadThreadTaskKeywordCategoryKeywords>(
                 dataKeywordCategory);
             t->SetCategory(Id("Cat1"));
             return std::unique_ptr<TJOVDLDataloadThreadTask>(std::move(t));
         },
         QStringLiteral("Haus|Hause")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        // Tells a callback that never came from one with an empty result, which would leave an
        // empty string.
        QString result = QStringLiteral("no result");
        std::unique_ptr<TJOVDLDataloadThreadTask> task = c.Make();
        // The result is copied out inside the callback, since the task belongs to the query after
        // the call below and must not be touched once it is done.
        task->OnTaskDone = [&](TObject *s) {
            auto *t = dynamic_cast<TJOVDLDataloadThreadTaskKeywords *>(s);
            QStringList k;
            for (int i = 0; i < t->ResultList()->Count(); ++i)
                k.append(t->ResultList()->Get(i)->Keyword());
            result = k.join(QLatin1Char('|'));
        };
        EXPECT_EQ(0, FQuery->DoDataQuery(std::move(task)));
        EXPECT_TRUE(FQuery->LookupThread()->RunCycle());
        EXPECT_EQ(0, FQuery->LookupThread()->TaskCount());
        QStringList got = result.split(QLatin1Char('|'));
        QStringList want = c.Expected.split(QLatin1Char('|'));
        got.sort();
        want.sort();
        EXPECT_EQ(want, got);
    }

    // Waiting lookups A1, B1, A2, A3: only the last of the run at the tail is replaced.
    QStringList ran;
    // A and B stand for two kinds of lookup. A3 replaces A2, the same kind right in front of it,
    // while A1 is kept because B1 lies between; so three of the four remain.
    for (const char *name : {"A1", "B1", "A2", "A3"}) {
        auto t =
            text(name[0] == 'A' ? dataKeywordAlphabet : dataKeywordSoundEx, QStringLiteral("Haus"));
        // The name is captured by value, as the loop variable is gone by the time the lookup runs.
        t->OnTaskDone = [&ran, name](TObject *) { ran.append(QString::fromLatin1(name)); };
        FQuery->DoDataQuery(std::move(t));
    }
    EXPECT_EQ(3, FQuery->LookupThread()->TaskCount());
    Pump();
    EXPECT_EQ(QStringList({"A1", "B1", "A3"}), ran);
}

TEST_P(QueryDB, ManualTreeOperationsPatchTheTreeAndAnnounceEachStep)
{
    TJOVDLQueryParamsTreeDB init;
    init.SetNode(FQuery->DataTree()->RootNode());
    init.SetInit(true);
    ASSERT_EQ(0, FQuery->DoImageTreeQuery(&init));
    // The events are logged as text with the captions at the moment of the event, so a removed
    // node has to be still readable when its removal is announced.
    QStringList events;
    FQuery->ManualTreeOnAddItem = [&](TObject *, TJOVDLDataTreeItem *p, TJOVDLDataTreeItem *n) {
        events.append(QStringLiteral("add %1>%2").arg(p->Caption(), n->Caption()));
    };
    FQuery->ManualTreeOnDelItem = [&](TObject *, TJOVDLDataTreeItem *n) {
        events.append(QStringLiteral("del ") + n->Caption());
    };
    FQuery->ManualTreeOnUpdateReady = [&](TObject *) { events.append(QStringLiteral("ready")); };
    // Clears the log first, so that each expectation covers one operation only.
    auto step = [&](const std::function<void()> &op) {
        events.clear();
        op();
        return events.join(QLatin1Char(','));
    };

    // The year 2024 is in the tree, its month 06.2024 not yet.
    EXPECT_EQ(QStringLiteral("add 2024>06.2024,add 06.2024>01.06.2024,ready"), step([&] {
                  // The year exists and is only looked up; month and day are new and get the ids
                  // 901 and 902. The parent is announced before its child, so that a view can hang
                  // the child under it.
                  FQuery->ManualTreeDateAdd(QStringLiteral("2024"), QStringLiteral("06.2024"),
                                            QStringLiteral("01.06.2024"), Id("Y"), 901, 902);
              }));
    // Repeating the call changes nothing, and then even the ready event stays away.
    EXPECT_EQ(QString(), step([&] {
                  FQuery->ManualTreeDateAdd(QStringLiteral("2024"), QStringLiteral("06.2024"),
                                            QStringLiteral("01.06.2024"), Id("Y"), 901, 902);
              }));
    // The day goes before the month that holds it. The -1 in place of a year id leaves the year in
    // the tree.
    EXPECT_EQ(QStringLiteral("del 01.06.2024,del 06.2024,ready"),
              step([&] { FQuery->ManualTreeDateDel(-1, 901, 902); }));

    EXPECT_EQ(QStringLiteral("add Urlaub'24>Neu%,ready"),
              step([&] { FQuery->ManualTreeFotoAlbumAdd(77, Id("Al1"), QStringLiteral("Neu%")); }));
    // With an unknown parent the album is not put in, but the ready event still closes the
    // operation.
    EXPECT_EQ(QStringLiteral("ready"), step([&] {
                  FQuery->ManualTreeFotoAlbumAdd(78, 123456, QStringLiteral("nirgends"));
              }));
    // Renaming raises no event of its own; that it worked shows in the next step, where the album
    // is removed under its new caption.
    EXPECT_EQ(QStringLiteral("ready"),
              step([&] { FQuery->ManualTreeFotoAlbumEdit(77, -1, QStringLiteral("Alt'")); }));
    EXPECT_EQ(QStringLiteral("del Alt',ready"),
              step([&] { FQuery->ManualTreeFotoAlbumDelete(77); }));

    TJOVDLKeywordList keywords;
    for (const QString &k : {QStringLiteral("Haus"), kOBrien}) {
        auto item = std::make_unique<TJOVDLKeywordListItem>();
        item->SetKeyword(k);
        keywords.Add(std::move(item));
    }
    // The parent's caption is empty because the option text for the category root was not set. The
    // category itself comes first, then its keywords.
    EXPECT_EQ(QStringLiteral("add >K'1,add K'1>Haus,add K'1>") + kOBrien + QStringLiteral(",ready"),
              step([&] {
                  FQuery->ManualTreeKeywordCategoryAdd(55, -1, QStringLiteral("K'1"), &keywords);
              }));
    // Position 4 is the root of the keyword categories; the cast is needed for the search by
    // database id.
    auto *catRoot =
        dynamic_cast<TJOVDLDataTreeItemDB *>(FQuery->DataTree()->RootNode()->Childs()->Get(4));
    ASSERT_TRUE(catRoot);
    TJOVDLDataTreeItem *cat = catRoot->DBFindItem(55);
    ASSERT_TRUE(cat);
    TJOVDLDataTreeItem *haus = cat->FindChild(tIDBKeywordItem, QStringLiteral("Haus"));
    ASSERT_TRUE(haus);
    // The list passed in held only the text, so the id in the node must have been looked up from
    // the keyword.
    EXPECT_EQ(Id("K:Haus"), dynamic_cast<TJOVDLDataTreeItemDB *>(haus)->ItemID());
    // Haus stays in the list, so the edit may report only the removal of the other keyword. The
    // new caption is set on the existing node, which keeps the pointer usable.
    keywords.Delete(keywords.FindIndex(kOBrien));
    EXPECT_EQ(QStringLiteral("del ") + kOBrien + QStringLiteral(",ready"), step([&] {
                  FQuery->ManualTreeKeywordCategoryEdit(55, -1, QStringLiteral("K'2"), &keywords);
              }));
    EXPECT_EQ(QStringLiteral("K'2"), cat->Caption());
    // The category still has Haus below it, but only the category is announced; views have to drop
    // the nodes below it themselves.
    EXPECT_EQ(QStringLiteral("del K'2,ready"),
              step([&] { FQuery->ManualTreeKeywordCategoryDelete(55); }));
}

TEST_P(QueryDB, ManualKeywordOperationsPatchTheStatistics)
{
    ASSERT_EQ(0, ListRequest(tIDBDatumTag, Id("D")));
    Pump();
    // The operations below patch two keyword lists: the statistics of the image list and the
    // keywords of the shown image A.
    ImageRequest(Id("A"));
    Pump();
    TJOVDLKeywordList *stats = FQuery->DataList()->Keywords();
    ASSERT_EQ(QStringLiteral("50%:1|Haus:2|Müller:1|haus:1"), Keywords(stats));

    // "_a" is new in the statistics and starts at 1, Haus rises from 2 to 3 through image B, and a
    // keyword the catalogue does not know is ignored. Only what is added to A appears at the shown
    // image.
    FQuery->ManualKeywordAdd(Id("A"), QStringLiteral("_a"));
    FQuery->ManualKeywordAdd(Id("B"), QStringLiteral("Haus"));
    FQuery->ManualKeywordAdd(Id("A"), QStringLiteral("gibt's nicht"));
    EXPECT_EQ(QStringLiteral("50%:1|Haus:3|Müller:1|_a:1|haus:1"), Keywords(stats));
    EXPECT_EQ(QStringLiteral("50%|Haus|Müller|_a"), Keywords(FQuery->Data()->KeywordList(), false));

    // A count that falls to zero takes the entry with it, as with 50%; Haus goes from 3 back to 2
    // and stays.
    FQuery->ManualKeywordRemove(Id("A"), QStringLiteral("50%"));
    FQuery->ManualKeywordRemove(Id("A"), QStringLiteral("Haus"));
    EXPECT_EQ(QStringLiteral("Haus:2|Müller:1|_a:1|haus:1"), Keywords(stats));
    EXPECT_EQ(QStringLiteral("Müller|_a"), Keywords(FQuery->Data()->KeywordList(), false));

    // Towards a listed keyword the old entry goes and the listed one keeps its count.
    FQuery->ManualKeywordReplace(QStringLiteral("haus"), QStringLiteral("Haus"));
    EXPECT_EQ(QStringLiteral("Haus:2|Müller:1|_a:1"), Keywords(stats));
    // Zürich is not listed yet, so the entry is renamed and keeps its count of 1, in the shown
    // image too.
    FQuery->ManualKeywordReplace(kMueller, QStringLiteral("Zürich"));
    EXPECT_EQ(QStringLiteral("Haus:2|Zürich:1|_a:1"), Keywords(stats));
    EXPECT_EQ(QStringLiteral("Zürich|_a"), Keywords(FQuery->Data()->KeywordList(), false));
    FQuery->ManualKeywordDelete(QStringLiteral("Zürich"));
    EXPECT_EQ(QStringLiteral("Haus:2|_a:1"), Keywords(stats));
    EXPECT_EQ(QStringLiteral("_a"), Keywords(FQuery->Data()->KeywordList(), false));

    // Zeroed first, so the value can only come from the database. At least 3 and not exactly 3, as
    // the view-counting test adds views to the shared catalogue.
    FOptionen.SetViewCountMax(0);
    FQuery->ManualRefreshViewCountMax();
    EXPECT_GE(FOptionen.ViewCountMax(), 3);
}

// A statement that fails in the list or lookup loop is logged; the thread goes on with the next
// request. The catalogue here lacks the album links and the co-occurrence table.
TEST_P(QueryDB, AFailedStatementLeavesTheLoopsRunning)
{
    TSeededCatalogue broken;
    JOV_MAKE_SEEDED_CATALOGUE(broken, GetParam(), 4);
    broken.SeedThreeImages();
    // The seeding connection is closed before the tables are dropped, so that it holds nothing
    // open on them; the admin connection likewise ends with its block, before the query connects.
    broken.Con.DisConnect();
    {
        auto admin = broken.Cat->Connect();
        admin->Execute(QStringLiteral("DROP TABLE JOV_ALBUM_IMAGE"));
        admin->Execute(QStringLiteral("DROP TABLE JOV_SCHLAGWORT_MATRIX"));
    }
    TJOVDLOptionen options;
    broken.Configure(options);
    TJOVDLQueryDB query(&options, false);
    ASSERT_EQ(0, query.ConnectDB());

    int changes = 0;
    query.DataList()->OnChange = [&](TObject *) { ++changes; };
    TJOVDLQueryParamsImageListDB album;
    album.SetTyp(tIDBAlbumItem);
    album.SetID((*broken.Seed)[QStringLiteral("Al1")]);
    ASSERT_EQ(0, query.DoImageListQuery(&album));
    // A failed statement counts as work done: the request is used up and not tried again in the
    // next cycle.
    EXPECT_TRUE(query.ListThread()->RunCycle());
    EXPECT_EQ(1, changes); // the list ends empty, and the views hear of it
    EXPECT_EQ(0, query.DataList()->Count());
    TJOVDLQueryParamsImageListDB year;
    year.SetTyp(tIDBDatumJahr);
    year.SetID((*broken.Seed)[QStringLiteral("Y23")]);
    ASSERT_EQ(0, query.DoImageListQuery(&year));
    EXPECT_TRUE(query.ListThread()->RunCycle());
    EXPECT_EQ(2, changes);
    // The year's list doesn't need the dropped table, so the same thread, on the same connection,
    // must read its one image.
    EXPECT_EQ(1, query.DataList()->Count());

    QStringList done;
    // This lookup needs the dropped co-occurrence table. The prefix lookup queued behind it is of
    // another kind, so it does not replace this one and both are run.
    auto likeliness =
        std::make_unique<TJOVDLDataloadThreadTaskKeywordsKeywords>(dataKeywordLikeliness);
    auto partner = std::make_unique<TJOVDLKeywordListItem>();
    partner->SetID(broken.Seed->Kw(QStringLiteral("Haus")));
    likeliness->KeywordList()->Add(std::move(partner));
    likeliness->OnTaskDone = [&](TObject *) { done.append(QStringLiteral("likeliness")); };
    auto prefix = std::make_unique<TJOVDLDataloadThreadTaskKeywordsString>(dataKeywordAlphabet);
    prefix->SetValue(QStringLiteral("ha"));
    prefix->OnTaskDone = [&](TObject *) { done.append(QStringLiteral("prefix")); };
    query.DoDataQuery(std::move(likeliness));
    query.DoDataQuery(std::move(prefix));
    EXPECT_TRUE(query.LookupThread()->RunCycle());
    EXPECT_TRUE(query.LookupThread()->RunCycle());
    EXPECT_EQ(0, query.LookupThread()->TaskCount());
    // The failed lookup is removed from the queue without its done event, so whoever waits for it
    // hears nothing; the one behind it is answered normally.
    EXPECT_EQ(QStringList{QStringLiteral("prefix")}, done);
}

INSTANTIATE_TEST_SUITE_P(Systems, QueryDB, testing::Values(System::MariaDB, System::Firebird),
                         [](const testing::TestParamInfo<System> &info) {
                             // The name becomes part of the test name, for which GoogleTest allows
                             // only letters, digits and underscores.
                             return std::string(testcat::SystemName(info.param));
                         });

} // namespace
