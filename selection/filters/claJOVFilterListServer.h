#pragma once

// Answers the filter thread's requests from the current image list of a query, as the main
// window does: a new check marks every image for testing; the next image to test is the next
// marked one; values come from the list item (title, rating, shooting date, focal length, ISO) or,
// for the kinds the thread's cache reads from the catalogue (keywords, owner, camera, lightness,
// size), as the image id or file name that is their key; a result is copied back only while the
// image at that place is still the same. It counts the results of the pass for the status
// (0 to 100 %) and tells its owner about each image whose result arrived.
//
// Thread contract: main thread only (every request arrives there).

#include "claObject.h"
#include "uControlTypes.h"

#include <functional>

class TJOVDLFilter;
class TJOVDLQuery;
class TJOVFilterThreadStatus;

class TJOVFilterListServer : public TObject
{
public:
    // Hooks the filter's requests; all three not owned, the status may be missing.
    TJOVFilterListServer(TJOVDLFilter *AFilter, TJOVDLQuery *AQuery,
                         TJOVFilterThreadStatus *AStatus = nullptr);
    ~TJOVFilterListServer() override;

    int Tested() const { return FTested; }
    int Total() const { return FTotal; }
    int Passes() const { return FPasses; }
    bool Running() const { return FRunning; }

    // The raw list index of an image whose result arrived.
    std::function<void(int ARawIndex)> OnItemFiltered;
    TNotifyEvent OnPassEnd;

private:
    void Progress();

    TJOVDLFilter *FFilter;           // not owned
    TJOVDLQuery *FQuery;             // not owned
    TJOVFilterThreadStatus *FStatus; // not owned
    int FTested = 0;
    int FTotal = 0;
    int FPasses = 0;
    bool FRunning = false;
};
