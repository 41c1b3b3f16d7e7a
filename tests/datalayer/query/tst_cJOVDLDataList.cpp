#include "cJOVDLDataList.h"
#include "cJOVDLDataListItem.h"
#include "cJOVDLOptionen.h"
#include "claStringList.h"
#include "uFormat.h"
#include "uMD5.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// The query as the list sees it: records every image request.
class RecordingOwner : public TJOVDLQueryOwner
{
public:
    RecordingOwner()
    {
        options.SetLoadImageSize(1000);
        options.SetLoadThumbSize(200);
    }
    int DoImageQuery(TJOVDLQueryParams *AFilter) override
    {
        const auto *params = dynamic_cast<TJOVDLQueryParamsImageDB *>(AFilter);
        imageRequests.push_back(params ? params->ID() : -1);
        if (params) {
            EXPECT_EQ(params->PreviewSize(), 1000);
        }
        return 0;
    }
    int DoImageListQuery(TJOVDLQueryParams *) override { return 0; }
    TJOVDLOptionen *Optionen() const override { return const_cast<TJOVDLOptionen *>(&options); }

    TJOVDLOptionen options;
    std::vector<int> imageRequests; // image id, -1 for "clear the shown image"
};

// ---- the checker: every order recomputed from the items' values -------------------------------

QString UpperAZ(QString s)
{
    for (QChar &c : s)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = c.toUpper();
    return s;
}

QString ExpectedKey(const TJOVDLDataListItem *item, TJOVDLDataListSortIndexName name)
{
    const TJOVDLSortValues *v = item->SortValues();
    const QString tail = UpperAZ(v->Titel()) + "-" + item->Identifier();
    if (name == sinTitel)
        return tail;
    if (name == sinDate) {
        const QDateTime dt = TDateTimeToQDateTime(v->Datum());
        return dt.toString("yyyy-MM-dd-hh-mm-ss-") +
               QString::number(dt.time().msec()).rightJustified(4, '0') + "-" + tail;
    }
    return QString::number(999999 - v->Filter()).rightJustified(6, '0') + "-" + tail;
}

// The platform's case-insensitive locale order, exact text breaking ties.
bool KeyLess(const QString &a, const QString &b)
{
    static const TStringList collation;
    const int c = collation.CompareStrings(a, b);
    return c != 0 ? c < 0 : a < b;
}

std::vector<TJOVDLDataListItem *> ExpectedOrder(const TJOVDLDataList &list,
                                                TJOVDLDataListSortOrder order)
{
    const TJOVDLDataListSortIndexName name = order <= soNameDesc   ? sinTitel
                                             : order <= soDateDesc ? sinDate
                                                                   : sinFilter;
    std::vector<TJOVDLDataListItem *> items;
    for (int i = 0; i < list.Count(); ++i)
        items.push_back(list.GetRaw(i));
    std::sort(items.begin(), items.end(), [&](auto *a, auto *b) {
        return KeyLess(ExpectedKey(a, name), ExpectedKey(b, name));
    });
    if (order == soNameDesc || order == soDateDesc || order == soFilterDesc)
        std::reverse(items.begin(), items.end());
    return items;
}

// Compares the list with orders computed from scratch, in all six orders, and checks the raw
// identifier order and the active index. The list's own sort order is restored afterwards.
void ExpectListConsistent(TJOVDLDataList &list, const std::string &where)
{
    SCOPED_TRACE(where);
    const TJOVDLDataListSortOrder kept = list.SortOrder();
    TJOVDLDataListItem *active = list.ActiveItem();
    for (int o = soNameAsc; o <= soFilterDesc; ++o) {
        const auto order = TJOVDLDataListSortOrder(o);
        SCOPED_TRACE("sort order " + std::to_string(o));
        list.SetSortOrder(order);
        const std::vector<TJOVDLDataListItem *> expected = ExpectedOrder(list, order);
        ASSERT_EQ(int(expected.size()), list.Count());
        for (int i = 0; i < list.Count(); ++i) {
            EXPECT_EQ(list.Get(i), expected[size_t(i)]) << "position " << i;
            EXPECT_EQ(list.SortIndexOf(expected[size_t(i)]), i);
        }
        EXPECT_EQ(list.Get(-1), nullptr);
        EXPECT_EQ(list.Get(list.Count()), nullptr);
        EXPECT_EQ(list.ActiveItem(), active);
        EXPECT_EQ(list.ActiveItemIndex(), active ? list.SortIndexOf(active) : -1);
    }
    list.SetSortOrder(kept);
    static const TStringList collation;
    for (int i = 0; i < list.Count(); ++i) {
        EXPECT_EQ(list.FindIndexRaw(list.GetRaw(i)->Identifier()), i);
        if (i > 0) {
            EXPECT_LT(collation.CompareStrings(list.GetRaw(i - 1)->Identifier(),
                                               list.GetRaw(i)->Identifier()),
                      0);
        }
    }
}

// ---- fixture ---------------------------------------------------------------------------------

struct Seed
{
    int id;
    const char *titel;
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

    TJOVDLDataListItemDB *AddItem(const Seed &seed)
    {
        auto item = std::make_unique<TJOVDLDataListItemDB>(nullptr);
        item->SetID(seed.id);
        item->SetTitel(QString::fromUtf8(seed.titel));
        item->SetFileAge(seed.datum);
        for (int f = 0; f < seed.filter; ++f)
            item->FilterInfo()->AddAktiv(QStringLiteral("filter%1").arg(f));
        auto *raw = item.get();
        EXPECT_TRUE(list.Add(std::move(item)));
        return raw;
    }
    void Fill()
    {
        for (const Seed &s : kSeeds)
            items.push_back(AddItem(s));
    }
    TJOVDLDataListItemDB *ById(int id) const
    {
        for (auto *item : items)
            if (item->ID() == id)
                return item;
        return nullptr;
    }
    void DeleteItem(TJOVDLDataListItem *item)
    {
        list.DeleteRaw(list.FindIndexRaw(item->Identifier()));
        items.erase(std::remove(items.begin(), items.end(), item), items.end());
    }

    RecordingOwner owner;
    TJOVDLDataList list;
    std::vector<TJOVDLDataListItemDB *> items;
};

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
    for (int i = 0; i < list.Count(); ++i)
        if (list.Get(i)->Titel().toUpper() == "STRAND")
            strand.push_back(list.Get(i));
    ASSERT_EQ(strand.size(), 4u);
    for (size_t i = 1; i < strand.size(); ++i)
        EXPECT_LT(strand[i - 1]->Identifier(), strand[i]->Identifier());
}

// Every kind of change, each applied under every sort order with an active item; after each the
// orders are recomputed from scratch.
struct Change
{
    const char *name;
    std::function<void(ListFixture &)> apply;
};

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
             t.DeleteItem(t.list.Get(pos > 0 ? pos - 1 : pos + 1));
         }},
        {"delete a later item",
         [](ListFixture &t) {
             const int pos = t.list.ActiveItemIndex();
             t.DeleteItem(t.list.Get(pos < t.list.Count() - 1 ? pos + 1 : pos - 1));
         }},
        {"add an item",
         [](ListFixture &t) {
             t.items.push_back(t.AddItem({42, "Mitte", 45000.25, 1}));
         }},
    };
    return changes;
}

TEST_F(DataListTest, EveryChangeKeepsAllOrdersUnderEveryOrder)
{
    for (const Change &change : Changes()) {
        for (int o = soNameAsc; o <= soFilterDesc; ++o) {
            for (int activePos : {0, 4, int(std::size(kSeeds)) - 1}) {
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
                if (!deletesActive) {
                    EXPECT_EQ(t.list.ActiveItem(), active) << change.name;
                }
            }
        }
    }
}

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
    ASSERT_LT(list.ActiveItemIndex(), list.Count() - 1);
    int refreshes = 0;
    list.OnRefresh = [&](TObject *sender) {
        EXPECT_EQ(sender, &list);
        ++refreshes;
    };
    ById(4)->SetTitel("zzz");
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(list.ActiveItemIndex(), list.Count() - 1);
}

TEST_F(DataListTest, TitleChangePlacesItemByTitleAmongSameDate)
{
    Fill();
    list.SetSortOrder(soDateAsc);
    // Items 1, 2, 5 and 8 share a date; the title decides among them.
    ById(5)->SetTitel("a");
    const int first = list.SortIndexOf(ById(8)); // empty title sorts first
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
    EXPECT_EQ(events, 0);
}

TEST_F(DataListTest, DeletingActiveItemActivatesFollowerOrNewLastOrNone)
{
    Fill();
    // In the middle: the follower takes its position.
    list.SetActiveItemIndex(3);
    TJOVDLDataListItem *follower = list.Get(4);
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
    EXPECT_EQ(owner.imageRequests, std::vector<int>{-1});
    ExpectListConsistent(list, "empty");
}

TEST_F(DataListTest, DuplicateIdentifierFreesTheNewcomer)
{
    Fill();
    auto duplicate = std::make_unique<TJOVDLDataListItemDB>(nullptr);
    duplicate->SetID(3);
    duplicate->SetTitel("Doppelt");
    const TJOVDLDataListItemDB *raw = duplicate.get();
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
    for (int bad : {list.Count(), -2, 1000})
        list.SetActiveItemIndex(bad);
    EXPECT_EQ(list.ActiveItem(), active);
    EXPECT_EQ(events, 0);
    // The same position again fires, the same item through SetActiveItem does not.
    list.SetActiveItemIndex(2);
    list.SetActiveItem(active);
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
    EXPECT_EQ(events, 2);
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
    list.SetSelected();
    EXPECT_TRUE(list.Get(1)->Selected());
    list.SelectedMulti(1, 4); // item 4 unselected: 1..4 become selected
    EXPECT_EQ(list.SelectionCount(), 4);
    list.SelectedMulti(6, 3); // item 3 selected: 3..6 become unselected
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
    list.DeleteRaw(-1);
    list.DeleteRaw(list.Count());
    EXPECT_EQ(list.Count(), int(std::size(kSeeds)));
    EXPECT_EQ(events, 0);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.ActiveItem(), nullptr);
    EXPECT_EQ(list.ActiveItemIndex(), -1);
    EXPECT_EQ(events, 0);
    // An item that is not listed reports a change: the list ignores it.
    int refreshes = 0;
    list.OnRefresh = [&](TObject *) { ++refreshes; };
    TJOVDLDataListItemDB stranger(nullptr);
    list.DoOnChangeSortValue(&stranger, sinTitel);
    list.DoOnChangeSortValue(nullptr, sinTitel);
    EXPECT_EQ(refreshes, 0);
}

TEST_F(DataListTest, ManyItemsWithRandomChangesStayConsistent)
{
    // A larger list with many identical keys apart from the identifier.
    std::uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, int((seed >> 8) % 1000); };
    for (int id = 1; id <= 300; ++id)
        items.push_back(
            AddItem({id, next() % 3 == 0 ? "gleich" : "x", 45000.0 + next() % 5, next() % 4}));
    list.SetActiveItemIndex(150);
    for (int step = 0; step < 200; ++step) {
        auto *item = items[size_t(next()) % items.size()];
        switch (next() % 4) {
        case 0:
            item->SetTitel(QString::number(next() % 20));
            break;
        case 1:
            item->SetFileAge(45000 + next() % 7 + 0.5);
            break;
        case 2:
            item->FilterInfo()->AddAktiv(QString::number(next() % 6));
            break;
        case 3:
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
    struct Made
    {
        int id;
        const char *ident; // none: the digest of the id
        const char *titel;
    };
    std::vector<Made> made;
    std::uint32_t seed = 777;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, int((seed >> 8) % 1000); };
    for (int n = 0; n < 400; ++n)
        made.push_back({next() % 300 + 1, nullptr, next() % 4 == 0 ? "gleich" : "x"});
    for (const char *ident : {"ab", "Ä", "AB", "0a", "ab", "A-B"})
        made.push_back({1000 + int(made.size()), ident, "frei"});
    std::swap(made[3], made[made.size() - 2]); // a duplicate text early on
    auto make = [](const Made &m) {
        auto item = std::make_unique<TJOVDLDataListItemDB>(nullptr);
        item->SetID(m.id);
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
    for (size_t size : {size_t(1), size_t(0), size_t(7), size_t(100), size_t(1000)}) {
        std::vector<std::unique_ptr<TJOVDLDataListItem>> run;
        for (; at < made.size() && run.size() < size; ++at)
            run.push_back(make(made[at]));
        std::vector<std::pair<const TJOVDLDataListItem *, std::uint64_t>> sent;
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
    auto sign = [](int v) { return (v > 0) - (v < 0); };
    for (const QString &a : texts)
        for (const QString &b : texts)
            ASSERT_EQ(sign(JOVDLListCollatorCompare(a, b)), sign(JOVDLListCompare(a, b)))
                << a.toStdString() << " / " << b.toStdString();

    RecordingOwner owner;
    TJOVDLDataList list(&owner);
    for (int id = 2000; id > 0; id -= 7) {
        auto item = std::make_unique<TJOVDLDataListItemDB>(nullptr);
        item->SetID(id);
        ASSERT_TRUE(list.Add(std::move(item)));
    }
    for (int i = 1; i < list.Count(); ++i)
        ASSERT_LT(JOVDLListCollatorCompare(list.GetRaw(i - 1)->Identifier(),
                                           list.GetRaw(i)->Identifier()),
                  0);
    for (int i = 0; i < list.Count(); ++i)
        ASSERT_EQ(i, list.FindIndexRaw(list.GetRaw(i)->Identifier()));
}

// ---- filing at once against filing one by one ----------------------------------------------

// Items with many equal keys: titles that differ in case or accents only, titles the collation
// reads as more than their letters (sharp s, ash, a soft hyphen, other scripts), equal dates and
// equal filter counts.
const char *const kBulkTitles[] = {"Strand",   "strand",  "STRAND", "Äpfel",    "äpfel",  "Apfel",
                                   "apfel",    "Ölmühle", "Straße", "Strasse",  "Æble",   "日本",
                                   "a\u00ADb", "ab",      "",       "10 Uhr",   "A-B",    "AB",
                                   "Łódź",     "ŁÓDŹ",    "Москва", "Москва 2", "東京都", "東京"};

int BulkPick(std::uint32_t &ASeed, int AModulo)
{
    ASeed = ASeed * 1103515245u + 12345u;
    return int((ASeed >> 8) % std::uint32_t(AModulo));
}

std::unique_ptr<TJOVDLDataListItemDB> BulkItem(std::uint32_t &ASeed)
{
    auto item = std::make_unique<TJOVDLDataListItemDB>(nullptr);
    item->SetID(1 + BulkPick(ASeed, 3000)); // repeats: the list refuses the later ones
    item->SetTitel(QString::fromUtf8(kBulkTitles[BulkPick(ASeed, int(std::size(kBulkTitles)))]));
    item->SetFileAge(45000.0 + BulkPick(ASeed, 4) * 0.25);
    for (int f = BulkPick(ASeed, 4); f > 0; --f)
        item->FilterInfo()->AddAktiv(QStringLiteral("filter%1").arg(f));
    return item;
}

// One list filled and changed step by step; with AOneByOne the order is read after every step, so
// that each change is filed on its own, otherwise only at the end, so that all are filed at once.
struct BulkScript
{
    const char *What;
    std::function<void(TJOVDLDataList &, std::uint32_t &, bool)> Run;
};

// Reads all three orders (which files whatever is waiting) when filing one by one.
void Read(TJOVDLDataList &AList, bool AOneByOne)
{
    if (!AOneByOne)
        return;
    const TJOVDLDataListSortOrder kept = AList.SortOrder();
    for (TJOVDLDataListSortOrder order : {soNameAsc, soDateDesc, soFilterAsc}) {
        AList.SetSortOrder(order);
        AList.Get(0);
    }
    AList.SetSortOrder(kept);
    AList.ActiveItemIndex();
}

void FillBulk(TJOVDLDataList &AList, std::uint32_t &ASeed, bool AOneByOne)
{
    for (int n = 0; n < 1500; ++n) {
        AList.Add(BulkItem(ASeed));
        Read(AList, AOneByOne);
    }
}

std::vector<TJOVDLDataListItem *> AllItems(const TJOVDLDataList &AList)
{
    std::vector<TJOVDLDataListItem *> items;
    for (int i = 0; i < AList.Count(); ++i)
        items.push_back(AList.GetRaw(i));
    return items;
}

const std::vector<BulkScript> &BulkScripts()
{
    static const std::vector<BulkScript> scripts = {
        {"a list handed over item by item", FillBulk},
        {"a list handed over in runs",
         [](TJOVDLDataList &l, std::uint32_t &seed, bool oneByOne) {
             for (int run = 0; run < 3; ++run) {
                 std::vector<std::unique_ptr<TJOVDLDataListItem>> items;
                 for (int n = 0; n < 500; ++n)
                     items.push_back(BulkItem(seed));
                 if (oneByOne) {
                     for (auto &item : items) {
                         l.Add(std::move(item));
                         Read(l, true);
                     }
                 } else {
                     l.AddList(std::move(items));
                 }
                 if (run == 0)
                     l.SetActiveItemIndex(100);
             }
         }},
        {"every title changes",
         [](TJOVDLDataList &l, std::uint32_t &seed, bool oneByOne) {
             FillBulk(l, seed, false);
             l.Get(0);
             for (TJOVDLDataListItem *item : AllItems(l)) {
                 item->SetTitel(
                     QString::fromUtf8(kBulkTitles[BulkPick(seed, int(std::size(kBulkTitles)))]));
                 Read(l, oneByOne);
             }
         }},
        {"every filter count changes",
         [](TJOVDLDataList &l, std::uint32_t &seed, bool oneByOne) {
             FillBulk(l, seed, false);
             l.Get(0);
             for (TJOVDLDataListItem *item : AllItems(l)) {
                 if (BulkPick(seed, 3) == 0)
                     item->FilterInfo()->Clear();
                 else
                     item->FilterInfo()->AddAktiv(
                         QStringLiteral("filter%1").arg(BulkPick(seed, 6)));
                 Read(l, oneByOne);
             }
         }},
        {"every date changes, some twice",
         [](TJOVDLDataList &l, std::uint32_t &seed, bool oneByOne) {
             FillBulk(l, seed, false);
             l.Get(0);
             for (TJOVDLDataListItem *item : AllItems(l)) {
                 item->ExifData()->SetShootingDate(44000.0 + BulkPick(seed, 3));
                 Read(l, oneByOne);
                 if (BulkPick(seed, 2) == 0) {
                     item->SetFileAge(45000.0 + BulkPick(seed, 3) * 0.5);
                     Read(l, oneByOne);
                 }
             }
         }},
        // A large run filed into orders that are already filed, then titles set again: as they
        // were (marked, key unchanged), in capitals (a new key only where the title has letters
        // beyond a-z) or left alone, so that a merge meets entries that stay where they are.
        {"a run added to a filed list, then titles set again",
         [](TJOVDLDataList &l, std::uint32_t &seed, bool oneByOne) {
             FillBulk(l, seed, false);
             Read(l, true);
             l.SetActiveItemIndex(l.Count() / 3);
             for (int n = 0; n < 700; ++n) {
                 l.Add(BulkItem(seed));
                 Read(l, oneByOne);
             }
             Read(l, true);
             for (TJOVDLDataListItem *item : AllItems(l)) {
                 switch (BulkPick(seed, 3)) {
                 case 0:
                     item->SetTitel(item->Titel());
                     break;
                 case 1:
                     item->SetTitel(item->Titel().toUpper());
                     break;
                 default:
                     break;
                 }
                 Read(l, oneByOne);
             }
         }},
        {"changes of every kind with deletes and adds between",
         [](TJOVDLDataList &l, std::uint32_t &seed, bool oneByOne) {
             FillBulk(l, seed, false);
             l.SetActiveItemIndex(l.Count() / 2);
             for (int step = 0; step < 3000; ++step) {
                 std::vector<TJOVDLDataListItem *> items = AllItems(l);
                 TJOVDLDataListItem *item = items[size_t(BulkPick(seed, int(items.size())))];
                 switch (BulkPick(seed, 20)) {
                 case 0:
                     l.DeleteRaw(l.FindIndexRaw(item->Identifier()));
                     break;
                 case 1:
                     l.Add(BulkItem(seed));
                     break;
                 case 2:
                     item->SetFileAge(45000.0 + BulkPick(seed, 4));
                     break;
                 case 3:
                     item->FilterInfo()->AddAktiv(
                         QStringLiteral("filter%1").arg(BulkPick(seed, 6)));
                     break;
                 default:
                     item->SetTitel(QString::fromUtf8(
                         kBulkTitles[BulkPick(seed, int(std::size(kBulkTitles)))]));
                 }
                 Read(l, oneByOne);
             }
         }},
    };
    return scripts;
}

TEST(DataListBulk, FilingAtOnceGivesTheOrderOfFilingOneByOne)
{
    for (const BulkScript &script : BulkScripts()) {
        SCOPED_TRACE(script.What);
        RecordingOwner ownerOne;
        RecordingOwner ownerAll;
        TJOVDLDataList oneByOne(&ownerOne);
        TJOVDLDataList atOnce(&ownerAll);
        std::uint32_t seedOne = 99;
        std::uint32_t seedAll = 99;
        script.Run(oneByOne, seedOne, true);
        script.Run(atOnce, seedAll, false);
        ASSERT_EQ(atOnce.Count(), oneByOne.Count());
        ASSERT_GT(atOnce.Count(), 1000);
        // The raw order, then every sort order in both directions.
        for (int i = 0; i < atOnce.Count(); ++i)
            ASSERT_EQ(atOnce.GetRaw(i)->Identifier(), oneByOne.GetRaw(i)->Identifier()) << i;
        const auto id = [](const TJOVDLDataListItem *item) {
            return static_cast<const TJOVDLDataListItemDB *>(item)->ID();
        };
        for (int o = soNameAsc; o <= soFilterDesc; ++o) {
            SCOPED_TRACE("sort order " + std::to_string(o));
            atOnce.SetSortOrder(TJOVDLDataListSortOrder(o));
            oneByOne.SetSortOrder(TJOVDLDataListSortOrder(o));
            for (int i = 0; i < atOnce.Count(); ++i)
                ASSERT_EQ(id(atOnce.Get(i)), id(oneByOne.Get(i))) << "position " << i;
            EXPECT_EQ(atOnce.ActiveItemIndex(), oneByOne.ActiveItemIndex());
            if (atOnce.ActiveItem()) {
                EXPECT_EQ(id(atOnce.ActiveItem()), id(oneByOne.ActiveItem()));
            }
        }
        ExpectListConsistent(atOnce, "filed at once");
    }
}

// The first-level places decide exactly where they differ: every pair of texts whose places
// differ compares as the collation compares it. Texts with characters the collation reads as more
// than one letter, or not at all, have none.
TEST(DataListOrder, FirstLevelPlacesOrderAsTheCollation)
{
    QStringList texts;
    for (char16_t c = 0x20; c <= 0xFF; ++c)
        if (c < 0x7F || c > 0xA0)
            texts << QString(QChar(c));
    texts << QStringLiteral("STRAND-0A") << QStringLiteral("STRAND0A") << QStringLiteral("STRANDA")
          << QStringLiteral("ÄPFEL-1") << QStringLiteral("APFEL-1") << QStringLiteral("äpfel-2")
          << QStringLiteral("ÖLMüHLE") << QStringLiteral("OLMUHLE") << QStringLiteral("10 UHR")
          << QStringLiteral("1 0UHR") << QStringLiteral("A_B") << QStringLiteral("A.B")
          << QStringLiteral("2014-03-30-02-30-00-0000-X")
          << QStringLiteral("2014-03-30-02-30-00-0000-") << QStringLiteral("999999-")
          << QStringLiteral("999998-ZZ");
    std::vector<std::string> ranks(size_t(texts.size()));
    for (qsizetype i = 0; i < texts.size(); ++i)
        JOVDLListPrimaryRanks(texts[i], ranks[size_t(i)]);
    std::string probe;
    ASSERT_TRUE(JOVDLListPrimaryRanks(QStringLiteral("STRAND-0A"), probe))
        << "the collation of the tests must take the shortcut";
    auto sign = [](int v) { return (v > 0) - (v < 0); };
    for (qsizetype i = 0; i < texts.size(); ++i)
        for (qsizetype j = 0; j < texts.size(); ++j) {
            const std::string &a = ranks[size_t(i)];
            const std::string &b = ranks[size_t(j)];
            if (a.empty() || b.empty() || a == b)
                continue;
            ASSERT_EQ(sign(a.compare(b)), sign(JOVDLListCollatorCompare(texts[i], texts[j])))
                << texts[i].toStdString() << " / " << texts[j].toStdString();
        }
    for (const char *text :
         {"Straße", "Æble", "æble", "a\u00ADb", "日本", "x\u0308", "\u00BD", "L\u00B7"})
        EXPECT_FALSE(JOVDLListPrimaryRanks(QString::fromUtf8(text), probe)) << text;
    EXPECT_TRUE(probe.empty());
}

} // namespace

namespace {

// The keys of an order are kept together in large blocks that are used again once their keys are
// given back. Many single changes (each filed on its own), deletes and adds give back keys all
// over the blocks, so that they are written anew now and then; a title longer than a block gets
// room of its own. Every order must stay exact throughout.
TEST(DataListKeys, ManySingleChangesAndLongTitlesKeepEveryOrder)
{
    RecordingOwner owner;
    TJOVDLDataList list(&owner);
    std::uint32_t seed = 4242;
    std::vector<TJOVDLDataListItemDB *> items;
    auto add = [&](int id) {
        auto item = std::make_unique<TJOVDLDataListItemDB>(nullptr);
        item->SetID(id);
        item->SetTitel(QString::fromUtf8(kBulkTitles[BulkPick(seed, int(std::size(kBulkTitles)))]));
        item->SetFileAge(45000.0 + BulkPick(seed, 4) * 0.25);
        items.push_back(item.get());
        ASSERT_TRUE(list.Add(std::move(item)));
    };
    for (int id = 1; id <= 200; ++id)
        add(id);
    list.SetActiveItemIndex(50);
    const QString longTitle = QString(40000, QLatin1Char('x')) + QStringLiteral("Ende");
    int nextId = 1000;
    for (int step = 0; step < 20000; ++step) {
        TJOVDLDataListItemDB *item = items[size_t(BulkPick(seed, int(items.size())))];
        switch (BulkPick(seed, 50)) {
        case 0:
            if (item != list.ActiveItem()) {
                list.DeleteRaw(list.FindIndexRaw(item->Identifier()));
                items.erase(std::find(items.begin(), items.end(), item));
            }
            add(++nextId);
            break;
        case 1:
            item->SetTitel(longTitle + QString::number(step % 3));
            break;
        default:
            item->SetTitel(
                QString::fromUtf8(kBulkTitles[BulkPick(seed, int(std::size(kBulkTitles)))]) +
                QString::number(step % 100));
        }
        Read(list, true);
        if (step % 5000 == 0)
            ExpectListConsistent(list, "step " + std::to_string(step));
    }
    ExpectListConsistent(list, "after all steps");
    // Every title back to a short one: the long keys are given back as well.
    for (TJOVDLDataListItemDB *item : items)
        item->SetTitel(QStringLiteral("kurz"));
    ExpectListConsistent(list, "all titles equal");
}

// Keys whose characters have equal first-level places throughout, so that comparing those places
// cannot decide: the difference lies in accents or case only (in the title or in identifiers
// that are no digests; the collation orders a ring before a diaeresis and an acute before a grave
// accent, unlike their character codes), behind a long common start (beyond the places kept with
// each key), or in characters the places do not cover. Filed one by one, filed at once and
// re-keyed at once, the orders must be the collation's.
TEST(DataListKeys, KeysEqualInTheirFirstPlacesOrderAsTheCollation)
{
    const QString start = QStringLiteral("Urlaub am Meer mit der ganzen Familie ");
    const QStringList titles = {start + QStringLiteral("Äpfel"),
                                start + QStringLiteral("Apfel"),
                                start + QStringLiteral("apfel"),
                                start + QStringLiteral("äpfel"),
                                start + QStringLiteral("Straße"),
                                start + QStringLiteral("Strasse"),
                                start + QStringLiteral("STRASSE"),
                                start + QString(),
                                start + QStringLiteral("Ölmühle"),
                                start + QStringLiteral("Olmuhle"),
                                QStringLiteral("Äpfel"),
                                QStringLiteral("Apfel"),
                                QStringLiteral("apfel"),
                                QStringLiteral("ÄPFEL"),
                                QString(),
                                QStringLiteral("日本"),
                                QStringLiteral("e\u0301"),
                                QStringLiteral("é"),
                                QStringLiteral("è"),
                                QStringLiteral("E"),
                                QStringLiteral("e"),
                                QStringLiteral("Åpfel"),
                                start + QStringLiteral("Åpfel")};
    const QStringList idents = {QStringLiteral("Ä"), QStringLiteral("Å"), QStringLiteral("A"),
                                QStringLiteral("É"), QStringLiteral("È"), QStringLiteral("E")};
    for (bool atOnce : {false, true}) {
        SCOPED_TRACE(atOnce ? "filed at once" : "filed one by one");
        RecordingOwner owner;
        TJOVDLDataList list(&owner);
        std::vector<TJOVDLDataListItemDB *> items;
        for (qsizetype n = 0; n < idents.size(); ++n)
            for (qsizetype t = 0; t < titles.size(); ++t) {
                auto item = std::make_unique<TJOVDLDataListItemDB>(nullptr);
                item->SetID(int(items.size()) + 1);
                item->SetIdentifier(idents[n] + QString::number(t));
                item->SetTitel(titles[t]);
                item->SetFileAge(45000.0 + double(n % 2));
                items.push_back(item.get());
                ASSERT_TRUE(list.Add(std::move(item)));
                if (!atOnce)
                    Read(list, true);
            }
        ExpectListConsistent(list, "after adding");
        // Every title moved on by one: re-keyed together (or one by one).
        for (size_t i = 0; i < items.size(); ++i) {
            items[i]->SetTitel(titles[qsizetype((i + 1) % size_t(titles.size()))]);
            if (!atOnce)
                Read(list, true);
        }
        ExpectListConsistent(list, "after new titles");
    }
}

// Titles beyond Latin-1 (Polish, Cyrillic, Japanese) turn an order to comparing by the
// collation's weights of the titles; that must give the collation's order for every key: titles
// equal but for case or accents (the identifiers decide, as digests or as other texts), titles
// whose weights begin another's (what follows decides: a dash, a space, more letters), long
// common starts, equal dates and filter values. An order filed with Latin titles only turns over
// when the first other title comes in, filed one by one or with many at once.
TEST(DataListKeys, TitlesBeyondLatinOrderAsTheCollation)
{
    const QString start = QStringLiteral("Urlaub an der Ostsee mit der ganzen Familie ");
    const QStringList latin = {QStringLiteral("Strand"), QStringLiteral("Äpfel"),
                               QStringLiteral("Krakow"), QStringLiteral("Lodz"),
                               QStringLiteral("Lodz 2"), start + QStringLiteral("Lodz")};
    const QStringList beyond = {
        QString::fromUtf8("Łódź"),         QString::fromUtf8("ŁÓDŹ"),
        QString::fromUtf8("łódź"),         QString::fromUtf8("Łódź 2"),
        QString::fromUtf8("Łódź-2"),       QString::fromUtf8("Łódźx"),
        QString::fromUtf8("Kraków"),       QString::fromUtf8("Gdańsk"),
        QString::fromUtf8("Москва"),       QString::fromUtf8("МОСКВА"),
        QString::fromUtf8("Москва 2"),     QString::fromUtf8("Санкт-Петербург"),
        QString::fromUtf8("Ёлка"),         QString::fromUtf8("Елка"),
        QString::fromUtf8("東京"),         QString::fromUtf8("東京都"),
        QString::fromUtf8("大阪"),         start + QString::fromUtf8("Łódź"),
        start + QString::fromUtf8("東京"), QString()};
    for (bool atOnce : {false, true}) {
        SCOPED_TRACE(atOnce ? "filed at once" : "filed one by one");
        RecordingOwner owner;
        TJOVDLDataList list(&owner);
        std::vector<TJOVDLDataListItemDB *> items;
        for (int n = 0; n < 120; ++n) {
            auto item = std::make_unique<TJOVDLDataListItemDB>(nullptr);
            item->SetID(n + 1);
            if (n % 4 == 3) // an identifier that is no digest
                item->SetIdentifier(QString::fromUtf8(n % 8 == 3 ? "Bild-Ä" : "Łódź-") +
                                    QString::number(n));
            item->SetTitel(latin[n % latin.size()]);
            item->SetFileAge(45000.0 + double(n % 3));
            for (int f = n % 2; f > 0; --f)
                item->FilterInfo()->AddAktiv(QStringLiteral("filter"));
            items.push_back(item.get());
            ASSERT_TRUE(list.Add(std::move(item)));
        }
        Read(list, true);
        ExpectListConsistent(list, "Latin titles");
        // The first title beyond Latin-1 comes into filed orders.
        items[7]->SetTitel(beyond[0]);
        Read(list, true);
        ExpectListConsistent(list, "one title beyond Latin-1");
        for (size_t i = 0; i < items.size(); ++i) {
            items[i]->SetTitel(beyond[qsizetype(i % size_t(beyond.size()))]);
            if (!atOnce)
                Read(list, true);
        }
        ExpectListConsistent(list, "titles beyond Latin-1");
        // Back to Latin titles for half of them, and new dates: the orders stay exact.
        for (size_t i = 0; i < items.size(); i += 2) {
            items[i]->SetTitel(latin[qsizetype((i / 2) % size_t(latin.size()))]);
            items[i]->ExifData()->SetShootingDate(44000.0 + double(i % 5));
            if (!atOnce)
                Read(list, true);
        }
        ExpectListConsistent(list, "mixed titles");
    }
}

// The date key spells the calendar date of the value for every day from the year 1 to 9999, and
// for days outside that span as the platform's calendar does.
TEST(DataListKeys, DateKeysSpellTheCalendarDate)
{
    TJOVDLDataListItemDB item(nullptr);
    item.SetTitel(QStringLiteral("t"));
    std::vector<double> days;
    for (double d = -693593; d <= 2958465; d += 997)
        days.push_back(d);
    for (double d : {-693593.0, 2958465.0, -1.0, 0.0, 1.0, 59.0, 60.0, 61.0, 36585.0, 36586.0,
                     73050.0, 73109.0, 73110.0})
        days.push_back(d);
    for (double d : days)
        for (double fraction : {0.0, 0.25, 0.5 + 1.0 / 86400000, 0.999}) {
            const double value = d < 0 ? d - fraction : d + fraction;
            item.SetFileAge(value);
            ASSERT_EQ(TJOVDLDataListSortIndices::BuildKey(&item, sinDate),
                      ExpectedKey(&item, sinDate))
                << "value " << value;
        }
    for (double value : {-693594.5, 2958466.25, -800000.0, 3000000.0}) {
        item.SetFileAge(value);
        const QDate date = QDate(1899, 12, 30).addDays(std::int64_t(std::trunc(value)));
        EXPECT_TRUE(TJOVDLDataListSortIndices::BuildKey(&item, sinDate)
                        .startsWith(QString::asprintf("%.4d-%.2d-%.2d-", date.year(), date.month(),
                                                      date.day())))
            << "value " << value;
    }
}

// The date and filter keys end in the title key, and an order may be read before or after the
// title order has filed its changes. Whichever order is read first, each must come out as the
// keys computed from scratch give it: after many title changes (filed together), after single
// ones, and after date and filter changes that meet titles filed long before. The titles include
// characters without a place of their own, an empty one and one longer than a key's head.
TEST(DataListKeys, EveryOrderIsExactWhicheverIsReadFirst)
{
    const std::vector<std::vector<TJOVDLDataListSortOrder>> readings = {
        {soNameAsc, soDateAsc, soFilterAsc},
        {soDateDesc, soNameAsc, soFilterDesc},
        {soFilterAsc, soDateAsc, soNameDesc},
        {soDateAsc, soFilterAsc}, // the title order is read last, by the check
    };
    const QString longTitle = QStringLiteral("Urlaub am Meer mit der ganzen Familie und dem Hund");
    auto title = [&](std::uint32_t &seed) {
        const int pick = BulkPick(seed, int(std::size(kBulkTitles)) + 1);
        return pick == int(std::size(kBulkTitles)) ? longTitle
                                                   : QString::fromUtf8(kBulkTitles[pick]);
    };
    for (size_t r = 0; r < readings.size(); ++r) {
        SCOPED_TRACE("reading " + std::to_string(r));
        RecordingOwner owner;
        TJOVDLDataList list(&owner);
        std::uint32_t seed = 17;
        FillBulk(list, seed, false);
        list.SetActiveItemIndex(list.Count() / 4);
        auto readAll = [&] {
            for (TJOVDLDataListSortOrder order : readings[r]) {
                list.SetSortOrder(order);
                list.Get(0);
            }
        };
        readAll();
        for (TJOVDLDataListItem *item : AllItems(list))
            item->SetTitel(title(seed));
        readAll();
        ExpectListConsistent(list, "every title changed");
        for (int step = 0; step < 300; ++step) {
            TJOVDLDataListItem *item = list.GetRaw(BulkPick(seed, list.Count()));
            switch (BulkPick(seed, 3)) {
            case 0:
                item->SetTitel(title(seed));
                break;
            case 1:
                item->SetFileAge(45000.0 + BulkPick(seed, 5) * 0.25);
                break;
            default:
                item->FilterInfo()->AddAktiv(QStringLiteral("filter%1").arg(BulkPick(seed, 6)));
            }
            if (step % 3 == 0)
                readAll();
        }
        readAll();
        ExpectListConsistent(list, "single changes");
        // Every date changes while the titles stay filed as they were.
        for (TJOVDLDataListItem *item : AllItems(list))
            item->SetFileAge(44000.0 + BulkPick(seed, 50) * 0.125);
        readAll();
        ExpectListConsistent(list, "every date changed");
    }
}

} // namespace
