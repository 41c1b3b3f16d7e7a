/*
 * Arranges the items as rows of equal cells that scroll vertically. The chosen cell height decides
 * how many cells fit in a row, and MeasureCells stores that count in FPanelImgPerRow, which hit
 * testing, cell placement and the up and down keys share. The surface has to be sized before the
 * cells are measured from its width.
 */
#include "claJOVThumbMatrix.h"

#include "cJOVDLDataList.h"
#include "claImage32.h"
#include "claJOVScrollbar.h"
#include "uFormat.h"

#include <algorithm>

TJOVThumbMatrix::TJOVThumbMatrix(QWidget *AOwner)
    : TJOVThumbView(AOwner, Axis{.Vertical = true, .EdgeLineIsCut = true})
{
    PlaceChildren();
    Layout();
}

void TJOVThumbMatrix::PlaceChildren()
{
    TJOVScrollbar *bar = Scrollbar();
    // The bar reaches one pixel past the right, top and bottom edges, which clips its rim there.
    bar->SetBounds(Width() - bar->Width() + 1, -1, bar->Width(), Height() + 2);
    const int surfaceWidth = bar->Visible() ? bar->Left() : Width();
    SizeSurface(surfaceWidth, Height());
}

void TJOVThumbMatrix::MeasureCells()
{
    // A width of 510 with cells of 120 gives 4 per row, widened to 127 each, and 2 pixels stay
    // over.
    const int width = PictureWidth();
    FPanelImgPerRow = std::max(1, width / CellWidthFor(FChosenHeight));
    // A surface narrower than one cell still shows one cell per row, as wide as the surface.
    SetCellSize(std::max(1, int(Trunc(double(width) / FPanelImgPerRow))), FChosenHeight);
    CalcVisible();
}

double TJOVThumbMatrix::ScrollAnchor() const
{
    return Scrollbar()->Max();
}

int TJOVThumbMatrix::AnchoredPosition(double AAnchor) const
{
    // A position of 300 under an old maximum of 1200 becomes 400 when the maximum grows to 1600.
    // AAnchor is the divisor and has to be non-zero.
    return int(Trunc(double(Position()) * Scrollbar()->Max() / AAnchor));
}

int TJOVThumbMatrix::IndexAt(int AX, int AY) const
{
    if (AX < 0 || AY < 0 || AX >= PictureWidth() || AY >= PictureHeight())
        return -1;
    const int col = AX / PanelWidth();
    // The few pixels right of the last column belong to no cell.
    if (col >= FPanelImgPerRow)
        return -1;
    // With 4 cells of 125 x 100 per row and a position of 250, the point (260, 70) lies in column
    // 2 and row 320 / 100 = 3, which is index 14. CellOrigin turns 14 back into (250, 50).
    const int index = ((AY + Position()) / PanelHeight()) * FPanelImgPerRow + col;
    return index < ItemCount() ? index : -1;
}

TPoint TJOVThumbMatrix::CellOrigin(int AIndex) const
{
    return TPoint{(AIndex % FPanelImgPerRow) * PanelWidth(),
                  (AIndex / FPanelImgPerRow) * PanelHeight() - Position()};
}

void TJOVThumbMatrix::UpdateScrollbar()
{
    if (Query())
        TJOVThumbView::UpdateScrollbar();
}

bool TJOVThumbMatrix::Wheel(TShiftState AShift, int AWheelDelta)
{
    if (!(AShift & ssShift))
        return TJOVThumbView::Wheel(AShift, AWheelDelta);
    // A negative or zero delta enlarges the cells, a positive one shrinks them. A step past a
    // limit is dropped, not cut short to it.
    if (AWheelDelta <= 0) {
        if (FChosenHeight + kHeightStep <= kPanelMaxHeight)
            FChosenHeight += kHeightStep;
    } else if (FChosenHeight - kHeightStep >= kPanelMinHeight) {
        FChosenHeight -= kHeightStep;
    }
    Layout();
    return true;
}

// A step of one row's length keeps the column.
void TJOVThumbMatrix::KeyUpDown(bool AUp)
{
    if (TJOVDLDataList *list = List())
        list->NavGoto(AUp ? -FPanelImgPerRow : FPanelImgPerRow);
}
