#include "claJOVBasicKomponentsImages.h"

#include "claBitmap32.h"
#include "uJOVGlyphs.h"

namespace {

constexpr TColor kArrow = 0x404040;
constexpr TColor kArrowGrey = 0xA0A0A0;
constexpr TColor kArrowHot = 0x9A6A1E;  // blue-grey
constexpr TColor kDeleteDisc = 0x9A9A9A;
constexpr TColor kDeleteDiscHot = 0x3C3CC8; // red
constexpr TColor kDeleteCross = 0xFFFFFF;

} // namespace

TJOVBasicKomponentsImages::TJOVBasicKomponentsImages()
{
    Buttons.Width = Buttons.Height = 17;
    for (auto dir : {TJOVArrowDirection::Up, TJOVArrowDirection::Down, TJOVArrowDirection::Left,
                     TJOVArrowDirection::Right})
        Buttons.Images.push_back(JOVArrowGlyph(17, dir, kArrow));

    DropDownButtonImages.Width = DropDownButtonImages.Height = 17;
    for (TColor c : {kArrowGrey, kArrowHot, kArrowHot, kArrow, kArrow})
        DropDownButtonImages.Images.push_back(JOVDropDownGlyph(17, c));

    DeleteButtons.Width = DeleteButtons.Height = 21;
    for (TColor c : {kDeleteDisc, kDeleteDisc, kDeleteDiscHot})
        DeleteButtons.Images.push_back(JOVDeleteGlyph(21, c, kDeleteCross));
}

void TJOVBasicKomponentsImages::PaintScrollbarButton(TBitmap32 *ABitmap, int ALeft, int ATop,
                                                     int AImageIndex) const
{
    if (!ABitmap || ABitmap->Empty())
        return;
    ABitmap->DrawImage(ALeft, ATop, Buttons.Image(AImageIndex));
}

TJOVBasicKomponentsImages *JOVBasicKomponentsImages()
{
    static TJOVBasicKomponentsImages images;
    return &images;
}
