// The filter with its thread running: every event arrives on the main thread, and the filter can
// be destroyed at any moment of a pass, also while its thread waits in a synchronised call that
// nobody serves.

#include "FilterListHost.h"
#include "cJOVDLFilter.h"
#include "cJOVDLFilterItemUserImageTitel.h"
#include "cJOVDLFilterItemUserRatingMan.h"
#include "cJOVDLOptionen.h"
#include "claThread.h"
#include "testenv.h"

#include <gtest/gtest.h>

namespace {

constexpr int cImages = 200;

void AddImages(FilterListHost &AHost, int ACount = cImages)
{
    for (int i = 0; i < ACount; ++i)
        AHost.AddDB(i + 1, i % 2 ? QStringLiteral("Urlaub %1").arg(i) : QStringLiteral("Haus"),
                    (i % 5) + 0.5);
}

TJOVDLFilterItemUserImageTitel *AddTitel(TJOVDLFilter &AFilter, bool AChecked)
{
    auto item = std::make_unique<TJOVDLFilterItemUserImageTitel>();
    item->SetTitel(QStringLiteral("urlaub*"));
    item->SetChecked(AChecked);
    auto *raw = item.get();
    AFilter.Add(std::move(item));
    return raw;
}

int CountPassing(const FilterListHost &AHost)
{
    int n = 0;
    for (const auto &item : AHost.Items)
        n += item->FilterInfo()->CountAktiv();
    return n;
}

TEST(FilterThreaded, EveryEventArrivesOnTheMainThreadAndTheLastCheckWins)
{
    TJOVDLOptionen optionen;
    auto filter = std::make_unique<TJOVDLFilter>(&optionen);
    FilterListHost host(*filter);
    AddImages(host);
    TJOVDLFilterItemUserImageTitel *titel = AddTitel(*filter, false);
    auto stars = std::make_unique<TJOVDLFilterItemUserRatingMan>();
    stars->GenerateNewIdent();
    stars->Star1 = true;
    TJOVDLFilterItemUserRatingMan *star = stars.get();
    filter->Add(std::move(stars));

    // Checks in quick succession while passes run: only the state after the last one counts.
    titel->SetChecked(true);
    star->SetChecked(true);
    titel->SetChecked(false);
    filter->CheckFilter(true);
    // Done when no check waits, no image waits and no pass runs.
    ASSERT_TRUE(testenv::WaitUntil(
        [&] {
            if (filter->FilterThread()->NewCalc() || host.Ends != host.Starts)
                return false;
            for (const auto &item : host.Items)
                if (item->NeedFilterUpdate())
                    return false;
            return true;
        },
        20000));

    EXPECT_EQ(host.OffMainThread.load(), 0);
    EXPECT_GE(host.CheckStarts, 4);
    // Ratings 0.5 fit star 1: every fifth image; the title is unchecked.
    EXPECT_EQ(CountPassing(host), cImages / 5);
    for (const auto &item : host.Items)
        EXPECT_EQ(item->FilterInfo()->FindAktiv(titel->Ident()), -1);
    filter.reset();
}

TEST(FilterThreaded, DestroyedWhileItsThreadWaitsInASynchronisedCall)
{
    // Several rounds, so that the filter goes both while its thread waits in the call and while
    // it is on its way there. Enough images that the pass needs several calls after the first
    // results came back (the blocks grow as the pass goes on).
    constexpr int images = 5000;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        TJOVDLOptionen optionen;
        auto filter = std::make_unique<TJOVDLFilter>(&optionen);
        FilterListHost host(*filter);
        AddImages(host, images);
        AddTitel(*filter, true);
        filter->CheckFilter(true);
        // Serve the pass up to a few images, then stop serving it.
        const int stopAt = 1 + round % 3;
        ASSERT_TRUE(testenv::WaitUntil([&] { return host.Updates >= stopAt; }, 20000));
        const int updates = host.Updates;

        filter.reset(); // must neither hang nor serve the pass any further

        EXPECT_EQ(host.Updates, updates);
        EXPECT_EQ(host.Ends, 0);
        EXPECT_LT(updates, images);
        CheckSynchronize(0);
        EXPECT_EQ(host.Updates, updates);
        EXPECT_EQ(host.OffMainThread.load(), 0);
    }
}

TEST(FilterThreaded, DestroyedWhileItsThreadFetchesTheItemCopies)
{
    TJOVDLOptionen optionen;
    auto filter = std::make_unique<TJOVDLFilter>(&optionen);
    FilterListHost host(*filter);
    AddImages(host);
    for (int i = 0; i < 50; ++i)
        AddTitel(*filter, true);
    int copies = 0;
    filter->FilterThread()->OnGetFilterItem = [&, served = filter->FilterThread()->OnGetFilterItem](
                                                  TObject *ASender, int AIndex,
                                                  std::unique_ptr<TJOVDLFilterItem> &AItem) {
        served(ASender, AIndex, AItem);
        ++copies;
    };
    filter->CheckFilter(true);
    ASSERT_TRUE(testenv::WaitUntil([&] { return copies >= 3; }, 20000));
    filter.reset(); // the copies handed over so far are freed with the thread
    EXPECT_LT(copies, 50);
    EXPECT_EQ(host.Updates, 0);
}

} // namespace
