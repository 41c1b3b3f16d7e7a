#pragma once

// The film strip: the current query's list as one row of cells as high as the strip, with a
// horizontal scrollbar along its bottom edge. Cell widths follow the strip's height; the wheel
// scrolls (it never resizes the cells); Up and Down do nothing; every press raises OnClick; the
// mark button's frame under the mouse survives a rebuild.
//
// Item i lies at x = i * cell width - position.
//
// Thread contract: main thread only.

#include "claJOVThumbView.h"

class TJOVFilmstreifen : public TJOVThumbView
{
public:
    explicit TJOVFilmstreifen(QWidget *AOwner = nullptr);

    // The cell width a cell height asks for.
    static int CellWidthFor(int APanelHeight);

    // With a query and list: recomputes the visible range, rebuilds and shows the picture.
    void UpdateData();
    void UpdateScrollbar() override;
    void Chanceposition(int AIndex) override;
    int IndexAt(int AX, int AY) const override;
    TPoint CellOrigin(int AIndex) const override;

protected:
    void Resize() override;
    void PaintCells(int AActiveIndex) override;
    void AfterPaintCells() override;
    void CalcVisible() override;
    void ScrollbarChanged() override;
    bool Wheel(TShiftState AShift, int AWheelDelta) override;
    void SurfacePressed() override;

private:
    void PlaceChildren();
    void Layout();
};
