/*
 * Paints the cell of one list item into a bitmap shared by many cells, and answers what the mouse
 * does over such a cell. PaintImage builds a whole cell from its background upwards. Later mouse
 * steps repaint only the title, the rating, a button frame or the picture, taking the background
 * colour from pixels already painted. CheckMouse tells which area of the cell was hit and keeps
 * one hover or press state per area, shared by all cells. A press also stores the cell's origin,
 * which the release, the popups and the edit events rely on, so a press has to reach CheckMouse
 * before a popup is opened.
 */
#include "claJOVThumbnail.h"

#include "cJOVDLDataCache.h"
#include "cJOVDLDataListItem.h"
#include "cJOVDLFilter.h"
#include "cJOVDLOptionen.h"
#include "cJOVDLQuery.h"
#include "claControl.h"
#include "claImageList.h"
#include "claJOVFilterSelectionHelper.h"
#include "claJOVImageFunc.h"
#include "claJOVImageRatingStarImage.h"
#include "claJOVThumbButtonImages.h"
#include "claZQRastol.h"
#include "dlgJOVImageInfo.h"
#include "dlgJOVPopupEditRating.h"
#include "dlgJOVPopupEditTitel.h"
#include "uFormat.h"
#include "uJOVGR32Tools.h"

#include <algorithm>

namespace {

constexpr int kIconInset = 4;
constexpr int kTitelFontSize = 9;

// All four edges count as inside, although painting stops one pixel before the right and bottom
// ones: a button from 10 to 30 is hit at x = 30 while its frame ends at 29. A point on an edge
// shared by two areas therefore hits both.
bool Inside(const TRect &ARect, int AX, int AY)
{
    return AX >= ARect.Left && AX <= ARect.Right && AY >= ARect.Top && AY <= ARect.Bottom;
}

TRect Moved(TRect ARect, int AX, int AY)
{
    ARect.Offset(AX, AY);
    return ARect;
}

// Rectangles that do not overlap give one whose right lies before its left or whose bottom lies
// above its top, so test the result with IsEmpty before using it.
TRect Intersected(const TRect &A, const TRect &B)
{
    return TRect{std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right),
                 std::min(A.Bottom, B.Bottom)};
}

// TColor keeps red in the lowest byte and blue in the third: red 0x11, green 0x22, blue 0x33
// become 0x332211.
TColor ColorOf(TColor32 AColor)
{
    return TColor(RedComponent(AColor)) | (TColor(GreenComponent(AColor)) << 8) |
           (TColor(BlueComponent(AColor)) << 16);
}

// In a very small cell the insets on both sides cross and the rectangle turns inside out; nothing
// is filled then.
void FillS(TBitmap32 &ABitmap, int ALeft, int ATop, int ARight, int ABottom, TColor AColor)
{
    if (ARight > ALeft && ABottom > ATop)
        ABitmap.FillRectS(ALeft, ATop, ARight, ABottom, Color32(AColor));
}

} // namespace

TJOVThumbnail::TJOVThumbnail(QWidget *AOwner)
    : FBVFunc(std::make_unique<TJOVImageFunc>()),
      FFilterSelectionHelper(std::make_unique<TJOVFilterSelectionHelper>()),
      FRects(std::make_unique<TJOVThumbnailRects>()),
      FInfo(std::make_unique<TfrmJOVImageInfo>(AOwner)),
      FPopupEditTitel(std::make_unique<TfrmJOVPopupEditTitel>(AOwner)),
      FPopupEditRating(std::make_unique<TfrmJOVPopupEditRating>(AOwner))
{
    // The popups are owned by this object, so the captured this stays valid as long as they can
    // raise their events.
    FPopupEditTitel->OnChangeTitel = [this](TObject *APopup, TJOVDLDataListItem *AItem) {
        TitelChanged(APopup, AItem);
    };
    FPopupEditRating->OnChangeRating = [this](TObject *APopup, TJOVDLDataListItem *AItem) {
        RatingChanged(APopup, AItem);
    };
}

// Defined here and not in the class because the unique_ptr members need the complete types the
// includes above bring in.
TJOVThumbnail::~TJOVThumbnail() = default;

// A size of zero or less is ignored and the previous one stays. The cell size and the layout of
// its parts are always changed together, since painting uses the one and hit testing uses both.
void TJOVThumbnail::SetHeight(int Value)
{
    if (Value <= 0)
        return;
    FHeight = Value;
    FRects->SetHeight(Value);
}

void TJOVThumbnail::SetWidth(int Value)
{
    if (Value <= 0)
        return;
    FWidth = Value;
    FRects->SetWidth(Value);
}

void TJOVThumbnail::SetLanguage(TJOVLanguage *Value)
{
    FLanguage = Value;
    FInfo->SetLanguage(Value);
}

void TJOVThumbnail::SetStarImage(TJOVImageRatingStarImage *Value)
{
    FStarImage = Value;
    FPopupEditRating->SetStarImage(Value);
}

// Scales the views to five stars against the highest view count: 30 views with a maximum of 120
// give 1.25. Without a maximum the result is 0, which also avoids the division by zero.
double TJOVThumbnail::AutoRating(int AViewCount, int AViewCountMax)
{
    if (AViewCountMax <= 0)
        return 0;
    return std::clamp(double(AViewCount) / double(AViewCountMax) * 5.0, 0.0, 5.0);
}

// The share of active filter criteria the item matches, as 0 to 255: 1 of 4 gives 63.75, rounded
// to 64. With nothing active the item counts as fully matched. The clamp covers counts that do not
// fit together, such as more matches than active criteria.
int TJOVThumbnail::FilterAlpha(int AMatched, int AActive)
{
    if (AActive <= 0)
        return 255;
    return int(std::clamp<std::int64_t>(Round(double(AMatched) / double(AActive) * 255), 0, 255));
}

bool TJOVThumbnail::FilterShown(const TJOVDLDataListItem *AItem) const
{
    const TJOVDLFilterInfo *info = AItem ? AItem->FilterInfo() : nullptr;
    const TJOVDLFilter *filter = info ? info->Filter() : nullptr;
    return filter && filter->FilterAktiv();
}

// Follows the filter info and its filter without checking them, so call it only for an item for
// which FilterShown is true.
int TJOVThumbnail::ItemAlpha(const TJOVDLDataListItem *AItem) const
{
    const TJOVDLFilterInfo *info = AItem->FilterInfo();
    return FilterAlpha(info->CountAktiv(), info->Filter()->CountAktiv());
}

// The pointer alone is not enough, since a new item can be created at the address of a freed one;
// the generation noted with the pointer has to match too. The remembered pointer is only compared,
// never followed.
bool TJOVThumbnail::IsMouseThumbItem(const TJOVDLDataListItem *AItem) const
{
    return AItem && AItem == FMouseThumbItem && AItem->LiveGeneration() == FMouseThumbGeneration;
}

const TBitmap32 *TJOVThumbnail::CachedPicture(const TJOVDLDataListItem *AItem) const
{
    // The picture is found by the item's own identifier: the cache's remembered item may already
    // be gone, so it is never asked for.
    if (!FQuery || !FQuery->DataCache() || !AItem)
        return nullptr;
    const TBitmap32 *picture = FQuery->DataCache()->GetThumbnail(AItem->Identifier());
    // An empty bitmap is treated like a missing one, so callers need to test for null only.
    return picture && !picture->Empty() ? picture : nullptr;
}

// Reads the background from the top-left pixel of a part, so a part can be repainted without
// knowing whether its cell is selected or active. Call it before filling that part, and only once
// the cell's background is there.
TColor TJOVThumbnail::SampleColor(int AOffsetX, int AOffsetY, const TRect &ARect) const
{
    if (!FBitmap || FBitmap->Empty())
        return kColorBack;
    // Where the left or top edge is not beyond 0, the opposite edge is tried instead: at offset
    // -30 a part from 10 to 90 would be read at -20, so it is read at 60.
    int x = AOffsetX + ARect.Left > 0 ? AOffsetX + ARect.Left : AOffsetX + ARect.Right;
    int y = AOffsetY + ARect.Top > 0 ? AOffsetY + ARect.Top : AOffsetY + ARect.Bottom;
    // A cell partly outside the bitmap is read at the nearest pixel inside it.
    x = std::clamp(x, 0, FBitmap->Width() - 1);
    y = std::clamp(y, 0, FBitmap->Height() - 1);
    return ColorOf(FBitmap->Pixel(x, y));
}

bool TJOVThumbnail::StatesClear() const
{
    return FButtonDownInfo == tpClear && FButtonDownMark == tpClear &&
           FButtonDownStatus == tpClear && FButtonDownRating == tpClear &&
           FButtonDownTitel == tpClear;
}

bool TJOVThumbnail::PaintStaysInside() const
{
    // The widest layout: both columns' parts, the title and picture at their full width.
    TJOVThumbnailRects rects = *FRects;
    // The flags are switched on a copy, because those of FRects belong to the item painted last
    // and are still used for hit testing.
    rects.SetVisibleLeft(true);
    rects.SetVisibleRight(true);
    const TRect filter = rects.RectFilter();
    rects.SetVisibleLeft(false);
    rects.SetVisibleRight(false);
    rects.SetVisibleRating(false);
    // One pixel more than the margin on the far sides: the filter strip's marker may end one
    // pixel below the strip.
    const TRect inside{kCellMargin, kCellMargin, FWidth - kCellMargin - 1,
                       FHeight - kCellMargin - 1};
    const auto within = [&inside](const TRect &r) {
        return r.IsEmpty() || (r.Left >= inside.Left && r.Top >= inside.Top &&
                               r.Right <= inside.Right && r.Bottom <= inside.Bottom);
    };
    return within(FRects->RectInfoButton()) && within(FRects->RectMarkButton()) &&
           within(FRects->RectStatusButton()) && within(filter) && within(rects.RectRating()) &&
           within(rects.RectTitel()) && within(rects.RectThumb());
}

void TJOVThumbnail::NotifyChange()
{
    if (OnChangeBitmap)
        OnChangeBitmap(this);
}

// Only forgets the states and paints nothing; whoever calls it has to repaint the areas that may
// still show a hover or a frame.
void TJOVThumbnail::ClearStates()
{
    FButtonDownInfo = tpClear;
    FButtonDownMark = tpClear;
    FButtonDownStatus = tpClear;
    FButtonDownRating = tpClear;
    FButtonDownTitel = tpClear;
}

// Paints in layers, and the order matters: the fills come first because title and rating sample
// their background from them. The visibility flags are set before that, as the rectangles of the
// parts depend on them.
void TJOVThumbnail::PaintImage(int AOffsetX, int AOffsetY, TJOVDLDataListItem *AItem,
                               TJOVThumbMark AMark, bool AAktiv)
{
    if (!FBitmap || FBitmap->Empty() || !AItem)
        return;
    const int x = AOffsetX;
    const int y = AOffsetY;
    const int w = FWidth;
    const int h = FHeight;
    FRects->SetVisibleRating(FOptShowRating != conRatingNone);
    FRects->SetVisibleRight(FilterShown(AItem));
    // The states are shared by all cells and belong to one of them. Painting at another origin
    // than that of the last press drops them, so that this cell does not take over a hover from
    // elsewhere.
    if (AOffsetX != FOffsetX || AOffsetY != FOffsetY)
        ClearStates();

    // Holds back the bitmap's change notifications until the cell is complete. There is no return
    // between here and EndUpdate; one added in between would leave the update count raised.
    FBitmap->BeginUpdate();
    constexpr int m = kCellMargin;
    FillS(*FBitmap, x + m, y + m, x + w - m, y + h - m,
          AItem->Selected() ? kColorSelected : kColorBack);
    // Laid over the first fill and not chosen instead of it, so whatever lies outside this inset
    // still tells whether the active item is selected.
    if (AAktiv)
        FillS(*FBitmap, x + 9, y + 9, x + w - 10, y + h - 10, kColorActive);
    if (w > 7 && h > 7)
        FBitmap->FrameRectS(x + m, y + m, x + w - m, y + h - m, 0);

    // PaintTitel takes the bitmap's font and changes only its colour and size, so bold and the
    // strike-out of a cut image have to be set before it is called.
    TFont32 font = FBitmap->Font();
    font.Bold = true;
    font.StrikeOut = AMark == mCutImage;
    FBitmap->SetFont(font);
    PaintTitel(x, y, false, FButtonDownTitel, AItem);
    PaintRating(x, y, false, FButtonDownRating, AItem);

    if (FButtonImageList && FRects->VisibleLeft()) {
        // Icons come in groups of three, plain, selected and active, with active winning over
        // selected. A selected item that is not active has i = 1: icon 1 for the information, 7
        // for the status, and for the mark button 4 or its ticked counterpart.
        const int i = AAktiv ? 2 : AItem->Selected() ? 1 : 0;
        const TRect info = FRects->RectInfoButton();
        const TRect mark = FRects->RectMarkButton();
        FButtonImageList->Draw(*FBitmap, x + info.Left + kIconInset, y + info.Top + kIconInset, i);
        // The mark button shows the item's state: ticked only while it is marked (a list
        // without the ticked icons shows the plain one).
        const bool ticked =
            AItem->Selected() && FButtonImageList->Count() >= kThumbButtonMarked + 3;
        FButtonImageList->Draw(*FBitmap, x + mark.Left + kIconInset, y + mark.Top + kIconInset,
                               ticked ? kThumbButtonMarked + i : i + 3);
        if (AItem->Status() == dlStatusAuto) {
            const TRect status = FRects->RectStatusButton();
            FButtonImageList->Draw(*FBitmap, x + status.Left + kIconInset,
                                   y + status.Top + kIconInset, i + 6);
        }
    }
    const bool filterShown = FRects->VisibleRight();
    if (filterShown)
        FFilterSelectionHelper->PaintFilterElement(FBitmap, x, y, AItem, FRects->RectFilter(), 0);
    // Without a cached picture the cell keeps its background here; it has to be painted again once
    // the thumbnail has arrived.
    if (const TBitmap32 *picture = CachedPicture(AItem)) {
        // The item under the mouse stays undimmed when its cell is rebuilt, as RepaintThumbnail
        // showed it. ItemAlpha is asked only while the filter is shown, which guarantees the
        // filter it follows.
        const int alpha = filterShown && !IsMouseThumbItem(AItem) ? ItemAlpha(AItem) : 255;
        PaintPicture(x, y, AItem, picture, alpha, AMark);
    }
    FBitmap->EndUpdate();
}

// AAlpha is the filter match from FilterAlpha and not a blending value: 255 leaves the picture as
// it is, anything less changes its contrast and brightness and adds a coloured frame.
void TJOVThumbnail::PaintPicture(int AOffsetX, int AOffsetY, const TJOVDLDataListItem *AItem,
                                 const TBitmap32 *APicture, int AAlpha, TJOVThumbMark AMark)
{
    TRect r = Moved(FRects->RectThumb(), AOffsetX, AOffsetY);
    if (r.IsEmpty())
        return;
    // The effects below change the bitmap's pixels in place, so each call starts by putting the
    // picture down anew. Without that, dimming would add up with every repaint and could not be
    // taken back under the mouse.
    FFittedPictures.Paint(*FBitmap, *AItem, *APicture, r);
    // The image functions work on whole bitmaps without clipping: they only see the part of the
    // picture that lies inside the bitmap.
    const TRect inside = Intersected(r, FBitmap->BoundsRect());
    const bool rastol = FRastol && FRastol->Loaded() && !inside.IsEmpty();
    if (AAlpha < 255) {
        // Maps the missing part of the match to 0 to 70. Alpha 64 lacks 191, which gives 52, so 48
        // and 52 are passed on; alpha 0 gives 70, hence 30 and 70.
        const int b = int(Round((255 - AAlpha) / (255.0 / 70)));
        if (rastol)
            FRastol->AdjustContrastAndBrightness(FBitmap, inside, 100 - b, b);
        // The gradient is 255 steps high and is read at the missing part of the match, so alpha 64
        // takes the colour at step 191.
        const TColor32 frame = CalcGradientColorVertical(
            255 - AAlpha, TJOVFilterSelectionHelper::kColorAllMatched,
            TJOVFilterSelectionHelper::kColorNoneMatched, TRect{0, 0, 1, 255});
        DrawThickFrame(FBitmap, r, 6, frame);
    }
    // The cross is drawn after the saturation and contrast changes so that they do not touch it,
    // and it appears even when the image functions are not loaded.
    if (AMark == mCutImage) {
        if (rastol) {
            FRastol->SaturationRect(FBitmap, inside, 100);
            FRastol->ContrastRect(FBitmap, inside, 30);
        }
        const TColor32 white = 0xFFFFFFFF;
        const int l = r.Left + 15;
        const int t = r.Top + 15;
        const int rr = r.Right - 15;
        const int b = r.Bottom - 15;
        FBitmap->LineS(l, t, rr, b, white);
        FBitmap->LineS(l, b, rr, t, white);
        // The same two diagonals one pixel lower make the lines of the cross thicker.
        FBitmap->LineS(l, t + 1, rr, b + 1, white);
        FBitmap->LineS(l, b + 1, rr, t + 1, white);
    }
    // Comes last so that the filter frame turns grey together with the picture.
    if (FOptShowGray && rastol)
        FRastol->GrayScaleRect(FBitmap, inside);
}

// Used for the whole cell as well as for a hover change alone. ANotify raises OnChangeBitmap for a
// change that stands on its own; with false, showing the result is left to the caller.
void TJOVThumbnail::PaintTitel(int AOffsetX, int AOffsetY, bool ANotify, TJOVThumbPaintMode AState,
                               const TJOVDLDataListItem *AItem)
{
    if (!FBitmap || FBitmap->Empty() || !AItem)
        return;
    const TRect cell = FRects->RectTitel();
    const TRect r = Moved(cell, AOffsetX, AOffsetY);
    if (r.IsEmpty())
        return;
    TFont32 font = FBitmap->Font();
    font.Color = AState == tpUp ? kColorTitelHover : clBlack;
    font.Size = kTitelFontSize;
    FBitmap->SetFont(font);
    // The colour is sampled before the fill overwrites that pixel with the same colour, so
    // repeated painting leaves the background unchanged.
    FBitmap->FillRectS(r, Color32(SampleColor(AOffsetX, AOffsetY, cell)));
    const QString text = FittedTitel(AItem->Titel(), r.Width());
    TRect dst = r;
    FBitmap->Textout(dst, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, text);
    if (ANotify)
        NotifyChange();
}

// Remembers the shortened titles, since fitting a text means measuring it and cells are repainted
// often. The entries hold for one width and one font only. FBitmap must be set, which PaintTitel
// checks.
QString TJOVThumbnail::FittedTitel(const QString &ATitel, int AWidth)
{
    constexpr int kMaxFittedTitles = 4096;
    TFont32 font = FBitmap->Font();
    font.Color = clBlack; // the colour does not change the width
    // The limit is tested before the lookup: once 4096 titles are held, the next call empties the
    // table even if its title is among them. Bold, strike-out or size changes empty it too, as
    // they can change the width.
    if (AWidth != FFittedWidth || !(font == FFittedFont) ||
        FFittedTitles.size() >= kMaxFittedTitles) {
        FFittedTitles.clear();
        FFittedWidth = AWidth;
        FFittedFont = font;
    }
    const auto found = FFittedTitles.constFind(ATitel);
    if (found != FFittedTitles.constEnd())
        return found.value();
    const QString text = FBVFunc->FitImageName(FBitmap, ATitel, AWidth);
    FFittedTitles.insert(ATitel, text);
    return text;
}

// The area is filled even when there is no value to show, so stars from an earlier paint do not
// remain.
void TJOVThumbnail::PaintRating(int AOffsetX, int AOffsetY, bool ANotify, TJOVThumbPaintMode AState,
                                const TJOVDLDataListItem *AItem)
{
    if (FOptShowRating == conRatingNone || !FBitmap || FBitmap->Empty() || !AItem)
        return;
    const TRect cell = FRects->RectRating();
    const TRect r = Moved(cell, AOffsetX, AOffsetY);
    const TColor back = SampleColor(AOffsetX, AOffsetY, cell);
    FBitmap->FillRectS(r, Color32(back));
    double value = 0;
    // Only database items carry a rating or view count; any other item is drawn with the value 0.
    // Missing options give a maximum of 0, which AutoRating turns into 0 as well.
    if (const auto *db = dynamic_cast<const TJOVDLDataListItemDB *>(AItem); db && FQuery) {
        if (FOptShowRating == conRatingManuell)
            value = db->Rating();
        else if (FOptShowRating == conRatingAuto)
            value = AutoRating(db->ViewCount(),
                               FQuery->Optionen() ? FQuery->Optionen()->ViewCountMax() : 0);
    }
    if (FStarImage) {
        FStarImage->SetBGColor(back);
        FStarImage->PaintStarImage(FBitmap, r, value, AState == tpUp ? 5 : 0);
    }
    if (ANotify)
        NotifyChange();
}

// Draws a one-pixel bevel: light on the left and top when raised, the other way round when
// pressed. In the clear state the frame is painted over in the background colour. ARect is
// relative to the cell, and its right and bottom lie one pixel beyond the frame.
void TJOVThumbnail::PaintButtonFrame(int AOffsetX, int AOffsetY, bool ANotify,
                                     TJOVThumbPaintMode AState, const TRect &ARect)
{
    if (!FBitmap || FBitmap->Empty())
        return;
    const TRect r = Moved(ARect, AOffsetX, AOffsetY);
    if (r.Width() < 2 || r.Height() < 2)
        return;
    const TColor32 white = 0xFFFFFFFF;
    const TColor32 shadow = Color32(kColorButtonShadow);
    TColor32 lightEdges = white;
    TColor32 darkEdges = shadow;
    if (AState == tpDown) {
        lightEdges = shadow; // left and top
        darkEdges = white;   // right and bottom
    } else if (AState == tpClear) {
        // The offset is moved by one pixel because the corner itself may still hold the old
        // frame's colour: a button at 10, 10 is sampled at 11, 11, just inside the frame.
        lightEdges = darkEdges = Color32(SampleColor(AOffsetX + 1, AOffsetY + 1, ARect));
    }
    FBitmap->HorzLineS(r.Left, r.Top, r.Right - 1, lightEdges);
    FBitmap->VertLineS(r.Left, r.Top, r.Bottom - 1, lightEdges);
    FBitmap->HorzLineS(r.Left, r.Bottom - 1, r.Right - 1, darkEdges);
    FBitmap->VertLineS(r.Right - 1, r.Top, r.Bottom - 1, darkEdges);
    FBitmap->Changed();
    if (ANotify)
        NotifyChange();
}

// AState is the field of the button concerned and is updated in place. A release leaves the button
// raised, because the mouse is still over it.
void TJOVThumbnail::ChangeButton(TJOVThumbPaintMode &AState, int AOffsetX, int AOffsetY,
                                 const TRect &ARect, TJOVThumbMouse AMouse)
{
    switch (AMouse) {
    case tmDown:
        AState = tpDown;
        break;
    case tmMove:
        // Only the first move onto a button changes anything. Further moves cost no repaint, and a
        // pressed button stays pressed while the mouse moves within it.
        if (AState != tpClear)
            return;
        AState = tpUp;
        break;
    case tmUp:
        AState = tpUp;
        break;
    default:
        return;
    }
    PaintButtonFrame(AOffsetX, AOffsetY, true, AState, ARect);
}

// Unlike a button, title and rating have no pressed look: press and release only record the state,
// and the first move in paints the hover.
void TJOVThumbnail::ChangeArea(TJOVThumbPaintMode &AState, int AOffsetX, int AOffsetY,
                               TJOVThumbMouse AMouse, bool ATitel, const TJOVDLDataListItem *AItem)
{
    switch (AMouse) {
    case tmDown:
        AState = tpDown;
        break;
    case tmUp:
        AState = tpUp;
        break;
    case tmMove:
        if (AState != tpClear)
            return;
        AState = tpUp;
        if (ATitel)
            PaintTitel(AOffsetX, AOffsetY, true, AState, AItem);
        else
            PaintRating(AOffsetX, AOffsetY, true, AState, AItem);
        break;
    default:
        break;
    }
}

// AX and AY are relative to the cell, while the offsets place the cell in the bitmap. The areas
// are tested one after the other and a later hit replaces an earlier one, so on a shared edge the
// last area tested is returned.
TJOVThumbArea TJOVThumbnail::CheckMouse(int AOffsetX, int AOffsetY, TJOVDLDataListItem *AItem,
                                        int AX, int AY, TJOVThumbMouse AMouse)
{
    if (AMouse == tmDown) {
        FOffsetX = AOffsetX;
        FOffsetY = AOffsetY;
    }
    TJOVThumbArea result = taNone;
    if (AItem && AX >= 0 && AX <= FWidth && AY >= 0 && AY <= FHeight) {
        const int x = AOffsetX;
        const int y = AOffsetY;
        if (Inside(FRects->RectInfoButton(), AX, AY)) {
            result = taInfo;
            ChangeButton(FButtonDownInfo, x, y, FRects->RectInfoButton(), AMouse);
        }
        if (Inside(FRects->RectMarkButton(), AX, AY)) {
            result = taMark;
            ChangeButton(FButtonDownMark, x, y, FRects->RectMarkButton(), AMouse);
        }
        // The status button is drawn only for items with this status, so it must not react for any
        // other.
        if (AItem->Status() == dlStatusAuto && Inside(FRects->RectStatusButton(), AX, AY)) {
            result = taStatus;
            ChangeButton(FButtonDownStatus, x, y, FRects->RectStatusButton(), AMouse);
        }
        // Title and rating react only for database items, the rating only while the manual one is
        // shown: the automatic value is computed from the views and cannot be edited.
        if (dynamic_cast<const TJOVDLDataListItemDB *>(AItem)) {
            if (Inside(FRects->RectTitel(), AX, AY)) {
                result = taTitel;
                ChangeArea(FButtonDownTitel, x, y, AMouse, true, AItem);
            }
            if (FOptShowRating == conRatingManuell && Inside(FRects->RectRating(), AX, AY)) {
                result = taRating;
                ChangeArea(FButtonDownRating, x, y, AMouse, false, AItem);
            }
        }
        if (result == taNone)
            result = taThumb;
    }
    // A click counts only if press and release fall in the same cell. Pressed in the cell at 0, 0
    // and released in the one at 120, 0, the result is taNone, as it is when the cell has scrolled
    // in between.
    if (AMouse == tmUp && (AOffsetX != FOffsetX || AOffsetY != FOffsetY))
        result = taNone;
    // Takes back the hover or press look of each area the mouse is no longer over. This also
    // resets the area that was lit above but lost to a later hit.
    if (AMouse == tmMove) {
        const int x = AOffsetX;
        const int y = AOffsetY;
        if (result != taInfo && FButtonDownInfo != tpClear) {
            FButtonDownInfo = tpClear;
            PaintButtonFrame(x, y, true, tpClear, FRects->RectInfoButton());
        }
        if (result != taMark && FButtonDownMark != tpClear) {
            FButtonDownMark = tpClear;
            PaintButtonFrame(x, y, true, tpClear, FRects->RectMarkButton());
        }
        if (result != taStatus && FButtonDownStatus != tpClear) {
            FButtonDownStatus = tpClear;
            PaintButtonFrame(x, y, true, tpClear, FRects->RectStatusButton());
        }
        if (result != taTitel && FButtonDownTitel != tpClear) {
            FButtonDownTitel = tpClear;
            PaintTitel(x, y, true, tpClear, AItem);
        }
        if (result != taRating && FButtonDownRating != tpClear) {
            FButtonDownRating = tpClear;
            PaintRating(x, y, true, tpClear, AItem);
        }
    }
    return result;
}

// The mouse has left the cell: its hover looks are removed without notifying. The remembered item
// and the states are dropped even without an item, for instance when it is gone from the list.
void TJOVThumbnail::Clear(int AOffsetX, int AOffsetY, TJOVDLDataListItem *AItem,
                          TJOVThumbMark AMark, bool AAktiv)
{
    (void)AAktiv;
    FMouseThumbItem = nullptr;
    FMouseThumbGeneration = 0;
    ClearStates();
    if (!AItem)
        return;
    PaintButtonFrame(AOffsetX, AOffsetY, false, tpClear, FRects->RectInfoButton());
    PaintButtonFrame(AOffsetX, AOffsetY, false, tpClear, FRects->RectMarkButton());
    PaintButtonFrame(AOffsetX, AOffsetY, false, tpClear, FRects->RectStatusButton());
    PaintRating(AOffsetX, AOffsetY, false, tpClear, AItem);
    PaintTitel(AOffsetX, AOffsetY, false, tpClear, AItem);
    // Only a picture that is dimmed has to be put back. With 2 of 2 criteria matched it looks the
    // same with and without the mouse, so the repaint is saved.
    if (FilterShown(AItem) &&
        AItem->FilterInfo()->CountAktiv() != AItem->FilterInfo()->Filter()->CountAktiv())
        if (const TBitmap32 *picture = CachedPicture(AItem))
            PaintPicture(AOffsetX, AOffsetY, AItem, picture, ItemAlpha(AItem), AMark);
}

// Shows a picture dimmed by the filter in full while the mouse is over it; Clear dims it again.
// Fully matched items are skipped because they are never dimmed.
void TJOVThumbnail::RepaintThumbnail(int AOffsetX, int AOffsetY, TJOVDLDataListItem *AItem,
                                     TJOVThumbMark AMark, bool AAktiv)
{
    (void)AAktiv;
    if (!AItem || !FilterShown(AItem) ||
        AItem->FilterInfo()->CountAktiv() == AItem->FilterInfo()->Filter()->CountAktiv())
        return;
    // Noted before the cache is asked: if the picture arrives later, PaintImage still paints it
    // undimmed.
    FMouseThumbItem = AItem;
    FMouseThumbGeneration = AItem->LiveGeneration();
    if (const TBitmap32 *picture = CachedPicture(AItem))
        PaintPicture(AOffsetX, AOffsetY, AItem, picture, 255, AMark);
}

// PaintImage draws the button icons but no frames, so a repainted cell loses the frame under the
// mouse. This puts it back from the state still held, for the mark button only.
void TJOVThumbnail::PaintButton(int AOffsetX, int AOffsetY, TJOVThumbArea AArea)
{
    if (AArea == taMark)
        PaintButtonFrame(AOffsetX, AOffsetY, false, FButtonDownMark, FRects->RectMarkButton());
}

void TJOVThumbnail::ShowImageInfo(TJOVDLDataListItem *AItem)
{
    FInfo->SetDaten(AItem);
    FInfo->Popup();
}

// Places a part of the pressed cell where a popup can cover it, in screen coordinates, or in those
// of the bitmap without AClient. In a bitmap 400 high, a cell 150 high at 300 reaches 50 too far,
// so the popup moves up by 50; a cell at -40 moves it down by 40. If a cell is cut on both sides,
// the far edge decides.
TRect TJOVThumbnail::PopupRect(TControl *AClient, const TRect &ACellRect) const
{
    TRect r = Moved(ACellRect, FOffsetX, FOffsetY);
    if (FBitmap && !FBitmap->Empty()) {
        // A cell partly scrolled out: the popup is moved into the visible part.
        if (FOffsetY + FHeight > FBitmap->Height())
            r.Offset(0, -(FOffsetY + FHeight - FBitmap->Height()));
        else if (FOffsetY < 0)
            r.Offset(0, -FOffsetY);
        if (FOffsetX + FWidth > FBitmap->Width())
            r.Offset(-(FOffsetX + FWidth - FBitmap->Width()), 0);
        else if (FOffsetX < 0)
            r.Offset(-FOffsetX, 0);
    }
    if (!AClient)
        return r;
    const TPoint topLeft = AClient->ClientToScreen(TPoint{r.Left, r.Top});
    const TPoint bottomRight = AClient->ClientToScreen(TPoint{r.Right, r.Bottom});
    return TRect{topLeft.X, topLeft.Y, bottomRight.X, bottomRight.Y};
}

void TJOVThumbnail::ShowPopupEditTitel(TControl *AClient, TJOVDLDataListItem *AItem)
{
    FPopupEditTitel->SetDaten(AItem);
    FPopupEditTitel->SetShowRect(PopupRect(AClient, FRects->RectTitel()));
    FPopupEditTitel->Popup();
}

void TJOVThumbnail::ShowPopupEditRating(TControl *AClient, TJOVDLDataListItem *AItem)
{
    FPopupEditRating->SetDaten(AItem);
    FPopupEditRating->SetShowRect(PopupRect(AClient, FRects->RectRating()));
    int left = FOffsetX + FRects->RectRating().Left;
    if (AClient)
        left = AClient->ClientToScreen(TPoint{left, 0}).X;
    // The star under the cursor is preset: half a slot from the left gives 1, one and a half slots
    // give 2. It is measured from the cell's real place, not from the shifted popup, because the
    // cursor is over the stars as drawn. Positions outside are clamped to 1 or 5.
    const int star = (TMouse::CursorPos().X - left) / TJOVImageRatingStarImage::kSlotWidth + 1;
    FPopupEditRating->InitNewValue(std::clamp(star, 1, 5));
    FPopupEditRating->Popup();
}

// Repaints at the origin of the last press, where the popup was opened. This comes before the
// event, so it shows what the item holds until then; a title stored by the handler appears when
// the cell is next painted.
void TJOVThumbnail::TitelChanged(TObject *APopup, TJOVDLDataListItem *AItem)
{
    PaintTitel(FOffsetX, FOffsetY, true, FButtonDownTitel, AItem);
    if (OnChangeTitel)
        OnChangeTitel(APopup, AItem);
}

void TJOVThumbnail::RatingChanged(TObject *APopup, TJOVDLDataListItem *AItem)
{
    PaintRating(FOffsetX, FOffsetY, true, FButtonDownRating, AItem);
    if (OnChangeRating)
        OnChangeRating(APopup, AItem);
}
