/*
 * Shows five numbered star boxes that the mouse switches on and off, and reports clicks through
 * OnChange. The state is the five flags, the hovered box, the pressed button and the keys held at
 * the press; Repaint draws the whole picture from it into FShowBitmap and copies that to the child
 * image. Mouse positions are turned into boxes by BoxAt, the counterpart of BoxRect, and a release
 * ends in ApplyClick. SetStar and ReInit change the flags without raising OnChange.
 */
#include "claJOVImageRatingSingleStarImage.h"

#include "claImage32.h"
#include "claJOVImageRatingImages.h"
#include "uFormat.h"
#include "uJOVGR32Tools.h"

namespace {

constexpr int kGap = 3;
constexpr TColor kBackground = 15528952;
// The same colour is baked into star icons 0 and 4 as their background, so the star's square does
// not show inside the box. The two have to change together.
constexpr TColor kBoxFill = 14740468;
constexpr TColor kBoxFrame = 10132122;
constexpr TColor kDigitSelected = 4349807;
constexpr TColor kDigitHighlighted = 8100017;
// Plain digits darker than the grey stars behind them; every digit has a light rim in the box
// colour, so that it also reads on the dark blue stars of the automatic mode.
constexpr TColor kDigitPlain = 8421504;
constexpr TColor kDigitRim = kBoxFill;

} // namespace

TJOVImageRatingSingleStarImage::TJOVImageRatingSingleStarImage(QWidget *AOwner)
    : TCustomPanel(AOwner)
{
    SetBevelOuter(bvNone);
    SetBevelInner(bvNone);
    SetParentBackground(false);
    FImage = new TImage32(this);
    FImage->OnMouseDown = [this](TObject *, TMouseButton, TShiftState Shift, int X, int,
                                 TCustomLayer *) { ImageMouseDown(Shift, X); };
    FImage->OnMouseMove = [this](TObject *, TShiftState, int X, int, TCustomLayer *) {
        ImageMouseMove(X);
    };
    FImage->OnMouseUp = [this](TObject *, TMouseButton, TShiftState, int X, int, TCustomLayer *) {
        ImageMouseUp(X);
    };
    FImage->OnMouseLeave = [this](TObject *) { ImageMouseLeave(); };
    // The image has to exist before the size is set, because Resize returns early without it and
    // would leave the box width and the bitmap unset.
    SetBounds(Left(), Top(), 150, 34);
}

void TJOVImageRatingSingleStarImage::SetMode(TJOVImageRatingSingleStarImageMode Value)
{
    FMode = Value;
    Repaint();
}

bool TJOVImageRatingSingleStarImage::Star(int AValue) const
{
    return AValue >= 1 && AValue <= 5 && FStar[AValue - 1];
}

void TJOVImageRatingSingleStarImage::SetStar(int AValue, bool ASelected)
{
    if (AValue < 1 || AValue > 5)
        return;
    FStar[AValue - 1] = ASelected;
    Repaint();
}

void TJOVImageRatingSingleStarImage::ReInit()
{
    for (bool &s : FStar)
        s = false;
    Repaint();
}

// ---------------------------------------------------------------- layout and picture

void TJOVImageRatingSingleStarImage::Resize()
{
    TCustomPanel::Resize();
    if (!FImage)
        return;
    FImage->SetBounds(0, 0, ClientWidth(), ClientHeight());
    FShowBitmap.SetSize(FImage->Width(), FImage->Height());
    // Kept as a fraction: 150 pixels less 4 gaps of 3 give 138 / 5 = 27.6 per box. BoxRect rounds
    // from the exact product, so errors do not add up towards box 5.
    FStarWidth = (FImage->Width() - 4 * kGap) / 5.0;
    Repaint();
}

TRect TJOVImageRatingSingleStarImage::BoxRect(int I) const
{
    const int left = int(Round(I * (FStarWidth + kGap)));
    return Rect(left, 0, left + int(Round(FStarWidth)), Height());
}

int TJOVImageRatingSingleStarImage::BoxAt(int X) const
{
    const double pitch = FStarWidth + kGap;
    if (FStarWidth <= 0)
        return sspNone; // a control too narrow for its boxes has none to hit
    const int b = int(Trunc(X / pitch));
    if (b < 0 || b > 4)
        return sspNone;
    // At a pitch of 30.6, X = 58 gives b = 1 and lies within 31 to 58, so it hits box 2; X = 59
    // also gives b = 1 but falls into the gap. The test also rejects a slightly negative X, which
    // truncation turns into b = 0.
    if (Round(b * pitch) <= X && X <= Round(FStarWidth + b * pitch))
        return b + 1;
    return sspNone;
}

bool TJOVImageRatingSingleStarImage::Highlighted(int I) const
{
    const int n = FMouseOver;
    if (n == sspNone)
        return false;
    const int box = I + 1;
    // Shows before the release which range ApplyClick would set from the hovered box.
    if (FMouseOverShift & ssShift)
        return box <= n;
    if (FMouseOverShift & ssCtrl)
        return box >= n;
    return box == n;
}

void TJOVImageRatingSingleStarImage::BuildPicture()
{
    TBitmap32 &b = FShowBitmap;
    if (b.Empty())
        return;
    b.BeginUpdate();
    b.Clear(Color32(kBackground));
    TFont32 font = b.Font();
    font.Bold = true;
    font.Size = 16;
    for (int i = 0; i < 5; ++i) {
        const TRect r = BoxRect(i);
        b.FillRectS(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1, Color32(kBoxFill));
        DrawRoundedFrame(&b, r, Color32(kBoxFrame));
        TColor digit;
        int icon;
        // While the button is down the stored stars step back, so only the highlight shows what is
        // being chosen.
        if (FStar[i] && !FMouseDown) {
            digit = kDigitSelected;
            icon = 4;
        } else if (Highlighted(i)) {
            digit = kDigitHighlighted;
            icon = 4;
        } else {
            digit = kDigitPlain;
            icon = 0;
        }
        // The automatic stars are at 9 (empty) and 10 (filled) of the same list.
        if (FMode == ssmAuto)
            icon = icon == 0 ? 9 : 10;
        // The star's picture is wider than a narrow box: it stays inside the box's frame, so
        // the frame and the gaps between the boxes show.
        b.SetClipRect(Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1));
        // Centres the icon of 30 pixels: in a box from 0 to 28 it starts at -1, and the clip
        // rectangle cuts off what sticks out.
        JOVImageRatingImages()->PaintStarButton(&b, (r.Left + r.Right - 30) / 2,
                                                (r.Height() - 30) / 2, 1, icon);
        // Without this the fill and frame of the next box would still be clipped to this one.
        b.ResetClipRect();
        const QString text = QString::number(i + 1);
        // The font is set before measuring, since the extent depends on bold and size. The rim,
        // eight copies shifted by one pixel, comes first so that the digit lies on top.
        font.Color = kDigitRim;
        b.SetFont(font);
        const TSize size = b.TextExtent(text);
        const int tx = (r.Left + r.Right - size.cx) / 2;
        const int ty = (r.Top + r.Bottom - size.cy) / 2 + 1;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (dx != 0 || dy != 0)
                    b.Textout(tx + dx, ty + dy, text);
        font.Color = digit;
        b.SetFont(font);
        b.Textout(tx, ty, text);
    }
    b.EndUpdate();
}

void TJOVImageRatingSingleStarImage::Repaint()
{
    BuildPicture();
    if (!FImage)
        return;
    FImage->BeginUpdate();
    FImage->Bitmap().Assign(FShowBitmap);
    FImage->Changed();
    FImage->EndUpdate();
}

void TJOVImageRatingSingleStarImage::Paint()
{
    TCustomPanel::Paint();
}

// ---------------------------------------------------------------- mouse

void TJOVImageRatingSingleStarImage::ImageMouseDown(TShiftState Shift, int X)
{
    FMouseDown = true;
    const int box = BoxAt(X);
    // The move and release handlers do not look at the keys, so those held at the press are kept
    // here for the highlight and for ApplyClick.
    if (box != FMouseOver || (Shift & (ssShift | ssCtrl))) {
        FMouseOverShift = Shift;
        FMouseOver = box;
        Repaint();
    }
}

void TJOVImageRatingSingleStarImage::ImageMouseMove(int X)
{
    const int box = BoxAt(X);
    QString hint;
    if (box == 1) {
        hint = FHintSingle;
    } else if (box >= 2) {
        // The text comes from the language file: formatted safely, shown as it stands when it
        // does not fit one number.
        try {
            hint = Format(FHintMulti, {box});
        } catch (...) {
            hint = FHintMulti;
        }
    }
    // Set only on a change, as this runs for every mouse movement.
    if (hint != FImage->Hint())
        FImage->SetHint(hint);
    if (box != FMouseOver) {
        FMouseOver = box;
        Repaint();
    }
}

void TJOVImageRatingSingleStarImage::ImageMouseUp(int X)
{
    if (!FMouseDown)
        return;
    // The box under the release counts, not the one pressed: down on 2 and up on 4 turns over star
    // 4, and a release in a gap changes nothing. The keys are cleared only after ApplyClick has
    // read them.
    FMouseDown = false;
    ApplyClick(BoxAt(X));
    FMouseOverShift = 0;
    Repaint();
}

void TJOVImageRatingSingleStarImage::ImageMouseLeave()
{
    if (FMouseOver == sspNone)
        return;
    FMouseOver = sspNone;
    FMouseOverShift = 0;
    Repaint();
}

void TJOVImageRatingSingleStarImage::ApplyClick(int N)
{
    if (N == sspNone)
        return;
    const bool shift = FMouseOverShift & ssShift;
    const bool ctrl = FMouseOverShift & ssCtrl;
    if (shift || ctrl) {
        // Writes all five flags: Shift at 3 sets 1 to 3 and clears 4 and 5, Ctrl at 3 sets 3 to 5
        // and clears 1 and 2. A plain click turns over its own star and leaves the others.
        for (int k = 1; k <= 5; ++k)
            FStar[k - 1] = (shift && k <= N) || (ctrl && k >= N);
    } else {
        FStar[N - 1] = !FStar[N - 1];
    }
    if (OnChange)
        OnChange(this);
}
