#pragma once

// A clock that tests set by hand: its time moves only when the test advances it, and a pause
// does not wait but is recorded (and advances the time by its length). Closing the gate makes
// pauses block until the test opens it again, so a test can act while a thread sits in a pause.

#include "claTickClock.h"

#include <condition_variable>
#include <mutex>
#include <vector>

namespace testenv {

class TManualClock final : public TTickClock
{
public:
    qint64 NowMs() override
    {
        std::lock_guard<std::mutex> lock(FLock);
        return FNow;
    }

    void SleepMs(int ms) override
    {
        std::unique_lock<std::mutex> lock(FLock);
        FPauses.push_back(ms);
        ++FSleeping;
        FChanged.notify_all();
        FChanged.wait(lock, [this] { return FOpen; });
        --FSleeping;
        FNow += ms > 0 ? ms : 0;
    }

    void Advance(qint64 ms)
    {
        std::lock_guard<std::mutex> lock(FLock);
        FNow += ms;
    }

    // Pauses asked for so far, in order.
    std::vector<int> Pauses() const
    {
        std::lock_guard<std::mutex> lock(FLock);
        return FPauses;
    }

    // While closed, a pause blocks until Open().
    void Close()
    {
        std::lock_guard<std::mutex> lock(FLock);
        FOpen = false;
    }
    void Open()
    {
        std::lock_guard<std::mutex> lock(FLock);
        FOpen = true;
        FChanged.notify_all();
    }
    // Waits until a thread sits in a pause behind the closed gate; false after timeoutMs.
    bool WaitForSleeper(int timeoutMs = 5000)
    {
        std::unique_lock<std::mutex> lock(FLock);
        return FChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                 [this] { return FSleeping > 0; });
    }

private:
    mutable std::mutex FLock;
    std::condition_variable FChanged;
    qint64 FNow = 0;
    std::vector<int> FPauses;
    int FSleeping = 0;
    bool FOpen = true;
};

} // namespace testenv
