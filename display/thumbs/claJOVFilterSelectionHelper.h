#pragma once

// Paints the filter-match strip of one list item: a vertical gradient bar from the "matches every
// active filter" colour at the top to the "matches none" colour at the bottom, with a square
// marker at the height of the item's share of matched filters and the matched count written in it.
// The thumbnail cells and the filter selections use it.
//
// Thread contract: main thread only.

#include "claBitmap32.h"

class TJOVDLDataListItem;

class TJOVFilterSelectionHelper
{
public:
    static constexpr TColor kColorAllMatched = 7970239;
    static constexpr TColor kColorNoneMatched = 13360621;

    // Draws the strip of AItem into AButtonRect moved by the offsets, outlined in APenColor and
    // with the count in the bitmap's current font. Nothing without a bitmap or an item; an item
    // without a filter, or a filter without active entries, shows the marker at the bottom.
    void PaintFilterElement(TBitmap32 *ABitmap, int AOffsetX, int AOffsetY,
                            const TJOVDLDataListItem *AItem, const TRect &AButtonRect,
                            TColor32 APenColor = 0xFF000000) const;

    // The marker's offset below the strip's inner top: 0 when every active filter matches, the
    // inner height when none does (or when no filter is active).
    static int MarkerPosition(int AInnerHeight, int AMatched, int AActive);
};
