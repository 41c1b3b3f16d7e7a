#pragma once

// What the image list tests share: a query that records the list's image requests, and a checker
// that recomputes every order of a list from its items' values and compares the list with it.

#include "cJOVDLDataList.h"
#include "cJOVDLDataListItem.h"
#include "cJOVDLOptionen.h"
#include "claStringList.h"
#include "uFormat.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <algorithm>
#include <string>
#include <vector>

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

inline QString UpperAZ(QString s)
{
    for (QChar &c : s)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = c.toUpper();
    return s;
}

inline QString ExpectedKey(const TJOVDLDataListItem *item, TJOVDLDataListSortIndexName name)
{
    const TJOVDLSortValues *v = item->SortValues();
    QString tail = UpperAZ(v->Titel()) + "-" + item->Identifier();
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
inline bool KeyLess(const QString &a, const QString &b)
{
    static const TStringList collation;
    const int c = collation.CompareStrings(a, b);
    return c != 0 ? c < 0 : a < b;
}

inline std::vector<TJOVDLDataListItem *> ExpectedOrder(const TJOVDLDataList &list,
                                                       TJOVDLDataListSortOrder order)
{
    const TJOVDLDataListSortIndexName name = order <= soNameDesc   ? sinTitel
                                             : order <= soDateDesc ? sinDate
                                                                   : sinFilter;
    std::vector<TJOVDLDataListItem *> items;
    items.reserve(size_t(list.Count()));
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
inline void ExpectListConsistent(TJOVDLDataList &list, const std::string &where)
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
