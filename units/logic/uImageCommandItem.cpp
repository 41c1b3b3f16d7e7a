/*
 * Copies list items into plain values, so the commands need no pointers into the list afterwards.
 */
#include "uImageCommandItem.h"

#include "cJOVDLDataList.h"
#include "cJOVDLDataListItem.h"

#include <algorithm>

// AItem must not be null; ImageCommandItemsOf checks each pointer before the call.
TImageCommandItem ImageCommandItemOf(const TJOVDLDataListItem *AItem)
{
    TImageCommandItem item;
    item.Identifier = AItem->Identifier();
    item.Titel = AItem->Titel();
    item.Marked = AItem->Selected();
    item.Orientation = AItem->Orientation();
    // The field of the other kind keeps its default: ImageID -1 for a file, an empty FileName for
    // a catalogue entry.
    if (const auto *file = dynamic_cast<const TJOVDLDataListItemFile *>(AItem))
        item.FileName = file->DateiName();
    else if (const auto *db = dynamic_cast<const TJOVDLDataListItemDB *>(AItem))
        item.ImageID = db->ID();
    return item;
}

TImageCommandItems ImageCommandItemsOf(const TJOVDLDataList *AList, bool AActiveOnly)
{
    TImageCommandItems items;
    if (!AList)
        return items;
    if (AActiveOnly) {
        if (const TJOVDLDataListItem *active = AList->ActiveItem())
            items.push_back(ImageCommandItemOf(active));
        return items;
    }
    // A negative count would turn into a huge size_t and make reserve throw.
    items.reserve(std::size_t(std::max(0, AList->Count())));
    for (int i = 0; i < AList->Count(); ++i)
        if (const TJOVDLDataListItem *item = AList->GetRaw(i))
            items.push_back(ImageCommandItemOf(item));
    return items;
}
