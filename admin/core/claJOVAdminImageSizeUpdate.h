#pragma once

#include "claObject.h"

#include <atomic>
#include <functional>

class TJOVAdminDataModul;

// The course of one image-size update, apart from its window: the list of images without size is
// opened, the images are handled one by one, and the list is closed again. A stop asked for while
// the update runs (from an event handled between two images) ends the loop after the image in
// hand; the update then closes the list and only after that reports its end, so the window closes
// itself from OnFinished and never from inside the running loop.
//
// States: before the start (a stop asked for then ends it, when it is begun, without touching the
// catalogue), running, finished (done or stopped).
// Thread contract: the update runs on one thread at a time (its steps may go on a thread beside
// the window, one after the other; the states are read there, or after a step has answered);
// OnProgress and OnFinished are called on that thread. RequestAbort may be called from any thread.
class TJOVAdminImageSizeUpdate : public TObject
{
public:
    explicit TJOVAdminImageSizeUpdate(TJOVAdminDataModul *AModul) : FModul(AModul) {}

    // Runs the whole update (Begin, Step until it answers false, End); returns when the list is
    // closed again. Nothing when it ran already.
    void Run();
    // The update in steps, for a caller that runs each from its event loop or hands each to a
    // thread of its own. Begin opens the list and reports it; false when the update ran already,
    // was stopped before (then it finishes as stopped) or has no data module. Step handles the
    // next image and reports it; false when none is left or a stop was asked for. End closes the
    // list and reports the end. An exception from a step closes the list and finishes the update
    // as stopped before it goes on to the caller.
    bool Begin();
    bool Step();
    void End();
    // Asks for a stop: an update not begun yet is finished (stopped) by Begin, which touches
    // nothing then; while it runs the loop ends after the image in hand.
    void RequestAbort() { FAbortRequested.store(true); }

    bool Running() const { return FRunning; }
    bool Finished() const { return FFinished; }
    bool Aborted() const { return FAborted; }
    // The number of images listed (-1 when the list could not be read) and of those handled.
    int Count() const { return FCount; }
    int Handled() const { return FHandled; }
    int Failed() const { return FFailed; }

    // After the list is open (count -1 when it could not be read) and after every image.
    std::function<void(TJOVAdminImageSizeUpdate *sender, int handled, int count)> OnProgress;
    // Once, after the list is closed: done (false) or stopped (true).
    std::function<void(TJOVAdminImageSizeUpdate *sender, bool aborted)> OnFinished;

private:
    void Finish();
    // Closes the list after an exception and finishes the update as stopped.
    void Fail();

    TJOVAdminDataModul *FModul; // not owned
    bool FRunning = false;
    bool FFinished = false;
    std::atomic<bool> FAbortRequested{false};
    bool FAborted = false;
    int FCount = 0;
    int FHandled = 0;
    int FFailed = 0;
};
