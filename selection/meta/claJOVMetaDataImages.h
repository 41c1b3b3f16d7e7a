#pragma once

// The pictures of the meta-album components, one set for the whole program:
//   ViewImages      30 x 30: 0 the add button of the criteria view, 1 the warning picture
//   ItemImageList   18 x 18: 0 the close button of a criterion row
//   AlbumImages     19 x 22: 0 the album glyph of the parent-album path
//
// Thread contract: main thread only.

#include "claImageList.h"

class TJOVMetaDataImages
{
public:
    TJOVMetaDataImages();

    TImageList ViewImages{30, 30};
    TImageList ItemImageList{18, 18};
    TImageList AlbumImages{19, 22};
};

// Made on first use, lives until the program ends.
TJOVMetaDataImages *JOVMetaDataImages();
