// The replacing task queue of the calc and keyword-lookup threads, on its own: which waiting tasks
// a newer one replaces, that the task being run stays, and that every task is freed exactly once,
// also with a producer and a consumer on two threads.

#include "cJOVDLTaskQueue.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// How often each task number was freed; tasks are freed on whichever thread replaced or finished
// them.
struct Ledger
{
    std::mutex Lock;
    std::map<int, int> Freed;
    int Times(int ANumber)
    {
        std::lock_guard<std::mutex> lock(Lock);
        auto it = Freed.find(ANumber);
        return it == Freed.end() ? 0 : it->second;
    }
};

// A task that signs off in the ledger when it is freed.
class LedgerTask
{
public:
    LedgerTask(char AKind, int ANumber, Ledger *ALedger)
        : FKind(AKind), FNumber(ANumber), FLedger(ALedger)
    {}
    ~LedgerTask()
    {
        std::lock_guard<std::mutex> lock(FLedger->Lock);
        ++FLedger->Freed[FNumber];
    }
    char Task() const { return FKind; }
    int Number() const { return FNumber; }
    bool InProcess() const { return FInProcess.load(); }
    void SetInProcess(bool v) { FInProcess.store(v); }

private:
    char FKind;
    int FNumber;
    Ledger *FLedger;
    std::atomic<bool> FInProcess{false};
};

using Queue = TJOVDLTaskQueue<LedgerTask>;

// Adds the tasks "A1 B2 ..." (kind, number) in order.
void AddAll(Queue &AQueue, const QString &ATasks, Ledger &ALedger)
{
    for (const QString &t : ATasks.split(' ', Qt::SkipEmptyParts))
        AQueue.Add(std::make_unique<LedgerTask>(t[0].toLatin1(), t.mid(1).toInt(), &ALedger));
}

// Takes and finishes every task; their order as "A1 B2 ...".
QString RunAll(Queue &AQueue)
{
    QStringList ran;
    while (LedgerTask *task = AQueue.Take()) {
        ran << QString(QChar(task->Task())) + QString::number(task->Number());
        AQueue.Done(task);
    }
    return ran.join(' ');
}

TEST(TJOVDLTaskQueue, ANewerTaskReplacesTheWaitingTasksOfItsKindAtTheEnd)
{
    const struct
    {
        const char *Added;
        const char *Ran;
    } cases[] = {
        {"A1", "A1"},
        {"A1 A2 A3", "A3"},
        {"A1 B2 A3", "A1 B2 A3"},       // another kind in between stops the replacing
        {"A1 B2 B3 A4 A5", "A1 B3 A5"}, // only the tail run of the kind goes
        {"B1 A2 A3 B4 B5 B6", "B1 A3 B6"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Added);
        Ledger ledger;
        {
            Queue queue;
            AddAll(queue, QString::fromLatin1(c.Added), ledger);
            EXPECT_EQ(QString::fromLatin1(c.Ran), RunAll(queue));
            EXPECT_EQ(0, queue.Count());
        }
        const int added = int(QString::fromLatin1(c.Added).count(' ')) + 1;
        ASSERT_EQ(added, int(ledger.Freed.size())); // replaced and finished tasks alike
        for (const auto &[number, times] : ledger.Freed)
            EXPECT_EQ(1, times) << number;
    }
}

TEST(TJOVDLTaskQueue, TheTaskBeingRunStaysUntilItIsDone)
{
    Ledger ledger;
    Queue queue;
    EXPECT_FALSE(queue.Add(nullptr));
    EXPECT_EQ(nullptr, queue.Take());
    AddAll(queue, "A1", ledger);
    LedgerTask *running = queue.Take();
    ASSERT_NE(nullptr, running);
    EXPECT_TRUE(running->InProcess());
    AddAll(queue, "A2 A3", ledger);
    EXPECT_EQ(2, queue.Count()); // A1 runs, A3 waits; A2 was replaced
    EXPECT_EQ(1, ledger.Times(2));
    EXPECT_EQ(0, ledger.Times(1));
    EXPECT_EQ(running, queue.Take()); // still first
    queue.Done(nullptr);              // not the task being run: nothing happens
    EXPECT_EQ(2, queue.Count());
    queue.Done(running);
    EXPECT_EQ(1, ledger.Times(1));
    EXPECT_EQ(QStringLiteral("A3"), RunAll(queue));

    // Clear frees the waiting tasks and the one being run.
    AddAll(queue, "A4 B5", ledger);
    queue.Take();
    queue.Clear();
    EXPECT_EQ(0, queue.Count());
    EXPECT_EQ(1, ledger.Times(4));
    EXPECT_EQ(1, ledger.Times(5));
}

TEST(TJOVDLTaskQueue, EveryTaskIsFreedOnceWithAProducerAndAConsumerOnTwoThreads)
{
    constexpr int cTasks = 20000;
    Ledger ledger;
    std::vector<int> ran; // the consumer's until it is joined
    std::atomic<bool> produced{false};
    {
        Queue queue;
        std::thread consumer([&] {
            for (;;) {
                const bool last = produced.load();
                LedgerTask *task = queue.Take();
                if (!task) {
                    if (last)
                        break;
                    std::this_thread::yield();
                    continue;
                }
                ran.push_back(task->Number());
                queue.Done(task);
            }
        });
        for (int i = 0; i < cTasks; ++i)
            queue.Add(std::make_unique<LedgerTask>(i % 3 == 0 ? 'A' : 'B', i, &ledger));
        produced.store(true);
        consumer.join();
        EXPECT_EQ(0, queue.Count());
    }
    ASSERT_EQ(cTasks, int(ledger.Freed.size()));
    for (const auto &[number, times] : ledger.Freed)
        ASSERT_EQ(1, times) << number;
    // The consumer ran the tasks in the order they came; the last one always runs.
    ASSERT_FALSE(ran.empty());
    EXPECT_TRUE(std::is_sorted(ran.begin(), ran.end()));
    EXPECT_EQ(cTasks - 1, ran.back());
}

} // namespace
