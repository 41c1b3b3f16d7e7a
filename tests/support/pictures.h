#pragma once

// Picture comparisons shared by the tests.

#include "claBitmap32.h"

#include <cstddef>
#include <cstring>

namespace testpictures {

// Same size and the same bytes in every pixel (alpha included).
inline bool SamePixels(const TBitmap32 &A, const TBitmap32 &B)
{
    if (A.Width() != B.Width() || A.Height() != B.Height())
        return false;
    for (int y = 0; y < A.Height(); ++y)
        if (std::memcmp(A.ScanLine(y), B.ScanLine(y), std::size_t(A.Width()) * 4) != 0)
            return false;
    return true;
}

} // namespace testpictures
