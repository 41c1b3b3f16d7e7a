#include "claFileLook.h"

#include "uThreadLimit.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <system_error>

using filelook::TJob;

namespace {

qint64 NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A place as the record keeps it: a folder with or without its closing "/" is the same place.
// A copy of its own, which shares nothing with the caller's text (the record outlives callers on
// other threads).
QString NormalPlace(const QString &APlace)
{
    qsizetype size = APlace.size();
    while (size > 1 && APlace.at(size - 1) == QLatin1Char('/'))
        --size;
    return QString(APlace.constData(), size);
}

// APlace is AOf or lies below it.
bool Within(const QString &APlace, const QString &AOf)
{
    if (APlace == AOf)
        return true;
    if (AOf == QLatin1String("/"))
        return APlace.startsWith(QLatin1Char('/'));
    return APlace.size() > AOf.size() && APlace.startsWith(AOf) &&
           APlace.at(AOf.size()) == QLatin1Char('/');
}

// How long a call at a place may last before a look that comes there waits for it instead of
// asking beside it: a place that answers at all answers well within this.
constexpr int kSlowMs = 200;

// Free: no look is out at the place. Busy: one is, for a moment only (a further look goes
// beside it). Out: one has been out longer (a further look waits for it). Hanging: one there or
// at a folder above it has outlasted its bound.
enum class TPlaceState { Free, Busy, Out, Hanging };

// The places whose look is out, for the whole process; any thread. Never freed: a look left to
// the process may come back after the static destructors ran.
class TRecord
{
public:
    // AStepped: a look that a test steps (it waits for RunCycle).
    int Enter(const QString &APlace, int ABoundMs, bool AStepped = false)
    {
        std::lock_guard<std::mutex> lock(FLock);
        const int id = ++FNextId;
        FEntries.push_back(TEntry{id, NormalPlace(APlace), NowMs(), ABoundMs, AStepped});
        return id;
    }
    // A new call on the file system: at APlace when given, else where the look is.
    void Step(int AId, const QString *APlace = nullptr)
    {
        {
            std::lock_guard<std::mutex> lock(FLock);
            TEntry *entry = Find(AId);
            if (!entry)
                return;
            if (APlace)
                entry->Place = NormalPlace(*APlace);
            entry->Since = NowMs();
        }
        FChanged.notify_all();
    }
    void Leave(int AId)
    {
        {
            std::lock_guard<std::mutex> lock(FLock);
            std::erase_if(FEntries, [AId](const TEntry &AEntry) { return AEntry.Id == AId; });
        }
        FChanged.notify_all();
    }
    QString PlaceOf(int AId)
    {
        std::lock_guard<std::mutex> lock(FLock);
        const TEntry *entry = Find(AId);
        return entry ? entry->Place : QString();
    }
    // How long the look's current call has lasted; -1 when it has come back.
    qint64 StepAgeMs(int AId)
    {
        std::lock_guard<std::mutex> lock(FLock);
        const TEntry *entry = Find(AId);
        return entry ? NowMs() - entry->Since : -1;
    }
    // ADeadline: for Out, when the first look at the place would outlast its bound. AOwn: a
    // look's own entry, which does not count. AStepped: as a look that a test steps sees it: a
    // stepped look at the place is out however long, any other only when it hangs.
    TPlaceState StateOf(const QString &APlace, qint64 *ADeadline = nullptr, int AOwn = 0,
                        bool AStepped = false)
    {
        std::lock_guard<std::mutex> lock(FLock);
        return StateLocked(NormalPlace(APlace), ADeadline, AOwn, AStepped);
    }
    // Waits until no look at the place is out or one there hangs, at most until ADeadline.
    TPlaceState WaitWhileOut(const QString &APlace, qint64 ADeadline)
    {
        const QString place = NormalPlace(APlace);
        std::unique_lock<std::mutex> lock(FLock);
        for (;;) {
            qint64 hangsAt = 0;
            const TPlaceState state = StateLocked(place, &hangsAt, 0, false);
            const qint64 now = NowMs();
            if (state != TPlaceState::Out || now >= ADeadline)
                return state;
            FChanged.wait_for(lock, std::chrono::milliseconds(
                                        std::max<qint64>(1, std::min(ADeadline, hangsAt) - now)));
        }
    }

private:
    struct TEntry
    {
        int Id;
        QString Place;
        qint64 Since; // when its current call began
        int BoundMs;
        bool Stepped;
    };
    TEntry *Find(int AId)
    {
        for (TEntry &entry : FEntries)
            if (entry.Id == AId)
                return &entry;
        return nullptr;
    }
    TPlaceState StateLocked(const QString &APlace, qint64 *ADeadline, int AOwn, bool AStepped) const
    {
        const qint64 now = NowMs();
        TPlaceState state = TPlaceState::Free;
        qint64 deadline = 0;
        if (APlace.isEmpty())
            return TPlaceState::Free;
        for (const TEntry &entry : FEntries) {
            // A look about no place in particular holds none.
            if (entry.Id == AOwn || entry.Place.isEmpty())
                continue;
            const qint64 hangsAt = entry.Since + std::max(0, entry.BoundMs);
            if (Within(APlace, entry.Place) && now >= hangsAt)
                return TPlaceState::Hanging;
            if (entry.Place != APlace || (AStepped && !entry.Stepped))
                continue;
            if (now - entry.Since >= kSlowMs || AStepped) {
                deadline = state == TPlaceState::Out ? std::min(deadline, hangsAt) : hangsAt;
                state = TPlaceState::Out;
            } else if (state == TPlaceState::Free) {
                state = TPlaceState::Busy;
            }
        }
        if (ADeadline)
            *ADeadline = deadline;
        return state;
    }

    std::mutex FLock;
    std::condition_variable FChanged; // a look came back or went on
    std::vector<TEntry> FEntries;
    int FNextId = 0;
};

TRecord &Record()
{
    static auto *const record = new TRecord;
    return *record;
}

// Threads of the service kept waiting for the next look at most; beyond, a thread whose look came
// back ends.
constexpr int kIdleThreads = 8;
// How often a loader thread that waits for a watched call asks whether it still wants the answer.
constexpr int kGiveUpPollMs = 10;

// When a look's caller is told that it has not answered.
int TellMs(const TLookOptions &AOptions)
{
    return AOptions.ToldAfterMs >= 0 ? AOptions.ToldAfterMs : AOptions.BoundMs;
}

} // namespace

// A thread of the service: runs one look after the other. Named so that a look at the process
// tells its threads apart (claThread.cpp names a thread after its class).
class TFileLookThread final : public TThread
{
public:
    TFileLookThread() = default;
    ~TFileLookThread() override
    {
        Terminate();
        WaitFor();
    }
    void Post(std::shared_ptr<TJob> AJob)
    {
        {
            std::lock_guard<std::mutex> lock(FLock);
            FJob = std::move(AJob);
        }
        Wake();
    }

protected:
    void Execute() override;

private:
    std::mutex FLock;
    std::shared_ptr<TJob> FJob;
};

namespace {

// The service's threads: at work, or waiting for the next look. Any thread; never freed (its
// threads outlive the static destructors).
class TPool
{
public:
    // A thread for a look; nullptr when the system makes no further thread.
    TFileLookThread *Take()
    {
        std::lock_guard<std::mutex> lock(FLock);
        // Threads that ended because enough were waiting are joined here, where they are done.
        std::erase_if(FEnded, [](const std::unique_ptr<TFileLookThread> &AThread) {
            return AThread->Finished();
        });
        if (!FIdle.empty()) {
            TFileLookThread *thread = FIdle.back();
            FIdle.pop_back();
            return thread;
        }
        auto thread = std::make_unique<TFileLookThread>();
        try {
            thread->Start();
        } catch (const EThreadLimit &) {
            return nullptr;
        } catch (const std::system_error &) {
            return nullptr;
        }
        FAll.push_back(std::move(thread));
        return FAll.back().get();
    }
    // On the thread, its look came back: whether it waits for the next one.
    bool Done(TFileLookThread *AThread, TJob &AJob)
    {
        std::lock_guard<std::mutex> lock(FLock);
        AJob.Finished = true;
        if (AJob.Left)
            return false; // left to the process meanwhile: it ends
        if (int(FIdle.size()) < kIdleThreads) {
            FIdle.push_back(AThread);
            return true;
        }
        const auto it = std::find_if(FAll.begin(), FAll.end(),
                                     [&](const auto &AOwned) { return AOwned.get() == AThread; });
        if (it != FAll.end()) {
            FEnded.push_back(std::move(*it));
            FAll.erase(it);
        }
        return false;
    }
    // The look outlasted its bound: its thread is left to the process, unless it came back.
    void Leave(TFileLookThread *AThread, TJob &AJob)
    {
        std::unique_ptr<TFileLookThread> left;
        {
            std::lock_guard<std::mutex> lock(FLock);
            if (AJob.Finished || AJob.Left)
                return;
            const auto it = std::find_if(FAll.begin(), FAll.end(), [&](const auto &AOwned) {
                return AOwned.get() == AThread;
            });
            if (it == FAll.end())
                return;
            AJob.Left = true;
            left = std::move(*it);
            FAll.erase(it);
        }
        LeaveToProcess(std::move(left));
    }
    int Held()
    {
        std::lock_guard<std::mutex> lock(FLock);
        return int(FAll.size());
    }

private:
    std::mutex FLock;
    std::vector<std::unique_ptr<TFileLookThread>> FAll; // at work or waiting
    std::vector<TFileLookThread *> FIdle;               // waiting (owned by FAll)
    std::vector<std::unique_ptr<TFileLookThread>> FEnded;
};

TPool &Pool()
{
    static auto *const pool = new TPool;
    return *pool;
}

// Looks parked anywhere in the process (written on the main thread, read anywhere): a look that
// comes back off the main thread then has the main thread check them.
std::atomic<int> gParkedLooks{0};

void ScheduleParkedCheck();

// Runs the job here, on whichever thread this is, and marks it as come back.
void RunJob(TJob &AJob)
{
    {
        TLookAt at(AJob);
        AJob.Run(at);
    }
    Record().Leave(AJob.RecordId);
    if (gParkedLooks.load() > 0 && !IsMainThread())
        ScheduleParkedCheck();
    {
        std::lock_guard<std::mutex> lock(AJob.Mutex);
        AJob.Ready = true;
    }
    AJob.Done.notify_all();
}

} // namespace

void TFileLookThread::Execute()
{
    while (!Terminated()) {
        WaitForWork(cUntilWoken);
        std::shared_ptr<TJob> job;
        {
            std::lock_guard<std::mutex> lock(FLock);
            job = std::move(FJob);
        }
        if (!job)
            continue;
        RunJob(*job);
        // The hand-over to the main thread holds the job: what the look was given goes there,
        // where it came from, and shares nothing with this thread afterwards.
        std::function<void()> then = std::move(job->Then);
        const bool goOn = Pool().Done(this, *job);
        job.reset();
        if (then)
            then();
        then = nullptr;
        if (!goOn)
            return;
    }
}

bool TLookAt::Enter(const QString &APlace)
{
    if (Record().StateOf(APlace, nullptr, FJob.RecordId) == TPlaceState::Hanging) {
        std::lock_guard<std::mutex> lock(FJob.Mutex);
        FJob.RefusedAt = OwnCopy(APlace);
        return false;
    }
    Record().Step(FJob.RecordId, &APlace);
    return true;
}

void TLookAt::Step()
{
    Record().Step(FJob.RecordId);
}

QString TLookFailure::NoThreadText()
{
    return ThreadLimitText();
}

// ---------------------------------------------------------------- a loader thread's calls

TCallEnd filelook::RunWatched(const QString &APlace, const std::shared_ptr<TJob> &AJob,
                              const std::function<bool()> &AGiveUp, int ABoundMs)
{
    if (Record().StateOf(APlace) == TPlaceState::Hanging)
        return TCallEnd::NotAnswering;
    AJob->RecordId = Record().Enter(APlace, ABoundMs);
    TFileLookThread *thread = Pool().Take();
    if (!thread) {
        Record().Leave(AJob->RecordId);
        return TCallEnd::NoThread;
    }
    thread->Post(AJob);
    std::unique_lock<std::mutex> lock(AJob->Mutex);
    for (;;) {
        if (AJob->Ready)
            return AJob->RefusedAt.isEmpty() ? TCallEnd::Answered : TCallEnd::NotAnswering;
        const qint64 age = Record().StepAgeMs(AJob->RecordId);
        if (age >= 0 && age >= ABoundMs) {
            lock.unlock();
            Pool().Leave(thread, *AJob);
            return TCallEnd::NotAnswering;
        }
        if (AGiveUp) {
            lock.unlock();
            const bool giveUp = AGiveUp();
            lock.lock();
            if (giveUp && !AJob->Ready)
                return TCallEnd::GivenUp;
        }
        const qint64 left = age >= 0 ? ABoundMs - age : kGiveUpPollMs;
        AJob->Done.wait_for(lock,
                            std::chrono::milliseconds(std::clamp<qint64>(left, 1, kGiveUpPollMs)));
    }
}

// ---------------------------------------------------------------- the main thread's looks

namespace {
// Looks that wait for their place to come back, of every owner. Main thread only.
std::vector<std::shared_ptr<TFileLooks::TPending>> &Parked()
{
    static auto *const parked = new std::vector<std::shared_ptr<TFileLooks::TPending>>;
    return *parked;
}

} // namespace

// On the main thread, through its queue: the look's answer is there.
void LookCameBack(const std::weak_ptr<TFileLooks::TPending> &APending)
{
    if (std::shared_ptr<TFileLooks::TPending> pending = APending.lock())
        TFileLooks::Answered(pending);
    TFileLooks::CheckParked();
}

TFileLooks::TFileLooks(TMode AMode) : FMode(AMode), FTimers(std::make_unique<QObject>()) {}

TFileLooks::~TFileLooks()
{
    *FAlive = false;
    FTimers.reset();
    // Stepped looks that never ran hold their place no longer.
    for (const std::shared_ptr<TPending> &pending : FStepped)
        Record().Leave(pending->Job->RecordId);
    const bool left = !FStepped.empty();
    FStepped.clear();
    const auto before = Parked().size();
    std::erase_if(Parked(), [this](const std::shared_ptr<TPending> &APending) {
        return APending->Owner == this;
    });
    gParkedLooks -= int(before - Parked().size());
    if (left)
        ScheduleParkedCheck();
}

void TFileLooks::Begin(const std::shared_ptr<TPending> &APending)
{
    APending->StartedMs = NowMs();
    if (APending->Options.Slot >= 0) {
        std::vector<std::shared_ptr<TPending>> older;
        for (const std::shared_ptr<TPending> &open : FOpen)
            if (open->Options.Slot == APending->Options.Slot)
                older.push_back(open);
        for (const std::shared_ptr<TPending> &open : older)
            Finish(open);
    }
    FOpen.push_back(APending);
    const QString &place = APending->Place;
    switch (Record().StateOf(place, nullptr, 0, FMode == TMode::Stepped)) {
    case TPlaceState::Hanging:
        // A second look would hang beside the first.
        if (APending->Options.LateAnswer)
            Park(APending);
        Tell(APending, TLookFailure::TKind::NotAnswering, place, !APending->Options.LateAnswer);
        return;
    case TPlaceState::Out: {
        // A look that a test steps waits for the stepped look there; one run at once does not.
        if (FMode == TMode::Stepped) {
            Park(APending);
            return;
        }
        if (FMode == TMode::Inline) {
            Run(APending, 0);
            return;
        }
        // The look there may be about to come back: it is waited for as long as an answer would.
        const int wait = APending->Options.QuickWaitMs;
        const qint64 deadline = APending->StartedMs + std::max(0, wait);
        const TPlaceState now =
            wait > 0 ? Record().WaitWhileOut(place, deadline) : TPlaceState::Out;
        if (now == TPlaceState::Out || now == TPlaceState::Hanging) {
            Park(APending);
            // It outlasted its bound meanwhile: told now.
            if (now == TPlaceState::Hanging)
                BoundCheck(APending);
            return;
        }
        Run(APending, int(std::max<qint64>(0, deadline - NowMs())));
        return;
    }
    case TPlaceState::Busy:
    case TPlaceState::Free:
        Run(APending, APending->Options.QuickWaitMs);
        return;
    }
}

void TFileLooks::Run(const std::shared_ptr<TPending> &APending, int AWaitMs)
{
    TJob &job = *APending->Job;
    job.RecordId =
        Record().Enter(APending->Place, APending->Options.BoundMs, FMode == TMode::Stepped);
    APending->Running = true;
    if (FMode == TMode::Stepped) {
        FStepped.push_back(APending);
        ArmBound(APending, TellMs(APending->Options));
        return;
    }
    if (FMode == TMode::Inline) {
        RunHere(APending);
        return;
    }
    TFileLookThread *thread = Pool().Take();
    if (!thread) {
        // Nothing waits: the caller hears at once that the system allows no further thread.
        Record().Leave(job.RecordId);
        APending->Running = false;
        Tell(APending, TLookFailure::TKind::NoThread, APending->Place, true);
        return;
    }
    APending->Worker = thread;
    std::weak_ptr<TPending> weak = APending;
    job.Then = [weak, held = APending->Job] { QueueCall([weak, held] { LookCameBack(weak); }); };
    thread->Post(APending->Job);
    if (AWaitMs > 0) {
        std::unique_lock<std::mutex> lock(job.Mutex);
        if (job.Done.wait_for(lock, std::chrono::milliseconds(AWaitMs),
                              [&] { return job.Ready; })) {
            lock.unlock();
            Answered(APending);
            return;
        }
    }
    ArmBound(APending, TellMs(APending->Options));
}

void TFileLooks::RunHere(const std::shared_ptr<TPending> &APending)
{
    RunJob(*APending->Job);
    Answered(APending);
    CheckParked();
}

void TFileLooks::Park(const std::shared_ptr<TPending> &APending)
{
    APending->Parked = true;
    Parked().push_back(APending);
    ++gParkedLooks;
    if (!APending->Told)
        ArmBound(APending, TellMs(APending->Options));
}

void TFileLooks::ArmBound(const std::shared_ptr<TPending> &APending, int AMs)
{
    if (AMs <= 0) {
        BoundCheck(APending);
        return;
    }
    std::weak_ptr<TPending> weak = APending;
    QTimer::singleShot(AMs, FTimers.get(), [this, weak] {
        if (std::shared_ptr<TPending> pending = weak.lock())
            BoundCheck(pending);
    });
}

void TFileLooks::BoundCheck(const std::shared_ptr<TPending> &APending)
{
    TPending &pending = *APending;
    if (pending.Over || pending.Told)
        return;
    const int bound =
        pending.Options.ToldAfterMs >= 0 ? pending.Options.ToldAfterMs : pending.Options.BoundMs;
    const bool late = pending.Options.LateAnswer;
    if (pending.Parked) {
        // Told when the look it waits for outlasts its bound, at the latest at its own.
        qint64 hangsAt = 0;
        const TPlaceState state =
            Record().StateOf(pending.Place, &hangsAt, 0, FMode == TMode::Stepped);
        const qint64 now = NowMs();
        const qint64 own = pending.StartedMs + std::max(0, bound);
        if (state == TPlaceState::Out && now < own) {
            ArmBound(APending, int(std::max<qint64>(1, std::min(own, hangsAt) - now)));
            return;
        }
        if (state == TPlaceState::Free || state == TPlaceState::Busy) {
            CheckParked(); // the place came back: the look starts now
            return;
        }
        Tell(APending, TLookFailure::TKind::NotAnswering, pending.Place, !late);
        return;
    }
    if (!pending.Running)
        return;
    const qint64 age = Record().StepAgeMs(pending.Job->RecordId);
    if (age < 0)
        return; // it came back; its answer is on its way
    if (bound > 0 && age < bound) {
        // The look went on to a further call meanwhile: the bound counts from there.
        ArmBound(APending, int(bound - age));
        return;
    }
    const QString at = Record().PlaceOf(pending.Job->RecordId);
    // Past the service's own bound the look's thread is left to the process; a caller told
    // earlier leaves it to come back by itself.
    if (pending.Worker && age >= pending.Options.BoundMs)
        Pool().Leave(pending.Worker, *pending.Job);
    Tell(APending, TLookFailure::TKind::NotAnswering, at.isEmpty() ? pending.Place : at, !late);
}

void TFileLooks::Finish(const std::shared_ptr<TPending> &APending)
{
    TPending &pending = *APending;
    if (pending.Over)
        return;
    pending.Over = true;
    std::erase(FOpen, APending);
    if (pending.Parked) {
        pending.Parked = false;
        std::erase(Parked(), APending);
        --gParkedLooks;
    }
    // A look at work goes on (a stepped one waits for RunCycle): it holds its place until it
    // comes back, and its answer goes nowhere.
}

void TFileLooks::Answered(const std::shared_ptr<TPending> &APending)
{
    TPending &pending = *APending;
    if (pending.Over || !*pending.Alive)
        return;
    QString refused;
    {
        std::lock_guard<std::mutex> lock(pending.Job->Mutex);
        refused = pending.Job->RefusedAt;
    }
    if (!refused.isEmpty()) {
        Tell(APending, TLookFailure::TKind::NotAnswering, refused, true);
        return;
    }
    const bool told = pending.Told;
    pending.Owner->Finish(APending);
    if (told && !pending.Options.LateAnswer)
        return;
    // The caller may go in its answer: nothing of it is touched afterwards.
    std::function<void()> deliver = std::move(pending.Deliver);
    pending.Failed = nullptr;
    if (deliver)
        deliver();
}

void TFileLooks::Tell(const std::shared_ptr<TPending> &APending, TLookFailure::TKind AKind,
                      const QString &APlace, bool AFinish)
{
    TPending &pending = *APending;
    const bool tell = !pending.Told && !pending.Over && *pending.Alive;
    pending.Told = true;
    // Held here: the caller may drop the look (or go) while it is told.
    std::function<void(const TLookFailure &)> failed = tell ? pending.Failed : nullptr;
    if (AFinish && *pending.Alive)
        pending.Owner->Finish(APending);
    if (failed)
        failed(TLookFailure{AKind, APlace});
}

void TFileLooks::CheckParked()
{
    static bool checking = false;
    if (checking)
        return;
    checking = true;
    // By copy: a look that starts may park another one, or tell a caller who drops looks.
    const std::vector<std::shared_ptr<TPending>> parked = Parked();
    for (const std::shared_ptr<TPending> &pending : parked) {
        if (pending->Over || !pending->Parked || !*pending->Alive)
            continue;
        const bool stepped = pending->Owner->FMode == TMode::Stepped;
        switch (Record().StateOf(pending->Place, nullptr, 0, stepped)) {
        case TPlaceState::Free:
        case TPlaceState::Busy:
            pending->Parked = false;
            std::erase(Parked(), pending);
            --gParkedLooks;
            pending->Owner->Run(pending, 0);
            break;
        case TPlaceState::Hanging:
            if (!pending->Told)
                Tell(pending, TLookFailure::TKind::NotAnswering, pending->Place,
                     !pending->Options.LateAnswer);
            break;
        case TPlaceState::Out:
            break;
        }
    }
    checking = false;
}

namespace {
void ScheduleParkedCheck()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!IsMainThread() || !app) {
        QueueCall([] { LookCameBack({}); });
        return;
    }
    QMetaObject::invokeMethod(
        app, [] { LookCameBack({}); }, Qt::QueuedConnection);
}
} // namespace

bool TFileLooks::Waiting(int ASlot) const
{
    return std::any_of(FOpen.begin(), FOpen.end(), [ASlot](const std::shared_ptr<TPending> &AOpen) {
        return AOpen->Options.Slot == ASlot && !AOpen->Told;
    });
}

void TFileLooks::Drop(int ASlot)
{
    std::vector<std::shared_ptr<TPending>> dropped;
    for (const std::shared_ptr<TPending> &open : FOpen)
        if (open->Options.Slot == ASlot)
            dropped.push_back(open);
    for (const std::shared_ptr<TPending> &open : dropped)
        Finish(open);
}

int TFileLooks::RunCycle(int AMost)
{
    int ran = 0;
    while (!FStepped.empty() && (AMost < 0 || ran < AMost)) {
        std::shared_ptr<TPending> pending = FStepped.front();
        FStepped.erase(FStepped.begin());
        RunHere(pending);
        ++ran;
    }
    return ran;
}

bool TFileLooks::Hanging(const QString &APlace)
{
    return Record().StateOf(APlace) == TPlaceState::Hanging;
}

bool TFileLooks::Out(const QString &APlace)
{
    return Record().StateOf(APlace) != TPlaceState::Free;
}

bool TFileLooks::Slow(const QString &APlace)
{
    const TPlaceState state = Record().StateOf(APlace);
    return state == TPlaceState::Out || state == TPlaceState::Hanging;
}

int TFileLooks::ThreadsHeld()
{
    return Pool().Held();
}
