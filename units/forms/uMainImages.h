#pragma once

// The pictures of the main window's commands, drawn in code: one 30 x 30 picture per command of
// the tool bars and menus (a symbol on a light rounded tile), the worker state icons and the two
// frames of the filter-state animation. Index constants name the pictures.
//
// Thread contract: main thread only (image lists are widgets' companions).

#include <memory>

class TImageList;

namespace mainimages {

enum TIndex {
    imClose,
    imConnect,
    imDisconnect,
    imMetaOn,
    imMetaOff,
    imSortNameAsc,
    imSortNameDesc,
    imSortDateAsc,
    imSortDateDesc,
    imSortFilterAsc,
    imSortFilterDesc,
    imNavFirst,
    imNavPrev,
    imNavNext,
    imNavLast,
    imRotateLeft,
    imRotateRight,
    imZoomIn,
    imZoomOut,
    imZoom100,
    imZoomFit,
    imColour,
    imGray,
    imFullScreen,
    imSlideShow,
    imEdit,
    imCount
};

// The command pictures; Disabled gives the grey twin.
std::unique_ptr<TImageList> CreateMainImages(bool ADisabled);
// The same pictures in the order of the view tool bars' own list: 0 to 3 first, previous, next,
// last image; 4 to 7 zoom in, out, 100 %, fit; 8 slide show; 9 colour, 10 grey view; 11 full
// screen; 12 rotate left, 13 right; 14 the external editor.
std::unique_ptr<TImageList> CreateViewToolbarImages(bool ADisabled);
// 0 error, 1 idle, 2 running (30 x 30).
std::unique_ptr<TImageList> CreateWorkerImages();
// The node pictures of the navigation trees (16 x 16): 0 folder, 1 folder with sub-folders,
// 2 own files, 3 computer, 4 network, 5 to 9 drives, 10 dates, 11 albums, 12 no album,
// 13 categories, 14 keyword, 15 no category.
std::unique_ptr<TImageList> CreateTreeImages();
// The favourites button of the tree tool bars (22 x 22): a star, normal, active, down, disabled,
// and filled when the shown node is a favourite.
std::unique_ptr<TImageList> CreateFavoritImages();
// Two frames of the running filter (23 x 22).
std::unique_ptr<TImageList> CreateFilterStatusImages();

} // namespace mainimages
