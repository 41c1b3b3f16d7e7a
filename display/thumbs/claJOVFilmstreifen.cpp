#include "claJOVFilmstreifen.h"
#include "claControl.h"

#include "claImage32.h"
#include "claJOVScrollbar.h"
#include "claJOVThumbnail.h"
#include "uFormat.h"

#include <algorithm>

TJOVFilmstreifen::TJOVFilmstreifen(QWidget *AOwner)
    : TJOVThumbView(AOwner, Axis{.Vertical = false, .EdgeLineIsCut = false})
{
    PlaceChildren();
    const int height = PictureHeight();
    SetCellSize(std::max(1, int(Trunc(height / 3.0 * 4))), std::max(1, height));
    CalcVisible();
}

void TJOVFilmstreifen::PlaceChildren()
{
    TJOVScrollbar *bar = Scrollbar();
    bar->SetBounds(-1, Height() - bar->Height() + 1, Width() + 2, bar->Height());
    const int surfaceHeight = bar->Visible() ? bar->Top() - 1 : Height();
    SizeSurface(Width(), surfaceHeight);
}

void TJOVFilmstreifen::MeasureCells()
{
    const int height = std::max(1, PictureHeight());
    int width = std::max(1, CellWidthFor(height));
    // When the cells nearly fit, their width comes from the strip's own height, so that hiding
    // the scrollbar does not change it.
    if (List() && ItemCount() * width - Surface()->Width() < 25)
        width = std::max(1, CellWidthFor(Height()));
    SetCellSize(width, height);
}

double TJOVFilmstreifen::ScrollAnchor() const
{
    // The position in cells, so that the same item stays at the left edge.
    return PanelWidth() >= 1 ? double(Scrollbar()->Position()) / PanelWidth() : 0;
}

int TJOVFilmstreifen::AnchoredPosition(double AAnchor) const
{
    return int(Trunc(PanelWidth() * AAnchor));
}

void TJOVFilmstreifen::AfterPaintCells()
{
    // The frame of the mark button under the mouse stays drawn through a rebuild.
    const TPoint cursor = Surface()->ScreenToClient(TMouse::CursorPos());
    const int index = IndexAt(cursor.X, cursor.Y);
    TJOVDLDataListItem *item = index >= 0 ? ItemAt(index) : nullptr;
    if (!item)
        return;
    const TPoint o = CellOrigin(index);
    const TJOVThumbArea area =
        Thumbnail()->CheckMouse(o.X, o.Y, item, cursor.X - o.X, cursor.Y - o.Y, tmDoubleClick);
    if (area != taThumb)
        Thumbnail()->PaintButton(o.X, o.Y, area);
}

int TJOVFilmstreifen::IndexAt(int AX, int AY) const
{
    if (AX < 0 || AY < 0 || AX >= PictureWidth() || AY >= PictureHeight())
        return -1;
    const int index = (AX + Position()) / PanelWidth();
    return index < ItemCount() ? index : -1;
}

TPoint TJOVFilmstreifen::CellOrigin(int AIndex) const
{
    return TPoint{AIndex * PanelWidth() - Position(), 0};
}

void TJOVFilmstreifen::SurfacePressed()
{
    if (OnClick)
        OnClick(this);
}
