#pragma once

// Paints a rating (0 to 5 stars in quarter steps) and an optional hover value as five 20-pixel star
// slots into a 32-bit bitmap. A plain painter without a window: the viewer, the grid and the film
// strip each own one, and the rating popup paints with the painter of the view that opened it.
// Main thread.

#include "claBitmap32.h"
#include "claImageList.h"
#include "uJOVOptionenTypes.h"

class TJOVImageRatingStarImage
{
public:
    TJOVImageRatingStarImage();

    // The view's 18-icon star list (JOVCreateViewStarList); not owned.
    const TImageList *Images() const { return FImages; }
    void SetImages(const TImageList *AImages);
    // Background of the slots; picks the icon triple (15528952, 8100017, 11451850). 255 at first.
    TColor BGColor() const { return FBGColor; }
    void SetBGColor(TColor AColor);
    // conRatingNone paints the background only; the manual and the automatic rating have their own
    // icon blocks.
    TConfigRating RatingMode() const { return FRatingMode; }
    void SetRatingMode(TConfigRating AMode);

    // Fills ARect with BGColor, then paints five empty stars, AHoverValue in hover stars over them
    // and AValue in filled stars over those. A fraction shows as a quarter, half or three-quarter
    // star (nearest quarter, halves to even); a hover value of 0 shows no hover stars.
    void PaintStarImage(TBitmap32 *ABitmap, const TRect &ARect, double AValue,
                        double AHoverValue) const;

    static constexpr int kSlotWidth = 20;

private:
    void LoadIcons();
    void PaintLayer(TBitmap32 *ABitmap, const TRect &ARect, const TBitmap32 &AIcon,
                    double AValue) const;

    const TImageList *FImages = nullptr; // not owned
    TBitmap32 FIconDeaktiv;
    TBitmap32 FIconAktiv;
    TBitmap32 FIconHover;
    TConfigRating FRatingMode = conRatingNone;
    TColor FBGColor = 255;
};
