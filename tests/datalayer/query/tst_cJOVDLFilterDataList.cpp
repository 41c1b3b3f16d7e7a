// The filter over a real image list: the requests are answered from the list by raw index, as the
// main window does, and each returned result re-files its item in the filter sort order.

#include "cJOVDLDataList.h"
#include "cJOVDLDataListItem.h"
#include "cJOVDLFilter.h"
#include "cJOVDLFilterInfo.h"
#include "cJOVDLFilterItemUserImageTitel.h"
#include "cJOVDLOptionen.h"

#include <gtest/gtest.h>

namespace {

// Wires a filter straight to a list, so that a pass can be stepped on the test thread. The update
// mark of each image serves as the work queue: the start of a check marks the list, fetching an
// image clears its mark, and the result is written back under the same raw index. The members are
// destroyed from the bottom up, so the images go before the filter they were made with.
class FilterOverList : public ::testing::Test
{
protected:
    TJOVDLOptionen Optionen;
    TJOVDLFilter Filter{&Optionen, false};
    TJOVDLDataList List;
    // Runs after each result has been handled, which gives a test the chance to change the list in
    // mid-pass; empty by default.
    std::function<void(int)> AfterUpdate;

    void SetUp() override
    {
        Filter.OnFilterCheckStart = [this](TObject *) { List.SetNeedFilterUpdateAll(); };
        Filter.OnFilterGetItem = [this](TObject *, int &ARaw, QString &AIdent,
                                        TJOVDLFilterInfo *AInfo) {
            for (int i = ARaw < 0 ? 0 : ARaw; i < List.Count(); ++i) {
                TJOVDLDataListItem *item = List.GetRaw(i);
                if (!item->NeedFilterUpdate())
                    continue;
                // Cleared on handing out, not on the result, so a mark set again while the image
                // is being checked is not lost.
                item->SetNeedFilterUpdate(false);
                ARaw = i;
                AIdent = item->Identifier();
                AInfo->CopyFrom(item->FilterInfo());
                return;
            }
            ARaw = -1;
        };
        Filter.OnFilterGetValue = [this](TObject *, int ARaw, TJOVFilterValueTyp ATyp,
                                         QVariant &AValue) {
            AValue = FilterValueOf(*List.GetRaw(ARaw), ATyp, 0);
        };
        Filter.OnFilterUpdateItem = [this](TObject *, int ARaw, const QString &AIdent,
                                           TJOVDLFilterInfo *AInfo) {
            TJOVDLDataListItem *item = List.GetRaw(ARaw);
            // The raw index may have moved since the image was fetched. With image 1 deleted, raw
            // 2 holds image 4, and a late result for image 3 must not land there.
            if (item && item->Identifier() == AIdent)
                item->FilterInfo()->CopyFrom(AInfo);
            if (AfterUpdate)
                AfterUpdate(ARaw);
        };
    }

    void AddImage(int AID, const QString &ATitel)
    {
        auto item = std::make_unique<TJOVDLDataListItemDB>(&Filter);
        item->SetID(AID);
        item->SetTitel(ATitel);
        ASSERT_TRUE(List.Add(std::move(item)));
    }

    QStringList TitlesInOrder() const
    {
        QStringList titles;
        for (int i = 0; i < List.Count(); ++i)
            titles << List.Get(i)->Titel();
        return titles;
    }
};

TEST_F(FilterOverList, ResultsReFileTheImagesInTheFilterOrder)
{
    const char *const titles[] = {"Haus", "Urlaub 1", "Garten", "Urlaub 2", "Urlaub 3"};
    for (int i = 0; i < 5; ++i)
        AddImage(i + 1, QString::fromLatin1(titles[i]));
    // Images that fit more filters come first.
    List.SetSortOrder(soFilterAsc);
    auto titel = std::make_unique<TJOVDLFilterItemUserImageTitel>();
    titel->SetTitel(QStringLiteral("urlaub*"));
    titel->SetChecked(true);
    TJOVDLFilterItemUserImageTitel *item = titel.get();
    Filter.Add(std::move(titel));

    Filter.CheckFilter(true);
    ASSERT_TRUE(Filter.FilterThread()->RunCycle());
    // The three matches have the same count, so their order among themselves is left open and
    // sorted away.
    QStringList top = TitlesInOrder().mid(0, 3);
    top.sort();
    EXPECT_EQ(top, QStringList({"Urlaub 1", "Urlaub 2", "Urlaub 3"}));

    // Unchecked: every count drops back, no image passes.
    item->SetChecked(false);
    ASSERT_TRUE(Filter.FilterThread()->RunCycle());
    for (int i = 0; i < List.Count(); ++i)
        EXPECT_EQ(List.Get(i)->FilterInfo()->CountAktiv(), 0);
}

TEST_F(FilterOverList, AnImageRemovedDuringAPassShiftsNothingOntoAnother)
{
    for (int i = 0; i < 6; ++i)
        AddImage(i + 1, i % 2 ? QStringLiteral("Urlaub %1").arg(i) : QStringLiteral("Haus"));
    auto titel = std::make_unique<TJOVDLFilterItemUserImageTitel>();
    titel->SetTitel(QStringLiteral("urlaub*"));
    titel->SetChecked(true);
    Filter.Add(std::move(titel));
    // After the second image the first one goes: the rest of the list moves down by one.
    bool deleted = false;
    AfterUpdate = [&](int ARaw) {
        // Raw 1 can come up again once the list has shifted; the flag keeps the deletion to one.
        if (ARaw == 1 && !deleted) {
            deleted = true;
            List.DeleteRaw(0);
        }
    };
    Filter.CheckFilter(true);
    ASSERT_TRUE(Filter.FilterThread()->RunCycle());
    ASSERT_EQ(List.Count(), 5);
    // Left are Urlaub 1, Haus, Urlaub 3, Haus and Urlaub 5, so the expected counts are 1, 0, 1, 0,
    // 1.
    for (int i = 0; i < List.Count(); ++i) {
        const TJOVDLDataListItem *image = List.GetRaw(i);
        EXPECT_FALSE(image->NeedFilterUpdate()) << "raw " << i;
        EXPECT_EQ(image->FilterInfo()->CountAktiv(), image->Titel().startsWith("Urlaub") ? 1 : 0)
            << "raw " << i;
    }
}

} // namespace
