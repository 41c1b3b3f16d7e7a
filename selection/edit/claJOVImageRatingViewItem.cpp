/*
 * Draws one row of the rating tree and turns mouse input on its stars and fold box into callbacks.
 * Resize derives the fold box and the star area from width and level; both are kept without the
 * centring indent FOffset, so painting and hit tests add it themselves. FValue is the set rating
 * and FNewValue the preview under the mouse; the mouse handlers change them and report through
 * OnRatingMove and OnRatingClick. The row knows no other row, so carrying a value up or down the
 * tree is left to those callbacks.
 */
#include "claJOVImageRatingViewItem.h"

#include "claJOVImageRatingImages.h"
#include "claJOVLanguage.h"
#include "claStringList.h"
#include "uControlTypes.h"

#include <QFontMetrics>
#include <QLocale>
#include <QPainter>
#include <QPen>

#include <cmath>

namespace {

constexpr TColor kFrameColor = 15528952;
// Also a key: PaintStars compares the row's background with this exact colour to pick the matching
// star images.
constexpr TColor kEvenRowColor = 14740468;
constexpr int kStarPitch = 32;
// Five slots of kStarPitch; the two must change together, or StarAt could return a star above 5.
constexpr int kStarArea = 160;
constexpr int kContentBand = 350;

constexpr int kTextStar = 407;  // "Stern"
constexpr int kTextStars = 408; // "Sterne"

} // namespace

TJOVImageRatingViewItem::TJOVImageRatingViewItem(QWidget *AOwner, TJOVImageRatingImages *AImages,
                                                 int ALevel)
    : TCustomControl(AOwner), FImages(AImages), FLevel(ALevel)
{
    SetBounds(0, 0, 400, ALevel == 0 ? 36 : ALevel == 1 ? 30 : 20);
    SetShowHint(true);
    Resize();
}

bool TJOVImageRatingViewItem::InRect(const TRect &R, int X, int Y) const
{
    // All four edges count as inside, so a point on the right edge of the star area passes here
    // although StarAt gives 0 for it. Callers therefore test the star number as well.
    return R.Left + FOffset <= X && X <= R.Right + FOffset && R.Top <= Y && Y <= R.Bottom;
}

int TJOVImageRatingViewItem::StarAt(int X) const
{
    // In a row 400 wide FOffset is 25 and the star area starts at 190 + 25 = 215. X = 280 gives d
    // = 65, and 65 / 32 + 1 is star 3.
    const int d = X - (FRatingRect.Left + FOffset);
    if (d < 0 || d >= kStarArea)
        return 0;
    return d / kStarPitch + 1;
}

void TJOVImageRatingViewItem::SetBGColor(TColor AValue)
{
    FBGColor = AValue;
    update();
}

void TJOVImageRatingViewItem::SetCaption(const QString &AValue)
{
    FCaption = AValue;
    update();
}

void TJOVImageRatingViewItem::SetHasChilds(bool AValue)
{
    FHasChilds = AValue;
    update();
}

void TJOVImageRatingViewItem::SetOpen(bool AValue)
{
    FOpen = AValue;
    update();
}

void TJOVImageRatingViewItem::SetValue(double AValue)
{
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
    if (!(AValue >= 0 && AValue <= 5))
        return;
    FValue = AValue;
    update();
}

void TJOVImageRatingViewItem::SetNewValue(double AValue)
{
    if (!(AValue >= 0 && AValue <= 5))
        return;
    FNewValue = AValue;
    update();
}

void TJOVImageRatingViewItem::UpdateValue(double AValue)
{
    SetValue(AValue);
    // Reports FValue, not AValue: if SetValue refused the number, the handler gets the unchanged
    // rating.
    if (OnRatingClick)
        OnRatingClick(this, FValue);
}

void TJOVImageRatingViewItem::Resize()
{
    // A row wider than 350 centres its content: 400 gives an indent of 25. A narrower one starts
    // at the left edge.
    FOffset = Width() >= kContentBand ? (Width() - kContentBand) / 2 : 0;
    FBtnOpenCloseRect.Left = FLevel * 16 + 5;
    FBtnOpenCloseRect.Right = FLevel * 16 + 15;
    FBtnOpenCloseRect.Top = (Height() - 10) / 2;
    FBtnOpenCloseRect.Bottom = FBtnOpenCloseRect.Top + 10;
    FRatingRect = TRect{Width() - 2 * FOffset - kStarArea, 0, Width() - 2 * FOffset, Height()};
    TCustomControl::Resize();
    update();
}

void TJOVImageRatingViewItem::Paint()
{
    TCanvas &c = Canvas();
    QPainter *p = c.Painter();
    if (!p || Width() <= 2 || Height() <= 2)
        return;
    c.Brush.Color = kFrameColor;
    c.FillRect(TRect{0, 0, Width(), Height()});
    c.Brush.Color = FBGColor;
    // The one-pixel rim left from the first fill is the frame.
    c.FillRect(TRect{1, 1, Width() - 1, Height() - 1});
    PaintTreeLines(c, p);
    PaintCaption(c);
    PaintStars(c);
}

void TJOVImageRatingViewItem::PaintTreeLines(TCanvas &c, QPainter *p)
{
    // Dotted guide lines of the tree.
    QPen dotted(QColor(0x7F, 0x7F, 0x7F));
    dotted.setStyle(Qt::DotLine);
    p->setPen(dotted);
    for (int a = 0; a <= FLevel; ++a) {
        // Each line runs through the middle of its level's fold box: level 1 has its box from 21
        // to 31, and 16 + 10 is 26.
        const int x = a * 16 + FOffset + 10;
        p->drawLine(x, 0, x, Height() - 1);
    }
    const int midY = (FBtnOpenCloseRect.Top + FBtnOpenCloseRect.Bottom) / 2;
    const int midX = (FBtnOpenCloseRect.Left + FBtnOpenCloseRect.Right) / 2 + FOffset;
    p->drawLine(midX, midY, midX + 10, midY);

    if (FHasChilds) {
        TRect box = FBtnOpenCloseRect;
        // Only the local copy is moved; the member must stay without the indent, since InRect adds
        // it again.
        box.Offset(FOffset, 0);
        c.Brush.Color = kFrameColor;
        c.FillRect(box);
        p->setPen(QColor(0x7F, 0x7F, 0x7F));
        // QPainter draws a one-pixel outline one pixel past the given width and height, hence the
        // - 1.
        p->drawRect(box.Left, box.Top, box.Width() - 1, box.Height() - 1);
        p->setPen(Qt::black);
        p->drawLine(box.Left + 2, midY, box.Right - 2, midY);
        // The upright stroke turns the minus of an open row into the plus of a closed one.
        if (!FOpen)
            p->drawLine(midX, box.Top + 2, midX, box.Bottom - 2);
    }
}

void TJOVImageRatingViewItem::PaintCaption(TCanvas &c)
{
    // The caption ends where the stars begin.
    const int captionLeft = FBtnOpenCloseRect.Right + FOffset + 8;
    // 168 is the star area plus the gap of 8 before the caption. At level 0 and width 400 this
    // leaves 400 - 50 - 15 - 168 = 167, so the text runs from 48 to 215, where the stars start.
    const int captionWidth = Width() - 2 * FOffset - FBtnOpenCloseRect.Right - 168;
    if (captionWidth <= 0)
        return;
    // A caption wider than its place ends in "…"; the mouse over it shows it whole.
    const QString caption =
        QFontMetrics(QFontOf(c.Font)).elidedText(FCaption, Qt::ElideRight, captionWidth);
    // MouseMove reads this to decide whether the full caption is needed as a hint.
    FCaptionCut = caption != FCaption;
    c.Brush.Style = TCanvas::bsClear;
    c.TextOut(captionLeft, (Height() - c.TextHeight(QStringLiteral("Ag"))) / 2, caption);
    c.Brush.Style = TCanvas::bsSolid;
}

void TJOVImageRatingViewItem::PaintStars(TCanvas &c)
{
    // Stars: empty in every slot, the hover preview, then the value on top.
    const TImageList &list = FLevel <= 0   ? FImages->ListBigStars
                             : FLevel == 1 ? FImages->ListMedStars
                                           : FImages->ListLowStars;
    int empty = 1, value = 3, hover = 5;
    if (FIdentifier <= 0 && FLevel <= 0) {
        empty = 6;
        value = 7;
        hover = 8;
    } else if (FBGColor == kEvenRowColor) {
        empty = 0;
        value = 2;
        hover = 4;
    }
    const int starWidth = list.Width();
    auto slotLeft = [&](int i) {
        return FRatingRect.Left + FOffset + i * kStarPitch + (36 - starWidth) / 2;
    };
    auto drawLayer = [&](int AIndex, double AValue) {
        if (AValue <= 0)
            return;
        const QImage star = list.ToImage(AIndex);
        // A value of 3.4 fills slots 0 to 2; slot 3 gets lround(0.4 / 0.05) = 8 twentieths of the
        // star's width, cut from its left side. At 5 no slot is left for a fraction.
        const int whole = int(std::trunc(AValue));
        for (int i = 0; i < 5; ++i) {
            if (i < whole) {
                c.DrawImage(slotLeft(i), 2, star);
            } else if (i == whole) {
                const int h = int(std::lround((AValue - whole) / 0.05));
                if (h > 0)
                    c.DrawImage(slotLeft(i), 2, star.copy(0, 0, starWidth * h / 20, star.height()));
            }
        }
    };
    const QImage emptyStar = list.ToImage(empty);
    for (int i = 0; i < 5; ++i)
        c.DrawImage(slotLeft(i), 2, emptyStar);
    drawLayer(hover, FNewValue);
    drawLayer(value, FValue);
}

void TJOVImageRatingViewItem::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (InRect(FBtnOpenCloseRect, X, Y))
        FBtnOpenCloseMode = bmDown;
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TJOVImageRatingViewItem::MouseMove(TShiftState Shift, int X, int Y)
{
    const bool inStars = InRect(FRatingRect, X, Y);
    if (inStars && FLanguage) {
        // Two significant digits are shown, so a mean of 3.6667 reads as 3.7. The singular is used
        // only when the value is exactly 1.
        const QString unit = FLanguage->Text(FValue == 1 ? kTextStar : kTextStars);
        SetHint(QLocale().toString(FValue, 'g', 2) + QLatin1Char(' ') + unit);
    } else if (!inStars && FCaptionCut && X < FRatingRect.Left + FOffset) {
        SetDataHint(FCaption);
    } else {
        SetHint(QString());
    }
    if (FEnabled) {
        const int s = inStars ? StarAt(X) : 0;
        if (inStars && s > 0) {
            // Reports only when the star under the mouse changes, not on each pixel of movement.
            if (s != FNewValue) {
                SetNewValue(s);
                if (OnRatingMove)
                    OnRatingMove(this, s);
            }
        } else if (FNewValue != 0) {
            SetNewValue(0);
            if (OnRatingMove)
                OnRatingMove(this, 0);
        }
    }
    TCustomControl::MouseMove(Shift, X, Y);
}

void TJOVImageRatingViewItem::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbLeft) {
        // Folding needs both the press and the release inside the box. FOpen is switched first, so
        // the handler already reads the new state.
        if (InRect(FBtnOpenCloseRect, X, Y) && FBtnOpenCloseMode == bmDown) {
            FBtnOpenCloseMode = bmClear;
            SetOpen(!FOpen);
            if (OnOpenCloseClick)
                OnOpenCloseClick(this);
        }
        // Disarms the box also when the button was released elsewhere; otherwise a later release
        // over it would fold the row without a press there.
        FBtnOpenCloseMode = bmClear;
        const int s = StarAt(X);
        // Clicking the star that equals the value does nothing, but a mean of 3.4 clicked on star
        // 3 becomes 3. A click can't set 0.
        if (FEnabled && InRect(FRatingRect, X, Y) && s > 0 && s != FValue) {
            SetValue(s);
            if (OnRatingClick)
                OnRatingClick(this, s);
        }
    } else if (Button == mbRight && FEnabled) {
        const TPoint at = ClientToScreen(TPoint{X, Y});
        // While the menu handler runs, the mouse may leave the row; the flag stops MouseLeave from
        // dropping the preview meanwhile. The guard below clears it on every way out of this
        // block.
        FPopUpHold = true;
        struct Reset
        {
            bool &Flag;
            ~Reset() { Flag = false; }
        } reset{FPopUpHold};
        if (OnPopUpMenu)
            OnPopUpMenu(this, at.X, at.Y);
        SetNewValue(0);
        if (OnRatingMove)
            OnRatingMove(this, 0);
    }
    TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TJOVImageRatingViewItem::MouseLeave()
{
    // Doesn't ask for FEnabled, so a preview is also removed from a row that was disabled under
    // the mouse.
    if (FNewValue != 0 && !FPopUpHold) {
        FNewValue = 0;
        update();
        if (OnRatingMove)
            OnRatingMove(this, 0);
    }
    TCustomControl::MouseLeave();
}
