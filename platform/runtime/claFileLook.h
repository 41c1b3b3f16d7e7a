#pragma once

// The watched look: every question to the file system that may meet a mount that does not answer
// (a share whose server went away, a stopped FUSE program) goes through here, so that such a
// mount holds only the look at it, never the window nor a loader thread.
//
// A call on such a mount cannot be broken off: it waits until the mount answers (or the process
// ends). So a look runs on a thread of the service's own (reused from look to look), never on the
// main thread, and whoever asked waits for it only within a bound: a command waits a moment
// (kQuickAnswerMs) and takes the answer when it comes; past the bound (kAnswerBoundMs, counted
// from the look's latest call on the file system) the caller is told once that the place does not
// answer, and the thread of the look is left to the process, holding only what its look was given.
//
// One record for the whole process holds the places (files and folders) whose look is out. A
// second look at a place whose look has outlasted its bound (or at a place below it) is told at
// once and starts no thread; a second look at a place whose look has been out longer than a
// moment, but within its bound, waits without a thread until that look comes back (then it looks
// itself) or outlasts its bound (then it is told). The record clears when the look comes back.
// When the system makes no further thread, the caller is told so at once and nothing waits.
//
// Two ways to ask:
// - TFileLooks::Look (main thread): the answer, or the failure, comes to the caller on the main
//   thread; an owner that has gone meanwhile gets nothing.
// - CallWatched (a loader thread, never the main thread): the thread waits for the answer within
//   the bound, or until it gives the call up (a newer request); see there.
//
// Thread contract: TFileLooks and its answers belong to the main thread; TFileLooks::Hanging,
// TFileLooks::Out and TFileLooks::ThreadsHeld may be asked from any thread; CallWatched from any
// thread but the main one (tests step loader threads on it). A look runs on a thread of the
// service and must touch nothing but what it was given (no owner, no logger).

#include "claThread.h"

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

class QObject;
class TFileLookThread;

namespace filelook {
struct TJob;
// How long a command waits for the answer before it goes on and takes the answer when it comes:
// a file or folder that answers acts at once, as if it had been looked at on the spot; one that
// does not answer holds the window no longer than this.
constexpr int kQuickAnswerMs = 500;
// How long a call of a look on the file system may keep silent before its caller is told that
// its file or folder does not answer.
constexpr int kAnswerBoundMs = 10000;
} // namespace filelook

// Where a look stands, given to the look on its thread.
class TLookAt
{
public:
    explicit TLookAt(filelook::TJob &AJob) : FJob(AJob) {}
    TLookAt(const TLookAt &) = delete;
    TLookAt &operator=(const TLookAt &) = delete;

    // The look goes on to APlace (a file or folder it asks about next), and the bound counts from
    // now. False when APlace, or a folder above it, does not answer (another look there outlasted
    // its bound): the look then asks nothing more and returns; its caller is told that APlace
    // does not answer instead of its answer.
    bool Enter(const QString &APlace);
    // A further call on the file system at the same place: the bound counts from now.
    void Step();

private:
    filelook::TJob &FJob;
};

// What a look that brought no answer tells its caller.
struct TLookFailure
{
    enum class TKind { NotAnswering, NoThread };
    TKind Kind = TKind::NotAnswering;
    // The file or folder that does not answer (the one the look was at); for NoThread the place
    // the look was for.
    QString Place;
    bool NoThread() const { return Kind == TKind::NoThread; }
    // For NoThread: that the system allows no further threads (ThreadLimitText).
    static QString NoThreadText();
};

struct TLookOptions
{
    // How long Look waits for the answer before it returns (0: not at all).
    int QuickWaitMs = filelook::kQuickAnswerMs;
    // How long a call of the look on the file system may last before the caller is told; 0 or
    // less tells at once when the look has not answered when Look returns.
    int BoundMs = filelook::kAnswerBoundMs;
    // When the caller is told that the look has not answered, 0 or above; -1: at the bound. Told
    // earlier, the place counts as hanging for other looks only from the bound on (a tree that
    // goes on without a level that is slow to come).
    int ToldAfterMs = -1;
    // An answer that comes after its caller was told still goes to it (the late answer of a list
    // or a photo shows it). A look whose place was told at once then waits, without a thread,
    // until the place answers, and looks then.
    bool LateAnswer = false;
    // A newer look of the same slot (0 or above) drops an older one: its answer and its failure
    // go nowhere. -1: each look counts on its own.
    int Slot = -1;
};

class TFileLooks
{
public:
    // How the looks run: each on a thread of the service; at once on the calling thread (for
    // tests that want each answer before Look returns); or waiting until RunCycle runs them (for
    // tests that step them).
    enum class TMode { Threads, Inline, Stepped };
    static constexpr int kQuickAnswerMs = filelook::kQuickAnswerMs;
    static constexpr int kAnswerBoundMs = filelook::kAnswerBoundMs;

    explicit TFileLooks(TMode AMode = TMode::Threads);
    // Answers still on their way are dropped; looks that hang are left to themselves.
    ~TFileLooks();
    TFileLooks(const TFileLooks &) = delete;
    TFileLooks &operator=(const TFileLooks &) = delete;
    void SetMode(TMode AMode) { FMode = AMode; }

    // Looks at APlace: ALook runs on a thread of the service (see TLookAt for a look that goes on
    // to further places). AAnswer gets its answer on the main thread, AFailed is told when the
    // look does not answer within the bound, or the place hangs already, or no thread can be made:
    // once, and never both unless AOptions.LateAnswer. An answer within AOptions.QuickWaitMs comes
    // before Look returns. A look that throws answers a default TResult.
    template <typename TResult>
    void Look(const QString &APlace, std::function<TResult(TLookAt &)> ALook,
              std::function<void(TResult &)> AAnswer,
              std::function<void(const TLookFailure &)> AFailed, const TLookOptions &AOptions = {});

    // Whether the latest look of the slot has neither answered nor been told.
    bool Waiting(int ASlot) const;
    // The looks of the slot go nowhere any more.
    void Drop(int ASlot);

    // Stepped: runs the looks that wait (at most AMost of them, the oldest first; all for -1),
    // each with its answer, on the calling thread (the main thread); how many ran.
    int RunCycle(int AMost = -1);
    // Stepped: how many looks wait for RunCycle.
    int Waiting() const { return int(FStepped.size()); }

    // The whole process (any thread): whether a look at APlace, or at a folder above it, has
    // outlasted its bound and not come back.
    static bool Hanging(const QString &APlace);
    // Whether a look at APlace itself is out (hanging or not).
    static bool Out(const QString &APlace);
    // Whether a look at APlace has been out longer than a moment (or hangs): a further look there
    // waits for it.
    static bool Slow(const QString &APlace);
    // The threads the service holds now, at work or waiting for the next look (hanging ones left
    // to the process not counted).
    static int ThreadsHeld();

    struct TPending; // one look on its way (claFileLook.cpp)

private:
    void Begin(const std::shared_ptr<TPending> &APending);
    void Run(const std::shared_ptr<TPending> &APending, int AWaitMs);
    void RunHere(const std::shared_ptr<TPending> &APending);
    void Park(const std::shared_ptr<TPending> &APending);
    void ArmBound(const std::shared_ptr<TPending> &APending, int AMs);
    void BoundCheck(const std::shared_ptr<TPending> &APending);
    void Finish(const std::shared_ptr<TPending> &APending);
    static void Answered(const std::shared_ptr<TPending> &APending);
    // Tells the caller once (as the last thing: the caller may go in it); with AFinish the look
    // is over before.
    static void Tell(const std::shared_ptr<TPending> &APending, TLookFailure::TKind AKind,
                     const QString &APlace, bool AFinish);
    static void CheckParked();
    friend void LookCameBack(const std::weak_ptr<TPending> &APending);

    TMode FMode;
    int FSerial = 0;
    std::vector<std::shared_ptr<TPending>> FOpen;    // looks not over yet
    std::vector<std::shared_ptr<TPending>> FStepped; // Stepped: looks that wait for RunCycle
    std::unique_ptr<QObject> FTimers;                // the context of the bounds' timers
    // Read and written on the main thread only; the looks carry it to their answers.
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

// How a watched call ended.
enum class TCallEnd {
    Answered,     // its answer is in AResult
    NotAnswering, // it outlasted its bound (its thread is left to the process), or the place
                  // hangs already
    GivenUp,      // AGiveUp said so first: its answer, when it comes, goes nowhere
    NoThread      // the system makes no further thread: nothing was asked
};

// On a loader thread (never the main thread): ACall on a thread of the service, while the loader
// thread waits for its answer. The wait ends with the answer, when a call of ACall on the file
// system has lasted longer than ABoundMs, or when AGiveUp (asked on the waiting thread every few
// milliseconds) says the answer is no longer wanted. ACall must own what it uses (copies of their
// own, OwnCopy, or shared pointers): it may outlive the loader thread. A call that throws answers
// a default TResult.
template <typename TResult>
TCallEnd CallWatched(const QString &APlace, std::function<TResult(TLookAt &)> ACall,
                     TResult &AResult, const std::function<bool()> &AGiveUp = {},
                     int ABoundMs = TFileLooks::kAnswerBoundMs);
// A text of its own for a call: it shares no data with the caller's, so that the thread of the
// call may drop it whenever it comes back.
inline QString OwnCopy(const QString &AText)
{
    return QString(AText.constData(), AText.size());
}
inline QByteArray OwnCopy(const QByteArray &ABytes)
{
    return QByteArray(ABytes.constData(), ABytes.size());
}

// ---------------------------------------------------------------- the parts the templates use

namespace filelook {

// One look's work, shared by the thread that runs it and whoever waits for it.
struct TJob
{
    std::function<void(TLookAt &)> Run; // the look, writing its answer where its owner reads it
    // Set once before the look runs (its entry in the record), read on its thread.
    int RecordId = 0;
    std::mutex Mutex;
    std::condition_variable Done;
    bool Ready = false;         // under Mutex: the look came back
    QString RefusedAt;          // under Mutex: a place the look went on to that hangs
    std::function<void()> Then; // run on the look's thread after it came back (may be empty)
    // Under the service's lock of its threads: the look came back; its thread was left to the
    // process while it was out.
    bool Finished = false;
    bool Left = false;
};

// Wraps a typed look into the job's Run: its answer goes into ASlot.
template <typename TResult>
std::function<void(TLookAt &)> Wrap(std::function<TResult(TLookAt &)> ALook,
                                    std::shared_ptr<std::optional<TResult>> ASlot)
{
    return [look = std::move(ALook), slot = std::move(ASlot)](TLookAt &AAt) {
        // Made in place: an answer that can only be moved (a folder held open) is taken too.
        try {
            slot->emplace(look(AAt));
        } catch (...) {
            slot->emplace();
        }
    };
}

TCallEnd RunWatched(const QString &APlace, const std::shared_ptr<TJob> &AJob,
                    const std::function<bool()> &AGiveUp, int ABoundMs);

} // namespace filelook

struct TFileLooks::TPending
{
    TFileLooks *Owner = nullptr; // not owned; there while *Alive
    std::shared_ptr<bool> Alive;
    int Serial = 0;
    QString Place;
    TLookOptions Options;
    std::shared_ptr<filelook::TJob> Job;
    std::function<void()> Deliver; // the answer to the caller
    std::function<void(const TLookFailure &)> Failed;
    qint64 StartedMs = 0;
    bool Running = false; // its job was handed to a thread (or to RunCycle)
    bool Parked = false;  // waits for its place to come back
    bool Told = false;
    bool Over = false;                 // nothing more goes to the caller
    TFileLookThread *Worker = nullptr; // the thread that runs it (not owned)
};

template <typename TResult>
void TFileLooks::Look(const QString &APlace, std::function<TResult(TLookAt &)> ALook,
                      std::function<void(TResult &)> AAnswer,
                      std::function<void(const TLookFailure &)> AFailed,
                      const TLookOptions &AOptions)
{
    auto slot = std::make_shared<std::optional<TResult>>();
    auto pending = std::make_shared<TPending>();
    pending->Owner = this;
    pending->Alive = FAlive;
    pending->Serial = ++FSerial;
    pending->Place = APlace;
    pending->Options = AOptions;
    pending->Failed = std::move(AFailed);
    pending->Job = std::make_shared<filelook::TJob>();
    pending->Job->Run = filelook::Wrap<TResult>(std::move(ALook), slot);
    pending->Deliver = [slot, answer = std::move(AAnswer)] {
        if (answer && slot->has_value())
            answer(**slot);
    };
    Begin(pending);
}

template <typename TResult>
TCallEnd CallWatched(const QString &APlace, std::function<TResult(TLookAt &)> ACall,
                     TResult &AResult, const std::function<bool()> &AGiveUp, int ABoundMs)
{
    auto slot = std::make_shared<std::optional<TResult>>();
    auto job = std::make_shared<filelook::TJob>();
    job->Run = filelook::Wrap<TResult>(std::move(ACall), slot);
    const TCallEnd end = filelook::RunWatched(APlace, job, AGiveUp, ABoundMs);
    // Written before the job came back, which RunWatched saw under the job's lock. Emptied here,
    // so that the thread of the look, which may let go of the slot last, frees nothing shared.
    if (end == TCallEnd::Answered && slot->has_value()) {
        AResult = std::move(**slot);
        slot->reset();
    }
    return end;
}
