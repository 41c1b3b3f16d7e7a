// The catalogue query with its loader threads running, over seeded catalogues of the real MariaDB
// server and of an embedded Firebird file: a list, its statistics, an image and thumbnails arrive
// on the main thread; a disconnect asked while the list thread reads waits for its statement; an
// event handler may disconnect; a query destroyed in the middle of a read goes cleanly. All waits
// are bounded.

#include "cJOVDLData.h"
#include "cJOVDLDataCache.h"
#include "cJOVDLDataCacheThreadDB.h"
#include "cJOVDLDataListItem.h"
#include "cJOVDLDataLoadThreadDB.h"
#include "cJOVDLDataTreeItem.h"
#include "cJOVDLImageListLoadThreadDB.h"
#include "cJOVDLImageLoadThreadDB.h"
#include "cJOVDLKeywordList.h"
#include "cJOVDLKeywordListItem.h"
#include "cJOVDLQueryDB.h"
#include "catalogue_seed.h"
#include "testenv.h"

#include <QSet>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using testcat::System;
using testcat::TSeededCatalogue;

namespace {

class QueryDBThreaded : public testing::TestWithParam<System>
{
protected:
    void SetUp() override
    {
        FSeed = std::make_unique<TSeededCatalogue>();
        JOV_MAKE_SEEDED_CATALOGUE(*FSeed, GetParam(), 4);
        FSeed->SeedThreeImages();
        FSeed->Configure(FOptionen);
        FQuery = std::make_unique<TJOVDLQueryDB>(&FOptionen);
        ASSERT_EQ(0, FQuery->ConnectDB());
    }

    void TearDown() override { FQuery.reset(); }

    int Id(const char *AKey) { return (*FSeed->Seed)[QString::fromLatin1(AKey)]; }

    void ListRequest(TJOVDLDataTreeItemTyp ATyp, int AID)
    {
        TJOVDLQueryParamsImageListDB params;
        params.SetTyp(ATyp);
        params.SetID(AID);
        ASSERT_EQ(0, FQuery->DoImageListQuery(&params));
    }

    std::unique_ptr<TSeededCatalogue> FSeed;
    TJOVDLOptionen FOptionen;
    std::unique_ptr<TJOVDLQueryDB> FQuery;
};

TEST_P(QueryDBThreaded, ListImageAndThumbnailsArriveOnTheMainThread)
{
    int changes = 0;
    int keywordEvents = 0;
    FQuery->DataList()->OnChange = [&](TObject *) {
        EXPECT_TRUE(IsMainThread());
        EXPECT_EQ(0, keywordEvents);
        ++changes;
    };
    FQuery->DataList()->OnKeywordsChange = [&](TObject *) { ++keywordEvents; };
    ListRequest(tIDBDatumTag, Id("D"));
    ASSERT_TRUE(testenv::WaitUntil([&] { return keywordEvents == 1; }));
    EXPECT_EQ(1, changes);
    EXPECT_EQ(3, FQuery->DataList()->Count());
    EXPECT_EQ(4, FQuery->DataList()->Keywords()->Count());

    int images = 0;
    FQuery->Data()->OnImage = [&](TObject *) { ++images; };
    TJOVDLQueryParamsImageDB image;
    image.SetID(Id("A"));
    image.SetPreviewSize(200);
    ASSERT_EQ(0, FQuery->DoImageQuery(&image));
    ASSERT_TRUE(testenv::WaitUntil([&] { return FQuery->ImageQueryReady(); }));
    EXPECT_EQ(1, images);
    EXPECT_EQ(TSeededCatalogue::kTitleA, FQuery->Data()->Titel());

    int cells = 0;
    FQuery->DataList()->OnUpdateData = [&](TObject *, int) { ++cells; };
    ASSERT_EQ(0, FQuery->DoDataCacheUpdate(0, 2));
    ASSERT_TRUE(testenv::WaitUntil([&] { return cells == 3; }));
}

TEST_P(QueryDBThreaded, RunsOfACutOffListAreNeverFiled)
{
    int changes = 0;
    int keywordEvents = 0;
    QStringList titlesAtChange;
    FQuery->DataList()->OnChange = [&](TObject *) {
        ++changes;
        for (int i = 0; i < FQuery->DataList()->Count(); ++i)
            titlesAtChange << FQuery->DataList()->GetRaw(i)->Titel();
    };
    FQuery->DataList()->OnKeywordsChange = [&](TObject *) { ++keywordEvents; };
    ListRequest(tIDBDatumTag, Id("D"));
    // The day's first run waits for the main thread, which does not serve it: the user picks
    // the year 2023 first.
    ASSERT_TRUE(
        testenv::SpinUntil([&] { return FQuery->ListThread()->QueuedPending() > 0; }, 10000));
    ListRequest(tIDBDatumJahr, Id("Y23"));
    ASSERT_TRUE(testenv::WaitUntil([&] { return keywordEvents >= 1; }));
    EXPECT_EQ(1, changes);
    EXPECT_EQ(QStringList{QStringLiteral("Käse")}, titlesAtChange);
    EXPECT_EQ(1, FQuery->DataList()->Count());
    EXPECT_EQ(1, keywordEvents);
    EXPECT_EQ(1, FQuery->DataList()->Keywords()->Count());
}

// A long list's first items go first: they are exactly the first items of the list's order, as
// the whole list files them (titles that differ in case and accents only, equal titles that the
// identifier decides, titles that begin others, titles beyond Latin-1 beside Latin-1 ones, titles
// of the column's full length in characters beyond the BMP, no title at all, dates with and
// without EXIF row), and the rest files behind them without duplicates; the list changes once,
// when it is whole, and the keyword statistics count each row once. The rows are read one by one
// as the driver hands them over, so every kind of value passes through the same buffers in turn.
TEST_P(QueryDBThreaded, ALongListsFirstItemsGoFirstAndAreItsOwnFirstItems)
{
    const QStringList words = {QStringLiteral("apfel"),
                               QStringLiteral("Apfel"),
                               QStringLiteral("Äpfel"),
                               QStringLiteral("Zebra"),
                               QStringLiteral("zebra"),
                               QStringLiteral("Öl"),
                               QStringLiteral("Ol"),
                               QStringLiteral("Ärger"),
                               QStringLiteral("Arger"),
                               QStringLiteral("Bild 10"),
                               QStringLiteral("Bild 9"),
                               QStringLiteral("bild 1"),
                               QStringLiteral("Bild"),
                               QStringLiteral("Bild-1"),
                               QStringLiteral("Bild 1a"),
                               QStringLiteral("Łódź"),
                               QStringLiteral("Lodz"),
                               QStringLiteral("Москва"),
                               QStringLiteral("東京"),
                               QStringLiteral("Ab Łódź"),
                               QStringLiteral("Ab Lodz"),
                               QString(255, QChar(0x6771)),
                               QStringLiteral("\U0001F4F7").repeated(255)};
    constexpr int kImages = 600;
    testcat::TCatalogueSeed &seed = *FSeed->Seed;
    std::vector<QByteArray> names;
    for (int i = 0; i < kImages; ++i)
        names.push_back("N" + QByteArray::number(i));
    for (int i = 0; i < kImages; ++i) {
        seed.AddImage(names[size_t(i)].constData(), {.Titel = words[i % words.size()]});
        if (i % 3 == 0)
            seed.AddExif(names[size_t(i)].constData(), {.Date = 45000.5 + i % 7});
        if (i % 50 == 7)
            seed.Exec(testcat::TCatalogueSeed::P(
                QStringLiteral("UPDATE JOV_IMAGE SET IMAGENAME = NULL WHERE IMAGEDATA = %1")
                    .arg(seed[QString::fromLatin1(names[size_t(i)])])));
    }
    const int total = kImages + 3; // and the three seeded images of the day

    // The whole list as it files without first items (the filter order takes none), its
    // statistics, and then each order with first items.
    auto load = [&](TJOVDLDataListSortOrder AOrder, int &ARefreshes, QStringList &AFirst,
                    int &AChanges) {
        ARefreshes = 0;
        AChanges = 0;
        AFirst.clear();
        int keywordEvents = 0;
        TJOVDLDataList *list = FQuery->DataList();
        list->SetSortOrder(AOrder);
        list->OnRefresh = [&](TObject *ASender) {
            if (ASender != FQuery.get())
                return;
            ++ARefreshes;
            EXPECT_EQ(0, AChanges);
            for (int i = 0; i < list->Count(); ++i)
                AFirst << list->Get(i)->Identifier();
        };
        list->OnChange = [&](TObject *) { ++AChanges; };
        list->OnKeywordsChange = [&](TObject *) { ++keywordEvents; };
        ListRequest(tIDBDatumTag, Id("D"));
        EXPECT_TRUE(testenv::WaitUntil([&] { return keywordEvents == 1; }, 60000));
        list->OnRefresh = nullptr;
        list->OnChange = nullptr;
        list->OnKeywordsChange = nullptr;
    };
    auto statistics = [&] {
        QStringList uses;
        TJOVDLKeywordList *keywords = FQuery->DataList()->Keywords();
        for (int i = 0; i < keywords->Count(); ++i)
            uses << keywords->Get(i)->Keyword() + QLatin1Char('=') +
                        QString::number(keywords->Get(i)->UseCount());
        uses.sort();
        return uses;
    };
    int refreshes = 0, changes = 0;
    QStringList first;
    load(soFilterAsc, refreshes, first, changes);
    EXPECT_EQ(0, refreshes);
    EXPECT_EQ(1, changes);
    ASSERT_EQ(total, FQuery->DataList()->Count());
    const QStringList uses = statistics();
    EXPECT_FALSE(uses.isEmpty());

    for (TJOVDLDataListSortOrder order : {soNameAsc, soNameDesc, soDateAsc, soDateDesc}) {
        SCOPED_TRACE(int(order));
        load(order, refreshes, first, changes);
        EXPECT_EQ(1, refreshes);
        EXPECT_EQ(1, changes);
        TJOVDLDataList *list = FQuery->DataList();
        ASSERT_EQ(total, list->Count());
        ASSERT_GT(first.size(), 100);
        ASSERT_LT(first.size(), total / 2);
        QStringList whole;
        for (int i = 0; i < first.size(); ++i)
            whole << list->Get(i)->Identifier();
        EXPECT_EQ(first, whole);
        EXPECT_EQ(uses, statistics());
    }
}

// A new request while a long list's first items are looked for: nothing of the old list is filed,
// the new one arrives whole with one list change, and no first screen of the old list is shown.
TEST_P(QueryDBThreaded, ANewRequestDropsALongListWhoseFirstItemsAreSought)
{
    testcat::TCatalogueSeed &seed = *FSeed->Seed;
    for (int i = 0; i < 700; ++i)
        seed.AddImage(nullptr, {.Titel = QStringLiteral("Bild %1").arg(700 - i)});
    TJOVDLDataList *list = FQuery->DataList();
    for (TJOVDLDataListSortOrder order : {soNameAsc, soDateDesc}) {
        SCOPED_TRACE(int(order));
        list->SetSortOrder(order);
        int changes = 0, refreshes = 0, keywordEvents = 0;
        QStringList titlesAtChange;
        list->OnRefresh = [&](TObject *ASender) { refreshes += ASender == FQuery.get(); };
        list->OnChange = [&](TObject *) {
            ++changes;
            for (int i = 0; i < list->Count(); ++i)
                titlesAtChange << list->GetRaw(i)->Titel();
        };
        list->OnKeywordsChange = [&](TObject *) { ++keywordEvents; };
        ListRequest(tIDBDatumTag, Id("D"));
        ListRequest(tIDBDatumJahr, Id("Y23"));
        ASSERT_TRUE(testenv::WaitUntil([&] { return keywordEvents >= 1; }, 60000));
        EXPECT_EQ(1, changes);
        EXPECT_EQ(0, refreshes);
        EXPECT_EQ(QStringList{QStringLiteral("Käse")}, titlesAtChange);
        EXPECT_EQ(1, list->Count());
        // The long list again: whole, once each.
        changes = 0;
        keywordEvents = 0;
        ListRequest(tIDBDatumTag, Id("D"));
        ASSERT_TRUE(testenv::WaitUntil([&] { return keywordEvents >= 1; }, 60000));
        EXPECT_EQ(1, changes);
        EXPECT_EQ(703, list->Count());
        QSet<QString> identifiers;
        for (int i = 0; i < list->Count(); ++i)
            identifiers.insert(list->Get(i)->Identifier());
        EXPECT_EQ(703, identifiers.size());
        list->OnRefresh = nullptr;
        list->OnChange = nullptr;
        list->OnKeywordsChange = nullptr;
    }
}

TEST_P(QueryDBThreaded, ADisconnectWaitsForTheRunningStatement)
{
    int rows = 0;
    int rowsWhileDisconnected = 0;
    TImageAddEvent toQuery = FQuery->ListThread()->OnImageAdd;
    FQuery->ListThread()->OnImageAdd = [&](TObject *s, TJOVDLDataListItemsDB &items) {
        rows += int(items.size());
        if (!FQuery->ListThread()->DBConnected())
            rowsWhileDisconnected += int(items.size());
        toQuery(s, items);
    };
    ListRequest(tIDBDatumTag, Id("D"));
    ASSERT_TRUE(testenv::WaitUntil([&] { return rows >= 1; }));
    // The list thread holds its connection for the rest of the rows.
    FQuery->DisConnectDB();
    EXPECT_EQ(3, rows);
    EXPECT_EQ(0, rowsWhileDisconnected);
    EXPECT_FALSE(FQuery->ListThread()->DBConnected());
    // Connected again, the next request is served.
    ASSERT_EQ(0, FQuery->ConnectDB());
    rows = 0;
    ListRequest(tIDBDatumJahr, Id("Y23"));
    ASSERT_TRUE(testenv::WaitUntil([&] { return rows == 1; }));
}

TEST_P(QueryDBThreaded, AQueryDestroyedInTheMiddleOfAReadGoesCleanly)
{
    bool added = false;
    TImageAddEvent toQuery = FQuery->ListThread()->OnImageAdd;
    FQuery->ListThread()->OnImageAdd = [&](TObject *s, TJOVDLDataListItemsDB &items) {
        added = true;
        toQuery(s, items);
    };
    ListRequest(tIDBDatumTag, Id("D"));
    TJOVDLQueryParamsImageDB image;
    image.SetID(Id("B"));
    ASSERT_EQ(0, FQuery->DoImageQuery(&image));
    ASSERT_TRUE(testenv::WaitUntil([&] { return added; }));
    FQuery.reset();
    SUCCEED();
}

TEST_P(QueryDBThreaded, AnEventHandlerMayDisconnectAndTheThreadsGoOnAfterwards)
{
    // The handlers run on the main thread inside a call that a loader thread waits for or queued;
    // a disconnect from there ends, and after a new connection every thread serves again.
    enum TEvent { evRun, evListChange, evKeywords, evThumbnails, evImage };
    const struct
    {
        const char *Name;
        TEvent Event;
    } cases[] = {
        {"run of list items", evRun},
        {"list complete", evListChange},
        {"list keywords", evKeywords},
        {"thumbnails", evThumbnails},
        {"image", evImage},
    };
    TEvent event = evRun;
    bool armed = false;
    int disconnects = 0;
    auto disconnect = [&](TEvent AEvent) {
        if (!armed || AEvent != event)
            return;
        armed = false;
        FQuery->DisConnectDB();
        ++disconnects;
    };
    int keywordEvents = 0;
    TImageAddEvent toQuery = FQuery->ListThread()->OnImageAdd;
    FQuery->ListThread()->OnImageAdd = [&](TObject *s, TJOVDLDataListItemsDB &items) {
        toQuery(s, items);
        disconnect(evRun);
    };
    FQuery->DataList()->OnChange = [&](TObject *) { disconnect(evListChange); };
    FQuery->DataList()->OnKeywordsChange = [&](TObject *) {
        ++keywordEvents;
        disconnect(evKeywords);
    };
    FQuery->DataList()->OnUpdateData = [&](TObject *, int) { disconnect(evThumbnails); };
    FQuery->Data()->OnImage = [&](TObject *) { disconnect(evImage); };
    auto listDay = [&] {
        const int before = keywordEvents;
        ListRequest(tIDBDatumTag, Id("D"));
        return testenv::WaitUntil([&] { return keywordEvents > before; });
    };

    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        event = c.Event;
        if (c.Event == evThumbnails) {
            ASSERT_TRUE(listDay());
        }
        const int before = disconnects;
        armed = true;
        switch (c.Event) {
        case evThumbnails:
            ASSERT_EQ(0, FQuery->DoDataCacheUpdate(0, 2));
            break;
        case evImage: {
            TJOVDLQueryParamsImageDB image;
            image.SetID(Id("A"));
            image.SetPreviewSize(200);
            ASSERT_EQ(0, FQuery->DoImageQuery(&image));
            break;
        }
        default:
            ListRequest(tIDBDatumTag, Id("D"));
            break;
        }
        ASSERT_TRUE(testenv::WaitUntil([&] { return disconnects > before; }));
        EXPECT_FALSE(FQuery->Connected());
        EXPECT_FALSE(FQuery->ImageThread()->DBConnected());
        EXPECT_FALSE(FQuery->ListThread()->DBConnected());
        EXPECT_FALSE(FQuery->CacheThread()->DBConnected());
        EXPECT_FALSE(FQuery->LookupThread()->DBConnected());
        // Whatever the threads were still doing winds down; connected again, they serve.
        ASSERT_EQ(0, FQuery->ConnectDB());
        ASSERT_TRUE(listDay());
        EXPECT_EQ(3, FQuery->DataList()->Count());
    }
}

TEST_P(QueryDBThreaded, HandlersThatDisconnectMayRunWhileADisconnectWaits)
{
    // Every list handler disconnects. The first one's disconnect serves the calls queued behind
    // it, so the others run inside it and disconnect in turn.
    bool disconnecting = true;
    int disconnects = 0;
    auto disconnect = [&] {
        if (!disconnecting)
            return;
        ++disconnects;
        FQuery->DisConnectDB();
    };
    int keywordEvents = 0;
    int runs = 0;
    TImageAddEvent toQuery = FQuery->ListThread()->OnImageAdd;
    FQuery->ListThread()->OnImageAdd = [&](TObject *s, TJOVDLDataListItemsDB &items) {
        ++runs;
        toQuery(s, items);
        disconnect();
    };
    FQuery->DataList()->OnChange = [&](TObject *) { disconnect(); };
    FQuery->DataList()->OnKeywordsChange = [&](TObject *) {
        ++keywordEvents;
        disconnect();
    };
    ListRequest(tIDBDatumTag, Id("D"));
    // The list thread queues its runs (the first row goes alone) and the list's end before the
    // main thread serves any.
    ASSERT_TRUE(
        testenv::SpinUntil([&] { return FQuery->ListThread()->QueuedPending() >= 3; }, 10000));
    ASSERT_TRUE(testenv::WaitUntil([&] { return keywordEvents == 1; }));
    EXPECT_EQ(runs + 2, disconnects); // every run, the list's end, its keywords
    EXPECT_EQ(3, FQuery->DataList()->Count());
    EXPECT_FALSE(FQuery->Connected());
    EXPECT_FALSE(FQuery->ListThread()->DBConnected());
    EXPECT_FALSE(FQuery->ImageThread()->DBConnected());

    disconnecting = false;
    ASSERT_EQ(0, FQuery->ConnectDB());
    ListRequest(tIDBDatumJahr, Id("Y23"));
    ASSERT_TRUE(testenv::WaitUntil([&] { return keywordEvents == 2; }));
    EXPECT_EQ(1, FQuery->DataList()->Count());
}

TEST_P(QueryDBThreaded, TreeLevelsArriveFromTheReadThreadAndLevelsOfFreedNodesAreDropped)
{
    TJOVDLDataTreeItem *root = FQuery->DataTree()->RootNode();
    TJOVDLQueryParamsTreeDB init;
    init.SetNode(root);
    init.SetInit(true);
    // Asked twice in a row: the first request's fixed nodes go with the second, and their levels,
    // still on their way, must not be filed into freed nodes.
    ASSERT_EQ(0, FQuery->DoImageTreeQuery(&init));
    ASSERT_EQ(0, FQuery->DoImageTreeQuery(&init));
    ASSERT_EQ(root->Childs()->Count(), 5) << "the fixed nodes are there at once";
    bool after = false;
    FQuery->AfterImageTreeQuery([&] {
        EXPECT_FALSE(FQuery->ImageTreeQueryPending());
        after = true;
    });
    ASSERT_TRUE(testenv::WaitUntil([&] { return after; }, 20000));
    TJOVDLDataTreeItem *dates = root->FindChild(tIDBDatumRoot, QString());
    ASSERT_NE(dates, nullptr);
    ASSERT_EQ(dates->Childs()->Count(), 2) << "the two years, once";

    // A year's months; a second request while the first is away reads nothing more.
    TJOVDLDataTreeItem *year = dates->FindChild(tIDBDatumJahr, QStringLiteral("2024"));
    ASSERT_NE(year, nullptr);
    TJOVDLQueryParamsTreeDB level;
    level.SetNode(year);
    level.SetRefreshData(false);
    ASSERT_EQ(0, FQuery->DoImageTreeQuery(&level));
    ASSERT_EQ(0, FQuery->DoImageTreeQuery(&level));
    ASSERT_TRUE(testenv::WaitUntil([&] { return !FQuery->ImageTreeQueryPending(); }, 20000));
    EXPECT_GT(year->Childs()->Count(), 0);
    for (int i = 0; i < year->Childs()->Count(); ++i)
        EXPECT_EQ(year->Childs()->Get(i)->Parent(), year);
    EXPECT_EQ(year->Childs()->Get(0)->Tree(), FQuery->DataTree());
}

// A category edited by the user (renamed, one keyword dropped, one keyword's case changed): its
// sub-category stays in the tree, the dropped keyword goes, the other keeps its node under the new
// caption. The keyword ids are read on the read thread, as the program runs.
TEST_P(QueryDBThreaded, EditingAKeywordCategoryKeepsItsSubCategories)
{
    TJOVDLDataTreeItem *root = FQuery->DataTree()->RootNode();
    TJOVDLQueryParamsTreeDB init;
    init.SetNode(root);
    init.SetInit(true);
    ASSERT_EQ(0, FQuery->DoImageTreeQuery(&init));
    ASSERT_TRUE(testenv::WaitUntil([&] { return !FQuery->ImageTreeQueryPending(); }, 20000));
    TJOVDLDataTreeItem *cats = root->FindChild(tIDBKeywordKatRoot, QString());
    ASSERT_NE(cats, nullptr);
    auto open = [&](TJOVDLDataTreeItem *ANode) {
        TJOVDLQueryParamsTreeDB level;
        level.SetNode(ANode);
        level.SetRefreshData(false);
        ASSERT_EQ(0, FQuery->DoImageTreeQuery(&level));
        ASSERT_TRUE(testenv::WaitUntil([&] { return !FQuery->ImageTreeQueryPending(); }, 20000));
    };
    if (!cats->FindChild(tIDBKeywordKatItem, QStringLiteral("Orte'n")))
        open(cats);
    TJOVDLDataTreeItem *cat = cats->FindChild(tIDBKeywordKatItem, QStringLiteral("Orte'n"));
    ASSERT_NE(cat, nullptr);
    if (!cat->FindChild(tIDBKeywordItem, QStringLiteral("Haus")))
        open(cat);
    TJOVDLDataTreeItem *haus = cat->FindChild(tIDBKeywordItem, QStringLiteral("Haus"));
    ASSERT_NE(haus, nullptr);
    ASSERT_NE(cat->FindChild(tIDBKeywordItem, QStringLiteral("Hause")), nullptr);
    ASSERT_NE(cat->FindChild(tIDBKeywordKatItem, QStringLiteral("Städte")), nullptr);

    QStringList events;
    FQuery->ManualTreeOnAddItem = [&](TObject *, TJOVDLDataTreeItem *p, TJOVDLDataTreeItem *n) {
        events.append(QStringLiteral("add %1>%2").arg(p->Caption(), n->Caption()));
    };
    FQuery->ManualTreeOnDelItem = [&](TObject *, TJOVDLDataTreeItem *n) {
        events.append(QStringLiteral("del ") + n->Caption());
    };
    FQuery->ManualTreeOnUpdateReady = [&](TObject *) { events.append(QStringLiteral("ready")); };
    TJOVDLKeywordList keywords;
    auto item = std::make_unique<TJOVDLKeywordListItem>();
    item->SetKeyword(QStringLiteral("HAUS"));
    keywords.Add(std::move(item));
    FQuery->ManualTreeKeywordCategoryEdit(Id("Cat1"), -1, QStringLiteral("Orte"), &keywords);
    ASSERT_TRUE(testenv::WaitUntil([&] { return events.contains(QStringLiteral("ready")); }));

    EXPECT_EQ(events.join(QLatin1Char(',')), QStringLiteral("del Hause,ready"));
    EXPECT_EQ(cat->Caption(), QStringLiteral("Orte"));
    QStringList children;
    for (int i = 0; i < cat->Childs()->Count(); ++i)
        children << cat->Childs()->Get(i)->Caption();
    children.sort();
    EXPECT_EQ(children, QStringList({QStringLiteral("HAUS"), QStringLiteral("Städte")}));
    EXPECT_EQ(cat->FindChild(tIDBKeywordItem, QStringLiteral("HAUS")), haus)
        << "renamed in place, not deleted and added";
}

INSTANTIATE_TEST_SUITE_P(Systems, QueryDBThreaded,
                         testing::Values(System::MariaDB, System::Firebird),
                         [](const testing::TestParamInfo<System> &info) {
                             return std::string(testcat::SystemName(info.param));
                         });

} // namespace
