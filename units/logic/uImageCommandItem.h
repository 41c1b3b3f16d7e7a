#pragma once

// One image of the current list as the image commands need it, taken from the list in its
// storage order: the identifier the tasks carry back, the file (folder mode), the catalogue id
// (catalogue mode) and the title.

#include "uJOVDLTypes.h"

#include <QString>

#include <vector>

struct TImageCommandItem
{
    QString Identifier;
    QString FileName;
    int ImageID = -1;
    QString Titel;
    bool Marked = false;
    TJOVDLOrientation Orientation = dlOrientationUnknown;
};

using TImageCommandItems = std::vector<TImageCommandItem>;

class TJOVDLDataList;
class TJOVDLDataListItem;

// One list item as the image commands take it.
TImageCommandItem ImageCommandItemOf(const TJOVDLDataListItem *AItem);
// The whole list in storage order (the marked ones are told by their flag), or only its active
// image; empty without a list.
TImageCommandItems ImageCommandItemsOf(const TJOVDLDataList *AList, bool AActiveOnly = false);
