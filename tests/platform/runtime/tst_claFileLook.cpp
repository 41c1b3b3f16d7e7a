// The watched look: a look that answers in a moment is taken at once, one that keeps silent is
// told once by its place and holds that place in the one record of the process (a further look
// there is told at once and starts no thread, one at a place still within its bound waits for
// it), a late answer goes to no owner that has gone, and without a thread nothing waits. A look
// stands in for a call on a mount that does not answer by waiting at a gate the test opens.

#include "claFileLook.h"

#include "testenv.h"
#include "uThreadLimit.h"
#include "unprivileged.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// Stands for a mount that does not answer: a look waits here until the test opens it.
struct TGate
{
    std::mutex Lock;
    std::condition_variable Opened;
    bool Open = false;
    std::atomic<int> Waiting{0};
    void Pass()
    {
        ++Waiting;
        std::unique_lock<std::mutex> lock(Lock);
        Opened.wait(lock, [this] { return Open; });
        --Waiting;
    }
    bool IsOpen()
    {
        std::lock_guard<std::mutex> lock(Lock);
        return Open;
    }
    void Release()
    {
        {
            std::lock_guard<std::mutex> lock(Lock);
            Open = true;
        }
        Opened.notify_all();
    }
};

// What one look brought its caller.
struct TTold
{
    int Answers = 0;
    int Answer = 0;
    QList<TLookFailure> Failures;
};

std::function<void(int &)> Answers(TTold &ATold)
{
    return [&ATold](int &AAnswer) {
        ++ATold.Answers;
        ATold.Answer = AAnswer;
    };
}

std::function<void(const TLookFailure &)> Failures(TTold &ATold)
{
    return [&ATold](const TLookFailure &AFailure) { ATold.Failures << AFailure; };
}

QString Place(const QString &AName)
{
    return testenv::TempFolder() + AName;
}

TLookOptions Options(int AQuickMs, int ABoundMs, bool ALate = false, int ASlot = -1)
{
    TLookOptions options;
    options.QuickWaitMs = AQuickMs;
    options.BoundMs = ABoundMs;
    options.LateAnswer = ALate;
    options.Slot = ASlot;
    return options;
}

// A look that passes the gate (it hangs until the test opens it) and answers 7; the sentinel is
// what the look holds: it goes when the look's thread is done with it.
std::function<int(TLookAt &)> HangingLook(const std::shared_ptr<TGate> &AGate,
                                          const std::shared_ptr<int> &ASentinel = {})
{
    return [AGate, ASentinel](TLookAt &) {
        AGate->Pass();
        return 7;
    };
}

} // namespace

TEST(TFileLooks, AnAnswerWithinTheQuickWaitComesBeforeLookReturnsAndThreadsAreUsedAgain)
{
    TFileLooks looks;
    for (int i = 0; i < 100; ++i) {
        TTold told;
        looks.Look<int>(
            Place("da"), [i](TLookAt &) { return i; }, Answers(told), Failures(told),
            Options(5000, 10000));
        ASSERT_EQ(told.Answers, 1);
        EXPECT_EQ(told.Answer, i);
        EXPECT_TRUE(told.Failures.isEmpty());
    }
    EXPECT_FALSE(TFileLooks::Out(Place("da")));
    EXPECT_GE(TFileLooks::ThreadsHeld(), 1);
    EXPECT_LE(TFileLooks::ThreadsHeld(), 8) << "a look that came back leaves its thread ready";
}

// A look that keeps silent is told once, naming its place; that place and every place below it
// are told at once from then on without a further thread, places beside it are not; its answer
// goes nowhere once told, and the record clears when it comes back.
TEST(TFileLooks, ALookThatKeepsSilentIsToldOnceAndHoldsItsPlaceUntilItComesBack)
{
    auto gate = std::make_shared<TGate>();
    auto sentinel = std::make_shared<int>(0);
    const QString place = Place("haengt");
    TFileLooks looks;
    TTold silent;
    looks.Look<int>(place, HangingLook(gate, sentinel), Answers(silent), Failures(silent),
                    Options(0, 200));
    ASSERT_TRUE(testenv::WaitUntil([&] { return !silent.Failures.isEmpty(); }, 10000));
    ASSERT_EQ(silent.Failures.size(), 1);
    EXPECT_FALSE(silent.Failures[0].NoThread());
    EXPECT_EQ(silent.Failures[0].Place, place);
    EXPECT_TRUE(TFileLooks::Hanging(place));
    EXPECT_TRUE(TFileLooks::Hanging(place + "/"));
    EXPECT_TRUE(TFileLooks::Hanging(place + "/unten/bild.jpg"));
    EXPECT_FALSE(TFileLooks::Hanging(place + "2"));
    EXPECT_FALSE(TFileLooks::Hanging(testenv::TempFolder()));

    const int held = TFileLooks::ThreadsHeld();
    struct TCase
    {
        const char *Name;
        QString Place;
    } cases[] = {{"the same place", place}, {"a place below it", place + "/unten/"}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TTold again;
        std::atomic<int> ran{0};
        looks.Look<int>(
            c.Place,
            [&ran](TLookAt &) {
                ++ran;
                return 1;
            },
            Answers(again), Failures(again), Options(500, 10000));
        ASSERT_EQ(again.Failures.size(), 1) << "told at once";
        EXPECT_EQ(again.Failures[0].Place, c.Place);
        EXPECT_EQ(again.Answers, 0);
        EXPECT_EQ(ran.load(), 0);
        EXPECT_EQ(TFileLooks::ThreadsHeld(), held) << "no thread beside the one that hangs";
    }

    gate->Release();
    ASSERT_TRUE(testenv::WaitUntil([&] { return !TFileLooks::Out(place); }, 10000));
    // Once the look's thread has let go of what it held, its hand-over is queued: it has run
    // once the queue is served.
    ASSERT_TRUE(testenv::WaitUntil([&] { return sentinel.use_count() == 1; }, 10000));
    CheckSynchronize(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(silent.Answers, 0) << "an answer after the told goes nowhere";
    EXPECT_EQ(silent.Failures.size(), 1);
    TTold after;
    looks.Look<int>(
        place, [](TLookAt &) { return 5; }, Answers(after), Failures(after), Options(5000, 10000));
    EXPECT_EQ(after.Answers, 1);
    EXPECT_TRUE(after.Failures.isEmpty());
}

// A second look at a place whose look is out and still within its bound starts no thread: it
// waits, and looks itself once the first came back. A look that wants its late answer gets it
// after the told, and a look of an owner that has gone gets nothing.
TEST(TFileLooks, ASecondLookWaitsForTheFirstAndLateAnswersGoOnlyToOwnersStillThere)
{
    auto gate = std::make_shared<TGate>();
    auto sentinel = std::make_shared<int>(0);
    const QString place = Place("langsam");
    const QString other = Place("langsam_auch");
    TFileLooks looks;
    TTold first;
    TTold second;
    TTold late;
    TTold gone;
    auto goneLooks = std::make_unique<TFileLooks>();
    looks.Look<int>(place, HangingLook(gate), Answers(first), Failures(first), Options(0, 60000));
    // Out longer than a moment: a further look waits for it.
    ASSERT_TRUE(testenv::WaitUntil([&] { return TFileLooks::Slow(place); }, 10000));
    const int held = TFileLooks::ThreadsHeld();
    std::atomic<int> secondRan{0};
    looks.Look<int>(
        place,
        [&secondRan, gate](TLookAt &) {
            ++secondRan;
            return gate->IsOpen() ? 2 : -2;
        },
        Answers(second), Failures(second), Options(0, 60000));
    EXPECT_EQ(TFileLooks::ThreadsHeld(), held) << "the second look waits without a thread";
    EXPECT_EQ(secondRan.load(), 0);
    // Two looks at another place that want their late answer, with a short bound: one owner stays,
    // the other goes.
    looks.Look<int>(other, HangingLook(gate), Answers(late), Failures(late), Options(0, 100, true));
    goneLooks->Look<int>(Place("fern"), HangingLook(gate, sentinel), Answers(gone), Failures(gone),
                         Options(0, 100, true));
    ASSERT_TRUE(testenv::WaitUntil([&] { return late.Failures.size() == 1; }, 10000));
    goneLooks.reset();

    gate->Release();
    ASSERT_TRUE(testenv::WaitUntil(
        [&] { return first.Answers == 1 && second.Answers == 1 && late.Answers == 1; }, 10000));
    EXPECT_EQ(second.Answer, 2) << "the second look asked after the first came back";
    EXPECT_TRUE(first.Failures.isEmpty());
    EXPECT_TRUE(second.Failures.isEmpty());
    EXPECT_EQ(late.Answer, 7);
    ASSERT_TRUE(testenv::WaitUntil([&] { return sentinel.use_count() == 1; }, 10000));
    CheckSynchronize(0);
    EXPECT_EQ(gone.Answers, 0) << "an owner that has gone gets nothing";
    EXPECT_FALSE(TFileLooks::Out(place));
    EXPECT_FALSE(TFileLooks::Out(other));
    EXPECT_FALSE(TFileLooks::Out(Place("fern")));
}

// Only the newest look of a slot counts; a look that goes on to a place that hangs stops there
// and tells that place.
TEST(TFileLooks, ASlotKeepsTheNewestLookAndALookStopsAtAPlaceThatHangs)
{
    TFileLooks looks(TFileLooks::TMode::Stepped);
    TTold older;
    TTold newer;
    looks.Look<int>(
        Place("a"), [](TLookAt &) { return 1; }, Answers(older), Failures(older),
        Options(0, 10000, false, 0));
    looks.Look<int>(
        Place("b"), [](TLookAt &) { return 2; }, Answers(newer), Failures(newer),
        Options(0, 10000, false, 0));
    EXPECT_TRUE(looks.Waiting(0));
    EXPECT_EQ(looks.RunCycle(), 2);
    EXPECT_EQ(older.Answers, 0);
    EXPECT_EQ(newer.Answers, 1);
    EXPECT_FALSE(looks.Waiting(0));

    // A stepped look with no bound hangs at once until the test runs it.
    const QString hangs = Place("stockt");
    TTold held;
    looks.Look<int>(
        hangs, [](TLookAt &) { return 0; }, Answers(held), Failures(held), Options(0, 0));
    ASSERT_EQ(held.Failures.size(), 1);
    ASSERT_TRUE(TFileLooks::Hanging(hangs));
    TTold walker;
    TFileLooks threads;
    threads.Look<int>(
        Place("weg"),
        [hangs](TLookAt &AAt) {
            if (!AAt.Enter(Place("weg/erst")) || !AAt.Enter(hangs + "/dann"))
                return -1;
            return 9;
        },
        Answers(walker), Failures(walker), Options(5000, 10000));
    ASSERT_EQ(walker.Failures.size(), 1);
    EXPECT_EQ(walker.Failures[0].Place, hangs + "/dann");
    EXPECT_EQ(walker.Answers, 0);
    EXPECT_EQ(looks.RunCycle(), 1);
    EXPECT_FALSE(TFileLooks::Out(hangs));
}

// A loader thread's call: the answer; given up when the loader no longer wants it (the call still
// holds its place until it comes back); past its bound told and its thread left to the process,
// and a further call at that place is told at once without a thread.
TEST(TFileLooks, AWatchedCallAnswersIsGivenUpOrOutlastsItsBound)
{
    const QString place = Place("ruf");
    auto gate = std::make_shared<TGate>();
    // Threads left by the cases before have ended once their gates opened.
    ASSERT_TRUE(testenv::WaitUntil([] { return LeftThreadsRunning() == 0; }, 10000));
    TCallEnd answered = TCallEnd::NoThread;
    TCallEnd givenUp = TCallEnd::NoThread;
    TCallEnd silent = TCallEnd::NoThread;
    TCallEnd again = TCallEnd::NoThread;
    int answer = 0;
    int left = 0;
    int heldBefore = 0;
    int heldAfter = 0;
    std::atomic<int> againRan{0};
    std::atomic<bool> stop{false};
    std::thread loader([&] {
        answered = CallWatched<int>(
            place, [](TLookAt &) { return 4; }, answer);
        int ignored = 0;
        givenUp = CallWatched<int>(place, HangingLook(gate), ignored, [&] { return stop.load(); });
        left = LeftThreadsRunning();
        silent = CallWatched<int>(place + "/bild.jpg", HangingLook(gate), ignored, {}, 200);
        heldBefore = TFileLooks::ThreadsHeld();
        again = CallWatched<int>(
            place + "/bild.jpg",
            [&againRan](TLookAt &) {
                ++againRan;
                return 1;
            },
            ignored);
        heldAfter = TFileLooks::ThreadsHeld();
    });
    ASSERT_TRUE(testenv::WaitUntil([&] { return gate->Waiting.load() == 1; }, 10000));
    EXPECT_TRUE(TFileLooks::Out(place)) << "a call given up holds its place until it comes back";
    stop = true;
    loader.join();
    EXPECT_EQ(answered, TCallEnd::Answered);
    EXPECT_EQ(answer, 4);
    EXPECT_EQ(givenUp, TCallEnd::GivenUp);
    EXPECT_EQ(silent, TCallEnd::NotAnswering);
    EXPECT_EQ(again, TCallEnd::NotAnswering);
    EXPECT_EQ(againRan.load(), 0);
    EXPECT_EQ(heldAfter, heldBefore) << "no thread beside the one that hangs";
    EXPECT_EQ(gate->Waiting.load(), 2);
    EXPECT_EQ(LeftThreadsRunning(), left + 1) << "the thread that hangs is left to the process";
    EXPECT_TRUE(TFileLooks::Hanging(place + "/bild.jpg"));
    gate->Release();
    EXPECT_TRUE(testenv::WaitUntil([&] { return !TFileLooks::Out(place + "/bild.jpg"); }, 10000));
    EXPECT_TRUE(testenv::WaitUntil([&] { return !TFileLooks::Out(place); }, 10000));
    EXPECT_TRUE(testenv::WaitUntil([&] { return LeftThreadsRunning() == left; }, 10000))
        << "the thread left behind ends once its call came back";
}

// Without a further thread (this user's limit reached) a look is told so at once, runs nowhere,
// and holds no place; so is a loader thread's call. Root is bound by no such limit: the child
// runs as an ordinary account.
TEST(TFileLooks, WithoutAFurtherThreadNothingWaitsAndTheCallerIsToldWhy)
{
    EXPECT_TRUE(unpriv::ChildTestPasses(QStringLiteral("TFileLooks.DISABLED_NoThread"), 60000));
}

TEST(TFileLooks, DISABLED_NoThread)
{
    JOV_UNPRIVILEGED_CHILD_ONLY();
    ASSERT_EQ(TFileLooks::ThreadsHeld(), 0);
    ASSERT_TRUE(unpriv::RefuseFurtherThreads());
    const QString place = Place("kein_thread");
    TFileLooks looks;
    TTold told;
    std::atomic<int> ran{0};
    looks.Look<int>(
        place,
        [&ran](TLookAt &) {
            ++ran;
            return 1;
        },
        Answers(told), Failures(told), Options(500, 10000));
    ASSERT_EQ(told.Failures.size(), 1) << "told before Look returned";
    EXPECT_TRUE(told.Failures[0].NoThread());
    EXPECT_TRUE(TLookFailure::NoThreadText().startsWith(
        QStringLiteral("Das System erlaubt diesem Benutzer keine weiteren Threads")));
    EXPECT_EQ(told.Answers, 0);
    EXPECT_EQ(ran.load(), 0);
    EXPECT_FALSE(TFileLooks::Out(place));
    int ignored = 0;
    EXPECT_EQ(CallWatched<int>(
                  place, [](TLookAt &) { return 1; }, ignored),
              TCallEnd::NoThread);
    EXPECT_FALSE(TFileLooks::Out(place));
}
