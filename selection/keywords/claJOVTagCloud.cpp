/*
 * Turns a list of keywords with use counts into centred rows of framed words and reports clicks on
 * them. BuildTagCloud copies the list into items, Rebuild gives them fonts and breaks them into
 * rows, and Updatedata sets which are active and paints. The first paint after a layout fixes the
 * item rectangles that the mouse code tests, so words can be hit only after painting. Rectangles
 * stay in content coordinates: FTopPos is subtracted for drawing and added to the mouse position.
 * Drawing goes to FBitmap and shows once PaintShowBitmap copies it to the image.
 */
#include "claJOVTagCloud.h"

#include "cJOVDLKeywordList.h"
#include "cJOVDLKeywordListItem.h"
#include "claImage32.h"
#include "claJOVScrollbar.h"
#include "claTrace.h"
#include "uFormat.h"

#include <algorithm>
#include <cmath>

namespace {

const QString kModul = QStringLiteral("Mureth.bpl");
constexpr TColor kBackground = 15528952;
constexpr TColor kHoverBackground = 11451850;
// Active words are shaded between these two by font size; see PaintItem.
constexpr TColor kActiveBackgroundSmall = 13360621;
constexpr TColor kActiveBackgroundLarge = 7970239;
constexpr TColor kInactiveBackground = 15263976;
constexpr TColor kActiveFrame = 10132122;
constexpr TColor kInactiveFrame = 9474192; // also the text of an inactive word
constexpr int kGap = 8;                    // between words, rows and the edges

} // namespace

// ---------------------------------------------------------------- items and rows

void TJOVTagCloudItem::PositionInit()
{
    // Marks the rectangle as unknown, so that the next PaintRow works it out again.
    Calculated = false;
    Left = Top = Right = Bottom = 0;
}

void TJOVTagCloudItem::PositionCalc(int ALeft, int ATop, int ARight, int ABottom)
{
    Left = ALeft;
    Top = ATop;
    Right = ARight;
    Bottom = ABottom;
    Calculated = true;
}

bool TJOVTagCloudItem::CheckMouse(int AX, int AY) const
{
    // Both edges count as inside, so a word 36 wide answers on 37 columns.
    return Left <= AX && AX <= Right && Top <= AY && AY <= Bottom;
}

bool TJOVTagCloudRow::CheckMouse(int AX, int AY) const
{
    return Left <= AX && AX <= Right && Top <= AY && AY <= Bottom;
}

// ---------------------------------------------------------------- the cloud

TJOVTagCloud::TJOVTagCloud(QWidget *AOwner) : TJOVShapePanel(AOwner)
{
    SetBorder(1);
    // Made before the image, so that Resize needs to test only FImage to know that both children
    // exist.
    FScrollbar = new TJOVScrollbar(this);
    FScrollbar->SetKind(sbVertical);
    FScrollbar->SetWidth(kScrollbarWidth);
    FScrollbar->SetVisible(false);
    FScrollbar->SetSmallChange(10);
    FScrollbar->SetLargeChange(20);
    FScrollbar->OnChange = [this](TObject *) { ScrollbarChange(); };

    FImage = new TImage32(this);
    FImage->SetBounds(1, 1, 100, 100);
    FImage->OnMouseMove = [this](TObject *, TShiftState, int X, int Y, TCustomLayer *) {
        ImageMouseMove(X, Y);
    };
    FImage->OnMouseUp = [this](TObject *, TMouseButton Button, TShiftState, int X, int Y,
                               TCustomLayer *) { ImageMouseUp(Button, X, Y); };
    FImage->OnMouseLeave = [this](TObject *) { ImageMouseLeave(); };
}

TJOVTagCloud::~TJOVTagCloud() = default;

// Blends the three colour bytes one by one. From 0 to 255 at step 50 the share 127.5 becomes 128;
// from 255 down to 0 it is -127.5, which ceil turns into -127, so the result is 128 as well.
TColor TJOVTagCloud::CalcColor(int AStep, TColor AStart, TColor AEnd)
{
    TColor result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int from = int((AStart >> shift) & 0xFF);
        const int to = int((AEnd >> shift) & 0xFF);
        const double v = from + std::ceil(double(to - from) / 100.0 * AStep);
        result |= TColor(int(v) & 0xFF) << shift;
    }
    return result;
}

// The items hold their own copies of caption and count, so later changes to the keyword list show
// only after another call. Without a list the cloud becomes empty.
void TJOVTagCloud::BuildTagCloud()
{
    FItems.clear();
    FHoverItem = nullptr;
    if (FKeywordList)
        for (int i = 0; i < FKeywordList->Count(); ++i) {
            auto item = std::make_unique<TJOVTagCloudItem>();
            item->Caption = FKeywordList->Get(i)->Keyword();
            item->Value = FKeywordList->Get(i)->UseCount();
            FItems.push_back(std::move(item));
        }
    // The layout comes first because Updatedata paints the rows it makes.
    Rebuild();
    Updatedata();
}

// Lays out without painting; the callers paint afterwards. With no items it returns at once and
// leaves the old rows in place, so code that walks FRows must also look at the item count.
void TJOVTagCloud::Rebuild()
{
    if (FItems.empty())
        return;
    const TFont32 base = Font();
    const int smallest = base.Size;
    // A base font above the maximum gives a range of 0, and the words then keep the base size.
    const int sizeRange = std::max(0, kMaxFontSize - smallest);
    std::int64_t minValue = FItems.front()->Value;
    std::int64_t maxValue = minValue;
    for (const auto &item : FItems) {
        minValue = std::min(minValue, item->Value);
        maxValue = std::max(maxValue, item->Value);
    }
    const std::int64_t valueRange = maxValue - minValue;
    // System colours compare by what they show, so the default black text and the default
    // window-text colour of the largest word count as equal.
    const TColor startColor = ColorToRGB(base.Color);
    const TColor endColor = ColorToRGB(FMaxSizeColor);
    for (const auto &item : FItems) {
        item->Font = base;
        // With equal counts there is nothing to scale: the words keep the base font, and the
        // division below is not reached with zero.
        if (valueRange != 0) {
            // With a base size of 8 and counts from 1 to 11, a count of 6 gives t = 0.5, hence
            // size 0.5 * 22 + 8 = 19 and colour step 50.
            const double t = double(item->Value - minValue) / double(valueRange);
            item->Font.Size = std::max(smallest, int(Round(t * sizeRange + smallest)));
            if (startColor != endColor)
                item->Font.Color = CalcColor(int(Round(t * 100)), startColor, endColor);
        }
        item->PositionInit();
    }

    FRows.clear();
    FHoverRow = nullptr;
    FHoverItem = nullptr;
    const int width = FBitmap.Width();
    // Room for a scrollbar is kept whether it shows or not.
    const int usable = FScrollbar->Visible() ? width : width - FScrollbar->Width();
    auto row = std::make_unique<TJOVTagCloudRow>();
    row->Top = kGap;
    row->ItemStart = 0;
    // Once the row has a word, x is its full width including the gaps at both edges.
    int x = kGap;
    int rowHeight = 0;
    auto closeRow = [&](int AItemEnd) {
        row->ItemEnd = AItemEnd;
        row->Left = (width - x) / 2;
        row->Right = row->Left + x;
        row->Bottom = row->Top + rowHeight;
        FRows.push_back(std::move(row));
    };
    for (int i = 0; i < int(FItems.size()); ++i) {
        const TSize size = CalcItemSize(*FItems[std::size_t(i)]);
        // With usable = 100 and words 40 wide, the first word brings x to 8 + 40 + 8 = 56. The
        // second would need 104, so it opens a new row with x = 40 + 16 = 56. If the very first
        // word is too wide, an empty row with ItemEnd = -1 is closed before it and the word goes
        // into the next row.
        if (x + size.cx + kGap < usable) {
            x += size.cx + kGap;
            rowHeight = std::max(rowHeight, size.cy);
        } else {
            // Read before closeRow, which moves the row object into FRows and leaves the pointer
            // empty.
            const int top = row->Top + rowHeight + kGap;
            closeRow(i - 1);
            row = std::make_unique<TJOVTagCloudRow>();
            row->Top = top;
            row->ItemStart = i;
            x = size.cx + 2 * kGap;
            rowHeight = size.cy;
        }
    }
    closeRow(int(FItems.size()) - 1);
    SetupScrollbar(FRows.back()->Bottom + kGap);
}

// Measures the caption twice, first with the font name and style the bitmap happens to have, then
// with the item's own, and keeps the larger extent. With borders of 3 a text of 30 x 12 gives 36 x
// 18. The bitmap keeps the last font set here, so drawing code must set its own, as PaintItem
// does.
TSize TJOVTagCloud::CalcItemSize(const TJOVTagCloudItem &AItem)
{
    TFont32 font = FBitmap.Font();
    font.Size = AItem.Font.Size;
    FBitmap.SetFont(font);
    const TSize first = FBitmap.TextExtent(AItem.Caption);
    font.Name = AItem.Font.Name;
    font.Bold = AItem.Font.Bold;
    font.Italic = AItem.Font.Italic;
    font.Underline = AItem.Font.Underline;
    font.StrikeOut = AItem.Font.StrikeOut;
    FBitmap.SetFont(font);
    const TSize second = FBitmap.TextExtent(AItem.Caption);
    return TSize{std::max(first.cx, second.cx) + 2 * FOptItemBorderX,
                 std::max(first.cy, second.cy) + 2 * FOptItemBorderY};
}

// Decides from the content height whether the scrollbar shows, then fits image and bitmap to the
// width that is left. An image 124 high with content of 200 shows it; content of exactly 124 does
// not.
void TJOVTagCloud::SetupScrollbar(int AHeight)
{
    const int imageHeight = FImage->Height();
    if (imageHeight > 0 && imageHeight < AHeight) {
        FScrollbar->SetVisible(true);
        FImage->SetWidth(ClientWidth() - FScrollbar->Width() - 4);
        // The page shrinks to 1 while the limits change and gets its real size after Max holds the
        // new height, so the new page never meets the old Max.
        FScrollbar->SetPageSize(1);
        FScrollbar->SetPosition(0);
        FScrollbar->SetMin(0);
        FScrollbar->SetMax(AHeight);
        FScrollbar->SetPageSize(imageHeight);
    } else {
        FScrollbar->SetVisible(false);
        // The content fits, so an offset left from earlier scrolling would push words out of view.
        FTopPos = 0;
        FImage->SetWidth(ClientWidth() - 2);
    }
    FImage->SetBounds(1, 1, FImage->Width(), ClientHeight() - 2);
    FBitmap.SetSize(std::max(0, FImage->Width()), std::max(0, FImage->Height()));
}

// Goes by the scrollbar's state from the last layout. Rebuild, which Resize calls next, may change
// that state and then sets the image width again.
void TJOVTagCloud::PlaceImage()
{
    FScrollbar->SetBounds(ClientWidth() - FScrollbar->Width() - 2, 2, FScrollbar->Width(),
                          std::max(0, ClientHeight() - 4));
    const int w =
        FScrollbar->Visible() ? ClientWidth() - FScrollbar->Width() - 4 : ClientWidth() - 2;
    FImage->SetBounds(1, 1, std::max(0, w), std::max(0, ClientHeight() - 2));
    FBitmap.SetSize(FImage->Width(), FImage->Height());
}

void TJOVTagCloud::Resize()
{
    TJOVShapePanel::Resize();
    // A resize can arrive before the constructor has made the children.
    if (!FImage)
        return;
    PlaceImage();
    Rebuild();
    PaintRows();
    PaintShowBitmap();
}

namespace {

// Walks the whole list for one word, so Updatedata's cost in this mode grows with words times
// keywords.
bool HoldsExactly(const TJOVDLKeywordList &AList, const QString &AKeyword)
{
    for (int i = 0; i < AList.Count(); ++i)
        if (AList.Get(i)->Keyword() == AKeyword)
            return true;
    return false;
}

} // namespace

// Changes only the active flags; fonts and rows stay as laid out. Without Keywords each word
// becomes inactive.
void TJOVTagCloud::Updatedata()
{
    for (const auto &item : FItems)
        item->Active = FKeywords && (FOptMatchCase ? HoldsExactly(*FKeywords, item->Caption)
                                                   : FKeywords->Find(item->Caption) != nullptr);
    PaintRows();
    PaintShowBitmap();
}

void TJOVTagCloud::ClearTagCloud()
{
    FItems.clear();
    FHoverItem = nullptr;
    FHoverRow = nullptr;
    // Returns early because the items are gone; PaintRows then leaves the bare background.
    Rebuild();
    PaintRows();
    PaintShowBitmap();
}

// Scrolling needs a repaint but no new layout. With Max = 200 and a page of 124, 76 is the last
// value taken; 77 is dropped and the view stays.
void TJOVTagCloud::SetTopPos(int Value)
{
    if (Value < 0 || Value > FScrollbar->Max() - FScrollbar->PageSize())
        return;
    FTopPos = Value;
    PaintRows();
    PaintShowBitmap();
}

// ---------------------------------------------------------------- drawing

void TJOVTagCloud::PaintRows()
{
    // Filled even when no word follows, which wipes the previous picture.
    FBitmap.FillRect(0, 0, FBitmap.Width(), FBitmap.Height(), Color32(kBackground));
    if (FItems.empty() || !Visible())
        return;
    for (const auto &row : FRows)
        PaintRow(*row);
}

void TJOVTagCloud::PaintRow(TJOVTagCloudRow &ARow)
{
    if (ARow.ItemEnd < ARow.ItemStart)
        return;
    // Words of different heights share this centre line: in a row from 8 to 48 it lies at 28, and
    // a word 20 high gets 18 to 38.
    const int middle = ARow.Top + (ARow.Bottom - ARow.Top) / 2;
    // Centred in the current width, which may differ from the width of the layout.
    int x = (FBitmap.Width() - (ARow.Right - ARow.Left)) / 2 + kGap;
    for (int i = ARow.ItemStart; i <= ARow.ItemEnd && i < int(FItems.size()); ++i) {
        TJOVTagCloudItem &item = *FItems[std::size_t(i)];
        // Rebuild resets the items together, so a row is placed in one pass with x moving over
        // each word. Later paints reuse the rectangles.
        if (!item.Calculated) {
            const TSize size = CalcItemSize(item);
            item.PositionCalc(x, middle - size.cy / 2, x + size.cx, middle + size.cy / 2);
            x += size.cx + kGap;
        }
        PaintItem(item);
    }
}

void TJOVTagCloud::PaintItem(TJOVTagCloudItem &AItem)
{
    if (AItem.Caption.isEmpty())
        return;
    const int l = AItem.Left;
    const int t = AItem.Top - FTopPos;
    const int r = AItem.Right;
    const int b = AItem.Bottom - FTopPos;
    TColor fill = kInactiveBackground;
    // Only active words react to the mouse. Otherwise the step is the font size as a percentage of
    // the maximum: 15 of 30 points gives 50.
    if (AItem.Active)
        fill = &AItem == FHoverItem
                   ? kHoverBackground
                   : CalcColor(int(Round(AItem.Font.Size / (kMaxFontSize / 100.0))),
                               kActiveBackgroundSmall, kActiveBackgroundLarge);
    // A scrolled word can lie partly outside the bitmap, so the filled area is cut to its edges.
    FBitmap.FillRectS(std::max(0, l + 1), std::max(0, t + 1), std::min(FBitmap.Width(), r - 1),
                      std::min(FBitmap.Height(), b - 1), Color32(fill));

    const TColor32 frame = Color32(AItem.Active ? kActiveFrame : kInactiveFrame);
    // Eight points, clockwise from the top left, slant the corners of the frame; the modulo below
    // joins the last to the first.
    const TPoint corners[] = {{l + 2, t},     {r - 3, t},     {r - 1, t + 2}, {r - 1, b - 3},
                              {r - 3, b - 1}, {l + 2, b - 1}, {l, b - 3},     {l, t + 2}};
    for (int i = 0; i < 8; ++i) {
        const TPoint &p = corners[i];
        const TPoint &q = corners[(i + 1) % 8];
        FBitmap.LineS(p.X, p.Y, q.X, q.Y, frame);
    }

    TFont32 font = AItem.Font;
    font.Color = AItem.Active ? AItem.Font.Color : kInactiveFrame;
    FBitmap.SetFont(font);
    FBitmap.Textout(l + FOptItemBorderX, t + FOptItemBorderY, AItem.Caption);
}

void TJOVTagCloud::PaintShowBitmap()
{
    TraceGuard(kModul, QStringLiteral("TJOVTagCloud.PaintShowBitmap"), [&] {
        FImage->Bitmap().Assign(FBitmap);
        FImage->Changed();
    });
}

// ---------------------------------------------------------------- mouse

void TJOVTagCloud::LeaveHoverItem()
{
    if (!FHoverItem)
        return;
    TJOVTagCloudItem *old = FHoverItem;
    // Cleared before painting, because PaintItem picks the hover colour by comparing with this
    // pointer.
    FHoverItem = nullptr;
    PaintItem(*old);
    PaintShowBitmap();
}

// Needs FHoverRow to be set and AY in content coordinates. Over a gap between words it ends with
// no hover item.
void TJOVTagCloud::RowMouse(int AX, int AY)
{
    if (FHoverItem && FHoverItem->CheckMouse(AX, AY))
        return;
    LeaveHoverItem();
    // Rows can outlast their items when an empty list is built, so the item count limits the loop
    // too.
    for (int i = FHoverRow->ItemStart; i <= FHoverRow->ItemEnd && i < int(FItems.size()); ++i) {
        TJOVTagCloudItem *item = FItems[std::size_t(i)].get();
        if (item->CheckMouse(AX, AY)) {
            FHoverItem = item;
            PaintItem(*item);
            PaintShowBitmap();
            return;
        }
    }
}

void TJOVTagCloud::ImageMouseMove(int X, int Y)
{
    const int y = Y + FTopPos;
    // While the mouse stays in one row, the search through the rows is spared.
    if (FHoverRow && FHoverRow->CheckMouse(X, y)) {
        RowMouse(X, y);
        return;
    }
    FHoverRow = nullptr;
    LeaveHoverItem();
    if (FItems.empty() || !Visible())
        return;
    for (const auto &row : FRows)
        if (row->CheckMouse(X, y)) {
            FHoverRow = row.get();
            RowMouse(X, y);
            return;
        }
}

void TJOVTagCloud::ImageMouseUp(TMouseButton Button, int X, int Y)
{
    const int y = Y + FTopPos;
    // Scrolling can shift the words under a resting mouse, so the remembered row and word are
    // tested again at the release point.
    if (!FHoverRow || !FHoverItem || !FHoverRow->CheckMouse(X, y) || !FHoverItem->CheckMouse(X, y))
        return;
    // The handlers may rebuild the cloud: take what they need first.
    const QString caption = FHoverItem->Caption;
    if (Button == mbLeft) {
        const TOnTagCloudClick &handler =
            FHoverItem->Active ? OnAktivItemClick : OnInaktivItemClick;
        if (handler)
            handler(this, caption);
    } else if (Button == mbRight && OnPopup) {
        // Bottom is a content coordinate, so the scroll position comes off before the conversion
        // to the screen.
        const TPoint p = FImage->ClientToScreen(
            TPoint{FHoverItem->Left, FHoverItem->Bottom - FScrollbar->Position() - 1});
        OnPopup(this, p.X, p.Y, caption, int(FHoverItem->Value));
    }
}

void TJOVTagCloud::ImageMouseLeave()
{
    FHoverRow = nullptr;
    LeaveHoverItem();
}

void TJOVTagCloud::ScrollbarChange()
{
    if (FScrollbar->Position() <= FScrollbar->Max() - FScrollbar->PageSize())
        SetTopPos(FScrollbar->Position());
}
