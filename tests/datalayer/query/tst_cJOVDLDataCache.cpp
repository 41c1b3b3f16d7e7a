/*
 * Checks which list positions the cache holds after UpdateRange, what happens to the pictures when
 * the range or the list changes, and how entries are looked up. Most cases fill a list with
 * FillList, pass it to the cache with a visible range and read the entries back, several of them
 * through HeldPositions, which compares each entry with the list as it goes. After the list was
 * cleared, UpdateRange has to run again before entries are read, because the items they stood for
 * are gone.
 */
#include "cJOVDLDataCache.h"
#include "cJOVDLDataList.h"
#include "cJOVDLDataListItem.h"
#include "claBitmap32.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// A list of catalogue items 1..count, all with the same title so that position p holds the
// (p+1)-th identifier in identifier order (the checks use positions only).
void FillList(TJOVDLDataList &list, int count, int firstId = 1)
{
    // The end is exclusive: count 5 from id 1 adds 1 to 5, and count 0 leaves the list empty.
    for (int id = firstId; id < firstId + count; ++id) {
        auto item = std::make_unique<TJOVDLDataListItemDB>(nullptr);
        item->SetID(id);
        list.Add(std::move(item));
    }
}

// The positions the cache holds, and which of them it marks visible.
struct Held
{
    // Sets, so that the order in which the cache stores its entries plays no part in the
    // comparisons.
    std::set<int> positions;
    std::set<int> visible;
};

Held HeldPositions(const TJOVDLDataCache &cache, const TJOVDLDataList &list)
{
    Held held;
    for (int i = 0; i < cache.Count(); ++i) {
        TJOVDLDataListItem *item = nullptr;
        // The list position, not the cache index i: with 16..33 held, i runs from 0 to 17 while
        // index takes the values 16 to 33.
        int index = -1;
        TJOVDLImageCacheState state = dlICNone;
        bool visible = false;
        EXPECT_TRUE(cache.GetItem(i, item, index, state, visible));
        EXPECT_EQ(list.Get(index), item);
        EXPECT_EQ(cache.Get(i)->Identifier(), item->Identifier());
        held.positions.insert(index);
        if (visible)
            held.visible.insert(index);
    }
    return held;
}

// Both ends are included; a last below first gives the empty set, as the empty list case needs
// with 0 and -1.
std::set<int> Range(int first, int last)
{
    std::set<int> r;
    for (int p = first; p <= last; ++p)
        r.insert(p);
    return r;
}

struct RangeCase
{
    int count, min, max;
    int first, last; // expected held positions
};

// The cache widens the visible range by (max - min) / 2 on both sides and clips it to the list.
// For 20..29 that is 9 / 2 = 4, so 16..33; for 0..9 of 100 items it is -4..13, clipped to 0..13.
TEST(TJOVDLDataCache, RangeRuleWidensByHalfTheVisibleRange)
{
    const RangeCase cases[] = {
        {5, 0, 9, 0, 4},       // short list: everything, all visible
        {100, 20, 29, 16, 33}, // half = 4
        {100, 3, 6, 2, 7},     // half = 1 (3 / 2 truncated)
        {100, 0, 9, 0, 13},    // clipped at the front
        {100, 90, 99, 86, 99}, // clipped at the end
        {100, 50, 50, 50, 50}, // one visible item, half = 0
        {0, 0, 9, 0, -1},      // empty list
    };
    for (const RangeCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " items, " << c.min << ".." << c.max);
        TJOVDLDataList list;
        FillList(list, c.count);
        TJOVDLDataCache cache;
        EXPECT_EQ(cache.UpdateRange(&list, c.min, c.max), 0);
        // The range is kept as it was passed, not clipped: with 5 items and 0..9 the maximum stays
        // 9.
        EXPECT_EQ(cache.ViewRangeMin(), c.min);
        EXPECT_EQ(cache.ViewRangeMax(), c.max);
        const Held held = HeldPositions(cache, list);
        EXPECT_EQ(held.positions, Range(c.first, c.last));
        std::set<int> visible;
        for (int p : held.positions)
            if (c.min <= p && p <= c.max)
                visible.insert(p);
        EXPECT_EQ(held.visible, visible);
    }
}

TEST(TJOVDLDataCache, MovingTheRangeDropsOldEntriesAndKeepsPicturesOfThoseThatStay)
{
    TJOVDLDataList list;
    FillList(list, 100);
    TJOVDLDataCache cache;
    // Holds 16..33, exactly the positions that get a picture below.
    cache.UpdateRange(&list, 20, 29);
    // Give every entry a picture of its own size.
    for (int p = 16; p <= 33; ++p)
        cache.GetThumbnail(list.Get(p)->Identifier())->SetSize(10, 100 + p);

    cache.UpdateRange(&list, 25, 34); // now 21..38
    EXPECT_EQ(HeldPositions(cache, list).positions, Range(21, 38));
    // A null pointer means that the entry is gone; an entry held without a picture gives a bitmap
    // of height 0 instead.
    for (int p = 16; p <= 20; ++p)
        EXPECT_EQ(cache.GetThumbnail(list.Get(p)->Identifier()), nullptr) << p;
    for (int p = 21; p <= 33; ++p)
        EXPECT_EQ(cache.GetThumbnail(list.Get(p)->Identifier())->Height(), 100 + p) << p;
    for (int p = 34; p <= 38; ++p)
        EXPECT_EQ(cache.GetThumbnail(list.Get(p)->Identifier())->Height(), 0) << p;

    cache.UpdateRange(&list, 40, 49); // 36..53: nothing of 21..35 stays
    EXPECT_EQ(HeldPositions(cache, list).positions, Range(36, 53));
    // Position 36 was already held in 21..38 but never got a picture, hence height 0 and not null.
    EXPECT_EQ(cache.GetThumbnail(list.Get(36)->Identifier())->Height(), 0);
    EXPECT_EQ(cache.GetThumbnail(list.Get(30)->Identifier()), nullptr);
}

TEST(TJOVDLDataCache, PicturesSurviveAReloadOfTheSameList)
{
    TJOVDLDataList list;
    FillList(list, 30);
    TJOVDLDataCache cache;
    cache.UpdateRange(&list, 0, 9);
    // A copy of the text, since the item itself does not outlive the Clear below.
    const QString id = list.Get(3)->Identifier();
    cache.GetThumbnail(id)->SetSize(150, 200);
    cache.ThumbnailUpdateState(id);

    list.Clear(); // a new list request for the same node
    cache.ResetViewRange();
    EXPECT_EQ(cache.ViewRangeMin(), -1);
    FillList(list, 30);
    cache.UpdateRange(&list, 0, 9);
    TJOVDLDataListItem *item = nullptr;
    int index = -1;
    TJOVDLImageCacheState state = dlICNone;
    bool visible = false;
    ASSERT_TRUE(cache.GetItem(id, item, index, state, visible));
    EXPECT_EQ(item, list.FindRaw(id)) << "entry points at the new item";
    EXPECT_EQ(state, dlICThumb);
    EXPECT_EQ(cache.GetThumbnail(id)->Height(), 200);
}

TEST(TJOVDLDataCache, EmptyListEmptiesTheCache)
{
    TJOVDLDataList list;
    FillList(list, 20);
    TJOVDLDataCache cache;
    cache.UpdateRange(&list, 0, 9);
    EXPECT_GT(cache.Count(), 0);
    list.Clear();
    // The same range as before and no ResetViewRange: the cache must notice by the list alone that
    // nothing is left.
    EXPECT_EQ(cache.UpdateRange(&list, 0, 9), 0);
    EXPECT_EQ(cache.Count(), 0);
}

TEST(TJOVDLDataCache, StateFollowsPictureHeight)
{
    TJOVDLDataList list;
    FillList(list, 3);
    TJOVDLDataCache cache;
    cache.UpdateRange(&list, 0, 2);
    const QString id = list.Get(1)->Identifier();
    const struct
    {
        int height;
        TJOVDLImageCacheState state;
    } cases[] = {{150, dlICExif}, {200, dlICThumb}, {201, dlICExif}, {0, dlICNone}};
    // One entry goes through all heights in turn, so each row also checks that the state of the
    // row before is replaced. Only 200 gives dlICThumb; 201 is already dlICExif again.
    for (const auto &c : cases) {
        cache.GetThumbnail(id)->SetSize(c.height ? 100 : 0, c.height);
        cache.ThumbnailUpdateState(id);
        EXPECT_EQ(cache.Find(id)->State(), c.state) << c.height;
    }
    cache.ThumbnailUpdateState("UNKNOWN"); // nothing
}

TEST(TJOVDLDataCache, LookupsOutsideTheRange)
{
    TJOVDLDataList list;
    FillList(list, 100);
    TJOVDLDataCache cache;
    cache.UpdateRange(&list, 0, 9);
    EXPECT_EQ(cache.GetThumbnail(list.Get(50)->Identifier()), nullptr);
    TJOVDLDataListItem *item = nullptr;
    int index = -1;
    TJOVDLImageCacheState state = dlICNone;
    bool visible = false;
    EXPECT_FALSE(cache.GetItem(QString(), item, index, state, visible));
    EXPECT_FALSE(cache.GetItem(list.Get(50)->Identifier(), item, index, state, visible));
    // Count() is the first index past the end, and -1 below lies just before the first.
    EXPECT_FALSE(cache.GetItem(cache.Count(), item, index, state, visible));
    EXPECT_FALSE(cache.GetItem(-1, item, index, state, visible));
    // Identifiers are found without regard to case.
    EXPECT_NE(cache.GetThumbnail(list.Get(2)->Identifier().toLower()), nullptr);
    cache.ClearCache();
    EXPECT_EQ(cache.Count(), 0);
}

TEST(TJOVDLDataCache, PositionsFollowTheCurrentSortOrder)
{
    TJOVDLDataList list;
    FillList(list, 40);
    TJOVDLDataCache cache;
    // Set before UpdateRange, because the range is counted in the order the list has at that
    // moment.
    list.SetSortOrder(soNameDesc);
    cache.UpdateRange(&list, 0, 3);
    // 3 / 2 = 1 widens 0..3 to 0..4, so position 4 is held but not visible.
    for (int p = 0; p <= 4; ++p) {
        const TJOVDLImageCacheItem *entry = cache.Find(list.Get(p)->Identifier());
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->ItemIndex(), p);
        EXPECT_EQ(entry->Visible(), p <= 3);
    }
}

} // namespace
