#include "claJOVThumbView.h"
#include "claControl.h"

#include "cJOVDLDataList.h"
#include "cJOVDLDataListItem.h"
#include "cJOVDLQuery.h"
#include "claImage32.h"
#include "claJOVFormatData.h"
#include "claJOVImageRatingStarImage.h"
#include "claJOVScrollbar.h"
#include "claJOVThumbnail.h"
#include "claMenus.h"
#include "claTimer.h"

#include <QToolTip>

#include <algorithm>
#include <cstring>

TJOVThumbView::TJOVThumbView(QWidget *AOwner, Axis AAxis)
    : TCustomPanel(AOwner), FAxis(AAxis), FStarImage(std::make_unique<TJOVImageRatingStarImage>()),
      FThumbnail(std::make_unique<TJOVThumbnail>(AOwner ? AOwner->window() : nullptr))
{
    SetBevelOuter(bvNone);
    SetBevelInner(bvNone);
    SetParentColor(false);
    SetColor(kColorBack);
    SetTabStop(true);
    SetShowHint(false);
    setFocusPolicy(Qt::StrongFocus);

    FScrollbar = new TJOVScrollbar(this);
    FScrollbar->SetTabStop(false);
    FScrollbar->SetMin(0);
    // Nothing to scroll until a list asks for it.
    FScrollbar->Hide();
    FScrollbar->OnChange = [this](TObject *) { ScrollbarChanged(); };

    FImage = new TImage32(this);
    FImage->OnBeforePaint = [this](TObject *) { BuildStalePicture(); };
    FImage->SetShowHint(false);
    FImage->OnMouseDown = [this](TObject *, TMouseButton Button, TShiftState Shift, int X, int Y,
                                 TCustomLayer *) { SurfaceMouseDown(Button, Shift, X, Y); };
    FImage->OnMouseMove = [this](TObject *, TShiftState, int X, int Y, TCustomLayer *) {
        SurfaceMouseMove(X, Y);
    };
    FImage->OnMouseUp = [this](TObject *, TMouseButton Button, TShiftState Shift, int X, int Y,
                               TCustomLayer *) { SurfaceMouseUp(Button, Shift, X, Y); };
    FImage->OnMouseLeave = [this](TObject *) { MouseToIndex(-1); };
    FImage->OnDblClick = [this](TObject *) { SurfaceDblClick(); };
    FImage->OnMouseWheel = [this](TObject *, TShiftState Shift, int WheelDelta, TPoint MousePos,
                                  bool &Handled) {
        Handled = DoMouseWheel(Shift, WheelDelta, MousePos);
    };

    FStarImage->SetBGColor(kColorBack);
    FThumbnail->SetBitmap(&FBitmap);
    FThumbnail->SetStarImage(FStarImage.get());
    FThumbnail->OnChangeBitmap = [this](TObject *) { CopyPicture(); };
    FThumbnail->OnChangeTitel = [this](TObject *Sender, TJOVDLDataListItem *AItem) {
        if (OnChangeTitel)
            OnChangeTitel(Sender, AItem);
    };
    FThumbnail->OnChangeRating = [this](TObject *Sender, TJOVDLDataListItem *AItem) {
        if (OnChangeRating)
            OnChangeRating(Sender, AItem);
    };
    if (FAxis.Vertical) {
        FScrollbar->SetKind(sbVertical);
        FScrollbar->SetWidth(kBarSize);
    } else {
        FScrollbar->SetHeight(kBarSize);
    }
}

TJOVThumbView::~TJOVThumbView()
{
    // The painter goes before the bitmap it draws into.
    FThumbnail.reset();
}

void TJOVThumbView::SetQuery(TJOVDLQuery *Value)
{
    FQuery = Value;
    FThumbnail->SetQuery(Value);
}

void TJOVThumbView::SetRastol(TZQRastol *Value)
{
    FRastol = Value;
    FThumbnail->SetRastol(Value);
}

void TJOVThumbView::SetLanguage(TJOVLanguage *Value)
{
    FLanguage = Value;
    FThumbnail->SetLanguage(Value);
}

void TJOVThumbView::SetImageRatings(const TImageList *Value)
{
    FImageRatings = Value;
    FStarImage->SetImages(Value);
}

void TJOVThumbView::SetButtonImageList(const TImageList *Value)
{
    FButtonImageList = Value;
    FThumbnail->SetButtonImageList(Value);
}

void TJOVThumbView::SetOptShowGray(bool Value)
{
    FOptShowGray = Value;
    FThumbnail->SetOptShowGray(Value);
    Repaint();
}

void TJOVThumbView::SetOptShowRating(TConfigRating Value)
{
    FOptShowRating = Value;
    FStarImage->SetRatingMode(Value);
    FThumbnail->SetOptShowRating(Value);
    Repaint();
}

TJOVDLDataList *TJOVThumbView::List() const
{
    return FQuery ? FQuery->DataList() : nullptr;
}

int TJOVThumbView::ItemCount() const
{
    const TJOVDLDataList *list = List();
    return list ? list->Count() : 0;
}

TJOVDLDataListItem *TJOVThumbView::ItemAt(int AIndex) const
{
    const TJOVDLDataList *list = List();
    return list ? list->Get(AIndex) : nullptr;
}

TJOVThumbMark TJOVThumbView::MarkOf(TJOVDLDataListItem *AItem)
{
    TJOVThumbMark mark = mNone;
    if (OnPaintThumbnail && AItem)
        OnPaintThumbnail(this, AItem, mark);
    return mark;
}

void TJOVThumbView::PaintCell(int AIndex, int AActiveIndex)
{
    TJOVDLDataListItem *item = ItemAt(AIndex);
    if (!item)
        return;
    const TPoint origin = CellOrigin(AIndex);
    FThumbnail->PaintImage(origin.X, origin.Y, item, MarkOf(item), AIndex == AActiveIndex);
    ++FCellsPainted;
}

void TJOVThumbView::PaintCells(int AActiveIndex)
{
    PaintLines(FPosition / LineLength(), (FPosition + PictureLength()) / LineLength(),
               AActiveIndex);
}

void TJOVThumbView::PaintLines(int AFirstLine, int ALastLine, int AActiveIndex)
{
    const int count = ItemCount();
    const int perLine = CellsPerLine();
    for (int line = AFirstLine; line <= ALastLine; ++line)
        for (int index = line * perLine; index < (line + 1) * perLine && index < count; ++index)
            PaintCell(index, AActiveIndex);
}

void TJOVThumbView::BuildPicture()
{
    if (FBitmap.Empty() || !List())
        return;
    FBitmap.BeginUpdate();
    ClearBackground();
    const bool focused = Focused();
    if (focused)
        DrawFocusFrame();
    const int active = List()->ActiveItemIndex();
    PaintCells(active);
    AfterPaintCells();
    FBitmap.EndUpdate();
    ++FRebuilds;
    FNoted.clear();
    NoteShown(active, focused);
}

void TJOVThumbView::NoteShown(int AActiveIndex, bool AFocused)
{
    // Noted for ShownItemsChanged, UpdateChangedCells and ScrollPicture.
    const int count = ItemCount();
    FShown.Count = count;
    FShown.First = FMinVisible;
    FShown.Active = AActiveIndex;
    FShown.Position = FPosition;
    FShown.Layout = {FBitmap.Width(), FBitmap.Height(), FPanelWidth,
                     FPanelHeight,    CellsPerLine(),   AFocused};
    FShown.Items.clear();
    FShown.Titles.clear();
    for (int i = std::max(0, FMinVisible); i <= std::min(FMaxVisible, count - 1); ++i) {
        const TJOVDLDataListItem *item = ItemAt(i);
        FShown.Items.push_back(item);
        FShown.Titles.push_back(item ? item->Titel() : QString());
    }
}

void TJOVThumbView::ClearBackground()
{
    // The cell painter fills a cell with an item inside its margin: only the margins, the cells
    // without an item and the part of the picture beside the cells take the background here.
    const int count = ItemCount();
    const int perLine = CellsPerLine();
    const int lastLine = (FPosition + PictureLength()) / LineLength();
    for (int line = FPosition / LineLength(); line <= lastLine; ++line)
        for (int index = line * perLine; index < (line + 1) * perLine; ++index)
            ClearCell(CellOrigin(index), index < count && ItemAt(index));
    const TColor32 back = Color32(kColorBack);
    if (FAxis.Vertical)
        FBitmap.FillRectS(perLine * FPanelWidth, 0, FBitmap.Width(), FBitmap.Height(), back);
    else
        FBitmap.FillRectS(0, FPanelHeight, FBitmap.Width(), FBitmap.Height(), back);
}

void TJOVThumbView::DrawFocusFrame()
{
    // A dotted frame along the outermost pixels; clipped, it sets exactly the pixels of the whole
    // frame that lie in the clip rectangle.
    FBitmap.SetStipple({0xFF7F7F7F, 0x00000000});
    FBitmap.ResetStippleCounter();
    const int r = FBitmap.Width() - 1;
    const int b = FBitmap.Height() - 1;
    FBitmap.HorzLineTSP(0, 0, r);
    FBitmap.VertLineTSP(r, 0, b);
    FBitmap.HorzLineTSP(r, b, 0);
    FBitmap.VertLineTSP(0, b, 0);
}

bool TJOVThumbView::SameLayoutAsShown() const
{
    const Shown::Frame now{FBitmap.Width(), FBitmap.Height(), FPanelWidth,
                           FPanelHeight,    CellsPerLine(),   Focused()};
    return !FBitmap.Empty() && FShown.Layout == now && FShown.Count == ItemCount() &&
           FShown.First == FMinVisible && FShown.Position == FPosition;
}

void TJOVThumbView::UpdateChangedCells()
{
    TJOVDLDataList *list = List();
    if (!list)
        return;
    // A picture that is due is built whole, with every cell as it is then.
    if (FPictureStale) {
        CalcVisible();
        Rebuild();
        return;
    }
    // Nothing moved where it is seen: the visible range stays as the cache has it, and only the
    // noted cells are painted.
    if (!ShownItemsChanged() && SameLayoutAsShown()) {
        PaintChangedCells(*list);
        return;
    }
    CalcVisible();
    if (!SameLayoutAsShown()) {
        Rebuild();
        return;
    }
    PaintChangedCells(*list);
}

void TJOVThumbView::PaintChangedCells(const TJOVDLDataList &AList)
{
    const int active = AList.ActiveItemIndex();
    const int first = std::max(0, FMinVisible);
    std::vector<TRect> changed;
    const std::vector<const TJOVDLDataListItem *> noted = std::move(FNoted);
    FNoted.clear();
    auto isNoted = [&noted](const TJOVDLDataListItem *AItem) {
        return AItem && std::find(noted.begin(), noted.end(), AItem) != noted.end();
    };
    int moved = 0;
    FBitmap.BeginUpdate();
    for (size_t k = 0; k < FShown.Items.size(); ++k) {
        const int index = first + int(k);
        const TJOVDLDataListItem *item = AList.Get(index);
        const bool same = item == FShown.Items[k] && (!item || item->Titel() == FShown.Titles[k]) &&
                          (index == active) == (index == FShown.Active);
        if (same && !isNoted(item))
            continue;
        moved += same ? 0 : 1;
        // The cell as a whole build leaves it: background, the focus frame's pixels inside it,
        // then the cell painted over them.
        const TPoint o = CellOrigin(index);
        const TRect cell = IntersectRect(TRect{o.X, o.Y, o.X + FPanelWidth, o.Y + FPanelHeight},
                                         FBitmap.BoundsRect());
        FBitmap.SetClipRect(cell);
        ClearCell(o, item != nullptr);
        if (FShown.Layout.Focused)
            DrawFocusFrame();
        FBitmap.ResetClipRect();
        PaintCell(index, active);
        FShown.Items[k] = item;
        FShown.Titles[k] = item ? item->Titel() : QString();
        changed.push_back(cell);
    }
    if (!changed.empty())
        AfterPaintCells();
    FBitmap.EndUpdate();
    FShown.Active = active;
    // A noted cell whose item stayed counts as the single paint its new data asks for, not as a
    // change of the order shown.
    if (moved > 0)
        ++FPartialUpdates;
    FCellsRepainted += moved;
    for (const TRect &cell : changed)
        CopyPicture(cell);
}

void TJOVThumbView::ClearCell(TPoint AOrigin, bool AItemPainted)
{
    const TColor32 back = Color32(kColorBack);
    const int m = TJOVThumbnail::kCellMargin;
    const int left = AOrigin.X;
    const int top = AOrigin.Y;
    const int right = left + FPanelWidth;
    const int bottom = top + FPanelHeight;
    if (!AItemPainted || FPanelWidth <= 2 * m || FPanelHeight <= 2 * m) {
        FBitmap.FillRectS(left, top, right, bottom, back);
        return;
    }
    // The painter fills everything inside the margin: the margin alone is cleared here.
    FBitmap.FillRectS(left, top, right, top + m, back);
    FBitmap.FillRectS(left, bottom - m, right, bottom, back);
    FBitmap.FillRectS(left, top + m, left + m, bottom - m, back);
    FBitmap.FillRectS(right - m, top + m, right, bottom - m, back);
}

bool TJOVThumbView::ShownItemsChanged() const
{
    const TJOVDLDataList *list = List();
    if (FPictureStale)
        return false;
    if (!list || FBitmap.Empty())
        return true;
    const int count = list->Count();
    if (count != FShown.Count || FMinVisible != FShown.First || FPosition != FShown.Position ||
        list->ActiveItemIndex() != FShown.Active)
        return true;
    const int first = std::max(0, FMinVisible);
    const int last = std::min(FMaxVisible, count - 1);
    if (last - first + 1 != int(FShown.Items.size()))
        return true;
    for (int i = first; i <= last; ++i) {
        const TJOVDLDataListItem *item = list->Get(i);
        const size_t k = size_t(i - first);
        if (item != FShown.Items[k] || (item && item->Titel() != FShown.Titles[k]))
            return true;
    }
    return false;
}

void TJOVThumbView::CopyPicture()
{
    // A picture that is due is built and handed over at the first paint.
    if (FBitmap.Empty() || FPictureStale)
        return;
    FImage->BeginUpdate();
    CopyPixels();
    FImage->Changed();
    FImage->EndUpdate();
}

void TJOVThumbView::CopyPixels()
{
    // The surface shows the picture's own pixels, shared: nothing is copied now. A whole build and
    // a scroll let go of them first (ReleaseShownPixels) and draw in place; a single cell painted
    // meanwhile makes the picture copy them once, after which cells are copied to the surface one
    // by one again.
    FImage->Bitmap().Assign(FBitmap);
}

void TJOVThumbView::ReleaseShownPixels()
{
    TBitmap32 &shown = FImage->Bitmap();
    if (!shown.Empty() && shown.Image().constBits() == FBitmap.Image().constBits())
        shown.Delete();
}

void TJOVThumbView::BuildStalePicture()
{
    if (!FPictureStale)
        return;
    FPictureStale = false;
    BuildPicture();
    // Called at the surface's paint: the surface shows the pixels it is given without being told
    // to paint once more. It shares the picture's pixels: the first change of the picture
    // afterwards copies them, not the paint that waits for them now.
    if (!FBitmap.Empty())
        FImage->Bitmap().Assign(FBitmap);
}

void TJOVThumbView::CopyPicture(const TRect &ARect)
{
    if (FPictureStale)
        return;
    TBitmap32 &shown = FImage->Bitmap();
    if (FBitmap.Empty() || shown.Width() != FBitmap.Width() || shown.Height() != FBitmap.Height()) {
        CopyPicture();
        return;
    }
    const int left = std::max(0, ARect.Left);
    const int right = std::min(FBitmap.Width(), ARect.Right);
    const int top = std::max(0, ARect.Top);
    const int bottom = std::min(FBitmap.Height(), ARect.Bottom);
    if (right <= left || bottom <= top)
        return;
    for (int y = top; y < bottom; ++y)
        std::memcpy(shown.ScanLine(y) + left, FBitmap.ScanLine(y) + left,
                    std::size_t(right - left) * sizeof(TColor32));
    FImage->Changed(TRect{left, top, right, bottom});
}

void TJOVThumbView::Rebuild()
{
    // A view whose window is not on the screen (being made, or on a hidden sheet) builds its
    // picture at its first paint or when the picture is asked for.
    if (!isVisible()) {
        FPictureStale = true;
        return;
    }
    FPictureStale = false;
    // Drawn in place: the surface is shown the new picture once it is built.
    ReleaseShownPixels();
    BuildPicture();
    CopyPicture();
}

void TJOVThumbView::Repaint()
{
    Rebuild();
}

void TJOVThumbView::UpdateThumbnail(int AIndex)
{
    // A picture that is due paints the cell when it is built.
    if (!List() || AIndex < 0 || AIndex >= ItemCount() || FBitmap.Empty() || FPictureStale)
        return;
    PaintCell(AIndex, List()->ActiveItemIndex());
    const TPoint o = CellOrigin(AIndex);
    CopyPicture(TRect{o.X, o.Y, o.X + FPanelWidth, o.Y + FPanelHeight});
}

void TJOVThumbView::NoteItemChanged(int AIndex)
{
    if (!List() || AIndex < FMinVisible || AIndex > FMaxVisible || FBitmap.Empty())
        return;
    if (const TJOVDLDataListItem *item = ItemAt(AIndex);
        item && std::find(FNoted.begin(), FNoted.end(), item) == FNoted.end())
        FNoted.push_back(item);
}

void TJOVThumbView::FilterResultArrived(int AIndex)
{
    if (!List())
        return;
    const TJOVDLDataListSortOrder order = List()->SortOrder();
    if (order == soFilterAsc || order == soFilterDesc) {
        if (!FFilterRebuild) {
            FFilterRebuild = new TTimer(this);
            FFilterRebuild->SetEnabled(false);
            FFilterRebuild->SetInterval(kFilterRebuildInterval);
            FFilterRebuild->OnTimer = [this](TObject *) {
                FFilterRebuild->SetEnabled(false);
                Rebuild();
            };
        }
        FFilterRebuild->SetEnabled(true); // a running timer keeps its time
        return;
    }
    if (AIndex >= FMinVisible && AIndex <= FMaxVisible)
        UpdateThumbnail(AIndex);
}

void TJOVThumbView::FilterPassEnded()
{
    if (!FilterRebuildPending())
        return;
    FFilterRebuild->SetEnabled(false);
    Rebuild();
}

bool TJOVThumbView::FilterRebuildPending() const
{
    return FFilterRebuild && FFilterRebuild->Enabled();
}

void TJOVThumbView::UpdateContent()
{
    if (!List())
        return;
    CalcVisible();
    Rebuild();
}

void TJOVThumbView::CalcVisible()
{
    // The last visible line may lie beyond the list's end.
    const int perLine = CellsPerLine();
    FMinVisible = (FPosition / LineLength()) * perLine;
    FMaxVisible = ((FPosition + PictureLength()) / LineLength() + 1) * perLine - 1;
    if (FQuery && List())
        FQuery->DoDataCacheUpdate(FMinVisible, FMaxVisible);
}

void TJOVThumbView::SizeSurface(int AWidth, int AHeight)
{
    AWidth = std::max(0, AWidth);
    AHeight = std::max(0, AHeight);
    FImage->SetBounds(0, 0, AWidth, AHeight);
    if (FBitmap.Width() != AWidth || FBitmap.Height() != AHeight) {
        FBitmap.SetSize(AWidth, AHeight);
        FImage->Bitmap().SetSize(AWidth, AHeight);
        // The cells' fitted pictures of about two screens are kept.
        FThumbnail->FittedPictures().SetBudget(2 * std::int64_t(AWidth) * AHeight);
    }
}

void TJOVThumbView::ScrollTo(int APosition)
{
    FScrollbar->SetPosition(std::max(0, APosition));
}

void TJOVThumbView::SetCellSize(int AWidth, int AHeight)
{
    FPanelWidth = AWidth;
    FPanelHeight = AHeight;
    FThumbnail->SetHeight(AHeight);
    FThumbnail->SetWidth(AWidth);
}

int TJOVThumbView::CellWidthFor(int APanelHeight)
{
    return int(Trunc((APanelHeight - 67) / 3.0 * 4)) + 58;
}

int TJOVThumbView::LineLength() const
{
    return FAxis.Vertical ? FPanelHeight : FPanelWidth;
}

int TJOVThumbView::PictureLength() const
{
    return FAxis.Vertical ? FBitmap.Height() : FBitmap.Width();
}

int TJOVThumbView::SurfaceLength() const
{
    return FAxis.Vertical ? FImage->Height() : FImage->Width();
}

int TJOVThumbView::ContentLength() const
{
    const int perLine = CellsPerLine();
    return (ItemCount() + perLine - 1) / perLine * LineLength();
}

void TJOVThumbView::Resize()
{
    TCustomPanel::Resize();
    if (!FScrollbar || !FImage)
        return;
    PlaceChildren();
    Layout();
}

void TJOVThumbView::ShowScrollbar(bool AShow)
{
    if (AShow)
        FScrollbar->Show();
    else
        FScrollbar->Hide();
    PlaceChildren();
    Layout();
}

void TJOVThumbView::Layout()
{
    if (FResizeDepth > 2)
        return;
    ++FResizeDepth;
    const double anchor = ScrollAnchor();
    MeasureCells();
    if (List()) {
        const int surface = SurfaceLength();
        const int extent = ContentLength();
        if (extent <= surface) {
            // Everything fits: the picture starts at the first line again.
            FPosition = 0;
            if (FScrollbar->Visible()) {
                ShowScrollbar(false);
            } else {
                CalcVisible();
                Rebuild();
            }
        } else {
            FScrollbar->SetMax(extent);
            FScrollbar->SetPageSize(std::max(1, surface));
            const int last = FScrollbar->Max() - FScrollbar->PageSize();
            FPosition = std::max(0, std::min(AnchoredPosition(anchor), last));
            FScrollbar->SetPosition(FPosition);
            CalcVisible();
            if (FScrollbar->Visible()) {
                Rebuild();
                FScrollbar->Repaint();
            } else {
                ShowScrollbar(true);
            }
        }
    }
    FScrollbar->SetSmallChange(LineLength());
    FScrollbar->SetLargeChange(LineLength());
    --FResizeDepth;
}

void TJOVThumbView::UpdateScrollbar()
{
    const int surface = SurfaceLength();
    const int extent = ContentLength();
    if (extent <= surface) {
        if (FScrollbar->Visible())
            ShowScrollbar(false);
    } else {
        FScrollbar->SetMax(extent);
        FScrollbar->SetPageSize(std::max(1, surface));
        if (FPosition > FScrollbar->Max() - FScrollbar->PageSize())
            ScrollTo(FScrollbar->Max() - FScrollbar->PageSize());
        if (!FScrollbar->Visible())
            ShowScrollbar(true);
    }
    FScrollbar->SetSmallChange(LineLength());
    FScrollbar->SetLargeChange(LineLength());
    if (FScrollbar->Visible())
        FScrollbar->Repaint();
}

void TJOVThumbView::ScrollbarChanged()
{
    const int pos = FScrollbar->Position();
    if (pos > FScrollbar->Max() - FScrollbar->PageSize())
        return;
    const int old = FPosition;
    FPosition = pos;
    CalcVisible();
    if (!ScrollPicture(old))
        Rebuild();
}

bool TJOVThumbView::CanScrollPicture(int AOldPosition) const
{
    // The picture on the screen must be the whole build of the old position as the list is now:
    // the same layout and focus, the same items with the same titles, the same active item, no
    // item waiting for its cell; and every cell painted plain and inside its own rectangle, so
    // that a cell that moves shows what a cell painted at its new place would.
    const TJOVDLDataList *list = List();
    if (!list || FPictureStale || FBitmap.Empty() || !isVisible() || !FNoted.empty())
        return false;
    const Shown::Frame now{FBitmap.Width(), FBitmap.Height(), FPanelWidth,
                           FPanelHeight,    CellsPerLine(),   Focused()};
    if (!(FShown.Layout == now) || FShown.Position != AOldPosition ||
        FShown.Count != list->Count() || FShown.Active != list->ActiveItemIndex())
        return false;
    if (!FThumbnail->StatesClear() || !FThumbnail->PaintStaysInside() ||
        FPanelWidth <= 2 * TJOVThumbnail::kCellMargin ||
        FPanelHeight <= 2 * TJOVThumbnail::kCellMargin)
        return false;
    const int first = std::max(0, FShown.First);
    for (size_t k = 0; k < FShown.Items.size(); ++k) {
        const TJOVDLDataListItem *item = list->Get(first + int(k));
        if (item != FShown.Items[k] || (item && item->Titel() != FShown.Titles[k]))
            return false;
    }
    const TImage32 *surface = FImage;
    return surface->Bitmap().Width() == FBitmap.Width() &&
           surface->Bitmap().Height() == FBitmap.Height();
}

bool TJOVThumbView::ScrollPicture(int AOldPosition)
{
    const int delta = FPosition - AOldPosition;
    const int length = PictureLength();
    if (delta == 0 || std::abs(delta) >= length || !CanScrollPicture(AOldPosition))
        return false;
    const int shift = std::abs(delta);
    const bool focused = FShown.Layout.Focused;
    FBitmap.BeginUpdate();
    // The pixels that stay move along the axis: towards the near edge when the position grows.
    const int width = FBitmap.Width();
    const int height = FBitmap.Height();
    // The surface lets go of the pixels it shares with the picture, so that they move in place
    // (a shared picture would be copied whole at its first change).
    ReleaseShownPixels();
    if (FAxis.Vertical) {
        // The rows lie packed one after another: the rows that stay move as one block.
        const std::size_t rows =
            std::size_t(width) * std::size_t(height - shift) * sizeof(TColor32);
        if (delta > 0)
            std::memmove(FBitmap.ScanLine(0), FBitmap.ScanLine(shift), rows);
        else
            std::memmove(FBitmap.ScanLine(shift), FBitmap.ScanLine(0), rows);
    } else {
        const std::size_t span = std::size_t(width - shift) * sizeof(TColor32);
        for (int y = 0; y < height; ++y) {
            TColor32 *line = FBitmap.ScanLine(y);
            if (delta > 0)
                std::memmove(line, line + shift, span);
            else
                std::memmove(line + shift, line, span);
        }
    }
    // What comes in, with the line of pixels beside it where the focus frame's edge stood before
    // it moved inwards: the lines of cells it touches are built as a whole build builds them.
    const int bandStart = delta > 0 ? length - shift - (focused ? 1 : 0) : 0;
    const int bandEnd = delta > 0 ? length : shift + (focused ? 1 : 0);
    const int firstLine = (FPosition + std::max(0, bandStart)) / LineLength();
    const int lastLine = (FPosition + std::min(length, bandEnd) - 1) / LineLength();
    const int areaStart = std::max(0, firstLine * LineLength() - FPosition);
    const int areaEnd = std::min(length, (lastLine + 1) * LineLength() - FPosition);
    const TRect area = AlongAxis(areaStart, areaEnd);
    FBitmap.SetClipRect(area);
    ClearBackground();
    if (focused)
        DrawFocusFrame();
    FBitmap.ResetClipRect();
    const int active = List()->ActiveItemIndex();
    PaintLines(firstLine, lastLine, active);
    // The focus frame's edges outside that area: the near or far edge across the axis, which the
    // moved pixels left without the frame, and the two edges along the axis, whose dots moved
    // with the pixels.
    if (focused) {
        const int edge = delta > 0 ? 0 : length - 1;
        if (edge < areaStart || edge >= areaEnd)
            RedrawFrameEdge(AlongAxis(edge, edge + 1));
        for (const auto &[from, to] : {std::pair{0, areaStart}, std::pair{areaEnd, length}}) {
            if (from >= to)
                continue;
            const TRect part = AlongAxis(from, to);
            if (FAxis.Vertical) {
                RedrawFrameEdge(TRect{0, part.Top, 1, part.Bottom});
                RedrawFrameEdge(TRect{width - 1, part.Top, width, part.Bottom});
            } else {
                RedrawFrameEdge(TRect{part.Left, 0, part.Right, 1});
                RedrawFrameEdge(TRect{part.Left, height - 1, part.Right, height});
            }
        }
    }
    AfterPaintCells();
    FBitmap.EndUpdate();
    NoteShown(active, focused);
    CopyPicture();
    return true;
}

TRect TJOVThumbView::AlongAxis(int AStart, int AEnd) const
{
    return FAxis.Vertical ? TRect{0, AStart, FBitmap.Width(), AEnd}
                          : TRect{AStart, 0, AEnd, FBitmap.Height()};
}

void TJOVThumbView::RedrawFrameEdge(const TRect &AEdge)
{
    // The edge as a whole build leaves it: background and the frame's dots, then the cells painted
    // over them; the pixels inside the cells' painted parts are right already and are kept.
    const int x0 = AEdge.Left;
    const int y0 = AEdge.Top;
    const int w = AEdge.Width();
    const int h = AEdge.Height();
    if (w <= 0 || h <= 0)
        return;
    std::vector<TColor32> kept(std::size_t(w) * h);
    for (int y = 0; y < h; ++y)
        std::memcpy(&kept[std::size_t(y) * w], FBitmap.ScanLine(y0 + y) + x0,
                    std::size_t(w) * sizeof(TColor32));
    FBitmap.SetClipRect(AEdge);
    ClearBackground();
    DrawFocusFrame();
    FBitmap.ResetClipRect();
    const int m = TJOVThumbnail::kCellMargin;
    const int count = ItemCount();
    const int perLine = CellsPerLine();
    const int lineStart = (FPosition + (FAxis.Vertical ? y0 : x0)) / LineLength();
    const int lineEnd = (FPosition + (FAxis.Vertical ? y0 + h : x0 + w) - 1) / LineLength();
    for (int line = lineStart; line <= lineEnd; ++line)
        for (int index = line * perLine; index < (line + 1) * perLine && index < count; ++index) {
            if (!ItemAt(index))
                continue;
            const TPoint o = CellOrigin(index);
            const TRect painted = IntersectRect(
                TRect{o.X + m, o.Y + m, o.X + FPanelWidth - m, o.Y + FPanelHeight - m}, AEdge);
            for (int y = painted.Top; y < painted.Bottom; ++y)
                std::memcpy(FBitmap.ScanLine(y) + painted.Left,
                            &kept[std::size_t(y - y0) * w + (painted.Left - x0)],
                            std::size_t(painted.Width()) * sizeof(TColor32));
        }
}

void TJOVThumbView::Chanceposition(int AIndex)
{
    if (AIndex < 0)
        return;
    const int length = LineLength();
    const int start = (AIndex / CellsPerLine()) * length;
    const int edge = FPosition + PictureLength();
    if (start >= FPosition && start + length <= edge)
        return;
    const int surface = SurfaceLength();
    const int last = FScrollbar->Max() - surface;
    const bool cut = start >= FPosition && start + length > edge &&
                     (start < edge || (FAxis.EdgeLineIsCut && start == edge));
    if (cut) {
        ScrollTo(start + length - surface);
    } else if (start >= 0 && start <= last) {
        ScrollTo(start);
    } else {
        ScrollTo(start < 0 ? 0 : last);
        CalcVisible();
    }
}

bool TJOVThumbView::Wheel(TShiftState AShift, int AWheelDelta)
{
    (void)AShift;
    // While every line fits there is nothing to scroll (the bar's range may be an old list's).
    if (!FScrollbar->Visible())
        return true;
    const int last = FScrollbar->Max() - FScrollbar->PageSize();
    if (AWheelDelta <= 0)
        ScrollTo(std::min(FPosition + LineLength() / 2, last));
    else
        ScrollTo(std::max(FPosition - LineLength() / 2, 0));
    return true;
}

void TJOVThumbView::KeyDown(int &Key, TShiftState Shift)
{
    TJOVDLDataList *list = List();
    if (list) {
        switch (Key) {
        case VK_RETURN:
            if (OnImageDblClick)
                OnImageDblClick(this, list->ActiveItemIndex());
            break;
        case VK_END:
            list->NavLast();
            break;
        case VK_HOME:
            list->NavFirst();
            break;
        case VK_LEFT:
            list->NavPrev();
            break;
        case VK_RIGHT:
            list->NavNext();
            break;
        case VK_UP:
            KeyUpDown(true);
            break;
        case VK_DOWN:
            KeyUpDown(false);
            break;
        default:
            break;
        }
    }
    TCustomPanel::KeyDown(Key, Shift);
}

void TJOVThumbView::DoEnter()
{
    TCustomPanel::DoEnter();
    Rebuild();
}

void TJOVThumbView::DoExit()
{
    TCustomPanel::DoExit();
    Rebuild();
}

bool TJOVThumbView::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos)
{
    (void)MousePos;
    Wheel(Shift, WheelDelta);
    return true;
}

void TJOVThumbView::SurfaceMouseDown(TMouseButton AButton, TShiftState AShift, int AX, int AY)
{
    (void)AButton;
    if (!Focused())
        SetFocus();
    SurfacePressed();
    if (AShift & ssDouble)
        return;
    const int index = IndexAt(AX, AY);
    if (TJOVDLDataListItem *item = ItemAt(index); item && index >= 0) {
        const TPoint o = CellOrigin(index);
        FThumbnail->CheckMouse(o.X, o.Y, item, AX - o.X, AY - o.Y, tmDown);
    }
}

void TJOVThumbView::MouseToIndex(int AIndex)
{
    if (AIndex == FMouseIndex)
        return;
    const int active = List() ? List()->ActiveItemIndex() : -1;
    if (TJOVDLDataListItem *old = FMouseIndex >= 0 ? ItemAt(FMouseIndex) : nullptr) {
        const TPoint o = CellOrigin(FMouseIndex);
        FThumbnail->Clear(o.X, o.Y, old, MarkOf(old), FMouseIndex == active);
    }
    FMouseIndex = AIndex;
    if (TJOVDLDataListItem *item = AIndex >= 0 ? ItemAt(AIndex) : nullptr) {
        const TPoint o = CellOrigin(AIndex);
        FThumbnail->RepaintThumbnail(o.X, o.Y, item, MarkOf(item), AIndex == active);
    }
    CopyPicture();
}

QString TJOVThumbView::HintOf(TJOVDLDataListItem *AItem, TJOVThumbArea AArea) const
{
    switch (AArea) {
    case taThumb: {
        QString hint = AItem->GetHintString();
        if (dynamic_cast<const TJOVDLDataListItemDB *>(AItem)) {
            // The item's hint ends in a place for the unit of its view count; the title before it
            // is shown exactly as typed and is never read as a format.
            const int at = int(hint.lastIndexOf(QStringLiteral("%s")));
            if (at >= 0)
                hint.replace(at, 2, JOVLanguageText(FLanguage, kTextViews));
        }
        return hint;
    }
    case taInfo:
        return JOVLanguageText(FLanguage, kTextInfoHint);
    case taMark:
        return JOVLanguageText(FLanguage, kTextMarkHint);
    case taStatus:
        return AItem->Status() == dlStatusAuto ? JOVLanguageText(FLanguage, kTextStatusHint)
                                               : QString();
    default:
        return QString();
    }
}

void TJOVThumbView::ShowHint(const QString &AHint)
{
    FImage->SetDataHint(AHint);
    if (!AHint.isEmpty() && FImage->isVisible())
        QToolTip::showText(QPoint(TMouse::CursorPos().X, TMouse::CursorPos().Y),
                           PlainToolTip(AHint), FImage);
}

void TJOVThumbView::SurfaceMouseMove(int AX, int AY)
{
    QToolTip::hideText();
    FImage->SetHint(QString());
    const int index = IndexAt(AX, AY);
    MouseToIndex(index);
    TJOVDLDataListItem *item = index >= 0 ? ItemAt(index) : nullptr;
    if (!item)
        return;
    const TPoint o = CellOrigin(index);
    const TJOVThumbArea area = FThumbnail->CheckMouse(o.X, o.Y, item, AX - o.X, AY - o.Y, tmMove);
    ShowHint(HintOf(item, area));
}

void TJOVThumbView::RunMarkAction()
{
    if (FAcMarkImage && FAcMarkImage->OnExecute)
        FAcMarkImage->OnExecute(this);
}

void TJOVThumbView::SurfaceMouseUp(TMouseButton AButton, TShiftState AShift, int AX, int AY)
{
    if (AShift & ssDouble)
        return;
    TJOVDLDataList *list = List();
    const int index = IndexAt(AX, AY);
    TJOVDLDataListItem *item = index >= 0 ? ItemAt(index) : nullptr;
    if (AButton == mbRight) {
        // A release beyond the listed items keeps the active item.
        if (list && item)
            list->SetActiveItemIndex(index);
        if (OnPopUpMenu) {
            const TPoint p = FImage->ClientToScreen(TPoint{AX, AY});
            OnPopUpMenu(this, p.X, p.Y);
        }
        return;
    }
    if (AButton != mbLeft || !item)
        return;
    const TPoint o = CellOrigin(index);
    const TJOVThumbArea area = FThumbnail->CheckMouse(o.X, o.Y, item, AX - o.X, AY - o.Y, tmUp);
    switch (area) {
    case taThumb:
    case taStatus:
        list->SetActiveItemIndex(index);
        break;
    case taInfo:
        list->SetActiveItemIndex(index);
        if ((item = ItemAt(index)))
            FThumbnail->ShowImageInfo(item);
        break;
    case taTitel:
        list->SetActiveItemIndex(index);
        if ((item = ItemAt(index)))
            FThumbnail->ShowPopupEditTitel(this, item);
        break;
    case taRating:
        list->SetActiveItemIndex(index);
        if ((item = ItemAt(index)))
            FThumbnail->ShowPopupEditRating(this, item);
        break;
    case taMark:
        if (AShift & ssShift) {
            list->SelectedMulti(list->ActiveItemIndex(), index);
            list->SetActiveItemIndex(index);
        } else {
            list->SetActiveItemIndex(index);
            list->SetSelected();
        }
        RunMarkAction();
        break;
    default:
        break;
    }
}

void TJOVThumbView::SurfaceDblClick()
{
    const TPoint at = FImage->ScreenToClient(TMouse::CursorPos());
    const int index = IndexAt(at.X, at.Y);
    TJOVDLDataListItem *item = index >= 0 ? ItemAt(index) : nullptr;
    if (!item)
        return;
    const TPoint o = CellOrigin(index);
    if (FThumbnail->CheckMouse(o.X, o.Y, item, at.X - o.X, at.Y - o.Y, tmDoubleClick) == taThumb &&
        OnImageDblClick)
        OnImageDblClick(this, index);
}
