#pragma once

// The one image module of the components: scrollbar arrows, drop-down arrows and delete glyphs,
// drawn in code when the module is first asked for. Main thread.
//
//   Buttons               17 x 17, 4: 0/1 minimum/maximum arrow of a vertical bar (up, down),
//                                     2/3 those of a horizontal bar (left, right)
//   DropDownButtonImages  17 x 17, 5: 0 greyed, 1 hot, 2 pressed, 3 selected, 4 normal
//   DeleteButtons         21 x 21, 3: 0 normal, 1 the delete glyph of a favourites row, 2 hot

#include "claImageList.h"

class TBitmap32;

class TJOVBasicKomponentsImages
{
public:
    TJOVBasicKomponentsImages();

    TImageList Buttons{17, 17};
    TImageList DropDownButtonImages{17, 17};
    TImageList DeleteButtons{21, 21};

    // Icon AImageIndex of Buttons blended onto ABitmap with its top-left corner at (ALeft, ATop).
    void PaintScrollbarButton(TBitmap32 *ABitmap, int ALeft, int ATop, int AImageIndex) const;
};

// The process-wide module; made on first use, lives until the process ends.
TJOVBasicKomponentsImages *JOVBasicKomponentsImages();
