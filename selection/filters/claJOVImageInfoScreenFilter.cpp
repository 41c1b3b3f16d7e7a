/*
 * Keeps a viewer's filter layer in step with one list item. SetItem remembers the item and calls
 * BuildInfoLayer, which can also be called on its own and therefore asks Item again each time
 * whether the item still lives. The panel is painted in a bitmap of its own and then copied to the
 * layer.
 */
#include "claJOVImageInfoScreenFilter.h"

#include "cJOVDLDataListItem.h"
#include "cJOVDLFilter.h"
#include "cJOVDLFilterInfo.h"
#include "claImage32.h"
#include "claJOVFilterSelectionHelper.h"
#include "claTrace.h"
#include "uJOVDLHilf.h"

namespace {
const char *const kModul = "Mureth.bpl";
}

TJOVImageInfoScreenFilter::TJOVImageInfoScreenFilter(QObject *AOwner)
    : TJOVImageInfoScreen(AOwner),
      FFilterSelectionHelper(std::make_unique<TJOVFilterSelectionHelper>())
{}

// Defined here, where the helper's type is complete, as the unique_ptr needs it to delete the
// helper.
TJOVImageInfoScreenFilter::~TJOVImageInfoScreenFilter() = default;

TJOVDLDataListItem *TJOVImageInfoScreenFilter::Item() const
{
    // The address alone proves nothing, since a new object may reuse it; class and generation must
    // match as well.
    return FItem && IsObjectOfClass(*FItemClass, FItem, FItemGeneration) ? FItem : nullptr;
}

void TJOVImageInfoScreenFilter::SetItem(TJOVDLDataListItem *Value)
{
    FItem = Value;
    // typeid reads the dynamic class through the pointer, so Value must be alive at this call.
    FItemClass = Value ? &typeid(*Value) : nullptr;
    FItemGeneration = Value ? Value->LiveGeneration() : 0;
    BuildInfoLayer();
}

void TJOVImageInfoScreenFilter::BuildInfoLayer()
{
    TraceGuard(kModul, QStringLiteral("TJOVImageInfoScreenFilter.BuildInfoLayer"), [&] {
        if (!FInfoLayer)
            return;
        TJOVDLDataListItem *item = Item();
        const TJOVDLFilterInfo *info = item ? item->FilterInfo() : nullptr;
        const TJOVDLFilter *filter = info ? info->Filter() : nullptr;
        TBitmap32 &layer = FInfoLayer->Bitmap();
        if (!filter || filter->CountAktiv() <= 0) {
            layer.SetSize(0, 0);
            FInfoLayer->SetLocation(TFloatRect{0, 0, 0, 0});
            FInfoLayer->Changed();
            return;
        }
        TBitmap32 panel;
        panel.SetSize(kPanelWidth, kPanelHeight);
        panel.Clear(Color32(kColorPanel));
        // The frame in the fill's opposite colour.
        panel.FrameRectS(0, 0, kPanelWidth, kPanelHeight, Color32(kColorPanel ^ 0xFFFFFF));
        TFont32 font = panel.Font();
        font.Bold = true;
        panel.SetFont(font);
        FFilterSelectionHelper->PaintFilterElement(&panel, 0, 0, item, kStripRect);
        const int w = ImageWidth();
        // Right-aligned: at an image width of 800 the panel spans x 749 to 795 and y 5 to 225.
        FInfoLayer->SetLocation(TFloatRect{double(w - kPanelWidth - kMargin), double(kMargin),
                                           double(w - kMargin), double(kMargin + kPanelHeight)});
        layer.Assign(panel);
        FInfoLayer->Changed();
    });
}
