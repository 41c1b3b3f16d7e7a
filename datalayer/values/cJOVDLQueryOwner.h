#pragma once

// What the navigation tree and the image list need of the query that owns them. The query object
// (TJOVDLQuery) derives from this; its virtual request operations of the same names and its options
// getter fill the slots, so the tree and the list call the query without knowing its class. A tree
// or list made without an owner (none) simply sends no requests.
//
// Thread contract: main thread only, like every request to a query.

class TJOVDLDataListItem;
class TJOVDLOptionen;
class TJOVDLQueryParams;

class TJOVDLQueryOwner
{
public:
    virtual ~TJOVDLQueryOwner() = default;

    // The image request of the active list item; none clears the shown image. The caller keeps
    // ownership of the parameter object and frees it after the call.
    virtual int DoImageQuery(TJOVDLQueryParams *AFilter) = 0;
    // The active list item built no image request (its check failed): the image shown before
    // must not stand for it. The default clears the shown image.
    virtual void DoImageNotRequestable(const TJOVDLDataListItem *AItem) { DoImageQuery(nullptr); }
    // The image-list request of the active tree node; none is answered with 1000.
    virtual int DoImageListQuery(TJOVDLQueryParams *AFilter) = 0;
    // The data-layer options (preview and thumbnail height of an image request); may be none.
    virtual TJOVDLOptionen *Optionen() const = 0;
};
