#pragma once

// The star and button pictures of the rating components, drawn in code. One module for the process,
// made on first use. Main thread.
//
//   ListBigStars  30 x 30, 11: 0/1 empty star, 2/3 value star, 4/5 highlighted star (each first on
//                              row colour 14740468, then on 15069433); 6/7/8 empty, value and
//                              highlighted star of the automatic rating on a clear background;
//                              9/10 empty and filled star of the automatic rating as the picker
//                              draws them (clear background)
//   ListMedStars  24 x 24, 6: as 0..5 of ListBigStars
//   ListLowStars  16 x 16, 6: as 0..5 of ListBigStars
//   ListBtns      26 x 26, 2: 0 save (check mark), 1 abort (cross)
//
// The star list of the views (JOVCreateViewStarList) holds the 18 icons of 16 x 16 pixels that the
// star painter takes its icons from: two blocks of nine (manual rating, then automatic rating),
// each three triples (empty, hover, filled) on the backgrounds 15528952, 8100017 and 11451850,
// which are baked into the icons.

#include "claImageList.h"
#include "uColor32.h"

#include <memory>

class TBitmap32;

class TJOVImageRatingImages
{
public:
    TJOVImageRatingImages();

    TImageList ListBigStars{30, 30};
    TImageList ListMedStars{24, 24};
    TImageList ListLowStars{16, 16};
    TImageList ListBtns{26, 26};

    // Icon AImageIndex of ListBigStars (ASize 1), ListLowStars (ASize 3) or ListMedStars (any other
    // size), blended onto ABitmap with its top-left corner at (ALeft, ATop). Nothing without a
    // bitmap to draw on or for an index outside the list.
    void PaintStarButton(TBitmap32 *ABitmap, int ALeft, int ATop, int ASize, int AImageIndex) const;
};

// The process-wide module; made on first use, lives until the process ends.
TJOVImageRatingImages *JOVImageRatingImages();

// The 18-icon star list that the views hand to their star painter.
std::unique_ptr<TImageList> JOVCreateViewStarList();

// Backgrounds of the view star list's three triples.
constexpr TColor kStarBackgroundPlain = 15528952;
constexpr TColor kStarBackgroundSelected = 8100017;
constexpr TColor kStarBackgroundActive = 11451850;
