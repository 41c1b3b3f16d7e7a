#pragma once

// The painter of one thumbnail cell. The grid and the film strip each own one and let it paint
// every visible cell, one after the other, into their own off-screen bitmap at the cell's offset
// (the cell's top-left corner in that bitmap, which may lie partly outside it). A cell shows the
// item's picture from the query's thumbnail cache, its title shortened in the middle, its star
// rating, three buttons (information, mark, status) in a left column and, while a filter is active,
// the filter-match strip in a right column. The painter also hit-tests the mouse inside a cell,
// keeps the pressed or hovered state of the buttons of the cell under the mouse, and opens the
// cell's popups (image information, title editor, rating editor).
//
// Items are never kept beyond the call that hands them in, except the item under the mouse, which
// is remembered with its generation and only compared, never read, once it may be gone. A cell
// whose picture is not cached yet shows its background.
//
// Thread contract: main thread only.

#include "claBitmap32.h"
#include "claJOVFittedPictures.h"
#include "claJOVThumbnailRects.h"
#include "uControlTypes.h"
#include "uJOVOptionenTypes.h"
#include "uJOVThumbTypes.h"
#include "uJOVTypes.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <memory>

class TControl;
class TImageList;
class TJOVDLQuery;
class TJOVFilterSelectionHelper;
class TJOVImageFunc;
class TJOVImageRatingStarImage;
class TJOVLanguage;
class TZQRastol;
class TfrmJOVImageInfo;
class TfrmJOVPopupEditRating;
class TfrmJOVPopupEditTitel;

class TJOVThumbnail : public TObject
{
public:
    static constexpr TColor kColorBack = 15528952;
    static constexpr TColor kColorSelected = 8100017;
    static constexpr TColor kColorActive = 11451850;
    static constexpr TColor kColorTitelHover = 5395026;
    static constexpr TColor kColorButtonShadow = 8421504;
    // PaintImage fills the whole cell inside this margin (with the item's background and frame);
    // the margin itself it leaves as it is.
    static constexpr int kCellMargin = 3;

    // AOwner: the window the popups belong to (may be none).
    explicit TJOVThumbnail(QWidget *AOwner = nullptr);
    ~TJOVThumbnail() override;
    TJOVThumbnail(const TJOVThumbnail &) = delete;
    TJOVThumbnail &operator=(const TJOVThumbnail &) = delete;

    TJOVDLQuery *Query() const { return FQuery; }
    void SetQuery(TJOVDLQuery *Value) { FQuery = Value; } // not owned
    TZQRastol *Rastol() const { return FRastol; }
    void SetRastol(TZQRastol *Value) { FRastol = Value; } // not owned
    TBitmap32 *Bitmap() const { return FBitmap; }
    void SetBitmap(TBitmap32 *Value) { FBitmap = Value; } // not owned
    // The host's nine 19 x 19 button icons (three triples); not owned.
    const TImageList *ButtonImageList() const { return FButtonImageList; }
    void SetButtonImageList(const TImageList *Value) { FButtonImageList = Value; }
    int Height() const { return FHeight; }
    void SetHeight(int Value);
    int Width() const { return FWidth; }
    void SetWidth(int Value);
    TJOVThumbnailRects *Rects() const { return FRects.get(); }
    TJOVLanguage *Language() const { return FLanguage; }
    void SetLanguage(TJOVLanguage *Value);
    TJOVImageRatingStarImage *StarImage() const { return FStarImage; }
    void SetStarImage(TJOVImageRatingStarImage *Value);
    bool OptShowGray() const { return FOptShowGray; }
    void SetOptShowGray(bool Value) { FOptShowGray = Value; }
    TConfigRating OptShowRating() const { return FOptShowRating; }
    void SetOptShowRating(TConfigRating Value) { FOptShowRating = Value; }
    TJOVThumbPaintMode ButtonDownInfo() const { return FButtonDownInfo; }
    TJOVThumbPaintMode ButtonDownMark() const { return FButtonDownMark; }
    TJOVThumbPaintMode ButtonDownStatus() const { return FButtonDownStatus; }
    TJOVThumbPaintMode ButtonDownTitel() const { return FButtonDownTitel; }
    TJOVThumbPaintMode ButtonDownRating() const { return FButtonDownRating; }
    // Whether every button and area is in its plain state (no part of a cell shows pressed or
    // raised).
    bool StatesClear() const;
    // Whether a cell painted at the present size stays inside the cell less its margin: every part
    // of the layout lies there (the parts of a cell too small for them reach beyond it).
    bool PaintStaysInside() const;
    // The cells' pictures as fitted last (the host sets their budget to its picture's size).
    TJOVFittedPictures &FittedPictures() { return FFittedPictures; }

    // Paints the whole cell of AItem with its top-left corner at (AOffsetX, AOffsetY); AAktiv for
    // the list's active item.
    void PaintImage(int AOffsetX, int AOffsetY, TJOVDLDataListItem *AItem, TJOVThumbMark AMark,
                    bool AAktiv);
    // The part of the cell at (AX, AY) (cell coordinates); updates and repaints the button states.
    TJOVThumbArea CheckMouse(int AOffsetX, int AOffsetY, TJOVDLDataListItem *AItem, int AX, int AY,
                             TJOVThumbMouse AMouse);
    // The mouse left the cell: every state plain, a dimmed picture dimmed again.
    void Clear(int AOffsetX, int AOffsetY, TJOVDLDataListItem *AItem, TJOVThumbMark AMark,
               bool AAktiv);
    // The mouse entered the cell: a dimmed picture shows undimmed while the mouse is over it.
    void RepaintThumbnail(int AOffsetX, int AOffsetY, TJOVDLDataListItem *AItem,
                          TJOVThumbMark AMark, bool AAktiv);
    // Redraws the mark button's frame in its current state (other areas: nothing), without
    // raising OnChangeBitmap.
    void PaintButton(int AOffsetX, int AOffsetY, TJOVThumbArea AArea);

    void ShowImageInfo(TJOVDLDataListItem *AItem);
    // AClient: the host control whose client coordinates the bitmap uses.
    void ShowPopupEditTitel(TControl *AClient, TJOVDLDataListItem *AItem);
    void ShowPopupEditRating(TControl *AClient, TJOVDLDataListItem *AItem);

    TfrmJOVImageInfo *Info() const { return FInfo.get(); }
    TfrmJOVPopupEditTitel *PopupEditTitel() const { return FPopupEditTitel.get(); }
    TfrmJOVPopupEditRating *PopupEditRating() const { return FPopupEditRating.get(); }

    // The automatic rating in stars: the view count's share of the largest view count, times 5;
    // 0 while no largest count is known (it is 0 before the first count arrives).
    static double AutoRating(int AViewCount, int AViewCountMax);
    // The picture's alpha for an item that matches AMatched of AActive active filters.
    static int FilterAlpha(int AMatched, int AActive);
    // The colour of the host bitmap at the rectangle's top-left corner moved by the offsets (its
    // bottom-right corner where the top-left one lies at or beyond the bitmap's first column or
    // row), read inside the bitmap only.
    TColor SampleColor(int AOffsetX, int AOffsetY, const TRect &ARect) const;

    TNotifyEvent OnChangeBitmap;
    // The sender is the popup that holds the edited value (the item still holds the stored one).
    TOnChangeDataListItem OnChangeTitel;
    TOnChangeDataListItem OnChangeRating;

private:
    bool FilterShown(const TJOVDLDataListItem *AItem) const;
    int ItemAlpha(const TJOVDLDataListItem *AItem) const;
    const TBitmap32 *CachedPicture(const TJOVDLDataListItem *AItem) const;
    bool IsMouseThumbItem(const TJOVDLDataListItem *AItem) const;
    void PaintPicture(int AOffsetX, int AOffsetY, const TJOVDLDataListItem *AItem,
                      const TBitmap32 *APicture, int AAlpha, TJOVThumbMark AMark);
    void PaintTitel(int AOffsetX, int AOffsetY, bool ANotify, TJOVThumbPaintMode AState,
                    const TJOVDLDataListItem *AItem);
    void PaintRating(int AOffsetX, int AOffsetY, bool ANotify, TJOVThumbPaintMode AState,
                     const TJOVDLDataListItem *AItem);
    void PaintButtonFrame(int AOffsetX, int AOffsetY, bool ANotify, TJOVThumbPaintMode AState,
                          const TRect &ARect);
    void ChangeButton(TJOVThumbPaintMode &AState, int AOffsetX, int AOffsetY, const TRect &ARect,
                      TJOVThumbMouse AMouse);
    void ChangeArea(TJOVThumbPaintMode &AState, int AOffsetX, int AOffsetY, TJOVThumbMouse AMouse,
                    bool ATitel, const TJOVDLDataListItem *AItem);
    void ClearStates();
    void NotifyChange();
    // The rectangle of the cell of the last mouse-down, shifted into the bitmap, in AClient's
    // screen coordinates.
    TRect PopupRect(TControl *AClient, const TRect &ACellRect) const;
    void TitelChanged(TObject *APopup, TJOVDLDataListItem *AItem);
    // The title shortened to the title line's width in the bitmap's current font.
    QString FittedTitel(const QString &ATitel, int AWidth);
    void RatingChanged(TObject *APopup, TJOVDLDataListItem *AItem);

    TJOVDLQuery *FQuery = nullptr; // not owned
    TZQRastol *FRastol = nullptr;  // not owned
    std::unique_ptr<TJOVImageFunc> FBVFunc;
    std::unique_ptr<TJOVFilterSelectionHelper> FFilterSelectionHelper;
    TBitmap32 *FBitmap = nullptr;                 // not owned
    const TImageList *FButtonImageList = nullptr; // not owned
    int FHeight = 100;
    int FWidth = 150;
    std::unique_ptr<TJOVThumbnailRects> FRects;
    TJOVLanguage *FLanguage = nullptr;              // not owned
    TJOVImageRatingStarImage *FStarImage = nullptr; // not owned
    bool FOptShowGray = false;
    TConfigRating FOptShowRating = conRatingNone;
    int FOffsetX = 0;
    int FOffsetY = 0;
    // The item shown undimmed under the mouse: compared only, never read.
    const TJOVDLDataListItem *FMouseThumbItem = nullptr;
    std::uint64_t FMouseThumbGeneration = 0;
    TJOVThumbPaintMode FButtonDownInfo = tpClear;
    TJOVThumbPaintMode FButtonDownMark = tpClear;
    TJOVThumbPaintMode FButtonDownStatus = tpClear;
    TJOVThumbPaintMode FButtonDownRating = tpClear;
    TJOVThumbPaintMode FButtonDownTitel = tpClear;
    // Shortened titles of the current width and font: measuring a text costs far more than
    // painting a cell, and a scrolled grid shows the same titles again and again.
    QHash<QString, QString> FFittedTitles;
    int FFittedWidth = -1;
    TFont32 FFittedFont;
    TJOVFittedPictures FFittedPictures;
    std::unique_ptr<TfrmJOVImageInfo> FInfo;
    std::unique_ptr<TfrmJOVPopupEditTitel> FPopupEditTitel;
    std::unique_ptr<TfrmJOVPopupEditRating> FPopupEditRating;
};
