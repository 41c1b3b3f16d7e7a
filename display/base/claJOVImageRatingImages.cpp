/*
 * Draws the star and button icons of the rating controls and hands them out by index. Two layouts
 * exist: the module's row stars put value before hover, while the list for the views puts hover
 * before value, so an index for one does not fit the other. An icon inserted in the middle would
 * shift the positions that callers pass in.
 */
#include "claJOVImageRatingImages.h"

#include "claBitmap32.h"
#include "uJOVGlyphs.h"

#include <array>

namespace {

// TColor has blue in the high byte and red in the low one: 0x14AAF5 is red F5, green AA and blue
// 14, the gold.
struct TStarLook
{
    TColor Fill;
    TColor Outline;
};

// Manual rating: grey empty, light amber hover, gold value; automatic rating in blues.
constexpr TStarLook kManEmpty{0xE6E6E6, 0x8C8C8C};
constexpr TStarLook kManHover{0x8CDCFF, 0x3C96C8};
constexpr TStarLook kManValue{0x14AAF5, 0x006EB4};
constexpr TStarLook kAutoEmpty{0xF5EBE1, 0xB4A08C};
constexpr TStarLook kAutoHover{0xEBC396, 0xAA6E46};
constexpr TStarLook kAutoValue{0xC8783C, 0x8C461E};

constexpr TColor kRowEven = 14740468;
constexpr TColor kRowOdd = 15069433;

QImage Star(int size, const TStarLook &look, TColor background = clNone)
{
    return JOVStarGlyph(size, look.Fill, look.Outline, background);
}

void AddRowStars(TImageList &list, int size)
{
    // The index is 2 x look + row, so the hover star on the odd row colour is 2 x 2 + 1 = 5.
    for (const TStarLook *look : {&kManEmpty, &kManValue, &kManHover})
        for (TColor row : {kRowEven, kRowOdd})
            list.Add(Star(size, *look, row));
}

} // namespace

TJOVImageRatingImages::TJOVImageRatingImages()
{
    AddRowStars(ListBigStars, 30);
    for (const TStarLook *look : {&kAutoEmpty, &kAutoValue, &kAutoHover, &kAutoEmpty, &kAutoValue})
        ListBigStars.Add(Star(30, *look));
    AddRowStars(ListMedStars, 24);
    AddRowStars(ListLowStars, 16);
    ListBtns.Add(JOVCheckGlyph(26, 0x2E8B2E));
    ListBtns.Add(JOVCrossGlyph(26, 0x2828B4));
}

void TJOVImageRatingImages::PaintStarButton(TBitmap32 *ABitmap, int ALeft, int ATop, int ASize,
                                            int AImageIndex) const
{
    if (!ABitmap || ABitmap->Empty())
        return;
    const TImageList &list = ASize == 1 ? ListBigStars : ASize == 3 ? ListLowStars : ListMedStars;
    list.Draw(*ABitmap, ALeft, ATop, AImageIndex);
}

TJOVImageRatingImages *JOVImageRatingImages()
{
    static TJOVImageRatingImages images;
    return &images;
}

std::unique_ptr<TImageList> JOVCreateViewStarList()
{
    auto list = std::make_unique<TImageList>(16, 16);
    // The index is 9 x block + 3 x background + look, each counted from 0: the filled automatic
    // star on the selected background is 9 + 3 + 2 = 14.
    for (const auto &block : {std::array{&kManEmpty, &kManHover, &kManValue},
                              std::array{&kAutoEmpty, &kAutoHover, &kAutoValue}})
        for (TColor background :
             {kStarBackgroundPlain, kStarBackgroundSelected, kStarBackgroundActive})
            for (const TStarLook *look : block)
                list->Add(Star(16, *look, background));
    return list;
}
