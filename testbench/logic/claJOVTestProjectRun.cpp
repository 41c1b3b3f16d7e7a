#include "claJOVTestProjectRun.h"

#include "cJOVDLWorkerThreadDBDataMod.h"
#include "claADOConnection.h"
#include "claException.h"
#include "claJOVTestObjectList.h"
#include "claJOVTestObjectListItem.h"
#include "claJOVTestProject.h"
#include "claJOVTestRunReport.h"
#include "claThread.h"
#include "uThreadLimit.h"

#include <QMetaObject>
#include <QObject>

#include <atomic>
#include <vector>

struct TJOVTestProjectRun::TRun
{
    TADOConnectCancel Cancel;
    std::vector<TADOConnection *>
        Connections;                // the plan's, not owned (their tasks outlive the run)
    std::atomic<bool> Ended{false}; // the thread has handed its end over
};

// Hands every finding to the window's report as a posted call; the calls of a run given up are
// dropped when they come.
class TJOVTestProjectRun::TPostedReport : public TJOVTestRunReport
{
public:
    TPostedReport(QObject *aReceiver, std::shared_ptr<TRun> aRun, TJOVTestRunReport *aReport)
        : FReceiver(aReceiver), FRun(std::move(aRun)), FReport(aReport)
    {}

    void AddStartMessage(const QString &aName, const QString &aAutor,
                         const QString &aDeskription) override
    {
        Post([=](TJOVTestRunReport *r) { r->AddStartMessage(aName, aAutor, aDeskription); });
    }
    void AddEndMessage(const TJOVTestProjectResults &aTestResults) override
    {
        Post([=](TJOVTestRunReport *r) { r->AddEndMessage(aTestResults); });
    }
    void AddExceptionMessage(TJOVTestProjectTasksItemTyp aTaskTyp, const TError &aError) override
    {
        Post([=](TJOVTestRunReport *r) { r->AddExceptionMessage(aTaskTyp, aError); });
    }
    void AddTaskDone(TJOVTestProjectTasksItemTyp aTaskTyp, bool aReturn) override
    {
        Post([=](TJOVTestRunReport *r) { r->AddTaskDone(aTaskTyp, aReturn); });
    }

private:
    void Post(std::function<void(TJOVTestRunReport *)> aEntry)
    {
        QMetaObject::invokeMethod(
            FReceiver,
            [run = FRun, report = FReport, entry = std::move(aEntry)] {
                if (!run->Cancel.Cancelled())
                    entry(report);
            },
            Qt::QueuedConnection);
    }

    QObject *FReceiver;
    std::shared_ptr<TRun> FRun;
    TJOVTestRunReport *FReport;
};

TJOVTestProjectRun::TJOVTestProjectRun() : FReceiver(std::make_unique<QObject>()) {}

TJOVTestProjectRun::~TJOVTestProjectRun()
{
    Finish();
}

bool TJOVTestProjectRun::Cancelled() const
{
    return FRun && FRun->Cancel.Cancelled();
}

void TJOVTestProjectRun::Start(TJOVTestProject *aProject, TJOVTestRunReport *aReport)
{
    if (FRunning)
        throw Exception(QStringLiteral("Der Testplan wird bereits ausgeführt."));
    // The run before has handed its end over: its thread ends within moments.
    if (FThread.joinable())
        FThread.join();
    auto run = std::make_shared<TRun>();
    const TJOVTestObjectList *objects = aProject->Tasks()->Testarea()->Objects();
    for (int i = 0; i < objects->Count(); ++i)
        if (auto *c = dynamic_cast<TJOVTestObjectListItemDBConnection *>(objects->GetItem(i)))
            run->Connections.push_back(c->WorkerDB()->Con());
    QObject *receiver = FReceiver.get();
    aProject->Tasks()->OnTaskStart = [run, receiver, this](const TJOVTestProjectTasksItem &aTask) {
        if (run->Cancel.Cancelled())
            return false;
        QMetaObject::invokeMethod(
            receiver,
            [this, run, typ = aTask.Typ(), name = aTask.Name()] {
                if (run == FRun && !run->Cancel.Cancelled() && OnTask)
                    OnTask(typ, name);
            },
            Qt::QueuedConnection);
        return true;
    };
    FRun = run;
    FProject = aProject;
    FRunning = true;
    try {
        FThread = MakeThread([this, run, receiver, aProject, aReport] {
            QString error;
            {
                const TADOCancelScope cancel(run->Cancel);
                TPostedReport report(receiver, run, aReport);
                try {
                    aProject->Run(&report);
                } catch (const std::exception &e) {
                    error = QString::fromUtf8(e.what());
                } catch (...) {
                    error = QStringLiteral("Unbekannter Fehler");
                }
            }
            // The receiver outlives this thread (Finish waits for it); the call dies with it.
            QMetaObject::invokeMethod(
                receiver,
                [this, run, aProject, error] {
                    if (run != FRun)
                        return;
                    aProject->Tasks()->OnTaskStart = nullptr;
                    FRunning = false;
                    if (OnFinished)
                        OnFinished(TResult{run->Cancel.Cancelled(), error});
                },
                Qt::QueuedConnection);
            run->Ended.store(true);
        });
    } catch (const EThreadLimit &) {
        // No run under way: the plan stays as it was and the window can start it again.
        aProject->Tasks()->OnTaskStart = nullptr;
        FRun.reset();
        FProject = nullptr;
        FRunning = false;
        throw;
    }
}

void TJOVTestProjectRun::Cancel()
{
    if (!FRunning || FRun->Cancel.Cancelled())
        return;
    FRun->Cancel.Cancel();
    // The connections opened by the runs before are not under this run's cancellation.
    for (TADOConnection *c : FRun->Connections)
        c->Abort();
}

void TJOVTestProjectRun::Finish()
{
    if (!FThread.joinable())
        return;
    Cancel();
    // A task may wait for a thread that waits for the main thread in turn.
    while (!FRun->Ended.load())
        CheckSynchronize(10);
    FThread.join();
    FProject->Tasks()->OnTaskStart = nullptr;
    FRun.reset();
    FRunning = false;
}
