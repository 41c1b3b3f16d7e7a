#pragma once

// The wait of a double click on a thumbnail: the full-screen view opens only once the image made
// active by the click has arrived. The wait never turns the event loop itself: it looks from the
// event loop (first once pending events are handled, then every 10 ms) and runs its continuation
// from there as soon as the image is there. It is bounded: it ends without the continuation after
// the given time, at the first look after the caller reports that it must not go on (the window
// closed), or at once when cancelled (the user did something else, the owner goes). A picture that
// never comes can neither hang the window nor keep the program from ending.
//
// Thread contract: main thread only.

#include <functional>
#include <memory>

class QTimer;
class TTickClock;

class TJOVImageWait
{
public:
    static constexpr int kPollMs = 10;
    static constexpr int kDefaultTimeoutMs = 10000;

    // AClock: the clock the wait reads its time on (nullptr: the machine's).
    explicit TJOVImageWait(TTickClock *AClock = nullptr);
    ~TJOVImageWait();
    TJOVImageWait(const TJOVImageWait &) = delete;
    TJOVImageWait &operator=(const TJOVImageWait &) = delete;

    void SetClock(TTickClock *AClock);

    // Starts a wait (one still pending is cancelled): AThen runs from the event loop at the first
    // look at which AReady holds, unless ATimeoutMs passed first or AAbort answered true.
    void Start(std::function<bool()> AReady, std::function<void()> AThen,
               int ATimeoutMs = kDefaultTimeoutMs, std::function<bool()> AAbort = {});
    void Cancel();
    bool Pending() const { return FPending; }
    // Pending and looked at least once: the event that started the wait has been handled, so an
    // input event seen now is a new act of the user.
    bool Armed() const { return FPending && FArmed; }

    // One look, as the event loop makes it: runs the continuation and ends when the image is
    // there, ends when the time is up or the caller aborts; true while the wait goes on. An
    // exception of AReady or AAbort ends the wait and is passed on.
    bool Poll();

private:
    TTickClock *FClock; // not owned
    std::unique_ptr<QTimer> FTimer;
    std::function<bool()> FReady;
    std::function<void()> FThen;
    std::function<bool()> FAbort;
    long long FStart = 0;
    int FTimeoutMs = kDefaultTimeoutMs;
    bool FPending = false;
    bool FArmed = false;
};
