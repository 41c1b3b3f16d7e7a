/*
 * Marks on a vertical bar what share of the active filters an item matches. PaintFilterElement
 * splits the button rectangle into two plain end caps with a gradient between them, reads both
 * counts from the item's filter information and asks MarkerPosition for the offset. The caps are
 * half a marker high, which lets the marker reach either end of the bar. Nothing is stored between
 * calls.
 */
#include "claJOVFilterSelectionHelper.h"

#include "cJOVDLDataListItem.h"
#include "cJOVDLFilter.h"
#include "uFormat.h"
#include "uJOVGR32Tools.h"

#include <algorithm>

int TJOVFilterSelectionHelper::MarkerPosition(int AInnerHeight, int AMatched, int AActive)
{
    if (AInnerHeight <= 0)
        return 0;
    // Without an active filter there is no share to show; the marker rests at the bottom instead of
    // dividing by zero.
    if (AActive <= 0)
        return AInnerHeight;
    // For a height of 80 with 3 of 4 filters matched, 80 * (1 - 0.75) puts the marker at 20.
    const int p = int(Round(AInnerHeight * (1.0 - double(AMatched) / double(AActive))));
    // More matches than active filters would give a negative offset; the clamp turns it into 0.
    return std::clamp(p, 0, AInnerHeight);
}

void TJOVFilterSelectionHelper::PaintFilterElement(TBitmap32 *ABitmap, int AOffsetX, int AOffsetY,
                                                   const TJOVDLDataListItem *AItem,
                                                   const TRect &AButtonRect,
                                                   TColor32 APenColor) const
{
    if (!ABitmap || ABitmap->Empty() || !AItem)
        return;
    const int w = AButtonRect.Width();
    if (w <= 0 || AButtonRect.Height() <= 0)
        return;
    const int half = w / 2;
    const TRect strip{AOffsetX + AButtonRect.Left + 5, AOffsetY + AButtonRect.Top,
                      AOffsetX + AButtonRect.Right - 5, AOffsetY + AButtonRect.Bottom};
    TRect inner = strip;
    inner.Top += half;
    inner.Bottom -= half;
    // A button lower than it is wide can turn the gradient area inside out; it then collapses to
    // no height and MarkerPosition answers 0.
    if (inner.Bottom < inner.Top)
        inner.Bottom = inner.Top;

    ABitmap->BeginUpdate();
    ABitmap->FillRectS(strip.Left, strip.Top, strip.Right, std::min(strip.Bottom, strip.Top + half),
                       Color32(kColorAllMatched));
    ABitmap->FillRectS(strip.Left, std::max(strip.Top, strip.Bottom - half), strip.Right,
                       strip.Bottom, Color32(kColorNoneMatched));
    DrawGradientVertical(ABitmap, kColorAllMatched, kColorNoneMatched, inner, 255);
    ABitmap->FrameRectS(strip, APenColor);

    int matched = 0;
    int active = 0;
    if (const TJOVDLFilterInfo *info = AItem->FilterInfo()) {
        matched = info->CountAktiv();
        if (const TJOVDLFilter *filter = info->Filter())
            active = filter->CountAktiv();
    }
    // With a 20 x 100 button, half is 10 and the inner height 80, so p runs from 0 to 80 and the
    // 20-pixel marker ends at 100 at the lowest, the strip's bottom.
    const int p = MarkerPosition(inner.Height(), matched, active);
    const TRect marker{AOffsetX + AButtonRect.Left, AOffsetY + AButtonRect.Top + p,
                       AOffsetX + AButtonRect.Right, AOffsetY + AButtonRect.Top + p + w};
    const TColor32 fill = CalcGradientColorVertical(p, kColorAllMatched, kColorNoneMatched, inner);
    ABitmap->FillRectS(marker, fill);
    ABitmap->FrameRectS(marker, APenColor);
    const QString text = QString::number(matched);
    const TSize extent = ABitmap->TextExtent(text);
    ABitmap->Textout((marker.Left + marker.Right - extent.cx) / 2,
                     (marker.Top + marker.Bottom - extent.cy) / 2, text);
    ABitmap->EndUpdate();
}
