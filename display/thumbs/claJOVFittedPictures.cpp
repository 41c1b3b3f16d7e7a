#include "claJOVFittedPictures.h"

#include "cJOVDLDataListItem.h"

#include <algorithm>
#include <cstring>

namespace {

// The quarter turns an orientation gives the fitted picture: an unknown orientation and the
// upright one fit it alike, so a picture fitted before the photo's orientation was read serves
// once it is known to be upright.
int QuarterTurns(TJOVDLOrientation AOrientation)
{
    switch (AOrientation) {
    case dlOrientation90:
        return 1;
    case dlOrientation180:
        return 2;
    case dlOrientation270:
        return 3;
    default:
        return 0;
    }
}

} // namespace

void TJOVFittedPictures::Paint(TBitmap32 &ATarget, const TJOVDLDataListItem &AItem,
                               const TBitmap32 &AThumbnail, TRect &ARect)
{
    if (AThumbnail.DrawMode() != dmOpaque || AThumbnail.MasterAlpha() != 255 || ARect.IsEmpty()) {
        ++FFitted;
        AItem.PaintFitThumbnail(&ATarget, &AThumbnail, ARect);
        return;
    }
    const qint64 key = AThumbnail.Image().cacheKey();
    const int turns = QuarterTurns(AItem.Orientation());
    const int width = ARect.Width();
    const int height = ARect.Height();
    auto found = FEntries.find(AItem.Identifier());
    if (found == FEntries.end() || found->Key != key || found->Turns != turns ||
        found->Width != width || found->Height != height) {
        ++FFitted;
        if (found != FEntries.end())
            FPixels -= std::int64_t(found->Width) * found->Height;
        else
            found = FEntries.insert(AItem.Identifier(), Entry());
        Entry &fresh = *found;
        fresh.Key = key;
        fresh.Turns = turns;
        fresh.Width = width;
        fresh.Height = height;
        fresh.Covered = TRect{0, 0, width, height};
        // Every pixel that is copied out later is drawn by the fitting.
        fresh.Picture.SetSizeForOverwrite(width, height);
        AItem.PaintFitThumbnail(&fresh.Picture, &AThumbnail, fresh.Covered);
        FPixels += std::int64_t(width) * height;
    }
    found->Used = ++FClock;
    const Entry &e = *found;
    const TRect covered{ARect.Left + e.Covered.Left, ARect.Top + e.Covered.Top,
                        ARect.Left + e.Covered.Right, ARect.Top + e.Covered.Bottom};
    const TRect clip = IntersectRect(covered, ATarget.ClipRect());
    if (!clip.IsEmpty()) {
        for (int y = clip.Top; y < clip.Bottom; ++y)
            std::memcpy(ATarget.ScanLine(y) + clip.Left,
                        e.Picture.ScanLine(y - ARect.Top) + (clip.Left - ARect.Left),
                        std::size_t(clip.Width()) * sizeof(TColor32));
        ATarget.Changed();
    }
    ARect = covered;
    Trim();
}

void TJOVFittedPictures::SetBudget(std::int64_t APixels)
{
    FBudget = std::max<std::int64_t>(0, APixels);
    Trim();
}

void TJOVFittedPictures::Clear()
{
    FEntries.clear();
    FPixels = 0;
}

void TJOVFittedPictures::Trim()
{
    // The entry just used is the newest and is kept even when it alone exceeds the budget.
    while (FPixels > FBudget && FEntries.size() > 1) {
        auto oldest = FEntries.begin();
        for (auto it = FEntries.begin(); it != FEntries.end(); ++it)
            if (it->Used < oldest->Used)
                oldest = it;
        FPixels -= std::int64_t(oldest->Width) * oldest->Height;
        FEntries.erase(oldest);
    }
}
