#pragma once

// What the thumbnail grid and the film strip share: the current query's list shown as cells that
// one cell painter draws into an off-screen bitmap, copied onto a drawing surface beside an
// owner-drawn scrollbar; the visible range reported to the query's thumbnail cache; the keyboard,
// the mouse over the cells (hover, buttons, hints, popups, marking, context menu, double click)
// and the events to the host. The descendants give the geometry: where a cell lies, which cells
// are visible, how the scrollbar and the wheel move.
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
class TJOVImageFunc;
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

    explicit TJOVThumbView(QWidget *AOwner = nullptr);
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

    // Rebuilds the picture and shows it.
    void Repaint() override;
    // Paints the cell of one item anew (its thumbnail arrived) and shows it.
    void UpdateThumbnail(int AIndex);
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
    // by title) leave the picture as it is.
    bool ShownItemsChanged() const;
    // Pictures of the whole view built so far.
    int Rebuilds() const { return FRebuilds; }
    static constexpr int kFilterRebuildInterval = 100; // milliseconds
    virtual void UpdateScrollbar() = 0;
    // Scrolls so that the item's cell is wholly visible.
    virtual void Chanceposition(int AIndex) = 0;

    // The list position at a point of the surface, -1 where there is no listed item.
    virtual int IndexAt(int AX, int AY) const = 0;
    // The top-left corner of an item's cell in the bitmap.
    virtual TPoint CellOrigin(int AIndex) const = 0;

    TJOVScrollbar *Scrollbar() const { return FScrollbar; }
    TImage32 *Surface() const { return FImage; }
    const TBitmap32 &Picture() const { return FBitmap; }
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
    TJOVDLDataList *List() const;
    int ItemCount() const;
    TJOVDLDataListItem *ItemAt(int AIndex) const;
    TJOVThumbMark MarkOf(TJOVDLDataListItem *AItem);
    // Paints one listed cell at its place.
    void PaintCell(int AIndex, int AActiveIndex);
    // Fills the bitmap, draws the focus frame and lets the descendant paint its visible cells.
    void BuildPicture();
    virtual void PaintCells(int AActiveIndex) = 0;
    // After the cells are painted (the strip redraws the mark button under the mouse).
    virtual void AfterPaintCells() {}
    void CopyPicture();
    // Copies only a part of the picture (one cell that changed).
    void CopyPicture(const TRect &ARect);
    void Rebuild();
    // The visible range, reported to the query's cache.
    virtual void CalcVisible() = 0;
    void ReportVisible();
    // The surface and the bitmap take their new size (at most the control's client area).
    void SizeSurface(int AWidth, int AHeight);
    void ScrollTo(int APosition);
    virtual void ScrollbarChanged() = 0;
    // The wheel's scroll step; true when the turn was handled.
    virtual bool Wheel(TShiftState AShift, int AWheelDelta) = 0;
    // Up and Down; nothing in a single row.
    virtual void KeyUpDown(bool AUp) {}
    // Every mouse press on the surface (the strip raises OnClick).
    virtual void SurfacePressed() {}

    void KeyDown(int &Key, TShiftState Shift) override;
    void DoEnter() override;
    void DoExit() override;
    bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;

    TJOVDLQuery *FQuery = nullptr;       // not owned
    TZQRastol *FRastol = nullptr;        // not owned
    TJOVScrollbar *FScrollbar = nullptr; // child control
    TImage32 *FImage = nullptr;          // child control
    TBitmap32 FBitmap;
    std::unique_ptr<TJOVImageFunc> FBVFunc;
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
    TPoint FLastMouse{-1, -1};
    int FResizeDepth = 0;
    TTimer *FFilterRebuild = nullptr; // child object; runs while a rebuild is to come
    // What the picture built last showed: the items of its visible range (not owned; compared
    // only, never used) with their titles, the active position and the item count.
    struct Shown
    {
        int Count = -1;
        int First = 0;
        int Active = -1;
        int Position = 0;
        std::vector<const TJOVDLDataListItem *> Items;
        std::vector<QString> Titles;
    };
    Shown FShown;
    int FRebuilds = 0;

private:
    void SurfaceMouseDown(TMouseButton AButton, TShiftState AShift, int AX, int AY);
    void SurfaceMouseMove(int AX, int AY);
    void SurfaceMouseUp(TMouseButton AButton, TShiftState AShift, int AX, int AY);
    void SurfaceDblClick();
    // The index under the mouse changes: the old cell is cleared, the new one lit.
    void MouseToIndex(int AIndex);
    QString HintOf(TJOVDLDataListItem *AItem, TJOVThumbArea AArea) const;
    void ShowHint(const QString &AHint);
    void RunMarkAction();
};
