#pragma once

// The steps of a program's start, for a benchmark that starts the program as a process: with
// JOV_START_MARKS set, each step writes a line to stderr, "mark <step> <ns> <cpu ns>", the time of
// the monotonic clock and the processor time the calling thread has used, so that the benchmark
// can lay the steps on the time of its own start. Without the switch nothing is written. Called
// on the window thread only.

#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <ctime>

namespace startmarks {

inline bool On()
{
    static const bool on = qEnvironmentVariableIsSet("JOV_START_MARKS");
    return on;
}

inline long long Ns(clockid_t AClock)
{
    timespec t{};
    clock_gettime(AClock, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

inline void Mark(const char *AStep)
{
    if (On())
        std::fprintf(stderr, "mark %s %lld %lld\n", AStep, Ns(CLOCK_MONOTONIC),
                     Ns(CLOCK_THREAD_CPUTIME_ID));
}

// Marks a window's first expose ("exposed") and first paint ("paint"), and the end of the turn
// that painted it ("painted": the picture is handed to the screen by then). Installed on the
// application, as the window's native window is made only when it is shown.
class TFirstPaint : public QObject
{
public:
    explicit TFirstPaint(QWidget *AWindow) : FWindow(AWindow) {}

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override
    {
        if (AWatched != FWindow && AWatched != FWindow->windowHandle())
            return false;
        if (AEvent->type() == QEvent::Expose && !FExposed) {
            FExposed = true;
            Mark("exposed");
        } else if (AEvent->type() == QEvent::Paint && !FPainted) {
            FPainted = true;
            Mark("paint");
            QTimer::singleShot(0, [] { Mark("painted"); });
        }
        return false;
    }

private:
    QWidget *FWindow; // not owned
    bool FExposed = false;
    bool FPainted = false;
};

} // namespace startmarks
