#pragma once

// The slide show of the main window: a timer that moves to the next image once a second and
// stops at the last one, and the rule which input stops a running show (a key pressed; a mouse
// button released or double-clicked; the wheel turned; pressing a button down does not, so the
// release of a click on the show's own button is what stops it). Such input to any window of the
// program stops it, and so does a menu that opens (the main window's message hook).
//
// The timer is the platform's TTimer, so tests step it on the manual clock without waiting.
//
// Thread contract: main thread only.

#include "uControlTypes.h"

#include <QEvent>

#include <functional>
#include <memory>

class TJOVLanguage;
class TTimer;

class TJOVSlideShow
{
public:
    static constexpr int kInterval = 1000;

    TJOVSlideShow();
    ~TJOVSlideShow();
    TJOVSlideShow(const TJOVSlideShow &) = delete;
    TJOVSlideShow &operator=(const TJOVSlideShow &) = delete;

    // True when the list's active image is its last one.
    std::function<bool()> IsLastImage;
    // Moves the list to the next image (the main window's next-image command).
    std::function<void()> NextImage;
    // The show started or stopped: the command's tick and hint follow it.
    std::function<void(bool ARunning)> OnStateChange;

    bool Running() const;
    // The command: starts a stopped show, stops a running one.
    void Toggle();
    void Stop();
    // One timer expiry: at the last image the show stops; the next-image command runs in every
    // case (it copes with the end of the list).
    void TimerTick();

    // Input of the kinds that stop a show.
    static bool StopsSlideShow(QEvent::Type AType);
    // Stops a running show on such input; true when it stopped one.
    bool HandleInput(QEvent::Type AType);

    // The command's hint: start while stopped, stop while running (empty without texts).
    static QString Hint(bool ARunning, const TJOVLanguage *ALanguage);

    TTimer *Timer() const { return FTimer.get(); }

private:
    void SetRunning(bool AValue);

    std::unique_ptr<TTimer> FTimer; // owned
};
