#pragma once

// The pictures of the view-limitation components, one set for the whole program:
//   ToolbarButtons  50 x 25: 0 define (two halves: normal, greyed), 1 remove (two halves)
//   ItemImageList   18 x 18: 0 the close button of a criterion row
//   ViewImages      30 x 30: 0 the add button of the editor
//   Status          30 x 30: 0 the picture of the status field
//
// Thread contract: main thread only.

#include "claImageList.h"

class TJOVViewLimitationImages
{
public:
    TJOVViewLimitationImages();

    TImageList ToolbarButtons{50, 25};
    TImageList ItemImageList{18, 18};
    TImageList ViewImages{30, 30};
    TImageList Status{30, 30};
};

// Made on first use, lives until the program ends.
TJOVViewLimitationImages *JOVViewLimitationImages();
