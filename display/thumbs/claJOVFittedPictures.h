#pragma once

// The pictures of the cells as fitted last. Turning a cached thumbnail by its item's orientation
// and scaling it into a cell's picture area costs far more than copying the result, and the grid
// paints the same items again whenever the list's order moves them between cells (a folder's
// dates arriving while it is sorted by date). An entry is found by the item's identifier and
// serves only for the same thumbnail pixels (the cached picture's key, which changes with every
// write to it), the same turn of the picture by the orientation and the same area size. The least
// recently used entries go once all of them hold more pixels than the budget.
//
// Thread contract: main thread only (as the painter that owns it).

#include "claBitmap32.h"

#include <QHash>
#include <QString>

#include <cstdint>

class TJOVDLDataListItem;

class TJOVFittedPictures
{
public:
    // Draws AThumbnail into ARect of ATarget exactly as AItem.PaintFitThumbnail does and sets ARect
    // to the part the picture covers. A thumbnail that is not drawn opaquely is fitted anew every
    // time (what lies below shows through it).
    void Paint(TBitmap32 &ATarget, const TJOVDLDataListItem &AItem, const TBitmap32 &AThumbnail,
               TRect &ARect);
    // The pixels all entries may hold together.
    void SetBudget(std::int64_t APixels);
    std::int64_t Budget() const { return FBudget; }
    // Pictures fitted so far (not taken from an entry).
    int Fitted() const { return FFitted; }
    int Count() const { return int(FEntries.size()); }
    void Clear();

private:
    struct Entry
    {
        qint64 Key = 0;
        int Turns = 0; // quarter turns by the item's orientation
        int Width = 0;
        int Height = 0;
        TBitmap32 Picture; // the area's size; only Covered is drawn
        TRect Covered;
        std::uint64_t Used = 0;
    };
    void Trim();

    QHash<QString, Entry> FEntries;
    std::int64_t FPixels = 0;
    std::int64_t FBudget = std::int64_t{2} * 1920 * 1080;
    std::uint64_t FClock = 0;
    int FFitted = 0;
};
