#include "claJOVThumbMatrix.h"

#include "cJOVDLDataList.h"
#include "claImage32.h"
#include "claJOVScrollbar.h"
#include "claJOVThumbnail.h"
#include "uFormat.h"

#include <algorithm>
#include <cmath>

TJOVThumbMatrix::TJOVThumbMatrix(QWidget *AOwner) : TJOVThumbView(AOwner)
{
    FScrollbar->SetKind(sbVertical);
    FScrollbar->SetWidth(kBarSize);
    FPanelHeight = kDefaultPanelHeight;
    FThumbnail->SetHeight(FPanelHeight);
    PlaceChildren();
    Layout();
}

int TJOVThumbMatrix::CellWidthFor(int APanelHeight)
{
    return int(Trunc((APanelHeight - 67) / 3.0 * 4)) + 58;
}

int TJOVThumbMatrix::Rows() const
{
    return (ItemCount() + FPanelImgPerRow - 1) / FPanelImgPerRow;
}

void TJOVThumbMatrix::PlaceChildren()
{
    FScrollbar->SetBounds(Width() - FScrollbar->Width() + 1, -1, FScrollbar->Width(), Height() + 2);
    const int surfaceWidth = FScrollbar->Visible() ? FScrollbar->Left() : Width();
    SizeSurface(surfaceWidth, Height());
}

void TJOVThumbMatrix::Resize()
{
    TJOVThumbView::Resize();
    if (!FScrollbar || !FImage)
        return;
    PlaceChildren();
    Layout();
}

void TJOVThumbMatrix::Layout()
{
    // Showing or hiding the scrollbar runs the layout once more; it settles at the second run.
    if (FResizeDepth > 2)
        return;
    ++FResizeDepth;
    const int w0 = CellWidthFor(FPanelHeight);
    FPanelImgPerRow = std::max(1, FBitmap.Width() / w0);
    // A surface narrower than one cell still shows one cell per row, as wide as the surface.
    FPanelWidth = std::max(1, int(Trunc(double(FBitmap.Width()) / FPanelImgPerRow)));
    FThumbnail->SetHeight(FPanelHeight);
    FThumbnail->SetWidth(FPanelWidth);
    CalcVisible();
    if (List()) {
        const int rows = Rows();
        const int surfaceHeight = FImage->Height();
        if (rows * FPanelHeight <= surfaceHeight) {
            // Everything fits: the picture starts at the first row again.
            FPosition = 0;
            if (FScrollbar->Visible()) {
                FScrollbar->Hide();
                PlaceChildren();
                Layout();
            } else {
                CalcVisible();
                Rebuild();
                FScrollbar->Repaint();
            }
        } else {
            const int oldMax = FScrollbar->Max();
            const int newMax = rows * FPanelHeight;
            FScrollbar->SetMax(newMax);
            FScrollbar->SetPageSize(std::max(1, surfaceHeight));
            if (oldMax > 0) {
                const int pos = int(std::min<std::int64_t>(
                    Trunc(double(FPosition) * newMax / oldMax), newMax - surfaceHeight));
                FPosition = std::max(0, pos);
                FScrollbar->SetPosition(FPosition);
                CalcVisible();
            }
            if (FScrollbar->Visible()) {
                Rebuild();
                FScrollbar->Repaint();
            } else {
                FScrollbar->Show();
                PlaceChildren();
                Layout();
            }
        }
    }
    FScrollbar->SetSmallChange(FPanelHeight);
    FScrollbar->SetLargeChange(FPanelHeight);
    --FResizeDepth;
}

void TJOVThumbMatrix::CalcVisible()
{
    FMinVisible = (FPosition / FPanelHeight) * FPanelImgPerRow;
    FMaxVisible = ((FBitmap.Height() + FPosition) / FPanelHeight + 1) * FPanelImgPerRow - 1;
    ReportVisible();
}

void TJOVThumbMatrix::Update()
{
    if (!List())
        return;
    CalcVisible();
    Rebuild();
}

void TJOVThumbMatrix::PaintCells(int AActiveIndex)
{
    const int count = ItemCount();
    const int firstRow = FPosition / FPanelHeight;
    const int lastRow = (FPosition + FBitmap.Height()) / FPanelHeight;
    for (int row = firstRow; row <= lastRow; ++row)
        for (int col = 0; col < FPanelImgPerRow; ++col) {
            const int index = row * FPanelImgPerRow + col;
            if (index >= 0 && index < count)
                PaintCell(index, AActiveIndex);
        }
}

int TJOVThumbMatrix::IndexAt(int AX, int AY) const
{
    if (AX < 0 || AY < 0 || AX >= FBitmap.Width() || AY >= FBitmap.Height())
        return -1;
    const int col = AX / FPanelWidth;
    // The few pixels right of the last column belong to no cell.
    if (col >= FPanelImgPerRow)
        return -1;
    const int index = ((AY + FPosition) / FPanelHeight) * FPanelImgPerRow + col;
    return index < ItemCount() ? index : -1;
}

TPoint TJOVThumbMatrix::CellOrigin(int AIndex) const
{
    return TPoint{(AIndex % FPanelImgPerRow) * FPanelWidth,
                  (AIndex / FPanelImgPerRow) * FPanelHeight - FPosition};
}

void TJOVThumbMatrix::ScrollbarChanged()
{
    const int pos = FScrollbar->Position();
    if (pos > FScrollbar->Max() - FScrollbar->PageSize())
        return;
    FPosition = pos;
    CalcVisible();
    Rebuild();
}

void TJOVThumbMatrix::UpdateScrollbar()
{
    if (!FQuery)
        return;
    const int rows = Rows();
    if (rows * FPanelHeight <= FImage->Height()) {
        if (FScrollbar->Visible()) {
            FScrollbar->Hide();
            PlaceChildren();
            Layout();
        }
    } else {
        FScrollbar->SetMax(rows * FPanelHeight);
        FScrollbar->SetPageSize(std::max(1, FImage->Height()));
        if (FPosition > FScrollbar->Max() - FScrollbar->PageSize())
            ScrollTo(FScrollbar->Max() - FScrollbar->PageSize());
        if (!FScrollbar->Visible()) {
            FScrollbar->Show();
            PlaceChildren();
            Layout();
        }
    }
    FScrollbar->SetSmallChange(FPanelHeight);
    FScrollbar->SetLargeChange(FPanelHeight);
    if (FScrollbar->Visible())
        FScrollbar->Repaint();
}

void TJOVThumbMatrix::Chanceposition(int AIndex)
{
    if (AIndex < 0)
        return;
    const int y = (AIndex / FPanelImgPerRow) * FPanelHeight;
    const int bottom = FPosition + FBitmap.Height();
    if (y >= FPosition && y + FPanelHeight <= bottom)
        return;
    const int surfaceHeight = FImage->Height();
    const int last = FScrollbar->Max() - surfaceHeight;
    if (y >= FPosition && y <= bottom && y + FPanelHeight > bottom) {
        ScrollTo(y + FPanelHeight - surfaceHeight);
    } else if (y >= 0 && y <= last) {
        ScrollTo(y);
    } else {
        ScrollTo(y < 0 ? 0 : last);
        CalcVisible();
    }
}

bool TJOVThumbMatrix::Wheel(TShiftState AShift, int AWheelDelta)
{
    if (AShift & ssShift) {
        if (AWheelDelta <= 0) {
            if (FPanelHeight + kHeightStep <= kPanelMaxHeight)
                FPanelHeight += kHeightStep;
        } else if (FPanelHeight - kHeightStep >= kPanelMinHeight) {
            FPanelHeight -= kHeightStep;
        }
        Layout();
        return true;
    }
    if (!FScrollbar->Visible())
        return true;
    const int last = FScrollbar->Max() - FScrollbar->PageSize();
    if (AWheelDelta <= 0)
        ScrollTo(std::min(FPosition + FPanelHeight / 2, last));
    else
        ScrollTo(std::max(FPosition - FPanelHeight / 2, 0));
    return true;
}

void TJOVThumbMatrix::KeyUpDown(bool AUp)
{
    if (TJOVDLDataList *list = List())
        list->NavGoto(AUp ? -FPanelImgPerRow : FPanelImgPerRow);
}
