#pragma once

// The filter layer over an image viewer: for the shown list item, a small panel in the viewer's
// top right corner with the item's filter-match strip (how many of the ticked filter items the
// item matches, out of all ticked ones). The layer stays empty while no item is set or no filter
// item is ticked. Like every information layer it hides while the mouse is over it.
//
// Use: make one per viewer with the viewer as owner, attach it with TJOVImage::SetInfoScreen, set
// Item to the list's active item on every image update (nil for an empty list), and let the viewer
// rebuild its picture (TJOVImage::RefreshData) when the active item's filter result arrives.
//
// Thread contract: main thread only.

#include "claJOVImageInfoScreen.h"

#include <QPointer>

#include <cstdint>
#include <memory>
#include <typeinfo>

class TJOVDLDataListItem;
class TJOVFilterSelectionHelper;

class TJOVImageInfoScreenFilter : public TJOVImageInfoScreen
{
public:
    // The panel: its size, its distance from the surface's top and right edge, its fill.
    static constexpr int kPanelWidth = 46;
    static constexpr int kPanelHeight = 220;
    static constexpr int kMargin = 5;
    static constexpr TColor kColorPanel = 14344679;
    // Where the strip lies in the panel.
    static constexpr TRect kStripRect{5, 16, 41, 206};

    explicit TJOVImageInfoScreenFilter(QObject *AOwner);
    ~TJOVImageInfoScreenFilter() override;

    // The item while it lives; nil once its list freed it (a list is emptied at once, without an
    // event, when another tree node is chosen).
    TJOVDLDataListItem *Item() const;
    // Stores the item (not owned; any list item or nil) and draws the layer anew.
    void SetItem(TJOVDLDataListItem *Value);

    void BuildInfoLayer() override;

private:
    std::unique_ptr<TJOVFilterSelectionHelper> FFilterSelectionHelper;
    // Not owned: remembered with its class and generation, so that its liveness can be asked for.
    TJOVDLDataListItem *FItem = nullptr;
    const std::type_info *FItemClass = nullptr;
    std::uint64_t FItemGeneration = 0;
};
