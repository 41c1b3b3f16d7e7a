#pragma once

// Types that the thumbnail cell, the grid and the film strip share with their hosts.

#include "claObject.h"

#include <functional>

class TJOVDLDataListItem;

// How a cell shows its item beyond its state: mCutImage marks an image cut for moving.
enum TJOVThumbMark { mNone, mCutImage };
// The part of a cell a point lies in.
enum TJOVThumbArea { taNone, taThumb, taInfo, taMark, taStatus, taTitel, taRating };
// The mouse action handed to a cell's hit test (tmDoubleClick only asks, it changes nothing).
enum TJOVThumbMouse { tmNone, tmDown, tmMove, tmUp, tmDoubleClick };
// State of one button or area of the cell under the mouse: pressed, raised (hovered) or plain.
enum TJOVThumbPaintMode { tpDown, tpUp, tpClear };

// A double click or Enter on the item at AIndex (its position in the list's sort order).
using TOnImageDblClickEvent = std::function<void(TObject *Sender, int AIndex)>;
// A context menu is asked for at the screen point (X, Y).
using TOnPopUpMenu = std::function<void(TObject *Sender, int X, int Y)>;
// Asked before each cell is painted: the host sets the item's mark (mNone when it does nothing).
using TOnPaintThumbnail =
    std::function<void(TObject *Sender, TJOVDLDataListItem *AItem, TJOVThumbMark &AMark)>;
