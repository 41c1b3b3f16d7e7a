#include "claZQStringList.h"
#include "claZQThreadStringList.h"

#include "claException.h"

#include <QBuffer>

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

// Saving writes the entries at the stream's position; loading reads from the position to the end
// and replaces the entries (a byte-order mark in front is no part of the first entry).
TEST(TZQThreadStringList, StreamsFromAndToTheirPosition)
{
    TZQThreadStringList list;
    list.SetText(QStringLiteral("Grüße\n  mit Blanks  \n\nletzte"));
    QBuffer buffer;
    ASSERT_TRUE(buffer.open(QIODevice::ReadWrite));
    buffer.write("Kopf|");
    list.SaveToStream(buffer);
    EXPECT_EQ(buffer.data(),
              QByteArray("Kopf|") + QStringLiteral("Grüße\n  mit Blanks  \n\nletzte\n").toUtf8());

    TZQThreadStringList loaded;
    loaded.Add(QStringLiteral("alt"));
    buffer.seek(5);
    loaded.LoadFromStream(buffer);
    EXPECT_EQ(loaded.TakeAll(), (QStringList{"Grüße", "  mit Blanks  ", "", "letzte"}));

    QBuffer marked;
    marked.setData(QByteArray("\xEF\xBB\xBF") + "eins\r\nzwei");
    ASSERT_TRUE(marked.open(QIODevice::ReadOnly));
    loaded.LoadFromStream(marked);
    EXPECT_EQ(loaded.TakeAll(), (QStringList{"eins", "zwei"}));

    QBuffer closed;
    EXPECT_THROW(loaded.LoadFromStream(closed), EInOutError);
    EXPECT_THROW(list.SaveToStream(closed), EInOutError);
    EXPECT_THROW(list.SaveToStream(marked), EInOutError); // open for reading only
    EXPECT_EQ(list.Count(), 4);
}

// Room can be made ahead of many entries; it never drops below the entries there are.
TEST(TZQThreadStringList, CapacityIsNeverBelowTheCount)
{
    TZQThreadStringList list;
    list.SetCapacity(1000);
    EXPECT_GE(list.Capacity(), 1000);
    EXPECT_EQ(list.Count(), 0);
    list.SetCommaText(QStringLiteral("a,b,c"));
    EXPECT_THROW(list.SetCapacity(2), EListError);
    list.SetCapacity(3);
    EXPECT_GE(list.Capacity(), 3);
    EXPECT_EQ(list.TakeAll(), (QStringList{"a", "b", "c"}));
}

// A save while another thread adds writes one consistent state: whole entries, in the order
// they were added, never a half-changed list.
TEST(TZQThreadStringList, SavingWhileAnotherThreadAddsWritesWholeStates)
{
    TZQThreadStringList list;
    std::thread adder([&] {
        for (int i = 0; i < 2000; ++i)
            list.Add(QString::number(i));
    });
    int lastCount = 0;
    for (int round = 0; round < 200; ++round) {
        QBuffer buffer;
        ASSERT_TRUE(buffer.open(QIODevice::ReadWrite));
        list.SaveToStream(buffer);
        const QString text = QString::fromUtf8(buffer.data());
        const QStringList lines = text.isEmpty() ? QStringList() : text.chopped(1).split('\n');
        ASSERT_TRUE(text.isEmpty() || text.endsWith('\n'));
        for (int i = 0; i < lines.size(); ++i)
            ASSERT_EQ(lines[i], QString::number(i));
        ASSERT_GE(lines.size(), lastCount);
        lastCount = int(lines.size());
    }
    adder.join();
    EXPECT_EQ(list.Count(), 2000);
}
