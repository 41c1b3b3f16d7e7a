// The thumbnail cell: its layout table, the painter's arithmetic (automatic rating, filter alpha
// and marker), a whole cell painted with a cached picture (background, selection, active band,
// outline, title, picture), cells too small for their frame or partly outside the bitmap, the hit
// test with its per-kind areas and the button states.

#include "cJOVDLDataCache.h"
#include "cJOVDLDataListItem.h"
#include "cJOVDLFilter.h"
#include "cJOVDLFilterItemUserImageTitel.h"
#include "cJOVDLOptionen.h"
#include "cJOVDLQueryFile.h"
#include "claJOVFilterSelectionHelper.h"
#include "claJOVImageRatingImages.h"
#include "claJOVImageRatingStarImage.h"
#include "claJOVLanguage.h"
#include "claJOVThumbButtonImages.h"
#include "claJOVThumbnail.h"
#include "claJOVThumbnailRects.h"
#include "claZQRastol.h"
#include "languagefile.h"
#include "screens.h"
#include "uJOVGR32Tools.h"

#include <gtest/gtest.h>

namespace {

int ColorOf(const TBitmap32 &ABitmap, int AX, int AY)
{
    const TColor32 c = ABitmap.Pixel(AX, AY);
    return RedComponent(c) | (GreenComponent(c) << 8) | (BlueComponent(c) << 16);
}

struct RectCase
{
    const char *Name;
    bool Rating;
    bool Filter;
    TRect Thumb;
    TRect Titel;
    TRect FilterStrip;
};

} // namespace

TEST(ThumbnailRects, LayoutOfTheGridsDefaultCell)
{
    const RectCase cases[] = {
        {"rating shown", true, false, {42, 12, 249, 157}, {42, 183, 249, 207}, {-1, -1, -1, -1}},
        {"no rating", false, false, {42, 12, 249, 179}, {42, 183, 249, 207}, {-1, -1, -1, -1}},
        {"active filter", true, true, {42, 12, 219, 157}, {42, 183, 219, 207}, {223, 12, 248, 207}},
    };
    for (const RectCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TJOVThumbnailRects r;
        r.SetWidth(262);
        r.SetHeight(220);
        r.SetVisibleRating(c.Rating);
        r.SetVisibleRight(c.Filter);
        EXPECT_EQ(r.RectThumb(), c.Thumb);
        EXPECT_EQ(r.RectTitel(), c.Titel);
        EXPECT_EQ(r.RectFilter(), c.FilterStrip);
        EXPECT_EQ(r.RectRating(), (TRect{80, 161, 180, 181}));
        EXPECT_EQ(r.RectInfoButton(), (TRect{12, 11, 39, 38}));
        EXPECT_EQ(r.RectMarkButton(), (TRect{12, 41, 39, 68}));
        EXPECT_EQ(r.RectStatusButton(), (TRect{12, 182, 39, 209}));
    }
    TJOVThumbnailRects fresh;
    EXPECT_EQ(fresh.RectTitel().Top, 73); // before a size is written
    fresh.SetVisibleLeft(false);
    EXPECT_EQ(fresh.RectInfoButton(), (TRect{-1, -1, -1, -1}));
    EXPECT_EQ(fresh.RectThumb().Left, 12);
}

TEST(ThumbnailArithmetic, RatingsAlphasAndMarkersNeverDivideByZero)
{
    EXPECT_EQ(TJOVThumbnail::AutoRating(5, 10), 2.5);
    EXPECT_EQ(TJOVThumbnail::AutoRating(5, 0), 0);   // no largest view count known yet
    EXPECT_EQ(TJOVThumbnail::AutoRating(50, 10), 5); // a stale maximum never shows more
    EXPECT_EQ(TJOVThumbnail::FilterAlpha(1, 4), 64);
    EXPECT_EQ(TJOVThumbnail::FilterAlpha(4, 4), 255);
    EXPECT_EQ(TJOVThumbnail::FilterAlpha(3, 0), 255);
    EXPECT_EQ(TJOVFilterSelectionHelper::MarkerPosition(100, 1, 4), 75);
    EXPECT_EQ(TJOVFilterSelectionHelper::MarkerPosition(100, 4, 4), 0);
    EXPECT_EQ(TJOVFilterSelectionHelper::MarkerPosition(100, 0, 4), 100);
    EXPECT_EQ(TJOVFilterSelectionHelper::MarkerPosition(100, 2, 0), 100);
    EXPECT_EQ(TJOVFilterSelectionHelper::MarkerPosition(100, 9, 4), 0);
}

namespace {

class ThumbnailCellTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LoadTexts(FLanguage);
        FQuery = std::make_unique<TJOVDLQueryFile>(&FOptionen);
        FBitmap.SetSize(300, 240);
        FBitmap.Clear(Color32(TJOVThumbnail::kColorBack));
        FStars.SetImages(FStarList.get());
        FCell.SetBitmap(&FBitmap);
        FCell.SetQuery(FQuery.get());
        FCell.SetStarImage(&FStars);
        FCell.SetLanguage(&FLanguage);
        FCell.SetButtonImageList(FButtons.get());
        FCell.SetWidth(262);
        FCell.SetHeight(220);
        FCell.OnChangeBitmap = [this](TObject *) { ++FChanges; };
        FItem.SetDateiName(
            QStringLiteral("/bilder/urlaub_am_meer_2024_mit_der_ganzen_familie.jpg"));
        FItem.SetIdentifier(FItem.CalcIdentifier());
        FItem.SetTitel(QStringLiteral("urlaub_am_meer_2024_mit_der_ganzen_familie.jpg"));
        FDBItem.SetID(7);
        FDBItem.SetIdentifier(FDBItem.CalcIdentifier());
        FDBItem.SetTitel(QStringLiteral("Strand"));
        FDBItem.SetRating(3);
    }

    // A cached picture of w x h for the item: left half red, right half blue.
    void CachePicture(const TJOVDLDataListItem &AItem, int w, int h)
    {
        FQuery->DataCache()->AddNeededImage(AItem.Identifier(), nullptr, 0, true);
        TBitmap32 *picture = FQuery->DataCache()->Find(AItem.Identifier())->Thumbnail();
        picture->SetSize(w, h);
        picture->Clear(Color32(clRed));
        picture->FillRect(w / 2, 0, w, h, Color32(clBlue));
    }

    TJOVLanguage FLanguage;
    TJOVDLOptionen FOptionen;
    std::unique_ptr<TJOVDLQueryFile> FQuery;
    TBitmap32 FBitmap;
    std::unique_ptr<TImageList> FStarList = JOVCreateViewStarList();
    std::unique_ptr<TImageList> FButtons = JOVCreateThumbButtonList();
    TJOVImageRatingStarImage FStars;
    TJOVThumbnail FCell;
    TJOVDLDataListItemFile FItem{nullptr};
    TJOVDLDataListItemDB FDBItem{nullptr};
    int FChanges = 0;
};

} // namespace

TEST_F(ThumbnailCellTest, AWholeCellWithItsPictureTitleAndStates)
{
    // Before its picture arrives a cell shows its background.
    FCell.PaintImage(0, 0, &FItem, mNone, false);
    const TRect thumb = FCell.Rects()->RectThumb();
    const int midX = (thumb.Left + thumb.Right) / 2;
    const int midY = (thumb.Top + thumb.Bottom) / 2;
    EXPECT_EQ(ColorOf(FBitmap, midX, midY), TJOVThumbnail::kColorBack);

    CachePicture(FItem, 200, 100); // wider than the area: fitted to its width, centred
    FCell.PaintImage(0, 0, &FItem, mNone, false);
    const TRect fitted = TJOVDLDataListItem::FitRect(200, 100, thumb);
    EXPECT_EQ(ColorOf(FBitmap, fitted.Left + 2, midY), clRed);
    EXPECT_EQ(ColorOf(FBitmap, fitted.Right - 3, midY), clBlue);
    EXPECT_EQ(ColorOf(FBitmap, midX, fitted.Top - 2), TJOVThumbnail::kColorBack);
    EXPECT_EQ(ColorOf(FBitmap, 3, 3), 0); // the outline
    EXPECT_EQ(ColorOf(FBitmap, 5, 100), TJOVThumbnail::kColorBack);
    EXPECT_EQ(FChanges, 0); // a full cell paint raises nothing
    // The title is written dark into its line, shortened to fit.
    const TRect titel = FCell.Rects()->RectTitel();
    bool dark = false;
    for (int x = titel.Left; x < titel.Right && !dark; ++x)
        for (int y = titel.Top; y < titel.Bottom && !dark; ++y)
            dark = ColorOf(FBitmap, x, y) == 0;
    EXPECT_TRUE(dark);

    // Selected and active: the selection colour in a 6-pixel band around the active colour.
    FItem.SetSelected(true);
    FCell.PaintImage(0, 0, &FItem, mNone, true);
    EXPECT_EQ(ColorOf(FBitmap, 5, 100), TJOVThumbnail::kColorSelected);
    EXPECT_EQ(ColorOf(FBitmap, 10, 100), TJOVThumbnail::kColorActive);
    EXPECT_EQ(ColorOf(FBitmap, 262 - 11, 100), TJOVThumbnail::kColorActive);
    EXPECT_EQ(ColorOf(FBitmap, 262 - 10, 100), TJOVThumbnail::kColorSelected);
    QImage picture = FBitmap.ToImage();
    testscreens::Save(picture, QStringLiteral("TJOVThumbnail"));
}

TEST_F(ThumbnailCellTest, ACutImageIsCrossedOut)
{
    CachePicture(FItem, 200, 150);
    FCell.PaintImage(0, 0, &FItem, mCutImage, false);
    const TRect fitted = TJOVDLDataListItem::FitRect(200, 150, FCell.Rects()->RectThumb());
    EXPECT_EQ(ColorOf(FBitmap, fitted.Left + 15, fitted.Top + 15), clWhite);
    EXPECT_TRUE(FBitmap.Font().StrikeOut);
}

TEST_F(ThumbnailCellTest, CellsSmallerThanTheirFrameOrOutsideTheBitmapStayInside)
{
    CachePicture(FItem, 200, 150);
    FBitmap.Clear(Color32(clLime));
    for (int size : {1, 6, 20, 40, 60}) {
        SCOPED_TRACE(size);
        FCell.SetWidth(size);
        FCell.SetHeight(size);
        FCell.PaintImage(100, 100, &FItem, mCutImage, true);
        // Nothing left of or above the cell is touched.
        EXPECT_EQ(ColorOf(FBitmap, 99, 99), clLime);
        EXPECT_EQ(ColorOf(FBitmap, 98, 150), clLime);
        EXPECT_EQ(ColorOf(FBitmap, 150, 98), clLime);
    }
    FCell.SetWidth(0); // ignored
    EXPECT_EQ(FCell.Width(), 60);
    FCell.SetWidth(262);
    FCell.SetHeight(220);
    // Cells hanging over every edge of the bitmap read and write only inside it.
    for (TPoint o : {TPoint{-200, -150}, TPoint{250, 200}, TPoint{-261, 239}, TPoint{299, -219}}) {
        FCell.PaintImage(o.X, o.Y, &FItem, mCutImage, false);
        FCell.CheckMouse(o.X, o.Y, &FItem, 20, 50, tmDown);
        FCell.CheckMouse(o.X, o.Y, &FItem, 20, 50, tmMove);
        FCell.Clear(o.X, o.Y, &FItem, mNone, false);
    }
    EXPECT_EQ(FCell.SampleColor(-500, -500, FCell.Rects()->RectTitel()), ColorOf(FBitmap, 0, 0));
}

TEST_F(ThumbnailCellTest, HitTestAreasByKindOfItemAndRatingMode)
{
    FCell.SetOptShowRating(conRatingManuell);
    FCell.PaintImage(0, 0, &FDBItem, mNone, false);
    struct Case
    {
        TJOVDLDataListItem *Item;
        TJOVDLStatus Status;
        TPoint At;
        TJOVThumbArea Area;
    };
    const Case cases[] = {
        {&FItem, dlStatusDontCare, {20, 20}, taInfo},
        {&FItem, dlStatusDontCare, {39, 68}, taMark}, // bounds included
        {&FItem, dlStatusDontCare, {20, 190}, taThumb},
        {&FItem, dlStatusAuto, {20, 190}, taStatus},
        {&FItem, dlStatusDontCare, {100, 190}, taThumb}, // a folder title does not react
        {&FDBItem, dlStatusDontCare, {100, 190}, taTitel},
        {&FItem, dlStatusDontCare, {100, 170}, taThumb},
        {&FDBItem, dlStatusDontCare, {100, 170}, taRating},
        {&FDBItem, dlStatusDontCare, {150, 80}, taThumb},
        {&FDBItem, dlStatusDontCare, {263, 80}, taNone},
        {&FDBItem, dlStatusDontCare, {262, 220}, taThumb}, // the cell's far corner counts
    };
    for (const Case &c : cases) {
        c.Item->SetStatus(c.Status);
        EXPECT_EQ(FCell.CheckMouse(0, 0, c.Item, c.At.X, c.At.Y, tmDoubleClick), c.Area)
            << c.At.X << "," << c.At.Y;
        c.Item->SetStatus(dlStatusDontCare);
    }
    FCell.SetOptShowRating(conRatingAuto);
    EXPECT_EQ(FCell.CheckMouse(0, 0, &FDBItem, 100, 170, tmDoubleClick), taThumb);
}

TEST_F(ThumbnailCellTest, ButtonStatesFollowTheMouseAndAReleaseElsewhereIsNothing)
{
    FCell.PaintImage(0, 0, &FItem, mNone, false);
    EXPECT_EQ(FCell.CheckMouse(0, 0, &FItem, 20, 50, tmMove), taMark);
    EXPECT_EQ(FCell.ButtonDownMark(), tpUp);
    EXPECT_EQ(FChanges, 1);
    // raised: white at the top-left, shadow at the bottom-right
    EXPECT_EQ(ColorOf(FBitmap, 12, 41), clWhite);
    EXPECT_EQ(ColorOf(FBitmap, 38, 67), TJOVThumbnail::kColorButtonShadow);
    EXPECT_EQ(FCell.CheckMouse(0, 0, &FItem, 20, 50, tmDown), taMark);
    EXPECT_EQ(FCell.ButtonDownMark(), tpDown);
    EXPECT_EQ(ColorOf(FBitmap, 12, 41), TJOVThumbnail::kColorButtonShadow);
    // moving on to the information button clears the mark button
    EXPECT_EQ(FCell.CheckMouse(0, 0, &FItem, 20, 20, tmMove), taInfo);
    EXPECT_EQ(FCell.ButtonDownMark(), tpClear);
    EXPECT_EQ(FCell.ButtonDownInfo(), tpUp);
    EXPECT_EQ(ColorOf(FBitmap, 12, 41), TJOVThumbnail::kColorBack);
    // pressed in this cell, released in the next one: nothing
    EXPECT_EQ(FCell.CheckMouse(262, 0, &FItem, 20, 50, tmUp), taNone);
    EXPECT_EQ(FCell.CheckMouse(0, 0, &FItem, 20, 50, tmUp), taMark);
    FCell.Clear(0, 0, &FItem, mNone, false);
    EXPECT_EQ(FCell.ButtonDownInfo(), tpClear);
    EXPECT_EQ(ColorOf(FBitmap, 12, 11), TJOVThumbnail::kColorBack);
}

TEST_F(ThumbnailCellTest, AnItemMatchingOneOfFourFiltersIsDimmedUntilTheMouseIsOverIt)
{
    TJOVDLFilter filter(&FOptionen, false);
    for (int i = 0; i < 4; ++i) {
        filter.Add(std::make_unique<TJOVDLFilterItemUserImageTitel>());
        filter.Item(i)->SetChecked(true);
    }
    ASSERT_EQ(filter.CountAktiv(), 4);
    TJOVDLDataListItemFile item(&filter);
    item.SetDateiName(QStringLiteral("/bilder/gefiltert.jpg"));
    item.SetIdentifier(item.CalcIdentifier());
    item.SetTitel(QStringLiteral("gefiltert.jpg"));
    item.FilterInfo()->AddAktiv(filter.Item(2)->Ident());
    CachePicture(item, 200, 150);
    FCell.PaintImage(0, 0, &item, mNone, false);

    // The strip shows in the right column with the picture and title narrowed beside it.
    ASSERT_TRUE(FCell.Rects()->VisibleRight());
    const TRect strip = FCell.Rects()->RectFilter();
    EXPECT_EQ(strip, (TRect{223, 12, 248, 207}));
    // Alpha 64: a 6-pixel frame in the gradient's colour at 191 of 255 inside the picture.
    const TRect fitted = TJOVDLDataListItem::FitRect(200, 150, FCell.Rects()->RectThumb());
    const TColor32 frame = CalcGradientColorVertical(
        255 - 64, TJOVFilterSelectionHelper::kColorAllMatched,
        TJOVFilterSelectionHelper::kColorNoneMatched, TRect{0, 0, 1, 255});
    EXPECT_EQ(FBitmap.Pixel(fitted.Left + 3, fitted.Top + 40), frame);
    EXPECT_EQ(FBitmap.Pixel(fitted.Left + 5, fitted.Top + 40), frame);
    EXPECT_EQ(ColorOf(FBitmap, fitted.Left + 6, fitted.Top + 40), clRed);
    // The marker three quarters down the strip's inner part, as wide as the strip's column.
    const int w = strip.Width();
    const int inner = strip.Height() - 2 * (w / 2);
    const int markerTop = strip.Top + TJOVFilterSelectionHelper::MarkerPosition(inner, 1, 4);
    EXPECT_EQ(markerTop, strip.Top + int(Round(inner * 0.75)));
    EXPECT_EQ(FBitmap.Pixel(strip.Left + 1, markerTop + 1),
              CalcGradientColorVertical(markerTop - strip.Top, 7970239, 13360621,
                                        TRect{0, strip.Top + w / 2, 1, strip.Bottom - w / 2}));
    testscreens::Save(FBitmap.ToImage(), QStringLiteral("TJOVThumbnail_filter"));

    // The mouse over the cell shows the picture undimmed; leaving dims it again.
    FCell.RepaintThumbnail(0, 0, &item, mNone, false);
    EXPECT_EQ(ColorOf(FBitmap, fitted.Left + 3, fitted.Top + 40), clRed);
    FCell.PaintImage(0, 0, &item, mNone, false); // a rebuild keeps it undimmed
    EXPECT_EQ(ColorOf(FBitmap, fitted.Left + 3, fitted.Top + 40), clRed);
    FCell.Clear(0, 0, &item, mNone, false);
    EXPECT_EQ(FBitmap.Pixel(fitted.Left + 3, fitted.Top + 40), frame);

    // Matching every active filter: never dimmed, the marker at the top.
    for (int i = 0; i < 4; ++i)
        item.FilterInfo()->AddAktiv(filter.Item(i)->Ident());
    FCell.PaintImage(0, 0, &item, mNone, false);
    EXPECT_EQ(ColorOf(FBitmap, fitted.Left + 3, fitted.Top + 40), clRed);
}

// With the image functions loaded: a dimmed (filtered) picture turns pale, a cut picture grey and
// flat, and the grey option grey at its own lightness; the background around stays as it is.
TEST_F(ThumbnailCellTest, TheImageFunctionsDimGreyAndFlattenThePicture)
{
    TZQRastol rastol;
    ASSERT_TRUE(rastol.Loaded());
    FCell.SetRastol(&rastol);
    TJOVDLFilter filter(&FOptionen, false);
    for (int i = 0; i < 4; ++i) {
        filter.Add(std::make_unique<TJOVDLFilterItemUserImageTitel>());
        filter.Item(i)->SetChecked(true);
    }
    TJOVDLDataListItemFile filtered(&filter);
    filtered.SetDateiName(QStringLiteral("/bilder/gefiltert.jpg"));
    filtered.SetIdentifier(filtered.CalcIdentifier());
    filtered.SetTitel(QStringLiteral("gefiltert.jpg"));
    filtered.FilterInfo()->AddAktiv(filter.Item(2)->Ident()); // one of four: alpha 64
    CachePicture(FItem, 200, 150);
    CachePicture(filtered, 200, 150);

    enum TLook { lRed, lPaleRed, lDarkGrey, lFlatGrey };
    struct Case
    {
        const char *what;
        TJOVDLDataListItem *item;
        TJOVThumbMark mark;
        bool grey;
        TLook look;
    };
    const Case cases[] = {
        {"plain", &FItem, mNone, false, lRed},
        {"dimmed by the filter", &filtered, mNone, false, lPaleRed},
        {"cut", &FItem, mCutImage, false, lFlatGrey},
        {"grey option", &FItem, mNone, true, lDarkGrey},
    };
    for (const Case &c : cases) {
        FCell.SetOptShowGray(c.grey);
        FBitmap.Clear(Color32(TJOVThumbnail::kColorBack));
        FCell.PaintImage(0, 0, c.item, c.mark, false);
        const TRect fitted = TJOVDLDataListItem::FitRect(200, 150, FCell.Rects()->RectThumb());
        // in the red half, inside the dimming frame, away from the cut's cross
        const TColor32 p = FBitmap.Pixel(fitted.Left + 20, (fitted.Top + fitted.Bottom) / 2);
        const int r = RedComponent(p), g = GreenComponent(p), b = BlueComponent(p);
        switch (c.look) {
        case lRed:
            EXPECT_EQ(p, Color32(clRed)) << c.what;
            break;
        case lPaleRed: // lighter and flatter, still reddish
            EXPECT_GT(r, g) << c.what;
            EXPECT_EQ(g, b) << c.what;
            EXPECT_GT(g, 100) << c.what;
            break;
        case lDarkGrey: // red's own lightness
            EXPECT_TRUE(r == g && g == b) << c.what << " " << r << "," << g << "," << b;
            EXPECT_LT(r, 100) << c.what;
            break;
        case lFlatGrey: // grey, pulled toward the middle
            EXPECT_TRUE(r == g && g == b) << c.what << " " << r << "," << g << "," << b;
            EXPECT_GE(r, 100) << c.what;
            EXPECT_LE(r, 128) << c.what;
            break;
        }
        EXPECT_EQ(ColorOf(FBitmap, (fitted.Left + fitted.Right) / 2, fitted.Top - 2),
                  TJOVThumbnail::kColorBack)
            << c.what;
        if (c.look == lFlatGrey)
            testscreens::Save(FBitmap.ToImage(), QStringLiteral("TJOVThumbnail_cut"));
    }
}
