#pragma once

// Types that the display components share with their hosts.

#include "claObject.h"

#include <functional>

class TJOVDLDataListItem;

// A list item was changed in place (title, rating); the receiver writes it to the catalogue.
using TOnChangeDataListItem = std::function<void(TObject *Sender, TJOVDLDataListItem *Item)>;
