#pragma once

// What the thumbnail grid and the film strip share: the current query's list shown as cells that
// one cell painter draws into an off-screen bitmap, copied onto a drawing surface beside an
// owner-drawn scrollbar; the visible range reported to the query's thumbnail cache; the keyboard,
// the mouse over the cells (hover, buttons, hints, popups, marking, context menu, double click)
// and the events to the host; and the scrolling along one axis, where lines of cells follow each
// other (rows down the grid, single cells across the strip): the visible range, the scrollbar's
// range and visibility, the position kept through a layout, bringing a line into view and the
// wheel. The descendants give what differs: how many cells a line holds and how large they are,
// where the scrollbar lies, which point of the list a layout keeps in view, and the cell under a
// point.
//
// Items are taken from the list by position whenever they are needed and never kept, so a list
// that changed under the view never hands a freed item to the painter; a position beyond the list
// (an item removed while its thumbnail was on its way) is simply not painted.
//
// Thread contract: main thread only.

#include "claBitmap32.h"
#include "claPanel.h"
#include "uJOVOptionenTypes.h"
#include "uJOVThumbTypes.h"
#include "uJOVTypes.h"

#include <memory>
#include <vector>

class TAction;
class TImage32;
class TImageList;
class TJOVDLDataList;
class TJOVDLDataListItem;
class TJOVDLQuery;
class TJOVImageRatingStarImage;
class TJOVLanguage;
class TJOVScrollbar;
class TJOVThumbnail;
class TTimer;
class TZQRastol;

class TJOVThumbView : public TCustomPanel
{
public:
    static constexpr TColor kColorBack = 15528952;
    static constexpr int kBarSize = 17;
    // Language texts of the hints: the view count's unit, the information, mark and status button.
    static constexpr int kTextViews = 179;
    static constexpr int kTextInfoHint = 180;
    static constexpr int kTextMarkHint = 181;
    static constexpr int kTextStatusHint = 182;

    ~TJOVThumbView() override;

    TJOVDLQuery *Query() const { return FQuery; }
    void SetQuery(TJOVDLQuery *Value); // not owned
    TZQRastol *Rastol() const { return FRastol; }
    void SetRastol(TZQRastol *Value); // not owned
    TJOVLanguage *Language() const { return FLanguage; }
    void SetLanguage(TJOVLanguage *Value); // not owned
    const TImageList *ImageRatings() const { return FImageRatings; }
    void SetImageRatings(const TImageList *Value); // not owned
    const TImageList *ButtonImageList() const { return FButtonImageList; }
    void SetButtonImageList(const TImageList *Value); // not owned
    bool OptShowGray() const { return FOptShowGray; }
    void SetOptShowGray(bool Value);
    TConfigRating OptShowRating() const { return FOptShowRating; }
    void SetOptShowRating(TConfigRating Value);
    TAction *AcMarkImage() const { return FAcMarkImage; }
    void SetAcMarkImage(TAction *Value) { FAcMarkImage = Value; } // not owned

    int MinVisible() const { return FMinVisible; }
    int MaxVisible() const { return FMaxVisible; }
    int Position() const { return FPosition; }
    int PanelWidth() const { return FPanelWidth; }
    int PanelHeight() const { return FPanelHeight; }
    int MouseIndex() const { return FMouseIndex; }

    // Rebuilds the picture and shows it. A view whose window is not on the screen only notes that
    // its picture is due: it is built at the first paint or when the picture is asked for, so that
    // the sizes a window passes through while it is made cost no picture each.
    void Repaint() override;
    // Paints the cell of one item anew (its thumbnail arrived) and shows it.
    void UpdateThumbnail(int AIndex);
    // The item at AIndex got new data while an UpdateChangedCells is already to come in this
    // event-loop turn: its cell is painted then, once, wherever the item stands by then (the
    // items around it may still move in the same turn), instead of now. An index outside the
    // visible range is ignored, as by UpdateThumbnail.
    void NoteItemChanged(int AIndex);
    // Whether items noted by NoteItemChanged still wait for their cells to be painted.
    bool ItemsNoted() const { return !FNoted.empty(); }
    // The filter result of the item at display index AIndex arrived: a visible cell is painted
    // anew with the item's filter state (strip, dimming). While the list is sorted by filter
    // matches a result may move items, so the whole picture is rebuilt instead: at most once per
    // kFilterRebuildInterval while results stream in, and at once when the pass ends.
    void FilterResultArrived(int AIndex);
    // The filter pass ended: a rebuild still to come happens now.
    void FilterPassEnded();
    // Whether a rebuild for filter results is still to come.
    bool FilterRebuildPending() const;
    // Whether the picture built last would now show other items, in another order, with other
    // titles, another active item or another item count: the list changed where it is seen.
    // Items that changed in place without moving (a shooting date read while the list is sorted
    // by title) leave the picture as it is. A picture that is due shows the list as it is then.
    bool ShownItemsChanged() const;
    // After items moved in the list (sort values changed): with the picture's layout unchanged
    // (size, cells, position, item count, focus) only the cells whose item, title or active state
    // changed, or whose item was noted (NoteItemChanged), are painted anew (each once) and shown,
    // the picture left as a whole build would make it; else the whole picture is built anew. The
    // visible range is reported to the cache anew unless the items seen are the ones shown; the
    // notes are used up.
    void UpdateChangedCells();
    // Pictures of the whole view built so far.
    int Rebuilds() const { return FRebuilds; }
    // UpdateChangedCells calls so far that painted cells whose item, title or active state had
    // changed, and those cells (a noted cell whose item stayed is counted by CellsPainted only).
    int PartialUpdates() const { return FPartialUpdates; }
    int CellsRepainted() const { return FCellsRepainted; }
    // Cells painted so far, by whole builds and single updates together.
    int CellsPainted() const { return FCellsPainted; }
    static constexpr int kFilterRebuildInterval = 100; // milliseconds
    // The cell width a cell height asks for (before the grid stretches its cells).
    static int CellWidthFor(int APanelHeight);
    // The scrollbar after the list changed: while every line fits a shown bar is hidden, else its
    // range covers all lines, the position is pulled back into it and a hidden bar is shown;
    // showing or hiding it lays out again.
    virtual void UpdateScrollbar();
    // Scrolls so that the item's line is wholly visible: a line cut by the far edge is brought in
    // flush with that edge, any other to the near edge (or as near as the range allows).
    void Chanceposition(int AIndex);

    // The list position at a point of the surface, -1 where there is no listed item.
    virtual int IndexAt(int AX, int AY) const = 0;
    // The top-left corner of an item's cell in the bitmap.
    virtual TPoint CellOrigin(int AIndex) const = 0;

    TJOVScrollbar *Scrollbar() const { return FScrollbar; }
    TImage32 *Surface() const { return FImage; }
    // The picture as it shows (built first when it is due).
    const TBitmap32 &Picture()
    {
        BuildStalePicture();
        return FBitmap;
    }
    // Whether the picture waits for the first paint or for being asked for.
    bool PictureDue() const { return FPictureStale; }
    TJOVThumbnail *Thumbnail() const { return FThumbnail.get(); }
    TJOVImageRatingStarImage *StarImage() const { return FStarImage.get(); }

    TOnImageDblClickEvent OnImageDblClick;
    TOnPopUpMenu OnPopUpMenu;
    TOnPaintThumbnail OnPaintThumbnail;
    // An edit in place: the sender is the popup that holds the edited value; the item still holds
    // the stored one (whoever saves the value updates it).
    TOnChangeDataListItem OnChangeTitel;
    TOnChangeDataListItem OnChangeRating;

protected:
    // How a descendant's lines of cells follow each other along the scroll axis.
    struct Axis
    {
        // Rows down the view with a vertical scrollbar; else cells across it with a horizontal one.
        bool Vertical = true;
        // A line starting exactly at the far edge of the picture counts as cut by that edge (it
        // is brought in flush with it) rather than as beyond it (brought to the near edge).
        bool EdgeLineIsCut = true;
    };
    TJOVThumbView(QWidget *AOwner, Axis AAxis);

    TJOVDLDataList *List() const;
    int ItemCount() const;
    TJOVDLDataListItem *ItemAt(int AIndex) const;
    // Paints one listed cell at its place.
    void PaintCell(int AIndex, int AActiveIndex);
    // The picture's size (the surface's), whether or not the picture is due.
    int PictureWidth() const { return FBitmap.Width(); }
    int PictureHeight() const { return FBitmap.Height(); }
    // After the cells are painted (the strip redraws the mark button under the mouse).
    virtual void AfterPaintCells() {}
    void Rebuild();
    // With a list: the visible range anew, then the picture rebuilt and shown.
    void UpdateContent();
    // The visible range, reported to the query's cache.
    void CalcVisible();
    // The surface and the bitmap take their new size (at most the control's client area).
    void SizeSurface(int AWidth, int AHeight);
    void ScrollTo(int APosition);
    // The cells' size; the cell painter paints at that size.
    void SetCellSize(int AWidth, int AHeight);

    // The cells of one line across the scroll axis: a row of the grid, one cell of the strip.
    virtual int CellsPerLine() const { return 1; }
    // The scrollbar and the surface take their places in the control.
    virtual void PlaceChildren() = 0;
    // The cells take their size for the present surface.
    virtual void MeasureCells() = 0;
    // What a layout keeps in view, taken before the cells change size, and the position it asks
    // for once they have it (the scrollbar's new range is set by then).
    virtual double ScrollAnchor() const = 0;
    virtual int AnchoredPosition(double AAnchor) const = 0;
    // The cells measured, then with a list the scrollbar fitted to the lines: hidden while they
    // all fit (position 0), else its range set and the anchored position taken. Showing or
    // hiding the bar places the children and lays out once more; it settles at the second run.
    void Layout();
    // The wheel; true when the turn was handled. Here it scrolls half a line, only while the
    // scrollbar shows: a turn towards the user (delta 0 or less) on, one away back.
    virtual bool Wheel(TShiftState AShift, int AWheelDelta);
    // Up and Down; nothing in a single row.
    virtual void KeyUpDown(bool AUp) {}
    // Every mouse press on the surface (the strip raises OnClick).
    virtual void SurfacePressed() {}

    void Resize() override;
    void KeyDown(int &Key, TShiftState Shift) override;
    void DoEnter() override;
    void DoExit() override;
    bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;

private:
    // Along the scroll axis: a line's length, the picture's and the surface's length, and the
    // length of all lines.
    int LineLength() const;
    int PictureLength() const;
    int SurfaceLength() const;
    int ContentLength() const;
    void ShowScrollbar(bool AShow);
    void ScrollbarChanged();
    TJOVThumbMark MarkOf(TJOVDLDataListItem *AItem);
    // Fills the bitmap, draws the focus frame and paints the visible cells.
    void BuildPicture();
    // The background wherever the cells painted over it leave it.
    void ClearBackground();
    // The focus frame, clipped to the bitmap's clip rectangle.
    void DrawFocusFrame();
    // Whether the picture built last has the layout the view has now.
    bool SameLayoutAsShown() const;
    // Paints anew (and shows) the visible cells whose item, title or active state differs from the
    // picture's, or whose item was noted; the layout is the picture's.
    void PaintChangedCells(const TJOVDLDataList &AList);
    void PaintCells(int AActiveIndex);
    // Paints the listed cells of the lines AFirstLine to ALastLine.
    void PaintLines(int AFirstLine, int ALastLine, int AActiveIndex);
    // What the picture shows now, noted after it was built.
    void NoteShown(int AActiveIndex, bool AFocused);
    // After the position moved from AOldPosition: the pixels of the cells that stay move with it
    // and only the lines of cells that come in are painted, the picture left as a whole build at
    // the new position would make it, and shown. False (nothing done) where the picture shown is
    // not the whole build of the old position as the list is now, or nothing of it stays.
    bool ScrollPicture(int AOldPosition);
    bool CanScrollPicture(int AOldPosition) const;
    // The part of the picture from AStart to AEnd along the scroll axis, across its whole width.
    TRect AlongAxis(int AStart, int AEnd) const;
    // Draws an edge of the focus frame anew over the pixels of AEdge (outside the cells' painted
    // parts).
    void RedrawFrameEdge(const TRect &AEdge);
    // Clears the cell at AOrigin to the background within the clip rectangle; where an item is
    // painted over it (AItemPainted) only the margin the cell painter leaves.
    void ClearCell(TPoint AOrigin, bool AItemPainted);
    void CopyPicture();
    // The picture's pixels into the surface's bitmap.
    void CopyPixels();
    // The surface lets go of the pixels it shares with the picture (it is shown them again before
    // the next paint).
    void ReleaseShownPixels();
    // Builds the picture that waits for the first paint and hands it to the surface.
    void BuildStalePicture();
    // Copies only a part of the picture (one cell that changed).
    void CopyPicture(const TRect &ARect);
    void SurfaceMouseDown(TMouseButton AButton, TShiftState AShift, int AX, int AY);
    void SurfaceMouseMove(int AX, int AY);
    void SurfaceMouseUp(TMouseButton AButton, TShiftState AShift, int AX, int AY);
    void SurfaceDblClick();
    // The index under the mouse changes: the old cell is cleared, the new one lit.
    void MouseToIndex(int AIndex);
    QString HintOf(TJOVDLDataListItem *AItem, TJOVThumbArea AArea) const;
    void ShowHint(const QString &AHint);
    void RunMarkAction();

    const Axis FAxis;
    TJOVDLQuery *FQuery = nullptr;       // not owned
    TZQRastol *FRastol = nullptr;        // not owned
    TJOVScrollbar *FScrollbar = nullptr; // child control
    TImage32 *FImage = nullptr;          // child control
    TBitmap32 FBitmap;
    std::unique_ptr<TJOVImageRatingStarImage> FStarImage;
    std::unique_ptr<TJOVThumbnail> FThumbnail;
    TJOVLanguage *FLanguage = nullptr;            // not owned
    const TImageList *FImageRatings = nullptr;    // not owned
    const TImageList *FButtonImageList = nullptr; // not owned
    int FPanelWidth = 1;
    int FPanelHeight = 1;
    int FPosition = 0;
    bool FOptShowGray = false;
    TConfigRating FOptShowRating = conRatingNone;
    int FMinVisible = 0;
    int FMaxVisible = -1;
    TAction *FAcMarkImage = nullptr; // not owned
    int FMouseIndex = -1;
    int FResizeDepth = 0;
    bool FPictureStale = false;       // built at the first paint or when asked for
    TTimer *FFilterRebuild = nullptr; // child object; runs while a rebuild is to come
    // What the picture built last showed: the items of its visible range (not owned; compared
    // only, never used) with their titles, the active position and the item count.
    struct Shown
    {
        int Count = -1;
        int First = 0;
        int Active = -1;
        int Position = 0;
        // The bitmap's size, the cells' size and number per line, and the focus.
        struct Frame
        {
            int Width = 0;
            int Height = 0;
            int CellWidth = 0;
            int CellHeight = 0;
            int PerLine = 0;
            bool Focused = false;
            friend bool operator==(const Frame &, const Frame &) = default;
        } Layout;
        std::vector<const TJOVDLDataListItem *> Items;
        std::vector<QString> Titles;
    };
    Shown FShown;
    int FRebuilds = 0;
    int FPartialUpdates = 0;
    int FCellsRepainted = 0;
    int FCellsPainted = 0;
    // The items noted for the next UpdateChangedCells (compared only, never used); a whole build
    // paints them all and drops the notes.
    std::vector<const TJOVDLDataListItem *> FNoted;
};
