/*
 * Picks three icons for the current mode and background and stacks them slot by slot into the
 * caller's bitmap. Each setter stores its value and runs LoadIcons, so the setters may come in any
 * order and painting uses the icons picked last. PaintStarImage lays down the background and the
 * empty stars, then calls PaintLayer for the hover value and again for the rating, which therefore
 * covers the hover stars.
 */
#include "claJOVImageRatingStarImage.h"

#include "claJOVImageRatingImages.h"
#include "uFormat.h"

TJOVImageRatingStarImage::TJOVImageRatingStarImage() = default;

void TJOVImageRatingStarImage::SetImages(const TImageList *AImages)
{
    FImages = AImages;
    LoadIcons();
}

void TJOVImageRatingStarImage::SetBGColor(TColor AColor)
{
    FBGColor = AColor;
    LoadIcons();
}

void TJOVImageRatingStarImage::SetRatingMode(TConfigRating AMode)
{
    FRatingMode = AMode;
    LoadIcons();
}

void TJOVImageRatingStarImage::LoadIcons()
{
    if (!FImages)
        return;
    if (FRatingMode == conRatingNone) {
        FIconDeaktiv.Delete();
        FIconAktiv.Delete();
        FIconHover.Delete();
        return;
    }
    // The list is read in blocks of nine, three icons for each of three backgrounds: the automatic
    // rating on the active background gives 9 + 6 = 15, so icons 15, 16 and 17.
    int base = FRatingMode == conRatingAuto ? 9 : 0;
    switch (FBGColor) {
    case kStarBackgroundPlain:
        break;
    case kStarBackgroundSelected:
        base += 3;
        break;
    case kStarBackgroundActive:
        base += 6;
        break;
    default:
        return; // another background keeps the icons it has
    }
    FIconDeaktiv.Assign(FImages->Bitmap(base));
    FIconHover.Assign(FImages->Bitmap(base + 1));
    FIconAktiv.Assign(FImages->Bitmap(base + 2));
}

void TJOVImageRatingStarImage::PaintStarImage(TBitmap32 *ABitmap, const TRect &ARect, double AValue,
                                              double AHoverValue) const
{
    if (!ABitmap || ABitmap->Empty())
        return;
    ABitmap->BeginUpdate();
    ABitmap->FillRectS(ARect, Color32(FBGColor));
    if (FImages && !FIconDeaktiv.Empty()) {
        const int w = FIconDeaktiv.Width();
        for (int i = 0; i < 5; ++i)
            ABitmap->Draw(ARect.Left + i * kSlotWidth + (kSlotWidth - w) / 2, ARect.Top + 2,
                          FIconDeaktiv);
    }
    if (FImages) {
        PaintLayer(ABitmap, ARect, FIconHover, AHoverValue);
        PaintLayer(ABitmap, ARect, FIconAktiv, AValue);
    }
    ABitmap->EndUpdate();
}

void TJOVImageRatingStarImage::PaintLayer(TBitmap32 *ABitmap, const TRect &ARect,
                                          const TBitmap32 &AIcon, double AValue) const
{
    if (AValue <= 0 || AIcon.Empty())
        return;
    const int w = AIcon.Width();
    const int t = int(Trunc(AValue));
    for (int i = 0; i < 5; ++i) {
        const int x = ARect.Left + i * kSlotWidth + (kSlotWidth - w) / 2;
        const int y = ARect.Top + 2;
        if (i < t) {
            ABitmap->Draw(x, y, AIcon);
        } else if (i < AValue) {
            // For 3.5, t is 3: slots 0 to 2 get whole stars and slot 3 gets q = 2, the left half.
            // A remainder below an eighth rounds to 0 and draws nothing.
            const int q = int(Round((AValue - t) / 0.25));
            if (q > 0)
                ABitmap->Draw(x, y, Rect(0, 0, (w / 4) * q, AIcon.Height()), AIcon);
        }
    }
}
