#include "claJOVFilmstreifen.h"
#include "claControl.h"

#include "cJOVDLDataList.h"
#include "claImage32.h"
#include "claJOVScrollbar.h"
#include "claJOVThumbnail.h"
#include "uFormat.h"

#include <algorithm>

TJOVFilmstreifen::TJOVFilmstreifen(QWidget *AOwner) : TJOVThumbView(AOwner)
{
    FScrollbar->SetHeight(kBarSize);
    PlaceChildren();
    FPanelHeight = std::max(1, FBitmap.Height());
    FPanelWidth = std::max(1, int(Trunc(FBitmap.Height() / 3.0 * 4)));
    FThumbnail->SetHeight(FPanelHeight);
    FThumbnail->SetWidth(FPanelWidth);
    CalcVisible();
}

int TJOVFilmstreifen::CellWidthFor(int APanelHeight)
{
    return int(Trunc((APanelHeight - 67) / 3.0 * 4)) + 58;
}

void TJOVFilmstreifen::PlaceChildren()
{
    FScrollbar->SetBounds(-1, Height() - FScrollbar->Height() + 1, Width() + 2,
                          FScrollbar->Height());
    const int surfaceHeight = FScrollbar->Visible() ? FScrollbar->Top() - 1 : Height();
    SizeSurface(Width(), surfaceHeight);
}

void TJOVFilmstreifen::Resize()
{
    TJOVThumbView::Resize();
    if (!FScrollbar || !FImage)
        return;
    PlaceChildren();
    Layout();
}

void TJOVFilmstreifen::Layout()
{
    if (FResizeDepth > 2)
        return;
    ++FResizeDepth;
    // The position in cells, so that the same item stays at the left edge.
    const double cells = FPanelWidth >= 1 ? double(FScrollbar->Position()) / FPanelWidth : 0;
    FPanelHeight = std::max(1, FBitmap.Height());
    FPanelWidth = std::max(1, CellWidthFor(FPanelHeight));
    const int count = ItemCount();
    const int surfaceWidth = FImage->Width();
    // When the cells nearly fit, their width comes from the strip's own height, so that hiding
    // the scrollbar does not change it.
    if (List() && count * FPanelWidth - surfaceWidth < 25)
        FPanelWidth = std::max(1, CellWidthFor(Height()));
    FThumbnail->SetHeight(FPanelHeight);
    FThumbnail->SetWidth(FPanelWidth);
    if (List()) {
        FScrollbar->SetMin(0);
        if (count * FPanelWidth <= surfaceWidth) {
            FPosition = 0;
            if (FScrollbar->Visible()) {
                FScrollbar->Hide();
                PlaceChildren();
                Layout();
            } else {
                CalcVisible();
                Rebuild();
            }
        } else {
            FScrollbar->SetPageSize(std::max(1, surfaceWidth));
            FScrollbar->SetMax(count * FPanelWidth);
            const int last = FScrollbar->Max() - FScrollbar->PageSize();
            FPosition = std::max(0, std::min(int(Trunc(FPanelWidth * cells)), last));
            FScrollbar->SetPosition(FPosition);
            CalcVisible();
            if (FScrollbar->Visible()) {
                Rebuild();
            } else {
                FScrollbar->Show();
                PlaceChildren();
                Layout();
            }
        }
    }
    FScrollbar->SetSmallChange(FPanelWidth);
    FScrollbar->SetLargeChange(FPanelWidth);
    --FResizeDepth;
}

void TJOVFilmstreifen::CalcVisible()
{
    FMinVisible = FPosition / FPanelWidth;
    FMaxVisible = (FPosition + FImage->Width()) / FPanelWidth;
    ReportVisible();
}

void TJOVFilmstreifen::UpdateData()
{
    if (!List())
        return;
    CalcVisible();
    Rebuild();
}

void TJOVFilmstreifen::PaintCells(int AActiveIndex)
{
    const int end = std::min((FPosition + FBitmap.Width()) / FPanelWidth + 1, ItemCount());
    for (int index = FPosition / FPanelWidth; index < end; ++index)
        PaintCell(index, AActiveIndex);
}

void TJOVFilmstreifen::AfterPaintCells()
{
    // The frame of the mark button under the mouse stays drawn through a rebuild.
    const TPoint cursor = FImage->ScreenToClient(TMouse::CursorPos());
    const int index = IndexAt(cursor.X, cursor.Y);
    TJOVDLDataListItem *item = index >= 0 ? ItemAt(index) : nullptr;
    if (!item)
        return;
    const TPoint o = CellOrigin(index);
    const TJOVThumbArea area =
        FThumbnail->CheckMouse(o.X, o.Y, item, cursor.X - o.X, cursor.Y - o.Y, tmDoubleClick);
    if (area != taThumb)
        FThumbnail->PaintButton(o.X, o.Y, area);
}

int TJOVFilmstreifen::IndexAt(int AX, int AY) const
{
    if (AX < 0 || AY < 0 || AX >= FBitmap.Width() || AY >= FBitmap.Height())
        return -1;
    const int index = (AX + FPosition) / FPanelWidth;
    return index < ItemCount() ? index : -1;
}

TPoint TJOVFilmstreifen::CellOrigin(int AIndex) const
{
    return TPoint{AIndex * FPanelWidth - FPosition, 0};
}

void TJOVFilmstreifen::ScrollbarChanged()
{
    const int pos = FScrollbar->Position();
    if (pos > FScrollbar->Max() - FScrollbar->PageSize())
        return;
    FPosition = pos;
    CalcVisible();
    Rebuild();
}

void TJOVFilmstreifen::UpdateScrollbar()
{
    FScrollbar->SetMin(0);
    const int count = ItemCount();
    if (count * FPanelWidth <= FImage->Width()) {
        if (FScrollbar->Visible()) {
            FScrollbar->Hide();
            PlaceChildren();
            Layout();
        }
    } else {
        FScrollbar->SetMax(count * FPanelWidth);
        FScrollbar->SetPageSize(std::max(1, FImage->Width()));
        if (FPosition > FScrollbar->Max() - FScrollbar->PageSize())
            ScrollTo(FScrollbar->Max() - FScrollbar->PageSize());
        if (!FScrollbar->Visible()) {
            FScrollbar->Show();
            PlaceChildren();
            Layout();
        }
    }
    FScrollbar->SetSmallChange(FPanelWidth);
    FScrollbar->SetLargeChange(FPanelWidth);
    if (FScrollbar->Visible())
        FScrollbar->Repaint();
}

void TJOVFilmstreifen::Chanceposition(int AIndex)
{
    if (AIndex < 0)
        return;
    const int x = AIndex * FPanelWidth;
    const int edge = FPosition + FBitmap.Width();
    if (x >= FPosition && x + FPanelWidth <= edge)
        return;
    const int surfaceWidth = FImage->Width();
    const int last = FScrollbar->Max() - surfaceWidth;
    if (x < edge && edge < x + FPanelWidth && x >= FPosition) {
        ScrollTo(x + FPanelWidth - surfaceWidth);
    } else if (x >= 0 && x <= last) {
        ScrollTo(x);
    } else {
        ScrollTo(x < 0 ? 0 : last);
        CalcVisible();
    }
}

bool TJOVFilmstreifen::Wheel(TShiftState AShift, int AWheelDelta)
{
    (void)AShift;
    // While every cell fits there is nothing to scroll (the bar's range may be an old list's).
    if (!FScrollbar->Visible())
        return true;
    const int last = FScrollbar->Max() - FScrollbar->PageSize();
    if (AWheelDelta <= 0)
        ScrollTo(std::max(0, std::min(FPosition + FPanelWidth / 2, last)));
    else
        ScrollTo(std::max(FPosition - FPanelWidth / 2, 0));
    return true;
}

void TJOVFilmstreifen::SurfacePressed()
{
    if (OnClick)
        OnClick(this);
}
