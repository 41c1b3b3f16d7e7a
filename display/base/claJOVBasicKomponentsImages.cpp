/*
 * Draws the small button icons of the components once and keeps them in three lists, in which an
 * icon's position is its meaning. The constructor fills the lists in that fixed order, and
 * PaintScrollbarButton picks from Buttons by index.
 */
#include "claJOVBasicKomponentsImages.h"

#include "claBitmap32.h"
#include "uJOVGlyphs.h"

namespace {

constexpr TColor kArrow = 0x404040;
constexpr TColor kArrowGrey = 0xA0A0A0;
constexpr TColor kArrowHot = 0x9A6A1E; // blue-grey
constexpr TColor kDeleteDisc = 0x9A9A9A;
constexpr TColor kDeleteDiscHot = 0x3C3CC8; // red
constexpr TColor kDeleteCross = 0xFFFFFF;

} // namespace

TJOVBasicKomponentsImages::TJOVBasicKomponentsImages()
{
    for (auto dir : {TJOVArrowDirection::Up, TJOVArrowDirection::Down, TJOVArrowDirection::Left,
                     TJOVArrowDirection::Right})
        Buttons.Add(JOVArrowGlyph(17, dir, kArrow));

    // Hot and pressed look alike, as do selected and normal; the repeated entries keep an index
    // for each state.
    for (TColor c : {kArrowGrey, kArrowHot, kArrowHot, kArrow, kArrow})
        DropDownButtonImages.Add(JOVDropDownGlyph(17, c));

    for (TColor c : {kDeleteDisc, kDeleteDisc, kDeleteDiscHot})
        DeleteButtons.Add(JOVDeleteGlyph(21, c, kDeleteCross));
}

void TJOVBasicKomponentsImages::PaintScrollbarButton(TBitmap32 *ABitmap, int ALeft, int ATop,
                                                     int AImageIndex) const
{
    if (!ABitmap || ABitmap->Empty())
        return;
    Buttons.Draw(*ABitmap, ALeft, ATop, AImageIndex);
}

TJOVBasicKomponentsImages *JOVBasicKomponentsImages()
{
    static TJOVBasicKomponentsImages images;
    return &images;
}
