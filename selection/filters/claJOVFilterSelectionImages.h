#pragma once

// The pictures of a filter selection, one set per selection: the open/close arrows of the panel
// headers, the add button, the row's delete button, the keyword filter view's line symbols and
// the tool bar's two buttons. They are drawn here with transparent backgrounds, so they sit on any
// button face.
//
// Thread contract: main thread only.

#include <memory>

class TImageList;

class TJOVFilterSelectionImages
{
public:
    // Positions in the lists.
    enum : int {
        kOpen = 0,               // ListOpenClose: the panel is open (the arrow that closes it)
        kClosed = 1,             // ListOpenClose: the panel is closed
        kAdd = 0,                // ListAdd
        kDelete = 0,             // ListDelete
        kKeywordEdit = 0,        // ListKeywordFilterViewDelete: the edit line's symbol
        kKeywordDelete = 1,      // ListKeywordFilterViewDelete: a keyword line's delete symbol
        kKeywordDeleteHover = 2, // ListKeywordFilterViewDelete: the same under the mouse
        kDeleteAll = 0,          // ListFilterSelectionToolbar
        kDisableAll = 1,         // ListFilterSelectionToolbar
    };

    TJOVFilterSelectionImages();
    ~TJOVFilterSelectionImages();
    TJOVFilterSelectionImages(const TJOVFilterSelectionImages &) = delete;
    TJOVFilterSelectionImages &operator=(const TJOVFilterSelectionImages &) = delete;

    TImageList *ListOpenClose() const { return FOpenClose.get(); } // 18 x 18
    TImageList *ListAdd() const { return FAdd.get(); }             // 20 x 20
    TImageList *ListKeywordFilterViewDelete() const
    {
        return FKeywordFilterViewDelete.get();
    }                                                                         // 21 x 21
    TImageList *ListDelete() const { return FDelete.get(); }                  // 21 x 21
    TImageList *ListFilterSelectionToolbar() const { return FToolbar.get(); } // 22 x 22

private:
    std::unique_ptr<TImageList> FOpenClose;
    std::unique_ptr<TImageList> FAdd;
    std::unique_ptr<TImageList> FKeywordFilterViewDelete;
    std::unique_ptr<TImageList> FDelete;
    std::unique_ptr<TImageList> FToolbar;
};
