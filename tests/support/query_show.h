#pragma once

// A list query of a seeded catalogue brought to one of its images, as the main window does when
// the user picks a keyword and then an image of its list.

#include "cJOVDLDataList.h"
#include "cJOVDLDataListItem.h"
#include "cJOVDLQueryDB.h"
#include "cJOVDLQueryParams.h"
#include "testenv.h"

#include <gtest/gtest.h>

namespace testquery {

// Lists the AExpected images with the keyword AKeyword (once, while the list is empty) and makes
// the image AImage of them current; returns when its data are loaded (at most 10 s a step).
inline void ShowListed(TJOVDLQueryDB &AQuery, int AKeyword, int AExpected, int AImage)
{
    constexpr int kBoundMs = 10000;
    if (AQuery.DataList()->Count() == 0) {
        TJOVDLQueryParamsImageListDB params;
        params.SetTyp(tIDBKeywordItem);
        params.SetID(AKeyword);
        ASSERT_EQ(0, AQuery.DoImageListQuery(&params));
        ASSERT_TRUE(
            testenv::WaitUntil([&] { return AQuery.DataList()->Count() == AExpected; }, kBoundMs));
    }
    for (int i = 0; i < AQuery.DataList()->Count(); ++i) {
        auto *item = dynamic_cast<TJOVDLDataListItemDB *>(AQuery.DataList()->Get(i));
        if (item && item->ID() == AImage)
            AQuery.DataList()->SetActiveItem(item);
    }
    ASSERT_TRUE(testenv::WaitUntil(
        [&] { return AQuery.ImageQueryReady() && AQuery.DataDB()->ID() == AImage; }, kBoundMs));
}

} // namespace testquery
