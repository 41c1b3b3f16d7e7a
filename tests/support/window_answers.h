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

namespace testwin {

// How long an event posted to the window may wait before it is handled.
constexpr int kAnswerBoundMs = 500;
// Far above every bound under test: what does not come by then fails the test.
constexpr int kTestBoundMs = 30000;

// Posts an event to the window and waits for it to be handled, at most kAnswerBoundMs.
inline bool Answers(QObject &AWindow)
{
    bool handled = false;
    QMetaObject::invokeMethod(
        &AWindow, [&handled] { handled = true; }, Qt::QueuedConnection);
    const bool answered = testenv::WaitUntil([&] { return handled; }, kAnswerBoundMs);
    // Not left behind for a later pass of the loop to write into a gone frame.
    testenv::WaitUntil([&] { return handled; }, kTestBoundMs);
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
