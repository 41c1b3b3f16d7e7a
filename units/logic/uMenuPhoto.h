#pragma once

// The photo a context menu was opened on. The entries of a photo menu act on that photo, not on
// whichever photo is active when one of them is chosen: the list may move on while the menu is
// open (a photo handed over by a second start, the folder listed anew).
//
// Thread contract: main thread only.

#include <QString>

class TJOVDLDataListItem;
class TJOVDLQuery;

class TJOVMenuPhoto
{
public:
    // Keeps the query's active photo; none without a query or an active photo.
    void Open(TJOVDLQuery *AQuery);
    bool Kept() const { return FQuery && !FIdentifier.isEmpty(); }
    // Whether the kept photo is the active one of the query shown.
    bool IsActive(TJOVDLQuery *ACurrent) const;
    // Makes the kept photo the active (shown) one again when the query shown still lists it;
    // false, changing nothing, when it does not.
    bool Activate(TJOVDLQuery *ACurrent) const;
    // What the user reads when the kept photo is no longer shown: nothing was done, and why.
    QString GoneText() const;

private:
    TJOVDLDataListItem *Find(TJOVDLQuery *ACurrent) const;

    TJOVDLQuery *FQuery = nullptr; // not owned
    QString FIdentifier;
    QString FName; // as the user knows the photo: its file name, else its title
};
