#pragma once

// A thread that the system will not make, and what the programs do about it.
//
// When this user's limit of processes and threads (ulimit -u, systemd's TasksMax) is reached, the
// system refuses every further thread. Work that may run side by side then runs on the calling
// thread (the same result, only later) and raises nothing. Where the program cannot go on without
// the thread, MakeThread and TThread::Start raise EThreadLimit with a German text that says why;
// a program's start that saw one ends with that one message instead of showing half a window.
//
// Thread contract: MakeThread, ThreadLimitText and ThreadLimitReached from any thread; the rest on
// the main thread.

#include "claException.h"

#include <system_error>
#include <thread>
#include <utility>

JOV_DECLARE_EXCEPTION(EThreadLimit, Exception);

// The German text for the user: that no further thread may be made, the limit and what helps.
QString ThreadLimitText();
// True once an EThreadLimit was raised in this process (MakeThread, TThread::Start): a start that
// saw one ends instead of showing a window that lacks some of its parts.
bool ThreadLimitReached();
// Main thread: shows ThreadLimitText once in the process (later calls show nothing); elsewhere, and
// between ThreadLimitStartBegins and ThreadLimitEndsStart, it only marks the limit as reached.
void TellThreadLimit();

// A program's start (main thread): from ThreadLimitStartBegins on, a thread the system refused is
// not told at once; ThreadLimitEndsStart ends that time and, when a thread was refused, tells the
// user once that the program (AProgram) ends, and returns true: the start then shows no window.
void ThreadLimitStartBegins();
bool ThreadLimitEndsStart(const QString &AProgram);

namespace threadlimit {
// EThreadLimit for a refused thread; any other error as it came.
[[noreturn]] void Raise(const std::system_error &AError);
} // namespace threadlimit

// A thread running AFn; EThreadLimit when the system makes no further thread.
template <typename TFn> std::thread MakeThread(TFn &&AFn)
{
    try {
        return std::thread(std::forward<TFn>(AFn));
    } catch (const std::system_error &e) {
        threadlimit::Raise(e);
    }
}
