#pragma once

// The nine 19 x 19 button icons of the thumbnail cells, drawn in code: information ("i" in a
// disc), mark (a check box) and status (an "A" for an automatically set state), each on the plain
// (15528952), the selected (8100017) and the active (11451850) cell background, in that order
// within its triple. Main thread.

#include "claImageList.h"

#include <memory>

std::unique_ptr<TImageList> JOVCreateThumbButtonList();
