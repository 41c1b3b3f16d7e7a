#pragma once

// The 19 x 19 button icons of the thumbnail cells, drawn in code: information ("i" in a disc),
// mark (an empty check box) and status (an "A" for an automatically set state), each on the plain
// (15528952), the selected (8100017) and the active (11451850) cell background, in that order
// within its triple; then the ticked check box of a marked image on the same three backgrounds.
// The cell draws the mark button by the item's state: ticked only when it is marked. Main thread.

#include "claImageList.h"

#include <memory>

// The first of the three ticked mark icons.
constexpr int kThumbButtonMarked = 9;

std::unique_ptr<TImageList> JOVCreateThumbButtonList();
