#pragma once

// The layout of one thumbnail cell: the three buttons of the left column, the filter strip of the
// right column, the star row, the title line and the picture area. All rectangles are relative to
// the cell's top-left corner and exclude their right and bottom edge.
//
// Thread contract: main thread only (a plain value object of the cell painter).

#include "uGeometry.h"

class TJOVThumbnailRects
{
public:
    TJOVThumbnailRects();

    int Height() const { return FHeight; }
    void SetHeight(int Value);
    int Width() const { return FWidth; }
    void SetWidth(int Value);
    bool VisibleLeft() const { return FVisibleLeft; }
    void SetVisibleLeft(bool Value) { FVisibleLeft = Value; }
    bool VisibleRight() const { return FVisibleRight; }
    void SetVisibleRight(bool Value) { FVisibleRight = Value; }
    bool VisibleRating() const { return FVisibleRating; }
    void SetVisibleRating(bool Value) { FVisibleRating = Value; }

    // The buttons while the left column shows, else (-1, -1, -1, -1).
    TRect RectInfoButton() const;
    TRect RectMarkButton() const;
    TRect RectStatusButton() const;
    // The strip while the right column shows, else (-1, -1, -1, -1).
    TRect RectFilter() const;
    // The star row as laid out, whether it shows or not.
    TRect RectRating() const { return FRectRating; }
    // Narrowed by the columns that show.
    TRect RectTitel() const;
    // Narrowed by the columns that show, and ending above the star row while it shows.
    TRect RectThumb() const;

private:
    void CalcRects();

    int FHeight = 100;
    int FWidth = 150;
    bool FVisibleLeft = true;
    bool FVisibleRight = false;
    bool FVisibleRating = false;
    TRect FRectInfoButton;
    TRect FRectMarkButton;
    TRect FRectStatusButton;
    TRect FRectFilter;
    TRect FRectRating;
    TRect FRectTitel;
    TRect FRectThumb;
};
