#pragma once

// The thumbnail grid: the current query's list as rows of cells with a vertical scrollbar. Cells
// keep the height chosen (175 to 300 pixels, changed in steps of 10 with Shift and the wheel) and
// are stretched so that a row fills the width. Up and Down move the active item by one row. A
// layout keeps the same share of the whole length scrolled past; a row whose top lies exactly at
// the bottom edge counts as cut by it.
//
// Item i lies in row i div cells-per-row and column i mod cells-per-row; its cell's top-left
// corner is (column * cell width, row * cell height - position).
//
// Thread contract: main thread only.

#include "claJOVThumbView.h"

class TJOVThumbMatrix : public TJOVThumbView
{
public:
    static constexpr int kDefaultPanelHeight = 220;
    static constexpr int kPanelMinHeight = 175;
    static constexpr int kPanelMaxHeight = 300;
    static constexpr int kHeightStep = 10;

    explicit TJOVThumbMatrix(QWidget *AOwner = nullptr);

    int PanelImgPerRow() const { return FPanelImgPerRow; }

    // With a query and list: recomputes the visible range (which tells the cache), rebuilds and
    // shows the picture.
    void Update() { UpdateContent(); }
    // Without a query the scrollbar stays as it is.
    void UpdateScrollbar() override;
    int IndexAt(int AX, int AY) const override;
    TPoint CellOrigin(int AIndex) const override;

protected:
    int CellsPerLine() const override { return FPanelImgPerRow; }
    void PlaceChildren() override;
    void MeasureCells() override;
    double ScrollAnchor() const override;
    int AnchoredPosition(double AAnchor) const override;
    bool Wheel(TShiftState AShift, int AWheelDelta) override;
    void KeyUpDown(bool AUp) override;

private:
    int FPanelImgPerRow = 1;
    int FChosenHeight = kDefaultPanelHeight; // the cell height the user chose
};
