/*
 * Checks that the list keeps its identifier order, its six sort orders, the active item and the
 * selection in step while items are added, changed and deleted. Most cases fill a list through
 * ListFixture, apply a change and let ExpectListConsistent compare the orders, while
 * RecordingOwner notes which image the list asks for when the active item changes. The later cases
 * file items in runs through AddList or leave single adds waiting until the next read, and expect
 * the same result as from filing one by one. The list owns its items, so the raw pointers kept by
 * the helpers are valid only until the item is deleted or the list cleared.
 */
#include "DataListChecks.h"
#include "cJOVDLDataList.h"
#include "cJOVDLDataListItem.h"
#include "claStringList.h"
#include "uMD5.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// ---- fixture ---------------------------------------------------------------------------------

struct Seed
{
    int id;
    const char *titel;
    // Counted in days with the time of day as the fraction: .25 is six hours, and 45000.26 lies
    // 0.01 day or 864 seconds after 45000.25.
    double datum; // file age
    int filter;   // number of fitting filter items
};

// Equal titles, titles differing in case only, umlauts, equal dates and equal filter counts.
const Seed kSeeds[] = {
    {1, "Strand", 45000.25, 0},
    {2, "strand", 45000.25, 2},
    {3, "Äpfel", 44000.5, 1},
    {4, "Apfel", 46000.75, 0},
    {5, "zebra", 45000.25, 3},
    {6, "Berg", 43000.0, 1},
    {7, "Strand", 45500.125, 2},
    {8, "", 45000.25, 0},
    {9, "10 Uhr", 45000.26, 1},
    // One and two milliseconds after items 1, 2, 5 and 8: the milliseconds decide.
    {10, "Strand", 45000.25 + 1.0 / 86400000, 0},
    {11, "a", 45000.25 + 2.0 / 86400000, 0},
};

// A list owned by a recording query, with helpers to fill and change it.
struct ListFixture
{
    ListFixture() : list(&owner) {}

    // The values are set while the item is not yet listed, so that Add files it with its final
    // sort values. The returned pointer is not owned.
    TJOVDLDataListItemDB *AddItem(const Seed &seed)
    {
        auto item = std::make_unique<TJOVDLDataListItemDB>(nullptr);
        item->SetID(seed.id);
        item->SetTitel(QString::fromUtf8(seed.titel));
        item->SetFileAge(seed.datum);
        for (int f = 0; f < seed.filter; ++f)
            item->FilterInfo()->AddAktiv(QStringLiteral("filter%1").arg(f));
        // Taken before the move, which leaves the local pointer empty.
        auto *raw = item.get();
        EXPECT_TRUE(list.Add(std::move(item)));
        return raw;
    }
    void Fill()
    {
        for (const Seed &s : kSeeds)
            items.push_back(AddItem(s));
    }
    // Gives null for an id that is not in items, also after DeleteItem took it out.
    TJOVDLDataListItemDB *ById(int id) const
    {
        for (auto *item : items)
            if (item->ID() == id)
                return item;
        return nullptr;
    }
    // Deleting by position in the identifier order, which is why the identifier is looked up
    // first. The list frees the item; the second line then only compares addresses, and without it
    // items would keep a dangling pointer that ById would read.
    void DeleteItem(TJOVDLDataListItem *item)
    {
        list.DeleteRaw(list.FindIndexRaw(item->Identifier()));
        items.erase(std::remove(items.begin(), items.end(), item), items.end());
    }

    // Declared before the list, which is given its address: members are destroyed in reverse
    // order, so the owner is still there while the list goes.
    RecordingOwner owner;
    TJOVDLDataList list;
    std::vector<TJOVDLDataListItemDB *> items;
};

// Tests use the members of ListFixture directly; those that need a new list for each combination
// create further ListFixture objects of their own.
class DataListTest : public ::testing::Test, public ListFixture
{
};

TEST_F(DataListTest, FreshListAgreesInAllOrders)
{
    Fill();
    ExpectListConsistent(list, "after adding");
    list.SetSortOrder(soNameDesc);
    // The greatest title key comes first in the descending order.
    EXPECT_EQ(list.Get(0), ById(5));
    EXPECT_EQ(list.SortIndexOf(ById(5)), 0);
}

TEST_F(DataListTest, EqualTitlesAreOrderedByIdentifier)
{
    Fill();
    std::vector<TJOVDLDataListItem *> strand;
    // Collects in the order the list shows, so the comparison of neighbours below tests the list's
    // own order.
    for (int i = 0; i < list.Count(); ++i)
        if (list.Get(i)->Titel().toUpper() == "STRAND")
            strand.push_back(list.Get(i));
    // Items 1, 2, 7 and 10; the upper-cased comparison makes "strand" one of them.
    ASSERT_EQ(strand.size(), 4u);
    for (size_t i = 1; i < strand.size(); ++i)
        EXPECT_LT(strand[i - 1]->Identifier(), strand[i]->Identifier());
}

// Every kind of change, each applied under every sort order with an active item; after each the
// orders are recomputed from scratch.
struct Change
{
    // More than a label: EveryChangeKeepsAllOrdersUnderEveryOrder compares it with "delete the
    // active item", so that name must be changed in both places.
    const char *name;
    // Expects a filled list with an active item, as the deleting changes start from it.
    std::function<void(ListFixture &)> apply;
};

// The order of the entries matters to AllChangesInSequenceKeepAllOrders, which applies them one
// after another to one list. Changes that use ById come before the deletes, because a delete could
// take away the very item they look for and ById would return null. The lambdas look items up by
// id when they run, since each list has its own items.
const std::vector<Change> &Changes()
{
    static const std::vector<Change> changes = {
        {"title moves to the front", [](ListFixture &t) { t.ById(5)->SetTitel("aaa"); }},
        {"title moves to the end", [](ListFixture &t) { t.ById(4)->SetTitel("zzz"); }},
        {"title differs only in case", [](ListFixture &t) { t.ById(1)->SetTitel("STRAND"); }},
        {"same title written again",
         [](ListFixture &t) { t.ById(3)->SetTitel(t.ById(3)->Titel()); }},
        {"file age changes the date", [](ListFixture &t) { t.ById(6)->SetFileAge(47000.5); }},
        {"shooting date after file age",
         [](ListFixture &t) { t.ById(7)->ExifData()->SetShootingDate(42000.99); }},
        {"file age after shooting date",
         [](ListFixture &t) {
             // Item 2 gets a shooting date first and then the same file age it already has from
             // kSeeds, so the file age is written with a shooting date present.
             t.ById(2)->ExifData()->SetShootingDate(41000.1);
             t.ById(2)->SetFileAge(45000.25);
         }},
        {"shooting date 0 keeps the date",
         [](ListFixture &t) { t.ById(9)->ExifData()->SetShootingDate(0); }},
        {"filter count up", [](ListFixture &t) { t.ById(4)->FilterInfo()->AddAktiv("filterX"); }},
        {"filter count down", [](ListFixture &t) { t.ById(5)->FilterInfo()->DeleteAktiv(0); }},
        {"filter info cleared", [](ListFixture &t) { t.ById(2)->FilterInfo()->Clear(); }},
        {"delete the active item", [](ListFixture &t) { t.DeleteItem(t.list.ActiveItem()); }},
        {"delete an earlier item",
         [](ListFixture &t) {
             const int pos = t.list.ActiveItemIndex();
             // At position 0 there is no earlier item, so the next one is deleted instead.
             t.DeleteItem(t.list.Get(pos > 0 ? pos - 1 : pos + 1));
         }},
        {"delete a later item",
         [](ListFixture &t) {
             const int pos = t.list.ActiveItemIndex();
             // On the last position the one before it is taken; with 11 items and position 10 that
             // is 9.
             t.DeleteItem(t.list.Get(pos < t.list.Count() - 1 ? pos + 1 : pos - 1));
         }},
        {"add an item",
         [](ListFixture &t) {
             // An id that kSeeds does not use, otherwise Add would refuse the item as a duplicate.
             // The date is that of items 1, 2, 5 and 8, so the title decides where it goes among
             // them.
             t.items.push_back(t.AddItem({42, "Mitte", 45000.25, 1}));
         }},
    };
    return changes;
}

TEST_F(DataListTest, EveryChangeKeepsAllOrdersUnderEveryOrder)
{
    for (const Change &change : Changes()) {
        // Relies on the sort orders being numbered without gaps from soNameAsc to soFilterDesc.
        for (int o = soNameAsc; o <= soFilterDesc; ++o) {
            // First, middle and last position: 0, 4 and 10 for the 11 seeds.
            for (int activePos : {0, 4, int(std::size(kSeeds)) - 1}) {
                // A new list for each combination, so that no change builds on another and a
                // failure names a single cause.
                ListFixture t;
                t.Fill();
                t.list.SetSortOrder(TJOVDLDataListSortOrder(o));
                t.list.SetActiveItemIndex(activePos);
                TJOVDLDataListItem *active = t.list.ActiveItem();
                const bool deletesActive = std::string(change.name) == "delete the active item";
                change.apply(t);
                ExpectListConsistent(t.list, std::string(change.name) + ", order " +
                                                 std::to_string(o) + ", active at " +
                                                 std::to_string(activePos));
                // After the active item itself was deleted, the pointer is dangling and another
                // item is active, so there is nothing to compare.
                if (!deletesActive) {
                    EXPECT_EQ(t.list.ActiveItem(), active) << change.name;
                }
            }
        }
    }
}

// Here the changes pile up on one list, unlike the test above, so each one starts from the orders
// the previous ones left behind.
TEST_F(DataListTest, AllChangesInSequenceKeepAllOrders)
{
    Fill();
    list.SetSortOrder(soDateDesc);
    list.SetActiveItemIndex(3);
    for (const Change &change : Changes()) {
        change.apply(*this);
        ExpectListConsistent(list, change.name);
    }
}

TEST_F(DataListTest, SortValueChangeRaisesRefreshAndKeepsActiveIndex)
{
    Fill();
    list.SetSortOrder(soNameAsc);
    list.SetActiveItem(ById(4)); // "Apfel", near the front
    // Makes sure that the item has somewhere to move; were it last already, the check at the end
    // would prove nothing.
    ASSERT_LT(list.ActiveItemIndex(), list.Count() - 1);
    int refreshes = 0;
    list.OnRefresh = [&](TObject *sender) {
        EXPECT_EQ(sender, &list);
        ++refreshes;
    };
    ById(4)->SetTitel("zzz");
    EXPECT_EQ(refreshes, 1);
    // "zzz" sorts behind "zebra", so the item goes to the end and the active index has to follow
    // it there.
    EXPECT_EQ(list.ActiveItemIndex(), list.Count() - 1);
}

TEST_F(DataListTest, TitleChangePlacesItemByTitleAmongSameDate)
{
    Fill();
    list.SetSortOrder(soDateAsc);
    // Items 1, 2, 5 and 8 share a date; the title decides among them.
    ById(5)->SetTitel("a");
    const int first = list.SortIndexOf(ById(8)); // empty title sorts first
    // Item 11 is titled "a" as well, but its date is two milliseconds later, so it cannot stand
    // between the two. "Strand" and "strand" come after them.
    EXPECT_EQ(list.Get(first + 1), ById(5));
}

TEST_F(DataListTest, DeletingEarlierItemLowersActiveIndex)
{
    Fill();
    list.SetActiveItemIndex(5);
    TJOVDLDataListItem *active = list.ActiveItem();
    int events = 0;
    list.OnActiveChange = [&](TObject *) { ++events; };
    DeleteItem(list.Get(2));
    EXPECT_EQ(list.ActiveItem(), active);
    EXPECT_EQ(list.ActiveItemIndex(), 4);
    // The position went from 5 to 4, but the active item is the same one, so no event is raised.
    EXPECT_EQ(events, 0);
}

TEST_F(DataListTest, DeletingActiveItemActivatesFollowerOrNewLastOrNone)
{
    Fill();
    // In the middle: the follower takes its position.
    list.SetActiveItemIndex(3);
    // Read before the delete; afterwards this item stands at position 3.
    TJOVDLDataListItem *follower = list.Get(4);
    // Drops the request that activating position 3 caused, so that only those of the delete are
    // counted.
    owner.imageRequests.clear();
    int events = 0;
    list.OnActiveChange = [&](TObject *) { ++events; };
    DeleteItem(list.ActiveItem());
    EXPECT_EQ(list.ActiveItem(), follower);
    EXPECT_EQ(list.ActiveItemIndex(), 3);
    EXPECT_EQ(events, 1);
    EXPECT_EQ(owner.imageRequests,
              std::vector<int>{static_cast<TJOVDLDataListItemDB *>(follower)->ID()});

    // The last: the new last becomes active.
    list.NavLast();
    // The active item is last now, so the one before it becomes the last once that item is gone.
    TJOVDLDataListItem *newLast = list.Get(list.Count() - 2);
    DeleteItem(list.ActiveItem());
    EXPECT_EQ(list.ActiveItem(), newLast);
    EXPECT_EQ(list.ActiveItemIndex(), list.Count() - 1);
    ExpectListConsistent(list, "after deleting the last");
}

TEST_F(DataListTest, DeletingOnlyItemClearsActiveAndShownImage)
{
    items.push_back(AddItem(kSeeds[0]));
    list.SetActiveItemIndex(0);
    owner.imageRequests.clear();
    DeleteItem(items.front());
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.ActiveItem(), nullptr);
    EXPECT_EQ(list.ActiveItemIndex(), -1);
    // -1 is what is recorded when the list has no item left to show; exactly one such request is
    // expected.
    EXPECT_EQ(owner.imageRequests, std::vector<int>{-1});
    ExpectListConsistent(list, "empty");
}

TEST_F(DataListTest, DuplicateIdentifierFreesTheNewcomer)
{
    Fill();
    auto duplicate = std::make_unique<TJOVDLDataListItemDB>(nullptr);
    // The same id gives the same identifier, and this alone makes it a duplicate: the title is a
    // different one.
    duplicate->SetID(3);
    duplicate->SetTitel("Doppelt");
    const TJOVDLDataListItemDB *raw = duplicate.get();
    // Read before Add, which may free the object. The address alone would not do, as a new object
    // could be placed at the same one; together with the generation it tells whether this very
    // object still lives.
    const std::uint64_t generation = duplicate->LiveGeneration();
    EXPECT_FALSE(list.Add(std::move(duplicate)));
    EXPECT_FALSE(IsObjectOfClass<TJOVDLDataListItemDB>(raw, generation)) << "newcomer leaked";
    EXPECT_EQ(list.Count(), int(std::size(kSeeds)));
    EXPECT_EQ(list.FindRaw(ById(3)->Identifier()), ById(3));
    ExpectListConsistent(list, "after the refused duplicate");
    EXPECT_FALSE(list.Add(nullptr));
}

TEST_F(DataListTest, ActiveIndexSetterRejectsOutsideValues)
{
    Fill();
    list.SetActiveItemIndex(2);
    TJOVDLDataListItem *active = list.ActiveItem();
    int events = 0;
    list.OnActiveChange = [&](TObject *) { ++events; };
    // Count() is the first position past the end, and -2 lies just below -1, which is allowed and
    // means no active item.
    for (int bad : {list.Count(), -2, 1000})
        list.SetActiveItemIndex(bad);
    EXPECT_EQ(list.ActiveItem(), active);
    EXPECT_EQ(events, 0);
    // The same position again fires, the same item through SetActiveItem does not.
    list.SetActiveItemIndex(2);
    list.SetActiveItem(active);
    // One event from the two calls: the setter by index fires even for the position already
    // active, the setter by item does not.
    EXPECT_EQ(events, 1);
    list.SetActiveItemIndex(-1);
    EXPECT_EQ(list.ActiveItem(), nullptr);
    EXPECT_EQ(owner.imageRequests.back(), -1);
}

TEST_F(DataListTest, NavigationStopsAtTheEnds)
{
    Fill();
    int events = 0;
    list.OnActiveChange = [&](TObject *) { ++events; };
    list.NavFirst();
    list.NavPrev();
    EXPECT_EQ(list.ActiveItemIndex(), 0);
    list.NavLast();
    list.NavNext();
    EXPECT_EQ(list.ActiveItemIndex(), list.Count() - 1);
    // One event each for NavFirst and NavLast; a step beyond an end changes nothing and raises
    // none.
    EXPECT_EQ(events, 2);
    // NavGoto moves to the nearest end when the position lies outside, whereas SetActiveItemIndex
    // ignores such a value.
    list.NavGoto(-1000);
    EXPECT_EQ(list.ActiveItemIndex(), 0);
    list.NavGoto(3);
    EXPECT_EQ(list.ActiveItemIndex(), 3);
    list.NavGoto(1000);
    EXPECT_EQ(list.ActiveItemIndex(), list.Count() - 1);
    list.NavPrev();
    EXPECT_EQ(list.ActiveItemIndex(), list.Count() - 2);
}

TEST_F(DataListTest, NavigationOnEmptyList)
{
    int events = 0;
    list.OnActiveChange = [&](TObject *) { ++events; };
    list.NavFirst();
    list.NavNext();
    list.NavPrev();
    list.NavGoto(5);
    EXPECT_EQ(events, 0);
    list.NavLast(); // position -1: no active item, the shown image is cleared
    EXPECT_EQ(events, 1);
    EXPECT_EQ(owner.imageRequests, std::vector<int>{-1});
}

TEST_F(DataListTest, ImageRequestFollowsActiveItemUnlessSwitchedOff)
{
    Fill();
    list.SetActiveItem(ById(7));
    EXPECT_EQ(owner.imageRequests, std::vector<int>{7});
    list.SetQueryImageOnActiveChange(false);
    list.SetActiveItem(ById(6));
    // Still only the request for item 7; activating item 6 asked for nothing.
    EXPECT_EQ(owner.imageRequests.size(), 1u);
    // Without an owner the list works but asks nobody.
    TJOVDLDataList lonely;
    auto item = std::make_unique<TJOVDLDataListItemDB>(nullptr);
    item->SetID(1);
    lonely.Add(std::move(item));
    lonely.NavFirst();
    EXPECT_EQ(lonely.ActiveItemIndex(), 0);
}

TEST_F(DataListTest, SelectionOperations)
{
    Fill();
    list.SelectedMulti(0, 3); // no active item: nothing
    EXPECT_EQ(list.SelectionCount(), 0);
    list.SetActiveItemIndex(1);
    // Acts on the active item, here position 1.
    list.SetSelected();
    EXPECT_TRUE(list.Get(1)->Selected());
    // The item at the second position decides: the whole range gets the opposite of its present
    // state. The two positions may come in either order, as the next call shows.
    list.SelectedMulti(1, 4); // item 4 unselected: 1..4 become selected
    EXPECT_EQ(list.SelectionCount(), 4);
    list.SelectedMulti(6, 3); // item 3 selected: 3..6 become unselected
    // Positions 3 and 4 lose their selection, 5 and 6 had none, so 1 and 2 remain.
    EXPECT_EQ(list.SelectionCount(), 2);
    list.SelectedMulti(0, list.Count()); // no item there: nothing
    EXPECT_EQ(list.SelectionCount(), 2);
    list.SetSelectedAll();
    EXPECT_EQ(list.SelectionCount(), list.Count());
    list.SetSelectedNone();
    EXPECT_EQ(list.SelectionCount(), 0);
    list.SetNeedFilterUpdateAll();
    for (int i = 0; i < list.Count(); ++i)
        EXPECT_TRUE(list.GetRaw(i)->NeedFilterUpdate());
}

TEST_F(DataListTest, SearchFindsLastEqualItem)
{
    Fill();
    auto probe = std::make_unique<TJOVDLDataListItemDB>(nullptr);
    probe->SetID(6);
    // The probe is an object of its own that shares only the id, so the match is by id and not by
    // address. SearchItem answers with the position in the current sort order, SearchItemRaw with
    // the one in the identifier order.
    EXPECT_EQ(list.SearchItem(probe.get()), list.SortIndexOf(ById(6)));
    EXPECT_EQ(list.SearchItemRaw(probe.get()), list.FindIndexRaw(ById(6)->Identifier()));
    probe->SetID(99);
    EXPECT_EQ(list.SearchItem(probe.get()), -1);
    // An id of -1 matches every catalogue item: the last position wins.
    auto any = std::make_unique<TJOVDLDataListItemDB>(nullptr);
    EXPECT_EQ(list.SearchItem(any.get()), list.Count() - 1);
    EXPECT_EQ(list.FindRaw("NOPE"), nullptr);
    EXPECT_EQ(list.FindIndexRaw("NOPE"), -1);
}

TEST_F(DataListTest, ClearLeavesNoActiveItemAndIgnoresLaterEventsOfNothing)
{
    Fill();
    list.SetActiveItemIndex(2);
    int events = 0;
    list.OnActiveChange = [&](TObject *) { ++events; };
    // Positions just outside both ends are ignored: nothing is deleted and no event raised.
    list.DeleteRaw(-1);
    list.DeleteRaw(list.Count());
    EXPECT_EQ(list.Count(), int(std::size(kSeeds)));
    EXPECT_EQ(events, 0);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.ActiveItem(), nullptr);
    EXPECT_EQ(list.ActiveItemIndex(), -1);
    // Clear takes the active item away without OnActiveChange, unlike deleting it; whoever follows
    // the active item through the event learns nothing of a Clear.
    EXPECT_EQ(events, 0);
    // An item that is not listed reports a change: the list ignores it.
    int refreshes = 0;
    list.OnRefresh = [&](TObject *) { ++refreshes; };
    TJOVDLDataListItemDB stranger(nullptr);
    // Called directly, as an item that belongs to no list would not report its change here.
    list.DoOnChangeSortValue(&stranger, sinTitel);
    list.DoOnChangeSortValue(nullptr, sinTitel);
    EXPECT_EQ(refreshes, 0);
}

TEST_F(DataListTest, ManyItemsWithRandomChangesStayConsistent)
{
    // A larger list with many identical keys apart from the identifier.
    std::uint32_t seed = 12345;
    // Advances the seed, then returns bits 8 and up modulo 1000, so 0 to 999; the lowest bits of
    // such a generator repeat after a few steps. The fixed start value makes each run draw the
    // same numbers.
    auto next = [&] { return seed = seed * 1103515245u + 12345u, int((seed >> 8) % 1000); };
    // The values stand in braces, where the language evaluates them from left to right, so the
    // draws fall to the same fields with each compiler.
    for (int id = 1; id <= 300; ++id)
        items.push_back(
            AddItem({id, next() % 3 == 0 ? "gleich" : "x", 45000.0 + next() % 5, next() % 4}));
    list.SetActiveItemIndex(150);
    // At most 200 of the 300 items can be deleted, so items never becomes empty and the modulo
    // below never divides by zero.
    for (int step = 0; step < 200; ++step) {
        auto *item = items[size_t(next()) % items.size()];
        switch (next() % 4) {
        case 0:
            // Only 20 different titles for hundreds of items, so equal keys are common and the
            // identifier has to decide.
            item->SetTitel(QString::number(next() % 20));
            break;
        case 1:
            item->SetFileAge(45000 + next() % 7 + 0.5);
            break;
        case 2:
            item->FilterInfo()->AddAktiv(QString::number(next() % 6));
            break;
        case 3:
            // Also removes the pointer from items, so a later step cannot pick the freed item.
            DeleteItem(item);
            break;
        }
    }
    ExpectListConsistent(list, "after random changes");
}

// Filing runs at once must give the list that filing the same items one by one gives: raw order,
// all six orders, the active item, and the same newcomers refused (and freed) as duplicates, both
// within a run and against the list. Identifiers that are no digests take the collation's way.
TEST(DataListRuns, ARunFilesAsItsItemsOneByOne)
{
    // A description and not an item, because a list takes ownership: each entry has to be made
    // once for either list.
    struct Made
    {
        int id;
        const char *ident; // none: the digest of the id
        const char *titel;
    };
    std::vector<Made> made;
    // 400 drawn entries and the 6 texts below.
    made.reserve(406);
    std::uint32_t seed = 777;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, int((seed >> 8) % 1000); };
    // 400 draws from only 300 ids, so at least 100 entries repeat an earlier one.
    for (int n = 0; n < 400; ++n)
        made.push_back({next() % 300 + 1, nullptr, next() % 4 == 0 ? "gleich" : "x"});
    for (const char *ident : {"ab", "Ä", "AB", "0a", "ab", "A-B"})
        made.push_back({1000 + int(made.size()), ident, "frei"});
    // Moves the second "ab" from index 404 to index 3. It is now the first of its kind, so the
    // "ab" at 400 and the "AB" at 402, equal ignoring case, are the ones to be refused.
    std::swap(made[3], made[made.size() - 2]); // a duplicate text early on
    auto make = [](const Made &m) {
        auto item = std::make_unique<TJOVDLDataListItemDB>(nullptr);
        item->SetID(m.id);
        // After SetID, so that the given text replaces the identifier that goes with the id.
        if (m.ident)
            item->SetIdentifier(QString::fromUtf8(m.ident));
        item->SetTitel(QString::fromUtf8(m.titel));
        item->SetFileAge(45000.0 + m.id % 7);
        return item;
    };
    RecordingOwner owner;
    TJOVDLDataList single(&owner);
    for (const Made &m : made)
        single.Add(make(m));
    single.SetActiveItemIndex(0);

    RecordingOwner runOwner;
    TJOVDLDataList runs(&runOwner);
    std::vector<std::pair<const TJOVDLDataListItem *, std::uint64_t>> refused;
    int taken = 0;
    size_t at = 0;
    // The runs end at entries 1, 1, 8, 108 and 406: a single item, an empty run, a few, many, and
    // the rest. Duplicates of already listed items and duplicates within one run both occur.
    for (size_t size : {size_t(1), size_t(0), size_t(7), size_t(100), size_t(1000)}) {
        std::vector<std::unique_ptr<TJOVDLDataListItem>> run;
        for (; at < made.size() && run.size() < size; ++at)
            run.push_back(make(made[at]));
        // Noted before AddList takes the items over; what is no longer alive afterwards was
        // refused and freed.
        std::vector<std::pair<const TJOVDLDataListItem *, std::uint64_t>> sent;
        sent.reserve(run.size());
        for (const auto &item : run)
            sent.emplace_back(item.get(), item->LiveGeneration());
        taken += runs.AddList(std::move(run));
        for (const auto &[item, generation] : sent)
            if (!IsObjectOfClass<TJOVDLDataListItemDB>(item, generation))
                refused.emplace_back(item, generation);
        if (at == 1)
            runs.SetActiveItemIndex(0); // the active item must keep its place as runs arrive
    }
    ASSERT_EQ(at, made.size());
    EXPECT_EQ(taken, single.Count());
    // Each entry is either taken or freed; a refused item that was kept alive would make the two
    // sides differ.
    EXPECT_EQ(int(made.size()) - taken, int(refused.size())) << "refused items must be freed";
    ASSERT_EQ(runs.Count(), single.Count());
    for (int i = 0; i < runs.Count(); ++i) {
        const auto *a = static_cast<TJOVDLDataListItemDB *>(runs.GetRaw(i));
        const auto *b = static_cast<TJOVDLDataListItemDB *>(single.GetRaw(i));
        ASSERT_EQ(a->Identifier(), b->Identifier()) << "raw " << i;
        EXPECT_EQ(a->ID(), b->ID()) << "the first delivered of a duplicate stays";
    }
    for (int o = soNameAsc; o <= soFilterDesc; ++o) {
        runs.SetSortOrder(TJOVDLDataListSortOrder(o));
        single.SetSortOrder(TJOVDLDataListSortOrder(o));
        for (int i = 0; i < runs.Count(); ++i)
            ASSERT_EQ(runs.Get(i)->Identifier(), single.Get(i)->Identifier())
                << "order " << o << " position " << i;
        // A new sort order moves the active item, and its index has to move along.
        EXPECT_EQ(runs.ActiveItemIndex(), runs.SortIndexOf(runs.ActiveItem()));
    }
    ExpectListConsistent(runs, "filed in runs");
    EXPECT_EQ(runs.AddList({}), 0);
}

// Identifiers are compared by their character codes where the collation gives the same order;
// mixed with texts that are no identifiers (lower case, umlauts, punctuation) every comparison
// must still agree with the collation, and a list filled in any order stands in collation order.
TEST(DataListOrder, IdentifiersOrderAsTheCollationOrdersThem)
{
    QStringList texts;
    for (int id = 0; id < 400; ++id)
        texts << CalcIdentifier(std::int64_t(id));
    texts << QStringLiteral("AB") << QStringLiteral("ab") << QStringLiteral("0A")
          << QStringLiteral("0a") << QStringLiteral("Ä") << QStringLiteral("A-B")
          << QStringLiteral("AA") << QStringLiteral("A") << QStringLiteral("9")
          << QStringLiteral("") << QStringLiteral("G") << QStringLiteral("FF");
    // The two comparisons need to agree only in whether the result is below, equal to or above
    // zero, not in the number itself.
    auto sign = [](int v) { return (v > 0) - (v < 0); };
    // All pairs in both directions and each text with itself, so symmetry and equality are covered
    // too.
    for (const QString &a : texts)
        for (const QString &b : texts)
            ASSERT_EQ(sign(JOVDLListCollatorCompare(a, b)), sign(JOVDLListCompare(a, b)))
                << a.toStdString() << " / " << b.toStdString();

    RecordingOwner owner;
    TJOVDLDataList list(&owner);
    // Ids fall by 7 from 2000 to 5, while their digests are scattered, so the items do not arrive
    // in identifier order.
    for (int id = 2000; id > 0; id -= 7) {
        auto item = std::make_unique<TJOVDLDataListItemDB>(nullptr);
        item->SetID(id);
        ASSERT_TRUE(list.Add(std::move(item)));
    }
    // Strictly smaller, as equal identifiers cannot both be in the list.
    for (int i = 1; i < list.Count(); ++i)
        ASSERT_LT(JOVDLListCollatorCompare(list.GetRaw(i - 1)->Identifier(),
                                           list.GetRaw(i)->Identifier()),
                  0);
    for (int i = 0; i < list.Count(); ++i)
        ASSERT_EQ(i, list.FindIndexRaw(list.GetRaw(i)->Identifier()));
}

// ---- items waiting to be filed in the identifier order ------------------------------------

// A list after a run of single adds: ABefore items filed first (ids 3, 6, 9, ...), then AAdded
// shuffled ids, the multiples of three among them refused at once as already listed.
struct WaitingList
{
    // The operation that first meets the waiting items; Apply has one case for each.
    enum class Step { Find, GetRaw, Delete, Duplicate, NoDigest, Run, Select, Clear };

    // Titles repeat every 13 ids and dates every 5, so the sort orders have ties to settle. A
    // given ident replaces the digest of the id.
    static std::unique_ptr<TJOVDLDataListItemDB> Make(int id, const QString &ident = {})
    {
        auto item = std::make_unique<TJOVDLDataListItemDB>(nullptr);
        item->SetID(id);
        if (!ident.isEmpty())
            item->SetIdentifier(ident);
        item->SetTitel(QStringLiteral("T%1").arg(id % 13));
        item->SetFileAge(45000.0 + id % 5);
        return item;
    }

    WaitingList(int ABefore, int AAdded) : list(&owner)
    {
        for (int id = 1; id <= ABefore; ++id)
            EXPECT_TRUE(list.Add(Make(id * 3)));
        // Reading the first item files everything added so far. Without this read the first items
        // would still be waiting together with those added next.
        if (ABefore > 0) {
            EXPECT_EQ(list.FindIndexRaw(list.GetRaw(0)->Identifier()), 0); // all filed
        }
        int refused = 0;
        for (int n = 0; n < AAdded; ++n) {
            // Multiplying by 7919 scatters the ids over 1 to 3 * AAdded + 1 without repeating one,
            // as long as that modulus shares no factor with 7919. For 5 added items the modulus is
            // 16 and the ids are 1, 16, 15, 14, 13. A repeated id would be refused and the check
            // below would fail.
            const int id = 1 + (n * 7919) % (3 * AAdded + 1);
            auto item = Make(id);
            TJOVDLDataListItem *raw = item.get();
            const std::uint64_t generation = item->LiveGeneration();
            // The items filed first have the ids 3, 6, ... up to 3 * ABefore. With 200 of them and
            // the ids 1, 16, 15, 14, 13 only 15 is refused.
            const bool listed = id % 3 == 0 && id <= 3 * ABefore;
            EXPECT_EQ(list.Add(std::move(item)), !listed) << "id " << id;
            if (listed) {
                // Refused and freed within Add itself, not when the waiting items are filed later.
                EXPECT_FALSE(IsObjectOfClass<TJOVDLDataListItemDB>(raw, generation));
                ++refused;
            } else {
                fresh.push_back(raw);
                freshIds.push_back(id);
            }
        }
        EXPECT_EQ(list.Count(), ABefore + AAdded - refused);
    }

    // What comes first after the adds, with what it must find.
    void Apply(Step AStep)
    {
        const int count = list.Count();
        switch (AStep) {
        case Step::Find:
            // Each waiting item must be found as the very object that was added, not merely as one
            // with an equal identifier.
            for (TJOVDLDataListItem *item : fresh)
                ASSERT_EQ(list.FindRaw(item->Identifier()), item);
            break;
        case Step::GetRaw:
            for (int i = 1; i < count; ++i)
                ASSERT_LT(JOVDLListCollatorCompare(list.GetRaw(i - 1)->Identifier(),
                                                   list.GetRaw(i)->Identifier()),
                          0);
            break;
        case Step::Delete: {
            // Copied, because the item is gone when the text is looked up again after the delete.
            const QString ident = fresh[fresh.size() / 2]->Identifier();
            list.DeleteRaw(list.FindIndexRaw(ident));
            EXPECT_EQ(list.FindIndexRaw(ident), -1);
            EXPECT_EQ(list.Count(), count - 1);
            break;
        }
        case Step::Duplicate: {
            auto again = Make(freshIds.front());
            const TJOVDLDataListItem *raw = again.get();
            const std::uint64_t generation = again->LiveGeneration();
            EXPECT_FALSE(list.Add(std::move(again))) << "a waiting identifier";
            EXPECT_FALSE(IsObjectOfClass<TJOVDLDataListItemDB>(raw, generation));
            // The item that was waiting stays listed; the second delivery must not take its place.
            EXPECT_EQ(list.FindRaw(fresh.front()->Identifier()), fresh.front());
            break;
        }
        case Step::NoDigest:
            // The ids from 100000 on lie far above those of the constructor, whose largest for 300
            // added items is 901, so they meet no listed id.
            ASSERT_TRUE(list.Add(Make(100000, QStringLiteral("frei"))));
            EXPECT_FALSE(list.Add(Make(100001, QStringLiteral("FREI")))) << "equal ignoring case";
            // Last, because the other identifiers are digests of 0 to 9 and A to F, and the "r"
            // sorts behind all of these.
            EXPECT_EQ(list.FindIndexRaw(QStringLiteral("frei")), list.Count() - 1);
            // The greatest digest, which the waiting table cannot hold, and a digest written in
            // lower case, equal to a waiting one ignoring case.
            ASSERT_TRUE(list.Add(Make(100002, QString(32, QLatin1Char('F')))));
            EXPECT_FALSE(list.Add(Make(100003, QString(32, QLatin1Char('f')))));
            // Leaves a fresh item waiting, so that the lower-case form in the next line meets it
            // there and not among the filed ones.
            ASSERT_TRUE(list.Add(Make(100004)));
            EXPECT_FALSE(list.Add(Make(100005, CalcIdentifier(std::int64_t(100004)).toLower())));
            break;
        case Step::Run: {
            std::vector<std::unique_ptr<TJOVDLDataListItem>> run;
            run.push_back(Make(freshIds.back())); // waiting: refused
            run.push_back(Make(100006));
            // One of the two is taken: the run is checked against items that were still waiting
            // when it came.
            EXPECT_EQ(list.AddList(std::move(run)), 1);
            break;
        }
        case Step::Select:
            list.SetSelectedAll();
            // Waiting items count as listed, so the selection has to reach them as well.
            EXPECT_EQ(list.SelectionCount(), count);
            list.SetSelectedNone();
            EXPECT_EQ(list.SelectionCount(), 0);
            break;
        case Step::Clear: {
            // Read while the item still lives; after Clear the pointer serves only as an address
            // for the check.
            const std::uint64_t generation = fresh.back()->LiveGeneration();
            list.Clear();
            EXPECT_EQ(list.Count(), 0);
            EXPECT_FALSE(IsObjectOfClass<TJOVDLDataListItemDB>(fresh.back(), generation))
                << "a waiting item must be freed";
            // The same identifier must be accepted again. Were it still remembered as waiting
            // after the Clear, it would be refused as a duplicate.
            EXPECT_TRUE(list.Add(Make(freshIds.front())));
            break;
        }
        }
    }

    RecordingOwner owner;
    TJOVDLDataList list;
    // Not owned. Entry n belongs to the id at entry n of freshIds; refused items are in neither.
    std::vector<TJOVDLDataListItem *> fresh;
    std::vector<int> freshIds;
};

// Items added one by one are filed in the identifier order only when it is next read. Whatever
// comes first after a run of adds (a lookup, a delete, a second delivery, an identifier that is
// no digest, a run, a clear) must meet every item filed, for a few waiting items (filed one by
// one) and for many (sorted together), on an empty list and on one already filled.
TEST(DataListWaiting, TheFirstReadAfterAddsMeetsEveryItemFiled)
{
    using Step = WaitingList::Step;
    const struct
    {
        const char *name;
        Step step;
    } kSteps[] = {{"lookup", Step::Find},
                  {"raw read", Step::GetRaw},
                  {"delete before any lookup", Step::Delete},
                  {"second delivery", Step::Duplicate},
                  {"identifier that is no digest", Step::NoDigest},
                  {"a run", Step::Run},
                  {"selection", Step::Select},
                  {"clear", Step::Clear}};
    for (const auto &step : kSteps)
        for (const int before : {0, 200})
            for (const int added : {5, 40, 300}) {
                SCOPED_TRACE(std::string(step.name) + ", " + std::to_string(before) + " listed, " +
                             std::to_string(added) + " added");
                // A new list for each combination, since the step itself files the waiting items
                // and a second step would find none left.
                WaitingList waiting(before, added);
                waiting.Apply(step.step);
                // Runs after the step, because the check reads the list and would otherwise file
                // the items before the step could meet them.
                ExpectListConsistent(waiting.list, "after the step");
            }
}

} // namespace
