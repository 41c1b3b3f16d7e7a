#pragma once

// The icon module of an image viewer, drawn in code when the module is made. Each viewer owns one
// (the full-screen view makes its own).
//
//   StateImages          24 x 24, 12: load state on the viewer's background (0 preview, 1 preview
//                                     under the mouse, 2 full size, 3 loading, 4 error, 5 error
//                                     under the mouse), then the same six on the caption-bar
//                                     colour 11253181 (6 to 11)
//   OverlayConfigImages  24 x 24, 2:  the overlay button, 0 normal, 1 under the mouse
//   OverlayPanel         12 x 12, 1:  the close glyph of an overlay
//   NavigationImages     50 x 25, 2:  0 zoom in, 1 zoom out; each the normal and the greyed glyph
//                                     side by side (25 x 25 each)
//   HistogrammImages     50 x 25, 2:  0 grey mode, 1 colour mode; laid out the same way
//
// Thread contract: main thread only.

#include "claImageList.h"

class TJOVImageImages
{
public:
    static constexpr TColor kBackground = 15528952;
    static constexpr TColor kCaptionBackground = 11253181;

    TJOVImageImages();
    TJOVImageImages(const TJOVImageImages &) = delete;
    TJOVImageImages &operator=(const TJOVImageImages &) = delete;

    TImageList StateImages{24, 24};
    TImageList OverlayConfigImages{24, 24};
    TImageList OverlayPanel{12, 12};
    TImageList NavigationImages{50, 25};
    TImageList HistogrammImages{50, 25};

    // The normal (AGreyed false) or greyed half of a 50 x 25 picture of NavigationImages or
    // HistogrammImages, as a 25 x 25 glyph.
    static TBitmap32 GlyphHalf(const TImageList &AList, int AIndex, bool AGreyed);
};
