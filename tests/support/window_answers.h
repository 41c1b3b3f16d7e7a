#pragma once

// Whether a window keeps answering while something waits for a server: an event posted to it must
// be handled within kAnswerBoundMs.
//
//     int slow = 0;
//     EXPECT_TRUE(testwin::AnsweringUntil(window, [&] { return done; }, slow));
//     EXPECT_EQ(slow, 0);

#include "testenv.h"

#include <QMetaObject>
#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

namespace testwin {

// How long an event posted to the window may wait before it is handled.
constexpr int kAnswerBoundMs = 500;
// Far above every bound under test: what does not come by then fails the test.
constexpr int kTestBoundMs = 30000;

// How long whatever the window queued for itself may take to run.
constexpr int kQueueBoundMs = 20000;

// Posts an event to the window; the flag turns true once the window has handled it. The flag is
// shared, so an event handled after its waiter gave up writes into no gone frame.
inline std::shared_ptr<bool> PostMarker(QObject &AWindow)
{
    auto handled = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(
        &AWindow, [handled] { *handled = true; }, Qt::QueuedConnection);
    return handled;
}

// Posts an event to the window and waits (at most ABoundMs) until it was handled: whatever the
// window queued for itself before has run by then.
inline bool HandlesAnEvent(QObject &AWindow, int ABoundMs = kQueueBoundMs)
{
    const auto handled = PostMarker(AWindow);
    return testenv::WaitUntil([&] { return *handled; }, ABoundMs);
}

// Posts an event to the window and waits for it to be handled, at most kAnswerBoundMs.
inline bool Answers(QObject &AWindow)
{
    const auto handled = PostMarker(AWindow);
    const bool answered = testenv::WaitUntil([&] { return *handled; }, kAnswerBoundMs);
    // A late answer is still awaited, so the next event is not queued behind it.
    testenv::WaitUntil([&] { return *handled; }, kTestBoundMs);
    return answered;
}

// Waits for pred (at most kTestBoundMs) while checking, event by event, that the window answers;
// ASlow counts the events that waited too long.
inline bool AnsweringUntil(QObject &AWindow, const std::function<bool()> &APred, int &ASlow)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTestBoundMs);
    while (!APred()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        if (!Answers(AWindow))
            ++ASlow;
    }
    return true;
}

} // namespace testwin
