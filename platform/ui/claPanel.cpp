/*
 * Draws a bevelled container with a caption and keeps its aligned children clear of the edges.
 * Setters that alter the border's thickness go through BordersChanged, which lays out the children
 * and repaints; caption and alignment only repaint. AdjustClientRect and Paint must count the same
 * rings, or children would cover the bevels or leave a gap.
 */
#include "claPanel.h"

TCustomPanel::TCustomPanel(QWidget *AParent) : TCustomControl(AParent)
{
    SetParentColor(false);
    SetColor(clBtnFace);
    SetBounds(0, 0, 185, 41);
}

void TCustomPanel::SetBevelOuter(TBevelCut Value)
{
    FBevelOuter = Value;
    BordersChanged();
}

void TCustomPanel::SetBevelInner(TBevelCut Value)
{
    FBevelInner = Value;
    BordersChanged();
}

void TCustomPanel::SetBevelWidth(int Value)
{
    // A width below 1 is ignored and the old one stays; a bevel is switched off with bvNone
    // instead.
    if (Value < 1)
        return;
    FBevelWidth = Value;
    BordersChanged();
}

void TCustomPanel::SetBorderWidth(int Value)
{
    if (Value < 0)
        return;
    FBorderWidth = Value;
    BordersChanged();
}

void TCustomPanel::SetCaption(const QString &Value)
{
    FCaption = Value;
    update();
}

void TCustomPanel::SetAlignment(TAlignment Value)
{
    FAlignment = Value;
    update();
}

void TCustomPanel::BordersChanged()
{
    Realign();
    update();
}

void TCustomPanel::AdjustClientRect(TRect &Rect)
{
    // With BorderWidth 3, BevelWidth 2 and both bevels on, the inset is 3 + 2 + 2 = 7 a side, so
    // 185 x 41 leaves 171 x 27.
    int inset = FBorderWidth;
    if (FBevelOuter != bvNone)
        inset += FBevelWidth;
    if (FBevelInner != bvNone)
        inset += FBevelWidth;
    Rect = ::Rect(Rect.Left + inset, Rect.Top + inset, Rect.Right - inset, Rect.Bottom - inset);
}

void TCustomPanel::Paint()
{
    TCanvas &c = Canvas();
    TRect r = ClientRect();
    const auto bevel = [&](TBevelCut cut) {
        if (cut == bvNone)
            return;
        const TColor top = cut == bvLowered ? clBtnShadow : clBtnHighlight;
        const TColor bottom = cut == bvLowered ? clBtnHighlight : clBtnShadow;
        c.Frame3D(r, top, bottom, FBevelWidth);
    };
    // The order matters: the steps share r and work from the outside in, and the fill takes what
    // they leave.
    bevel(FBevelOuter);
    c.Frame3D(r, Color(), Color(), FBorderWidth);
    bevel(FBevelInner);
    c.Brush.Color = Color();
    c.FillRect(r);
    if (!FCaption.isEmpty()) {
        c.Font = Font();
        unsigned flags = DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
        if (FAlignment == taCenter)
            flags |= DT_CENTER;
        else if (FAlignment == taRightJustify)
            flags |= DT_RIGHT;
        c.DrawText(r, flags, FCaption);
    }
}

TFrame::TFrame(QWidget *AParent) : TCustomControl(AParent)
{
    SetBounds(0, 0, 320, 240);
}
