#include "claZQStringList.h"
#include "claZQThreadStringList.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// Counts its own destruction, so ownership is visible.
struct Counted : TObject
{
    explicit Counted(int &freed) : FFreed(freed) {}
    ~Counted() override { ++FFreed; }
    int &FFreed;
};

} // namespace

TEST(TZQStringList, OwnsItsObjects)
{
    int freed = 0;
    {
        TZQStringList list;
        list.AddObject("a", new Counted(freed));
        list.AddObject("b", new Counted(freed));
        list.AddObject("c", new Counted(freed));
        Counted *kept = static_cast<Counted *>(list.Objects(0));
        list.Delete(0); // the plain delete frees nothing
        EXPECT_EQ(freed, 0);
        delete kept;
        EXPECT_EQ(freed, 1);
        list.DeleteObject(0);
        EXPECT_EQ(freed, 2);
        list.Clear();
        EXPECT_EQ(freed, 3);
        list.AddObject("d", new Counted(freed));
    }
    EXPECT_EQ(freed, 4); // destruction frees what is left
}

TEST(TZQStringList, RenamingInASortedListMovesTheObjectOrFreesAnIgnoredDuplicate)
{
    int freed = 0;
    TZQStringList list;
    list.SetSorted(true);
    auto *b = new Counted(freed);
    list.AddObject("b", b);
    list.AddObject("c", new Counted(freed));
    list.Put(0, "z");
    EXPECT_EQ(list.ToQStringList(), (QStringList{"c", "z"}));
    EXPECT_EQ(list.Objects(1), b);
    list.Put(1, "C"); // ignored duplicate: the entry is gone, and its object with it
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(freed, 1);

    TZQStringList plain;
    auto *x = new Counted(freed);
    plain.AddObject("x", x);
    plain.Put(0, "y");
    EXPECT_EQ(plain.Objects(0), x);
}

TEST(TZQThreadStringList, ConcurrentAddsAllArrive)
{
    TZQThreadStringList list;
    list.SetDuplicates(dupAccept);
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 1000; ++i)
                list.Add(QString("%1-%2").arg(t).arg(i));
        });
    for (auto &t : threads)
        t.join();
    EXPECT_EQ(list.Count(), 2000);
}

TEST(TZQThreadStringList, LockListMakesSeveralStepsAtomic)
{
    TZQThreadStringList list;
    std::vector<std::thread> threads;
    std::atomic<int> taken{0};
    for (int i = 0; i < 500; ++i)
        list.Add(QString::number(i));
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (;;) {
                TStringList *l = list.LockList();
                if (l->Count() == 0) {
                    list.UnlockList();
                    return;
                }
                const int i = l->IndexOf(l->Strings(0)); // look up, then delete, under one lock
                l->Delete(i);
                list.UnlockList();
                ++taken;
            }
        });
    for (auto &t : threads)
        t.join();
    EXPECT_EQ(taken.load(), 500);
    list.SetCommaText("a,\"b c\"");
    EXPECT_EQ(list.TakeAll(), (QStringList{"a", "b c"}));
    EXPECT_EQ(list.Count(), 0);
}
