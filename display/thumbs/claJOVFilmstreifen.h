#pragma once

// The film strip: the current query's list as one row of cells as high as the strip, with a
// horizontal scrollbar along its bottom edge. Cell widths follow the strip's height; the wheel
// scrolls (it never resizes the cells); Up and Down do nothing; every press raises OnClick; the
// mark button's frame under the mouse survives a rebuild. A layout keeps the same item at the
// left edge; a cell starting exactly at the right edge counts as beyond it.
//
// Item i lies at x = i * cell width - position.
//
// Thread contract: main thread only.

#include "claJOVThumbView.h"

class TJOVFilmstreifen : public TJOVThumbView
{
public:
    explicit TJOVFilmstreifen(QWidget *AOwner = nullptr);

    // With a query and list: recomputes the visible range, rebuilds and shows the picture.
    void UpdateData() { UpdateContent(); }
    int IndexAt(int AX, int AY) const override;
    TPoint CellOrigin(int AIndex) const override;

protected:
    void PlaceChildren() override;
    void MeasureCells() override;
    double ScrollAnchor() const override;
    int AnchoredPosition(double AAnchor) const override;
    void AfterPaintCells() override;
    void SurfacePressed() override;
};
