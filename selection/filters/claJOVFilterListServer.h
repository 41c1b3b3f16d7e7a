#pragma once

// Answers the filter thread's requests from the current image list of a query, as the main
// window does: a new check marks every image for testing; the next image to test is the next
// marked one; values are the list item's own (FilterValueOf, the answer the main window gives
// too); a result is copied back only while the image at that place is still the same. It counts
// the results of the pass for the status (0 to 100 %) and tells its owner about each image whose
// result arrived.
//
// It also shows the results: every thumbnail view handed to AddThumbView paints the cell of an
// image whose result arrived (when the cell is visible), and every filter layer handed to
// AddInfoScreen draws the result of the list's active image anew when it arrives.
//
// Thread contract: main thread only (every request arrives there).

#include "claObject.h"
#include "uControlTypes.h"

#include <QPointer>

#include <functional>
#include <vector>

class TJOVDLFilter;
class TJOVDLQuery;
class TJOVDLDataListItem;
class TJOVFilterThreadStatus;
class TJOVImageInfoScreenFilter;
class TJOVThumbView;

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

    // Views that show the results (not owned; a freed view drops out by itself).
    void AddThumbView(TJOVThumbView *AView);
    void RemoveThumbView(TJOVThumbView *AView);
    // Layers that show the active image's result (not owned; remove one before freeing it).
    void AddInfoScreen(TJOVImageInfoScreenFilter *ALayer);
    void RemoveInfoScreen(TJOVImageInfoScreenFilter *ALayer);

    // The raw list index of an image whose result arrived.
    std::function<void(int ARawIndex)> OnItemFiltered;
    // The same image by its display index (its place in the current sort order), after the
    // views were told.
    std::function<void(int AIndex, TJOVDLDataListItem *AItem)> OnUpdateData;
    TNotifyEvent OnPassEnd;

private:
    void Progress();

    TJOVDLFilter *FFilter;           // not owned
    TJOVDLQuery *FQuery;             // not owned
    TJOVFilterThreadStatus *FStatus; // not owned
    std::vector<QPointer<TJOVThumbView>> FViews;
    std::vector<TJOVImageInfoScreenFilter *> FInfoScreens; // not owned
    int FTested = 0;
    int FTotal = 0;
    int FPasses = 0;
    bool FRunning = false;
};
