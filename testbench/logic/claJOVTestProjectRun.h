#pragma once

// A plan run on a thread of its own, so that the window never waits for a catalogue server or a
// file: the plan's steps run one after the other on the run's thread (TJOVTestProject::Run), and
// every finding reaches the window's report as a posted call, in the order it was made, once the
// window's event loop gets to it. The task about to start is told the same way (OnTask), and the
// end of the run comes last (OnFinished), after every finding.
//
// Cancel gives the run up at once: every catalogue connection of the plan is aborted (a connect
// under way raises at once, a statement that waits for the server ends), later opens on the run's
// thread raise at once, no further task starts, and nothing more of the run reaches the report
// (the user gave up: no failure is told). The plan's clean-up step still runs; OnFinished still
// comes, marked as cancelled, and only then may a new run start. Finish cancels and waits for the
// thread (serving the calls other threads synchronise with the main thread meanwhile), for an
// owner that goes: the plan and the report must outlive the run, and nothing of it is handed over
// after Finish.
//
// Thread contract: every method on the main thread; the callbacks on the main thread. While the
// run lasts, the plan belongs to the run's thread: its tasks are neither changed nor freed.

#include "uJOVTestTypes.h"

#include <QString>

#include <functional>
#include <memory>
#include <thread>

class QObject;
class TJOVTestProject;
class TJOVTestRunReport;

class TJOVTestProjectRun
{
public:
    struct TResult
    {
        bool Cancelled = false;
        QString Error; // the message of an exception that ended the run, empty when none did
    };
    using TTask = std::function<void(TJOVTestProjectTasksItemTyp aTyp, const QString &aName)>;
    using TFinished = std::function<void(const TResult &)>;

    TJOVTestProjectRun();
    ~TJOVTestProjectRun();
    TJOVTestProjectRun(const TJOVTestProjectRun &) = delete;
    TJOVTestProjectRun &operator=(const TJOVTestProjectRun &) = delete;

    // Raises while a run lasts (up to its OnFinished).
    void Start(TJOVTestProject *aProject, TJOVTestRunReport *aReport); // neither owned
    bool Running() const { return FRunning; }
    bool Cancelled() const;
    void Cancel();
    void Finish();

    // The kind and name of the task that starts next.
    TTask OnTask;
    TFinished OnFinished;

private:
    struct TRun;
    class TPostedReport;

    std::unique_ptr<QObject> FReceiver; // the posted calls' target; they go with it
    std::shared_ptr<TRun> FRun;         // the latest run
    std::thread FThread;
    TJOVTestProject *FProject = nullptr; // the latest run's, not owned
    bool FRunning = false;
};
